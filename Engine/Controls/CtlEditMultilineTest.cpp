#include "Engine/Controls/CtlEdit.h"

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Input/ImeInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

using CtlTest::Str;

namespace {

class CtlEditMultilineTest : public CtlTest::CFixture {
protected:
    // 100 wide (10 characters with the bar's 16 and the quarter line off:
    // 100 - 16 - 5 = 79, so 7 characters), 60 high: three lines of 20.
    FrameId Make(uint32_t styles = 0) {
        const FrameId id = FrameCreate(parent, CTL_EDIT_STYLE_MULTILINE | styles, 6, CtlEditProc, 0);
        FrameSetPlacement(id, {0, 0}, {100, 60});
        Frame();
        return id;
    }
    // Where the caret is: a typed character lands there.
    static size_t Caret(FrameId id) {
        Type(id, u"#");
        const size_t at = Text(id).find(u'#');
        Key(id, FRAME_MSG_KEY_DOWN, 18);
        return at;
    }
    // The top shown line's first position, found by a click there.
    size_t TopShown(FrameId id) {
        Frame();
        Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 1, 55);
        return Caret(id);
    }
    // Types a character after a Shift-held key: it replaces what the key selected.
    std::u16string TypeAfterShifted(FrameId id, uint32_t key, const char16_t* c) {
        Frame();
        Key(id, FRAME_MSG_KEY_DOWN, key, KEY_MODIFIER_SHIFT);
        Type(id, c);
        return Text(id);
    }
    static FrameId Bar(FrameId id) { return FrameGetChild(id, 0); }
    static std::pair<uint32_t, CtlScrollRange> BarState(FrameId id) {
        uint32_t page = 0;
        CtlScrollRange range = {-1, -1};
        FrameSendMsg(Bar(id), CTL_SCROLL_MSG_GET_PAGE, 0, &page);
        FrameSendMsg(Bar(id), CTL_SCROLL_MSG_GET_RANGE, 0, &range);
        return {page, range};
    }
};

TEST_F(CtlEditMultilineTest, FittingTextShowsEveryLine) {
    const FrameId id = Make();
    ASSERT_NE(0u, Bar(id));
    CtlEditSetText(id, u"ab\ncd");
    Frame();
    const auto [page, range] = BarState(id);
    EXPECT_EQ(2u, page);
    EXPECT_EQ(0, range.min);
    EXPECT_EQ(1, range.max);
    EXPECT_EQ(u"ab\ncd", Text(id));  // line feeds stay
    EXPECT_EQ(0u, Caret(id));        // setting the text puts the caret at 0
}

TEST_F(CtlEditMultilineTest, LongTextScrollsByLinesAndAJumpPastTheEndShowsTheLastPage) {
    const FrameId id = Make();
    CtlEditSetText(id, u"1\n2\n3\n4\n5\n6\n7\n8");
    Frame();
    auto [page, range] = BarState(id);
    EXPECT_EQ(1u, page);
    // Eight lines, three on a page: the last page starts at line 5, and one
    // fewer when the box is a whole number of lines high; the bar has one
    // position per first line, 0 to 6.
    EXPECT_EQ(7, range.max);
    FrameNotifyRec jump = {Bar(id), 0, CTL_SCROLL_NOTIFY_POSITION, 50, nullptr};
    Send(id, FRAME_MSG_CHILD_NOTIFY, &jump);
    Frame();
    // The top shown line is line 6 ("7" at 12).
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 1, 55);
    EXPECT_EQ(12u, Caret(id));
    // Page Up at the start does nothing; Down walks the lines.
    CtlEditSetText(id, u"1\n2\n3\n4\n5\n6\n7\n8");
    Frame();
    Key(id, FRAME_MSG_KEY_DOWN, 27);
    EXPECT_EQ(0u, Caret(id));
    Frame();
    notices.clear();
    Key(id, FRAME_MSG_KEY_DOWN, 28);
    Frame();
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_DOWN}), NoticeIds());
    EXPECT_EQ(2u, Caret(id));
}

TEST_F(CtlEditMultilineTest, TheScrollBarGlidesToTheFirstShownLine) {
    const FrameId id = Make();
    CtlEditSetText(id, u"1\n2\n3\n4\n5\n6\n7\n8");
    Frame();
    auto position = [&](uint32_t msgId) {
        uint32_t value = 99;
        FrameSendMsg(Bar(id), msgId, 0, &value);
        return value;
    };
    // A jump to line 4: the bar's position is the first shown line at once,
    // its thumb follows over the next frames.
    FrameNotifyRec jump = {Bar(id), 0, CTL_SCROLL_NOTIFY_POSITION, 4, nullptr};
    Send(id, FRAME_MSG_CHILD_NOTIFY, &jump);
    Frame();
    EXPECT_EQ(4u, position(CTL_SCROLL_MSG_GET_POSITION));
    EXPECT_LT(position(CTL_SCROLL_MSG_GET_DISPLAYED_POSITION), 4u);
    for (int i = 0; i < 600 && position(CTL_SCROLL_MSG_GET_DISPLAYED_POSITION) != 4u; ++i)
        Frame();
    EXPECT_EQ(4u, position(CTL_SCROLL_MSG_GET_DISPLAYED_POSITION));
    EXPECT_EQ(4u, position(CTL_SCROLL_MSG_GET_POSITION));
}

TEST_F(CtlEditMultilineTest, ANewTextShowsItsFirstLineWhileTheThumbStillGlides) {
    const FrameId id = Make();
    CtlEditSetText(id, u"1\n2\n3\n4\n5\n6\n7\n8");
    Frame();
    FrameNotifyRec jump = {Bar(id), 0, CTL_SCROLL_NOTIFY_POSITION, 4, nullptr};
    Send(id, FRAME_MSG_CHILD_NOTIFY, &jump);
    Frame();
    CtlEditSetText(id, u"a\nb\nc\nd\ne\nf\ng\nh");
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(0u, TopShown(id));
}

TEST_F(CtlEditMultilineTest, TheLastPageStaysShownOnceTheThumbHasSettled) {
    const FrameId id = Make();
    CtlEditSetText(id, u"1\n2\n3\n4\n5\n6\n7\n8");
    Frame();
    auto settled = [&] {
        uint32_t position = 0, displayed = 99;
        FrameSendMsg(Bar(id), CTL_SCROLL_MSG_GET_POSITION, 0, &position);
        FrameSendMsg(Bar(id), CTL_SCROLL_MSG_GET_DISPLAYED_POSITION, 0, &displayed);
        return position == displayed;
    };
    // A jump past the end shows the last page, the bar's thumb glides to its
    // end, and the view stays there: the top shown line is line 6 ("7" at 12).
    FrameNotifyRec jump = {Bar(id), 0, CTL_SCROLL_NOTIFY_POSITION, 50, nullptr};
    Send(id, FRAME_MSG_CHILD_NOTIFY, &jump);
    Frame();
    for (int i = 0; i < 600 && !settled(); ++i)
        Frame();
    ASSERT_TRUE(settled());
    Frame();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 1, 55);
    EXPECT_EQ(12u, Caret(id));
}

TEST_F(CtlEditMultilineTest, SettingTheTextTellsTheInputMethodTheCaretIsAtTheStart) {
    const FrameId id = Make(CTL_EDIT_STYLE_ENABLE_IME);
    FrameSetFocus(id);
    CtlEditSetText(id, u"ab\ncd");
    const CImeComposition& buffer = ImeCompositionBuffer();
    EXPECT_EQ(u"ab\ncd", std::u16string(buffer.Text()));
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0}),
              (std::vector<uint32_t>{buffer.Cursor(), buffer.CompositionStart(), buffer.CompositionEnd()}));
    EXPECT_EQ(0u, Caret(id));
    Frame();
    Key(id, FRAME_MSG_KEY_DOWN, 28);
    EXPECT_EQ(3u, buffer.Cursor());
    FrameKillFocus(id);
    ImeSetEditText(nullptr, 0);
}

// Home and End keep to the caret's line (End stops before the line feed),
// Ctrl takes them to the text's ends, Shift keeps the anchor.
TEST_F(CtlEditMultilineTest, HomeAndEndKeepToTheCaretsLine) {
    const FrameId id = Make();
    struct Case {
        uint32_t key, modifiers;
        size_t caret;
    };
    const uint32_t CTRL = KEY_MODIFIER_CTRL;
    for (const Case& k : {Case{23, 0, 7}, Case{24, 0, 4}, Case{23, CTRL, 11}, Case{24, CTRL, 0}}) {
        CtlEditSetText(id, u"abc\ndef\nghi");
        CtlEditSetSelection(id, 5, 5);
        Frame();
        Key(id, FRAME_MSG_KEY_DOWN, k.key, k.modifiers);
        EXPECT_EQ(k.caret, Caret(id)) << k.key << " " << k.modifiers;
    }
    // End remembers the right edge, Home the left one, for Down.
    CtlEditSetText(id, u"abc\ndef\nghi");
    for (const auto& [key, start, below] : {std::tuple{23u, 1u, 7u}, std::tuple{24u, 6u, 8u}}) {
        CtlEditSetSelection(id, start, start);
        Frame();
        Key(id, FRAME_MSG_KEY_DOWN, key);
        Frame();
        Key(id, FRAME_MSG_KEY_DOWN, 28);
        EXPECT_EQ(below, Caret(id)) << key;
    }
    CtlEditSetSelection(id, 5, 5);
    EXPECT_EQ(u"abc\ndX\nghi", TypeAfterShifted(id, 23, u"X"));
    // From after "X" back to the line's start.
    EXPECT_EQ(u"abc\nY\nghi", TypeAfterShifted(id, 24, u"Y"));
}

// Up and Down go to the neighbouring line at the remembered x; Shift keeps
// the anchor.
TEST_F(CtlEditMultilineTest, UpAndDownKeepTheRememberedColumn) {
    const FrameId id = Make();
    CtlEditSetText(id, u"abc\ndef\nghi");
    Frame();
    Key(id, FRAME_MSG_KEY_DOWN, 30);  // Right: the caret after "a", its x remembered
    Frame();
    for (const size_t expected : {5u, 9u, 9u}) {
        Key(id, FRAME_MSG_KEY_DOWN, 28);
        Frame();
        EXPECT_EQ(expected, Caret(id));
        Frame();
    }
    for (const size_t expected : {5u, 1u}) {
        Key(id, FRAME_MSG_KEY_DOWN, 31);
        Frame();
        EXPECT_EQ(expected, Caret(id));
        Frame();
    }
    EXPECT_EQ(u"aXef\nghi", TypeAfterShifted(id, 28, u"X"));
}

TEST_F(CtlEditMultilineTest, PageKeysMoveTheCaretAndTheViewByAPage) {
    const FrameId id = Make();
    const wchar* text = u"1\n2\n3\n4\n5\n6\n7\n8";
    CtlEditSetText(id, text);
    Frame();
    Key(id, FRAME_MSG_KEY_DOWN, 26);
    EXPECT_EQ(9u, Caret(id));  // the page-down range starts inside line 4
    Frame();
    Key(id, FRAME_MSG_KEY_DOWN, 27);
    EXPECT_EQ(3u, Caret(id));  // and the page-up range three lines above
    Type(id, u"X");            // nothing selected on the way
    EXPECT_EQ(u"1\n2X\n3\n4\n5\n6\n7\n8", Text(id));
    Key(id, FRAME_MSG_KEY_DOWN, 18);
    EXPECT_EQ(2u, TopShown(id));
    const FrameId down = Make();
    CtlEditSetText(down, text);
    Frame();
    Key(down, FRAME_MSG_KEY_DOWN, 26);
    EXPECT_EQ(8u, TopShown(down));
    // Shift keeps the anchor.
    const FrameId shift = Make();
    CtlEditSetText(shift, text);
    EXPECT_EQ(u"X\n6\n7\n8", TypeAfterShifted(shift, 26, u"X"));
}

TEST_F(CtlEditMultilineTest, ACaretMovedOutOfViewBringsItsLineIntoView) {
    const FrameId id = Make();
    CtlEditSetText(id, u"1\n2\n3\n4\n5\n6\n7\n8");
    Frame();
    CtlEditSetSelection(id, 6, 6);  // the start of the first line below the view
    Key(id, FRAME_MSG_KEY_DOWN, 30);  // Right: one line down
    EXPECT_EQ(2u, TopShown(id));
    // Down walks past the last shown line at the line starts and the view
    // follows.
    CtlEditSetText(id, u"1\n2\n3\n4\n5\n6\n7\n8");
    Frame();
    for (int i = 0; i < 4; ++i) {
        Key(id, FRAME_MSG_KEY_DOWN, 28);
        Frame();
    }
    EXPECT_EQ(8u, Caret(id));
    EXPECT_EQ(4u, TopShown(id));
}

TEST_F(CtlEditMultilineTest, EnterTypesALineFeedUnlessRefusedAndAlwaysNotifies) {
    const FrameId id = Make();
    Type(id, u"ab");
    notices.clear();
    Key(id, FRAME_MSG_KEY_DOWN, 20);
    EXPECT_EQ(u"ab\n", Text(id));
    Key(id, FRAME_MSG_KEY_DOWN, 105);
    EXPECT_EQ(u"ab\n\n", Text(id));
    Key(id, FRAME_MSG_KEY_DOWN, 18);
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_CHANGED, CTL_EDIT_NOTIFY_ENTER, CTL_EDIT_NOTIFY_CHANGED,
                                     CTL_EDIT_NOTIFY_ENTER, CTL_EDIT_NOTIFY_CHANGED}),
              NoticeIds());
    // Up with the caret at the start does nothing.
    CtlEditSetSelection(id, 0, 0);
    Frame();
    notices.clear();
    Key(id, FRAME_MSG_KEY_DOWN, 31);
    EXPECT_TRUE(notices.empty());
    const FrameId flat = Make(CTL_EDIT_STYLE_NO_NEWLINE);
    Type(flat, u"ab");
    notices.clear();
    Key(flat, FRAME_MSG_KEY_DOWN, 105);
    EXPECT_EQ(u"ab", Text(flat));
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_ENTER}), NoticeIds());
    // The scroll bar can be hidden by style.
    const FrameId bare = Make(CTL_EDIT_STYLE_NO_SCROLL_BAR);
    EXPECT_FALSE(FrameIsShown(Bar(bare)));
}

TEST_F(CtlEditMultilineTest, ACharacterClassSpanPaintsOneRectPerLine) {
    const FrameId id = Make();
    CtlEditSetText(id, u"abc\ndef");
    const uint32_t classes[7] = {1, 1, 1, 1, 1, 1, 1};
    CtlEditCharClasses rec = {7, classes};
    FrameSendMsg(id, CTL_EDIT_MSG_SET_CHAR_CLASSES, &rec, 0);
    Frame();
    const std::vector<uint32_t> colours = DrawnColours();
    EXPECT_EQ(2, std::count(colours.begin(), colours.end(), 0x80FA3232u));
}

TEST_F(CtlEditMultilineTest, ClickPlacesTheCaretOnTheLineUnderThePointer) {
    const FrameId id = Make();
    CtlEditSetText(id, u"abc\ndef\nghi");
    Frame();
    // The second line from the top: y between 20 and 40 from the top.
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 21, 60 - 30);
    EXPECT_EQ(6u, Caret(id));  // "def" after two characters
}

}  // namespace
