/*
 * Declares what the gadget code shares internally: a context that keeps gadgets and attack targets
 * in two tables, the gadget base class with its optional health meter, and the factories through
 * which agents enter. A creation record reaches GadgetCreate, which picks a concrete kind, and
 * later orders reach that object through its virtual hooks. The small abstract bases near the end
 * let code holding a kind call its setters without seeing the concrete class. Meter, attack
 * target, gadget and context each keep a listener list, and the links between them are mostly
 * plain pointers, so the detach and destroy paths have to keep them valid.
 */
#pragma once
// The gadget module's own classes: the context and its factories, the
// health meter, the attack target, the gadget and its kinds.

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentObjects.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCombatant.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Gadget/GdHealth.h"
#include "Game/Loot/LootClientContext.h"
#include "Services/TagList/TagList.h"

#include <cstring>

namespace GadgetClient {

class CContext;
class CGadget;

// Reads a record of exactly sizeof(T) bytes; logs and fails otherwise.
template <typename T>
bool GadgetReadRecord(const void* data, uint32_t bytes, T* out, const char* what) {
    // The size must match exactly, so a record that is too long is refused just like one that is
    // too short. On failure *out is left untouched, so a caller must test the result before it
    // reads the record.
    if (bytes != sizeof(T) || !data) {
        LogPrintf(LOG_ERROR, "Gadget: %s of %u bytes where %u are needed; dropped (m_dataBytes == sizeof(T))", what,
                  bytes, static_cast<uint32_t>(sizeof(T)));
        return false;
    }
    // Copying the bytes, rather than casting the pointer, avoids any demand on the alignment of
    // data. It also means that T has to be a trivially copyable type whose layout equals the
    // layout of the record.
    memcpy(out, data, sizeof(T));
    return true;
}

// The gadget type of a gadget agent: its creation word.
uint32_t GadgetTypeOfAgent(Agent::IAgent* agent);
// The agent's base position: its position with half its height taken from z.
Vec3 GadgetAgentBasePosition(Agent::IAgent* agent);
Vec3 GadgetAgentBodyPosition(Agent::IAgent* agent);

// The meter pairs a GdHealth value with the listeners that want to hear about it. Code outside
// changes the value through the setters, since Value() hands out a const reference only.
class CHealth final : public IHealth {
public:
    CHealth(IGadget* owner, float curr, float max, float rate);
    ~CHealth();
    CHealth(const CHealth&) = delete;
    CHealth& operator=(const CHealth&) = delete;

    float GetValueCurr() const override;
    float GetValueMax() const override { return m_value.m_valueMax; }
    float GetValueRate() const override { return m_value.valueRate; }
    IGadget* GetGadget() const override { return m_owner; }
    void AddNotify(IHealthNotify* notify) override;
    void RemoveNotify(IHealthNotify* notify) override;

    void SetCurr(float value);
    void SetMax(float value);
    void SetRate(float rate);
    // Carries a change together with its cause, the skill and the two agents, which the plain
    // setters have no parameters for.
    void NotifyAdjust(float delta, const Content::IContentDef* skillDef, Agent::IAgent* source, Agent::IAgent* proxy);
    // This is a reference into the meter, so it must not be kept longer than the meter itself.
    const GdHealth& Value() const { return m_value; }

private:
    GdHealth m_value;
    TTagList<IHealthNotify> m_notifyList;
    // A plain back pointer that does not keep the gadget alive.
    IGadget* m_owner;
};

// An attack target stands on both sides of IHealthNotify. It can listen to its owner's meter, and
// it has a list of the same interface for listeners of its own. Its agent is separate from the
// owner's agent, so either of the two may go away first, and Detach is there to cut the link.
class CGadgetAttackTarget final : public IHealthNotify, public IGadgetAttackTarget, public Agent::IAgentStaticNotify {
public:
    CGadgetAttackTarget(CContext* context, Agent::IAgentStatic* agent, const ReportAttackTargetBehaviorData& data,
                        CGadget* owner);
    ~CGadgetAttackTarget();
    CGadgetAttackTarget(const CGadgetAttackTarget&) = delete;
    CGadgetAttackTarget& operator=(const CGadgetAttackTarget&) = delete;

    // IGadgetAttackTarget.
    Agent::IAgent* GetAgent() const override { return m_agent; }
    // Returns the same agent as GetAgent, but with its static type, which spares callers a
    // downcast.
    Agent::IAgentStatic* StaticAgent() const { return m_agent; }
    uint64_t GetAttachBone() const override { return m_attachBone; }
    IGadget* GetOwner() const override;
    Vec3& GetPosition(Vec3& out) const override;
    // Activity is bit 0 of m_flags and is independent of registration, which is bit 1.
    bool IsActive() const override { return (m_flags & 1) != 0; }
    void AddNotify(IHealthNotify* notify) override;
    void RemoveNotify(IHealthNotify* notify) override;

    // IHealthNotify (the owner's meter).
    void OnHealthAdjust(IGadget* gadget, float delta, const Content::IContentDef* skillDef,
                        Agent::IAgent* sourceAgent, Agent::IAgent* proxyAgent) override;
    void OnHealthCurrChanged(IGadget* gadget, float valueCurr) override;
    void OnHealthMaxChanged(IGadget* gadget, float valueMax) override;
    void OnHealthRateChanged(IGadget* gadget, float valueRate) override;
    void OnHealthDestroyed(IGadget* gadget) override;

    // IAgentStaticNotify.
    void OnAgentCreated() override;
    void OnAgentDestroy() override;
    void OnSignal(uint32_t flags, const AgentBehavior* behavior) override;
    void OnSequenceSet(uint32_t keyLow, uint32_t keyHigh, uint32_t flags, const AgentBehavior* behavior) override;

    // Leaves the owner: off its meter, out of a prop boss's list, forgotten.
    void Detach();
    // Tests bit 1. With m_flags at 2 the target is registered but not active; with 3 it is both.
    bool IsRegistered() const { return (m_flags & 2) != 0; }

private:
    void OnOrder(const AgentBehavior* behavior);

    CContext* m_context;
    Agent::IAgentStatic* m_agent;
    uint64_t m_attachBone;
    // Bit 0 means active and bit 1 means registered. Change one bit at a time, because assigning a
    // whole value would also reset the other state.
    uint32_t m_flags;
    TTagList<IHealthNotify> m_notifyList;
    // The link to the owner is a plain pointer, so it has to be cleared through Detach before the
    // owner is gone.
    CGadget* m_owner;
};

// The base of the gadget kinds, and usable as a combatant as well. It holds the state common to
// them, while the kinds override the virtual hooks and getters for what differs. With several base
// classes, a pointer to one base need not have the same address as a pointer to another, which
// matters wherever a pointer passes through void*.
class CGadget : public IGadget,
                public CharClient::IContextNotify,
                public CharClient::ISkillMgrNotify,
                public CombatClient::ICombatant,
                public Agent::IAgentStaticNotify {
public:
    CGadget(CContext* context, Agent::IAgentStatic* agent);
    ~CGadget() override;
    CGadget(const CGadget&) = delete;
    CGadget& operator=(const CGadget&) = delete;

    // IGadget.
    bool CanInteract() override;
    Agent::IAgent* GetAgent() const override { return m_agent; }
    Agent::IAgentStatic* StaticAgent() const { return m_agent; }
    uint64_t GetSequence() override;
    uint32_t GetReserved() const override { return m_reserved; }
    // May be null although WasAttached() is true, namely when the agent has gone. Code that treats
    // the two cases differently needs both calls.
    Agent::IAgent* GetAttachAgent() const override { return m_attachAgent.Get(); }
    AgentId GetAttachAgentId() const override;
    uint32_t GetAttitude() const override { return m_attitude; }
    const wchar* GetInteractText() const override;
    // The text id behind GetInteractText, 0 for none; kinds answer their own.
    virtual uint32_t GetInteractTextId() const { return m_interactText; }
    const wchar* GetTextName() const override { return m_textName; }
    CombatClient::ICombatant* GetCombatant() override;
    Vec3& GetPosition(Vec3& out) const override;
    const uint8_t* GetGuildGuid() const override { return m_guildGuid; }
    IHealth* GetHealth() const override;
    float GetInteractRadius() const override { return m_interactRadius; }
    uint32_t GetAnimTimeMs() const override { return m_animTimeMs; }
    uint32_t GetLevel() const override { return m_level; }
    const wchar* GetName(wchar* out) const override;
    uint64_t GetCreationToken() const override;
    const wchar* GetSecondaryName() const override { return m_secondaryName[0] ? m_secondaryName : nullptr; }
    uint64_t GetPropId() const override;
    uint32_t GetType() const override { return m_type; }
    // Decided by the type number alone, without asking for the prop boss interface.
    bool IsPropBoss() const override { return m_type == GADGET_TYPE_PROP_BOSS; }
    bool IsAlive() const override;
    bool IsFlagBit0Set() const override { return (m_flags & GADGET_FLAG_BIT0) != 0; }
    bool IsCameraTransparent() const override { return (m_flags & GADGET_FLAG_CAMERA_TRANSPARENT) != 0; }
    bool IsClientFlagSet() const override { return (m_clientFlags & 1) != 0; }
    // Having a meter is what makes a gadget a combatant, so this and GetHealthMeter() agree at any
    // moment.
    bool IsCombatant() const override { return m_healthMeter != nullptr; }
    bool IsHealthShown() override { return (m_flags & GADGET_FLAG_HEALTH_SHOWN) != 0; }
    bool IsFlagBit5Set() const override { return (m_flags & GADGET_FLAG_BIT5) != 0; }
    bool IsFlagBit6Set() const override { return (m_flags & GADGET_FLAG_BIT6) != 0; }
    bool IsNameShown() override { return (m_flags & GADGET_FLAG_NAME_SHOWN) != 0; }
    bool IsProp() const override { return (m_flags & GADGET_FLAG_PROP) != 0; }
    bool IsUsable() override { return (m_flags & GADGET_FLAG_USABLE) != 0; }
    void NotifyCombatEvent(uint32_t event, uint32_t value) override;
    void AddNotify(IGadgetNotify* notify) override;
    void RemoveNotify(IGadgetNotify* notify) override;

    // The kinds' hooks.
    virtual void OnCreated() {}
    // Kinds that override this pass orders on to the base version, either before their own
    // handling or for the orders they do not recognise. Such an override must check bytes before
    // it looks at data[0].
    virtual void OnOrder(const uint8_t* data, uint32_t bytes);
    virtual void SetFlags(const AgentOrderSetFlags& order);

    // Applies the common 49 bytes of a creation record.
    void ApplyCommon(const ReportBehaviorData& data);

    // What the messages set.
    void SetAttitude(uint32_t attitude);
    void SetClientFlag(bool on);
    void SetUpdate(uint32_t attitude, const float offset[3], uint32_t level, const wchar* name,
                   const wchar* secondaryName);
    void SetGuildGuid(const uint8_t guid[16]);
    void SetSkillChallengeMaskBit(uint32_t bit);
    uint32_t GetSkillChallengeMaskBit() const { return m_skillChallengeMaskBit; }
    uint32_t GetFlags() const { return m_flags; }
    // Whether the server attached the gadget to an agent (that may be gone).
    bool WasAttached() const { return m_attachAgentId != 0; }
    // Gives the concrete meter, whose setters the IHealth interface does not need to expose. It is
    // null for a gadget without health.
    CHealth* GetHealthMeter() const { return m_healthMeter; }
    CContext* GetContext() const { return m_context; }

    // CombatClient::ICombatant.
    uint32_t GetAttribute2() const override { return 0; }
    uint32_t GetAttribute2Capped() const override { return 0; }
    uint32_t GetAttribute1() const override { return 0; }
    CombatClient::IBuffMgr* GetBuffMgr() override { return m_buffMgr; }
    CharClient::ICharacter* GetChar() override { return nullptr; }
    uint32_t GetCombatantType() const override { return CombatClient::COMBATANT_TYPE_GADGET; }
    float GetCriticalDefense() const override { return 0.0f; }
    // The cast to IGadget comes before the conversion to void*, because the address may change
    // between bases. Whoever receives the pointer must cast it back to const IGadget*, not to
    // CGadget* or a kind.
    const void* GetGadget() const override { return static_cast<const IGadget*>(this); }
    uint32_t GetAttribute7() const override { return 0; }
    uint32_t GetAttribute6() const override { return 0; }
    void RegisterNotify(CombatClient::ICombatantNotify* notify) override;
    void UnregisterNotify(CombatClient::ICombatantNotify* notify) override;
    void NotifyBuffActivated(const CombatClient::BuffData* buff) override;
    void NotifyBuffAdded(Agent::IAgent* source, const CombatClient::BuffData* buff) override;
    void NotifyBuffRemoved(Agent::IAgent* source, const CombatClient::BuffData* buff) override;
    void NotifyEffectBegin(uint32_t effectKey) override;
    void NotifyEffectEnd(uint32_t effectKey) override;

    // CharClient::IContextNotify.
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    // CharClient::ISkillMgrNotify.
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;
    void OnSkillChallengeChanged(CharClient::CSkillMgr* mgr) override;

    // IAgentStaticNotify.
    void OnAgentCreated() override;
    void OnAgentConceal() override;
    void OnAgentReveal() override;
    void OnAgentDestroy() override;
    void OnSignal(uint32_t flags, const AgentBehavior* behavior) override;
    void OnSequenceSet(uint32_t keyLow, uint32_t keyHigh, uint32_t flags, const AgentBehavior* behavior) override;

protected:
    // The arguments are deduced and taken by value. Pass a pointer already converted to the type
    // that the listener method expects, for instance static_cast<IGadget*>(this).
    template <typename F, typename... A>
    void Notify(F func, A... args) {
        m_notifyList.ForEach(func, args...);
    }
    // Protected rather than private because the kinds combine these bits with state of their own
    // when they answer questions such as IsUsable.
    uint32_t m_flags = 0;

private:
    void AttachSkillMgr();
    void DetachSkillMgr();
    void UpdateSkillChallengeMarker();

    CContext* m_context;
    Agent::IAgentStatic* m_agent;
    uint32_t m_reserved = 0;
    // Held by reference next to the plain id below. The id still tells that there was an
    // attachment once the agent can no longer be reached, and an id of 0 means there was none.
    TRef<Agent::IAgent> m_attachAgent;
    AgentId m_attachAgentId = 0;
    uint32_t m_attitude = 3;
    uint32_t m_clientFlags = 0;
    TTagList<CombatClient::ICombatantNotify> m_combatantNotifyList;
    float m_positionOffset[3] = {0, 0, 0};
    // A plain pointer to something this class does not keep alive. OnSkillMgrDestroy is the hook
    // that tells of its end, after which it must not be used.
    CharClient::CSkillMgr* m_controlledPlayerSkillMgr = nullptr;
    uint32_t m_type;
    uint8_t m_guildGuid[16] = {};
    // Null means that the gadget has no health and is not a combatant.
    CHealth* m_healthMeter = nullptr;
    CombatClient::CBuffMgr* m_buffMgr = nullptr;
    uint32_t m_animTimeMs = 0;
    float m_interactRadius = 0.0f;
    uint32_t m_interactText = 0;
    uint32_t m_level = 1;
    // The extra element leaves room for a terminator behind GADGET_TEXT_NAME_CHARS characters. The
    // two names below have no such extra, so their terminator takes up one of the
    // GADGET_NAME_CHARS places.
    wchar m_textName[GADGET_TEXT_NAME_CHARS + 1] = {};
    wchar m_name[GADGET_NAME_CHARS] = {};
    wchar m_secondaryName[GADGET_NAME_CHARS] = {};
    TTagList<IGadgetNotify> m_notifyList;
    uint32_t m_skillChallengeMaskBit = GADGET_SKILL_CHALLENGE_NONE;
    bool m_charRegistered = false;
};

// Makes the gadget of a type from its creation record; null (logged) when
// the record does not fit the type.
CGadget* GadgetCreate(CContext* context, Agent::IAgentStatic* agent, uint32_t gadgetType, const uint8_t* data,
                      uint32_t bytes);

// The kinds that the messages reach by class.
class CGadgetCapturePointBase {
public:
    virtual void SetCylinder(float radius, float heightLow, float heightHigh) = 0;
    virtual void SetPolygon(const Vec2* points, uint32_t count, float heightLow, float heightHigh) = 0;

protected:
    // Being protected and not virtual, the destructor prevents deletion through this base. The
    // gadget must be deleted as a CGadget, whose destructor is virtual. The same holds for the
    // three bases that follow.
    ~CGadgetCapturePointBase() = default;
};

class CGadgetPropBossBase {
public:
    // The caller keeps its entries, and the count goes with the pointer because the array has no
    // end mark.
    virtual void AddSubstate(uint32_t substateIndex, const PropBossEffectEntry* entries, uint32_t count) = 0;
    virtual void AddAttackTarget(CGadgetAttackTarget* target) = 0;
    // False when the target is not in the list.
    virtual bool RemoveAttackTarget(CGadgetAttackTarget* target) = 0;

protected:
    ~CGadgetPropBossBase() = default;
};

class CGadgetResourceNodeBase {
public:
    virtual void SetNodeFlag0(bool on) = 0;

protected:
    ~CGadgetResourceNodeBase() = default;
};

class CGadgetTurretBase {
public:
    virtual void SetImage(const wchar* text) = 0;

protected:
    ~CGadgetTurretBase() = default;
};

// Turns a new agent into a gadget. The factory has only the context pointer as state, so it must
// not outlive the context that contains it.
class CGadgetAgentFactory final : public Agent::IAgentFactoryNotify {
public:
    explicit CGadgetAgentFactory(CContext* context) : m_context(context) {}
    Agent::IAgentNotify* OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* creationBehavior) override;

private:
    CContext* m_context;
};

class CAttackTargetAgentFactory final : public Agent::IAgentFactoryNotify {
public:
    explicit CAttackTargetAgentFactory(CContext* context) : m_context(context) {}
    Agent::IAgentNotify* OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* creationBehavior) override;

private:
    CContext* m_context;
};

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    IGadget* GetNextGadget(uint32_t& index) override;
    IGadget* GetGadget(AgentId agentId) override;
    IGadgetAttackTarget* GetAttackTarget(AgentId agentId) override;
    void Reset() override;
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;

    // The table entries, for the factories and the agent notifications.
    CGadget* FindGadget(AgentId agentId) const;
    // The size of the table, which is the bound for an index into it.
    uint32_t GadgetTableCount() const { return m_gadgets.Count(); }
    uint32_t AttackTargetTableCount() const { return m_attackTargets.Count(); }
    void StoreGadget(AgentId agentId, CGadget* gadget);
    void StoreAttackTarget(AgentId agentId, CGadgetAttackTarget* target);
    void OnGadgetCreated(CGadget* gadget);
    void OnGadgetConcealed(CGadget* gadget);
    void OnGadgetRevealed(CGadget* gadget);
    void OnGadgetDeleted(CGadget* gadget);
    void OnAttackTargetCreated(CGadgetAttackTarget* target);
    void OnAttackTargetDeleted(CGadgetAttackTarget* target);
    void OnAttackTargetActiveChanged(CGadgetAttackTarget* target);

    // The pending lists of the collecting messages.
    TFArray<Vec2>& PendingPoints() { return m_pendingPoints; }
    TFArray<PropBossEffectEntry>& PendingEntries() { return m_pendingEntries; }

private:
    TFArray<CGadgetAttackTarget*> m_attackTargets;
    TFArray<CGadget*> m_gadgets;
    TTagList<IContextNotify> m_notifyList;
    // The context is still under construction when it passes itself here. That works because the
    // factories only store the pointer and do not use it in their constructors.
    CGadgetAgentFactory m_gadgetFactory{this};
    CAttackTargetAgentFactory m_attackTargetFactory{this};
    TFArray<Vec2> m_pendingPoints;
    TFArray<PropBossEffectEntry> m_pendingEntries;
};

}  // namespace GadgetClient
