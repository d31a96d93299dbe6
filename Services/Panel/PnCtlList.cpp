/*
 * Shows texts as rows of one height and ties the chosen rows to the caller's index or array. Rows
 * and the caller's indices differ once the list is sorted: m_order maps a row to its index,
 * m_selection holds rows, and the bound values hold indices. SetItems fills the rows and m_order,
 * TakeSelection turns bound indices into rows, and StoreArray and SelectRow turn rows back into
 * indices, so SetItems must run before TakeSelection. Keys and clicks change the selection and
 * post a notification, and Paint carries out the scrolling that a key asked for.
 */
#include "Services/Panel/PnCtlList.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnCtlScroll.h"
#include "Services/Panel/PnPalette.h"

#include <algorithm>

namespace NPanel {
namespace IList {

CList::CList(uint32_t style, int* boundIndex, TFArray<int>* boundArray, const PanelListSource* source)
    : CControl(CONTROL_TYPE_LIST),
      m_style(style),
      m_hover((style & LIST_HOT_TRACK) ? 0 : -1),
      m_boundIndex(boundIndex),
      m_boundArray(boundArray),
      m_source(source) {
    m_selection.SetGrowStep(64);
    // The bar must exist before SetItems, which sets its range through OnSize.
    m_scrollBar = PanelScrollBarCreate(true, &m_scroll);
    m_scrollBar->SetPlacement(PLACE(PLACE_FAR, -LIST_SCROLL_WIDTH), 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    m_scrollBar->SetCallback(OnScroll, this);
    AddChild(m_scrollBar);
    if (source)
        SetItems(source->count, source->items);
    TakeSelection();
}

CList::~CList() = default;

void CList::OnScroll(void* user, const char* name, int argument) {
    (void)name;
    (void)argument;
    static_cast<CList*>(user)->Invalidate();
}

void CList::SetActivateCallback(ControlCallback callback, void* user) {
    m_activate = callback;
    m_activateUser = user;
}

// Sorted texts "b", "a" give m_order {1, 0}: row 0 shows the caller's item 1. A null text counts
// as empty, both in the sort and in the rows.
void CList::SetItems(uint32_t count, const wchar* const* texts) {
    m_order.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        m_order[i] = static_cast<int>(i);
    if (m_style & LIST_SORTED) {
        std::sort(m_order.begin(), m_order.end(), [texts](int a, int b) {
            return StrCmpI(texts[a] ? texts[a] : u"", texts[b] ? texts[b] : u"") < 0;
        });
    }
    m_items.clear();
    m_items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const wchar* text = texts[m_order[i]];
        m_items.emplace_back(text ? text : u"");
    }
    OnSize(m_size);
}

void CList::TakeSelection() {
    m_selection.SetCount(0);
    const int count = static_cast<int>(m_items.size());
    if (m_boundIndex) {
        int row = -1;
        for (int i = 0; i < count; ++i) {
            if (m_order[i] == *m_boundIndex) {
                row = i;
                break;
            }
        }
        // An index that matches no item still adds one entry, -1, while an array entry without a
        // match adds none.
        m_selection.Add(row);
    } else if (m_boundArray) {
        for (const int index : *m_boundArray) {
            for (int i = 0; i < count; ++i) {
                if (m_order[i] == index) {
                    m_selection.Add(i);
                    break;
                }
            }
        }
    }
}

void CList::RefreshValue() {
    if (m_source) {
        SetItems(m_source->count, m_source->items);
        const int count = static_cast<int>(m_items.size());
        // The source may have fewer items than before: an index of 7 with 5 items becomes 4, and
        // -1 if there are none. This comes before TakeSelection so that the corrected value is the
        // one turned into a row.
        if (m_boundIndex)
            *m_boundIndex = count ? std::clamp(*m_boundIndex, 0, count - 1) : -1;
        if (m_boundArray) {
            // Runs from the end, so RemoveAt does not shift entries still to be looked at.
            for (uint32_t i = m_boundArray->Count(); i-- > 0;) {
                if ((*m_boundArray)[i] >= count)
                    m_boundArray->RemoveAt(i);
            }
        }
    }
    TakeSelection();
    Invalidate();
}

bool CList::IsSelected(int row) const {
    for (const int selected : m_selection) {
        if (selected == row)
            return true;
    }
    return false;
}

// Ctrl clicks add rows in any order, so the lowest is searched for. The result is -1 when no row
// is selected.
int CList::FirstSelected() const {
    int first = -1;
    for (const int row : m_selection) {
        if (first < 0 || row < first)
            first = row;
    }
    return first;
}

void CList::StoreArray() {
    if (!m_boundArray)
        return;
    m_boundArray->SetCount(0);
    for (const int row : m_selection)
        m_boundArray->Add(IsRow(row) ? m_order[row] : -1);
}

void CList::SelectRow(int row) {
    m_selection.SetCount(0);
    m_selection.Add(row);
    if (m_boundIndex)
        *m_boundIndex = IsRow(row) ? m_order[row] : -1;
    StoreArray();
    PostNotify(1);
    // The scrolling itself waits for the next Paint.
    m_scrollIntoView = true;
    Invalidate();
}

// Keys start from the lowest selected row. Keys that cannot move, as in an empty list, still
// return true; Escape returns false even when it has given up the focus.
bool CList::OnKeyDown(int key, int modifiers, int repeat) {
    (void)modifiers;
    (void)repeat;
    const int count = static_cast<int>(m_items.size());
    const int page = (m_size.cy - 4) / LIST_ROW_HEIGHT;
    const int first = FirstSelected();
    switch (key) {
    case PANEL_KEY_ESCAPE:
        if (GetFocusControl() == this)
            SetFocusControl(nullptr);
        return false;
    case PANEL_KEY_END:
        if (count)
            SelectRow(count - 1);
        return true;
    case PANEL_KEY_HOME:
        if (count)
            SelectRow(0);
        return true;
    case PANEL_KEY_PAGE_DOWN:
        // With no row selected the first selected row is -1.
        if (count)
            SelectRow(std::max(std::min(first + page, count - 1), 0));
        return true;
    case PANEL_KEY_PAGE_UP:
        if (count)
            SelectRow(std::max(first - page, 0));
        return true;
    case PANEL_KEY_DOWN:
        // Without a selected row, Up and Down do nothing, while Page Down counts on from -1: a
        // page of 5 goes to row 4.
        if (IsRow(first) && first + 1 < count)
            SelectRow(first + 1);
        return true;
    case PANEL_KEY_UP:
        if (IsRow(first) && first > 0)
            SelectRow(first - 1);
        return true;
    default:
        return false;
    }
}

CControl* CList::OnMouseDown(int button, int modifiers, Point point) {
    if (button != PANEL_BUTTON_LEFT || point.x >= m_size.cx - LIST_SCROLL_WIDTH)
        return CControl::OnMouseDown(button, modifiers, point);
    // The list takes the focus even when the click falls below the last row, which leaves the
    // selection alone.
    SetFocusControl(this);
    // Division truncates, so the 2-pixel gutter above the first row is row 0.
    const int row = (m_scroll + point.y - 2) / LIST_ROW_HEIGHT;
    if (!IsRow(row))
        return this;
    if (!m_boundArray) {
        m_selection.SetCount(0);
        m_selection.Add(row);
        if (m_boundIndex)
            *m_boundIndex = m_order[row];
    } else {
        if (modifiers & PANEL_MOUSE_CTRL) {
            bool removed = false;
            for (uint32_t i = 0; i < m_selection.Count(); ++i) {
                if (m_selection[i] == row) {
                    m_selection.RemoveAt(i);
                    removed = true;
                    break;
                }
            }
            if (!removed)
                m_selection.Add(row);
        } else if ((modifiers & PANEL_MOUSE_SHIFT) && m_selection.Count()) {
            // With row 3 selected, Shift on row 6 selects 3 to 6, and on row 1 it selects 1 to 3.
            const int low = std::min(row, FirstSelected());
            const int high = std::max(row, m_selection.Top());
            m_selection.SetCount(0);
            for (int r = low; r <= high; ++r)
                m_selection.Add(r);
        } else {
            m_selection.SetCount(0);
            m_selection.Add(row);
        }
        StoreArray();
    }
    PostNotify(1);
    Invalidate();
    return this;
}

void CList::OnMouseDoubleClick(int button, int modifiers, Point point) {
    (void)modifiers;
    if (button == PANEL_BUTTON_LEFT && point.x < m_size.cx - LIST_SCROLL_WIDTH && m_activate)
        m_activate(m_activateUser, GetName(), 1);
}

void CList::OnMouseMove(int modifiers, Point point) {
    (void)modifiers;
    if (!(m_style & LIST_HOT_TRACK))
        return;
    const int row = (m_scroll + point.y - 2) / LIST_ROW_HEIGHT;
    // Past the last row the highlight stays where it was.
    if (IsRow(row) && row != m_hover) {
        m_hover = row;
        Invalidate();
    }
}

bool CList::OnMouseWheel(int delta, int modifiers, Point point) {
    return m_scrollBar->OnMouseWheel(delta, modifiers, point);
}

void CList::Paint(IPainter* painter) {
    const int count = static_cast<int>(m_items.size());
    if (m_scrollIntoView) {
        // Cleared first, so one request scrolls one time and a later paint leaves the user's own
        // scrolling alone.
        m_scrollIntoView = false;
        const int first = FirstSelected();
        if (first >= 0) {
            const int top = LIST_ROW_HEIGHT * first;
            // A row wholly in view causes no scrolling. One below the view is brought near the
            // bottom edge, one above it to the top.
            if (top + LIST_ROW_HEIGHT > m_scroll + m_size.cy - 4)
                m_scroll = top - m_size.cy + 16;
            else if (top < m_scroll)
                m_scroll = top;
            m_scrollBar->RefreshValue();
            Invalidate();
        }
    }
    uint32_t back = 0;
    uint32_t text = 0;
    PanelGetColor(&back, 0);
    PanelGetColor(&text, 2);
    const Rect box{0, 0, m_size.cx - LIST_SCROLL_WIDTH, m_size.cy};
    painter->DrawBevel(&box, back, false, true);
    if (count) {
        painter->PushClip();
        const Rect clip{2, 2, m_size.cx - 16, m_size.cy - 2};
        painter->ClipRect(&clip);
        painter->PushTransform();
        const Point shift{0, -m_scroll};
        painter->Translate(&shift);
        const int from = std::max(0, (m_scroll - 2) / LIST_ROW_HEIGHT);
        const int to = std::min(count, (m_size.cy + m_scroll + 10) / LIST_ROW_HEIGHT);
        for (int row = from; row < to; ++row) {
            const int y = LIST_ROW_HEIGHT * row + 2;
            const Point at{2, y};
            painter->DrawText(m_items[row].c_str(), &at, text);
            const Rect line{1, y, m_size.cx - 1, y + LIST_ROW_HEIGHT};
            if ((m_style & LIST_HOT_TRACK) && row == m_hover)
                painter->FrameRect(&line, text);
            // Drawn after the text and the hover frame, since it works on the pixels already
            // there.
            if (IsSelected(row))
                painter->XorRect(&line);
        }
        painter->PopTransform();
        painter->PopClip();
    }
    CControl::Paint(painter);
}

void CList::OnSize(Size size) {
    // In pixels: the content is all rows, and the view is the height less 2 pixels at the top and
    // at the bottom.
    PanelScrollBarSetRange(m_scrollBar, static_cast<int>(m_items.size()) * LIST_ROW_HEIGHT, size.cy - 4,
                           LIST_ROW_HEIGHT);
}

}  // namespace IList
}  // namespace NPanel

using NPanel::IList::CList;

NPanel::CControl* PanelListCreate(uint32_t count, const wchar* const* texts, int* index, uint32_t style) {
    CList* list = new CList(style, index, nullptr, nullptr);
    list->SetItems(count, texts);
    // The constructor took the selection while the list had no items, so it is taken again now.
    list->RefreshValue();
    return list;
}

// Only this form keeps the source and reads it again in RefreshValue, so the source must stay
// valid until the list's last refresh.
NPanel::CControl* PanelListCreateSource(const PanelListSource* source, int* index, uint32_t style) {
    return new CList(style, index, nullptr, source);
}

NPanel::CControl* PanelListCreateMulti(uint32_t count, const wchar* const* texts, TFArray<int>* selection,
                                       uint32_t style) {
    // Array entries that match no item are not selected, yet stay in the array until a click or
    // key stores the selection.
    CList* list = new CList(style, nullptr, selection, nullptr);
    list->SetItems(count, texts);
    list->RefreshValue();
    return list;
}


