/*
 * Hands out the device that the environment sends haze, wind and shader constants to: the built-in
 * one, or the one EnvDeviceSet put into the shared slot. The built-in device holds no state and
 * passes the values straight on to the Gr functions.
 */
#include "Engine/Map/Environment/EnvDevice.h"

#include "Core/Common/ContextSlot.h"
#include "Engine/Gr/GrDevice.h"

namespace NMap::IEnv {

namespace {

// Commands queue only on an active device (maps also run without one).
class CGrEnvDevice final : public IEnvDevice {
public:
    void SetShaderConstant(uint32_t hash, const float value[4]) override { GrSetShaderConstant(hash, value); }
    void SetHaze(const EnvHazeParams& h) override {
        if (!GrGetActiveDevice())
            return;
        // The sunDirRange pointer alone picks the form: null queues the one without it, even if
        // the other values are the same.
        if (h.sunDirRange)
            GrQueueEnvParams3(h.nearColor, h.farColor, h.heightColor, h.distRange, h.heightRange, h.sunDirRange,
                              h.depthCue);
        else
            GrQueueEnvParams1(h.nearColor, h.farColor, h.heightColor, h.distRange, h.heightRange, h.depthCue);
    }
    void ClearHaze() override {
        if (GrGetActiveDevice())
            GrQueueEnvParams();
    }
    void SetWind(const float direction[3], float gust) override {
        if (GrGetActiveDevice())
            GrQueueDirection(direction, gust);
    }
};

TContextSlot<IEnvDevice, CGrEnvDevice> s_device;

}  // namespace

IEnvDevice* EnvDevice() {
    return s_device.Get();
}

void EnvDeviceSet(IEnvDevice* device) {
    s_device.Set(device);
}

}  // namespace NMap::IEnv
