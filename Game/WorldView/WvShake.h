#pragma once
// Camera shakes and the camera spring: small offsets in the screen plane
// (x along the camera's right vector, y along its up vector).

#include "Core/Basics/Vector.h"

namespace WorldViewInt::Camera {

// Uniform in [0, 1): the thread's generator unless a test installs one.
using ShakeRandomFn = float (*)();
void ShakeSetRandom(ShakeRandomFn random);

class IShake {
public:
    // Advances; false once the shake has ended (and on every call after).
    virtual bool Update(float dt) = 0;
    virtual void Stop() = 0;
    virtual Vec2 GetOffset() const = 0;

protected:
    ~IShake() = default;
};

// A random offset each frame, fading out with the square of the time left.
class CSimpleShake final : public IShake {
public:
    void Start(float amplitude, float duration, float fadeTime);
    bool Update(float dt) override;
    void Stop() override;
    Vec2 GetOffset() const override { return Vec2{m_offsetX, m_offsetY}; }
    float GetTimeLeft() const { return m_timeLeft; }

private:
    float m_amplitude = 0.0f;
    float m_fadeTime = 0.0f;
    float m_timeLeft = 0.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
};

// A smooth curve through random points, one per period.
class CSplineShake final : public IShake {
public:
    void Start(float amplitude, float period, float duration);
    bool Update(float dt) override;
    void Stop() override;
    Vec2 GetOffset() const override;
    float GetPhase() const { return m_phase; }
    const Vec2* GetPoints() const { return m_points; }

private:
    void Shift();

    float m_timeLeft = 0.0f;
    float m_amplitude = 0.0f;
    float m_period = 0.0f;
    float m_phase = 0.0f;
    Vec2 m_points[3] = {};
};

// A damped spring kicked along a direction.
class CCameraSpring {
public:
    static constexpr float STEP = 0.016666668f;

    void Start(float velocity, const Vec2& direction, float stiffness, float damping);
    // Returns the number of steps taken.
    uint32_t Advance(float dt);
    Vec2 GetOffset() const { return Vec2{m_displacement * m_direction.x, m_displacement * m_direction.y}; }
    bool IsAtRest() const { return m_atRest != 0; }
    float GetDisplacement() const { return m_displacement; }
    float GetVelocity() const { return m_velocity; }

private:
    int32_t m_atRest = 1;
    float m_damping = 0.0f;
    Vec2 m_direction = {0.0f, 0.0f};
    float m_displacement = 0.0f;
    float m_stiffness = 0.0f;
    float m_velocity = 0.0f;
};

}  // namespace WorldViewInt::Camera
