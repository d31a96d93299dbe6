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

// Adds one control's hide values (1 from a track's first key to its second,
// its third to its fourth, ...; 0 elsewhere and for bones without a track)
// for every bone, weighted by weight times the mask's bone weight.
void ModelAnimSampleVisibility(const CModel* model, const ModelAnimationData* animation, float clock, float weight,
                               const Kit::KitTrackMask* mask, CFloatAccumulator* visibility);
// The two rows of a texture transform from its five channels (angle,
// scale u, scale v, offset u, offset v; defaults where a channel has no
// weight), turning and scaling around the texture's centre.
void ModelAnimTextureRows(const CFloatAccumulator& channels, float rows[8]);

}  // namespace NModel
