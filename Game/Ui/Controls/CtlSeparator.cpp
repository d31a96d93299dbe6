#include "Game/Ui/Controls/CtlSeparator.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace {

constexpr float HEIGHT = 8.0f;
constexpr uint8_t LINE_COLOUR[4] = {120, 120, 120, 160};

}  // namespace

int32_t UiSeparatorLineProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_NATIVE_SIZE) {
        FrameDefProc(hdr, p1, p2);
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, HEIGHT};
        return 0;
    }
    if (hdr.msgId == FRAME_MSG_BUILD_CONTENT) {
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        if (CIGrMaterial* material = rec && cache ? cache->GetSolidMaterial(LINE_COLOUR, UI_SHADER_SOLID) : nullptr) {
            const float mid = (rec->content.y0 + rec->content.y1) / 2.0f;
            FrameContentParams params;
            params.Init();
            params.SetMaterialDefault(material);
            params.SetModelRect({rec->content.x0, mid - 0.5f, rec->content.x1, mid + 0.5f});
            FrameAddContent(hdr.frameId, params);
            RefCountPtrRelease(material);
        }
    }
    return FrameDefProc(hdr, p1, p2);
}
