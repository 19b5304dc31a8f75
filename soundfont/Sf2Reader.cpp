/*
 * Parses a SoundFont 2 or SF3 file from a Source in one forward pass. readInfo takes the RIFF
 * header and the INFO list. readSampleData records where the smpl and sm24 chunks sit without
 * reading sample bytes. readPdta then loads the nine record tables, and buildSamples and
 * buildElements turn them into sample, instrument and preset records. A Cursor carries the
 * position and a sticky failure flag through every stage. Sample data offsets are derived from
 * infoSize plus fixed header sizes and clamped to 32 bits. Sf2Reader::read clears all output first
 * and reports a short error for the stage that failed, or for memory exhaustion.
 */
#include "soundfont/Sf2Reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Any offset at or past this value is stored as this value, the largest 32-bit number.
constexpr uint32_t kClampedOffset = 0xFFFFFFFF;
// SF2 generator numbers that end a zone: sampleID ends an instrument zone and instrument ends a
// preset zone; a bag without one is a global zone.
constexpr int kSampleGenerator = 53;
constexpr int kInstrumentGenerator = 41;

// Sequential little-endian reads over a source. Once a read fails every later read fails.
class Cursor
{
public:
    explicit Cursor(Sf2Reader::Source& source) : source(source) {}

    // position advances only on success, so after a failure it still points at the start of the
    // failed read.
    bool bytes(char* buffer, uint64_t length)
    {
        if (failed || !source.read(position, buffer, length))
            return fail();
        position += length;
        return true;
    }
    bool u32(uint32_t& value)
    {
        unsigned char b[4];
        if (!bytes(reinterpret_cast<char*>(b), 4))
            return false;
        // b[3] is widened before the shift so a byte of 0x80 or more is not shifted into an int's
        // sign bit.
        value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    bool u16(uint16_t& value)
    {
        unsigned char b[2];
        if (!bytes(reinterpret_cast<char*>(b), 2))
            return false;
        value = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool id(char (&value)[5])
    {
        // The fifth byte terminates the four-character id so it can be used as a C string.
        value[4] = 0;
        return bytes(value, 4);
    }
    // Bytes the source still holds from the cursor on.
    uint64_t remaining() const
    {
        const uint64_t size = source.size();
        // A position past the end, left by skipping a chunk whose stated size overshoots, gives 0
        // instead of wrapping.
        return failed || position > size ? 0 : size - position;
    }
    bool fail()
    {
        failed = true;
        return false;
    }

    Sf2Reader::Source& source;
    uint64_t position = 0;
    bool failed = false;
};

uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t readU32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t clampOffset(uint64_t offset) { return offset >= kClampedOffset ? kClampedOffset : static_cast<uint32_t>(offset); }

struct PresetHeader
{
    std::string name;
    uint16_t preset, bank, bagIndex;
    uint32_t library, genre, morphology;
};
struct InstrumentHeader
{
    std::string name;
    uint16_t bagIndex;
};
struct Bag
{
    uint16_t generatorIndex, modulatorIndex;
};
struct Generator
{
    uint16_t op, amount;
};
struct FileModulator
{
    uint16_t source, destination;
    int16_t amount;
    uint16_t amountSource, transform;
};
struct SampleHeader
{
    std::string name;
    uint32_t start, end, loopStart, loopEnd, sampleRate;
    uint8_t originalPitch;
    int8_t pitchCorrection;
    uint16_t sampleLink, sampleType;
};

// Raw records of the nine pdta chunks; each header table keeps its last record, which only marks
// where the previous element's bags end.
struct PdtaTables
{
    std::vector<PresetHeader> presets;
    std::vector<Bag> presetBags;
    std::vector<FileModulator> presetModulators;
    std::vector<Generator> presetGenerators;
    std::vector<InstrumentHeader> instruments;
    std::vector<Bag> instrumentBags;
    std::vector<FileModulator> instrumentModulators;
    std::vector<Generator> instrumentGenerators;
    std::vector<SampleHeader> samples;
};

// Reads one record chunk into a byte block. Strict chunks must be complete; the tolerant
// one (sample headers) may miss up to 65536 records, which then read as zeros.
bool readRecordChunk(Cursor& cursor, uint32_t recordSize, bool tolerant, std::vector<unsigned char>& chunk)
{
    char id[5];
    uint32_t size;
    if (!cursor.id(id) || !cursor.u32(size))
        return false;
    // A chunk that is not a whole number of records is refused: 40 bytes of 4-byte generators
    // pass, 42 do not.
    if (size % recordSize != 0)
        return false;
    const uint64_t available = std::min<uint64_t>(size, cursor.remaining());
    if (!tolerant)
    {
        if (available < size)
            return cursor.fail();
        chunk.resize(size);
        return cursor.bytes(reinterpret_cast<char*>(chunk.data()), size);
    }
    // Up to 65536 missing records are filled with zeros; with 46-byte sample headers that allows
    // at most 3,014,656 missing bytes.
    if (size - available > uint64_t{recordSize} * 65536)
        return false;
    chunk.assign(size, 0);
    if (available > 0 && !cursor.bytes(reinterpret_cast<char*>(chunk.data()), available))
        return false;
    // The cursor still moves past the whole stated size and is then marked failed, so any read
    // after the sample headers fails.
    cursor.position += size - available;
    if (available < size)
        cursor.failed = true;
    return true;
}

// One record chunk decoded into its table.
template <typename Record, typename Decode>
bool readTable(Cursor& cursor, uint32_t recordSize, bool tolerant, Decode decode, std::vector<Record>& records)
{
    std::vector<unsigned char> chunk;
    if (!readRecordChunk(cursor, recordSize, tolerant, chunk))
        return false;
    records.reserve(chunk.size() / recordSize);
    for (size_t at = 0; at + recordSize <= chunk.size(); at += recordSize)
        records.push_back(decode(chunk.data() + at));
    return true;
}

const char* asText(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

// Fields of the 38-byte record: a 20-byte name, then three 16-bit and three 32-bit values.
PresetHeader decodePresetHeader(const unsigned char* p)
{
    return {readSf2Name(asText(p)), readU16(p + 20), readU16(p + 22), readU16(p + 24),
            readU32(p + 26),        readU32(p + 30), readU32(p + 34)};
}
InstrumentHeader decodeInstrumentHeader(const unsigned char* p) { return {readSf2Name(asText(p)), readU16(p + 20)}; }
Bag decodeBag(const unsigned char* p) { return {readU16(p), readU16(p + 2)}; }
Generator decodeGenerator(const unsigned char* p) { return {readU16(p), readU16(p + 2)}; }
FileModulator decodeModulator(const unsigned char* p)
{
    return {readU16(p), readU16(p + 2), static_cast<int16_t>(readU16(p + 4)), readU16(p + 6), readU16(p + 8)};
}
// Fields of the 46-byte record: a 20-byte name, five 32-bit values from byte 20, the two pitch
// bytes at 40 and 41, then link and type.
SampleHeader decodeSampleHeader(const unsigned char* p)
{
    return {readSf2Name(asText(p)), readU32(p + 20), readU32(p + 24), readU32(p + 28), readU32(p + 32),
            readU32(p + 36),        p[40],           static_cast<int8_t>(p[41]),     readU16(p + 42),
            readU16(p + 44)};
}

// The nine record chunks in their fixed order; their identifiers are not compared.
bool readPdta(Cursor& cursor, PdtaTables& t)
{
    char id[5];
    uint32_t size;
    // Reads the LIST header and its form type; the list size is not used and the tables follow
    // directly.
    if (!cursor.id(id) || !cursor.u32(size) || !cursor.id(id))
        return false;
    return readTable(cursor, 38, false, decodePresetHeader, t.presets)
        && readTable(cursor, 4, false, decodeBag, t.presetBags)
        && readTable(cursor, 10, false, decodeModulator, t.presetModulators)
        && readTable(cursor, 4, false, decodeGenerator, t.presetGenerators)
        && readTable(cursor, 22, false, decodeInstrumentHeader, t.instruments)
        && readTable(cursor, 4, false, decodeBag, t.instrumentBags)
        && readTable(cursor, 10, false, decodeModulator, t.instrumentModulators)
        && readTable(cursor, 4, false, decodeGenerator, t.instrumentGenerators)
        && readTable(cursor, 46, true, decodeSampleHeader, t.samples);
}

// SF2 operator layout (index 0-6, CC flag 7, direction 8, polarity 9, type 10-15) to ours.
uint16_t convertSourceOperator(uint16_t op)
{
    // Worked example: 0x0502 gives index 2, not a controller, negative, unipolar, type 1.
    const int index = op & 0x7F;
    const bool controller = (op >> 7) & 1;
    const bool negative = (op >> 8) & 1;
    const bool bipolar = (op >> 9) & 1;
    const int type = op >> 10;
    return SourceWord::make(type, bipolar, negative, controller, index);
}

bool isTerminatedBy(const std::vector<Generator>& generators, size_t begin, size_t end, int terminal)
{
    // The terminal may sit anywhere in the bag's range, not only last.
    for (size_t g = begin; g < end; ++g)
        if (generators[g].op == terminal)
            return true;
    return false;
}

void applyGenerator(ZoneRecord& zone, const Generator& generator)
{
    // Generator numbers at or beyond kGeneratorCount are dropped.
    if (generator.op >= kGeneratorCount)
        return;
    // An amount of 0xFFFF on generators 46, 47 or 58 clears the value instead of storing 65535.
    const bool unsetsValue = generator.amount == 0xFFFF
                          && (generator.op == 46 || generator.op == 47 || generator.op == 58);
    if (unsetsValue)
        zone.clearGenerator(generator.op);
    else
        zone.setGenerator(generator.op, AttributeValue::fromUnsigned16(generator.amount));
}

// Turns the headers of one kind into element records; bag, generator and modulator indices
// are checked against their tables.
template <typename Header>
bool buildElements(const std::vector<Header>& headers, const std::vector<Bag>& bags,
                   const std::vector<Generator>& generators, const std::vector<FileModulator>& modulators,
                   int terminal, char letter, std::vector<ElementRecord>& elements, std::string& error)
{
    // With fewer than two headers there is no element before the last record, so nothing is built.
    if (headers.size() < 2)
        return true;
    elements.reserve(headers.size() - 1);
    // In a well-formed file every bag, generator and modulator record belongs to one element. Ranges
    // that overlap (from indices that go down and up again) could make a small file describe
    // billions of zones, so records used more often than the tables hold them are an error.
    uint64_t bagsUsed = 0, generatorsUsed = 0, modulatorsUsed = 0;
    // The error names the table with its letter: 'i' and "bag" give "invalid ibag index".
    auto fail = [&](const char* table) {
        error = std::string("invalid ") + letter + table + " index";
        return false;
    };
    for (size_t k = 0; k + 1 < headers.size(); ++k)
    {
        ElementRecord& element = elements.emplace_back();
        element.name = headers[k].name;
        if constexpr (std::is_same_v<Header, PresetHeader>)
        {
            element.presetNumber = headers[k].preset;
            element.bank = headers[k].bank;
            element.library = headers[k].library;
            element.genre = headers[k].genre;
            element.morphology = headers[k].morphology;
        }
        uint16_t modulatorCounter = 0;
        // An element's bags run from its own bagIndex up to the next header's; a lower next index
        // gives no bags.
        for (size_t b = headers[k].bagIndex; b < headers[k + 1].bagIndex; ++b)
        {
            if (b >= bags.size() || ++bagsUsed > bags.size())
                return fail("bag");
            // The last bag takes its generator and modulator ends from the tables' sizes, since no
            // bag follows it.
            const bool lastBag = b + 1 == bags.size();
            // A following index lower than this one makes the bag empty, not a wrapped range.
            const size_t generatorBegin = bags[b].generatorIndex;
            const size_t generatorEnd =
                std::max(generatorBegin, lastBag ? generators.size() : size_t{bags[b + 1].generatorIndex});
            const size_t modulatorBegin = bags[b].modulatorIndex;
            const size_t modulatorEnd =
                std::max(modulatorBegin, lastBag ? modulators.size() : size_t{bags[b + 1].modulatorIndex});

            // A bag without the terminal generator fills the global zone, and so does one with no
            // generators at all, whose modulators then go there too.
            ZoneRecord* target = &element.globalZone;
            if (generatorEnd > generatorBegin)
            {
                generatorsUsed += generatorEnd - generatorBegin;
                // Checks both the range and the running total, so ranges that overlap between bags
                // fail once they use more records than the table holds.
                if (generatorEnd > generators.size() || generatorsUsed > generators.size())
                    return fail("gen");
                if (isTerminatedBy(generators, generatorBegin, generatorEnd, terminal))
                    target = &element.zones.emplace_back();
                for (size_t g = generatorBegin; g < generatorEnd; ++g)
                    applyGenerator(*target, generators[g]);
            }
            modulatorsUsed += modulatorEnd - modulatorBegin;
            // The total is only checked for a non-empty range; each index is still checked against
            // the table in the loop below.
            if (modulatorBegin < modulatorEnd && modulatorsUsed > modulators.size())
                return fail("mod");
            for (size_t m = modulatorBegin; m < modulatorEnd; ++m)
            {
                if (m >= modulators.size())
                    return fail("mod");
                const FileModulator& file = modulators[m];
                SynthModulator modulator;
                modulator.source = convertSourceOperator(file.source);
                modulator.destination = file.destination;
                modulator.amountSource = convertSourceOperator(file.amountSource);
                modulator.transform = file.transform;
                modulator.amount = file.amount;
                // The counter spans all bags of the element, so indices run on across zones: two
                // global modulators and three in the next zone get 0, 1, then 2, 3, 4.
                modulator.index = modulatorCounter++;
                target->modulators.push_back(modulator);
            }
        }
    }
    return true;
}
} // namespace

// Strict UTF-8: C0, C1 and leads above F4 are refused, and the second-byte limits reject overlong
// forms, surrogates and values above U+10FFFF.
bool isValidUtf8(const char* data, size_t length)
{
    const auto* text = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = text[i];
        size_t extra;
        // Narrowed per lead: after E0 the second byte must be at least A0, after ED at most 9F,
        // after F0 at least 90, after F4 at most 8F.
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        else
            return false;
        // Counts the bytes left after the lead without overflow: a lead E2 as the last byte leaves
        // 0, fewer than 2, and fails.
        if (length - i - 1 < extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char c = text[i + k];
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string latin1ToUtf8(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
    {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            result.push_back(c);
        else
        {
            // Each byte of 0x80 or more becomes two bytes: 0xE9 gives 0xC0 | 3 = C3, then 0xE9 &
            // 0xBF = A9.
            result.push_back(static_cast<char>(0xC0 | (b >> 6)));
            result.push_back(static_cast<char>(b & 0xBF));
        }
    }
    return result;
}

std::string readSf2Name(const char* field)
{
    // At most 20 bytes, ending at the first NUL if there is one, so a full 20-byte name without a
    // terminator is read safely.
    const size_t length = strnlen(field, 20);
    auto isBlank = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        // ASCII tab to carriage return, space, and the Latin-1 bytes 0x85 and 0xA0 are trimmed at
        // both ends before conversion.
        return (b >= 9 && b <= 13) || b == 32 || b == 0x85 || b == 0xA0;
    };
    size_t begin = 0, end = length;
    while (begin < end && isBlank(field[begin]))
        ++begin;
    while (end > begin && isBlank(field[end - 1]))
        --end;
    return latin1ToUtf8(std::string(field + begin, end - begin));
}

namespace
{
bool readInfo(Cursor& cursor, Sf2Reader& reader)
{
    // The RIFF header, its form type, and the INFO list header with its form type; only the list
    // size in words[4] is used and no identifier is checked.
    uint32_t words[6];
    for (uint32_t& word : words)
        if (!cursor.u32(word))
            return false;
    reader.infoSize = words[4];

    // Starts at 4 because the list size also counts the INFO form type.
    uint64_t consumed = 4;
    while (consumed < reader.infoSize)
    {
        char id[5];
        uint32_t size;
        if (!cursor.id(id) || !cursor.u32(size))
            return false;
        consumed += uint64_t{size} + 8;
        // A sub-chunk that runs past the stated list size fails the whole header.
        if (consumed > reader.infoSize)
            return false;
        const uint64_t dataStart = cursor.position;
        const std::string key(id, 4);
        if (key == "ifil" || key == "iver")
        {
            // A version chunk of another size than 4: its words are read when it holds them,
            // and the next chunk is taken from where its stated size ends.
            SoundfontVersion version;
            if (size >= 4)
            {
                if (!cursor.u16(version.major) || !cursor.u16(version.minor))
                    return false;
                // A later chunk with the same key replaces the earlier version.
                reader.versions[key] = version;
            }
            // Moves to where the stated size ends, so a version chunk larger than 4 bytes has its
            // extra bytes skipped.
            cursor.position = dataStart + size;
            continue;
        }
        // Also refuses a text longer than the rest of the source before allocating it.
        if (size >= 0x80000000u || size > cursor.remaining())
            return cursor.fail();
        std::string text(size, '\0');
        if (!cursor.bytes(text.data(), size))
            return false;
        // Text is cut at its first NUL, dropping terminators and padding.
        text.resize(strnlen(text.data(), text.size()));
        // Only ICMT keeps valid UTF-8 as it is; every other chunk, and an ICMT that is not valid
        // UTF-8, is read as Latin-1.
        if (key == "ICMT" && isValidUtf8(text.data(), text.size()))
            reader.info[key] = std::move(text);
        else
            reader.info[key] = latin1ToUtf8(text);
    }
    return true;
}

bool readSampleData(Cursor& cursor, Sf2Reader& reader)
{
    const uint64_t listStart = cursor.position;
    char id[5];
    uint32_t listSize, smplSize;
    if (!cursor.id(id) || !cursor.u32(listSize) || !cursor.id(id) || !cursor.id(id))
        return false;
    // Without smpl first, the whole list is skipped and there is no sm24.
    if (std::memcmp(id, "smpl", 4) != 0)
    {
        reader.smplOffset = 12;
        reader.sm24Offset = 0;
        cursor.position = listStart + 8 + listSize;
        return true;
    }
    if (!cursor.u32(smplSize))
        return false;
    // Offsets count from the sdta list start: 8 for the LIST header, 4 for its form type, 8 for
    // the smpl header.
    reader.smplOffset = 20;
    // A pad byte is skipped only when the list has room for it: smplSize 5 in a list of 18 gives
    // 17 < 18, so 1.
    const uint64_t pad = (smplSize & 1) && uint64_t{smplSize} + 12 < listSize ? 1 : 0;
    cursor.position += smplSize + pad;

    const uint64_t next = cursor.position;
    if (!cursor.id(id))
        return false;
    if (std::memcmp(id, "sm24", 4) != 0)
    {
        // No sm24: the id just read belongs to the next list, so the cursor goes back before it.
        cursor.position = next;
        reader.sm24Offset = 0;
        return true;
    }
    uint32_t sm24Size;
    if (!cursor.u32(sm24Size))
        return false;
    // 20 up to the smpl data, then the smpl bytes and pad, then the 8-byte sm24 header.
    reader.sm24Offset = clampOffset(smplSize + pad + 28);
    const uint64_t sm24Pad = (sm24Size & 1) && smplSize + pad + sm24Size + 20 < listSize ? 1 : 0;
    cursor.position += sm24Size + sm24Pad;
    return true;
}

void buildSamples(const std::vector<SampleHeader>& headers, Sf2Reader& reader)
{
    if (headers.size() < 2)
        return;
    const auto ifil = reader.versions.find("ifil");
    // SF3 is recognised only from the ifil major version of 3 or more.
    const bool sf3 = ifil != reader.versions.end() && ifil->second.major >= 3;
    const size_t count = headers.size() - 1;

    // A header rate of 0 takes the first non-zero rate among all headers, or 44100 when none is
    // non-zero.
    uint32_t fallbackRate = 44100;
    for (size_t i = 0; i < count; ++i)
        if (headers[i].sampleRate != 0)
        {
            fallbackRate = headers[i].sampleRate;
            break;
        }

    reader.samples.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const SampleHeader& h = headers[i];
        SampleRecord& r = reader.samples.emplace_back();
        r.name = h.name;
        r.rootKey = h.originalPitch;
        r.pitchCorrection = h.pitchCorrection;
        r.sampleLink = h.sampleLink;
        // In SF3 the 0x10 bit of the type marks compression and is stripped from the stored type.
        r.compressed = sf3 && (h.sampleType & 0x10);
        r.sampleType = sf3 ? (h.sampleType & ~0x10u) : h.sampleType;
        r.sampleRate = h.sampleRate != 0 ? h.sampleRate : fallbackRate;
        // For an uncompressed SF3 sample the span is halved: end - start = 2000 gives 1000.
        r.length = h.end - h.start;
        if (sf3 && !r.compressed)
            r.length >>= 1;
        // SF2 loop points become relative to the sample start; SF3 values are kept as they are.
        r.loopStart = sf3 ? h.loopStart : h.loopStart - h.start;
        r.loopEnd = sf3 ? h.loopEnd : h.loopEnd - h.start;
        // SF2 start counts 16-bit points, so it is doubled into bytes.
        const uint64_t start = sf3 ? uint64_t{h.start} : uint64_t{h.start} * 2;
        // infoSize + 20 is the sdta list's start, after the 12-byte RIFF header and the 8-byte
        // INFO header: infoSize 100, start 10 and smplOffset 20 give 20 + 100 + 20 + 20 = 160.
        r.dataOffset = clampOffset(start + reader.infoSize + reader.smplOffset + 20);
        r.data24Offset =
            reader.sm24Offset == 0 ? 0 : clampOffset(uint64_t{reader.sm24Offset} + reader.infoSize + h.start + 20);
    }
}
} // namespace

bool Sf2Reader::read(Source& source)
{
    // Outputs of any previous call are cleared before parsing starts.
    error.clear();
    info.clear();
    versions.clear();
    samples.clear();
    instruments.clear();
    presets.clear();
    infoSize = smplOffset = sm24Offset = 0;
    try
    {
        Cursor cursor(source);
        if (!readInfo(cursor, *this))
        {
            error = "invalid header";
            return false;
        }
        if (!readSampleData(cursor, *this))
        {
            error = "corrupted file (sdta)";
            return false;
        }
        PdtaTables tables;
        if (!readPdta(cursor, tables))
        {
            error = "corrupted file (pdta)";
            return false;
        }
        buildSamples(tables.samples, *this);
        // Instruments end their zones with generator 53 and presets with 41; presets are built
        // only if the instruments succeed.
        return buildElements(tables.instruments, tables.instrumentBags, tables.instrumentGenerators,
                             tables.instrumentModulators, kSampleGenerator, 'i', instruments, error)
            && buildElements(tables.presets, tables.presetBags, tables.presetGenerators, tables.presetModulators,
                             kInstrumentGenerator, 'p', presets, error);
    }
    catch (const std::bad_alloc&)
    {
        // Allocation failures anywhere in the parse, in tables, strings or records, end here.
        error = "not enough memory";
        return false;
    }
}
