#include "Game/Gadget/GadgetContext.h"

namespace {

Gadget::IContext s_builtIn;
Gadget::IContext* s_context = &s_builtIn;

}  // namespace

Gadget::IContext* GadgetContext() {
    return s_context;
}

void GadgetContextSet(Gadget::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
