#pragma once
// Two values that follow their targets as CSpringDamper does, with one
// smooth time.

#include "Core/Basics/SpringDamper.h"

class CSpringDamper2 {
public:
    float m_smoothTime = 0.0f;
    float m_value[2] = {0.0f, 0.0f};
    float m_target[2] = {0.0f, 0.0f};
    float m_velocity[2] = {0.0f, 0.0f};

    void Update(float dt) {
        for (int i = 0; i < 2; ++i) {
            CSpringDamper one{m_smoothTime, m_value[i], m_target[i], m_velocity[i]};
            one.Update(dt);
            m_value[i] = one.m_value;
            m_velocity[i] = one.m_velocity;
        }
    }
    void Set(const float v[2]) {
        for (int i = 0; i < 2; ++i) {
            m_value[i] = v[i];
            m_target[i] = v[i];
            m_velocity[i] = 0.0f;
        }
    }
};
