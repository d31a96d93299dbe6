#pragma once
// A combatant of the combat module as the character module implements it,
// and the observers of its buffs.

#include "Core/Basics/Types.h"

namespace Agent {
class IAgent;
}
namespace CharClient {
class ICharacter;
}

namespace CombatClient {

constexpr uint32_t COMBATANT_TYPE_CHARACTER = 0;
constexpr uint32_t COMBATANT_TYPE_GADGET = 1;

class ICombatant;
class IBuffMgr;
struct BuffData;

class ICombatantNotify {
public:
    virtual void OnBuffActivated(ICombatant* combatant, const BuffData* buff) { (void)combatant, (void)buff; }
    virtual void OnBuffAdded(ICombatant* combatant, const BuffData* buff) { (void)combatant, (void)buff; }
    virtual void OnBuffRemoved(ICombatant* combatant, const BuffData* buff) { (void)combatant, (void)buff; }
    // The first instance of an effect key arrived; the last one left.
    virtual void OnEffectBegin(ICombatant* combatant, uint32_t effectKey) { (void)combatant, (void)effectKey; }
    virtual void OnEffectEnd(ICombatant* combatant, uint32_t effectKey) { (void)combatant, (void)effectKey; }
    virtual void OnCombatantDestroyed(ICombatant* combatant) { (void)combatant; }

protected:
    ~ICombatantNotify() = default;
};

class ICombatant {
public:
    virtual uint32_t GetAttribute2() const = 0;
    virtual uint32_t GetAttribute2Capped() const = 0;
    virtual uint32_t GetAttribute1() const = 0;
    virtual IBuffMgr* GetBuffMgr() = 0;
    virtual CharClient::ICharacter* GetChar() = 0;
    virtual uint32_t GetCombatantType() const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual float GetCriticalDefense() const = 0;
    // The gadget of a gadget combatant (null for a character).
    virtual const void* GetGadget() const = 0;
    virtual uint32_t GetAttribute7() const = 0;
    virtual uint32_t GetAttribute6() const = 0;
    virtual void RegisterNotify(ICombatantNotify* notify) = 0;
    virtual void UnregisterNotify(ICombatantNotify* notify) = 0;
    virtual void NotifyBuffActivated(const BuffData* buff) = 0;
    virtual void NotifyBuffAdded(Agent::IAgent* source, const BuffData* buff) = 0;
    virtual void NotifyBuffRemoved(Agent::IAgent* source, const BuffData* buff) = 0;
    virtual void NotifyEffectBegin(uint32_t effectKey) = 0;
    virtual void NotifyEffectEnd(uint32_t effectKey) = 0;

protected:
    ~ICombatant() = default;
};

}  // namespace CombatClient
