/*
 * Declares the capsule character, which answers queries in map units and keeps its state in kit
 * units, 32 times smaller and with z flipped. Position is held in several forms: m_proxy is the
 * simulated feet in world space, the inherited m_position is the same point in the parent
 * platform's frame, and the display pair trails it for smooth output. Setters here convert on the
 * way in and getters on the way out, so code that touches the members directly must work in kit
 * units.
 */
#pragma once
// The character collider: a capsule proxy that slides along walls, stands
// on slopes up to its maximum angle, steps over low obstacles, falls, jumps
// and swims, moved once per fixed step by its movement states.

#include "Engine/Map/Collide/CoCharStates.h"
#include "Engine/Map/Collide/CoColliderCommon.h"

namespace MapCollide {

// The constructor keeps the character's height at least 0.1 above this, as the step box is the
// height less this value.
constexpr float CHAR_STEP_HEIGHT = 0.75f;
// Added to the radius for the step box, so bodies are noticed before the capsule reaches them.
constexpr float CHAR_STEP_REACH = 1.28f;

// The character's kit proxy: its feet position, velocity and the capsule.
struct CharProxy {
    Vec3 position{};
    Vec3 velocity{};
    // Holds the reference taken in the character's constructor and released in its destructor;
    // copying a CharProxy does not add one.
    Physics::CShape* capsule = nullptr;
};

class CColliderCharacter final : public TColliderCommon<IColliderCharacter> {
public:
    // Map position, height and radius; the slope in degrees.
    CColliderCharacter(CCollideScene* scene, IColliderNotify* owner, uint32_t typeFlags, const Point3f& position,
                       float height, float radius, float maxSlopeDegrees);
    ~CColliderCharacter() override;

    // IEntity.
    uint32_t GetCollisionLayer() override { return TestFlags(CHAR_FLAG_TYPE2) ? 2 : 1; }
    void OnLeftWorldBounds() override;
    void Sleep() override;
    void Step(double time) override;
    void OnPlatformTransformChanged(CColliderBase* platform) override;

    // ICollider.
    void GetVelocity(Vec3* out) override;
    void GetInterpolatedPosition(Point3f* out) override;
    void GetBodyVelocity(Vec3* out) override;
    // Raw result of the last step in world space, hence section 0, without the interpolation that
    // the body position getter applies.
    void GetSimulatedPosition(Point3f* out) override { *out = CollideToMapPoint(m_proxy.position, 0); }
    void GetInterpolatedBodyPosition(Point3f* out) override { *out = CollideToMapPoint(FeetPoint(), 0); }
    void EnterScene() override;
    void LeaveScene() override;

    // IColliderCharacter.
    bool IsSettled() override;
    // The minus sign turns the kit's downward, negative gravity into a positive map value: -2 in
    // the kit reads as 64.
    float GetGravity() override { return m_gravity * -32.0f; }
    float GetHeight() override { return m_height * 32.0f; }
    void GetPositionAndVelocity(Point3f* position, Vec3* velocity) override;
    float GetRadius() override { return m_radius * 32.0f; }
    float GetCurrentSpeed() override { return m_currentSpeed * 32.0f; }
    float GetSpeed() override { return m_speed * 32.0f; }
    uint32_t GetMovementState() override;
    void GetFacing(Vec3* out) override { *out = CollideFlipZ(m_facing); }
    bool IsType2() override { return TestFlags(CHAR_FLAG_TYPE2); }
    bool IsSimpleClient() override { return false; }
    // Needs a count above 3, while IsSettled needs exactly 0, so a character on the ground with a
    // count of 1 to 3 is neither sliding nor settled.
    bool IsSliding() override { return m_context.m_slidingCount > 3; }
    bool IsIdle() override;
    bool IsUnderwater() override { return FeetPoint().z <= CHAR_SWIM_LINE; }
    bool IsSwimmingDisabled() override { return TestFlags(CHAR_FLAG_NO_SWIMMING); }
    uint32_t TestShapeAt(const Point3f& position, TFArray<CollidePenetration>* out) override;
    uint32_t CastShape(const Point3f& from, const Point3f& to, CollideHit* out) override;
    uint32_t CastShapeBy(const Vec3& displacement, CollideHit* out) override;
    uint32_t CastRay(const Point3f& from, const Point3f& to, Point3f* position, Vec3* normal) override;
    void Jump() override;
    void JumpTimed(uint32_t ms) override;
    void SetMoveDirection(const Vec3& direction, float reach, uint32_t flags) override;
    void AppendPath(const Point3f* points, uint32_t count, uint32_t flags) override;
    void MoveToPoint(const Point3f& point, uint32_t flags) override;
    void Teleport(const Point3f& position, const Vec3& velocity) override;
    void SetFacing(const Vec3& facing) override;
    void SetGravity(float gravity) override {
        // A non-finite value is stored only if CollideRefuse returns true; otherwise the old
        // gravity stays.
        if (std::isfinite(gravity) || CollideRefuse("SetGravity gravity"))
            m_gravity = gravity * (-1.0f / 32.0f);
    }
    void SetVelocity(const Vec3& velocity) override;
    void SetPosition(const Point3f& position) override;
    void SetSpeed(float speed) override {
        if (std::isfinite(speed) || CollideRefuse("SetSpeed speed"))
            m_speed = speed / 32.0f;
    }
    void SetSwimmingDisabled(bool disabled) override;
    void Stop() override;
    void SetPositionAwake(const Point3f& position) override;

    uint32_t GetContextState() const { return m_context.GetState(); }
    const CharProxy& GetProxy() const { return m_proxy; }

private:
    Vec3 FeetPoint() const;
    void SteeringFlags(uint32_t flags);
    void UpdateFacing();
    void CancelMove();
    void SyncBody();
    void PlaceProxy(const Vec3& world, const Vec3& velocity);
    // The proxy's step: contacts, support, state update and integration.
    void ProxyStep(const CharMovementInput& base, CharMovementOutput* output);

    CharProxy m_proxy;
    CCharacterContext m_context;
    // Covers the body above step height, widened by the step reach; owned by the character through
    // one reference.
    Physics::CShape* m_stepBox = nullptr;
    // Last accepted world position, used when a requested one lies outside the broad phase.
    Vec3 m_savedPosition{};
    Vec3 m_desiredDirection{1, 0, 0};
    Vec3 m_facing{1, 0, 0};
    // In the same platform frame as m_position, so riding a platform does not show up as display
    // motion.
    Vec3 m_displayPosition{};
    Vec3 m_displayVelocity{};
    Vec3 m_target{};
    float m_gravity = CHAR_GRAVITY;
    float m_height;
    float m_radius;
    float m_currentSpeed = 0.0f;
    float m_speed = CHAR_DEFAULT_SPEED;
    // Cosine of the steepest walkable angle, compared directly with the z of unit normals: a
    // larger z means flatter ground.
    float m_slopeCos;
    uint32_t m_jumpMs = 0;
    uint32_t m_stillSteps = 0;
    // Refilled at the start of each proxy step and read by the contact collectors during it; the
    // pointers are not owned and mean nothing between steps.
    TFArray<Physics::CBody*> m_stepBodies;
};

}  // namespace MapCollide
