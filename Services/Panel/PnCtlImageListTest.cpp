/*
 * Drives the image list through a test root control, as the mouse would, and checks both its state
 * and the calls it makes to its source. The expected positions follow from one geometry: cells of
 * 20 pixels at a step of 22, a 14-pixel scroll strip, and a 60-pixel height that leaves a view of
 * 56. Changing one of these means working the tables out again.
 */
#include "Services/Panel/PnCtlImageList.h"

#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

using namespace NPanel;
using NPanel::IImageList::CImageList;

namespace {

// Set while statics are initialised, before a test runs; the 0 keeps a driver already chosen in
// the environment.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Logs the calls in order, so tests can compare them as one list. GetToolTip is not logged.
class CSource final : public IPanelImageSource {
public:
    std::vector<std::string> calls;
    void GetPixels(uintptr_t, const char*, int index, uint8_t* pixels) override {
        calls.push_back("pixels " + std::to_string(index));
        pixels[0] = static_cast<uint8_t>(index);
    }
    const wchar* GetToolTip(const char*, int) override { return u"tip"; }
    void OnActivate(const char* name, int index) override {
        calls.push_back(std::string("activate ") + name + " " + std::to_string(index));
    }
    void OnHoverBegin(uintptr_t, const char*, int index) override { calls.push_back("begin " + std::to_string(index)); }
    void OnHoverEnd(uintptr_t, const char*, int index) override { calls.push_back("end " + std::to_string(index)); }
};

// The list gets its size from the layout before the count is set, because SetCount lays out the
// cells with the current size.
struct Fixture {
    Fixture(int* index, TFArray<int>* selection, int count, int width = 100) {
        root.SetSize(Size{width, 60});
        list = static_cast<CImageList*>(PanelImageListCreate(Size{20, 20}, index, selection, 7));
        list->SetName("images");
        list->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
        root.AddChild(list);
        root.Layout();
        ImageListSetSource(list, &source);
        ImageListSetCount(list, count, true);
    }
    // A click leaves the focus on the list, so it is cleared before the members are destroyed.
    ~Fixture() { CControl::SetFocusControl(nullptr); }
    // The centre of an item's cell.
    Point Cell(int item) const {
        // Right only for three columns, as at the widths 100 and 80. Item 4 is in column 1, row 1,
        // so its centre is (34, 34) before scrolling.
        return Point{2 + (item % 3) * 22 + 10, 2 + (item / 3) * 22 + 10 - list->GetScrollPosition()};
    }
    void Click(int item, int modifiers = 0) {
        const Point at = Cell(item);
        // The move comes first because a release with no hovered item selects nothing.
        root.OnMouseMove(0, at);
        root.OnMouseDown(PANEL_BUTTON_LEFT, modifiers, at);
        root.OnMouseUp(PANEL_BUTTON_LEFT, modifiers, at);
        root.FlushNotifies();
    }

    CPanelTestRoot root;
    CSource source;
    CImageList* list;
};

TEST(PanelImageListTest, CellsFlowInColumnsThatFitTheWidth) {
    Fixture f(nullptr, nullptr, 7);
    EXPECT_EQ(f.list->GetColumns(), 3);
    EXPECT_EQ(f.list->ItemAt(Point{2 + 5, 2 + 22 * 2 + 5}), 6);
    EXPECT_EQ(f.list->ItemAt(Point{2 + 22 * 1 + 5, 2 + 22 * 2 + 5}), -1);  // past the count
    EXPECT_EQ(f.list->ItemAt(Point{90, 5}), -1);                            // the scroll strip
    CPanelTestPicture picture(100, 60);
    f.root.Paint(picture.Painter());
    EXPECT_EQ(f.source.calls, (std::vector<std::string>{"pixels 0", "pixels 1", "pixels 2", "pixels 3", "pixels 4",
                                                        "pixels 5", "pixels 6"}));
    f.source.calls.clear();
    f.root.Paint(picture.Painter());  // the thumbnails are kept
    EXPECT_TRUE(f.source.calls.empty());
}

TEST(PanelImageListTest, TheGuttersBeforeTheFirstCellCountAsItsColumnAndRow) {
    Fixture f(nullptr, nullptr, 7);
    // x = 70 gives column 68 / 22 = 3, one past the last, although the strip begins only at 86. y
    // = -30 gives -32 / 22 = -1, a row above the grid.
    const struct {
        Point at;
        int item;
    } CASES[] = {{{0, 0}, 0}, {{1, 1}, 0}, {{0, 30}, 3}, {{23, 0}, 0}, {{24, 0}, 1}, {{67, 5}, 2},
                 {{1, 47}, 6}, {{5, 24}, 3}, {{5, 23}, 0}, {{5, 45}, 3}, {{70, 5}, -1}, {{5, -30}, -1}};
    for (const auto& c : CASES)
        EXPECT_EQ(f.list->ItemAt(c.at), c.item) << c.at.x << "," << c.at.y;

    // Where the cells reach the scroll strip, the strip wins.
    Fixture narrow(nullptr, nullptr, 7, 80);
    EXPECT_EQ(narrow.list->ItemAt(Point{65, 5}), 2);
    // The strip begins at 80 - 14 = 66; by its column alone, 64 / 22 = 2, this point would still
    // be item 2.
    EXPECT_EQ(narrow.list->ItemAt(Point{66, 5}), -1);
}

TEST(PanelImageListTest, TheColumnsAndRowsSetTheScrollRange) {
    // The furthest the wheel scrolls is the rows' height less the 56-pixel view.
    const struct {
        // 13 items in 3 columns make 5 rows, 110 pixels, and less 56 that is 54. At width 30 the
        // columns come to 16 / 22 = 0 and are raised to 1, so 3 rows give 66 - 56 = 10.
        int width, count, columns, furthest;
    } CASES[] = {{100, 13, 3, 54}, {100, 12, 3, 32}, {80, 6, 3, 0}, {30, 3, 1, 10}};
    for (const auto& c : CASES) {
        Fixture f(nullptr, nullptr, c.count, c.width);
        EXPECT_EQ(f.list->GetColumns(), c.columns) << c.width << " " << c.count;
        f.list->OnMouseWheel(-100000, 0, Point{});
        EXPECT_EQ(f.list->GetScrollPosition(), c.furthest) << c.width << " " << c.count;
    }
}

TEST(PanelImageListTest, RelayingOutScrollsTheFirstSelectedItemIntoTheView) {
    // 60 pixels high: a view of 56 over rows of 22.
    int index = 0;
    Fixture f(&index, nullptr, 15);
    const struct {
        int selected;
        int scroll;
    } CASES[] = {{0, 0}, {5, 0}, {8, 10}, {14, 54}, {3, 22}, {6, 22}, {0, 0}};
    // Each case starts from the scroll position the one before left. Item 3 after item 14 moves up
    // to its row's top at 22; item 6 then ends at 66, inside 22 + 56, and nothing moves.
    for (const auto& c : CASES) {
        index = c.selected;
        ImageListSetCount(f.list, 15, true);
        EXPECT_EQ(f.list->GetScrollPosition(), c.scroll) << c.selected;
    }
    // The scroll bar moves on from where the list scrolled to.
    index = 14;
    ImageListSetCount(f.list, 15, true);
    // The wheel scrolls by half its delta: 54 - 22 = 32.
    f.list->OnMouseWheel(44, 0, Point{});
    EXPECT_EQ(f.list->GetScrollPosition(), 32);
    // One pixel short of the last row's bottom: the view is 56 high, not 60.
    f.list->OnMouseWheel(-100000, 0, Point{});
    f.list->OnMouseWheel(2, 0, Point{});
    ASSERT_EQ(f.list->GetScrollPosition(), 53);
    ImageListSetCount(f.list, 15, true);
    EXPECT_EQ(f.list->GetScrollPosition(), 54);

    // With several selected, the first one is brought into view.
    TFArray<int> selection;
    for (const int i : {1, 14})
        selection.Add(i);
    Fixture several(nullptr, &selection, 15);
    EXPECT_EQ(several.list->GetScrollPosition(), 0);
}

TEST(PanelImageListTest, CtrlTogglesInAMultipleSelectionOnly) {
    TFArray<int> selection;
    Fixture f(nullptr, &selection, 6);
    f.Click(1);
    f.Click(4, PANEL_MOUSE_CTRL);
    f.Click(5, PANEL_MOUSE_CTRL);
    EXPECT_EQ(std::vector<int>(selection.begin(), selection.end()), (std::vector<int>{1, 4, 5}));
    f.Click(4, PANEL_MOUSE_CTRL);
    EXPECT_EQ(std::vector<int>(selection.begin(), selection.end()), (std::vector<int>{1, 5}));
    f.Click(2);
    EXPECT_EQ(std::vector<int>(selection.begin(), selection.end()), std::vector<int>{2});

    int index = 0;
    Fixture single(&index, nullptr, 6);
    single.Click(3);
    single.Click(1, PANEL_MOUSE_CTRL);  // as a plain click
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(single.list->IsSelected(3));
}

TEST(PanelImageListTest, ShrinkingTheCountKeepsTheSurvivingSelection) {
    TFArray<int> selection;
    for (const int i : {2, 8})
        selection.Add(i);
    Fixture f(nullptr, &selection, 10);
    EXPECT_TRUE(f.list->IsSelected(8));
    // The array still holds 8, which is now out of range and skipped when it is read again.
    ImageListSetCount(f.list, 4, true);
    EXPECT_TRUE(f.list->IsSelected(2));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.list->IsSelected(i), i == 2) << i;
}

TEST(PanelImageListTest, HoverBeginsAndEndsInPairsAndActivates) {
    Fixture f(nullptr, nullptr, 6);
    f.root.OnMouseMove(0, f.Cell(0));
    f.root.OnMouseMove(0, f.Cell(1));
    EXPECT_NE(f.list->GetToolTip(), nullptr);
    f.root.OnMouseMove(0, Point{200, 10});  // out of the grid
    EXPECT_EQ(f.list->GetHover(), -1);
    EXPECT_EQ(f.list->GetToolTip(), nullptr);
    // A double click is reported without a hover before it.
    f.root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, f.Cell(4));
    EXPECT_EQ(f.source.calls,
              (std::vector<std::string>{"begin 0", "end 0", "begin 1", "end 1", "activate images 4"}));
}

}  // namespace
