#include "Engine/Gr/Gr.h"

#include "Core/Platform/Common/Error.h"

namespace {

// The device object arrives with the device driver; nothing creates one yet.
struct CIGrDevice {
    bool InSubFrame() const { return false; }
};

CIGrDevice* s_activeDevice = nullptr;

}  // namespace

bool GrDeviceIsAvailable() {
    return s_activeDevice != nullptr;
}

int GrFlushState() {
    if (!s_activeDevice)
        return 0;
    ASSERT(!s_activeDevice->InSubFrame());
    return 1;
}

void GrMinimizeWindow() {
    ASSERT(s_activeDevice);
    ASSERT(!s_activeDevice->InSubFrame());
}

void GrSetMode(uint32_t mode) {
    ASSERT(s_activeDevice);
    (void)mode;
}
