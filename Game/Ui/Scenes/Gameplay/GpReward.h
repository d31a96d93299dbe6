/*
 * Declares a listener that turns notifications from the character context, player, quests, rewards
 * and dialogs into calls of Show and CheckQuest. The owner constructs it, calls Init once the
 * scene frame exists, and then calls Layout whenever the scene is laid out. Before Init, Layout
 * and Show do nothing. Destruction ends every registration but does not close the window.
 */
#pragma once
// The reward manager: opens the reward window over the gameplay scene when
// the controlled player has a pending reward or a quest ready to reward,
// holding it back while the mail dialog is open.

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Char/CharReward.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/UiWidgets.h"

namespace Ui::Gameplay {

class CRewardManager final : public CharClient::IContextNotify,
                             public CharClient::IQuestMgrNotify,
                             public CharClient::IQuestNotify,
                             public CharClient::IRewardMgrNotify,
                             public CharClient::IPlayerNotify,
                             public Ui::IDialogMgrNotify {
public:
    CRewardManager();
    ~CRewardManager();
    // Observed objects keep this address, so a copy would hold their pointers without being
    // registered with them.
    CRewardManager(const CRewardManager&) = delete;
    CRewardManager& operator=(const CRewardManager&) = delete;

    void Init(FrameId sceneFrameId, int32_t childCode, int32_t layer);
    void Layout(const RectF& rect);
    void Show(const RewardFrameCreate& record);
    int32_t CheckQuest();

    // CharClient::IContextNotify
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) override;
    void OnQuestMgrReset(CharClient::CQuestMgr* questMgr) override;
    // CharClient::IQuestNotify
    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) override;
    void OnQuestComplete(CharClient::CQuest* quest) override;
    void OnQuestDestroyed(CharClient::CQuest* quest) override;
    // CharClient::IRewardMgrNotify
    void OnRewardsChanged(const Content::IContentDef* rewards) override;
    void OnRewardMgrDestroyed(CharClient::CRewardMgr* mgr) override;
    // CharClient::IPlayerNotify: the quests arrived after the player.
    void OnQuestMgrReported(CharClient::CPlayer* player) override;
    // Ui::IDialogMgrNotify
    void OnDialogOpened(uint32_t dialog) override;
    void OnDialogClosed(uint32_t dialog) override;

private:
    void AttachQuestMgr(CharClient::CPlayer* player);
    void AttachRewardMgr(CharClient::CPlayer* player);
    void Detach();
    FrameId Window() const;

    // Together with m_sceneFrameId this finds the window; no window id is stored.
    int32_t m_childCode = 0;
    int32_t m_layer = 0;
    // Zero until Init has run.
    FrameId m_sceneFrameId = 0;
    // Not owned, like the pointers below; the destroy and reset notifications clear them before
    // they can dangle.
    CharClient::CQuest* m_quest = nullptr;
    CharClient::CQuestMgr* m_questMgr = nullptr;
    CharClient::CRewardMgr* m_rewardMgr = nullptr;
    CharClient::CContext* m_chars = nullptr;
    // Set while the player's quests are unreported, and never together with m_questMgr.
    CharClient::CPlayer* m_waitingForQuests = nullptr;
};

}  // namespace Ui::Gameplay
