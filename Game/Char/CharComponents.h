#pragma once
// The parts of a client character that the server creates and destroys by
// message, and the parts embedded in it. These hold what the character's
// own operations read; the full components replace them in place.

#include "Core/Basics/Types.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/Char/CharMeter.h"
#include "Game/Char/CharOrderMgr.h"
#include "Services/TagList/TagList.h"

#include <vector>

namespace Content {
class IContentDef;
struct CSkillDef;
struct CTransformationDef;
}

namespace Agent {
class IAgent;
}

namespace CharClient {

constexpr uint32_t CHAR_ATTRIBUTES = 8;

class ICharacter;
class CHealth;
class CEndurance;

// Observer of a character's health; the owner character comes first.
class IHealthNotify {
public:
    // kind: 0, 1 or 2 as the health translates the server's kind; 3 for
    // another.
    virtual void OnHealthDelta(ICharacter* character, float delta, uint32_t kind, const Content::CSkillDef* skill,
                               Agent::IAgent* source, uint32_t detail) {
        (void)character, (void)delta, (void)kind, (void)skill, (void)source, (void)detail;
    }
    virtual void OnHealthValueSet(ICharacter* character, float value) { (void)character, (void)value; }
    virtual void OnHealthMaxChanged(ICharacter* character, float maximum) { (void)character, (void)maximum; }
    virtual void OnHealthRateChanged(ICharacter* character, float rate) { (void)character, (void)rate; }
    // The health is being destroyed; observers unregister in the call.
    virtual void OnHealthDestroyed(ICharacter* character) { (void)character; }

protected:
    ~IHealthNotify() = default;
};

class IHealth {
public:
    virtual float GetValue(uint32_t now) const = 0;
    virtual float GetMax(uint32_t now) const = 0;
    // The same two read at the client's clock.
    virtual float GetCurrentValue() const = 0;
    virtual float GetMaxValue() const = 0;
    virtual float GetRate() const = 0;  // per second
    virtual ICharacter* GetOwnerCharacter() const = 0;
    virtual void RegisterNotify(IHealthNotify* notify) = 0;
    virtual void UnregisterNotify(IHealthNotify* notify) = 0;

protected:
    ~IHealth() = default;
};

// A character's health: the server's value, maximum and rate, extrapolated
// between its messages.
class CHealth final : public IHealth {
public:
    CHealth(ICharacter* owner, float current, float maximum, float rate);
    ~CHealth();
    CHealth(const CHealth&) = delete;
    CHealth& operator=(const CHealth&) = delete;

    // Whether the server's values keep the meter's rules (0 <= current <=
    // maximum).
    static bool IsValid(float current, float maximum);

    float GetValue(uint32_t now) const override;
    float GetMax(uint32_t now) const override;
    float GetCurrentValue() const override;
    float GetMaxValue() const override;
    float GetRate() const override;
    ICharacter* GetOwnerCharacter() const override;
    void RegisterNotify(IHealthNotify* notify) override;
    void UnregisterNotify(IHealthNotify* notify) override;

    // Server changes; each one is announced.
    void ApplyDelta(float delta, uint32_t kind, const Content::CSkillDef* skill, Agent::IAgent* source,
                    uint32_t detail);
    void SetHealthValue(float value);
    void SetHealthMax(float maximum);
    void SetHealthRate(float rate);

private:
    CharMeter m_meter;
    TTagList<IHealthNotify> m_notifyList{MEM_ARENA_DEFAULT};
    ICharacter* m_ownerCharacter;
};

// Observer of a character's endurance; the owner character comes first.
class IEnduranceNotify {
public:
    virtual void OnEnduranceChanged(ICharacter* character, uint32_t previousPoints) {
        (void)character, (void)previousPoints;
    }
    // The endurance is being destroyed; observers unregister in the call.
    virtual void OnEnduranceDestroyed(ICharacter* character) { (void)character; }

protected:
    ~IEnduranceNotify() = default;
};

class IEndurance {
public:
    virtual float GetFractionOfBase() const = 0;
    virtual float GetFractionOfEffective() const = 0;
    virtual uint32_t GetBaseMaximum() const = 0;
    virtual uint32_t GetEffectiveMaximum() const = 0;
    virtual uint32_t GetPoints() const = 0;
    virtual const ICharacter* GetOwnerCharacter() const = 0;
    virtual ICharacter* GetOwnerCharacter() = 0;
    virtual void RegisterNotify(IEnduranceNotify* notify) = 0;
    virtual void UnregisterNotify(IEnduranceNotify* notify) = 0;

protected:
    ~IEndurance() = default;
};

// A character's endurance: points within a base and an effective maximum.
class CEndurance final : public IEndurance {
public:
    CEndurance(ICharacter* owner, uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum);
    ~CEndurance();
    CEndurance(const CEndurance&) = delete;
    CEndurance& operator=(const CEndurance&) = delete;

    // Whether the server's values keep the rules (points and base maximum
    // within the effective maximum).
    static bool IsValid(uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum);

    float GetFractionOfBase() const override;
    float GetFractionOfEffective() const override;
    uint32_t GetBaseMaximum() const override { return m_baseMaximum; }
    uint32_t GetEffectiveMaximum() const override { return m_effectiveMaximum; }
    uint32_t GetPoints() const override { return m_points; }
    const ICharacter* GetOwnerCharacter() const override { return m_ownerCharacter; }
    ICharacter* GetOwnerCharacter() override { return m_ownerCharacter; }
    void RegisterNotify(IEnduranceNotify* notify) override;
    void UnregisterNotify(IEnduranceNotify* notify) override;

    // Server changes. SetPoints always announces; SetMaximum announces only
    // when it lowers the points to the new effective maximum.
    void SetPoints(uint32_t points);
    void SetMaximum(uint32_t baseMaximum, uint32_t effectiveMaximum);

private:
    uint32_t m_points;
    uint32_t m_baseMaximum;
    uint32_t m_effectiveMaximum;
    ICharacter* m_ownerCharacter;
    TTagList<IEnduranceNotify> m_notifyList{MEM_ARENA_DEFAULT};
};

class CKennel {
public:
    CKennel(uint32_t a, uint32_t b) : values{a, b} {}
    bool OwnsAgent(AgentId agentId) const { return agentId && agentId == m_petAgent; }
    AgentId GetPetAgent() const { return m_petAgent; }
    void SetPetAgent(AgentId agentId) { m_petAgent = agentId; }
    uint32_t values[2];

    // Least form of the kennel's server operations: each stores what the
    // server sent, without observers.
    struct PetSlot {
        wchar name[33];
        const Content::IContentDef* companion;
        const Content::IContentDef* sector;
    };
    void SetKennelValue(uint32_t value) { m_value = value; }
    uint32_t GetKennelValue() const { return m_value; }
    void ActivatePet(uint32_t equipSlot, AgentId petAgentId) {
        m_activeSlot = equipSlot;
        m_petAgent = petAgentId;
    }
    uint32_t GetActiveSlot() const { return m_activeSlot; }
    void SetPetSlot(uint32_t equipSlot, const wchar* name, const Content::IContentDef* companion,
                    const Content::IContentDef* sector) {
        PetSlot& slot = m_slots[equipSlot % 4];
        uint32_t i = 0;
        for (; name && name[i] && i < 32; ++i)
            slot.name[i] = name[i];
        slot.name[i] = 0;
        slot.companion = companion;
        slot.sector = sector;
    }
    const PetSlot& GetPetSlot(uint32_t equipSlot) const { return m_slots[equipSlot % 4]; }
    void SetPetMode(uint32_t mode) { m_mode = mode; }
    uint32_t GetPetMode() const { return m_mode; }
    void StartSwapCooldown(uint32_t nowMs, uint32_t durationMs) {
        m_swapStart = nowMs;
        m_swapEnd = nowMs + durationMs;
    }
    uint32_t GetSwapCooldownEnd() const { return m_swapEnd; }
    void UnlockCompanion(uint32_t companionDataId) {
        while (m_unlocked.size() <= companionDataId / 32)
            m_unlocked.push_back(0);
        m_unlocked[companionDataId / 32] |= 1u << (companionDataId % 32);
    }
    bool IsCompanionUnlocked(uint32_t companionDataId) const {
        return companionDataId / 32 < m_unlocked.size() && ((m_unlocked[companionDataId / 32] >> (companionDataId % 32)) & 1);
    }

private:
    AgentId m_petAgent = 0;
    uint32_t m_value = 0;
    uint32_t m_activeSlot = 4;
    PetSlot m_slots[4] = {};
    uint32_t m_mode = 0;
    uint32_t m_swapStart = 0;
    uint32_t m_swapEnd = 0;
    std::vector<uint32_t> m_unlocked;
};

constexpr uint32_t CHAR_SKILLBAR_SLOTS = 16;

class CSkillbar {
public:
    void FinishSetup() { m_ready = true; }
    void Refresh() { ++m_refreshes; }
    void OnAgentStateGroup(uint32_t previousGroup) { m_previousGroup = previousGroup; }
    uint32_t Refreshes() const { return m_refreshes; }
    uint32_t PreviousGroup() const { return m_previousGroup; }
    // The skill assigned to a slot; null for an empty slot or one out of
    // range.
    const Content::CSkillDef* GetSkill(uint32_t slot) const {
        return slot < CHAR_SKILLBAR_SLOTS ? m_skills[slot] : nullptr;
    }
    void SetSkill(uint32_t slot, const Content::CSkillDef* skill) {
        if (slot < CHAR_SKILLBAR_SLOTS)
            m_skills[slot] = skill;
    }
    // Using a slot on a target (or none) and releasing it. The skill-use
    // messages are not built yet: nothing is used and the answer is 0.
    uint32_t UseSlot(uint32_t slot, Agent::IAgent* target) {
        (void)slot, (void)target;
        return 0;
    }
    void ReleaseSlot(uint32_t slot) { (void)slot; }

private:
    bool m_ready = false;
    uint32_t m_refreshes = 0;
    uint32_t m_previousGroup = 0;
    const Content::CSkillDef* m_skills[CHAR_SKILLBAR_SLOTS] = {};
};

class CDeathPenalty {};

class CTransformationMgr;

// Observer of a character's transformations.
class ITransformationMgrNotify {
public:
    virtual void OnTransformationChanged(CTransformationMgr* transformationMgr,
                                         const Content::CTransformationDef* previous) {
        (void)transformationMgr, (void)previous;
    }
    // Observers unregister in the call.
    virtual void OnTransformationMgrDestroyed(CTransformationMgr* transformationMgr) { (void)transformationMgr; }

protected:
    ~ITransformationMgrNotify() = default;
};

constexpr uint32_t CHAR_TRANSFORMATION_TYPES = 3;
constexpr uint32_t CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES = 2;

// Least form: the transformation of each type and the debug species the
// server set, with the observers, told of each change of a type's
// transformation.
class CTransformationMgr {
public:
    CTransformationMgr() = default;
    ~CTransformationMgr() { m_notifyList.ForEach(&ITransformationMgrNotify::OnTransformationMgrDestroyed, this); }
    CTransformationMgr(const CTransformationMgr&) = delete;
    CTransformationMgr& operator=(const CTransformationMgr&) = delete;
    const Content::CTransformationDef* GetTransformation(uint32_t type) const {
        return type < CHAR_TRANSFORMATION_TYPES ? m_transformations[type] : nullptr;
    }
    // The type the server set last.
    uint32_t GetTransformationType() const { return m_type; }
    const Content::IContentDef* GetDebugSpecies() const { return m_species; }
    void SetTransformation(uint32_t type, const Content::CTransformationDef* transformation) {
        if (type >= CHAR_TRANSFORMATION_TYPES)
            return;
        m_type = type;
        const Content::CTransformationDef* previous = m_transformations[type];
        m_transformations[type] = transformation;
        if (previous != transformation)
            m_notifyList.ForEach(&ITransformationMgrNotify::OnTransformationChanged, this, previous);
    }
    void SetDebugSpecies(const Content::IContentDef* species) { m_species = species; }
    void RegisterNotify(ITransformationMgrNotify* notify) {
        if (!m_notifyList.Find(notify).IsValid())
            m_notifyList.InsertAfter(notify, nullptr);
    }
    void UnregisterNotify(ITransformationMgrNotify* notify) { m_notifyList.Remove(notify); }

private:
    TTagList<ITransformationMgrNotify> m_notifyList{MEM_ARENA_DEFAULT};
    const Content::CTransformationDef* m_transformations[CHAR_TRANSFORMATION_TYPES] = {};
    uint32_t m_type = 0;
    const Content::IContentDef* m_species = nullptr;
};

class CChatterMgr {
public:
    void FinishSetup() { m_ready = true; }

private:
    bool m_ready = false;
};

}  // namespace CharClient
