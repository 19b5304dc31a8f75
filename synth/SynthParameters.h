#pragma once

// The settings the processor hands to Synth::setParameters whenever a host parameter changes.
struct SynthParameters
{
    int chorusLevel = 0;     // 0..100
    int chorusDepth = 0;     // 0..100
    int chorusFrequency = 0; // 0..100
    int reverbLevel = 0;     // 0..100
    int reverbSize = 0;      // 0..100
    int reverbWidth = 0;     // 0..100
    int reverbDamping = 0;   // 0..100
    double gain = 0.0;       // dB, added to every voice
    int tuning = 4400;       // reference pitch times ten
    float temperament[12] = {}; // cents, entry i for the note i semitones above the key
    int temperamentKey = 0;  // 0..11, 0 = C
    int defaultModulatorSet = 1;
    int maxCpuLoad = 60;     // percent
};
