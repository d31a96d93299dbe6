#pragma once
// One category row of the world map progress display: an icon (child 0)
// and its text (child 1) beside it, and a tooltip while the mouse is over
// the row. The display creates and fills the rows; the row lays itself out.

#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNativeSizeRec;

namespace Ui {

enum : int32_t {
    MAP_PROGRESS_CATEGORY_CHILD_ICON = 0,
    MAP_PROGRESS_CATEGORY_CHILD_TEXT = 1,
    MAP_PROGRESS_CATEGORY_CHILD_TOOLTIP = 2,
};
constexpr float MAP_PROGRESS_CATEGORY_ICON_SIZE = 32.0f;
constexpr float MAP_PROGRESS_CATEGORY_GAP = 15.0f;
constexpr uint32_t MAP_PROGRESS_CATEGORY_TEXT_NONE = 49787;

class IMapProgressCategoryFrame {
protected:
    ~IMapProgressCategoryFrame() = default;
};

class CMapProgressCategoryFrame final : public TFrame<CMapProgressCategoryFrame, IMapProgressCategoryFrame> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetTooltipTextId() const { return m_tooltipTextId; }
    // The display's set operation stores the row's tooltip text here.
    void SetTooltipTextId(uint32_t textId) { m_tooltipTextId = textId; }

private:
    void MouseOverChanged(bool over);
    void Layout(const FrameLayoutRec& rec);

    uint32_t m_tooltipTextId = MAP_PROGRESS_CATEGORY_TEXT_NONE;
};

}  // namespace Ui
