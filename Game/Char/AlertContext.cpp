#include "Game/Char/AlertContext.h"

namespace {

Alert::IContext s_builtIn;
Alert::IContext* s_context = &s_builtIn;

}  // namespace

Alert::IContext* AlertContext() {
    return s_context;
}

void AlertContextSet(Alert::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
