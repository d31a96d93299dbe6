#pragma once
// The collision interfaces the agents use. The map collision implements
// them; the agent world only calls them.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Point3f.h"

class IColliderNotify;
class ICollider;

// What the collision scene tells its observers around each fixed step.
class ICollideSceneNotify {
public:
    virtual void OnStepBegin(uint32_t elapsedMs, uint32_t tick) = 0;
    virtual void OnStepEnd(uint32_t elapsedMs, uint32_t tick) = 0;
    virtual void OnPlatformSection(uint32_t sectionId, uint32_t keyLow, uint32_t keyHigh) = 0;

protected:
    ~ICollideSceneNotify() = default;
};

// Collider-type mask bits of scene queries.
constexpr uint32_t COLLIDER_TYPE_CHAR = 0x1;
constexpr uint32_t COLLIDER_TYPE_DYNAMIC = 0x2;
constexpr uint32_t COLLIDER_TYPE_FIXED = 0x4;

class ICollideScene {
public:
    virtual void AddNotify(ICollideSceneNotify* notify, int32_t priority) = 0;
    virtual void RemoveNotify(ICollideSceneNotify* notify) = 0;
    virtual void RemoveAllColliders() = 0;
    // Appends the colliders of the types in mask that overlap the box.
    virtual void QueryColliders(const Vec3& boxMin, const Vec3& boxMax, uint32_t typeMask,
                                TFArray<void*>* out) = 0;
    virtual void RegisterPlatformSection(uint32_t keyLow, uint32_t keyHigh, uint32_t sectionId) = 0;

protected:
    ~ICollideScene() = default;
};

class ICollider {
public:
    virtual IColliderNotify* GetNotify() = 0;
    virtual void GetPosition(Point3f* out) = 0;
    virtual void GetInterpolatedPosition(Point3f* out) = 0;
    virtual void GetSimulatedPosition(Point3f* out) = 0;
    virtual void GetInterpolatedBodyPosition(Point3f* out) = 0;
    virtual void GetBodyVelocity(Vec3* out) = 0;
    virtual bool HasPlatform() = 0;
    virtual void CreateVisibilityPhantom(uint32_t layerMask, const Vec3& extents) = 0;
    virtual void RemoveVisibilityPhantom() = 0;
    virtual void EnterScene() = 0;
    virtual void LeaveScene() = 0;
    // Destroys the collider; it answers with OnColliderDestroyed.
    virtual void Destroy() = 0;
    // Appends the colliders of the types in mask that the visibility phantom sees.
    virtual void QueryVisible(uint32_t typeMask, TFArray<void*>* out) = 0;

protected:
    ~ICollider() = default;
};

// A collider's owner, in the collider's slot order.
class IColliderNotify {
public:
    virtual void OnColliderDestroyed() = 0;
    virtual void OnEnteredScene() = 0;
    virtual void OnLeftScene() = 0;
    virtual void OnWake() {}
    virtual void OnSleep() {}
    virtual uint32_t OnColliderSlot6() { return 0; }
    virtual uint32_t OnColliderSlot7() { return 0; }
    virtual void OnColliderVisible(ICollider* other) = 0;
    virtual void OnColliderHidden(ICollider* other) = 0;
    virtual void OnColliderLost() {}
    virtual void OnLeftWorldBounds() = 0;
    virtual uint32_t GetNextPathPoints(TFArray<Point3f>* out) {
        (void)out;
        return 0;
    }
    virtual uint32_t OnColliderSlot13() { return 0; }
    virtual void OnTargetReached() {}
    virtual void OnContact(const void* contact) { (void)contact; }
    virtual void OnRailSegmentStarted(const void* railPoint, bool isLast, uint32_t steps) {
        (void)railPoint;
        (void)isLast;
        (void)steps;
    }
    virtual void OnRailFinished() {}

protected:
    ~IColliderNotify() = default;
};

// The collision scene of the current map, null when there is none. The map
// collision sets it when it creates its scene.
ICollideScene* MapCollideScene();
void MapCollideSceneSet(ICollideScene* scene);
