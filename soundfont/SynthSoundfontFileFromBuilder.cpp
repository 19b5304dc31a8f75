/*
 * Turns a filled Builder into a SynthSoundfontFile. Root texts become INFO entries under their
 * chunk ids, and builder elements are converted to element records and added. Each described
 * sample is built from its attributes before its data is read, one channel per sample. The data
 * comes either from DLS wave data in the source or from the sample file at the stored path. A
 * sample whose data cannot be read keeps only its header values.
 */
#include <climits>
#include <new>

#include "soundfont/DlsWave.h"
#include "soundfont/SoundFile.h"
#include "soundfont/SynthSoundfontFile.h"
#include "soundfont/SynthSoundfontFileBuilder.h"
#include "soundfont/Utf8Path.h"

namespace
{
struct InfoText
{
    int attribute;
    const char* chunkId;
};

// Only these root texts are carried over, each stored under its four-letter chunk id.
constexpr InfoText kInfoTexts[] = {
    {BuilderAttribute::name, "INAM"},     {BuilderAttribute::copyright, "ICOP"},
    {BuilderAttribute::engineer, "IENG"}, {BuilderAttribute::creationDate, "ICRD"},
    {BuilderAttribute::product, "IPRD"},  {BuilderAttribute::software, "ISFT"},
    {BuilderAttribute::comment, "ICMT"},
};

template <typename Attributes>
uint32_t attributeOr(const Attributes& attributes, int id, uint32_t fallback)
{
    const auto found = attributes.find(id);
    // The fallback is used only when the id is absent; a stored value is read as unsigned 32 bits
    // whatever was set.
    return found == attributes.end() ? fallback : found->second.asUnsigned32();
}

template <typename Zone>
ZoneRecord zoneRecordOf(const Zone& zone)
{
    ZoneRecord record;
    // Ids outside 0 to kGeneratorCount-1 are dropped, and modulators are copied unchanged.
    for (const auto& [id, value] : zone.attributes)
        if (id >= 0 && id < kGeneratorCount)
            record.setGenerator(id, value);
    record.modulators = zone.modulators;
    return record;
}

template <typename Element>
ElementRecord elementRecordOf(const Element& element)
{
    ElementRecord record;
    record.name = element.name;
    // Preset number and bank are read from the global zone, where set() stored them, and default
    // to 0. For instruments the Element constructor ignores them.
    record.presetNumber = static_cast<uint16_t>(attributeOr(element.globalZone.attributes, BuilderAttribute::presetNumber, 0));
    record.bank = static_cast<uint16_t>(attributeOr(element.globalZone.attributes, BuilderAttribute::bank, 0));
    record.globalZone = zoneRecordOf(element.globalZone);
    record.zones.reserve(element.zones.size());
    for (const auto& zone : element.zones)
        record.zones.push_back(zoneRecordOf(zone));
    return record;
}

template <typename List>
std::vector<ElementRecord> elementRecordsOf(const List& elements)
{
    std::vector<ElementRecord> records;
    records.reserve(elements.size());
    for (const auto& element : elements)
        records.push_back(elementRecordOf(element));
    return records;
}

// One channel of the sample file at a UTF-8 path, or false when the file does not open,
// lacks the channel or claims more frames than can be held. A frame count that cannot be
// allocated fails this sample only.
bool readSampleFile(const std::string& utf8Path, uint16_t channel, std::unique_ptr<int16_t[]>& data16,
                    std::unique_ptr<uint8_t[]>& data24, uint32_t& frames)
{
    const auto path = pathFromUtf8(utf8Path);
    if (!path)
        return false;
    const auto file = SoundFile::open(*path);
    if (!file)
        return false;
    SampleFileInfo info;
    file->readInfo(info);
    frames = info.frames;
    if (frames > INT_MAX) // sample lengths are ints on the synthesiser's side
        return false;
    // Both arrays are always requested, so a sample read from a file always gets a low-byte array.
    // nothrow makes a count that cannot be allocated fail only this sample instead of throwing.
    data16.reset(new (std::nothrow) int16_t[frames]);
    data24.reset(new (std::nothrow) uint8_t[frames]);
    return data16 && data24 && file->readChannel(channel, frames, data16.get(), data24.get());
}
} // namespace

std::unique_ptr<SynthSoundfontFile> SynthSoundfontFile::loadFromBuilder(Builder& builder, Sf2Reader::Source* source)
{
    std::unique_ptr<SynthSoundfontFile> file(new SynthSoundfontFile());
    for (const InfoText& text : kInfoTexts)
    {
        const auto found = builder.rootTexts.find(text.attribute);
        // Empty texts are skipped, so getInfo and getInfoTexts see only chunks with content.
        if (found != builder.rootTexts.end() && !found->second.empty())
            file->info[text.chunkId] = found->second;
    }
    // Controllers are not gathered from the records here. The builder's list, collected as
    // modulator sources were set, is copied instead.
    file->addElements(elementRecordsOf(builder.instruments), false, false);
    file->addElements(elementRecordsOf(builder.presets), true, false);
    file->controllers = builder.controllers;
    file->addBuilderSamples(builder, source);
    return file;
}

void SynthSoundfontFile::addBuilderSamples(Builder& builder, Sf2Reader::Source* source)
{
    samples.reserve(builder.samples.size());
    for (const auto& described : builder.samples)
    {
        const auto& attributes = described.attributes;
        SampleHeader header;
        header.length = attributeOr(attributes, BuilderAttribute::sampleLength, 0);
        header.loopStart = attributeOr(attributes, BuilderAttribute::loopStart, 0);
        header.loopEnd = attributeOr(attributes, BuilderAttribute::loopEnd, 0);
        header.sampleRate = attributeOr(attributes, BuilderAttribute::sampleRate, 0);
        // Only the low 8 bits of the root key and the low 16 bits of the link are kept. Pitch
        // correction is read as a signed byte, so a stored 254 becomes -2.
        header.rootKey = attributeOr(attributes, BuilderAttribute::rootKey, 0) & 0xFF;
        header.pitchCorrection = static_cast<int8_t>(attributeOr(attributes, BuilderAttribute::pitchCorrection, 0));
        header.sampleLink = attributeOr(attributes, BuilderAttribute::sampleLink, 0) & 0xFFFF;
        header.sampleType = attributeOr(attributes, BuilderAttribute::sampleType, 1);
        // The Sample is appended before its data is read, so a failed read still leaves a sample
        // at this index and later indices match the builder's.
        auto& sample = *samples.emplace_back(std::make_unique<Sample>(header));

        // Selects one channel of a multi-channel wave or file, 0 when unset.
        const auto channel = static_cast<uint16_t>(attributeOr(attributes, BuilderAttribute::sampleChannel, 0));
        std::unique_ptr<int16_t[]> data16;
        std::unique_ptr<uint8_t[]> data24;
        uint32_t frames = 0;
        bool read;
        if (source)
            read = readDlsWaveChannel(*source, attributeOr(attributes, BuilderAttribute::dlsWaveOffset, 0), channel,
                                      data16, data24, frames)
                == DlsWaveResult::ok;
        else
            read = readSampleFile(described.path, channel, data16, data24, frames);
        if (!read)
            continue;
        // An empty wave still sets the length to its 0 frames.
        if (!data16)
            data16 = std::make_unique<int16_t[]>(0);
        sample.attachData(std::move(data16), std::move(data24), frames);
    }
}
