/*
 * Produces an envelope value per control block. render() calls setup() again whenever the voice's
 * change counter or the key differs from the snapshot that setup() last stored, so stage lengths
 * and curve factors always follow the current generators. It then walks the stages in enum order
 * and hands each stretch of blocks to advance(). init() must run first, because it fixes the block
 * rate that every length is scaled by. The volume envelope decays and releases multiplicatively
 * toward kSilence, while the modulation envelope does both linearly.
 */
#include "synth/Envelope.h"

#include <algorithm>
#include <cmath>

#include "synth/FastMath.h"
#include "synth/Generators.h"
#include "synth/VoiceParam.h"

namespace
{
// About -96 dB: where a volume decay or release counts as silent.
constexpr double kSilence = 1.585e-5;

// Truncates a block count, saturating instead of overflowing: key scaling can ask for
// 2^60 blocks. About 33 days at 48 kHz is the longest stage.
unsigned toBlocks(double blocks)
{
    if (!(blocks > 0.0))
        return 0;
    return blocks >= 2147483647.0 ? 2147483647u : unsigned(blocks);
}
} // namespace

void Envelope::init(float newBlocksPerSecond, bool modulation)
{
    blocksPerSecond = newBlocksPerSecond;
    isModulation = modulation;
    counter = 0;
    stage = delay;
    level = 0.0f;
    quickReleasing = false;
    triggerLevel = 0.0f;
    snapshotCounter = 0;
    snapshotKey = -1000;
    // 40 ms: at 750 blocks per second this is 30 blocks, and over those 30 blocks
    // quickReleaseFactor lowers any level by the factor kSilence.
    quickReleaseBlocks = toBlocks(blocksPerSecond * 0.04);
    quickReleaseFactor = float(std::pow(kSilence, 1.0 / quickReleaseBlocks));
}

void Envelope::quickRelease()
{
    quickReleasing = true;
    stage = release;
    counter = 0;
}

void Envelope::triggerOnRelease()
{
    if (stage <= sustain)
    {
        stage = releaseRamp;
        counter = 0;
        triggerLevel = level;
    }
}

void Envelope::setup(VoiceParam& param, int key)
{
    // Both envelopes number their eight generators in the same order (25-32 and 33-40), so the
    // offsets from base reach either envelope.
    const int base = isModulation ? gen::delayModEnv : gen::delayVolEnv;
    const double bps = blocksPerSecond;
    delayBlocks = toBlocks(param.currentReal(base) * bps);
    attackBlocks = toBlocks(param.currentReal(base + 1) * bps);
    unsigned h = toBlocks(param.currentReal(base + 2) * bps);
    unsigned d = toBlocks(param.currentReal(base + 3) * bps);
    releaseBlocks = toBlocks(param.currentReal(base + 5) * bps);
    float keyToHold = float(param.currentInteger(base + 6));
    float keyToDecay = float(param.currentInteger(base + 7));
    // In float: a key far outside MIDI must not overflow the subtraction.
    const float keysFrom60 = 60.0f - float(key);
    // Key scaling is relative to key 60: keyToHold 100 at key 72 gives 2^(100 x -12 / 1200) = 0.5,
    // which halves the hold.
    holdBlocks = toBlocks(double(fastPow2(keyToHold * keysFrom60 * kCentsToOctaves)) * h);
    decayBlocks = toBlocks(double(fastPow2(keyToDecay * keysFrom60 * kCentsToOctaves)) * d);

    float sustainValue = param.currentReal(base + 4);
    if (isModulation)
    {
        // A real value of 40 (percent of decrease) gives a sustain of 0.6.
        sustainLevel = 1.0f - sustainValue * 0.01f;
        // Over attackBlocks steps the distance to kAttackTarget shrinks by 1e-6^0.4, about
        // 0.00398, which is the term added in kAttackTarget, so an attack that starts from 0 ends
        // just below 1.
        attackFactor = std::pow(1e-6f, 0.4f / float(attackBlocks));
    }
    else
    {
        sustainLevel = fastPow10(sustainValue * -0.05f);
        // After decayBlocks blocks, the gap above sustain (1 - sustainLevel at the start) is down
        // to about kSilence; a sustain of 1 gives a factor of 1.
        decayFactor = float(std::pow(kSilence / (1.0 - sustainLevel + kSilence), 1.0 / decayBlocks));
        releaseFactor = float(std::pow(kSilence, 1.0 / releaseBlocks));
    }
    snapshotCounter = param.changeCount();
    snapshotKey = key;
}

unsigned Envelope::stageLength() const
{
    switch (stage)
    {
    case delay: return delayBlocks;
    case attack: return attackBlocks;
    case hold: return holdBlocks;
    case decay: return decayBlocks;
    case releaseRamp: return quickReleaseBlocks;
    case release: return quickReleasing ? quickReleaseBlocks : releaseBlocks;
    default: return 0;
    }
}

// Writes blocksInStage values of the current stage, starting at the stage's counter.
void Envelope::advance(int blocksInStage, float* out, float gain)
{
    // length is 0 only when blocksInStage is 0, so the divisions below never run with it.
    const float length = float(stageLength());
    constexpr float kAttackTarget = 1.0f + 1e-6f + 0.0039810715f;
    for (int i = 0; i < blocksInStage; ++i)
    {
        switch (stage)
        {
        case delay: break;
        case attack:
            level = isModulation ? kAttackTarget - (kAttackTarget - level) * attackFactor : level + 1.0f / length;
            break;
        case hold: level = 1.0f; break;
        case decay:
            level = isModulation ? std::max(sustainLevel, level - 1.0f / length)
                                 : (level - sustainLevel) * decayFactor + sustainLevel;
            break;
        // Computed from the counter rather than stepped: length 30 and triggerLevel 0.6 give 0.3
        // after the ramp's 15th block.
        case releaseRamp: level = float(counter + i + 1) * triggerLevel / length; break;
        case release:
            level = isModulation ? std::max(0.0f, level - 1.0f / length)
                                 : level * (quickReleasing ? quickReleaseFactor : releaseFactor);
            break;
        default: break;
        }
        out[i] = stage == delay ? 0.0f : level * gain;
    }
}

bool Envelope::render(float* out, int blocks, bool released, int key, float gain, VoiceParam& param)
{
    if (param.changeCount() != snapshotCounter || key != snapshotKey)
        setup(param, key);
    // Stages up to sustain drop straight into the release from their current level; a trigger ramp
    // that is already running finishes first.
    if (released && stage < releaseRamp)
    {
        stage = release;
        counter = 0;
    }
    int written = 0;
    while (written < blocks)
    {
        if (stage == done)
        {
            level = 0.0f;
            std::fill(out + written, out + blocks, 0.0f);
            return true;
        }
        if (stage == sustain)
        {
            level = sustainLevel;
            std::fill(out + written, out + blocks, level * gain);
            return false;
        }
        unsigned length = stageLength();
        // Generators that change mid-stage can shorten the stage below the counter; the stage then
        // ends at once.
        unsigned remaining = counter < length ? length - counter : 0;
        unsigned left = unsigned(blocks - written);
        if (left < remaining)
        {
            advance(int(left), out + written, gain);
            counter += left;
            written = blocks;
        }
        else
        {
            advance(int(remaining), out + written, gain);
            written += int(remaining);
            // An attack of under one block still reaches the peak, so that the decay starts
            // from full level rather than from the silence of the delay.
            if (stage == attack)
                level = 1.0f;
            // Relies on the enum order: decay steps into sustain, the ramp into release, and
            // release into done.
            stage += 1;
            counter = 0;
        }
    }
    // True here only when the release ended on the last block of this call.
    return stage == done;
}
