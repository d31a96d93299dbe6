#pragma once
// What the device front end asks of the object layer and the graphics
// effects at its creation, each present and its release: the model system,
// the device's hold on the occlusion layer, the job group of the per-frame
// graphics jobs, the graphics frame counter and the object layer's
// per-frame updates.

#include "Core/Basics/Types.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTransform.h"

class CIGrTexture;

// The model system, and the device as one user of the occlusion layer
// from its creation to its release. The layer keeps no state per frame.
void GrModelSystemStart();
void GrModelSystemStop();
void GrOcclusionStart();
void GrOcclusionShutdown();

// The job group of the per-frame graphics jobs (clouds and other effects):
// made by the device, waited for before drawing, destroyed with the device.
void GrCloudRenderInit();
void GrCloudRenderSync();
void GrCloudRenderShutdown();
bool GrCloudRenderIsStarted();
// The graphics effects keep their own step jobs; they install these at
// start-up so that the device starts, waits for and stops them with its own.
struct GrEffectJobHooks {
    void (*start)();
    void (*sync)();
    void (*stop)();
};
void GrCloudRenderSetEffectHooks(const GrEffectJobHooks& hooks);

// The graphics frame counter: raised at every present, 0 skipped on wrap.
void GrFrameCounterAdvance();
uint32_t GrGetFrameCounter();
void GrSetFrameCounterForTest(uint32_t value);

// The per-frame updates of the object layer.
void GrFontFrameUpdate();
void GrTextureFrameStats();
void GrMaterialUpdate();
void GrTextureUpdate();
void GrTextureSetLod(uint32_t level);
void FontColorRampsRelease(uint32_t all);

// Texture handles.
uint32_t GrTextureGetId(const CIGrTexture* texture);
void* GrTextureGetDeviceTexture(const CIGrTexture* texture);
// The size a target texture renders at; the defaults for one that follows
// the display.
void GrTextureGetTargetDims(const CIGrTexture* texture, uint32_t* width, uint32_t* height);
