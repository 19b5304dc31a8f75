/*
 * Formats parsed SFZ opcode lists as text that tests can compare, and writes small 16-bit WAV
 * samples through SampleFileWriter.
 */
#include "tests/support/SfzFixture.h"

#include <sstream>
#include <stdexcept>

#include <sndfile.h>

#include "tests/support/SampleFileWriter.h"

namespace sfzfixture
{
std::string describeOpcodes(const std::vector<SfzOpcode>& opcodes)
{
    std::ostringstream out;
    for (const SfzOpcode& opcode : opcodes)
    {
        out << ' ' << opcode.id;
        // A zero int, a zero real and an empty text are all omitted, so a field set to zero prints
        // the same as one left unset.
        if (opcode.intValue != 0)
            out << '=' << opcode.intValue;
        if (opcode.realValue != 0.0)
            out << '~' << opcode.realValue;
        if (!opcode.text.empty())
            out << '"' << opcode.text << '"';
    }
    return out.str();
}

std::string describe(const SfzImporter& importer)
{
    std::string out;
    // The global line appears only when it has opcodes, while every group prints a line even with
    // none.
    if (!importer.globalLevel.opcodes.empty())
        out += "global:" + describeOpcodes(importer.globalLevel.opcodes) + "\n";
    for (const SfzGroup& group : importer.groups)
    {
        out += "group";
        if (!group.label.empty())
            out += " '" + group.label + "'";
        out += ":" + describeOpcodes(group.opcodes) + "\n";
        for (const SfzRegion& region : group.regions)
            out += "  region:" + describeOpcodes(region.opcodes) + "\n";
    }
    return out;
}

void writeSample(const std::filesystem::path& path, const SampleSpec& spec)
{
    std::filesystem::create_directories(path.parent_path());
    std::vector<int32_t> frames;
    for (int i = 0; i < spec.frames; ++i)
        for (int c = 0; c < spec.channels; ++c)
            frames.push_back(leftJustified16(static_cast<int16_t>((i + 1) * 16 + c)));
    SampleFileWriter writer(SF_FORMAT_WAV | SF_FORMAT_PCM_16, spec.channels, spec.sampleRate);
    writer.intFrames(std::move(frames));
    if (spec.hasInstrument)
        writer.instrument(spec.baseNote, spec.detune, spec.loops);
    // A failed write throws, so a test stops before reading a missing or partial sample.
    if (!writer.writeFile(path))
        throw std::runtime_error("cannot write the sample " + path.string());
}
} // namespace sfzfixture
