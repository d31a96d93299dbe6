#pragma once
// The immediate user-interface drawing of the driver interface: one
// view-projection matrix for the UI, and draws of a geoset or of the caller's
// vertices and indices with pass 0 of a material's shader.

#include "Core/Basics/Types.h"

// DrawUi (slot 15): vertices and indices in the caller's memory.
struct GrDdiDrawUiArgs {
    uint32_t shaderId;
    const uint64_t* effectKey;
    uint32_t collageId;
    const float* transform;  // 3 x 4, translation in the fourth column
    uint32_t fvf;
    uint32_t vertexCount;
    const void* vertices;
    uint32_t indexCount;
    const uint16_t* indices;
    uint32_t drawFlags;
};

// DrawUiBuffered (slot 16): a geoset's device buffers.
struct GrDdiDrawUiBufferedArgs {
    uint32_t shaderId;
    const uint64_t* effectKey;
    uint32_t shaderNeeds;
    uint32_t collageId;
    const float* transform;
    uint32_t geosetId;
    uint32_t vertexBufferId;
    uint32_t drawFlags;
};
