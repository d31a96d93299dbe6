#include "Game/Ui/Controls/CtlSelectionGrid.h"

#include "Engine/Frame/FrRect.h"

namespace Ui {

void CCtlSelectionGrid::SetElementSize(Vec2 size) {
    ASSERTMSG(m_elementSize.x == 0 && m_elementSize.y == 0, "m_elementSize.x == 0 && m_elementSize.y == 0");
    m_elementSize = size;
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CCtlSelectionGrid::SetVisibleColumns(uint32_t columns) {
    m_columns = columns ? columns : 1;
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CCtlSelectionGrid::SetVisibleRows(uint32_t rows) {
    m_rows = rows ? rows : 1;
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

FrameId CCtlSelectionGrid::GetItem(uint32_t index) const {
    return index < m_count ? FrameGetChild(ThisFrame(), CTL_SELECTION_GRID_FIRST_ITEM + static_cast<int32_t>(index)) : 0;
}

FrameId CCtlSelectionGrid::AppendItem(uint32_t styles, FrameProc proc, FrameParam param) {
    const FrameId item =
        FrameCreate(ThisFrame(), styles, CTL_SELECTION_GRID_FIRST_ITEM + static_cast<int32_t>(m_count), proc, param);
    if (item)
        ++m_count;
    FrameInvalidateLayout(ThisFrame());
    return item;
}

void CCtlSelectionGrid::Layout(const RectF& rect) const {
    for (uint32_t i = 0; i < m_count; ++i) {
        const float column = static_cast<float>(i % m_columns);
        const float row = static_cast<float>(i / m_columns);
        const Vec2 position = {rect.x0 + column * m_elementSize.x, rect.y1 - (row + 1.0f) * m_elementSize.y};
        if (const FrameId item = GetItem(i))
            FrameSetPlacement(item, position, m_elementSize);
    }
}

void CCtlSelectionGrid::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(rec->content);
    }
}

int32_t CCtlSelectionGrid::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = {m_elementSize.x * static_cast<float>(m_columns), m_elementSize.y * static_cast<float>(m_rows)};
    return 0;
}

}  // namespace Ui

int32_t CtlSelectionGridProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCtlSelectionGrid::Proc(hdr, p1, p2);
}
