/*
 * Moves a collider by a queue of waypoints alone: steering, jump, gravity and velocity calls are
 * accepted and do nothing, so a caller can drive it through the common character interface. A path
 * enters through AppendPath and waits in m_waypoints while the steps use it up; an empty queue is
 * what counts as idle. The phantom keeps the list of nearby static bodies for the collider.
 * Height, radius and speed are stored in kit units of 32 map units, and the getters convert on the
 * way out.
 */
#pragma once
// The simple client character collider: walks its character along the
// waypoints it is given at the character's speed and keeps it on the
// ground with box casts against the static geometry its phantom gathers.

#include "Engine/Map/Collide/CoColliderCommon.h"

namespace MapCollide {

constexpr uint32_t SIMPLE_FLAG_FACE_MOTION = 0x80;
// Selects collision layer 2 instead of 1 and is what IsType2 reports.
constexpr uint32_t SIMPLE_FLAG_TYPE2 = 0x2000;
constexpr uint32_t SIMPLE_FLAG_TURN_LIMITS = 0x8000;
// A waypoint whose section word carries this bit is reached at once.
constexpr uint32_t SIMPLE_WAYPOINT_AT_ONCE = 0x20000000;

// The box around the collider that gathers the static geometry (layers of
// mask 0x1E10) its ground casts test.
class CPhantomCollision final : public Physics::CPhantom {
public:
    CPhantomCollision(const Vec3& min, const Vec3& max) : m_min(min), m_max(max) {}
    ~CPhantomCollision() override { m_bodies.Free(); }
    // The bounds are just the two stored corners, so they follow the collider only as far as
    // SetBox is called with new ones.
    void CalcAabb(Vec3* min, Vec3* max) const override {
        *min = m_min;
        *max = m_max;
    }
    void AddOverlap(Physics::CBody* body) override;
    void RemoveOverlap(Physics::CBody* body) override;
    void SetBox(const Vec3& min, const Vec3& max);
    bool Holds(const Vec3& point) const;
    bool Contains(const Physics::CBody* body) const;
    // This is the live list, not a copy: its contents change as overlaps come and go.
    const TFArray<Physics::CBody*>& GetStatic() const { return m_bodies; }
    // Empties the list without waiting for a RemoveOverlap for each body. The entries are raw
    // pointers, so none may stay behind once its body is gone.
    void Forget() { m_bodies.SetCount(0); }

private:
    Vec3 m_min, m_max;
    TFArray<Physics::CBody*> m_bodies;
};

class CColliderCharacterSimple final : public TColliderCommon<IColliderCharacter> {
public:
    // Position, height and radius come in map units and the slope in degrees. The radius is
    // capped: 32 map units in gives 1.6 back from GetRadius, which is 0.05 kit units.
    CColliderCharacterSimple(CCollideScene* scene, IColliderNotify* owner, uint32_t typeFlags,
                             const Point3f& position, float height, float radius, float maxSlopeDegrees);
    ~CColliderCharacterSimple() override;

    // IEntity.
    uint32_t GetCollisionLayer() override { return TestFlags(SIMPLE_FLAG_TYPE2) ? 2 : 1; }
    void OnLeftWorldBounds() override;
    void Step(double time) override;
    void RemoveFromScene() override;
    void OnPlatformRemoved(CColliderBase* platform) override;
    void OnPlatformTransformChanged(CColliderBase* platform) override;

    // ICollider.
    void GetVelocity(Vec3* out) override;
    void GetInterpolatedPosition(Point3f* out) override;
    void GetBodyVelocity(Vec3* out) override;
    void GetSimulatedPosition(Point3f* out) override;
    void GetInterpolatedBodyPosition(Point3f* out) override;
    void EnterScene() override;
    void LeaveScene() override;
    void CreateVisibilityPhantom(uint32_t layerMask, const Vec3& extents) override { (void)layerMask, (void)extents; }
    void RemoveVisibilityPhantom() override {}

    // IColliderCharacter.
    bool IsSettled() override { return false; }
    float GetGravity() override { return 0.0f; }
    float GetHeight() override { return m_height * 32.0f; }
    void GetPositionAndVelocity(Point3f* position, Vec3* velocity) override;
    float GetRadius() override { return m_radius * 32.0f; }
    // Reports the set speed, the same value as GetSpeed, even while the character stands still.
    float GetCurrentSpeed() override { return m_speed * 32.0f; }
    float GetSpeed() override { return m_speed * 32.0f; }
    // Yields two states: 3 with the feet at or below kit z -1.25, otherwise 0. Map z is the
    // negated kit z times 32, so the line lies at map z 40, and feet at map z 48 (kit -1.5) give
    // 3.
    uint32_t GetMovementState() override { return FeetZ() <= -1.25f ? 3 : 0; }
    // The facing is stored with z up, and map z points down, hence the flip.
    void GetFacing(Vec3* out) override { *out = CollideFlipZ(m_facing); }
    bool IsType2() override { return TestFlags(SIMPLE_FLAG_TYPE2); }
    bool IsSimpleClient() override { return true; }
    bool IsSliding() override { return false; }
    bool IsIdle() override { return m_waypoints.Count() == 0; }
    bool IsUnderwater() override { return FeetZ() <= -1.25f; }
    bool IsSwimmingDisabled() override { return false; }
    uint32_t TestShapeAt(const Point3f& position, TFArray<CollidePenetration>* out) override;
    uint32_t CastShape(const Point3f& from, const Point3f& to, CollideHit* out) override;
    uint32_t CastShapeBy(const Vec3& displacement, CollideHit* out) override;
    uint32_t CastRay(const Point3f& from, const Point3f& to, Point3f* position, Vec3* normal) override;
    void Jump() override {}
    void JumpTimed(uint32_t ms) override { (void)ms; }
    void SetMoveDirection(const Vec3& direction, float reach, uint32_t flags) override {
        (void)direction, (void)reach, (void)flags;
    }
    void AppendPath(const Point3f* points, uint32_t count, uint32_t flags) override;
    // A single move is a path of one point and shares the waypoint queue, so there is no separate
    // target to keep in step with it.
    void MoveToPoint(const Point3f& point, uint32_t flags) override { AppendPath(&point, 1, flags); }
    void Teleport(const Point3f& position, const Vec3& velocity) override;
    void SetFacing(const Vec3& facing) override;
    void SetGravity(float gravity) override { (void)gravity; }
    void SetVelocity(const Vec3& velocity) override { (void)velocity; }
    void SetPosition(const Point3f& position) override;
    void SetSpeed(float speed) override;
    void SetSwimmingDisabled(bool disabled) override { (void)disabled; }
    void Stop() override;
    void SetPositionAwake(const Point3f& position) override { SetPosition(position); }

    uint32_t GetWaypointCount() const { return m_waypoints.Count(); }
    CPhantomCollision* GetCollisionPhantom() const { return m_collisionPhantom; }

private:
    // The section word travels with the position because it can also carry
    // SIMPLE_WAYPOINT_AT_ONCE.
    struct Waypoint {
        Vec3 position;
        uint32_t section;
    };
    float FeetZ() const;
    Vec3 GroundProbe(const Vec3& world);
    void FollowWaypoints();
    void UpdatePosition();
    void UpdatePhantom();
    void ClearWaypoints();
    // A stored position, with the platform's frame, in world space.
    bool AcceptPosition(const Point3f& position);

    TFArray<Waypoint> m_waypoints;
    Vec3 m_facing{1, 0, 0};
    Vec3 m_groundPoint{};
    Vec3 m_positionWorld{};
    Vec3 m_groundVelocity{};
    Vec3 m_worldVelocity{};
    CPhantomCollision* m_collisionPhantom = nullptr;
    Physics::CShape* m_probe = nullptr;
    // These have no initialiser, unlike the members before them, so the constructor has to set
    // them.
    float m_height;
    float m_radius;
    // Kit units a second: 7.625 * 32 = 244 map units a second, or 0.305 kit units in a step of
    // 0.04 s.
    float m_speed = 7.625f;
    float m_slopeFactor;
    uint32_t m_phase;
};

}  // namespace MapCollide
