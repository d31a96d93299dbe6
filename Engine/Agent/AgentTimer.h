#pragma once
// Agent timers: callbacks due at a moment of agent-world time, kept in the
// world's heap and fired by its steps; and the keyed queue, one heap timer
// serving an ordered list of keyed entries.

#include "Core/Collections/List.h"
#include "Services/PriQ/PriQ.h"

namespace Agent {

class CAgentTimer;
class CAgentTimerPriority;
using CAgentTimerHeap = TPriQ<CAgentTimer, CAgentTimerPriority>;

// Earliest due time first (signed 32-bit difference, so it holds across the
// wrap for due times less than 2^31 ms apart), then lowest sequence.
class CAgentTimerPriority : public TBasePriority<CAgentTimer, CAgentTimerPriority> {
public:
    uint32_t GetDue() const { return m_due; }
    uint32_t GetSequence() const { return m_sequence; }
    bool IsBefore(const CAgentTimerPriority& other) const {
        const int32_t diff = static_cast<int32_t>(m_due - other.m_due);
        if (diff != 0)
            return diff < 0;
        return m_sequence < other.m_sequence;
    }

protected:
    uint32_t m_due = 0;
    uint32_t m_sequence = 0;
};

class CAgentTimer : public CAgentTimerPriority {
public:
    CAgentTimer() = default;
    ~CAgentTimer() override = default;

    // Called after the world took the timer out of its heap. A timer that
    // schedules itself at or before the current time from here fires again
    // in the same pass: one that always does so keeps the step from ending.
    virtual void OnTimer() = 0;

    // Due at the current world time plus delayMs.
    void Schedule(uint32_t delayMs);
    void ScheduleAt(uint32_t dueMs);
    void ScheduleAt(uint32_t dueMs, uint32_t sequence);
    // Re-sorts a linked timer after its due time or sequence changed.
    void Reposition();
    // Takes the timer out of its heap when linked.
    void Cancel();

private:
    void Arm();
};

class CAgentTimerQueue : public CAgentTimer {
public:
    class IParam {
    public:
        virtual ~IParam() = default;
    };

    CAgentTimerQueue();
    ~CAgentTimerQueue() override;

    // The params belong to the queue from here on.
    void Schedule(uint32_t key, uint32_t delayMs, IParam* param);
    void ScheduleAt(uint32_t key, uint32_t dueMs, IParam* param);
    void Cancel(uint32_t key);
    bool HasKey(uint32_t key) const;
    void CancelAll();
    uint32_t Count() const;

    void OnTimer() override;
    // The owner's callback for a due entry; param is deleted after it returns.
    virtual void OnQueuedTimer(uint32_t key, IParam* param) = 0;

private:
    struct Entry {
        uint32_t due;
        uint32_t key;
        IParam* param;
        TLink<Entry> link;
    };

    Entry* Find(uint32_t key) const;
    // Links or unlinks the queue's heap timer for the current first entry
    // (skipping one that is about to go).
    void Rearm(const Entry* going);
    static void FreeEntry(Entry* entry);

    TList<Entry> m_entries;
};

}  // namespace Agent
