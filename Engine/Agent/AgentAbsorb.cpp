#include "Engine/Agent/AgentAbsorb.h"

// The agent world does not track absorb values: every agent reads 0, as a
// missing agent does.

float AgentGetClientAbsorb(uint32_t agentIndex) {
    (void)agentIndex;
    return 0.0f;
}

float AgentGetServerAbsorb(uint32_t agentIndex) {
    (void)agentIndex;
    return 0.0f;
}
