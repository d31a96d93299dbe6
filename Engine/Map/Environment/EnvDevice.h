#pragma once
// What the environment sends to the graphics device: global shader
// constants, the fog (haze) parameters and the wind. The built-in one
// queues them on the device; tests install a recording one.

#include "Core/Basics/Types.h"

namespace NMap::IEnv {

// Haze colours are red, green, blue, alpha floats.
struct EnvHazeParams {
    const float* nearColor;
    const float* farColor;
    const float* heightColor;
    const float* distRange;
    const float* heightRange;
    const float* sunDirRange;  // null for the form without it
    float depthCue;
};

class IEnvDevice {
public:
    virtual ~IEnvDevice() = default;
    virtual void SetShaderConstant(uint32_t hash, const float value[4]) = 0;
    virtual void SetHaze(const EnvHazeParams& haze) = 0;
    // The device's fog parameters zeroed.
    virtual void ClearHaze() = 0;
    virtual void SetWind(const float direction[3], float gust) = 0;
};

IEnvDevice* EnvDevice();
// null installs the built-in one again.
void EnvDeviceSet(IEnvDevice* device);

}  // namespace NMap::IEnv
