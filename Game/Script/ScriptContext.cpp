#include "Game/Script/ScriptContext.h"

namespace {

Script::IContext s_builtIn;
Script::IContext* s_context = &s_builtIn;

}  // namespace

Script::IContext* ScriptContext() {
    return s_context;
}

void ScriptContextSet(Script::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
