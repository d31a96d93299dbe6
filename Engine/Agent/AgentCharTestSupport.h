/*
 * Gives a test both halves of a character without a running simulation: CreateEnteredChar prepares
 * the slot, then creates, enters and reveals the agent, and CScriptedCollider answers collider
 * queries from plain public fields. A test writes a field and the next query returns it. Apart
 * from SetFacing, the movement calls have empty bodies, so what the agent asks of the collider
 * does not disturb the scripted state. The two helpers are independent: CreateEnteredChar does not
 * attach a scripted collider.
 */
#pragma once
// Test helpers: a character agent as its creation command makes it (speed
// 244, turn speed 3, height 64, radius 12.8), entered and revealed; and a
// character collider that the test moves by hand.

#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentCommandKinds.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Map/Collide/CollideColliders.h"

namespace AgentTest {

// The creation command is a local and the params point at it, so nothing may keep that pointer
// after this function returns. The result is the character view of the agent, not its CAgentBase.
inline Agent::IAgentChar* CreateEnteredChar(Agent::CWorld* world, AgentId id, uint32_t type, const Point3f& at) {
    Agent::CCommandCreateChar create;
    create.m_facing = Vec3{1, 0, 0};
    create.m_movement = Vec3{244.0f, 3.0f, 64.0f};
    // Same member order as in CCommandCreate::Execute; the 0 is the creation word.
    const Agent::AgentCreateParams params{id, 0, type, AGENT_FLAG_CREATED, 12.8f, at, &create};
    // The slot is prepared before the agent is created, the order that CCommandCreate::Execute
    // also keeps.
    world->PrepareAgentSlot(id);
    Agent::CAgentBase* agent = Agent::AgentCharCreate(world, params, AgentBehavior{});
    agent->EnterWorld(0.0f);
    agent->Reveal();
    return agent->m_agent->AsChar();
}

// A character collider whose movement the test sets: the agent reads its
// state, velocity and height from it, and nothing steps it.
class CScriptedCollider final : public IColliderCharacter {
public:
    uint32_t movement = 0;
    bool idle = true;
    bool sliding = false;
    Vec3 velocity{};
    Vec3 facing{1, 0, 0};
    IColliderNotify* notify = nullptr;
    // Changed only by direct assignment: Teleport, SetPosition and MoveToPoint leave it alone.
    float x = 1000.0f, y = 1000.0f, z = 0.0f;

    TRef<ICollider>* GetRefFirst() override { return nullptr; }
    void SetRefFirst(TRef<ICollider>*) override {}
    void ClearRefChain() override {}
    void Destroy() override {}
    uint32_t GetColliderType() override { return 0; }
    ICollider* AsCharacter() override { return this; }
    ICollider* AsDynamic() override { return nullptr; }
    ICollider* AsFixed() override { return nullptr; }
    void GetVelocity(Vec3* out) override { *out = velocity; }
    void GetPosition(Point3f* out) override { *out = Point3f{x, y, z, 0}; }
    // This and the simulated and body positions all forward to GetPosition, so a test never sees
    // them disagree.
    void GetInterpolatedPosition(Point3f* out) override { GetPosition(out); }
    IColliderNotify* GetNotify() override { return notify; }
    void GetBodyVelocity(Vec3* out) override { *out = velocity; }
    void GetSimulatedPosition(Point3f* out) override { GetPosition(out); }
    void GetInterpolatedBodyPosition(Point3f* out) override { GetPosition(out); }
    bool IsInScene() override { return true; }
    bool HasPlatform() override { return false; }
    void EnterScene() override {}
    void LeaveScene() override {}
    void CreateVisibilityPhantom(uint32_t, const Vec3&) override {}
    void RemoveVisibilityPhantom() override {}
    void QueryVisible(uint32_t, TFArray<void*>*) override {}
    bool IsSettled() override { return true; }
    float GetGravity() override { return 0.0f; }
    // Height here and radius below repeat the values CreateEnteredChar uses; change them together.
    float GetHeight() override { return 64.0f; }
    void GetPositionAndVelocity(Point3f* position, Vec3* v) override {
        GetPosition(position);
        *v = velocity;
    }
    float GetRadius() override { return 12.8f; }
    // Speeds are not derived from velocity: with velocity {100, 0, 0} this still returns 0.
    float GetCurrentSpeed() override { return 0.0f; }
    float GetSpeed() override { return 0.0f; }
    uint32_t GetMovementState() override { return movement; }
    void GetFacing(Vec3* out) override { *out = facing; }
    bool IsType2() override { return false; }
    bool IsSimpleClient() override { return false; }
    bool IsSliding() override { return sliding; }
    bool IsIdle() override { return idle; }
    // Derived from movement, so setting movement to 3 is enough and there is no second flag to
    // keep in step.
    bool IsUnderwater() override { return movement == 3; }
    bool IsSwimmingDisabled() override { return false; }
    // The shape and ray queries return 0 and leave their output arguments unwritten.
    uint32_t TestShapeAt(const Point3f&, TFArray<CollidePenetration>*) override { return 0; }
    uint32_t CastShape(const Point3f&, const Point3f&, CollideHit*) override { return 0; }
    uint32_t CastShapeBy(const Vec3&, CollideHit*) override { return 0; }
    uint32_t CastRay(const Point3f&, const Point3f&, Point3f*, Vec3*) override { return 0; }
    void Jump() override {}
    void JumpTimed(uint32_t) override {}
    void SetMoveDirection(const Vec3&, float, uint32_t) override {}
    void AppendPath(const Point3f*, uint32_t, uint32_t) override {}
    void MoveToPoint(const Point3f&, uint32_t) override {}
    void Teleport(const Point3f&, const Vec3&) override {}
    // The one movement call that takes effect; a later GetFacing returns this value.
    void SetFacing(const Vec3& f) override { facing = f; }
    void SetGravity(float) override {}
    void SetVelocity(const Vec3&) override {}
    void SetPosition(const Point3f&) override {}
    void SetSpeed(float) override {}
    void SetSwimmingDisabled(bool) override {}
    void Stop() override {}
    void SetPositionAwake(const Point3f&) override {}
};

}  // namespace AgentTest
