#include "Engine/Map/MapPortalContext.h"

namespace {

MapPortal::IContext s_builtIn;
MapPortal::IContext* s_context = &s_builtIn;

}  // namespace

MapPortal::IContext* MapPortalContext() {
    return s_context;
}

void MapPortalContextSet(MapPortal::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
