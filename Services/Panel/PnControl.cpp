/*
 * Implements the base node of the control tree: ownership, layout, coordinate conversion, input
 * routing and painting. Positions are relative to the parent, so events subtract offsets on the
 * way down and invalidated rectangles add them on the way up. Layout is lazy: changes set
 * m_layoutDirty up to the root, and the next paint or preferred-size query arranges the children.
 * Focus and mouse capture are two pointers shared by all trees, and the destructor must clear them
 * when their control dies. Services such as the caret, cursor and direct painting are forwarded to
 * the root, which has to override them.
 */
#include "Services/Panel/PnControl.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Kits/Window/Window.h"
#include "Services/Panel/PnWindow.h"

namespace NPanel {

namespace {

// Neither pointer owns its control. Null means that no control holds the focus or the capture.
CControl* s_focus = nullptr;
CControl* s_capture = nullptr;

const wchar PANEL_DEFAULT_FACE[] = u"Verdana";
constexpr int PANEL_DEFAULT_FONT_HEIGHT = 10;
constexpr int32_t PANEL_PREFERRED_FAR_WIDTH = 64;

// Turns one placement word into a coordinate within an extent of n: an anchor plus an offset. The
// text names the failing edge if the anchor is unknown.
int32_t Resolve(uint32_t word, int32_t n, const char* text) {
    const uint32_t extent = static_cast<uint32_t>(n);
    const int32_t offset = PLACE_OFFSET(word);
    switch (PLACE_REL(word)) {
        case PLACE_NEAR: return offset;
        case PLACE_FAR: return static_cast<int32_t>(extent) + offset;
        case PLACE_CENTER: return static_cast<int32_t>(extent / 2) + offset;
        case PLACE_QUARTER: return static_cast<int32_t>(extent / 4) + offset;
        // Subtracting the rounded quarter keeps this line as far from the far edge as
        // PLACE_QUARTER is from the near one: for n = 10 they are 8 and 2.
        case PLACE_THREE_QUARTERS: return static_cast<int32_t>(extent - extent / 4) + offset;
        default: FATAL(text); return 0;
    }
}

// The tree below control, descended to its first (forward) or last leaf;
// the children of a collapsed control are not entered.
CControl* Descend(CControl* control, bool forward) {
    for (;;) {
        // A collapsed control counts as a leaf itself, so keyboard navigation can't land on its
        // hidden children.
        if (control->IsCollapsed())
            return control;
        CControl* child = control->GetRelative(forward ? CONTROL_FIRST_CHILD : CONTROL_LAST_CHILD, nullptr);
        if (!child)
            return control;
        control = child;
    }
}

// The control after this one in the post-order walk; null above the root.
CControl* WalkNext(CControl* control, bool forward) {
    CControl* parent = control->GetParent();
    if (!parent)
        return nullptr;
    // For a parent P with children A and B the forward walk gives A, B, P and the backward one B,
    // A, P; the parent comes after its children in both directions.
    CControl* sibling = parent->GetRelative(forward ? CONTROL_NEXT_SIBLING : CONTROL_PREV_SIBLING, control);
    return sibling ? Descend(sibling, forward) : parent;
}

}  // namespace

CControl::CControl(int type) : m_type(type) {
    // Near edges at 0 and far edges at the parent's extent: a control fills its parent until
    // SetPlacement says otherwise.
    m_placement = Placement{0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0)};
    // The list threads through m_siblingLink inside each child, so it needs that member's offset
    // before the first insert. A control can therefore be in only one parent's list.
    m_children.SetLinkOffset(ListLinkOffset(&CControl::m_siblingLink));
}

CControl::~CControl() {
    // A focus or capture inside the dying tree goes quietly: the tree can no
    // longer answer a control's calls.
    for (const CControl* ptr = s_focus; ptr; ptr = ptr->m_parent) {
        if (ptr == this) {
            s_focus = nullptr;
            break;
        }
    }
    for (const CControl* ptr = s_capture; ptr; ptr = ptr->m_parent) {
        if (ptr == this) {
            s_capture = nullptr;
            // The window system's capture has to end along with s_capture, or the mouse would stay
            // bound with no control to receive it.
            WindowReleaseMouseCapture();
            break;
        }
    }
    // Each pass must shorten the list or the loop would not end: a detached child is unlinked
    // here, a deleted one unlinks itself at the end of its own destructor.
    while (CControl* child = m_children.Head()) {
        if (child->HasPublicHandle()) {
            // Left to its outside owner, detached.
            m_children.Unlink(child);
            child->m_parent = nullptr;
        } else {
            delete child;
        }
    }
    m_hashNode.m_linkToFull.Unlink();
    m_hashNode.m_linkToSlot.Unlink();
    m_siblingLink.Unlink();
}

//============================================================================
// The tree
//============================================================================

void CControl::AddChild(CControl* child) {
    // Adding a child again to the same parent changes nothing, so it also keeps its place in the
    // order. Otherwise it goes last, and this control's destructor will delete it unless it has a
    // public handle.
    if (child->m_parent == this)
        return;
    if (child->m_parent)
        child->m_siblingLink.Unlink();
    child->m_parent = this;
    m_children.InsertTail(child);
    InvalidateLayout();
}

// The control argument matters only for the sibling relations, where it must be a child of this
// control. The result is null at either end of the list.
CControl* CControl::GetRelative(int relation, CControl* control) const {
    switch (relation) {
        case CONTROL_FIRST_CHILD: return m_children.Head();
        case CONTROL_LAST_CHILD: return m_children.Tail();
        case CONTROL_NEXT_SIBLING: return m_children.Next(control);
        case CONTROL_PREV_SIBLING: return m_children.Prev(control);
        default: FATAL("No valid case for switch variable 'relation'"); return nullptr;
    }
}

void CControl::SetPlacement(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    m_placement = Placement{x0, y0, x1, y1};
    // The parent is marked, not this control, because the parent's ArrangeChildren is what reads
    // the placement.
    if (m_parent)
        m_parent->InvalidateLayout();
}

void CControl::SetCallback(ControlCallback callback, void* user) {
    m_callback = callback;
    m_user = user;
}

CControl* CControl::GetRoot() {
    CControl* ptr = this;
    while (ptr->m_parent)
        ptr = ptr->m_parent;
    // A subtree that isn't attached to a window or other public root stops here, so callers need
    // an attached control.
    ASSERTMSG(ptr->HasPublicHandle(), "ptr->HasPublicHandle()");
    return ptr;
}

CControl* CControl::GetForwardRoot() {
    CControl* root = GetRoot();
    // The forwarding defaults call the same method on the root. Were the root this control, a
    // default would call itself without end; a root must therefore override these methods.
    ASSERTMSG(root != this, "root != this");
    return root;
}

// Adds up positions from this control up to, but not including, the ancestor. A control at (3, 4)
// in a parent at (10, 20) is at (13, 24) from that parent's own parent. An ancestor that isn't on
// the chain ends in the assertion at the top of the tree.
Point CControl::OffsetFrom(const CControl* ancestor) const {
    Point offset{0, 0};
    const CControl* ptr = this;
    while (ptr != ancestor) {
        ASSERTMSG(ptr->m_parent, "ptr->m_parent");
        offset.x += ptr->m_position.x;
        offset.y += ptr->m_position.y;
        ptr = ptr->m_parent;
    }
    return offset;
}

// Unlike OffsetFrom(root), this includes the root's own position.
Point CControl::GetRootOffset() const {
    Point offset{0, 0};
    for (const CControl* ptr = this; ptr; ptr = ptr->m_parent) {
        offset.x += ptr->m_position.x;
        offset.y += ptr->m_position.y;
    }
    return offset;
}

Point CControl::PlacePopup(Point point, Size size) {
    CControl* root = GetRoot();
    // The static_cast below depends on this type check.
    ASSERT(root->GetType() == CONTROL_TYPE_WINDOW);
    return static_cast<CWindow*>(root)->PlaceInWorkArea(point, size);
}

// Moves the focus; null just drops it. The window gets native focus before the early return, so
// focusing the current control again still brings its window forward for typing.
void CControl::SetFocusControl(CControl* control) {
    if (control) {
        CControl* root = control->GetRoot();
        if (root->GetType() == CONTROL_TYPE_WINDOW)
            static_cast<CWindow*>(root)->GiveNativeFocus();
    }
    if (control == s_focus)
        return;
    CControl* old = s_focus;
    // The old control hears of its loss while s_focus still points to it; the new one hears of its
    // gain after the pointer has moved.
    if (old)
        old->OnFocus(false);
    s_focus = control;
    if (control)
        control->OnFocus(true);
}

CControl* CControl::GetFocusControl() {
    return s_focus;
}

CControl* CControl::GetCaptureControl() {
    return s_capture;
}

//============================================================================
// Defaults
//============================================================================

bool CControl::CanFocus() {
    return false;
}

void CControl::SetupFont(IPainter* painter) {
    painter->SetFont(PANEL_DEFAULT_FACE, PANEL_DEFAULT_FONT_HEIGHT, 0);
}

void CControl::CreateCaret(Size size) {
    GetForwardRoot()->CreateCaret(size);
}

void CControl::DestroyCaret() {
    GetForwardRoot()->DestroyCaret();
}

void CControl::SetCaretPos(Point point) {
    CControl* root = GetForwardRoot();
    // The caller's point is relative to this control, while the root works in its own coordinates.
    const Point offset = OffsetFrom(root);
    root->SetCaretPos(Point{point.x + offset.x, point.y + offset.y});
}

void CControl::SetCursor(int cursor) {
    GetForwardRoot()->SetCursor(cursor);
}

// Hands the callback to the root window for posting, whereas SendNotify calls it directly before
// returning. With no callback set the root isn't looked up, so a detached control may call this.
void CControl::PostNotify(int argument) {
    if (!m_callback)
        return;
    CControl* root = GetRoot();
    ASSERT(root->GetType() == CONTROL_TYPE_WINDOW);
    static_cast<CWindow*>(root)->PostNotify(m_callback, m_user, GetName(), argument);
}

void CControl::SendNotify(int argument) {
    if (m_callback)
        m_callback(m_user, GetName(), argument);
}

void CControl::SetCapture(bool capture) {
    // There is one capture for all trees: taking it replaces any earlier holder, and releasing
    // clears it whoever holds it.
    s_capture = capture ? this : nullptr;
    CControl* root = GetRoot();
    if (root != this)
        root->SetCapture(capture);
}

// Lets a control draw outside the regular paint walk. The transform is reset first, so the offset
// must be the full one from the root, not just the position in the parent. Each call needs a
// matching EndPaint to pop what is pushed here.
IPainter* CControl::BeginPaint() {
    CControl* root = GetForwardRoot();
    IPainter* painter = root->BeginPaint();
    const Point offset = OffsetFrom(root);
    painter->PushTransform();
    painter->ResetTransform();
    painter->Translate(&offset);
    return painter;
}

void CControl::EndPaint(IPainter* painter) {
    painter->PopTransform();
    GetForwardRoot()->EndPaint(painter);
}

void CControl::Layout() {
    // Descendants are arranged first, with their present sizes. If ArrangeChildren then resizes a
    // child, SetSize marks that child dirty and its own children are arranged again when it is
    // painted.
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child))
        child->Layout();
    ArrangeChildren();
}

Rect* CControl::CalcRect(Rect* out, Size parent) {
    out->left = Resolve(m_placement.x0, parent.cx, "No valid case for switch variable 'PLACE_REL(m_placement.x0)'");
    out->top = Resolve(m_placement.y0, parent.cy, "No valid case for switch variable 'PLACE_REL(m_placement.y0)'");
    out->right = Resolve(m_placement.x1, parent.cx, "No valid case for switch variable 'PLACE_REL(m_placement.x1)'");
    out->bottom = Resolve(m_placement.y1, parent.cy, "No valid case for switch variable 'PLACE_REL(m_placement.y1)'");
    // Edges that cross, as when the parent is too small for the margins, give an empty rectangle
    // at the origin, and PaintChild skips such a child.
    if (out->right < out->left || out->bottom < out->top)
        *out = Rect{0, 0, 0, 0};
    return out;
}

bool CControl::GetOffset(int* x, int* y) {
    *x = 0;
    *y = 0;
    return false;
}

// Takes the largest child rather than the sum, then lets this control's own placement override it.
Size* CControl::GetPreferredSize(Size* out) {
    if (m_layoutDirty) {
        Layout();
        m_layoutDirty = false;
    }
    Size size{0, 0};
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child)) {
        Size preferred{0, 0};
        child->GetPreferredSize(&preferred);
        int32_t width = preferred.cx;
        // A left margin from the near edge adds to the width: a child that prefers 50 at offset 8
        // needs 58, one that prefers 40 at offset 30 needs 70, and the result is 70.
        if (PLACE_REL(child->m_placement.x0) == PLACE_NEAR)
            width += PLACE_OFFSET(child->m_placement.x0);
        size.cx = width > size.cx ? width : size.cx;
        size.cy = preferred.cy > size.cy ? preferred.cy : size.cy;
    }
    // A near right edge fixes the width at its offset. A far one has no width of its own, so it
    // keeps the children's and falls back to 64 only if that is 0. A zero word leaves the
    // children's result alone.
    if (m_placement.x1) {
        if (PLACE_REL(m_placement.x1) == PLACE_NEAR)
            size.cx = PLACE_OFFSET(m_placement.x1);
        else if (PLACE_REL(m_placement.x1) == PLACE_FAR && !size.cx)
            size.cx = PANEL_PREFERRED_FAR_WIDTH;
    }
    if (m_placement.y1 && PLACE_REL(m_placement.y1) == PLACE_NEAR)
        size.cy = PLACE_OFFSET(m_placement.y1);
    *out = size;
    return out;
}

bool CControl::GetValueText(wchar* buffer, uint32_t chars) {
    (void)buffer;
    (void)chars;
    return false;
}

int CControl::HasPublicHandle() {
    return 0;
}

void CControl::InvalidateRect(Rect rect) {
    if (!m_parent)
        return;
    // Shifts the rectangle into the parent's coordinates and passes it up, one level per call,
    // until a root handles it.
    m_parent->InvalidateRect(Rect{rect.left + m_position.x, rect.top + m_position.y, rect.right + m_position.x,
                                  rect.bottom + m_position.y});
}

void CControl::Invalidate() {
    if (!m_parent)
        return;
    // m_position is already in the parent's coordinates, so the call goes to the parent; this
    // control's own InvalidateRect would add the position twice.
    m_parent->InvalidateRect(
        Rect{m_position.x, m_position.y, m_position.x + m_size.cx, m_position.y + m_size.cy});
}

void CControl::InvalidateLayout() {
    CControl* ptr = this;
    for (;;) {
        // Every ancestor has to be marked, because a paint starts at the root and each control
        // arranges its children only if its own flag is set.
        ptr->m_layoutDirty = true;
        if (!ptr->m_parent)
            break;
        ptr = ptr->m_parent;
    }
    ptr->Invalidate();
}

bool CControl::IsCollapsed() {
    return false;
}

void CControl::ArrangeChildren() {
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child)) {
        Rect rect{};
        child->CalcRect(&rect, m_size);
        // The position is stored before SetSize, whose Invalidate uses it to find the area to
        // repaint.
        child->m_position = Point{rect.left, rect.top};
        Size size{rect.right - rect.left, rect.bottom - rect.top};
        size.cx = size.cx < 0 ? 0 : size.cx;
        size.cy = size.cy < 0 ? 0 : size.cy;
        // An unchanged size skips SetSize, which spares OnSize calls and further dirty marks on
        // each layout.
        if (size.cx != child->m_size.cx || size.cy != child->m_size.cy)
            child->SetSize(size);
    }
}

bool CControl::OnClose() {
    return true;
}

bool CControl::OnDragBegin(Point point) {
    (void)point;
    return false;
}

void CControl::OnDrop(Point point) {
    (void)point;
}

void CControl::OnFocus(bool gained) {
    (void)gained;
}

bool CControl::OnChar(int character, int modifiers) {
    // The root passes the key to the focused control. When that control runs this same default,
    // s_focus equals this and the call ends with false instead of recursing.
    if (s_focus && s_focus != this)
        return s_focus->OnChar(character, modifiers);
    return false;
}

bool CControl::OnKeyDown(int key, int modifiers, int repeat) {
    bool handled = false;
    if (s_focus && s_focus != this)
        handled = s_focus->OnKeyDown(key, modifiers, repeat);
    // The focused control comes first; only a Tab it didn't handle moves the focus.
    if (handled || !s_focus || key != PANEL_KEY_TAB)
        return handled;
    const bool forward = !(modifiers & PANEL_MOD_SHIFT);
    CControl* start = s_focus;
    CControl* next;
    // Starts with the children of the focused control if it shows any, otherwise with what follows
    // it in the walk.
    if (!start->IsCollapsed() && start->m_children.Head())
        next = Descend(start, forward);
    else
        next = WalkNext(start, forward);
    for (; next; next = WalkNext(next, forward)) {
        if (next->CanFocus()) {
            SetFocusControl(next);
            break;
        }
    }
    // Tab counts as handled even if the walk passed the root without finding a control to focus;
    // the focus then stays where it was.
    return true;
}

bool CControl::OnKeyUp(int key, int modifiers) {
    if (s_focus && s_focus != this)
        return s_focus->OnKeyUp(key, modifiers);
    return false;
}

//============================================================================
// Mouse routing
//============================================================================

CControl* CControl::HitTest(Point point) {
    // A capture anywhere at or below this control wins, wherever the point is. The result may then
    // lie several levels down or be this control itself, which is why the callers compare it with
    // this before forwarding.
    if (s_capture) {
        for (const CControl* ptr = s_capture; ptr; ptr = ptr->m_parent) {
            if (ptr == this)
                return s_capture;
        }
    }
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child)) {
        // The far edges are exclusive: a child at x = 10 with width 20 takes 10 to 29, so
        // neighbours never share a pixel. Where children overlap, the first in the list gets the
        // event.
        if (point.x >= child->m_position.x && point.y >= child->m_position.y &&
            point.x < child->m_position.x + child->m_size.cx && point.y < child->m_position.y + child->m_size.cy)
            return child;
    }
    return nullptr;
}

Point CControl::ToChild(CControl* target, Point point) const {
    // Uses the whole chain of offsets, since a captured target needn't be a direct child.
    const Point offset = target->OffsetFrom(this);
    return Point{point.x - offset.x, point.y - offset.y};
}

void CControl::OnMouseDoubleClick(int button, int modifiers, Point point) {
    CControl* target = HitTest(point);
    if (target && target != this)
        target->OnMouseDoubleClick(button, modifiers, ToChild(target, point));
}

CControl* CControl::OnMouseDown(int button, int modifiers, Point point) {
    CControl* target = HitTest(point);
    if (!target || target == this)
        return nullptr;
    return target->OnMouseDown(button, modifiers, ToChild(target, point));
}

void CControl::OnMouseMove(int modifiers, Point point) {
    CControl* target = HitTest(point);
    if (target && target != this)
        target->OnMouseMove(modifiers, ToChild(target, point));
}

void CControl::OnMouseUp(int button, int modifiers, Point point) {
    CControl* target = HitTest(point);
    if (target && target != this)
        target->OnMouseUp(button, modifiers, ToChild(target, point));
    WindowSetSystemCursor(WINDOW_CURSOR_ARROW);
}

bool CControl::OnMouseWheel(int delta, int modifiers, Point point) {
    CControl* target = HitTest(point);
    if (!target || target == this)
        return false;
    return target->OnMouseWheel(delta, modifiers, ToChild(target, point));
}

//============================================================================
// Painting and the rest
//============================================================================

void CControl::Paint(IPainter* painter) {
    // Must precede the loop, which uses the children's positions and sizes both to skip and to
    // draw them.
    if (m_layoutDirty) {
        Layout();
        m_layoutDirty = false;
    }
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child))
        PaintChild(painter, child);
}

void CControl::PaintChild(IPainter* painter, CControl* child) {
    if (!child->m_size.cx || !child->m_size.cy)
        return;
    const Rect rect{child->m_position.x, child->m_position.y, child->m_position.x + child->m_size.cx,
                    child->m_position.y + child->m_size.cy};
    // Tested before the translation, because the rectangle is in this control's coordinates.
    if (!painter->IsRectVisible(&rect))
        return;
    painter->PushTransform();
    painter->Translate(&child->m_position);
    // The flag belongs to the parent and covers its children; the clip is set after the
    // translation, so the child's area starts at 0, 0.
    const bool clip = (m_paintFlags & CONTROL_PAINT_CLIP_CHILDREN) != 0;
    if (clip) {
        painter->PushClip();
        const Rect own{0, 0, child->m_size.cx, child->m_size.cy};
        painter->ClipRect(&own);
    }
    child->Paint(painter);
    // The pops mirror the pushes, so the next sibling starts with the same transform and clip.
    if (clip)
        painter->PopClip();
    painter->PopTransform();
}

void CControl::OnPaletteChanged() {
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child))
        child->OnPaletteChanged();
}

void CControl::OnWindowMoved() {}

void CControl::LoadPrefs(Xml::IXmlNode* element) {
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child))
        child->LoadPrefs(element);
}

void CControl::SavePrefs(Xml::IXmlNode* element) {
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child))
        child->SavePrefs(element);
}

void CControl::OnSize(Size size) {
    (void)size;
}

void CControl::Place(Point position, Size size) {
    m_position = position;
    size.cx = size.cx < 0 ? 0 : size.cx;
    size.cy = size.cy < 0 ? 0 : size.cy;
    // A move with the same size calls neither OnSize nor Invalidate, so the caller sees to any
    // repaint.
    if (size.cx != m_size.cx || size.cy != m_size.cy)
        SetSize(size);
}

void CControl::SetSize(Size size) {
    // The new size and the dirty flag are in place before OnSize, so an override sees the final
    // state.
    m_size = size;
    m_layoutDirty = true;
    OnSize(size);
    Invalidate();
}

void CControl::OnEvent(int event) {
    (void)event;
}

bool CControl::SetValueText(const wchar* text) {
    (void)text;
    return false;
}

void CControl::RefreshValue() {
    Invalidate();
}

void PanelMakeUniqueName(char* out, uint32_t bytes) {
    static uint32_t s_nameCounter = 0;
    // Gives __0__, then __1__ and so on, from one counter shared by all callers. The longest
    // result, for 4294967295, takes 15 bytes with its terminator.
    StrPrintf(out, bytes, "__%u__", s_nameCounter++);
}

}  // namespace NPanel
