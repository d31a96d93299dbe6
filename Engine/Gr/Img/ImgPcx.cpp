/*
 * Reads and writes PCX images, and DCX containers that hold one PCX page for each mip level.
 * Probing and decoding both go through PcxLayout, so a file is accepted by the same header rules
 * each time. The DCX functions find the page bounds with DcxPages, then hand each page to the PCX
 * functions as a one-level image. Failure is reported by returning 0.
 */
#include "Engine/Gr/Img/ImgPcx.h"

#include "Core/Platform/Common/Error.h"

#include <cstring>

namespace {

constexpr uint8_t PCX_MANUFACTURER = 10;
constexpr uint8_t PCX_VERSION = 5;
constexpr uint8_t PCX_RLE = 1;
constexpr uint8_t PALETTE_COLOUR = 1;
constexpr uint8_t PALETTE_GREY = 2;
// A byte with its two top bits set is a run header whose low six bits hold the count, hence a
// longest run of 63.
constexpr uint32_t RUN_FLAG = 192;
constexpr uint32_t RUN_MAX = 63;
constexpr uint8_t PALETTE_MARK = 12;

void Store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Accepts 8-bit run-length files with three colour planes, or one plane marked as grey, and
// returns their layout. The outputs may already be partly written when it returns false, so
// callers should use them only on success.
bool PcxLayout(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* planes) {
    if (bytes < IMG_PCX_HEADER || data[0] != PCX_MANUFACTURER || data[1] <= 4 || data[2] != PCX_RLE || data[3] != 8)
        return false;
    const uint32_t xMin = ImgLoadU16(data + 4), yMin = ImgLoadU16(data + 6);
    const uint32_t xMax = ImgLoadU16(data + 8), yMax = ImgLoadU16(data + 10);
    if (xMax < xMin || yMax < yMin || data[64] != 0)
        return false;
    *planes = data[65];
    const uint32_t width = xMax - xMin + 1, height = yMax - yMin + 1, info = ImgLoadU16(data + 68);
    // The stored bytes per plane row must equal the width, so files that pad their rows are
    // refused and the decoder has no padding to skip.
    if ((*planes != 1 && *planes != 3) || ImgLoadU16(data + 66) != width ||
        (info != PALETTE_COLOUR && info != PALETTE_GREY))
        return false;
    if (*planes == 1 && info != PALETTE_GREY)
        return false;
    // Every plane row needs at least one byte, so a header that claims more rows than the file
    // could hold is turned down early.
    if (IMG_PCX_HEADER + static_cast<uint64_t>(*planes) * height > bytes)
        return false;
    *format = *planes == 3 ? GR_FORMAT_RGB_888 : GR_FORMAT_L_8;
    *dims = Coord2u(width, height);
    return true;
}

// Encodes one plane of one row; runs do not cross into the next. step is the distance between
// samples of the same plane, 3 for RGB and 1 for grey.
void EncodePlaneRow(const uint8_t* row, uint32_t width, uint32_t step, ImgByteArray* out) {
    for (uint32_t x = 0; x < width;) {
        const uint8_t v = row[x * step];
        uint32_t run = 1;
        while (x + run < width && run < RUN_MAX && row[(x + run) * step] == v)
            ++run;
        // A single value of 192 or more would read as a run header, so it is written as a run of
        // one: 200 becomes 193, 200. A lone smaller value takes one byte, which makes two bytes a
        // sample the worst case.
        if (run > 1 || v >= RUN_FLAG)
            out->Add(static_cast<uint8_t>(RUN_FLAG + run));
        out->Add(v);
        x += run;
    }
}

}  // namespace

uint32_t ImgPcxProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    uint32_t planes = 0;
    if (!PcxLayout(data, bytes, format, dims, &planes))
        return 0;
    *levels = 1;
    return 1;
}

uint32_t ImgPcxDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits) {
    ASSERTMSG(levels == 1, "levels == 1");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    uint32_t fileFormat = GR_FORMATS, planes = 0;
    Coord2u fileDims;
    // The caller's format and size, from which its buffer was allocated, must match the file's
    // own, as the loops below write by them.
    if (!PcxLayout(data, bytes, &fileFormat, &fileDims, &planes) || fileFormat != format || fileDims != dims)
        return 0;
    const uint32_t pitch = ImgCalcFmtPitch(format, dims.x, 0);
    const uint8_t* in = data + IMG_PCX_HEADER;
    const uint8_t* end = data + bytes;
    // Past the end of the data every read gives 0, so a file cut short decodes with zeros for the
    // rest and still returns 1. As 0 is a literal, each such read also moves x on, and the row
    // loop ends even after runs of length zero.
    auto next = [&]() -> uint32_t { return in < end ? *in++ : 0; };
    for (uint32_t y = 0; y < dims.y; ++y)
        for (uint32_t p = 0; p < planes; ++p) {
            // The file stores red, green and blue as separate planes, while memory holds blue
            // first. Plane 0 therefore goes to byte 2 of each pixel and plane 2 to byte 0; a grey
            // image has just offset 0.
            uint8_t* row = bits[0] + static_cast<size_t>(y) * pitch + (planes - 1 - p);
            for (uint32_t x = 0; x < dims.x;) {
                uint32_t v = next(), count = 1;
                if (v >= RUN_FLAG) {
                    count = v & RUN_MAX;
                    v = next();
                }
                // A run past the row's end is cut there.
                for (; count && x < dims.x; --count)
                    row[(x++) * planes] = static_cast<uint8_t>(v);
            }
        }
    return 1;
}

uint32_t ImgPcxEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t) {
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    ASSERTMSG(format != GR_FORMAT_P_8, "format != GR_FORMAT_P_8");
    if (levels != 1 || (format != GR_FORMAT_RGB_888 && format != GR_FORMAT_L_8) || !dims.x || !dims.y ||
        dims.x > 0xFFFF || dims.y > 0xFFFF)
        return 0;
    const uint32_t planes = ImgFmtGetBitCount(format) / 8, pitch = ImgCalcFmtPitch(format, dims.x, 0);
    // Uses the worst case of two bytes a sample, plus 769 for the palette mark and its 256
    // three-byte entries. The sum is formed in 64 bits and must fit a signed 32-bit size.
    if (IMG_PCX_HEADER + 2ull * dims.x * dims.y * planes + 769 > 0x7FFFFFFFu)
        return 0;
    // The file is appended to whatever output already holds. The refusals above come before this
    // point, so they leave output untouched.
    const uint32_t start = output->Count();
    output->SetCount(start + IMG_PCX_HEADER);
    // This pointer is good only until output grows, so the header is finished before the first row
    // is encoded.
    uint8_t* h = output->Ptr() + start;
    memset(h, 0, IMG_PCX_HEADER);
    h[0] = PCX_MANUFACTURER;
    h[1] = PCX_VERSION;
    h[2] = PCX_RLE;
    h[3] = 8;
    // The window is stored as inclusive corners. The minimum stays 0 from the memset, so PcxLayout
    // gets the width back as xMax - 0 + 1.
    Store16(h + 8, dims.x - 1);
    Store16(h + 10, dims.y - 1);
    Store16(h + 12, 72);
    Store16(h + 14, 72);
    h[65] = static_cast<uint8_t>(planes);
    Store16(h + 66, dims.x);
    Store16(h + 68, planes == 1 ? PALETTE_GREY : PALETTE_COLOUR);
    if (planes == 1)
        for (uint32_t i = 0; i < 16; ++i)
            h[16 + 3 * i] = h[17 + 3 * i] = h[18 + 3 * i] = static_cast<uint8_t>(i);
    for (uint32_t y = 0; y < dims.y; ++y)
        for (uint32_t p = 0; p < planes; ++p)
            EncodePlaneRow(bits[0] + static_cast<size_t>(y) * pitch + (planes - 1 - p), dims.x, planes, output);
    if (planes == 1) {
        output->Add(PALETTE_MARK);
        for (uint32_t i = 0; i < 256; ++i)
            for (uint32_t k = 0; k < 3; ++k)
                output->Add(static_cast<uint8_t>(i));
    }
    return 1;
}

namespace {

// The pages' offsets and ends; false unless the container adds up.
bool DcxPages(const uint8_t* data, uint32_t bytes, uint32_t* starts, uint32_t* ends, uint32_t* count) {
    // The smallest table is the magic, one offset and the closing zero, 12 bytes together.
    if (bytes <= 11 || ImgLoadU32(data) != IMG_DCX_MAGIC)
        return false;
    uint32_t n = 0;
    while (n < IMG_DCX_MAX_PAGES && 4 + 4 * (n + 1) <= bytes) {
        const uint32_t offset = ImgLoadU32(data + 4 + 4 * n);
        if (!offset)
            break;
        // Offsets must rise strictly, because each page ends where the next one starts.
        if (n && offset <= starts[n - 1])
            return false;
        starts[n++] = offset;
    }
    if (!n)
        return false;
    // The table ends with a zero entry unless all slots are used. If the loop stopped because the
    // data ran out, this size exceeds bytes and the container is refused.
    const uint32_t table = 4 + 4 * (n < IMG_DCX_MAX_PAGES ? n + 1 : n);
    if (table > bytes || (n < IMG_DCX_MAX_PAGES && ImgLoadU32(data + 4 + 4 * n) != 0))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        ends[i] = i + 1 < n ? starts[i + 1] : bytes;
        // The first page may not overlap the table, and no page may be empty or run past the data.
        if (starts[i] < table || ends[i] > bytes || starts[i] >= ends[i])
            return false;
    }
    *count = n;
    return true;
}

}  // namespace

uint32_t ImgDcxProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    uint32_t starts[IMG_DCX_MAX_PAGES], ends[IMG_DCX_MAX_PAGES], count = 0;
    if (!DcxPages(data, bytes, starts, ends, &count))
        return 0;
    uint32_t first = GR_FORMATS;
    Coord2u size;
    // Page i must be level i of the first page's mip chain, in the same format: after 64 x 32
    // comes 32 x 16.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t pageFormat = GR_FORMATS, pageLevels = 0;
        Coord2u pageDims;
        if (!ImgPcxProbe(data + starts[i], ends[i] - starts[i], &pageFormat, &pageDims, &pageLevels) ||
            pageLevels != 1)
            return 0;
        if (!i) {
            first = pageFormat;
            size = pageDims;
        } else if (pageFormat != first || pageDims != ImgLevelDims(size, i)) {
            return 0;
        }
    }
    // No more pages than the chain has levels.
    if (count > ImgCalcFmtLevels(first, size))
        return 0;
    return ImgPictureFound(first, size, count, format, dims, levels);
}

uint32_t ImgDcxDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits) {
    uint32_t starts[IMG_DCX_MAX_PAGES], ends[IMG_DCX_MAX_PAGES], count = 0;
    // Fewer levels than the container holds may be asked for, but not more.
    if (!DcxPages(data, bytes, starts, ends, &count) || levels > count)
        return 0;
    // bits + i makes level i look like level 0 to the PCX decoder, which checks the page against
    // the expected size. If a later page fails, the levels before it have already been written.
    for (uint32_t i = 0; i < levels; ++i)
        if (!ImgPcxDecode(data + starts[i], ends[i] - starts[i], format, ImgLevelDims(dims, i), 1, platform, bits + i))
            return 0;
    return 1;
}

uint32_t ImgDcxEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags) {
    if (!levels || levels > IMG_DCX_MAX_PAGES)
        return 0;
    const uint32_t start = output->Count();
    // For three levels, when that is below the maximum, the table takes 4 + 4 * 4 = 20 bytes and
    // the first page starts at offset 20. The memset supplies the closing zero.
    const uint32_t table = 4 + 4 * (levels < IMG_DCX_MAX_PAGES ? levels + 1 : levels);
    output->SetCount(start + table);
    memset(output->Ptr() + start, 0, table);
    ImgStoreU32(output->Ptr() + start, IMG_DCX_MAGIC);
    ImgByteArray page;
    for (uint32_t i = 0; i < levels; ++i) {
        // Offsets count from the start of this container, not of the array. Ptr is fetched anew
        // for each page because Append may have moved the storage.
        ImgStoreU32(output->Ptr() + start + 4 + 4 * i, output->Count() - start);
        page.SetCount(0);
        ImgBits level = bits + i;
        if (!ImgPcxEncode(level, format, ImgLevelDims(dims, i), 1, &page, platform, flags)) {
            // Drops the table and the pages written so far, leaving output at its former length.
            output->SetCount(start);
            return 0;
        }
        output->Append(page);
    }
    return 1;
}
