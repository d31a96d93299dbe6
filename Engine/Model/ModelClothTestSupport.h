#pragma once
// A model file with one strip of cloth hanging from two locked vertices,
// its obstacle and optional soft bodies, for the model tests and the model
// file fuzz target's seeds.

#include "Core/Basics/Math.h"
#include "Engine/Effects/GrCloth.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelEffectTestSupport.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"

#include <vector>

namespace ModelTest {

// A strip of cloth: vertices 0 and 1 locked to "root" at z 0, vertices 2
// and 3 held out level at y 10 by constraints of rest length 10, free to
// swing down under gravity.
struct ClothStrip {
    float vertices[4][5] = {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {0, 10, 0, 0, 1}, {10, 10, 0, 1, 1}};
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    NModel::ModelClothBoneWeight weights[1] = {{TokenFromStringA("root"), 255}};
    NModel::ModelClothMeshGroup groups[4];
    NModel::ModelClothConstraint constraints[2];
    uint32_t obstacleIndices[1] = {0};
    NModel::ModelMatrix43 local = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 5}};
    NModel::ModelObstacleData obstacle{};
    NModel::ModelClothData record{};

    ClothStrip() {
        for (NModel::ModelClothMeshGroup& g : groups)
            g.weights = {1, weights};
        const uint16_t ten = MathFloatToHalf(10.0f);
        constraints[0] = {ten, GR_CLOTH_CONSTRAINT_ORDINARY, 0, 2};
        constraints[1] = {ten, GR_CLOTH_CONSTRAINT_ORDINARY, 1, 3};
        record.materialIndex = 0;
        record.gravity = -1.0f;
        record.weight = 1.0f;
        record.rigidness = 2;
        record.translateWeight = 1.0f;
        record.wind = 0.5f;
        record.mesh = {GR_FVF_POSITION | GR_FVF_TEXCOORD0, {sizeof(vertices), reinterpret_cast<uint8_t*>(vertices)}};
        record.indices = {6, indices};
        record.groups = {4, groups};
        record.lod0Constraints = {2, constraints};
        record.lockCount = 2;
        obstacle.bone = TokenFromStringA("L:hand");
        obstacle.type = FILE_OBSTACLE_SPHERE;
        obstacle.radius = 1.0f;
        obstacle.transform = &local;
    }
    void WithObstacle() { record.obstacleIndices = {1, obstacleIndices}; }
};

inline std::vector<uint8_t> ClothFile(const ClothStrip& strip, const std::vector<NModel::ModelSoftBodyData>& softBodies = {}) {
    CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("cloth", "skeleton", TwoBones());
    writer.AddPermutation(0, {NModel::CModelFileWriter::Material{}});
    writer.AddCloth(strip.record);
    writer.AddObstacle(strip.obstacle);
    for (const NModel::ModelSoftBodyData& body : softBodies)
        writer.AddSoftBody(body);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

}  // namespace ModelTest
