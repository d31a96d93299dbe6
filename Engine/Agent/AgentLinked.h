#pragma once
// The agent linked to an agent, whose defeats count as that agent's own.

#include "Engine/Agent/Agent.h"

// The linked agent, or null. No agent kind carries a link yet, so every
// agent answers null.
Agent::IAgent* AgentGetLinkedAgent(Agent::IAgent* agent);
