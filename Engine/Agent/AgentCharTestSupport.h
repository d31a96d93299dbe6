#pragma once
// Test helper: a character agent as its creation command makes it (speed
// 244, turn speed 3, height 64, radius 12.8), entered and revealed.

#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentCommandKinds.h"
#include "Engine/Agent/AgentWorld.h"

namespace AgentTest {

inline Agent::IAgentChar* CreateEnteredChar(Agent::CWorld* world, AgentId id, uint32_t type, const Point3f& at) {
    Agent::CCommandCreateChar create;
    create.m_facing = Vec3{1, 0, 0};
    create.m_movement = Vec3{244.0f, 3.0f, 64.0f};
    const Agent::AgentCreateParams params{id, 0, type, AGENT_FLAG_CREATED, 12.8f, at, &create};
    world->PrepareAgentSlot(id);
    Agent::CAgentBase* agent = Agent::AgentCharCreate(world, params, AgentBehavior{});
    agent->EnterWorld(0.0f);
    agent->Reveal();
    return agent->m_agent->AsChar();
}

}  // namespace AgentTest
