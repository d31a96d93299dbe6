#pragma once
// The dynamic collider: a sphere the kit simulates and the collider steers
// each step in one of four motion modes.

#include "Engine/Map/Collide/CoColliderCommon.h"

namespace MapCollide {

enum EDynamicMode : uint32_t {
    DYNAMIC_MODE_BALLISTIC = 0,
    DYNAMIC_MODE_GROUND = 1,
    DYNAMIC_MODE_STRAIGHT = 2,
    DYNAMIC_MODE_NONE = 3,
};

// Gravity of dynamic bodies, kit units per second squared.
constexpr float DYNAMIC_GRAVITY = 9.8f;

// The velocity that reaches target from start under DYNAMIC_GRAVITY, with
// the horizontal speed given (kit units).
Vec3 DynamicLaunchVelocity(const Vec3& start, const Vec3& target, float speed);

class CColliderDynamic final : public TColliderCommon<IColliderDynamic> {
public:
    // Map position and radius; the mass in kit units.
    CColliderDynamic(CCollideScene* scene, IColliderNotify* owner, const Point3f& position, float radius, float mass);
    ~CColliderDynamic() override;

    // IEntity.
    uint32_t GetCollisionLayer() override { return COLLIDE_LAYER_DYNAMIC; }
    void Step(double time) override;
    void OnContact(const CollideHit& contact) override;

    // ICollider.
    void GetVelocity(Vec3* out) override { GetBodyVelocity(out); }
    void GetPosition(Point3f* out) override;
    void GetInterpolatedPosition(Point3f* out) override;
    void GetBodyVelocity(Vec3* out) override;
    void GetSimulatedPosition(Point3f* out) override;
    void GetInterpolatedBodyPosition(Point3f* out) override;
    void EnterScene() override;
    void LeaveScene() override;

    // IColliderDynamic.
    void GetMotionState(CollideMotionState* out) override;
    void GetTarget(Point3f* out) override;
    void Launch(const Point3f& target, float speed) override;
    void SetBodyVelocity(const Vec3& velocity) override;
    void GlideTo(const Point3f& target, float speed) override;
    void FlyTo(const Point3f& target, float speed) override;
    void SetTarget(const Point3f& target) override;
    void SetPosition(const Point3f& position) override;
    void SetMotionState(const CollideMotionState& state) override;

    uint32_t GetMode() const { return m_mode; }

private:
    void SetTargetPoint(const Point3f& target);
    void ApplyModeVelocity();
    void WriteVelocity(const Vec3& kitVelocity);
    Vec3 StraightVelocity() const;
    Vec3 TargetWorld() const;

    float m_desiredSpeed = 0.0f;  // kit units per second
    uint32_t m_mode = DYNAMIC_MODE_NONE;
    float m_radius;
    Vec3 m_target{};
    uint32_t m_targetSection = 0;
};

}  // namespace MapCollide
