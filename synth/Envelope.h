#pragma once

class VoiceParam;

// One envelope of a voice (volume or modulation), computed once per 64-frame block. The
// stage lengths follow the voice's generators and are recomputed whenever the voice's
// modulators or its key change.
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
        releaseTrigger = 5, // rise to the captured level, for samples that sound on release
        release = 6,
        done = 7,
    };

    void init(float blocksPerSecond, bool isModulation);

    // Writes level x gain for each of the blocks; true once the envelope is done. key is the
    // voice's current key (generator 46), which scales hold and decay.
    bool render(float* out, int blocks, bool released, int key, float gain, VoiceParam& param);

    void quickRelease();     // the voice is being stopped at once: a 40 ms release
    void triggerOnRelease(); // from any stage up to sustain into the release-trigger ramp

    int stage() const { return currentStage; }
    float level() const { return currentLevel; }

private:
    void setup(int key, VoiceParam& param);
    unsigned stageLength() const;
    void advanceLevel();

    unsigned counter = 0; // blocks spent in the current stage
    float currentLevel = 0.0f;
    int currentStage = delay;
    float blocksPerSecond = 0.0f;
    bool isModulation = false;
    bool quickReleasing = false;
    float triggerLevel = 0.0f;
    int snapshotCounter = 0, snapshotKey = 0;
    bool setUp = false;
    unsigned delayBlocks = 0, attackBlocks = 0, holdBlocks = 0, decayBlocks = 0, releaseBlocks = 0;
    unsigned quickReleaseBlocks = 0;
    float sustainLevel = 0.0f;
    float attackFactor = 0.0f;                           // modulation envelope
    float decayFactor = 0.0f;                            // volume envelope
    float releaseFactor = 0.0f, quickReleaseFactor = 0.0f; // volume envelope
};
