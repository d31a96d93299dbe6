/*
 * Drives the panel list through a test root or panel with synthetic presses, moves and keys, then
 * checks what comes out: the bound index or array, the list's own selection, hover row and scroll
 * position, the callbacks received and what is painted. Drawing is checked as pixels in a picture
 * or as the text log of a painter that draws nothing. Key presses go to the focused control, and
 * focus is one static value shared by every root, so tests that take it clear it before they end.
 * Scrolling a selected row into view waits for a paint, so scroll positions are read after one.
 */
#include "Services/Panel/PnCtlList.h"

#include "Services/Panel/PnCtlScroll.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using namespace NPanel;
using NPanel::IList::CList;

namespace {

// Runs during static initialization, before any test can start SDL. The last argument 0 keeps a
// value already set in the environment, so a caller can still choose another driver. The variable
// exists only to make the call happen.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Collects callbacks as "name:argument". The object's address is passed as the user pointer, so it
// has to stay alive for as long as the control may call back.
struct Calls {
    std::vector<std::string> seen;
    // Static, because a control callback is a plain function pointer; the user argument brings the
    // object back.
    static void Record(void* user, const char* name, int argument) {
        static_cast<Calls*>(user)->seen.push_back(std::string(name) + ":" + std::to_string(argument));
    }
};

// A painter that logs what is drawn, in the coordinates of the tree's top.
class CLogPainter final : public IPainter {
public:
    std::vector<std::string> log;

    // Rectangles are logged with the current offset added, so an expected log holds final
    // positions and doesn't depend on how the translations were split up.
    void ClipRect(const Rect* r) override { log.push_back("clip " + Abs(*r)); }
    void PopClip() override { log.push_back("pop-clip"); }
    void PushClip() override { log.push_back("push-clip"); }
    void DrawEllipse(const Rect*, uint32_t, uint32_t) override { log.push_back("ellipse"); }
    void DrawImage(const Rect*, PanelImage*) override { log.push_back("image"); }
    void DrawImageAlpha(const Rect*, PanelImage*) override { log.push_back("image"); }
    void DrawLine(const Point*, const Point*, uint32_t) override { log.push_back("line"); }
    void DrawXorLine(const Point*, const Point*) override { log.push_back("xor-line"); }
    void DrawPixel(int, int, uint32_t) override { log.push_back("pixel"); }
    void DrawPolygon(int, const Point*, uint32_t, uint32_t) override { log.push_back("polygon"); }
    void DrawBevel(const Rect* r, uint32_t color, bool raised, bool fill) override {
        log.push_back("bevel " + Abs(*r) + " " + Hex(color) + (raised ? " raised" : " sunken") + (fill ? " filled" : ""));
    }
    void FillRect(const Rect* r, uint32_t color) override { log.push_back("fill " + Abs(*r) + " " + Hex(color)); }
    void XorRect(const Rect* r) override { log.push_back("xor " + Abs(*r)); }
    void FrameRect(const Rect* r, uint32_t color) override { log.push_back("frame " + Abs(*r) + " " + Hex(color)); }
    void DrawFocusLine(const Point*, const Point*) override { log.push_back("focus-line"); }
    void DrawFocusRect(const Rect*) override { log.push_back("focus-rect"); }
    void DrawText(const wchar* text, const Point* at, uint32_t color) override {
        std::string ascii;
        // Stops at once on a null text, which logs as an empty word. Each unit is cut to one char,
        // which keeps ASCII text intact.
        for (const wchar* p = text; p && *p; ++p)
            ascii.push_back(static_cast<char>(*p));
        log.push_back("text " + ascii + " " + std::to_string(at->x + m_at.x) + " " + std::to_string(at->y + m_at.y) +
                      " " + Hex(color));
    }
    void SetFont(const wchar*, int, int) override {}
    void PresentClient() override {}
    void PresentWindow() override {}
    void AttachWindowDC() override {}
    // Always true, so a row absent from the log was left out by the code that paints, not by this
    // answer.
    bool IsRectVisible(const Rect*) override { return true; }
    // Fixed measures keep the log independent of installed fonts; 12 equals LIST_ROW_HEIGHT.
    int GetTextHeight(const wchar*) override { return 12; }
    int GetTextWidth(const wchar*) override { return 7; }
    // Clears the offset but leaves the saved ones, so a later pop still restores what was pushed.
    void ResetTransform() override { m_at = {0, 0}; }
    void SetAdvancedMode(bool) override {}
    // Brings back the offset of the matching push. The stack must not be empty here, so each pop
    // needs an earlier push.
    void PopTransform() override {
        m_at = m_stack.back();
        m_stack.pop_back();
        log.push_back("pop-t");
    }
    void PushTransform() override {
        m_stack.push_back(m_at);
        log.push_back("push-t");
    }
    // Rotation and scaling are ignored: logged positions are right only for painting that does no
    // more than translate.
    void Rotate(float) override {}
    void Scale(const float*) override {}
    // Offsets add up and nothing is logged, so a shift shows only in the positions that follow. A
    // list scrolled by 24 draws row 1 at 2 + 12 - 24 = -10.
    void Translate(const Point* offset) override {
        m_at.x += offset->x;
        m_at.y += offset->y;
    }
    PainterDc* GetDC() override { return nullptr; }
    void SetWorldTransform(const PainterTransform*) override {}
    void FillPathF(int, const float*, uint32_t, bool) override { log.push_back("fill-path"); }
    void StrokePathF(int, const float*, bool, uint32_t, bool) override { log.push_back("stroke-path"); }
    void DrawImageF(const float*, const PanelImage*, bool) override { log.push_back("image"); }

    // Pads to eight digits so that equal colours give equal strings; with the terminator that
    // takes 9 of the 16 bytes.
    static std::string Hex(uint32_t color) {
        char buffer[16];
        snprintf(buffer, sizeof(buffer), "%08x", color);
        return buffer;
    }

private:
    // Moves both corners by the offset and gives "left top right bottom", the order in which the
    // expected strings are written.
    std::string Abs(const Rect& r) const {
        return std::to_string(r.left + m_at.x) + " " + std::to_string(r.top + m_at.y) + " " +
               std::to_string(r.right + m_at.x) + " " + std::to_string(r.bottom + m_at.y);
    }
    Point m_at{0, 0};
    std::vector<Point> m_stack;
};

// A list of the given size at the root's origin.
CList* Place(CPanelTestRoot& root, CControl* list, int32_t width = 100, int32_t height = 64) {
    root.SetSize(Size{width, height});
    // The name comes back as the first part of each recorded callback, as in "list:1".
    list->SetName("list");
    // Near corner at 0, 0 and far edges at distance 0 from the root's: the list fills the root, so
    // the root's size is the list's size once Layout has run.
    list->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    root.AddChild(list);
    root.Layout();
    // Holds only for controls made as a CList, which is what the create functions used here
    // return.
    return static_cast<CList*>(list);
}

// Presses and releases one pixel below the row's top edge: row 2 gives y = 2 + 24 + 1 = 27. The
// point ignores the scroll position, so the row is counted from the top of an unscrolled list. The
// flush at the end lets a test check the recorded callbacks right away.
void ClickRow(CPanelTestRoot& root, int row, int modifiers = 0) {
    root.OnMouseDown(PANEL_BUTTON_LEFT, modifiers, Point{10, 2 + LIST_ROW_HEIGHT * row + 1});
    root.OnMouseUp(PANEL_BUTTON_LEFT, modifiers, Point{10, 2 + LIST_ROW_HEIGHT * row + 1});
    root.FlushNotifies();
}

// Copies the selection into a vector, which gtest can compare and print. The order is kept, and it
// matters: a row added with Ctrl comes last.
std::vector<int> Rows(const CList* list) {
    return std::vector<int>(list->GetSelection().begin(), list->GetSelection().end());
}

// The display order is A, b, c, that is items 1, 0, 2. Row and item number differ for the first
// two rows, so a mix-up of the two shows up in the bound index.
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
    // Row 0 shows "A", which the caller passed as item 1.
    EXPECT_EQ(index, 1);
    // The click also gave the list the focus, which the key presses below rely on.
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
    // Escape drops the focus yet is reported as not handled, unlike the movement keys, which
    // return true even at the ends.
    EXPECT_FALSE(root.OnKeyDown(PANEL_KEY_ESCAPE, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), nullptr);
}

// Page Up goes back a page from the first selected row, never above row 0;
// Up and Down stop at the ends; other keys are not the list's.
TEST(PanelListTest, PageUpAndTheArrowsStopAtTheEnds) {
    CPanelTestRoot root;
    const wchar* texts[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
    int index = 7;
    // The page is the height without the box's edges, in whole rows: (40 - 4) / 12 = 3. Page Up
    // therefore goes 7, 4, 1, and then stops at 0 instead of reaching -2.
    Place(root, PanelListCreate(8, texts, &index, 0), 100, 40);  // page = 3 rows
    CControl::SetFocusControl(root.GetRelative(CONTROL_FIRST_CHILD, nullptr));
    const struct {
        int key;
        int index;
    } steps[] = {
        {PANEL_KEY_PAGE_UP, 4}, {PANEL_KEY_PAGE_UP, 1}, {PANEL_KEY_PAGE_UP, 0}, {PANEL_KEY_UP, 0},
        {PANEL_KEY_DOWN, 1},    {PANEL_KEY_UP, 0},      {PANEL_KEY_END, 7},     {PANEL_KEY_DOWN, 7},
        {PANEL_KEY_UP, 6},      {PANEL_KEY_DOWN, 7},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(root.OnKeyDown(step.key, 0, 0)) << step.key;
        EXPECT_EQ(index, step.index) << step.key;
    }
    EXPECT_FALSE(root.OnKeyDown(PANEL_KEY_LEFT, 0, 0));
    EXPECT_EQ(index, 7);
    // Focus is static and would outlive this root, so it is cleared before the list goes away.
    CControl::SetFocusControl(nullptr);
}

TEST(PanelListTest, UnknownBoundIndexSelectsNothingUntilPageDown) {
    CPanelTestRoot root;
    const wchar* texts[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
    int index = 42;
    CList* list = Place(root, PanelListCreate(8, texts, &index, 0), 100, 40);
    CControl::SetFocusControl(list);
    // A bound index that matches no item is held as the single entry -1, not as an empty
    // selection.
    EXPECT_EQ(Rows(list), std::vector<int>{-1});
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_DOWN, 0, 0));
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_UP, 0, 0));
    // The arrows were handled but had no row to start from, so the caller's value stays as it was.
    EXPECT_EQ(index, 42);
    // From -1 a page of 3 leads to row 2, then 5; the next step would be 8 and is held at the last
    // row, 7.
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_PAGE_DOWN, 0, 0));  // page = 3 rows, from row -1
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_PAGE_DOWN, 0, 0));
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_PAGE_DOWN, 0, 0));
    EXPECT_EQ(index, 7);

    // The next paint scrolls the selected row into view.
    CPanelTestPicture picture(100, 40);
    root.Paint(picture.Painter());
    // Row 7 ends at 8 * 12 = 96 and the box shows 40 - 4 = 36 pixels, so the scroll position is 96
    // - 36 = 60.
    EXPECT_EQ(list->GetScrollPosition(), LIST_ROW_HEIGHT * 7 - 40 + 16);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_HOME, 0, 0));
    root.Paint(picture.Painter());
    EXPECT_EQ(list->GetScrollPosition(), 0);
    CControl::SetFocusControl(nullptr);

    // A list too short for a page still pages onto a row of its own.
    CPanelTestRoot shortRoot;
    int unknown = 42;
    CList* tiny = Place(shortRoot, PanelListCreate(8, texts, &unknown, 0), 100, 15);
    CControl::SetFocusControl(tiny);
    EXPECT_TRUE(shortRoot.OnKeyDown(PANEL_KEY_PAGE_DOWN, 0, 0));  // page = (15 - 4) / 12 = 0 rows, from row -1
    // -1 plus a page of 0 is still -1, which is raised to row 0. From row 0 the same key then
    // stays put.
    EXPECT_EQ(unknown, 0);
    EXPECT_TRUE(shortRoot.OnKeyDown(PANEL_KEY_PAGE_DOWN, 0, 0));
    EXPECT_EQ(unknown, 0) << "a page of no rows moves nowhere";
    CControl::SetFocusControl(nullptr);

    // An empty list changes nothing on any key.
    CPanelTestRoot other;
    int none = 5;
    CList* empty = Place(other, PanelListCreate(0, nullptr, &none, 0));
    CControl::SetFocusControl(empty);
    // The keys still count as handled with no items, but no row can be chosen, so the bound value
    // keeps its 5.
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
    // The pointers are taken in a second loop, once names has stopped growing. A vector that
    // reallocates moves its strings, and short ones store their characters inside the string
    // object, so earlier pointers would no longer be valid.
    for (const auto& name : names)
        texts.push_back(name.c_str());
    TFArray<int> selected;
    selected.Add(2);
    selected.Add(8);
    CList* list = Place(root, PanelListCreateMulti(10, texts.data(), &selected, 0), 100, 200);
    EXPECT_EQ(Rows(list), (std::vector<int>{2, 8}));

    ClickRow(root, 5, PANEL_MOUSE_SHIFT);
    // The press on 5 lies between the selected 2 and 8, and the result covers the whole span from
    // 2 to 8 instead of ending at the pressed row.
    EXPECT_EQ(Rows(list), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(selected.Count(), 7u);

    ClickRow(root, 4, PANEL_MOUSE_CTRL);  // removes a selected row
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.end()), (std::vector<int>{2, 3, 5, 6, 7, 8}));
    ClickRow(root, 0, PANEL_MOUSE_CTRL);  // appends
    // Top is the last entry: Ctrl appends row 0 after 8 and does not sort it in front.
    EXPECT_EQ(selected.Top(), 0);
    ClickRow(root, 2, PANEL_MOUSE_CTRL);  // the selection's first entry goes too
    // Removing an entry closes the gap and keeps the others in order, so the appended 0 stays
    // last.
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.end()), (std::vector<int>{3, 5, 6, 7, 8, 0}));
    ClickRow(root, 9);
    // Without a modifier the whole selection is replaced, in the caller's array too.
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
    // The list keeps a pointer to the source, so a change here takes effect at the next refresh;
    // the source must live as long as the list uses it.
    source.count = 4;
    list->RefreshValue();
    // A single index past the end moves to the last item, from 9 to 3 with four items, and the
    // caller's variable is rewritten. With no items left it becomes -1.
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
    // An array is treated differently from a single index: with five items the entry 7 is dropped,
    // not moved to 4, and the rest keep their order.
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
    // With hot tracking the hover row starts at 0, before any mouse move.
    EXPECT_EQ(list->GetHoverRow(), 0);
    root.OnMouseMove(0, Point{10, 2 + LIST_ROW_HEIGHT * 2 + 3});
    EXPECT_EQ(list->GetHoverRow(), 2);
    // (60 - 2) / 12 is 4 and there are three items, so the move changes nothing and the last hover
    // row stays.
    root.OnMouseMove(0, Point{10, 60});  // no row there
    EXPECT_EQ(list->GetHoverRow(), 2);
    root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{10, 5});
    root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{95, 5});  // the scroll strip
    // Only the first double click counts: the strip starts at x = 100 - 14 = 86. The 1 is not the
    // row, since row 0 was the one hit.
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
        // Goes back to row 2 first, so that reaching row 0 is a real change for each y. For y = 0
        // the row is (0 - 2) / 12, which truncates to 0 where rounding down would give -1.
        root.OnMouseMove(0, Point{10, 2 + LIST_ROW_HEIGHT * 2 + 3});
        root.OnMouseMove(0, Point{10, y});
        EXPECT_EQ(list->GetHoverRow(), 0) << y;
        // Set directly in the bound variable, so the 0 expected below must have been written by
        // this press.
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
        // 7 is no valid item here, so it survives only if the press stores nothing.
        index = 7;
        root.OnMouseDown(c.button, 0, c.at);
        root.OnMouseUp(c.button, 0, c.at);
        EXPECT_EQ(index, c.row < 0 ? 7 : c.row);
        if (c.row >= 0)
            EXPECT_EQ(Rows(list), std::vector<int>{c.row});
        root.OnMouseDoubleClick(c.button, 0, c.at);
        const bool strip = c.at.x >= 86;
        // Activation depends on the button and the strip alone: the double click at y = 40, below
        // the last row, still calls back once.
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
    // -1 means that no row is framed, and moves leave it so without the style bit.
    EXPECT_EQ(plain->GetHoverRow(), -1);
    CControl::SetFocusControl(nullptr);
}

// The list paints its sunken box left of the scroll bar, then, clipped
// inside it and shifted by the scroll position, the rows that show: the
// text, the hover frame and the selection's inversion; then the scroll bar.
TEST(PanelListTest, PaintDrawsTheBoxThenTheShownRowsClippedAndScrolledThenTheBar) {
    CPanelTestRoot root;
    const wchar* texts[] = {u"a", u"b", u"c", u"d", u"e"};
    int index = 2;
    CList* list = Place(root, PanelListCreate(5, texts, &index, LIST_HOT_TRACK), 100, 40);
    root.OnMouseMove(0, Point{10, 2 + LIST_ROW_HEIGHT + 1});
    ASSERT_EQ(list->GetHoverRow(), 1);
    uint32_t back = 0, ink = 0;
    // The colours are read from the palette, so the expected strings follow it.
    PanelGetColor(&back, 0);
    PanelGetColor(&ink, 2);
    const std::string b = CLogPainter::Hex(back), t = CLogPainter::Hex(ink);
    const auto listPart = [](const CLogPainter& painter) {
        // The root's translation for its child, then the list's own part.
        std::vector<std::string> own;
        // Entry 0 is the root's own push and is skipped. The list's part ends at the first
        // "pop-clip", which is put back after the loop.
        for (size_t i = 1; i < painter.log.size() && painter.log[i] != "pop-clip"; ++i)
            own.push_back(painter.log[i]);
        own.push_back("pop-clip");
        return own;
    };

    CLogPainter first;
    root.Paint(&first);
    // Rows start at y = 2 + 12 * row. Row 3 at 38 just touches the clip's bottom edge and is still
    // drawn; row 4 at 50 is not. The frame and the inversion reach x = 99, past the box, and rely
    // on the clip to end at 84. The inversion follows its row's text because it flips what is
    // already drawn.
    EXPECT_EQ(listPart(first), (std::vector<std::string>{
                                   "bevel 0 0 86 40 " + b + " sunken filled", "push-clip", "clip 2 2 84 38", "push-t",
                                   "text a 2 2 " + t, "text b 2 14 " + t, "frame 1 14 99 26 " + t,
                                   "text c 2 26 " + t, "xor 1 26 99 38", "text d 2 38 " + t, "pop-t", "pop-clip"}));
    size_t drawn = 0;
    // Starts right after the list's "pop-clip". rfind with position 0 matches only at the start of
    // a string, so pushes, pops and clips are not counted as drawing.
    for (size_t i = 1 + listPart(first).size(); i < first.log.size(); ++i)
        drawn += first.log[i].rfind("push", 0) != 0 && first.log[i].rfind("pop", 0) != 0 &&
                 first.log[i].rfind("clip", 0) != 0;
    EXPECT_GT(drawn, 0u) << "the scroll bar paints after the rows";

    // The last row selected: the next paint scrolls it into view (its
    // bottom at the box's inner edge) and shows rows 1 to 4.
    CControl::SetFocusControl(list);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_END, 0, 0));
    CLogPainter second;
    root.Paint(&second);
    EXPECT_EQ(list->GetScrollPosition(), LIST_ROW_HEIGHT * 4 - 40 + 16);
    // Scrolled by 24, row 0 is gone and row 1 sits at -10 with its bottom at 2. The frame moved
    // along with row 1: the hover is kept as a row and does not change when the list scrolls under
    // a resting mouse.
    EXPECT_EQ(listPart(second), (std::vector<std::string>{
                                    "bevel 0 0 86 40 " + b + " sunken filled", "push-clip", "clip 2 2 84 38", "push-t",
                                    "text b 2 -10 " + t, "frame 1 -10 99 2 " + t, "text c 2 2 " + t,
                                    "text d 2 14 " + t, "text e 2 26 " + t, "xor 1 26 99 38", "pop-t", "pop-clip"}));
    CControl::SetFocusControl(nullptr);
}

// A root that counts the repaints asked of it.
class CCountingRoot final : public CPanelTestRoot {
public:
    // Counts first, then passes the request on so the root behaves as usual.
    void InvalidateRect(Rect rect) override {
        ++repaints;
        CPanelTestRoot::InvalidateRect(rect);
    }
    int repaints = 0;
};

// A row scrolled into view once: its bottom meets the box's inner edge and
// the scroll bar follows; scrolling away afterwards is left alone. The bar's
// range is the rows' height, its page the box's inner height.
TEST(PanelListTest, ScrollIntoViewHappensOnceAndTheBarFollows) {
    CCountingRoot root;
    const wchar* texts[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
    int index = 3;
    CList* list = Place(root, PanelListCreate(8, texts, &index, LIST_HOT_TRACK), 100, 50);
    // The cast relies on the scroll bar being the list's first child.
    auto* bar = static_cast<CScrollBar*>(list->GetRelative(CONTROL_FIRST_CHILD, nullptr));
    ASSERT_NE(nullptr, bar);
    CControl::SetFocusControl(list);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_DOWN, 0, 0));
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_UP, 0, 0));  // row 3 again, to be scrolled into view
    CLogPainter painter;
    root.Paint(&painter);
    // Only the row selected at paint time matters: row 3 needs 48 - 46 = 2, while row 4, passed on
    // the way, would have needed 14.
    EXPECT_EQ(list->GetScrollPosition(), 3 * LIST_ROW_HEIGHT + LIST_ROW_HEIGHT - (50 - 4));  // 2
    EXPECT_EQ(bar->GetPosition(), list->GetScrollPosition());
    root.OnMouseWheel(120, 0, Point{10, 10});
    const int scrolled = list->GetScrollPosition();
    // Had the request survived the first paint, this one could pull the selected row back and undo
    // the wheel.
    root.Paint(&painter);
    EXPECT_EQ(list->GetScrollPosition(), scrolled) << "no second scroll into view";

    int position = list->GetScrollPosition();
    // A second bar with the same size and position, given the expected range of 96, page of 46 and
    // step of 12. Equal thumbs show that the list set its own bar up with matching values, which
    // can't be read from it here.
    CScrollBar oracle(true, &position);
    oracle.SetSize(bar->GetSize());
    oracle.SetRange(8 * LIST_ROW_HEIGHT, 50 - 4, LIST_ROW_HEIGHT);
    oracle.RefreshValue();
    const Rect thumb = bar->GetThumb(), expected = oracle.GetThumb();
    EXPECT_EQ(thumb.top, expected.top);
    EXPECT_EQ(thumb.bottom, expected.bottom);

    // A click and a new hover row each ask for a repaint.
    root.repaints = 0;
    ClickRow(root, 1);
    EXPECT_GT(root.repaints, 0);
    root.repaints = 0;
    root.OnMouseMove(0, Point{10, 2 + LIST_ROW_HEIGHT * 2 + 1});
    EXPECT_EQ(list->GetHoverRow(), 2);
    EXPECT_GT(root.repaints, 0);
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
    // Both points lie right of the one-letter texts and left of the strip at x = 46, so they show
    // bare background. Inversion flips all 24 colour bits.
    EXPECT_EQ(inside, plain ^ 0xFFFFFFu);

    CPanelTestRoot other;
    // Null texts and a null bound index are both accepted with a count of 0.
    Place(other, PanelListCreate(0, nullptr, nullptr, 0), 60, 40);
    CPanelTestPicture empty(60, 40);
    other.Paint(empty.Painter());
    EXPECT_EQ(empty.At(40, 20), plain);
    EXPECT_EQ(empty.At(40, 8), plain);
}

TEST(PanelListDeathTest, ActivateOnAnotherControlFails) {
    // The statement runs in a child process, so the panel built there never reaches this one. The
    // control "other" does exist, so the failure is about its type, and the message must contain
    // the text given.
    EXPECT_DEATH(
        {
            CPanelTestPanel panel(10, 10);
            PanelAddGap(panel.Handle(), "other", nullptr);
            PanelSetListActivate(panel.Handle(), "other", nullptr, nullptr);
        },
        "CONTROL_TYPE_LIST");
}

}  // namespace
