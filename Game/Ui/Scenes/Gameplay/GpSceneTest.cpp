#include "Game/Ui/Scenes/UiScenes.h"

#include "Core/Common/PropContext.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrCache.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Movement/MvInput.h"
#include "Kits/Window/InputRecord.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/WorldView/WvFakeView.h"
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Game/Ui/Scenes/Gameplay/GpToolTip.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestPortal.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankTestSupport.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Tests/Support/LogLines.h"

#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t PREF_WINDOW_CHAT = 0;
constexpr int32_t CHILD_CHAT = 8;
constexpr int32_t CHILD_PARTY = 19;

// The scene at the harness's 1024 x 768; the HUD's top is at 217 (its
// right panel: the compass's 190 over an inset of 27; the centre column,
// the evade button's 64 over the orb's 101, the gap of 3 and one buff row
// of 32, is 200); the profession panel's anchor lies at the weapon-swap button, left
// of a 400-wide chat, at the panel's top 148 up (the main skill bar's 74,
// 10 and the panel's 64); the remote HUD hangs from the top at 768: the
// chat's limits are 748 (upper) and 148 (lower), or 25 above the HUD's
// bottom before the HUD's first layout.
// Player 1's character on this agent, downed, with health, controlled.
CharClient::CCharacter* ControlDownedCharacter(CharClient::CContext& context, CharTest::CFakeAgent* agent) {
    CharClient::CPlayer* player = context.PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
    CharClient::CCharacter* character = context.CharacterCreate(agent);
    if (!player || !character)
        return nullptr;
    character->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
    if (!character->CreateCoreStats() || !character->CreateHealth(100.0f, 100.0f, 0.0f) || !character->Finalize())
        return nullptr;
    player->TakeControl(character);
    return character;
}

// Player 1's finalised character on this agent, with an inventory, controlled.
CharClient::CCharacter* ControlCharacterWithInventory(CharClient::CContext& context, CharTest::CFakeAgent* agent) {
    CharClient::CPlayer* player = context.PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
    CharClient::CCharacter* character = context.CharacterCreate(agent);
    if (!player || !character || !character->CreateInventory() || !character->Finalize())
        return nullptr;
    player->TakeControl(character);
    return character;
}

class GpSceneTest : public testing::Test {
protected:
    void SetUp() override {
        // The anchor points start as at start-up: the profession panel's
        // anchor is known only once the HUD has been laid out.
        AnchorPointClearAll();
        PrefResetForTest();
        PrefInit();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    void TearDown() override {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
        AnchorPointClearAll();
    }
    void Start(const PrefWindow& chat) {
        PrefSetWindow(PREF_WINDOW_CHAT, chat);
        m_scene = FrameCreate(0, 0x8, 8, UiSceneGameplayProc, nullptr);
        m_ui.Frame();
    }
    RectF Chat() const { return FrameGetRect(FrameGetChild(m_scene, CHILD_CHAT)); }

    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    McTest::CRecordingMaterialCache m_materials;
    FrameId m_scene = 0;
};

TEST_F(GpSceneTest, TheChatDocksAtTheLeftToTheNearerLimitAndThePartyTakesTheOtherSide) {
    const struct {
        PrefWindow stored;
        RectF docked;
        float partyY;
        uint32_t storedFlags;  // the caller's 1 and the nearest edges: 2 left, 4 top
    } CASES[] = {
        // Nearer the top: under the remote HUD; the party goes on the HUD.
        {{18, 300.0f, 700.0f, 700.0f, 500.0f}, {0.0f, 548.0f, 400.0f, 748.0f}, 217.0f, 7},
        // Nearer the bottom: at the bottom; the party (32 high while empty)
        // goes to the top left. Its middle is nearer the screen's middle
        // than the bottom: kept centred vertically.
        {{18, 300.0f, 300.0f, 700.0f, 100.0f}, {0.0f, 148.0f, 400.0f, 348.0f}, 736.0f, 3},
        // Taller than the room between the limits: cut to exactly that room.
        {{18, 0.0f, 1100.0f, 400.0f, 100.0f}, {0.0f, 148.0f, 400.0f, 748.0f}, 736.0f, 7},
    };
    for (const auto& c : CASES) {
        Start(c.stored);
        const RectF chat = Chat();
        EXPECT_NEAR(c.docked.x0, chat.x0, 0.01f);
        EXPECT_NEAR(c.docked.y0, chat.y0, 0.01f);
        EXPECT_NEAR(c.docked.x1, chat.x1, 0.01f);
        EXPECT_NEAR(c.docked.y1, chat.y1, 0.01f);
        EXPECT_NEAR(c.partyY, FrameGetPosition(FrameGetChild(m_scene, CHILD_PARTY)).y, 0.01f);
        // The docked rectangle is stored back, by its nearest screen edges.
        PrefWindow stored = {};
        PrefGetWindow(PREF_WINDOW_CHAT, &stored);
        EXPECT_EQ(c.storedFlags, stored.flags);
        Vec2 position = {0.0f, 0.0f};
        Vec2 size = {0.0f, 0.0f};
        UiWindowPlacementLoad(PREF_WINDOW_CHAT, &position, &size);
        EXPECT_NEAR(chat.y0, position.y, 0.01f);
        EXPECT_NEAR(chat.y1, position.y + size.y, 0.01f);
        FrameDestroy(m_scene);
        m_scene = 0;
    }
}

TEST_F(GpSceneTest, HudChildrenTakeTheirOrderValues) {
    Start({18, 0.0f, 200.0f, 400.0f, 0.0f});
    const struct {
        int32_t child;
        int32_t order;
    } CASES[] = {{0, 800032}, {8, 300009}, {13, 100001}, {15, 300007}, {24, 300006}};
    for (const auto& c : CASES)
        EXPECT_EQ(c.order, FrameGetZOrder(FrameGetChild(m_scene, c.child))) << c.child;
    // The window buttons, performance statistics and world map are made on demand.
    for (int32_t child : {20, 25, 26})
        EXPECT_EQ(0u, FrameGetChild(m_scene, child));
}

}  // namespace

namespace {

TEST_F(GpSceneTest, ABrokenStoredChatRectangleCountsAsNone) {
    const float nan = std::nanf("");
    Start({18, nan, 1e30f, nan, -1e30f});
    const RectF chat = Chat();
    // Docked at the left edge at the chat window's own size.
    EXPECT_NEAR(0.0f, chat.x0, 0.01f);
    EXPECT_TRUE(std::isfinite(chat.y0));
    EXPECT_NEAR(350.0f, chat.x1 - chat.x0, 0.01f);
    EXPECT_NEAR(190.0f, chat.y1 - chat.y0, 0.01f);
    PrefWindow stored = {};
    PrefGetWindow(PREF_WINDOW_CHAT, &stored);
    EXPECT_TRUE(std::isfinite(stored.left) && std::isfinite(stored.top));
}

}  // namespace

namespace {

TEST_F(GpSceneTest, ThePerformanceStatisticsFollowTheLaunchFlagAndShowFps) {
    constexpr int32_t CHILD_PERF_STATS = 20;
    const struct {
        const char16_t* line;
        bool atStart;
        bool withShowFps;
    } CASES[] = {{u"vl", false, true}, {u"vl -perf", true, true}, {u"vl -demo", false, false}};
    for (const auto& c : CASES) {
        std::u16string line = c.line;
        ParamResetForTest(line.data(), 0, nullptr);
        ParamInit();
        Start({18, 0.0f, 200.0f, 400.0f, 0.0f});
        const std::string name(line.begin(), line.end());
        EXPECT_EQ(c.atStart, FrameGetChild(m_scene, CHILD_PERF_STATS) != 0) << name;
        PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
        const FrameId stats = FrameGetChild(m_scene, CHILD_PERF_STATS);
        EXPECT_EQ(c.withShowFps, stats != 0) << name;
        if (stats) {
            EXPECT_EQ(300014, FrameGetZOrder(stats));
        }
        PrefSetFlag(PREF_FLAG_SHOW_FPS, 0);
        EXPECT_EQ(0u, FrameGetChild(m_scene, CHILD_PERF_STATS)) << name;
        FrameDestroy(m_scene);
        m_scene = 0;
    }
    ParamResetForTest(nullptr, 0, nullptr);
}

TEST_F(GpSceneTest, TheSceneRoutesAnnouncementAndDockRequestsToItsParts) {
    Start({18, 0.0f, 200.0f, 400.0f, 0.0f});
    // The seven docks, dock 3 in front of the others.
    for (int32_t dock = 0; dock < 7; ++dock)
        EXPECT_EQ(dock == 3 ? 800030 : 400019 + dock, FrameGetZOrder(FrameGetChild(m_scene, 700034 + dock)));
    const wchar text[] = u"Zone";
    Ui::AnnouncementRequestRec request{0, text, 0, 15, 0, Ui::ANNOUNCEMENT_RGBA};
    FrameBroadcastMsg(Ui::Gameplay::ANNOUNCEMENT_MSG_TEXT, &request, nullptr);
    FrameBroadcastMsg(Ui::Gameplay::ANNOUNCEMENT_MSG_TEXT, &request, nullptr);
    const FrameId first = FrameGetChild(m_scene, 100029);
    const FrameId second = FrameGetChild(m_scene, 100030);
    ASSERT_TRUE(first && second);
    m_ui.Frame();
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_FALSE(FrameIsShown(second));
    // The first one runs out; the second takes its turn.
    for (int i = 0; i < 200 && FrameIsValid(first); ++i)
        m_ui.Frame(0.05f);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsShown(second));

    TestSupport::CLogLines log;
    const uint32_t show[2] = {0, 7};
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_SHOW, show, nullptr);
    EXPECT_TRUE(log.Has("dock 7", LOG_ERROR));
}

}  // namespace

namespace {

TEST_F(GpSceneTest, ThePartsMakeTheirChildrenInTheirRanges) {
    Start({18, 0.0f, 200.0f, 400.0f, 0.0f});
    // World trimming: four strips and the damage overlay.
    const struct {
        int32_t child;
        int32_t order;
    } CASES[] = {{900036, 200004}, {900037, 200006}, {900038, 200007}, {900039, 200005}, {900040, 200003}};
    for (const auto& c : CASES) {
        const FrameId frame = FrameGetChild(m_scene, c.child);
        ASSERT_NE(0u, frame) << c.child;
        EXPECT_EQ(c.order, FrameGetZOrder(frame)) << c.child;
    }
    // Without a controlled character nothing is downed, and off a large-scale
    // PvP map or a match their widgets are absent.
    for (int32_t child : {300030, 300031, 300035, 600045, 1000038})
        EXPECT_EQ(0u, FrameGetChild(m_scene, child)) << child;
}

}  // namespace

namespace {

constexpr uint32_t PREF_FLAG_GAMEPAD_UI_SHOWN = 19;

// Records the movement entry points the scene calls.
// Every key acts as itself again, as before the default bindings were set.
void RestoreIdentityBindings() {
    uint32_t identity[FRAME_KEY_BINDINGS];
    for (uint32_t i = 0; i < FRAME_KEY_BINDINGS; ++i)
        identity[i] = i;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, identity);
}

class CMovementRecorder final : public Movement::IContext {
public:
    void GetControls(uint32_t* count, const uint32_t** array) override {
        *count = Movement::CONTROL_COUNT;
        *array = Movement::kControls;
    }
    void ControlDown(uint32_t control, bool* consumed) override {
        calls.push_back("down " + std::to_string(control));
        *consumed = std::find(Movement::kControls, Movement::kControls + Movement::CONTROL_COUNT, control) !=
                    Movement::kControls + Movement::CONTROL_COUNT;
    }
    void ControlUp(uint32_t control) override { calls.push_back("up " + std::to_string(control)); }
    std::vector<std::string> calls;
};

TEST_F(GpSceneTest, TheMovementKeysReachTheMovementAsTheirBoundControlsAndRepeatsStop) {
    CMovementRecorder movement;
    MovementContextSet(&movement);
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, ConstKeyGetDefaultBindings());
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 1);
    Start({18, 0.0f, 200.0f, 400.0f, 0.0f});
    m_ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_A + ('W' - 'A'));
    m_ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_A + ('W' - 'A'), 0, 0x4000);
    m_ui.PostKey(EVENT_KEY_UP, INPUT_KEY_A + ('W' - 'A'));
    m_ui.Frame();
    // W is bound to walking forward; its automatic repeat is no second press.
    EXPECT_EQ(movement.calls, (std::vector<std::string>{"down 201", "up 201"}));
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN), 0u);
    RestoreIdentityBindings();
    MovementContextSet(nullptr);
}

// Esc is bound to the game menu's command, yet reaches the scene as itself:
// with nothing under way it opens the menu and closes it again; an auto-run
// under way is stopped first and the menu stays shut.
class CAutoRunMovement final : public Movement::IContext {
public:
    bool IsAutoRunning() override { return autoRunning; }
    void StopAutoRun() override {
        autoRunning = false;
        ++stops;
    }
    bool autoRunning = false;
    int stops = 0;
};

TEST_F(GpSceneTest, EscStopsAnAutoRunElseTogglesTheGameMenu) {
    CAutoRunMovement movement;
    MovementContextSet(&movement);
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, ConstKeyGetDefaultBindings());
    Start({});
    constexpr int32_t GAME_MENU_DIALOG = 200029;
    const auto escape = [&] {
        m_ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_ESCAPE);
        m_ui.PostKey(EVENT_KEY_UP, INPUT_KEY_ESCAPE);
        m_ui.Frame();
    };
    movement.autoRunning = true;
    escape();
    EXPECT_EQ(movement.stops, 1);
    EXPECT_EQ(FrameGetChild(m_scene, GAME_MENU_DIALOG), 0u);
    escape();
    EXPECT_NE(FrameGetChild(m_scene, GAME_MENU_DIALOG), 0u);
    EXPECT_NE(UiGetDialogMgr()->IsDialogOpen(0), 0u);
    escape();
    // The menu wipes out before it is gone.
    for (int second = 0; second < 5 && UiGetDialogMgr()->IsDialogOpen(0); ++second)
        m_ui.Frame(1.0f);
    EXPECT_EQ(UiGetDialogMgr()->IsDialogOpen(0), 0u);
    EXPECT_EQ(movement.stops, 1);
    RestoreIdentityBindings();
    MovementContextSet(nullptr);
}

// The game menu brings the window buttons while it is open.
TEST_F(GpSceneTest, TheGameMenuBringsTheWindowButtons) {
    constexpr int32_t CHILD_WINDOW_BUTTONS = 25;
    constexpr int32_t CHILD_OBJECTIVES = 18;
    Start({});
    EXPECT_EQ(FrameGetChild(m_scene, CHILD_WINDOW_BUTTONS), 0u);
    // Nothing fades the objective tracker.
    EXPECT_NEAR(FrameGetOpacity(FrameGetChild(m_scene, CHILD_OBJECTIVES)), 1.0f, 1e-3f);
    Ui::CDialogMgr* mgr = UiGetDialogMgr();
    mgr->ToggleGameMenu();
    m_ui.Frame();
    ASSERT_NE(mgr->IsDialogOpen(0), 0u);
    const FrameId buttons = FrameGetChild(m_scene, CHILD_WINDOW_BUTTONS);
    ASSERT_NE(buttons, 0u);
    EXPECT_EQ(FrameGetZOrder(buttons), 500024);
    mgr->ToggleGameMenu();
    for (int second = 0; second < 5 && mgr->IsDialogOpen(0); ++second)
        m_ui.Frame(1.0f);
    ASSERT_EQ(mgr->IsDialogOpen(0), 0u);
    EXPECT_EQ(FrameGetChild(m_scene, CHILD_WINDOW_BUTTONS), 0u);
}

// The world map holds the chat back while it is open.
TEST_F(GpSceneTest, TheWorldMapHoldsTheChatBack) {
    constexpr int32_t CHILD_WORLD_MAP = 26;
    Start({});
    const FrameId chat = FrameGetChild(m_scene, CHILD_CHAT);
    ASSERT_NE(chat, 0u);
    EXPECT_TRUE(FrameIsEnabled(chat));
    uint32_t open = 1;
    FrameBroadcastMsg(0x1000005C, &open, nullptr);
    m_ui.Frame();
    const FrameId map = FrameGetChild(m_scene, CHILD_WORLD_MAP);
    ASSERT_NE(map, 0u);
    ASSERT_NE(UiGetDialogMgr()->IsDialogOpen(50), 0u);
    EXPECT_FALSE(FrameIsEnabled(chat));
    FrameDestroy(map);
    EXPECT_TRUE(FrameIsEnabled(chat));
}

// The server's requests to open its services' windows open them, once.
TEST_F(GpSceneTest, TheServerOpensItsServicesWindows) {
    CharTest::CHost host;
    CharTest::CContextScope context;
    // The guild join window asks for the portal's own user.
    GuildWidgetTest::CPortal portal;
    GuildWidgetTest::CUser self;
    portal.client = &self;
    Start({});
    Ui::CDialogMgr* mgr = UiGetDialogMgr();
    const struct {
        uint32_t window, dialog;
    } cases[] = {{1, 1}, {2, 4}, {4, 14}, {5, 35}, {6, 47}};
    for (const auto& c : cases) {
        ASSERT_EQ(mgr->IsDialogOpen(c.dialog), 0u) << c.window;
        context->NotifyOpenWindow(c.window);
        m_ui.Frame();
        EXPECT_NE(mgr->IsDialogOpen(c.dialog), 0u) << c.window;
        // A second request leaves the open window as it is.
        const FrameId before = FrameGetFocusFrame();
        context->NotifyOpenWindow(c.window);
        m_ui.Frame();
        EXPECT_NE(mgr->IsDialogOpen(c.dialog), 0u) << c.window;
        EXPECT_EQ(FrameGetFocusFrame(), before) << c.window;
    }
    FrameDestroy(m_scene);
    m_scene = 0;
}

class CPlainGuild final : public GuildClient::IGuild {};

// The guilds the emblem editor looks its player's guild up in.
class CEmblemGuilds final : public GuildClient::IContext {
public:
    GuildClient::IGuild* FindGuild(const Guid& id) override { return GuidNotEqual(id, guildId) ? nullptr : &guild; }
    const GuildClient::IGuild* FindGuild(const Guid& id) const override {
        return GuidNotEqual(id, guildId) ? nullptr : &guild;
    }
    Guid guildId = {7, 0, 0, {}};
    CPlainGuild guild;
};

// The server's emblem editor window opens the editor for a player of a
// guild; for a player of none the editor closes itself and play goes on.
TEST_F(GpSceneTest, TheServerOpensTheEmblemEditorForAPlayerOfAGuild) {
    constexpr uint32_t EMBLEM_WINDOW = 3;
    constexpr uint32_t EMBLEM_DIALOG = 10;
    CharTest::CHost host;
    CharTest::CContextScope context;
    CEmblemGuilds guilds;
    GuildClientContextSet(&guilds);
    CharClient::CPlayer* player = context->PlayerCreate(2, u"Ann", Guid{});
    ASSERT_NE(player, nullptr);
    context->SetControlledPlayer(player);
    Start({});
    Ui::CDialogMgr* mgr = UiGetDialogMgr();
    {
        TestSupport::CLogLines log;
        context->NotifyOpenWindow(EMBLEM_WINDOW);
        EXPECT_NE(mgr->IsDialogOpen(EMBLEM_DIALOG), 0u);
        // It wipes out over a few frames.
        for (int frame = 0; frame < 600 && mgr->IsDialogOpen(EMBLEM_DIALOG); ++frame)
            m_ui.Frame();
        EXPECT_EQ(mgr->IsDialogOpen(EMBLEM_DIALOG), 0u);
        EXPECT_TRUE(log.Has("EmblemDialog: opened without a player in a guild", LOG_ERROR));
    }
    player->SetGuildGuid(guilds.guildId);
    context->NotifyOpenWindow(EMBLEM_WINDOW);
    m_ui.Frame();
    EXPECT_NE(mgr->IsDialogOpen(EMBLEM_DIALOG), 0u);
    FrameDestroy(m_scene);
    m_scene = 0;
    GuildClientContextSet(nullptr);
}

// While the controlled character is downed the objective tracker fades out
// (as the HUD's compass does); the HUD itself stays.
TEST_F(GpSceneTest, TheObjectiveTrackerFadesWhileTheCharacterIsDowned) {
    constexpr int32_t CHILD_HUD = 15;
    constexpr int32_t CHILD_OBJECTIVES = 18;
    CharTest::CHost host;
    CharTest::CContextScope context;
    HudWidgetTest::CFakeTracker tracker;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    CharClient::CCharacter* character = ControlDownedCharacter(*context.Get(), &agent);
    ASSERT_NE(character, nullptr);
    Ui::CController* controller = UiGetAnimController();
    controller->Stop();
    controller->Start();
    Start({});
    ASSERT_NE(FrameGetChild(m_scene, CHILD_OBJECTIVES), 0u);
    EXPECT_NEAR(FrameGetOpacity(FrameGetChild(m_scene, CHILD_OBJECTIVES)), 0.0f, 1e-3f);
    EXPECT_NEAR(FrameGetOpacity(FrameGetChild(m_scene, CHILD_HUD)), 1.0f, 1e-3f);
    FrameDestroy(m_scene);
    m_scene = 0;
    controller->Stop();
}

// A leave button asked for while no scene could show it (during loading)
// appears when the gameplay scene is made, and only while asked for.
TEST_F(GpSceneTest, TheSceneShowsALeaveButtonAskedForBeforeIt) {
    constexpr int32_t LEAVE_BUTTON = 200029 + 24;
    Ui::CDialogMgr* mgr = UiGetDialogMgr();
    mgr->OpenInstanceLeaveButton();
    ASSERT_EQ(1u, mgr->IsInstanceLeaveButtonRequested());
    Start({});
    EXPECT_NE(FrameGetChild(m_scene, LEAVE_BUTTON), 0u);
    FrameDestroy(m_scene);
    mgr->OnViewChanged(VIEW_GAMEPLAY, VIEW_LOADING_A);
    ASSERT_EQ(0u, mgr->IsInstanceLeaveButtonRequested());
    Start({});
    EXPECT_EQ(FrameGetChild(m_scene, LEAVE_BUTTON), 0u);
}

// Others' pings, as the server relays them, show on the world map while
// the scene is up.
TEST_F(GpSceneTest, ThePingsTheServerRelaysReachTheWorldMap) {
    struct CPingModel final : MmTest::CStubModelContext {
        bool AddPing(const float[2], uint32_t, uint32_t) override { return ++pings, true; }
        int pings = 0;
    } model;
    WorldMapModel::IWorldMapModelContext* before = UiGetWorldMapModel();
    UiSetWorldMapModel(&model);
    CharTest::CContextScope chars;
    Start({});
    const CharClient::CharPing ping[1] = {{7, 8}};
    chars->NotifyPing(ping, 1, 1, 1);
    EXPECT_EQ(model.pings, 1);
    FrameDestroy(m_scene);
    m_scene = 0;
    chars->NotifyPing(ping, 1, 1, 1);
    EXPECT_EQ(model.pings, 1);
    UiSetWorldMapModel(before);
}

TEST_F(GpSceneTest, AReadyBankSessionOpensTheGuildBankDialog) {
    GuildBankTest::CContext guilds;
    GuildBankTest::CSession session;
    guilds.session = &session;
    GuildClientContextSet(&guilds);
    Start({});
    ASSERT_EQ(guilds.observers.size(), 1u);
    constexpr int32_t GUILD_BANK_DIALOG = 200029 + 12;
    EXPECT_EQ(FrameGetChild(m_scene, GUILD_BANK_DIALOG), 0u);
    guilds.observers[0]->OnBankSessionReady(&session);
    EXPECT_NE(FrameGetChild(m_scene, GUILD_BANK_DIALOG), 0u);
    FrameDestroy(m_scene);
    m_scene = 0;
    EXPECT_TRUE(guilds.observers.empty());
    EXPECT_EQ(session.calls, std::vector<std::string>{"End"});
    GuildClientContextSet(nullptr);
}

// The portal client of slot 40 with its context listeners.
class CListenedPortal final : public CmTest::CFakePortal {
public:
    CListenedPortal() { PropSetSlot(PROP_SLOT_PORTAL_CLIENT, this); }
    ~CListenedPortal() { PropSetSlot(PROP_SLOT_PORTAL_CLIENT, nullptr); }
    CListenedPortal(const CListenedPortal&) = delete;
    CListenedPortal& operator=(const CListenedPortal&) = delete;
    void AddNotify(PortalClient::IContextNotify* n) override { listeners.push_back(n); }
    void RemoveNotify(PortalClient::IContextNotify* n) override { std::erase(listeners, n); }
    std::vector<PortalClient::IContextNotify*> listeners;
};

TEST_F(GpSceneTest, AFailedPortalRequestShowsOneErrorFrameButTheChannelErrorDoesNot) {
    constexpr int32_t PORTAL_ERROR_CHILD = 12;
    CListenedPortal portal;
    Start({});
    // The scene listens before its children (the party frames) do.
    ASSERT_FALSE(portal.listeners.empty());
    PortalClient::IContextNotify* scene = portal.listeners[0];
    struct Case {
        bool talk;  // a channel's talk failure, else a request's result
        uint16_t code;
        bool shown;
    };
    for (const Case& c : {Case{false, 0, false}, Case{false, 7, true}, Case{false, 3020, true},
                          Case{true, 0, false}, Case{true, 3020, false}, Case{true, 7, true}}) {
        const ClientErrInfo error = {c.code, 1000, 2, 3};
        if (c.talk)
            scene->OnChannelTalkFailed(nullptr, error);
        else
            scene->OnRequestResult(5, error);
        const FrameId frame = FrameGetChild(m_scene, PORTAL_ERROR_CHILD);
        EXPECT_EQ(frame != 0, c.shown) << c.talk << " " << c.code;
        if (frame)
            FrameDestroy(frame);
    }
    // A second failure replaces the frame of the first.
    scene->OnRequestResult(5, {7, 1000, 2, 3});
    const FrameId first = FrameGetChild(m_scene, PORTAL_ERROR_CHILD);
    scene->OnRequestResult(6, {8, 1000, 2, 3});
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_NE(FrameGetChild(m_scene, PORTAL_ERROR_CHILD), 0u);
    FrameDestroy(m_scene);
    m_scene = 0;
    EXPECT_TRUE(portal.listeners.empty());
}

}  // namespace

namespace {

// The frames of a subtree, the frame first.
std::vector<FrameId> Subtree(FrameId frame) {
    std::vector<FrameId> frames{frame};
    for (size_t i = 0; i < frames.size(); ++i) {
        for (FrameId child = FrameGetRelative(frames[i], 1, 0); child; child = FrameGetRelative(frames[i], 5, child))
            frames.push_back(child);
    }
    return frames;
}

// The windows a player opens in the world come down over the HUD's band
// (the vendor's, centred at its native size, reaches from y 58 to 709 of
// 768) and are drawn over every frame of the HUD.
TEST_F(GpSceneTest, TheWindowsAPlayerOpensAreDrawnOverTheHud) {
    CharTest::CHost host;
    CharTest::CContextScope context;
    Start({});
    Ui::CDialogMgr* mgr = UiGetDialogMgr();
    const FrameId hud = FrameGetChild(m_scene, 15);
    const RectF band = FrameGetRect(hud);
    ASSERT_GT(band.y1 - band.y0, 100.0f);
    const struct {
        uint32_t dialog;
        void (Ui::CDialogMgr::*open)();
    } CASES[] = {{49, &Ui::CDialogMgr::OpenVendor},
                 {26, &Ui::CDialogMgr::OpenInventory},
                 {31, &Ui::CDialogMgr::OpenMail}};
    for (const auto& c : CASES) {
        (mgr->*c.open)();
        m_ui.Frame();
        const FrameId window = FrameGetChild(m_scene, 200029 + static_cast<int32_t>(c.dialog));
        ASSERT_NE(0u, window) << c.dialog;
        if (c.dialog == 49) {
            EXPECT_LT(FrameGetRect(window).y0, band.y1) << "the vendor's window is clear of the HUD";
        }
        std::vector<FrameId> drawn(4096);
        drawn.resize(FrameCacheGetFrames(drawn.data(), static_cast<uint32_t>(drawn.size())));
        const auto at = [&drawn](FrameId frame) { return std::find(drawn.begin(), drawn.end(), frame) - drawn.begin(); };
        ptrdiff_t lastOfHud = -1;
        for (FrameId frame : Subtree(hud))
            lastOfHud = std::max(lastOfHud, at(frame));
        ASSERT_GE(lastOfHud, 0);
        const ptrdiff_t end = static_cast<ptrdiff_t>(drawn.size());
        for (FrameId frame : Subtree(window)) {
            const ptrdiff_t position = at(frame);
            if (position < end) {
                EXPECT_GT(position, lastOfHud) << "dialog " << c.dialog << ": frame " << frame << " under the HUD";
            }
        }
        EXPECT_LT(at(window), end) << c.dialog;
        FrameDestroy(window);
    }
    FrameDestroy(m_scene);
    m_scene = 0;
}

// The scene over a controlled character that has an inventory.
class GpSceneInventoryTest : public GpSceneTest {
protected:
    void SetUp() override {
        GpSceneTest::SetUp();
        character = ControlCharacterWithInventory(*context.Get(), &agent);
        ASSERT_NE(character, nullptr);
        Start({});
    }

    CharTest::CItemDefs defs;
    CharTest::CFakeItem item{40, defs.Item(ConstItem::ITEM_TYPE_PAGE, nullptr)};
    CharTest::CHost host;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    CharClient::CCharacter* character = nullptr;
};

// Items the server puts where the inventory has no room open the overflow
// dialog.
TEST_F(GpSceneInventoryTest, ItemsThatFindNoRoomOpenTheOverflowDialog) {
    constexpr int32_t OVERFLOW_CHILD = 200029 + 37;
    ASSERT_EQ(FrameGetChild(m_scene, OVERFLOW_CHILD), 0u);
    ASSERT_TRUE(character->GetInventory()->AddOverflowItem(&item, 0, ConstItem::LOCATION_NONE));
    m_ui.Frame();
    EXPECT_NE(FrameGetChild(m_scene, OVERFLOW_CHILD), 0u);
    // The character goes first: the scene lets its inventory go with it.
    context->CharacterDestroy(character);
    FrameDestroy(m_scene);
    m_scene = 0;
}

// A scene that goes before the character leaves its inventory.
TEST_F(GpSceneInventoryTest, TheSceneStopsListeningToTheInventoryWhenItGoes) {
    FrameDestroy(m_scene);
    m_scene = 0;
    TestSupport::CLogLines log;
    context->CharacterDestroy(character);
    EXPECT_FALSE(log.Has("still registered for module 'Gameplay'", LOG_ERROR));
}

// The scene listens to the inventory and the skill bar of the character
// controlled now: one that comes after the scene, then the next one; the
// one before is let go (a skill bar or an inventory that goes with a
// listener still registered ends the program).
TEST_F(GpSceneTest, TheSceneFollowsTheInventoryAndSkillBarOfEachControlledCharacter) {
    constexpr int32_t OVERFLOW_CHILD = 200029 + 37;
    CharTest::CItemDefs defs;
    CharTest::CFakeItem first{40, defs.Item(ConstItem::ITEM_TYPE_PAGE, nullptr)};
    CharTest::CFakeItem second{41, defs.Item(ConstItem::ITEM_TYPE_PAGE, nullptr)};
    GpTest::CFakeSelection selection;
    CharTest::CHost host;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agentA{3, CharTest::PlayerWord(1)};
    CharTest::CFakeAgent agentB{4, CharTest::PlayerWord(2)};
    Start({});
    CharClient::CPlayer* ann = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
    CharClient::CPlayer* bea = context->PlayerCreate(2, u"Bea", Guid{2, 0, 0, {}});
    ASSERT_TRUE(ann && bea);
    auto make = [&](CharTest::CFakeAgent* agent) {
        CharClient::CCharacter* character = context->CharacterCreate(agent);
        return character && character->CreateInventory() && character->Finalize() && character->CreateSkillbar()
                   ? character
                   : nullptr;
    };
    CharClient::CCharacter* a = make(&agentA);
    CharClient::CCharacter* b = make(&agentB);
    ASSERT_TRUE(a && b);
    ann->TakeControl(a);
    ASSERT_TRUE(a->GetInventory()->AddOverflowItem(&first, 0, ConstItem::LOCATION_NONE));
    m_ui.Frame();
    ASSERT_NE(FrameGetChild(m_scene, OVERFLOW_CHILD), 0u);
    FrameDestroy(FrameGetChild(m_scene, OVERFLOW_CHILD));
    bea->TakeControl(b);
    {
        TestSupport::CLogLines log;
        context->CharacterDestroy(a);
        EXPECT_FALSE(log.Has("still registered for module 'Gameplay'", LOG_ERROR));
    }
    ASSERT_TRUE(b->GetInventory()->AddOverflowItem(&second, 0, ConstItem::LOCATION_NONE));
    m_ui.Frame();
    EXPECT_NE(FrameGetChild(m_scene, OVERFLOW_CHILD), 0u);
    // The scene hears the skill bar go with its character, and then has
    // nothing of it left to let go.
    context->CharacterDestroy(b);
    FrameDestroy(m_scene);
    m_scene = 0;
}

// The gamepad's use shows its UI and hides the cursor until the mouse or a
// movement key takes over; the scene leaves the cursor as it found it.
TEST_F(GpSceneTest, TheCursorHidesWhileTheGamepadUiShows) {
    constexpr uint32_t PREF_FLAG_GAMEPAD_UI_SHOWN = 19;
    Start({});
    ASSERT_TRUE(FrameIsCursorShown());
    Frame::FrBroadcast(FRAME_MSG_GAMEPAD_ACTIVE, 0, 0);
    m_ui.Frame();
    EXPECT_NE(PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN), 0u);
    EXPECT_FALSE(FrameIsCursorShown());
    Frame::FrBroadcast(FRAME_MSG_GAMEPAD_ACTIVE, 0, 0);
    m_ui.Frame();
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
    m_ui.Frame();
    EXPECT_TRUE(FrameIsCursorShown()) << "one use of the gamepad, one hide";

    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 1);
    m_ui.Frame();
    EXPECT_FALSE(FrameIsCursorShown());
    FrameDestroy(m_scene);
    EXPECT_TRUE(FrameIsCursorShown()) << "the scene gone, the cursor is back";
    // A scene made while the gamepad's UI shows hides the cursor at once.
    Start({});
    EXPECT_FALSE(FrameIsCursorShown());
    FrameDestroy(m_scene);
    m_scene = 0;
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
    EXPECT_TRUE(FrameIsCursorShown());
}

// A conversation takes the target frame's place while it lasts.
TEST_F(GpSceneTest, TheTargetFrameHidesWhileAConversationAsks) {
    constexpr int32_t CHILD_TARGET = 24;
    Start({});
    const FrameId target = FrameGetChild(m_scene, CHILD_TARGET);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(FrameIsShown(target));
    const uint32_t hide = 0, show = 1;
    FrameBroadcastMsg(UI_MSG_TARGET_STATUS_SHOW, &hide, nullptr);
    m_ui.Frame();
    EXPECT_FALSE(FrameIsShown(target));
    FrameBroadcastMsg(UI_MSG_TARGET_STATUS_SHOW, &show, nullptr);
    m_ui.Frame();
    EXPECT_TRUE(FrameIsShown(target));
}

// The camera takes the situation modes of the controlled character: the
// downed camera from the start, and off again on its revival.
TEST_F(GpSceneTest, TheCameraFollowsTheControlledCharactersLifeState) {
    CharTest::CHost host;
    CharTest::CContextScope context;
    HudWidgetTest::CFakeTracker tracker;
    WorldViewTest::CFakeWorldView view;
    view.camera = 1;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    CharClient::CCharacter* character = ControlDownedCharacter(*context.Get(), &agent);
    ASSERT_NE(character, nullptr);
    Start({});
    EXPECT_EQ((std::vector<std::string>{"3 on", "1 off"}), view.modes);
    view.modes.clear();
    const uint8_t revive[2] = {20, 0};
    AgentBehavior record;
    AgentBehaviorInit(&record);
    AgentBehaviorSetData(&record, sizeof revive, revive);
    character->OnSignal(0, &record);
    AgentBehaviorFree(&record);
    EXPECT_EQ((std::vector<std::string>{"3 off", "1 off"}), view.modes);
    FrameDestroy(m_scene);
    m_scene = 0;
}

}  // namespace
