#pragma once
// What the layers sample beside bones, taken into the model: bone
// visibility tracks, texture transforms, material constants, and the
// parameters of the lights, winds, cloud emitters, lightning bolts and
// streak anchors of the model.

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

// The ten emitter arguments of a cloud emitter's channels, in the setter's
// order (channels 0-6, 8, 7, 9; null without weight): channel 6 is a rate
// given as its period (1e38 for a rate not above 0), channel 0 is kept in
// [0, 60] and left out at 0. any tells whether a channel has weight.
void ModelAnimCloudEmitterArguments(const CFloatAccumulator& acc, float storage[10], const float* arguments[10],
                                    bool* any);

}  // namespace NModel
