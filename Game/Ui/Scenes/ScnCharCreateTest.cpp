/*
 * Runs the character creation scene on a frame test harness with a fake module, view and cinema,
 * and checks what it shows, sends and asks for. Start sets a command line, loads the cinematics
 * through the small loader scene and then creates the creation scene, which takes them over. The
 * tests press buttons, call the notify interface or broadcast messages, then read the step, the
 * child frames, the recorded scene events and the fakes' counters. Steps count from 0 to 9, and
 * the page of a step is the child frame with the same code. The fakes live as long as the fixture,
 * so their counters add up when one test calls Start more than once.
 */
#include "Game/Ui/Scenes/ScnCharCreate.h"

#include "Engine/Cinema/CinTestSupport.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/CharCreate/CcAppearance.h"
#include "Game/View/ViewFakeContext.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CinTest::CRecordingScene;
using CinTest::Tokens;

// The pages take child codes 0 to 9, and these codes follow them. They must agree with the codes
// the scene gives its children, because the tests both look up frames by them and pass them to
// OnPressed as the pressed button.
constexpr int32_t CHILD_NAV = 11;
constexpr int32_t CHILD_BACK = 13;
constexpr int32_t CHILD_NEXT = 14;
constexpr int32_t CHILD_SKIP = 15;
constexpr int32_t CHILD_ERROR = 16;
constexpr int32_t CHILD_DOLL_YAW = 17;
constexpr int32_t CHILD_RACE_WARNING = 22;
// The same value as CHAR_CREATE_SCRIPT_MODEL_CHANGED, and QUERY_MODEL below equals
// CHAR_CREATE_ACTOR_PREVIEW. Both are written out as numbers, so an id changed by mistake in the
// header fails the tests instead of changing along with them.
constexpr uint64_t MODEL_EVENT = (uint64_t{99619} << 32) | 0xDB9916B1;
constexpr uint64_t QUERY_PET = (uint64_t{5164} << 32) | 0x2453B832;
constexpr uint64_t QUERY_MODEL = 1454564;

// The scene's events without the steps' actor projections, which run every
// frame.
std::vector<uint64_t> StoryEvents(const CRecordingScene* scene) {
    constexpr uint64_t PROJECT_ACTOR = 0x0039E9A266F850A7;
    // The events keep their order, so a test can compare the whole list and also notices an event
    // that is extra or comes too early.
    std::vector<uint64_t> out;
    for (uint64_t event : scene->Events())
        if (event != PROJECT_ACTOR)
            out.push_back(event);
    return out;
}

// Stands in for the creation module, with plain fields that a test may change between steps. The
// defaults matter: race 2 with sex 0 gives the token HumanMS, race 2 needs no warning in demo
// mode, and profession 1 has a cinematic scene.
class CFakeCreate final : public CharCreate::IContext {
public:
    uint8_t GetAppearanceValue(uint32_t index) override { return index == CHAR_CREATE_APPEARANCE_HEIGHT ? height : 0; }
    // A pet exists only while its definition pointer is set, so the zeroed default answers null,
    // meaning no pet.
    const CharCreate::PetInfo* GetPet() override { return pet.def ? &pet : nullptr; }
    uint32_t GetProfession() override { return profession; }
    uint32_t GetRace() override { return race; }
    uint32_t GetSex() override { return sex; }
    const wchar* GetCharacterName() override { return name.c_str(); }
    void Create() override { ++creates; }
    // Gives neither a model nor a composite, so the scene runs through its preview rebuilds
    // without any character model. The events that go with a rebuild are still sent and can be
    // tested.
    IRefCount* MakePreview(NModel::CModel** model, uint32_t options, uint32_t professionStep,
                           uint32_t refresh) override {
        (void)options, (void)professionStep, (void)refresh;
        *model = nullptr;
        ++previews;
        return nullptr;
    }

    uint32_t race = 2;
    uint32_t sex = 0;
    uint32_t profession = 1;
    // The height value 15 gives a scale factor of 1.1, which the close-up test expects to return
    // when the close-up ends.
    uint8_t height = 15;
    uint32_t creates = 0;
    uint32_t previews = 0;
    CharCreate::PetInfo pet = {};
    std::u16string name;
};

class ScnCharCreateTest : public testing::Test {
protected:
    void SetUp() override {
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        CharCreateContextSet(&m_module);
        UiSceneSetViewForTest(&m_view);
    }
    // The scene frame goes first, while the fake module and view are still set, so that its
    // teardown can still reach them. The validity check allows for a test that destroyed the frame
    // itself and left the old id in m_scene.
    void TearDown() override {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        CharCreateContextSet(nullptr);
        UiSceneSetViewForTest(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        ParamResetForTest(nullptr, 0, nullptr);
    }
    // The cinematics loaded by the scene of view 4, then the creation scene.
    void Start(std::u16string line = u"vl") {
        // Kept in a member because the parameter code is given a bare pointer to the characters. A
        // local string would be gone when Start returns.
        m_line = std::move(line);
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        // Drops the recorded scenes of an earlier run. The creation scene of that run must be
        // destroyed before this, since it is its teardown that releases the cinematics. Otherwise
        // the cinema object would still hold pointers to the scenes deleted here.
        m_cinema.scenes.clear();
        const FrameId loader = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, UiSceneCharCreateCinemaProc, nullptr);
        // The loader can go at once: the cinematics belong to the one cinema object and stay
        // loaded until the creation scene is destroyed.
        FrameDestroy(loader);
        m_scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, UiSceneCharCreateProc, nullptr);
        m_ui.Frame();
    }
    Ui::CCharCreate* Scene() const { return Ui::CCharCreate::FromFrameId(m_scene); }
    uint32_t Step() const { return Scene()->GetCurrentStep(); }
    void Press(int32_t button) { Scene()->OnPressed(button); }
    CRecordingScene* Shared() const { return m_cinema.Find(std::u16string{0xD30C, 0x0100}); }
    CRecordingScene* Profession1() const { return m_cinema.Find(std::u16string{0xB1A9, 0x0101}); }
    // Reads the coded text, not the displayed words, so the result does not depend on a loaded
    // text table. It is empty when the control has no text.
    std::u16string Counter() const {
        TFArray<wchar> coded;
        FrameSendMsg(FrameGetChild(FrameGetChild(m_scene, CHILD_NAV), 0), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // Builds the coded form that Counter is compared with: the text id with the counter, such as
    // 1/10, as its literal argument.
    static std::u16string CounterText(const wchar* text) {
        return TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
    }

    // Members are built in this order and destroyed in reverse. The fakes and the device therefore
    // exist before the harness and outlast it.
    CinTest::CRecordingCinema m_cinema;
    McTest::CRecordingMaterialCache m_materials;
    CFakeCreate m_module;
    ViewTest::CFakeContext m_view;
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    std::u16string m_line;
    FrameId m_scene = 0;
};

// By default Next goes up by one step and Back goes down by one, so Back after a skip to 9 lands
// on 8. With -pvpdemo the path is 0, 1, 2, 9: the third Next jumps from 2 to 9 and Back from there
// returns to 2.
TEST_F(ScnCharCreateTest, StepsFollowTheDefaultAndPvpDemoTables) {
    const struct {
        const char16_t* line;
        std::vector<int32_t> presses;
        uint32_t step;
    } CASES[] = {
        {u"vl", {CHILD_NEXT, CHILD_NEXT, CHILD_NEXT}, 3},
        {u"vl", {CHILD_NEXT, CHILD_NEXT, CHILD_NEXT, CHILD_NEXT, CHILD_BACK}, 3},
        {u"vl", {CHILD_NEXT, CHILD_SKIP}, 9},
        {u"vl", {CHILD_SKIP, CHILD_BACK}, 8},
        {u"vl -pvpdemo", {CHILD_NEXT, CHILD_NEXT}, 2},
        {u"vl -pvpdemo", {CHILD_NEXT, CHILD_NEXT, CHILD_NEXT}, 9},
        {u"vl -pvpdemo", {CHILD_NEXT, CHILD_NEXT, CHILD_NEXT, CHILD_BACK}, 2},
    };
    for (const auto& c : CASES) {
        Start(c.line);
        for (int32_t button : c.presses)
            Press(button);
        EXPECT_EQ(c.step, Step()) << std::string(c.line, c.line + 11) << " after " << c.presses.size();
        // Only the current step's page is shown.
        for (int32_t page = 0; page < 10; ++page)
            EXPECT_EQ(page == static_cast<int32_t>(c.step), FrameIsShown(FrameGetChild(m_scene, page))) << page;
        FrameDestroy(m_scene);
        m_scene = 0;
    }
}

// Each string holds one digit per step, read by index. For example, 0011111111 means the turning
// control is hidden on steps 0 and 1 and shown from step 2 on. Demo mode differs only on step 0,
// where skip and back are hidden as well.
TEST_F(ScnCharCreateTest, TheTurningControlSkipAndBackButtonsShowByStep) {
    // Per step 0 to 9: turning control, skip button, back button.
    const struct {
        const char16_t* line;
        const char* shown[3];
    } CASES[] = {
        {u"vl", {"0011111111", "1111111110", "1111111111"}},
        {u"vl -demo", {"0011111111", "0111111110", "0111111111"}},
    };
    for (const auto& c : CASES) {
        // Race 2 is not one of the two races that demo mode warns about, so the walk through the
        // steps is not stopped on step 0.
        m_module.race = 2;
        Start(c.line);
        for (uint32_t step = 0; step < 10; ++step) {
            ASSERT_EQ(step, Step());
            const int32_t children[3] = {CHILD_DOLL_YAW, CHILD_SKIP, CHILD_BACK};
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_EQ(c.shown[i][step] == '1', FrameIsShown(FrameGetChild(m_scene, children[i])))
                    << std::string(c.line, c.line + 3) << " step " << step << " child " << children[i];
            // Moves with AdvanceStep because it works even if a page holds the Next button. The
            // argument must be the current step, or the call is ignored. Step 9 is the last, so
            // nothing follows it.
            if (step < 9)
                Scene()->AdvanceStep(static_cast<int32_t>(step));
        }
        FrameDestroy(m_scene);
        m_scene = 0;
    }
}

TEST_F(ScnCharCreateTest, NextOnTheNameStepAsksTheModuleToCreateAndBackOnTheFirstLeaves) {
    Start();
    Press(CHILD_SKIP);
    ASSERT_EQ(9u, Step());
    Press(CHILD_NEXT);
    EXPECT_EQ(1u, m_module.creates);
    // The whole scene is disabled while the request is on its way, but the step stays 9 so the
    // player can correct the name after a failure.
    EXPECT_FALSE(FrameIsEnabled(m_scene));
    EXPECT_EQ(9u, Step());
    FrameDestroy(m_scene);

    Start(u"vl -pvpdemo");
    Press(CHILD_NEXT);
    Press(CHILD_NEXT);
    Press(CHILD_NEXT);
    ASSERT_EQ(9u, Step());
    Press(CHILD_NEXT);
    // The module is shared by both runs: one request from the first scene and one from this one
    // make 2.
    EXPECT_EQ(2u, m_module.creates);
    FrameDestroy(m_scene);

    Start();
    Press(CHILD_BACK);
    EXPECT_EQ(0u, Step());
    EXPECT_FALSE(FrameIsEnabled(m_scene));
    // Back on step 0 has no earlier step to show, so it leaves through the view, and the scene is
    // disabled meanwhile.
    EXPECT_EQ(1, m_view.leaveMissions);
}

TEST_F(ScnCharCreateTest, AStepsNextIsHeldByTheButtonButAdvanceIsNot) {
    Start();
    Ui::ICharCreateSceneNotify* notify = Scene();
    // The first argument is the child code of the page that calls, which is also its step. The
    // scene compares it with the current step.
    notify->EnableNext(0, false);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_scene, CHILD_NEXT)));
    notify->NextStep(0);
    EXPECT_EQ(0u, Step());
    notify->AdvanceStep(0);
    EXPECT_EQ(1u, Step());
    // Only the current step moves or enables.
    notify->AdvanceStep(0);
    notify->EnableNext(0, true);
    EXPECT_EQ(1u, Step());
    // The button was disabled on step 0 and stays so after the move to step 1. The late call for
    // step 0 must not enable it, or an old page could open a step that is not finished.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_scene, CHILD_NEXT)));
    notify->EnableNext(1, true);
    notify->NextStep(1);
    EXPECT_EQ(2u, Step());
    notify->BackStep(2);
    EXPECT_EQ(1u, Step());
}

TEST_F(ScnCharCreateTest, TheDemoExitButtonLogsOut) {
    Start(u"vl -demo");
    const FrameId exit = FrameGetChild(m_scene, 21);
    ASSERT_NE(0u, exit);
    // The other code, 20, must have no child here, so the exit button is the only one of the two
    // in demo mode.
    EXPECT_EQ(0u, FrameGetChild(m_scene, 20));
    FrameNotifyParent(exit, 3, 0, nullptr);
    // Counted in leaves, not in leaveMissions, which is the counter that Back on the first step
    // raises.
    EXPECT_EQ(1, m_view.leaves);
}

TEST_F(ScnCharCreateTest, TheCounterReadsStepOfTen) {
    Start();
    // The counter shows the step plus one: step 0 reads 1/10 and step 9 reads 10/10.
    EXPECT_EQ(CounterText(u"1/10"), Counter());
    Press(CHILD_NEXT);
    EXPECT_EQ(CounterText(u"2/10"), Counter());
    Press(CHILD_SKIP);
    EXPECT_EQ(CounterText(u"10/10"), Counter());
}

TEST_F(ScnCharCreateTest, ACreationRequestDisablesTheSceneUntilItFails) {
    Start();
    Press(CHILD_SKIP);
    // The message is broadcast by hand, without pressing Next, so this checks the scene's handling
    // of the message alone.
    FrameBroadcastMsg(CHAR_CREATE_MSG_REQUEST_SENT, nullptr, nullptr);
    EXPECT_FALSE(FrameIsEnabled(m_scene));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_scene, CHILD_NEXT)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_scene, CHILD_SKIP)));
    // The failure's four values are the code, product, module and line.
    TestSupport::CLogLines log;
    // The logged line joins the values in this order as 35:11:3:150. The array is passed as a bare
    // pointer, so it must hold all four.
    const uint32_t failure[4] = {35, 11, 3, 150};
    FrameBroadcastMsg(CHAR_CREATE_MSG_REQUEST_FAILED, failure, nullptr);
    EXPECT_TRUE(log.Has(std::string_view("Ui: error dialog 35:11:3:150:"))) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(FrameIsEnabled(m_scene));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_scene, CHILD_NEXT)));
    EXPECT_NE(0u, FrameGetChild(m_scene, CHILD_ERROR));
    EXPECT_EQ(9u, Step());
}

// A name the server refuses (taken, refused, reserved) is named in the
// error the screen shows.
TEST_F(ScnCharCreateTest, ARefusedNameIsNamedInTheError) {
    for (uint32_t code : {25u, 29u, 31u}) {
        SCOPED_TRACE(code);
        // The scene takes the name from the module, so it is set there and not typed into the name
        // page.
        m_module.name = u"Taken Name";
        Start();
        Press(CHILD_SKIP);
        FrameBroadcastMsg(CHAR_CREATE_MSG_REQUEST_SENT, nullptr, nullptr);
        const uint32_t failure[4] = {code, 11, 3, 150};
        FrameBroadcastMsg(CHAR_CREATE_MSG_REQUEST_FAILED, failure, nullptr);
        // The text lies several frames deep: the error child, its dialog box, the dialog's page
        // and the message text in it.
        const FrameId box = FrameGetChild(FrameGetChild(m_scene, CHILD_ERROR), 0);
        const FrameId text = FrameGetChild(FrameGetChild(box, CTL_DIALOG_CHILD_PAGE), CTL_MESSAGE_BOX_CHILD_TEXT);
        ASSERT_NE(0u, text);
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        const std::u16string shown = coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
        // The name stands unchanged inside the coded text as an argument, so searching for it is
        // enough and the wording around it does not matter.
        EXPECT_NE(std::u16string::npos, shown.find(u"Taken Name")) << std::string(shown.begin(), shown.end());
        FrameDestroy(m_scene);
        m_scene = 0;
    }
}

TEST_F(ScnCharCreateTest, InDemoModeTheFirstAndLastRaceNeedAConfirmedWarning) {
    // The two ends of the race range, 0 and 4, need the warning.
    for (uint32_t race : {0u, 4u}) {
        m_module.race = race;
        Start(u"vl -demo");
        EXPECT_FALSE(FrameIsShown(FrameGetChild(m_scene, CHILD_BACK)));
        EXPECT_FALSE(FrameIsShown(FrameGetChild(m_scene, CHILD_SKIP)));
        Press(CHILD_NEXT);
        FrameId box = FrameGetChild(m_scene, CHILD_RACE_WARNING);
        ASSERT_NE(0u, box) << race;
        EXPECT_EQ(0u, Step());
        // Cancelled: the next press asks again.
        FrameNotifyParent(box, 5, 0, nullptr);
        EXPECT_EQ(0u, FrameGetChild(m_scene, CHILD_RACE_WARNING));
        EXPECT_EQ(0u, Step());
        Press(CHILD_NEXT);
        box = FrameGetChild(m_scene, CHILD_RACE_WARNING);
        ASSERT_NE(0u, box);
        // Confirmed: on to the sex step.
        FrameNotifyParent(box, 3, 0, nullptr);
        EXPECT_EQ(1u, Step());
        EXPECT_TRUE(FrameIsShown(FrameGetChild(m_scene, CHILD_BACK)));
        // Coming back needs a new confirmation.
        Press(CHILD_BACK);
        ASSERT_EQ(0u, Step());
        // The confirmation holds for one pass only. If it were kept, a player could go back,
        // choose the other of the two races and never be warned.
        Press(CHILD_NEXT);
        EXPECT_NE(0u, FrameGetChild(m_scene, CHILD_RACE_WARNING));
        EXPECT_EQ(0u, Step());
        FrameDestroy(m_scene);
        m_scene = 0;
    }
    // Other races and the pvp demo go on at once.
    m_module.race = 2;
    Start(u"vl -demo");
    Press(CHILD_NEXT);
    EXPECT_EQ(1u, Step());
    FrameDestroy(m_scene);
    m_module.race = 0;
    // With both switches the pvp demo wins: race 0 goes on without a box.
    Start(u"vl -demo -pvpdemo");
    Press(CHILD_NEXT);
    EXPECT_EQ(1u, Step());
}

TEST_F(ScnCharCreateTest, TheCinematicsAreTheScenesOfTheirFileIds) {
    Start();
    // Eight profession scenes, for 1 to 8, and the shared one. Professions 0 and 9 have no file
    // and make no scene.
    ASSERT_EQ(9u, m_cinema.scenes.size());
    const std::u16string FILES[] = {
        {0xB1A9, 0x0101}, {0xD418, 0x0100}, {0x68B0, 0x0102}, {0xD3D6, 0x0100}, {0xB25A, 0x0101},
        {0xD345, 0x0100}, {0xB1DF, 0x0101}, {0xD395, 0x0100}, {0xD30C, 0x0100},
    };
    for (const auto& file : FILES)
        EXPECT_NE(nullptr, m_cinema.Find(file)) << std::hex << static_cast<uint32_t>(file[0]);
    // The shared scene is started and told the race's start token.
    CRecordingScene* shared = Shared();
    ASSERT_NE(nullptr, shared);
    EXPECT_TRUE(shared->IsPlaying());
    EXPECT_EQ(Tokens({u"StartRace"}), StoryEvents(shared));
    EXPECT_EQ((uint64_t{4} << 32) | 0xCCE0B6A8, shared->TokenVariable(u"RaceGenderS"));
    // Destroying the creation scene stops and releases every scene.
    FrameDestroy(m_scene);
    m_scene = 0;
    // The recording cinema keeps its scene objects after the last reference is gone, so they can
    // still be read here. The stop is expected once for each scene, including the profession
    // scenes that were not started in this test.
    for (const auto& scene : m_cinema.scenes) {
        EXPECT_EQ(0, scene->refs);
        EXPECT_EQ(1u, scene->Count('s'));
    }
}

TEST_F(ScnCharCreateTest, StepChangesSendTheirSceneEvents) {
    Start();
    CRecordingScene* shared = Shared();
    CRecordingScene* profession = Profession1();
    ASSERT_NE(nullptr, shared);
    ASSERT_NE(nullptr, profession);
    // The token for race 2 and sex 0. The scenes see it on the sex and profession steps, while the
    // race step and the appearance step set other values.
    const uint64_t humanMale = TokenFromString(u"HumanMS");
    Press(CHILD_NEXT);
    EXPECT_EQ(Tokens({u"StartRace", u"Next"}), StoryEvents(shared));
    EXPECT_EQ(humanMale, shared->TokenVariable(u"RaceGenderS"));
    EXPECT_FALSE(profession->IsPlaying());

    // Into the profession step: the profession scene starts and gets the
    // model event although race and sex did not change.
    shared->log.clear();
    profession->log.clear();
    Press(CHILD_NEXT);
    EXPECT_EQ(Tokens({u"End"}), StoryEvents(shared));
    EXPECT_TRUE(profession->IsPlaying());
    // The model event must come before Begin and Next, so the comparison checks the order as well
    // as the set.
    std::vector<uint64_t> expected = {MODEL_EVENT};
    for (uint64_t t : Tokens({u"Begin", u"Next"}))
        expected.push_back(t);
    EXPECT_EQ(expected, StoryEvents(profession));
    EXPECT_EQ(humanMale, profession->TokenVariable(u"RaceGenderS"));

    profession->log.clear();
    Press(CHILD_NEXT);
    EXPECT_EQ(Tokens({u"SimpleBgOn", u"QueryPet"}), StoryEvents(profession));
    EXPECT_EQ(uint64_t{21155285}, profession->TokenVariable(u"RaceGenderS"));

    profession->log.clear();
    Press(CHILD_BACK);
    // Back on the profession step the preview is rebuilt, with its event.
    expected = Tokens({u"SimpleBgOff"});
    expected.push_back(MODEL_EVENT);
    EXPECT_EQ(expected, StoryEvents(profession));

    profession->log.clear();
    shared->log.clear();
    Press(CHILD_BACK);
    EXPECT_EQ(Tokens({u"End"}), StoryEvents(profession));
    EXPECT_EQ(Tokens({u"StartGender"}), StoryEvents(shared));
    // The log was cleared before this press, so the entry shows that going back starts the shared
    // scene again, once.
    EXPECT_EQ(1u, shared->Count('p'));
}

TEST_F(ScnCharCreateTest, SkipToNameFromAQuestionOnlySendsTheModelEvent) {
    Start();
    // Five presses lead from step 0 to step 5, past the profession and appearance steps, so the
    // profession scene is already running when the skip comes.
    for (int i = 0; i < 5; ++i)
        Press(CHILD_NEXT);
    ASSERT_EQ(5u, Step());
    CRecordingScene* profession = Profession1();
    ASSERT_NE(nullptr, profession);
    profession->log.clear();
    Shared()->log.clear();
    Press(CHILD_SKIP);
    EXPECT_EQ(9u, Step());
    EXPECT_EQ(std::vector<uint64_t>{MODEL_EVENT}, StoryEvents(profession));
    EXPECT_TRUE(StoryEvents(Shared()).empty());
}

TEST_F(ScnCharCreateTest, AProfessionWithoutASceneGetsNoEvents) {
    // Profession 9 has an empty file entry, so its scene pointer is null. The steps must still
    // advance.
    m_module.profession = 9;
    Start();
    Press(CHILD_NEXT);
    Press(CHILD_NEXT);
    Press(CHILD_NEXT);
    EXPECT_EQ(3u, Step());
    size_t touched = 0;
    // Counts scenes other than the shared one that logged anything. Zero means no event went to a
    // wrong profession's scene.
    for (const auto& scene : m_cinema.scenes)
        touched += scene.get() != Shared() && !scene->log.empty();
    EXPECT_EQ(0u, touched);
}

TEST_F(ScnCharCreateTest, QueriesAreAnsweredOnlyWhereTheyApply) {
    Start();
    NModel::CModel* model = nullptr;
    float scale = 0.0f;
    // No character model on the race and sex steps, no pet without one.
    EXPECT_FALSE(Scene()->AnswerQuery(QUERY_MODEL, &model, &scale));
    EXPECT_FALSE(Scene()->AnswerQuery(QUERY_PET, &model, &scale));
    // The pet is not asked for on the appearance step.
    static const int s_petDef = 0;
    m_module.profession = 4;
    m_module.pet = {reinterpret_cast<const Content::IContentDef*>(&s_petDef), u"pet.mdl", 4, 2.0f};
    Press(CHILD_NEXT);
    Press(CHILD_NEXT);
    Press(CHILD_NEXT);
    ASSERT_EQ(3u, Step());
    EXPECT_FALSE(Scene()->AnswerQuery(QUERY_PET, &model, &scale));
    EXPECT_FALSE(Scene()->AnswerQuery(12345, &model, &scale));
    // A refused query leaves the caller's pointer as it was, here null from the start.
    EXPECT_EQ(nullptr, model);
}

TEST_F(ScnCharCreateTest, InCloseUpTheDollMovesToTheRaceCloseUpAndBack) {
    Start();
    Press(CHILD_NEXT);
    Press(CHILD_NEXT);
    Press(CHILD_NEXT);
    ASSERT_EQ(3u, Step());
    auto* appearance = Ui::CharCreate::CCharCreateAppearance::FromFrameId(FrameGetChild(m_scene, 3));
    ASSERT_NE(nullptr, appearance);
    // The step's view button switches the close-up.
    const FrameId viewButton = FrameGetChild(FrameGetChild(m_scene, 3), 2);
    FrameSendMsg(viewButton, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_EQ(1u, appearance->GetViewFlag());
    // Human close-up: (-4, -145, 10), the bare race scale, pitch 0.1.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Advance(0.1f);
        const auto& p = Scene()->GetDollPosition();
        return std::abs(p.m_value[1] + 145.0f) < 0.5f && std::abs(Scene()->GetDollPitch().m_value - 0.1f) < 0.005f;
    }));
    EXPECT_NEAR(-4.0f, Scene()->GetDollPosition().m_value[0], 0.1f);
    EXPECT_NEAR(10.0f, Scene()->GetDollPosition().m_value[2], 0.1f);
    // The height factor is left out in close-up: the scale is 1.0 and not 1.1, so the camera
    // frames tall and short characters alike.
    EXPECT_NEAR(1.0f, Scene()->GetDollScale().m_value, 0.01f);
    float sent = 0.0f;
    ASSERT_TRUE(Profession1()->FloatVariable(u"dollay", &sent));
    // The position reaches the cinematic through the scene variable dollay. The tolerance allows
    // for a spring that is still moving slightly.
    EXPECT_NEAR(Scene()->GetDollPosition().m_value[1], sent, 0.5f);
    // Leaving close-up brings the height factor back (value 15: 1.1).
    FrameSendMsg(viewButton, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_EQ(0u, appearance->GetViewFlag());
    // The factor 1.1 is multiplied with the human race scale of 1.0, so the spring must return to
    // 1.1.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Advance(0.1f);
        return std::abs(Scene()->GetDollScale().m_value - 1.1f) < 0.005f;
    }));
    EXPECT_NEAR(0.0f, Scene()->GetDollPitch().m_value, 0.01f);
}

TEST_F(ScnCharCreateTest, ButtonsAndBarUseTheirArtFileIds) {
    Start();
    const struct {
        int32_t code;
        uint32_t art;
        uint32_t pressed;
        // Back and Next share one texture and Back mirrors it. Skip has its own texture and a
        // second one, which is checked as the hover texture. A zero in that column means that no
        // hover texture is set.
        uint32_t mirrored;
    } CASES[] = {{CHILD_BACK, 0xD2B8, 0, 1}, {CHILD_NEXT, 0xD2B8, 0, 0}, {CHILD_SKIP, 0xD2AD, 0xD2AE, 0}};
    for (const auto& c : CASES) {
        const auto* button = Ui::CharCreate::CCharCreateBtn::FromFrameId(FrameGetChild(m_scene, c.code));
        ASSERT_NE(nullptr, button);
        wchar path[FILE_ID_PATH_CHARS] = {};
        ASSERT_TRUE(FileMakeIdPath(c.art, path));
        EXPECT_EQ(std::u16string(path), button->GetTexture());
        if (c.pressed) {
            // Writes over the first path, which has already been compared, so the next check sees
            // the second id.
            ASSERT_TRUE(FileMakeIdPath(c.pressed, path));
        }
        EXPECT_EQ(c.pressed ? std::u16string(path) : std::u16string(), button->GetHoverTexture());
        EXPECT_EQ(c.mirrored != 0, button->IsMirrored());
    }
    m_ui.Frame();
    // A lower bound, because the number of requests for this material is not what matters here.
    EXPECT_GE(m_materials.Count(0xD2B2, 1), 1u);
}

}  // namespace
