/*
 * Turns Gr calls into command records for the one active device. Most records wait in the device's
 * queues until SubmitQueues hands them on; a few are built on the stack and executed at once
 * through RunSync, ahead of whatever is still queued. Settings such as metrics, mode and title are
 * stored in the device and only mark bits in m_dirty, which ApplyDirtyState later sends as one
 * record. A frame runs from BeginSubFrame, which applies pending state first, through queued
 * records and EndSubFrame to Present, which closes the frame and does the per-frame upkeep.
 * GrDeviceCreate must succeed before functions that go through GrDevice() are used.
 */
#include "Engine/Gr/Dev/GrDev.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Services/MessageBox/MessageBox.h"
#include "Services/QueuedFile/FileQueue.h"

#include <cmath>

// Set by GrDeviceCreate and cleared by the device's destructor or a failed Init. It holds no
// reference of its own: the one added in GrDeviceCreate belongs to the caller.
CIGrDevice* s_activeDevice;

namespace {

constexpr char GR_UNTITLED[] = "Untitled";
constexpr uint32_t GR_TITLE_CHARS = 256;
uint32_t s_tileCount = 1;

// The dirty bit a metric of the current mode sets when it is set with apply.
constexpr uint32_t METRIC_DIRTY[GR_METRICS] = {
    0x1,    0,      0x4,    0x8,    0x20,   0,      0,      0x200,  0x200, 0x400, 0x800, 0x1000, 0x1000, 0x2000,
    0x4000, 0,      0x10000, 0x400, 0x1200, 0,      0,      0,      0,     0,     0,     0,      0,      0,
};

// The default values of named shader constants.
struct DefaultConstant {
    uint32_t id;
    float value[4];
};
// Written by GrDeviceCreate once Init has succeeded, so a failed creation leaves the constants
// alone.
constexpr DefaultConstant DEFAULT_CONSTANTS[] = {
    {0xBE40D849, {0.0f, 0.5f, 1.0f, 0.0f}}, {0x8D43A284, {0.0f, 0.0f, 0.0f, 0.0f}},
    {0xC04DF0F8, {1.0f, 0.0f, 0.0f, 0.0f}}, {0x3482C79B, {0.0f, 0.0f, 0.0f, 0.0f}},
    {0x3D55A0CC, {0.0f, 0.0f, 0.0f, 0.0f}}, {0x462879FD, {0.0f, 0.0f, 0.0f, 0.0f}},
    {0x368BB955, {0.0f, 0.0f, 0.0f, 0.0f}}, {0x60DCCD5E, {0.0f, 0.0f, 0.0f, 0.0f}},
};

// Allocates a record in the active device's queue and stamps its type; the caller fills in the
// rest. The queues are growing arrays, so fill the record before allocating another one. Pass
// bytes when data follows the record, as the clip planes and perf names do. Members of CIGrDevice
// call QueueAlloc directly instead, because the destructor can run when there is no active device.
template <typename T>
T* Queue(uint32_t type, uint32_t bytes = sizeof(T), uint32_t queue = GR_QUEUE_MAIN) {
    T* cmd = static_cast<T*>(GrDevice()->QueueAlloc(queue, bytes));
    cmd->type = type;
    return cmd;
}

// Executes a record built on the stack; its result.
template <typename T>
uint32_t RunSync(T* cmd, uint32_t type) {
    // The record did not come from QueueAlloc, so its size is filled in here. Pointers to the
    // caller's locals may be put in it, since the result is back before the stack frame ends.
    cmd->size = sizeof(T);
    cmd->type = type;
    return Dx9ExecuteCommands(sizeof(T), cmd);
}

// For calls that submit the queues or switch targets themselves: they belong between sub-frames,
// not in the middle of one.
void AssertNotInSubFrame() {
    ASSERTMSG(!GrDevice()->InSubFrame(), "!s_activeDevice->InSubFrame()");
}

// Converts what the device read into the caller's buffer: as much as both
// sizes hold, or zeros when nothing could be read.
void ReadPixelsConvert(void* bits, uint32_t format, const uint32_t* dims, const void* pixels, uint32_t pixelFormat,
                       uint32_t width, uint32_t height, uint32_t pitch) {
    // Bytes per row of the caller's buffer, tightly packed: a 64 by 32 request at 32 bits per
    // pixel gives 64 * 32 / 8 = 256, and the zero fill below then covers 256 * 32 = 8192 bytes.
    const uint32_t dstPitch = dims[0] * ImgFmtGetBitCount(format) / 8;
    if (!pixels) {
        MemZero(bits, dstPitch * dims[1]);
        return;
    }
    // The smaller size wins on each axis: a 64 by 64 request against a 48 by 100 surface copies a
    // region of 48 by 64, while both pitches keep describing the full rows.
    ImgBltRegion(format, bits, dstPitch, pixelFormat, pixels, pitch, dims[0] < width ? dims[0] : width,
                 dims[1] < height ? dims[1] : height);
}

}  // namespace

// For code that needs a device. Code that may run without one tests GrDeviceIsAvailable or
// GrGetActiveDevice instead, as neither of those asserts.
CIGrDevice* GrDevice() {
    ASSERTMSG(s_activeDevice, "s_activeDevice");
    return s_activeDevice;
}

//============================================================================
// The device
//============================================================================

CIGrDevice::CIGrDevice() : CIGrIdObject(DDI_ID_DEVICE) {
    // Paired with the GrTransRelease in the destructor. s_activeDevice is not set yet while the
    // constructor runs, so nothing called from here may rely on GrDevice().
    GrTransAddRef();
    for (uint32_t mode = 0; mode < GR_MODES; ++mode) {
        m_metrics[mode][GR_METRIC_OCCLUSION] = 1;
        m_metrics[mode][GR_METRIC_SHADER_QUALITY] = 3;
        // A presence bit says that the metric has a value, so a stored 0 can be told from a metric
        // that was never set. These two start out present in each mode.
        m_presence[mode] = 1u << GR_METRIC_OCCLUSION | 1u << GR_METRIC_SHADER_QUALITY;
    }
    for (TFArray<uint8_t>& queue : m_queues)
        queue.SetGrowStep(GR_QUEUE_GROW_BYTES);
    // Unknown differs from GR_STAGE_NONE, which means that no texture is bound: with the cache
    // unknown, even binding null queues a record.
    for (uint32_t& stage : m_stageTexture)
        stage = GR_STAGE_UNKNOWN;
    for (uint32_t& stage : m_vertexStageTexture)
        stage = GR_STAGE_UNKNOWN;
    m_fileQueue = MEM_NEW(MEM_ARENA_DEFAULT, 33, CFileQueue)();
    GrModelSystemStart();
    GrCloudRenderInit();
    static const wchar* const FRAME_TIME_SERIES[] = {u"Time", u"Smooth time"};
    static const uint32_t FRAME_TIME_COLOURS[] = {0xFF4040FF, 0xFFFFFF00};
    m_frameTimeGraph = GrPerfGraphCreateUnchecked(u"Frame Time (ms)", 2, FRAME_TIME_SERIES, FRAME_TIME_COLOURS,
                                                  {0.0f, 100.0f}, 0, nullptr);
    // The first frame counts from the device's creation.
    m_lastPresentTime = TimeGetFileTime();
}

// Tears down in dependency order. Device objects go first, then the shutdown record is queued and
// submitted, and the id tables are freed only after that. The file queue outlives them all, so it
// is still there while the others are released.
CIGrDevice::~CIGrDevice() {
    GrCloudRenderShutdown();
    GrModelSystemStop();
    for (CIGrDebug*& set : m_debugSets)
        RefCountPtrRelease(set);
    GrBuildReleaseCached();
    GrFontFrameUpdate();
    GrOcclusionShutdown();
    RefCountPtrRelease(m_whiteTexture);
    RefCountPtrRelease(m_noiseTexture);
    if (m_title) {
        MemFree(m_title);
        m_title = nullptr;
    }
    GrPerfGraphRelease(m_frameTimeGraph);
    m_frameTimeGraph = nullptr;
    // QueueAlloc on this object rather than Queue(): after a failed Init, s_activeDevice is
    // already null here and GrDevice() would assert.
    GrDevCommand* cmd = static_cast<GrDevCommand*>(QueueAlloc(GR_QUEUE_MAIN, sizeof(GrDevCommand)));
    cmd->type = GR_CMD_SHUTDOWN;
    SubmitQueues();
    GrIdFreeTables();
    ASSERTMSG(s_activeDevice == this || !s_activeDevice, "s_activeDevice == this || !s_activeDevice");
    s_activeDevice = nullptr;
    FontColorRampsRelease(1);
    GrTransRelease();
    m_fileQueue->Shutdown();
    MemDelete(m_fileQueue);
    m_fileQueue = nullptr;
}

// Built on first use and kept until the destructor. The device keeps the reference, so callers
// borrow the pointer and do not release it.
const CIGrTexture* CIGrDevice::WhiteTexture() {
    if (!m_whiteTexture) {
        const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        m_whiteTexture = GrBuildColorTextureDefault(white);
    }
    return m_whiteTexture;
}

const CIGrTexture* CIGrDevice::NoiseTexture() {
    if (!m_noiseTexture)
        m_noiseTexture = GrBuildNoiseTexture(GR_DEV_NOISE_SIZE, GR_DEV_NOISE_FORMAT);
    return m_noiseTexture;
}

// Runs the create record directly, with nothing queued before it. Kind 0 is stored as 1. Returns 1
// on success and 0 on failure, after which GrDeviceCreate drops the device.
int CIGrDevice::Init(uint32_t kind, uint32_t deviceIndex) {
    m_kind = kind ? kind : 1;
    GrCmdCreate cmd;
    uint32_t block[3] = {1, 1, 1};
    cmd.deviceIndex = deviceIndex;
    cmd.block.Set(block);
    return RunSync(&cmd, GR_CMD_CREATE) == GR_RESULT_OK ? 1 : 0;
}

// Opens a sub-frame unless one is open already, so it can be called before any drawing. m_inFrame
// is set in either case and stays set through EndSubFrame until Present clears it.
void CIGrDevice::BeginSubFrame() {
    m_inFrame = 1;
    if (m_inSubFrame)
        return;
    if (m_dirty) {
        // Records queued earlier were meant for the old state, so they go out before the new state
        // is applied. The result of the apply is not returned here; a failure is kept in
        // m_applyFailed for GrFlushState.
        SubmitQueues();
        ApplyDirtyState();
    }
    m_inSubFrame = 1;
}

int CIGrDevice::EndSubFrame() {
    ASSERTMSG(InSubFrame(), "InSubFrame()");
    const int result = SubmitQueues();
    m_inSubFrame = 0;
    return result;
}

// Sends the pending dirty bits as one APPLY_STATE record and submits the queues, so records queued
// earlier go out as well. Returns 1 at once, without submitting anything, when no bit is set. On
// failure the bits stay set and the next call tries again.
int CIGrDevice::ApplyDirtyState() {
    // The mask is copied before the submit so that only what was sent gets cleared: with 0x5 sent
    // and 0x8 set during the apply, m_dirty goes from 0xD to 0x8.
    const uint32_t mask = m_dirty;
    if (!mask)
        return 1;
    GrCmdWord* cmd = static_cast<GrCmdWord*>(QueueAlloc(GR_QUEUE_MAIN, sizeof(GrCmdWord)));
    cmd->type = GR_CMD_APPLY_STATE;
    cmd->value = mask;
    const int result = SubmitQueues();
    // Bits set while the state was applied stay for the next time.
    if (result)
        m_dirty &= ~mask;
    else
        m_applyFailed = 1;
    return result;
}

// Ends the frame: unbinds the textures, queues the present record, submits, and only then advances
// the frame counter and runs the file, material and texture updates. It asserts that a frame is
// open; GrPresent makes sure of that by calling BeginSubFrame first.
void CIGrDevice::Present() {
    ASSERTMSG(InFrame(), "InFrame()");
    const uint64_t now = TimeGetFileTime();
    if (m_frameTimeGraph) {
        // File time counts 100-nanosecond ticks, 10000 to the millisecond: 166667 ticks are about
        // 16.7 ms. The smoothing function takes and returns seconds, hence the division and
        // multiplication by 1000 around it.
        const float ms = static_cast<float>(static_cast<double>(now - m_lastPresentTime) / 10000.0);
        const float sample[2] = {ms, GrPerfSmoothFrameTime(ms / 1000.0f) * 1000.0f};
        GrPerfGraphAddSampleUnchecked(m_frameTimeGraph, sample);
    }
    m_lastPresentTime = now;
    for (uint32_t stage = 0; stage < GR_PIXEL_STAGES; ++stage) {
        // The cache goes back to unknown although null is being bound, so the first bind of each
        // stage in the next frame queues a record whatever the texture is.
        m_stageTexture[stage] = GR_STAGE_UNKNOWN;
        GrCmdTexture* cmd = static_cast<GrCmdTexture*>(QueueAlloc(GR_QUEUE_MAIN, sizeof(GrCmdTexture)));
        cmd->type = GR_CMD_SET_TEXTURE;
        cmd->texture.Set(nullptr);
        cmd->stage = stage;
    }
    for (uint32_t stage = 0; stage < GR_VERTEX_STAGES; ++stage) {
        m_vertexStageTexture[stage] = GR_STAGE_UNKNOWN;
        GrCmdTexture* cmd = static_cast<GrCmdTexture*>(QueueAlloc(GR_QUEUE_MAIN, sizeof(GrCmdTexture)));
        cmd->type = GR_CMD_SET_VERTEX_TEXTURE;
        cmd->texture.Set(nullptr);
        cmd->stage = stage;
    }
    GrCmdWord* present = static_cast<GrCmdWord*>(QueueAlloc(GR_QUEUE_MAIN, sizeof(GrCmdWord)));
    present->type = GR_CMD_PRESENT;
    // Carries the reset noted by GrNoteDeviceReset to one present only; the flag is cleared as
    // soon as it has been copied.
    present->value = m_resetFlag;
    m_resetFlag = 0;
    GrPerfTaskBegin("GrPresent");
    if (InSubFrame()) {
        SubmitQueues();
        m_inSubFrame = 0;
    }
    m_inFrame = 0;
    // A failed apply is remembered only within its frame, so GrFlushState does not report one from
    // before the last present.
    m_applyFailed = 0;
    GrPerfTaskEnd();
    GrFrameCounterAdvance();
    GrFontFrameUpdate();
    GrTextureFrameStats();
    GrPerfTaskBegin("GrCheckPending");
    m_fileQueue->ProcessCompleted();
    GrMaterialUpdate();
    GrTextureUpdate();
    GrPerfTaskEnd();
    FontColorRampsRelease(0);
    GrPerfFrameEnd();
}

// Stores the value and, if apply is set and the mode is the current one, marks the matching dirty
// bit. Values for other modes are just stored until GrSetModeEx switches to that mode. The indices
// are not checked here; GrSetModeMetricEx does that.
void CIGrDevice::SetModeMetric(uint32_t mode, uint32_t metric, uint32_t value, uint32_t apply) {
    // The multisample level is never stored: the device never multisamples.
    if (metric == GR_METRIC_MULTISAMPLE)
        return;
    m_metrics[mode][metric] = value;
    m_presence[mode] |= 1u << metric;
    if (!apply || mode != m_mode)
        return;
    // Texture detail goes straight to the texture code and marks no bit. The other metrics wait
    // for ApplyDirtyState, and those with a 0 in METRIC_DIRTY trigger nothing at all.
    if (metric == GR_METRIC_TEXTURE_DETAIL)
        GrTextureSetLod(value);
    else
        m_dirty |= METRIC_DIRTY[metric];
}

// Writes *value in both cases, 0 when the metric is absent, so callers may pass an uninitialised
// variable and ignore the result.
bool CIGrDevice::GetModeMetric(uint32_t mode, uint32_t metric, uint32_t* value) const {
    // Until a mode is chosen there are no metrics of the current mode.
    if (mode >= GR_MODES || metric >= GR_METRICS || !(m_presence[mode] & (1u << metric))) {
        *value = 0;
        return false;
    }
    *value = m_metrics[mode][metric];
    return true;
}

void CIGrDevice::SetRenderTargets(uint32_t count, const CIGrTexture* const* textures, const CIGrTexture* depth,
                                  uint32_t useDepthBuffer) {
    // Pending state is applied before the size metrics are read below, since the device may write
    // its actual size back into them. ApplyDirtyState submits nothing when no bit is set, hence
    // the separate submit: earlier records must go out while the old targets are still bound.
    ApplyDirtyState();
    SubmitQueues();
    uint32_t width = 0, height = 0;
    GetModeMetric(m_mode, GR_METRIC_WIDTH, &width);
    GetModeMetric(m_mode, GR_METRIC_HEIGHT, &height);
    // The render size follows the first colour target. Without one, for the back buffer or a
    // depth-only pass, it stays at the size of the current mode, or 0 by 0 when no mode is set.
    if (count && textures[0])
        GrTextureGetTargetDims(textures[0], &width, &height);
    m_renderWidth = width;
    m_renderHeight = height;
    GrCmdTargets* cmd = static_cast<GrCmdTargets*>(QueueAlloc(GR_QUEUE_MAIN, sizeof(GrCmdTargets)));
    cmd->type = GR_CMD_SET_TARGETS;
    ASSERTMSG(count <= GR_MAX_RENDER_TARGETS, "count <= arrsize(cmd->texture)");
    cmd->count = count;
    // Slots from count upwards are set to null explicitly, so that no target of an earlier call
    // stays bound in them.
    for (uint32_t i = 0; i < GR_MAX_RENDER_TARGETS; ++i)
        cmd->texture[i].Set(i < count ? GrTextureGetDeviceTexture(textures[i]) : nullptr);
    cmd->depth.Set(GrTextureGetDeviceTexture(depth));
    cmd->useDepthBuffer = useDepthBuffer;
}

// Shared by the pixel and vertex stages, each with its own command type and cache. Compares
// texture ids and queues nothing when the stage already holds that texture. The cache must match
// what was queued, so other code that binds textures has to keep it up to date or reset it.
void CIGrDevice::SetStageTexture(uint32_t type, uint32_t* cache, const CIGrTexture* texture, uint32_t stage) {
    const uint32_t id = texture ? GrTextureGetId(texture) : GR_STAGE_NONE;
    if (cache[stage] == id)
        return;
    cache[stage] = id;
    GrCmdTexture* cmd = static_cast<GrCmdTexture*>(QueueAlloc(GR_QUEUE_MAIN, sizeof(GrCmdTexture)));
    cmd->type = type;
    cmd->texture.Set(GrTextureGetDeviceTexture(texture));
    cmd->stage = stage;
}

//============================================================================
// Creation and frames
//============================================================================

CIGrDevice* GrDeviceCreate(uint32_t kind, uint32_t deviceIndex) {
    ASSERTMSG(!s_activeDevice, "!s_activeDevice");
    GrOcclusionStart();
    CIGrDevice* device = new CIGrDevice;
    device->AddRef();
    // Set before Init so that code reached by the create command can already use GrDevice().
    s_activeDevice = device;
    if (!device->Init(kind, deviceIndex)) {
        s_activeDevice = nullptr;
        device->Release();
        return nullptr;
    }
    for (const DefaultConstant& constant : DEFAULT_CONSTANTS)
        GrSetShaderConstant(constant.id, constant.value);
    return device;
}

bool GrDeviceIsAvailable() {
    return s_activeDevice != nullptr;
}

CIGrDevice* GrGetActiveDevice() {
    return s_activeDevice;
}

// BeginSubFrame comes first so that there is a sub-frame to end, and so that pending state is
// applied if none was open. Returns the result of the submit, not that of the apply.
int GrFlush() {
    CIGrDevice* device = GrDevice();
    device->BeginSubFrame();
    return device->EndSubFrame();
}

void GrPresent() {
    CIGrDevice* device = GrDevice();
    device->BeginSubFrame();
    device->Present();
}

// Applies pending state and tells whether it worked, 1 for success, also when nothing was pending.
// Returns 0 without a device.
int GrFlushState() {
    if (!s_activeDevice)
        return 0;
    AssertNotInSubFrame();
    const int result = s_activeDevice->ApplyDirtyState();
    // A failed apply that a metric read or a sub-frame ran first counts:
    // the device put its old size back into the metrics, so the retry that
    // succeeded only undid the change.
    const bool failed = s_activeDevice->m_applyFailed != 0;
    // Cleared once read, so one failure is reported by one call.
    s_activeDevice->m_applyFailed = 0;
    return failed ? 0 : result;
}

uint32_t GrFlushAndGetStatus() {
    // Flushing first lets status bits raised while the queue runs show up in the value returned.
    GrFlush();
    return GrDevice()->m_statusFlags;
}

uint32_t GrGetDeviceStatus() {
    ASSERTMSG(GrGetActiveDevice(), "s_activeDevice");
    return GrGetActiveDevice() ? GrDevice()->m_statusFlags : 0;
}

// Bits accumulate across frames until GrClearStatusFlags; Present does not touch them.
void GrAddStatusFlags(uint32_t bits) {
    GrDevice()->m_statusFlags |= bits;
}

void GrClearStatusFlags() {
    GrDevice()->m_statusFlags = 0;
}

void GrWaitForVerticalBlank() {
    if (s_activeDevice)
        Dx9WaitForVerticalBlank();
}

//============================================================================
// Modes and metrics
//============================================================================

void GrSetMode(uint32_t mode) {
    GrSetModeEx(mode, 1);
}

// With invalidate, all dirty bits are set and the next ApplyDirtyState sends the whole state for
// the new mode. Without it only the mode number changes. Choosing the current mode again does
// nothing, even with invalidate.
void GrSetModeEx(uint32_t mode, uint32_t invalidate) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(mode < GR_MODES, "mode < GR_MODES");
    if (mode >= GR_MODES || mode == device->m_mode)
        return;
    device->m_mode = mode;
    if (invalidate)
        device->m_dirty = 0xFFFFFFFFu;
}

uint32_t GrGetMode() {
    CIGrDevice* device = GrDevice();
    // Outside a frame, pending state is applied first so that the answer reflects what the device
    // accepted. Inside a frame it is left pending.
    if (!device->InFrame())
        device->ApplyDirtyState();
    return device->m_mode;
}

int GrGetModeIfValid(uint32_t* mode) {
    CIGrDevice* device = GrDevice();
    if (device->m_mode >= GR_MODES)
        return 0;
    *mode = device->m_mode;
    return 1;
}

void GrSetDebugMode(uint32_t mode) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(mode < GR_DEBUGS, "debugMode < GR_DEBUGS");
    if (mode >= GR_DEBUGS || mode == device->m_debugMode)
        return;
    // Submitted before the release, so that records queued under the old debug mode are gone by
    // the time its material sets are.
    device->SubmitQueues();
    for (CIGrDebug*& set : device->m_debugSets)
        RefCountPtrRelease(set);
    GrDebugCreateMaterialSets(mode, &device->m_debugSets[0], &device->m_debugSets[1]);
    device->m_debugMode = mode;
}

uint32_t GrGetDebugMode() {
    return GrDevice()->m_debugMode;
}

CIGrDebug* GrGetDebugMaterialSet(uint32_t which) {
    CIGrDevice* device = GrGetActiveDevice();
    return device && which < 2 ? device->m_debugSets[which] : nullptr;
}

void GrSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) {
    ASSERTMSG(metric != GR_METRIC_TEXTURE_MAX_CX, "metric != GR_METRIC_TEXTURE_MAX_CX");
    ASSERTMSG(metric != GR_METRIC_TEXTURE_MAX_CY, "metric != GR_METRIC_TEXTURE_MAX_CY");
    GrSetModeMetricEx(mode, metric, value, 1);
}

// The range checks matter beyond the assert: both numbers index m_metrics, and the metric is also
// a shift count for the presence bits.
void GrSetModeMetricEx(uint32_t mode, uint32_t metric, uint32_t value, uint32_t apply) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(mode < GR_MODES, "mode < GR_MODES");
    ASSERTMSG(metric < GR_METRICS, "metric < GR_METRICS");
    if (mode < GR_MODES && metric < GR_METRICS)
        device->SetModeMetric(mode, metric, value, apply);
}

uint32_t GrGetMetric(uint32_t metric) {
    CIGrDevice* device = GrDevice();
    if (!device->InFrame())
        device->ApplyDirtyState();
    uint32_t value;
    device->GetModeMetric(device->m_mode, metric, &value);
    return value;
}

uint32_t GrGetModeMetric(uint32_t mode, uint32_t metric) {
    CIGrDevice* device = GrDevice();
    if (!device->InFrame())
        device->ApplyDirtyState();
    uint32_t value;
    device->GetModeMetric(mode, metric, &value);
    return value;
}

// Unlike GrGetMetric, this never applies pending state, so it reads the stored value as it is and
// cannot cause a submit.
int GrGetMetricIfPresent(uint32_t metric, uint32_t* value) {
    CIGrDevice* device = GrDevice();
    return device->GetModeMetric(device->m_mode, metric, value) ? 1 : 0;
}

int GrGetModeMetricIfPresent(uint32_t mode, uint32_t metric, uint32_t* value) {
    return GrDevice()->GetModeMetric(mode, metric, value) ? 1 : 0;
}

void GrGetRenderSize(uint32_t* width, uint32_t* height) {
    CIGrDevice* device = GrDevice();
    // A width of 0 stands for no recorded target size; the size of the current mode is used
    // instead.
    if (device->m_renderWidth) {
        *width = device->m_renderWidth;
        *height = device->m_renderHeight;
        return;
    }
    device->GetModeMetric(device->m_mode, GR_METRIC_WIDTH, width);
    device->GetModeMetric(device->m_mode, GR_METRIC_HEIGHT, height);
}

float GrGetAspectRatio() {
    uint32_t width, height;
    GrGetRenderSize(&width, &height);
    // Falls back to 1 when either side is 0, as before a mode is chosen, which avoids dividing by
    // zero. 1280 by 720 gives about 1.78.
    return width && height ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

uint32_t GrGetShaderQuality() {
    CIGrDevice* device = GrDevice();
    uint32_t value;
    // The same default as the constructor stores, needed here for the time before a mode is
    // chosen, when no metric can be read.
    return device->GetModeMetric(device->m_mode, GR_METRIC_SHADER_QUALITY, &value) ? value : 3;
}

//============================================================================
// Window and device information
//============================================================================

void GrSetWindowTitle(const wchar* title) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(title, "title");
    if (!title)
        return;
    // Four bytes per character is the longest UTF-8 form, so the buffer has room for 256
    // characters of any kind, terminator included.
    char text[GR_TITLE_CHARS * 4];
    StrUtf16ToUtf8(text, title, sizeof(text));
    if (device->m_title)
        MemFree(device->m_title);
    const uint32_t bytes = StrLen(text) + 1;
    device->m_title = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, 33));
    MemCopy(device->m_title, text, bytes);
    device->m_dirty |= GR_DIRTY_TITLE;
}

const char* GrGetWindowTitle() {
    CIGrDevice* device = GrDevice();
    return device->m_title ? device->m_title : GR_UNTITLED;
}

uint32_t GrGetWindow() {
    CIGrDevice* device = GrDevice();
    device->ApplyDirtyState();
    AssertNotInSubFrame();
    uint32_t window = 0;
    GrCmdGetWindow* cmd = Queue<GrCmdGetWindow>(GR_CMD_GET_WINDOW);
    // The record holds the address of a local, so the queue must be submitted before this function
    // returns. If nothing is written, the result is 0.
    cmd->window.Set(&window);
    device->SubmitQueues();
    return window;
}

void GrMinimizeWindow() {
    CIGrDevice* device = GrDevice();
    device->ApplyDirtyState();
    AssertNotInSubFrame();
    GrDevCommand cmd;
    RunSync(&cmd, GR_CMD_MINIMIZE);
}

uint32_t GrGetParentWindow() {
    return GrDevice()->m_parentWindow;
}

void GrSetDisplayViewport(const GrRect& rect) {
    GrDevice()->m_displayViewport = rect;
}

GrRect GrGetDisplayViewport() {
    return GrDevice()->m_displayViewport;
}

void GrNoteDeviceReset() {
    CIGrDevice* device = GrDevice();
    // The count is for code that compares it with an earlier reading to notice a reset; the flag
    // is used up by the next Present.
    ++device->m_resetCount;
    device->m_resetFlag = 1;
}

uint32_t GrGetDeviceResetCount() {
    return GrDevice()->m_resetCount;
}

void GrSetStereoParam(float value) {
    GrDevice()->m_stereoParam = value;
}

float GrGetStereoParam() {
    return GrDevice()->m_stereoParam;
}

uint32_t GrGetDeviceKind() {
    return GrDevice()->m_kind;
}

int GrGetAdapterInfo(uint32_t deviceIndex, uint32_t length, wchar* description, uint32_t* devCaps,
                     uint32_t* videoMemory) {
    // Called for its assert alone. GrQueryAdapter asks the same question without needing a device.
    GrDevice();
    // Outputs are cleared up front, so a failed command still leaves an empty string and zeros.
    // Each output may be null, and the text is touched only if it has room for a terminator.
    if (description && length)
        description[0] = 0;
    if (devCaps)
        *devCaps = 0;
    if (videoMemory)
        *videoMemory = 0;
    GrCmdGetAdapter cmd;
    cmd.deviceIndex = deviceIndex;
    cmd.length = length;
    cmd.description.Set(description);
    cmd.devCaps.Set(devCaps);
    cmd.videoMemory.Set(videoMemory);
    return RunSync(&cmd, GR_CMD_GET_ADAPTER) == GR_RESULT_OK ? 1 : 0;
}

int GrGetDisplayMode(uint32_t deviceIndex, uint32_t modeIndex, uint32_t* width, uint32_t* height,
                     uint32_t* colorBits, uint32_t* refreshRate) {
    GrDevice();
    ASSERTMSG(width, "width");
    ASSERTMSG(height, "height");
    ASSERTMSG(refreshRate, "refreshRate");
    ASSERTMSG(colorBits, "colorBits");
    *width = *height = *colorBits = *refreshRate = 0;
    GrCmdGetDisplayMode cmd;
    cmd.deviceIndex = deviceIndex;
    cmd.modeIndex = modeIndex;
    cmd.width.Set(width);
    cmd.height.Set(height);
    cmd.colorBits.Set(colorBits);
    cmd.refreshRate.Set(refreshRate);
    return RunSync(&cmd, GR_CMD_GET_DISPLAY_MODE) == GR_RESULT_OK ? 1 : 0;
}

void GrGetAdapterId(uint32_t* vendor, uint32_t driverVersion[2]) {
    CIGrDevice* device = GrDevice();
    GrCmdAdapterId* cmd = Queue<GrCmdAdapterId>(GR_CMD_GET_ADAPTER_ID);
    cmd->vendor.Set(vendor);
    cmd->driverVersion.Set(driverVersion);
    device->SubmitQueues();
}

void GrResetDevice() {
    // RunSync overtakes the queues, so what is queued has to go out first to run before the reset.
    GrDevice()->SubmitQueues();
    GrDevCommand cmd;
    RunSync(&cmd, GR_CMD_RESET);
}

void GrQueueInputMethod(uint32_t command, uint32_t a, uint32_t b) {
    CIGrDevice* device = GrDevice();
    AssertNotInSubFrame();
    GrCmdInputMethod* cmd = Queue<GrCmdInputMethod>(GR_CMD_INPUT_METHOD);
    cmd->command = command;
    cmd->a = a;
    cmd->b = b;
    device->SubmitQueues();
}

CFileQueue* GrGetFileQueue() {
    return GrDevice()->m_fileQueue;
}

uint32_t GrGetTileCount() {
    return s_tileCount;
}

void GrSetTileCount(uint32_t count) {
    // A count of 0 becomes 1, so readers never see 0. The value lives outside the device and
    // survives its destruction.
    s_tileCount = count ? count : 1;
}

//============================================================================
// State commands
//============================================================================

void GrSetTexture(const CIGrTexture* texture, uint32_t stage) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(stage < GR_PIXEL_STAGES, "stage < GR_PIXEL_STAGES");
    if (stage < GR_PIXEL_STAGES)
        device->SetStageTexture(GR_CMD_SET_TEXTURE, device->m_stageTexture, texture, stage);
}

void GrSetVertexTexture(const CIGrTexture* texture, uint32_t stage) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(stage < GR_VERTEX_STAGES, "stage < GR_VERTEX_STAGES");
    if (stage < GR_VERTEX_STAGES)
        device->SetStageTexture(GR_CMD_SET_VERTEX_TEXTURE, device->m_vertexStageTexture, texture, stage);
}

// Opens a sub-frame if needed, so pending state is applied before the clear is queued, and leaves
// it open for drawing. The debug material set gets the flags and colour by address and may replace
// them.
void GrClear(uint32_t flags, uint32_t color) {
    CIGrDevice* device = GrDevice();
    device->BeginSubFrame();
    GrDebugClearOverride(device->m_debugSets[0], &flags, &color);
    GrCmdClear* cmd = Queue<GrCmdClear>(GR_CMD_CLEAR);
    cmd->flags = flags;
    cmd->color = color;
}

// Coordinates are fractions from 0 to 1, so {0.5, 0, 1, 1} is the right half. Outside a frame the
// viewport is also marked dirty and is covered again by the next ApplyDirtyState.
void GrSetViewport(const GrRect& viewport) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(viewport.x0 >= 0, "viewport.x0 >= 0");
    ASSERTMSG(viewport.y0 >= 0, "viewport.y0 >= 0");
    ASSERTMSG(viewport.x1 >= viewport.x0, "viewport.x1 >= viewport.x0");
    ASSERTMSG(viewport.y1 >= viewport.y0, "viewport.y1 >= viewport.y0");
    ASSERTMSG(viewport.x1 <= 1, "viewport.x1 <= 1");
    ASSERTMSG(viewport.y1 <= 1, "viewport.y1 <= 1");
    GrCmdViewport* cmd = Queue<GrCmdViewport>(GR_CMD_SET_VIEWPORT);
    cmd->x0 = viewport.x0;
    cmd->y0 = viewport.y0;
    cmd->x1 = viewport.x1;
    cmd->y1 = viewport.y1;
    cmd->inFrame = device->m_inFrame;
    if (!device->InFrame())
        device->m_dirty |= GR_DIRTY_VIEWPORT;
}

void GrSetClipPlanes(uint32_t count, const float* planes) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(count <= GR_MAX_CLIP_PLANES, "count <= GR_MAX_CLIP_PLANES");
    if (count > GR_MAX_CLIP_PLANES)
        count = GR_MAX_CLIP_PLANES;
    device->m_clipPlaneCount = count;
    if (count)
        MemCopy(device->m_clipPlane, planes, sizeof(device->m_clipPlane));
    // The planes follow the record directly, four floats or 16 bytes each: two planes add 32
    // bytes. With a count of 0 nothing is appended and planes may be null.
    GrCmdClipPlanes* cmd = Queue<GrCmdClipPlanes>(GR_CMD_SET_CLIP_PLANES, sizeof(GrCmdClipPlanes) + 16 * count);
    cmd->inFrame = device->m_inFrame;
    cmd->count = count;
    if (count)
        MemCopy(cmd + 1, planes, 16 * count);
    if (!device->InFrame())
        device->m_dirty |= GR_DIRTY_CLIP_PLANES;
}

// Leaves a sub-frame open when a texture is set, so it has to be ended, for example by GrFlush,
// before the next texture target. A null texture selects the back buffer and is allowed within a
// sub-frame.
void GrSetRenderTarget(const CIGrTexture* texture, uint32_t useDepthBuffer) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(texture || useDepthBuffer, "texture || useDepthBuffer");
    if (texture)
        AssertNotInSubFrame();
    device->SetRenderTargets(1, &texture, nullptr, useDepthBuffer);
    device->BeginSubFrame();
    // The back buffer again: everything queued so far is submitted.
    if (!texture)
        device->EndSubFrame();
}

void GrSetRenderTargets(uint32_t count, const CIGrTexture* const* textures, const CIGrTexture* depth) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(count || depth, "count || depth");
    AssertNotInSubFrame();
    device->SetRenderTargets(count, textures, depth, 1);
    device->BeginSubFrame();
}

// Submitted at once instead of waiting for the frame, so the result returned covers the copy.
int GrCopySurface(const CIGrTexture* source, const CIGrTexture* destination) {
    CIGrDevice* device = GrDevice();
    AssertNotInSubFrame();
    GrCmdCopySurface* cmd = Queue<GrCmdCopySurface>(GR_CMD_COPY_SURFACE);
    cmd->source.Set(GrTextureGetDeviceTexture(source));
    cmd->destination.Set(GrTextureGetDeviceTexture(destination));
    return device->SubmitQueues();
}

int GrCopyDepth(const CIGrTexture* depthTarget, const CIGrTexture* depthTexture, const CIGrTexture* destination,
                const float params[2]) {
    CIGrDevice* device = GrDevice();
    AssertNotInSubFrame();
    GrCmdCopyDepth* cmd = Queue<GrCmdCopyDepth>(GR_CMD_COPY_DEPTH);
    cmd->depthTarget.Set(GrTextureGetDeviceTexture(depthTarget));
    cmd->depthTexture.Set(GrTextureGetDeviceTexture(depthTexture));
    cmd->destination.Set(GrTextureGetDeviceTexture(destination));
    cmd->a = params[0];
    cmd->b = params[1];
    return device->SubmitQueues();
}

// Only queued: it takes effect with the next submit. Either texture may be null, but with both
// null there is nothing to queue.
void GrResolveTexture(const CIGrTexture* a, const CIGrTexture* b) {
    GrDevice();
    if (!a && !b)
        return;
    GrCmdResolve* cmd = Queue<GrCmdResolve>(GR_CMD_RESOLVE);
    cmd->a.Set(GrTextureGetDeviceTexture(a));
    cmd->b.Set(GrTextureGetDeviceTexture(b));
}

// The buffer must hold height rows of width pixels, packed, in the given format. Compressed
// formats are refused because the row size is worked out from bits per pixel.
int GrReadPixels(uint32_t format, uint32_t width, uint32_t height, void* bits) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(bits, "bits");
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED), "!(flags & IMG_FMT_COMPRESSED)");
    if (!bits || (ImgFmtClassify(format) & IMG_FMT_COMPRESSED))
        return 0;
    // Drawing queued so far has to reach the device before its pixels are read. The sub-frame is
    // not reopened, so the next BeginSubFrame starts a new one.
    if (device->InSubFrame())
        device->EndSubFrame();
    GrCmdReadPixels* cmd = Queue<GrCmdReadPixels>(GR_CMD_READ_PIXELS);
    cmd->callback.Set(reinterpret_cast<const void*>(&ReadPixelsConvert));
    cmd->format = format;
    cmd->width = width;
    cmd->height = height;
    cmd->bits.Set(bits);
    return device->SubmitQueues();
}

// Returns the queued record for the caller to fill. The fields are cleared but the header is
// skipped, since the type in it has already been written.
GrCmdEnvParams* GrQueueEnvParams() {
    GrCmdEnvParams* cmd = Queue<GrCmdEnvParams>(GR_CMD_ENV_PARAMS);
    MemZero(reinterpret_cast<uint8_t*>(cmd) + sizeof(GrDevCommand), sizeof(GrCmdEnvParams) - sizeof(GrDevCommand));
    return cmd;
}

namespace {

void FillEnvParams(uint32_t kind, const float a[4], const float b[4], const float c[4], const float* range0,
                   const float* range1, const float* range2, float s) {
    GrCmdEnvParams* cmd = GrQueueEnvParams();
    cmd->kind = kind;
    MemCopy(cmd->a, a, sizeof(cmd->a));
    MemCopy(cmd->b, b, sizeof(cmd->b));
    MemCopy(cmd->c, c, sizeof(cmd->c));
    const float* ranges[3] = {range0, range1, range2};
    for (uint32_t i = 0; i < 3; ++i) {
        cmd->range[i][0] = ranges[i][0];
        cmd->range[i][1] = ranges[i][1];
    }
    cmd->s = s;
}

}  // namespace

void GrQueueEnvParams1(const float a[4], const float b[4], const float c[4], const float range0[2],
                       const float range1[2], float s) {
    // This kind takes two ranges; the third slot repeats range0 so that FillEnvParams has a valid
    // pointer to read.
    FillEnvParams(1, a, b, c, range0, range1, range0, s);
}

void GrQueueEnvParams3(const float a[4], const float b[4], const float c[4], const float range0[2],
                       const float range1[2], const float range2[2], float s) {
    FillEnvParams(3, a, b, c, range0, range1, range2, s);
}

void GrQueueVector(const float v[3]) {
    GrCmdVector* cmd = Queue<GrCmdVector>(GR_CMD_SET_VECTOR);
    MemCopy(cmd->v, v, sizeof(cmd->v));
}

void GrQueueDirection(const float v[3], float s) {
    GrCmdDirection* cmd = Queue<GrCmdDirection>(GR_CMD_SET_DIRECTION);
    MemCopy(cmd->v, v, sizeof(cmd->v));
    cmd->s = s;
}

void GrSetShaderConstant(uint32_t id, const float value[4]) {
    Dx9SetGlobalConstant(id, value);
}

int GrGetShaderConstant(uint32_t id, float value[4]) {
    return Dx9GetGlobalConstant(id, value);
}

//============================================================================
// Queue records
//============================================================================

void* GrQueueAlloc(uint32_t queue, uint32_t bytes) {
    ASSERTMSG(queue < GR_QUEUES, "type < GR_QUEUES");
    return GrDevice()->QueueAlloc(queue < GR_QUEUES ? queue : GR_QUEUE_MAIN, bytes);
}

// Submits nothing: records already count as queued once allocated and wait for SubmitQueues.
// Returns 1.
int GrQueueCommit(uint32_t queue) {
    ASSERTMSG(queue < GR_QUEUES, "type < GR_QUEUES");
    GrDevice();
    return 1;
}

// The name is copied behind the record, so the caller's string need not outlive the call. The tail
// is cleared first so that bytes beyond the name are zero instead of leftovers in the queue.
void GrQueuePerfBegin(const char* name, const uint8_t color[4]) {
    const uint32_t len = StrLen(name);
    GrCmdPerfBegin* cmd = Queue<GrCmdPerfBegin>(GR_CMD_PERF_BEGIN, GrPerfBeginBytes(len));
    MemCopy(cmd->color, color, 4);
    char* text = reinterpret_cast<char*>(cmd + 1);
    MemZero(text, GrPerfBeginBytes(len) - sizeof(GrCmdPerfBegin));
    MemCopy(text, name, len);
}

void GrQueuePerfEnd() {
    Queue<GrDevCommand>(GR_CMD_PERF_END);
}

//============================================================================
// Before a device, and the window hooks
//============================================================================

int GrQueryAdapter(uint32_t adapter, uint32_t mode, uint32_t count, const void* reserved, uint32_t* value,
                   uint64_t* videoMemoryBytes) {
    (void)mode;
    (void)count;
    (void)reserved;
    uint32_t caps = 0, memory = 0;
    GrCmdGetAdapter cmd;
    cmd.deviceIndex = adapter;
    cmd.length = 0;
    cmd.description.Set(nullptr);
    cmd.devCaps.Set(&caps);
    cmd.videoMemory.Set(&memory);
    const bool ok = RunSync(&cmd, GR_CMD_GET_ADAPTER) == GR_RESULT_OK;
    if (value)
        *value = ok ? caps : 0;
    if (videoMemoryBytes)
        *videoMemoryBytes = ok ? memory : 0;
    return ok ? 1 : 0;
}

uint64_t GrGetVideoMemory() {
    return Dx9BindGetVideoMemory();
}

void GrMinimizeGameWindow() {
    // A message box can appear before a device is created or after it is gone, when
    // GrMinimizeWindow would assert.
    if (GrDeviceIsAvailable())
        GrMinimizeWindow();
}

void GrHideFullScreenWindow() {
    // Called from the crash report, possibly on another thread and in the
    // middle of a frame: the device layer minimises the window only when
    // that is safe, and nothing here asserts.
    if (s_activeDevice && s_activeDevice->m_mode == GR_MODE_FULLSCREEN)
        Dx9MinimizeWindowForCrash();
}

namespace {

void GrWindowHooksExit() {
    MessageBoxSetMinimizeGameWindowHook(nullptr);
}

// Returns the function that undoes it, so the message box service is not left with a hook into
// this module after exit.
StartupExitFn GrWindowHooksStartup() {
    MessageBoxSetMinimizeGameWindowHook(GrMinimizeGameWindow);
    return GrWindowHooksExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.GrWindowHooks", GrWindowHooksStartup);

}  // namespace
