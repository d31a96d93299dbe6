#include "Engine/Gr/GrLightBuffer.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Ui.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightFrame.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrRender2d.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const uint32_t ZEROED_CONSTANTS[] = {0x31F2C092, 0x368C09EC, 0x35A12FD5, 0x3E740906, 0x4746E237,
                                     0x5019BB68, 0x30356CF0, 0x3097A2E7, 0x30F9D8DE, 0x315C0ED5};
const uint32_t INV_VIEW_PROJ[4] = {0x3058C384, 0x30BAF97B, 0x311D2F72, 0x317F6569};
const uint32_t SH_ROWS[4] = {0x4C47272B, 0x5989D4A6, 0xDB81F116, 0xA176387E};

void SetConstant(uint32_t id, float a, float b, float c, float d) {
    const float v[4] = {a, b, c, d};
    GrSetShaderConstant(id, v);
}

// Takes the device records of the lights the table holds.
class CRecordCapture final : public CGrDdiNull {
public:
    GrDdiLightRecord record{};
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
    ~CGrLightBuffer() override {
        DropMaterials();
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
    void DropMaterials() {
        for (CIGrMaterial*& m : m_materials) {
            if (m)
                m->Release();
            m = nullptr;
        }
        m_materialsBuilt = false;
    }
    void BuildMaterials() {
        m_materialsBuilt = true;
        // The built-in light shader programs are data the client carries; until
        // they are authored the passes have no material and draw nothing.
        static bool s_said = false;
        if (!s_said) {
            s_said = true;
            LogPrintf(LOG_ERROR, "GrLightBuffer: the built-in light shader programs are not available; "
                                 "lights are not drawn");
        }
    }
    void FullScreen(uint32_t pass, uint32_t keyLow, uint32_t keyHigh, std::vector<CIGrTexture*> textures);
    void Geometry(uint32_t pass, uint32_t keyLow, uint32_t keyHigh, CIGrGeoset* geoset,
                  std::vector<CIGrTexture*> textures);
    void PointPass(const GrDdiLightRecord& r, float weight, float brightness, const Vec3& eye);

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
    CIGrCamera* m_camera = nullptr;
    CIGrTexture* m_target = nullptr;
    Mat44 m_viewProj{};
    std::vector<GrLightBufferPass> m_passes;
};

void CGrLightBuffer::FullScreen(uint32_t pass, uint32_t keyLow, uint32_t keyHigh,
                                std::vector<CIGrTexture*> textures) {
    m_passes.push_back({pass, keyLow, keyHigh, true});
    CIGrMaterial* material = m_materials[pass];
    if (!material)
        return;
    static const float s_identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    m_render->Begin(nullptr, nullptr);
    m_render->SetMaterial(material, keyLow, keyHigh);
    m_render->SetTextures(uint32_t(textures.size()), textures.data(), nullptr);
    m_render->DrawQuad({0, 0, 1, 1}, s_identity, 0, nullptr);
    m_render->Flush();
}

void CGrLightBuffer::Geometry(uint32_t pass, uint32_t keyLow, uint32_t keyHigh, CIGrGeoset* geoset,
                              std::vector<CIGrTexture*> textures) {
    m_passes.push_back({pass, keyLow, keyHigh, false});
    CIGrMaterial* material = m_materials[pass];
    if (!material || !geoset)
        return;
    static const Mat44 s_identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    m_render->Begin(&s_identity, &m_viewProj);
    m_render->SetMaterial(material, keyLow, keyHigh);
    m_render->SetTextures(uint32_t(textures.size()), textures.data(), nullptr);
    m_render->DrawGeoset(geoset);
    m_render->Flush();
}

void CGrLightBuffer::PointPass(const GrDdiLightRecord& r, float weight, float brightness, const Vec3& eye) {
    const Vec3 p{r.values[0], r.values[1], r.values[2]};
    const Vec3 c{r.values[3] * weight, r.values[4] * weight, r.values[5] * weight};
    const float n = r.values[6], f = r.values[7];
    SetConstant(0xCB3C6756, p.x, p.y, p.z, f);
    SetConstant(0xC10FAEB4, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z), f == n ? 1.0f : 1.0f / (f - n));
    SetConstant(0x30257303, brightness * (0.2125f * c.x + 0.7154f * c.y + 0.0721f * c.z), 0, 0, 0);
    const Vec3 d{eye.x - p.x, eye.y - p.y, eye.z - p.z};
    const float reach = f * GR_LIGHT_BUFFER_SPHERE_RADIUS * 1.15f;
    const bool inside = d.x * d.x + d.y * d.y + d.z * d.z < reach * reach;
    const bool brightens = c.x > 0 || c.y > 0 || c.z > 0;
    const std::vector<CIGrTexture*> textures = {m_normalSpec, m_depth};
    if (inside)
        FullScreen(GR_LBUF_PASS_POINT, brightens ? 0x1331081 : 0x1330AB3, 0, textures);
    else
        Geometry(GR_LBUF_PASS_POINT, brightens ? 0x1081 : 0xAB3, 0, m_sphere, textures);
}

void CGrLightBuffer::Render(CIGrCamera* camera) {
    ASSERTMSG(camera, "camera");
    ASSERTMSG(m_depth, "m_depth");
    ASSERTMSG(m_normalSpec, "m_normalSpec");
    if (!m_materialsBuilt)
        BuildMaterials();
    m_passes.clear();
    // The frame constants.
    GrCameraGetViewProjMatrix(camera, &m_viewProj);
    Mat44 inverse = m_viewProj;
    MathMat44Inverse(&inverse);
    MathMat44Transpose(&inverse);
    for (uint32_t row = 0; row < 4; ++row)
        GrSetShaderConstant(INV_VIEW_PROJ[row], &inverse.m[row * 4]);
    SetConstant(0x31F2C092, m_a, m_b, 1.0f / 128.0f, 128.0f);
    const PlaneF* planes = nullptr;
    const Vec3* points = nullptr;
    GrCameraGetPlanes(camera, &planes, &points);
    const Vec3 eye = points ? points[0] : Vec3{0, 0, 0};
    SetConstant(0x302EFDDD, eye.x, eye.y, eye.z, 0);
    uint32_t width = 1, height = 1;
    GrGetRenderSize(&width, &height);
    float range[2] = {0, 1};
    GrCameraGetDepthRange(camera, range);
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
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, 1, 1}, 0.009765625f, 10.0f);
    GrFlush();
    GrLightsGather(Dx9GetDdi(), camera, 0);
    const GrLightTable& table = GrLightsGetTable();
    float brightness = 1.0f;
    bool shDrawn = false;
    for (uint32_t i = 0; i < table.count[DDI_LIGHTS]; ++i) {
        const CGrLight* light = table.light[i];
        if (!light)
            continue;
        CRecordCapture capture;
        light->Submit(&capture, i);
        if (light->m_type == DDI_LIGHT_SH && capture.kind == DDI_LIGHT_SH && !shDrawn) {
            // Only the first harmonics light is drawn.
            shDrawn = true;
            const float* v = capture.record.values;
            for (uint32_t row = 0; row < 4; ++row)
                GrSetShaderConstant(SH_ROWS[row], v + row * 4);
            SetConstant(0x7807744A, v[16], v[17], v[18], v[23]);
            SetConstant(0x894AF0B5, v[19], v[20], v[21], v[22]);
            uint32_t keyLow = 0x2CC22, keyHigh = 0;
            if (m_shadow) {
                keyLow = m_shadowVariant ? 0x904AE : 0x870904AE;
                keyHigh = m_shadowVariant ? 0 : 1;
            }
            std::vector<CIGrTexture*> textures = {m_normalSpec, m_depth};
            if (m_shadow)
                textures.push_back(m_shadow);
            FullScreen(GR_LBUF_PASS_SH, keyLow, keyHigh, textures);
            brightness = 1.0f / std::max(v[22], 0.001f);
        } else if (light->m_type == DDI_LIGHT_POINT && capture.kind == DDI_LIGHT_POINT) {
            PointPass(capture.record, table.weight[i], brightness, eye);
        }
        // Spot, volume and portal lights hand the device no record of their
        // parameters yet, so their passes are not drawn.
    }
    GrLightsReset();
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
}

}  // namespace

IGrLightBuffer* GrLightBufferCreate() {
    return new CGrLightBuffer;
}

void GrLightBufferConeData(std::vector<Vec3>* vertices, std::vector<uint16_t>* indices) {
    vertices->clear();
    vertices->push_back({0, 0, 0});
    for (uint32_t k = 0; k < 16; ++k) {
        const float a = 2 * std::numbers::pi_v<float> * float(k) / 16.0f;
        vertices->push_back({std::cos(a), std::sin(a), 1});
    }
    indices->clear();
    for (uint32_t k = 1; k <= 16; ++k) {
        for (uint32_t i : {0u, (k % 16) + 1, k})
            indices->push_back(uint16_t(i));
    }
    for (uint32_t j = 0; j < 14; ++j) {
        for (uint32_t i : {1u, j + 2, j + 3})
            indices->push_back(uint16_t(i));
    }
}
