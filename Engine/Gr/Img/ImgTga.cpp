/*
 * Reads and writes TGA pictures. Probe and decode both go through ReadLayout, which checks the
 * header, colour map, size and footer and settles where the pixel data begins and ends; decode
 * then places pixels in memory order, whatever order the file stores them in. The encoder packs
 * rows from the bottom up and falls back to raw rows when packing does not make the data smaller.
 * What it writes follows the same rules as ReadLayout, with both footer offsets zero.
 */
#include "Engine/Gr/Img/ImgTga.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Img/ImgRunLength.h"

#include <cstring>

namespace {

constexpr char FOOTER_SIGNATURE[18] = "TRUEVISION-XFILE.";  // with its zero
constexpr uint32_t KIND_TRUE_COLOUR = 2;
constexpr uint32_t KIND_GREY = 3;
constexpr uint32_t TYPE_RLE = 0x8;
constexpr uint32_t DESC_RIGHT_TO_LEFT = 0x10;
constexpr uint32_t DESC_TOP_TO_BOTTOM = 0x20;
constexpr uint32_t RLE_REPEAT = 0x80;
// A packet's low seven bits hold its length less one, so 0 .. 127 stand for 1 .. 128 pixels.
constexpr uint32_t RLE_MAX_PACKET = 128;

// Filled by ReadLayout and meaningful only when that returned true.
struct TgaLayout {
    uint32_t width, height, depth, pixelBytes, descriptor;
    bool rle;
    // Offsets from the start of the file; dataEnd is one past the last byte that may hold pixel
    // data.
    uint32_t dataStart, dataEnd;
    uint32_t format;
};

bool HasFooter(const uint8_t* data, uint32_t bytes) {
    // The size test comes first, so the subtraction below cannot go under zero.
    return bytes > IMG_TGA_FOOTER &&
           memcmp(data + bytes - sizeof(FOOTER_SIGNATURE), FOOTER_SIGNATURE, sizeof(FOOTER_SIGNATURE)) == 0;
}

bool ReadLayout(const uint8_t* data, uint32_t bytes, TgaLayout* l) {
    if (bytes < IMG_TGA_HEADER)
        return false;
    const uint32_t idLength = data[0], mapType = data[1], type = data[2];
    const uint32_t mapFirst = ImgLoadU16(data + 3), mapLength = ImgLoadU16(data + 5), mapEntry = data[7];
    l->width = ImgLoadU16(data + 12);
    l->height = ImgLoadU16(data + 14);
    l->depth = data[16];
    l->descriptor = data[17];
    l->rle = type & TYPE_RLE;
    // Types 10 and 11 are kinds 2 and 3 with the run-length bit. Bits of the type above these are
    // ignored.
    const uint32_t kind = type & 7, alphaBits = l->descriptor & 15;
    if (kind == KIND_TRUE_COLOUR) {
        if (l->depth != 8 && l->depth != 15 && l->depth != 16 && l->depth != 24 && l->depth != 32)
            return false;
    } else if (kind != KIND_GREY || l->depth != 8) {
        return false;
    }
    if (alphaBits > l->depth || alphaBits > 8 ||
        ((l->depth == 15 || l->depth == 16 || l->depth == 24) && alphaBits > 1))
        return false;
    if (!l->width || !l->height)
        return false;
    uint32_t mapBytes = 0;
    if (mapType & 1) {
        // A map is checked but not used, as its bytes are only skipped. First index 254 with 2
        // entries just fits; 255 with 2 does not.
        if (!mapLength || mapFirst + mapLength > 256 ||
            (mapEntry != 15 && mapEntry != 16 && mapEntry != 24 && mapEntry != 32))
            return false;
        // Rounds up to whole bytes: a 15-bit entry takes 2.
        mapBytes = mapLength * ((mapEntry + 7) / 8);
    }
    l->pixelBytes = (l->depth + 7) / 8;
    l->dataStart = IMG_TGA_HEADER + idLength + mapBytes;
    // Kept in 64 bits, since 65535 x 65535 pixels of 4 bytes exceed 32. For run-length data the
    // packed size is unknown here, so total covers just what precedes the pixels, and a file cut
    // short in its packets is still accepted.
    uint64_t total = l->dataStart;
    if (!l->rle)
        total += static_cast<uint64_t>(l->width) * l->height * l->pixelBytes;
    if (total > bytes)
        return false;
    l->dataEnd = bytes;
    if (HasFooter(data, bytes)) {
        const uint32_t footer = bytes - IMG_TGA_FOOTER;
        if (total + IMG_TGA_FOOTER > bytes)
            return false;
        l->dataEnd = footer;
        // A zero offset means no such area. Others must lie between the end of the known data and
        // the end of the file.
        for (const uint32_t offset : {ImgLoadU32(data + footer), ImgLoadU32(data + footer + 4)}) {
            if (!offset)
                continue;
            if (offset < total || offset > bytes)
                return false;
            // The data stops at whichever comes first, the footer or one of the areas.
            l->dataEnd = offset < l->dataEnd ? offset : l->dataEnd;
        }
    }
    switch (l->depth) {
    case 32: l->format = GR_FORMAT_ARGB_8888; break;
    case 24: l->format = GR_FORMAT_RGB_888; break;
    case 16: l->format = alphaBits ? GR_FORMAT_ARGB_1555 : GR_FORMAT_RGB_555; break;
    case 15: l->format = GR_FORMAT_RGB_555; break;
    // Here an alpha count of 1 .. 7 gives L_8 just as 0 does.
    default: l->format = alphaBits == 8 ? GR_FORMAT_A_8 : GR_FORMAT_L_8; break;
    }
    return true;
}

bool SamePixel(const uint8_t* a, const uint8_t* b, uint32_t size) {
    return memcmp(a, b, size) == 0;
}

// One row as repeat and literal packets.
void PackRow(const uint8_t* row, uint32_t width, uint32_t size, ImgByteArray* out) {
    // Each row is packed on its own, so no packet written here crosses a row. Two equal pixels
    // already make a run.
    ImgSplitRuns(
        width, 2, RLE_MAX_PACKET, RLE_MAX_PACKET,
        [row, size](uint32_t a, uint32_t b) { return SamePixel(row + a * size, row + b * size, size); },
        [row, size, out](uint32_t x, uint32_t n) {
            // 128 pixels give 0xFF and 2 give 0x81.
            out->Add(static_cast<uint8_t>(RLE_REPEAT | (n - 1)));
            out->AddArray(row + x * size, size);
        },
        [row, size, out](uint32_t start, uint32_t n) {
            out->Add(static_cast<uint8_t>(n - 1));
            out->AddArray(row + start * size, n * size);
        });
}

}  // namespace

uint32_t ImgTgaProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    TgaLayout l;
    if (!ReadLayout(data, bytes, &l))
        return 0;
    return ImgPictureFound(l.format, Coord2u(l.width, l.height), 1, format, dims, levels);
}

// Reads the header again and returns 0, with nothing written, unless format and size match what
// the caller passes. bits[0] must hold pitch times height bytes.
uint32_t ImgTgaDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits) {
    ASSERTMSG(levels == 1, "levels == 1");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    TgaLayout l;
    if (!ReadLayout(data, bytes, &l) || l.format != format || Coord2u(l.width, l.height) != dims)
        return 0;
    const uint32_t size = l.pixelBytes, pitch = ImgCalcFmtPitch(format, dims.x, 0);
    const bool topFirst = l.descriptor & DESC_TOP_TO_BOTTOM, rightFirst = l.descriptor & DESC_RIGHT_TO_LEFT;
    uint8_t* dest = bits[0];
    // Gives the address of the k-th stored pixel. In a 3 x 2 image with neither descriptor bit
    // set, k = 0 goes to the start of the bottom row.
    auto place = [&](uint32_t k) {
        const uint32_t row = k / dims.x, col = k % dims.x;
        return dest + static_cast<size_t>(topFirst ? row : dims.y - 1 - row) * pitch +
               (rightFirst ? dims.x - 1 - col : col) * size;
    };
    // Fits 32 bits even at 65535 x 65535.
    const uint32_t count = dims.x * dims.y;
    const uint8_t* in = data + l.dataStart;
    const uint8_t* end = data + l.dataEnd;
    if (!l.rle) {
        // Needs no check against end, because ReadLayout has made sure that all raw pixels are
        // present.
        for (uint32_t k = 0; k < count; ++k, in += size)
            memcpy(place(k), in, size);
        return 1;
    }
    // Pixels the data does not reach stay zero.
    memset(dest, 0, static_cast<size_t>(pitch) * dims.y);
    // k runs on over row ends, so packets that span rows are read as well.
    for (uint32_t k = 0; k < count && in < end;) {
        const uint32_t header = *in++;
        const uint32_t n = (header & 0x7F) + 1;
        if (header & RLE_REPEAT) {
            if (static_cast<size_t>(end - in) < size)
                break;
            // A run longer than the picture stops at its last pixel instead of writing past the
            // buffer.
            for (uint32_t i = 0; i < n && k < count; ++i)
                memcpy(place(k++), in, size);
            in += size;
        } else {
            // Stops where less than a whole pixel is left. The bytes that remain are then read as
            // headers but are too few to yield a pixel.
            for (uint32_t i = 0; i < n && k < count && static_cast<size_t>(end - in) >= size; ++i, in += size)
                memcpy(place(k++), in, size);
        }
    }
    return 1;
}

// Appends to output, which may already hold data. The refusals come before the first byte is
// added, so a result of 0 leaves output as it was.
uint32_t ImgTgaEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t) {
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    ASSERTMSG(format != GR_FORMAT_P_8, "format != GR_FORMAT_P_8");
    if (levels != 1 || !dims.x || !dims.y || dims.x > 0xFFFF || dims.y > 0xFFFF)
        return 0;
    if (format != GR_FORMAT_ARGB_8888 && format != GR_FORMAT_ARGB_1555 && format != GR_FORMAT_RGB_888 &&
        format != GR_FORMAT_RGB_555 && format != GR_FORMAT_L_8 && format != GR_FORMAT_A_8)
        return 0;
    const uint32_t bpp = ImgFmtGetBitCount(format), size = bpp / 8, pitch = ImgCalcFmtPitch(format, dims.x, 0);
    const uint64_t raw = static_cast<uint64_t>(dims.x) * dims.y * size;
    // Computed in 64 bits, so the sum cannot wrap before it is compared.
    if (IMG_TGA_HEADER + raw + IMG_TGA_FOOTER > 0x7FFFFFFFu)
        return 0;
    const uint32_t start = output->Count();
    output->SetCount(start + IMG_TGA_HEADER);
    // Used only until the rows are added; adding may move the storage, so the type is later
    // changed through At.
    uint8_t* h = output->Ptr() + start;
    memset(h, 0, IMG_TGA_HEADER);
    const bool grey = bpp == 8;
    h[2] = static_cast<uint8_t>(grey ? KIND_GREY : KIND_TRUE_COLOUR);
    h[12] = static_cast<uint8_t>(dims.x);
    h[13] = static_cast<uint8_t>(dims.x >> 8);
    h[14] = static_cast<uint8_t>(dims.y);
    h[15] = static_cast<uint8_t>(dims.y >> 8);
    h[16] = static_cast<uint8_t>(bpp);
    h[17] = static_cast<uint8_t>(ImgFmtGetAlphaBits(format));
    // Bottom row first, matching a descriptor without the top-to-bottom bit. Packing ends early
    // once it has reached the raw size, as it can no longer win.
    for (uint32_t y = dims.y; y-- > 0 && output->Count() - start - IMG_TGA_HEADER < raw;)
        PackRow(bits[0] + static_cast<size_t>(y) * pitch, dims.x, size, output);
    // An equal size counts as no gain and is stored raw. The run-length bit turns type 2 into 10
    // and 3 into 11.
    if (output->Count() - start - IMG_TGA_HEADER < raw) {
        output->At(start + 2) |= TYPE_RLE;
    } else {
        // Cuts the packets off again but keeps the header.
        output->SetCount(start + IMG_TGA_HEADER);
        for (uint32_t y = dims.y; y-- > 0;)
            output->AddArray(bits[0] + static_cast<size_t>(y) * pitch, dims.x * size);
    }
    // The two footer offsets, both zero for absent; with the 18 signature bytes they make up the
    // 26 of the footer.
    const uint8_t zeros[8] = {};
    output->AddArray(zeros, sizeof(zeros));
    output->AddArray(reinterpret_cast<const uint8_t*>(FOOTER_SIGNATURE), sizeof(FOOTER_SIGNATURE));
    return 1;
}
