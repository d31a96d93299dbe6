// The device window: its creation, the style and placement the display
// mode asks for, the device rectangle the back buffer follows, its window
// procedure (placement written back into the metrics, the full-screen
// switch on Alt+Enter), the colour cursor and the input-method command.
//
// This system never touches other programs' windows, never changes the
// system-wide sticky-keys setting and leaves the process priority alone;
// the window has no parent-window child mode.

#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrStereo.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Input/InputJoy.h"
#include "Engine/Input/InputWindow.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"

#include <unistd.h>


namespace {

// Size of the title buffer with its terminator, so at most 255 characters of the title are kept.
constexpr uint32_t DX9_TITLE_CHARS = 256;
// Client width and height used in the hidden mode, unless its metrics give others.
constexpr uint32_t HIDDEN_SIZE = 256;

// Own ARGB copy of the cursor image, so Dx9CursorUpdate can set it again without the caller's
// pixels.
uint32_t s_cursor[rd9::CURSOR_SIZE * rd9::CURSOR_SIZE];
bool s_useColorCursor;
int32_t s_hotX;
int32_t s_hotY;

// The input layer lets the window go: the devices return to the null
// managers and the acquisition timer is stopped, its callback over, before
// anything it uses goes. Once for a window, whichever comes first.
void ReleaseInput() {
    InputReleaseWindow();
    InputDevicesShutdown();
    InputDevicesStopTimer();
}

// The out value is read only when the metric is present, so callers never see an unset number.
uint32_t ModeMetric(uint32_t mode, uint32_t metric, uint32_t fallback) {
    uint32_t value;
    return GrGetModeMetricIfPresent(mode, metric, &value) ? value : fallback;
}

// True only in windowed mode; a missing metric counts as a framed window.
bool Borderless(const Dx9Context* context) {
    return context->devMode == GR_MODE_WINDOWED && ModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 0);
}

// Switches the device to another mode and applies it, a refused full
// screen once more without its refresh rate when asked; on failure the old
// mode comes back.
void SwitchMode(Dx9Context* context, uint32_t mode, bool retryWithoutRefresh) {
    // Remembered before the mode is set, as it is the only way back when applying fails.
    const uint32_t old = context->devMode;
    GrSetModeEx(mode, 0);
    if (Dx9Apply(context, 0x40))
        return;
    if (mode == GR_MODE_FULLSCREEN && retryWithoutRefresh) {
        // The rate is saved before it is zeroed. If the second attempt works, the zero stays in
        // the metrics; if not, the old rate is put back, provided there was one.
        uint32_t refresh = 0;
        const bool hadRefresh = GrGetModeMetricIfPresent(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, &refresh);
        GrSetModeMetricEx(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 0, 0);
        if (Dx9Apply(context, 0x40))
            return;
        if (hadRefresh)
            GrSetModeMetricEx(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, refresh, 0);
    }
    // Reached only after each attempt has failed. The result of applying the old mode is not
    // looked at.
    GrSetModeEx(old, 0);
    Dx9Apply(context, 0x40);
}

// Does nothing without a window, so the window procedure can call it at any point of the window's
// life.
void ClipCursor(Dx9Context* context, bool clip) {
    if (context->devWindow)
        context->devWindow->ClipCursor(clip);
}

}  // namespace

// Returns 0 without a Direct3D object or when the window cannot be made, and 1 once the window is
// stored, attached to input and measured.
int Dx9WindowCreate(Dx9Context* context) {
    rd9::IDirect* d3d = IDxBindGetD3d();
    if (!d3d)
        return 0;
    Dx9ReadDesktopMode(context);
    InputPrepare();
    char title[DX9_TITLE_CHARS];
    const char* source = GrGetWindowTitle();
    uint32_t i = 0;
    // Copies up to the terminator or 255 characters, whichever comes first, leaving room for the
    // closing zero. The title pointer must not be null.
    for (; source[i] && i + 1 < DX9_TITLE_CHARS; ++i)
        title[i] = source[i];
    title[i] = 0;
    rd9::IWindow* window = nullptr;
    if (rd9::Failed(d3d->CreateDeviceWindow(DX9_WINDOW_CLASS, title, context->workArea, &window)) || !window)
        return 0;
    // The context is handed back to Dx9WindowProc as its data pointer, so it has to outlive the
    // window.
    window->SetProc(Dx9WindowProc, context);
    context->devWindow = window;
    InputAttachWindow(window->GetId());
    InputDevicesStart(window->GetId());
    rd9::Rect client, frame;
    window->GetClientRect(&client);
    window->GetWindowRect(&frame);
    // Thickness of the frame on each side: a frame starting at x 100 with its client area at 108
    // gives a left inset of 8. Dx9WindowComputeRect needs these to keep the frame inside the work
    // area.
    context->insets = {client.left - frame.left, client.top - frame.top, frame.right - client.right,
                       frame.bottom - client.bottom};
    // The crash report gets a full-screen window out of its dialog's way.
    ErrorSetHideMainWindow(GrHideFullScreenWindow);
    return 1;
}

void Dx9WindowSetStyle(Dx9Context* context) {
    ASSERTMSG(context->devWindow, "context->devWindow");
    ASSERTMSG(context->devWindow && context->devWindow->Exists(), "IsWindow(context->devWindow)");
    if (!context->devWindow)
        return;
    // The hidden mode falls to the default and keeps whatever style the window has.
    switch (context->devMode) {
        case GR_MODE_FULLSCREEN: context->devWindow->SetStyle(rd9::WINDOW_STYLE_FULLSCREEN, true); break;
        case GR_MODE_WINDOWED:
            context->devWindow->SetStyle(Borderless(context) ? rd9::WINDOW_STYLE_BORDERLESS : rd9::WINDOW_STYLE_FRAMED,
                                         false);
            break;
        default: break;
    }
}

// Settles the client rectangle for the current mode: a base rectangle first, then the metrics on
// top, then the limits. The outcome goes to devRect and back into the metrics, which is where
// Dx9WindowMove reads it, so this has to run before the move.
void Dx9WindowComputeRect(Dx9Context* context) {
    const uint32_t mode = context->devMode;
    rd9::Rect r = {0, 0, 0, 0};
    if (mode == GR_MODE_FULLSCREEN) {
        r = {0, 0, static_cast<int32_t>(context->desktopMode.width), static_cast<int32_t>(context->desktopMode.height)};
    } else if (mode == GR_MODE_WINDOWED) {
        if (context->devWindow)
            context->devWindow->GetClientRect(&r);
        uint32_t value;
        if (GrGetModeMetricIfPresent(mode, GR_METRIC_WINDOW_X, &value)) {
            // The right edge moves by the same distance as the left, and must do so before left is
            // overwritten. A client area from 0 to 800 with X at 50 becomes 50 to 850.
            r.right += static_cast<int32_t>(value) - r.left;
            r.left = static_cast<int32_t>(value);
        }
        if (GrGetModeMetricIfPresent(mode, GR_METRIC_WINDOW_Y, &value)) {
            r.bottom += static_cast<int32_t>(value) - r.top;
            r.top = static_cast<int32_t>(value);
        }
    } else {
        r = {0, 0, static_cast<int32_t>(HIDDEN_SIZE), static_cast<int32_t>(HIDDEN_SIZE)};
    }
    int32_t left = r.left, top = r.top;
    uint32_t width = static_cast<uint32_t>(r.right - r.left), height = static_cast<uint32_t>(r.bottom - r.top);
    uint32_t value;
    // Width and height metrics win over the size found so far, while the corner stays.
    if (GrGetModeMetricIfPresent(mode, GR_METRIC_WIDTH, &value))
        width = value;
    if (GrGetModeMetricIfPresent(mode, GR_METRIC_HEIGHT, &value))
        height = value;
    // The hidden mode is limited here too; full screen goes through neither branch.
    if (mode != GR_MODE_FULLSCREEN && !Borderless(context)) {
        const rd9::Rect& inset = context->insets;
        const rd9::Rect& work = context->workArea;
        const int32_t minLeft = work.left + inset.left, minTop = work.top + inset.top;
        // The comparison is unsigned: with a minimum of 8, a left of 3 is raised to 8, while a
        // negative left counts as a very large number and stays.
        if (static_cast<uint32_t>(left) < static_cast<uint32_t>(minLeft))
            left = minLeft;
        if (static_cast<uint32_t>(top) < static_cast<uint32_t>(minTop))
            top = minTop;
        const int32_t maxWidth = work.right - work.left - inset.left - inset.right;
        const int32_t maxHeight = work.bottom - work.top - inset.top - inset.bottom;
        // A work area 1920 wide with insets of 8 on both sides allows 1904, so a width of 2000 is
        // cut to 1904. A negative limit, from insets larger than the work area, leaves the size
        // alone.
        if (maxWidth >= 0 && width > static_cast<uint32_t>(maxWidth))
            width = static_cast<uint32_t>(maxWidth);
        if (maxHeight >= 0 && height > static_cast<uint32_t>(maxHeight))
            height = static_cast<uint32_t>(maxHeight);
    } else if (mode == GR_MODE_WINDOWED) {
        // A borderless window covers the whole desktop, whatever its metrics asked for.
        left = 0;
        top = 0;
        width = context->desktopMode.width;
        height = context->desktopMode.height;
    }
    context->devRect = {left, top, left + static_cast<int32_t>(width), top + static_cast<int32_t>(height)};
    // Written back after limiting, so the metrics describe the rectangle really chosen and not the
    // one requested.
    GrSetModeMetricEx(mode, GR_METRIC_WINDOW_X, static_cast<uint32_t>(left), 0);
    GrSetModeMetricEx(mode, GR_METRIC_WINDOW_Y, static_cast<uint32_t>(top), 0);
    GrSetModeMetricEx(mode, GR_METRIC_WIDTH, width, 0);
    GrSetModeMetricEx(mode, GR_METRIC_HEIGHT, height, 0);
    GrStereoUpdateDisplayViewport(mode == GR_MODE_FULLSCREEN, width, height);
}

void Dx9WindowMove(Dx9Context* context) {
    const uint32_t mode = context->devMode;
    // A hidden device has no placement to apply.
    if (mode == GR_MODE_HIDDEN || !context->devWindow)
        return;
    const int32_t x = static_cast<int32_t>(ModeMetric(mode, GR_METRIC_WINDOW_X, 0));
    const int32_t y = static_cast<int32_t>(ModeMetric(mode, GR_METRIC_WINDOW_Y, 0));
    const uint32_t width = ModeMetric(mode, GR_METRIC_WIDTH, 0);
    const uint32_t height = ModeMetric(mode, GR_METRIC_HEIGHT, 0);
    if (mode == GR_MODE_FULLSCREEN) {
        // Dx9WindowComputeRect puts a full-screen window at the origin; another value here means
        // the metrics changed in between.
        ASSERTMSG(!x, "!x");
        ASSERTMSG(!y, "!y");
    }
    // The window layer places the client area: the frame follows.
    context->devWindow->Move(x, y, width, height);
}

// Input is released first, while the window still exists. The pointer is cleared after Destroy but
// before Release, so the context does not keep a pointer to a released window.
void Dx9WindowDestroy(Dx9Context* context) {
    ReleaseInput();
    if (rd9::IWindow* window = context->devWindow) {
        window->Destroy();
        context->devWindow = nullptr;
        window->Release();
    }
    // Takes back the hook that Dx9WindowCreate installed, as there is no window left to hide.
    ErrorSetHideMainWindow(nullptr);
}

// Returns 1 when the message is dealt with, here or by the input layer, and 0 otherwise.
int Dx9WindowProc(void* data, const WindowMsg& msg, intptr_t* result) {
    Dx9Context* context = static_cast<Dx9Context*>(data);
    if (!context)
        return 0;
    bool handled = false;
    // Taken before the switch, because some cases below change devMode.
    const bool fullScreen = context->devMode == GR_MODE_FULLSCREEN;
    switch (msg.message) {
        case WINDOW_MSG_CREATE: Dx9ReadDesktopMode(context); break;
        case WINDOW_MSG_DESTROY:
            // Setting the mode to hidden makes sure a window is counted off only once, and also
            // stops this message from reaching the input layer further down.
            if (context->devMode != GR_MODE_HIDDEN) {
                context->devMode = GR_MODE_HIDDEN;
                // The last live window going ends the message loop.
                if (s_liveWindows && --s_liveWindows == 0)
                    WindowPostQuit();
            }
            ReleaseInput();
            ClipCursor(context, false);
            break;
        case WINDOW_MSG_MOVE:
            // Windows parks a minimised window far off the screen; recording that would lose the
            // real position. Moves that arrive while s_updating is set are not recorded either.
            if (!s_updating && context->devWindow && !context->devWindow->IsMinimized()) {
                GrSetModeMetricEx(context->devMode, GR_METRIC_WINDOW_X,
                                  static_cast<uint32_t>(WindowPointParamX(msg.lParam)), 1);
                GrSetModeMetricEx(context->devMode, GR_METRIC_WINDOW_Y,
                                  static_cast<uint32_t>(WindowPointParamY(msg.lParam)), 1);
            }
            break;
        case WINDOW_MSG_SIZE:
            // Minimised and maximised sizes are not recorded, so the metrics keep the last
            // ordinary size. The client size is packed in lParam: 0x02580320 is 800 wide and 600
            // high.
            if (msg.wParam != WINDOW_SIZE_MINIMIZED && msg.wParam != WINDOW_SIZE_MAXIMIZED && !s_updating) {
                GrSetModeMetricEx(context->devMode, GR_METRIC_WIDTH,
                                  static_cast<uint32_t>(msg.lParam) & 0xFFFF, 1);
                GrSetModeMetricEx(context->devMode, GR_METRIC_HEIGHT,
                                  (static_cast<uint32_t>(msg.lParam) >> 16) & 0xFFFF, 1);
            }
            break;
        case WINDOW_MSG_CLOSE:
            // Claiming the message keeps the system's default handling from destroying the window;
            // the input layer below still sees it.
            handled = true;
            *result = 0;
            break;
        case WINDOW_MSG_ERASEBKGND:
        case WINDOW_MSG_GETOBJECT:
            // For the background message, 1 says the erasing is done, so the system does not paint
            // over the picture.
            handled = true;
            *result = 1;
            break;
        // wParam is nonzero when the program becomes active. The cursor is confined only if it is
        // also full screen, and set free in every other case.
        case WINDOW_MSG_ACTIVATEAPP: ClipCursor(context, msg.wParam && fullScreen); break;
        case WINDOW_MSG_SETCURSOR:
            if (context->desc.compatFlags & COMPAT_SUPPRESS_SETCURSOR)
                handled = true;
            // Confines the cursor again, in case the clip was lost since activation.
            if (fullScreen)
                ClipCursor(context, true);
            break;
        case WINDOW_MSG_DISPLAYCHANGE:
            if (!s_updating && context->devMode == GR_MODE_WINDOWED) {
                // The desktop size has to be fresh before applying, since a borderless window
                // takes its size from it.
                Dx9ReadDesktopMode(context);
                Dx9Apply(context, 0x1005);
            }
            break;
        case WINDOW_MSG_NCHITTEST:
            // Calling every point client area means the edges of a full-screen window cannot act
            // as a frame to drag or resize.
            if (fullScreen) {
                handled = true;
                *result = WINDOW_HT_CLIENT;
            }
            break;
        case WINDOW_MSG_SYSCOMMAND: {
            // The system uses the low four bits of this parameter itself, so they are masked off
            // before comparing.
            const uintptr_t command = msg.wParam & 0xFFF0;
            // Maximising means full screen here, not a zoomed window. A minimised window is
            // restored first, and the command is swallowed even when no switch is made.
            if (command == WINDOW_SC_MAXIMIZE) {
                if (!s_updating) {
                    if (context->devWindow && context->devWindow->IsMinimized())
                        context->devWindow->Restore();
                    SwitchMode(context, GR_MODE_FULLSCREEN, false);
                }
                handled = true;
            } else if (command == WINDOW_SC_KEYMENU) {
                // Alt+Enter switches between full screen and windowed; every
                // other menu key is swallowed, as is Alt+Enter when hidden.
                if (!s_updating && msg.lParam == WINDOW_VK_RETURN &&
                    (context->devMode == GR_MODE_FULLSCREEN || context->devMode == GR_MODE_WINDOWED))
                    SwitchMode(context, fullScreen ? GR_MODE_WINDOWED : GR_MODE_FULLSCREEN, true);
                handled = true;
            }
            break;
        }
        case WINDOW_MSG_MOUSEMOVE:
            // A panel's system cursor may have replaced the colour cursor.
            if (context->hasColorCursor && context->devWindow)
                context->devWindow->ShowCursor();
            break;
        default: break;
    }
    // Typed characters reach the performance display in every mode, hidden included.
    if (msg.message == WINDOW_MSG_CHAR || msg.message == WINDOW_MSG_SYSCHAR)
        Dx9PerfHudWindowMessage(context, msg);
    // Alt+S in either case takes a stereo capture; the message is not claimed by this.
    if (msg.message == WINDOW_MSG_SYSCHAR && ((msg.wParam & 0xFF) == 's' || (msg.wParam & 0xFF) == 'S'))
        GrStereoCapture(context->stereo);
    if (context->devMode == GR_MODE_HIDDEN)
        return handled ? 1 : 0;
    // Called even when the switch has claimed the message, so input state can follow it.
    const int taken = InputHandleWindowMessage(msg.window, msg.message, msg.wParam, msg.lParam);
    return handled || taken ? 1 : 0;
}

//============================================================================
// The cursor
//============================================================================

void Dx9CursorSetImage(const void* pixels, uint32_t format, uint32_t width, uint32_t height) {
    // Null pixels turn the colour cursor off. The window itself changes only at the next
    // Dx9CursorUpdate, which setting the hotspot triggers, so the image goes first and the hotspot
    // second.
    if (!pixels) {
        s_useColorCursor = false;
        return;
    }
    ASSERTMSG(width == rd9::CURSOR_SIZE && height == rd9::CURSOR_SIZE,
              "dims.x == DDI_TEXDIMS_CURSOR_CX && dims.y == DDI_TEXDIMS_CURSOR_CY");
    if (width != rd9::CURSOR_SIZE || height != rd9::CURSOR_SIZE)
        return;
    // Source rows must be packed without padding: 32 pixels of 16 bits make a pitch of 64 bytes.
    // If the conversion fails, the colour-cursor flag stays as it was.
    if (!ImgBltRegion(GR_FORMAT_ARGB_8888, s_cursor, rd9::CURSOR_SIZE * 4, format, pixels,
                      width * ImgFmtGetBitCount(format) / 8, width, height))
        return;
    s_useColorCursor = true;
}

void Dx9CursorSetHotspot(int32_t x, int32_t y) {
    // Kept even when there is no device yet; a later update picks the values up.
    s_hotX = x;
    s_hotY = y;
    if (s_dxContext)
        Dx9CursorUpdate(s_dxContext);
}

void Dx9CursorUpdate(Dx9Context* context) {
    if (!context->devWindow)
        return;
    // The old cursor is taken off first, so with the colour cursor turned off the window is left
    // with none. hasColorCursor follows along, as the mouse-move case relies on it to show the
    // cursor again.
    context->devWindow->SetCursor(nullptr, 0, 0);
    context->hasColorCursor = false;
    if (s_useColorCursor) {
        context->devWindow->SetCursor(s_cursor, s_hotX, s_hotY);
        context->hasColorCursor = true;
    }
}

//============================================================================
// Commands
//============================================================================

uint32_t Dx9WindowInputMethod(Dx9Context* context, const GrCmdInputMethod& cmd) {
    // Without a window the command is dropped and still reported as OK.
    if (!context->devWindow)
        return GR_RESULT_OK;
    const uint32_t window = context->devWindow->GetId();
    switch (cmd.command) {
        case 0: ImeDisable(window); break;
        case 1: ImeEnable(window); break;
        case 2: ImeCloseCandidateList(window); break;
        case 3: ImeSelectCandidate(window, cmd.a, cmd.b); break;
        case 4: ImeSelectCandidatePage(window, cmd.a, cmd.b); break;
        case 5: ImeCancelComposition(window); break;
        case 6: ImeCompleteComposition(window); break;
        // An unknown command asserts and changes nothing.
        default: AssertFail("No valid case for switch variable 'command'", __FILE__, __LINE__); break;
    }
    return GR_RESULT_OK;
}

uint32_t Dx9CmdGetWindow(const GrCmdGetWindow& cmd) {
    ASSERTMSG(IDxBindGetD3d(), "d3d");
    uint32_t* out = cmd.window.Get<uint32_t>();
    // The caller gets 0 when there is no device or window; a null output is tolerated.
    if (out)
        *out = s_dxContext && s_dxContext->devWindow ? s_dxContext->devWindow->GetId() : 0;
    return GR_RESULT_OK;
}

uint32_t Dx9CmdMinimize() {
    ASSERTMSG(IDxBindGetD3d(), "d3d");
    Dx9Context* context = s_dxContext;
    // Skips a window that is already minimised, and reports OK in each case.
    if (context && context->devWindow && !context->devWindow->IsMinimized())
        context->devWindow->Minimize();
    return GR_RESULT_OK;
}

// Acts only on the device's own thread; called from another one it does nothing, so the window is
// left as it is when a different thread crashes.
void Dx9MinimizeWindowForCrash() {
    Dx9Context* context = s_dxContext;
    if (!context || !context->devWindow || static_cast<uint32_t>(gettid()) != Dx9GetDeviceThread())
        return;
    context->devWindow->Minimize();
}
