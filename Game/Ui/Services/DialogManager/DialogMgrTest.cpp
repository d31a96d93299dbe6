#include "Game/Ui/Services/DialogManager/DialogMgr.h"

#include "Game/Instance/InsTestSupport.h"

#include "Engine/Frame/Frame.h"
#include "Game/Char/CharTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

template <typename... T>
void Ignore(const T&...) {}

// A scene's dialog creator that records each command it receives.
struct CCreator : Ui::IDialogMgrCommand {
#define RECORD(ret, name, params, args, gate, kind) \
    ret name params override {                     \
        Ignore args;                                \
        calls.push_back(#name);                     \
        return DialogNoResult<ret>();           \
    }
    UI_DIALOG_COMMANDS(RECORD)
#undef RECORD
    std::vector<std::string> calls;
};

// The scene: its CloseDialog destroys the dialog the test opened with that
// id, as the scene's frames do.
struct CScene final : CCreator {
    uint32_t CloseDialog(uint32_t dialog) override {
        calls.push_back("CloseDialog " + std::to_string(dialog));
        return dialogs.erase(dialog) ? 1 : 0;
    }
    void Open(uint32_t dialog) { dialogs[dialog] = std::make_unique<Ui::CDialogBase>(dialog); }
    std::map<uint32_t, std::unique_ptr<Ui::CDialogBase>> dialogs;
};


struct CListener final : Ui::IDialogMgrNotify {
    void OnDialogOpened(uint32_t dialog) override {
        heard.push_back("+" + std::to_string(dialog));
        if (leave)
            UiGetDialogMgr()->RemoveNotify(this);
    }
    void OnDialogClosed(uint32_t dialog) override { heard.push_back("-" + std::to_string(dialog)); }
    std::vector<std::string> heard;
    bool leave = false;
};

struct DialogMgrF : testing::Test {
    DialogMgrF() {
        mgr->SetCommand(&scene);
    }
    ~DialogMgrF() override {
        scene.dialogs.clear();
        mgr->SetCommand(nullptr);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> calls;
        calls.swap(scene.calls);
        return calls;
    }
    Ui::CDialogMgr* mgr = UiGetDialogMgr();
    CScene scene;
    InstanceTest::CFake instance;
};

TEST_F(DialogMgrF, TheWorldMapRefusesMostCommandsUntilItCloses) {
    scene.Open(DIALOG_WORLD_MAP);
    mgr->OpenInventory();
    mgr->OpenHero();
    mgr->OpenGiftBox(3);
    EXPECT_EQ(std::vector<std::string>{"OpenGiftBox"}, Take());
    scene.dialogs.erase(DIALOG_WORLD_MAP);
    mgr->OpenInventory();
    EXPECT_EQ(std::vector<std::string>{"OpenInventory"}, Take());
    // A dialog's own bit refuses opening it twice.
    scene.Open(DIALOG_INVENTORY);
    mgr->OpenInventory();
    EXPECT_TRUE(Take().empty());
}

TEST_F(DialogMgrF, TheKickClosesTheBoundaryAndReopensItWhileOutside) {
    scene.Open(DIALOG_INSTANCE_BOUNDARY);
    scene.Open(DIALOG_INSTANCE_KICK);
    EXPECT_EQ(std::vector<std::string>{"CloseDialog 19"}, Take());
    EXPECT_EQ(0u, mgr->IsDialogOpen(DIALOG_INSTANCE_BOUNDARY));
    instance.flags = 8;  // outside the boundary
    scene.dialogs.erase(DIALOG_INSTANCE_KICK);
    EXPECT_EQ(std::vector<std::string>{"OpenInstanceBoundary"}, Take());
    // Inside the boundary, closing the kick opens nothing.
    instance.flags = 0;
    scene.Open(DIALOG_INSTANCE_KICK);
    scene.dialogs.erase(DIALOG_INSTANCE_KICK);
    EXPECT_TRUE(Take().empty());
}

TEST_F(DialogMgrF, ClosingAClosedDialogSendsNothing) {
    EXPECT_EQ(0u, mgr->CloseDialog(DIALOG_LOOT));
    EXPECT_TRUE(Take().empty());
    scene.Open(DIALOG_LOOT);
    EXPECT_EQ(1u, mgr->CloseDialog(DIALOG_LOOT));
    EXPECT_EQ(std::vector<std::string>{"CloseDialog 30"}, Take());
    EXPECT_EQ(0u, mgr->IsDialogOpen(DIALOG_LOOT));
}

TEST_F(DialogMgrF, OpenQueriesReadTheLowWordOfTheMask) {
    const uint32_t menuHeroInventory = 0x04040001;
    EXPECT_EQ(0u, mgr->IsAnyDialogOpen(menuHeroInventory));
    scene.Open(DIALOG_HERO);
    EXPECT_EQ(1u, mgr->IsAnyDialogOpen(menuHeroInventory));
    scene.dialogs.erase(DIALOG_HERO);
    scene.Open(DIALOG_WORLD_MAP);
    EXPECT_EQ(0u, mgr->IsAnyDialogOpen(0xFFFFFFFFu));
    EXPECT_EQ(1u, mgr->IsDialogOpen(DIALOG_WORLD_MAP));
}

TEST_F(DialogMgrF, TogglesCloseOpenDialogsAndOpenThroughTheGates) {
    mgr->ToggleHero();
    scene.Open(DIALOG_HERO);
    mgr->ToggleHero();
    EXPECT_EQ((std::vector<std::string>{"OpenHero", "CloseDialog 18"}), Take());
    scene.Open(DIALOG_WORLD_MAP);
    mgr->ToggleMail();
    EXPECT_TRUE(Take().empty());
}

TEST_F(DialogMgrF, CommandsWithTheirOwnSteps) {
    // The megaphone is rebuilt with its new argument.
    scene.Open(DIALOG_MEGAPHONE);
    mgr->OpenMegaphone(nullptr);
    EXPECT_EQ((std::vector<std::string>{"CloseDialog 33", "OpenMegaphone"}), Take());
    // The soulbind default is the soulbind command, gated by its dialog.
    mgr->OpenItemSoulbindDefault(nullptr);
    EXPECT_EQ(std::vector<std::string>{"OpenItemSoulbind"}, Take());
    // The overflow dialog answers the creator's result, nonzero when refused.
    scene.Open(37);
    EXPECT_EQ(1u, mgr->OpenOverflow());
    EXPECT_TRUE(Take().empty());
}

TEST_F(DialogMgrF, TheLeaveButtonRequestOutlivesARefusalUntilTheNextLoadingView) {
    mgr->SetCommand(nullptr);
    mgr->OpenInstanceLeaveButton();
    EXPECT_EQ(1u, mgr->IsInstanceLeaveButtonRequested());
    mgr->SetCommand(&scene);
    instance.flags = 4;  // a kick
    mgr->RestoreDialogs();
    EXPECT_EQ((std::vector<std::string>{"OpenInstanceKick", "OpenInstanceLeaveButton"}), Take());
    mgr->OnViewChanged(VIEW_GAMEPLAY, VIEW_LOADING_A);
    EXPECT_EQ(0u, mgr->IsInstanceLeaveButtonRequested());
}

TEST_F(DialogMgrF, InstanceAndTeamEventsOpenAndCloseTheirDialogs) {
    mgr->OnFlag3Set();
    const InstanceClient::InstanceJoinable joinable;
    mgr->OnJoinableReady(&joinable);
    mgr->OnInviteReceived(1, 2);
    mgr->OnUpgradeOfferReceived();
    EXPECT_EQ((std::vector<std::string>{"OpenInstanceBoundary", "OpenInstanceJoin", "OpenInstancePending",
                                        "OpenTvtObjectiveUpgrade"}),
              Take());
    scene.Open(DIALOG_INSTANCE_BOUNDARY);
    scene.Open(DIALOG_TVT_OBJECTIVE_UPGRADE);
    mgr->OnFlag3Cleared();
    mgr->OnUpgradeOfferClosed();
    EXPECT_EQ((std::vector<std::string>{"CloseDialog 19", "CloseDialog 51"}), Take());
    scene.Open(DIALOG_LOOT);
    mgr->OnDowned(nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"CloseDialog 30"}, Take());
}

TEST_F(DialogMgrF, ListenersHearOpeningAndClosingAndMayLeaveOnTheWay) {
    CListener first, second;
    first.leave = true;
    mgr->AddNotify(&first);
    mgr->AddNotify(&first);
    mgr->AddNotify(&second);
    scene.Open(DIALOG_MAIL);
    scene.dialogs.erase(DIALOG_MAIL);
    EXPECT_EQ(std::vector<std::string>{"+31"}, first.heard);
    EXPECT_EQ((std::vector<std::string>{"+31", "-31"}), second.heard);
    mgr->RemoveNotify(&second);
}

TEST_F(DialogMgrF, TwoDialogsOfOneIdSetTheBitOnceAndTheFirstToGoClearsIt) {
    auto a = std::make_unique<Ui::CDialogBase>(DIALOG_GUILD);
    auto b = std::make_unique<Ui::CDialogBase>(DIALOG_GUILD);
    EXPECT_EQ(1u, mgr->IsDialogOpen(DIALOG_GUILD));
    a.reset();
    EXPECT_EQ(0u, mgr->IsDialogOpen(DIALOG_GUILD));
    b.reset();
}

// The broadcasts the manager sends, as "id:value" (value: the 32-bit word
// p1 points at, "-" for none).
struct CBroadcasts {
    CBroadcasts() {
        for (uint32_t id : IDS)
            FrameRegisterBroadcast(id, Heard, this);
    }
    ~CBroadcasts() {
        for (uint32_t id : IDS)
            FrameUnregisterBroadcast(id, Heard, this);
    }
    static void Heard(uint32_t msgId, const void* param, void* user) {
        const std::string value = param ? std::to_string(*static_cast<const uint32_t*>(param)) : "-";
        static_cast<CBroadcasts*>(user)->heard.push_back(std::to_string(msgId & 0xFF) + ":" + value);
    }
    static constexpr uint32_t IDS[] = {UI_MSG_WORLD_MAP, UI_MSG_OPTIONS_CLOSE, UI_MSG_OPTIONS_OPEN,
                                       UI_MSG_OPTIONS_TOGGLE};
    std::vector<std::string> heard;
};

TEST_F(DialogMgrF, TheDemoDialogTakesTheWorldMapDownAndTheOptionsGoToTheRootFrame) {
    CBroadcasts broadcasts;
    scene.Open(DIALOG_WORLD_MAP);
    mgr->OpenDemoDialog();
    EXPECT_EQ(std::vector<std::string>{"OpenDemoDialog"}, Take());
    // The options open through the root frame, never while the map is up.
    mgr->OpenOptions();
    scene.dialogs.erase(DIALOG_WORLD_MAP);
    mgr->OpenOptions();
    mgr->ToggleOptions();
    scene.Open(DIALOG_OPTIONS);
    mgr->OpenOptions();
    mgr->CloseDialog(DIALOG_OPTIONS);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ((std::vector<std::string>{"92:0", "85:-", "86:-", "84:-"}), broadcasts.heard);
}

TEST_F(DialogMgrF, TheControlledCharactersDeathClosesTheLootOnlyWhileInTheGame) {
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent(3, CharTest::PlayerWord(2));
    context->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    context->PlayerFind(2)->TakeControl(character);
    mgr->EnterGame();
    scene.Open(DIALOG_LOOT);
    mgr->OnDeath(character, nullptr);
    EXPECT_EQ(std::vector<std::string>{"CloseDialog 30"}, Take());
    mgr->LeaveGame();
    mgr->LeaveGame();
}

TEST(DialogMgr, WithoutATargetEveryCommandIsANoOp) {
    Ui::CDialogMgr* mgr = UiGetDialogMgr();
    mgr->OpenHero();
    EXPECT_EQ(nullptr, mgr->GetMailDialog());
    EXPECT_EQ(0u, mgr->OpenOverflow());
}

}  // namespace

// A vendor context that keeps its observers.
struct CVendors final : VendorClient::IContext {
    void CloseVendor() override {}
    void GameLeft() override {}
    VendorClient::IVendorInstance* GetActiveVendor() override { return nullptr; }
    void AddNotify(VendorClient::IVendorContextNotify* listener) override { listeners.push_back(listener); }
    void RemoveNotify(VendorClient::IVendorContextNotify* listener) override { std::erase(listeners, listener); }
    std::vector<VendorClient::IVendorContextNotify*> listeners;
};

// In the game the manager watches the vendors: a vendor that opens opens
// its window; out of the game it no longer listens.
TEST_F(DialogMgrF, AVendorThatOpensInTheGameOpensItsWindow) {
    CharTest::CContextScope context;
    CVendors vendors;
    VendorClient::s_contextOverride = &vendors;
    mgr->EnterGame();
    ASSERT_EQ(1u, vendors.listeners.size());
    Take();
    vendors.listeners.front()->VendorOpened(nullptr);
    EXPECT_EQ(std::vector<std::string>{"OpenVendor"}, Take());
    mgr->LeaveGame();
    EXPECT_TRUE(vendors.listeners.empty());
    VendorClient::s_contextOverride = nullptr;
}
