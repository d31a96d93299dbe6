/*
 * Init and Advance both end in Snap, which overwrites the held values with a fresh copy, so
 * elapsed time and camera position have no effect. With a null agent, Snap leaves the earlier
 * values standing.
 */
#include "Game/AgentView/AvCharMotion.h"

#include "Engine/Agent/Agent.h"
#include "Game/Char/CharCharacter.h"

namespace AgentView {

void CAvCharMotion::Init(Agent::IAgent* agent, CharClient::CCharacter* character) {
    m_agent = agent;
    m_character = character;
    Snap();
}

void CAvCharMotion::Advance(float dt, const Vec3& cameraPosition) {
    (void)dt;
    (void)cameraPosition;
    Snap();
}

void CAvCharMotion::Snap() {
    if (!m_agent)
        return;
    Point3f p{};
    m_agent->GetInterpolatedPosition(&p);
    m_position = Vec3{p.x, p.y, p.z};
    m_agent->GetFacing(&m_direction);
    m_agent->GetVelocity(&m_velocity);
    m_agentState = m_character->GetAgentState();
}

}  // namespace AgentView
