/*
 * Drives a real canvas inside a real panel and checks what reaches the owner, the painter and the
 * pixels. Fixture builds the panel, COwner records the input and runs a test's drawing lambda when
 * the canvas is painted, and Fixture::Paint starts that from the root window. Tests read results
 * either from the canvas's transform and flags or from a picture the painter drew into. Misuse is
 * checked with death tests that match the text of the failed check.
 */
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnPalette.h"

#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

using namespace NPanel;

namespace {

// Runs during static initialization, before any test starts, so SDL finds the driver name when it
// first looks. The last argument 0 keeps a value already set in the environment, which lets a run
// pick another driver.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

class COwner final : public IPanelCanvasNotify {
public:
    // May stay empty: OnPaint then draws nothing, which suits the tests that only send input or
    // read sizes.
    std::function<void(IPanelCanvas*)> paint;
    IPanelCanvas* canvas = nullptr;
    // One line of text per event, in order of arrival, so a single comparison checks order,
    // routing and coordinates together.
    std::vector<std::string> input;
    Size size{};

    void OnMouseMove(int modifiers, Point point) override {
        input.push_back("move " + std::to_string(modifiers) + " " + std::to_string(point.x) + "," +
                        std::to_string(point.y));
    }
    void OnMouseDown(int button, int, Point point) override {
        input.push_back("down " + std::to_string(button) + " " + std::to_string(point.x));
    }
    bool OnMouseWheel(int delta, int, Point) override {
        input.push_back("wheel " + std::to_string(delta));
        return true;
    }
    void OnPaint() override {
        if (paint)
            paint(canvas);
    }
    void OnSize(Size s) override { size = s; }
};

// A panel of the given size with one canvas filling it.
struct Fixture {
    explicit Fixture(int32_t width = 40, int32_t height = 30)
        : panel(PanelCreate(u"Test", static_cast<uint32_t>(width), static_cast<uint32_t>(height), nullptr, nullptr,
                            PANEL_FLAG_FRAMELESS, nullptr)) {
        // The owner is a member, so it is already constructed when its address is handed over in
        // the constructor body.
        owner.canvas = PanelAddCanvas(panel, "canvas", nullptr, &owner);
        PanelSetControlPlacement(panel, "canvas", 0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
        // The cast holds because the canvas was added directly to the panel, which makes its
        // parent the root window.
        root = static_cast<NPanel::CWindow*>(Control()->GetParent());
        // Size first, then layout: arranging the children resolves their placement against the
        // root's current size. With 40 by 30 the canvas becomes 40 by 30 and its owner hears that
        // through OnSize.
        root->SetSize(Size{width, height});
        root->Layout();
    }
    ~Fixture() {
        // A test that has already released the canvas sets the pointer to null so that it isn't
        // released twice. The panel goes after it, and the owner member outlives both because
        // members are destroyed after this body.
        if (owner.canvas)
            owner.canvas->Release();
        panel->Release();
    }
    Canvas::CCanvas* Control() const { return static_cast<Canvas::CCanvas*>(owner.canvas); }
    void Paint(IPainter* painter) { root->Paint(painter); }

    CRefObject* panel;
    NPanel::CWindow* root = nullptr;
    COwner owner;
};

TEST(PanelCanvasTest, PopRestoresWhatTheMatchingPushSaved) {
    // The transforms are copied out inside the lambda, since they must be read at that point of
    // the paint, and compared afterwards.
    Fixture f;
    PainterTransform inner{}, outer{}, rotated{};
    f.owner.paint = [&](IPanelCanvas* c) {
        c->PushTransform();
        c->Translate({10, 0});
        c->PushTransform();
        c->Translate({0, 5});
        c->PopTransform();
        inner = f.Control()->GetTransform();
        c->PopTransform();

        // The stack is balanced again here, so this second round starts from the identity. Had the
        // first pair left its (10, 0) behind, outer.dx would be 13 instead of 3.
        c->Translate({3, 3});
        c->PushTransform();
        c->Translate({10, 0});
        c->PopTransform();
        outer = f.Control()->GetTransform();

        c->ResetTransform();
        c->Translate({5, 0});
        c->Rotate(3.14159265f / 2);
        rotated = f.Control()->GetTransform();
    };
    CPanelRecordingPainter painter;
    f.Paint(&painter);
    EXPECT_FLOAT_NEAR(inner.dx, 10.0f);
    EXPECT_FLOAT_NEAR(inner.dy, 0.0f);
    EXPECT_FLOAT_NEAR(outer.dx, 3.0f);
    EXPECT_FLOAT_NEAR(outer.dy, 3.0f);
    // (1, 0) turns to (0, 1), then moves by (5, 0).
    EXPECT_NEAR(rotated.m11, 0.0f, 1e-5f);
    EXPECT_FLOAT_NEAR(rotated.m12, 1.0f);
    EXPECT_FLOAT_NEAR(rotated.m21, -1.0f);
    EXPECT_FLOAT_NEAR(rotated.dx, 5.0f);
    EXPECT_EQ(f.Control()->GetStackDepth(), 0);
}

TEST(PanelCanvasDeathTest, DrawingOutsidePaintAndStackMisuseAreFatal) {
    // Each pair holds a call made with no paint running and the text its fatal check must print.
    const std::vector<std::pair<std::function<void(IPanelCanvas*)>, const char*>> cases = {
        {[](IPanelCanvas* c) { c->DrawLine({0, 0}, {1, 1}, 0xFFFFFFFF); }, "m_g"},
        {[](IPanelCanvas* c) { c->DrawBezier({0, 0}, {1, 1}, {2, 2}, {3, 3}, 0xFFFFFFFF); }, "m_g"},
        {[](IPanelCanvas* c) {
             const PanelRectF r{0, 0, 4, 4};
             c->DrawRect(&r, 0xFFFFFFFF, true);
         },
         "m_g"},
        {[](IPanelCanvas* c) { c->DrawText(u"x", {0, 0}, 0xFFFFFFFF); }, "m_g"},
        {[](IPanelCanvas* c) {
             const PanelRectF r{0, 0, 4, 4};
             c->DrawEllipse(&r, 0xFFFFFFFF, 0);
         },
         "m_g"},
        {[](IPanelCanvas* c) { c->SetFont(u"Sans", 10); }, "m_g"},
        {[](IPanelCanvas* c) { c->Translate({1, 1}); }, "m_g"},
        {[](IPanelCanvas* c) { c->PushTransform(); }, "m_g"},
        {[](IPanelCanvas* c) { c->PopTransform(); }, "m_g"},
        {[](IPanelCanvas* c) { c->PushClip(); }, "m_paint"},
        {[](IPanelCanvas* c) {
             const PanelRectF r{0, 0, 4, 4};
             c->ClipRect(&r);
         },
         "m_paint"},
    };
    for (const auto& [call, text] : cases) {
        // The fixture is built inside the statement, so it lives only in the process that is
        // expected to die.
        EXPECT_DEATH(
            {
                Fixture f;
                call(f.owner.canvas);
            },
            text);
    }
    // Pops while painting, so the paint check passes and the empty stack is what stops it.
    EXPECT_DEATH(
        {
            Fixture f;
            f.owner.paint = [](IPanelCanvas* c) { c->PopTransform(); };
            CPanelRecordingPainter painter;
            f.Paint(&painter);
        },
        "m_stackIndex > 0");
    EXPECT_DEATH(
        {
            Fixture f;
            f.owner.paint = [](IPanelCanvas* c) {
                // The pushes for i = 0 to 7 fill the eight slots; the one for i = 8 finds the
                // index equal to STACK_SIZE.
                for (int i = 0; i < 9; ++i)
                    c->PushTransform();
            };
            CPanelRecordingPainter painter;
            f.Paint(&painter);
        },
        "m_stackIndex < STACK_SIZE");
    EXPECT_DEATH(new Canvas::CCanvas(nullptr), "notify");
}

TEST(PanelCanvasTest, ImagesSizeAndFlagsWorkOutsidePaint) {
    Fixture f(40, 30);
    // The first pixel has zero alpha and the second 0x80, which shows the effect of the alpha
    // argument: false forces 0x00112233 to 0xFF112233, true keeps 0x80445566 as given.
    const uint32_t pixels[4] = {0x00112233, 0x80445566, 0xFF000000, 0x01020304};
    PanelImage* opaque = f.owner.canvas->CreateImage(pixels, Size{2, 2}, false);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(opaque->pixels)[0], 0xFF112233u);
    PanelImage* alpha = f.owner.canvas->CreateImage(pixels, Size{2, 2}, true);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(alpha->pixels)[1], 0x80445566u);
    f.owner.canvas->DestroyImage(opaque);
    f.owner.canvas->DestroyImage(alpha);
    // A null image must be accepted.
    f.owner.canvas->DestroyImage(nullptr);
    Size size{};
    // GetSize returns the pointer it was given, so the width is read through the result and the
    // height through the variable.
    EXPECT_EQ(f.owner.canvas->GetSize(&size)->cx, 40);
    EXPECT_EQ(size.cy, 30);
    EXPECT_EQ(f.owner.size.cx, 40);  // the owner heard the size
    f.owner.canvas->SetRenderFlags(true, false);
    EXPECT_EQ(f.Control()->GetRenderFlags(), Canvas::CANVAS_SMOOTH);
    // Each call replaces both bits: the smooth flag set just before must be gone, not merely
    // joined by the filter flag.
    f.owner.canvas->SetRenderFlags(false, true);
    EXPECT_EQ(f.Control()->GetRenderFlags(), Canvas::CANVAS_FILTER);
}

TEST(PanelCanvasTest, InputGoesToTheOwnerAndReleaseLeavesThePanel) {
    Fixture f;
    NPanel::CWindow* root = f.root;
    // The events enter at the root and are routed down. The canvas sits at the root's origin, so
    // the owner sees the same coordinates.
    root->OnMouseMove(PANEL_MOUSE_SHIFT, Point{5, 6});
    root->OnMouseDown(PANEL_BUTTON_RIGHT, 0, Point{7, 1});
    EXPECT_TRUE(root->OnMouseWheel(120, 0, Point{1, 1}));
    EXPECT_EQ(f.owner.input, (std::vector<std::string>{"move 2 5,6", "down 2 7", "wheel 120"}));
    f.owner.canvas->Release();
    f.owner.canvas = nullptr;
    // Releasing the last outside reference must also take the canvas out of the tree, or the next
    // paint would reach a dead child.
    EXPECT_EQ(root->GetRelative(CONTROL_FIRST_CHILD, nullptr), nullptr);
    CPanelRecordingPainter painter;
    f.Paint(&painter);  // paints without it
    EXPECT_TRUE(painter.ops.empty());
}

TEST(PanelCanvasTest, SmoothShapesBlendTheirEdgesAndZeroAlphaFillsStayInvisible) {
    Fixture f(40, 30);
    CPanelTestPicture picture(40, 30);
    f.owner.paint = [&](IPanelCanvas* c) {
        c->SetRenderFlags(true, false);
        // A horizontal line half a pixel off the pixel rows covers two rows
        // half each.
        c->DrawLine({2, 5}, {30, 5}, 0xFFFFFFFF);
        const PanelRectF ring{5, 10, 25, 28};
        // The fill has a red value but zero alpha, so the centre of the ring at (15, 19) must keep
        // the background.
        c->DrawEllipse(&ring, 0xFF00FF00, 0x00FF0000);
        const PanelRectF box{30, 10, 38, 18};
        c->DrawRect(&box, 0xFF0000FF, true);
    };
    f.Paint(picture.Painter());
    const uint32_t above = picture.At(15, 4) & 0xFF;
    const uint32_t below = picture.At(15, 5) & 0xFF;
    EXPECT_GT(above, 64u);
    EXPECT_LT(above, 192u);
    EXPECT_GT(below, 64u);
    EXPECT_LT(below, 192u);
    uint32_t background = 0;
    PanelGetColor(&background, 8);
    // The pictures are compared as 24-bit colours, so the alpha byte is dropped.
    background &= 0xFFFFFF;
    EXPECT_EQ(picture.At(15, 8), background);
    EXPECT_EQ(picture.At(15, 19), background);  // no fill inside the ring
    EXPECT_NE(picture.At(5, 19), background);    // the ring's left edge
    EXPECT_GT(picture.At(5, 19) & 0xFF00, background & 0xFF00);
    EXPECT_EQ(picture.At(34, 14), 0x0000FFu);    // a filled box's inside
}

// Each paint starts from the identity and a pop reaches the painter; after
// the paint drawing is refused again.
TEST(PanelCanvasTest, EachPaintStartsUntransformedAndEndsClosed) {
    Fixture f(40, 30);
    int paints = 0;
    f.owner.paint = [&](IPanelCanvas* c) {
        const PanelRectF box{0, 0, 4, 4};
        if (paints++ == 0) {
            // After the pop the box must land at 0 to 4. If the pop restored only the canvas's own
            // record and not the painter, it would land at 10 to 14 and (12, 2) would be red.
            c->PushTransform();
            c->Translate({10, 0});
            c->PopTransform();
            c->DrawRect(&box, 0xFFFF0000, true);
            c->Translate({20, 0});  // left in place at the end of the paint
        } else {
            c->DrawRect(&box, 0xFF0000FF, true);
        }
    };
    uint32_t background = 0;
    PanelGetColor(&background, 8);
    background &= 0xFFFFFF;
    CPanelTestPicture first(40, 30);
    f.Paint(first.Painter());
    EXPECT_EQ(first.At(2, 2), 0xFF0000u);
    EXPECT_EQ(first.At(12, 2), background);
    CPanelTestPicture second(40, 30);
    f.Paint(second.Painter());
    // The offset of 20 left by the first paint would put this box at 20 to 24, so both the blue
    // pixel at (2, 2) and the bare one at (22, 2) show the fresh start.
    EXPECT_EQ(second.At(2, 2), 0x0000FFu);
    EXPECT_EQ(second.At(22, 2), background);
    EXPECT_DEATH(f.owner.canvas->DrawLine({0, 0}, {1, 1}, 0xFFFFFFFF), "m_g");
    EXPECT_DEATH(f.owner.canvas->PushClip(), "m_paint");
}

// An opaque fill fills the ellipse; an unfilled rectangle is only its edge.
TEST(PanelCanvasTest, OpaqueEllipseFillsAndOpenRectanglesAreOutlines) {
    Fixture f(40, 30);
    CPanelTestPicture picture(40, 30);
    f.owner.paint = [&](IPanelCanvas* c) {
        const PanelRectF ring{5, 10, 25, 28};
        c->DrawEllipse(&ring, 0xFF00FF00, 0xFFFF0000);
        const PanelRectF box{28, 10, 38, 20};
        c->DrawRect(&box, 0xFF0000FF, false);
    };
    f.Paint(picture.Painter());
    uint32_t background = 0;
    PanelGetColor(&background, 8);
    background &= 0xFFFFFF;
    // (15, 19) is the centre of the ellipse's rectangle, the point farthest from its green
    // outline.
    EXPECT_EQ(picture.At(15, 19), 0xFF0000u);    // filled inside the ring
    EXPECT_EQ(picture.At(33, 15), background);   // the box is open
    EXPECT_NE(picture.At(28, 15), background);   // its left edge
    EXPECT_NE(picture.At(33, 10), background);   // its top edge
}

TEST(PanelCanvasTest, ImagesStretchWithNearestOrBilinearSampling) {
    const uint32_t pixels[2] = {0xFF000000, 0xFFFFFFFF};  // black, white
    for (const bool filter : {false, true}) {
        Fixture f(40, 10);
        CPanelTestPicture picture(40, 10);
        PanelImage* image = f.owner.canvas->CreateImage(pixels, Size{2, 1}, true);
        f.owner.paint = [&](IPanelCanvas* c) {
            // Only the filter bit varies; smoothing stays off in both rounds.
            c->SetRenderFlags(false, filter);
            const PanelRectF to{0, 0, 40, 10};
            c->DrawImage(&to, image);
        };
        f.Paint(picture.Painter());
        SCOPED_TRACE(filter);
        EXPECT_EQ(picture.At(2, 5), 0u);
        EXPECT_EQ(picture.At(37, 5), 0xFFFFFFu);
        // Each source pixel stretches over 20 columns, with centres at 10 and 30. Column 19 has
        // its centre at 19.5: nearest sampling still picks the black pixel, while bilinear gives
        // (19.5 - 10) / 20 = 0.475 of white, about 121.
        const uint32_t middle = picture.At(19, 5) & 0xFF;
        if (filter) {
            EXPECT_GT(middle, 64u);
            EXPECT_LT(middle, 192u);
        } else {
            EXPECT_EQ(middle, 0u);
        }
        f.owner.canvas->DestroyImage(image);
    }
}

}  // namespace
