/*
 * Reads and writes TIFF files holding one 32-bit float per pixel, and writes raw dumps of a single
 * level. The probe and the decoder both start with ReadLayout, which checks the header, the
 * directory and the bounds of each strip it will use, so the decoder can copy strips without
 * checking them again. The encoder writes a fixed 146-byte header and directory followed by all
 * rows as one strip, a layout that ReadLayout accepts. No state is kept between calls; refused
 * input gives 0, while an unexpected platform trips an assertion.
 */
#include "Engine/Gr/Img/ImgTiff.h"

#include "Core/Platform/Common/Error.h"

#include <cstring>

namespace {

constexpr uint32_t TIFF_ORDER_II = 0x4949;
constexpr uint32_t TIFF_MAGIC = 42;
constexpr uint32_t ENTRY_BYTES = 12;
constexpr uint32_t TYPE_LONG = 4;
constexpr uint32_t SAMPLE_FLOAT = 3;

enum : uint32_t {
    TAG_WIDTH = 256,
    TAG_HEIGHT = 257,
    TAG_BITS = 258,
    TAG_COMPRESSION = 259,
    TAG_PHOTOMETRIC = 262,
    TAG_STRIP_OFFSETS = 273,
    TAG_SAMPLES = 277,
    TAG_ROWS_PER_STRIP = 278,
    TAG_STRIP_BYTES = 279,
    TAG_SAMPLE_FORMAT = 339,
};

struct TiffLayout {
    uint32_t width, height, rowsPerStrip;
    uint32_t stripCount;          // the StripOffsets entry's count
    uint32_t stripValue;          // the offset itself, or the offset of the array
};

// The strip's first byte, read from the array when there are several.
uint32_t StripOffset(const uint8_t* data, const TiffLayout& l, uint32_t strip) {
    return l.stripCount == 1 ? l.stripValue : ImgLoadU32(data + l.stripValue + 4 * strip);
}

// Fills l and returns true only if every later read by StripOffset and the decoder stays within
// bytes. On false, l may be partly filled and must not be used.
bool ReadLayout(const uint8_t* data, uint32_t bytes, TiffLayout* l) {
    if (bytes < 8 || ImgLoadU16(data) != TIFF_ORDER_II || ImgLoadU16(data + 2) != TIFF_MAGIC)
        return false;
    const uint32_t directory = ImgLoadU32(data + 4);
    // bytes is at least 8 here, so the subtraction cannot wrap, and the two-byte entry count can
    // be read.
    if (directory > bytes - 2)
        return false;
    const uint32_t entries = ImgLoadU16(data + directory);
    if (static_cast<uint64_t>(directory) + 2 + static_cast<uint64_t>(entries) * ENTRY_BYTES > bytes)
        return false;
    // Each required tag sets its own bit in seen, and all five make 1 + 2 + 4 + 8 + 16 = 31. If a
    // tag is repeated, the later value wins.
    uint32_t seen = 0, bitsPerSample = 0, samples = 0, sampleFormat = 0;
    l->width = l->height = 0;
    l->stripCount = 0;
    // Without a rows-per-strip entry the whole image counts as one strip, as this value exceeds
    // any accepted height.
    l->rowsPerStrip = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = data + directory + 2 + i * ENTRY_BYTES;
        const uint32_t tag = ImgLoadU16(e), count = ImgLoadU32(e + 4), value = ImgLoadU32(e + 8);
        switch (tag) {
        case TAG_WIDTH: l->width = value; seen |= 1; break;
        case TAG_HEIGHT: l->height = value; seen |= 2; break;
        case TAG_BITS: bitsPerSample = value; seen |= 4; break;
        case TAG_SAMPLES: samples = value; seen |= 8; break;
        case TAG_SAMPLE_FORMAT: sampleFormat = value; seen |= 16; break;
        case TAG_COMPRESSION:
            if (value != 1)
                return false;
            break;
        case TAG_ROWS_PER_STRIP: l->rowsPerStrip = value; break;
        case TAG_STRIP_OFFSETS:
            l->stripCount = count;
            l->stripValue = value;
            break;
        default: break;
        }
    }
    if (seen != 31 || bitsPerSample != 32 || samples != 1 || sampleFormat != SAMPLE_FLOAT)
        return false;
    if (!l->width || !l->height || l->width > IMG_MAX_DIM || l->height > IMG_MAX_DIM)
        return false;
    // Every strip must lie inside the file.
    if (!l->rowsPerStrip)
        return false;
    // Rounds up without overflow: 5 rows in strips of 2 give 4 / 2 + 1 = 3. A missing offsets
    // entry leaves stripCount at 0, which the next test refuses.
    const uint32_t strips = (l->height - 1) / l->rowsPerStrip + 1;
    if (l->stripCount < strips)
        return false;
    // This must come before the loop below, which reads the array through StripOffset. Only the
    // entries in use have to fit; a larger count is accepted.
    if (l->stripCount > 1 && static_cast<uint64_t>(l->stripValue) + 4ull * strips > bytes)
        return false;
    const uint64_t row = static_cast<uint64_t>(l->width) * 4;
    for (uint32_t j = 0; j < strips; ++j) {
        const uint32_t first = j * l->rowsPerStrip, rows = l->height - first < l->rowsPerStrip ? l->height - first
                                                                                              : l->rowsPerStrip;
        // The sum is formed in 64 bits, so a large offset cannot wrap round and pass.
        if (StripOffset(data, *l, j) + rows * row > bytes)
            return false;
    }
    return true;
}

// Writes a 12-byte entry of one LONG, low byte first, with the value held in the entry itself.
void PutEntry(uint8_t* e, uint32_t tag, uint32_t value) {
    e[0] = static_cast<uint8_t>(tag);
    e[1] = static_cast<uint8_t>(tag >> 8);
    e[2] = TYPE_LONG;
    e[3] = 0;
    ImgStoreU32(e + 4, 1);
    ImgStoreU32(e + 8, value);
}

}  // namespace

uint32_t ImgTiffProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    TiffLayout l;
    if (!ReadLayout(data, bytes, &l))
        return 0;
    return ImgPictureFound(GR_FORMAT_R_32F, Coord2u(l.width, l.height), 1, format, dims, levels);
}

uint32_t ImgTiffDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                       int32_t platform, ImgBits bits) {
    ASSERTMSG(levels == 1 && format == GR_FORMAT_R_32F, "levels == 1 && format == GR_FORMAT_R_32F");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    TiffLayout l;
    // The caller's buffer is laid out for dims, so a file with other sides is refused before
    // anything is copied.
    if (!ReadLayout(data, bytes, &l) || Coord2u(l.width, l.height) != dims)
        return 0;
    const uint32_t row = dims.x * 4;
    // The last strip may be short: with 5 rows in strips of 2, first runs 0, 2, 4 and the final
    // copy takes one row.
    for (uint32_t first = 0, j = 0; first < dims.y; first += l.rowsPerStrip, ++j) {
        const uint32_t rows = dims.y - first < l.rowsPerStrip ? dims.y - first : l.rowsPerStrip;
        memcpy(bits[0] + static_cast<size_t>(first) * row, data + StripOffset(data, l, j),
               static_cast<size_t>(rows) * row);
    }
    return 1;
}

uint32_t ImgTiffEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                       int32_t platform, uint32_t) {
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    if (levels != 1 || format != GR_FORMAT_R_32F || !dims.x || !dims.y)
        return 0;
    const uint64_t samples = static_cast<uint64_t>(dims.x) * dims.y * 4;
    if (IMG_TIFF_HEADER + samples > 0x7FFFFFFFu)
        return 0;
    // The file is appended to whatever output holds, while the offsets inside it count from its
    // own first byte.
    const uint32_t start = output->Count();
    output->SetCount(start + IMG_TIFF_HEADER);
    uint8_t* h = output->Ptr() + start;
    // The eleventh entry and the next-directory offset are zeros.
    memset(h, 0, IMG_TIFF_HEADER);
    h[0] = h[1] = 'I';
    h[2] = TIFF_MAGIC;
    ImgStoreU32(h + 4, 8);
    // Eleven entries are declared and ten filled: 8 + 2 + 11 * 12 + 4 = 146 bytes. ReadLayout
    // passes over the zero entry as an unknown tag.
    h[8] = 11;
    const uint32_t values[10][2] = {
        {TAG_WIDTH, dims.x},
        {TAG_HEIGHT, dims.y},
        {TAG_BITS, 32},
        {TAG_COMPRESSION, 1},
        {TAG_PHOTOMETRIC, 1},
        {TAG_STRIP_OFFSETS, IMG_TIFF_HEADER},
        {TAG_SAMPLES, 1},
        {TAG_ROWS_PER_STRIP, dims.y},
        {TAG_STRIP_BYTES, static_cast<uint32_t>(samples)},
        {TAG_SAMPLE_FORMAT, SAMPLE_FLOAT},
    };
    for (uint32_t i = 0; i < 10; ++i)
        PutEntry(h + 10 + i * ENTRY_BYTES, values[i][0], values[i][1]);
    output->AddArray(bits[0], static_cast<uint32_t>(samples));
    return 1;
}

uint32_t ImgRawEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t) {
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    // Only bits[0] is written, so a palette would have no place in the dump.
    if (levels != 1 || (ImgFmtClassify(format) & IMG_FMT_PALETTED))
        return 0;
    const uint64_t size = ImgCalcFmtLevelSize(format, dims, 0);
    if (size > 0x7FFFFFFFu)
        return 0;
    // Unlike ImgTiffEncode, this discards the buffer's earlier contents.
    output->SetCount(0);
    output->AddArray(bits[0], static_cast<uint32_t>(size));
    return 1;
}
