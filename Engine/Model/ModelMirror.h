#pragma once
// The mirror pairing of a skeleton: each bone's partner on the other
// side, found by name through the skeleton data's bone symmetries. A pose
// is mirrored by swapping every pair's local transforms and reflecting all
// of them across the plane x = 0.

#include "Core/Basics/Types.h"
#include "Kits/Model/ModelKit.h"

#include <vector>

namespace NModel {

struct ModelBoneSymmetry;

struct ModelMirrorPairs {
    std::vector<uint32_t> partner;  // one a bone; the bone itself when it has none
};

// Null when there are no symmetries or no skeleton.
ModelMirrorPairs* ModelMirrorPairsCreate(const Kit::KitSkeleton* skeleton, uint32_t symmetryCount,
                                       const ModelBoneSymmetry* symmetries);
void ModelMirrorPairsFree(ModelMirrorPairs* pairs);
// The partners as the kit's controls take them; valid while the pairs live.
Kit::KitMirrorMap ModelMirrorKitMap(const ModelMirrorPairs& pairs);
// Mirrors the first boneCount bones of the local pose.
void ModelMirrorLocalPose(const ModelMirrorPairs& pairs, Kit::KitLocalPose* pose, uint32_t boneCount);

}  // namespace NModel
