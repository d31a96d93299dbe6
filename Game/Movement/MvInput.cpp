/*
 * Collects control, button and mouse events as on/off states and turns them, with the sticks, into
 * a movement vector, walk flag and turn. The press and release calls write the states; Read
 * samples them and also advances two memories of its own, the turn ramp and the strafe kept after
 * a target is lost. Opposed controls clear each other on press, so the last press wins. Jump,
 * evade and walk flip leave only through the press calls' out parameter and are not stored.
 */
#include "Game/Movement/MvInput.h"

#include "Game/Movement/MovementConst.h"

#include <algorithm>
#include <limits>

namespace Movement {

// The ids ControlDown accepts, in rising order. A new control needs an entry here, a higher
// CONTROL_COUNT and a case there.
const uint32_t kControls[CONTROL_COUNT] = {
    CONTROL_AUTO_RUN,   CONTROL_MOVE_DOWN_WALK, CONTROL_MOVE_UP,      CONTROL_STRAFE_LEFT, CONTROL_STRAFE_RIGHT,
    CONTROL_TURN_LEFT,  CONTROL_TURN_RIGHT,     CONTROL_WALK_BACKWARD, CONTROL_WALK_FLIP,  CONTROL_WALK_FORWARD,
};

namespace {

constexpr float kDefaultRate = 2.0943952f;

float Clamp1(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

float Held(uint32_t state) {
    return state ? 1.0f : 0.0f;
}

}  // namespace

// Drops the mouse mask too, so held buttons count again only after the next MouseButtons call.
void CInput::Reset() {
    *this = CInput();
}

void CInput::DoubleTap(uint32_t code, uint32_t nowMs, bool doubleTapToEvade, uint32_t* requests) {
    const uint32_t t = m_tapTime[code];
    // Unsigned subtraction stays right when the clock wraps. A first tap at 1000 pairs with a
    // press at 1199 but not at 1200.
    if (t != 0 && nowMs - t < kDoubleTapWindowMs) {
        if (doubleTapToEvade)
            *requests |= REQUEST_EVADE;
        // Spent even with the preference off, so a third quick press starts a new pair.
        m_tapTime[code] = 0;
        return;
    }
    std::fill(std::begin(m_tapTime), std::end(m_tapTime), 0u);
    // 0 means no pending tap, so a press at clock 0 is stored as 1.
    m_tapTime[code] = nowMs ? nowMs : 1;
}

bool CInput::ControlDown(uint32_t control, uint32_t nowMs, bool doubleTapToEvade, uint32_t* requests) {
    *requests = 0;
    uint32_t tap = 0;
    switch (control) {
    case CONTROL_AUTO_RUN:
        // Each press toggles, because a release does nothing for this control.
        m_states[STATE_AUTO_RUN] = !m_states[STATE_AUTO_RUN];
        m_states[STATE_BACKWARD] = 0;
        break;
    case CONTROL_MOVE_DOWN_WALK:
        m_states[STATE_MOVE_DOWN_WALK] = 1;
        m_states[STATE_MOVE_UP] = 0;
        break;
    case CONTROL_MOVE_UP:
        *requests |= REQUEST_JUMP;
        m_states[STATE_MOVE_UP] = 1;
        m_states[STATE_MOVE_DOWN_WALK] = 0;
        break;
    case CONTROL_STRAFE_LEFT:
        m_states[STATE_STRAFE_LEFT] = 1;
        m_states[STATE_STRAFE_RIGHT] = 0;
        tap = 3;
        break;
    case CONTROL_STRAFE_RIGHT:
        m_states[STATE_STRAFE_RIGHT] = 1;
        m_states[STATE_STRAFE_LEFT] = 0;
        tap = 4;
        break;
    case CONTROL_TURN_LEFT:
        m_states[STATE_TURN_LEFT] = 1;
        m_states[STATE_TURN_RIGHT] = 0;
        tap = 5;
        break;
    case CONTROL_TURN_RIGHT:
        m_states[STATE_TURN_RIGHT] = 1;
        m_states[STATE_TURN_LEFT] = 0;
        tap = 6;
        break;
    case CONTROL_WALK_BACKWARD:
        m_states[STATE_BACKWARD] = 1;
        m_states[STATE_AUTO_RUN] = 0;
        m_states[STATE_FORWARD] = 0;
        tap = 2;
        break;
    case CONTROL_WALK_FLIP:
        if ((m_mouse & MOUSE_ANY) == 0)
            *requests |= REQUEST_WALK_FLIP;
        break;
    case CONTROL_WALK_FORWARD:
        m_states[STATE_FORWARD] = 1;
        m_states[STATE_AUTO_RUN] = 0;
        m_states[STATE_BACKWARD] = 0;
        tap = 1;
        break;
    default:
        return false;
    }
    if (tap)
        DoubleTap(tap, nowMs, doubleTapToEvade, requests);
    return true;
}

bool CInput::ControlUp(uint32_t control, const IsDownFn& isDown) {
    // With left pressed over a held right, releasing left polls right and turns it on again. An
    // empty isDown leaves the partner off.
    auto release = [&](uint32_t state, uint32_t partnerState, uint32_t partnerControl) {
        m_states[state] = 0;
        m_states[partnerState] = isDown && isDown(partnerControl) ? 1 : 0;
    };
    switch (control) {
    case CONTROL_MOVE_DOWN_WALK: release(STATE_MOVE_DOWN_WALK, STATE_MOVE_UP, CONTROL_MOVE_UP); break;
    case CONTROL_MOVE_UP: release(STATE_MOVE_UP, STATE_MOVE_DOWN_WALK, CONTROL_MOVE_DOWN_WALK); break;
    case CONTROL_STRAFE_LEFT: release(STATE_STRAFE_LEFT, STATE_STRAFE_RIGHT, CONTROL_STRAFE_RIGHT); break;
    case CONTROL_STRAFE_RIGHT: release(STATE_STRAFE_RIGHT, STATE_STRAFE_LEFT, CONTROL_STRAFE_LEFT); break;
    case CONTROL_TURN_LEFT: release(STATE_TURN_LEFT, STATE_TURN_RIGHT, CONTROL_TURN_RIGHT); break;
    case CONTROL_TURN_RIGHT: release(STATE_TURN_RIGHT, STATE_TURN_LEFT, CONTROL_TURN_LEFT); break;
    case CONTROL_WALK_BACKWARD: release(STATE_BACKWARD, STATE_FORWARD, CONTROL_WALK_FORWARD); break;
    case CONTROL_WALK_FORWARD: release(STATE_FORWARD, STATE_BACKWARD, CONTROL_WALK_BACKWARD); break;
    default: return false;  // auto-run and walk flip keep nothing held
    }
    return true;
}

bool CInput::ButtonDown(uint32_t button, uint32_t* requests) {
    *requests = 0;
    if (button != BUTTON_MOVE_UP)
        return false;
    *requests |= REQUEST_JUMP;
    m_states[STATE_MOVE_UP] = 1;
    m_states[STATE_MOVE_DOWN_WALK] = 0;
    return true;
}

bool CInput::ButtonUp(uint32_t button) {
    if (button != BUTTON_MOVE_UP)
        return false;
    m_states[STATE_MOVE_UP] = 0;
    return true;
}

bool CInput::MouseButtons(uint32_t held) {
    m_mouse = held;
    if ((held & (MOUSE_LEFT | MOUSE_RIGHT)) != (MOUSE_LEFT | MOUSE_RIGHT))
        return false;
    m_states[STATE_AUTO_RUN] = 0;
    return true;
}

bool CInput::HasInput(const Vec2& leftStick) const {
    if ((m_mouse & (MOUSE_LEFT | MOUSE_RIGHT)) == (MOUSE_LEFT | MOUSE_RIGHT))
        return true;
    if (leftStick.x != 0 || leftStick.y != 0)
        return true;
    for (uint32_t s : m_states)
        if (s)
            return true;
    return false;
}

InputReading CInput::Read(float dt, const InputEnv& env) {
    InputReading r;
    // Returns before the turn ramp and the remembered strafe are touched, so both keep their
    // values through a chase.
    if (env.chasing) {
        r.vector.y = 1;
        return r;
    }
    const bool bothMouse = (m_mouse & (MOUSE_LEFT | MOUSE_RIGHT)) == (MOUSE_LEFT | MOUSE_RIGHT);
    float forward = (m_states[STATE_AUTO_RUN] || m_states[STATE_FORWARD] || bothMouse) ? 1.0f : 0.0f;
    forward -= Held(m_states[STATE_BACKWARD]);
    float lateral = Held(m_states[STATE_STRAFE_RIGHT]) - Held(m_states[STATE_STRAFE_LEFT]);
    lateral += env.leftStick.x;
    forward += env.leftStick.y;
    float vertical = 0;
    if (env.stateGroup == STATE_GROUP_UNDER_WATER || env.stateGroup == STATE_GROUP_SURFACE) {
        r.walk = false;
        vertical = Held(m_states[STATE_MOVE_DOWN_WALK]) - Held(m_states[STATE_MOVE_UP]);
    } else if (env.gamepadCamera) {
        // 0.49 is 0.7 squared, which spares a square root. A centred stick also reads as walking.
        r.walk = env.leftStick.x * env.leftStick.x + env.leftStick.y * env.leftStick.y < 0.49f;
    } else {
        r.walk = m_states[STATE_MOVE_DOWN_WALK] != 0;
    }
    // Right is positive here, as for strafing; turn has the opposite sign.
    const float k = Held(m_states[STATE_TURN_RIGHT]) - Held(m_states[STATE_TURN_LEFT]);
    float turn = 0;
    if (env.duelingCamera || ((m_mouse & MOUSE_RIGHT) && !env.freeLooking)) {
        lateral += k;
    } else if (forward != 0 || lateral != 0 || env.agentAtRest) {
        turn = Held(m_states[STATE_TURN_LEFT]) - Held(m_states[STATE_TURN_RIGHT]);
        if (env.firstPerson)
            turn -= env.rightStick.x;
    }
    // Cut before the diagonal and rate factors, so a key plus stick sum of 1.5 enters them as 1.
    lateral = Clamp1(lateral);
    forward = Clamp1(forward);
    vertical = Clamp1(vertical);
    turn = Clamp1(turn);

    // With a target the turn keys' direction is noted. Once the target is gone, the same key goes
    // on strafing until it changes or another lateral input appears.
    if (env.cameraDueling) {
        if (env.hasTarget)
            m_rememberedStrafe = k;
        else if (lateral != 0)
            m_rememberedStrafe = 0;
        else if (m_rememberedStrafe != 0 && m_rememberedStrafe == k)
            lateral = m_rememberedStrafe;
        else
            m_rememberedStrafe = 0;
    }

    // Full input keeps length 1: forward diagonals become (0.5, 0.866) and backward ones (0.707,
    // -0.707).
    if (forward != 0 && lateral != 0) {
        const MovementAngles* angles = MovementGetAngles();
        if (forward > 0) {
            forward *= angles->cos30;
            lateral *= angles->sin30;
        } else {
            forward *= angles->cos45;
            lateral *= angles->sin45;
        }
    }

    if (turn == 0) {
        m_turnTime = 0;
    } else {
        // Applied after the cut, so a doubled rotation rate gives a turn of 2.
        turn *= env.maxRotationRate / kDefaultRate;
        if (forward == 0 && lateral == 0) {
            // Turning in place skips the ramp. Infinity plus dt stays infinite, so walking off in
            // mid-turn keeps the full rate until turn returns to 0.
            m_turnTime = std::numeric_limits<float>::infinity();
        } else {
            // The factor uses the time before this update: steps of 0.3 s see 0, 0.3, 0.6, 0.9 and
            // 1.2.
            if (m_turnTime < 0.5f)
                turn *= 0.425f;
            else if (m_turnTime < 0.75f)
                turn *= 0.565f;
            else if (m_turnTime < 1.0f)
                turn *= 0.752f;
            m_turnTime += dt;
        }
    }
    r.vector = Vec3{lateral, forward, vertical};
    r.turn = turn;
    return r;
}

}  // namespace Movement
