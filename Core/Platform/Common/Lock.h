#pragma once
// CLock: a reader/writer lock in one 32-bit status word, changed only by
// compare-exchange. Threads block only when they must wait: readers on a
// semaphore, writers on an auto-reset event. Writers are preferred: a new
// reader waits while a writer holds the lock or waits for it. Not recursive
// and not upgradable.

#include "Core/Basics/Types.h"

// Status word fields. Each count is 10 bits wide: callers stay below 1023
// holding readers, waiting readers and waiting writers.
constexpr uint32_t CLOCK_READERS_MASK = 0x3FFu;
constexpr uint32_t CLOCK_READER_WAITING = 1024u;
constexpr uint32_t CLOCK_READERS_WAITING_MASK = 0xFFC00u;
constexpr uint32_t CLOCK_WRITER_WAITING = 0x100000u;
constexpr uint32_t CLOCK_WRITERS_WAITING_MASK = 0x3FF00000u;
constexpr uint32_t CLOCK_WRITER = 0x80000000u;
// The reader semaphore's maximum count.
constexpr uint32_t CLOCK_SEMAPHORE_MAX = 1024u;

class CLock {
public:
    constexpr CLock() = default;
    // Asserts "!m_status": no holder and no waiter.
    ~CLock();
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void ReadLock();
    // Asserts "CLock: reader not owned" when no reader holds the lock.
    void ReadUnlock();
    void WriteLock();
    // Asserts "CLock: writer not owned" when no writer holds the lock.
    void WriteUnlock();

    uint32_t GetStatus() const { return __atomic_load_n(&m_status, __ATOMIC_ACQUIRE); }

private:
    void ReaderWait();
    void ReaderRelease(uint32_t count);
    void WriterWait();
    void WriterSet();

    volatile uint32_t m_status = 0;
    // The reader semaphore's count.
    volatile uint32_t m_readerSemaphore = 0;
    // The writer event: 1 while set.
    volatile uint32_t m_writerEvent = 0;
};
