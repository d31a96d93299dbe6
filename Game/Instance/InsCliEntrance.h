#pragma once
// The quest-instance entrance marker: when the player's current quest goes
// on in another map reached through an instance entrance of this map, the
// entrance is marked with an effect; the server may also place the marker.
// Lives inside the instance context. Client thread only.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Game/Char/CharQuest.h"
#include "Game/Instance/InsMapConnection.h"

namespace Content {
struct CEffectDef;
}
namespace EffectClient {
class IEffect;
}

namespace InstanceClient {

// All three coordinates at this value: no position.
constexpr float INSTANCE_ENTRANCE_NO_POSITION = 3.4028235e38f;

class CEntrance final : public CharClient::IQuestMgrNotify, public CharClient::IQuestNotify {
public:
    CEntrance();
    ~CEntrance();
    CEntrance(const CEntrance&) = delete;
    CEntrance& operator=(const CEntrance&) = delete;

    void SetPosition(const float* position);
    void ClearPosition();
    // Follows the controlled player's quests again; bit 0 of the instance
    // flags set: no quest marker.
    void Refresh(bool instanceFlag0);
    bool HasPosition() const;
    const float* GetPosition() const { return m_position; }
    EffectClient::IEffect* GetEffect() const { return m_effect.Get(); }

    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) override;
    void OnQuestMgrReset(CharClient::CQuestMgr* questMgr) override;
    // CharClient::IQuestNotify
    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) override;
    void OnQuestDestroyed(CharClient::CQuest* quest) override;

private:
    void OnQuestMgrDestroyed(CharClient::CQuestMgr* questMgr);
    void ReleaseEffect();
    void Detach();
    void Recompute();

    const Content::CEffectDef* m_effectDef = nullptr;
    TRef<EffectClient::IEffect> m_effect;
    float m_position[3] = {INSTANCE_ENTRANCE_NO_POSITION, INSTANCE_ENTRANCE_NO_POSITION,
                           INSTANCE_ENTRANCE_NO_POSITION};
    CharClient::CQuest* m_quest = nullptr;
    CharClient::CQuestMgr* m_questMgr = nullptr;
};

}  // namespace InstanceClient
