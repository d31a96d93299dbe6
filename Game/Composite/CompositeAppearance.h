#pragma once
// The appearance record from which a composite character model is made and
// which it gives back: the race token and its 8-byte part entries (0 for a
// part the appearance does not choose).

#include "Core/Basics/Types.h"

namespace Composite {

constexpr uint32_t COMPOSITE_APPEARANCE_ENTRIES = 16;
// The composite kind of a character preview.
constexpr uint32_t COMPOSITE_KIND_PREVIEW = 3;

// A dye colour as material values.
struct DyeColor {
    float brightness;
    float contrast;
    float hue;
    float saturation;
    float lightness;
};
constexpr uint32_t COMPOSITE_PART_DYES = 4;

// The default garments of a character body, worn where its appearance
// chooses none: the first for sex 1 only, the second for both.
constexpr uint64_t COMPOSITE_DEFAULT_GARMENT_SEX1 = 0x000D32096F2291D5ull;
constexpr uint64_t COMPOSITE_DEFAULT_GARMENT = 0x003132096F2291D5ull;

struct AppearanceRecord {
    uint64_t raceToken;
    uint64_t entries[COMPOSITE_APPEARANCE_ENTRIES];
};

}  // namespace Composite
