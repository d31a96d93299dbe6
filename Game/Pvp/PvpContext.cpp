#include "Game/Pvp/PvpContext.h"

namespace {

Pvp::IContext s_builtIn;
Pvp::IContext* s_context = &s_builtIn;

}  // namespace

Pvp::IContext* PvpContext() {
    return s_context;
}

void PvpContextSet(Pvp::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
