/*
 * Ties a root control to a native window. Messages come in through the native part to
 * HandleMessage, which offers mouse input to the frame first, translates points and keys, and
 * calls the control handlers. Invalidated areas gather in one dirty rectangle, and a single posted
 * paint message leads to PaintCycle. Notifications from controls are queued and delivered after
 * input has been handled. A slot table shared by all panel windows records which of them have a
 * native part; its entries are reused, and the table is freed with the last native window.
 */
#include "Services/Panel/PnWindow.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/Panel/PnNonClient.h"

namespace NPanel {

// The native part: hands every message of its window to the panel window.
class CPanelNativeWindow final : public ::CWindow {
public:
    CPanelNativeWindow(NPanel::CWindow* owner, const char* title, int32_t x, int32_t y, uint32_t width,
                       uint32_t height, uint32_t flags)
        : ::CWindow(title, x, y, width, height, flags), m_owner(owner) {}
    bool OnMessage(const WindowMsg& msg) override {
        // The message may destroy this native window, and the hook the owner.
        NPanel::CWindow* owner = m_owner;
        owner->OnMessageBegin();
        const bool answered = owner->HandleMessage(msg);
        owner->OnMessageDone();
        return answered;
    }

private:
    // Not owned: the panel window creates this object and deletes it in DestroyNativeWindow.
    NPanel::CWindow* m_owner;
};

namespace {

constexpr uint32_t PANEL_NOTIFY_GROW_STEP = 9;
constexpr uint32_t PANEL_TITLE_GROW_STEP = 256;
const int32_t PANEL_FALLBACK_WORK_AREA[4] = {200, 200, 600, 600};

struct WindowSlot {
    NPanel::CWindow* object;
    ::CWindow* handle;
};

// Indexed by CWindow's m_slot. An entry with a null handle is free, and its index is in
// s_freeSlots.
TFArray<WindowSlot> s_windowTable;
TFArray<int> s_freeSlots;

struct KeyRow {
    uint32_t virtualKey;
    int code;
};

// Two virtual keys may share a code, as both plus keys do. PanelTranslateKey passes on unchanged a
// key that has no row.
constexpr KeyRow PANEL_KEY_TABLE[] = {
    {WINDOW_VK_BACK, PANEL_KEY_BACKSPACE},     {WINDOW_VK_TAB, PANEL_KEY_TAB},
    {WINDOW_VK_RETURN, PANEL_KEY_ENTER},       {WINDOW_VK_CAPITAL, PANEL_KEY_CAPS_LOCK},
    {WINDOW_VK_ESCAPE, PANEL_KEY_ESCAPE},      {WINDOW_VK_SPACE, PANEL_KEY_SPACE},
    {WINDOW_VK_PRIOR, PANEL_KEY_PAGE_UP},      {WINDOW_VK_NEXT, PANEL_KEY_PAGE_DOWN},
    {WINDOW_VK_END, PANEL_KEY_END},            {WINDOW_VK_HOME, PANEL_KEY_HOME},
    {WINDOW_VK_LEFT, PANEL_KEY_LEFT},          {WINDOW_VK_UP, PANEL_KEY_UP},
    {WINDOW_VK_RIGHT, PANEL_KEY_RIGHT},        {WINDOW_VK_DOWN, PANEL_KEY_DOWN},
    {WINDOW_VK_DELETE, PANEL_KEY_DELETE},      {WINDOW_VK_ADD, PANEL_KEY_PLUS},
    {WINDOW_VK_OEM_PLUS, PANEL_KEY_PLUS},      {WINDOW_VK_SUBTRACT, PANEL_KEY_MINUS},
    {WINDOW_VK_OEM_MINUS, PANEL_KEY_MINUS},    {WINDOW_VK_OEM_4, PANEL_KEY_LEFT_BRACKET},
    {WINDOW_VK_OEM_6, PANEL_KEY_RIGHT_BRACKET},
};

int MouseModifiers() {
    const uint32_t keys = WindowGetKeyModifiers();
    return ((keys & WINDOW_MOD_CTRL) ? PANEL_MOUSE_CTRL : 0) | ((keys & WINDOW_MOD_SHIFT) ? PANEL_MOUSE_SHIFT : 0);
}

int KeyModifiers() {
    const uint32_t keys = WindowGetKeyModifiers();
    return ((keys & WINDOW_MOD_ALT) ? PANEL_MOD_ALT : 0) | ((keys & WINDOW_MOD_CTRL) ? PANEL_MOD_CTRL : 0) |
           ((keys & WINDOW_MOD_SHIFT) ? PANEL_MOD_SHIFT : 0);
}

// An inverted rectangle counts as empty too.
bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

int PanelTranslateKey(uint32_t virtualKey) {
    for (const KeyRow& row : PANEL_KEY_TABLE) {
        if (row.virtualKey == virtualKey)
            return row.code;
    }
    return static_cast<int>(virtualKey);
}

int PanelTranslateChar(uint32_t character) {
    switch (character) {
        case 3: return PANEL_KEY_COPY;
        case 24: return PANEL_KEY_CUT;
        case 22: return PANEL_KEY_PASTE;
        case 8: return PANEL_KEY_BACKSPACE;
        case 13: return PANEL_KEY_ENTER;
        // Of the codes 2 to 29 only the five above get through; Escape, 27, gives -1. The rest
        // pass unchanged.
        default: return character < 2 || character >= 30 ? static_cast<int>(character) : -1;
    }
}

Point PanelClientToScreen(const ::CWindow* native, Point point) {
    if (!native)
        return point;
    int32_t x = 0;
    int32_t y = 0;
    native->GetPosition(&x, &y);
    int32_t inset[4];
    native->GetClientInset(inset);
    // The first two insets are the left and top borders: a window at (100, 50) with insets 4 and
    // 22 puts client point (10, 10) at (114, 82).
    return Point{point.x + x + inset[0], point.y + y + inset[1]};
}

//============================================================================
// CWindow
//============================================================================

CWindow::CWindow() : CControl(CONTROL_TYPE_WINDOW) {
    m_posted.SetGrowStep(PANEL_NOTIFY_GROW_STEP);
}

CWindow::~CWindow() {
    DestroyNativeWindow();
    // Notifications still queued are dropped without a call, but their copied names must be freed.
    for (PostedNotify& record : m_posted)
        MemFree(record.name);
    m_posted.Free();
}

CWindow* CWindow::FromSlot(int slot) {
    if (slot < 0 || static_cast<uint32_t>(slot) >= s_windowTable.Count())
        return nullptr;
    const WindowSlot& entry = s_windowTable[static_cast<uint32_t>(slot)];
    // A freed slot gives null, as does an index outside the table.
    return entry.handle ? entry.object : nullptr;
}

IPainter* CWindow::CreateNativeWindow(uint32_t flags, ::CWindow* parent) {
    // Only a root control may have a native window.
    ASSERTMSG(!m_parent, "!m_parent");
    // Freed indices are used again before the table grows.
    if (s_freeSlots.Count())
        m_slot = s_freeSlots.Pop();
    else
        m_slot = static_cast<int>(s_windowTable.Add(WindowSlot{nullptr, nullptr}));
    m_windowFlags = flags;
    m_parentWindow = parent;
    int32_t x = m_position.x;
    int32_t y = m_position.y;
    // A pop-up keeps its own position; other windows are centred: 400 wide on a screen of 1920
    // starts at x 760.
    if (!(flags & WINDOW_FLAG_POPUP)) {
        int32_t screenWidth = 0;
        int32_t screenHeight = 0;
        WindowGetScreenSize(&screenWidth, &screenHeight);
        // A window larger than the screen starts at its top-left corner.
        x = screenWidth > m_size.cx ? (screenWidth - m_size.cx) / 2 : 0;
        y = screenHeight > m_size.cy ? (screenHeight - m_size.cy) / 2 : 0;
    }
    m_native = new CPanelNativeWindow(this, m_title.Str(), x, y, static_cast<uint32_t>(m_size.cx),
                                      static_cast<uint32_t>(m_size.cy),
                                      (flags & WINDOW_FLAG_POPUP) ? WINDOW_CREATE_POPUP : 0);
    s_windowTable[static_cast<uint32_t>(m_slot)] = WindowSlot{this, m_native};
    if (!(flags & WINDOW_FLAG_POPUP)) {
        uint32_t style = FRAME_NONE;
        // A frameless window still gets a frame object, with the style FRAME_NONE; a pop-up gets
        // none at all.
        if (!(flags & WINDOW_FLAG_FRAMELESS)) {
            style = (flags & WINDOW_FLAG_FIXED_SIZE) ? 0 : FRAME_RESIZABLE;
            if (!(flags & WINDOW_FLAG_TOOL))
                style |= FRAME_MIN_MAX;
        }
        m_frame = PanelFrameInstall(this, style);
    }
    // Read back from the native window, so the placement holds what it really has.
    m_native->GetPosition(&x, &y);
    m_placementRect = Rect{x, y, x + static_cast<int32_t>(m_native->GetWidth()),
                           y + static_cast<int32_t>(m_native->GetHeight())};
    m_paint = PainterCreate(m_native, true);
    Invalidate();
    return m_paint;
}

void CWindow::DestroyNativeWindow() {
    // Makes a second call harmless, such as the destructor's after a close message.
    if (m_slot < 0)
        return;
    // Must come while the native window still exists; GetPlacement answers from the saved values
    // afterwards.
    SavePlacement();
    s_windowTable[static_cast<uint32_t>(m_slot)] = WindowSlot{nullptr, nullptr};
    s_freeSlots.Add(m_slot);
    m_slot = -1;
    // When each slot is free no window is left, and both arrays can go.
    if (s_freeSlots.Count() == s_windowTable.Count()) {
        s_windowTable.Free();
        s_freeSlots.Free();
    }
    // The painter and the frame work on the native window, so they are deleted before it.
    delete m_paint;
    m_paint = nullptr;
    PanelFrameDestroy(m_frame);
    m_frame = nullptr;
    delete m_native;
    m_native = nullptr;
    m_paintPosted = false;
}

void CWindow::SavePlacement() {
    if (!m_native || !m_native->GetWindow())
        return;
    int32_t x = 0;
    int32_t y = 0;
    m_native->GetPosition(&x, &y);
    m_maximized = m_native->IsMaximized();
    // A maximized window leaves the rectangle alone, so that it keeps the size to restore to.
    if (!m_maximized)
        m_placementRect = Rect{x, y, x + static_cast<int32_t>(m_native->GetWidth()),
                               y + static_cast<int32_t>(m_native->GetHeight())};
}

Size CWindow::ClientSize() const {
    int32_t inset[4];
    m_native->GetClientInset(inset);
    // Window size less the borders: 400 wide with 4 on each side leaves 392. Borders wider than
    // the window give 0, not a negative size. Needs a native window.
    const int32_t width = static_cast<int32_t>(m_native->GetWidth()) - inset[0] - inset[2];
    const int32_t height = static_cast<int32_t>(m_native->GetHeight()) - inset[1] - inset[3];
    return Size{width > 0 ? width : 0, height > 0 ? height : 0};
}

void CWindow::SetTitle(const wchar* title) {
    char utf8[PANEL_TITLE_BYTES];
    StrUtf16ToUtf8(utf8, title ? title : u"", sizeof(utf8));
    if (!m_title.Alloc())
        m_title.SetAlloc(PANEL_TITLE_GROW_STEP);
    // The fixed format keeps a percent sign in the title literal. The title is also kept without a
    // native window, for CreateNativeWindow to use.
    m_title.Printf("%s", utf8);
    if (m_native) {
        m_native->SetTitle(m_title.Str());
        // The frame has to be repainted for the new title, though no client area is dirty.
        if (m_frame && !m_paintPosted) {
            m_paintPosted = true;
            m_native->PostMessage(WINDOW_MSG_PAINT, 0, 0);
        }
    }
}

::CWindow* CWindow::GetNativeHandle() const {
    return m_native;
}

bool CWindow::HasParentWindow() const {
    return m_native && m_parentWindow;
}

void CWindow::GiveNativeFocus() {
    if (m_native)
        m_native->Focus();
}

void CWindow::GetPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height, bool* maximized) {
    if (m_native)
        SavePlacement();
    *x = m_placementRect.left;
    *y = m_placementRect.top;
    *width = m_placementRect.right - m_placementRect.left;
    *height = m_placementRect.bottom - m_placementRect.top;
    *maximized = m_maximized;
}

void CWindow::MoveTo(int32_t x, int32_t y, int32_t width, int32_t height, bool maximize) {
    ASSERTMSG(m_native, "window");
    int32_t area[4];
    if (!WindowGetWorkArea(x, y, area)) {
        for (int i = 0; i < 4; ++i)
            area[i] = PANEL_FALLBACK_WORK_AREA[i];
    }
    if (x < area[0] && y < area[3]) {
        x += area[0];
        y += area[1];
    }
    // Set before maximizing, so it records the normal rectangle.
    m_placementRect = Rect{x, y, x + width, y + height};
    m_native->SetRect(x, y, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    m_maximized = maximize;
    if (maximize)
        m_native->Maximize();
    if (m_frame)
        PanelFrameApplyMinimum(m_frame);
    // The size the window really got decides, and the controls are laid out again only if it
    // differs.
    const Size size = ClientSize();
    if (size.cx != m_size.cx || size.cy != m_size.cy)
        SetSize(size);
    Invalidate();
}

void CWindow::Minimize() {
    if (m_native)
        m_native->Minimize();
}

void CWindow::Restore() {
    if (m_native)
        m_native->Restore();
}

Point CWindow::PlaceInWorkArea(Point point, Size size) {
    // The screen position of the client origin; (0, 0) without a native window.
    const Point origin = PanelClientToScreen(m_native, Point{0, 0});
    const int32_t wx = origin.x;
    const int32_t wy = origin.y;
    Point screen{point.x + wx, point.y + wy};
    int32_t area[4];
    if (WindowGetWorkArea(screen.x, screen.y, area)) {
        // Moves the box left until it fits: with the area ending at 1920, a box 100 wide at 1900
        // goes to 1820. The bottom edge works the same way, and the result goes back to client
        // coordinates.
        if (screen.x + size.cx > area[2])
            screen.x = area[2] - size.cx;
        if (screen.y + size.cy > area[3])
            screen.y = area[3] - size.cy;
    }
    return Point{screen.x - wx, screen.y - wy};
}

//----------------------------------------------------------------------------
// Services for the controls
//----------------------------------------------------------------------------

void CWindow::CreateCaret(Size size) {
    if (!m_native)
        return;
    // Nothing is drawn here; PaintCycle draws the caret.
    m_caretSize = size;
    m_caretShown = true;
    Invalidate();
}

void CWindow::DestroyCaret() {
    // The repaint takes the drawn caret off the window.
    if (m_caretShown)
        Invalidate();
    m_caretShown = false;
}

void CWindow::SetCaretPos(Point point) {
    m_caretPos = point;
    if (m_caretShown)
        Invalidate();
}

void CWindow::SetCursor(int cursor) {
    // Other values are ignored and leave the cursor as it is.
    if (m_native && cursor >= PANEL_CURSOR_ARROW && cursor <= PANEL_CURSOR_SIZE_NS)
        WindowSetSystemCursor(static_cast<uint32_t>(cursor));
}

void CWindow::SetCapture(bool capture) {
    if (m_native)
        WindowCaptureMouse(capture);
}

IPainter* CWindow::BeginPaint() {
    ASSERTMSG(m_paint, "m_paint");
    SetupFont(m_paint);
    return m_paint;
}

void CWindow::EndPaint(IPainter* painter) {
    (void)painter;
}

void CWindow::InvalidateRect(Rect rect) {
    if (!m_native) {
        CControl::InvalidateRect(rect);
        return;
    }
    // An empty rectangle is replaced, not joined, or its zero corner would stretch the area to the
    // origin.
    if (IsEmpty(m_dirty)) {
        m_dirty = rect;
    } else {
        // The smallest rectangle around both: (0, 0, 10, 10) and (50, 20, 60, 40) give (0, 0, 60,
        // 40).
        m_dirty.left = rect.left < m_dirty.left ? rect.left : m_dirty.left;
        m_dirty.top = rect.top < m_dirty.top ? rect.top : m_dirty.top;
        m_dirty.right = rect.right > m_dirty.right ? rect.right : m_dirty.right;
        m_dirty.bottom = rect.bottom > m_dirty.bottom ? rect.bottom : m_dirty.bottom;
    }
    // One message serves all areas added until PaintCycle clears the flag.
    if (!m_paintPosted) {
        m_paintPosted = true;
        m_native->PostMessage(WINDOW_MSG_PAINT, 0, 0);
    }
}

void CWindow::Invalidate() {
    if (!m_native) {
        CControl::Invalidate();
        return;
    }
    // Drops older areas, which may reach beyond the present size.
    m_dirty = Rect{};
    InvalidateRect(Rect{0, 0, m_size.cx, m_size.cy});
}

void CWindow::OnSize(Size size) {
    (void)size;
    // The painter takes the window's new size; its fonts stay cached.
    if (m_native && m_paint)
        m_paint->AttachWindowDC();
    Invalidate();
}

//----------------------------------------------------------------------------
// Notifications
//----------------------------------------------------------------------------

void CWindow::PostNotify(ControlCallback callback, void* user, const char* name, int argument) {
    // The name is copied because delivery comes later, when the caller's string may be gone; null
    // becomes an empty string.
    m_posted.Add(PostedNotify{callback, user, StrDup(name ? name : ""), argument});
    // Wakes the message loop, so the queue is delivered even if no input follows.
    if (m_native)
        m_native->PostMessage(WINDOW_MSG_NULL, 0, 0);
}

void CWindow::FlushNotifies() {
    // A callback can lead back here; the outer loop then delivers what is left.
    if (m_flushing)
        return;
    m_flushing = true;
    // The count is read on each pass, so notifications posted by a callback go out in the same
    // run. The record is copied because such a post can move the array.
    for (uint32_t i = 0; i < m_posted.Count(); ++i) {
        const PostedNotify record = m_posted[i];
        record.callback(record.user, record.name, record.argument);
    }
    // Names are freed only after the last callback has returned.
    for (PostedNotify& record : m_posted)
        MemFree(record.name);
    m_posted.SetCount(0);
    m_flushing = false;
}

void CWindow::RefreshAllWindows() {
    // The count is read again on each pass, as a handler could close windows and shrink the table.
    for (uint32_t i = 0; i < s_windowTable.Count(); ++i) {
        CWindow* window = FromSlot(static_cast<int>(i));
        if (!window)
            continue;
        window->OnPaletteChanged();
        window->Invalidate();
    }
}

//----------------------------------------------------------------------------
// The message procedure
//----------------------------------------------------------------------------

void CWindow::PaintCycle() {
    // Cleared first, so that an invalidation during painting posts a new message.
    m_paintPosted = false;
    if (!m_paint)
        return;
    SetupFont(m_paint);
    if (!IsEmpty(m_dirty)) {
        // Taken and emptied before Paint, so areas made dirty while painting are kept for the next
        // cycle.
        const Rect update = m_dirty;
        m_dirty = Rect{};
        m_paint->PushClip();
        m_paint->ClipRect(&update);
        m_paint->SetUpdateRect(&update);
        Paint(m_paint);
        m_paint->SetUpdateRect(nullptr);
        m_paint->PopClip();
        const CControl* focusRoot = CControl::GetFocusControl();
        // Climbs to the root of the focused control: the caret shows only in the window that holds
        // the focus.
        while (focusRoot && focusRoot->GetParent())
            focusRoot = focusRoot->GetParent();
        if (m_caretShown && focusRoot == this) {
            const Rect caret{m_caretPos.x, m_caretPos.y, m_caretPos.x + m_caretSize.cx,
                             m_caretPos.y + m_caretSize.cy};
            m_paint->XorRect(&caret);
        }
    }
    // Outside the dirty test, because a title change asks for a paint with nothing dirty.
    if (m_frame)
        PanelFramePaint(m_frame);
    m_paint->PresentClient();
}

// After a key event: a key no control took goes to the owner panel's
// controls first.
bool CWindow::HandleKeyResult(const WindowMsg& msg, bool handled) {
    // Notifications raised by the key go out before the key is passed on.
    FlushNotifies();
    if (handled || !m_parentWindow)
        return true;
    // The owner gets the message as it came and translates it itself; its answer is not used.
    m_parentWindow->OnMessage(msg);
    return true;
}

bool CWindow::HandleMessage(const WindowMsg& incoming) {
    WindowMsg msg = incoming;
    if (msg.message >= WINDOW_MSG_MOUSEMOVE && msg.message <= WINDOW_MSG_XBUTTONUP && m_native) {
        // The frame sees the point in window coordinates, before the insets are taken off, and may
        // keep the message.
        if (m_frame && PanelFrameHandleMouse(m_frame, msg))
            return true;
        // Mouse points in the client area's coordinates.
        int32_t inset[4];
        m_native->GetClientInset(inset);
        msg.lParam = WindowMakePointParam(WindowPointParamX(msg.lParam) - inset[0],
                                          WindowPointParamY(msg.lParam) - inset[1]);
    }
    switch (msg.message) {
        case WINDOW_MSG_NULL:
            FlushNotifies();
            return true;
        case WINDOW_MSG_SIZE:
            // The layer reports a resize here and a move separately; both
            // change the window's position.
            if (msg.wParam != WINDOW_SIZE_MINIMIZED && m_native)
                SetSize(ClientSize());
            OnWindowMoved();
            return true;
        case WINDOW_MSG_ACTIVATEAPP:
            // When the application loses activation, an open pop-up closes. The close is posted,
            // so it runs as a message of its own.
            if (!msg.wParam && (m_windowFlags & WINDOW_FLAG_POPUP) && m_native)
                m_native->PostMessage(WINDOW_MSG_CLOSE, 0, 0);
            return true;
        case WINDOW_MSG_PAINT:
            PaintCycle();
            return true;
        case WINDOW_MSG_CLOSE:
            // OnClose can refuse by returning false.
            if (OnClose())
                DestroyNativeWindow();
            return true;
        case WINDOW_MSG_MOVE:
            OnWindowMoved();
            return true;
        case WINDOW_MSG_KEYDOWN:
        case WINDOW_MSG_SYSKEYDOWN:
            return HandleKeyResult(msg, OnKeyDown(PanelTranslateKey(static_cast<uint32_t>(msg.wParam)),
                                                  KeyModifiers(),
                                                  (msg.lParam & WINDOW_KEY_WAS_DOWN) ? PANEL_KEY_REPEAT : 0));
        case WINDOW_MSG_KEYUP:
        case WINDOW_MSG_SYSKEYUP:
            return HandleKeyResult(msg,
                                   OnKeyUp(PanelTranslateKey(static_cast<uint32_t>(msg.wParam)), KeyModifiers()));
        case WINDOW_MSG_CHAR: {
            const int character = PanelTranslateChar(static_cast<uint32_t>(msg.wParam));
            // A dropped character, -1, skips OnChar and counts as not handled, so the owner window
            // still gets the message.
            return HandleKeyResult(msg, character >= 0 && OnChar(character, KeyModifiers()));
        }
        case WINDOW_MSG_MOUSEMOVE:
            // No flush here or for the wheel; the message posted by PostNotify delivers what these
            // queue.
            OnMouseMove(MouseModifiers(), Point{WindowPointParamX(msg.lParam), WindowPointParamY(msg.lParam)});
            return true;
        case WINDOW_MSG_LBUTTONDOWN:
        case WINDOW_MSG_RBUTTONDOWN:
        case WINDOW_MSG_MBUTTONDOWN: {
            const int button = msg.message == WINDOW_MSG_LBUTTONDOWN   ? PANEL_BUTTON_LEFT
                               : msg.message == WINDOW_MSG_RBUTTONDOWN ? PANEL_BUTTON_RIGHT
                                                                       : PANEL_BUTTON_MIDDLE;
            OnMouseDown(button, MouseModifiers(), Point{WindowPointParamX(msg.lParam), WindowPointParamY(msg.lParam)});
            FlushNotifies();
            return true;
        }
        case WINDOW_MSG_LBUTTONUP:
        case WINDOW_MSG_RBUTTONUP:
        case WINDOW_MSG_MBUTTONUP: {
            const int button = msg.message == WINDOW_MSG_LBUTTONUP   ? PANEL_BUTTON_LEFT
                               : msg.message == WINDOW_MSG_RBUTTONUP ? PANEL_BUTTON_RIGHT
                                                                     : PANEL_BUTTON_MIDDLE;
            OnMouseUp(button, MouseModifiers(), Point{WindowPointParamX(msg.lParam), WindowPointParamY(msg.lParam)});
            FlushNotifies();
            return true;
        }
        case WINDOW_MSG_LBUTTONDBLCLK:
            OnMouseDoubleClick(PANEL_BUTTON_LEFT, MouseModifiers(),
                               Point{WindowPointParamX(msg.lParam), WindowPointParamY(msg.lParam)});
            FlushNotifies();
            return true;
        case WINDOW_MSG_MOUSEWHEEL:
            // The high word is a signed step: 0xFF88 gives -120.
            OnMouseWheel(static_cast<int16_t>((msg.wParam >> 16) & 0xFFFF), MouseModifiers(),
                         Point{WindowPointParamX(msg.lParam), WindowPointParamY(msg.lParam)});
            return true;
        default:
            // Nothing of a panel window goes on to the game's input layer.
            return true;
    }
}

}  // namespace NPanel
