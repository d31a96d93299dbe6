#pragma once
// The operations the map calls on its modules. Each module's own component
// implements its interface; an operation a module has no work for keeps the
// empty default. The map fetches a module by id and calls it through these.

#include "Engine/Map/MapTypes.h"
#include "Engine/Map/MaterialData.h"

class CIGrCamera;

class CIGrScene;

namespace NMap {

class CProp;
class IZoneModel;

// The parameters record: the map rectangle first.
struct MapParamsRecord {
    RectF rect;
    uint32_t flags;
    uint32_t guid[4];
};

constexpr uint32_t MAP_MISSION_DESCRIPTION_CHARS = 128;
struct MapMissionPoint {
    Vec3 position;
    Vec3 forward;
    wchar description[MAP_MISSION_DESCRIPTION_CHARS];
};

// The record of a collision ray hit.
struct MapCollideHit {
    uint32_t owner[2];  // zero for terrain
    uint32_t kind;      // 10 for terrain
    Vec3 position;
    uint16_t surface;
    uint16_t part;
};

// The environment's water parameter record.
constexpr uint32_t MAP_ENV_WATER_PARAM_BYTES = 112;
struct MapEnvWaterParams {
    uint8_t bytes[MAP_ENV_WATER_PARAM_BYTES];
};
constexpr uint32_t MAP_ENV_HAZE_COLORS = 3;

class IWater;
namespace IEnv {
class IEnvWaterTarget;
}

class IMapParams : public IMapModule {
public:
    virtual void ClearFlags(uint32_t mask) = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual const uint32_t* GetGuid() const = 0;
    virtual const MapParamsRecord* GetParams() const = 0;
    virtual void SetFlags(uint32_t mask) = 0;
    virtual void SetRect(const RectF& rect) = 0;
};

class IMission : public IMapModule {
public:
    virtual uint32_t GetPointCount() const = 0;
    virtual void GetPoint(uint32_t index, MapMissionPoint* out) const = 0;
};

class IAreaContext : public IMapModule {
public:
    virtual void Advance(float frameTime) { (void)frameTime; }
};

class IMapAudio : public IMapModule {
public:
    virtual void Update(float frameTime, const Vec3& position, const Vec3& direction, const Vec3& up,
                        float audibleDistance, const Vec3& focus) {
        (void)frameTime, (void)position, (void)direction, (void)up, (void)audibleDistance, (void)focus;
    }
    virtual void Reset() {}
};

class IBlockContext : public IMapModule {
public:
    virtual void Update(const Vec3& focus) { (void)focus; }
};

class ICollideScene : public IMapModule {
public:
    // Nonzero on a hit.
    virtual uint32_t RayQuery(const Vec3& from, const Vec3& to, uint32_t filter, MapCollideHit* hit) {
        (void)from, (void)to, (void)filter, (void)hit;
        return 0;
    }
    virtual uint32_t Cast(const Vec3& a, const Vec3& b, float radius, uint32_t d) {
        (void)a, (void)b, (void)radius, (void)d;
        return 0;
    }
    virtual void Reset() {}
    virtual void DebugUpdate(const Vec3& position, const Vec3& focus, const Vec3& up) {
        (void)position, (void)focus, (void)up;
    }
};

class ICubeMapManager : public IMapModule {
public:
    virtual void Advance(const Vec3& position, float range, float frameTime, float envValue) {
        (void)position, (void)range, (void)frameTime, (void)envValue;
    }
};

// A decal the client adds at run time: placed at a position, turned about
// z, with its material, its texture scale and offset pairs of both
// coordinate sets, a lifetime (seconds, <= 0 none) and engine flags.
struct MapDecalRecord {
    Vec3 position{};
    Vec3 extents{};
    float rotationZ = 0.0f;
    CMaterialData material;
    Vec2 uvScale0{1, 1};
    Vec2 uvOffset0{0, 0};
    Vec2 uvScale1{1, 1};
    Vec2 uvOffset1{0, 0};
    float lifetime = 0.0f;
    uint32_t flags = 0;
};

class IMapDecal : public IMapModule {
public:
    // Adds a decal under its owner's key; false when it was refused.
    virtual bool CreateDecal(const MapDecalRecord& record, uint64_t ownerKey) {
        (void)record, (void)ownerKey;
        return false;
    }
    // The engine decal manager.
    virtual void* GetDecalManager() { return nullptr; }
    virtual void Advance(float frameTime, const Vec3& position, float range) {
        (void)frameTime, (void)position, (void)range;
    }
    // Shows or hides a placed decal.
    virtual void SetStaticDecal(uint64_t id, int32_t value) { (void)id, (void)value; }
    // Removes every decal inside the box.
    virtual void RemoveDecalsInBox(const Vec3& min, const Vec3& max) { (void)min, (void)max; }
    // A prop's model has loaded with this box: decals waiting on it project.
    virtual void PropBoundsChanged(const Vec3& centre, const Vec3& size, uint64_t propId) {
        (void)centre, (void)size, (void)propId;
    }
    virtual void ApplyPrefs() {}
    // Every placed decal back to the value it was stored with (the map's
    // module reset).
    virtual void ReapplyStaticFlags() {}
};

class IEnvContext : public IMapModule {
public:
    // The scalar the map passes on to lights and cube maps.
    virtual float GetCurrentValue() { return 0.0f; }
    // The environment that holds the focus most (0: none).
    virtual uint64_t GetCurrentEnvironmentId() const { return 0; }
    // The fog-based visibility distance at a height.
    virtual float GetVisibilityDistance(float z) {
        (void)z;
        return 0.0f;
    }
    virtual void GetHazeColor(uint8_t color[4], uint32_t index) {
        (void)index;
        color[0] = color[1] = color[2] = color[3] = 0;
    }
    // The frame's resolved water record.
    virtual void GetCurrentWater(MapEnvWaterParams* out) const { *out = {}; }
    // The sun's light direction (a unit vector; straight down without one).
    virtual Vec3 GetSunDirection() const { return {0, 0, 1}; }
    virtual void Update(float frameTime, const Vec3& position, const Vec3& direction, const Vec3& focus,
                        IWater* water) {
        (void)frameTime, (void)position, (void)direction, (void)focus, (void)water;
    }
    virtual void Reset() {}
    virtual void Refresh() {}
};

class ILightContext : public IMapModule {
public:
    virtual void Advance(const Vec3& focus, float frameTime, float envValue) {
        (void)focus, (void)frameTime, (void)envValue;
    }
    virtual void Reset() {}
};

// A segment that leaves a trail in the morph region; deleting it takes it
// out of its region.
class IMapMorpher {
public:
    virtual ~IMapMorpher() = default;
    virtual void Set(const Vec3& start, const Vec3& end, float radius, float strength) = 0;
    virtual void Clear() = 0;
};

class IMorphRegion : public IMapModule {
public:
    virtual void Advance(float frameTime, const Vec3& position, const Vec3& view) {
        (void)frameTime, (void)position, (void)view;
    }
    // A new morpher of the region (null without one). The caller may free it
    // (MemDelete); the region frees those left when it goes.
    virtual IMapMorpher* CreateMorpher() { return nullptr; }
    // Half the side of the square the region covers (0 without one).
    virtual float GetHalfSize() const { return 0.0f; }
};

class IPropContext : public IMapModule {
public:
    virtual void Advance(float frameTime, const Vec3& position, const MapParamsRecord* params, float viewDistance,
                         uint32_t flags) {
        (void)frameTime, (void)position, (void)params, (void)viewDistance, (void)flags;
    }
    virtual void Reset() {}
    virtual void ReloadModels() {}
    virtual void SetDetailLevel(uint32_t level) { (void)level; }
    // The tools' switch; nothing here reads it.
    virtual void SetEnabled(bool enabled) { (void)enabled; }
    virtual bool ArePropsShown() const { return true; }
    virtual void ShowProps(bool show) { (void)show; }
    // On: the props in view pick their level of detail now; off: level 0.
    virtual void SetLodUpdates(bool on) { (void)on; }
    // Tints the props in view by their level of detail.
    virtual void SetLodColouring(bool on) { (void)on; }
    // Debug view A on, or no debug view.
    virtual void SetDebugView(bool on) { (void)on; }
    // Off, then debug view A, then B, then off again.
    virtual void CycleDebugView() {}
    // Groups tinted by their bucket, or not.
    virtual void ToggleBucketTint() {}
    // The nearest pickable prop along the ray from start toward end within
    // *distance, which a hit lowers; *hit names the placement hit.
    virtual CProp* PickProp(const Vec3& start, const Vec3& end, float* distance, int32_t* hit) {
        (void)start, (void)end, (void)distance, (void)hit;
        return nullptr;
    }
};

class IRiverContext : public IMapModule {
public:
    virtual void Advance(float frameTime, const Vec3& position, const MapParamsRecord* params, float viewDistance,
                         IWater* water) {
        (void)frameTime, (void)position, (void)params, (void)viewDistance, (void)water;
    }
};

class IShadow : public IMapModule {
public:
    // The scene the shadow camera draws.
    virtual void SetScene(CIGrScene* scene) { (void)scene; }
    virtual void Update(CIGrCamera* camera) { (void)camera; }
    // The near-shadow distance.
    virtual float GetShadowValue() { return 0.0f; }
    virtual void EndFrame() {}
    virtual void UpdateQuality() {}
};

class IShoreManager : public IMapModule {
public:
    virtual void Update(const Vec3& position, float frameTime) { (void)position, (void)frameTime; }
};

class ITerrain : public IMapModule {
public:
    // The height at a 2-D point of the terrain.
    virtual float GetHeight(const Vec2& point) {
        (void)point;
        return 0.0f;
    }
    // The height of the surface chosen relative to point.z.
    virtual float GetHeightAt(const Vec3& point, uint32_t option) {
        (void)point, (void)option;
        return 0.0f;
    }
};

class ITerrainClient : public IMapModule {
public:
    virtual void UpdateCamera(const Vec3& position, const Vec3& focus, uint32_t flags) {
        (void)position, (void)focus, (void)flags;
    }
    virtual void Animate(float frameTime) { (void)frameTime; }
    virtual float GetBuildDistance() { return 0.0f; }
    virtual void SetNearDetail(uint32_t flag) { (void)flag; }
    virtual void SetBaseBudget(uint32_t value) { (void)value; }
    virtual void SetBuildEnabled(uint32_t enabled) { (void)enabled; }
    virtual void ApplyTerrainPrefs() {}
};

class IWater : public IMapModule {
public:
    virtual void Advance(float frameTime, const Vec3& position, const Vec3& direction,
                         const MapEnvWaterParams* params) {
        (void)frameTime, (void)position, (void)direction, (void)params;
    }
    virtual void PrepareRender() {}
    // Nonzero when the water needs a reflection this frame; clears the request.
    virtual uint32_t TakeReflectionRequest() { return 0; }
    // Where the environment sends the water materials, or null.
    virtual IEnv::IEnvWaterTarget* GetEnvWaterTarget() { return nullptr; }
    // True while the water is seen, so that its surface query means something.
    virtual bool IsVisible() const { return false; }
    // A river drawn with the water's heights asks for the height texture.
    virtual void RequestHeightTexture() {}
    // The surface's position (height in z) and normal under a point's x, y.
    virtual void GetSurface(const Vec3& point, Vec3* position, Vec3* normal) {
        if (position)
            *position = Vec3{point.x, point.y, 0.0f};
        if (normal)
            *normal = Vec3{0.0f, 0.0f, 1.0f};
    }
};

class IZoneContext : public IMapModule {
public:
    virtual void Advance(float frameTime, const Vec3& position, const Vec3& focus, float viewDistance,
                         uint32_t flags) {
        (void)frameTime, (void)position, (void)focus, (void)viewDistance, (void)flags;
    }
    virtual void ReloadModels() {}
    virtual void SetDetailLevel(uint32_t level) { (void)level; }
    // New chunk models stay empty while models are disabled.
    virtual void DisableModels() {}
    virtual void EnableModels() {}
    virtual void SetDistanceUpdates(bool on) { (void)on; }
    virtual void SetLodColouring(bool on) { (void)on; }
    virtual void ShowModels(bool show) { (void)show; }
    virtual void SetDebugView(bool on) { (void)on; }
    virtual void SetLayerTint(bool on) { (void)on; }
    // Off, then debug view A, then B, then off again.
    virtual void CycleDebugView() {}
    // The chunk model nearest along the ray from start toward end within
    // *distance (infinite when null), with a reference for the caller; null
    // when none is hit.
    virtual IZoneModel* PickModel(const Vec3& start, const Vec3& end, float* distance) {
        (void)start, (void)end, (void)distance;
        return nullptr;
    }
};

// Module 8 has no module in this client; the map forwards to it when present.
class IModuleEight : public IMapModule {
public:
    virtual void Call(uint32_t a, uint32_t b) { (void)a, (void)b; }
};

// Modules that are present but have no per-frame step the map calls.
class IObstacleContext : public IMapModule {};
class ISurfaceContext : public IMapModule {};
class IToolFsManager : public IMapModule {};

}  // namespace NMap
