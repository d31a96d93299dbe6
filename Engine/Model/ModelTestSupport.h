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

#include <cstring>
#include <map>
#include <string>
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

inline std::vector<Kit::KitBone> TwoBones() {
    std::vector<Kit::KitBone> bones(2);
    const char* names[2] = {"root", "L:hand"};
    for (int i = 0; i < 2; ++i) {
        bones[i] = {};
        bones[i].Name = names[i];
        bones[i].ParentIndex = i - 1;
        Kit::KitMakeIdentity(&bones[i].LocalTransform);
        for (int k = 0; k < 4; ++k)
            bones[i].InverseWorld4x4[k][k] = 1.0f;
    }
    return bones;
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

}  // namespace ModelTest
