#pragma once

#include <vector>

// One stereo chorus unit: a long modulated delay per side, read with linear interpolation and
// mixed with the dry input by a level. Level and depth glide to new settings over 2048 frames,
// and a unit fed silence for a whole line length stops computing until sound arrives.
//
// Everything runs on the audio thread, except setSampleRate, which sizes the lines and is
// called while processing is stopped.
class Chorus
{
public:
    Chorus();
    Chorus(const Chorus&) = delete;
    Chorus& operator=(const Chorus&) = delete;

    void setSampleRate(unsigned rate);
    void setLevel(double x);     // 0..1, the share of the delayed signal
    void setDepth(double x);     // 0..1, the delay swing as a fraction of the centre delay
    void setFrequency(double hz);

    // In place; any number of frames.
    void process(float* left, float* right, int frames);

    // False while level and target are both 0: the unit passes its input unchanged.
    bool isActive() const { return level > 0.0 || targetLevel > 0.0; }

private:
    template <bool ramping>
    void processFrames(float* left, float* right, int frames);
    void clearLines();
    void updatePhaseStep();

    const double* sine;
    unsigned sampleRate = 0;
    std::vector<double> leftLine, rightLine;
    unsigned lineLength = 0;
    unsigned writeIndex = 0;
    double centreDelay = 0.0; // samples
    double frequency = 0.2;   // Hz
    double phase = 0.0;       // position in the sine table, 0 <= phase < 2048 when read
    double phaseStep = 0.0;
    double level = 0.0, targetLevel = 0.0, levelStep = 0.0;
    double depth = 0.0, targetDepth = 0.0, depthStep = 0.0;
    int silentFrames = 0;
    int rampWait = 0;
};
