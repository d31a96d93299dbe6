/*
 * Checks where the column, the row, the roll-out and the scroll view put their children, using
 * real controls under a test root. Each test lays out, then compares positions and sizes with
 * fixed numbers. A container's own size may settle only in a second pass, so several tests call
 * Layout twice before they look.
 */
#include "Services/Panel/PnCtlColumnLayout.h"

#include "Services/Panel/PnCtlRollOut.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnCtlRowLayout.h"
#include "Services/Panel/PnCtlScrollView.h"
#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

using namespace NPanel;

namespace {

// A plain child at the given near placement.
CControl* Box(CControl* parent, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    CControl* box = new CControl(CONTROL_TYPE_GENERIC);
    box->SetPlacement(x0, y0, x1, y1);
    parent->AddChild(box);
    return box;
}

void ExpectAt(const CControl* control, int32_t x, int32_t y, int32_t w, int32_t h) {
    EXPECT_EQ(control->GetPosition().x, x);
    EXPECT_EQ(control->GetPosition().y, y);
    EXPECT_EQ(control->GetSize().cx, w);
    EXPECT_EQ(control->GetSize().cy, h);
}

TEST(PanelLayoutTest, ColumnStartsARowAtXZeroOrLeftOfTheRowEnd) {
    CPanelTestRoot root;
    root.SetSize(Size{300, 300});
    CControl* column = PanelColumnCreate();
    column->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), 0);
    root.AddChild(column);
    CControl* narrow = Box(column, 10, 0, 40, 20);   // not at 0: first row at y 0
    CControl* right = Box(column, 50, 0, 90, 30);    // right of the row end: same row
    CControl* left = Box(column, 0, 0, 100, 14);     // x = 0: new row
    CControl* behind = Box(column, 20, 0, 60, 10);   // left of the row end: new row
    root.Layout();
    ExpectAt(narrow, 10, 0, 30, 20);
    ExpectAt(right, 50, 0, 40, 30);
    // The first row is 30 high, its tallest child, and rows are 4 apart: 30 + 4 = 34. The next row
    // begins at 34 + 14 + 4 = 52 and ends at 62, the content height.
    ExpectAt(left, 0, 34, 100, 14);
    ExpectAt(behind, 20, 52, 40, 10);
    auto* layout = static_cast<NColumnLayout::CColumnLayout*>(column);
    EXPECT_EQ(layout->GetContentHeight(), 62);
    root.Layout();  // the column takes its content height
    EXPECT_EQ(column->GetSize().cy, 62);
    Size preferred{};
    column->GetPreferredSize(&preferred);
    EXPECT_EQ(preferred.cy, 62);
}

// Three children and two gaps of 4 need 100 + 60 + 40 + 8 = 208. Offered 104, half of it, they
// shrink to 50, 30 and 20 - 6 = 14; the gaps stay at 4.
TEST(PanelLayoutTest, RowSqueezesChildrenOnlyWhenTheyDoNotFit) {
    struct Case {
        int32_t offered;
        int32_t widths[3];
    };
    // Children 100, 60 and 40 wide: x - 4 = 208.
    const Case cases[] = {
        {300, {100, 60, 40}},
        {208, {100, 60, 40}},
        {104, {100 * 104 / 208, 60 * 104 / 208, 40 * 104 / 208 - 6}},
    };
    for (const Case& c : cases) {
        CPanelTestRoot root;
        root.SetSize(Size{c.offered, 100});
        CControl* row = PanelRowCreate();
        row->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), 0);
        root.AddChild(row);
        CControl* a = Box(row, 0, 0, 100, 20);
        CControl* b = Box(row, 0, 0, 60, 14);
        CControl* d = Box(row, 0, 0, 40, 10);
        root.Layout();
        root.Layout();
        SCOPED_TRACE(c.offered);
        ExpectAt(a, 0, 0, c.widths[0], 20);
        ExpectAt(b, c.widths[0] + 4, 0, c.widths[1], 14);
        ExpectAt(d, c.widths[0] + c.widths[1] + 8, 0, c.widths[2], 10);
        // The row is as high as its tallest child.
        EXPECT_EQ(row->GetSize().cy, 20);
    }
}

TEST(PanelLayoutTest, RollOutIsItsHeaderWhenClosedAndItsContentWhenOpen) {
    CPanelTestRoot root;
    root.SetSize(Size{200, 300});
    CControl* rollOut = PanelRollOutCreate(u"Light");
    rollOut->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), 0);
    root.AddChild(rollOut);
    CControl* child = Box(rollOut, 0, 0, PLACE(PLACE_FAR, 0), 50);
    root.Layout();
    root.Layout();
    EXPECT_FALSE(rollOut->IsCollapsed());
    // A header of 16, the child's 50 and 4 below it. The child is also set in by 4 on each side,
    // so 200 - 8 = 192 remain.
    EXPECT_EQ(rollOut->GetSize().cy, 70);
    ExpectAt(child, 4, 16, 192, 50);

    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{50, 5});  // the header
    root.Layout();
    EXPECT_TRUE(rollOut->IsCollapsed());
    EXPECT_EQ(rollOut->GetSize().cy, 16);
    RollOutSetOpen(rollOut, false);  // already closed: nothing
    EXPECT_TRUE(rollOut->IsCollapsed());
    RollOutSetOpen(rollOut, true);
    root.Layout();
    EXPECT_EQ(rollOut->GetSize().cy, 70);
    // y = 40 is past the 16-pixel header and lands on the child.
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{50, 40});  // below the header: no toggle
    EXPECT_FALSE(rollOut->IsCollapsed());

    CPanelTestPicture picture(200, 80);
    root.Paint(picture.Painter());
    uint32_t sign = 0;
    PanelGetColor(&sign, 11);
    // The mask drops the top byte of the palette colour, so only its lower 24 bits are compared.
    EXPECT_EQ(picture.At(5 + 3, 5 + 3), sign & 0xFFFFFF);      // the minus
    EXPECT_NE(picture.At(5 + 3, 5 + 0), sign & 0xFFFFFF);      // no vertical bar when open
    // A null title must end the process with a message that contains "title".
    EXPECT_DEATH(PanelRollOutCreate(nullptr), "title");
}

TEST(PanelLayoutTest, ScrollViewShowsItsBarOnlyForTallContentAndWheelsBy60) {
    CPanelTestRoot root;
    root.SetSize(Size{200, 100});
    CControl* view = PanelScrollViewCreate();
    view->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), 0);
    root.AddChild(view);
    CControl* tall = Box(view, 0, 0, PLACE(PLACE_FAR, 0), 300);
    root.Layout();
    root.Layout();
    auto* scroll = static_cast<NScrollView::CScrollView*>(view);
    EXPECT_EQ(view->GetSize().cy, 100);  // fills its parent downwards
    // The bar takes 14 of the 200 pixels, so the content is 186 wide.
    ExpectAt(tall, 0, 0, 186, 300);
    ExpectAt(scroll->GetScrollBar(), 186, 0, 14, 100);

    EXPECT_TRUE(root.OnMouseWheel(-120, 0, Point{50, 50}));
    // Half of the wheel delta of 120, and the content moves up by the same 60.
    EXPECT_EQ(scroll->GetScrollPosition(), 60);
    EXPECT_EQ(tall->GetPosition().y, -60);

    // Content that fits: the bar hides and the position returns to 0.
    tall->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), 80);
    root.Layout();
    EXPECT_EQ(scroll->GetScrollPosition(), 0);
    ExpectAt(tall, 0, 0, 200, 80);
    // 80 is less than the view's 100, so the bar shrinks to nothing and the child gets the full
    // width back.
    ExpectAt(scroll->GetScrollBar(), 0, 0, 0, 0);
}

}  // namespace
