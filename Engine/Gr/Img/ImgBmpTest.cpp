#include "Engine/Gr/Img/ImgBmp.h"

#include "Engine/Gr/Img/ImgPictureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace ImgPictureTest;

uint32_t Field(const Bytes& f, size_t offset) {
    return ImgLoadU32(f.data() + offset);
}

// The colour a test palette gives index i, blue first.
void Entry(uint32_t i, uint8_t out[3]) {
    out[0] = static_cast<uint8_t>(i * 3);
    out[1] = static_cast<uint8_t>(i * 2 + 1);
    out[2] = static_cast<uint8_t>(i);
}

// Fills the zero palette our writer leaves with the test colours.
void FillPalette(Bytes* f, uint32_t entries = 256) {
    for (uint32_t i = 0; i < entries; ++i)
        Entry(i, f->data() + IMG_BMP_HEADERS + 4 * i);
}

// A file from its parts: an 8-bit one with the given palette entries.
Bytes Make8(uint32_t width, uint32_t height, uint32_t compression, uint32_t entries, const Bytes& pixels) {
    Bytes f(IMG_BMP_HEADERS + 4 * entries);
    f[0] = 'B';
    f[1] = 'M';
    ImgStoreU32(&f[10], static_cast<uint32_t>(f.size()));
    ImgStoreU32(&f[14], 40);
    ImgStoreU32(&f[18], width);
    ImgStoreU32(&f[22], height);
    f[26] = 1;
    f[28] = 8;
    ImgStoreU32(&f[30], compression);
    ImgStoreU32(&f[34], static_cast<uint32_t>(pixels.size()));
    ImgStoreU32(&f[46], entries);
    for (uint32_t i = 0; i < entries; ++i)
        Entry(i, &f[IMG_BMP_HEADERS + 4 * i]);
    f.insert(f.end(), pixels.begin(), pixels.end());
    ImgStoreU32(&f[2], static_cast<uint32_t>(f.size()));
    return f;
}

// The decoded 3-byte pixel at (x, y) is the test colour of index i.
void ExpectIndex(const Decoded& d, uint32_t x, uint32_t y, uint32_t i) {
    uint8_t want[3];
    Entry(i, want);
    const uint8_t* p = d.bits[0] + (y * d.dims.x + x) * 3;
    EXPECT_TRUE(memcmp(p, want, 3) == 0) << "pixel " << x << "," << y << " wants index " << i;
}

TEST(ImgBmp, PackedFormatsRoundTripAndAlphaIsRefused) {
    struct Case {
        uint32_t format;
        Coord2u dims;
        uint32_t bpp, compression;
        uint32_t readFormat;
    };
    const Case cases[] = {
        {GR_FORMAT_RGB_888, {5, 3}, 24, 0, GR_FORMAT_RGB_888},
        {GR_FORMAT_RGB_555, {3, 2}, 16, 0, GR_FORMAT_RGB_555},
        {GR_FORMAT_RGB_565, {7, 2}, 16, 3, GR_FORMAT_RGB_565},
        // The X byte has no mask: the file reads as 24-bit colour.
        {GR_FORMAT_XRGB_8888, {3, 4}, 32, 3, GR_FORMAT_RGB_888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        ImgBits bits = Random(c.format, c.dims, c.format + 1);
        const Bytes file = Encode(u"shot.bmp", bits, c.format, c.dims);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(c.bpp, static_cast<uint32_t>(file[28]));
        EXPECT_EQ(c.compression, Field(file, 30));
        EXPECT_EQ(file.size(), Field(file, 2));
        EXPECT_EQ(0u, Field(file, 10) % 4);
        if (c.compression == 3) {
            const ImgFmtMasks masks = ImgFmtGetMasks(c.format);
            EXPECT_EQ(masks.mask[2], Field(file, 54));
            EXPECT_EQ(masks.mask[1], Field(file, 58));
            EXPECT_EQ(masks.mask[0], Field(file, 62));
        }
        Decoded d;
        Decode(file, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(c.readFormat, d.format);
        EXPECT_EQ(c.dims, d.dims);
        const uint32_t in = c.bpp / 8, out = ImgFmtGetBitCount(c.readFormat) / 8;
        for (uint32_t i = 0; i < c.dims.x * c.dims.y; ++i)
            ASSERT_TRUE(memcmp(bits[0] + i * in, d.bits[0] + i * out, out) == 0) << i;
        ImgMemFree(bits);
    }
    ImgBits argb = Random(GR_FORMAT_ARGB_8888, Coord2u(2, 2), 1);
    EXPECT_TRUE(Encode(u"a.bmp", argb, GR_FORMAT_ARGB_8888, Coord2u(2, 2)).empty());
    EXPECT_TRUE(Encode(u"a.bmp", argb, GR_FORMAT_DXT1, Coord2u(4, 4)).empty());
    // The big-endian targets get their header fields swapped.
    const Bytes swapped = Encode(u"a.bmp", argb, GR_FORMAT_XRGB_8888, Coord2u(2, 2), 1, 4);
    ASSERT_FALSE(swapped.empty());
    EXPECT_EQ('M', swapped[0]);
    EXPECT_EQ(2u, ImgSwap32(Field(swapped, 18)));
    ImgMemFree(argb);
}

TEST(ImgBmp, ThirtyTwoBitFilesWithoutBitFieldsDropTheFourthByte) {
    ImgBits bits = Random(GR_FORMAT_XRGB_8888, Coord2u(3, 2), 5);
    Bytes file = Encode(u"a.bmp", bits, GR_FORMAT_XRGB_8888, Coord2u(3, 2));
    ImgStoreU32(&file[30], 0);
    Decoded d;
    Decode(file, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_RGB_888, d.format);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(memcmp(bits[0] + 4 * i, d.bits[0] + 3 * i, 3) == 0) << i;
    ImgMemFree(bits);
}

TEST(ImgBmp, EightBitFilesReadThroughTheirPaletteAndTheRestIsBlack) {
    // 16 entries: index 16 and up read as opaque black.
    const Bytes pixels = {0, 15, 16, 200, 1, 2, 3, 4};
    Decoded d;
    Decode(Make8(4, 2, 0, 16, pixels), &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_RGB_888, d.format);
    ExpectIndex(d, 0, 1, 0);
    ExpectIndex(d, 1, 1, 15);
    ExpectIndex(d, 0, 0, 1);
    for (const uint32_t x : {2u, 3u})
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(0, d.bits[0][(1 * 4 + x) * 3 + k]);

    // Bit fields whose masks are all zero with colours used: paletted.
    Bytes fields = Make8(4, 2, 3, 16, pixels);
    memset(&fields[IMG_BMP_HEADERS], 0, 12);
    Decoded f;
    Decode(fields, &f);
    ASSERT_EQ(1u, f.ok);
    ExpectIndex(f, 1, 1, 15);
}

TEST(ImgBmp, RleFilesAreWrittenWhenSmallerAndReadBack) {
    // Rows of long runs, short literals and absolute runs.
    const Coord2u dims(40, 3);
    ImgBits bits = ImgMemAlloc(GR_FORMAT_P_8, dims, 1, IMG_MEM_CATEGORY);
    for (uint32_t y = 0; y < dims.y; ++y)
        for (uint32_t x = 0; x < dims.x; ++x)
            bits[0][y * dims.x + x] = static_cast<uint8_t>(x < 20 ? 7 + y : (x < 22 ? x : (x < 30 ? x * 3 : 9)));
    Bytes file = Encode(u"a.rle", bits, GR_FORMAT_P_8, dims);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(1u, Field(file, 30));
    EXPECT_EQ(IMG_BMP_HEADERS + IMG_BMP_PALETTE_BYTES, Field(file, 10));
    EXPECT_EQ(256u, Field(file, 46));
    EXPECT_LT(file.size() - Field(file, 10), static_cast<size_t>(40 * 3));
    EXPECT_EQ(0x01, file.back());
    EXPECT_EQ(0x00, file[file.size() - 2]);
    FillPalette(&file);
    Decoded d;
    Decode(file, &d);
    ASSERT_EQ(1u, d.ok);
    for (uint32_t y = 0; y < dims.y; ++y)
        for (uint32_t x = 0; x < dims.x; ++x)
            ExpectIndex(d, x, y, bits[0][y * dims.x + x]);

    // Random data does not compress: written uncompressed.
    ImgBits noise = Random(GR_FORMAT_P_8, Coord2u(9, 5), 3);
    Bytes plain = Encode(u"a.rle", noise, GR_FORMAT_P_8, Coord2u(9, 5));
    EXPECT_EQ(0u, Field(plain, 30));
    EXPECT_EQ(1080u, Field(plain, 10));
    FillPalette(&plain);
    Decoded p;
    Decode(plain, &p);
    ASSERT_EQ(1u, p.ok);
    for (uint32_t i = 0; i < 45; ++i)
        ExpectIndex(p, i % 9, i / 9, noise[0][i]);
    // "bmp" never compresses.
    EXPECT_EQ(0u, Field(Encode(u"a.bmp", bits, GR_FORMAT_P_8, dims), 30));
    ImgMemFree(noise);
    ImgMemFree(bits);
}

// The RLE8 data of an 8-bit image written with "rle".
Bytes RleData(const std::vector<Bytes>& rows) {
    const Coord2u dims(static_cast<uint32_t>(rows[0].size()), static_cast<uint32_t>(rows.size()));
    ImgBits bits = ImgMemAlloc(GR_FORMAT_P_8, dims, 1, IMG_MEM_CATEGORY);
    for (uint32_t y = 0; y < dims.y; ++y)
        memcpy(bits[0] + y * dims.x, rows[y].data(), dims.x);
    const Bytes file = Encode(u"a.rle", bits, GR_FORMAT_P_8, dims);
    ImgMemFree(bits);
    if (file.size() < IMG_BMP_HEADERS + IMG_BMP_PALETTE_BYTES || Field(file, 30) != 1)
        return {};
    return Bytes(file.begin() + IMG_BMP_HEADERS + IMG_BMP_PALETTE_BYTES, file.end());
}

Bytes Row(std::initializer_list<uint8_t> head, uint32_t width, uint8_t fill) {
    Bytes row(head);
    row.resize(width, fill);
    return row;
}

TEST(ImgBmp, RleRowsAreRunsOfFourOrMoreAndLiteralsAbsoluteFromThree) {
    // Bottom row first: two single literals, then a run; an odd absolute run
    // of three padded to even; a run of four, an absolute run of eight and a
    // run of twelve, the last row ending the bitmap.
    const std::vector<Bytes> rows = {
        Row({3, 3, 3, 3, 1, 2, 3, 9, 9, 9, 4, 5}, 24, 6),
        Row({1, 2, 3}, 24, 7),
        Row({1, 2}, 24, 7),
    };
    EXPECT_EQ(Bytes({1, 1, 1, 2, 22, 7, 0, 0,                     // bottom row
                     0, 3, 1, 2, 3, 0, 21, 7, 0, 0,               //
                     4, 3, 0, 8, 1, 2, 3, 9, 9, 9, 4, 5, 12, 6, 0, 1}),  // top row
              RleData(rows));
    // Runs stop at 255 and literals at 254.
    EXPECT_EQ(Bytes({255, 9, 5, 9, 0, 1}), RleData({Bytes(260, 9)}));
    Bytes ramp(300, 9);
    for (uint32_t x = 0; x < 256; ++x)
        ramp[x] = static_cast<uint8_t>(x);
    Bytes expected = {0, 254};
    for (uint32_t x = 0; x < 254; ++x)
        expected.push_back(static_cast<uint8_t>(x));
    expected.insert(expected.end(), {1, 254, 1, 255, 44, 9, 0, 1});
    EXPECT_EQ(expected, RleData({ramp}));
}

TEST(ImgBmp, RleEndOfBitmapFillsTheRestWithEntry255) {
    Decoded d;
    Decode(Make8(4, 2, 1, 256, {2, 1, 0, 1, 4, 3}), &d);
    ASSERT_EQ(1u, d.ok);
    ExpectIndex(d, 0, 1, 1);
    ExpectIndex(d, 1, 1, 1);
    for (uint32_t x = 0; x < 4; ++x) {
        ExpectIndex(d, x, 0, 255);
        if (x >= 2)
            ExpectIndex(d, x, 1, 255);
    }
}

// A 24-bit file of the given size with an info header of headerSize bytes
// and the pixels right after it.
Bytes Make24(uint32_t width, uint32_t height, uint32_t headerSize = 40) {
    const uint32_t rows = ((width * 3 + 3) & ~3u) * height;
    Bytes f(14 + headerSize + rows, 0x11);
    memset(f.data(), 0, 14 + headerSize);
    f[0] = 'B';
    f[1] = 'M';
    ImgStoreU32(&f[2], static_cast<uint32_t>(f.size()));
    ImgStoreU32(&f[10], 14 + headerSize);
    ImgStoreU32(&f[14], headerSize);
    ImgStoreU32(&f[18], width);
    ImgStoreU32(&f[22], height);
    f[26] = 1;
    f[28] = 24;
    return f;
}

uint32_t ProbeExact(const Bytes& f, Coord2u* dims = nullptr) {
    // In a block of the file's size, so that a read past it is caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[f.size() ? f.size() : 1]);
    if (!f.empty())
        memcpy(copy.get(), f.data(), f.size());
    uint32_t format = 0, levels = 0;
    Coord2u size;
    const uint32_t found = ImgBmpProbe(copy.get(), static_cast<uint32_t>(f.size()), &format, &size, &levels);
    if (dims)
        *dims = size;
    return found;
}

TEST(ImgBmp, BitFieldMasksChooseTheFormatAndTheAlphaMaskNeedsA56ByteHeader) {
    // A 32-bit file with bit fields; masks and header size patched.
    ImgBits bits = Random(GR_FORMAT_XRGB_8888, Coord2u(2, 2), 7);
    const Bytes xrgb = Encode(u"a.bmp", bits, GR_FORMAT_XRGB_8888, Coord2u(2, 2));
    ASSERT_EQ(3u, Field(xrgb, 30));
    // Room for an alpha mask at 66 before the pixels.
    Bytes roomy = xrgb;
    roomy.insert(roomy.begin() + 66, 4, 0);
    ImgStoreU32(&roomy[2], static_cast<uint32_t>(roomy.size()));
    ImgStoreU32(&roomy[10], Field(xrgb, 10) + 4);
    uint32_t format0 = 0, levels0 = 0;
    Coord2u dims0;
    struct Case {
        const char* what;
        uint32_t headerSize, red, alpha, format;  // GR_FORMATS: refused
    } cases[] = {
        {"no alpha mask", 40, 0xFF0000, 0, GR_FORMAT_RGB_888},
        {"alpha from a 56-byte header", 56, 0xFF0000, 0xFF000000, GR_FORMAT_ARGB_8888},
        {"alpha ignored below 56 bytes", 55, 0xFF0000, 0xFF000000, GR_FORMAT_RGB_888},
        {"masks of no format", 40, 0xF0F000, 0, GR_FORMATS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes f = roomy;
        ImgStoreU32(&f[14], c.headerSize);
        ImgStoreU32(&f[54], c.red);
        ImgStoreU32(&f[66], c.alpha);
        uint32_t format = 0, levels = 0;
        Coord2u dims;
        const uint32_t found = ImgBmpProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels);
        (void)levels;
        EXPECT_EQ(c.format != GR_FORMATS, found != 0);
        if (found)
            EXPECT_EQ(c.format, format);
    }
    // Zero masks make only an 8-bit file with colours used paletted.
    Bytes zero = roomy;
    memset(&zero[54], 0, 16);
    ImgStoreU32(&zero[46], 1);
    EXPECT_EQ(0u, ImgBmpProbe(zero.data(), static_cast<uint32_t>(zero.size()), &format0, &dims0, &levels0));
    Bytes unused = Make8(4, 2, 3, 16, Bytes(8, 1));
    memset(&unused[IMG_BMP_HEADERS], 0, 12);
    ImgStoreU32(&unused[46], 0);
    EXPECT_EQ(0u, ImgBmpProbe(unused.data(), static_cast<uint32_t>(unused.size()), &format0, &dims0, &levels0));
    // Masks are read from files longer than 65 bytes only: a 24-bit file
    // whose masks name no format is refused at 66 bytes and read by its
    // bits per pixel at 65.
    for (const uint32_t size : {65u, 66u}) {
        Bytes f24 = Make24(1, 1);
        ImgStoreU32(&f24[30], 3);
        f24.resize(size, 0);
        ImgStoreU32(&f24[2], size);
        ImgStoreU32(&f24[10], size - 4);
        ImgStoreU32(&f24[54], 0xF0F000);
        EXPECT_EQ(size == 65 ? 1u : 0u, ProbeExact(f24)) << size << " bytes";
    }
    // 16-bit masks in a 32-bit file would be read past their rows: refused.
    Bytes f = xrgb;
    const ImgFmtMasks masks = ImgFmtGetMasks(GR_FORMAT_RGB_565);
    ImgStoreU32(&f[54], masks.mask[2]);
    ImgStoreU32(&f[58], masks.mask[1]);
    ImgStoreU32(&f[62], masks.mask[0]);
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    EXPECT_EQ(0u, ImgBmpProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels));
    ImgMemFree(bits);
}

TEST(ImgBmp, RleDeltasMoveTheCursorAndOddAbsoluteRunsArePadded) {
    // 4 x 2 files, bottom row first; entry 255 where nothing is drawn.
    struct Case {
        const char* what;
        Bytes rle;
        uint32_t bottom[4], top[4];
    };
    const Case cases[] = {
        {"a delta along the row", {1, 3, 0, 2, 2, 0, 1, 4, 0, 1}, {3, 255, 255, 4}, {255, 255, 255, 255}},
        {"a delta up a row", {1, 3, 0, 2, 1, 1, 1, 4, 0, 1}, {3, 255, 255, 255}, {255, 255, 4, 255}},
        {"an odd absolute run and its pad", {0, 3, 1, 2, 3, 0, 1, 9, 0, 0, 4, 5, 0, 1}, {1, 2, 3, 9}, {5, 5, 5, 5}},
        {"data after the last row", {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 4, 3}, {1, 1, 1, 1}, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d;
        Decode(Make8(4, 2, 1, 256, c.rle), &d);
        ASSERT_EQ(1u, d.ok);
        for (uint32_t x = 0; x < 4; ++x) {
            ExpectIndex(d, x, 1, c.bottom[x]);
            ExpectIndex(d, x, 0, c.top[x]);
        }
    }
    // RLE8 data as large as the rows is not kept.
    ImgBits flat = ImgMemAlloc(GR_FORMAT_P_8, Coord2u(4, 1), 1, IMG_MEM_CATEGORY);
    memset(flat[0], 1, 4);
    EXPECT_EQ(0u, Field(Encode(u"a.rle", flat, GR_FORMAT_P_8, Coord2u(4, 1)), 30));
    ImgMemFree(flat);
}

TEST(ImgBmp, RleDecodingWritesNothingPastTheLevel) {
    const Bytes file = Make8(4, 2, 1, 256, {2, 1, 0, 1});
    uint8_t guarded[24 + 6];
    memset(guarded, 0xEE, sizeof(guarded));
    uint8_t* level[1] = {guarded};
    ASSERT_EQ(1u, ImgBmpDecode(file.data(), static_cast<uint32_t>(file.size()), GR_FORMAT_RGB_888, Coord2u(4, 2), 1,
                               TARGET_PLATFORM_WIN32, level));
    EXPECT_EQ(Bytes(6, 0xEE), Bytes(guarded + 24, guarded + 30));
}

TEST(ImgBmp, RleRunsDeltasAndLineEndsStayInsideTheImage) {
    // Bottom row: two of index 1, end of line (the rest gets entry 255).
    // Top row: a run of 200 of index 2 past the row's end, an absolute run
    // past the end, a delta far outside, then the data stops short.
    const Bytes rle = {2, 1, 0, 0, 200, 2, 0, 5, 3, 3, 3, 3, 3, 0, 0, 2, 50, 50, 7};
    Decoded d;
    Decode(Make8(4, 2, 1, 256, rle), &d);
    ASSERT_EQ(1u, d.ok);
    for (uint32_t x = 0; x < 4; ++x)
        ExpectIndex(d, x, 0, 2);
    ExpectIndex(d, 0, 1, 1);
    ExpectIndex(d, 1, 1, 1);
    ExpectIndex(d, 2, 1, 255);
    ExpectIndex(d, 3, 1, 255);

    // Data cut at every length: never read past the file.
    for (size_t n = 0; n < rle.size(); ++n) {
        Bytes cut = Make8(4, 2, 1, 256, Bytes(rle.begin(), rle.begin() + static_cast<long>(n)));
        Decoded c;
        Decode(cut, &c);
        EXPECT_EQ(1u, c.ok) << n;
    }
}

TEST(ImgBmp, ProbeLimitsHeaderSizesOffsetsAndSides) {
    struct Case {
        const char* what;
        Bytes file;
        uint32_t accepted;
    };
    Bytes lateData = Make24(1, 1, 16);
    lateData.insert(lateData.begin() + 30, 0);
    ImgStoreU32(&lateData[2], static_cast<uint32_t>(lateData.size()));
    ImgStoreU32(&lateData[10], 31);
    Bytes earlyData = Make24(1, 1, 16);
    ImgStoreU32(&earlyData[10], 29);
    Bytes reserved = Make24(1, 1);
    reserved[9] = 1;
    // Bits per pixel end at byte 30: the first pixel byte of a 15-byte header.
    Bytes header15 = Make24(1, 1, 15);
    header15[29] = 0;
    // An image size past the file, inside a 24-byte header or past a 23-byte one.
    Bytes sized = Make24(1, 1, 24), unsized = Make24(1, 1, 23);
    ImgStoreU32(&sized[34], 1000);
    ImgStoreU32(&unsized[34], 1000);
    const Case cases[] = {
        {"1 x 1 with a 40-byte header", Make24(1, 1), 1},
        {"a 16-byte header", Make24(1, 1, 16), 1},
        {"a 15-byte header", header15, 0},
        {"pixels a byte after the header", lateData, 1},
        {"pixels inside the header", earlyData, 0},
        {"the reserved word's last byte", reserved, 0},
        {"an image size in a 24-byte header", sized, 0},
        {"no image size in a 23-byte header", unsized, 1},
        {"65536 wide", Make24(IMG_MAX_DIM, 1), 1},
        {"65537 wide", Make24(IMG_MAX_DIM + 1, 1), 0},
        {"65536 high", Make24(1, IMG_MAX_DIM), 1},
        {"65537 high", Make24(1, IMG_MAX_DIM + 1), 0},
    };
    for (const Case& c : cases) {
        Coord2u dims;
        EXPECT_EQ(c.accepted, ProbeExact(c.file, &dims)) << c.what;
    }
    // Every cut of a file is refused without a read past it.
    const Bytes small = Make24(1, 1, 16);
    for (size_t n = 0; n < small.size(); ++n) {
        Bytes cut(small.begin(), small.begin() + static_cast<long>(n));
        if (n >= 6)
            ImgStoreU32(&cut[2], static_cast<uint32_t>(n));
        EXPECT_EQ(0u, ProbeExact(cut)) << n;
    }
}

TEST(ImgBmp, ProbeRefusesFilesThatDoNotAddUp) {
    ImgBits bits = Random(GR_FORMAT_RGB_888, Coord2u(5, 3), 9);
    const Bytes good = Encode(u"a.bmp", bits, GR_FORMAT_RGB_888, Coord2u(5, 3));
    ImgMemFree(bits);
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    ASSERT_EQ(1u, ImgBmpProbe(good.data(), static_cast<uint32_t>(good.size()), &format, &dims, &levels));
    struct Patch {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const Patch patches[] = {
        {"file size", 2, 7},           {"reserved", 6, 1},          {"data offset past the file", 10, 5000},
        {"header size", 14, 8},        {"planes", 26, 2},           {"4 bits", 28, 4},
        {"compression 2", 30, 2},      {"RLE8 of 24 bits", 30, 1},  {"image size past the file", 34, 4000},
        {"image size short", 34, 20},  {"negative height", 22, 0xFFFFFFFD}, {"zero width", 18, 0},
    };
    for (const Patch& p : patches) {
        Bytes bad = good;
        if (p.offset == 26 || p.offset == 28) {
            bad[p.offset] = static_cast<uint8_t>(p.value);
            bad[p.offset + 1] = 0;
        } else {
            ImgStoreU32(&bad[p.offset], p.value);
        }
        EXPECT_EQ(0u, ImgBmpProbe(bad.data(), static_cast<uint32_t>(bad.size()), &format, &dims, &levels)) << p.what;
    }
    // Rows missing from the end of an uncompressed file with no image size.
    Bytes cut(good.begin(), good.end() - 4);
    ImgStoreU32(&cut[2], static_cast<uint32_t>(cut.size()));
    ImgStoreU32(&cut[34], 0);
    EXPECT_EQ(0u, ImgBmpProbe(cut.data(), static_cast<uint32_t>(cut.size()), &format, &dims, &levels));
    // A paletted file without room for its colours.
    Bytes crowded = Make8(2, 1, 0, 4, {1, 2, 0, 0});
    for (const uint32_t used : {4u, 5u, 9u}) {
        ImgStoreU32(&crowded[46], used);
        EXPECT_EQ(used == 4 ? 1u : 0u,
                  ImgBmpProbe(crowded.data(), static_cast<uint32_t>(crowded.size()), &format, &dims, &levels))
            << used << " colours in room for 4";
    }
}

}  // namespace
