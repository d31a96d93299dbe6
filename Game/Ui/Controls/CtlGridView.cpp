#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <vector>

namespace Ui::GridView {

namespace {

constexpr float ROW_GAP = 2.0f;

int32_t CellCode(uint32_t column) {
    return CTL_GRID_VIEW_CHILD_CELL_FIRST + static_cast<int32_t>(column);
}

}  // namespace

void CCtlGridView::Row::OnCellChanged() {
    if (grid)
        FrameInvalidateLayout(grid->ThisFrame());
}

CCtlGridView::~CCtlGridView() {
    for (uint32_t i = 0; i < m_rows.Count(); ++i)
        delete m_rows[i];
}

uint32_t CCtlGridView::AddColumn(CtlGridViewCompare compare, uint32_t flags, FrameProc headerProc,
                                 FrameParam headerParam) {
    const uint32_t index = m_columns.Add({compare, flags, true});
    if (headerProc)
        FrameCreate(ThisFrame(), 0x30, CTL_GRID_VIEW_CHILD_HEADER_FIRST + static_cast<int32_t>(index), headerProc,
                    headerParam);
    FrameInvalidateLayout(ThisFrame());
    return index;
}

void CCtlGridView::SetSort(uint32_t column, bool descending) {
    if (column == m_sortColumn && descending == m_descending)
        return;
    m_sortColumn = column;
    m_descending = descending;
    FrameInvalidateLayout(ThisFrame());
    if (auto* notify = static_cast<ICtlGridViewNotify*>(GetNotify()))
        notify->OnSortChanged(column, descending);
}

CCtlGridView::Row* CCtlGridView::Find(uint64_t key) const {
    for (uint32_t i = 0; i < m_rows.Count(); ++i)
        if (m_rows[i]->key == key)
            return m_rows[i];
    return nullptr;
}

FrameId CCtlGridView::AddRow(uint64_t key, FrameProc proc, FrameParam param) {
    if (Row* row = Find(key))
        return row->frame;
    const FrameId frame = FrameCreate(ThisFrame(), 0x30, m_nextRowCode++, proc, param);
    if (!frame)
        return 0;
    Row* row = new Row;
    row->grid = this;
    row->key = key;
    row->frame = frame;
    m_rows.Add(row);
    FrameInvalidateLayout(ThisFrame());
    return frame;
}

FrameId CCtlGridView::CreateCell(uint64_t key, uint32_t column, uint32_t styles, FrameProc proc) {
    Row* row = Find(key);
    if (!row || column >= m_columns.Count())
        return 0;
    const int32_t code = CellCode(column);
    if (const FrameId old = FrameGetChild(row->frame, code))
        FrameDestroy(old);
    const FrameId cell = FrameCreate(row->frame, styles | 0x30, code, proc, nullptr);
    if (cell) {
        FrameSetNotify(cell, static_cast<ICtlGridViewRow*>(row));
        if (!m_columns[column].visible)
            FrameShow(cell, false);
    }
    FrameInvalidateLayout(ThisFrame());
    return cell;
}

ICtlGridViewRow* CCtlGridView::GetRowObject(uint64_t key) {
    return Find(key);
}

FrameId CCtlGridView::GetRow(uint64_t key) const {
    const Row* row = Find(key);
    return row ? row->frame : 0;
}

FrameId CCtlGridView::GetCell(uint64_t key, uint32_t column) const {
    const Row* row = Find(key);
    return row ? FrameGetChild(row->frame, CellCode(column)) : 0;
}

void CCtlGridView::RemoveRow(uint64_t key) {
    for (uint32_t i = 0; i < m_rows.Count(); ++i) {
        Row* row = m_rows[i];
        if (row->key != key)
            continue;
        m_rows.RemoveAt(i);
        row->grid = nullptr;
        FrameDestroy(row->frame);
        delete row;
        FrameInvalidateLayout(ThisFrame());
        return;
    }
}

void CCtlGridView::SetRowVisible(uint64_t key, bool visible) {
    if (Row* row = Find(key)) {
        row->visible = visible;
        FrameShow(row->frame, visible);
        FrameInvalidateLayout(ThisFrame());
    }
}

void CCtlGridView::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 1);
}

void CCtlGridView::ShowColumnFrames(uint32_t column) const {
    const bool visible = m_columns[column].visible;
    if (const FrameId header = FrameGetChild(ThisFrame(), CTL_GRID_VIEW_CHILD_HEADER_FIRST + int32_t(column)))
        FrameShow(header, visible);
    for (uint32_t i = 0; i < m_rows.Count(); ++i)
        if (const FrameId cell = FrameGetChild(m_rows[i]->frame, CellCode(column)))
            FrameShow(cell, visible);
}

void CCtlGridView::SetColumnVisible(uint32_t column, bool visible) {
    if (column >= m_columns.Count() || m_columns[column].visible == visible)
        return;
    m_columns[column].visible = visible;
    ShowColumnFrames(column);
    FrameInvalidateLayout(ThisFrame());
}

bool CCtlGridView::IsColumnVisible(uint32_t column) const {
    return column < m_columns.Count() && m_columns[column].visible;
}

void CCtlGridView::RemoveAllRows() {
    while (m_rows.Count())
        RemoveRow(m_rows[m_rows.Count() - 1]->key);
}

void CCtlGridView::GetRowKeys(TFArray<uint64_t>* keys) const {
    keys->SetCount(0);
    for (uint32_t i = 0; i < m_rows.Count(); ++i)
        keys->Add(m_rows[i]->key);
}

void CCtlGridView::HeaderClicked(float x, float y) {
    for (uint32_t c = 0; c < m_columns.Count(); ++c) {
        const FrameId header = FrameGetChild(ThisFrame(), CTL_GRID_VIEW_CHILD_HEADER_FIRST + int32_t(c));
        if (!header || !m_columns[c].visible)
            continue;
        const RectF rect = FrameGetRect(header);
        if (x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1) {
            SetSort(c, c == m_sortColumn ? !m_descending : false);
            return;
        }
    }
}

bool CCtlGridView::IsRowVisible(uint64_t key) const {
    const Row* row = Find(key);
    return row && row->visible;
}

void CCtlGridView::Sorted(TFArray<Row*>* rows) const {
    std::vector<Row*> shown;
    for (uint32_t i = 0; i < m_rows.Count(); ++i)
        if (m_rows[i]->visible)
            shown.push_back(m_rows[i]);
    const CtlGridViewCompare compare = m_sortColumn < m_columns.Count() ? m_columns[m_sortColumn].compare : nullptr;
    if (compare) {
        const int32_t code = CellCode(m_sortColumn);
        const bool descending = m_descending;
        std::stable_sort(shown.begin(), shown.end(), [compare, code, descending](const Row* a, const Row* b) {
            const FrameId ca = FrameGetChild(a->frame, code);
            const FrameId cb = FrameGetChild(b->frame, code);
            return descending ? compare(ca, cb) : compare(cb, ca);
        });
    }
    rows->SetCount(0);
    for (Row* row : shown)
        rows->Add(row);
}

void CCtlGridView::GetShownKeys(TFArray<uint64_t>* keys) const {
    TFArray<Row*> rows;
    Sorted(&rows);
    keys->SetCount(0);
    for (uint32_t i = 0; i < rows.Count(); ++i)
        keys->Add(rows[i]->key);
}

void CCtlGridView::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
            HeaderClicked(mouse->x, mouse->y);
        return;
    }
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    TFArray<Row*> rows;
    Sorted(&rows);
    const uint32_t columns = m_columns.Count();
    std::vector<float> widths(columns, 0.0f);
    float headerHeight = 0.0f;
    for (uint32_t c = 0; c < columns; ++c) {
        if (!m_columns[c].visible)
            continue;
        if (const FrameId header = FrameGetChild(ThisFrame(), CTL_GRID_VIEW_CHILD_HEADER_FIRST + int32_t(c))) {
            const Vec2 size = FrameGetNativeSize(header);
            widths[c] = size.x;
            headerHeight = std::max(headerHeight, size.y);
        }
        for (uint32_t r = 0; r < rows.Count(); ++r)
            if (const FrameId cell = FrameGetChild(rows[r]->frame, CellCode(c)))
                widths[c] = std::max(widths[c], FrameGetNativeSize(cell).x);
    }
    const float total = rec->content.x1 - rec->content.x0;
    float used = 0.0f;
    uint32_t sharing = 0;
    for (uint32_t c = 0; c < columns; ++c) {
        used += widths[c];
        sharing += m_columns[c].visible && (m_columns[c].flags & CTL_GRID_VIEW_COLUMN_SHARE) != 0;
    }
    if (sharing && total > used)
        for (uint32_t c = 0; c < columns; ++c)
            if (m_columns[c].visible && (m_columns[c].flags & CTL_GRID_VIEW_COLUMN_SHARE))
                widths[c] += (total - used) / static_cast<float>(sharing);
    float top = rec->content.y1;
    float x = rec->content.x0;
    for (uint32_t c = 0; c < columns; ++c) {
        if (const FrameId header = FrameGetChild(ThisFrame(), CTL_GRID_VIEW_CHILD_HEADER_FIRST + int32_t(c)))
            FrameSetRect(header, {x, top - headerHeight, x + widths[c], top});
        x += widths[c];
    }
    top -= headerHeight;
    for (uint32_t r = 0; r < rows.Count(); ++r) {
        float height = 0.0f;
        for (uint32_t c = 0; c < columns; ++c)
            if (const FrameId cell = FrameGetChild(rows[r]->frame, CellCode(c)); cell && m_columns[c].visible)
                height = std::max(height, FrameGetNativeSize(cell).y);
        FrameSetRect(rows[r]->frame, {rec->content.x0, top - height, rec->content.x1, top});
        float cx = 0.0f;
        for (uint32_t c = 0; c < columns; ++c) {
            if (const FrameId cell = FrameGetChild(rows[r]->frame, CellCode(c)); cell && m_columns[c].visible) {
                const float w = std::min(widths[c], FrameGetNativeSize(cell).x);
                float x0 = cx;
                if (m_columns[c].flags & CTL_GRID_VIEW_COLUMN_RIGHT)
                    x0 = cx + widths[c] - w;
                else if (m_columns[c].flags & CTL_GRID_VIEW_COLUMN_CENTER)
                    x0 = cx + (widths[c] - w) / 2.0f;
                const bool share = (m_columns[c].flags & CTL_GRID_VIEW_COLUMN_SHARE) != 0;
                FrameSetRect(cell, {x0, 0, share ? cx + widths[c] : x0 + w, height});
            }
            cx += widths[c];
        }
        top -= height + ROW_GAP;
    }
}

int32_t CCtlGridView::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

}  // namespace Ui::GridView
