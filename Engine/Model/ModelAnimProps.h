#pragma once
// What the layers sample beside bones, taken into the model: bone
// visibility tracks, texture transforms, material constants, and the
// parameters of the lights and winds on the model's bones.

#include "Core/Basics/Types.h"

namespace Kit {
struct KitTrackMask;
}

namespace NModel {

class CFloatAccumulator;
class CModel;
struct ModelAnimationData;

// The two rows of a texture transform from its five channels (angle,
// scale u, scale v, offset u, offset v; defaults where a channel has no
// weight), turning and scaling around the texture's centre.
void ModelAnimTextureRows(const CFloatAccumulator& channels, float rows[8]);

}  // namespace NModel
