/*
 * Turns the lights gathered for a camera into shader constants and draws, one light at a time in
 * table order. Render refreshes stale materials, uploads the frame constants, pushes a full-screen
 * frame and dispatches on each light's kind. A pass loads its constants, decides from the eye
 * position between a quad and a mesh where both exist, and draws through the shared 2D renderer.
 * Constants, the transform stack and the bound target are global state, so each pass must flush
 * its draw and put back what it changed. Depth and normal textures must be set before Render.
 */
#include "Engine/Gr/GrLightBuffer.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Ui.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightBufferMaterials.h"
#include "Engine/Gr/GrLightFrame.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrRender2d.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The constructor clears these. The last four are the LIGHT_MATRIX rows and the second is the
// shadow bias constant, so they read zero until a spot pass writes them.
const uint32_t ZEROED_CONSTANTS[] = {0x31F2C092, 0x368C09EC, 0x35A12FD5, 0x3E740906, 0x4746E237,
                                     0x5019BB68, 0x30356CF0, 0x3097A2E7, 0x30F9D8DE, 0x315C0ED5};
const uint32_t INV_VIEW_PROJ[4] = {0x3058C384, 0x30BAF97B, 0x311D2F72, 0x317F6569};
const uint32_t SH_ROWS[4] = {0x4C47272B, 0x5989D4A6, 0xDB81F116, 0xA176387E};
const uint32_t LIGHT_MATRIX[4] = {0x30356CF0, 0x3097A2E7, 0x30F9D8DE, 0x315C0ED5};
constexpr uint32_t MATERIAL_FLAGS_SH = 0x4E000;
constexpr uint32_t MATERIAL_FLAGS = 0x44000;
// Multiplies the spot's outer angle, both for the light's projection and for the test of whether
// the eye is inside. An outer angle of 30 degrees becomes about 42.4.
constexpr float SPOT_WIDEN = 1.4142135f;
constexpr float VOLUME_EYE_MARGIN = 64.0f;
const Mat44 IDENTITY{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scale(const Vec3& v, float f) {
    return {v.x * f, v.y * f, v.z * f};
}

void SetConstant(uint32_t id, float a, float b, float c, float d) {
    const float v[4] = {a, b, c, d};
    GrSetShaderConstant(id, v);
}

// Takes the device records of the lights the table holds.
class CRecordCapture final : public CGrDdiNull {
public:
    GrDdiLightRecord record{};
    // Stays UINT32_MAX when a light hands over neither a point nor a harmonics record. Render
    // checks it before reading the record, which would otherwise be all zeros.
    uint32_t kind = UINT32_MAX;
    void SetPointLight(uint32_t, const GrDdiLightRecord& light) override { Take(DDI_LIGHT_POINT, light); }
    void SetShLight(uint32_t, const GrDdiLightRecord& light) override { Take(DDI_LIGHT_SH, light); }

private:
    void Take(uint32_t k, const GrDdiLightRecord& light) {
        kind = k;
        record = light;
    }
};

class CGrLightBuffer final : public IGrLightBuffer {
public:
    // The box, cone and sphere are unit-sized shapes built once and shared by all lights. They are
    // never scaled here: a light's position and size reach the shader only as constants.
    CGrLightBuffer() {
        m_box = GrBuildBoxGeoset({0, 0, 0}, {1, 1, 1});
        std::vector<Vec3> cone;
        std::vector<uint16_t> coneIndices;
        GrLightBufferConeData(&cone, &coneIndices);
        m_cone = GrGeosetCreateDefault(uint32_t(cone.size()), GR_FVF_POSITION, cone.data(),
                                       uint32_t(coneIndices.size()), coneIndices.data());
        m_sphere = GrBuildSphereGeoset({0, 0, 0}, 8, GR_LIGHT_BUFFER_SPHERE_RADIUS, 8);
        const uint8_t white[4] = {255, 255, 255, 255};
        m_white = GrBuildColorTextureDefault(white);
        m_render = GrRender2dCreate();
        m_camera = GrCameraCreate();
        GrCameraSetPassFlags(m_camera, 2);
        for (uint32_t id : ZEROED_CONSTANTS)
            SetConstant(id, 0, 0, 0, 0);
    }
    // Textures are checked for null because their setters may never have been called.
    ~CGrLightBuffer() override {
        ReleaseMaterials();
        for (CIGrTexture* t : {m_depth, m_shadow, m_normalSpec, m_white, m_target})
            if (t)
                t->Release();
        for (CIGrGeoset* g : {m_box, m_cone, m_sphere})
            if (g)
                g->Release();
        m_render->Release();
        m_camera->Release();
    }

    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (!--m_refCount)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    void SetDepth(CIGrTexture* texture) override { Replace(&m_depth, texture); }
    void SetNormalSpec(CIGrTexture* texture) override { Replace(&m_normalSpec, texture); }
    void SetTarget(CIGrTexture* texture) override { Replace(&m_target, texture); }
    // The variant is stored before anything else because Render picks the harmonics shader key
    // from it. A new variant with the same texture only marks the materials stale, since Replace
    // would return early on an equal pointer.
    void SetShadowTexture(CIGrTexture* texture, uint32_t variant) override {
        if (texture == m_shadow && variant == m_shadowVariant)
            return;
        m_shadowVariant = variant;
        if (texture == m_shadow) {
            DropMaterials();
            return;
        }
        Replace(&m_shadow, texture);
    }
    void SetTuning(float a, float b) override {
        m_a = a;
        m_b = b;
    }
    void Render(CIGrCamera* camera) override;
    const std::vector<GrLightBufferPass>& LastPasses() const override { return m_passes; }

private:
    // The new texture is referenced before the old one is released, so it survives even if the old
    // one held its last other reference. Null empties the slot. An unchanged pointer returns early
    // and spares a material rebuild.
    void Replace(CIGrTexture** slot, CIGrTexture* texture) {
        if (*slot == texture)
            return;
        if (texture)
            texture->AddRef();
        if (*slot)
            (*slot)->Release();
        *slot = texture;
        DropMaterials();
    }
    // The materials are rebuilt at the next render. The old ones are kept
    // until the new ones exist, so that the shaders they share stay the
    // same objects.
    void DropMaterials() { m_materialsBuilt = false; }
    void ReleaseMaterials() {
        for (CIGrMaterial*& m : m_materials)
            RefCountPtrRelease(m);
    }
    // The flag is set first, so a pass that gets no material is not retried on every Render, only
    // after the next DropMaterials.
    void BuildMaterials() {
        m_materialsBuilt = true;
        const bool rawDepth = GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_DEPTH_TEXTURE_RAWZ;
        // The white texture stands in for a missing shadow texture, so that
        // one material file serves with and without one.
        const std::vector<CIGrTexture*> withShadow = {m_normalSpec, m_depth, m_shadow ? m_shadow : m_white};
        const std::vector<CIGrTexture*> plain = {m_normalSpec, m_depth};
        // The real volume textures belong to each light and are not known here, so white fills
        // their places. VolumePass hands over the light's own when it draws.
        const std::vector<CIGrTexture*> volume = {m_normalSpec, m_depth, m_white, m_white, m_white};
        const struct {
            uint32_t pass;
            const std::vector<CIGrTexture*>* textures;
            uint32_t flags;
        } table[GR_LBUF_PASSES] = {{GR_LBUF_PASS_SH, &withShadow, MATERIAL_FLAGS_SH},
                                   {GR_LBUF_PASS_SPOT, &withShadow, MATERIAL_FLAGS},
                                   {GR_LBUF_PASS_POINT, &plain, MATERIAL_FLAGS},
                                   {GR_LBUF_PASS_PORTAL, &plain, MATERIAL_FLAGS},
                                   {GR_LBUF_PASS_VOLUME, &volume, MATERIAL_FLAGS}};
        // Starts all null, and the whole set replaces the old one below. A pass skipped in the
        // loop therefore ends up with no material rather than keeping a stale one.
        CIGrMaterial* built[GR_LBUF_PASSES] = {};
        for (const auto& entry : table) {
            const std::vector<CIGrTexture*>& textures = *entry.textures;
            // A pass with any texture missing is left without a material; FullScreen, Geometry and
            // PortalPass then record it but draw nothing.
            if (std::find(textures.begin(), textures.end(), nullptr) != textures.end())
                continue;
            const uint32_t count = static_cast<uint32_t>(textures.size());
            const std::vector<uint8_t>& file = GrLightBufferMaterialFile(entry.pass, rawDepth, count);
            if (!file.empty())
                built[entry.pass] = GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), count,
                                                     textures.data(), entry.flags, 0);
        }
        ReleaseMaterials();
        std::copy(built, built + GR_LBUF_PASSES, m_materials);
    }
    void FullScreen(uint32_t pass, uint32_t keyLow, uint32_t keyHigh, std::vector<CIGrTexture*> textures);
    void Geometry(uint32_t pass, uint32_t keyLow, uint32_t keyHigh, CIGrGeoset* geoset,
                  std::vector<CIGrTexture*> textures);
    void PointPass(const GrDdiLightRecord& r, float weight, float brightness, const Vec3& eye);
    void SpotPass(const CGrLight& light, float weight, const Vec3& eye, CIGrCamera* camera);
    void SpotShadowMap(CIGrCamera* camera);
    void VolumePass(const CGrLight& light, const Vec3& eye);
    void PortalPass(const CGrLight& light);

    // Starts at 1: that reference belongs to whoever called GrLightBufferCreate.
    uint32_t m_refCount = 1;
    CIGrTexture* m_depth = nullptr;
    CIGrGeoset* m_box = nullptr;
    CIGrGeoset* m_cone = nullptr;
    CIGrGeoset* m_sphere = nullptr;
    bool m_materialsBuilt = false;
    CIGrMaterial* m_materials[GR_LBUF_PASSES] = {};
    CIGrTexture* m_shadow = nullptr;
    uint32_t m_shadowVariant = 0;
    CIGrTexture* m_normalSpec = nullptr;
    CIGrTexture* m_white = nullptr;
    float m_a = 0.25f;
    float m_b = 4.0f;
    IGrRender2d* m_render = nullptr;
    // Used only for shadow maps, so the caller's camera keeps its own frustum.
    CIGrCamera* m_camera = nullptr;
    // Render does not bind this; it draws into whatever target is current. It is bound only after
    // a shadow map, so it must be the target the caller had bound, or the remaining passes would
    // land elsewhere.
    CIGrTexture* m_target = nullptr;
    // Refreshed at the start of each Render and read by Geometry and PortalPass; not valid before
    // the first one.
    Mat44 m_viewProj{};
    std::vector<GrLightBufferPass> m_passes;
};

void CGrLightBuffer::FullScreen(uint32_t pass, uint32_t keyLow, uint32_t keyHigh,
                                std::vector<CIGrTexture*> textures) {
    // Recorded before the material check, so LastPasses also lists passes that had no material to
    // draw with.
    m_passes.push_back({pass, keyLow, keyHigh, true});
    CIGrMaterial* material = m_materials[pass];
    if (!material)
        return;
    static const float s_identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    m_render->Begin(nullptr, nullptr);
    m_render->SetMaterial(material, keyLow, keyHigh);
    m_render->SetTextures(uint32_t(textures.size()), textures.data(), nullptr);
    // The quad spans 0 to 1 on both axes, which fills the orthographic frame Render has pushed. A
    // caller that leaves other transforms current would misplace it.
    m_render->DrawQuad({0, 0, 1, 1}, s_identity, 0, nullptr);
    // Flushed at once because the next light overwrites the same constants; a draw still queued
    // would be lit with the wrong values.
    m_render->Flush();
}

void CGrLightBuffer::Geometry(uint32_t pass, uint32_t keyLow, uint32_t keyHigh, CIGrGeoset* geoset,
                              std::vector<CIGrTexture*> textures) {
    m_passes.push_back({pass, keyLow, keyHigh, false});
    CIGrMaterial* material = m_materials[pass];
    if (!material || !geoset)
        return;
    // The mesh gets an identity world matrix and the camera's own view-projection, passed
    // explicitly because the current transforms hold the full-screen frame.
    m_render->Begin(&IDENTITY, &m_viewProj);
    m_render->SetMaterial(material, keyLow, keyHigh);
    m_render->SetTextures(uint32_t(textures.size()), textures.data(), nullptr);
    m_render->DrawGeoset(geoset);
    m_render->Flush();
}

// The record holds the position in values 0 to 2, the colour in 3 to 5, and the near and far
// distances in 6 and 7. The selection weight scales the colour, so a light fading out dims
// smoothly.
void CGrLightBuffer::PointPass(const GrDdiLightRecord& r, float weight, float brightness, const Vec3& eye) {
    const Vec3 p{r.values[0], r.values[1], r.values[2]};
    const Vec3 c{r.values[3] * weight, r.values[4] * weight, r.values[5] * weight};
    const float n = r.values[6], f = r.values[7];
    SetConstant(0xCB3C6756, p.x, p.y, p.z, f);
    // The colour goes out as magnitudes and its sign survives only in the choice of key: (-0.5,
    // -0.2, 0) is sent as (0.5, 0.2, 0) with a darkening key. The last value is the inverse of the
    // falloff range, 0.125 for near 2 and far 10, or 1 when the two are equal, to avoid dividing
    // by zero.
    SetConstant(0xC10FAEB4, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z), f == n ? 1.0f : 1.0f / (f - n));
    // Luminance of the signed colour, scaled by the factor the harmonics pass left, or by 1 if
    // none has been drawn yet.
    SetConstant(0x30257303, brightness * (0.2125f * c.x + 0.7154f * c.y + 0.0721f * c.z), 0, 0, 0);
    const Vec3 d{eye.x - p.x, eye.y - p.y, eye.z - p.z};
    // The mesh's corners lie at 1.08239 times the range, and 15 percent more keeps the eye clear
    // of its surface: a range of 100 switches to the quad within about 124.5. Squared lengths are
    // compared, which saves a root.
    const float reach = f * GR_LIGHT_BUFFER_SPHERE_RADIUS * 1.15f;
    const bool inside = d.x * d.x + d.y * d.y + d.z * d.z < reach * reach;
    const bool brightens = c.x > 0 || c.y > 0 || c.z > 0;
    const std::vector<CIGrTexture*> textures = {m_normalSpec, m_depth};
    if (inside)
        FullScreen(GR_LBUF_PASS_POINT, brightens ? GR_LBUF_KEY_POINT_FULL : GR_LBUF_KEY_POINT_DARKEN_FULL, 0, textures);
    else
        Geometry(GR_LBUF_PASS_POINT, brightens ? GR_LBUF_KEY_POINT : GR_LBUF_KEY_POINT_DARKEN, 0, m_sphere, textures);
}

void CGrLightBuffer::SpotPass(const CGrLight& light, float weight, const Vec3& eye, CIGrCamera* camera) {
    // Left unset until GrLightGetSpot fills it. The result is not checked because Render calls
    // this only for spot lights.
    GrLightSpotParams s;
    GrLightGetSpot(&light, &s);
    const Vec3& p = s.position;
    const Vec3& d = s.direction;
    const Vec3 c = Scale(s.color, weight);
    const float n = s.nearDist, f = s.farDist;
    // The basis of the far disc.
    const Vec3 h = std::fabs(d.y) >= 0.95f ? Vec3{0, 0, -1} : Vec3{0, 1, 0};
    Vec3 u, v;
    // The helper axis switches to -z when the direction is nearly vertical, since a cross product
    // with +y would then be close to zero. For d = (0, 0, 1) this gives u = (1, 0, 0) and v = (0,
    // 1, 0).
    MathNormalizeMin(&u, MathCross(h, d), 1e-6f);
    MathNormalizeMin(&v, MathCross(d, u), 1e-6f);
    const bool shadowed = m_shadow && light.m_shadowWeight > 0 && light.HasLightFlag(GR_LIGHT_FLAG_SHADOW);
    // Null when there is no projection or when the object is not a graphics texture; white then
    // takes its slot below.
    CIGrTexture* projection = dynamic_cast<CIGrTexture*>(s.projection);
    // The light's texture matrix: world to the light's texture space.
    Mat44 lightMatrix = IDENTITY;
    const bool lightFrame = projection || shadowed;
    if (lightFrame) {
        // The stack holds Render's full-screen frame, which later quads need, so the light's
        // transforms are pushed over it. They must stay current until SpotShadowMap has run, as it
        // takes its frustum from them.
        GrTransPush(GR_TRANSFORM_VIEW);
        GrTransPush(GR_TRANSFORM_PROJECTION);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, p, {p.x + d.x, p.y + d.y, p.z + d.z}, v);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        // The outer angle is measured from the axis, hence the doubling. The near plane follows
        // the range: 0.5 for a range of 512.
        GrTransPerspectiveFov(GR_TRANSFORM_PROJECTION, 2 * SPOT_WIDEN * s.outer, f / 1024.0f, f);
        Mat44 view, proj, viewProj;
        GrTransGetMatrix4x4(&view, &proj);
        // Maps clip space to texture space for row vectors: x and y from -1..1 to 0..1, with y
        // flipped. Clip (-1, 1) with w = 1 lands on (0, 0).
        static const Mat44 s_texture{{0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1}};
        MathMat44Multiply(&viewProj, view, proj);
        MathMat44Multiply(&lightMatrix, viewProj, s_texture);
        MathMat44Transpose(&lightMatrix);
    }
    // Written for every spot, as identity when there is neither projection nor shadow, so that no
    // matrix is left over from the previous spot.
    for (uint32_t row = 0; row < 4; ++row)
        GrSetShaderConstant(LIGHT_MATRIX[row], &lightMatrix.m[row * 4]);
    if (shadowed)
        SpotShadowMap(camera);
    if (lightFrame) {
        GrTransPop(GR_TRANSFORM_VIEW, 1);
        GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    }
    const float w = light.m_shadowWeight;
    const float range = std::max(f - n, 0.001f);
    // Both divisors are floored at 0.001, so equal cone angles or equal distances give a very
    // steep edge instead of a division by zero.
    const float scale = 1.0f / std::max(std::cos(s.inner) - std::cos(s.outer), 0.001f);
    const float radius = std::tan(s.outer) * f;
    SetConstant(0xCB3C6D89, p.x, p.y, p.z, 0);
    SetConstant(0xC04F8E1A, d.x, d.y, d.z, f);
    SetConstant(0xC10FB4E7, c.x, c.y, c.z, w);
    // Two scale-and-offset pairs. With cosines 0.9 inner and 0.7 outer the first is 5 and -3.5,
    // giving 1 at the inner edge and 0 at the outer. With near 2 and far 10 the second is -0.125
    // and 1.25, giving 1 at distance 2 and 0 at distance 10.
    SetConstant(0xD5BE8CBF, scale, -std::cos(s.outer) * scale, -1.0f / range, f / range);
    // The far disc's two axes, scaled to its radius. An outer angle of 45 degrees and a range of
    // 10 give a radius of 10.
    SetConstant(0xD168573B, radius * u.x, radius * u.y, radius * u.z, 0);
    SetConstant(0x35B390E4, radius * v.x, radius * v.y, radius * v.z, 0);
    // Inside the widened cone, within one and a half times its range.
    Vec3 toEye = Sub(eye, p);
    float distance = 0;
    MathNormalizeGetLength(&toEye, &distance, 1e-6f);
    const bool inside = MathDot(toEye, d) >= std::cos(SPOT_WIDEN * s.outer) && distance <= 1.5f * f;
    std::vector<CIGrTexture*> textures = {m_normalSpec, m_depth, projection ? projection : m_white};
    // Appended whenever a shadow texture is set, even for a spot that casts none; the shader key
    // decides whether the pass is a shadowed one.
    if (m_shadow)
        textures.push_back(m_shadow);
    if (inside) {
        FullScreen(GR_LBUF_PASS_SPOT, shadowed ? GR_LBUF_KEY_SPOT_SHADOW_FULL : GR_LBUF_KEY_FULL, shadowed ? 0xBB : 0,
                   textures);
    } else {
        Geometry(GR_LBUF_PASS_SPOT, shadowed ? GR_LBUF_KEY_SPOT_SHADOW : GR_LBUF_KEY_DEFAULT, 0, m_cone, textures);
    }
}

// The spot's shadow map, drawn from the light's view and projection (the
// current transforms) into the shadow texture; the output target and the
// depth are bound again afterwards.
void CGrLightBuffer::SpotShadowMap(CIGrCamera* camera) {
    GrPerfTaskBegin("GrLightSpotShadows");
    uint32_t width = 1, height = 1;
    GrGetRenderSize(&width, &height);
    // Replaces the render size read above with the shadow texture's own, which the texel size
    // below depends on.
    GrTextureGetTargetDims(m_shadow, &width, &height);
    GrSetRenderTargets(1, &m_shadow, m_shadow);
    GrClear(GR_CLEAR_DEPTH, 0);
    // The caller's scene is drawn through this object's own camera, whose frustum comes from the
    // light transforms SpotPass has just pushed.
    GrCameraSetScene(m_camera, camera->m_scene);
    GrCameraSetCurrentFrustum(m_camera);
    GrRenderCameraNoUpdate(m_camera, 0x50);
    const uint32_t biasBits = 0x38000080;
    float bias;
    // Copying the bits yields exactly the intended float, about 3.05e-5, with no rounding from a
    // decimal literal.
    std::memcpy(&bias, &biasBits, sizeof(bias));
    SetConstant(0x368C09EC, bias, 0, 1.0f / float(std::max(1u, width)), 1.0f / float(std::max(1u, height)));
    GrSetRenderTargets(1, &m_target, m_depth);
    GrPerfTaskEnd();
}

void CGrLightBuffer::VolumePass(const CGrLight& light, const Vec3& eye) {
    GrLightVolumeParams vol;
    GrLightGetVolume(&light, &vol);
    // Returns before anything is recorded, so a volume without its first texture or with a zero
    // cell count does not appear in LastPasses.
    if (!vol.textures[GR_LIGHT_VOLUME_RGBM] || vol.params[2] == 0)
        return;
    const Vec3 extent = Sub(vol.maxs, vol.mins);
    const float largest = std::max({extent.x, extent.y, extent.z});
    // The cell size: a whole number of units. A cell count of 2 or fewer
    // leaves no cells inside the border, and no widening.
    const float cells = largest / (vol.params[2] - 2) + 0.5f;
    // The added 0.5 makes the floor round to nearest: a largest side of 1000 with 12 cells gives
    // 1000 / 10 + 0.5 = 100.5, so g is 100. Infinity or NaN from a count of exactly 2 fails the
    // comparisons and gives 0.
    const float g = cells >= 0 && cells <= float(0x003FFFFF) ? float(MathFloorToUnsigned(cells)) : 0;
    const Vec3 w0 = {vol.mins.x - g, vol.mins.y - g, vol.mins.z - g};
    const Vec3 w1 = {vol.maxs.x + g, vol.maxs.y + g, vol.maxs.z + g};
    const Vec3 size = Sub(w1, w0);
    // The floor of 1e-6 keeps the divisions below finite for an empty box. A widened box of 1200
    // by 700 by 450 is sent as 1, 0.583 and 0.375 with l = 1200.
    const float l = std::max({size.x, size.y, size.z, 1e-6f});
    SetConstant(0xEE4ECF46, w0.x, w0.y, w0.z, l);
    SetConstant(0x47E0670C, size.x / l, size.y / l, size.z / l, g);
    SetConstant(0x36B611A0, float(vol.word), float(vol.count1), float(vol.count2), vol.extra);
    SetConstant(0x337C8E42, vol.params[0], vol.params[1], vol.params[2], vol.params[3]);
    const std::vector<CIGrTexture*> textures = {m_normalSpec,
                                                m_depth,
                                                vol.textures[GR_LIGHT_VOLUME_RGBM],
                                                vol.textures[GR_LIGHT_VOLUME_SH],
                                                vol.textures[GR_LIGHT_VOLUME_OFFSET],
                                                vol.textures[GR_LIGHT_VOLUME_SPARSE]};
    const float m = VOLUME_EYE_MARGIN;
    // Tests the widened box plus the margin, not the light's own bounds, because the widened box
    // is the one described to the shader.
    const bool inside = w0.x - m <= eye.x && eye.x < w1.x + m && w0.y - m <= eye.y && eye.y < w1.y + m &&
                        w0.z - m <= eye.z && eye.z < w1.z + m;
    const bool variant = light.HasLightFlag(GR_LIGHT_FLAG_VARIANT);
    if (inside)
        FullScreen(GR_LBUF_PASS_VOLUME, variant ? GR_LBUF_KEY_VOLUME_1_FULL : GR_LBUF_KEY_FULL, 0, textures);
    else
        Geometry(GR_LBUF_PASS_VOLUME, variant ? GR_LBUF_KEY_VOLUME_1 : GR_LBUF_KEY_DEFAULT, variant ? 25 : 0, m_box,
                 textures);
}

// Draws by itself instead of through Geometry because a portal's mesh comes with its own
// transform. There is no eye test, so a portal is never drawn as a quad.
void CGrLightBuffer::PortalPass(const CGrLight& light) {
    GrLightPortalParams portal;
    GrLightGetPortal(&light, &portal);
    SetConstant(0x304A90B5, portal.a / 2, portal.b / 2 + 0.5f, portal.invNear, portal.invFar);
    m_passes.push_back({GR_LBUF_PASS_PORTAL, GR_LBUF_KEY_DEFAULT, 0, false});
    CIGrMaterial* material = m_materials[GR_LBUF_PASS_PORTAL];
    if (!material || !portal.geoset)
        return;
    m_render->Begin(&IDENTITY, &m_viewProj);
    m_render->SetMaterial(material, GR_LBUF_KEY_DEFAULT, 0);
    m_render->SetViewTransform(portal.transform);
    m_render->DrawGeoset(portal.geoset);
    m_render->Flush();
}

void CGrLightBuffer::Render(CIGrCamera* camera) {
    ASSERTMSG(camera, "camera");
    ASSERTMSG(m_depth, "m_depth");
    ASSERTMSG(m_normalSpec, "m_normalSpec");
    // Must come before the passes, which index m_materials directly.
    if (!m_materialsBuilt)
        BuildMaterials();
    m_passes.clear();
    // The frame constants.
    GrCameraGetViewProjMatrix(camera, &m_viewProj);
    // Inverted in a copy, since m_viewProj itself is still needed by the mesh passes. The
    // transpose puts the coefficients of one output coordinate in each constant.
    Mat44 inverse = m_viewProj;
    MathMat44Inverse(&inverse);
    MathMat44Transpose(&inverse);
    for (uint32_t row = 0; row < 4; ++row)
        GrSetShaderConstant(INV_VIEW_PROJ[row], &inverse.m[row * 4]);
    SetConstant(0x31F2C092, m_a, m_b, 1.0f / 128.0f, 128.0f);
    const PlaneF* planes = nullptr;
    const Vec3* points = nullptr;
    GrCameraGetPlanes(camera, &planes, &points);
    // The first frustum point is taken as the eye; without points the origin stands in.
    const Vec3 eye = points ? points[0] : Vec3{0, 0, 0};
    SetConstant(0x302EFDDD, eye.x, eye.y, eye.z, 0);
    uint32_t width = 1, height = 1;
    GrGetRenderSize(&width, &height);
    float range[2] = {0, 1};
    GrCameraGetDepthRange(camera, range);
    // The constant holds 1 / depth and near / depth, so that z times the first minus the second
    // runs from 0 to 1. A range of 0.5 to 1 gives 2 and 1. An empty range sends zeros.
    const float depth = range[1] - range[0];
    SetConstant(0xB9198626, 1.0f / float(std::max(1u, width)), 1.0f / float(std::max(1u, height)),
                depth != 0 ? 1.0f / depth : 0.0f, depth != 0 ? range[0] / depth : 0.0f);
    SetConstant(0x368078C3, range[0], range[1], 0, 0);
    // The frame in which full-screen quads are drawn.
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -1}, {0, 0, 0}, {0, 1, 0});
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    // The eye sits at z = -1 looking at the origin, so a quad at z = 0 is at distance 1, well
    // between these two planes.
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, 1, 1}, 0.009765625f, 10.0f);
    GrFlush();
    GrLightsGather(Dx9GetDdi(), camera, 0);
    const GrLightTable& table = GrLightsGetTable();
    // Changed only by the harmonics pass, so it affects just the point lights that come after that
    // light in the table.
    float brightness = 1.0f;
    bool shDrawn = false;
    for (uint32_t i = 0; i < table.count[DDI_LIGHTS]; ++i) {
        const CGrLight* light = table.light[i];
        if (!light)
            continue;
        // Made afresh for each light so that no record or kind carries over. Only point and
        // harmonics lights are drawn from it; the other kinds are read through their own getters.
        CRecordCapture capture;
        light->Submit(&capture, i);
        if (light->m_type == DDI_LIGHT_SPOT) {
            SpotPass(*light, table.weight[i], eye, camera);
        } else if (light->m_type == DDI_LIGHT_VOLUME) {
            VolumePass(*light, eye);
        } else if (light->m_type == DDI_LIGHT_PORTAL) {
            PortalPass(*light);
        } else if (light->m_type == DDI_LIGHT_SH && capture.kind == DDI_LIGHT_SH && !shDrawn) {
            // Only the first harmonics light is drawn.
            shDrawn = true;
            // Values 0 to 15 are four rows of harmonics data. The other eight go into two
            // constants out of sequence: 23 follows 16 to 18, and 22 follows 19 to 21.
            const float* v = capture.record.values;
            for (uint32_t row = 0; row < 4; ++row)
                GrSetShaderConstant(SH_ROWS[row], v + row * 4);
            SetConstant(0x7807744A, v[16], v[17], v[18], v[23]);
            SetConstant(0x894AF0B5, v[19], v[20], v[21], v[22]);
            uint32_t keyLow = GR_LBUF_KEY_DEFAULT, keyHigh = 0;
            if (m_shadow) {
                keyLow = m_shadowVariant ? GR_LBUF_KEY_SH_SHADOW_VARIANT : GR_LBUF_KEY_SH_SHADOW;
                keyHigh = m_shadowVariant ? 0 : 1;
            }
            std::vector<CIGrTexture*> textures = {m_normalSpec, m_depth};
            if (m_shadow)
                textures.push_back(m_shadow);
            FullScreen(GR_LBUF_PASS_SH, keyLow, keyHigh, textures);
            // Later point lights are scaled by the inverse of this value: 2 gives 0.5, and
            // anything at or below 0.001 is capped at 1000.
            brightness = 1.0f / std::max(v[22], 0.001f);
        } else if (light->m_type == DDI_LIGHT_POINT && capture.kind == DDI_LIGHT_POINT) {
            PointPass(capture.record, table.weight[i], brightness, eye);
        }
    }
    // The table and its light pointers are used only between the gather and this reset; keep none
    // of them past here.
    GrLightsReset();
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
}

}  // namespace

IGrLightBuffer* GrLightBufferCreate() {
    return new CGrLightBuffer;
}

float GrLightBufferFalloff(float x, float start, float end) {
    // Testing start first also covers equal ends: with start = end, x is either at most start or
    // past end, so the division is never reached with zero. For 10 to 20, x = 15 gives 0.5.
    if (start >= x)
        return 1.0f;
    if (x > end)
        return 0.0f;
    return 1.0f - (x - start) / (end - start);
}

// Any previous content is discarded. The result is 17 vertices and 90 indices: 16 side triangles
// and 14 for the base.
void GrLightBufferConeData(std::vector<Vec3>* vertices, std::vector<uint16_t>* indices) {
    vertices->clear();
    vertices->push_back({0, 0, 0});
    for (uint32_t k = 0; k < 16; ++k) {
        const float a = 2 * std::numbers::pi_v<float> * float(k) / 16.0f;
        vertices->push_back({std::cos(a), std::sin(a), 1});
    }
    indices->clear();
    for (uint32_t k = 1; k <= 16; ++k) {
        // The modulo closes the ring: at k = 16 the neighbour is vertex 1, not 17.
        for (uint32_t i : {0u, (k % 16) + 1, k})
            indices->push_back(uint16_t(i));
    }
    // Fans the base out from vertex 1, from (1, 2, 3) to (1, 15, 16). It runs along each rim edge
    // in the opposite direction to the side triangles, which keeps the winding consistent over the
    // closed cone.
    for (uint32_t j = 0; j < 14; ++j) {
        for (uint32_t i : {1u, j + 2, j + 3})
            indices->push_back(uint16_t(i));
    }
}
