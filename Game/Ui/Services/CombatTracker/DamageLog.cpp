/*
 * Keeps a short, time-limited history of the damage taken by the controlled character and tells
 * listeners when that character dies with entries still logged. Combat events append entries in
 * arrival order, and each entry refers by index to a shared source record that holds the
 * attacker's agent id and name. Entries leave by age, or all at once on full health, revive or
 * stop, and source slots no entry uses are then recycled. Start must run before events arrive;
 * Stop undoes its registrations.
 */
#include "Game/Ui/Services/CombatTracker/DamageLog.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharComponents.h"
#include "Game/Gadget/GadgetClient.h"

#include <algorithm>
#include <cmath>

namespace Ui {

CDamageLog::~CDamageLog() {
    Stop();
}

// Compares addresses only, so the pointer passed in is never dereferenced; an entry that has left
// the log gives end().
std::list<CDamageLog::CEntry>::const_iterator CDamageLog::Find(const IDamageLogEntry* entry) const {
    ASSERTMSG(entry, "entry");
    return std::find_if(m_entries.begin(), m_entries.end(), [entry](const CEntry& e) { return &e == entry; });
}

const IDamageLogEntry* CDamageLog::GetFirstEntry() const {
    return m_entries.empty() ? nullptr : &m_entries.front();
}

const IDamageLogEntry* CDamageLog::GetLastEntry() const {
    return m_entries.empty() ? nullptr : &m_entries.back();
}

const IDamageLogEntry* CDamageLog::GetPrevEntry(const IDamageLogEntry* entry) const {
    const auto at = Find(entry);
    return at == m_entries.end() || at == m_entries.begin() ? nullptr : &*std::prev(at);
}

const IDamageLogEntry* CDamageLog::GetNextEntry(const IDamageLogEntry* entry) const {
    auto at = Find(entry);
    // The end test must come first, since advancing an end iterator is undefined. With entries A,
    // B, C, asking after B gives C, while C or an unknown entry gives null.
    if (at == m_entries.end() || ++at == m_entries.end())
        return nullptr;
    return &*at;
}

// The returned pointer refers to the record's own string, so it lasts only until that slot is
// released. Null covers a bad index, an empty slot and a source whose name could not be found.
const wchar* CDamageLog::GetSourceName(uint32_t index) const {
    if (index >= m_sources.size() || !m_sources[index] || m_sources[index]->name.empty())
        return nullptr;
    return m_sources[index]->name.c_str();
}

// A missing character or health component counts as not full, so the log is kept in that case.
bool CDamageLog::HealthIsFull() const {
    const CharClient::CHealth* health = m_character ? m_character->GetHealth() : nullptr;
    return health && health->GetCurrentValue() >= health->GetMaxValue();
}

void CDamageLog::AdvanceLog(float seconds) {
    if (!m_character || m_entries.empty())
        return;
    if (HealthIsFull()) {
        Clear();
        return;
    }
    for (CEntry& entry : m_entries)
        entry.age += seconds;
    bool removed = false;
    // New entries go to the back and all age by the same step, so expiry can stop at the first
    // young enough one. An age exactly at the limit stays.
    while (!m_entries.empty() && m_entries.front().age > DAMAGE_LOG_ENTRY_SECONDS) {
        m_entries.pop_front();
        removed = true;
    }
    if (removed)
        ReleaseUnusedSources();
}

void CDamageLog::Clear() {
    m_entries.clear();
    ReleaseUnusedSources();
}

// Must run after entries are removed, because a slot counts as used while any entry still carries
// its index. Slots are emptied in place rather than erased, which keeps the indices in the
// remaining entries valid.
void CDamageLog::ReleaseUnusedSources() {
    for (uint32_t index = 1; index < m_sources.size(); ++index) {
        if (!m_sources[index])
            continue;
        const bool used = std::any_of(m_entries.begin(), m_entries.end(),
                                      [index](const CEntry& entry) { return entry.sourceIndex == index; });
        if (used)
            continue;
        m_sources[index].reset();
        m_freeIndices.push_back(index);
    }
}

// Returns the agent's existing slot or fills a new one, so repeated hits from one agent share a
// record. Freed slots are reused last in, first out: if 1, 2 and 3 are released in one pass, the
// next new source gets 3.
uint32_t CDamageLog::SourceIndexFor(Agent::IAgent* source) {
    const AgentId id = source->GetAgentId();
    for (uint32_t index = 1; index < m_sources.size(); ++index)
        if (m_sources[index] && m_sources[index]->agentId == id)
            return index;
    uint32_t index;
    if (!m_freeIndices.empty()) {
        index = m_freeIndices.back();
        m_freeIndices.pop_back();
    } else {
        index = m_nextIndex++;
    }
    if (m_sources.size() <= index)
        m_sources.resize(index + 1);
    // The name is copied now and kept with the record, so later reads don't need the agent. If no
    // lookup succeeds it stays empty.
    auto record = std::make_unique<Source>();
    record->agentId = id;
    // A character's name, or the name the gadget module gives a gadget.
    if (source->GetAgentType() == AGENT_TYPE_GADGET) {
        GadgetClient::IContext* gadgets = GadgetClientContext();
        if (const GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(id) : nullptr) {
            wchar name[GadgetClient::GADGET_NAME_CHARS] = {};
            if (gadget->GetName(name))
                record->name = name;
        }
    } else if (CharClient::CContext* context = CharClientContext()) {
        if (const CharClient::CCharacter* character = context->CharacterFindByAgent(source))
            if (const wchar* name = character->GetName())
                record->name = name;
    }
    m_sources[index] = std::move(record);
    return index;
}

void CDamageLog::OnCombatEvent(const ICombatTrackerEvent* event) {
    if (!m_character || !m_character->IsAlive() || !event ||
        event->GetType() != COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT ||
        event->GetTargetAgent() != m_character->GetAgent())
        return;
    const float value = event->GetHealth();
    // Damage arrives as a negative value and is stored as a positive amount: -25 becomes 25. Zero
    // takes this branch too. Healing adds no entry and clears the log only once health is full.
    if (value <= 0.0f) {
        Agent::IAgent* source = event->GetSourceAgent();
        const EAgentType type = source ? source->GetAgentType() : AGENT_TYPE_CHAR;
        if (!source || (type != AGENT_TYPE_CHAR && type != AGENT_TYPE_GADGET))
            return;
        CEntry entry;
        entry.amount = std::fabs(value);
        entry.skill = event->GetSkill();
        // The new slot has no user until the entry is pushed, so no release pass may run between
        // these two steps.
        entry.sourceIndex = SourceIndexFor(source);
        m_entries.push_back(entry);
    } else if (HealthIsFull()) {
        Clear();
    }
}

// Unregisters from the old character before registering with the new one, so at most one character
// is observed through here and passing the same one again doesn't register twice. Null just
// detaches.
void CDamageLog::Track(CharClient::CCharacter* character) {
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = character;
    if (m_character)
        m_character->AddNotify(this);
}

void CDamageLog::Start() {
    if (m_started)
        return;
    if (CCombatTracker* tracker = UiGetCombatTracker()) {
        tracker->AddNotify(this);
        m_trackerRegistered = true;
    }
    if (CharClient::CContext* context = CharClientContext()) {
        context->AddNotify(this);
        Track(context->GetControlledCharacter());
    }
    m_started = true;
}

void CDamageLog::Stop() {
    // Runs even when the log was never started, so entries are dropped in either case.
    Clear();
    if (!m_started)
        return;
    if (m_trackerRegistered)
        if (CCombatTracker* tracker = UiGetCombatTracker())
            tracker->RemoveNotify(this);
    m_trackerRegistered = false;
    if (CharClient::CContext* context = CharClientContext())
        context->RemoveNotify(this);
    Track(nullptr);
    m_started = false;
}

// The tracker stops before the log: it leaves the tracker's list then.
void CDamageLog::OnTrackerShutdown() {
    if (m_trackerRegistered)
        if (CCombatTracker* tracker = UiGetCombatTracker())
            tracker->RemoveNotify(this);
    // With the flag cleared, a later Stop skips the tracker.
    m_trackerRegistered = false;
}

// Null and duplicates are ignored, so a listener gets one call per death.
void CDamageLog::AddNotify(IDamageLogNotify* listener) {
    if (listener && std::find(m_notify.begin(), m_notify.end(), listener) == m_notify.end())
        m_notify.push_back(listener);
}

void CDamageLog::RemoveNotify(IDamageLogNotify* listener) {
    m_notify.erase(std::remove(m_notify.begin(), m_notify.end(), listener), m_notify.end());
}

void CDamageLog::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    (void)previous;
    CharClient::CContext* context = CharClientContext();
    Track(context ? context->GetControlledCharacter() : nullptr);
}

void CDamageLog::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)character, (void)record;
    if (m_entries.empty())
        return;
    // Iterates over a copy, so a listener may add or remove listeners during the callback without
    // invalidating the loop; such changes count from the next death.
    for (IDamageLogNotify* listener : std::vector<IDamageLogNotify*>(m_notify))
        listener->OnDamageLogReady();
}

void CDamageLog::OnDestroy(CharClient::ICharacter* character) {
    (void)character;
    Stop();
}

void CDamageLog::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) {
    (void)character, (void)previousLifeState, (void)value;
    // Death leaves the entries in place for listeners to read; revival is what drops them.
    Clear();
}

}  // namespace Ui
