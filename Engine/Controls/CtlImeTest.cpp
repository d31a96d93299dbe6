/*
 * Drives the edit control and its candidate and reading windows with hand-built input-method
 * messages, and checks text, child windows, drawn colours and measured sizes. Whatever the
 * controls ask of the input method ends up in a recording backend, so a test compares a list of
 * commands in their exact order. Most tests clear that list just before the step they examine.
 * Some tests go a layer lower and post SDL events or input records, to cover the way down to the
 * focused edit. The input layer's composition buffer outlives a single edit, which is why several
 * tests look at it after focus has moved.
 */
#include "Engine/Controls/CtlIme.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Input/ImeInput.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputApi.h"
#include "Tests/Support/FloatNear.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using CtlTest::Str;

namespace {

using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

// Records what the input layer asks of the input method, as (command, value).
class CFakeIme final : public IImeBackend {
public:
    // Commands that carry no value are recorded with 0, so that whole lists compare with a plain
    // equality.
    void Enable(bool enable) override { commands.emplace_back(enable ? IME_COMMAND_ENABLE : IME_COMMAND_DISABLE, 0); }
    void CloseCandidates() override { commands.emplace_back(IME_COMMAND_CLOSE_CANDIDATES, 0); }
    // The page flag is folded into the command, which lets a test tell a pick within the page from
    // a turn of the page by the command alone.
    void SelectCandidate(uint32_t index, bool makePageCurrent) override {
        commands.emplace_back(makePageCurrent ? IME_COMMAND_SELECT_CANDIDATE_PAGE : IME_COMMAND_SELECT_CANDIDATE, index);
    }
    void CancelComposition() override { commands.emplace_back(IME_COMMAND_CANCEL_COMPOSITION, 0); }
    void CompleteComposition() override { commands.emplace_back(IME_COMMAND_COMPLETE_COMPOSITION, 0); }
    // Areas are kept apart from the commands, so that placing a window does not disturb the exact
    // command lists.
    void SetCandidateArea(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        areas.push_back({left, top, right, bottom});
    }
    Commands commands;
    std::vector<std::vector<int32_t>> areas;
};

// The fake is a member, so each test starts with empty records. The input layer holds a bare
// pointer to it, which must not outlast the fixture.
class CtlImeTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        ImeSetBackend(&m_ime);
    }
    // The fake stays installed while the base fixture tears down, and is taken out before m_ime is
    // destroyed.
    void TearDown() override {
        CFixture::TearDown();
        ImeSetBackend(nullptr);
    }
    // An edit of 200 by 20; the test of the candidate area measures against these numbers.
    FrameId MakeEdit() {
        const FrameId id = FrameCreate(parent, CTL_EDIT_STYLE_ENABLE_IME, 6, CtlEditProc, 0);
        FrameSetPlacement(id, {0, 100}, {200, 20});
        return id;
    }
    // Sends the two words of a state message, open flag first. They live on this stack frame, so
    // they are valid only during the call.
    static void State(FrameId id, uint32_t open, uint32_t language) {
        const uint32_t words[2] = {open, language};
        Send(id, FRAME_MSG_IME_STATE, words);
    }
    CFakeIme m_ime;
    // An alias of the fake's own list: clearing it here clears what the fake has recorded.
    Commands& s_commands = m_ime.commands;
};

TEST_F(CtlImeTest, CompositionNeedsALanguageAndFocusLossCancelsItInOrder) {
    const FrameId id = MakeEdit();
    FrameSetFocus(id);
    EXPECT_EQ((Commands{{IME_COMMAND_ENABLE, 0}}), s_commands);
    // One clause over characters 0 to 2, end exclusive, with attribute 1.
    const FrameImeClause clauses[1] = {{0, 2, 1}};
    // The count after the text includes the terminator: two kana give 3. The 1 in fourth place
    // marks a composition still running; a finished result has 0 there.
    FrameImeCompositionMsg comp = {0, 2, 2, 1, 0, u"\u306B\u307B", 3, clauses, 1};
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    EXPECT_EQ(u"", Text(id));  // no language yet: ignored
    State(id, 1, 4);
    // Cleared after the first state, so the single notice expected below also proves that the
    // repeated state sent none.
    notices.clear();
    State(id, 1, 4);  // the same state again changes nothing
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    EXPECT_EQ(u"\u306B\u307B", Text(id));
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_CHANGED}), NoticeIds());
    // In order: vertical flag, candidate count, first label, selection, page start, page size,
    // rows on the page, string bytes, strings. Three one-character strings with their terminators
    // are 6 characters of 2 bytes, hence 12.
    FrameImeCandidateMsg cands = {1, 3, 1, 0, 0, 9, 3, 12, u"a\0b\0c\0"};
    Send(id, FRAME_MSG_IME_CANDIDATES_OPENED, &cands);
    ASSERT_NE(0u, FrameGetChild(id, 1));
    Frame();
    // Cleared after the frame has run, so the list below holds just what the loss of focus causes.
    s_commands.clear();
    FrameKillFocus(id);
    // The order is part of the contract: the composition is cancelled and the list closed while
    // the input method is still enabled, and disabling comes last. The candidate window, child 1
    // of the edit, goes too.
    EXPECT_EQ((Commands{{IME_COMMAND_CANCEL_COMPOSITION, 0}, {IME_COMMAND_CLOSE_CANDIDATES, 0}, {IME_COMMAND_DISABLE, 0}}), s_commands);
    EXPECT_EQ(0u, FrameGetChild(id, 1));
}

TEST_F(CtlImeTest, TypingDuringACompositionCompletesItFirst) {
    const FrameId id = MakeEdit();
    FrameSetFocus(id);
    State(id, 1, 1);
    FrameImeCompositionMsg comp = {0, 1, 1, 1, 1, u"\uAC00", 2, nullptr, 0};
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    s_commands.clear();
    // The first word of a character record is the character; the others are left zero.
    const uint32_t rec[4] = {u'x', 0, 0, 0};
    Send(id, FRAME_MSG_CHAR, rec);
    EXPECT_EQ((Commands{{IME_COMMAND_COMPLETE_COMPOSITION, 0}}), s_commands);
}

TEST_F(CtlImeTest, CompositionPaintsItsClausesAndSelectsTheTargetClause) {
    const FrameId id = MakeEdit();
    FrameSetFocus(id);
    State(id, 1, 3);
    // "abcd": clause "ab" input (0), clause "cd" the converted target (1).
    const FrameImeClause clauses[2] = {{0, 2, 0}, {2, 4, 1}};
    FrameImeCompositionMsg comp = {4, 4, 4, 1, 0, u"abcd", 5, clauses, 2};
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    Frame();
    const std::vector<uint32_t> colours = DrawnColours();
    // Looks for a colour anywhere among those drawn, as their order and number are not what this
    // test fixes.
    auto has = [&](uint32_t c) { return std::find(colours.begin(), colours.end(), c) != colours.end(); };
    EXPECT_TRUE(has(0x80C8C832u));  // clause attribute 0
    EXPECT_TRUE(has(0xFF64C864u));  // clause attribute 1
    EXPECT_TRUE(has(0x60A096DCu));  // the target clause drawn as the selection
    // A Korean composition shows a blinking block and no caret.
    FrameImeCompositionMsg korean = {0, 1, 1, 1, 1, u"\uAC00", 2, nullptr, 0};
    Send(id, FRAME_MSG_IME_COMPOSITION, &korean);
    Frame();
    const std::vector<uint32_t> block = DrawnColours();
    EXPECT_EQ(std::find(block.begin(), block.end(), 0xFFF0F0F0u), block.end());
}

TEST_F(CtlImeTest, CandidateRowsAreLabelledAndAClickPicksFromThePage) {
    const FrameId cand = FrameCreate(parent, 0, 7, CtlImeCandProc, 0);
    // Page 20..29 of 40, labels from 10: the first row is labelled 0.
    FrameImeCandidateMsg c = {0, 40, 10, 21, 20, 10, 10, 40, u"a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0"};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &c, 0);
    CtlTextSelectableNumber number = {-1, 0};
    FrameSendMsg(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST), CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, 0, &number);
    // The label 10 is shown as 0, yet the next row shows 11 and not 1: ten itself is replaced, the
    // number is not cut to its last digit.
    EXPECT_EQ(0, number.number);
    FrameSendMsg(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 1), CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, 0, &number);
    EXPECT_EQ(11, number.number);
    // The selection counts from the start of the list, so 21 on a page that starts at 20 is row 1.
    EXPECT_EQ(1u, CtlGetMsg75(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 1)));  // the selection, 21
    s_commands.clear();
    // Child 5 is row 3, as the rows start at child 2, and 20 + 3 gives candidate 23. The press
    // alone picks it, without a release, and the list is closed after the pick.
    Mouse(FrameGetChild(cand, 5), FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ((Commands{{IME_COMMAND_SELECT_CANDIDATE, 23}, {IME_COMMAND_CLOSE_CANDIDATES, 0}}), s_commands);
}

// A window whose settings give other label columns.
int32_t WideLabelCandProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Naming the base procedure makes this a derived window: messages not handled here reach
    // CtlImeCandProc through FrameDefProc.
    if (hdr.msgId == FRAME_MSG_CLASS_INFO) {
        *p1.As<FrameClassInfo>()->baseProc = CtlImeCandProc;
        return 0;
    }
    // Sets two fields and returns without calling the base, so the other settings keep the values
    // the sender filled in.
    if (hdr.msgId == CTL_IME_MSG_SETTINGS) {
        CtlImeCandSettings* s = p2.As<CtlImeCandSettings>();
        s->rowLabelWidthHorizontal = 30;
        s->rowLabelWidthVertical = 40;
        return 0;
    }
    return FrameDefProc(hdr, p1, p2);
}

TEST_F(CtlImeTest, RowLabelColumnsComeFromTheWindowsSettings) {
    struct Case {
        FrameProc proc;
        uint32_t vertical;
        float width;
    };
    // Each procedure runs in both directions. 16 and 24 are the columns of the plain window, 30
    // and 40 those set above, so a mix-up of the two fields shows.
    for (const Case& k : {Case{CtlImeCandProc, 0, 16}, Case{CtlImeCandProc, 1, 24}, Case{WideLabelCandProc, 0, 30},
                          Case{WideLabelCandProc, 1, 40}}) {
        const FrameId cand = FrameCreate(parent, 0, 7, k.proc, 0);
        FrameImeCandidateMsg c = {k.vertical, 2, 1, 0, 0, 2, 2, 8, u"a\0b\0"};
        FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &c, 0);
        CtlTextSelectableNumber number = {-1, 0};
        FrameSendMsg(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST), CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, 0, &number);
        EXPECT_FLOAT_EQ(k.width, number.columnWidth) << k.vertical;
        // Each case creates its window under the same child id, so the last one has to go first.
        FrameDestroy(cand);
    }
}

// With a page of nine from 20, a line moves to 21 or 19. A page moves by 9 - 1 = 8, to 28 or 12,
// so one row stays in view. A jump takes the notice's own value, 25.
TEST_F(CtlImeTest, TheScrollBarOfAVerticalListTurnsTheInputMethodsPage) {
    const FrameId cand = FrameCreate(parent, 0, 7, CtlImeCandProc, 0);
    FrameImeCandidateMsg c = {1, 40, 1, 21, 20, 9, 9, 36, u"a\0b\0c\0d\0e\0f\0g\0h\0i\0"};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &c, 0);
    const FrameId bar = FrameGetChild(cand, CTL_IME_CAND_CHILD_SCROLL);
    ASSERT_TRUE(FrameIsShown(bar));
    struct Case {
        uint32_t notifyId, value, position;
    };
    // Line down and up, page down and up (less one), and a jump.
    for (const Case& k : {Case{3, 0, 21}, Case{4, 0, 19}, Case{5, 0, 28}, Case{6, 0, 12}, Case{7, 25, 25}}) {
        // Put back before each case, so that each counts from 20, and done before the clear so
        // that it adds nothing to the list.
        FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION, 20, 0);
        s_commands.clear();
        // Stands in for the bar's own notice to its parent: sender, child id, notice and value.
        FrameNotifyRec n = {bar, CTL_IME_CAND_CHILD_SCROLL, k.notifyId, k.value, nullptr};
        Send(cand, FRAME_MSG_CHILD_NOTIFY, &n);
        // The page form of the command is expected, since scrolling moves the page and does not
        // pick a candidate.
        EXPECT_EQ((Commands{{IME_COMMAND_SELECT_CANDIDATE_PAGE, k.position}}), s_commands) << k.notifyId;
    }
    // Rows: the page's nine shown, the rest hidden.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 8)));
    // The window has ten rows, children 2 to 11, so a page of nine leaves the last one unused.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 9)));
}

// The page buttons press Page Down and Page Up, so that the input method
// turns its own page.
TEST_F(CtlImeTest, ThePageButtonsPressThePageKeys) {
    // The buttons post real SDL key events, which need the event subsystem running.
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    // Events left over from the start of the subsystem would otherwise be counted as presses.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const FrameId cand = FrameCreate(parent, 0, 7, CtlImeCandProc, 0);
    FrameImeCandidateMsg c = {0, 40, 10, 21, 20, 10, 10, 40, u"a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0"};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &c, 0);
    for (const int32_t button : {CTL_IME_CAND_CHILD_NEXT, CTL_IME_CAND_CHILD_PREV}) {
        // A full click, down then up, on each button. The key-up events that may follow are passed
        // over below, as only key-down events are collected.
        Mouse(FrameGetChild(cand, button), FRAME_MSG_MOUSE_DOWN, 0, true, 1);
        Mouse(FrameGetChild(cand, button), FRAME_MSG_MOUSE_UP, 0, true);
    }
    std::vector<SDL_Scancode> pressed;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_KEYDOWN)
            pressed.push_back(event.key.keysym.scancode);
    EXPECT_EQ((std::vector<SDL_Scancode>{SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEUP}), pressed);
    // Balances the call at the top; the checks in between do not leave the test early, so this is
    // reached.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(CtlImeTest, APageOfMoreRowsThanTheWindowHasIsIgnored) {
    const FrameId cand = FrameCreate(parent, 0, 7, CtlImeCandProc, 0);
    FrameImeCandidateMsg ok = {0, 3, 1, 0, 0, 3, 3, 12, u"a\0b\0c\0"};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &ok, 0);
    // Eleven rows are one more than the window has. The message is refused as a whole, not cut to
    // ten.
    FrameImeCandidateMsg big = {0, 30, 1, 0, 0, 11, 11, 4, u"a\0"};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &big, 0);
    // The rows of the last good page stay.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 2)));
    // Still hidden, as after the page of three; a page taken in part would have shown this row.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 3)));
}

TEST_F(CtlImeTest, CandidateStringsAreReadOnlyInsideTheirBytes) {
    const FrameId cand = FrameCreate(parent, 0, 7, CtlImeCandProc, 0);
    // "ab" whole, then "cd" with its terminator beyond the string bytes.
    const std::vector<wchar> strings = {u'a', u'b', 0, u'c', u'd'};
    // Ten bytes are exactly the five characters of the vector. Nothing follows the "cd", so a
    // search for its terminator must stop at the byte count.
    FrameImeCandidateMsg c = {1, 2, 1, 0, 0, 2, 2, 10, strings.data()};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &c, 0);
    TFArray<wchar> text;
    CtlTextSelectableGetText(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST), &text);
    EXPECT_EQ(u"ab", Str(text));
    // Emptied so that the "ab" read before cannot pass for the second row's text, should the call
    // below write nothing.
    text.SetCount(0);
    CtlTextSelectableGetText(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 1), &text);
    EXPECT_TRUE(text.Count() == 0 || text[0] == 0) << "an unterminated string is not shown";
}

TEST_F(CtlImeTest, PageTextCountsPagesAndAnEmptyPageSizeShowsNone) {
    struct Case {
        int32_t selected;
        uint32_t count, pageStart, pageSize;
        const wchar* text;
    };
    // Selection 4 counts from zero and shows as 5 of 30. Without a selection, a start of 9 with
    // pages of 9 is page 9 / 9 + 1 = 2, and 30 candidates fill 4 pages, the last one partly. A
    // page size of 0 must not be divided by. An empty list is still on page 1, of 0 pages.
    const Case cases[] = {
        {4, 30, 0, 9, u"5/30"}, {-1, 30, 9, 9, u"2/4"}, {-1, 30, 0, 0, u"0/0"}, {-1, 0, 0, 9, u"1/0"}};
    for (const Case& k : cases) {
        FrameImeCandidateMsg c = {0, k.count, 1, k.selected, k.pageStart, k.pageSize, k.pageSize, 0, nullptr};
        wchar out[31];
        CtlImeCandPageText(c, out, 31);
        EXPECT_EQ(std::u16string(k.text), std::u16string(out));
    }
}

TEST_F(CtlImeTest, VerticalReadingWindowKeepsRoomForFourRows) {
    const FrameId reading = FrameCreate(parent, 0, 8, CtlImeReadingProc, 0);
    const uint32_t one[1] = {u'a'};
    // In order: horizontal flag, character count, a position, byte count, characters. Each
    // character takes a whole word, so one is 4 bytes.
    FrameImeReadingMsg rec = {0, 1, 0, 4, one};
    FrameSendMsg(reading, CTL_IME_MSG_UPDATE, &rec, 0);
    const Vec2 size = FrameMeasureNativeSize(reading, {500, 500});
    // One character still reserves four rows of 20, plus 10 for gaps and insets, so the height
    // does not change with each character typed.
    EXPECT_FLOAT_NEAR(4 * 20 + 10, size.y);
    EXPECT_FLOAT_NEAR(20 + 6, size.x);
    const uint32_t two[2] = {u'a', u'b'};
    FrameImeReadingMsg wide = {1, 2, -1, 8, two};
    FrameSendMsg(reading, CTL_IME_MSG_UPDATE, &wide, 0);
    const Vec2 across = FrameMeasureNativeSize(reading, {500, 500});
    // The horizontal window takes just what it shows: two characters of 10, one gap of 3 and 6 of
    // inset.
    EXPECT_FLOAT_NEAR(10 + 10 + 3 + 6, across.x);
    EXPECT_FLOAT_NEAR(20 + 4, across.y);
}

// Input-layer events, as the window layer posts them.
constexpr uint32_t EVENT_IME_STATE = 14;
constexpr uint32_t EVENT_IME_READING = 15;

// SDL's composition reaches the focused edit through the input and event
// layers: its kana tell the language, so the edit shows it at its cursor; an
// empty composition takes it out again.
TEST_F(CtlImeTest, SdlsCompositionShowsInTheFocusedEdit) {
    const FrameId id = MakeEdit();
    CtlEditSetText(id, u"ab");
    FrameSetFocus(id);
    // Leaves the cursor behind "ab" with nothing selected, which is where the kana is expected.
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_END);  // the focus selected all
    SDL_Event event = {};
    event.type = SDL_TEXTEDITING;
    std::strcpy(event.edit.text, "\xE3\x81\xAB");  // U+306B
    // Takes the event by reference, so the second call sends the text as changed in between. One
    // SDL event can give several records, and all are posted in order.
    const auto deliver = [&] {
        InputRecord records[4];
        const uint32_t n = EventOsRecordsFromSdl(event, records, 4);
        for (uint32_t i = 0; i < n; ++i)
            ui.PostRecord(records[i]);
    };
    deliver();
    EXPECT_EQ(u"ab\u306B", Text(id));
    event.edit.text[0] = 0;
    deliver();
    EXPECT_EQ(u"ab", Text(id));
    // The SDL path leaves state in the input layer, which later tests must not inherit.
    InputResetForTest();
}

TEST_F(CtlImeTest, ReadingRecordsOfTheInputLayerShowOneStringPerCharacter) {
    const FrameId id = MakeEdit();
    FrameSetFocus(id);
    // The posted event has one more word in front than the control's message: open flag and
    // language are its second and third.
    const uint32_t state[3] = {0, 1, IME_LANGUAGE_TRADITIONAL_CHINESE};
    ui.Post(EVENT_IME_STATE, state, sizeof(state));
    // The block belongs to the test, is posted twice and changed in between, so it is freed after
    // the second post.
    uint32_t* block = ImeBuildReadingBlock(u"abc", 3, 1, true);
    const uint32_t bytes = (INPUT_READING_HEAD_WORDS + 3) * 4;
    ui.Post(EVENT_IME_READING, block, bytes);
    const FrameId reading = FrameGetChild(id, 2);
    ASSERT_NE(0u, reading);
    // Three one-character strings and their two gaps, inset by 3 a side.
    EXPECT_FLOAT_NEAR(3 * 10 + 2 * 3 + 6, FrameMeasureNativeSize(reading, {500, 500}).x);
    // Only a word's low half is its character: set high halves neither
    // join characters nor run past the record.
    for (uint32_t i = 0; i < 3; ++i)
        block[INPUT_READING_HEAD_WORDS + i] |= 0x00410000u;
    ui.Post(EVENT_IME_READING, block, bytes);
    EXPECT_FLOAT_NEAR(3 * 10 + 2 * 3 + 6, FrameMeasureNativeSize(reading, {500, 500}).x);
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
    // A record with no characters and no bytes closes the reading window, which the edit then
    // destroys.
    const uint32_t closed[4] = {1, 0, 0xFFFFFFFFu, 0};
    ui.Post(EVENT_IME_READING, closed, sizeof(closed));
    EXPECT_EQ(0u, FrameGetChild(id, 2));
}

TEST_F(CtlImeTest, ACompositionIsNotFilteredWhileItRunsNorHandedBackToTheInputLayer) {
    struct Case {
        uint32_t styles;
        const char16_t* text;
    };
    // Each text breaks its style's rule: a kana in a numeric edit, capitals in a lower-case one.
    // Both must stay as they are while the composition runs.
    for (const Case& k : {Case{CTL_EDIT_STYLE_NUMERIC, u"1\u306B"}, Case{CTL_EDIT_STYLE_LOWER_CASE, u"AB"}}) {
        const FrameId id = FrameCreate(parent, CTL_EDIT_STYLE_ENABLE_IME | k.styles, 6, CtlEditProc, 0);
        FrameSetFocus(id);
        State(id, 1, 4);
        // A marker: had the edit handed its text back during the composition, this would be
        // overwritten.
        ImeSetEditText(u"before", 6);
        FrameImeCompositionMsg comp = {0, 2, 2, 1, 0, k.text, 3, nullptr, 0};
        Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
        EXPECT_EQ(k.text, Text(id));
        // The input layer's buffer is its own while it composes.
        EXPECT_EQ(u"before", std::u16string(ImeCompositionBuffer().Text()));
        FrameKillFocus(id);  // drops the composition
        FrameDestroy(id);
    }
}

TEST_F(CtlImeTest, AResultLongerThanTheMaximumIsCutAndTheCutTextHandedBack) {
    const FrameId id = MakeEdit();
    // The maximum counts the terminator, so 3 leaves room for two characters.
    CtlSetMsg79(id, 3);
    FrameSetFocus(id);
    State(id, 1, 4);
    // The 0 in fourth place makes this a finished result, so the limit applies and the edit's text
    // goes back to the input layer.
    FrameImeCompositionMsg comp = {4, 4, 4, 0, 0, u"abcd", 5, nullptr, 0};
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    EXPECT_EQ(u"ab", Text(id));
    EXPECT_EQ(u"ab", std::u16string(ImeCompositionBuffer().Text()));
}

TEST_F(CtlImeTest, TheOwningEditKeepsTheInputLayerInStepAndPublishesItsState) {
    const FrameId id = MakeEdit();
    CtlEditSetText(id, u"hello");
    FrameSetFocus(id);
    // A live reference, so the checks below see each change without fetching the buffer again.
    const CImeComposition& buffer = ImeCompositionBuffer();
    EXPECT_EQ(u"hello", std::u16string(buffer.Text()));
    // Focus selects the whole text: the cursor stands at 5 and the range runs from 0 to 5.
    EXPECT_EQ((std::vector<uint32_t>{5, 0, 5}),
              (std::vector<uint32_t>{buffer.Cursor(), buffer.CompositionStart(), buffer.CompositionEnd()}));
    // Starts from values that are not expected, so an output left unwritten fails the check.
    uint32_t open = 9, mode = 9;
    EventGetLayout(&open, &mode);
    EXPECT_EQ((std::vector<uint32_t>{0, 5}), (std::vector<uint32_t>{open, mode}));
    Key(id, FRAME_MSG_KEY_DOWN, 24);  // Home
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0}),
              (std::vector<uint32_t>{buffer.Cursor(), buffer.CompositionStart(), buffer.CompositionEnd()}));
    Type(id, u"x");
    EXPECT_EQ(u"xhello", std::u16string(buffer.Text()));
    EXPECT_EQ(1u, buffer.Cursor());
    // The cursor comes first and the other end second; the buffer gets the range in rising order,
    // 2 to 4.
    CtlEditSetSelection(id, 4, 2);  // a selection set by message reaches it too
    EXPECT_EQ((std::vector<uint32_t>{4, 2, 4}),
              (std::vector<uint32_t>{buffer.Cursor(), buffer.CompositionStart(), buffer.CompositionEnd()}));
    State(id, 1, 4);
    FrameKillFocus(id);
    EventGetLayout(&open, &mode);
    // Losing focus resets the mode to 0, while the open state of 1 is kept.
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), (std::vector<uint32_t>{open, mode}));
    // An edit without the input-method style leaves the buffer alone.
    const FrameId plain = FrameCreate(parent, 0, 9, CtlEditProc, 0);
    FrameSetFocus(plain);
    Type(plain, u"zz");
    CtlEditSetSelection(plain, 1, 1);
    EXPECT_EQ(u"zz", Text(plain));
    // The buffer still holds the text and cursor of the first edit, although that edit has lost
    // focus.
    EXPECT_EQ(u"xhello", std::u16string(buffer.Text()));
    EXPECT_EQ(4u, buffer.Cursor());
}

TEST_F(CtlImeTest, TheOwnerGivesTheInputLayerTheAreaBetweenItsCaretLineAndItsTop) {
    const FrameId id = MakeEdit();
    FrameSetFocus(id);
    State(id, 1, 4);
    FrameImeCandidateMsg cands = {1, 3, 1, 0, 0, 9, 3, 12, u"a\0b\0c\0"};
    Send(id, FRAME_MSG_IME_CANDIDATES_OPENED, &cands);
    Frame();
    // Stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(m_ime.areas.empty());
    const std::vector<int32_t> area = m_ime.areas.back();
    EXPECT_LE(0, area[0]);
    EXPECT_LT(area[0], area[2]);
    EXPECT_LE(area[2] - area[0], 200);
    // The area is in whole numbers, so a difference of 1 is allowed for rounding.
    EXPECT_NEAR(20, area[3] - area[1], 1);  // from the top edge down to the anchor line at the bottom
}

}  // namespace
