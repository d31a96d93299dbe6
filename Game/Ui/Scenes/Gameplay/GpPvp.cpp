/*
 * Creates, places and removes the widgets and dialogs of a PvP match as the PvP context reports
 * changes. The widgets are children of the scene frame and are looked up by code each time, so the
 * frame tree itself is the record of what is open. Refresh rebuilds the whole set from the
 * context's state, and the callbacks adjust parts of it through Show, Destroy and DestroyBanner.
 * Init must run before widgets can be shown, because child codes and layers are offsets into the
 * ranges it receives.
 */
#include "Game/Ui/Scenes/Gameplay/GpPvp.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Scenes/Gameplay/GpChildren.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Pvp/PvpCliAnnouncementMgr.h"
#include "Game/Ui/Widgets/Pvp/PvpBanners.h"
#include "Game/Ui/Widgets/Pvp/PvpGameBrowser.h"
#include "Game/Ui/Widgets/Pvp/PvpGameStatus.h"
#include "Game/Ui/Widgets/Pvp/PvpInfoScreen.h"
#include "Game/Ui/Widgets/Pvp/PvpKillFeed.h"
#include "Game/Ui/Widgets/Pvp/PvpRespawnTimer.h"

namespace Ui::Gameplay {

namespace {

constexpr uint32_t KEY_INFO_SCREEN = 161;
constexpr uint32_t KEY_SCOREBOARD = 162;
// These dialog ids are used for closing only; each dialog is opened through its own method of the
// dialog manager.
constexpr uint32_t DIALOG_PVP_PROMPT = 39;
constexpr uint32_t DIALOG_PVP_NOTICE = 41;
constexpr uint32_t DIALOG_PVP_SCOREBOARD = 42;
constexpr uint32_t CHAT_CHANNEL_TEAM = 12;

// How one widget is created and placed. The child and layer values are offsets from the part's
// range starts. A dialog row goes through CtlDialogCreate, which makes the proc the dialog's page,
// and only such rows use pageStyles.
struct WidgetRow {
    CPvp::EChild child;
    FrameProc proc;
    bool dialog;
    uint32_t styles;
    uint32_t layer;
    uint32_t placement;
    // Height taken off the top of the scene before the widget is placed; 0 leaves the full
    // rectangle.
    float topTaken;
    uint32_t pageStyles = 0;
};
// Each EChild value has one row here, and a new one needs its own or Show asserts and creates
// nothing. The layers are all different; the demo black screen has the highest, 12.
const WidgetRow WIDGETS[] = {
    {CPvp::ANNOUNCEMENT, &Ui::PvpAnnouncement::CPvpAnnouncementBanner::Proc, false, 0x30, 4, 0x12, 0.0f},
    {CPvp::KILL_FEED, &Ui::Pvp::CPvpKillAnnouncementsFrame::Proc, false, 0x30, 1, 0x118, 400.0f},
    {CPvp::AUTOBALANCE, &Ui::PvpAutobalance::CPvpAutobalanceBanner::Proc, false, 0x30, 5, 0x12, 0.0f},
    {CPvp::DEMO_BLACK_SCREEN, &Ui::Pvp::CPvpDemoBlackScreenFrame::Proc, false, 0x10, 12, 0x60, 0.0f},
    {CPvp::GAME_STATUS, &Ui::Pvp::CPvpGameStatusFrame::Proc, false, 0x10, 0, 0x12, 0.0f},
    {CPvp::GAME_STATE, &Ui::PvpGameState::CPvpGameStateBanner::Proc, false, 0x30, 6, 0x12, 0.0f},
    {CPvp::INFO_SCREEN, &Ui::Pvp::CPvpInfoScreen::Proc, true, 0x910, 3, 0x12, 150.0f, 0x30},
    {CPvp::RESPAWN_TIMER, &Ui::PvpRespawnTimer::CPvpRespawnTimerFrame::Proc, false, 0x30, 11, 0x12, 0.0f},
    {CPvp::GAME_BROWSER, &Ui::GameBrowser::CPvpGameBrowserDialogFrame::Proc, true, 0x900, 8, 2, 0.0f, 0x30},
};

const WidgetRow* Row(CPvp::EChild child) {
    for (const WidgetRow& row : WIDGETS)
        if (row.child == child)
            return &row;
    return nullptr;
}

Ui::CDialogMgr* Dialogs() {
    return UiGetDialogMgr();
}

}  // namespace

// The context is fetched once and may be null, in which case there is no match and no callback
// arrives. If present, it must outlive this object, since the destructor unregisters from it.
CPvp::CPvp() : m_context(PvpClientContext()) {
    if (m_context)
        m_context->AddNotify(this);
}

CPvp::~CPvp() {
    if (m_context)
        m_context->RemoveNotify(this);
}

// The ranges come first because the key registration and Refresh use the scene frame and the
// codes. Refresh then catches up with a match that was already running, for which no callback
// would come.
void CPvp::Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                uint32_t layerTerm) {
    InitRanges(sceneFrameId, childFirst, childTerm, layerFirst, layerTerm);
    RegisterKeys();
    Refresh();
}

void CPvp::RegisterKeys() {
    FrameKeyRegister(m_sceneFrameId, KEY_SCOREBOARD, 0);
    FrameKeyRegister(m_sceneFrameId, KEY_INFO_SCREEN, 0);
}

bool CPvp::InMatch() const {
    return m_context && m_context->IsInMatch();
}

bool CPvp::DemoBlackout() const {
    return m_context && m_context->IsInGame() && m_context->IsLobby() && ParamGetFlag(PARAM_FLAG_PVPDEMO);
}

FrameId CPvp::Child(EChild child) const {
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, static_cast<int32_t>(m_controlCodeFirst + child)) : 0;
}

// Showing a widget that is already open does nothing, so callers need not check first. With a
// child range from 600033 and a layer range from 500026, INFO_SCREEN gets code 600033 + 10 =
// 600043 and z-order 500026 + 3 = 500029.
void CPvp::Show(EChild child) {
    const WidgetRow* row = Row(child);
    ASSERTMSG(m_controlCodeFirst + child < m_controlCodeTerm, "m_controlCodeFirst + rawChildCode < m_controlCodeTerm");
    ASSERTMSG(row && m_layerFirst + row->layer < m_layerTerm, "m_layerFirst + rawLayer < m_layerTerm");
    if (!row || !m_sceneFrameId || Child(child) || (child != DEMO_BLACK_SCREEN && DemoBlackout()))
        return;
    const int32_t code = static_cast<int32_t>(m_controlCodeFirst + child);
    const FrameId frame = row->dialog ? CtlDialogCreate(m_sceneFrameId, row->styles, code, row->pageStyles, row->proc, nullptr)
                                      : FrameCreate(m_sceneFrameId, row->styles, code, row->proc, nullptr);
    ASSERTMSG(frame, "frame");
    if (frame)
        FrameSetZOrder(frame, static_cast<int32_t>(m_layerFirst + row->layer));
}

void CPvp::Destroy(EChild child) {
    if (const FrameId frame = Child(child))
        FrameDestroy(frame);
}

// For banners that hold the announcements paused. Resume runs only if a frame was removed, so
// ending a banner that is not open does not lift the pause of another one.
void CPvp::DestroyBanner(EChild child) {
    if (const FrameId frame = Child(child)) {
        FrameDestroy(frame);
        m_context->GetAnnouncements()->Resume();
    }
}

// The announcements stay paused until DestroyBanner removes the GAME_STATE frame.
void CPvp::ShowGameStateBanner() {
    if (!InMatch())
        return;
    m_context->GetAnnouncements()->Pause();
    Destroy(ANNOUNCEMENT);
    Show(GAME_STATE);
}

// Removal works in any state, while showing needs a match.
void CPvp::ShowRunningWidgets(bool running) {
    if (!running) {
        Destroy(GAME_STATUS);
        Destroy(KILL_FEED);
    } else if (InMatch()) {
        Show(GAME_STATUS);
        Show(KILL_FEED);
    }
}

void CPvp::Refresh() {
    if (!InMatch()) {
        // Clears by code range and not by the widget table, so a frame whose code has no row goes
        // too.
        GpDestroyChildrenInRange(m_sceneFrameId, m_controlCodeFirst, m_controlCodeTerm);
        if (DemoBlackout())
            Show(DEMO_BLACK_SCREEN);
        return;
    }
    Destroy(DEMO_BLACK_SCREEN);
    Show(RESPAWN_TIMER);
    if (!m_context->IsMatchPhase()) {
        ShowRunningWidgets(false);
        ShowGameStateBanner();
        if (m_context->GetSetting1())
            if (Ui::CDialogMgr* dialogs = Dialogs())
                dialogs->OpenPvpNotice();
    } else {
        ShowRunningWidgets(true);
        DestroyBanner(GAME_STATE);
        if (Ui::CDialogMgr* dialogs = Dialogs())
            dialogs->CloseDialog(DIALOG_PVP_NOTICE);
    }
    // The flag is set when the key closes the info screen. Without this test each later refresh
    // would open it again.
    if (m_context->GetLocalFlag() == 0)
        Show(INFO_SCREEN);
}

int32_t CPvp::OnKeyDown(uint32_t key) {
    if ((key != KEY_INFO_SCREEN && key != KEY_SCOREBOARD) || !InMatch())
        return 0;
    if (key == KEY_INFO_SCREEN) {
        if (Child(INFO_SCREEN)) {
            Destroy(INFO_SCREEN);
            // Only closing sets the flag. The key itself does not test it, so the next press opens
            // the screen again.
            m_context->SetLocalFlag();
        } else {
            Show(INFO_SCREEN);
        }
    } else if (Ui::CDialogMgr* dialogs = Dialogs()) {
        dialogs->OpenPvpScoreboard();
    }
    return 1;
}

// Does not ask for a match: if the match ends while the key is held, the release must still close
// the scoreboard.
int32_t CPvp::OnKeyUp(uint32_t key) {
    if (key != KEY_SCOREBOARD)
        return 0;
    if (Ui::CDialogMgr* dialogs = Dialogs())
        dialogs->CloseDialog(DIALOG_PVP_SCOREBOARD);
    return 1;
}

void CPvp::Layout(Vec2 size) {
    for (const WidgetRow& row : WIDGETS) {
        const FrameId frame = Child(row.child);
        if (!frame)
            continue;
        // Built anew for each widget, because consuming a margin shrinks it. In a scene 800 high,
        // the info screen's 150 leaves 650 and the kill feed's 400 leaves 400.
        RectF rect = {0.0f, 0.0f, size.x, size.y};
        if (row.topTaken > 0.0f)
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, row.topTaken);
        FramePlaceInMargins(frame, row.placement, &rect, nullptr);
    }
}

void CPvp::OnAnnouncementStarted() {
    if (InMatch())
        Show(ANNOUNCEMENT);
}

void CPvp::OnAnnouncementEnded() {
    Destroy(ANNOUNCEMENT);
}

void CPvp::OnEvent3() {
    if (!InMatch())
        return;
    // This pause lasts until OnEvent4 removes the autobalance banner.
    m_context->GetAnnouncements()->Pause();
    Destroy(ANNOUNCEMENT);
    Show(AUTOBALANCE);
}

void CPvp::OnEvent4() {
    DestroyBanner(AUTOBALANCE);
    if (Ui::CDialogMgr* dialogs = Dialogs())
        dialogs->CloseDialog(DIALOG_PVP_PROMPT);
}

void CPvp::OnEvent5() {
    if (InMatch())
        if (Ui::CDialogMgr* dialogs = Dialogs())
            dialogs->OpenPvpPrompt();
}

void CPvp::OnGamesCleared() {
    // Asks for any game, the lobby included. In the demo lobby Show itself refuses the browser.
    if (m_context->IsInGame())
        Show(GAME_BROWSER);
}

void CPvp::OnMatchPhaseStarted() {
    DestroyBanner(GAME_STATE);
    if (InMatch())
        Show(GAME_STATUS);
    Show(KILL_FEED);
}

void CPvp::OnMatchPhaseEnded() {
    if (InMatch())
        if (Ui::CDialogMgr* dialogs = Dialogs())
            dialogs->OpenPvpScoreboard();
}

void CPvp::OnGameStarted() {
    ShowRunningWidgets(m_context->IsMatchPhase());
    ShowGameStateBanner();
    if (m_context->GetSetting1() && InMatch() && !m_context->IsMatchPhase())
        if (Ui::CDialogMgr* dialogs = Dialogs())
            dialogs->OpenPvpNotice();
}

void CPvp::OnFlag2Set() {
    if (Ui::CDialogMgr* dialogs = Dialogs())
        dialogs->CloseDialog(DIALOG_PVP_NOTICE);
}

void CPvp::OnGameTypeChanged() {
    Refresh();
    if (!InMatch())
        return;
    // Points the selected chat tab at the team channel, but only inside a match; the chat context
    // and the tab may both be absent.
    if (ChatClient::IContext* chat = ChatClientContext())
        if (ChatClient::ITab* tab = chat->GetSelectedTab())
            tab->SetTargetType(CHAT_CHANNEL_TEAM);
}

void CPvp::OnTeamChanged(uint32_t) {
    ShowGameStateBanner();
}

void CPvp::OnLeaveOffered() {
    if (Ui::CDialogMgr* dialogs = Dialogs())
        dialogs->OpenDemoDialog();
}

}  // namespace Ui::Gameplay
