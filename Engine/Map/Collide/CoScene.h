#pragma once
// The collision scene: the map module that owns the kit world of a map,
// its static collision models and the colliders of agents, stepped in fixed
// 40 ms steps.

#include "Core/Collections/Dictionary.h"
#include "Core/Collections/List.h"
#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CoGeometry.h"
#include "Engine/Map/Collide/CoMapLink.h"
#include "Engine/Map/Collide/CoNotify.h"
#include "Engine/Map/Collide/CollideApi.h"

namespace MapCollide {

class CColliderBase;
class CDebugViewer;
class CListenerBorder;
class CListenerContact;
class CModelObstacle;
class CModelProp;
class CModelRigidBody;
class CModelTerrain;
class CModelZone;

constexpr float COLLIDE_STEP_SECONDS = 0.04f;
constexpr uint32_t COLLIDE_STEP_MS = 40;
constexpr uint64_t COLLIDE_FIRST_PROP_ID = 0x20000000u;
// Map z bounds of a scene without collision content, in kit units.
constexpr float COLLIDE_EMPTY_Z_MIN = -468.75f;
constexpr float COLLIDE_EMPTY_Z_MAX = 937.5f;

// A float pair key of the shape caches, hashed by mixing the float bits.
struct ShapeKey {
    float a;
    float b;
};
struct ShapeKeyTraits {
    static uint32_t Hash(const ShapeKey& key);
    static bool Equal(const ShapeKey& x, const ShapeKey& y) { return x.a == y.a && x.b == y.b; }
};
struct ShapeKey1Traits {
    static uint32_t Hash(const float& key);
    static bool Equal(const float& x, const float& y) { return x == y; }
};
uint32_t CollideHashFloat(float value);
uint32_t CollideHashFloatPair(float a, float b);

class CCollideScene final : public ICollideScene {
public:
    CCollideScene();
    ~CCollideScene();
    CCollideScene(const CCollideScene&) = delete;
    CCollideScene& operator=(const CCollideScene&) = delete;

    // Builds the scene from the map's collision chunk; 0 (nothing built)
    // when the chunk is missing or refused.
    uint32_t LoadFromPackfile(ICollideMapSource* map, const RectF& extent, const RectF& activeRegion,
                              NPackFile::CPackFile* packfile);
    // Terrain only.
    void CreateEmpty(ICollideMapSource* map, const RectF& extent);

    // ICollideScene.
    void Advance(float seconds) override;
    uint32_t RayCast(const Vec3& from, const Vec3& to, uint32_t layerMask, CollideRayHit* out) override;
    uint32_t SphereCast(const Vec3& from, const Vec3& to, float radius, Point3f* out) override;
    void RefreshProps() override;
    void SetCamera(const Vec3& from, const Vec3& to, const Vec3& up) override;
    void RemoveAllColliders() override;
    void AddNotify(ICollideSceneNotify* notify, int32_t priority) override;
    void RemoveNotify(ICollideSceneNotify* notify) override;
    RectF GetActiveRegion() override { return m_activeRegion; }
    void GetWorldBounds(Vec3* min, Vec3* max) override;
    void QueryColliders(const Vec3& boxMin, const Vec3& boxMax, uint32_t typeMask, TFArray<void*>* out) override;
    Point3f ToMapPosition(const Point3f& position) override;
    uint32_t CastRayFirst(const Point3f& from, const Point3f& to, uint32_t layerMask, CollideHit* out) override;
    uint32_t CastRayAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                        TFArray<CollideHit>* out) override;
    void BeginBatch() override;
    void EndBatch() override;
    void RegisterPlatformSection(uint32_t keyLow, uint32_t keyHigh, uint32_t sectionId) override;
    ICollider* GetPlatformSection(uint32_t sectionId) override;
    uint32_t LoadDynamicManifest(const wchar* path) override;
    void MapModelFilesToCollision(TFArray<uint32_t>* fileIds) override;
    void WriteKitMemoryStatistics(TFArray<uint8_t>* text) override;
    uint32_t DebugCaptureStart(const wchar* path) override;
    void DebugCaptureStop() override;
    void DebugSetCamera(const Vec3& from, const Vec3& to, const Vec3& up) override;
    uint32_t DebugServeStart(uint32_t port) override;
    void DebugServeStop() override;
    void DebugSetTimers(bool on) override;
    ICollideShapeSphere* CreateShapeSphere(float radius) override;
    uint32_t EnumeratePlatformSections(uint32_t* cursor, uint64_t* propId, uint32_t* sectionId) override;
    uint32_t GetPropSection(uint64_t propId) override;
    CCollideScene* AsCollideScene() override { return this; }

    // Kit positions inside the broad phase's bounds, and clamped into the
    // inner bounds.
    bool BroadphaseContains(const Vec3& kit) const;
    bool BroadphaseContainsBox(const Vec3& min, const Vec3& max) const;
    Vec3 ClampToInner(const Vec3& kit) const;
    // A kit point (relative to a platform when the word says so) in world
    // space, through the platform's frame (0 current, 1 interpolated, 2 logical).
    Vec3 ToKitWorld(const Vec3& kit, uint32_t section, uint32_t frame = 0);
    // The platform-section registry.
    CColliderBase* GetPlatformBase(uint32_t sectionId);
    void RegisterFixedCollider(CColliderBase* collider);
    void RegisterPlatform(CColliderBase* collider);
    void UnregisterFixedCollider(CColliderBase* collider);

    // The collision side.
    Physics::CWorld* GetWorld() const { return m_world; }
    bool IsAdvancing() const { return m_flags & FLAG_ADVANCING; }
    uint32_t GetStepCounter() const { return m_stepCounter; }
    CNotifyQueue* GetNotifyQueue() { return &m_notifyQueue; }
    const Vec3& GetInnerMin() const { return m_innerMin; }
    const Vec3& GetInnerMax() const { return m_innerMax; }
    const Vec3& GetContentMin() const { return m_contentMin; }
    const Vec3& GetContentMax() const { return m_contentMax; }

    void AddEntity(Physics::CBody* body);
    void RemoveEntity(Physics::CBody* body);
    void AddPhantom(Physics::CPhantom* phantom);
    void RemovePhantom(Physics::CPhantom* phantom, bool drainRefresh);
    void ActivateCollider(CColliderBase* collider);
    void DeactivateCollider(CColliderBase* collider);
    void QueueColliderCleanup(CColliderBase* collider);
    void QueueColliderRefresh(CColliderBase* collider);
    uint64_t NextPropId();
    // One reference each; built on a miss.
    Physics::CShape* GetBoxShape(float k0, float k1);
    Physics::CShape* GetCapsuleShape(float radius, float height);
    Physics::CShape* GetSphereShape(float radius);
    // The square box of 0.05 kit units that stands in for missing shapes.
    Physics::CShape* GetFallbackShape() { return GetBoxShape(0.05f * 1.41421356f, 0.05f * 1.41421356f); }

    // Map models.
    void AddObstacle(CModelObstacle* obstacle, const Vec3& kitPosition);
    void AddProp(CModelProp* prop);
    CModelProp* RemoveProp(uint64_t propId);
    CModelProp* FindProp(uint64_t propId);
    void AddZone(CModelZone* zone, const Vec3& kitPosition, const Quat& rotation, float scale);
    void AddTerrain(CModelTerrain* terrain, const Vec3& kitPosition, int32_t sampleX, int32_t sampleY);
    uint32_t GetTerrainCount() const { return m_terrains.Count(); }
    uint32_t GetObstacleCount() const { return m_obstacles.Count(); }
    uint32_t GetZoneCount() const { return m_zones.Count(); }
    uint32_t GetPropCount() const { return m_props.Count(); }
    CGeometryCache* GetGeometryCache() { return &m_geometryCache; }
    CGeometry* GetDynamicGeometry(const wchar* modelName);
    uint32_t NextDebugColourIndex() { return m_debugCounter++; }

    // Queries of the colliders (kit space in and out, section words kept).
    bool ClipToBounds(const Vec3& from, const Vec3& to, Vec3* clippedFrom, Vec3* clippedTo, float* offset) const;
    Vec3 ToKitPosition(const Point3f& position);
    uint32_t CastShapeFirst(Physics::CShape* shape, const Quat& rotation, const Vec3& kitFrom, const Vec3& kitTo,
                            uint32_t layerMask, CollideHit* out);
    uint32_t CastShapeAll(Physics::CShape* shape, const Quat& rotation, const Vec3& kitFrom, const Vec3& kitTo,
                          uint32_t layerMask, TFArray<CollideHit>* out);
    uint32_t PenetrationAll(Physics::CShape* shape, const Vec3& kitPosition, TFArray<CollidePenetration>* out);
    uint32_t PenetrationAny(Physics::CShape* shape, const Vec3& kitPosition);
    // The fast forms: the nearest hit's kit position, normal and fraction,
    // with no test of the hit body's entity; the fast ray is not clipped.
    struct FastRayHit {
        Physics::Vec4 position;
        Physics::Vec4 normal;
        float fraction;
        Physics::CBody* body;  // the body hit
    };
    uint32_t CastRayFast(const Vec3& kitFrom, const Vec3& kitTo, uint32_t layerMask, FastRayHit* out);
    uint32_t CastShapeFast(Physics::CShape* shape, const Quat& rotation, const Vec3& kitFrom, const Vec3& kitTo,
                           uint32_t layerMask, Vec3* kitPosition, Vec3* kitNormal);
    // Between two steps: f = world time - (time of the last step - 0.04).
    float GetStepInterpolation() const;
    Vec3 InterpolatePoint(const Vec3& velocity, const Vec3& point) const;
    // Component-wise between the last step's start and end, not normalised.
    Quat InterpolateBodyRotation(const Physics::CBody* body) const;
    Vec3 InterpolateBodyPosition(const Physics::CBody* body) const;
    // Fills kind, owner, collider, surface and part of a hit on the body.
    bool DescribeHit(Physics::CBody* body, int32_t part, int32_t triangle, CollideHit* out);
    // The map point of a world kit point on a hit body: relative to the
    // moving platform the body is, with its section word (the platform's
    // current frame), else a world point.
    Point3f HitPoint(Physics::CBody* body, const Vec3& kitWorld);

    // The departed entities of a phantom's refresh.
    TFArray<IEntity*>* GetDepartedScratch() { return &m_departed; }

private:
    static constexpr uint32_t FLAG_ADVANCING = 0x1;

    struct NotifyEntry {
        ICollideSceneNotify* notify;
        int32_t priority;
    };

    void CreateWorld();
    void CreateTerrainBlocks();
    void CreateInstances(const PackMapCollideV14* chunk, uint32_t firstGeometry);
    void KitAdvance(float seconds);
    void KitStep();
    void DrainCleanup();
    void DrainRefresh();
    void AddModelBody(CModelRigidBody* body);
    void RemoveModelBody(CModelRigidBody* body);

    Physics::CWorld* m_world = nullptr;
    Vec3 m_innerMin{}, m_innerMax{};
    Vec3 m_contentMin{}, m_contentMax{};
    Vec3 m_broadMin{}, m_broadMax{};
    RectF m_activeRegion{};
    RectF m_mapRegion{};
    CDynamicManifest m_manifest;
    CGeometryCache m_geometryCache;
    ICollideMapSource* m_map = nullptr;
    TFArray<NotifyEntry> m_notifyArray;
    CNotifyQueue m_notifyQueue;
    uint8_t m_flags = 0;
    uint32_t m_stepCounter = 0;
    uint64_t m_idCounter = COLLIDE_FIRST_PROP_ID;
    TFArray<Physics::CBody*> m_overlapScratch;
    TFArray<CModelObstacle*> m_obstacles;
    TDictionary<uint64_t, CModelProp*> m_props;
    TFArray<CModelTerrain*> m_terrains;
    TFArray<CModelZone*> m_zones;
    TList<CModelRigidBody> m_modelBodies;
    CListenerBorder* m_border = nullptr;
    CListenerContact* m_contact = nullptr;
    TDictionary<ShapeKey, Physics::CShape*, ShapeKeyTraits> m_boxShapes;
    TDictionary<ShapeKey, Physics::CShape*, ShapeKeyTraits> m_capsuleShapes;
    TDictionary<ShapeKey, Physics::CShape*, ShapeKeyTraits> m_unusedShapes;
    TDictionary<float, Physics::CShape*, ShapeKey1Traits> m_sphereShapes;
    TList<CColliderBase> m_activeColliders;
    TList<CColliderBase> m_idleColliders;
    TList<CColliderBase> m_colliderCleanupList;
    TList<CColliderBase> m_colliderRefreshList;
    TDictionary<uint64_t, uint32_t> m_propSections;
    TDictionary<uint64_t, CColliderBase*> m_propColliders;
    TDictionary<uint32_t, CColliderBase*> m_sectionColliders;
    uint32_t m_batchRefCount = 0;
    TFArray<Physics::CBody*> m_batchEntityArray;
    TFArray<Physics::CPhantom*> m_batchPhantomArray;
    uint32_t m_debugCounter = 0;
    CDebugViewer* m_debugViewer = nullptr;
    TFArray<IEntity*> m_departed;
};

// The module's factory: the scene from the map's collision packfile (null
// for none), terrain only when that is missing or refused.
CCollideScene* CollideSceneCreate(ICollideMapSource* map, NPackFile::CPackFile* packfile, const RectF& activeRegion);

}  // namespace MapCollide
