#include "Engine/Gr/Img/ImgJpeg.h"

#include "Engine/Gr/Img/ImgPictureTestSupport.h"
#include "Tests/Support/LibjpegWrite.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

using TestSupport::CLogLines;
using namespace ImgPictureTest;

// libjpeg-turbo as the yardstick: it writes the test files and decodes
// them for comparison.
struct Oracle {
    using Options = TestSupport::LibjpegOptions;

    struct Error {
        jpeg_error_mgr mgr;
        jmp_buf jump;
    };
    static void Exit(j_common_ptr info) { longjmp(reinterpret_cast<Error*>(info->err)->jump, 1); }

    // Pixels are RGB (or grey) rows.
    static Bytes Encode(const Bytes& pixels, uint32_t width, uint32_t height, const Options& o) {
        return TestSupport::LibjpegWrite(pixels.data(), width, height, o);
    }

    // BGRX (colour) or grey rows; empty when libjpeg refuses the file.
    static Bytes Decode(const Bytes& file, uint32_t* components) {
        jpeg_decompress_struct info;
        Error err;
        info.err = jpeg_std_error(&err.mgr);
        err.mgr.error_exit = Exit;
        if (setjmp(err.jump)) {
            jpeg_destroy_decompress(&info);
            return {};
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        *components = static_cast<uint32_t>(info.num_components);
        info.out_color_space = info.num_components == 3 ? JCS_EXT_BGRX : JCS_GRAYSCALE;
        info.dct_method = JDCT_ISLOW;
        info.do_fancy_upsampling = TRUE;
        jpeg_start_decompress(&info);
        const uint32_t stride = info.output_width * static_cast<uint32_t>(info.output_components);
        Bytes out(static_cast<size_t>(stride) * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = out.data() + static_cast<size_t>(info.output_scanline) * stride;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        return out;
    }
};

// A smooth picture with some detail, so that every transform path runs.
Bytes Picture(uint32_t width, uint32_t height, uint32_t components, uint32_t seed = 1) {
    Bytes pixels(static_cast<size_t>(width) * height * components);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < components; ++c) {
                const uint32_t noise = ImgTestNext(&seed) & 15;
                pixels[(y * width + x) * components + c] =
                    static_cast<uint8_t>((x * 255 / width + y * 97 / height + c * 60 + noise) & 255);
            }
    return pixels;
}

class ImgJpeg : public testing::Test {
protected:
    TestSupport::CLogLines m_log;
    void SetUp() override {
    }
};

// The offset of the first marker FF code.
size_t MarkerAt(const Bytes& file, uint8_t code) {
    size_t at = 0;
    while (!(file[at] == 0xFF && file[at + 1] == code))
        ++at;
    return at;
}

// A hand-made grey 8 x 8 baseline file: unit quantisation, a DC table of
// the single 1-bit code for symbol 0 and an AC table of two 1-bit codes
// (0 = the given symbol, 1 = end of block), then the scan bits.
Bytes HandMade(uint8_t acSymbol, const Bytes& scan) {
    Bytes f = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    f.insert(f.end(), 64, 1);
    const uint8_t sof[] = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00};
    f.insert(f.end(), sof, sof + sizeof(sof));
    const uint8_t dcTable[] = {0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
    f.insert(f.end(), dcTable, dcTable + sizeof(dcTable));
    const uint8_t acTable[] = {0xFF, 0xC4, 0x00, 0x15, 0x10, 2, 0, 0, 0, 0, 0,
                               0,    0,    0,    0,    0,    0, 0, 0, 0, 0, acSymbol, 0x00};
    f.insert(f.end(), acTable, acTable + sizeof(acTable));
    const uint8_t sos[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
    f.insert(f.end(), sos, sos + sizeof(sos));
    f.insert(f.end(), scan.begin(), scan.end());
    f.push_back(0xFF);
    f.push_back(0xD9);
    return f;
}

TEST_F(ImgJpeg, DecodesLikeLibjpegForEverySamplingLayout) {
    struct Case {
        uint32_t components, h, v, width, height;
    };
    const Case cases[] = {
        {1, 1, 1, 37, 21}, {3, 1, 1, 33, 17}, {3, 2, 1, 35, 19}, {3, 1, 2, 21, 35},
        {3, 2, 2, 45, 29}, {3, 2, 2, 1, 1},   {3, 4, 1, 40, 9},  {3, 2, 2, 5, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.components << " components " << c.h << "x" << c.v << " " << c.width
                                        << "x" << c.height);
        Oracle::Options o;
        o.components = c.components;
        o.h = c.h;
        o.v = c.v;
        const Bytes file = Oracle::Encode(Picture(c.width, c.height, c.components), c.width, c.height, o);
        uint32_t components = 0;
        const Bytes expected = Oracle::Decode(file, &components);
        Decoded d;
        Decode(file, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(c.components == 3 ? GR_FORMAT_XRGB_8888 : GR_FORMAT_L_8, d.format);
        EXPECT_EQ(Coord2u(c.width, c.height), d.dims);
        EXPECT_EQ(1u, d.levels);
        const Bytes got = d.Level0();
        ASSERT_EQ(expected.size(), got.size());
        // The transform and the filters round slightly differently; the
        // alpha byte is always opaque.
        uint32_t worst = 0;
        uint64_t total = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (c.components == 3 && i % 4 == 3) {
                ASSERT_EQ(255, got[i]) << i;
                continue;
            }
            const uint32_t diff = static_cast<uint32_t>(abs(got[i] - expected[i]));
            worst = diff > worst ? diff : worst;
            total += diff;
        }
        // The generic repeat of 4:1 chroma is not libjpeg's filter.
        EXPECT_LE(worst, c.h == 4 ? 24u : 4u);
        EXPECT_LT(static_cast<double>(total) / static_cast<double>(got.size()), c.h == 4 ? 3.0 : 0.6);
    }
}

// Offsets of the markers FF code in a file, from the first scan on.
std::vector<size_t> MarkersAfterScan(const Bytes& file, uint8_t code) {
    std::vector<size_t> at;
    size_t i = 0;
    while (i + 1 < file.size() && !(file[i] == 0xFF && file[i + 1] == 0xDA))
        ++i;
    for (; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == code)
            at.push_back(i);
    return at;
}

TEST_F(ImgJpeg, StrayBytesBeforeARestartMarkerAndFillBytesBeforeAMarkerLeaveThePixels) {
    Oracle::Options o;
    o.restart = 4;
    const Bytes clean = Oracle::Encode(Picture(48, 40, 3, 6), 48, 40, o);
    Decoded want;
    Decode(clean, &want);
    ASSERT_EQ(1u, want.ok);
    const std::vector<size_t> restarts = MarkersAfterScan(clean, 0xD2);
    ASSERT_EQ(1u, restarts.size());

    // Bytes the interval does not use, before its marker: the next interval
    // starts after the marker all the same.
    Bytes stray = clean;
    stray.insert(stray.begin() + static_cast<long>(restarts[0]), 16, 0x5A);
    // Fill bytes before a restart marker and before the end.
    Bytes filled = clean;
    filled.insert(filled.end() - 2, 3, 0xFF);
    filled.insert(filled.begin() + static_cast<long>(restarts[0]), 2, 0xFF);
    for (const Bytes* file : {&stray, &filled}) {
        Decoded got;
        Decode(*file, &got);
        ASSERT_EQ(1u, got.ok);
        EXPECT_EQ(want.Level0(), got.Level0());
    }
}

// Restart markers, and each component in a scan of its own.
TEST_F(ImgJpeg, RestartMarkersAndSeparateScansDecodeLikeTheSameImageWithout) {
    for (const bool separate : {false, true})
        for (const uint32_t h : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << (separate ? "separate scans " : "restarts ") << h);
            Oracle::Options o;
            o.h = o.v = h;
            const Bytes pixels = Picture(50, 34, 3, 9);
            const Bytes plain = Oracle::Encode(pixels, 50, 34, o);
            o.restart = separate ? 0 : 1;
            o.separateScans = separate;
            const Bytes other = Oracle::Encode(pixels, 50, 34, o);
            ASSERT_NE(other, plain);
            Decoded a, b;
            Decode(plain, &a);
            Decode(other, &b);
            ASSERT_EQ(1u, a.ok);
            ASSERT_EQ(1u, b.ok);
            EXPECT_EQ(a.Level0(), b.Level0());
        }
}

TEST_F(ImgJpeg, ProbeRefusesWhatIsNotABaselineHeader) {
    Oracle::Options o;
    const Bytes good = Oracle::Encode(Picture(16, 16, 3), 16, 16, o);
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    ASSERT_EQ(1u, ImgJpegProbe(good.data(), static_cast<uint32_t>(good.size()), &format, &dims, &levels));
    EXPECT_EQ(GR_FORMAT_XRGB_8888, format);
    EXPECT_EQ(Coord2u(16, 16), dims);
    EXPECT_EQ(1u, levels);

    o.progressive = true;
    const Bytes progressive = Oracle::Encode(Picture(16, 16, 3), 16, 16, o);
    EXPECT_EQ(0u, ImgJpegProbe(progressive.data(), static_cast<uint32_t>(progressive.size()), &format, &dims, &levels));
    Decoded d;
    Decode(progressive, &d);
    EXPECT_EQ(0u, d.ok);
    EXPECT_TRUE(m_log.Has("Unknown image file format"));

    // Offsets into the frame header of a libjpeg 4:4:4 file.
    const size_t sof = MarkerAt(good, 0xC0);
    struct Patch {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    const Patch patches[] = {
        {"precision 12", 4, 12},         {"two components", 9, 2},        {"zero height", 5, 0},
        {"bad component id", 10, 7},     {"sampling 5", 11, 0x51},        {"quant table 4", 12, 4},
        {"sampling 3 beside 4", 14, 0x33},  {"across only", 14, 0x34},       {"down only", 14, 0x43},
    };
    for (const Patch& p : patches) {
        Bytes bad = good;
        bad[sof + p.offset] = p.value;
        if (p.offset == 5)
            bad[sof + 6] = 0;
        if (p.offset == 14)
            bad[sof + 11] = 0x44;
        EXPECT_EQ(0u, ImgJpegProbe(bad.data(), static_cast<uint32_t>(bad.size()), &format, &dims, &levels)) << p.what;
    }
    // Cut inside the header at every length.
    for (size_t n = 0; n < sof + 19; ++n)
        EXPECT_EQ(0u, ImgJpegProbe(good.data(), static_cast<uint32_t>(n), &format, &dims, &levels)) << n;
}

// Each header and scan-header rule on the hand-made file: a patch that
// breaks one refuses the file; the allowed variants decode.
TEST_F(ImgJpeg, HeaderAndScanHeaderRulesOfTheHandMadeFile) {
    // DC difference 0, then end of block.
    const Bytes good = HandMade(0xF1, {0x7F});
    Decoded base;
    Decode(good, &base);
    ASSERT_EQ(1u, base.ok);
    ASSERT_EQ(Coord2u(8, 8), base.dims);
    EXPECT_EQ(128, base.bits[0][0]);

    const size_t sof = MarkerAt(good, 0xC0), sos = MarkerAt(good, 0xDA), dqt = MarkerAt(good, 0xDB);
    const size_t dht = MarkerAt(good, 0xC4);
    struct Case {
        const char* what;
        size_t at;        // offset of the byte set
        uint8_t value;
        Bytes insert;     // or bytes inserted before the frame
        bool decodes;
        Bytes scan = {};  // or the scan header in place of the file's
    };
    const Case cases[] = {
        {"frame type SOF1", sof + 1, 0xC1, {}, true},
        {"frame type SOF3", sof + 1, 0xC3, {}, false},
        {"frame length one long", sof + 3, 0x0C, {}, false},
        {"zero width", sof + 8, 0x00, {}, false},
        {"component id 1", sof + 10, 0x01, {}, true},
        {"component id 2", sof + 10, 0x02, {}, false},
        {"sampling 0", sof + 11, 0x01, {}, false},
        {"vertical sampling 5", sof + 11, 0x15, {}, false},
        {"vertical sampling 0", sof + 11, 0x10, {}, false},
        {"vertical sampling 4", sof + 11, 0x14, {}, true},
        {"quant table 3", sof + 12, 0x03, {}, true},
        {"table class 2", dht + 4, 0x20, {}, false},
        {"table id 4", dht + 4, 0x04, {}, false},
        {"16-bit quantisation", dqt + 4, 0x10, {}, false},
        {"quant id 4", dqt + 4, 0x04, {}, false},
        {"quant length one long", dqt + 3, 0x44, {}, false},
        {"scan of two components", sos + 4, 0x02, {}, false},
        {"scan length one long", sos + 3, 0x09, {}, false},
        {"scan names no component", sos + 5, 0x07, {}, false},
        {"scan DC table 4", sos + 6, 0x40, {}, false},
        {"scan AC table 4", sos + 6, 0x04, {}, false},
        {"scan AC table undefined", sos + 6, 0x01, {}, false},
        {"spectral start 1", sos + 7, 0x01, {}, false},
        {"approximation 1", sos + 9, 0x01, {}, false},
        {"restart interval", 0, 0, {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01}, true},
        {"restart length 5", 0, 0, {0xFF, 0xDD, 0x00, 0x05, 0x00, 0x01, 0x00}, false},
        {"comment and APP1", 0, 0, {0xFF, 0xFE, 0x00, 0x03, 0x41, 0xFF, 0xE1, 0x00, 0x02}, true},
        {"fill bytes before a marker", 0, 0, {0xFF, 0xFF, 0xFF}, true},
        {"unknown marker", 0, 0, {0xFF, 0xC8, 0x00, 0x02}, false},
        {"scan of no component", 0, 0, {}, false, {0xFF, 0xDA, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00}},
        {"scan naming the one component twice", 0, 0, {}, false,
         {0xFF, 0xDA, 0x00, 0x0A, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        if (!c.scan.empty()) {
            file.erase(file.begin() + static_cast<long>(sos), file.begin() + static_cast<long>(sos + 10));
            file.insert(file.begin() + static_cast<long>(sos), c.scan.begin(), c.scan.end());
        } else if (c.insert.empty())
            file[c.at] = c.value;
        else
            file.insert(file.begin() + static_cast<long>(sof), c.insert.begin(), c.insert.end());
        if (std::string(c.what) == "quant table 3")
            file[dqt + 4] = 0x03;
        Decoded d;
        Decode(file, &d);
        EXPECT_EQ(c.decodes ? 1u : 0u, d.ok);
        if (c.decodes && d.ok)
            EXPECT_EQ(base.Level0(), d.Level0());
    }
}

TEST_F(ImgJpeg, AScanCutShortByAMarkerEndsTheScanAndATruncatedFileFails) {
    Oracle::Options o;
    o.components = 1;
    const Bytes pixels = Picture(64, 64, 1, 3);
    const Bytes file = Oracle::Encode(pixels, 64, 64, o);
    Decoded full;
    Decode(file, &full);
    ASSERT_EQ(1u, full.ok);

    // The first 60% of the file, then EOI: the rows decoded before the cut
    // are those of the whole file.
    Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() * 6 / 10));
    cut.push_back(0xFF);
    cut.push_back(0xD9);
    Decoded shortened;
    Decode(cut, &shortened);
    ASSERT_EQ(1u, shortened.ok);
    const Bytes a = full.Level0(), b = shortened.Level0();
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 64 * 8, b.begin()));
    EXPECT_NE(a, b);

    // Without the EOI the load fails with the decoder's error line.
    m_log.Clear();
    Decoded truncated;
    Decode(Bytes(file.begin(), file.begin() + static_cast<long>(file.size() * 6 / 10)), &truncated);
    EXPECT_EQ(0u, truncated.ok);
    EXPECT_EQ(nullptr, truncated.bits);
    EXPECT_TRUE(m_log.Has("Error decoding JPEG data!"));
}

TEST_F(ImgJpeg, CorruptEntropyDataFailsTheLoadAndLongRunsStopAtTheLastCoefficient) {
    // DC 0 then four runs of 15 zeros and a value of 1: the fourth run
    // passes position 63 and lands on it.
    const Bytes runs = HandMade(0xF1, {0b00010001, 0b00010000});
    Decoded d;
    Decode(runs, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_L_8, d.format);

    // A DC code missing from the table: the bits 1111... match nothing.
    m_log.Clear();
    Decoded bad;
    Decode(HandMade(0xF1, {0xFE, 0xFE, 0xFE}), &bad);
    EXPECT_EQ(0u, bad.ok);
    EXPECT_TRUE(m_log.Has("Error decoding JPEG data!"));

    // An AC symbol of size 0 other than the run of 16 ends its block: two
    // blocks 16 x 8, DC category 1 at quantiser 64; block 1 is DC +1 and
    // 0xD0, block 2 DC -1 and 0xD0.
    Bytes sizeZero = HandMade(0xD0, {0b01000011});
    sizeZero[7] = 64;
    const size_t frame = MarkerAt(sizeZero, 0xC0);
    sizeZero[frame + 8] = 16;
    const size_t dcTable = MarkerAt(sizeZero, 0xC4);
    sizeZero[dcTable + 21] = 1;
    Decoded ended;
    Decode(sizeZero, &ended);
    ASSERT_EQ(1u, ended.ok);
    ASSERT_EQ(Coord2u(16, 8), ended.dims);
    EXPECT_EQ(136, ended.bits[0][0]);
    EXPECT_EQ(128, ended.bits[0][15]);

    // A DC category beyond 16 behind a short code.
    m_log.Clear();
    Bytes category = HandMade(0xF1, {0x00});
    const size_t dc = MarkerAt(category, 0xC4);
    category[dc + 21] = 17;
    Decoded big;
    Decode(category, &big);
    EXPECT_EQ(0u, big.ok);
    EXPECT_TRUE(m_log.Has("Error decoding JPEG data!"));

    // A Huffman table whose counts overflow their code lengths.
    Bytes overfull = HandMade(0xF1, {0x00});
    const size_t dht = MarkerAt(overfull, 0xC4);
    overfull[dht + 5] = 3;  // three 1-bit codes
    overfull[dht + 3] = 0x16;
    overfull.insert(overfull.begin() + static_cast<long>(dht + 22), {0x01, 0x02});
    Decoded over;
    Decode(overfull, &over);
    EXPECT_EQ(0u, over.ok);
}

TEST_F(ImgJpeg, WritesXrgbAndRgbAndRefusesTheRest) {
    const uint32_t w = 24, h = 16;
    Bytes rgb(w * h * 3);
    for (uint32_t i = 0; i < w * h; ++i)
        for (uint32_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] = static_cast<uint8_t>(i % w * 4 + i / w * 3 + c * 40);
    ImgBits xrgb = ImgMemAlloc(GR_FORMAT_XRGB_8888, Coord2u(w, h), 1, IMG_MEM_CATEGORY);
    ImgBits rgb888 = ImgMemAlloc(GR_FORMAT_RGB_888, Coord2u(w, h), 1, IMG_MEM_CATEGORY);
    for (uint32_t i = 0; i < w * h; ++i) {
        for (uint32_t c = 0; c < 3; ++c)
            xrgb[0][i * 4 + c] = rgb888[0][i * 3 + c] = rgb[i * 3 + c];
        xrgb[0][i * 4 + 3] = 0x12;
    }
    for (const uint32_t format : {GR_FORMAT_XRGB_8888, GR_FORMAT_RGB_888}) {
        ImgByteArray out;
        ASSERT_EQ(1u, GrImageEncodeByExtension(u"shot.jpg", &out, format == GR_FORMAT_RGB_888 ? rgb888 : xrgb, format,
                                               Coord2u(w, h), 1, TARGET_PLATFORM_WIN32, 0));
        const Bytes file(out.Ptr(), out.Ptr() + out.Count());
        Decoded d;
        Decode(file, &d);
        ASSERT_EQ(1u, d.ok);
        ASSERT_EQ(GR_FORMAT_XRGB_8888, d.format);
        uint64_t total = 0;
        for (uint32_t i = 0; i < w * h; ++i)
            for (uint32_t c = 0; c < 3; ++c)
                total += static_cast<uint32_t>(abs(d.bits[0][i * 4 + c] - rgb[i * 3 + c]));
        EXPECT_LT(static_cast<double>(total) / (w * h * 3), 2.0);
    }
    ImgByteArray out;
    EXPECT_EQ(0u, GrImageEncodeByExtension(u"a.jps", &out, xrgb, GR_FORMAT_ARGB_8888, Coord2u(w, h), 1,
                                           TARGET_PLATFORM_WIN32, 0));
    ImgBits two = ImgMemAlloc(GR_FORMAT_XRGB_8888, Coord2u(w, h), 2, IMG_MEM_CATEGORY);
    EXPECT_EQ(0u, GrImageEncodeByExtension(u"a.jpg", &out, two, GR_FORMAT_XRGB_8888, Coord2u(w, h), 2,
                                           TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(0u, out.Count());
    ImgMemFree(two);
    ImgMemFree(xrgb);
    ImgMemFree(rgb888);
}

}  // namespace

namespace {

// The decoder's transform against the plain one, on blocks as photos give
// them (large low frequencies, small high ones), sparse blocks and blocks
// that clip at both ends.
TEST(ImgJpegIdct, TheDecodersTransformGivesThePlainFormsSamples) {
    uint32_t seed = 5;
    auto random = [&](int32_t range) {
        return static_cast<int16_t>(static_cast<int32_t>(ImgTestNext(&seed) % (2 * range + 1)) - range);
    };
    for (uint32_t block = 0; block < 3000; ++block) {
        SCOPED_TRACE(block);
        alignas(16) int16_t coeffs[64] = {};
        const uint32_t kind = block % 3;
        for (uint32_t v = 0; v < 8; ++v)
            for (uint32_t u = 0; u < 8; ++u) {
                if (kind == 1 && ImgTestNext(&seed) % 8)
                    continue;
                const int32_t range = kind == 2 ? 600 : 1000 >> (u + v) / 2;
                coeffs[v * 8 + u] = random(range ? range : 1);
            }
        if (kind == 2)
            coeffs[0] = static_cast<int16_t>(block % 2 ? 1016 : -1024);
        uint8_t got[8 * 12], want[8 * 12];
        memset(got, 0xAA, sizeof(got));
        memset(want, 0xAA, sizeof(want));
        ImgJpegIdct(got, 12, coeffs);
        ImgJpegIdctPlain(want, 12, coeffs);
        ASSERT_EQ(0, memcmp(got, want, sizeof(got)));
    }
}

// The row steps after the transform against their plain forms, at every
// width up to past two vector steps, on random rows and on rows at the ends
// of the range.
TEST(ImgJpegRows, TheDecodersConversionAndUpsamplingGiveThePlainFormsBytes) {
    uint32_t seed = 11;
    for (uint32_t w = 1; w <= 70; ++w) {
        SCOPED_TRACE(w);
        for (uint32_t kind = 0; kind < 3; ++kind) {
            std::vector<uint8_t> a(w + 16), b(w + 16), c(w + 16);
            for (uint32_t i = 0; i < w; ++i) {
                a[i] = static_cast<uint8_t>(kind == 0 ? ImgTestNext(&seed) : kind == 1 ? 0 : 255);
                b[i] = static_cast<uint8_t>(kind == 0 ? ImgTestNext(&seed) : kind == 1 ? 255 : 0);
                c[i] = static_cast<uint8_t>(kind == 0 ? ImgTestNext(&seed) : i * 37);
            }
            std::vector<uint8_t> got(4 * w + 32, 0xAA), want(4 * w + 32, 0xAA);
            ImgJpegConvertRow(got.data(), a.data(), b.data(), c.data(), w);
            ImgJpegConvertRowPlain(want.data(), a.data(), b.data(), c.data(), w);
            ASSERT_EQ(want, got);
            std::fill(got.begin(), got.end(), 0xAA);
            std::fill(want.begin(), want.end(), 0xAA);
            ImgJpegUpsampleRow(got.data(), a.data(), c.data(), w);
            ImgJpegUpsampleRowPlain(want.data(), a.data(), c.data(), w);
            ASSERT_EQ(want, got);
        }
    }
}

}  // namespace
