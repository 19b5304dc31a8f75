/*
 * Turns a DLS LIST "wave" chunk into a standalone RIFF WAVE image in memory and opens it through
 * SoundFile, so the public readers share one path. extractDlsWave copies the fmt, fact and data
 * chunks. readOpenedWave opens the image as an in-memory SoundFile and runs a callback on it, and
 * each reader differs only in what that callback pulls out. The image is a local of
 * readOpenedWave, so the opened file never outlives the bytes it reads from.
 */
#include "soundfont/DlsWave.h"

#include <algorithm>
#include <cstring>

#include "soundfont/ChunkBytes.h"
#include "soundfont/SoundFile.h"

namespace
{
// Little-endian: byte 3 is shifted in first, so bytes 10 00 00 00 give 16.
uint32_t readUint32(const char* bytes)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    return value;
}

bool isChunk(const char* bytes, const char* id)
{
    return std::memcmp(bytes, id, 4) == 0;
}

// Rebuilds the wave at offset, opens it and hands the file to read; the image lives as long
// as the file that reads from it.
template <typename Read>
int readOpenedWave(Sf2Reader::Source& source, uint32_t offset, Read&& read)
{
    std::string image;
    // A missing or malformed list maps to noWave; the callback then never runs.
    if (!extractDlsWave(source, offset, image))
        return DlsWaveResult::noWave;
    const auto file = SoundFile::openMemory(image.data(), image.size());
    if (!file)
        return DlsWaveResult::unreadable;
    read(*file);
    return DlsWaveResult::ok;
}
} // namespace

bool extractDlsWave(Sf2Reader::Source& source, uint32_t offset, std::string& image)
{
    char header[12];
    if (!source.read(offset, header, 12) || !isChunk(header, "LIST") || !isChunk(header + 8, "wave"))
        return false;
    // The LIST size counts everything after its eight-byte header, the form type included, so the
    // list ends at offset + 8 + size.
    const uint64_t listEnd = uint64_t{offset} + 8 + readUint32(header + 4);
    std::string fmt, fact, data;

    // Sub-chunks start after the 12-byte LIST header; the loop stops once fewer than eight bytes
    // remain for another chunk header.
    uint64_t position = uint64_t{offset} + 12;
    while (position + 8 <= listEnd)
    {
        char chunk[8];
        if (!source.read(position, chunk, 8))
            return false;
        // A stated size running past the list is cut to the list's end, so a chunk never takes
        // bytes from beyond it.
        const uint64_t used = std::min<uint64_t>(readUint32(chunk + 4), listEnd - position - 8);
        std::string* target = isChunk(chunk, "fmt ") ? &fmt
                            : isChunk(chunk, "fact") ? &fact
                            : isChunk(chunk, "data") ? &data
                                                     : nullptr;
        if (target)
        {
            // The chunk is rebuilt with its id and the cut size, so the header written into the
            // image always matches the body kept; a short read aborts the whole image.
            std::string body = readChunkText(source, position + 8, static_cast<uint32_t>(used));
            if (body.size() != used)
                return false;
            target->assign(chunk, 4);
            appendUint32(*target, static_cast<uint32_t>(used));
            *target += body;
            // RIFF bodies are padded to even length, so an odd body gets a zero byte and the next
            // chunk in the image stays aligned.
            if (used % 2)
                target->push_back('\0');
        }
        // Unknown chunks are skipped the same way, pad byte included: a 5-byte body advances 8 + 5
        // + 1 = 14.
        position += 8 + used + used % 2;
    }
    if (fmt.empty() || data.empty())
        return false;
    // The RIFF size counts "WAVE" plus each copied chunk with header and padding: fmt of 8 + 16,
    // no fact, and data of 8 + 1000 give 4 + 24 + 1008 = 1036.
    const uint64_t riffSize = 4 + uint64_t{fmt.size()} + fact.size() + data.size();
    if (riffSize > UINT32_MAX)
        return false;
    image = "RIFF";
    appendUint32(image, static_cast<uint32_t>(riffSize));
    image += "WAVE";
    // Chunks go out as fmt, fact, data whatever their order in the list; a later duplicate chunk
    // replaces an earlier one.
    image += fmt;
    image += fact;
    image += data;
    return true;
}

int readDlsWaveInfo(Sf2Reader::Source& source, uint32_t offset, uint32_t& frames, uint16_t& channels,
                    int32_t& sampleRate)
{
    // The out values are written only inside the callback, which runs only after the image opened,
    // so noWave and unreadable leave them untouched.
    return readOpenedWave(source, offset, [&](SoundFile& file) {
        SampleFileInfo info;
        file.readInfo(info);
        frames = info.frames;
        channels = info.channels;
        sampleRate = info.sampleRate;
    });
}

int readDlsWaveChannel(Sf2Reader::Source& source, uint32_t offset, uint16_t channel,
                       std::unique_ptr<int16_t[]>& data16, std::unique_ptr<uint8_t[]>& data24, uint32_t& length)
{
    // Unlike readDlsWaveInfo, the outputs are cleared first, so any result other than ok leaves
    // null arrays and length 0.
    data16.reset();
    data24.reset();
    length = 0;
    return readOpenedWave(source, offset, [&](SoundFile& file) {
        length = static_cast<uint32_t>(file.readAllFrames(channel, data16, data24));
    });
}

int readDlsWaveChannels(Sf2Reader::Source& source, uint32_t offset, std::vector<SoundFile::ChannelData>& channels,
                        uint32_t& length)
{
    channels.clear();
    length = 0;
    return readOpenedWave(source, offset, [&](SoundFile& file) {
        length = static_cast<uint32_t>(file.readAllChannels(channels));
    });
}
