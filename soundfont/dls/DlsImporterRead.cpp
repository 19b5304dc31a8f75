/*
 * Walks a DLS file's RIFF tree and fills the importer's records without converting anything.
 * readTopLevel checks the 12-byte RIFF/DLS header and walks the top level with listChunks, which
 * every reader here uses to cut a byte range into chunks. The pool table goes into poolTable,
 * instruments into instruments through readInstrument, readRegion and readArticulation, and waves
 * into waves through readWavePool and readWave. Instruments, regions and articulations each ask
 * conditionHolds first, so a failed condition drops that list with everything inside it.
 * readInfoList gathers an INFO list's texts for any of them.
 */
#include <algorithm>
#include <cstring>

#include "soundfont/ChunkBytes.h"
#include "soundfont/DlsWave.h"
#include "soundfont/TextFunctions.h"
#include "soundfont/dls/DlsChunkParsers.h"
#include "soundfont/dls/DlsImporter.h"

namespace
{
bool isList(const DlsChunk& chunk, const char* type)
{
    return chunk.id == "LIST" && chunk.listType == type;
}

// The children of a list chunk: they start after its 4-byte type.
uint64_t childrenBegin(const DlsChunk& list)
{
    return list.offset + 4;
}

// Children end where the list's clamped data ends, so a nested walk stays inside its parent's
// range.
uint64_t childrenEnd(const DlsChunk& list)
{
    return list.offset + list.size;
}

// Fixed-layout chunks are read only as far as their fields go, whatever size they claim.
std::string readFields(Sf2Reader::Source& source, const DlsChunk& chunk, uint32_t fieldBytes)
{
    return readChunkText(source, chunk.offset, std::min(chunk.size, fieldBytes));
}

std::string readWhole(Sf2Reader::Source& source, const DlsChunk& chunk)
{
    return readChunkText(source, chunk.offset, chunk.size);
}

// readWave counts frames for these format tags as the data size over blockAlign; any other tag
// needs a fact chunk or readDlsWaveInfo.
bool isSizedByBlockAlign(uint16_t formatTag)
{
    return formatTag == 1 || formatTag == 3 || formatTag == 6 || formatTag == 7 || formatTag == 0xFFFE;
}
} // namespace

// Cuts [begin, end) into consecutive chunks. A declared size reaching past end is shortened to
// end, and after an odd-sized chunk the next header starts one pad byte later: a header at 12
// declaring 5 bytes gives offset 20, size 5, and the next header at 26. A failed read, or a LIST
// or RIFF whose 4-byte type cannot be read, ends the walk and keeps the chunks found so far.
std::vector<DlsChunk> DlsImporter::listChunks(uint64_t begin, uint64_t end)
{
    std::vector<DlsChunk> chunks;
    uint64_t position = begin;
    // Fewer than 8 bytes left cannot hold a header, so trailing bytes are ignored.
    while (position + 8 <= end)
    {
        char header[8];
        if (!source->read(position, header, 8))
            break;
        DlsChunk chunk;
        chunk.id.assign(header, 4);
        chunk.offset = position + 8;
        // The loop condition keeps offset at or below end, so end - offset cannot underflow.
        chunk.size = static_cast<uint32_t>(std::min<uint64_t>(dlsUint32At({header, 8}, 4), end - chunk.offset));
        if (chunk.id == "LIST" || chunk.id == "RIFF")
        {
            char type[4];
            if (chunk.size < 4 || !source->read(chunk.offset, type, 4))
                break;
            chunk.listType.assign(type, 4);
        }
        position = chunk.offset + chunk.size + (chunk.size & 1);
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

// Only the first "cdl " chunk among the children is evaluated; a list without one always counts as
// holding.
bool DlsImporter::conditionHolds(const std::vector<DlsChunk>& chunks)
{
    for (const DlsChunk& chunk : chunks)
        if (chunk.id == "cdl ")
            return evaluateDlsCondition(readWhole(*source, chunk));
    return true;
}

bool DlsImporter::readTopLevel()
{
    char header[12];
    if (!source->read(0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "DLS ", 4) != 0)
        return false;
    // The RIFF size excludes its own 8-byte header; the walk stops at the declared end or the
    // file's end, whichever comes first.
    const uint64_t riffEnd = uint64_t{dlsUint32At({header, 12}, 4)} + 8;
    for (const DlsChunk& chunk : listChunks(12, std::min(source->size(), riffEnd)))
    {
        if (chunk.id == "ptbl")
        {
            const std::string bytes = readWhole(*source, chunk);
            if (bytes.size() < 8)
                continue;
            // Bytes 0-3 give where the cues start and bytes 4-7 how many there are: header size 8
            // and 3 cues read offsets at 8, 12 and 16. Cues past the chunk's end are dropped, and
            // a second ptbl appends to the first one's cues.
            const uint64_t headerSize = dlsUint32At(bytes, 0);
            const uint32_t cueCount = dlsUint32At(bytes, 4);
            for (uint64_t k = 0, at = headerSize; k < cueCount && at + 4 <= bytes.size(); ++k, at += 4)
                poolTable.push_back(dlsUint32At(bytes, at));
        }
        else if (isList(chunk, "lins"))
        {
            for (const DlsChunk& child : listChunks(childrenBegin(chunk), childrenEnd(chunk)))
                if (isList(child, "ins "))
                    readInstrument(child);
        }
        else if (isList(chunk, "wvpl"))
            readWavePool(chunk);
        else if (isList(chunk, "INFO"))
            readInfoList(*this, chunk, info);
    }
    // True means only that the header matched; a file without instruments or waves still returns
    // true.
    return true;
}

// Fields come from whichever chunks are present: without insh, bank and program stay 0, and
// without INAM the name is empty.
void DlsImporter::readInstrument(const DlsChunk& chunk)
{
    const auto children = listChunks(childrenBegin(chunk), childrenEnd(chunk));
    if (!conditionHolds(children))
        return;
    DlsInstrument instrument;
    DlsConnectionList art1, art2;
    for (const DlsChunk& child : children)
    {
        if (child.id == "insh")
        {
            const std::string bytes = readFields(*source, child, 12);
            instrument.bank = dlsUint32At(bytes, 4);
            instrument.program = dlsUint32At(bytes, 8);
        }
        else if (isList(child, "lrgn"))
        {
            for (const DlsChunk& region : listChunks(childrenBegin(child), childrenEnd(child)))
                if (isList(region, "rgn ") || isList(region, "rgn2"))
                    readRegion(region, instrument);
        }
        else if (isList(child, "lart") || isList(child, "lar2"))
            readArticulation(child, art1, art2);
        else if (isList(child, "INFO"))
        {
            std::map<std::string, std::string> texts;
            readInfoList(*this, child, texts);
            instrument.name = texts["INAM"];
        }
    }
    // art1 connections always precede art2 ones, whatever order the lart and lar2 lists came in.
    instrument.connections = std::move(art1);
    instrument.connections.insert(instrument.connections.end(), art2.begin(), art2.end());
    instruments.push_back(std::move(instrument));
}

void DlsImporter::readRegion(const DlsChunk& chunk, DlsInstrument& instrument)
{
    const auto children = listChunks(childrenBegin(chunk), childrenEnd(chunk));
    if (!conditionHolds(children))
        return;
    DlsRegion region;
    DlsConnectionList art1, art2;
    for (const DlsChunk& child : children)
    {
        if (child.id == "rgnh")
        {
            // Key range at bytes 0 and 2, velocity range at 4 and 6, key group at 10; bytes 8-9
            // are not read.
            const std::string bytes = readFields(*source, child, 12);
            region.keyLow = dlsUint16At(bytes, 0);
            region.keyHigh = dlsUint16At(bytes, 2);
            region.velocityLow = dlsUint16At(bytes, 4);
            region.velocityHigh = dlsUint16At(bytes, 6);
            region.keyGroup = dlsUint16At(bytes, 10);
        }
        else if (child.id == "wsmp")
            region.waveSample = parseWsmp(readWhole(*source, child));
        else if (child.id == "wlnk")
        {
            const std::string bytes = readFields(*source, child, 12);
            region.hasWaveLink = true;
            region.linkOptions = dlsUint16At(bytes, 0);
            region.phaseGroup = dlsUint16At(bytes, 2);
            region.channel = dlsUint32At(bytes, 4);
            region.tableIndex = dlsUint32At(bytes, 8);
        }
        else if (isList(child, "lart") || isList(child, "lar2"))
        {
            // hasArticulation is set only when an art1 or art2 chunk was actually parsed, not for
            // an empty or condition-failed list.
            if (readArticulation(child, art1, art2))
                region.hasArticulation = true;
        }
    }
    // A region without a wlnk chunk is dropped, after all its children have been read.
    if (!region.hasWaveLink)
        return;
    region.connections = std::move(art1);
    region.connections.insert(region.connections.end(), art2.begin(), art2.end());
    instrument.regions.push_back(std::move(region));
}

// Parses every art1 and art2 child, appending each to art1 or art2 in file order; returns false
// when the condition fails or no such child exists.
bool DlsImporter::readArticulation(const DlsChunk& chunk, DlsConnectionList& art1, DlsConnectionList& art2)
{
    const auto children = listChunks(childrenBegin(chunk), childrenEnd(chunk));
    if (!conditionHolds(children))
        return false;
    bool read = false;
    for (const DlsChunk& child : children)
    {
        const bool isArt1 = child.id == "art1";
        if (!isArt1 && child.id != "art2")
            continue;
        parseConnectionBlocks(readWhole(*source, child), isArt1, isArt1 ? art1 : art2);
        read = true;
    }
    return read;
}

void DlsImporter::readWavePool(const DlsChunk& chunk)
{
    for (const DlsChunk& child : listChunks(childrenBegin(chunk), childrenEnd(chunk)))
        if (isList(child, "wave"))
            readWave(child, static_cast<uint32_t>(child.offset - 8 - childrenBegin(chunk)));
}

void DlsImporter::readWave(const DlsChunk& chunk, uint32_t poolOffset)
{
    DlsWave wave;
    wave.listOffset = static_cast<uint32_t>(chunk.offset - 8);
    wave.poolOffset = poolOffset;
    for (const DlsChunk& child : listChunks(childrenBegin(chunk), childrenEnd(chunk)))
    {
        if (child.id == "fmt ")
        {
            const std::string bytes = readFields(*source, child, 16);
            wave.formatTag = dlsUint16At(bytes, 0);
            wave.channels = dlsUint16At(bytes, 2);
            wave.sampleRate = dlsUint32At(bytes, 4);
            wave.blockAlign = dlsUint16At(bytes, 12);
            wave.bitsPerSample = dlsUint16At(bytes, 14);
        }
        else if (child.id == "data")
            wave.dataSize = child.size;
        else if (child.id == "fact")
        {
            wave.hasFact = true;
            wave.factSamples = dlsUint32At(readFields(*source, child, 4), 0);
        }
        else if (child.id == "wsmp")
            wave.waveSample = parseWsmp(readWhole(*source, child));
        else if (isList(child, "INFO"))
        {
            std::map<std::string, std::string> texts;
            readInfoList(*this, child, texts);
            wave.name = texts["INAM"];
        }
    }
    // With blockAlign, 4000 data bytes at blockAlign 4 give 1000 frames; otherwise the fact sample
    // count is used, and failing that readDlsWaveInfo reads the wave from its LIST offset.
    if (isSizedByBlockAlign(wave.formatTag) && wave.blockAlign != 0)
        wave.frames = wave.dataSize / wave.blockAlign;
    else if (wave.hasFact)
        wave.frames = wave.factSamples;
    else
    {
        uint16_t channels = 0;
        int32_t sampleRate = 0;
        // Only frames is kept from readDlsWaveInfo; on failure channels is zeroed, and the wave is
        // still pushed.
        if (readDlsWaveInfo(*source, wave.listOffset, wave.frames, channels, sampleRate) != DlsWaveResult::ok)
            wave.channels = 0;
    }
    waves.push_back(std::move(wave));
}

// Collects each non-LIST child's text under its chunk id, cut at the first NUL, read as Latin-1
// when it is not valid UTF-8, and trimmed; a repeated id keeps the last text.
void readInfoList(DlsImporter& importer, const DlsChunk& chunk, std::map<std::string, std::string>& texts)
{
    for (const DlsChunk& child : importer.listChunks(chunk.offset + 4, chunk.offset + chunk.size))
    {
        if (child.id == "LIST")
            continue;
        std::string text = readChunkText(*importer.source, child.offset, child.size);
        // Without a NUL, find returns npos, so min keeps the whole text.
        text.resize(std::min(text.size(), text.find('\0')));
        if (!isValidUtf8(text))
            text = latin1ToUtf8(text);
        texts[child.id] = trimUtf8(text);
    }
}
