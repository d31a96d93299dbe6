#include "Game/AgentView/AuContext.h"

namespace {

Au::IContext s_builtIn;
Au::IContext* s_context = &s_builtIn;

}  // namespace

Au::IContext* AuContext() {
    return s_context;
}

void AuContextSet(Au::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
