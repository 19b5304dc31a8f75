#pragma once

#include <array>
#include <vector>

// The stereo reverb: a mono sum of the input feeds 8 parallel damped feedback combs and then
// 4 series all-passes per side, the right side's delays slightly longer than the left's; wet
// and dry are mixed with a width control. Level changes glide over 2048 frames, gain changes
// within one 64-frame chunk, and a reverb whose tail has died away clears itself and stops computing.
//
// Everything runs on the audio thread, except setSampleRate, which sizes the lines and is
// called while processing is stopped.
class Reverb
{
public:
    Reverb();
    Reverb(const Reverb&) = delete; // the lines point into memory
    Reverb& operator=(const Reverb&) = delete;

    void setSampleRate(unsigned rate);
    void setLevel(double x);    // 0..1: 0 dry only, 1 wet only
    void setRoomSize(double x); // 0..1
    void setDamping(double x);  // 0..1
    void setWidth(double x);    // 0 mono wet .. 1 full stereo

    // In place; any number of frames, worked in chunks of at most maxChunk.
    void process(float* left, float* right, int frames);

    // False while level and target are both 0: the reverb passes its input unchanged.
    bool isActive() const { return level > 0.0 || targetLevel > 0.0; }

    static constexpr int maxChunk = 64;

private:
    struct Line
    {
        double* buffer = nullptr;
        unsigned length = 0;
        unsigned index = 0;
    };
    static constexpr int combCount = 8;
    static constexpr int allPassCount = 4;

    void processPiece(float* left, float* right, int frames);
    void processCombs(const float* left, const float* right, int frames);
    void updateGains();
    void clearLines();

    unsigned sampleRate = 0;
    std::vector<double> memory; // all 24 lines, one after another
    std::array<Line, combCount> leftCombs{}, rightCombs{};
    std::array<Line, allPassCount> leftAllPasses{}, rightAllPasses{};
    std::array<double, combCount> leftCombStates{}, rightCombStates{};
    std::array<double, maxChunk> wetLeft{}, wetRight{};
    double level = 0.0, targetLevel = 0.0, levelStep = 0.0;
    double feedback = 0.91;
    double damping = 0.1;
    double width = 1.0;
    double wet1 = 0.0, wet2 = 0.0, dry = 1.0;
    double appliedWet1 = 0.0, appliedWet2 = 0.0, appliedDry = 1.0;
    int silentFrames = 0;
    bool linesClear = true;
};
