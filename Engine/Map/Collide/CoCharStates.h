#pragma once
// The movement states of a character: each step the character's context
// picks the next state from the character's position against sea level, its
// support by the ground and its requests, and computes its velocity. Kit
// units (z up, sea level at z = 0) and seconds.

#include "Core/Basics/Vector.h"

namespace MapCollide {

enum ECharState : uint32_t {
    CHAR_STATE_ON_GROUND = 0,
    CHAR_STATE_JUMPING = 1,
    CHAR_STATE_IN_AIR = 2,
    CHAR_STATE_SWIMMING_DEEP = 5,
    CHAR_STATE_SWIMMING_SURFACE = 6,
};

enum ECharSupport : uint32_t {
    CHAR_SUPPORT_NONE = 0,
    CHAR_SUPPORT_SLIDING = 1,
    CHAR_SUPPORT_FULL = 2,
};

// The character collider's flag word, as the states read it.
constexpr uint32_t CHAR_FLAG_NO_ACCEL_LIMIT = 0x100;
constexpr uint32_t CHAR_FLAG_MOVING_TO_POINT = 0x1000;
constexpr uint32_t CHAR_FLAG_TYPE2 = 0x2000;
constexpr uint32_t CHAR_FLAG_KEEP_SPEED = 0x4000;
constexpr uint32_t CHAR_FLAG_TURN_LIMITS = 0x8000;
constexpr uint32_t CHAR_FLAG_STEP_ASLEEP = 0x80000;
constexpr uint32_t CHAR_FLAG_NO_SWIMMING = 0x100000;
constexpr uint32_t CHAR_FLAG_JUMP = 0x200000;
constexpr uint32_t CHAR_FLAG_JUMP_TIMED = 0x400000;

// Output flags.
constexpr uint32_t CHAR_OUTPUT_CLAMPED = 0x1;
constexpr uint32_t CHAR_OUTPUT_REACHED = 0x2;

constexpr float CHAR_GRAVITY = -40.625f;
constexpr float CHAR_DEFAULT_SPEED = 7.625f;
constexpr float CHAR_SWIM_LINE = -1.25f;
constexpr float CHAR_SURFACE_BAND = -1.45f;
constexpr float CHAR_DEFAULT_JUMP_HEIGHT = 1.75f;
constexpr float CHAR_TURN_CAP_SIDE = 5.625f;
constexpr float CHAR_TURN_CAP_BACK = 3.28125f;

struct CharSurface {
    uint32_t supported;  // ECharSupport
    Vec3 normal;
    Vec3 velocity;
};

struct CharMovementInput {
    float inputLR = 0.0f;
    float inputUD = 0.0f;  // -1 moves forward
    Vec3 up{0, 0, 1};
    Vec3 forward{};
    CharSurface surface{CHAR_SUPPORT_FULL, Vec3{0, 0, 1}, Vec3{}};
    float stepStart = 0.0f;
    float stepEnd = 0.0f;
    float duration = 0.04f;
    float invDuration = 25.0f;
    Vec3 position{};
    Vec3 velocity{};
    Vec3 gravity{0, 0, CHAR_GRAVITY};
    uint32_t turnClass = 0;  // 0 ahead, 1 behind, 2 to the side
    uint32_t flags = 0;
    float speed = CHAR_DEFAULT_SPEED;
    Vec3 target{};
    Vec3 arrivalTolerance{0.02f, 0.02f, 0.02f};
    uint32_t jumpMs = 0;  // the timed jump's duration
};

struct CharMovementOutput {
    Vec3 velocity{};
    Vec3 extra{};
    uint32_t flags = 0;
    Vec3 direction{};
    float requestedSpeed = 0.0f;
};

// Whether the character at z (kit) is in water, and then its water state.
bool CharIsInWater(const CharMovementInput& input, uint32_t* waterState);

class CCharacterContext {
public:
    explicit CCharacterContext(uint32_t initialState) : m_state(initialState) {}

    // One step: the transition, then the state's velocity (a new state's
    // first velocity comes from its entry), then the output filter.
    void Update(const CharMovementInput& input, CharMovementOutput* output);
    uint32_t GetState() const { return m_state; }
    void SetFilter(bool on) { m_filter = on; }
    void ResetSliding() { m_slidingCount = 0; }

    uint8_t m_previousState = 0;
    uint8_t m_unsupportedCount = 0;
    uint8_t m_slidingCount = 0;
    uint8_t m_stateFlags = 0;  // bit 0: entering

private:
    void SetState(uint32_t state, const CharMovementInput& input, CharMovementOutput* output);
    uint32_t SelectTransition(const CharMovementInput& input) const;
    void ComputeVelocity(const CharMovementInput& input, CharMovementOutput* output);
    void GroundVelocity(const CharMovementInput& input, CharMovementOutput* output, bool inAir);
    void JumpVelocity(const CharMovementInput& input, CharMovementOutput* output) const;
    void SwimVelocity(const CharMovementInput& input, CharMovementOutput* output, float blend, float accel) const;

    uint32_t m_state;
    bool m_filter = true;
};

}  // namespace MapCollide
