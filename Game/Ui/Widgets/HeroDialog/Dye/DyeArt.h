#pragma once
// UI art of the dye widgets: one file's art tinted and turned by quarter
// turns over a rect, and the colour a dye shows for a material kind.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"
#include "Game/Ui/Services/DyeManager/DyeManager.h"

namespace Ui::DyeUi {

constexpr Vec2 DYE_ART_SIZE = {32.0f, 32.0f};

// The art of the file (material size 32 x 32) over rect in the colour
// (0xAARRGGBB), its texture turned by quarterTurns.
void DyeDrawArt(FrameId frame, uint32_t fileId, uint32_t argb, const RectF& rect, uint32_t quarterTurns,
                uint32_t layer = 0, Vec2 materialSize = DYE_ART_SIZE);
// The dye's colour for the material kind, opaque; white without a dye.
uint32_t DyeArgb(Ui::Dye dye, uint32_t materialKind);

}  // namespace Ui::DyeUi
