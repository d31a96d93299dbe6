#pragma once
// The wipe shaders: the image wiped in and out through a mask (shader 9,
// UI_SHADER_WIPE) and the screen-edge bands wiped in by one value (shader
// 10), both the program of Data/Shaders/UiWipe.asm, fed the parameter vector
// of the material cache's GetWipeParams: {wipe-in, wipe-out, 0, 0}, each
// clamped to 0..1.

#include <cstdint>

constexpr uint32_t UI_SHADER_WIPE_BANDS = 10;

// True when a draw through a wipe shader with this parameter vector shows
// no texel at all, so that it can be left out: a wipe-in of 0 has shown
// nothing yet, a wipe-out of 1 has taken everything away.
inline bool UiWipeShowsNothing(const float params[4]) {
    return params[0] <= 0.0f || params[1] >= 1.0f;
}
