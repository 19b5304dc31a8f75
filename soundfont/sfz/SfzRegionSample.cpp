/*
 * Turns a region's sample opcode into builder sample records, and rebases the region's end and
 * loop opcodes against the file. addSample resolves the text through the SfzSampleFinder and
 * reuses the records a path already produced. Otherwise it adds one record per channel, under a
 * name free of clashes, with left and right linked for a two-channel file. applySampleLoop shifts
 * end, loop start and loop end by the file's values and picks the loop mode.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "soundfont/ISoundfontBuilder.h"
#include "soundfont/sfz/SfzRegion.h"
#include "soundfont/sfz/SfzSampleFiles.h"

namespace
{
constexpr int kSampleNameLength = 20;
// When 0..99 all clash, freeNameNumber returns this, and makeSampleName leaves out three-digit
// numbers, so the plain base name is used.
constexpr int kLastNameNumber = 100; // used even when taken

std::string baseNameOf(const std::string& path)
{
    // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole text is kept.
    // "a/Piano.C4.wav" gives "Piano.C4": only the last extension is cut.
    std::string name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// The smallest number from 0 whose names (one per suffix) are all free.
int freeNameNumber(const std::string& base, const std::vector<std::string>& suffixes,
                   const SfzBuilderSamples& taken)
{
    int number = 0;
    for (; number < kLastNameNumber; ++number)
        if (std::none_of(suffixes.begin(), suffixes.end(), [&](const std::string& suffix) {
                return taken.isNameTaken(makeSampleName(base, kSampleNameLength, number, suffix));
            }))
            break;
    return number;
}

AttributeValue signedByte(int value)
{
    // Clamps to the signed byte range and keeps its two's-complement bits: -30 is stored as 226.
    return AttributeValue::fromUnsigned32(static_cast<uint8_t>(std::clamp(value, -128, 127)));
}
} // namespace

std::vector<int> SfzRegion::addSample(ISoundfontBuilder& builder, ElementId& sampleId,
                                      SfzSampleFinder& finder) const
{
    // Only the region's last sample opcode counts. With none, or with an unresolved path, nothing
    // is added and the result is empty.
    const SfzOpcode* sample = lastOpcode(SfzOpcodeId::sample);
    if (!sample)
        return {};
    const auto& path = finder.resolve(sample->text);
    if (!path)
        return {};

    // A file an earlier region brought in keeps its samples.
    SfzBuilderSamples& known = finder.builderSamples();
    known.catchUp(builder);
    sampleId.kind = ElementKind::sample;
    // A path that already produced samples returns the same indices, with sampleId on the last of
    // them, and adds nothing.
    if (const std::vector<int>& shared = known.madeFrom(*path); !shared.empty())
    {
        sampleId.index = shared.back();
        return shared;
    }

    // Unreadable details add nothing. The finder caches the failure, so later regions naming the
    // file also get an empty result.
    const auto& details = finder.info(*path);
    if (!details)
        return {};
    const SampleFileInfo& info = *details;

    const std::string base = baseNameOf(*path);
    const bool stereo = info.channels == 2;
    const std::vector<std::string> suffixes =
        stereo ? std::vector<std::string>{"L", "R"} : std::vector<std::string>{""};
    const int number = freeNameNumber(base, suffixes, known);
    const SampleFileLoop loop = info.loops.empty() ? SampleFileLoop{} : info.loops.front();

    std::vector<int> indices;
    for (int channel = 0; channel < info.channels; ++channel)
    {
        sampleId.index = builder.add(sampleId);
        indices.push_back(sampleId.index);
        const bool right = stereo && channel == 1;
        builder.setText(sampleId, BuilderAttribute::name,
                        makeSampleName(base, kSampleNameLength, number, suffixes[right ? 1 : 0]));
        if (stereo)
        {
            // Left and right are added back to back, so each links to its neighbour: left at n
            // links to n + 1, and right at n + 1 links back to n.
            const int link = right ? sampleId.index - 1 : sampleId.index + 1;
            builder.set(sampleId, BuilderAttribute::sampleLink,
                        AttributeValue::fromUnsigned16(static_cast<uint16_t>(link)));
            builder.set(sampleId, BuilderAttribute::sampleType,
                        AttributeValue::fromUnsigned32(right ? 2 : 4));
        }
        else
        {
            builder.set(sampleId, BuilderAttribute::sampleLink, AttributeValue::fromUnsigned32(0));
            builder.set(sampleId, BuilderAttribute::sampleType, AttributeValue::fromUnsigned32(1));
        }
        builder.setText(sampleId, BuilderAttribute::samplePath, *path);
        builder.set(sampleId, BuilderAttribute::dlsWaveOffset, AttributeValue::fromUnsigned32(0));
        builder.set(sampleId, BuilderAttribute::dlsReserved, AttributeValue::fromUnsigned32(0));
        builder.set(sampleId, BuilderAttribute::sampleChannel,
                    AttributeValue::fromUnsigned32(static_cast<uint32_t>(channel)));
        builder.set(sampleId, BuilderAttribute::sampleLength, AttributeValue::fromUnsigned32(info.frames));
        builder.set(sampleId, BuilderAttribute::sampleRate,
                    AttributeValue::fromUnsigned32(static_cast<uint32_t>(info.sampleRate)));
        builder.set(sampleId, BuilderAttribute::loopStart, AttributeValue::fromUnsigned32(loop.start));
        builder.set(sampleId, BuilderAttribute::loopEnd, AttributeValue::fromUnsigned32(loop.end));
        builder.set(sampleId, BuilderAttribute::rootKey,
                    AttributeValue::fromUnsigned32(static_cast<uint32_t>(std::clamp(info.baseNote, 0, 127))));
        // The detune is negated into the pitch correction and saturates at the byte range: a
        // detune of 30 is stored as -30.
        builder.set(sampleId, BuilderAttribute::pitchCorrection, signedByte(-info.detune));
        builder.set(sampleId, BuilderAttribute::bitsPerSample, AttributeValue::fromUnsigned32(0));
    }
    return indices;
}

// Turns opcode values into offsets from the file's values: with a length of 48000, end=44100
// becomes -3900.
void SfzRegion::applySampleLoop(uint32_t loopStart, uint32_t loopEnd, uint32_t length)
{
    for (SfzOpcode& opcode : opcodes)
    {
        int64_t reference;
        if (opcode.id == SfzOpcodeId::end)
            reference = length;
        else if (opcode.id == SfzOpcodeId::loopStart)
            reference = loopStart;
        else if (opcode.id == SfzOpcodeId::loopEnd)
            reference = loopEnd;
        else
            continue;
        // Lengths reach 2^32 - 1: the difference is taken wide and saturated.
        opcode.intValue =
            static_cast<int>(std::clamp<int64_t>(opcode.intValue - reference, INT_MIN, INT_MAX));
    }
    // A loop counts unless it is empty or exactly 0..1. loop_continuous is added only when the
    // region sets no loop_mode of its own.
    const bool fileLoops = loopStart != loopEnd && !(loopStart == 0 && loopEnd == 1);
    if (fileLoops && !holds(SfzOpcodeId::loopMode))
        opcodes.push_back(parseSfzOpcode("loop_mode", "loop_continuous", nullptr));
    // This runs after the step above, so a release-triggered region ends up one_shot even when
    // loop_continuous was just added.
    if (triggersOnRelease())
    {
        removeOpcode(SfzOpcodeId::loopMode);
        opcodes.push_back(parseSfzOpcode("loop_mode", "one_shot", nullptr));
    }
}
