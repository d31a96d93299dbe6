#pragma once
// Agent selection: which agents the player points at, aims at and can
// interact with. The slot lives in this header so that modules below the
// agent view (the character module's skill bar) reach it without linking
// the view; until the selection context is installed, the built-in one
// selects nothing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Common/ContextSlot.h"

namespace Agent {
class IAgent;
}

namespace AgentSelection {

// Input actions the selection handles.
constexpr uint32_t AGENT_SELECTION_ACTION_LOCK = 147;
constexpr uint32_t AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH = 175;
constexpr uint32_t AGENT_SELECTION_ACTION_CYCLE_ALLIES_FRESH = 176;
constexpr uint32_t AGENT_SELECTION_ACTION_CYCLE_ENEMIES = 177;
constexpr uint32_t AGENT_SELECTION_ACTION_CYCLE_ALLIES = 178;
// Input flag: walk backward.
constexpr uint32_t AGENT_SELECTION_FLAG_REVERSE = 1u << 2;

// Cycle modes.
constexpr uint32_t AGENT_SELECTION_CYCLE_ENEMIES = 0;
constexpr uint32_t AGENT_SELECTION_CYCLE_ALLIES = 1;
constexpr uint32_t AGENT_SELECTION_CYCLE_NONE = 2;

// Each operation gets the selection's previous value; the new one is read
// from the selection.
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

// The built-in answers select nothing and keep no observers.
class IAgentSelection {
public:
    virtual ~IAgentSelection() = default;
    virtual bool AgentCanBeActionChaseSelection(Agent::IAgent* agent) {
        (void)agent;
        return false;
    }
    virtual bool AgentCanBeSelection(Agent::IAgent* agent) {
        (void)agent;
        return false;
    }
    virtual bool IsInInteractionRange(Agent::IAgent* agent) {
        (void)agent;
        return false;
    }
    virtual float GetAutoSelectionScore(Agent::IAgent* agent) {
        (void)agent;
        return 0.0f;
    }
    virtual Agent::IAgent* GetActionChaseSelection() { return nullptr; }
    // The locked selection, else the auto selection.
    virtual Agent::IAgent* GetTargetSelection() { return nullptr; }
    virtual Agent::IAgent* GetAutoSelection() { return nullptr; }
    virtual Agent::IAgent* GetHostileTargetSelection() { return nullptr; }
    virtual Agent::IAgent* GetInteractionSelection() { return nullptr; }
    virtual Agent::IAgent* GetLockedSelection() { return nullptr; }
    virtual Agent::IAgent* GetHoverSelection() { return nullptr; }
    // The cursor ray; null out pointers are skipped.
    virtual void GetCursorHit(bool* hit, Vec3* origin, Vec3* hitPoint, Vec3* direction, Vec3* normal) {
        if (hit)
            *hit = false;
        (void)origin, (void)hitPoint, (void)direction, (void)normal;
    }
    // The best cycle candidate around the controlled agent; null for none.
    virtual Agent::IAgent* FindCycleCandidate(uint32_t mode) {
        (void)mode;
        return nullptr;
    }
    // The input actions handled.
    virtual void GetInputActions(TFArray<uint32_t>* keys) { (void)keys; }
    virtual Agent::IAgent* GetSkillTargetSelection() { return nullptr; }
    virtual void Advance(float dt) { (void)dt; }
    virtual void ClearSelections() {}
    virtual void RegisterNotify(IAgentSelectionNotify* notify) { (void)notify; }
    virtual void UnregisterNotify(IAgentSelectionNotify* notify) { (void)notify; }
    // Only an agent that passes AgentCanBeActionChaseSelection may be set.
    virtual void SetActionChaseSelection(Agent::IAgent* agent) { (void)agent; }
    virtual void SetGroundTargeting(bool on) { (void)on; }
    virtual void SetLockedSelection(Agent::IAgent* agent) { (void)agent; }
    virtual void SetSkillTargetSelection(Agent::IAgent* agent) { (void)agent; }
    virtual void SetHoverEnabled(bool on) { (void)on; }
    virtual void SetCursorPosition(float x, float y) { (void)x, (void)y; }
    virtual void SetContextModeGame() {}
    virtual void SetContextModeMinipetBattle() {}
    virtual void SetContextModeNull() {}
    // True when handled.
    virtual bool OnInputActionBegin(uint32_t action, uint32_t flags) {
        (void)action, (void)flags;
        return false;
    }
    virtual bool OnInputActionEnd(uint32_t action, uint32_t flags) {
        (void)action, (void)flags;
        return false;
    }
};

inline TContextSlot<IAgentSelection> s_agentSelectionSlot;

}  // namespace AgentSelection

inline AgentSelection::IAgentSelection* AgentSelectionContext() {
    return AgentSelection::s_agentSelectionSlot.Get();
}
// Installs a selection in place of the built-in one (null: the built-in one again).
inline void AgentSelectionContextSet(AgentSelection::IAgentSelection* context) {
    AgentSelection::s_agentSelectionSlot.Set(context);
}
