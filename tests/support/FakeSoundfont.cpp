/*
 * Implements the in-memory soundfont elements and the sample generators for tests. FakeSoundfont
 * appends elements to its deques and hands back references for the test to fill in; lookups by
 * index return null outside the stored range.
 */
#include "tests/support/FakeSoundfont.h"

#include <cmath>
#include <cstring>

// With copy true the caller receives new[] arrays it must delete[]; with copy false the pointers
// alias the vectors and stay valid only while the vectors are unchanged. An empty data16 gives
// length 0 and two null pointers even if data24 holds bytes.
void FakeSample::getData(int& length, int16_t*& d16, uint8_t*& d24, bool copy) const
{
    length = int(data16.size());
    d16 = nullptr;
    d24 = nullptr;
    if (data16.empty())
        return;
    if (!copy)
    {
        d16 = const_cast<int16_t*>(data16.data());
        d24 = data24.empty() ? nullptr : const_cast<uint8_t*>(data24.data());
        return;
    }
    d16 = new int16_t[data16.size()];
    std::memcpy(d16, data16.data(), data16.size() * sizeof(int16_t));
    if (!data24.empty())
    {
        d24 = new uint8_t[data24.size()];
        std::memcpy(d24, data24.data(), data24.size());
    }
}

void FakeSample::setData(std::vector<int16_t> samples)
{
    data16 = std::move(samples);
    headerLength = uint32_t(data16.size());
}

FakeZone& FakeZone::set(int generator, int value)
{
    // The flag marks the generator as present; the value is truncated to 16 bits, so -1 is stored
    // as 65535.
    flags[generator] = 1;
    values[generator] = AttributeValue::fromUnsigned16(uint16_t(value));
    return *this;
}

FakeZone& FakeZone::add(const SynthModulator& modulator)
{
    modulators.push_back(modulator);
    return *this;
}

FakeSample& FakeSoundfont::addSample(std::vector<int16_t> data)
{
    FakeSample& s = samples.emplace_back();
    s.setData(std::move(data));
    return s;
}

FakeInstPrst& FakeSoundfont::addInstrument()
{
    FakeInstPrst& i = instruments.emplace_back();
    // The element index is the element's position in the deque, which is what instrument(index)
    // looks up.
    i.elementIndex = int(instruments.size()) - 1;
    return i;
}

FakeInstPrst& FakeSoundfont::addPreset(int bank, int program)
{
    FakeInstPrst& p = presets.emplace_back();
    p.elementIndex = int(presets.size()) - 1;
    p.bankNumber = bank;
    p.number = program;
    return p;
}

namespace
{
template <typename T>
const T* at(const std::deque<T>& items, int index)
{
    // Negative or too-large indices give null rather than touching the deque.
    return index >= 0 && index < int(items.size()) ? &items[std::size_t(index)] : nullptr;
}
} // namespace

const ISynthSample* FakeSoundfont::sample(int index) const
{
    return at(samples, index);
}

const ISynthInstPrst* FakeSoundfont::instrument(int index) const
{
    return at(instruments, index);
}

const ISynthInstPrst* FakeSoundfont::preset(int index) const
{
    return at(presets, index);
}

namespace testsamples
{
std::vector<int16_t> impulse(int length, int at, int16_t height)
{
    std::vector<int16_t> data(length, 0);
    // at must lie in 0..length-1.
    data[at] = height;
    return data;
}

std::vector<int16_t> sine(int length, double cyclesPerSample, double amplitude)
{
    std::vector<int16_t> data(length);
    for (int i = 0; i < length; ++i)
        data[i] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * cyclesPerSample * i)));
    return data;
}

std::vector<int16_t> ramp(int length, int16_t start, int16_t step)
{
    std::vector<int16_t> data(length);
    for (int i = 0; i < length; ++i)
        data[i] = int16_t(start + step * i);
    return data;
}
} // namespace testsamples
