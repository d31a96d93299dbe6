#pragma once
// Texture animations of model materials: flipbooks over texture atlases,
// scrolls, and oscillating scales and rotations about the texture centre.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Model/ModelFileFormat.h"

namespace NModel {

// The record (ModelFileFormat.h): flags (bit 0 random start frame, bit 1
// blend frames), uv index, flipbook columns, rows and count, fps, scroll,
// scroll frequency, scale, scale frequency, and rotate[0] the rotation
// amplitude, rotate[1] its frequency.
static_assert(sizeof(ModelMaterialTexTransform) == 53);

constexpr uint32_t TEX_TRANSFORM_FLAG_RANDOM_START = 0x1;
constexpr uint32_t TEX_TRANSFORM_FLAG_BLEND = 0x2;

// The records of a material.
uint32_t ModelTexTransformCount(const ModelMaterialData* material);
const ModelMaterialTexTransform* ModelTexTransformAt(const ModelMaterialData* material, uint32_t index);

// The transform of a record at clock t from its start frame; with the
// blend bit, *blend (when given) gets the frame-blend constant and true is
// returned.
bool ModelTexTransformEvaluate(const ModelMaterialTexTransform& record, uint32_t startFrame, float t, Mat34* out,
                               float blend[4]);

}  // namespace NModel
