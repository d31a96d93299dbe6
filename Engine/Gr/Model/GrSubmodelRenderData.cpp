/*
 * Holds the state that a renderer keeps for one submodel and hands it out through free functions.
 * Create gives a record with defaults, the setters overwrite its fields, the getters read them
 * back, and Free ends it. The shader constants are the only part with structure: two parallel
 * arrays that SetConstant changes together and GetConstants lends out without copying. The binding
 * hooks leave the record as it was.
 */
#include "Engine/Gr/Model/GrSubmodelRenderData.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t RENDER_DATA_CATEGORY = 48;

// Hands its argument back so that the check and the member access fit in one expression. The const
// overload lets the getters do the same without casting.
GrSubmodelRenderData* Checked(GrSubmodelRenderData* renderData) {
    ASSERTMSG(renderData, "renderData");
    return renderData;
}
const GrSubmodelRenderData* Checked(const GrSubmodelRenderData* renderData) {
    ASSERTMSG(renderData, "renderData");
    return renderData;
}

}  // namespace

GrSubmodelRenderData* GrSubmodelRenderDataCreate() {
    GrSubmodelRenderData* r = MEM_NEW(MEM_ARENA_DEFAULT, RENDER_DATA_CATEGORY, GrSubmodelRenderData)();
    r->values.SetGrowStep(16);
    // The two arrays grow by different steps, but their counts stay equal because SetConstant adds
    // to both.
    r->tokens.SetGrowStep(64);
    r->lightKey[0] = r->lightKey[1] = 0;
    r->shaderKey[0] = GR_SHADER_KEY_DEFAULT_LOW;
    r->shaderKey[1] = 0;
    // Sets all four channels to 255, so the default is the same in whichever order the bytes are
    // read.
    std::memset(r->colour, 0xFF, sizeof(r->colour));
    r->renderFlags = 0;
    r->shaderFlags = 0;
    r->textureTransformCount = 0;
    r->windKey[0] = r->windKey[1] = 0;
    r->sortOrder = 0;
    return r;
}

// Pointers obtained from GetConstants end with the record.
void GrSubmodelRenderDataFree(GrSubmodelRenderData* renderData) {
    MemDelete(Checked(renderData));
}

// Overwrites the value of a known id or inserts a new pair in order. With tokens {3, 9}, id 5
// finds index 1 and gives {3, 5, 9}, while id 9 also finds index 1 but matches, so only values[1]
// changes.
void GrSubmodelRenderDataSetConstant(GrSubmodelRenderData* renderData, uint32_t id, const float value[4]) {
    Checked(renderData);
    TFArray<uint32_t>& tokens = renderData->tokens;
    const uint32_t* begin = tokens.Ptr();
    // The binary search relies on the ascending order; with no tokens it yields index 0.
    const uint32_t at = static_cast<uint32_t>(std::lower_bound(begin, begin + tokens.Count(), id) - begin);
    GrConstValue v;
    std::memcpy(v.v, value, sizeof(v.v));
    // An id above all stored ones gives an index equal to the count, so the bound is tested before
    // the element is read.
    if (at < tokens.Count() && tokens[at] == id) {
        renderData->values[at] = v;
        return;
    }
    // Both inserts use the same index; otherwise every later id would be paired with another id's
    // value.
    tokens.InsertAt(id, at);
    renderData->values.InsertAt(v, at);
}

// Lends the arrays' own storage. Adding a new id shifts entries and may move that storage, so the
// pointers and the count should be fetched again after it.
void GrSubmodelRenderDataGetConstants(const GrSubmodelRenderData* renderData, uint32_t* count, const uint32_t** tokens,
                                      const GrConstValue** values) {
    Checked(renderData);
    ASSERTMSG(count, "count");
    ASSERTMSG(tokens, "tokens");
    ASSERTMSG(values, "values");
    *count = renderData->tokens.Count();
    *tokens = renderData->tokens.Ptr();
    *values = renderData->values.Ptr();
}

// Replaces the whole word. To add one bit, a caller has to read the flags first and combine them.
void GrSubmodelRenderDataSetRenderFlags(GrSubmodelRenderData* renderData, uint32_t flags) {
    Checked(renderData)->renderFlags = flags;
}
uint32_t GrSubmodelRenderDataGetRenderFlags(const GrSubmodelRenderData* renderData) {
    return Checked(renderData)->renderFlags;
}
void GrSubmodelRenderDataSetShaderFlags(GrSubmodelRenderData* renderData, uint32_t flags) {
    Checked(renderData)->shaderFlags = flags;
}
uint32_t GrSubmodelRenderDataGetShaderFlags(const GrSubmodelRenderData* renderData) {
    return Checked(renderData)->shaderFlags;
}
void GrSubmodelRenderDataSetSortOrder(GrSubmodelRenderData* renderData, uint32_t sortOrder) {
    Checked(renderData)->sortOrder = sortOrder;
}
uint32_t GrSubmodelRenderDataGetSortOrder(const GrSubmodelRenderData* renderData) {
    return Checked(renderData)->sortOrder;
}
// Only the number is kept; the transforms themselves have no place in the record.
void GrSubmodelRenderDataSetTextureTransformCount(GrSubmodelRenderData* renderData, uint32_t count) {
    Checked(renderData)->textureTransformCount = count;
}
uint32_t GrSubmodelRenderDataGetTextureTransformCount(const GrSubmodelRenderData* renderData) {
    return Checked(renderData)->textureTransformCount;
}

namespace {

// Fixes the layout shared by the shader, light and wind keys: low word at index 0, high word at
// index 1.
void SetPair(uint32_t* pair, uint32_t low, uint32_t high) {
    pair[0] = low;
    pair[1] = high;
}

// Writes through both pointers without a check, so a caller must ask for both halves.
void GetPair(const uint32_t* pair, uint32_t* low, uint32_t* high) {
    *low = pair[0];
    *high = pair[1];
}

}  // namespace

void GrSubmodelRenderDataSetShaderKey(GrSubmodelRenderData* renderData, uint32_t low, uint32_t high) {
    SetPair(Checked(renderData)->shaderKey, low, high);
}
void GrSubmodelRenderDataGetShaderKey(const GrSubmodelRenderData* renderData, uint32_t* low, uint32_t* high) {
    GetPair(Checked(renderData)->shaderKey, low, high);
}
void GrSubmodelRenderDataSetLightKey(GrSubmodelRenderData* renderData, uint32_t low, uint32_t high) {
    SetPair(Checked(renderData)->lightKey, low, high);
}
void GrSubmodelRenderDataGetLightKey(const GrSubmodelRenderData* renderData, uint32_t* low, uint32_t* high) {
    GetPair(Checked(renderData)->lightKey, low, high);
}
void GrSubmodelRenderDataSetWindKey(GrSubmodelRenderData* renderData, uint32_t low, uint32_t high) {
    SetPair(Checked(renderData)->windKey, low, high);
}
void GrSubmodelRenderDataGetWindKey(const GrSubmodelRenderData* renderData, uint32_t* low, uint32_t* high) {
    GetPair(Checked(renderData)->windKey, low, high);
}

// Copies the bytes in the caller's order; no channel is swapped here or in the getter.
void GrSubmodelRenderDataSetColour(GrSubmodelRenderData* renderData, const uint8_t colour[4]) {
    std::memcpy(Checked(renderData)->colour, colour, 4);
}

void GrSubmodelRenderDataGetColour(const GrSubmodelRenderData* renderData, uint8_t* value) {
    Checked(renderData);
    ASSERTMSG(value, "value");
    std::memcpy(value, renderData->colour, 4);
}

void GrSubmodelRenderDataAppDynasetHook(GrSubmodelRenderData* renderData, const void* appDynaset) {
    Checked(renderData);
    ASSERTMSG(appDynaset, "appDynaset");
}
// The condition is the reverse of the dynaset hook's: a geoset must be null here.
void GrSubmodelRenderDataGeosetHook(GrSubmodelRenderData* renderData, const void* geoset) {
    Checked(renderData);
    ASSERTMSG(!geoset, "!geoset");
}
// Accepts null and non-null alike, so the parameter has no name.
void GrSubmodelRenderDataCloudHook(GrSubmodelRenderData* renderData, const void*) {
    Checked(renderData);
}
void GrSubmodelRenderDataLightningHook(GrSubmodelRenderData* renderData, const void* lightning) {
    Checked(renderData);
    ASSERTMSG(lightning, "lightning");
}
void GrSubmodelRenderDataStreakHook(GrSubmodelRenderData* renderData, const void* streak) {
    Checked(renderData);
    ASSERTMSG(streak, "streak");
}
// Neither the id nor the transforms are kept after the call.
void GrSubmodelRenderDataInstanceHook(GrSubmodelRenderData* renderData, uint32_t geosetId, const void* transforms,
                                      uint32_t transformCount) {
    Checked(renderData);
    // Id 0 is a valid id here: only the missing id is refused.
    ASSERTMSG(geosetId != 0xFFFFFFFFu, "geosetId");
    ASSERTMSG(transforms, "transforms");
    ASSERTMSG(transformCount, "transformCount");
}
void GrSubmodelRenderDataShaderDataHook(GrSubmodelRenderData* renderData, const void* shaderData) {
    Checked(renderData);
    ASSERTMSG(!shaderData, "!shaderData");
}
void GrSubmodelRenderDataCollageHook(GrSubmodelRenderData* renderData, const void* collage) {
    Checked(renderData);
    ASSERTMSG(!collage, "!collage");
}
// The setters write straight into the record, so no delayed change waits here to be applied.
void GrSubmodelRenderDataRefresh(GrSubmodelRenderData* renderData) {
    Checked(renderData);
}
