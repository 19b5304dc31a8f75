/*
 * Wraps one libsndfile read handle, opened either over a RegularFile descriptor or over a
 * MemoryReadStream through virtual I/O callbacks, and converts its interleaved samples into a
 * 16-bit high part plus a separate low byte. The SF_INFO filled at open supplies the channel
 * count, frame count and format that every later read relies on. readFrames pulls at most
 * kChunkFrames frames per library call and passes each frame to a callback. readChannel chooses
 * integer or float reading from the file's subtype, and readAllChannels gathers every channel in
 * one pass. The destructor body closes the handle before the members that own its input are
 * destroyed.
 */
#include "soundfont/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <vector>

#include <sndfile.h>

#include "soundfont/RegularFile.h"
#include "soundfont/Utf8Path.h"

namespace
{
// Frames per library call: keeps the interleaved buffer small whatever the file claims.
constexpr uint32_t kChunkFrames = 16384;

// A left-justified 32-bit sample: bits 16-31 and 8-15.
inline void splitInt(int32_t v, int16_t& out16, uint8_t& out24)
{
    // Example: v = 0x12345678 gives out16 = 0x1234 and out24 = 0x56; the lowest byte, 0x78, is
    // dropped.
    const auto bits = static_cast<uint32_t>(v);
    out16 = static_cast<int16_t>(bits >> 16);
    out24 = static_cast<uint8_t>(bits >> 8);
}

// A float sample in -1..1 to a 24-bit value, rounded half away from zero.
inline void splitFloat(float x, int16_t& out16, uint8_t& out24)
{
    int32_t v = 0; // NaN reads as silence
    if (!std::isnan(x))
    {
        x = std::clamp(x, -1.0f, 1.0f);
        // Example: x = 1.0 gives y = 8388607.0, then 8388607.5, which the cast truncates to
        // 8388607 (0x7FFFFF). The final clamp keeps the cast in the int32 range for either end of
        // the scale.
        float y = x * 8388607.5f - 0.5f;
        y += y > 0.0f ? 0.5f : -0.5f;
        v = static_cast<int32_t>(std::clamp(y, -8388608.0f, 8388607.0f));
    }
    const auto bits = static_cast<uint32_t>(v);
    // For a 24-bit value, bits 8-23 go to out16 and bits 0-7 go to out24. Example: 8388607 gives
    // 0x7FFF and 0xFF.
    out16 = static_cast<int16_t>(bits >> 8);
    out24 = static_cast<uint8_t>(bits);
}

// libsndfile's virtual input over a memory block; the user pointer is the stream.
int64_t memoryGetLength(void* user) { return static_cast<MemoryReadStream*>(user)->length(); }
// Seek, read and tell are forwarded to the stream that was passed as the user pointer to
// sf_open_virtual.
int64_t memorySeek(int64_t offset, int whence, void* user) { return static_cast<MemoryReadStream*>(user)->seek(offset, whence); }
int64_t memoryRead(void* buffer, int64_t count, void* user) { return static_cast<MemoryReadStream*>(user)->read(buffer, count); }
// The streams are opened only with SFM_READ, so writing reports zero bytes.
int64_t memoryWrite(const void*, int64_t, void*) { return 0; }
int64_t memoryTell(void* user) { return static_cast<MemoryReadStream*>(user)->tell(); }

// Shared by every memory stream; the library takes it as non-const but never changes it.
SF_VIRTUAL_IO memoryIo = {&memoryGetLength, &memorySeek, &memoryRead, &memoryWrite, &memoryTell};
} // namespace

SoundFile::SoundFile() : info(std::make_unique<SF_INFO>())
{
    // libsndfile reads the format field of SF_INFO on open, so it must start at zero for ordinary
    // read mode.
    std::memset(info.get(), 0, sizeof(SF_INFO));
}

SoundFile::~SoundFile()
{
    // The handle is null when the open failed, because the failed object is still destroyed on
    // return.
    if (handle)
        sf_close(handle);
}

std::unique_ptr<SoundFile> SoundFile::open(const std::filesystem::path& path)
{
    // libsndfile reads through our descriptor: a FIFO or a device would block its own open.
    auto regularFile = std::make_unique<RegularFile>(path);
    if (!regularFile->isOpen())
        return nullptr;
    std::unique_ptr<SoundFile> file(new SoundFile());
    // SF_FALSE leaves the descriptor open after sf_close. RegularFile owns it, and on failure the
    // local regularFile closes it when the function returns.
    file->handle = sf_open_fd(regularFile->fileDescriptor(), SFM_READ, file->info.get(), SF_FALSE);
    if (!file->handle)
        return nullptr;
    // The descriptor must live as long as the handle that reads through it.
    file->regularFile = std::move(regularFile);
    return file;
}

std::unique_ptr<SoundFile> SoundFile::openMemory(const char* data, uint64_t size)
{
    std::unique_ptr<SoundFile> file(new SoundFile());
    // The stream is created first because its address becomes the user pointer that every callback
    // receives.
    file->memory = std::make_unique<MemoryReadStream>(data, size);
    file->handle = sf_open_virtual(&memoryIo, SFM_READ, file->info.get(), file->memory.get());
    if (!file->handle)
        return nullptr;
    return file;
}

void SoundFile::readInfo(SampleFileInfo& result) const
{
    result.channels = static_cast<uint16_t>(info->channels);
    result.sampleRate = info->samplerate;
    // A negative frame count becomes 0, and a count above UINT32_MAX becomes UINT32_MAX.
    result.frames = static_cast<uint32_t>(std::clamp<sf_count_t>(info->frames, 0, UINT32_MAX));

    SF_INSTRUMENT instrument;
    std::memset(&instrument, 0, sizeof instrument);
    // Without an instrument chunk, only channels, rate and frames have been set.
    if (sf_command(handle, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) != SF_TRUE)
        return;
    result.hasInstrument = true;
    result.baseNote = static_cast<int8_t>(instrument.basenote);
    result.detune = static_cast<int8_t>(instrument.detune);
    // SF_INSTRUMENT holds at most 16 loops, so a negative count or a count above 16 cannot index
    // past the array.
    const int loopCount = std::clamp(instrument.loop_count, 0, 16);
    for (int i = 0; i < loopCount; ++i)
        result.loops.push_back({instrument.loops[i].start, instrument.loops[i].end});
}

bool SoundFile::readsAsFloat() const
{
    const int subtype = info->format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
}

// Reads up to frames frames in chunks, handing each whole frame and its position to
// onFrame. Returns the frames the library delivered.
template <typename Sample, typename OnFrame>
uint32_t SoundFile::readFrames(uint32_t frames, OnFrame onFrame)
{
    const size_t channels = static_cast<size_t>(info->channels);
    // Example: 100000 frames in stereo give a buffer of 16384 × 2 = 32768 samples, reused for
    // every chunk.
    std::vector<Sample> buffer(std::min(frames, kChunkFrames) * channels);
    uint32_t done = 0;
    while (done < frames)
    {
        const uint32_t wanted = std::min(frames - done, kChunkFrames);
        sf_count_t got;
        if constexpr (std::is_same_v<Sample, float>)
            got = sf_readf_float(handle, buffer.data(), wanted);
        else
            got = sf_readf_int(handle, buffer.data(), wanted);
        if (got <= 0)
            break;
        // A count above wanted is cut back to wanted. A short chunk is taken as the end of the
        // stream and stops the loop.
        const auto count = static_cast<uint32_t>(std::min<sf_count_t>(got, wanted));
        for (uint32_t i = 0; i < count; ++i)
            onFrame(done + i, &buffer[i * channels]);
        done += count;
        if (count < wanted)
            break;
    }
    return done;
}

// The same, handing one channel's sample of each frame to convert.
template <typename Sample, typename Convert>
uint32_t SoundFile::readInterleaved(uint16_t channel, uint32_t frames, Convert convert)
{
    // Callers pass only a channel below info->channels, because readChannel checks it first.
    return readFrames<Sample>(frames, [&](uint32_t i, const Sample* frame) { convert(i, frame[channel]); });
}

uint32_t SoundFile::readChannelAsInt(uint16_t channel, uint32_t frames, int16_t* out16, uint8_t* out24)
{
    return readInterleaved<int32_t>(channel, frames, [&](uint32_t i, int32_t v) { splitInt(v, out16[i], out24[i]); });
}

uint32_t SoundFile::readChannelAsFloat(uint16_t channel, uint32_t frames, int16_t* out16, uint8_t* out24)
{
    return readInterleaved<float>(channel, frames, [&](uint32_t i, float x) { splitFloat(x, out16[i], out24[i]); });
}

bool SoundFile::readChannel(uint16_t channel, uint32_t frames, int16_t* out16, uint8_t* out24)
{
    // The file may have changed since its channels were counted.
    uint32_t done = 0;
    const bool hasChannel = channel < info->channels;
    if (hasChannel)
        done = readsAsFloat() ? readChannelAsFloat(channel, frames, out16, out24)
                              : readChannelAsInt(channel, frames, out16, out24);
    // Example: frames 1000 with done 600 leaves 400 zeros at the end of each array. Without the
    // channel, done stays 0 and both arrays are fully zeroed.
    std::fill(out16 + done, out16 + frames, int16_t{0});
    std::fill(out24 + done, out24 + frames, uint8_t{0});
    return hasChannel;
}

int32_t SoundFile::readAllFrames(uint16_t channel, std::unique_ptr<int16_t[]>& data16,
                                 std::unique_ptr<uint8_t[]>& data24)
{
    data16.reset();
    data24.reset();
    std::vector<ChannelData> channels;
    const int32_t count = readAllChannels(channels);
    if (channels.empty())
        return 0;
    // A channel past the end falls back to channel 0; for example, channel 3 of a stereo file
    // reads channel 0.
    ChannelData& chosen = channels[channel < channels.size() ? channel : 0];
    data16 = std::move(chosen.data16);
    data24 = std::move(chosen.data24);
    return count;
}

int32_t SoundFile::readAllChannels(std::vector<ChannelData>& channels)
{
    channels.clear();
    if (info->channels <= 0 || info->frames <= 0)
        return 0;
    const auto channelCount = static_cast<size_t>(info->channels);
    // Grown as frames arrive, so a stream that claims more than it holds costs only what it holds.
    const auto claimed = static_cast<uint32_t>(std::min<sf_count_t>(info->frames, INT32_MAX));
    std::vector<std::vector<int16_t>> high(channelCount);
    std::vector<std::vector<uint8_t>> low(channelCount);
    for (size_t c = 0; c < channelCount; ++c)
    {
        // Reserving at most one chunk per channel bounds the first allocation, however many frames
        // the header claims.
        high[c].reserve(std::min(claimed, kChunkFrames));
        low[c].reserve(std::min(claimed, kChunkFrames));
    }
    const uint32_t count = readFrames<int32_t>(claimed, [&](uint32_t, const int32_t* frame) {
        for (size_t c = 0; c < channelCount; ++c)
        {
            int16_t h;
            uint8_t l;
            splitInt(frame[c], h, l);
            high[c].push_back(h);
            low[c].push_back(l);
        }
    });
    channels.resize(channelCount);
    for (size_t c = 0; c < channelCount; ++c)
    {
        // The arrays are sized to the frames actually read, not to the frames the header claimed.
        channels[c].data16 = std::make_unique<int16_t[]>(count);
        channels[c].data24 = std::make_unique<uint8_t[]>(count);
        std::copy(high[c].begin(), high[c].end(), channels[c].data16.get());
        std::copy(low[c].begin(), low[c].end(), channels[c].data24.get());
        std::vector<int16_t>().swap(high[c]); // free as we go: peak memory stays near one copy
        std::vector<uint8_t>().swap(low[c]);
    }
    return static_cast<int32_t>(count);
}

bool readSampleFileInfo(const std::string& utf8Path, SampleFileInfo& info)
{
    // An empty result means the path did not convert from UTF-8, which is reported as a file that
    // does not open.
    const auto path = pathFromUtf8(utf8Path);
    if (!path)
        return false;
    const auto file = SoundFile::open(*path);
    if (!file)
        return false;
    file->readInfo(info);
    return true;
}
