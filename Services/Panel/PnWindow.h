#pragma once
// NPanel::CWindow: the control at the root of a tool-panel tree. It owns one
// native window of the window layer, turns its messages into control
// operations, paints the tree through its buffered painter, queues the
// notifications controls post and serves the caret, cursor and capture that
// controls forward to their root.

#include "Core/Basics/StrBuf.h"
#include "Core/Collections/Array.h"
#include "Services/Panel/PnControl.h"

class CWindow;
struct WindowMsg;

namespace NPanel {

// Window flags.
constexpr uint32_t WINDOW_FLAG_FIXED_SIZE = 0x1;
constexpr uint32_t WINDOW_FLAG_POPUP = 0x2;
constexpr uint32_t WINDOW_FLAG_TOOL = 0x4;
constexpr uint32_t WINDOW_FLAG_FRAMELESS = 0x8;

constexpr uint32_t PANEL_TITLE_BYTES = 260;
// The smallest client area a drag leaves a framed window, before the frame.
constexpr int32_t PANEL_MIN_WIDTH = 142;
constexpr int32_t PANEL_MIN_HEIGHT = 32;

// The window-layer message as a panel key code or character; -1 when a
// character is not given to the controls.
int PanelTranslateKey(uint32_t virtualKey);
int PanelTranslateChar(uint32_t character);

// The screen point of a point of a native window's client area, which
// starts inside the frame; (0, 0) for no window.
Point PanelClientToScreen(const ::CWindow* native, Point point);

class CPanelNativeWindow;
struct PanelFrame;

class CWindow : public CControl {
public:
    CWindow();
    ~CWindow() override;

    void CreateCaret(Size size) override;
    void DestroyCaret() override;
    void SetCaretPos(Point point) override;
    void SetCursor(int cursor) override;
    void SetCapture(bool capture) override;
    IPainter* BeginPaint() override;
    void EndPaint(IPainter* painter) override;
    void InvalidateRect(Rect rect) override;
    void Invalidate() override;
    void OnSize(Size size) override;

    // Creates the native window (popups at the control's position and
    // size, others centred on the screen) and answers its painter.
    IPainter* CreateNativeWindow(uint32_t flags, ::CWindow* parent);
    void DestroyNativeWindow();
    void SetTitle(const wchar* title);
    const char* GetTitle() const { return m_title.Str(); }
    ::CWindow* GetNativeHandle() const;
    bool HasParentWindow() const;
    void GiveNativeFocus();
    void GetPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height, bool* maximized);
    void MoveTo(int32_t x, int32_t y, int32_t width, int32_t height, bool maximize);
    void Minimize();
    void Restore();
    void PostNotify(ControlCallback callback, void* user, const char* name, int argument);
    using CControl::PostNotify;
    void FlushNotifies();
    static void RefreshAllWindows();

    // A point of the client area at the top-left of a rectangle of size
    // that ends inside the work area of its screen (client coordinates).
    Point PlaceInWorkArea(Point point, Size size);
    // The message procedure: true when the message was answered.
    bool HandleMessage(const WindowMsg& msg);
    // Around each message of the native window; the window may delete
    // itself in OnMessageDone.
    virtual void OnMessageBegin() {}
    virtual void OnMessageDone() {}
    // The caret as controls set it (for tests and the edit controls).
    bool HasCaret() const { return m_caretShown; }
    Point GetCaretPos() const { return m_caretPos; }
    uint32_t GetWindowFlags() const { return m_windowFlags; }
    PanelFrame* GetFrame() const { return m_frame; }
    // The window whose slot is index; null when none.
    static CWindow* FromSlot(int slot);

private:
    struct PostedNotify {
        ControlCallback callback;
        void* user;
        char* name;  // a copy
        int argument;
    };

    void PaintCycle();
    bool HandleKeyResult(const WindowMsg& msg, bool handled);
    void SavePlacement();
    // The client size of the native window (less the frame).
    Size ClientSize() const;

    TFArray<PostedNotify> m_posted;
    bool m_flushing = false;
    Rect m_dirty{};
    uint32_t m_windowFlags = 0;
    int m_slot = -1;
    bool m_maximized = false;
    CPainter* m_paint = nullptr;
    Rect m_placementRect{};
    TStrBuf<char> m_title;

    CPanelNativeWindow* m_native = nullptr;
    ::CWindow* m_parentWindow = nullptr;
    PanelFrame* m_frame = nullptr;
    bool m_paintPosted = false;
    bool m_caretShown = false;
    Size m_caretSize{};
    Point m_caretPos{};
};

}  // namespace NPanel
