#include "Engine/Model/ModelMirror.h"

#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"

#include <cstring>
#include <utility>

namespace NModel {

ModelMirrorSpec* ModelMirrorSpecCreate(const Kit::KitSkeleton* skeleton, uint32_t symmetryCount,
                                       const ModelBoneSymmetry* symmetries) {
    if (!skeleton || !symmetryCount || !symmetries)
        return nullptr;
    // Both ways: each of a record's tokens names the other.
    std::vector<ModelBoneSymmetry> both;
    for (uint32_t i = 0; i < symmetryCount; ++i) {
        ModelBoneSymmetry s;
        memcpy(&s, &symmetries[i], sizeof(s));
        both.push_back(s);
        both.push_back({s.partner, s.bone});
    }
    const ModelGrannySymmetryTable table = {static_cast<uint32_t>(both.size()), both.data()};
    auto* spec = new ModelMirrorSpec;
    spec->partner.resize(skeleton->BoneCount);
    for (uint32_t b = 0; b < skeleton->BoneCount; ++b) {
        spec->partner[b] = b;
        const char* name = skeleton->Bones[b].Name;
        if (!name)
            continue;
        char mirrored[256];
        ModelGrannyMirrorName(name, mirrored, sizeof(mirrored), &table);
        if (!strcmp(mirrored, name))
            continue;
        for (uint32_t o = 0; o < skeleton->BoneCount; ++o)
            if (skeleton->Bones[o].Name && !strcmp(skeleton->Bones[o].Name, mirrored)) {
                spec->partner[b] = o;
                break;
            }
    }
    return spec;
}

Kit::KitMirrorMap ModelMirrorKitMap(const ModelMirrorSpec& spec) {
    return {static_cast<uint32_t>(spec.partner.size()), spec.partner.data()};
}

void ModelMirrorSpecFree(ModelMirrorSpec* spec) {
    delete spec;
}

void ModelMirrorLocalPose(const ModelMirrorSpec& spec, Kit::KitLocalPose* pose, uint32_t boneCount) {
    const uint32_t count = boneCount < spec.partner.size() ? boneCount : static_cast<uint32_t>(spec.partner.size());
    for (uint32_t b = 0; b < count; ++b) {
        const uint32_t p = spec.partner[b];
        // A pair is swapped once, from its lower bone; a partner outside
        // the pose is left alone.
        if (p > b && p < count)
            std::swap(*Kit::KitGetLocalPoseTransform(pose, b), *Kit::KitGetLocalPoseTransform(pose, p));
    }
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
