#include "Game/Ui/Services/DialogManager/DialogMgr.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/Frame.h"
#include "Game/Char/CharCharacter.h"

namespace {

// Maps whose death of the controlled character offers the boss
// resurrection.
bool MapDefIsMap688To690(uint32_t mapId) {
    return mapId >= 688 && mapId <= 690;
}

}  // namespace

namespace Ui {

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
#define UI_DIALOG_FORWARD_OWN(ret, name, params, args, gate)
#define UI_DIALOG_FORWARD(ret, name, params, args, gate, kind) UI_DIALOG_FORWARD_##kind(ret, name, params, args, gate)
UI_DIALOG_COMMANDS(UI_DIALOG_FORWARD)
#undef UI_DIALOG_FORWARD
#undef UI_DIALOG_FORWARD_OWN
#undef UI_DIALOG_FORWARD_FWD

void CDialogMgr::OpenDemoDialog() {
    if (!m_command || IsOpen(DIALOG_DEMO))
        return;
    if (IsOpen(DIALOG_WORLD_MAP)) {
        uint32_t takeDown = 0;
        FrameBroadcastMsg(UI_MSG_WORLD_MAP, &takeDown, 0);
    }
    m_command->OpenDemoDialog();
}

void CDialogMgr::OpenInstanceLeaveButton() {
    m_flags |= DIALOG_MGR_FLAG_LEAVE_BUTTON;
    if (!m_command || Refused(DialogMask(24, 50)))
        return;
    m_command->OpenInstanceLeaveButton();
}

void CDialogMgr::OpenMegaphone(const void* value) {
    if (!m_command)
        return;
    if (IsOpen(DIALOG_MEGAPHONE))
        m_command->CloseDialog(DIALOG_MEGAPHONE);
    m_command->OpenMegaphone(value);
}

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
    FrameBroadcastMsg(UI_MSG_OPTIONS_OPEN, nullptr, 0);
}

uint32_t CDialogMgr::OpenOverflow() {
    if (!m_command)
        return 0;
    if (Refused(DialogMask(37)))
        return 1;
    return m_command->OpenOverflow();
}

void CDialogMgr::OpenItemSoulbindDefault(const void* item) {
    OpenItemSoulbind(item, 7, -1);
}

uint32_t CDialogMgr::CloseDialog(uint32_t dialog) {
    ASSERTMSG(dialog < DIALOGS, "dialog < DIALOGS");
    if (dialog >= DIALOGS || !IsOpen(dialog))
        return 0;
    if (dialog == DIALOG_OPTIONS) {
        FrameBroadcastMsg(UI_MSG_OPTIONS_CLOSE, nullptr, 0);
        return 1;
    }
    return m_command ? m_command->CloseDialog(dialog) : 0;
}

void CDialogMgr::SetCommand(IDialogMgrCommand* command) {
    ASSERTMSG((m_command || command) && !(m_command && command), "(m_command || command) && !(m_command && command)");
    m_command = command;
}

void CDialogMgr::Init(View::IContext* view) {
    ASSERTMSG(!m_view, "!m_view");
    m_view = view;
    if (m_view)
        m_view->AddNotify(this);
}

void CDialogMgr::Shutdown() {
    if (m_view)
        m_view->RemoveNotify(this);
    m_view = nullptr;
}

void CDialogMgr::EnterGame() {
    ASSERTMSG(!m_inGame, "!m_inGame");
    m_inGame = true;
    CharClientContext()->AddNotify(static_cast<CharClient::IContextNotify*>(this));
    ObserveCharacter(CharClientContext()->GetControlledCharacter());
    MissionAddNotify(this);
    if (InstanceClient::IContext* instance = InstanceClientContext())
        instance->AddNotify(this);
    if (TvtClient::CContext* tvt = TvtClientModule())
        tvt->AddObserver(this);
    if (VendorClient::IContext* vendors = VendorClientContext())
        vendors->AddNotify(this);
}

void CDialogMgr::LeaveGame() {
    if (!m_inGame)
        return;
    m_inGame = false;
    CharClientContext()->RemoveNotify(static_cast<CharClient::IContextNotify*>(this));
    ObserveCharacter(nullptr);
    if (VendorClient::IContext* vendors = VendorClientContext())
        vendors->RemoveNotify(this);
    if (TvtClient::CContext* tvt = TvtClientModule())
        tvt->RemoveObserver(this);
    if (InstanceClient::IContext* instance = InstanceClientContext())
        instance->RemoveNotify(this);
    MissionRemoveNotify(this);
}

void CDialogMgr::ObserveCharacter(CharClient::ICharacter* character) {
    if (m_character == character)
        return;
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = character;
    if (m_character)
        m_character->AddNotify(this);
}

void CDialogMgr::RestoreDialogs() {
    InstanceClient::IContext* instance = InstanceClientContext();
    if (instance && (instance->IsFlagBit2Set() || instance->IsFlagBit1Set()))
        OpenInstanceKick();
    if (m_flags & DIALOG_MGR_FLAG_LEAVE_BUTTON)
        OpenInstanceLeaveButton();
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

uint32_t CDialogMgr::IsAnyDialogOpen(uint32_t mask) {
    return (static_cast<uint32_t>(m_openMask) & mask) ? 1 : 0;
}

void CDialogMgr::AddNotify(IDialogMgrNotify* listener) {
    if (!m_notify.Find(listener).IsValid())
        m_notify.InsertAfter(listener, nullptr);
}

void CDialogMgr::RemoveNotify(IDialogMgrNotify* listener) {
    m_notify.Remove(listener);
}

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
void CDialogMgr::ToggleGuildWindow() {
    if (IsOpen(DIALOG_GUILD))
        CloseDialog(DIALOG_GUILD);
    else if (IsOpen(DIALOG_GUILD_JOIN))
        CloseDialog(DIALOG_GUILD_JOIN);
    else if (CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer(); player && player->GetGuild())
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
    m_openMask |= uint64_t{1} << dialog;
    m_notify.Notify(&IDialogMgrNotify::OnDialogOpened, dialog);
    if (dialog == DIALOG_INSTANCE_KICK && IsOpen(DIALOG_INSTANCE_BOUNDARY))
        CloseDialog(DIALOG_INSTANCE_BOUNDARY);
}

void CDialogMgr::DialogClosed(uint32_t dialog) {
    ASSERTMSG(dialog < DIALOGS, "dialog < DIALOGS");
    if (dialog >= DIALOGS)
        return;
    m_openMask &= ~(uint64_t{1} << dialog);
    m_notify.Notify(&IDialogMgrNotify::OnDialogClosed, dialog);
    InstanceClient::IContext* instance = InstanceClientContext();
    if (dialog == DIALOG_INSTANCE_KICK && instance && instance->IsFlagBit3Set())
        OpenInstanceBoundary();
}

void CDialogMgr::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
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

void CDialogMgr::OnFlag3Cleared() {
    CloseDialog(DIALOG_INSTANCE_BOUNDARY);
}
void CDialogMgr::OnFlag3Set() {
    OpenInstanceBoundary();
}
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
    if (MissionGetPromptId())
        OpenRedirectQueue();
}
void CDialogMgr::OnPromptStarted() {
    OpenRedirectQueueReady();
}

void CDialogMgr::OnViewChanged(uint32_t oldView, uint32_t newView) {
    (void)oldView;
    if (newView == VIEW_LOADING_A || newView == VIEW_GAME_LOAD)
        m_flags &= ~DIALOG_MGR_FLAG_LEAVE_BUTTON;
    else if (newView == VIEW_GAMEPLAY && !(m_flags & DIALOG_MGR_FLAG_INVITES_EXAMINED))
        m_flags |= DIALOG_MGR_FLAG_INVITES_EXAMINED;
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
void CDialogMgr::VendorOpened(VendorClient::IVendorInstance*) {
    OpenVendor();
}

CDialogBase::CDialogBase(uint32_t dialog) : m_dialogId(dialog) {
    UiGetDialogMgr()->DialogOpened(dialog);
}

CDialogBase::~CDialogBase() {
    UiGetDialogMgr()->DialogClosed(m_dialogId);
}

}  // namespace Ui
