#pragma once
// The dynamic agent (a physics-driven object that may follow a target
// agent) and the static agent (a placed object: prop, gadget, platform).

#include "Engine/Agent/Agent.h"
#include "Engine/Map/Collide/CollideColliders.h"
#include "Services/File3/FileArchive.h"

namespace Agent {

class CAgentPath;

// A recent position of the followed target.
struct AgentTrailRecord {
    uint32_t timeMs;
    Point3f position;
    Vec3 velocity;
};

struct AgentContactReport {
    Point3f point;
    Vec3 normal;
    float distance;
    uint32_t kind;
    uint64_t ownerId;
    AgentId otherAgentId;  // 0 unless a visible character or fixed object
    TFArray<AgentTrailRecord> trail;  // empty unless the contact is with the target
};

class IAgentDynamicNotify : public IAgentNotify {
public:
    virtual void OnDynamicContact(const AgentContactReport& report) { (void)report; }

protected:
    ~IAgentDynamicNotify() = default;
};

class IAgentStaticNotify : public IAgentNotify {
public:
    virtual void OnRailBegin(CAgentPath* path, uint32_t flags, const AgentBehavior* behavior) {
        (void)path, (void)flags, (void)behavior;
    }
    virtual void OnRailEnd(CAgentPath* path, uint32_t flags, const AgentBehavior* behavior) {
        (void)path, (void)flags, (void)behavior;
    }
    virtual void OnMoveRotTimed(const Point3f& target, const Vec3& rotation, uint32_t durationMs, uint32_t flags,
                                const AgentBehavior* behavior) {
        (void)target, (void)rotation, (void)durationMs, (void)flags, (void)behavior;
    }
    virtual void OnRotationSet(const Vec3& rotation, uint32_t flags, const AgentBehavior* behavior) {
        (void)rotation, (void)flags, (void)behavior;
    }
    virtual void OnSequenceSet(uint32_t keyLow, uint32_t keyHigh, uint32_t flags, const AgentBehavior* behavior) {
        (void)keyLow, (void)keyHigh, (void)flags, (void)behavior;
    }

protected:
    ~IAgentStaticNotify() = default;
};

class IAgentDynamic : public IAgent {
public:
    // Motion modes: 0 ballistic arc, 1 glide, 2 fly.
    virtual void EnterTowardAgent(uint32_t mode, AgentId targetAgentId, float speed) = 0;
    virtual void EnterTowardPoint(uint32_t mode, const Point3f& target, float speed) = 0;
    virtual void GetTarget(Point3f* out) = 0;
};

class IAgentStatic : public IAgent {
public:
    virtual void MoveOnRail(CAgentPath* path, uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void MoveToPointRotTimed(const Point3f& point, const Vec3& rotation, uint32_t durationMs, uint32_t flags,
                                     const AgentBehavior* behavior) = 0;
    virtual void SetRotationCommand(const Vec3& rotation, uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void SetSequenceCommand(uint32_t keyLow, uint32_t keyHigh, uint32_t flags,
                                    const AgentBehavior* behavior) = 0;
    virtual uint64_t GetPropId() = 0;
    virtual uint64_t GetStaticKey() = 0;
    virtual void GetRotation(Vec3* out) = 0;
    virtual float GetCollisionFileScale() = 0;
    // The two-character path of the collision file its creation named;
    // false (and an empty path) without one.
    virtual bool GetCollisionFile(wchar path[FILE_ID_PATH_CHARS]) = 0;
    virtual uint64_t GetSequence() = 0;
    virtual bool IsObstacle() = 0;
    virtual bool HasRailMotion() = 0;
    virtual uint32_t TestPropFlag(uint32_t a, uint32_t b, uint32_t* out) = 0;
};

// The agent classes of the creation commands (categories 1 and 3).
CAgentBase* AgentDynamicCreate(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior);
CAgentBase* AgentStaticCreate(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior);

}  // namespace Agent
