/*
 * Implements the device layer in plain memory: calls append text lines to a log and take their
 * results from a script that a test fills in, and nothing is rendered apart from colour clears.
 * RecordCreate hands out the entry object, which makes a window and then a device; the device is
 * refused unless the newest window still exists and its id is the one passed. The script and the
 * log live in one shared state, while the newest window, the newest device and the texture being
 * drawn into are tracked by plain pointers without references. The Record functions at the end
 * read and steer those objects from outside. Scripted failures are mostly counters, where each
 * failed call uses one up.
 */
#include "Kits/Gfx/Rd9Record.h"

#include "Kits/Gfx/Rd9Internal.h"
#include "Kits/Gfx/Rd9Pacer.h"
#include "Kits/Window/WindowMsg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace rd9 {
namespace {

// Made on first use and kept for the process's life: the program never
// uses the recording device, so it never holds memory at exit.
struct RecordState {
    RecordScript script;
    std::vector<std::string> log;
    // One adapter is there from the start, so adapter 0 can be queried before RecordReset has run.
    RecordState() { script.adapters.push_back(RecordDefaultAdapter()); }
};

RecordState& State() {
    // The static is a pointer, so no destructor runs on the state at exit and an object released
    // late can still log.
    static RecordState* s_state = new RecordState;
    return *s_state;
}

RecordScript& Script() {
    return State().script;
}

std::vector<std::string>& Lines() {
    return State().log;
}

__attribute__((format(printf, 1, 2))) void Log(const char* format, ...) {
    // A longer line is cut to 511 characters and still ends in a null, as vsnprintf never writes
    // past the size given.
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    Lines().emplace_back(line);
    // The line is already in the log when the hook runs. The pointer it gets is this function's
    // stack buffer, so a hook that wants to keep the text must copy it.
    if (Script().logHook)
        Script().logHook(line);
}


class CRecordWindow;
class CRecordDevice;

// A texture in memory; its creation is logged by the device, its release
// here. A render target keeps the colours cleared into its first level.
class CRecordTexture;
// Holds no reference: the texture's destructor and Apply both set it back to null, so it does not
// dangle once the texture is gone.
CRecordTexture* s_drawnInto = nullptr;  // the device's first target when not the back buffer

class CRecordTexture final : public CShadowTexture {
public:
    explicit CRecordTexture(const TextureDesc& desc) : CShadowTexture(desc) {
        // Other textures leave m_pixels empty, and Clear and GetRenderTargetData test for that
        // before they touch it. A 640 x 480 target takes 307200 entries.
        if (m_desc.usage & USAGE_RENDER_TARGET)
            m_pixels.assign(static_cast<size_t>(m_desc.width) * m_desc.height, 0);
    }
    ~CRecordTexture() override {
        Log("Texture.Release(%p)", static_cast<void*>(this));
        // A texture can be released while it is still the current target, and TargetPixels would
        // otherwise read freed memory.
        if (s_drawnInto == this)
            s_drawnInto = nullptr;
    }

    // One ARGB value per texel of level 0, whatever the texture's format; PackPixel converts on
    // read-back. It is separate from the bytes that LockLevel gives out, so a clear does not show
    // up in a locked level.
    std::vector<uint32_t> m_pixels;

private:
    // The base class's memory is the one copy of the texels, so an unlocked level has nowhere else
    // to go.
    void Upload(uint32_t, uint32_t) override {}
};

// A buffer in memory; each lock and its release are logged.
class CRecordBuffer final : public CShadowBuffer {
public:
    using CShadowBuffer::CShadowBuffer;
    ~CRecordBuffer() override { Log("Buffer.Release(%p)", static_cast<void*>(this)); }
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        Log("Buffer.Lock(%p, %u, %u, 0x%x)", static_cast<void*>(this), offset, size, flags);
        // The attempt is logged before it can fail, so refused locks are in the log too. With
        // failLocks at 2, the next two locks of whichever buffers come first fail and the third
        // reaches the base class.
        if (Script().failLocks) {
            --Script().failLocks;
            *data = nullptr;
            return RESULT_INVALID_CALL;
        }
        return CShadowBuffer::Lock(offset, size, data, flags);
    }

private:
    void Upload(uint32_t, uint32_t, uint32_t) override {}
};
// The window made last, without a reference. CreateDevice, RecordWindow and RecordSendMessage go
// through it.
CRecordWindow* s_window;
// The device made last, without a reference; its destructor clears it.
CRecordDevice* s_device;
// RecordReset does not put this back, so ids keep rising through the process: the first window
// gets 1000, the next 1001, even with a reset in between.
uint32_t s_nextWindowId = 1000;

class CRecordWindow final : public TCounted<IWindow> {
public:
    CRecordWindow(const char* className, const char* title, const Rect& client)
        : m_id(s_nextWindowId++), m_className(className), m_title(title), m_client(client) {
        s_window = this;
    }
    ~CRecordWindow() override {
        // If a newer window has taken the pointer in the meantime, releasing the older one must
        // leave it alone.
        if (s_window == this)
            s_window = nullptr;
    }

    uint32_t GetId() override { return m_id; }
    const char* GetClassName() override { return m_className.c_str(); }
    void SetProc(WindowProc proc, void* context) override {
        m_proc = proc;
        m_context = context;
    }
    void SetTitle(const char* title) override {
        Log("Window.SetTitle(%s)", title);
        m_title = title;
    }
    void SetStyle(uint32_t style, bool topmost) override {
        Log("Window.SetStyle(%u, %d)", style, topmost ? 1 : 0);
        m_style = style;
        m_topmost = topmost;
    }
    void Move(int32_t x, int32_t y, uint32_t width, uint32_t height) override {
        Log("Window.Move(%d, %d, %u, %u)", x, y, width, height);
        // Turns a position and a size into edges: Move(10, 20, 640, 480) gives left 10, top 20,
        // right 650 and bottom 500.
        m_client = {x, y, x + static_cast<int32_t>(width), y + static_cast<int32_t>(height)};
    }
    void Show(bool show) override {
        Log("Window.Show(%d)", show ? 1 : 0);
        m_shown = show;
    }
    void Minimize() override {
        Log("Window.Minimize()");
        m_minimized = true;
    }
    void Restore() override {
        Log("Window.Restore()");
        m_minimized = false;
    }
    bool IsMinimized() override { return m_minimized; }
    void GetClientRect(Rect* rect) override { *rect = m_client; }
    void GetWindowRect(Rect* rect) override {
        *rect = m_client;
        // A framed window is larger than its client area by the script's frame widths. With a
        // client left of 100 and a frame left of 8, the window's left is 92. For other styles the
        // two rectangles are equal.
        if (m_style == WINDOW_STYLE_FRAMED) {
            rect->left -= Script().frame.left;
            rect->top -= Script().frame.top;
            rect->right += Script().frame.right;
            rect->bottom += Script().frame.bottom;
        }
    }
    void SetCursor(const uint32_t* argb, int32_t hotX, int32_t hotY) override {
        Log("Window.SetCursor(%s, %d, %d)", argb ? "image" : "none", hotX, hotY);
        // A null image turns the flag off but leaves the old pixels in m_cursor, so readers must
        // look at hasCursor first. An image has to hold CURSOR_SIZE * CURSOR_SIZE pixels, since
        // the whole array is copied.
        m_hasCursor = argb != nullptr;
        if (argb)
            memcpy(m_cursor, argb, sizeof(m_cursor));
        m_hotX = hotX;
        m_hotY = hotY;
    }
    void ShowCursor() override { Log("Window.ShowCursor()"); }
    // Not logged; a test sees it as cursorClipped in the window's state.
    void ClipCursor(bool clip) override { m_clipped = clip; }
    void Destroy() override {
        // Makes a second call do nothing, so the log line and the destroy message come once per
        // window.
        if (!m_exists)
            return;
        Log("Window.Destroy()");
        intptr_t result = 0;
        // Sent while m_exists is still true, because Send drops messages to a window that no
        // longer exists. Clearing the flag first would lose the destroy message.
        Send(WINDOW_MSG_DESTROY, 0, 0, &result);
        m_exists = false;
    }
    bool Exists() override { return m_exists; }

    int Send(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) {
        // Without a window procedure, or after Destroy, the message is dropped: the return value
        // is 0 and *result keeps what the caller put there.
        if (!m_exists || !m_proc)
            return 0;
        WindowMsg msg = {m_id, message, wParam, lParam, 0};
        return m_proc(m_context, msg, result);
    }

    // Builds a snapshot with its own copies of the strings and cursor pixels, so it stays usable
    // after the window changes or is released.
    RecordWindowState State() const {
        RecordWindowState state = {};
        state.exists = m_exists;
        state.className = m_className;
        state.title = m_title;
        state.style = m_style;
        state.topmost = m_topmost;
        state.shown = m_shown;
        state.minimized = m_minimized;
        state.cursorClipped = m_clipped;
        state.client = m_client;
        state.hasCursor = m_hasCursor;
        state.hotX = m_hotX;
        state.hotY = m_hotY;
        memcpy(state.cursor, m_cursor, sizeof(m_cursor));
        return state;
    }

private:
    uint32_t m_id;
    std::string m_className;
    std::string m_title;
    Rect m_client;
    // A new window counts as framed, so GetWindowRect adds the frame until SetStyle says
    // otherwise.
    uint32_t m_style = WINDOW_STYLE_FRAMED;
    bool m_topmost = false;
    bool m_shown = false;
    bool m_minimized = false;
    bool m_clipped = false;
    bool m_exists = true;
    bool m_hasCursor = false;
    int32_t m_hotX = 0;
    int32_t m_hotY = 0;
    uint32_t m_cursor[CURSOR_SIZE * CURSOR_SIZE] = {};
    WindowProc m_proc = nullptr;
    void* m_context = nullptr;
};

// Answers from the script's queue. Issue takes the next answer when the query ends and GetData
// plays it back, first as a number of not-ready results and then as the sample count. The device
// pointer is not a reference, so the device must still be alive when GetData is called.
class CRecordQuery final : public TCounted<IQuery> {
public:
    explicit CRecordQuery(CRecordDevice* device) : m_device(device) {}
    Result Issue(uint32_t flags) override;
    Result GetData(uint32_t* samples, uint32_t flags) override;

private:
    CRecordDevice* m_device;
    // Starting as answered with a zero answer, a query that was never issued reports 0 samples at
    // once.
    bool m_answered = true;
    RecordQueryAnswer m_answer = {0, 0};
};

class CRecordDevice final : public TCounted<IDevice> {
public:
    CRecordDevice(uint32_t adapter, const PresentParameters& params) : m_adapter(adapter) {
        Apply(params);
        s_device = this;
        for (uint32_t i = 0; i < 256; ++i)
            m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = static_cast<uint16_t>(i * 257);
    }
    ~CRecordDevice() override {
        Log("Device.Release()");
        // Passing null drops the reference the device holds on the bound shader.
        Hold<IVertexShader>(&m_vertexShader, nullptr);
        Hold<IPixelShader>(&m_pixelShader, nullptr);
        if (s_device == this)
            s_device = nullptr;
    }

    Result TestCooperativeLevel() override {
        if (!m_lost)
            return RESULT_OK;
        // Used up only while the device is lost. With lostChecks at 2, two calls report a lost
        // device, and from the third on the answer is that it can be reset, until a Reset
        // succeeds.
        if (Script().lostChecks) {
            --Script().lostChecks;
            return RESULT_DEVICE_LOST;
        }
        return RESULT_DEVICE_NOT_RESET;
    }
    Result Reset(PresentParameters* params) override {
        Log("Reset(%s)", Describe(*params).c_str());
        // Both refusals come before Apply, so a failed Reset leaves the parameters, the pixels and
        // the lost flag as they were.
        if (Script().failReset) {
            --Script().failReset;
            return RESULT_DEVICE_LOST;
        }
        if (Script().acceptDevice && !Script().acceptDevice(*params))
            return RESULT_INVALID_CALL;
        // Success also ends an open scene, so BeginScene works again. Bound shaders, float
        // constants and the gamma ramp are carried over, as Apply does not touch them.
        Apply(*params);
        m_lost = false;
        m_inScene = false;
        return RESULT_OK;
    }
    Result Present() override {
        Log("Present()");
        // The wait comes before the lost check, so presents on a lost device are paced as well.
        // With pace off the call returns at once, which keeps tests fast.
        if (Script().pace)
            m_pacer.WaitNext(Script().refreshRate);
        return m_lost ? RESULT_DEVICE_LOST : RESULT_OK;
    }
    void WaitForVerticalBlank() override {
        Log("WaitForVerticalBlank()");
        if (Script().pace)
            m_pacer.WaitNext(Script().refreshRate);
    }
    Result BeginScene() override {
        Log("BeginScene()");
        // Scenes do not nest: a second BeginScene without an EndScene between them is refused, and
        // so is an EndScene with no scene open.
        if (m_inScene)
            return RESULT_INVALID_CALL;
        m_inScene = true;
        return RESULT_OK;
    }
    Result EndScene() override {
        Log("EndScene()");
        if (!m_inScene)
            return RESULT_INVALID_CALL;
        m_inScene = false;
        return RESULT_OK;
    }
    Result Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        Log("Clear(%u, 0x%08X, %g, %u)", flags, argb, static_cast<double>(z), stencil);
        uint32_t width = 0, height = 0;
        // A reference, so the writes below land in the back buffer or in the target texture
        // itself. Depth and stencil values are logged but stored nowhere.
        std::vector<uint32_t>& pixels = TargetPixels(&width, &height);
        if ((flags & CLEAR_TARGET) && !pixels.empty()) {
            const uint32_t x1 = m_viewport.x + m_viewport.width, y1 = m_viewport.y + m_viewport.height;
            // Fills the part of the viewport that lies inside the target. A viewport at 10, 10 of
            // size 100 x 50 colours columns 10 to 109 and rows 10 to 59.
            for (uint32_t y = m_viewport.y; y < y1 && y < height; ++y)
                for (uint32_t x = m_viewport.x; x < x1 && x < width; ++x)
                    pixels[static_cast<size_t>(y) * width + x] = argb;
        }
        return RESULT_OK;
    }
    Result SetViewport(const Viewport& viewport) override {
        Log("SetViewport(%u, %u, %u, %u)", viewport.x, viewport.y, viewport.width, viewport.height);
        uint32_t width = 0, height = 0;
        TargetPixels(&width, &height);
        // The viewport may touch the target's edge but not cross it: on a target 1024 wide, x 600
        // with width 424 passes and x 601 fails. A refused viewport leaves the old one in force.
        if (viewport.x + viewport.width > width || viewport.y + viewport.height > height)
            return RESULT_INVALID_CALL;
        m_viewport = viewport;
        return RESULT_OK;
    }
    Result GetBackBuffer(ISurface** surface) override { return MakeBackBufferSurface(m_params, surface); }
    Result GetDepthStencilSurface(ISurface** surface) override { return MakeDepthSurface(m_params, surface); }
    Result SetRenderTarget(uint32_t index, ISurface* surface) override {
        // The cast is unchecked, so the surface must be one this back end handed out.
        CSurface* target = static_cast<CSurface*>(surface);
        // A render-target surface draws into the texture behind it.
        const bool texture = target && (target->m_kind == CSurface::TEXTURE || target->m_kind == CSurface::RENDER_SURFACE);
        Log("SetRenderTarget(%u, %s)", index, texture ? "texture" : surface ? "surface" : "none");
        if (index >= MAX_RENDER_TARGETS)
            return RESULT_INVALID_CALL;
        // Null switches off one of the further targets, but target 0 has to be a surface.
        if (!surface && index == 0)
            return RESULT_INVALID_CALL;
        // Only target 0 decides where clears go and how large the viewport may be; the others are
        // checked and logged.
        if (index == 0) {
            s_drawnInto = texture && target->m_level == 0 ? static_cast<CRecordTexture*>(target->m_texture) : nullptr;
            uint32_t width = 0, height = 0;
            TargetPixels(&width, &height);
            // A new first target resets the viewport to its full size and keeps the depth range
            // that was set.
            m_viewport = {0, 0, width, height, m_viewport.minZ, m_viewport.maxZ};
        }
        return RESULT_OK;
    }
    Result SetDepthStencilSurface(ISurface* surface) override {
        // The kind of surface matters only for the log text; no depth surface is remembered.
        const bool texture = surface && static_cast<CSurface*>(surface)->m_kind == CSurface::DEPTH_TEXTURE;
        Log("SetDepthStencilSurface(%s)", texture ? "texture" : surface ? "surface" : "none");
        return RESULT_OK;
    }
    Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                      ISurface** surface) override {
        Log("CreateOffscreenPlainSurface(%u, %u, %s)", width, height, FormatName(format));
        return MakePlainSurface(width, height, format, surface);
    }
    // A render-target surface is kept as a render-target texture of one
    // level behind it.
    Result CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSampleType,
                              uint32_t multiSampleQuality, ISurface** surface) override {
        Log("CreateRenderTarget(%u, %u, %s, %u, %u)", width, height, FormatName(format), multiSampleType,
            multiSampleQuality);
        *surface = nullptr;
        if (!width || !height)
            return RESULT_INVALID_CALL;
        // A script's own format function replaces the built-in table. The table is asked as if the
        // driver had the DXT extension.
        const bool yes = Script().textureFormat ? Script().textureFormat(USAGE_RENDER_TARGET, format) != 0
                                                : TextureFormatSupported(USAGE_RENDER_TARGET, format, true);
        if (!yes || format == FORMAT_NULL)
            return RESULT_NOT_AVAILABLE;
        // CreateTexture draws on the same counter, so with failTextures at 1 the first of the two
        // calls to get this far fails.
        if (Script().failTextures) {
            --Script().failTextures;
            return RESULT_OUT_OF_VIDEO_MEMORY;
        }
        CRecordTexture* behind =
            new CRecordTexture({TEXTURE_2D, format, width, height, 1, 1, USAGE_RENDER_TARGET, POOL_DEFAULT});
        *surface = new CSurface(CSurface::RENDER_SURFACE, format, width, height, behind);
        // The texture starts with one reference and the surface adds its own. Giving up the first
        // leaves the surface as sole owner, so the count goes 1, 2, 1 and releasing the surface
        // releases the texture.
        behind->Release();
        return RESULT_OK;
    }
    Result GetRenderTargetData(ISurface* target, ISurface* destination) override {
        Log("GetRenderTargetData()");
        CSurface* source = static_cast<CSurface*>(target);
        CSurface* dest = static_cast<CSurface*>(destination);
        // Loss is reported before the arguments are looked at, so even a bad call on a lost device
        // gets this result.
        if (m_lost)
            return RESULT_DEVICE_LOST;
        // The back buffer is the default source; a texture source switches the pointer below.
        const std::vector<uint32_t>* pixels = &m_pixels;
        if (source && (source->m_kind == CSurface::TEXTURE || source->m_kind == CSurface::RENDER_SURFACE)) {
            CRecordTexture* texture = static_cast<CRecordTexture*>(source->m_texture);
            // Only level 0 has stored colours, and they are copied without scaling or conversion
            // between formats. The destination must therefore be CPU memory of the same size and
            // format, with a known texel size.
            if (source->m_level || texture->m_pixels.empty() || !dest ||
                !dest->Takes(source->m_width, source->m_height, source->m_format) || !FormatBits(dest->m_format))
                return RESULT_INVALID_CALL;
            pixels = &texture->m_pixels;
        } else if (source && source->m_kind == CSurface::DEPTH_TEXTURE) {
            // Depth is not kept.
            return RESULT_NOT_AVAILABLE;
        } else if (!source || source->m_kind != CSurface::BACK_BUFFER || !dest ||
                   !dest->Takes(m_params.backBufferWidth, m_params.backBufferHeight, m_params.backBufferFormat)) {
            // Reached by a null source, a kind of surface not handled above, or a destination that
            // does not match the back buffer.
            return RESULT_INVALID_CALL;
        }
        // Whole bytes per texel: 4 for a 32-bit format, 2 for a 16-bit one.
        const uint32_t bytes = FormatBits(dest->m_format) / 8;
        // Source rows are packed while destination rows follow their own pitch. A plain 16-bit
        // surface 3 wide has 6 bytes of texels and a pitch of 8, so the texel at x 1, y 2 goes to
        // byte 2 * 8 + 1 * 2 = 18.
        for (uint32_t y = 0; y < dest->m_height; ++y)
            for (uint32_t x = 0; x < dest->m_width; ++x)
                PackPixel(dest->m_format, (*pixels)[static_cast<size_t>(y) * dest->m_width + x],
                          dest->m_host + static_cast<size_t>(y) * dest->m_hostPitch + x * bytes);
        return RESULT_OK;
    }
    Result StretchRect(ISurface* source, ISurface* destination) override {
        Log("StretchRect()");
        // No pixels are copied, so the destination keeps its old contents; a test can check that
        // the call was made, not its picture.
        return source && destination ? RESULT_OK : RESULT_INVALID_CALL;
    }
    void SetGammaRamp(const GammaRamp& ramp) override {
        // Three red entries stand for the whole ramp in the log. The ramp a device starts with
        // would print as 257, 32896, 65535.
        Log("SetGammaRamp(%u, %u, %u)", ramp.red[1], ramp.red[128], ramp.red[255]);
        m_gamma = ramp;
    }
    void GetGammaRamp(GammaRamp* ramp) override { *ramp = m_gamma; }
    Result SetClipPlane(uint32_t index, const float plane[4]) override {
        Log("SetClipPlane(%u, %g, %g, %g, %g)", index, static_cast<double>(plane[0]), static_cast<double>(plane[1]),
            static_cast<double>(plane[2]), static_cast<double>(plane[3]));
        return RESULT_OK;
    }
    Result SetRenderState(uint32_t state, uint32_t value) override {
        Log("SetRenderState(%u, %u)", state, value);
        return RESULT_OK;
    }
    Result SetMaterial(const Material& material) override {
        // The log shows the first diffuse component and the power; the other values are not
        // recorded.
        Log("SetMaterial(%g, %g)", static_cast<double>(material.diffuse[0]), static_cast<double>(material.power));
        return RESULT_OK;
    }
    Result SetDialogBoxMode(bool enable) override {
        Log("SetDialogBoxMode(%d)", enable ? 1 : 0);
        return RESULT_OK;
    }
    Result GetDisplayMode(DisplayMode* mode) override {
        // A windowed device leaves the desktop's mode alone, so the script's desktop is the
        // answer. A full-screen one reports the mode its own parameters asked for.
        if (m_params.windowed) {
            *mode = Script().adapters[m_adapter].desktop;
        } else {
            *mode = {m_params.backBufferWidth, m_params.backBufferHeight, m_params.fullScreenRefreshRate,
                     m_params.backBufferFormat};
        }
        return RESULT_OK;
    }
    Result CreateQuery(IQuery** query) override {
        Log("CreateQuery()");
        *query = new CRecordQuery(this);
        return RESULT_OK;
    }
    Result CreateVertexDeclaration(const VertexElement* elements, IVertexDeclaration** declaration) override {
        *declaration = nullptr;
        // A count of 0 stands for an invalid declaration and is logged as such.
        const uint32_t count = DeclarationCount(elements);
        // Lists the elements as stream:offset:type:usage:usageIndex with a space between them. An
        // element at stream 0, offset 12, type 2, usage 3, index 0 reads 0:12:2:3:0.
        std::string text;
        for (uint32_t i = 0; i < count; ++i) {
            char e[32];
            snprintf(e, sizeof(e), "%s%u:%u:%u:%u:%u", i ? " " : "", elements[i].stream, elements[i].offset,
                     elements[i].type, elements[i].usage, elements[i].usageIndex);
            text += e;
        }
        Log("CreateVertexDeclaration(%s)", count ? text.c_str() : "invalid");
        if (!count || Script().failDeclarations) {
            // An invalid declaration fails on its own account and must not use up a scripted
            // failure. With a valid count, this branch is entered only if the counter is above
            // zero, so it cannot go below.
            if (count)
                --Script().failDeclarations;
            return RESULT_INVALID_CALL;
        }
        *declaration = new TDeclaration<>(elements, count);
        return RESULT_OK;
    }
    Result SetVertexDeclaration(IVertexDeclaration* declaration) override {
        // The pointer is logged but not held, so binding does not keep the declaration alive.
        // Streams, indices and textures are treated the same way.
        Log("SetVertexDeclaration(%p)", static_cast<void*>(declaration));
        return RESULT_OK;
    }
    Result CreateBuffer(uint32_t kind, uint32_t size, uint32_t usage, uint32_t pool, IBuffer** buffer) override {
        Log("CreateBuffer(%s, %u, 0x%x, %u)", kind == BUFFER_INDEX16 ? "index16" : "vertex", size, usage, pool);
        *buffer = nullptr;
        if (!size || kind > BUFFER_INDEX16)
            return RESULT_INVALID_CALL;
        // System-memory buffers are spared unless failSystemBuffers is set, and a spared buffer
        // does not use up the counter. The script also picks the result that a failure returns.
        if ((pool != POOL_SYSTEM_MEMORY || Script().failSystemBuffers) && Script().failBuffers) {
            --Script().failBuffers;
            return Script().bufferFailure;
        }
        *buffer = new CRecordBuffer({kind, size, usage, pool});
        return RESULT_OK;
    }
    Result SetStreamSource(uint32_t stream, IBuffer* buffer, uint32_t offset, uint32_t stride) override {
        Log("SetStreamSource(%u, %p, %u, %u)", stream, static_cast<void*>(buffer), offset, stride);
        return stream < MAX_STREAMS ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result SetIndices(IBuffer* buffer) override {
        Log("SetIndices(%p)", static_cast<void*>(buffer));
        return RESULT_OK;
    }
    Result EvictManagedResources() override {
        Log("EvictManagedResources()");
        return RESULT_OK;
    }
    Result CreateTexture(uint32_t type, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                         uint32_t usage, uint32_t format, uint32_t pool, ITexture** texture) override {
        Log("CreateTexture(%u, %ux%ux%u, %u levels, 0x%x, %s, %u)", type, width, height, depth, levels, usage,
            FormatName(format), pool);
        *texture = nullptr;
        // A zero depth is refused only for volume textures.
        if (!width || !height || type > TEXTURE_CUBE || (type == TEXTURE_VOLUME && !depth))
            return RESULT_INVALID_CALL;
        // Drops the other usage bits, since the format question is only about render targets and
        // depth buffers.
        const uint32_t kind = usage & (USAGE_RENDER_TARGET | USAGE_DEPTH_STENCIL);
        // System-memory textures have their own rule and bypass the script's format function.
        const bool yes = pool == POOL_SYSTEM_MEMORY ? SystemTextureTakes(usage, format)
                         : Script().textureFormat   ? Script().textureFormat(kind, format) != 0
                                                    : TextureFormatSupported(kind, format, true);
        // The result differs by pool: a system-memory texture of a bad format is an invalid call,
        // elsewhere the format is merely not available. Neither case uses up failTextures.
        if (!yes)
            return pool == POOL_SYSTEM_MEMORY ? RESULT_INVALID_CALL : RESULT_NOT_AVAILABLE;
        if (Script().failTextures) {
            --Script().failTextures;
            return RESULT_OUT_OF_VIDEO_MEMORY;
        }
        *texture = new CRecordTexture({type, format, width, height, depth, levels, usage, pool});
        return RESULT_OK;
    }
    Result SetTexture(uint32_t sampler, ITexture* texture) override {
        Log("SetTexture(%u, %p)", sampler, static_cast<void*>(texture));
        TextureDesc desc = {};
        if (texture)
            texture->GetDesc(&desc);
        // A system-memory texture is for the CPU and cannot be bound. Null unbinds the sampler and
        // is accepted.
        return texture && desc.pool == POOL_SYSTEM_MEMORY ? RESULT_INVALID_CALL : RESULT_OK;
    }

    // Shared by both shader kinds. The call is logged even when the tokens are refused, with the
    // first token printed as 0 if there is none to read. Misshapen tokens are turned away before
    // failShaders is looked at, so they do not use it up.
    template <typename I>
    Result CreateShader(const char* name, const uint32_t* tokens, uint32_t count, bool pixel, I** shader) {
        *shader = nullptr;
        const bool shaped = ShaderTokensShaped(tokens, count, pixel);
        Log("%s(%u tokens, 0x%08X)", name, count, tokens && count ? tokens[0] : 0u);
        if (!shaped)
            return RESULT_INVALID_CALL;
        if (Script().failShaders) {
            --Script().failShaders;
            return RESULT_NOT_AVAILABLE;
        }
        *shader = new TShader<I>(tokens, count);
        return RESULT_OK;
    }
    Result CreateVertexShader(const uint32_t* tokens, uint32_t count, IVertexShader** shader) override {
        return CreateShader("CreateVertexShader", tokens, count, false, shader);
    }
    Result CreatePixelShader(const uint32_t* tokens, uint32_t count, IPixelShader** shader) override {
        return CreateShader("CreatePixelShader", tokens, count, true, shader);
    }
    // Swaps the shader in a slot. The new one gains its reference before the old one loses its
    // own: binding the same shader again takes its count from 1 to 2 and back to 1, where the
    // other order would delete it in between.
    template <typename I>
    static void Hold(I** slot, I* shader) {
        if (shader)
            shader->AddRef();
        if (*slot)
            (*slot)->Release();
        *slot = shader;
    }
    Result SetVertexShader(IVertexShader* shader) override {
        Log("SetVertexShader(%p)", static_cast<void*>(shader));
        Hold(&m_vertexShader, shader);
        return RESULT_OK;
    }
    Result SetPixelShader(IPixelShader* shader) override {
        Log("SetPixelShader(%p)", static_cast<void*>(shader));
        Hold(&m_pixelShader, shader);
        return RESULT_OK;
    }
    // Logs the registers' values, as far as a line holds them.
    template <typename T>
    static Result Constants(const char* name, uint32_t first, const T* values, uint32_t count, uint32_t perRegister,
                            uint32_t limit, T* file) {
        std::string text;
        // Stops adding once the text reaches 400 characters. A value takes at most 13 with its
        // space, so the name and the counts still fit in Log's 512. Null values print none.
        for (uint32_t i = 0; values && i < count * perRegister && text.size() < 400; ++i) {
            char v[32];
            snprintf(v, sizeof(v), " %g", static_cast<double>(values[i]));
            text += v;
        }
        Log("%s(%u, %u,%s)", name, first, count, text.c_str());
        // Testing first against the limit keeps the subtraction from wrapping, and subtracting
        // avoids an overflow in first + count. With a limit of 256 and first at 250, a count of 6
        // passes and 7 fails.
        if (!values || first > limit || count > limit - first)
            return RESULT_INVALID_CALL;
        // Reached only for a valid range, so a refused call changes no register. Register 3 of
        // four values starts at element 12.
        if (file)
            memcpy(file + first * perRegister, values, sizeof(T) * count * perRegister);
        return RESULT_OK;
    }
    Result SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t count) override {
        return Constants("SetVertexShaderConstantF", first, values, count, 4, MAX_VS_CONSTANTS_F, &m_vsF[0][0]);
    }
    Result SetVertexShaderConstantI(uint32_t first, const int32_t* values, uint32_t count) override {
        // The type is spelled out because it cannot be deduced from nullptr. Integer and boolean
        // constants are checked and logged but not stored.
        return Constants<int32_t>("SetVertexShaderConstantI", first, values, count, 4, MAX_CONSTANTS_I, nullptr);
    }
    Result SetVertexShaderConstantB(uint32_t first, const int32_t* values, uint32_t count) override {
        // A boolean register is one value wide, where the others have four.
        return Constants<int32_t>("SetVertexShaderConstantB", first, values, count, 1, MAX_CONSTANTS_B, nullptr);
    }
    Result SetPixelShaderConstantF(uint32_t first, const float* values, uint32_t count) override {
        return Constants("SetPixelShaderConstantF", first, values, count, 4, MAX_PS_CONSTANTS_F, &m_psF[0][0]);
    }
    Result SetPixelShaderConstantI(uint32_t first, const int32_t* values, uint32_t count) override {
        return Constants<int32_t>("SetPixelShaderConstantI", first, values, count, 4, MAX_CONSTANTS_I, nullptr);
    }
    Result SetPixelShaderConstantB(uint32_t first, const int32_t* values, uint32_t count) override {
        return Constants<int32_t>("SetPixelShaderConstantB", first, values, count, 1, MAX_CONSTANTS_B, nullptr);
    }
    Result SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) override {
        Log("SetSamplerState(%u, %u, %u)", sampler, state, value);
        // Sampler numbers form two separate ranges: pixel samplers from 0, and vertex samplers
        // from VERTEX_SAMPLER_0.
        const bool known = sampler < MAX_PIXEL_SAMPLERS ||
                           (sampler >= VERTEX_SAMPLER_0 && sampler < VERTEX_SAMPLER_0 + MAX_VERTEX_SAMPLERS);
        return known && state < SAMPLER_STATE_COUNT ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override {
        Log("SetTextureStageState(%u, %u, %u)", stage, state, value);
        return stage < TEXTURE_STAGES && state < TSS_COUNT ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result SetScissorRect(const Rect& rect) override {
        Log("SetScissorRect(%d, %d, %d, %d)", rect.left, rect.top, rect.right, rect.bottom);
        // An empty rectangle is allowed; one with swapped edges is not.
        return rect.left <= rect.right && rect.top <= rect.bottom ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result SetStreamSourceFreq(uint32_t stream, uint32_t setting) override {
        Log("SetStreamSourceFreq(%u, 0x%08X)", stream, setting);
        return stream < MAX_STREAMS ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result SetFVF(uint32_t fvf) override {
        Log("SetFVF(0x%X)", fvf);
        // Zero is accepted as no vertex format. Other codes need a stride that FvfStride can work
        // out.
        return fvf == 0 || FvfStride(fvf) ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result SetTransform(uint32_t state, const float matrix[16]) override {
        // Logs the diagonal, elements 0, 5, 10 and 15 of the sixteen.
        Log("SetTransform(%u, %g, %g, %g, %g)", state, static_cast<double>(matrix[0]), static_cast<double>(matrix[5]),
            static_cast<double>(matrix[10]), static_cast<double>(matrix[15]));
        return RESULT_OK;
    }
    Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override {
        Log("DrawPrimitive(%u, %u, %u)", type, startVertex, primitiveCount);
        // Draws change no pixels. A vertex count of 0 for the type and number of primitives
        // refuses the call; what is bound on the device is not checked, here or in the other
        // draws.
        return PrimitiveVertexCount(type, primitiveCount) ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primitiveCount) override {
        Log("DrawIndexedPrimitive(%u, %d, %u, %u, %u, %u)", type, baseVertex, minIndex, vertexCount, startIndex,
            primitiveCount);
        return PrimitiveVertexCount(type, primitiveCount) && vertexCount ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override {
        Log("DrawPrimitiveUP(%u, %u, %u)", type, primitiveCount, stride);
        return PrimitiveVertexCount(type, primitiveCount) && vertices && stride ? RESULT_OK : RESULT_INVALID_CALL;
    }
    Result DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                  const void* indices, uint32_t indexFormat, const void* vertices,
                                  uint32_t stride) override {
        Log("DrawIndexedPrimitiveUP(%u, %u, %u, %u, %s, %u)", type, minIndex, vertexCount, primitiveCount,
            indexFormat == INDEX_FORMAT_32 ? "index32" : "index16", stride);
        const uint32_t count = PrimitiveVertexCount(type, primitiveCount);
        // These tests must come first, because the range check below reads count indices from the
        // caller's memory in the given format.
        if (!count || !vertexCount || !indices || !vertices || !stride ||
            (indexFormat != INDEX_FORMAT_16 && indexFormat != INDEX_FORMAT_32))
            return RESULT_INVALID_CALL;
        return UpIndicesInRange(indices, indexFormat, count, minIndex, vertexCount) ? RESULT_OK
                                                                                    : RESULT_INVALID_CALL;
    }

    // The text for the CreateDevice and Reset log lines. The depth format shows as none when no
    // automatic depth buffer is asked for, whatever the format field holds.
    static std::string Describe(const PresentParameters& p) {
        char text[256];
        snprintf(text, sizeof(text), "%ux%u %s %s depth %s interval %u refresh %u", p.backBufferWidth,
                 p.backBufferHeight, FormatName(p.backBufferFormat), p.windowed ? "windowed" : "full screen",
                 p.enableAutoDepthStencil ? FormatName(p.autoDepthStencilFormat) : "none", p.presentInterval,
                 p.fullScreenRefreshRate);
        return text;
    }

    // The pixels of the first target and its size.
    std::vector<uint32_t>& TargetPixels(uint32_t* width, uint32_t* height) {
        // The size is that of the texture's first level, the one m_pixels covers. SetViewport and
        // SetRenderTarget call this for the size alone.
        if (s_drawnInto) {
            TextureDesc desc;
            s_drawnInto->GetDesc(&desc);
            *width = desc.width;
            *height = desc.height;
            return s_drawnInto->m_pixels;
        }
        *width = m_params.backBufferWidth;
        *height = m_params.backBufferHeight;
        return m_pixels;
    }

    // Run at creation and by a successful Reset: drawing goes back to the back buffer, its pixels
    // become 0, and the viewport covers it with a depth range of 0 to 1.
    void Apply(const PresentParameters& params) {
        s_drawnInto = nullptr;
        m_params = params;
        m_pixels.assign(static_cast<size_t>(params.backBufferWidth) * params.backBufferHeight, 0);
        m_viewport = {0, 0, params.backBufferWidth, params.backBufferHeight, 0.0f, 1.0f};
    }

    // An index into the script's adapters, range-checked by CreateDevice.
    uint32_t m_adapter;
    PresentParameters m_params = {};
    // The back buffer as ARGB values, row after row without padding, so a pixel is at y * width +
    // x.
    std::vector<uint32_t> m_pixels;
    Viewport m_viewport = {};
    GammaRamp m_gamma = {};
    // Set from outside by RecordLoseDevice and cleared by a successful Reset.
    bool m_lost = false;
    bool m_inScene = false;
    // Shared by Present and WaitForVerticalBlank, so both wait on the same series of ticks.
    CPacer m_pacer;
    IVertexShader* m_vertexShader = nullptr;
    IPixelShader* m_pixelShader = nullptr;
    float m_vsF[MAX_VS_CONSTANTS_F][4] = {};
    float m_psF[MAX_PS_CONSTANTS_F][4] = {};
};

Result CRecordQuery::Issue(uint32_t flags) {
    Log("Query.Issue(%s)", flags == ISSUE_BEGIN ? "begin" : "end");
    // Ending the query takes the next scripted answer off the queue; with the queue empty the
    // answer is 0 samples, ready at once. Beginning one is just logged.
    if (flags == ISSUE_END) {
        m_answered = false;
        m_answer = {0, 0};
        if (!Script().queryAnswers.empty()) {
            m_answer = Script().queryAnswers.front();
            Script().queryAnswers.pop_front();
        }
    }
    return RESULT_OK;
}

Result CRecordQuery::GetData(uint32_t* samples, uint32_t) {
    if (m_device->m_lost)
        return RESULT_DEVICE_LOST;
    // With notReadyReads at 2, two reads return RESULT_FALSE without writing *samples and the
    // third delivers the count. Later reads repeat it until the query is ended again. A lost
    // device is reported first and does not use up a read.
    if (!m_answered && m_answer.notReadyReads) {
        --m_answer.notReadyReads;
        return RESULT_FALSE;
    }
    m_answered = true;
    *samples = m_answer.samples;
    return RESULT_OK;
}

class CRecordDirect final : public TCounted<IDirect> {
public:
    CRecordDirect() { Log("Create()"); }
    ~CRecordDirect() override { Log("Release()"); }

    uint32_t GetAdapterCount() override { return static_cast<uint32_t>(Script().adapters.size()); }
    Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier* identifier) override {
        if (adapter >= GetAdapterCount())
            return RESULT_INVALID_CALL;
        *identifier = Script().adapters[adapter].identifier;
        return RESULT_OK;
    }
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override {
        if (adapter >= GetAdapterCount())
            return 0;
        uint32_t count = 0;
        for (const DisplayMode& mode : Script().adapters[adapter].modes)
            count += mode.format == format ? 1 : 0;
        return count;
    }
    Result EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, DisplayMode* mode) override {
        if (adapter >= GetAdapterCount())
            return RESULT_INVALID_CALL;
        for (const DisplayMode& m : Script().adapters[adapter].modes) {
            // The index goes down only on modes of the wanted format, as the format test comes
            // first. Index 1 therefore finds the second matching mode, wherever it stands in the
            // list.
            if (m.format == format && index-- == 0) {
                *mode = m;
                return RESULT_OK;
            }
        }
        return RESULT_INVALID_CALL;
    }
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
        if (adapter >= GetAdapterCount())
            return RESULT_INVALID_CALL;
        *mode = Script().adapters[adapter].desktop;
        return RESULT_OK;
    }
    Result GetDeviceCaps(uint32_t adapter, uint32_t deviceType, Caps* caps) override {
        if (adapter >= GetAdapterCount())
            return RESULT_INVALID_CALL;
        *caps = Script().adapters[adapter].caps;
        // The caller's device type is echoed back, and for anything but hardware the rasterization
        // flag is taken out of this copy; the script's adapter keeps its own.
        caps->deviceType = deviceType;
        if (deviceType != DEVICE_TYPE_HARDWARE)
            caps->flags &= ~CAPS_HW_RASTERIZATION;
        return RESULT_OK;
    }
    Result CheckDeviceFormat(uint32_t adapter, uint32_t, uint32_t, uint32_t checkFormat) override {
        if (adapter >= GetAdapterCount())
            return RESULT_INVALID_CALL;
        const RecordAdapter& a = Script().adapters[adapter];
        // These two codes are questions about driver features posed as formats, so the adapter's
        // switches answer them before the general rule does.
        if (checkFormat == FORMAT_CHECK_ATOC)
            return a.formatAtoc ? RESULT_OK : RESULT_NOT_AVAILABLE;
        if (checkFormat == FORMAT_CHECK_INST)
            return a.formatInst ? RESULT_OK : RESULT_NOT_AVAILABLE;
        return FormatBits(checkFormat) ? RESULT_OK : RESULT_NOT_AVAILABLE;
    }
    Result CheckTextureFormat(uint32_t adapter, uint32_t, uint32_t, uint32_t usage, uint32_t format) override {
        if (adapter >= GetAdapterCount())
            return RESULT_INVALID_CALL;
        // The usage goes through unmasked here, whereas CreateTexture passes on just the
        // render-target and depth bits. A script's format function must cope with both.
        const bool yes = Script().textureFormat ? Script().textureFormat(usage, format) != 0
                                                : TextureFormatSupported(usage, format, true);
        return yes ? RESULT_OK : RESULT_NOT_AVAILABLE;
    }
    Result CheckDepthStencilMatch(uint32_t adapter, uint32_t, uint32_t, uint32_t renderTargetFormat,
                                  uint32_t depthFormat) override {
        if (adapter >= GetAdapterCount())
            return RESULT_INVALID_CALL;
        // Without a script function the depth format plays no part: a colour format that can be a
        // render target matches.
        if (Script().depthMatch)
            return Script().depthMatch(renderTargetFormat, depthFormat) ? RESULT_OK : RESULT_NOT_AVAILABLE;
        return TextureFormatSupported(USAGE_RENDER_TARGET, renderTargetFormat, true) ? RESULT_OK
                                                                                     : RESULT_NOT_AVAILABLE;
    }
    Result CheckDeviceMultiSampleType(uint32_t adapter, uint32_t, uint32_t, uint32_t, uint32_t samples,
                                      uint32_t* qualityLevels) override {
        if (adapter >= GetAdapterCount())
            return RESULT_INVALID_CALL;
        const RecordAdapter& a = Script().adapters[adapter];
        if (samples == MULTISAMPLE_NONMASKABLE) {
            // The number of levels is written even when it is 0 and the call reports the type as
            // not available. The pointer may be null.
            if (qualityLevels)
                *qualityLevels = a.nonMaskableQualities;
            return a.nonMaskableQualities ? RESULT_OK : RESULT_NOT_AVAILABLE;
        }
        if (qualityLevels)
            *qualityLevels = 1;
        // The range test guards the shift, which is undefined from 32 up. A mask of 0x14 has bits
        // 2 and 4 set and so allows 2 and 4 samples.
        return samples < 32 && (a.multisampleMask & (1u << samples)) ? RESULT_OK : RESULT_NOT_AVAILABLE;
    }
    Result CreateDevice(uint32_t adapter, uint32_t deviceType, uint32_t window, uint32_t flags,
                        PresentParameters* params, IDevice** device) override {
        *device = nullptr;
        Log("CreateDevice(%u, %u, 0x%X, %s)", adapter, deviceType, flags, CRecordDevice::Describe(*params).c_str());
        // The device needs a living window. A destroyed one, or one replaced by a newer window, is
        // refused, and such a call does not use up failCreateDevice.
        if (adapter >= GetAdapterCount() || !s_window || !s_window->Exists() || s_window->GetId() != window)
            return RESULT_INVALID_CALL;
        if (Script().failCreateDevice) {
            --Script().failCreateDevice;
            return RESULT_FAIL;
        }
        // The same script function guards Reset, but there a refusal gives RESULT_INVALID_CALL.
        // Without a function, all parameters are accepted.
        if (Script().acceptDevice && !Script().acceptDevice(*params))
            return RESULT_FAIL;
        *device = new CRecordDevice(adapter, *params);
        return RESULT_OK;
    }
    uint64_t GetDriverVideoMemory() override { return Script().driverVideoMemory; }
    void GetWorkArea(Rect* area) override { *area = Script().workArea; }
    Result CreateDeviceWindow(const char* className, const char* title, const Rect& client,
                              IWindow** window) override {
        Log("Window.Create(%s, %s, %d, %d, %d, %d)", className, title, client.left, client.top, client.right,
            client.bottom);
        // Not counted down like the other failures: window creation keeps failing until the script
        // is changed.
        if (Script().failWindow) {
            *window = nullptr;
            return RESULT_FAIL;
        }
        *window = new CRecordWindow(className, title, client);
        return RESULT_OK;
    }
};

}  // namespace

IDirect* RecordCreate() {
    // The caller owns the one reference and ends it with Release, which logs a line.
    return new CRecordDirect;
}

// Gives out the live script, so changes take effect with the next call that reads them.
RecordScript& RecordGetScript() {
    return Script();
}

// One adapter with a 1024 x 768 desktop at 60 Hz. No modes are added here, so a test that
// enumerates modes adds its own.
RecordAdapter RecordDefaultAdapter() {
    RecordAdapter a = {};
    snprintf(a.identifier.description, sizeof(a.identifier.description), "Recording device");
    a.identifier.driverVersion = 0x0001000000000000ull;
    a.caps.flags = CAPS_HW_RASTERIZATION | CAPS_FULLSCREEN_GAMMA | CAPS_FILTER_MIN_ANISOTROPIC |
                   CAPS_FILTER_MIP_LINEAR | CAPS_CUBE_FILTER_MIP_POINT;
    a.caps.maxUserClipPlanes = 6;
    a.caps.pixelShaderVersion = 0xFFFF0300;
    a.caps.vertexShaderVersion = 0xFFFE0300;
    a.caps.maxVertexShaderConst = 256;
    a.caps.maxTextureBlendStages = 8;
    a.caps.maxSimultaneousTextures = 8;
    a.caps.maxAnisotropy = 16;
    a.desktop = {1024, 768, 60, FORMAT_X8R8G8B8};
    return a;
}

void RecordReset() {
    Script() = RecordScript();
    // A fresh script has no adapter of its own, and the default one has to be put back. The window
    // and device that exist are left as they are, so a test releases them itself.
    Script().adapters.push_back(RecordDefaultAdapter());
    Lines().clear();
}

// A view of the live log that changes with later calls. RecordLines gives copies that stay as they
// are.
const std::vector<std::string>& RecordLog() {
    return Lines();
}

void RecordClearLog() {
    Lines().clear();
}

std::vector<std::string> RecordLines(const char* prefix) {
    std::vector<std::string> lines;
    const size_t n = strlen(prefix);
    // A line shorter than the prefix does not match. Include the bracket to be exact:
    // SetVertexShader also finds the constant calls, while SetVertexShader( does not.
    for (const std::string& line : Lines())
        if (line.compare(0, n, prefix) == 0)
            lines.push_back(line);
    return lines;
}

void RecordLoseDevice() {
    // The loss lasts until a successful Reset. Meanwhile Present, GetRenderTargetData and the
    // queries report it; other calls carry on as usual.
    if (s_device)
        s_device->m_lost = true;
}

// Turns false once the newest device's last reference is gone, which lets a test find a reference
// that was not released.
bool RecordDeviceExists() {
    return s_device != nullptr;
}

uint32_t RecordBackBufferPixel(uint32_t x, uint32_t y) {
    // Outside the back buffer, or without a device, the answer is 0, the same as for a pixel that
    // was never cleared. Other values are the ARGB colour as passed to Clear, not packed to the
    // format.
    if (!s_device || x >= s_device->m_params.backBufferWidth || y >= s_device->m_params.backBufferHeight)
        return 0;
    return s_device->m_pixels[static_cast<size_t>(y) * s_device->m_params.backBufferWidth + x];
}

PresentParameters RecordLastParameters() {
    return s_device ? s_device->m_params : PresentParameters{};
}

GammaRamp RecordGammaRamp() {
    GammaRamp ramp = {};
    if (s_device)
        ramp = s_device->m_gamma;
    return ramp;
}

RecordWindowState RecordWindow() {
    // A window that was destroyed but is still referenced keeps reporting its state, with exists
    // false.
    if (!s_window)
        return RecordWindowState{};
    return s_window->State();
}

int RecordSendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) {
    intptr_t ignored = 0;
    // The local stands in when the caller does not want the result, so the window procedure gets a
    // valid pointer either way.
    return s_window ? s_window->Send(message, wParam, lParam, result ? result : &ignored) : 0;
}

const float* RecordVertexConstant(uint32_t index) {
    // Points at the four floats inside the device: later constant calls show through it, and it
    // ends with the device. Null means no device or an index out of range.
    return s_device && index < MAX_VS_CONSTANTS_F ? s_device->m_vsF[index] : nullptr;
}

const float* RecordPixelConstant(uint32_t index) {
    return s_device && index < MAX_PS_CONSTANTS_F ? s_device->m_psF[index] : nullptr;
}

IVertexShader* RecordVertexShader() {
    // Borrowed from the device without a new reference, so the caller must not release it. It is
    // null when no shader is bound or no device exists.
    return s_device ? s_device->m_vertexShader : nullptr;
}

IPixelShader* RecordPixelShader() {
    return s_device ? s_device->m_pixelShader : nullptr;
}

}  // namespace rd9
