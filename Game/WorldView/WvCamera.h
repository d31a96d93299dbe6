#pragma once
// The camera manager: the controlled camera, one active control mode chosen
// from the mode flags, the shakes and the spring, and the final pose that
// the renderers read.

#include "Core/Basics/Ref.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/WorldView/WvControlledCamera.h"
#include "Game/WorldView/WvShake.h"

namespace WorldViewInt::Camera {

constexpr uint32_t CAMERA_MODES = 13;
enum ECameraMode : uint32_t {
    CAMERA_MODE_TARGET = 0,
    CAMERA_MODE_DEAD = 1,
    CAMERA_MODE_DEBUG = 2,
    CAMERA_MODE_DOWNED = 3,
    CAMERA_MODE_DUELING = 4,
    CAMERA_MODE_GAMEPAD = 5,
    CAMERA_MODE_KEY_WALK = 6,
    CAMERA_MODE_MAP_TRANSITION = 7,
    CAMERA_MODE_MINIPET_BATTLE = 8,
    CAMERA_MODE_MOUSE_LOOK = 9,
    CAMERA_MODE_MOUSE_WALK = 10,
    CAMERA_MODE_OWNED_TURRET = 11,
    CAMERA_MODE_PAPERDOLL = 12,
};

// Controller kinds (the order of the mode classes' names).
enum ECameraKind : int32_t {
    CAMERA_KIND_DEFAULT = 0,
    CAMERA_KIND_TARGET = 1,
    CAMERA_KIND_DEAD = 2,
    CAMERA_KIND_DEBUG = 3,
    CAMERA_KIND_DOWNED = 4,
    CAMERA_KIND_DUELING = 5,
    CAMERA_KIND_GAMEPAD = 6,
    CAMERA_KIND_KEY_WALK = 7,
    CAMERA_KIND_MAP_TRANSITION = 8,
    CAMERA_KIND_MINIPET_BATTLE = 9,
    CAMERA_KIND_MOUSE_LOOK = 10,
    CAMERA_KIND_MOUSE_WALK = 11,
    CAMERA_KIND_OWNED_TURRET = 12,
    CAMERA_KIND_PAPERDOLL = 13,
};

// Held debug-movement keys.
constexpr uint32_t DEBUG_KEY_ALT = 0x1;
constexpr uint32_t DEBUG_KEY_W = 0x2;
constexpr uint32_t DEBUG_KEY_S = 0x4;
constexpr uint32_t DEBUG_KEY_A = 0x8;
constexpr uint32_t DEBUG_KEY_D = 0x10;
constexpr uint32_t DEBUG_KEY_R = 0x20;
constexpr uint32_t DEBUG_KEY_F = 0x40;
constexpr uint32_t DEBUG_KEY_Q = 0x80;
constexpr uint32_t DEBUG_KEY_E = 0x100;
constexpr uint32_t DEBUG_KEY_2 = 0x200;
constexpr uint32_t DEBUG_KEY_1 = 0x400;
constexpr uint32_t DEBUG_KEY_Z = 0x800;
constexpr uint32_t DEBUG_KEY_X = 0x1000;
constexpr uint32_t DEBUG_KEY_SPACE = 0x2000;

extern int32_t s_mode[CAMERA_MODES];
extern uint32_t s_debugMoveKeys;
extern float s_debugSpeedFactor;

// The bit of s_debugMoveKeys that a key code clears on release (0: none).
uint32_t DebugMoveKeyBit(uint32_t key);
// The controller kind that the mode flags pick.
int32_t CameraKindFromModes(const int32_t* modes);

class CControlBase {
public:
    explicit CControlBase(CControlledCamera* camera);
    virtual ~CControlBase() = default;
    CControlBase(const CControlBase&) = delete;
    CControlBase& operator=(const CControlBase&) = delete;

    virtual void Update(float dt) = 0;
    virtual uint32_t IsBusy() { return 0; }
    virtual uint32_t OnCommand(uint32_t code) {
        (void)code;
        return 0;
    }
    virtual void OnMouseMove(uint32_t buttons, const Vec2& delta);
    virtual void OnWheel(int32_t clicks);
    virtual uint32_t SetProgress(float t) {
        (void)t;
        return 0;
    }
    virtual uint32_t SetFocus(uint32_t tokenLow, uint32_t tokenHigh) {
        (void)tokenLow, (void)tokenHigh;
        return 0;
    }
    // The class name, for tests and the log.
    virtual const char* GetName() const = 0;
    // Whether the mode's distance limits are the camera settings object's
    // current range (which then follows it every frame).
    virtual bool FollowsSettingsRange() const { return false; }
    // Frees the collision shapes of the map's scene it holds (the map goes).
    virtual void ReleaseCollision() {}

protected:
    CControlledCamera* m_controlledCamera;
};

// The final pose's six values.
struct CameraPose {
    Vec3 focus;
    Vec3 lookBehindEye;
    Vec3 eye;
    float fov;
    Vec3 lookBehindUp;
    Vec3 up;
};

class CCameraManager {
public:
    CCameraManager();
    ~CCameraManager();
    CCameraManager(const CCameraManager&) = delete;
    CCameraManager& operator=(const CCameraManager&) = delete;

    static void Create();
    static void Destroy();
    static CCameraManager* Get();

    void Reset();
    void SetModeFlag(uint32_t mode, int32_t on);
    void SetViewpointAgent(IAvAgent* agent);
    void SetTargetAgent(IAvAgent* agent);
    void SetDuelingAgent(IAvAgent* agent);
    void SelectController();
    void Advance(float elapsed, float realElapsed);
    void GetPose(uint32_t lookBehind, Vec3* eye, Vec3* focus, Vec3* up, float* fov);
    void GetPlainPose(uint32_t lookBehind, Vec3* eye, Vec3* focus, Vec3* up, float* fov);
    void AddYaw(float angle);
    void SetYawPitch(float yaw, float pitch);
    void SetDistanceLimits(const Vec2& limits);
    // The settings object's range, for modes whose limits follow it.
    void FollowDistanceRange(const Vec2& limits);
    void LookAt(const Vec3& point, float yaw);
    void StartShake(uint32_t method, float a, float b, float c, float d);
    void StartSpring(float velocity, const Vec2& direction, float stiffness, float damping);
    void SetLookBehind(int32_t on);
    void SetManualHeading(uint32_t on);
    void OnKeyDown(uint32_t code, uint32_t* handled);
    void OnKeyUp(uint32_t code);
    void OnMouseMove(uint32_t buttons, const Vec2& delta);
    void OnWheel(int32_t clicks);
    uint32_t OnCommand(uint32_t code);
    uint32_t SetProgress(float t);
    uint32_t SetFocus(uint32_t tokenLow, uint32_t tokenHigh);

    // The distance the camera zooms out to: preference value 6 / 100, or 150.
    static float ZoomOutLimit();

    CControlledCamera& GetCamera() { return m_controlledCamera; }
    // Frees every collision shape of the map's scene that the camera and its
    // control hold, before the map and its scene go.
    void ReleaseCollision();
    CControlBase* GetController() const { return m_controller; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetLookBehind() const { return m_lookBehind; }
    uint8_t GetFadeAlpha() const { return m_fadeAlpha; }
    IAvAgent* GetViewpointAgent() const { return m_viewpointAgent.Get(); }
    IAvAgent* GetTargetAgent() const { return m_targetAgent.Get(); }
    IAvAgent* GetDuelingAgent() const { return m_duelingAgent.Get(); }
    const IShake* GetActiveShake() const { return m_activeShake; }
    const CCameraSpring& GetSpring() const { return m_spring; }

private:
    void FadeViewpoint();
    bool StoreCache(CameraPose* cache, const CameraPose& pose);
    void Answer(const CameraPose& cache, uint32_t lookBehind, Vec3* eye, Vec3* focus, Vec3* up, float* fov);

    // Weak references: a view that goes empties them.
    TRef<IAvAgent> m_targetAgent;
    CControlledCamera m_controlledCamera;
    CControlBase* m_controller = nullptr;
    TRef<IAvAgent> m_duelingAgent;
    TRef<IAvAgent> m_fadedAgent;
    uint8_t m_fadeAlpha = 255;
    int32_t m_lookBehind = 0;
    CameraPose m_shaken;
    CameraPose m_plain;
    int32_t m_kind = CAMERA_KIND_DEFAULT;
    IShake* m_activeShake = nullptr;
    CSimpleShake m_simpleShake;
    CSplineShake m_splineShake;
    CCameraSpring m_spring;
    TRef<IAvAgent> m_viewpointAgent;
    // What the control was built with.
    IAvAgent* m_builtViewpoint = nullptr;
    IAvAgent* m_builtDueling = nullptr;
};

// The alpha of the viewpoint's model at a camera distance.
uint8_t CameraFadeAlpha(float distance);

// Builds the control of a kind (the default one when what it needs is
// missing).
CControlBase* CameraCreateControl(int32_t kind, CControlledCamera* camera, IAvAgent* viewpoint,
                                  IAvAgent* opponent);

}  // namespace WorldViewInt::Camera

// Rebuilds the manager's control mode when the manager exists.
void CameraManagerSelectController();
