/*
 * Holds three constant lists of default modulator records and hands one out by set number. record
 * builds each entry from a packed source word, a generator destination and an amount. The lists
 * share most entries and differ only in their velocity-to-initialFilterFc record.
 */
#include "synth/DefaultModulators.h"

#include <iterator>

#include "synth/Generators.h"

namespace
{
// The curve byte goes in the low byte and the source byte in the high one: word(0x81, 0x04) is
// 0x0481.
constexpr uint16_t word(uint8_t curveByte, uint8_t sourceByte)
{
    return uint16_t(curveByte | (sourceByte << 8));
}

constexpr uint16_t kNone = word(0x00, 0x00);
constexpr uint16_t kVelocityConcaveNegative = word(0x81, 0x04);
constexpr uint16_t kVelocityLinearNegative = word(0x80, 0x04);
constexpr uint16_t kVelocitySwitchNegative = word(0x83, 0x04);
constexpr uint16_t kChannelPressure = word(0x00, 0x1A);
constexpr uint16_t kModWheel = word(0x00, 0x03);
constexpr uint16_t kVolumeConcaveNegative = word(0x81, 0x0F);
constexpr uint16_t kPanBipolar = word(0x40, 0x15);
constexpr uint16_t kExpressionConcaveNegative = word(0x81, 0x17);
constexpr uint16_t kReverbCc = word(0x00, 0xB7);
constexpr uint16_t kChorusCc = word(0x00, 0xBB);
constexpr uint16_t kPitchWheelBipolar = word(0x40, 0x1C);
constexpr uint16_t kPitchWheelSensitivity = word(0x00, 0x20);

constexpr uint16_t kNoIndex = 0xFFFF;

// amountSource defaults to kNone. The fourth field is 0 and the last is kNoIndex for every entry
// made here.
constexpr SynthModulator record(uint16_t source, int destination, int16_t amount,
                                uint16_t amountSource = kNone)
{
    return SynthModulator{source, uint16_t(destination), amountSource, 0, amount, kNoIndex};
}

constexpr SynthModulator kVelocityToAttenuation = record(kVelocityConcaveNegative, gen::initialAttenuation, 960);
constexpr SynthModulator kPressureToVibrato = record(kChannelPressure, gen::vibLfoToPitch, 50);
constexpr SynthModulator kModWheelToVibrato = record(kModWheel, gen::vibLfoToPitch, 50);
constexpr SynthModulator kVolumeToAttenuation = record(kVolumeConcaveNegative, gen::initialAttenuation, 960);
constexpr SynthModulator kPanToPan = record(kPanBipolar, gen::pan, 1000);
constexpr SynthModulator kExpressionToAttenuation =
    record(kExpressionConcaveNegative, gen::initialAttenuation, 960);
constexpr SynthModulator kReverbToSend = record(kReverbCc, gen::reverbEffectsSend, 200);
constexpr SynthModulator kChorusToSend = record(kChorusCc, gen::chorusEffectsSend, 200);
constexpr SynthModulator kPitchWheelToFineTune =
    record(kPitchWheelBipolar, gen::fineTune, 12700, kPitchWheelSensitivity);

// kSet0 and kSet1 differ only in the amount source of the filter entry: kVelocitySwitchNegative
// here, kNone there.
constexpr SynthModulator kSet0[] = {
    kVelocityToAttenuation,
    record(kVelocityLinearNegative, gen::initialFilterFc, -2400, kVelocitySwitchNegative),
    kPressureToVibrato, kModWheelToVibrato, kVolumeToAttenuation, kPanToPan,
    kExpressionToAttenuation, kReverbToSend, kChorusToSend, kPitchWheelToFineTune,
};

constexpr SynthModulator kSet1[] = {
    kVelocityToAttenuation,
    record(kVelocityLinearNegative, gen::initialFilterFc, -2400),
    kPressureToVibrato, kModWheelToVibrato, kVolumeToAttenuation, kPanToPan,
    kExpressionToAttenuation, kReverbToSend, kChorusToSend, kPitchWheelToFineTune,
};

// Nine entries, with no velocity-to-initialFilterFc record.
constexpr SynthModulator kSet2[] = {
    kVelocityToAttenuation, kPressureToVibrato, kModWheelToVibrato, kVolumeToAttenuation,
    kPanToPan, kExpressionToAttenuation, kReverbToSend, kChorusToSend, kPitchWheelToFineTune,
};
} // namespace

// count is written on every path. Any set other than 0 and 2, negative ones included, gets kSet1.
// The pointer refers to static arrays that outlive the call.
const SynthModulator* getDefaultModulators(int set, int& count)
{
    switch (set)
    {
    case 0: count = int(std::size(kSet0)); return kSet0;
    case 2: count = int(std::size(kSet2)); return kSet2;
    default: count = int(std::size(kSet1)); return kSet1;
    }
}
