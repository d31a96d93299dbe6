/*
 * Draws small figures through a painter on a 40 x 24 window and compares the resulting pixels with
 * values worked out by hand. The fixture blackens the back buffer before each of its tests, so a
 * count of one colour covers what that test drew. Colours go in as 0xAARRGGBB but are read back
 * without alpha. The focus and present tests also look at the screen pixels and at the window's
 * own. The death test builds its own window and painter.
 */
#include "Services/Panel/PnPainter.h"

#include "Kits/Window/Window.h"

#include <gtest/gtest.h>

#include <stdlib.h>

using namespace NPanel;

namespace {

// The initializer runs before main, hence before a test opens a window; the last argument 0 keeps
// a driver already set in the environment.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// A painter over a small window; without video the window has no native
// part but keeps its size, which is all the painter needs.
class PainterTest : public testing::Test {
protected:
    void SetUp() override {
        m_window = new CWindow("Painter", 40, 24, 0);
        m_painter = PainterCreate(m_window, true);
        const Rect all{0, 0, 40, 24};
        m_painter->FillRect(&all, 0xFF000000);
    }
    // The painter goes before the window it was created on. The blend switch belongs to no single
    // painter, so left off by one test it would carry over to the next.
    void TearDown() override {
        delete m_painter;
        delete m_window;
        PainterSetAlphaBlendAvailable(true);
    }
    // The pixel as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const PainterDc* dc = m_painter->GetDC();
        // The bytes lie blue, green, red, with rows following each other without padding.
        const uint8_t* p = dc->pixels + (static_cast<size_t>(y) * dc->width + x) * 4;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    // Takes 0xRRGGBB; a colour with its alpha byte set would match nothing.
    int Count(uint32_t color) const {
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                n += At(x, y) == color;
        return n;
    }

    CWindow* m_window = nullptr;
    CPainter* m_painter = nullptr;
};

TEST_F(PainterTest, LinesIncludeTheirEndPixelAndXorTwiceRestores) {
    const Point from{2, 3};
    const Point to{10, 3};
    // Columns 2 to 10 with both ends make the nine pixels counted below.
    m_painter->DrawLine(&from, &to, 0xFFFF0000);
    EXPECT_EQ(At(2, 3), 0xFF0000u);
    EXPECT_EQ(At(10, 3), 0xFF0000u);
    EXPECT_EQ(At(11, 3), 0u);
    EXPECT_EQ(Count(0xFF0000), 9);

    // This line crosses the red one in row 3, so the second pass has to bring back red as well as
    // black.
    const Point a{0, 0};
    const Point b{7, 5};
    m_painter->DrawXorLine(&a, &b);
    EXPECT_EQ(At(7, 5), 0xFFFFFFu);
    m_painter->DrawXorLine(&a, &b);
    EXPECT_EQ(Count(0xFFFFFF), 0);
    EXPECT_EQ(Count(0xFF0000), 9);

    // The alpha 0x12 plays no part: the colour arrives unblended.
    m_painter->DrawPixel(30, 20, 0x12345678);
    EXPECT_EQ(At(30, 20), 0x345678u);
}

TEST_F(PainterTest, RectanglesFillFrameAndXorInsideTheirExclusiveEdges) {
    const Rect r{4, 4, 10, 8};
    m_painter->FillRect(&r, 0xFF00FF00);
    // Columns 4 to 9 and rows 4 to 7, as right and bottom are exclusive.
    EXPECT_EQ(Count(0x00FF00), 6 * 4);
    EXPECT_EQ(At(9, 7), 0x00FF00u);
    EXPECT_EQ(At(10, 7), 0u);

    const Rect f{20, 2, 26, 7};
    m_painter->FrameRect(&f, 0xFF0000FF);
    // Two rows of six and, between them, two sides of three, so the corners count once.
    EXPECT_EQ(Count(0x0000FF), 2 * 6 + 2 * 3);
    EXPECT_EQ(At(25, 6), 0x0000FFu);
    EXPECT_EQ(At(22, 4), 0u);

    m_painter->XorRect(&r);
    // Inverting green 0x00FF00 gives 0xFF00FF.
    EXPECT_EQ(Count(0xFF00FF), 24);
    m_painter->XorRect(&r);
    EXPECT_EQ(Count(0x00FF00), 24);
}

TEST_F(PainterTest, EllipseFillIsGatedByAlpha) {
    const Rect r{2, 2, 14, 12};
    m_painter->DrawEllipse(&r, 0xFFFF0000, 0x0000FF00);  // alpha 0: outline only
    const int outline = Count(0xFF0000);
    EXPECT_GT(outline, 10);
    EXPECT_EQ(Count(0x00FF00), 0);
    EXPECT_EQ(At(8, 7), 0u);
    m_painter->DrawEllipse(&r, 0xFFFF0000, 0xFF00FF00);
    // An unchanged count shows that the fill does not paint over the outline.
    EXPECT_EQ(Count(0xFF0000), outline);
    EXPECT_EQ(At(8, 7), 0x00FF00u);
    EXPECT_EQ(At(2, 2), 0u);  // corners stay outside
}

TEST_F(PainterTest, PolygonFillsThePixelsInsideAndStrokesItsOutline) {
    const Point square[4] = {{10, 2}, {20, 2}, {20, 12}, {10, 12}};
    m_painter->DrawPolygon(4, square, 0xFFFF0000, 0xFF0000FF);
    EXPECT_EQ(At(15, 7), 0x0000FFu);
    EXPECT_EQ(At(10, 2), 0xFF0000u);
    EXPECT_EQ(At(20, 12), 0xFF0000u);
    EXPECT_EQ(At(21, 7), 0u);
    // Corners from 10 to 20 are inclusive here, unlike a rectangle's: 40 outline pixels and 81
    // inside make 121.
    EXPECT_EQ(Count(0xFF0000) + Count(0x0000FF), 11 * 11);
}

TEST_F(PainterTest, BevelLightensTheRaisedTopLeftAndDarkensTheBottomRight) {
    const Rect r{2, 2, 8, 6};
    const uint32_t face = 0xFF335478;
    m_painter->DrawBevel(&r, face, true, true);
    // Red 0x33 is 51: 51 * 143 / 99 = 73, or 0x49, and 51 * 41 / 99 = 21, or 0x15, both rounded
    // down.
    const uint32_t light = 0x4979AD;  // 143/99 per channel
    const uint32_t dark = 0x152231;   // 41/99 per channel
    // The light edge owns the whole left column and top row, with the corners (2,5) and (7,2); the
    // dark one starts a pixel further in, at column 3 and row 3.
    EXPECT_EQ(At(2, 5), light);
    EXPECT_EQ(At(2, 2), light);
    EXPECT_EQ(At(7, 2), light);
    EXPECT_EQ(At(3, 5), dark);
    EXPECT_EQ(At(7, 5), dark);
    EXPECT_EQ(At(7, 3), dark);
    EXPECT_EQ(At(4, 3), 0x335478u);
    // With both flags false, light and dark change places.
    m_painter->DrawBevel(&r, face, false, false);
    EXPECT_EQ(At(2, 2), dark);
    EXPECT_EQ(At(7, 5), light);
}

TEST_F(PainterTest, ImagesCopyAtTheirSizeAndStretchOtherwise) {
    // In blue, green, red, alpha order: red and green above, blue and white below.
    uint8_t pixels[2 * 2 * 4] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
                                 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    PanelImage* image = PanelImageCreate(pixels, Size{2, 2});
    const Rect same{0, 0, 2, 2};
    m_painter->DrawImage(&same, image);
    EXPECT_EQ(At(0, 0), 0xFF0000u);
    EXPECT_EQ(At(1, 0), 0x00FF00u);
    EXPECT_EQ(At(0, 1), 0x0000FFu);
    EXPECT_EQ(At(1, 1), 0xFFFFFFu);
    // Each source pixel becomes a 2 x 2 block, so (11,11) is the last red pixel and (12,11) the
    // first green one beside it.
    const Rect stretched{10, 10, 14, 14};
    m_painter->DrawImage(&stretched, image);
    EXPECT_EQ(At(11, 11), 0xFF0000u);
    EXPECT_EQ(At(12, 11), 0x00FF00u);
    EXPECT_EQ(At(13, 13), 0xFFFFFFu);

    // Constant source alpha 15 over black: 255 * 15 / 255 = 15 per channel.
    const Rect blended{20, 0, 22, 2};
    m_painter->DrawImageAlpha(&blended, image);
    EXPECT_EQ(At(21, 1), 0x0F0F0Fu);
    PanelImageDestroy(image);
    PanelImageDestroy(nullptr);
}

TEST_F(PainterTest, AlphaImagesAreNotDrawnWithoutTheBlend) {
    delete m_painter;
    // The switch is turned off before the new painter is created, and that painter's buffer is
    // then blackened anew because SetUp filled the deleted one's.
    PainterSetAlphaBlendAvailable(false);
    m_painter = PainterCreate(m_window, true);
    const Rect all{0, 0, 40, 24};
    m_painter->FillRect(&all, 0);
    uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    PanelImage* image = PanelImageCreate(white, Size{1, 1});
    m_painter->DrawImageAlpha(&all, image);
    // Nothing was drawn at all, not even an opaque copy in place of the blend.
    EXPECT_EQ(Count(0), 40 * 24);
    PanelImageDestroy(image);
}

TEST_F(PainterTest, ClipStackLimitsDrawingAndPopRestores) {
    const Rect all{0, 0, 40, 24};
    m_painter->PushClip();
    const Rect clip{5, 5, 10, 10};
    m_painter->ClipRect(&clip);
    m_painter->PushClip();
    const Rect inner{8, 0, 40, 40};
    m_painter->ClipRect(&inner);
    m_painter->FillRect(&all, 0xFFFF0000);
    // A second ClipRect narrows the first: columns 8 and 9 and rows 5 to 9 remain.
    EXPECT_EQ(Count(0xFF0000), 2 * 5);
    m_painter->PopClip();
    m_painter->FillRect(&all, 0xFF00FF00);
    // The pop brings back the outer 5 x 5 clip.
    EXPECT_EQ(Count(0x00FF00), 25);
    m_painter->PopClip();
    m_painter->FillRect(&all, 0xFF0000FF);
    EXPECT_EQ(Count(0x0000FF), 40 * 24);
}

TEST_F(PainterTest, OriginsNestAndAdvancedModeTransforms) {
    m_painter->PushTransform();
    const Point by{5, 3};
    m_painter->Translate(&by);
    m_painter->PushTransform();
    m_painter->Translate(&by);
    m_painter->DrawPixel(0, 0, 0xFFFF0000);
    // Nested translations add up: (5,3) twice gives (10,6).
    EXPECT_EQ(At(10, 6), 0xFF0000u);
    m_painter->PopTransform();
    // Rotate and Scale do nothing outside the advanced mode.
    m_painter->Rotate(1.0f);
    const float twice[2] = {2.0f, 2.0f};
    m_painter->Scale(twice);
    m_painter->DrawPixel(0, 0, 0xFF00FF00);
    EXPECT_EQ(At(5, 3), 0x00FF00u);
    m_painter->PopTransform();

    m_painter->SetAdvancedMode(true);
    m_painter->PushTransform();
    m_painter->Scale(twice);
    // Doubled, this becomes columns 2 to 5 and rows 2 and 3, eight pixels in all.
    const Rect unit{1, 1, 3, 2};
    m_painter->FillRect(&unit, 0xFF0000FF);
    EXPECT_EQ(Count(0x0000FF), 4 * 2);
    EXPECT_EQ(At(2, 2), 0x0000FFu);
    EXPECT_EQ(At(5, 3), 0x0000FFu);
    m_painter->PopTransform();
    m_painter->SetAdvancedMode(false);
}

TEST_F(PainterTest, VisibilityFollowsTheUpdateRectangle) {
    const Rect r{10, 10, 20, 20};
    EXPECT_TRUE(m_painter->IsRectVisible(&r));
    // Its exclusive right edge is 10, where r begins; touching is not overlapping.
    const Rect update{0, 0, 10, 30};
    m_painter->SetUpdateRect(&update);
    EXPECT_FALSE(m_painter->IsRectVisible(&r));
    // Moved left by 5, r covers columns 5 to 14 and reaches into the update rectangle, which does
    // not move with the transform.
    const Point by{-5, 0};
    m_painter->PushTransform();
    m_painter->Translate(&by);
    EXPECT_TRUE(m_painter->IsRectVisible(&r));
    m_painter->PopTransform();
    m_painter->SetUpdateRect(nullptr);
    EXPECT_TRUE(m_painter->IsRectVisible(&r));
}

TEST_F(PainterTest, TextIsMeasuredAndDrawnWithTheCachedFont) {
    m_painter->SetFont(u"Verdana", 10, 0);
    const int width = m_painter->GetTextWidth(u"Hi");
    EXPECT_GT(width, 4);
    EXPECT_LT(width, 30);
    EXPECT_GT(m_painter->GetTextHeight(u"Hi"), 8);
    EXPECT_EQ(m_painter->GetTextWidth(u""), 0);
    const Point at{2, 2};
    m_painter->DrawText(u"Hi", &at, 0xFFFFFFFF);
    EXPECT_GT(Count(0xFFFFFF), 4);
    // The same key in another case is the same cached font.
    const WindowFontObject* font = m_painter->GetDC()->font;
    m_painter->SetFont(u"VERDANA", 10, 0);
    EXPECT_EQ(m_painter->GetDC()->font, font);
    m_painter->SetFont(u"Verdana", 10, PAINTER_FONT_BOLD);
    EXPECT_NE(m_painter->GetDC()->font, font);
}

TEST_F(PainterTest, FocusFiguresGoToTheScreenNotTheBackBuffer) {
    // Puts the black back buffer on the screen first, so the lit pixels counted below come from
    // the focus figure.
    m_painter->PresentClient();
    const Rect r{2, 2, 12, 8};
    m_painter->DrawFocusRect(&r);
    EXPECT_EQ(Count(0xFFFFFF), 0);
    const uint8_t* screen = m_painter->GetScreenPixels();
    int lit = 0;
    for (int i = 0; i < 40 * 24; ++i)
        lit += screen[i * 4] == 0xFF;
    EXPECT_GT(lit, 8);
    // Drawing the same figure again takes it off the screen, so the calls must come in pairs.
    m_painter->DrawFocusRect(&r);
    lit = 0;
    for (int i = 0; i < 40 * 24; ++i)
        lit += screen[i * 4] == 0xFF;
    EXPECT_EQ(lit, 0);
}

TEST_F(PainterTest, PresentShowsTheBufferInTheWindow) {
    const Rect r{0, 0, 1, 1};
    m_painter->FillRect(&r, 0xFF102030);
    m_painter->PresentClient();
    const uint8_t* pixels = m_window->GetPixels();
    // A fatal check, since the lines below read through the pointer.
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0x30);
    EXPECT_EQ(pixels[1], 0x20);
    EXPECT_EQ(pixels[2], 0x10);
}

TEST(PainterDeathTest, PopTransformWithOnlyTheOriginFails) {
    // Window and painter are built inside the statement, which runs in a child process; the failed
    // check ends that process, and its message must match the pattern.
    EXPECT_DEATH(
        {
            CWindow window("Painter", 8, 8, 0);
            CPainter* painter = PainterCreate(&window, true);
            painter->PopTransform();
        },
        "m_stack.Count\\(\\) > 1");
}

}  // namespace
