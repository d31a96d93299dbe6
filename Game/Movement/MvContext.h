#pragma once
// The movement context: control entry points, idle tracking, the character
// notifications and the per-frame update, over a host that reaches the
// controlled character, its orders, the camera and the preferences.

#include "Game/Movement/MovementContext.h"
#include "Game/Movement/MvTweaker.h"
#include "Game/Movement/MvUpdate.h"

#include <vector>

namespace Movement {

class IContextHost : public IUpdateHost {
public:
    // Takes the controlled character; false without one.
    virtual bool AttachCharacter() = 0;
    virtual void DetachCharacter() = 0;
    virtual bool DoubleTapToEvade() = 0;
    // True while any key bound to the control is held.
    virtual bool IsControlDown(uint32_t control) = 0;
    virtual bool IsUnderWater() = 0;
    virtual bool HasQueuedOrder() = 0;
    // Points the world view's camera at the selection target (none: clears it).
    virtual void SetCameraTargetToSelection() = 0;
    // The vector from the controlled agent's position to the agent's; false
    // without either.
    virtual bool OffsetToAgent(Agent::IAgent* agent, Vec3* offset) = 0;
    // The order manager's teleport; true when it took the order.
    virtual bool Teleport(const Vec3& point) = 0;
    // A location of the current map; false without the map or the location.
    virtual bool MapLocation(uint32_t index, Vec3* position, Vec3* direction) = 0;
    virtual void SetCameraYawPitch(float yaw, float pitch) = 0;
    // The world view's ray through a screen point; false without a camera.
    virtual bool ScreenRay(const Vec2& point, Vec3* origin, Vec3* direction) = 0;
    // The collision scene's ray cast; true with a hit.
    virtual bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit) = 0;
    // Lets go of the chase target, if any; clearAction: the controlled
    // character's skill bar also drops the action that chased it.
    virtual void ReleaseChase(bool clearAction) = 0;
    // True while the chased agent is not the selection target.
    virtual bool ChasesOtherThanTarget() = 0;

protected:
    ~IContextHost() = default;
};

class CContext final : public IContext {
public:
    CContext() : m_update(&m_nullHost) {}

    // The host the context works through (null: none, the context stays idle).
    void SetHost(IContextHost* host);

    void Update(float dt) override;
    bool RequestEvade() override;
    void FaceAgent(Agent::IAgent* agent) override;
    void Shutdown() override;
    void Activate() override;
    void Deactivate() override;
    void AddNotify(IMovementNotify* notify) override;
    void RemoveNotify(IMovementNotify* notify) override;
    void StopAutoRun() override;
    bool TeleportToPick(const PickRecord& pick) override;
    bool TeleportToMapLocation(uint32_t index) override;
    bool TeleportToScreenPoint(const Vec2& point) override;
    void ToggleTweaker() override { m_tweaker.Toggle(); }
    CTweaker& Tweaker() { return m_tweaker; }
    uint32_t Flags() const { return m_update.Flags(); }
    Vec3 GetFacing() override { return m_update.Facing(); }
    void GetButtons(uint32_t* count, const uint32_t** array) override;
    void GetControls(uint32_t* count, const uint32_t** array) override;
    Vec3 GetMoveDirection() override { return m_update.MoveDirection(); }
    Vec3 GetInputVector() override { return m_update.InputVector(); }
    float GetTurnInput() override { return m_update.TurnInput(); }
    bool IsAutoRunning() override { return m_update.Input().State(STATE_AUTO_RUN); }
    bool IsIdle() override { return (m_update.Flags() & FLAG_IDLE) != 0; }
    bool ButtonDown(uint32_t button) override;
    bool ButtonUp(uint32_t button) override;
    void RefreshIdle() override;
    void ControlDown(uint32_t control, bool* consumed) override;
    void ControlUp(uint32_t control) override;
    void MouseButtonDown(uint32_t button, uint32_t held) override;
    void MouseButtonUp(uint32_t button, uint32_t held) override;

    void OnAgentControlChanged(uint32_t kind, bool enabled) override;
    void OnOrderRemoved(bool secondary) override;
    void OnAgentFacingSet(const Vec3& facing) override;
    void OnAgentTeleported(const Vec3& facing) override { OnAgentFacingSet(facing); }
    void OnDeath() override;
    void OnDowned() override;
    void OnPetChanged() override;
    void OnAgentStateChanged() override { RefreshIdle(); }
    void OnSkillStep(const uint8_t* steps, uint32_t stepCount, uint32_t stepIndex) override;
    void PrefFlagChanged(uint32_t pref, bool value) override;
    void OnSelectionChanged() override { EvaluateDueling(); }

private:
    bool Active() const { return (m_update.Flags() & FLAG_ACTIVE) != 0; }
    IContextHost* Host() { return m_host ? m_host : &m_nullHost; }
    void StopEverything();
    void ImmediateUpdate();
    void EvaluateDueling();

    class CNullHost final : public IContextHost {
    public:
        bool HasCharacter() override { return false; }
        bool CanMove() override { return false; }
        uint32_t StateGroup() override { return STATE_GROUP_LAND; }
        bool IsAirborne() override { return false; }
        bool CanJump() override { return false; }
        uint32_t NowMs() override { return 0; }
        bool GamepadUiShown() override { return false; }
        bool FirstPerson() override { return false; }
        bool CameraDueling() override { return false; }
        Vec2 Stick(uint32_t) override { return {0, 0}; }
        bool CameraFrame(Vec3*, Vec3*) override { return false; }
        bool IsCameraFreeLooking() override { return false; }
        void RotateCamera(float) override {}
        void SetCameraMode(uint32_t, bool) override {}
        bool Target(Vec3*, float*) override { return false; }
        bool Agent(Vec3*, Vec3*, bool*) override { return false; }
        bool ChaseTarget(Vec3*) override { return false; }
        void MoveDir(const Vec3&, const Vec3&) override {}
        void Rotate(float) override {}
        void MoveStop() override {}
        void Face(const Vec3&) override {}
        void Jump() override {}
        void Evade(uint32_t) override {}
        void EnterWalkMode() override {}
        void LeaveWalkMode() override {}
        bool IsQueuedOrderInterruptible() override { return false; }
        void Interrupt() override {}
        bool AttachCharacter() override { return false; }
        void DetachCharacter() override {}
        bool DoubleTapToEvade() override { return false; }
        bool IsControlDown(uint32_t) override { return false; }
        bool IsUnderWater() override { return false; }
        bool HasQueuedOrder() override { return false; }
        void SetCameraTargetToSelection() override {}
        void ReleaseChase(bool) override {}
        bool ChasesOtherThanTarget() override { return false; }
        bool OffsetToAgent(Agent::IAgent*, Vec3*) override { return false; }
        bool Teleport(const Vec3&) override { return false; }
        bool MapLocation(uint32_t, Vec3*, Vec3*) override { return false; }
        void SetCameraYawPitch(float, float) override {}
        bool ScreenRay(const Vec2&, Vec3*, Vec3*) override { return false; }
        bool CastRay(const Vec3&, const Vec3&, uint32_t, Vec3*) override { return false; }
    };

    CNullHost m_nullHost;
    IContextHost* m_host = nullptr;
    CUpdate m_update;
    CTweaker m_tweaker;
    std::vector<IMovementNotify*> m_notify;
};

// The built-in context, for installing its host.
CContext* MovementBuiltInContext();

}  // namespace Movement
