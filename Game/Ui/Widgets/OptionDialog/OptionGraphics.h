#pragma once
// The graphics page's display mode list and display value, shared with its
// tests.

#include "Core/Collections/Array.h"

#include <cstdint>

// One entry of the display mode list.
struct OptionGraphicsMode {
    uint32_t mode;  // GR_MODE_FULLSCREEN or GR_MODE_WINDOWED
    uint32_t width;
    uint32_t height;
    uint32_t firstRate;  // index into the rate pool
    uint32_t rateCount;
    uint32_t flags;
};
static_assert(sizeof(OptionGraphicsMode) == 24, "OptionGraphicsMode");
constexpr uint32_t OPTION_GRAPHICS_MODE_FLAG_WINDOWED_FULL_SCREEN = 1;
// Full-screen resolutions shown: more than 23 bits and at least this many pixels.
constexpr uint32_t OPTION_GRAPHICS_MIN_BITS = 24;
constexpr uint64_t OPTION_GRAPHICS_MIN_PIXELS = 786432;

// Windowed, windowed full screen, then every full-screen resolution of the
// device's modes that is kept, sorted by width and height, each with its
// refresh rates ascending (no repeats) in the pool.
void OptionGraphicsBuildModes(TFArray<OptionGraphicsMode>* modes, TFArray<uint32_t>* rates);

// The display value 0.5 to 3.5 and the position 0 to 1000 of its slider.
float OptionGraphicsValueFromSlider(int32_t position);
int32_t OptionGraphicsSliderFromValue(float value);

enum : int32_t {
    OPTION_GRAPHICS_CHILD_QUALITY_STATE = 2,
    OPTION_GRAPHICS_CHILD_PRESET = 5,
    OPTION_GRAPHICS_CHILD_MODE = 8,
    OPTION_GRAPHICS_CHILD_RATE = 10,
    OPTION_GRAPHICS_CHILD_INTERFACE = 12,
    OPTION_GRAPHICS_CHILD_ANTI_ALIAS = 14,
    OPTION_GRAPHICS_CHILD_TERRAIN = 16,
    OPTION_GRAPHICS_CHILD_REFLECTIONS = 18,
    OPTION_GRAPHICS_CHILD_TEXTURE = 20,
    OPTION_GRAPHICS_CHILD_SHADOWS = 22,
    OPTION_GRAPHICS_CHILD_SHADER = 24,
    OPTION_GRAPHICS_CHILD_POST = 26,
    OPTION_GRAPHICS_CHILD_VALUE_BOX = 28,
    OPTION_GRAPHICS_CHILD_VALUE = 29,
    OPTION_GRAPHICS_CHILD_HIGH_RES = 30,
    OPTION_GRAPHICS_CHILD_STEREO = 31,
    OPTION_GRAPHICS_CHILD_VSYNC = 32,
    OPTION_GRAPHICS_CHILD_LINK = 33,
    OPTION_GRAPHICS_CHILD_DETECT = 34,
    OPTION_GRAPHICS_CHILD_CONFIRM = 35,
    OPTION_GRAPHICS_CHILD_FAILED = 36,
};
constexpr uint32_t OPTION_GRAPHICS_CONFIRM_SECONDS = 15;
