/*
 * Reads BMP data into one image level and appends a level to a byte array as a BMP. Reading takes
 * two calls, a probe that reports format and size and a decode that must be given the same ones.
 * No state is kept between them: each runs ReadLayout afresh, and the row and RLE8 loops rely on
 * the bounds it has checked. Both encoders go through one routine, which reserves the header,
 * appends the pixels bottom row first, and fills in the header fields once the compression and
 * final size are known.
 */
#include "Engine/Gr/Img/ImgBmp.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Img/ImgRunLength.h"

#include <cstring>

namespace {

constexpr uint32_t BMP_MAGIC = 0x4D42;  // "BM"
constexpr uint32_t FILE_HEADER = 14;
constexpr uint32_t INFO_HEADER = 40;
constexpr uint32_t COMPRESS_NONE = 0;
constexpr uint32_t COMPRESS_RLE8 = 1;
constexpr uint32_t COMPRESS_BITFIELDS = 3;
constexpr uint32_t MASK_BYTES = 12;
constexpr uint32_t RLE_MIN_RUN = 4;
constexpr uint32_t RLE_MAX_RUN = 255;
// Even, so a literal block of full length needs no pad byte.
constexpr uint32_t RLE_MAX_LITERAL = 254;

// Rows in the file take a multiple of four bytes: 5 pixels of 3 bytes are 15, stored as 16.
uint32_t PaddedRow(uint32_t width, uint32_t bytesPerPixel) {
    return (width * bytesPerPixel + 3) & ~3u;
}

// What the probe learnt, for the decoder.
struct BmpLayout {
    uint32_t headerSize, dataOffset, imageSize, bpp, compression, coloursUsed;
    // Signed, so that a negative height can be recognised and refused.
    int32_t width, height;
    bool paletted;
    uint32_t format;
};

// Fills the layout and returns true only if the header is consistent with the file's length. On
// false the layout may be partly filled and must not be used. Each field is loaded only after a
// check that the file is long enough to hold it.
bool ReadLayout(const uint8_t* data, uint32_t bytes, BmpLayout* l) {
    // The length test comes first because the loads up to offset 29 depend on it. The stored file
    // size must equal the given length exactly, so trailing bytes are refused too.
    if (bytes < 30 || ImgLoadU16(data) != BMP_MAGIC || ImgLoadU32(data + 2) != bytes || ImgLoadU32(data + 6) != 0)
        return false;
    l->dataOffset = ImgLoadU32(data + 10);
    l->headerSize = ImgLoadU32(data + 14);
    if (l->headerSize < 16 || l->headerSize > bytes - FILE_HEADER || l->dataOffset < FILE_HEADER + l->headerSize ||
        l->dataOffset > bytes)
        return false;
    l->width = static_cast<int32_t>(ImgLoadU32(data + 18));
    l->height = static_cast<int32_t>(ImgLoadU32(data + 22));
    l->bpp = ImgLoadU16(data + 28);
    if (ImgLoadU16(data + 26) != 1 || (l->bpp != 8 && l->bpp != 16 && l->bpp != 24 && l->bpp != 32))
        return false;
    // Rows stored top first (a negative height) are not read.
    if (l->width <= 0 || l->height <= 0 || static_cast<uint32_t>(l->width) > IMG_MAX_DIM ||
        static_cast<uint32_t>(l->height) > IMG_MAX_DIM)
        return false;
    // Headers of 16 to 39 bytes are accepted, but the fields they don't reach take defaults: no
    // compression and no colour count. The image size ends at offset 38, so a 24-byte header
    // already holds it.
    const bool full = l->headerSize >= INFO_HEADER;
    l->compression = full ? ImgLoadU32(data + 30) : COMPRESS_NONE;
    l->imageSize = l->headerSize >= 24 ? ImgLoadU32(data + 34) : 0;
    l->coloursUsed = full ? ImgLoadU32(data + 46) : 0;
    if (full && l->compression != COMPRESS_NONE && l->compression != COMPRESS_BITFIELDS &&
        !(l->compression == COMPRESS_RLE8 && l->bpp == 8))
        return false;
    l->paletted = false;
    l->format = GR_FORMATS;
    // The three colour masks end at offset 66, hence the length test. A shorter file falls through
    // and is judged by its bits per pixel alone.
    if (full && l->compression == COMPRESS_BITFIELDS && bytes > 65) {
        ImgFmtMasks masks;
        masks.mask[2] = ImgLoadU32(data + 54);
        masks.mask[1] = ImgLoadU32(data + 58);
        masks.mask[0] = ImgLoadU32(data + 62);
        // A header of 56 bytes ends at offset 70, just behind the alpha mask. With a smaller
        // header these bytes are not part of it, and alpha counts as absent.
        masks.mask[3] = l->headerSize >= 56 ? ImgLoadU32(data + 66) : 0;
        if (l->bpp == 8 && l->coloursUsed && masks == ImgFmtMasks()) {
            l->paletted = true;
        } else {
            l->format = ImgFmtFindByMasks(masks, 0);
            // The pixels are copied as they are, or 32-bit ones lose their
            // fourth byte: other sizes would be read past their rows.
            if (l->format == GR_FORMATS ||
                (ImgFmtGetBitCount(l->format) != l->bpp && !(l->bpp == 32 && l->format == GR_FORMAT_RGB_888)))
                return false;
        }
    } else if (l->bpp == 8) {
        l->paletted = true;
    } else {
        // Without masks, 32-bit pixels are reported as 24-bit colour too, and the decoder skips
        // their fourth byte.
        l->format = l->bpp == 16 ? GR_FORMAT_RGB_555 : GR_FORMAT_RGB_888;
    }
    if (l->paletted) {
        l->format = GR_FORMAT_RGB_888;
        // The colours must fit between header and pixels. The sum is taken in 64 bits because a
        // huge colour count times four would wrap and pass.
        if (!full || FILE_HEADER + static_cast<uint64_t>(l->headerSize) + 4ull * l->coloursUsed > l->dataOffset)
            return false;
    }
    if (static_cast<uint64_t>(l->dataOffset) + l->imageSize > bytes)
        return false;
    // RLE8 data has no fixed length to compare with, so DecodeRle8 checks its own reads instead.
    if (l->compression != COMPRESS_RLE8) {
        // Every row must be in the file.
        const uint64_t rows = static_cast<uint64_t>(l->height) * PaddedRow(l->width, l->bpp / 8);
        // An image size of zero means not given; any other must cover the rows. A 5 x 3 file of 24
        // bits needs 3 * 16 = 48 bytes, so a stated 20 is refused.
        if ((l->imageSize && l->imageSize < rows) || l->dataOffset + rows > bytes)
            return false;
    }
    return true;
}

// The file's palette entries, then opaque black.
void LoadPalette(const uint8_t* data, const BmpLayout& l, uint8_t palette[256][3]) {
    memset(palette, 0, 256 * 3);
    const uint32_t start = FILE_HEADER + l.headerSize;
    // The count comes from the room before the pixels, not from the colours-used field. ReadLayout
    // has made sure that the pixels don't start before the header ends, so the subtraction can't
    // wrap.
    uint32_t count = (l.dataOffset - start) / 4;
    count = count > 256 ? 256 : count;
    // Entries take four bytes in the file; the fourth is dropped.
    for (uint32_t i = 0; i < count; ++i)
        memcpy(palette[i], data + start + 4 * i, 3);
}

// Runs the RLE8 codes as a cursor that starts at the bottom left and moves up. Damaged data can't
// fail the decode: pixels outside the row are dropped and missing bytes read as zero.
void DecodeRle8(const uint8_t* data, uint32_t bytes, const BmpLayout& l, const uint8_t palette[256][3],
                uint8_t* dest, uint32_t pitch) {
    const uint32_t width = static_cast<uint32_t>(l.width), height = static_cast<uint32_t>(l.height);
    const uint8_t* in = data + l.dataOffset;
    const uint8_t* end = l.imageSize ? in + l.imageSize : data + bytes;
    // Pixels no run reaches (the end of the bitmap, end-of-line and delta
    // skips) get entry 255.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            memcpy(dest + y * pitch + x * 3, palette[255], 3);
    // Zeros past the end also make the main loop finish: each pair 0, 0 is an end of line, so y
    // still climbs to the height.
    auto next = [&]() -> uint32_t { return in < end ? *in++ : 0; };
    // Only x is checked here. The loop condition keeps y below the height, without which the
    // flipped row number would wrap.
    auto put = [&](uint32_t x, uint32_t y, uint32_t index) {
        if (x < width)
            memcpy(dest + (height - 1 - y) * pitch + x * 3, palette[index], 3);
    };
    uint32_t x = 0, y = 0;
    while (y < height) {
        const uint32_t n = next(), v = next();
        if (n) {
            for (uint32_t i = 0; i < n; ++i)
                put(x + i, y, v);
            // The cursor stops at the width, and further pixels on this row are dropped until a
            // line end. With a width of 4, a run of 5 from x = 3 draws one pixel and leaves x at
            // 4.
            x = x + n < width ? x + n : width;
            continue;
        }
        if (v == 0) {
            x = 0;
            ++y;
        } else if (v == 1) {
            break;
        } else if (v == 2) {
            const uint32_t dx = next(), dy = next();
            x = x + dx < width ? x + dx : width;
            // This may jump past the top row, which simply ends the loop.
            y += dy;
        } else {
            // Each index is consumed even when its pixel falls outside the row, so that the codes
            // after it stay in step.
            for (uint32_t i = 0; i < v; ++i)
                put(x + i, y, next());
            // Absolute runs are padded to an even length; leaving the pad unread would shift every
            // later pair by one byte.
            if (v & 1)
                next();
            x = x + v < width ? x + v : width;
        }
    }
}

// Header fields little-endian, or swapped for the big-endian targets.
void PutField(ImgByteArray* out, uint32_t offset, uint32_t value, uint32_t size, bool swap) {
    for (uint32_t i = 0; i < size; ++i)
        out->At(offset + i) = static_cast<uint8_t>(value >> (8 * (swap ? size - 1 - i : i)));
}

// After a zero byte, the values 0, 1 and 2 mean end of line, end of bitmap and delta, so an
// absolute run can't be shorter than three. One or two literals are written as runs of length one
// instead.
void EmitLiterals(const uint8_t* row, uint32_t start, uint32_t count, ImgByteArray* out) {
    if (count >= 3) {
        out->Add(0);
        out->Add(static_cast<uint8_t>(count));
        out->AddArray(row + start, count);
        if (count & 1)
            out->Add(0);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        out->Add(1);
        out->Add(row[start + i]);
    }
}

// Appends the codes of one row without its end marker, which the caller adds. A row of 260 nines
// becomes 255, 9, 5, 9.
void EncodeRle8Row(const uint8_t* row, uint32_t width, ImgByteArray* out) {
    ImgSplitRuns(
        width, RLE_MIN_RUN, RLE_MAX_RUN, RLE_MAX_LITERAL, [row](uint32_t a, uint32_t b) { return row[a] == row[b]; },
        [row, out](uint32_t x, uint32_t n) {
            out->Add(static_cast<uint8_t>(n));
            out->Add(row[x]);
        },
        [row, out](uint32_t start, uint32_t n) { EmitLiterals(row, start, n, out); });
}

// Returns 0 before touching the output if the image can't be written. Otherwise the file is
// appended behind what the array already holds, so header positions are relative to start.
uint32_t Encode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                int32_t platform, bool rle) {
    const uint32_t kind = ImgFmtClassify(format);
    // Packed colour without alpha, or paletted (whose palette may carry
    // alpha: only the indices are written).
    const bool accepted = (kind & IMG_FMT_PALETTED) || ((kind & IMG_FMT_PACKED_COLOR) && !(kind & IMG_FMT_ALPHA));
    if (levels != 1 || !accepted || !dims.x || !dims.y)
        return 0;
    const uint32_t bpp = ImgFmtGetBitCount(format), pixelBytes = bpp / 8;
    const bool bitFields = (kind & IMG_FMT_PACKED_COLOR) && format != GR_FORMAT_RGB_888 && format != GR_FORMAT_RGB_555;
    const bool palette = bpp == 8;
    rle = rle && palette && !bitFields;
    const bool swap = ImgPlatformIsBigEndian(platform);
    const uint32_t headerBytes = IMG_BMP_HEADERS + (bitFields ? MASK_BYTES : 0) + (palette ? IMG_BMP_PALETTE_BYTES : 0);
    const uint32_t pitch = ImgCalcFmtPitch(format, dims.x, 0);
    const uint32_t padded = PaddedRow(dims.x, pixelBytes);
    const uint64_t plainBytes = static_cast<uint64_t>(padded) * dims.y;
    if (ImgRoundUp(headerBytes, 4) + plainBytes > 0x7FFFFFFFu)
        return 0;

    const uint32_t start = output->Count();
    output->SetCount(start + headerBytes);
    // Fields not set below stay zero, and so does the whole palette: only its space is reserved.
    memset(output->Ptr() + start, 0, headerBytes);
    uint32_t compression = bitFields ? COMPRESS_BITFIELDS : COMPRESS_NONE;
    uint32_t dataOffset = headerBytes;
    if (rle) {
        for (uint32_t y = dims.y; y-- > 0;) {
            EncodeRle8Row(bits[0] + static_cast<size_t>(y) * pitch, dims.x, output);
            output->Add(0);
            // The pair 0, 0 ends a line; the last one written, row 0, gets 0, 1 to end the bitmap.
            output->Add(y ? 0 : 1);
            // Gives up as soon as RLE8 is no smaller than plain rows. A 4 x 1 image of one colour
            // gives 4, 1, 0, 1, which is as long as its plain row, so it is stored uncompressed.
            if (output->Count() - start - headerBytes >= plainBytes)
                break;
        }
        if (output->Count() - start - headerBytes < plainBytes)
            compression = COMPRESS_RLE8;
        else
            output->SetCount(start + headerBytes);
    }
    if (compression != COMPRESS_RLE8) {
        // Plain pixels start at a multiple of four, for example at 56 after 54 header bytes or at
        // 1080 after 1078. RLE8 data follows the header directly.
        dataOffset = ImgRoundUp(headerBytes, 4);
        output->SetCount(start + dataOffset);
        memset(output->Ptr() + start + headerBytes, 0, dataOffset - headerBytes);
        const uint8_t zeros[4] = {};
        for (uint32_t y = dims.y; y-- > 0;) {
            output->AddArray(bits[0] + static_cast<size_t>(y) * pitch, dims.x * pixelBytes);
            output->AddArray(zeros, padded - dims.x * pixelBytes);
        }
    }
    // Measured only now, since the size depends on which way the pixels were stored.
    const uint32_t fileSize = output->Count() - start;
    ImgByteArray* o = output;
    PutField(o, start + 0, BMP_MAGIC, 2, swap);
    PutField(o, start + 2, fileSize, 4, swap);
    PutField(o, start + 10, dataOffset, 4, swap);
    PutField(o, start + 14, INFO_HEADER, 4, swap);
    PutField(o, start + 18, dims.x, 4, swap);
    PutField(o, start + 22, dims.y, 4, swap);
    PutField(o, start + 26, 1, 2, swap);
    PutField(o, start + 28, bpp, 2, swap);
    PutField(o, start + 30, compression, 4, swap);
    PutField(o, start + 34, fileSize - dataOffset, 4, swap);
    if (palette) {
        PutField(o, start + 46, 256, 4, swap);
        PutField(o, start + 50, 256, 4, swap);
    }
    if (bitFields) {
        const ImgFmtMasks masks = ImgFmtGetMasks(format);
        // Red, green, blue: the same order in which ReadLayout loads them.
        PutField(o, start + 54, masks.mask[2], 4, swap);
        PutField(o, start + 58, masks.mask[1], 4, swap);
        PutField(o, start + 62, masks.mask[0], 4, swap);
    }
    return 1;
}

}  // namespace

uint32_t ImgBmpProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    BmpLayout l;
    if (!ReadLayout(data, bytes, &l))
        return 0;
    const Coord2u size(static_cast<uint32_t>(l.width), static_cast<uint32_t>(l.height));
    return ImgPictureFound(l.format, size, 1, format, dims, levels);
}

// Returns 0 unless format and size match what the header yields. The caller provides bits[0] with
// room for all rows at the pitch of that format.
uint32_t ImgBmpDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits) {
    ASSERTMSG(levels == 1, "levels == 1");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    BmpLayout l;
    if (!ReadLayout(data, bytes, &l) || l.format != format || Coord2u(l.width, l.height) != dims)
        return 0;
    const uint32_t pitch = ImgCalcFmtPitch(format, dims.x, 0);
    uint8_t palette[256][3];
    // Left unfilled otherwise. RLE8 is accepted for 8-bit files only, and those are always marked
    // paletted, so DecodeRle8 gets a filled table.
    if (l.paletted)
        LoadPalette(data, l, palette);
    if (l.compression == COMPRESS_RLE8) {
        DecodeRle8(data, bytes, l, palette, bits[0], pitch);
        return 1;
    }
    const uint32_t sourceBytes = l.bpp / 8, destBytes = ImgFmtGetBitCount(format) / 8;
    const uint32_t padded = PaddedRow(dims.x, sourceBytes);
    for (uint32_t y = 0; y < dims.y; ++y) {
        const uint8_t* s = data + l.dataOffset + static_cast<size_t>(y) * padded;
        // The file's first row is the bottom one, so it lands in the last row of the level.
        uint8_t* d = bits[0] + static_cast<size_t>(dims.y - 1 - y) * pitch;
        if (l.paletted) {
            for (uint32_t x = 0; x < dims.x; ++x)
                memcpy(d + 3 * x, palette[s[x]], 3);
        } else if (sourceBytes == destBytes) {
            memcpy(d, s, dims.x * destBytes);
        } else {
            for (uint32_t x = 0; x < dims.x; ++x)
                memcpy(d + 3 * x, s + 4 * x, 3);
        }
    }
    return 1;
}

uint32_t ImgBmpEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t) {
    return Encode(bits, format, dims, levels, output, platform, false);
}

uint32_t ImgBmpEncodeRle(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                         int32_t platform, uint32_t) {
    return Encode(bits, format, dims, levels, output, platform, true);
}
