/*
 * Decodes a whole compressed stream held in memory to interleaved 16-bit samples, by calling
 * libvorbisfile or libmpg123 directly. Both functions hand the library all the bytes at once, then
 * read small buffers until it has no more to give. A Vorbis stream that can't be opened gives no
 * samples and 0 channels.
 */
#pragma once
// A plain whole decode of a compressed stream with the library itself
// (libvorbisfile or libmpg123, everything in one go): what the kit's streams
// must play sample for sample.

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct KitTestPcm {
    int channels = 0;
    long rate = 0;
    std::vector<int16_t> samples;  // interleaved
};

inline KitTestPcm KitTestDecodeVorbisWhole(const std::vector<uint8_t>& bytes) {
    KitTestPcm pcm;
    OggVorbis_File vf;
    // With no data source, the initial bytes have to hold the entire stream.
    if (ov_open_callbacks(nullptr, &vf, reinterpret_cast<const char*>(bytes.data()), long(bytes.size()),
                          OV_CALLBACKS_NOCLOSE) != 0)
        return pcm;
    pcm.channels = ov_info(&vf, -1)->channels;
    pcm.rate = ov_info(&vf, -1)->rate;
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long n = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section);
        // A hole is a gap in the data, not the end, so reading goes on; other negative results end
        // the loop and keep what was decoded.
        if (n == OV_HOLE)
            continue;
        if (n <= 0)
            break;
        const size_t at = pcm.samples.size();
        pcm.samples.resize(at + size_t(n) / 2);
        std::memcpy(pcm.samples.data() + at, buffer, size_t(n));
    }
    ov_clear(&vf);
    return pcm;
}

inline KitTestPcm KitTestDecodeMpegWhole(const std::vector<uint8_t>& bytes) {
    KitTestPcm pcm;
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the list of accepted output formats, so that only the one added next remains.
    mpg123_format_none(handle);
    mpg123_format(handle, 48000, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(handle);
    mpg123_feed(handle, bytes.data(), bytes.size());
    unsigned char buffer[8192];
    for (;;) {
        size_t done = 0;
        const int status = mpg123_read(handle, buffer, sizeof(buffer), &done);
        if (status == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(handle, &pcm.rate, &pcm.channels, &encoding);
        }
        if (done) {
            const size_t at = pcm.samples.size();
            pcm.samples.resize(at + done / 2);
            std::memcpy(pcm.samples.data() + at, buffer, done);
        }
        // Nothing more is fed, so a request for more data means the end here, as do errors.
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_delete(handle);
    return pcm;
}
