/*
 * Turns requests of the world map objects into engine models: a material or font is fetched, the
 * model is built around the origin with stereo depth 0, and the fetched reference is released
 * again, so the caller is left owning just the model. Icons and the mask take their material from
 * an archive file, strokes use a plain white one. The setters also report a changed look to the
 * world map renderer. Callers reach all this through one installed interface pointer, which tests
 * can swap.
 */
#include "Game/WorldMapModel/WmmGraphics.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontMgr.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrText.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Services/File3/FileArchive.h"

#include <cfloat>

namespace WorldMapModel {

namespace {

// Vertices are handed over as raw memory, so each struct must be exactly as large as the stride
// its format implies.
static_assert(GrFvfCalcStride(WMM_FVF_STROKE) == sizeof(StrokeVertex));
static_assert(GrFvfCalcStride(WMM_FVF_MASK) == sizeof(MaskVertex));

constexpr uint32_t WMM_MASK_MODEL_KIND = 9;
constexpr uint32_t WMM_GEOSET_CATEGORY = 127;
// Shared by measuring and building, so that a measured extent fits the model built from it.
constexpr uint32_t WMM_TEXT_FLAGS = 64;

// Lowest byte first: 0xFFE0C170 becomes 70, C1, E0, FF.
void ToBgra(uint32_t argb, uint8_t out[4]) {
    out[0] = static_cast<uint8_t>(argb);
    out[1] = static_cast<uint8_t>(argb >> 8);
    out[2] = static_cast<uint8_t>(argb >> 16);
    out[3] = static_cast<uint8_t>(argb >> 24);
}

// The UI material of an archive file and a UI shader; null (logged) for a
// file id that no path names.
CIGrMaterial* TextureMaterial(uint32_t fileId, uint32_t shader) {
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(fileId, path)) {
        LogPrintf(LOG_ERROR, "WorldMapModel: no file-id path for art file %u", fileId);
        return nullptr;
    }
    // The caller releases this material, as the icon and mask builders below do.
    return UiGetMaterialCache()->GetMaterial(path, shader);
}

// The font of a text style and its size; null without one.
CIGrFont* StyleFont(uint64_t style, float* size) {
    // Null beforehand, so a lookup that finds nothing reads as no font. A font that is found must
    // be released by the caller.
    CIGrFont* font = nullptr;
    *size = 0.0f;
    // The token is two 32-bit halves, low half first: 0x0000000200000005 is looked up as 5 and 2.
    FontMgrContext()->GetFont(static_cast<uint32_t>(style), static_cast<uint32_t>(style >> 32), &font, size, nullptr);
    return font;
}

}  // namespace

void CGraphicsLayer::MeasureText(uint64_t style, const wchar* text, uint32_t count, float* width, float* height) {
    float size;
    CIGrFont* font = StyleFont(style, &size);
    *width = *height = 0.0f;
    // Both results are already zero here, which is how a style without a font is reported.
    if (!font)
        return;
    // FLT_MAX as the width limit keeps the text from being wrapped. Just the width is measured;
    // the height is the font size.
    GrFontMeasure(font, text, count, FLT_MAX, size, WMM_TEXT_FLAGS, nullptr, width);
    *height = size;
    RefCountPtrRelease(font);
}

CIGrModel* CGraphicsLayer::CreateText(uint64_t style, const wchar* text, uint32_t count, float width, float height,
                                      uint32_t argb) {
    float size;
    CIGrFont* font = StyleFont(style, &size);
    if (!font)
        return nullptr;
    // A 100 x 20 text gets the rectangle (-50, -10, 50, 10), and the text starts at its x0, y0
    // corner.
    const RectF rect = {-width / 2, -height / 2, width / 2, height / 2};
    const Vec3 origin = {rect.x0, rect.y0, 0.0f};
    CIGrModel* model = GrFontBuildModelPlain(font, text, count, size, origin, rect, argb, WMM_TEXT_FLAGS);
    if (model)
        GrModelSetStereoDepth(model, 0.0f);
    // Reached whether or not the model was made, so the font reference does not leak on failure.
    RefCountPtrRelease(font);
    return model;
}

CIGrModel* CGraphicsLayer::CreateIcon(uint32_t fileId, uint32_t shader, float width, float height) {
    CIGrMaterial* material = TextureMaterial(fileId, shader);
    if (!material)
        return nullptr;
    const RectF rect = {-width / 2, -height / 2, width / 2, height / 2};
    // The build may fail, so the model is checked before use and the material is released on both
    // outcomes.
    CIGrModel* model = GrBuildRectModel(rect, 0, 0.0f, material);
    if (model)
        GrModelSetStereoDepth(model, 0.0f);
    RefCountPtrRelease(material);
    return model;
}

CIGrModel* CGraphicsLayer::CreateStrokeModel(CIGrAppDynaset* dynaset) {
    static const uint8_t WHITE[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    CIGrMaterial* material = UiGetMaterialCache()->GetSolidMaterial(WHITE, UI_SHADER_SOLID);
    if (!material)
        return nullptr;
    // The create call takes the address of a base class pointer, and the address of the derived
    // pointer would not convert to that.
    CIGrIdObject* geometry = dynaset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    if (model)
        GrModelSetStereoDepth(model, 0.0f);
    RefCountPtrRelease(material);
    return model;
}

CIGrModel* CGraphicsLayer::CreateMaskModel(uint32_t fileId, const MaskVertex* vertices, uint32_t vertexCount,
                                           const uint16_t* indices, uint32_t indexCount) {
    CIGrMaterial* material = TextureMaterial(fileId, UI_SHADER_MASKED);
    if (!material)
        return nullptr;
    // Two steps can fail from here on. A null geoset or a null model both fall through to the
    // releases below, and null is returned.
    CIGrGeoset* geoset =
        GrGeosetCreate(vertexCount, WMM_FVF_MASK, vertices, indexCount, indices, WMM_GEOSET_CATEGORY);
    CIGrModel* model = nullptr;
    if (geoset) {
        CIGrIdObject* geometry = geoset;
        model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        if (model) {
            GrModelSetKind(model, WMM_MASK_MODEL_KIND);
            GrModelSetStereoDepth(model, 0.0f);
        }
        // The geoset reference is dropped here even if no model came of it.
        RefCountPtrRelease(geoset);
    }
    RefCountPtrRelease(material);
    return model;
}

CIGrAppDynaset* CGraphicsLayer::CreateDynaset(uint32_t fvf) {
    return GrAppDynasetCreate(fvf, 0);
}

void CGraphicsLayer::ReleaseDynaset(CIGrAppDynaset* dynaset) {
    RefCountPtrRelease(dynaset);
}

void CGraphicsLayer::SetOpacity(CIGrModel* model, uint32_t opacity) {
    GrModelSetOpacity(model, opacity);
    // Changes of opacity, colour and visibility each end with this call; creating and releasing a
    // model do not make it.
    WorldMapNoteObjectLook();
}

void CGraphicsLayer::SetColor(CIGrModel* model, uint32_t argb) {
    uint8_t bgra[4];
    ToBgra(argb, bgra);
    GrModelSetColor(model, bgra);
    WorldMapNoteObjectLook();
}

void CGraphicsLayer::Enable(CIGrModel* model, bool enable) {
    GrModelEnable(model, enable ? 1 : 0);
    WorldMapNoteObjectLook();
}

void CGraphicsLayer::Release(CIGrModel* model) {
    RefCountPtrRelease(model);
}

}  // namespace WorldMapModel

namespace {

WorldMapModel::CGraphicsLayer s_layer;
// Never null: it starts at the built-in layer, and the setter puts that back when given null.
WorldMapModel::IGraphics* s_graphics = &s_layer;

}  // namespace

WorldMapModel::IGraphics* WmmGraphics() {
    return s_graphics;
}

// The pointer is not owned, so the installer must keep its layer alive while it is installed.
// Objects release their models through whichever layer is current, so destroy them before
// switching.
void WmmGraphicsSet(WorldMapModel::IGraphics* graphics) {
    s_graphics = graphics ? graphics : &s_layer;
}
