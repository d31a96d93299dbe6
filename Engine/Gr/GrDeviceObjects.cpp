/*
 * Holds the job group and effect hooks behind the per-frame graphics jobs, the frame counter, and
 * readers of texture handles that accept null. The group pointer doubles as the started flag: init
 * sets it, sync waits on it and shutdown clears it.
 */
#include "Engine/Gr/GrDeviceObjects.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Services/JobManager/JobManager.h"

namespace {

JmGroup* s_jobGroup;
GrEffectJobHooks s_effectJobs;
uint32_t s_frameCounter = 1;

}  // namespace

// The hooks are copied. Installing them after GrCloudRenderInit does not run their start function
// until the next init.
void GrCloudRenderSetEffectHooks(const GrEffectJobHooks& hooks) {
    s_effectJobs = hooks;
}

void GrOcclusionStart() {
    GrDevUmbraInit();
}

void GrOcclusionShutdown() {
    GrDevUmbraShutdown();
}

void GrCloudRenderInit() {
    ASSERTMSG(!s_jobGroup, "!s_jobGroup");
    s_jobGroup = JmGroupCreate();
    if (s_effectJobs.start)
        s_effectJobs.start();
}

void GrCloudRenderSync() {
    if (s_jobGroup)
        JmGroupWait(s_jobGroup);
    // The group's own jobs have finished before the effects' sync runs.
    if (s_jobGroup && s_effectJobs.sync)
        s_effectJobs.sync();
}

void GrCloudRenderShutdown() {
    if (JmGroup* group = s_jobGroup) {
        // Effects stop while the group still exists and still counts as started.
        if (s_effectJobs.stop)
            s_effectJobs.stop();
        s_jobGroup = nullptr;
        JmGroupDestroy(group);
    }
}

bool GrCloudRenderIsStarted() {
    return s_jobGroup != nullptr;
}

void GrFrameCounterAdvance() {
    if (!++s_frameCounter)
        s_frameCounter = 1;
}

uint32_t GrGetFrameCounter() {
    return s_frameCounter;
}

void GrSetFrameCounterForTest(uint32_t value) {
    s_frameCounter = value;
}


uint32_t GrTextureGetId(const CIGrTexture* texture) {
    return texture ? texture->m_data->GetId() : DDI_INVALID_ID;
}

void* GrTextureGetDeviceTexture(const CIGrTexture* texture) {
    return texture ? texture->m_data->GetDeviceTexture() : nullptr;
}

void GrTextureGetTargetDims(const CIGrTexture* texture, uint32_t* width, uint32_t* height) {
    // The outputs stay untouched here, so the caller must fill them with defaults first.
    if (!texture || (texture->m_data->GetFlags() & DDI_TEXTURE_BACKBUFFER_SIZE))
        return;
    uint32_t depth;
    texture->m_data->GetDims(width, height, &depth);
}
