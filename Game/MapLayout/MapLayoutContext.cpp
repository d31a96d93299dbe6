#include "Game/MapLayout/MapLayoutContext.h"

namespace {

MapLayout::IContext s_builtIn;
MapLayout::IContext* s_context = &s_builtIn;

}  // namespace

MapLayout::IContext* MapLayoutContext() {
    return s_context;
}

void MapLayoutContextSet(MapLayout::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
