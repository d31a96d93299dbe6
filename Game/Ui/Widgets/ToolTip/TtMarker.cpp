#include "Game/Ui/Widgets/ToolTip/TtMarker.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"

namespace Ui::ToolTip {

namespace {

constexpr int32_t CHILD_TEXT = 0;
constexpr int32_t TEXT_STYLE = 22;

class CMarkerTip final : public TCtlInstance<CMarkerTip> {
public:
    void Create(const FrameParam* createParam) {
        const TtMarkerParam* param = createParam ? createParam->As<const TtMarkerParam>() : nullptr;
        if (!param || !param->codedText) {
            LogPrintf(LOG_ERROR, "Ui: a marker tooltip without its text (createParams.codedText)");
            return;
        }
        const FrameId text = FrameCreate(ThisFrame(), 0x30, CHILD_TEXT, CtlTextProc, nullptr);
        CtlTextSetStyle(text, TEXT_STYLE);
        CtlTextSetText(text, param->codedText);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
        if (const FrameId text = rec ? FrameGetChild(ThisFrame(), CHILD_TEXT) : 0) {
            RectF margins = rec->content;
            FramePlaceInMargins(text, 0x6, &margins, nullptr);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const FrameId text = FrameGetChild(ThisFrame(), CHILD_TEXT);
        if (query && query->nativeSize && text)
            *query->nativeSize = FrameMeasureNativeSize(text, {query->availableWidth, query->availableHeight});
        return 0;
    }
};

}  // namespace

int32_t TtMarkerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CMarkerTip::Proc(hdr, p1, p2);
}

}  // namespace Ui::ToolTip
