#pragma once
// The selection grid: a row-major grid of item frames of one element size,
// child codes 256 + index, showing a chosen number of columns and rows.
//
// Least form: places its items in rows of the visible column count from the
// top left and reports no changes; scrolling, the selection look and the
// gamepad walk of the full control are not here yet.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

namespace Ui {

constexpr int32_t CTL_SELECTION_GRID_FIRST_ITEM = 256;

class ICtlSelectionGridNotify {
public:
    virtual void OnSelectionGridChanged() = 0;

protected:
    ~ICtlSelectionGridNotify() = default;
};

class ICtlSelectionGrid {
public:
    // Once per grid.
    virtual void SetElementSize(Vec2 size) = 0;
    virtual void SetVisibleColumns(uint32_t columns) = 0;
    virtual void SetVisibleRows(uint32_t rows) = 0;
    virtual uint32_t GetItemCount() const = 0;
    // 0 past the count.
    virtual FrameId GetItem(uint32_t index) const = 0;
    virtual FrameId AppendItem(uint32_t styles, FrameProc proc, FrameParam param) = 0;

protected:
    ~ICtlSelectionGrid() = default;
};

class CCtlSelectionGrid final : public TFrame<CCtlSelectionGrid, ICtlSelectionGrid> {
public:
    void SetElementSize(Vec2 size) override;
    void SetVisibleColumns(uint32_t columns) override;
    void SetVisibleRows(uint32_t rows) override;
    uint32_t GetItemCount() const override { return m_count; }
    FrameId GetItem(uint32_t index) const override;
    FrameId AppendItem(uint32_t styles, FrameProc proc, FrameParam param) override;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Layout(const RectF& rect) const;

    Vec2 m_elementSize = {0.0f, 0.0f};
    uint32_t m_columns = 1;
    uint32_t m_rows = 1;
    uint32_t m_count = 0;
};

}  // namespace Ui

int32_t CtlSelectionGridProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
