/*
 * Keeps the one graphics device reference alive from EvtGrSetDevice until the destroy hook
 * installed by that call runs EvtGrReleaseDevice; setting a second device before then trips an
 * assertion.
 */
#include "Engine/Event/EvtGr.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"

namespace {

CRefObject* s_grDevice;
int (*s_testFlush)();

void EvtGrOnContextDestroy(Event::CContext*) {
    EvtGrReleaseDevice();
}

}  // namespace

int EvtGrSetDevice(CRefObject* device) {
    ASSERT(device);
    ASSERT(!s_grDevice);
    device->AddRef();
    s_grDevice = device;
    EventSetDestroyHook(EvtGrOnContextDestroy);
    const int result = s_testFlush ? s_testFlush() : GrFlushState();
    if (!result)
        ErrorFatal(ERROR_TYPE_FATAL, "Failed to validate Gr device", __FILE__, __LINE__, nullptr);
    return result;
}

void EvtGrReleaseDevice() {
    ASSERT(s_grDevice);
    CRefObject* device = s_grDevice;
    // Cleared before the release, so the pointer is already null if the device's destructor runs
    // inside Release.
    s_grDevice = nullptr;
    device->Release();
}

void EvtGrSetTestFlush(int (*flush)()) {
    s_testFlush = flush;
}
