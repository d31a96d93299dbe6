/*
 * Drives an edit control made mostly with single-line styles through the messages a user would
 * cause, and checks the stored text, the shown text, the notices its parent gets and what it
 * paints. A test makes a control under the fixture's parent, sends keys, clicks, timers or pad
 * events, then reads the result back through the control's own getters. The fixture gathers
 * notices in one list, so tests clear it just before the step they measure. The clipboard, the
 * on-screen keyboard device and SDL's modifier state lie outside the control, so tests set them
 * before relying on them.
 */
#include "Engine/Controls/CtlEdit.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Input/InputOsk.h"
#include "Engine/Frame/FrContent.h"
#include "Kits/Window/Clipboard.h"
#include "Tests/Support/FloatNear.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>

using CtlTest::Str;

namespace {

constexpr uint32_t CTRL = KEY_MODIFIER_CTRL;
constexpr uint32_t SHIFT = KEY_MODIFIER_SHIFT;
constexpr uint32_t ALT = KEY_MODIFIER_ALT;

// Key numbers as the tests use them: 18 Backspace, 19 Delete, 23 End, 29 Left, 30 Right, 31 Up, 28
// Down, 9 Escape, 20 and 105 Enter, 22 Tab, 5 Caps Lock, and 67, 86, 88 for C, V, X.
// CtlEditSetSelection takes the caret first and the anchor second: with (6, 2), Shift+Left leaves
// 2..5 selected.
class CtlEditTest : public CtlTest::CFixture {
protected:
    // The position in this list is the text's id: TextEncodeId(0) decodes to "Name here" and
    // TextEncodeId(1) to "Sword". Reordering the list breaks the hint and impostor tests.
    CtlEditTest() : CFixture({u"Name here", u"Sword"}) {}

    // Characters are 10 units wide in these tests, so the 200 units hold 20 of them; the scrolling
    // test depends on that.
    FrameId Make(uint32_t styles = 0) {
        const FrameId id = FrameCreate(parent, styles, 6, CtlEditProc, 0);
        FrameSetPlacement(id, {0, 0}, {200, 20});
        return id;
    }
    // What the user would see: stars for a password, the hint while it applies, and an impostor's
    // decoded text. Raw reads the stored characters instead.
    static std::u16string Display(FrameId id) {
        wchar buffer[256] = {};
        CtlEditGetDisplayText(id, 256, buffer);
        return buffer;
    }
    static std::u16string Raw(FrameId id) {
        wchar buffer[256] = {};
        CtlEditGetText(id, 256, buffer);
        return buffer;
    }
    static std::u16string Clipboard() {
        TFArray<wchar> text;
        ClipboardGetText(~0u, &text);
        return Str(text);
    }
    // Counts stored characters without the terminator. An impostor counts as one however long its
    // shown text is, and a hidden trailing space is left out.
    static uint32_t Length(FrameId id) { return CtlGetMsg75OrZero(id); }
};

TEST_F(CtlEditTest, FilterTable) {
    struct Case {
        uint32_t styles;
        // A prev or next of 0 means there is no neighbour on that side, that is, the start or the
        // end of the text.
        wchar c, prev, next;
        // 0 means the character is dropped.
        wchar out;
    };
    // With these styles a space survives only after a character and not before another space:
    // between "a" and "b" it stays, at the start it goes. One at the very end stays too, as the
    // next word may follow.
    const uint32_t words = CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA;
    // Together the two styles capitalise words: a letter at the start or after a space becomes
    // upper case, one after another letter lower case.
    const uint32_t both = CTL_EDIT_STYLE_LOWER_CASE | CTL_EDIT_STYLE_UPPER_CASE;
    const Case cases[] = {
        {0, 7, 0, 0, u' '},                                      // control characters become spaces
        {0, 10, 0, 0, u' '},  {CTL_EDIT_STYLE_MULTILINE, 10, 0, 0, 10},
        {CTL_EDIT_STYLE_MULTILINE | CTL_EDIT_STYLE_NO_NEWLINE, 10, 0, 0, 0},
        {CTL_EDIT_STYLE_LOWER_CASE, u'Q', 0, 0, u'q'},  {CTL_EDIT_STYLE_UPPER_CASE, u'q', 0, 0, u'Q'},
        {both, u'q', 0, 0, u'Q'},  {both, u'Q', u'a', 0, u'q'},  {both, u'q', u' ', 0, u'Q'},
        {words, u' ', 0, u'b', 0},  {words, u' ', u'a', u' ', 0},  {words, u'\t', u'a', u'b', u' '},
        {words, u' ', u'a', 0, u' '},  {words, u'1', 0, 0, 0},  {CTL_EDIT_STYLE_NUMERIC, u'7', 0, 0, u'7'},
        {CTL_EDIT_STYLE_NUMERIC, u'x', 0, 0, 0},  {CTL_EDIT_STYLE_NUMERIC, u' ', 0, 0, 0},
        {CTL_EDIT_STYLE_ALPHA, 0x00E9, 0, 0, 0x00E9},  {CTL_EDIT_STYLE_NO_WHITESPACE, u' ', u'a', u'b', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, CtlEditFilterChar(c.styles, c.c, c.prev, c.next))
            << std::hex << c.styles << " " << uint32_t(c.c);
}

TEST_F(CtlEditTest, MaximumCountsTheTerminator) {
    const FrameId id = Make();
    // Longer than the default maximum on purpose: 65535 with the terminator leaves 65534
    // characters.
    std::u16string big(70000, u'x');
    CtlEditSetText(id, big.c_str());
    EXPECT_EQ(65534u, Length(id));
    Type(id, u"y");  // full: ignored
    EXPECT_EQ(65534u, Length(id));

    const FrameId one = Make();
    // A maximum of 1 leaves room for the terminator alone, so nothing can be typed.
    CtlSetMsg79(one, 1);
    Type(one, u"abc");
    EXPECT_EQ(u"", Text(one));
    // A maximum below the text cuts it at once and clamps the caret.
    const FrameId cut = Make();
    CtlEditSetText(cut, u"abcdef");
    CtlSetMsg79(cut, 4);
    EXPECT_EQ(u"abc", Text(cut));
    EXPECT_EQ(u"abc", Raw(cut));  // terminated where it was cut
    Type(cut, u"z");
    EXPECT_EQ(u"abc", Text(cut));
    // With no room left but the selection's, typing replaces the selection.
    CtlEditSetSelection(cut, 1, 2);
    // The text is full at three characters, but the selected "b" is given up first, so "z" fits in
    // its place.
    Type(cut, u"z");
    EXPECT_EQ(u"azc", Text(cut));
}

TEST_F(CtlEditTest, MultiwordKeepsSingleSpacesAndHidesATrailingOne) {
    const FrameId id = Make(CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA);
    // The leading space and one of the two in the middle are dropped. The last space is stored but
    // kept out of the text, the length and the display, until "c" makes it an inner one.
    Type(id, u" a  b ");
    EXPECT_EQ(u"a b", Raw(id));
    EXPECT_EQ(3u, Length(id));
    TFArray<wchar> text;
    CtlEditGetTextToArray(id, &text);
    EXPECT_EQ(u"a b", Str(text));
    EXPECT_EQ(u"a b", Display(id));
    Type(id, u"c");  // the trailing space was kept
    EXPECT_EQ(u"a b c", Raw(id));
    notices.clear();
    CtlEditSetText(id, u"");
    // The tab turns into a space in the filter. The one notice expected below is the paste's, as
    // emptying the text with CtlEditSetText sends no change notice.
    ClipboardSetText(u"one\ttwo");
    Key(id, FRAME_MSG_KEY_DOWN, 86, CTRL);
    EXPECT_EQ(u"one two", Text(id));
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_CHANGED}), NoticeIds());
}

TEST_F(CtlEditTest, BothCaseStylesCapitaliseWordsAndRefilterOnEveryChange) {
    const FrameId id = Make(CTL_EDIT_STYLE_LOWER_CASE | CTL_EDIT_STYLE_UPPER_CASE);
    Type(id, u"hELLO wORLD");
    EXPECT_EQ(u"Hello World", Text(id));
    CtlEditSetSelection(id, 1, 1);
    // Backspace takes the "H" away and leaves "ello World". The whole text is filtered again, so
    // the "e", now first, becomes upper case.
    Key(id, FRAME_MSG_KEY_DOWN, 18);
    EXPECT_EQ(u"Ello World", Text(id));
}

TEST_F(CtlEditTest, NumericKeepsOnlyDigitsOfAPaste) {
    const FrameId id = Make(CTL_EDIT_STYLE_NUMERIC);
    Type(id, u"1a 2");
    EXPECT_EQ(u"12", Text(id));
    // The caret is still after "12", so the digits 3 and 4 are appended there.
    ClipboardSetText(u"3b4c");
    Key(id, FRAME_MSG_KEY_DOWN, 86, CTRL);
    EXPECT_EQ(u"1234", Text(id));
}

TEST_F(CtlEditTest, PasswordShowsStarsRefusesCopyAndCutAndPastes) {
    const FrameId id = Make(CTL_EDIT_STYLE_PASSWORD);
    Type(id, u"secret");
    EXPECT_EQ(u"******", Display(id));
    // A known clipboard text shows that neither the copy nor the cut wrote to it.
    ClipboardSetText(u"before");
    CtlEditSetSelection(id, 0, 6);
    Key(id, FRAME_MSG_KEY_DOWN, 67, CTRL);
    Key(id, FRAME_MSG_KEY_DOWN, 88, CTRL);
    EXPECT_EQ(u"before", Clipboard());
    EXPECT_EQ(u"secret", Text(id));
    // The refused cut left all six characters selected, so the paste replaces them instead of
    // adding to them.
    Key(id, FRAME_MSG_KEY_DOWN, 86, CTRL);
    EXPECT_EQ(u"before", Text(id));
    // Growing the text well past its first block keeps it whole.
    std::u16string longer(300, u'p');
    Type(id, longer);
    EXPECT_EQ(u"before" + longer, Text(id));
}

TEST_F(CtlEditTest, CopyAndCutUseTheSelectionAndNotifyOnlyOnChange) {
    const FrameId id = Make();
    Type(id, u"hello world");
    // The caret is at 5 and the anchor at 0, so the selection runs backwards from the caret; copy
    // and cut must order the two ends themselves.
    CtlEditSetSelection(id, 5, 0);
    notices.clear();
    Key(id, FRAME_MSG_KEY_DOWN, 67, CTRL);
    EXPECT_EQ(u"hello", Clipboard());
    EXPECT_TRUE(notices.empty());
    // Works on the same selection, which the copy left in place.
    Key(id, FRAME_MSG_KEY_DOWN, 88, CTRL);
    EXPECT_EQ(u" world", Text(id));
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_CHANGED}), NoticeIds());
    notices.clear();
    CtlEditSetSelection(id, 0, 0);
    Key(id, FRAME_MSG_KEY_DOWN, 18);  // Backspace at 0: nothing
    Key(id, FRAME_MSG_KEY_DOWN, 88, CTRL);  // no selection: nothing
    Key(id, FRAME_MSG_KEY_DOWN, 19, ALT);  // Alt held: nothing
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(u" world", Text(id));
}

TEST_F(CtlEditTest, APasteNotifiesWhenItInsertedEvenWhereTheCountAndCaretEndAsBefore) {
    const FrameId id = Make();
    Type(id, u"ab cd");
    // Replacing "ab" by "xy" leaves five characters and the caret at 2, just as before. A change
    // test that compared only those two numbers would miss this paste.
    CtlEditSetSelection(id, 2, 0);  // "ab" selected, the caret at its end
    ClipboardSetText(u"xy");
    notices.clear();
    Key(id, FRAME_MSG_KEY_DOWN, 86, CTRL);
    EXPECT_EQ(u"xy cd", Text(id));
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_CHANGED}), NoticeIds());

    // Refused: nothing inserted, nothing told.
    const FrameId fixed = Make(CTL_EDIT_STYLE_NO_INSERT);
    // This style lets typed characters in; it is the paste that is refused.
    Type(fixed, u"ab");
    notices.clear();
    Key(fixed, FRAME_MSG_KEY_DOWN, 86, CTRL);
    EXPECT_EQ(u"ab", Text(fixed));
    EXPECT_TRUE(notices.empty());
}

TEST_F(CtlEditTest, ARefilterThatDropsACharacterBeforeTheCaretMovesTheCaretBack) {
    const FrameId id = Make(CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA);
    Type(id, u"ab c ef");
    // Backspace moves the caret from 4 to 3, between the two spaces. The filter then drops the
    // space at 2, which lies before the caret, so the caret must go to 2. Left at 3, it would put
    // the "x" after the remaining space.
    CtlEditSetSelection(id, 4, 4);  // after "c"
    Key(id, FRAME_MSG_KEY_DOWN, 18);
    // "ab  ef": the first of the two spaces goes, and the caret with it.
    EXPECT_EQ(u"ab ef", Raw(id));
    EXPECT_EQ(5u, Length(id));
    Type(id, u"x");
    EXPECT_EQ(u"abx ef", Raw(id));
    // A refused character at the caret leaves the caret where it is.
    CtlEditSetText(id, u"a bc");
    CtlEditSetSelection(id, 0, 0);
    Key(id, FRAME_MSG_KEY_DOWN, 19);  // " bc": the leading space goes
    EXPECT_EQ(u"bc", Raw(id));
    Type(id, u"x");
    EXPECT_EQ(u"xbc", Raw(id));
}

TEST_F(CtlEditTest, PasteTakesWhatFitsAndOnlyCtrlVPastes) {
    struct Case {
        const char16_t* clipboard;
        uint32_t modifiers;
        const char16_t* text;
        bool notified;
    };
    const Case cases[] = {
        {u"abcdef", CTRL, u"abc", true},  // room for three
        {u"x", CTRL, u"x", true},
        {u"", CTRL, u"", false},          // nothing to paste
        {u"abc", 0, u"", false},          // V alone
    };
    for (const Case& k : cases) {
        const FrameId id = Make();
        // Room for three characters and the terminator, so "abcdef" is cut to "abc".
        CtlSetMsg79(id, 4);
        ClipboardSetText(k.clipboard);
        notices.clear();
        Key(id, FRAME_MSG_KEY_DOWN, 86, k.modifiers);
        EXPECT_EQ(k.text, Raw(id)) << (&k - cases);
        EXPECT_EQ(k.notified, !notices.empty()) << (&k - cases);
        FrameDestroy(id);
    }
    // A full control takes nothing and tells nothing.
    const FrameId full = Make();
    // "ab" and the terminator use up all three places, and nothing is selected that could make
    // room.
    CtlSetMsg79(full, 3);
    Type(full, u"ab");
    ClipboardSetText(u"z");
    notices.clear();
    Key(full, FRAME_MSG_KEY_DOWN, 86, CTRL);
    EXPECT_EQ(u"ab", Raw(full));
    EXPECT_TRUE(notices.empty());
}

TEST_F(CtlEditTest, CaretMovesByCharactersAndWords) {
    const FrameId id = Make();
    CtlEditSetText(id, u"one two  three");
    // Presses the key and returns the caret's position. The probe character replaces any
    // selection, so this suits only keys that leave none; Backspace then restores both text and
    // caret for the next call.
    auto caret = [&](uint32_t key, uint32_t mods) {
        Key(id, FRAME_MSG_KEY_DOWN, key, mods);
        // Where a typed character lands shows the caret; take it back out.
        Type(id, u"|");
        std::u16string t = Text(id);
        const size_t at = t.find(u'|');
        Key(id, FRAME_MSG_KEY_DOWN, 18);
        return at;
    };
    EXPECT_EQ(14u, caret(23, 0));
    // Ctrl moves by word starts, which are 0, 4 and 9 in this text. The double space at 7 and 8 is
    // crossed in one step.
    EXPECT_EQ(9u, caret(29, CTRL));
    EXPECT_EQ(4u, caret(29, CTRL));
    EXPECT_EQ(0u, caret(29, CTRL));
    EXPECT_EQ(0u, caret(29, CTRL));  // at 0: stays
    EXPECT_EQ(4u, caret(30, CTRL));
    EXPECT_EQ(9u, caret(30, CTRL));
    EXPECT_EQ(14u, caret(30, CTRL));
    EXPECT_EQ(14u, caret(30, CTRL));  // at the end: stays
    // Left with a selection and no Shift collapses to its lower end.
    CtlEditSetSelection(id, 6, 2);
    EXPECT_EQ(2u, caret(29, 0));
    CtlEditSetSelection(id, 6, 2);
    // Shift keeps the anchor at 2 and moves the caret from 6 to 5, so "e t" is what the typed
    // character replaces.
    Key(id, FRAME_MSG_KEY_DOWN, 29, SHIFT);
    Type(id, u"#");  // replaces the selection 2..5
    EXPECT_EQ(u"on#wo  three", Text(id));
}

TEST_F(CtlEditTest, KeysNotifyTheParent) {
    const FrameId id = Make();
    notices.clear();
    Key(id, FRAME_MSG_KEY_DOWN, 9);
    Key(id, FRAME_MSG_KEY_DOWN, 20);
    Key(id, FRAME_MSG_KEY_DOWN, 105);
    Key(id, FRAME_MSG_KEY_DOWN, 22, SHIFT);
    Key(id, FRAME_MSG_KEY_DOWN, 28);
    Key(id, FRAME_MSG_KEY_DOWN, 31);
    // One notice for each key, in order. In a single-line control both Enter keys only notify and
    // change no text, so no change notice stands between them.
    EXPECT_EQ((std::vector<uint32_t>{9, 8, 8, 10, 6, 7}), NoticeIds());
    // The Tab notice's value tells whether Shift was held.
    EXPECT_EQ(1u, notices[3].value);
    // The other notices carry no value.
    for (const size_t i : {0u, 1u, 4u, 5u})
        EXPECT_EQ(0u, notices[i].value) << i;
}

// A parent may destroy the control from any of its notices (a chat field
// that Escape or an empty Enter removes): the control's key handling then
// ends without touching what it was.
TEST_F(CtlEditTest, AParentThatDestroysTheControlOnANoticeEndsTheKeyCleanly) {
    struct Case {
        uint32_t key;
        uint32_t notifyId;
    };
    const Case cases[] = {
        {9, CTL_EDIT_NOTIFY_ESCAPE}, {20, CTL_EDIT_NOTIFY_ENTER}, {105, CTL_EDIT_NOTIFY_ENTER},
        {22, CTL_EDIT_NOTIFY_TAB},   {28, CTL_EDIT_NOTIFY_DOWN},  {31, CTL_EDIT_NOTIFY_UP},
    };
    for (const Case& c : cases) {
        const FrameId id = Make();
        // Set anew for each case, as the handler must destroy that case's own control, and only on
        // the notice under test.
        onNotice = [&](const CtlTest::Notice& n) {
            if (n.notifyId == c.notifyId)
                FrameDestroy(id);
        };
        Key(id, FRAME_MSG_KEY_DOWN, c.key);
        EXPECT_FALSE(FrameIsValid(id)) << "key " << c.key;
    }
    // A typed character's change notice.
    const FrameId typed = Make();
    onNotice = [&](const CtlTest::Notice& n) {
        if (n.notifyId == CTL_EDIT_NOTIFY_CHANGED)
            FrameDestroy(typed);
    };
    Type(typed, u"a");
    EXPECT_FALSE(FrameIsValid(typed));
    // The handler holds a reference to a local of this test, so it is dropped before that local
    // goes.
    onNotice = nullptr;
}

TEST_F(CtlEditTest, ImpostorShowsDotsUntilDecodedCopiesItsDisplayAndReportsRemoval) {
    const FrameId id = Make();
    Type(id, u"a");
    // The control stores a single private-use character in place of the coded text and returns it,
    // so that the caller can match it with a later removal notice.
    const wchar c = CtlEditInsertImpostor(id, TextEncodeId(1));
    EXPECT_EQ(CTL_EDIT_IMPOSTOR_FIRST, c);
    Type(id, u"b");
    // The dots stand in for the text until it is decoded; the stored length is already 3.
    EXPECT_EQ(u"a...b", Display(id));
    EXPECT_EQ(3u, Length(id));
    Decode();
    EXPECT_EQ(u"aSwordb", Display(id));
    // Covers the three stored characters. The copy writes the shown "Sword" to the clipboard, not
    // the private-use character.
    CtlEditSetSelection(id, 0, 3);
    Key(id, FRAME_MSG_KEY_DOWN, 67, CTRL);
    EXPECT_EQ(u"aSwordb", Clipboard());
    notices.clear();
    // Puts the caret just after the impostor, so one Backspace removes it whole. Its removal is
    // told before the general change, with the character as the value.
    CtlEditSetSelection(id, 2, 2);
    Key(id, FRAME_MSG_KEY_DOWN, 18);
    EXPECT_EQ(u"ab", Text(id));
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(CTL_EDIT_NOTIFY_IMPOSTOR_REMOVED, notices[0].notifyId);
    EXPECT_EQ(static_cast<uint32_t>(c), notices[0].value);
    EXPECT_EQ(CTL_EDIT_NOTIFY_CHANGED, notices[1].notifyId);
    // Characters are never reused.
    EXPECT_EQ(CTL_EDIT_IMPOSTOR_FIRST + 1, CtlEditInsertImpostor(id, TextEncodeId(1)));
    // A password control never shows impostor texts.
    const FrameId password = Make(CTL_EDIT_STYLE_PASSWORD);
    CtlEditInsertImpostor(password, TextEncodeId(1));
    Decode();
    EXPECT_EQ(u"*", Display(password));
}

TEST_F(CtlEditTest, ParentThatDestroysTheControlOnImpostorRemovalStopsTheCleanUp) {
    const FrameId id = Make();
    CtlEditInsertImpostor(id, TextEncodeId(1));
    CtlEditInsertImpostor(id, TextEncodeId(1));
    onNotice = [&](const CtlTest::Notice& n) {
        if (n.notifyId == CTL_EDIT_NOTIFY_IMPOSTOR_REMOVED)
            FrameDestroy(id);
    };
    // Emptying the text removes both impostors. The parent destroys the control on the first
    // notice, so the loop over the removed characters must stop there and not touch the control
    // again.
    CtlEditSetText(id, u"");
    EXPECT_FALSE(FrameIsValid(id));
    uint32_t removals = 0;
    for (const CtlTest::Notice& n : notices)
        removals += n.notifyId == CTL_EDIT_NOTIFY_IMPOSTOR_REMOVED;
    EXPECT_EQ(1u, removals);  // the second removal was never reported
}

TEST_F(CtlEditTest, TheLastImpostorCharacterIsTheEnd) {
    const FrameId id = Make(CTL_EDIT_STYLE_NO_INSERT);  // refused inserts keep the text empty
    const std::u16string coded = TextEncodeId(1);
    wchar last = 0;
    // 0xE000 to 0xF8FF is 6400 characters. A refused insert still uses one up, so the text can
    // stay empty while the loop reaches the last; after that the insert returns 0.
    for (uint32_t i = 0; i < 0xF8FF - 0xE000 + 1; ++i)
        last = CtlEditInsertImpostor(id, coded.c_str());
    EXPECT_EQ(CHAR_PRIVATE_USE_MAX, last);
    EXPECT_EQ(0, CtlEditInsertImpostor(id, coded.c_str()));
    EXPECT_EQ(u"", Text(id));
}

TEST_F(CtlEditTest, HintShowsWhileEmptyAndUnfocused) {
    const FrameId id = Make();
    // The hint is coded text too, so it shows nothing until decoded. Focus hides it even while the
    // control is empty, and passing 0 removes it.
    CtlSetMsg81(id, TextEncodeId(0));
    EXPECT_EQ(u"", Display(id));  // not decoded yet
    Decode();
    EXPECT_EQ(u"Name here", Display(id));
    FrameSetFocus(id);
    EXPECT_EQ(u"", Display(id));
    FrameKillFocus(id);
    Type(id, u"x");
    EXPECT_EQ(u"x", Display(id));
    CtlSetMsg81(id, 0);
    CtlEditSetText(id, u"");
    EXPECT_EQ(u"", Display(id));
}

TEST_F(CtlEditTest, FocusSelectsAllAndNotifies) {
    const FrameId id = Make();
    CtlEditSetText(id, u"abc");
    // A caret without a selection first, so that replacing the whole text below proves that taking
    // the focus selected it.
    CtlEditSetSelection(id, 1, 1);
    notices.clear();
    FrameSetFocus(id);
    EXPECT_FLOAT_NEAR(0.5f, FrameTimerGetPending(id, 0));
    Type(id, u"z");  // replaces the whole text
    EXPECT_EQ(u"z", Text(id));
    // While focused, gamepad button 16 reaches the control as Shift+Tab.
    const EventPadData pad = {0, 16, 1.0f};
    ui.Post(EVENT_PAD_DOWN, &pad, sizeof(pad));
    ui.Post(EVENT_PAD_UP, &pad, sizeof(pad));
    FrameKillFocus(id);
    // Timer 0 runs only while the control has the focus; a negative result means that nothing is
    // pending.
    EXPECT_LT(FrameTimerGetPending(id, 0), 0.0f);
    ui.Post(EVENT_PAD_DOWN, &pad, sizeof(pad));
    ui.Post(EVENT_PAD_UP, &pad, sizeof(pad));
    // In order: focus gained, the typed "z", the pad button as Tab, focus lost. The second press
    // of the pad button adds nothing, as the control no longer has the focus.
    EXPECT_EQ((std::vector<uint32_t>{4, 3, CTL_EDIT_NOTIFY_TAB, 5}), NoticeIds());
}

// An on-screen keyboard under the test's control: Show makes it busy, and it stays so until the
// test sets a result and turns ready back on.
class CFixedDevice final : public IAlternateTextInputDevice {
public:
    uint32_t Show(const wchar*, const wchar*, uint32_t, uint32_t) override {
        ready = false;
        return 7;
    }
    bool IsReady() override { return ready; }
    uint32_t GetResultLength() override { return static_cast<uint32_t>(result.size()); }
    // Fills the whole buffer and writes zeros past the result's end, so the text is terminated
    // whenever count exceeds its length.
    void GetResult(wchar* dest, uint32_t count) override {
        for (uint32_t i = 0; i < count; ++i)
            dest[i] = i < result.size() ? result[i] : 0;
    }
    void Cancel() override {}
    bool ready = true;
    std::u16string result;
};

TEST_F(CtlEditTest, OnScreenKeyboardResultIsHeldToTheMaximum) {
    CFixedDevice device;
    InputOskSetDevice(&device);
    const FrameId id = Make();
    CtlSetMsg79(id, 6);
    const uint32_t button[2] = {2, 0};
    // The button opens the keyboard, and the control then polls for the result with timer 1 every
    // 0.3 seconds. The test sends the timer message itself, so no time has to pass.
    Send(id, FRAME_MSG_GAMEPAD_DOWN, button);
    EXPECT_FLOAT_NEAR(0.3f, FrameTimerGetPending(id, 1));
    const FrameTimerMsg timer = {1, 0.3f};
    Send(id, FRAME_MSG_TIMER, &timer);  // not ready: asks again later
    EXPECT_FLOAT_NEAR(0.3f, FrameTimerGetPending(id, 1));
    device.result = u"far too long";
    device.ready = true;
    notices.clear();
    Send(id, FRAME_MSG_TIMER, &timer);
    // The maximum of 6 includes the terminator, so five characters of the result are taken. The
    // limit has to be applied here as well, since the device may return more.
    EXPECT_EQ(u"far t", Text(id));
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_CHANGED}), NoticeIds());
    Type(id, u"x");  // no room
    EXPECT_EQ(u"far t", Text(id));
    // The device lives on this test's stack, so it is taken out before the test returns.
    InputOskSetDevice(nullptr);
    // The null device shows nothing and is always ready.
    EXPECT_EQ(0u, InputOskGetDevice()->Show(u"", nullptr, 0, 0));
    EXPECT_TRUE(InputOskGetDevice()->IsReady());
}

TEST_F(CtlEditTest, ContentScrollsInStepsAndPaintsCaretAndSelection) {
    const FrameId id = Make();
    FrameSetFocus(id);
    Frame();
    // Background (focused) and caret.
    EXPECT_EQ((std::vector<uint32_t>{0xFF555555u, 0xFFF0F0F0u}), DrawnColours());
    CtlEditSetText(id, u"abc");
    CtlEditSetSelection(id, 3, 0);
    Frame();
    // Painted from back to front: background, selection, caret.
    EXPECT_EQ((std::vector<uint32_t>{0xFF555555u, 0x60A096DCu, 0xFFF0F0F0u}), DrawnColours());
    // 40 characters (400 units) in 200 with the caret at 250: the text
    // scrolls by one step of 80, so a click at 125 lands at (125 + 80) / 10.
    CtlEditSetText(id, std::u16string(40, u'w').c_str());
    CtlEditSetSelection(id, 25, 25);
    Frame();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 125, 10);
    Type(id, u"|");
    EXPECT_EQ(20u, Text(id).find(u'|'));
    // With the caret at the end the origin stops at the end of the text.
    Key(id, FRAME_MSG_KEY_DOWN, 23);
    // The typed "|" made the text 41 characters, or 410 units. The origin stops at 410 - 200 =
    // 210, so that the last character ends at the right edge.
    Frame();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 5, 10);
    Type(id, u"#");
    EXPECT_EQ(21u, Text(id).find(u'#'));  // (5 + 210) / 10
    const Vec2 empty = FrameMeasureNativeSize(Make(), {500, 500});
    EXPECT_FLOAT_NEAR(20, empty.x);
    EXPECT_FLOAT_NEAR(20, empty.y);
}


// A password edit whose chain supplies a caps-lock warning 50 x 20.
int32_t WarningProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // A fixed size, so that the warning's position can be checked exactly; other messages get the
    // default handling.
    if (hdr.msgId == FRAME_MSG_NATIVE_SIZE) {
        *p1.As<const FrameNativeSizeRec>()->nativeSize = {50, 20};
        return 1;
    }
    return FrameDefProc(hdr, p1, p2);
}
// Sits in front of CtlEditProc and answers only the question for a warning child. Other messages
// pass on, so the control behaves as usual.
int32_t WarnedEditProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == CTL_EDIT_MSG_GET_WARNING_CHILD) {
        *p2.As<CtlEditWarningChild>() = {1, WarningProc};
        return 1;
    }
    return CtlEditProc(hdr, p1, p2);
}

// SDL's modifier state belongs to the whole process, so it is reset after each test; otherwise
// Caps Lock would stay on for the tests that follow.
class CtlEditCapsTest : public CtlEditTest {
protected:
    void TearDown() override {
        SDL_SetModState(KMOD_NONE);
        CtlEditTest::TearDown();
    }
    FrameId MakeWarned() {
        const FrameId id = FrameCreate(parent, CTL_EDIT_STYLE_PASSWORD, 7, WarnedEditProc, 0);
        FrameSetPlacement(id, {100, 100}, {200, 20});
        return id;
    }
    // Gives 0 while no warning exists, which is also how the tests see that a fade has finished
    // and the child is gone.
    FrameId Warning(FrameId id) const { return FrameGetChild(id, 3); }
    // Advances in small steps, so that fades run as they would over several frames: 0.1 seconds is
    // two frames.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f)
            ui.Frame(0.05f);
    }
};

TEST_F(CtlEditCapsTest, WarningFollowsCapsLockAndFadesOnTypingWithoutRestarting) {
    // Set before the focus is taken, as the control looks at Caps Lock at that moment.
    SDL_SetModState(KMOD_CAPS);
    const FrameId id = MakeWarned();
    FrameSetFocus(id);
    ASSERT_NE(0u, Warning(id));
    Run(0.2f);
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(Warning(id)));
    // Left of the control, just below its bottom edge.
    const RectF edit = FrameGetRect(id), warning = FrameGetRect(Warning(id));
    // 50 and 20 are the size WarningProc gives, and 16 is the gap between the warning's right edge
    // and the control.
    EXPECT_FLOAT_NEAR(edit.x0 - 50 - 16, warning.x0);
    EXPECT_FLOAT_NEAR(edit.y0 - 20, warning.y0);
    // The first character starts the fade; the second does not start it again.
    Type(id, u"a");
    Run(0.1f);
    Type(id, u"b");
    Run(0.1f);
    // Only 0.1 seconds have passed since "b" but 0.2 since "a". A fade begun again by the second
    // character would still be showing the warning.
    EXPECT_EQ(0u, Warning(id));
    // Caps Lock pressed again shows it, released fades it.
    Key(id, FRAME_MSG_KEY_DOWN, 5);
    ASSERT_NE(0u, Warning(id));
    // The state changes before the key is sent, because the control reads it from SDL while
    // handling the key.
    SDL_SetModState(KMOD_NONE);
    Key(id, FRAME_MSG_KEY_DOWN, 5);
    Run(0.2f);
    EXPECT_EQ(0u, Warning(id));
}

TEST_F(CtlEditCapsTest, OnlyAPasswordControlWithASuppliedWarningShowsOne) {
    SDL_SetModState(KMOD_CAPS);
    // Has a warning to offer but no password style; the next control has the style but no warning.
    // Only the third has both.
    const FrameId plain = FrameCreate(parent, 0, 8, WarnedEditProc, 0);
    FrameSetFocus(plain);
    EXPECT_EQ(0u, Warning(plain));
    const FrameId bare = Make(CTL_EDIT_STYLE_PASSWORD);
    FrameSetFocus(bare);
    EXPECT_EQ(0u, Warning(bare));
    const FrameId id = MakeWarned();
    FrameSetFocus(id);
    ASSERT_NE(0u, Warning(id));
    // Losing the focus fades the warning out even though Caps Lock is still on.
    FrameKillFocus(id);
    Run(0.2f);
    EXPECT_EQ(0u, Warning(id));
}

}  // namespace
