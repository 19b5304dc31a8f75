#pragma once

// A low-frequency triangle oscillator between -1 and 1, one value per 64-frame block. It
// starts at 0 and rises first, after an optional delay; a change of frequency glides over
// one render call so that the value never jumps.
class Lfo
{
public:
    void init(float blocksPerSecond);
    void render(float* out, int blocks, float frequency, float delaySeconds);

private:
    bool reflect();

    float blocksPerSecond = 0.0f;
    float stepScale = 0.0f;  // change per block for 1 Hz
    float frequency = -1.0f; // -1 until the first render
    unsigned delayCounter = 0;
    bool delayDone = false;
    float step = 0.0f; // its sign is the direction
    float value = 0.0f;
};
