#pragma once
// The movement input: control states set by game controls, a gamepad button
// and the mouse buttons, double taps that become evades, the idle test, and
// the per-update reading into an input vector, walk flag and turn input.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <functional>

namespace Movement {

// Game control ids handled by the movement input.
enum EControl : uint32_t {
    CONTROL_AUTO_RUN = 128,
    CONTROL_MOVE_DOWN_WALK = 150,
    CONTROL_MOVE_UP = 151,
    CONTROL_STRAFE_LEFT = 173,
    CONTROL_STRAFE_RIGHT = 174,
    CONTROL_TURN_LEFT = 183,
    CONTROL_TURN_RIGHT = 184,
    CONTROL_WALK_BACKWARD = 199,
    CONTROL_WALK_FLIP = 200,
    CONTROL_WALK_FORWARD = 201,
};
constexpr uint32_t CONTROL_COUNT = 10;
extern const uint32_t kControls[CONTROL_COUNT];

// The gamepad button that acts as MoveUp.
constexpr uint32_t BUTTON_MOVE_UP = 133;

enum EControlState : uint32_t {
    STATE_AUTO_RUN,
    STATE_FORWARD,
    STATE_BACKWARD,
    STATE_STRAFE_LEFT,
    STATE_STRAFE_RIGHT,
    STATE_TURN_LEFT,
    STATE_TURN_RIGHT,
    STATE_MOVE_UP,
    STATE_MOVE_DOWN_WALK,
    STATE_COUNT
};

// Double-tap codes.
constexpr uint32_t KEYSTATES = 9;
constexpr uint32_t kDoubleTapWindowMs = 200;

// Requests raised by a control press; the context acts on them.
enum EInputRequest : uint32_t {
    REQUEST_WALK_FLIP = 0x800,
    REQUEST_JUMP = 0x1000,
    REQUEST_EVADE = 0x2000,
};

// Mouse mask bits.
constexpr uint32_t MOUSE_LEFT = 1;
constexpr uint32_t MOUSE_RIGHT = 4;
constexpr uint32_t MOUSE_ANY = 7;

// Character state groups.
enum EStateGroup : uint32_t { STATE_GROUP_LAND, STATE_GROUP_UNDER_WATER, STATE_GROUP_SURFACE };

// What reading the input needs of the world around it.
struct InputEnv {
    bool chasing = false;
    uint32_t stateGroup = STATE_GROUP_LAND;
    bool gamepadCamera = false;  // the gamepad camera mode is on
    bool duelingCamera = false;  // the dueling camera is on
    bool freeLooking = false;    // the camera is free-looking
    bool agentAtRest = true;
    bool firstPerson = false;      // CameraFirstPerson preference
    bool cameraDueling = false;    // CameraDueling preference
    bool hasTarget = false;        // agent selection has a target
    Vec2 leftStick{0, 0};
    Vec2 rightStick{0, 0};
    float maxRotationRate = 2.0943952f;  // radians per second
};

struct InputReading {
    Vec3 vector{0, 0, 0};  // lateral (right), forward, vertical (down)
    bool walk = false;
    float turn = 0;  // positive turns left
};

class CInput {
public:
    using IsDownFn = std::function<bool(uint32_t control)>;

    void Reset();

    // Returns false for a control that is not handled. `requests` gets the
    // raised requests. `nowMs` is the millisecond clock.
    bool ControlDown(uint32_t control, uint32_t nowMs, bool doubleTapToEvade, uint32_t* requests);
    // Reads the released control's partner again through `isDown`. False
    // for a control whose release changes nothing.
    bool ControlUp(uint32_t control, const IsDownFn& isDown);
    bool ButtonDown(uint32_t button, uint32_t* requests);
    bool ButtonUp(uint32_t button);
    // Returns true when both mouse buttons are held and auto-run stopped.
    bool MouseButtons(uint32_t held);

    // True while any control, both mouse buttons or the left stick give input.
    bool HasInput(const Vec2& leftStick) const;

    InputReading Read(float dt, const InputEnv& env);

    bool State(uint32_t state) const { return m_states[state] != 0; }
    void ClearAutoRun() { m_states[STATE_AUTO_RUN] = 0; }
    uint32_t MouseMask() const { return m_mouse; }
    float TurnTime() const { return m_turnTime; }
    float RememberedStrafe() const { return m_rememberedStrafe; }

private:
    void DoubleTap(uint32_t code, uint32_t nowMs, bool doubleTapToEvade, uint32_t* requests);

    uint32_t m_states[STATE_COUNT] = {};
    // Press time of a pending first tap (0: none).
    uint32_t m_tapTime[KEYSTATES] = {};
    uint32_t m_mouse = 0;
    float m_rememberedStrafe = 0;
    float m_turnTime = 0;
};

}  // namespace Movement
