#pragma once
// The movement module. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace Movement {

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
    virtual void InputStart() {}
    virtual void InputStop() {}
    // Takes an agent command record of the movement input.
    virtual void TakeCommand(const void* command) { (void)command; }
    virtual bool IsPlayerMoving() { return false; }
    // The player's movement heading (x and y) and the move vector of the
    // current input.
    virtual Vec3 GetHeading() { return Vec3{1, 0, 0}; }
    virtual Vec3 GetMoveVector() { return Vec3{0, 0, 0}; }
    // Mouse buttons over the world: (button, held-button mask, normalised position).
    virtual void ButtonDown(uint32_t button, uint32_t heldMask, Vec2 position) {
        (void)button, (void)heldMask, (void)position;
    }
    virtual void ButtonUp(uint32_t button, uint32_t heldMask) { (void)button, (void)heldMask; }
};

}  // namespace Movement

Movement::IContext* MovementContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void MovementContextSet(Movement::IContext* context);
