/*
 * Tests PNG files in both directions. Images from our encoder are read back through the general
 * decode and compared pixel by pixel, while libpng supplies the kinds our encoder never writes.
 * The probe is also called directly on files that are cut short or patched, and damaged pixel data
 * must fail the load with a log line and no output block.
 */
#include "Engine/Gr/Img/ImgPng.h"

#include "Engine/Gr/Img/ImgPictureTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <vector>

#include <png.h>

namespace {

using TestSupport::CLogLines;
using namespace ImgPictureTest;

// libpng writes the files no writer of ours makes (palette, grey, 16-bit,
// interlaced).
Bytes LibpngWrite(uint32_t width, uint32_t height, int depth, int colourType, int interlace, const Bytes& rows) {
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng passes &file back through png_get_io_ptr, so the callback can append each piece to
    // the vector.
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, size_t n) {
            Bytes* out = static_cast<Bytes*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, depth, colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A palette file needs its PLTE before the header is written. Two entries are enough, because
    // the test's rows hold only index 1.
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
        png_set_PLTE(png, info, palette, 2);
    }
    png_write_info(png, info);
    // rows must be height packed rows of equal length: 45 bytes over 5 rows give a stride of 9,
    // three pixels of 3 bytes.
    const size_t stride = rows.size() / height;
    std::vector<png_bytep> pointers(height);
    for (uint32_t y = 0; y < height; ++y)
        pointers[y] = const_cast<png_bytep>(rows.data() + y * stride);
    // Takes the whole image at once, so libpng can make the interlace passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

Bytes Encode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels = 1) {
    // The .png extension selects the writer. The result is empty when it refuses the image.
    return ImgPictureTest::Encode(u"pic.png", bits, format, dims, levels);
}

// The colour type byte of the IHDR that our writer puts first.
constexpr size_t COLOUR_TYPE_OFFSET = 25;

// Gives each test its own m_log, which the damage test searches for the message of a failed load.
class ImgPng : public testing::Test {
protected:
    TestSupport::CLogLines m_log;
    void SetUp() override {
    }
};

TEST_F(ImgPng, WritesEachFormatInItsLayoutAndReadsItBack) {
    struct Case {
        uint32_t format;
        Coord2u dims;
        uint8_t colourType;
        uint32_t readFormat;
    };
    // XRGB is never the format read back: a 32-bit file reads as ARGB and a 24-bit one as RGB.
    // Widths 4 and 8 stay in 24 bits, while width 3 goes through 32.
    const Case cases[] = {
        {GR_FORMAT_ARGB_8888, {5, 3}, 6, GR_FORMAT_ARGB_8888},
        {GR_FORMAT_RGB_888, {4, 2}, 2, GR_FORMAT_RGB_888},   // 24-bit rows as they are
        {GR_FORMAT_RGB_888, {3, 2}, 6, GR_FORMAT_ARGB_8888},  // through a 32-bit copy
        {GR_FORMAT_XRGB_8888, {8, 3}, 2, GR_FORMAT_RGB_888},
        {GR_FORMAT_XRGB_8888, {3, 2}, 6, GR_FORMAT_ARGB_8888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ImgFmtGetBitCount(c.format) << " bits " << c.dims.x << "x" << c.dims.y);
        ImgBits bits = Random(c.format, c.dims, c.dims.x * 7 + c.format);
        const Bytes file = Encode(bits, c.format, c.dims);
        // Guards the read below, also when the encoder refused and the file is empty. Offset 25 is
        // 8 bytes of signature, 4 of length, 4 of tag, 4 of width, 4 of height and 1 of depth.
        ASSERT_GT(file.size(), COLOUR_TYPE_OFFSET);
        EXPECT_EQ(c.colourType, file[COLOUR_TYPE_OFFSET]);
        Decoded d;
        Decode(file, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(c.readFormat, d.format);
        EXPECT_EQ(c.dims, d.dims);
        const uint32_t inBytes = ImgFmtGetBitCount(c.format) / 8, outBytes = ImgFmtGetBitCount(d.format) / 8;
        // One running index covers all rows, which relies on rows without padding. For RGB 3 wide,
        // pixel 2 starts at byte 6 in the source and at byte 8 in the result.
        for (uint32_t i = 0; i < c.dims.x * c.dims.y; ++i) {
            for (uint32_t k = 0; k < 3; ++k)
                ASSERT_EQ(bits[0][i * inBytes + k], d.bits[0][i * outBytes + k]) << i;
            // 32-bit rows keep the fourth byte as alpha (the X byte of XRGB
            // too); 24-bit pixels get 255.
            if (outBytes == 4) {
                ASSERT_EQ(inBytes == 4 ? bits[0][i * 4 + 3] : 255, d.bits[0][i * 4 + 3]) << i;
            }
        }
        ImgMemFree(bits);
    }
}

TEST_F(ImgPng, ReadsInterlacedFilesRowByRowAndRefusesOtherKinds) {
    // A 3-wide 24-bit file, interlaced: every row lands in place.
    Bytes rows(3 * 3 * 5);
    // 11 is odd, so the 45 values stay distinct even after wrapping at 256, and a row or pixel in
    // the wrong place shows up.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(i * 11);
    const Bytes file = LibpngWrite(3, 5, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, rows);
    Decoded d;
    Decode(file, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_RGB_888, d.format);
    // libpng takes red first, so pixel 1, bytes 3, 4, 5 of the input, is expected at 5, 4, 3.
    for (uint32_t i = 0; i < 15; ++i)
        for (uint32_t k = 0; k < 3; ++k)
            ASSERT_EQ(rows[i * 3 + k], d.bits[0][i * 3 + 2 - k]) << i;  // stored blue first

    struct Refused {
        const char* what;
        int depth, colourType;
        uint32_t bytesPerRow;
    };
    // bytesPerRow is for 4 pixels: one byte each for palette and grey, two with alpha, and 3 * 2 =
    // 6 for 16-bit colour.
    const Refused refused[] = {
        {"palette", 8, PNG_COLOR_TYPE_PALETTE, 4},
        {"grey", 8, PNG_COLOR_TYPE_GRAY, 4},
        {"grey alpha", 8, PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"16-bit", 16, PNG_COLOR_TYPE_RGB, 24},
    };
    for (const Refused& r : refused) {
        const Bytes other = LibpngWrite(4, 2, r.depth, r.colourType, PNG_INTERLACE_NONE, Bytes(r.bytesPerRow * 2, 1));
        uint32_t format = 0, levels = 0;
        Coord2u dims;
        EXPECT_EQ(0u, ImgPngProbe(other.data(), static_cast<uint32_t>(other.size()), &format, &dims, &levels))
            << r.what;
    }
}

TEST_F(ImgPng, ProbeReadsOnlyInsideTheFileAndDamagedDataFailsTheLoad) {
    ImgBits bits = Random(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 3);
    const Bytes file = Encode(bits, GR_FORMAT_ARGB_8888, Coord2u(16, 16));
    ImgMemFree(bits);
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    ASSERT_EQ(1u, ImgPngProbe(file.data(), static_cast<uint32_t>(file.size()), &format, &dims, &levels));
    EXPECT_EQ(Coord2u(16, 16), dims);
    // Cut through the signature and the header fields.
    for (uint32_t n = 0; n < 26; ++n) {
        // A copy of its own ends the buffer at n, so a read past the cut does not land in the rest
        // of the file. With n at 0 the probe must look at the size before the data.
        const Bytes cut(file.begin(), file.begin() + n);
        EXPECT_EQ(0u, ImgPngProbe(cut.data(), n, &format, &dims, &levels)) << n;
    }
    // The header alone is enough; a damaged signature is not a PNG.
    EXPECT_EQ(1u, ImgPngProbe(file.data(), 26, &format, &dims, &levels));
    Bytes foreign = file;
    // Changes the P of the signature and leaves IHDR whole, so finding the tag must not be enough.
    foreign[1] = 'Q';
    EXPECT_EQ(0u, ImgPngProbe(foreign.data(), static_cast<uint32_t>(foreign.size()), &format, &dims, &levels));
    // Sizes: none, or more than the library holds, on either side.
    struct Size {
        uint32_t width, height, found;
    };
    // IMG_MAX_DIM itself is still accepted; one more on either side is not.
    for (const Size& size : {Size{0, 16, 0}, Size{16, 0, 0}, Size{IMG_MAX_DIM + 1, 16, 0}, Size{16, IMG_MAX_DIM + 1, 0},
                             Size{IMG_MAX_DIM, IMG_MAX_DIM, 1}}) {
        Bytes sized = file;
        // Width sits at 16 and height at 20, high byte first. The chunk's checksum no longer
        // matches, which the probe does not look at.
        for (uint32_t k = 0; k < 4; ++k) {
            sized[16 + k] = static_cast<uint8_t>(size.width >> (24 - 8 * k));
            sized[20 + k] = static_cast<uint8_t>(size.height >> (24 - 8 * k));
        }
        EXPECT_EQ(size.found, ImgPngProbe(sized.data(), static_cast<uint32_t>(sized.size()), &format, &dims, &levels))
            << size.width << "x" << size.height;
    }

    // A good header over damaged or missing pixel data.
    Bytes damagedFile = file;
    // Starts after the signature (8), the IHDR chunk (25) and the next chunk's length and tag (8),
    // and spares the closing IEND chunk (12). The header stays good, so the failure has to come
    // from the pixel data.
    for (size_t i = 41; i < damagedFile.size() - 12; i += 3)
        damagedFile[i] ^= 0x5A;
    const Bytes truncated(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
    const Bytes& damaged = damagedFile;
    for (const Bytes* bad : {&damaged, static_cast<const Bytes*>(&truncated)}) {
        // Otherwise the first file's message would also satisfy the check for the second.
        m_log.Clear();
        Decoded d;
        Decode(*bad, &d);
        EXPECT_EQ(0u, d.ok);
        EXPECT_EQ(nullptr, d.bits);
        EXPECT_TRUE(m_log.Has("Image is corrupt"));
    }
}

TEST_F(ImgPng, RefusesOtherFormatsLevelCountsAndEmptyImages) {
    ImgBits bits = Random(GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1);
    struct Refused {
        uint32_t format;
        Coord2u dims;
        uint32_t levels;
    };
    // In order: a format that is not handled, a second level, no columns, no rows. bits is really
    // 4 by 4 with one level, so the encoder has to refuse from its arguments before it reads
    // pixels.
    for (const Refused& r : {Refused{GR_FORMAT_L_8, {4, 4}, 1}, Refused{GR_FORMAT_ARGB_8888, {4, 4}, 2},
                             Refused{GR_FORMAT_ARGB_8888, {0, 4}, 1}, Refused{GR_FORMAT_RGB_888, {4, 0}, 1}}) {
        ImgByteArray out;
        EXPECT_EQ(0u, ImgPngEncode(bits, r.format, r.dims, r.levels, &out, TARGET_PLATFORM_WIN32, 0)) << r.format;
        // A refusal must leave no partial file behind in the output.
        EXPECT_EQ(0u, out.Count());
    }
    ImgMemFree(bits);
}

}  // namespace
