#pragma once
// The movement module: turns the local player's movement input into orders
// for the controlled character. The view, the UI and the character module
// drive it through this context.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace Agent {
class IAgent;
}

namespace Movement {

// A pick of the world view: its flags tell which of its two points is the
// picked spot.
constexpr uint32_t PICK_FLAG_FIRST_POINT = 0x2;
constexpr uint32_t PICK_FLAG_SECOND_POINT = 0x10000000;
struct PickRecord {
    uint32_t flags;
    Vec3 first;
    Vec3 second;
};

class IMovementNotify {
public:
    virtual void OnIdleChanged(bool idle) = 0;

protected:
    ~IMovementNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // The view's module calls.
    virtual void Start() {}
    virtual void Stop() {}
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game seconds, unscaled seconds); runs the update.
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)unscaledSeconds;
        Update(seconds);
    }
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}

    // Per-frame update with the elapsed seconds.
    virtual void Update(float dt) { (void)dt; }
    virtual bool RequestEvade() { return false; }
    // Turns the controlled character toward an agent.
    virtual void FaceAgent(Agent::IAgent* agent) { (void)agent; }
    virtual void Shutdown() {}
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void AddNotify(IMovementNotify* notify) { (void)notify; }
    virtual void RemoveNotify(IMovementNotify* notify) { (void)notify; }
    virtual void StopAutoRun() {}
    // Developer teleports; false when nothing was asked of the character.
    virtual bool TeleportToPick(const PickRecord& pick) { (void)pick; return false; }
    virtual bool TeleportToMapLocation(uint32_t index) { (void)index; return false; }
    virtual bool TeleportToScreenPoint(const Vec2& point) { (void)point; return false; }
    // Opens the "Movement Tweaker" panel, or closes it when open.
    virtual void ToggleTweaker() {}
    virtual Vec3 GetFacing() { return Vec3{1, 0, 0}; }
    virtual void GetButtons(uint32_t* count, const uint32_t** array) {
        *count = 0;
        *array = nullptr;
    }
    virtual void GetControls(uint32_t* count, const uint32_t** array) {
        *count = 0;
        *array = nullptr;
    }
    virtual Vec3 GetMoveDirection() { return Vec3{0, 0, 0}; }
    virtual Vec3 GetInputVector() { return Vec3{0, 0, 0}; }
    virtual float GetTurnInput() { return 0; }
    virtual bool IsAutoRunning() { return false; }
    virtual bool IsIdle() { return true; }
    virtual bool ButtonDown(uint32_t button) { (void)button; return false; }
    virtual bool ButtonUp(uint32_t button) { (void)button; return false; }
    virtual void RefreshIdle() {}
    virtual void ControlDown(uint32_t control, bool* consumed) { (void)control; *consumed = false; }
    virtual void ControlUp(uint32_t control) { (void)control; }
    virtual void MouseButtonDown(uint32_t button, uint32_t held) { (void)button; (void)held; }
    virtual void MouseButtonUp(uint32_t button, uint32_t held) { (void)button; (void)held; }

    // Character notifications.
    virtual void OnAgentControlChanged(uint32_t kind, bool enabled) { (void)kind; (void)enabled; }
    virtual void OnOrderRemoved(bool secondary) { (void)secondary; }
    virtual void OnAgentFacingSet(const Vec3& facing) { (void)facing; }
    virtual void OnAgentTeleported(const Vec3& facing) { (void)facing; }
    virtual void OnDeath() {}
    virtual void OnDowned() {}
    virtual void OnPetChanged() {}
    virtual void OnAgentStateChanged() {}
    // A skill order started a step: steps are the skill animation's 17-byte
    // step records (null when the animation was not found).
    virtual void OnSkillStep(const uint8_t* steps, uint32_t stepCount, uint32_t stepIndex) {
        (void)steps, (void)stepCount, (void)stepIndex;
    }
    // Preference and agent-selection changes.
    virtual void PrefFlagChanged(uint32_t pref, bool value) { (void)pref; (void)value; }
    virtual void OnSelectionChanged() {}

    // Takes an agent command record of the view's movement input.
    virtual void TakeCommand(const void* command) { (void)command; }
};

}  // namespace Movement

Movement::IContext* MovementContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void MovementContextSet(Movement::IContext* context);
