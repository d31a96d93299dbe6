#pragma once
// The draw cache's records, for the frame system's tests and tools.

#include "Engine/Frame/Frame.h"

enum EFrameDrawCommand : uint32_t {
    DRAW_CMD_CALLBACK = 0,  // FRAME_MSG_VIEWPORT to the frame at index
    DRAW_CMD_MODELS = 1,    // count models from index of the model array
    DRAW_CMD_VIEWPORT = 2,  // the viewport of the clip rect of the frame at index
};

struct FrameDrawCommand {
    uint32_t type;
    uint32_t index;
    uint32_t count;
};
static_assert(sizeof(FrameDrawCommand) == 12);

// The current commands (none until the next draw after a change).
uint32_t FrameCacheGetCommands(const FrameDrawCommand** commands);
// The frames in draw order, rebuilt when needed; returns the count and
// stores up to capacity ids.
uint32_t FrameCacheGetFrames(FrameId* ids, uint32_t capacity);
int32_t FrameCacheGetDrawOrder(FrameId frameId);
