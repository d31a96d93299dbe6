#include "Game/Marker/MarkerContext.h"

namespace {

Marker::IContext s_builtIn;
Marker::IContext* s_context = &s_builtIn;

}  // namespace

Marker::IContext* MarkerContext() {
    return s_context;
}

void MarkerContextSet(Marker::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
