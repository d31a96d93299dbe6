#pragma once
// Screen-space drawing for full-screen passes and overlays: batched textured
// rectangles with up to four texture-coordinate sets, geosets and registered
// texts, drawn at once through the driver interface. Two batch states let a
// new material or new textures be prepared while the previous batch is still
// open; the batch is drawn when the state changes or on Flush.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrText.h"

#include <unordered_map>
#include <vector>

class CIGrFont;
class CIGrGeoset;
class CIGrMaterial;
class CIGrTexture;
class IGrDdi;

constexpr uint32_t RENDER2D_TEXCOORDS = 4;
constexpr uint32_t RENDER2D_FVF = 0xF01;
constexpr uint64_t RENDER2D_DEFAULT_KEY = 0x2CC22;

struct Render2dVertex {
    float x, y, z;
    float uv[RENDER2D_TEXCOORDS][2];
};
static_assert(sizeof(Render2dVertex) == 44);

struct Render2dConstant {
    uint32_t id;
    float value[4];
};

struct Render2dTextDesc {
    CIGrFont* font;
    const wchar* text;
    uint32_t flags;
    uint32_t colour;
    float height;
    RectF clip;
    uint32_t count;
};

class IGrRender2d : public IRefCount {
public:
    virtual void Begin(const Mat44* view, const Mat44* projection) = 0;
    virtual void Flush() = 0;
    virtual void DrawText(uint32_t id, float x, float y) = 0;
    // transform: two rows of four floats; texTransforms: 12 floats each.
    virtual void DrawQuad(const RectF& rect, const float* transform, uint32_t texCoordCount,
                          const float* const* texTransforms) = 0;
    virtual void DrawGeoset(CIGrGeoset* geoset) = 0;
    virtual void PushViewport() = 0;
    virtual void PopViewport() = 0;
    virtual void SetShaderConstants(uint32_t count, const Render2dConstant* constants) = 0;
    virtual void SetTextureIds(uint32_t count, const uint32_t* ids) = 0;
    virtual void SetMaterial(CIGrMaterial* material, uint32_t keyLow, uint32_t keyHigh) = 0;
    virtual void SetTextures(uint32_t count, CIGrTexture* const* textures, const RectF* rects) = 0;
    virtual void SetViewport(const RectF& rect) = 0;
    virtual void SetViewTransform(const Mat34& matrix) = 0;
    virtual void ClearViewTransform() = 0;
    virtual void SetTexTransform(const Mat34& matrix, bool flag) = 0;
    virtual uint32_t CreateText(const Render2dTextDesc& desc) = 0;
    virtual void DestroyText(uint32_t id) = 0;
    virtual uint32_t CreateTextureId(CIGrTexture* texture, const RectF& rect) = 0;
    virtual void DestroyTextureId(uint32_t id) = 0;
};

IGrRender2d* GrRender2dCreate();
// The driver interface the renderers draw through (tests); null: the device's.
void GrRender2dSetDdi(IGrDdi* ddi);
// Gives a material the textures of its layers.
void GrCollageAssign(CIGrMaterial* material, uint32_t count, CIGrTexture* const* textures);

// The batch state of a renderer, for tests.
struct Render2dState {
    CIGrMaterial* material = nullptr;
    uint64_t key = RENDER2D_DEFAULT_KEY;
    std::vector<Render2dConstant> constants;
    std::vector<Render2dVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<RectF> rects;  // u0, V0, u1, V1
};
const Render2dState& GrRender2dCurrentState(const IGrRender2d* render);
