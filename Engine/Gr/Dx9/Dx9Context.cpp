// The device context: the rendering device and its window, made from the
// front end's metrics, reset when they change or the device was lost, and
// the commands that concern the device as a whole.
//
// The textures, buffers, vertex declarations, shaders, stereo and the
// performance HUD keep their state in the same context once they are
// built; until then the steps that would release or restore them have
// nothing to do.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dx9/Dx9Buffer.h"
#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9DrawShaders.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrStereo.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Input/InputWindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Keeps one rendering device and its window in step with the front end's metrics and carries out
// the commands on them. Dx9ContextCreate makes the record and the window but no device; Dx9Apply
// has MakeOrReset build the device when a dirty mask first asks for it, and reset that same device
// later on. A loss seen while presenting is noted in devLost, and the next Dx9BeginScene tries to
// rebuild through Dx9Apply before drawing goes on. The commands find the context through
// s_dxContext, and those that copy, present or reset end the open scene first. Back buffer and
// depth surface are cached while in use and must be dropped before a reset.
Dx9Context* s_dxContext;
// True while Dx9Apply, Dx9CmdReset or Dx9ContextDestroy is at work. Dx9BeginScene reads it so that
// a lost device does not start a second apply from inside the first.
bool s_updating;
// Raised when a context is created, then moved by Dx9Apply as the mode goes to or from hidden.
uint32_t s_liveWindows;


namespace {

// Outlives the context, so a device made later in the same run adds no second note to the crash
// report.
bool s_deviceInfoWritten;

// Draw submission draws with the device's shader layer, made with the
// device and again after each reset.
void InstallShaders(Dx9Context* context) {
    if (DxShaderContext* shaders = Dx9ShaderContextGet(context))
        Dx9DrawShadersInstall(shaders);
}

// Eight hours in file-time ticks of 100 ns: 28800 seconds times 10,000,000.
constexpr uint64_t TIME_VALUE_PERIOD = 288000000000ull;

// The metric of the device's mode, read without applying anything.
bool Metric(const Dx9Context* context, uint32_t metric, uint32_t* value) {
    return GrGetModeMetricIfPresent(context->devMode, metric, value) != 0;
}

// An absent metric gives the fallback, while a metric that is present and zero comes back as zero,
// so zero does not mean unset.
uint32_t MetricOr(const Dx9Context* context, uint32_t metric, uint32_t fallback) {
    uint32_t value;
    return Metric(context, metric, &value) ? value : fallback;
}

// For facts about the adapter, such as its vendor id, which hold in whichever mode the front end
// asks about.
void SetMetricAllModes(uint32_t metric, uint32_t value) {
    for (uint32_t mode = 0; mode < GR_MODES; ++mode)
        GrSetModeMetricEx(mode, metric, value, 0);
}

// R8G8B8 counts too, though its pixels take 24 bits: callers use the answer to choose between two
// classes, 4 bytes or 2 a pixel.
bool Is32Bit(uint32_t format) {
    return format == rd9::FORMAT_R8G8B8 || format == rd9::FORMAT_A8R8G8B8 || format == rd9::FORMAT_X8R8G8B8;
}

// Takes the address of the field so that the pointer is cleared together with the release; a
// second call on the same field does nothing.
void ReleaseSurface(rd9::ISurface** surface) {
    if (*surface) {
        (*surface)->Release();
        *surface = nullptr;
    }
}

// Level 0 of a record's device texture as a surface (one reference), null
// for a record without one.
rd9::ISurface* TargetSurface(const Dx9Texture* texture, uint32_t* width, uint32_t* height) {
    // The size is asked for first and apart from the surface, so that callers can compare sizes
    // before they look at whether a surface came back.
    Dx9TextureGetSize(texture, width, height);
    rd9::ISurface* surface = nullptr;
    if (Dx9TexGetSurface(const_cast<Dx9Texture*>(texture), false, &surface) != GR_RESULT_OK)
        surface = nullptr;
    return surface;
}

// Direct3D 9 refuses a reset while references to the back buffer or the depth surface are held, so
// MakeOrReset calls this right before it. backBufferDesc is left as it was, and so still tells the
// last known size.
void DropCachedSurfaces(Dx9Context* context) {
    ReleaseSurface(&context->backBuffer);
    ReleaseSurface(&context->depthSurface);
}

// Fills just the fields that are empty. The getters add a reference, which DropCachedSurfaces
// gives back. The description is refreshed only together with a newly taken back buffer.
void TakeCachedSurfaces(Dx9Context* context) {
    if (!context->backBuffer && context->device) {
        context->device->GetBackBuffer(&context->backBuffer);
        if (context->backBuffer)
            context->backBuffer->GetDesc(&context->backBufferDesc);
    }
    // The device answers with whatever depth surface is bound at this moment. The call therefore
    // has to come before a command binds another one, or the cache would hold a texture's surface
    // in place of the device's own.
    if (!context->depthSurface && context->device)
        context->device->GetDepthStencilSurface(&context->depthSurface);
}

// Releases what the device holds before a creation, a reset or the end.
void ReleaseResources(Dx9Context* context, bool full) {
    if (context->devWindow && context->hasColorCursor)
        context->devWindow->SetCursor(nullptr, 0, 0);
    Dx9ReleaseQueries();
    ReleaseSurface(&context->readBack);
    // A default-pool render target. Direct3D 9 refuses a reset while one is alive, so it goes here
    // and NullTargetSurface makes it again on demand.
    if (context->nullTarget) {
        context->nullTarget->Release();
        context->nullTarget = nullptr;
    }
    Dx9BufferDestroyAll(context);
    Dx9TexReleaseDefaultPool(context);
    // A reset device is back at its default states, which the shader
    // layer's caches no longer match: the layer goes (and draw submission's
    // view of it) and is made again.
    Dx9ShaderDeviceDestroy(context);
    GrStereoReleaseTexture();
    // MakeOrReset passes false and keeps the device with its texture records, which Dx9TexRestore
    // brings back afterwards. Dx9ContextDestroy passes true, and then what hangs on the device
    // goes before the device itself.
    if (full) {
        Dx9PerfHudDestroy(context);
        GrStereoDestroy(context->stereo);
        context->stereo = nullptr;
        Dx9TexDestroyAll(context);
        Dx9FvfDestroyDeclarations(context);
        DropCachedSurfaces(context);
        // The field is cleared before the release, so Dx9GetDevice already answers null while the
        // device is going away.
        if (rd9::IDevice* device = context->device) {
            context->device = nullptr;
            device->Release();
        }
    }
}

void WriteDeviceInfoOnce(Dx9Context* context) {
    if (s_deviceInfoWritten)
        return;
    rd9::IDirect* d3d = IDxBindGetD3d();
    rd9::AdapterIdentifier id;
    // A failed query leaves the flag unset, so that the next device creation tries again.
    if (!d3d || rd9::Failed(d3d->GetAdapterIdentifier(context->desc.adapter, &id)))
        return;
    s_deviceInfoWritten = true;
    wchar text[1024];
    Dx9FormatDeviceInfo(context->desc, id, context->desc.videoMemory, text, 1024);
    ErrorAddReportNote(u"DirectX Device Info", text);
}

void SetGamma(Dx9Context* context) {
    uint32_t gamma;
    if (!(context->desc.devCaps & GR_DEVCAP_GAMMA) || !Metric(context, GR_METRIC_GAMMA, &gamma) || !context->device)
        return;
    rd9::GammaRamp current, ramp;
    // The current ramp is read first because Dx9BuildGammaRamp has to return one that differs from
    // it.
    context->device->GetGammaRamp(&current);
    Dx9BuildGammaRamp(gamma, current, &ramp);
    context->device->SetGammaRamp(ramp);
}

void SetClipPlanesNow(Dx9Context* context, const float (*matrix)[4]) {
    if (!context->device || (context->desc.compatFlags & COMPAT_DISABLE_CLIP_PLANES))
        return;
    // Planes set without a matrix belong to no frustum, so the remembered id is dropped and
    // Dx9GetFrustumId no longer claims that one is in force.
    if (!matrix)
        context->frustumId = DDI_INVALID_ID;
    for (uint32_t i = 0; i < context->clipPlaneCount; ++i) {
        float plane[4];
        const float* p = context->clipPlanes[i];
        // The plane is a row vector multiplied by the matrix. With row 0 as (2,0,0,0) and row 3 as
        // (0,0,0,1), the plane (1,0,0,-5) becomes (2,0,0,-5).
        for (uint32_t j = 0; j < 4; ++j)
            plane[j] = matrix ? p[0] * matrix[0][j] + p[1] * matrix[1][j] + p[2] * matrix[2][j] + p[3] * matrix[3][j]
                              : p[j];
        context->device->SetClipPlane(i, plane);
    }
    // One bit per plane, from bit 0 up: three planes give (1 << 3) - 1 = 7. A count of zero gives
    // 0, which turns clipping by planes off.
    context->device->SetRenderState(rd9::RENDER_STATE_CLIP_PLANE_ENABLE, (1u << context->clipPlaneCount) - 1);
}

bool MakeOrReset(Dx9Context* context);

// Metric 21 of the device's mode: the capabilities, with stencil when the
// depth buffer has it.
void PublishCaps(Dx9Context* context) {
    // The stencil bit is kept out of desc.devCaps because it depends on the depth format the last
    // creation or reset ended up with: D24S8 has stencil, the D16 fallback does not.
    const uint32_t stencil = context->depthHasStencil ? static_cast<uint32_t>(GR_DEVCAP_STENCIL) : 0u;
    GrSetModeMetricEx(context->devMode, GR_METRIC_DEVICE_CAPS, context->desc.devCaps | stencil, 0);
}

}  // namespace

//============================================================================
// Pure parts (tests pin them)
//============================================================================

rd9::Viewport Dx9ViewportPixels(const float rect[4], uint32_t width, uint32_t height) {
    // The rect is x0, y0, x1, y1 as fractions of the target. The edges are rounded and the size is
    // their difference, so that neighbours sharing an edge meet without a gap: on a target 101
    // wide, the half 0 to 0.5 covers pixels 0 to 50 (width 51) and the half 0.5 to 1 starts at 51
    // with width 50.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const auto round = [](float value) { return static_cast<uint32_t>(floorf(value + 0.5f)); };
    rd9::Viewport viewport;
    viewport.x = round(rect[0] * w);
    // The rect counts y upward and the viewport downward, so the upper edge rect[3] gives the
    // start. A rect from y 0.25 to 1 on a height of 600 starts at 0 and is round(0.75 * 600) = 450
    // high.
    viewport.y = round((1.0f - rect[3]) * h);
    viewport.width = round(rect[2] * w) - viewport.x;
    viewport.height = round((1.0f - rect[1]) * h) - viewport.y;
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    return viewport;
}

// The remainder is taken in whole ticks before the conversion, since a full file time is far too
// large for a float to hold in fractions of a second. The value starts over every eight hours:
// 288015000000 ticks leave 15000000, which is 1.5 seconds.
float Dx9TimeValue(uint64_t fileTime) {
    return static_cast<float>(static_cast<double>(fileTime % TIME_VALUE_PERIOD) / 10000000.0);
}

void Dx9BuildGammaRamp(uint32_t gamma, const rd9::GammaRamp& current, rd9::GammaRamp* ramp) {
    // The metric is fixed point with 16 fraction bits: 0x10000 is 1.0 and 0x20000 is 2.0. Zero is
    // taken as 1.0, which avoids the division by zero in the exponent below.
    const double g = gamma ? gamma / 65536.0 : 1.0;
    for (uint32_t i = 0; i < 256; ++i) {
        // With gamma 2.0 the entry 64 is the square root of 64/255 times 65535, rounded down to
        // 32831. Entry 255 gives 65535 whatever the gamma.
        const uint16_t value = static_cast<uint16_t>(floor(pow(i / 255.0, 1.0 / g) * 65535.0));
        ramp->red[i] = ramp->green[i] = ramp->blue[i] = value;
    }
    // The driver ignores a ramp equal to the current one.
    if (!MemCompare(ramp, &current, sizeof(*ramp))) {
        // The top entry goes from 65535 to 65534, too little to see but enough to differ. Setting
        // the same gamma again yields 65535, so repeated calls swing between the two.
        ramp->red[255] ^= 1;
        ramp->green[255] ^= 1;
        ramp->blue[255] ^= 1;
    }
}

void Dx9FormatDeviceInfo(const Dx9DeviceDesc& desc, const rd9::AdapterIdentifier& id, uint32_t videoMemory,
                         wchar* text, uint32_t chars) {
    // The description may fill its whole length; the other 256 characters are for the labels and
    // numbers.
    char narrow[rd9::ADAPTER_DESCRIPTION_CHARS + 256];
    const uint64_t v = id.driverVersion;
    // The version is four 16-bit fields with the highest first: 0x0009000F000B0D3C prints as
    // 9.15.0011.3388. Half a megabyte is added before the shift so that memory is rounded to the
    // nearest megabyte: 0x0FF80000 bytes, 255.5 MB, prints as 256.
    StrPrintf(narrow, sizeof(narrow),
              "VendorId    = 0x%04x\r\nDeviceId    = 0x%04x\r\nVersion     = %u.%u.%04u.%04u\r\nDescription = "
              "%s\r\nCompat      = 0x%08x\r\nVidMem      = %u MB\r\n",
              id.vendorId, id.deviceId, static_cast<uint32_t>(v >> 48), static_cast<uint32_t>(v >> 32) & 0xFFFF,
              static_cast<uint32_t>(v >> 16) & 0xFFFF, static_cast<uint32_t>(v) & 0xFFFF, id.description,
              desc.compatFlags, (videoMemory + 0x80000) >> 20);
    StrUtf8ToUtf16(text, narrow, chars);
}

//============================================================================
// Creation and destruction
//============================================================================

uint32_t Dx9ContextCreate(uint32_t deviceIndex) {
    // One context at a time. Success means that the record and window exist; the device follows
    // with the first Dx9Apply that asks for it.
    ASSERTMSG(!s_dxContext, "!s_dxContext");
    Dx9Context* context = static_cast<Dx9Context*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(Dx9Context), 33));
    // Hidden as long as there is no window, which is the state Dx9ContextDestroy asserts for a
    // context without one.
    context->devMode = GR_MODE_HIDDEN;
    if (!IDxBindAcquire()) {
        MemFree(context);
        return GR_RESULT_NO_DIRECT;
    }
    // Without an adapter description no window is tried. A failure undoes the two steps before it,
    // and since the globals are set further down, they are left as they were.
    if (!Dx9EnumGetDevice(deviceIndex, &context->desc) || !Dx9WindowCreate(context)) {
        IDxBindRelease();
        MemFree(context);
        return GR_RESULT_NO_DEVICE;
    }
    s_dxContext = context;
    ++s_liveWindows;
    // Zero is kept free as a frame number: Dx9CmdPresent also steps over it when the count wraps.
    context->frameCount = 1;
    context->frustumId = DDI_INVALID_ID;
    context->devMode = GR_MODE_WINDOWED;
    // Together with the zeros from the allocation this is the rect 0, 0, 1, 1, the whole target.
    context->viewport[2] = context->viewport[3] = 1.0f;
    context->qualityLevel = 3;
    // Bones take what is left after 61 constants, three to a bone: 256 constants give 195 / 3 =
    // 65. Without vertex shaders the limit stays zero from the allocation.
    if (context->desc.devCaps & GR_DEVCAP_VS_1_1)
        context->boneLimit = (context->desc.vertexConstants - 61) / 3;
    Dx9DdiCreate();
    return GR_RESULT_OK;
}

// The device goes before the window it was made for, and the Direct3D binding last. s_dxContext
// stays set until resources and window are gone, so code called on the way still finds the
// context. Without a context the call does nothing.
void Dx9ContextDestroy() {
    Dx9Context* context = s_dxContext;
    if (!context)
        return;
    ASSERTMSG(!s_updating, "!s_updating");
    s_updating = true;
    ReleaseResources(context, true);
    InputReleaseWindow();
    if (context->devWindow) {
        Dx9WindowDestroy(context);
        ASSERTMSG(!context->devWindow, "!context->devWindow");
    } else {
        ASSERTMSG(context->devMode == GR_MODE_HIDDEN, "context->devMode == GR_MODE_HIDDEN");
    }
    s_updating = false;
    s_dxContext = nullptr;
    MemFree(context);
    IDxBindRelease();
}

//============================================================================
// Applying the metrics
//============================================================================

void Dx9ReadDesktopMode(Dx9Context* context) {
    rd9::IDirect* d3d = IDxBindGetD3d();
    ASSERTMSG(d3d, "d3d");
    if (!d3d)
        return;
    const rd9::Result result = d3d->GetAdapterDisplayMode(context->desc.adapter, &context->desktopMode);
    // A lost device gives no mode, so a plausible 32-bit one is filled in, because MakeOrReset
    // takes the windowed back buffer's format from here. Other failures are reported.
    if (result == rd9::RESULT_DEVICE_LOST)
        context->desktopMode = {1024, 768, 0, rd9::FORMAT_X8R8G8B8};
    else if (rd9::Failed(result))
        DxReportFailure(result, __FILE__, __LINE__);
    d3d->GetWorkArea(&context->workArea);
}

// The mask says which metrics changed. The result is 0 without a window or when the device could
// not be made or reset, and 1 otherwise, also when a minimized window put off the rebuild.
int Dx9Apply(Dx9Context* context, uint32_t mask) {
    if (!context->devWindow)
        return 0;
    Dx9EndScene(context);
    ASSERTMSG(!s_updating, "!s_updating");
    s_updating = true;
    // Read before the mode changes below. In full screen the adapter would report the device's own
    // mode, so the last windowed reading stays in use there.
    if (context->devMode == GR_MODE_WINDOWED)
        Dx9ReadDesktopMode(context);
    uint32_t mode;
    // When the front end has no valid mode the context stays in the one it has.
    if (GrGetModeIfValid(&mode)) {
        // A hidden window does not count as a live one.
        if (context->devMode == GR_MODE_HIDDEN && mode != GR_MODE_HIDDEN)
            ++s_liveWindows;
        else if (context->devMode != GR_MODE_HIDDEN && mode == GR_MODE_HIDDEN)
            --s_liveWindows;
        context->devMode = mode;
        GrSetModeEx(mode, 0);
    }
    if (mask & GR_DIRTY_TITLE)
        context->devWindow->SetTitle(GrGetWindowTitle());
    // The bits that need the device made or reset; 0x40, which Dx9BeginScene passes for a lost
    // device, is among them. The rect is computed before MakeOrReset because devRect gives the
    // size of the back buffer.
    if ((mask & 0x15CD) && !context->devWindow->IsMinimized()) {
        Dx9WindowSetStyle(context);
        Dx9WindowComputeRect(context);
        const bool made = MakeOrReset(context);
        // The published size is that of the back buffer the device really has, not of the one
        // asked for. The extra reference is given back at once, since a held back buffer would
        // make the next reset fail. Without a device both numbers stay zero.
        uint32_t width = 0, height = 0;
        if (context->device) {
            rd9::ISurface* back = nullptr;
            if (!rd9::Failed(context->device->GetBackBuffer(&back)) && back) {
                rd9::SurfaceDesc desc;
                back->GetDesc(&desc);
                width = desc.width;
                height = desc.height;
                back->Release();
            }
        }
        // A refused switch leaves the device in its old mode, whose size is
        // not the new mode's.
        if (made || !context->device || context->deviceMode == context->devMode) {
            // After a failed reset within the same mode the old back buffer still has a true size,
            // so it is published. After a failed switch from windowed to full screen, say, the
            // full-screen metrics are left alone.
            GrSetModeMetricEx(context->devMode, GR_METRIC_WIDTH, width, 0);
            GrSetModeMetricEx(context->devMode, GR_METRIC_HEIGHT, height, 0);
        }
        if (!made) {
            ASSERTMSG(context->devLost, "context->devLost");
            // Cleared on this way out as well: as long as it is set, Dx9BeginScene refuses to
            // rebuild a lost device.
            s_updating = false;
            return 0;
        }
        // The window is moved and shown once the device has accepted the new mode.
        Dx9WindowMove(context);
        context->devWindow->Show(context->devMode != GR_MODE_HIDDEN);
    } else if (mask & 0x200) {
        Dx9WindowComputeRect(context);
        Dx9WindowMove(context);
    }
    // Bits 0x1000 and 0x40 cause a rebuild above and also appear in the four masks here, so clip
    // planes, cursor, gamma and viewport are put back after such a reset. A device may still be
    // absent here, when the window was minimized before the first creation.
    if (!context->devLost && context->device) {
        if (mask & 0x1042)
            SetClipPlanesNow(context, nullptr);
        if (mask & 0x1040)
            Dx9CursorUpdate(context);
        if (mask & 0x1060)
            SetGamma(context);
        if (mask & 0x21040)
            Dx9SetViewportRect(context, context->viewport, true);
    }
    if (mask & 0x2000)
        GrStereoActivate(context->stereo, context->desc.devCaps, context->devMode);
    // Read ahead of the shader restart below, which the same 0x800 bit can cause, so that the new
    // level is in place when the settings are compared.
    if (mask & 0x800)
        context->qualityLevel = MetricOr(context, GR_METRIC_SHADER_QUALITY, 3);
    if (mask & 0x14000)
        context->trilinearWanted =
            MetricOr(context, GR_METRIC_TRILINEAR, 0) && (context->desc.devCaps & GR_DEVCAP_TRILINEAR);
    // Shaders chose their techniques and sampler programs with the settings
    // the layer started with: new settings start it again (a lost device
    // starts it with its reset).
    if ((mask & 0x4800) && !context->devLost && Dx9ShaderSettingsChanged(context)) {
        Dx9ShaderDeviceDestroy(context);
        InstallShaders(context);
    }
    s_updating = false;
    return 1;
}

namespace {

bool CreateDeviceWith(Dx9Context* context, rd9::PresentParameters* params) {
    rd9::IDirect* d3d = IDxBindGetD3d();
    const bool software = (context->desc.compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING) ||
                          !(context->desc.devCaps & GR_DEVCAP_VS_1_1);
    const uint32_t processing =
        software ? rd9::CREATE_SOFTWARE_VERTEX_PROCESSING : rd9::CREATE_HARDWARE_VERTEX_PROCESSING;
    const uint32_t window = context->devWindow->GetId();
    if (context->desc.deviceType == rd9::DEVICE_TYPE_HARDWARE) {
        // A pure device is tried first, then the same without that flag. Direct3D 9 takes the pure
        // flag only with hardware vertex processing, so with software processing the first try is
        // refused and the second counts. The FPU flag keeps Direct3D from lowering the calling
        // thread's floating-point precision.
        const uint32_t tries[2] = {processing | rd9::CREATE_PURE_DEVICE | rd9::CREATE_FPU_PRESERVE,
                                   processing | rd9::CREATE_FPU_PRESERVE};
        for (uint32_t flags : tries) {
            if (!rd9::Failed(d3d->CreateDevice(context->desc.adapter, context->desc.deviceType, window, flags, params,
                                               &context->device)) &&
                context->device) {
                // Records what the device was made with, which can differ from what was wanted:
                // the last resort below gives software processing even where hardware was asked
                // for.
                context->softwareVertexProcessing = software;
                return true;
            }
        }
    }
    if (!rd9::Failed(d3d->CreateDevice(context->desc.adapter, context->desc.deviceType, window,
                                       rd9::CREATE_SOFTWARE_VERTEX_PROCESSING | rd9::CREATE_FPU_PRESERVE, params,
                                       &context->device)) &&
        context->device) {
        context->softwareVertexProcessing = true;
        return true;
    }
    // MakeOrReset tells creation from reset by this pointer, so a failed creation must leave it
    // null for the next call to create again.
    context->device = nullptr;
    return false;
}

bool MakeOrReset(Dx9Context* context) {
    // Comes before both creation and reset, since a reset is refused while default-pool resources
    // are alive. They are gone even if the reset then fails; the next successful one restores
    // them.
    ReleaseResources(context, false);
    rd9::IDirect* d3d = IDxBindGetD3d();
    ASSERTMSG(d3d, "d3d");
    if (!d3d)
        return false;
    const bool fullScreen = context->devMode == GR_MODE_FULLSCREEN;
    // A window shares the desktop's format; the full-screen branch below chooses its own.
    uint32_t format = context->desktopMode.format;
    // Direct3D 9 requires rate 0 for a windowed device. In full screen, 0 leaves the rate to the
    // driver.
    uint32_t refresh = 0;
    if (fullScreen) {
        uint32_t bits;
        if (!Metric(context, GR_METRIC_COLOR_BITS, &bits))
            bits = Is32Bit(context->desktopMode.format) ? 32 : 16;
        // Two depths are offered, so 24 becomes 32 and 8 becomes 16. The result is written back,
        // and the front end then reads the depth really used.
        bits = bits > 16 ? 32 : 16;
        GrSetModeMetricEx(GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, bits, 0);
        format = bits == 32 ? rd9::FORMAT_X8R8G8B8 : rd9::FORMAT_R5G6B5;
        refresh = MetricOr(context, GR_METRIC_REFRESH_RATE, 0);
    }
    // Three cases: no vsync metric keeps the driver's default interval, zero presents at once, and
    // other values wait for one vertical blank.
    uint32_t interval = rd9::PRESENT_INTERVAL_DEFAULT;
    uint32_t vsync;
    if (Metric(context, GR_METRIC_VSYNC, &vsync))
        interval = vsync ? rd9::PRESENT_INTERVAL_ONE : rd9::PRESENT_INTERVAL_IMMEDIATE;
    // Dialog-box mode is for systems before version 6 only.
    const uint32_t dialogBoxMode = 0;
    ImeSetDeviceMode(dialogBoxMode, fullScreen ? 1 : 0);

    rd9::PresentParameters params = {};
    const int32_t width = context->devRect.right - context->devRect.left;
    const int32_t height = context->devRect.bottom - context->devRect.top;
    // An empty or inverted rect still asks for one pixel. Zero has a meaning of its own in
    // Direct3D 9, the size of the window's client area.
    params.backBufferWidth = width > 0 ? static_cast<uint32_t>(width) : 1;
    params.backBufferHeight = height > 0 ? static_cast<uint32_t>(height) : 1;
    params.backBufferFormat = format;
    params.backBufferCount = 1;
    params.multiSampleType = rd9::MULTISAMPLE_NONE;
    params.multiSampleQuality = 0;
    params.window = context->devWindow->GetId();
    params.windowed = fullScreen ? 0 : 1;
    params.fullScreenRefreshRate = refresh;
    // The device makes a depth surface along with the back buffer and binds it. TakeCachedSurfaces
    // picks it up from there.
    params.enableAutoDepthStencil = 1;
    params.flags = dialogBoxMode ? rd9::PRESENT_FLAG_LOCKABLE_BACKBUFFER : 0;
    params.presentInterval = interval;

    const bool d16Only = !fullScreen && (context->desc.compatFlags & COMPAT_PREFER_D16_WINDOWED);
    const uint32_t depthTries[2] = {rd9::FORMAT_D24S8, rd9::FORMAT_D16};
    // Noted before the loop because a successful creation fills context->device, and the steps
    // after it must still tell a first creation from a reset.
    const bool reset = context->device != nullptr;
    // The stereo driver takes its mode before a device is made.
    if (!reset)
        context->stereo = GrStereoCreate(context->stereo);
    bool made = false;
    uint32_t depthFormat = 0;
    // D24S8 first and D16 when that is refused; the compatibility flag for windowed mode starts at
    // index 1 and so tries D16 alone.
    for (uint32_t i = d16Only ? 1 : 0; i < 2 && !made; ++i) {
        params.autoDepthStencilFormat = depthTries[i];
        if (reset) {
            // Repeated in the loop so that neither attempt meets a cached reference.
            DropCachedSurfaces(context);
            // While the device reports itself as lost a reset cannot succeed, so none is tried and
            // the call ends as a failure. The other answers go on to the reset.
            if (context->device->TestCooperativeLevel() != rd9::RESULT_DEVICE_LOST)
                made = !rd9::Failed(context->device->Reset(&params));
        } else {
            made = CreateDeviceWith(context, &params);
        }
        if (made)
            depthFormat = depthTries[i];
    }
    if (!made) {
        // A device that refused the reset is kept, and the next call resets it again. The mark
        // makes Dx9BeginScene go back through Dx9Apply.
        context->devLost = true;
        return false;
    }
    // The mode the device is really in, as against devMode, the one wanted. Dx9Apply compares the
    // two after a refused switch.
    context->deviceMode = context->devMode;
    // These values describe the adapter, which a reset does not change, so they are published on
    // creation alone.
    if (!reset) {
        for (uint32_t metric : {GR_METRIC_VIDEO_MEMORY, GR_METRIC_FAMILY_LEVEL_A, GR_METRIC_FAMILY_LEVEL_B,
                                GR_METRIC_DEVICE_ID, GR_METRIC_VENDOR_ID}) {
            const uint32_t value = metric == GR_METRIC_VIDEO_MEMORY     ? context->desc.videoMemory
                                   : metric == GR_METRIC_FAMILY_LEVEL_A ? context->desc.familyLevelA
                                   : metric == GR_METRIC_FAMILY_LEVEL_B ? context->desc.familyLevelB
                                   : metric == GR_METRIC_DEVICE_ID      ? context->desc.deviceId
                                                                        : context->desc.vendorId;
            SetMetricAllModes(metric, value);
        }
        WriteDeviceInfoOnce(context);
    }
    // Follows the format that worked, not the first one tried. PublishCaps and the stencil part of
    // Dx9CmdClear depend on it.
    context->depthHasStencil = depthFormat == rd9::FORMAT_D24S8;
    context->devLost = false;
    if (!(context->desc.devCaps & GR_DEVCAP_VS_3_0) || !(context->desc.devCaps & GR_DEVCAP_PS_3_0)) {
        LogPrintf(LOG_ERROR, "Shader model 3.0 is required ");
        // Marked as lost although a device exists, so that commands which test devLost refuse to
        // work with it.
        context->devLost = true;
        return false;
    }
    rd9::IDevice* device = context->device;
    LogPrintf(LOG_DEBUG, "Graphics device %s: %ux%u %s, %s, depth %s", reset ? "reset" : "made",
              params.backBufferWidth, params.backBufferHeight, rd9::FormatName(format),
              fullScreen ? "full screen" : "windowed", rd9::FormatName(depthFormat));
    if (fullScreen)
        device->SetDialogBoxMode(dialogBoxMode != 0);
    // The display's mode, which Dx9CmdPresent uses for the size of a pixel on screen and
    // Dx9GetDisplayFormat hands out.
    device->GetDisplayMode(&context->currentMode);
    context->depthFormat = depthFormat;
    context->backBufferFormat = format;
    context->videoMemory = context->desc.videoMemory;
    context->multiSampleType = params.multiSampleType;
    context->multiSampleQuality = params.multiSampleQuality;
    // Dithering hides the bands that 16-bit colour shows in smooth gradients; 32-bit targets do
    // without it.
    device->SetRenderState(rd9::RENDER_STATE_DITHER_ENABLE, format == rd9::FORMAT_R5G6B5 ? 1 : 0);
    rd9::Material material = {};
    // White diffuse and ambient leave the light's colours unchanged in fixed-function lighting.
    // The remaining parts of the material stay zero.
    for (uint32_t i = 0; i < 4; ++i)
        material.diffuse[i] = material.ambient[i] = 1.0f;
    device->SetMaterial(material);
    // Needed here for Dx9CmdReset, which calls MakeOrReset without the gamma step of Dx9Apply.
    SetGamma(context);
    Dx9TexRestore(context);
    PublishCaps(context);
    // A new or reset device has its default states: the draw caches follow.
    Dx9DrawInitState(context);
    Dx9DrawClearDriverError();
    InstallShaders(context);
    // Listeners are told last, when textures, draw state and shaders are in place again and can be
    // used from the handler.
    if (reset) {
        InputHandleWindowMessage(context->devWindow->GetId(), INPUT_MSG_DEVICE_RESET, 0, 0);
        GrNoteDeviceReset();
    }
    return true;
}

// GR_RESULT_OK is zero, so callers return whatever else comes back. The test is made again after
// the assertion, for builds in which that lets the program go on.
uint32_t RequireDevice(Dx9Context* context) {
    ASSERTMSG(context && context->device, "context->device");
    return context && context->device ? GR_RESULT_OK : GR_RESULT_NO_DEVICE;
}

}  // namespace

//============================================================================
// Scenes
//============================================================================

uint32_t Dx9BeginScene(Dx9Context* context) {
    // Drawing code can call this before each draw: with a scene already open it costs one test.
    if (context->inScene)
        return GR_RESULT_OK;
    // A lost device is rebuilt here, on the first attempt to draw. During an update the answer is
    // lost right away, since Dx9Apply is not written to be entered twice.
    if (context->devLost && (s_updating || !Dx9Apply(context, 0x40)))
        return GR_RESULT_LOST;
    if (!context->device || rd9::Failed(context->device->BeginScene()))
        return GR_RESULT_LOST;
    context->inScene = true;
    return GR_RESULT_OK;
}

void Dx9EndScene(Dx9Context* context) {
    if (!context->inScene)
        return;
    // Cleared before the device is asked, and also without one, so that a failed or missing device
    // does not leave the flag standing.
    context->inScene = false;
    if (context->device)
        context->device->EndScene();
}

void Dx9RequestReset(Dx9Context* context) {
    // Just a note, as the caller may be in the middle of a scene. Dx9CmdPresent turns it into a
    // window message at the end of the frame.
    context->resetRequested = true;
}

// The device's objects live in the program's own arenas, which would claim
// their addresses when the record is forgotten, so each record is keyed by a
// byte of the C library's heap that no arena owns.
void* Dx9TrackVideoMemory(uint32_t bytes, uint32_t category, const char* file, unsigned line) {
    void* key = std::calloc(1, 1);
    // If the one-byte allocation fails nothing is tracked and null is returned, which
    // Dx9UntrackVideoMemory accepts.
    if (key)
        MemTrack(key, MEM_ARENA_DIRECTX, bytes, file, line, category);
    return key;
}

void Dx9UntrackVideoMemory(void* key) {
    if (!key)
        return;
    // Untracked before it is freed: once freed, the heap may hand the same address to another
    // record while this one still uses it as key.
    MemUntrack(key);
    std::free(key);
}

//============================================================================
// Commands
//============================================================================

uint32_t Dx9CmdApplyState(const GrCmdWord& cmd) {
    Dx9Context* context = s_dxContext;
    ASSERTMSG(IDxBindGetD3d(), "d3d");
    // No window counts as done. With that case handled here, a zero from Dx9Apply means that the
    // device could not be made or reset.
    if (!context || !context->devWindow)
        return GR_RESULT_OK;
    return Dx9Apply(context, cmd.value) ? GR_RESULT_OK : GR_RESULT_APPLY_FAILED;
}

uint32_t Dx9CmdClear(const GrCmdClear& cmd) {
    Dx9Context* context = s_dxContext;
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    // Apart from opening the scene, this is where a lost device gets its chance to be rebuilt
    // before the clear.
    if (const uint32_t scene = Dx9BeginScene(context))
        return scene;
    uint32_t flags = 0;
    if (cmd.flags & GR_CLEAR_COLOR)
        flags |= rd9::CLEAR_TARGET;
    // Direct3D 9 fails a depth clear when no depth surface is bound, hence the assertion.
    if (cmd.flags & GR_CLEAR_DEPTH) {
        ASSERTMSG(!context->depthDisabled, "!context->depthDisabled");
        flags |= rd9::CLEAR_ZBUFFER;
    }
    // Dropped without an error on a D16 buffer, which has no stencil bits and would make the whole
    // clear fail.
    if ((cmd.flags & GR_CLEAR_STENCIL) && context->depthHasStencil) {
        ASSERTMSG(!context->depthDisabled, "!context->depthDisabled");
        flags |= rd9::CLEAR_STENCIL;
    }
    const rd9::Result result = context->device->Clear(flags, cmd.color, 1.0f, 0);
    return rd9::Failed(result) ? static_cast<uint32_t>(result) : GR_RESULT_OK;
}

uint32_t Dx9CmdClipPlanes(const GrCmdClipPlanes& cmd) {
    Dx9Context* context = s_dxContext;
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    const uint32_t count = cmd.count < DX9_MAX_CLIP_PLANES ? cmd.count : DX9_MAX_CLIP_PLANES;
    // The planes follow the command in memory, four floats or 16 bytes each, so two planes need 32
    // bytes behind the header. A command that is too short is refused before stored planes are
    // touched.
    if (cmd.size < sizeof(cmd) + 16 * count)
        return GR_RESULT_INVALID;
    MemCopy(context->clipPlanes, &cmd + 1, 16 * count);
    context->clipPlaneCount = count;
    // Outside a frame the planes are just stored; they reach the device with the next call that
    // sets clip planes.
    if (cmd.inFrame && !context->devLost)
        SetClipPlanesNow(context, nullptr);
    return GR_RESULT_OK;
}

uint32_t Dx9CmdDisableCaps(const GrCmdWord& cmd) {
    Dx9Context* context = s_dxContext;
    const uint32_t allowDisable = GR_DEVCAP_PS_1_1 | GR_DEVCAP_VS_1_1;
    ASSERTMSG(cmd.value & allowDisable, "cmd.disabledDevCaps & allowDisable");
    if (!context)
        return GR_RESULT_NO_DEVICE;
    // Bits outside allowDisable are masked off, so other capabilities cannot be removed this way.
    // The bit is gone from the context's own description, and a device created later would read it
    // there and choose software vertex processing.
    context->desc.devCaps &= ~(cmd.value & allowDisable);
    PublishCaps(context);
    return GR_RESULT_OK;
}

uint32_t Dx9CmdEnvParams(const GrCmdEnvParams& cmd) {
    Dx9Context* context = s_dxContext;
    if (!context)
        return GR_RESULT_NO_DEVICE;
    for (uint32_t i = 0; i < 4; ++i) {
        // The difference is stored so that row 1 plus t times row 0 runs from b at t = 0 to a at t
        // = 1. The single value s is spread over a whole row.
        context->envBlock[0][i] = cmd.a[i] - cmd.b[i];
        context->envBlock[1][i] = cmd.b[i];
        context->envBlock[2][i] = cmd.c[i];
        context->envBlock[3][i] = cmd.s;
    }
    context->envKind = cmd.kind;
    for (uint32_t i = 0; i < 3; ++i) {
        // value * scale + offset maps the range onto 0 to 1. For 10 to 50 the scale is 1/40 =
        // 0.025 and the offset -0.25, so 30 gives 0.5. An empty range gets zero for both, which
        // avoids the division.
        const float span = cmd.range[i][1] - cmd.range[i][0];
        context->envScale[i] = span != 0.0f ? 1.0f / span : 0.0f;
        context->envOffset[i] = -cmd.range[i][0] * context->envScale[i];
    }
    context->envZero[0] = context->envZero[1] = 0;
    return GR_RESULT_OK;
}

uint32_t Dx9CmdAdapterId(const GrCmdAdapterId& cmd) {
    Dx9Context* context = s_dxContext;
    if (!context)
        return GR_RESULT_NO_DEVICE;
    if (uint32_t* vendor = cmd.vendor.Get<uint32_t>())
        *vendor = context->desc.vendorId;
    // Two words with the low half first. Either output may be null and is then skipped.
    if (uint32_t* version = cmd.driverVersion.Get<uint32_t>()) {
        version[0] = static_cast<uint32_t>(context->desc.driverVersion);
        version[1] = static_cast<uint32_t>(context->desc.driverVersion >> 32);
    }
    return GR_RESULT_OK;
}

uint32_t Dx9CmdReset() {
    Dx9Context* context = s_dxContext;
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    Dx9EndScene(context);
    // A lost device is left to Dx9BeginScene. The outcome of the reset is not returned: a failure
    // sets devLost and shows up with the next scene.
    if (!context->devLost && !(context->desc.compatFlags & COMPAT_NO_RESET_ON_REQUEST)) {
        ASSERTMSG(!s_updating, "!s_updating");
        s_updating = true;
        Dx9WindowComputeRect(context);
        MakeOrReset(context);
        s_updating = false;
    }
    return GR_RESULT_OK;
}

uint32_t Dx9CmdPresent(const GrCmdWord& cmd) {
    Dx9Context* context = s_dxContext;
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    if (!context->devWindow)
        return GR_RESULT_OK;
    // Direct3D 9 presents outside a scene.
    Dx9EndScene(context);
    // What the frame kept in memory.
    const uint32_t bytesPerPixel = Is32Bit(context->currentMode.format) ? 4 : 2;
    TakeCachedSurfaces(context);
    // The screen's copy at the display's pixel size, then the back buffer at its own, then the
    // depth surface. At 1920x1080 with 32 bits throughout, each is 8,294,400 bytes, 24,883,200 in
    // all. The cast comes first so that the products are formed in 64 bits.
    uint64_t frameBytes =
        static_cast<uint64_t>(context->backBufferDesc.width) * context->backBufferDesc.height * bytesPerPixel;
    frameBytes += static_cast<uint64_t>(context->backBufferDesc.width) * context->backBufferDesc.height *
                  Dx9FormatBits(context->backBufferDesc.format) / 8;
    if (context->depthSurface) {
        rd9::SurfaceDesc depth;
        context->depthSurface->GetDesc(&depth);
        frameBytes += static_cast<uint64_t>(depth.width) * depth.height * Dx9FormatBits(depth.format) / 8;
        // A command may have bound a depth texture or none. The device's own surface has to be
        // bound again before the cache lets go of it, because TakeCachedSurfaces gets it back by
        // asking for the bound one.
        context->device->SetDepthStencilSurface(context->depthSurface);
    }
    GrPerfCounterAdd(33, context->textureBytes);
    GrPerfCounterAdd(52, context->frameTextureBytes);
    GrPerfCounterAdd(53, frameBytes + context->frameTextureBytes);
    Dx9BufferFrameEnd(context);
    // No cached reference outlives the frame, so a reset that follows is not held up by one.
    DropCachedSurfaces(context);
    Dx9PerfHudDrawFrame(context);
    // A non-zero value skips showing the picture, but the frame still counts: the bookkeeping
    // below runs either way.
    if (!cmd.value && !context->devLost) {
        // The loss is just noted here; rebuilding waits for the next Dx9BeginScene.
        if (context->device->Present() == rd9::RESULT_DEVICE_LOST)
            context->devLost = true;
    }
    // Without a stereo driver the stereo parameter is 1; with one the
    // stereo update sets it.
    GrSetStereoParam(1.0f);
    GrStereoUpdate(context->stereo, context->desc.devCaps, context->devMode, context->devLost);
    // When the count wraps to zero it goes on at 1, keeping zero free.
    if (!++context->frameCount)
        context->frameCount = 1;
    context->frameTextureBytes = 0;
    // Taken once a frame, so that draws reading it within one frame agree on the time.
    context->timeValue = Dx9TimeValue(TimeGetFileTime());
    InputWindowFrame(context->devWindow->GetId());
    // Cleared before the message goes out, so that a request made while it is handled survives to
    // the next frame.
    if (context->resetRequested) {
        context->resetRequested = false;
        InputHandleWindowMessage(context->devWindow->GetId(), INPUT_MSG_DEVICE_RESET_REQUESTED, 0, 0);
    }
    return GR_RESULT_OK;
}

namespace {

// Holds the read-back surface for a source of that size and format.
uint32_t PrepareReadBack(Dx9Context* context, uint32_t width, uint32_t height, uint32_t format) {
    rd9::SurfaceDesc held = {};
    if (context->readBack)
        context->readBack->GetDesc(&held);
    // GetRenderTargetData copies only between surfaces of equal size and format, so a held surface
    // is reused on an exact match and replaced otherwise.
    if (!context->readBack || held.width != width || held.height != height || held.format != format) {
        ReleaseSurface(&context->readBack);
        const rd9::Result made = context->device->CreateOffscreenPlainSurface(width, height, format, &context->readBack);
        if (made == rd9::RESULT_INVALID_CALL)
            LogPrintf(LOG_ERROR, "(%u, %u, %u)\n", width, height, format);
        if (rd9::Failed(made))
            DxReportFailure(made, __FILE__, __LINE__);
        if (!context->readBack)
            return GR_RESULT_INVALID;
    }
    return GR_RESULT_OK;
}

// Copies a target into the read-back surface and hands it to the callback.
uint32_t ReadInto(Dx9Context* context, const GrCmdReadPixels& cmd, rd9::ISurface* source, uint32_t imageFormat,
                  uint32_t width, uint32_t height) {
    const rd9::Result copied = context->device->GetRenderTargetData(source, context->readBack);
    if (copied == rd9::RESULT_DEVICE_LOST)
        return GR_RESULT_LOST;
    if (copied == rd9::RESULT_NOT_AVAILABLE)
        return GR_RESULT_INVALID;
    if (rd9::Failed(copied))
        return GR_RESULT_NOT_EXECUTED;
    GrReadPixelsFn callback = reinterpret_cast<GrReadPixelsFn>(cmd.callback.Get<void>());
    const uint32_t dims[2] = {cmd.width, cmd.height};
    rd9::LockedRect locked;
    // The callback is called even when the lock fails, with null bits and a pitch of zero, and has
    // to allow for that. On success the bits are valid just until the unlock below, and rows lie
    // pitch bytes apart, which can be more than the pixels need.
    const bool locked_ok = !rd9::Failed(context->readBack->LockRect(&locked, true));
    if (callback)
        callback(cmd.bits.Get<void>(), cmd.format, dims, locked_ok ? locked.bits : nullptr, imageFormat, width, height,
                 locked_ok ? static_cast<uint32_t>(locked.pitch) : 0);
    if (locked_ok)
        context->readBack->UnlockRect();
    return GR_RESULT_OK;
}

// The current render-target texture into memory, in its own format,
// through its staging copy.
uint32_t ReadTargetPixels(Dx9Context* context, const GrCmdReadPixels& cmd, const Dx9Texture* target) {
    uint32_t width = 0, height = 0;
    Dx9TextureGetSize(target, &width, &height);
    rd9::ISurface* staging = nullptr;
    const uint32_t result = Dx9TexGetSurface(const_cast<Dx9Texture*>(target), true, &staging);
    // The request is noted for the end of the frame, and the same result still goes back to the
    // caller below.
    if (result == GR_RESULT_RESET_REQUESTED)
        context->resetRequested = true;
    if (result == DX9_TEX_RESULT_NO_SURFACE)
        return GR_RESULT_INVALID;
    if (result != GR_RESULT_OK)
        return result;
    GrReadPixelsFn callback = reinterpret_cast<GrReadPixelsFn>(cmd.callback.Get<void>());
    const uint32_t dims[2] = {cmd.width, cmd.height};
    rd9::LockedRect locked;
    const bool lockedOk = !rd9::Failed(staging->LockRect(&locked, true));
    if (callback)
        callback(cmd.bits.Get<void>(), cmd.format, dims, lockedOk ? locked.bits : nullptr,
                 Dx9TextureGetInfo(target).format, width, height, lockedOk ? static_cast<uint32_t>(locked.pitch) : 0);
    if (lockedOk)
        staging->UnlockRect();
    staging->Release();
    return GR_RESULT_OK;
}

}  // namespace

uint32_t Dx9CmdReadPixels(const GrCmdReadPixels& cmd) {
    Dx9Context* context = s_dxContext;
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    if (context->devLost)
        return GR_RESULT_LOST;
    Dx9EndScene(context);
    // A texture target is read through its own staging surface; the rest of this function is for
    // the back buffer.
    if (context->renderTarget)
        return ReadTargetPixels(context, cmd, static_cast<const Dx9Texture*>(context->renderTarget));
    TakeCachedSurfaces(context);
    const rd9::SurfaceDesc& mode = context->backBufferDesc;
    // Succeeds without calling the callback, so a caller cannot take GR_RESULT_OK as a sign that
    // pixels were delivered.
    if (!mode.width || !mode.height || !context->backBuffer)
        return GR_RESULT_OK;
    // Dx9CmdPresent does the same before it shows the frame, so the picture read matches the one
    // on screen.
    Dx9PerfHudDrawFrame(context);
    uint32_t imageFormat = 0;
    // Formats whose top bits are unused share the image format of the one with alpha, so for them
    // the alpha in the result means nothing.
    switch (mode.format) {
        case rd9::FORMAT_R8G8B8: imageFormat = GR_FORMAT_RGB_888; break;
        case rd9::FORMAT_A8R8G8B8:
        case rd9::FORMAT_X8R8G8B8: imageFormat = GR_FORMAT_ARGB_8888; break;
        case rd9::FORMAT_R5G6B5: imageFormat = GR_FORMAT_RGB_565; break;
        case rd9::FORMAT_X1R5G5B5:
        case rd9::FORMAT_A1R5G5B5: imageFormat = GR_FORMAT_ARGB_1555; break;
        case rd9::FORMAT_A4R4G4B4:
        case rd9::FORMAT_X4R4G4B4: imageFormat = GR_FORMAT_ARGB_4444; break;
        default: AssertFail("No valid case for switch variable 'mode.Format'", __FILE__, __LINE__); return GR_RESULT_INVALID;
    }
    if (const uint32_t prepared = PrepareReadBack(context, mode.width, mode.height, mode.format))
        return prepared;
    return ReadInto(context, cmd, context->backBuffer, imageFormat, mode.width, mode.height);
}

namespace {

// The null-format target of a depth texture's size, made or kept.
rd9::ISurface* NullTargetSurface(Dx9Context* context, uint32_t width, uint32_t height) {
    // Direct3D 9 wants a colour target in slot 0 even for drawing depth alone. One such target is
    // kept and made anew when the size differs. The surface returned carries a reference that the
    // caller releases.
    if (context->nullTarget) {
        rd9::TextureDesc desc;
        context->nullTarget->GetDesc(&desc);
        if (desc.width != width || desc.height != height) {
            context->nullTarget->Release();
            context->nullTarget = nullptr;
        }
    }
    if (!context->nullTarget &&
        rd9::Failed(context->device->CreateTexture(rd9::TEXTURE_2D, width, height, 1, 1, rd9::USAGE_RENDER_TARGET,
                                                   rd9::FORMAT_NULL, rd9::POOL_DEFAULT, &context->nullTarget)))
        context->nullTarget = nullptr;
    rd9::ISurface* surface = nullptr;
    if (context->nullTarget && rd9::Failed(context->nullTarget->GetSurfaceLevel(0, &surface)))
        surface = nullptr;
    return surface;
}

// Sets a colour target; false (a reset requested) when the driver failed
// internally.
bool SetTarget(Dx9Context* context, uint32_t index, rd9::ISurface* surface, uint32_t* result) {
    const rd9::Result set = context->device->SetRenderTarget(index, surface);
    // Taken as a sign that the device needs a reset, which is asked for at the end of the frame.
    // On success the caller's result is left untouched.
    if (set == rd9::RESULT_DRIVER_INTERNAL_ERROR) {
        context->resetRequested = true;
        *result = GR_RESULT_RESET_REQUESTED;
        return false;
    }
    if (rd9::Failed(set)) {
        *result = GR_RESULT_INVALID;
        return false;
    }
    return true;
}

}  // namespace

uint32_t Dx9CmdSetTargets(const GrCmdTargets& cmd) {
    Dx9Context* context = s_dxContext;
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    if (context->devLost)
        return GR_RESULT_LOST;
    // Has to precede the changes of depth surface below, so that the cache holds the device's own.
    TakeCachedSurfaces(context);
    // Targets after the first that the last command set go first, so that
    // a first target of another size is not refused for them.
    for (uint32_t i = 1; i <= context->extraTargets && i < rd9::MAX_RENDER_TARGETS; ++i)
        context->device->SetRenderTarget(i, nullptr);
    // Holds the highest extra slot in use, 2 for three targets. It is raised again below as
    // targets are set, so a command that fails halfway still leaves the right slots to clear.
    context->extraTargets = 0;
    const uint32_t count = cmd.count < GR_MAX_RENDER_TARGETS ? cmd.count : GR_MAX_RENDER_TARGETS;
    const Dx9Texture* first = count ? cmd.texture[0].Get<const Dx9Texture>() : nullptr;
    const Dx9Texture* depthTexture = cmd.depth.Get<const Dx9Texture>();
    // Recorded before the targets are set, because Dx9SetViewportRect at the end takes its pixel
    // size from this texture.
    context->renderTarget = const_cast<Dx9Texture*>(first);
    context->depthDisabled = !cmd.useDepthBuffer;
    uint32_t depthWidth = 0, depthHeight = 0;
    rd9::ISurface* depth = depthTexture ? TargetSurface(depthTexture, &depthWidth, &depthHeight) : nullptr;
    uint32_t result = GR_RESULT_OK;
    // Recognized by one texture being passed both as the single colour target and as the depth
    // texture.
    if (count == 1 && first && first == depthTexture) {
        // The shadow-map form: depth only, into the texture.
        ASSERTMSG(context->desc.devCaps & GR_DEVCAP_SHADOWMAP, "context->desc.devCaps & GR_DEVCAP_SHADOWMAP");
        rd9::ISurface* colour = NullTargetSurface(context, depthWidth, depthHeight);
        // Depth is in use here whatever useDepthBuffer says, so depth clears must be allowed.
        context->depthDisabled = false;
        if (!colour || !depth)
            result = GR_RESULT_INVALID;
        else if (SetTarget(context, 0, colour, &result))
            context->device->SetDepthStencilSurface(depth);
        // The device holds its own reference while the surface is bound, so this one can go.
        if (colour)
            colour->Release();
    } else if (!first) {
        context->renderTarget = nullptr;
        context->depthDisabled = false;
        SetTarget(context, 0, context->backBuffer, &result);
        for (uint32_t i = 1; i < count; ++i)
            context->device->SetRenderTarget(i, nullptr);
        // A depth texture can also be paired with the back buffer; without one the device's own
        // depth surface comes back.
        context->device->SetDepthStencilSurface(depth ? depth : context->depthSurface);
    } else {
        bool failed = false;
        for (uint32_t i = 0; i < count && !failed; ++i) {
            const Dx9Texture* texture = cmd.texture[i].Get<const Dx9Texture>();
            ASSERTMSG(texture != nullptr, "cmd.texture[targetIndex] != NULL");
            if (!texture) {
                result = GR_RESULT_INVALID;
                failed = true;
                break;
            }
            uint32_t width = 0, height = 0;
            rd9::ISurface* surface = TargetSurface(texture, &width, &height);
            // A depth texture has to match the target exactly. The device's own depth buffer just
            // has to be large enough: beside a 1024x768 back buffer a 512x512 target passes and a
            // 1024x1024 one is refused.
            if (depth && (width != depthWidth || height != depthHeight)) {
                LogPrintf(LOG_ERROR, "%s(%d): Depth texture dims must match render target dims", __FILE__, __LINE__);
                result = GR_RESULT_INVALID;
                failed = true;
            } else if (!depth && cmd.useDepthBuffer &&
                       (width > context->backBufferDesc.width || height > context->backBufferDesc.height)) {
                LogPrintf(LOG_ERROR, "%s(%d): Render target dims must be less than depth buffer dims", __FILE__,
                          __LINE__);
                result = GR_RESULT_INVALID;
                failed = true;
            } else if (!surface) {
                result = GR_RESULT_INVALID;
                failed = true;
            } else {
                failed = !SetTarget(context, i, surface, &result);
                if (!failed && i)
                    context->extraTargets = i;
            }
            if (surface)
                surface->Release();
        }
        // After a failure no depth surface stays bound, as the one at hand may not fit the target
        // left in slot 0.
        if (failed || !cmd.useDepthBuffer)
            context->device->SetDepthStencilSurface(nullptr);
        else
            context->device->SetDepthStencilSurface(depth ? depth : context->depthSurface);
    }
    if (depth)
        depth->Release();
    // Setting target 0 makes Direct3D 9 widen the viewport to the whole target, so the stored rect
    // is applied again, now against the new size.
    Dx9SetViewportRect(context, context->viewport, true);
    return result;
}

uint32_t Dx9SetViewportRect(Dx9Context* context, const float rect[4], bool applyNow) {
    // Stored as fractions, even when it cannot be applied now, so that later changes of target or
    // device can turn it into pixels again.
    for (uint32_t i = 0; i < 4; ++i)
        context->viewport[i] = rect[i];
    if (!applyNow)
        return GR_RESULT_OK;
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    // Not an error: the rect is stored, and Dx9Apply sets it after rebuilding the device for
    // Dx9BeginScene.
    if (context->devLost)
        return GR_RESULT_OK;
    TakeCachedSurfaces(context);
    uint32_t width = context->backBufferDesc.width, height = context->backBufferDesc.height;
    if (context->renderTarget)
        Dx9TextureGetSize(static_cast<const Dx9Texture*>(context->renderTarget), &width, &height);
    if (static_cast<int32_t>(width) < 0 || static_cast<int32_t>(height) < 0) {
        LogPrintf(LOG_ERROR, "rt 0x%x, width %u, height %u, bb width %u, bb height %u", 0u, width, height, width,
                  height);
        ASSERTMSG(static_cast<int32_t>(width) >= 0, "(int)width >= 0");
        ASSERTMSG(static_cast<int32_t>(height) >= 0, "(int)height >= 0");
        return GR_RESULT_INVALID;
    }
    const rd9::Viewport viewport = Dx9ViewportPixels(context->viewport, width, height);
    return rd9::Failed(context->device->SetViewport(viewport)) ? GR_RESULT_INVALID : GR_RESULT_OK;
}

uint32_t Dx9CmdViewport(const GrCmdViewport& cmd) {
    Dx9Context* context = s_dxContext;
    if (!context)
        return GR_RESULT_NO_DEVICE;
    // The device measures y upward from the bottom.
    const float rect[4] = {cmd.x0, cmd.y0, cmd.x1, cmd.y1};
    return Dx9SetViewportRect(context, rect, cmd.inFrame != 0);
}

uint32_t Dx9CmdDirection(const GrCmdDirection& cmd) {
    Dx9Context* context = s_dxContext;
    if (!context)
        return GR_RESULT_NO_DEVICE;
    // The vector is kept as given and also at length s: (3, 0, 4) with s = 2 has length 5 and
    // becomes (1.2, 0, 1.6). A zero vector stays zero instead of being divided by its length.
    const float length = sqrtf(cmd.v[0] * cmd.v[0] + cmd.v[1] * cmd.v[1] + cmd.v[2] * cmd.v[2]);
    for (uint32_t i = 0; i < 3; ++i) {
        context->direction[i] = cmd.v[i];
        context->directionScaled[i] = length > 0.0f ? cmd.v[i] / length * cmd.s : 0.0f;
    }
    context->directionLength = length;
    context->directionStrength = cmd.s;
    return GR_RESULT_OK;
}

namespace {

// An image format's name in narrow text.
template <size_t N>
const char* FormatName(uint32_t format, char (&out)[N]) {
    const wchar* name = ImgFmtGetName(format);
    size_t i = 0;
    // Stops one short of the buffer to leave room for the end mark. Characters beyond ASCII become
    // question marks, and a format without a name gives an empty string.
    for (; name && name[i] && i + 1 < N; ++i)
        out[i] = name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
    out[i] = 0;
    return out;
}

// Level 0 of a record, or the back buffer for none (one reference either
// way), with its size and image format.
rd9::ISurface* CopySurface(Dx9Context* context, const Dx9Texture* texture, uint32_t* width, uint32_t* height,
                           uint32_t* format) {
    if (texture) {
        *format = Dx9TextureGetInfo(texture).format;
        return TargetSurface(texture, width, height);
    }
    *width = context->backBufferDesc.width;
    *height = context->backBufferDesc.height;
    *format = Is32Bit(context->backBufferDesc.format) ? GR_FORMAT_ARGB_8888 : GR_FORMAT_RGB_565;
    // The cached back buffer belongs to the context. The added reference lets the caller release
    // the result in the same way for either source.
    if (context->backBuffer)
        context->backBuffer->AddRef();
    return context->backBuffer;
}

}  // namespace

namespace {

// What every copy begins with: a device that is not lost, no open scene and
// the back buffer's surfaces at hand; non-zero when the copy cannot run.
uint32_t BeginCopy(Dx9Context* context) {
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    // A copy does not try to bring a lost device back; that is left to the next Dx9BeginScene.
    if (context->devLost)
        return GR_RESULT_LOST;
    Dx9EndScene(context);
    TakeCachedSurfaces(context);
    return GR_RESULT_OK;
}

}  // namespace

uint32_t Dx9CmdCopySurface(const GrCmdCopySurface& cmd) {
    Dx9Context* context = s_dxContext;
    if (const uint32_t refused = BeginCopy(context))
        return refused;
    uint32_t sw = 0, sh = 0, sf = 0, dw = 0, dh = 0, df = 0;
    rd9::ISurface* source = CopySurface(context, cmd.source.Get<const Dx9Texture>(), &sw, &sh, &sf);
    rd9::ISurface* destination = CopySurface(context, cmd.destination.Get<const Dx9Texture>(), &dw, &dh, &df);
    uint32_t result = GR_RESULT_OK;
    // The device call could scale, but this command is a plain copy, so sizes must be equal.
    if (!source || !destination || sw != dw || sh != dh) {
        result = GR_RESULT_INVALID;
    } else {
        const rd9::Result copied = context->device->StretchRect(source, destination);
        if (copied == rd9::RESULT_DEVICE_LOST) {
            result = GR_RESULT_LOST;
        } else if (rd9::Failed(copied)) {
            char from[32], to[32];
            LogPrintf(LOG_ERROR, "Failed to copy %s to %s.\n", FormatName(sf, from), FormatName(df, to));
            DxReportFailure(copied, __FILE__, __LINE__);
            result = GR_RESULT_INVALID;
        }
    }
    // Both come with a reference from CopySurface, also when the sizes did not match, so they are
    // released on every path from there.
    if (source)
        source->Release();
    if (destination)
        destination->Release();
    return result;
}

uint32_t Dx9CmdCopyDepth(const GrCmdCopyDepth& cmd) {
    Dx9Context* context = s_dxContext;
    if (const uint32_t refused = BeginCopy(context))
        return refused;
    Dx9Texture* depthTexture = const_cast<Dx9Texture*>(cmd.depthTexture.Get<const Dx9Texture>());
    Dx9Texture* destination = const_cast<Dx9Texture*>(cmd.destination.Get<const Dx9Texture>());
    const Dx9Texture* depthTarget = cmd.depthTarget.Get<const Dx9Texture>();
    // The copy is a draw that samples 24-bit depth and writes it as a 32-bit float, so other pairs
    // of formats are refused before a surface is taken.
    if (!depthTexture || !destination || Dx9TextureGetInfo(depthTexture).format != GR_FORMAT_D24 ||
        Dx9TextureGetInfo(destination).format != GR_FORMAT_R_32F)
        return GR_RESULT_INVALID;
    uint32_t width = 0, height = 0, dw = 0, dh = 0, tw = 0, th = 0;
    rd9::ISurface* target = TargetSurface(destination, &dw, &dh);
    Dx9TextureGetSize(depthTexture, &width, &height);
    // The depth surface to go back to: the target's, or the device's.
    rd9::ISurface* restoreDepth = depthTarget ? TargetSurface(depthTarget, &tw, &th) : context->depthSurface;
    // The context's surface gets a reference of its own, so that the one release at the end is
    // right for both sources.
    if (!depthTarget && restoreDepth)
        restoreDepth->AddRef();
    DxShaderContext* shaders = Dx9ShaderContextGet(context);
    uint32_t result = GR_RESULT_OK;
    // Sizes must be equal because the draw copies texel for pixel. The texture needs its device
    // object and the layer both built-in shaders, or there is nothing to draw with.
    if (!target || width != dw || height != dh || !Dx9TextureGetInfo(depthTexture).device || !shaders ||
        !shaders->builtin[DX_BUILTIN_DEPTH_PS] || !shaders->builtin[DX_BUILTIN_FULLSCREEN_VS]) {
        result = GR_RESULT_INVALID;
    } else if ((result = Dx9BeginScene(context)) == GR_RESULT_OK) {
        Dx9ShaderSetDepthCopyMode(shaders);
        Dx9DrawForgetStates();
        // Direct3D 9 puts pixel centres on whole coordinates and texel centres on halves, so the
        // shader gets half a texel to shift by: 0.5 / 1024 is about 0.000488 at a width of 1024.
        const float constant[4] = {0.5f / static_cast<float>(width), 0.5f / static_cast<float>(height), cmd.a, cmd.b};
        Dx9SetVsConstant(context, 0, constant);
        Dx9SetPsConstant(context, 0, constant);
        rd9::IDevice* device = context->device;
        // The texture to be sampled may be the bound depth surface, and it cannot serve as both at
        // once.
        device->SetDepthStencilSurface(nullptr);
        Dx9TexBind(depthTexture, 0);
        // The three states below go straight to the device, so the cached sampler state for this
        // slot would no longer be true.
        Dx9TexForgetSampler(context, 0);
        // Point sampling without mip levels, since blending neighbouring depths would give values
        // that are in neither.
        device->SetSamplerState(0, rd9::SAMPLER_MINFILTER, rd9::TEXF_POINT);
        device->SetSamplerState(0, rd9::SAMPLER_MAGFILTER, rd9::TEXF_POINT);
        device->SetSamplerState(0, rd9::SAMPLER_MIPFILTER, rd9::TEXF_NONE);
        const rd9::Result set = device->SetRenderTarget(0, target);
        if (rd9::Failed(set) || rd9::Failed(Dx9FvfSetVertexFormat(context, D3DFVF_XYZ)) ||
            rd9::Failed(device->SetViewport({0, 0, width, height, 0.0f, 1.0f}))) {
            if (set == rd9::RESULT_DRIVER_INTERNAL_ERROR)
                context->resetRequested = true;
            result = set == rd9::RESULT_DRIVER_INTERNAL_ERROR ? GR_RESULT_RESET_REQUESTED : GR_RESULT_INVALID;
        } else {
            // The unit square as two triangles, from memory.
            Dx9DrawForgetStreams(false);
            const float square[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            // Direct3D 9 leaves stream 0 unset after drawing from memory, which is why the stream
            // cache was dropped beforehand.
            const rd9::Result drew = device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 2, square, sizeof(square[0]));
            if (rd9::Failed(drew))
                result = GR_RESULT_INVALID;
        }
        // Unbound before the depth surface is restored, since that may be this same texture.
        device->SetTexture(0, nullptr);
        Dx9EndScene(context);
        // Back to the context's own targets.
        rd9::ISurface* colour = context->renderTarget
                                    ? TargetSurface(static_cast<const Dx9Texture*>(context->renderTarget), &tw, &th)
                                    : context->backBuffer;
        if (colour)
            device->SetRenderTarget(0, colour);
        // A texture's surface came with a reference, while the back buffer is the context's cached
        // pointer and must stay.
        if (colour && colour != context->backBuffer)
            colour->Release();
        // Keeps the choice of the last Dx9CmdSetTargets: if that turned depth off, it stays off.
        device->SetDepthStencilSurface(context->depthDisabled ? nullptr : restoreDepth);
        Dx9SetViewportRect(context, context->viewport, true);
    }
    if (restoreDepth)
        restoreDepth->Release();
    if (target)
        target->Release();
    return result;
}

uint32_t Dx9CmdTexture(const GrCmdTexture& cmd) {
    Dx9Context* context = s_dxContext;
    if (const uint32_t missing = RequireDevice(context))
        return missing;
    // A binding for a lost device is dropped and reported as done.
    if (context->devLost)
        return GR_RESULT_OK;
    const bool vertex = cmd.type == GR_CMD_SET_VERTEX_TEXTURE;
    // Vertex textures have stages 0 and 1, the others 0 to 6.
    if (cmd.stage >= (vertex ? 2u : 7u))
        return GR_RESULT_INVALID;
    Dx9TexBindSlot(context, vertex, cmd.stage, cmd.texture.Get<Dx9Texture>());
    return GR_RESULT_OK;
}

// The format of the display, not of the back buffer; zero before there is a context or a device.
uint32_t Dx9GetDisplayFormat() {
    return s_dxContext ? s_dxContext->currentMode.format : 0;
}

void Dx9SetFrustum(uint32_t frustumId, const float (*matrix)[4]) {
    ASSERTMSG(frustumId == DDI_INVALID_ID || matrix, "frustumId == DDI_INVALID_ID || matrix");
    Dx9Context* context = s_dxContext;
    if (!context)
        return;
    // Set before the planes are sent, since SetClipPlanesNow with a null matrix clears the id
    // again. With a lost device just the id and matrix are stored.
    context->frustumId = frustumId;
    if (matrix)
        MemCopy(context->frustumMatrix, matrix, sizeof(context->frustumMatrix));
    if (!context->devLost)
        SetClipPlanesNow(context, matrix);
}

// The id turns invalid whenever planes are set without a matrix, as Dx9Apply does after a rebuild,
// so a caller comparing ids learns that its frustum has to be set again.
uint32_t Dx9GetFrustumId() {
    return s_dxContext ? s_dxContext->frustumId : DDI_INVALID_ID;
}

void Dx9WaitForVerticalBlank() {
    if (s_dxContext && s_dxContext->device)
        s_dxContext->device->WaitForVerticalBlank();
}

// The pointer carries no reference of its own and is null until the first apply has made the
// device.
rd9::IDevice* Dx9GetDevice() {
    return s_dxContext ? s_dxContext->device : nullptr;
}
