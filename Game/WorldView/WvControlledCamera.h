#pragma once
// The camera's state: the targets that the control mode writes each frame
// and the smoothed values that follow them, the eye kept out of walls by a
// swept sphere and above the ground, and the trail of camera positions.
// Negative z is up; a view direction is (cos yaw cos pitch, sin yaw cos
// pitch, -sin pitch) and the eye lies at focus - direction * distance.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Collide/CollideApi.h"

class IAvAgent;

namespace WorldViewInt::Camera {

constexpr float CAMERA_DEFAULT_FOV = 1.3089969f;
constexpr float CAMERA_MOUSE_RADIANS = 0.002094395f;
constexpr float CAMERA_WHEEL_STEP = 75.0f;

// Flags of the controlled camera.
constexpr uint32_t CAMERA_FLAG_COLLIDE_KEEP = 0x1;
constexpr uint32_t CAMERA_FLAG_SWEEP = 0x2;
constexpr uint32_t CAMERA_FLAG_NO_AUTO_HEADING = 0x4;
constexpr uint32_t CAMERA_FLAG_NO_SHAKE = 0x8;
constexpr uint32_t CAMERA_FLAG_ABOVE_GROUND = 0x10;
constexpr uint32_t CAMERA_FLAG_WIDE_FOV = 0x20;

// Angles wrapped into [-pi, pi], the smaller lifted by 2 pi when they lie
// more than pi apart, then a + (b - a) t.
float AngleLerp(float a, float b, float t);
// a + (b - a) clamp(rate dt, 0, 1).
float Approach(float a, float b, float rate, float dt);
float AngleApproach(float a, float b, float rate, float dt);
Vec3 ApproachVec(const Vec3& a, const Vec3& b, float rate, float dt);
// The angle wrapped into [-pi, pi].
float AngleWrap(float a);
// The view direction of yaw and pitch.
Vec3 ViewDirection(float yaw, float pitch);

// A trail node: eye, focus, field of view.
struct CameraTrailNode {
    Vec3 eye;
    Vec3 focus;
    float fov;
};

class CControlledCamera {
public:
    CControlledCamera();
    ~CControlledCamera();
    CControlledCamera(const CControlledCamera&) = delete;
    CControlledCamera& operator=(const CControlledCamera&) = delete;

    void Init();
    void Reset();
    // Frees the sweep sphere of the map's collision scene (the map goes).
    void ReleaseCollision();
    void Shutdown();
    void InitLookAt(const Vec3& eye, const Vec3& focus, float fov);
    void SetFocusFromAgent(IAvAgent* agent);
    void SetFocusTarget(const Vec3& point);
    void SetDistance(float distance);
    void SetPitch(float pitch);
    void SetPitchAndSmoothed(float pitch);
    float ClampPitch(float pitch) const;
    void Advance(float dt, float rate, float fov);
    // The eye allowed on the segment.
    Vec3 Sweep(const Vec3& from, const Vec3& to);
    void StartTrail(uint32_t on);
    void StopTrail() { m_recording = 0; }
    const TFArray<CameraTrailNode>& GetTrail() const { return m_trail; }

    static Vec3 AgentPosition(IAvAgent* agent);
    static Vec3 AgentFocusBase(IAvAgent* agent);
    static float AgentRaceHeightFactor(IAvAgent* agent);
    static Vec3 AgentFocusPoint(IAvAgent* agent, float distance, float pitch, float yaw);

    ICollideShapeSphere* m_sphere = nullptr;
    Vec3 m_focus;
    float m_distance;
    float m_lookBehindDistance;
    Vec3 m_eye;
    Vec3 m_lookBehindEye;
    float m_pitch;
    float m_roll;
    float m_rate;
    Vec3 m_up;
    Vec3 m_lookBehindUp;
    float m_yaw;
    Vec3 m_focusMotion;
    TFArray<CameraTrailNode> m_trail;
    int32_t m_recording = 0;
    uint32_t m_flags;
    float m_fov;
    float m_fovTarget;
    float m_distanceMax;
    float m_distanceMin;
    TFArray<CollideHit> m_hits;
    float m_snapDistance;
    float m_secondsSinceMouse;
    float m_secondsSinceInput;
    Vec3 m_focusTarget;
    float m_distanceTarget;
    Vec3 m_eyeTarget;
    Vec3 m_lookBehindEyeTarget;
    float m_pitchTarget;
    float m_rollTarget;
    Vec3 m_upTarget;
    Vec3 m_lookBehindUpTarget;
    float m_yawTarget;

private:
    void AppendTrail(const Vec3& eye, const Vec3& focus, float fov);
};

// The first blocking hit of a sphere cast: kinds 4, 9, 10, 11 and 12, except
// the gadgets the camera may pass; null when none blocks.
const CollideHit* CameraFirstBlockingHit(const TFArray<CollideHit>& hits);
// A hit's position, resolved when it is platform-relative.
Vec3 CameraHitPosition(const CollideHit& hit);

}  // namespace WorldViewInt::Camera
