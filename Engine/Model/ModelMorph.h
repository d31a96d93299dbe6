#pragma once
// A morph target's weight, as models store them and merges bake them.

#include "Core/Basics/Types.h"

namespace NModel {

struct ModelMorphWeight {
    uint64_t key;  // the morph target's token
    float weight;
    uint32_t word;
};

}  // namespace NModel
