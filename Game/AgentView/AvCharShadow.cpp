/*
 * Construction enters the object in the shadow manager and destruction takes it out, so the
 * manager must outlive it; Place does nothing until a model has been set.
 */
#include "Game/AgentView/AvCharShadow.h"

#include "Engine/Agent/Agent.h"

namespace AgentView {

CAvCharShadow::CAvCharShadow(Agent::IAgent* agent, CAvShadowManager* manager) : m_agent(agent), m_manager(manager) {
    m_manager->Register(this);
}

CAvCharShadow::~CAvCharShadow() {
    m_manager->Unregister(this);
}

Vec3 CAvCharShadow::GetShadowPosition() {
    Point3f at{};
    m_agent->GetPosition(&at);
    return Vec3{at.x, at.y, at.z};
}

void CAvCharShadow::Place() {
    if (m_model)
        m_model->SetPlacement(GetShadowPosition(), 2.0f * m_agent->GetRadius());
}

}  // namespace AgentView
