#include "Engine/Agent/AgentWorld.h"

namespace {

Agent::IContext s_builtIn;
Agent::IContext* s_context = &s_builtIn;

}  // namespace

Agent::IContext* AgentWorld() {
    return s_context;
}

void AgentWorldSet(Agent::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
