#include "Game/Composite/CompositeContext.h"

namespace {

Composite::IContext s_builtIn;
Composite::IContext* s_context = &s_builtIn;

}  // namespace

Composite::IContext* CompositeContext() {
    return s_context;
}

void CompositeContextSet(Composite::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
