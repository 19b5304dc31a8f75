/*
 * Produces Ogg Vorbis byte streams in memory with libvorbis and libogg. encode sets up a VBR
 * encoder and writes the three header packets onto pages of their own. It then feeds the samples
 * in chunks of at most 1024 frames, turning each finished block into packets and pages that are
 * appended to one string. A zero-length write marks the end of input. setLastGranule patches the
 * 64-bit granule field of the last page it finds and recomputes that page's CRC, so a reader still
 * accepts the page.
 */
#include "tests/support/VorbisWriter.h"

#include <cstring>
#include <stdexcept>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace vorbiswriter
{
namespace
{
void appendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}
} // namespace

std::string encode(const std::vector<int16_t>& interleaved, int channels, int sampleRate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.5f) != 0)
        throw std::runtime_error("vorbis encoder set-up failed");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing here puts the headers on pages of their own, ahead of any audio page.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    // Values left over after whole frames are ignored: 5 values with 2 channels give 2 frames.
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        // Once done reaches frames, n is 0, and the zero-length wrote call below tells the encoder
        // that input has ended, so it emits its final packets.
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = static_cast<float>(interleaved[(done + i) * channels + c]) / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        done += n;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    appendPage(out, page);
                    ended = ended || ogg_page_eos(&page);
                }
            }
        }
        // If pageout gave no end-of-stream page, flushing pushes out what is left; the loop stops
        // after this round either way.
        if (n == 0 && !ended)
        {
            while (ogg_stream_flush(&stream, &page) != 0)
            {
                appendPage(out, page);
                ended = ended || ogg_page_eos(&page);
            }
            ended = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void setLastGranule(std::string& stream, int64_t granule)
{
    const size_t at = stream.rfind("OggS");
    if (at == std::string::npos || stream.size() < at + 27)
        throw std::invalid_argument("no Ogg page");
    auto* bytes = reinterpret_cast<unsigned char*>(stream.data() + at);
    // Stores the granule little-endian in header bytes 6 to 13, where the Ogg page layout keeps
    // it.
    for (int i = 0; i < 8; ++i)
        bytes[6 + i] = static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i));
    ogg_page page;
    page.header = bytes;
    // The header is 27 fixed bytes plus one lacing byte per segment, the count held in byte 26;
    // the rest of the string is taken as this page's body.
    page.header_len = 27 + bytes[26];
    page.body = bytes + page.header_len;
    page.body_len = static_cast<long>(stream.size() - at) - page.header_len;
    // Computes the CRC over header and body and writes it through the header pointer, so straight
    // into the string.
    ogg_page_checksum_set(&page);
}
} // namespace vorbiswriter
