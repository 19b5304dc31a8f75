/*
 * Writes two separate float channel arrays to a stereo 32-bit float WAV file through libsndfile.
 * The arrays are interleaved in a fixed buffer. open closes any earlier file before creating a new
 * one, write appends frames, and close, which the destructor also calls, finishes the file.
 */
#include "tools/render/WavFileWriter.h"

#include <algorithm>

WavFileWriter::~WavFileWriter()
{
    close();
}

bool WavFileWriter::open(const std::string& path, int rate, std::string& error)
{
    close();
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        // No handle exists yet, so the null argument asks libsndfile for its most recent general
        // error.
        error = std::string("cannot write ") + path + ": " + sf_strerror(nullptr);
        return false;
    }
    return true;
}

bool WavFileWriter::write(const float* left, const float* right, int frames)
{
    // The buffer holds 1024 frames, so 2500 frames are written as 1024, 1024 and 452.
    constexpr int piece = sizeof(interleaved) / sizeof(interleaved[0]) / 2;
    for (int done = 0; done < frames;)
    {
        const int n = std::min(piece, frames - done);
        for (int i = 0; i < n; ++i)
        {
            interleaved[2 * i] = left[done + i];
            interleaved[2 * i + 1] = right[done + i];
        }
        // A short write counts as failure, and so does writing while no file is open.
        if (!file || sf_writef_float(file, interleaved, n) != n)
            return false;
        done += n;
    }
    return true;
}

bool WavFileWriter::close()
{
    if (!file)
        return true;
    const bool closed = sf_close(file) == 0;
    // The handle is cleared even if closing fails, so a later close or the destructor does not
    // close it again.
    file = nullptr;
    return closed;
}
