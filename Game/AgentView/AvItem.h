#pragma once
// The view of an item lying in the world: its constants and where its model
// stands on the ground.

#include "Core/Basics/Vector.h"

namespace AgentView {

constexpr uint64_t AV_ITEM_IDLE_ANIMATION = 0x00000000172AB1D5ull;
constexpr float AV_ITEM_GROUND_RANGE = 36.0f;
constexpr uint32_t AV_ITEM_GROUND_RAY_MASK = 0x1E10;
constexpr char16_t AV_ITEM_SPARKLE_EFFECT[] = u"Vlm.Common.Effect.Common Ground Sparkle On";

// The model's transform for an item whose centre is centre and whose
// direction is direction (z grows downward): on the ground hit within 36
// units above or below the centre, up along the surface normal; without a
// hit at the centre facing along the direction. False, with an Error line,
// when a vector is not a unit vector within 0.01 (the transform then faces
// along the direction from the centre as far as it can).
bool AvItemGroundTransform(const Vec3& centre, const Vec3& direction, Mat34* out);

}  // namespace AgentView
