/*
 * Keeps the buffs on a combatant, works out the amounts of their modifiers and tells the combatant
 * about changes. The message functions find the target's combatant by agent id and hand over to
 * its manager. The manager holds its instances sorted by buff id, and beside them a count per
 * effect key, so that an effect begins with its first buff and ends with its last. Both are
 * updated before the combatant is told, so its callbacks see the new state.
 */
#include "Game/Char/CombatBuff.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCombatant.h"
#include "Game/Char/CombatBuffContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

namespace CombatClient {

namespace {

// This and the two helpers below turn a missing combatant into 0, so a buff whose source is gone
// can still be evaluated; the terms that depend on the source then drop out.
uint32_t LevelOf(const ICombatant* combatant) {
    return combatant ? combatant->GetLevel() : 0;
}
uint32_t Attribute7Of(const ICombatant* combatant) {
    return combatant ? combatant->GetAttribute7() : 0;
}
uint32_t Attribute6Of(const ICombatant* combatant) {
    return combatant ? combatant->GetAttribute6() : 0;
}

// Id 0 and a missing agent context both give null, and AgentGet is not called without a context.
Agent::IAgent* FindAgent(AgentId agentId) {
    return agentId && AgentContextGet() ? AgentGet(agentId) : nullptr;
}

// Stays null until a finder is set, and until then only characters are found as combatants.
GadgetCombatantFinder s_gadgetCombatants = nullptr;

}  // namespace

// Combines the modifier's base and coefficient with values of the instance or the manager, as the
// formula number selects. For formula 1 with base 10, count 3, coefficient 0.5 and attribute 200
// the result is 10 * 3 + 0.5 * 200 = 130; for formula 0 with base 10, coefficient 2 and count 3 it
// is 10 + 2 * 3 = 16. The three pointers are used without a fallback and must not be null.
float CombatBuffEvaluate(const Content::CSkillBuffModifier* modifier, const IBuffInstanceCommon* instance,
                         const IBuffManagerCommon* manager) {
    ASSERTMSG(modifier, "buffModifier");
    ASSERTMSG(instance, "buffInstance");
    ASSERTMSG(manager, "buffManager");
    const float base = modifier->GetBaseAmount();
    const float coefficient = modifier->GetFormulaParameter();
    auto f = [](uint32_t value) { return static_cast<float>(value); };
    switch (modifier->GetScalingFormula()) {
        case 0: return base + coefficient * f(instance->GetCount());
        case 1: return base * f(instance->GetCount()) + coefficient * f(instance->GetSourceAttribute7());
        case 2: return base;
        case 3: return base * f(instance->GetSourceLevel()) + coefficient * f(instance->GetSourceAttribute6());
        case 4: return base + coefficient * f(manager->GetSpawnScaling());
        case 5: return base + coefficient * f(instance->GetTargetLevel());
        // An unknown formula yields 0, so the modifier has no amount, and logs its number.
        default:
            LogPrintf(LOG_ERROR,
                      u"CombatClient: No valid case for switch variable 'buffModifier->GetFormulaType()' (%u).",
                      modifier->GetScalingFormula());
            return 0.0f;
    }
}

// The key is the buff's status, so different skills with the same status share one effect. A null
// skill or one without a buff gives BUFF_EFFECT_KEY_NONE, which the counting functions ignore.
uint32_t CombatBuffEffectKey(const Content::CSkillDef* skillDef) {
    const Content::CSkillBuff* buff = skillDef ? skillDef->GetSkillBuff() : nullptr;
    return buff ? buff->GetStatus() : BUFF_EFFECT_KEY_NONE;
}

//============================================================================
// Instances
//============================================================================

CBuffInstance::CBuffInstance(CBuffMgr* owner, Agent::IAgent* source, const Content::CSkillDef* skill,
                             uint32_t buffId, uint32_t value, uint8_t count, uint8_t isActive)
    : buffData{skill, buffId, owner, TRef<Agent::IAgent>(source), value, TimeGetMs(), count, isActive} {}

// The combatant is looked up on every call instead of being stored, so the result follows the
// present state. Without a source agent it is null, and the getters below then return 0.
ICombatant* CBuffInstance::Source() const {
    Agent::IAgent* source = buffData.source.Get();
    if (!source)
        return nullptr;
    CharClient::CContext* context = CharClientContext();
    if (CharClient::CCharacter* character = context ? context->CharacterFindByAgentAny(source) : nullptr)
        return character;
    // A turret or trap applies buffs as well.
    return s_gadgetCombatants ? s_gadgetCombatants(source->GetAgentId()) : nullptr;
}

uint32_t CBuffInstance::GetSourceLevel() const {
    return LevelOf(Source());
}
// The target is the combatant of the owning manager, so no lookup by agent is needed.
uint32_t CBuffInstance::GetTargetLevel() const {
    return LevelOf(buffData.owner->GetCombatant());
}
uint32_t CBuffInstance::GetSourceAttribute7() const {
    return Attribute7Of(Source());
}
uint32_t CBuffInstance::GetSourceAttribute6() const {
    return Attribute6Of(Source());
}

// A CBuffFake reads its values straight from the combatants it holds, without an agent or a
// manager's list. Either may be null and then counts as 0.
uint32_t CBuffFake::GetSourceLevel() const {
    return LevelOf(m_source);
}
uint32_t CBuffFake::GetTargetLevel() const {
    return LevelOf(m_target);
}
uint32_t CBuffFake::GetSourceAttribute7() const {
    return Attribute7Of(m_source);
}
uint32_t CBuffFake::GetSourceAttribute6() const {
    return Attribute6Of(m_source);
}

//============================================================================
// The manager
//============================================================================

CBuffMgr::CBuffMgr(ICombatant* combatant) : m_combatant(combatant) {
    // The combatant is called without a check whenever a buff is added, removed or activated, so
    // it must be set and must live as long as the manager is changed.
    ASSERTMSG(combatant, "combatant");
}

// Frees the instances the manager owns. The combatant gets no removal or effect end notices from
// this.
CBuffMgr::~CBuffMgr() {
    for (uint32_t i = 0; i < m_buffs.Count(); ++i)
        delete m_buffs[i];
}

// Finds the first position whose buff id is not below the given one, or Count() if there is none.
// With ids 10, 20 and 30, looking for 25 tests 20 and moves low to 2, then tests 30 and moves high
// to 2, so the result is 2. This relies on m_buffs staying sorted by id, which AddBuff keeps by
// inserting at this index.
uint32_t CBuffMgr::LowerBound(uint32_t buffId) const {
    uint32_t low = 0, high = m_buffs.Count();
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (m_buffs[mid]->buffData.buffId < buffId)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// The lower bound may be the end of the list or a larger id, so both are ruled out before the
// instance is returned.
CBuffInstance* CBuffMgr::Find(uint32_t buffId) const {
    const uint32_t index = LowerBound(buffId);
    return index < m_buffs.Count() && m_buffs[index]->buffData.buffId == buffId ? m_buffs[index] : nullptr;
}

// Returns true only when the count goes from 0 to 1, which is when the effect begins.
bool CBuffMgr::CountIn(uint32_t effectKey) {
    if (effectKey == BUFF_EFFECT_KEY_NONE)
        return false;
    uint32_t* count = m_effectCounts.Find(effectKey);
    if (!count) {
        m_effectCounts.Set(effectKey, 1u);
        return true;
    }
    // The entry of an ended effect stays in the map with count 0, so a returning effect must be
    // recognised here as well as in the branch above.
    return ++*count == 1;
}

bool CBuffMgr::CountOut(uint32_t effectKey) {
    if (effectKey == BUFF_EFFECT_KEY_NONE)
        return false;
    uint32_t* count = m_effectCounts.Find(effectKey);
    // A missing entry or a count of 0 is left alone, since the unsigned count would otherwise wrap
    // round to a huge number and keep the effect active.
    if (!count || !*count)
        return false;
    return --*count == 0;
}

float CBuffMgr::EvaluateModifier(const Content::CSkillBuffModifier* modifier,
                                 const IBuffInstanceCommon* instance) const {
    return CombatBuffEvaluate(modifier, instance, this);
}

// An unknown buff id gives 0 and an error line, so a result of 0 alone does not show that the buff
// exists.
float CBuffMgr::EvaluateBuffModifier(const Content::CSkillBuffModifier* modifier, uint32_t buffId) const {
    const CBuffInstance* buff = Find(buffId);
    if (!buff) {
        LogPrintf(LOG_ERROR, u"CombatClient: buff: no buff %u to evaluate.", buffId);
        return 0.0f;
    }
    return CombatBuffEvaluate(modifier, buff, this);
}

// The iterator is an index into the sorted list and must start at 0; null marks the end. Buffs
// should not be added or removed during a walk: if the buff just returned is removed, the next one
// moves into its place and is skipped.
const BuffData* CBuffMgr::GetNextBuff(uint32_t* iterator) const {
    if (*iterator >= m_buffs.Count())
        return nullptr;
    return &m_buffs[(*iterator)++]->buffData;
}

// Counts instances of the skill, not the count stored in each of them. Two buffs with counts 5 and
// 1 give 2.
uint32_t CBuffMgr::CountBuffs(const Content::CSkillDef* skillDef) const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_buffs.Count(); ++i)
        count += m_buffs[i]->buffData.skillDef == skillDef;
    return count;
}

bool CBuffMgr::HasBuff(const Content::CSkillDef* skillDef) const {
    return CountBuffs(skillDef) != 0;
}

bool CBuffMgr::IsEffectActive(uint32_t effectKey) const {
    const uint32_t* count = m_effectCounts.Find(effectKey);
    // An ended effect still has an entry, so the number must be tested and not just the presence
    // of the key.
    return count && *count;
}

// Everything is checked before the instance is created, so a refused buff changes neither list nor
// counts and sends no notice. The source may be null.
bool CBuffMgr::AddBuff(Agent::IAgent* source, const Content::CSkillDef* skillDef, uint32_t buffId, uint32_t value,
                       uint8_t count, uint8_t isActive) {
    if (!skillDef || !skillDef->GetSkillBuff()) {
        LogPrintf(LOG_ERROR, u"CombatClient: skillDef->GetBuff(): buff %u names a skill that is no buff.", buffId);
        return false;
    }
    // One search serves both purposes: the index shows whether the id is present and, if not,
    // where to insert it to keep the order.
    const uint32_t index = LowerBound(buffId);
    if (index < m_buffs.Count() && m_buffs[index]->buffData.buffId == buffId) {
        LogPrintf(LOG_ERROR, u"CombatClient: !m_buffs.Find(buffId): buff %u is present already.", buffId);
        return false;
    }
    CBuffInstance* buff = new CBuffInstance(this, source, skillDef, buffId, value, count, isActive);
    m_buffs.InsertAt(buff, index);
    const uint32_t effectKey = CombatBuffEffectKey(skillDef);
    // Counting comes before the notices, so IsEffectActive is already true when the combatant
    // hears of the buff. If two buffs share a key, both are announced as added, but only the first
    // starts the effect.
    const bool first = CountIn(effectKey);
    m_combatant->NotifyBuffAdded(source, &buff->buffData);
    if (first)
        m_combatant->NotifyEffectBegin(effectKey);
    return true;
}

void CBuffMgr::RemoveBuff(Agent::IAgent* source, uint32_t buffId) {
    const uint32_t index = LowerBound(buffId);
    // An id that is not present is passed over without a log line, unlike in ActivateBuff.
    if (index >= m_buffs.Count() || m_buffs[index]->buffData.buffId != buffId)
        return;
    CBuffInstance* buff = m_buffs[index];
    // The instance leaves the list before the notices, so a callback no longer finds it, but it is
    // deleted only after them because they receive a pointer to its data. That pointer must not be
    // kept beyond the call.
    m_buffs.RemoveAt(index);
    const uint32_t effectKey = CombatBuffEffectKey(buff->buffData.skillDef);
    const bool last = CountOut(effectKey);
    m_combatant->NotifyBuffRemoved(source, &buff->buffData);
    if (last)
        m_combatant->NotifyEffectEnd(effectKey);
    buff->buffData.source.Set(nullptr);
    delete buff;
}

bool CBuffMgr::ActivateBuff(uint32_t buffId) {
    CBuffInstance* buff = Find(buffId);
    // Both a missing buff and one already active are refused, and the log text names which
    // condition failed. An active buff therefore keeps its start time.
    if (!buff || buff->buffData.isActive) {
        LogPrintf(LOG_ERROR, u"CombatClient: %s: buff %u cannot be activated.",
                  buff ? u"!buffData->isActive" : u"buff", buffId);
        return false;
    }
    // The time restarts at activation, replacing the one taken when the instance was created, and
    // is set before the combatant is told.
    buff->buffData.startTime = TimeGetMs();
    buff->buffData.isActive = 1;
    m_combatant->NotifyBuffActivated(&buff->buffData);
    return true;
}

//============================================================================
// The messages
//============================================================================

void CombatClientSetGadgetCombatantFinder(GadgetCombatantFinder finder) {
    // Passing null switches the lookup of gadgets off again.
    s_gadgetCombatants = finder;
}

// Characters are tried first and the gadget finder second, as in CBuffInstance::Source. Here a
// failure is logged, because the caller named an id that should have a combatant.
ICombatant* CombatClientGetCombatantById(AgentId agentId) {
    CharClient::CContext* context = CharClientContext();
    if (CharClient::CCharacter* character = context ? context->CharacterFindAny(agentId) : nullptr)
        return character;
    if (ICombatant* gadget = s_gadgetCombatants ? s_gadgetCombatants(agentId) : nullptr)
        return gadget;
    LogPrintf(LOG_ERROR, u"CombatClient: combatant: agent %u has no combatant.", agentId);
    return nullptr;
}

namespace {

CBuffMgr* BuffMgrOf(AgentId agentId) {
    ICombatant* combatant = CombatClientGetCombatantById(agentId);
    // The cast assumes that each combatant's buff manager is a CBuffMgr; another implementation of
    // the interface would break it. An id without a combatant gives null, already logged by the
    // lookup.
    return combatant ? static_cast<CBuffMgr*>(combatant->GetBuffMgr()) : nullptr;
}

}  // namespace

void CombatClientActivateBuff(AgentId target, uint32_t buffId) {
    if (CBuffMgr* manager = BuffMgrOf(target))
        manager->ActivateBuff(buffId);
}

// The target and the skill must both be found, or the message is dropped. A source that cannot be
// found does not stop it: the buff is added with a null source, and its source level and
// attributes then read as 0.
void CombatClientAddBuff(AgentId target, AgentId source, uint32_t skillId, uint32_t buffId, uint32_t value,
                         uint8_t count, uint8_t active) {
    CBuffMgr* manager = BuffMgrOf(target);
    if (!manager)
        return;
    const auto* skill = Content::ContentDefCast<Content::CSkillDef>(
        ContentContext()->FindByDataId(Content::CSkillDef::TYPE, skillId));
    if (!skill) {
        LogPrintf(LOG_ERROR, u"CombatClient: skillDef: buff %u names skill %u, which the content lacks.", buffId,
                  skillId);
        return;
    }
    manager->AddBuff(FindAgent(source), skill, buffId, value, count, active);
}

// The buff is chosen by its id alone. The source is only passed on to the removal notice and is
// not compared with the agent that applied the buff.
void CombatClientRemoveBuff(AgentId target, AgentId source, uint32_t buffId) {
    if (CBuffMgr* manager = BuffMgrOf(target))
        manager->RemoveBuff(FindAgent(source), buffId);
}

}  // namespace CombatClient

// The built-in context applies the buff messages to the combatants.
void CombatBuff::IContext::ActivateBuff(AgentId target, uint32_t buffId) {
    CombatClient::CombatClientActivateBuff(target, buffId);
}

void CombatBuff::IContext::AddBuff(AgentId target, AgentId source, uint32_t skillId, uint32_t buffId,
                                   uint32_t value, uint8_t count, uint8_t active) {
    CombatClient::CombatClientAddBuff(target, source, skillId, buffId, value, count, active);
}

void CombatBuff::IContext::RemoveBuff(AgentId target, AgentId source, uint32_t buffId) {
    CombatClient::CombatClientRemoveBuff(target, source, buffId);
}
