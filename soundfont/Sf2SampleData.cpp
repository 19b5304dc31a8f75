/*
 * Reads a sample's raw PCM, or any byte block, out of a Sf2Reader::Source by absolute offset. Each
 * range is checked against source.size() before anything is allocated, so a header that points
 * past the end costs no memory. Allocation uses nothrow new, so running out of memory gives a null
 * or false result instead of an exception.
 */
#include "soundfont/Sf2SampleData.h"

#include <new>

bool readPcmData(Sf2Reader::Source& source, uint32_t dataOffset, uint32_t data24Offset, uint32_t count,
                 std::unique_ptr<int16_t[]>& data16, std::unique_ptr<uint8_t[]>& data24)
{
    data16.reset();
    data24.reset();
    if (count == 0)
        return false;
    const uint64_t size = source.size();
    // The product is taken in 64 bits so it cannot wrap: for example, count 1000 needs bytes16 =
    // 2000, and a source holding 1500 bytes past dataOffset fails here.
    const uint64_t bytes16 = uint64_t{count} * 2;
    if (dataOffset > size || bytes16 > size - dataOffset)
        return false;
    if (data24Offset != 0 && (data24Offset > size || count > size - data24Offset))
        return false;

    data16.reset(new (std::nothrow) int16_t[count]);
    if (!data16 || !source.read(dataOffset, reinterpret_cast<char*>(data16.get()), bytes16))
    {
        data16.reset();
        return false;
    }
    if (data24Offset == 0)
        return true;
    data24.reset(new (std::nothrow) uint8_t[count]);
    if (!data24 || !source.read(data24Offset, reinterpret_cast<char*>(data24.get()), count))
    {
        data16.reset();
        data24.reset();
        return false;
    }
    return true;
}

std::unique_ptr<char[]> readSourceBlock(Sf2Reader::Source& source, uint32_t offset, uint32_t size)
{
    if (size == 0 || offset > source.size() || source.size() - offset < size)
        return nullptr;
    std::unique_ptr<char[]> block(new (std::nothrow) char[size]);
    if (block && !source.read(offset, block.get(), size))
        block.reset();
    return block;
}
