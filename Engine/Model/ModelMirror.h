#pragma once
// The mirror specification of a skeleton: each bone's partner on the other
// side, found by name through the skeleton data's bone symmetries. A pose
// is mirrored by swapping every pair's local transforms and reflecting all
// of them across the plane x = 0.

#include "Core/Basics/Types.h"
#include "Kits/Model/ModelKit.h"

#include <vector>

namespace NModel {

struct ModelBoneSymmetry;

struct ModelMirrorSpec {
    std::vector<uint32_t> partner;  // one a bone; the bone itself when it has none
};

// Null when there are no symmetries or no skeleton.
ModelMirrorSpec* ModelMirrorSpecCreate(const Kit::KitSkeleton* skeleton, uint32_t symmetryCount,
                                       const ModelBoneSymmetry* symmetries);
void ModelMirrorSpecFree(ModelMirrorSpec* spec);
// The partners as the kit's controls take them; valid while the spec lives.
Kit::KitMirrorMap ModelMirrorKitMap(const ModelMirrorSpec& spec);
// Mirrors the first boneCount bones of the local pose.
void ModelMirrorLocalPose(const ModelMirrorSpec& spec, Kit::KitLocalPose* pose, uint32_t boneCount);

}  // namespace NModel
