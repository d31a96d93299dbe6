#pragma once
// The three kinds of collider the agents own: characters (full and simple),
// dynamic bodies and fixed bodies with their rails. Map units in and out.

#include "Engine/Map/Collide/CollideApi.h"

// The motion of a dynamic body as its owner reads and restores it.
struct CollideMotionState {
    Point3f position;  // relative to the parent platform
    Point3f target;
    Vec3 velocity;  // map units per second
    float speed;
    uint8_t mode;  // 0 ballistic, 1 ground-following, 2 straight, 3 none
};

// A rail as messages carry it: the default speed, then the points.
struct CollideRailPointRecord {
    float x, y, z;
    uint32_t section;
    float angles[3];
    float speed;  // 0: the rail's default
    uint32_t durationMs;  // 0: from the distance and the speed
};
static_assert(sizeof(CollideRailPointRecord) == 36);

struct CollideRail {
    float defaultSpeed;
    const CollideRailPointRecord* points;
    uint32_t count;
};

class IColliderCharacter : public ICollider {
public:
    virtual bool IsSettled() = 0;
    virtual float GetGravity() = 0;
    virtual float GetHeight() = 0;
    virtual void GetPositionAndVelocity(Point3f* position, Vec3* velocity) = 0;
    virtual float GetRadius() = 0;
    virtual float GetCurrentSpeed() = 0;
    virtual float GetSpeed() = 0;
    // 0 ground, 1 air, 2 jumping, 3 deep water, 4 water surface, 5 other.
    virtual uint32_t GetMovementState() = 0;
    virtual void GetFacing(Vec3* out) = 0;
    virtual bool IsType2() = 0;
    virtual bool IsSimpleClient() = 0;
    virtual bool IsSliding() = 0;
    virtual bool IsIdle() = 0;
    virtual bool IsUnderwater() = 0;
    virtual bool IsSwimmingDisabled() = 0;
    virtual uint32_t TestShapeAt(const Point3f& position, TFArray<CollidePenetration>* out) = 0;
    virtual uint32_t CastShape(const Point3f& from, const Point3f& to, CollideHit* out) = 0;
    virtual uint32_t CastShapeBy(const Vec3& displacement, CollideHit* out) = 0;
    // The nearest static hit's map position and normal; a hit on a moving
    // platform is in the platform's frame, with its section word.
    virtual uint32_t CastRay(const Point3f& from, const Point3f& to, Point3f* position, Vec3* normal) = 0;
    // Routes are not searched by these colliders: 0 and no point.
    virtual uint32_t FindRoute(const Point3f& target, uint32_t mode, TFArray<Point3f>* out) {
        (void)target, (void)mode, (void)out;
        return 0;
    }
    virtual void Jump() = 0;
    virtual void JumpTimed(uint32_t ms) = 0;
    virtual void SetMoveDirection(const Vec3& direction, float reach, uint32_t flags) = 0;
    virtual void AppendPath(const Point3f* points, uint32_t count, uint32_t flags) = 0;
    virtual void MoveToPoint(const Point3f& point, uint32_t flags) = 0;
    virtual void Teleport(const Point3f& position, const Vec3& velocity) = 0;
    virtual void SetFacing(const Vec3& facing) = 0;
    virtual void SetGravity(float gravity) = 0;
    virtual void SetVelocity(const Vec3& velocity) = 0;
    virtual void SetPosition(const Point3f& position) = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual void SetSwimmingDisabled(bool disabled) = 0;
    virtual void Stop() = 0;
    virtual void SetPositionAwake(const Point3f& position) = 0;

protected:
    ~IColliderCharacter() = default;
};

class IColliderDynamic : public ICollider {
public:
    virtual void GetMotionState(CollideMotionState* out) = 0;
    virtual void GetTarget(Point3f* out) = 0;
    virtual void Launch(const Point3f& target, float speed) = 0;
    virtual void SetBodyVelocity(const Vec3& velocity) = 0;
    virtual void GlideTo(const Point3f& target, float speed) = 0;
    virtual void FlyTo(const Point3f& target, float speed) = 0;
    virtual void SetTarget(const Point3f& target) = 0;
    virtual void SetPosition(const Point3f& position) = 0;
    virtual void SetMotionState(const CollideMotionState& state) = 0;

protected:
    ~IColliderDynamic() = default;
};

class IColliderFixed : public ICollider {
public:
    virtual void GetBounds(Vec3* min, Vec3* max) = 0;
    virtual void GetTransform(Point3f* position, Vec3* angles) = 0;
    virtual void GetInterpolatedTransform(Point3f* position, Vec3* angles) = 0;
    virtual void GetRotation(Vec3* angles) = 0;
    virtual void GetInterpolatedRotation(Vec3* angles) = 0;
    virtual uint64_t GetPropId() = 0;
    virtual uint64_t GetSequence() = 0;
    virtual void GetBodyRotation(Vec3* angles) = 0;
    virtual bool HasRailMotion() = 0;
    virtual bool HasRailPoints() = 0;
    virtual bool IsMovingPlatformCollider() = 0;
    virtual bool IsObstacle() = 0;
    virtual uint32_t TestPropFlag(uint32_t a, uint32_t b, uint32_t* out) = 0;
    virtual void MoveOnRail(const CollideRail& rail) = 0;
    virtual void MoveTo(const Point3f& point, const Vec3& angles, uint32_t durationMs) = 0;
    virtual void SetTransform(const Point3f& point, const Vec3& angles) = 0;
    virtual void SetPositionStop(const Point3f& point) = 0;
    virtual void SetRotationStop(const Vec3& angles) = 0;
    virtual void SetSequence(uint32_t a, uint32_t b) = 0;

protected:
    ~IColliderFixed() = default;
};

// Creation in the current map's collision scene; null without one. Heights,
// radii and sizes in map units, slopes in degrees.
IColliderCharacter* CollideCharacterCreate(uint32_t typeFlags, const Point3f& position, float height, float radius,
                                           float maxSlopeDegrees, IColliderNotify* owner);
IColliderCharacter* CollideCharacterSimpleCreate(uint32_t typeFlags, const Point3f& position, float height,
                                                 float radius, float maxSlopeDegrees, IColliderNotify* owner);
IColliderDynamic* CollideDynamicCreate(const Point3f& position, IColliderNotify* owner, float radius, float mass);
IColliderFixed* CollideFixedCreateBox(const Point3f& position, const Vec3& angles, uint64_t propId, float width,
                                      float height, uint64_t sequence, bool movable, IColliderNotify* owner);
IColliderFixed* CollideFixedCreateFromModelFile(const wchar* fileName, const Point3f& position, uint64_t propId,
                                                float scale, const Vec3& angles, uint64_t sequence, bool movable,
                                                IColliderNotify* owner);
// A position whose x is +infinity keeps the prop where the map placed it.
IColliderFixed* CollideFixedCreateFromProp(uint64_t propId, uint64_t sequence, bool movable, IColliderNotify* owner,
                                           const Point3f& position, const Vec3& angles);
