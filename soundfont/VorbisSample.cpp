#include "soundfont/VorbisSample.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <vorbis/vorbisfile.h>

namespace
{
struct MemoryReadState
{
    const char* data;
    uint64_t size;
    uint64_t position;
};

size_t vorbisMemoryRead(void* destination, size_t itemSize, size_t itemCount, void* datasource)
{
    auto* state = static_cast<MemoryReadState*>(datasource);
    if (state->position >= state->size)
        return 0;
    const uint64_t wanted = uint64_t{itemSize} * itemCount;
    const uint64_t n = std::min(wanted, state->size - state->position);
    std::memcpy(destination, state->data + state->position, n);
    state->position += n;
    return n;
}

int vorbisMemorySeek(void* datasource, ogg_int64_t offset, int whence)
{
    auto* state = static_cast<MemoryReadState*>(datasource);
    // Saturating sum: a crafted offset must not overflow.
    const ogg_int64_t base = whence == SEEK_CUR ? static_cast<ogg_int64_t>(state->position)
                           : whence == SEEK_END ? static_cast<ogg_int64_t>(state->size)
                                                : 0;
    ogg_int64_t target;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? -1 : INT64_MAX;
    state->position = target < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(target), state->size);
    return 0;
}

long vorbisMemoryTell(void* datasource)
{
    return static_cast<long>(static_cast<MemoryReadState*>(datasource)->position);
}

// Vorbis frames hold at most 8192 samples, so one packet adds at most 4096 output samples,
// and each packet costs at least one byte of the stream. A claimed length beyond that comes
// from a crafted granule position.
constexpr uint64_t kMaxSamplesPerStreamByte = 4096;
// Before the claimed length is confirmed by decoding, the buffer grows from this many
// samples per stream byte (real streams hold far fewer), so a lie costs only what decodes.
constexpr uint64_t kInitialSamplesPerStreamByte = 64;

bool grow(std::unique_ptr<int16_t[]>& buffer, uint64_t& capacity, uint64_t used, uint64_t needed)
{
    std::unique_ptr<int16_t[]> larger(new (std::nothrow) int16_t[needed]);
    if (!larger)
        return false;
    if (used > 0)
        std::memcpy(larger.get(), buffer.get(), used * sizeof(int16_t));
    buffer = std::move(larger);
    capacity = needed;
    return true;
}
} // namespace

std::unique_ptr<int16_t[]> decodeVorbisSample(const char* data, uint32_t size, uint32_t& count)
{
    count = 0;
    MemoryReadState state{data, data ? uint64_t{size} : 0, 0};
    const ov_callbacks callbacks{vorbisMemoryRead, vorbisMemorySeek, nullptr, vorbisMemoryTell};
    OggVorbis_File decoder;
    if (ov_open_callbacks(&state, &decoder, nullptr, 0, callbacks) != 0)
        return nullptr;

    std::unique_ptr<int16_t[]> buffer;
    const vorbis_info* info = ov_info(&decoder, -1);
    const ogg_int64_t claimed = ov_pcm_total(&decoder, -1);
    const uint64_t total = claimed > 0 ? static_cast<uint64_t>(claimed) : 0;
    const bool plausible = info && info->channels == 1 && total >= 1 && total <= 0xFFFFFFFF
                        && total <= state.size * kMaxSamplesPerStreamByte;
    uint64_t filled = 0; // samples
    if (plausible)
    {
        uint64_t capacity = 0;
        bool ok = grow(buffer, capacity, 0, std::min(total, state.size * kInitialSamplesPerStreamByte));
        while (ok && filled < total)
        {
            if (filled == capacity && !grow(buffer, capacity, filled, std::min(total, capacity * 2)))
                ok = false;
            if (!ok)
                break;
            const uint64_t room = std::min<uint64_t>((capacity - filled) * 2, 2048);
            const long r = ov_read(&decoder, reinterpret_cast<char*>(buffer.get() + filled), static_cast<int>(room),
                                   0, 2, 1, nullptr);
            if (r <= 0)
                break;
            filled += static_cast<uint64_t>(r) / 2;
        }
    }
    ov_clear(&decoder);
    if (!plausible || filled != total)
        return nullptr;
    count = static_cast<uint32_t>(total);
    return buffer;
}
