#pragma once
// The quest-instance entrance marker: when the player's current quest goes
// on in another map reached through an instance entrance of this map, the
// entrance is marked with an effect; the server may also place the marker.
// Lives inside the instance context. Client thread only.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Game/Char/CharQuest.h"

namespace Content {
struct CEffectDef;
}
namespace EffectClient {
class IEffect;
}

namespace InstanceClient {

// All three coordinates at this value: no position.
constexpr float INSTANCE_ENTRANCE_NO_POSITION = 3.4028235e38f;

// A connection of the built-in map connection table: from one map to
// another, at a position of the source map in whole units.
struct MapConnection {
    uint16_t fromMapId;
    uint16_t toMapId;
    uint32_t flags;
    int32_t position[3];
    int32_t secondPosition[3];
};
static_assert(sizeof(MapConnection) == 32);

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

// The records of the map connection table from a map (sorted by source
// map), and their count; null and 0 when it has none.
const InstanceClient::MapConnection* MapConnectionFindFrom(uint32_t mapId, uint32_t* count);
// Test seam: the table in place of the built-in one (null: built-in again).
void MapConnectionSetTableForTest(const InstanceClient::MapConnection* records, uint32_t count);
