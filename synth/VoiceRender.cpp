/*
 * Renders one sampler voice into blocks of kBlockFrames floats. render cuts a call into pieces no
 * longer than the control buffers and hands each piece to renderBlocks. renderBlocks reads the
 * modulated parameters once, advances envelopes and LFOs one block at a time, turns pitch into a
 * 32.32 fixed-point step, and for each block calls resampleBlock and then filterAndGain.
 * resampleBlock reads 8-sample windows straight from the data while they fit, and otherwise asks
 * fetch, which wraps loops or pads the end of the data through a small copied window. position,
 * phase, available and the fetched pointers are the read state these methods share, and amplitude
 * and the filter history carry over from block to block.
 */
#include "synth/Voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "synth/FastMath.h"
#include "synth/Generators.h"
#include "synth/SynthContext.h"
#include "synth/VoiceParam.h"

// Render side of the voice: runs on the audio thread without locks, allocates nothing.

namespace
{
// The low 32 bits of a 32.32 read position hold its fraction of a sample, and the high bits count
// whole samples.
constexpr uint64_t kFractionMask = 0xFFFFFFFFull;
// Caps the playback ratio so that ratio times 2^32 stays within about 2^48 and the per-frame step
// cannot overflow the 64-bit phase.
constexpr double kMaxStep = 65536.0; // samples per output frame

// One output frame: the 8-sample window times a kernel row (16-bit data).
inline float dot16(const int16_t* window, const float* taps)
{
    // Each 16-bit sample is unpacked into the high half of a 32-bit lane and then shifted right
    // arithmetically by 16, which sign-extends it. window needs eight readable samples, and taps
    // must be 16-byte aligned for _mm_load_ps.
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    __m128 lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16));
    __m128 hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16));
    __m128 s = _mm_add_ps(_mm_mul_ps(lo, _mm_load_ps(taps)), _mm_mul_ps(hi, _mm_load_ps(taps + 4)));
    // Horizontal sum: lanes 2 and 3 are added onto lanes 0 and 1, then lane 1 is added onto lane
    // 0.
    s = _mm_add_ps(s, _mm_movehl_ps(s, s));
    s = _mm_add_ss(s, _mm_shuffle_ps(s, s, 1));
    return _mm_cvtss_f32(s);
}

// The same for 24-bit data: each sample is the 16-bit word times 256 plus its low byte.
inline float dot24(const int16_t* window, const uint8_t* low, const float* taps)
{
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    __m128i zero = _mm_setzero_si128();
    // Only eight low bytes are loaded. They are zero-extended while the words are sign-extended,
    // so word -1 with low byte 128 gives -256 + 128 = -128.
    __m128i bytes = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(low)), zero);
    __m128i lo = _mm_add_epi32(_mm_slli_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16), 8),
                               _mm_unpacklo_epi16(bytes, zero));
    __m128i hi = _mm_add_epi32(_mm_slli_epi32(_mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16), 8),
                               _mm_unpackhi_epi16(bytes, zero));
    __m128 s = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(lo), _mm_load_ps(taps)),
                          _mm_mul_ps(_mm_cvtepi32_ps(hi), _mm_load_ps(taps + 4)));
    s = _mm_add_ps(s, _mm_movehl_ps(s, s));
    s = _mm_add_ss(s, _mm_shuffle_ps(s, s, 1));
    return _mm_cvtss_f32(s);
}
} // namespace

bool Voice::render(float* out, int frames)
{
    if (finished)
        return false;
    // Frames beyond a whole number of blocks are neither rendered nor cleared.
    int blocks = frames / kBlockFrames;
    bool audible = false;
    while (blocks > 0)
    {
        // Calls longer than the control buffers are rendered in pieces.
        const int piece = std::min(blocks, controlBlocks);
        // renderBlocks comes first in the ||, so it still runs after an earlier piece was audible.
        // For example, 10 blocks with controlBlocks 4 go as pieces of 4, 4 and 2.
        audible = renderBlocks(out, piece) || audible;
        out += piece * kBlockFrames;
        blocks -= piece;
        // A voice that ends mid-call leaves the remaining pieces zeroed instead of rendered;
        // renderBlocks has already cleared the rest of its own piece.
        if (finished && blocks > 0)
        {
            std::fill(out, out + blocks * kBlockFrames, 0.0f);
            break;
        }
    }
    return audible;
}

void Voice::takeReleaseRequest()
{
    // exchange reads and clears the request in one step, so a request posted from another thread
    // is acted on in exactly one call.
    int request = releaseRequest.exchange(0, std::memory_order_acq_rel);
    if (request == 0)
        return;
    // A value of 2 asks for a quick release. Any other nonzero value releases normally and, in
    // sample mode 2, also starts the envelope's on-release trigger. Either way the voice counts as
    // released.
    if (request == 2)
        volumeEnvelope.quickRelease();
    else if (sampleMode == 2)
        volumeEnvelope.triggerOnRelease();
    released = true;
}

void Voice::chooseKernel(float cents)
{
    // Pitch offset against playing the sample at its own rate; the higher the playback
    // ratio, the steeper the kernel's stop band.
    const double tuning = context->getTuning();
    const double logArgument = double(outputRate) * 4400.0 / (tuning * double(sampleRate));
    float offset = cents;
    // A zero, negative, infinite or NaN argument skips the log and leaves the offset at cents.
    if (logArgument > 0.0 && std::isfinite(logArgument))
        offset = float(double(cents) - 1731.2340087890625 * std::log(logArgument));
    double index = offset * 0.3 + ((rootKey - 64) * 0.03 + 3.0) + 0.5;
    // !(index >= 0.0) also sends NaN to table 0. For example, index 3.7 selects table 3, and
    // anything from 7 up selects table 7. Each root key above 64 raises the index by 0.03.
    int table = !(index >= 0.0) ? 0 : index >= 7.0 ? 7 : int(index);
    kernelTable = interpolationTable(table);
}

void Voice::updatePitchRatio(float cents)
{
    // Skips the exp2 when the cents repeat; pitchKnown keeps the first call from matching an unset
    // lastCents.
    if (pitchKnown && cents == lastCents)
        return;
    lastCents = cents;
    pitchKnown = true;
    // Each 1200 cents doubles the ratio. The ratio is source samples consumed per output frame,
    // and renderBlocks turns it into the 32.32 step.
    pitchRatio = std::exp2(double(cents) / 1200.0) * double(context->getTuning()) * double(sampleRate)
               / (double(outputRate) * 4400.0);
}

void Voice::updateFilter(float cutoff, float pFactor)
{
    // The last inputs are stored before either early return, so renderBlocks does not call again
    // for an unchanged, disabled filter.
    lastCutoff = cutoff;
    lastPFactor = pFactor;
    // A pFactor of zero, below zero or NaN turns the filter off.
    if (!(pFactor > 0.0f))
    {
        filterOn = false;
        return;
    }
    float w = 2.0f * cutoff * outputPeriod;
    // !(w < 0.98f) also catches NaN, so NaN and any w from 0.98 up become 0.98.
    if (!(w < 0.98f))
        w = 0.98f;
    float alpha = sinPi(w) * pFactor * 0.5f;
    // 1 + alpha is the divisor below, so alpha at or below -1 turns the filter off instead.
    if (alpha <= -1.0f)
    {
        filterOn = false;
        return;
    }
    float beta = (1.0f - alpha) * 0.5f / (1.0f + alpha);
    float gamma = (0.5f + beta) * cosPi(w);
    // filterAndGain uses these three as y = b(x + 2x1 + x2) + twoGamma·y1 + minusTwoBeta·y2.
    b = (0.5f + beta - gamma) * 0.5f;
    twoGamma = 2.0f * gamma;
    minusTwoBeta = -2.0f * beta;
    filterOn = true;
}

void Voice::fetchToEnd(int64_t advance)
{
    // Clamping to dataLength keeps position inside the data however far a large step jumps.
    int64_t p = std::min<int64_t>(position + advance, dataLength);
    position = int(p);
    int r = dataLength - position;
    // available is the largest offset from position whose 8-sample window still lies inside the
    // data. It goes negative near the end, so resampleBlock comes back here.
    available = r - 8;
    if (r >= 8)
    {
        fetched16 = data16 + position;
        fetched24 = data24 ? data24 + position : nullptr;
        return;
    }
    // Example: dataLength 100 and position 95 give r = 5, a window of samples 95 to 99 followed by
    // three zeros, and a finished voice. An r of zero or less gives an all-zero window.
    int copied = std::max(r, 0);
    for (int j = 0; j < 8; ++j)
    {
        window16[j] = j < copied ? data16[position + j] : int16_t(0);
        window24[j] = j < copied && data24 ? data24[position + j] : uint8_t(0);
    }
    fetched16 = window16;
    fetched24 = window24;
    finished = true;
}

void Voice::fetchLooped(int64_t advance, int loopStart, int loopEnd)
{
    int64_t p = position + advance;
    // loopEnd must exceed loopStart. renderBlocks loops only in sample modes 1 and 3 and drops
    // those to mode 0 when the loop is empty, so the modulo never divides by zero.
    const int64_t loopLength = loopEnd - loopStart;
    // One division, however many loop periods a high pitch skips.
    if (p >= loopEnd)
        p = loopStart + (p - loopStart) % loopLength;
    // Example: a loop from 100 to 150 with p = 260 gives 100 + 160 % 50 = 110.
    position = int(p);
    int r = loopEnd - position;
    available = r - 8;
    if (r >= 8)
    {
        fetched16 = data16 + position;
        fetched24 = data24 ? data24 + position : nullptr;
        return;
    }
    // Across the seam: the samples up to the loop end, then from the loop start on, wrapping
    // as often as a loop shorter than the window needs. The read position stays put.
    int q = position;
    // Example: a loop from 100 to 150 at position 146 copies samples 146 to 149, then 100 to 103.
    // available is negative, so the next frame fetches again.
    for (int j = 0; j < 8; ++j)
    {
        window16[j] = data16[q];
        window24[j] = data24 ? data24[q] : uint8_t(0);
        if (++q >= loopEnd)
            q = loopStart;
    }
    fetched16 = window16;
    fetched24 = window24;
}

void Voice::fetch(int64_t advance, bool looped, int loopStart, int loopEnd)
{
    if (looped)
        fetchLooped(advance, loopStart, loopEnd);
    else
        fetchToEnd(advance);
}

template <bool with24>
void Voice::resampleBlock(float* out, uint64_t step, bool looped, int loopStart, int loopEnd)
{
    const float* taps = kernelTable;
    // Within the block the high bits of ph count whole samples ahead of position. position + (ph
    // >> 32) is the start of the current window, and both are committed at the end.
    uint64_t ph = phase;
    for (int k = 0; k < kBlockFrames; ++k)
    {
        const uint64_t c = ph + step;
        const int64_t n = int64_t(c >> 32);
        const int16_t* w16;
        const uint8_t* w24;
        unsigned row;
        // n <= available means the window at position + n ends inside the data, or before the loop
        // end, so it is read in place without copying.
        if (n <= available)
        {
            // In place inside the data: the common case.
            w16 = data16 + position + n;
            w24 = with24 ? data24 + position + n : nullptr;
            // The top 8 bits of the fraction pick one of 256 kernel rows of 8 taps. For example,
            // step 1.5·2^32 from phase 0 gives n = 1 and row 128.
            row = unsigned(c >> 24) & 255u;
            ph = c;
        }
        else
        {
            // Slow path: the whole samples already passed go into position, and the fraction plus
            // the step is formed. fetch then moves on by its integer part and recomputes
            // available, leaving only the fraction in ph.
            position += int(ph >> 32);
            ph = (ph & kFractionMask) + step;
            fetch(int64_t(ph >> 32), looped, loopStart, loopEnd);
            ph &= kFractionMask;
            row = unsigned(ph >> 24) & 255u;
            w16 = fetched16;
            w24 = fetched24;
        }
        if constexpr (with24)
            out[k] = dot24(w16, w24, taps + row * 8);
        else
            out[k] = dot16(w16, taps + row * 8);
    }
    // The whole samples gained on the fast path are committed, and available shrinks by the same
    // amount so that it stays relative to the new position.
    const int advanced = int(ph >> 32);
    position += advanced;
    available -= advanced;
    phase = ph & kFractionMask;
}

void Voice::filterAndGain(float* out, float gain)
{
    // inputScale makes 16-bit windows read as the 24-bit integers the gain expects.
    const float inputScale = data24 ? 1.0f : 256.0f;
    // The gain ramps linearly from the previous block's amplitude to gain and reaches gain exactly
    // at the last frame. Were a block 4 frames long, amplitude 0 and gain 1 would give factors
    // 0.25, 0.5, 0.75 and 1, each times inputScale.
    const float start = amplitude * inputScale;
    const float delta = (gain - amplitude) * inputScale * (1.0f / kBlockFrames);
    if (filterOn)
    {
        // The history is worked on in locals and written back only once the block has stayed
        // finite.
        float a1 = x1, a2 = x2, c1 = y1, c2 = y2;
        for (int k = 0; k < kBlockFrames; ++k)
        {
            const float x = out[k];
            // The feedback path through y1 is kept short: one multiply and one add.
            const float partial = b * (x + 2.0f * a1 + a2) + minusTwoBeta * c2;
            const float y = partial + twoGamma * c1;
            a2 = a1;
            a1 = x;
            c2 = c1;
            c1 = y;
            out[k] = y * (start + float(k + 1) * delta);
        }
        if (std::isfinite(c1) && std::isfinite(c2))
        {
            x1 = a1, x2 = a2, y1 = c1, y2 = c2;
        }
        else
        {
            // A filter that ran away is restarted and its block silenced.
            x1 = x2 = y1 = y2 = 0.0f;
            std::fill(out, out + kBlockFrames, 0.0f);
        }
    }
    else
    {
        for (int k = 0; k < kBlockFrames; ++k)
            out[k] *= start + float(k + 1) * delta;
    }
    // Stored without inputScale, since start and delta apply it afresh each block.
    amplitude = gain;
}

bool Voice::renderBlocks(float* out, int blocks)
{
    // Modulators are recomputed only when something has marked them dirty since the last call.
    if (param->takeModulatorsDirty())
        param->updateModulators();
    // A position of -1 marks a voice that has not rendered yet. Its start, clamped to the data,
    // and its sample mode are read once.
    if (position == -1)
    {
        position = std::min(param->getPosition(gen::sampleStart), dataLength);
        sampleMode = uint8_t(param->currentInteger(gen::sampleModes));
    }
    takeReleaseRequest();

    // Requests and modulators change only between calls, so what they decide is read once.
    // Envelopes, LFOs and the end of the voice advance block by block, so that the voice
    // sounds and ends alike however the calls are cut.
    VoiceParam& p = *param;
    const int key = p.currentInteger(gen::keynum);
    const float q = p.currentReal(gen::initialFilterQ);
    const float cutoff = p.currentReal(gen::initialFilterFc);
    const float tremolo = p.currentReal(gen::modLfoToVolume);
    const float attenuation = p.currentReal(gen::initialAttenuation);
    // fastPow10 of dB times 0.05 gives amplitude as 10^(dB/20); the filter Q lowers the target by
    // half its value in dB.
    const float target = fastPow10((-0.5f * q + gainDb - attenuation) * 0.05f);
    const float modLfoFrequency = p.currentReal(gen::freqModLFO);
    const float modLfoDelay = p.currentReal(gen::delayModLFO);
    const float vibLfoFrequency = p.currentReal(gen::freqVibLFO);
    const float vibLfoDelay = p.currentReal(gen::delayVibLFO);
    // A larger tremolo depth or Q raises silenceHeadroom, which delays the silence test in
    // advanceControls.
    const float silenceHeadroom = fastPow10(std::fabs(tremolo) * 0.05f + 0.025f * q);

    // control holds four arrays of controlBlocks floats each, in this order. render never passes
    // more blocks than controlBlocks.
    float* volEnv = control.data();
    float* modEnv = volEnv + controlBlocks;
    float* modLfoValues = modEnv + controlBlocks;
    float* vibLfoValues = modLfoValues + controlBlocks;

    // The control values of block i; the voice ends once its volume envelope is done or,
    // releasing, fell below what can be heard.
    auto advanceControls = [&](int i) {
        // Sample mode 3 does not end when volumeEnvelope.render returns true.
        if (volumeEnvelope.render(volEnv + i, 1, released, key, target, p) && sampleMode != 3)
            finished = true;
        modulationEnvelope.render(modEnv + i, 1, released, key, 1.0f, p);
        // Silence is judged only in the release stage, by comparing envelope times peakAmplitude
        // times silenceHeadroom against 1e-6.
        if (volumeEnvelope.currentStage() == Envelope::release && volEnv[i] * peakAmplitude * silenceHeadroom < 1e-6f)
            finished = true;
        modLfo.render(modLfoValues + i, 1, modLfoFrequency, modLfoDelay);
        vibLfo.render(vibLfoValues + i, 1, vibLfoFrequency, vibLfoDelay);
    };

    // The controls of block 0 advance even for empty data, before the check below.
    advanceControls(0);
    if (dataLength == 0)
    {
        finished = true;
        return false;
    }
    if (sampleMode == 2 && !released)
    {
        // Silent until released: only the controls run on.
        for (int i = 1; i < blocks && !finished && fadeLength == 0; ++i)
            advanceControls(i);
        // A fade that starts while waiting for release ends the voice at once.
        if (fadeLength != 0)
            finished = true;
        return false;
    }

    const float temperament = key < 0 ? 0.0f : context->getTemperamentOffset(key);
    // Example: scaleTuning 100 with key 62 and overridingRootKey 60 adds 200 cents to the coarse,
    // fine, correction and temperament terms. The temperament applies only to a non-negative key.
    const float cents = float(p.currentInteger(gen::coarseTune) * 100)
                      + (float(p.pitchCorrection()) + float(p.currentInteger(gen::fineTune)) + temperament
                         + float(p.currentInteger(gen::scaleTuning) * (key - p.currentInteger(gen::overridingRootKey))));
    // The kernel is chosen only while kernelTable is null, so the table picked from the first
    // call's cents stays for the voice's life.
    if (!kernelTable)
        chooseKernel(cents);
    updatePitchRatio(cents);

    int loopStart = p.getPosition(gen::loopStart);
    int loopEnd = std::min(p.getPosition(gen::loopEnd), dataLength);
    // An empty loop drops modes 1 and 3 to mode 0, which plays to the end; mode 2 keeps its mode.
    if (loopStart >= loopEnd && sampleMode != 2)
        sampleMode = 0;
    // Mode 3 loops only until release and then plays on to the end of the data.
    const bool looped = sampleMode == 1 || (sampleMode == 3 && !released);

    // A Q of 3.01 gives pFactor 1, and a Q of 0 gives about 1.41.
    const float pFactor = fastPow10((q - 3.01f) * -0.05f);
    const float modLfoToPitch = float(p.currentInteger(gen::modLfoToPitch));
    const float vibLfoToPitch = float(p.currentInteger(gen::vibLfoToPitch));
    const float modEnvToPitch = float(p.currentInteger(gen::modEnvToPitch));
    const float modLfoToFilter = float(p.currentInteger(gen::modLfoToFilterFc));
    const float modEnvToFilter = float(p.currentInteger(gen::modEnvToFilterFc));
    const float scale = sampleScale();

    bool audible = false;
    for (int i = 0; i < blocks; ++i)
    {
        if (i > 0)
            advanceControls(i);
        float* block = out + i * kBlockFrames;
        const float m = modLfoValues[i] * modLfoToPitch + modEnv[i] * modEnvToPitch + vibLfoValues[i] * vibLfoToPitch;
        // m is a pitch offset in cents, and the fastPow2 is skipped when m is zero.
        double stepRatio = m == 0.0f ? pitchRatio : pitchRatio * double(fastPow2(m * kCentsToOctaves));
        // A NaN or non-positive ratio becomes 0 and freezes the read position; a ratio above
        // kMaxStep is capped.
        if (!(stepRatio > 0.0))
            stepRatio = 0.0;
        else if (stepRatio > kMaxStep)
            stepRatio = kMaxStep;
        // Rounds to 32.32 fixed point, so a ratio of 0.75 gives a step of 3221225472.
        const uint64_t step = uint64_t(stepRatio * 4294967296.0 + 0.5);
        if (data24)
            resampleBlock<true>(block, step, looped, loopStart, loopEnd);
        else
            resampleBlock<false>(block, step, looped, loopStart, loopEnd);

        // tremolo times the mod LFO value is a level in dB.
        float gain = fastPow10(tremolo * 0.05f * modLfoValues[i]) * scale * volEnv[i];
        if (fadeLength != 0)
        {
            // Example: fadeLength 4 scales successive blocks by 3/4, 2/4, 1/4 and 0, and the zero
            // block finishes the voice.
            if (fadePosition < fadeLength)
                ++fadePosition;
            gain *= float(fadeLength - fadePosition) / float(fadeLength);
            if (fadePosition >= fadeLength)
                finished = true;
        }
        // gain == gain is false only for NaN.
        if (!(gain == gain))
            gain = 0.0f;

        const float fc = fastPow2((modLfoValues[i] * modLfoToFilter + modEnv[i] * modEnvToFilter) * kCentsToOctaves)
                       * cutoff;
        // The filter is redesigned only when the modulated cutoff or pFactor changes.
        if (fc != lastCutoff || pFactor != lastPFactor)
            updateFilter(fc, pFactor);

        const float previous = amplitude;
        filterAndGain(block, gain);
        // A block counts as audible while either end of its gain ramp is nonzero, so a fade down
        // to zero still reports sound.
        audible = audible || gain != 0.0f || previous != 0.0f;
        ++ageBlocks;
        if (finished)
        {
            // The block that ends the voice sounds in full; the ones after it are silent.
            std::fill(block + kBlockFrames, out + blocks * kBlockFrames, 0.0f);
            break;
        }
    }
    return audible;
}
