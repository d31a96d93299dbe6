/*
 * Walks a buffer of command records and passes each one, by its type, to the handler that carries
 * it out. Dx9ExecuteCommands checks the calling thread and loops; Dx9ExecuteCommand runs one
 * record and reports its size, which is how the loop finds the next. Handlers share the context in
 * s_dxContext, and several answer GR_RESULT_NO_DEVICE without it. The id of the device thread is
 * bound by the first check and cleared by an adapter query or a shutdown, so that the next check
 * binds anew.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Input/InputWindow.h"

#include <unistd.h>

namespace {

// Kernel id of the thread bound to the device; 0 means none is bound yet.
uint32_t s_mainThreadId;

// Views the record in place without a copy, so the reference is good only as long as the command
// buffer. Nothing here checks that T fits the record's type; the switch on header.type has to pair
// them correctly.
template <typename T>
const T& As(const void* record) {
    return *static_cast<const T*>(record);
}

// A draw batch: skipped whole while the device is lost or a reset waits
// with a scene open.
uint32_t ExecuteBatch(const GrCmdDrawBatch& cmd) {
    Dx9Context* context = s_dxContext;
    ASSERTMSG(context && context->device, "context->device");
    if (!context || !context->device)
        return GR_RESULT_NO_DEVICE;
    // Both cases answer GR_RESULT_OK, so a dropped batch looks like a drawn one to the caller. A
    // waiting reset with no scene open does not stop the batch.
    if (context->devLost || (context->resetRequested && context->inScene))
        return GR_RESULT_OK;
    return Dx9DrawBatch(context, cmd);
}

uint32_t Create(const GrCmdCreate& cmd) {
    uint32_t* block = cmd.block.Get<uint32_t>();
    // The block is optional. Its three words are zeroed before the context is made, so they are
    // written whether or not creation succeeds.
    if (block)
        block[0] = block[1] = block[2] = 0;
    return Dx9ContextCreate(cmd.deviceIndex);
}

// The thread id is cleared even when the query fails; the next Dx9CheckThread then binds whichever
// thread calls it.
uint32_t GetAdapter(const GrCmdGetAdapter& cmd) {
    const uint32_t result = Dx9EnumGetAdapterInfo(cmd.deviceIndex, cmd.description.Get<wchar>(), cmd.length,
                                                  cmd.devCaps.Get<uint32_t>(), cmd.videoMemory.Get<uint32_t>());
    // Device set-up may run on another thread than the one that asked.
    s_mainThreadId = 0;
    return result;
}

uint32_t GetDisplayMode(const GrCmdGetDisplayMode& cmd) {
    return Dx9EnumGetMode(cmd.deviceIndex, cmd.modeIndex, cmd.width.Get<uint32_t>(), cmd.height.Get<uint32_t>(),
                          cmd.colorBits.Get<uint32_t>(), cmd.refreshRate.Get<uint32_t>());
}

uint32_t Shutdown() {
    // The driver interface goes first, while the context still exists. Unbinding the thread last
    // lets a different thread set the device up again.
    Dx9DdiDestroy();
    Dx9ContextDestroy();
    s_mainThreadId = 0;
    return GR_RESULT_OK;
}

// Commands that only store a value for the draw and shader parts.
uint32_t StoreWord(uint32_t* target, uint32_t value, bool lostAnswers) {
    Dx9Context* context = s_dxContext;
    ASSERTMSG(context && context->device, "context->device");
    if (!context || !context->device)
        return GR_RESULT_NO_DEVICE;
    // With lostAnswers set, a lost device keeps the old value and the caller is told so.
    if (lostAnswers && context->devLost)
        return GR_RESULT_LOST;
    *target = value;
    return GR_RESULT_OK;
}

}  // namespace

void Dx9CheckThread() {
    // A thread's id stays what it was: asked of the kernel once a thread.
    thread_local const uint32_t t_threadId = static_cast<uint32_t>(gettid());
    const uint32_t threadId = t_threadId;
    // The first caller after start-up or an unbinding becomes the device thread; a later call from
    // another thread fails the assertion below.
    if (!s_mainThreadId)
        s_mainThreadId = threadId;
    ASSERTMSG(s_mainThreadId == threadId, "s_mainThreadId == threadId");
}

uint32_t Dx9GetDeviceThread() {
    return s_mainThreadId;
}

uint32_t Dx9ExecuteCommands(uint32_t bytes, const void* data) {
    Dx9CheckThread();
    const uint8_t* at = static_cast<const uint8_t*>(data);
    // The result returned is that of the last record only, and an empty buffer gives GR_RESULT_OK.
    uint32_t result = GR_RESULT_OK;
    while (bytes) {
        uint32_t size = 0;
        result = Dx9ExecuteCommand(at, bytes, &size);
        // A lost device or a requested reset does not count as a failure of the buffer; the loop
        // goes on to the next record.
        if (result == GR_RESULT_LOST || result == GR_RESULT_RESET_REQUESTED)
            result = GR_RESULT_OK;
        // A size of 0 would loop forever and one past the end would wrap the unsigned count.
        // Either uses up the rest instead: with 16 bytes left and a size of 24, size becomes 16
        // and the loop ends.
        if (!size || size > bytes)
            size = bytes;
        at += size;
        bytes -= size;
    }
    return result;
}

uint32_t Dx9ExecuteCommand(const void* record, uint32_t available, uint32_t* size) {
    const GrDevCommand& header = As<GrDevCommand>(record);
    // With 12 bytes available, a size of 10 fails as no multiple of 4 and a size of 16 fails as
    // too long. The size is handed back before the dispatch, so the caller can step on even when a
    // handler fails.
    ASSERTMSG(header.size >= sizeof(GrDevCommand) && header.size <= available && !(header.size & 3),
              "cmd.size >= sizeof(GrDevCommand) && cmd.size <= bytes");
    *size = header.size;
    Dx9Context* context = s_dxContext;
    switch (header.type) {
        case GR_CMD_SET_TEXTURE:
        case GR_CMD_SET_VERTEX_TEXTURE: return Dx9CmdTexture(As<GrCmdTexture>(record));
        case GR_CMD_CLEAR: return Dx9CmdClear(As<GrCmdClear>(record));
        case GR_CMD_SET_CLIP_PLANES: return Dx9CmdClipPlanes(As<GrCmdClipPlanes>(record));
        case GR_CMD_DESTROY_WINDOW:
            // Without a context there is no window to destroy, and the command still succeeds.
            if (context)
                Dx9WindowDestroy(context);
            ASSERTMSG(!context || !context->devWindow, "!context->devWindow");
            return GR_RESULT_OK;
        case GR_CMD_COPY_SURFACE: return Dx9CmdCopySurface(As<GrCmdCopySurface>(record));
        case GR_CMD_COPY_DEPTH: return Dx9CmdCopyDepth(As<GrCmdCopyDepth>(record));
        case GR_CMD_SHUTDOWN: return Shutdown();
        case GR_CMD_DISABLE_CAPS: return Dx9CmdDisableCaps(As<GrCmdWord>(record));
        case GR_CMD_ENV_PARAMS: return Dx9CmdEnvParams(As<GrCmdEnvParams>(record));
        case GR_CMD_GET_ADAPTER_ID: return Dx9CmdAdapterId(As<GrCmdAdapterId>(record));
        case GR_CMD_GET_WINDOW: return Dx9CmdGetWindow(As<GrCmdGetWindow>(record));
        case GR_CMD_INPUT_METHOD:
            return context ? Dx9WindowInputMethod(context, As<GrCmdInputMethod>(record)) : GR_RESULT_OK;
        case GR_CMD_CREATE: return Create(As<GrCmdCreate>(record));
        case GR_CMD_SET_DRAW_FLAGS:
            // The context is tested here because the address of its field is formed before
            // StoreWord makes its own check.
            return context ? StoreWord(&context->drawFlags, As<GrCmdWord>(record).value, true) : GR_RESULT_NO_DEVICE;
        case GR_CMD_MINIMIZE: return Dx9CmdMinimize();
        case GR_CMD_RESET: return Dx9CmdReset();
        case GR_CMD_PERF_HUD: return Dx9CmdPerfHud(As<GrCmdWord>(record));
        case GR_CMD_SET_VECTOR:
            // Needs a context but no device, and stores the vector even while the device is lost.
            if (!context)
                return GR_RESULT_NO_DEVICE;
            for (uint32_t i = 0; i < 3; ++i)
                context->vector[i] = As<GrCmdVector>(record).v[i];
            return GR_RESULT_OK;
        case GR_CMD_PRESENT: return Dx9CmdPresent(As<GrCmdWord>(record));
        case GR_CMD_READ_PIXELS: return Dx9CmdReadPixels(As<GrCmdReadPixels>(record));
        case GR_CMD_APPLY_STATE: return Dx9CmdApplyState(As<GrCmdWord>(record));
        case GR_CMD_SET_TARGETS: return Dx9CmdSetTargets(As<GrCmdTargets>(record));
        case GR_CMD_SET_DRAW_FLAGS2:
            return context ? StoreWord(&context->drawFlags2, As<GrCmdWord>(record).value, true) : GR_RESULT_NO_DEVICE;
        case GR_CMD_SET_VIEWPORT: return Dx9CmdViewport(As<GrCmdViewport>(record));
        case GR_CMD_SET_DIRECTION: return Dx9CmdDirection(As<GrCmdDirection>(record));
        case GR_CMD_DRAW_BATCH: {
            const GrCmdDrawBatch& cmd = As<GrCmdDrawBatch>(record);
            // A batch holds its inner commands behind its own record, so the step is totalBytes
            // instead of header.size. Stepping by header.size would lead the loop into those inner
            // commands, which the cases below refuse.
            ASSERTMSG(cmd.totalBytes >= sizeof(cmd) && cmd.totalBytes <= available && !(cmd.totalBytes & 3),
                      "cmd.totalBytes >= sizeof(cmd) && cmd.totalBytes <= bytes");
            *size = cmd.totalBytes;
            return ExecuteBatch(cmd);
        }
        case GR_CMD_BATCH_SET_COLLAGE:
        case GR_CMD_BATCH_DRAW:
        case GR_CMD_BATCH_DRAW_INDEXED:
        case GR_CMD_BATCH_STATE:
        case GR_CMD_BATCH_SET_SHADER:
            // These types belong inside the bytes of a batch, which Dx9DrawBatch receives whole.
            AssertFail("Encountered draw command outside of draw batch", __FILE__, __LINE__);
            return GR_RESULT_INVALID;
        case GR_CMD_GET_ADAPTER: return GetAdapter(As<GrCmdGetAdapter>(record));
        case GR_CMD_GET_DISPLAY_MODE: return GetDisplayMode(As<GrCmdGetDisplayMode>(record));
        case GR_CMD_RELEASE_ID: return Dx9ReleaseId(As<GrCmdReleaseId>(record));
        case GR_CMD_PERF_BEGIN:
        case GR_CMD_PERF_END:
            // Markers have no effect on this device.
            return GR_RESULT_OK;
        case GR_CMD_PERF_GRAPH: return Dx9CmdPerfGraph(As<GrCmdPerfGraph>(record));
        case GR_CMD_SHADER:
            // The shader context is asked for only once a device exists and is not lost.
            if (!context || !context->device)
                return GR_RESULT_NO_DEVICE;
            if (context->devLost)
                return GR_RESULT_LOST;
            return Dx9ShaderValidate(Dx9ShaderContextGet(context), As<GrCmdWord>(record).value);
        // The size is already set, so the loop steps over a record of unknown type.
        default: return GR_RESULT_NOT_EXECUTED;
    }
}
