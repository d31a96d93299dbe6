#include "Game/Ui/Widgets/Common/WidgetArt.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

void WidgetDrawArt(FrameId frameId, const wchar* path, float artSize, const RectF& inner, const RectF& rect,
                   uint32_t layer) {
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
    // Art that cannot be loaded is left out.
    if (!material)
        return;
    RectF model;
    MathRectMapExtent(&model, rect, {artSize, artSize}, inner);
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(material, {artSize, artSize});
    params.SetModelRect(model);
    FrameAddContent(frameId, params);
    RefCountPtrRelease(material);
}

void WidgetDrawFileArt(FrameId frameId, uint32_t fileId, float artSize, const RectF& inner, const RectF& rect,
                       uint32_t layer) {
    wchar path[FILE_ID_PATH_CHARS];
    if (FileMakeIdPath(fileId, path))
        WidgetDrawArt(frameId, path, artSize, inner, rect, layer);
}

void WidgetDrawSolid(FrameId frameId, uint32_t argb, const RectF& rect, uint32_t layer, Vec2 materialSize) {
    const uint8_t bgra[4] = {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
    CIGrMaterial* material = UiGetMaterialCache()->GetSolidMaterial(bgra, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(material, materialSize);
    params.SetModelRect(rect);
    FrameAddContent(frameId, params);
    RefCountPtrRelease(material);
}
void WidgetDrawPicture(FrameId frameId, const wchar* path, uint32_t shader, Vec2 materialSize, const RectF& rect,
                       uint32_t layer) {
    if (!path || !path[0])
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, shader);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, materialSize);
    item.SetModelRect(rect);
    FrameAddContent(frameId, item);
    RefCountPtrRelease(material);
}

void WidgetDrawFilePicture(FrameId frameId, uint32_t fileId, uint32_t shader, Vec2 materialSize, const RectF& rect,
                           uint32_t layer) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (FileMakeIdPath(fileId, path))
        WidgetDrawPicture(frameId, path, shader, materialSize, rect, layer);
}

void WidgetDrawPictureOf(FrameId frameId, const WidgetPicture& picture) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    CIGrMaterial* material = picture.file1 ? cache->GetMaterial(picture.file0, picture.file1, picture.shader)
                                           : cache->GetMaterial(picture.file0, picture.shader);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(picture.layer);
    params.SetMaterial(material, picture.materialSize);
    params.SetColor(picture.color);
    params.SetModelRect(picture.rect);
    if (picture.params)
        params.SetParamVector(picture.params);
    if (picture.textureRect)
        params.SetTextureRectAt(0, *picture.textureRect, picture.materialSize);
    if (picture.textureRect1)
        params.SetTextureRectAt(1, *picture.textureRect1, picture.materialSize);
    FrameAddContent(frameId, params);
    RefCountPtrRelease(material);
}
