/*
 * Declares the modes that steer one CControlledCamera, from normal play to the developer cameras.
 * A mode receives the camera in its constructor, and its Update writes targets, or smoothed values
 * too, into it. Several modes change the camera's distance, limits or flags for their own use and
 * keep earlier values in saved members for their destructors, so one mode has to be destroyed
 * before the next reads the camera. Modes that also derive from CTweakerListener hear of setting
 * changes between frames.
 */
#pragma once
// The camera's control modes.

#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvTweaker.h"

namespace WorldViewInt::Camera {

// Turns the camera with the horizontal axis of gamepad stick 1.
void StickYaw(CControlledCamera* camera, float dt);
// Tilts it with the vertical axis; the distance may follow the pitch.
void StickPitch(CControlledCamera* camera, float dt, uint32_t distanceFollowsPitch);
// The current distance range of the camera settings object (the tweaker's
// without a world view).
Vec2 CurrentDistanceRange();
// In radians. The scenic and tracking modes compare it with m_fovTarget, so a notice that only
// repeats the camera's present value leaves their goal alone.
float CurrentFieldOfView();
// The camera's distance limits become that range.
void TakeCurrentLimits(CControlledCamera* camera);
// The pitch that the distance picks between the limits (dead and downed).
float PitchRangeBlend(const CControlledCamera* camera);

// A mode that listens to the tweaker: registers in its constructor and
// removes itself in its destructor or when the tweaker goes away.
class CTweakerListener : public ICameraTweakerNotify {
public:
    CTweakerListener();
    ~CTweakerListener();
    // Copying is off because a copy would hold m_tweaker without having gone through the
    // registering constructor, yet its destructor would still try to remove it.
    CTweakerListener(const CTweakerListener&) = delete;
    CTweakerListener& operator=(const CTweakerListener&) = delete;
    void OnTweakerDestroyed() override;

protected:
    // Raw pointer to the tweaker this object is registered with. The tweaker may go first;
    // OnTweakerDestroyed is the notice for that case.
    ICameraTweaker* m_tweaker;
};

// The listener base comes second, so it is built after CControlBase and torn down before it.
// Notices can still arrive while the destructor body of a derived class runs.
class CControlDefault : public CControlBase, public CTweakerListener {
public:
    CControlDefault(CControlledCamera* camera, IAvAgent* viewpoint);
    void Update(float dt) override;
    // The argument is the value before the change. The tweaker already holds the new one when the
    // notice comes, which is why the debug modes ignore the argument and read the setting again.
    void OnDistanceRangeChanged(const Vec2* previous) override;
    const char* GetName() const override { return "CControlDefault"; }
    // Mouse look and key walk inherit this answer; mouse walk, gamepad and owned turret give it
    // themselves.
    bool FollowsSettingsRange() const override { return true; }

protected:
    IAvAgent* m_viewpointAgent;
};

// Differs from CControlDefault in its name alone: constructor, Update and range handling are
// inherited.
class CControlMouseLook final : public CControlDefault {
public:
    using CControlDefault::CControlDefault;
    const char* GetName() const override { return "CControlMouseLook"; }
};

// Replaces Update but keeps the inherited registration with the tweaker and the reaction to range
// changes.
class CControlKeyWalk final : public CControlDefault {
public:
    using CControlDefault::CControlDefault;
    void Update(float dt) override;
    const char* GetName() const override { return "CControlKeyWalk"; }
};

class CControlMouseWalk final : public CControlBase {
public:
    CControlMouseWalk(CControlledCamera* camera, IAvAgent* viewpoint);
    void Update(float dt) override;
    // The empty bodies here and in OnWheel keep the handling of CControlBase from running, so
    // neither mouse nor wheel turns or zooms the camera through these events.
    void OnMouseMove(uint32_t buttons, const Vec2& delta) override { (void)buttons, (void)delta; }
    void OnWheel(int32_t clicks) override { (void)clicks; }
    const char* GetName() const override { return "CControlMouseWalk"; }
    bool FollowsSettingsRange() const override { return true; }

private:
    IAvAgent* m_viewpointAgent;
};

class CControlGamepad final : public CControlBase {
public:
    CControlGamepad(CControlledCamera* camera, IAvAgent* viewpoint);
    ~CControlGamepad() override;
    void Update(float dt) override;
    // Tests for exactly 0, so a countdown has to end on 0 itself. A time that ran past it to -0.01
    // would still count as busy.
    uint32_t IsBusy() override { return m_recenterTime != 0.0f; }
    uint32_t OnCommand(uint32_t code) override;
    const char* GetName() const override { return "CControlGamepad"; }
    bool FollowsSettingsRange() const override { return true; }
    float GetRate() const { return m_recenterRate; }

private:
    IAvAgent* m_viewpointAgent;
    float m_recenterRate = 0.0f;
    float m_recenterTime = 0.0f;
};

class CControlDead final : public CControlBase {
public:
    CControlDead(CControlledCamera* camera, IAvAgent* viewpoint);
    ~CControlDead() override;
    void Update(float dt) override;
    void OnMouseMove(uint32_t buttons, const Vec2& delta) override;
    void OnWheel(int32_t clicks) override;
    const char* GetName() const override { return "CControlDead"; }
    float GetIdleTime() const { return m_idle; }

private:
    float m_idle = 5.0f;
    // The saved values, m_orbit and the agent have no initializer here. The constructor has to set
    // them before anything reads them, the destructor included.
    float m_savedDistance;
    float m_savedPitch;
    float m_savedYaw;
    float m_orbit;
    IAvAgent* m_viewpointAgent;
};

class CControlDownedGround final : public CControlBase {
public:
    CControlDownedGround(CControlledCamera* camera, IAvAgent* viewpoint);
    ~CControlDownedGround() override;
    void Update(float dt) override;
    void OnMouseMove(uint32_t buttons, const Vec2& delta) override;
    void OnWheel(int32_t clicks) override;
    const char* GetName() const override { return "CControlDownedGround"; }

private:
    float m_savedDistance;
    float m_focusDrop;
    int32_t m_autoPitch = 1;
    IAvAgent* m_viewpointAgent;
};

class CControlDueling final : public CControlBase {
public:
    CControlDueling(CControlledCamera* camera, IAvAgent* viewpoint, IAvAgent* opponent);
    void Update(float dt) override;
    uint32_t OnCommand(uint32_t code) override;
    const char* GetName() const override { return "CControlDueling"; }
    float GetYawHardWindow() const { return m_yawHard; }

private:
    // Const, and returns both angles through the pointers, so it can be asked without changing the
    // mode.
    void AnglesToOpponent(float* yawTo, float* pitchTo) const;
    void CaptureWindows();

    IAvAgent* m_duelingAgent;
    IAvAgent* m_viewpointAgent;
    float m_pitchHard = 0.0f;
    float m_pitchSoft = 0.0f;
    float m_yawHard = 0.0f;
    float m_yawSoft = 0.0f;
};

class CControlMapTransition final : public CControlBase {
public:
    CControlMapTransition(CControlledCamera* camera, IAvAgent* viewpoint);
    ~CControlMapTransition() override;
    void Update(float dt) override;
    uint32_t SetProgress(float t) override;
    const char* GetName() const override { return "CControlMapTransition"; }

private:
    uint32_t m_savedFlags = 0;
    float m_startDistance;
    float m_endDistance = 1000.0f;
    float m_startPitch;
    // Straight down: at pitch -pi/2 the view direction is (0, 0, -sin(-pi/2)) = (0, 0, 1), and
    // positive z is down.
    float m_endPitch = -1.5707964f;
    float m_savedDistance;
    float m_savedMaximum;
    IAvAgent* m_viewpointAgent;
};

class CControlMinipetBattle final : public CControlBase, public CTweakerListener {
public:
    explicit CControlMinipetBattle(CControlledCamera* camera);
    void Update(float dt) override;
    void OnMinipetDistanceRangeChanged(const Vec2* previous) override;
    void OnMinipetDistanceFractionChanged(float previous) override;
    void OnMinipetFocusHeightChanged(float previous) override;
    void OnMinipetPitchChanged(float previous) override;
    void OnMinipetYawOffsetChanged(float previous) override;
    const char* GetName() const override { return "CControlMinipetBattle"; }

private:
    void ApplyRange();
    void ApplyDistance();
    // Unlike the other Apply methods this one returns a result, so a caller can tell two outcomes
    // apart.
    bool ApplyFocus();
    void ApplyPitch();
    void ApplyYaw();
};

class CControlOwnedTurret final : public CControlBase, public CTweakerListener {
public:
    CControlOwnedTurret(CControlledCamera* camera, IAvAgent* turret);
    ~CControlOwnedTurret() override;
    void Update(float dt) override;
    void OnDistanceRangeChanged(const Vec2* previous) override;
    const char* GetName() const override { return "CControlOwnedTurret"; }
    bool FollowsSettingsRange() const override { return true; }

private:
    IAvAgent* m_turret;
    float m_savedYaw;
    float m_savedPitch;
    float m_savedDistance;
};

class CControlPaperdoll final : public CControlBase {
public:
    CControlPaperdoll(CControlledCamera* camera, IAvAgent* viewpoint);
    ~CControlPaperdoll() override;
    void Update(float dt) override;
    // The token arrives as two 32-bit halves, while m_focusToken and AttachmentPosition use it as
    // one 64-bit value.
    uint32_t SetFocus(uint32_t tokenLow, uint32_t tokenHigh) override;
    const char* GetName() const override { return "CControlPaperdoll"; }
    float GetPreFocusDistance() const { return m_preFocusDistance; }

private:
    void SetFocusPoint();
    bool AttachmentPosition(uint64_t token, Vec3* position);

    IAvAgent* m_viewpointAgent;
    uint64_t m_focusToken = 0;
    float m_savedDistance;
    float m_savedPitch;
    float m_savedYaw;
    uint32_t m_savedCollision;
    // No real distance is negative, so -1 can be told apart from a stored distance.
    float m_preFocusDistance = -1.0f;
};

// Flies the focus freely. Keys and mouse move goals, and Update eases the camera toward them at
// the tweaker's rates.
class CControlDebugScenic final : public CControlBase, public CTweakerListener {
public:
    explicit CControlDebugScenic(CControlledCamera* camera);
    ~CControlDebugScenic() override;
    void ReleaseCollision() override;
    void Update(float dt) override;
    void OnMouseMove(uint32_t buttons, const Vec2& delta) override;
    void OnWheel(int32_t clicks) override;
    void OnDistanceRangeChanged(const Vec2* previous) override;
    void OnFieldOfViewChanged(float previous) override;
    void OnDebugCollisionChanged(uint32_t previous) override;
    const char* GetName() const override { return "CControlDebugScenic"; }
    float GetYawToTurn() const { return m_yawToTurn; }

private:
    Vec3 m_goal;
    float m_fovGoal;
    float m_pitchGoal;
    float m_rollGoal;
    // The part of the turn still to be made, relative to the present yaw and counted down as the
    // camera turns. The other goals are absolute.
    float m_yawToTurn = 0.0f;
    int32_t m_printLatch = 0;
    float m_savedDistance;
    // A counted reference that ReleaseCollision gives up with the map. While debug collision is
    // on, the next Update fetches a new one.
    ICollideShapeSphere* m_sphere = nullptr;
    TFArray<CollideHit> m_hits;
};

// Orbits an agent. W and S change the distance instead of moving the focus, and as it makes no
// slide sweep it holds no sphere.
class CControlDebugTracking final : public CControlBase, public CTweakerListener {
public:
    explicit CControlDebugTracking(CControlledCamera* camera);
    ~CControlDebugTracking() override;
    void Update(float dt) override;
    void OnMouseMove(uint32_t buttons, const Vec2& delta) override;
    void OnWheel(int32_t clicks) override;
    void OnPresetChanged(uint32_t previous) override;
    void OnDebugTrackingDistanceChanged(float previous) override;
    void OnDebugTrackingViewportChanged(const RectF* previous) override;
    void OnFieldOfViewChanged(float previous) override;
    void OnDebugCollisionChanged(uint32_t previous) override;
    const char* GetName() const override { return "CControlDebugTracking"; }

private:
    void ApplyViewport();
    void ApplyDistance();

    float m_savedDistance;
    float m_distanceGoal;
    float m_fovGoal;
    float m_pitchGoal;
    float m_rollGoal;
    float m_yawGoal;
};

// Flies with a speed that builds up while a move key is held, and records the camera trail. It is
// no tweaker listener, so it reads its settings again in each Update.
class CControlDebugTravel final : public CControlBase {
public:
    explicit CControlDebugTravel(CControlledCamera* camera);
    ~CControlDebugTravel() override;
    void ReleaseCollision() override;
    void Update(float dt) override;
    void OnWheel(int32_t clicks) override;
    const char* GetName() const override { return "CControlDebugTravel"; }
    float GetSpeed() const { return m_speed; }

private:
    // Units per second, between 50 and 5000. m_rollSpeed is in radians per second, from 30 to 135
    // degrees.
    float m_speed = 50.0f;
    float m_rollSpeed = 0.5235988f;
    float m_savedDistance;
    ICollideShapeSphere* m_sphere = nullptr;
    TFArray<CollideHit> m_hits;
};

// The slide sweep of the scenic and travel cameras.
Vec3 DebugSlideSweep(const Vec3& from, const Vec3& to, ICollideShapeSphere* sphere, TFArray<CollideHit>* hits);
// Formats the camera's line (at most 256 characters) and writes it to the log.
void DebugPrintCamera(const CControlledCamera* camera, char* buffer, uint32_t capacity);

}  // namespace WorldViewInt::Camera
