#include "Game/Char/CharModuleContext.h"

namespace {

CharModule::IContext s_builtIn;
CharModule::IContext* s_context = &s_builtIn;

}  // namespace

CharModule::IContext* CharModuleContext() {
    return s_context;
}

void CharModuleContextSet(CharModule::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
