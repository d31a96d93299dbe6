#pragma once
// The flight of one missile: fixed steps on the agent world's timer, closed
// form between steps, so that every client computes the same path from the
// same launch.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Common/Point3f.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTimer.h"

namespace MissileCommon {

constexpr uint32_t MISSILE_MOTION_ARC = 0;
constexpr uint32_t MISSILE_MOTION_HOVER = 1;
constexpr uint32_t MISSILE_MOTION_LINE = 2;
constexpr uint32_t MISSILE_MOTION_HOVER_LOW = 3;
constexpr uint32_t MISSILE_MOTION_NONE = 4;

constexpr uint32_t MISSILE_FLAG_TRACK = 0x2;

constexpr float MISSILE_GRAVITY = 385.8f;
constexpr float MISSILE_HALF_GRAVITY = 192.9f;
constexpr float MISSILE_ARC_STEP_DROP = 44.444157f;
constexpr float MISSILE_ARC_STEP_GAIN = 185.18399f;
constexpr float MISSILE_LONG_STEP_SQ = 0.2304f;
constexpr float MISSILE_LONG_STEP = 0.48f;
constexpr float MISSILE_SHORT_STEP = 0.12f;
constexpr uint32_t MISSILE_LONG_STEP_MS = 480;
constexpr uint32_t MISSILE_SHORT_STEP_MS = 120;
constexpr float MISSILE_HOVER_HEIGHT = 39.0f;
constexpr float MISSILE_HOVER_HEIGHT_LOW = 24.0f;
constexpr uint32_t MISSILE_RAY_MASK = 0x1E10;
constexpr uint32_t MISSILE_RAY_MASK_THROUGH = 0x1E00;
constexpr float MISSILE_LEAD_MAX_SECONDS = 10.0f;

constexpr uint32_t MISSILE_TIMER_STEP = 0;
constexpr uint32_t MISSILE_TIMER_ARRIVAL = 1;

// What the motion asks of the world around it: the gadget module's answers
// for gadget agents, the character module's for flying species, the ray
// casts of the collision scene and the random offsets. The built-in world
// asks the thread's gadget and character modules and the map's collision
// scene.
class IMissileWorld {
public:
    virtual ~IMissileWorld() = default;
    // Whether the character of the agent is of a species flagged Flying.
    virtual bool IsFlyingCharacter(Agent::IAgent* agent);
    // The position of the agent's gadget or gadget attack target; false when
    // the gadget module has none for it.
    virtual bool GetGadgetPosition(Agent::IAgent* agent, Point3f* out);
    virtual bool GetAttackTargetPosition(Agent::IAgent* agent, Point3f* out);
    // Whether a ray that hit the agent passes on: its gadget is a living
    // combatant without flag bit 6.
    virtual bool IsPassableGadget(Agent::IAgent* agent);
    // A ray cast in the map's collision scene; on a hit, the hit point, its
    // surface normal and the agent owning the hit collider (or null).
    virtual bool CastRay(const Point3f& from, const Point3f& to, uint32_t mask, Vec3* hit, Vec3* normal,
                         Agent::IAgent** agent);
    // A point of the unit disc (2 floats).
    virtual void UnitDisc(float* out);
};

IMissileWorld* MissileWorld();
// Installs a world in place of the built-in one (null: the built-in one again).
void MissileWorldSet(IMissileWorld* world);

class IMissileMotionNotify {
public:
    virtual void OnMissileMotionStep() {}
    virtual void OnMissileMotionArrived() {}

protected:
    ~IMissileMotionNotify() = default;
};

class CMissileMotion : public Agent::CAgentTimerQueue {
public:
    CMissileMotion(const Point3f& launchPoint, uint32_t creationByte);
    ~CMissileMotion() override;

    void SetOwner(IMissileMotionNotify* owner) { m_owner = owner; }

    void LaunchAtAgent(uint32_t kind, Agent::IAgent* targetAgent, float speed, uint32_t flags);
    void LaunchAtPoint(uint32_t kind, const Point3f& point, float speed, uint32_t flags);

    // t seconds after the start of the current step.
    Point3f PositionAt(float t) const;
    Vec3 VelocityAt(float t) const;

    uint32_t GetMotion() const { return m_motion; }
    uint32_t GetFlags() const { return m_flags; }
    const Point3f& GetTargetPoint() const { return m_targetPoint; }
    float GetSpeed() const { return m_speed; }
    uint32_t GetCreationByte() const { return m_creationByte; }
    Agent::IAgent* GetTargetAgent() const { return m_targetAgent.Get(); }

    void OnQueuedTimer(uint32_t key, IParam* param) override;

    // The point aimed at for an agent, by its type.
    static Point3f TargetPosition(Agent::IAgent* agent);

private:
    bool Launch(uint32_t kind, float speed, uint32_t flags);
    void FirstStep();
    void NextStep();
    Point3f LeadTarget(Agent::IAgent* agent) const;
    // Velocity toward the target point under gravity; false (and zero) when
    // the flight would take no time.
    bool ArcVelocity(Vec3* velocity, float* flightTime) const;
    Vec3 HoverVelocity(float* timeToTarget) const;
    Vec3 LineVelocity() const;
    void PlaceNextPoint(float step, float drop);
    void Arrive();
    uint32_t StepMs() const;

    IMissileMotionNotify* m_owner = nullptr;
    uint32_t m_motion = MISSILE_MOTION_NONE;
    uint32_t m_flags = 0;
    Point3f m_point;
    Point3f m_nextPoint;
    Vec3 m_velocity{};
    uint32_t m_creationByte;
    float m_speed = 0.0f;
    TRef<Agent::IAgent> m_targetAgent;
    Point3f m_targetPoint{};
    uint32_t m_stepStart = 0;
    // Arrived at launch (no flight time): rests at m_point.
    bool m_landed = false;
};

// Whether a point's coordinates are finite.
bool MissileIsValidPoint(const Point3f& point);

}  // namespace MissileCommon
