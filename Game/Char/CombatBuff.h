#pragma once
// Combat buffs: each combatant's buff manager mirrors the buff instances the
// server put on it, counts the instances of each effect key, and evaluates
// buff modifier formulas for real and fake instances.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Agent/AgentTypes.h"

namespace Agent {
class IAgent;
}
namespace Content {
struct CSkillDef;
struct CSkillBuffModifier;
}

namespace CombatClient {

class CBuffMgr;
class ICombatant;

// The effect key that is never counted.
constexpr uint32_t BUFF_EFFECT_KEY_NONE = 26;

// What observers receive of a buff instance.
struct BuffData {
    const Content::CSkillDef* skillDef;
    uint32_t buffId;
    CBuffMgr* owner;
    TRef<Agent::IAgent> source;
    uint32_t value;
    uint32_t startTime;
    uint8_t count;
    uint8_t isActive;
};

// What a modifier formula reads of an instance.
class IBuffInstanceCommon {
public:
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetSourceLevel() const = 0;
    virtual uint32_t GetTargetLevel() const = 0;
    virtual uint32_t GetSourceAttribute7() const = 0;
    virtual uint32_t GetSourceAttribute6() const = 0;

protected:
    ~IBuffInstanceCommon() = default;
};

class IBuffManagerCommon {
public:
    // The client does not know spawn scaling.
    virtual uint32_t GetSpawnScaling() const { return 0; }

protected:
    ~IBuffManagerCommon() = default;
};

// The value of a modifier's formula for an instance; a formula type outside
// 0..5 (content data) is logged and gives 0.
float CombatBuffEvaluate(const Content::CSkillBuffModifier* modifier, const IBuffInstanceCommon* instance,
                         const IBuffManagerCommon* manager);

class CBuffInstance final : public IBuffInstanceCommon {
public:
    CBuffInstance(CBuffMgr* owner, Agent::IAgent* source, const Content::CSkillDef* skill, uint32_t buffId,
                  uint32_t value, uint8_t count, uint8_t isActive);
    uint32_t GetCount() const override { return buffData.count; }
    uint32_t GetSourceLevel() const override;
    uint32_t GetTargetLevel() const override;
    uint32_t GetSourceAttribute7() const override;
    uint32_t GetSourceAttribute6() const override;

    BuffData buffData;

private:
    ICombatant* Source() const;
};

// A stand-alone instance for tooltips: no buff, only its combatants.
class CBuffFake final : public IBuffInstanceCommon {
public:
    CBuffFake(ICombatant* source, ICombatant* target, uint32_t count)
        : m_source(source), m_target(target), m_count(count) {}
    uint32_t GetCount() const override { return m_count; }
    uint32_t GetSourceLevel() const override;
    uint32_t GetTargetLevel() const override;
    uint32_t GetSourceAttribute7() const override;
    uint32_t GetSourceAttribute6() const override;

private:
    ICombatant* m_source;
    ICombatant* m_target;
    uint32_t m_count;
};

class IBuffMgr {
public:
    virtual ~IBuffMgr() = default;
    virtual float EvaluateModifier(const Content::CSkillBuffModifier* modifier,
                                   const IBuffInstanceCommon* instance) const = 0;
    // 0 (logged) when no instance has the id.
    virtual float EvaluateBuffModifier(const Content::CSkillBuffModifier* modifier, uint32_t buffId) const = 0;
    // Iteration in buff-id order; the iterator starts at 0.
    virtual const BuffData* GetNextBuff(uint32_t* iterator) const = 0;
    virtual uint32_t CountBuffs(const Content::CSkillDef* skillDef) const = 0;
    virtual bool HasBuff(const Content::CSkillDef* skillDef) const = 0;
    virtual bool IsEffectActive(uint32_t effectKey) const = 0;
};

class CBuffMgr final : public IBuffMgr, public IBuffManagerCommon {
public:
    explicit CBuffMgr(ICombatant* combatant);
    // Frees every instance without notifications.
    ~CBuffMgr() override;
    CBuffMgr(const CBuffMgr&) = delete;
    CBuffMgr& operator=(const CBuffMgr&) = delete;

    float EvaluateModifier(const Content::CSkillBuffModifier* modifier,
                           const IBuffInstanceCommon* instance) const override;
    float EvaluateBuffModifier(const Content::CSkillBuffModifier* modifier, uint32_t buffId) const override;
    const BuffData* GetNextBuff(uint32_t* iterator) const override;
    uint32_t CountBuffs(const Content::CSkillDef* skillDef) const override;
    bool HasBuff(const Content::CSkillDef* skillDef) const override;
    bool IsEffectActive(uint32_t effectKey) const override;

    // The server's changes; false (logged) for one that does not fit: a
    // skill without buff, an id already present, an absent or active buff.
    bool AddBuff(Agent::IAgent* source, const Content::CSkillDef* skillDef, uint32_t buffId, uint32_t value,
                 uint8_t count, uint8_t isActive);
    // An absent id is ignored.
    void RemoveBuff(Agent::IAgent* source, uint32_t buffId);
    bool ActivateBuff(uint32_t buffId);

    ICombatant* GetCombatant() const { return m_combatant; }

private:
    // The index of the first instance whose id is not below the id.
    uint32_t LowerBound(uint32_t buffId) const;
    CBuffInstance* Find(uint32_t buffId) const;
    // Counting in and out; true when the key became present or absent.
    bool CountIn(uint32_t effectKey);
    bool CountOut(uint32_t effectKey);

    TFArray<CBuffInstance*> m_buffs;
    TDictionary<uint32_t, uint32_t> m_effectCounts{32};
    ICombatant* m_combatant;
};

// The effect key of a buff skill.
uint32_t CombatBuffEffectKey(const Content::CSkillDef* skillDef);

// The combatant of an agent id: the character module's character for a
// character, the gadget module's gadget for a gadget with health; null
// (logged) when there is none.
ICombatant* CombatClientGetCombatantById(AgentId agentId);
// The gadget module hands the combat module its gadgets' combatants (null:
// none), as it cannot be reached from here.
using GadgetCombatantFinder = ICombatant* (*)(AgentId agentId);
void CombatClientSetGadgetCombatantFinder(GadgetCombatantFinder finder);

// The three buff messages on the combatant their target names; one that
// does not fit is logged and dropped.
void CombatClientActivateBuff(AgentId target, uint32_t buffId);
void CombatClientAddBuff(AgentId target, AgentId source, uint32_t skillId, uint32_t buffId, uint32_t value,
                         uint8_t count, uint8_t active);
void CombatClientRemoveBuff(AgentId target, AgentId source, uint32_t buffId);

}  // namespace CombatClient
