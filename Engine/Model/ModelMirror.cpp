/*
 * Pairs each bone of a skeleton with its mirror image and reflects local poses through those
 * pairs. ModelMirrorPairsCreate works out one partner index a bone, ModelMirrorKitMap lends that
 * array to the kit without copying it, and ModelMirrorLocalPose uses it to swap and reflect. The
 * caller owns the pairs until ModelMirrorPairsFree.
 */
#include "Engine/Model/ModelMirror.h"

#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"

#include <cstring>
#include <utility>

namespace NModel {

ModelMirrorPairs* ModelMirrorPairsCreate(const Kit::KitSkeleton* skeleton, uint32_t symmetryCount,
                                       const ModelBoneSymmetry* symmetries) {
    if (!skeleton || !symmetryCount || !symmetries)
        return nullptr;
    // Both ways: each of a record's tokens names the other.
    std::vector<ModelBoneSymmetry> both;
    for (uint32_t i = 0; i < symmetryCount; ++i) {
        ModelBoneSymmetry s;
        // Copied bytewise, which asks nothing of the alignment of the source record.
        memcpy(&s, &symmetries[i], sizeof(s));
        both.push_back(s);
        both.push_back({s.partner, s.bone});
    }
    const ModelGrannySymmetryTable table = {static_cast<uint32_t>(both.size()), both.data()};
    auto* pairs = new ModelMirrorPairs;
    pairs->partner.resize(skeleton->BoneCount);
    for (uint32_t b = 0; b < skeleton->BoneCount; ++b) {
        // A bone starts as its own partner and stays so when it has no name, when its name mirrors
        // to itself, or when no bone bears the mirrored name.
        pairs->partner[b] = b;
        const char* name = skeleton->Bones[b].Name;
        if (!name)
            continue;
        char mirrored[256];
        ModelGrannyMirrorName(name, mirrored, sizeof(mirrored), &table);
        if (!strcmp(mirrored, name))
            continue;
        // The first bone with the mirrored name wins, so a duplicate further on is never a
        // partner.
        for (uint32_t o = 0; o < skeleton->BoneCount; ++o)
            if (skeleton->Bones[o].Name && !strcmp(skeleton->Bones[o].Name, mirrored)) {
                pairs->partner[b] = o;
                break;
            }
    }
    return pairs;
}

Kit::KitMirrorMap ModelMirrorKitMap(const ModelMirrorPairs& pairs) {
    return {static_cast<uint32_t>(pairs.partner.size()), pairs.partner.data()};
}

void ModelMirrorPairsFree(ModelMirrorPairs* pairs) {
    delete pairs;
}

void ModelMirrorLocalPose(const ModelMirrorPairs& pairs, Kit::KitLocalPose* pose, uint32_t boneCount) {
    const uint32_t count = boneCount < pairs.partner.size() ? boneCount : static_cast<uint32_t>(pairs.partner.size());
    for (uint32_t b = 0; b < count; ++b) {
        const uint32_t p = pairs.partner[b];
        // A pair is swapped once, from its lower bone; a partner outside
        // the pose is left alone.
        if (p > b && p < count)
            std::swap(*Kit::KitGetLocalPoseTransform(pose, b), *Kit::KitGetLocalPoseTransform(pose, p));
    }
    // Runs after all the swaps, so a bone is reflected once whether or not it moved. Negating y
    // and z of the rotation while x and w stay is the reflection in x = 0.
    for (uint32_t b = 0; b < count; ++b) {
        Kit::KitTransform& t = *Kit::KitGetLocalPoseTransform(pose, b);
        t.Position[0] = -t.Position[0];
        t.Orientation[1] = -t.Orientation[1];
        t.Orientation[2] = -t.Orientation[2];
        // The reflection of the scale-shear: M S M with M = diag(-1, 1, 1).
        for (int i = 1; i < 3; ++i) {
            t.ScaleShear[0][i] = -t.ScaleShear[0][i];
            t.ScaleShear[i][0] = -t.ScaleShear[i][0];
        }
    }
}

}  // namespace NModel
