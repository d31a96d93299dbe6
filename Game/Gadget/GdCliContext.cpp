/*
 * Builds gadgets and attack targets when the agent world makes their agents, and keeps them in two
 * tables indexed by agent id. The factories read the creation record, store the new object and
 * return it as the agent's notify object; from then on the agent's events come back through that
 * object to the context, which tells its observers and finally deletes the object. The context
 * owns what the tables hold, so a slot is emptied before or together with the deletion of its
 * object. Attack targets need an existing owner gadget with health, so the gadget has to be
 * created first. The end of the file ties the context's lifetime to its prop slot and lets the
 * combat module find gadget combatants.
 */
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Gadget/GdCliInt.h"

namespace GadgetClient {

namespace {

// Makes the id a valid index and leaves existing entries alone. The new entries are nulled here
// because lookups take a null entry for "no object". With 4 entries and id 9 the count becomes 10
// and entries 4 to 9 are set to null.
template <typename T>
void GrowTable(TFArray<T*>& table, AgentId agentId) {
    const uint32_t count = table.Count();
    if (count > agentId)
        return;
    table.SetCount(agentId + 1);
    for (uint32_t i = count; i <= agentId; ++i)
        table[i] = nullptr;
}

// The static agent of a new gadget or attack-target agent; null (logged)
// for an agent of another category.
Agent::IAgentStatic* StaticAgentOf(Agent::IAgent* agent) {
    // The category is tested before AsStatic, and the result of AsStatic is tested as well, so
    // callers get either a usable static agent or null and need no check of their own beyond that.
    if (!agent || agent->GetCategory() != AGENT_CATEGORY_STATIC || !agent->AsStatic()) {
        LogPrintf(LOG_ERROR, "Gadget: agent %u is not static; no gadget made "
                             "(agent->GetCategory() == AGENT_CATEGORY_STATIC)",
                  agent ? agent->GetAgentId() : 0);
        return nullptr;
    }
    return agent->AsStatic();
}

}  // namespace

// The creation word of the agent carries the gadget type; a null agent reads as type 0.
uint32_t GadgetTypeOfAgent(Agent::IAgent* agent) {
    return agent ? agent->GetCreationWord() : 0;
}

// The agent's position is taken as its middle, so half the height is subtracted to reach the base:
// z 30 with height 2 gives 29. The agent must not be null.
Vec3 GadgetAgentBasePosition(Agent::IAgent* agent) {
    Point3f p{};
    agent->GetPosition(&p);
    return Vec3{p.x, p.y, p.z - agent->GetHeight() * 0.5f};
}

// Uses the interpolated body position as it is, without the height correction of the base
// position. The agent must not be null.
Vec3 GadgetAgentBodyPosition(Agent::IAgent* agent) {
    Point3f p{};
    agent->GetInterpolatedBodyPosition(&p);
    return Vec3{p.x, p.y, p.z};
}

// A null result leaves the agent without a notify object and nothing in the table. An absent or
// empty creation behavior is passed on as null data with 0 bytes, and GadgetCreate decides what
// that means for the type.
Agent::IAgentNotify* CGadgetAgentFactory::OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* creationBehavior) {
    Agent::IAgentStatic* staticAgent = StaticAgentOf(agent);
    if (!staticAgent)
        return nullptr;
    const AgentId agentId = staticAgent->GetAgentId();
    const uint32_t bytes = creationBehavior ? creationBehavior->byteCount : 0;
    const uint8_t* data = bytes ? AgentBehaviorGetData(creationBehavior) : nullptr;
    CGadget* gadget = GadgetCreate(m_context, staticAgent, GadgetTypeOfAgent(staticAgent), data, bytes);
    if (!gadget) {
        LogPrintf(LOG_ERROR, "Gadget: agent %u gets no gadget (gadget)", agentId);
        return nullptr;
    }
    m_context->StoreGadget(agentId, gadget);
    // The cast picks the base that GetGadget later compares with the agent's notify pointer; both
    // places must name the same base, since the bases of a class can lie at different addresses.
    return static_cast<Agent::IAgentStaticNotify*>(gadget);
}

Agent::IAgentNotify* CAttackTargetAgentFactory::OnAgentCreate(Agent::IAgent* agent,
                                                              const AgentBehavior* creationBehavior) {
    Agent::IAgentStatic* staticAgent = StaticAgentOf(agent);
    if (!staticAgent)
        return nullptr;
    const AgentId agentId = staticAgent->GetAgentId();
    ReportAttackTargetBehaviorData data;
    const uint32_t bytes = creationBehavior ? creationBehavior->byteCount : 0;
    if (!GadgetReadRecord(bytes ? AgentBehaviorGetData(creationBehavior) : nullptr, bytes, &data,
                          "attack-target record"))
        return nullptr;
    // The owner is looked up in the table alone, and owner id 0 means none. It must be a combatant
    // because the attack target's constructor registers with the owner's health meter without
    // testing it.
    CGadget* owner = data.ownerAgentId ? m_context->FindGadget(data.ownerAgentId) : nullptr;
    if (!owner || !owner->IsCombatant()) {
        LogPrintf(LOG_ERROR, "Gadget: attack target %u names owner %u, %s; dropped (%s)", agentId, data.ownerAgentId,
                  owner ? "which has no health" : "which is no gadget",
                  owner ? "m_owner->IsCombatant()" : "m_owner");
        return nullptr;
    }
    auto* target = MEM_NEW(MEM_ARENA_DEFAULT, GADGET_ATTACK_TARGET_MEM_CATEGORY,
                           CGadgetAttackTarget)(m_context, staticAgent, data, owner);
    m_context->StoreAttackTarget(agentId, target);
    return static_cast<Agent::IAgentStaticNotify*>(target);
}

// The agent system keeps the addresses of the two factory members, so from here on the context
// must stay where it is until its destructor unregisters them.
CContext::CContext() {
    m_attackTargets.SetGrowStep(64);
    m_gadgets.SetGrowStep(64);
    AgentRegisterFactory(AGENT_TYPE_GADGET, &m_gadgetFactory);
    AgentRegisterFactory(AGENT_TYPE_GADGET_ATTACK_TARGET, &m_attackTargetFactory);
}

CContext::~CContext() {
    AgentUnregisterFactory(AGENT_TYPE_GADGET, &m_gadgetFactory);
    AgentUnregisterFactory(AGENT_TYPE_GADGET_ATTACK_TARGET, &m_attackTargetFactory);
    // The factories are gone by now, so no new object can arrive during the teardown. Gadgets go
    // before attack targets: each dying health meter tells the targets registered with it, which
    // can then let go of their owner before they are deleted themselves.
    Reset();
    // Attack targets that outlived their agents' deletion go with the context.
    for (uint32_t i = 0; i < m_attackTargets.Count(); ++i) {
        CGadgetAttackTarget* target = m_attackTargets[i];
        m_attackTargets[i] = nullptr;
        if (target) {
            Agent::AgentForgetNotify(target->GetAgent(), static_cast<Agent::IAgentStaticNotify*>(target));
            MemDelete(target);
        }
    }
    // Observers that stayed are forgotten with the context.
    while (!m_notifyList.IsEmpty())
        m_notifyList.Erase(m_notifyList.Head());
}

// The index is the caller's cursor: start at 0 and pass it back unchanged. With gadgets in slots 3
// and 7 the calls return slot 3 (index now 4), slot 7 (index now 8), then null once the table
// ends.
IGadget* CContext::GetNextGadget(uint32_t& index) {
    while (index < m_gadgets.Count()) {
        CGadget* gadget = m_gadgets[index++];
        if (gadget)
            return gadget;
    }
    return nullptr;
}

CGadget* CContext::FindGadget(AgentId agentId) const {
    return agentId < m_gadgets.Count() ? m_gadgets[agentId] : nullptr;
}

// Stricter than FindGadget: the agent must still exist, be of the gadget type and have this very
// gadget as its notify object. A table entry whose agent has gone or was given another notify
// object is therefore not handed out.
IGadget* CContext::GetGadget(AgentId agentId) {
    if (!agentId)
        return nullptr;
    Agent::IAgent* agent = AgentGet(agentId);
    if (!agent || agent->GetAgentType() != AGENT_TYPE_GADGET)
        return nullptr;
    CGadget* gadget = FindGadget(agentId);
    if (!gadget || agent->GetNotify() != static_cast<Agent::IAgentStaticNotify*>(gadget))
        return nullptr;
    return gadget;
}

IGadgetAttackTarget* CContext::GetAttackTarget(AgentId agentId) {
    if (!agentId)
        return nullptr;
    Agent::IAgent* agent = AgentGet(agentId);
    if (!agent || agent->GetAgentType() != AGENT_TYPE_GADGET_ATTACK_TARGET || agentId >= m_attackTargets.Count())
        return nullptr;
    CGadgetAttackTarget* target = m_attackTargets[agentId];
    if (!target || agent->GetNotify() != static_cast<Agent::IAgentStaticNotify*>(target))
        return nullptr;
    return target;
}

void CContext::Reset() {
    for (uint32_t i = 0; i < m_gadgets.Count(); ++i) {
        CGadget* gadget = m_gadgets[i];
        // The slot is emptied first, so a lookup made by an observer during the deletion does not
        // find the half-destroyed gadget. The agent then forgets its notify pointer, which would
        // otherwise dangle.
        m_gadgets[i] = nullptr;
        if (gadget) {
            Agent::AgentForgetNotify(gadget->GetAgent(), static_cast<Agent::IAgentStaticNotify*>(gadget));
            MemDelete(gadget);
        }
    }
    m_gadgets.SetCount(0);
    m_pendingPoints.SetCount(0);
    m_pendingEntries.SetCount(0);
}

void CContext::AddNotify(IContextNotify* notify) {
    if (!m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    m_notifyList.Remove(notify);
}

// Takes ownership of the gadget. An id that is already in use loses its old gadget, which is
// detached from its agent and deleted before the new one takes the slot.
void CContext::StoreGadget(AgentId agentId, CGadget* gadget) {
    GrowTable(m_gadgets, agentId);
    if (CGadget* old = m_gadgets[agentId]) {
        LogPrintf(LOG_ERROR, "Gadget: agent %u made again; the old gadget goes", agentId);
        m_gadgets[agentId] = nullptr;
        Agent::AgentForgetNotify(old->GetAgent(), static_cast<Agent::IAgentStaticNotify*>(old));
        MemDelete(old);
    }
    m_gadgets[agentId] = gadget;
}

void CContext::StoreAttackTarget(AgentId agentId, CGadgetAttackTarget* target) {
    GrowTable(m_attackTargets, agentId);
    if (CGadgetAttackTarget* old = m_attackTargets[agentId]) {
        LogPrintf(LOG_ERROR, "Gadget: attack target %u made again; the old one goes", agentId);
        m_attackTargets[agentId] = nullptr;
        Agent::AgentForgetNotify(old->GetAgent(), static_cast<Agent::IAgentStaticNotify*>(old));
        MemDelete(old);
    }
    m_attackTargets[agentId] = target;
}

// Context observers hear of the gadget before its own OnCreated runs, so they must not count on
// anything that step sets up.
void CContext::OnGadgetCreated(CGadget* gadget) {
    m_notifyList.ForEach(&IContextNotify::OnGadgetCreated, static_cast<IGadget*>(gadget));
    gadget->OnCreated();
}

void CContext::OnGadgetConcealed(CGadget* gadget) {
    m_notifyList.ForEach(&IContextNotify::OnGadgetConcealed, static_cast<IGadget*>(gadget));
}

void CContext::OnGadgetRevealed(CGadget* gadget) {
    m_notifyList.ForEach(&IContextNotify::OnGadgetRevealed, static_cast<IGadget*>(gadget));
}

// Observers are called while the gadget is whole and still in its slot. The slot is cleared only
// if it holds this gadget, so a successor under the same id is kept; the gadget is deleted in
// either case.
void CContext::OnGadgetDeleted(CGadget* gadget) {
    m_notifyList.ForEach(&IContextNotify::OnGadgetDeleted, static_cast<IGadget*>(gadget));
    const AgentId agentId = gadget->GetAgent()->GetAgentId();
    if (agentId < m_gadgets.Count() && m_gadgets[agentId] == gadget)
        m_gadgets[agentId] = nullptr;
    else
        LogPrintf(LOG_ERROR, "Gadget: deleted gadget of agent %u was not in the table (index < m_count)", agentId);
    MemDelete(gadget);
}

void CContext::OnAttackTargetCreated(CGadgetAttackTarget* target) {
    m_notifyList.ForEach(&IContextNotify::OnAttackTargetCreated, static_cast<IGadgetAttackTarget*>(target));
}

// Follows the same order as for gadgets: observers first, then the slot, then the deletion. The
// caller must not touch the target afterwards.
void CContext::OnAttackTargetDeleted(CGadgetAttackTarget* target) {
    m_notifyList.ForEach(&IContextNotify::OnAttackTargetDeleted, static_cast<IGadgetAttackTarget*>(target));
    const AgentId agentId = target->GetAgent()->GetAgentId();
    if (agentId < m_attackTargets.Count() && m_attackTargets[agentId] == target)
        m_attackTargets[agentId] = nullptr;
    else
        LogPrintf(LOG_ERROR, "Gadget: deleted attack target of agent %u was not in the table (index < m_count)",
                  agentId);
    MemDelete(target);
}

void CContext::OnAttackTargetActiveChanged(CGadgetAttackTarget* target) {
    m_notifyList.ForEach(&IContextNotify::OnAttackTargetActiveChanged, static_cast<IGadgetAttackTarget*>(target));
}

namespace {

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_GADGET_CLIENT, GadgetClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_GADGET_CLIENT, GadgetClientContextDestroy);
    GadgetClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_GADGET, "Game.Gadget.Client", Startup);

}  // namespace

}  // namespace GadgetClient

namespace {

CombatClient::ICombatant* FindGadgetCombatant(AgentId agentId) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agentId) : nullptr;
    // IsCombatant is asked first because GetCombatant asserts it; a gadget without health yields
    // null here.
    return gadget && gadget->IsCombatant() ? gadget->GetCombatant() : nullptr;
}

}  // namespace

void* GadgetClientContextCreate() {
    // The combat module reaches the gadgets' combatants through the context.
    CombatClient::CombatClientSetGadgetCombatantFinder(FindGadgetCombatant);
    // The slot stores an untyped pointer, so it is made from the interface type.
    // GadgetClientContextDestroy casts back through the same type, and the two must change
    // together.
    return static_cast<GadgetClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, GadgetClient::GADGET_MEM_CATEGORY, GadgetClient::CContext)());
}

// A slot that already holds a different context is left alone; only the given context is deleted.
void GadgetClientContextDestroy(void* context) {
    // Modules destroyed after this one find no context.
    if (PropContext* prop = PropContextGet(); prop && prop->slot[PROP_SLOT_GADGET_CLIENT] == context)
        prop->slot[PROP_SLOT_GADGET_CLIENT] = nullptr;
    MemDelete(static_cast<GadgetClient::CContext*>(static_cast<GadgetClient::IContext*>(context)));
}
