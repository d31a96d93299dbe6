// Debug drawing: the overlay's vertices, text colours and glyph sheet, the
// debug model's groups, shapes and visibility, and the debug-mode switch of
// the performance HUD.

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrHud.h"
#include "Engine/Gr/GrHudText.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The alpha 0x80 differs from 0xFF and 0, and the red, green and blue differ from each other, so a
// result shows which part came from a colour code and which from this value.
constexpr uint32_t GIVEN = 0x80102030u;

// Gives each test a device, the Dx9 texture device and a fresh 640 by 480 overlay in m_render.
// Positions in the tests follow from that height: text, rectangles and lines go in with y down and
// come out as 480 - y.
class DebugF : public testing::Test {
protected:
    void SetUp() override {
        // Start-up registers them in the program.
        ImgShrinkRegisterAll();
        // The windowed size is stored before GrFlushState. The test of a frame without a stored
        // size counts on these 640 by 480 pixels.
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 640);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 480);
        ASSERT_EQ(1, GrFlushState());
        // The texture device found here is kept so that TearDown can put it back; the overlay is
        // created after the switch to the Dx9 one.
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        m_render = GrDebugRender2dCreate();
        m_render->BeginFrame(640, 480, {0, 0, 1, 1});
    }
    void TearDown() override {
        // The overlay goes first, while the device and its texture device are both still there.
        RefCountPtrRelease(m_render);
        // The device's textures go while their texture device is installed.
        m_device.Release();
        // m_device's destructor would run after TearDown, too late for this order, hence the
        // explicit release before the old texture device returns.
        GrTexSetDevice(m_texDevice);
        // Takes back a font path set by a test, so that the next overlay does not start with it.
        GrDebugSetFontFile(nullptr);
    }
    // Distance in pixels from one glyph's origin to the next: the sheet's advance and a fixed gap
    // of 3. The gap stays even when the sheet's advance is 0.
    uint32_t Advance() const { return m_render->Font().advance + 3; }

    CGrTestDevice m_device;
    IGrTexDevice* m_texDevice = nullptr;
    CGrDebugRender2d* m_render = nullptr;
};

TEST_F(DebugF, TheVertexFormatIsPositionColourAndOneTexturePair) {
    // Three floats of position, a 32-bit colour and two floats of texture coordinates make 12 + 4
    // + 8 = 24 bytes. If the structure and the format disagreed, the device would read each vertex
    // after the first from the wrong place.
    EXPECT_EQ(sizeof(GrDebugVertex), GrFvfCalcStride(GR_DEBUG_FVF));
    EXPECT_EQ(24u, GrFvfCalcStride(GR_DEBUG_FVF));
}

// A code replaces red, green and blue and leaves the alpha: "^4" turns 0x80102030 into 0x80000084.
// The table also holds the carets that are not codes and so stay visible as glyphs.
TEST_F(DebugF, CaretsSelectTextColoursKeepingTheGivensAlpha) {
    const struct {
        const char* text;
        uint32_t glyphs;
        uint32_t color;  // of the first glyph
    } cases[] = {
        {"^4abc", 3, 0x80000084u},
        {"^9x", 1, 0x80FF0000u},
        {"^Fx", 1, 0x80FFFFFFu},
        {"^^x", 2, GIVEN},  // one caret, then x
        {"ab^", 3, GIVEN},  // a caret at the end is drawn
        {"a\tb", 2, GIVEN},  // control characters are skipped
        {"^zx", 3, GIVEN},   // no digit: the caret is drawn
    };
    for (const auto& c : cases) {
        // Starting a frame drops the vertices of the case before; otherwise the counts would add
        // up over the table.
        m_render->BeginFrame(640, 480, {0, 0, 1, 1});
        m_render->AddText(10, 20, c.text, GIVEN);
        const TFArray<GrDebugVertex>& text = m_render->TextVertices();
        // A glyph is a quad of two triangles without shared vertices, so "^4abc" gives 3 * 6 = 18.
        ASSERT_EQ(c.glyphs * 6, text.Count()) << c.text;
        EXPECT_EQ(c.color, text[0].color) << c.text;
        EXPECT_FLOAT_NEAR(10.0f, text[0].x) << c.text;
        // The text's y of 20 counts down from the top, while vertices count up from the bottom:
        // 480 - 20 = 460.
        EXPECT_FLOAT_NEAR(460.0f, text[0].y) << c.text;
        if (c.glyphs > 1) {
            // Vertex 6 is the first of the second glyph, one advance to the right of the first.
            EXPECT_FLOAT_NEAR(10.0f + static_cast<float>(Advance()), text[6].x) << c.text;
        }
    }
    // A colour lasts to the end of the text; "^^" goes back to the given one.
    m_render->BeginFrame(640, 480, {0, 0, 1, 1});
    // Three glyphs come out: "a" in the code's colour, then the caret and "b" in the given one.
    // They start at vertices 0, 6 and 12.
    m_render->AddText(0, 0, "^2a^^b", GIVEN);
    const TFArray<GrDebugVertex>& text = m_render->TextVertices();
    ASSERT_EQ(18u, text.Count());
    EXPECT_EQ(0x80008400u, text[0].color);
    EXPECT_EQ(GIVEN, text[6].color);
    EXPECT_EQ(GIVEN, text[12].color);
}

TEST_F(DebugF, CharactersOutsideTheSheetAreNeitherDrawnNorAdvanced) {
    // The literal is split because a hexadecimal escape takes every hex digit after it, and "b" is
    // one. Both bytes lie above the sheet's characters and are negative where char is signed, so
    // an index computed from a plain char would be wrong.
    m_render->AddText(0, 0, "a\x80\xFF" "b", GIVEN);
    const TFArray<GrDebugVertex>& text = m_render->TextVertices();
    ASSERT_EQ(12u, text.Count());
    // "b" stands one advance from "a", as if the two bytes between them were not there.
    EXPECT_FLOAT_NEAR(static_cast<float>(Advance()), text[6].x);
}

TEST_F(DebugF, TextWidthCountsCharactersWithoutColourCodes) {
    // The width must agree with what AddText draws: the two characters of the code take no room,
    // so "^4ab" is as wide as "ab". The gap after the last character is counted too.
    EXPECT_EQ(2 * Advance(), m_render->GetTextWidth("^4ab"));
    EXPECT_EQ(3 * Advance(), m_render->GetTextWidth("abc"));
    EXPECT_EQ(0u, m_render->GetTextWidth(""));
    EXPECT_EQ(13u, m_render->GetLineHeight());
}

TEST_F(DebugF, GlyphQuadsCoverTheirRectanglesWithHalfTexelOffsets) {
    m_render->AddText(5, 7, "A", GIVEN);
    // The glyph table starts at the space, character 32, which puts "A" at index 33. An entry
    // holds left, top, right and bottom as fractions of the sheet.
    const float* g = m_render->Font().glyphs['A' - 32];
    const TFArray<GrDebugVertex>& text = m_render->TextVertices();
    ASSERT_EQ(6u, text.Count());
    // The sheet is 256 by 128 texels, so the fractions times these sizes give the glyph's size in
    // texels. It is rounded up to whole pixels.
    const float w = std::ceil((g[2] - g[0]) * 256), h = std::ceil((g[3] - g[1]) * 128);
    EXPECT_GT(w, 0.0f);
    EXPECT_FLOAT_NEAR(5.0f + w, text[5].x);
    // The top is at 480 - 7 = 473 and the quad reaches down from there, so the height is
    // subtracted. Vertex 5 is the corner opposite vertex 0.
    EXPECT_FLOAT_NEAR(473.0f - h, text[5].y);
    // Direct3D 9 puts pixel centres on whole coordinates but texel centres on halves. Moving u by
    // 0.5 / 256 and v by 0.5 / 128 lets each pixel sample the middle of its texel.
    EXPECT_FLOAT_NEAR(g[0] + 0.5f / 256, text[0].u);
    EXPECT_FLOAT_NEAR(g[1] + 0.5f / 128, text[0].v);
    EXPECT_FLOAT_NEAR(g[3] + 0.5f / 128, text[5].v);
}

TEST_F(DebugF, PiesAndRectanglesFillAndOutline) {
    // The values add up to 4, so the slices take a quarter, nothing and three quarters of the
    // circle. The zero in the middle shows that an empty slice is passed over without shifting the
    // colours after it.
    const float values[3] = {1, 0, 3};
    const uint32_t colors[3] = {1, 2, 3};
    m_render->AddPie({100, 100}, 10, 3, values, colors);
    // The accessor gives the overlay's own array, so this reference sees what the later calls add.
    const TFArray<GrDebugVertex>& fill = m_render->FillVertices();
    // Slices of 6 and 18 points: 5 and 17 triangles.
    ASSERT_EQ((5 + 17) * 3u, fill.Count());
    EXPECT_EQ(1u, fill[0].color);
    // Vertex 15 follows the first slice's 5 triangles of 3 vertices. It has the third colour, not
    // the second.
    EXPECT_EQ(3u, fill[15].color);
    // A flipped centre would be at 480 - 100 = 380; a pie keeps its y as given, unlike a
    // rectangle.
    EXPECT_FLOAT_NEAR(100.0f, fill[0].x);  // the centre, not flipped
    EXPECT_FLOAT_NEAR(100.0f, fill[0].y);
    EXPECT_FLOAT_NEAR(110.0f, fill[1].x);
    EXPECT_NEAR(90.0f, fill[14].y, 1e-4);  // a quarter turn, counter-clockwise in y-down pixels
    // Values that add up to zero leave no share to compute, so the pie adds nothing and the count
    // stays at 66.
    const float zeros[2] = {0, 0};
    m_render->AddPie({0, 0}, 10, 2, zeros, colors);
    EXPECT_EQ(66u, fill.Count());
    // The four numbers are left, top, right and bottom, not a position and a size: the far corner
    // comes out at x 30 and y 480 - 40 = 440.
    m_render->AddRect({10, 20, 30, 40}, 7, true);
    ASSERT_EQ(72u, fill.Count());
    EXPECT_FLOAT_NEAR(10.0f, fill[66].x);
    EXPECT_FLOAT_NEAR(460.0f, fill[66].y);
    EXPECT_FLOAT_NEAR(30.0f, fill[71].x);
    EXPECT_FLOAT_NEAR(440.0f, fill[71].y);
    EXPECT_FLOAT_NEAR(1.0f, fill[71].u);
    m_render->AddRect({10, 20, 30, 40}, 7, false);
    // An outline is four lines of three vertices each.
    EXPECT_EQ(12u, m_render->LineVertices().Count());
    m_render->AddLine({1, 2}, {3, 4}, 9);
    const TFArray<GrDebugVertex>& lines = m_render->LineVertices();
    // The single line follows the outline's 12 vertices. Its first vertex is number 12 and its end
    // is number 14, with u running from 0 to 1 between them.
    ASSERT_EQ(15u, lines.Count());
    EXPECT_FLOAT_NEAR(478.0f, lines[12].y);
    EXPECT_FLOAT_NEAR(0.0f, lines[12].u);
    EXPECT_FLOAT_NEAR(3.0f, lines[14].x);
    EXPECT_FLOAT_NEAR(1.0f, lines[14].u);
}

TEST_F(DebugF, WithoutAStoredSizeTheDeviceSizeAndViewportCount) {
    // A size of 0 makes the overlay take the device's 640 by 480 times the viewport's extent: 0.5
    // * 640 = 320 wide and (1 - 0.25) * 480 = 360 high.
    m_render->BeginFrame(0, 0, {0.0f, 0.25f, 0.5f, 1.0f});
    EXPECT_EQ(320u, m_render->GetWidth());
    EXPECT_EQ(360u, m_render->GetHeight());
    // A size other than 0 is used as it is, whatever the device's own.
    m_render->BeginFrame(100, 50, {0, 0, 1, 1});
    EXPECT_EQ(100u, m_render->GetWidth());
    EXPECT_EQ(50u, m_render->GetHeight());
}

TEST_F(DebugF, TheGlyphSheetIsWhiteWithFourBitCoverage) {
    const GrDebugFontSheet& font = m_render->Font();
    ASSERT_GT(font.lineHeight, 10u);
    // The advance is three tenths of the line height, rounded up: a line height of 14 would give
    // 4.2 and so 5.
    EXPECT_EQ(static_cast<uint32_t>(std::ceil(0.3f * static_cast<float>(font.lineHeight))), font.advance);
    ASSERT_EQ(256u * 128u, font.pixels.Count());
    uint32_t covered = 0;
    bool white = true;
    // A pixel has its coverage in the top four bits and its colour in the other twelve. It must be
    // either wholly 0 or white with some coverage; a darker colour would show as a dirty edge when
    // the glyph is blended.
    for (uint16_t pixel : font.pixels) {
        covered += pixel != 0;
        white = white && (!pixel || (pixel & 0xFFF) == 0xFFF);
    }
    EXPECT_TRUE(white);
    // A low bound that an empty or nearly empty sheet fails without fixing the exact shapes of the
    // font.
    EXPECT_GT(covered, 500u);
    // Cells in order, inside the sheet, on rows L + 1 apart.
    for (uint32_t i = 0; i < GR_DEBUG_FONT_GLYPHS; ++i) {
        const float* g = font.glyphs[i];
        // The strict comparison covers the space as well: each glyph has a width above 0, though
        // it may have no covered pixel.
        EXPECT_LT(g[0], g[2]) << i;
        EXPECT_LE(g[2], 1.0f) << i;
        EXPECT_LE(g[3], 1.0f) << i;
        // The top edge in texels, divided by the distance between rows, must be a whole number.
        // Otherwise a cell would reach into the row next to it.
        const float row = g[1] * 128 / static_cast<float>(font.lineHeight + 1);
        EXPECT_FLOAT_NEAR(std::floor(row), row) << i;
    }
    EXPECT_FLOAT_NEAR(0.0f, font.glyphs[0][0]);
}

TEST_F(DebugF, AMissingDebugFontLogsAndDrawsNoText) {
    // The capture must exist before the overlay is created, since creation is where the font is
    // missed.
    CGrLogCapture log;
    GrDebugSetFontFile(u"/nonexistent/Mono.ttf");
    // An overlay of its own, created after the path is set; the fixture's was created before it.
    CGrDebugRender2d* render = GrDebugRender2dCreate();
    render->BeginFrame(640, 480, {0, 0, 1, 1});
    render->AddText(0, 0, "abc", GIVEN);
    EXPECT_EQ(0u, render->TextVertices().Count());
    // The advance is 0 without a sheet, which leaves the gap of 3 for each of the three
    // characters.
    EXPECT_EQ(3u * 3u, render->GetTextWidth("abc"));
    // Rendering must also work with no text and no sheet behind it.
    render->Render();
    render->Release();
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_NE(std::string::npos, log.Errors()[0].find("Mono.ttf"));
}

TEST_F(DebugF, RenderingDrawsTheOverlayOnTheDevice) {
    ASSERT_NE(nullptr, m_render->Model());
    m_render->AddRect({10, 10, 50, 50}, 0xFFFF0000u, true);
    m_render->AddLine({0, 0}, {100, 100}, 0xFF00FF00u);
    m_render->AddText(10, 100, "Debug", 0xFFFFFFFFu);
    // The log is cleared after the shapes are added and read after GrPresent, so a draw found in
    // it belongs to this frame's overlay.
    rd9::RecordClearLog();
    m_render->Render();
    GrPresent();
    EXPECT_FALSE(rd9::RecordLines("DrawPrimitive").empty());
}

TEST_F(DebugF, TheTimelineDrawsThroughTheOverlay) {
    // The timing records are shared by the whole program, so the test starts and ends with a
    // reset.
    GrPerfResetForTest();
    CGrDebugTimeline timeline(m_render);
    GrPerfDrawTimeline(&timeline);  // enables the timeline
    // Ends the frame in which the timeline was switched on; the task below is recorded in the next
    // one.
    GrPerfFrameEnd();
    ASSERT_TRUE(GrPerfTaskRecordBegin("Work"));
    // The volatile variable keeps the compiler from dropping the loop, so the task lasts long
    // enough to give a bar.
    volatile double sink = 0;
    for (uint32_t i = 0; i < 200000; ++i)
        sink = sink + std::sqrt(static_cast<double>(i));
    GrPerfTaskRecordEnd();
    // The frame has to end before its task can be drawn.
    GrPerfFrameEnd();
    // A new frame empties the overlay, so the counts below come from the second drawing alone.
    m_render->BeginFrame(640, 480, {0, 0, 1, 1});
    GrPerfDrawTimeline(&timeline);
    // The background and the task's bar are filled; the bar is outlined.
    const TFArray<GrDebugVertex>& fill = m_render->FillVertices();
    // Two rectangles of six vertices each.
    ASSERT_EQ(12u, fill.Count());
    EXPECT_EQ(0x80000000u, fill[0].color);
    EXPECT_FLOAT_NEAR(8.0f, fill[0].x);
    // 480 - 472 = 8: the background keeps the same distance of 8 pixels from the top as from the
    // left.
    EXPECT_FLOAT_NEAR(472.0f, fill[0].y);
    EXPECT_EQ(12u, m_render->LineVertices().Count());
    // More than four glyphs means that something was drawn after the four letters of the task's
    // name.
    EXPECT_GT(m_render->TextVertices().Count(), 6u * 4u);  // "Work (100)" at least
    EXPECT_EQ(0xFFFFFFFFu, m_render->TextVertices()[0].color);
    GrPerfResetForTest();
}

//============================================================================
// The debug model
//============================================================================

bool ModelEnabled(CIGrModel* model) {
    // Submodel 0, the fill, stands for the whole model here. No model counts as not enabled.
    return model && (model->Sub(0).info & GrSubmodel::ENABLE);
}

// Shapes gather in the model's arrays, and Commit takes them over and decides whether the model is
// shown. SetVisible acts at once, without another Commit.
TEST_F(DebugF, CommitShowsTheModelOnlyWithSomethingInIt) {
    CGrDebugModel* model = GrDebugModelCreate();
    model->AddLine({0, 0, 0}, {1, 2, 3}, 0xFFFFFFFFu);
    model->Commit();
    ASSERT_NE(nullptr, model->GetModel());
    // One submodel for the filled triangles and 32 for the groups of lines.
    EXPECT_EQ(33u, GrModelGetSubmodelCount(model->GetModel()));
    EXPECT_FALSE(model->Hidden());
    EXPECT_TRUE(ModelEnabled(model->GetModel()));
    model->Clear();
    model->Commit();
    EXPECT_TRUE(model->Hidden());
    EXPECT_FALSE(ModelEnabled(model->GetModel()));
    model->AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0xFF00FF00u);
    model->Commit();
    EXPECT_TRUE(ModelEnabled(model->GetModel()));
    model->SetVisible(false);
    EXPECT_FALSE(ModelEnabled(model->GetModel()));
    model->SetVisible(true);
    EXPECT_TRUE(ModelEnabled(model->GetModel()));
    model->SetFillOpaque(true);
    model->Release();
}

// A line takes two vertices, and 32767 lines make 65534. One more would make 65536, so it goes to
// the next group, whose indices begin at 0 again.
TEST_F(DebugF, LinesMoveToTheNextGroupAndAreDroppedPastTheLast) {
    CGrDebugModel* model = GrDebugModelCreate();
    for (uint32_t i = 0; i < 32767; ++i)
        model->AddLine({0, 0, 0}, {1, 1, 1}, 1);
    // A full group is not left until a line comes that does not fit.
    EXPECT_EQ(0u, model->GroupIndex());
    EXPECT_EQ(65534u, model->LineVertices(0).Count());
    model->AddLine({0, 0, 0}, {1, 1, 1}, 1);
    EXPECT_EQ(1u, model->GroupIndex());
    EXPECT_EQ(2u, model->LineVertices(1).Count());
    const TFArray<uint16_t>& indices = model->LineIndices(1);
    // A line is a triangle that uses its first vertex twice: indices 0, 0 and 1.
    ASSERT_EQ(3u, indices.Count());
    EXPECT_EQ(0u, indices[0]);
    EXPECT_EQ(0u, indices[1]);
    EXPECT_EQ(1u, indices[2]);
    // Group 1 already holds a line, so the groups 1 to 31 have room for one less than this loop
    // adds, and its last line is dropped.
    for (uint32_t i = 0; i < 31 * 32767; ++i)
        model->AddLine({0, 0, 0}, {1, 1, 1}, 1);
    EXPECT_EQ(31u, model->GroupIndex());
    EXPECT_EQ(65534u, model->LineVertices(31).Count());
    // The far end at 5 would show in the bounds if a dropped line still enlarged them.
    model->AddLine({0, 0, 0}, {5, 5, 5}, 1);  // dropped
    EXPECT_EQ(65534u, model->LineVertices(31).Count());
    EXPECT_FLOAT_NEAR(1.0f, model->BoundsMax().x);
    model->Clear();
    EXPECT_EQ(0u, model->GroupIndex());
    // Clear empties all groups and goes back to the first, not just the one in use.
    EXPECT_EQ(0u, model->LineVertices(31).Count());
    // Empty bounds are inside out: with the maximum at -FLT_MAX, the first point added replaces it
    // without a special case.
    EXPECT_FLOAT_NEAR(-FLT_MAX, model->BoundsMax().x);
    model->Release();
}

TEST_F(DebugF, ShapesAddTheirEdges) {
    CGrDebugModel* model = GrDebugModelCreate();
    // The matrix has three rows of four, with the translation in the last column: here 10, 20 and
    // 30.
    const Mat34 move = {{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30}};
    model->AddBox({0, 0, 0}, {1, 2, 3}, 5, &move);
    EXPECT_EQ(8u, model->LineVertices(0).Count());
    // Twelve edges of three indices each share the eight corners.
    EXPECT_EQ(36u, model->LineIndices(0).Count());
    EXPECT_FLOAT_NEAR(10.0f, model->BoundsMin().x);
    EXPECT_FLOAT_NEAR(33.0f, model->BoundsMax().z);
    model->Clear();
    model->AddCircle({0, 0, 0}, 1, 5, 8, nullptr);
    // Each of the 8 steps adds a piece of the rim and a spoke, two lines of two vertices.
    EXPECT_EQ(16u * 2u, model->LineVertices(0).Count());
    model->Clear();
    model->AddCylinder({0, 0, 0}, 1, 2, 5, 6, nullptr, 0.5f);
    // Each of the 6 steps adds five lines: top rim, bottom rim, side edge and two spokes.
    EXPECT_EQ(6u * 5u * 2u, model->LineVertices(0).Count());
    // The position is the centre of the top, and the height of 2 goes down from it.
    EXPECT_FLOAT_NEAR(-2.0f, model->BoundsMin().z);
    model->Clear();
    // The y values come before the x values, first in the sizes and then in the cells: 2 units in
    // 2 cells along y, 4 units in 4 cells along x. The grid is centred, so x starts at -2 and y
    // ends at 1.
    model->AddGrid({0, 0, 0}, 2, 4, 2, 4, 5, nullptr);
    // 5 x 3 points: 4 x 3 segments along x and 5 x 2 along y.
    EXPECT_EQ((12u + 10u) * 2u, model->LineVertices(0).Count());
    EXPECT_FLOAT_NEAR(-2.0f, model->BoundsMin().x);
    EXPECT_FLOAT_NEAR(1.0f, model->BoundsMax().y);
    model->Clear();
    model->AddWireSphere({0, 0, 0}, 1, 5, 4);
    // The last argument, 4, divides the height into four bands, with three rings between them. The
    // two great circles complete the five lines of each of the 16 steps.
    EXPECT_EQ(16u * (3u + 2u) * 2u, model->LineVertices(0).Count());
    model->Clear();
    // The first three numbers multiply the direction's x, y and z and the last is a constant, so
    // this function equals the direction's z.
    const float f[4] = {0, 0, 1, 0};  // negative in the lower half
    model->AddPolarPlot({0, 0, 0}, 2, 0xFF112233u, f);
    const TFArray<GrDebugVertex>& vertices = model->LineVertices(0);
    // 17 by 17 points, joined by 16 * 17 lines in each of two directions.
    EXPECT_EQ(2u * (16u * 17u * 2u), vertices.Count());
    // A negative value is drawn at its magnitude, in the colour with red, green and blue inverted
    // and the alpha kept: 0x112233 becomes 0xEEDDCC.
    EXPECT_EQ(0xFFEEDDCCu, vertices[0].color);  // the south pole
    EXPECT_FLOAT_NEAR(-2.0f, vertices[0].z);
    EXPECT_EQ(0xFF112233u, vertices[vertices.Count() - 1].color);
    model->Release();
}

// The tolerance takes up the rounding of sines and cosines, and the text names the point that
// failed.
void ExpectPoint(const GrDebugVertex& v, Vec3 p, const char* what) {
    EXPECT_NEAR(p.x, v.x, 1e-4f) << what;
    EXPECT_NEAR(p.y, v.y, 1e-4f) << what;
    EXPECT_NEAR(p.z, v.z, 1e-4f) << what;
}

TEST_F(DebugF, ShapesPlaceTheirEdges) {
    CGrDebugModel* model = GrDebugModelCreate();
    const Mat34 move = {{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30}};
    // A rim around the centre: the first step joins the last rim point to
    // the first, then the centre to the first.
    model->AddCircle({1, 2, 3}, 2, 5, 4, &move);
    const TFArray<GrDebugVertex>& circle = model->LineVertices(0);
    ExpectPoint(circle[0], {11, 20, 33}, "last rim point");
    ExpectPoint(circle[1], {13, 22, 33}, "first rim point");
    ExpectPoint(circle[2], {11, 22, 33}, "centre");
    ExpectPoint(circle[5], {11, 24, 33}, "second rim point");
    EXPECT_EQ(5u, circle[0].color);
    // The end of the line has u 0 here, while a line of the overlay ends with u 1.
    EXPECT_FLOAT_NEAR(0.0f, circle[1].u);

    model->Clear();
    // Top rim, bottom rim, the edge between, then the spokes halfway out.
    model->AddCylinder({1, 2, 3}, 1, 2, 5, 4, nullptr, 0.5f);
    const TFArray<GrDebugVertex>& cylinder = model->LineVertices(0);
    ASSERT_EQ(4u * 10u, cylinder.Count());
    // The offsets in one step of ten vertices. The step runs from the last rim point, at y 1, to
    // the first, at x 2, and the spokes end at 1.5, half the radius.
    const Vec3 expected[10] = {{1, 1, 3}, {2, 2, 3}, {1, 1, 1}, {2, 2, 1},   {2, 2, 3},
                               {2, 2, 1}, {1, 2, 3}, {1.5f, 2, 3}, {1, 2, 1}, {1.5f, 2, 1}};
    for (uint32_t i = 0; i < 10; ++i)
        ExpectPoint(cylinder[i], expected[i], "cylinder");
    model->Clear();
    // A fraction of 0 leaves the spokes out, so each step has three lines instead of five.
    model->AddCylinder({0, 0, 0}, 1, 2, 5, 4, &move, 0.0f);
    EXPECT_EQ(4u * 6u, model->LineVertices(0).Count());
    ExpectPoint(model->LineVertices(0)[1], {11, 20, 30}, "moved rim");

    model->Clear();
    // The grid's axes are the matrix's first two columns, here a quarter
    // turn about z tilted up; its translation does not move the grid.
    const Mat34 turn = {{0, -1, 0, 50, 1, 0.5f, 0, 50, 0.5f, 0.25f, 1, 50}};
    // The columns are (0, 1, 0.5) and (-1, 0.5, 0.25). The start is the centre less 2 of the first
    // and 1 of the second: x is 0 + 1 = 1, y is -2 - 0.5 = -2.5 and z is 7 - 1 - 0.25 = 5.75.
    model->AddGrid({0, 0, 7}, 2, 4, 1, 2, 5, &turn);
    const TFArray<GrDebugVertex>& grid = model->LineVertices(0);
    ExpectPoint(grid[0], {1, -2.5f, 5.75f}, "grid start");
    ExpectPoint(grid[1], {1, -0.5f, 6.75f}, "one cell along x");
    ExpectPoint(grid[3], {-1, -1.5f, 6.25f}, "one cell along y");
    model->Clear();
    model->AddGrid({0, 0, 0}, 2, 4, 1, 2, 5, nullptr);
    ExpectPoint(model->LineVertices(0)[1], {0, -1, 0}, "world x");
    ExpectPoint(model->LineVertices(0)[3], {-2, 1, 0}, "world y");

    model->Clear();
    // Rings at heights -1, 0 and 1 of a sphere of radius 2, then the two
    // great circles.
    model->AddWireSphere({0, 0, 5}, 2, 5, 4);
    const TFArray<GrDebugVertex>& sphere = model->LineVertices(0);
    const float c = std::cos(6.2831f / 16), s = std::sin(6.2831f / 16);
    // At height 1 or -1 a sphere of radius 2 has a ring of radius sqrt(4 - 1).
    ExpectPoint(sphere[0], {std::sqrt(3.0f), 0, 4}, "lowest ring");
    ExpectPoint(sphere[3], {2 * c, 2 * s, 5}, "middle ring");
    ExpectPoint(sphere[5], {std::sqrt(3.0f) * c, std::sqrt(3.0f) * s, 6}, "highest ring");
    ExpectPoint(sphere[7], {2 * c, 0, 5 + 2 * s}, "x-z circle");
    ExpectPoint(sphere[9], {0, 2 * c, 5 + 2 * s}, "y-z circle");
    // Vertex 157 is offset 7 of step 15, at ten vertices a step. The circle must end on its own
    // start: a turn of 6.2831 would miss it by about 1.7e-4, more than the tolerance.
    ExpectPoint(sphere[157], {2, 0, 5}, "x-z circle closed");

    model->Clear();
    // A constant function: every point at twice the unit direction. The
    // last longitude but one lies at 15/8 of a half turn.
    const float constant[4] = {0, 0, 0, 1};
    model->AddPolarPlot({0, 0, 0}, 2, 0xFF112233u, constant);
    const float longitude = 15.0f * 3.14159265f / 8.0f;
    // A row of points takes 66 vertices: 16 points with two lines each and a last one with a
    // single line. Row 8 of 16 is the equator, and point 15 begins 15 * 4 vertices into it.
    ExpectPoint(model->LineVertices(0)[8 * 66 + 15 * 4], {2 * std::cos(longitude), 2 * std::sin(longitude), 0},
                "equator");
    model->Release();
}

TEST_F(DebugF, ABoxDrawsItsTwelveEdgesInOneGroup) {
    CGrDebugModel* model = GrDebugModelCreate();
    // Three different side lengths, so that mixed-up axes would give other corners.
    model->AddBox({0, 0, 0}, {1, 2, 3}, 5, nullptr);
    const TFArray<GrDebugVertex>& vertices = model->LineVertices(0);
    const TFArray<uint16_t>& indices = model->LineIndices(0);
    ASSERT_EQ(8u, vertices.Count());
    ASSERT_EQ(36u, indices.Count());
    // Corner codes: bit 0 x at max, bit 1 y, bit 2 z.
    const auto code = [&](uint16_t i) {
        const GrDebugVertex& v = vertices[i];
        return (v.x > 0.5f ? 1u : 0u) | (v.y > 1.0f ? 2u : 0u) | (v.z > 1.5f ? 4u : 0u);
    };
    uint32_t corners = 0, edges = 0;
    for (uint32_t i = 0; i < 8; ++i)
        corners |= 1u << code(static_cast<uint16_t>(i));
    // Eight vertices that set all eight bits are the eight corners, each once.
    EXPECT_EQ(0xFFu, corners);
    for (uint32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(indices[3 * k], indices[3 * k + 1]) << k;
        const uint32_t a = code(indices[3 * k]), b = code(indices[3 * k + 2]);
        // Corners joined by an edge differ in one coordinate, so the exclusive or has a single
        // bit. A diagonal would have two or three.
        const uint32_t bit = a ^ b;
        ASSERT_TRUE(bit == 1 || bit == 2 || bit == 4) << k;
        // Edge number: the axis and the corner it starts from.
        edges |= 1u << ((bit >> 1) * 8 + std::min(a, b));
    }
    EXPECT_EQ(12, __builtin_popcount(edges));

    // Eight more vertices than a group has room for start the next group.
    model->Clear();
    // 32764 lines take 65528 vertices. The box would make them 65536, so it goes whole to the next
    // group instead of being split, which would leave its indices pointing into two groups.
    for (uint32_t i = 0; i < 32764; ++i)
        model->AddLine({0, 0, 0}, {1, 1, 1}, 1);
    model->AddBox({0, 0, 0}, {1, 1, 1}, 5, nullptr);
    EXPECT_EQ(65528u, model->LineVertices(0).Count());
    EXPECT_EQ(8u, model->LineVertices(1).Count());
    EXPECT_EQ(0u, model->LineIndices(1)[0]);

    // A grid without cells along either axis draws nothing.
    model->Clear();
    model->AddGrid({0, 0, 0}, 2, 4, 0, 2, 5, nullptr);
    model->AddGrid({0, 0, 0}, 2, 4, 2, 0, 5, nullptr);
    EXPECT_EQ(0u, model->LineVertices(0).Count());
    model->Release();
}

GrMaterialDrawInfo SubmodelMaterial(CIGrModel* model, uint32_t index) {
    GrMaterialDrawInfo info = {};
    GrMaterialGetDrawInfo(model->Sub(index).material, &info);
    return info;
}

// The overlay's submodels are the fill, the lines and the text, in that order. The model has its
// fill at 0 and its line groups from 1 on.
TEST_F(DebugF, TheOverlayAndTheModelDrawWithTheirMaterials) {
    CIGrModel* overlay = m_render->Model();
    ASSERT_NE(nullptr, overlay);
    const GrMaterialDrawInfo fill = SubmodelMaterial(overlay, 0), line = SubmodelMaterial(overlay, 1),
                             text = SubmodelMaterial(overlay, 2);
    EXPECT_EQ(0xE000u, fill.materialFlags & 0xFFFF);
    EXPECT_EQ(0x8000u, line.materialFlags & 0xFFFF);
    EXPECT_EQ(0xE000u, text.materialFlags & 0xFFFF);
    // Fill and text blend their texture alike; lines take the other variant.
    EXPECT_EQ(fill.shaderFlags, text.shaderFlags);
    EXPECT_NE(fill.shaderFlags, line.shaderFlags);

    CGrDebugModel* debug = GrDebugModelCreate();
    debug->AddLine({0, 0, 0}, {1, 1, 1}, 1);
    debug->Commit();
    CIGrModel* model = debug->GetModel();
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(0u, SubmodelMaterial(model, 0).materialFlags & 0xFFFF);
    const uint32_t blended = SubmodelMaterial(model, 0).shaderFlags;
    for (uint32_t i = 1; i <= GR_DEBUG_LINE_GROUPS; ++i) {
        EXPECT_EQ(0x8000u, SubmodelMaterial(model, i).materialFlags & 0xFFFF) << i;
        EXPECT_EQ(line.shaderFlags, SubmodelMaterial(model, i).shaderFlags) << i;
    }
    // An opaque fill draws its texture as it is, a blended one as before.
    debug->SetFillOpaque(true);
    EXPECT_NE(blended, SubmodelMaterial(model, 0).shaderFlags);
    EXPECT_EQ(0u, SubmodelMaterial(model, 0).materialFlags & 0xFFFF);
    debug->SetFillOpaque(false);
    EXPECT_EQ(blended, SubmodelMaterial(model, 0).shaderFlags);
    EXPECT_EQ(2u, overlay->Kind());
    EXPECT_EQ(2u, model->Kind());

    // The fill goes to its dynaset; an empty model stays off however its
    // visibility changes.
    debug->AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 7);
    debug->Commit();
    // The one triangle added gives three vertices; the line added earlier is not among them.
    EXPECT_EQ(3u, static_cast<CIGrAppDynaset*>(model->Sub(0).pointer.geoset.base)->GetVertexCount());
    debug->Clear();
    debug->Commit();
    debug->SetVisible(false);
    // Asking for the model to be visible does not override the empty Commit. Both conditions must
    // hold for it to be enabled.
    debug->SetVisible(true);
    EXPECT_TRUE(debug->Hidden());
    EXPECT_FALSE(ModelEnabled(model));
    debug->Release();
}

//============================================================================
// Debug modes
//============================================================================

TEST_F(DebugF, DebugModeOneShowsThePerformanceHudAndTheOthersHideIt) {
    // The HUD is not created until mode 1 asks for it, and another mode does not create it. The
    // test therefore needs a context that has not shown the HUD yet.
    EXPECT_EQ(nullptr, s_dxContext->perfHud);
    GrSetDebugMode(2);
    GrFlush();
    EXPECT_EQ(nullptr, s_dxContext->perfHud);
    GrSetDebugMode(1);
    GrFlush();
    ASSERT_NE(nullptr, s_dxContext->perfHud);
    EXPECT_TRUE(s_dxContext->perfHud->visible);
    GrSetDebugMode(3);
    GrFlush();
    // The HUD is hidden, not destroyed: the pointer is still good here.
    EXPECT_FALSE(s_dxContext->perfHud->visible);
    // The mode goes back to 0 so that the next test starts without a debug mode.
    GrSetDebugMode(0);
    GrFlush();
}

TEST_F(DebugF, EachModeHasItsSetsAndEachSetItsEntryRule) {
    const uint32_t NONE = ~0u;
    // Indexed by mode. Modes 0 and 1 replace no materials, and the last two share a set.
    const uint32_t expected[GR_DEBUGS] = {NONE,
                                          NONE,
                                          GR_DEBUG_SET_OVERDRAW,
                                          GR_DEBUG_SET_OVERDRAW_WIREFRAME,
                                          GR_DEBUG_SET_UNTEXTURED,
                                          GR_DEBUG_SET_CATEGORIES,
                                          GR_DEBUG_SET_TEXEL_DENSITY,
                                          GR_DEBUG_SET_MODEL_COLOR,
                                          GR_DEBUG_SET_MODEL_COLOR};
    for (uint32_t mode = 0; mode < GR_DEBUGS; ++mode) {
        uint32_t first, second;
        GrDebugModeSets(mode, &first, &second);
        EXPECT_EQ(expected[mode], first) << mode;
        EXPECT_EQ(expected[mode], second) << mode;
    }
    // In the category set the kind chooses entry 0 or 1, the flag 0x4000 leads to 2, and 0x800000
    // in the second flags to 3 even when 0x4000 is set too. The sets with one entry give 0 for any
    // flags.
    const struct {
        uint32_t set, kind, flags, flags2, entry;
    } cases[] = {
        {GR_DEBUG_SET_CATEGORIES, 0, 0, 0, 0},          {GR_DEBUG_SET_CATEGORIES, 1, 0, 0, 1},
        {GR_DEBUG_SET_CATEGORIES, 1, 0x4000, 0, 2},     {GR_DEBUG_SET_CATEGORIES, 1, 0x4000, 0x800000, 3},
        {GR_DEBUG_SET_OVERDRAW, 0, 0, 0x8000, 1},       {GR_DEBUG_SET_OVERDRAW_WIREFRAME, 0, 0, 0x10000, 0},
        {GR_DEBUG_SET_UNTEXTURED, 1, 0x4000, 0x8000, 0}, {GR_DEBUG_SET_MODEL_COLOR, 1, 0, 0x3800000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry, GrDebugSelectEntry(c.set, c.kind, c.flags, c.flags2)) << c.set << " " << c.flags2;
}

TEST_F(DebugF, TheDebugMaterialFilesCarryTheirParameters) {
    // Where a set has two different files, the table shows the same parameters in both except for
    // the flags: 0x144 in the first and 0x100 in the second.
    const struct {
        uint32_t set;
        bool second;
        uint8_t texArrayRange, texCount, sortOrder;
        uint32_t flags;
        uint32_t masks[4];
    } cases[] = {
        {GR_DEBUG_SET_CATEGORIES, false, 1, 1, 1, 0x144, {0, 0, 1, 1}},
        {GR_DEBUG_SET_CATEGORIES, true, 1, 1, 1, 0x100, {0, 0, 1, 1}},
        {GR_DEBUG_SET_OVERDRAW, false, 0, 0, 9, 0x100, {0, 0, 0, 0}},
        {GR_DEBUG_SET_OVERDRAW_WIREFRAME, false, 0, 0, 9, 0x110, {0, 0, 0, 0}},
        {GR_DEBUG_SET_UNTEXTURED, false, 0, 0, 1, 0x146, {0, 0, 0, 0}},
        {GR_DEBUG_SET_TEXEL_DENSITY, false, 1, 0, 1, 0x100, {0, 0, 0, 0}},
        {GR_DEBUG_SET_MODEL_COLOR, false, 0, 0, 1, 0x144, {0, 0, 0, 0}},
        {GR_DEBUG_SET_MODEL_COLOR, true, 0, 0, 1, 0x100, {0, 0, 0, 0}},
    };
    // Keeps pointers to the files, which works because GrDebugMaterialFile returns references to
    // vectors that outlive the call.
    std::vector<const std::vector<uint8_t>*> seen;
    for (const auto& c : cases) {
        const std::vector<uint8_t>& file = GrDebugMaterialFile(c.set, c.second);
        ASSERT_FALSE(file.empty()) << c.set;
        // Every file is a file of its own.
        for (const std::vector<uint8_t>* other : seen)
            EXPECT_NE(*other, file) << c.set << " " << c.second;
        seen.push_back(&file);
        NPackFile::CPackFile* packfile = AmatLoadFromMemory(static_cast<uint32_t>(file.size()), file.data());
        ASSERT_NE(packfile, nullptr);
        const AmatGr* grmt = AmatGetGrmt(packfile);
        ASSERT_NE(grmt, nullptr);
        EXPECT_EQ(grmt->texArrayRange, c.texArrayRange) << c.set;
        EXPECT_EQ(grmt->texCount, c.texCount) << c.set;
        EXPECT_EQ(grmt->texTransformRange, 0) << c.set;
        EXPECT_EQ(grmt->sortOrder, c.sortOrder) << c.set;
        // Fields joined by "or" give 0 only if each of them is 0.
        EXPECT_EQ(grmt->sortTri | grmt->procAnim, 0) << c.set;
        EXPECT_EQ(grmt->debugFlags | grmt->texType, 0u) << c.set;
        EXPECT_EQ(grmt->flags, c.flags) << c.set;
        uint32_t masks[4];
        std::memcpy(masks, grmt->textureMasks, sizeof(masks));
        // Compared as vectors, so that a failure prints all four masks of both sides.
        EXPECT_EQ(std::vector<uint32_t>(masks, masks + 4), std::vector<uint32_t>(c.masks, c.masks + 4)) << c.set;
        // The chunk is unlocked before its file is released, and grmt is not used after this.
        AmatUnlock(packfile, AMAT_CHUNK_GRMT);
        packfile->Release();
    }
}

TEST_F(DebugF, EachDebugModeHoldsItsMaterialSets) {
    const struct {
        uint32_t mode;
        uint32_t set;
        uint32_t entries;
        bool shared;
    } cases[] = {
        {2, GR_DEBUG_SET_OVERDRAW, 2, true},        {3, GR_DEBUG_SET_OVERDRAW_WIREFRAME, 2, true},
        {4, GR_DEBUG_SET_UNTEXTURED, 1, true},      {5, GR_DEBUG_SET_CATEGORIES, 4, false},
        {6, GR_DEBUG_SET_TEXEL_DENSITY, 1, true},   {7, GR_DEBUG_SET_MODEL_COLOR, 1, false},
        {8, GR_DEBUG_SET_MODEL_COLOR, 1, false},
    };
    // Without a debug mode there is no set, which also shows that the tests before this one went
    // back to mode 0.
    EXPECT_EQ(GrGetDebugMaterialSet(0), nullptr);
    for (const auto& c : cases) {
        // The sets are there as soon as the call returns; no flush is needed.
        GrSetDebugMode(c.mode);
        CIGrDebug* first = GrGetDebugMaterialSet(0);
        CIGrDebug* second = GrGetDebugMaterialSet(1);
        ASSERT_NE(first, nullptr) << c.mode;
        ASSERT_NE(second, nullptr) << c.mode;
        EXPECT_EQ(first == second, c.shared) << c.mode;
        // A shared set is one object held by both slots, with a reference for each. Reading a slot
        // adds none, or the counts would be higher.
        EXPECT_EQ(first->GetRefCount(), c.shared ? 2u : 1u) << c.mode;
        for (CIGrDebug* set : {first, second}) {
            EXPECT_EQ(set->GetSet(), c.set) << c.mode;
            ASSERT_EQ(set->GetEntryCount(), c.entries) << c.mode;
            for (uint32_t i = 0; i < c.entries; ++i)
                EXPECT_TRUE(GrMaterialIsValid(set->GetMaterial(i))) << c.mode << " " << i;
        }
        // The lit and the flat variant are different materials.
        if (!c.shared) {
            EXPECT_NE(first->GetMaterial(0), second->GetMaterial(0)) << c.mode;
        }
    }
    GrSetDebugMode(0);
    EXPECT_EQ(GrGetDebugMaterialSet(0), nullptr);
    EXPECT_EQ(GrGetDebugMaterialSet(1), nullptr);
}

TEST_F(DebugF, ASetHandsOutTheDrawWordsOfTheChosenEntry) {
    GrSetDebugMode(5);
    const CIGrDebug* categories = GrGetDebugMaterialSet(0);
    ASSERT_NE(categories, nullptr);
    // Each category draws its own colour texture with the same shader.
    std::vector<uint32_t> collages;
    for (uint32_t entry = 0; entry < 4; ++entry) {
        GrMaterialDrawInfo info = {};
        GrMaterialGetDrawInfo(categories->GetMaterial(entry), &info);
        collages.push_back(info.collageId);
    }
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_NE(collages[i], collages[0]);
    // The last case reaches entry 3 through 0x1000000 in the second flags, with kind 0.
    const struct {
        uint32_t kind, flags, flags2, entry;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0x4000, 0, 2}, {0, 0, 0x1000000, 3}};
    for (const auto& c : cases) {
        GrMaterialDrawInfo info = {};
        GrMaterialGetDrawInfo(categories->GetMaterial(c.entry), &info);
        // flags and flags2 go in as the drawn object's own words, which choose the entry, and come
        // out as the material's. a and b are purely results.
        uint32_t a = 0, b = 0, flags = c.flags, flags2 = c.flags2;
        categories->SelectMaterial(c.kind, &a, &flags, &b, &flags2);
        EXPECT_EQ(a, info.shaderId) << c.entry;
        EXPECT_EQ(flags, info.shaderFlags) << c.entry;
        EXPECT_EQ(b, info.collageId) << c.entry;
        EXPECT_EQ(flags2, info.materialFlags) << c.entry;
    }
    GrSetDebugMode(0);
}

// The call asks for the depth alone. In the two overdraw modes the clear becomes 3, which in
// Direct3D 9 is render target and depth together, and the caller's colour gives way to 0x80, or
// 128.
TEST_F(DebugF, OverdrawModesClearColourTo128WithEveryClear) {
    const struct {
        uint32_t mode;
        const char* clear;
    } cases[] = {
        {0, "Clear(2, 0x11223344, 1, 0)"},
        {2, "Clear(3, 0x00000080, 1, 0)"},
        {3, "Clear(3, 0x00000080, 1, 0)"},
        {4, "Clear(2, 0x11223344, 1, 0)"},
    };
    for (const auto& c : cases) {
        GrSetDebugMode(c.mode);
        rd9::RecordClearLog();
        GrClear(GR_CLEAR_DEPTH, 0x11223344);
        GrPresent();
        const std::vector<std::string> clears = rd9::RecordLines("Clear");
        // Exactly one clear: the colour is added to the caller's call, not cleared in one of its
        // own.
        ASSERT_EQ(clears.size(), 1u) << c.mode;
        EXPECT_EQ(clears[0], c.clear) << c.mode;
    }
    GrSetDebugMode(0);
}

}  // namespace

namespace {

TEST(DebugMode, ChosenBeforeTheFirstDeviceShowsNoHudAndEndsNothing) {
    CGrTestDevice setup(false);
    CIGrDevice* device = GrDeviceCreate(0, 0);
    ASSERT_NE(nullptr, device);
    ASSERT_NE(nullptr, s_dxContext);
    // The context exists but has no Direct3D device yet, the state in which a mode may already be
    // chosen.
    ASSERT_EQ(nullptr, s_dxContext->device);
    GrSetDebugMode(1);
    GrFlush();
    EXPECT_EQ(nullptr, s_dxContext->perfHud);
    // Leaving mode 1 must work although the HUD it would hide was never created.
    GrSetDebugMode(0);
    GrFlush();
    device->Release();
}

}  // namespace
