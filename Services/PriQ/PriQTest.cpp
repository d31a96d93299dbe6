/*
 * Exercises the heap queue with three kinds of entry: one holding a time link, one holding a
 * numeric link, and one that derives from the link and does its own comparison. A queue is given
 * the link's offset before its first Add, and it only points at entries that the test owns. The
 * fixed cases pin exact pop orders, ties included. The random case compares pops with a linear
 * search and checks the links against the heap, and the last case checks the assertions.
 */
#include "Services/PriQ/PriQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The link sits behind other fields, so the offset is not 0.
struct TimeEntry {
    char name = '?';
    uint64_t pad = 0;
    // The link deletes its copy operations, which makes the whole entry uncopyable, so the tests
    // hold entries in plain arrays or behind pointers.
    TPriorityTime<TimeEntry> priority;
};

struct NumEntry {
    uint32_t id = 0;
    TPriorityNumeric<NumEntry> priority;
};

// Shaped like the agent world's timer: derives from the link itself, then a
// due time and a sequence number that orders equal times first-in first-out.
class CAgentTimerEntry : public TBasePriority<CAgentTimerEntry, CAgentTimerEntry> {
public:
    CAgentTimerEntry(uint32_t due, uint32_t sequence) : m_due(due), m_sequence(sequence) {}

    // A due time of 0x10 against 0xFFFFFFF0 gives a difference of +32, so the first is later
    // although its number is smaller.
    bool IsBefore(const CAgentTimerEntry& other) const {
        const int32_t diff = static_cast<int32_t>(m_due - other.m_due);
        return diff < 0 || (diff == 0 && m_sequence < other.m_sequence);
    }

    uint32_t m_due;
    uint32_t m_sequence;
};

using TimeQueue = TPriQ<TimeEntry>;
using NumQueue = TPriQ<NumEntry, TPriorityNumeric<NumEntry>>;
using AgentQueue = TPriQ<CAgentTimerEntry, CAgentTimerEntry>;

int32_t TimeOffset() {
    return ListLinkOffset(&TimeEntry::priority);
}

// The link is a base class here, so no member pointer can name it. The offset is measured on a
// real object, as the distance from its address to the converted base pointer.
int32_t AgentOffset() {
    CAgentTimerEntry probe(0, 0);
    auto* link = static_cast<TBasePriority<CAgentTimerEntry, CAgentTimerEntry>*>(&probe);
    return static_cast<int32_t>(reinterpret_cast<char*>(link) - reinterpret_cast<char*>(&probe));
}

// Empties the queue and returns the names in pop order. An entry must come out with its link
// already cleared, because Remove does that before Pop returns.
std::string PopNames(TimeQueue& queue) {
    std::string names;
    while (TimeEntry* entry = queue.Pop()) {
        EXPECT_FALSE(entry->priority.IsLinked());
        EXPECT_EQ(entry->priority.GetIndex(), 0u);
        names += entry->name;
    }
    return names;
}

// Every queued entry knows its queue, and their indices are exactly 0..count-1.
template <typename Q, typename E, typename GetLink>
void ExpectLinksConsistent(const Q& queue, const std::vector<E*>& entries, GetLink getLink) {
    std::vector<uint32_t> indices;
    for (E* entry : entries) {
        auto& link = getLink(entry);
        if (link.IsLinked()) {
            EXPECT_EQ(link.GetQueue(), &queue);
            indices.push_back(link.GetIndex());
        } else {
            EXPECT_EQ(link.GetIndex(), 0u);
        }
    }
    // A mismatch leaves the helper here. With equal sizes the sorted indices reveal gaps and
    // duplicates: 0, 1, 1 for a count of 3 fails at position 2.
    ASSERT_EQ(indices.size(), queue.Count());
    std::sort(indices.begin(), indices.end());
    for (uint32_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(indices[i], i);
}

TEST(PriQ, OrderOfEachPriorityClass) {
    // Wrap-safe time: 0xFFFFFFF0 lies 32 ms before 0x00000010.
    struct TimeCase {
        uint32_t first, second;
        bool firstOnTop;
    };
    // In the last pair 0x7FFFFFF0 - 0x80000010 is -32 as a signed number, so the first is earlier
    // even though the top bit differs.
    for (const TimeCase& c : std::vector<TimeCase>{{0xFFFFFFF0u, 0x00000010u, true},
                                                   {0x00000010u, 0xFFFFFFF0u, false},
                                                   {100, 200, true},
                                                   {0x7FFFFFF0u, 0x80000010u, true}}) {
        TimeQueue queue;
        queue.SetLinkOffset(TimeOffset());
        TimeEntry a, b;
        a.name = 'a';
        b.name = 'b';
        a.priority.SetTime(c.first);
        b.priority.SetTime(c.second);
        // b goes in first, so a reaches the top only if the comparison lifts it past b.
        queue.Add(&b);
        queue.Add(&a);
        EXPECT_EQ(queue.Top(), c.firstOnTop ? &a : &b) << std::hex << c.first << " " << c.second;
        queue.Clear();
    }

    // Numeric: unsigned, largest first.
    NumQueue numbers;
    numbers.SetLinkOffset(ListLinkOffset(&NumEntry::priority));
    NumEntry five, big, zero;
    five.priority.SetValue(5);
    // Read as signed, 0x80000000 would be negative and come out last instead of first.
    big.priority.SetValue(0x80000000u);
    zero.priority.SetValue(0);
    numbers.Add(&five);
    numbers.Add(&zero);
    numbers.Add(&big);
    EXPECT_EQ(numbers.Pop(), &big);
    EXPECT_EQ(numbers.Pop(), &five);
    EXPECT_EQ(numbers.Pop(), &zero);
    EXPECT_EQ(numbers.Pop(), nullptr);

    // Agent timer: time first (wrap-safe), then the smaller sequence.
    AgentQueue agents;
    agents.SetLinkOffset(AgentOffset());
    // early has the largest sequence number but the earliest time, and tieSecond is added before
    // tieFirst, so neither sequence nor insertion order alone gives the expected result.
    CAgentTimerEntry late(0x10, 0), tieSecond(0xFFFFFFF0u, 7), tieFirst(0xFFFFFFF0u, 3), early(0xFFFFFF00u, 9);
    agents.Add(&late);
    agents.Add(&tieSecond);
    agents.Add(&tieFirst);
    agents.Add(&early);
    EXPECT_EQ(agents.Pop(), &early);
    EXPECT_EQ(agents.Pop(), &tieFirst);
    EXPECT_EQ(agents.Pop(), &tieSecond);
    EXPECT_EQ(agents.Pop(), &late);
}

TEST(PriQ, EqualTimesHaveNoFifoOrder) {
    TimeQueue queue;
    queue.SetLinkOffset(TimeOffset());
    TimeEntry entries[4];
    for (int i = 0; i < 4; ++i) {
        entries[i].name = static_cast<char>('A' + i);
        entries[i].priority.SetTime(1000);
        queue.Add(&entries[i]);
    }
    // Nothing sifts up on a tie, so the heap starts as A B C D. Popping A moves D to the top,
    // where it sinks below the equal B, giving B D C. Popping B then lets C sink below D.
    EXPECT_EQ(PopNames(queue), "ABDC");

    // The agent timer's sequence number makes equal times first-in first-out.
    AgentQueue agents;
    agents.SetLinkOffset(AgentOffset());
    std::vector<std::unique_ptr<CAgentTimerEntry>> timers;
    for (uint32_t i = 0; i < 8; ++i) {
        timers.push_back(std::make_unique<CAgentTimerEntry>(1000, i));
        agents.Add(timers.back().get());
    }
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(agents.Pop(), timers[i].get());
}

TEST(PriQ, RemoveUpdateClearAndDestroy) {
    TimeQueue queue;
    queue.SetLinkOffset(TimeOffset());
    TimeEntry entries[6];
    const uint32_t times[6] = {10, 50, 20, 60, 70, 30};
    // No entry is earlier than its parent, so the heap keeps the array's order and f, with time
    // 30, sits last at index 5.
    for (int i = 0; i < 6; ++i) {
        entries[i].name = static_cast<char>('a' + i);
        entries[i].priority.SetTime(times[i]);
        queue.Add(&entries[i]);
    }
    // Removing the last element moves nothing.
    TimeEntry* last = nullptr;
    for (TimeEntry& e : entries)
        if (e.priority.GetIndex() == queue.Count() - 1)
            last = &e;
    ASSERT_NE(last, nullptr);
    uint32_t before[6];
    for (int i = 0; i < 6; ++i)
        before[i] = entries[i].priority.GetIndex();
    // Remove returns before any sifting when the index is the last one, so the other five indices
    // must stay as recorded.
    queue.Remove(queue.Count() - 1);
    EXPECT_FALSE(last->priority.IsLinked());
    for (int i = 0; i < 6; ++i)
        if (&entries[i] != last) {
            EXPECT_EQ(entries[i].priority.GetIndex(), before[i]);
        }
    queue.Add(last);

    // Update re-sorts a queued entry; on an unqueued one it does nothing.
    entries[4].priority.SetTime(5);
    // e sits at index 4 under b. Remove puts f in its place, and f rises past b because 30 is
    // before 50; Add then carries e from the end to the top.
    entries[4].priority.Update();
    EXPECT_EQ(queue.Top(), &entries[4]);
    TimeEntry loose;
    loose.priority.SetTime(1);
    loose.priority.Update();
    EXPECT_FALSE(loose.priority.IsLinked());
    EXPECT_EQ(queue.Count(), 6u);

    // A queued entry that is destroyed leaves the queue in order.
    {
        TimeEntry temp;
        temp.name = 'z';
        temp.priority.SetTime(15);
        queue.Add(&temp);
        EXPECT_EQ(queue.Count(), 7u);
    }
    EXPECT_EQ(queue.Count(), 6u);
    // So does a destroyed entry that is the link itself.
    AgentQueue agents;
    agents.SetLinkOffset(AgentOffset());
    CAgentTimerEntry keep1(30, 0), keep2(10, 0);
    agents.Add(&keep1);
    {
        // The base destructor unqueues the entry after the lifetime of m_due and m_sequence has
        // ended. That works because Remove uses only the link of the leaving entry and never
        // compares it.
        CAgentTimerEntry gone(20, 0);
        agents.Add(&gone);
        agents.Add(&keep2);
    }
    EXPECT_EQ(agents.Pop(), &keep2);
    EXPECT_EQ(agents.Pop(), &keep1);
    EXPECT_EQ(agents.Pop(), nullptr);

    // Clear unqueues everything; entries can be added again.
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.Top(), nullptr);
    for (TimeEntry& e : entries) {
        EXPECT_FALSE(e.priority.IsLinked());
        EXPECT_EQ(e.priority.GetIndex(), 0u);
    }
    for (TimeEntry& e : entries)
        queue.Add(&e);
    // e still has the time 5 set above, so the times in pop order are 5, 10, 20, 30, 50 and 60.
    EXPECT_EQ(PopNames(queue), "eacfbd");
}

// Random adds, removals at any index, priority changes and pops against a
// sorted model: every pop is the earliest, links always match the heap.
TEST(PriQ, RandomOperationsKeepHeapAndLinks) {
    // The fixed seed makes each run repeat the same steps.
    std::mt19937 rng(12345);
    AgentQueue queue;
    queue.SetLinkOffset(AgentOffset());
    std::vector<std::unique_ptr<CAgentTimerEntry>> pool;
    std::vector<CAgentTimerEntry*> all;
    uint32_t sequence = 0;
    const uint32_t base = 0xFFFF0000u;  // times straddle the clock's wrap
    for (int i = 0; i < 200; ++i) {
        pool.push_back(std::make_unique<CAgentTimerEntry>(0, 0));
        all.push_back(pool.back().get());
    }
    auto link = [](CAgentTimerEntry* e) -> TBasePriority<CAgentTimerEntry, CAgentTimerEntry>& { return *e; };
    for (int step = 0; step < 20000; ++step) {
        CAgentTimerEntry* e = all[rng() % all.size()];
        switch (rng() % 4) {
            case 0:
            case 1:
                if (!e->IsLinked()) {
                    // Times run from 0xFFFF0000 across the wrap to 0x0000FFFF, far inside the 2^31
                    // ms limit of the signed comparison.
                    e->m_due = base + rng() % 0x20000;
                    // A fresh number for each add means no two queued entries tie, so the earliest
                    // is unique and can be compared by pointer.
                    e->m_sequence = sequence++;
                    queue.Add(e);
                }
                break;
            case 2:
                if (e->IsLinked()) {
                    if (rng() % 2) {
                        queue.Remove(e->GetIndex());
                    } else {
                        // The entry is out of order from here until Update, so no other queue call
                        // may come between.
                        e->m_due = base + rng() % 0x20000;
                        e->Update();
                    }
                }
                break;
            default: {
                // On an empty queue the search and the queue both give null.
                CAgentTimerEntry* top = queue.Top();
                CAgentTimerEntry* best = nullptr;
                for (CAgentTimerEntry* x : all)
                    if (x->IsLinked() && (!best || x->IsBefore(*best)))
                        best = x;
                EXPECT_EQ(top, best);
                EXPECT_EQ(queue.Pop(), best);
                break;
            }
        }
        if (step % 500 == 0)
            ExpectLinksConsistent(queue, all, link);
    }
    ExpectLinksConsistent(queue, all, link);
    CAgentTimerEntry* previous = nullptr;
    while (CAgentTimerEntry* e = queue.Pop()) {
        if (previous) {
            EXPECT_FALSE(e->IsBefore(*previous));
        }
        previous = e;
    }
}

TEST(PriQDeathTest, Misuse) {
    TimeEntry entry;
    TimeQueue unset;
    // The statement runs in a child process, so the objects here stay unchanged. The offset
    // assertion fires first, as Add must locate the link before testing it.
    EXPECT_DEATH(unset.Add(&entry), "m_linkOffset != static_cast<int>\\(LINK_OFFSET_UNINIT\\)");

    TimeQueue queue;
    queue.SetLinkOffset(TimeOffset());
    EXPECT_DEATH(queue.SetLinkOffset(0), "m_linkOffset == static_cast<int>\\(LINK_OFFSET_UNINIT\\)");
    EXPECT_DEATH(queue.Remove(0), "\\(TFArray<T,A>::Count\\(\\)\\)");
    queue.Add(&entry);
    EXPECT_DEATH(queue.Add(&entry), "!priority->IsLinked\\(\\)");
    // One entry is queued, so the emptiness assertion passes and the array's own index check stops
    // index 1.
    EXPECT_DEATH(queue.Remove(1), "index < m_count");
    EXPECT_EQ(queue.Pop(), &entry);
    EXPECT_EQ(queue.Pop(), nullptr);
}

}  // namespace
