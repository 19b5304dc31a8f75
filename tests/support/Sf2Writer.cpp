/*
 * Assembles SF2 and SF3 soundfont files in memory from Sf2Writer's public fields. build writes the
 * INFO list (the version first, then the info chunks), the sdta list of sample data with an
 * optional sm24 chunk, and the pdta list of nine record tables, then wraps them in a RIFF sfbk
 * chunk. writeElements lays out the header, bag, modulator and generator tables for presets and
 * for instruments. build also records each chunk header's absolute offset in chunkOffsets,
 * clearing it first on every call.
 */
#include "tests/support/Sf2Writer.h"

#include <cmath>
#include <stdexcept>

namespace
{
void putU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void putU32(std::string& out, uint32_t v)
{
    putU16(out, static_cast<uint16_t>(v & 0xFFFF));
    putU16(out, static_cast<uint16_t>(v >> 16));
}

void putName(std::string& out, const std::string& name)
{
    // Names are fixed 20-byte fields padded with NULs, so a name of exactly 20 bytes has no
    // terminator.
    if (name.size() > 20)
        throw std::invalid_argument("name longer than 20 bytes");
    out += name;
    out.append(20 - name.size(), '\0');
}

std::string chunk(const std::string& id, const std::string& payload)
{
    // No pad byte is added here; build pads the smpl and sm24 chunks itself, and info payloads are
    // written exactly as given.
    std::string out = id;
    putU32(out, static_cast<uint32_t>(payload.size()));
    return out + payload;
}

// Bag, generator and modulator tables of one element list, terminal records included.
struct ElementTables
{
    // Each string holds one packed record table, ending with its terminal record once
    // writeElements returns.
    std::string headers, bags, modulators, generators;
};

ElementTables writeElements(const std::vector<Sf2Writer::Element>& elements, bool isPreset)
{
    ElementTables t;
    // The running counts give each record's start index into the next table: an element's bag
    // index is the number of bags written before it, and a bag's generator and modulator indices
    // are the records written before it.
    uint16_t bagCount = 0, generatorCount = 0, modulatorCount = 0;
    auto header = [&](const std::string& name, const Sf2Writer::Element* e, uint16_t bagIndex) {
        putName(t.headers, name);
        if (isPreset)
        {
            putU16(t.headers, e ? e->preset : 0);
            putU16(t.headers, e ? e->bank : 0);
            putU16(t.headers, bagIndex);
            putU32(t.headers, e ? e->library : 0);
            putU32(t.headers, e ? e->genre : 0);
            putU32(t.headers, e ? e->morphology : 0);
        }
        else
            putU16(t.headers, bagIndex);
    };
    for (const auto& e : elements)
    {
        // An override replaces the written index but not the running count, so the elements after
        // it still get the true indices.
        header(e.name, &e, e.bagIndexOverride >= 0 ? static_cast<uint16_t>(e.bagIndexOverride) : bagCount);
        for (const auto& bag : e.bags)
        {
            putU16(t.bags, bag.generatorIndexOverride >= 0 ? static_cast<uint16_t>(bag.generatorIndexOverride)
                                                           : generatorCount);
            putU16(t.bags, bag.modulatorIndexOverride >= 0 ? static_cast<uint16_t>(bag.modulatorIndexOverride)
                                                           : modulatorCount);
            ++bagCount;
            for (const auto& g : bag.generators)
            {
                putU16(t.generators, g.op);
                putU16(t.generators, g.amount);
                ++generatorCount;
            }
            for (const auto& m : bag.modulators)
            {
                putU16(t.modulators, m.source);
                putU16(t.modulators, m.destination);
                // The signed amount is stored as its two's-complement 16 bits, so -1 becomes
                // 0xFFFF.
                putU16(t.modulators, static_cast<uint16_t>(m.amount));
                putU16(t.modulators, m.amountSource);
                putU16(t.modulators, m.transform);
                ++modulatorCount;
            }
        }
    }
    // Terminal records: the EOP or EOI header points one past the last bag, the terminal bag
    // points one past the last generator and modulator, and a zero generator (4 bytes) and zero
    // modulator (10 bytes) follow. For minimal(), the EOP header writes bag 1 and its terminal bag
    // writes generator 1 and modulator 0.
    header(isPreset ? "EOP" : "EOI", nullptr, bagCount);
    putU16(t.bags, generatorCount);
    putU16(t.bags, modulatorCount);
    t.generators.append(4, '\0');
    t.modulators.append(10, '\0');
    return t;
}
} // namespace

std::string Sf2Writer::zstr(const std::string& text)
{
    // "Fixture" plus its NUL is 8 bytes and stays as is; "Name" plus its NUL is 5 bytes and gets a
    // second NUL.
    std::string payload = text + '\0';
    if (payload.size() % 2)
        payload.push_back('\0');
    return payload;
}

uint16_t Sf2Writer::sourceOperator(int type, bool bipolar, bool negative, bool midiController, int index)
{
    // Bits 0 to 6 hold the index, bit 7 the controller flag, bit 8 the direction, bit 9 the
    // polarity and bits 10 to 15 the type. For example, type 1, unipolar, positive, not a
    // controller, index 2 gives 0x0402.
    return static_cast<uint16_t>((index & 0x7F) | (midiController ? 0x80 : 0) | (negative ? 0x100 : 0)
                                 | (bipolar ? 0x200 : 0) | ((type & 0x3F) << 10));
}

std::vector<int16_t> Sf2Writer::sine(size_t count, double period)
{
    std::vector<int16_t> data(count);
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<int16_t>(std::lround(24575.0 * std::sin(2.0 * M_PI * static_cast<double>(i) / period)));
    return data;
}

Sf2Writer Sf2Writer::minimal()
{
    Sf2Writer writer;
    Sample sample;
    sample.name = "Sine";
    sample.data = sine(200, 50.0);
    // The loop points are relative to the sample; the sample is first in the file, so SF2 writes
    // them as words 50 and 150.
    sample.loopStart = 50;
    sample.loopEnd = 150;
    writer.samples.push_back(sample);

    Element instrument;
    instrument.name = "Sine Instrument";
    instrument.bags.push_back({{{43, 0x7F00}, {53, 0}}, {}});
    writer.instruments.push_back(instrument);

    Element preset;
    preset.name = "Sine Preset";
    preset.bags.push_back({{{41, 0}}, {}});
    writer.presets.push_back(preset);
    return writer;
}

std::string Sf2Writer::build()
{
    chunkOffsets.clear();
    // Any major version of 3 or more selects the SF3 layout.
    const bool sf3 = versionMajor >= 3;
    bool withSm24 = forceSm24;
    for (const auto& s : samples)
        withSm24 = withSm24 || !s.data24.empty();

    std::string infoPayload = "INFO";
    std::string version;
    putU16(version, versionMajor);
    putU16(version, versionMinor);
    infoPayload += chunk("ifil", version);
    for (const auto& c : info)
        infoPayload += chunk(c.id, c.payload);

    // Sample data and headers. SF2: word offsets, 46 zero words after each sample, absolute
    // loops. SF3: byte offsets and loops relative to the sample start.
    std::string smpl, sm24, shdr;
    for (const auto& s : samples)
    {
        const bool compressed = sf3 && !s.ogg.empty();
        // SF2 offsets count 16-bit words; SF3 offsets count bytes. A second SF2 sample after a
        // 200-frame first one starts at word 246 (200 data words plus 46 padding words).
        const uint32_t startWord = static_cast<uint32_t>(smpl.size() / 2);
        const uint32_t startByte = static_cast<uint32_t>(smpl.size());
        uint32_t start, end;
        if (compressed)
        {
            // The Ogg stream replaces data, and a compressed sample adds nothing to sm24.
            smpl += s.ogg;
            start = startByte;
            end = static_cast<uint32_t>(smpl.size());
        }
        else
        {
            for (int16_t v : s.data)
                putU16(smpl, static_cast<uint16_t>(v));
            for (size_t i = 0; i < s.data.size(); ++i)
                sm24.push_back(static_cast<char>(i < s.data24.size() ? s.data24[i] : 0));
            start = sf3 ? startByte : startWord;
            end = sf3 ? static_cast<uint32_t>(smpl.size()) : startWord + static_cast<uint32_t>(s.data.size());
            if (!sf3)
            {
                // SF2 follows every sample with 46 zero words, mirrored in sm24 by 46 zero bytes.
                smpl.append(46 * 2, '\0');
                sm24.append(46, '\0');
            }
        }
        putName(shdr, s.name);
        putU32(shdr, start);
        putU32(shdr, end);
        // SF2 loops are absolute: a start of 246 with loopStart 50 writes 296. SF3 keeps them
        // relative to the sample start.
        putU32(shdr, sf3 ? s.loopStart : start + s.loopStart);
        putU32(shdr, sf3 ? s.loopEnd : start + s.loopEnd);
        putU32(shdr, s.sampleRate);
        shdr.push_back(static_cast<char>(s.rootKey));
        shdr.push_back(static_cast<char>(s.pitchCorrection));
        putU16(shdr, s.sampleLink);
        // Compressed samples get 0x10 ORed into the sample type given.
        putU16(shdr, static_cast<uint16_t>(compressed ? (s.sampleType | 0x10) : s.sampleType));
    }
    putName(shdr, "EOS");
    // The EOS name plus 26 zero bytes make the terminal 46-byte sample header.
    shdr.append(26, '\0');

    std::string sdtaPayload = "sdta";
    std::string smplChunk = chunk("smpl", smpl);
    // Only an Ogg payload can give smpl an odd size, since 16-bit data always gives an even one;
    // the pad byte falls outside the size field.
    if (smpl.size() % 2)
        smplChunk.push_back('\0');
    // smpl starts right after the "sdta" type bytes; sm24At is likewise an offset within this list
    // payload.
    const size_t smplAt = 4;
    sdtaPayload += smplChunk;
    const size_t sm24At = sdtaPayload.size();
    if (withSm24)
    {
        std::string sm24Chunk = chunk("sm24", sm24);
        if (sm24.size() % 2)
            sm24Chunk.push_back('\0');
        sdtaPayload += sm24Chunk;
    }

    const ElementTables presetTables = writeElements(presets, true);
    const ElementTables instrumentTables = writeElements(instruments, false);
    // The pdta chunks are written in this fixed order.
    const std::pair<const char*, const std::string*> pdtaChunks[] = {
        {"phdr", &presetTables.headers},     {"pbag", &presetTables.bags},
        {"pmod", &presetTables.modulators},  {"pgen", &presetTables.generators},
        {"inst", &instrumentTables.headers}, {"ibag", &instrumentTables.bags},
        {"imod", &instrumentTables.modulators}, {"igen", &instrumentTables.generators},
        {"shdr", &shdr},
    };
    std::string pdtaPayload = "pdta";
    std::map<std::string, size_t> pdtaOffsets;
    for (const auto& [id, payload] : pdtaChunks)
    {
        // These offsets are within pdtaPayload and count its "pdta" type bytes, so phdr sits at 4.
        pdtaOffsets[id] = pdtaPayload.size();
        pdtaPayload += chunk(id, *payload);
    }

    std::string body = "sfbk";
    const size_t infoAt = 12;
    body += chunk("LIST", infoPayload);
    // body starts at file offset 8, after the RIFF id and size, so a chunk appended now sits at 8
    // + body.size(), which this formula gives; INFO lands at 12.
    const size_t sdtaAt = 12 + body.size() - 4;
    body += chunk("LIST", sdtaPayload);
    const size_t pdtaAt = 12 + body.size() - 4;
    body += chunk("LIST", pdtaPayload);

    chunkOffsets["RIFF"] = 0;
    chunkOffsets["INFO"] = infoAt;
    chunkOffsets["sdta"] = sdtaAt;
    // A list's payload starts 8 bytes after its header, so smpl sits at sdtaAt + 12.
    chunkOffsets["smpl"] = sdtaAt + 8 + smplAt;
    if (withSm24)
        chunkOffsets["sm24"] = sdtaAt + 8 + sm24At;
    chunkOffsets["pdta"] = pdtaAt;
    for (const auto& [id, at] : pdtaOffsets)
        chunkOffsets[id] = pdtaAt + 8 + at;
    // The RIFF size counts "sfbk" and the three lists, and no pad byte follows.
    return chunk("RIFF", body);
}
