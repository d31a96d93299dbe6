#pragma once
// Animated collision shapes of a model file's collision chunk: the
// collision animation of an animation token, the object that moves a
// shape, and its key frames sampled at a time.

#include "Core/Basics/Vector.h"
#include "Engine/Model/ModelFileFormat.h"

namespace NModel {

// The animation of the token, or else of the token without its number.
const ModelCollisionAnimationV10* ModelFindCollisionAnimation(const ModelFileCollisionV10* chunk, uint64_t token);
// The first object of the animation that moves the shape; null for none.
const ModelCollisionAnimatedObjectV10* ModelFindCollisionObject(const ModelCollisionAnimationV10* animation,
                                                                uint32_t shapeIndex);
// The object's placement at the time (identity without key frames).
void ModelSampleCollisionKeys(const ModelCollisionAnimatedObjectV10* object, float time, Vec3* position,
                              Quat* orientation);

}  // namespace NModel
