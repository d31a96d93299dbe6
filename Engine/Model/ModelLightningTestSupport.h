#pragma once
// A model file with one lightning system, for the model tests and the model
// file fuzz target's seeds.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelEffectTestSupport.h"
#include "Services/Token/Token.h"

#include <vector>

namespace ModelTest {

inline constexpr uint32_t LIGHTNING_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD0;

// A system of one bolt firing ten times a second from a root node on
// "L:hand" to a node on "root" and to one on a bone the skeleton lacks.
struct LightningRecords {
    NModel::ModelLightningNode nodes[3]{};
    uint16_t rootChildren[2] = {1, 2};
    uint16_t leafChildren[1] = {0};  // used by the tests that make a loop
    uint16_t nodeIndices[3] = {0, 1, 2};
    uint16_t boltIndices[1] = {0};
    NModel::ModelLightningBolt bolt{};
    NModel::ModelLightningSystem system{};
    NModel::ModelLightningData data{};

    LightningRecords() {
        nodes[0].bone = TokenFromStringA("L:hand");
        nodes[0].flags = 0x2;  // a root
        nodes[0].childrenIndices = {2, rootChildren};
        nodes[1].bone = TokenFromStringA("root");
        nodes[2].bone = TokenFromStringA("nowhere");
        for (NModel::ModelLightningNode& n : nodes)
            n.probability = 100;
        bolt.bone = TokenFromStringA("L:hand");
        bolt.nodeIndices = {3, nodeIndices};
        for (int c = 0; c < 3; ++c)
            bolt.colorBegin[c] = bolt.colorEnd[c] = 0xFFFFFFFFu;
        bolt.frequency = 10;
        bolt.groupMin = bolt.groupMax = 1;
        bolt.probability = 100;
        bolt.lifetime[0] = bolt.lifetime[1] = 1;
        bolt.opacity[0] = bolt.opacity[1] = 1;
        bolt.thicknessRange[0] = bolt.thicknessRange[1] = 1;
        bolt.texScale = 1;
        system.boltIndices = {1, boltIndices};
        system.fvf = LIGHTNING_FVF;
        system.materialIndex = 0;
        data.systems = {1, &system};
        data.bolts = {1, &bolt};
        data.nodes = {3, nodes};
    }
};

inline std::vector<uint8_t> LightningFile(LightningRecords& records) {
    return EffectModelFile("lightning", [&](NModel::CModelFileWriter& writer) { writer.SetLightningData(&records.data); });
}

}  // namespace ModelTest
