#include "Game/Ui/Widgets/Common/ItemImage.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace Ui::ItemImage {

namespace {

constexpr Vec2 ICON_SIZE = {64.0f, 64.0f};

}  // namespace

void CItemImage::SetItem(const Content::CItemDef* def, uint32_t count) {
    m_def = def;
    m_count = count;
    FrameInvalidateContent(ThisFrame());
}

void CItemImage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_BUILD_CONTENT)
        return;
    const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
    const wchar* icon = m_def ? m_def->m_FileIcon.str : nullptr;
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!rec || !icon || !icon[0] || !cache)
        return;
    if (CIGrMaterial* material = cache->GetMaterial(icon, UI_SHADER_TEXTURED)) {
        FrameContentParams content;
        content.Init();
        content.SetLayer(1);
        content.SetMaterial(material, ICON_SIZE);
        content.SetModelRect(rec->content);
        FrameAddContent(ThisFrame(), content);
        RefCountPtrRelease(material);
    }
}

}  // namespace Ui::ItemImage
