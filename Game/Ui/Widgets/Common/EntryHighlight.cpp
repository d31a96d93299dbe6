#include "Game/Ui/Widgets/Common/EntryHighlight.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"

namespace Ui::EntryHighlighter {

class CEntryHighlight final : public TFrame<CEntryHighlight, IEntryHighlight> {
public:
    void SetHighlighted(bool on) override {
        m_on = on;
        FrameInvalidateContent(ThisFrame());
    }
    bool IsOn() const { return m_on; }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_BUILD_CONTENT || !m_on)
            return;
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(ThisFrame(), 0xFF606060u, {0.0f, 0.0f, rec->width, rec->height}, 0, {256.0f, 32.0f});
    }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
            *rec->nativeSize = {256.0f, 32.0f};
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.msgId == ENTRY_HIGHLIGHT_MSG_SET) {
            const uint32_t* flag = p1.As<const uint32_t>();
            SetHighlighted(flag && *flag);
            return;
        }
        LogPrintf(LOG_ERROR, "No valid case for switch variable 'hdr.msgId'");
    }

private:
    bool m_on = false;
};

}  // namespace Ui::EntryHighlighter

int32_t UiEntryHighlightProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::EntryHighlighter::CEntryHighlight::Proc(hdr, p1, p2);
}

bool UiEntryHighlightIsOn(FrameId frame) {
    auto* object = static_cast<Ui::EntryHighlighter::CEntryHighlight*>(FrameGetObject(frame));
    return object && object->IsOn();
}
