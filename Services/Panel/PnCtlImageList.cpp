/*
 * Lays out equal cells in as many columns as fit beside the scroll bar and fetches each thumbnail
 * from the source when its row is first painted. SetCount starts a new set of items: it drops the
 * thumbnails, rereads the caller's selection and, if asked, lays the grid out again. A click
 * changes the flags in m_selected and StoreSelection writes them to the caller; RefreshValue goes
 * the other way. Layout, painting and hit testing share m_columns, m_scroll and a step of the cell
 * size plus 2 pixels, so their geometry must change together.
 */
#include "Services/Panel/PnCtlImageList.h"

#include "Services/Panel/PnCtlList.h"
#include "Services/Panel/PnCtlScroll.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnToolTip.h"
#include "Services/Panel/PnWindow.h"

#include <algorithm>

namespace NPanel {
namespace IImageList {

CImageList::CImageList(Size cell, int* index, TFArray<int>* selection, uintptr_t user)
    : CControl(CONTROL_TYPE_GENERIC), m_cell(cell), m_index(index), m_selection(selection), m_user(user) {
    // The bar is bound to m_scroll itself. Code that writes m_scroll, as OnSize does, calls
    // RefreshValue on the bar afterwards so that the two agree.
    m_scrollBar = PanelScrollBarCreate(true, &m_scroll);
    m_scrollBar->SetPlacement(PLACE(PLACE_FAR, -LIST_SCROLL_WIDTH), 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    m_scrollBar->SetCallback(OnScroll, this);
    AddChild(m_scrollBar);
}

CImageList::~CImageList() {
    for (PanelImage* image : m_images) {
        if (image)
            PanelImageDestroy(image);
    }
    if (m_tooltip)
        m_tooltip->Release();
}

void CImageList::OnScroll(void* user, const char* name, int argument) {
    (void)name;
    (void)argument;
    static_cast<CImageList*>(user)->Invalidate();
}

// With 20-pixel cells the step is 22, so x = 23 gives (23 - 2) / 22 = 0 and x = 24 gives column 1.
// The gutter after a cell thus belongs to that cell.
int CImageList::ItemAt(Point point) const {
    if (point.x >= m_size.cx - LIST_SCROLL_WIDTH)
        return -1;
    // Division truncates, so the 2-pixel gutter before the first cell is column and row 0.
    const int column = (point.x - 2) / (m_cell.cx + 2);
    if (column < 0 || column >= m_columns)
        return -1;
    const int row = (m_scroll + point.y - 2) / (m_cell.cy + 2);
    if (row < 0)
        return -1;
    const int item = column + m_columns * row;
    return item < m_count ? item : -1;
}

// Drops every thumbnail even when the count is unchanged, so it also makes the source draw the
// items anew. A negative count is taken as 0.
void CImageList::SetCount(int count, bool relayout) {
    for (PanelImage* image : m_images) {
        if (image)
            PanelImageDestroy(image);
    }
    count = std::max(count, 0);
    m_images.assign(static_cast<size_t>(count), nullptr);
    // Items that remain keep their flags. This matters when neither an index nor an array is
    // bound, since RefreshValue then leaves the flags as they are.
    m_selected.resize(static_cast<size_t>(count), 0);
    m_count = count;
    if (m_hover >= count)
        m_hover = -1;
    RefreshValue();
    if (relayout)
        OnSize(m_size);
    else
        Invalidate();
}

// A bound array takes precedence over a bound index. Indices outside 0 to m_count - 1 select
// nothing and are left in the caller's data.
void CImageList::RefreshValue() {
    if (m_selection) {
        std::fill(m_selected.begin(), m_selected.end(), 0);
        for (const int index : *m_selection) {
            if (index >= 0 && index < m_count)
                m_selected[static_cast<size_t>(index)] = 1;
        }
    } else if (m_index) {
        std::fill(m_selected.begin(), m_selected.end(), 0);
        if (*m_index >= 0 && *m_index < m_count)
            m_selected[static_cast<size_t>(*m_index)] = 1;
    }
    Invalidate();
}

void CImageList::StoreSelection() {
    if (m_selection) {
        // The array is rebuilt in ascending order, whatever the order of the clicks.
        m_selection->SetCount(0);
        for (int i = 0; i < m_count; ++i) {
            if (m_selected[static_cast<size_t>(i)])
                m_selection->Add(i);
        }
    }
    if (m_index) {
        for (int i = 0; i < m_count; ++i) {
            if (m_selected[static_cast<size_t>(i)]) {
                *m_index = i;
                break;
            }
        }
    }
    PostNotify(1);
}

void CImageList::OnSize(Size size) {
    const int step = m_cell.cy + 2;
    // At least one column is kept, because the next line divides by it. With 20-pixel cells, a
    // 14-pixel bar and a width of 100 this is 86 / 22 = 3.
    m_columns = std::max(1, (size.cx - LIST_SCROLL_WIDTH) / (m_cell.cx + 2));
    const int rows = (m_count + m_columns - 1) / m_columns;
    PanelScrollBarSetRange(m_scrollBar, rows * step, size.cy - 4, step);
    // With nothing selected this stays 0, so a new layout returns to the top.
    int first = 0;
    for (int i = 0; i < m_count; ++i) {
        if (m_selected[static_cast<size_t>(i)]) {
            first = i;
            break;
        }
    }
    const int top = (first / m_columns) * step;
    // Scrolls no further than needed. In three columns of step 22, item 8 is in row 2 with its top
    // at 44; at height 60 the view is 56, so from 0 m_scroll becomes 44 + 22 - 56 = 10.
    if (m_scroll + size.cy - 4 < top + step)
        m_scroll = top + step - (size.cy - 4);
    else if (top < m_scroll)
        m_scroll = top;
    m_scrollBar->RefreshValue();
    Invalidate();
}

void CImageList::EndHover() {
    if (m_source && m_hover >= 0)
        m_source->OnHoverEnd(m_user, GetName(), m_hover);
    m_hover = -1;
}

void CImageList::OnMouseMove(int modifiers, Point point) {
    (void)modifiers;
    const bool inside = point.x >= 0 && point.x <= m_size.cx - LIST_SCROLL_WIDTH && point.y >= 0 && point.y <= m_size.cy;
    if (!inside) {
        if (m_inside & 1) {
            m_inside &= ~1u;
            SetCapture(false);
        }
        EndHover();
        if (m_tooltip) {
            m_tooltip->Release();
            m_tooltip = nullptr;
        }
        Invalidate();
        return;
    }
    if (!(m_inside & 1)) {
        m_inside |= 1;
        SetCapture(true);
        if (!m_tooltip) {
            CControl* root = GetRoot();
            m_tooltip = PanelToolTipCreate(
                u" ", Point{0, 0}, 0, root->GetType() == CONTROL_TYPE_WINDOW ? static_cast<CWindow*>(root) : nullptr);
        }
    }
    // The hovered item is frozen while the button is down; leaving the grid still ends the hover
    // above.
    if (m_pressed)
        return;
    const int item = ItemAt(point);
    if (item == m_hover)
        return;
    // The old item's end is reported before the new item's begin, so the source sees them in
    // pairs.
    if (m_source) {
        if (m_hover >= 0)
            m_source->OnHoverEnd(m_user, GetName(), m_hover);
        if (item >= 0)
            m_source->OnHoverBegin(m_user, GetName(), item);
        if (item >= 0 && m_tooltip)
            PanelToolTipSetText(m_tooltip, m_source->GetToolTip(GetName(), item));
    }
    m_hover = item;
    Invalidate();
}

CControl* CImageList::OnMouseDown(int button, int modifiers, Point point) {
    if (button != PANEL_BUTTON_LEFT || point.x >= m_size.cx - LIST_SCROLL_WIDTH)
        return CControl::OnMouseDown(button, modifiers, point);
    m_pressed = true;
    SetFocusControl(this);
    Invalidate();
    return this;
}

void CImageList::OnMouseUp(int button, int modifiers, Point point) {
    if (button != PANEL_BUTTON_LEFT) {
        CControl::OnMouseUp(button, modifiers, point);
        return;
    }
    m_pressed = false;
    Invalidate();
    // Releasing the button after the mouse has left the grid selects nothing.
    if (m_hover < 0)
        return;
    const int item = ItemAt(point);
    if (item < 0)
        return;
    const bool ctrl = (modifiers & PANEL_MOUSE_CTRL) != 0;
    const bool keep = ctrl && m_selection;
    const bool was = m_selected[static_cast<size_t>(item)] != 0;
    // Ctrl keeps the other selected items only when an array is bound; otherwise they are cleared
    // first.
    if (!keep)
        std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selected[static_cast<size_t>(item)] = (ctrl && was) ? 0 : 1;
    StoreSelection();
}

void CImageList::OnMouseDoubleClick(int button, int modifiers, Point point) {
    (void)modifiers;
    if (button != PANEL_BUTTON_LEFT || point.x >= m_size.cx - LIST_SCROLL_WIDTH)
        return;
    const int item = ItemAt(point);
    if (item >= 0 && m_source)
        m_source->OnActivate(GetName(), item);
}

bool CImageList::OnMouseWheel(int delta, int modifiers, Point point) {
    return m_scrollBar->OnMouseWheel(delta, modifiers, point);
}

void CImageList::Paint(IPainter* painter) {
    uint32_t back = 0;
    uint32_t mark = 0;
    PanelGetColor(&back, 0);
    PanelGetColor(&mark, 4);
    painter->PushClip();
    const Rect all{0, 0, m_size.cx, m_size.cy};
    painter->ClipRect(&all);
    painter->DrawBevel(&all, back, false, true);
    if (m_count && m_source && m_cell.cx > 0 && m_cell.cy > 0) {
        painter->PushTransform();
        const Point shift{0, -m_scroll};
        painter->Translate(&shift);
        const int step = m_cell.cy + 2;
        const int rows = (m_count + m_columns - 1) / m_columns;
        // Rounding down takes in the row cut by the top edge, and the added cell height the row
        // cut by the bottom edge. At scroll 0, height 60 and 20-pixel cells, up to (0 + 60 + 20) /
        // 22 = 3 rows are drawn.
        const int from = std::max(0, (m_scroll - 2) / step);
        const int to = std::min(rows, (m_scroll + m_size.cy + m_cell.cy) / step);
        std::vector<uint8_t> pixels;
        for (int row = from; row < to; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                const int item = row * m_columns + column;
                if (item >= m_count)
                    break;
                const int x = 2 + column * (m_cell.cx + 2);
                const int y = 2 + row * step;
                if (m_selected[static_cast<size_t>(item)]) {
                    const Rect frame{x - 2, y - 2, x + m_cell.cx + 2, y + m_cell.cy + 2};
                    painter->FillRect(&frame, mark);
                }
                // A reference into m_images, so the image made below is kept for later paints.
                PanelImage*& image = m_images[static_cast<size_t>(item)];
                if (!image) {
                    // Cleared for each item, so bytes the source does not write are 0 and not left
                    // from the item before.
                    pixels.assign(static_cast<size_t>(m_cell.cx) * static_cast<size_t>(m_cell.cy) * 4, 0);
                    m_source->GetPixels(m_user, GetName(), item, pixels.data());
                    image = PanelImageCreate(pixels.data(), m_cell);
                }
                const Rect cell{x, y, x + m_cell.cx, y + m_cell.cy};
                painter->DrawImage(&cell, image);
                if (item == m_hover) {
                    const Rect bevel{x, y, x + m_cell.cx - 1, y + m_cell.cy - 1};
                    painter->DrawBevel(&bevel, 0x80808080, !m_pressed, false);
                }
            }
        }
        painter->PopTransform();
    }
    painter->PopClip();
    // The base class paints last, after the scroll shift and the clip are undone.
    CControl::Paint(painter);
}

}  // namespace IImageList
}  // namespace NPanel

using NPanel::IImageList::CImageList;

NPanel::CControl* PanelImageListCreate(NPanel::Size cell, int* index, TFArray<int>* selection, uintptr_t user) {
    return new CImageList(cell, index, selection, user);
}

// The list must come from PanelImageListCreate, because the cast does not check the type.
void ImageListSetCount(NPanel::CControl* list, int count, bool relayout) {
    static_cast<CImageList*>(list)->SetCount(count, relayout);
}

void ImageListSetSource(NPanel::CControl* list, IPanelImageSource* source) {
    static_cast<CImageList*>(list)->SetSource(source);
}
