// The performance HUD on the recording device: its layout on a 1280 x 720
// back buffer, its samples, keys and pages, its text textures, and the
// device commands that feed it.

#include "Engine/Gr/Dev/GrDevCommand.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrHud.h"
#include "Engine/Gr/GrHudText.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Kits/Window/WindowMsg.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two series, so expected vertex and strip counts below are worked out for two.
const wchar* const SERIES[2] = {u"Time", u"Smooth"};
const uint32_t COLORS[2] = {0xFFFF0000u, 0xFF00FF00u};
const wchar* const TOGGLES[3] = {u"One", u"Two", u"Three"};

// Gives each test a recording device with a 1280 x 720 back buffer and at most one page of its
// own. The page is destroyed in TearDown, while m_device still exists, because its textures came
// from that device.
class HudF : public testing::Test {
protected:
    void SetUp() override { Resize(1280, 720); }
    void TearDown() override {
        GrHudPageDestroy(m_page);
        // The font file is set outside the fixture, so a test that changes it must not leave its
        // choice to the next one.
        GrHudSetFontFile(nullptr);
    }
    // The asserts confirm that the flush really changed the back buffer. Being in a helper, a
    // failed one leaves only this function and the test goes on.
    void Resize(uint32_t width, uint32_t height) {
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, width);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, height);
        ASSERT_EQ(1, GrFlushState());
        ASSERT_EQ(width, s_dxContext->backBufferDesc.width);
        ASSERT_EQ(height, s_dxContext->backBufferDesc.height);
    }
    rd9::IDevice* Device() const { return s_dxContext->device; }
    // The default mask 5 is binary 101: toggles 0 and 2 are on and toggle 1 is off, so both states
    // are covered. m_page holds one page, so a test calls this once.
    GrHudPage* MakePage(float minimum = 0.0f, float maximum = 100.0f, uint32_t toggles = 3, uint32_t mask = 5) {
        m_page = GrHudPageCreate(Device(), 7, u"Frame", 2, SERIES, COLORS, minimum, maximum, toggles, TOGGLES, mask);
        return m_page;
    }
    // Counts the recorded calls that start with prefix, so a test clears the log first when it
    // wants the calls of one step.
    static uint32_t Count(const char* prefix) { return static_cast<uint32_t>(rd9::RecordLines(prefix).size()); }

    CGrTestDevice m_device;
    GrHudPage* m_page = nullptr;
};

// A label quad's top-left corner.
void ExpectLabelAt(const TFArray<GrHudLabelVertex>& quads, uint32_t label, float x, float y) {
    // Guards the reads below. A label has six vertices: the first is its top left corner and the
    // sixth its bottom right.
    ASSERT_LT(label * 6, quads.Count());
    EXPECT_FLOAT_NEAR(x, quads[label * 6].x) << "label " << label;
    EXPECT_FLOAT_NEAR(y, quads[label * 6].y) << "label " << label;
    EXPECT_FLOAT_NEAR(x + 128.0f, quads[label * 6 + 5].x);
    EXPECT_FLOAT_NEAR(y + 16.0f, quads[label * 6 + 5].y);
}

TEST_F(HudF, A1280By720BackBufferLaysOutThePlotLegendAndToggles) {
    GrHudPage* page = MakePage();
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    // 8 * 1280 / 10; the layout uses this width for everything, not the full 1280.
    EXPECT_EQ(1024u, page->layoutWidth);
    EXPECT_EQ(720u, page->layoutHeight);
    EXPECT_FLOAT_NEAR(4.0f, page->plot.left);
    // 1024 - 188 on the right; vertically 60 % of 720 is 432, which centred runs from 144 to 576.
    EXPECT_FLOAT_NEAR(836.0f, page->plot.right);
    EXPECT_FLOAT_NEAR(144.0f, page->plot.top);
    EXPECT_FLOAT_NEAR(576.0f, page->plot.bottom);
    for (const TFArray<GrHudLineVertex>& points : page->points) {
        // (1024 - 192) / 2 points, the last at x = 4 + 2 * 415 = 834.
        ASSERT_EQ(416u, points.Count());
        EXPECT_FLOAT_NEAR(4.0f, points[0].x);
        EXPECT_FLOAT_NEAR(834.0f, points[415].x);
        // Points without a sample rest on the bottom edge of the plot.
        EXPECT_FLOAT_NEAR(576.0f, points[415].y);
    }
    EXPECT_EQ(COLORS[1], page->points[1][9].color);
    // 1024 - 124 on the left and 120 wide; two series of 16 pixels take the bottom from 144 to
    // 176.
    EXPECT_FLOAT_NEAR(900.0f, page->legend.left);
    EXPECT_FLOAT_NEAR(1020.0f, page->legend.right);
    EXPECT_FLOAT_NEAR(144.0f, page->legend.top);
    EXPECT_FLOAT_NEAR(176.0f, page->legend.bottom);
    // 20 pixels below the legend, then three toggles of 20 pixels each.
    EXPECT_FLOAT_NEAR(196.0f, page->toggles.top);
    EXPECT_FLOAT_NEAR(256.0f, page->toggles.bottom);
    // Outlines of plot, legend and toggles, nine grid lines, three toggle
    // boxes and the checks of toggles 0 and 2.
    EXPECT_EQ((3 * 4 + 9 + 3 * 4 + 2 * 2) * 2u, page->lines.Count());
    // The plot's outline takes vertices 0 to 7, so 8 begins the first grid line: one pixel in from
    // x = 4, and a tenth of 432 below 144.
    EXPECT_EQ(GR_HUD_GRID, page->lines[8].color);
    EXPECT_FLOAT_NEAR(5.0f, page->lines[8].x);
    EXPECT_FLOAT_NEAR(187.2f, page->lines[8].y);
    // Scale labels: the top edge is labelled with row 9 (the maximum).
    ASSERT_EQ(60u, page->scale.quads.Count());
    ExpectLabelAt(page->scale.quads, 0, 837.0f, 136.0f);
    // Row 9 of the 16 rows that fit in a texture 256 high.
    EXPECT_FLOAT_NEAR(9.0f * 16.0f / 256.0f, page->scale.quads[0].v);
    // Nine tenths of 432 is 388.8, which is floored before the label moves up by 8.
    ExpectLabelAt(page->scale.quads, 9, 837.0f, 144.0f + 388.0f - 8.0f);
    ExpectLabelAt(page->legendLabels.quads, 1, 902.0f, 160.0f);
    // Vertex 6 is the first one of the second label, here and for the toggles below.
    EXPECT_EQ(COLORS[1], page->legendLabels.quads[6].color);
    // x = 900 + 20 leaves room for the check box, and y = 196 + 2 + 20.
    ExpectLabelAt(page->toggleLabels.quads, 1, 920.0f, 218.0f);
    EXPECT_EQ(GR_HUD_WHITE, page->toggleLabels.quads[0].color);
    EXPECT_EQ(GR_HUD_OFF, page->toggleLabels.quads[6].color);
    // Three titles of six vertices.
    ASSERT_EQ(18u, page->title.quads.Count());
    // Titles sit 16 pixels above their box and one pixel in: 144 - 16 for plot and legend, 196 -
    // 16 for the toggles.
    ExpectLabelAt(page->title.quads, 0, 5.0f, 128.0f);
    ExpectLabelAt(page->title.quads, 1, 901.0f, 128.0f);
    ExpectLabelAt(page->title.quads, 2, 901.0f, 180.0f);
    // Vertex 12 starts the third title, in row 2 of a texture four rows high.
    EXPECT_FLOAT_NEAR(0.5f, page->title.quads[12].v);
}

// Sizes whose fractions the layout floors: W = 80 % of the width, the plot
// 60 % of the height, centred, and a point every two pixels of W - 192.
TEST_F(HudF, OddBackBufferSizesAreFlooredIntoTheLayout) {
    // The inputs come first, then the expected layout width, points per series and vertical edges
    // of the plot.
    struct Case {
        uint32_t width, height;
        uint32_t w, points;
        float top, bottom;
    };
    // Each case changes the width, the height or both.
    const Case cases[] = {
        {1279, 721, 1023, 415, 144, 576},
        {1285, 333, 1028, 418, 67, 266},
        {1280, 333, 1024, 416, 67, 266},
        {1280, 721, 1024, 416, 144, 576},
    };
    // One page goes through all the sizes, so each case also tests the change from the one before.
    // For 1285 x 333, w is 1028, which gives 836 / 2 = 418 points; the plot is 199 high and starts
    // at (333 - 199) / 2 = 67.
    GrHudPage* page = MakePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Resize(c.width, c.height);
        ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
        EXPECT_EQ(c.w, page->layoutWidth);
        EXPECT_EQ(c.points, page->points[0].Count());
        EXPECT_FLOAT_NEAR(c.top, page->plot.top);
        EXPECT_FLOAT_NEAR(c.bottom, page->plot.bottom);
        EXPECT_FLOAT_NEAR(static_cast<float>(c.w) - 188.0f, page->plot.right);
        // The last point of the second series shows that a changed point count still leaves
        // complete vertices up to the end.
        const GrHudLineVertex& last = page->points[1][c.points - 1];
        EXPECT_FLOAT_NEAR(0.0f, last.z);
        EXPECT_FLOAT_NEAR(1.0f, last.rhw);
        // Each layout makes the lines anew: outlines, grid, boxes, checks.
        EXPECT_EQ((3 * 4 + 9 + 3 * 4 + 2 * 2) * 2u, page->lines.Count());
    }
}

// With no toggles the toggle texture is never asked for, the box stays all zero and the third
// title is left out, which makes 12 title vertices instead of 18.
TEST_F(HudF, APageWithoutTogglesHasNoToggleBoxOrTitle) {
    GrHudPage* page = MakePage(0, 100, 0, 0);
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    EXPECT_EQ(nullptr, page->toggleLabels.texture);
    EXPECT_FLOAT_NEAR(0.0f, page->toggles.top);
    EXPECT_EQ(0u, page->toggleLabels.quads.Count());
    EXPECT_EQ(12u, page->title.quads.Count());
}

TEST_F(HudF, EachFrameDrawsOneLineListAStripASeriesAndTheLabelSets) {
    GrHudPage* page = MakePage();
    // Drops what creating the page recorded.
    rd9::RecordClearLog();
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    const std::vector<std::string> draws = rd9::RecordLines("DrawPrimitiveUP");
    // The arguments are primitive type, primitive count and vertex size: type 2 is a line list, 3
    // a line strip and 4 a triangle list. 416 points make 415 strip segments, and each label makes
    // two triangles, so the ten scale labels count as 20. The order is the drawing order.
    const std::vector<std::string> expected = {
        "DrawPrimitiveUP(2, " + std::to_string(page->lines.Count() / 2) + ", 20)",
        "DrawPrimitiveUP(3, 415, 20)",
        "DrawPrimitiveUP(3, 415, 20)",
        "DrawPrimitiveUP(4, 20, 28)",  // scale
        "DrawPrimitiveUP(4, 6, 28)",   // titles
        "DrawPrimitiveUP(4, 4, 28)",   // legend
        "DrawPrimitiveUP(4, 6, 28)",   // toggles
    };
    EXPECT_EQ(expected, draws);
    // Set once before the line list and once more before the strips; the label format is set for
    // each of the four label sets.
    EXPECT_EQ(2u, Count("SetFVF(0x44)"));
    EXPECT_EQ(4u, Count("SetFVF(0x144)"));
    EXPECT_EQ(1u, Count("BeginScene"));
    EXPECT_EQ(1u, Count("EndScene"));
}

TEST_F(HudF, TheScaleHasNoDecimalsOnlyForARangeThatDividesByTen) {
    // Remainders after division by ten: 100 and 50 leave 0, 1 leaves 1, 33.3 leaves about 3.3, and
    // the empty range 5..5 leaves 0.
    const struct {
        float minimum, maximum;
        const char* format;
    } cases[] = {{0, 100, "%0.0f"}, {0, 1, "%0.2f"}, {0, 33.3f, "%0.2f"}, {-20, 30, "%0.0f"}, {5, 5, "%0.0f"}};
    for (const auto& c : cases) {
        std::string format;
        // The formats hold plain ASCII, so narrowing each character for the comparison loses
        // nothing.
        for (const wchar* f = GrHudScaleFormat(c.minimum, c.maximum); *f; ++f)
            format += static_cast<char>(*f);
        EXPECT_EQ(c.format, format) << c.minimum << ".." << c.maximum;
    }
}

TEST_F(HudF, SamplesSweepTheRingAndClampToThePlot) {
    GrHudPage* page = MakePage();
    const float early[2] = {50, 50};
    GrHudPageAddSample(page, early);  // before the first layout: dropped
    // A dropped sample does not move the ring either, so the first one kept goes to point 0.
    EXPECT_EQ(0u, page->ringIndex);
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    // One value above the range and one below: they stop at the plot's top, 144, and bottom, 576.
    const float values[2] = {150, -5};
    GrHudPageAddSample(page, values);
    EXPECT_FLOAT_NEAR(144.0f, page->points[0][0].y);
    EXPECT_FLOAT_NEAR(576.0f, page->points[1][0].y);
    // 50 lies halfway, at 144 + 216 = 360, and 25 a quarter up, at 576 - 108 = 468.
    const float half[2] = {50, 25};
    GrHudPageAddSample(page, half);
    EXPECT_FLOAT_NEAR(360.0f, page->points[0][1].y);
    EXPECT_FLOAT_NEAR(468.0f, page->points[1][1].y);
    // Two samples are already stored, so 414 more fill the 416 points and bring the index back to
    // 0.
    for (uint32_t i = 2; i < 416; ++i)
        GrHudPageAddSample(page, half);
    EXPECT_EQ(0u, page->ringIndex);
    // A narrower window keeps sampling: the ring starts again at 0.
    for (uint32_t i = 0; i < 300; ++i)
        GrHudPageAddSample(page, half);
    // 640 gives w = 512 and (512 - 192) / 2 = 160 points, while the index stands at 300.
    Resize(640, 480);
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    ASSERT_EQ(160u, page->points[0].Count());
    GrHudPageAddSample(page, values);
    // The index went back to 0, the sample was written there and the index moved on to 1.
    EXPECT_EQ(1u, page->ringIndex);
    EXPECT_FLOAT_NEAR(page->plot.top, page->points[0][0].y);
    // A ring index just at the new point count starts again too.
    Resize(1280, 720);
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    // Stops at 160, the first index that is out of range for the narrow layout and still valid in
    // the wide one.
    while (page->ringIndex != 160)
        GrHudPageAddSample(page, half);
    Resize(640, 480);
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    GrHudPageAddSample(page, values);
    EXPECT_EQ(1u, page->ringIndex);
    EXPECT_FLOAT_NEAR(page->plot.top, page->points[0][0].y);
    // A flipped toggle lays the page out again but keeps the samples.
    page->redraw = true;
    // The size is unchanged, so this layout rebuilds lines and labels without resetting the
    // points.
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    EXPECT_FALSE(page->redraw);
    EXPECT_FLOAT_NEAR(page->plot.top, page->points[0][0].y);
}

// A range of 5..5 would divide by zero, so the position is fixed at the bottom, both for the value
// equal to the limits and for the 9 above them.
TEST_F(HudF, AnEmptyRangePutsValuesOnTheBottomEdge) {
    GrHudPage* page = MakePage(5, 5);
    ASSERT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    const float values[2] = {5, 9};
    GrHudPageAddSample(page, values);
    EXPECT_FLOAT_NEAR(576.0f, page->points[0][0].y);
    EXPECT_FLOAT_NEAR(576.0f, page->points[1][0].y);
}

TEST_F(HudF, BackBuffersTooSmallForTheLayoutDrawNothing) {
    GrHudPage* page = MakePage();
    // Too narrow, though high enough; the second size below is wide enough but too low, so each
    // limit is tested by itself.
    Resize(200, 300);
    rd9::RecordClearLog();
    EXPECT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    // Still zero because no layout ran. The draw reports success all the same, as a small window
    // is no error.
    EXPECT_EQ(0u, page->layoutWidth);
    EXPECT_EQ(0u, page->points[0].Count());
    Resize(300, 60);
    EXPECT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    EXPECT_EQ(0u, Count("BeginScene"));
    EXPECT_EQ(0u, Count("DrawPrimitiveUP"));
    // Exactly the smallest size allowed: it is laid out and drawn, just without series strips.
    Resize(240, 80);
    EXPECT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    EXPECT_EQ(0u, page->points[0].Count());  // W - 192 = 0 points
    // The log has not been cleared since the first size, so this one scene also shows that the
    // earlier draws opened none.
    EXPECT_EQ(1u, Count("BeginScene"));
}

TEST_F(HudF, TextTexturesAreWhiteWithCoverageInAlpha) {
    const struct {
        uint32_t rows, height;
    } heights[] = {{1, 16}, {2, 32}, {3, 64}, {5, 128}, {10, 256}};
    for (const auto& h : heights)
        EXPECT_EQ(h.height, GrHudTextHeight(h.rows)) << h.rows;
    const wchar* const rows[3] = {u"Frame", u"Legend", u"Toggles"};
    rd9::ITexture* texture = GrHudMakeTextTexture(Device(), 3, rows);
    ASSERT_NE(nullptr, texture);
    rd9::TextureDesc desc;
    texture->GetDesc(&desc);
    EXPECT_EQ(128u, desc.width);
    EXPECT_EQ(64u, desc.height);
    EXPECT_EQ(static_cast<uint32_t>(rd9::FORMAT_A8R8G8B8), desc.format);
    EXPECT_EQ(static_cast<uint32_t>(rd9::POOL_MANAGED), desc.pool);
    rd9::LockedBox box;
    ASSERT_EQ(rd9::RESULT_OK, texture->LockLevel(0, 0, &box));
    // Clearly covered texels, counted per 16-line text row. The limit of 128 leaves out faint
    // glyph edges.
    uint32_t covered[4] = {};
    bool white = true;
    for (uint32_t y = 0; y < 64; ++y) {
        // Rows are found by the pitch in bytes, which need not equal 128 texels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(box.bits) + y * box.rowPitch);
        for (uint32_t x = 0; x < 128; ++x) {
            white = white && (row[x] & 0xFFFFFF) == 0xFFFFFF;
            covered[y / 16] += (row[x] >> 24) > 128;
        }
    }
    texture->UnlockLevel(0, 0);
    texture->Release();
    EXPECT_TRUE(white);
    // Three rows of text, nothing in the fourth.
    EXPECT_GT(covered[0], 20u);
    EXPECT_GT(covered[1], 20u);
    EXPECT_GT(covered[2], 20u);
    // The fourth row comes from rounding 48 up to 64 and has to stay transparent.
    EXPECT_EQ(0u, covered[3]);
}

// The texture is made even when the font cannot be read; the coverage buffer then stays as zeroed,
// so the labels are invisible and the HUD keeps working.
TEST_F(HudF, AMissingFontLogsAnErrorAndItsLabelsCoverNothing) {
    CGrLogCapture log;
    GrHudSetFontFile(u"/nonexistent/NoSuchFont.ttf");
    const wchar* const rows[1] = {u"Legend"};
    rd9::ITexture* texture = GrHudMakeTextTexture(Device(), 1, rows);
    ASSERT_NE(nullptr, texture);
    rd9::LockedBox box;
    ASSERT_EQ(rd9::RESULT_OK, texture->LockLevel(0, 0, &box));
    // Adds up every alpha value, so even one faint texel would make the sum differ from 0.
    uint32_t covered = 0;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            covered += reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(box.bits) + y * box.rowPitch)[x] >> 24;
    texture->UnlockLevel(0, 0);
    texture->Release();
    EXPECT_EQ(0u, covered);
    // Has to hold before the first error is read below.
    ASSERT_EQ(1u, log.Errors().size());
    EXPECT_NE(std::string::npos, log.Errors()[0].find("NoSuchFont.ttf"));
}

// Creating the page asks for the legend, toggle and title textures, and the first layout asks for
// the scale. The page must draw without them.
TEST_F(HudF, ATextureTheDeviceCannotMakeLeavesItsLabelsUntextured) {
    rd9::RecordGetScript().failTextures = 4;
    GrHudPage* page = MakePage();
    EXPECT_EQ(nullptr, page->title.texture);
    EXPECT_EQ(nullptr, page->legendLabels.texture);
    EXPECT_EQ(rd9::RESULT_OK, GrHudPageDraw(page, Device()));
    // The scale's quads are built regardless, since the label height is set with or without a
    // texture.
    EXPECT_EQ(60u, page->scale.quads.Count());
}

//============================================================================
// The HUD over the device's commands
//============================================================================

class HudDeviceF : public HudF {
protected:
    // Graphs that a test released itself must be null in m_graphs, or they would be released again
    // here. The flush lets the releases run before the base class takes its page down.
    void TearDown() override {
        // The newest first, so that the ids come back in their order.
        for (uint32_t i = 3; i-- > 0;)
            if (m_graphs[i])
                GrPerfGraphRelease(m_graphs[i]);
        GrFlush();
        HudF::TearDown();
    }
    // Switches the HUD through the command queue, as a client of the device would, and flushes so
    // that the effect can be checked at once.
    static void Show(uint32_t enable) {
        auto* cmd = static_cast<GrCmdWord*>(GrQueueAlloc(GR_QUEUE_HUD, sizeof(GrCmdWord)));
        cmd->type = GR_CMD_PERF_HUD;
        cmd->value = enable;
        GrQueueCommit(GR_QUEUE_HUD);
        GrFlush();
    }
    // Stored by index so that TearDown can release it. The range is 0..100, with two series and
    // three toggles.
    CIGrPerfGraph* Graph(uint32_t index) {
        const GrPerfGraphRange range = {0, 100};
        m_graphs[index] = GrPerfGraphCreate(u"Graph", 2, SERIES, COLORS, range, 3, TOGGLES);
        return m_graphs[index];
    }
    // The flush carries the sample through to the HUD before the test looks at its pages.
    static void Sample(CIGrPerfGraph* graph) {
        const float values[2] = {10, 20};
        GrPerfGraphAddSample(graph, values);
        GrFlush();
    }
    static GrHud* Hud() { return s_dxContext->perfHud; }
    // Null when there is no HUD, when current is out of range, or when its slot is empty.
    static GrHudPage* Current() {
        GrHud* hud = Hud();
        return hud && hud->current < hud->pages.Count() ? hud->pages[hud->current] : nullptr;
    }
    // Sends a window message instead of calling the HUD, so the path from message to key handler
    // is tested too.
    static void Key(uint32_t message, uint32_t key) {
        intptr_t result = 0;
        rd9::RecordSendMessage(message, key, 0, &result);
    }

    CIGrPerfGraph* m_graphs[3] = {};
};

TEST_F(HudDeviceF, SamplesMakePagesOnlyOnceTheHudExists) {
    CIGrPerfGraph* graph = Graph(0);
    ASSERT_NE(nullptr, graph);
    // This sample comes too early: it neither creates the HUD nor waits for it, so the graph has
    // to send another below.
    Sample(graph);
    EXPECT_EQ(nullptr, Hud());
    Show(1);
    ASSERT_NE(nullptr, Hud());
    EXPECT_TRUE(Hud()->visible);
    Sample(graph);
    const uint32_t id = GrPerfGraphGetId(graph);
    ASSERT_LT(id, Hud()->pages.Count());
    ASSERT_NE(nullptr, Hud()->pages[id]);
    EXPECT_EQ(3u, Hud()->pages[id]->toggleCount);
    rd9::RecordClearLog();
    GrPresent();
    // current was 0 until now; the first drawn frame picks the page.
    EXPECT_EQ(id, Hud()->current);
    // Line list, two strips and the label sets; hiding the HUD below must bring this down to none.
    EXPECT_GE(Count("DrawPrimitiveUP"), 6u);
    // Hidden: nothing drawn, the pages kept.
    Show(0);
    rd9::RecordClearLog();
    GrPresent();
    EXPECT_EQ(0u, Count("DrawPrimitiveUP"));
    ASSERT_NE(nullptr, Hud()->pages[id]);
}

// Follows a key from the window message to the page's mask and on to the graph's own mask.
TEST_F(HudDeviceF, AltKeysFlipTogglesOfTheShownPage) {
    CIGrPerfGraph* graph = Graph(0);
    Show(1);
    Sample(graph);
    GrPresent();
    GrHudPage* page = Current();
    ASSERT_NE(nullptr, page);
    const uint32_t start = page->toggleMask;
    const struct {
        uint32_t key, flips;
    } keys[] = {{'1', 1u << 1}, {'a', 1u << 10}, {'w', 1u << 0}, {'z', 1u << 3}, {'A', 0}, {'!', 0}, {0x100 | '2', 1u << 2}};
    for (const auto& k : keys) {
        const uint32_t before = page->toggleMask;
        // Cleared each time, so that the check below tells whether this very key asked for a
        // redraw.
        page->redraw = false;
        Key(WINDOW_MSG_SYSCHAR, k.key);
        EXPECT_EQ(before ^ k.flips, page->toggleMask) << k.key;
        EXPECT_EQ(k.flips != 0, page->redraw) << k.key;
        EXPECT_EQ(page->toggleMask, GrPerfGraphGetInfo(GrPerfGraphGetId(graph)).toggleMask);
    }
    // A plain character is no Alt key; hidden, nothing flips.
    const uint32_t mask = page->toggleMask;
    Key(WINDOW_MSG_CHAR, '1');
    Show(0);
    Key(WINDOW_MSG_SYSCHAR, '1');
    EXPECT_EQ(mask, page->toggleMask);
    // The keys flipped five different bits once each, so the mask cannot be back at its start; the
    // comparison above is not one of unchanged values.
    EXPECT_NE(start, mask);
}

TEST_F(HudDeviceF, TabCyclesPagesEvenWhileHiddenAndReleaseMovesOn) {
    CIGrPerfGraph* first = Graph(0);
    CIGrPerfGraph* second = Graph(1);
    Show(1);
    // An id whose graph describes no series gets no page.
    const float values[2] = {1, 2};
    // Called directly because no graph was made with this id. The array still grows to hold slot
    // 999, which later leaves a long run of empty slots for Tab to pass over.
    GrHudAddSample(Hud(), 999, values);
    ASSERT_EQ(1000u, Hud()->pages.Count());
    EXPECT_EQ(nullptr, Hud()->pages[999]);
    Sample(first);
    Sample(second);
    const uint32_t a = GrPerfGraphGetId(first), b = GrPerfGraphGetId(second);
    ASSERT_NE(a, b);
    // Which graph gets the smaller id is not assumed; only the order of the slots matters for
    // cycling.
    const uint32_t low = a < b ? a : b, high = a < b ? b : a;
    GrPresent();
    // The search goes up from slot 0, so the lower id is shown first.
    EXPECT_EQ(low, Hud()->current);
    Show(0);
    // Character 9 is Tab. From the lower page it moves to the higher one, and the next Tab wraps
    // past the end back to the lower.
    Key(WINDOW_MSG_CHAR, 9);
    EXPECT_EQ(high, Hud()->current);
    Key(WINDOW_MSG_CHAR, 9);
    EXPECT_EQ(low, Hud()->current);
    Key(WINDOW_MSG_CHAR, 9);
    Show(1);
    // Releasing the shown graph moves to the other page (ids go back in
    // the reverse order they came, which keeps the id order of later tests).
    const uint32_t highIndex = high == a ? 0 : 1;
    GrPerfGraphRelease(m_graphs[highIndex]);
    // Keeps TearDown from releasing this graph a second time.
    m_graphs[highIndex] = nullptr;
    GrFlush();
    // The higher page was showing, so its release had to wrap around to the one that is left.
    EXPECT_EQ(low, Hud()->current);
    EXPECT_EQ(nullptr, Hud()->pages[high]);
    // With no page left nothing is drawn.
    GrPerfGraphRelease(m_graphs[1 - highIndex]);
    m_graphs[1 - highIndex] = nullptr;
    GrFlush();
    rd9::RecordClearLog();
    GrPresent();
    // The search came back to its starting slot, which is empty now, so drawing finds no page.
    EXPECT_EQ(nullptr, Current());
    EXPECT_EQ(0u, Count("DrawPrimitiveUP"));
}

// Works on a HUD of its own, filled by hand, so the slots are known exactly and no device command
// takes part.
TEST_F(HudDeviceF, TheCyclingRuleStopsWhereItStarted) {
    GrHud* hud = GrHudCreate(Device());
    // Slot 0 is the only one and is empty: the step wraps onto the start at once and the loop ends
    // there.
    GrHudCyclePage(hud, false);
    EXPECT_EQ(0u, hud->current);
    for (uint32_t i = 0; i < 5; ++i)
        hud->pages.Add(nullptr);
    // The slot decides the cycling order, not the graph id stored in the page, which is 7 here.
    hud->pages[2] = MakePage();
    hud->pages[4] = GrHudPageCreate(Device(), 4, u"B", 2, SERIES, COLORS, 0, 1, 0, nullptr, 0);
    // Six slots with pages in 2 and 4. Forward the walk goes 0 to 2, 2 to 4, then over 5, 0 and 1
    // to 2 again; backwards it goes from 2 over 1, 0 and 5 to 4, then over 3 to 2.
    GrHudCyclePage(hud, false);
    EXPECT_EQ(2u, hud->current);
    GrHudCyclePage(hud, false);
    EXPECT_EQ(4u, hud->current);
    GrHudCyclePage(hud, false);
    EXPECT_EQ(2u, hud->current);
    GrHudCyclePage(hud, true);
    EXPECT_EQ(4u, hud->current);
    GrHudCyclePage(hud, true);
    EXPECT_EQ(2u, hud->current);
    m_page = nullptr;  // the HUD frees its pages
    GrHudDestroy(hud);
}

}  // namespace
