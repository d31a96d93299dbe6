#pragma once
// The grid view: a strip of column headers over a scrolling list of rows,
// each row holding one cell frame per column. Columns grow to their widest
// cell and header, stretch into spare width or shrink together when space is
// short, can be hidden, and sort the rows by their compare handler when a
// mouse button goes down on their header. Rows are named by a caller-chosen
// 32-bit row id; cells and row backgrounds are frames made with the caller's
// procs.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

namespace Ui {

// What a cell tells its row (the cell's notify pointer): its value changed
// and the row takes its place again.
class ICtlGridCellNotify {
public:
    virtual void Resort() = 0;

protected:
    ~ICtlGridCellNotify() = default;
};

class ICtlGridViewNotify {
public:
    // A row event (two words), as a row reported it.
    virtual void OnRowEvent(uint32_t word0, uint32_t word1) { (void)word0, (void)word1; }
    // After every sort request, also when the same column is chosen again.
    virtual void OnSortChanged(int32_t column, bool descending) { (void)column, (void)descending; }

protected:
    ~ICtlGridViewNotify() = default;
};

// Positive when the row of the first cell sorts after the row of the second;
// either frame may be 0 (the row has no cell in the column).
using CtlGridSortHandler = int32_t (*)(FrameId firstCell, FrameId secondCell);

// Column flags.
constexpr uint32_t CTL_GRID_COLUMN_STRETCH = 1;
constexpr uint32_t CTL_GRID_COLUMN_CENTER = 2;
constexpr uint32_t CTL_GRID_COLUMN_RIGHT = 4;
constexpr uint32_t CTL_GRID_COLUMN_FULL_WIDTH = 8;

constexpr float CTL_GRID_HEADER_HEIGHT = 32.0f;
constexpr float CTL_GRID_COLUMN_GAP = 8.0f;
constexpr uint32_t CTL_GRID_ART_STRIPE = 110883;
constexpr uint32_t CTL_GRID_ART_ARROW_SORTED = 354958;
constexpr uint32_t CTL_GRID_ART_ARROW = 354959;

namespace GridView {
class IGridRow;
}

class ICtlGridView {
public:
    static constexpr int32_t INVALID_COL = -1;

    virtual FrameId AddColumn(int32_t col, CtlGridSortHandler sortHandler, FrameProc headerProc, uint32_t flags) = 0;
    virtual FrameId AddColumnPlain(int32_t col, CtlGridSortHandler sortHandler, uint32_t flags) = 0;
    virtual void ClearRows() = 0;
    virtual bool IsColumnShown(int32_t col) const = 0;
    virtual void RemoveRow(int32_t rowId) = 0;
    // -1 asks for the first row; -1 when there is none.
    virtual int32_t GetNextRow(int32_t rowId) const = 0;
    virtual FrameId GetCellFrame(int32_t rowId, int32_t col) const = 0;
    virtual FrameId GetRowBackgroundFrame(int32_t rowId) const = 0;
    virtual void SortByColumn(int32_t col, bool descending) = 0;
    virtual void ShowColumn(int32_t col, bool show) = 0;
    virtual void ShowRow(int32_t rowId, bool show) = 0;
    // Makes the row when it is missing.
    virtual FrameId SetCell(int32_t rowId, int32_t col, FrameProc cellProc) = 0;
    virtual FrameId SetRowBackground(int32_t rowId, FrameProc backgroundProc) = 0;
    virtual GridView::IGridRow* GetRow(int32_t rowId) const = 0;

protected:
    ~ICtlGridView() = default;
};

// The row list's proc: a frame list with every second row striped (the
// odd ones; the even ones with style 0x100). CtlStripedListProc2 stripes
// the selectable frame list.
int32_t CtlStripedListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlStripedListProc2(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

namespace GridView {

class IColumnHeaderNotify {
public:
    virtual void OnSortRequest(int32_t col, bool descending) = 0;

protected:
    ~IColumnHeaderNotify() = default;
};

class IGridRowNotify {
public:
    virtual uint32_t GetColumnCount() const = 0;
    virtual void GetColumnFlags(int32_t col, uint32_t* outFlags) const = 0;
    virtual float GetColumnWidth(int32_t col) const = 0;
    virtual void GetSortInfo(int32_t* outCol, CtlGridSortHandler* outSortHandler) const = 0;
    virtual bool IsColumnShown(int32_t col) const = 0;
    virtual void RowEvent(uint32_t word0, uint32_t word1) = 0;
    virtual void ResortRow(int32_t rowId) = 0;
    virtual void ReportCellWidth(int32_t col, float width) = 0;

protected:
    ~IGridRowNotify() = default;
};

class IColumnHeader {
public:
    virtual void SetSorted(bool descending) = 0;
    virtual void ClearSorted() = 0;
    virtual void SetColumn(int32_t col, bool arrow) = 0;
    virtual FrameId SetContent(FrameProc proc) = 0;

protected:
    ~IColumnHeader() = default;
};

class IGridRow : public ICtlGridCellNotify {
public:
    virtual FrameId SetCell(FrameProc proc, int32_t col) = 0;
    virtual FrameId GetColumnFrame(int32_t col) const = 0;
    virtual FrameId GetBackground() const = 0;
    virtual void SetRowId(int32_t id) = 0;
    virtual FrameId SetBackground(FrameProc proc) = 0;
    virtual void ShowColumn(int32_t col, bool show) = 0;
    virtual int32_t Compare(const IGridRow* other) const = 0;
    // The row's frame.
    virtual FrameId GetFrame() const = 0;

protected:
    ~IGridRow() = default;
};

class CColumnHeader final : public TFrame<CColumnHeader, IColumnHeader> {
public:
    enum : uint32_t { FLAG_SORTED = 1, FLAG_DESCENDING = 2, FLAG_ARROW = 4 };

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetSorted(bool descending) override;
    void ClearSorted() override;
    void SetColumn(int32_t col, bool arrow) override;
    FrameId SetContent(FrameProc proc) override;

    uint32_t GetFlags() const { return m_flags; }

private:
    IColumnHeaderNotify* Notify() const { return static_cast<IColumnHeaderNotify*>(GetNotify()); }
    void UpdateVisuals();

    int32_t m_col = -1;
    uint32_t m_flags = 0;
};

class CGridRow final : public TFrame<CGridRow, IGridRow> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void Resort() override;
    FrameId SetCell(FrameProc proc, int32_t col) override;
    FrameId GetColumnFrame(int32_t col) const override;
    FrameId GetBackground() const override;
    void SetRowId(int32_t id) override { m_rowId = id; }
    FrameId SetBackground(FrameProc proc) override;
    void ShowColumn(int32_t col, bool show) override;
    int32_t Compare(const IGridRow* other) const override;
    FrameId GetFrame() const override { return ThisFrame(); }

private:
    IGridRowNotify* Notify() const { return static_cast<IGridRowNotify*>(GetNotify()); }
    void Layout(const RectF& rect);

    int32_t m_rowId = -1;
};

class CCtlGridView final : public TFrame<CCtlGridView, ICtlGridView>,
                           public IColumnHeaderNotify,
                           public IGridRowNotify {
public:
    ~CCtlGridView();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // ICtlGridView
    FrameId AddColumn(int32_t col, CtlGridSortHandler sortHandler, FrameProc headerProc, uint32_t flags) override;
    FrameId AddColumnPlain(int32_t col, CtlGridSortHandler sortHandler, uint32_t flags) override;
    void ClearRows() override;
    bool IsColumnShown(int32_t col) const override;
    void RemoveRow(int32_t rowId) override;
    int32_t GetNextRow(int32_t rowId) const override;
    FrameId GetCellFrame(int32_t rowId, int32_t col) const override;
    FrameId GetRowBackgroundFrame(int32_t rowId) const override;
    void SortByColumn(int32_t col, bool descending) override;
    void ShowColumn(int32_t col, bool show) override;
    void ShowRow(int32_t rowId, bool show) override;
    FrameId SetCell(int32_t rowId, int32_t col, FrameProc cellProc) override;
    FrameId SetRowBackground(int32_t rowId, FrameProc backgroundProc) override;
    IGridRow* GetRow(int32_t rowId) const override;

    // IColumnHeaderNotify
    void OnSortRequest(int32_t col, bool descending) override;

    // IGridRowNotify
    uint32_t GetColumnCount() const override { return m_columns.Count(); }
    void GetColumnFlags(int32_t col, uint32_t* outFlags) const override;
    float GetColumnWidth(int32_t col) const override;
    void GetSortInfo(int32_t* outCol, CtlGridSortHandler* outSortHandler) const override;
    void RowEvent(uint32_t word0, uint32_t word1) override;
    void ResortRow(int32_t rowId) override;
    void ReportCellWidth(int32_t col, float width) override;

    int32_t GetSortColumn() const { return m_sortCol; }
    bool IsSortDescending() const;
    // The row list (the scrolling view's page) and a column's header frame.
    FrameId GetRowList() const;
    FrameId GetHeaderFrame(int32_t col) const;
    // The shown rows in list order.
    void GetShownRows(TFArray<int32_t>* rowIds) const;
    // The column's natural width and its last extra.
    float GetColumnNaturalWidth(int32_t col) const;
    float GetColumnExtra(int32_t col) const;

private:
    struct Column {
        int32_t childCode;
        uint32_t shown;
        CtlGridSortHandler sortHandler;
        uint32_t flags;
        float width;
        float extra;
    };

    bool ValidColumn(int32_t col) const;
    FrameId RowFrame(int32_t rowId) const;
    IGridRow* AddRow(int32_t rowId);
    void InvalidateRows() const;
    void Distribute(float available);
    void Layout(const RectF& rect);
    CColumnHeader* Header(int32_t col) const;

    TFArray<Column> m_columns;
    int32_t m_sortCol = INVALID_COL;
};

}  // namespace GridView

}  // namespace Ui
