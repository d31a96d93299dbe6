#pragma once
// A character view's shadow entry: registered with the shadow manager for
// the view's life; places the blob model the manager hands it under the
// agent.

#include "Game/AgentView/AvShadowManager.h"

namespace Agent {
class IAgent;
}

namespace AgentView {

class CAvCharShadow final : public IAvShadowOwner {
public:
    CAvCharShadow(Agent::IAgent* agent, CAvShadowManager* manager);
    ~CAvCharShadow();
    CAvCharShadow(const CAvCharShadow&) = delete;
    CAvCharShadow& operator=(const CAvCharShadow&) = delete;

    // The blob model at the agent's position, scaled by twice its radius.
    void Place();
    IAvShadowModel* GetShadowModel() const { return m_model; }
    float GetShadowStrength() const { return m_strength; }

    // IAvShadowOwner
    Vec3 GetShadowPosition() override;
    void SetShadowModel(IAvShadowModel* model) override { m_model = model; }
    void SetShadowStrength(float strength) override { m_strength = strength; }

private:
    Agent::IAgent* m_agent;
    CAvShadowManager* m_manager;
    IAvShadowModel* m_model = nullptr;
    float m_strength = 0.0f;
};

}  // namespace AgentView
