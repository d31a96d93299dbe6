/*
 * Drives the tracker's quest entry with hand-built quest content and checks its rows, opacities,
 * titles, cues and dialog commands. A typical test builds a CStoryQuest, lays a CQuest over its
 * definition, makes the goal active and then creates the entry frame. Changes go in through the
 * quest's step calls, mouse messages or title notifications; results come back through the row
 * list, frame queries and the two recorders that the fixture installs. Fades and the folding delay
 * are stepped with ui.Frame, so a test decides exactly how many seconds have passed.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblQuest.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBlocks.h"

#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharPlayerTestSupport.h"
#include "Game/Char/CharQuest.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Services/File3/FileArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// The click test reads and resets preference 23 through these two to see that a press selected a
// tab.
uint32_t PrefGetValue(uint32_t pref);
void PrefSetValue(uint32_t pref, uint32_t value);

namespace {

using namespace Ui::ObjectiveList;

// Takes arguments of any type and number, so a generated override can use up its parameters
// without tripping unused-parameter warnings.
template <typename... T>
void Ignore(const T&...) {}

// The scene's dialog creator, recording the commands it receives.
struct CCreator final : Ui::IDialogMgrCommand {
// Expands to one override per dialog command. The args parameter arrives with its own parentheses,
// which turns "Ignore args" into a call, and #name stores the method's name as text, so a test can
// compare against "OpenHero". The gate and kind columns go unused here.
#define RECORD(ret, name, params, args, gate, kind) \
    ret name params override {                      \
        Ignore args;                                \
        calls.push_back(#name);                     \
        return DialogNoResult<ret>();               \
    }
    UI_DIALOG_COMMANDS(RECORD)
#undef RECORD
    std::vector<std::string> calls;
};

class CRecordingAu final : public Au::IAuContext {
public:
    // Cues are kept in playing order, so comparing the whole vector also proves that no extra cue
    // was played.
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// A quest of one goal with seven steps.
struct CStoryQuest {
    // Step ids run from 100 to 106 and their text ids from 50000 to 50006, so the last digit ties
    // an expected text to its step: 50005 belongs to step 105.
    explicit CStoryQuest(const char16_t* name = u"Story") {
        for (int32_t i = 0; i < 7; ++i) {
            steps[i].m_Id = 100 + i;
            steps[i].m_TextName = 50000 + static_cast<uint32_t>(i);
            stepPtrs[i] = &steps[i];
        }
        goal.m_Id = 1;
        // The goal and the definition point into this object's own members, so a copy would still
        // refer to the first object's steps. Tests declare the content before the quest, which
        // makes it outlive the quest.
        goal.m_Step.data = stepPtrs;
        goal.m_Step.count = 7;
        goalPtr = &goal;
        def.m_header.m_contentType = Content::CQuestDef::TYPE;
        def.m_header.m_name.full = name;
        def.m_Goal.data = &goalPtr;
        def.m_Goal.count = 1;
    }
    Content::CQuestStep steps[7]{};
    const Content::CQuestStep* stepPtrs[7]{};
    Content::CQuestGoal goal{};
    const Content::CQuestGoal* goalPtr = nullptr;
    Content::CQuestDef def{};
};

// Reads the text from the title's child 0 in coded form, so expectations can be built with
// TextEncodeId and need no resolved string.
std::u16string TitleText(FrameId title) {
    TFArray<wchar> coded;
    FrameSendMsg(FrameGetChild(title, 0), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return CtlTest::Str(coded);
}

class OblQuestTest : public SbTest::CControlledFixture {
protected:
    // The base fixture comes first, since the recorders are installed into the services it leaves
    // running; both are handed over by address and stay owned by the fixture.
    void SetUp() override {
        CControlledFixture::SetUp();
        AuContextSet(&au);
        UiGetDialogMgr()->SetCommand(&creator);
    }
    void TearDown() override {
        // The dialog manager lets go of the creator before the base fixture shuts down, while the
        // Au context stays set until that is done. Both pointers must be cleared here because the
        // recorders die with the fixture.
        UiGetDialogMgr()->SetCommand(nullptr);
        CControlledFixture::TearDown();
        AuContextSet(nullptr);
    }
    // A quest with its first five steps completed.
    FrameId CreateEntry(CharClient::CQuest& quest) {
        EXPECT_TRUE(quest.SetActiveGoal(1));
        // Ids 100 to 104 are completed before the frame exists, leaving 105 and 106 open. The
        // entry therefore meets them as already done, and a later CompleteStep is the first
        // completion it sees live.
        for (uint32_t id = 100; id < 105; ++id)
            EXPECT_TRUE(quest.SetStepState(id, CharClient::QUEST_STEP_FLAG_COMPLETE, 0));
        const QuestFrameParams params = {0, &quest, nullptr};
        entry = FrameCreate(parent, 0x30, 0x20005, OblQuestFrameProc, &params);
        return entry;
    }
    std::vector<OblQuestRow> Rows() const {
        OblQuestRow rows[16];
        // The count is clamped to the buffer, so building the vector stays within the 16 slots
        // even if a larger count is reported. The test with 102 steps uses its own buffer instead.
        const uint32_t n = std::min(OblQuestGetRows(entry, rows, 16), 16u);
        return std::vector<OblQuestRow>(rows, rows + n);
    }
    // Gives 1 for a done row and 0 for an open one in list order, so 1, 1, 0, 0 reads as two done
    // rows above two open ones.
    std::vector<uint32_t> DoneFlags() const {
        std::vector<uint32_t> flags;
        for (const OblQuestRow& row : Rows())
            flags.push_back(row.done);
        return flags;
    }

    CRecordingAu au;
    CCreator creator;
    FrameId entry = 0;
};

TEST_F(OblQuestTest, TheTwoLatestCompletedStepsStayDimmedAboveTheOpenOnes) {
    CStoryQuest content;
    CharClient::CQuest quest(nullptr, &content.def, false);
    CreateEntry(quest);
    // Steps 103 and 104 done, 105 and 106 open.
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 0, 0}), DoneFlags());
    const std::vector<OblQuestRow> rows = Rows();
    EXPECT_NEAR(0.5f, FrameGetOpacity(FrameGetChild(entry, rows[0].code)), 1e-6f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(FrameGetChild(entry, rows[2].code)), 1e-6f);
    // Child codes count from the first row created, not from the step's place in the goal: step
    // 103 is the fourth step but gets code 5.
    EXPECT_EQ(OBL_QUEST_FIRST_ROW, rows[0].code);

    ASSERT_TRUE(quest.CompleteStep(105));
    EXPECT_EQ(std::vector<uint32_t>{147}, au.cues);
    // The list drops step 103 at once, though its frame lives on until the fade ends. That is why
    // the old codes in rows are still used for the lookups below.
    const std::vector<OblQuestRow> after = Rows();
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ(rows[1].code, after[0].code);  // the oldest completed row left
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 0}), DoneFlags());
    // It fades out and goes; the newly done row dims to half over a second.
    EXPECT_NE(0u, FrameGetChild(entry, rows[0].code));
    // Ten frames make 0.5 seconds, halfway through the dimming. An even fade from 1.0 to 0.5 would
    // stand near 0.75 here, clear of the 0.6 limit.
    for (int i = 0; i < 10; ++i)
        ui.Frame(0.05f);
    EXPECT_GT(FrameGetOpacity(FrameGetChild(entry, rows[2].code)), 0.6f) << "still dimming";
    // Fourteen more frames bring the total to 1.2 seconds, past the end of both fades.
    for (int i = 0; i < 14; ++i)
        ui.Frame(0.05f);
    EXPECT_EQ(0u, FrameGetChild(entry, rows[0].code));
    EXPECT_NEAR(0.5f, FrameGetOpacity(FrameGetChild(entry, rows[2].code)), 1e-3f);
    // The entry publishes its hint anchor while it exists.
    EXPECT_EQ(ANCHOR_POINT_FLAG_SHOWN, AnchorPointGetFlags(9));
    FrameDestroy(entry);
    EXPECT_EQ(0u, AnchorPointGetFlags(9));
}

// A second done step joins the first; only a third sends the oldest away.
TEST_F(OblQuestTest, TwoDoneStepsStayWhenTheSecondCompletes) {
    CStoryQuest content;
    CharClient::CQuest quest(nullptr, &content.def, false);
    ASSERT_TRUE(quest.SetActiveGoal(1));
    ASSERT_TRUE(quest.SetStepState(100, CharClient::QUEST_STEP_FLAG_COMPLETE, 0));
    const QuestFrameParams params = {0, &quest, nullptr};
    entry = FrameCreate(parent, 0x30, 0x20005, OblQuestFrameProc, &params);
    // One done row and six open ones. Completing 101 turns an open row into a done one, so the
    // total stays at seven.
    ASSERT_EQ(7u, Rows().size());
    ASSERT_TRUE(quest.CompleteStep(101));
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 0, 0, 0, 0, 0}), DoneFlags());
    FrameDestroy(entry);
}

// The latest two completed steps are kept wherever they lie, the first step
// too; a step with an objective gets the objective's row, a done step or one
// without an objective the quest's own line; flag 1 picks the neutral bullet.
TEST_F(OblQuestTest, RowsKeepTheLatestDoneStepsAndFollowTheirObjective) {
    OblTest::CObjectives objectives;
    objectives.Add(7, 0);
    // Done rows come first, then the open ones in step order. With 101, 103 and 105 done, the list
    // is 103, 105, 100, 102, 104, 106: step 101 is dropped, and 105 has style 0x130 despite its
    // objective because it is done. In the other two cases 105 is open and shows 0x30. Bit 0x100
    // marks the quest's own line and 0x200 the neutral bullet, so step 106 ends up with 0x330.
    struct Case {
        std::vector<uint32_t> done;
        std::vector<uint32_t> flags, styles;
    } cases[] = {
        {{100}, {1, 0, 0, 0, 0, 0, 0}, {0x130, 0x130, 0x130, 0x130, 0x130, 0x30, 0x330}},
        {{100, 102}, {1, 1, 0, 0, 0, 0, 0}, {0x130, 0x130, 0x130, 0x130, 0x130, 0x30, 0x330}},
        {{101, 103, 105}, {1, 1, 0, 0, 0, 0}, {0x130, 0x130, 0x130, 0x130, 0x130, 0x330}},
    };
    for (const Case& c : cases) {
        // The cases complete one, two and three steps, so the size alone identifies a failing
        // case.
        SCOPED_TRACE(c.done.size());
        CStoryQuest content;
        content.steps[6].m_Flags = 1;  // neutral bullet
        CharClient::CQuest quest(nullptr, &content.def, false);
        ASSERT_TRUE(quest.SetActiveGoal(1));
        ASSERT_TRUE(quest.SetStepObjective(105, 7));
        for (const uint32_t id : c.done)
            ASSERT_TRUE(quest.SetStepState(id, CharClient::QUEST_STEP_FLAG_COMPLETE, 0));
        const QuestFrameParams params = {0, &quest, nullptr};
        entry = FrameCreate(parent, 0x30, 0x20005, OblQuestFrameProc, &params);
        EXPECT_EQ(c.flags, DoneFlags());
        // Only the low twelve style bits are compared; higher bits on the frame don't affect the
        // result.
        std::vector<uint32_t> styles;
        for (const OblQuestRow& row : Rows())
            styles.push_back(Frame::FrFind(FrameGetChild(entry, row.code))->styles & 0xFFF);
        EXPECT_EQ(c.styles, styles);
        FrameDestroy(entry);
    }
}

TEST_F(OblQuestTest, AStepThatAppearsIsAnnouncedInGoldUnlessItIsQuiet) {
    struct CAnnounced {
        static void On(uint32_t, const void* param, void* user) {
            const auto* rec = static_cast<const Ui::AnnouncementRequestRec*>(param);
            // Everything needed is copied out during the callback, so no pointer into the request
            // is kept. The banner anchor is stored as kind and the queue anchor as area.
            static_cast<CAnnounced*>(user)->seen.push_back({rec->bannerAnchor, rec->queueAnchor, OblTest::AnnouncedRgba(param)});
        }
        struct Seen {
            uint32_t kind, area;
            std::array<uint8_t, 4> rgba;
        };
        std::vector<Seen> seen;
    } announced;
    FrameRegisterBroadcast(Ui::UI_MSG_ANNOUNCEMENT_REQUEST, &CAnnounced::On, &announced);
    CStoryQuest content;
    content.steps[6].m_Flags = 1u << 3;  // no announcement
    CharClient::CQuest quest(nullptr, &content.def, false);
    CreateEntry(quest);
    ASSERT_TRUE(quest.SetStepHidden(105, true));
    ASSERT_TRUE(quest.SetStepHidden(106, true));
    // Drops anything announced during creation or hiding, so the counts below come from the two
    // reveals alone.
    announced.seen.clear();
    ASSERT_TRUE(quest.SetStepHidden(105, false));
    ASSERT_EQ(1u, announced.seen.size());
    EXPECT_EQ(9u, announced.seen[0].kind);
    EXPECT_EQ(55u, announced.seen[0].area);
    EXPECT_EQ(OblTest::ANNOUNCED_GOLD, announced.seen[0].rgba);
    // Step 106 carries flag bit 3, so its reveal leaves the count at one.
    ASSERT_TRUE(quest.SetStepHidden(106, false));
    EXPECT_EQ(1u, announced.seen.size());
    FrameUnregisterBroadcast(Ui::UI_MSG_ANNOUNCEMENT_REQUEST, &CAnnounced::On, &announced);
}

TEST_F(OblQuestTest, TheDemoQuestKeepsNoCompletedRow) {
    CStoryQuest content(u"brand demo quest");
    CharClient::CQuest quest(nullptr, &content.def, false);
    CreateEntry(quest);
    // The same five steps are done as in the first test, yet only 105 and 106 are listed.
    // Completing 105 then leaves 106 alone.
    EXPECT_EQ((std::vector<uint32_t>{0, 0}), DoneFlags());
    ASSERT_TRUE(quest.CompleteStep(105));
    ASSERT_EQ(1u, Rows().size());
    EXPECT_EQ(0u, DoneFlags()[0]);
    FrameDestroy(entry);
}

// On a map of type 5 the entry folds to its title two minutes after the last
// change, naming the first open step; a press unfolds it for good, until the
// next change starts the two minutes again. Other maps never fold it.
TEST_F(OblQuestTest, OnMapType5TheEntryFoldsToItsFirstOpenStep) {
    MissionTest::CSlot mission;
    mission.SetMap(30);
    CharTest::CPlayerContent maps;
    // Both map types go through the same script, and folds switches the expectations. Type 4
    // serves as the control that must stay open throughout.
    for (const uint32_t mapType : {5u, 4u}) {
        SCOPED_TRACE(mapType);
        maps.mapType = mapType;
        CStoryQuest content;
        content.def.m_TextName = 49000;
        CharClient::CQuest quest(nullptr, &content.def, false);
        CreateEntry(quest);
        FrameSetPlacement(entry, {0, 0}, {300, 400});
        const FrameId title = FrameGetChild(entry, 2);
        const FrameId description = FrameGetChild(entry, 3);
        ASSERT_TRUE(title && description);
        // On type 5 an unfolded title must equal the quest's name; on type 4 it must still equal
        // the text it had at creation.
        const std::u16string created = TitleText(title), name = TextEncodeId(49000);
        wchar cursorPath[FILE_ID_PATH_CHARS] = {};
        ASSERT_TRUE(FileMakeIdPath(110970, cursorPath));
        const std::u16string ownCursor = cursorPath;
        const bool folds = mapType == 5;
        // Advances in frames of at most one second, with any remainder as a shorter last frame;
        // the small threshold keeps a rounding leftover from adding another.
        auto run = [&](float seconds) {
            for (; seconds > 1e-6f; seconds -= 1.0f)
                ui.Frame(std::min(seconds, 1.0f));
        };
        run(100.0f);
        ASSERT_TRUE(quest.SetStepHidden(103, true));  // a change starts the two minutes again
        // 200 seconds after creation but only 100 after the change, so the entry is still open.
        // The next 21 seconds bring it to 121, just past the two minutes.
        run(100.0f);
        EXPECT_FALSE(OblQuestIsCollapsed(entry));
        run(21.0f);
        ASSERT_EQ(folds, OblQuestIsCollapsed(entry));
        EXPECT_EQ(!folds, FrameIsShown(description));
        EXPECT_EQ(!folds, FrameIsShown(FrameGetChild(entry, Rows()[2].code)));
        EXPECT_EQ(folds ? std::u16string(TextEncodeId(50005)) : created, TitleText(title));

        Mouse(entry, FRAME_MSG_MOUSE_DOWN, 0, true);  // unfolds; no dialog while folded
        EXPECT_FALSE(OblQuestIsCollapsed(entry));
        EXPECT_EQ(folds ? name : created, TitleText(title));
        EXPECT_TRUE(FrameIsShown(description));
        EXPECT_EQ(folds ? 0u : 1u, creator.calls.size());
        run(130.0f);
        EXPECT_FALSE(OblQuestIsCollapsed(entry));  // stays open after a press
        // Completing a step is a change too, so it restarts the countdown that the press had
        // stopped.
        ASSERT_TRUE(quest.CompleteStep(105));
        run(121.0f);
        EXPECT_EQ(folds, OblQuestIsCollapsed(entry));
        // A click on the title folds and unfolds on type 5 only.
        FrameNotifyParent(title, OBL_NOTIFY_CLICKED, 0, nullptr);
        EXPECT_FALSE(OblQuestIsCollapsed(entry));
        FrameNotifyParent(title, OBL_NOTIFY_CLICKED, 0, nullptr);
        EXPECT_EQ(folds, OblQuestIsCollapsed(entry));
        // A fold made by a click also turns off the title's mouse input; the unfold caused by the
        // next change must restore 0x11.
        EXPECT_EQ(folds ? 0u : 0x11u, Frame::FrFind(title)->mouseEnable);  // folded by a click
        // Folded by a click, the entry shows the plain cursor, not its own.
        ui.PostMouse(26, 5, 5.0f / 1024.0f, 5.0f / 768.0f);
        int32_t hx = 0, hy = 0;
        const wchar* cursor = FrameGetActiveCursorFile(&hx, &hy);
        EXPECT_EQ(!folds, cursor && std::u16string(cursor) == ownCursor);
        // A change unfolds it; a click's fold and unfold before the two
        // minutes leave it open.
        ASSERT_TRUE(quest.SetStepHidden(104, true));
        EXPECT_FALSE(OblQuestIsCollapsed(entry));
        EXPECT_EQ(folds ? name : created, TitleText(title));
        EXPECT_EQ(0x11u, Frame::FrFind(title)->mouseEnable);
        FrameNotifyParent(title, OBL_NOTIFY_CLICKED, 0, nullptr);
        FrameNotifyParent(title, OBL_NOTIFY_CLICKED, 0, nullptr);
        // Runs past two minutes since the last change. The unfolding click must have cancelled the
        // pending fold, or the entry would close here.
        run(130.0f);
        EXPECT_FALSE(OblQuestIsCollapsed(entry));
        FrameDestroy(entry);
        // The recorder is shared by both passes, and the press check compares the total number of
        // calls.
        creator.calls.clear();
    }
}

TEST_F(OblQuestTest, AClickOnTheOwnExpandedQuestOpensTheStoryTab) {
    CStoryQuest content;
    CharClient::CQuest quest(nullptr, &content.def, false);
    CreateEntry(quest);
    // Starting from 0 proves that the 2 read afterwards was written by this press.
    PrefSetValue(23, 0);
    Mouse(entry, FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(2u, PrefGetValue(23));
    EXPECT_EQ(std::vector<std::string>{"OpenHero"}, creator.calls);
    // Another button does nothing.
    Mouse(entry, FRAME_MSG_MOUSE_DOWN, 2, true);
    EXPECT_EQ(1u, creator.calls.size());
    FrameDestroy(entry);
}

// The owner's name is the player's own words: markup in it shows as text.
TEST_F(OblQuestTest, AnotherPlayersQuestNamesItsOwner) {
    CStoryQuest content;
    // Each pass creates another player in the same context, so the id moves on and also feeds the
    // Guid.
    uint32_t playerId = 3;
    for (const wchar* name : {u"Bob", u"<c=#f00>Bob</c>"}) {
        SCOPED_TRACE(playerId);
        CharClient::CPlayer* bob = m_context->PlayerCreate(playerId, name, Guid{playerId, 0, 0, {}});
        ++playerId;
        ASSERT_NE(nullptr, bob);
        CharClient::CQuestMgr mgr(bob);
        CharClient::CQuest quest(&mgr, &content.def, false);
        CreateEntry(quest);
        const FrameId owner = FrameGetChild(entry, 1);
        ASSERT_NE(0u, owner);
        TFArray<wchar> coded;
        FrameSendMsg(owner, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        // The expected text is built from the quoted name, so in the second pass the colour tags
        // must reach the label as literal characters.
        const std::u16string quoted = MarkupQuoted(name, MARKUP_QUOTE_ONE_LINE);
        EXPECT_EQ(std::u16string(TextEncodeIdArgs(49612, {TextParamString(7, quoted.c_str())})), CtlTest::Str(coded));
        FrameDestroy(entry);
    }
}

TEST_F(OblQuestTest, PastAHundredRowsACompletedRowMakesWayForTheNextHidden) {
    constexpr int32_t STEPS = 102;
    // Sized up front so that the step addresses collected in stepPtrs stay valid; the goal takes
    // the pointer array only once it is full.
    std::vector<Content::CQuestStep> steps(STEPS);
    std::vector<const Content::CQuestStep*> stepPtrs;
    for (int32_t i = 0; i < STEPS; ++i) {
        steps[i].m_Id = 1000 + i;
        steps[i].m_TextName = 60000 + static_cast<uint32_t>(i);
        stepPtrs.push_back(&steps[i]);
    }
    CStoryQuest content;
    content.goal.m_Step.data = stepPtrs.data();
    content.goal.m_Step.count = STEPS;
    CharClient::CQuest quest(nullptr, &content.def, false);
    ASSERT_TRUE(quest.SetActiveGoal(1));
    const QuestFrameParams params = {0, &quest, nullptr};
    entry = FrameCreate(parent, 0x30, 0x20005, OblQuestFrameProc, &params);
    std::vector<OblQuestRow> rows(128);
    rows.resize(OblQuestGetRows(entry, rows.data(), 128));
    // All 102 rows are listed although only 100 may be visible: index 99 is the last opaque one,
    // while 100 and 101 exist at zero opacity.
    ASSERT_EQ(size_t(STEPS), rows.size());
    EXPECT_NEAR(1.0f, FrameGetOpacity(FrameGetChild(entry, rows[99].code)), 1e-6f);
    EXPECT_NEAR(0.0f, FrameGetOpacity(FrameGetChild(entry, rows[100].code)), 1e-6f);

    ASSERT_TRUE(quest.CompleteStep(1000));
    for (int i = 0; i < 15; ++i)
        ui.Frame(0.1f);
    // Index 0 fades out and index 100 fades in, so indices 1 to 100 are now visible, again a
    // hundred rows, and 101 keeps waiting. The 1.5 seconds run above cover the fades.
    EXPECT_NEAR(0.0f, FrameGetOpacity(FrameGetChild(entry, rows[0].code)), 1e-3f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(FrameGetChild(entry, rows[100].code)), 1e-3f);
    EXPECT_NEAR(0.0f, FrameGetOpacity(FrameGetChild(entry, rows[101].code)), 1e-6f);
    FrameDestroy(entry);
}

}  // namespace

namespace {

using namespace Ui::ObjectiveList;

// Counts requests for this file with the textured shader only, and covers whatever was recorded
// since the request list was last cleared.
bool Drew(const McTest::CRecordingMaterialCache& materials, uint32_t fileId) {
    return materials.Count(fileId, UI_SHADER_TEXTURED) > 0;
}

TEST_F(OblQuestTest, TitlesNameTheirStepAndDrawTheirBannerOrDecorations) {
    CStoryQuest content;
    CharClient::CQuest quest(nullptr, &content.def, false);
    ASSERT_TRUE(quest.SetActiveGoal(1));
    // GetStep(2) is the third step, id 102, whose text 50002 goes into text 47317 as parameter 13.
    const TitleParams step = {0xFFFFFFFFu, TITLE_TYPE_QUEST_STEP, quest.GetStep(2)};
    const FrameId stepTitle = FrameCreate(parent, 0x130, 7, OblTitleProc, &step);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(47317, {TextParamString(13, TextEncodeId(50002))})),
              TitleText(stepTitle));
    FrameDestroy(stepTitle);

    struct Case {
        uint32_t styles;
        bool underline, badge;
    } cases[] = {{0x130, false, false}, {0x1130, true, false}, {0x1230, false, true}, {0x1330, true, true}};
    // With bit 0x1000 set, 0x100 draws the underline and 0x200 the badge. The first case has 0x100
    // without 0x1000 and must draw neither.
    for (const Case& c : cases) {
        const TitleParams text = {0xFFFFFFFFu, TITLE_TYPE_TEXT, u"Plain"};
        const FrameId title = FrameCreate(parent, c.styles, 7, OblTitleProc, &text);
        FrameSetPlacement(title, {10, 10}, {260, 30});
        // Cleared after placement so that only the single frame below is judged, not requests left
        // by an earlier title.
        materials.requests.clear();
        ui.Frame(0.05f);
        EXPECT_EQ(c.underline, Drew(materials, 110864)) << c.styles;
        EXPECT_EQ(c.badge, Drew(materials, 111634)) << c.styles;
        EXPECT_FALSE(Drew(materials, 465256)) << c.styles;
        FrameDestroy(title);
    }
}

}  // namespace
