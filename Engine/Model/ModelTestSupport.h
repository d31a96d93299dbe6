#pragma once
// For tests of the model runtime: an asset loader over files held in
// memory (names compared without case), whose reads end when the asset
// notifications are pumped, and small model files written by the model
// file writer.

#include "Core/Basics/Str.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/AssetMemoryBackend.h"
#include "Services/Token/Token.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace ModelTest {

using CMemoryAssets = AssetTest::CMemoryAssets;

// A quad of position, normal and one texture coordinate set, bound to bones
// named "root" and "L:hand".
struct CQuadMesh {
    float vertices[4][8] = {{0, 0, 0, 0, 0, 1, 0, 0}, {2, 0, 0, 0, 0, 1, 1, 0}, {0, 3, 0, 0, 0, 1, 0, 1},
                            {2, 3, 4, 0, 0, 1, 1, 1}};
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    Kit::KitVertexMember layout[4] = {
        {Kit::KIT_MEMBER_REAL32, "Position", nullptr, 3, {}},
        {Kit::KIT_MEMBER_REAL32, "Normal", nullptr, 3, {}},
        {Kit::KIT_MEMBER_REAL32, "TextureCoordinates0", nullptr, 2, {}},
        {Kit::KIT_MEMBER_END, nullptr, nullptr, 0, {}},
    };
    Kit::KitVertexData data{layout, 4, sizeof(vertices), reinterpret_cast<uint8_t*>(vertices)};
    Kit::KitTopology topology{6, indices};
    Kit::KitBoneBinding bindings[2] = {{"root", {}, {}}, {"L:hand", {}, {}}};
    Kit::KitMesh mesh{"quad", &data, 0, nullptr, &topology, 2, bindings};
};

// A chain of bones of the names (each the child of the one before), all at
// rest at the origin.
inline std::vector<Kit::KitBone> NamedBones(const std::vector<const char*>& names) {
    std::vector<Kit::KitBone> bones(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        bones[i] = {};
        bones[i].Name = names[i];
        bones[i].ParentIndex = static_cast<int32_t>(i) - 1;
        Kit::KitMakeIdentity(&bones[i].LocalTransform);
        for (int k = 0; k < 4; ++k)
            bones[i].InverseWorld4x4[k][k] = 1.0f;
    }
    return bones;
}

inline std::vector<Kit::KitBone> TwoBones() {
    return NamedBones({"root", "L:hand"});
}

inline std::vector<uint8_t> Bytes(TFArray<uint8_t>& array) {
    return std::vector<uint8_t>(array.Ptr(), array.Ptr() + array.Count());
}

// A model file with the quad mesh (bounds left zero) and two bones.
inline std::vector<uint8_t> QuadModelFile() {
    CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("quad model", "quad skeleton", TwoBones());
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// An animation that holds the hand ("L:hand") at x for its duration.
struct HandHold {
    const char* name;
    float x;
    float duration = 1.0f;
    // Vector tracks of the animation's track group.
    uint32_t vectorCount = 0;
    Kit::KitVectorTrack* vectors = nullptr;
};

// The quad model with the bones (TwoBones when empty), one animation a
// hold (the name's token its token) and the compounds; edit, when given,
// sees each added animation's record before the file is written.
template <typename Edit = std::nullptr_t>
std::vector<uint8_t> HandHoldFile(const std::vector<HandHold>& holds, const std::vector<const char*>& boneNames = {},
                                  Edit edit = nullptr,
                                  const std::vector<NModel::ModelCompoundAnimationData>& compounds = {}) {
    static float times[1] = {0.0f};
    std::vector<std::array<float, 3>> positions(holds.size());
    std::vector<Kit::KitTransformTrack> tracks(holds.size());
    std::vector<Kit::KitTrackGroup> groups(holds.size());
    CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("held", "skeleton", boneNames.empty() ? TwoBones() : NamedBones(boneNames));
    for (size_t i = 0; i < holds.size(); ++i) {
        positions[i] = {holds[i].x, 0.0f, 0.0f};
        tracks[i] = {"L:hand", 1, times, 3, positions[i].data(), 0, nullptr, 0, nullptr};
        groups[i] = {"g", 1, &tracks[i], holds[i].vectorCount, holds[i].vectors};
        const uint32_t index = writer.AddAnimation(TokenFromStringA(holds[i].name),
                                                   {holds[i].name, holds[i].duration, 1.0f / 30, 1, &groups[i]});
        if constexpr (!std::is_same_v<Edit, std::nullptr_t>)
            edit(i, writer.AnimationRecord(index));
    }
    for (const NModel::ModelCompoundAnimationData& compound : compounds)
        writer.AddCompound(compound);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

}  // namespace ModelTest
