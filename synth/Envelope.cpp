#include "synth/Envelope.h"

#include <algorithm>
#include <cmath>

#include "synth/ControlBlocks.h"
#include "synth/FastMath.h"
#include "synth/Generators.h"
#include "synth/VoiceParam.h"

namespace
{
// -96 dB: where a volume decay or release counts as finished.
constexpr double silentRatio = 1.585e-5;
constexpr double quickReleaseSeconds = 0.04;
// The convex attack aims a little above 1 so that it arrives in attackBlocks.
constexpr float attackOvershoot = 1e-6f + 0.0039810715f;

// factor^blocks = ratio; a stage of 0 blocks is never run.
float perBlockFactor(double ratio, double exponent, unsigned blocks)
{
    return blocks > 0 ? static_cast<float>(std::pow(ratio, exponent / blocks)) : 0.0f;
}
} // namespace

void Envelope::init(float newBlocksPerSecond, bool modulation)
{
    counter = 0;
    currentStage = delay;
    currentLevel = 0.0f;
    quickReleasing = false;
    setUp = false;
    blocksPerSecond = newBlocksPerSecond;
    isModulation = modulation;
    quickReleaseBlocks = toControlBlocks(double(blocksPerSecond) * quickReleaseSeconds);
    quickReleaseFactor = perBlockFactor(silentRatio, 1.0, quickReleaseBlocks);
}

void Envelope::setup(int key, VoiceParam& param)
{
    // Delay, attack, hold, decay, sustain, release, key to hold, key to decay.
    const int base = isModulation ? gen::delayModEnv : gen::delayVolEnv;
    auto blocks = [&](int offset) { return toControlBlocks(double(param.currentReal(base + offset)) * blocksPerSecond); };
    delayBlocks = blocks(0);
    attackBlocks = blocks(1);
    releaseBlocks = blocks(5);

    // Key scaling in cents per key around key 60. Any key and scale stay finite: the power is
    // held below 2^128 and the product is clamped before it becomes a count.
    const double keysFrom60 = 60.0 - double(key);
    auto scaled = [&](unsigned stageBlocks, int scaleOffset) {
        const float octaves = float(double(param.currentReal(base + scaleOffset)) * keysFrom60) * kCentsToOctaves;
        return toControlBlocks(double(fastPow2(octaves)) * stageBlocks);
    };
    holdBlocks = scaled(blocks(2), 6);
    decayBlocks = scaled(blocks(3), 7);

    const float sustain = param.currentReal(base + 4);
    if (isModulation)
    {
        sustainLevel = std::clamp(1.0f - sustain * 0.01f, 0.0f, 1.0f); // percent, as a drop
        attackFactor = perBlockFactor(double(1e-6f), 0.4, attackBlocks);
    }
    else
    {
        sustainLevel = fastPow10(sustain * -0.05f); // dB of attenuation
        decayFactor = perBlockFactor(silentRatio / (1.0 - sustainLevel + silentRatio), 1.0, decayBlocks);
        releaseFactor = perBlockFactor(silentRatio, 1.0, releaseBlocks);
    }

    snapshotCounter = param.changeCount();
    snapshotKey = key;
    setUp = true;
}

unsigned Envelope::stageLength() const
{
    switch (currentStage)
    {
    case delay: return delayBlocks;
    case attack: return attackBlocks;
    case hold: return holdBlocks;
    case decay: return decayBlocks;
    case releaseTrigger: return quickReleaseBlocks;
    case release: return quickReleasing ? quickReleaseBlocks : releaseBlocks;
    default: return 0;
    }
}

// The level of the next block of the current stage; counter is the blocks already spent in it.
void Envelope::advanceLevel()
{
    switch (currentStage)
    {
    case delay: currentLevel = 0.0f; break;
    case attack:
        if (isModulation)
            currentLevel = (1.0f + attackOvershoot) - (1.0f + attackOvershoot - currentLevel) * attackFactor;
        else
            currentLevel += 1.0f / float(attackBlocks);
        currentLevel = std::min(currentLevel, 1.0f);
        break;
    case hold: currentLevel = 1.0f; break;
    case decay:
        if (isModulation)
            currentLevel = std::max(sustainLevel, currentLevel - 1.0f / float(decayBlocks));
        else
            currentLevel = (currentLevel - sustainLevel) * decayFactor + sustainLevel;
        break;
    case releaseTrigger:
        currentLevel = float(double(counter + 1) * triggerLevel / quickReleaseBlocks);
        break;
    case release:
        if (isModulation)
            currentLevel = std::max(0.0f, currentLevel - 1.0f / float(stageLength()));
        else
            currentLevel *= quickReleasing ? quickReleaseFactor : releaseFactor;
        break;
    default: break;
    }
}

bool Envelope::render(float* out, int blocks, bool released, int key, float gain, VoiceParam& param)
{
    if (!setUp || param.changeCount() != snapshotCounter || key != snapshotKey)
        setup(key, param);
    if (released && currentStage < releaseTrigger)
    {
        currentStage = release;
        counter = 0;
    }

    int filled = 0;
    while (filled < blocks)
    {
        if (currentStage == done)
        {
            currentLevel = 0.0f;
            std::fill(out + filled, out + blocks, 0.0f);
            return true;
        }
        if (currentStage == sustain)
        {
            currentLevel = sustainLevel;
            std::fill(out + filled, out + blocks, currentLevel * gain);
            return false;
        }

        const unsigned length = stageLength();
        const unsigned remaining = counter < length ? length - counter : 0;
        const unsigned left = unsigned(blocks - filled);
        const unsigned run = std::min(left, remaining);
        for (unsigned i = 0; i < run; ++i)
        {
            advanceLevel();
            out[filled++] = currentLevel * gain;
            ++counter;
        }
        if (left < remaining)
            return false;

        // An attack of under one block still reaches the peak, so that the decay starts
        // from full level rather than from silence.
        if (currentStage == attack)
            currentLevel = 1.0f;
        ++currentStage;
        counter = 0;
    }
    return currentStage == done;
}

void Envelope::quickRelease()
{
    if (currentStage == done)
        return;
    quickReleasing = true;
    currentStage = release;
    counter = 0;
}

void Envelope::triggerOnRelease()
{
    if (currentStage > sustain)
        return;
    currentStage = releaseTrigger;
    counter = 0;
    triggerLevel = currentLevel;
}
