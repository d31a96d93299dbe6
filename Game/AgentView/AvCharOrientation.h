#pragma once
// The orientation record of a character view: the model turns smoothly
// toward the agent's facing and moving direction, glides to new places,
// plays turn animations on sharp turns and shows a non-player character at
// rest only after it stayed at rest for a moment.

#include "Core/Basics/Vector.h"
#include "Engine/Agent/AgentTimer.h"

namespace Agent {
class IAgent;
}

namespace AgentView {

constexpr float AV_ORIENT_ROTATION_RATE = 15.0f;
constexpr float AV_ORIENT_BLEND_SECONDS = 0.5f;
constexpr uint32_t AV_ORIENT_REST_DEBOUNCE_MS = 40;
constexpr uint32_t AV_ORIENT_TIMER_STATE = 1;
constexpr uint32_t AV_ORIENT_STATE_NONE = 9;

// What the record asks of its character view.
class IAvCharOrientationHost {
public:
    virtual Agent::IAgent* GetOrientationAgent() = 0;
    virtual uint32_t GetAgentState() = 0;
    virtual bool IsPlayer() = 0;
    // Controlled by this client (client control of kind 0).
    virtual bool IsLocallyControlled() = 0;
    // The movement context's facing and moving direction of the controlled
    // character.
    virtual Vec3 GetControlledFacing() = 0;
    virtual Vec3 GetControlledMoveDirection() = 0;
    // The species' model offset (or the debug offset); false without one.
    virtual bool GetSpeciesModelOffset(Vec3* out) = 0;
    // A turn of horizontal class 2, 4 or 6.
    virtual void PlayTurn(uint32_t horizontalClass) = 0;

protected:
    ~IAvCharOrientationHost() = default;
};

class CAvCharOrientation {
public:
    explicit CAvCharOrientation(IAvCharOrientationHost* host);

    void OrientationReset();
    void OrientationUpdate(float dt);
    Vec3 OrientationFacing();
    Vec3 OrientationMoveDirection();
    Vec3 OrientationVelocity();
    void OrientationStartBlend() { m_blendTime = AV_ORIENT_BLEND_SECONDS; }
    void OrientationTransform(Mat34* out) const;
    Vec3 OrientationModelPosition();

    const Vec3& GetModelPosition() const { return m_modelPosition; }
    const Vec3& GetSecondModelPosition() const { return m_secondModelPosition; }
    const Vec3& GetFacingVector() const { return m_facingVector; }
    const Vec3& GetMovingVector() const { return m_movingVector; }
    const Vec3& GetGroundPosition() const { return m_groundPosition; }
    const Quat& GetFacingQuat() const { return m_facingQuat; }
    uint32_t GetAgentState() const { return m_agentState; }

    // The rotation from q toward t after dt seconds.
    static Quat RotateToward(const Quat& q, const Quat& t, float dt);

private:
    class CStateTimer final : public Agent::CAgentTimerQueue {
    public:
        explicit CStateTimer(CAvCharOrientation* owner) : m_owner(owner) {}
        void OnQueuedTimer(uint32_t key, IParam* param) override;

    private:
        CAvCharOrientation* m_owner;
    };

    void AdoptAgentState();
    void Smooth(float dt);
    Vec3 Flattened(const Vec3& v, uint32_t agentState);
    Vec3 AgentPosition();

    IAvCharOrientationHost* m_host;
    Quat m_facingQuat{0.0f, 0.0f, 0.0f, 1.0f};
    Quat m_movingQuat{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 m_facingVector{1.0f, 0.0f, 0.0f};
    Vec3 m_movingVector{};
    Vec3 m_groundPosition{};
    Vec3 m_modelPosition{};
    Vec3 m_secondModelPosition{};
    float m_blendTime = 0.0f;
    uint32_t m_agentState = AV_ORIENT_STATE_NONE;
    CStateTimer m_timer{this};
};

}  // namespace AgentView
