/*
 * Builds DLS file bytes piece by piece for tests. Each function packs its fields with put16/put32
 * into a body string, then wraps it with riff::chunk or riff::list. The caller joins the results
 * into larger lists and finally passes them to file. The chunks that declare a header size (wsmp,
 * art, ptbl) write that size as given and zero-pad the fixed fields up to it, so a test can build
 * headers longer than the fields written. pcmWave and fmt together produce a complete wave list
 * whose byte rate and block alignment come from the channel count and bit depth.
 */
#include "tests/support/DlsWriter.h"

#include <algorithm>

namespace dls
{
using riff::put16;
using riff::put32;

std::string file(const std::string& body)
{
    // The form type is four characters, with the trailing space included.
    return riff::riff("DLS ", body);
}

std::string info(std::initializer_list<std::pair<std::string, std::string>> texts)
{
    // Each text becomes one chunk with a NUL appended, in the order the list gives; an empty list
    // yields an INFO list with no chunks.
    std::string body;
    for (const auto& [id, text] : texts)
        body += riff::chunk(id, text + '\0');
    return riff::list("INFO", body);
}

std::string insh(uint32_t bank, uint32_t program, uint32_t regionCount)
{
    // Fields are written count first, then bank and program, unlike the parameter order; the body
    // is 12 bytes.
    std::string body;
    put32(body, regionCount);
    put32(body, bank);
    put32(body, program);
    return riff::chunk("insh", body);
}

std::string rgnh(uint16_t keyLow, uint16_t keyHigh, uint16_t velocityLow, uint16_t velocityHigh, uint16_t keyGroup)
{
    std::string body;
    // Six 16-bit values make 12 bytes; the fifth is always written as zero and no parameter sets
    // it.
    for (uint16_t value : {keyLow, keyHigh, velocityLow, velocityHigh, uint16_t{0}, keyGroup})
        put16(body, value);
    return riff::chunk("rgnh", body);
}

std::string wlnk(uint32_t tableIndex, uint32_t channel, uint16_t phaseGroup, uint16_t options)
{
    // The layout runs options, phase group, channel, table index, which is the reverse of the
    // parameter order.
    std::string body;
    put16(body, options);
    put16(body, phaseGroup);
    put32(body, channel);
    put32(body, tableIndex);
    return riff::chunk("wlnk", body);
}

std::string wsmp(uint16_t unityNote, int16_t fineTune, int32_t attenuation, std::vector<Loop> loops, uint32_t headerSize)
{
    // The default headerSize of 20 matches the fields written before the loops: 4 + 2 + 2 + 4 + 4
    // + 4.
    std::string body;
    put32(body, headerSize);
    put16(body, unityNote);
    // The casts keep the two's-complement bits, so a fineTune of -1 is written as 65535.
    put16(body, static_cast<uint16_t>(fineTune));
    put32(body, static_cast<uint32_t>(attenuation));
    put32(body, 0); // options
    put32(body, static_cast<uint32_t>(loops.size()));
    // Pads with zeros up to headerSize, so with headerSize 24 four zero bytes sit between the loop
    // count and the first loop; a smaller headerSize is written as given and nothing is cut.
    body.resize(std::max<size_t>(body.size(), headerSize), '\0');
    for (const Loop& loop : loops)
    {
        // Each loop record is 16 bytes and declares that size first.
        put32(body, 16);
        put32(body, loop.type);
        put32(body, loop.start);
        put32(body, loop.length);
    }
    return riff::chunk("wsmp", body);
}

std::string art(const std::string& id, const std::vector<Block>& blocks, uint32_t headerSize)
{
    std::string body;
    // The header is the size and the block count, 8 bytes by default; padding follows the same
    // rule as in wsmp.
    put32(body, headerSize);
    put32(body, static_cast<uint32_t>(blocks.size()));
    body.resize(std::max<size_t>(body.size(), headerSize), '\0');
    for (const Block& block : blocks)
    {
        // Each block is 12 bytes: four 16-bit fields, then the scale written with its signed bits.
        put16(body, block.source);
        put16(body, block.control);
        put16(body, block.destination);
        put16(body, block.transform);
        put32(body, static_cast<uint32_t>(block.scale));
    }
    return riff::chunk(id, body);
}

std::string lart(const std::vector<Block>& blocks)
{
    // Always a single art2 chunk inside a list typed "lar2", with the default 8-byte header.
    return riff::list("lar2", art("art2", blocks));
}

std::string ptbl(const std::vector<uint32_t>& cues, uint32_t headerSize)
{
    std::string body;
    // Same header layout as art: size, count and zero padding, then one 32-bit value per cue.
    put32(body, headerSize);
    put32(body, static_cast<uint32_t>(cues.size()));
    body.resize(std::max<size_t>(body.size(), headerSize), '\0');
    for (uint32_t cue : cues)
        put32(body, cue);
    return riff::chunk("ptbl", body);
}

std::string cdl(const std::string& program)
{
    return riff::chunk("cdl ", program);
}

std::string opcode(uint16_t code)
{
    std::string bytes;
    put16(bytes, code);
    return bytes;
}

std::string constant(uint32_t value)
{
    // Opcode 0x0010 followed by the 32-bit value, six bytes in all.
    std::string bytes = opcode(0x0010);
    put32(bytes, value);
    return bytes;
}

std::string query(uint16_t code, uint32_t data1)
{
    std::string bytes = opcode(code);
    put32(bytes, data1);
    // Opcode, data1 and 12 zero bytes: 18 bytes per query.
    return bytes + std::string(12, '\0');
}

std::string region(const std::string& chunks)
{
    return riff::list("rgn ", chunks);
}

std::string instrument(const std::string& chunks)
{
    return riff::list("ins ", chunks);
}

std::string lins(std::initializer_list<std::string> instruments)
{
    std::string body;
    // Instruments are joined in the given order with nothing between them.
    for (const std::string& one : instruments)
        body += one;
    return riff::list("lins", body);
}

std::string wvpl(std::initializer_list<std::string> waves)
{
    std::string body;
    for (const std::string& one : waves)
        body += one;
    return riff::list("wvpl", body);
}

std::string fmt(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign)
{
    std::string body;
    put16(body, formatTag);
    put16(body, channels);
    put32(body, rate);
    // Byte rate is rate times block alignment: 44100 Hz stereo 16-bit gives 44100 * 4 = 176400.
    put32(body, rate * blockAlign);
    put16(body, blockAlign);
    put16(body, bits);
    return riff::chunk("fmt ", body);
}

std::string pcmWave(uint16_t channels, uint16_t bits, const std::vector<int32_t>& interleaved, const std::string& extra,
                    uint32_t rate)
{
    // Integer division means bits that are not a multiple of 8 round down: bits 12 writes one byte
    // per value.
    const uint16_t bytesPerValue = bits / 8;
    std::string data;
    for (int32_t value : interleaved)
    {
        // 8-bit PCM is unsigned.
        const uint32_t stored = bits == 8 ? static_cast<uint32_t>(value + 128) : static_cast<uint32_t>(value);
        // Bytes go out lowest first: a 24-bit value of -2 becomes FE FF FF, and an 8-bit -128 is
        // stored as 0 after the offset.
        for (int b = 0; b < bytesPerValue; ++b)
            data.push_back(static_cast<char>(stored >> (8 * b)));
    }
    // The wave list holds fmt, then data, then extra exactly as given; fmt's block alignment is
    // channels times bytes per value.
    return riff::list("wave", fmt(1, channels, rate, bits, static_cast<uint16_t>(channels * bytesPerValue))
                                  + riff::chunk("data", data) + extra);
}
} // namespace dls
