#include "Engine/Agent/AgentAbsorb.h"

#include "Engine/Agent/AgentWorld.h"

// What the world absorbs of the connection's lag: the delay the client puts
// on its commands and the delay the server reports, in milliseconds.

float AgentGetClientAbsorb(uint32_t agentIndex) {
    return static_cast<float>(AgentWorldGetCommandDelay(agentIndex));
}

float AgentGetServerAbsorb(uint32_t agentIndex) {
    return static_cast<float>(AgentWorldGetServerDelay(agentIndex));
}
