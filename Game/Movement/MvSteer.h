#pragma once
// Steering arithmetic of the movement module: composing the move direction,
// the dueling stop band, evade directions and move-order throttling.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace Movement {

// Module-wide tunables, changed only through the tweaker panel.
struct Tunables {
    float stopDistance = 50.0f;
    float stopAngleCos = 0.8660254f;         // cos 30 degrees
    float maxRotationRate = 2.0943952f;      // 120 degrees per second
    bool throttling = true;
    uint32_t throttlingMs = 120;
    float gamepadDeadZone = 0.3f;
};
Tunables* MovementTunables();

// Evade directions.
enum EEvadeDirection : uint32_t {
    EVADE_BACKWARD,
    EVADE_BACKWARD_LEFT,
    EVADE_BACKWARD_RIGHT,
    EVADE_FORWARD,
    EVADE_FORWARD_LEFT,
    EVADE_FORWARD_RIGHT,
    EVADE_LEFT,
    EVADE_RIGHT,
};

// The evade direction for lateral and forward input bent by the turn keys.
// False when there is no direction and the evade is not forced.
bool MovementEvadeDirection(float lateral, float forward, float turn, bool forced, uint32_t* direction);

// The move direction for facing `facing` and input vector `input` in state
// group `stateGroup`. Zero input gives a zero move. False when the result is
// not normalisable (no usable direction): `move` is then zero.
bool MovementComposeMove(const Vec3& facing, const Vec3& input, uint32_t stateGroup, Vec3* move);

// True when a move `move` toward a duelled target in direction `toTarget`
// (squared distance `distanceSq`, radii sum `radii`) stops in the band.
bool MovementInDuelStop(const Vec3& move, const Vec3& toTarget, float distanceSq, float radii,
                        const Tunables& tunables);

// Decides which move orders go out.
class CMoveSender {
public:
    // True when MoveDir(move, facing) is to be issued now; then the send is
    // recorded. `changed`: the input or walk flag changed since the last update.
    bool Send(const Vec3& move, const Vec3& facing, bool forced, bool changed, uint32_t nowMs,
              const Tunables& tunables);
    uint32_t LastSendMs() const { return m_lastSendMs; }

private:
    bool SendUnthrottled(const Vec3& move, const Vec3& facing, bool forced, uint32_t nowMs);
    bool Differs(const Vec3& move, const Vec3& facing) const;
    void Record(const Vec3& move, const Vec3& facing, uint32_t nowMs);

    Vec3 m_lastMove{1, 0, 0};
    Vec3 m_lastFacing{1, 0, 0};
    uint32_t m_lastSendMs = 0;
};

}  // namespace Movement
