#include "Game/Poi/PoiContext.h"

namespace {

Poi::IContext s_builtIn;
Poi::IContext* s_context = &s_builtIn;

}  // namespace

Poi::IContext* PoiContext() {
    return s_context;
}

void PoiContextSet(Poi::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
