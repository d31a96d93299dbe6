#pragma once
// One category row of the world map progress display: an icon (child 0)
// and its count text (child 1) beside it, and a tooltip with the row's name
// while the mouse is over the row. The display creates the rows and fills
// them by SetCategory; the row lays itself out.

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
constexpr uint32_t MAP_PROGRESS_CATEGORY_TEXT_COUNT = 46678;

class IMapProgressCategoryFrame {
public:
    // The icon file, the name shown by the tooltip and the done/total count.
    virtual void SetCategory(uint32_t iconFileId, uint32_t nameTextId, uint32_t done, uint32_t total) = 0;

protected:
    ~IMapProgressCategoryFrame() = default;
};

class CMapProgressCategoryFrame final : public TFrame<CMapProgressCategoryFrame, IMapProgressCategoryFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    // Makes the icon and the text when the row has none yet.
    void SetCategory(uint32_t iconFileId, uint32_t nameTextId, uint32_t done, uint32_t total) override;
    int32_t NativeSize(FrameParam p1);

    uint32_t GetTooltipTextId() const { return m_tooltipTextId; }

private:
    void MouseOverChanged(bool over);
    void Layout(const FrameLayoutRec& rec);

    uint32_t m_tooltipTextId = MAP_PROGRESS_CATEGORY_TEXT_NONE;
};

}  // namespace Ui
