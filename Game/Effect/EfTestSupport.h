#pragma once
// Test helpers: an effect definition with its kind member, and an effect
// agent as the agent world makes it, static and at a position, for the
// effect tests and the fuzz target of its creation data.

#include "Core/Common/Point3f.h"
#include "Engine/Agent/AgentObjects.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EffectClient.h"

namespace EffectTest {

// An effect definition of a kind with its member.
template <typename Part>
struct CDef {
    // Links the three members by address: def points to part, and part points to record. A copied
    // or moved CDef would still point into the source object, so keep it in place while def is in
    // use. Part must have an m_record member that accepts the record's address.
    CDef(uint32_t type, const wchar* name) {
        record.name = name;
        part.m_record = &record;
        def.m_Type = type;
        def.m_TypePart = &part;
    }
    Content::TypeRecord record{};
    Part part{};
    Content::CEffectDef def{};
};

// The agent behaves as a motionless point: velocity, radius and height are zero, so its centre
// equals its position. It reports itself as in the world and not being destroyed throughout its
// life.
class CStaticAgent final : public Agent::IAgentStatic {
public:
    // Passes the head of the reference chain on for clearing while the agent still exists, so that
    // references left in the chain do not outlast it.
    ~CStaticAgent() override { TRef<Agent::IAgent>::ClearChain(m_refFirst); }
    TRef<Agent::IAgent>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<Agent::IAgent>* first) override { m_refFirst = first; }
    Agent::IAgentStatic* AsStatic() override { return this; }
    uint32_t GetCategory() override { return AGENT_CATEGORY_STATIC; }
    // Frees nothing; whoever created the agent ends its lifetime.
    void Destroy() override {}
    void Abort(uint32_t) override {}
    void Action(uint32_t, uint32_t, const AgentBehavior*) override {}
    void Effect(uint32_t, const AgentBehavior*) override {}
    void Signal(uint32_t, const AgentBehavior*) override {}
    void SignalImmediate(uint32_t, const AgentBehavior*) override {}
    // Every instance returns the same id, so two of these agents cannot be told apart by it.
    AgentId GetAgentId() override { return 12; }
    const AgentBehavior* GetActiveCommandBehavior() override { return nullptr; }
    uint32_t GetCreationWord() override { return 0; }
    void GetFacing(Vec3* out) override { *out = Vec3{1, 0, 0}; }
    float GetFacingAngle() override { return 0.0f; }
    float GetHeight() override { return 0.0f; }
    void GetVelocity(Vec3* out) override { *out = Vec3{}; }
    uint32_t GetMedium() override { return 0; }
    Agent::IAgentNotify* GetNotify() override { return nullptr; }
    // This and the other position and centre getters, interpolated or simulated, read one field,
    // so a test moves the agent consistently with a single assignment.
    void GetPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedPosition(Point3f* out) override { *out = position; }
    void GetCenter(Point3f* out) override { *out = position; }
    void GetInterpolatedCenter(Point3f* out) override { *out = position; }
    float GetRadius() override { return 0.0f; }
    EAgentType GetAgentType() override { return EFFECT_AGENT_TYPE; }
    void CollectVisibleAgents(TFArray<Agent::IAgent*>*) override {}
    void GetSimulatedPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedBodyPosition(Point3f* out) override { *out = position; }
    void GetSimulatedCenter(Point3f* out) override { *out = position; }
    void GetInterpolatedBodyCenter(Point3f* out) override { *out = position; }
    bool IsDestroying() override { return false; }
    bool IsInWorld() override { return true; }
    bool HasPlatform() override { return false; }
    bool TestAgentBit(uint32_t) override { return false; }
    bool TestAgentFlag01() override { return true; }
    void MoveOnRail(Agent::CAgentPath*, uint32_t, const AgentBehavior*) override {}
    void MoveToPointRotTimed(const Point3f&, const Vec3&, uint32_t, uint32_t, const AgentBehavior*) override {}
    void SetRotationCommand(const Vec3&, uint32_t, const AgentBehavior*) override {}
    void SetSequenceCommand(uint32_t, uint32_t, uint32_t, const AgentBehavior*) override {}
    uint64_t GetPropId() override { return 0; }
    uint64_t GetStaticKey() override { return 0; }
    void GetRotation(Vec3* out) override { *out = Vec3{}; }
    float GetCollisionFileScale() override { return 1.0f; }
    bool GetCollisionFile(wchar path[FILE_ID_PATH_CHARS]) override {
        // The path is made an empty string first, so it is terminated even when collisionFile is
        // 0. In that case the && skips the path lookup and the result is false.
        path[0] = 0;
        return collisionFile && FileMakeIdPath(collisionFile, path);
    }
    FileId collisionFile = 0;  // the collision file its creation named, 0 for none
    uint64_t GetSequence() override { return 0; }
    bool IsObstacle() override { return false; }
    bool HasRailMotion() override { return false; }
    uint32_t TestPropFlag(uint32_t, uint32_t, uint32_t*) override { return 0; }

    // Starts 30 units along x, so that code mixing up the agent's position with the origin gives a
    // different result.
    Point3f position{30, 0, 0, 0};

private:
    // Head of the reference chain, stored and returned through SetRefFirst and GetRefFirst; the
    // agent does not own the references.
    TRef<Agent::IAgent>* m_refFirst = nullptr;
};

}  // namespace EffectTest
