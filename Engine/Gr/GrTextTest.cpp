/*
 * Checks how a text becomes textured quads, from arithmetic up to pixels. The band tests call
 * FntBandSetup, then read its layout through FntBandGet and FntPageLayoutCompute, with no font or
 * device involved. The fixture tests build real texts on a test device and read the glyph sheets
 * back to look for ink, reused space and added sheets. Page images are tracked through the image
 * memory total, which shows what the cache keeps and what it frees. The font cache, the texture
 * device, the frame counters and the frame clock are shared by the whole process, so tests that
 * change them put them back, and built pages are released before the font that keeps the cache
 * alive.
 */
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/Gr/GrText.h"
#include "Engine/Gr/GrTex.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Bands advance by 255 columns but are up to 256 wide, so neighbours share one column: the first
// covers -1 to 255 and the second starts at 254. Ends are exclusive, and the text gets one spare
// column on either side, which is why 600 pixels run from -1 to 601.
TEST(FntBand, ASixHundredPixelTextGetsThreeBandsOnOnePage) {
    FntBandLayout layout;
    // A height of 20 units for 20 font pixels gives a scale of one, and the huge clip cuts
    // nothing, so the layout depends on the text size alone.
    FntBandSetup(&layout, 20.0f, {0, 0, 0}, {-1e6f, -1e6f, 1e6f, 1e6f}, 600, 20);
    EXPECT_EQ(layout.dimsX, 256u);
    EXPECT_EQ(layout.dimsY, 32u);
    const int32_t expected[3][2] = {{-1, 255}, {254, 510}, {509, 601}};
    for (uint32_t i = 0; i < 3; ++i) {
        FntBand band;
        ASSERT_TRUE(FntBandGet(layout, i, &band));
        EXPECT_EQ(band.x0, expected[i][0]);
        EXPECT_EQ(band.x1, expected[i][1]);
        // The last band covers 601 - 509 = 92 columns, and its buffer is the next power of two,
        // 128.
        EXPECT_EQ(band.width, i == 2 ? 128u : 256u);
    }
    FntBand none;
    EXPECT_FALSE(FntBandGet(layout, 3, &none));
    FntPageLayout pages;
    FntPageLayoutCompute(layout, &pages);
    EXPECT_EQ(pages.bands, 3u);
    EXPECT_EQ(pages.pages, 1u);
    EXPECT_EQ(pages.lastW, 256u);
    // Three bands of 32 rows stack to 96, which rounds up to a page 128 high.
    EXPECT_EQ(pages.lastH, 128u);
}

TEST(FntBand, ClippingAndEmptyTexts) {
    // Clipped on the left by half its output width (output 60 wide for 600 pixels).
    FntBandLayout layout;
    // Two units for 20 font pixels make ten pixels per unit, so a clip edge at 30 units cuts at
    // pixel 300. The band then starts one column before it, at 299.
    FntBandSetup(&layout, 2.0f, {0, 0, 0}, {30.0f, -1e6f, 1e6f, 1e6f}, 600, 20);
    EXPECT_EQ(layout.left, 300);
    FntBand band;
    ASSERT_TRUE(FntBandGet(layout, 0, &band));
    EXPECT_EQ(band.x0, 299);
    // Clipped away entirely: one 4 x 4 band of no rows.
    FntBandSetup(&layout, 2.0f, {0, 0, 0}, {100.0f, 0, 200.0f, 10.0f}, 600, 20);
    EXPECT_EQ(layout.dimsX, 4u);
    EXPECT_EQ(layout.dimsY, 4u);
    // A text with nothing visible still yields band 0 and one page, so callers get a small page
    // instead of a count of zero.
    ASSERT_TRUE(FntBandGet(layout, 0, &band));
    EXPECT_EQ(band.x0, -1);
    EXPECT_EQ(band.x1, 1);
    FntPageLayout pages;
    FntPageLayoutCompute(layout, &pages);
    EXPECT_EQ(pages.pages, 1u);
    EXPECT_EQ(pages.lastW, 4u);
    EXPECT_EQ(pages.lastH, 4u);
    // Many bands spill onto a second page.
    FntBandSetup(&layout, 20.0f, {0, 0, 0}, {-1e6f, -1e6f, 1e6f, 1e6f}, 255 * 9, 20);
    FntPageLayoutCompute(layout, &pages);
    // Band i starts at 255 * i - 1 and exists while that lies left of the right edge. For 2295
    // pixels the tenth band starts at 2294 and just makes it; eight bands of 32 rows fill the
    // first page and two are left over.
    EXPECT_EQ(pages.bands, 10u);
    EXPECT_EQ(pages.pages, 2u);
    EXPECT_EQ(pages.fullW, 256u);
    EXPECT_EQ(pages.fullH, 256u);
    EXPECT_EQ(pages.bandsOnLast, 2u);
}

// Band setup with a scale of two font pixels per unit, the origin at (5, 3):
// each clip edge cuts its own side, rounding outwards; dims are the visible
// size plus 2 (x) and 1 (y), powers of two from 4 to 256.
TEST(FntBand, ClipEdgesCutTheirOwnSidesAndDimsAreClampedPowersOfTwo) {
    // Rows count down from the top of the text while clip units count upwards, so the bottom clip
    // edge lowers the bottom row and the top clip edge raises the top row. Worked through for "all
    // four": left (20.3 - 5) * 2 = 30.6 gives 30, right 100.4 gives 101, top 20 - 12.2 = 7.8 gives
    // 7, bottom 20 - 5.2 = 14.8 gives 15. The visible 71 x 8 pixels plus 2 and 1 become 128 x 16.
    const float big = 1e6f;
    struct Case {
        const char* what;
        uint32_t w, h;
        RectF clip;
        int32_t left, top, right, bottom;
        uint32_t dimsX, dimsY;
    } cases[] = {
        {"no clip", 600, 20, {-big, -big, big, big}, 0, 0, 600, 20, 256, 32},
        {"left", 600, 20, {20.3f, -big, big, big}, 30, 0, 600, 20, 256, 32},
        {"right", 600, 20, {-big, -big, 55.2f, big}, 0, 0, 101, 20, 128, 32},
        {"bottom", 600, 20, {-big, 5.6f, big, big}, 0, 0, 600, 15, 256, 16},
        {"top", 600, 20, {-big, -big, big, 9.1f}, 0, 7, 600, 20, 256, 16},
        {"all four", 600, 20, {20.3f, 5.6f, 55.2f, 9.1f}, 30, 7, 101, 15, 128, 16},
        {"right edge left of the origin", 600, 20, {-big, -big, 2.0f, big}, 0, 0, 0, 0, 4, 4},
        {"top edge below the origin", 600, 20, {-big, -big, big, 2.0f}, 0, 0, 0, 0, 4, 4},
        {"left and right edges meet", 600, 20, {20.3f, -big, 19.9f, big}, 0, 0, 0, 0, 4, 4},
        {"top and bottom edges meet", 600, 20, {-big, 8.0f, big, 8.0f}, 0, 0, 0, 0, 4, 4},
        {"126 x 15", 126, 15, {-big, -big, big, big}, 0, 0, 126, 15, 128, 16},
        {"127 x 16", 127, 16, {-big, -big, big, big}, 0, 0, 127, 16, 256, 32},
        {"one pixel", 1, 1, {-big, -big, big, big}, 0, 0, 1, 1, 4, 4},
        {"taller than a page", 40, 300, {-big, -big, big, big}, 0, 0, 40, 300, 64, 256},
    };
    // The rows whose edges meet are empty only after rounding: clip edges 20.3 and 19.9 both land
    // on pixel 30. An empty result sets all four edges to 0 instead of leaving them at the meeting
    // point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FntBandLayout layout;
        // height units for h font pixels: two font pixels per unit.
        FntBandSetup(&layout, float(c.h) / 2.0f, {5, 3, 0}, c.clip, c.w, c.h);
        EXPECT_EQ(layout.left, c.left);
        EXPECT_EQ(layout.top, c.top);
        EXPECT_EQ(layout.right, c.right);
        EXPECT_EQ(layout.bottom, c.bottom);
        EXPECT_EQ(layout.dimsX, c.dimsX);
        EXPECT_EQ(layout.dimsY, c.dimsY);
    }
    // The clipped text's one band starts a pixel left of the visible part
    // and ends a pixel right of it, in a buffer of the next power of two.
    FntBandLayout layout;
    FntBandSetup(&layout, 10.0f, {5, 3, 0}, {20.3f, 5.6f, 55.2f, 9.1f}, 600, 20);
    FntBand band;
    ASSERT_TRUE(FntBandGet(layout, 0, &band));
    EXPECT_EQ(band.x0, 29);
    EXPECT_EQ(band.x1, 102);
    EXPECT_EQ(band.y0, 7);
    EXPECT_EQ(band.y1, 15);
    EXPECT_EQ(band.width, 128u);
    // The one band already reaches 102, one past the right edge at 101, so a second band would
    // start beyond the visible part.
    EXPECT_FALSE(FntBandGet(layout, 1, &band));
    // An empty text's band: a pixel either side of 0, in a 4-wide buffer.
    FntBandSetup(&layout, 10.0f, {5, 3, 0}, {-big, -big, 2.0f, big}, 600, 20);
    // The layout still held the clipped text's edges before this setup, so a start of -1 also
    // shows that the old left edge of 30 is gone.
    ASSERT_TRUE(FntBandGet(layout, 0, &band));
    EXPECT_EQ(band.x0, -1);
    EXPECT_EQ(band.x1, 1);
    EXPECT_EQ(band.width, 4u);
    // A band that would start on the last visible column does not exist;
    // one that would end two columns past it is cut to one past it.
    struct Edge {
        uint32_t w;
        int32_t secondEnd;
        bool third;
    } edges[] = {{509, 510, false}, {508, 509, false}, {510, 510, true}};
    // The second band nominally covers 254 to 510. At 508 pixels its end is cut to 509; at 510
    // pixels the full span leaves column 510 to a third band, which starts at 509.
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.w);
        FntBandSetup(&layout, 10.0f, {5, 3, 0}, {-big, -big, big, big}, e.w, 20);
        ASSERT_TRUE(FntBandGet(layout, 1, &band));
        EXPECT_EQ(band.x0, 254);
        EXPECT_EQ(band.x1, e.secondEnd);
        EXPECT_EQ(band.width, 256u);
        EXPECT_EQ(FntBandGet(layout, 2, &band), e.third);
    }
}

// Page layouts: a single band's page as wide as its band and at most eight
// times wider than high; several pages of 256 x 256 with the last one cut
// to its bands.
TEST(FntBand, PageLayoutsFollowTheBands) {
    // Bands per page is 256 divided by the band height, so 16 rows give 16 bands and 4 rows give
    // 64. With a single page, the full size equals the last page's size.
    const float big = 1e6f;
    struct Case {
        const char* what;
        uint32_t w, h;
        RectF clip;
        uint32_t bands, perPage, pages, onLast, lastW, lastH, fullW, fullH;
    } cases[] = {
        {"one clipped band", 600, 20, {20.3f, 5.6f, 55.2f, 9.1f}, 1, 16, 1, 1, 128, 16, 128, 16},
        {"a flat band doubles its height", 200, 3, {-big, -big, big, big}, 1, 64, 1, 1, 256, 32, 256, 32},
        {"a narrow tall band is as wide as high", 2, 100, {-big, -big, big, big}, 1, 2, 1, 1, 128, 128, 128, 128},
        {"ten bands on two pages", 255 * 9, 20, {-big, -big, big, big}, 10, 8, 2, 2, 256, 64, 256, 256},
        {"nine bands, one on the last page", 2100, 20, {-big, -big, big, big}, 9, 8, 2, 1, 64, 32, 256, 256},
        {"a last band of 64", 2102, 20, {-big, -big, big, big}, 9, 8, 2, 1, 64, 32, 256, 256},
        {"a last band of 65", 2103, 20, {-big, -big, big, big}, 9, 8, 2, 1, 128, 32, 256, 256},
        {"a last band of 247", 2285, 20, {-big, -big, big, big}, 9, 8, 2, 1, 256, 32, 256, 256},
        {"eight bands fill one page", 1900, 20, {-big, -big, big, big}, 8, 8, 1, 8, 256, 256, 256, 256},
        {"254 wide is one band", 254, 20, {-big, -big, big, big}, 1, 8, 1, 1, 256, 32, 256, 32},
        {"128 wide with its two edge columns", 126, 3, {-big, -big, big, big}, 1, 64, 1, 1, 128, 16, 128, 16},
        {"129 wide with its two edge columns", 127, 3, {-big, -big, big, big}, 1, 64, 1, 1, 256, 32, 256, 32},
    };
    // The flat band shows the width limit: 200 x 3 pixels need a 256 x 4 buffer, and the height
    // doubles from 4 to 32 until 256 is no more than eight times it. The nine-band rows show the
    // cut of a lone last band, which starts at column 2039: a text of 2102 pixels ends it at 2103,
    // 64 columns, and one more pixel pushes the page width to 128.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FntBandLayout layout;
        FntBandSetup(&layout, float(c.h) / 2.0f, {5, 3, 0}, c.clip, c.w, c.h);
        FntPageLayout pages;
        FntPageLayoutCompute(layout, &pages);
        EXPECT_EQ(pages.bands, c.bands);
        EXPECT_EQ(pages.bandsPerPage, c.perPage);
        EXPECT_EQ(pages.pages, c.pages);
        EXPECT_EQ(pages.bandsOnLast, c.onLast);
        EXPECT_EQ(pages.lastW, c.lastW);
        EXPECT_EQ(pages.lastH, c.lastH);
        EXPECT_EQ(pages.fullW, c.fullW);
        EXPECT_EQ(pages.fullH, c.fullH);
    }
}

// Texts built on the recording device, their glyph sheets read back from it.
class GrTextTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, m_device.Get());
        // The current texture device is remembered before it is replaced, because TearDown has to
        // hand it back to later tests.
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        m_font = GrFontCreateBuiltIn();
    }
    void TearDown() override {
        // The font goes first, while the texture device its sheets were made on is still set. The
        // cache must vanish with the last font, so a null cache here also shows that no other font
        // was left behind.
        m_font->Release();
        EXPECT_EQ(FontCacheGet(), nullptr);
        GrTexSetDevice(m_texDevice);
    }
    // The pixels of the sheet behind a region, as the device holds them.
    static std::vector<uint16_t> SheetPixels(const CIGrTexture* region) {
        // The copy is the whole 256 x 256 sheet, row by row, so a region's pixel is at y * 256 + x
        // with the region's own offset added. A null region, a missing texture or a failed read
        // gives an empty vector, which callers must check for before indexing.
        std::vector<uint16_t> pixels(size_t(FONT_MAX_CX) * FONT_MAX_CY);
        void* texture = region ? GrTextureGetDeviceTexture(region) : nullptr;
        if (!texture ||
            !Dx9GetTexDevice()->ReadLevel(texture, 0, FONT_PAGE_FORMAT, reinterpret_cast<uint8_t*>(pixels.data())))
            pixels.clear();
        return pixels;
    }
    // Builds white text at the origin, 21 units high and unclipped. The result replaces what pages
    // held.
    void Build(const char16_t* text, uint32_t flags, std::vector<FontPage>* pages) {
        const std::u16string s = text;
        GrFontBuildQuadLists(m_font, reinterpret_cast<const wchar*>(s.c_str()), uint32_t(s.size()), 21.0f,
                             {0, 0, 0}, {-1e6f, -1e6f, 1e6f, 1e6f}, 0xFFFFFFFF, flags, pages);
    }
    CGrTestDevice m_device;
    IGrTexDevice* m_texDevice = nullptr;
    CIGrFont* m_font = nullptr;
};

TEST_F(GrTextTest, QuadListsHoldOneQuadPerBandInASheetRegionWithTheTextsPixels) {
    const std::u16string text = u"Hello";
    std::vector<FontPage> pages;
    GrFontBuildQuadLists(m_font, reinterpret_cast<const wchar*>(text.c_str()), uint32_t(text.size()), 21.0f,
                         {10, 20, 0}, {-1e6f, -1e6f, 1e6f, 1e6f}, 0xFFFFFFFF, 0, &pages);
    ASSERT_EQ(pages.size(), 1u);
    const FontPage& page = pages[0];
    ASSERT_EQ(page.vertices.size(), 4u);
    ASSERT_EQ(page.indices.size(), 6u);
    // Vertices run top left, top right, bottom left, bottom right, so the two triangles share the
    // edge between 1 and 2.
    EXPECT_EQ(page.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    ASSERT_NE(page.region, nullptr);
    // Lower-left corner at the origin; one font pixel per unit at height 21.
    EXPECT_FLOAT_NEAR(page.vertices[2].x, 10.0f);
    EXPECT_FLOAT_NEAR(page.vertices[2].y, 20.0f);
    EXPECT_FLOAT_NEAR(page.vertices[0].y, 41.0f);
    // UVs inset by half a sheet texel.
    EXPECT_FLOAT_NEAR(page.vertices[0].u, float(page.rect.x0) / 256.0f + 1.0f / 512.0f);
    EXPECT_FLOAT_NEAR(page.vertices[1].v, float(page.rect.y0) / 256.0f + 1.0f / 512.0f);
    // The region holds ink.
    const std::vector<uint16_t> sheet = SheetPixels(page.region);
    ASSERT_FALSE(sheet.empty());
    uint32_t ink = 0;
    // The top four bits of an ARGB 4444 pixel are its alpha, so any non-zero value there counts as
    // ink.
    for (uint32_t y = page.rect.y0; y < page.rect.y1; ++y)
        for (uint32_t x = page.rect.x0; x < page.rect.x1; ++x)
            ink += (sheet[y * 256 + x] >> 12) != 0;
    EXPECT_GT(ink, 20u);
    // A single band's region is only as high as its rows, in steps of 4.
    EXPECT_EQ((page.rect.y1 - page.rect.y0) % 4, 0u);
    EXPECT_LE(page.rect.y1 - page.rect.y0, 32u);
    FontPagesRelease(&pages);
}

TEST_F(GrTextTest, RegionsGoBackToTheirSheetAndUnderlineDrawsTheLastRow) {
    const std::u16string text = u"ab";
    std::vector<FontPage> plain, under;
    const RectF clip{-1e6f, -1e6f, 1e6f, 1e6f};
    GrFontBuildQuadLists(m_font, reinterpret_cast<const wchar*>(text.c_str()), 2, 21.0f, {0, 0, 0}, clip,
                         0xFFFFFFFF, 0, &plain);
    // The plain text is still held here, so the underlined one has to take other space on the same
    // sheet.
    GrFontBuildQuadLists(m_font, reinterpret_cast<const wchar*>(text.c_str()), 2, 21.0f, {0, 0, 0}, clip,
                         0xFFFFFFFF, FONT_FLAG_UNDERLINE, &under);
    ASSERT_EQ(FontCacheGet()->SheetCount(), 1u);
    const std::vector<uint16_t> sheet = SheetPixels(under[0].region);
    ASSERT_FALSE(sheet.empty());
    // Row 20 of the cell (the last visible one) is full across the band.
    const uint32_t row = under[0].rect.y0 + 20;
    for (uint32_t x = 0; x + 1 < 2; ++x)
        EXPECT_EQ(sheet[row * 256 + under[0].rect.x0 + x] >> 12, 0xFu);
    // The rectangle is copied before the release, which empties the list it lives in.
    const RectSheetRect kept = plain[0].rect;
    FontPagesRelease(&plain);
    FontPagesRelease(&under);
    std::vector<FontPage> again;
    GrFontBuildQuadLists(m_font, reinterpret_cast<const wchar*>(text.c_str()), 2, 21.0f, {0, 0, 0}, clip,
                         0xFFFFFFFF, 0, &again);
    // The freed space is handed out again from the same corner, which shows that releasing a page
    // returns its region to the sheet.
    EXPECT_EQ(again[0].rect.x0, kept.x0);
    EXPECT_EQ(again[0].rect.y0, kept.y0);
    FontPagesRelease(&again);
}

TEST_F(GrTextTest, TextModelsKeepTheirPageImagesForTheNextBuildAndQuadListsKeepNone) {
    const wchar text[] = u"Again";
    const auto model = [&] {
        return GrFontBuildModelPlain(m_font, text, 5, 21.0f, {0, 0, 0}, {-1e6f, -1e6f, 1e6f, 1e6f}, 0xFFFFFFFF, 0);
    };
    std::vector<FontPage> pages;
    // A quad list of the same text is built and released first, so that the growth measured
    // afterwards comes from building the model.
    Build(u"Again", 0, &pages);
    FontPagesRelease(&pages);
    const int64_t before = ImgMemGetTotal();
    CIGrModel* first = model();
    ASSERT_NE(nullptr, first);
    const int64_t kept = ImgMemGetTotal();
    EXPECT_GT(kept, before) << "the page image stays with the cache";
    CIGrModel* second = model();
    ASSERT_NE(nullptr, second);
    // The first model is still alive here, so its page image must have gone back to the cache when
    // the build ended, not when the model is released.
    EXPECT_EQ(kept, ImgMemGetTotal()) << "the second build takes the kept image";
    first->Release();
    second->Release();
    Build(u"Again", 0, &pages);
    EXPECT_EQ(kept, ImgMemGetTotal()) << "quad lists free their own page images";
    FontPagesRelease(&pages);
}

TEST(GrFontScratch, PageImagesAreKeptBySizeAndTheEntryIdleLongestIsReplaced) {
    CIGrFontCache* cache = new CIGrFontCache;
    // No font owns this cache, so the test takes its own reference, and the Release at the end
    // destroys it.
    cache->AddRef();
    const int64_t start = ImgMemGetTotal();
    // ARGB 4444 takes two bytes a pixel.
    const auto pixels = [](Coord2u dims) { return size_t(dims.x) * dims.y * 2; };

    // A size seen before comes back as the same image, cleared.
    ImgBits a = cache->ScratchGet({16, 16});
    ASSERT_NE(nullptr, a);
    // Filling the image with a non-zero byte makes the later comparison with zeros prove that
    // ScratchGet clears a kept image.
    std::memset(a[0], 0x5A, pixels({16, 16}));
    cache->ScratchPut(a);
    int64_t total = ImgMemGetTotal();
    ImgBits b = cache->ScratchGet({16, 16});
    EXPECT_EQ(a, b);
    EXPECT_EQ(total, ImgMemGetTotal());
    EXPECT_EQ(std::vector<uint8_t>(pixels({16, 16}), 0), std::vector<uint8_t>(b[0], b[0] + pixels({16, 16})));
    cache->ScratchPut(b);

    // Seven more sizes fill the eight entries; 16 x 16 is now idle longest.
    for (uint32_t i = 1; i < CIGrFontCache::SCRATCH_ENTRIES; ++i)
        cache->ScratchPut(cache->ScratchGet({8, 4 * i}));
    ImgBits big = cache->ScratchGet({32, 32});
    total = ImgMemGetTotal();
    ImgBits kept = cache->ScratchGet({8, 4});
    EXPECT_EQ(total, ImgMemGetTotal()) << "8 x 4 is still kept";
    // With 32 x 32 and 8 x 4 still out, the entry idle longest is now 8 x 8. Its 128 bytes of
    // pixels give way to 512, so the total has to change.
    ImgBits again = cache->ScratchGet({16, 16});
    EXPECT_NE(total, ImgMemGetTotal()) << "16 x 16 gave its entry to 32 x 32";
    cache->ScratchPut(again);
    cache->ScratchPut(kept);
    cache->ScratchPut(big);

    // With every entry busy, an image of a ninth size is freed when it
    // comes back.
    std::vector<ImgBits> busy;
    // These eight sizes are all new and none is returned yet, so they push out the earlier images
    // and leave no idle entry to replace.
    for (uint32_t i = 0; i < CIGrFontCache::SCRATCH_ENTRIES; ++i)
        busy.push_back(cache->ScratchGet({64, 4 * (i + 1)}));
    total = ImgMemGetTotal();
    ImgBits extra = cache->ScratchGet({128, 128});
    EXPECT_GT(ImgMemGetTotal(), total);
    cache->ScratchPut(extra);
    EXPECT_EQ(total, ImgMemGetTotal());
    for (ImgBits image : busy)
        cache->ScratchPut(image);

    cache->Release();
    // Returning to the starting total shows that destroying the cache frees the images it kept.
    EXPECT_EQ(start, ImgMemGetTotal());
}

TEST(GrFontFrame, SixtyBuildsAFrameWarnInTheFifteenthFrameAndPausesClearTheScore) {
    // The clock is a plain function pointer, so its lambda cannot capture; a static variable lets
    // it read a time that the test moves by hand.
    static uint32_t s_now = 0;
    FontFrameClockSet([] { return s_now; });
    FontFrameCounters* c = FontFrameCountersGet();
    *c = {};
    s_now = 5000;
    uint32_t warnedAt = 0;
    for (uint32_t frame = 1; frame <= 20 && !warnedAt; ++frame) {
        // The count is written straight into the shared counters, so no text has to be built.
        // Sixty is above FONT_FREQUENT_BUILDS, and the 16 ms steps stay below the pause that
        // clears the score.
        c->builds = 60;
        s_now += 16;
        GrFontFrameUpdate();
        if (c->warnings)
            warnedAt = frame;
    }
    EXPECT_EQ(warnedAt, 15u);
    // Two builds a frame, then a pause of more than 100 ms.
    *c = {};
    for (uint32_t frame = 0; frame < 10; ++frame) {
        c->builds = 2;
        s_now += 16;
        GrFontFrameUpdate();
    }
    // Ten frames of two builds add up to 10, so a few builds a frame raise the score far more
    // slowly than sixty do.
    EXPECT_EQ(c->score, 10u);
    // FONT_FREQUENT_RESET_MS is 100, so 101 ms is the shortest whole step beyond it.
    s_now += 101;
    GrFontFrameUpdate();
    EXPECT_EQ(c->score, 0u);
    // Passing null returns to the core's clock; the counters are cleared as well, so that no score
    // or warning carries over into other tests.
    FontFrameClockSet(nullptr);
    *c = {};
}

TEST_F(GrTextTest, ALeftClippedTextStartsItsQuadAtTheClipAndStrikeAndUnderlineBothDraw) {
    const std::u16string text = u"abcdefgh";
    const wchar* t = reinterpret_cast<const wchar*>(text.c_str());
    float width = 0;
    // The clip edge is derived from the measured width, so the test does not depend on how wide
    // the built-in font's letters are.
    GrFontMeasure(m_font, t, 8, 1e6f, 21.0f, 0, nullptr, &width);
    std::vector<FontPage> pages;
    GrFontBuildQuadLists(m_font, t, 8, 21.0f, {0, 0, 0}, {width / 2, -1e6f, 1e6f, 1e6f}, 0xFFFFFFFF, 0, &pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FLOAT_NEAR(pages[0].vertices[0].x, width / 2);
    FontPagesRelease(&pages);
    // Underline on the last visible row and strike-out through the middle one.
    GrFontBuildQuadLists(m_font, u" ", 1, 21.0f, {0, 0, 0}, {-1e6f, -1e6f, 1e6f, 1e6f}, 0xFFFFFFFF,
                         FONT_FLAG_UNDERLINE | FONT_FLAG_STRIKE, &pages);
    // A space has no ink of its own, so whatever shows up in this region comes from the two lines.
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<uint16_t> sheet = SheetPixels(pages[0].region);
    ASSERT_FALSE(sheet.empty());
    const RectSheetRect& r = pages[0].rect;
    // Rows count from the top of the 21-row cell: 20 is the last and 10 the middle. Row 5 lies
    // away from both lines and has to stay clear.
    auto inked = [&](uint32_t row) { return (sheet[(r.y0 + row) * 256 + r.x0 + 1] >> 12) != 0; };
    EXPECT_TRUE(inked(20));
    EXPECT_TRUE(inked(10));
    EXPECT_FALSE(inked(5));
    FontPagesRelease(&pages);
}

TEST_F(GrTextTest, AFullSheetAddsAnotherAndFreedSpaceIsTakenFromTheFirstSheetAgain) {
    std::vector<std::vector<FontPage>> texts;
    // The loop stops at the text that opens the second sheet, with 64 as a bound in case none is
    // ever added. The null test comes first so that SheetCount is not called without a cache.
    for (uint32_t i = 0; i < 64 && (!FontCacheGet() || FontCacheGet()->SheetCount() < 2); ++i) {
        texts.emplace_back();
        Build(u"The quick brown fox jumps", 0, &texts.back());
        ASSERT_EQ(texts.back().size(), 1u);
        ASSERT_NE(texts.back()[0].region, nullptr);
    }
    ASSERT_EQ(FontCacheGet()->SheetCount(), 2u);
    const FontPage& first = texts.front()[0];
    const FontPage& last = texts.back()[0];
    EXPECT_NE(GrTextureGetDeviceTexture(first.region), GrTextureGetDeviceTexture(last.region));
    // The last text is the one that opened the second sheet, so the text just before it must still
    // be on the first.
    EXPECT_EQ(GrTextureGetDeviceTexture(first.region), GrTextureGetDeviceTexture(texts[texts.size() - 2][0].region));
    // Each sheet holds the pixels placed on it.
    for (const FontPage* page : {&first, &last}) {
        const std::vector<uint16_t> sheet = SheetPixels(page->region);
        ASSERT_FALSE(sheet.empty());
        uint32_t ink = 0;
        for (uint32_t y = page->rect.y0; y < page->rect.y1; ++y)
            for (uint32_t x = page->rect.x0; x < page->rect.x1; ++x)
                ink += (sheet[y * 256 + x] >> 12) != 0;
        EXPECT_GT(ink, 100u);
    }
    // The rectangle and the texture are saved now because first refers into the list that
    // FontPagesRelease empties; it must not be used after that call.
    const RectSheetRect freed = first.rect;
    void* firstSheet = GrTextureGetDeviceTexture(first.region);
    FontPagesRelease(&texts.front());
    std::vector<FontPage> again;
    Build(u"The quick brown fox jumps", 0, &again);
    ASSERT_EQ(again.size(), 1u);
    // The second sheet still has room, so landing on the first one shows that sheets are searched
    // in the order they were added.
    EXPECT_EQ(GrTextureGetDeviceTexture(again[0].region), firstSheet);
    EXPECT_EQ(again[0].rect.x0, freed.x0);
    EXPECT_EQ(again[0].rect.y0, freed.y0);
    EXPECT_EQ(FontCacheGet()->SheetCount(), 2u);
    FontPagesRelease(&again);
    // The front list is already empty by now, and releasing it again does nothing.
    for (std::vector<FontPage>& text : texts)
        FontPagesRelease(&text);
}

TEST_F(GrTextTest, ASheetWhoseTextureIsRefusedIsNotKept) {
    GrTest::CFakeTexDevice refusing;
    refusing.refuseCreate = true;
    GrTexSetDevice(&refusing);
    CGrLogCapture log;
    std::vector<FontPage> pages;
    // Repeating the build shows that a failed sheet is dropped each time and not counted. The text
    // still gets its page of quads, only with a null region.
    for (uint32_t i = 0; i < 3; ++i) {
        Build(u"ab", 0, &pages);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].region, nullptr);
        EXPECT_EQ(FontCacheGet()->SheetCount(), 0u);
    }
    EXPECT_FALSE(log.Errors().empty());
    FontPagesRelease(&pages);
    // The refusing device is local to this test, so the real one must be set again before it goes
    // out of scope and before TearDown releases the font.
    GrTexSetDevice(Dx9GetTexDevice());
}

TEST(GrTextNoDevice, TextBuiltWithoutADeviceGetsNoRegionAndLogsNothing) {
    // This test stands outside the fixture because it needs no active device; one left behind by
    // another test would make its result meaningless.
    ASSERT_EQ(nullptr, GrGetActiveDevice());
    CIGrFont* font = GrFontCreateBuiltIn();
    CGrLogCapture log;
    std::vector<FontPage> pages;
    GrFontBuildQuadLists(font, u"ab", 2, 21.0f, {0, 0, 0}, {-1e6f, -1e6f, 1e6f, 1e6f}, 0xFFFFFFFF, 0, &pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].region, nullptr);
    EXPECT_EQ(FontCacheGet()->SheetCount(), 0u);
    // Having no device is an expected state and stays silent, unlike a device that refuses a
    // texture, which logs an error.
    EXPECT_TRUE(log.Errors().empty());
    // The pages go before the font, whose release ends the cache.
    FontPagesRelease(&pages);
    font->Release();
}
