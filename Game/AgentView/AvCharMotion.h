#pragma once
// The motion tracker of a character, in its least form: each advance takes
// the engine agent's position, facing and velocity and the character's
// agent state as they are, without smoothing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace Agent {
class IAgent;
}
namespace CharClient {
class CCharacter;
}

namespace AgentView {

class CAvCharMotion {
public:
    void Init(Agent::IAgent* agent, CharClient::CCharacter* character);
    void Advance(float dt, const Vec3& cameraPosition);
    // Takes the agent's values at once.
    void Snap();
    void OnTimer(uint32_t key) { (void)key; }

    const Vec3& GetPosition() const { return m_position; }
    const Vec3& GetDirection() const { return m_direction; }
    const Vec3& GetVelocity() const { return m_velocity; }
    uint32_t GetAgentState() const { return m_agentState; }

private:
    Agent::IAgent* m_agent = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    Vec3 m_position{0.0f, 0.0f, 0.0f};
    Vec3 m_direction{1.0f, 0.0f, 0.0f};
    Vec3 m_velocity{0.0f, 0.0f, 0.0f};
    uint32_t m_agentState = 0;
};

}  // namespace AgentView
