// The morph region's graphics over the graphics layer: two render textures
// used in turn, a quad model that carries the previous texture over into
// the current one, a second model drawing the frame's stamps,
// the brush and the four materials (copy and stamp, one of each reading
// each texture). The scene's segments are its moving sphere obstacles
// that ask to leave a mark.

#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgAtex.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Engine/Map/MorphRegion/MorphRegionGraphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vl_shaders {
extern const uint32_t Dx9MorphVs[], Dx9MorphVsCount, Dx9MorphCopy[], Dx9MorphCopyCount, Dx9MorphStamp[],
    Dx9MorphStampCount;
}

namespace NMap {

namespace {

constexpr uint32_t MORPH_TEXTURE_CATEGORY = 46;
constexpr uint32_t STAMP_FVF = GR_FVF_POSITION | GR_FVF_TEXCOORD0;
constexpr uint32_t BRUSH_SIZE = 32;

// Render states 0..63 as two mask words, then the values of the set bits:
// for the stamps source and destination blend (19, 20) with blending on
// (27). The pass flags turn the depth test and writes off; the effect
// flags ask for no culling.
constexpr uint32_t RS_BLEND = 1u << 19 | 1u << 20 | 1u << 27;
constexpr uint32_t BLEND_SRC_ALPHA = 5;
constexpr uint32_t BLEND_INV_SRC_ALPHA = 6;

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// One effect of the shared vertex shader and a pixel shader, both reading
// the stamp constant at c0. Sampler 0 reads the region's texture (clamped,
// point), sampler 1 the brush (clamped, bilinear).
std::vector<uint8_t> WriteMaterial(const uint32_t* ps, uint32_t psCount, uint32_t textures, bool blend) {
    const uint8_t count = static_cast<uint8_t>(textures);
    // The stamps sort into the group after the copy's: drawn in one list,
    // the copy goes first whatever ids the shaders have.
    const uint8_t sortOrder = blend ? 1 : 0;
    AmatGr grmt = {count, count, 0, sortOrder, 0, 0, 0, 0x40, 0, {0, 0, 1, 1}};
    std::vector<uint32_t> point = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 3, 3, 1, 1, 0};
    std::vector<uint32_t> linear = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 3, 3, 2, 2, 0};
    std::vector<DxStateBlock> samplers = {{0, ArrayOf(point)}};
    std::vector<uint32_t> samplerIndex = {0};
    if (textures > 1) {
        samplers.push_back({1, ArrayOf(linear)});
        samplerIndex.push_back(1);
    }
    std::vector<uint32_t> vsTokens(vl_shaders::Dx9MorphVs, vl_shaders::Dx9MorphVs + vl_shaders::Dx9MorphVsCount);
    std::vector<uint32_t> psTokens(ps, ps + psCount);
    std::vector<uint32_t> registers = {0 | 1u << 16};
    std::vector<uint32_t> names = {MORPH_CONSTANT_STAMP};
    std::vector<uint32_t> psRegisters = {0 | 1u << 16};
    std::vector<uint32_t> psNames = {MORPH_CONSTANT_STAMP};
    std::vector<DxShaderCode> shaders = {
        {ArrayOf(vsTokens), ArrayOf(registers), ArrayOf(names), 1},
        {ArrayOf(psTokens), ArrayOf(psRegisters), ArrayOf(psNames), static_cast<uint16_t>(psTokens.size() / 4)}};
    std::vector<uint32_t> renderStates = {0, 0};
    if (blend)
        renderStates = {RS_BLEND, 0, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA, 1};
    std::vector<uint32_t> texGen;
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 1, 0, ArrayOf(texGen),
                       {0, nullptr}, 0, DX_PASS_NO_DEPTH | DX_PASS_NO_DEPTH_WRITE};
    std::vector<uint8_t> file = AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
    if (file.empty())
        LogPrintf(LOG_ERROR, "MorphRegion: a built-in material file could not be written");
    return file;
}

// The brush's alpha at (x, y) of the 32 x 32 image: 1 at the centre, falling
// smoothly to 0 at the edge of the inscribed circle.
uint32_t BrushPixel(uint32_t x, uint32_t y) {
    const float h = BRUSH_SIZE / 2.0f;
    const float dx = (static_cast<float>(x) + 0.5f - h) / h, dy = (static_cast<float>(y) + 0.5f - h) / h;
    const float r2 = std::min(dx * dx + dy * dy, 1.0f);
    const float a = (1.0f - r2) * (1.0f - r2);
    return static_cast<uint32_t>(a * 255.0f + 0.5f) << 24 | 0xFFFFFFu;
}

// The models draw in texture space through their own vertex shader: the
// queue must not cull them by the world's frustum.
void NoCull(CIGrModel* model) {
    GrSubmodelRenderData* data = model->Sub(0).renderData;
    GrSubmodelRenderDataSetRenderFlags(data, GrSubmodelRenderDataGetRenderFlags(data) | GR_RENDER_FLAG_NO_CULL);
}

class CGrMorphGraphics final : public IMorphGraphics {
public:
    ~CGrMorphGraphics() override { Destroy(); }

    uint32_t ChooseQuality() override {
        if (!GrDeviceIsAvailable())
            return MORPH_QUALITY_UNCHOSEN;
        const uint32_t caps = GrGetMetric(GR_METRIC_DEVICE_CAPS);
        if (caps & GR_DEVCAP_VERTEX_TEXTURE_RG16F)
            return 1;
        if (caps & GR_DEVCAP_VERTEX_TEXTURE_RG32F)
            return 2;
        return 0;
    }
    bool IsUsable() override { return GrDeviceIsAvailable() && GrGetMetric(GR_METRIC_SHADER_QUALITY) > 1; }

    bool Create(uint32_t size, uint32_t format, uint32_t cleared) override {
        Destroy();
        if (Build(size, format, cleared))
            return true;
        Destroy();
        return false;
    }

    void Destroy() override {
        // The world's shaders let go of the texture, and the queued commands
        // that name it run, before it goes.
        if (m_published && GrDeviceIsAvailable()) {
            GrSetVertexTexture(nullptr, 0);
            GrFlush();
        }
        m_published = false;
        for (CIGrModel*& m : m_copyModels)
            RefCountPtrRelease(m);
        for (CIGrModel*& m : m_stampModels)
            RefCountPtrRelease(m);
        for (CIGrMaterial*& m : m_copy)
            RefCountPtrRelease(m);
        for (CIGrMaterial*& m : m_stamp)
            RefCountPtrRelease(m);
        for (CIGrTexture*& t : m_targets)
            RefCountPtrRelease(t);
        RefCountPtrRelease(m_brush);
        RefCountPtrRelease(m_quad);
        RefCountPtrRelease(m_stampGeoset);
        m_size = 0;
        m_copyPending = false;
    }

    // The copy is queued here and drawn in one list with the stamps (or
    // alone at Publish), so that the device keeps the passes' order.
    void CarryOver(uint32_t current, uint32_t previous, const float constant[4]) override {
        if (!m_size || current > 1 || previous > 1 || current == previous)
            return;
        GrSetRenderTarget(m_targets[current], 0);
        GrSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
        GrModelSetConstant(m_copyModels[previous], MORPH_CONSTANT_STAMP, constant);
        SetFrustum(m_copyModels[previous], m_stampModels[previous]);
        m_copyPending = true;
        m_pendingPrevious = previous;
    }

    void DrawStamps(uint32_t current, uint32_t previous, const TFArray<MorphStampVertex>& vertices,
                    const TFArray<uint16_t>& indices, float boundMin, float boundMax,
                    const float constant[4]) override {
        if (!m_size || current > 1 || previous > 1 || !vertices.Count())
            return;
        // The frame's stamps become the stamp model's geometry; the draw
        // below takes them at once, so the last frame's set can go.
        (void)boundMin, (void)boundMax;
        CIGrGeoset* geoset = GrGeosetCreate(vertices.Count(), STAMP_FVF, vertices.Ptr(), indices.Count(),
                                            indices.Ptr(), MORPH_TEXTURE_CATEGORY);
        if (!geoset)
            return;
        GrModelSetSubmodelGeometry(m_stampModels[previous], 0, geoset);
        NoCull(m_stampModels[previous]);
        RefCountPtrRelease(m_stampGeoset);
        m_stampGeoset = geoset;
        CIGrModel* stamps = m_stampModels[previous];
        GrModelSetConstant(stamps, MORPH_CONSTANT_STAMP, constant);
        if (m_copyPending && m_pendingPrevious == previous) {
            CIGrModel* both[2] = {m_copyModels[previous], stamps};
            GrDrawModels(2, both, nullptr, 0);
            m_copyPending = false;
        } else {
            GrDrawModels(1, &stamps, nullptr, 0);
        }
    }

    void Publish(uint32_t current, const float constant[4]) override {
        if (!m_size || current > 1)
            return;
        if (m_copyPending)
            GrDrawModels(1, &m_copyModels[m_pendingPrevious], nullptr, 0);
        m_copyPending = false;
        GrFlush();
        GrSetRenderTarget(nullptr, 1);
        GrSetShaderConstant(MORPH_CONSTANT_GLOBAL, constant);
        GrSetVertexTexture(m_targets[current], 0);
        m_published = true;
    }

    void CollectSegments(CIGrScene* scene, const Vec3& centre, float halfSize, TFArray<MorphSegment>* out) override {
        if (!scene)
            return;
        IGrObstacle* found[64];
        const Vec3 min{centre.x - halfSize, centre.y - halfSize, centre.z - halfSize};
        const Vec3 max{centre.x + halfSize, centre.y + halfSize, centre.z + halfSize};
        const uint32_t n = GrObstacleQuery(scene, min, max, found, 64);
        for (uint32_t i = 0; i < n; ++i) {
            MorphSegment segment;
            if (MorphSegmentFromObstacle(found[i], &segment))
                out->Add(segment);
        }
    }

    CIGrTexture* GetTarget(uint32_t index) const { return index < 2 ? m_targets[index] : nullptr; }

private:
    // The queue draws by a frustum of this frame: one that holds the whole
    // stamp range (the models' own vertex shader ignores it).
    static void SetFrustum(CIGrModel* a, CIGrModel* b) {
        const float s = MORPH_REGION_SIZE, half = s / 2;
        GrTransPush(GR_TRANSFORM_VIEW);
        GrTransPush(GR_TRANSFORM_PROJECTION);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransOrtho(GR_TRANSFORM_PROJECTION, {-half - 1, -half - 1, s + half + 1, s + half + 1}, -1000.0f, 1000.0f);
        GrModelSetCurrentFrustum(a);
        GrModelSetCurrentFrustum(b);
        GrTransPop(GR_TRANSFORM_PROJECTION, 1);
        GrTransPop(GR_TRANSFORM_VIEW, 1);
    }

    bool Build(uint32_t size, uint32_t format, uint32_t cleared) {
        if (!GrDeviceIsAvailable() || !size)
            return false;
        for (CIGrTexture*& t : m_targets) {
            t = GrTex2dCreateTarget(Coord2u(size, size), MORPH_TEXTURE_CATEGORY, format, 0, 0);
            if (!t)
                return false;
        }
        m_brush = MorphBrushTexture();
        if (!m_brush)
            return false;
        const std::vector<uint8_t>& copy = MorphMaterialFile(false);
        const std::vector<uint8_t>& stamp = MorphMaterialFile(true);
        if (copy.empty() || stamp.empty())
            return false;
        for (uint32_t i = 0; i < 2; ++i) {
            CIGrTexture* copyTextures[1] = {m_targets[i]};
            CIGrTexture* stampTextures[2] = {m_targets[i], m_brush};
            m_copy[i] = GrMaterialCreate(static_cast<uint32_t>(copy.size()), copy.data(), 1, copyTextures, 0, 0);
            m_stamp[i] =
                GrMaterialCreate(static_cast<uint32_t>(stamp.size()), stamp.data(), 2, stampTextures, 0, 0);
            if (!m_copy[i] || !m_stamp[i])
                return false;
        }
        // The quad covers the whole texture.
        const float s = MORPH_REGION_SIZE;
        const MorphStampVertex corners[4] = {
            {0, 0, 0, 0, 0}, {s, 0, 0, 1, 0}, {s, s, 0, 1, 1}, {0, s, 0, 0, 1}};
        const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
        m_quad = GrGeosetCreateDefault(4, STAMP_FVF, corners, 6, quadIndices);
        if (!m_quad)
            return false;
        // One copy and one stamp model for each texture they read: a model
        // keeps the textures of the material it was made with.
        CIGrIdObject* quad = m_quad;
        for (uint32_t i = 0; i < 2; ++i) {
            m_copyModels[i] = GrModelCreate(1, &quad, &m_copy[i], 0, nullptr, nullptr);
            m_stampModels[i] = GrModelCreate(1, &quad, &m_stamp[i], 0, nullptr, nullptr);
            if (!m_copyModels[i] || !m_stampModels[i])
                return false;
        }
        for (CIGrModel* m : {m_copyModels[0], m_copyModels[1], m_stampModels[0], m_stampModels[1]}) {
            GrModelResetTransform(m, 0);
            NoCull(m);
        }
        GrSetRenderTarget(m_targets[cleared & 1], 0);
        GrClear(GR_CLEAR_COLOR, 0);
        GrSetRenderTarget(nullptr, 1);
        m_size = size;
        return true;
    }

    CIGrTexture* m_targets[2] = {};
    CIGrTexture* m_brush = nullptr;
    CIGrMaterial* m_copy[2] = {};
    CIGrMaterial* m_stamp[2] = {};
    CIGrGeoset* m_quad = nullptr;
    CIGrGeoset* m_stampGeoset = nullptr;
    CIGrModel* m_copyModels[2] = {};
    CIGrModel* m_stampModels[2] = {};
    uint32_t m_size = 0;
    bool m_published = false;
    bool m_copyPending = false;
    uint32_t m_pendingPrevious = 0;
};

CGrMorphGraphics& Graphics() {
    static CGrMorphGraphics s_graphics;
    return s_graphics;
}

}  // namespace

const std::vector<uint8_t>& MorphMaterialFile(bool stamp) {
    static const std::vector<uint8_t> s_copy =
        WriteMaterial(vl_shaders::Dx9MorphCopy, vl_shaders::Dx9MorphCopyCount, 1, false);
    static const std::vector<uint8_t> s_stamp =
        WriteMaterial(vl_shaders::Dx9MorphStamp, vl_shaders::Dx9MorphStampCount, 2, true);
    return stamp ? s_stamp : s_copy;
}

bool MorphBrushImage(ImgByteArray* out) {
    ImgBits bits = GrImageAlloc(GR_FORMAT_DXT5, Coord2u(BRUSH_SIZE, BRUSH_SIZE), 1);
    if (!bits)
        return false;
    constexpr uint32_t BLOCKS = BRUSH_SIZE / 4;
    for (uint32_t by = 0; by < BLOCKS; ++by) {
        for (uint32_t bx = 0; bx < BLOCKS; ++bx) {
            uint32_t pixels[16];
            for (uint32_t i = 0; i < 16; ++i)
                pixels[i] = BrushPixel(bx * 4 + i % 4, by * 4 + i / 4);
            ImgDxtEncodeFormatBlock(GR_FORMAT_DXT5, bits[0] + (by * BLOCKS + bx) * 16u, pixels);
        }
    }
    out->SetCount(0);
    const uint32_t written =
        ImgAtexEncode(TARGET_PLATFORM_WIN32, GR_FORMAT_DXT5, bits, Coord2u(BRUSH_SIZE, BRUSH_SIZE), 1, out, 0);
    GrImageFree(bits);
    return written != 0;
}

CIGrTexture* MorphBrushTexture() {
    static ImgByteArray s_file;
    if (!s_file.Count() && !MorphBrushImage(&s_file)) {
        LogPrintf(LOG_ERROR, "MorphRegion: the brush image could not be written");
        return nullptr;
    }
    ImgBits bits = nullptr;
    uint32_t format = 0, levels = 0;
    Coord2u dims{};
    if (!GrImageDecodeDefault(s_file.Count(), s_file.Ptr(), &bits, &format, &dims, &levels) || !bits) {
        LogPrintf(LOG_ERROR, "MorphRegion: the brush image does not decode");
        return nullptr;
    }
    CIGrTexture* texture =
        GrTextureCreate(bits, format, {dims, levels, GR_TEXTURE_TRANSFER_OWNERSHIP, MORPH_TEXTURE_CATEGORY});
    if (!texture)
        LogPrintf(LOG_ERROR, "MorphRegion: the brush texture cannot be made");
    return texture;
}

bool MorphSegmentFromObstacle(const IGrObstacle* obstacle, MorphSegment* out) {
    if (!obstacle || obstacle->GetType() != GR_OBSTACLE_SPHERE || !(obstacle->GetFlags() & MORPH_OBSTACLE_FLAG) ||
        !obstacle->IsEnabled())
        return false;
    Vec3 centre{};
    float radius = 0.0f;
    obstacle->GetSphere(&centre, &radius);
    Vec3 previous{};
    obstacle->GetPreviousPosition(&previous);
    *out = MorphSegment{previous, centre, radius};
    return true;
}

IMorphGraphics* MorphRegionGrGraphics() {
    return &Graphics();
}

CIGrTexture* MorphRegionGrTarget(uint32_t index) {
    return Graphics().GetTarget(index);
}

}  // namespace NMap
