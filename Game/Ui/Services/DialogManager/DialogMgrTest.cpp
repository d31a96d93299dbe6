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
        open.push_back(UiGetDialogMgr()->IsDialogOpen(dialog));
        if (leave)
            UiGetDialogMgr()->RemoveNotify(this);
    }
    void OnDialogClosed(uint32_t dialog) override {
        heard.push_back("-" + std::to_string(dialog));
        open.push_back(UiGetDialogMgr()->IsDialogOpen(dialog));
    }
    std::vector<std::string> heard;
    // Whether the dialog's bit was set when the listener heard of it.
    std::vector<uint32_t> open;
    bool leave = false;
};

struct DialogMgrF : testing::Test {
    DialogMgrF() {
        mgr->SetCommand(&scene);
        // No leave button request left over from another test.
        mgr->OnViewChanged(VIEW_GAMEPLAY, VIEW_LOADING_A);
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
    // The mask already tells the news when a listener hears it.
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), second.open);
    mgr->RemoveNotify(&second);
}

TEST(DialogMgrDeath, ADialogIdPastTheTableIsFatal) {
    EXPECT_DEATH(UiGetDialogMgr()->DialogOpened(DIALOGS), "dialog < DIALOGS");
    EXPECT_DEATH(UiGetDialogMgr()->DialogClosed(DIALOGS), "dialog < DIALOGS");
}

TEST_F(DialogMgrF, TheLeaveButtonIsRefusedWhileItOrTheWorldMapIsOpenButStillRemembered) {
    for (uint32_t gate : {24u, 50u}) {
        mgr->OnViewChanged(VIEW_GAMEPLAY, VIEW_LOADING_A);
        scene.Open(gate);
        mgr->OpenInstanceLeaveButton();
        EXPECT_TRUE(Take().empty()) << gate;
        EXPECT_EQ(1u, mgr->IsInstanceLeaveButtonRequested()) << gate;
        scene.dialogs.clear();
    }
    mgr->OpenInstanceLeaveButton();
    EXPECT_EQ(std::vector<std::string>{"OpenInstanceLeaveButton"}, Take());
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

#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharPlayerTestSupport.h"
#include "Game/Loot/LootStub.h"
#include "Game/Mission/MissionTestSupport.h"

namespace {

// The player tests' content, with map 77 an instance map.
struct CInstanceContent final : Content::IContext {
    CInstanceContent() {
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        map.m_DataId = 77;
        ContentContextSet(this);
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return defs.FindByDataId(type, dataId);
    }
    uint32_t GetMapContentType(uint32_t mapId) override { return mapId == 77 ? MISSION_MAP_TYPE_INSTANCE : 1; }
    void PutGoalOnMap(uint32_t goal) { defs.goals[goal].m_Map.ptr = &map.m_header; }

    CharTest::CPlayerContent defs;
    Content::CMapDef map{};
};

// In the game as the controlled player, whose character has an inventory
// and a kennel, on instance map 77.
struct DialogMgrGameF : DialogMgrF {
    DialogMgrGameF() {
        mission.SetMap(77);
        player = context->PlayerCreate(2, u"Ann", Guid{});
        character = context->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateInventory());
        EXPECT_TRUE(character->CreateKennel(0, 0));
        EXPECT_TRUE(character->Finalize());
        player->TakeControl(character);
        mgr->EnterGame();
        Take();
    }
    ~DialogMgrGameF() override { mgr->LeaveGame(); }
    // The active quest 10 the server reports, with goal 1 under way.
    CharClient::CQuest* StartQuest() {
        CharClient::CQuestMgr* quests = player->GetQuestMgrForServer();
        EXPECT_TRUE(quests->SetReported());
        EXPECT_TRUE(quests->CreateQuest(10, false));
        EXPECT_TRUE(quests->PublishQuest());
        EXPECT_TRUE(quests->SetActiveGoal(1));
        return quests->GetActiveQuest();
    }

    // Items outlive the character, whose inventory lets them go.
    CharTest::CFakeItem* NewItem(uint32_t id, const Content::CItemDef* def, bool bind) {
        kept.push_back(std::make_unique<CharTest::CFakeItem>(id, def));
        kept.back()->soulbindBeforeUse = bind;
        return kept.back().get();
    }

    // The loot module, which keeps the one listener it is given.
    struct CLoot final : LootTest::CLootStub {
        CLoot() { LootClientContextSet(this); }
        ~CLoot() { LootClientContextSet(nullptr); }
        void AddNotify(LootClient::IContextNotify* notify) override { listener = notify; }
        void RemoveNotify(LootClient::IContextNotify* notify) override {
            if (listener == notify)
                listener = nullptr;
        }
        LootClient::IContextNotify* listener = nullptr;
    };

    CLoot loot;
    CInstanceContent content;
    MissionTest::CSlot mission;
    CharTest::CItemDefs items;
    std::vector<std::unique_ptr<CharTest::CFakeItem>> kept;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(2)};
    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* character = nullptr;
};

TEST_F(DialogMgrGameF, TheControlledPlayersPromptsAndCompanionsOpenTheirDialogs) {
    player->RequestDialog(5);
    EXPECT_EQ(std::vector<std::string>{"OpenPlayerPrompt"}, Take());
    // The demo dialog keeps the prompt away.
    scene.Open(DIALOG_DEMO);
    player->RequestDialog(5);
    EXPECT_TRUE(Take().empty());
    ASSERT_TRUE(character->GetKennel()->UnlockCompanion(&content.defs.companion));
    EXPECT_EQ(std::vector<std::string>{"OpenCompanionUnlocked"}, Take());
    EXPECT_EQ(DIALOG_MGR_FLAG_INVENTORY_OBSERVED | DIALOG_MGR_FLAG_KENNEL_OBSERVED,
              mgr->GetFlags() & (DIALOG_MGR_FLAG_INVENTORY_OBSERVED | DIALOG_MGR_FLAG_KENNEL_OBSERVED));
    // A kennel that goes is no longer followed; out of the game nothing is.
    ASSERT_TRUE(character->DestroyKennel());
    EXPECT_EQ(0u, mgr->GetFlags() & DIALOG_MGR_FLAG_KENNEL_OBSERVED);
    scene.dialogs.clear();
    mgr->LeaveGame();
    player->RequestDialog(5);
    EXPECT_TRUE(Take().empty());
    mgr->EnterGame();
}

TEST_F(DialogMgrGameF, ABagThatMustBeBoundAsksForTheFirstEmptySlot) {
    CharClient::CInventory* inventory = character->GetInventory();
    ASSERT_TRUE(inventory->SetInventorySlotCount(2 * CharClient::CHAR_INVENTORY_BAG_MAX_SIZE));
    struct Case {
        const char* name;
        CharTest::CFakeItem* item;
        uint32_t slot;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a free bag", NewItem(1, items.Bag(10), false), 0, {}},
        {"a sword to bind", NewItem(2, items.Weapon(0), true), 1, {}},
        {"a bag to bind", NewItem(3, items.Bag(10), true), 5, {"OpenItemSoulbind"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(inventory->AddInventoryItem(c.item, c.slot, ConstItem::LOCATION_AGENT)) << c.name;
        EXPECT_EQ(c.calls, Take()) << c.name;
    }
    Take();
}

// The bag's slot: the first one left empty (slots 0 and 1 hold items).
struct CSoulbindScene final : CCreator {
    void OpenItemSoulbind(const void* item, uint32_t mode, int32_t slot) override {
        bound.push_back({item, mode, slot});
    }
    struct Bound {
        const void* item;
        uint32_t mode;
        int32_t slot;
    };
    std::vector<Bound> bound;
};

TEST_F(DialogMgrGameF, TheBindPromptNamesTheItemAndTheFirstEmptySlot) {
    CSoulbindScene soulbind;
    mgr->SetCommand(nullptr);
    mgr->SetCommand(&soulbind);
    CharClient::CInventory* inventory = character->GetInventory();
    ASSERT_TRUE(inventory->SetInventorySlotCount(CharClient::CHAR_INVENTORY_BAG_MAX_SIZE));
    CharTest::CFakeItem* bag = NewItem(3, items.Bag(10), true);
    ASSERT_TRUE(inventory->AddInventoryItem(NewItem(1, items.Material(), false), 0, ConstItem::LOCATION_AGENT));
    ASSERT_TRUE(inventory->AddInventoryItem(NewItem(2, items.Material(), false), 1, ConstItem::LOCATION_AGENT));
    ASSERT_TRUE(inventory->AddInventoryItem(bag, 7, ConstItem::LOCATION_AGENT));
    ASSERT_EQ(1u, soulbind.bound.size());
    EXPECT_EQ(bag, soulbind.bound[0].item);
    EXPECT_EQ(5u, soulbind.bound[0].mode);
    EXPECT_EQ(2, soulbind.bound[0].slot);
    mgr->SetCommand(nullptr);
    mgr->SetCommand(&scene);
}

// The server may hold fewer inventory slots than the bags count: a full
// inventory asks nothing, and no slot past the inventory's is read.
TEST_F(DialogMgrGameF, AFullInventoryOfFewerSlotsThanItsBagsAsksNothing) {
    CharClient::CInventory* inventory = character->GetInventory();
    ASSERT_TRUE(inventory->SetInventorySlotCount(3));
    ASSERT_LT(3u, inventory->GetInventorySlotCount());
    ASSERT_TRUE(inventory->AddInventoryItem(NewItem(1, items.Material(), false), 0, ConstItem::LOCATION_AGENT));
    ASSERT_TRUE(inventory->AddInventoryItem(NewItem(2, items.Material(), false), 1, ConstItem::LOCATION_AGENT));
    ASSERT_TRUE(inventory->AddInventoryItem(NewItem(3, items.Bag(10), true), 2, ConstItem::LOCATION_AGENT));
    EXPECT_TRUE(Take().empty());
}

TEST_F(DialogMgrGameF, TheActiveQuestOffersGuestCompletionWhenItBecomesAvailable) {
    CharClient::CQuest* quest = StartQuest();
    ASSERT_NE(nullptr, quest);
    EXPECT_TRUE(Take().empty());
    mgr->RestoreDialogs();
    EXPECT_TRUE(Take().empty());
    CharClient::CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->SetGuestCompletion(true, nullptr));
    EXPECT_EQ(std::vector<std::string>{"OpenQuestGuestCompletion"}, Take());
    // A scene made while it is available offers it again.
    mgr->RestoreDialogs();
    EXPECT_EQ(std::vector<std::string>{"OpenQuestGuestCompletion"}, Take());
    // Still available with another successor: not offered again.
    ASSERT_TRUE(quests->SetGuestCompletion(true, &content.defs.plainQuest));
    EXPECT_TRUE(Take().empty());
    // A quest already available when the game is entered is offered then.
    mgr->LeaveGame();
    mgr->EnterGame();
    EXPECT_EQ(std::vector<std::string>{"OpenQuestGuestCompletion"}, Take());
}

TEST_F(DialogMgrGameF, LeavingTheInstancesLastGoalOffersTheLeaveButton) {
    content.PutGoalOnMap(0);
    StartQuest();
    CharClient::CQuestMgr* quests = player->GetQuestMgrForServer();
    EXPECT_TRUE(Take().empty());
    // Goal 1 (on this map) done; goal 2 lies elsewhere.
    ASSERT_TRUE(quests->CompleteStep(101));
    ASSERT_TRUE(quests->CompleteStep(102));
    ASSERT_TRUE(quests->SetActiveGoal(2));
    EXPECT_EQ(std::vector<std::string>{"OpenInstanceLeaveButton"}, Take());
    EXPECT_EQ(1u, mgr->IsInstanceLeaveButtonRequested());
}

TEST_F(DialogMgrGameF, CompletingAQuestWhoseLastGoalIsHereOffersTheLeaveButton) {
    content.PutGoalOnMap(0);
    content.PutGoalOnMap(1);
    StartQuest();
    CharClient::CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CompleteStep(101));
    ASSERT_TRUE(quests->CompleteStep(102));
    ASSERT_TRUE(quests->SetActiveGoal(2));
    EXPECT_TRUE(Take().empty());
    ASSERT_TRUE(quests->CompleteStep(201));
    EXPECT_EQ(std::vector<std::string>{"OpenInstanceLeaveButton"}, Take());
}

TEST_F(DialogMgrGameF, LootingThatBeginsOpensTheLootWindowWhileInTheGame) {
    ASSERT_NE(nullptr, loot.listener);
    loot.listener->OnLootingBegun(&loot);
    EXPECT_EQ(std::vector<std::string>{"OpenLoot"}, Take());
    // Unheard once the game is left.
    mgr->LeaveGame();
    EXPECT_EQ(nullptr, loot.listener);
    mgr->EnterGame();
    Take();
}

// Restoring in a new scene: overflow items wait in their dialog, and the
// active quest's guest completion is read from the quest manager itself.
TEST_F(DialogMgrGameF, RestoringOpensTheOverflowAndTheGuestCompletionTheStateCallsFor) {
    mgr->RestoreDialogs();
    EXPECT_TRUE(Take().empty());
    CharClient::CInventory* inventory = character->GetInventory();
    ASSERT_TRUE(inventory->AddOverflowItem(NewItem(7, items.Weapon(0), false), 0, ConstItem::LOCATION_AGENT));
    mgr->RestoreDialogs();
    EXPECT_EQ(std::vector<std::string>{"OpenOverflow"}, Take());
    ASSERT_NE(nullptr, StartQuest());
    ASSERT_TRUE(player->GetQuestMgrForServer()->SetGuestCompletion(true, nullptr));
    Take();
    // Out of the game the manager follows no quest; the scene still asks.
    scene.dialogs.clear();
    mgr->LeaveGame();
    mgr->RestoreDialogs();
    EXPECT_EQ((std::vector<std::string>{"OpenQuestGuestCompletion", "OpenOverflow"}), Take());
    mgr->EnterGame();
    Take();
}

// The mission's prompt: an id while the player is queued for a redirect,
// with a countdown once the redirect is ready.
TEST_F(DialogMgrGameF, RestoringOpensTheRedirectQueueThePromptShows) {
    struct Case {
        uint32_t id, duration;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, 0, {}},
        {5, 0, {"OpenRedirectQueue"}},
        {5, 30, {"OpenRedirectQueueReady"}},
        {0, 30, {}},
    };
    for (const Case& c : cases) {
        mission.m_context.m_promptId = c.id;
        mission.m_context.m_promptDuration = c.duration;
        mgr->RestoreDialogs();
        EXPECT_EQ(c.calls, Take()) << c.id << " " << c.duration;
    }
}

// Only the controlled character's death on one of the three boss maps
// offers the boss resurrection.
TEST_F(DialogMgrGameF, DeathOnABossMapOffersTheBossResurrection) {
    // Any character but the controlled one.
    CharClient::CCharacter* const other = nullptr;
    struct Case {
        uint32_t map;
        CharClient::CCharacter* who;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {687, character, {}},
        {688, character, {"OpenHackBossRes"}},
        {690, character, {"OpenHackBossRes"}},
        {691, character, {}},
        {689, other, {}},
    };
    for (const Case& c : cases) {
        mission.SetMap(c.map);
        mgr->OnDeath(c.who, nullptr);
        EXPECT_EQ(c.calls, Take()) << c.map;
    }
}

TEST_F(DialogMgrGameF, OffAnInstanceNoQuestOffersTheLeaveButton) {
    content.PutGoalOnMap(0);
    content.PutGoalOnMap(1);
    mission.SetMap(78);
    StartQuest();
    CharClient::CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CompleteStep(101));
    ASSERT_TRUE(quests->CompleteStep(102));
    ASSERT_TRUE(quests->SetActiveGoal(2));
    ASSERT_TRUE(quests->CompleteStep(201));
    EXPECT_TRUE(Take().empty());
}

}  // namespace

#include "Game/Guild/GuildClientContext.h"
#include "Game/Portal/PortalTestSupport.h"

namespace {

// The guild module: group 30 is a guild, other groups are not.
struct CGuilds final : GuildClient::IContext {
    struct CGuild final : GuildClient::IGuild {};
    const GuildClient::IGuild* FindGuild(const Guid& groupId) const override { return Is30(groupId) ? &knights : nullptr; }
    GuildClient::IGuild* FindGuild(const Guid& groupId) override { return Is30(groupId) ? &knights : nullptr; }
    static bool Is30(const Guid& groupId) {
        const Guid thirty = PortalTest::Id(30);
        return memcmp(&groupId, &thirty, sizeof(Guid)) == 0;
    }
    CGuild knights;
};

// The user (portal id 1) invited into groups; the manager in the game with
// the portal in its slot.
struct DialogMgrGuildF : DialogMgrGameF {
    DialogMgrGuildF() {
        GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&self));
        portal.SetSend(&sent);
        // The portal's slot is read from the thread's module table: the
        // default one, which holds the mission too.
        PropContextSet(GetContextSafe());
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, &portal);
        GuildClient::s_contextOverride = &guilds;
        mgr->LeaveGame();
        mgr->EnterGame();
        Take();
    }
    ~DialogMgrGuildF() override {
        mgr->LeaveGame();
        GuildClient::s_contextOverride = nullptr;
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, nullptr);
        PropContextSet(nullptr);
        GcPortalSetUserIdForTest(nullptr);
        mgr->EnterGame();
    }
    void Invited(uint8_t user, uint8_t group, const char* role) {
        const PortalTest::Bytes body =
            PortalTest::UserInfo(user, user == 1 ? "me" : "ann", "", PortalTest::GroupXml(group, "Knights", role));
        portal.OnAppEvent(GC_PORTAL_EVENT_USER_INFO, body.data(), static_cast<uint32_t>(body.size()));
    }

    const Guid self = PortalTest::Id(1);
    PortalTest::CSendLog sent;
    PortalClient::CContext portal;
    CGuilds guilds;
};

TEST_F(DialogMgrGuildF, AnInvitationOfTheUserIntoAGuildOpensTheGuildInvite) {
    Invited(1, 30, "invited");
    EXPECT_EQ(std::vector<std::string>{"OpenGuildInvite"}, Take());
    // Another user's invitation, or one into a group that is no guild, is
    // not the user's to answer.
    Invited(5, 30, "invited");
    Invited(1, 31, "invited");
    EXPECT_TRUE(Take().empty());
    // The first entry into the gameplay view offers a waiting invitation
    // again, once.
    mgr->OnMapTravelled();
    mgr->OnViewChanged(VIEW_LOADING_A, VIEW_GAMEPLAY);
    mgr->OnViewChanged(VIEW_LOADING_A, VIEW_GAMEPLAY);
    EXPECT_EQ(std::vector<std::string>{"OpenGuildInvite"}, Take());
    // A member is invited no more.
    Invited(1, 30, "member");
    mgr->OnMapTravelled();
    mgr->OnViewChanged(VIEW_LOADING_A, VIEW_GAMEPLAY);
    EXPECT_TRUE(Take().empty());
}

}  // namespace

namespace {

// Opening the demo dialog restates the user's role in its current channel
// (party first, then squad), and only a member's or an admin's.
TEST_F(DialogMgrGuildF, TheDemoDialogRestatesTheUsersRoleInItsCurrentChannel) {
    struct Case {
        const char* name;
        std::string channels;
        std::vector<std::string> sent;
    };
    // Each user information changes the channels it names.
    const Case cases[] = {
        {"no channel", "", {}},
        {"party admin", PortalTest::ChannelXml("vlm:p", 2, 4), {"SetRole 1 [vlm:p /0] 1 4"}},
        {"party and squad member",
         PortalTest::ChannelXml("vlm:s", 4, 3) + PortalTest::ChannelXml("vlm:p", 2, 4),
         {"SetRole 2 [vlm:p /0] 1 4"}},
        {"squad member", PortalTest::ChannelXml("vlm:p", 2, 0), {"SetRole 3 [vlm:s /0] 1 3"}},
        {"invited to a party", PortalTest::ChannelXml("vlm:s", 4, 0) + PortalTest::ChannelXml("vlm:q", 2, 2), {}},
    };
    for (const Case& c : cases) {
        const PortalTest::Bytes body = PortalTest::UserInfo(1, "me", "", c.channels);
        portal.OnAppEvent(GC_PORTAL_EVENT_USER_INFO, body.data(), static_cast<uint32_t>(body.size()));
        sent.lines.clear();
        mgr->OpenDemoDialog();
        EXPECT_EQ(c.sent, sent.lines) << c.name;
        EXPECT_EQ(std::vector<std::string>{"OpenDemoDialog"}, Take()) << c.name;
    }
    // Refused while the demo dialog is up, or without a scene: nothing goes
    // to the portal either.
    const PortalTest::Bytes admin = PortalTest::UserInfo(1, "me", "", PortalTest::ChannelXml("vlm:p", 2, 4));
    portal.OnAppEvent(GC_PORTAL_EVENT_USER_INFO, admin.data(), static_cast<uint32_t>(admin.size()));
    sent.lines.clear();
    scene.Open(DIALOG_DEMO);
    mgr->OpenDemoDialog();
    scene.dialogs.clear();
    mgr->SetCommand(nullptr);
    mgr->OpenDemoDialog();
    mgr->SetCommand(&scene);
    EXPECT_TRUE(sent.lines.empty());
    EXPECT_TRUE(Take().empty());
}

}  // namespace
