#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include "Engine/Frame/FrRect.h"

namespace {

constexpr int32_t FIRST_CHILD = 0;

}  // namespace

void WidgetFitFirstChild(FrameId widget, const FrameLayoutRec* layout) {
    RectF margins = layout->content;
    FramePlaceInMargins(FrameGetChild(widget, FIRST_CHILD),
                        FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins, nullptr);
}

void WidgetCenterFirstChild(FrameId widget, const FrameLayoutRec* layout) {
    const FrameId child = FrameGetChild(widget, FIRST_CHILD);
    if (!child)
        return;
    const RectF& r = layout->content;
    const Vec2 size = FrameMeasureNativeSize(child, {r.x1 - r.x0, r.y1 - r.y0});
    const float x = (r.x0 + r.x1 - size.x) / 2.0f;
    const float y = (r.y0 + r.y1 - size.y) / 2.0f;
    FrameSetRect(child, {x, y, x + size.x, y + size.y});
}

void WidgetMeasureFirstChildAt0(FrameId widget, const FrameNativeSizeRec* query) {
    *query->nativeSize =
        FrameMeasureNativeSize(FrameGetChild(widget, FIRST_CHILD), {query->availableWidth, query->availableHeight});
}

void WidgetNativeSizeOfFirstChild(FrameId widget, const FrameNativeSizeRec* query) {
    *query->nativeSize = FrameGetNativeSize(FrameGetChild(widget, FIRST_CHILD));
}
