#include "Game/Ui/Widgets/WorldMap/WmProgressCategory.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr uint32_t TOOLTIP_PAGE_STYLES = 0x30;
constexpr uint32_t PLACE_ICON =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
constexpr uint32_t PLACE_TEXT = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;

}  // namespace

void CMapProgressCategoryFrame::MouseOverChanged(bool over) {
    if (over)
        CtlDialogCreateDefault(ThisFrame(), MAP_PROGRESS_CATEGORY_CHILD_TOOLTIP, TOOLTIP_PAGE_STYLES, CtlTextProc,
                               TextEncodeId(m_tooltipTextId));
}

void CMapProgressCategoryFrame::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    FramePlaceInMargins(FrameGetChild(ThisFrame(), MAP_PROGRESS_CATEGORY_CHILD_ICON), PLACE_ICON, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, MAP_PROGRESS_CATEGORY_GAP);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), MAP_PROGRESS_CATEGORY_CHILD_TEXT), PLACE_TEXT, &margins, nullptr);
}

void CMapProgressCategoryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        MouseOverChanged(p1.U32() != 0);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

int32_t CMapProgressCategoryFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const float indent = MAP_PROGRESS_CATEGORY_ICON_SIZE + MAP_PROGRESS_CATEGORY_GAP;
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), MAP_PROGRESS_CATEGORY_CHILD_TEXT),
                                             {query->availableWidth - indent, query->availableHeight});
    *query->nativeSize = {indent + text.x, std::max(MAP_PROGRESS_CATEGORY_ICON_SIZE, text.y)};
    return 0;
}

}  // namespace Ui
