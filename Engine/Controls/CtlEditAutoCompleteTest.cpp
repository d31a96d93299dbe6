/*
 * Drives the auto-complete edit with simulated typing, keys and clicks, and checks its text, the
 * shown items and the list's place. Each test makes a control, hands it candidates and gives it
 * the focus before typing, because the list is built only for a focused control. Candidate ids
 * count up from 0 in the order given, and the tests use them to find items by code. Several tests
 * type two characters, since the first only creates the list and the second filters it and
 * completes the text.
 */
#include "Engine/Controls/CtlEditAutoComplete.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CtlTest::Str;

namespace {

class CtlEditAutoCompleteTest : public CtlTest::CFixture {
protected:
    // The default place leaves enough room below the control for the list, so only tests that move
    // it lower see the list above.
    FrameId Make(uint32_t styles = 0) {
        const FrameId id = FrameCreate(parent, styles, 6, CtlEditAutoCompleteProc, 0);
        FrameSetPlacement(id, {100, 300}, {200, 20});
        return id;
    }
    static void SetCandidates(FrameId id, const std::vector<std::u16string>& strings) {
        TFArray<wchar> buffer;
        // The extra unit is the terminator that c_str() guarantees; it separates the strings in
        // the buffer.
        for (const std::u16string& s : strings)
            buffer.AddArray(s.c_str(), static_cast<uint32_t>(s.size() + 1));
        CtlEditAutoCompleteSetCandidates(id, &buffer);
    }
    // Walks the children from first to last, which yields the list's sorted order rather than the
    // order of the candidates; the tests compare against that.
    static std::vector<std::u16string> Items(FrameId list, bool shownOnly) {
        std::vector<std::u16string> out;
        for (FrameId c = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); c;
             c = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, c)) {
            if (shownOnly && !FrameIsShown(c))
                continue;
            TFArray<wchar> text;
            CtlTextSelectableGetText(c, &text);
            out.push_back(Str(text));
        }
        return out;
    }
};

TEST_F(CtlEditAutoCompleteTest, CandidatesListInNaturalOrder) {
    const FrameId id = Make(CTL_EDIT_STYLE_LIST_WHEN_EMPTY);
    SetCandidates(id, {u"item2", u"item10", u"Item3"});
    FrameSetFocus(id);
    const FrameId list = CtlEditAutoCompleteGetList(id);
    ASSERT_NE(0u, list);
    // "Item3" leads although 3 is more than 2, because the capital sorts ahead of the small
    // letter; item2 then precedes item10 because the digits compare as numbers.
    EXPECT_EQ((std::vector<std::u16string>{u"Item3", u"item2", u"item10"}), Items(list, false));
    EXPECT_TRUE(Items(list, true).empty());  // hidden until the text changes
    // The same set again changes no item and no id.
    const FrameId first = CtlFrameListGetItemFrameId(list, 2);
    // "ITEM2" equals the known "item2" with case folded, and the second "Item3" finds the first,
    // so three candidates remain. Id 2 is Item3, the third string given.
    SetCandidates(id, {u"ITEM2", u"item10", u"Item3", u"Item3"});
    EXPECT_EQ(first, CtlFrameListGetItemFrameId(list, 2));
    EXPECT_EQ(3u, Items(list, false).size());
    // The two candidates missing from the new set lose their items while the list stays open.
    SetCandidates(id, {u"item10"});
    EXPECT_EQ((std::vector<std::u16string>{u"item10"}), Items(list, false));
    EXPECT_EQ(1u, CtlFrameListIsEmpty(list) ? 0u : 1u);
}

TEST_F(CtlEditAutoCompleteTest, TypingCompletesWithTheRemainderSelected) {
    const FrameId id = Make();
    SetCandidates(id, {u"Item3"});
    FrameSetFocus(id);
    // This change creates the list with its items hidden, so nothing can complete yet.
    Type(id, u"i");
    const FrameId list = CtlEditAutoCompleteGetList(id);
    ASSERT_NE(0u, list);
    EXPECT_TRUE(Items(list, true).empty());
    EXPECT_EQ(u"i", Text(id));
    // "it" is longer than "i" and the item now matches, so the text takes the candidate's own case
    // and "em3" is selected.
    Type(id, u"t");
    EXPECT_EQ(u"Item3", Text(id));
    EXPECT_EQ((std::vector<std::u16string>{u"Item3"}), Items(list, true));
    // Delete takes the selection away, which shows it was the last three;
    // deleting never completes.
    Key(id, FRAME_MSG_KEY_DOWN, 19);
    EXPECT_EQ(u"It", Text(id));
    Type(id, u"e");
    EXPECT_EQ(u"Item3", Text(id));
    Key(id, FRAME_MSG_KEY_DOWN, 19);
    EXPECT_EQ(u"Ite", Text(id));
    // Typing over a completion replaces its remainder and completes again.
    Type(id, u"m");
    EXPECT_EQ(u"Item3", Text(id));
    // The "x" replaces the selected "3". The text has grown, but no shown item is left to complete
    // it.
    Type(id, u"x");
    EXPECT_EQ(u"Itemx", Text(id));
    EXPECT_TRUE(Items(list, true).empty());
    // An empty text without the style drops the list.
    CtlEditSetSelection(id, 5, 0);
    // The whole text is selected, so this key empties the control.
    Key(id, FRAME_MSG_KEY_DOWN, 18);
    EXPECT_EQ(0u, CtlEditAutoCompleteGetList(id));
}

TEST_F(CtlEditAutoCompleteTest, UpAndDownWalkTheShownItemsAndRestoreTheText) {
    const FrameId id = Make();
    Key(id, FRAME_MSG_KEY_DOWN, 28);  // no list: nothing, and the edit does not see it
    EXPECT_TRUE(notices.empty() || notices.back().notifyId != CTL_EDIT_NOTIFY_DOWN);
    SetCandidates(id, {u"apple", u"apricot", u"banana"});
    FrameSetFocus(id);
    Type(id, u"a");
    Type(id, u"p");
    EXPECT_EQ(u"apple", Text(id));
    // The completion filled in "apple" without selecting an item in the list, so the first Down
    // selects that same item and the text does not change.
    Key(id, FRAME_MSG_KEY_DOWN, 28);
    EXPECT_EQ(u"apple", Text(id));
    Key(id, FRAME_MSG_KEY_DOWN, 28);
    EXPECT_EQ(u"apricot", Text(id));
    Key(id, FRAME_MSG_KEY_DOWN, 28);  // past the last: the typed text again
    EXPECT_EQ(u"ap", Text(id));
    // Nothing is selected after the restore, so Up enters from the end; banana is hidden and
    // passed over.
    Key(id, FRAME_MSG_KEY_DOWN, 31);
    EXPECT_EQ(u"apricot", Text(id));
    // A click on an item takes its text whole and drops the list.
    const FrameId list = CtlEditAutoCompleteGetList(id);
    // Code 0 is the id of "apple", the first candidate given.
    const FrameId apple = CtlFrameListGetItemFrameId(list, 0);
    Mouse(apple, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    Mouse(apple, FRAME_MSG_MOUSE_UP, 0, true, 0);
    EXPECT_EQ(u"apple", Text(id));
    EXPECT_EQ(0u, CtlEditAutoCompleteGetList(id));
    // The click dropped the list and selected all five characters, so one typed character replaces
    // them.
    Type(id, u"x");  // the whole text was selected
    EXPECT_EQ(u"x", Text(id));
    FrameKillFocus(id);
}

// Two items make a list 44 high, so its bottom would be at 256, 0 and -14 for the three places;
// only the last is below the root and sends the list above.
TEST_F(CtlEditAutoCompleteTest, TheListDropsBelowTheControlOrAboveItAndGoesWithTheFocus) {
    // At 44 the list's bottom touches the root's: still below.
    for (const float y : {300.0f, 44.0f, 30.0f}) {
        const FrameId id = Make();
        FrameSetPlacement(id, {100, y}, {200, 20});
        SetCandidates(id, {u"apple", u"apricot"});
        FrameSetFocus(id);
        Type(id, u"a");
        Type(id, u"p");
        // The list gets its place in the control's layout, so a frame has to run before the
        // rectangles are read.
        Frame();
        const FrameId view = FrameGetChild(id, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST);
        ASSERT_NE(0u, view);
        const RectF edit = FrameGetRect(id), list = FrameGetRect(view);
        EXPECT_FLOAT_NEAR(edit.x0, list.x0) << y;
        EXPECT_FLOAT_NEAR(edit.x1, list.x1) << y;
        EXPECT_FLOAT_NEAR(44, list.y1 - list.y0) << y;  // two items
        if (y >= 44)
            EXPECT_FLOAT_NEAR(edit.y0, list.y1) << y;  // its top at the control's bottom
        else
            EXPECT_FLOAT_NEAR(edit.y1, list.y0);  // no room below the root's bottom: above
        FrameKillFocus(id);
        EXPECT_EQ(0u, FrameGetChild(id, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST));
        FrameDestroy(id);
    }
}

// Ids are 0 to 2 for the first set and 3 for avocado; sorting moves items but does not change
// their codes.
TEST_F(CtlEditAutoCompleteTest, ItemsAddedOrRenamedWhileTheListShowsTakeTheirSortedPlaces) {
    const FrameId id = Make();
    SetCandidates(id, {u"apple", u"apricot", u"banana"});
    FrameSetFocus(id);
    Type(id, u"a");
    Type(id, u"p");
    EXPECT_EQ(u"apple", Text(id));
    const FrameId list = CtlEditAutoCompleteGetList(id);
    ASSERT_NE(0u, list);
    EXPECT_EQ((std::vector<std::u16string>{u"apple", u"apricot"}), Items(list, true));
    // A new candidate comes hidden.
    SetCandidates(id, {u"apple", u"apricot", u"banana", u"avocado"});
    EXPECT_EQ((std::vector<std::u16string>{u"apple", u"apricot", u"avocado", u"banana"}), Items(list, false));
    EXPECT_EQ((std::vector<std::u16string>{u"apple", u"apricot"}), Items(list, true));
    // An item whose text is set anew is sorted again and matched with the text.
    const FrameId banana = CtlFrameListGetItemFrameId(list, 2);
    // Only the item is renamed; its candidate still reads "banana". The match is against the
    // control's whole text, completed to "apple", which "apple2" begins with. apricot stays shown
    // because the other items are not filtered again.
    FrameSendMsg(banana, CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT, u"apple2", 0);
    EXPECT_EQ((std::vector<std::u16string>{u"apple", u"apple2", u"apricot", u"avocado"}), Items(list, false));
    EXPECT_EQ((std::vector<std::u16string>{u"apple", u"apple2", u"apricot"}), Items(list, true));
    // Up with nothing selected takes the last shown item.
    Key(id, FRAME_MSG_KEY_DOWN, 31);
    EXPECT_EQ(u"apricot", Text(id));
    int32_t selected = -1;
    CtlFrameListGetSelection(list, &selected);
    // The selection is reported as a code, not a position: apricot is third among the shown items
    // but has id 1.
    EXPECT_EQ(1, selected);
    Key(id, FRAME_MSG_KEY_DOWN, 31);
    EXPECT_EQ(u"apple2", Text(id));
}

// The typed texts cover both ends of the folded range, A and Z. "bp" shares only its second unit
// with "xp", so a comparison that skipped the first would show an item here.
TEST_F(CtlEditAutoCompleteTest, MatchingFoldsTheCaseOfAsciiLettersFromTheFirstUnit) {
    struct Case {
        std::u16string typed;
        std::vector<std::u16string> shown;
        std::u16string text;
    };
    const Case cases[] = {
        {u"aL", {u"Alpha"}, u"Alpha"},
        {u"zU", {u"Zulu"}, u"Zulu"},
        {u"bp", {}, u"bp"},
        {u"\u00e0p", {}, u"\u00e0p"},  // only A-Z fold
    };
    for (const Case& c : cases) {
        const FrameId id = Make();
        // Empty strings stand at the start, in the middle and at the end, to check that each is
        // stepped over without losing the string after it.
        SetCandidates(id, {u"", u"Alpha", u"Zulu", u"", u"xp", u"\u00c0pre", u""});
        FrameSetFocus(id);
        Type(id, c.typed);
        const FrameId list = CtlEditAutoCompleteGetList(id);
        ASSERT_NE(0u, list);
        EXPECT_EQ(4u, Items(list, false).size());  // empty strings make no candidate
        EXPECT_EQ(c.shown, Items(list, true)) << std::string(c.typed.begin(), c.typed.end());
        EXPECT_EQ(c.text, Text(id)) << std::string(c.typed.begin(), c.typed.end());
        FrameDestroy(id);
    }
}

// After "ap" and Down, "apple" is selected in the list with code 0. Deleting units 1 to 5 leaves
// "a", shorter than the remembered "ap", so the selection must be cleared although both items
// still match.
TEST_F(CtlEditAutoCompleteTest, DeletingAfterAWalkClearsTheListSelection) {
    const FrameId id = Make();
    SetCandidates(id, {u"apple", u"apricot"});
    FrameSetFocus(id);
    Type(id, u"ap");
    Key(id, FRAME_MSG_KEY_DOWN, 28);
    const FrameId list = CtlEditAutoCompleteGetList(id);
    int32_t code = -1;
    ASSERT_NE(0u, CtlFrameListGetSelection(list, &code));
    EXPECT_EQ(0, code);
    // Shorter than the last typed text ("ap"): no completion, no selection.
    CtlEditSetSelection(id, 5, 1);
    Key(id, FRAME_MSG_KEY_DOWN, 19);
    EXPECT_EQ(u"a", Text(id));
    EXPECT_EQ(0u, CtlFrameListGetSelection(list, &code));
}

// An edit that asks for its own list place.
int32_t OffsetListEdit(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlEditAutoCompleteProc);
    if (hdr.msgId == CTL_EDIT_AUTO_COMPLETE_MSG_GET_SETTINGS) {
        // Only the placement fields are set; the procs and the maximum height keep the defaults
        // already in the record.
        CtlEditAutoCompleteSettings* s = p2.As<CtlEditAutoCompleteSettings>();
        s->xOffset = 5;
        s->extraWidth = 10;
        s->gapAbove = 3;
        s->topBelow = -2;
        return 0;
    }
    return FrameDefProc(hdr, p1, p2);
}

// The width is 200 - 5 + 10 = 205. At y 300 the list's top is 2 under the control's bottom; at 30
// its bottom would be at 30 - 2 - 44 = -16, so it goes 3 above the control's top.
TEST_F(CtlEditAutoCompleteTest, TheListTakesThePlaceTheControlsSettingsAskFor) {
    for (const float y : {300.0f, 30.0f}) {
        const FrameId id = FrameCreate(parent, 0, 6, OffsetListEdit, 0);
        FrameSetPlacement(id, {100, y}, {200, 20});
        SetCandidates(id, {u"apple", u"apricot"});
        FrameSetFocus(id);
        Type(id, u"ap");
        Frame();
        const FrameId view = FrameGetChild(id, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST);
        ASSERT_NE(0u, view);
        const RectF edit = FrameGetRect(id), list = FrameGetRect(view);
        EXPECT_FLOAT_NEAR(edit.x0 + 5, list.x0) << y;
        EXPECT_FLOAT_NEAR(200 - 5 + 10, list.x1 - list.x0) << y;
        if (y > 100)
            EXPECT_FLOAT_NEAR(edit.y0 - 2, list.y1);
        else
            EXPECT_FLOAT_NEAR(edit.y1 + 3, list.y0);
        FrameDestroy(id);
    }
}

// Ten items of 22 make a page 220 high, which the default maximum cuts to 100.
TEST_F(CtlEditAutoCompleteTest, ALongListStopsAtTheMaximumHeight) {
    const FrameId id = Make();
    std::vector<std::u16string> many;
    // The strings run from "ab0" to "ab9", so all ten match the typed "ab".
    for (char16_t c = u'0'; c <= u'9'; ++c)
        many.push_back(std::u16string(u"ab") + c);
    SetCandidates(id, many);
    FrameSetFocus(id);
    Type(id, u"ab");
    Frame();
    const FrameId view = FrameGetChild(id, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST);
    ASSERT_NE(0u, view);
    ASSERT_EQ(10u, Items(CtlEditAutoCompleteGetList(id), true).size());
    const RectF list = FrameGetRect(view);
    EXPECT_FLOAT_NEAR(100, list.y1 - list.y0);
    // The rest scrolls into view; Up from no selection shows the last item.
    EXPECT_EQ(1u, CtlViewGetScrollData(view).present);
    EXPECT_EQ(0, CtlViewGetScrollData(view).position);
    // Completion set the text to "ab0" but selected no item, so Up takes the last one. Bringing it
    // into view scrolls by the hidden part, 220 - 100 = 120.
    Key(id, FRAME_MSG_KEY_DOWN, 31);
    EXPECT_EQ(u"ab9", Text(id));
    EXPECT_EQ(220 - 100, CtlViewGetScrollData(view).position);
}

}  // namespace
