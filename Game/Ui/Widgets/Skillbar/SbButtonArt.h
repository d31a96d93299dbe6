#pragma once
// Icon-button art of the skill bar's buttons given as archive file ids with
// their art size and the part of the art that covers the button.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

namespace Ui {
namespace Skillbar {

// Up to four state pictures (normal, hover, pressed, disabled); 0: none.
void SkillbarSetButtonArt(FrameId button, const uint32_t files[4], Vec2 artSize, const RectF& region);

}  // namespace Skillbar
}  // namespace Ui
