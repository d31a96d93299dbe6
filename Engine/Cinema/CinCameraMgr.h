#pragma once
// A sequence's camera manager: picks the camera content in use and turns
// its animated properties (and the camera targets' positions) into one
// camera, as a position with angles and as a look-at triple.

#include "Core/Basics/Vector.h"

#include <vector>

namespace Cinema {

constexpr uint32_t CIN_PROP_FOV = 13;
constexpr uint32_t CIN_PROP_WEIGHT = 14;
constexpr uint32_t CIN_PROP_POSITION_X = 24;
constexpr uint32_t CIN_PROP_PITCH = 27;
constexpr uint32_t CIN_PROP_ROLL = 28;
constexpr uint32_t CIN_PROP_YAW = 29;
constexpr uint32_t CIN_PROP_CAMERA_BLEND = 48;

// What the manager reads of a camera or camera-target content.
class ICameraSource {
public:
    virtual ~ICameraSource() = default;
    virtual uint64_t GetId() const = 0;
    virtual bool IsSolo() const = 0;
    virtual bool IsDisabled() const = 0;
    // The current value of an animated property.
    virtual float GetValue(uint32_t property) const = 0;
};

class CCameraManager {
public:
    void AddCamera(ICameraSource* camera);
    void RemoveCamera(ICameraSource* camera);
    // Targets have their own list and count.
    void AddTarget(ICameraSource* target);
    void RemoveTarget(ICameraSource* target);
    uint32_t TargetCount() const { return static_cast<uint32_t>(m_targets.size()); }
    void SelectCamera(uint64_t id);
    ICameraSource* Current() const { return m_current; }
    void Update();
    // 0 without a camera; every output may be null. Angles in radians.
    uint32_t GetLookAt(Vec3* position, Vec3* target, Vec3* up, float* fov);
    uint32_t GetAngles(Vec3* position, float* yaw, float* pitch, float* roll, float* fov);

private:
    bool TargetPoint(Vec3* point) const;

    ICameraSource* m_current = nullptr;
    std::vector<ICameraSource*> m_cameras;
    std::vector<ICameraSource*> m_targets;
    Vec3 m_position = {0, 0, 0};
    Vec3 m_target = {0, 1, 0};
    Vec3 m_up = {0, 0, -1};
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    float m_fov = 1.3f;
    uint32_t m_valid = 0;
};

}  // namespace Cinema
