#pragma once
// The model content's table-indexed statics, which come from the scene
// file: out-of-range indices are logged to the cinema log and clamped.

#include "Core/Basics/Types.h"

namespace Cinema {

constexpr uint32_t SHADOW_RESOLUTION[4] = {512, 1024, 2048, 4096};
// Render flags of the model's render modes.
constexpr uint32_t CIN_RENDER_MODE_FLAGS[4] = {0x2CC22, 0x1081, 0x471582, 0x18011ED};

// Static 48: the shadow resolution's index.
uint32_t CinShadowResolution(float index);
// Static 35: the render mode, an index into the render-flag table.
uint32_t CinRenderModeFlags(float mode);

}  // namespace Cinema
