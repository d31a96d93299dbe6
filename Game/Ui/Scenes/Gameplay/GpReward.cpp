/*
 * Follows the controlled player's active quest and pending rewards through notifications and shows
 * them in one window, a child of the scene frame. Init and OnControlledPlayerChanged drop the old
 * registrations with Detach, then attach to the current player. Pending rewards go straight to
 * Show, which replaces an open window; a complete quest goes through CheckQuest, which gives way
 * to an open window or mail dialog. Each observed pointer held here stands for a live
 * registration, so it is unregistered before it is cleared or replaced.
 */
#include "Game/Ui/Scenes/Gameplay/GpReward.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Char/CharPlayer.h"

namespace Ui::Gameplay {

namespace {

constexpr uint32_t DIALOG_MAIL = 31;

}  // namespace

CRewardManager::CRewardManager() {
    // Read once and kept for the destructor. While it is null, Init and OnControlledPlayerChanged
    // find no player and attach nothing.
    m_chars = CharClientContext();
    if (m_chars)
        m_chars->AddNotify(this);
    if (Ui::CDialogMgr* dialogs = UiGetDialogMgr())
        dialogs->AddNotify(this);
}

CRewardManager::~CRewardManager() {
    if (m_chars)
        m_chars->RemoveNotify(this);
    // The quest, managers and player still hold this object as a listener; without this they would
    // later call a destroyed one.
    Detach();
    if (Ui::CDialogMgr* dialogs = UiGetDialogMgr())
        dialogs->RemoveNotify(this);
}

// Leaves the four pointers null, which the asserts in AttachQuestMgr and AttachRewardMgr rely on.
// A window already open stays open.
void CRewardManager::Detach() {
    if (m_quest)
        m_quest->UnregisterNotify(this);
    if (m_questMgr)
        m_questMgr->UnregisterNotify(this);
    if (m_rewardMgr)
        m_rewardMgr->UnregisterNotify(this);
    if (m_waitingForQuests)
        m_waitingForQuests->UnregisterNotify(this);
    m_waitingForQuests = nullptr;
    m_quest = nullptr;
    m_questMgr = nullptr;
    m_rewardMgr = nullptr;
}

void CRewardManager::Init(FrameId sceneFrameId, int32_t childCode, int32_t layer) {
    ASSERTMSG(sceneFrameId != 0, "parentFrameId != 0");
    // Stored before attaching, because attaching can call Show at once and Show does nothing
    // without a scene frame.
    m_sceneFrameId = sceneFrameId;
    m_childCode = childCode;
    m_layer = layer;
    Detach();
    if (CharClient::CPlayer* player = m_chars ? m_chars->GetControlledPlayer() : nullptr) {
        // Quest first, reward second: when both are waiting, the reward's Show replaces the window
        // the quest has just opened.
        AttachQuestMgr(player);
        AttachRewardMgr(player);
    }
}

// Looked up each time instead of kept as an id, so a window that was closed elsewhere reads as 0.
FrameId CRewardManager::Window() const {
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, m_childCode) : 0;
}

void CRewardManager::Layout(const RectF& rect) {
    const FrameId window = Window();
    if (!window)
        return;
    RectF margins = rect;
    // A negative margin grows the area: a top edge of 800 becomes 880, which lifts the window's
    // centre from 400 to 440.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, -80.0f);
    FramePlaceInMargins(window, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

void CRewardManager::Show(const RewardFrameCreate& record) {
    if (!m_sceneFrameId)
        return;
    if (const FrameId old = Window())
        FrameDestroy(old);
    // The record lives on this stack, so RewardFrameProc may use it only while FrameCreate runs.
    RewardFrameCreate copy = record;
    const FrameId window = FrameCreate(m_sceneFrameId, 0x10, m_childCode, RewardFrameProc, &copy);
    if (!window)
        return;
    FrameSetZOrder(window, m_layer);
    FrameMouseEnable(window, 0);
}

// A result of 1 means Show was called, not that a window exists; 0 means the quest has to wait for
// a later notification.
int32_t CRewardManager::CheckQuest() {
    Ui::CDialogMgr* dialogs = UiGetDialogMgr();
    if (!m_quest || !m_quest->IsComplete() || Window() || (dialogs && dialogs->IsDialogOpen(DIALOG_MAIL)))
        return 0;
    Show({m_quest, nullptr});
    return 1;
}

void CRewardManager::AttachQuestMgr(CharClient::CPlayer* player) {
    ASSERTMSG(m_questMgr == nullptr, "m_questMgr == NULL");
    ASSERTMSG(m_quest == nullptr, "m_quest == NULL");
    // Before the server has reported the quests there is no manager to
    // follow yet: wait for the report.
    if (!player->IsQuestMgrReported()) {
        // Keeps a second call from registering with the player twice.
        if (!m_waitingForQuests) {
            m_waitingForQuests = player;
            player->RegisterNotify(this);
        }
        return;
    }
    m_questMgr = player->GetQuestMgr();
    if (!m_questMgr)
        return;
    m_questMgr->RegisterNotify(this);
    m_quest = m_questMgr->GetActiveQuest();
    if (m_quest) {
        m_quest->RegisterNotify(this);
        // The quest may have been completed before this object listened, so no notification would
        // come for it.
        CheckQuest();
    }
}

void CRewardManager::AttachRewardMgr(CharClient::CPlayer* player) {
    ASSERTMSG(m_rewardMgr == nullptr, "m_rewardMgr == NULL");
    m_rewardMgr = player->GetRewardMgr();
    ASSERTMSG(m_rewardMgr, "m_rewardMgr");
    if (!m_rewardMgr)
        return;
    m_rewardMgr->RegisterNotify(this);
    // Rewards set before the registration send no change, so they are picked up here.
    if (const Content::IContentDef* reward = m_rewardMgr->GetRewards())
        Show({nullptr, reward});
}

void CRewardManager::OnControlledPlayerChanged(CharClient::CPlayer* previous) {
    (void)previous;
    Detach();
    if (CharClient::CPlayer* player = m_chars ? m_chars->GetControlledPlayer() : nullptr) {
        AttachQuestMgr(player);
        AttachRewardMgr(player);
    }
}

void CRewardManager::OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) {
    // previousQuest must be the quest followed here, or null when there is none. A mismatch keeps
    // the present registrations.
    if (questMgr != m_questMgr || previousQuest != m_quest) {
        LogPrintf(LOG_ERROR, "Ui: active quest change from another manager (questMgr == m_questMgr)");
        return;
    }
    if (m_quest)
        m_quest->UnregisterNotify(this);
    m_quest = m_questMgr->GetActiveQuest();
    if (m_quest)
        m_quest->RegisterNotify(this);
}

void CRewardManager::OnQuestMgrReset(CharClient::CQuestMgr* questMgr) {
    if (questMgr != m_questMgr)
        return;
    if (m_quest)
        m_quest->UnregisterNotify(this);
    m_quest = nullptr;
    m_questMgr->UnregisterNotify(this);
    m_questMgr = nullptr;
}

void CRewardManager::OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) {
    (void)previousGoal;
    if (quest == m_quest)
        CheckQuest();
}

void CRewardManager::OnQuestComplete(CharClient::CQuest* quest) {
    if (quest == m_quest)
        CheckQuest();
}

void CRewardManager::OnQuestDestroyed(CharClient::CQuest* quest) {
    if (quest != m_quest)
        return;
    m_quest->UnregisterNotify(this);
    m_quest = nullptr;
}

void CRewardManager::OnRewardsChanged(const Content::IContentDef* rewards) {
    // Null means there are no rewards left; a window already open is not closed.
    if (rewards)
        Show({nullptr, rewards});
}

void CRewardManager::OnRewardMgrDestroyed(CharClient::CRewardMgr* mgr) {
    if (mgr != m_rewardMgr)
        return;
    m_rewardMgr->UnregisterNotify(this);
    m_rewardMgr = nullptr;
}

void CRewardManager::OnQuestMgrReported(CharClient::CPlayer* player) {
    if (player != m_waitingForQuests)
        return;
    player->UnregisterNotify(this);
    // Cleared before attaching, since AttachQuestMgr may register again; the check below keeps its
    // m_questMgr assert from firing.
    m_waitingForQuests = nullptr;
    if (!m_questMgr)
        AttachQuestMgr(player);
}

void CRewardManager::OnDialogOpened(uint32_t dialog) {
    (void)dialog;
}

void CRewardManager::OnDialogClosed(uint32_t dialog) {
    // CheckQuest refuses while mail is open, so a quest completed in that time gets its turn here.
    if (dialog == DIALOG_MAIL)
        CheckQuest();
}

}  // namespace Ui::Gameplay
