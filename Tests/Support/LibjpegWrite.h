/*
 * Compresses raw pixels in memory and returns the whole file as a vector. The call order matters:
 * jpeg_set_defaults resets the sampling factors, restart interval and scan script, so the options
 * are applied after it and before compression starts.
 */
#pragma once
// JPEG files written by libjpeg-turbo, for the tests, fuzz seeds and
// benchmarks that read them back.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

namespace TestSupport {

struct LibjpegOptions {
    uint32_t components = 3;
    uint32_t h = 1, v = 1;  // luma sampling; chroma is 1 x 1
    uint32_t restart = 0;
    bool progressive = false;
    bool separateScans = false;  // one sequential scan per component
    int quality = 90;
};

// RGB (or grey) rows of width x components bytes.
inline std::vector<uint8_t> LibjpegWrite(const uint8_t* pixels, uint32_t width, uint32_t height,
                                         const LibjpegOptions& o) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // Set before jpeg_create_compress, which may already report through it; the standard manager
    // ends the process on a fatal error.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // Starting from null and 0, the library allocates and grows the buffer itself and leaves
    // freeing it to the caller.
    jpeg_mem_dest(&info, &mem, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = static_cast<int>(o.components);
    info.in_color_space = o.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, o.quality, TRUE);
    // With h = v = 2, chroma gets half the luma resolution each way.
    info.comp_info[0].h_samp_factor = static_cast<int>(o.h);
    info.comp_info[0].v_samp_factor = static_cast<int>(o.v);
    for (int c = 1; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.restart_interval = o.restart;
    if (o.progressive)
        jpeg_simple_progression(&info);
    jpeg_scan_info scans[3] = {};
    if (o.separateScans) {
        for (int c = 0; c < info.num_components; ++c) {
            scans[c].comps_in_scan = 1;
            scans[c].component_index[0] = c;
            // Ss stays 0, so one scan carries coefficients 0 to 63, as sequential mode needs.
            scans[c].Se = 63;
        }
        info.scan_info = scans;
        info.num_scans = info.num_components;
    }
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * o.components;
    while (info.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // mem and size are final only once jpeg_finish_compress has flushed the output.
    std::vector<uint8_t> file(mem, mem + size);
    jpeg_destroy_compress(&info);
    free(mem);
    return file;
}

}  // namespace TestSupport
