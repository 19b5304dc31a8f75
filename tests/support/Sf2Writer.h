#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Builds SF2 and SF3 files in memory for tests, including the cases real files lack (24-bit
// data, odd operators and amounts, raw Latin-1 names, broken indices). The records are written
// as given: element bag and bag generator/modulator indices follow from the lists unless an
// override is set, and the terminal records are added.
class Sf2Writer
{
public:
    struct Generator
    {
        uint16_t op = 0;
        uint16_t amount = 0;
    };
    // File layout of a modulator (operators as the SF2 file stores them).
    struct Modulator
    {
        uint16_t source = 0;
        uint16_t destination = 0;
        int16_t amount = 0;
        uint16_t amountSource = 0;
        uint16_t transform = 0;
    };
    struct Bag
    {
        std::vector<Generator> generators;
        std::vector<Modulator> modulators;
        int generatorIndexOverride = -1;
        int modulatorIndexOverride = -1;
    };
    struct Element
    {
        std::string name; // raw bytes, at most 20
        uint16_t preset = 0;
        uint16_t bank = 0;
        uint32_t library = 0, genre = 0, morphology = 0;
        std::vector<Bag> bags;
        int bagIndexOverride = -1;
    };
    struct Sample
    {
        std::string name; // raw bytes, at most 20
        std::vector<int16_t> data;
        std::vector<uint8_t> data24; // empty: zeros when the file has sm24
        std::string ogg;             // SF3 only: a compressed stream instead of data
        uint32_t sampleRate = 44100;
        uint32_t loopStart = 0; // relative to the sample start
        uint32_t loopEnd = 0;
        uint8_t rootKey = 60;
        int8_t pitchCorrection = 0;
        uint16_t sampleLink = 0;
        uint16_t sampleType = 1;
    };
    struct InfoChunk
    {
        std::string id;
        std::string payload; // written exactly
    };

    uint16_t versionMajor = 2; // 3 writes an SF3 file: sample offsets in bytes, Ogg streams allowed
    uint16_t versionMinor = 1;
    std::vector<InfoChunk> info = {{"INAM", zstr("Fixture")}};
    bool forceSm24 = false; // writes sm24 even when no sample has 24-bit data
    std::vector<Sample> samples;
    std::vector<Element> instruments;
    std::vector<Element> presets;

    // One mono sample, one instrument zone playing it, one preset (0:0) on that instrument.
    static Sf2Writer minimal();
    // A text payload: the bytes, a NUL, padded to an even size.
    static std::string zstr(const std::string& text);
    // An SF2 source operator from its parts.
    static uint16_t sourceOperator(int type, bool bipolar, bool negative, bool midiController, int index);
    // count samples of a sine wave of the given period, at 3/4 of full scale.
    static std::vector<int16_t> sine(size_t count, double period);

    std::string build();

    // Absolute offset of each chunk header written by build: "RIFF", "INFO", "sdta", "smpl",
    // "sm24", "pdta", "phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr".
    std::map<std::string, size_t> chunkOffsets;
};
