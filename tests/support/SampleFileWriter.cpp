/*
 * Writes test sample files through libsndfile, either to a path or into a byte string. The builder
 * methods store interleaved int or float frames, each call clearing the other kind, and an
 * optional instrument chunk. writeFile and writeImage open a handle with the same format, channels
 * and rate and pass it to writeTo, which sets the instrument before writing frames. writeImage
 * routes libsndfile through the ImageSink callbacks, a seekable in-memory file that grows on
 * write.
 */
#include "tests/support/SampleFileWriter.h"

#include <algorithm>
#include <cstring>

#include <sndfile.h>

namespace
{
// A growing byte string behind libsndfile's virtual output.
struct ImageSink
{
    // Writes past the end grow this string, and a gap left by a forward seek is zero-filled by the
    // next write's resize.
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t sinkLength(void* user) { return static_cast<sf_count_t>(static_cast<ImageSink*>(user)->bytes.size()); }

sf_count_t sinkSeek(sf_count_t offset, int whence, void* user)
{
    auto& sink = *static_cast<ImageSink*>(user);
    // Any whence other than SEEK_SET or SEEK_CUR counts as SEEK_END; a negative result is clamped
    // to 0, and seeking past the end is allowed.
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sink.position : sinkLength(user);
    sink.position = std::max<sf_count_t>(0, base + offset);
    return sink.position;
}

sf_count_t sinkRead(void* buffer, sf_count_t count, void* user)
{
    auto& sink = *static_cast<ImageSink*>(user);
    // A position past the end leaves 0 bytes available, so the read copies nothing and returns 0.
    const sf_count_t available = std::max<sf_count_t>(0, sinkLength(user) - sink.position);
    const sf_count_t n = std::min(count, available);
    std::memcpy(buffer, sink.bytes.data() + sink.position, static_cast<size_t>(n));
    sink.position += n;
    return n;
}

sf_count_t sinkWrite(const void* buffer, sf_count_t count, void* user)
{
    auto& sink = *static_cast<ImageSink*>(user);
    // For example, position 10 and count 4 on a 6-byte image resize it to 14, zero-filling bytes 6
    // to 9.
    const auto end = static_cast<size_t>(sink.position + count);
    if (sink.bytes.size() < end)
        sink.bytes.resize(end);
    std::memcpy(sink.bytes.data() + sink.position, buffer, static_cast<size_t>(count));
    sink.position += count;
    return count;
}

sf_count_t sinkTell(void* user) { return static_cast<ImageSink*>(user)->position; }
} // namespace

SampleFileWriter::SampleFileWriter(int format, int channels, int sampleRate)
    : format(format), channels(channels), sampleRate(sampleRate)
{
}

SampleFileWriter& SampleFileWriter::intFrames(std::vector<int32_t> interleaved)
{
    ints = std::move(interleaved);
    floats.clear();
    return *this;
}

SampleFileWriter& SampleFileWriter::floatFrames(std::vector<float> interleaved)
{
    floats = std::move(interleaved);
    ints.clear();
    return *this;
}

SampleFileWriter& SampleFileWriter::instrument(int baseNote, int detune, std::vector<SampleFileLoop> loops)
{
    instrumentChunk = Instrument{baseNote, detune, std::move(loops)};
    return *this;
}

bool SampleFileWriter::canWrite() const
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    // Only checks the format, channel and rate combination; no file is opened.
    return sf_format_check(&info) == SF_TRUE;
}

bool SampleFileWriter::writeTo(void* handle) const
{
    auto* file = static_cast<SNDFILE*>(handle);
    if (instrumentChunk)
    {
        SF_INSTRUMENT chunk{};
        chunk.basenote = static_cast<char>(instrumentChunk->baseNote);
        chunk.detune = static_cast<char>(instrumentChunk->detune);
        // The high velocity and key are set to 127 while the low ones stay 0 from
        // value-initialisation, so the instrument covers the full range.
        chunk.velocity_hi = 127;
        chunk.key_hi = 127;
        // The libsndfile instrument record has room for 16 loops, so extra loops are dropped;
        // every loop written is forward.
        chunk.loop_count = static_cast<int>(std::min<size_t>(instrumentChunk->loops.size(), 16));
        for (int i = 0; i < chunk.loop_count; ++i)
        {
            chunk.loops[i].mode = SF_LOOP_FORWARD;
            chunk.loops[i].start = instrumentChunk->loops[i].start;
            chunk.loops[i].end = instrumentChunk->loops[i].end;
        }
        // The instrument is set before any frame is written; if libsndfile refuses it, no frames
        // are written.
        if (sf_command(file, SFC_SET_INSTRUMENT, &chunk, sizeof chunk) != SF_TRUE)
            return false;
    }
    // Floats are used when present, ints otherwise; the frame count is samples divided by
    // channels. For example, 10 samples on 2 channels give 5 frames, and with no samples 0 frames
    // are written and the call succeeds.
    const sf_count_t frames = static_cast<sf_count_t>((floats.empty() ? ints.size() : floats.size()) / channels);
    const sf_count_t written = floats.empty() ? sf_writef_int(file, ints.data(), frames)
                                              : sf_writef_float(file, floats.data(), frames);
    return written == frames;
}

bool SampleFileWriter::writeFile(const std::filesystem::path& path) const
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const bool ok = writeTo(file);
    // The file is closed even when writing failed; success needs both the write and the close.
    return sf_close(file) == 0 && ok;
}

std::string SampleFileWriter::writeImage() const
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SF_VIRTUAL_IO io = {&sinkLength, &sinkSeek, &sinkRead, &sinkWrite, &sinkTell};
    ImageSink sink;
    // sink lives in this stack frame and must outlive the handle, which sf_close ends before the
    // bytes are returned.
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!file)
        return {};
    const bool ok = writeTo(file);
    // A refused open, a failed write and a failed close all give the same empty string.
    if (sf_close(file) != 0 || !ok)
        return {};
    return sink.bytes;
}
