#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InShell.h"
#include "Kits/Registry/Registry.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcPortal.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/View/ViewAlertHost.h"
#include "Game/View/ViewAvHost.h"
#include "Game/View/ViewCharHost.h"
#include "Game/View/ViewInternal.h"
#include "Game/AgentView/AvCharEquipmentEngine.h"
#include "Game/AgentView/AvShadowEngine.h"
#include "Game/AgentView/AvItemEngine.h"
#include "Game/AgentView/AvMissileEngine.h"
#include "Game/View/ViewTestSupport.h"
#include "Game/View/ViewTvtHost.h"
#include "Game/WorldMapModel/WmmCharWorld.h"
#include "Services/PortalCli/PortalClient.h"
#include "Services/TimeEvent/TimeEvent.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

using namespace ViewTest;

namespace {

// The installed territory lives in the settings store under the user's
// config folder: a private one for this program's tests.
class CConfigHome final : public testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<TestSupport::CTempDir>();
        setenv("XDG_CONFIG_HOME", m_dir->Path().c_str(), 1);
        static const char* const texts[15] = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
        InstallInit(texts, Guid{}, u"VlmDemo");
        // An installed copy, which keeps the territory where its path is.
        RegistryWriteString(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), u"Path", u"/opt/VlmDemo/VlmDemo");
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        m_dir.reset();
    }

private:
    std::unique_ptr<TestSupport::CTempDir> m_dir;
};
[[maybe_unused]] testing::Environment* const s_configHome = testing::AddGlobalTestEnvironment(new CConfigHome);

// Runs the view's start and stop on an event context of this thread.
class ViewLifecycleTest : public testing::Test {
protected:
    void SetUp() override {
        EventResetForTest();
        PrefContextSetTimerHooks([](uint32_t, float) {}, [](uint32_t) {});
        PrefInit();
        const std::string path = m_dir.File("Local.dat");
        m_localPath.assign(path.begin(), path.end());
        PrefContextSetLocalPath(m_localPath.c_str());
        // Frames of the context keep their time in its time-event slot.
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
        m_event = EventContextCreate(nullptr, 0, nullptr);
        PropContextSet(m_event->m_prop);
        ViewCreate(VIEW_CONTEXT_DEFAULT);
        m_context = View::ViewGetDefaultContext();
        m_login.values[MAIN_LOGIN_VALUE_PREF44] = 50;
        m_login.values[MAIN_LOGIN_VALUE_PREF37] = 80;
        memcpy(m_login.password, u"pass-word", sizeof(u"pass-word"));
        memcpy(m_login.accountName, u"someone@example.test", sizeof(u"someone@example.test"));
        Log().clear();
    }
    void TearDown() override {
        ViewDestroy();
        PrefContextSetLocalPath(nullptr);
        PropContext* prop = m_event->m_prop;
        PropContextSet(nullptr);
        PropContextDestroy(prop);
        EventResetForTest();
        EventSetFrameRate(0);
    }

    TestSupport::CTempDir m_dir;
    std::u16string m_localPath;
    CFakeWorld m_world;
    Event::CContext* m_event = nullptr;
    View::CContext* m_context = nullptr;
    MainLoginData m_login = {};
    MainLogRecord m_log = {};
};

TEST_F(ViewLifecycleTest, InitializeStartsTheModulesInOrderAndEndsOnTheLoginScreen) {
    ASSERT_EQ(m_context->Initialize(&m_log, &m_login), 1);
    const std::vector<std::string> starts = Filter("");
    const char* order[] = {"Char.Start",      "Chat.Initialize", "Ui.Init",      "Composite.Start",
                           "Animation.Load",  "AgentView.Initialize", "Emote.Load",   "Au.Init",     "WorldView.Start",
                           "Cinema.Init",  "Alert.Start",  "Qa.RestoreBrowsers"};
    int last = -1;
    for (const char* name : order) {
        const int at = IndexOf(name);
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_EQ(IndexOf("ExtDevice.Start"), -1);
    // The map portal loader was made (the fake stands in for it only in Get).
    MapPortalLoaderSetForTest(nullptr);
    EXPECT_NE(dynamic_cast<MapPortalLoader::CLoader*>(MapPortalLoaderGet()), nullptr);
    MapPortalLoaderSetForTest(&m_world.mapPortal);
    EXPECT_EQ(m_context->GetView(), VIEW_LOGIN);
    EXPECT_TRUE(m_context->m_flags & View::FLAG_INITIALIZED);
    EXPECT_TRUE(CharClientContext()->IsRegistered(m_context));
    // The character module's preferences and the world map's characters.
    EXPECT_EQ(CharClient::CharHost(), ViewCharHost());
    EXPECT_EQ(AgentView::AvSelectionHost(), ViewAvSelectionHost());
    // The equipped items' models come from the model runtime.
    EXPECT_NE(dynamic_cast<AgentView::CAvEngineEquipmentHost*>(AgentView::AvEquipmentHost()), nullptr);
    // The characters' shadows are the map's.
    EXPECT_EQ(AgentView::AvShadowHost(), AgentView::AvShadowEngineHost());
    // Items lying in the world show their models.
    EXPECT_EQ(AgentView::AvItemHost(), AgentView::AvItemEngineHost());
    // Missiles take their effects and launch points from the skills.
    EXPECT_EQ(AgentView::AvMissileHost(), AgentView::AvMissileEngineHost());
    EXPECT_TRUE(ViewCharHost()->IsPrefRegistered());
    EXPECT_EQ(Alert::AlertHost(), ViewAlertHost());
    EXPECT_EQ(TvtClient::TvtHost(), ViewTvtHost());
    EXPECT_NE(dynamic_cast<WorldMapModel::CCharWorld*>(WmmWorld()), nullptr);

    // The stored copy keeps the password sealed; it unseals on request.
    EXPECT_NE(memcmp(m_context->GetLoginData()->password, u"pass-word", sizeof(u"pass-word")), 0);
    EXPECT_EQ(memcmp(m_context->GetLoginData()->accountName, m_login.accountName, sizeof(m_login.accountName)), 0);
    wchar password[MAIN_LOGIN_PASSWORD_CHARS];
    ViewGetLoginPassword(password);
    EXPECT_EQ(std::u16string(password), u"pass-word");
    MemWipe(password, sizeof(password));

    // Wiped, the stored copy reads back as zeros and keeps the e-mail.
    ViewWipeLoginPassword();
    for (wchar& c : password)
        c = u'x';
    ViewGetLoginPassword(password);
    for (wchar c : password)
        EXPECT_EQ(c, 0);
    EXPECT_EQ(memcmp(m_context->GetLoginData()->accountName, m_login.accountName, sizeof(m_login.accountName)), 0);
}

TEST_F(ViewLifecycleTest, ShutdownStopsInOrderAndWipesTheLoginData) {
    ASSERT_EQ(m_context->Initialize(&m_log, &m_login), 1);
    const uint32_t data[8] = {};
    m_context->OnGameJoin(0, data);
    Log().clear();
    m_context->Shutdown();
    // The screens go before the characters they watch; the guild module
    // shuts down first with the game connection.
    const char* order[] = {"Ui.Shutdown",     "Char.Stop",     "Qa.CloseAllBrowsers", "Effect.DestroyAll", "DebugInfo.OnDisconnected",
                           "Guild.Shutdown",  "Emblem.Shutdown", "Chat.Shutdown", "Cinema.Shutdown",
                           "WorldView.Stop",  "Composite.Stop", "Au.Shutdown",     "Alert.Stop",
                           "Agent.StopMap",   "Map.Destroy"};
    int last = -1;
    for (const char* name : order) {
        const int at = IndexOf(name);
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_FALSE(m_context->m_flags & (View::FLAG_INITIALIZED | View::FLAG_CONNECTED));
    // The map portal loader is gone: a new one can be made.
    MapPortalLoaderCreate();
    MapPortalLoaderDestroy();
    EXPECT_FALSE(CharClientContext()->IsRegistered(m_context));
    EXPECT_NE(CharClient::CharHost(), ViewCharHost());
    EXPECT_EQ(dynamic_cast<AgentView::CAvEngineEquipmentHost*>(AgentView::AvEquipmentHost()), nullptr);
    EXPECT_NE(AgentView::AvShadowHost(), AgentView::AvShadowEngineHost());
    EXPECT_NE(AgentView::AvItemHost(), AgentView::AvItemEngineHost());
    EXPECT_NE(AgentView::AvMissileHost(), AgentView::AvMissileEngineHost());
    EXPECT_FALSE(ViewCharHost()->IsPrefRegistered());
    EXPECT_NE(Alert::AlertHost(), ViewAlertHost());
    EXPECT_NE(TvtClient::TvtHost(), ViewTvtHost());
    EXPECT_EQ(dynamic_cast<WorldMapModel::CCharWorld*>(WmmWorld()), nullptr);
    const MainLoginData* login = m_context->GetLoginData();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(login);
    for (uint32_t i = 0; i < sizeof(*login); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    // A second shutdown has nothing left to do.
    Log().clear();
    m_context->Shutdown();
    EXPECT_TRUE(Log().empty());
}

TEST_F(ViewLifecycleTest, TheViewsEventsReachItThroughTheEventContext) {
    ASSERT_EQ(m_context->Initialize(&m_log, &m_login), 1);
    // A client-size event of 0 x 0 makes the window undrawable.
    const uint32_t size[2] = {0, 0};
    EventInfo info = {0, 32, sizeof(size), nullptr, nullptr};
    for (Event::HandlerNode* node = m_event->m_handler[32].head; node; node = node->next) {
        if (node->handler)
            node->handler(&info, size);
    }
    EXPECT_FALSE(m_context->m_renderer.m_flags & View::RENDER_FLAG_DRAWABLE);

    // A message record whose head claims more than it carries is read only
    // as far as it goes: the EULA fields are out of reach and ignored.
    std::vector<uint8_t> record(sizeof(EventMessageHead) + 300, 0);
    const EventMessageHead head = {VIEW_EVENT_EULA, 0, 4000};
    memcpy(record.data(), &head, sizeof(head));
    record[sizeof(head) + VIEW_EULA_VERSION_OFFSET] = 5;
    EventInfo message = {0, EVENT_MESSAGE, static_cast<uint32_t>(record.size()), nullptr, nullptr};
    for (Event::HandlerNode* node = m_event->m_handler[EVENT_MESSAGE].head; node; node = node->next) {
        if (node->handler)
            node->handler(&message, record.data());
    }
    EXPECT_EQ(m_context->m_eulaVersion, 0u);
    EXPECT_EQ(IndexOf("Content.SetEulaData"), -1);
    m_context->Shutdown();
    EXPECT_EQ(m_event->m_handler[32].head, nullptr);
}

// The game-client connection posts its results to the client thread; the
// view reads each code as the connection means it.
TEST_F(ViewLifecycleTest, ConnectionEventsReachTheViewWithTheirPostedMeanings) {
    ASSERT_EQ(m_context->Initialize(&m_log, &m_login), 1);
    FrameRegisterBroadcast(VIEW_MSG_NAME_ERROR, RecordBroadcast, nullptr);
    FrameRegisterBroadcast(VIEW_MSG_TRAVEL_FAILED, RecordBroadcast, nullptr);
    FrameRegisterBroadcast(VIEW_MSG_TRAVEL_DONE, RecordBroadcast, nullptr);
    FrameRegisterBroadcast(VIEW_MSG_CHARACTER_LIST_CHANGED, RecordBroadcast, nullptr);
    GcSetEventContext(m_event);
    const auto post = [this](uint32_t code, const void* data, uint32_t bytes) {
        Log().clear();
        ASSERT_TRUE(GcPostEvent(code, data, bytes));
        EventContextFrame(TimeGetMs(), m_event);
    };
    // The broadcasts of a result posted without an error, then with one.
    using Seen = std::vector<std::vector<std::string>>;
    const auto results = [&](uint32_t code, auto record) {
        Seen seen;
        for (uint16_t error : {0, 7}) {
            record.errInfo.error = error;
            post(code, &record, sizeof(record));
            seen.push_back(Filter("Broadcast"));
        }
        return seen;
    };
    ErrorSetReportReplyAddress(u"");

    // The portal login's result goes back to the connection whole.
    GcPortalLoginResult portal = {};
    portal.errInfo = {0, 11, 4, 1359};
    portal.datacenterBits = 2;
    post(GC_API_EVENT_PORTAL_LOGIN, &portal, sizeof(portal));
    ASSERT_EQ(m_world.gc.m_creation.size(), sizeof(portal));
    EXPECT_EQ(0, memcmp(m_world.gc.m_creation.data(), &portal, sizeof(portal)));
    EXPECT_TRUE(Filter("Broadcast").empty());
    // The account login's result: only an error is shown.
    EXPECT_EQ(results(GC_API_EVENT_ACCOUNT_LOGIN, GcLoginResult{}), (Seen{{}, {"Broadcast 0x1000003D"}}));

    // Logged in: character selection, with the account's name for crash
    // reports and territory 1.
    const uint32_t loggedIn = 1;
    post(GC_API_EVENT_LOGGED_IN, &loggedIn, sizeof(loggedIn));
    EXPECT_EQ(m_context->GetView(), VIEW_CHARACTER_SELECT);
    EXPECT_NE(IndexOf("Guild.Init"), -1);
    EXPECT_STREQ(ErrorGetReportReplyAddress(), "hero@example.test");
    EXPECT_EQ(InstallGetTerritory(), 1u);

    // A character selected travels on; a failed select is shown.
    EXPECT_EQ(results(GC_API_EVENT_CHARACTER_SELECT, GcSelectResult{}),
              (Seen{{"Broadcast 0x10000036"}, {"Broadcast 0x10000035"}}));
    // A character deleted: a success changes the character list (and is no
    // broken EULA record), a failure is shown.
    {
        TestSupport::CLogLines lines;
        EXPECT_EQ(results(GC_API_EVENT_CHARACTER_DELETE, GcDeleteResult{}),
                  (Seen{{"Broadcast 0x10000033"}, {"Broadcast 0x1000003D"}}));
        EXPECT_EQ(lines.Count(LOG_ERROR), 0u) << ::testing::PrintToString(lines.Lines());
    }

    const uint32_t loggedOut = 0;
    post(GC_API_EVENT_LOGGED_IN, &loggedOut, sizeof(loggedOut));
    EXPECT_EQ(m_context->GetView(), VIEW_LOGIN);

    GcSetEventContext(nullptr);
    for (uint32_t id : {VIEW_MSG_NAME_ERROR, VIEW_MSG_TRAVEL_FAILED, VIEW_MSG_TRAVEL_DONE, VIEW_MSG_CHARACTER_LIST_CHANGED})
        FrameUnregisterBroadcast(id, RecordBroadcast, nullptr);
    ErrorSetReportReplyAddress(u"");
    m_context->Shutdown();
}

// The view drives the portal model: the logged-in state starts and stops
// it (state 2 resets it), and the game connection connects and disconnects
// it from the character client.
TEST_F(ViewLifecycleTest, TheLoggedInStateAndTheConnectionDriveThePortalModel) {
    ASSERT_EQ(m_context->Initialize(&m_log, &m_login), 1);
    GcSetEventContext(m_event);
    PortalClientContextSet(PortalViewContext());
    PortalTest::CListener listener;
    PortalClient::CContext model;
    PropSetSlot(PROP_SLOT_PORTAL_CLIENT, &model);
    model.AddNotify(&listener);
    // The model knows user 1, a member of a channel, before the account's
    // portal user id says it is the client's own.
    const Guid other = PortalTest::Id(2);
    const Guid self = PortalTest::Id(1);
    GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&other));
    const PortalTest::Bytes info = PortalTest::UserInfo(1, "self", "online", PortalTest::ChannelXml("vlm:c", 0, 3));
    model.OnAppEvent(GC_PORTAL_EVENT_USER_INFO, info.data(), static_cast<uint32_t>(info.size()));
    ASSERT_NE(nullptr, model.FindUser(self));
    ASSERT_EQ(nullptr, model.GetClientUser());
    GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&self));
    const auto post = [this](uint32_t state) {
        ASSERT_TRUE(GcPostEvent(GC_API_EVENT_LOGGED_IN, &state, sizeof(state)));
        EventContextFrame(TimeGetMs(), m_event);
    };

    post(1);
    EXPECT_EQ(model.FindUser(self), model.GetClientUser());
    const uint32_t data[8] = {};
    m_context->OnGameJoin(0, data);
    EXPECT_TRUE(CharClientContext()->IsRegistered(&model));

    // Logged out, and not on a map: stopped, then disconnected.
    post(0);
    EXPECT_TRUE(listener.Has("Reset"));
    EXPECT_EQ(nullptr, model.EnumUsers(nullptr));
    EXPECT_FALSE(CharClientContext()->IsRegistered(&model));
    listener.lines.clear();
    post(2);
    EXPECT_EQ(std::vector<std::string>{"Reset"}, listener.lines);

    PropSetSlot(PROP_SLOT_PORTAL_CLIENT, nullptr);
    PortalClientContextSet(nullptr);
    GcPortalSetUserIdForTest(nullptr);
    GcSetEventContext(nullptr);
    m_context->Shutdown();
}

}  // namespace
