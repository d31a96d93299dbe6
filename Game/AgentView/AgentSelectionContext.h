#pragma once
// Agent selection. The view drives it through this context; until the
// module is built, the installed context is one that does nothing. The
// slot lives in this header so that modules below the agent view (the
// character module's skill bar) reach it without linking the view.

#include "Core/Basics/Types.h"
#include "Core/Common/ContextSlot.h"

namespace Agent {
class IAgent;
}

namespace AgentSelection {

// Each operation gets the selection's previous value; the new one is read
// from the context.
class IAgentSelectionNotify {
public:
    virtual void OnActionChaseSelectionChanged(Agent::IAgent* previous) { (void)previous; }
    virtual void OnTargetSelectionChanged(Agent::IAgent* previous) { (void)previous; }
    virtual void OnAutoSelectionChanged(Agent::IAgent* previous) { (void)previous; }
    virtual void OnHostileTargetSelectionChanged(Agent::IAgent* previous) { (void)previous; }
    virtual void OnHoverSelectionChanged(Agent::IAgent* previous) { (void)previous; }
    virtual void OnInteractionSelectionChanged(Agent::IAgent* previous) { (void)previous; }
    virtual void OnLockedSelectionChanged(Agent::IAgent* previous) { (void)previous; }
    virtual void OnSkillTargetSelectionChanged(Agent::IAgent* previous) { (void)previous; }

protected:
    ~IAgentSelectionNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    virtual void SetGameplay(bool gameplay) { (void)gameplay; }
    // The name of the agent selection points at; empty when none.
    virtual const wchar* GetSelectedName() { return u""; }
    // The selections: the current one (the locked one, else the automatic
    // one), the locked one and the one interactions go to; null for none.
    virtual Agent::IAgent* GetSelection() { return nullptr; }
    virtual Agent::IAgent* GetLockedSelection() { return nullptr; }
    virtual Agent::IAgent* GetInteractionSelection() { return nullptr; }
    // The best automatic candidate: the highest-scoring agent within 3000
    // units of the controlled character; null for none.
    virtual Agent::IAgent* GetBestAutoCandidate() { return nullptr; }
    virtual void SetLockedSelection(Agent::IAgent* agent) { (void)agent; }
    virtual void SetSkillTargetSelection(Agent::IAgent* agent) { (void)agent; }
    // The agent the controlled character chases to act on it; null for
    // none. Only an agent that passes the test may be set.
    virtual bool AgentCanBeActionChaseSelection(Agent::IAgent* agent) {
        (void)agent;
        return false;
    }
    virtual void SetActionChaseSelection(Agent::IAgent* agent) { (void)agent; }
    // Observers of the selections; the context that does nothing keeps none.
    virtual void RegisterNotify(IAgentSelectionNotify* notify) { (void)notify; }
    virtual void UnregisterNotify(IAgentSelectionNotify* notify) { (void)notify; }
};

inline TContextSlot<IContext> s_agentSelectionSlot;

}  // namespace AgentSelection

inline AgentSelection::IContext* AgentSelectionContext() {
    return AgentSelection::s_agentSelectionSlot.Get();
}
// Installs a context in place of the built-in one (null: the built-in one again).
inline void AgentSelectionContextSet(AgentSelection::IContext* context) {
    AgentSelection::s_agentSelectionSlot.Set(context);
}
