/*
 * Runs the character info panel and the delete prompt as live child frames of the fixture's parent
 * and checks what they show, lay out and report. The panel tests build a record, hand it to
 * SetCharacter and read the child frames by code, comparing coded text so that both the text id
 * and its parameters are covered. The prompt tests type into the name edit and read the Delete
 * button's state. What the prompt reports is read from the fixture's list of notices, which a test
 * clears before a second round.
 */
#include "Game/Ui/Widgets/CharSelect/CsInfo.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharConst.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/CharSelect/CsTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace CsTest;

// The engine key that confirms an edit.
constexpr uint32_t ENGINE_KEY_ENTER = 20;

// The array holds terminated text once it has elements; a count of zero is turned into an empty
// string without reading the pointer.
std::u16string CodedText(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

std::u16string Coded(const wchar* text) {
    return std::u16string(text);
}

// Child codes of the panel, as the tests use them: 0 is the name, 1 the map, 2 the completion and
// 3 the level with the profession.
class CharSelectInfoTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        frame = FrameCreate(parent, 0x10, 6, CharSelectInfoProc, nullptr);
        info = Ui::CCharSelectInfo::FromFrameId(frame);
        ASSERT_NE(nullptr, info);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(frame, code); }
    bool Shown(int32_t code) const { return FrameIsShown(Child(code)); }

    CAccount account;
    FrameId frame = 0;
    Ui::CCharSelectInfo* info = nullptr;
};

// The byte is scaled so that 255 is 100 percent: 128 gives 50.2 and shows 50, 254 gives 99.6 and
// still shows 99. Only a full 255 may read as complete. Each case is checked twice, from the
// function and from the line the panel shows.
TEST_F(CharSelectInfoTest, CompletionIsAWholePercentRoundedDown) {
    const struct {
        uint8_t completion;
        uint32_t percent;
    } CASES[] = {{0, 0}, {1, 0}, {3, 1}, {128, 50}, {254, 99}, {255, 100}};
    for (const auto& c : CASES) {
        EXPECT_EQ(c.percent, Ui::CharSelectCompletionPercent(c.completion)) << int(c.completion);
        CharSummary summary = Summary();
        summary.completion = c.completion;
        const GcCharacterRecord record = Record(u"Ann", 0, summary);
        info->SetCharacter(&record);
        EXPECT_EQ(Coded(TextEncodeIdArgs(59823, {TextParamNumber(1, c.percent)})), CodedText(Child(2)))
            << int(c.completion);
    }
}

TEST_F(CharSelectInfoTest, AValidRecordFillsEveryLineAndRemembersItsGuild) {
    CharSummary summary = Summary(42, 1);
    summary.guildId[0] = 7;
    summary.race = 3;
    const GcCharacterRecord record = Record(u"Ann", 0, summary);
    info->SetCharacter(&record);
    for (int32_t code = 0; code < 4; ++code)
        EXPECT_TRUE(Shown(code)) << code;
    EXPECT_EQ(Coded(TextEncodeIdArgs(59821, {TextParamNumber(1, 42), TextParamString(7, ConstCharProfessionGetName(1))})),
              CodedText(Child(3)));
    // The map is named by its name text, a coded parameter.
    EXPECT_EQ(Coded(TextEncodeIdArgs(59822, {TextParamString(13, TextEncodeId(MAP_KNOWN_TEXT))})), CodedText(Child(1)));
    EXPECT_EQ(7, info->GetGuildId()[0]);
    EXPECT_EQ(3u, info->GetRace());
}

TEST_F(CharSelectInfoTest, AnInvalidSummaryShowsTheNameOnlyAndNullEmptiesThePanel) {
    // Level 81 is what makes this summary invalid. The name comes from the record itself, so it
    // can still be shown while the three lines that need the summary stay hidden.
    const GcCharacterRecord bad = Record(u"Bob", 0, Summary(81));
    info->SetCharacter(&bad);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_FALSE(Shown(3));
    // A name of 20 characters is shown whole, without reading past it.
    const GcCharacterRecord full = Record(u"ABCDEFGHIJKLMNOPQRST");
    info->SetCharacter(&full);
    TFArray<wchar> shown;
    CtlTextGetPlainText(Child(0), &shown);
    EXPECT_EQ(u"ABCDEFGHIJKLMNOPQRST", CtlTest::Str(shown));
    // Null must also hide the name, which the record before it had shown.
    info->SetCharacter(nullptr);
    for (int32_t code = 0; code < 4; ++code)
        EXPECT_FALSE(Shown(code)) << code;
}

// A new selection lays the lines out again: a longer name is not cut to the
// width of the name shown before it.
TEST_F(CharSelectInfoTest, ALongerNameIsPlacedAtItsOwnWidth) {
    FrameSetPlacement(frame, {0, 0}, {400, 200});
    const GcCharacterRecord shortName = Record(u"Hero");
    info->SetCharacter(&shortName);
    // Sizes are read after a frame has run, because the new text only takes effect on the layout
    // there.
    Frame();
    // Text here is 10 units wide per character: four letters give 40, and the six of the next name
    // give 60.
    EXPECT_NEAR(40.0f, FrameGetSize(Child(0)).x, 0.01f);
    const GcCharacterRecord longName = Record(u"Tovima");
    info->SetCharacter(&longName);
    Frame();
    EXPECT_NEAR(60.0f, FrameGetSize(Child(0)).x, 0.01f);
}

// Child codes of the prompt: 0 is the text, 1 the name box, 2 Delete and 3 Cancel.
class CharSelectDeletePromptTest : public CtlTest::CFixture {
protected:
    void Open(const wchar* name) {
        prompt = FrameCreate(parent, 0x10, 8, CharSelectionDeletePromptProc, name);
        ASSERT_NE(0u, prompt);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(prompt, code); }
    // The name box's edit, which takes the keys.
    FrameId Field() const { return FrameGetChild(Child(1), CTL_EDIT_BOX_CHILD_EDIT); }
    bool DeleteEnabled() const { return FrameIsEnabled(Child(2)); }
    void Press(int32_t code) { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, 0, 0); }
    // The edit's confirm key.
    void Enter() { Key(Field(), FRAME_MSG_KEY_DOWN, ENGINE_KEY_ENTER); }

    FrameId prompt = 0;
};

TEST_F(CharSelectDeletePromptTest, DeleteOpensOnlyForTheExactNameAndReportsIt) {
    // The name edit capitalises what is typed, so a name of other case
    // cannot be matched.
    Open(u"abc");
    EXPECT_FALSE(DeleteEnabled());
    Type(Field(), u"abc");
    EXPECT_EQ(u"Abc", Text(Child(1)));
    EXPECT_FALSE(DeleteEnabled());
    // The confirm key obeys the same match as the button, so a name that does not match reports
    // nothing.
    Enter();
    EXPECT_TRUE(notices.empty());
    // The next prompt is created under the same parent with the same child code, so the first one
    // is removed before it.
    FrameDestroy(prompt);
    notices.clear();

    Open(u"Abc");
    Type(Field(), u"Ab");
    EXPECT_FALSE(DeleteEnabled());
    // Typing appends: "Ab" and "c" make the exact name, and the "d" further down makes "Abcd",
    // which closes the button again.
    Type(Field(), u"c");
    EXPECT_TRUE(DeleteEnabled());
    Enter();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(3u, notices[0].notifyId);
    EXPECT_EQ(u"Abc", std::u16string(static_cast<const wchar*>(notices[0].data)));
    Type(Field(), u"d");
    EXPECT_FALSE(DeleteEnabled());
}

TEST_F(CharSelectDeletePromptTest, CancelReportsFourWithoutAName) {
    Open(u"Abc");
    Press(3);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(4u, notices[0].notifyId);
    EXPECT_EQ(nullptr, notices[0].data);
}

TEST_F(CharSelectDeletePromptTest, CancelTakesTheBottomRightCornerAndDeleteStandsToItsLeft) {
    McTest::CRecordingMaterialCache materials;
    Open(u"Abc");
    FrameSetPlacement(prompt, {0, 0}, {400, 200});
    Frame();
    const Vec2 cancel = FrameGetPosition(Child(3)), cancelSize = FrameGetSize(Child(3));
    const Vec2 del = FrameGetPosition(Child(2)), delSize = FrameGetSize(Child(2));
    // A button without a size would make the edge checks below meaningless, so both widths are
    // checked first.
    ASSERT_GT(cancelSize.x, 0.0f);
    ASSERT_GT(delSize.x, 0.0f);
    EXPECT_NEAR(400.0f, cancel.x + cancelSize.x, 0.01f);
    EXPECT_NEAR(cancel.x, del.x + delSize.x, 0.01f);
    // Both on the bottom edge, below the name edit.
    EXPECT_NEAR(0.0f, cancel.y, 0.01f);
    EXPECT_NEAR(0.0f, del.y, 0.01f);
    // Positions count upward from the bottom edge, so the top of Cancel may reach the lower edge
    // of the name box but not pass it.
    EXPECT_LT(cancel.y + cancelSize.y, FrameGetPosition(Child(1)).y + 0.01f);
}

// The prompt's text leaves out the markers of coded text a server name may
// hold; the name it compares with and reports stays whole.
TEST_F(CharSelectDeletePromptTest, ANameWithControlCharactersIsShownWithoutThem) {
    TestSupport::CLogLines log;
    // Character 1 is a control character inside the name; opening the prompt has to log it and
    // still create the text child.
    const std::u16string name = u"A\u0001bc";
    Open(name.c_str());
    EXPECT_NE(0u, Child(0));
    EXPECT_TRUE(log.Has("control characters", LOG_ERROR));
    Press(3);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(4u, notices[0].notifyId);
    wchar shown[CHAR_SELECT_NAME_CHARS];
    CharSelectDisplayName(name.c_str(), shown);
    EXPECT_EQ(u"Abc", std::u16string(shown));
    // Display names are cut to the buffer as well: of these 23 letters the first 20 remain.
    CharSelectDisplayName(u"Abcdefghijklmnopqrstuvw", shown);
    EXPECT_EQ(u"Abcdefghijklmnopqrst", std::u16string(shown));
}

TEST_F(CharSelectDeletePromptTest, ANameOfTwentyCharactersFitsAndNoMore) {
    const std::u16string full = u"Abcdefghijklmnopqrst";
    Open(full.c_str());
    // 21 characters are typed; the edit drops the last one, and the 20 that remain match the name.
    Type(Field(), full + u"u");
    EXPECT_EQ(full, Text(Child(1)));
    EXPECT_TRUE(DeleteEnabled());
    Enter();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(full, std::u16string(static_cast<const wchar*>(notices[0].data)));
}

}  // namespace
