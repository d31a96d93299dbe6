#include "Game/DynEvent/DynEventContext.h"

namespace {

DynEvent::IContext s_builtIn;
DynEvent::IContext* s_context = &s_builtIn;

}  // namespace

DynEvent::IContext* DynEventContext() {
    return s_context;
}

void DynEventContextSet(DynEvent::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
