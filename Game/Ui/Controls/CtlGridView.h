#pragma once
// What the cells and owners of a grid view see of it: the row object that
// a row's cells tell when their value changed (so that the grid can sort
// again), the grid's listener, and the sort comparison of a column.
//
// Least form: only these interfaces; the grid view control itself is not
// here yet.

#include "Engine/Frame/Frame.h"

namespace Ui {

class ICtlGridViewRow {
public:
    // A cell of the row shows another value.
    virtual void OnCellChanged() = 0;

protected:
    ~ICtlGridViewRow() = default;
};

class ICtlGridViewNotify {
public:
    virtual void OnGridViewSlot0() {}
    virtual void OnSortChanged(uint32_t column, bool descending) { (void)column, (void)descending; }

protected:
    ~ICtlGridViewNotify() = default;
};

// Whether the row of the first cell sorts after the row of the second;
// either frame may be 0 (the row has no cell in the column).
using CtlGridViewCompare = bool (*)(FrameId first, FrameId second);

}  // namespace Ui
