/*
 * Answers both lookups with fixed not-found results, whatever the arguments.
 */
#include "Game/AgentView/AvAgent.h"

#include <limits>

Vec3 AgentView::IAvAgent::GetGadgetAttachmentPoint(uint32_t token, uint32_t flags) {
    (void)token, (void)flags;
    const float inf = std::numeric_limits<float>::infinity();
    // AvIsUnset recognises this only when all three components are +infinity.
    return Vec3{inf, inf, inf};
}

AgentView::IAvAgent* AvGetFromAgent(Agent::IAgent* agent) {
    (void)agent;
    return nullptr;
}
