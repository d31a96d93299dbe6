#pragma once
// Lights: point, portal, spherical-harmonics, spot and volume lights. Each
// kind is reference counted through its interface; the common part carries
// the scene list link, the world bound, the light flags (bits 8 to 15, as in
// a submodel's info word), the shadow weight, the kind and the frame at
// which its compute object last found it visible.

#include "Core/Basics/Ref.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/GrBound.h"

class CIGrScene;
class CIGrCompute;
class CIGrGeoset;
class CIGrTexture;
class IGrDdi;

// Light flags as SetLightFlags takes them.
constexpr uint32_t GR_LIGHT_FLAG_OFFLINE = 0x1;  // baked: left out of per-object masks
constexpr uint32_t GR_LIGHT_FLAG_SHADOW = 0x2;   // a shadow-casting spot light
constexpr uint32_t GR_LIGHT_FLAG_VARIANT = 0x4;  // the volume light's second variant
constexpr uint32_t GR_LIGHT_FLAG_SHIFT = 8;
constexpr uint32_t GR_LIGHT_FLAG_MASK = 0xff00;
constexpr float HUGE_EXTENT = 1e6f;
constexpr float GR_SH_Y0 = 0.282095f;
constexpr float GR_SH_Y1 = 0.488603f;
constexpr float GR_SPOT_BOUND_FACTOR = 1.4142135f;

class CGrLight {
public:
    // Hands the kind's device record to the consumer under that index.
    virtual void Submit(IGrDdi* consumer, uint32_t index) const;
    // The frame selection's priority seen from the eye (smaller is more
    // important): 0 but for point and spot lights.
    virtual float Priority(const Vec3& eye) const;

    bool HasLightFlag(uint32_t flag) const {
        return (m_flags >> GR_LIGHT_FLAG_SHIFT) & flag;
    }

    TLink<CGrLight> m_listLink;
    GrBound m_bound = {};
    uint32_t m_flags = 0;
    float m_shadowWeight = 0;
    uint32_t m_type = 0;
    uint32_t m_visibleFrame = 0;

protected:
    explicit CGrLight(uint32_t type) : m_type(type) {}

public:
    virtual ~CGrLight() = default;
};

class IGrLightPoint : public IRefCount {
public:
    virtual void SetRange(float nearDist, float farDist) = 0;
    virtual void SetColor(const Vec3& color, float intensity) = 0;
    virtual void SetEnabled(uint32_t enabled) = 0;
    virtual void SetLightFlags(uint32_t flags) = 0;
    virtual void SetPosition(const Vec3& position) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
};

class IGrLightPortal : public IRefCount {
public:
    virtual void SetEnabled(uint32_t enabled) = 0;
    virtual void SetRange(float nearDist, float farDist) = 0;
    virtual void SetGeoset(CIGrGeoset* geoset) = 0;
    virtual void SetParams(float a, float b) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
    virtual void SetTransform(const Mat34& transform) = 0;
};

class IGrLightSh : public IRefCount {
public:
    virtual void AddDirectional(const Vec3& direction, const Vec3& color, float intensity) = 0;
    virtual void AddDominant(const Vec3& direction, float intensity) = 0;
    virtual void SetExtra(float value) = 0;
    virtual void SetShMode(uint32_t harmonics) = 0;
    virtual void Evaluate(Vec3* color, const Vec3& normal) const = 0;
    virtual float GetIntensity(uint32_t dominant) const = 0;
    virtual void SetLightFlags(uint32_t flags) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
    virtual void Clear() = 0;
};

class IGrLightSpot : public IRefCount {
public:
    virtual void SetCone(float inner, float outer, float nearDist, float farDist) = 0;
    virtual void SetColor(const Vec3& color, float intensity) = 0;
    virtual void SetDirection(const Vec3& direction) = 0;
    virtual void SetEnabled(uint32_t enabled) = 0;
    virtual void SetLightFlags(uint32_t flags) = 0;
    virtual void SetProjection(CRefObject* texture) = 0;
    virtual void SetPosition(const Vec3& position) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
};

// The volume light's textures, in the order SetVolume takes them.
enum EGrLightVolumeTexture : uint32_t {
    GR_LIGHT_VOLUME_RGBM,
    GR_LIGHT_VOLUME_SH,
    GR_LIGHT_VOLUME_OFFSET,
    GR_LIGHT_VOLUME_SPARSE,
    GR_LIGHT_VOLUME_TEXTURES,
};

class IGrLightVolume : public IRefCount {
public:
    // The four textures are graphics textures; another object counts as none.
    virtual void SetVolume(const Vec3& mins, const Vec3& maxs, const float params[4], uint32_t word,
                           CRefObject* rgbm, CRefObject* sh, uint32_t word2, CRefObject* offset, uint32_t count1,
                           uint32_t count2, CRefObject* sparse) = 0;
    virtual void SetEnabled(uint32_t enabled) = 0;
    virtual void SetLightFlags(uint32_t flags) = 0;
    virtual void SetExtra(float value) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
};

IGrLightPoint* GrLightPointCreate();
IGrLightPortal* GrLightPortalCreate();
IGrLightSh* GrLightShCreate();
IGrLightSpot* GrLightSpotCreate();
IGrLightVolume* GrLightVolumeCreate();

// The common part of a light made by the creators above.
CGrLight* GrLightFrom(IGrLightPoint* light);
CGrLight* GrLightFrom(IGrLightPortal* light);
CGrLight* GrLightFrom(IGrLightSh* light);
CGrLight* GrLightFrom(IGrLightSpot* light);
CGrLight* GrLightFrom(IGrLightVolume* light);

// What the light buffer draws of a spot, volume or portal light; each
// fills its record and returns true when the light is of that kind.
struct GrLightSpotParams {
    Vec3 position;
    Vec3 direction;
    Vec3 color;  // colour x intensity
    float inner;
    float outer;
    float nearDist;
    float farDist;
    CRefObject* projection;
};
struct GrLightVolumeParams {
    Vec3 mins;
    Vec3 maxs;
    float params[4];
    uint32_t word;
    uint32_t word2;
    uint32_t count1;
    uint32_t count2;
    CIGrTexture* textures[GR_LIGHT_VOLUME_TEXTURES];
    float extra;
};
struct GrLightPortalParams {
    float a;
    float b;
    float invNear;
    float invFar;
    CIGrGeoset* geoset;
    Mat34 transform;
};
bool GrLightGetSpot(const CGrLight* light, GrLightSpotParams* out);
bool GrLightGetVolume(const CGrLight* light, GrLightVolumeParams* out);
bool GrLightGetPortal(const CGrLight* light, GrLightPortalParams* out);

// Squared length within 0.999998 to 1.0000019.
bool MathIsUnitVector(const Vec3& v);
