// Feeds fuzzer-chosen messages and commands to the MIDI processor. The listener refuses
// events by a fuzzer-chosen bit pattern, so the omni fallback runs too, and it traps on any
// argument outside the MIDI ranges.
//
// Input: a flag byte (bit 0 MPE on, bit 1 no listener), eight bytes of refusal pattern, then
// operations. An operation byte 0xE0 to 0xFF is a command (low bits: 0 reset, 1 reset
// controllers, 2 toggle MPE, 3 controller default from the next byte); any other byte gives
// the length (its low 3 bits) of the raw message that follows.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "synth/MidiProcessor.h"

namespace
{
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool isDataValue(int value) { return value >= 0 && value < 128; }

class PatternListener final : public IMidiListener
{
public:
    explicit PatternListener(uint64_t pattern) : pattern(pattern) {}

    bool processKey(int channel, int key, int velocity) override
    {
        return check(channel) && isData(key) && isData(velocity) && answer();
    }
    bool retriggerKey(int channel, int key, int velocity) override
    {
        return check(channel) && isData(key) && isData(velocity) && velocity > 0 && answer();
    }
    bool processPolyPressure(int channel, int key, int value) override
    {
        return check(channel) && isData(key) && isData(value) && answer();
    }
    bool processChannelPressure(int channel, int value) override { return check(channel) && isData(value) && answer(); }
    bool processController(int channel, int cc, int value) override
    {
        require(cc != 6 && cc != 38 && (cc < 96 || cc > 101));
        return check(channel) && isData(cc) && isData(value) && answer();
    }
    bool processPitchBend(int channel, float bend) override
    {
        require(std::isfinite(bend) && bend >= -1.0f && bend <= 1.0f);
        return check(channel) && answer();
    }
    bool processProgramChange(int channel, int bank, int program) override
    {
        require(bank >= 0 && bank <= 128 + 256 * 127);
        return check(channel) && isData(program) && answer();
    }
    bool processParameter(int channel, int number, int value, bool, int kind) override
    {
        require(number >= 0 && number < 16384 && value >= 0 && kind >= 2 && kind <= 6);
        return check(channel) && answer();
    }

private:
    static bool check(int channel)
    {
        require(channel >= -1 && channel < 16);
        return true;
    }
    static bool isData(int value)
    {
        require(isDataValue(value));
        return true;
    }
    bool answer()
    {
        pattern = (pattern << 1) | (pattern >> 63);
        return (pattern & 1) == 0;
    }

    uint64_t pattern;
};

void checkState(const MidiProcessor& midi)
{
    for (int channel = -1; channel < 16; ++channel)
    {
        const float bend = midi.getPitchBend(channel);
        const float range = midi.getPitchBendRange(channel);
        require(std::isfinite(bend) && bend >= -1.0f && bend <= 1.0f);
        require(std::isfinite(range) && range >= 0.0f);
        require(isDataValue(midi.getChannelPressure(channel)));
        for (int index = 0; index < 128; ++index)
        {
            const int value = midi.getController(channel, index);
            require(value >= 0 && value <= 128);
            require(isDataValue(midi.getPolyPressure(channel, index)));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    uint64_t pattern = 0;
    for (int i = 1; i <= 8; ++i)
        pattern = (pattern << 8) | data[i];

    MidiProcessor midi;
    PatternListener listener(pattern);
    if (!(data[0] & 2))
        midi.setListener(&listener);
    midi.setMpeEnabled(data[0] & 1);

    size_t pos = 9;
    while (pos < size)
    {
        const uint8_t op = data[pos++];
        if (op >= 0xE0)
        {
            switch (op & 0x03)
            {
            case 0: midi.reset(); break;
            case 1: midi.resetControllers(); break;
            case 2: midi.setMpeEnabled(!midi.isMpeEnabled()); break;
            default:
                if (pos < size)
                {
                    const uint8_t arg = data[pos++];
                    midi.setControllerDefault(arg & 0x7F, arg & 0x80, op & 0x04);
                }
                break;
            }
        }
        else
        {
            size_t length = op & 0x07;
            if (length > size - pos)
                length = size - pos;
            midi.processMessage(data + pos, length);
            pos += length;
        }
    }
    checkState(midi);
    return 0;
}
