#include "Game/Hint/HintContext.h"

namespace {

Hint::IContext s_builtIn;
Hint::IContext* s_context = &s_builtIn;

}  // namespace

Hint::IContext* HintContext() {
    return s_context;
}

void HintContextSet(Hint::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
