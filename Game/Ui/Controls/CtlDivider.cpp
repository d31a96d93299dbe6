/*
 * Handles two messages for a divider frame, adding one textured item over its content rect and
 * reporting a fixed native size, and hands the rest to FrameDefProc.
 */
#include "Game/Ui/Controls/CtlDivider.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace {

constexpr float QUARTER_TURN = 1.5707964f;
constexpr Vec2 ART_DIMS = {512.0f, 16.0f};
constexpr uint32_t LINE_COLOUR = 0xFF000000u;
constexpr Vec2 NATIVE_SIZE = {16.0f, 16.0f};

}  // namespace

int32_t CtlDividerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                CIGrMaterial* material = CtlDialogArtMaterial({CTL_DIVIDER_ART}, UI_SHADER_TEXTURED);
                if (!material)
                    return 0;
                FrameContentParams item;
                item.Init();
                item.SetLayer(0);
                item.SetMaterial(material, ART_DIMS);
                item.SetColor(LINE_COLOUR);
                item.SetModelRect(rec->content);
                // The quarter turn is in radians and takes (0, 0) as its centre, while the model
                // rect set above stays the unrotated content rect.
                if (FrameTestStyles(hdr.frameId, CTL_DIVIDER_STYLE_VERTICAL))
                    item.SetRotationCenter(QUARTER_TURN, {0.0f, 0.0f});
                FrameAddContent(hdr.frameId, item);
                // The release comes after FrameAddContent because the item still refers to the
                // material until then; the early return above has nothing to release.
                CtlDialogArtRelease(material);
            }
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
                *query->nativeSize = NATIVE_SIZE;
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}
