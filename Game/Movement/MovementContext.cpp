#include "Game/Movement/MovementContext.h"

namespace {

Movement::IContext s_builtIn;
Movement::IContext* s_context = &s_builtIn;

}  // namespace

Movement::IContext* MovementContext() {
    return s_context;
}

void MovementContextSet(Movement::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
