#pragma once
// A combatant of the combat module as the character module implements it,
// and the observers of its buffs.

#include "Core/Basics/Types.h"

namespace CharClient {
class ICharacter;
}

namespace CombatClient {

constexpr uint32_t COMBATANT_TYPE_CHARACTER = 0;

class ICombatant;

class ICombatantNotify {
public:
    virtual void OnCombatantValue(ICombatant* combatant, uint32_t value) {
        (void)combatant;
        (void)value;
    }
    virtual void OnBuffApplied(ICombatant* combatant, const void* buff) {
        (void)combatant;
        (void)buff;
    }
    virtual void OnBuffRemoved(ICombatant* combatant, const void* buff) {
        (void)combatant;
        (void)buff;
    }
    virtual void OnCombatantValue3(ICombatant* combatant, uint32_t value) {
        (void)combatant;
        (void)value;
    }
    virtual void OnCombatantValue4(ICombatant* combatant, uint32_t value) {
        (void)combatant;
        (void)value;
    }
    virtual void OnCombatantDestroyed(ICombatant* combatant) { (void)combatant; }

protected:
    ~ICombatantNotify() = default;
};

class ICombatant {
public:
    virtual uint32_t GetAttribute2() const = 0;
    virtual uint32_t GetAttribute2Capped() const = 0;
    virtual uint32_t GetAttribute1() const = 0;
    virtual const void* GetRegistration() const = 0;
    virtual CharClient::ICharacter* GetChar() = 0;
    virtual uint32_t GetCombatantType() const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual uint32_t GetAttribute7() const = 0;
    virtual uint32_t GetCriticalDefense() const = 0;
    virtual uint32_t GetZero() const = 0;
    virtual uint32_t GetAttribute6() const = 0;
    virtual void AddNotify(ICombatantNotify* notify) = 0;
    virtual void RemoveNotify(ICombatantNotify* notify) = 0;
    virtual void NotifyValue(uint32_t value) = 0;
    virtual void NotifyBuffApplied(uint32_t value, const void* buff) = 0;
    virtual void NotifyBuffRemoved(uint32_t value, const void* buff) = 0;
    virtual void NotifyValue3(uint32_t value) = 0;
    virtual void NotifyValue4(uint32_t value) = 0;

protected:
    ~ICombatant() = default;
};

}  // namespace CombatClient
