#include "Game/Environment/EnvironmentContext.h"

namespace {

Environment::IContext s_builtIn;
Environment::IContext* s_context = &s_builtIn;

}  // namespace

Environment::IContext* EnvironmentContext() {
    return s_context;
}

void EnvironmentContextSet(Environment::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
