#pragma once
// The combat tracker: what the game modules report about every combatant
// in view, as one stream of short-lived combat events for the UI, with
// smoothed health and endurance ratios and a low-health warning state per
// combatant.

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Agent/Agent.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharNotify.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Services/TagList/TagList.h"

namespace Ui {

enum ECombatTrackerEventType : uint32_t {
    COMBAT_TRACKER_EVENT_TYPE_BLOCK = 0,
    COMBAT_TRACKER_EVENT_TYPE_NOTICE = 1,
    COMBAT_TRACKER_EVENT_TYPE_DEATH = 2,
    COMBAT_TRACKER_EVENT_TYPE_DOWNED = 3,
    COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT = 4,
    COMBAT_TRACKER_EVENT_TYPE_SIGNAL_6 = 5,
    COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT = 6,
    COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT = 7,
    COMBAT_TRACKER_EVENT_TYPE_SIGNAL_8 = 8,
    COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT = 9,
    COMBAT_TRACKER_EVENT_TYPE_SIGNAL_13 = 10,
    COMBAT_TRACKER_EVENT_TYPE_SIGNAL_14 = 11,
    COMBAT_TRACKER_EVENT_TYPE_PVP = 12,
    COMBAT_TRACKER_EVENT_TYPE_RESISTANCE = 13,
    COMBAT_TRACKER_EVENT_TYPE_TRACKER_0 = 14,
    COMBAT_TRACKER_EVENT_TYPE_TRACKER_1 = 17,
    COMBAT_TRACKER_EVENT_TYPE_TRACKER_2 = 18,
    COMBAT_TRACKER_EVENT_TYPE_NONE = 19,
};

enum ECombatHealthState : uint32_t {
    COMBAT_HEALTH_STATE_LOW = 0,
    COMBAT_HEALTH_STATE_NORMAL = 1,
    COMBAT_HEALTH_STATE_CRITICAL = 2,
};

// Seconds an event stays listed.
constexpr float COMBAT_TRACKER_EVENT_LIFETIME = 30.0f;

class ICombatTrackerEvent {
public:
    // Seconds since the event was made.
    virtual float GetAge() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetCode() const = 0;
    virtual float GetAmount() const = 0;
    virtual const void* GetRelated() const = 0;
    virtual Agent::IAgent* GetSourceAgent() const = 0;
    // Opaque; listeners pass it on.
    virtual const void* GetSkill() const = 0;
    virtual Agent::IAgent* GetTargetAgent() const = 0;
    virtual float GetEnergy() const = 0;
    virtual float GetExperience() const = 0;
    virtual uint32_t GetExperienceBonus() const = 0;
    virtual float GetHealth() const = 0;
    virtual float GetKarma() const = 0;
    virtual void GetPosition(Point3f* out) const = 0;
    virtual bool HasFlag0() const = 0;
    virtual bool HasFlag1() const = 0;
    virtual bool HasFlag2() const = 0;

protected:
    ~ICombatTrackerEvent() = default;
};

class ICombatTrackerNotify {
public:
    virtual void OnCombatEvent(const ICombatTrackerEvent* event) { (void)event; }
    // Before the event is freed.
    virtual void OnCombatEventRemoved(const ICombatTrackerEvent* event) { (void)event; }
    virtual void OnHealthStateChanged(Agent::IAgent* const* agent, const uint32_t* state) {
        (void)agent, (void)state;
    }
    // The listener removes itself in the call.
    virtual void OnTrackerShutdown() {}

protected:
    ~ICombatTrackerNotify() = default;
};

class ICombatTracker {
public:
    virtual float GetHealthPulse(AgentId agentId) const = 0;
    virtual uint32_t GetHealthState(AgentId agentId) const = 0;
    virtual float GetHealthRatio(AgentId agentId) const = 0;
    virtual float GetEnduranceRatio(AgentId agentId) const = 0;
    virtual const ICombatTrackerEvent* GetFirstEvent() const = 0;
    virtual const ICombatTrackerEvent* GetNextEvent(const ICombatTrackerEvent* event) const = 0;
    virtual void AdvanceTracker(float dt) = 0;
    virtual void Start() = 0;
    virtual void AddNotify(ICombatTrackerNotify* notify) = 0;
    virtual void RemoveNotify(ICombatTrackerNotify* notify) = 0;
    virtual void Stop() = 0;

protected:
    ~ICombatTracker() = default;
};

class CCombatTrackerEvent;

class ICombatantHistoryParent {
public:
    virtual TTagList<ICombatTrackerNotify>* GetNotifyList() = 0;
    // Appends the event and tells every listener.
    virtual void AddEvent(CCombatTrackerEvent* event) = 0;
    // Whether the agent is the controlled character's or one of its pets.
    virtual bool IsPlayerRelated(Agent::IAgent* agent) const = 0;
    // The controlled character's agent, or null.
    virtual Agent::IAgent* GetPlayerAgent() const = 0;

protected:
    ~ICombatantHistoryParent() = default;
};

class CCombatTrackerEvent final : public ICombatTrackerEvent {
public:
    CCombatTrackerEvent();

    float GetAge() const override;
    uint32_t GetType() const override { return m_eventType; }
    uint32_t GetCode() const override { return m_code; }
    float GetAmount() const override { return m_amount; }
    const void* GetRelated() const override { return m_related; }
    Agent::IAgent* GetSourceAgent() const override { return m_source.Get(); }
    const void* GetSkill() const override { return m_skill; }
    Agent::IAgent* GetTargetAgent() const override { return m_target.Get(); }
    float GetEnergy() const override;
    float GetExperience() const override;
    uint32_t GetExperienceBonus() const override;
    float GetHealth() const override;
    float GetKarma() const override;
    void GetPosition(Point3f* out) const override { *out = m_position; }
    bool HasFlag0() const override { return (m_flags & 1) != 0; }
    bool HasFlag1() const override { return (m_flags & 2) != 0; }
    bool HasFlag2() const override { return (m_flags & 4) != 0; }

    // Whether the event names the agent as source or target.
    bool Names(const Agent::IAgent* agent) const { return m_source.Get() == agent || m_target.Get() == agent; }

    TLink<CCombatTrackerEvent> m_link;
    uint32_t m_createdMs;
    uint32_t m_flags = 0;
    uint32_t m_eventType = COMBAT_TRACKER_EVENT_TYPE_NONE;
    uint32_t m_code = 16;
    float m_amount = 0.0f;
    const void* m_related = nullptr;
    TRef<Agent::IAgent> m_source;
    const void* m_skill = nullptr;
    TRef<Agent::IAgent> m_target;
    float m_value1 = 0.0f;
    float m_value2 = 0.0f;
    Point3f m_position = {};
};

using CombatEventList = TList<CCombatTrackerEvent>;

// One tracked combatant: its events, its smoothed ratios and its warning
// state. A character history listens to the character and its health,
// endurance and core stats; a history with a health meter but no
// character reads only the meter. A gadget history listens to the gadget
// and its health meter, an attack target's to the health of the gadget
// behind it.
class CCombatantHistory final : public CharClient::ICharacterNotify,
                                public CharClient::ICoreStatsNotify,
                                public CharClient::IEnduranceNotify,
                                public CharClient::IHealthNotify,
                                public GadgetClient::IGadgetNotify,
                                public GadgetClient::IHealthNotify {
public:
    CCombatantHistory(ICombatantHistoryParent* parent, Agent::IAgent* agent, CharClient::ICharacter* character,
                      CharClient::IHealth* health, GadgetClient::IGadget* gadget = nullptr,
                      GadgetClient::IGadgetAttackTarget* attackTarget = nullptr);
    ~CCombatantHistory();
    CCombatantHistory(const CCombatantHistory&) = delete;
    CCombatantHistory& operator=(const CCombatantHistory&) = delete;

    Agent::IAgent* GetAgent() const { return m_agent; }
    void Advance(float dt);
    float GetHealthPulse() const;
    uint32_t GetShownState() const { return m_shownState; }
    float GetHealthRatio() const { return m_health.m_value; }
    float GetEnduranceRatio() const { return m_endurance.m_value; }

    // A health change of the combatant (negative is damage); held back and
    // spread when it is damage of a skill of kind 1 that concerns the
    // player.
    void AddHealthEvent(float change, const void* skill, Agent::IAgent* source, uint32_t skillKind, uint32_t flags);
    // An event of a type carrying the skill, the source and the target.
    void AddSkillEvent(uint32_t type, const void* skill, Agent::IAgent* source, Agent::IAgent* target,
                       uint32_t flags = 0);
    CCombatTrackerEvent* NewEvent(uint32_t type, Agent::IAgent* source, Agent::IAgent* target);

    // ICharacterNotify
    void OnBlock(CharClient::ICharacter* character, const Content::IContentDef* skill, Agent::IAgent* source) override;
    void OnCombatNotice(CharClient::ICharacter* character, const Content::IContentDef* skill,
                        Agent::IAgent* agent) override;
    void OnDamage(CharClient::ICharacter* character, const CharClient::CharDamage& damage) override;
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnAgentSignal6(CharClient::ICharacter* character, const Content::IContentDef* skill,
                        Agent::IAgent* source) override;
    void OnAgentSignal8(CharClient::ICharacter* character, const Content::IContentDef* skill,
                        Agent::IAgent* source) override;
    void OnAgentSignal13(CharClient::ICharacter* character, const Content::IContentDef* skill,
                         Agent::IAgent* source) override;
    void OnAgentSignal14(CharClient::ICharacter* character, const Content::IContentDef* def,
                         Agent::IAgent* agent) override;
    void OnAgentSignal19(CharClient::ICharacter* character, uint32_t resistance, Agent::IAgent* source) override;
    void OnCombatTrackerEvent(CharClient::ICharacter* character, Agent::IAgent* controlledAgent,
                              uint32_t value) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    // ICoreStatsNotify
    void OnExperienceChanged(CharClient::ICharacter* character, uint32_t previous, uint32_t bonus) override;
    void OnKarmaChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    // IEnduranceNotify
    void OnEnduranceChanged(CharClient::ICharacter* character, uint32_t previousPoints) override;
    void OnEnduranceDestroyed(CharClient::ICharacter* character) override;
    // IHealthNotify
    void OnHealthDelta(CharClient::ICharacter* character, float delta, uint32_t kind, const Content::CSkillDef* skill,
                       Agent::IAgent* source, uint32_t detail) override;
    void OnHealthDestroyed(CharClient::ICharacter* character) override;
    // GadgetClient::IGadgetNotify
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;
    void OnGadgetCombatEvent(GadgetClient::IGadget* gadget, uint32_t event, uint32_t value) override;
    // GadgetClient::IHealthNotify
    void OnHealthAdjust(GadgetClient::IGadget* gadget, float delta, const Content::IContentDef* skillDef,
                        Agent::IAgent* sourceAgent, Agent::IAgent* proxyAgent) override;
    void OnHealthDestroyed(GadgetClient::IGadget* gadget) override;

private:
    enum : uint32_t {
        JOINED_CORE_STATS = 1,
        JOINED_ENDURANCE = 2,
        JOINED_HEALTH = 4,
        JOINED_CHARACTER = 8,
        JOINED_GADGET = 16,
    };

    bool IsTrackedForWarnings() const;
    bool HealthTarget(float* ratio) const;
    float EnduranceTarget() const;
    void Unregister();
    bool IsOwnCharacter(const CharClient::ICharacter* character) const;
    // The meter of the gadget (for an attack target, of the gadget behind it).
    GadgetClient::IHealth* GadgetHealth() const;
    void AddTrackerEvent(uint32_t kind, Agent::IAgent* source);

    ICombatantHistoryParent* m_parent;
    Agent::IAgent* m_agent;
    CharClient::ICharacter* m_character;
    CharClient::IHealth* m_healthSource;
    GadgetClient::IGadget* m_gadget;
    GadgetClient::IGadgetAttackTarget* m_attackTarget;
    CombatEventList m_queue;
    float m_interval = 0.0f;
    float m_timeLeft = 0.0f;
    CSpringDamper m_endurance = {0.1f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_health = {0.1f, 0.0f, 0.0f, 0.0f};
    uint32_t m_joined = 0;
    uint32_t m_shownState = COMBAT_HEALTH_STATE_NORMAL;
    uint32_t m_pendingState = COMBAT_HEALTH_STATE_NORMAL;
    float m_timer = 0.0f;
};

class CCombatTracker : public CTimedService,
                       public ICombatTracker,
                       public ICombatantHistoryParent,
                       public IAvContextNotify,
                       public PvpClient::IPvpContextNotify {
public:
    CCombatTracker();
    ~CCombatTracker() override;
    CCombatTracker(const CCombatTracker&) = delete;
    CCombatTracker& operator=(const CCombatTracker&) = delete;

    // The UI context's life cycle.
    void EnterGame() override { Start(); }
    void LeaveGame() override { Stop(); }
    void Advance(float seconds) override { AdvanceTracker(seconds); }

    // ICombatTracker
    float GetHealthPulse(AgentId agentId) const override;
    uint32_t GetHealthState(AgentId agentId) const override;
    float GetHealthRatio(AgentId agentId) const override;
    float GetEnduranceRatio(AgentId agentId) const override;
    const ICombatTrackerEvent* GetFirstEvent() const override;
    const ICombatTrackerEvent* GetNextEvent(const ICombatTrackerEvent* event) const override;
    void AdvanceTracker(float dt) override;
    void Start() override;
    void AddNotify(ICombatTrackerNotify* notify) override;
    void RemoveNotify(ICombatTrackerNotify* notify) override;
    void Stop() override;

    // ICombatantHistoryParent
    TTagList<ICombatTrackerNotify>* GetNotifyList() override { return &m_notifier; }
    void AddEvent(CCombatTrackerEvent* event) override;
    bool IsPlayerRelated(Agent::IAgent* agent) const override;
    Agent::IAgent* GetPlayerAgent() const override;

    // IAvContextNotify
    void OnAvCharacterCreated(IAvCharacter* avCharacter) override;
    void OnAvCharacterDestroyed(IAvCharacter* avCharacter) override;
    void OnAvGadgetAttackTargetCreated(IAvGadgetAttackTarget* avTarget) override;
    void OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* avTarget) override;
    void OnAvGadgetCreated(IAvGadget* avGadget) override;
    void OnAvGadgetDestroyed(IAvGadget* avGadget) override;

    // A PvP context report about an agent (flag bit 0 clear makes an event);
    // ignored, logged, for an agent without a history.
    void OnPvpEvent(Agent::IAgent* agent, const void* object, float amount, uint32_t flags);

    // PvpClient::IPvpContextNotify: a statistic of a player is a report
    // about the agent of the player's character.
    void OnStatEvent(uint32_t playerId, const Content::IContentDef* stat, uint32_t value,
                     uint32_t statFlags) override;

    // Histories follow the agent views; these are the steps the view
    // notifications take.
    CCombatantHistory* CreateHistory(Agent::IAgent* agent, CharClient::ICharacter* character,
                                     CharClient::IHealth* health, GadgetClient::IGadget* gadget = nullptr,
                                     GadgetClient::IGadgetAttackTarget* attackTarget = nullptr);
    void DestroyHistory(Agent::IAgent* agent);
    CCombatantHistory* FindHistory(AgentId agentId) const;
    bool IsStarted() const { return m_isInitialized; }

    // Test seams: the tracker starts without the agent view and PvP
    // contexts, and the player's agent is the one given.
    void StartDetachedForTest();
    void SetPlayerAgentForTest(Agent::IAgent* agent) { m_testPlayerAgent = agent; }

private:
    void CreateHistoryOfView(IAvAgent* view);
    void FreeEvent(CCombatTrackerEvent* event);

    TFArray<CCombatantHistory*> m_combatantHistories;
    CombatEventList m_events;
    bool m_isInitialized = false;
    bool m_detached = false;
    TTagList<ICombatTrackerNotify> m_notifier;
    Agent::IAgent* m_testPlayerAgent = nullptr;
};

}  // namespace Ui
