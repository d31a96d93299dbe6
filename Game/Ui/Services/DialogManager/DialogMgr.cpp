/*
 * Decides when dialogs open and close. Notifications from the character, quest, group, mission,
 * loot, vendor, instance and view contexts are checked against the observed objects and become
 * Open calls, which reach m_command unless it is missing or a gating dialog is open. Dialogs
 * report back through CDialogBase, whose constructor and destructor call DialogOpened and
 * DialogClosed; these keep m_openMask, which the gates and toggles read. Init and Shutdown bracket
 * the view registration, EnterGame and LeaveGame those of the game contexts.
 */
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/Frame.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Portal/PortalModel.h"

#include <cstring>

namespace {

// Maps whose death of the controlled character offers the boss
// resurrection.
bool MapDefIsMap688To690(uint32_t mapId) {
    return mapId >= 688 && mapId <= 690;
}

// The data id of the goal's map; 0 stands for no goal, or a goal without a map definition. The
// callers compare the result with the current map's id.
uint32_t GoalMapId(const Content::CQuestGoal* goal) {
    const auto* map = Content::ContentDefCast<Content::CMapDef>(goal ? goal->GetMap() : nullptr);
    return map ? map->GetDataId() : 0;
}

bool OnInstanceMap() {
    return MissionGetCurrentMapType() == MISSION_MAP_TYPE_INSTANCE;
}

// Whether the user holds a real role (not only an invitation or an
// application) in the group.
bool HasJoined(const PortalClient::IGroup* group, const PortalClient::IUser* user) {
    // The enumeration keeps its place in the cursor. A null user ends the loop at once and counts
    // as not joined.
    uint32_t cursor = 0;
    while (const PortalClient::IGroup* joined = user ? user->EnumMemberGroups(&cursor) : nullptr)
        if (joined == group)
            return true;
    return false;
}

// The first empty inventory slot, or -1. The walk over the items stops at
// the slots the inventory holds, which the server may have made fewer than
// its bags count.
int32_t FirstEmptySlot(const CharClient::IInventory* inventory) {
    uint32_t cursor = 0, next = 0;
    while (inventory->EnumInventoryItems(&cursor)) {
        // After a hit the cursor is one past the item's slot, so cursor - 1 is that slot and next
        // is the lowest slot not yet accounted for. With items in slots 0, 1 and 3 the third hit
        // has cursor 4 and next 2; 3 > 2 shows the gap and the result is 2.
        if (cursor - 1 > next)
            return static_cast<int32_t>(next);
        next = cursor;
    }
    // No gap was found between items, so free slots can only follow the last one. This relies on
    // the final call, which finds nothing, having moved the cursor to the slot count: with 20
    // slots and items in 0 to 17, next is 18 and the cursor 20, giving 18. A full inventory has
    // both at 20 and gives -1.
    return next < cursor ? static_cast<int32_t>(next) : -1;
}

// The user's current channel: its party, else its squad, else its team.
PortalClient::IChannel* CurrentChannel(const PortalClient::IUser* user) {
    if (!user)
        return nullptr;
    if (PortalClient::IChannel* party = user->GetPartyChannel())
        return party;
    if (PortalClient::IChannel* squad = user->GetSquadChannel())
        return squad;
    return user->GetTeamChannel();
}

}  // namespace

namespace Ui {

// The target has to be detached with SetCommand(nullptr) before the manager is destroyed.
CDialogMgr::~CDialogMgr() {
    ASSERTMSG(!m_command, "!m_command");
}

// Forwarding: nothing without a target, nothing while a gating dialog is
// open; the mask is tested at each call and nothing is queued.
#define UI_DIALOG_FORWARD_FWD(ret, name, params, args, gate)   \
    ret CDialogMgr::name params {                              \
        if (!m_command || Refused(gate))                       \
            return DialogNoResult<ret>();                      \
        return m_command->name args;                           \
    }
// Commands of the OWN kind expand to nothing here, because their bodies are written out below.
#define UI_DIALOG_FORWARD_OWN(ret, name, params, args, gate)
// Pastes the kind of each list entry onto the macro name, which selects the forwarding body or the
// empty one.
#define UI_DIALOG_FORWARD(ret, name, params, args, gate, kind) UI_DIALOG_FORWARD_##kind(ret, name, params, args, gate)
// Defines one method for each FWD entry of the command list, so such a command needs no body in
// this file, while an OWN entry without one fails to link once it is used.
UI_DIALOG_COMMANDS(UI_DIALOG_FORWARD)
#undef UI_DIALOG_FORWARD
#undef UI_DIALOG_FORWARD_OWN
#undef UI_DIALOG_FORWARD_FWD

void CDialogMgr::OpenDemoDialog() {
    // No gating mask is tested here; the dialog is held back just by a missing target or by being
    // open already.
    if (!m_command || IsOpen(DIALOG_DEMO))
        return;
    // The channel hears the user's role again; only a member's or an
    // admin's, so that the request never changes the user's standing.
    const PortalClient::IContext* portal = PortalModelContext();
    PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
    if (PortalClient::IChannel* channel = CurrentChannel(user)) {
        const uint32_t role = user->GetChannelRole(channel);
        if (role == PortalClient::PORTAL_CHANNEL_ROLE_MEMBER || role == PortalClient::PORTAL_CHANNEL_ROLE_ADMIN)
            channel->SetMemberRole(user, role);
    }
    // An open world map is told to come down before the demo dialog opens; the zero in the message
    // carries that request.
    if (IsOpen(DIALOG_WORLD_MAP)) {
        uint32_t takeDown = 0;
        FrameBroadcastMsg(UI_MSG_WORLD_MAP, &takeDown, 0);
    }
    m_command->OpenDemoDialog();
}

void CDialogMgr::OpenInstanceLeaveButton() {
    // Set before the tests, so that a request made without a target or behind a gating dialog is
    // remembered. RestoreDialogs reads the flag and asks again, and OnViewChanged clears it when a
    // loading view begins.
    m_flags |= DIALOG_MGR_FLAG_LEAVE_BUTTON;
    if (!m_command || Refused(DialogMask(24, 50)))
        return;
    m_command->OpenInstanceLeaveButton();
}

// A megaphone that is already open is closed first and then opened with the new value, so the
// latest call decides what is shown. Reversing the two steps would close the dialog just opened.
void CDialogMgr::OpenMegaphone(const void* value) {
    if (!m_command)
        return;
    if (IsOpen(DIALOG_MEGAPHONE))
        m_command->CloseDialog(DIALOG_MEGAPHONE);
    m_command->OpenMegaphone(value);
}

// Replaces an open mini deck in the same way as OpenMegaphone.
void CDialogMgr::OpenMiniDeck(const void* value) {
    if (!m_command)
        return;
    if (IsOpen(DIALOG_MINI_DECK))
        m_command->CloseDialog(DIALOG_MINI_DECK);
    m_command->OpenMiniDeck(value);
}

void CDialogMgr::OpenOptions() {
    // The root frame owns the options dialog.
    if (!m_command || Refused(DialogMask(DIALOG_OPTIONS, DIALOG_WORLD_MAP)))
        return;
    // Sent as a frame message and not through m_command, although the target must be set for the
    // dialog to open. The dialog's own bit in the mask above keeps a second request from being
    // sent while it is open.
    FrameBroadcastMsg(UI_MSG_OPTIONS_OPEN, nullptr, 0);
}

// The result tells the two failures apart: 0 without a target, 1 behind a gating dialog. The
// forwarding macro would return the same value for both.
uint32_t CDialogMgr::OpenOverflow() {
    if (!m_command)
        return 0;
    if (Refused(DialogMask(37)))
        return 1;
    return m_command->OpenOverflow();
}

// The -1 is the same value FirstEmptySlot gives for no slot; OnItemAdded, in contrast, passes a
// real one.
void CDialogMgr::OpenItemSoulbindDefault(const void* item) {
    OpenItemSoulbind(item, 7, -1);
}

// Returns 0 when the dialog is not open, so callers may ask without testing first. The open bit is
// not cleared here: that happens in DialogClosed, when the dialog object itself is destroyed.
uint32_t CDialogMgr::CloseDialog(uint32_t dialog) {
    ASSERTMSG(dialog < DIALOGS, "dialog < DIALOGS");
    // Repeats the asserted range, so that a bad id is turned away even where the assertion does
    // not stop the program.
    if (dialog >= DIALOGS || !IsOpen(dialog))
        return 0;
    // The options dialog is closed by message, as it is opened, and therefore closes even when no
    // target is set.
    if (dialog == DIALOG_OPTIONS) {
        FrameBroadcastMsg(UI_MSG_OPTIONS_CLOSE, nullptr, 0);
        return 1;
    }
    return m_command ? m_command->CloseDialog(dialog) : 0;
}

// Exactly one of the old and the new target may be set, so a call either attaches or detaches. To
// replace a target, pass null first and then the new one.
void CDialogMgr::SetCommand(IDialogMgrCommand* command) {
    ASSERTMSG((m_command || command) && !(m_command && command), "(m_command || command) && !(m_command && command)");
    m_command = command;
}

// Must not be called again while a view is held; Shutdown ends the registration. A null view is
// accepted and leaves nothing registered.
void CDialogMgr::Init(View::IContext* view) {
    ASSERTMSG(!m_view, "!m_view");
    m_view = view;
    if (m_view)
        m_view->AddNotify(this);
}

// A second call does nothing, since the pointer is cleared after the first.
void CDialogMgr::Shutdown() {
    if (m_view)
        m_view->RemoveNotify(this);
    m_view = nullptr;
}

void CDialogMgr::EnterGame() {
    ASSERTMSG(!m_inGame, "!m_inGame");
    m_inGame = true;
    // The manager implements several notification interfaces, so the cast names the one meant for
    // the context.
    CharClientContext()->AddNotify(static_cast<CharClient::IContextNotify*>(this));
    // This runs down through the quest manager to the active quest and may open the guest
    // completion dialog before EnterGame returns.
    ObservePlayer(CharClientContext()->GetControlledPlayer());
    ObserveCharacter(CharClientContext()->GetControlledCharacter());
    // The portal and loot contexts are kept in members, so that LeaveGame removes the manager from
    // the very objects it registered with.
    m_portal = PortalModelContext();
    if (m_portal)
        m_portal->AddGroupNotify(this);
    MissionAddNotify(this);
    m_loot = LootClientContext();
    if (m_loot)
        m_loot->AddNotify(this);
    if (VendorClient::IContext* vendors = VendorClientContext())
        vendors->AddNotify(this);
    if (InstanceClient::IContext* instance = InstanceClientContext())
        instance->AddNotify(this);
    if (TvtClient::CContext* tvt = TvtClientModule())
        tvt->AddObserver(this);
}

// Undoes EnterGame. Without a matching EnterGame it returns at once, so it may be called twice.
void CDialogMgr::LeaveGame() {
    if (!m_inGame)
        return;
    m_inGame = false;
    CharClientContext()->RemoveNotify(static_cast<CharClient::IContextNotify*>(this));
    // Passing null releases the whole chain: the player, its quest manager and the quest here,
    // then the character, its inventory and its kennel in the next call.
    ObservePlayer(nullptr);
    ObserveCharacter(nullptr);
    if (TvtClient::CContext* tvt = TvtClientModule())
        tvt->RemoveObserver(this);
    if (InstanceClient::IContext* instance = InstanceClientContext())
        instance->RemoveNotify(this);
    if (VendorClient::IContext* vendors = VendorClientContext())
        vendors->RemoveNotify(this);
    if (m_loot)
        m_loot->RemoveNotify(this);
    m_loot = nullptr;
    MissionRemoveNotify(this);
    if (m_portal)
        m_portal->RemoveGroupNotify(this);
    m_portal = nullptr;
}

// The controlled character with its inventory and kennel.
void CDialogMgr::ObserveCharacter(CharClient::ICharacter* character) {
    // The Observe methods and FollowQuest share one pattern: return when nothing changes,
    // unregister from the old object, store the new one, register with it, and pass on to what it
    // owns. The early return keeps the manager from registering twice with one object.
    if (m_character == character)
        return;
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = character;
    if (m_character)
        m_character->AddNotify(this);
    // The inventory and the kennel follow the character, so a null character releases both.
    ObserveInventory(m_character ? m_character->GetInventory() : nullptr);
    ObserveKennel(m_character ? m_character->GetKennel() : nullptr);
}

// The same name is given when registering and unregistering. The flag mirrors whether m_inventory
// is set and has to change together with it.
void CDialogMgr::ObserveInventory(CharClient::IInventory* inventory) {
    if (m_inventory == inventory)
        return;
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"CDialogMgr");
    m_inventory = inventory;
    if (m_inventory)
        m_inventory->RegisterNotify(this, u"CDialogMgr");
    m_flags = m_inventory ? m_flags | DIALOG_MGR_FLAG_INVENTORY_OBSERVED : m_flags & ~DIALOG_MGR_FLAG_INVENTORY_OBSERVED;
}

// Keeps the kennel's flag in step with m_kennel, as ObserveInventory does for its own.
void CDialogMgr::ObserveKennel(CharClient::IKennel* kennel) {
    if (m_kennel == kennel)
        return;
    if (m_kennel)
        m_kennel->UnregisterNotify(this);
    m_kennel = kennel;
    if (m_kennel)
        m_kennel->RegisterNotify(this);
    m_flags = m_kennel ? m_flags | DIALOG_MGR_FLAG_KENNEL_OBSERVED : m_flags & ~DIALOG_MGR_FLAG_KENNEL_OBSERVED;
}

// The controlled player with its quest manager and active quest.
void CDialogMgr::ObservePlayer(CharClient::CPlayer* player) {
    if (m_player == player)
        return;
    if (m_player)
        m_player->UnregisterNotify(this);
    m_player = player;
    if (m_player)
        m_player->RegisterNotify(this);
    // A quest manager that has not been reported yet counts as none; OnQuestMgrReported supplies
    // it later for the same player.
    ObserveQuestMgr(m_player && m_player->IsQuestMgrReported() ? m_player->GetQuestMgr() : nullptr);
}

void CDialogMgr::ObserveQuestMgr(CharClient::CQuestMgr* questMgr) {
    if (m_questMgr == questMgr)
        return;
    if (m_questMgr)
        m_questMgr->UnregisterNotify(this);
    m_questMgr = questMgr;
    if (m_questMgr)
        m_questMgr->RegisterNotify(this);
    // With no manager this passes null, which also unregisters from the old quest.
    FollowQuest(m_questMgr ? m_questMgr->GetActiveQuest() : nullptr);
}

void CDialogMgr::FollowQuest(CharClient::CQuest* quest) {
    if (m_quest == quest)
        return;
    if (m_quest)
        m_quest->UnregisterNotify(this);
    m_quest = quest;
    if (!m_quest)
        return;
    m_quest->RegisterNotify(this);
    // Guest completion may have become available before this quest was observed, and no change
    // would be notified then, so it is checked once here. Later changes arrive through
    // OnGuestCompletionChanged.
    OfferGuestCompletion(m_quest);
}

// The quest must not be null. A quest of a player other than the controlled one opens nothing.
void CDialogMgr::OfferGuestCompletion(CharClient::CQuest* quest) {
    if (quest->GetQuestMgr()->GetPlayer() == CharClientContext()->GetControlledPlayer() &&
        quest->IsGuestCompletionAvailable())
        OpenQuestGuestCompletion();
}

// The first guild that invited a user without a guild.
void CDialogMgr::CheckGuildInvites() {
    // Looks for invitations that were already waiting; those arriving during play come through
    // OnGroupMemberPending. A player who has a guild is left alone.
    const CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    GuildClient::IContext* guilds = GuildClientContext();
    static const Guid NO_GUILD{};
    if (!player || !m_portal || !guilds || memcmp(player->GetGuildGuid(), &NO_GUILD, sizeof(Guid)) != 0)
        return;
    PortalClient::IUser* user = m_portal->GetClientUser();
    // The enumeration takes the previous group and starts from null.
    for (PortalClient::IGroup* group = m_portal->EnumGroups(nullptr); group; group = m_portal->EnumGroups(group)) {
        if (HasJoined(group, user))
            continue;
        // A group for which no guild is found is passed over. The search ends at the first match,
        // so at most one invitation is shown.
        if (const GuildClient::IGuild* guild = guilds->FindGuild(group->GetGroupId())) {
            OpenGuildInvite(guild);
            return;
        }
    }
}

// Derives the dialogs to show from the current state of the game, for requests whose notification
// has already passed. Every one goes through its usual Open method, so the gates apply here too.
void CDialogMgr::RestoreDialogs() {
    InstanceClient::IContext* instance = InstanceClientContext();
    if (instance && (instance->IsFlagBit2Set() || instance->IsFlagBit1Set()))
        OpenInstanceKick();
    if (m_flags & DIALOG_MGR_FLAG_LEAVE_BUTTON)
        OpenInstanceLeaveButton();
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    // Read from the context and not from m_quest, so it does not depend on what the manager
    // observes at the moment.
    CharClient::CQuest* quest = player && player->IsQuestMgrReported() ? player->GetQuestMgr()->GetActiveQuest() : nullptr;
    if (quest && quest->IsGuestCompletionAvailable())
        OpenQuestGuestCompletion();
    // Items the server put aside for want of room wait in the overflow.
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (const CharClient::IInventory* inventory = character ? character->GetInventory() : nullptr;
        inventory && inventory->HasOverflowItems())
        OpenOverflow();
    // The mission's countdown prompt is the redirect queue: an id while the
    // player waits, a running countdown once the redirect is ready.
    if (MissionGetPromptId() && MissionGetPromptDuration())
        OpenRedirectQueueReady();
    else if (MissionGetPromptId())
        OpenRedirectQueue();
}

uint32_t CDialogMgr::IsInstanceLeaveButtonRequested() {
    return (m_flags & DIALOG_MGR_FLAG_LEAVE_BUTTON) ? 1 : 0;
}

uint32_t CDialogMgr::IsDialogOpen(uint32_t dialog) {
    ASSERTMSG(dialog < DIALOGS, "dialog < DIALOGS");
    return dialog < DIALOGS && IsOpen(dialog) ? 1 : 0;
}

// The mask has 32 bits and the open state 64, so this can ask only about dialogs 0 to 31; higher
// ids need IsDialogOpen.
uint32_t CDialogMgr::IsAnyDialogOpen(uint32_t mask) {
    return (static_cast<uint32_t>(m_openMask) & mask) ? 1 : 0;
}

// A listener is held once however often it is added, so a single RemoveNotify is enough.
void CDialogMgr::AddNotify(IDialogMgrNotify* listener) {
    if (!m_notify.Find(listener).IsValid())
        m_notify.InsertAfter(listener, nullptr);
}

void CDialogMgr::RemoveNotify(IDialogMgrNotify* listener) {
    m_notify.Remove(listener);
}

// Opening goes through the gated Open method, so a toggle can leave a closed dialog closed. The
// method passed must take no arguments and return nothing.
void CDialogMgr::Toggle(uint32_t dialog, void (CDialogMgr::*open)()) {
    if (IsOpen(dialog))
        CloseDialog(dialog);
    else
        (this->*open)();
}

void CDialogMgr::ToggleGameMenu() {
    Toggle(DIALOG_GAME_MENU, &CDialogMgr::OpenGameMenu);
}
void CDialogMgr::ToggleCommerce() {
    Toggle(DIALOG_COMMERCE, &CDialogMgr::OpenCommerce);
}
void CDialogMgr::ToggleContacts() {
    Toggle(DIALOG_CONTACTS, &CDialogMgr::OpenContacts);
}
void CDialogMgr::ToggleEmblemDialog() {
    Toggle(DIALOG_EMBLEM, &CDialogMgr::OpenEmblemDialog);
}
// Both windows are tested for closing before membership is looked at. If the player joins a guild
// while the join window is open, the first toggle closes that window and the next one opens the
// guild window.
void CDialogMgr::ToggleGuildWindow() {
    if (IsOpen(DIALOG_GUILD))
        CloseDialog(DIALOG_GUILD);
    else if (IsOpen(DIALOG_GUILD_JOIN))
        CloseDialog(DIALOG_GUILD_JOIN);
    else if (const GuildClient::IContext* guilds = GuildClientContext(); guilds && guilds->GetPlayerGuild())
        OpenGuild();
    else
        OpenGuildJoin();
}
void CDialogMgr::ToggleGuild() {
    Toggle(DIALOG_GUILD, &CDialogMgr::OpenGuild);
}
void CDialogMgr::ToggleGuildJoin() {
    Toggle(DIALOG_GUILD_JOIN, &CDialogMgr::OpenGuildJoin);
}
void CDialogMgr::ToggleHero() {
    Toggle(DIALOG_HERO, &CDialogMgr::OpenHero);
}
void CDialogMgr::ToggleInventory() {
    Toggle(DIALOG_INVENTORY, &CDialogMgr::OpenInventory);
}
void CDialogMgr::ToggleKennel() {
    Toggle(DIALOG_KENNEL, &CDialogMgr::OpenKennel);
}
void CDialogMgr::ToggleMail() {
    Toggle(DIALOG_MAIL, &CDialogMgr::OpenMail);
}
// The receiver of the message decides between opening and closing, so the target and gate tests of
// OpenOptions are not made here.
void CDialogMgr::ToggleOptions() {
    FrameBroadcastMsg(UI_MSG_OPTIONS_TOGGLE, nullptr, 0);
}
void CDialogMgr::TogglePvpDialogue() {
    Toggle(DIALOG_PVP_DIALOGUE, &CDialogMgr::OpenPvpDialogue);
}
void CDialogMgr::ToggleTradingPost() {
    Toggle(DIALOG_TRADING_POST, &CDialogMgr::OpenTradingPost);
}
void CDialogMgr::ToggleTvtGameScore() {
    Toggle(DIALOG_TVT_GAME_SCORE, &CDialogMgr::OpenTvtGameScore);
}

void CDialogMgr::DialogOpened(uint32_t dialog) {
    ASSERTMSG(dialog < DIALOGS, "dialog < DIALOGS");
    if (dialog >= DIALOGS)
        return;
    // The one must be widened before the shift, since dialog ids go past 31. The bit is set before
    // the listeners are told, so they already see the dialog as open.
    m_openMask |= uint64_t{1} << dialog;
    m_notify.Notify(&IDialogMgrNotify::OnDialogOpened, dialog);
    // The kick dialog takes the place of the boundary dialog; DialogClosed brings the boundary
    // back if it is still called for.
    if (dialog == DIALOG_INSTANCE_KICK && IsOpen(DIALOG_INSTANCE_BOUNDARY))
        CloseDialog(DIALOG_INSTANCE_BOUNDARY);
}

void CDialogMgr::DialogClosed(uint32_t dialog) {
    ASSERTMSG(dialog < DIALOGS, "dialog < DIALOGS");
    if (dialog >= DIALOGS)
        return;
    // Cleared before the listeners are told, so a listener may open the same dialog again.
    m_openMask &= ~(uint64_t{1} << dialog);
    m_notify.Notify(&IDialogMgrNotify::OnDialogClosed, dialog);
    InstanceClient::IContext* instance = InstanceClientContext();
    // Counterpart of the step in DialogOpened: once the kick dialog has gone, the boundary dialog
    // returns while bit 3 is still set.
    if (dialog == DIALOG_INSTANCE_KICK && instance && instance->IsFlagBit3Set())
        OpenInstanceBoundary();
}

void CDialogMgr::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    // The loot dialog closes for every death reported here, whichever character it is.
    if (IsOpen(DIALOG_LOOT))
        CloseDialog(DIALOG_LOOT);
    if (character == m_character && MapDefIsMap688To690(MissionGetCurrentMap()))
        OpenHackBossRes();
}

void CDialogMgr::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)character, (void)record;
    if (IsOpen(DIALOG_LOOT))
        CloseDialog(DIALOG_LOOT);
}

void CDialogMgr::OnDestroy(CharClient::ICharacter* character) {
    // A character going away takes the registration with it.
    if (character == m_character)
        ObserveCharacter(nullptr);
}

void CDialogMgr::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    (void)previous;
    ObserveCharacter(CharClientContext()->GetControlledCharacter());
}

void CDialogMgr::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                             uint32_t slotIndex, uint32_t sourceLocationType) {
    (void)character, (void)slotIndex, (void)sourceLocationType;
    // Offers soulbinding for a bag that needs it before use. The item and its definition are
    // tested before the type is read, and m_inventory before FirstEmptySlot, which does not test
    // for null itself.
    if (locationType != ConstItem::LOCATION_INVENTORY || !item || !item->GetDef() ||
        item->GetDef()->GetType() != ConstItem::ITEM_TYPE_BAG || !item->RequiresSoulbindBeforeUse() || !m_inventory)
        return;
    // Without a free slot nothing is offered.
    if (const int32_t slot = FirstEmptySlot(m_inventory); slot >= 0)
        OpenItemSoulbind(item, 5, slot);
}

void CDialogMgr::OnInventoryDestroyed(CharClient::ICharacter* character) {
    (void)character;
    ObserveInventory(nullptr);
}

void CDialogMgr::OnCompanionUnlocked(CharClient::IKennel* kennel, const Content::CCompanionDef* companion) {
    if (kennel == m_kennel)
        OpenCompanionUnlocked(companion);
}

void CDialogMgr::OnKennelDestroyed(CharClient::IKennel* kennel) {
    if (kennel == m_kennel)
        ObserveKennel(nullptr);
}

void CDialogMgr::OnControlledPlayerChanged(CharClient::CPlayer* previous) {
    (void)previous;
    ObservePlayer(CharClientContext()->GetControlledPlayer());
}

void CDialogMgr::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player == m_player)
        ObservePlayer(nullptr);
}

// Completes what ObservePlayer left open when the quest manager had not been reported yet.
void CDialogMgr::OnQuestMgrReported(CharClient::CPlayer* player) {
    if (player == m_player)
        ObserveQuestMgr(player->GetQuestMgr());
}

void CDialogMgr::OnDialogRequested(CharClient::CPlayer* player, uint32_t dialog) {
    if (player == m_player)
        OpenPlayerPrompt(dialog);
}

void CDialogMgr::OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) {
    (void)previousQuest;
    if (questMgr == m_questMgr)
        FollowQuest(questMgr->GetActiveQuest());
}

void CDialogMgr::OnQuestMgrReset(CharClient::CQuestMgr* questMgr) {
    if (questMgr == m_questMgr)
        ObserveQuestMgr(nullptr);
}

// Leaving the last goal of the quest on this instance offers the way out.
void CDialogMgr::OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) {
    if (quest != m_quest || !OnInstanceMap())
        return;
    const uint32_t here = MissionGetCurrentMap();
    // A next goal on the same map offers nothing. If the current map is 30 and the goals move from
    // map 30 to map 15, the button is offered; it is also offered when no goal follows, as that
    // gives 0.
    if (previousGoal && GoalMapId(previousGoal) == here && GoalMapId(quest->GetActiveGoal()) != here)
        OpenInstanceLeaveButton();
}

void CDialogMgr::OnGuestCompletionChanged(CharClient::CQuest* quest, bool previousIsAvailable,
                                          const Content::CQuestDef* previousSuccessor) {
    (void)previousSuccessor;
    // Reacts only when availability was off before; OfferGuestCompletion then checks that it is on
    // now.
    if (quest == m_quest && !previousIsAvailable)
        OfferGuestCompletion(quest);
}

void CDialogMgr::OnQuestComplete(CharClient::CQuest* quest) {
    if (quest != m_quest || !quest->IsComplete() || !OnInstanceMap())
        return;
    const Content::CQuestDef* def = quest->GetQuestDef();
    const uint32_t goals = def ? def->GetGoalCount() : 0;
    // The count is tested first because goals is unsigned: 0 - 1 would wrap to 4294967295. The
    // offer is made only if the quest's last goal lies on this map.
    if (goals && GoalMapId(def->GetGoal(goals - 1)) == MissionGetCurrentMap())
        OpenInstanceLeaveButton();
}

void CDialogMgr::OnQuestDestroyed(CharClient::CQuest* quest) {
    if (quest == m_quest)
        FollowQuest(nullptr);
}

void CDialogMgr::OnGroupMemberPending(PortalClient::IGroup* group, PortalClient::IUser* user) {
    GuildClient::IContext* guilds = GuildClientContext();
    // Just the client's own user matters, and only while it holds no real role in the group.
    if (!group || !user || !user->IsClient() || HasJoined(group, user) || !guilds)
        return;
    if (const GuildClient::IGuild* guild = guilds->FindGuild(group->GetGroupId()))
        OpenGuildInvite(guild);
}

void CDialogMgr::OnFlag3Cleared() {
    // Needs no test, because CloseDialog ignores a dialog that is not open.
    CloseDialog(DIALOG_INSTANCE_BOUNDARY);
}
void CDialogMgr::OnFlag3Set() {
    OpenInstanceBoundary();
}
// Flags 1 and 2 lead to the same kick dialog, and RestoreDialogs tests the same two bits.
void CDialogMgr::OnFlag2Set() {
    OpenInstanceKick();
}
void CDialogMgr::OnJoinableReady(const InstanceClient::InstanceJoinable* joinable) {
    OpenInstanceJoin(joinable);
}
void CDialogMgr::OnRefresh148() {
    OpenInstanceClosing();
}
void CDialogMgr::OnInviteReceived(uint32_t inviteId, uint32_t mapId) {
    (void)inviteId, (void)mapId;
    OpenInstancePending();
}
void CDialogMgr::OnFlag1Set() {
    OpenInstanceKick();
}
void CDialogMgr::OnPromptChanged() {
    // An id of 0 means there is no prompt, so a change to 0 opens nothing.
    if (MissionGetPromptId())
        OpenRedirectQueue();
}
void CDialogMgr::OnPromptStarted() {
    OpenRedirectQueueReady();
}

void CDialogMgr::OnViewChanged(uint32_t oldView, uint32_t newView) {
    (void)oldView;
    // Loading a map drops a remembered leave button request, so it cannot reappear on the next
    // map. The first gameplay view after that looks for guild invitations, and the flag keeps
    // later returns to gameplay from asking again until OnMapTravelled clears it.
    if (newView == VIEW_LOADING_A || newView == VIEW_GAME_LOAD)
        m_flags &= ~DIALOG_MGR_FLAG_LEAVE_BUTTON;
    else if (newView == VIEW_GAMEPLAY && !(m_flags & DIALOG_MGR_FLAG_INVITES_EXAMINED)) {
        CheckGuildInvites();
        m_flags |= DIALOG_MGR_FLAG_INVITES_EXAMINED;
    }
}

void CDialogMgr::OnMapTravelled() {
    m_flags &= ~DIALOG_MGR_FLAG_INVITES_EXAMINED;
}

void CDialogMgr::OnUpgradeOfferClosed() {
    CloseDialog(DIALOG_TVT_OBJECTIVE_UPGRADE);
}
void CDialogMgr::OnUpgradeOfferReceived() {
    OpenTvtObjectiveUpgrade();
}
void CDialogMgr::OnLootingBegun(LootClient::ILootable* lootable) {
    OpenLoot(lootable);
}
void CDialogMgr::VendorOpened(VendorClient::IVendorInstance*) {
    OpenVendor();
}

// The lifetime of this object is what counts as the dialog being open. The base is constructed
// first, so listeners are told before the derived dialog has been built and must not use it yet.
CDialogBase::CDialogBase(uint32_t dialog) : m_dialogId(dialog) {
    UiGetDialogMgr()->DialogOpened(dialog);
}

// The derived part is already destroyed here, so listeners may use the id but not the dialog. The
// manager has to outlive every dialog.
CDialogBase::~CDialogBase() {
    UiGetDialogMgr()->DialogClosed(m_dialogId);
}

}  // namespace Ui
