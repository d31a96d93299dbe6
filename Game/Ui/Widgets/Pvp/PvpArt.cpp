/*
 * Draws one piece of art as frame content: the file id becomes a path, the path a cached material,
 * and the material a content item with its rect, tint and rotation.
 */
#include "Game/Ui/Widgets/Pvp/PvpArt.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Pvp {

void PvpDrawArt(FrameId frame, const PvpArt& art, uint32_t layer) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(art.fileId, path))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, art.artSize);
    item.SetModelRect(art.rect);
    item.SetColor(art.argb);
    if (art.rotation != 0.0f)
        item.SetRotation(art.rotation);  // about the rect's centre
    FrameAddContent(frame, item);
    // Gives back the reference from GetMaterial once the item has been added.
    RefCountPtrRelease(material);
}

// Content from x 0 to 200 with art 64 wide has its middle at 100, so the rect runs from 68 to 132.
RectF PvpArtCentred(const RectF& content, float artWidth) {
    const float middle = (content.x0 + content.x1) / 2.0f;
    return {middle - artWidth / 2.0f, content.y0, middle + artWidth / 2.0f, content.y1};
}

}  // namespace Ui::Pvp
