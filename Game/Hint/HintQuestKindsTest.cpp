// The hint kinds that follow the player's quest: Personal Story and Exiting
// Story Maps.

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Hint/HintCliContext.h"
#include "Game/Hint/HintKinds.h"
#include "Game/Hint/HintTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace HintClient;

namespace {

constexpr uint32_t HINT_PERSONAL_STORY = 60;
constexpr uint32_t HINT_INSTANCE_LEAVE = 61;
constexpr uint32_t QUEST = 900;
constexpr uint32_t MAP_INSTANCE = 10;
constexpr uint32_t MAP_OPEN = 20;

// The two hints; quest 900 with goals 1 and 2 on the instance map 10 and
// goal 3 on the open map 20, goal n with the one step 10 n.
class CQuestContent final : public Content::IContext {
public:
    // The goals point into maps and stepPtrs and the quest into goalPtrs, all members of this same
    // object. A copy would still point into the one it was copied from, so the fixture keeps a
    // single instance and hands out its address.
    CQuestContent() {
        Hint(HINT_PERSONAL_STORY, u"Vlm.Common.Hint.Personal Story");
        Hint(HINT_INSTANCE_LEAVE, u"Vlm.Common.Hint.Exiting Story Maps");
        for (uint32_t id : {MAP_INSTANCE, MAP_OPEN}) {
            maps[id].m_header.m_contentType = Content::CMapDef::TYPE;
            maps[id].m_DataId = id;
        }
        // Map 10 gets type 4, which the instance client takes for an instance map, and map 20 gets
        // 2, which it does not. The table is public so that a test can turn a map into an instance
        // before it calls Start.
        mapTypes = {{MAP_INSTANCE, 4}, {MAP_OPEN, 2}};
        for (uint32_t n = 0; n < 3; ++n) {
            steps[n].m_Id = static_cast<int32_t>(10 * (n + 1));
            stepPtrs[n] = &steps[n];
            goals[n].m_Id = static_cast<int32_t>(n + 1);
            goals[n].m_Map = {&maps[n < 2 ? MAP_INSTANCE : MAP_OPEN].m_header, 0};
            goals[n].m_Step = {&stepPtrs[n], 1};
            goalPtrs[n] = &goals[n];
        }
        quest.m_header.m_contentType = Content::CQuestDef::TYPE;
        quest.m_DataId = QUEST;
        quest.m_Goal = {goalPtrs, 3};
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // The count check comes first because operator[] would create an empty record for an
        // unknown id, and that record would then be found.
        if (type == Content::CHintDef::TYPE && hints.count(dataId))
            return &hints[dataId].m_header;
        if (type == Content::CMapDef::TYPE && maps.count(dataId))
            return &maps[dataId].m_header;
        return type == Content::CQuestDef::TYPE && dataId == QUEST ? &quest.m_header : nullptr;
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        // A null name string matches no hint, and neither does any type other than the hint type.
        for (auto& [id, def] : hints)
            if (type == Content::CHintDef::TYPE && name.str && std::u16string(def.m_header.m_name.full) == name.str)
                return &def.m_header;
        return nullptr;
    }
    // A map not in the table answers 13, so it does not pass for an instance map either.
    uint32_t GetMapContentType(uint32_t mapId) override { return mapTypes.count(mapId) ? mapTypes[mapId] : 13; }

    std::map<uint32_t, uint32_t> mapTypes;

private:
    void Hint(uint32_t id, const wchar* key) {
        Content::CHintDef& def = hints[id];
        def.m_header.m_contentType = Content::CHintDef::TYPE;
        def.m_header.m_name.full = key;
        def.m_DataId = id;
        def.m_PrereqProf = 10;
    }
    std::map<uint32_t, Content::CHintDef> hints;
    std::map<uint32_t, Content::CMapDef> maps;
    Content::CQuestStep steps[3]{};
    const Content::CQuestStep* stepPtrs[3]{};
    Content::CQuestGoal goals[3]{};
    const Content::CQuestGoal* goalPtrs[3]{};
    Content::CQuestDef quest{};
};

using HintTest::CRecorder;

// Members are destroyed in reverse order, so the hints go first while the recorder, the characters
// and the world they were used with are still alive. Keep heard declared before hints.
class HintQuestTest : public ::testing::Test {
protected:
    HintQuestTest() {
        ContentContextSet(&content);
        mission.SetMap(MAP_INSTANCE);
    }
    // This body runs before any member is destroyed, so the hints and characters are torn down
    // with no content context set.
    ~HintQuestTest() override { ContentContextSet(nullptr); }

    // The player's quest, its first goals done, reported; then the player
    // taken into control: the hints are made.
    CharClient::CQuestMgr* Start(uint32_t goalsDone = 0) {
        CharClient::CPlayer* player = characters->PlayerCreate(1, u"Ann", Guid{});
        CharClient::CQuestMgr* mgr = player->GetQuestMgrForServer();
        // EXPECT is used here because the ASSERT macros return without a value and do not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(mgr->CreateQuest(QUEST, false));
        // Goals done here are over before the recorder listens or the player is controlled, so the
        // hints never see them announced. Start(2) runs steps 10 and 20 and leaves goal 3 to the
        // test.
        for (uint32_t goal = 1; goal <= goalsDone; ++goal) {
            EXPECT_TRUE(mgr->SetActiveGoal(goal));
            EXPECT_TRUE(mgr->CompleteStep(10 * goal));
        }
        EXPECT_TRUE(mgr->SetReported());
        heard.context = &hints;
        hints.AddNotify(&heard);
        characters->SetControlledPlayer(player);
        return mgr;
    }
    // Rounds up to whole agent steps, so the time that passes is never less than ms.
    void Step(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += Agent::AGENT_STEP_MS)
            world.Step();
    }
    std::vector<std::string> Heard(uint32_t hint) const {
        std::vector<std::string> out;
        // The space before the number keeps hint 60 from also matching an event such as "show
        // 160".
        for (const std::string& e : heard.events)
            if (e.ends_with(" " + std::to_string(hint)))
                out.push_back(e);
        return out;
    }

    CharTest::CHost charHost;
    CQuestContent content;
    AgentTest::CWorldScope world;
    MissionTest::CSlot mission;
    CharTest::CContextScope characters;
    CRecorder heard;
    CContext hints;
};

TEST_F(HintQuestTest, PersonalStoryShowsTwoSecondsIntoAGoalAndCompletingThatGoalCompletesIt) {
    CharClient::CQuestMgr* mgr = Start();
    ASSERT_NE(hints.GetPersonalStory(), nullptr);
    ASSERT_TRUE(mgr->SetActiveGoal(1));
    // The waits lie on either side of the two seconds: 1960 ms is still short of them, and the
    // next 80 ms bring the total to 2040.
    Step(1960);
    EXPECT_TRUE(Heard(HINT_PERSONAL_STORY).empty());
    Step(80);
    EXPECT_EQ(Heard(HINT_PERSONAL_STORY), (std::vector<std::string>{"show 60"}));
    EXPECT_EQ(hints.GetPersonalStory()->GetGoal(), mgr->GetActiveQuest()->GetActiveGoal());

    // The goal's completion is told when the server names the next goal.
    ASSERT_TRUE(mgr->CompleteStep(10));
    // Finishing the step alone closes nothing, so the count is still the one show.
    EXPECT_EQ(Heard(HINT_PERSONAL_STORY).size(), 1u);
    ASSERT_TRUE(mgr->SetActiveGoal(2));
    EXPECT_EQ(Heard(HINT_PERSONAL_STORY), (std::vector<std::string>{"show 60", "close 60"}));
    EXPECT_EQ(charHost.sent.size(), 1u);  // the completion reported
}

TEST_F(HintQuestTest, PersonalStoryCompletesWithTheQuestOnItsLastGoal) {
    CharClient::CQuestMgr* mgr = Start(2);
    ASSERT_TRUE(mgr->SetActiveGoal(3));  // announced after goal 2, which it never announced
    EXPECT_TRUE(charHost.sent.empty());
    // The hint closes although it was never shown, because the quest ends before two seconds of
    // goal 3 have passed. The 2040 ms afterwards prove that no late show follows the close.
    ASSERT_TRUE(mgr->CompleteStep(30));  // the quest ends on the announced goal
    EXPECT_EQ(charHost.sent.size(), 1u);
    Step(2040);  // its timer went with it
    EXPECT_EQ(Heard(HINT_PERSONAL_STORY), (std::vector<std::string>{"close 60"}));
}

TEST_F(HintQuestTest, ExitingStoryMapsWaitsForTheStoryToLeaveTheInstance) {
    CharClient::CQuestMgr* mgr = Start();
    ASSERT_TRUE(mgr->SetActiveGoal(1));  // its next goal is still here
    // More than the full twenty seconds pass on goal 1, so the silence comes from goal 2 also
    // lying on map 10 and not from a wait cut short.
    Step(20040);
    EXPECT_TRUE(Heard(HINT_INSTANCE_LEAVE).empty());
    ASSERT_TRUE(mgr->CompleteStep(10));
    ASSERT_TRUE(mgr->SetActiveGoal(2));  // the last goal here: the next is on map 20
    // The wait counts from goal 2 becoming active: 19960 ms are too few, and 20040 ms are enough.
    // The time spent on goal 1 does not count towards it.
    Step(19960);
    EXPECT_TRUE(Heard(HINT_INSTANCE_LEAVE).empty());
    Step(80);
    EXPECT_EQ(Heard(HINT_INSTANCE_LEAVE), (std::vector<std::string>{"show 61"}));
}

TEST_F(HintQuestTest, ExitingStoryMapsShowsWhenAQuestFinishedHereGoes) {
    // Both changes come before Start, because the hints are made there and must find map 20 as the
    // current map and as an instance.
    content.mapTypes[MAP_OPEN] = 4;  // the player is on map 20, where goal 3 lies
    mission.SetMap(MAP_OPEN);
    CharClient::CQuestMgr* mgr = Start(3);
    ASSERT_TRUE(mgr->GetActiveQuest()->IsComplete());
    // All three goals were done before the hints existed, so it is the removal of the complete
    // quest that starts the twenty seconds.
    ASSERT_TRUE(mgr->DestroyQuest(QUEST));
    Step(19960);
    EXPECT_TRUE(Heard(HINT_INSTANCE_LEAVE).empty());
    Step(80);
    EXPECT_EQ(Heard(HINT_INSTANCE_LEAVE), (std::vector<std::string>{"show 61"}));
}

TEST_F(HintQuestTest, ExitingStoryMapsStaysQuietWhenTheQuestEndsElsewhere) {
    // Differs from the test above in the map alone: the quest is complete and removed in the same
    // way, but its last goal does not lie on the player's map.
    CharClient::CQuestMgr* mgr = Start(3);  // on map 10; the last goal lies on map 20
    ASSERT_TRUE(mgr->DestroyQuest(QUEST));
    Step(20040);
    EXPECT_TRUE(Heard(HINT_INSTANCE_LEAVE).empty());
}

TEST_F(HintQuestTest, AQuestReportedAfterControlIsFollowedOnceThePlayersDataIsReady) {
    CharClient::CPlayer* player = characters->PlayerCreate(1, u"Ann", Guid{});
    heard.context = &hints;
    hints.AddNotify(&heard);
    characters->SetControlledPlayer(player);  // the quests not yet reported
    CharClient::CQuestMgr* mgr = player->GetQuestMgrForServer();
    ASSERT_TRUE(mgr->CreateQuest(QUEST, false));
    ASSERT_TRUE(mgr->SetReported());
    // The quest was created and reported after control was taken, so this call is what lets the
    // hints pick it up. Goal 1 is activated only afterwards, and the two seconds run from there.
    characters->OnDataReady();
    ASSERT_TRUE(mgr->SetActiveGoal(1));
    Step(2040);
    EXPECT_EQ(Heard(HINT_PERSONAL_STORY), (std::vector<std::string>{"show 60"}));
}

TEST_F(HintQuestTest, OffAnInstanceExitingStoryMapsFollowsNothing) {
    // These are the goal steps that bring up hint 61 on map 10, but here the player stands on map
    // 20 of type 2, and nothing comes even after 20040 ms.
    mission.SetMap(MAP_OPEN);
    CharClient::CQuestMgr* mgr = Start();
    ASSERT_TRUE(mgr->SetActiveGoal(1));
    ASSERT_TRUE(mgr->CompleteStep(10));
    ASSERT_TRUE(mgr->SetActiveGoal(2));
    Step(20040);
    EXPECT_TRUE(Heard(HINT_INSTANCE_LEAVE).empty());
}

}  // namespace
