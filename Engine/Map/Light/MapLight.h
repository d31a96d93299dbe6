#pragma once
// The map's placed lights: point and spot lights (a day and a night group
// blended by the time of day, with an animated intensity), portal lights (a
// polygon that lightens and darkens what lies behind it) and volume lights
// (a box of baked lighting in four images). The light context owns them,
// loads them from the "lght" chunk and updates those near the focus point.

#include "Core/Basics/Noise.h"
#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Map/MapModules.h"
#include "Services/Broadphase/Broadphase.h"

#include <unordered_map>
#include <vector>

class CIGrScene;
class CIGrGeoset;
class IGrLightPoint;
class IGrLightPortal;
class IGrLightSpot;
struct TempHeap;

namespace NPackFile {
class CPackFile;
}

namespace NMap {

struct MapLightChunkData;
struct MapLightData;
struct MapSpotLightData;
struct MapLightCurveData;
struct MapPortalLightData;
struct MapVolumeLightData;
template <typename LIGHT>
struct MapLightGroupDataOf;

namespace MapLightNs {

constexpr uint32_t MAP_LIGHT_GROUPS = 2;
constexpr uint32_t MAP_VOLUME_IMAGE_TYPES = 4;
// Lights within this distance (on x and y) of the focus point are updated.
constexpr float MAP_LIGHT_QUERY_HALF_SIDE = 15360.0f;
// The largest half size of a volume light's box.
constexpr float MAP_LIGHT_VOLUME_MAX_HALF_SIZE = 4608.0f;

enum EMapLightType : uint32_t {
    MAP_LIGHT_POINT = 0,
    MAP_LIGHT_SPOT = 1,
    MAP_LIGHT_VOLUME = 2,
    MAP_LIGHT_PORTAL = 3,
};

// What the lights make in the graphics layer. Each creator returns one
// reference for the caller, or null.
class ILightGraphics {
public:
    virtual IGrLightPoint* CreatePoint() = 0;
    virtual IGrLightSpot* CreateSpot() = 0;
    virtual IGrLightPortal* CreatePortal() = 0;
    virtual IGrLightVolume* CreateVolume() = 0;
    virtual CRefObject* LoadTexture(const wchar* fileName, uint32_t flags, uint32_t category) = 0;
    // A 1 x 1 white texture.
    virtual CRefObject* WhiteTexture() = 0;
    // An embedded image file as a texture with its format and size; null
    // when it cannot be decoded.
    virtual CRefObject* DecodeTexture(const uint8_t* bytes, uint32_t count, uint32_t* format, Coord2u* dims) = 0;
    virtual CIGrGeoset* CreateGeoset(const Vec3* points, uint32_t pointCount, const uint16_t* indices,
                                     uint32_t indexCount) = 0;

protected:
    ~ILightGraphics() = default;
};
// Null restores the graphics layer's own.
void LightGraphicsSet(ILightGraphics* graphics);
ILightGraphics* LightGraphicsGet();

// Creates a light's graphics light when it has none, attached to the scene.
template <typename LIGHT>
void LightEnsureGrLight(LIGHT** light, LIGHT* (ILightGraphics::*create)(), CIGrScene* scene) {
    if (*light)
        return;
    *light = (LightGraphicsGet()->*create)();
    if (*light && scene)
        (*light)->SetScene(scene);
}

// The graphics format of a volume image's four-character code; false for a
// code that names none.
bool LightVolumeFormatFromCode(uint32_t code, uint32_t* format);

// Tool records.
struct MapLightGroupRecord {
    uint32_t type;
    Vec3 position;
    uint8_t color[4];  // blue, green, red, spare
    float intensity;
    float nearDistance;
    float farDistance;
};
struct MapLightCurveRecord {
    float gust;
    float gustFreq;
    float noise;
    float phase;
    float offset;
    float amplitude;
    float extra[3];
    uint32_t curveIndex;
    uint32_t curveFlags;  // bit 1: random flicker
};
struct MapLightSpotRecord {
    Vec3 direction;
    float innerAngle;
    float outerAngle;
    const wchar* textureName;
};
struct MapLightPortalRecord {
    float fadeCamera;
    float fadeLight;
    float lighten;
    float darken;
    const Vec3* points;
    uint32_t pointCount;
};
struct MapLightVolumeRecord {
    Vec3 mins;
    Vec3 maxs;
    float pack[4];
    float intensity[2];
};
struct MapLightDefaults {
    float intensity[MAP_LIGHT_GROUPS];
    uint8_t color[MAP_LIGHT_GROUPS][3];
};

class CLightContext;
// The scene the context's lights attach to.
CIGrScene* LightContextScene(const CLightContext* context);

class CBaseLight {
public:
    CBaseLight(CLightContext* context, uint64_t guid) : m_context(context), m_guid(guid) {}
    virtual ~CBaseLight() = default;
    CBaseLight(const CBaseLight&) = delete;
    CBaseLight& operator=(const CBaseLight&) = delete;

    uint64_t GetGuid() const { return m_guid; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t TestFlags(uint32_t mask) const { return m_flags & mask; }
    uint16_t GetBroadId() const { return m_broadId; }
    void SetBroadId(uint16_t id) { m_broadId = id; }

    virtual uint32_t GetType() const = 0;
    virtual void GetGroup(MapLightGroupRecord* out, uint32_t index) const = 0;
    virtual void GetCurve(MapLightCurveRecord* out) const;
    virtual void GetSpotGroup(MapLightSpotRecord* out, uint32_t index) const;
    virtual void GetPortal(MapLightPortalRecord* out) const;
    virtual void GetVolume(MapLightVolumeRecord* out) const;
    virtual Vec3 GetCenter() const = 0;
    virtual RectF GetBounds2D() const = 0;
    virtual void SetGroupColor(const uint8_t color[3], uint32_t index) { (void)color, (void)index; }
    virtual void SetGroupIntensity(float value, uint32_t index) { (void)value, (void)index; }
    virtual void Update(const Vec3& focus, float dt, float time) = 0;
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void RestoreDefaults(const MapLightDefaults& record) = 0;
    virtual void SetCurve(const MapLightCurveRecord& record) { (void)record; }
    virtual void SetGroup(const MapLightGroupRecord& record, uint32_t index) { (void)record, (void)index; }
    virtual void SetSpotGroup(const MapLightSpotRecord& record, uint32_t index) { (void)record, (void)index; }
    virtual void SetPortal(const MapLightPortalRecord& record) { (void)record; }
    virtual void SetVolume(const MapLightVolumeRecord& record) { (void)record; }
    virtual void SetScene(CIGrScene* scene) = 0;
    virtual void ApplyFlags() = 0;
    // Exports fill a chunk record; false for a kind that has no such record.
    virtual bool ExportCurve(MapLightCurveData* out) const;
    virtual bool ExportGroup(MapLightData* out, uint32_t index) const;
    virtual bool ExportSpotGroup(MapSpotLightData* out, uint32_t index) const;
    // The portal's floats and a copy of its points, taken from heap.
    virtual bool ExportPortal(MapPortalLightData* out, TempHeap* heap) const;

    // The light's place in its context's list (the context's own).
    size_t m_orderIndex = 0;

protected:
    CLightContext* m_context;
    uint64_t m_guid;
    uint32_t m_flags = 1;
    uint16_t m_broadId = 0;
};

// The graphics-light flag bits of the light's flags.
inline uint32_t LightGrFlags(uint32_t flags) {
    return (flags >> 1) & 7;
}

struct CurveLightGroup {
    uint32_t type = 0;
    Vec3 position{0, 0, 0};
    uint8_t color[4] = {255, 255, 255, 0};
    float intensity = 1.0f;
    float nearDistance = 10.0f;
    float farDistance = 50.0f;
};
struct CurveLightCurve {
    float gust = 0;
    float gustFreq = 0;
    float noise = 0;
    float phase = 1.0f;
    float offset = 0;
    float amplitude = 1.0f;
    float extra[3] = {1.0f, 1.0f, 0.5f};
    uint32_t curveIndex = 0;
    uint32_t curveFlags = 0;
};

// A light with a day and a night group and an animated intensity.
class CCurveLight : public CBaseLight {
public:
    CCurveLight(CLightContext* context, uint64_t guid);

    void GetGroup(MapLightGroupRecord* out, uint32_t index) const override;
    void GetCurve(MapLightCurveRecord* out) const override;
    Vec3 GetCenter() const override { return m_groups[0].position; }
    RectF GetBounds2D() const override;
    void SetGroupColor(const uint8_t color[3], uint32_t index) override;
    void SetGroupIntensity(float value, uint32_t index) override;
    void RestoreDefaults(const MapLightDefaults& record) override;
    void SetCurve(const MapLightCurveRecord& record) override;
    bool ExportCurve(MapLightCurveData* out) const override;

    // The curve's value at the light clock t (advances the gust state).
    float Curve(float t, float dt);
    float GetGustState() const { return m_gustState; }

protected:
    // Reads the group's curve; false when the group is not valid (logged).
    bool LoadCurve(const MapLightCurveData& curve);
    void LoadRecord(const MapLightData& record, uint32_t index, MapLightDefaults* defaults);
    void CopyGroup(const MapLightGroupRecord& record, uint32_t index);
    // The intensity handed to the graphics light for blended intensity I.
    float AnimatedIntensity(float intensity, float dt, bool allowStatic);
    // Switches the graphics light off when I reaches -1, on when it leaves.
    template <typename LIGHT>
    void UpdateEnabled(LIGHT* light, float intensity);

    CurveLightGroup m_groups[MAP_LIGHT_GROUPS];
    CurveLightCurve m_curve;
    NoiseState m_flicker;
    float m_gustState = 0;
    float m_lastIntensity = 1.0f;
};

// A curve light with its graphics light of kind GR, made by CREATE.
template <typename GR, GR* (ILightGraphics::*CREATE)()>
class TCurveLight : public CCurveLight {
public:
    using CCurveLight::CCurveLight;
    ~TCurveLight() override {
        if (m_grLight)
            m_grLight->Release();
    }
    void SetScene(CIGrScene* scene) override {
        if (m_grLight)
            m_grLight->SetScene(scene);
    }
    void ApplyFlags() override {
        if (m_grLight)
            m_grLight->SetLightFlags(LightGrFlags(m_flags));
    }
    GR* GetGrLight() const { return m_grLight; }

protected:
    void EnsureGrLight() { LightEnsureGrLight(&m_grLight, CREATE, LightContextScene(m_context)); }
    GR* m_grLight = nullptr;
};

class CPointLight final : public TCurveLight<IGrLightPoint, &ILightGraphics::CreatePoint> {
public:
    using TCurveLight::TCurveLight;

    bool Load(const MapLightGroupDataOf<MapLightData>& group, MapLightDefaults* defaults);
    uint32_t GetType() const override { return MAP_LIGHT_POINT; }
    void Update(const Vec3& focus, float dt, float time) override;
    void SetGroup(const MapLightGroupRecord& record, uint32_t index) override;
    bool ExportGroup(MapLightData* out, uint32_t index) const override;
};

struct SpotLightGroup {
    Vec3 direction{1, 0, 0};
    float innerAngle = 0;
    float outerAngle = 1.0f;
    const wchar* textureName = nullptr;
};

class CSpotLight final : public TCurveLight<IGrLightSpot, &ILightGraphics::CreateSpot> {
public:
    using TCurveLight::TCurveLight;

    bool Load(const MapLightGroupDataOf<MapSpotLightData>& group, MapLightDefaults* defaults);
    uint32_t GetType() const override { return MAP_LIGHT_SPOT; }
    void GetSpotGroup(MapLightSpotRecord* out, uint32_t index) const override;
    void Update(const Vec3& focus, float dt, float time) override;
    void SetGroup(const MapLightGroupRecord& record, uint32_t index) override;
    void SetSpotGroup(const MapLightSpotRecord& record, uint32_t index) override;
    bool ExportSpotGroup(MapSpotLightData* out, uint32_t index) const override;
    const wchar* GetCurrentTexture() const { return m_currentTexture; }

private:
    void SetTexture(const wchar* name);
    SpotLightGroup m_spot[MAP_LIGHT_GROUPS];
    const wchar* m_currentTexture = nullptr;
};

class CPortalLight final : public CBaseLight {
public:
    using CBaseLight::CBaseLight;
    ~CPortalLight() override;

    void Load(const MapPortalLightData& record);
    uint32_t GetType() const override { return MAP_LIGHT_PORTAL; }
    void GetGroup(MapLightGroupRecord* out, uint32_t index) const override;
    void GetPortal(MapLightPortalRecord* out) const override;
    Vec3 GetCenter() const override;
    RectF GetBounds2D() const override;
    void Update(const Vec3&, float, float) override {}
    void Activate() override;
    void Deactivate() override;
    void RestoreDefaults(const MapLightDefaults& record) override;
    void SetPortal(const MapLightPortalRecord& record) override;
    void SetScene(CIGrScene* scene) override;
    void ApplyFlags() override {}
    bool ExportPortal(MapPortalLightData* out, TempHeap* heap) const override;
    IGrLightPortal* GetGrLight() const { return m_grLight; }

    // The triangle list of a polygon: ear clipping, or the fixed fallback
    // when that fails (none for fewer than three points).
    static void Triangulate(const Vec3* points, uint32_t count, std::vector<uint16_t>* indices);

private:
    void BuildGeometry();
    std::vector<Vec3> m_points;
    float m_fadeCamera = 0;
    float m_fadeLight = 0;
    float m_lighten = 0;
    float m_darken = 0;
    IGrLightPortal* m_grLight = nullptr;
};

struct VolumeImage {
    uint32_t format = 2;
    Coord2u dims{0, 0};
};

class CVolumeLight final : public CBaseLight {
public:
    using CBaseLight::CBaseLight;
    ~CVolumeLight() override;

    bool Load(const MapVolumeLightData& record, MapLightDefaults* defaults);
    uint32_t GetType() const override { return MAP_LIGHT_VOLUME; }
    void GetGroup(MapLightGroupRecord* out, uint32_t index) const override;
    void GetVolume(MapLightVolumeRecord* out) const override;
    Vec3 GetCenter() const override;
    RectF GetBounds2D() const override { return RectF{m_mins.x, m_mins.y, m_maxs.x, m_maxs.y}; }
    void Update(const Vec3& focus, float dt, float time) override;
    void Activate() override;
    void Deactivate() override;
    void RestoreDefaults(const MapLightDefaults& record) override;
    void SetGroup(const MapLightGroupRecord& record, uint32_t index) override;
    void SetVolume(const MapLightVolumeRecord& record) override;
    void SetScene(CIGrScene* scene) override;
    void ApplyFlags() override;
    IGrLightVolume* GetGrLight() const { return m_grLight; }
    bool HasTexture(uint32_t index) const { return m_textures[index] != nullptr; }

private:
    void EnsureGrLight();
    void ReleaseTextures(bool embeddedToo);
    IGrLightVolume* m_grLight = nullptr;
    Vec3 m_mins{0, 0, 0};
    Vec3 m_maxs{0, 0, 0};
    float m_pack[4] = {};
    float m_intensity[MAP_LIGHT_GROUPS] = {};
    VolumeImage m_images[MAP_VOLUME_IMAGE_TYPES];
    CRefObject* m_textures[MAP_VOLUME_IMAGE_TYPES] = {};
    // Textures made from embedded images: kept across deactivation, since
    // their bytes are not kept.
    CRefObject* m_embedded[MAP_VOLUME_IMAGE_TYPES] = {};
    const wchar* m_imageNames[MAP_VOLUME_IMAGE_TYPES] = {};
};

// The light clock (seconds), shared by every light of the process.
float LightClockGet();

class CLightContext final : public ILightContext, public IBroadphaseQueryNotify {
public:
    CLightContext();
    ~CLightContext() override;

    // ILightContext
    void Advance(const Vec3& focus, float frameTime, float envValue) override { Update(focus, frameTime, envValue); }
    void Reset() override { RestoreDefaults(); }

    void Update(const Vec3& focus, float dt, float time);
    CBaseLight* GetNextLight(CBaseLight* prev) const;
    CBaseLight* FindLight(uint64_t guid) const;
    uint32_t GetLightCount() const { return static_cast<uint32_t>(m_order.size()); }
    // Reads the light chunk (none leaves the context empty); false when the
    // chunk is damaged (logged), with every light it read correctly kept.
    bool Load(NPackFile::CPackFile* packfile);
    bool Import(const MapLightChunkData* data, uint32_t bytes);
    void RestoreDefaults();
    void SetScene(CIGrScene* scene);
    CIGrScene* GetScene() const { return m_scene; }

    // Editing: a new empty light of a kind (null for a guid in use), and the
    // removal of one, whose broad id is released for reuse.
    CBaseLight* CreateLight(uint32_t type, uint64_t guid);
    void DestroyLight(CBaseLight* light);
    // After a light's position, extent or points changed.
    void Reregister(CBaseLight* light);
    uint32_t GetItemCount() const { return static_cast<uint32_t>(m_items.size()); }
    IBroadphase* GetBroadphase() const { return m_broadphase; }

    // IBroadphaseQueryNotify
    void OnBoxEnter(uint32_t id) override;
    void OnBoxLeave(uint32_t id) override;

private:
    void DestroyLights();
    void SetupBroadphase(uint32_t bytes, const void* data, uint32_t maxBroadId);
    void ReleaseBroadphase();
    // Files a loaded light under its guid and broad id; false (logged, the
    // light not filed) for a guid in use or a broad id out of range or taken.
    bool Store(CBaseLight* light);

    CIGrScene* m_scene = nullptr;
    std::unordered_map<uint64_t, MapLightDefaults> m_defaults;
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseCachingQuery* m_query = nullptr;
    std::vector<CBaseLight*> m_items;
    std::vector<uint16_t> m_freeIds;
    std::unordered_map<uint64_t, CBaseLight*> m_lights;
    std::vector<CBaseLight*> m_order;
};

}  // namespace MapLightNs

}  // namespace NMap
