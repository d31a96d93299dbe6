/*
 * Tests the list from outside, through its wrappers and messages, with text items as children of a
 * list 200 wide and 300 high. The fixture's helpers build lists and read back the child order, the
 * selection and the notifications the parent received. Sorting, moving, layout, native size and
 * selection are covered, partly with handlers that count their calls in static counters; a test
 * resets its counter just before the step it measures. One table test checks CtlStrCmpNatural by
 * itself, and the last tests look at the size and drawing of the items.
 */
#include "Engine/Controls/CtlFrameList.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CtlTest::Str;

namespace {

class CtlFrameListTest : public CtlTest::CFixture {
protected:
    // The default is the selectable list; tests that need only the base behaviour pass
    // CtlFrameListProc. The child code 9 is the one ListNotices filters by.
    FrameId MakeList(uint32_t styles, FrameProc proc = CtlFrameListSelectProc) {
        const FrameId list = FrameCreate(parent, styles, 9, proc, 0);
        FrameSetPlacement(list, {0, 0}, {200, 300});
        return list;
    }
    // The text is set after the item has been created, so a sort handler already in place compares
    // the item before it has this text.
    FrameId Add(FrameId list, int32_t code, const wchar* text, uint32_t styles = 0) {
        const FrameId item = CtlFrameListAddItem(list, styles, code, CtlTextSelectableProc, 0);
        FrameSendMsg(item, CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT, text, 0);
        return item;
    }
    // Reads the texts in child order, which is the order that sorting and moving change. The items
    // must be text items.
    std::vector<std::u16string> Order(FrameId list) {
        std::vector<std::u16string> out;
        for (FrameId c = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); c;
             c = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, c)) {
            TFArray<wchar> text;
            CtlTextSelectableGetText(c, &text);
            out.push_back(Str(text));
        }
        return out;
    }
    // The notifications of the list (child code 9), as "id:value".
    std::vector<std::string> ListNotices() {
        std::vector<std::string> out;
        for (const CtlTest::Notice& n : notices) {
            if (n.childCode == 9)
                out.push_back(std::to_string(n.notifyId) + ":" + std::to_string(n.value));
        }
        // Everything collected so far is dropped, including notices from other children, so the
        // next call reports only what came after this one.
        notices.clear();
        return out;
    }
    // Asks the item itself and not the list, so a test can tell whether the item was really
    // informed.
    uint32_t Selected(FrameId item) { return CtlGetMsg75OrZero(item); }
};

TEST(CtlStrCmpNatural, NumbersCompareByValueInTheirBase) {
    struct Case {
        const wchar* a;
        const wchar* b;
        int32_t result;
    };
    // Digits compare as numbers, so item2 comes before item10. A 0x prefix means hexadecimal (0x1A
    // equals 26) and a leading 0 octal (010 equals 8). Values too large for 32 bits tie with
    // 4294967295. Capitals sort before small letters, which puts Item3 before item2 although 3 is
    // greater.
    const Case cases[] = {
        {u"item2", u"item10", -1}, {u"b", u"a", 1},         {u"abc", u"abc", 0},   {u"Item3", u"item2", -1},
        {u"0x1A", u"25", 1},       {u"0x1A", u"26", 0},     {u"0x", u"0", 1},      {u"0xg", u"0", 1},
        {u"010", u"8", 0},         {u"08", u"0 8", 1},      {u"x99999999999", u"x4294967295", 0},
        {u"a", u"ab", -1},         {u"7z", u"7", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, CtlStrCmpNatural(c.a, c.b)) << std::string(c.a, c.a + std::u16string(c.a).size());
        // Swapping the arguments must flip the sign, otherwise the order would depend on which
        // item is asked first.
        EXPECT_EQ(-c.result, CtlStrCmpNatural(c.b, c.a));
    }
}

TEST_F(CtlFrameListTest, SortHandlerOrdersItemsNaturally) {
    const FrameId list = MakeList(0, CtlFrameListProc);
    Add(list, 1, u"item2");
    Add(list, 2, u"item10");
    Add(list, 3, u"Item3");
    // Setting the handler sorts the items already present; Item3 leads because its capital letter
    // is decided before the digits.
    CtlFrameListSetSortHandler(list, CtlTextSelectableSortHandler);
    EXPECT_EQ((std::vector<std::u16string>{u"Item3", u"item2", u"item10"}), Order(list));
    // With the handler set, a new item that sorts first goes first at once,
    // one in the middle to its place.
    Add(list, 4, u"");
    FrameSendMsg(CtlFrameListGetItemFrameId(list, 4), CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT, u"Item1", 0);
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, 4, 0);
    EXPECT_EQ((std::vector<std::u16string>{u"Item1", u"Item3", u"item2", u"item10"}), Order(list));
    const FrameId item = CtlFrameListGetItemFrameId(list, 2);
    FrameSendMsg(item, CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT, u"item1", 0);
    // The renamed item stands last. Going backwards it passes item2 and stops at Item3, whose
    // capital sorts first, so it ends up third.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, 2, 0);
    EXPECT_EQ((std::vector<std::u16string>{u"Item1", u"Item3", u"item1", u"item2"}), Order(list));
}

// Declares all items equal, so a sort moves nothing. A new item would go to the front under it, as
// a tie with the first item does, so the handler is set only after the list is filled.
int32_t NeverAfter(FrameId, FrameId) {
    return 0;
}

TEST_F(CtlFrameListTest, ItemsStackTopDownAndHiddenOnesTakeNoSpace) {
    const FrameId list = MakeList(0, CtlFrameListProc);
    Add(list, 1, u"a", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    Add(list, 2, u"b", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    Add(list, 3, u"c", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    CtlFrameListSetSortHandler(list, NeverAfter);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b", u"c"}), Order(list));
    CtlFrameListShowItem(list, 2, false);
    // Positions are read only after a frame has run, since showing and hiding merely mark the
    // layout as out of date.
    Frame();
    RectF r1, r3;
    CtlFrameListGetItemRect(&r1, list, 1);
    CtlFrameListGetItemRect(&r3, list, 3);
    // Each entry is a line (20) plus its margins (2): from the top down.
    EXPECT_FLOAT_NEAR(300 - 22, r1.y0);
    EXPECT_FLOAT_NEAR(200, r1.x1 - r1.x0);
    EXPECT_FLOAT_NEAR(300 - 44, r3.y0);
    EXPECT_EQ(0u, CtlFrameListIsEmpty(list));
    const Vec2 native = FrameMeasureNativeSize(list, {150, 0});
    // Without the native width style the list takes all of the offered width; the height is two
    // shown items of 22.
    EXPECT_FLOAT_NEAR(150, native.x);
    EXPECT_FLOAT_NEAR(44, native.y);

    FrameId found = 0;
    int32_t code = -1;
    // The shown variant skips the hidden item 2 and finds 3, while the plain variant below finds
    // 2.
    CtlFrameListGetRelatedShownItem(list, CTL_FRAME_LIST_NEXT, 1, &found, &code);
    EXPECT_EQ(3, code);
    CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_NEXT, 1, &found, &code);
    EXPECT_EQ(2, code);
    // LAST does not look at the entry code, so one that no item has does no harm.
    CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_LAST, 12345, &found, &code);
    EXPECT_EQ(3, code);
    // Nothing follows the last item. Both outputs are then overwritten with 0, which shows because
    // code still held 3.
    CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_NEXT, 3, &found, &code);
    EXPECT_EQ(0u, found);
    EXPECT_EQ(0, code);
}

// Items sort by their entry codes, which they have from their creation on;
// the calls are counted.
uint32_t s_sortCalls;
// Answers strictly "after", with 0 for equal codes, as the sort handler type asks.
int32_t CodeAfter(FrameId a, FrameId b) {
    ++s_sortCalls;
    return FrameGetChildCode(a) > FrameGetChildCode(b) ? 1 : 0;
}

std::vector<int32_t> Codes(FrameId list) {
    std::vector<int32_t> out;
    for (FrameId c = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); c;
         c = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, c))
        out.push_back(FrameGetChildCode(c));
    return out;
}

// A new item of a sorted list goes first or last with one comparison when
// it sorts there, and to its place among the others otherwise.
TEST_F(CtlFrameListTest, ANewItemOfASortedListTakesItsPlace) {
    struct Case {
        std::vector<int32_t> before;
        int32_t added;
        std::vector<int32_t> after;
        uint32_t maxCalls;  // comparisons the placing may take
    };
    // Adding 6 to 3, 5, 7 takes three comparisons: 6 against 3 rules out the front, then 7 must be
    // passed and 5 not, so 6 goes in before 7. Adding 7 to 5 takes two: it is not first, and its
    // neighbour 5 is already in order.
    const Case cases[] = {
        {{}, 5, {5}, 0},
        {{5}, 3, {3, 5}, 1},
        {{5}, 7, {5, 7}, 2},
        {{3, 5, 7}, 1, {1, 3, 5, 7}, 1},
        {{3, 5, 7}, 9, {3, 5, 7, 9}, 2},
        {{3, 5, 7}, 6, {3, 5, 6, 7}, 8},
        {{3, 5, 7}, 4, {3, 4, 5, 7}, 8},
    };
    for (const Case& c : cases) {
        const FrameId list = MakeList(0, CtlFrameListProc);
        for (int32_t code : c.before)
            CtlFrameListAddItem(list, 0, code, CtlTextSelectableProc, 0);
        // Set after the list is filled, and the counter is reset afterwards, so that only the
        // comparisons for the added item are counted.
        CtlFrameListSetSortHandler(list, CodeAfter);
        s_sortCalls = 0;
        CtlFrameListAddItem(list, 0, c.added, CtlTextSelectableProc, 0);
        EXPECT_EQ(c.after, Codes(list)) << "adding " << c.added;
        EXPECT_LE(s_sortCalls, c.maxCalls) << "adding " << c.added;
        // Laid out in that order.
        Frame();
        // y grows upwards, so down the list the lower edges may not rise. The start value lies
        // above any position in the list.
        float top = 1e9f;
        for (int32_t code : c.after) {
            RectF r;
            CtlFrameListGetItemRect(&r, list, code);
            EXPECT_LE(r.y0, top) << "adding " << c.added << ": item " << code;
            top = r.y0;
        }
        // The next case builds a list with the same child code under the same parent.
        FrameDestroy(list);
    }
}

// The same sort handler set again sorts nothing; message 81 sorts.
TEST_F(CtlFrameListTest, SettingTheSameSortHandlerAgainDoesNotSort) {
    const FrameId list = MakeList(0, CtlFrameListProc);
    for (int32_t code : {3, 1, 2})
        CtlFrameListAddItem(list, 0, code, CtlTextSelectableProc, 0);
    CtlFrameListSetSortHandler(list, CodeAfter);
    // A hard stop, because the later expectations all start from this order.
    ASSERT_EQ((std::vector<int32_t>{1, 2, 3}), Codes(list));
    // Moves 1 to the end, which breaks the sorted order on purpose: 1, 2, 3 becomes 2, 3, 1. Had
    // the handler sorted again, the order would show it as well as the counter.
    CtlFrameListMoveRec move = {1, CTL_FRAME_LIST_LAST, 0};
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_MOVE_ITEM, &move, 0);
    s_sortCalls = 0;
    CtlFrameListSetSortHandler(list, CodeAfter);
    EXPECT_EQ(0u, s_sortCalls);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 1}), Codes(list));
    CtlFrameListSort(list);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Codes(list));
    // Taking the handler away sorts nothing either.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_MOVE_ITEM, &move, 0);
    s_sortCalls = 0;
    CtlFrameListSetSortHandler(list, nullptr);
    EXPECT_EQ(0u, s_sortCalls);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 1}), Codes(list));
}

// Puts all items on the same spot, which the built-in stacking never does with items that have a
// height.
void PlaceAllAtFive(const TFArray<FrameId>& items, const FrameLayoutRec*) {
    for (FrameId item : items)
        FrameSetPlacement(item, {5, 5}, {10, 10});
}

// The height is 7 for each item passed in, so the result also shows how many items the handler
// received. nativeSize is checked because the list passes the query on without testing it.
void FixedNativeSize(const TFArray<FrameId>& items, const FrameNativeSizeRec* query) {
    if (query->nativeSize)
        *query->nativeSize = {11, 7.0f * static_cast<float>(items.Count())};
}

// Handlers replace the built-in layout and native size whole; without items
// the native width of style 0x200 is 0.
TEST_F(CtlFrameListTest, HandlersReplaceTheBuiltInLayoutAndNativeSize) {
    const FrameId list = MakeList(CTL_FRAME_LIST_STYLE_NATIVE_WIDTH, CtlFrameListProc);
    EXPECT_FLOAT_NEAR(0, FrameMeasureNativeSize(list, {150, 0}).x);
    Add(list, 1, u"abc");
    Add(list, 2, u"abcdef");
    // The handler goes in as an untyped pointer, so the compiler does not check that its signature
    // matches CtlFrameListLayoutHandler.
    CtlSetMsg83(list, reinterpret_cast<void*>(PlaceAllAtFive));
    CtlFrameListSetSizeHandler(list, FixedNativeSize);
    Frame();
    RectF r;
    CtlFrameListGetItemRect(&r, list, 2);
    EXPECT_FLOAT_NEAR(5, r.x0);
    EXPECT_FLOAT_NEAR(5, r.y0);
    EXPECT_FLOAT_NEAR(10, r.x1 - r.x0);
    const Vec2 native = FrameMeasureNativeSize(list, {150, 0});
    EXPECT_FLOAT_NEAR(11, native.x);
    // Two items at 7 each.
    EXPECT_FLOAT_NEAR(14, native.y);
}

uint32_t s_layoutPasses;
// Counts passes and places nothing; CountingLayout further down adds up items instead.
void CountingPasses(const TFArray<FrameId>&, const FrameLayoutRec*) {
    ++s_layoutPasses;
}

// With style 0x100 a hidden item keeps its place in the layout and the
// native size, and showing or hiding an item lays nothing out again.
TEST_F(CtlFrameListTest, HiddenItemsKeepTheirPlaceUnderStyle0x100) {
    const FrameId list = MakeList(CTL_FRAME_LIST_STYLE_KEEP_HIDDEN, CtlFrameListProc);
    Add(list, 1, u"a", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    Add(list, 2, u"b", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    Add(list, 3, u"c", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    CtlFrameListShowItem(list, 2, false);
    Frame();
    RectF r3;
    CtlFrameListGetItemRect(&r3, list, 3);
    EXPECT_FLOAT_NEAR(0, r3.x0);
    // Three items of 22 are stacked although the second is hidden, so the third one's lower edge
    // is 66 below the top.
    EXPECT_FLOAT_NEAR(300 - 66, r3.y0);
    EXPECT_FLOAT_NEAR(66, FrameMeasureNativeSize(list, {150, 0}).y);
    // Without the style a hidden item leaves the native size at once.
    const FrameId plain = MakeList(0, CtlFrameListProc);
    Add(plain, 1, u"a", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    Add(plain, 2, u"b", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    EXPECT_FLOAT_NEAR(44, FrameMeasureNativeSize(plain, {150, 0}).y);
    CtlFrameListShowItem(plain, 2, false);
    // Measured without running a frame in between: hiding the item must make the earlier size of
    // 44 invalid right away.
    EXPECT_FLOAT_NEAR(22, FrameMeasureNativeSize(plain, {150, 0}).y);
    FrameDestroy(plain);

    struct Case {
        uint32_t styles;
        uint32_t passes;  // layout passes after hiding and showing an item
    };
    for (const Case& c : {Case{CTL_FRAME_LIST_STYLE_KEEP_HIDDEN, 0}, Case{0, 1}}) {
        const FrameId counted = MakeList(c.styles, CtlFrameListProc);
        Add(counted, 1, u"a", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
        Add(counted, 2, u"b", CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
        CtlSetMsg83(counted, reinterpret_cast<void*>(CountingPasses));
        // Lets the layout caused by the adding and by the new handler happen before the counter is
        // reset.
        Frame();
        s_layoutPasses = 0;
        CtlFrameListShowItem(counted, 2, false);
        Frame();
        // Hiding invalidates both the native size and the layout, yet a single pass is expected
        // from it.
        EXPECT_EQ(c.passes, s_layoutPasses) << "styles " << c.styles << ", hiding";
        s_layoutPasses = 0;
        CtlFrameListShowItem(counted, 2, true);
        Frame();
        EXPECT_EQ(c.passes, s_layoutPasses) << "styles " << c.styles << ", showing";
        FrameDestroy(counted);
    }
}

// Style 0x800 selects an item only when it is the list's one item: a second
// item selects nothing, even with the selection cleared.
TEST_F(CtlFrameListTest, OnlyTheOneItemOfAList0x800IsSelectedOnAdding) {
    const FrameId list = MakeList(CTL_FRAME_LIST_STYLE_SELECT_ONLY);
    const FrameId a = Add(list, 1, u"a");
    int32_t code = 0;
    EXPECT_EQ(1u, CtlFrameListGetSelection(list, &code));
    EXPECT_EQ(1, code);
    // Cleared before the second item is added, because an existing selection would hide whether
    // the second item was wrongly picked.
    CtlFrameListClearSelection(list);
    EXPECT_EQ(0u, Selected(a));
    const FrameId b = Add(list, 2, u"b");
    EXPECT_EQ(0u, CtlFrameListGetSelection(list, &code));
    EXPECT_EQ(0u, Selected(a));
    EXPECT_EQ(0u, Selected(b));
    // Without the style the one item is not selected either.
    const FrameId plain = MakeList(0);
    Add(plain, 1, u"a");
    EXPECT_EQ(0u, CtlFrameListGetSelection(plain, &code));
}

uint32_t s_layoutCalls;
// Adds the number of items per call, so one pass over three items gives 3 and a second pass would
// give 6.
void CountingLayout(const TFArray<FrameId>& items, const FrameLayoutRec*) {
    s_layoutCalls += items.Count();
}

TEST_F(CtlFrameListTest, MovesFollowTheRelationsAndAHandlerTakesOverTheLayout) {
    const FrameId list = MakeList(0, CtlFrameListProc);
    Add(list, 1, u"a");
    Add(list, 2, u"b");
    Add(list, 3, u"c");
    // From a, b, c: 1 goes behind 3 and gives b, c, a; then 1 goes before 2 and restores a, b, c.
    CtlFrameListMoveRec move = {1, CTL_FRAME_LIST_NEXT, 3};
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_MOVE_ITEM, &move, 0);
    EXPECT_EQ((std::vector<std::u16string>{u"b", u"c", u"a"}), Order(list));
    move = {1, CTL_FRAME_LIST_PREV, 2};
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_MOVE_ITEM, &move, 0);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b", u"c"}), Order(list));
    // 3 to the front gives c, a, b, then 1 to the end gives c, b, a. The sibling code 0 is not
    // read for these two relations.
    move = {3, CTL_FRAME_LIST_FIRST, 0};
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_MOVE_ITEM, &move, 0);
    move = {1, CTL_FRAME_LIST_LAST, 0};
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_MOVE_ITEM, &move, 0);
    EXPECT_EQ((std::vector<std::u16string>{u"c", u"b", u"a"}), Order(list));
    s_layoutCalls = 0;
    CtlSetMsg83(list, reinterpret_cast<void*>(CountingLayout));
    Frame();
    EXPECT_EQ(3u, s_layoutCalls);
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
    EXPECT_EQ(1u, CtlFrameListIsEmpty(list));
}

TEST_F(CtlFrameListTest, NativeWidthStyleTakesTheWidestItem) {
    const FrameId list = MakeList(CTL_FRAME_LIST_STYLE_NATIVE_WIDTH, CtlFrameListProc);
    Add(list, 1, u"abc");
    Add(list, 2, u"abcdef");
    // The longer text decides with 60 plus 2 for the margins, not the offered width of 150.
    EXPECT_FLOAT_NEAR(60 + 2, FrameMeasureNativeSize(list, {150, 0}).x);
}

TEST_F(CtlFrameListTest, SelectingSendsDeselectNotifySelectNotifyInOrder) {
    const FrameId list = MakeList(0);
    const FrameId a = Add(list, 1, u"a");
    const FrameId b = Add(list, 2, u"b");
    notices.clear();
    CtlFrameListSetSelection(list, 1);
    EXPECT_EQ(1u, Selected(a));
    EXPECT_EQ((std::vector<std::string>{"5:1"}), ListNotices());
    // Selecting the same item again must stay silent.
    CtlFrameListSetSelection(list, 1);
    EXPECT_TRUE(ListNotices().empty());
    std::vector<std::string> order;
    // Records the state of both items at the moment the parent is notified, which a check after
    // the call could not show.
    onNotice = [&](const CtlTest::Notice& n) {
        order.push_back("notify " + std::to_string(n.notifyId) + " a=" + std::to_string(Selected(a)) +
                        " b=" + std::to_string(Selected(b)));
    };
    CtlFrameListSetSelection(list, 2);
    // At the first notification the old item is already off and the new one not yet on; at the
    // second the new item already knows that it is selected.
    EXPECT_EQ((std::vector<std::string>{"notify 4 a=0 b=0", "notify 5 a=0 b=1"}), order);
    int32_t code = 0;
    EXPECT_EQ(1u, CtlFrameListGetSelection(list, &code));
    EXPECT_EQ(2, code);
}

TEST_F(CtlFrameListTest, RemovingTheSelectedItemMovesOnUnderNeighbourStyle) {
    const FrameId list = MakeList(CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR);
    Add(list, 1, u"a");
    Add(list, 2, u"b");
    Add(list, 3, u"c");
    CtlFrameListShowItem(list, 2, false);
    CtlFrameListSetSelection(list, 1);
    // Removes item 1 while 2 is hidden, so the search for a neighbour has to skip 2.
    CtlSetMsg73(list, 1);
    int32_t code = 0;
    EXPECT_EQ(1u, CtlFrameListGetSelection(list, &code));
    EXPECT_EQ(3, code);  // the next shown item
    CtlSetMsg73(list, 3);
    EXPECT_EQ(0u, CtlFrameListGetSelection(list, &code));  // only a hidden one is left

    // Without the neighbour style, removing the selected item clears the selection although a
    // shown item remains.
    const FrameId plain = FrameCreate(parent, 0, 10, CtlFrameListSelectProc, 0);
    Add(plain, 1, u"a");
    Add(plain, 2, u"b");
    CtlFrameListSetSelection(plain, 2);
    CtlSetMsg73(plain, 2);
    EXPECT_EQ(0u, CtlFrameListGetSelection(plain, &code));
}

TEST_F(CtlFrameListTest, ItemRequestsAreConsumedAndOtherNotificationsForwarded) {
    const FrameId list = MakeList(CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR | CTL_FRAME_LIST_STYLE_SELECT_ONLY);
    const FrameId a = Add(list, 1, u"a");
    EXPECT_EQ(1u, Selected(a));  // the only item
    const FrameId b = Add(list, 2, u"b");
    // The second item leaves the selection with the first, so the click below has to cause both a
    // deselection and a selection.
    EXPECT_EQ(0u, Selected(b));
    notices.clear();
    Mouse(b, FRAME_MSG_MOUSE_DOWN, 0, true, 1);  // select me (5), then clicked (7)
    EXPECT_EQ(1u, Selected(b));
    std::vector<std::string> got = ListNotices();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("4:1", got[0]);
    EXPECT_EQ("5:2", got[1]);
    // The value is 0 because the list sends the item's own id in the attached record, not as the
    // value.
    EXPECT_EQ("3:0", got[2]);  // the item's notification 7, forwarded
    // The selected entry becoming unselectable moves the selection on.
    FrameSendMsg(b, CTL_TEXT_SELECTABLE_MSG_SET_SELECTABLE, 0, 0);
    EXPECT_EQ(1u, Selected(a));
    // The item has no successor, so the selection goes back to the first one. The item's request
    // itself does not appear among the notices, as the list consumes it.
    EXPECT_EQ((std::vector<std::string>{"4:2", "5:1"}), ListNotices());
}

TEST_F(CtlFrameListTest, SelectableNumberColumnAndEmptySingleLine) {
    const FrameId list = MakeList(0, CtlFrameListProc);
    const FrameId item = Add(list, 1, u"abc");
    CtlTextSelectableSetNumber(item, 12, 30);
    const Vec2 size = FrameMeasureNativeSize(item, {500, 500});
    // 30 for the number column, 30 for the text and 2 for the margins.
    EXPECT_FLOAT_NEAR(30 + 30 + 2, size.x);
    EXPECT_FLOAT_NEAR(20 + 2, size.y);
    const FrameId empty = CtlFrameListAddItem(list, CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE, 2, CtlTextSelectableProc, 0);
    // An empty single-line item keeps the height of a line, while the empty item without that
    // style below shrinks to its margins of 2.
    EXPECT_FLOAT_NEAR(22, FrameMeasureNativeSize(empty, {500, 500}).y);
    const FrameId multi = CtlFrameListAddItem(list, 0, 3, CtlTextSelectableProc, 0);
    EXPECT_FLOAT_NEAR(2, FrameMeasureNativeSize(multi, {500, 500}).y);
}

TEST_F(CtlFrameListTest, SelectionHighlightFollowsStateAndPointer) {
    const FrameId list = MakeList(0);
    Add(list, 1, u"a");
    Frame();
    // Nothing is drawn for an item that is neither selected nor under the pointer, so the one
    // colour found after the selection comes from the highlight.
    EXPECT_TRUE(DrawnColours().empty());
    CtlFrameListSetSelection(list, 1);
    Frame();
    EXPECT_EQ((std::vector<uint32_t>{0xFF808080u}), DrawnColours());
}

}  // namespace
