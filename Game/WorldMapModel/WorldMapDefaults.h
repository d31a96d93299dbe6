#pragma once
// The world map model's defaults record: four default values, four indices
// that start unset (-1), and an eight-entry table of filter names whose
// first entry is "Any".

#include "Core/Basics/Types.h"

constexpr uint32_t WORLD_MAP_DEFAULT_VALUES = 4;
constexpr uint32_t WORLD_MAP_DEFAULT_INDICES = 4;
constexpr uint32_t WORLD_MAP_DEFAULT_NAMES = 8;

struct WorldMapDefaults {
    uint32_t values[WORLD_MAP_DEFAULT_VALUES];
    int32_t indices[WORLD_MAP_DEFAULT_INDICES];
    const wchar* names[WORLD_MAP_DEFAULT_NAMES];
};

const WorldMapDefaults* WorldMapGetDefaults();
