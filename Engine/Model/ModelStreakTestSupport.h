#pragma once
// A model file with one streak, for the model tests and the model file
// fuzz target's seeds.

#include "Engine/Model/ModelEffectTestSupport.h"
#include "Services/Token/Token.h"

#include <vector>

namespace ModelTest {

// A streak on "L:hand" with three anchors: two on the hand and one on a
// bone the skeleton lacks.
struct StreakRecords {
    NModel::ModelStreakAnchor anchors[3]{};
    uint32_t anchorIndices[3] = {0, 1, 2};
    NModel::ModelStreak streak{};
    NModel::ModelStreakData data{};

    StreakRecords() {
        for (NModel::ModelStreakAnchor& a : anchors) {
            a.bone = TokenFromStringA("L:hand");
            a.colorStart = a.colorEnd = 0xFFFFFFFFu;
            a.falloff = 1.0f;
            a.lifetime = 2.0f;
        }
        anchors[1].bone = TokenFromStringA("nowhere");
        anchors[2].texV = 1.0f;
        streak.anchorIndices = {3, anchorIndices};
        streak.bone = TokenFromStringA("L:hand");
        streak.materialIndex = 0;
        streak.spawnDist = 0.01f;
        streak.texScale = 1.0f;
        data.streaks = {1, &streak};
        data.anchors = {3, anchors};
    }
};

inline std::vector<uint8_t> StreakFile(StreakRecords& records) {
    return EffectModelFile("streak", [&](NModel::CModelFileWriter& writer) { writer.SetStreakData(&records.data); });
}

}  // namespace ModelTest
