#include <gtest/gtest.h>

#include <cstring>

#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/FileTable.h"
#include "Game/View/ViewCinematicHosts.h"
#include "Game/View/ViewInternal.h"
#include "Game/View/ViewMissionHost.h"
#include "Game/View/ViewTestSupport.h"
#include "Services/Stress/Stress.h"
#include "Tests/Support/LogLines.h"

using namespace ViewTest;

namespace {

constexpr uint32_t BROADCASTS[] = {VIEW_MSG_VIEW_CHANGED, VIEW_MSG_JOIN_FAILED, VIEW_MSG_JOIN_DONE,
                                   VIEW_MSG_DISCONNECT, VIEW_MSG_NAME_ERROR, VIEW_MSG_CHARACTER_SELECT};

class CObserver final : public View::IViewContextNotify {
public:
    void OnViewChanged(uint32_t oldView, uint32_t newView) override { changes.push_back({oldView, newView}); }
    void OnMapTravelled() override {}
    void OnTaskRegion(uint32_t, const wchar*, uint32_t, uint32_t, const uint32_t*, uint32_t,
                      const Content::CPointOfInterestDef*, uint32_t, const wchar*) override {}
    std::vector<std::pair<uint32_t, uint32_t>> changes;
};

// What the task-region observers hear, and the view at that moment.
class CRegionObserver final : public View::IViewContextNotify {
public:
    void OnViewChanged(uint32_t, uint32_t) override {}
    void OnMapTravelled() override {}
    void OnTaskRegion(uint32_t taskRegionId, const wchar* regionCodedText, uint32_t speakerAgentId,
                      uint32_t regionVoiceFile, const uint32_t* sectorIds, uint32_t sectorCount,
                      const Content::CPointOfInterestDef* poiDef, uint32_t poiVoiceFile,
                      const wchar* poiCodedText) override {
        ++calls;
        viewAtCall = context->GetView();
        region = taskRegionId;
        text = regionCodedText;
        speaker = speakerAgentId;
        voice = regionVoiceFile;
        sectors.assign(sectorIds, sectorIds + sectorCount);
        poi = poiDef;
        poiVoice = poiVoiceFile;
        poiText = poiCodedText;
    }
    View::CContext* context = nullptr;
    int calls = 0;
    uint32_t viewAtCall = 0, region = 0, speaker = 0, voice = 0, poiVoice = 0;
    std::u16string text;
    std::vector<uint32_t> sectors;
    const Content::CPointOfInterestDef* poi = nullptr;
    const wchar* poiText = u"unset";
};

uint32_t s_now;
uint32_t TestClock() {
    return s_now;
}

class ViewStateTest : public testing::Test {
protected:
    void SetUp() override {
        PrefContextSetTimerHooks([](uint32_t, float) {}, [](uint32_t) {});
        PrefInit();
        for (uint32_t id : BROADCASTS)
            FrameRegisterBroadcast(id, RecordBroadcast, nullptr);
        ViewCreate(VIEW_CONTEXT_DEFAULT);
        m_context = View::ViewGetDefaultContext();
        ASSERT_NE(m_context, nullptr);
        Log().clear();
    }
    void TearDown() override {
        ViewDestroy();
        for (uint32_t id : BROADCASTS)
            FrameUnregisterBroadcast(id, RecordBroadcast, nullptr);
        EventSetFrameRate(0);
        TimeSetTestClock(nullptr);
    }

    CFakeWorld m_world;
    View::CContext* m_context = nullptr;
};

TEST_F(ViewStateTest, GameLoadCapsTheFrameRateAndLeavingRestoresIt) {
    struct Case {
        uint32_t before;
    };
    for (const Case& c : {Case{0}, Case{60}}) {
        EventSetFrameRate(c.before);
        m_context->SetView(VIEW_LOGIN);
        m_context->SetView(VIEW_GAME_LOAD);
        EXPECT_EQ(EventGetFrameRate(), VIEW_LOADING_FPS);
        // Re-entering keeps the cap and what it will restore.
        m_context->SetView(VIEW_GAME_LOAD);
        EXPECT_EQ(EventGetFrameRate(), VIEW_LOADING_FPS);
        m_context->SetView(VIEW_GAMEPLAY);
        EXPECT_EQ(EventGetFrameRate(), c.before) << c.before;
    }
}

TEST_F(ViewStateTest, SameViewDoesNothingExceptGameLoad) {
    CObserver observer;
    m_context->AddNotify(&observer);
    m_context->SetView(VIEW_CHARACTER_SELECT);
    m_context->SetView(VIEW_CHARACTER_SELECT);
    EXPECT_EQ(Filter("Broadcast 0x10000030").size(), 1u);
    m_context->SetView(VIEW_GAME_LOAD);
    m_context->SetView(VIEW_GAME_LOAD);
    EXPECT_EQ(Filter("Broadcast 0x10000030").size(), 3u);
    ASSERT_EQ(observer.changes.size(), 3u);
    EXPECT_EQ(observer.changes[0], std::make_pair(VIEW_NONE, VIEW_CHARACTER_SELECT));
    EXPECT_EQ(observer.changes[1], std::make_pair(VIEW_CHARACTER_SELECT, VIEW_GAME_LOAD));
    EXPECT_EQ(observer.changes[2], std::make_pair(VIEW_GAME_LOAD, VIEW_GAME_LOAD));
    m_context->RemoveNotify(&observer);
}

TEST_F(ViewStateTest, GameplayStartsAndStopsMovementInputAndLeavingItDropsTheMap) {
    m_context->SetView(VIEW_GAMEPLAY);
    EXPECT_NE(IndexOf("Movement.Activate"), -1);
    Log().clear();
    // The point-of-interest view keeps the map.
    m_context->SetView(VIEW_POINT_OF_INTEREST);
    EXPECT_EQ(IndexOf("Map.Destroy"), -1);
    EXPECT_NE(IndexOf("Movement.Deactivate"), -1);
    m_context->SetView(VIEW_GAMEPLAY);
    Log().clear();
    m_context->SetView(VIEW_LOGIN);
    // The agents let go of the map's collision scene before it goes.
    ASSERT_NE(IndexOf("Map.Destroy"), -1);
    ASSERT_NE(IndexOf("Agent.StopMap"), -1);
    EXPECT_LT(IndexOf("Agent.StopMap"), IndexOf("Map.Destroy"));
}

TEST_F(ViewStateTest, JoinConnectsAndSendsTheAccountMessageBeforeTheBroadcast) {
    MissionSetAccountName(u"player@example.test");
    const uint32_t data[8] = {};
    m_context->OnGameJoin(0, data);
    EXPECT_TRUE(m_context->m_flags & View::FLAG_CONNECTED);
    const int sent = IndexOf("Gc.SendGameBytes");
    const int joined = IndexOf("Broadcast 0x1000003B");
    ASSERT_NE(sent, -1);
    ASSERT_NE(joined, -1);
    EXPECT_LT(sent, joined);
    // The modules learn of the connection before the message goes out.
    EXPECT_LT(IndexOf("Chat.GameJoined"), sent);
    EXPECT_LT(IndexOf("Marker.RegisterPortalNotify"), sent);

    ASSERT_EQ(m_world.gc.m_sent.size(), 132u);
    uint32_t id;
    memcpy(&id, m_world.gc.m_sent.data(), 4);
    EXPECT_EQ(id, 117u);
    const char16_t* expected = u"player@example.test";
    for (uint32_t i = 0; i < 64; ++i) {
        char16_t unit;
        memcpy(&unit, m_world.gc.m_sent.data() + 4 + 2 * i, 2);
        const char16_t want = i < 19 ? expected[i] : 0;
        ASSERT_EQ(unit, want) << i;
    }
}

TEST_F(ViewStateTest, FailedJoinDisconnectsToTheLoginScreen) {
    m_context->SetView(VIEW_CHARACTER_SELECT);
    const uint32_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    m_context->OnGameJoin(5, data);
    EXPECT_FALSE(m_context->m_flags & View::FLAG_CONNECTED);
    EXPECT_EQ(m_context->GetView(), VIEW_LOGIN);
    EXPECT_NE(IndexOf("Broadcast 0x1000003A"), -1);
    EXPECT_EQ(IndexOf("Broadcast 0x1000003B"), -1);
    EXPECT_EQ(IndexOf("Gc.SendGameBytes"), -1);
}

// Log Out on the character list ends the sessions as it goes to the log-in
// page.
TEST_F(ViewStateTest, LeavingTheCharacterListLogsOut) {
    m_context->SetView(VIEW_CHARACTER_SELECT);
    Log().clear();
    m_context->LeaveGame();
    EXPECT_EQ(m_context->GetView(), VIEW_LOGIN);
    EXPECT_EQ(Filter("Gc.ReleaseSession").size(), 1u);
}

TEST_F(ViewStateTest, DisconnectTellsEveryModuleOnceAndOnlyWhenConnected) {
    m_context->Disconnect();
    EXPECT_TRUE(Filter("").empty());
    const uint32_t data[8] = {};
    m_context->OnGameJoin(0, data);
    Log().clear();
    m_context->Disconnect();
    const std::vector<std::string> told = Filter("");
    EXPECT_EQ(told.front(), "DebugInfo.OnDisconnected");
    EXPECT_EQ(told.back(), "Gr.FontListDestroy");
    EXPECT_EQ(told[told.size() - 2], "MinipetBattle.ClearBattles");
    EXPECT_EQ(Filter("Ui.LeaveGame").size(), 1u);
    // Events leave their objectives' observer lists before the objectives go.
    ASSERT_NE(IndexOf("Event.Reset"), -1);
    EXPECT_LT(IndexOf("Event.Reset"), IndexOf("Objective.Reset"));
    EXPECT_FALSE(m_context->m_flags & View::FLAG_CONNECTED);
}

TEST_F(ViewStateTest, GameLeaveDuringALoadScreenNeverEndsTheClient) {
    struct Case {
        uint32_t view;
        bool loadScreen;
        uint32_t after;
    };
    const Case cases[] = {
        // A loading view waits for the load screen.
        {VIEW_GAME_LOAD, true, VIEW_GAME_LOAD},
        // Any other view with a load screen up: logged, back to log-in.
        {VIEW_GAMEPLAY, true, VIEW_LOGIN},
        {VIEW_CHARACTER_SELECT, true, VIEW_LOGIN},
        // No load screen: back to log-in with the disconnect broadcast.
        {VIEW_GAMEPLAY, false, VIEW_LOGIN},
        // The ready front end goes to character selection.
        {VIEW_FRONT_END_READY, false, VIEW_CHARACTER_SELECT},
    };
    for (const Case& c : cases) {
        const uint32_t data[8] = {};
        m_context->SetView(c.view);
        m_context->OnGameJoin(0, data);
        m_world.mission.SetLoadScreen(c.loadScreen);
        m_context->OnGameLeave(ClientErr(3, CLIENT_PRODUCT_GC, 0, 0), 0, u"leave");
        EXPECT_EQ(m_context->GetView(), c.after) << c.view << " " << c.loadScreen;
        EXPECT_FALSE(m_context->m_flags & View::FLAG_CONNECTED) << c.view;
        m_context->SetView(VIEW_LOGIN);
    }
}

TEST_F(ViewStateTest, EulaMessageShorterThanItsFieldsIsIgnored) {
    std::vector<uint8_t> payload(VIEW_EULA_PAYLOAD_MIN, 0);
    payload[VIEW_EULA_VERSION_OFFSET] = 7;
    for (uint32_t i = 0; i < VIEW_EULA_DATA_BYTES; ++i)
        payload[VIEW_EULA_DATA_OFFSET + i] = static_cast<uint8_t>(0xA0 + i);

    m_context->OnMessage(VIEW_EVENT_EULA, payload.data(), VIEW_EULA_PAYLOAD_MIN - 1);
    EXPECT_EQ(IndexOf("Content.SetEulaData"), -1);
    EXPECT_EQ(m_context->m_eulaVersion, 0u);

    m_context->OnMessage(VIEW_EVENT_EULA, payload.data(), VIEW_EULA_PAYLOAD_MIN);
    EXPECT_EQ(m_context->m_eulaVersion, 7u);
    ASSERT_EQ(m_world.content.m_eula.size(), 32u);
    EXPECT_EQ(m_world.content.m_eula[0], 0xA0);
    EXPECT_EQ(m_world.content.m_eula[31], 0xBF);

    // An error code broadcasts instead; a payload without one is dropped.
    payload[0] = 9;
    m_context->OnMessage(VIEW_EVENT_EULA, payload.data(), 2);
    EXPECT_NE(IndexOf("Broadcast 0x1000003D"), -1);
    m_context->OnMessage(VIEW_EVENT_EULA, payload.data(), 1);
    m_context->OnMessage(VIEW_EVENT_ERROR_RECORD, payload.data(), 7);
    EXPECT_EQ(Filter("Broadcast 0x1000003D").size(), 1u);
}

// An account has accepted the agreement when it holds the current version,
// 1: the one accepting sends.
TEST_F(ViewStateTest, TheAgreementIsAcceptedAtItsCurrentVersionOnly) {
    std::vector<uint8_t> payload(VIEW_EULA_PAYLOAD_MIN, 0);
    for (const uint8_t version : {0, 1, 2, 255}) {
        payload[VIEW_EULA_VERSION_OFFSET] = version;
        m_context->OnMessage(VIEW_EVENT_EULA, payload.data(), VIEW_EULA_PAYLOAD_MIN);
        EXPECT_EQ(m_context->IsEulaAccepted(), version == 1 ? 1 : 0) << int(version);
    }
}

// The account login's result carries the EULA version and the content key
// where the EULA record has them; a failed login hands over nothing.
TEST_F(ViewStateTest, TheAccountLoginResultHandsTheContentItsKey) {
    std::vector<uint8_t> result(sizeof(GcLoginResult), 0);
    result[VIEW_EULA_VERSION_OFFSET] = 3;
    for (uint32_t i = 0; i < VIEW_EULA_DATA_BYTES; ++i)
        result[VIEW_EULA_DATA_OFFSET + i] = static_cast<uint8_t>(0x40 + i);
    result[0] = 5;
    m_context->OnMessage(VIEW_EVENT_ERROR_RECORD, result.data(), static_cast<uint32_t>(result.size()));
    EXPECT_TRUE(m_world.content.m_eula.empty());
    EXPECT_EQ(m_context->m_eulaVersion, 0u);
    // A success record too short for the fields carries none.
    result[0] = 0;
    m_context->OnMessage(VIEW_EVENT_ERROR_RECORD, result.data(), 8);
    EXPECT_TRUE(m_world.content.m_eula.empty());

    m_context->OnMessage(VIEW_EVENT_ERROR_RECORD, result.data(), static_cast<uint32_t>(result.size()));
    EXPECT_EQ(m_context->m_eulaVersion, 3u);
    ASSERT_EQ(m_world.content.m_eula.size(), 32u);
    EXPECT_EQ(m_world.content.m_eula[0], 0x40);
    EXPECT_EQ(m_world.content.m_eula[31], 0x5F);
}

TEST_F(ViewStateTest, AccountLoginGoesToCharacterSelectionAndLogoutToTheLoginScreen) {
    const uint32_t loggedIn = 1;
    m_context->OnMessage(VIEW_EVENT_ACCOUNT_LOGIN, &loggedIn, sizeof(loggedIn));
    EXPECT_EQ(m_context->GetView(), VIEW_CHARACTER_SELECT);
    EXPECT_NE(IndexOf("Guild.Init"), -1);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_TERRITORY), 1u);
    // Not in demo mode: no character is deleted.
    EXPECT_TRUE(m_world.gc.m_deleted.empty());

    const uint32_t loggedOut = 0;
    m_context->OnMessage(VIEW_EVENT_ACCOUNT_LOGIN, &loggedOut, sizeof(loggedOut));
    EXPECT_EQ(m_context->GetView(), VIEW_LOGIN);
    EXPECT_NE(IndexOf("Guild.Shutdown"), -1);
    EXPECT_NE(IndexOf("Gc.ReleaseSession"), -1);
    // A record too short for its state word is dropped.
    Log().clear();
    m_context->OnMessage(VIEW_EVENT_ACCOUNT_LOGIN, &loggedIn, 3);
    EXPECT_TRUE(Log().empty());
}

TEST_F(ViewStateTest, CanLeaveByView) {
    const bool canLeave[VIEWS] = {true, true, true, true, false, true, true, false, true,
                                  true, false, false, false, true, false, true, false};
    for (uint32_t view = 0; view < VIEWS; ++view) {
        m_context->m_view = view;
        EXPECT_EQ(m_context->CanLeave() != 0, canLeave[view]) << view;
    }
}

TEST_F(ViewStateTest, IdleTimeCountsDownAndStopsAtZero) {
    s_now = 1000;
    TimeSetTestClock(TestClock);
    m_context->StartIdle();
    EXPECT_EQ(m_context->GetIdleTimeLeft(), VIEW_IDLE_MS);
    s_now += 60000;
    EXPECT_EQ(m_context->GetIdleTimeLeft(), VIEW_IDLE_MS - 60000);
    m_context->SetIdleTimeLeft(5000);
    EXPECT_EQ(m_context->GetIdleTimeLeft(), 5000u);
    s_now += 5001;
    EXPECT_EQ(m_context->GetIdleTimeLeft(), 0u);
    s_now += 10u * VIEW_IDLE_MS;
    EXPECT_EQ(m_context->GetIdleTimeLeft(), 0u);
    // Set beyond the full period, it reports what it was given.
    m_context->SetIdleTimeLeft(VIEW_IDLE_MS + 60000);
    EXPECT_EQ(m_context->GetIdleTimeLeft(), VIEW_IDLE_MS + 60000);
    s_now += 1000;
    EXPECT_EQ(m_context->GetIdleTimeLeft(), VIEW_IDLE_MS + 59000);
}

TEST_F(ViewStateTest, CinematicsReturnToTheViewBeforeThem) {
    m_context->SetView(VIEW_GAMEPLAY);
    m_context->BeginCinematic();
    EXPECT_EQ(m_context->GetView(), VIEW_GAME_CINEMATIC);
    m_context->EndCinematic();
    EXPECT_EQ(m_context->GetView(), VIEW_AFTER_GAME_CINEMATIC);
    m_context->AfterCinematic();
    EXPECT_EQ(m_context->GetView(), VIEW_GAMEPLAY);
    EXPECT_EQ(m_context->m_preCinematicView, VIEW_NONE);

    m_context->SetView(VIEW_FRONT_END_READY);
    m_context->BeginCinematic();
    EXPECT_EQ(m_context->GetView(), VIEW_FRONT_END_CINEMATIC);
    m_context->EndCinematic();
    EXPECT_EQ(m_context->GetView(), VIEW_AFTER_FRONT_END_CINEMATIC);
}

TEST_F(ViewStateTest, TheEndOfAGameCinematicBringsTheCinematicHostBackToGameplay) {
    View::CCinematicHost* host = ViewCinematicHost();
    m_context->SetView(VIEW_GAMEPLAY);
    host->EnterCinematicView();
    EXPECT_EQ(m_context->GetView(), VIEW_GAME_CINEMATIC);
    host->LeaveCinematicView();
    EXPECT_EQ(m_context->GetView(), VIEW_GAMEPLAY);
    EXPECT_EQ(m_context->m_preCinematicView, VIEW_NONE);
}

TEST(ViewLoginSeal, ThePasswordIsSealedAtRestAndUnsealsOnRequest) {
    MainLoginData login = {};
    const char16_t password[] = u"hunter2-secret";
    memcpy(login.password, password, sizeof(password));
    ASSERT_TRUE(View::SealLoginPassword(&login));
    EXPECT_NE(memcmp(login.password, password, sizeof(password)), 0);
    wchar out[MAIN_LOGIN_PASSWORD_CHARS];
    View::UnsealLoginPassword(&login, out);
    EXPECT_EQ(memcmp(out, password, sizeof(password)), 0);
    View::WipeLoginSeal();
    // Once the key is gone nothing can be read back.
    View::UnsealLoginPassword(&login, out);
    for (wchar unit : out)
        EXPECT_EQ(unit, 0);
}

TEST(ViewDemoPassword, OnlyTwelvePrintableCharactersAreKept) {
    wchar out[VIEW_DEMO_PASSWORD_CHARS + 1];
    EXPECT_FALSE(ViewSetDemoPassword(u"short"));
    EXPECT_FALSE(ViewSetDemoPassword(u"thirteen-char"));
    EXPECT_FALSE(ViewSetDemoPassword(u"tab\there-abc"));
    EXPECT_FALSE(View::GetDemoPassword(out));
    ASSERT_TRUE(ViewSetDemoPassword(u"Twelve-chars"));
    ASSERT_TRUE(View::GetDemoPassword(out));
    EXPECT_EQ(std::u16string(out), u"Twelve-chars");
    View::WipeDemoPassword();
    EXPECT_FALSE(View::GetDemoPassword(out));
}

}  // namespace

namespace {

// The mission's join and leave reach the view through its host: a join
// result connects it, a failed redirect is a failed join, the game left
// disconnects it.
TEST_F(ViewStateTest, TheMissionsResultsReachTheViewThroughItsHost) {
    MissionClient::MissionSetHost(ViewMissionHost());
    MissionClient::CContext& mission = m_world.mission.m_context;
    m_context->SetView(VIEW_GAME_LOAD);
    GcJoinResult joined = {};
    mission.OnJoinResult(joined);
    EXPECT_TRUE(m_context->m_flags & View::FLAG_CONNECTED);
    EXPECT_NE(IndexOf("Broadcast 0x1000003B"), -1);

    // A lost line: the screen's record says why (the connection's error
    // record), with the server's code and text.
    m_context->SetView(VIEW_GAMEPLAY);
    GcDisconnectReport* left = new GcDisconnectReport();
    left->errInfo = ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, 4, 182);
    StrCopy(left->text, u"gone", GC_DISCONNECT_TEXT_CHARS);
    left->code = 32382;
    TestSupport::CLogLines lines;
    mission.OnGameLeft(*left);
    delete left;
    // The line names the message the report names.
    EXPECT_TRUE(lines.Has(std::string_view("Disconnect - bad message id = 32382 'gone'")))
        << testing::PrintToString(lines.Lines());
    EXPECT_FALSE(m_context->m_flags & View::FLAG_CONNECTED);
    EXPECT_FALSE(MissionIsPlayerConnected());
    EXPECT_EQ(m_context->GetView(), VIEW_LOGIN);
    const ViewDisconnectRecord& record = LastDisconnect();
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, 4, 182), record.reason));
    EXPECT_EQ(32382u, record.code);
    EXPECT_EQ(std::u16string(u"gone"), std::u16string(record.text));

    Log().clear();
    GcRedirectResult redirect = {};
    redirect.errInfo.error = 9;
    mission.OnRedirectResult(redirect);
    EXPECT_NE(IndexOf("Broadcast 0x1000003A"), -1);
    MissionClient::MissionSetHost(nullptr);
}

// Create asks the mission for the creation game, which keeps its load screen
// up; the creation screen (view 1) shows once the game is joined from the
// loading view and the server took the ready word, in either order; the
// created character's record plays it.
TEST_F(ViewStateTest, CharacterCreationIsAGameOfItsOwn) {
    MissionClient::MissionSetHost(ViewMissionHost());
    MissionClient::IMissionHost* host = ViewMissionHost();
    m_context->SetView(VIEW_CHARACTER_SELECT);
    m_context->RedirectGame();
    EXPECT_TRUE(MissionIsLoadScreen());

    m_context->SetView(VIEW_LOADING);
    host->OnGameJoin(0, nullptr);
    EXPECT_EQ(m_context->GetView(), VIEW_LOADING);
    host->OnServerAcknowledged();
    EXPECT_EQ(m_context->GetView(), VIEW_FRONT_END_READY);

    // A join of a map's game is no creation: its half stays unset.
    m_context->m_flags &= ~(View::FLAG_READY_FIRST | View::FLAG_READY_SECOND | View::FLAG_CONNECTED);
    m_context->SetView(VIEW_GAME_LOAD);
    host->OnGameJoin(0, nullptr);
    host->OnServerAcknowledged();
    EXPECT_EQ(m_context->GetView(), VIEW_GAME_LOAD);

    Log().clear();
    m_context->SetView(VIEW_FRONT_END_READY);
    host->OnServerData();
    EXPECT_NE(IndexOf("Broadcast 0x10000034"), -1);
    MissionClient::MissionSetHost(nullptr);
}

TEST_F(ViewStateTest, ATaskRegionNoticeShowsView13AndHandsTheRegionOn) {
    CRegionObserver observer;
    observer.context = m_context;
    m_context->AddNotify(&observer);
    const uint32_t sectors[] = {4, 9};
    // Region 50, voice-over 7000, speaker 77; the short form has no point
    // of interest, and an empty second text means none.
    const CharClient::CharNotice notice = {50, 7000, 77, u"region", sectors, 2};
    m_context->OnServerNotice(notice);
    ASSERT_EQ(1, observer.calls);
    EXPECT_EQ(VIEW_POINT_OF_INTEREST, observer.viewAtCall);
    EXPECT_EQ(50u, observer.region);
    EXPECT_EQ(std::u16string(u"region"), observer.text);
    EXPECT_EQ(77u, observer.speaker);
    EXPECT_EQ(7000u, observer.voice);
    EXPECT_EQ((std::vector<uint32_t>{4, 9}), observer.sectors);
    EXPECT_EQ(nullptr, observer.poi);
    EXPECT_EQ(0u, observer.poiVoice);
    EXPECT_EQ(nullptr, observer.poiText);

    // A point of interest without its text, a text without a point, or a
    // point the content does not know: dropped with an error, view kept.
    m_context->SetView(VIEW_GAMEPLAY);
    TestSupport::CLogLines log;
    m_context->OnServerNoticePoi(notice, 12, 5, u"");
    m_context->OnServerNoticePoi(notice, 0, 5, u"poi");
    m_context->OnServerNoticePoi(notice, 12, 5, u"poi");
    EXPECT_EQ(1, observer.calls);
    EXPECT_EQ(VIEW_GAMEPLAY, m_context->GetView());
    EXPECT_TRUE(log.Has("(poiDataId == 0) == (poiCodedText == NULL)", LOG_ERROR));
    EXPECT_TRUE(log.Has("point of interest 12 has no definition", LOG_ERROR));
    m_context->RemoveNotify(&observer);
}

// Message 0x17f moves a zone of the map's environment (a scripted
// environment, by its 64-bit id) toward on or off over the given time.
TEST(ViewMissionHostZones, AZoneSwitchMovesTheEnvironmentsZoneOrSaysWhyNot) {
    MapFileTableAcquire();
    {
        NMap::IEnv::CEnvContext environment(nullptr, 20000, true, 0);
        constexpr uint64_t ZONE = 0x100000002ull;
        NMap::IEnv::CIEnvironment* zone = environment.CreateEnvironment(ZONE, NMap::IEnv::ENV_ZONE_SCRIPT);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(ViewSwitchEnvironmentZone(&environment, ZONE, 1.0f, 2.5f), MissionClient::MISSION_ZONE_SWITCHED);
        EXPECT_NEAR(zone->GetGoal(), 1.0f, 1e-6f);
        EXPECT_NEAR(zone->GetTransitionTime(), 2.5f, 1e-6f);
        EXPECT_EQ(ViewSwitchEnvironmentZone(&environment, ZONE, 0.0f, 0.5f), MissionClient::MISSION_ZONE_SWITCHED);
        EXPECT_NEAR(zone->GetGoal(), 0.0f, 1e-6f);
        EXPECT_NEAR(zone->GetTransitionTime(), 0.5f, 1e-6f);
        // The whole id names the zone, not its low half.
        EXPECT_EQ(ViewSwitchEnvironmentZone(&environment, 2, 1.0f, 1.0f), MissionClient::MISSION_ZONE_NOT_FOUND);
        EXPECT_NEAR(zone->GetGoal(), 0.0f, 1e-6f);
    }
    EXPECT_EQ(ViewSwitchEnvironmentZone(nullptr, 2, 1.0f, 1.0f), MissionClient::MISSION_ZONE_NO_ENVIRONMENT);
    // Without a map the running client's host has no environment to ask.
    EXPECT_EQ(ViewMissionHost()->SwitchEnvironmentZone(2, 1.0f, 1.0f), MissionClient::MISSION_ZONE_NO_ENVIRONMENT);
    MapFileTableRelease();
}

// The hardware check runs a slice only in the views it runs in, and never
// again once it has failed.
TEST_F(ViewStateTest, TheStressCheckRunsOnlyInItsViews) {
    const bool runs[VIEWS] = {true,  false, false, false, false, true,  false, true, false,
                              false, true,  true,  false, false, true,  false, true};
    StressResetForTest();
    auto steps = [] {
        StressTestState state = {};
        StressGetStateForTest(&state);
        return state.totalSteps;
    };
    for (uint32_t view = 0; view < VIEWS; ++view) {
        m_context->m_view = view;
        const uint32_t before = steps();
        m_context->StressStep();
        EXPECT_EQ(steps() > before, runs[view]) << view;
    }
    m_context->m_view = VIEW_LOGIN;
    m_context->m_stressFailed = true;
    const uint32_t before = steps();
    m_context->StressStep();
    EXPECT_EQ(steps(), before);
    StressResetForTest();
}

}  // namespace
