#include "Game/Emblem/EmblemContext.h"

namespace {

Emblem::IContext s_builtIn;
Emblem::IContext* s_context = &s_builtIn;

}  // namespace

Emblem::IContext* EmblemContext() {
    return s_context;
}

void EmblemContextSet(Emblem::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
