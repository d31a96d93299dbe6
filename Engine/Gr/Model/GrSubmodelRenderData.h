/*
 * Declares a plain record and the free functions that work on a pointer to it. A caller owns what
 * Create returns, passes it to the setters and getters, and gives it to Free in the end. The
 * fields are public, but the two constant arrays depend on each other and should be changed
 * through SetConstant.
 */
#pragma once
// The platform side of a submodel: its shader constants (ids kept in
// ascending order beside their values), colour, shader key, the material's
// render flags, shader flags and sort order, the texture transform count,
// and the light and wind keys the render pass writes per draw. The binding
// hooks only check their arguments on this platform.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// Render flags the model layer and the passes test.
constexpr uint32_t GR_RENDER_FLAG_WIND = 0x2;
// Each render flag is a single bit, so one word can hold several: wind together with no culling is
// 0x8000002.
constexpr uint32_t GR_RENDER_FLAG_SKIP_OPTION_80 = 0x80000;
constexpr uint32_t GR_RENDER_FLAG_SKIP_SHADOW = 0x100000;
constexpr uint32_t GR_RENDER_FLAG_STEREO_DEPTH = 0x4000000;
constexpr uint32_t GR_RENDER_FLAG_NO_CULL = 0x8000000;
// Shader flags.
constexpr uint32_t GR_SHADER_FLAG_LIT = 0x400;
// Shader flags live in a word of their own, so their bits may not be mixed with the render flags.
constexpr uint32_t GR_SHADER_FLAG_NO_RAY = 0x4000;

// Low word of the key that a new record starts with; the high word starts at 0.
constexpr uint32_t GR_SHADER_KEY_DEFAULT_LOW = 0x2CC22;

// One shader constant is four floats, copied as a unit.
struct GrConstValue {
    float v[4];
};

struct GrSubmodelRenderData {
    // values[i] belongs to tokens[i], and both arrays have the same count.
    TFArray<GrConstValue> values;
    // Ascending and without duplicates, as the binary search in SetConstant requires.
    TFArray<uint32_t> tokens;
    // Like the other two keys, index 0 is the low word and index 1 the high word.
    uint32_t lightKey[2];
    uint32_t shaderKey[2];
    // Four raw bytes, all 0xFF in a new record.
    uint8_t colour[4];
    uint32_t renderFlags;
    uint32_t shaderFlags;
    uint32_t textureTransformCount;
    uint32_t windKey[2];
    uint32_t sortOrder;
};

GrSubmodelRenderData* GrSubmodelRenderDataCreate();
void GrSubmodelRenderDataFree(GrSubmodelRenderData* renderData);
// Copies the four floats, so the caller's array may go away after the call. Setting the same id
// again replaces its value.
void GrSubmodelRenderDataSetConstant(GrSubmodelRenderData* renderData, uint32_t id, const float value[4]);
// All three out pointers are required. The arrays returned still belong to the record and must not
// be freed by the caller.
void GrSubmodelRenderDataGetConstants(const GrSubmodelRenderData* renderData, uint32_t* count, const uint32_t** tokens,
                                      const GrConstValue** values);
void GrSubmodelRenderDataSetRenderFlags(GrSubmodelRenderData* renderData, uint32_t flags);
uint32_t GrSubmodelRenderDataGetRenderFlags(const GrSubmodelRenderData* renderData);
void GrSubmodelRenderDataSetShaderFlags(GrSubmodelRenderData* renderData, uint32_t flags);
uint32_t GrSubmodelRenderDataGetShaderFlags(const GrSubmodelRenderData* renderData);
void GrSubmodelRenderDataSetSortOrder(GrSubmodelRenderData* renderData, uint32_t sortOrder);
uint32_t GrSubmodelRenderDataGetSortOrder(const GrSubmodelRenderData* renderData);
void GrSubmodelRenderDataSetTextureTransformCount(GrSubmodelRenderData* renderData, uint32_t count);
uint32_t GrSubmodelRenderDataGetTextureTransformCount(const GrSubmodelRenderData* renderData);
void GrSubmodelRenderDataSetShaderKey(GrSubmodelRenderData* renderData, uint32_t low, uint32_t high);
void GrSubmodelRenderDataGetShaderKey(const GrSubmodelRenderData* renderData, uint32_t* low, uint32_t* high);
void GrSubmodelRenderDataSetLightKey(GrSubmodelRenderData* renderData, uint32_t low, uint32_t high);
void GrSubmodelRenderDataGetLightKey(const GrSubmodelRenderData* renderData, uint32_t* low, uint32_t* high);
void GrSubmodelRenderDataSetWindKey(GrSubmodelRenderData* renderData, uint32_t low, uint32_t high);
void GrSubmodelRenderDataGetWindKey(const GrSubmodelRenderData* renderData, uint32_t* low, uint32_t* high);
void GrSubmodelRenderDataSetColour(GrSubmodelRenderData* renderData, const uint8_t colour[4]);
// The buffer must have room for four bytes.
void GrSubmodelRenderDataGetColour(const GrSubmodelRenderData* renderData, uint8_t* value);

// Binding hooks.
void GrSubmodelRenderDataAppDynasetHook(GrSubmodelRenderData* renderData, const void* appDynaset);
void GrSubmodelRenderDataGeosetHook(GrSubmodelRenderData* renderData, const void* geoset);
void GrSubmodelRenderDataCloudHook(GrSubmodelRenderData* renderData, const void* cloud);
void GrSubmodelRenderDataLightningHook(GrSubmodelRenderData* renderData, const void* lightning);
void GrSubmodelRenderDataStreakHook(GrSubmodelRenderData* renderData, const void* streak);
// The id 0xFFFFFFFF stands for a missing geoset and is refused, as are null transforms and a zero
// count.
void GrSubmodelRenderDataInstanceHook(GrSubmodelRenderData* renderData, uint32_t geosetId, const void* transforms,
                                      uint32_t transformCount);
void GrSubmodelRenderDataShaderDataHook(GrSubmodelRenderData* renderData, const void* shaderData);
void GrSubmodelRenderDataCollageHook(GrSubmodelRenderData* renderData, const void* collage);
void GrSubmodelRenderDataRefresh(GrSubmodelRenderData* renderData);
