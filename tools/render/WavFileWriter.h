#pragma once

#include <string>

#include <sndfile.h>

// Writes a 32-bit float stereo WAV file block by block through libsndfile.
class WavFileWriter
{
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // False with error set when the file cannot be created.
    bool open(const std::string& path, int rate, std::string& error);
    // Interleaves and appends frames of the two channels; false when the write fails.
    bool write(const float* left, const float* right, int frames);
    // Finishes the header; false when the file could not be completed.
    bool close();

private:
    SNDFILE* file = nullptr;
    float interleaved[2 * 1024];
};
