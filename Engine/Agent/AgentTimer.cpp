/*
 * Puts timers into the agent world's heap and runs many keyed entries off a single heap timer.
 * Scheduling sets the due time and then either re-sorts a linked timer or hands an unlinked one to
 * the world, whose step calls OnTimer. The queue keeps its entries sorted by due time and holds
 * its own heap timer at the first entry's time, so a change to the head has to re-arm it.
 */
#include "Engine/Agent/AgentTimer.h"

#include "Engine/Agent/AgentWorld.h"

namespace Agent {

void CAgentTimer::Schedule(uint32_t delayMs) {
    ScheduleAt(AgentWorldGetTime() + delayMs);
}

void CAgentTimer::ScheduleAt(uint32_t dueMs) {
    m_due = dueMs;
    Arm();
}

void CAgentTimer::ScheduleAt(uint32_t dueMs, uint32_t sequence) {
    m_due = dueMs;
    m_sequence = sequence;
    Arm();
}

// Scheduling a pending timer moves it rather than adding it twice. An unlinked one needs a current
// prop context, which is where the world lives.
void CAgentTimer::Arm() {
    if (IsLinked()) {
        Reposition();
        return;
    }
    CWorld* world = AgentWorldGet();
    ASSERTMSG(world, "world");
    world->AddTimer(this);
}

void CAgentTimer::Reposition() {
    Update();
}

void CAgentTimer::Cancel() {
    if (CAgentTimerHeap* heap = GetQueue())
        heap->Remove(GetIndex());
}

CAgentTimerQueue::CAgentTimerQueue() {
    m_entries.SetLinkOffset(ListLinkOffset(&Entry::link));
}

CAgentTimerQueue::~CAgentTimerQueue() {
    CancelAll();
    CAgentTimer::Cancel();
}

void CAgentTimerQueue::FreeEntry(Entry* entry) {
    delete entry->param;
    delete entry;
}

CAgentTimerQueue::Entry* CAgentTimerQueue::Find(uint32_t key) const {
    for (Entry* e = m_entries.Head(); e; e = m_entries.Next(e)) {
        if (e->key == key)
            return e;
    }
    return nullptr;
}

bool CAgentTimerQueue::HasKey(uint32_t key) const {
    return Find(key) != nullptr;
}

uint32_t CAgentTimerQueue::Count() const {
    uint32_t n = 0;
    for (Entry* e = m_entries.Head(); e; e = m_entries.Next(e))
        ++n;
    return n;
}

// Passing the entry about to leave lets callers re-arm while it is still linked; with no other
// entry the heap timer is cancelled.
void CAgentTimerQueue::Rearm(const Entry* going) {
    Entry* first = m_entries.Head();
    if (first && first == going)
        first = m_entries.Next(first);
    if (!first) {
        CAgentTimer::Cancel();
        return;
    }
    CAgentTimer::ScheduleAt(first->due);
}

void CAgentTimerQueue::Schedule(uint32_t key, uint32_t delayMs, IParam* param) {
    ScheduleAt(key, AgentWorldGetTime() + delayMs, param);
}

void CAgentTimerQueue::ScheduleAt(uint32_t key, uint32_t dueMs, IParam* param) {
    Entry* entry = Find(key);
    if (!entry) {
        entry = new Entry{dueMs, key, param, {}};
    } else {
        // The old head may move back, so the heap timer first goes to the next entry; if this one
        // ends up first again, the last lines re-arm for it.
        if (entry == m_entries.Head())
            Rearm(entry);
        if (entry->param != param) {
            delete entry->param;
            entry->param = param;
        }
        entry->due = dueMs;
    }
    // Before the first other entry due at the same time or later; the entry
    // itself is passed over, so that a first entry moved later does not stay
    // in front of earlier ones.
    Entry* at = m_entries.Head();
    while (at && (at == entry || at->due < dueMs))
        at = m_entries.Next(at);
    if (at != entry) {
        if (at)
            m_entries.InsertBefore(entry, at);
        else
            m_entries.InsertTail(entry);
    }
    if (m_entries.Head() == entry)
        CAgentTimer::ScheduleAt(entry->due);
}

void CAgentTimerQueue::Cancel(uint32_t key) {
    Entry* entry = Find(key);
    if (!entry)
        return;
    if (entry == m_entries.Head())
        Rearm(entry);
    m_entries.Unlink(entry);
    FreeEntry(entry);
}

void CAgentTimerQueue::CancelAll() {
    if (m_entries.Head())
        CAgentTimer::Cancel();
    while (Entry* entry = m_entries.Head()) {
        m_entries.Unlink(entry);
        FreeEntry(entry);
    }
}

void CAgentTimerQueue::OnTimer() {
    Entry* entry = m_entries.Head();
    ASSERTMSG(entry, "node");
    m_entries.Unlink(entry);
    // Armed for the next entry before the callback, which may itself schedule or cancel entries,
    // even under the key now firing. If the next is already due, it fires in the same world pass.
    Rearm(nullptr);
    OnQueuedTimer(entry->key, entry->param);
    FreeEntry(entry);
}

}  // namespace Agent
