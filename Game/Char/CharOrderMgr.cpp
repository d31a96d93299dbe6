/*
 * Runs a character's orders on two tracks, with one active order per track and a single waiting
 * slot, m_queued. Orders arrive in two ways: OnBehaviorBegin decodes an agent behaviour into an
 * order object, or a request method hands a local order to Request, which starts it through
 * StartQueued and Execute. Execute typically issues an agent command that carries the order's own
 * behaviour, so that later begin, complete, cancel and interrupt events find the order again
 * through Matches. Begin, Abort and Complete turn those events into character notifications, and
 * FinishTrack frees a finished order and may start the waiting one.
 */
#include "Game/Char/CharOrderMgr.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharSkillAnimation.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Char/CharBytes.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Game/Item/ItemClientInt.h"
#include "Game/Item/ItemConst.h"
#include "Engine/Text/Text.h"

#include <cmath>
#include <initializer_list>
#include <cstring>

namespace CharClient {

namespace {

constexpr uint32_t CHAR_CONFIG_ENDURANCE_COST_FOR_DODGE = 46;
constexpr float EVADE_SPEED = 367.0f;
constexpr uint32_t EVADE_MS = 800;
constexpr uint32_t CLIENT_ACTION_MS = 2000;
// The chat text of an evade without the endurance for it.
constexpr uint32_t TEXT_EVADE_NO_ENDURANCE = 48813;

// Id 0 and a missing agent context both give null, so an order can be built from a payload that
// names no agent; its notifications then carry a null agent.
Agent::IAgent* FindAgent(uint32_t agentId) {
    return agentId && AgentContextGet() ? AgentGet(agentId) : nullptr;
}

// The cast gives null for a null agent and for an agent of another class, which SetLayer relies on
// to do nothing in those cases.
Agent::CAgentBase* AgentBase(Agent::IAgent* agent) {
    return dynamic_cast<Agent::CAgentBase*>(agent);
}

// Orders that hold the agent of a payload id in a weak link.
class CAgentLink {
public:
    void Set(uint32_t agentId) { m_ref.Set(FindAgent(agentId)); }
    void Set(Agent::IAgent* agent) { m_ref.Set(agent); }
    Agent::IAgent* Get() const { return m_ref.Get(); }

private:
    TRef<Agent::IAgent> m_ref;
};

//============================================================================
// Server kinds
//============================================================================

// Orders with a start time and a duration.
class CTimedOrder : public COrder {
public:
    // The start is this client's clock at the moment the order object is built, not a time from
    // the payload. A later step update changes neither value, so GetControlTiming reports one span
    // over all steps of the order.
    CTimedOrder(CCharacter* character, uint32_t commandFlags, const AgentBehavior& behavior, uint32_t durationMs)
        : COrder(character, commandFlags, behavior), m_startMs(TimeGetMs()), m_durationMs(durationMs) {}
    bool GetControlTiming(uint32_t* start, uint32_t* duration) const override {
        *start = m_startMs;
        *duration = m_durationMs;
        return true;
    }

private:
    uint32_t m_startMs;
    uint32_t m_durationMs;
};

// The control effects tell their observers first and write their combat
// line after them.
constexpr uint32_t STEP_BLOWOUT = 0;
// The values are labels, not a sequence: a blowout with a knockdown goes 0, 2, 1 and one without
// goes 0, 1. CTwoStepOrder goes 0, 1 and shares STEP_RECOVER.
constexpr uint32_t STEP_RECOVER = 1;
constexpr uint32_t STEP_KNOCKDOWN = 2;

class COrderBlowout final : public CTimedOrder {
public:
    static constexpr uint32_t BYTES = 18;
    // The duration is read from the incoming behaviour because Payload() reads the order's own
    // copy, which does not exist until the base constructor has run. The same holds for the other
    // timed orders.
    COrderBlowout(CCharacter* c, uint32_t f, const AgentBehavior& b)
        : CTimedOrder(c, f, b, CharReadU32(AgentBehaviorGetData(&b) + 14)) {
        const uint8_t* p = Payload();
        m_source.Set(CharReadU32(p + 2));
        m_distance = CharReadF32(p + 6);
        m_knockdown = CharReadU32(p + 10);
    }
    // Runs once for the first step and again after each step update, since OnBehaviorBegin calls
    // Begin after OnUpdate. The step therefore picks the notification, and the combat line is
    // written for the first step alone.
    void OnBegin() override {
        if (m_step == STEP_BLOWOUT) {
            m_character->Notify(&ICharacterNotify::OnBlowoutBegin, m_source.Get(), m_distance);
            m_character->GetCombatLog()->LogBlowout(m_character, m_source.Get());
        }
        else if (m_step == STEP_RECOVER)
            m_character->Notify(&ICharacterNotify::OnBlowoutRecover);
        else
            m_character->Notify(&ICharacterNotify::OnBlowoutKnockdown);
    }
    void OnAbort() override { m_character->Notify(&ICharacterNotify::OnBlowoutEnd); }
    int OnComplete() override {
        // Returning 0 keeps the order on its track: the behaviour of an earlier step has run out,
        // but the update to the next step is still expected.
        if (m_step != STEP_RECOVER)
            return 0;
        m_character->Notify(&ICharacterNotify::OnBlowoutEnd);
        return 1;
    }
    void OnUpdate(const AgentBehavior& behavior) override {
        (void)behavior;
        if (m_step == STEP_RECOVER) {
            LogPrintf(LOG_ERROR, u"CharClient: m_step != STEP_RECOVER: a blowout update of character %u in its "
                                 u"recover step is dropped.",
                      m_character->GetAgentId());
            return;
        }
        // With a non-zero m_knockdown the first update moves to the knockdown step and the second
        // to recover. With zero, the first update already leads to recover.
        m_step = m_step == STEP_BLOWOUT && m_knockdown ? STEP_KNOCKDOWN : STEP_RECOVER;
    }

private:
    CAgentLink m_source;
    float m_distance;
    uint32_t m_knockdown;
    uint32_t m_step = STEP_BLOWOUT;
};

// Knockback and knockdown: a first step, then recover.
class CTwoStepOrder : public CTimedOrder {
public:
    using CTimedOrder::CTimedOrder;
    // Lets the derived class supply the notifications while the stepping stays here: begin calls
    // BeginFirst, an update sets the recover step, the begin that follows calls Recover, and
    // completion or abort calls End.
    void OnBegin() override {
        if (m_step == 0)
            BeginFirst();
        else
            Recover();
    }
    void OnAbort() override { End(); }
    int OnComplete() override {
        // Running out in the first step does not finish the order. It stays active, so the recover
        // update still finds it on the track.
        if (m_step != STEP_RECOVER)
            return 0;
        End();
        return 1;
    }
    void OnUpdate(const AgentBehavior& behavior) override {
        (void)behavior;
        if (m_step != 0) {
            LogPrintf(LOG_ERROR, u"CharClient: %s order of character %u updated in its recover step; dropped.",
                      CharOrderGetName(m_order), m_character->GetAgentId());
            return;
        }
        m_step = STEP_RECOVER;
    }

protected:
    virtual void BeginFirst() = 0;
    virtual void Recover() = 0;
    virtual void End() = 0;

    CAgentLink m_source;
    uint32_t m_step = 0;
};

class COrderKnockback final : public CTwoStepOrder {
public:
    static constexpr uint32_t BYTES = 14;
    // Payload layout, counted from the header: source id at 2, distance at 6, duration at 10,
    // which gives 14 bytes.
    COrderKnockback(CCharacter* c, uint32_t f, const AgentBehavior& b)
        : CTwoStepOrder(c, f, b, CharReadU32(AgentBehaviorGetData(&b) + 10)) {
        m_source.Set(CharReadU32(Payload() + 2));
        m_distance = CharReadF32(Payload() + 6);
    }

private:
    void BeginFirst() override {
        m_character->Notify(&ICharacterNotify::OnKnockbackBegin, m_source.Get(), m_distance);
        m_character->GetCombatLog()->LogKnockback(m_character, m_source.Get());
    }
    void Recover() override { m_character->Notify(&ICharacterNotify::OnKnockbackRecover); }
    void End() override { m_character->Notify(&ICharacterNotify::OnKnockbackEnd); }

    float m_distance;
};

class COrderKnockdown final : public CTwoStepOrder {
public:
    static constexpr uint32_t BYTES = 11;
    // The mode is a single byte at 6, so the duration starts at the odd offset 7. That is why it
    // goes through CharReadU32 and the total is 11 bytes.
    COrderKnockdown(CCharacter* c, uint32_t f, const AgentBehavior& b)
        : CTwoStepOrder(c, f, b, CharReadU32(AgentBehaviorGetData(&b) + 7)) {
        m_source.Set(CharReadU32(Payload() + 2));
        m_mode = Payload()[6];
    }

private:
    void BeginFirst() override {
        m_character->Notify(&ICharacterNotify::OnKnockdownBegin, m_source.Get(), m_mode);
        m_character->GetCombatLog()->LogKnockdown(m_character, m_source.Get());
    }
    void Recover() override { m_character->Notify(&ICharacterNotify::OnKnockdownRecover); }
    void End() override { m_character->Notify(&ICharacterNotify::OnKnockdownEnd); }

    uint32_t m_mode;
};

class COrderEmote final : public COrder {
public:
    static constexpr uint32_t BYTES = 12;
    // The start offset takes two bytes at 10, after the emote and target ids at 2 and 6; a change
    // of width must be matched in BYTES, which the factory compares with the received size.
    COrderEmote(CCharacter* c, uint32_t f, const AgentBehavior& b) : COrder(c, f, b) {
        m_emote = CharReadU32(Payload() + 2);
        m_target.Set(CharReadU32(Payload() + 6));
        m_startOffset = CharReadU16(Payload() + 10);
    }
    void OnBegin() override {
        m_character->Notify(&ICharacterNotify::OnEmoteBegin, m_emote, m_target.Get(), m_startOffset);
    }
    void OnAbort() override { m_character->Notify(&ICharacterNotify::OnEmoteCancel, m_emote); }
    int OnComplete() override {
        m_character->Notify(&ICharacterNotify::OnEmoteEnd, m_emote);
        return 1;
    }

private:
    uint32_t m_emote;
    CAgentLink m_target;
    uint32_t m_startOffset;
};

// Float and sink: a source and a duration.
template <void (ICharacterNotify::*BEGIN)(ICharacter*, Agent::IAgent*), void (ICharacterNotify::*END)(ICharacter*),
          void (CCombatLog::*LOG)(const CCharacter*, Agent::IAgent*)>
class TSourceOrder final : public CTimedOrder {
public:
    static constexpr uint32_t BYTES = 10;
    // The notifications and the combat log method are template arguments, so float and sink share
    // one payload layout: source id at 2, duration at 6.
    TSourceOrder(CCharacter* c, uint32_t f, const AgentBehavior& b)
        : CTimedOrder(c, f, b, CharReadU32(AgentBehaviorGetData(&b) + 6)) {
        m_source.Set(CharReadU32(Payload() + 2));
    }
    void OnBegin() override {
        m_character->Notify(BEGIN, m_source.Get());
        (m_character->GetCombatLog()->*LOG)(m_character, m_source.Get());
    }
    void OnAbort() override { m_character->Notify(END); }
    int OnComplete() override {
        m_character->Notify(END);
        return 1;
    }

private:
    CAgentLink m_source;
};
using COrderFloat = TSourceOrder<&ICharacterNotify::OnFloatBegin, &ICharacterNotify::OnFloatEnd, &CCombatLog::LogFloat>;
using COrderSink = TSourceOrder<&ICharacterNotify::OnSinkBegin, &ICharacterNotify::OnSinkEnd, &CCombatLog::LogSink>;

class COrderStun final : public CTimedOrder {
public:
    static constexpr uint32_t BYTES = 11;
    // Same layout as float and sink with one more byte, the kind, at 10. The kind is kept because
    // the end notification needs it as well.
    COrderStun(CCharacter* c, uint32_t f, const AgentBehavior& b)
        : CTimedOrder(c, f, b, CharReadU32(AgentBehaviorGetData(&b) + 6)) {
        m_source.Set(CharReadU32(Payload() + 2));
        m_kind = Payload()[10];
    }
    void OnBegin() override {
        m_character->Notify(&ICharacterNotify::OnStunBegin, m_source.Get(), m_kind);
        m_character->GetCombatLog()->LogStun(m_character, m_source.Get(), m_kind);
    }
    void OnAbort() override { m_character->Notify(&ICharacterNotify::OnStunEnd, m_kind); }
    int OnComplete() override {
        m_character->Notify(&ICharacterNotify::OnStunEnd, m_kind);
        return 1;
    }

private:
    CAgentLink m_source;
    uint32_t m_kind;
};

class COrderInterrupt final : public COrder {
public:
    static constexpr uint32_t BYTES = 6;
    COrderInterrupt(CCharacter* c, uint32_t f, const AgentBehavior& b) : COrder(c, f, b) {
        m_agent.Set(CharReadU32(Payload() + 2));
    }

private:
    CAgentLink m_agent;
};

// Lurk and unlurk: a content definition, looked up when the order begins.
template <void (ICharacterNotify::*BEGIN)(ICharacter*, const Content::IContentDef*)>
class TLurkOrder final : public COrder {
public:
    static constexpr uint32_t BYTES = 6;
    TLurkOrder(CCharacter* c, uint32_t f, const AgentBehavior& b) : COrder(c, f, b) {}
    void OnBegin() override {
        // Id 0 skips the lookup, so observers get a null definition for it.
        const uint32_t id = CharReadU32(Payload() + 2);
        m_character->Notify(BEGIN, id ? ContentContext()->FindByUidAnyType(id) : nullptr);
    }
};
using COrderLurk = TLurkOrder<&ICharacterNotify::OnLurkBegin>;
using COrderUnlurk = TLurkOrder<&ICharacterNotify::OnUnlurkBegin>;

class COrderPickup final : public COrder {
public:
    static constexpr uint32_t BYTES = 6;
    COrderPickup(CCharacter* c, uint32_t f, const AgentBehavior& b) : COrder(c, f, b) {
        m_item.Set(CharReadU32(Payload() + 2));
    }
    void OnBegin() override { m_character->Notify(&ICharacterNotify::OnPickupBegin, m_item.Get()); }

private:
    CAgentLink m_item;
};

// Orders with a begin, a cancel and an end notification and no payload.
template <void (ICharacterNotify::*BEGIN)(ICharacter*), void (ICharacterNotify::*END)(ICharacter*)>
class TBeginEndOrder : public COrder {
public:
    using COrder::COrder;
    // The three notifications are fixed at compile time through the template arguments, so the
    // stance and land splat orders need no state of their own.
    void OnBegin() override { m_character->Notify(BEGIN); }
    int OnComplete() override {
        m_character->Notify(END);
        return 1;
    }
};
template <void (ICharacterNotify::*BEGIN)(ICharacter*), void (ICharacterNotify::*CANCEL)(ICharacter*),
          void (ICharacterNotify::*END)(ICharacter*)>
class TStanceOrder final : public TBeginEndOrder<BEGIN, END> {
public:
    using TBeginEndOrder<BEGIN, END>::TBeginEndOrder;
    // The base class depends on template parameters, so its members are found through this-> and a
    // bare m_character would not compile.
    void OnAbort() override { this->m_character->Notify(CANCEL); }
};
using COrderEnterCombatStance =
    TStanceOrder<&ICharacterNotify::OnEnterCombatStanceBegin, &ICharacterNotify::OnEnterCombatStanceCancel,
                 &ICharacterNotify::OnEnterCombatStanceEnd>;
using COrderLeaveCombatStance =
    TStanceOrder<&ICharacterNotify::OnLeaveCombatStanceBegin, &ICharacterNotify::OnLeaveCombatStanceCancel,
                 &ICharacterNotify::OnLeaveCombatStanceEnd>;
class COrderLandSplat final : public TBeginEndOrder<&ICharacterNotify::OnLandSplatBegin, &ICharacterNotify::OnLandSplatEnd> {
public:
    using TBeginEndOrder::TBeginEndOrder;
};

//============================================================================
// The skill order
//============================================================================

constexpr uint32_t ORDER_FLAG_SKILL_STARTED = 0x200;
// These bits start above the header byte and above ORDER_FLAG_RUNNING (0x100), so a flag byte from
// a payload cannot set them, and ORDER_BASE_FLAG_WIRE_MASK keeps them out of written headers.
constexpr uint32_t ORDER_FLAG_SKILL_EVENTS = 0x400;
constexpr uint32_t ORDER_FLAG_SKILL_BEGIN_PENDING = 0x800;
constexpr uint32_t ORDER_FLAG_SKILL_FLUSH = 0x1000;
constexpr uint32_t ORDER_FLAG_SKILL_RESULT_PENDING = 0x2000;
constexpr uint32_t ORDER_FLAG_SKILL_ACTIVATED = 0x4000;
// An aborted skill with less than this left on its expected time gets no aftercast.
constexpr uint32_t SKILL_AFTERCAST_MIN_MS = 40;
// Marks an order without a skill bar slot. Real slots lie below it, which MarkSlotInUse tests
// before it touches the bar.
constexpr uint32_t SKILL_SLOT_NONE = 17;

// Plays a skill step by step. OnBegin selects the events of the current step, RunEvents fires
// those that are due and sets the timer for the next, and OnTimer carries on from the same cursor.
// The order ends when two things have happened in either order: the agent's behaviour has
// completed and the result signal has arrived.
class COrderSkill final : public COrder, public Agent::CAgentTimer {
public:
    static constexpr uint32_t BYTES = 13;
    // The payload's skill must be an ability with animation data for the
    // variant; the factory checks it first.
    COrderSkill(CCharacter* c, uint32_t f, const AgentBehavior& b, const Content::CSkillDef* skill)
        : COrder(c, f, b), m_skillDef(skill) {
        // Payload layout: skill id at 2 (already looked up by the factory), slot at 6, step at 7,
        // target id at 8, flags at 12. In the flags, bit 0 asks for a flush on completion and bit
        // 1 picks the animation variant, so 3 means variant 1 with a flush.
        const uint8_t* p = Payload();
        m_slot = p[6];
        m_step = p[7];
        m_target.Set(CharReadU32(p + 8));
        const uint8_t skillFlags = p[12];
        m_animation.Init(skill, (skillFlags >> 1) & 1);
        m_flags |= ORDER_FLAG_SKILL_EVENTS | ORDER_FLAG_SKILL_BEGIN_PENDING;
        if (skillFlags & 1)
            m_flags |= ORDER_FLAG_SKILL_FLUSH;
        // Reads m_slot, so it must come after the payload has been decoded. The destructor undoes
        // it, which covers completion, abort and removal of the manager alike.
        MarkSlotInUse(true);
    }
    ~COrderSkill() override {
        // The timer is cancelled first so that OnTimer cannot reach an order that is being taken
        // apart.
        Agent::CAgentTimer::Cancel();
        MarkSlotInUse(false);
    }

    // Whether the skill has the animation data the order walks.
    static bool HasAnimation(const Content::CSkillDef* skill, const uint8_t* payload) {
        // Reads byte 12, so the caller must have checked the payload size first; CreateServerOrder
        // does so through ServerOrderBytes.
        return CharCommon::GetSkillAbilityAnimationData(skill, (payload[12] >> 1) & 1) != nullptr;
    }

    void OnBegin() override {
        const uint32_t now = AgentWorldGetTime();
        // OnBegin runs again for later steps, so the expected end is set on the first begin and
        // afterwards is only extended by SetStep.
        if (!(m_flags & ORDER_FLAG_SKILL_STARTED)) {
            m_flags |= ORDER_FLAG_SKILL_STARTED;
            m_expectedEnd = now + m_animation.GetExpectedDuration();
        }
        if (!(m_flags & ORDER_FLAG_SKILL_EVENTS))
            return;
        // The skill as a whole is announced once, while the animation notification below is sent
        // for each begun step. With events switched off neither goes out, and the pending flag
        // waits for a later begin.
        if (m_flags & ORDER_FLAG_SKILL_BEGIN_PENDING) {
            m_flags &= ~ORDER_FLAG_SKILL_BEGIN_PENDING;
            m_character->Notify(&ICharacterNotify::OnSkillBegin, m_target.Get(), Skill(), m_slot,
                                static_cast<const CharCommon::ISkillAnimationData*>(&m_animation));
        }
        m_character->Notify(&ICharacterNotify::OnSkillAnimationBegin, m_target.Get(), Skill(), m_slot, m_step,
                            static_cast<const CharCommon::ISkillAnimationData*>(&m_animation));
        if (m_step < m_animation.GetStepCount()) {
            // Event times count from the start of the skill, not of the step, so the base is moved
            // back by the step's start. With now 10000, a step start of 600 and speed 1.5, the
            // base is 9600; an event at 900 is then due at 9600 + 600 = 10200.
            m_stepBase = now - Scaled(m_animation.GetStepStartTime(m_step));
            m_cursor = m_animation.GetStepFirstEvent(m_step);
            m_end = m_animation.GetStepEndEvent(m_step);
        } else {
            // A step beyond the animation has no events; an empty range makes RunEvents return at
            // once.
            m_cursor = m_end = 0;
        }
        RunEvents(false);
    }
    void OnAbort() override {
        // The unsigned difference is read as signed, so an end that has passed gives a negative
        // number and not a huge one.
        const int32_t remaining = static_cast<int32_t>(m_expectedEnd - AgentWorldGetTime());
        // The aftercast covers the remaining time of a skill that was started, could not be
        // cancelled and had not reached its activate event. With an expected end of 5000, an abort
        // at 4900 queues 100 ms and one at 4970 queues nothing, as 30 is below the minimum. Only
        // the controlled character does this.
        if ((m_flags & ORDER_FLAG_SKILL_STARTED) && !(m_flags & ORDER_BASE_FLAG_CANCELABLE) &&
            !(m_flags & ORDER_FLAG_SKILL_ACTIVATED) && remaining >= static_cast<int32_t>(SKILL_AFTERCAST_MIN_MS) &&
            m_character->IsControlled())
            m_character->GetOrderMgr()->QueueSkillAftercast(static_cast<uint32_t>(remaining));
        m_character->Notify(&ICharacterNotify::OnSkillCancel, m_target.Get(), Skill());
    }
    int OnComplete() override {
        // The flush fires the events still left in the step without waiting for their time, so
        // observers see them before the animation end.
        if (m_flags & ORDER_FLAG_SKILL_FLUSH) {
            RunEvents(true);
            m_character->Notify(&ICharacterNotify::OnSkillAnimationEnd, m_target.Get(), Skill(), m_slot, m_step);
        }
        // Without the result the order stays on its track. Complete then clears the running flag,
        // and so OnResult ends the order as soon as the signal comes.
        if (!(m_flags & ORDER_FLAG_SKILL_RESULT_PENDING))
            return 0;
        End();
        return 1;
    }
    void OnUpdate(const AgentBehavior& behavior) override {
        const uint8_t* p = AgentBehaviorGetData(&behavior);
        SetStep(p[2], p[3]);
    }
    void OnTimer() override { RunEvents(false); }

    // The signals of the skill: charge stage, result, step update.
    void OnCharge(uint32_t stage) {
        m_chargeStage = stage;
        m_character->Notify(&ICharacterNotify::OnSkillChargeStage, m_target.Get(), Skill(), stage);
    }
    // True when the result ends the order now.
    bool OnResult() {
        // While the behaviour still runs, the result is only noted and OnComplete ends the order.
        // Otherwise completion came first and the caller must finish the track.
        if (IsRunning()) {
            m_flags |= ORDER_FLAG_SKILL_RESULT_PENDING;
            return false;
        }
        End();
        return true;
    }
    void SetStep(uint32_t step, uint32_t updateFlags) {
        m_step = step;
        // Each entry into the loop's first step means one more round, so the expected end moves
        // out by one loop duration.
        if (step == m_animation.GetLoopStartStep())
            m_expectedEnd += m_animation.GetLoopDuration();
        // Bit 1 here switches the events on or off, whereas in byte 12 of the begin payload the
        // same bit picks the animation variant. Bit 0 means flush in both.
        m_flags = (updateFlags & 2) ? m_flags | ORDER_FLAG_SKILL_EVENTS : m_flags & ~ORDER_FLAG_SKILL_EVENTS;
        m_flags = (updateFlags & 1) ? m_flags | ORDER_FLAG_SKILL_FLUSH : m_flags & ~ORDER_FLAG_SKILL_FLUSH;
    }
    uint32_t GetSlot() const { return m_slot; }
    const CharCommon::ISkillAnimationData* GetAnimation() const { return &m_animation; }
    Agent::IAgent* GetTarget() const { return m_target.Get(); }
    const Content::CSkillDef* GetSkill() const { return m_skillDef; }

private:
    const Content::IContentDef* Skill() const { return &m_skillDef->m_header; }
    uint32_t Scaled(uint32_t ms) const {
        const float speed = m_character->GetAttackSpeed();
        // Converts animation time to real time: 1000 ms at speed 1.5 gives 666.67, rounded to 667.
        // A speed of zero or less leaves the time unscaled, and results above 4.0e9 are clamped
        // because converting an out-of-range float to an integer is undefined.
        const float scaled = speed > 0.0f ? static_cast<float>(ms) / speed : static_cast<float>(ms);
        return scaled < 0.0f ? 0u : scaled > 4.0e9f ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled + 0.5f);
    }
    void End() {
        m_character->Notify(&ICharacterNotify::OnSkillEnd, m_target.Get(), Skill(), m_chargeStage,
                            static_cast<const CharCommon::ISkillAnimationData*>(&m_animation));
    }
    // Fires events from the cursor on and stops at the first that is not yet due, so the events of
    // a step must be sorted by time. With force the due times are ignored and the rest of the step
    // is fired.
    void RunEvents(bool force) {
        const uint32_t now = AgentWorldGetTime();
        while (m_cursor < m_end) {
            const uint8_t* event = m_animation.GetEvent(m_cursor);
            if (!event)
                break;
            // The speed is read again on each pass, so a change of attack speed moves the events
            // that have not fired yet.
            const uint32_t due = m_stepBase + Scaled(CharCommon::AbilityEventTime(event));
            // The signed difference keeps the comparison right when the millisecond clock wraps
            // around.
            if (!force && static_cast<int32_t>(due - now) > 0) {
                if (AgentWorldGet())
                    ScheduleAt(due);
                return;
            }
            // The cursor must still point at this event while it is handled, because IsLastPhase
            // looks for phases after it; hence the increment comes last.
            HandleEvent(CharCommon::AbilityEventType(event));
            ++m_cursor;
        }
    }
    void HandleEvent(uint32_t type) {
        switch (type) {
            case 0:
                m_flags |= ORDER_FLAG_SKILL_ACTIVATED;
                m_character->Notify(&ICharacterNotify::OnSkillStepActivate, Skill());
                break;
            case 1: m_character->Notify(&ICharacterNotify::OnSkillStepEffect, Skill()); break;
            case 2: m_character->Notify(&ICharacterNotify::OnSkillStepEffectEnd, Skill()); break;
            case 3:
            case 4:
            case 5: {
                // The last phase event, reached in the loop's last step or later, takes the
                // cancelable flag away. From then on IsTrackCancelable reports false and OnAbort
                // may ask for an aftercast.
                const bool final = m_step >= m_animation.GetLoopEndStep() && IsLastPhase();
                if (final)
                    m_flags &= ~ORDER_BASE_FLAG_CANCELABLE;
                // The event type becomes an index from 0: types 3, 4 and 5 are sent as 0, 1 and 2.
                // The streak events below do the same from 7 and 9.
                m_character->Notify(&ICharacterNotify::OnSkillStepPhase, Skill(), type - 3, final ? 1u : 0u);
                break;
            }
            case 7:
            case 8: m_character->Notify(&ICharacterNotify::OnSkillStreakBegin, Skill(), type - 7); break;
            case 9:
            case 10: m_character->Notify(&ICharacterNotify::OnSkillStreakEnd, Skill(), type - 9); break;
            case 12: m_character->Notify(&ICharacterNotify::OnSkillStepStowWeapons); break;
            case 13: m_character->Notify(&ICharacterNotify::OnSkillStepDrawWeapons); break;
            default: break;
        }
    }
    // The skill bar's slot is in use while the order exists.
    void MarkSlotInUse(bool on) const {
        if (CSkillbar* skillbar = m_slot < SKILL_SLOT_NONE ? m_character->GetSkillbar() : nullptr)
            skillbar->SetSlotInUse(m_slot, on);
    }
    // Whether the cursor's event is the last of types 3 to 5.
    bool IsLastPhase() const {
        // Searches the events of the whole skill, not just the current step, so a phase in a later
        // step makes this one not the last.
        for (uint32_t i = m_cursor + 1; i < m_animation.GetEventCount(); ++i) {
            const uint32_t type = CharCommon::AbilityEventType(m_animation.GetEvent(i));
            if (type >= 3 && type <= 5)
                return false;
        }
        return true;
    }

    CAgentLink m_target;
    const Content::CSkillDef* m_skillDef;
    uint32_t m_slot = SKILL_SLOT_NONE;
    CharCommon::CSkillAnimationData m_animation;
    uint32_t m_chargeStage = 0;
    uint32_t m_expectedEnd = 0;
    uint32_t m_step = 0;
    uint32_t m_stepBase = 0;
    uint32_t m_cursor = 0;
    uint32_t m_end = 0;
};

// The cast rests on the kind alone. It holds because CreateServerOrder makes ORDER_SKILL as a
// COrderSkill and no local order uses that kind.
COrderSkill* AsSkill(COrder* order) {
    return order && order->GetOrder() == ORDER_SKILL ? static_cast<COrderSkill*>(order) : nullptr;
}

//============================================================================
// The evade
//============================================================================

class COrderMoveEvade final : public COrder {
public:
    static constexpr uint32_t BYTES = 3;
    // Both bits lie outside the wire mask: 0xC0 & 0x3F is 0, so the written header has an empty
    // flag byte.
    static constexpr uint32_t FLAGS = ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_CANCEL_OTHER;
    COrderMoveEvade(CCharacter* c, uint32_t f, const AgentBehavior& b) : COrder(c, f, b), m_direction(Payload()[2]) {}
    // The local form has no payload until Execute writes one, so the direction comes from the
    // argument.
    COrderMoveEvade(CCharacter* c, uint32_t direction) : COrder(c, ORDER_MOVE_EVADE, FLAGS), m_direction(direction) {}

    void OnBegin() override { m_character->Notify(&ICharacterNotify::OnEvadeBegin, m_direction); }
    void OnAbort() override { m_character->Notify(&ICharacterNotify::OnEvadeEnd); }
    int OnComplete() override {
        // Gives back the client control that Execute took. It precedes the notification, so an
        // observer that asks for a new order at this point finds layer 0 enabled.
        SetLayer(0, true);
        m_character->Notify(&ICharacterNotify::OnEvadeEnd);
        return 1;
    }
    int CanExecute() override;
    int Execute() override;

    uint32_t GetDirection() const { return m_direction; }

private:
    uint32_t m_direction;
};

bool IsEvade(const COrder* order) {
    return order && order->GetOrder() == ORDER_MOVE_EVADE;
}

// Tests whether the evade may start now. It is not a pure query: too little endurance also posts a
// chat line. The cheaper tests come first, so an evade refused for state, jump or another evade
// posts nothing.
int COrderMoveEvade::CanExecute() {
    Agent::IAgentChar* agent = CharAgent();
    if (!agent || !m_character->IsAlive())
        return 0;
    switch (agent->GetAgentState()) {
        case 0:
        case 2:
        case 5:
        case 6:
        case 7:
        case 8:
            break;
        default:
            return 0;
    }
    if (m_character->IsJumpPreparing())
        return 0;
    const COrderMgr* orders = m_character->GetOrderMgr();
    // Both tracks are checked, since an evade decoded from a behaviour sits on the track its
    // command names.
    if (IsEvade(orders->GetActive(0)) || IsEvade(orders->GetActive(1)))
        return 0;
    const uint32_t cost = ConfigGetInt(CHAR_CONFIG_ENDURANCE_COST_FOR_DODGE);
    const CEndurance* endurance = m_character->GetEndurance();
    if (!endurance || endurance->GetPoints() < cost) {
        CharHost()->AddChatLine(1, 6, TextEncodeId(TEXT_EVADE_NO_ENDURANCE));
        return 0;
    }
    // Buff key 11 forbids the evade. It is tested after the endurance, so a character that fails
    // both still gets the chat line.
    return m_character->HasCombatBuffKey(11) ? 0 : 1;
}

// Turns the direction number into a cosine f and a sine s and rotates the facing by them in the
// ground plane. An unknown direction or a missing agent returns 0, and StartQueued then drops the
// order.
int COrderMoveEvade::Execute() {
    const float diagonal = static_cast<float>(M_PI) / 4.0f;
    const float forward = static_cast<float>(M_PI) / 6.0f;
    float f, s;
    switch (m_direction) {
        case 0: f = -1.0f, s = 0.0f; break;
        case 1: f = -std::cos(diagonal), s = std::sin(diagonal); break;
        case 2: f = -std::cos(diagonal), s = -std::sin(diagonal); break;
        case 3: f = 1.0f, s = 0.0f; break;
        case 4: f = std::cos(forward), s = std::sin(forward); break;
        case 5: f = std::cos(forward), s = -std::sin(forward); break;
        case 6: f = 0.0f, s = 1.0f; break;
        case 7: f = 0.0f, s = -1.0f; break;
        default:
            LogPrintf(LOG_ERROR, u"CharClient: No valid case for switch variable 'm_direction' (%u).", m_direction);
            return 0;
    }
    Agent::IAgentChar* agent = CharAgent();
    if (!agent)
        return 0;
    Vec3 facing{};
    agent->GetFacing(&facing);
    // A plain rotation about the z axis with z kept. With facing (1, 0, 0), direction 6 (f 0, s 1)
    // gives (0, 1, 0), direction 0 gives (-1, 0, 0), and direction 4 gives about (0.866, 0.5, 0).
    const Vec3 direction{facing.x * f - facing.y * s, facing.x * s + facing.y * f, facing.z};
    const uint8_t extra = static_cast<uint8_t>(m_direction);
    // The header must be written before the command, as the agent gets m_behavior with it. The
    // direction becomes byte 2, where the payload constructor reads it.
    WriteHeader(&extra, 1);
    agent->MoveDirectionTimed(direction, facing, EVADE_SPEED, EVADE_MS, TrackCommandFlags(3), &m_behavior);
    // Taking client control off layer 0 makes CanStartQueued refuse further orders of track 0
    // while the evade runs.
    SetLayer(0, false);
    return 1;
}

//============================================================================
// Local kinds
//============================================================================

class COrderFace final : public COrder {
public:
    // An instant order is executed and deleted in StartQueued and never becomes active. Its
    // instant bit is inside the wire mask, so OnBehaviorBegin sees it in the header and ignores
    // the behaviour.
    COrderFace(CCharacter* c, const Vec3& facing)
        : COrder(c, ORDER_FACE, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_INSTANT), m_facing(facing) {}
    int Execute() override {
        Agent::IAgentChar* agent = CharAgent();
        if (!agent)
            return 0;
        WriteHeader();
        agent->SetFacingCommand(m_facing, m_commandFlags, &m_behavior);
        return 1;
    }

private:
    Vec3 m_facing;
};

class COrderJump final : public COrder {
public:
    explicit COrderJump(CCharacter* c) : COrder(c, ORDER_JUMP, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_INSTANT) {}
    int CanExecute() override {
        Agent::IAgentChar* agent = CharAgent();
        if (!agent || m_character->IsJumpPreparing())
            return 0;
        // A character sliding, falling or rising cannot jump.
        const uint32_t state = agent->GetAgentState();
        return state != 1 && state != 3 && state != 4;
    }
    int Execute() override {
        Agent::IAgentChar* agent = CharAgent();
        if (!agent)
            return 0;
        // The jump sends a behaviour of its own and leaves m_behavior alone. The header holds the
        // kind, 13, and the instant bit, 0x10, so OnBehaviorBegin skips it; the data must be freed
        // here after the command.
        AgentBehavior behavior;
        AgentBehaviorInit(&behavior);
        const uint8_t header[2] = {static_cast<uint8_t>(m_order),
                                   static_cast<uint8_t>(m_flags & ORDER_BASE_FLAG_WIRE_MASK)};
        AgentBehaviorSetData(&behavior, sizeof(header), header);
        agent->Jump(m_commandFlags, &behavior);
        AgentBehaviorFree(&behavior);
        m_character->NotifyJump();
        return 1;
    }
};

class COrderMoveDir final : public COrder {
public:
    COrderMoveDir(CCharacter* c, const Vec3& direction, const Vec3& facing)
        : COrder(c, ORDER_MOVE_DIR, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_CANCELABLE),
          m_direction(direction),
          m_facing(facing) {}
    int Execute() override {
        Agent::IAgentChar* agent = CharAgent();
        if (!agent)
            return 0;
        WriteHeader();
        agent->MoveDirection(m_direction, m_facing, m_commandFlags, &m_behavior);
        return 1;
    }

private:
    Vec3 m_direction;
    Vec3 m_facing;
};

class COrderMoveFollow final : public COrder {
public:
    COrderMoveFollow(CCharacter* c, Agent::IAgent* target, float value)
        : COrder(c, ORDER_MOVE_FOLLOW, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_CANCELABLE), m_value(value) {
        m_target.Set(target);
    }
    int Execute() override {
        WriteHeader();
        return m_target.Get() ? 1 : 0;
    }

private:
    CAgentLink m_target;
    float m_value;
};

// Lasts until it is replaced or stopped. A rate of zero does not arrive from
// COrderMgr::MoveRotate, which asks for a stop order instead.
class COrderMoveRotate final : public COrder {
public:
    COrderMoveRotate(CCharacter* c, float rate)
        : COrder(c, ORDER_MOVE_ROTATE, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_CANCELABLE), m_rate(rate) {}
    int Execute() override {
        Agent::IAgentChar* agent = CharAgent();
        if (!agent)
            return 0;
        WriteHeader();
        agent->MoveRotate(m_rate, m_commandFlags, &m_behavior);
        return 1;
    }

private:
    float m_rate;
};

class COrderMoveStop final : public COrder {
public:
    explicit COrderMoveStop(CCharacter* c)
        : COrder(c, ORDER_MOVE_STOP, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_INSTANT) {}
    int Execute() override {
        Agent::IAgent* agent = m_character->GetAgent();
        if (!agent)
            return 0;
        // Stopping is an abort on the agent and not a movement command, so no header is written.
        agent->Abort(0);
        return 1;
    }
};

// A developer teleport: the character faces where the camera looks, level;
// without a camera (or one looking straight down) it keeps its facing.
class COrderMoveTeleport final : public COrder {
public:
    COrderMoveTeleport(CCharacter* c, const Point3f& position)
        : COrder(c, ORDER_MOVE_TELEPORT, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_INSTANT), m_position(position) {}
    int Execute() override {
        Agent::IAgentChar* agent = CharAgent();
        if (!agent)
            return 0;
        // Stays zero when there is no camera, which the length test below then treats like a view
        // straight down.
        Vec3 facing{};
        if (CharHost()->GetCameraDirection(&facing))
            facing.z = 0.0f;
        // The level part is scaled to length 1: (3, 4, -2) becomes (0.6, 0.8, 0). Below the
        // threshold the division would give no usable direction, so the agent's own facing is
        // used.
        const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
        if (length > 1e-6f)
            facing = Vec3{facing.x / length, facing.y / length, 0.0f};
        else
            agent->GetFacing(&facing);
        WriteHeader();
        agent->MoveTeleport(m_position, facing, 1, m_commandFlags, &m_behavior);
        return 1;
    }

private:
    Point3f m_position;
};

// A local order that runs a timed action and blocks track 0's queued
// orders until it completes.
class CClientActionOrder : public COrder {
public:
    // The code goes into the payload and the command flags. The hold flag makes FinishTrack leave
    // a waiting order alone when this one ends.
    CClientActionOrder(CCharacter* c, uint32_t order, uint8_t code)
        : COrder(c, order, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_HOLD_QUEUE), m_code(code) {}
    int Execute() override {
        Agent::IAgent* agent = m_character->GetAgent();
        if (!agent)
            return 0;
        WriteHeader(&m_code, 1);
        // Each action has its own command flags: 6 for the land splat (code 0) and 7 for the
        // pickup (code 1).
        agent->Action(CLIENT_ACTION_MS, TrackCommandFlags(6u + m_code), &m_behavior);
        SetLayer(0, false);
        return 1;
    }

private:
    uint8_t m_code;
};

class COrderLandSplatClient final : public CClientActionOrder {
public:
    explicit COrderLandSplatClient(CCharacter* c) : CClientActionOrder(c, ORDER_CLIENT_ONLY_LAND_SPLAT, 0) {}
    int OnComplete() override {
        // Control of layer 0 was taken in Execute and comes back before observers hear of the end,
        // so that they can ask for the next order.
        SetLayer(0, true);
        m_character->Notify(&ICharacterNotify::OnLandSplatEnd);
        return 1;
    }
};

class COrderPickupClient final : public CClientActionOrder {
public:
    COrderPickupClient(CCharacter* c, Agent::IAgent* item) : CClientActionOrder(c, ORDER_CLIENT_ONLY_PICKUP, 1) {
        m_item.Set(item);
    }
    // Only an item that lies in the world is picked up, and a bundle only
    // when the character's inventory would take it.
    int CanExecute() override {
        Agent::IAgentChar* agent = CharAgent();
        if (!agent || m_character->IsJumpPreparing())
            return 0;
        const uint32_t state = agent->GetAgentState();
        // State 1 is allowed here, unlike for a jump.
        if (state == 3 || state == 4)
            return 0;
        ItemClient::IItem* item = LyingItem();
        // The item link may be empty by now, and the agent may belong to no lying item; LyingItem
        // gives null in these cases and the pickup is refused.
        if (!item || !item->GetDef())
            return 0;
        if (!ConstItem::ItemIsWeaponBundle(item->GetDef()))
            return 1;
        CInventory* inventory = m_character->GetInventory();
        return inventory && inventory->CanPickUpBundle(item) ? 1 : 0;
    }
    int OnComplete() override {
        SetLayer(0, true);
        return 1;
    }

private:
    // Goes from the linked agent to its id, from the id to the item agent and from there to the
    // item. A null at one link makes the following ones null.
    ItemClient::IItem* LyingItem() const {
        Agent::IAgent* itemAgent = m_item.Get();
        ItemClient::IContext* items = itemAgent ? ItemClientContext() : nullptr;
        ItemClient::CItemAgent* lying = items ? items->GetItemAgentByAgentId(itemAgent->GetAgentId()) : nullptr;
        return lying ? lying->GetItem() : nullptr;
    }

    CAgentLink m_item;
};

// Occupies the second track for the rest of an aborted skill's time. While it is active,
// COrderSkillClient::CanExecute refuses a new skill.
class COrderSkillAftercast final : public COrder {
public:
    COrderSkillAftercast(CCharacter* c, uint32_t durationMs)
        : COrder(c, ORDER_SKILL_AFTERCAST, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_TRACK), m_durationMs(durationMs) {}
    int Execute() override {
        Agent::IAgent* agent = m_character->GetAgent();
        if (!agent)
            return 0;
        WriteHeader();
        // The flags come to 0x14: 0x04 from here and 0x10 for the track.
        agent->Action(m_durationMs, TrackCommandFlags(0x04), &m_behavior);
        return 1;
    }

private:
    uint32_t m_durationMs;
};

// The controlled character's own skill use, played at once while the
// server's skill order is on its way.
class COrderSkillClient final : public COrder {
public:
    static constexpr uint32_t SKILL_FLAG_TRACK = 0x2;
    static constexpr uint32_t SKILL_FLAG_NOT_CANCELABLE = 0x80000;
    static constexpr uint32_t ACTION_MS = 1000;

    // The skill must have animation data for the variant.
    COrderSkillClient(CCharacter* c, const Content::CSkillDef* skill, uint32_t slot, Agent::IAgent* target,
                      uint32_t variant)
        : COrder(c, ORDER_CLIENT_ONLY_SKILL, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_HOLD_QUEUE),
          m_skillDef(skill),
          m_slot(slot) {
        m_animation.Init(skill, variant);
        // A skill with a charge step is not cancelable here even when its own flags would allow
        // it. The flag also decides whether Execute takes client control from the track.
        if (!(skill->GetFlags() & SKILL_FLAG_NOT_CANCELABLE) && !m_animation.HasChargeStep())
            m_flags |= ORDER_BASE_FLAG_CANCELABLE;
        if (skill->GetFlags() & SKILL_FLAG_TRACK)
            m_flags |= ORDER_BASE_FLAG_TRACK;
        m_target.Set(target);
    }

    // Refuses a second skill while an aftercast runs or a server skill order has not reached its
    // activate event. After that event a new skill may replace it, subject to the full skill test.
    int CanExecute() override {
        const COrderMgr* orders = m_character->GetOrderMgr();
        for (uint32_t track = 0; track < ORDER_TRACKS; ++track) {
            const COrder* active = orders->GetActive(track);
            if (active && (active->GetOrder() == ORDER_SKILL_AFTERCAST ||
                           (active->GetOrder() == ORDER_SKILL && !(active->GetFlags() & ORDER_FLAG_SKILL_ACTIVATED))))
                return 0;
        }
        // The waiting order is tested at the moment it would start, so the test uses the skill
        // bar's state then and not that of the key press.
        return CharOrderCanUseSkill(m_skillDef, m_slot, m_character, m_character->GetProfession(),
                                    m_character->GetSkillbar(), true);
    }
    int Execute() override {
        Agent::IAgent* agent = m_character->GetAgent();
        if (!agent)
            return 0;
        const uint8_t code = 2;
        WriteHeader(&code, 1);
        agent->Action(ACTION_MS, TrackCommandFlags(6), &m_behavior);
        // A cancelable skill leaves control with the client, so a following order can still start
        // on this track. Otherwise the layer is closed until OnComplete, which tests the same
        // flag.
        if (!Cancelable())
            SetLayer(GetTrack(), false);
        return 1;
    }
    void OnBegin() override { m_character->Notify(&ICharacterNotify::OnSkillClientBegin, &m_skillDef->m_header); }
    void OnAbort() override { m_character->Notify(&ICharacterNotify::OnSkillClientEnd); }
    const CharCommon::ISkillAnimationData* GetAnimation() const { return &m_animation; }
    int OnComplete() override {
        if (!Cancelable())
            SetLayer(GetTrack(), true);
        m_character->Notify(&ICharacterNotify::OnSkillClientEnd);
        return 1;
    }

private:
    bool Cancelable() const { return (m_flags & ORDER_BASE_FLAG_CANCELABLE) != 0; }

    CharCommon::CSkillAnimationData m_animation;
    const Content::CSkillDef* m_skillDef;
    uint32_t m_slot;
    CAgentLink m_target;
};

// The exact behaviour size of a server kind; 0 for a kind that reads no
// payload, ~0 for a kind without server form.
constexpr uint32_t NO_SERVER_FORM = 0xFFFFFFFFu;

// Sizes include the two header bytes. The order constructors read fixed offsets without checks of
// their own, so a changed payload must be changed here or in its BYTES as well.
uint32_t ServerOrderBytes(uint32_t order) {
    switch (order) {
        case ORDER_BLOWOUT: return COrderBlowout::BYTES;
        case ORDER_EMOTE: return COrderEmote::BYTES;
        case ORDER_FLOAT: return COrderFloat::BYTES;
        case ORDER_INTERRUPT: return COrderInterrupt::BYTES;
        case ORDER_KNOCKBACK: return COrderKnockback::BYTES;
        case ORDER_KNOCKDOWN: return COrderKnockdown::BYTES;
        case ORDER_LURK:
        case ORDER_UNLURK: return COrderLurk::BYTES;
        case ORDER_MOVE_EVADE: return COrderMoveEvade::BYTES;
        case ORDER_PICKUP: return COrderPickup::BYTES;
        case ORDER_SINK: return COrderSink::BYTES;
        // Must stay equal to COrderSkill::BYTES.
        case ORDER_SKILL: return 13;
        case ORDER_STUN: return COrderStun::BYTES;
        case ORDER_ENTER_COMBAT_STANCE:
        case ORDER_ENTER_WALK_MODE:
        case ORDER_FACE:
        case ORDER_JUMP:
        case ORDER_LAND_SPLAT:
        case ORDER_LEAVE_COMBAT_STANCE:
        case ORDER_LEAVE_WALK_MODE:
        case ORDER_MOVE_DIR:
        case ORDER_MOVE_FOLLOW:
        case ORDER_MOVE_ON_PATH:
        case ORDER_MOVE_ROTATE:
        case ORDER_MOVE_ROTATE_TO_FACE:
        case ORDER_MOVE_TELEPORT:
        case ORDER_MOVE_TO_POSITION:
        case ORDER_MOVE_TO_POSITION_PRECOMPUTED: return 0;
        default: return NO_SERVER_FORM;
    }
}

}  // namespace

//============================================================================
// COrder
//============================================================================

COrder::COrder(CCharacter* character, uint32_t commandFlags, const AgentBehavior& behavior)
    : m_character(character), m_commandFlags(commandFlags) {
    // The order keeps its own copy, so Payload() stays valid after the event. Kind and flags are
    // the first two bytes, hence the size check in OnBehaviorBegin.
    AgentBehaviorCopy(&m_behavior, &behavior);
    const uint8_t* header = AgentBehaviorGetData(&m_behavior);
    m_order = header[0];
    m_flags = header[1];
}

COrder::COrder(CCharacter* character, uint32_t order, uint32_t flags)
    : m_character(character), m_order(order), m_flags(flags), m_commandFlags(0) {
    AgentBehaviorInit(&m_behavior);
    // The top bit marks the behaviour as made by this client; OnBehaviorBegin uses it to tell
    // local behaviours from the server's.
    m_behavior.id |= ORDER_BEHAVIOR_ID_CLIENT;
}

COrder::~COrder() {
    AgentBehaviorFree(&m_behavior);
}

// May run several times for one order, once per begin event, so OnBegin has to cope with repeats.
// The running flag is set first.
void COrder::Begin() {
    m_flags |= ORDER_FLAG_RUNNING;
    OnBegin();
}

// Unlike Cancel, this lets the order announce its end. It is meant for an order that holds a
// track.
void COrder::Abort() {
    OnAbort();
    m_flags &= ~ORDER_FLAG_RUNNING;
}

// The result says whether the order is over. The running flag goes in both cases, so an order that
// waits for a signal can tell that its behaviour has ended.
int COrder::Complete() {
    const int finished = OnComplete();
    m_flags &= ~ORDER_FLAG_RUNNING;
    return finished;
}

// For an order that was never started: no notification is sent, since observers were not told of a
// begin.
void COrder::Cancel() {
    m_flags &= ~ORDER_FLAG_RUNNING;
}

Agent::IAgentChar* COrder::CharAgent() const {
    Agent::IAgent* agent = m_character->GetAgent();
    return agent ? agent->AsChar() : nullptr;
}

// Builds the bytes the agent carries for this order: kind, masked flags and up to four extra
// bytes. A skill order of kind 3 with flags 0x82 and code 2 gives 03 02 02.
void COrder::WriteHeader(const uint8_t* extra, uint32_t extraBytes) {
    uint8_t bytes[ORDER_HEADER_BYTES + 4] = {static_cast<uint8_t>(m_order),
                                             static_cast<uint8_t>(m_flags & ORDER_BASE_FLAG_WIRE_MASK)};
    ASSERTMSG(extraBytes <= 4, "extraBytes <= 4");
    if (extraBytes)
        memcpy(bytes + ORDER_HEADER_BYTES, extra, extraBytes);
    // The old data is released before the new is set, so the header can be written more than once.
    AgentBehaviorFree(&m_behavior);
    AgentBehaviorSetData(&m_behavior, ORDER_HEADER_BYTES + extraBytes, bytes);
}

// Adds to the stored flags and does not set them, so it must run once per order. An evade on track
// 0 gets 3; the same call on track 1 would give 3 + 16 = 19.
uint32_t COrder::TrackCommandFlags(uint32_t add) {
    m_commandFlags += add;
    if (GetTrack())
        m_commandFlags += ORDER_COMMAND_FLAG_TRACK;
    return m_commandFlags;
}

// Switches the client's control of one agent layer. CanStartQueued asks for this control, so a
// disabled layer blocks local orders on the matching track.
void COrder::SetLayer(uint32_t layer, bool enabled) const {
    if (Agent::CAgentBase* base = AgentBase(m_character->GetAgent()))
        base->SetClientControl(layer, enabled);
}

// Points at the whole data including the header, which is why the orders read from offset 2 on.
const uint8_t* COrder::Payload() const {
    return AgentBehaviorGetData(&m_behavior);
}

//============================================================================
// COrderMgr: the agent's events
//============================================================================

COrderMgr::~COrderMgr() {
    // Orders are deleted without Abort, so no end notifications go out while the manager is being
    // destroyed.
    for (COrder*& order : m_active) {
        delete order;
        order = nullptr;
    }
    delete m_queued;
    m_queued = nullptr;
}

// Decodes a behaviour into an order object that the caller owns. It returns null, after a log
// line, for a kind without server form, a wrong size, a skill without animation data or an evade
// direction above 7. The caller must have checked that the header is there.
COrder* COrderMgr::CreateServerOrder(uint32_t commandFlags, const AgentBehavior& behavior) {
    const uint8_t* data = AgentBehaviorGetData(&behavior);
    const uint32_t order = data[0];
    const uint32_t bytes = ServerOrderBytes(order);
    if (bytes == NO_SERVER_FORM) {
        LogPrintf(LOG_ERROR,
                  u"CharClient: No valid case for switch variable 'behaviorOrder.order': order %u of character %u "
                  u"has no server form; dropped.",
                  order, m_character->GetAgentId());
        return nullptr;
    }
    // A size of 0 turns the check off: those kinds use the header alone, so extra bytes do no
    // harm.
    if (bytes && behavior.byteCount != bytes) {
        LogPrintf(LOG_ERROR, u"CharClient: m_dataBytes == sizeof(T): %s order of character %u has %u bytes, not %u; "
                             u"dropped.",
                  CharOrderGetName(order), m_character->GetAgentId(), behavior.byteCount, bytes);
        return nullptr;
    }
    CCharacter* c = m_character;
    if (order == ORDER_SKILL) {
        const auto* skill = Content::ContentDefCast<Content::CSkillDef>(
            ContentContext()->FindByDataId(Content::CSkillDef::TYPE, CharReadU32(data + 2)));
        // Checked before the order is built, because the COrderSkill constructor initialises its
        // animation from this data.
        if (!skill || !skill->GetSkillAbility() || !COrderSkill::HasAnimation(skill, data)) {
            LogPrintf(LOG_ERROR, u"CharClient: m_skillDef->GetType() == Content::SKILL_TYPE_ABILITY: skill %u of "
                                 u"character %u is no ability with animation data; dropped.",
                      CharReadU32(data + 2), c->GetAgentId());
            return nullptr;
        }
        return new COrderSkill(c, commandFlags, behavior, skill);
    }
    switch (order) {
        case ORDER_BLOWOUT: return new COrderBlowout(c, commandFlags, behavior);
        case ORDER_EMOTE: return new COrderEmote(c, commandFlags, behavior);
        case ORDER_FLOAT: return new COrderFloat(c, commandFlags, behavior);
        case ORDER_INTERRUPT: return new COrderInterrupt(c, commandFlags, behavior);
        case ORDER_KNOCKBACK: return new COrderKnockback(c, commandFlags, behavior);
        case ORDER_KNOCKDOWN: return new COrderKnockdown(c, commandFlags, behavior);
        case ORDER_LURK: return new COrderLurk(c, commandFlags, behavior);
        case ORDER_UNLURK: return new COrderUnlurk(c, commandFlags, behavior);
        case ORDER_MOVE_EVADE: {
            // Byte 2 exists because the size was checked above; 0 to 7 are the directions Execute
            // knows.
            if (data[2] > 7) {
                LogPrintf(LOG_ERROR, u"CharClient: evade direction %u of character %u; dropped.", data[2],
                          c->GetAgentId());
                return nullptr;
            }
            return new COrderMoveEvade(c, commandFlags, behavior);
        }
        case ORDER_PICKUP: return new COrderPickup(c, commandFlags, behavior);
        case ORDER_SINK: return new COrderSink(c, commandFlags, behavior);
        case ORDER_STUN: return new COrderStun(c, commandFlags, behavior);
        case ORDER_ENTER_COMBAT_STANCE: return new COrderEnterCombatStance(c, commandFlags, behavior);
        case ORDER_LEAVE_COMBAT_STANCE: return new COrderLeaveCombatStance(c, commandFlags, behavior);
        case ORDER_LAND_SPLAT: return new COrderLandSplat(c, commandFlags, behavior);
        default:
            // The movement kinds only hold their track.
            return new COrder(c, commandFlags, behavior);
    }
}

void COrderMgr::AbortTrack(uint32_t track) {
    COrder* order = m_active[track];
    if (!order)
        return;
    // The slot is emptied before Abort because OnAbort can come back into the manager: a skill
    // order may queue an aftercast, which aborts its own track. With the slot still filled, the
    // same order would be aborted and deleted twice.
    m_active[track] = nullptr;
    order->Abort();
    delete order;
}

// Handles a new behaviour, a further step of a running one and the begin of a local order that
// Execute has just issued. It settles which order owns the track, creates one if needed, applies
// an update and then calls Begin. A dropped behaviour may still have aborted the order that was
// there before.
void COrderMgr::OnBehaviorBegin(uint32_t commandFlags, const AgentBehavior* behavior) {
    if (!behavior || behavior->byteCount < ORDER_HEADER_BYTES) {
        LogPrintf(LOG_ERROR, u"CharClient: sizeof(T) <= m_dataBytes: a behaviour of character %u without its order "
                             u"header; dropped.",
                  m_character->GetAgentId());
        return;
    }
    const uint8_t* header = AgentBehaviorGetData(behavior);
    const uint32_t flags = header[1];
    // Instant orders hold no track, so their begin must not disturb the active one.
    if (flags & ORDER_BASE_FLAG_INSTANT)
        return;
    const uint32_t t = (commandFlags & ORDER_COMMAND_FLAG_TRACK) ? 1 : 0;
    COrder* cur = m_active[t];
    // A match means the behaviour belongs to the active order, be it a local order's first begin
    // or a later step. The kind has to agree too, or the wrong class would read the payload.
    if (cur && cur->Matches(*behavior)) {
        if (cur->GetOrder() != header[0]) {
            LogPrintf(LOG_ERROR, u"CharClient: m_order == behaviorData.order: behaviour %#x of character %u names "
                                 u"order %u for a %s order; dropped.",
                      behavior->id, m_character->GetAgentId(), header[0], CharOrderGetName(cur->GetOrder()));
            return;
        }
    } else {
        if (cur)
            AbortTrack(t);
        // An update without its order has nothing to continue; building an order from it would
        // read a full payload that is not there.
        if (flags & ORDER_BASE_FLAG_UPDATE)
            return;
    }
    const bool fromServer = (behavior->id & ORDER_BEHAVIOR_ID_CLIENT) == 0;
    if (fromServer) {
        // The server's new order replaces its own order on the other track, while a local order
        // there stays and is left to its own events.
        const COrder* other = m_active[1 - t];
        if (other && !(other->GetFlags() & ORDER_BASE_FLAG_LOCAL))
            AbortTrack(1 - t);
    } else if (m_character->IsControlled() && !m_active[t]) {
        // The controlled character's local orders are already active when their begin arrives. A
        // client behaviour without one belongs to an order that is gone, so it is not rebuilt from
        // its bytes.
        return;
    }
    if (!m_active[t]) {
        COrder* order = CreateServerOrder(commandFlags, *behavior);
        if (!order)
            return;
        // Later code finds the slot through GetTrack, as OnSkillResultSignal does, so an order in
        // the other slot would make it finish the wrong track.
        if (order->GetTrack() != t) {
            // The order's own track flag must agree with the command's layer.
            LogPrintf(LOG_ERROR, u"CharClient: %s order of character %u in track %u of the other track; dropped.",
                      CharOrderGetName(order->GetOrder()), m_character->GetAgentId(), t);
            delete order;
            return;
        }
        m_active[t] = order;
    } else if (flags & ORDER_BASE_FLAG_UPDATE) {
        // COrderSkill::OnUpdate reads bytes 2 and 3 without a check, so the size has to be exactly
        // 4 here.
        if (m_active[t]->GetOrder() == ORDER_SKILL && behavior->byteCount != 4) {
            LogPrintf(LOG_ERROR, u"CharClient: m_dataBytes == sizeof(T): a skill update of character %u has %u "
                                 u"bytes; dropped.",
                      m_character->GetAgentId(), behavior->byteCount);
            return;
        }
        m_active[t]->OnUpdate(*behavior);
    }
    // Reached by new orders, local orders and updates alike. After an update this second Begin is
    // what announces the new step.
    m_active[t]->Begin();
}

COrder* COrderMgr::SkillOrderOf(uint32_t commandFlags, const AgentBehavior* behavior, uint32_t bytes) const {
    const uint32_t t = (commandFlags & ORDER_COMMAND_FLAG_TRACK) ? 1 : 0;
    COrder* order = m_active[t];
    // A signal counts only for the skill order whose behaviour it names; a late signal for an
    // earlier skill is ignored without a log line.
    if (!behavior || !AsSkill(order) || !order->Matches(*behavior))
        return nullptr;
    // The callers read the bytes after this, so the size is checked once for them: 2 for charge, 1
    // for result, 3 for update, with the signal number in byte 0.
    if (behavior->byteCount != bytes) {
        LogPrintf(LOG_ERROR, u"CharClient: skill signal %u of character %u has %u bytes; dropped.",
                  AgentBehaviorGetData(behavior)[0], m_character->GetAgentId(), behavior->byteCount);
        return nullptr;
    }
    return order;
}

void COrderMgr::OnSkillChargeSignal(uint32_t commandFlags, const AgentBehavior* behavior) {
    if (COrder* order = SkillOrderOf(commandFlags, behavior, 2))
        AsSkill(order)->OnCharge(AgentBehaviorGetData(behavior)[1]);
}

void COrderMgr::OnSkillResultSignal(uint32_t commandFlags, const AgentBehavior* behavior) {
    // If the behaviour still runs, OnResult only notes the result and OnBehaviorComplete finishes
    // the track later.
    if (COrder* order = SkillOrderOf(commandFlags, behavior, 1))
        if (AsSkill(order)->OnResult())
            FinishTrack(order->GetTrack());
}

void COrderMgr::OnSkillUpdateSignal(uint32_t commandFlags, const AgentBehavior* behavior) {
    if (COrder* order = SkillOrderOf(commandFlags, behavior, 3)) {
        const uint8_t* data = AgentBehaviorGetData(behavior);
        // Stores the step without calling Begin, unlike an update behaviour. The events of the new
        // step are picked up by the next begin.
        AsSkill(order)->SetStep(data[1], data[2]);
    }
}

// Whether a running skill order targets the agent with one of the skills.
bool COrderMgr::IsSkillingAt(Agent::IAgent* agent, std::initializer_list<SkillLookup> skills) const {
    for (COrder* order : m_active) {
        const COrderSkill* skill = AsSkill(order);
        if (!skill)
            continue;
        // The first skill order found settles the answer, and a null agent gives false even when
        // the skill has no target.
        if (!agent || skill->GetTarget() != agent)
            return false;
        // Skills are compared by the address of their definition header, so a lookup that returns
        // null matches nothing.
        for (SkillLookup lookup : skills)
            if (lookup() == &skill->GetSkill()->m_header)
                return true;
        return false;
    }
    return false;
}

bool COrderMgr::IsFinishing(Agent::IAgent* agent) const {
    return IsSkillingAt(agent, {ConstCharGetFinisherSkill});
}

bool COrderMgr::IsReviving(Agent::IAgent* agent) const {
    return IsSkillingAt(agent, {ConstCharGetResurrectSkill, ConstCharGetReviveSkill});
}

// Track 0 is asked first; 17 means that no server skill order is active or that the active one has
// no slot.
uint32_t COrderMgr::GetActiveSkillSlot() const {
    for (COrder* order : m_active)
        if (const COrderSkill* skill = AsSkill(order))
            return skill->GetSlot();
    return SKILL_SLOT_NONE;
}

namespace {

// The animation of a server or a client skill order; null for other orders.
const CharCommon::ISkillAnimationData* AnimationOf(const COrder* order) {
    if (!order)
        return nullptr;
    // The casts rely on each of these kinds being built as exactly one class: ORDER_SKILL in
    // CreateServerOrder, ORDER_CLIENT_ONLY_SKILL in RequestSkillClient.
    if (order->GetOrder() == ORDER_SKILL)
        return static_cast<const COrderSkill*>(order)->GetAnimation();
    if (order->GetOrder() == ORDER_CLIENT_ONLY_SKILL)
        return static_cast<const COrderSkillClient*>(order)->GetAnimation();
    return nullptr;
}

}  // namespace

const CharCommon::ISkillAnimationData* COrderMgr::GetActiveSkillAnimationData() const {
    for (COrder* order : m_active)
        if (const CharCommon::ISkillAnimationData* animation = AnimationOf(order))
            return animation;
    return nullptr;
}

void COrderMgr::OnBehaviorComplete(uint32_t commandFlags, const AgentBehavior* behavior) {
    const uint32_t t = (commandFlags & ORDER_COMMAND_FLAG_TRACK) ? 1 : 0;
    COrder* order = m_active[t];
    if (!behavior || !order || !order->Matches(*behavior))
        return;
    // A completion can hand the agent back to the player, whose input asks
    // for the next order at once; starting it here would free the order in
    // the middle of its own completion.
    m_completing = true;
    const int finished = order->Complete();
    m_completing = false;
    // A result of 0 leaves the order active, for a next step or a skill's result signal.
    if (finished)
        FinishTrack(t);
    // A request made during the completion is started now that the order is freed. FinishTrack may
    // already have started it, which leaves m_queued null; after an order with the hold flag it
    // has not, and it starts here. If it cannot start, it is dropped like other requests.
    if (m_requestWaiting) {
        m_requestWaiting = false;
        if (m_queued && !StartQueued())
            CancelQueued();
    }
}

void COrderMgr::OnBehaviorCancel(uint32_t commandFlags, const AgentBehavior* behavior) {
    const uint32_t t = (commandFlags & ORDER_COMMAND_FLAG_TRACK) ? 1 : 0;
    // Without a match the event concerns a behaviour that has already been replaced, and the
    // current order must stay.
    if (behavior && m_active[t] && m_active[t]->Matches(*behavior))
        AbortTrack(t);
}

void COrderMgr::OnBehaviorInterrupt(uint32_t commandFlags, const AgentBehavior* behavior) {
    const uint32_t t = (commandFlags & ORDER_COMMAND_FLAG_TRACK) ? 1 : 0;
    if (!behavior || !m_active[t] || !m_active[t]->Matches(*behavior))
        return;
    AbortTrack(t);
    m_character->Notify(&ICharacterNotify::OnOrderStarted, t);
}

void COrderMgr::FinishTrack(uint32_t track) {
    COrder* order = m_active[track];
    ASSERTMSG(order, "activeOrder");
    // The slot is emptied before the notification, so observers see a free track. The flags are
    // copied first because the order is deleted before they are used.
    m_active[track] = nullptr;
    const uint32_t flags = order->GetFlags();
    delete order;
    m_character->Notify(&ICharacterNotify::OnOrderStopped, track == 1 ? 1u : 0u);
    // The result is ignored on purpose of the rule that a waiting order which still cannot start
    // keeps its place for the next free track.
    if (!(flags & ORDER_BASE_FLAG_HOLD_QUEUE) && m_queued)
        StartQueued();
}

void COrderMgr::AbortAll() {
    // The waiting order goes first, so that aborting the tracks does not leave it behind.
    CancelQueued();
    AbortTrack(0);
    AbortTrack(1);
}

//============================================================================
// COrderMgr: the queue
//============================================================================

bool COrderMgr::CanStartQueued() const {
    ASSERTMSG(m_queued, "m_queued");
    Agent::IAgent* agent = m_character->GetAgent();
    Agent::IAgentChar* charAgent = agent ? agent->AsChar() : nullptr;
    // CanExecute comes last because it may have an effect, such as the evade's chat line, and
    // should run only when the character, agent and track would allow a start.
    return charAgent && charAgent->IsControlledChar() && !m_character->IsDead() &&
           charAgent->HasClientControl(m_queued->GetTrack()) && m_queued->CanExecute();
}

// Returns false when the order cannot start yet and leaves it in m_queued, so the caller decides
// whether to keep or cancel it. True means the slot was emptied, even if Execute itself failed.
bool COrderMgr::StartQueued() {
    ASSERTMSG(m_queued, "m_queued");
    if (!CanStartQueued())
        return false;
    COrder* order = m_queued;
    ASSERTMSG(order->GetFlags() & ORDER_BASE_FLAG_LOCAL, "m_flags & ORDER_BASE_FLAG_LOCAL");
    if (order->GetFlags() & ORDER_BASE_FLAG_INSTANT) {
        // Cleared before Execute, because a request made from inside it would otherwise cancel and
        // free this order while it runs.
        m_queued = nullptr;
        order->Execute();
        delete order;
        return true;
    }
    // An evade on track 0 asks the agent by signal to cancel a cancelable order on track 1. That
    // order is not removed here but when its own cancel event arrives.
    const uint32_t t = order->GetTrack();
    if (t == 0 && (order->GetFlags() & ORDER_BASE_FLAG_CANCEL_OTHER) && IsTrackCancelable(1))
        RequestCancel(1, 0);
    // Aborting a skill order can borrow m_queued for an aftercast, so the waiting order stays
    // there until this is done; QueueSkillAftercast puts it back.
    AbortTrack(t);
    ASSERTMSG(!m_active[t], "!m_active[orderTrack]");
    // The order takes its slot before Execute, so that a begin event raised by the command finds
    // it.
    m_active[t] = order;
    m_queued = nullptr;
    // Execute may cause events that abort and free the order, so its slot is compared before it is
    // deleted; the pointer is then not used again.
    if (!order->Execute() && m_active[t] == order) {
        m_active[t] = nullptr;
        delete order;
    }
    return true;
}

void COrderMgr::CancelQueued() {
    if (COrder* order = m_queued) {
        // Emptied before the deletion, so the slot does not point at a freed order.
        m_queued = nullptr;
        order->Cancel();
        delete order;
    }
}

// Takes ownership of the order. There is one waiting slot and the newest request wins; a request
// that cannot start at once is dropped, except during a completion, when OnBehaviorComplete tries
// it afterwards.
void COrderMgr::Request(COrder* order) {
    ASSERTMSG(m_isControlled, "m_isControlled");
    CancelQueued();
    m_queued = order;
    if (m_completing)
        m_requestWaiting = true;
    else if (!StartQueued())
        CancelQueued();
}

void COrderMgr::QueueLandSplat() {
    Request(new COrderLandSplatClient(m_character));
}

void COrderMgr::QueueSkillAftercast(uint32_t durationMs) {
    // The slot may hold the very order whose start is aborting the skill, so it is saved, the
    // aftercast goes through the usual start path, and the saved order is put back.
    COrder* saved = m_queued;
    m_queued = new COrderSkillAftercast(m_character, durationMs);
    if (!StartQueued())
        CancelQueued();
    ASSERTMSG(!m_queued, "!m_queued");
    m_queued = saved;
}

//============================================================================
// COrderMgr: queries and requests
//============================================================================

bool COrderMgr::GetControlTiming(uint32_t* start, uint32_t* duration) const {
    // Track 0 is asked first and the first order with a timing wins. Without one both values are 0
    // and the result is false.
    for (const COrder* order : m_active)
        if (order && order->GetControlTiming(start, duration))
            return true;
    *start = 0;
    *duration = 0;
    return false;
}

bool COrderMgr::IsTrackCancelable(uint32_t track) const {
    const COrder* order = m_active[track ? 1 : 0];
    return order && (order->GetFlags() & ORDER_BASE_FLAG_CANCELABLE);
}

bool COrderMgr::IsEmoting() const {
    return m_active[0] && m_active[0]->GetOrder() == ORDER_EMOTE;
}

bool COrderMgr::IsMoving() const {
    if (!m_active[0])
        return false;
    // Looks at track 0 and counts the listed kinds only; a teleport or a path order does not make
    // this true.
    switch (m_active[0]->GetOrder()) {
        case ORDER_MOVE_DIR:
        case ORDER_MOVE_EVADE:
        case ORDER_MOVE_FOLLOW:
        case ORDER_MOVE_ROTATE:
        case ORDER_MOVE_TO_POSITION:
            return true;
        default:
            return false;
    }
}

bool COrderMgr::HasActiveOrder(uint32_t track) const {
    return m_active[track ? 1 : 0] != nullptr;
}

void COrderMgr::Signal(uint32_t channel, const uint8_t* bytes, uint32_t count) {
    ASSERTMSG(m_isControlled, "m_isControlled");
    Agent::IAgent* agent = m_character->GetAgent();
    if (!agent)
        return;
    // The behaviour is a temporary carrier for the bytes, which belongs to this function and is
    // freed once the signal has been passed on.
    AgentBehavior behavior;
    AgentBehaviorInit(&behavior);
    AgentBehaviorSetData(&behavior, count, bytes);
    agent->Signal(channel, &behavior);
    AgentBehaviorFree(&behavior);
}

void COrderMgr::SendOp(uint8_t op) {
    Signal(3, &op, 1);
}

void COrderMgr::SendTargetOp(uint8_t op, Agent::IAgent* target) {
    const AgentId id = target ? target->GetAgentId() : 0;
    ASSERTMSG(id, "targetAgent && targetAgent->GetAgentId()");
    // One byte for the operation and four for the agent id in memory order: operation 13 on agent
    // 0x1234 gives 0D 34 12 00 00 on a little-endian machine. The size assumes a 4-byte AgentId.
    uint8_t bytes[5] = {op};
    memcpy(bytes + 1, &id, sizeof(id));
    Signal(3, bytes, sizeof(bytes));
}

void COrderMgr::RequestCancel(uint32_t track, uint8_t reason) {
    // Goes out on channel 0, while the operations use channel 3. A non-zero track is sent as 1.
    const uint8_t bytes[3] = {0, static_cast<uint8_t>(track ? 1 : 0), reason};
    Signal(0, bytes, sizeof(bytes));
}

void COrderMgr::RequestTargetOp1(Agent::IAgent* target) {
    SendTargetOp(1, target);
}

void COrderMgr::RequestTargetOp6(Agent::IAgent* target) {
    SendTargetOp(6, target);
}

void COrderMgr::RequestTargetOp7(Agent::IAgent* target) {
    SendTargetOp(7, target);
    // The character is turned towards the target only while track 0 is free, so a running movement
    // keeps its facing.
    if (!m_active[0])
        CharHost()->FaceAgent(target);
}

void COrderMgr::RequestTargetOp15(Agent::IAgent* target) {
    SendTargetOp(15, target);
}

void COrderMgr::Evade(uint32_t direction) {
    Request(new COrderMoveEvade(m_character, direction));
}

void COrderMgr::Face(const Vec3& facing) {
    Request(new COrderFace(m_character, facing));
}

void COrderMgr::Jump() {
    Request(new COrderJump(m_character));
}

void COrderMgr::MoveDir(const Vec3& direction, const Vec3& facing) {
    Request(new COrderMoveDir(m_character, direction, facing));
}

void COrderMgr::MoveFollow(Agent::IAgent* target, float value) {
    ASSERTMSG(target && target->GetAgentId(), "targetAgent && targetAgent->GetAgentId()");
    Request(new COrderMoveFollow(m_character, target, value));
}

void COrderMgr::MoveRotate(float rate) {
    // Exactly zero means stop; a negative rate still rotates.
    if (rate == 0.0f)
        Request(new COrderMoveStop(m_character));
    else
        Request(new COrderMoveRotate(m_character, rate));
}

void COrderMgr::MoveStop() {
    Request(new COrderMoveStop(m_character));
}

bool COrderMgr::MoveTeleport(const Point3f& position) {
    ASSERTMSG(m_isControlled, "m_isControlled");
    // Only a player whose record carries the server's flag 0 may teleport.
    const CPlayer* player = m_character->IsPlayer() ? m_character->GetPlayer() : nullptr;
    if (!player || !player->IsServerFlag0Set())
        return false;
    // A teleport that cannot start now waits in the queue for a track to
    // finish.
    CancelQueued();
    // Does not go through Request, which would drop the order if it cannot start. The result is
    // true even while it waits, and a later request still replaces it.
    m_queued = new COrderMoveTeleport(m_character, position);
    StartQueued();
    return true;
}

void COrderMgr::Pickup(Agent::IAgent* itemAgent) {
    ASSERTMSG(itemAgent, "itemAgent");
    Request(new COrderPickupClient(m_character, itemAgent));
    // Sent whether or not the local order could start, so the server gets the request in both
    // cases.
    SendTargetOp(13, itemAgent);
}

// Starts the local preview of a skill use. An invalid or empty slot, or a skill without animation
// data for the variant, simply gives no preview; the callers still send their signal.
void COrderMgr::RequestSkillClient(Agent::IAgent* target, uint32_t slot) {
    const CSkillbar* skillbar = m_character->GetSkillbar();
    const Content::CSkillDef* skill =
        skillbar && slot < CHAR_SKILLBAR_SLOTS ? skillbar->GetSlotSkillDef(slot) : nullptr;
    // The variant must be the one tested on the next line, because the order's constructor uses
    // the animation data without a check.
    const uint32_t variant = m_character->GetAgentStateGroup() == 1 ? 1 : 0;
    if (skill && CharCommon::GetSkillAbilityAnimationData(skill, variant))
        Request(new COrderSkillClient(m_character, skill, slot, target, variant));
}

void COrderMgr::UseSkillOnTarget(Agent::IAgent* target, uint32_t slot) {
    RequestSkillClient(target, slot);
    // Layout: operation 16, four bytes of agent id, slot at 5. An id of 0 is allowed here, in
    // contrast to SendTargetOp, so a skill can be used without a target.
    uint8_t bytes[6] = {16};
    const AgentId id = target ? target->GetAgentId() : 0;
    memcpy(bytes + 1, &id, sizeof(id));
    bytes[5] = static_cast<uint8_t>(slot);
    Signal(3, bytes, sizeof(bytes));
}

void COrderMgr::UseSkillAtPosition(const Point3f& position, uint32_t slot) {
    RequestSkillClient(nullptr, slot);
    // Layout: operation 17, three 4-byte floats at 1, 5 and 9, slot at 13. The coordinates are
    // copied one by one, so the message does not depend on the layout of Point3f.
    uint8_t bytes[14] = {17};
    memcpy(bytes + 1, &position.x, 4);
    memcpy(bytes + 5, &position.y, 4);
    memcpy(bytes + 9, &position.z, 4);
    bytes[13] = static_cast<uint8_t>(slot);
    Signal(3, bytes, sizeof(bytes));
}

}  // namespace CharClient
