/*
 * Draws and runs a window frame built from fixed pixel bands around the client area.
 * PanelFrameInstall grows the window by those bands and hooks the native hit test to
 * PanelFrameHitTest, the same function PanelFrameHandleMouse uses to sort clicks. A press on a
 * button is remembered in the frame's pressed bits, which PanelFramePaint shows and the matching
 * release turns into an action. All geometry is in whole-window pixels and derives from the cached
 * size, so the entry points refresh that size before they use it.
 */
#include "Services/Panel/PnNonClient.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnWindow.h"

namespace NPanel {

namespace {

constexpr uint32_t FRAME_TITLE_CHARS = 128;
constexpr int FRAME_FONT_HEIGHT = 18;
const wchar FRAME_FONT_FACE[] = u"Century Gothic";

// Left and top belong to the rectangle, right and bottom do not. Neighbouring buttons that share
// an edge therefore never both match, and an empty Rect{} matches no point, which is how absent
// buttons drop out of the hit test.
bool Inside(const Rect& r, Point p) {
    return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom;
}

// Without a native window the last known size stays in place.
void RefreshSize(PanelFrame* frame) {
    ::CWindow* native = frame->window->GetNativeHandle();
    if (native)
        frame->size = Size{static_cast<int32_t>(native->GetWidth()), static_cast<int32_t>(native->GetHeight())};
}

// Runs when the native window asks what lies under a point. The size is read again first, because
// the button and edge positions depend on the current width and height.
uint32_t HitTestHook(void* data, int32_t x, int32_t y) {
    PanelFrame* frame = static_cast<PanelFrame*>(data);
    RefreshSize(frame);
    return static_cast<uint32_t>(PanelFrameHitTest(frame, Point{x, y}));
}

// Maps a hit code to its bit in PanelFrame::pressed. Zero doubles as "not a button", and
// PanelFrameHandleMouse relies on that when it tests the result as a condition.
uint32_t PressedBit(int hitCode) {
    switch (hitCode) {
        case FRAME_HT_CLOSE: return FRAME_PRESSED_CLOSE;
        case FRAME_HT_PALETTE: return FRAME_PRESSED_PALETTE;
        case FRAME_HT_MAXIMIZE: return FRAME_PRESSED_MAXIMIZE;
        case FRAME_HT_MINIMIZE: return FRAME_PRESSED_MINIMIZE;
        default: return 0;
    }
}

}  // namespace

// The zeroed allocation leaves painter null and pressed clear. A frame is returned even with no
// native window or with FRAME_NONE; the caller hands it to PanelFrameDestroy in each case.
PanelFrame* PanelFrameInstall(CWindow* window, uint32_t style) {
    PanelFrame* frame =
        static_cast<PanelFrame*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(PanelFrame), MEM_CATEGORY_UI));
    frame->style = style;
    frame->window = window;
    ::CWindow* native = window->GetNativeHandle();
    RefreshSize(frame);
    if (!native || (style & FRAME_NONE))
        return frame;
    int32_t x = 0;
    int32_t y = 0;
    native->GetPosition(&x, &y);
    native->SetClientInset(FRAME_BORDER, FRAME_TOP, FRAME_BORDER, FRAME_BORDER);
    // The origin moves up and left by the frame's bands so the client area stays where it was on
    // screen. A 400x300 client at (100, 100) becomes a 416x348 window at (92, 60).
    native->SetRect(x - FRAME_BORDER, y - FRAME_TOP, static_cast<uint32_t>(frame->size.cx + 2 * FRAME_BORDER),
                    static_cast<uint32_t>(frame->size.cy + FRAME_TOP + FRAME_BORDER));
    // The native window now holds a pointer to the frame, so the hook has to be cleared before the
    // frame is freed.
    native->SetHitTest(HitTestHook, frame);
    RefreshSize(frame);
    PanelFrameApplyMinimum(frame);
    return frame;
}

// Drags stop at the minimum size; a window placed smaller keeps its size.
void PanelFrameApplyMinimum(PanelFrame* frame) {
    ::CWindow* native = frame->window->GetNativeHandle();
    if (!native || (frame->style & FRAME_NONE) || !(frame->style & FRAME_RESIZABLE))
        return;
    RefreshSize(frame);
    const int32_t width = PANEL_MIN_WIDTH + 2 * FRAME_BORDER;
    const int32_t height = PANEL_MIN_HEIGHT + FRAME_TOP + FRAME_BORDER;
    // Takes the smaller of the current size and the framed minimum on each axis separately. A
    // window narrower than the minimum but tall enough keeps its own width as the limit and gets
    // the normal minimum height.
    native->SetMinimumSize(static_cast<uint32_t>(frame->size.cx < width ? frame->size.cx : width),
                           static_cast<uint32_t>(frame->size.cy < height ? frame->size.cy : height));
}

void PanelFrameDestroy(PanelFrame* frame) {
    if (!frame)
        return;
    // Unhooks first, so that the native window cannot call HitTestHook with a freed frame. The
    // painter comes from new and the frame from the arena allocator, hence the two ways of
    // freeing.
    if (::CWindow* native = frame->window->GetNativeHandle())
        native->SetHitTest(nullptr, nullptr);
    delete frame->painter;
    MemFree(frame);
}

// Buttons are 14x14 squares placed from the right edge, so they follow a resize. With w = 416 and
// FRAME_MIN_MAX, close spans 389 to 403 and palette 347 to 361; without that style, palette moves
// into the maximise slot at 375 to 389.
Rect PanelFrameButtonRect(const PanelFrame* frame, int hitCode) {
    const int32_t w = frame->size.cx;
    const bool minMax = (frame->style & FRAME_MIN_MAX) != 0;
    if (frame->style & FRAME_NONE)
        return Rect{};
    switch (hitCode) {
        case FRAME_HT_CLOSE: return Rect{w - 27, 13, w - 13, 27};
        case FRAME_HT_MAXIMIZE: return minMax ? Rect{w - 41, 13, w - 27, 27} : Rect{};
        case FRAME_HT_MINIMIZE: return minMax ? Rect{w - 55, 13, w - 41, 27} : Rect{};
        case FRAME_HT_PALETTE: return minMax ? Rect{w - 69, 13, w - 55, 27} : Rect{w - 41, 13, w - 27, 27};
        default: return Rect{};
    }
}

int PanelFrameHitTest(const PanelFrame* frame, Point p) {
    if (frame->style & FRAME_NONE)
        return FRAME_HT_CLIENT;
    const int32_t w = frame->size.cx;
    const int32_t h = frame->size.cy;
    const int buttons[4] = {FRAME_HT_MINIMIZE, FRAME_HT_MAXIMIZE, FRAME_HT_CLOSE, FRAME_HT_PALETTE};
    // Buttons come before the caption because they lie inside its rectangle and would otherwise be
    // reported as caption.
    for (int code : buttons) {
        if (Inside(PanelFrameButtonRect(frame, code), p))
            return code;
    }
    if (Inside(Rect{FRAME_BORDER, FRAME_BORDER, w - FRAME_BORDER, FRAME_CAPTION_BOTTOM}, p))
        return FRAME_HT_CAPTION;
    if (frame->style & FRAME_RESIZABLE) {
        const bool left = p.x < FRAME_BORDER;
        const bool right = p.x >= w - FRAME_BORDER;
        const bool top = p.y < FRAME_BORDER;
        const bool bottom = p.y >= h - FRAME_BORDER;
        // Corners are tested before plain edges, since a corner point satisfies two edge
        // conditions at once and would be reported as a single edge.
        if (right && bottom)
            return FRAME_HT_BOTTOM_RIGHT;
        if (bottom && left)
            return FRAME_HT_BOTTOM_LEFT;
        if (top && left)
            return FRAME_HT_TOP_LEFT;
        if (top && right)
            return FRAME_HT_TOP_RIGHT;
        if (bottom)
            return FRAME_HT_BOTTOM;
        if (right)
            return FRAME_HT_RIGHT;
        if (left)
            return FRAME_HT_LEFT;
        if (top)
            return FRAME_HT_TOP;
    }
    // Also the answer for the strip between caption and client, and for the borders of a window
    // that is not resizable. PanelFrameHandleMouse therefore works out inClient from coordinates
    // and does not rely on this code.
    return FRAME_HT_CLIENT;
}

bool PanelFrameHandleMouse(PanelFrame* frame, const WindowMsg& msg) {
    if (frame->style & FRAME_NONE)
        return false;
    RefreshSize(frame);
    const Point p{WindowPointParamX(msg.lParam), WindowPointParamY(msg.lParam)};
    const int hit = PanelFrameHitTest(frame, p);
    const bool inClient = p.x >= FRAME_BORDER && p.y >= FRAME_TOP && p.x < frame->size.cx - FRAME_BORDER &&
                          p.y < frame->size.cy - FRAME_BORDER;
    ::CWindow* native = frame->window->GetNativeHandle();
    switch (msg.message) {
        case WINDOW_MSG_LBUTTONDOWN:
        case WINDOW_MSG_LBUTTONDBLCLK:
            // A double click counts as a press too, so two quick clicks on a button act twice.
            // Capture keeps the release coming to this window even when the pointer has left it.
            if (PressedBit(hit)) {
                frame->pressed = PressedBit(hit);
                WindowCaptureMouse(true);
                frame->window->Invalidate();
                return true;
            }
            // A double click away from the buttons while one is still marked as pressed goes to
            // the release code below, which clears the mark and the capture without acting.
            if (msg.message == WINDOW_MSG_LBUTTONDBLCLK && frame->pressed)
                break;
            return !inClient;
        case WINDOW_MSG_LBUTTONUP:
            break;
        case WINDOW_MSG_MOUSEMOVE:
        case WINDOW_MSG_RBUTTONDOWN:
        case WINDOW_MSG_RBUTTONUP:
        case WINDOW_MSG_MBUTTONDOWN:
        case WINDOW_MSG_MBUTTONUP:
        case WINDOW_MSG_MOUSEWHEEL:
            // While a button is held these messages are not claimed, even over the frame.
            return !inClient && !frame->pressed;
        default:
            return false;
    }
    // A release: acts when it lies on the button that was pressed.
    if (!frame->pressed)
        return !inClient;
    // The mark is copied and cleared before the action runs, so the button is already up in the
    // frame's state when the window is minimised, resized or asked to close.
    const uint32_t pressed = frame->pressed;
    frame->pressed = 0;
    frame->window->Invalidate();
    WindowCaptureMouse(false);
    if (PressedBit(hit) != pressed || !native)
        return true;
    switch (pressed) {
        case FRAME_PRESSED_MINIMIZE: native->Minimize(); break;
        case FRAME_PRESSED_MAXIMIZE:
            if (native->IsMaximized())
                native->Restore();
            else
                native->Maximize();
            break;
        case FRAME_PRESSED_CLOSE: native->PostMessage(WINDOW_MSG_CLOSE, 0, 0); break;
        case FRAME_PRESSED_PALETTE: PanelCyclePalette(); break;
        default: break;
    }
    return true;
}

void PanelFramePaint(PanelFrame* frame) {
    ::CWindow* native = frame->window->GetNativeHandle();
    if (!native)
        return;
    // The painter is made unbuffered, so its surface covers the whole window, frame included.
    // Later paints attach again to pick up a changed window size.
    if (!frame->painter)
        frame->painter = PainterCreate(native, false);
    else
        frame->painter->AttachWindowDC();
    if (frame->style & FRAME_NONE)
        return;
    RefreshSize(frame);
    CPainter* painter = frame->painter;
    const int32_t w = frame->size.cx;
    const int32_t h = frame->size.cy;
    uint32_t border = 0;
    uint32_t caption = 0;
    uint32_t title = 0;
    PanelGetColor(&border, 7);
    PanelGetColor(&caption, 10);
    PanelGetColor(&title, 9);
    // Five bands that do not overlap: full-height left and right sides, then top, the strip under
    // the caption, and bottom fitted between them.
    const Rect edges[5] = {{0, 0, FRAME_BORDER, h},
                           {w - FRAME_BORDER, 0, w, h},
                           {FRAME_BORDER, 0, w - FRAME_BORDER, FRAME_BORDER},
                           {FRAME_BORDER, FRAME_CAPTION_BOTTOM, w - FRAME_BORDER, FRAME_TOP},
                           {FRAME_BORDER, h - FRAME_BORDER, w - FRAME_BORDER, h}};
    for (const Rect& edge : edges)
        painter->FillRect(&edge, border);
    const Rect captionRect{FRAME_BORDER, FRAME_BORDER, w - FRAME_BORDER, FRAME_CAPTION_BOTTOM};
    painter->FillRect(&captionRect, caption);
    painter->SetFont(FRAME_FONT_FACE, FRAME_FONT_HEIGHT, PAINTER_FONT_ANTIALIAS);
    const uint32_t white = 0xFFFFFFFF;
    const int codes[4] = {FRAME_HT_CLOSE, FRAME_HT_PALETTE, FRAME_HT_MAXIMIZE, FRAME_HT_MINIMIZE};
    for (int code : codes) {
        const Rect r = PanelFrameButtonRect(frame, code);
        if (r.right <= r.left)
            continue;
        if (frame->pressed & PressedBit(code))
            painter->FillRect(&r, border);
        switch (code) {
            case FRAME_HT_MAXIMIZE: {
                const Rect outline{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
                painter->FrameRect(&outline, white);
                break;
            }
            case FRAME_HT_MINIMIZE: {
                // DrawLine includes its end pixel, so ending at right - 3 leaves the same
                // two-pixel margin as starting at left + 2.
                const Point a{r.left + 2, r.bottom - 3};
                const Point b{r.right - 3, r.bottom - 3};
                painter->DrawLine(&a, &b, white);
                break;
            }
            case FRAME_HT_CLOSE: {
                const Point a{r.left + 2, r.top + 2}, b{r.right - 3, r.bottom - 3};
                const Point c{r.left + 2, r.bottom - 3}, d{r.right - 3, r.top + 2};
                painter->DrawLine(&a, &b, white);
                painter->DrawLine(&c, &d, white);
                break;
            }
            default: {
                const int32_t middle = (r.left + r.right) / 2;
                const Point a{r.left + 2, r.top + 2}, b{r.right - 3, r.top + 2};
                const Point c{middle, r.top + 2}, d{middle, r.bottom - 3};
                painter->DrawLine(&a, &b, white);
                painter->DrawLine(&c, &d, white);
                break;
            }
        }
    }
    wchar text[FRAME_TITLE_CHARS + 1];
    StrUtf8ToUtf16(text, frame->window->GetTitle(), FRAME_TITLE_CHARS + 1);
    painter->PushClip();
    // The palette button is the leftmost one in either style, so a long title is cut off before it
    // reaches any button. The push and pop keep this clip from narrowing the next paint, as the
    // painter lives on between paints.
    const Rect clip{FRAME_BORDER, FRAME_BORDER, PanelFrameButtonRect(frame, FRAME_HT_PALETTE).left,
                    FRAME_CAPTION_BOTTOM};
    painter->ClipRect(&clip);
    const Point at{12, 10};
    painter->DrawText(text, &at, title);
    painter->PopClip();
    painter->PresentWindow();
}

}  // namespace NPanel
