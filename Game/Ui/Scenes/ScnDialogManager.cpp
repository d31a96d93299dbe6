/*
 * Opens, places and closes the game's dialogs as children of one scene frame. The constructor
 * makes the manager the command receiver of the dialog service, and Init then gives it the scene
 * frame and a range of child codes. No list of open dialogs is kept: whether one is open is read
 * from the scene's children by its code. Layout stores the scene rectangle against which the open
 * commands place their frames. HandleKey goes through the service's toggles instead of calling the
 * commands here.
 */
#include "Game/Ui/Scenes/ScnDialogManager.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Param/Param.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Contacts/CntDialog.h"
#include "Game/Ui/Widgets/AccountStorageDialog/AsDialog.h"
#include "Game/Ui/Widgets/ArcaneForge/UiArcaneForge.h"
#include "Game/Ui/Widgets/Commerce/CommerceDialog.h"
#include "Game/Ui/Widgets/Crafting/Crafting.h"
#include "Game/Ui/Widgets/Dialog/DlgBoss.h"
#include "Game/Ui/Widgets/Dialog/DlgBugReport.h"
#include "Game/Ui/Widgets/Dialog/DlgGameMenu.h"
#include "Game/Ui/Widgets/Dialog/DlgGiftBox.h"
#include "Game/Ui/Widgets/Dialog/DlgGuild.h"
#include "Game/Ui/Widgets/Dialog/DlgInstance.h"
#include "Game/Ui/Widgets/Dialog/DlgInstanceJoin.h"
#include "Game/Ui/Widgets/Dialog/DlgInstancePending.h"
#include "Game/Ui/Widgets/Dialog/DlgItemConfirm.h"
#include "Game/Ui/Widgets/Dialog/DlgMegaphone.h"
#include "Game/Ui/Widgets/Dialog/DlgOverflow.h"
#include "Game/Ui/Widgets/Dialog/DlgQuestGuest.h"
#include "Game/Ui/Widgets/Dialog/DlgRedirectQueue.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankDialog.h"
#include "Game/Ui/Widgets/GuildEmblem/EmblemDialog.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/Guild/GuildJoin.h"
#include "Game/Ui/Widgets/HeroDialog/HdFrame.h"
#include "Game/Ui/Widgets/Inventory/InvDialog.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutation.h"
#include "Game/Ui/Widgets/Kennel/Kennel.h"
#include "Game/Ui/Widgets/Loot/LootWindow.h"
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"
#include "Game/Ui/Widgets/MinipetDeck/MiniDeck.h"
#include "Game/Ui/Widgets/Pvp/PvpDialogue.h"
#include "Game/Ui/Widgets/Pvp/PvpPrompts.h"
#include "Game/Ui/Widgets/Pvp/PvpScoreboard.h"
#include "Game/Ui/Widgets/Tvt/TvtScore.h"
#include "Game/Ui/Widgets/Tvt/TvtUpgrade.h"
#include "Game/Ui/Widgets/TradingPostDialog/TpDialog.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Tvt/TvtClient.h"
#include "Game/Ui/Widgets/UiWidgets.h"
#include "Game/Ui/Widgets/Vendor/VndDialog.h"
#include "Game/Ui/Widgets/WebBrowser/UiWebView.h"
#include "Game/View/View.h"

#include <array>
#include <utility>

namespace {

// The table ends at the bug report, so a dialog with a higher number needs a larger count here. An
// index past the end in PageProcs does not compile, because the table is built as a constant.
constexpr uint32_t PAGES = DIALOG_BUG_REPORT + 1;

// Fills each slot with its own instance of the empty page and then puts the real pages over them.
// A dialog number without an entry below therefore still has a procedure that can be called, not a
// null pointer.
template <size_t... I>
constexpr std::array<FrameProc, PAGES> PageProcs(std::index_sequence<I...>) {
    std::array<FrameProc, PAGES> procs = {UiDialogPageEmpty<I>...};
    procs[DIALOG_GAME_MENU] = DlgGameMenuProc;
    procs[DIALOG_INSTANCE_BOUNDARY] = DlgInstanceBoundaryProc;
    procs[DIALOG_INSTANCE_CLOSING] = DlgInstanceClosingProc;
    procs[DIALOG_INSTANCE_KICK] = DlgInstanceKickProc;
    procs[DIALOG_INSTANCE_LEAVE_BUTTON] = DlgInstanceLeaveButtonProc;
    procs[18] = HeroDialogFrameProc;
    procs[25] = DlgInstancePendingProc;
    procs[DIALOG_INVENTORY] = Ui::Inventory::InventoryDialogProc;
    procs[DIALOG_LOOT] = &Ui::Loot::CDialogPageFrame::Proc;
    procs[DIALOG_MAIL] = &Ui::Mail::CMailDialogFrame::Proc;
    procs[7] = &Ui::Crafting::CCraftingDialogFrame::Proc;
    procs[48] = &Ui::ItemTransmutation::CItemTrasmutationDialog::Proc;
    procs[27] = DlgItemSoulbindProc;
    procs[28] = DlgItemUpgradeProc;
    procs[37] = DlgOverflowProc;
    procs[39] = Ui::Pvp::PvpPromptProc;
    procs[40] = &Ui::PvpDialogue::CPvpDialogue::Proc;
    procs[41] = Ui::Pvp::PvpToggleProc;
    procs[42] = &Ui::PvpScoreboard::CPvpScoreboardFrame::Proc;
    procs[45] = &Ui::CRedirectQueueFrame::Proc;
    procs[46] = &Ui::CRedirectQueueReadyFrame::Proc;
    procs[49] = Ui::VendorDialog::VendorDialogProc;
    procs[51] = &Ui::TvT::CTvtObjectiveUpgradeDlg::Proc;
    procs[52] = &Ui::Tvt::CTvtGameScore::Proc;
    procs[DIALOG_MEGAPHONE] = DlgMegaphoneProc;
    procs[DIALOG_HACK_BOSS_RES] = DlgHackBossResProc;
    procs[17] = DlgBossSelectProc;
    procs[DIALOG_BUG_REPORT] = DlgBugReportProc;
    procs[11] = DlgGiftBoxProc;
    procs[44] = DlgQuestGuestProc;
    procs[13] = DlgGuildInviteProc;
    procs[DIALOG_KENNEL] = &Ui::Kennel::CDialogFrame::Proc;
    procs[Ui::Kennel::KENNEL_DIALOG_RENAME] = &Ui::Kennel::CPetRenameFrame::Proc;
    procs[Ui::Kennel::KENNEL_DIALOG_UNLOCKED] = &Ui::Kennel::CCompanionUnlockedFrame::Proc;
    procs[DIALOG_MINI_DECK] = &Ui::MiniDeckDialog::CMiniDeckDialogFrame::Proc;
    procs[6] = &Ui::Contacts::CContacts::Proc;
    procs[12] = Ui::GuildBank::GuildBankDialogProc;
    procs[10] = Ui::EmblemDialog::EmblemDialogProc;
    procs[DIALOG_GUILD] = GuildDialogFrameProc;
    procs[DIALOG_GUILD_JOIN] = Ui::GuildJoin::GuildJoinDialogProc;
    procs[2] = &Ui::CWebDialog::Proc;
    procs[35] = &Ui::ArcaneForge::CArcaneForge::Proc;
    procs[1] = &Ui::AccountStorageDialog::CAccountStorageDialogFrame::Proc;
    procs[DIALOG_COMMERCE] = &Ui::Commerce::CCommerceDialogFrame::Proc;
    procs[DIALOG_TRADING_POST] = &Ui::TradingPost::CTradingPostDialogFrame::Proc;
    return procs;
}
constexpr std::array<FrameProc, PAGES> PAGE_PROCS = PageProcs(std::make_index_sequence<PAGES>());

constexpr uint32_t KEY_GUILD = 156;
constexpr uint32_t KEY_PVP = 161;
constexpr uint32_t KEY_HERO = 163;
constexpr uint32_t KEY_KENNEL = 172;
// The stored hero tab. HandleKey compares it with the default tab to decide between toggling and
// opening.
constexpr uint32_t PREF_VALUE_HERO_TAB = 23;
constexpr uint32_t HERO_TAB_DEFAULT = 2;
constexpr uint32_t ANCHOR_LEAVE_BUTTON = 1;
constexpr float BUG_REPORT_SPREAD = 75.0f;
constexpr uint32_t TEXT_LITERAL = 49787;

bool InDemo() {
    return ParamGetFlag(PARAM_FLAG_DEMO) != 0;
}

// Null when there is no character context or when it has no controlled player, so callers test one
// pointer for both.
const CharClient::CPlayer* ControlledPlayer() {
    const CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledPlayer() : nullptr;
}

// A member by the guild id the player carries, whether or not the guild's
// record has come yet.
bool InGuild(const CharClient::CPlayer& player) {
    return GuidNotEqual(*player.GetGuildGuid(), Guid{});
}

}  // namespace

namespace Ui {

CDialogManager::CDialogManager() {
    UiGetDialogMgr()->SetCommand(this);
}

// The service holds a plain pointer to this object, so it has to be cleared here. The anchor
// notice is removed only if Init ran, because Init is what adds it.
CDialogManager::~CDialogManager() {
    UiGetDialogMgr()->SetCommand(nullptr);
    if (m_sceneFrameId)
        AnchorPointRemoveNotify(this);
}

// Runs once, before any dialog can be created. The range must hold one child code for each dialog
// number; only its first code is stored.
void CDialogManager::Init(uint32_t sceneFrameId, int32_t firstChildCode, int32_t termChildCode,
                          int32_t leaveButtonOrder) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    // This check has to come before the next one. A range that is the wrong way round gives a
    // negative difference, for example -1, which becomes 4294967295 as an unsigned number and
    // would pass as large enough.
    ASSERTMSG(firstChildCode < termChildCode, "allocatedChildCodesFirst < allocatedChildCodesTerm");
    ASSERTMSG(DIALOGS <= static_cast<uint32_t>(termChildCode - firstChildCode),
              "DIALOGS <= (allocatedChildCodesTerm - allocatedChildCodesFirst)");
    m_sceneFrameId = sceneFrameId;
    m_firstChildCode = firstChildCode;
    m_leaveButtonOrder = leaveButtonOrder;
    AnchorPointAddNotify(this);
}

// Gives 0 both for a dialog that is not open and before Init, so a result of 0 alone does not mean
// that a dialog can be created.
FrameId CDialogManager::Dialog(uint32_t dialog) const {
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, Code(dialog)) : 0;
}

// Module events from server data can ask for a dialog that is open already
// (an instance's leave button after its last goal and again at the quest's
// completion, a second guild's invitation): the second request is dropped.
bool CDialogManager::IsNotOpen(uint32_t dialog) const {
    const bool fresh = !Dialog(dialog);
    // Because of this log line the method is no plain query. Commands that drop a repeat silently,
    // such as OpenMail, ask Dialog instead.
    if (!fresh)
        LogPrintf(LOG_ERROR, "Dialogs: dialog %u is open already; the second request is dropped", dialog);
    return fresh;
}

// Creates the dialog window with the page from the table inside it. It can return 0, which callers
// have to accept. Several commands pass the address of a local variable or argument as param, so
// the page must take what it needs while it is being created and not keep the pointer.
FrameId CDialogManager::Make(uint32_t dialog, uint32_t styles, FrameParam param, uint32_t pageStyles) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (!m_sceneFrameId)
        return 0;
    return CtlDialogCreate(m_sceneFrameId, styles, Code(dialog), pageStyles, PAGE_PROCS[dialog], param);
}

// Unlike Make, this may meet a dialog that is open already and then toggles it instead of creating
// a second one.
FrameId CDialogManager::MakeOrToggle(uint32_t dialog, uint32_t styles, FrameParam param) {
    if (!m_sceneFrameId)
        return 0;
    return CtlDialogCreateOrToggle(m_sceneFrameId, styles, Code(dialog), 0, PAGE_PROCS[dialog], param);
}

// Accepts 0, so that a command can hand over the result of Make without checking it.
void CDialogManager::Centre(FrameId frame) const {
    if (!frame)
        return;
    // The placing call takes a pointer to a rectangle it may change, so it gets a copy and
    // m_sceneRect stays whole for the next dialog.
    RectF area = m_sceneRect;
    FramePlaceInMargins(frame, FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
}

// Measures the frame against the scene's size and centres the result. In a scene from 0 to 1600, a
// width of 400 gives a left edge of (0 + 1600 - 400) / 2 = 600. There is no check for 0 here, so
// callers return early when Make fails.
void CDialogManager::CentreMeasured(FrameId frame) const {
    const Vec2 size =
        FrameMeasureNativeSize(frame, {m_sceneRect.x1 - m_sceneRect.x0, m_sceneRect.y1 - m_sceneRect.y0});
    FrameSetPlacement(frame,
                      {(m_sceneRect.x0 + m_sceneRect.x1 - size.x) / 2.0f, (m_sceneRect.y0 + m_sceneRect.y1 - size.y) / 2.0f},
                      size);
}

void CDialogManager::PlaceAtNativeSize(FrameId frame, float x0, float y0) const {
    if (frame)
        FrameSetPlacement(frame, {x0, y0}, FrameGetNativeSize(frame));
}

void CDialogManager::CloseOld(uint32_t dialog) const {
    if (const FrameId old = Dialog(dialog))
        FrameClose(old);
}

// For commands that create the same dialog again right away: the old frame is destroyed first, so
// the new one can take its child code.
void CDialogManager::DestroyOld(uint32_t dialog) const {
    if (const FrameId old = Dialog(dialog))
        FrameDestroy(old);
}

// The object belongs to the page inside the dialog window, not to the window itself. It comes back
// untyped, so a caller must cast it to the class whose procedure stands in that slot of
// PAGE_PROCS. Null means that the dialog is not open.
void* CDialogManager::PageObject(uint32_t dialog) const {
    const FrameId frame = Dialog(dialog);
    return frame ? FrameGetObject(CtlDialogGetPageFrame(frame)) : nullptr;
}

// The rectangle is stored first, because the cases below and the later open commands place against
// it. Dialogs whose command only calls Make, such as 16 or 19, depend on this pass for their
// place.
void CDialogManager::Layout(const RectF& sceneRect) {
    m_sceneRect = sceneRect;
    for (uint32_t dialog = 0; dialog < DIALOGS; ++dialog) {
        const FrameId frame = Dialog(dialog);
        if (!frame)
            continue;
        switch (dialog) {
            case 16: case 17: case 19: case 20: case 21: case 22: case 25: case 28: case 43:
            case 44: case 45: case 46:
                Centre(frame);
                break;
            // Takes 30 units off the left and the top of the copy, so the invitation keeps that
            // distance from both edges.
            case 13: {
                RectF area = m_sceneRect;
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, 30.0f);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, 30.0f);
                FramePlaceInMargins(frame, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &area, nullptr);
                break;
            }
            // The button follows an anchor point given in screen coordinates, so the point is
            // converted to the scene's own before it is used.
            case 24: {
                Vec2 anchor = {0.0f, 0.0f};
                AnchorPointGet(&anchor, ANCHOR_LEAVE_BUTTON);
                FrameSetPlacement(frame, FrameScreenToClient(m_sceneFrameId, anchor), FrameGetNativeSize(frame));
                break;
            }
            case 39: case 41: {
                RectF area = m_sceneRect;
                FramePlaceInMargins(frame, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
                break;
            }
            // These keep the position they have and only take their current native size, so a new
            // layout does not pull them back to where they were opened.
            case 30: case 48: case 33: case 37: case 42: case 40:
                FrameSetPlacement(frame, FrameGetPosition(frame), FrameGetNativeSize(frame));
                break;
            // The remaining dialogs keep the place they got when they were opened, even if the
            // scene rectangle has changed.
            default:
                break;
        }
    }
}

// Registers nothing outside the gameplay view. The demo gets the hero key but not the kennel and
// guild keys.
void CDialogManager::RegisterKeys() {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    const View::IContext* view = ViewGetContext();
    if (!m_sceneFrameId || !view || const_cast<View::IContext*>(view)->GetView() != VIEW_GAMEPLAY)
        return;
    if (!InDemo()) {
        FrameKeyRegister(m_sceneFrameId, KEY_KENNEL, 4);
        FrameKeyRegister(m_sceneFrameId, KEY_GUILD, 4);
    }
    FrameKeyRegister(m_sceneFrameId, KEY_HERO, 4);
}

// Returns 1 when the key has been dealt with and 0 when it is left to others. The guild key counts
// as dealt with even if there is no controlled player to act for.
uint32_t CDialogManager::HandleKey(uint32_t keyId) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    CDialogMgr* service = UiGetDialogMgr();
    switch (keyId) {
        case KEY_GUILD:
            if (const CharClient::CPlayer* player = ControlledPlayer()) {
                if (InGuild(*player))
                    service->ToggleGuildWindow();
                else
                    service->ToggleGuildJoin();
            }
            return 1;
        case KEY_PVP: {
            // Outside a PvP game the key shows the large-scale PvP score; in
            // the demo only on a large-scale PvP map.
            const PvpClient::IContext* pvp = PvpClientContext();
            if (pvp && pvp->IsInGame())
                return 0;
            if (InDemo()) {
                const TvtClient::CContext* tvt = TvtClientModule();
                if (!tvt || !tvt->IsTvtMap())
                    return 0;
            }
            service->ToggleTvtGameScore();
            return 1;
        }
        case KEY_HERO:
            // If another tab is stored, say 5, the first press stores tab 2 and opens the hero
            // dialog; the next press finds 2 and toggles it. Toggling at once could close a dialog
            // that shows another tab.
            if (PrefGetValue(PREF_VALUE_HERO_TAB) == HERO_TAB_DEFAULT) {
                service->ToggleHero();
            } else {
                PrefSetValue(PREF_VALUE_HERO_TAB, HERO_TAB_DEFAULT);
                service->OpenHero();
            }
            return 1;
        case KEY_KENNEL:
            service->ToggleKennel();
            return 1;
        default:
            return 0;
    }
}

// Only the leave button hangs on an anchor point, so other points are ignored. The move itself
// happens in Layout.
void CDialogManager::OnAnchorPointsChanged(const AnchorPoint& point, uint32_t id) {
    (void)point;
    if (id == ANCHOR_LEAVE_BUTTON && m_sceneFrameId)
        FrameInvalidateLayout(m_sceneFrameId);
}

//============================================================================
// Commands
//============================================================================

void* CDialogManager::GetCommerceDialog() {
    // The number must match the slot of the page whose object the caller expects. The result is
    // null while the dialog is closed.
    return PageObject(4);
}
void* CDialogManager::GetMailDialog() {
    return PageObject(31);
}
void* CDialogManager::GetTradingPostDialog() {
    return PageObject(47);
}

void CDialogManager::OpenGameMenu() {
    if (IsNotOpen(0))
        Centre(Make(0, 0x4, nullptr));
}

void CDialogManager::OpenAccountStorage() {
    if (IsNotOpen(1))
        Centre(Make(1, 0x904, nullptr));
}

// There is no test for an open dialog, so several reports can share one child code, and a lookup
// by that code cannot tell them apart. In a scene from 0 to 1600, a dx of 40 puts the centre at
// 840, and a width of 400 then starts at 640.
void CDialogManager::OpenBugReport() {
    // Each report is a dialog of its own, at a random offset from the centre.
    const FrameId frame = Make(DIALOG_BUG_REPORT, 0x914, nullptr);
    if (!frame)
        return;
    const Vec2 size = FrameGetNativeSize(frame);
    const float dx = RandomFloatRange(-BUG_REPORT_SPREAD, BUG_REPORT_SPREAD);
    const float dy = RandomFloatRange(-BUG_REPORT_SPREAD, BUG_REPORT_SPREAD);
    const Vec2 centre = {(m_sceneRect.x0 + m_sceneRect.x1) / 2.0f + dx, (m_sceneRect.y0 + m_sceneRect.y1) / 2.0f + dy};
    FrameSetPlacement(frame, {centre.x - size.x / 2.0f, centre.y - size.y / 2.0f}, size);
}

void CDialogManager::OpenCommerce() {
    if (IsNotOpen(4))
        Centre(Make(4, 0x904, nullptr));
}

// An open dialog is used again and gets the new companion by message. A new one gets the same
// message right after its creation, so both cases reach the page in one way.
void CDialogManager::OpenCompanionUnlocked(const void* companion) {
    FrameId frame = Dialog(5);
    if (!frame) {
        frame = Make(5, 0x4, nullptr);
        Centre(frame);
    }
    if (frame)
        FrameSendMsg(frame, FRAME_MSG_EX, companion, nullptr);
}

void CDialogManager::OpenContacts() {
    if (IsNotOpen(6))
        Centre(Make(6, 0xD04, nullptr));
}

void CDialogManager::OpenCrafting(uint32_t value) {
    if (!IsNotOpen(7))
        return;
    const FrameId frame = Make(7, 0x904, nullptr);
    // Looks the new dialog up again by its number. If Make failed, this gives null and Centre
    // below accepts the 0, so neither step needs a check of its own.
    if (auto* crafting = static_cast<Ui::Crafting::CCraftingDialogFrame*>(PageObject(7)))
        crafting->SetStationDiscipline(value);
    Centre(frame);
}

void CDialogManager::OpenDemoDialog() {
    if (IsNotOpen(8))
        Centre(Make(8, 0x6, nullptr));
}

void CDialogManager::OpenEmblemDialog() {
    if (IsNotOpen(10))
        Centre(Make(10, 0x904, nullptr));
}

// Not placed here: Layout centres it.
void CDialogManager::OpenHackBossRes() {
    if (IsNotOpen(16))
        Make(16, 0x14, nullptr);
}

void CDialogManager::OpenPlayerPrompt(uint32_t value) {
    // Passes the address of the argument, which is valid only until this command returns.
    if (IsNotOpen(17))
        Make(17, 0x14, &value);
}

// Works like the companion dialog: an open gift box stays and receives the new value by message.
void CDialogManager::OpenGiftBox(uint32_t value) {
    FrameId frame = Dialog(11);
    if (!frame) {
        frame = Make(11, 0x914, nullptr);
        Centre(frame);
    }
    if (frame)
        FrameSendMsg(frame, FRAME_MSG_EX, value, nullptr);
}

void CDialogManager::OpenGuildBank(void* session) {
    // The session comes from the server's bank messages: a missing one is
    // logged and the dialog is not opened.
    if (!session) {
        LogPrintf(LOG_ERROR, "Ui: guild bank dialog without a bank session (bankSession)");
        return;
    }
    // An open bank dialog still belongs to the earlier session, so it is replaced instead of being
    // kept.
    DestroyOld(12);
    Centre(Make(12, 0x914, session));
}

// Dropped in the demo and for a player who already has a guild. The test for an open dialog comes
// last, so an invitation dropped for those reasons does not log an error. Without a controlled
// player the invitation is still shown.
void CDialogManager::OpenGuildInvite(const void* guild) {
    if (InDemo())
        return;
    if (const CharClient::CPlayer* player = ControlledPlayer(); player && InGuild(*player))
        return;
    if (IsNotOpen(13))
        Make(13, 0x14, &guild);
}

void CDialogManager::OpenGuildJoin() {
    if (InDemo() || !IsNotOpen(14))
        return;
    // Joining or founding a guild asks the portal for the player's own user.
    const PortalClient::IContext* portal = PortalModelContext();
    if (!portal || !portal->GetClientUser())
        return;
    const FrameId frame = Make(14, 0x914, nullptr);
    if (!frame)
        return;
    CtlDialogSetBackgroundMask(frame, 0);
    CtlDialogSetBackgroundMask2(frame, 0);
    // The last argument is the same key id as KEY_GUILD; dialogs without a key pass
    // CTL_DIALOG_NO_KEY.
    CtlDialogSetTitle(frame, TextEncodeId(48745), 156);
    Centre(frame);
}

// Needs the guild's record, whereas InGuild needs only the id. A player whose record has not come
// yet therefore counts as a member but gets no dialog here.
void CDialogManager::OpenGuild() {
    if (InDemo())
        return;
    const GuildClient::IContext* guilds = GuildClientContext();
    if (!guilds || !guilds->GetPlayerGuild() || !IsNotOpen(15))
        return;
    const FrameId frame = Make(15, 0x914, nullptr);
    if (!frame)
        return;
    CtlDialogSetBackgroundMask(frame, 0);
    CtlDialogSetBackgroundMask2(frame, 0);
    Centre(frame);
}

void CDialogManager::OpenHero() {
    if (IsNotOpen(18))
        Centre(Make(18, 0x904, nullptr));
}

void CDialogManager::OpenInstanceBoundary() {
    if (IsNotOpen(19))
        Make(19, 0x14, nullptr);
}

void CDialogManager::OpenInstanceClosing() {
    if (IsNotOpen(20))
        Make(20, 0x14, nullptr);
}

// Does not go through Make, because the page depends on the offer: a dungeon has its own
// procedure. The table's entry for 21 is not used by this command, and a new offer closes the old
// dialog first.
void CDialogManager::OpenInstanceJoin(const void* offer) {
    CloseOld(21);
    if (!m_sceneFrameId)
        return;
    const auto* record = static_cast<const InstanceClient::InstanceJoinable*>(offer);
    CtlDialogCreate(m_sceneFrameId, 0x14, Code(21), 0,
                    DlgInstanceJoinIsDungeon(record) ? DlgDungeonInstanceJoinProc : DlgInstanceJoinProc, offer);
}

void CDialogManager::OpenInstanceKick() {
    if (IsNotOpen(22))
        Make(22, 0x14, nullptr);
}

void CDialogManager::OpenInstanceLeaveButton() {
    // IsNotOpen is also true before Init, so the scene frame needs its own test.
    if (!IsNotOpen(24) || !m_sceneFrameId)
        return;
    // The button is a plain frame without a dialog window around it, so PageObject does not suit
    // it. Its order comes from Init and its place from the anchor point in Layout.
    if (const FrameId frame = FrameCreate(m_sceneFrameId, 0x10, Code(24), PAGE_PROCS[24], nullptr))
        FrameSetZOrder(frame, m_leaveButtonOrder);
}

void CDialogManager::OpenInstancePending() {
    if (IsNotOpen(25))
        Make(25, 0x14, nullptr);
}

void CDialogManager::OpenInventory() {
    if (!IsNotOpen(26))
        return;
    const FrameId frame = Make(26, 0xD04, nullptr);
    // If the dialog was not created, 0 goes into the lookup. The player is set only when there is
    // one; the dialog opens either way.
    if (auto* content = Ui::Inventory::CInventoryDialog::FromFrameId(frame ? CtlDialogGetPageFrame(frame) : 0)) {
        const CharClient::CContext* chars = CharClientContext();
        if (CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr)
            content->SetPlayer(player);
    }
    Centre(frame);
    if (frame)
        CtlDialogSetWindowPref(frame, 3);
}

// Both pointers travel in one local array, so the page has to copy them during its creation. A new
// pair closes the dialog of the old one.
void CDialogManager::OpenItemUpgrade(const void* first, const void* second) {
    CloseOld(28);
    const void* args[2] = {first, second};
    Make(28, 0x16, args);
}

void CDialogManager::OpenKennel() {
    if (!IsNotOpen(29))
        return;
    const FrameId frame = Make(29, 0x904, nullptr);
    if (!frame)
        return;
    const CharClient::CContext* chars = CharClientContext();
    // The message carries an untyped pointer. The cast fixes that it points to the ICharacter
    // base, whose address can differ from that of the whole object, so the receiver has to read it
    // as that type.
    if (CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr)
        FrameSendMsg(CtlDialogGetPageFrame(frame), Ui::Kennel::KENNEL_MSG_SET_CHARACTER,
                     static_cast<CharClient::ICharacter*>(character), nullptr);
    const Vec2 size = FrameGetNativeSize(frame);
    // Near the right edge and centred in height. In a scene of 1600 by 900, a dialog of 300 by 500
    // goes to x = 1600 - 200 - 300 = 1100 and y = 450 - 250 = 200.
    PlaceAtNativeSize(frame, m_sceneRect.x1 - 200.0f - size.x,
                      (m_sceneRect.y0 + m_sceneRect.y1) / 2.0f - size.y / 2.0f);
}

void CDialogManager::OpenLoot(const void* loot) {
    if (!IsNotOpen(30))
        return;
    const FrameId frame = Make(30, 0x914, loot);
    // Leaves 150 units to the right edge: in a scene 1600 wide, a width of 250 starts at 1200.
    // Later layouts keep this position and only renew the size.
    if (frame)
        PlaceAtNativeSize(frame, m_sceneRect.x1 - FrameGetNativeSize(frame).x - 150.0f, m_sceneRect.y0 + 250.0f);
}

void CDialogManager::OpenMail() {
    // A second request is dropped without an error line.
    if (!Dialog(31))
        Centre(Make(31, 0x914, nullptr));
}

void CDialogManager::OpenMegaphone(const void* value) {
    if (!Dialog(33))
        Centre(Make(33, 0x914, &value));
}

// The open deck goes before the value is tested, so a call with null closes the dialog and opens
// nothing.
void CDialogManager::OpenMiniDeck(const void* value) {
    DestroyOld(34);
    if (!value)
        return;
    const FrameId frame = Make(34, 0x914, value);
    if (frame)
        CtlDialogSetTitle(frame, TextEncodeId(46628), CTL_DIALOG_NO_KEY);
    Centre(frame);
}

void CDialogManager::OpenArcaneForge() {
    if (!IsNotOpen(35))
        return;
    const FrameId frame = Make(35, 0x904, nullptr);
    if (frame)
        CtlDialogSetTitle(frame,
                          TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST,
                                                                          u"Ruvado Rivuv (mkstr")}),
                          CTL_DIALOG_NO_KEY);
    Centre(frame);
}

void CDialogManager::OpenOptions() {}

// Returns the new dialog's frame, or 0 if one is open already or none could be created.
uint32_t CDialogManager::OpenOverflow() {
    if (!IsNotOpen(37))
        return 0;
    const FrameId frame = Make(37, 0x814, nullptr);
    if (frame)
        CtlDialogSetTitle(frame, TextEncodeId(48922), CTL_DIALOG_NO_KEY);
    Centre(frame);
    return frame;
}

// A dialog still open for another pet is destroyed, since its page was created with that pet's
// slot.
void CDialogManager::OpenPetRename(uint32_t equipSlot) {
    ASSERTMSG(equipSlot != 4, "equipSlot != CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    DestroyOld(38);
    const FrameId frame = Make(38, 0x914, &equipSlot);
    if (frame)
        CtlDialogSetTitle(frame, TextEncodeId(47612), CTL_DIALOG_NO_KEY);
    Centre(frame);
}

void CDialogManager::OpenPvpDialogue() {
    CloseOld(40);
    // This dialog and the scoreboard are the two that give Make page styles of their own.
    const FrameId frame = Make(40, 0x910, nullptr, 0x30);
    if (!frame)
        return;
    CtlDialogSetTitle(frame, TextEncodeId(177640), CTL_DIALOG_NO_KEY);
    CtlDialogSetBackgroundBase(frame, 25);
    CtlDialogSetBackgroundMask(frame, 1);
    CtlDialogSetBackgroundMask2(frame, 1);
    Centre(frame);
}

// Replaces an open prompt. Its place at the left side comes from Layout.
void CDialogManager::OpenPvpPrompt() {
    CloseOld(39);
    Make(39, 0x14, nullptr);
}

void CDialogManager::OpenPvpNotice() {
    CloseOld(41);
    Make(41, 0x14, nullptr);
}

void CDialogManager::OpenPvpScoreboard() {
    CloseOld(42);
    const FrameId frame = Make(42, 0x910, nullptr, 0x30);
    if (!frame)
        return;
    CtlDialogSetTitle(frame, TextEncodeId(46525), 162);
    CtlDialogSetBackgroundBase(frame, 26);
    CtlDialogSetBackgroundMask(frame, 3);
    CtlDialogSetBackgroundMask2(frame, 3);
    Centre(frame);
}

void CDialogManager::OpenQuestGuestCompletion() {
    DestroyOld(44);
    Make(44, 0x14, nullptr);
}

void CDialogManager::OpenRedirectQueue() {
    DestroyOld(45);
    Make(45, 0x14, nullptr);
}

void CDialogManager::OpenRedirectQueueReady() {
    DestroyOld(46);
    Make(46, 0x14, nullptr);
}

// A plain frame instead of a dialog window. The record is local, so the page must copy it when it
// is created. Neither this command nor Layout gives the frame a place.
void CDialogManager::OpenItemSoulbind(const void* item, uint32_t mode, int32_t slot) {
    if (Dialog(27) || !m_sceneFrameId)
        return;
    const DlgItemSoulbindParam args = {item, mode, slot};
    FrameCreate(m_sceneFrameId, 0, Code(27), PAGE_PROCS[27], &args);
}

void CDialogManager::OpenItemSoulbindDefault(const void* item) {
    // The service answers this one itself through OpenItemSoulbind.
    (void)item;
    FATAL("0");
}

void CDialogManager::OpenTradingPost() {
    if (IsNotOpen(47))
        Centre(Make(47, 0x904, nullptr));
}

// Works as a toggle: if the dialog is open, the call closes it and ignores the new value.
void CDialogManager::OpenTransmutation(const void* value) {
    if (const FrameId open = Dialog(48)) {
        FrameClose(open);
        return;
    }
    const FrameId frame = Make(48, 0x914, value);
    if (!frame)
        return;
    const Vec2 size = FrameGetNativeSize(frame);
    PlaceAtNativeSize(frame, m_sceneRect.x1 - 100.0f - size.x,
                      (m_sceneRect.y0 + m_sceneRect.y1) / 2.0f - size.y / 2.0f);
}

void CDialogManager::OpenVendor() {
    CloseOld(49);
    const FrameId frame = Make(49, 0xD04, nullptr);
    if (!frame)
        return;
    // The size is measured within the scene's size, which Centre does not pass on as a limit.
    CentreMeasured(frame);
}

void CDialogManager::OpenWebDialog(void* browser) {
    // The page's create record holds the browser the web dialog adopts. A
    // window already open goes with its browser; toggling it shut would
    // leave the new browser without an owner.
    DestroyOld(2);
    // What goes in is the address of the pointer, not the browser itself, so the page reads one
    // level deeper.
    Centre(Make(2, 0xD04, &browser));
}

void CDialogManager::OpenWebDialogDefault() {
    // No browser to adopt: the dialog's view makes a new one.
    static void* const NO_BROWSER = nullptr;
    // Passes the address of a null pointer, so the page finds the same kind of record as in
    // OpenWebDialog. Unlike there, an open window is toggled and not replaced.
    Centre(MakeOrToggle(2, 0x904, &NO_BROWSER));
}

void CDialogManager::OpenTvtObjectiveUpgrade() {
    // An open dialog is refreshed in place, so it keeps its position.
    if (const FrameId open = Dialog(51)) {
        if (auto* dialog = TvT::CTvtObjectiveUpgradeDlg::FromFrameId(CtlDialogGetPageFrame(open)))
            dialog->Refresh();
        return;
    }
    const FrameId frame = Make(51, 0x904, nullptr);
    if (!frame)
        return;
    CtlDialogSetBackgroundBase(frame, 32);
    CtlDialogSetCornerIcon(frame, 8);
    CentreMeasured(frame);
}

void CDialogManager::OpenTvtGameScore() {
    if (Dialog(52))
        return;
    const FrameId frame = Make(52, 0x904, nullptr);
    if (!frame)
        return;
    CentreMeasured(frame);
}

// Returns 1 if the dialog was open and 0 if it was not. A number out of range is not looked up.
uint32_t CDialogManager::CloseDialog(uint32_t dialog) {
    ASSERTMSG(dialog < DIALOGS, "dialog < DIALOGS");
    const FrameId frame = dialog < DIALOGS ? Dialog(dialog) : 0;
    ASSERTMSG(frame, "frameId");
    if (!frame)
        return 0;
    // These four are known to be open here, so MakeOrToggle toggles them instead of creating
    // anything; the styles match those of their open commands. Dialog 36 is left as it is,
    // although the result is still 1.
    switch (dialog) {
        case 0:
            MakeOrToggle(0, 0x4, nullptr);
            break;
        case 18:
            MakeOrToggle(18, 0x904, nullptr);
            break;
        case 26:
            MakeOrToggle(26, 0xD04, nullptr);
            break;
        case 29:
            MakeOrToggle(29, 0x904, nullptr);
            break;
        case 36:
            break;
        default:
            FrameClose(frame);
            break;
    }
    return 1;
}

}  // namespace Ui
