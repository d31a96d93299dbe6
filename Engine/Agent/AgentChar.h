/*
 * Declares both directions of traffic with a character agent. Orders and queries go in through
 * IAgentChar; commands, landings, state and control changes come back through an IAgentCharNotify,
 * which the factory for the agent's type returns when the agent is created. An order carries a
 * flags word that names, among other things, the control layer it works on, and it may be refused
 * if the client does not control that layer. Fall and state records are handed to the listener by
 * reference during the call, so a listener that wants to keep one copies it.
 */
#pragma once
// The character agent: every character of the world, with its character
// collider, two control layers, its agent state and fall tracking.

#include "Engine/Agent/Agent.h"
#include "Engine/Map/Collide/CollideColliders.h"

namespace Agent {

class CAgentPath;

// Character flags.
constexpr uint32_t CHAR_FLAG_TYPE2 = 0x001;
// The flags are single bits and can be combined in one word. The two layer bits are neighbours, so
// the bit of layer n is CHAR_FLAG_CONTROL_LAYER0 << n: layer 1 gives 0x008 << 1 = 0x010.
constexpr uint32_t CHAR_FLAG_SIMPLE = 0x002;
constexpr uint32_t CHAR_FLAG_CONTROLLED = 0x004;
constexpr uint32_t CHAR_FLAG_CONTROL_LAYER0 = 0x008;
constexpr uint32_t CHAR_FLAG_CONTROL_LAYER1 = 0x010;
constexpr uint32_t CHAR_FLAG_FALLING = 0x020;
constexpr uint32_t CHAR_FLAG_FALL_INTERRUPTED = 0x040;
constexpr uint32_t CHAR_FLAG_SERVER_SIMULATED = 0x080;
constexpr uint32_t CHAR_FLAG_NO_SWIMMING = 0x100;

// Agent states.
enum EAgentCharState : uint32_t {
    // The values run in blocks by medium: 0 to 2 on the ground (medium 0), 3 and 4 in the air
    // (medium 1), 5 to 8 in water (medium 2). A new state put in the middle would shift the
    // numbers after it.
    CHAR_STATE_STANDING = 0,
    CHAR_STATE_SLIDING = 1,
    CHAR_STATE_MOVING = 2,
    CHAR_STATE_FALLING = 3,
    CHAR_STATE_RISING = 4,
    CHAR_STATE_DEEP_IDLE = 5,
    CHAR_STATE_DEEP_SWIMMING = 6,
    CHAR_STATE_SURFACE_IDLE = 7,
    CHAR_STATE_SURFACE_SWIMMING = 8,
};
bool AgentCharStateIsIdle(uint32_t state);
uint32_t AgentCharStateMedium(uint32_t state);

// One finished fall. When it continues an earlier fall, the totals include that part and the first
// fields give it alone: 100 ms and 30 units, then 100 ms and 50 units, is reported as 200 and 80
// with 100 and 30. For a fall on its own the first fields are 0.
struct AgentFallRecord {
    uint32_t durationMs;
    // Landing z minus starting z. Map z grows downward, so a positive drop is a descent, and
    // landing above the start is negative: from 190 to 130 gives -60.
    float drop;
    uint32_t firstDurationMs;
    float firstDrop;
};

// Holds both sides of one change, so a listener need not remember the state before it. Standing to
// rising reads 0, 0, 4, 1.
struct AgentStateRecord {
    uint32_t oldState;
    uint32_t oldMedium;
    uint32_t newState;
    uint32_t newMedium;
};

// The handlers have empty bodies, so a listener overrides just those it needs. The casts to void
// only keep unused parameters from raising warnings.
class IAgentCharNotify : public IAgentNotify {
public:
    // Told on a real change only: setting a layer to the value it already has reports nothing.
    virtual void OnClientControlChanged(uint32_t layer, bool enabled) { (void)layer, (void)enabled; }
    // Also told when water ends the fall, not just ground.
    virtual void OnLanded(const AgentFallRecord& fall) { (void)fall; }
    virtual void OnStateChanged(const AgentStateRecord& state) { (void)state; }
    virtual void OnCharSetFacing(const Vec3& facing, uint32_t flags, const AgentBehavior* behavior) {
        (void)facing, (void)flags, (void)behavior;
    }
    virtual void OnCharMoveDirection(const Vec3& direction, const Vec3& facing, uint32_t flags,
                                     const AgentBehavior* behavior) {
        (void)direction, (void)facing, (void)flags, (void)behavior;
    }
    virtual void OnCharMoveTimedBegin(const Vec3& direction, const Vec3& facing, float speed, uint32_t durationMs,
                                      uint32_t flags, const AgentBehavior* behavior) {
        (void)direction, (void)facing, (void)speed, (void)durationMs, (void)flags, (void)behavior;
    }
    virtual void OnCharMoveTimedEnd(const Vec3& direction, const Vec3& facing, float speed, uint32_t durationMs,
                                    uint32_t flags, const AgentBehavior* behavior) {
        (void)direction, (void)facing, (void)speed, (void)durationMs, (void)flags, (void)behavior;
    }
    virtual void OnCharPathBegin(CAgentPath* path, float speed, uint32_t durationMs, uint32_t flags,
                                 const AgentBehavior* behavior) {
        (void)path, (void)speed, (void)durationMs, (void)flags, (void)behavior;
    }
    virtual void OnCharPathEnd(CAgentPath* path, float speed, uint32_t durationMs, uint32_t flags,
                               const AgentBehavior* behavior) {
        (void)path, (void)speed, (void)durationMs, (void)flags, (void)behavior;
    }
    virtual void OnCharRotate(float turnFactor, uint32_t flags, const AgentBehavior* behavior) {
        (void)turnFactor, (void)flags, (void)behavior;
    }
    virtual void OnCharTeleport(const Point3f& position, const Vec3& facing, uint32_t longRunning, uint32_t flags,
                                const AgentBehavior* behavior) {
        (void)position, (void)facing, (void)longRunning, (void)flags, (void)behavior;
    }
    virtual void OnCharMoveToPointBegin(const Point3f& target, float speed, uint32_t durationMs, uint32_t flags,
                                        const AgentBehavior* behavior) {
        (void)target, (void)speed, (void)durationMs, (void)flags, (void)behavior;
    }
    virtual void OnCharMoveToPointEnd(const Point3f& target, float speed, uint32_t durationMs, uint32_t flags,
                                      const AgentBehavior* behavior) {
        (void)target, (void)speed, (void)durationMs, (void)flags, (void)behavior;
    }
    virtual void OnCharJump(uint32_t flags, const AgentBehavior* behavior) { (void)flags, (void)behavior; }
    // Told when the collider is released by something other than the agent. The agent does not
    // survive this; it is destroyed as well.
    virtual void OnCharColliderLost() {}

protected:
    // Protected and not virtual, so a listener cannot be deleted through this type. The
    // implementation has to free itself.
    ~IAgentCharNotify() = default;
};

class IAgentChar : public IAgent {
public:
    // Commands the client issues for the character it controls.
    virtual void ActionAt(const Vec3& facing, uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior) = 0;
    // Returns nothing, like the other commands: one that is refused is not queued, and the caller
    // learns of it only by looking at the agent.
    virtual void SetFacingCommand(const Vec3& facing, uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void MoveDirectionTimed(const Vec3& direction, const Vec3& facing, float speed, uint32_t durationMs,
                                    uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void MoveDirection(const Vec3& direction, const Vec3& facing, uint32_t flags,
                               const AgentBehavior* behavior) = 0;
    virtual void MoveOnPath(CAgentPath* path, float speed, uint32_t durationMs, uint32_t flags,
                            const AgentBehavior* behavior) = 0;
    virtual void MoveRotate(float turnFactor, uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void MoveRotateToFace(uint32_t durationMs, const Vec3& facing, uint32_t flags,
                                  const AgentBehavior* behavior) = 0;
    virtual void MoveTeleport(const Point3f& position, const Vec3& facing, uint32_t longRunning, uint32_t flags,
                              const AgentBehavior* behavior) = 0;
    virtual void MoveToPoint(const Point3f& target, float speed, uint32_t durationMs, uint32_t moveOption,
                             uint32_t flags, const AgentBehavior* behavior) = 0;
    // Does nothing while the character is off the ground.
    virtual void Jump(uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void JumpCustom(uint32_t jumpParam, uint32_t flags, const AgentBehavior* behavior) = 0;
    // Queries through the collider (map units); a miss zeroes the outputs.
    // A ray's hit on a moving platform is in the platform's frame, with its
    // section word.
    virtual bool CastRay(const Point3f& from, const Point3f& to, Point3f* hit, Vec3* normal) = 0;
    virtual bool CastShape(const Point3f& from, const Point3f& to, Vec3* hit, Vec3* normal) = 0;
    virtual bool CastShapeBy(const Vec3& displacement, Vec3* hit, Vec3* normal) = 0;
    // A visible character asks its collider for a route to the target
    // (straight when direct); a route of any points comes back as a new
    // path with one reference for the caller. The collider's answer, 0 to 3.
    virtual uint32_t FindPath(const Point3f& target, bool direct, CAgentPath** path) = 0;
    virtual void SetGravity(float value) = 0;
    virtual void SetTurnSpeed(float value) = 0;
    virtual void SetSpeed(float value) = 0;
    virtual void SetSwimmingDisabled(bool disabled) = 0;
    virtual bool IsSettled() = 0;
    // Never below 0, unlike the drop in the landing record, which keeps its sign. The last fall
    // stays readable after the landing.
    virtual float GetFallDistance() = 0;
    // 0 until the first fall, then the running time of the current fall, and after a landing the
    // length of the last one.
    virtual uint32_t GetFallDuration() = 0;
    virtual float GetGravity() = 0;
    virtual float GetTurnSpeed() = 0;
    // Turn speed times the factor of the turn in progress, in radians a second: 3 * 0.5 = 1.5.
    // Raising the turn speed to 6 during the turn makes it 3.
    virtual float GetTurnRate() = 0;
    virtual float GetSpeed() = 0;
    virtual float GetCurrentSpeed() = 0;
    virtual float GetColliderSpeed() = 0;
    virtual uint32_t GetAgentState() = 0;
    virtual bool IsControlledChar() = 0;
    virtual bool IsFalling() = 0;
    virtual bool IsInWater() = 0;
    virtual bool IsRevealed() = 0;
    virtual bool IsSwimmingDisabled() = 0;
    virtual bool HasClientControl(uint32_t layer) = 0;
};

// The character agent class of the creation command (category 0).
CAgentBase* AgentCharCreate(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior);

}  // namespace Agent
