/*
 * Turns a character's notifications and a self-renewing timer check into chatter ids. Every id
 * passes through Say, which drops it unless the character is a player and a scene context exists.
 * Register attaches the object to the character, its core stats and its combatant; the end of the
 * character or of its core stats detaches it from all three through Unregister. The timer check
 * compares each meter with the sample kept from the check before, so it reacts to crossings rather
 * than to low values.
 */
#include "Game/Char/CharChatter.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharProfession.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientInt.h"
#include "Game/Scene/SceneCliContext.h"

namespace CharClient {

namespace {

constexpr uint32_t WEAPONS_DRAWN_FLAG = 8;
constexpr uint32_t WEAPON_TYPE_BUNDLE_LARGE = 18;

// Effect keys 0 to 25; 0 gives none.
constexpr uint8_t EFFECT_CHATTER[26] = {84, 74, 75, 0,  76, 77, 78, 79, 0,  85, 86, 80, 0,
                                        0,  87, 81, 0,  88, 0,  89, 0,  0,  90, 82, 0,  83};

}  // namespace

uint8_t ChatterForEffect(uint32_t effectKey) {
    // sizeof equals the entry count because the entries are single bytes: key 25 is the last one
    // read, 26 already yields CHATTER_NONE.
    return effectKey < sizeof(EFFECT_CHATTER) ? EFFECT_CHATTER[effectKey] : CHATTER_NONE;
}

CChatterMgr::~CChatterMgr() {
    Unregister();
    Cancel();
}

void CChatterMgr::Register() {
    if (m_isRegistered) {
        LogPrintf(LOG_ERROR, "CharClient: !m_isRegistered");
        return;
    }
    m_character->AddNotify(this);
    m_coreStats = m_character->GetCoreStats();
    if (m_coreStats)
        m_coreStats->RegisterNotify(this);
    m_combatant = m_character->GetCombatant();
    if (m_combatant)
        m_combatant->RegisterNotify(this);
    m_isRegistered = true;
    if (AgentWorldGet())
        Schedule(CHATTER_CHECK_MS);
}

void CChatterMgr::Unregister() {
    if (!m_isRegistered)
        return;
    m_character->RemoveNotify(this);
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    if (m_combatant)
        m_combatant->UnregisterNotify(this);
    // Cleared so that OnLevelChanged cannot read stats no longer observed, and a later Register
    // fetches both pointers afresh.
    m_coreStats = nullptr;
    m_combatant = nullptr;
    m_isRegistered = false;
}

void CChatterMgr::Say(uint8_t chatterId) {
    if (!m_character->IsPlayer())
        return;
    if (SceneClient::IContext* scene = SceneClientContext())
        scene->PlayerChatter(m_character, chatterId);
}

void CChatterMgr::OnTimer() {
    const CProfession* profession = m_character->GetProfession();
    // A skipped check leaves both samples alone, so a drop during that time still counts as a
    // crossing at the next full check.
    const bool skip =
        m_character->IsDead() || (profession && profession->GetState() == CHAR_PROFESSION_STATE_LIFE_FORCE);
    if (!skip) {
        if (const CEndurance* endurance = m_character->GetEndurance()) {
            const float fraction = endurance->GetFractionOfEffective();
            // Strictly above before, at or below now: 0.21 to 0.20 speaks, 0.20 to 0.10 does not.
            // Samples start at 0, which keeps the first check silent.
            if (m_enduranceSample > CHATTER_ENDURANCE_THRESHOLD && fraction <= CHATTER_ENDURANCE_THRESHOLD)
                Say(CHATTER_LOW_ENDURANCE);
            m_enduranceSample = fraction;
        }
        if (const CHealth* health = m_character->GetHealth()) {
            const float max = health->GetMaxValue();
            // A maximum of zero gives 0 instead of a division by zero.
            const float fraction = max > 0.0f ? health->GetCurrentValue() / max : 0.0f;
            if (m_healthSample > CHATTER_HEALTH_THRESHOLD && fraction <= CHATTER_HEALTH_THRESHOLD)
                Say(CHATTER_LOW_HEALTH);
            m_healthSample = fraction;
        }
    }
    if (AgentWorldGet())
        Schedule(CHATTER_CHECK_MS);
}

void CChatterMgr::OnDeath(ICharacter*, const CharLifeRecord*) {
    Say(CHATTER_DEATH);
}

void CChatterMgr::OnDowned(ICharacter*, const CharLifeRecord*) {
    Say(CHATTER_DEATH);
}

void CChatterMgr::OnDestroy(ICharacter*) {
    Unregister();
}

void CChatterMgr::OnWeaponsDrawnChanged(ICharacter*, uint32_t flags) {
    if (flags & WEAPONS_DRAWN_FLAG)
        Say(CHATTER_WEAPONS_DRAWN);
}

void CChatterMgr::OnPickupBegin(ICharacter*, Agent::IAgent* target) {
    ItemClient::IContext* items = target ? ItemClientContext() : nullptr;
    ItemClient::CItemAgent* itemAgent = items ? items->GetItemAgentByAgentId(target->GetAgentId()) : nullptr;
    const ItemClient::IItem* item = itemAgent ? itemAgent->GetItem() : nullptr;
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    const Content::CItemWeapon* weapon = def ? def->GetItemWeapon() : nullptr;
    if (weapon && weapon->m_Type == WEAPON_TYPE_BUNDLE_LARGE)
        Say(CHATTER_PICKUP_BUNDLE_LARGE);
}

void CChatterMgr::OnEffectBegin(CombatClient::ICombatant*, uint32_t effectKey) {
    // Id 0 is CHATTER_NONE and ends here; effect key 0 itself is valid and gives 84.
    if (const uint8_t chatter = ChatterForEffect(effectKey))
        Say(chatter);
}

void CChatterMgr::OnLevelChanged(ICharacter*, uint32_t previous) {
    if (m_coreStats && m_coreStats->GetLevel() > previous)
        Say(CHATTER_LEVEL_UP);
}

void CChatterMgr::OnCoreStatsDestroyed(ICharacter*) {
    Unregister();
}

}  // namespace CharClient
