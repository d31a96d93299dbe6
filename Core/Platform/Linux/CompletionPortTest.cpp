/*
 * Drives the completion port first from a single thread, for packet order, ring growth and
 * timeouts, and then from several threads, for wakeups, exactly-once delivery and calls queued to
 * a waiting thread. Packets go in through Post and come out through Get or GetEx, and their keys
 * tell the tests which ones arrived and in what order. The threaded tests pass results through
 * atomics, or read plain variables only after joining the thread that wrote them. The tests on
 * queued calls share one recorded thread id, which each clears before it queues its call.
 */
#include "Core/Platform/Common/CompletionPort.h"

#include "Core/Platform/Linux/Apc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Platform::CCompletionPort;
using Clock = std::chrono::steady_clock;

// Only the addresses matter: the port stores the pointer and hands it back without looking inside.
IoOverlapped s_ops[32];

TEST(CompletionPortTest, PacketsLeaveInPostOrderAtMostCountAtOnce) {
    CCompletionPort port;
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(port.Post(100 + i, &s_ops[i], i * 3), 1);
    EXPECT_EQ(port.GetQueuedCount(), 10u);

    CompletionPacket packets[8];
    uint32_t removed = 0;
    // A zero timeout is enough, since GetEx looks in the ring before it waits.
    ASSERT_EQ(port.GetEx(packets, 8, &removed, 0, false), COMPLETION_WAIT_OK);
    ASSERT_EQ(removed, 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(packets[i].key, 100u + i);
        EXPECT_EQ(packets[i].overlapped, &s_ops[i]);
        EXPECT_EQ(packets[i].bytes, i * 3);
    }
    // A batch is not held back until it is full: two packets are left, so two come back.
    ASSERT_EQ(port.GetEx(packets, 8, &removed, 0, false), COMPLETION_WAIT_OK);
    ASSERT_EQ(removed, 2u);
    EXPECT_EQ(packets[0].key, 108u);
    EXPECT_EQ(packets[1].key, 109u);

    CompletionPacket one;
    ASSERT_EQ(port.Post(7, &s_ops[0], 5), 1);
    ASSERT_EQ(port.Get(&one, 0), 1);
    EXPECT_EQ(one.key, 7u);
    EXPECT_EQ(one.bytes, 5u);
    EXPECT_EQ(port.GetQueuedCount(), 0u);
}

TEST(CompletionPortTest, GrowingKeepsTheOrderAcrossTheRingsEnd) {
    CCompletionPort port;
    CompletionPacket packet;
    // Move the ring's head forward, then overfill it so that it grows
    // while its packets wrap around the end.
    for (uint32_t i = 0; i < 40; ++i) {
        // Each pair moves the head one slot, so it ends at 40 in a ring of 64. In the loop below,
        // packets 0 to 23 fill slots 40 to 63 and packets 24 to 63 wrap into slots 0 to 39. The
        // next post finds the ring full and must copy from the head, not from slot 0, to keep the
        // order.
        port.Post(i, &s_ops[0], 0);
        ASSERT_EQ(port.Get(&packet, 0), 1);
    }
    for (uint32_t i = 0; i < 300; ++i)
        port.Post(i, &s_ops[i % 32], i);
    for (uint32_t i = 0; i < 300; ++i) {
        ASSERT_EQ(port.Get(&packet, 0), 1);
        ASSERT_EQ(packet.key, i);
        ASSERT_EQ(packet.bytes, i);
    }
}

TEST(CompletionPortTest, AnEmptyPortTimesOutWithANullOperation) {
    CCompletionPort port;
    // Starts out non-zero so that the checks below show Get clearing it on a timeout.
    CompletionPacket packet{1, &s_ops[0], 1};
    const auto start = Clock::now();
    EXPECT_EQ(port.Get(&packet, 30), 0);
    // One millisecond of slack: after a wake without a packet the port works out the time left
    // from whole milliseconds, which can shorten the wait slightly.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(29));
    EXPECT_EQ(packet.overlapped, nullptr);
    EXPECT_EQ(packet.key, 0u);

    uint32_t removed = 5;
    EXPECT_EQ(port.GetEx(&packet, 1, &removed, 0, false), COMPLETION_WAIT_TIMEOUT);
    EXPECT_EQ(removed, 0u);
}

TEST(CompletionPortTest, AWaiterWithoutLimitWakesForAPacket) {
    CCompletionPort port;
    std::atomic<bool> got{false};
    CompletionPacket packet{};
    std::thread waiter([&] {
        EXPECT_EQ(port.Get(&packet, 0xFFFFFFFFu), 1);
        got = true;
    });
    // Gives the waiter time to fall asleep. Should it be late, the packet waits in the ring and
    // the test still passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(got);
    port.Post(42, &s_ops[1], 9);
    waiter.join();
    EXPECT_EQ(packet.key, 42u);
    EXPECT_EQ(packet.overlapped, &s_ops[1]);
}

// A burst of packets wakes every waiter, not just the first.
TEST(CompletionPortTest, ABurstReachesEverySleepingWaiter) {
    constexpr uint32_t WAITERS = 4;
    CCompletionPort port;
    std::atomic<uint32_t> woken{0};
    std::vector<std::thread> waiters;
    for (uint32_t i = 0; i < WAITERS; ++i) {
        waiters.emplace_back([&] {
            CompletionPacket packet;
            EXPECT_EQ(port.Get(&packet, 0xFFFFFFFFu), 1);
            woken.fetch_add(1);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The event is auto-reset, so several posts in a row may leave just one signal. The others are
    // then woken in a chain: whoever takes a packet and sees more left sets the event again.
    // Without that, the joins below could hang.
    for (uint32_t i = 0; i < WAITERS; ++i)
        port.Post(i + 1, &s_ops[i], 0);
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), WAITERS);
    EXPECT_EQ(port.GetQueuedCount(), 0u);
}

// Several producers and consumers: every packet is removed exactly once.
TEST(CompletionPortTest, EveryPacketReachesExactlyOneWaiter) {
    constexpr uint32_t PRODUCERS = 4;
    constexpr uint32_t CONSUMERS = 4;
    constexpr uint32_t PER_PRODUCER = 5000;
    constexpr uint32_t TOTAL = PRODUCERS * PER_PRODUCER;
    CCompletionPort port;
    // One counter per packet. Keys run from 1 to TOTAL, the last being 1 + 3 * 5000 + 4999 =
    // 20000, so key - 1 is the index.
    std::vector<std::atomic<uint32_t>> seen(TOTAL);
    std::atomic<uint32_t> taken{0};
    std::vector<std::thread> threads;
    for (uint32_t c = 0; c < CONSUMERS; ++c) {
        threads.emplace_back([&, c] {
            CompletionPacket packets[8];
            while (taken.load() < TOTAL) {
                uint32_t removed = 0;
                // Alternate the single and the batch form.
                if (c & 1) {
                    // The result can be ignored, as removed stays 0 on a timeout. The limit of 50
                    // matters: a consumer left with an empty port must come back to check taken,
                    // or it would sleep on after the last packet.
                    port.GetEx(packets, 8, &removed, 50, false);
                } else if (port.Get(&packets[0], 50)) {
                    removed = 1;
                }
                for (uint32_t i = 0; i < removed; ++i)
                    seen[packets[i].key - 1].fetch_add(1);
                taken.fetch_add(removed);
            }
        });
    }
    for (uint32_t p = 0; p < PRODUCERS; ++p) {
        threads.emplace_back([&, p] {
            for (uint32_t i = 0; i < PER_PRODUCER; ++i)
                port.Post(1 + p * PER_PRODUCER + i, &s_ops[2], 0);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(taken.load(), TOTAL);
    // The total alone would not show one packet lost and another delivered twice.
    for (uint32_t i = 0; i < TOTAL; ++i)
        ASSERT_EQ(seen[i].load(), 1u) << i;
}

std::atomic<uint32_t> s_apcThreadId{0};
void RecordApcThread(uintptr_t data) {
    s_apcThreadId = static_cast<uint32_t>(gettid());
    (void)data;
}

TEST(CompletionPortTest, AnAlertableWaitRunsQueuedCallsOnItsThread) {
    CCompletionPort port;
    std::atomic<uint32_t> waiterId{0};
    std::atomic<uint32_t> result{99};
    std::thread waiter([&] {
        // Registers before publishing the id, because the main thread queues its call as soon as
        // it sees a non-zero id.
        PlatformApcRegisterThread();
        waiterId = static_cast<uint32_t>(gettid());
        CompletionPacket packet;
        uint32_t removed = 7;
        result = port.GetEx(&packet, 1, &removed, 0xFFFFFFFFu, true);
        EXPECT_EQ(removed, 0u);
    });
    while (!waiterId)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    s_apcThreadId = 0;
    ASSERT_EQ(PlatformQueueApc(waiterId, RecordApcThread, 0), 1);
    waiter.join();
    EXPECT_EQ(result.load(), COMPLETION_WAIT_APC);
    EXPECT_EQ(s_apcThreadId.load(), waiterId.load());
}

TEST(CompletionPortTest, AWaitThatIsNotAlertableLeavesQueuedCallsAlone) {
    CCompletionPort port;
    std::atomic<uint32_t> waiterId{0};
    std::atomic<bool> queued{false};
    std::thread waiter([&] {
        PlatformApcRegisterThread();
        waiterId = static_cast<uint32_t>(gettid());
        // Holds the wait back until the call is queued, so that it is pending for the whole 40 ms.
        while (!queued)
            std::this_thread::yield();
        CompletionPacket packet;
        uint32_t removed = 0;
        EXPECT_EQ(port.GetEx(&packet, 1, &removed, 40, false), COMPLETION_WAIT_TIMEOUT);
        EXPECT_EQ(s_apcThreadId.load(), 0u);
        // The call was kept, not dropped: it runs once the thread asks for it.
        EXPECT_EQ(PlatformRunApcs(), 1u);
    });
    while (!waiterId)
        std::this_thread::yield();
    // Clears the id an earlier test may have left. This has to come before queued is set, since
    // the waiter then expects to read 0.
    s_apcThreadId = 0;
    ASSERT_EQ(PlatformQueueApc(waiterId, RecordApcThread, 0), 1);
    queued = true;
    waiter.join();
    EXPECT_EQ(s_apcThreadId.load(), waiterId.load());
}

}  // namespace
