#pragma once
// The render passes: visible submodels collected into the 15 sort groups,
// sorted, chained into sub-passes and queued as draw batches (command 33
// with its records 34 to 38), by frustum culling of a camera's scene or
// through the occlusion layer, whose resolve calls the device back with the
// commander codes below. Device thread only.

#include "Engine/Gr/Dev/GrDevCommand.h"
#include "Engine/Gr/Dev/GrDevPasses.h"

class CIGrCamera;
class CIGrDevice;
class CIGrFrustum;
class CIGrModel;
class CIGrTexture;
struct GrOcclusionObject;

// Render flags the passes test (besides the pass keys).
constexpr uint32_t GR_RENDER_NO_LIGHTS = 0x9E;
constexpr uint32_t GR_RENDER_NO_LIGHT_KEY = 0x4009E;
constexpr uint32_t GR_RENDER_LIGHT_KEY_PER_DRAW = 0x20;
constexpr uint32_t GR_RENDER_CULL_FIRST = 0x40;
constexpr uint32_t GR_RENDER_KEPT_OCCLUDERS = 0x100;
constexpr uint32_t GR_RENDER_KEPT_VISIBLE = 0x200;
constexpr uint32_t GR_RENDER_OCCLUDER_TEST = 0x400;
constexpr uint32_t GR_RENDER_KEEP_VISIBLE = 0x800;
constexpr uint32_t GR_RENDER_KIT = 0x1000;
constexpr uint32_t GR_RENDER_KEEP_GROUPS = 0x2000;
constexpr uint32_t GR_RENDER_NO_SORT = 0x4000;
constexpr uint32_t GR_RENDER_DEBUG_LINES = 0x80000;
constexpr uint32_t GR_RENDER_DRAW_LINES = 0x100000;
// The system-wide feature mask: every feature on.
constexpr uint32_t GR_RENDER_FEATURES = ~0u;

// The groups of one sub-pass, in ascending order.
struct GrDevChain {
    uint32_t count = 0;
    uint32_t group[GR_SORT_GROUPS] = {};
};

GrSortList* GrDevGetSortGroups();
void GrDevClearSortGroups();
bool GrDevSortGroupsEmpty();

// The pass textures: cleared by every render, set by the render with
// targets (the stage-3 texture also by the immediate draw).
void GrDevClearPassTextures();
void GrDevSetPassTextures(const CIGrTexture* extra, const CIGrTexture* stage, const CIGrTexture* screenCopySource,
                          const CIGrTexture* screenCopyDest);

// Queues commands 16 and 30, then one batch over the chain's submodels.
void GrDevBuildDrawBatch(const GrDevChain& chain, uint32_t flags, CIGrDevice* device);
void GrDevColorPass(uint32_t groupCount, CIGrDevice* device, uint32_t flags);
void GrDevSimplePass(uint32_t groupCount, CIGrDevice* device, uint32_t flags);

void GrDevDrawModelList(CIGrDevice* device, uint32_t count, CIGrModel* const* models, CIGrFrustum* frustum,
                        uint32_t flags, uint32_t passMask, uint32_t groupCount);
void GrDevDrawModelsNow(CIGrDevice* device, uint32_t count, CIGrModel* const* models, const CIGrTexture* stage,
                        uint32_t flags);
void GrDevRenderCamera(CIGrDevice* device, CIGrCamera* camera, uint32_t flags);
void GrDevRenderCameraWithTargets(CIGrDevice* device, CIGrCamera* camera, uint32_t flags, const CIGrTexture* extra,
                                  const CIGrTexture* stage, const CIGrTexture* screenCopySource,
                                  const CIGrTexture* screenCopyDest);
void GrDevRenderModels(CIGrDevice* device, CIGrCamera* camera, uint32_t flags, uint32_t count,
                       CIGrModel* const* models);
void GrDevRenderOccluded(CIGrDevice* device, CIGrCamera* camera, uint32_t flags);

// Commander codes of the occlusion layer.
enum EGrOcclusionCommand : uint32_t {
    GR_OCC_END_TASK = 1,
    GR_OCC_VIEW_CHANGED = 32,
    GR_OCC_VISIBLE = 48,
    GR_OCC_LOG = 96,
    GR_OCC_DEBUG_LINE = 98,
    GR_OCC_QUERY_BEGIN = 128,
    GR_OCC_QUERY_END = 129,
    GR_OCC_QUERY_RESULT = 130,
    GR_OCC_QUERY_DRAW = 131,
    GR_OCC_VISIBLE_NOW = 144,
    GR_OCC_DRAW = 145,
    GR_OCC_DEPTH_PASS = 160,
    GR_OCC_DRAW_END = 161,
    GR_OCC_END_OCCLUSION = 162,
    GR_OCC_COLOR_PASS = 163,
};

// What a command carries; fields a code does not use are ignored.
struct GrOcclusionCommandArgs {
    GrOcclusionObject* object = nullptr;
    bool testOnly = false;
    const char* text = nullptr;
    float line[2][3] = {};
    float lineColor[4] = {};
    uint32_t query = 0;
    uint32_t wait = 0;
    // Query results, written back.
    uint32_t queryAnswered = 0;
    uint32_t pixels = 0;
    uint32_t vertexCount = 0;
    const float* vertices = nullptr;
    uint32_t triangleCount = 0;
    const uint32_t* indices = nullptr;
    const float (*view)[4] = nullptr;
    const float (*projection)[4] = nullptr;
};
void GrDevOnOcclusionCommand(CIGrDevice* device, uint32_t code, GrOcclusionCommandArgs* args);

// For tests: what the last occluded render kept.
uint32_t GrDevGetVisibleListCount();
uint32_t GrDevGetOccluderListCount();
uint32_t GrDevGetDebugLineCount();
