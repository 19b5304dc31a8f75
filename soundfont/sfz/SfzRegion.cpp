/*
 * Implements the opcode list of one region, group level or global level. Lookups scan from the end
 * so the last opcode of an id is the answer, and appends add single-field opcodes. The shift and
 * filter helpers edit the list in place before it becomes generators. Sample lookups go through
 * the shared SfzSampleFinder.
 */
#include "soundfont/sfz/SfzRegion.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "soundfont/sfz/SfzSampleFiles.h"

namespace
{
// Clamps a 64-bit result into int, used where subtracting cents could pass the int range.
int saturatedInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}
} // namespace

bool SfzRegion::holds(int id) const { return lastOpcode(id) != nullptr; }

const SfzOpcode* SfzRegion::lastOpcode(int id) const
{
    const auto found = std::find_if(opcodes.rbegin(), opcodes.rend(),
                                    [id](const SfzOpcode& opcode) { return opcode.id == id; });
    return found == opcodes.rend() ? nullptr : &*found;
}

// The compact list holds at most one opcode per id, ordered by id rather than by reading order,
// and keeps the last id-0 opcode too.
SfzRegion SfzRegion::lastOpcodesOf(const std::vector<SfzOpcode>& list)
{
    std::array<const SfzOpcode*, SfzOpcodeId::count + 1> last{};
    for (const SfzOpcode& opcode : list)
        if (opcode.id >= 0 && opcode.id <= SfzOpcodeId::count)
            last[static_cast<size_t>(opcode.id)] = &opcode;
    SfzRegion compact;
    for (const SfzOpcode* opcode : last)
        if (opcode)
            compact.opcodes.push_back(*opcode);
    return compact;
}

int SfzRegion::lastInt(int id, int fallback) const
{
    const SfzOpcode* opcode = lastOpcode(id);
    return opcode ? opcode->intValue : fallback;
}

double SfzRegion::lastReal(int id, double fallback) const
{
    const SfzOpcode* opcode = lastOpcode(id);
    return opcode ? opcode->realValue : fallback;
}

void SfzRegion::appendInt(int id, int value)
{
    SfzOpcode& opcode = opcodes.emplace_back();
    opcode.id = id;
    opcode.intValue = value;
}

void SfzRegion::appendReal(int id, double value)
{
    SfzOpcode& opcode = opcodes.emplace_back();
    opcode.id = id;
    opcode.realValue = value;
}

void SfzRegion::appendText(int id, const std::string& text)
{
    SfzOpcode& opcode = opcodes.emplace_back();
    opcode.id = id;
    opcode.text = text;
}

void SfzRegion::removeOpcode(int id)
{
    std::erase_if(opcodes, [id](const SfzOpcode& opcode) { return opcode.id == id; });
}

std::string SfzRegion::getOpcodeText(int id) const
{
    const SfzOpcode* opcode = lastOpcode(id);
    return opcode ? opcode->text : std::string();
}

// Every volume opcode is shifted, not only the last: volume 3 shifted by 6 becomes -3, and a list
// without volume gets -6.
void SfzRegion::shiftVolume(double dB)
{
    bool shifted = false;
    for (SfzOpcode& opcode : opcodes)
        if (opcode.id == SfzOpcodeId::volume)
        {
            opcode.realValue -= dB;
            shifted = true;
        }
    if (!shifted)
        appendReal(SfzOpcodeId::volume, -dB);
}

// Every tune opcode is shifted in 64 bits and saturated. With none, a default tune of 5 and cents
// of -12 give an appended 17.
void SfzRegion::shiftTune(int cents, int defaultTune)
{
    bool shifted = false;
    for (SfzOpcode& opcode : opcodes)
        if (opcode.id == SfzOpcodeId::tune)
        {
            opcode.intValue = saturatedInt(int64_t{opcode.intValue} - cents);
            shifted = true;
        }
    if (!shifted)
        appendInt(SfzOpcodeId::tune, saturatedInt(int64_t{defaultTune} - cents));
}

bool SfzRegion::triggersOnRelease() const
{
    return getOpcodeText(SfzOpcodeId::trigger).starts_with("release");
}

bool SfzRegion::sampleFileExists(SfzSampleFinder& finder) const
{
    const SfzOpcode* sample = lastOpcode(SfzOpcodeId::sample);
    // Only the last sample opcode is tried.
    return sample && finder.resolve(sample->text).has_value();
}

void SfzRegion::applySampleDetune(SfzSampleFinder& finder, int groupTune)
{
    const std::string text = getOpcodeText(SfzOpcodeId::sample);
    if (text.empty())
        return;
    // Found the way the sample resolution finds it, so that the tune raised here and the
    // pitch correction of the sample made later come from the same file.
    const auto& path = finder.resolve(text);
    if (!path)
        return;
    const auto& info = finder.info(*path);
    // A detune of 12 passes -12 here, so every tune rises by 12, or a new tune of groupTune + 12
    // is appended.
    if (info && info->detune != 0)
        shiftTune(-info->detune, groupTune);
}

void SfzRegion::removeUnsupportedFilter()
{
    if (!holds(SfzOpcodeId::filType))
        return;
    const std::string type = getOpcodeText(SfzOpcodeId::filType);
    // Only these two filter types are kept; any other drops the type, cutoff, resonance and
    // velocity tracking together.
    if (type == "lpf_2p" || type == "lpf_1p")
        return;
    for (const int id : {SfzOpcodeId::filType, SfzOpcodeId::cutoff, SfzOpcodeId::resonance,
                         SfzOpcodeId::filVeltrack})
        removeOpcode(id);
}

void SfzRegion::applyFilterKeyTracking(bool isRegion)
{
    // Regions simply lose both opcodes; only the group level turns key tracking into its cutoff.
    if (isRegion)
    {
        removeOpcode(SfzOpcodeId::filKeytrack);
        removeOpcode(SfzOpcodeId::filKeycenter);
        return;
    }
    if (!holds(SfzOpcodeId::filKeytrack) || !holds(SfzOpcodeId::cutoff))
        return;
    // With fil_keycenter 60 and fil_keytrack 100, keysTo64 is 4 and cents is 400. The factor is
    // then 2^(1/3), about 1.26, so a cutoff of 1000 becomes about 1260.
    const int64_t keysTo64 = 64 - int64_t{lastInt(SfzOpcodeId::filKeycenter, 60)};
    const double cents = static_cast<double>(keysTo64 * lastInt(SfzOpcodeId::filKeytrack));
    // Beyond a hundred octaves either way the converter saturates the cutoff anyway; the
    // bound keeps a zero cutoff from turning into NaN.
    const double factor = std::exp2(std::clamp(cents / 1200.0, -100.0, 100.0));
    // The last cutoff is the one that takes effect.
    auto cutoff = std::find_if(opcodes.rbegin(), opcodes.rend(), [](const SfzOpcode& opcode) {
        return opcode.id == SfzOpcodeId::cutoff;
    });
    // The cutoff is truncated to whole units before scaling, and holds(cutoff) above means the
    // search found one. An infinite product is stored as DBL_MAX with its sign.
    const double tracked = std::trunc(cutoff->realValue) * factor;
    cutoff->realValue = std::isfinite(tracked) ? tracked : std::copysign(DBL_MAX, tracked);
}
