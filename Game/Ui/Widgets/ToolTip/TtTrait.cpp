#include "Game/Ui/Widgets/ToolTip/TtTrait.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace Ui::Tooltip {

class CTraitTipFrame final : public TCtlInstance<CTraitTipFrame> {
public:
    void Create(const FrameParam* createParam) {
        const TtTraitParam* param = createParam ? createParam->As<const TtTraitParam>() : nullptr;
        if (!param || !param->trait) {
            LogPrintf(LOG_ERROR, "Ui: the trait tooltip has no trait (traitDef)");
            return;
        }
        const Content::CTraitDef* trait = param->trait;
        CtlTooltipText text = {trait->m_TextName ? ContentTextToString(trait->m_TextName) : nullptr,
                               trait->m_TextDescription ? ContentTextToString(trait->m_TextDescription) : nullptr};
        FrameCreate(ThisFrame(), 0x30, 0, CtlTooltipTextProc, &text);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) const {
        WidgetMeasureFirstChildAt0(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }
};

}  // namespace Ui::Tooltip

int32_t TtTraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Tooltip::CTraitTipFrame::Proc(hdr, p1, p2);
}
