#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/View/ViewInternal.h"
#include "Game/View/ViewMissionHost.h"
#include "Game/View/ViewTestSupport.h"
#include "Services/WorldState/WorldState.h"

using namespace ViewTest;

namespace {

uint32_t s_now;
uint32_t TestClock() {
    return s_now;
}

std::vector<bool> s_loaded;
void OnLoaded(bool failed) {
    s_loaded.push_back(failed);
}

class ViewLoadTest : public testing::Test {
protected:
    void SetUp() override {
        PrefContextSetTimerHooks([](uint32_t, float) {}, [](uint32_t) {});
        PrefInit();
        s_now = 100000;
        TimeSetTestClock(TestClock);
        ViewCreate(VIEW_CONTEXT_DEFAULT);
        m_context = View::ViewGetDefaultContext();
        s_loaded.clear();
        MissionClient::MissionSetHost(ViewMissionHost());
        m_world.mission.SetConnected(true);
        Log().clear();
    }
    void TearDown() override {
        MissionClient::MissionSetHost(nullptr);
        ViewDestroy();
        EventSetFrameRate(0);
        TimeSetTestClock(nullptr);
    }

    // A loading view whose agents are in, waiting for their loads.
    void AgentsIn(uint32_t view) {
        m_context->SetView(view);
        m_context->m_flags |= View::FLAG_AGENTS_STARTED;
        Log().clear();
    }
    // The game load enters the world by going to the game; the variant
    // stays until the server returns it to the game.
    bool Entered() {
        return m_context->GetView() == VIEW_GAMEPLAY || (m_context->m_flags & View::FLAG_READY_SECOND) != 0;
    }

    CFakeWorld m_world;
    View::CContext* m_context = nullptr;
};

TEST_F(ViewLoadTest, GameLoadEntersTheWorldWhenAllAgentLoadsAreDone) {
    AgentsIn(VIEW_GAME_LOAD);
    m_world.agentView.m_requested = 4;
    m_world.agentView.m_done = 3;
    m_context->AdvanceLoad();
    EXPECT_FALSE(Entered());
    m_world.agentView.m_done = 4;
    // Not before the player is connected to the game.
    m_world.mission.SetConnected(false);
    m_context->AdvanceLoad();
    EXPECT_FALSE(Entered());
    EXPECT_EQ(m_context->GetView(), VIEW_GAME_LOAD);
    m_world.mission.SetConnected(true);
    // Nor before the server has given it a character to control.
    m_world.character.m_controlled = false;
    m_context->AdvanceLoad();
    EXPECT_FALSE(Entered());
    m_world.character.m_controlled = true;
    m_context->AdvanceLoad();
    EXPECT_TRUE(Entered());
    EXPECT_EQ(m_context->GetView(), VIEW_GAMEPLAY);
    EXPECT_EQ(IndexOf("Char.OnEnterWorld"), -1);
    EXPECT_NE(IndexOf("AgentView.OnEnterWorld"), -1);
    // Once in, the load phase does nothing more.
    Log().clear();
    m_context->AdvanceLoad();
    EXPECT_TRUE(Log().empty());
    // The next map's load enters the world again.
    AgentsIn(VIEW_GAME_LOAD);
    EXPECT_FALSE(Entered());
    m_context->AdvanceLoad();
    EXPECT_EQ(m_context->GetView(), VIEW_GAMEPLAY);
}

// The game load tells the game server once that the client is ready, when
// its agents' loads are done, and then waits for the character to control.
TEST_F(ViewLoadTest, TheGameLoadSaysTheClientIsReadyOnceItsLoadsAreDone) {
    auto readies = [] {
        return std::count(Log().begin(), Log().end(), std::string("Char.SendClientReady"));
    };
    AgentsIn(VIEW_GAME_LOAD);
    m_world.agentView.m_requested = 2;
    m_world.agentView.m_done = 1;
    m_context->AdvanceLoad();
    EXPECT_EQ(0, readies());
    m_world.agentView.m_done = 2;
    m_world.character.m_controlled = false;
    m_context->AdvanceLoad();
    m_context->AdvanceLoad();
    EXPECT_EQ(1, readies());
    EXPECT_FALSE(Entered());
    m_world.character.m_controlled = true;
    m_context->AdvanceLoad();
    EXPECT_TRUE(Entered());
    EXPECT_EQ(1, readies());
    // The next load says it again.
    AgentsIn(VIEW_GAME_LOAD);
    m_context->AdvanceLoad();
    EXPECT_EQ(1, readies());
}

TEST_F(ViewLoadTest, TextureLoadsHoldTheWorldBackForAFixedTime) {
    struct Case {
        uint32_t view;
        uint32_t requested, done;
        uint32_t waitMs;
        const char* enteredBy;
    };
    const Case cases[] = {
        {VIEW_GAME_LOAD, 0, 0, 30000, nullptr},
        {VIEW_LOADING_VARIANT, 4, 1, 15000, "Char.OnEnterWorld"},
    };
    for (const Case& c : cases) {
        AgentsIn(c.view);
        m_context->m_flags &= ~View::FLAG_READY_SECOND;
        m_context->m_loadWaitStart = 0;
        m_world.agentView.m_requested = c.requested;
        m_world.agentView.m_done = c.done;
        m_world.objects.m_loading = 1;
        m_context->AdvanceLoad();
        s_now += c.waitMs - 1;
        m_context->AdvanceLoad();
        EXPECT_FALSE(Entered()) << c.view;
        s_now += 1;
        m_context->AdvanceLoad();
        EXPECT_TRUE(Entered()) << c.view;
        if (c.enteredBy)
            EXPECT_NE(IndexOf(c.enteredBy), -1) << c.view;
        else
            EXPECT_EQ(IndexOf("Char.OnEnterWorld"), -1) << c.view;
        m_context->SetView(VIEW_LOGIN);
    }
}

TEST_F(ViewLoadTest, TheVariantLoadNeedsAQuarterOfItsLoads) {
    AgentsIn(VIEW_LOADING_VARIANT);
    m_world.agentView.m_requested = 9;
    m_world.agentView.m_done = 2;
    m_context->AdvanceLoad();
    EXPECT_FALSE(Entered());
    m_world.agentView.m_done = 3;
    m_context->AdvanceLoad();
    EXPECT_TRUE(Entered());
}

// A game load opens the agent views' load phase from zero counts, and
// leaving it ends the phase; the other load screens leave it alone.
TEST_F(ViewLoadTest, AGameLoadBracketsTheAgentViewsLoadPhase) {
    const std::string begin = "AgentView.BeginLoadPhase", reset = "AgentView.ResetLoadProgress",
                      end = "AgentView.EndLoadPhase";
    const struct {
        uint32_t view;
        std::vector<std::string> calls;
    } steps[] = {
        {VIEW_CHARACTER_SELECT, {}},
        {VIEW_GAME_LOAD, {begin, reset}},
        {VIEW_GAMEPLAY, {end}},
        {VIEW_LOADING_VARIANT, {begin, reset}},
        {VIEW_GAME_LOAD, {end, begin, reset}},
        {VIEW_GAME_LOAD, {end, begin, reset}},  // entered again: a new load
        {VIEW_GAME_CINEMATIC, {end}},
        {VIEW_GAMEPLAY, {}},
    };
    auto phaseCalls = [&] {
        std::vector<std::string> out;
        for (const std::string& entry : Filter("AgentView."))
            if (entry == begin || entry == reset || entry == end)
                out.push_back(entry);
        return out;
    };
    for (const auto& step : steps) {
        Log().clear();
        m_context->SetView(step.view);
        EXPECT_EQ(step.calls, phaseCalls()) << step.view;
    }
}

TEST_F(ViewLoadTest, ModelsCompletedBeyondTheRequestsCountAsDone) {
    AgentsIn(VIEW_GAME_LOAD);
    m_world.agentView.m_requested = 2;
    m_world.agentView.m_done = 3;
    m_context->AdvanceLoad();
    EXPECT_TRUE(Entered());
}

TEST_F(ViewLoadTest, AgentsStartOnceTheMapIsInAndTheConnectDeadlinePassed) {
    m_context->SetView(VIEW_GAME_LOAD);
    m_context->AdvanceLoad();
    EXPECT_FALSE(m_context->m_flags & View::FLAG_AGENTS_STARTED);
    m_context->ArmConnectDeadline();
    s_now += 999;
    m_context->AdvanceLoad();
    EXPECT_FALSE(m_context->m_flags & View::FLAG_AGENTS_STARTED);
    m_world.model.m_requested = 2;
    s_now += 1;
    m_context->AdvanceLoad();
    EXPECT_FALSE(m_context->m_flags & View::FLAG_AGENTS_STARTED);
    m_world.model.m_loaded = 2;
    m_context->AdvanceLoad();
    EXPECT_TRUE(m_context->m_flags & View::FLAG_AGENTS_STARTED);
    EXPECT_NE(IndexOf("AgentView.Start"), -1);
    EXPECT_EQ(m_context->m_connectDeadline, 0u);

    // Entering the game load again starts the next load from its first step.
    m_context->ArmConnectDeadline();
    m_context->SetView(VIEW_GAME_LOAD);
    EXPECT_FALSE(m_context->m_flags & View::FLAG_AGENTS_STARTED);
    EXPECT_EQ(m_context->m_connectDeadline, 0u);
    EXPECT_EQ(EventGetFrameRate(), VIEW_LOADING_FPS);
}

TEST_F(ViewLoadTest, EnteringAnUnknownOrUnloadedMapIsRefusedWithoutEndingTheClient) {
    m_context->SetView(VIEW_CHARACTER_SELECT);
    struct Case {
        bool known, loaded;
        uint32_t view;
    };
    for (const Case& c : {Case{false, true, VIEW_CHARACTER_SELECT}, Case{true, false, VIEW_CHARACTER_SELECT},
                          Case{true, true, VIEW_GAME_LOAD}}) {
        m_world.content.m_mapKnown = c.known;
        m_world.content.m_mapLoaded = c.loaded;
        m_context->EnterMap(77);
        EXPECT_EQ(m_context->GetView(), c.view) << c.known << c.loaded;
    }
    EXPECT_TRUE(m_context->m_flags & View::FLAG_MAP_ENTERED);
    EXPECT_TRUE(m_context->m_loadTiming.setMask & (1u << View::LOAD_STAMP_START));
}

// Entering a map whose content is not loaded loads it by the map's
// namespace first; a load that fails leaves the view where it was.
TEST_F(ViewLoadTest, EnteringAMapLoadsItsContentByItsNamespace) {
    for (const bool loads : {false, true}) {
        m_context->SetView(VIEW_CHARACTER_SELECT);
        m_world.content.m_mapLoaded = false;
        m_world.content.m_mapLoads = loads;
        m_world.content.m_loadedPaths.clear();
        m_context->EnterMap(77);
        EXPECT_EQ(m_world.content.m_loadedPaths, std::vector<std::u16string>{u"World.Road"}) << loads;
        EXPECT_EQ(m_context->GetView(), loads ? VIEW_GAME_LOAD : VIEW_CHARACTER_SELECT) << loads;
    }
    // Loaded already: no second load.
    m_world.content.m_loadedPaths.clear();
    m_context->EnterMap(77);
    EXPECT_TRUE(m_world.content.m_loadedPaths.empty());
}

TEST_F(ViewLoadTest, AMapLoadIsPumpedUntilCreatedThenAttachedAndReported) {
    m_world.map.m_created = false;
    const float position[3] = {1, 2, 3};
    m_context->LoadMap(u"Next.map", 33, position, 0.5f, OnLoaded);
    EXPECT_NE(IndexOf("Map.LoadStart"), -1);
    m_context->SetView(VIEW_GAME_LOAD);
    for (uint32_t state = 1; state <= 3; ++state) {
        m_world.map.m_state = state;
        m_context->AdvanceLoad();
    }
    EXPECT_EQ(Filter("Map.LoadPump").size(), 3u);
    EXPECT_EQ(m_world.map.m_budget, 100u);
    EXPECT_TRUE(s_loaded.empty());
    m_world.map.m_state = Map::IContext::LOAD_STATE_CREATED;
    m_world.map.m_created = true;
    Log().clear();
    m_context->AdvanceLoad();
    ASSERT_EQ(s_loaded.size(), 1u);
    EXPECT_FALSE(s_loaded[0]);
    EXPECT_EQ(Log().front(), "Map.MakeCurrent");
    EXPECT_NE(IndexOf("Map.LoadRelease"), -1);
    // The map portal loader starts over on the new map.
    EXPECT_GT(IndexOf("MapPortal.Refresh"), IndexOf("Map.MakeCurrent"));
    EXPECT_EQ(m_world.mapPortal.m_mapId, 33u);
    EXPECT_FALSE(m_context->m_mapLoadPending);
    const uint32_t phases = (1u << View::LOAD_STAMP_PHASE1) | (1u << View::LOAD_STAMP_PHASE2) |
                            (1u << View::LOAD_STAMP_PHASE3) | (1u << View::LOAD_STAMP_ATTACH);
    EXPECT_EQ(m_context->m_loadTiming.setMask & phases, phases);

    // The same map again restarts it; a failed load reports failure.
    Log().clear();
    m_context->LoadMap(u"Next.map", 33, position, 0.5f, OnLoaded);
    EXPECT_NE(IndexOf("Map.Restart"), -1);
    EXPECT_EQ(IndexOf("Map.LoadStart"), -1);
    m_context->AdvanceLoad();
    ASSERT_EQ(s_loaded.size(), 2u);
    EXPECT_FALSE(s_loaded[1]);

    Log().clear();
    m_context->LoadMap(u"Other.map", 34, position, 0.5f, OnLoaded);
    ASSERT_NE(IndexOf("Map.Destroy"), -1);
    EXPECT_LT(IndexOf("Agent.StopMap"), IndexOf("Map.Destroy"));
    EXPECT_NE(IndexOf("Agent.StopMap"), -1);
    m_world.map.m_state = Map::IContext::LOAD_STATE_FAILED;
    m_context->AdvanceLoad();
    ASSERT_EQ(s_loaded.size(), 3u);
    EXPECT_TRUE(s_loaded[2]);
}

// The world state that a disconnect logs and a crash report prints names
// the map being loaded: its id, name, namespace, type and sector; a load
// without a map definition clears the texts.
TEST_F(ViewLoadTest, AMapLoadRecordsTheMapsTextsInTheWorldState) {
    Content::CMapDef map = {};
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    map.m_header.m_name = {u"World.Road.Harbour", u"World.Road", u"Harbour", 0};
    Content::CSectorDef sector = {};
    sector.m_header.m_name = {u"World.Road.Docks", u"World.Road", u"Docks", 0};
    m_world.mission.SetMap(33);
    m_world.mission.m_context.m_mapDef = &map.m_header;
    m_world.content.m_mapType = 4;
    m_world.sector.m_current = &sector;
    const float position[3] = {1, 2, 3};
    auto state = [] {
        TFArray<wchar> text;
        WorldStateWrite(~0u, &text);
        return std::u16string(text.Count() ? text.Ptr() : u"");
    };
    m_context->LoadMap(u"Harbour.map", 33, position, 0.5f, OnLoaded);
    const std::u16string loaded = state();
    for (const char16_t* field : {u"MapId=\"33\"", u"MapName=\"Harbour\"", u"MapNamespace=\"World.Road\"",
                                  u"MapType=\"Instance\"", u"MapSector=\"Docks\""})
        EXPECT_NE(std::u16string::npos, loaded.find(field)) << std::string(loaded.begin(), loaded.end());

    m_world.mission.m_context.m_mapDef = nullptr;
    m_context->LoadMap(u"Harbour.map", 33, position, 0.5f, OnLoaded);
    const std::u16string cleared = state();
    for (const char16_t* field : {u"MapName=", u"MapNamespace=", u"MapType=", u"MapSector="})
        EXPECT_EQ(std::u16string::npos, cleared.find(field)) << std::string(cleared.begin(), cleared.end());
}

// The model and agent load counts are taken once, at the first frame after
// the agents are in, and the variant load, once entered, is not entered
// again while it waits for the server to return it to the game.
TEST_F(ViewLoadTest, TheLoadCountsAreTakenOnceAndTheVariantEntersOnce) {
    auto entries = [] {
        return std::count(Log().begin(), Log().end(), std::string("Char.OnEnterWorld"));
    };
    AgentsIn(VIEW_LOADING_VARIANT);
    m_world.model.m_requested = 7;
    m_world.agentView.m_requested = 8;
    m_world.agentView.m_done = 1;
    m_context->AdvanceLoad();
    EXPECT_FALSE(Entered());
    m_world.model.m_requested = 70;
    m_world.agentView.m_requested = 9;
    m_world.agentView.m_done = 9;
    m_context->AdvanceLoad();
    EXPECT_TRUE(Entered());
    EXPECT_EQ(m_context->m_loadTiming.modelLoads, 7u);
    EXPECT_EQ(m_context->m_loadTiming.agentLoads, 8u);
    m_context->AdvanceLoad();
    m_context->AdvanceLoad();
    EXPECT_EQ(entries(), 1);
}

uint32_t s_travelledTo;
void OnTravelRequested(uint32_t, const void* param, void*) {
    memcpy(&s_travelledTo, param, sizeof(s_travelledTo));
}

// Without launch values the start map is the last map when its type is 5 or
// 7, or when the content accepts its type; else, or with no last map, map 15.
TEST_F(ViewLoadTest, TheStartMapIsTheLastMapByItsTypeOrTheDefault) {
    FrameRegisterBroadcast(VIEW_MSG_TRAVEL_REQUESTED, OnTravelRequested, nullptr);
    const struct {
        uint32_t lastMap, type;
        bool accepted;
        uint32_t start;
    } cases[] = {
        {42, 5, false, 42}, {42, 7, false, 42}, {42, 3, false, 15}, {42, 6, false, 15},
        {42, 3, true, 42},  {0, 5, true, 15},
    };
    for (const auto& c : cases) {
        m_world.mission.m_context.m_enter.mapId = c.lastMap;
        m_world.content.m_mapType = c.type;
        m_world.content.m_acceptsMapType = c.accepted;
        s_travelledTo = 0xFFFFFFFFu;
        m_context->ChooseStartMap();
        EXPECT_EQ(s_travelledTo, c.start) << c.lastMap << " of type " << c.type;
    }
    FrameUnregisterBroadcast(VIEW_MSG_TRAVEL_REQUESTED, OnTravelRequested, nullptr);
}

}  // namespace
