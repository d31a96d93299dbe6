/*
 * Tests the lock-free list of worker procedures, first on one thread and then with threads that
 * add, remove and run at the same time. Numbered template procedures record their calls in shared
 * arrays, and the tests compare those counts and orders with what Add, Remove and Run returned.
 * The fixture resets the records and gives each of its tests a list of its own, while the last
 * tests go through the process-wide functions. Counters touched by concurrent passes are atomic;
 * the plain ones are written only while no other thread runs procedures.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/WorkerProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The first concurrent test splits these evenly, eight procedures for each of its eight threads,
// so the two numbers must change together.
constexpr uint32_t PROC_COUNT = 64;

std::atomic<uint32_t> s_calls[PROC_COUNT];
// What each procedure returns. Not atomic, so set it only while no pass is running.
uint32_t s_results[PROC_COUNT];
std::atomic<uint32_t> s_lastArgument{0};
// Call order of the last run, by proc index.
std::vector<uint32_t> s_order;
// Turns on recording into s_order, which has no lock: set it only when a single thread runs the
// list. Concurrent passes use t_order instead.
bool s_recordOrder = false;
// Call order of the calling thread's passes, when set.
thread_local std::vector<uint32_t>* t_order = nullptr;

// Each N makes a separate function with its own address, and the address is what the list sorts
// and identifies procedures by.
template <uint32_t N>
uint32_t Proc(uint32_t argument) {
    // Relaxed is enough, because the tests read the counts after joining the threads, and the join
    // orders the memory.
    s_calls[N].fetch_add(1, std::memory_order_relaxed);
    s_lastArgument = argument;
    if (s_recordOrder)
        s_order.push_back(N);
    if (t_order)
        t_order->push_back(N);
    return s_results[N];
}

// Expands the sequence 0, 1, 2, ... so that element i is Proc<i>, which ties a procedure's index
// to its slot in s_calls and s_results.
template <uint32_t... N>
constexpr std::array<WorkerProcFn, sizeof...(N)> MakeProcs(std::integer_sequence<uint32_t, N...>) {
    return {Proc<N>...};
}

const std::array<WorkerProcFn, PROC_COUNT> s_procs = MakeProcs(std::make_integer_sequence<uint32_t, PROC_COUNT>());

// Compares two indices by the address of their procedures. Index order can't stand in for it,
// since nothing ties the addresses to N.
bool AddressOrder(uint32_t a, uint32_t b) {
    return reinterpret_cast<uintptr_t>(s_procs[a]) < reinterpret_cast<uintptr_t>(s_procs[b]);
}

// Resets the shared records before each test. Results start at WORKER_PROC_NO_LIMIT, so a
// procedure leaves Run's minimum alone until a test gives it a smaller one.
class WorkerProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t i = 0; i < PROC_COUNT; ++i) {
            s_calls[i] = 0;
            s_results[i] = WORKER_PROC_NO_LIMIT;
        }
        s_order.clear();
        s_recordOrder = false;
    }
    CWorkerProc m_list;
};

TEST_F(WorkerProcTest, AddRemoveAndRunResults) {
    // The first call on a list also sets up its head and tail nodes; a pass over the empty list
    // returns its starting value.
    EXPECT_EQ(m_list.Run(1), WORKER_PROC_NO_LIMIT);
    EXPECT_EQ(m_list.Remove(s_procs[0]), 0u);

    EXPECT_EQ(m_list.Add(s_procs[0]), 1u);
    EXPECT_EQ(m_list.Add(s_procs[0]), 0u);
    EXPECT_EQ(m_list.Run(3), WORKER_PROC_NO_LIMIT);
    EXPECT_EQ(s_calls[0], 1u);
    EXPECT_EQ(s_lastArgument, 3u);

    // The smallest result wins, compared unsigned.
    s_results[0] = 40;
    // This one must not hide the others: the minimum of 40, no limit and 15 is 15.
    s_results[1] = WORKER_PROC_NO_LIMIT;
    s_results[2] = 15;
    EXPECT_EQ(m_list.Add(s_procs[1]), 1u);
    EXPECT_EQ(m_list.Add(s_procs[2]), 1u);
    EXPECT_EQ(m_list.Run(2), 15u);
    s_results[1] = 0;
    EXPECT_EQ(m_list.Run(2), 0u);

    EXPECT_EQ(m_list.Remove(s_procs[1]), 1u);
    EXPECT_EQ(m_list.Remove(s_procs[1]), 0u);
    EXPECT_EQ(m_list.Run(2), 15u);
    // Four passes ran since procedure 0 was added. Procedure 1 was there for two of them and
    // procedure 2 for three.
    EXPECT_EQ(s_calls[0], 4u);
    EXPECT_EQ(s_calls[1], 2u);
    EXPECT_EQ(s_calls[2], 3u);

    EXPECT_EQ(m_list.Remove(s_procs[0]), 1u);
    EXPECT_EQ(m_list.Remove(s_procs[2]), 1u);
    EXPECT_EQ(m_list.Run(2), WORKER_PROC_NO_LIMIT);
    // Removed procedures can come back.
    EXPECT_EQ(m_list.Add(s_procs[1]), 1u);
    EXPECT_EQ(m_list.Run(2), 0u);
}

TEST_F(WorkerProcTest, RunsInAscendingAddressOrder) {
    // Deliberately unsorted, so that a list keeping insertion order would fail.
    const uint32_t picks[] = {7, 3, 11, 0, 5, 9};
    for (uint32_t i : picks)
        ASSERT_EQ(m_list.Add(s_procs[i]), 1u);
    s_recordOrder = true;
    m_list.Run(1);
    s_recordOrder = false;
    std::vector<uint32_t> expected(std::begin(picks), std::end(picks));
    std::sort(expected.begin(), expected.end(), AddressOrder);
    EXPECT_EQ(s_order, expected);
}

// A procedure receives only the pass argument, so the list it changes has to be reached through
// this pointer.
CWorkerProc* s_selfRemovingList = nullptr;
std::atomic<uint32_t> s_selfRemovingCalls{0};

// Removes its own node in the middle of Run. That changes the link Run is about to follow, so the
// walk starts again from the head and skips by address what it has already called.
uint32_t SelfRemoving(uint32_t) {
    ++s_selfRemovingCalls;
    EXPECT_EQ(s_selfRemovingList->Remove(SelfRemoving), 1u);
    return 5;
}

TEST_F(WorkerProcTest, AProcedureThatRemovesItselfIsNotCalledAgain) {
    s_selfRemovingList = &m_list;
    s_selfRemovingCalls = 0;
    m_list.Add(s_procs[4]);
    m_list.Add(SelfRemoving);
    m_list.Add(s_procs[6]);
    // The 5 survives the restart of the walk, because Run keeps its minimum across restarts.
    EXPECT_EQ(m_list.Run(1), 5u);
    EXPECT_EQ(s_selfRemovingCalls, 1u);
    EXPECT_EQ(m_list.Run(1), WORKER_PROC_NO_LIMIT);
    EXPECT_EQ(m_list.Run(1), WORKER_PROC_NO_LIMIT);
    EXPECT_EQ(s_selfRemovingCalls, 1u);
    // One call for each of the three passes; a restarted walk that repeated a procedure would give
    // more.
    EXPECT_EQ(s_calls[4], 3u);
    EXPECT_EQ(s_calls[6], 3u);
    EXPECT_EQ(m_list.Remove(SelfRemoving), 0u);
}

// Each thread owns eight procedures and knows exactly which of them are in
// the list, so every Add and Remove result is predictable while other
// threads change the list and walk it. A lost, duplicated or wrongly unlinked
// node shows as a wrong result or a wrong call count.
TEST_F(WorkerProcTest, ConcurrentChangesLoseAndDuplicateNothing) {
    constexpr uint32_t CHANGERS = 8;
    constexpr uint32_t RUNNERS = 3;
    constexpr uint32_t ROUNDS = 20000;
    // Threads only count mismatches here, and the test checks the total once after the joins.
    std::atomic<uint32_t> wrong{0};
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> ready{0};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < CHANGERS; ++t) {
        threads.emplace_back([&, t] {
            // Start together, so that the changes overlap.
            ++ready;
            while (ready < CHANGERS) {
            }
            bool present[8] = {};
            // A different seed per thread gives different sequences, though the same ones in each
            // run of the test.
            uint32_t seed = 12345u + t;
            for (uint32_t round = 0; round < ROUNDS; ++round) {
                seed = seed * 1103515245u + 12345u;
                // Bits 16 to 18 pick the slot and bit 20 the operation. The low bits of such a
                // generator repeat after a few steps, so they are not used.
                const uint32_t slot = (seed >> 16) & 7;
                const WorkerProcFn proc = s_procs[t * 8 + slot];
                if ((seed >> 20) & 1) {
                    // Add reports 1 only when it inserted, so the expected value is the opposite
                    // of present. Remove below reports 1 when the procedure was there.
                    if (m_list.Add(proc) != (present[slot] ? 0u : 1u))
                        ++wrong;
                    present[slot] = true;
                } else {
                    if (m_list.Remove(proc) != (present[slot] ? 1u : 0u))
                        ++wrong;
                    present[slot] = false;
                }
            }
            // Leave the even slots in and the odd ones out.
            for (uint32_t slot = 0; slot < 8; ++slot) {
                const WorkerProcFn proc = s_procs[t * 8 + slot];
                if (slot % 2 == 0) {
                    if (m_list.Add(proc) != (present[slot] ? 0u : 1u))
                        ++wrong;
                } else if (m_list.Remove(proc) != (present[slot] ? 1u : 0u)) {
                    ++wrong;
                }
            }
        });
    }
    std::vector<std::thread> runners;
    for (uint32_t r = 0; r < RUNNERS; ++r) {
        runners.emplace_back([&, r] {
            // Keeps passes going during the changes, so walkers also meet deleted nodes and help
            // to unlink them.
            while (!stop)
                m_list.Run(r + 1);
        });
    }
    // The changers are joined before stop is set, so the runners keep walking until the last
    // change is done.
    for (std::thread& thread : threads)
        thread.join();
    stop = true;
    for (std::thread& thread : runners)
        thread.join();
    EXPECT_EQ(wrong, 0u);

    for (uint32_t i = 0; i < PROC_COUNT; ++i)
        s_calls[i] = 0;
    s_recordOrder = true;
    m_list.Run(1);
    s_recordOrder = false;
    // The index is t * 8 + slot, so an even index means an even slot, which the threads left in.
    for (uint32_t i = 0; i < PROC_COUNT; ++i)
        EXPECT_EQ(s_calls[i], i % 2 == 0 ? 1u : 0u) << "proc " << i;
    EXPECT_TRUE(std::is_sorted(s_order.begin(), s_order.end(), AddressOrder));
}

// Threads add and remove the same procedures at once while others walk:
// every pass calls procedures in strictly ascending order (none twice), and
// afterwards each procedure is in the list at most once.
TEST_F(WorkerProcTest, SharedProceduresStaySortedAndSingle) {
    constexpr uint32_t CHANGERS = 6;
    constexpr uint32_t SHARED = 12;
    std::atomic<uint32_t> ready{0};
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> badPasses{0};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < CHANGERS; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < CHANGERS) {
            }
            uint32_t seed = 777u + t;
            for (uint32_t round = 0; round < 20000; ++round) {
                seed = seed * 1103515245u + 12345u;
                // Indices 32 to 43, the same for all threads. Who wins a race is open, so the
                // results of Add and Remove are ignored here.
                const WorkerProcFn proc = s_procs[32 + ((seed >> 16) % SHARED)];
                if ((seed >> 24) & 1)
                    m_list.Add(proc);
                else
                    m_list.Remove(proc);
            }
        });
    }
    std::vector<std::thread> runners;
    for (uint32_t r = 0; r < 2; ++r) {
        runners.emplace_back([&, r] {
            std::vector<uint32_t> order;
            // The pointer is per thread, so each runner records its own passes without a lock.
            t_order = &order;
            while (!stop) {
                order.clear();
                m_list.Run(r + 1);
                for (size_t i = 1; i < order.size(); ++i) {
                    // The comparison is strict, so a procedure called twice in a row counts as a
                    // bad pass too.
                    if (!AddressOrder(order[i - 1], order[i]))
                        ++badPasses;
                }
            }
            // order ends with this thread function, so the pointer to it must not outlive it.
            t_order = nullptr;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    stop = true;
    for (std::thread& thread : runners)
        thread.join();
    EXPECT_EQ(badPasses, 0u);

    for (uint32_t i = 0; i < PROC_COUNT; ++i)
        s_calls[i] = 0;
    m_list.Run(1);
    for (uint32_t i = 32; i < 32 + SHARED; ++i) {
        const uint32_t calls = s_calls[i];
        EXPECT_LE(calls, 1u) << "proc " << i;
        // Present exactly when called; removing it proves it was there once.
        EXPECT_EQ(m_list.Remove(s_procs[i]), calls) << "proc " << i;
        // A second node with the same key would be found here and give 1.
        EXPECT_EQ(m_list.Remove(s_procs[i]), 0u) << "proc " << i;
    }
    EXPECT_EQ(m_list.Run(1), WORKER_PROC_NO_LIMIT);
}

// Two threads removing one procedure at once: it goes exactly once, and each
// removal that did not find it marked or present reports 0.
TEST_F(WorkerProcTest, RacingRemovalsOfOneProcedure) {
    // Whether the two removals really overlap depends on scheduling, hence many rounds.
    for (int round = 0; round < 200; ++round) {
        ASSERT_EQ(m_list.Add(s_procs[20]), 1u);
        std::atomic<uint32_t> found{0};
        std::thread a([&] { found += m_list.Remove(s_procs[20]); });
        std::thread b([&] { found += m_list.Remove(s_procs[20]); });
        a.join();
        b.join();
        // Both may report 1, making 2: a thread that loses the exchange but sees the mark just set
        // counts the procedure as found. One that comes later finds nothing and reports 0.
        EXPECT_GE(found, 1u);
        EXPECT_EQ(m_list.Remove(s_procs[20]), 0u);
    }
    s_calls[20] = 0;
    m_list.Run(1);
    EXPECT_EQ(s_calls[20], 0u);
}

uint32_t GlobalProc(uint32_t) {
    return 1;
}

// Works on the single list of the process, so it takes its procedure out again and leaves nothing
// for other tests.
TEST(WorkerProcGlobalTest, ProcessListAddsAndRemoves) {
    EXPECT_EQ(WorkerProcAdd(GlobalProc), 1u);
    EXPECT_EQ(WorkerProcAdd(GlobalProc), 0u);
    EXPECT_EQ(WorkerProcRemove(GlobalProc), 1u);
    EXPECT_EQ(WorkerProcRemove(GlobalProc), 0u);
}

// Writes the assertion text to stderr, the stream a death test matches its pattern against.
uint32_t PrintAssertion(IErrorReportInfo* info) {
    fprintf(stderr, "assert text=%s\n", info->GetErrorText());
    return 0;
}

// Each statement runs in a child process, so the handler it installs doesn't stay in this one. The
// newline in the pattern makes sure the text ends after workerProc.
TEST(WorkerProcDeathTest, NullProcedureAsserts) {
    EXPECT_DEATH(
        {
            ErrorSetReportHandler(PrintAssertion, nullptr, 0, 0);
            WorkerProcAdd(nullptr);
        },
        "assert text=workerProc\n");
    EXPECT_DEATH(
        {
            ErrorSetReportHandler(PrintAssertion, nullptr, 0, 0);
            WorkerProcRemove(nullptr);
        },
        "assert text=workerProc\n");
}

}  // namespace
