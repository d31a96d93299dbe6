#pragma once
// The parts of a client character that the server creates and destroys by
// message, and the parts embedded in it. These hold what the character's
// own operations read; the full components replace them in place.

#include "Core/Basics/Types.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/Char/CharMeter.h"
#include "Game/Char/CharOrderMgr.h"
#include "Services/TagList/TagList.h"

namespace Content {
class IContentDef;
struct CSkillDef;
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
    // maximum, the maximum finite).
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

}  // namespace CharClient
