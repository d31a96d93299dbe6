#include "Game/AgentView/AgentSelectionContext.h"

namespace {

AgentSelection::IContext s_builtIn;
AgentSelection::IContext* s_context = &s_builtIn;

}  // namespace

AgentSelection::IContext* AgentSelectionContext() {
    return s_context;
}

void AgentSelectionContextSet(AgentSelection::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
