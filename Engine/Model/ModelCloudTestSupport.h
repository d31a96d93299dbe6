#pragma once
// A model file with one particle cloud, for the model tests and the model
// file fuzz target's seeds.

#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelEffectObstacles.h"
#include "Engine/Model/ModelEffectTestSupport.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"

#include <vector>

namespace ModelTest {

inline constexpr uint32_t CLOUD_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD0;

// A cloud of two emitters, one on "L:hand" and one on a bone the skeleton
// lacks, with a sphere obstacle on the hand.
struct CloudRecords {
    NModel::ModelParticleEmitter emitters[2]{};
    uint32_t emitterIndices[2] = {0, 1};
    uint32_t obstacleIndices[1] = {0};
    NModel::ModelParticleCloud cloud{};
    NModel::ModelCloudData data{};
    NModel::ModelObstacleData obstacle{};

    CloudRecords() {
        for (NModel::ModelParticleEmitter& e : emitters) {
            e.bone = TokenFromStringA("L:hand");
            e.spawnPeriod = 0.01f;
            e.spawnProbability = 100;
            e.spawnGroupSize[0] = e.spawnGroupSize[1] = 1;
            e.lifetime[0] = e.lifetime[1] = 2;
            e.scaleInitial[0][0] = e.scaleInitial[0][1] = e.scaleInitial[1][0] = e.scaleInitial[1][1] = 1;
            e.colorBegin[3] = e.colorEnd[3] = 1;
            e.spawnShape = FILE_SPAWN_SPHERE;
        }
        emitters[1].bone = TokenFromStringA("nowhere");
        cloud.fvf = CLOUD_FVF;
        cloud.materialIndex = 0;
        cloud.emitterIndices = {2, emitterIndices};
        cloud.obstacleIndices = {1, obstacleIndices};
        data.clouds = {1, &cloud};
        data.emitters = {2, emitters};
        obstacle.bone = TokenFromStringA("L:hand");
        obstacle.type = FILE_OBSTACLE_SPHERE;
        obstacle.flags = NModel::MODEL_OBSTACLE_FLAG_CLOUD;
        obstacle.radius = 1.0f;
    }
};

inline std::vector<uint8_t> CloudFile(CloudRecords& records) {
    return EffectModelFile("cloud", [&](NModel::CModelFileWriter& writer) {
        writer.AddObstacle(records.obstacle);
        writer.SetCloudData(&records.data);
    });
}

}  // namespace ModelTest
