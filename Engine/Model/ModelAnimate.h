#pragma once
// Process-wide state of the per-frame animation update and the animate
// pass: their counters, the speed-variation accumulator and the one-time
// reports.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace NModel {

// The speed table that speed variation picks from.
constexpr uint32_t MODEL_SPEED_VARIATION_COUNT = 7;
extern const float MODEL_SPEED_VARIATION[MODEL_SPEED_VARIATION_COUNT];

class CModel;

}  // namespace NModel

// Sizes the model's bone bits to its skeleton, all set or all clear.
void ModelSetAllBoneBits(NModel::CModel* model, bool shown);

// A transform the graphics layer accepts: finite basis rows and each
// translation component below 1,000,000 in magnitude.
bool ModelTransformIsValid(const Mat34& m);
// Animate passes and animation updates since the last reset.
uint32_t ModelGetAnimatedCount();
uint32_t ModelGetAnimatedCount2();
void ModelResetAnimateCounts();
uint32_t ModelGetSpeedVariationAccumulator();
void ModelSetSpeedVariationAccumulator(uint32_t value);
// Lets the once-a-process reports of the animate pass and of plays print
// again.
void ModelResetAnimateReports();
void ModelResetPlayReport();
// The built-in test bone rig on every model animated from now on (off at
// start).
void ModelEnableTestBoneRig(bool on = true);
// Bone adjustments of the geometry files (on at start).
void ModelSetBoneAdjustEnabled(bool on);
bool ModelGetBoneAdjustEnabled();
