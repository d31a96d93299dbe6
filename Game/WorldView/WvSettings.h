#pragma once
// The camera settings object: the tweaker's field of view and distance range
// as smoothly moving current values, which a camera content definition may
// take over for a while.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/SpringDamper2.h"
#include "Game/WorldView/WvTweaker.h"

namespace Content {
struct CCameraDef;
}

namespace WorldViewInt {

constexpr uint32_t BIT_CAMERA_TWEAKER_REGISTERED = 0;

class CCameraSettings final : public ICameraTweakerNotify {
public:
    CCameraSettings();
    ~CCameraSettings();
    CCameraSettings(const CCameraSettings&) = delete;
    CCameraSettings& operator=(const CCameraSettings&) = delete;

    void Init();
    void Update(float elapsed);
    void SetOverride(const Content::CCameraDef* definition);

    float GetFieldOfView() const { return m_fov.m_value; }
    Vec2 GetDistanceRange() const { return Vec2{m_distance.m_value[0], m_distance.m_value[1]}; }
    const CSpringDamper& GetFovSpring() const { return m_fov; }
    const CSpringDamper2& GetDistanceSpring() const { return m_distance; }
    const Content::CCameraDef* GetOverride() const { return m_override; }
    bool IsRegistered() const { return (m_flags >> BIT_CAMERA_TWEAKER_REGISTERED) & 1u; }

    void OnFieldOfViewChanged(float previous) override;
    void OnDistanceRangeChanged(const Vec2* previous) override;
    void OnTweakerDestroyed() override;

private:
    const Content::CCameraDef* m_override = nullptr;
    uint32_t m_flags = 0;
    CSpringDamper m_fov{1.0f, 0.0f, 0.0f, 0.0f};
    CSpringDamper2 m_distance{1.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
};

}  // namespace WorldViewInt

// The camera settings object of the existing world view.
WorldViewInt::CCameraSettings* WorldViewCameraSettings();
