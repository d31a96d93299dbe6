#pragma once
// The map module "Environment": owns every environment of the map, finds
// each frame which apply at the focus point, weighs them and blends their
// records into the frame's sky, haze, lighting, effect, water and wind,
// and answers the rest of the game (time of day, haze colours, far
// distance, the current environment, the sun and character-light
// directions).

#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvAppliers.h"
#include "Engine/Map/Environment/EnvLight.h"
#include "Engine/Map/Environment/EnvRings.h"
#include "Engine/Map/Environment/EnvSky.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/MapModules.h"
#include "Services/Partition/Partition.h"

#include <deque>
#include <unordered_map>

namespace NMap {
class CMap;
}

namespace NMap::IEnv {

constexpr uint32_t ENV_TIME_OF_DAY_HASH = 0x31B979F8;
constexpr uint32_t ENV_CHAR_LIGHT_DIR_HASH = 0xC04DF0F8;
constexpr uint32_t ENV_CHAR_LIGHT_ONE_HASH = 0x8D43A284;

class CEnvContext final : public IEnvContext {
public:
    // farDistance: the terrain client's draw distance; clientMap: the map
    // is a client map (the detail flag); paramFlags: the map parameter
    // flags.
    CEnvContext(CMap* map, float farDistance, bool clientMap, uint32_t paramFlags);
    ~CEnvContext() override;
    CEnvContext(const CEnvContext&) = delete;
    CEnvContext& operator=(const CEnvContext&) = delete;

    // After the import: the appliers take the global environment's records.
    void InitAppliers();
    void SetServices(IEnvServices* services) { m_services = services; }
    IEnvServices* Services() const { return m_services; }
    CMap* GetMap() const { return m_map; }
    void SetWaterTarget(IEnvWaterTarget* water) { m_waterTarget = water; }

    // The per-frame blend.
    void UpdateFrame(float dt, const Vec3& eye, const Vec3& eyeDirection, const Vec3& focus, uint32_t nowMs);

    CIEnvironment* GetNextEnvironment(const CIEnvironment* previous) const;
    CIEnvironment* FindEnvironment(uint64_t id) const;
    CEnvGlobal* Global() const { return m_global; }
    Vec3 GetCharacterLightDir() const { return m_charLightDir; }
    void GetCurrentLighting(MapEnvLighting* out) const { *out = m_light.Resolved(); }
    uint64_t GetCurrentEnvironmentId() const override { return m_currentId; }
    float GetFarDistance() const { return m_farDistance; }
    void SetFarDistance(float distance) { m_farDistance = distance; }
    float GetGlowBrightness() const;
    void GetHazeColorBytes(uint8_t out[4], uint32_t type) const;
    Vec3 GetSunDirection() const override;
    float* GetPhase(float rate0, float rate1);
    const wchar* const* GetSkyTextures() const { return m_skyTextures; }
    void SetSkyTextures(const wchar* const names[MAP_ENV_SKY_TEXTURES]);
    float GetTime() const { return m_time; }
    void SetTime(float time);
    float GetHazeFarDistance(float height) const;
    void ResetEnvironments();
    // The blended coloured light rings (their ramp texture belongs to the
    // rings renderer).
    const MapEnvColoredLightRings& GetRings() const { return m_ringsResolved; }
    const CEnvRingsApplier& RingsApplier() const { return m_ringsApplier; }
    float GetSkyPresence() const { return m_skyPresence; }
    const MapEnvSky& GetSkyRecord() const { return m_skyRecord; }
    // The sky box's fade factor of this frame and the mode (or pair of
    // modes) it shows.
    float GetSkyFade() const { return m_skybox.GetFade(); }
    const EnvSkyShow& GetSkyShow() const { return m_skybox.GetShow(); }
    void SetSkyBoxVisible(bool on) { m_skybox.SetVisible(on); }
    bool IsSkyBoxVisible() const { return m_skybox.IsVisible(); }
    const CEnvSkybox& Skybox() const { return m_skybox; }
    CEnvStars& Stars() { return m_stars; }
    // The post-processing mode value the sky box is drawn for.
    // The checkerboard that shows a missing texture and the transparent
    // texture, shared by the sky's drawn parts: made by the first acquire
    // (no reference for the caller), released with the last release.
    void AcquireSharedTextures(CIGrTexture** invalid, CIGrTexture** transparent);
    void ReleaseSharedTextures();
    uint32_t SharedTextureUsers() const { return m_sharedTextureUsers; }
    uint32_t GetSwitches() const { return m_switches; }
    void SetSwitch(uint32_t bit, bool on);
    void SetEffectEnabled(bool on);
    void SetHazeEnabled(bool on) { m_haze.SetEnabled(on); }
    void SetLightingEnabled(bool on) { m_light.SetEnabled(on); }
    bool IsClientMap() const { return m_clientMap; }
    CEnvLight& Light() { return m_light; }
    const CEnvEffectApplier& Effect() const { return m_effect; }
    const CEnvHazeApplier& Haze() const { return m_haze; }
    const CEnvWindApplier& Wind() const { return m_wind; }

    // Environments: id 0 takes the next free id; kind 0 shape, 1 script.
    // Null when the id is taken or the kind cannot be made.
    CIEnvironment* CreateEnvironment(uint64_t id, uint32_t kind);
    void DestroyEnvironment(CIEnvironment* env);
    uint32_t EnvironmentCount() const { return m_order.Count(); }
    // A shape environment's bounds changed (or it is new).
    void PartitionAdd(CIEnvironment* env);
    void PartitionRemove(CIEnvironment* env);
    // Binds every environment with a bind target to it. A target that is
    // missing, is not a script or would close a cycle is cleared (logged).
    void ResolveBindTargets();
    // The scripts in binding order: a script bound to another comes first.
    void SortScripts();
    const TFArray<CEnvScript*>& Scripts() const { return m_scripts; }
    const TFArray<CIEnvironment*>& Found() const { return m_found; }

    // The map's view of the module.
    float GetCurrentValue() override { return m_time; }
    float GetVisibilityDistance(float z) override { return GetHazeFarDistance(z); }
    void GetHazeColor(uint8_t color[4], uint32_t index) override { GetHazeColorBytes(color, index); }
    void GetCurrentWater(MapEnvWaterParams* out) const override;
    void Update(float frameTime, const Vec3& position, const Vec3& direction, const Vec3& focus,
                IWater* water) override;
    void Reset() override { ResetEnvironments(); }

private:
    // A shape environment's place in the partition.
    struct PartitionEntry {
        PartitionItem item;  // first: the partition reaches it at offset 0
        CIEnvironment* env = nullptr;
        uint32_t stamp = 0;
    };
    void QueryPartition(const RectF& rect);

    struct Phase {
        float rate0;
        float rate1;
        float value;
    };

    CMap* m_map;
    CEnvEffectApplier m_effect;
    CEnvHazeApplier m_haze;
    CEnvLight m_light;
    CEnvWaterApplier m_water;
    CEnvWindApplier m_wind;
    CEnvRingsAccum m_rings;
    CEnvRingsApplier m_ringsApplier;
    MapEnvColoredLightRings m_ringsResolved{};
    CEnvGlobal* m_global;
    float m_time = 1;
    float m_previousTime = 0;
    float m_farDistance;
    Vec3 m_charLightDir{0, 0, 0};
    float m_skyPresence = 0;
    MapEnvSky m_skyRecord{};
    CEnvSkybox m_skybox;
    CEnvStars m_stars;
    CIGrTexture* m_invalidTexture = nullptr;
    CIGrTexture* m_transparentTexture = nullptr;
    uint32_t m_sharedTextureUsers = 0;
    TFArray<CIEnvironment*> m_found;
    uint64_t m_currentId = 0;
    bool m_clientMap;
    uint32_t m_paramFlags;
    uint32_t m_switches = 0xFFFFFFFFu;
    const wchar* m_skyTextures[MAP_ENV_SKY_TEXTURES] = {};
    CPartition m_partition;
    std::unordered_map<CIEnvironment*, PartitionEntry*> m_partitionEntries;
    uint32_t m_queryStamp = 0;
    TFArray<CIEnvironment*> m_order;  // every environment but the global one, in creation order
    std::unordered_map<uint64_t, CIEnvironment*> m_registry;
    TFArray<CEnvScript*> m_scripts;
    std::deque<Phase> m_phases;  // callers keep pointers: entries never move
    uint32_t m_nextFreeId = 1;
    IEnvServices* m_services = nullptr;
    IEnvWaterTarget* m_waterTarget = nullptr;
};

// The renderers of the graphics layer: clouds, particle fields and sky
// cards on the map's scene.
IEnvServices* EnvGrServices();

}  // namespace NMap::IEnv

namespace NMap {
// The module record of "Environment".
const MapModuleInfo* EnvironmentModuleInfo();
}  // namespace NMap
