#include "Game/Missile/MissileContext.h"

namespace {

Missile::IContext s_builtIn;
Missile::IContext* s_context = &s_builtIn;

}  // namespace

Missile::IContext* MissileContext() {
    return s_context;
}

void MissileContextSet(Missile::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
