/*
 * Turns the callbacks of characters, gadgets, attack targets and PvP reports into a list of
 * short-lived combat events, plus smoothed health and endurance ratios and low-health pulses per
 * agent. A history per agent subscribes to that agent's sources, builds events and hands them to
 * the tracker, which owns them from then on, announces them and deletes them when they expire. The
 * tracker finds a history by using the agent id as an array index, and each tick it advances the
 * histories before it expires old events. Start or the detached variant has to run before the
 * queries, and Stop before destruction. Listeners must remove themselves while they handle the
 * shutdown notice that Stop sends.
 */
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharPlayer.h"

#include <algorithm>
#include <new>

namespace Ui {
namespace {

// Only a combatant has a health meter to ask for.
GadgetClient::IHealth* MeterOf(const GadgetClient::IGadget* gadget) {
    return gadget && gadget->IsCombatant() ? gadget->GetHealth() : nullptr;
}

constexpr float SMOOTH_TIME = 0.1f;
// Both limits are strict: a ratio of exactly 0.33 still counts as low, and exactly 0.5 as normal.
constexpr float CRITICAL_RATIO = 0.33f;
constexpr float LOW_RATIO = 0.5f;
// GetHealthPulse repeats these two lengths as the literals 1.0f and 0.5f, so a change here needs
// the same change there.
constexpr float LOW_PULSE_SECONDS = 1.0f;
constexpr float CRITICAL_PULSE_SECONDS = 0.5f;
constexpr float PENDING_DELAY_MAX = 0.5f;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Used twice: CreateHistoryOfView filters views with it, and the history constructor asserts it.
bool CanBeCombatant(EAgentType type) {
    return type == AGENT_TYPE_CHAR || type == AGENT_TYPE_GADGET || type == AGENT_TYPE_GADGET_ATTACK_TARGET;
}

// The object is built in place in memory from MemAlloc, so it must be released through DeleteEvent
// and not with a plain delete.
CCombatTrackerEvent* AllocEvent() {
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(CCombatTrackerEvent), 0, 0, __FILE__, __LINE__,
                            MEM_CATEGORY_UI, 0);
    return ::new (memory) CCombatTrackerEvent();
}

// Callers unlink the event from its list first, because the list link lives inside the object
// being destroyed.
void DeleteEvent(CCombatTrackerEvent* event) {
    event->~CCombatTrackerEvent();
    MemFree(event);
}

// A null agent gives the default point, so an event without a target can still be built;
// OnPvpEvent relies on this and then sets its own position.
Point3f PositionOf(Agent::IAgent* agent) {
    Point3f position = {};
    if (agent)
        agent->GetPosition(&position);
    return position;
}

}  // namespace

//============================================================================
// Events
//============================================================================

CCombatTrackerEvent::CCombatTrackerEvent() : m_createdMs(TimeGetMs()) {}

// The difference is reduced to 32 unsigned bits, so the age stays right when a 32-bit millisecond
// count wraps: created at 0xFFFFFF00 and read at 0x100 gives 0x200, which is 512 ms or 0.512 s.
float CCombatTrackerEvent::GetAge() const {
    return static_cast<float>(static_cast<uint32_t>(TimeGetMs() - m_createdMs)) / 1000.0f;
}

// Energy, experience, health and karma share the slot m_value1, so the event type alone says what
// the number means. The assert catches a reader that asks for the wrong kind.
float CCombatTrackerEvent::GetEnergy() const {
    ASSERTMSG(m_eventType == COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT,
              "m_eventType == COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT");
    return m_value1;
}

float CCombatTrackerEvent::GetExperience() const {
    ASSERTMSG(m_eventType == COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT,
              "m_eventType == COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT");
    return m_value1;
}

// The bonus travels as a float in m_value2, which holds whole numbers exactly up to 16,777,216.
uint32_t CCombatTrackerEvent::GetExperienceBonus() const {
    ASSERTMSG(m_eventType == COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT,
              "m_eventType == COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT");
    return static_cast<uint32_t>(m_value2);
}

float CCombatTrackerEvent::GetHealth() const {
    ASSERTMSG(m_eventType == COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT,
              "m_eventType == COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT");
    return m_value1;
}

float CCombatTrackerEvent::GetKarma() const {
    ASSERTMSG(m_eventType == COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT,
              "m_eventType == COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT");
    return m_value1;
}

//============================================================================
// Histories
//============================================================================

CCombatantHistory::CCombatantHistory(ICombatantHistoryParent* parent, Agent::IAgent* agent,
                                     CharClient::ICharacter* character, CharClient::IHealth* health,
                                     GadgetClient::IGadget* gadget, GadgetClient::IGadgetAttackTarget* attackTarget)
    : m_parent(parent),
      m_agent(agent),
      m_character(character),
      m_healthSource(health),
      m_gadget(character ? nullptr : gadget),
      m_attackTarget(character || gadget ? nullptr : attackTarget),
      m_queue(ListLinkOffset(&CCombatTrackerEvent::m_link)) {
    // The initialisers above keep a single kind of source: a character shuts out the gadget and
    // the attack target, and a gadget shuts out the attack target. Later code can therefore test
    // these pointers one after another.
    ASSERTMSG(agent && CanBeCombatant(agent->GetAgentType()),
              "AgentTypeCanBeCombatant(EAgentType(agent->GetType()))");
    // A bit in m_joined is set beside each registration, so Unregister undoes just what was really
    // joined, even if a part such as endurance was absent at this point.
    if (character) {
        character->AddNotify(this);
        m_joined |= JOINED_CHARACTER;
        if (CharClient::CEndurance* endurance = character->GetEndurance()) {
            endurance->RegisterNotify(this);
            m_joined |= JOINED_ENDURANCE;
        }
        // A health object passed in by the caller wins over the character's own.
        if (!m_healthSource)
            m_healthSource = character->GetHealth();
        if (CharClient::CCoreStats* stats = character->GetCoreStats()) {
            stats->RegisterNotify(this);
            m_joined |= JOINED_CORE_STATS;
        }
    }
    if (m_healthSource) {
        m_healthSource->RegisterNotify(this);
        m_joined |= JOINED_HEALTH;
    } else if (m_gadget) {
        m_gadget->AddNotify(this);
        m_joined |= JOINED_GADGET;
        // A gadget that is no combatant has no meter. The health bit then stays clear and
        // HealthTarget reports the health as unknown.
        if (GadgetClient::IHealth* meter = MeterOf(m_gadget)) {
            meter->AddNotify(this);
            m_joined |= JOINED_HEALTH;
        }
    } else if (m_attackTarget) {
        // The notify goes on the attack target itself, while the meter is looked up through its
        // owner on each read. The health bit here stands for the registration on the target.
        m_attackTarget->AddNotify(this);
        m_joined |= JOINED_HEALTH;
    }
    // HealthTarget leaves the ratio alone when it returns false, so an unknown health starts at 0.
    // The start value is set directly, so that the display begins at the present health and does
    // not glide up to it.
    float ratio = 0.0f;
    HealthTarget(&ratio);
    m_health.Set(ratio);
    m_health.m_smoothTime = SMOOTH_TIME;
    m_endurance.Set(EnduranceTarget());
    m_endurance.m_smoothTime = SMOOTH_TIME;
}

// Events still waiting in the queue were never handed to the parent, so they belong to this
// history and are deleted here without any notice to listeners.
CCombatantHistory::~CCombatantHistory() {
    Unregister();
    while (CCombatTrackerEvent* event = m_queue.Head()) {
        m_queue.Unlink(event);
        DeleteEvent(event);
    }
}

// Needs the source pointers intact, so callers clear them afterwards. The bits are zeroed at the
// end, which makes a second call harmless, as when the destructor runs after OnDestroy.
void CCombatantHistory::Unregister() {
    if (m_character && (m_joined & JOINED_CHARACTER))
        m_character->RemoveNotify(this);
    if (m_character && (m_joined & JOINED_ENDURANCE))
        if (CharClient::CEndurance* endurance = m_character->GetEndurance())
            endurance->UnregisterNotify(this);
    if (m_character && (m_joined & JOINED_CORE_STATS))
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->UnregisterNotify(this);
    if (m_healthSource && (m_joined & JOINED_HEALTH))
        m_healthSource->UnregisterNotify(this);
    // What the health bit refers to depends on the source: the health object of a character, the
    // meter of a gadget, or the notify on the attack target itself.
    if (m_gadget && (m_joined & JOINED_HEALTH))
        if (GadgetClient::IHealth* meter = MeterOf(m_gadget))
            meter->RemoveNotify(this);
    if (m_gadget && (m_joined & JOINED_GADGET))
        m_gadget->RemoveNotify(this);
    if (m_attackTarget && (m_joined & JOINED_HEALTH))
        m_attackTarget->RemoveNotify(this);
    m_joined = 0;
}

// An attack target has no meter of its own and shares that of the gadget that owns it. With
// neither source, or an owner that is no combatant, the result is null.
GadgetClient::IHealth* CCombatantHistory::GadgetHealth() const {
    if (m_gadget)
        return MeterOf(m_gadget);
    return MeterOf(m_attackTarget ? m_attackTarget->GetOwner() : nullptr);
}

// Returns false and leaves the ratio untouched when the health is unknown. Otherwise it writes a
// value in 0 to 1: 250 of 1000 gives 0.25, and a maximum of 0 gives 0 instead of a division by
// zero.
bool CCombatantHistory::HealthTarget(float* ratio) const {
    // The health-destroyed callbacks clear this bit, so a meter that has gone away is not read
    // again.
    if (!(m_joined & JOINED_HEALTH))
        return false;
    // A downed character of another profession falls through to the ordinary health below.
    if (m_character && m_character->IsDowned()) {
        // A downed necromancer lives on its life force.
        CharClient::CProfession* profession = m_character->GetProfession();
        if (const CharClient::IProfessionNecro* necro = profession ? profession->AsNecro() : nullptr) {
            const float maximum = necro->GetLifeForceMax();
            *ratio = maximum > 0.0f ? Clamp01(necro->GetLifeForce() / maximum) : 0.0f;
            return true;
        }
    }
    if (m_healthSource) {
        const float maximum = m_healthSource->GetMaxValue();
        *ratio = maximum > 0.0f ? Clamp01(m_healthSource->GetCurrentValue() / maximum) : 0.0f;
        return true;
    }
    const GadgetClient::IHealth* meter = GadgetHealth();
    if (!meter)
        return false;
    const float maximum = meter->GetValueMax();
    *ratio = maximum > 0.0f ? Clamp01(meter->GetValueCurr() / maximum) : 0.0f;
    return true;
}

// Monsters report 0 even when they have an endurance object, and so does a combatant whose
// endurance was never joined or has been destroyed.
float CCombatantHistory::EnduranceTarget() const {
    if (!m_character || !(m_joined & JOINED_ENDURANCE) || m_character->IsMonster())
        return 0.0f;
    const CharClient::CEndurance* endurance = m_character->GetEndurance();
    return endurance ? Clamp01(endurance->GetFractionOfEffective()) : 0.0f;
}

// Decides whether low health may raise a warning. Dead characters are left out, since their ratio
// of 0 would otherwise count as low or critical. A history with a bare health source and no
// character does qualify.
bool CCombatantHistory::IsTrackedForWarnings() const {
    if (!(m_joined & JOINED_HEALTH))
        return false;
    if (m_gadget || m_attackTarget)
        return GadgetHealth() != nullptr;
    return !m_character || m_character->IsAlive();
}

// Runs once per tick. One timer serves two purposes: first the random delay before a warning, then
// the remaining length of the running pulse.
void CCombatantHistory::Advance(float dt) {
    m_timer = std::max(m_timer - dt, 0.0f);

    uint32_t state = COMBAT_HEALTH_STATE_NORMAL;
    float ratio = 0.0f;
    const bool known = HealthTarget(&ratio);
    if (IsTrackedForWarnings() && known) {
        // Critical is kept for the player's character and active pet. At a ratio of 0.2 the player
        // gets critical, while another combatant fails the first test and lands on low.
        if (ratio < CRITICAL_RATIO && m_parent->IsPlayerRelated(m_agent))
            state = COMBAT_HEALTH_STATE_CRITICAL;
        else if (ratio < LOW_RATIO)
            state = COMBAT_HEALTH_STATE_LOW;
    }
    // Until a first warning has been shown, a drop in health only becomes pending. Recovery before
    // the delay runs out cancels it, so a brief dip raises no notice.
    if (m_shownState == COMBAT_HEALTH_STATE_NORMAL) {
        if (m_pendingState == COMBAT_HEALTH_STATE_NORMAL && state != COMBAT_HEALTH_STATE_NORMAL) {
            m_pendingState = state;
            // The delay lies between 0 and 0.5 s, for example 0.4 * 0.5 = 0.2 s, so combatants
            // that drop together do not pulse in step. A draw of 0 fires in this same call.
            m_timer = RandomUnitFloatInclusive() * PENDING_DELAY_MAX;
        } else if (m_pendingState != COMBAT_HEALTH_STATE_NORMAL && state == COMBAT_HEALTH_STATE_NORMAL) {
            m_pendingState = COMBAT_HEALTH_STATE_NORMAL;
            m_timer = 0.0f;
        } else {
            m_pendingState = state;
        }
    } else {
        // Once a warning has been shown, a change waits for the running pulse to end and gets no
        // new random delay. After recovery the shown state is kept, but its pulse stays at 1,
        // which GetHealthState reports as normal.
        m_pendingState = state;
    }
    // The exact comparison with 0 works because the countdown above is clamped to 0. While health
    // stays low, this branch is taken again at the end of each pulse, so listeners are told once
    // per pulse and not just on a change.
    if (m_timer == 0.0f && m_pendingState != COMBAT_HEALTH_STATE_NORMAL) {
        m_timer = m_pendingState == COMBAT_HEALTH_STATE_LOW ? LOW_PULSE_SECONDS : CRITICAL_PULSE_SECONDS;
        m_shownState = m_pendingState;
        // Notify2 takes addresses, so the agent and the state go through locals that live for the
        // whole call.
        Agent::IAgent* const agent = m_agent;
        const uint32_t shown = m_shownState;
        m_parent->GetNotifyList()->Notify2(&ICombatTrackerNotify::OnHealthStateChanged, &agent, &shown);
    }

    m_health.m_target = known ? ratio : 0.0f;
    m_endurance.m_target = EnduranceTarget();
    m_health.Update(dt);
    m_endurance.Update(dt);

    // Releases held hits at the pace set by AddHealthEvent; a dt of 0 releases nothing. With an
    // interval of 0.25, no time left and a dt of 0.6, one event goes out and leaves 0.35, a second
    // leaves 0.1, and the third then has 0.15 s to wait.
    while (!m_queue.IsEmpty() && dt > 0.0f) {
        if (m_timeLeft > dt) {
            m_timeLeft -= dt;
            break;
        }
        CCombatTrackerEvent* event = m_queue.Head();
        // The queue and the tracker's list use the same link inside the event, so it has to leave
        // the one before it enters the other.
        m_queue.Unlink(event);
        m_parent->AddEvent(event);
        m_timeLeft = m_interval;
        dt -= m_interval;
    }
}

// Gives the progress of the current pulse: it rises from 0 to 1 in the first half and holds 1 for
// the rest. For low, 0.75 s left means f = 0.25 and a pulse of 0.5; for critical, 0.4 s left means
// f = 0.1 and a pulse of 0.4.
float CCombatantHistory::GetHealthPulse() const {
    if (m_shownState == COMBAT_HEALTH_STATE_LOW) {
        const float f = 1.0f - m_timer;
        return f < 0.5f ? 2.0f * f : 1.0f;
    }
    if (m_shownState == COMBAT_HEALTH_STATE_CRITICAL) {
        const float f = 0.5f - m_timer;
        return f < 0.25f ? 4.0f * f : 1.0f;
    }
    return 0.0f;
}

// The new event is in no list yet, so the caller must pass it to AddEvent or to the queue, or it
// leaks. The position is taken now and does not follow the target afterwards.
CCombatTrackerEvent* CCombatantHistory::NewEvent(uint32_t type, Agent::IAgent* source, Agent::IAgent* target) {
    CCombatTrackerEvent* event = AllocEvent();
    event->m_eventType = type;
    event->m_source.Set(source);
    event->m_target.Set(target);
    event->m_position = PositionOf(target);
    return event;
}

void CCombatantHistory::AddSkillEvent(uint32_t type, const void* skill, Agent::IAgent* source, Agent::IAgent* target,
                                      uint32_t flags) {
    CCombatTrackerEvent* event = NewEvent(type, source, target);
    // The fields are filled in before AddEvent, because listeners are told about the event inside
    // that call.
    event->m_skill = skill;
    event->m_flags = flags;
    m_parent->AddEvent(event);
}

// A negative change is damage, a positive one healing. Most changes are announced at once, but
// some damage is queued so that a burst of hits is spread out over time.
void CCombatantHistory::AddHealthEvent(float change, const void* skill, Agent::IAgent* source, uint32_t skillKind,
                                       uint32_t flags) {
    CCombatTrackerEvent* event = NewEvent(COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, source, m_agent);
    event->m_skill = skill;
    event->m_flags = flags & 7;
    event->m_value1 = change;
    // Held back are losses with flag bit 0 clear, of kind 1, that the player or the pet deals or
    // takes. OnDamage and OnHealthAdjust pass kind 0, so just the hits from OnHealthDelta can be
    // queued.
    const bool held = change < 0.0f && !(flags & 1) && skillKind == 1 &&
                      (m_parent->IsPlayerRelated(source) || m_parent->IsPlayerRelated(m_agent));
    if (!held) {
        m_parent->AddEvent(event);
        return;
    }
    // Must be read before the insert, which would make it false in every case.
    const bool wasEmpty = m_queue.IsEmpty();
    m_queue.InsertTail(event);
    uint32_t count = 0;
    for (CCombatTrackerEvent* e = m_queue.Head(); e; e = m_queue.Next(e))
        ++count;
    // The waiting events share about one second: three give an interval of 0.333 s, and a fourth
    // shortens it to 0.25 s and cuts a remaining wait of 0.3 s to match. The first hit into an
    // empty queue gets no wait and goes out on the next Advance. The count is at least 1 here, so
    // the division holds.
    m_interval = 1.0f / static_cast<float>(count);
    m_timeLeft = wasEmpty ? 0.0f : std::min(m_timeLeft, m_interval);
}

// Guards the character callbacks. A null character passes the assert but still returns false, so
// its callback does nothing.
bool CCombatantHistory::IsOwnCharacter(const CharClient::ICharacter* character) const {
    ASSERTMSG(!character || character->GetAgent() == m_agent, "character->GetAgent() == m_agent");
    return character && character->GetAgent() == m_agent;
}

void CCombatantHistory::OnBlock(CharClient::ICharacter* character, const Content::IContentDef* skill,
                                Agent::IAgent* source) {
    if (IsOwnCharacter(character))
        AddSkillEvent(COMBAT_TRACKER_EVENT_TYPE_BLOCK, skill, source, m_agent);
}

void CCombatantHistory::OnCombatNotice(CharClient::ICharacter* character, const Content::IContentDef* skill,
                                       Agent::IAgent* agent) {
    if (IsOwnCharacter(character))
        AddSkillEvent(COMBAT_TRACKER_EVENT_TYPE_NOTICE, skill, agent, m_agent);
}

void CCombatantHistory::OnDamage(CharClient::ICharacter* character, const CharClient::CharDamage& damage) {
    if (!IsOwnCharacter(character))
        return;
    // Byte 0 becomes bit 0 and byte 2 becomes bit 2, so both set give 5. Bit 1 is left to the
    // death and downed events.
    const uint32_t flags = (damage.bytes[0] ? 1u : 0u) | (damage.bytes[2] ? 4u : 0u);
    // The amount is negated to fit the sign rule of health events: 120 damage is stored as -120.
    AddHealthEvent(-damage.amount, damage.skill, damage.source, 0, flags);
}

// A null record yields no event at all. The low bit of the record's value is carried over as flag
// bit 1.
void CCombatantHistory::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    if (IsOwnCharacter(character) && record)
        AddSkillEvent(COMBAT_TRACKER_EVENT_TYPE_DEATH, record->skill, record->agent, m_agent,
                      (record->value & 1) ? 2u : 0u);
}

void CCombatantHistory::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    if (IsOwnCharacter(character) && record)
        AddSkillEvent(COMBAT_TRACKER_EVENT_TYPE_DOWNED, record->skill, record->agent, m_agent,
                      (record->value & 1) ? 2u : 0u);
}

void CCombatantHistory::OnAgentSignal6(CharClient::ICharacter* character, const Content::IContentDef* skill,
                                       Agent::IAgent* source) {
    if (IsOwnCharacter(character))
        AddSkillEvent(COMBAT_TRACKER_EVENT_TYPE_SIGNAL_6, skill, source, m_agent);
}

void CCombatantHistory::OnAgentSignal8(CharClient::ICharacter* character, const Content::IContentDef* skill,
                                       Agent::IAgent* source) {
    if (IsOwnCharacter(character))
        AddSkillEvent(COMBAT_TRACKER_EVENT_TYPE_SIGNAL_8, skill, source, m_agent);
}

void CCombatantHistory::OnAgentSignal13(CharClient::ICharacter* character, const Content::IContentDef* skill,
                                        Agent::IAgent* source) {
    if (IsOwnCharacter(character))
        AddSkillEvent(COMBAT_TRACKER_EVENT_TYPE_SIGNAL_13, skill, source, m_agent);
}

void CCombatantHistory::OnAgentSignal14(CharClient::ICharacter* character, const Content::IContentDef* def,
                                        Agent::IAgent* agent) {
    if (!IsOwnCharacter(character))
        return;
    // The roles are reversed compared with the other signals: this history's agent is the source
    // and the agent passed in is the target, so the event also sits at that agent's position.
    CCombatTrackerEvent* event = NewEvent(COMBAT_TRACKER_EVENT_TYPE_SIGNAL_14, m_agent, agent);
    event->m_skill = def;
    event->m_position = PositionOf(agent);
    m_parent->AddEvent(event);
}

void CCombatantHistory::OnAgentSignal19(CharClient::ICharacter* character, uint32_t resistance,
                                        Agent::IAgent* source) {
    if (!IsOwnCharacter(character))
        return;
    CCombatTrackerEvent* event = NewEvent(COMBAT_TRACKER_EVENT_TYPE_RESISTANCE, source, m_agent);
    // The resistance goes into m_code and not into one of the float values.
    event->m_code = resistance;
    m_parent->AddEvent(event);
}

void CCombatantHistory::AddTrackerEvent(uint32_t kind, Agent::IAgent* source) {
    static constexpr uint32_t TYPES[3] = {COMBAT_TRACKER_EVENT_TYPE_TRACKER_0, COMBAT_TRACKER_EVENT_TYPE_TRACKER_1,
                                          COMBAT_TRACKER_EVENT_TYPE_TRACKER_2};
    // The kind indexes the three-entry table below, so larger values are logged and dropped before
    // the lookup.
    if (kind > 2) {
        LogPrintf(LOG_ERROR, "CombatTracker: combat tracker event kind %u is not known", kind);
        return;
    }
    m_parent->AddEvent(NewEvent(TYPES[kind], source, m_agent));
}

void CCombatantHistory::OnCombatTrackerEvent(CharClient::ICharacter* character, Agent::IAgent* controlledAgent,
                                             uint32_t value) {
    if (IsOwnCharacter(character))
        AddTrackerEvent(value, controlledAgent);
}

// The history outlives its character: the agent is kept, and the displayed health and endurance
// ease down to 0 because their targets can no longer be read.
void CCombatantHistory::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    // Has to come before the pointers are cleared, since the registrations are undone through
    // them.
    Unregister();
    // The health meter goes with the character.
    m_character = nullptr;
    m_healthSource = nullptr;
}

void CCombatantHistory::OnExperienceChanged(CharClient::ICharacter* character, uint32_t previous, uint32_t bonus) {
    if (!IsOwnCharacter(character) || !character->GetCoreStats())
        return;
    CCombatTrackerEvent* event = NewEvent(COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT, m_agent, m_agent);
    const uint32_t current = character->GetCoreStats()->GetExperience();
    // The bonus is split off from the gain: going from 1000 to 1150 with a bonus of 50 stores 100
    // here and 50 in m_value2. The 64-bit arithmetic lets a drop come out negative instead of
    // wrapping.
    event->m_value1 = static_cast<float>(static_cast<int64_t>(current) - previous - bonus);
    event->m_value2 = static_cast<float>(bonus);
    m_parent->AddEvent(event);
}

void CCombatantHistory::OnKarmaChanged(CharClient::ICharacter* character, uint32_t previous) {
    if (!IsOwnCharacter(character) || !character->GetCoreStats())
        return;
    CCombatTrackerEvent* event = NewEvent(COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT, m_agent, m_agent);
    // Widened to 64 bits so that spending shows as a loss: from 500 down to 300 gives -200.
    event->m_value1 = static_cast<float>(static_cast<int64_t>(character->GetCoreStats()->GetKarma()) - previous);
    m_parent->AddEvent(event);
}

void CCombatantHistory::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (character == m_character && (m_joined & JOINED_CORE_STATS)) {
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->UnregisterNotify(this);
        // With the bit cleared, a later Unregister does not touch the core stats again. The other
        // registrations stay in place.
        m_joined &= ~JOINED_CORE_STATS;
    }
}

void CCombatantHistory::OnEnduranceChanged(CharClient::ICharacter* character, uint32_t previousPoints) {
    if (!IsOwnCharacter(character) || !character->GetEndurance())
        return;
    // The event has no source agent; its value is the change in endurance points, which GetEnergy
    // reads back.
    CCombatTrackerEvent* event = NewEvent(COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT, nullptr, m_agent);
    event->m_value1 =
        static_cast<float>(static_cast<int64_t>(character->GetEndurance()->GetPoints()) - previousPoints);
    m_parent->AddEvent(event);
}

// Once the bit is cleared, EnduranceTarget returns 0 and the shown ratio eases down to it.
void CCombatantHistory::OnEnduranceDestroyed(CharClient::ICharacter* character) {
    if (character == m_character && (m_joined & JOINED_ENDURANCE)) {
        if (CharClient::CEndurance* endurance = m_character->GetEndurance())
            endurance->UnregisterNotify(this);
        m_joined &= ~JOINED_ENDURANCE;
    }
}

// A delta of -50 with kind 0 and no detail is dropped, as OnDamage reports it; +30 always passes.
// The kind is passed on, which is what lets AddHealthEvent hold back hits of kind 1.
void CCombatantHistory::OnHealthDelta(CharClient::ICharacter* character, float delta, uint32_t kind,
                                      const Content::CSkillDef* skill, Agent::IAgent* source, uint32_t detail) {
    (void)character;
    // Damage is announced through the character's own damage report unless
    // it is of kind 1 or carries a detail.
    if (delta > 0.0f || kind == 1 || detail)
        AddHealthEvent(delta, skill, source, kind, 0);
}

// Drops the health registration alone; the character, its endurance and its core stats stay
// joined.
void CCombatantHistory::OnHealthDestroyed(CharClient::ICharacter* character) {
    (void)character;
    if (m_healthSource && (m_joined & JOINED_HEALTH))
        m_healthSource->UnregisterNotify(this);
    m_joined &= ~JOINED_HEALTH;
    m_healthSource = nullptr;
}

void CCombatantHistory::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    // The test for a null m_gadget matters: without it, a null argument would match a history that
    // has no gadget.
    if (!m_gadget || gadget != m_gadget)
        return;
    Unregister();
    m_gadget = nullptr;
}

// The gadget's event kind comes with no agent: the event is the player's.
void CCombatantHistory::OnGadgetCombatEvent(GadgetClient::IGadget* gadget, uint32_t event, uint32_t value) {
    (void)value;
    if (!m_gadget || gadget != m_gadget || gadget->GetAgent() != m_agent) {
        LogPrintf(LOG_ERROR, "CombatTracker: a gadget event from another agent (gadget->GetAgent() == m_agent)");
        return;
    }
    // The player agent is null when no character is controlled, and the event then has no source.
    AddTrackerEvent(event, m_parent->GetPlayerAgent());
}

void CCombatantHistory::OnHealthAdjust(GadgetClient::IGadget* gadget, float delta, const Content::IContentDef* skillDef,
                                       Agent::IAgent* sourceAgent, Agent::IAgent* proxyAgent) {
    if (m_attackTarget) {
        // Only the health of the gadget behind this target, hit through it.
        if (!gadget || gadget != m_attackTarget->GetOwner()) {
            LogPrintf(LOG_ERROR, "CombatTracker: an attack target heard another gadget (gadget == rootGadget)");
            return;
        }
        // A hit that names another attack target of the same gadget is ordinary and skipped
        // without a log line. A hit that names no target is accepted.
        if (proxyAgent && proxyAgent != m_agent)
            return;
    } else if (!m_gadget || gadget != m_gadget || gadget->GetAgent() != m_agent) {
        LogPrintf(LOG_ERROR, "CombatTracker: a gadget meter of another agent (gadget->GetAgent() == m_agent)");
        return;
    }
    AddHealthEvent(delta, skillDef, sourceAgent, 0, 0);
}

// The gadget itself stays joined, so its combat events still arrive after the meter has gone. A
// second call finds the bit clear and does nothing.
void CCombatantHistory::OnHealthDestroyed(GadgetClient::IGadget* gadget) {
    (void)gadget;
    if (!(m_joined & JOINED_HEALTH))
        return;
    if (m_gadget) {
        if (GadgetClient::IHealth* meter = MeterOf(m_gadget))
            meter->RemoveNotify(this);
    } else if (m_attackTarget) {
        m_attackTarget->RemoveNotify(this);
    }
    m_joined &= ~JOINED_HEALTH;
}

//============================================================================
// The tracker
//============================================================================

CCombatTracker::CCombatTracker() : m_events(ListLinkOffset(&CCombatTrackerEvent::m_link)) {
    m_combatantHistories.SetGrowStep(64);
}

CCombatTracker::~CCombatTracker() {
    // The histories and events are released in Stop, so the owner has to call it before destroying
    // the tracker.
    if (m_isInitialized)
        LogPrintf(LOG_ERROR, "CombatTracker: destroyed while started (!m_isInitialized)");
}

// Gives null both for an id beyond the end of the array and for a slot whose agent has no history.
CCombatantHistory* CCombatTracker::FindHistory(AgentId agentId) const {
    return agentId < m_combatantHistories.Count() ? m_combatantHistories[agentId] : nullptr;
}

float CCombatTracker::GetHealthPulse(AgentId agentId) const {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    const CCombatantHistory* history = FindHistory(agentId);
    ASSERTMSG(history, "combatantHistory");
    return history ? history->GetHealthPulse() : 0.0f;
}

// A state is reported only while its pulse is still rising: low for the first 0.5 s of each
// one-second pulse, critical for the first 0.25 s of each half second. In between, and after
// recovery, the answer is normal.
uint32_t CCombatTracker::GetHealthState(AgentId agentId) const {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    const CCombatantHistory* history = FindHistory(agentId);
    ASSERTMSG(history, "combatantHistory");
    if (!history || history->GetHealthPulse() >= 1.0f)
        return COMBAT_HEALTH_STATE_NORMAL;
    return history->GetShownState();
}

float CCombatTracker::GetHealthRatio(AgentId agentId) const {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    const CCombatantHistory* history = FindHistory(agentId);
    ASSERTMSG(history, "combatantHistory");
    return history ? history->GetHealthRatio() : 0.0f;
}

float CCombatTracker::GetEnduranceRatio(AgentId agentId) const {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    const CCombatantHistory* history = FindHistory(agentId);
    ASSERTMSG(history, "combatantHistory");
    return history ? history->GetEnduranceRatio() : 0.0f;
}

const ICombatTrackerEvent* CCombatTracker::GetFirstEvent() const {
    return m_events.Head();
}

// The event must come from this tracker, because the cast to the concrete type is not checked.
const ICombatTrackerEvent* CCombatTracker::GetNextEvent(const ICombatTrackerEvent* event) const {
    ASSERTMSG(event, "event");
    return event ? m_events.Next(static_cast<const CCombatTrackerEvent*>(event)) : nullptr;
}

// Listeners are told while the event is still whole and in the list, so they can read it and let
// go of their pointer before it is deleted.
void CCombatTracker::FreeEvent(CCombatTrackerEvent* event) {
    m_notifier.Notify(&ICombatTrackerNotify::OnCombatEventRemoved, static_cast<const ICombatTrackerEvent*>(event));
    m_events.Unlink(event);
    DeleteEvent(event);
}

void CCombatTracker::AdvanceTracker(float dt) {
    if (!m_isInitialized)
        return;
    for (uint32_t i = 0; i < m_combatantHistories.Count(); ++i)
        if (CCombatantHistory* history = m_combatantHistories[i])
            history->Advance(dt);
    // The list is in order of announcement, so the scan stops at the first event that is still
    // young enough. Age runs from creation, so time spent waiting in a history's queue counts
    // towards it.
    while (CCombatTrackerEvent* oldest = m_events.Head()) {
        if (oldest->GetAge() < COMBAT_TRACKER_EVENT_LIFETIME)
            break;
        FreeEvent(oldest);
    }
}

// Takes ownership of the event, which must not be linked elsewhere. It enters the list before the
// notice goes out, so a listener that walks the list finds it there.
void CCombatTracker::AddEvent(CCombatTrackerEvent* event) {
    m_events.InsertTail(event);
    m_notifier.Notify(&ICombatTrackerNotify::OnCombatEvent, static_cast<const ICombatTrackerEvent*>(event));
}

// True for the controlled character and its active pet. Null is refused first, because in detached
// mode it would otherwise match a test agent that was never set.
bool CCombatTracker::IsPlayerRelated(Agent::IAgent* agent) const {
    if (!agent)
        return false;
    if (m_detached)
        return agent == m_testPlayerAgent;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    if (!controlled)
        return false;
    if (controlled->GetAgent() == agent)
        return true;
    const CharClient::CKennel* kennel = controlled->GetKennel();
    const CharClient::ICharacter* pet = kennel ? kennel->GetActiveDederaPetCharacter() : nullptr;
    return pet && pet->GetAgent() == agent;
}

Agent::IAgent* CCombatTracker::GetPlayerAgent() const {
    if (m_detached)
        return m_testPlayerAgent;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    return controlled ? controlled->GetAgent() : nullptr;
}

// Takes whatever sources the caller has found and makes the history that listens to them. An agent
// that already has a history keeps it, and the sources passed in are then ignored.
CCombatantHistory* CCombatTracker::CreateHistory(Agent::IAgent* agent, CharClient::ICharacter* character,
                                                 CharClient::IHealth* health, GadgetClient::IGadget* gadget,
                                                 GadgetClient::IGadgetAttackTarget* attackTarget) {
    if (!agent)
        return nullptr;
    const AgentId id = agent->GetAgentId();
    if (m_combatantHistories.Count() <= id) {
        const uint32_t old = m_combatantHistories.Count();
        m_combatantHistories.SetCount(id + 1);
        // New slots are cleared by hand, since FindHistory takes any non-null slot for a live
        // history. Growing from 10 slots for id 14 gives a count of 15 and clears slots 10 to 14.
        for (uint32_t i = old; i <= id; ++i)
            m_combatantHistories[i] = nullptr;
    }
    ASSERTMSG(!m_combatantHistories[id], "!m_combatantHistories[agentId]");
    if (m_combatantHistories[id])
        return m_combatantHistories[id];
    void* memory =
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(CCombatantHistory), 0, 0, __FILE__, __LINE__, MEM_CATEGORY_UI, 0);
    CCombatantHistory* history =
        ::new (memory) CCombatantHistory(this, agent, character, health, gadget, attackTarget);
    m_combatantHistories[id] = history;
    return history;
}

// Reads the id from the agent, so the agent must still be alive at this point.
void CCombatTracker::DestroyHistory(Agent::IAgent* agent) {
    if (!agent)
        return;
    const AgentId id = agent->GetAgentId();
    CCombatantHistory* history = FindHistory(id);
    if (!history)
        return;
    // The slot is emptied before the destructor runs, so a lookup made meanwhile does not find a
    // half-destroyed history.
    m_combatantHistories[id] = nullptr;
    history->~CCombatantHistory();
    MemFree(history);
    // Tracker events that name this agent as well are removed, with a notice to listeners. The
    // next pointer is read first because FreeEvent deletes the current event.
    for (CCombatTrackerEvent* event = m_events.Head(); event;) {
        CCombatTrackerEvent* next = m_events.Next(event);
        if (event->Names(agent))
            FreeEvent(event);
        event = next;
    }
}

// The agent type selects which one of the three lookups runs. A lookup that finds nothing still
// leads to a history, which then has no health to show but can receive PvP reports.
void CCombatTracker::CreateHistoryOfView(IAvAgent* view) {
    Agent::IAgent* agent = view ? view->GetAgent() : nullptr;
    if (!agent || !CanBeCombatant(agent->GetAgentType()))
        return;
    const EAgentType type = agent->GetAgentType();
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character =
        chars && type == AGENT_TYPE_CHAR ? chars->CharacterFindByAgent(agent) : nullptr;
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget =
        gadgets && type == AGENT_TYPE_GADGET ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
    GadgetClient::IGadgetAttackTarget* target =
        gadgets && type == AGENT_TYPE_GADGET_ATTACK_TARGET ? gadgets->GetAttackTarget(agent->GetAgentId()) : nullptr;
    CreateHistory(agent, character, nullptr, gadget, target);
}

// Agents that already have a view get their history from the scan; later ones arrive through the
// created callbacks. A context that is absent is skipped.
void CCombatTracker::Start() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    if (m_isInitialized)
        return;
    m_detached = false;
    if (IAvContext* views = AgentViewContext()) {
        TFArray<IAvAgent*> agents;
        views->GetAgents(&agents);
        for (uint32_t i = 0; i < agents.Count(); ++i)
            CreateHistoryOfView(agents[i]);
        views->RegisterNotify(this);
    }
    if (PvpClient::IContext* pvp = PvpClientContext())
        pvp->AddNotify(this);
    m_isInitialized = true;
}

// Joins neither the views nor PvP, and Stop skips leaving them in the same way. The player is then
// m_testPlayerAgent instead of the controlled character.
void CCombatTracker::StartDetachedForTest() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    m_detached = true;
    m_isInitialized = true;
}

void CCombatTracker::AddNotify(ICombatTrackerNotify* notify) {
    // Null and repeated listeners are ignored, so nobody is told twice about one event.
    if (notify && !m_notifier.Find(notify).IsValid())
        m_notifier.InsertAfter(notify, nullptr);
}

void CCombatTracker::RemoveNotify(ICombatTrackerNotify* notify) {
    m_notifier.Remove(notify);
}

// The order matters: listeners leave while the events still exist, then the outside callbacks are
// cut off so that no new history appears, and only then are histories and events released.
void CCombatTracker::Stop() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    if (!m_isInitialized)
        return;
    m_notifier.ForEach(&ICombatTrackerNotify::OnTrackerShutdown);
    ASSERTMSG(m_notifier.IsEmpty(), "m_notifier.IsEmpty()");
    if (!m_detached) {
        if (IAvContext* views = AgentViewContext())
            views->UnregisterNotify(this);
        if (PvpClient::IContext* pvp = PvpClientContext())
            pvp->RemoveNotify(this);
    }
    for (uint32_t i = 0; i < m_combatantHistories.Count(); ++i)
        if (CCombatantHistory* history = m_combatantHistories[i])
            DestroyHistory(history->GetAgent());
    m_combatantHistories.SetCount(0);
    // What remains are events that name none of the destroyed agents. They are deleted without a
    // removal notice, as the listener list should be empty by now.
    while (CCombatTrackerEvent* event = m_events.Head()) {
        m_events.Unlink(event);
        DeleteEvent(event);
    }
    m_isInitialized = false;
    m_detached = false;
}

void CCombatTracker::OnAvCharacterCreated(IAvCharacter* avCharacter) {
    CreateHistoryOfView(avCharacter);
}
// The view is tested here because its agent is read before the call; DestroyHistory itself copes
// with a null agent.
void CCombatTracker::OnAvCharacterDestroyed(IAvCharacter* avCharacter) {
    if (avCharacter)
        DestroyHistory(avCharacter->GetAgent());
}
void CCombatTracker::OnAvGadgetAttackTargetCreated(IAvGadgetAttackTarget* avTarget) {
    CreateHistoryOfView(avTarget);
}
void CCombatTracker::OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* avTarget) {
    if (avTarget)
        DestroyHistory(avTarget->GetAgent());
}
void CCombatTracker::OnAvGadgetCreated(IAvGadget* avGadget) {
    CreateHistoryOfView(avGadget);
}
void CCombatTracker::OnAvGadgetDestroyed(IAvGadget* avGadget) {
    if (avGadget)
        DestroyHistory(avGadget->GetAgent());
}

// Needs an existing history for the agent, though it serves only to build the event. A report
// without one is logged, even when flag bit 0 would have suppressed it.
void CCombatTracker::OnPvpEvent(Agent::IAgent* agent, const void* object, float amount, uint32_t flags) {
    CCombatantHistory* history = agent ? FindHistory(agent->GetAgentId()) : nullptr;
    if (!history) {
        LogPrintf(LOG_ERROR, "CombatTracker: a PvP report names agent %u, which has no history",
                  agent ? agent->GetAgentId() : 0u);
        return;
    }
    if (flags & 1)
        return;
    CCombatTrackerEvent* event = history->NewEvent(COMBAT_TRACKER_EVENT_TYPE_PVP, agent, nullptr);
    event->m_amount = amount;
    event->m_related = object;
    // The event was built without a target, so its position is replaced by that of the agent,
    // which is the source here.
    event->m_position = PositionOf(agent);
    AddEvent(event);
}

// Follows the player id to the owned character and its agent. If any step finds nothing, a null
// agent is passed on, and OnPvpEvent logs it as agent 0 and drops the report.
void CCombatTracker::OnStatEvent(uint32_t playerId, const Content::IContentDef* stat, uint32_t value,
                                 uint32_t statFlags) {
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CPlayer* player = chars ? chars->PlayerFind(playerId) : nullptr;
    const CharClient::ICharacter* character = player ? player->GetOwnedCharacter() : nullptr;
    OnPvpEvent(character ? character->GetAgent() : nullptr, stat, static_cast<float>(value), statFlags);
}

}  // namespace Ui
