#pragma once

class VoiceParam;

// A volume or modulation envelope at control rate: one value per 64-frame block.
// Stages: delay, attack, hold, decay, sustain, release-trigger ramp, release, done.
class Envelope
{
public:
    enum Stage : int
    {
        delay = 0,
        attack = 1,
        hold = 2,
        decay = 3,
        sustain = 4,
        releaseRamp = 5,
        release = 6,
        done = 7,
    };

    void init(float blocksPerSecond, bool isModulation);
    // Writes level x gain for each block; true once the envelope is done. The stage
    // lengths follow the voice's generators, re-read whenever its change counter or the
    // key moves.
    bool render(float* out, int blocks, bool released, int key, float gain, VoiceParam& param);
    // The voice is being stopped at once: a 40 ms release from the current level.
    void quickRelease();
    // A sample that sounds only after release: rise over 40 ms to the level reached.
    void triggerOnRelease();

    int currentStage() const { return stage; }
    float currentLevel() const { return level; }

private:
    void setup(VoiceParam& param, int key);
    unsigned stageLength() const;
    void advance(int blocksInStage, float* out, float gain);

    unsigned counter = 0;
    float level = 0.0f;
    int stage = delay;
    float blocksPerSecond = 0.0f;
    bool isModulation = false;
    bool quickReleasing = false;
    float triggerLevel = 0.0f;
    int snapshotCounter = 0;
    int snapshotKey = -1000;
    unsigned delayBlocks = 0, attackBlocks = 0, holdBlocks = 0, decayBlocks = 0;
    unsigned releaseBlocks = 0, quickReleaseBlocks = 0;
    float sustainLevel = 0.0f;
    float attackFactor = 0.0f;
    float decayFactor = 0.0f;
    float releaseFactor = 0.0f;
    float quickReleaseFactor = 0.0f;
};
