/*
 * Shows a source's tree as indented rows with a scroll bar, and turns clicks into picks and double
 * clicks into expanding or collapsing. The open nodes are flattened into m_rows, which gives the
 * scroll range and maps a mouse position to a node. Painting does not use m_rows but walks the
 * source again, so both walks must visit nodes in the same order. After a node opens or closes,
 * BuildRows has to run before the next hit test.
 */
#include "Services/Panel/PnCtlDirTree.h"

#include "Core/Basics/Str.h"
#include "Services/Panel/PnCtlList.h"
#include "Services/Panel/PnCtlScroll.h"
#include "Services/Panel/PnPalette.h"

namespace NPanel {
namespace IFileBrowser {

CPanelDirTree::CPanelDirTree(IPanelDirSource* source, uint32_t capacity, wchar* path, uint32_t style)
    : CControl(CONTROL_TYPE_GENERIC), m_style(style), m_path(path), m_capacity(capacity), m_source(source) {
    m_rows.SetGrowStep(64);
    if (m_source) {
        m_root = m_source->GetRoot();
        m_source->Expand(m_root, 1);
    }
    // The bar is given the address of m_scroll, which RowAt and Paint read. It must exist before
    // BuildRows, because that ends in OnSize, which sets the bar's range.
    m_scrollBar = PanelScrollBarCreate(true, &m_scroll);
    m_scrollBar->SetPlacement(PLACE(PLACE_FAR, -LIST_SCROLL_WIDTH), 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    m_scrollBar->SetCallback(OnScroll, this);
    AddChild(m_scrollBar);
    BuildRows();
}

CPanelDirTree::~CPanelDirTree() {
    m_rows.Free();
}

void CPanelDirTree::OnScroll(void* user, const char* name, int argument) {
    (void)name;
    (void)argument;
    static_cast<CPanelDirTree*>(user)->Invalidate();
}

// Appends the visible descendants of a node, each parent directly before its own children. A
// closed node ends the descent, so an open node beneath it adds no rows. The source must not be
// null; BuildRows checks that.
void CPanelDirTree::AddRows(uintptr_t node) {
    if (!m_source->IsExpanded(node, 1))
        return;
    const uint32_t count = m_source->GetChildCount(node);
    for (uint32_t i = 0; i < count; ++i) {
        const uintptr_t child = m_source->GetChild(node, i);
        m_rows.Add(child);
        AddRows(child);
    }
}

void CPanelDirTree::BuildRows() {
    m_rows.SetCount(0);
    if (m_source) {
        m_rows.Add(m_root);
        AddRows(m_root);
    }
    OnSize(m_size);
}

// The page is the height less 2 pixels at the top and bottom. With 5 rows of 12 pixels in a height
// of 40, the range is 60, the page 36 and the last scroll position 24.
void CPanelDirTree::OnSize(Size size) {
    PanelScrollBarSetRange(m_scrollBar, static_cast<int>(m_rows.Count()) * LIST_ROW_HEIGHT, size.cy - 4,
                           LIST_ROW_HEIGHT);
}

// Gives -1 over the scroll bar's strip and below the last row. Unscrolled, y = 14 gives (14 - 2) /
// 12 = 1. Without a source m_rows is empty, so no point yields a row and the mouse handlers never
// reach the null source.
int CPanelDirTree::RowAt(Point point) const {
    if (point.x >= m_size.cx - LIST_SCROLL_WIDTH)
        return -1;
    // Truncating: the gutter above the first row belongs to it.
    const int row = (m_scroll + point.y - 2) / LIST_ROW_HEIGHT;
    return row >= 0 && row < static_cast<int>(m_rows.Count()) ? row : -1;
}

CControl* CPanelDirTree::OnMouseDown(int button, int modifiers, Point point) {
    if (button != PANEL_BUTTON_LEFT || point.x >= m_size.cx - LIST_SCROLL_WIDTH)
        return CControl::OnMouseDown(button, modifiers, point);
    const int row = RowAt(point);
    if (row >= 0) {
        m_picked = row;
        if (m_path && m_capacity)
            m_source->GetNodeText(m_rows[static_cast<uint32_t>(row)], m_path, m_capacity);
        PostNotify(1);
        Invalidate();
    }
    // A press below the rows still takes the focus, though it leaves the pick and the buffer as
    // they were.
    SetFocusControl(this);
    return this;
}

void CPanelDirTree::OnMouseDoubleClick(int button, int modifiers, Point point) {
    if (button != PANEL_BUTTON_LEFT || point.x >= m_size.cx - LIST_SCROLL_WIDTH) {
        OnMouseDown(button, modifiers, point);
        return;
    }
    const int row = RowAt(point);
    if (row < 0)
        return;
    const uintptr_t node = m_rows[static_cast<uint32_t>(row)];
    if (m_source->IsExpanded(node, 1))
        m_source->Collapse(node, 1);
    else
        m_source->Expand(node, 1);
    BuildRows();
    Invalidate();
}

bool CPanelDirTree::OnMouseWheel(int delta, int modifiers, Point point) {
    return m_scrollBar->OnMouseWheel(delta, modifiers, point);
}

// Moves the painter down one row before drawing and does not move it back, so the origin carries
// on from the last descendant to the next sibling. Only the indent is undone after the children.
// The caller has to save and restore the transform.
void CPanelDirTree::DrawNode(IPainter* painter, uintptr_t node, uint32_t color) {
    const Point down{0, LIST_ROW_HEIGHT};
    painter->Translate(&down);
    wchar text[DIR_TREE_TEXT_CHARS];
    text[0] = 0;
    m_source->GetNodeText(node, text, DIR_TREE_TEXT_CHARS);
    const Point origin{0, 0};
    painter->DrawText(text, &origin, color);
    // The highlight goes by text and not by m_picked, so every node whose text equals the buffer,
    // ignoring case, is inverted.
    if (m_path && !StrCmpI(text, m_path)) {
        const Rect line{1, 0, m_size.cx - 1, LIST_ROW_HEIGHT};
        painter->XorRect(&line);
    }
    // This stroke alone is a minus; the vertical one added below for a closed node with children
    // makes it a plus.
    const Point a{-8, 6};
    const Point b{-2, 6};
    painter->DrawLine(&a, &b, color);
    if (m_source->IsExpanded(node, 1)) {
        const Point in{DIR_TREE_INDENT, 0};
        const Point out{-DIR_TREE_INDENT, 0};
        painter->Translate(&in);
        const uint32_t count = m_source->GetChildCount(node);
        for (uint32_t i = 0; i < count; ++i)
            DrawNode(painter, m_source->GetChild(node, i), color);
        painter->Translate(&out);
    } else if (m_source->GetChildCount(node)) {
        const Point top{-5, 3};
        const Point bottom{-5, 9};
        painter->DrawLine(&top, &bottom, color);
    }
}

void CPanelDirTree::Paint(IPainter* painter) {
    uint32_t back = 0;
    uint32_t text = 0;
    PanelGetColor(&back, 0);
    PanelGetColor(&text, 2);
    const Rect box{0, 0, m_size.cx - LIST_SCROLL_WIDTH, m_size.cy};
    painter->DrawBevel(&box, back, false, true);
    if (m_source) {
        painter->PushClip();
        const Rect clip{2, 2, m_size.cx - 16, m_size.cy - 2};
        painter->ClipRect(&clip);
        painter->PushTransform();
        // Starts one row too high because DrawNode steps down before it draws; the root's text
        // thus lands at y = 2 when unscrolled.
        const Point shift{2, -m_scroll - LIST_ROW_HEIGHT};
        painter->Translate(&shift);
        DrawNode(painter, m_root, text);
        painter->PopTransform();
        painter->PopClip();
    }
    CControl::Paint(painter);
}

}  // namespace IFileBrowser
}  // namespace NPanel

NPanel::CControl* PanelDirTreeCreate(IPanelDirSource* source, uint32_t capacity, wchar* path, uint32_t style) {
    return new NPanel::IFileBrowser::CPanelDirTree(source, capacity, path, style);
}
