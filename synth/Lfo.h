#pragma once

// A triangle low-frequency oscillator at control rate (one value per 64-frame block),
// between -1 and 1, starting at 0 and rising, after an optional delay of zeros.
class Lfo
{
public:
    void init(float blocksPerSecond);
    // frequency in Hz, delay in seconds; a frequency change glides over this call's blocks.
    void render(float* out, int blocks, float frequency, float delaySeconds);

private:
    bool fold();

    float blocksPerSecond = 0.0f;
    float stepScale = 0.0f;
    float frequency = -1.0f;
    unsigned delayCounter = 0;
    bool delayDone = false;
    float step = 0.0f;
    float value = 0.0f;
};
