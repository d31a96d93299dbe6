/*
 * Keeps at most one marker effect alive and ties it to a stored position that comes either from a
 * caller or from the followed quest. Refresh looks up the effect definition, shows the stored
 * position again, then registers with the controlled player's quest manager and its active quest.
 * Their notices lead to Recompute, which turns the active goal into a map connection and hands its
 * position to SetPosition. Each registration has to be undone before its pointer is dropped, which
 * Detach and the two destroyed handlers do.
 */
#include "Game/Instance/InsCliEntrance.h"

#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Mission/MissionContext.h"

using namespace Content;

namespace {

// Content name of the marker effect; Refresh looks it up together with its hash and keeps the
// result in m_effectDef.
constexpr const wchar* ENTRANCE_EFFECT = u"Vlm.Common.Effect.Common Quest Instance Entry";

// Gives 0 when the cast finds no map, so two unresolved maps compare as equal.
uint32_t DataIdOf(const IContentDef* def) {
    const auto* map = ContentDefCast<CMapDef>(def);
    return map ? map->GetDataId() : 0;
}

}  // namespace

namespace InstanceClient {

CEntrance::CEntrance() = default;

CEntrance::~CEntrance() {
    Detach();
    m_effect.Set(nullptr);
}

// One coordinate that differs from the sentinel is enough, so the origin 0, 0, 0 counts as a real
// position.
bool CEntrance::HasPosition() const {
    return m_position[0] != INSTANCE_ENTRANCE_NO_POSITION || m_position[1] != INSTANCE_ENTRANCE_NO_POSITION ||
           m_position[2] != INSTANCE_ENTRANCE_NO_POSITION;
}

// Drops the effect but leaves m_position alone, so a later Refresh can show it again. The ref is
// emptied before DestroyEffect runs, so m_effect never refers to an effect that is being
// destroyed.
void CEntrance::ReleaseEffect() {
    EffectClient::IEffect* effect = m_effect.Get();
    m_effect.Set(nullptr);
    if (effect)
        if (EffectClient::IContext* effects = EffectClientContext())
            effects->DestroyEffect(effect, false);
}

// The position is stored even while m_effectDef is still null; Refresh calls this again with it
// once the definition is found. With a definition, the old effect is replaced, not moved.
void CEntrance::SetPosition(const float* position) {
    m_position[0] = position[0];
    m_position[1] = position[1];
    m_position[2] = position[2];
    if (!m_effectDef)
        return;
    ReleaseEffect();
    EffectClient::IContext* effects = EffectClientContext();
    EffectClient::IEffect* effect = effects ? effects->CreateEffect(m_effectDef, -1, true, true, nullptr) : nullptr;
    m_effect.Set(effect);
    if (effect) {
        Mat34 placement;
        MathMat34FromTranslation(&placement, Vec3{position[0], position[1], position[2]});
        effect->SetTransform(placement);
    }
}

void CEntrance::ClearPosition() {
    ReleaseEffect();
    m_position[0] = m_position[1] = m_position[2] = INSTANCE_ENTRANCE_NO_POSITION;
}

// Ends both registrations before forgetting the pointers, since the quest and its manager would
// otherwise go on notifying this object. Does nothing for pointers that are already null, so it
// can be called repeatedly.
void CEntrance::Detach() {
    ReleaseEffect();
    if (m_quest)
        m_quest->UnregisterNotify(this);
    if (m_questMgr)
        m_questMgr->UnregisterNotify(this);
    m_quest = nullptr;
    m_questMgr = nullptr;
}

// Starts from nothing followed, so repeated calls do not register twice. Without the effect
// definition it returns before following anything, and the lookup is tried again on the next call.
void CEntrance::Refresh(bool instanceFlag0) {
    Detach();
    if (!m_effectDef) {
        const NameKey name = {ENTRANCE_EFFECT, ContentHashName(ENTRANCE_EFFECT)};
        m_effectDef = ContentDefCast<CEffectDef>(ContentContext()->FindByName(CEffectDef::TYPE, name));
        if (!m_effectDef)
            return;
    }
    // Shown before the quest is looked at, so a stored position still gets its marker when the
    // flag is set or there is no player. Past those checks, Recompute decides alone and drops this
    // effect first.
    if (HasPosition()) {
        const float position[3] = {m_position[0], m_position[1], m_position[2]};
        SetPosition(position);
    }
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (instanceFlag0 || !player)
        return;
    m_questMgr = player->GetQuestMgr();
    if (!m_questMgr) {
        LogPrintf(LOG_ERROR, "Instance: the controlled player has no quest manager (m_questMgr)");
        return;
    }
    m_questMgr->RegisterNotify(this);
    m_quest = m_questMgr->GetActiveQuest();
    if (m_quest)
        m_quest->RegisterNotify(this);
    Recompute();
}

// Rebuilds the marker from the quest's current goal. Each early return leaves no effect showing,
// because the old one is released first.
void CEntrance::Recompute() {
    ReleaseEffect();
    const CQuestGoal* goal = m_quest ? m_quest->GetActiveGoal() : nullptr;
    if (!goal)
        return;
    const uint32_t here = DataIdOf(MissionGetMapDef());
    const uint32_t there = DataIdOf(goal->GetMap());
    // Also stops when neither map resolves, as both ids are then 0.
    if (here == there)
        return;
    const CInstanceEntryDef* entry = nullptr;
    // Stops at the first entry that leads from this map to the goal's map and has flag bit 0
    // clear. The entry only permits the marker; the coordinates come from the connection records
    // below.
    for (uint32_t i = 0; i < goal->GetInstanceEntryCount() && !entry; ++i) {
        const CQuestGoalInstanceEntry* goalEntry = goal->GetInstanceEntry(i);
        const auto* def = goalEntry ? ContentDefCast<CInstanceEntryDef>(goalEntry->GetName()) : nullptr;
        if (def && DataIdOf(def->GetMap()) == here && DataIdOf(def->GetInstance()) == there &&
            !(def->GetFlags() & 1))
            entry = def;
    }
    if (!entry)
        return;
    uint32_t count = 0;
    const MapConnection* records = MapConnectionFindFrom(here, &count);
    for (uint32_t i = 0; i < count; ++i) {
        // The first record that leads to the goal's map wins, and SetPosition overwrites whatever
        // position was stored before.
        if (records[i].toMapId == there) {
            const float position[3] = {static_cast<float>(records[i].position[0]),
                                       static_cast<float>(records[i].position[1]),
                                       static_cast<float>(records[i].position[2])};
            SetPosition(position);
            return;
        }
    }
}

void CEntrance::OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) {
    (void)previousQuest;
    // Notices from a manager that is not followed are ignored. The new quest is read from the
    // manager, so it must have switched already when it sends this.
    if (questMgr != m_questMgr)
        return;
    if (m_quest)
        m_quest->UnregisterNotify(this);
    m_quest = questMgr->GetActiveQuest();
    if (m_quest)
        m_quest->RegisterNotify(this);
    Recompute();
}

// A reset ends the following just as destruction does; only another Refresh registers with a
// manager again.
void CEntrance::OnQuestMgrReset(CharClient::CQuestMgr* questMgr) {
    OnQuestMgrDestroyed(questMgr);
}

void CEntrance::OnQuestMgrDestroyed(CharClient::CQuestMgr* questMgr) {
    if (questMgr != m_questMgr) {
        LogPrintf(LOG_ERROR, "Instance: a quest manager the entrance does not follow went away (m_questMgr == questMgr)");
        return;
    }
    ReleaseEffect();
    if (m_quest)
        m_quest->UnregisterNotify(this);
    m_quest = nullptr;
    m_questMgr->UnregisterNotify(this);
    m_questMgr = nullptr;
}

void CEntrance::OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) {
    (void)previousGoal;
    if (quest == m_quest)
        Recompute();
}

// Only the quest is let go. The manager stays registered, so its next change of active quest
// brings the marker back.
void CEntrance::OnQuestDestroyed(CharClient::CQuest* quest) {
    if (quest != m_quest) {
        LogPrintf(LOG_ERROR, "Instance: a quest the entrance does not follow went away (m_quest == quest)");
        return;
    }
    ReleaseEffect();
    m_quest->UnregisterNotify(this);
    m_quest = nullptr;
}

}  // namespace InstanceClient
