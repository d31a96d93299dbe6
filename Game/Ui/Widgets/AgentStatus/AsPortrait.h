#pragma once
// The agent portrait image: the head portrait of a character's agent,
// rendered by the portrait manager. Control message 72 sets the agent, 71
// asks for a fresh render. Styles at creation choose the shader (0x2000
// framed, 0x4000 dims the dead), the size (0x1000 32, 0x400 64, 0x800 128
// units; 64 otherwise) and the framing (0x200 without 0x100: kind 1).

#include "Engine/Frame/Frame.h"

namespace Agent {
class IAgent;
}

namespace Ui::AgentStatus {
constexpr uint32_t PORTRAIT_IMAGE_MSG_REFRESH = 71;
constexpr uint32_t PORTRAIT_IMAGE_MSG_SET_AGENT = 72;
constexpr uint32_t PORTRAIT_STYLE_KIND_0 = 0x100;
constexpr uint32_t PORTRAIT_STYLE_KIND_1 = 0x200;
constexpr uint32_t PORTRAIT_STYLE_SIZE_64 = 0x400;
constexpr uint32_t PORTRAIT_STYLE_SIZE_128 = 0x800;
constexpr uint32_t PORTRAIT_STYLE_SIZE_32 = 0x1000;
constexpr uint32_t PORTRAIT_STYLE_FRAMED = 0x2000;
constexpr uint32_t PORTRAIT_STYLE_DEAD_DIM = 0x4000;
constexpr uint32_t PORTRAIT_SHADER_FRAMED = 24;
constexpr uint32_t PORTRAIT_SHADER_DEAD_DIM = 13;
constexpr uint32_t PORTRAIT_FRAME_ART = 111281;
// The agent a portrait image shows, or null.
Agent::IAgent* AgentStatusPortraitAgent(FrameId image);
}  // namespace Ui::AgentStatus

int32_t AgentStatusPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
