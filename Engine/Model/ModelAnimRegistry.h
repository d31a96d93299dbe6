#pragma once
// The registries the animation data fills for the model runtime: animation
// fallbacks (a key and the keys to play in its place) and inverse-kinematics
// configurations. Least form until the model runtime reads them: the records
// are kept and can be looked up, nothing plays them yet.

#include "Core/Basics/Types.h"

struct ModelIkJointPair {
    uint32_t a;
    uint32_t b;
};

struct ModelIkConfig {
    uint32_t values[6];
    float floats[4];
    uint32_t jointCount;
    const ModelIkJointPair* pairs;
    const float* weights;
    const float* limits;
    const float* stiffness;
    uint32_t flags;  // bits 0-2
};

void AnimFallbackRegistryClear();
void AnimFallbackRegistryAdd(uint64_t key, const uint64_t* fallbacks, uint32_t count);
// The fallbacks of a key (count 0 and null when it has none).
const uint64_t* AnimFallbackRegistryFind(uint64_t key, uint32_t* count);

void ModelIkRegistryClear();
// The configuration and its arrays are copied.
void ModelIkRegistryAdd(const ModelIkConfig& config);
uint32_t ModelIkRegistryCount();
