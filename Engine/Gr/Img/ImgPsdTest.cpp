#include "Engine/Gr/Img/ImgPsd.h"

#include "Engine/Gr/Img/ImgPictureTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using TestSupport::CLogLines;
using namespace ImgPictureTest;

void Big(Bytes* f, uint32_t value, uint32_t size) {
    for (uint32_t i = size; i-- > 0;)
        f->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A header, empty sections and the compression word.
Bytes Header(uint32_t channels, uint32_t width, uint32_t height, uint32_t mode, uint32_t compression) {
    Bytes f = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    Big(&f, channels, 2);
    Big(&f, height, 4);
    Big(&f, width, 4);
    Big(&f, 8, 2);
    Big(&f, mode, 2);
    for (int s = 0; s < 3; ++s)
        Big(&f, 0, 4);
    Big(&f, compression, 2);
    return f;
}

TEST(ImgPsd, WrittenImagesReadBackIdentical) {
    for (const uint32_t format : {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_888, GR_FORMAT_L_8}) {
        SCOPED_TRACE(format);
        const Coord2u dims(5, 3);
        ImgBits bits = ImgMemAlloc(format, dims, 1, IMG_MEM_CATEGORY);
        uint32_t seed = format;
        const uint32_t size = static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, 0));
        for (uint32_t i = 0; i < size; ++i)
            bits[0][i] = static_cast<uint8_t>(ImgTestNext(&seed));
        ImgByteArray out;
        ASSERT_EQ(1u, GrImageEncodeByExtension(u"a.psd", &out, bits, format, dims, 1, TARGET_PLATFORM_WIN32, 0));
        const Bytes file(out.Ptr(), out.Ptr() + out.Count());
        const uint32_t n = ImgFmtGetBitCount(format) / 8;
        EXPECT_EQ(IMG_PSD_HEADER + 12 + 2 + size, file.size());
        EXPECT_EQ(n, file[13]);
        EXPECT_EQ(n == 1 ? 1 : 3, file[25]);
        // Planar: the first channel is red (grey alone).
        EXPECT_EQ(bits[0][n == 1 ? 0 : 2], file[IMG_PSD_HEADER + 14]);
        Decoded d;
        Decode(file, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(format, d.format);
        EXPECT_EQ(Bytes(bits[0], bits[0] + size), d.Level0());
        ImgMemFree(bits);
    }
}

TEST(ImgPsd, PackBitsRowsAndExtraChannels) {
    // Five channels of 130 x 1: channel c is a run of 128 (header 129), a
    // no-op (header 128) and two literals, so the fifth channel is ignored
    // and the fourth is alpha.
    Bytes f = Header(5, 130, 1, 3, 1);
    for (int c = 0; c < 5; ++c)
        Big(&f, 6, 2);
    for (uint8_t c = 0; c < 5; ++c)
        f.insert(f.end(), {129, static_cast<uint8_t>(10 + c), 128, 1, static_cast<uint8_t>(50 + c),
                           static_cast<uint8_t>(90 + c)});
    Decoded d;
    Decode(f, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_ARGB_8888, d.format);
    const Bytes level = d.Level0();
    for (uint32_t x = 0; x < 128; ++x)
        ASSERT_EQ(Bytes({12, 11, 10, 13}), Bytes(level.begin() + 4 * x, level.begin() + 4 * x + 4)) << x;
    EXPECT_EQ(Bytes({52, 51, 50, 53, 92, 91, 90, 93}), Bytes(level.begin() + 512, level.end()));

    // Rows as writers pack them: no-ops anywhere, a row of no-ops and one
    // literal of three.
    Bytes g = Header(1, 3, 1, 1, 1);
    Big(&g, 7, 2);
    g.insert(g.end(), {128, 128, 2, 7, 8, 9, 128});
    Decoded e;
    Decode(g, &e);
    ASSERT_EQ(1u, e.ok);
    EXPECT_EQ(Bytes({7, 8, 9}), e.Level0());

    // A row whose packets make one pixel too many, or leave its bytes
    // unused, fails the load.
    for (const Bytes& row : {Bytes{129, 1, 129, 1, 1, 2}, Bytes{127, 1}, Bytes{128, 128}}) {
        Bytes bad = Header(3, 130, 1, 3, 1);
        for (int c = 0; c < 3; ++c)
            Big(&bad, static_cast<uint32_t>(row.size()), 2);
        for (int c = 0; c < 3; ++c)
            bad.insert(bad.end(), row.begin(), row.end());
        TestSupport::CLogLines log;
        Decoded b;
        Decode(bad, &b);
        EXPECT_EQ(0u, b.ok);
        EXPECT_TRUE(log.Has("Image is corrupt"));
    }
}

TEST(ImgPsd, GreyTakesItsFirstChannelAndTheRowTableCountsThemAll) {
    // Two channels of 2 x 2, PackBits: a table of four rows, then the grey
    // rows and the second channel's.
    Bytes f = Header(2, 2, 2, 1, 1);
    for (const uint32_t count : {3u, 4u, 3u, 3u})
        Big(&f, count, 2);
    f.insert(f.end(), {1, 4, 5, 128, 1, 6, 7, 128, 255, 9, 128, 255, 9});
    Decoded d;
    Decode(f, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_L_8, d.format);
    EXPECT_EQ(Bytes({4, 5, 6, 7}), d.Level0());
    // Raw: the second plane follows the first and is not read.
    Bytes raw = Header(2, 2, 1, 1, 0);
    raw.insert(raw.end(), {3, 4, 200, 201});
    Decoded r;
    Decode(raw, &r);
    ASSERT_EQ(1u, r.ok);
    EXPECT_EQ(Bytes({3, 4}), r.Level0());
}

TEST(ImgPsd, PackBitsPacketsMustFitTheirRowExactly) {
    // One grey row of 3 pixels: each packet list as its row's bytes.
    const struct {
        Bytes row;
        uint32_t ok;
    } rows[] = {
        {{254, 9}, 1},           // a repeat filling the row
        {{0, 5, 255, 6}, 1},     // a literal, then a repeat to the end
        {{2, 7, 8}, 0},          // a literal a byte short of its count
        {{3, 1, 2, 3, 4}, 0},    // a literal one pixel too long
        {{253, 9}, 0},           // a repeat one pixel too long
    };
    for (const auto& r : rows) {
        Bytes f = Header(1, 3, 1, 1, 1);
        Big(&f, static_cast<uint32_t>(r.row.size()), 2);
        f.insert(f.end(), r.row.begin(), r.row.end());
        uint8_t guarded[3 + 4];
        memset(guarded, 0xEE, sizeof(guarded));
        uint8_t* level[1] = {guarded};
        EXPECT_EQ(r.ok, ImgPsdDecode(f.data(), static_cast<uint32_t>(f.size()), GR_FORMAT_L_8, Coord2u(3, 1), 1,
                                     TARGET_PLATFORM_WIN32, level));
        EXPECT_EQ(Bytes(4, 0xEE), Bytes(guarded + 3, guarded + 7)) << "nothing past the row";
    }
    // Sides up to 65536.
    for (const auto& [width, height, ok] : {std::tuple<uint32_t, uint32_t, uint32_t>{65536, 1, 1},
                                            {65537, 1, 0}, {1, 65536, 1}, {1, 65537, 0}}) {
        Bytes f = Header(1, width, height, 1, 0);
        f.resize(f.size() + static_cast<size_t>(width) * height, 3);
        uint32_t format = 0, levels = 0;
        Coord2u dims;
        EXPECT_EQ(ok, ImgPsdProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels))
            << width << " x " << height;
    }
}

TEST(ImgPsd, EveryCutOfAFileIsRefusedWithoutAReadPastIt) {
    // Sections of 1, 2 and 3 bytes, then a PackBits grey image of 2 rows.
    Bytes f = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 1};
    for (uint32_t s = 1; s <= 3; ++s) {
        Big(&f, s, 4);
        f.resize(f.size() + s, 0);
    }
    Big(&f, 1, 2);
    Big(&f, 2, 2);
    Big(&f, 2, 2);
    f.insert(f.end(), {0, 5, 0, 6});
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    for (size_t n = 0; n <= f.size(); ++n) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[n ? n : 1]);
        if (n)
            memcpy(exact.get(), f.data(), n);
        EXPECT_EQ(n == f.size() ? 1u : 0u, ImgPsdProbe(exact.get(), static_cast<uint32_t>(n), &format, &dims, &levels))
            << n << " bytes";
    }
    // The second row's count runs past the file.
    Bytes late = f;
    late[late.size() - 5] = 200;
    EXPECT_EQ(0u, ImgPsdProbe(late.data(), static_cast<uint32_t>(late.size()), &format, &dims, &levels));
}

TEST(ImgPsd, TheHeaderMustBeAVersion1DocumentOf8BitGreyOrRgb) {
    const Bytes good = [] {
        Bytes g = Header(3, 2, 1, 3, 0);
        g.resize(g.size() + 6, 1);
        return g;
    }();
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    ASSERT_EQ(1u, ImgPsdProbe(good.data(), static_cast<uint32_t>(good.size()), &format, &dims, &levels));
    EXPECT_EQ(Coord2u(2, 1), dims);
    const struct {
        const char* what;
        size_t at;
        uint8_t value;
    } patches[] = {
        {"signature", 3, 'T'}, {"version 2", 5, 2},   {"16-bit depth", 23, 16}, {"CMYK", 25, 4},
        {"no width", 21, 0},   {"no height", 17, 0},  {"no grey channel", 13, 0},
    };
    for (const auto& p : patches) {
        Bytes bad = good;
        if (p.at == 13)
            bad[25] = 1;
        bad[p.at] = p.value;
        EXPECT_EQ(0u, ImgPsdProbe(bad.data(), static_cast<uint32_t>(bad.size()), &format, &dims, &levels)) << p.what;
    }
    EXPECT_EQ(0u, ImgPsdProbe(good.data(), IMG_PSD_HEADER - 1, &format, &dims, &levels));
}

TEST(ImgPsd, ProbeRefusesWhatWouldBeReadPastTheFile) {
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    auto probe = [&](const Bytes& f) {
        return ImgPsdProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels);
    };
    Bytes good = Header(3, 2, 2, 3, 0);
    good.resize(good.size() + 12, 7);
    ASSERT_EQ(1u, probe(good));
    EXPECT_EQ(GR_FORMAT_RGB_888, format);
    EXPECT_EQ(0u, probe(Bytes(good.begin(), good.end() - 1)));  // a raw plane short
    Bytes indexed = good;
    indexed[25] = 2;
    EXPECT_EQ(0u, probe(indexed));
    Bytes twoChannels = good;
    twoChannels[13] = 2;
    EXPECT_EQ(0u, probe(twoChannels));
    Bytes compressed = good;
    compressed[IMG_PSD_HEADER + 13] = 2;
    EXPECT_EQ(0u, probe(compressed));
    Bytes section = good;
    section[IMG_PSD_HEADER + 4] = 0x10;  // resources past the end
    EXPECT_EQ(0u, probe(section));
    // PackBits rows counted past the end.
    Bytes rle = Header(1, 4, 1, 1, 1);
    Big(&rle, 200, 2);
    rle.insert(rle.end(), {3, 1, 2, 3, 4});
    EXPECT_EQ(0u, probe(rle));
}

}  // namespace
