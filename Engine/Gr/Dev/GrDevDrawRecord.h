#pragma once
// The draw record of a draw batch (commands 35 and 36): one visible
// submodel with everything its draw needs. The 32-bit layout's three pointer
// fields are 8-byte fields here.

#include "Engine/Gr/Dev/GrDevCommand.h"

#include <cstddef>

// The command header is spelled out so that the layout is standard and its
// offsets can be pinned.
struct GrDevDrawRecord {
    uint32_t size;
    uint32_t type;  // GR_CMD_BATCH_DRAW or GR_CMD_BATCH_DRAW_INDEXED
    uint32_t modelId;
    uint32_t submodelIndex;
    uint32_t geometryId;
    uint32_t secondGeometryId;  // the geoset buffer id; ~0 for dynasets
    uint32_t frustumId;
    uint32_t renderFlags;
    uint8_t color[4];  // as stored in the render data (B, G, R, A)
    uint32_t segment;
    uint32_t lightKey[2];  // low word first
    uint32_t windKey[2];
    uint32_t shaderKey[2];
    uint32_t textureTransformCount;
    uint32_t stencilFlags;  // at most 255; also status bits
    uint32_t firstPass;
    uint32_t endPass;  // ~0: all
    GrCmdPtr constantIds;
    GrCmdPtr constantValues;
    uint32_t constantCount;
    GrCmdPtr renderData;
};
static_assert(offsetof(GrDevDrawRecord, modelId) == 8 && offsetof(GrDevDrawRecord, color) == 32 &&
              offsetof(GrDevDrawRecord, segment) == 36 && offsetof(GrDevDrawRecord, lightKey) == 40 &&
              offsetof(GrDevDrawRecord, windKey) == 48 && offsetof(GrDevDrawRecord, shaderKey) == 56 &&
              offsetof(GrDevDrawRecord, textureTransformCount) == 64 &&
              offsetof(GrDevDrawRecord, stencilFlags) == 68 && offsetof(GrDevDrawRecord, firstPass) == 72 &&
              offsetof(GrDevDrawRecord, endPass) == 76 && offsetof(GrDevDrawRecord, constantIds) == 80);
static_assert(sizeof(GrDevDrawRecord) == 108 && sizeof(GrDevDrawRecord) % 4 == 0);
