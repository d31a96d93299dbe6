#pragma once
// Device command records: a 32-bit size, a 32-bit type and the payload,
// 4-byte multiples at 4-byte boundaries of a queue (or built on the stack
// and executed at once). Pointers in payloads are 8-byte fields copied in
// and out (GrCmdPtr), so records with pointers are larger than their 32-bit
// forms; the pointer-free records keep their sizes, which the static
// assertions pin.

#include "Core/Basics/Types.h"

#include <cstring>

// Command types.
enum EGrCommand : uint32_t {
    GR_CMD_SET_TEXTURE = 0,
    GR_CMD_SET_VERTEX_TEXTURE = 1,
    GR_CMD_CLEAR = 2,
    GR_CMD_SET_CLIP_PLANES = 3,
    GR_CMD_DESTROY_WINDOW = 4,
    GR_CMD_COPY_SURFACE = 5,
    GR_CMD_COPY_DEPTH = 6,
    GR_CMD_SHUTDOWN = 8,
    GR_CMD_DISABLE_CAPS = 10,
    GR_CMD_ENV_PARAMS = 11,
    GR_CMD_GET_ADAPTER_ID = 12,
    GR_CMD_GET_WINDOW = 13,
    GR_CMD_INPUT_METHOD = 14,
    GR_CMD_CREATE = 15,
    GR_CMD_SET_DRAW_FLAGS = 16,
    GR_CMD_MINIMIZE = 17,
    GR_CMD_RESET = 18,
    GR_CMD_PERF_HUD = 19,
    GR_CMD_SET_VECTOR = 20,
    GR_CMD_PRESENT = 21,
    GR_CMD_READ_PIXELS = 22,
    GR_CMD_APPLY_STATE = 23,
    GR_CMD_SET_TARGETS = 24,
    GR_CMD_RESOLVE = 25,
    GR_CMD_SET_DRAW_FLAGS2 = 30,
    GR_CMD_SET_VIEWPORT = 31,
    GR_CMD_SET_DIRECTION = 32,
    GR_CMD_DRAW_BATCH = 33,
    GR_CMD_BATCH_SET_COLLAGE = 34,
    GR_CMD_BATCH_DRAW = 35,
    GR_CMD_BATCH_DRAW_INDEXED = 36,
    GR_CMD_BATCH_STATE = 37,
    GR_CMD_BATCH_SET_SHADER = 38,
    GR_CMD_GET_ADAPTER = 39,
    GR_CMD_GET_DISPLAY_MODE = 40,
    GR_CMD_RELEASE_ID = 41,
    GR_CMD_PERF_BEGIN = 42,
    GR_CMD_PERF_END = 43,
    GR_CMD_PERF_GRAPH = 44,
    GR_CMD_SHADER = 46,
    GR_CMD_TYPES = 47,
};

// Results of the executor.
enum EGrResult : uint32_t {
    GR_RESULT_OK = 0,
    GR_RESULT_APPLY_FAILED = 1,
    GR_RESULT_LOST = 2,
    GR_RESULT_RESET_REQUESTED = 3,
    GR_RESULT_NO_DEVICE = 4,
    GR_RESULT_NO_DIRECT = 5,
    GR_RESULT_NO_MODE = 6,
    GR_RESULT_INVALID = 7,
    GR_RESULT_NOT_EXECUTED = 9,
};

constexpr uint32_t GR_QUEUES = 3;
constexpr uint32_t GR_QUEUE_RELEASE = 0;
constexpr uint32_t GR_QUEUE_HUD = 1;
constexpr uint32_t GR_QUEUE_MAIN = 2;
constexpr uint32_t GR_QUEUE_GROW_BYTES = 0x10000;

struct GrDevCommand {
    uint32_t size;
    uint32_t type;
};

// An 8-byte pointer field at 4-byte alignment.
struct GrCmdPtr {
    uint8_t bytes[8];

    void Set(const void* pointer) {
        const uint64_t value = reinterpret_cast<uintptr_t>(pointer);
        memcpy(bytes, &value, sizeof(value));
    }
    template <typename T>
    T* Get() const {
        uint64_t value;
        memcpy(&value, bytes, sizeof(value));
        return reinterpret_cast<T*>(static_cast<uintptr_t>(value));
    }
};
static_assert(sizeof(GrCmdPtr) == 8 && alignof(GrCmdPtr) == 1);

// The read-back callback (command 22): the caller's bits, format word and
// (width, height), then the pixels read (null when nothing could be read),
// their image format, size and row pitch.
using GrReadPixelsFn = void (*)(void* bits, uint32_t format, const uint32_t* dims, const void* pixels,
                                uint32_t pixelFormat, uint32_t width, uint32_t height, uint32_t pitch);

struct GrCmdTexture : GrDevCommand {
    GrCmdPtr texture;
    uint32_t stage;
};
struct GrCmdClear : GrDevCommand {
    uint32_t flags;
    uint32_t color;
};
struct GrCmdClipPlanes : GrDevCommand {
    uint32_t inFrame;
    uint32_t count;
    // followed by count planes of four floats
};
struct GrCmdCopySurface : GrDevCommand {
    GrCmdPtr source;
    GrCmdPtr destination;
};
struct GrCmdCopyDepth : GrDevCommand {
    GrCmdPtr depthTarget;
    GrCmdPtr depthTexture;
    GrCmdPtr destination;
    float a;
    float b;
};
struct GrCmdWord : GrDevCommand {
    uint32_t value;
};
struct GrCmdEnvParams : GrDevCommand {
    uint32_t kind;
    float a[4];
    float b[4];
    float c[4];
    float range[3][2];
    float s;
};
struct GrCmdAdapterId : GrDevCommand {
    GrCmdPtr vendor;
    GrCmdPtr driverVersion;
};
struct GrCmdGetWindow : GrDevCommand {
    GrCmdPtr window;
};
struct GrCmdInputMethod : GrDevCommand {
    uint32_t command;
    uint32_t a;
    uint32_t b;
};
struct GrCmdCreate : GrDevCommand {
    uint32_t deviceIndex;
    GrCmdPtr block;
};
struct GrCmdVector : GrDevCommand {
    float v[3];
};
struct GrCmdReadPixels : GrDevCommand {
    GrCmdPtr callback;
    uint32_t format;
    uint32_t width;
    uint32_t height;
    GrCmdPtr bits;
};
struct GrCmdTargets : GrDevCommand {
    uint32_t count;
    GrCmdPtr texture[4];
    GrCmdPtr depth;
    uint32_t useDepthBuffer;
};
struct GrCmdResolve : GrDevCommand {
    GrCmdPtr a;
    GrCmdPtr b;
};
struct GrCmdViewport : GrDevCommand {
    float x0;
    float y0;
    float x1;
    float y1;
    uint32_t inFrame;
};
struct GrCmdDirection : GrDevCommand {
    float v[3];
    float s;
};
struct GrCmdDrawBatch : GrDevCommand {
    uint32_t totalBytes;
};
// The batch sub-records that carry state: the shader and its flags, the
// collage, the draw's own harmonics (three float4).
struct GrCmdBatchShader : GrDevCommand {
    uint32_t shader;
    uint32_t shaderFlags;
};
struct GrCmdBatchCollage : GrDevCommand {
    uint32_t collage;
};
struct GrCmdBatchSh : GrDevCommand {
    float sh[12];
};
struct GrCmdGetAdapter : GrDevCommand {
    uint32_t deviceIndex;
    uint32_t length;
    GrCmdPtr description;
    GrCmdPtr devCaps;
    GrCmdPtr videoMemory;
};
struct GrCmdGetDisplayMode : GrDevCommand {
    uint32_t deviceIndex;
    uint32_t modeIndex;
    GrCmdPtr width;
    GrCmdPtr height;
    GrCmdPtr colorBits;
    GrCmdPtr refreshRate;
};
struct GrCmdReleaseId : GrDevCommand {
    uint32_t kind;
    uint32_t id;
};
struct GrCmdPerfBegin : GrDevCommand {
    uint8_t color[4];
    // followed by the zero-terminated name
};
struct GrCmdPerfGraph : GrDevCommand {
    uint32_t graphId;
    GrCmdPtr values;
};

// The pointer-free records keep their sizes.
static_assert(sizeof(GrDevCommand) == 8);
static_assert(sizeof(GrCmdClear) == 16);
static_assert(sizeof(GrCmdClipPlanes) == 16);
static_assert(sizeof(GrCmdWord) == 12);
static_assert(sizeof(GrCmdEnvParams) == 88);
static_assert(sizeof(GrCmdInputMethod) == 20);
static_assert(sizeof(GrCmdVector) == 20);
static_assert(sizeof(GrCmdViewport) == 28);
static_assert(sizeof(GrCmdDirection) == 24);
static_assert(sizeof(GrCmdDrawBatch) == 12);
static_assert(sizeof(GrCmdBatchShader) == 16 && sizeof(GrCmdBatchCollage) == 12 && sizeof(GrCmdBatchSh) == 56);
static_assert(sizeof(GrCmdReleaseId) == 16);
static_assert(sizeof(GrCmdPerfBegin) == 12);
// Records with pointers grow by 4 bytes a pointer.
static_assert(sizeof(GrCmdTexture) == 20 && sizeof(GrCmdReadPixels) == 36 && sizeof(GrCmdGetAdapter) == 40);
static_assert(alignof(GrCmdTargets) == 4 && sizeof(GrCmdTargets) % 4 == 0);

// The size of a type-42 record for a name of len characters: the
// terminator always fits.
constexpr uint32_t GrPerfBeginBytes(uint32_t len) {
    return 16 + len - len % 4 + (len % 4 ? 4 : 0);
}
static_assert(GrPerfBeginBytes(4) == 20 && GrPerfBeginBytes(5) == 24 && GrPerfBeginBytes(0) == 16);
