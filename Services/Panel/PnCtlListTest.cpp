#include "Services/Panel/PnCtlList.h"

#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

using namespace NPanel;
using NPanel::IList::CList;

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

struct Calls {
    std::vector<std::string> seen;
    static void Record(void* user, const char* name, int argument) {
        static_cast<Calls*>(user)->seen.push_back(std::string(name) + ":" + std::to_string(argument));
    }
};

// A list of the given size at the root's origin.
CList* Place(CPanelTestRoot& root, CControl* list, int32_t width = 100, int32_t height = 64) {
    root.SetSize(Size{width, height});
    list->SetName("list");
    list->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    root.AddChild(list);
    root.Layout();
    return static_cast<CList*>(list);
}

void ClickRow(CPanelTestRoot& root, int row, int modifiers = 0) {
    root.OnMouseDown(PANEL_BUTTON_LEFT, modifiers, Point{10, 2 + LIST_ROW_HEIGHT * row + 1});
    root.OnMouseUp(PANEL_BUTTON_LEFT, modifiers, Point{10, 2 + LIST_ROW_HEIGHT * row + 1});
    root.FlushNotifies();
}

std::vector<int> Rows(const CList* list) {
    return std::vector<int>(list->GetSelection().begin(), list->GetSelection().end());
}

TEST(PanelListTest, SortedListShowsItemsCaseBlindAndStoresTheItemIndex) {
    CPanelTestRoot root;
    const wchar* texts[] = {u"b", u"A", u"c"};
    int index = 2;
    Calls calls;
    CList* list = Place(root, PanelListCreate(3, texts, &index, LIST_SORTED));
    list->SetCallback(Calls::Record, &calls);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(std::u16string(list->GetItem(0)), u"A");
    EXPECT_EQ(std::u16string(list->GetItem(1)), u"b");
    EXPECT_EQ(std::u16string(list->GetItem(2)), u"c");
    EXPECT_EQ(Rows(list), std::vector<int>{2});  // "c" is item 2, row 2

    ClickRow(root, 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(CControl::GetFocusControl(), list);
    EXPECT_EQ(calls.seen, std::vector<std::string>{"list:1"});
    ClickRow(root, 7);  // below the items: nothing
    EXPECT_EQ(index, 1);
    EXPECT_EQ(calls.seen.size(), 1u);

    // Keys move through display rows and store item indices.
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_DOWN, 0, 0));
    EXPECT_EQ(index, 0);  // "b"
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_END, 0, 0));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_DOWN, 0, 0));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_HOME, 0, 0));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_UP, 0, 0));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(root.OnKeyDown(PANEL_KEY_ESCAPE, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), nullptr);
}

TEST(PanelListTest, UnknownBoundIndexSelectsNothingUntilPageDown) {
    CPanelTestRoot root;
    const wchar* texts[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
    int index = 42;
    CList* list = Place(root, PanelListCreate(8, texts, &index, 0), 100, 40);
    CControl::SetFocusControl(list);
    EXPECT_EQ(Rows(list), std::vector<int>{-1});
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_DOWN, 0, 0));
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_UP, 0, 0));
    EXPECT_EQ(index, 42);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_PAGE_DOWN, 0, 0));  // page = 3 rows, from row -1
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_PAGE_DOWN, 0, 0));
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_PAGE_DOWN, 0, 0));
    EXPECT_EQ(index, 7);

    // The next paint scrolls the selected row into view.
    CPanelTestPicture picture(100, 40);
    root.Paint(picture.Painter());
    EXPECT_EQ(list->GetScrollPosition(), LIST_ROW_HEIGHT * 7 - 40 + 16);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_HOME, 0, 0));
    root.Paint(picture.Painter());
    EXPECT_EQ(list->GetScrollPosition(), 0);
    CControl::SetFocusControl(nullptr);

    // An empty list changes nothing on any key.
    CPanelTestRoot other;
    int none = 5;
    CList* empty = Place(other, PanelListCreate(0, nullptr, &none, 0));
    CControl::SetFocusControl(empty);
    for (const int key : {PANEL_KEY_END, PANEL_KEY_HOME, PANEL_KEY_PAGE_UP, PANEL_KEY_PAGE_DOWN, PANEL_KEY_DOWN})
        EXPECT_TRUE(other.OnKeyDown(key, 0, 0));
    EXPECT_EQ(none, 5);
    CControl::SetFocusControl(nullptr);
}

TEST(PanelListTest, MultipleSelectionFollowsCtrlAndShift) {
    CPanelTestRoot root;
    std::vector<std::u16string> names;
    std::vector<const wchar*> texts;
    for (int i = 0; i < 10; ++i)
        names.push_back(u"item" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    for (const auto& name : names)
        texts.push_back(name.c_str());
    TFArray<int> selected;
    selected.Add(2);
    selected.Add(8);
    CList* list = Place(root, PanelListCreateMulti(10, texts.data(), &selected, 0), 100, 200);
    EXPECT_EQ(Rows(list), (std::vector<int>{2, 8}));

    ClickRow(root, 5, PANEL_MOUSE_SHIFT);
    EXPECT_EQ(Rows(list), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(selected.Count(), 7u);

    ClickRow(root, 4, PANEL_MOUSE_CTRL);  // removes a selected row
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.end()), (std::vector<int>{2, 3, 5, 6, 7, 8}));
    ClickRow(root, 0, PANEL_MOUSE_CTRL);  // appends
    EXPECT_EQ(selected.Top(), 0);
    ClickRow(root, 9);
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.end()), std::vector<int>{9});
    CControl::SetFocusControl(nullptr);
}

TEST(PanelListTest, SourceReloadClampsTheBoundValues) {
    CPanelTestRoot root;
    const wchar* ten[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
    PanelListSource source{ten, 10};
    int index = 9;
    CList* list = Place(root, PanelListCreateSource(&source, &index, 0));
    EXPECT_EQ(Rows(list), std::vector<int>{9});
    source.count = 4;
    list->RefreshValue();
    EXPECT_EQ(index, 3);
    EXPECT_EQ(Rows(list), std::vector<int>{3});
    source.count = 0;
    list->RefreshValue();
    EXPECT_EQ(index, -1);

    CPanelTestRoot multiRoot;
    TFArray<int> selected;
    for (const int i : {1, 7, 3})
        selected.Add(i);
    PanelListSource multiSource{ten, 5};
    CList* multi = new CList(0, nullptr, &selected, &multiSource);
    Place(multiRoot, multi);
    multi->RefreshValue();
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.end()), (std::vector<int>{1, 3}));
}

TEST(PanelListTest, DoubleClickActivatesAndHotTrackingFramesTheHoverRow) {
    CPanelTestPanel panel(100, 64);
    NPanel::CWindow& root = panel.Root();
    const wchar* texts[] = {u"a", u"b", u"c"};
    int index = 0;
    Calls calls;
    CList* list = static_cast<CList*>(PanelAddList(panel.Handle(), "list", nullptr, 3, texts, &index, LIST_HOT_TRACK));
    list->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    root.Layout();
    PanelSetListActivate(panel.Handle(), "list", Calls::Record, &calls);
    EXPECT_EQ(list->GetHoverRow(), 0);
    root.OnMouseMove(0, Point{10, 2 + LIST_ROW_HEIGHT * 2 + 3});
    EXPECT_EQ(list->GetHoverRow(), 2);
    root.OnMouseMove(0, Point{10, 60});  // no row there
    EXPECT_EQ(list->GetHoverRow(), 2);
    root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{10, 5});
    root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{95, 5});  // the scroll strip
    EXPECT_EQ(calls.seen, std::vector<std::string>{"list:1"});
    CControl::SetFocusControl(nullptr);
}

// Division truncates: the 2-pixel gutter above the first row is row 0, for
// a click and for hot tracking alike.
TEST(PanelListTest, TheGutterAboveTheFirstRowIsRowZero) {
    CPanelTestPanel panel(100, 64);
    NPanel::CWindow& root = panel.Root();
    const wchar* texts[] = {u"a", u"b", u"c"};
    int index = 2;
    CList* list = static_cast<CList*>(PanelAddList(panel.Handle(), "list", nullptr, 3, texts, &index, LIST_HOT_TRACK));
    list->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    root.Layout();
    root.OnMouseMove(0, Point{10, 2 + LIST_ROW_HEIGHT * 2 + 3});
    ASSERT_EQ(list->GetHoverRow(), 2);
    for (const int y : {0, 1}) {
        root.OnMouseMove(0, Point{10, 2 + LIST_ROW_HEIGHT * 2 + 3});
        root.OnMouseMove(0, Point{10, y});
        EXPECT_EQ(list->GetHoverRow(), 0) << y;
        index = 2;
        root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{10, y});
        root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{10, y});
        EXPECT_EQ(index, 0) << y;
    }
    CControl::SetFocusControl(nullptr);
}

// Where a press or a move lands: rows start 2 pixels down and are 12 high;
// the scroll strip's 14 pixels and the space below the last row hit none.
TEST(PanelListTest, PressesAndMovesHitTheRowUnderThePoint) {
    CPanelTestPanel panel(100, 64);
    NPanel::CWindow& root = panel.Root();
    const wchar* texts[] = {u"a", u"b", u"c"};
    int index = 2;
    CList* list = static_cast<CList*>(PanelAddList(panel.Handle(), "list", nullptr, 3, texts, &index, LIST_HOT_TRACK));
    list->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    root.Layout();
    Calls calls;
    PanelSetListActivate(panel.Handle(), "list", Calls::Record, &calls);
    const struct {
        Point at;
        int button;
        int row;  // -1: none
    } CASES[] = {
        {{10, 13}, PANEL_BUTTON_LEFT, 0}, {{10, 14}, PANEL_BUTTON_LEFT, 1}, {{85, 30}, PANEL_BUTTON_LEFT, 2},
        {{86, 14}, PANEL_BUTTON_LEFT, -1},  // the scroll strip
        {{10, 40}, PANEL_BUTTON_LEFT, -1},  // below the last row
        {{10, 14}, PANEL_BUTTON_RIGHT, -1},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " button " << c.button);
        index = 7;
        root.OnMouseDown(c.button, 0, c.at);
        root.OnMouseUp(c.button, 0, c.at);
        EXPECT_EQ(index, c.row < 0 ? 7 : c.row);
        if (c.row >= 0)
            EXPECT_EQ(Rows(list), std::vector<int>{c.row});
        root.OnMouseDoubleClick(c.button, 0, c.at);
        const bool strip = c.at.x >= 86;
        EXPECT_EQ(calls.seen.size(), strip || c.button != PANEL_BUTTON_LEFT ? 0u : 1u);
        calls.seen.clear();
    }
    // Hot tracking follows the same rows.
    for (const auto& [y, row] : {std::pair{13, 0}, {14, 1}, {25, 1}, {26, 2}}) {
        root.OnMouseMove(0, Point{10, y});
        EXPECT_EQ(list->GetHoverRow(), row) << y;
    }
    CControl::SetFocusControl(nullptr);

    // Without hot tracking there is no hover row to move.
    CPanelTestPanel plainPanel(100, 64);
    CList* plain = static_cast<CList*>(PanelAddList(plainPanel.Handle(), "list", nullptr, 3, texts, &index, 0));
    plain->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    plainPanel.Root().Layout();
    plainPanel.Root().OnMouseMove(0, Point{10, 26});
    EXPECT_EQ(plain->GetHoverRow(), -1);
    CControl::SetFocusControl(nullptr);
}

TEST(PanelListTest, SelectedRowIsInvertedAndEmptyListPaintsOnlyItsBox) {
    CPanelTestRoot root;
    const wchar* texts[] = {u"a", u"b"};
    int index = 1;
    Place(root, PanelListCreate(2, texts, &index, 0), 60, 40);
    CPanelTestPicture picture(60, 40);
    root.Paint(picture.Painter());
    // Row 1 spans y 14..25; a pixel right of the text is inverted there.
    const uint32_t inside = picture.At(40, 20);
    const uint32_t plain = picture.At(40, 8);
    EXPECT_EQ(inside, plain ^ 0xFFFFFFu);

    CPanelTestRoot other;
    Place(other, PanelListCreate(0, nullptr, nullptr, 0), 60, 40);
    CPanelTestPicture empty(60, 40);
    other.Paint(empty.Painter());
    EXPECT_EQ(empty.At(40, 20), plain);
    EXPECT_EQ(empty.At(40, 8), plain);
}

TEST(PanelListDeathTest, ActivateOnAnotherControlFails) {
    EXPECT_DEATH(
        {
            CPanelTestPanel panel(10, 10);
            PanelAddGap(panel.Handle(), "other", nullptr);
            PanelSetListActivate(panel.Handle(), "other", nullptr, nullptr);
        },
        "CONTROL_TYPE_LIST");
}

}  // namespace
