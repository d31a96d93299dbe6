#pragma once
// The map object: one loaded map. It keeps its name, type, file mode, the
// camera of the last frame, three render cameras and their scene; everything
// else lives in its modules, held in a table indexed by module id. The
// client keeps one current map in slot 7 of its PropContext.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"

class CIGrCamera;
class CIGrScene;

namespace NMap {

class CModuleRegistry;

// An outside object the map forwards two kinds of notification to.
class IMapListener {
public:
    virtual void NotifyA(uint32_t a, uint32_t b, uint32_t c) = 0;
    virtual void NotifyB(uint32_t a, uint32_t b, uint32_t c) = 0;

protected:
    ~IMapListener() = default;
};

class CMap {
public:
    // Flag bits.
    static constexpr uint32_t FLAG_TERRAIN_SUSPENDED = 1u << 0;
    static constexpr uint32_t FLAG_UPDATED = 1u << 1;
    static constexpr uint32_t FLAG_DEVICE_NOTIFIED = 1u << 2;
    // Seconds added to the frame time of the first update after a reset.
    static constexpr float RESTART_EXTRA_SECONDS = 10.0f;
    static constexpr float RESTART_VIEW_FACTOR = 0.7f;

    // registry: whose lists destroy the modules (null: the process's).
    CMap(const wchar* name, uint32_t mapType, uint32_t fileMode, const CModuleRegistry* registry = nullptr);
    ~CMap();
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    void* GetDecalManager();
    // position is required; focus and up may be null.
    void GetCamera(Vec3* position, Vec3* focus, Vec3* up) const;
    CIGrCamera* GetMainCamera() const { return m_mainCamera; }
    CIGrCamera* GetReflectionCamera() const { return m_reflectionCamera; }
    CIGrCamera* GetAuxCamera() const { return m_auxCamera; }
    CIGrScene* GetScene() const { return m_scene; }
    float GetTerrainViewDistance();
    float GetTerrainHeight(const Vec2& point, float heightLimit);
    uint32_t GetParamsFlags();
    float GetShadowValue();
    float GetViewDistance(const Vec3& position, uint32_t reduced);
    uint32_t CollideCast(const Vec3& a, const Vec3& b, float radius, uint32_t d);
    void ApplyPrefs();
    void SetScene(CIGrScene* scene);
    void EnvironmentRefresh();
    void ResetModules();
    void SetDetailLevel(uint32_t level);
    void GetCameraRaw(Vec3* position, Vec3* focus, Vec3* up) const;
    void ModuleEightCall(uint32_t a, uint32_t b);
    void SetTerrainLodBias(uint32_t flag);
    void SetGlobalScale(float value);
    void NotifyListenerA(uint32_t a, uint32_t b, uint32_t c);
    void NotifyListenerB(uint32_t a, uint32_t b, uint32_t c);
    void SetListener(IMapListener* listener) { m_listener = listener; }
    void Render(float fieldOfView, float farDistance, uint32_t applyClearColour);
    void RenderBegin(float fieldOfView, float farDistance, uint32_t applyClearColour);
    void RenderEnd(uint32_t endPostProcessing);
    void SuspendTerrain();
    void ResumeTerrain();
    void Update(float frameTime, const Vec3& position, const Vec3& focus, const Vec3& up);
    void UpdateRestart(float frameTime, const Vec3& position, const Vec3& focus, const Vec3& up);

    IMapModule* GetModule(uint32_t id) const;
    bool HasModule(uint32_t id) const;
    void SetModule(uint32_t id, IMapModule* module);
    // Grows the table to count + 1 entries; never shrinks it.
    void SetModuleCount(uint32_t count);
    uint32_t GetModuleCount() const { return m_modules.Count(); }
    float GetTerrainHeightClamped(const Vec2& point, float heightLimit);
    const wchar* GetName() const { return m_name; }
    const uint32_t* GetGuid();
    uint32_t GetFileMode() const { return m_fileMode; }
    const MapParamsRecord* GetParams();
    uint32_t GetMapType() const { return m_mapType; }
    void GetMissionPoint(uint32_t index, MapMissionPoint* out);
    uint32_t GetMissionPointCount();
    uint32_t CollideRayHit(const Vec3& from, const Vec3& to, Vec3* hitPosition);
    void SetClientValue(uint32_t value) { m_clientValue = value; }
    uint32_t GetClientValue() const { return m_clientValue; }
    IWater* GetWater();
    uint32_t GetFlags() const { return m_flags; }
    // Set: the map's ambient audio takes every point as outside the areas.
    bool GetNoArea() const { return m_noArea; }
    void SetNoArea(bool on) { m_noArea = on; }
    uint32_t GetRenderResult() const { return m_renderResult; }

    template <typename T>
    T* Module(uint32_t id) const {
        return static_cast<T*>(HasModule(id) ? m_modules[id] : nullptr);
    }

private:
    void Advance(float frameTime, const Vec3& position, const Vec3& focus, const Vec3& up);

    uint32_t m_clientValue = 0;
    uint32_t m_fileMode;
    uint32_t m_mapType;
    TFArray<IMapModule*> m_modules;
    wchar* m_name = nullptr;
    IMapListener* m_listener = nullptr;
    uint32_t m_renderResult = 0;
    uint32_t m_flags = 0;
    bool m_noArea = false;
    Vec3 m_position{0, 0, 0};
    Vec3 m_focus{1, 0, 0};
    Vec3 m_up{0, 0, -1};
    CIGrCamera* m_mainCamera = nullptr;
    CIGrCamera* m_reflectionCamera = nullptr;
    CIGrCamera* m_auxCamera = nullptr;
    CIGrScene* m_scene = nullptr;
    const CModuleRegistry* m_registry;
};

}  // namespace NMap

// The current map of the calling thread (PropContext slot 7).
NMap::CMap* MapThunkGetMap();
bool MapThunkIsMapCreated();
// Deletes the current map, if any, and makes map current.
void MapThunkSetMap(NMap::CMap* map);
void MapThunkDestroyMap();
// Modules of the current map, which must exist; null when it lacks one.
NMap::IMapAudio* MapThunkGetAudio();
NMap::IMapDecal* MapThunkGetDecal();
NMap::IEnvContext* MapThunkGetEnvironment();
NMap::ILightContext* MapThunkGetLight();
NMap::IMorphRegion* MapThunkGetMorphRegion();
NMap::IPropContext* MapThunkGetProp();
NMap::ITerrainClient* MapThunkGetTerrainClient();
NMap::IZoneContext* MapThunkGetZone();
NMap::ICollideScene* MapThunkGetCollide();
NMap::IAreaContext* MapThunkGetArea();

// The map's global scale value; nothing reads it.
float MapGetGlobalScale();
