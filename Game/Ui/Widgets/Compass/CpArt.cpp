/*
 * Turns a rect, a colour and a rotation into one piece of frame content. The solid and file
 * helpers get a material from the shared cache, add a quad and release the material again; a
 * picture that cannot be had falls back to the solid path.
 */
#include "Game/Ui/Widgets/Compass/CpArt.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Compass {

namespace {

// A null about turns the quad about its own centre, and a rotation of 0 ignores about. For a rect
// with corner (10, 10) turned about (20, 40), the centre passed on is (10, 30).
void AddQuad(FrameId frame, CIGrMaterial* material, uint32_t argb, const RectF& rect, float rotation, uint32_t layer,
             const Vec2* about) {
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(material, {rect.x1 - rect.x0, rect.y1 - rect.y0});
    params.SetColor(argb);
    params.SetModelRect(rect);
    // The content's turning centre is counted from the rect's corner.
    if (rotation != 0.0f && about)
        params.SetRotationCenter(rotation, {about->x - rect.x0, about->y - rect.y0});
    else if (rotation != 0.0f)
        params.SetRotation(rotation);  // about the rect's centre
    FrameAddContent(frame, params);
}

}  // namespace

void CpAddTurnedQuad(FrameId frame, CIGrMaterial* material, uint32_t argb, const RectF& rect, float rotation,
                     Vec2 about, uint32_t layer) {
    AddQuad(frame, material, argb, rect, rotation, layer, &about);
}

void CpDrawSolid(FrameId frame, uint32_t argb, const RectF& rect, float rotation, uint32_t layer) {
    CpDrawSolidTurned(frame, argb, rect, rotation, {(rect.x0 + rect.x1) * 0.5f, (rect.y0 + rect.y1) * 0.5f}, layer);
}

void CpDrawSolidTurned(FrameId frame, uint32_t argb, const RectF& rect, float rotation, Vec2 about, uint32_t layer) {
    // Splits the colour into bytes, blue first: 0x80FF0000 becomes 00, 00, FF, 80.
    const uint8_t bgra[4] = {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
    IMaterialCache* cache = UiGetMaterialCache();
    CIGrMaterial* material = cache ? cache->GetSolidMaterial(bgra, UI_SHADER_TEXTURED) : nullptr;
    if (!material)
        return;
    // White tint, because the material already holds the colour and its alpha.
    CpAddTurnedQuad(frame, material, 0xFFFFFFFFu, rect, rotation, about, layer);
    RefCountPtrRelease(material);
}

void CpDrawFile(FrameId frame, uint32_t fileId, uint32_t argb, const RectF& rect, float rotation, uint32_t layer) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    IMaterialCache* cache = UiGetMaterialCache();
    // The checks run left to right, so path is used only once it has been filled in.
    CIGrMaterial* material =
        cache && fileId && FileMakeIdPath(fileId, path) ? cache->GetMaterial(path, UI_SHADER_TEXTURED) : nullptr;
    // Here argb becomes the fill colour instead of the tint.
    if (!material) {
        CpDrawSolid(frame, argb, rect, rotation, layer);
        return;
    }
    AddQuad(frame, material, argb, rect, rotation, layer, nullptr);
    RefCountPtrRelease(material);
}

RectF CpCentredRect(Vec2 centre, float width, float height) {
    return {centre.x - width * 0.5f, centre.y - height * 0.5f, centre.x + width * 0.5f, centre.y + height * 0.5f};
}

// Does nothing when the query or its result pointer is null.
void CpAnswerSize(FrameParam p1, Vec2 size) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = size;
}

}  // namespace Ui::Compass
