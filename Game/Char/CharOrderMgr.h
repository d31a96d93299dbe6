#pragma once
// A character's orders: the record of each action it performs, one running
// order per track (two tracks) and at most one queued local order. Server
// orders come from the agent's behaviours; local orders from the player's
// requests for the controlled character.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Common/Point3f.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/Char/CharOrder.h"

#include <initializer_list>

namespace Agent {
class IAgent;
class IAgentChar;
}

namespace Content {
class IContentDef;
}

namespace CharCommon {
class ISkillAnimationData;
}

namespace CharClient {

class CCharacter;

// One order. Server orders copy their behaviour; local orders make a fresh
// behaviour record with a client id.
class COrder {
public:
    // A server order: kind and flags from the behaviour's header.
    COrder(CCharacter* character, uint32_t commandFlags, const AgentBehavior& behavior);
    // A local order.
    COrder(CCharacter* character, uint32_t order, uint32_t flags);
    virtual ~COrder();
    COrder(const COrder&) = delete;
    COrder& operator=(const COrder&) = delete;

    virtual void OnAbort() {}
    virtual void OnBegin() {}
    // Nonzero: the order is finished.
    virtual int OnComplete() { return 1; }
    // Local orders: writes the header and starts the engine command; 0
    // drops the order.
    virtual int Execute() { return 1; }
    // Local orders: whether the queued order may start now.
    virtual int CanExecute() { return 1; }
    virtual void OnUpdate(const AgentBehavior& behavior) { (void)behavior; }
    // Timed orders: the start (platform ms) and the duration.
    virtual bool GetControlTiming(uint32_t* start, uint32_t* duration) const {
        (void)start, (void)duration;
        return false;
    }

    // The four transitions.
    void Begin();
    void Abort();
    int Complete();
    void Cancel();

    uint32_t GetOrder() const { return m_order; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetCommandFlags() const { return m_commandFlags; }
    uint32_t GetTrack() const { return (m_flags & ORDER_BASE_FLAG_TRACK) ? 1 : 0; }
    uint32_t GetBehaviorId() const { return m_behavior.id; }
    const AgentBehavior& GetBehavior() const { return m_behavior; }
    CCharacter* GetCharacter() const { return m_character; }
    bool IsRunning() const { return (m_flags & ORDER_FLAG_RUNNING) != 0; }
    // Whether the behaviour is this order's (same id).
    bool Matches(const AgentBehavior& behavior) const { return behavior.id == m_behavior.id; }

protected:
    // The character's engine agent as a character agent, or null.
    Agent::IAgentChar* CharAgent() const;
    // Writes kind, flags (wire bits only) and the extra bytes as this
    // order's behaviour data.
    void WriteHeader(const uint8_t* extra = nullptr, uint32_t extraBytes = 0);
    // Command flags with the track's layer bit and the given bits added.
    uint32_t TrackCommandFlags(uint32_t add);
    // Enables or disables a command layer of the agent.
    void SetLayer(uint32_t layer, bool enabled) const;
    const uint8_t* Payload() const;

    CCharacter* m_character;
    uint32_t m_order;
    uint32_t m_flags;
    uint32_t m_commandFlags;
    AgentBehavior m_behavior;
};

// The order manager's public face, for the movement, the skill bar and the
// widgets.
class IOrderMgr {
public:
    virtual bool GetControlTiming(uint32_t* start, uint32_t* duration) const = 0;
    virtual bool IsTrackCancelable(uint32_t track) const = 0;
    virtual bool IsEmoting() const = 0;
    virtual bool IsMoving() const = 0;
    virtual bool HasActiveOrder(uint32_t track) const = 0;
    virtual void RequestCancel(uint32_t track, uint8_t reason) = 0;
    virtual void RequestTargetOp1(Agent::IAgent* target) = 0;
    virtual void RequestOp2() = 0;
    virtual void RequestOp3() = 0;
    virtual void RequestOp4() = 0;
    virtual void RequestOp5() = 0;
    virtual void Evade(uint32_t direction) = 0;
    virtual void Face(const Vec3& facing) = 0;
    virtual void RequestTargetOp6(Agent::IAgent* target) = 0;
    virtual void RequestTargetOp7(Agent::IAgent* target) = 0;
    virtual void Jump() = 0;
    virtual void RequestOp11() = 0;
    virtual void RequestOp12() = 0;
    virtual void MoveDir(const Vec3& direction, const Vec3& facing) = 0;
    virtual void MoveFollow(Agent::IAgent* target, float value) = 0;
    virtual void MoveRotate(float rate) = 0;
    virtual void MoveStop() = 0;
    virtual bool MoveTeleport(const Point3f& position) = 0;
    virtual void Pickup(Agent::IAgent* itemAgent) = 0;
    virtual void RequestOp14() = 0;
    virtual void RequestTargetOp15(Agent::IAgent* target) = 0;
    virtual void UseSkillOnTarget(Agent::IAgent* target, uint32_t slot) = 0;
    virtual void UseSkillAtPosition(const Point3f& position, uint32_t slot) = 0;
    virtual void RequestOp18() = 0;

protected:
    ~IOrderMgr() = default;
};

class COrderMgr final : public IOrderMgr {
public:
    explicit COrderMgr(CCharacter* character) : m_character(character) {}
    // Deletes every order without calling it.
    ~COrderMgr();
    COrderMgr(const COrderMgr&) = delete;
    COrderMgr& operator=(const COrderMgr&) = delete;

    void SetControlled(bool controlled) { m_isControlled = controlled; }
    bool IsControlled() const { return m_isControlled; }

    // The agent's command events for this character. A behaviour that
    // breaks the order formats is logged and dropped.
    void OnBehaviorBegin(uint32_t commandFlags, const AgentBehavior* behavior);
    void OnBehaviorComplete(uint32_t commandFlags, const AgentBehavior* behavior);
    void OnBehaviorInterrupt(uint32_t commandFlags, const AgentBehavior* behavior);
    void OnBehaviorCancel(uint32_t commandFlags, const AgentBehavior* behavior);
    // The skill signals (types 15, 16, 18) for the skill order of their
    // track and behaviour.
    void OnSkillChargeSignal(uint32_t commandFlags, const AgentBehavior* signal);
    void OnSkillResultSignal(uint32_t commandFlags, const AgentBehavior* signal);
    void OnSkillUpdateSignal(uint32_t commandFlags, const AgentBehavior* signal);
    // The skill bar slot of the first running skill order (17 for none) and
    // its animation data.
    uint32_t GetActiveSkillSlot() const;
    const CharCommon::ISkillAnimationData* GetActiveSkillAnimationData() const;
    // Whether the first running skill order finishes, or revives, the agent.
    bool IsFinishing(Agent::IAgent* agent) const;
    bool IsReviving(Agent::IAgent* agent) const;

    // Death and downing: the queued order is cancelled, then the orders of
    // track 0 and 1 are aborted.
    void AbortAll();
    COrder* GetActive(uint32_t track) const { return track < ORDER_TRACKS ? m_active[track] : nullptr; }
    COrder* GetQueued() const { return m_queued; }
    void QueueLandSplat();
    void QueueSkillAftercast(uint32_t durationMs);

    // The pending jump of the controlled character.
    void SetJumpTimerPending(bool pending) { m_jumpPending = pending; }
    bool IsJumpTimerPending() const { return m_jumpPending; }
    void CancelJumpTimer() { m_jumpPending = false; }

    // IOrderMgr
    bool GetControlTiming(uint32_t* start, uint32_t* duration) const override;
    bool IsTrackCancelable(uint32_t track) const override;
    bool IsEmoting() const override;
    bool IsMoving() const override;
    bool HasActiveOrder(uint32_t track) const override;
    void RequestCancel(uint32_t track, uint8_t reason) override;
    void RequestTargetOp1(Agent::IAgent* target) override;
    void RequestOp2() override { SendOp(2); }
    void RequestOp3() override { SendOp(3); }
    void RequestOp4() override { SendOp(4); }
    void RequestOp5() override { SendOp(5); }
    void Evade(uint32_t direction) override;
    void Face(const Vec3& facing) override;
    void RequestTargetOp6(Agent::IAgent* target) override;
    void RequestTargetOp7(Agent::IAgent* target) override;
    void Jump() override;
    void RequestOp11() override { SendOp(11); }
    void RequestOp12() override { SendOp(12); }
    void MoveDir(const Vec3& direction, const Vec3& facing) override;
    void MoveFollow(Agent::IAgent* target, float value) override;
    void MoveRotate(float rate) override;
    void MoveStop() override;
    bool MoveTeleport(const Point3f& position) override;
    void Pickup(Agent::IAgent* itemAgent) override;
    void RequestOp14() override { SendOp(14); }
    void RequestTargetOp15(Agent::IAgent* target) override;
    void UseSkillOnTarget(Agent::IAgent* target, uint32_t slot) override;
    void UseSkillAtPosition(const Point3f& position, uint32_t slot) override;
    void RequestOp18() override { SendOp(18); }

private:
    COrder* CreateServerOrder(uint32_t commandFlags, const AgentBehavior& behavior);
    // A named skill of the content, looked up only when an order could match.
    using SkillLookup = const Content::IContentDef* (*)();
    bool IsSkillingAt(Agent::IAgent* agent, std::initializer_list<SkillLookup> skills) const;
    // The skill order a signal of that size is for, or null.
    COrder* SkillOrderOf(uint32_t commandFlags, const AgentBehavior* signal, uint32_t bytes) const;
    // Empties the track and aborts and deletes its order.
    void AbortTrack(uint32_t track);
    void FinishTrack(uint32_t track);
    bool CanStartQueued() const;
    bool StartQueued();
    void CancelQueued();
    // A local request: the new order replaces the queued one and starts,
    // or is dropped again.
    void Request(COrder* order);
    // The local order of a skill the player uses, when the slot's skill has
    // its animation.
    void RequestSkillClient(Agent::IAgent* target, uint32_t slot);
    // A signal through the agent on a channel.
    void Signal(uint32_t channel, const uint8_t* bytes, uint32_t count);
    void SendOp(uint8_t op);
    void SendTargetOp(uint8_t op, Agent::IAgent* target);

    CCharacter* m_character;
    COrder* m_active[ORDER_TRACKS] = {};
    COrder* m_queued = nullptr;
    bool m_isControlled = false;
    bool m_jumpPending = false;
    // Set while an order completes: a request made meanwhile waits in the
    // queue until the completion is over.
    bool m_completing = false;
    bool m_requestWaiting = false;
};

}  // namespace CharClient
