#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrGlyph.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrText.h"
#include "Engine/Gr/Img/ImgFormat.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::vector<uint8_t> Block(uint32_t w, uint32_t h, uint8_t value) {
    return std::vector<uint8_t>(size_t(w) * h, value);
}

// Glyph data of consecutive characters.
std::vector<uint8_t> Glyphs(const std::vector<std::vector<uint8_t>>& images, uint32_t w, uint32_t h, uint32_t top) {
    std::vector<uint8_t> out;
    for (const auto& image : images)
        FntRleEncode(image.data(), w, h, top, &out);
    return out;
}

struct FontHolder {
    CIGrFont* font;
    explicit FontHolder(CIGrFont* f) : font(f) {}
    ~FontHolder() { font->Release(); }
};

uint32_t Pixels(CIGrFont* font, const std::u16string& text, uint32_t flags, uint32_t* chars = nullptr) {
    uint32_t n = 0;
    const uint32_t w = font->MeasurePixels(reinterpret_cast<const wchar*>(text.c_str()), uint32_t(text.size()),
                                           UINT32_MAX, flags, &n);
    if (chars)
        *chars = n;
    return w;
}

}  // namespace

TEST(FntRle, UnitsSmallNumbersAndRunCounts) {
    // Units low half first: 15, 15, 0 is a run of 31; then 15, 3 is 19; then 1.
    const uint8_t runs[] = {0xFF, 0xF0, 0x13};
    FntRleReader r;
    r.StartUnits(runs, runs + sizeof(runs));
    uint32_t count = 0;
    ASSERT_TRUE(r.ReadRunCount(&count));
    EXPECT_EQ(count, 31u);
    ASSERT_TRUE(r.ReadRunCount(&count));
    EXPECT_EQ(count, 19u);
    ASSERT_TRUE(r.ReadRunCount(&count));
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(r.ReadRunCount(&count));
    // Small numbers: 9 = units 9 (8 | 1), 1 -> 1 + 8.
    const uint8_t small[] = {0x19, 0x07};
    r.StartUnits(small, small + 2);
    uint32_t v = 0;
    ASSERT_TRUE(r.ReadSmall(&v));
    EXPECT_EQ(v, 9u);
    ASSERT_TRUE(r.ReadSmall(&v));
    EXPECT_EQ(v, 7u);
    // A whole glyph: header top 0, width 31 (small 30 = 8|6, 3), height 1, type 0, then a run of 31 zeros.
    std::vector<uint8_t> g;
    const auto img = Block(31, 1, 0);
    FntRleEncode(img.data(), 31, 1, 0, &g);
    // top 0 | width-1 = 30 -> units 0xE, 0x3 | height-1 0 | type 0 | run 15, 15, 0
    const std::vector<uint8_t> expected = {0xE0, 0x03, 0xF0, 0x0F};
    EXPECT_EQ(g, expected);
    FntGlyphHeader h;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(FntRleDecode(g.data(), g.data() + g.size(), &h, &pixels));
    EXPECT_EQ(h.width, 31u);
    EXPECT_EQ(h.height, 1u);
    EXPECT_EQ(pixels, img);
    EXPECT_EQ(FntRleGlyphBytes(g.data(), g.data() + g.size()), 4u);
    // A glyph ending on a low half counts its last byte whole: 1 x 1, type 15, run 1.
    const uint8_t one[] = {0x00, 0xF0, 0x00, 0xAA};
    EXPECT_EQ(FntRleGlyphBytes(one, one + sizeof(one)), 3u);
}

TEST(FntRle, RoundTripsEveryRunTypeAndLevelTable) {
    std::vector<uint8_t> levels(7 * 5);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = FNT_RLE_LEVELS[(i * 7) % 16];
    std::vector<uint8_t> full = Block(3, 3, 0xFF);
    full[4] = 0;
    for (const auto& [img, w, h, type] :
         {std::tuple{levels, 7u, 5u, FNT_RLE_TYPE_LEVELS}, std::tuple{full, 3u, 3u, FNT_RLE_TYPE_FULL},
          std::tuple{Block(20, 9, 0), 20u, 9u, FNT_RLE_TYPE_ZERO}}) {
        std::vector<uint8_t> g;
        FntRleEncode(img.data(), w, h, 3, &g);
        FntGlyphHeader hdr;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(FntRleDecode(g.data(), g.data() + g.size(), &hdr, &pixels));
        EXPECT_EQ(hdr.type, type);
        EXPECT_EQ(hdr.top, 3u);
        EXPECT_EQ(pixels, img);
    }
}

TEST(FntRle, PixelsSkipsAndSpansReadOnFromWhereTheLastOneStopped) {
    // 5 x 2 of levels: spans of one pixel and runs of empty and full.
    const std::vector<uint8_t> img = {0x00, 0x00, 0x00, 0x79, 0xFF, 0xFF, 0xFF, 0xFF, 0x8D, 0x00};
    std::vector<uint8_t> g;
    FntRleEncode(img.data(), 5, 2, 0, &g);
    const auto end = g.data() + g.size();
    const struct {
        uint32_t skip;
        bool skipped;
        int next;  // the pixel after the skip, -1 for none
        uint32_t spanRest;
    } cases[] = {
        {0, true, 0x00, 2}, {1, true, 0x00, 1}, {2, true, 0x00, 0}, {3, true, 0x79, 0}, {5, true, 0xFF, 2},
        {9, true, 0x00, 0}, {10, true, -1, 0}, {11, false, -1, 0}, {FNT_RLE_SKIP_ALL, true, -1, 0},
    };
    for (const auto& c : cases) {
        FntRleReader r;
        ASSERT_TRUE(r.Start(g.data(), end));
        EXPECT_EQ(r.Skip(c.skip), c.skipped) << c.skip;
        uint8_t value = 0;
        EXPECT_EQ(r.NextPixel(&value), c.next >= 0) << c.skip;
        if (c.next >= 0) {
            EXPECT_EQ(value, c.next) << c.skip;
            uint32_t count = 0;
            // The rest of the span the pixel came from.
            ASSERT_EQ(r.NextSpan(&value, &count), c.spanRest > 0 || r.Remaining() > 0) << c.skip;
            if (c.spanRest)
                EXPECT_EQ(count, c.spanRest) << c.skip;
        }
        EXPECT_FALSE(r.Failed()) << c.skip;
    }
    // Pixel by pixel the whole glyph, then nothing.
    FntRleReader r;
    ASSERT_TRUE(r.Start(g.data(), end));
    std::vector<uint8_t> read(img.size());
    for (auto& p : read)
        ASSERT_TRUE(r.NextPixel(&p));
    EXPECT_EQ(read, img);
    uint8_t value = 0;
    EXPECT_FALSE(r.NextPixel(&value));
    EXPECT_EQ(r.EndPointer(), end);
}

TEST(FntRle, MalformedGlyphsAreRejectedWithoutReadingPastTheEnd) {
    std::vector<uint8_t> g;
    const auto img = Block(6, 6, 0x79);
    FntRleEncode(img.data(), 6, 6, 0, &g);
    // Cut short: every shorter prefix is malformed.
    for (size_t n = 0; n < g.size(); ++n) {
        std::vector<uint8_t> cut(g.begin(), g.begin() + n);
        EXPECT_EQ(FntRleGlyphBytes(cut.data(), cut.data() + cut.size()), 0u) << n;
    }
    // An unknown run type (unit 4 of the header).
    std::vector<uint8_t> bad = {0x00, 0x07, 0xFF};
    EXPECT_EQ(FntRleGlyphBytes(bad.data(), bad.data() + bad.size()), 0u);
    // A span longer than the glyph (1 x 1 with a run of 16).
    std::vector<uint8_t> over = {0x00, 0x00, 0x0F, 0x00};
    EXPECT_EQ(FntRleGlyphBytes(over.data(), over.data() + over.size()), 0u);
}

TEST(FntHistogram, PercentileAndMode) {
    FntHistogram h{};
    h.count[10] = 50;
    h.count[20] = 30;
    h.count[30] = 20;
    EXPECT_EQ(FntHistogramPercentile(h, 50, 1, 254), 20u);
    EXPECT_EQ(FntHistogramPercentile(h, 10, 1, 254), 10u);
    EXPECT_EQ(FntHistogramPercentile(h, 100, 1, 254), 254u);
    EXPECT_EQ(FntHistogramPercentile(h, 50, 40, 50), 40u);  // empty: the first
    EXPECT_EQ(FntHistogramMode(h, 15, 254), 20u);
}

TEST(FntColorRamp, DefaultThresholdsGiveColourWithScaledAlphaAndBlackBlockZeroEqualsNormal) {
    FontPackColorSet(FontPackColorImg);
    const uint32_t colour = 0x80336699;  // A = 0x80
    const uint32_t* ramp = FontColorRampGet(GR_FORMAT_ARGB_8888, colour, 0xFF00, 0xFFFF);
    for (uint32_t c = 0; c < 256; ++c) {
        const uint32_t a = c < 255 ? 0x80 * c / 255 : 0x80;
        EXPECT_EQ(ramp[c], (a << 24) | 0x336699) << c;
        EXPECT_EQ(ramp[FONT_RAMP_BLENDED_BLACK + c], ramp[c]) << c;
    }
    // A shadow level over empty glyph pixels is black with the level's alpha.
    const uint32_t k = 5, b = 0x80 * (16 * k) / 255;
    EXPECT_EQ(ramp[(k + 1) * 256 + 0], b << 24);
    // Cached by key.
    EXPECT_EQ(FontColorRampGet(GR_FORMAT_ARGB_8888, colour, 0xFF00, 0xFFFF), ramp);
    FontColorRampsRelease(1);
    EXPECT_EQ(FontColorRampCount(), 0u);
}

// Ramps of one colour under thresholds away from the default: coverage
// below t0 is clear, alpha climbs to A at t1; the colour goes from the dark
// colour (up to t1) to the text colour (at t2) to the bright colour (t3).
TEST(FntColorRamp, ThresholdsShapeAlphaAndColourFromDarkToBright) {
    FontPackColorSet(FontPackColorImg);
    // A 200, red 60, green 120, blue 30; bright (red 140, green 220, blue 90).
    const uint32_t colour = 0xC83C781E;
    struct Row {
        uint32_t colour;
        uint32_t t0, t1, t2, t3;
        uint32_t coverage;
        uint32_t argb;
    };
    const Row rows[] = {
        // t0 40, t1 100, t2 160, t3 220: dark is the colour x 100 / 160.
        {colour, 40, 100, 160, 220, 10, 0x00254B12},   // clear, dark
        {colour, 40, 100, 160, 220, 40, 0x00254B12},   // t0 is still clear
        {colour, 40, 100, 160, 220, 70, 0x64254B12},   // alpha 200 x 30 / 60, dark
        {colour, 40, 100, 160, 220, 100, 0xC8254B12},  // full alpha at t1
        {colour, 40, 100, 160, 220, 130, 0xC8306118},  // half way from dark to colour
        {colour, 40, 100, 160, 220, 160, 0xC83C781E},  // the colour at t2
        {colour, 40, 100, 160, 220, 190, 0xC864AA3C},  // half way to bright
        {colour, 40, 100, 160, 220, 220, 0xC88CDC5A},  // bright from t3 on
        {colour, 40, 100, 160, 220, 255, 0xC88CDC5A},
        // t1 above t2: the dark colour is the colour itself, alpha = coverage
        // below t1, and above t2 the colour brightens over t2 .. t3.
        {colour, 0, 200, 100, 255, 50, 0x323C781E},
        {colour, 0, 200, 100, 255, 100, 0x643C781E},
        {colour, 0, 200, 100, 255, 150, 0x96559831},
        {colour, 0, 200, 100, 255, 210, 0xC874BE48},
        {colour, 0, 200, 100, 255, 255, 0xC88CDC5A},
        // A light colour brightens no further than 255: (5 x 200 + 200) / 3.
        {0xFFC8C8C8, 40, 100, 160, 220, 230, 0xFFFFFFFF},
        {0xFFC8C8C8, 40, 100, 160, 220, 190, 0xFFE3E3E3},
        // t2 0: no dark colour to scale, black under the clear coverage 0.
        {colour, 0, 0, 0, 100, 0, 0x00000000},
        {colour, 0, 0, 0, 100, 50, 0xC864AA3C},
    };
    for (const Row& r : rows) {
        const uint32_t* ramp = FontColorRampGet(GR_FORMAT_ARGB_8888, r.colour, uint16_t(r.t0 | r.t1 << 8),
                                                uint16_t(r.t2 | r.t3 << 8));
        EXPECT_EQ(ramp[FONT_RAMP_NORMAL + r.coverage], r.argb)
            << std::hex << r.colour << " thresholds " << r.t0 << " " << r.t1 << " " << r.t2 << " " << r.t3
            << " coverage " << r.coverage;
    }
    EXPECT_EQ(FontColorRampCount(), 4u);
    FontColorRampsRelease(1);
}

// A blended-black entry lays the coverage's colour over black of the
// level's alpha (the alpha of coverage 16 k for block k + 1).
TEST(FntColorRamp, BlendedBlackBlocksLayTheColourOverTheLevelsBlack) {
    FontPackColorSet(FontPackColorImg);
    const uint32_t* ramp = FontColorRampGet(GR_FORMAT_ARGB_8888, 0xC83C781E, 40 | 100 << 8, 160 | 220 << 8);
    struct Row {
        uint32_t k, coverage, argb;
    };
    const Row rows[] = {
        // Black alpha 0 and a clear pixel: the dark colour stays, still clear.
        {0, 10, 0x00254B12},
        // k = 3: black alpha 200 x 8 / 60 = 26 under a clear pixel.
        {3, 10, 0x1A000000},
        // Under alpha 200: out alpha 255 - 229 x 55 / 255 = 206, each
        // channel x 200 / 206.
        {3, 130, 0xCE2E5E17},
        // k = 15: coverage 240 is past t1, black of the full alpha 200.
        {15, 10, 0xC8000000},
        // Bright over it: out alpha 255 - 55 x 55 / 255 = 244.
        {15, 255, 0xF472B449},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ramp[(r.k + 1) * 256 + r.coverage], r.argb) << std::hex << "k " << r.k << " coverage " << r.coverage;
    for (uint32_t c = 0; c < 256; ++c)
        EXPECT_EQ(ramp[FONT_RAMP_BLENDED_BLACK + c], ramp[FONT_RAMP_NORMAL + c]) << c;
    FontColorRampsRelease(1);
}

TEST(FntColorRamp, IdleRampsAreFreedAfterTheLimit) {
    FontColorRampGet(GR_FORMAT_ARGB_8888, 0xFFFFFFFF, 0xFF00, 0xFFFF);
    for (uint32_t i = 0; i < FONT_RAMP_IDLE_LIMIT; ++i)
        FontColorRampsRelease(0);
    EXPECT_EQ(FontColorRampCount(), 1u);
    FontColorRampsRelease(0);
    EXPECT_EQ(FontColorRampCount(), 0u);
}

TEST(FntConvert, EffectsSelectTheirConverterAndUnknownOnesFallBackWithAWarning) {
    FontPackColorSet(FontPackColorImg);
    const uint32_t* ramp = FontColorRampGet(GR_FORMAT_ARGB_4444, 0xFFFFFFFF, 0xFF00, 0xFFFF);
    // A 4 x 4 coverage image with one full pixel at (1, 1).
    uint8_t src[16] = {};
    src[5] = 255;
    const uint8_t* srcLevels[1] = {src};
    auto convert = [&](uint32_t flags) {
        std::vector<uint16_t> out(16, 0xABCD);
        uint8_t* dest[1] = {reinterpret_cast<uint8_t*>(out.data())};
        FontConvert(dest, {0, 0}, 4, srcLevels, {4, 4}, 1, flags, ramp, 2);
        return out;
    };
    CGrLogCapture log;
    const auto shadow = convert(0x12);
    EXPECT_FALSE(log.Logged("No converter"));
    EXPECT_NE(shadow[10], uint16_t(ramp[0]));  // the pixel below right gets the shadow
    const auto basic = convert(0x11);
    EXPECT_TRUE(log.Logged("FontConvert(): No converter available for effects 0x11"));
    EXPECT_EQ(basic, convert(0));
    EXPECT_EQ(basic[5], uint16_t(ramp[255]));
    EXPECT_EQ(basic[10], uint16_t(ramp[0]));
    const auto inverse = convert(FONT_EFFECT_INVERSE);
    EXPECT_EQ(inverse[5], uint16_t(ramp[0]));
    EXPECT_EQ(inverse[0], uint16_t(ramp[255]));
    FontColorRampsRelease(1);
}

namespace {

// A coverage image with empty runs, faint and full pixels and a full block
// (so the neighbourhood sums pass 255 x 2 and 255 x 12).
std::vector<uint8_t> Coverage(uint32_t w, uint32_t h, uint32_t seed) {
    std::vector<uint8_t> image(size_t(w) * h);
    for (uint32_t i = 0; i < image.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t r = (seed >> 16) % 8;
        image[i] = r < 3 ? 0 : r == 3 ? 255 : uint8_t(seed >> 8);
    }
    for (uint32_t y = 0; y < std::min(h, 3u); ++y)
        for (uint32_t x = 0; x < std::min(w, 3u); ++x)
            image[y * w + x] = 255;
    return image;
}

// The converters' pixel rules, as the effect table gives them: the ramp
// index of the destination pixel at (x, y).
uint32_t ExpectedIndex(uint32_t effects, const std::vector<uint8_t>& src, uint32_t w, uint32_t h, uint32_t x,
                       uint32_t y) {
    auto at = [&](uint32_t xx, uint32_t yy) { return uint32_t(src[yy * w + xx]); };
    auto level = [&](uint32_t s) { return ((s >> 4) + 1) * 256 + at(x, y); };
    auto boxSum = [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {  // inclusive
        uint32_t sum = 0;
        for (uint32_t yy = y0; yy <= y1; ++yy)
            for (uint32_t xx = x0; xx <= x1; ++xx)
                sum += at(xx, yy);
        return sum;
    };
    const uint32_t c = at(x, y);
    switch (effects) {
    case 0:
        return c;
    case FONT_EFFECT_BOLD:
        return x > 0 && at(x - 1, y) != 0 ? std::max(at(x - 1, y), c) : c;
    case FONT_EFFECT_INVERSE:
        return 255 - c;
    case FONT_EFFECT_OUTLINE: {
        const uint32_t s = std::min(255u, boxSum(x ? x - 1 : 0, std::min(w - 1, x + 1), y ? y - 1 : 0,
                                                 std::min(h - 1, y + 1)) /
                                              2);
        return s ? level(s) : c;
    }
    case FONT_EFFECT_SHADOW:
        return x > 0 && y > 0 && at(x - 1, y - 1) ? level(at(x - 1, y - 1)) : c;
    case FONT_EFFECT_SHADOW_INV:
        return x + 1 < w && y + 1 < h && at(x + 1, y + 1) ? level(at(x + 1, y + 1)) : c;
    case FONT_EFFECT_SHADOW_SOFT: {
        const uint32_t s = std::min(255u, boxSum(x >= 2 ? x - 2 : 0, std::min(w, x + 3) - 1,
                                                 y >= 2 ? y - 2 : 0, std::min(h, y + 3) - 1) /
                                              12);
        return s ? level(s) : c;
    }
    }
    ADD_FAILURE() << "no rule for effects " << effects;
    return 0;
}

}  // namespace

// Every registered converter, on two levels of a band placed inside a wider
// page, against its rule; the page outside the band stays as it was.
TEST(FntConvert, EachConverterPicksTheRampEntryOfItsRuleOnEveryLevel) {
    // Entries that differ in every byte, so a 1-byte pixel still tells most
    // of them apart.
    std::vector<uint32_t> ramp(FONT_RAMP_ENTRIES);
    for (uint32_t i = 0; i < FONT_RAMP_ENTRIES; ++i) {
        uint32_t v = (i + 1) * 0x9E3779B1u;
        v ^= v >> 15;
        v *= 0x85EBCA77u;
        ramp[i] = v ^ (v >> 13);
    }
    struct Converter {
        uint32_t bytes, effects;
    };
    const Converter converters[] = {
        {1, 0}, {2, 0}, {4, 0}, {2, FONT_EFFECT_BOLD}, {1, FONT_EFFECT_INVERSE}, {2, FONT_EFFECT_INVERSE},
        {4, FONT_EFFECT_INVERSE}, {2, FONT_EFFECT_OUTLINE}, {1, FONT_EFFECT_SHADOW}, {2, FONT_EFFECT_SHADOW},
        {4, FONT_EFFECT_SHADOW}, {2, FONT_EFFECT_SHADOW_INV}, {2, FONT_EFFECT_SHADOW_SOFT},
    };
    const FontConvPoint sizes[] = {{1, 1}, {1, 5}, {6, 1}, {7, 5}, {9, 6}};
    const FontConvPoint offset{2, 1};
    CGrLogCapture log;
    for (const Converter& conv : converters) {
        ASSERT_NE(FontConvFind(conv.bytes, conv.effects), nullptr) << conv.bytes << " " << conv.effects;
        for (const FontConvPoint band : sizes) {
            const uint32_t destWidth = band.x + 3, destHeight = band.y + 2;
            std::vector<uint8_t> src[2], dest[2];
            const uint8_t* srcLevels[2];
            uint8_t* destLevels[2];
            for (uint32_t i = 0; i < 2; ++i) {
                src[i] = Coverage(std::max(1u, band.x >> i), std::max(1u, band.y >> i), band.x * 31 + band.y + i);
                dest[i].assign(size_t(std::max(1u, destWidth >> i)) * std::max(1u, destHeight >> i) * conv.bytes,
                               0xEE);
                srcLevels[i] = src[i].data();
                destLevels[i] = dest[i].data();
            }
            FontConvert(destLevels, offset, destWidth, srcLevels, band, 2, conv.effects | FONT_FLAG_MNEMONIC,
                        ramp.data(), conv.bytes);
            for (uint32_t i = 0; i < 2; ++i) {
                const uint32_t w = std::max(1u, band.x >> i), h = std::max(1u, band.y >> i);
                const uint32_t pitch = std::max(1u, destWidth >> i), rows = std::max(1u, destHeight >> i);
                for (uint32_t y = 0; y < rows; ++y) {
                    for (uint32_t x = 0; x < pitch; ++x) {
                        uint32_t got = 0;
                        std::memcpy(&got, &dest[i][(size_t(y) * pitch + x) * conv.bytes], conv.bytes);
                        const uint32_t bx = x - (offset.x >> i), by = y - (offset.y >> i);
                        uint32_t want = 0xEEEEEEEE;
                        if (x >= (offset.x >> i) && bx < w && y >= (offset.y >> i) && by < h)
                            want = ramp[ExpectedIndex(conv.effects, src[i], w, h, bx, by)];
                        if (conv.bytes < 4)
                            want &= (1u << (8 * conv.bytes)) - 1;
                        ASSERT_EQ(got, want) << "bytes " << conv.bytes << " effects " << conv.effects << " band "
                                             << band.x << "x" << band.y << " level " << i << " at " << x << ","
                                             << y;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST(FntPen, SpacesAdvanceByTheWidthPastEveryEdge) {
    FntPen pen;
    pen.Reset(2);
    pen.edge[2] = 9;
    EXPECT_EQ(pen.Space(4), 9u);
    EXPECT_EQ(pen.x, 13u);
    for (uint32_t e : pen.edge)
        EXPECT_EQ(e, 13u);
}

// Placing tucks a glyph's zones under the ink placed so far, keeps a third
// of its reach from every edge, and committing moves each zone's edge.
TEST(FntPen, GlyphsArePlacedByTheirZonesAndCommittedPerZone) {
    FntPen pen = {0, {6, 20, 8, 1}};
    const FntKernProfile letter = {{1, 2, 10, 0}, {3, 0, 2, 4}, 1};
    // Zones: 6 - 1, 8 (left of its ink), 1 - 0; reach 12 / 3 keeps x at 20 - 4.
    EXPECT_EQ(pen.Place(letter, 1, 1), 16u);
    EXPECT_EQ(pen.Commit(letter, 2), 30u);
    EXPECT_EQ(pen.x, 18u);
    const uint32_t edges[4] = {22, 22, 30, 22};
    for (uint32_t z = 0; z < 4; ++z)
        EXPECT_EQ(pen.edge[z], edges[z]) << z;

    // Without a profile after a glyph without one: past edge 0, then the extra.
    FntPen plain = {3, {5, 50, 50, 50}};
    const FntKernProfile none = {{2, 2, 2, 2}, {3, 3, 3, 3}, 0};
    EXPECT_EQ(plain.Place(none, 2, 0), 7u);
    // After a kerned glyph the zones rule even without a profile.
    FntPen after = {2, {7, 3, 3, 3}};
    EXPECT_EQ(after.Place(none, 0, 1), 6u);
    // Committing without a profile puts every edge past the glyph's width.
    FntPen wide = {10, {12, 0, 0, 0}};
    const FntKernProfile five = {{0, 0, 0, 0}, {5, 0, 0, 0}, 0};
    EXPECT_EQ(wide.Commit(five, 1), 16u);
    for (uint32_t e : wide.edge)
        EXPECT_EQ(e, 16u);
    FntPen behind = {10, {20, 0, 0, 0}};
    EXPECT_EQ(behind.Commit(five, 1), 21u);
}

class GrFontTest : public testing::Test {
protected:
    // 'a' and 'b' 4 x 6 full blocks, '_' a 6 x 1 bar, in a 12 pixel cell.
    void SetUp() override {
        GrFontSetFrameTime(1000);
        std::vector<uint8_t> data;
        const auto a = Block(4, 6, 255);
        FntRleEncode(a.data(), 4, 6, 4, &data);
        FntRleEncode(a.data(), 4, 6, 4, &data);
        m_font = GrFontCreate(0, 8, 12);
        ASSERT_TRUE(GrFontAddRangeData(m_font, 'a', data.data(), uint32_t(data.size())));
        std::vector<uint8_t> bar;
        const auto b = Block(6, 1, 255);
        FntRleEncode(b.data(), 6, 1, 11, &bar);
        ASSERT_TRUE(GrFontAddRangeData(m_font, '_', bar.data(), uint32_t(bar.size())));
    }
    void TearDown() override { m_font->Release(); }
    CIGrFont* m_font = nullptr;
};

TEST_F(GrFontTest, ASpaceNeverUsesAGlyphEvenWhenARangeCoversIt) {
    std::vector<uint8_t> data;
    const auto block = Block(5, 5, 255);
    FntRleEncode(block.data(), 5, 5, 0, &data);
    ASSERT_TRUE(GrFontAddRangeData(m_font, 0x20, data.data(), uint32_t(data.size())));
    FntGlyphRef ref;
    EXPECT_FALSE(m_font->FindGlyph(0x20, &ref));
    EXPECT_TRUE(m_font->FindGlyph('a', &ref));
    EXPECT_FALSE(m_font->FindGlyph('c', &ref));
    // The space advances by the space width (12 + 3) / 4.
    EXPECT_EQ(Pixels(m_font, u" ", 0), 3u);
}

TEST_F(GrFontTest, MnemonicUnderscoresAndBoldGaps) {
    uint32_t chars = 0;
    const uint32_t plain = Pixels(m_font, u"_a", 0);
    const uint32_t a = Pixels(m_font, u"a", 0);
    // One underscore marks the next character: two characters, the letter's width.
    EXPECT_EQ(Pixels(m_font, u"_a", FONT_FLAG_MNEMONIC, &chars), a);
    EXPECT_EQ(chars, 2u);
    // Two underscores are one ordinary underscore.
    EXPECT_EQ(Pixels(m_font, u"__a", FONT_FLAG_MNEMONIC, &chars), plain);
    EXPECT_EQ(chars, 3u);
    // Bold widens the gap after every kerned glyph by one pixel.
    EXPECT_EQ(Pixels(m_font, u"abab", FONT_EFFECT_BOLD), Pixels(m_font, u"abab", 0) + 4);
}

TEST_F(GrFontTest, MeasureScalesToTheCallersUnitsAndStopsAtTheLimit) {
    const std::u16string text = u"abab";
    const uint32_t full = Pixels(m_font, text, 0);
    float width = 0;
    uint32_t chars = 0;
    GrFontMeasure(m_font, reinterpret_cast<const wchar*>(text.c_str()), 4, 1e30f, 24.0f, 0, &chars, &width);
    EXPECT_EQ(chars, 4u);
    EXPECT_FLOAT_NEAR(width, 2.0f * float(full));
    // Half the width fits two glyphs.
    GrFontMeasure(m_font, reinterpret_cast<const wchar*>(text.c_str()), 4, float(full), 24.0f, 0, &chars, &width);
    EXPECT_EQ(chars, 2u);
}

TEST_F(GrFontTest, AMissingRangeFileLogsOnceAndIsNeverRetried) {
    TestSupport::CTempDir dir;
    const std::string path = dir.File("missing.fnt");
    const std::u16string wide(path.begin(), path.end());
    GrFontAddRange(m_font, 0x100, 0x180, reinterpret_cast<const wchar*>(wide.c_str()));
    CGrLogCapture log;
    FntGlyphRef ref;
    EXPECT_FALSE(m_font->FindGlyph(0x101, &ref));
    EXPECT_FALSE(m_font->FindGlyph(0x102, &ref));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Failed to load font range 0x100 - 0x180"), std::string::npos);
    EXPECT_EQ(m_font->m_ranges.back().state, FONT_RANGE_FAILED);
}

TEST_F(GrFontTest, RangeFilesLoadOnUseArePurgedWhenIdleAndMalformedOnesFail) {
    TestSupport::CTempDir dir;
    const std::vector<uint8_t> good = Glyphs({Block(3, 3, 255), Block(3, 3, 0x66)}, 3, 3, 2);
    std::vector<uint8_t> tooMany = Glyphs({Block(3, 3, 255), Block(3, 3, 255), Block(3, 3, 255)}, 3, 3, 2);
    std::vector<uint8_t> cut = good;
    cut.pop_back();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t state;
    };
    const Case cases[] = {{"good", good, FONT_RANGE_LOADED},
                          {"toomany", tooMany, FONT_RANGE_FAILED},
                          {"cut", cut, FONT_RANGE_FAILED}};
    uint32_t first = 0x400;
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        TestSupport::WriteFileText(path, std::string(c.bytes.begin(), c.bytes.end()));
        const std::u16string wide(path.begin(), path.end());
        GrFontAddRange(m_font, first, first + 2, reinterpret_cast<const wchar*>(wide.c_str()));
        FntGlyphRef ref;
        CGrLogCapture log;
        EXPECT_EQ(m_font->FindGlyph(first + 1, &ref), c.state == FONT_RANGE_LOADED) << c.name;
        EXPECT_EQ(m_font->m_ranges.back().state, c.state) << c.name;
        EXPECT_EQ(log.Errors().empty(), c.state == FONT_RANGE_LOADED) << c.name;
        first += 0x10;
    }
    // The loaded range is dropped after five idle minutes and reloads on use.
    GrFontSetFrameTime(1000 + FONT_RANGE_IDLE_MS + 1);
    GrFontPurgeRanges();
    EXPECT_EQ(m_font->m_ranges[2].state, FONT_RANGE_PURGED);
    EXPECT_EQ(m_font->m_ranges[0].state, FONT_RANGE_MEMORY);
    FntGlyphRef ref;
    EXPECT_TRUE(m_font->FindGlyph(0x401, &ref));
    EXPECT_EQ(m_font->m_ranges[2].state, FONT_RANGE_LOADED);
}

TEST_F(GrFontTest, TheFrameUpdateDropsRangesIdleForFiveMinutes) {
    TestSupport::CTempDir dir;
    const std::vector<uint8_t> good = Glyphs({Block(3, 3, 255), Block(3, 3, 0x66)}, 3, 3, 2);
    const std::string path = dir.File("range");
    TestSupport::WriteFileText(path, std::string(good.begin(), good.end()));
    const std::u16string wide(path.begin(), path.end());
    GrFontAddRange(m_font, 0x400, 0x402, reinterpret_cast<const wchar*>(wide.c_str()));
    static uint32_t s_now;
    FontFrameClockSet([] { return s_now; });
    s_now = 1000;
    GrFontFrameUpdate();
    FntGlyphRef ref;
    ASSERT_TRUE(m_font->FindGlyph(0x401, &ref));
    FntRange& range = m_font->m_ranges.back();
    ASSERT_EQ(range.state, FONT_RANGE_LOADED);
    s_now = 1000 + FONT_RANGE_IDLE_MS;
    GrFontFrameUpdate();
    EXPECT_EQ(range.state, FONT_RANGE_LOADED);
    s_now = 1000 + FONT_RANGE_IDLE_MS + 1;
    GrFontFrameUpdate();
    EXPECT_EQ(range.state, FONT_RANGE_PURGED);
    EXPECT_EQ(m_font->m_ranges[0].state, FONT_RANGE_MEMORY);
    // The next use loads it again, even through the most recent range.
    EXPECT_TRUE(m_font->FindGlyph(0x401, &ref));
    EXPECT_EQ(range.state, FONT_RANGE_LOADED);
    FontFrameClockSet(nullptr);
    *FontFrameCountersGet() = {};
}

TEST(GrFont, OverlappingRangesAnswerFromTheMostRecentlyUsedOne) {
    // '2' and '3' 2 and 3 wide at the front; '1' and '2' 5 and 7 wide behind.
    FontHolder f(GrFontCreate(0, 8, 12));
    std::vector<uint8_t> front, back;
    FntRleEncode(Block(2, 4, 255).data(), 2, 4, 0, &front);
    FntRleEncode(Block(3, 4, 255).data(), 3, 4, 0, &front);
    FntRleEncode(Block(5, 4, 255).data(), 5, 4, 0, &back);
    FntRleEncode(Block(7, 4, 255).data(), 7, 4, 0, &back);
    ASSERT_TRUE(GrFontAddRangeData(f.font, '2', front.data(), uint32_t(front.size())));
    ASSERT_TRUE(GrFontAddRangeData(f.font, '1', back.data(), uint32_t(back.size())));
    const struct {
        char16_t ch;
        uint32_t width;
    } lookups[] = {
        {u'2', 2},  // the front range wins
        {u'1', 5},  // the back range becomes the most recent
        {u'2', 7},  // and holds '2' too
        {u'3', 3},  // the second most recent is swapped to the front
        {u'2', 2},
    };
    for (const auto& l : lookups)
        EXPECT_EQ(Pixels(f.font, std::u16string(1, l.ch), 0), l.width) << char(l.ch);
    // A third range, '0' 4 wide: the second most recent answers before the list.
    std::vector<uint8_t> zero;
    FntRleEncode(Block(4, 4, 255).data(), 4, 4, 0, &zero);
    ASSERT_TRUE(GrFontAddRangeData(f.font, '0', zero.data(), uint32_t(zero.size())));
    EXPECT_EQ(Pixels(f.font, u"1", 0), 5u);
    EXPECT_EQ(Pixels(f.font, u"0", 0), 4u);
    EXPECT_EQ(Pixels(f.font, u"2", 0), 7u);
}

TEST(GrFontBuiltIn, AWidthLimitOfTwoToThe32PixelsOrMoreIsNoLimit) {
    // At the font's own height the limit in pixels is maxWidth + 1/2,
    // truncated: 2^32 and above measure the whole text.
    CIGrFont* font = GrFontCreateBuiltIn();
    uint32_t cx = 0, cy = 0;
    GrFontGetExtents(font, &cx, &cy);
    const std::u16string text = u"AB";
    for (const float maxWidth : {4294967296.0f, 8589934592.0f}) {
        uint32_t chars = 0;
        GrFontMeasure(font, reinterpret_cast<const wchar*>(text.c_str()), 2, maxWidth, float(cy), 0, &chars,
                      nullptr);
        EXPECT_EQ(chars, 2u) << maxWidth;
    }
    font->Release();
}

TEST(GrFontBuiltIn, HoldsTheNinetyFourPrintableGlyphsInItsCell) {
    CIGrFont* font = GrFontCreateBuiltIn();
    uint32_t cx = 0, cy = 0;
    GrFontGetExtents(font, &cx, &cy);
    EXPECT_EQ(cx, FONT_BUILTIN_CX);
    EXPECT_EQ(cy, FONT_BUILTIN_CY);
    ASSERT_EQ(font->m_ranges.size(), 1u);
    EXPECT_EQ(font->m_ranges[0].termChar, FONT_BUILTIN_FIRST + FONT_BUILTIN_GLYPHS);
    for (uint32_t ch = 0x21; ch <= 0x7E; ++ch) {
        FntGlyphRef ref;
        ASSERT_TRUE(font->FindGlyph(ch, &ref)) << ch;
        FntGlyphHeader h;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(FntRleDecode(ref.data, ref.end, &h, &pixels));
        EXPECT_LE(h.top + h.height, FONT_BUILTIN_CY) << ch;
        EXPECT_LE(h.width, FONT_BUILTIN_CX) << ch;
    }
    // Letters kern; wider text measures wider.
    EXPECT_LT(Pixels(font, u"il", 0), Pixels(font, u"WM", 0));
    font->Release();
}

namespace {

// A 10 x 10 glyph of the given coverage values and their pixel counts.
std::vector<uint8_t> CoverageGlyph(const std::vector<std::pair<uint8_t, uint32_t>>& counts) {
    std::vector<uint8_t> image;
    for (const auto& [value, n] : counts)
        image.insert(image.end(), n, value);
    std::vector<uint8_t> out;
    FntRleEncode(image.data(), 10, 10, 0, &out);
    return out;
}

}  // namespace

// The all-bits style takes its thresholds from the coverage of every loaded
// range: t2 the smallest mode above the median, t1 and t3 the largest upper
// percentiles below and above it; tracking and space width follow the
// height. Ranges not loaded add nothing.
TEST(GrFont, TheAllBitsStyleTakesItsThresholdsFromTheLoadedRangesCoverage) {
    FontHolder f(GrFontCreate(1, 10, 25));
    // Coverage between 1 and 254: 102 x10, 141 x10, 165 x30, 189 x10, 231 x10.
    // The median is 165 and the mode above it 165; 90 % of 1..164 is 141;
    // 95 % of 166..255 is 231.
    const std::vector<uint8_t> a =
        CoverageGlyph({{0x00, 30}, {0x66, 10}, {0x8D, 10}, {0xA5, 30}, {0xBD, 10}, {0xE7, 10}});
    // 121 x20, 151 x40, 247 x20: t2 falls to 151; 90 % of 1..150 is 121,
    // below the first range's 141; 95 % of 152..255 is 247.
    const std::vector<uint8_t> b = CoverageGlyph({{0x00, 20}, {0x79, 20}, {0x97, 40}, {0xF7, 20}});
    ASSERT_TRUE(GrFontAddRangeData(f.font, 'A', a.data(), uint32_t(a.size())));
    GrFontAddRange(f.font, 'M', 'Z', u"missing/font.fnt");
    ASSERT_TRUE(GrFontAddRangeData(f.font, 'a', b.data(), uint32_t(b.size())));
    f.font->m_t[0] = 60;  // the style clears t0
    f.font->UpdateMetricsIfDirty();
    EXPECT_FALSE(f.font->m_dirty);
    EXPECT_EQ(std::vector<uint32_t>(f.font->m_t, f.font->m_t + 4), (std::vector<uint32_t>{0, 141, 151, 247}));
    EXPECT_EQ(f.font->m_kernThreshold, 70);
    EXPECT_EQ(f.font->m_tracking, 2u);
    EXPECT_EQ(f.font->m_spaceWidth, 7u);

    // Without a loaded range: t1 and t3 rise to t0 and t2.
    FontHolder g(GrFontCreate(1, 10, 24));
    GrFontAddRange(g.font, 'A', 'Z', u"missing/font.fnt");
    g.font->UpdateMetricsIfDirty();
    EXPECT_EQ(std::vector<uint32_t>(g.font->m_t, g.font->m_t + 4), (std::vector<uint32_t>{0, 0, 255, 255}));
    EXPECT_EQ(g.font->m_kernThreshold, 0);
    EXPECT_EQ(g.font->m_tracking, 1u);
    EXPECT_EQ(g.font->m_spaceWidth, 6u);
}

// Each histogram style bit resets and updates its own threshold only; the
// thresholds held before the update are where every other one starts.
TEST(GrFont, EachStyleBitUpdatesItsOwnThresholdFromTheCoverage) {
    const std::vector<uint8_t> a =
        CoverageGlyph({{0x00, 30}, {0x66, 10}, {0x8D, 10}, {0xA5, 30}, {0xBD, 10}, {0xE7, 10}});
    const std::vector<uint8_t> b = CoverageGlyph({{0x00, 20}, {0x79, 20}, {0x97, 40}, {0xF7, 20}});
    // Two glyphs: 102 x30 is the largest count of 1..254 but below the
    // median (165, the first of two equal modes above it); the 100 empty
    // and 40 full pixels count in no median.
    std::vector<uint8_t> c = CoverageGlyph({{0x00, 40}, {0x66, 30}, {0xA5, 15}, {0xBD, 15}});
    const std::vector<uint8_t> full = CoverageGlyph({{0xFF, 40}, {0x00, 60}});
    c.insert(c.end(), full.begin(), full.end());
    const std::vector<uint8_t> d = CoverageGlyph({{0x00, 40}, {0x66, 20}, {0x8D, 10}, {0xA5, 5}, {0xE7, 25}});
    // 200 pixels each, where the percentiles fall right at a count's end:
    // 90 % of 102 x180, 141 x2, 198 x18 is 141 (89 % 102, 91 % 198);
    // 95 % of 165 x190, 189 x2, 231 x8 is 189 (94 % 165, 96 % 231).
    const auto twoGlyphs = [](const std::vector<std::pair<uint8_t, uint32_t>>& first,
                              const std::vector<std::pair<uint8_t, uint32_t>>& second) {
        std::vector<uint8_t> out = CoverageGlyph(first);
        const std::vector<uint8_t> more = CoverageGlyph(second);
        out.insert(out.end(), more.begin(), more.end());
        return out;
    };
    const std::vector<uint8_t> e = twoGlyphs({{0x66, 100}}, {{0x66, 80}, {0x8D, 2}, {0xC6, 18}});
    const std::vector<uint8_t> f = twoGlyphs({{0xA5, 100}}, {{0xA5, 90}, {0xBD, 2}, {0xE7, 8}});
    // Half of what lies above 100 is full coverage.
    const std::vector<uint8_t> g = CoverageGlyph({{0x00, 80}, {0xA5, 10}, {0xFF, 10}});
    const struct {
        uint32_t style;
        std::vector<const std::vector<uint8_t>*> ranges;
        uint8_t before[4];
        std::vector<uint32_t> t;
        uint32_t kern;
    } rows[] = {
        // t2: the smallest mode above the median, 165 and 151.
        {0x04, {&a, &b}, {60, 250, 100, 250}, {60, 250, 151, 250}, 155},
        // t1 from 0: nothing of either range lies in 1..99, so 1, then raised to t0.
        {0x02, {&a, &b}, {60, 250, 100, 250}, {60, 60, 100, 250}, 30},
        // t3 from 0: 95 % of 101..255 is 231 and 247.
        {0x08, {&a, &b}, {60, 250, 100, 250}, {60, 250, 100, 247}, 155},
        // t0 only: t1, t2 and t3 keep what they held (t3 then raised to t2).
        {0x01, {&a, &b}, {60, 40, 200, 120}, {0, 40, 200, 200}, 20},
        // The default style keeps them; t1 and t3 are raised to t0 and t2.
        {FONT_STYLE_DEFAULT, {&a, &b}, {60, 250, 100, 250}, {60, 250, 100, 250}, 155},
        {FONT_STYLE_DEFAULT, {&a, &b}, {60, 40, 200, 120}, {60, 60, 200, 200}, 50},
        {FONT_STYLE_ALL, {&a, &b}, {60, 250, 100, 250}, {0, 141, 151, 247}, 70},
        {FONT_STYLE_ALL, {&c}, {60, 250, 100, 250}, {0, 102, 165, 255}, 51},
        // The mode above the median (165) is 231; nothing lies above it.
        {FONT_STYLE_ALL, {&d}, {60, 250, 100, 250}, {0, 165, 231, 232}, 82},
        // t1 under a held t2 of 199 counts 198, one below it.
        {0x02, {&e}, {0, 40, 199, 120}, {0, 141, 199, 199}, 70},
        {0x08, {&f}, {60, 250, 100, 120}, {60, 250, 100, 189}, 155},
        // t3 counts full coverage; above a held t2 of 255 only 255 is left.
        {0x08, {&g}, {60, 250, 100, 120}, {60, 250, 100, 255}, 155},
        {0x08, {&g}, {60, 250, 255, 120}, {60, 250, 255, 255}, 155},
    };
    for (const auto& r : rows) {
        FontHolder f(GrFontCreate(0, 10, 25));
        f.font->m_style = r.style;
        char16_t first = u'A';
        for (const std::vector<uint8_t>* range : r.ranges) {
            ASSERT_TRUE(GrFontAddRangeData(f.font, first, range->data(), uint32_t(range->size())));
            first += 0x20;
        }
        std::memcpy(f.font->m_t, r.before, 4);
        f.font->UpdateMetricsIfDirty();
        EXPECT_EQ(std::vector<uint32_t>(f.font->m_t, f.font->m_t + 4), r.t) << std::hex << r.style;
        EXPECT_EQ(f.font->m_kernThreshold, r.kern) << std::hex << r.style;
    }
}

// The glyph table: buckets by character & mask, colliding characters
// chained behind the bucket with the newest first, no entry for characters
// never inserted, and an enumeration of every entry in use, buckets first.
TEST(FntGlyphHash, ChainsCollisionsBehindTheBucketAndFindsTheNewestRecord) {
    const auto order = [](FntGlyphHash& table, std::vector<uint16_t> chars) {
        for (const uint16_t ch : chars)
            table.Insert(ch, FntGlyph{});
        std::vector<uint16_t> seen;
        table.ForEach([&](uint16_t ch, FntGlyph&) { seen.push_back(ch); });
        return seen;
    };
    // The bucket count is the smallest power of two not below the count:
    // the second character shares the first one's bucket, the third has a
    // bucket of its own that a smaller table would not give it.
    const struct {
        uint32_t count;
        std::vector<uint16_t> inserted, seen;
    } sizes[] = {
        {1, {2, 3}, {3, 2}},
        {2, {1, 3, 2}, {2, 3, 1}},
        {5, {1, 9, 5}, {9, 5, 1}},
        {8, {1, 9, 5}, {9, 5, 1}},
        {9, {1, 17, 9}, {17, 9, 1}},
        {95, {1, 129, 65}, {129, 65, 1}},
        {0xFFFF, {0x100, 0x1100}, {0x100, 0x1100}},
    };
    for (const auto& s : sizes) {
        FntGlyphHash table;
        table.Size(s.count);
        EXPECT_EQ(order(table, s.inserted), s.seen) << s.count;
    }
    FntGlyphHash unsized;
    EXPECT_EQ(order(unsized, {1, 2049, 1025}), (std::vector<uint16_t>{2049, 1025, 1}));

    FntGlyphHash table;
    table.Size(5);
    EXPECT_EQ(table.Find('A'), nullptr);  // nothing inserted yet
    FntGlyph glyph;
    // 'A' (0x41), 'I' (0x49) and 'Q' (0x51) share bucket 1; 'B' has bucket 2.
    for (const char ch : {'A', 'I', 'B', 'Q'}) {
        glyph.offset = uint32_t(ch) * 10;
        table.Insert(uint16_t(ch), glyph);
    }
    for (const char ch : {'A', 'I', 'B', 'Q'}) {
        ASSERT_NE(table.Find(uint16_t(ch)), nullptr) << ch;
        EXPECT_EQ(table.Find(uint16_t(ch))->offset, uint32_t(ch) * 10) << ch;
    }
    for (const char ch : {'Y', 'C', '\0'})
        EXPECT_EQ(table.Find(uint16_t(ch)), nullptr) << int(ch);
    // A second record of 'I' is found before the first.
    glyph.offset = 7;
    table.Insert('I', glyph);
    EXPECT_EQ(table.Find('I')->offset, 7u);
    EXPECT_EQ(table.Find('A')->offset, 650u);
    // The buckets (the newest 'I', 'B'), then the entries in the order they
    // were pushed out of bucket 1: 'A', the first 'I', 'Q'.
    EXPECT_EQ(order(table, {}), (std::vector<uint16_t>{'I', 'B', 'A', 'I', 'Q'}));
    // Cleared, nothing is found and the bucket count stays.
    table.Clear();
    EXPECT_EQ(table.Find('B'), nullptr);
    EXPECT_EQ(order(table, {1, 9, 5}), (std::vector<uint16_t>{9, 5, 1}));
}

TEST(FntGlyphHashDeathTest, CharacterZeroMarksAFreeEntryAndIsNeverInserted) {
    FntGlyphHash table;
    table.Size(4);
    EXPECT_DEATH(table.Insert(0, FntGlyph{}), "ch");
}
