#pragma once
// The per-frame movement update: from the read input it works out facing and
// move direction, handles jumps, evades and about-faces, stops short of a
// duelled target and issues throttled orders through its host.

#include "Game/Movement/MvInput.h"
#include "Game/Movement/MvSteer.h"

namespace Movement {

// Movement flag bits.
enum EFlag : uint32_t {
    FLAG_UPDATING = 0x2,
    FLAG_DUELING = 0x4,
    FLAG_EVADE = 0x8,
    FLAG_FORCE_SEND = 0x10,
    FLAG_ACTIVE = 0x20,
    FLAG_IDLE = 0x40,
    FLAG_WAIT_RELEASE = 0x80,
    FLAG_KEY_WALK_CAMERA = 0x100,
    FLAG_GAMEPAD_CAMERA = 0x200,
    FLAG_IMMEDIATE_RAN = 0x400,
    FLAG_WALK_FLIP = 0x800,
    FLAG_JUMP = 0x1000,
    FLAG_DOUBLE_TAP_EVADE = 0x2000,
};

// Camera modes of the world view driven by the movement.
constexpr uint32_t CAMERA_MODE_DUELING = 4;
constexpr uint32_t CAMERA_MODE_GAMEPAD = 5;
constexpr uint32_t CAMERA_MODE_KEY_WALK = 6;

constexpr uint32_t kWalkFlipWindowMs = 499;

// Everything the update needs of the character, its orders, the camera and
// the preferences.
class IUpdateHost {
public:
    virtual bool HasCharacter() = 0;
    virtual bool CanMove() = 0;
    virtual uint32_t StateGroup() = 0;
    virtual bool IsAirborne() = 0;
    virtual bool CanJump() = 0;
    virtual uint32_t NowMs() = 0;
    // Preferences: gamepad UI shown, first person, dueling camera.
    virtual bool GamepadUiShown() = 0;
    virtual bool FirstPerson() = 0;
    virtual bool CameraDueling() = 0;
    virtual Vec2 Stick(uint32_t stick) = 0;
    // Camera position and look-at point; false without a camera.
    virtual bool CameraFrame(Vec3* position, Vec3* lookAt) = 0;
    virtual bool IsCameraFreeLooking() = 0;
    virtual void RotateCamera(float radians) = 0;
    virtual void SetCameraMode(uint32_t mode, bool on) = 0;
    // The agent-selection target: true with a target, then the vector from
    // the controlled agent to it and the sum of both radii.
    virtual bool Target(Vec3* toTarget, float* radii) = 0;
    // The controlled agent: facing, velocity, whether it is at rest.
    virtual bool Agent(Vec3* facing, Vec3* velocity, bool* atRest) = 0;
    // The agent selection's action-chase agent: true with one, then the
    // vector from the controlled agent to it.
    virtual bool ChaseTarget(Vec3* toChased) = 0;
    // Orders.
    virtual void MoveDir(const Vec3& move, const Vec3& facing) = 0;
    virtual void Rotate(float rate) = 0;
    virtual void MoveStop() = 0;
    virtual void Face(const Vec3& facing) = 0;
    virtual void Jump() = 0;
    virtual void Evade(uint32_t direction) = 0;
    virtual void EnterWalkMode() = 0;
    virtual void LeaveWalkMode() = 0;
    virtual bool IsQueuedOrderInterruptible() = 0;
    virtual void Interrupt() = 0;

protected:
    ~IUpdateHost() = default;
};

class CUpdate {
public:
    explicit CUpdate(IUpdateHost* host) : m_host(host) {}

    void SetHost(IUpdateHost* host) { m_host = host; }
    void Reset();
    void Update(float dt, bool force);

    CInput& Input() { return m_input; }
    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t bits) { m_flags |= bits; }
    void ClearFlags(uint32_t bits) { m_flags &= ~bits; }
    void SetWalkFlipTime(uint32_t ms) { m_walkFlipMs = ms ? ms : 1; }
    const Vec3& Facing() const { return m_facing; }
    void SetFacing(const Vec3& facing);
    const Vec3& MoveDirection() const { return m_moving; }
    const Vec3& InputVector() const { return m_reading.vector; }
    float TurnInput() const { return m_reading.turn; }
    void SyncFacing();

private:
    // The camera's unit forward, not flattened; the last one when it has none.
    Vec3 CameraForward();
    Vec3 TargetDirection(float* distanceSq, float* radii);
    void FacingAndMove(float dt, const Vec3& camera, Vec3* facing, Vec3* move);
    void ApplyInput(float dt, bool force, bool* keyWalk, bool* gamepad);
    void DoEvade(bool forced);
    void AboutFace();
    void Interrupt();

    IUpdateHost* m_host;
    CInput m_input;
    InputReading m_reading;
    InputReading m_previous;
    Vec3 m_cameraFallback{1, 0, 0};
    Vec3 m_facing{1, 0, 0};
    Vec3 m_moving{0, 0, 0};
    CMoveSender m_sender;
    uint32_t m_walkFlipMs = 0;
    uint32_t m_flags = FLAG_IDLE;
    bool m_composeLogged = false;
    bool m_chasing = false;
    Vec3 m_toChased{0, 0, 0};
};

}  // namespace Movement
