/*
 * Checks CLock by its status word and by the order in which threads get through. The ordering
 * tests start one thread at a time and poll GetStatus until that thread is counted as waiting, so
 * the queue is known before the lock is released; the threads then log events whose joined text is
 * compared. A stress test mixes readers and writers and counts overlaps. The death tests install a
 * report handler that prints the assertion text for gtest to match.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Waits up to 5 s for the lock's status to become expected.
bool WaitForStatus(const CLock& lock, uint32_t expected) {
    const Clock::time_point start = Clock::now();
    while (lock.GetStatus() != expected) {
        // The time limit turns a lost wakeup or a wrong status into a failed assertion in the
        // caller, not an endless loop.
        if (Clock::now() - start > std::chrono::seconds(5))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Joins events in the order they were added, each ended by a semicolon, so one string comparison
// checks both content and order. The mutex is needed because several threads add.
class CEventLog {
public:
    void Add(const std::string& event) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_text += event + ";";
    }
    std::string Text() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::string m_text;
};

TEST(LockTest, StatusFieldsAndFreeTransitions) {
    EXPECT_EQ(CLOCK_READERS_MASK, 0x3FFu);
    EXPECT_EQ(CLOCK_READER_WAITING, 1024u);
    EXPECT_EQ(CLOCK_WRITER_WAITING, 0x100000u);
    EXPECT_EQ(CLOCK_WRITER, 0x80000000u);
    CLock lock;
    EXPECT_EQ(lock.GetStatus(), 0u);
    lock.ReadLock();
    lock.ReadLock();
    EXPECT_EQ(lock.GetStatus(), 2u);
    lock.ReadUnlock();
    lock.ReadUnlock();
    EXPECT_EQ(lock.GetStatus(), 0u);
    lock.WriteLock();
    EXPECT_EQ(lock.GetStatus(), CLOCK_WRITER);
    lock.WriteUnlock();
    EXPECT_EQ(lock.GetStatus(), 0u);
}

// Two readers hold the lock; a writer asks and waits; a third reader now
// waits too. The writer runs when both readers have left, the third reader
// when the writer has left.
TEST(LockTest, WaitingWriterGoesBeforeANewReader) {
    CLock lock;
    CEventLog log;
    // The lock counts holds, not threads, so this one thread can stand for two readers.
    lock.ReadLock();
    lock.ReadLock();
    std::thread writer([&] {
        lock.WriteLock();
        log.Add("writer");
        // Holds the lock for a while, so that a reader let in too early would log between the two
        // writer events.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log.Add("writer-out");
        lock.WriteUnlock();
    });
    // The reader may start only once the writer is counted, status 0x100002; before that it would
    // be let in as a third holder.
    ASSERT_TRUE(WaitForStatus(lock, 2 + CLOCK_WRITER_WAITING));
    std::thread reader([&] {
        lock.ReadLock();
        log.Add("reader");
        lock.ReadUnlock();
    });
    ASSERT_TRUE(WaitForStatus(lock, 2 + CLOCK_WRITER_WAITING + CLOCK_READER_WAITING));
    lock.ReadUnlock();
    // Gives a writer woken too early, with one reader still inside, time to show up in the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(lock.GetStatus(), 1 + CLOCK_WRITER_WAITING + CLOCK_READER_WAITING);
    lock.ReadUnlock();
    writer.join();
    reader.join();
    EXPECT_EQ(log.Text(), "writer;writer-out;reader;");
    EXPECT_EQ(lock.GetStatus(), 0u);
}

// Five waiting readers behind a writer make the status 0x80001400; one WriteUnlock must turn that
// into 5.
TEST(LockTest, LeavingWriterReleasesAllWaitingReadersAtOnce) {
    CLock lock;
    lock.WriteLock();
    std::atomic<int> holding{0};
    std::atomic<int> release{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 5; ++i) {
        readers.emplace_back([&] {
            lock.ReadLock();
            ++holding;
            // Keeps every reader inside until the main thread has checked the status, which would
            // otherwise drop below 5 as readers leave.
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lock.ReadUnlock();
        });
    }
    ASSERT_TRUE(WaitForStatus(lock, CLOCK_WRITER + 5 * CLOCK_READER_WAITING));
    lock.WriteUnlock();
    // Needs no polling: WriteUnlock itself stores the reader count, whether or not the readers
    // have woken yet.
    EXPECT_EQ(lock.GetStatus(), 5u);
    const Clock::time_point start = Clock::now();
    while (holding < 5 && Clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(holding, 5);
    release = 1;
    for (std::thread& thread : readers)
        thread.join();
    EXPECT_EQ(lock.GetStatus(), 0u);
}

// A writer leaving while writers and readers wait lets a writer go first.
TEST(LockTest, LeavingWriterPrefersWaitingWriters) {
    CLock lock;
    CEventLog log;
    lock.WriteLock();
    std::thread writer([&] {
        lock.WriteLock();
        log.Add("writer");
        lock.WriteUnlock();
    });
    ASSERT_TRUE(WaitForStatus(lock, CLOCK_WRITER + CLOCK_WRITER_WAITING));
    std::thread reader([&] {
        lock.ReadLock();
        log.Add("reader");
        lock.ReadUnlock();
    });
    ASSERT_TRUE(WaitForStatus(lock, CLOCK_WRITER + CLOCK_WRITER_WAITING + CLOCK_READER_WAITING));
    lock.WriteUnlock();
    writer.join();
    reader.join();
    EXPECT_EQ(log.Text(), "writer;reader;");
    EXPECT_EQ(lock.GetStatus(), 0u);
}

// Readers never see a writer inside, writers never see anyone else inside.
TEST(LockTest, ExclusionUnderContention) {
    CLock lock;
    std::atomic<int> readersInside{0};
    std::atomic<int> writersInside{0};
    std::atomic<int> violations{0};
    // Deliberately not atomic: only the write lock protects it, so a failure of exclusion can show
    // up as a lost increment.
    uint64_t guarded = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 4000; ++i) {
                // Every fourth round writes, shifted by t so that the threads do not all write in
                // the same round. That gives 1000 writes in 4000 rounds per thread, 8000 in all.
                if ((i + t) % 4 == 0) {
                    lock.WriteLock();
                    if (writersInside.fetch_add(1) != 0 || readersInside != 0)
                        ++violations;
                    ++guarded;
                    // Leaves the count before unlocking, or the next holder could see this writer
                    // as still inside.
                    writersInside.fetch_sub(1);
                    lock.WriteUnlock();
                } else {
                    lock.ReadLock();
                    readersInside.fetch_add(1);
                    // A reader checks for writers only, since other readers may share the lock.
                    if (writersInside != 0)
                        ++violations;
                    readersInside.fetch_sub(1);
                    lock.ReadUnlock();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(violations, 0);
    EXPECT_EQ(guarded, 8u * 1000u);
    EXPECT_EQ(lock.GetStatus(), 0u);
}

uint32_t PrintAssertion(IErrorReportInfo* info) {
    fprintf(stderr, "assert text=%s\n", info->GetErrorText());
    return 0;
}

TEST(LockDeathTest, MisuseAssertsWithItsText) {
    // EXPECT_DEATH runs the statement in a child process and matches its stderr, so the handler is
    // installed inside the statement.
    EXPECT_DEATH(
        {
            ErrorSetReportHandler(PrintAssertion, nullptr, 0, 0);
            CLock lock;
            lock.ReadUnlock();
        },
        "assert text=CLock: reader not owned\n");
    EXPECT_DEATH(
        {
            ErrorSetReportHandler(PrintAssertion, nullptr, 0, 0);
            CLock lock;
            lock.ReadLock();
            lock.WriteUnlock();
        },
        "assert text=CLock: writer not owned\n");
    // The status is 0x80000000 here: its reader bits are 0, so ReadUnlock asserts before it
    // subtracts.
    EXPECT_DEATH(
        {
            ErrorSetReportHandler(PrintAssertion, nullptr, 0, 0);
            CLock lock;
            lock.WriteLock();
            lock.ReadUnlock();
        },
        "assert text=CLock: reader not owned\n");
    // The destructor asserts here, as the scope ends with one reader still holding.
    EXPECT_DEATH(
        {
            ErrorSetReportHandler(PrintAssertion, nullptr, 0, 0);
            CLock lock;
            lock.ReadLock();
        },
        "assert text=!m_status\n");
}

}  // namespace
