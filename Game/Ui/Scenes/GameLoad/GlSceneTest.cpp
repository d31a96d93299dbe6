/*
 * Tests the map loading screen built by UiSceneGameLoadProc through the frames it creates, and the
 * arithmetic of UiGameLoadPictureRect through a table. The fixture installs a small content
 * context and a command line; Start then creates the scene, broadcasts the entered map's id and
 * runs one frame. NewPlayer, Activate and Control add a player with a quest step, and the checks
 * read child frames, coded texts, opacities and recorded material requests. EndScene takes down
 * the scene before the player, and the content context stays set until both are gone.
 */
#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/View/View.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Content;

constexpr uint32_t MAP = 30;
constexpr uint32_t OTHER_MAP = 31;
// The two text ids differ so that a coded text tells the map's description from the quest step's.
constexpr uint32_t TEXT_MAP_LOADING = 60001;
constexpr uint32_t TEXT_QUEST_STEP = 60002;
// These codes must match the ones the scene gives its children, because Child looks frames up by
// them. A lookup that gives 0 is read by the tests as the child being absent.
constexpr int32_t CHILD_PROGRESS = 1;
constexpr int32_t CHILD_TIP = 2;
constexpr int32_t CHILD_NAME = 3;
constexpr int32_t CHILD_DESCRIPTION = 4;
constexpr int32_t CHILD_QUEST_DESCRIPTION = 5;

constexpr uint32_t QUEST = 40;
constexpr uint32_t GOAL_ON_MAP = 1;
constexpr uint32_t GOAL_ON_OTHER_MAP = 2;

// Two maps, and a quest with one goal on each.
class CMaps final : public Content::IContext {
public:
    // The definitions point into this same object: goalPtrs to goals, the quest to goalPtrs, the
    // goals to the map headers. A copy would still point into the first object, so the fixture
    // keeps one instance and passes its address.
    CMaps() {
        for (CMapDef* def : {&map, &other}) {
            def->m_header.m_contentType = CMapDef::TYPE;
            def->m_TextLoading = TEXT_MAP_LOADING;
        }
        map.m_DataId = MAP;
        map.m_MapName = {u"Fernhollow", 0};
        other.m_DataId = OTHER_MAP;
        goals[0].m_Id = GOAL_ON_MAP;
        goals[0].m_Map = {&map.m_header, 0};
        goals[1].m_Id = GOAL_ON_OTHER_MAP;
        goals[1].m_Map = {&other.m_header, 0};
        for (CQuestGoal& goal : goals)
            goal.m_TextMapLoad = TEXT_QUEST_STEP;
        goalPtrs[0] = &goals[0];
        goalPtrs[1] = &goals[1];
        quest.m_header.m_contentType = CQuestDef::TYPE;
        quest.m_DataId = QUEST;
        quest.m_Goal = {goalPtrs, 2};
    }
    // Type is matched before id, so 40 asked for as a map finds nothing. A map id other than 30
    // and 31 gives null, which is how a test gets a map without a definition.
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type == CQuestDef::TYPE)
            return dataId == QUEST ? &quest.m_header : nullptr;
        if (type != CMapDef::TYPE)
            return nullptr;
        return dataId == MAP ? &map.m_header : dataId == OTHER_MAP ? &other.m_header : nullptr;
    }
    CMapDef map{};
    CMapDef other{};
    CQuestGoal goals[2]{};
    const CQuestGoal* goalPtrs[2] = {};
    CQuestDef quest{};
};

class GlSceneTest : public testing::Test {
protected:
    void SetUp() override {
        ContentContextSet(&m_content);
        Arguments(u"vl");
    }
    void TearDown() override {
        EndScene();
        ContentContextSet(nullptr);
        // The parameters are reset while m_line still exists, because ParamResetForTest was given
        // a pointer into that string.
        ParamResetForTest(nullptr, 0, nullptr);
    }
    // Destroys the scene and the player.
    void EndScene() {
        // A test may have destroyed the scene itself, so the frame is checked first. Both members
        // are cleared below, which lets a test call EndScene and TearDown call it again.
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        m_scene = 0;
        if (m_player) {
            // The context gives up the player first, so that it does not go on naming one that is
            // destroyed.
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->PlayerDestroy(m_player);
        }
        m_player = nullptr;
    }
    void Arguments(std::u16string line) {
        // The text is kept in a member because only a pointer to it is handed on; the parameter
        // would be gone when this helper returns.
        m_line = std::move(line);
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
    }
    // Overwrites m_scene without destroying what it held, so a test that starts twice has to end
    // the first scene itself.
    void Start(uint32_t mapId) {
        m_scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, UiSceneGameLoadProc, nullptr);
        FrameBroadcastMsg(VIEW_MSG_MAP_ENTERED, &mapId, nullptr);
        m_ui.Frame();
    }
    // The player; its quest state is reported when asked, and an active
    // goal given here is the active quest's.
    void NewPlayer(bool reported, uint32_t goal = 0) {
        m_player = CharClientContext()->PlayerCreate(7, u"Tester", Guid{});
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
        // the failure recorded.
        ASSERT_NE(nullptr, m_player);
        // The goal is set before the state is reported and is not published, so the quest is
        // already in place when Control makes this the controlled player.
        if (goal)
            Activate(goal, false);
        if (reported) {
            ASSERT_TRUE(Quests()->SetReported());
        }
    }
    void Control() { CharClientContext()->SetControlledPlayer(m_player); }
    CharClient::CQuestMgr* Quests() { return m_player->GetQuestMgrForServer(); }
    // The server's quest with its active goal, published or not.
    void Activate(uint32_t goal, bool publish) {
        ASSERT_TRUE(Quests()->CreateQuest(QUEST, false));
        ASSERT_TRUE(Quests()->SetActiveGoal(goal));
        if (publish) {
            ASSERT_TRUE(Quests()->PublishQuest());
        }
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_scene, code); }
    std::u16string CodedText(FrameId text) const {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        // An empty array has no terminated text to read, so it becomes an empty string without
        // touching Ptr.
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    // Members are destroyed in reverse order, so the material cache and the content outlive the
    // harness and the device.
    McTest::CRecordingMaterialCache m_materials;
    CMaps m_content;
    CharClient::CPlayer* m_player = nullptr;
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    std::u16string m_line;
    FrameId m_scene = 0;
};

TEST_F(GlSceneTest, NameBarAndDescriptionStandBelowThePictureInThatOrder) {
    Start(MAP);
    const FrameId name = Child(CHILD_NAME);
    const FrameId bar = Child(CHILD_PROGRESS);
    const FrameId description = Child(CHILD_DESCRIPTION);
    ASSERT_NE(0u, name);
    ASSERT_NE(0u, bar);
    ASSERT_NE(0u, description);
    EXPECT_EQ(0u, Child(CHILD_QUEST_DESCRIPTION));
    // Without a name text the map's own name is shown as a literal.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Fernhollow")})),
              CodedText(name));
    EXPECT_EQ(std::u16string(ContentTextToString(TEXT_MAP_LOADING)), CodedText(description));

    // y grows upward: the name is nearest the picture, then the 640-wide
    // bar, then the description; the text block keeps at least 140.
    const RectF n = FrameGetRect(name);
    const RectF b = FrameGetRect(bar);
    const RectF d = FrameGetRect(description);
    EXPECT_GE(n.y0, b.y1 - 0.5f);
    EXPECT_GE(b.y0, d.y1 - 0.5f);
    EXPECT_NEAR(640.0f, b.x1 - b.x0, 0.5f);
    EXPECT_NEAR(1024.0f / 2.0f, (b.x0 + b.x1) / 2.0f, 0.5f);
    EXPECT_LE(n.y1, 768.0f - 20.0f);
    EXPECT_GE(d.y0, 0.0f);
    // The name stands 8 below the picture of the texts' height.
    const float texts = (d.y1 - d.y0) + 8.0f + (n.y1 - n.y0) + 8.0f + (b.y1 - b.y0);
    EXPECT_NEAR(UiGameLoadPictureRect({0, 0, 1024, 768}, texts).y0 - 8.0f, n.y1, 0.5f);
}

// The picture fills the width when the room is wide enough, else the
// height, centred either way; the text block takes at least 140.
TEST(GlPictureRect, ThePictureFitsAtItsAspectAboveTheTextBlock) {
    const struct {
        RectF area;
        float text;
        RectF picture;
    } CASES[] = {
        {{0, 0, 1024, 768}, 0, {0, 188, 1024, 700}},
        {{0, 0, 1024, 768}, 124, {0, 188, 1024, 700}},
        {{0, 0, 1024, 768}, 300, {80, 316, 944, 748}},
        {{0, 0, 800, 1000}, 0, {0, 360, 800, 760}},
        {{100, 50, 1124, 818}, 0, {100, 238, 1124, 750}},
        // Narrower than 1024: the width bounds it, then the height.
        {{0, 0, 800, 610}, 0, {0, 165, 800, 565}},
        {{0, 0, 800, 460}, 0, {100, 140, 700, 440}},
        {{300, 0, 300, 768}, 0, {300, 444, 300, 444}},
        // No height left: a picture of no size, not none.
        {{0, 0, 1024, 160}, 0, {512, 140, 512, 140}},
        {{0, 0, 1024, 150}, 0, {0, 0, 0, 0}},
        {{10, 0, 5, 768}, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.area.x1 << " x " << c.area.y1 << ", text " << c.text);
        const RectF got = UiGameLoadPictureRect(c.area, c.text);
        EXPECT_NEAR(c.picture.x0, got.x0, 0.01f);
        EXPECT_NEAR(c.picture.y0, got.y0, 0.01f);
        EXPECT_NEAR(c.picture.x1, got.x1, 0.01f);
        EXPECT_NEAR(c.picture.y1, got.y1, 0.01f);
    }
}

TEST_F(GlSceneTest, AQuestStepOnTheMapArrivingLaterFadesInOverTheMapDescription) {
    Start(MAP);
    // The player arrives while the map loads, with no quest yet.
    NewPlayer(true);
    Control();
    ASSERT_NE(0u, Child(CHILD_DESCRIPTION));
    EXPECT_EQ(0u, Child(CHILD_QUEST_DESCRIPTION));
    // The goal is published this time, because the scene already watches the player and has to
    // learn of the change.
    Activate(GOAL_ON_MAP, true);
    const FrameId questText = Child(CHILD_QUEST_DESCRIPTION);
    ASSERT_NE(0u, questText);
    EXPECT_EQ(std::u16string(ContentTextToString(TEXT_QUEST_STEP)), CodedText(questText));
    // The fade runs on the time given to Advance, and the predicate itself moves it on by 0.05 s a
    // call. About 20 calls reach 1.0 s, half of the 2 s fade.
    float elapsed = 0.0f;
    // Halfway the two texts cross at about half opacity.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Advance(0.05f);
        elapsed += 0.05f;
        return elapsed >= 1.0f;
    }));
    EXPECT_NEAR(0.5f, FrameGetOpacity(questText), 0.1f);
    ASSERT_NE(0u, Child(CHILD_DESCRIPTION));
    EXPECT_NEAR(0.5f, FrameGetOpacity(Child(CHILD_DESCRIPTION)), 0.1f);
    // After the 2 s the map's description is gone and the quest text shown.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Advance(0.05f);
        return Child(CHILD_DESCRIPTION) == 0;
    }));
    EXPECT_NEAR(1.0f, FrameGetOpacity(questText), 0.01f);
}

// A player that comes before the map changes nothing, and a map without a
// description shows none.
TEST_F(GlSceneTest, TheDescriptionWaitsForTheMapAndAnEmptyOneShowsNothing) {
    // Created without Start, which would broadcast the map at once; here the player has to come
    // first.
    m_scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, UiSceneGameLoadProc, nullptr);
    NewPlayer(true, GOAL_ON_MAP);
    Control();
    EXPECT_EQ(0u, Child(CHILD_DESCRIPTION));
    EXPECT_EQ(0u, Child(CHILD_QUEST_DESCRIPTION));
    EndScene();

    // Text id 0 stands for no description. EndScene has removed the player as well, so no quest
    // step can supply a text either.
    m_content.map.m_TextLoading = 0;
    Start(MAP);
    EXPECT_EQ(0u, Child(CHILD_DESCRIPTION));
}

TEST_F(GlSceneTest, OnlyAReportedQuestOnThisMapTakesTheDescription) {
    struct Case {
        const char* name;
        bool reported;
        uint32_t goal;
        bool questText;
    };
    // The first case meets both conditions; each of the others breaks one of them, and the map's
    // own description has to stand in all three.
    for (const Case& c : {Case{"goal on this map", true, GOAL_ON_MAP, true},
                          Case{"goal on another map", true, GOAL_ON_OTHER_MAP, false},
                          Case{"quest state not reported", false, GOAL_ON_MAP, false}}) {
        SCOPED_TRACE(c.name);
        Start(MAP);
        NewPlayer(c.reported, c.goal);
        Control();
        EXPECT_EQ(c.questText, Child(CHILD_QUEST_DESCRIPTION) != 0);
        EXPECT_NE(0u, Child(CHILD_DESCRIPTION));
        // The next case needs a new scene and a new player, and Start would overwrite m_scene
        // while the old scene still stood.
        EndScene();
    }
}

TEST_F(GlSceneTest, TheSceneLeavesAQuestManagerThatIsReset) {
    Start(MAP);
    NewPlayer(true);
    Control();
    // The manager asserts that every observer left during its reset.
    EXPECT_TRUE(Quests()->Reset());
    ASSERT_TRUE(Quests()->SetReported());
    // The same steps bring up a quest text when the scene is listening, as the test of the later
    // quest step shows. After the reset it no longer listens, so none appears.
    Activate(GOAL_ON_MAP, true);
    EXPECT_EQ(0u, Child(CHILD_QUEST_DESCRIPTION));
}

TEST_F(GlSceneTest, AnUnknownMapIsAnErrorLineAndABareLoadingScreen) {
    TestSupport::CLogLines log;
    // 999 is neither MAP nor OTHER_MAP, so the content lookup gives null and the scene has no name
    // or description to show.
    Start(999);
    EXPECT_TRUE(log.Has("the map 999 to load has no definition", LOG_ERROR));
    EXPECT_NE(0u, Child(CHILD_PROGRESS));
    EXPECT_EQ(0u, Child(CHILD_NAME));
    EXPECT_EQ(0u, Child(CHILD_DESCRIPTION));
    EXPECT_EQ(0u, Child(CHILD_QUEST_DESCRIPTION));
    // The screen still draws and advances.
    m_ui.Advance(0.5f);
    m_ui.Frame();
    EXPECT_TRUE(FrameIsValid(m_scene));
}

TEST_F(GlSceneTest, TheScreenDrawsItsArtByFileId) {
    Start(MAP);
    // The requests made during Start are dropped and the content of both frames is invalidated, so
    // the counts cover one redraw and not the first draw too.
    m_materials.requests.clear();
    m_ui.Advance(0.1f);
    FrameInvalidateContent(m_scene);
    FrameInvalidateContent(Child(CHILD_PROGRESS));
    m_ui.Frame();
    // Four border strips, the bar and its two-texture fill; no picture
    // without a loading image.
    EXPECT_EQ(4u, m_materials.Count(54507, 5));
    EXPECT_EQ(1u, m_materials.Count(54504, 1));
    EXPECT_EQ(1u, m_materials.Count(54505, 39));
    bool fillHasMask = false;
    for (const auto& r : m_materials.requests)
        fillHasMask |= r.files.size() == 2 && r.files[1] == McTest::CRecordingMaterialCache::IdPath(54506);
    EXPECT_TRUE(fillHasMask);
    ASSERT_FALSE(m_materials.clamped.empty());
    EXPECT_GE(m_materials.clamped.back(), 0.0f);
    EXPECT_LE(m_materials.clamped.back(), 0.95f);

    // The definition is changed in place while the scene stands. Only the scene's own content is
    // invalidated, and its redraw has to pick up the new image.
    m_content.map.m_FileLoadingImage = {u"loading.png", 0};
    FrameInvalidateContent(m_scene);
    m_ui.Frame();
    // The list still holds the requests of the earlier redraw, so the picture is picked out by its
    // path and must occur once.
    size_t pictures = 0;
    for (const auto& r : m_materials.requests)
        pictures += r.files.size() == 1 && r.files[0] == u"loading.png" && r.shader == 1;
    EXPECT_EQ(1u, pictures);
}

TEST_F(GlSceneTest, TheTipLineIsLeftOutInDemoMode) {
    Start(MAP);
    EXPECT_NE(0u, Child(CHILD_TIP));
    // Only the scene goes here; Start then creates another that sees the new command line.
    FrameDestroy(m_scene);
    Arguments(u"vl -demo");
    Start(MAP);
    EXPECT_EQ(0u, Child(CHILD_TIP));
    EXPECT_NE(0u, Child(CHILD_PROGRESS));
}

TEST_F(GlSceneTest, TheSpringAloneNeverShowsMoreThanNinetyFivePercent) {
    Start(MAP);
    const FrameId percent = FrameGetChild(Child(CHILD_PROGRESS), 0);
    ASSERT_NE(0u, percent);
    // Builds the coded text that the percent label should hold, so that the comparison does not
    // depend on how a language writes it.
    auto shown = [&](uint32_t value) {
        return std::u16string(TextEncodeIdArgs(48005, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)}));
    };
    // The first update always shows a value.
    m_ui.Advance(0.0f);
    EXPECT_EQ(shown(0), CodedText(percent));
    // Minutes of loading: the spring settles at its target of 0.95.
    for (int i = 0; i < 600; ++i)
        m_ui.Advance(1.0f);
    EXPECT_EQ(shown(95), CodedText(percent));
}

}  // namespace
