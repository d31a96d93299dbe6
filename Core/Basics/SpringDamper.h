#pragma once
// A critically damped spring: a value that follows its target without
// overshoot, settling in about the smooth time.

// One step of dt seconds of a spring with the given smooth time (> 0).
inline void SpringDamperStep(float smoothTime, float dt, float target, float& value, float& velocity) {
    const float c = 2.0f / smoothTime;
    const float x = c * dt;
    const float k = 1.0f / (1.0f + x + x * x * 0.5f + x * x * x / 6.0f);
    const float d = value - target;
    const float t = (velocity + c * d) * dt;
    value = target + (d + t) * k;
    velocity = (velocity - c * t) * k;
}

class CSpringDamper {
public:
    float m_smoothTime = 0.0f;
    float m_value = 0.0f;
    float m_target = 0.0f;
    float m_velocity = 0.0f;

    float GetEaseTime() const { return m_smoothTime; }

    // One step of dt seconds towards the target (nothing without a smooth time).
    void Update(float dt) {
        if (m_smoothTime > 0.0f)
            SpringDamperStep(m_smoothTime, dt, m_target, m_value, m_velocity);
    }
    // The value jumps to v and rests there.
    void Set(float v) {
        m_value = v;
        m_target = v;
        m_velocity = 0.0f;
    }
};

// N critically damped channels (a position, a colour) sharing one smooth
// time.
template <int N>
class TSpringDamperChannels {
public:
    float m_smoothTime = 0.0f;
    float m_value[N] = {};
    float m_target[N] = {};
    float m_velocity[N] = {};

    // One step of dt seconds towards the targets (nothing without a smooth time).
    void Update(float dt) {
        if (m_smoothTime <= 0.0f)
            return;
        for (int i = 0; i < N; ++i)
            SpringDamperStep(m_smoothTime, dt, m_target[i], m_value[i], m_velocity[i]);
    }
};

using CSpringDamper3 = TSpringDamperChannels<3>;
using CSpringDamper4 = TSpringDamperChannels<4>;
