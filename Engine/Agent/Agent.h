#pragma once
// The agent: its public interface (IAgent), its observer (IAgentNotify),
// the factory that makes the observer (IAgentFactoryNotify), and the base
// that keeps its identity, flags and commands (CAgentBase).

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Agent/AgentCommand.h"
#include "Engine/Agent/Collide.h"

namespace Agent {

class IAgent;
class CAgentBase;
class CWorld;

class IAgentChar;
class IAgentDynamic;
class IAgentStatic;

class IAgentNotify {
public:
    virtual void OnAgentCreated() {}
    virtual void OnAgentConceal() {}
    virtual void OnAgentEnterWorld() {}
    virtual void OnAgentLeaveWorld() {}
    virtual void OnAgentReveal() {}
    virtual void OnAgentDestroy() {}
    virtual void OnAgentLeftWorldBounds() {}
    virtual void OnUnused1() {}
    virtual void OnUnused2() {}
    virtual void OnUnused3() {}
    virtual void OnUnused4() {}
    virtual void OnAgentVisible(IAgent* other) { (void)other; }
    virtual void OnAgentInvisible(IAgent* other) { (void)other; }
    virtual void OnCommandReplaced(uint32_t flags, const AgentBehavior* behavior) { (void)flags, (void)behavior; }
    virtual void OnCommandBegin(uint32_t flags, const AgentBehavior* behavior) { (void)flags, (void)behavior; }
    virtual void OnCommandEnd(uint32_t flags, const AgentBehavior* behavior) { (void)flags, (void)behavior; }
    virtual void OnCommandDropped(uint32_t flags, const AgentBehavior* behavior) { (void)flags, (void)behavior; }
    virtual void OnAbort(uint32_t flags) { (void)flags; }
    virtual void OnAction(const Vec3& direction, uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior) {
        (void)direction, (void)durationMs, (void)flags, (void)behavior;
    }
    virtual void OnEffect(uint32_t flags, const AgentBehavior* behavior) { (void)flags, (void)behavior; }
    virtual void OnSignal(uint32_t flags, const AgentBehavior* behavior) { (void)flags, (void)behavior; }

protected:
    ~IAgentNotify() = default;
};

class IAgentFactoryNotify {
public:
    // The observer for a new agent, or null.
    virtual IAgentNotify* OnAgentCreate(IAgent* agent, const AgentBehavior* creationBehavior) = 0;

protected:
    ~IAgentFactoryNotify() = default;
};

class IAgent : public IRefTarget<IAgent> {
public:
    virtual ~IAgent() = default;
    virtual uint32_t GetCategory() = 0;
    virtual IAgentChar* AsChar() { return nullptr; }
    virtual IAgentDynamic* AsDynamic() { return nullptr; }
    virtual IAgentStatic* AsStatic() { return nullptr; }
    virtual void Destroy() = 0;
    virtual void Abort(uint32_t flags) = 0;
    virtual void Action(uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void Effect(uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void Signal(uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual void SignalImmediate(uint32_t flags, const AgentBehavior* behavior) = 0;
    virtual AgentId GetAgentId() = 0;
    virtual const AgentBehavior* GetActiveCommandBehavior() = 0;
    virtual uint32_t GetCreationWord() = 0;
    virtual void GetFacing(Vec3* out) = 0;
    virtual float GetFacingAngle() = 0;
    virtual float GetHeight() = 0;
    virtual void GetVelocity(Vec3* out) = 0;
    virtual uint32_t GetMedium() = 0;
    virtual IAgentNotify* GetNotify() = 0;
    virtual void GetPosition(Point3f* out) = 0;
    virtual void GetInterpolatedPosition(Point3f* out) = 0;
    virtual void GetCenter(Point3f* out) = 0;
    virtual void GetInterpolatedCenter(Point3f* out) = 0;
    virtual float GetRadius() = 0;
    virtual EAgentType GetAgentType() = 0;
    virtual void CollectVisibleAgents(TFArray<IAgent*>* out) = 0;
    virtual void GetSimulatedPosition(Point3f* out) = 0;
    virtual void GetInterpolatedBodyPosition(Point3f* out) = 0;
    virtual void GetSimulatedCenter(Point3f* out) = 0;
    virtual void GetInterpolatedBodyCenter(Point3f* out) = 0;
    virtual bool IsDestroying() = 0;
    virtual bool IsInWorld() = 0;
    virtual bool HasPlatform() = 0;
    virtual bool TestAgentBit(uint32_t index) = 0;
    virtual bool TestAgentFlag01() = 0;
    // The agent's stored name into a buffer of that many characters (always
    // terminated) and the buffer; an empty buffer and null without one.
    virtual const wchar* GetName(wchar* out, uint32_t chars) {
        if (out && chars)
            out[0] = 0;
        return nullptr;
    }
};

// What a creation command hands to the agent class it builds.
struct AgentCreateParams {
    AgentId agentId;
    uint32_t creationWord;
    EAgentType agentType;
    uint32_t agentFlags;
    float radius;
    Point3f position;
    // The rest of the creation command (its kind's own fields).
    const CCommand* command;
};

class CAgentBase : public IColliderNotify {
public:
    CAgentBase(CWorld* world, AgentId agentId, EAgentType agentType, uint32_t category, uint32_t creationWord,
               uint32_t agentFlags, float radius, float size2);
    virtual ~CAgentBase();
    CAgentBase(const CAgentBase&) = delete;
    CAgentBase& operator=(const CAgentBase&) = delete;

    // IColliderNotify.
    void OnColliderDestroyed() override;
    void OnEnteredScene() override;
    void OnLeftScene() override;
    void OnColliderVisible(ICollider* other) override;
    void OnColliderHidden(ICollider* other) override;
    void OnLeftWorldBounds() override;

    virtual void Advance(uint32_t elapsedMs);
    virtual void PostAdvance(uint32_t elapsedMs) { (void)elapsedMs; }
    virtual void ExecuteCommand(CCommand* command);
    // Whether a client command is allowed (characters decide).
    virtual bool ValidateCommand(CCommand* command) {
        (void)command;
        return false;
    }
    virtual void ClearCommands();
    virtual void EndCommand(CCommand* command, CCommand* next);
    virtual void InterruptCommand(CCommand* command);
    virtual void AddCommand(CCommand* command);
    virtual void OnCommandAbort(CCommand* command);
    virtual void OnCommandAction(CCommand* command, uint32_t durationMs);
    // Destroys the agent at once (never while the world advances).
    virtual void DestroyNow() = 0;
    // The common form of DestroyNow: commands cleared, then the collider
    // destroyed (or, without one, OnColliderDestroyed at once).
    void DestroyThroughCollider();
    virtual void OnCommandEffect(CCommand* command);
    virtual void OnCommandSignal(CCommand* command);
    // The handler of every other kind, by type code; the agent classes give
    // the ones they handle a body (the base does nothing).
    virtual void OnCommandKind(CCommand* command, bool finish) {
        (void)command;
        (void)finish;
    }

    // Character hooks the world uses; other categories ignore them.
    virtual bool IsControlled() const { return false; }
    virtual void SetControlledMark(bool on) { (void)on; }
    virtual void SetClientControl(uint32_t layer, bool on) {
        (void)layer;
        (void)on;
    }
    // What a sent message reports: the agent's position and velocity.
    virtual void GetPositionAndVelocity(Point3f* position, Vec3* velocity);

    void EnterWorld(float visibilityRange);
    void LeaveWorld();
    void Reveal();
    void Conceal();
    void DestroyAgent();
    bool IsVisible() const;
    bool TestFlags(uint32_t bits) const { return (m_agentFlags & bits) != 0; }
    // Used by a derived constructor: joins the world and asks the type's
    // factory for the observer.
    void Register();

    IAgent* m_agent = nullptr;
    uint32_t m_creationWord;
    AgentId m_agentId;
    EAgentType m_agentType;
    uint8_t m_category;
    uint8_t m_agentFlags;
    ICollider* m_collider = nullptr;
    CCommand* m_commandActive = nullptr;
    TList<CCommand> m_commands;
    IAgentNotify* m_notify = nullptr;
    float m_radius;
    float m_size2;
    TFArray<uint32_t> m_bits;
    CWorld* m_world;
    TLink<CAgentBase> m_worldLink;
};

// The common part of the public interface over the base; the agent classes
// derive from TAgent<their interface>.
template <typename I>
class TAgent : public I, public CAgentBase {
public:
    TAgent(CWorld* world, AgentId agentId, EAgentType agentType, uint32_t category, uint32_t creationWord,
           uint32_t agentFlags, float radius, float size2)
        : CAgentBase(world, agentId, agentType, category, creationWord, agentFlags, radius, size2) {
        m_agent = this;
    }
    ~TAgent() override { ClearRefs(); }

    void OnColliderDestroyed() override {
        CAgentBase::OnColliderDestroyed();
        ClearRefs();
    }

    TRef<IAgent>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IAgent>* first) override { m_refFirst = first; }
    void ClearRefs() {
        TRef<IAgent>::ClearChain(m_refFirst);
        m_refFirst = nullptr;
    }

    uint32_t GetCategory() override { return m_category; }
    void Destroy() override;
    void Abort(uint32_t flags) override;
    void Action(uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior) override;
    void Effect(uint32_t flags, const AgentBehavior* behavior) override;
    void Signal(uint32_t flags, const AgentBehavior* behavior) override;
    void SignalImmediate(uint32_t flags, const AgentBehavior* behavior) override;
    AgentId GetAgentId() override { return m_agentId; }
    const AgentBehavior* GetActiveCommandBehavior() override {
        return m_commandActive ? &m_commandActive->m_behavior : nullptr;
    }
    uint32_t GetCreationWord() override { return m_creationWord; }
    IAgentNotify* GetNotify() override { return m_notify; }
    void GetPosition(Point3f* out) override { FromCollider(&ICollider::GetPosition, out); }
    void GetInterpolatedPosition(Point3f* out) override { FromCollider(&ICollider::GetInterpolatedPosition, out); }
    void GetSimulatedPosition(Point3f* out) override { FromCollider(&ICollider::GetSimulatedPosition, out); }
    void GetInterpolatedBodyPosition(Point3f* out) override {
        FromCollider(&ICollider::GetInterpolatedBodyPosition, out);
    }
    void GetCenter(Point3f* out) override { Center(&IAgent::GetPosition, out); }
    void GetInterpolatedCenter(Point3f* out) override { Center(&IAgent::GetInterpolatedPosition, out); }
    void GetSimulatedCenter(Point3f* out) override { Center(&IAgent::GetSimulatedPosition, out); }
    void GetInterpolatedBodyCenter(Point3f* out) override { Center(&IAgent::GetInterpolatedBodyPosition, out); }
    bool HasPlatform() override { return m_collider && m_collider->HasPlatform(); }
    float GetRadius() override { return m_radius; }
    EAgentType GetAgentType() override { return m_agentType; }
    void CollectVisibleAgents(TFArray<IAgent*>* out) override;
    bool IsDestroying() override { return TestFlags(AGENT_FLAG_DESTROYING); }
    bool IsInWorld() override { return TestFlags(AGENT_FLAG_ENTERED_WORLD); }
    bool TestAgentBit(uint32_t index) override {
        const uint32_t word = index / 32;
        return word < m_bits.Count() && (m_bits[word] >> (index % 32)) & 1;
    }
    bool TestAgentFlag01() override { return TestFlags(AGENT_FLAG_CREATED); }

private:
    void FromCollider(void (ICollider::*get)(Point3f*), Point3f* out) {
        if (m_collider)
            (m_collider->*get)(out);
        else
            *out = Point3f{};
    }
    // A character's center is half its height above its position (map z
    // grows downward); other agents' centers are their positions.
    void Center(void (IAgent::*get)(Point3f*), Point3f* out) {
        (this->*get)(out);
        // Characters and static objects stand on their position; dynamic
        // objects are centred on it.
        if (m_category == AGENT_CATEGORY_CHAR || m_category == AGENT_CATEGORY_STATIC)
            out->z -= this->GetHeight() * 0.5f;
    }

    TRef<IAgent>* m_refFirst = nullptr;
};

// The owner agent of a collider, or null.
CAgentBase* AgentBaseFromCollider(ICollider* collider);
IAgent* AgentFromCollider(ICollider* collider);
// An owner that goes while its agent lives: the agent forgets it when it is
// still the agent's notify, so that later notifications go nowhere.
void AgentForgetNotify(IAgent* agent, IAgentNotify* notify);
// Issues the simple commands of the public interface.
void AgentIssueDestroy(CAgentBase* agent);
void AgentIssueAbort(CAgentBase* agent, uint32_t flags);
void AgentIssueAction(CAgentBase* agent, uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior);
void AgentIssueEffect(CAgentBase* agent, uint32_t flags, const AgentBehavior* behavior);
void AgentIssueSignal(CAgentBase* agent, uint32_t flags, const AgentBehavior* behavior);
void AgentCollectVisible(CAgentBase* agent, TFArray<IAgent*>* out);
// The heading of a facing: +infinity for the zero vector, else the angle of
// its horizontal part (0 when that part is shorter than 1e-6).
float AgentFacingAngle(const Vec3& facing);

template <typename I>
void TAgent<I>::Destroy() {
    AgentIssueDestroy(this);
}
template <typename I>
void TAgent<I>::Abort(uint32_t flags) {
    AgentIssueAbort(this, flags);
}
template <typename I>
void TAgent<I>::Action(uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior) {
    AgentIssueAction(this, durationMs, flags, behavior);
}
template <typename I>
void TAgent<I>::Effect(uint32_t flags, const AgentBehavior* behavior) {
    AgentIssueEffect(this, flags, behavior);
}
template <typename I>
void TAgent<I>::Signal(uint32_t flags, const AgentBehavior* behavior) {
    AgentIssueSignal(this, flags, behavior);
}
template <typename I>
void TAgent<I>::SignalImmediate(uint32_t flags, const AgentBehavior* behavior) {
    AgentIssueSignal(this, flags | CMD_FLAG_IMMEDIATE, behavior);
}
template <typename I>
void TAgent<I>::CollectVisibleAgents(TFArray<IAgent*>* out) {
    AgentCollectVisible(this, out);
}

// The agent classes a creation command builds, by category; the agent
// classes register theirs at start-up. Null when the class is not there.
using AgentClassCreateFunc = CAgentBase* (*)(CWorld* world, const AgentCreateParams& params,
                                             const AgentBehavior& behavior);
void AgentSetClassCreate(uint32_t category, AgentClassCreateFunc func);
AgentClassCreateFunc AgentGetClassCreate(uint32_t category);

}  // namespace Agent
