#include "Game/Char/CharCreateContext.h"

namespace {

CharCreate::IContext s_builtIn;
CharCreate::IContext* s_context = &s_builtIn;

}  // namespace

CharCreate::IContext* CharCreateContext() {
    return s_context;
}

void CharCreateContextSet(CharCreate::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
