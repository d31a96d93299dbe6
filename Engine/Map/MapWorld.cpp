#include "Engine/Map/MapWorld.h"

namespace {

Map::IContext s_builtIn;
Map::IContext* s_context = &s_builtIn;

}  // namespace

Map::IContext* MapWorld() {
    return s_context;
}

void MapWorldSet(Map::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
