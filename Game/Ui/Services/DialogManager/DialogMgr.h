#pragma once
// The dialog manager: the one service that knows which of the game's
// dialogs are open. Every request to open one goes through it; it refuses
// those the open dialogs forbid and passes the rest to its command target,
// the current scene's dialog creator. Dialog widgets derive from
// CDialogBase, which sets and clears their dialog's bit of the open mask.
// While the player is in the game it also follows the game modules and
// opens or closes dialogs when they report events.

#include "Core/Basics/Types.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Tvt/TvtClient.h"
#include "Game/Vendor/VendorClientContext.h"
#include "Game/View/View.h"
#include "Services/TagList/TagList.h"

constexpr uint32_t DIALOGS = 53;

enum EDialogId : uint32_t {
    DIALOG_GAME_MENU = 0,
    DIALOG_COMMERCE = 4,
    DIALOG_CONTACTS = 6,
    DIALOG_DEMO = 8,
    DIALOG_EMBLEM = 10,
    DIALOG_GUILD_JOIN = 14,
    DIALOG_GUILD = 15,
    DIALOG_HACK_BOSS_RES = 16,
    DIALOG_HERO = 18,
    DIALOG_INSTANCE_BOUNDARY = 19,
    DIALOG_INSTANCE_KICK = 22,
    DIALOG_INVENTORY = 26,
    DIALOG_KENNEL = 29,
    DIALOG_LOOT = 30,
    DIALOG_MAIL = 31,
    DIALOG_MEGAPHONE = 33,
    DIALOG_MINI_DECK = 34,
    DIALOG_OPTIONS = 36,
    DIALOG_PVP_DIALOGUE = 40,
    DIALOG_TRADING_POST = 47,
    DIALOG_WORLD_MAP = 50,
    DIALOG_TVT_OBJECTIVE_UPGRADE = 51,
    DIALOG_TVT_GAME_SCORE = 52,
};

// Frame broadcasts of the manager: take the world map down (a pointer to a
// 32-bit 0), and close, open or toggle the options dialog.
constexpr uint32_t UI_MSG_WORLD_MAP = 0x1000005C;
constexpr uint32_t UI_MSG_OPTIONS_CLOSE = 0x10000054;
constexpr uint32_t UI_MSG_OPTIONS_OPEN = 0x10000055;
constexpr uint32_t UI_MSG_OPTIONS_TOGGLE = 0x10000056;
// Broadcasts of the world map: centre the open map on a point (a
// UiWorldMapFocusRec), and a text alert on the screen (a UiScreenAlertRec).
constexpr uint32_t UI_MSG_WORLD_MAP_FOCUS = 0x1000005D;
constexpr uint32_t UI_MSG_SCREEN_ALERT = 0x10000068;

namespace Content {
struct CMapDef;
}
namespace PortalClient {
class IContext;
}
struct UiWorldMapFocusRec {
    // 0 continent pixels, 1 world; below 2.
    uint32_t coordMode;
    // In mode 1, the map the point lies on (null: the current one).
    const Content::CMapDef* map;
    float x, y;
    // Nonzero: at once, else animated.
    uint32_t extra;
    // Below 4; checked only.
    uint32_t zoom;
};
struct UiScreenAlertRec {
    uint32_t kind;
    uint32_t textId;
    uint32_t param0, param1, param2;
    uint32_t color;  // 0xAARRGGBB
};

// Flag bits of the manager.
constexpr uint32_t DIALOG_MGR_FLAG_INVENTORY_OBSERVED = 1u << 0;
constexpr uint32_t DIALOG_MGR_FLAG_KENNEL_OBSERVED = 1u << 1;
constexpr uint32_t DIALOG_MGR_FLAG_INVITES_EXAMINED = 1u << 2;
constexpr uint32_t DIALOG_MGR_FLAG_LEAVE_BUTTON = 1u << 3;

// The loading views the manager watches for are this one, VIEW_GAME_LOAD
// (and VIEW_GAMEPLAY).
constexpr uint32_t VIEW_LOADING_A = 11;

// What a refused command answers: nothing, null or 0.
template <typename T>
T DialogNoResult() {
    return T();
}

// The open mask of a set of dialogs.
template <typename... T>
constexpr uint64_t DialogMask(T... ids) {
    return (uint64_t{0} | ... | (uint64_t{1} << ids));
}

// The 54 commands in slot order: result, name, parameters, arguments, the
// dialogs whose being open refuses it, and whether the manager forwards it
// as it is (FWD) or does more (OWN).
#define UI_DIALOG_COMMANDS(X)                                                                            \
    X(void*, GetCommerceDialog, (), (), DialogMask(), FWD)                                             \
    X(void*, GetMailDialog, (), (), DialogMask(), FWD)                                                 \
    X(void*, GetTradingPostDialog, (), (), DialogMask(), FWD)                                          \
    X(void, OpenGameMenu, (), (), DialogMask(0, 50), FWD)                                              \
    X(void, OpenAccountStorage, (), (), DialogMask(1, 50), FWD)                                        \
    X(void, OpenBugReport, (), (), DialogMask(), FWD)                                                  \
    X(void, OpenCommerce, (), (), DialogMask(4, 50), FWD)                                              \
    X(void, OpenCompanionUnlocked, (const void* companion), (companion), DialogMask(), FWD)           \
    X(void, OpenContacts, (), (), DialogMask(6, 50), FWD)                                              \
    X(void, OpenCrafting, (uint32_t value), (value), DialogMask(7, 50), FWD)                           \
    X(void, OpenDemoDialog, (), (), DialogMask(8), OWN)                                                \
    X(void, OpenEmblemDialog, (), (), DialogMask(10, 50), FWD)                                         \
    X(void, OpenHackBossRes, (), (), DialogMask(16, 8), FWD)                                           \
    X(void, OpenPlayerPrompt, (uint32_t value), (value), DialogMask(17, 8), FWD)                       \
    X(void, OpenGiftBox, (uint32_t value), (value), DialogMask(), FWD)                                 \
    X(void, OpenGuildBank, (void* session), (session), DialogMask(12, 50), FWD)                        \
    X(void, OpenGuildInvite, (const void* guild), (guild), DialogMask(13, 14, 50), FWD)                \
    X(void, OpenGuildJoin, (), (), DialogMask(14, 50), FWD)                                            \
    X(void, OpenGuild, (), (), DialogMask(15, 50), FWD)                                                \
    X(void, OpenHero, (), (), DialogMask(18, 50), FWD)                                                 \
    X(void, OpenInstanceBoundary, (), (), DialogMask(22, 19, 50), FWD)                                 \
    X(void, OpenInstanceClosing, (), (), DialogMask(20), FWD)                                          \
    X(void, OpenInstanceJoin, (const void* offer), (offer), DialogMask(21, 50), FWD)                  \
    X(void, OpenInstanceKick, (), (), DialogMask(22, 50, 8), FWD)                                      \
    X(void, OpenInstanceLeaveButton, (), (), DialogMask(24, 50), OWN)                                  \
    X(void, OpenInstancePending, (), (), DialogMask(25), FWD)                                          \
    X(void, OpenInventory, (), (), DialogMask(26, 50), FWD)                                            \
    X(void, OpenItemUpgrade, (const void* first, const void* second), (first, second), DialogMask(28, 50), FWD) \
    X(void, OpenKennel, (), (), DialogMask(29, 50), FWD)                                               \
    X(void, OpenLoot, (const void* loot), (loot), DialogMask(30, 50), FWD)                             \
    X(void, OpenMail, (), (), DialogMask(31, 50), FWD)                                                 \
    X(void, OpenMegaphone, (const void* value), (value), DialogMask(), OWN)                            \
    X(void, OpenMiniDeck, (const void* value), (value), DialogMask(), OWN)                             \
    X(void, OpenArcaneForge, (), (), DialogMask(35, 50), FWD)                                          \
    X(void, OpenOptions, (), (), DialogMask(36, 50), OWN)                                              \
    X(uint32_t, OpenOverflow, (), (), DialogMask(37), OWN)                                             \
    X(void, OpenPetRename, (uint32_t equipSlot), (equipSlot), DialogMask(38, 50), FWD)                 \
    X(void, OpenPvpDialogue, (), (), DialogMask(40, 50), FWD)                                          \
    X(void, OpenPvpPrompt, (), (), DialogMask(39, 50), FWD)                                            \
    X(void, OpenPvpNotice, (), (), DialogMask(41, 50), FWD)                                            \
    X(void, OpenPvpScoreboard, (), (), DialogMask(42, 50), FWD)                                        \
    X(void, OpenQuestGuestCompletion, (), (), DialogMask(), FWD)                                       \
    X(void, OpenRedirectQueue, (), (), DialogMask(), FWD)                                              \
    X(void, OpenRedirectQueueReady, (), (), DialogMask(), FWD)                                         \
    X(void, OpenItemSoulbind, (const void* item, uint32_t mode, int32_t slot), (item, mode, slot), DialogMask(27), FWD) \
    X(void, OpenItemSoulbindDefault, (const void* item), (item), DialogMask(27), OWN)                  \
    X(void, OpenTradingPost, (), (), DialogMask(47, 50), FWD)                                          \
    X(void, OpenTransmutation, (const void* value), (value), DialogMask(48, 50), FWD)                  \
    X(void, OpenVendor, (), (), DialogMask(49, 50), FWD)                                               \
    X(void, OpenWebDialog, (void* browser), (browser), DialogMask(), FWD)                              \
    X(void, OpenWebDialogDefault, (), (), DialogMask(), FWD)                                           \
    X(void, OpenTvtObjectiveUpgrade, (), (), DialogMask(), FWD)                                        \
    X(void, OpenTvtGameScore, (), (), DialogMask(), FWD)                                               \
    X(uint32_t, CloseDialog, (uint32_t dialog), (dialog), DialogMask(), OWN)

namespace Ui {

// The commands a scene's dialog creator carries out.
class IDialogMgrCommand {
public:
#define UI_DIALOG_DECLARE(ret, name, params, args, gate, kind) virtual ret name params = 0;
    UI_DIALOG_COMMANDS(UI_DIALOG_DECLARE)
#undef UI_DIALOG_DECLARE

protected:
    ~IDialogMgrCommand() = default;
};

class IDialogMgrNotify {
public:
    virtual void OnDialogOpened(uint32_t dialog) = 0;
    virtual void OnDialogClosed(uint32_t dialog) = 0;

protected:
    ~IDialogMgrNotify() = default;
};

class IDialogMgr : public IDialogMgrCommand {
public:
    // Sets or clears the command target: exactly one of the old and the new
    // one is null.
    virtual void SetCommand(IDialogMgrCommand* command) = 0;
    virtual void EnterGame() = 0;
    virtual void LeaveGame() = 0;
    // The manager follows the view context between the two (the UI context
    // hands it ViewGetContext(): the view module sits above this one in the
    // link order, so the services do not call it).
    virtual void Init(View::IContext* view) = 0;
    virtual void Shutdown() = 0;
    // Called by the gameplay scene once its creator is the target.
    virtual void RestoreDialogs() = 0;
    virtual uint32_t IsInstanceLeaveButtonRequested() = 0;
    virtual uint32_t IsDialogOpen(uint32_t dialog) = 0;
    // Any of dialogs 0 to 31 of the mask open.
    virtual uint32_t IsAnyDialogOpen(uint32_t mask) = 0;
    virtual void AddNotify(IDialogMgrNotify* listener) = 0;
    virtual void RemoveNotify(IDialogMgrNotify* listener) = 0;

protected:
    ~IDialogMgr() = default;
};

// Each toggle closes its dialog when it is open and runs its open command
// otherwise.
class IDialogMgrToggle {
public:
    virtual void ToggleGameMenu() = 0;
    virtual void ToggleCommerce() = 0;
    virtual void ToggleContacts() = 0;
    virtual void ToggleEmblemDialog() = 0;
    virtual void ToggleGuildWindow() = 0;
    virtual void ToggleGuild() = 0;
    virtual void ToggleGuildJoin() = 0;
    virtual void ToggleHero() = 0;
    virtual void ToggleInventory() = 0;
    virtual void ToggleKennel() = 0;
    virtual void ToggleMail() = 0;
    virtual void ToggleOptions() = 0;
    virtual void TogglePvpDialogue() = 0;
    virtual void ToggleTradingPost() = 0;
    virtual void ToggleTvtGameScore() = 0;

protected:
    ~IDialogMgrToggle() = default;
};

class CDialogMgr final : public IDialogMgr,
                         public IDialogMgrToggle,
                         private CharClient::ICharacterNotify,
                         private CharClient::IContextNotify,
                         private CharClient::IInventoryNotify,
                         private CharClient::IKennelNotify,
                         private CharClient::IPlayerNotify,
                         private CharClient::IQuestMgrNotify,
                         private CharClient::IQuestNotify,
                         private InstanceClient::IContextNotify,
                         private LootClient::IContextNotify,
                         private IMissionClientNotify,
                         private PortalClient::IGroupNotify,
                         private View::IViewContextNotify,
                         private TvtClient::ITvtContextNotify,
                         private VendorClient::IVendorContextNotify {
public:
    CDialogMgr() = default;
    ~CDialogMgr();
    CDialogMgr(const CDialogMgr&) = delete;
    CDialogMgr& operator=(const CDialogMgr&) = delete;

#define UI_DIALOG_DECLARE(ret, name, params, args, gate, kind) ret name params override;
    UI_DIALOG_COMMANDS(UI_DIALOG_DECLARE)
#undef UI_DIALOG_DECLARE

    void SetCommand(IDialogMgrCommand* command) override;
    void EnterGame() override;
    void LeaveGame() override;
    void Init(View::IContext* view) override;
    void Shutdown() override;
    void RestoreDialogs() override;
    uint32_t IsInstanceLeaveButtonRequested() override;
    uint32_t IsDialogOpen(uint32_t dialog) override;
    uint32_t IsAnyDialogOpen(uint32_t mask) override;
    void AddNotify(IDialogMgrNotify* listener) override;
    void RemoveNotify(IDialogMgrNotify* listener) override;

    void ToggleGameMenu() override;
    void ToggleCommerce() override;
    void ToggleContacts() override;
    void ToggleEmblemDialog() override;
    void ToggleGuildWindow() override;
    void ToggleGuild() override;
    void ToggleGuildJoin() override;
    void ToggleHero() override;
    void ToggleInventory() override;
    void ToggleKennel() override;
    void ToggleMail() override;
    void ToggleOptions() override;
    void TogglePvpDialogue() override;
    void ToggleTradingPost() override;
    void ToggleTvtGameScore() override;

    // Called by CDialogBase.
    void DialogOpened(uint32_t dialog);
    void DialogClosed(uint32_t dialog);

    uint32_t GetFlags() const { return m_flags; }

    // The game-module events the manager answers (public for the modules
    // that raise them through their observer lists, and for tests).
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    void OnFlag3Cleared() override;
    void OnFlag3Set() override;
    void OnFlag2Set() override;
    void OnJoinableReady(const InstanceClient::InstanceJoinable* joinable) override;
    void OnRefresh148() override;
    void OnInviteReceived(uint32_t inviteId, uint32_t mapId) override;
    void OnFlag1Set() override;
    void OnPromptChanged() override;
    void OnPromptStarted() override;
    void OnViewChanged(uint32_t oldView, uint32_t newView) override;
    void OnMapTravelled() override;
    void OnTaskRegion(uint32_t, const wchar*, uint32_t, uint32_t, const uint32_t*, uint32_t,
                      const Content::CPointOfInterestDef*, uint32_t, const wchar*) override {}
    void OnUpgradeOfferClosed() override;
    void OnUpgradeOfferReceived() override;
    void VendorOpened(VendorClient::IVendorInstance* instance) override;
    // A bag that must be bound before use, new in the inventory, asks to
    // be bound into the first empty bag slot.
    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnCompanionUnlocked(CharClient::IKennel* kennel, const Content::CCompanionDef* companion) override;
    void OnKennelDestroyed(CharClient::IKennel* kennel) override;
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    // Both the context's and the player's: either way the player goes.
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;
    void OnQuestMgrReported(CharClient::CPlayer* player) override;
    void OnDialogRequested(CharClient::CPlayer* player, uint32_t dialog) override;
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) override;
    void OnQuestMgrReset(CharClient::CQuestMgr* questMgr) override;
    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) override;
    void OnGuestCompletionChanged(CharClient::CQuest* quest, bool previousIsAvailable,
                                  const Content::CQuestDef* previousSuccessor) override;
    void OnQuestComplete(CharClient::CQuest* quest) override;
    void OnQuestDestroyed(CharClient::CQuest* quest) override;
    // An invitation of the user into a group that is a guild.
    void OnGroupMemberPending(PortalClient::IGroup* group, PortalClient::IUser* user) override;
    void OnLootingBegun(LootClient::ILootable* lootable) override;

private:
    bool IsOpen(uint32_t dialog) const { return (m_openMask >> dialog) & 1; }
    bool Refused(uint64_t gate) const { return (m_openMask & gate) != 0; }
    void ObserveCharacter(CharClient::ICharacter* character);
    void ObserveInventory(CharClient::IInventory* inventory);
    void ObserveKennel(CharClient::IKennel* kennel);
    void ObservePlayer(CharClient::CPlayer* player);
    void ObserveQuestMgr(CharClient::CQuestMgr* questMgr);
    void FollowQuest(CharClient::CQuest* quest);
    void OfferGuestCompletion(CharClient::CQuest* quest);
    void CheckGuildInvites();
    void Toggle(uint32_t dialog, void (CDialogMgr::*open)());

    TTagList<IDialogMgrNotify> m_notify{MEM_ARENA_DEFAULT};
    uint64_t m_openMask = 0;
    uint32_t m_flags = 0;
    IDialogMgrCommand* m_command = nullptr;
    bool m_inGame = false;
    CharClient::ICharacter* m_character = nullptr;
    CharClient::IInventory* m_inventory = nullptr;
    CharClient::IKennel* m_kennel = nullptr;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CQuestMgr* m_questMgr = nullptr;
    CharClient::CQuest* m_quest = nullptr;
    PortalClient::IContext* m_portal = nullptr;
    LootClient::IContext* m_loot = nullptr;
    View::IContext* m_view = nullptr;
};

// The base of the dialog widgets: its dialog's bit is set from the
// widget's construction to its destruction.
class CDialogBase {
public:
    explicit CDialogBase(uint32_t dialog);
    ~CDialogBase();
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

private:
    uint32_t m_dialogId;
};

}  // namespace Ui

Ui::CDialogMgr* UiGetDialogMgr();
