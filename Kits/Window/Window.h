#pragma once
// Plain self-drawn top-level windows for the start-up and error dialogs: one
// SDL window each, centred on the screen, painted through a 24-bit back
// buffer (blue, green, red; rows from the top) that the owner fills, with
// text measured and drawn by the window's own fonts (FreeType, DejaVu Sans in
// place of "MS Shell Dlg", DejaVu Sans Mono for fixed-pitch text). Window
// messages reach the owner through the input layer's translation as input
// records. Everything runs on the thread that creates the windows.

#include "Core/Basics/Types.h"

union SDL_Event;

struct InputRecord;
struct WindowMsg;
class CWindow;

// Text drawing flags.
constexpr uint32_t WINDOW_TEXT_CENTER = 0x01;
constexpr uint32_t WINDOW_TEXT_RIGHT = 0x02;
constexpr uint32_t WINDOW_TEXT_VCENTER = 0x04;
constexpr uint32_t WINDOW_TEXT_BOTTOM = 0x08;
// Cut the line at the last blank before the width is reached; not clipped.
constexpr uint32_t WINDOW_TEXT_WRAP = 0x10;

// Font faces.
enum EWindowFontFace : uint32_t {
    WINDOW_FONT_FACE_DIALOG = 0,  // the dialog face (proportional)
    WINDOW_FONT_FACE_FIXED = 1,   // fixed pitch
};

// The colour every paint starts from: the button face (blue, green, red).
constexpr uint8_t WINDOW_BUTTON_FACE_BLUE = 216;
constexpr uint8_t WINDOW_BUTTON_FACE_GREEN = 233;
constexpr uint8_t WINDOW_BUTTON_FACE_RED = 236;

// The window-data key under which an SDL window keeps its record index.
constexpr const char WINDOW_CLASS_NAME[] = "Holbrake_Dialog_Class";

// One line of text to draw (CWindow::DrawText).
struct WindowTextDraw {
    uint32_t font;
    uint8_t color[3];  // blue, green, red
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint32_t flags;
    const char* text;   // UTF-8
    const char** next;  // optional: where the following line starts
};

// A text drawing request for the rectangle (left, top, right, bottom).
inline WindowTextDraw WindowTextDrawInit(uint32_t font, const uint8_t bgr[3], int32_t left, int32_t top,
                                         int32_t right, int32_t bottom, uint32_t flags, const char* text) {
    WindowTextDraw draw{};
    draw.font = font;
    draw.color[0] = bgr[0];
    draw.color[1] = bgr[1];
    draw.color[2] = bgr[2];
    draw.left = left;
    draw.top = top;
    draw.right = right;
    draw.bottom = bottom;
    draw.flags = flags;
    draw.text = text;
    return draw;
}

// Font styles of the fonts made for buffers of their own.
constexpr uint32_t WINDOW_FONT_STYLE_BOLD = 0x1;
constexpr uint32_t WINDOW_FONT_STYLE_ITALIC = 0x2;
constexpr uint32_t WINDOW_FONT_STYLE_MONO = 0x4;  // no antialiasing

// A 32-bit buffer (blue, green, red, alpha; rows from the top) that text is
// drawn into, with the clip rectangle (right and bottom exclusive).
struct WindowBuffer {
    uint8_t* pixels;
    uint32_t width;
    uint32_t height;
    int32_t clipLeft;
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
};

// The same fonts as a window's, for painters with buffers of their own.
struct WindowFontObject;
WindowFontObject* WindowFontCreate(int32_t height, uint32_t style, uint32_t face = WINDOW_FONT_FACE_DIALOG);
void WindowFontDestroy(WindowFontObject* font);
// The width of the first bytes of the UTF-8 text.
uint32_t WindowFontTextWidth(WindowFontObject* font, const char* text, uint32_t bytes);
uint32_t WindowFontLineHeight(const WindowFontObject* font);
// Draws one line of UTF-8 text with its top-left corner at (x, top).
void WindowFontDrawText(WindowFontObject* font, const WindowBuffer& buffer, int32_t x, int32_t top,
                        const uint8_t bgr[3], const char* text);

// Creation flags of the placed windows.
constexpr uint32_t WINDOW_CREATE_POPUP = 0x1;  // borderless, kept above, no taskbar entry
constexpr uint32_t WINDOW_CREATE_HIDDEN = 0x2;

// System cursors.
constexpr uint32_t WINDOW_CURSOR_ARROW = 0;
constexpr uint32_t WINDOW_CURSOR_SIZE_WE = 1;
constexpr uint32_t WINDOW_CURSOR_SIZE_NS = 2;

class CWindow {
public:
    // Width and height are rounded up to multiples of 4. sysMenu nonzero
    // gives the window a system menu as well.
    CWindow(const char* title, uint32_t width, uint32_t height, uint32_t sysMenu);
    // A borderless window at (x, y) on the screen, of exactly that size, whose
    // owner draws everything, frame included.
    CWindow(const char* title, int32_t x, int32_t y, uint32_t width, uint32_t height, uint32_t flags);
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Called by WindowPumpMessages when no message is waiting.
    virtual void OnIdle() {}
    virtual void OnInput(const InputRecord& record) { (void)record; }
    // Every message of the window first: true when the owner handled it, so
    // that neither the input layer nor the default handling sees it.
    virtual bool OnMessage(const WindowMsg& msg) {
        (void)msg;
        return false;
    }
    // pixels: width x height 24-bit pixels, stride = width in pixels.
    virtual void OnPaint(uint8_t* pixels, uint32_t stride) {
        (void)pixels;
        (void)stride;
    }

    // Destroys the window when there is one; the object stays.
    void Close();
    // The SDL window id, 0 once the window is destroyed.
    uint32_t GetWindow() const;
    // Timer 1: its ticks reach OnInput as timer records. Starting it again
    // restarts it with the new period.
    void StartTimer(uint32_t ms);
    void StopTimer();
    // Paints the window at once when it exists.
    void Redraw();
    // Resizes the client area (rounded up to multiples of 4), keeping the
    // window's centre.
    void Resize(uint32_t width, uint32_t height);

    // A font of height pixels (the sign is ignored): returns its index.
    uint32_t AddFont(int32_t height, bool bold, bool underline, uint32_t face = WINDOW_FONT_FACE_DIALOG);
    uint32_t GetFontHeight(uint32_t font) const;
    // 0, or 1 to 3 by height when the locale's language is French or German:
    // also the extra pixels to leave between lines of that font.
    uint32_t GetFontSizeClass(uint32_t font) const;
    // Only while painting: the width of the text in pixels (0 otherwise).
    uint32_t MeasureText(uint32_t font, const char* text) const;
    // At any time: the width of the first bytes of the text (up to its
    // terminator), for layouts made before painting.
    uint32_t GetTextWidth(uint32_t font, const char* text, uint32_t bytes) const;
    // The height of a line of the font: ascent plus descent.
    uint32_t GetFontLineHeight(uint32_t font) const;
    // Only while painting: draws the text's first line; returns where the
    // next line starts.
    const char* DrawText(const WindowTextDraw& draw);

    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    // The back buffer as last painted (null before the first paint).
    const uint8_t* GetPixels() const;
    // Shows a 32-bit buffer (blue, green, red, alpha; rows from the top)
    // outside a paint: it becomes the back buffer that GetPixels reads
    // (without alpha) and, when the window exists, its picture.
    // A buffer of part of the window goes to (x, y).
    void PresentPixels(const uint8_t* bgra, uint32_t width, uint32_t height, int32_t x = 0, int32_t y = 0);
    // The frame an owner draws itself: the client area is the window less
    // these pixels on the left, top, right and bottom.
    void SetClientInset(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void GetClientInset(int32_t inset[4]) const;
    // Moves and sizes by the owner's frame: the hook answers a hit-test code
    // for a point of the window (2 caption, 10-17 borders and corners).
    using HitTestFn = uint32_t (*)(void* data, int32_t x, int32_t y);
    void SetHitTest(HitTestFn hook, void* data);
    void SetMinimumSize(uint32_t width, uint32_t height);
    void Maximize();
    bool IsMaximized() const;
    uint32_t GetIndex() const { return m_index; }

    // The window's place on the screen and its size (exact, not rounded).
    void SetRect(int32_t x, int32_t y, uint32_t width, uint32_t height);
    void GetPosition(int32_t* x, int32_t* y) const;
    void SetTitle(const char* title);
    // Raises the window and gives it the keyboard focus.
    void Focus();
    void Show(bool show);
    void Minimize();
    void Restore();
    // Queues a message for the window, delivered by the message pump on the
    // thread that runs it (the empty message wakes a waiting pump).
    void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

private:
    uint32_t m_index;
};

// Dispatches one waiting message; when none waits, calls every window's
// OnIdle and then returns at once (wait 0) or blocks for the next message.
// Returns 0 when no window exists, else 1.
int WindowPumpMessages(uint32_t wait);
// SDL's text-input hints, set before its video starts: a long composition
// comes whole (SDL_TEXTEDITING_EXT, whose text the taker of the event
// frees), and the input method shows its own candidate list.
void WindowSetTextInputHints();

// An event taken by another pump (the game's input) that belongs to one of
// this layer's windows or timers: dispatched as WindowPumpMessages would,
// and true. False for any other event, which stays the caller's.
bool WindowDispatchOwnEvent(const SDL_Event& event);

// The SDL window id of the last created window that still exists, else 0.
uint32_t WindowGetCurrentDialog();

// The input layer's translation: called with the owner and each message of
// its window; it calls the owner's OnInput with the record it makes.
using WindowInputFn = void (*)(CWindow* owner, const WindowMsg& msg);
void WindowSetInputHook(WindowInputFn hook);
// The input layer's held-key state, for the dialogs' Shift+Tab: nonzero
// while the key (an engine key code) is held. Without the hook no key is.
using WindowKeyStateFn = int (*)(uint32_t key);
void WindowSetKeyStateHook(WindowKeyStateFn hook);
int WindowKeyIsDown(uint32_t key);

// Thread timers: ticks are delivered by WindowPumpMessages on the thread
// that pumps, to the hook with the timer's id (never 0). A tick that was
// queued before its timer stopped still arrives.
using WindowTimerFn = void (*)(uint32_t id);
void WindowSetThreadTimerHook(WindowTimerFn hook);
// 0 when no timer could be made.
uint32_t WindowThreadTimerStart(uint32_t ms);
void WindowThreadTimerStop(uint32_t id);

// The held modifier keys now.
constexpr uint32_t WINDOW_MOD_ALT = 0x1;
constexpr uint32_t WINDOW_MOD_CTRL = 0x2;
constexpr uint32_t WINDOW_MOD_SHIFT = 0x4;
uint32_t WindowGetKeyModifiers();

// The system cursor (WINDOW_CURSOR_*).
void WindowSetSystemCursor(uint32_t cursor);
// Mouse capture for the window under the pointer; release.
void WindowCaptureMouse(bool capture);
void WindowReleaseMouseCapture();

// The screen size and the usable area of the display nearest the point
// ({left, top, right, bottom}); false when neither can be read.
bool WindowGetScreenSize(int32_t* width, int32_t* height);
bool WindowGetWorkArea(int32_t x, int32_t y, int32_t area[4]);
// Tests: a fixed screen and work area in place of the display's (null
// clears).
void WindowSetTestScreen(const int32_t size[2], const int32_t workArea[4]);

// Shows or hides the mouse cursor.
void WindowShowCursor(bool show);

// Whether SDL's video could be started (tried once, at the first window).
bool WindowVideoAvailable();

// Asks the message loop to end: queues the quit message that the input layer
// reads as the end of the loop. Nothing happens before SDL's events start.
void WindowPostQuit();
