#pragma once
// A small self-drawn dialog toolkit: controls drawn with the dialog's own
// fonts into the back buffer of a plain window, with keyboard and mouse
// handling of its own. It needs neither the graphics device nor the UI
// system, so it can show the error that keeps them from starting.
//
// Colours are 0xAARRGGBB values; a control keeps them as blue, green, red,
// alpha bytes. Rectangles are window pixels, right and bottom exclusive.

#include "Core/Basics/Color.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Kits/Window/Window.h"

namespace MessageBox {

// Control state flags.
constexpr uint32_t CTL_FLAG_PUSH_BUTTON = 0x01;   // Enter and Space act on it; default when focused
constexpr uint32_t CTL_FLAG_STYLE_DEFAULT = 0x04; // default while the focus is on no push button
constexpr uint32_t CTL_FLAG_TRACKS_MOUSE = 0x08;  // becomes hot under the pointer
constexpr uint32_t CTL_FLAG_TAB_STOP = 0x10;
constexpr uint32_t CTL_FLAG_DEFAULT = 0x20;
constexpr uint32_t CTL_FLAG_PRESSED = 0x40;
constexpr uint32_t CTL_FLAG_FOCUS = 0x80;
constexpr uint32_t CTL_FLAG_HOT = 0x100;

// Text flags.
constexpr uint32_t TEXT_FLAG_CENTER = 0x01;
constexpr uint32_t TEXT_FLAG_RIGHT = 0x02;
constexpr uint32_t TEXT_FLAG_VCENTER = 0x04;
constexpr uint32_t TEXT_FLAG_BOTTOM = 0x08;
constexpr uint32_t TEXT_FLAG_WRAP = 0x10;
constexpr uint32_t TEXT_FLAG_BOLD = 0x20;
constexpr uint32_t TEXT_FLAG_UNDERLINE = 0x40;
constexpr uint32_t TEXT_FLAG_MEDIUM = 0x80;
constexpr uint32_t TEXT_FLAG_LARGE = 0x100;

// The dialog's fonts: three sizes by three styles, id = size x 3 + style.
constexpr uint32_t DLG_FONT_SIZES = 3;
constexpr uint32_t DLG_FONT_STYLES = 3;
constexpr uint32_t DLG_FONTS = DLG_FONT_SIZES * DLG_FONT_STYLES;
constexpr int32_t DLG_FONT_HEIGHTS[DLG_FONT_SIZES] = {15, 18, 22};

// Controls in arrays grow by this many.
constexpr uint32_t DLG_CONTROL_GROW_STEP = 64;
// The hot control takes the focus after this long under the pointer.
constexpr uint32_t DLG_HOVER_FOCUS_MS = 500;

inline ColorBgra MessageBoxColor(uint32_t argb) {
    return ColorBgra{static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
                     static_cast<uint8_t>(argb >> 24)};
}

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class CDlg;

// What a control draws with: set only while the dialog paints.
struct CDrawContext {
    uint8_t* pixels = nullptr;
    uint32_t fonts[DLG_FONTS] = {};
    uint32_t stride = 0;
    CDlg* dlg = nullptr;

    // Each channel becomes (old x (255 - a) + new x a + 128) / 255.
    void BlendPixel(int32_t x, int32_t y, ColorBgra color) const;
    void Fill(ColorBgra color, const Rect& rect) const;
    void Frame(ColorBgra color, const Rect& rect, int32_t thickness) const;
    // Every second pixel along the four edges.
    void DottedFrame(ColorBgra color, const Rect& rect) const;
    void Bevel(ColorBgra color, const Rect& rect, int32_t lightWidth, int32_t shadowWidth, int32_t lightDelta,
               int32_t shadowDelta) const;
    void Text(ColorBgra color, const Rect& rect, uint32_t textFlags, const char* text) const;
    // The same in a window font of the caller's (the size and style flags
    // are not used).
    void TextInFont(uint32_t font, ColorBgra color, const Rect& rect, uint32_t textFlags, const char* text) const;
    // The font id of a set of text flags.
    static uint32_t FontIndex(uint32_t textFlags);
};

class CCtl {
public:
    CCtl(uint32_t flags, uint32_t id, const Rect& rect, const char* text);
    virtual ~CCtl();
    CCtl(const CCtl&) = delete;
    CCtl& operator=(const CCtl&) = delete;

    virtual void Draw(const CDrawContext& context) = 0;

    // flags = (flags without mask) | (value & mask).
    void CtlSetFlags(uint32_t value, uint32_t mask);
    // A copy of the text (null or empty: none).
    void CtlSetText(const char* text);
    void CtlSetRect(const Rect& rect);

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetId() const { return m_id; }
    const char* GetText() const { return m_text; }
    const Rect& GetRect() const { return m_rect; }
    bool Contains(int32_t x, int32_t y) const {
        return x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
    }

protected:
    char* m_text = nullptr;
    uint32_t m_textBytes = 0;
    uint32_t m_flags;
    uint32_t m_id;
    Rect m_rect;
    int32_t m_width;
    int32_t m_height;
};

class CCtlFill final : public CCtl {
public:
    CCtlFill(uint32_t id, const Rect& rect, uint32_t argb);
    void Draw(const CDrawContext& context) override;

private:
    ColorBgra m_color;
};

class CCtlText : public CCtl {
public:
    CCtlText(uint32_t id, const Rect& rect, uint32_t argb, uint32_t textFlags, const char* text);
    void Draw(const CDrawContext& context) override;

protected:
    ColorBgra m_color;
    uint32_t m_textFlags;
};

class CCtlButton : public CCtl {
public:
    CCtlButton(uint32_t id, const Rect& rect, uint32_t faceArgb, uint32_t textArgb, uint32_t style, const char* text);
    void Draw(const CDrawContext& context) override;

protected:
    ColorBgra m_faceColor;
    ColorBgra m_textColor;
};

class CCtlLink final : public CCtl {
public:
    CCtlLink(uint32_t id, const Rect& rect, uint32_t normalArgb, uint32_t hotArgb, uint32_t textFlags,
             const char* text);
    void Draw(const CDrawContext& context) override;

private:
    ColorBgra m_normalColor;
    ColorBgra m_hotColor;
    uint32_t m_textFlags;
};

class CDlg : public CWindow {
public:
    CDlg(const char* title, uint32_t width, uint32_t height);
    ~CDlg() override;

    void OnIdle() override;
    void OnInput(const InputRecord& record) override;
    void OnPaint(uint8_t* pixels, uint32_t stride) override;
    virtual void OnCommand(uint32_t id) { (void)id; }

    // Appends the controls of the null-terminated list (the dialog owns
    // them) and puts the focus where it belongs.
    void DlgAddControls(CCtl* const* controls);
    void DlgMoveFocus(uint32_t step, bool backward);
    // The first control whose flags masked with mask equal value.
    CCtl* DlgFindControl(uint32_t mask, uint32_t value) const;
    // The last control whose rectangle holds the point.
    CCtl* DlgControlAt(int32_t x, int32_t y) const;
    void DlgPress(CCtl* control);
    void DlgRelease(CCtl* control);

    uint32_t GetFont(uint32_t index) const { return m_draw.fonts[index]; }
    uint32_t GetControlCount() const { return m_controls.Count(); }
    CCtl* GetControl(uint32_t index) const { return m_controls[index]; }
    bool IsDirty() const { return m_dirty != 0; }
    void SetDirty() { m_dirty = 1; }

protected:
    CDrawContext m_draw;
    TFArray<CCtl*> m_controls;
    uint32_t m_dirty = 1;
};

// The error dialog: the message, a link to a support page and a close
// button, in a 600 x 200 window.
class CErrorDlg final : public CDlg {
public:
    CErrorDlg(const char* title, const char* message, const char* buttonText, uint32_t urlId);
    void OnCommand(uint32_t id) override;

    bool IsClosed() const { return m_closed != 0; }

private:
    uint32_t m_closed = 0;
    uint32_t m_urlId;
};

constexpr uint32_t ERROR_DLG_WIDTH = 600;
constexpr uint32_t ERROR_DLG_HEIGHT = 200;
constexpr uint32_t ERROR_DLG_ID_LINK = 1;
constexpr uint32_t ERROR_DLG_ID_BUTTON = 2;
constexpr uint32_t ERROR_DLG_URL_CHARS = 260;

}  // namespace MessageBox

// Shows the error dialog and returns once it has been closed (or when no
// window is left). Without a display (WindowHasDisplay) the title and
// message go to stderr and no dialog opens.
void MessageBoxShowError(const char* title, const char* message, const char* buttonText, uint32_t urlId);
// Test seam: called with each error dialog once it is built, before its
// loop runs (null: none).
void MessageBoxSetOpenNotify(void (*notify)(MessageBox::CErrorDlg* dlg));

// Minimises the game's window before a link opens the browser: installed at
// start-up by the layer that has the window. Without it (null) there is no
// game window.
using MessageBoxMinimizeGameWindowFn = void (*)();
void MessageBoxSetMinimizeGameWindowHook(MessageBoxMinimizeGameWindowFn hook);
