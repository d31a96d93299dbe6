#pragma once
// The movement module's host in the running game: the controlled character
// of the character module and its order manager, the world view's camera,
// the preferences, the key bindings, the gamepad sticks and the agent
// selection. While attached it hears the controlled character, the
// preferences and the selection and passes what the movement needs on to
// the movement context.

#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharNotify.h"
#include "Game/Movement/MvContext.h"
#include "Game/Pref/Pref.h"

namespace CharClient {
class CCharacter;
class COrderMgr;
}
namespace Agent {
class IAgentChar;
}

namespace View {

class CMovementHost final : public Movement::IContextHost,
                            public CharClient::ICharacterNotify,
                            public IPrefNotify,
                            public AgentSelection::IAgentSelectionNotify {
public:
    CMovementHost() = default;
    ~CMovementHost();
    CMovementHost(const CMovementHost&) = delete;
    CMovementHost& operator=(const CMovementHost&) = delete;

    // Movement::IUpdateHost
    bool HasCharacter() override;
    bool CanMove() override;
    uint32_t StateGroup() override;
    bool IsAirborne() override;
    bool CanJump() override;
    uint32_t NowMs() override;
    bool GamepadUiShown() override;
    bool FirstPerson() override;
    bool CameraDueling() override;
    Vec2 Stick(uint32_t stick) override;
    bool CameraFrame(Vec3* position, Vec3* lookAt) override;
    bool IsCameraFreeLooking() override;
    void RotateCamera(float radians) override;
    void SetCameraMode(uint32_t mode, bool on) override;
    bool Target(Vec3* toTarget, float* radii) override;
    bool Agent(Vec3* facing, Vec3* velocity, bool* atRest) override;
    bool ChaseTarget(Vec3* toChased) override;
    void MoveDir(const Vec3& move, const Vec3& facing) override;
    void Rotate(float rate) override;
    void MoveStop() override;
    void Face(const Vec3& facing) override;
    void Jump() override;
    void Evade(uint32_t direction) override;
    void EnterWalkMode() override;
    void LeaveWalkMode() override;
    bool IsQueuedOrderInterruptible() override;
    void Interrupt() override;
    // Movement::IContextHost
    bool AttachCharacter() override;
    void DetachCharacter() override;
    bool DoubleTapToEvade() override;
    bool IsControlDown(uint32_t control) override;
    bool IsUnderWater() override;
    bool HasQueuedOrder() override;
    void SetCameraTargetToSelection() override;
    bool OffsetToAgent(Agent::IAgent* agent, Vec3* offset) override;
    bool Teleport(const Vec3& point) override;
    bool MapLocation(uint32_t index, Vec3* position, Vec3* direction) override;
    void SetCameraYawPitch(float yaw, float pitch) override;
    bool ScreenRay(const Vec2& point, Vec3* origin, Vec3* direction) override;
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit) override;
    void ReleaseChase(bool clearAction) override;
    bool ChasesOtherThanTarget() override;

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnAgentControlChanged(CharClient::ICharacter* character, uint32_t kind, bool enabled) override;
    void OnOrderStarted(CharClient::ICharacter* character, uint32_t track) override;
    void OnOrderStopped(CharClient::ICharacter* character, uint32_t track) override;
    void OnFacingTarget(CharClient::ICharacter* character, const Vec3& facing) override;
    void OnFacingChanged(CharClient::ICharacter* character, const Vec3& facing) override;
    void OnTargetChanged(CharClient::ICharacter* character, Agent::IAgent* pet) override;
    void OnEmoteBegin(CharClient::ICharacter* character, uint32_t emote, Agent::IAgent* target,
                      uint32_t startOffset) override;
    void OnAgentStateChanged(CharClient::ICharacter* character, const void* stateRecord) override;
    void OnSkillAnimationBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                               const Content::IContentDef* skill, uint32_t slot, uint32_t step,
                               const CharCommon::ISkillAnimationData* data) override;
    // IPrefNotify
    void PrefFlagChanged(uint32_t pref, uint32_t value) override;
    // AgentSelection::IAgentSelectionNotify
    void OnTargetSelectionChanged(Agent::IAgent* previous) override;

    CharClient::CCharacter* Attached() const { return m_character; }

private:
    // The controlled character's agent as a character agent that the client
    // controls, or null.
    Agent::IAgentChar* ControlledAgent();
    // The order manager, when orders can go out through the agent.
    CharClient::COrderMgr* Orders();
    bool IsMine(CharClient::ICharacter* character) const;

    CharClient::CCharacter* m_character = nullptr;
    // The movement turned the world view's gamepad camera mode on.
    bool m_gamepadCamera = false;
    bool m_prefRegistered = false;
    bool m_selectionRegistered = false;
};

}  // namespace View

// The host the view installs on the movement context while it runs.
View::CMovementHost* ViewMovementHost();
