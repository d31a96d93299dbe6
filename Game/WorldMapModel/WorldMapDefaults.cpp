#include "Game/WorldMapModel/WorldMapDefaults.h"

namespace {

// Constant data: nothing to build at start-up.
constexpr WorldMapDefaults WORLD_MAP_DEFAULTS = {
    {100, 100, 550, 330},
    {-1, -1, -1, -1},
    {u"Any"},
};

}  // namespace

const WorldMapDefaults* WorldMapGetDefaults() {
    return &WORLD_MAP_DEFAULTS;
}
