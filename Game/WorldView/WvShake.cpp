/*
 * Produces the small screen offsets that shake the camera: random jitter with a fade, a curve
 * through random points, and a damped spring. Each is started with its parameters, advanced once
 * per time step, and then read through GetOffset. The two shakes use a time left of exactly 0 to
 * mean ended, and Stop restores that state by resetting the whole object. Their random numbers
 * come from one replaceable source shared by both.
 */
#include "Game/WorldView/WvShake.h"

#include "Core/Common/PropContext.h"

#include <algorithm>
#include <cmath>

namespace WorldViewInt::Camera {
namespace {

ShakeRandomFn s_random = nullptr;

float Random() {
    return s_random ? s_random() : RandomUnitFloat();
}

}  // namespace

void ShakeSetRandom(ShakeRandomFn random) {
    s_random = random;
}

void CSimpleShake::Start(float amplitude, float duration, float fadeTime) {
    Stop();
    m_amplitude = amplitude;
    // Stop has cleared the fade time: the time left counts the new one.
    m_timeLeft = duration + fadeTime;
    m_fadeTime = fadeTime;
}

bool CSimpleShake::Update(float dt) {
    if (m_timeLeft == 0.0f)
        return false;
    m_timeLeft -= dt;
    if (m_timeLeft <= 0.0f) {
        Stop();
        return false;
    }
    float amp = m_amplitude;
    // The fade covers the last m_fadeTime seconds. With a fade of 0.5 and 0.25 left, f is 0.5 and
    // the amplitude drops to a quarter.
    if (m_timeLeft < m_fadeTime) {
        const float f = m_timeLeft / m_fadeTime;
        amp *= f * f;
    }
    const float r1 = Random();
    const float r2 = Random();
    // Random values in [0, 1) are centred, so the offset stays within half the amplitude either
    // way.
    m_offsetX = (r1 - 0.5f) * amp;
    m_offsetY = amp * (r2 - 0.5f);
    return true;
}

void CSimpleShake::Stop() {
    *this = CSimpleShake();
}

void CSplineShake::Shift() {
    m_points[0] = m_points[1];
    m_points[1] = m_points[2];
    const float r1 = Random();
    const float r2 = Random();
    m_points[2] = Vec2{(r1 - 0.5f) * m_amplitude, (r2 - 0.5f) * m_amplitude};
}

void CSplineShake::Start(float amplitude, float period, float duration) {
    Stop();
    m_timeLeft = duration;
    m_amplitude = amplitude;
    m_period = period;
    // Three shifts replace all three points. The amplitude must already be set, because Shift
    // scales by it.
    for (int i = 0; i < 3; ++i)
        Shift();
}

bool CSplineShake::Update(float dt) {
    if (m_timeLeft == 0.0f)
        return false;
    m_timeLeft -= dt;
    if (m_timeLeft <= 0.0f) {
        Stop();
        return false;
    }
    m_phase += dt / m_period;
    if (!(m_phase >= 0.0f && m_phase < 4.0f)) {
        // Many periods in one step, or a period not above 0: three shifts
        // renew every point, and counting the rest one by one never ends.
        for (int i = 0; i < 3; ++i)
            Shift();
        // Keeps the fraction of a large phase, so 6.25 becomes 0.25; a negative, infinite or NaN
        // phase restarts at 0.
        m_phase = m_phase >= 4.0f && std::isfinite(m_phase) ? m_phase - std::floor(m_phase) : 0.0f;
    }
    while (m_phase >= 1.0f) {
        Shift();
        m_phase -= 1.0f;
    }
    return true;
}

void CSplineShake::Stop() {
    *this = CSplineShake();
}

// The weights sum to 1. Phase 0 gives the middle point and phase 1 the last one; since Shift then
// makes the last point the middle one, the offset does not jump between periods.
Vec2 CSplineShake::GetOffset() const {
    const float t = m_phase;
    const float q = 0.75f * t * t - 0.25f * t * t * t;
    const float w0 = q - 0.5f * t;
    const float w1 = 1.0f - 2.0f * q;
    const float w2 = q + 0.5f * t;
    return Vec2{m_points[0].x * w0 + m_points[1].x * w1 + m_points[2].x * w2,
                m_points[0].y * w0 + m_points[1].y * w1 + m_points[2].y * w2};
}

void CCameraSpring::Start(float velocity, const Vec2& direction, float stiffness, float damping) {
    m_velocity = velocity;
    m_atRest = 0;
    m_direction = direction;
    m_displacement = 0.0f;
    m_stiffness = stiffness;
    m_damping = damping;
}

uint32_t CCameraSpring::Advance(float dt) {
    uint32_t steps = 0;
    if (m_atRest || dt == 0.0f)
        return steps;
    while (dt > 0.0f) {
        // Long frames are split into steps of at most STEP: 0.04 seconds takes three, the last
        // about 0.0067.
        const float h = std::min(dt, STEP);
        const float a = -m_stiffness * m_displacement - m_damping * m_velocity;
        m_displacement += m_velocity * h + 0.5f * a * h * h;
        m_velocity += a * h;
        ++steps;
        // Displacement alone is not enough, as a swinging spring passes zero at its highest speed.
        // Once at rest, the spring stays there until the next Start.
        if (std::fabs(m_displacement) < 1.0f && std::fabs(m_velocity) + std::fabs(a) < 1.0f) {
            m_atRest = 1;
            m_displacement = 0.0f;
            break;
        }
        dt -= h;
    }
    return steps;
}

}  // namespace WorldViewInt::Camera
