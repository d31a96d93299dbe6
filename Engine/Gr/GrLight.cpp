/*
 * Implements the five kinds of light: point, spot, spherical harmonics, portal and volume. A
 * shared template holds the reference count, the scene, the enable flag and an optional compute
 * object, which reports through a callback the frame in which the light was seen. Setters store
 * their values and, where the shape changes, call PlaceCompute, which updates the light's own
 * bound and the compute object's together. Point and harmonics lights write themselves into a
 * device record in Submit; spot, portal and volume lights are read through the GrLightGet
 * functions at the end, which check the type before they cast.
 */
#include "Engine/Gr/GrLight.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t LIGHT_CATEGORY = 33;
constexpr float PI = 3.14159265358979f;

Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Scale(const Vec3& v, float f) {
    return {v.x * f, v.y * f, v.z * f};
}
float DistanceSq(const Vec3& a, const Vec3& b) {
    const Vec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
    return MathDot(d, d);
}

// The comparisons are strict and a NaN fails them as well, so neither an infinite nor an undefined
// coordinate gets past the assertion.
void CheckPosition(const Vec3& position) {
    ASSERTMSG(fabsf(position.x) < HUGE_EXTENT && fabsf(position.y) < HUGE_EXTENT && fabsf(position.z) < HUGE_EXTENT,
              "fabsf(position.x) < HUGE_EXTENT && fabsf(position.y) < HUGE_EXTENT && fabsf(position.z) < HUGE_EXTENT");
}

void CheckRange(float nearDist, float farDist) {
    ASSERTMSG(nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT, "nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT");
}

// Callers pass the flags unshifted, counted from bit 0; m_flags holds them moved up by
// GR_LIGHT_FLAG_SHIFT. The final mask drops whatever falls outside the field.
uint32_t CheckedLightFlags(uint32_t flags) {
    ASSERTMSG(!(flags & ~(GR_LIGHT_FLAG_MASK >> GR_LIGHT_FLAG_SHIFT)),
              "!(flags & ~(GrSubmodelInfo::LIGHT_FLAG_MASK >> GrSubmodelInfo::LIGHT_FLAG_SHIFT))");
    return (flags << GR_LIGHT_FLAG_SHIFT) & GR_LIGHT_FLAG_MASK;
}

// The callback given to GrComputeCreate. The void pointer must have been made from a CGrLight
// pointer, as ChangeScene does with its cast: the concrete lights have a second base, and a
// pointer to that one may hold a different address.
void NoteVisible(void* userData) {
    static_cast<CGrLight*>(userData)->m_visibleFrame = GrGetFrameCounter();
}

// The reference count, scene, enable flag and compute object of a kind.
template <typename I>
class TGrLight : public CGrLight, public I {
public:
    // The last reference deletes the light. The destructor is virtual, so the concrete class
    // releases its texture, geoset or volume textures first, and the destructor below then lets go
    // of the compute object and the scene.
    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            MemDelete(this);
    }
    void AddRef() override {
        RefCountIncrement(&m_refCount);
    }
    uint32_t GetRefCount() const override {
        return m_refCount.count;
    }

    ~TGrLight() override {
        // Leaves the scene's list while the light still holds its reference on the scene. Both
        // members are set to null before their Release, so code reached from there finds no
        // half-released pointer in the light.
        m_listLink.Unlink();
        if (CIGrCompute* compute = m_compute) {
            m_compute = nullptr;
            compute->Release();
        }
        if (CIGrScene* scene = m_scene) {
            m_scene = nullptr;
            scene->Release();
        }
    }

protected:
    TGrLight(uint32_t type, bool hasCompute) : CGrLight(type), m_hasCompute(hasCompute) {}

    // Linked while enabled and in a scene (lights without a compute object
    // whenever they have a scene).
    void Relink() {
        if (m_scene && (m_enabled || !m_hasCompute))
            GrSceneAddLight(m_scene, this);
        else
            m_listLink.Unlink();
    }

    void ChangeScene(CIGrScene* scene) {
        if (scene == m_scene)
            return;
        // The new scene gains its reference before the old one loses its own. Null is allowed and
        // takes the light out of its scene: Relink unlinks it and the compute object is given a
        // null scene too.
        if (scene)
            scene->AddRef();
        if (CIGrScene* old = m_scene)
            old->Release();
        m_scene = scene;
        Relink();
        if (!m_hasCompute)
            return;
        // Made at the first scene change and then kept for later scenes. Position, range or shape
        // may have been set before that, when only m_bound could take them, so PlaceCompute runs
        // again at once to pass them on to the new object.
        if (!m_compute) {
            m_compute = GrComputeCreate(NoteVisible, static_cast<CGrLight*>(this), GR_COMPUTE_FLAG_NO_SHADOW);
            PlaceCompute();
        }
        GrComputeSetScene(m_compute, scene);
    }

    // Gives the compute object (when there is one) the light's bound.
    virtual void PlaceCompute() {}

    // m_bound is updated even while there is no compute object, so the light has a usable bound
    // before it enters a scene.
    void PlaceBox(const Vec3& min, const Vec3& max) {
        GrBoundSetMinMax(&m_bound, min, max);
        if (m_compute)
            GrComputeSetBox(m_compute, min, max);
    }

    void PlaceSphere(const Vec3& centre, float radius) {
        const float sphere[4] = {centre.x, centre.y, centre.z, radius};
        GrBoundSetSphere(&m_bound, sphere);
        if (m_compute)
            GrComputeSetSphere(m_compute, centre, radius);
    }

    RefCount m_refCount;
    CIGrCompute* m_compute = nullptr;
    uint32_t m_enabled = 1;
    CIGrScene* m_scene = nullptr;
    // False just for the harmonics light, which has no place or extent to test. Such a light
    // ignores m_enabled and is linked whenever it has a scene.
    const bool m_hasCompute;
};

//----------------------------------------------------------------------------

// What point and spot lights share: a position, a colour and a range, the
// enable flag and the light flags.
template <typename I>
class TGrLocalLight : public TGrLight<I> {
public:
    void SetColor(const Vec3& color, float intensity) override {
        // The intensity is multiplied in and not kept: colour (1, 0.5, 0) at intensity 2 is stored
        // as (2, 1, 0).
        m_color = Scale(color, intensity);
    }
    void SetEnabled(uint32_t enabled) override {
        this->m_enabled = enabled;
        this->Relink();
    }
    void SetLightFlags(uint32_t flags) override {
        this->m_flags = CheckedLightFlags(flags);
    }
    void SetPosition(const Vec3& position) override {
        CheckPosition(position);
        m_pos = position;
        this->PlaceCompute();
    }
    void SetScene(CIGrScene* scene) override {
        this->ChangeScene(scene);
    }

protected:
    explicit TGrLocalLight(uint32_t type) : TGrLight<I>(type, true) {}

    Vec3 m_pos = {};
    Vec3 m_color = {};
    float m_near = 0;
    float m_farDist = 0;
};

class CGrLightPoint final : public TGrLocalLight<IGrLightPoint> {
public:
    CGrLightPoint() : TGrLocalLight(DDI_LIGHT_POINT) {}

    void SetRange(float nearDist, float farDist) override {
        CheckRange(nearDist, farDist);
        m_near = nearDist;
        m_farDist = farDist;
        PlaceCompute();
    }

    void Submit(IGrDdi* consumer, uint32_t index) const override {
        // Slots 0 to 2 hold the position, 3 to 5 the colour with its intensity, 6 and 7 the near
        // and far distance. The other slots stay zero.
        GrDdiLightRecord record = {};
        record.values[0] = m_pos.x;
        record.values[1] = m_pos.y;
        record.values[2] = m_pos.z;
        record.values[3] = m_color.x;
        record.values[4] = m_color.y;
        record.values[5] = m_color.z;
        record.values[6] = m_near;
        record.values[7] = m_farDist;
        consumer->SetPointLight(index, record);
    }
    float Priority(const Vec3& eye) const override {
        // Squared distance in units of the squared range, which saves a square root. An eye 10
        // away from a light of range 5 gives 100 / 25 = 4; with range 20 it gives 0.25. Below 1
        // the eye is inside the range.
        return DistanceSq(eye, m_pos) / (m_farDist * m_farDist);
    }

private:
    void PlaceCompute() override {
        PlaceSphere(m_pos, m_farDist);
    }

};

//----------------------------------------------------------------------------

class CGrLightSpot final : public TGrLocalLight<IGrLightSpot> {
public:
    CGrLightSpot() : TGrLocalLight(DDI_LIGHT_SPOT) {}
    ~CGrLightSpot() override {
        if (m_projection)
            m_projection->Release();
    }

    void SetCone(float inner, float outer, float nearDist, float farDist) override {
        CheckRange(nearDist, farDist);
        m_inner = inner;
        m_outer = outer;
        m_near = nearDist;
        m_farDist = farDist;
        PlaceCompute();
    }
    void SetDirection(const Vec3& direction) override {
        ASSERTMSG(MathIsUnitVector(direction), "MathIsUnitVector(direction)");
        m_direction = direction;
        PlaceCompute();
    }
    void SetProjection(CRefObject* texture) override {
        // The new texture is referenced before the old one is released, so setting the same
        // texture again can't destroy it in between. Null removes the projection.
        if (texture)
            texture->AddRef();
        if (m_projection)
            m_projection->Release();
        m_projection = texture;
    }

    float Priority(const Vec3& eye) const override {
        // Measured from the centre of the far disc, not from the light itself, so an eye near the
        // lit end gets the lowest value.
        return DistanceSq(eye, Add(m_pos, Scale(m_direction, m_farDist))) / (m_farDist * m_farDist);
    }

    void GetParams(GrLightSpotParams* out) const {
        *out = {m_pos, m_direction, m_color, m_inner, m_outer, m_near, m_farDist, m_projection};
    }

private:
    // The box around the position and the far disc of the cone.
    void PlaceCompute() override {
        const Vec3& d = m_direction;
        // The helper axis must not run nearly parallel to d, or the cross product shrinks towards
        // zero. With this choice a unit d gives a product at least about 0.43 long. For d = (1, 0,
        // 0) the helper is (0, -1, 0), u becomes (0, 0, -1) and v becomes (0, -1, 0).
        const Vec3 h = fabsf(d.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, -1, 0};
        Vec3 u = MathCross(d, h);
        const float length = MathMagnitude(u);
        u = length < 1e-6f ? Vec3{0, 0, 0} : Scale(u, 1.0f / length);
        const Vec3 v = MathCross(u, d);
        // m_outer is the angle in radians between the axis and the cone's edge, so its tangent
        // times the far distance is the radius of the far disc.
        const float r = tanf(m_outer) * m_farDist * GR_SPOT_BOUND_FACTOR;
        const Vec3 end = Add(m_pos, Scale(d, m_farDist));
        Vec3 min = m_pos;
        Vec3 max = m_pos;
        // The box starts as the light's position and grows by four points on the far disc. A light
        // at the origin pointing along x with far distance 10 and r = 5 gets the box (0, -5, -5)
        // to (10, 5, 5).
        for (const Vec3& offset : {Scale(u, r), Scale(u, -r), Scale(v, r), Scale(v, -r)}) {
            const Vec3 p = Add(end, offset);
            min = MathMinVector(min, p);
            max = MathMaxVector(max, p);
        }
        PlaceBox(min, max);
    }

    Vec3 m_direction = {1, 0, 0};
    float m_inner = PI / 4;
    float m_outer = PI / 2;
    CRefObject* m_projection = nullptr;
};

//----------------------------------------------------------------------------

struct ShRow {
    float v[4];
};

float RowLength(const ShRow& row) {
    return sqrtf(row.v[0] * row.v[0] + row.v[1] * row.v[1] + row.v[2] * row.v[2] + row.v[3] * row.v[3]);
}

class CGrLightSh final : public TGrLight<IGrLightSh> {
public:
    CGrLightSh() : TGrLight(DDI_LIGHT_SH, false) {}

    // The first light added becomes the dominant one and is kept apart with its direction, colour
    // and intensity; m_rows doesn't change. Later lights are projected and summed into m_rows, one
    // row per colour channel, with three direction terms and a constant. A zero m_dominantDir
    // means that the place is still free, so the order of the calls decides which light is
    // dominant until Clear.
    void AddDirectional(const Vec3& d, const Vec3& c, float i) override {
        const ShRow t = {{GR_SH_Y1 * i * d.x, GR_SH_Y1 * i * d.y, GR_SH_Y1 * i * d.z, GR_SH_Y0 * i}};
        if (m_dominantDir.x != 0 || m_dominantDir.y != 0 || m_dominantDir.z != 0) {
            const float channel[3] = {c.x, c.y, c.z};
            for (uint32_t row = 0; row < 3; ++row)
                for (uint32_t k = 0; k < 4; ++k)
                    m_rows[row].v[k] += t.v[k] * channel[row];
            return;
        }
        m_dominantDir = d;
        m_dominantColor = Scale(c, i);
        m_dominantIntensity = i;
        // The mode is read here, when the light is added, so SetShMode has to come before it. With
        // harmonics on, the term is the projected light; otherwise it is the bare direction with a
        // zero constant.
        m_dominantTerm = m_harmonics ? t : ShRow{{d.x, d.y, d.z, 0}};
    }
    // With harmonics on, the light is added to the dominant term alone and the stored direction,
    // colour and intensity stay as they are. Otherwise it is treated as one more directional light
    // in the dominant colour, which already contains the first light's intensity.
    void AddDominant(const Vec3& d, float i) override {
        if (!m_harmonics) {
            AddDirectional(d, m_dominantColor, i);
            return;
        }
        m_dominantTerm.v[0] += GR_SH_Y1 * i * d.x;
        m_dominantTerm.v[1] += GR_SH_Y1 * i * d.y;
        m_dominantTerm.v[2] += GR_SH_Y1 * i * d.z;
        m_dominantTerm.v[3] += GR_SH_Y0 * i;
    }
    void SetExtra(float value) override {
        m_extra = value;
    }
    void SetShMode(uint32_t harmonics) override {
        m_harmonics = harmonics;
    }
    // Each channel is its row's direction terms dotted with n, plus the constant. The dominant
    // light is not included, since it is held outside m_rows.
    void Evaluate(Vec3* color, const Vec3& n) const override {
        float out[3];
        for (uint32_t row = 0; row < 3; ++row) {
            const ShRow& r = m_rows[row];
            out[row] = r.v[0] * n.x + r.v[1] * n.y + r.v[2] * n.z + r.v[3];
        }
        *color = {out[0], out[1], out[2]};
    }
    float GetIntensity(uint32_t dominant) const override {
        if (dominant)
            return RowLength(m_dominantTerm);
        // The three weights add up to 1, so rows that each have length 2 give an intensity of 2.
        // The dominant branch above uses the term's plain length, which for a unit direction is 1
        // while harmonics are off.
        return 0.2125f * RowLength(m_rows[0]) + 0.7154f * RowLength(m_rows[1]) + 0.0721f * RowLength(m_rows[2]);
    }
    void SetLightFlags(uint32_t flags) override {
        m_flags = CheckedLightFlags(flags);
    }
    void SetScene(CIGrScene* scene) override {
        ChangeScene(scene);
    }
    // Frees the dominant place for the next AddDirectional. The mode, the extra value, the flags
    // and the scene survive.
    void Clear() override {
        m_rows[0] = m_rows[1] = m_rows[2] = m_dominantTerm = ShRow{};
        m_dominantDir = m_dominantColor = Vec3{};
        m_dominantIntensity = 0;
    }

    // The 16 coefficients, the dominant direction and colour, the intensity
    // and the extra value.
    void Submit(IGrDdi* consumer, uint32_t index) const override {
        GrDdiLightRecord record = {};
        float* out = record.values;
        // Slots 0 to 11 take the three colour rows and 12 to 15 the dominant term. The loop after
        // this one fills 16 to 18 with the direction, 19 to 21 with the colour, 22 with the
        // intensity and 23 with the extra value.
        for (const ShRow& row : {m_rows[0], m_rows[1], m_rows[2], m_dominantTerm})
            for (float value : row.v)
                *out++ = value;
        for (float value : {m_dominantDir.x, m_dominantDir.y, m_dominantDir.z, m_dominantColor.x, m_dominantColor.y,
                            m_dominantColor.z, m_dominantIntensity, m_extra})
            *out++ = value;
        consumer->SetShLight(index, record);
    }

private:
    ShRow m_rows[3] = {};
    ShRow m_dominantTerm = {};
    Vec3 m_dominantDir = {};
    Vec3 m_dominantColor = {};
    float m_dominantIntensity = 0;
    float m_extra = 0;
    uint32_t m_harmonics = 0;
};

//----------------------------------------------------------------------------

constexpr float PORTAL_MIN_DISTANCE = 0.001f;

class CGrLightPortal final : public TGrLight<IGrLightPortal> {
public:
    CGrLightPortal() : TGrLight(DDI_LIGHT_PORTAL, true) {
        // The identity in three rows of four, with the translation in elements 3, 7 and 11, so a
        // geoset set before any transform is placed where it is.
        m_transform = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    }
    ~CGrLightPortal() override {
        if (m_geoset)
            m_geoset->Release();
    }

    void SetEnabled(uint32_t enabled) override {
        m_enabled = enabled;
        Relink();
    }
    void SetRange(float nearDist, float farDist) override {
        // Stored as reciprocals. The lower limit keeps the division finite: a distance of 0 counts
        // as 0.001 and gives 1000. The range has no part in the bound, so PlaceCompute isn't
        // called.
        m_invNear = 1.0f / std::max(nearDist, PORTAL_MIN_DISTANCE);
        m_invFar = 1.0f / std::max(farDist, PORTAL_MIN_DISTANCE);
    }
    void SetGeoset(CIGrGeoset* geoset) override {
        if (geoset)
            geoset->AddRef();
        if (m_geoset)
            m_geoset->Release();
        m_geoset = geoset;
        PlaceCompute();
    }
    void SetParams(float a, float b) override {
        m_a = a;
        m_b = b;
    }
    void SetScene(CIGrScene* scene) override {
        ChangeScene(scene);
    }
    void SetTransform(const Mat34& transform) override {
        m_transform = transform;
        PlaceCompute();
    }

    float GetInvNear() const {
        return m_invNear;
    }
    float GetInvFar() const {
        return m_invFar;
    }
    void GetParams(GrLightPortalParams* out) const {
        *out = {m_a, m_b, m_invNear, m_invFar, m_geoset, m_transform};
    }

private:
    // The geoset's one group box moved by the transform, its radius scaled
    // by the largest axis scale.
    void PlaceCompute() override {
        // The shape comes from the geoset alone. Without one the earlier bound stays, and
        // SetGeoset calls this again when a geoset arrives.
        if (!m_geoset)
            return;
        uint32_t groupCount = 0;
        const uint32_t* transformIndex = nullptr;
        GrGeosetGetGroups(m_geoset, &groupCount, &transformIndex);
        ASSERTMSG(groupCount == 1, "groupCount == 1");
        GrPackedBox packed;
        GrGeosetGetGroupBounds(m_geoset, &packed);
        const BoundsBox box = BoundsUnpack(packed);
        const float* m = m_transform.m;
        float scale = 0;
        // Elements axis, 4 + axis and 8 + axis form a column, the image of one unit axis, and its
        // length is the scale along that axis. Taking the largest keeps the sphere big enough
        // under uneven scaling: with scales 2, 1, 1 and extent (3, 4, 0) the radius is 5 x 2 = 10.
        for (uint32_t axis = 0; axis < 3; ++axis)
            scale = std::max(scale, sqrtf(m[axis] * m[axis] + m[4 + axis] * m[4 + axis] + m[8 + axis] * m[8 + axis]));
        const Vec3 centre = MathTransformPoint(m_transform, {box.center.x, box.center.y, box.center.z});
        const Vec3 extent = {box.extent.x, box.extent.y, box.extent.z};
        const float sphere[4] = {centre.x, centre.y, centre.z, MathMagnitude(extent) * scale};
        GrBoundSetSphere(&m_bound, sphere);
        if (m_compute)
            GrComputeSetSphere(m_compute, centre, sphere[3]);
    }

    float m_b = 0;
    float m_invNear = 0;
    float m_a = 0;
    float m_invFar = 0;
    CIGrGeoset* m_geoset = nullptr;
    Mat34 m_transform;
};

//----------------------------------------------------------------------------

class CGrLightVolume final : public TGrLight<IGrLightVolume> {
public:
    CGrLightVolume() : TGrLight(DDI_LIGHT_VOLUME, true) {}
    ~CGrLightVolume() override {
        for (CIGrTexture* texture : m_textures)
            if (texture)
                texture->Release();
    }

    void SetVolume(const Vec3& mins, const Vec3& maxs, const float params[4], uint32_t word, CRefObject* rgbm,
                   CRefObject* sh, uint32_t word2, CRefObject* offset, uint32_t count1, uint32_t count2,
                   CRefObject* sparse) override {
        ASSERTMSG(rgbm, "rgbm");
        ASSERTMSG(sh, "sh");
        ASSERTMSG(offset, "offset");
        ASSERTMSG(sparse, "sparse");
        ASSERTMSG(maxs.x >= mins.x && maxs.y >= mins.y && maxs.z >= mins.z,
                  "maxs.x >= mins.x && maxs.y >= mins.y && maxs.z >= mins.z");
        m_mins = mins;
        m_maxs = maxs;
        std::copy(params, params + 4, m_params);
        m_word = word;
        m_word2 = word2;
        m_count1 = count1;
        m_count2 = count2;
        // The order rgbm, sh, offset, sparse is also the order in which GetParams hands the
        // textures out. An object of another type turns into null in the cast, which is why the
        // loop below tests each pointer although the arguments were asserted.
        CIGrTexture* textures[GR_LIGHT_VOLUME_TEXTURES] = {
            dynamic_cast<CIGrTexture*>(rgbm), dynamic_cast<CIGrTexture*>(sh), dynamic_cast<CIGrTexture*>(offset),
            dynamic_cast<CIGrTexture*>(sparse)};
        for (uint32_t i = 0; i < GR_LIGHT_VOLUME_TEXTURES; ++i) {
            // Reference first, release second, as the same texture may be passed again when only
            // the box or the parameters change.
            if (textures[i])
                textures[i]->AddRef();
            if (m_textures[i])
                m_textures[i]->Release();
            m_textures[i] = textures[i];
        }
        PlaceCompute();
    }
    void SetEnabled(uint32_t enabled) override {
        m_enabled = enabled;
        Relink();
    }
    void SetLightFlags(uint32_t flags) override {
        // Volume lights refuse this flag, which the other kinds accept if it lies within the mask.
        // It is tested in its unshifted form.
        ASSERTMSG(!(flags & GR_LIGHT_FLAG_OFFLINE), "!(flags & GR_LIGHT_FLAG_OFFLINE)");
        m_flags = CheckedLightFlags(flags);
    }
    void SetExtra(float value) override {
        m_extra = value;
    }
    void SetScene(CIGrScene* scene) override {
        ChangeScene(scene);
    }

    void GetParams(GrLightVolumeParams* out) const {
        *out = {m_mins, m_maxs, {m_params[0], m_params[1], m_params[2], m_params[3]}, m_word, m_word2, m_count1,
                m_count2, {m_textures[0], m_textures[1], m_textures[2], m_textures[3]}, m_extra};
    }

private:
    void PlaceCompute() override {
        PlaceBox(m_mins, m_maxs);
    }

    Vec3 m_mins = {};
    Vec3 m_maxs = {};
    float m_params[4] = {};
    uint32_t m_word = 0;
    uint32_t m_word2 = 0;
    uint32_t m_count1 = 0;
    uint32_t m_count2 = 0;
    CIGrTexture* m_textures[GR_LIGHT_VOLUME_TEXTURES] = {};
    float m_extra = 1.0f;
};

template <typename T, typename I>
I* Create() {
    T* light = MEM_NEW(MEM_ARENA_DEFAULT, LIGHT_CATEGORY, T)();
    // This reference belongs to the caller, who gives it back with Release.
    light->AddRef();
    return light;
}

}  // namespace

// The default for kinds that don't fill a device record themselves: spot, portal and volume lights
// inherit it and submit nothing through this call.
void CGrLight::Submit(IGrDdi*, uint32_t) const {}

// Harmonics, portal and volume lights keep this 0 wherever the eye is, a value that point and spot
// lights reach only at distance zero.
float CGrLight::Priority(const Vec3&) const {
    return 0;
}

// Compares the squared length, so the length itself may be off by about one millionth. (0.6, 0.8,
// 0) passes, a vector of length 1.001 does not, and a NaN fails both comparisons.
bool MathIsUnitVector(const Vec3& v) {
    const float lengthSq = MathDot(v, v);
    return lengthSq >= 0.999998f && lengthSq <= 1.0000019f;
}

IGrLightPoint* GrLightPointCreate() {
    return Create<CGrLightPoint, IGrLightPoint>();
}
IGrLightPortal* GrLightPortalCreate() {
    return Create<CGrLightPortal, IGrLightPortal>();
}
IGrLightSh* GrLightShCreate() {
    return Create<CGrLightSh, IGrLightSh>();
}
IGrLightSpot* GrLightSpotCreate() {
    return Create<CGrLightSpot, IGrLightSpot>();
}

// The interface and CGrLight are separate bases of the concrete class, so the way between them
// leads down to that class and up again, with the compiler adjusting the address. This holds only
// if the object really is of that class, as those from the Create functions are. Null stays null.
CGrLight* GrLightFrom(IGrLightPoint* light) {
    return static_cast<CGrLightPoint*>(light);
}
CGrLight* GrLightFrom(IGrLightPortal* light) {
    return static_cast<CGrLightPortal*>(light);
}
CGrLight* GrLightFrom(IGrLightSh* light) {
    return static_cast<CGrLightSh*>(light);
}
CGrLight* GrLightFrom(IGrLightSpot* light) {
    return static_cast<CGrLightSpot*>(light);
}
CGrLight* GrLightFrom(IGrLightVolume* light) {
    return static_cast<CGrLightVolume*>(light);
}
IGrLightVolume* GrLightVolumeCreate() {
    return Create<CGrLightVolume, IGrLightVolume>();
}

// The type set by the constructor is what makes the downcast valid. For null or another kind of
// light the result is false and out is left untouched. GetParams calls no AddRef on the projection
// it hands out.
bool GrLightGetSpot(const CGrLight* light, GrLightSpotParams* out) {
    if (!light || light->m_type != DDI_LIGHT_SPOT)
        return false;
    static_cast<const CGrLightSpot*>(light)->GetParams(out);
    return true;
}
bool GrLightGetVolume(const CGrLight* light, GrLightVolumeParams* out) {
    if (!light || light->m_type != DDI_LIGHT_VOLUME)
        return false;
    static_cast<const CGrLightVolume*>(light)->GetParams(out);
    return true;
}
bool GrLightGetPortal(const CGrLight* light, GrLightPortalParams* out) {
    if (!light || light->m_type != DDI_LIGHT_PORTAL)
        return false;
    static_cast<const CGrLightPortal*>(light)->GetParams(out);
    return true;
}
