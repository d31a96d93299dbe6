#pragma once
// The agent world's absorb values of an agent, client side and server side,
// as the debug graphs show them.

#include "Core/Basics/Types.h"

// The values of the agent of that index; 0 while the agent world keeps none.
float AgentGetClientAbsorb(uint32_t agentIndex);
float AgentGetServerAbsorb(uint32_t agentIndex);
