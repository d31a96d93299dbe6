// The OpenGL back end: SDL2 windows with an OpenGL 3.3 core context through
// libepoxy. When the window's framebuffer has the back buffer's size, a
// colour format for it and its depth-stencil format, the device draws into
// the window's framebuffer and a present swaps; otherwise the back buffer is
// a framebuffer object of the size and format the present parameters ask
// for (so that read-backs and viewports follow the device, not the window),
// and a present scales it into the window and swaps. The back buffer's
// contents are undefined after a present either way. Without a display to
// wait on (SDL's offscreen or dummy driver, or a swap interval the driver
// refuses) presents are paced to the refresh rate; without any display they
// show nothing and only wait. The GL device is never lost.

#include "Core/Platform/Common/Log.h"
#include "Kits/Gfx/Rd9GlPipeline.h"
#include "Kits/Gfx/Rd9Internal.h"
#include "Kits/Gfx/Rd9Pacer.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <dlfcn.h>
#include <link.h>
#include <set>
#include <string>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace rd9 {
namespace {

// These two enum values belong to vendor extensions. Probe asks for them after it has found the
// matching extension string, because a driver without the extension answers the query with an
// error and leaves the result variable untouched. Both queries answer in kibibytes.
constexpr GLenum GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM = 0x9047;
constexpr GLenum GL_TEXTURE_FREE_MEMORY = 0x87FC;
constexpr GLenum GL_MAX_ANISOTROPY = 0x84FF;
// Sizes the device's table of planes and caps the count that Probe reports: a driver offering 8
// clip distances is reported with 6. SetClipPlane refuses an index of 6 or more, which keeps its
// memcpy inside the table.
constexpr uint32_t GL_MAX_CLIP_PLANES_USED = 6;


// The colour depth alone picks the format, so the channel order and an alpha channel are lost:
// SDL's 24-bit and 32-bit formats both become FORMAT_X8R8G8B8, and so does an unknown format of 0.
// The mode lists compare against these three values.
uint32_t FormatFromSdl(uint32_t sdlFormat) {
    switch (SDL_BITSPERPIXEL(sdlFormat)) {
        case 15: return FORMAT_X1R5G5B5;
        case 16: return FORMAT_R5G6B5;
        default: return FORMAT_X8R8G8B8;
    }
}

// SDL names no driver before its video part has started; the null then counts as having a display.
// The device asks again on each Apply and keeps the answer in m_noDisplay.
bool DriverHasNoDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"));
}

// product.version.subversion.build from the numbers that follow the GL
// version in the version string ("4.5 (Core Profile) Mesa 22.3.6").
uint64_t DriverVersionFromString(const char* text) {
    // glGetString can return null, and Probe passes its result on unchecked; the version is then
    // 0.
    if (!text)
        return 0;
    // Skips the GL version itself, which ends at the first space. Without a space p is null, the
    // loop does not run and the result is 0.
    const char* p = strchr(text, ' ');
    uint32_t parts[4] = {};
    uint32_t n = 0;
    while (p && *p && n < 4) {
        // Text in brackets is jumped over, so digits inside it are not taken for a version. An
        // opening bracket without a closing one makes p null and ends the loop.
        if (*p == '(') {
            p = strchr(p, ')');
            continue;
        }
        if (isdigit(static_cast<unsigned char>(*p))) {
            char* end = nullptr;
            // Each number keeps its low 16 bits, so that it fits its quarter of the result and
            // cannot spill into the next one.
            parts[n++] = static_cast<uint32_t>(strtoul(p, &end, 10)) & 0xFFFF;
            p = end;
            // The first number not followed by a dot ends the version. For "4.5 (Core Profile)
            // Mesa 22.3.6" the parts become 22, 3, 6 and 0; digits later in the string are not
            // looked at.
            if (*p != '.')
                break;
        }
        ++p;
    }
    // The first part lands in the top 16 bits, so two versions compare correctly as plain
    // integers: 22.3.6 gives 22 << 48 | 3 << 32 | 6 << 16, which is above any 22.2 version.
    return static_cast<uint64_t>(parts[0]) << 48 | static_cast<uint64_t>(parts[1]) << 32 |
           static_cast<uint64_t>(parts[2]) << 16 | parts[3];
}

// Probe fills this once through its temporary context and CGlDirect keeps a copy, so caps and
// identifier are answered without a context. videoMemory is in bytes and stays 0 when the driver
// has neither memory extension; maxAnisotropy stays 0 when it has no anisotropic filter.
struct GlFacts {
    AdapterIdentifier identifier;
    uint64_t videoMemory;
    uint32_t maxClipPlanes;
    uint32_t textureUnits;
    uint32_t maxAnisotropy;
    uint32_t maxSamples;
};

class CGlWindow;

// Counts the samples that pass the depth and stencil tests between a begin and an end. OpenGL
// allows one active query per target, so the begin and end of two of these objects must not
// overlap. The constructor needs a current context, which CreateQuery provides.
class CGlQuery final : public TCounted<IQuery> {
public:
    CGlQuery() { glGenQueries(1, &m_query); }
    ~CGlQuery() override { glDeleteQueries(1, &m_query); }
    Result Issue(uint32_t flags) override {
        // The whole value is compared: whatever is not exactly ISSUE_BEGIN ends the query.
        if (flags == ISSUE_BEGIN)
            glBeginQuery(GL_SAMPLES_PASSED, m_query);
        else
            glEndQuery(GL_SAMPLES_PASSED);
        return RESULT_OK;
    }
    // Does not block: asks first whether the result has arrived and returns RESULT_FALSE, with
    // *samples untouched, while it has not. Callers are expected to ask again.
    Result GetData(uint32_t* samples, uint32_t flags) override {
        GLuint available = 0;
        glGetQueryObjectuiv(m_query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            // The commands that finish the query may still sit in the driver's buffer. Without a
            // flush a caller that polls in a loop could wait for a result the GPU has not been
            // asked for yet.
            if (flags & GET_DATA_FLUSH)
                glFlush();
            return RESULT_FALSE;
        }
        GLuint count = 0;
        glGetQueryObjectuiv(m_query, GL_QUERY_RESULT, &count);
        *samples = count;
        return RESULT_OK;
    }

private:
    GLuint m_query = 0;
};

// Wraps one SDL window and turns SDL's events into window messages for the proc set with SetProc.
// The SDL window is owned and goes in Destroy, after which the object may live on through its
// references: m_window is then null and the methods that work on the window do nothing or return
// empty values.
class CGlWindow final : public TCounted<IWindow> {
public:
    // The thread that makes the window is remembered, and Watch drops events that arrive on
    // another one. The event watch holds a raw pointer to this object, so it has to be taken off
    // before the object goes; Destroy does so.
    CGlWindow(SDL_Window* window, const char* className)
        : m_window(window), m_id(SDL_GetWindowID(window)), m_thread(gettid()) {
        snprintf(m_className, sizeof(m_className), "%s", className);
        SDL_SetWindowData(window, m_className, this);
        SDL_AddEventWatch(Watch, this);
    }
    ~CGlWindow() override { Destroy(); }

    uint32_t GetId() override { return m_id; }
    const char* GetClassName() override { return m_className; }
    void SetProc(WindowProc proc, void* context) override {
        m_proc = proc;
        m_context = context;
    }
    void SetTitle(const char* title) override {
        if (m_window)
            SDL_SetWindowTitle(m_window, title);
    }
    // Full screen is only noted here, because the mode's size is not known yet: the switch happens
    // in the Move that follows. The two windowed styles leave full screen at once and then set the
    // border, framed or none.
    void SetStyle(uint32_t style, bool) override {
        m_style = style;
        if (!m_window)
            return;
        if (style != WINDOW_STYLE_FULLSCREEN) {
            SDL_SetWindowFullscreen(m_window, 0);
            SDL_SetWindowBordered(m_window, style == WINDOW_STYLE_FRAMED ? SDL_TRUE : SDL_FALSE);
        }
    }
    // With the full-screen style the position is ignored and width and height name a display mode;
    // otherwise they are the client size. SetStyle must therefore come before Move when the style
    // changes.
    void Move(int32_t x, int32_t y, uint32_t width, uint32_t height) override {
        if (!m_window)
            return;
        if (m_style == WINDOW_STYLE_FULLSCREEN) {
            // Format and refresh rate stay 0, which leaves their choice to SDL. The mode has to be
            // set before the window goes full screen, since SDL_WINDOW_FULLSCREEN switches the
            // display to the mode the window holds at that moment.
            SDL_DisplayMode mode = {};
            mode.w = static_cast<int>(width);
            mode.h = static_cast<int>(height);
            SDL_SetWindowDisplayMode(m_window, &mode);
            SDL_SetWindowSize(m_window, mode.w, mode.h);
            if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0)
                LogPrintf(LOG_ERROR, "Gfx: full screen %ux%u refused: %s", width, height, SDL_GetError());
            return;
        }
        SDL_SetWindowPosition(m_window, x, y);
        // SDL refuses a window size of zero, so an empty client area becomes one pixel wide or
        // high.
        SDL_SetWindowSize(m_window, static_cast<int>(width ? width : 1), static_cast<int>(height ? height : 1));
    }
    void Show(bool show) override {
        if (!m_window)
            return;
        if (show)
            SDL_ShowWindow(m_window);
        else
            SDL_HideWindow(m_window);
    }
    void Minimize() override {
        if (m_window)
            SDL_MinimizeWindow(m_window);
    }
    void Restore() override {
        if (m_window)
            SDL_RestoreWindow(m_window);
    }
    bool IsMinimized() override { return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED); }
    // The rectangle is in screen coordinates, with right and bottom just outside the area: a
    // 640x480 client at 100,50 gives 100, 50, 740, 530. After Destroy it is all zeros.
    void GetClientRect(Rect* rect) override {
        int x = 0, y = 0, w = 0, h = 0;
        if (m_window) {
            SDL_GetWindowPosition(m_window, &x, &y);
            SDL_GetWindowSize(m_window, &w, &h);
        }
        *rect = {x, y, x + w, y + h};
    }
    void GetWindowRect(Rect* rect) override {
        GetClientRect(rect);
        int top = 0, left = 0, bottom = 0, right = 0;
        // Not all video drivers can tell the border sizes. When the call fails the client
        // rectangle is returned as it is, as if the window had no frame.
        if (m_window && SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) == 0) {
            rect->left -= left;
            rect->top -= top;
            rect->right += right;
            rect->bottom += bottom;
        }
    }
    // argb holds CURSOR_SIZE rows of CURSOR_SIZE pixels, or is null for the system's default
    // cursor. If SDL cannot make the cursor, the default one is shown as well, without an error to
    // the caller.
    void SetCursor(const uint32_t* argb, int32_t hotX, int32_t hotY) override {
        SDL_Cursor* old = m_cursor;
        m_cursor = nullptr;
        if (argb) {
            // The surface made below does not copy its pixels but points at them, so they are kept
            // in a member that outlives it.
            memcpy(m_cursorPixels, argb, sizeof(m_cursorPixels));
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                m_cursorPixels, CURSOR_SIZE, CURSOR_SIZE, 32, CURSOR_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
            if (surface) {
                m_cursor = SDL_CreateColorCursor(surface, hotX, hotY);
                SDL_FreeSurface(surface);
            }
        }
        // The new cursor is put in place before the old one is freed, so that SDL is not left
        // showing a cursor that is gone.
        SDL_SetCursor(m_cursor ? m_cursor : SDL_GetDefaultCursor());
        if (old)
            SDL_FreeCursor(old);
    }
    void ShowCursor() override {
        // Sets the window's own cursor again if something else has changed it since. A window
        // without a cursor of its own leaves the present one alone.
        if (m_cursor && SDL_GetCursor() != m_cursor)
            SDL_SetCursor(m_cursor);
    }
    void ClipCursor(bool clip) override {
        if (m_window)
            SDL_SetWindowGrab(m_window, clip ? SDL_TRUE : SDL_FALSE);
    }
    // May be called more than once: the first call does the work and the destructor's call then
    // finds m_window null.
    void Destroy() override {
        if (!m_window)
            return;
        // The watch comes off first, so the events SDL raises while the window is torn down do not
        // reach the proc. The proc still gets its WINDOW_MSG_DESTROY, sent directly, while the SDL
        // window exists.
        SDL_DelEventWatch(Watch, this);
        Send(WINDOW_MSG_DESTROY, 0, 0);
        if (m_cursor) {
            // The window's cursor may be the one on show; the default takes its place before it is
            // freed.
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(m_cursor);
            m_cursor = nullptr;
        }
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    bool Exists() override { return m_window != nullptr; }

    SDL_Window* Sdl() const { return m_window; }

private:
    // Calls the proc at once on the calling thread, without a queue. The proc's result is dropped,
    // so a handler cannot veto a message; without a proc the message is lost.
    void Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        if (!m_proc)
            return;
        intptr_t result = 0;
        WindowMsg msg = {m_id, message, wParam, lParam, 0};
        m_proc(m_context, msg, &result);
    }

    // SDL's events for this window, as the window messages the device
    // window answers. Events pumped on another thread (a dialog's loop)
    // are not the device's to answer.
    static int Watch(void* data, SDL_Event* event) {
        CGlWindow* self = static_cast<CGlWindow*>(data);
        // SDL calls a watch on the thread that adds the event to the queue, so this compares the
        // pumping thread with the one that made the window. The return value of a watch is ignored
        // by SDL; 0 does not filter the event out of the queue.
        if (static_cast<uint32_t>(gettid()) != self->m_thread)
            return 0;
        switch (event->type) {
            case SDL_WINDOWEVENT:
                // A watch sees the events of every SDL window in the process, so window, key and
                // mouse events are matched by id.
                if (event->window.windowID != self->m_id)
                    break;
                switch (event->window.event) {
                    case SDL_WINDOWEVENT_MOVED:
                        self->Send(WINDOW_MSG_MOVE, 0, WindowMakePointParam(event->window.data1, event->window.data2));
                        break;
                    // SIZE_CHANGED comes for sizes set by the program as well as by the user,
                    // unlike SDL's RESIZED event, so the proc hears of Move's changes too.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        self->Send(WINDOW_MSG_SIZE, WINDOW_SIZE_RESTORED,
                                   WindowMakePointParam(event->window.data1, event->window.data2));
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: self->Send(WINDOW_MSG_SIZE, WINDOW_SIZE_MINIMIZED, 0); break;
                    case SDL_WINDOWEVENT_MAXIMIZED: self->Send(WINDOW_MSG_SIZE, WINDOW_SIZE_MAXIMIZED, 0); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: self->Send(WINDOW_MSG_ACTIVATEAPP, 1, 0); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: self->Send(WINDOW_MSG_ACTIVATEAPP, 0, 0); break;
                    case SDL_WINDOWEVENT_CLOSE: self->Send(WINDOW_MSG_CLOSE, 0, 0); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                // Alt+Enter becomes the system command for it. Repeats are left out: a held key
                // would otherwise send the command again and again.
                if (event->key.windowID == self->m_id && event->key.keysym.sym == SDLK_RETURN &&
                    (event->key.keysym.mod & KMOD_ALT) && !event->key.repeat)
                    self->Send(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_KEYMENU, WINDOW_VK_RETURN);
                break;
            case SDL_MOUSEMOTION:
                if (event->motion.windowID == self->m_id)
                    self->Send(WINDOW_MSG_MOUSEMOVE, 0, WindowMakePointParam(event->motion.x, event->motion.y));
                break;
            // Display changes belong to no window, so there is no id to compare and each CGlWindow
            // passes the message to its proc.
            case SDL_DISPLAYEVENT: self->Send(WINDOW_MSG_DISPLAYCHANGE, 0, 0); break;
            default: break;
        }
        return 0;
    }

    SDL_Window* m_window;
    uint32_t m_id;
    uint32_t m_thread;
    char m_className[64];
    uint32_t m_style = WINDOW_STYLE_FRAMED;
    WindowProc m_proc = nullptr;
    void* m_context = nullptr;
    SDL_Cursor* m_cursor = nullptr;
    // The pixels behind the surface that SetCursor makes; they are overwritten by the next cursor.
    uint32_t m_cursorPixels[CURSOR_SIZE * CURSOR_SIZE] = {};
};

// A render-target surface of its own: a renderbuffer, multisampled or not.
class CGlRenderSurface final : public CSurface {
public:
    // Makes the renderbuffer's name but no storage; CreateRenderTarget allocates that and releases
    // the surface again if it fails. A current context is needed, and the reference on the device
    // keeps that context alive as long as the surface.
    CGlRenderSurface(IDevice* device, uint32_t format, uint32_t width, uint32_t height, uint32_t samples)
        : CSurface(RENDER_SURFACE, format, width, height), m_device(device), m_samples(samples) {
        m_device->AddRef();
        glGenRenderbuffers(1, &m_renderbuffer);
    }
    ~CGlRenderSurface() override {
        // The last reference may be dropped while another context is current, and OpenGL names
        // mean something in their own context only. The device then drops the surface from its
        // targets before the name is deleted. Release comes last, because it may destroy the
        // device and with it the context.
        GlMakeCurrent(m_device);
        GlForgetObject(m_device, this);
        glDeleteRenderbuffers(1, &m_renderbuffer);
        m_device->Release();
    }

    // Counted: the constructor adds a reference and the destructor gives it back.
    IDevice* m_device;
    // 0 for a surface without multisampling, else 2 or more: CreateRenderTarget turns 1 into 0.
    // Targets drawn together must agree on it.
    uint32_t m_samples;
    GLuint m_renderbuffer = 0;
};

// Owns the context and the objects made in it and translates the device's calls, passing shaders,
// most states and draws to the pipeline. The back buffer lives in one of two places, the window's
// framebuffer (m_direct) or m_fbo, and may move between them. Work on it therefore goes through
// BindTarget or BindBackBuffer, not through a framebuffer number kept from earlier.
class CGlDevice final : public TCounted<IDevice> {
public:
    // The context must be current here: the body makes GL objects, and the initializer of
    // m_clipControl asks the driver for its version and extensions even before that. Apply has to
    // follow before the device can draw, since the renderbuffers have no storage yet.
    CGlDevice(SDL_Window* window, SDL_GLContext context, uint32_t maxClipPlanes)
        : m_window(window), m_context(context), m_maxClipPlanes(maxClipPlanes) {
        glGenFramebuffers(1, &m_fbo);
        glGenFramebuffers(1, &m_targetFbo);
        glGenFramebuffers(1, &m_readFbo);
        glGenFramebuffers(1, &m_copyFbo);
        glGenRenderbuffers(1, &m_color);
        glGenRenderbuffers(1, &m_depth);
        glGenVertexArrays(1, &m_vao);
        // A core profile context draws nothing without a vertex array object, so one is bound from
        // the start.
        glBindVertexArray(m_vao);
        m_pipeline = new CGlPipeline(this, m_vao);
        // An identity ramp, for GetGammaRamp to answer with until one is set. The factor 257
        // stretches 8 bits over 16: 0 gives 0, 128 gives 32896 and 255 gives 65535.
        for (uint32_t i = 0; i < 256; ++i)
            m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = static_cast<uint16_t>(i * 257);
    }
    ~CGlDevice() override {
        // The names below are deleted in the current context, so it has to be this one. The
        // pipeline goes first, while its objects can still be freed; the context is released from
        // the thread before it is deleted.
        SDL_GL_MakeCurrent(m_window, m_context);
        delete m_pipeline;
        glDeleteVertexArrays(1, &m_vao);
        glDeleteRenderbuffers(1, &m_depth);
        glDeleteRenderbuffers(1, &m_color);
        glDeleteFramebuffers(1, &m_copyFbo);
        glDeleteFramebuffers(1, &m_readFbo);
        glDeleteFramebuffers(1, &m_targetFbo);
        glDeleteFramebuffers(1, &m_fbo);
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }

    // Sizes the back buffer and its depth buffer; false when the
    // framebuffer is incomplete.
    bool Apply(const PresentParameters& params) {
        // Keeps what was asked for and then corrects the size to at least 1x1, because the
        // framebuffer would be incomplete without texels. The other methods read the corrected
        // size from m_params.
        m_params = params;
        const GLsizei w = static_cast<GLsizei>(params.backBufferWidth ? params.backBufferWidth : 1);
        const GLsizei h = static_cast<GLsizei>(params.backBufferHeight ? params.backBufferHeight : 1);
        m_params.backBufferWidth = static_cast<uint32_t>(w);
        m_params.backBufferHeight = static_cast<uint32_t>(h);
        // Back to the back buffer and its own depth buffer: targets set before a reset do not
        // outlive it. The entries are not references, so nothing is released here.
        for (Target& target : m_colorTargets)
            target = {};
        m_depthTarget = {};
        m_autoDepth = params.enableAutoDepthStencil;
        SetOrigin(false);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glBindRenderbuffer(GL_RENDERBUFFER, m_color);
        // Formats other than FORMAT_R5G6B5 get 8 bits a channel with alpha, whether or not the
        // format has it.
        glRenderbufferStorage(GL_RENDERBUFFER, params.backBufferFormat == FORMAT_R5G6B5 ? GL_RGB565 : GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
        m_hasStencil = false;
        if (params.enableAutoDepthStencil) {
            glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
            // Set before AttachDepth, which reads it to decide whether the same renderbuffer is
            // also attached as stencil. FORMAT_D24S8 is the one format taken with stencil; others
            // get 16-bit depth alone.
            m_hasStencil = params.autoDepthStencilFormat == FORMAT_D24S8;
            glRenderbufferStorage(GL_RENDERBUFFER, m_hasStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, w, h);
            AttachDepth(true);
        } else {
            AttachDepth(false);
        }
        // Asked while m_fbo is still bound: WindowTakesBackBuffer may bind the window's
        // framebuffer. The object is built and checked even when the window is going to be drawn
        // into, because LeaveWindow can need it in the middle of a frame.
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Must be known before the next line, since WindowTakesBackBuffer refuses a window that no
        // display shows.
        m_noDisplay = DriverHasNoDisplay();
        m_direct = WindowTakesBackBuffer();
        m_usedObject = 0;
        BindTarget();
        m_targetWidth = m_params.backBufferWidth;
        m_targetHeight = m_params.backBufferHeight;
        m_viewport = {0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0.0f, 1.0f};
        glViewport(0, 0, w, h);
        m_pipeline->SetTarget(m_viewport, m_params.backBufferWidth, m_params.backBufferHeight);
        // A display without vertical sync, or a driver that refuses the
        // interval, leaves the waiting to the pacer.
        const int interval = params.presentInterval == PRESENT_INTERVAL_IMMEDIATE ? 0 : 1;
        // The pacer steps in when there is no display, or when an interval of 1 was asked for and
        // refused. A refused interval of 0 needs no pacing, as the caller wanted no wait.
        m_pace = m_noDisplay || (SDL_GL_SetSwapInterval(interval) != 0 && interval);
        return complete;
    }

    Result TestCooperativeLevel() override { return RESULT_OK; }
    // A reset device is back at its default states: callers that cache
    // what they set start over from the defaults.
    Result Reset(PresentParameters* params) override {
        // The context must be current before the states are touched. States go back to their
        // defaults first and Apply then sizes the buffers; a false answer leaves the device with
        // the new parameters but reports the call as invalid.
        MakeCurrent();
        m_pipeline->ResetStates();
        glEnable(GL_DITHER);
        for (uint32_t i = 0; i < m_maxClipPlanes; ++i)
            glDisable(GL_CLIP_DISTANCE0 + i);
        return Apply(*params) ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result Present() override {
        // Without a display nobody sees the window: the back buffer stays
        // as it is (read-backs read it) and only the refresh is waited for.
        if (m_noDisplay) {
            m_pacer.WaitNext(RefreshRate());
            return RESULT_OK;
        }
        // The frame on show may have been drawn while another device's context was current since;
        // the blit and the swap need this one.
        MakeCurrent();
        int dw = 0, dh = 0;
        // Measured in pixels, which on a high-density display are more than the window's size
        // units. It is read on each present because the window can change size without a reset.
        SDL_GL_GetDrawableSize(m_window, &dw, &dh);
        const GLint w = static_cast<GLint>(m_params.backBufferWidth), h = static_cast<GLint>(m_params.backBufferHeight);
        if (!m_direct) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // A blit is cut by the scissor test, so it is switched off. The pipeline remembers
            // what it last applied and would not set the scissor again by itself;
            // ForgetAppliedStates makes it start over.
            glDisable(GL_SCISSOR_TEST);
            m_pipeline->ForgetAppliedStates();
            glBlitFramebuffer(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                              dw == w && dh == h ? GL_NEAREST : GL_LINEAR);
        }
        SDL_GL_SwapWindow(m_window);
        if (m_direct && (dw != w || dh != h)) {
            // The window changed size before the device was reset: the
            // object takes the frames, scaled into the window, until then.
            LeaveWindow();
            // LeaveWindow has to come first, as it copies from the window while m_direct is still
            // set. Clearing m_windowFits then keeps later presents from going back, until Apply
            // measures the window again.
            m_windowFits = false;
        } else if (!m_direct && m_windowFits) {
            // Frames that no longer need the object draw into the window;
            // a target still set at the present may share the object's
            // buffers, and a window of another size waits for the reset.
            if (DrawsToTexture())
                m_usedObject = 0;
            else if (dw == w && dh == h && ++m_usedObject > OBJECT_FRAMES)
                EnterWindow();
        }
        // The blit or a move between the two places has changed the bound framebuffers; the next
        // frame's draws need the current target again.
        BindTarget();
        if (m_pace)
            m_pacer.WaitNext(RefreshRate());
        return RESULT_OK;
    }
    // Waits on the pacer's clock for the next refresh period, not on the display's own blanking.
    void WaitForVerticalBlank() override { m_pacer.WaitNext(RefreshRate()); }
    // The flag only checks the pairing: a second begin, or an end without a begin, is refused.
    // Draws do not look at it.
    Result BeginScene() override {
        if (m_inScene)
            return RESULT_INVALID_CALL;
        m_inScene = true;
        return RESULT_OK;
    }
    Result EndScene() override {
        if (!m_inScene)
            return RESULT_INVALID_CALL;
        m_inScene = false;
        return RESULT_OK;
    }
    Result Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        // BindTarget comes before the clear because it may move the back buffer from the window
        // into the object; a clear made earlier would land in the wrong place.
        MakeCurrent();
        BindTarget();
        // Clears cover the viewport, as the device's callers expect.
        glEnable(GL_SCISSOR_TEST);
        // The scissor test is used to limit glClear, which ignores the viewport. It also replaces
        // the caller's scissor rectangle for the time of the clear.
        glScissor(static_cast<GLint>(m_viewport.x), GlY(m_viewport.y, m_viewport.height),
                  static_cast<GLsizei>(m_viewport.width), static_cast<GLsizei>(m_viewport.height));
        GLbitfield bits = 0;
        if (flags & CLEAR_TARGET) {
            // glClear obeys the write masks, so masks left over from the last draw are opened for
            // each buffer that is cleared.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF0000
            // clears to red 1.0, green 0, blue 0 and alpha 128/255, about 0.5.
            glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                         (argb >> 24) / 255.0f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & CLEAR_ZBUFFER) {
            glDepthMask(GL_TRUE);
            glClearDepth(z);
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        // A stencil clear without a stencil buffer is passed over quietly and the other flags
        // still work. m_hasStencil follows the depth buffer now attached, not just the present
        // parameters.
        if ((flags & CLEAR_STENCIL) && m_hasStencil) {
            glStencilMask(0xFF);
            glClearStencil(static_cast<GLint>(stencil));
            bits |= GL_STENCIL_BUFFER_BIT;
        }
        if (bits)
            glClear(bits);
        glDisable(GL_SCISSOR_TEST);
        // The scissor, the masks and the clear values above were set behind the pipeline's back.
        // Without this the next draw could keep, for instance, an open colour mask that its states
        // had closed.
        m_pipeline->ForgetAppliedStates();
        return RESULT_OK;
    }
    Result SetViewport(const Viewport& viewport) override {
        // A viewport that reaches past the current target is refused and the old one stays. The
        // bounds follow the target, so SetRenderTarget comes before SetViewport when both change.
        if (viewport.x + viewport.width > m_targetWidth || viewport.y + viewport.height > m_targetHeight)
            return RESULT_INVALID_CALL;
        MakeCurrent();
        m_viewport = viewport;
        // The device's y runs down from the top; OpenGL's up from the bottom.
        glViewport(static_cast<GLint>(viewport.x), GlY(viewport.y, viewport.height),
                   static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
        glDepthRange(viewport.minZ, viewport.maxZ);
        // The pipeline gets the viewport in the device's own terms, with whether rows run from the
        // top and whether that could not be set through glClipControl.
        m_pipeline->SetTarget(viewport, m_targetWidth, m_targetHeight, UpperLeft(), !m_clipControl);
        return RESULT_OK;
    }
    Result GetBackBuffer(ISurface** surface) override { return MakeBackBufferSurface(m_params, surface); }
    Result GetDepthStencilSurface(ISurface** surface) override { return MakeDepthSurface(m_params, surface); }
    // The first target is the back buffer, a level of a render-target
    // texture or a render-target surface; setting it sets the viewport to
    // the whole target. The others are textures or surfaces, or none.
    Result SetRenderTarget(uint32_t index, ISurface* surface) override {
        CSurface* target = static_cast<CSurface*>(surface);
        // True for surfaces that have an image of their own to attach. The back buffer is not one
        // of them: it is stored as an empty Target.
        const bool drawable =
            target && (target->m_kind == CSurface::TEXTURE || target->m_kind == CSurface::RENDER_SURFACE);
        // Target 0 cannot be none, and the back buffer can be set at 0 only. Depth and plain
        // surfaces are refused at any index.
        if (index >= MAX_RENDER_TARGETS || (target && !drawable && (index || target->m_kind != CSurface::BACK_BUFFER)) ||
            (!target && !index))
            return RESULT_INVALID_CALL;
        MakeCurrent();
        // The target is stored before it is tried and stays stored if ApplyTargets finds it unfit.
        // A further target of the wrong size is therefore picked up later, when target 0 changes
        // to a size that matches.
        m_colorTargets[index] = drawable ? TargetOf(target) : Target{};
        return ApplyTargets(index == 0);
    }
    // The back buffer's depth buffer, a level of a depth texture, or none.
    Result SetDepthStencilSurface(ISurface* surface) override {
        CSurface* depth = static_cast<CSurface*>(surface);
        if (depth && depth->m_kind != CSurface::DEPTH && depth->m_kind != CSurface::DEPTH_TEXTURE)
            return RESULT_INVALID_CALL;
        MakeCurrent();
        // The two members stand for three cases: the automatic buffer sets m_autoDepth, a depth
        // texture fills m_depthTarget, and null clears both, which draws without depth. The
        // automatic buffer counts only if the parameters asked for one.
        m_autoDepth = depth && depth->m_kind == CSurface::DEPTH && m_params.enableAutoDepthStencil;
        m_depthTarget = depth && depth->m_kind == CSurface::DEPTH_TEXTURE ? TargetOf(depth) : Target{};
        return ApplyTargets(false);
    }
    Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                      ISurface** surface) override {
        return MakePlainSurface(width, height, format, surface);
    }
    Result CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSampleType,
                              uint32_t multiSampleQuality, ISurface** surface) override {
        *surface = nullptr;
        GLint internal = 0;
        GLenum readFormat = 0, readType = 0;
        if (!width || !height)
            return RESULT_INVALID_CALL;
        if (!TextureFormatSupported(USAGE_RENDER_TARGET, format, false) ||
            !GlColourFormat(format, &internal, &readFormat, &readType))
            return RESULT_NOT_AVAILABLE;
        MakeCurrent();
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // For the non-maskable type the quality picks a power of two: quality 0 gives 2 samples, 2
        // gives 8, and 4 or more gives 32. Another type from 2 upwards is itself the sample count,
        // and lower ones mean no multisampling.
        uint32_t samples = multiSampleType == MULTISAMPLE_NONMASKABLE ? 2u << std::min(multiSampleQuality, 4u)
                           : multiSampleType >= 2                    ? multiSampleType
                                                                     : 0;
        // Cut to what the driver can do: 16 samples asked for with a limit of 8 become 8. The
        // caller is not told; a count below 2 is then stored as 0.
        samples = std::min(samples, static_cast<uint32_t>(std::max(most, 0)));
        CGlRenderSurface* made = new CGlRenderSurface(this, format, width, height, samples < 2 ? 0 : samples);
        glBindRenderbuffer(GL_RENDERBUFFER, made->m_renderbuffer);
        // Takes away an error left by an earlier call, so that the check after the allocation
        // speaks of the allocation.
        glGetError();
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(made->m_samples), internal,
                                         static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        if (glGetError() != GL_NO_ERROR) {
            // The surface is not handed out yet, so this drops its one reference, and the
            // destructor deletes the renderbuffer and gives back the device.
            made->Release();
            return RESULT_OUT_OF_VIDEO_MEMORY;
        }
        *surface = made;
        return RESULT_OK;
    }
    // Two paths: targets with an image of their own go to ReadTarget, and the back buffer is read
    // here because its rows have to be turned over. The destination must have the source's size
    // and format; nothing is scaled or converted.
    Result GetRenderTargetData(ISurface* target, ISurface* destination) override {
        CSurface* source = static_cast<CSurface*>(target);
        CSurface* dest = static_cast<CSurface*>(destination);
        if (source && (source->m_kind == CSurface::TEXTURE || source->m_kind == CSurface::DEPTH_TEXTURE ||
                       source->m_kind == CSurface::RENDER_SURFACE))
            return ReadTarget(source, dest);
        if (!source || source->m_kind != CSurface::BACK_BUFFER || !dest ||
            !dest->Takes(m_params.backBufferWidth, m_params.backBufferHeight, m_params.backBufferFormat))
            return RESULT_INVALID_CALL;
        // Reads each pixel as one 32-bit word with alpha in the top byte, the layout of the 8-bit
        // formats here. The 16-bit case replaces both values below.
        GLenum format = GL_BGRA, type = GL_UNSIGNED_INT_8_8_8_8_REV;
        if (dest->m_format == FORMAT_R5G6B5) {
            format = GL_RGB;
            type = GL_UNSIGNED_SHORT_5_6_5;
        } else if (dest->m_format != FORMAT_X8R8G8B8 && dest->m_format != FORMAT_A8R8G8B8) {
            return RESULT_NOT_AVAILABLE;
        }
        MakeCurrent();
        const uint32_t pitch = dest->m_hostPitch;
        // The rows go through a buffer of the destination's pitch first, since glReadPixels cannot
        // write them in reverse order.
        std::vector<uint8_t> rows(static_cast<size_t>(pitch) * dest->m_height);
        BindBackBuffer(GL_READ_FRAMEBUFFER);
        // The pack alignment set here must make OpenGL's row step equal to the pitch, or the rows
        // in the buffer would drift apart.
        if (!PackRows(dest))
            return RESULT_INVALID_CALL;
        glReadPixels(0, 0, static_cast<GLsizei>(dest->m_width), static_cast<GLsizei>(dest->m_height), format, type,
                     rows.data());
        // OpenGL's rows run from the bottom.
        for (uint32_t y = 0; y < dest->m_height; ++y)
            memcpy(dest->m_host + static_cast<size_t>(y) * pitch,
                   &rows[static_cast<size_t>(dest->m_height - 1 - y) * pitch], pitch);
        return glGetError() == GL_NO_ERROR ? RESULT_OK : RESULT_FAIL;
    }
    // Between the back buffer, levels of render-target textures and
    // render-target surfaces; a multisampled source is resolved.
    Result StretchRect(ISurface* source, ISurface* destination) override {
        CSurface* s = static_cast<CSurface*>(source);
        CSurface* d = static_cast<CSurface*>(destination);
        if (!s || !d)
            return RESULT_INVALID_CALL;
        const auto colour = [](const CSurface* surface) {
            return surface->m_kind == CSurface::BACK_BUFFER || surface->m_kind == CSurface::TEXTURE ||
                   surface->m_kind == CSurface::RENDER_SURFACE;
        };
        if (!colour(s) || !colour(d))
            return RESULT_NOT_AVAILABLE;
        // There is one back buffer, so this would copy it onto itself; it succeeds without doing
        // anything.
        if (s->m_kind == CSurface::BACK_BUFFER && d->m_kind == CSurface::BACK_BUFFER)
            return RESULT_OK;
        MakeCurrent();
        const Target from = s->m_kind == CSurface::BACK_BUFFER ? Target{} : TargetOf(s);
        const Target to = d->m_kind == CSurface::BACK_BUFFER ? Target{} : TargetOf(d);
        // A texture with no GL name has no texels to copy from or to. An empty Target stands for
        // the back buffer and passes.
        if ((from.texture && !from.name) || (to.texture && !to.name))
            return RESULT_INVALID_CALL;
        if (from.texture) {
            // Source and destination use two framebuffers of their own, so the attachments of
            // m_targetFbo, which hold the device's targets, stay as they are.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
            AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, from);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
        } else {
            BindBackBuffer(GL_READ_FRAMEBUFFER);
        }
        if (to.texture) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFbo);
            AttachColour(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, to);
            const GLenum attachment = GL_COLOR_ATTACHMENT0;
            glDrawBuffers(1, &attachment);
        } else {
            BindBackBuffer(GL_DRAW_FRAMEBUFFER);
        }
        glDisable(GL_SCISSOR_TEST);
        m_pipeline->ForgetAppliedStates();
        // Textures and surfaces hold their rows from the top, the back
        // buffer from the bottom: a copy between the two turns the rows over.
        const GLint sw = static_cast<GLint>(s->m_width), sh = static_cast<GLint>(s->m_height);
        const GLint dw = static_cast<GLint>(d->m_width), dh = static_cast<GLint>(d->m_height);
        // Turned when exactly one side is the back buffer. From a 640x480 back buffer to a 320x240
        // texture the destination runs from 0,240 to 320,0: its y coordinates are swapped, and the
        // sizes differ, so the filter is linear.
        const bool turn = (from.texture != nullptr) != (to.texture != nullptr);
        glBlitFramebuffer(0, 0, sw, sh, 0, turn ? dh : 0, dw, turn ? 0 : dh, GL_COLOR_BUFFER_BIT,
                          sw == dw && sh == dh ? GL_NEAREST : GL_LINEAR);
        // Read before the clean-up calls, so the result speaks of the copy and what led to it.
        const GLenum error = glGetError();
        // Detached again so that the helper framebuffers do not hold on to a texture or surface
        // that is deleted later.
        if (from.texture)
            AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, Target{});
        if (to.texture)
            AttachColour(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, Target{});
        // Puts back the framebuffer for draws, which the copy replaced.
        BindTarget();
        return error == GL_NO_ERROR ? RESULT_OK : RESULT_FAIL;
    }
    // The ramp is kept as well as handed to SDL, because GetGammaRamp answers with the kept one
    // when the window's cannot be read. A refusal by SDL is not reported.
    void SetGammaRamp(const GammaRamp& ramp) override {
        m_gamma = ramp;
        // Without a display (and under Xvfb) the ramp has no effect.
        SDL_SetWindowGammaRamp(m_window, ramp.red, ramp.green, ramp.blue);
    }
    void GetGammaRamp(GammaRamp* ramp) override {
        if (SDL_GetWindowGammaRamp(m_window, ramp->red, ramp->green, ramp->blue) != 0)
            *ramp = m_gamma;
    }
    Result SetClipPlane(uint32_t index, const float plane[4]) override {
        // Checked against the size of the table, not against the driver's count. A plane set here
        // has no effect until its bit is set through RENDER_STATE_CLIP_PLANE_ENABLE.
        if (index >= GL_MAX_CLIP_PLANES_USED)
            return RESULT_INVALID_CALL;
        memcpy(m_clipPlanes[index], plane, sizeof(m_clipPlanes[index]));
        m_pipeline->SetClipPlane(index, plane);
        return RESULT_OK;
    }
    Result SetRenderState(uint32_t state, uint32_t value) override {
        MakeCurrent();
        // The two block variants are other names for states handled here; they are mapped first so
        // that one case serves both.
        if (state == RENDER_STATE_BLOCK_DITHERENABLE)
            state = RENDER_STATE_DITHER_ENABLE;
        else if (state == RENDER_STATE_BLOCK_CLIPPLANEENABLE)
            state = RENDER_STATE_CLIP_PLANE_ENABLE;
        switch (state) {
            // Dithering and the clip distances are plain OpenGL switches and are set at once. The
            // remaining states go to the pipeline, which keeps track of what it has applied; Reset
            // has to restore these two itself for the same reason.
            case RENDER_STATE_DITHER_ENABLE:
                if (value)
                    glEnable(GL_DITHER);
                else
                    glDisable(GL_DITHER);
                return RESULT_OK;
            case RENDER_STATE_CLIP_PLANE_ENABLE:
                // Each bit switches one plane: a value of 5 turns on planes 0 and 2 and turns off
                // the others. Bits from m_maxClipPlanes upwards are ignored.
                for (uint32_t i = 0; i < m_maxClipPlanes; ++i) {
                    if (value & (1u << i))
                        glEnable(GL_CLIP_DISTANCE0 + i);
                    else
                        glDisable(GL_CLIP_DISTANCE0 + i);
                }
                return RESULT_OK;
            default: return m_pipeline->SetRenderState(state, value);
        }
    }
    Result SetMaterial(const Material& material) override {
        m_material = material;
        return RESULT_OK;
    }
    Result SetDialogBoxMode(bool) override { return RESULT_OK; }
    Result GetDisplayMode(DisplayMode* mode) override {
        SDL_DisplayMode m = {};
        // SDL answers with a negative number when it cannot place the window; the first display is
        // taken then. A windowed device reports the desktop's mode, a full-screen one the mode set
        // for its window.
        const int display = SDL_GetWindowDisplayIndex(m_window);
        const int got = m_params.windowed ? SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &m)
                                          : SDL_GetWindowDisplayMode(m_window, &m);
        if (got != 0)
            return RESULT_FAIL;
        *mode = {static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate),
                 FormatFromSdl(m.format)};
        return RESULT_OK;
    }
    Result CreateQuery(IQuery** query) override {
        // The query object is made in its constructor, in whichever context is current.
        MakeCurrent();
        *query = new CGlQuery;
        return RESULT_OK;
    }
    Result CreateVertexDeclaration(const VertexElement* elements, IVertexDeclaration** declaration) override {
        MakeCurrent();
        return GlCreateDeclaration(this, elements, declaration);
    }
    Result SetVertexDeclaration(IVertexDeclaration* declaration) override {
        MakeCurrent();
        GlBindDeclaration(declaration, m_vao);
        m_pipeline->SetDeclaration(declaration);
        return RESULT_OK;
    }
    Result CreateBuffer(uint32_t kind, uint32_t size, uint32_t usage, uint32_t pool, IBuffer** buffer) override {
        MakeCurrent();
        return GlCreateBuffer(this, {kind, size, usage, pool}, buffer);
    }
    // The draw binds the streams' attribute pointers and the indices.
    Result SetStreamSource(uint32_t stream, IBuffer* buffer, uint32_t offset, uint32_t stride) override {
        return m_pipeline->SetStreamSource(stream, buffer, offset, stride);
    }
    Result SetIndices(IBuffer* buffer) override {
        m_pipeline->SetIndices(buffer);
        return RESULT_OK;
    }
    Result EvictManagedResources() override { return RESULT_OK; }
    Result CreateTexture(uint32_t type, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                         uint32_t usage, uint32_t format, uint32_t pool, ITexture** texture) override {
        MakeCurrent();
        return GlCreateTexture(this, {type, format, width, height, depth, levels, usage, pool}, texture);
    }
    Result SetTexture(uint32_t sampler, ITexture* texture) override {
        // Two separate ranges are valid: the pixel samplers from 0 and the vertex samplers from
        // VERTEX_SAMPLER_0. Numbers between and above them are refused.
        if (sampler >= MAX_PIXEL_SAMPLERS &&
            (sampler < VERTEX_SAMPLER_0 || sampler >= VERTEX_SAMPLER_0 + MAX_VERTEX_SAMPLERS))
            return RESULT_INVALID_CALL;
        TextureDesc desc = {};
        if (texture)
            texture->GetDesc(&desc);
        // Textures in system memory cannot be drawn with. The test of the pointer keeps the zeroed
        // description of a null texture from being judged by its pool.
        if (desc.pool == POOL_SYSTEM_MEMORY && texture)
            return RESULT_INVALID_CALL;
        GLenum target = GL_TEXTURE_2D;
        // Name 0 with the 2D target is what the pipeline gets for null; it stands for no texture.
        GLuint name = 0;
        if (texture)
            GlTextureBinding(texture, &target, &name);
        m_pipeline->SetTexture(sampler, texture, target, name);
        // Tells the pipeline in addition whether something is bound and whether it is a 2D texture
        // of FORMAT_D24X8.
        m_pipeline->SetTextureBound(sampler, texture != nullptr,
                                    desc.type == TEXTURE_2D && desc.format == FORMAT_D24X8);
        return RESULT_OK;
    }

    Result CreateVertexShader(const uint32_t* tokens, uint32_t count, IVertexShader** shader) override {
        MakeCurrent();
        // Starts as null, so a creation that fails without making a shader hands null to the
        // caller and not a stale pointer. The bool passed to CreateShader is false for vertex and
        // true for pixel shaders; the cast relies on that.
        IShader* made = nullptr;
        const Result result = m_pipeline->CreateShader(tokens, count, false, &made);
        *shader = static_cast<IVertexShader*>(made);
        return result;
    }
    Result CreatePixelShader(const uint32_t* tokens, uint32_t count, IPixelShader** shader) override {
        MakeCurrent();
        IShader* made = nullptr;
        const Result result = m_pipeline->CreateShader(tokens, count, true, &made);
        *shader = static_cast<IPixelShader*>(made);
        return result;
    }
    Result SetVertexShader(IVertexShader* shader) override { return m_pipeline->SetVertexShader(shader); }
    Result SetPixelShader(IPixelShader* shader) override { return m_pipeline->SetPixelShader(shader); }
    Result SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t count) override {
        return m_pipeline->SetConstantsF(false, first, values, count);
    }
    Result SetVertexShaderConstantI(uint32_t first, const int32_t* values, uint32_t count) override {
        return m_pipeline->SetConstantsI(false, first, values, count);
    }
    Result SetVertexShaderConstantB(uint32_t first, const int32_t* values, uint32_t count) override {
        return m_pipeline->SetConstantsB(false, first, values, count);
    }
    Result SetPixelShaderConstantF(uint32_t first, const float* values, uint32_t count) override {
        return m_pipeline->SetConstantsF(true, first, values, count);
    }
    Result SetPixelShaderConstantI(uint32_t first, const int32_t* values, uint32_t count) override {
        return m_pipeline->SetConstantsI(true, first, values, count);
    }
    Result SetPixelShaderConstantB(uint32_t first, const int32_t* values, uint32_t count) override {
        return m_pipeline->SetConstantsB(true, first, values, count);
    }
    Result SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) override {
        return m_pipeline->SetSamplerState(sampler, state, value);
    }
    Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override {
        return m_pipeline->SetTextureStageState(stage, state, value);
    }
    Result SetScissorRect(const Rect& rect) override { return m_pipeline->SetScissorRect(rect); }
    Result SetStreamSourceFreq(uint32_t stream, uint32_t setting) override {
        return m_pipeline->SetStreamSourceFreq(stream, setting);
    }
    Result SetFVF(uint32_t fvf) override { return m_pipeline->SetFVF(fvf); }
    Result SetTransform(uint32_t state, const float matrix[16]) override {
        return m_pipeline->SetTransform(state, matrix);
    }
    Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override {
        // The four draw calls share this order: the context, then the target, then the pipeline.
        // BindTarget may move the back buffer out of the window, so the pipeline must not draw
        // before it.
        MakeCurrent();
        BindTarget();
        return m_pipeline->DrawPrimitive(type, startVertex, primitiveCount);
    }
    Result DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primitiveCount) override {
        MakeCurrent();
        BindTarget();
        return m_pipeline->DrawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
    }
    Result DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override {
        MakeCurrent();
        BindTarget();
        return m_pipeline->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
    }
    Result DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                  const void* indices, uint32_t indexFormat, const void* vertices,
                                  uint32_t stride) override {
        MakeCurrent();
        BindTarget();
        return m_pipeline->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, indexFormat,
                                                  vertices, stride);
    }

    CGlPipeline* Pipeline() { return m_pipeline; }
    // A texture going away while drawn into leaves the back buffer's
    // colour or depth in its place.
    void Forget(const void* object) {
        // The pipeline drops its own uses of the object first, then the targets are searched. This
        // runs while the object still exists, called through GlForgetObject; the pointer is
        // compared and not followed.
        m_pipeline->ForgetObject(object);
        bool colour = false;
        for (Target& target : m_colorTargets) {
            // The test for null matters because an empty Target, the back buffer, also has a null
            // texture and would match.
            if (object && target.texture == object) {
                target = {};
                colour = true;
            }
        }
        const bool depth = object && m_depthTarget.texture == object;
        if (depth) {
            m_depthTarget = {};
            // The automatic depth buffer comes back only if the parameters have one; otherwise
            // drawing goes on without depth.
            m_autoDepth = m_params.enableAutoDepthStencil;
        }
        if (colour || depth)
            ApplyTargets(colour);
    }

    void MakeCurrent() {
        // Changing the context is costly, so it is skipped when this one is already current.
        // Several devices can share a thread this way, each taking the context back before it
        // works.
        if (SDL_GL_GetCurrentContext() != m_context)
            SDL_GL_MakeCurrent(m_window, m_context);
    }

private:
    // A level of a texture drawn into, or a render-target surface (a
    // renderbuffer); neither is referenced (each tells the device when it
    // goes). texture is the object's identity, null for the back buffer.
    struct Target {
        const void* texture = nullptr;
        // 0 while the texture has no texels yet, although texture is set. Such a target is stored
        // but cannot be drawn into or copied.
        GLuint name = 0;
        uint32_t level = 0;
        uint32_t format = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        bool renderbuffer = false;
        uint32_t samples = 0;
    };
    // Takes surfaces with an image of their own; callers sort out the back buffer before. The
    // identity is the surface itself for a render surface and the texture for a level, which is
    // what each passes to GlForgetObject when it goes.
    static Target TargetOf(CSurface* surface) {
        if (surface->m_kind == CSurface::RENDER_SURFACE) {
            CGlRenderSurface* r = static_cast<CGlRenderSurface*>(surface);
            return {surface, r->m_renderbuffer, 0, surface->m_format, surface->m_width, surface->m_height, true,
                    r->m_samples};
        }
        GLenum format = 0, type = 0;
        const GLuint name = GlTextureName(surface->m_texture, &format, &type);
        return {surface->m_texture, name, surface->m_level, surface->m_format, surface->m_width, surface->m_height};
    }
    // Attaches a target's image at an attachment of the bound framebuffer
    // (none detaches).
    static void AttachColour(GLenum framebuffer, GLenum attachment, const Target& target) {
        // An empty Target takes the second path with name 0, which detaches whatever was there, a
        // renderbuffer included.
        if (target.renderbuffer)
            glFramebufferRenderbuffer(framebuffer, attachment, GL_RENDERBUFFER, target.name);
        else
            glFramebufferTexture2D(framebuffer, attachment, GL_TEXTURE_2D, target.name,
                                   static_cast<GLint>(target.level));
    }
    // True as soon as one colour or depth target has its own image. This decides between the two
    // drawing framebuffers: m_targetFbo if true, the back buffer's own place if not.
    bool DrawsToTexture() const {
        for (const Target& target : m_colorTargets)
            if (target.texture)
                return true;
        return m_depthTarget.texture != nullptr;
    }
    // Rows run from the top in textures drawn into, so that they sample
    // as the textures the device uploads do.
    bool UpperLeft() const { return m_colorTargets[0].texture != nullptr; }
    void SetOrigin(bool upperLeft) {
        // Without clip control nothing is set here; the pipeline learns of it through the last
        // argument of SetTarget.
        if (m_clipControl)
            glClipControl(upperLeft ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
    // Called before each draw and clear, because other methods leave their own framebuffers bound
    // and because the back buffer may have to move first.
    void BindTarget() {
        if (DrawsToTexture()) {
            glBindFramebuffer(GL_FRAMEBUFFER, m_targetFbo);
            return;
        }
        // The window's framebuffer holds its depth buffer for good: the
        // back buffer drawn without it takes the object.
        if (m_windowFits && !m_autoDepth)
            LeaveWindow();
        glBindFramebuffer(GL_FRAMEBUFFER, m_direct ? 0 : m_fbo);
    }
    // Binds the back buffer for reading or drawing, on its colour buffer.
    void BindBackBuffer(GLenum framebuffer) {
        glBindFramebuffer(framebuffer, m_direct ? 0 : m_fbo);
        // The window's framebuffer names its buffers differently from an object: GL_BACK is not
        // valid for m_fbo, nor GL_COLOR_ATTACHMENT0 for framebuffer 0.
        const GLenum buffer = m_direct ? GL_BACK : GL_COLOR_ATTACHMENT0;
        if (framebuffer == GL_READ_FRAMEBUFFER)
            glReadBuffer(buffer);
        else
            glDrawBuffers(1, &buffer);
    }
    // Whether the window's framebuffer can be the back buffer: a display
    // shows it, it has the back buffer's size, red, green and blue of 8 bits
    // (and alpha when the format has it), and the 24-bit depth with 8-bit
    // stencil the device was asked for. The window's framebuffer is bound.
    bool WindowTakesBackBuffer() {
        // Cleared first, so that each early return leaves it false as well. The cheap tests come
        // before the questions to the driver.
        m_windowFits = false;
        if (m_noDisplay || !m_params.enableAutoDepthStencil || m_params.autoDepthStencilFormat != FORMAT_D24S8 ||
            (m_params.backBufferFormat != FORMAT_X8R8G8B8 && m_params.backBufferFormat != FORMAT_A8R8G8B8))
            return false;
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(m_window, &dw, &dh);
        if (static_cast<uint32_t>(dw) != m_params.backBufferWidth ||
            static_cast<uint32_t>(dh) != m_params.backBufferHeight)
            return false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Asking for the size of an attachment that does not exist is an error in OpenGL, so its
        // type is read first and a missing one counts as 0 bits.
        const auto bits = [](GLenum attachment, GLenum size) {
            GLint type = GL_NONE, value = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                                  &type);
            if (type != GL_NONE)
                glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
            return value;
        };
        const bool alpha = m_params.backBufferFormat == FORMAT_A8R8G8B8;
        // The formats must match exactly and not just be good enough: LeaveWindow and EnterWindow
        // copy depth and stencil by blit, and OpenGL refuses that between different depth-stencil
        // formats.
        m_windowFits = bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                       bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                       bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                       (!alpha || bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 8) &&
                       bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) == 24 &&
                       bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) == 8;
        // Clears an error the questions may have raised, so that a later check does not take it
        // for its own.
        glGetError();
        return m_windowFits;
    }
    // The back buffer moves from the window's framebuffer into the object,
    // with its colour, depth and stencil so far, for what the window's
    // framebuffer cannot do: a texture drawn with the back buffer's depth
    // buffer (the window's cannot be attached to it), the back buffer drawn
    // without its depth buffer or with a depth texture, or with further
    // targets. Frames go back to the window once they have not needed the
    // object for a while.
    void LeaveWindow() {
        // The counter restarts on each call, even when the back buffer has already left: the call
        // itself says that a frame needed the object.
        m_usedObject = 0;
        if (!m_direct)
            return;
        // Set before the copy so that code from here on sees the object as the back buffer. Both
        // framebuffers end up as m_fbo, so a caller that was setting up m_targetFbo has to bind it
        // again.
        m_direct = false;
        const GLint w = static_cast<GLint>(m_params.backBufferWidth), h = static_cast<GLint>(m_params.backBufferHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
        // Both attachments are put on for the copy even if the device now draws without depth,
        // since the contents must survive until the buffer is used again. The last lines then
        // attach what m_autoDepth asks for.
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        glDisable(GL_SCISSOR_TEST);
        m_pipeline->ForgetAppliedStates();
        // Depth and stencil can be copied with GL_NEAREST only. The rectangles are equal, so
        // colour loses nothing by it.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        const GLuint depth = m_autoDepth ? m_depth : 0;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    // Back into the window's framebuffer after a present, with the depth
    // and stencil buffer's contents (the colour is undefined after it).
    void EnterWindow() {
        m_direct = true;
        const GLint w = static_cast<GLint>(m_params.backBufferWidth), h = static_cast<GLint>(m_params.backBufferHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        // The object may have been left without its depth buffer, so it is attached again to be
        // read from.
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        m_pipeline->ForgetAppliedStates();
        // Leaves m_fbo bound for reading and the window for drawing; Present calls BindTarget
        // next, which sets both.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    }
    // Attaches the targets; a new colour target sets the viewport to all of
    // it. Further targets of another size than the first are left out.
    Result ApplyTargets(bool resetViewport) {
        Result result = RESULT_OK;
        if (!DrawsToTexture()) {
            glBindFramebuffer(GL_FRAMEBUFFER, m_direct ? 0 : m_fbo);
            m_hasStencil = m_autoDepth && m_params.autoDepthStencilFormat == FORMAT_D24S8;
            // The window's framebuffer cannot have its depth buffer taken off. When m_autoDepth is
            // false the next BindTarget moves the back buffer into the object instead.
            if (!m_direct)
                AttachDepth(m_autoDepth);
            m_targetWidth = m_params.backBufferWidth;
            m_targetHeight = m_params.backBufferHeight;
        } else {
            // One framebuffer serves each combination of targets, so the attachments of the last
            // combination have to be replaced or removed below, not merely added to.
            glBindFramebuffer(GL_FRAMEBUFFER, m_targetFbo);
            const Target& c = m_colorTargets[0];
            if (c.texture) {
                AttachColour(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, c);
                m_targetWidth = c.width;
                m_targetHeight = c.height;
            } else {
                // The back buffer's colour with other targets is the object's.
                if (m_windowFits) {
                    // Called whether or not the back buffer has left already, to restart the count
                    // of frames. It binds m_fbo, so m_targetFbo is bound again before the next
                    // attachment.
                    LeaveWindow();
                    glBindFramebuffer(GL_FRAMEBUFFER, m_targetFbo);
                }
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
                m_targetWidth = m_params.backBufferWidth;
                m_targetHeight = m_params.backBufferHeight;
            }
            // A texture without texels at 0 gets GL_NONE, so colour writes to it go nowhere while
            // depth can still be drawn.
            GLenum draws[MAX_RENDER_TARGETS] = {static_cast<GLenum>(!c.texture || c.name ? GL_COLOR_ATTACHMENT0 : GL_NONE)};
            GLsizei drawCount = 1;
            for (uint32_t i = 1; i < MAX_RENDER_TARGETS; ++i) {
                const Target& e = m_colorTargets[i];
                // With a 1280x720 target at 0, a 1024x1024 texture at 1 is detached, draws[1]
                // becomes GL_NONE and the call reports failure. The sample counts must agree
                // because OpenGL calls a mixed framebuffer incomplete.
                const bool fits = e.texture && e.name && e.width == m_targetWidth && e.height == m_targetHeight &&
                                  e.samples == c.samples;
                if (e.texture && !fits)
                    result = RESULT_INVALID_CALL;
                AttachColour(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, fits ? e : Target{});
                // The list keeps its gaps, since a shader output's number is its place in it:
                // targets 0 and 2 give attachment 0, none, attachment 2 and a count of 3.
                draws[i] = fits ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
                if (fits)
                    drawCount = static_cast<GLsizei>(i + 1);
            }
            glDrawBuffers(drawCount, draws);
            glReadBuffer(draws[0]);
            const Target& d = m_depthTarget;
            // Takes off what the last setup left, depth and stencil together. Otherwise a depth
            // texture without stencil would be joined by the stencil of the one before it.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_hasStencil = false;
            if (d.texture) {
                // FORMAT_DF16 is attached as depth alone; the other depth textures count as having
                // stencil and go on the joint attachment.
                m_hasStencil = d.format != FORMAT_DF16;
                glFramebufferTexture2D(GL_FRAMEBUFFER, m_hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                       GL_TEXTURE_2D, d.name, static_cast<GLint>(d.level));
            } else if (m_autoDepth && !c.samples && m_targetWidth <= m_params.backBufferWidth &&
                       m_targetHeight <= m_params.backBufferHeight) {
                // A smaller target draws over the depth buffer's first rows;
                // a multisampled one draws without depth.
                if (m_windowFits) {
                    LeaveWindow();
                    glBindFramebuffer(GL_FRAMEBUFFER, m_targetFbo);
                }
                m_hasStencil = m_params.autoDepthStencilFormat == FORMAT_D24S8;
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                          m_hasStencil ? m_depth : 0);
            }
            // A target without texels waits for its depth texture.
            const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
            // A missing attachment is tolerated, as the caller may set colour and depth one after
            // the other. Other incomplete states are an error.
            if (status != GL_FRAMEBUFFER_COMPLETE && status != GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT)
                result = RESULT_INVALID_CALL;
        }
        SetOrigin(UpperLeft());
        // The depth range is kept when the viewport is reset. A viewport that no longer fits the
        // new target is reset even if the caller did not ask for it.
        if (resetViewport || m_viewport.x + m_viewport.width > m_targetWidth ||
            m_viewport.y + m_viewport.height > m_targetHeight)
            m_viewport = {0, 0, m_targetWidth, m_targetHeight, m_viewport.minZ, m_viewport.maxZ};
        // Sent again even for an unchanged viewport, because GlY depends on the target's height
        // and origin: y 0 with height 100 is OpenGL's 380 in a back buffer 480 high, but 0 in a
        // texture.
        glViewport(static_cast<GLint>(m_viewport.x), GlY(m_viewport.y, m_viewport.height),
                   static_cast<GLsizei>(m_viewport.width), static_cast<GLsizei>(m_viewport.height));
        m_pipeline->SetTarget(m_viewport, m_targetWidth, m_targetHeight, UpperLeft(), !m_clipControl);
        return result;
    }
    // The pack alignment that writes rows of a surface the CPU reads at its
    // pitch; false for a pitch neither alignment gives.
    static bool PackRows(const CSurface* dest) {
        // A row of 6 bytes fits a pitch of 6 with alignment 1 or a pitch of 8 with alignment 4. A
        // pitch of 12 is refused, since the alignments used here cannot give it.
        const uint32_t rowBytes = TextureRowBytes(dest->m_format, dest->m_width);
        if (dest->m_hostPitch != rowBytes && dest->m_hostPitch != ((rowBytes + 3) & ~3u))
            return false;
        glPixelStorei(GL_PACK_ALIGNMENT, dest->m_hostPitch == rowBytes ? 1 : 4);
        return true;
    }
    // A texture's level, a depth texture's level or a render-target surface
    // into a surface the CPU reads, of its size and format (rows from the
    // top, as they are held).
    Result ReadTarget(CSurface* source, CSurface* dest) {
        // Size and format are compared before the context is touched; the pixels are then written
        // straight into m_host without a buffer in between.
        if (!dest || !dest->Takes(source->m_width, source->m_height, source->m_format))
            return RESULT_INVALID_CALL;
        MakeCurrent();
        const Target target = TargetOf(source);
        GLenum format = 0, type = 0;
        GLint internal = 0;
        // Finds the format and type to read with, by the format for a renderbuffer and by the
        // texture otherwise. A texture whose type comes back as 0 cannot be read this way.
        if (target.renderbuffer ? !GlColourFormat(source->m_format, &internal, &format, &type)
                                : !GlTextureName(source->m_texture, &format, &type) || !type)
            return RESULT_INVALID_CALL;
        if (!target.name || !PackRows(dest))
            return RESULT_INVALID_CALL;
        const GLsizei w = static_cast<GLsizei>(dest->m_width), h = static_cast<GLsizei>(dest->m_height);
        glGetError();
        // Depth is read through glGetTexImage, which needs no framebuffer, so this path returns
        // early without restoring one.
        if (source->m_kind == CSurface::DEPTH_TEXTURE) {
            // Unit 0 keeps the texture the device bound there.
            GLint previous = 0;
            glActiveTexture(GL_TEXTURE0);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
            glBindTexture(GL_TEXTURE_2D, target.name);
            glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(target.level), format, type, dest->m_host);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
            return glGetError() == GL_NO_ERROR ? RESULT_OK : RESULT_FAIL;
        }
        // A framebuffer of its own for the read leaves the device's target attachments alone.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
        AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target);
        GLuint resolved = 0;
        // glReadPixels fails on a multisampled framebuffer, so the samples are first blitted into
        // a temporary renderbuffer of the same size and format. Reading then goes on from
        // m_copyFbo; the scissor is off so that the blit covers the whole surface.
        if (target.samples) {
            // A multisampled surface is resolved first.
            glGenRenderbuffers(1, &resolved);
            glBindRenderbuffer(GL_RENDERBUFFER, resolved);
            glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(internal), w, h);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFbo);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
            const GLenum attachment = GL_COLOR_ATTACHMENT0;
            glDrawBuffers(1, &attachment);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glDisable(GL_SCISSOR_TEST);
            m_pipeline->ForgetAppliedStates();
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_copyFbo);
        }
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, w, h, format, type, dest->m_host);
        const GLenum error = glGetError();
        // The temporary buffer is detached from m_copyFbo, still bound for reading, before it is
        // deleted. The target is then detached from m_readFbo in the same way.
        if (resolved) {
            glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
            glDeleteRenderbuffers(1, &resolved);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
        AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, Target{});
        BindTarget();
        return error == GL_NO_ERROR ? RESULT_OK : RESULT_FAIL;
    }
    // Works on the framebuffer bound at the time, which must be m_fbo, as the window's framebuffer
    // takes no attachments. m_hasStencil has to be right before the call: a 16-bit depth buffer
    // must not be attached as stencil.
    void AttachDepth(bool attach) {
        const GLuint rb = attach ? m_depth : 0;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, attach && m_hasStencil ? rb : 0);
    }
    // Turns the top edge of a rectangle into the y that OpenGL wants. In a back buffer 480 high, y
    // 10 with height 100 gives 480 - 110 = 370; in a texture drawn from the top it stays 10.
    // m_targetHeight must already be the new target's.
    GLint GlY(uint32_t y, uint32_t height) const {
        if (UpperLeft())
            return static_cast<GLint>(y);
        return static_cast<GLint>(m_targetHeight) - static_cast<GLint>(y + height);
    }
    // A rate asked for in full screen goes first, then the desktop's rate, then a fixed default.
    // SDL gives a rate of 0 when it does not know it, which would be no use to the pacer.
    uint32_t RefreshRate() const {
        if (!m_params.windowed && m_params.fullScreenRefreshRate)
            return m_params.fullScreenRefreshRate;
        SDL_DisplayMode mode = {};
        const int display = SDL_GetWindowDisplayIndex(m_window);
        if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
            return static_cast<uint32_t>(mode.refresh_rate);
        return PACER_DEFAULT_HZ;
    }

    SDL_Window* m_window;
    SDL_GLContext m_context;
    uint32_t m_maxClipPlanes;
    // As given to the last Apply, with zero sizes raised to 1.
    PresentParameters m_params = {};
    GLuint m_fbo = 0;
    GLuint m_targetFbo = 0;  // for textures drawn into
    GLuint m_readFbo = 0;    // for reading textures back
    GLuint m_copyFbo = 0;    // for copies into textures
    Target m_colorTargets[MAX_RENDER_TARGETS];  // none at 0: the back buffer
    Target m_depthTarget;    // none: the back buffer's depth buffer while m_autoDepth
    bool m_autoDepth = false;
    // RD9_GL_NO_CLIP_CONTROL=1 takes the path of drivers without it.
    bool m_clipControl = (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) &&
                         !(getenv("RD9_GL_NO_CLIP_CONTROL") && getenv("RD9_GL_NO_CLIP_CONTROL")[0] == '1');
    // The size of the colour target now drawn into, back buffer or texture; SetViewport checks
    // against it and GlY counts from its height.
    uint32_t m_targetWidth = 1;
    uint32_t m_targetHeight = 1;
    GLuint m_color = 0;
    GLuint m_depth = 0;
    GLuint m_vao = 0;
    // Whether the depth buffer in use has stencil bits; Clear and AttachDepth go by it.
    bool m_hasStencil = false;
    bool m_inScene = false;
    bool m_pace = false;
    bool m_noDisplay = false;
    // The back buffer is the window's framebuffer (else the object m_fbo);
    // m_windowFits: it can be, since the last reset.
    bool m_direct = false;
    bool m_windowFits = false;
    // Presents since a frame last needed the object.
    uint32_t m_usedObject = 0;
    // The count is tested after it is raised, so the window is entered again at the 121st present
    // in a row that does not need the object. The delay keeps a program that needs it now and then
    // from paying for copies both ways each time.
    static constexpr uint32_t OBJECT_FRAMES = 120;
    Viewport m_viewport = {};
    GammaRamp m_gamma = {};
    Material m_material = {};
    float m_clipPlanes[GL_MAX_CLIP_PLANES_USED][4] = {};
    CPacer m_pacer;
    CGlPipeline* m_pipeline = nullptr;
};

}  // namespace

// For the textures, buffers and surfaces, which know their device as an IDevice. The cast is
// unchecked, so the device must be one made by this back end; the same holds for the two functions
// below.
void GlMakeCurrent(IDevice* device) {
    static_cast<CGlDevice*>(device)->MakeCurrent();
}

void GlForgetObject(IDevice* device, const void* object) {
    static_cast<CGlDevice*>(device)->Forget(object);
}

CGlAtlas* GlAtlasOf(IDevice* device) {
    return static_cast<CGlDevice*>(device)->Pipeline()->Atlas();
}

// Keeps the listed modes of the wanted format in their order and drops those without a size. If
// none is left and the desktop itself has that format, the desktop's mode is the one entry; with
// another format the list stays empty.
std::vector<DisplayMode> SelectAdapterModes(const std::vector<DisplayMode>& listed, const DisplayMode& desktop,
                                            uint32_t format) {
    std::vector<DisplayMode> modes;
    for (const DisplayMode& mode : listed)
        if (mode.width && mode.height && mode.format == format)
            modes.push_back(mode);
    if (modes.empty() && desktop.width && desktop.height && desktop.format == format)
        modes.push_back(desktop);
    return modes;
}

namespace {

// An OpenGL window; its framebuffer has the 24-bit depth and 8-bit stencil
// buffer that the device's back buffer asks for, or, where the driver has
// none, no depth-stencil buffer (the device then draws into a framebuffer
// object of its own). Contexts are made with the attributes that made the
// window.
SDL_Window* MakeGlWindow(const char* title, int x, int y, int w, int h, uint32_t flags) {
    // SDL's attributes are global and stay at 0 after the second try, which is intended to last:
    // the context for the window, and later windows, are made with the same values. A second
    // failure returns null with SDL's error set.
    if (SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags))
        return window;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return SDL_CreateWindow(title, x, y, w, h, flags);
}

// The display's modes of a format, read from SDL's first display.
std::vector<DisplayMode> AdapterModes(uint32_t format) {
    std::vector<DisplayMode> listed;
    SDL_DisplayMode m;
    // SDL gives a negative number on failure; the loop then does not run and the desktop's mode is
    // left as the only candidate.
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        if (SDL_GetDisplayMode(0, i, &m) == 0)
            listed.push_back({static_cast<uint32_t>(m.w > 0 ? m.w : 0), static_cast<uint32_t>(m.h > 0 ? m.h : 0),
                              static_cast<uint32_t>(m.refresh_rate), FormatFromSdl(m.format)});
    }
    DisplayMode desktop = {};
    if (SDL_GetDesktopDisplayMode(0, &m) == 0 && m.w > 0 && m.h > 0)
        desktop = {static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate),
                   FormatFromSdl(m.format)};
    // A 1920x1080 desktop of 24 bits with no listed modes thus gives one mode for FORMAT_X8R8G8B8
    // and none for FORMAT_R5G6B5.
    return SelectAdapterModes(listed, desktop, format);
}

// Answers questions about the one adapter, number 0, and makes windows and devices. It owns the
// running of SDL's video: its destructor stops it, so windows and devices made from it must be
// gone before the last reference is dropped.
class CGlDirect final : public TCounted<IDirect> {
public:
    explicit CGlDirect(const GlFacts& facts) : m_facts(facts) {}
    ~CGlDirect() override { QuitVideo(); }

    uint32_t GetAdapterCount() override { return 1; }
    Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier* identifier) override {
        if (adapter)
            return RESULT_INVALID_CALL;
        *identifier = m_facts.identifier;
        return RESULT_OK;
    }
    // The list is built anew here and in EnumAdapterModes, with nothing kept between the calls. An
    // index is valid for the same format as the count, and as long as the display's modes do not
    // change.
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override {
        if (adapter)
            return 0;
        return static_cast<uint32_t>(AdapterModes(format).size());
    }
    Result EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, DisplayMode* mode) override {
        if (adapter)
            return RESULT_INVALID_CALL;
        const std::vector<DisplayMode> modes = AdapterModes(format);
        if (index >= modes.size())
            return RESULT_INVALID_CALL;
        *mode = modes[index];
        return RESULT_OK;
    }
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
        SDL_DisplayMode m;
        if (adapter || SDL_GetDesktopDisplayMode(0, &m) != 0)
            return RESULT_DEVICE_LOST;
        *mode = {static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate),
                 FormatFromSdl(m.format)};
        return RESULT_OK;
    }
    Result GetDeviceCaps(uint32_t adapter, uint32_t deviceType, Caps* caps) override {
        if (adapter)
            return RESULT_INVALID_CALL;
        *caps = {};
        caps->deviceType = deviceType;
        caps->flags = CAPS_FULLSCREEN_GAMMA | CAPS_FILTER_MIP_LINEAR | CAPS_CUBE_FILTER_MIP_POINT;
        if (deviceType == DEVICE_TYPE_HARDWARE)
            caps->flags |= CAPS_HW_RASTERIZATION;
        // maxAnisotropy is 0 when Probe found no extension for it, and then the filter is not
        // offered either.
        if (m_facts.maxAnisotropy)
            caps->flags |= CAPS_FILTER_MIN_ANISOTROPIC;
        caps->maxUserClipPlanes = m_facts.maxClipPlanes;
        caps->pixelShaderVersion = 0xFFFF0300;
        caps->vertexShaderVersion = 0xFFFE0300;
        caps->maxVertexShaderConst = 256;
        caps->maxTextureBlendStages = 8;
        // Eight at most, to agree with the number of blend stages above; a driver with 16 units is
        // reported with 8.
        caps->maxSimultaneousTextures = m_facts.textureUnits < 8 ? m_facts.textureUnits : 8;
        caps->maxAnisotropy = m_facts.maxAnisotropy;
        return RESULT_OK;
    }
    Result CheckDeviceFormat(uint32_t adapter, uint32_t, uint32_t, uint32_t checkFormat) override {
        if (adapter)
            return RESULT_INVALID_CALL;
        // These two are not pixel formats but questions about features put as formats, so they are
        // answered before FormatBits, which judges the rest by whether it knows a size for them.
        if (checkFormat == FORMAT_CHECK_ATOC || checkFormat == FORMAT_CHECK_INST)
            return RESULT_OK;
        return FormatBits(checkFormat) ? RESULT_OK : RESULT_NOT_AVAILABLE;
    }
    Result CheckTextureFormat(uint32_t adapter, uint32_t, uint32_t, uint32_t usage, uint32_t format) override {
        if (adapter)
            return RESULT_INVALID_CALL;
        const bool s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
        return TextureFormatSupported(usage, format, s3tc) ? RESULT_OK : RESULT_NOT_AVAILABLE;
    }
    Result CheckDepthStencilMatch(uint32_t adapter, uint32_t, uint32_t, uint32_t renderTargetFormat,
                                  uint32_t depthFormat) override {
        if (adapter)
            return RESULT_INVALID_CALL;
        return TextureFormatSupported(USAGE_RENDER_TARGET, renderTargetFormat, false) &&
                       (depthFormat == FORMAT_D24S8 || depthFormat == FORMAT_D16)
                   ? RESULT_OK
                   : RESULT_NOT_AVAILABLE;
    }
    Result CheckDeviceMultiSampleType(uint32_t adapter, uint32_t, uint32_t, uint32_t, uint32_t samples,
                                      uint32_t* qualityLevels) override {
        if (adapter)
            return RESULT_INVALID_CALL;
        // The non-maskable type is not a sample count, so it is answered apart from the others,
        // which are compared with the driver's limit. qualityLevels may be null.
        if (samples == MULTISAMPLE_NONMASKABLE) {
            if (qualityLevels)
                *qualityLevels = m_facts.maxSamples > 1 ? 1 : 0;
            return m_facts.maxSamples > 1 ? RESULT_OK : RESULT_NOT_AVAILABLE;
        }
        if (qualityLevels)
            *qualityLevels = 1;
        return samples <= m_facts.maxSamples ? RESULT_OK : RESULT_NOT_AVAILABLE;
    }
    Result CreateDevice(uint32_t adapter, uint32_t, uint32_t window, uint32_t, PresentParameters* params,
                        IDevice** device) override {
        *device = nullptr;
        // The window comes as the number that IWindow::GetId gives, which is SDL's own id; a
        // window already destroyed is not found.
        SDL_Window* sdl = SDL_GetWindowFromID(window);
        if (adapter || !sdl)
            return RESULT_INVALID_CALL;
        // Making a context also makes it current, which the CGlDevice constructor needs. From
        // there on the device owns the context.
        SDL_GLContext context = SDL_GL_CreateContext(sdl);
        if (!context) {
            LogPrintf(LOG_ERROR, "Gfx: no OpenGL context for the device window: %s", SDL_GetError());
            return RESULT_NOT_AVAILABLE;
        }
        CGlDevice* made = new CGlDevice(sdl, context, m_facts.maxClipPlanes);
        if (!made->Apply(*params)) {
            // Drops the only reference, and the destructor deletes the context with it, so a
            // failed creation leaves the window as it was for another try.
            made->Release();
            return RESULT_OUT_OF_VIDEO_MEMORY;
        }
        *device = made;
        return RESULT_OK;
    }
    uint64_t GetDriverVideoMemory() override { return m_facts.videoMemory; }
    void GetWorkArea(Rect* area) override {
        SDL_Rect r = {0, 0, 0, 0};
        // The usable bounds leave out panels and docks. If SDL cannot tell them, the whole display
        // is taken; if that fails too, the area is empty.
        if (SDL_GetDisplayUsableBounds(0, &r) != 0)
            SDL_GetDisplayBounds(0, &r);
        *area = {r.x, r.y, r.x + r.w, r.y + r.h};
    }
    Result CreateDeviceWindow(const char* className, const char* title, const Rect& client,
                              IWindow** window) override {
        *window = nullptr;
        // An empty or inverted rectangle becomes one pixel, since SDL cannot make a window without
        // a size.
        const int w = client.right > client.left ? client.right - client.left : 1;
        const int h = client.bottom > client.top ? client.bottom - client.top : 1;
        // Hidden until Show is called, so that style and size can be set first. SDL_WINDOW_OPENGL
        // is required for the context that CreateDevice makes later.
        SDL_Window* sdl = MakeGlWindow(title, client.left, client.top, w, h,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!sdl) {
            LogPrintf(LOG_ERROR, "Gfx: the device window could not be made: %s", SDL_GetError());
            return RESULT_FAIL;
        }
        *window = new CGlWindow(sdl, className);
        return RESULT_OK;
    }

private:
    GlFacts m_facts;
};

int AddModule(dl_phdr_info* info, size_t, void* data) {
    // The main program is listed with an empty name and is left out. Returning 0 lets
    // dl_iterate_phdr go on; another value would stop it.
    if (info->dlpi_name && info->dlpi_name[0])
        static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
    return 0;
}

std::set<std::string> LoadedModules() {
    std::set<std::string> modules;
    dl_iterate_phdr(AddModule, &modules);
    return modules;
}

// Under the sanitizers (the system allocator) the video and GL driver
// modules that the start loaded stay loaded for the process's life, so that
// the leak checker can name what they allocated. With the program's own
// allocator they must unload with the last context instead: their static
// destructors free through global delete, which must run before the
// program's memory shuts down.
void PinModulesLoadedSince(const std::set<std::string>& before) {
#if !defined(VL_SYSTEM_MALLOC)
    (void)before;
    return;
#endif
    for (const std::string& name : LoadedModules()) {
        if (before.count(name))
            continue;
        // RTLD_NOLOAD finds the module only if it is still loaded, and RTLD_NODELETE marks it to
        // stay. The handle adds a reference, which dlclose gives back without undoing the mark.
        if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }
}

}  // namespace

// Stops the video this layer started; when no part of SDL runs any more,
// SDL's own globals (hints, the event queue) are freed as well.
void QuitVideo() {
    // SDL keeps its error text per thread (a tool window's unsupported call
    // sets it); the calling thread is not SDL's, so nothing else frees it.
    // Freed while SDL still runs: its quit ends the per-thread store.
    SDL_TLSCleanup();
    // SDL counts the starts of each part, so this takes back the one start GlCreate made and
    // leaves the video running if someone else started it too.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With 0 SDL_WasInit returns the parts still running. SDL_Quit would stop those as well,
    // whoever uses them, so it is called when there are none.
    if (!SDL_WasInit(0))
        SDL_Quit();
}

namespace {

// What the driver says of itself, read through a short-lived hidden window
// and context; the modules loaded since before are pinned while the
// context holds them.
bool Probe(GlFacts* facts, const std::set<std::string>& before) {
    // OpenGL can be asked about the driver only with a current context, and a context needs a
    // window. The size is of no matter, as nothing is drawn.
    SDL_Window* window = MakeGlWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        LogPrintf(LOG_ERROR, "Gfx: no OpenGL window: %s", SDL_GetError());
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        LogPrintf(LOG_ERROR, "Gfx: no OpenGL 3.3 core context: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return false;
    }
    *facts = {};
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A null answer becomes an empty text, as "%s" must not get a null pointer. snprintf cuts the
    // description to the field.
    snprintf(facts->identifier.description, sizeof(facts->identifier.description), "%s %s", vendor ? vendor : "",
             renderer ? renderer : "");
    facts->identifier.driverVersion = DriverVersionFromString(version);
    SysGetPciIds(&facts->identifier.vendorId, &facts->identifier.deviceId);
    GLint value = 0;
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM, &value);
        // From kibibytes to bytes: 8388608 becomes 8 GiB. The widening to 64 bits comes before the
        // multiplication, which would overflow 32 bits. A negative answer counts as 0.
        facts->videoMemory = static_cast<uint64_t>(value > 0 ? value : 0) * 1024;
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // This query writes four numbers, so the array must have room for them; the first is used.
        // It tells the memory free at this moment, not the memory fitted.
        GLint free[4] = {};
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY, free);
        facts->videoMemory = static_cast<uint64_t>(free[0] > 0 ? free[0] : 0) * 1024;
    }
    glGetIntegerv(GL_MAX_CLIP_DISTANCES, &value);
    facts->maxClipPlanes = static_cast<uint32_t>(value < 0 ? 0 : value);
    // Keeps the reported count within the device's table of planes and its loops over them.
    if (facts->maxClipPlanes > GL_MAX_CLIP_PLANES_USED)
        facts->maxClipPlanes = GL_MAX_CLIP_PLANES_USED;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &value);
    facts->textureUnits = static_cast<uint32_t>(value < 0 ? 0 : value);
    if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat anisotropy = 0.0f;
        glGetFloatv(GL_MAX_ANISOTROPY, &anisotropy);
        facts->maxAnisotropy = static_cast<uint32_t>(anisotropy);
    }
    glGetIntegerv(GL_MAX_SAMPLES, &value);
    facts->maxSamples = static_cast<uint32_t>(value < 0 ? 0 : value);
    // Must come before the context is deleted, since the driver's modules may be unloaded with it
    // and could then no longer be found by name.
    PinModulesLoadedSince(before);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return true;
}

}  // namespace

// Returns null when video cannot start or the driver offers no suitable context, with the reason
// logged and SDL's video stopped again. On success the object returned stops it when it is
// released.
IDirect* GlCreate() {
    // Taken before SDL starts, so that the video and driver modules loaded from here on count as
    // new.
    const std::set<std::string> before = LoadedModules();
    // The core's handlers own the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Hints are read when SDL starts its parts, so they are set before SDL_InitSubSystem.
    WindowSetTextInputHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogPrintf(LOG_ERROR, "Gfx: video start failed: %s", SDL_GetError());
        return nullptr;
    }
    // These follow the start of video because SDL resets its OpenGL attributes there. They are
    // global and hold for the probe's window as well as for the device windows made later.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The sizes WindowTakesBackBuffer looks for. They are minimums to SDL, which is why the
    // window's real bits are still checked.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    GlFacts facts;
    if (!Probe(&facts, before)) {
        // No CGlDirect exists yet whose destructor would stop the video, so it is done here.
        QuitVideo();
        return nullptr;
    }
    return new CGlDirect(facts);
}

}  // namespace rd9
