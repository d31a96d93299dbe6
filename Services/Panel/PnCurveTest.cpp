/*
 * Drives the curve editor, its preview, the key handler and the linear evaluation with fixed
 * input, and checks the mapped values, the requests sent to the owner and the painted pixels.
 * Mouse events mostly enter at the root window or the editor and come back out through a notify
 * callback. In the fixture tests that callback only records, so added or deleted keys are never
 * applied there. The key handler and preview tests apply the requests to a real key array. The
 * timeline tests need both layout passes before they touch the shared view.
 */
#include "Services/Panel/PnCurve.h"

#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

using namespace NPanel;
using Curve::CCurve;

namespace {

// The initializer runs before main, so the variable is set before any test opens a panel. The last
// argument 0 keeps a value that the environment already has.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// One recorded notification. An add has one position and no id, because the owner gives out ids; a
// selection has ids alone; deletes and moves fill both lists, index by index.
struct Report {
    int code;
    std::vector<int32_t> ids;
    std::vector<CurvePos> positions;
};

struct Owner {
    std::vector<Report> reports;
    // The payload type depends on the code, so each branch casts to its own struct. The arrays are
    // copied, so a report stays readable after the callback returns, whatever happens to the
    // payload.
    static void Notify(void* user, int code, const void* payload) {
        Report r{code, {}, {}};
        if (code == CURVE_NOTIFY_ADD) {
            r.positions.push_back(*static_cast<const CurvePos*>(payload));
        } else if (code == CURVE_NOTIFY_SELECTION) {
            const auto* s = static_cast<const CurveSelection*>(payload);
            r.ids.assign(s->ids, s->ids + s->count);
        } else {
            const auto* l = static_cast<const CurveKeyList*>(payload);
            r.ids.assign(l->ids, l->ids + l->count);
            r.positions.assign(l->positions, l->positions + l->count);
        }
        static_cast<Owner*>(user)->reports.push_back(r);
    }
};

TEST(PanelCurveTest, LinearEvaluationClampsToTheEndKeys) {
    // Keys 2 and 3 share x 1.0 and so form a step. At 0.25 the result is 1 + 0.25 * (3 - 1) = 1.5;
    // at 1.5 the segment starts from key 3, halfway from 7 to 5, which gives 6.
    const CurveKey keys[] = {{1, 0.0f, 1.0f}, {2, 1.0f, 3.0f}, {3, 1.0f, 7.0f}, {4, 2.0f, 5.0f}};
    EXPECT_FLOAT_NEAR(CurveEvalLinear(nullptr, 0, 0.5f, keys), 0.0f);
    EXPECT_FLOAT_NEAR(CurveEvalLinear(nullptr, 1, 5.0f, keys), 1.0f);
    struct Case {
        float x;
        float value;
    };
    for (const Case& c : {Case{-3, 1}, Case{0, 1}, Case{0.25f, 1.5f}, Case{1.5f, 6}, Case{9, 5}})
        EXPECT_FLOAT_NEAR(CurveEvalLinear(nullptr, 4, c.x, keys), c.value) << c.x;
}

// One editor fills the whole panel under a view with round numbers: a column is 0.01 in x and a
// row is 0.01 in value, with value 0.5 on row 0. Pixel positions in the tests follow from that,
// for example (0.2, 0.3) lies at column 20, row 20.
class CurveEditorTest : public testing::Test {
protected:
    void SetUp() override {
        m_curve = PanelCurveCreate(m_panel.Handle(), nullptr, "curve", Owner::Notify, &m_owner, nullptr);
        m_curve->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
        // The layout gives the editor its size, which the mapping from values to rows depends on.
        m_root.Layout();
        CurveSetXRange(m_curve, CurvePos{0, 1});
        // This range has length 2, the factor in the span checks of the zoom test. The view set
        // next shows a span of 1.0, not 2 * 64 / 100 = 1.28; the formula takes over once the wheel
        // zooms.
        CurveSetValueRange(m_curve, CurvePos{-1, 1});
        // x 0..2 over 200 pixels, values -0.5..0.5 over 100 rows.
        CurveSetView(m_curve, CurvePos{-0.5f, 0.5f}, 0.0f, CurvePos{100.0f, 64.0f});
    }
    void TearDown() override {
        // Focus is dropped before the handle's reference is given back. The panel is a fixture
        // member and is destroyed only after TearDown.
        CControl::SetFocusControl(nullptr);
        m_curve->Release();
    }
    void Click(int button, Point at, int modifiers = 0) {
        m_root.OnMouseDown(button, modifiers, at);
        m_root.OnMouseUp(button, modifiers, at);
    }

    // Must be declared before m_root, which binds to its root window. With 101 rows there are
    // exactly 100 steps from the first row to the last.
    CPanelTestPanel m_panel{200, 101};
    NPanel::CWindow& m_root = m_panel.Root();
    Owner m_owner;
    CCurve* m_curve = nullptr;
};

TEST_F(CurveEditorTest, MappingFollowsTheView) {
    EXPECT_EQ(m_curve->PixelX(1.0f), 100);
    EXPECT_EQ(m_curve->PixelY(0.5f), 0);
    EXPECT_EQ(m_curve->PixelY(-0.5f), 100);
    EXPECT_EQ(m_curve->PixelY(0.0f), 50);
    EXPECT_FLOAT_NEAR(m_curve->ValueAt(25), 0.25f);
    EXPECT_FLOAT_NEAR(m_curve->XAt(150), 1.5f);
    // The x is one above CURVE_X_MAX, while the pattern matches the part of the message that names
    // the lower bound. The statement runs in a child process, so the editor here gets no key.
    EXPECT_DEATH(CurveAddKey(m_curve, 9, CurvePos{100001.0f, 0}), "position.x >= -1000");
}

TEST_F(CurveEditorTest, ClickOnTheCurveAsksForAKeyAndKeepsNone) {
    CurveAddKey(m_curve, 1, CurvePos{0.2f, 0.3f});
    CurveAddKey(m_curve, 2, CurvePos{1.8f, 0.3f});
    // The curve is flat at 0.3 (row 20); x 1.0 is pixel 100.
    Click(PANEL_BUTTON_LEFT, Point{100, 21});
    ASSERT_FALSE(m_owner.reports.empty());
    EXPECT_EQ(m_owner.reports.back().code, CURVE_NOTIFY_ADD);
    EXPECT_FLOAT_NEAR(m_owner.reports.back().positions[0].x, 1.0f);  // snapped to the range end
    // The click only sends a request. This owner does not answer it, so the editor still has the
    // two keys it was given.
    EXPECT_EQ(m_curve->GetSortedKeys().Count(), 2u);
    EXPECT_TRUE(m_curve->GetSelection().empty());

    // A right click on the curve does nothing.
    m_owner.reports.clear();
    // Column 60 is 40 columns from the nearer key, so the click meets the curve and no key.
    Click(PANEL_BUTTON_RIGHT, Point{60, 20});
    EXPECT_TRUE(m_owner.reports.empty());

    // An empty click starts a band that selects nothing and reports nothing.
    Click(PANEL_BUTTON_LEFT, Point{60, 90});
    // Row 90 is 70 rows below the flat curve, far beyond CURVE_HIT_PIXELS, so the press does not
    // count as a click on the curve.
    EXPECT_TRUE(m_owner.reports.empty());
}

TEST_F(CurveEditorTest, RightClickOnAKeyDeletesTheCurrentSelection) {
    CurveAddKey(m_curve, 1, CurvePos{0.2f, 0.0f});
    CurveAddKey(m_curve, 2, CurvePos{1.0f, 0.4f});
    CurveAddKey(m_curve, 3, CurvePos{1.5f, -0.4f});
    Click(PANEL_BUTTON_LEFT, Point{20, 50});  // selects key 1
    ASSERT_EQ(m_curve->GetSelection(), std::vector<int32_t>{1});
    m_owner.reports.clear();
    Click(PANEL_BUTTON_RIGHT, Point{150, 90});  // on key 3
    // A single report also shows that emptying the selection after the delete request sends no
    // selection report of its own.
    ASSERT_EQ(m_owner.reports.size(), 1u);
    EXPECT_EQ(m_owner.reports[0].code, CURVE_NOTIFY_DELETE);
    // The request names the selected key 1, not key 3 under the pointer.
    EXPECT_EQ(m_owner.reports[0].ids, std::vector<int32_t>{1});
    EXPECT_TRUE(m_curve->GetSelection().empty());
}

TEST_F(CurveEditorTest, DraggedKeysSnapToZeroAndShiftKeepsOneAxis) {
    CurveAddKey(m_curve, 1, CurvePos{0.5f, 0.3f});
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{50, 20});
    // Row 54 stands for -0.04, and 4 rows is within CURVE_SNAP_PIXELS. Column 70 is 30 columns
    // from the range end at x 1, so x stays at 0.7.
    m_root.OnMouseMove(0, Point{70, 54});  // 4 rows below value 0: snaps to 0
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{70, 54});
    ASSERT_FALSE(m_owner.reports.empty());
    // The last report is taken because the press may send others, such as a selection change,
    // before the move.
    Report moved = m_owner.reports.back();
    EXPECT_EQ(moved.code, CURVE_NOTIFY_MOVED);
    EXPECT_FLOAT_NEAR(moved.positions[0].x, 0.7f);
    EXPECT_FLOAT_NEAR(moved.positions[0].value, 0.0f);

    // The drag moved the editor's own copy, so the key is put back under (50, 20) for the second
    // press to hit it.
    CurveMoveKey(m_curve, 1, CurvePos{0.5f, 0.3f});
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{50, 20});
    // The travel is 30 columns against 6 rows, so x follows and the value is held at 0.3. Without
    // Shift, row 26 would give 0.24.
    m_root.OnMouseMove(PANEL_MOUSE_SHIFT, Point{80, 26});  // mostly sideways
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, PANEL_MOUSE_SHIFT, Point{80, 26});
    moved = m_owner.reports.back();
    EXPECT_FLOAT_NEAR(moved.positions[0].x, 0.8f);
    EXPECT_FLOAT_NEAR(moved.positions[0].value, 0.3f);
}

TEST_F(CurveEditorTest, WheelZoomKeepsThePointerXAndClampsTheScale) {
    const float under = m_curve->XAt(60);
    // One notch is 120. The scale goes from 100 to 150, and to keep x 0.6 at column 60 the offset
    // becomes 0.6 - 60 / 150 = 0.2.
    EXPECT_TRUE(m_root.OnMouseWheel(120, 0, Point{60, 50}));
    EXPECT_FLOAT_NEAR(m_curve->GetXScale(), 150.0f);
    EXPECT_FLOAT_NEAR(m_curve->XAt(60), under);
    // A step of d notches zooms by 1.5 d.
    m_root.OnMouseWheel(240, 0, Point{60, 50});
    EXPECT_FLOAT_NEAR(m_curve->GetXScale(), 450.0f);
    // The shown span is the value range (2) times the zoom over the x scale.
    EXPECT_NEAR(m_curve->GetTop() - m_curve->GetBottom(), 2.0f * m_curve->GetVerticalZoom() / 450.0f, 1e-4f);
    // Zooming out divides by the same factor, 1.5 * 2 = 3, so it exactly undoes the step before.
    m_root.OnMouseWheel(-240, 0, Point{60, 50});
    EXPECT_FLOAT_NEAR(m_curve->GetXScale(), 150.0f);
    EXPECT_FLOAT_NEAR(m_curve->XAt(60), under);
    // Twenty notches give a factor of 30, and 150 * 30 = 4500 is cut to the maximum. The pointer's
    // x must hold under the clamped scale too.
    m_root.OnMouseWheel(120 * 20, 0, Point{60, 50});
    EXPECT_FLOAT_NEAR(m_curve->GetXScale(), CURVE_SCALE_MAX);
    EXPECT_FLOAT_NEAR(m_curve->XAt(60), under);
    m_root.OnMouseWheel(-120 * 30, 0, Point{60, 50});  // 1024 / 45
    // The second step would reach 1024 / 45 / 45, about 0.5, and stops at the minimum of 1.
    m_root.OnMouseWheel(-120 * 30, 0, Point{60, 50});
    EXPECT_FLOAT_NEAR(m_curve->GetXScale(), CURVE_SCALE_MIN);
    // Ctrl zooms the values around the pointer's row.
    const float value = m_curve->ValueAt(30);
    // Zooming in makes the vertical zoom smaller, since the shown span grows with it. The x scale
    // is 1 here, so the span is about 85 and the value check needs a tolerance.
    m_root.OnMouseWheel(120, PANEL_MOUSE_CTRL, Point{60, 30});
    EXPECT_FLOAT_NEAR(m_curve->GetVerticalZoom(), 64.0f / 1.5f);
    EXPECT_NEAR(m_curve->ValueAt(30), value, 1e-4f);
    m_root.OnMouseWheel(-240, PANEL_MOUSE_CTRL, Point{60, 30});
    EXPECT_FLOAT_NEAR(m_curve->GetVerticalZoom(), 64.0f / 1.5f * 3.0f);
    EXPECT_NEAR(m_curve->GetTop() - m_curve->GetBottom(), 2.0f * 64.0f / 1.5f * 3.0f / m_curve->GetXScale(), 1e-3f);
    // Forty notches give a factor of 60, and 128 * 60 = 7680 is cut to the maximum.
    m_root.OnMouseWheel(-120 * 40, PANEL_MOUSE_CTRL, Point{60, 30});
    EXPECT_FLOAT_NEAR(m_curve->GetVerticalZoom(), CURVE_VZOOM_MAX);
    // Less than a notch does nothing.
    const float zoom = m_curve->GetVerticalZoom();
    const float xScale = m_curve->GetXScale();
    // Half a notch counts as zero steps in either direction, yet the event is still reported as
    // handled.
    EXPECT_TRUE(m_root.OnMouseWheel(60, PANEL_MOUSE_CTRL, Point{60, 30}));
    EXPECT_TRUE(m_root.OnMouseWheel(-60, 0, Point{60, 30}));
    EXPECT_FLOAT_NEAR(m_curve->GetVerticalZoom(), zoom);
    EXPECT_FLOAT_NEAR(m_curve->GetXScale(), xScale);

    // LockView only sets its flag, so this part comes last. The scale is at its minimum and the
    // wheel zooms in, so the clamp cannot be what holds it.
    CurveLockView(m_curve);
    const float scale = m_curve->GetXScale();
    EXPECT_TRUE(m_root.OnMouseWheel(120, 0, Point{60, 50}));
    EXPECT_FLOAT_NEAR(m_curve->GetXScale(), scale);
}

TEST(PanelCurveKeysTest, TheKeyHandlerClampsAddsDeletesAndSorts) {
    CPanelTestPanel panel(100, 50);
    CCurve* curve = PanelCurveCreate(panel.Handle(), "", "curve", nullptr, nullptr, nullptr);
    TFArray<CurveKey> keys;
    keys.Add(CurveKey{40, 0.5f, 0.5f});
    // Moves the id counter past 40, so the key added below cannot get the id of the existing one.
    CurveRaiseKeyIds(&keys);
    curve->SetKeys(&keys);
    const CurvePos outside{1.3f, -0.5f};
    CurveApplyNotify(curve, &keys, 2, CURVE_NOTIFY_ADD, &outside);
    ASSERT_EQ(keys.Count(), 2u);
    // The new key is clamped to (1, 0) and sorts after the key at 0.5, so it is at index 1.
    EXPECT_GT(keys[1].id, 40);
    EXPECT_FLOAT_NEAR(keys[1].x, 1.0f);
    EXPECT_FLOAT_NEAR(keys[1].value, 0.0f);
    EXPECT_EQ(curve->GetSortedKeys().Count(), 2u);
    const CurvePos more{0.1f, 0.1f};
    CurveApplyNotify(curve, &keys, 2, CURVE_NOTIFY_ADD, &more);  // at the maximum
    EXPECT_EQ(keys.Count(), 2u);

    // Copied out because the move re-sorts the array: x -0.5 is clamped to 0, which puts this key
    // ahead of key 40.
    const int32_t id = keys[1].id;
    const CurvePos to{-0.5f, 0.5f};
    const CurveKeyList moved{1, &id, &to};
    CurveApplyNotify(curve, &keys, 2, CURVE_NOTIFY_MOVED, &moved);
    EXPECT_EQ(keys[0].id, id);  // sorted first
    EXPECT_FLOAT_NEAR(keys[0].x, 0.0f);
    EXPECT_FLOAT_NEAR(curve->GetSortedKeys()[0].x, 0.0f);
    // The position passed here, x -0.5, is not where the key now lies, x 0; the key is found by
    // its id.
    const CurveKeyList gone{1, &id, &to};
    CurveApplyNotify(curve, &keys, 2, CURVE_NOTIFY_DELETE, &gone);
    ASSERT_EQ(keys.Count(), 1u);
    EXPECT_EQ(keys[0].id, 40);
    EXPECT_EQ(curve->GetSortedKeys().Count(), 1u);
    curve->Release();
}

TEST(PanelCurvePreviewTest, SteepJumpsAreBridgedAndAnEmptyCurveLiesOnTheBottomRow) {
    CPanelTestPanel panel(20, 21);
    NPanel::CWindow& root = panel.Root();
    TFArray<CurveKey> keys;
    Curve::CCurvePreview* preview =
        PanelCurvePreviewCreate(panel.Handle(), nullptr, "preview", u"Fade", 3, nullptr, nullptr, nullptr, &keys);
    preview->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    root.Layout();
    uint32_t line = 0;
    PanelGetColor(&line, 4);
    // The top byte is dropped because the picture's pixels are compared as 24-bit colours.
    line &= 0xFFFFFF;
    {
        CPanelTestPicture picture(20, 21);
        root.Paint(picture.Painter());
        for (int x = 1; x < 19; ++x)
            EXPECT_EQ(picture.At(x, 20), line) << x;
    }
    // A step from 0 to 1 between x 0.45 and 0.5 (columns 9 and 10).
    TFArray<CurveKey> step;
    // With 20 columns, 0.45 * 20 = 9 and 0.5 * 20 = 10, so the curve climbs the full height
    // between neighbouring columns. Column 9 must be filled on the rows between, or the line would
    // show a gap.
    step.Add(CurveKey{1, 0.45f, 0.0f});
    step.Add(CurveKey{2, 0.5f, 1.0f});
    CurvePreviewSetKeys(preview, &step);
    // Setting the preview's keys also fills the caller's array given at creation, the one the
    // pop-up edits.
    EXPECT_EQ(keys.Count(), 2u);
    CPanelTestPicture picture(20, 21);
    root.Paint(picture.Painter());
    for (int y = 1; y < 20; ++y)
        EXPECT_EQ(picture.At(9, y), line) << y;

    // The pop-up's editor adds keys to the caller's array through the key
    // handler, inside the unit square.
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 5});
    ASSERT_TRUE(preview->IsOpen());
    CCurve* editor = preview->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetSize().cx, 419);
    EXPECT_EQ(editor->GetSortedKeys().Count(), 2u);
    {
        // The pop-up panel is outlined: its top-left edge is lit.
        uint32_t back = 0;
        PanelGetColor(&back, 8);
        uint32_t light = 0;
        PanelScaleColor(&light, 143, back, 99);
        CPanelTestPicture popup(427, 158);
        preview->GetPopup()->Paint(popup.Painter());
        EXPECT_EQ(popup.At(0, 2), light & 0xFFFFFF);
        EXPECT_EQ(popup.At(2, 2), back & 0xFFFFFF);
    }
    // Left of the first key at 0.45 the curve stays at 0, so this point is on the curve and far
    // from a key. That makes the click an add request.
    const CurvePos at{0.2f, 0.0f};
    const int32_t row = editor->PixelY(0.0f);
    const int32_t column = editor->PixelX(at.x);
    editor->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{column, row});
    editor->OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{column, row});
    ASSERT_EQ(keys.Count(), 3u);
    EXPECT_FLOAT_NEAR(keys[0].x, 0.2f);
    EXPECT_EQ(editor->GetSortedKeys().Count(), 3u);
    // The preview's data word is the editor's key limit: a fourth is refused.
    const int32_t farColumn = editor->PixelX(0.8f);
    const int32_t farRow = editor->PixelY(1.0f);
    editor->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{farColumn, farRow});
    editor->OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{farColumn, farRow});
    EXPECT_EQ(keys.Count(), 3u);
    EXPECT_EQ(editor->GetSortedKeys().Count(), 3u);
    preview->Release();
}

}  // namespace

TEST(PanelCurveTimelineTest, EditorsInATimelineContainerShareItsView) {
    CPanelTestPanel panel(200, 101);
    auto* host = new NPanel::CTimelineHost;
    PanelAddControl(panel.Handle(), "host", nullptr, host);
    host->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    CCurve* upper = PanelCurveCreate(panel.Handle(), "host", "upper", nullptr, nullptr, nullptr);
    CCurve* lower = PanelCurveCreate(panel.Handle(), "host", "lower", nullptr, nullptr, nullptr);
    upper->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), 50);
    // The upper editor ends at row 50 and the lower starts at row 51, so the wheel event at row 20
    // below reaches only the upper one.
    lower->SetPlacement(0, 51, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    panel.Root().Layout();
    host->Layout();  // the container's own pass, once it has its size
    // An editor looks for its timeline when it is given a size, so these checks are valid only
    // after the layouts.
    ASSERT_EQ(upper->GetTimeline(), &host->timeline);
    ASSERT_EQ(lower->GetTimeline(), &host->timeline);

    TimelineSetView(&host->timeline, 32.0f, 2.5f);
    for (CCurve* c : {upper, lower}) {
        EXPECT_FLOAT_NEAR(c->GetXScale(), 32.0f);
        EXPECT_FLOAT_NEAR(c->GetXOffset(), 2.5f);
    }
    // Zooming one editor zooms the timeline and so the other, keeping the x
    // under the pointer.
    const float under = upper->XAt(60);
    // The x at column 60 is 2.5 + 60 / 32 = 4.375. At scale 48 the offset must become 4.375 - 60 /
    // 48 = 3.125.
    panel.Root().OnMouseWheel(120, 0, Point{60, 20});
    EXPECT_FLOAT_NEAR(host->timeline.scale, 48.0f);
    EXPECT_FLOAT_NEAR(lower->GetXScale(), 48.0f);
    EXPECT_FLOAT_NEAR(upper->XAt(60), under);
    EXPECT_FLOAT_NEAR(lower->GetXOffset(), upper->GetXOffset());

    // The container goes first: the editors stop following it.
    delete host;
    // The handles' references keep both editors alive after the container is gone, so they can
    // still be asked and are released afterwards.
    EXPECT_EQ(upper->GetTimeline(), nullptr);
    EXPECT_EQ(lower->GetTimeline(), nullptr);
    upper->Release();
    lower->Release();
}

namespace {

// Panning one editor moves the timeline and so its neighbour; the cursor
// reaches every editor; a key dragged past the right edge scrolls the
// timeline forward while the drag timer runs.
TEST(PanelCurveTimelineTest, PanCursorAndDragPastTheEdgeGoThroughTheTimeline) {
    CPanelTestPanel panel(200, 101);
    auto* host = new NPanel::CTimelineHost;
    PanelAddControl(panel.Handle(), "host", nullptr, host);
    host->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    CCurve* upper = PanelCurveCreate(panel.Handle(), "host", "upper", nullptr, nullptr, nullptr);
    CCurve* lower = PanelCurveCreate(panel.Handle(), "host", "lower", nullptr, nullptr, nullptr);
    upper->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), 50);
    lower->SetPlacement(0, 51, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    panel.Root().Layout();
    host->Layout();
    ASSERT_EQ(upper->GetTimeline(), &host->timeline);
    TimelineSetView(&host->timeline, 10.0f, 0.0f);

    // The middle button pans by the pointer's travel over the scale.
    upper->OnMouseDown(PANEL_BUTTON_MIDDLE, 0, Point{100, 20});
    // Moving 40 columns to the left at scale 10 pushes the offset forward by 40 / 10 = 4.
    upper->OnMouseMove(0, Point{60, 20});
    upper->OnMouseUp(PANEL_BUTTON_MIDDLE, 0, Point{60, 20});
    EXPECT_FLOAT_NEAR(host->timeline.offset, 4.0f);
    EXPECT_FLOAT_NEAR(lower->GetXOffset(), 4.0f);

    const float cursor = 7.5f;
    host->timeline.cursor = cursor;
    // Writing the cursor field tells nobody; the editors learn of it through this notification.
    host->timeline.Notify(NPanel::TIMELINE_CURSOR, &host->timeline.cursor, true);
    EXPECT_FLOAT_NEAR(upper->GetCursor(), cursor);
    EXPECT_FLOAT_NEAR(lower->GetCursor(), cursor);

    CurveAddKey(upper, 1, CurvePos{10.0f, 0.5f});
    // Computed from the view because the pan has shifted it: x 10 is now at column (10 - 4) * 10 =
    // 60.
    const Point key{upper->PixelX(10.0f), upper->PixelY(0.5f)};
    upper->OnMouseDown(PANEL_BUTTON_LEFT, 0, key);
    upper->OnMouseMove(0, Point{upper->GetSize().cx + 10, key.y});
    // No more mouse moves arrive, so the offset can grow only through the drag timer, which needs
    // the message pump. The wait ends at 8 or more: 4 from the pan and at least 4 of scrolling.
    EXPECT_TRUE(PanelTestPumpUntil([&] { return host->timeline.offset >= 4.0f + 2 * 2.0f; }));
    upper->OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{upper->GetSize().cx + 10, key.y});
    // Compared with the timeline's own offset, because how far it scrolled depends on how many
    // timer ticks ran.
    EXPECT_FLOAT_NEAR(lower->GetXOffset(), host->timeline.offset);

    delete host;
    upper->Release();
    lower->Release();
}

}  // namespace
