/*
 * Returns null without looking at the agent, so callers must handle null.
 */
#include "Engine/Agent/AgentLinked.h"

Agent::IAgent* AgentGetLinkedAgent(Agent::IAgent* agent) {
    (void)agent;
    return nullptr;
}
