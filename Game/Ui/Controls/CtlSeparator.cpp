/*
 * Answers a separator frame's native size and content messages, with the vertical style swapping
 * the axes in both, and leaves other messages to the frame system's default.
 */
#include "Game/Ui/Controls/CtlSeparator.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace {

constexpr uint8_t LINE_COLOUR[4] = {0, 0, 0, 255};
constexpr float QUARTER_TURN = 1.5707964f;

bool IsVertical(FrameId frameId) {
    return FrameTestStyles(frameId, UI_SEPARATOR_STYLE_VERTICAL) != 0;
}

}  // namespace

int32_t UiSeparatorLineProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_NATIVE_SIZE) {
        // The default runs first so that the size written below is the one that stays.
        FrameDefProc(hdr, p1, p2);
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = IsVertical(hdr.frameId) ? Vec2{UI_SEPARATOR_THICKNESS, query->availableHeight}
                                                         : Vec2{query->availableWidth, UI_SEPARATOR_THICKNESS};
        return 0;
    }
    if (hdr.msgId == FRAME_MSG_BUILD_CONTENT) {
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        // Without a record or a cache no line is drawn, and the message still goes on to the
        // default.
        if (CIGrMaterial* material = rec && cache ? cache->GetSolidMaterial(LINE_COLOUR, UI_SHADER_SOLID) : nullptr) {
            const RectF& c = rec->content;
            FrameContentParams params;
            params.Init();
            params.SetMaterialDefault(material);
            if (IsVertical(hdr.frameId)) {
                // A horizontal line as long as the rect is high, turned about the rect's centre.
                const float cx = (c.x0 + c.x1) / 2.0f, cy = (c.y0 + c.y1) / 2.0f;
                // For a rect 2 wide and 400 high, centred at (1, 200), the unturned model runs
                // from (-199, 199) to (201, 201); the quarter turn lays it exactly over the rect.
                const float halfLength = (c.y1 - c.y0) / 2.0f, halfThickness = (c.x1 - c.x0) / 2.0f;
                params.SetModelRect({cx - halfLength, cy - halfThickness, cx + halfLength, cy + halfThickness});
                params.SetRotation(QUARTER_TURN);
            } else {
                params.SetModelRect(c);
            }
            FrameAddContent(hdr.frameId, params);
            // Gives back the reference obtained from GetSolidMaterial, only after the content
            // using it has been added.
            RefCountPtrRelease(material);
        }
    }
    return FrameDefProc(hdr, p1, p2);
}
