#pragma once
// Test helpers of the sound kit: compressed streams made by the reference
// encoder (libvorbisenc), a test-only dependency.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// An Ogg Vorbis stream of a 440 Hz tone at amplitude 0.5, made by libvorbisenc.
inline std::vector<uint8_t> KitTestEncodeVorbis(int channels, long rate, int frames) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0)
        return {};
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    std::vector<uint8_t> out;
    auto take = [&](ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &code);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        take(page);
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    take(page);
            }
        }
    };
    for (int at = 0; at < frames; at += 1024) {
        const int n = std::min(1024, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = 0.5f * std::sin(2.0f * float(M_PI) * 440.0f * float(at + i) / float(rate));
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    drain();
    while (ogg_stream_flush(&stream, &page))
        take(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// An MPEG-1 Layer I stream at 48 kHz, 384 kbit/s: frames of 384 samples whose
// first eight subbands carry pseudo-random 4-bit samples (seeded), so that
// every frame decodes to distinct sound.
inline std::vector<uint8_t> KitTestMakeMpegLayer1(int channels, int frameCount, uint32_t seed = 1) {
    constexpr int FRAME_BYTES = 384;
    constexpr int BANDS = 8;
    std::vector<uint8_t> out;
    uint32_t state = seed;
    auto next = [&](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    for (int f = 0; f < frameCount; ++f) {
        std::vector<uint8_t> frame(FRAME_BYTES, 0);
        size_t bit = 0;
        auto put = [&](uint32_t value, int bits) {
            for (int i = bits - 1; i >= 0; --i, ++bit)
                if (value >> i & 1)
                    frame[bit / 8] |= uint8_t(0x80 >> (bit % 8));
        };
        put(0xFFF, 12);                     // sync
        put(1, 1);                          // MPEG-1
        put(3, 2);                          // Layer I
        put(1, 1);                          // no CRC
        put(12, 4);                         // 384 kbit/s
        put(1, 2);                          // 48 kHz
        put(0, 2);                          // no padding, private bit
        put(channels == 1 ? 3 : 0, 2);      // mono or stereo
        put(0, 6);                          // mode extension, copyright, original, emphasis
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch)
                put(sb < BANDS ? 3 : 0, 4);  // four bits a sample in the low bands
        for (int sb = 0; sb < BANDS; ++sb)
            for (int ch = 0; ch < channels; ++ch)
                put(20 + next(20), 6);
        for (int s = 0; s < 12; ++s)
            for (int sb = 0; sb < BANDS; ++sb)
                for (int ch = 0; ch < channels; ++ch)
                    put(next(15), 4);  // all ones is not a sample code
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}
