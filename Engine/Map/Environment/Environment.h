#pragma once
// One environment of a map: its parameter records, the weights with which
// it contributes this frame, the bind target it fades into, and the render
// instances (clouds, particle fields, sky cards) that live while it has
// weight. Three kinds: the map's one global environment, which fills in
// every record another one lacks; shape environments, weighted by the fade
// of their map shape at the focus; and script environments, weighted from
// outside.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvRecords.h"
#include "Engine/Map/Environment/EnvSpawn.h"

#include <memory>
#include <vector>

namespace NMap {
class IMapShape;
}

namespace NMap::IEnv {

class CEnvContext;

enum EEnvZoneType : uint32_t {
    ENV_ZONE_SHAPE = 0,
    ENV_ZONE_SCRIPT = 1,
    ENV_ZONE_GLOBAL = 2,
};
// The shape type GetInfo reports for an environment without a shape.
constexpr uint32_t ENV_INFO_NO_SHAPE = 4;
// The memory category of environments and their objects.
constexpr uint32_t ENV_MEM_CATEGORY = 59;

struct EnvInfo {
    uint64_t id;
    uint32_t kind;
    uint32_t shapeType;
};

// What an environment's render instances are given each frame.
struct EnvInstanceFrame {
    float dt;
    const MapEnvSky* sky;
    float weight;
    Vec3 sunDirection;
    Vec3 sunColor;
    Vec3 focus;
    Vec3 eye;
    Vec3 eyeDirection;
    float time;
};

enum EEnvInstanceKind : uint32_t {
    ENV_INSTANCE_CLOUDS = 0,
    ENV_INSTANCE_PARTICLE_FIELDS = 1,
    ENV_INSTANCE_SKY_CARDS = 2,
    ENV_INSTANCES = 3,
};

class IEnvInstance {
public:
    virtual ~IEnvInstance() = default;
    virtual void Update(const EnvInstanceFrame& frame) = 0;
};

class CIEnvironment;

// The renderers an environment reaches: its instances, and the cube maps
// told of a shape whose transition starts. Not set: no instances are made
// and nothing is told.
class IEnvServices {
public:
    virtual ~IEnvServices() = default;
    // A new instance of the kind for the environment, or null.
    virtual IEnvInstance* CreateInstance(EEnvInstanceKind kind, CIEnvironment* env) = 0;
    // The region of a shape whose goal fraction changes; rising when the new
    // goal is above the previous one.
    virtual void MarkRegion(const IMapShape* shape, bool rising) = 0;
};

class CIEnvironment {
public:
    explicit CIEnvironment(uint32_t kind);
    virtual ~CIEnvironment();
    CIEnvironment(const CIEnvironment&) = delete;
    CIEnvironment& operator=(const CIEnvironment&) = delete;

    void Attach(uint64_t id, CEnvContext* context);
    uint64_t GetId() const { return m_id; }
    uint32_t QueryType() const { return m_kind; }
    CEnvContext* Context() const { return m_context; }
    void GetInfo(EnvInfo* out) const;

    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool Has(uint32_t flag) const { return (m_flags & flag) != 0; }
    uint64_t GetBindTarget() const { return m_bindTarget; }
    void SetBindTarget(uint64_t id) { m_bindTarget = id; }
    // The bind target's environment, or null.
    CIEnvironment* BindEnvironment() const;

    // Transition towards the bind target.
    void StartTransition(float time, float fraction);
    void AdvanceTransition(float dt);
    float GetFraction() const { return m_fraction; }
    float GetGoal() const { return m_goal; }
    float GetTransitionTime() const { return m_transitionTime; }

    // The shape: -1 the own shape; any other index a child of a compound.
    virtual IMapShape* GetShape(int32_t index) const;
    // Shape environments take the shape (adopt) or a copy of it.
    virtual void SetShape(IMapShape* shape, bool adopt);
    virtual void NotifyChanged() {}
    // Whether the position is inside; weight gets its fade weight.
    virtual bool GetWeightAt(const Vec3& position, float* weight) const;
    virtual bool IsInsideRect(const RectF& rect) const;
    virtual void SplitCompound() {}

    // The four weight operations; true when the environment took the weight.
    virtual bool SetCloudWeight(float w);
    virtual bool SetParticleFieldWeight(float w);
    virtual bool SetSkyCardWeight(float w);
    virtual bool SetSpawnWeight(float w);
    float GetCloudWeight() const { return m_cloudWeight; }
    float GetParticleFieldWeight() const { return m_particleFieldWeight; }
    float GetSkyCardWeight() const { return m_skyCardWeight; }
    float GetSpawnWeight() const { return m_spawnWeight; }
    IEnvInstance* GetInstance(EEnvInstanceKind kind) const { return m_instances[kind]; }

    // The spawn list of a mode (below MAP_ENV_SPAWN_MODES), or null; Ensure
    // makes it on first need.
    CEnvModelList* GetSpawnList(uint32_t mode) const;
    CEnvModelList* EnsureSpawnList(uint32_t mode);
    // Each frame: places and lets go of the lists' models.
    void UpdateSpawns(const Vec3& camera, float time, float dt);

    // Per-group copies and setters (group below MAP_ENV_GROUP_TYPES).
    void GetEffect(uint32_t group, MapEnvEffect* out) const;
    void GetHaze(uint32_t group, MapEnvHaze* out) const;
    void GetLighting(uint32_t group, MapEnvLighting* out) const;
    void GetWind(uint32_t group, MapEnvWind* out) const;
    void GetWater(uint32_t group, MapEnvWater* out) const;
    void GetColoredLightRings(uint32_t group, MapEnvColoredLightRings* out) const;
    void SetEffect(uint32_t group, const MapEnvEffect& record);
    void SetHaze(uint32_t group, const MapEnvHaze& record);
    void SetLighting(uint32_t group, const MapEnvLighting& record);
    void SetWind(uint32_t group, const MapEnvWind& record);
    void SetWater(uint32_t group, const MapEnvWater& record);
    void SetColoredLightRings(uint32_t group, const MapEnvColoredLightRings& record);
    const MapEnvLightingChar& GetLightingChar(uint32_t index) const;
    void SetLightingChar(uint32_t index, const MapEnvLightingChar& record);
    const MapEnvSky& GetSky() const { return m_sky; }
    void SetSky(const MapEnvSky& sky) { m_sky = sky; }
    uint8_t GetNightMod(uint32_t index) const { return m_nightMods[index]; }
    void SetNightMod(uint32_t index, uint8_t value) { m_nightMods[index] = value; }

    // The arrays; setters re-pool every file name.
    const TFArray<MapEnvCloudLayer>& GetCloudLayers() const { return m_clouds; }
    const TFArray<MapEnvParticleField>& GetParticleFields() const { return m_particleFields; }
    const TFArray<MapEnvParticleFieldCutout>& GetParticleFieldCutouts() const { return m_cutouts; }
    const TFArray<MapEnvSkyCard>& GetSkyCards() const { return m_skyCards; }
    void SetCloudLayers(const MapEnvCloudLayer* layers, uint32_t count);
    void SetParticleFields(const MapEnvParticleField* fields, uint32_t count);
    void SetParticleFieldCutouts(const MapEnvParticleFieldCutout* cutouts, uint32_t count);
    void SetSkyCards(const MapEnvSkyCard* cards, uint32_t count);

    // Copies every record the source has and the mask lacks, and sets those
    // flags here. Spawn lists and night-water modifiers stay.
    void Inherit(const CIEnvironment& source, uint32_t mask);

    // The record at the time of day (1 day, 0 night), the water group when
    // in water; from the global environment when this one lacks it; then
    // faded towards the bind target.
    void EvaluateEffect(const CIEnvironment& global, bool inWater, float time, MapEnvEffect* out) const;
    void EvaluateHaze(const CIEnvironment& global, bool inWater, float time, MapEnvHaze* out) const;
    void EvaluateLighting(const CIEnvironment& global, bool inWater, float time, MapEnvLighting* out) const;
    void EvaluateWind(const CIEnvironment& global, bool inWater, float time, MapEnvWind* out) const;
    void EvaluateWater(const CIEnvironment& global, bool inWater, float time, MapEnvWater* out) const;
    void EvaluateRings(const CIEnvironment& global, bool inWater, float time, MapEnvColoredLightRings* out) const;
    void EvaluateSky(const CIEnvironment& global, float time, MapEnvSky* out, float* presence) const;
    // The own day and night haze distance ranges, faded towards the bind
    // target's: day near, far, night near, far.
    void GetHazeDistRanges(float out[4]) const;

    // Hands this frame's weights to the instances (and the bind target's
    // share to it).
    void UpdateInstances(float dt, const MapEnvSky& sky, const Vec3& sunDirection, const Vec3& sunColor,
                         const Vec3& focus, bool cloudsOn, const Vec3& eye, const Vec3& eyeDirection, float time);

protected:
    bool BaseSetCloudWeight(float w);
    bool BaseSetParticleFieldWeight(float w);
    bool BaseSetSkyCardWeight(float w);
    bool BaseSetSpawnWeight(float w);

private:
    template <typename R, typename F>
    void Evaluate(const CIEnvironment& global, bool inWater, float time, uint32_t flag, R* out, F records,
                  uint32_t depth) const;
    void EvaluateSkyAt(const CIEnvironment& global, float time, MapEnvSky* out, float* presence,
                       uint32_t depth) const;
    void DeleteInstance(EEnvInstanceKind kind);
    bool EnsureInstance(EEnvInstanceKind kind);

    uint64_t m_id = 0;
    uint32_t m_kind;
    uint32_t m_flags = 0xFFFFFFFFu;
    uint64_t m_bindTarget = 0;
    float m_fraction = 0;
    float m_transitionTime = 1;
    float m_goal = 0;
    MapEnvColoredLightRings m_rings[MAP_ENV_GROUP_TYPES];
    MapEnvEffect m_effect[MAP_ENV_GROUP_TYPES];
    MapEnvHaze m_haze[MAP_ENV_GROUP_TYPES];
    MapEnvLighting m_lighting[MAP_ENV_GROUP_TYPES];
    MapEnvWind m_wind[MAP_ENV_GROUP_TYPES];
    MapEnvWater m_water[MAP_ENV_GROUP_TYPES];
    MapEnvLightingChar m_lightingChar[2];
    uint8_t m_nightMods[NIGHT_WATER_MODS] = {255, 255, 255};
    TFArray<MapEnvCloudLayer> m_clouds;
    float m_cloudWeight = 0;
    TFArray<MapEnvParticleFieldCutout> m_cutouts;
    TFArray<MapEnvParticleField> m_particleFields;
    float m_particleFieldWeight = 0;
    MapEnvSky m_sky;
    TFArray<MapEnvSkyCard> m_skyCards;
    float m_skyCardWeight = 0;
    float m_spawnWeight = 0;
    CEnvContext* m_context = nullptr;
    IEnvInstance* m_instances[ENV_INSTANCES] = {};
    std::unique_ptr<IEnvSpawnHost> m_spawnHost;
    std::unique_ptr<CEnvModelList> m_spawnLists[MAP_ENV_SPAWN_MODES];
};

class CEnvGlobal final : public CIEnvironment {
public:
    CEnvGlobal() : CIEnvironment(ENV_ZONE_GLOBAL) {}
};

// A triangle of a polygon environment, with the area of the table up to
// and including it.
struct EnvTriangle {
    Vec2 corners[3];
    float runningArea;
};

class CEnvShape final : public CIEnvironment {
public:
    CEnvShape() : CIEnvironment(ENV_ZONE_SHAPE) {}
    ~CEnvShape() override;
    IMapShape* GetShape(int32_t index) const override;
    void SetShape(IMapShape* shape, bool adopt) override;
    void NotifyChanged() override;
    bool GetWeightAt(const Vec3& position, float* weight) const override;
    bool IsInsideRect(const RectF& rect) const override;
    void SplitCompound() override;
    // For a polygon shape: appends its triangles (made on first use, by ear
    // clipping) to list and gives their total area. False, with nothing
    // appended and a total of 0, for another shape or a polygon that does
    // not triangulate (tried again on the next call).
    bool GetTriangles(std::vector<EnvTriangle>* list, float* total);

private:
    IMapShape* m_shape = nullptr;
    std::vector<EnvTriangle> m_triangles;
    float m_triangleArea = 0;
};

class CEnvScript final : public CIEnvironment {
public:
    CEnvScript() : CIEnvironment(ENV_ZONE_SCRIPT) {}
    void SetShape(IMapShape* shape, bool adopt) override;
    bool SetCloudWeight(float w) override;
    bool SetParticleFieldWeight(float w) override;
    bool SetSkyCardWeight(float w) override;
    bool SetSpawnWeight(float w) override;

    void ClearCollectedWeights();
    const float* CollectedWeights() const { return m_collected; }
    // Hands the bind target the current fraction's share of the collected
    // weights and keeps the rest.
    void ForwardWeightsToTarget();
    // The base weight operations with the collected weights.
    void ApplyCollectedWeights();
    // An environment bound to this script: its cut-outs join the script's.
    void AddBoundEnvironment(uint64_t id);
    const TFArray<uint64_t>& BoundEnvironments() const { return m_bound; }

private:
    float m_collected[4] = {};
    TFArray<uint64_t> m_bound;
};

}  // namespace NMap::IEnv
