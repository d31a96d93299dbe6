#pragma once
// Agent selection. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Agent {
class IAgent;
}

namespace AgentSelection {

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
};

}  // namespace AgentSelection

AgentSelection::IContext* AgentSelectionContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void AgentSelectionContextSet(AgentSelection::IContext* context);
