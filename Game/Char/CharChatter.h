#pragma once
// The character's chatter: short reactions to what happens to it (a level
// gained, death, weapons drawn, a large bundle picked up, a condition, low
// endurance or health), handed as ids to the scene module. Only player
// characters chatter.

#include "Engine/Agent/AgentTimer.h"
#include "Game/Char/CharCombatant.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharNotify.h"

namespace CharClient {

constexpr uint8_t CHATTER_LEVEL_UP = 25;
constexpr uint8_t CHATTER_DEATH = 34;
constexpr uint8_t CHATTER_LOW_ENDURANCE = 43;
constexpr uint8_t CHATTER_LOW_HEALTH = 44;
constexpr uint8_t CHATTER_PICKUP_BUNDLE_LARGE = 45;
constexpr uint8_t CHATTER_WEAPONS_DRAWN = 56;
constexpr uint8_t CHATTER_NONE = 0;
constexpr uint32_t CHATTER_CHECK_MS = 1000;
constexpr float CHATTER_ENDURANCE_THRESHOLD = 0.2f;
constexpr float CHATTER_HEALTH_THRESHOLD = 0.33f;

// The chatter of a condition effect's key; CHATTER_NONE for keys without one.
uint8_t ChatterForEffect(uint32_t effectKey);

class CChatterMgr final : public ICharacterNotify,
                          public CombatClient::ICombatantNotify,
                          public ICoreStatsNotify,
                          public Agent::CAgentTimer {
public:
    explicit CChatterMgr(ICharacter* character) : m_character(character) {}
    ~CChatterMgr() override;
    CChatterMgr(const CChatterMgr&) = delete;
    CChatterMgr& operator=(const CChatterMgr&) = delete;

    // At the character's finalization: observes it, its core stats and its
    // combatant, and starts the meter checks.
    void Register();
    void Unregister();
    bool IsRegistered() const { return m_isRegistered; }
    void Say(uint8_t chatterId);

    // The meter check.
    void OnTimer() override;

    void OnDeath(ICharacter* character, const CharLifeRecord* record) override;
    void OnDowned(ICharacter* character, const CharLifeRecord* record) override;
    void OnDestroy(ICharacter* character) override;
    void OnWeaponsDrawnChanged(ICharacter* character, uint32_t flags) override;
    void OnPickupBegin(ICharacter* character, Agent::IAgent* target) override;
    void OnEffectBegin(CombatClient::ICombatant* combatant, uint32_t effectKey) override;
    void OnLevelChanged(ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(ICharacter* character) override;

private:
    ICharacter* m_character;
    // What Register observed, so that Unregister leaves exactly those.
    ICoreStats* m_coreStats = nullptr;
    CombatClient::ICombatant* m_combatant = nullptr;
    bool m_isRegistered = false;
    float m_healthSample = 0.0f;
    float m_enduranceSample = 0.0f;
};

}  // namespace CharClient
