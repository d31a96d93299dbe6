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

void WidgetMeasureFirstChildAt0(FrameId widget, const FrameNativeSizeRec* query) {
    *query->nativeSize =
        FrameMeasureNativeSize(FrameGetChild(widget, FIRST_CHILD), {query->availableWidth, query->availableHeight});
}

void WidgetNativeSizeOfFirstChild(FrameId widget, const FrameNativeSizeRec* query) {
    *query->nativeSize = FrameGetNativeSize(FrameGetChild(widget, FIRST_CHILD));
}
