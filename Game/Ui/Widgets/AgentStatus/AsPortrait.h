#pragma once
// The agent portrait image: the head portrait of a character's agent.
// Control message 72 sets the agent, 71 refreshes the picture. Least form
// until the portrait manager renders portraits: it keeps the agent and
// draws nothing.

#include "Engine/Frame/Frame.h"

namespace Agent {
class IAgent;
}

namespace Ui::AgentStatus {
constexpr uint32_t PORTRAIT_IMAGE_MSG_REFRESH = 71;
constexpr uint32_t PORTRAIT_IMAGE_MSG_SET_AGENT = 72;
// The agent a portrait image shows, or null.
Agent::IAgent* AgentStatusPortraitAgent(FrameId image);
}  // namespace Ui::AgentStatus

int32_t AgentStatusPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
