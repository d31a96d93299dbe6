#pragma once
// The agent world's absorb values, client side and server side, as the
// debug graphs show them.

#include "Core/Basics/Types.h"

// The command delay and the server delay (milliseconds) of that player.
float AgentGetClientAbsorb(uint32_t agentIndex);
float AgentGetServerAbsorb(uint32_t agentIndex);
