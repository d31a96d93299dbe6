/*
 * Draws tinted art files into a frame and turns a dye into an opaque colour for that tint.
 * DyeDrawArt gets the file's material from the cache, adds it as frame content and then releases
 * its reference; a zero file id or a failed lookup draws nothing.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArt.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

namespace Ui::DyeUi {

void DyeDrawArt(FrameId frame, uint32_t fileId, uint32_t argb, const RectF& rect, uint32_t quarterTurns,
                uint32_t layer, Vec2 materialSize) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!fileId || !cache || !FileMakeIdPath(fileId, path))
        return;
    CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, materialSize);
    item.SetColor(argb);
    item.SetModelRect(rect);
    // Whole turns drop out: 5 turns the texture like 1, and 4 leaves it unturned.
    if (quarterTurns & 3) {
        float turn[12];
        item.SetTextureMatrix(UiUvRotateQuarter(turn, quarterTurns & 3));
    }
    FrameAddContent(frame, item);
    RefCountPtrRelease(material);
}

uint32_t DyeArgb(Ui::Dye dye, uint32_t materialKind) {
    uint8_t rgba[4] = {255, 255, 255, 255};
    if (dye)
        DyeColorToRgbMaterial(rgba, dye, materialKind);
    // Bytes 10, 20, 30 give 0xFF0A141E.
    return 0xFF000000u | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
}

}  // namespace Ui::DyeUi
