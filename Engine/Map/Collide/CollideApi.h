#pragma once
// The map collision's public side: the scene that every module queries, the
// colliders that agents own and the observer interfaces through which both
// report. Positions are map positions (z grows downward) with a section word.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Point3f.h"

class IColliderNotify;
class ICollider;
namespace MapCollide {
class CCollideScene;
}

// Collision layers: the layer of every collision body.
enum ECollideLayer : uint32_t {
    COLLIDE_LAYER_ANY = 0,
    COLLIDE_LAYER_CHAR = 1,
    COLLIDE_LAYER_CHAR_ALT = 2,
    COLLIDE_LAYER_DYNAMIC = 3,
    COLLIDE_LAYER_FIXED_MODEL = 4,
    COLLIDE_LAYER_FIXED_BOX = 5,
    COLLIDE_LAYER_PHANTOM_A = 6,
    COLLIDE_LAYER_PHANTOM_B = 7,
    COLLIDE_LAYER_PHANTOM_C = 8,
    COLLIDE_LAYER_PROP = 9,
    COLLIDE_LAYER_TERRAIN = 10,
    COLLIDE_LAYER_ZONE = 11,
    COLLIDE_LAYER_OBSTACLE = 12,
};
// Layers 4, 9, 10, 11 and 12: static geometry.
constexpr uint32_t COLLIDE_MASK_STATIC = 0x1E10u;
// The map's own models (layers 9 to 12).
constexpr uint32_t COLLIDE_MASK_MAP_MODELS = 0x1E00u;

// The full hit record of queries and contact reports.
struct CollideHit {
    uint32_t kind;  // the entity's layer
    uint32_t reserved;
    uint64_t ownerId;  // props: the prop id; fixed colliders: their owner's id
    float distance;    // map units from the caller's start
    float fraction;    // of the cast, 0 to 1
    Point3f hitPosition;
    Point3f secondPosition;  // shape casts: the contact point
    Vec3 normal;
    ICollider* collider;  // null for map models
    uint16_t surfaceId;
    uint16_t partIndex;
};

// The plain result of RayCast.
struct CollideRayHit {
    uint64_t ownerId;
    uint32_t kind;  // 9 to 12, 13 for anything else
    Vec3 hitPosition;
    Vec3 secondPosition;
    Vec3 normal;
    uint16_t surfaceId;
    uint16_t partIndex;
};

struct CollidePenetration {
    uint32_t kind;
    uint32_t reserved;
    uint64_t ownerId;
    ICollider* collider;
};

// What the collision scene tells its observers around each fixed step.
class ICollideSceneNotify {
public:
    virtual void OnStepBegin(uint32_t elapsedMs, uint32_t tick) = 0;
    virtual void OnStepEnd(uint32_t elapsedMs, uint32_t tick) = 0;
    virtual void OnPlatformSection(uint32_t sectionId, uint32_t keyLow, uint32_t keyHigh) = 0;

protected:
    ~ICollideSceneNotify() = default;
};

// Collider-type mask bits of scene queries (bit n: collider type n).
constexpr uint32_t COLLIDER_TYPE_CHAR = 0x1;
constexpr uint32_t COLLIDER_TYPE_DYNAMIC = 0x2;
constexpr uint32_t COLLIDER_TYPE_FIXED = 0x4;

// A reference-counted sphere that queries the scene it was made by.
class ICollideShapeSphere : public IRefCount {
public:
    virtual uint32_t PenetrationAll(const Point3f& position, TFArray<CollidePenetration>* out) = 0;
    virtual uint32_t PenetrationAny(const Point3f& position) = 0;
    virtual uint32_t CastFirst(const Point3f& from, const Point3f& to, CollideHit* out) = 0;
    virtual uint32_t CastAllMask(const Point3f& from, const Point3f& to, uint32_t layerMask,
                                 TFArray<CollideHit>* out) = 0;
    virtual uint32_t CastAll(const Point3f& from, const Point3f& to, TFArray<CollideHit>* out) = 0;
    // Map units.
    virtual float GetRadius() = 0;
};

// The collision scene of a map. A scene without a world answers nothing.
class ICollideScene {
public:
    virtual void Advance(float seconds) { (void)seconds; }
    virtual uint32_t RayCast(const Vec3& from, const Vec3& to, uint32_t layerMask, CollideRayHit* out) {
        (void)from, (void)to, (void)layerMask;
        *out = CollideRayHit{};
        return 0;
    }
    virtual uint32_t SphereCast(const Vec3& from, const Vec3& to, float radius, Point3f* out) {
        (void)from, (void)to, (void)radius, (void)out;
        return 0;
    }
    virtual void RefreshProps() {}
    virtual void SetCamera(const Vec3& from, const Vec3& to, const Vec3& up) { (void)from, (void)to, (void)up; }
    virtual void RemoveAllColliders() = 0;
    virtual void AddNotify(ICollideSceneNotify* notify, int32_t priority) = 0;
    virtual void RemoveNotify(ICollideSceneNotify* notify) = 0;
    virtual RectF GetActiveRegion() { return RectF{}; }
    virtual void GetWorldBounds(Vec3* min, Vec3* max) {
        *min = Vec3{};
        *max = Vec3{};
    }
    // Appends the colliders of the types in mask whose bodies overlap the box.
    virtual void QueryColliders(const Vec3& boxMin, const Vec3& boxMax, uint32_t typeMask,
                                TFArray<void*>* out) = 0;
    // Copies the position, section word and all; answers 0.
    virtual uint32_t ToMapPositionPlain(const Point3f& in, Point3f* out) {
        *out = in;
        return 0;
    }
    // A section-relative position as a world map position.
    virtual Point3f ToMapPosition(const Point3f& position) { return position; }
    virtual uint32_t CastRayFirst(const Point3f& from, const Point3f& to, uint32_t layerMask, CollideHit* out) {
        (void)from, (void)to, (void)layerMask;
        *out = CollideHit{};
        return 0;
    }
    virtual uint32_t CastRayAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                                TFArray<CollideHit>* out) {
        (void)from, (void)to, (void)layerMask, (void)out;
        return 0;
    }
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
    virtual void RegisterPlatformSection(uint32_t keyLow, uint32_t keyHigh, uint32_t sectionId) = 0;
    virtual ICollider* GetPlatformSection(uint32_t sectionId) {
        (void)sectionId;
        return nullptr;
    }
    virtual uint32_t LoadDynamicManifest(const wchar* path) {
        (void)path;
        return 0;
    }
    // Replaces each model file id by its collision file id (0 for none).
    virtual void MapModelFilesToCollision(TFArray<uint32_t>* fileIds) {
        for (uint32_t& id : *fileIds)
            id = 0;
    }
    virtual void WriteKitMemoryStatistics(TFArray<uint8_t>* text) { (void)text; }
    virtual uint32_t DebugCaptureStart(const wchar* path) {
        (void)path;
        return 0;
    }
    virtual void DebugCaptureStop() {}
    virtual void DebugSetCamera(const Vec3& from, const Vec3& to, const Vec3& up) {
        (void)from, (void)to, (void)up;
    }
    virtual uint32_t DebugServeStart(uint32_t port) {
        (void)port;
        return 0;
    }
    virtual void DebugServeStop() {}
    virtual void DebugSetTimers(bool on) { (void)on; }
    // A sphere of the radius (map units) over this scene, one reference.
    virtual ICollideShapeSphere* CreateShapeSphere(float radius) {
        (void)radius;
        return nullptr;
    }
    // The next (prop id, section id) pair after the cursor; 0 at the end,
    // with prop id 0 and section -1.
    virtual uint32_t EnumeratePlatformSections(uint32_t* cursor, uint64_t* propId, uint32_t* sectionId) {
        (void)cursor;
        *propId = 0;
        *sectionId = 0xFFFFFFFFu;
        return 0;
    }
    // The section announced for a prop, or -1.
    virtual uint32_t GetPropSection(uint64_t propId) {
        (void)propId;
        return 0xFFFFFFFFu;
    }
    // The scene of the map collision itself, null for other scenes.
    virtual MapCollide::CCollideScene* AsCollideScene() { return nullptr; }

protected:
    ~ICollideScene() = default;
};

// A collider: the body of one agent in the collision scene.
class ICollider : public IRefTarget<ICollider> {
public:
    // Clears every weak reference to the collider.
    virtual void ClearRefChain() = 0;
    // Leaves the scene, drops the visibility phantom and releases; the
    // owner answers with OnColliderDestroyed.
    virtual void Destroy() = 0;
    virtual uint32_t GetColliderType() = 0;  // 0 character, 1 dynamic, 2 fixed
    virtual ICollider* AsCharacter() = 0;
    virtual ICollider* AsDynamic() = 0;
    virtual ICollider* AsFixed() = 0;
    virtual void GetVelocity(Vec3* out) = 0;
    virtual void GetPosition(Point3f* out) = 0;
    virtual void GetInterpolatedPosition(Point3f* out) = 0;
    virtual IColliderNotify* GetNotify() = 0;
    virtual void GetBodyVelocity(Vec3* out) = 0;
    virtual void GetSimulatedPosition(Point3f* out) = 0;
    virtual void GetInterpolatedBodyPosition(Point3f* out) = 0;
    virtual bool IsInScene() = 0;
    virtual bool HasPlatform() = 0;
    virtual void EnterScene() = 0;
    virtual void LeaveScene() = 0;
    // Extents in map units.
    virtual void CreateVisibilityPhantom(uint32_t layerMask, const Vec3& extents) = 0;
    virtual void RemoveVisibilityPhantom() = 0;
    // Appends the colliders of the types in mask that the visibility phantom sees.
    virtual void QueryVisible(uint32_t typeMask, TFArray<void*>* out) = 0;

protected:
    ~ICollider() = default;
};

// A collider's owner, in the collider's event order.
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
    virtual void OnContact(const CollideHit* contact) { (void)contact; }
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
// sets it when it creates its collision module.
ICollideScene* MapCollideScene();
void MapCollideSceneSet(ICollideScene* scene);
// A sphere over the current scene; null without one.
ICollideShapeSphere* CollideShapeSphereCreate(float radius);
