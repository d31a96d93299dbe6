/*
 * Converts between PSD files, which store each channel as a separate plane, and images whose
 * pixels keep their channels side by side. ReadLayout checks the header, sections and data sizes
 * and finds the first plane; the probe and the decoder both run it, so the decoder does not depend
 * on an earlier probe. The decoder then checks each compressed packet itself, since the layout
 * only proves that the row bytes lie inside the file. The encoder writes raw planes through the
 * same channel mapping, so its files read back unchanged.
 */
#include "Engine/Gr/Img/ImgPsd.h"

#include "Core/Platform/Common/Error.h"

#include <cstring>

namespace {

constexpr uint32_t PSD_SIGNATURE = 0x38425053;  // "8BPS"
constexpr uint32_t MODE_GREY = 1;
constexpr uint32_t MODE_RGB = 3;
constexpr uint32_t COMP_RAW = 0;
constexpr uint32_t COMP_RLE = 1;

uint32_t Big16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}
uint32_t Big32(const uint8_t* p) {
    // The cast keeps a first byte of 128 or more from being shifted into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
void PutBig(ImgByteArray* out, uint32_t value, uint32_t size) {
    for (uint32_t i = size; i-- > 0;)
        out->Add(static_cast<uint8_t>(value >> (8 * i)));
}

struct PsdLayout {
    // The file's own channel count is kept beside used because the row table has entries for the
    // unread channels too.
    uint32_t channels, width, height, used;  // used: the channels read
    uint32_t compression, image;             // image: the first channel's data (after any row table)
    uint32_t format;
};

// Channel i of n lands on this byte of a pixel.
uint32_t ChannelByte(uint32_t i, uint32_t n) {
    // Planes come as red, green, blue, alpha, while a pixel holds blue first: planes 0, 1, 2 and 3
    // go to bytes 2, 1, 0 and 3.
    return n == 1 ? 0 : (i < 3 ? 2 - i : 3);
}

bool ReadLayout(const uint8_t* data, uint32_t bytes, PsdLayout* l) {
    // The size test must come first, as the header fields are read without further checks.
    if (bytes < IMG_PSD_HEADER || Big32(data) != PSD_SIGNATURE || Big16(data + 4) != 1 || Big16(data + 22) != 8)
        return false;
    l->channels = Big16(data + 12);
    l->height = Big32(data + 14);
    l->width = Big32(data + 18);
    const uint32_t mode = Big16(data + 24);
    if (mode == MODE_GREY && l->channels >= 1) {
        l->used = 1;
        l->format = GR_FORMAT_L_8;
    } else if (mode == MODE_RGB && l->channels >= 3) {
        // Channels past the fourth are ignored, so a file with five is read as ARGB.
        l->used = l->channels < 4 ? l->channels : 4;
        l->format = l->used == 3 ? GR_FORMAT_RGB_888 : GR_FORMAT_ARGB_8888;
    } else {
        return false;
    }
    if (!l->width || !l->height || l->width > IMG_MAX_DIM || l->height > IMG_MAX_DIM)
        return false;
    // The three sections, each inside the file.
    uint64_t offset = IMG_PSD_HEADER;
    for (uint32_t s = 0; s < 3; ++s) {
        if (offset + 4 > bytes)
            return false;
        // The sum is 64 bits wide, so a huge section length fails the next test instead of
        // wrapping round.
        offset += 4 + static_cast<uint64_t>(Big32(data + offset));
        if (offset >= bytes)
            return false;
    }
    if (offset + 2 > bytes)
        return false;
    l->compression = Big16(data + offset);
    offset += 2;
    const uint64_t plane = static_cast<uint64_t>(l->width) * l->height;
    if (l->compression == COMP_RAW) {
        if (offset + plane * l->used > bytes)
            return false;
    } else if (l->compression == COMP_RLE) {
        // The row table counts every channel; the rows read must fit.
        const uint64_t table = 2ull * l->channels * l->height;
        if (offset + table > bytes)
            return false;
        // Only the rows of the used channels are summed. A grey file of 2 channels and 2 rows with
        // counts 3, 4, 3, 3 has a table of 8 bytes and needs 3 + 4 = 7 bytes after it.
        uint64_t rows = 0;
        for (uint32_t r = 0; r < l->used * l->height; ++r)
            rows += Big16(data + offset + 2 * r);
        offset += table;
        if (offset + rows > bytes)
            return false;
    } else {
        return false;
    }
    l->image = static_cast<uint32_t>(offset);
    return true;
}

}  // namespace

uint32_t ImgPsdProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    PsdLayout l;
    if (!ReadLayout(data, bytes, &l))
        return 0;
    return ImgPictureFound(l.format, Coord2u(l.width, l.height), 1, format, dims, levels);
}

uint32_t ImgPsdDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits) {
    ASSERTMSG(levels == 1, "levels == 1");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    PsdLayout l;
    // The caller's format and dimensions describe the buffer behind bits, so a file that disagrees
    // is refused before anything is written.
    if (!ReadLayout(data, bytes, &l) || l.format != format || Coord2u(l.width, l.height) != dims)
        return 0;
    const uint32_t n = l.used, pitch = ImgCalcFmtPitch(format, dims.x, 0);
    const uint8_t* in = data + l.image;
    // Only compressed rows use this; for them the image starts right after the table, so stepping
    // back by its size finds the first count.
    const uint8_t* table = in - 2 * l.channels * dims.y;
    for (uint32_t c = 0; c < n; ++c) {
        const uint32_t at = ChannelByte(c, n);
        for (uint32_t y = 0; y < dims.y; ++y) {
            uint8_t* row = bits[0] + static_cast<size_t>(y) * pitch + at;
            if (l.compression == COMP_RAW) {
                // Raw planes have no padding, so the input pointer runs on across rows and
                // channels, while the step of n fills one byte of each pixel.
                for (uint32_t x = 0; x < dims.x; ++x)
                    row[x * n] = *in++;
                continue;
            }
            const uint8_t* term = in + Big16(table + 2 * (c * dims.y + y));
            uint32_t x = 0;
            while (in < term) {
                const uint32_t h = *in++;
                if (h == 128)
                    continue;  // no-op
                // A header below 128 is followed by h + 1 literal bytes, and one above 128 by a
                // single byte to repeat 257 - h times: 2 copies three bytes, 254 repeats one three
                // times.
                if (h < 128) {
                    // Both limits are tested before the copy: the bytes left in this packed row
                    // and the pixels left in the output row.
                    if (static_cast<uint32_t>(term - in) < h + 1 || x + h + 1 > dims.x)
                        return 0;
                    for (uint32_t i = 0; i <= h; ++i)
                        row[(x++) * n] = *in++;
                } else {
                    const uint32_t count = 257 - h;
                    if (in == term || x + count > dims.x)
                        return 0;
                    for (uint32_t i = 0; i < count; ++i)
                        row[(x++) * n] = *in;
                    ++in;
                }
            }
            // A short row fails the image, though earlier rows are already written. The input
            // stands exactly at term here, which is where the next row begins.
            if (x != dims.x)
                return 0;
        }
    }
    return 1;
}

uint32_t ImgPsdEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t) {
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    ASSERTMSG(format != GR_FORMAT_P_8, "format != GR_FORMAT_P_8");
    if (levels != 1 || (format != GR_FORMAT_ARGB_8888 && format != GR_FORMAT_RGB_888 && format != GR_FORMAT_L_8) ||
        !dims.x || !dims.y)
        return 0;
    const uint32_t n = ImgFmtGetBitCount(format) / 8, pitch = ImgCalcFmtPitch(format, dims.x, 0);
    // The 40 bytes are the header of 26, three empty section lengths of 4 and the compression word
    // of 2. Failures return before the output is touched.
    if (static_cast<uint64_t>(dims.x) * dims.y * n + 40 > 0x7FFFFFFFu)
        return 0;
    PutBig(output, PSD_SIGNATURE, 4);
    PutBig(output, 1, 2);
    PutBig(output, 0, 4);
    PutBig(output, 0, 2);
    PutBig(output, n, 2);
    PutBig(output, dims.y, 4);
    PutBig(output, dims.x, 4);
    PutBig(output, 8, 2);
    PutBig(output, n == 1 ? MODE_GREY : MODE_RGB, 2);
    for (uint32_t s = 0; s < 3; ++s)
        PutBig(output, 0, 4);
    PutBig(output, COMP_RAW, 2);
    // Each plane is written whole before the next, and only dims.x pixels per row, so pitch
    // padding stays out of the file.
    for (uint32_t c = 0; c < n; ++c) {
        const uint32_t at = ChannelByte(c, n);
        for (uint32_t y = 0; y < dims.y; ++y) {
            const uint8_t* row = bits[0] + static_cast<size_t>(y) * pitch + at;
            for (uint32_t x = 0; x < dims.x; ++x)
                output->Add(row[x * n]);
        }
    }
    return 1;
}
