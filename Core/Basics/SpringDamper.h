#pragma once
// A critically damped spring: a value that follows its target without
// overshoot, settling in about the smooth time.

class CSpringDamper {
public:
    float m_smoothTime = 0.0f;
    float m_value = 0.0f;
    float m_target = 0.0f;
    float m_velocity = 0.0f;

    float GetEaseTime() const { return m_smoothTime; }

    // One step of dt seconds towards the target (nothing without a smooth time).
    void Update(float dt) {
        if (m_smoothTime <= 0.0f)
            return;
        const float c = 2.0f / m_smoothTime;
        const float x = c * dt;
        const float k = 1.0f / (1.0f + x + x * x * 0.5f + x * x * x / 6.0f);
        const float d = m_value - m_target;
        const float t = (m_velocity + c * d) * dt;
        m_value = m_target + (d + t) * k;
        m_velocity = (m_velocity - c * t) * k;
    }
    // The value jumps to v and rests there.
    void Set(float v) {
        m_value = v;
        m_target = v;
        m_velocity = 0.0f;
    }
};

// Four critically damped channels (a colour) sharing one smooth time.
class CSpringDamper4 {
public:
    float m_smoothTime = 0.0f;
    float m_value[4] = {};
    float m_target[4] = {};
    float m_velocity[4] = {};

    // One step of dt seconds towards the targets (nothing without a smooth time).
    void Update(float dt) {
        if (m_smoothTime <= 0.0f)
            return;
        const float c = 2.0f / m_smoothTime;
        const float x = c * dt;
        const float k = 1.0f / (1.0f + x + x * x * 0.5f + x * x * x / 6.0f);
        for (int i = 0; i < 4; ++i) {
            const float d = m_value[i] - m_target[i];
            const float t = (m_velocity[i] + c * d) * dt;
            m_velocity[i] = (m_velocity[i] - c * t) * k;
            m_value[i] = m_target[i] + (d + t) * k;
        }
    }
};
