/*
 * Paints a solid, half-transparent sheet over the frame's content area when the backdrop style is
 * set, and hands every message on to the default proc.
 */
#include "Game/Ui/Controls/CtlLoadingIndicator.h"

#include "Core/Basics/Ref.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrContent.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

int32_t UiLoadingIndicatorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_BUILD_CONTENT && FrameTestStyles(hdr.frameId, CTL_LOADING_STYLE_BACKDROP)) {
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        const uint32_t c = CTL_LOADING_BACKDROP_COLOR;
        // Lowest byte first, which is blue: 0x80000000 becomes {0, 0, 0, 0x80}.
        const uint8_t bgra[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        if (CIGrMaterial* material = rec && cache ? cache->GetSolidMaterial(bgra, UI_SHADER_TEXTURED) : nullptr) {
            FrameContentParams params;
            params.Init();
            params.SetLayer(0);
            params.SetMaterial(material, {4.0f, 4.0f});
            params.SetModelRect(rec->content);
            FrameAddContent(hdr.frameId, params);
            // Gives back the reference got from GetSolidMaterial; without this each content build
            // would leak one.
            RefCountPtrRelease(material);
        }
    }
    return FrameDefProc(hdr, p1, p2);
}
