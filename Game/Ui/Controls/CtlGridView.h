#pragma once
// The grid view: columns with optional headers, rows of cells keyed by a
// number, each column sorting its rows by its comparison, rows shown or
// hidden by their owner. The cells of a row tell the row object when their
// value changed, and the grid sorts again.
//
// Least form: rows are stacked under the header row in sort order, each
// shown column as wide as its widest cell (columns with flag 1 share what
// is left); a click on a header sorts by its column, a second click turns
// the direction; no scrolling, no selection.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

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

// Column flags: share the width left over, centre the cell, put it at the
// right edge.
constexpr uint32_t CTL_GRID_VIEW_COLUMN_SHARE = 1;
constexpr uint32_t CTL_GRID_VIEW_COLUMN_CENTER = 2;
constexpr uint32_t CTL_GRID_VIEW_COLUMN_RIGHT = 4;

// Child codes of the header frames (column added) and of the rows; in a
// row, the cells' (column added), clear of the row widget's own children.
constexpr int32_t CTL_GRID_VIEW_CHILD_HEADER_FIRST = 100;
constexpr int32_t CTL_GRID_VIEW_CHILD_ROW_FIRST = 1000;
constexpr int32_t CTL_GRID_VIEW_CHILD_CELL_FIRST = 100;

namespace GridView {

class ICtlGridView {
public:
    // Returns the column's index; the header proc may be null.
    virtual uint32_t AddColumn(CtlGridViewCompare compare, uint32_t flags, FrameProc headerProc,
                               FrameParam headerParam) = 0;
    virtual void SetSort(uint32_t column, bool descending) = 0;
    // The row of the key, made with the proc when it is new.
    virtual FrameId AddRow(uint64_t key, FrameProc proc, FrameParam param) = 0;
    // A cell in the row's column; its notify pointer is the row object.
    virtual FrameId CreateCell(uint64_t key, uint32_t column, uint32_t styles, FrameProc proc) = 0;
    virtual ICtlGridViewRow* GetRowObject(uint64_t key) = 0;
    virtual FrameId GetRow(uint64_t key) const = 0;
    virtual FrameId GetCell(uint64_t key, uint32_t column) const = 0;
    virtual void RemoveRow(uint64_t key) = 0;
    virtual void SetRowVisible(uint64_t key, bool visible) = 0;
    // A hidden column takes no width; its header and cells are hidden.
    virtual void SetColumnVisible(uint32_t column, bool visible) = 0;
    virtual void RemoveAllRows() = 0;
    // The keys of all rows, in the order they were added.
    virtual void GetRowKeys(TFArray<uint64_t>* keys) const = 0;

protected:
    ~ICtlGridView() = default;
};

class CCtlGridView final : public TFrame<CCtlGridView, ICtlGridView> {
public:
    ~CCtlGridView();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t AddColumn(CtlGridViewCompare compare, uint32_t flags, FrameProc headerProc,
                       FrameParam headerParam) override;
    void SetSort(uint32_t column, bool descending) override;
    FrameId AddRow(uint64_t key, FrameProc proc, FrameParam param) override;
    FrameId CreateCell(uint64_t key, uint32_t column, uint32_t styles, FrameProc proc) override;
    ICtlGridViewRow* GetRowObject(uint64_t key) override;
    FrameId GetRow(uint64_t key) const override;
    FrameId GetCell(uint64_t key, uint32_t column) const override;
    void RemoveRow(uint64_t key) override;
    void SetRowVisible(uint64_t key, bool visible) override;
    void SetColumnVisible(uint32_t column, bool visible) override;
    void RemoveAllRows() override;
    void GetRowKeys(TFArray<uint64_t>* keys) const override;

    void Create(const FrameParam* createParam);
    bool IsColumnVisible(uint32_t column) const;
    uint32_t GetSortColumn() const { return m_sortColumn; }
    bool IsSortDescending() const { return m_descending; }
    bool IsRowVisible(uint64_t key) const;
    uint32_t GetRowCount() const { return m_rows.Count(); }
    // The keys of the shown rows in their sorted order.
    void GetShownKeys(TFArray<uint64_t>* keys) const;

private:
    struct Column {
        CtlGridViewCompare compare;
        uint32_t flags;
        bool visible;
    };
    struct Row final : public ICtlGridViewRow {
        void OnCellChanged() override;
        CCtlGridView* grid = nullptr;
        uint64_t key = 0;
        FrameId frame = 0;
        bool visible = true;
    };

    Row* Find(uint64_t key) const;
    void Sorted(TFArray<Row*>* rows) const;
    void ShowColumnFrames(uint32_t column) const;
    void HeaderClicked(float x, float y);

    TFArray<Column> m_columns;
    TFArray<Row*> m_rows;
    uint32_t m_sortColumn = 0;
    bool m_descending = false;
    int32_t m_nextRowCode = CTL_GRID_VIEW_CHILD_ROW_FIRST;
};

}  // namespace GridView

}  // namespace Ui
