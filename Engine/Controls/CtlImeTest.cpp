#include "Engine/Controls/CtlIme.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Input/InputImeLeast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using CtlTest::Str;

namespace {

std::vector<std::pair<uint32_t, uint32_t>> s_commands;

void RecordCommand(uint32_t code, uint32_t value) {
    s_commands.emplace_back(code, value);
}

class CtlImeTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        s_commands.clear();
        ImeCommandSetSink(RecordCommand);
    }
    void TearDown() override {
        ImeCommandSetSink(nullptr);
        CFixture::TearDown();
    }
    FrameId MakeEdit() {
        const FrameId id = FrameCreate(parent, CTL_EDIT_STYLE_ENABLE_IME, 6, CtlEditProc, 0);
        FrameSetPlacement(id, {0, 100}, {200, 20});
        return id;
    }
    static void State(FrameId id, uint32_t open, uint32_t language) {
        const uint32_t words[2] = {open, language};
        Send(id, FRAME_MSG_IME_STATE, words);
    }
    using Commands = std::vector<std::pair<uint32_t, uint32_t>>;
};

TEST_F(CtlImeTest, CompositionNeedsALanguageAndFocusLossCancelsItInOrder) {
    const FrameId id = MakeEdit();
    FrameSetFocus(id);
    EXPECT_EQ((Commands{{IME_CMD_ENABLE, 0}}), s_commands);
    const uint32_t clauses[3] = {0, 2, 1};
    CtlImeComposition comp = {0, 2, 2, 1, 0, u"\u306B\u307B", 3, clauses, 1};
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    EXPECT_EQ(u"", Text(id));  // no language yet: ignored
    State(id, 1, 4);
    notices.clear();
    State(id, 1, 4);  // the same state again changes nothing
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    EXPECT_EQ(u"\u306B\u307B", Text(id));
    EXPECT_EQ((std::vector<uint32_t>{CTL_EDIT_NOTIFY_CHANGED}), NoticeIds());
    CtlImeCandidates cands = {1, 3, 1, 0, 0, 9, 3, 0, u"a\0b\0c\0"};
    Send(id, FRAME_MSG_IME_CANDIDATES_OPENED, &cands);
    ASSERT_NE(0u, FrameGetChild(id, 1));
    Frame();
    s_commands.clear();
    FrameKillFocus(id);
    EXPECT_EQ((Commands{{IME_CMD_CANCEL, 0}, {IME_CMD_CLOSE_CANDIDATES, 0}, {IME_CMD_DISABLE, 0}}), s_commands);
    EXPECT_EQ(0u, FrameGetChild(id, 1));
}

TEST_F(CtlImeTest, TypingDuringACompositionCompletesItFirst) {
    const FrameId id = MakeEdit();
    FrameSetFocus(id);
    State(id, 1, 1);
    CtlImeComposition comp = {0, 1, 1, 1, 1, u"\uAC00", 2, nullptr, 0};
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    s_commands.clear();
    const uint32_t rec[4] = {u'x', 0, 0, 0};
    Send(id, FRAME_MSG_CHAR, rec);
    EXPECT_EQ((Commands{{IME_CMD_COMPLETE, 0}}), s_commands);
}

TEST_F(CtlImeTest, CompositionPaintsItsClausesAndSelectsTheTargetClause) {
    const FrameId id = MakeEdit();
    FrameSetFocus(id);
    State(id, 1, 3);
    // "abcd": clause "ab" input (0), clause "cd" the converted target (1).
    const uint32_t clauses[6] = {0, 2, 0, 2, 4, 1};
    CtlImeComposition comp = {4, 4, 4, 1, 0, u"abcd", 5, clauses, 2};
    Send(id, FRAME_MSG_IME_COMPOSITION, &comp);
    Frame();
    const std::vector<uint32_t> colours = DrawnColours();
    auto has = [&](uint32_t c) { return std::find(colours.begin(), colours.end(), c) != colours.end(); };
    EXPECT_TRUE(has(0x80C8C832u));  // clause attribute 0
    EXPECT_TRUE(has(0xFF64C864u));  // clause attribute 1
    EXPECT_TRUE(has(0x60A096DCu));  // the target clause drawn as the selection
    // A Korean composition shows a blinking block and no caret.
    CtlImeComposition korean = {0, 1, 1, 1, 1, u"\uAC00", 2, nullptr, 0};
    Send(id, FRAME_MSG_IME_COMPOSITION, &korean);
    Frame();
    const std::vector<uint32_t> block = DrawnColours();
    EXPECT_EQ(std::find(block.begin(), block.end(), 0xFFF0F0F0u), block.end());
}

TEST_F(CtlImeTest, CandidateRowsAreLabelledAndAClickPicksFromThePage) {
    const FrameId cand = FrameCreate(parent, 0, 7, CtlImeCandProc, 0);
    // Page 20..29 of 40, labels from 10: the first row is labelled 0.
    CtlImeCandidates c = {0, 40, 10, 21, 20, 10, 10, 0, u"a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0"};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &c, 0);
    CtlTextSelectableNumber number = {-1, 0};
    FrameSendMsg(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST), CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, 0, &number);
    EXPECT_EQ(0, number.number);
    FrameSendMsg(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 1), CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, 0, &number);
    EXPECT_EQ(11, number.number);
    EXPECT_EQ(1u, CtlGetMsg75(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 1)));  // the selection, 21
    s_commands.clear();
    Mouse(FrameGetChild(cand, 5), FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ((Commands{{IME_CMD_SELECT_CANDIDATE, 23}, {IME_CMD_CLOSE_CANDIDATES, 0}}), s_commands);
}

TEST_F(CtlImeTest, APageOfMoreRowsThanTheWindowHasIsIgnored) {
    const FrameId cand = FrameCreate(parent, 0, 7, CtlImeCandProc, 0);
    CtlImeCandidates ok = {0, 3, 1, 0, 0, 3, 3, 0, u"a\0b\0c\0"};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &ok, 0);
    CtlImeCandidates big = {0, 30, 1, 0, 0, 11, 11, 0, u"a\0"};
    FrameSendMsg(cand, CTL_IME_MSG_UPDATE, &big, 0);
    // The rows of the last good page stay.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 2)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(cand, CTL_IME_CAND_CHILD_FIRST + 3)));
}

TEST_F(CtlImeTest, PageTextCountsPagesAndAnEmptyPageSizeShowsNone) {
    struct Case {
        int32_t selected;
        uint32_t count, pageStart, pageSize;
        const wchar* text;
    };
    const Case cases[] = {
        {4, 30, 0, 9, u"5/30"}, {-1, 30, 9, 9, u"2/4"}, {-1, 30, 0, 0, u"0/0"}, {-1, 0, 0, 9, u"1/0"}};
    for (const Case& k : cases) {
        CtlImeCandidates c = {0, k.count, 1, k.selected, k.pageStart, k.pageSize, k.pageSize, 0, nullptr};
        wchar out[31];
        CtlImeCandPageText(c, out, 31);
        EXPECT_EQ(std::u16string(k.text), std::u16string(out));
    }
}

TEST_F(CtlImeTest, VerticalReadingWindowKeepsRoomForFourRows) {
    const FrameId reading = FrameCreate(parent, 0, 8, CtlImeReadingProc, 0);
    CtlImeReadingRec rec = {0, 1, 0, 0, u"ab"};
    FrameSendMsg(reading, CTL_IME_MSG_UPDATE, &rec, 0);
    const Vec2 size = FrameMeasureNativeSize(reading, {500, 500});
    EXPECT_FLOAT_EQ(4 * 20 + 10, size.y);
    EXPECT_FLOAT_EQ(20 + 6, size.x);
    CtlImeReadingRec wide = {1, 2, 0, 0, u"ab\0cde"};
    FrameSendMsg(reading, CTL_IME_MSG_UPDATE, &wide, 0);
    const Vec2 across = FrameMeasureNativeSize(reading, {500, 500});
    EXPECT_FLOAT_EQ(20 + 30 + 3 + 6, across.x);
    EXPECT_FLOAT_EQ(20 + 4, across.y);
}

}  // namespace
