#pragma once
// The streaks of a model: one graphics streak per streak record of the
// model file that the selected permutation draws, with its anchors on
// bones. Each streak is a submodel of the graphics model, drawn from the
// streak's dynaset. The animate pass places the anchors at their bones and
// steps the streaks.
//
// The file's streak and anchor flags are the effects layer's own: they
// pass as they are.

#include "Core/Basics/Vector.h"
#include "Engine/Model/ModelEffectBuild.h"

#include <vector>

class IGrStreak;

namespace NModel {

struct ModelStreakAnchorEntry {
    int32_t bone;
    uint64_t token;  // the file's bone token, which animations name it by
    uint32_t anchor;  // index in the streak
    uint32_t colorStart;  // the file's colours, which animations change
    uint32_t colorEnd;
};

struct ModelStreakEntry {
    IGrStreak* streak;
    uint32_t submodel;
    int32_t bone;  // -1 without a bone: always emitting
    uint64_t token;  // the file's bone token, which animations name it by
    bool local;    // anchors take their bones' local transforms
    std::vector<ModelStreakAnchorEntry> anchors;
};

struct ModelStreakComponent {
    std::vector<ModelStreakEntry> streaks;
};

// Appends a submodel for every streak whose material the permutation's list
// holds; records that do not describe a usable streak are logged and
// skipped, anchors on missing bones too. Returns the number of submodels
// added.
uint32_t ModelStreaksBuild(CModel* model, const ModelFileData* data, uint32_t materialCount,
                           const ModelMaterialData* const* materials, const ModelEffectBuildOut& out);
void ModelStreaksRelease(CModel* model);
// Every anchor back to the file's colours.
void ModelStreaksResetDefaults(CModel* model);
// Places the anchors, switches emission with the bones and steps the streaks.
void ModelStreaksUpdate(CModel* model, float t, const Vec3& windForce);
// The longest time a streak's segments still live; 0 without streaks.
float ModelStreaksTimeLeft(const CModel* model);

}  // namespace NModel
