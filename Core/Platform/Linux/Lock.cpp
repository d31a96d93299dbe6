// CLock over futexes: the reader semaphore and the writer event are words of
// the lock itself, so a lock needs no allocation and is valid before any
// constructor runs.

#include "Core/Platform/Common/Lock.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Linux/Futex.h"

// A lock may only be destroyed when free: a holder or waiter of either kind leaves m_status
// nonzero and trips the assertion.
CLock::~CLock() {
    ASSERTMSG(!m_status, "!m_status");
}

void CLock::ReaderWait() {
    for (;;) {
        const uint32_t count = __atomic_load_n(&m_readerSemaphore, __ATOMIC_ACQUIRE);
        if (count) {
            if (AtomicCompareExchange(&m_readerSemaphore, count, count - 1))
                return;
            continue;
        }
        // A futex sleeps only while the word still holds the given value, so permits added since
        // the load above are not missed.
        const int rc = FutexWait(&m_readerSemaphore, 0);
        ASSERTMSG(!rc, "!rc");
    }
}

void CLock::ReaderRelease(uint32_t count) {
    ASSERTMSG(count, "count");
    // The permits go in before the wake, so a reader that is counted as waiting but not yet asleep
    // finds one without being woken.
    const uint32_t previous = AtomicAdd(&m_readerSemaphore, count);
    ASSERTMSG(previous + count <= CLOCK_SEMAPHORE_MAX, "rc");
    const int rc = FutexWake(&m_readerSemaphore, static_cast<int32_t>(count));
    ASSERTMSG(rc >= 0, "rc");
}

void CLock::WriterWait() {
    for (;;) {
        if (AtomicCompareExchange(&m_writerEvent, 1u, 0u))
            return;
        const int rc = FutexWait(&m_writerEvent, 0);
        ASSERTMSG(!rc, "!rc");
    }
}

void CLock::WriterSet() {
    // Sets do not add up: two before a writer wakes still leave the word at 1. That is enough,
    // because each release sets the event again while writers are counted as waiting.
    AtomicExchange(&m_writerEvent, 1u);
    const int rc = FutexWake(&m_writerEvent, 1);
    ASSERTMSG(rc >= 0, "rc");
}

void CLock::ReadLock() {
    for (;;) {
        const uint32_t status = GetStatus();
        if (status & (CLOCK_WRITER | CLOCK_WRITERS_WAITING_MASK)) {
            // The exchange fails if the writer has left since the status was read, so no reader
            // queues behind a lock that nobody will release.
            if (!AtomicCompareExchange(&m_status, status, status + CLOCK_READER_WAITING))
                continue;
            // The releasing writer has made this waiter a holding reader.
            ReaderWait();
            return;
        }
        if (AtomicCompareExchange(&m_status, status, status + 1))
            return;
    }
}

void CLock::ReadUnlock() {
    for (;;) {
        const uint32_t status = GetStatus();
        if (!(status & CLOCK_READERS_MASK)) {
            ASSERTMSG(false, "CLock: reader not owned");
            return;
        }
        const uint32_t next = status - 1;
        if (!AtomicCompareExchange(&m_status, status, next))
            continue;
        // Only the last reader out wakes a writer. Waiting readers need no wake here, since they
        // queue only while a writer holds or waits, and a leaving writer admits them.
        if (!(next & CLOCK_READERS_MASK) && (next & CLOCK_WRITERS_WAITING_MASK))
            WriterSet();
        return;
    }
}

void CLock::WriteLock() {
    for (;;) {
        const uint32_t status = GetStatus();
        if (status & (CLOCK_WRITER | CLOCK_READERS_MASK)) {
            if (AtomicCompareExchange(&m_status, status, status + CLOCK_WRITER_WAITING))
                break;
            continue;
        }
        if (AtomicCompareExchange(&m_status, status, status | CLOCK_WRITER))
            return;
    }
    // Waiting: woken writers compete with writers that arrive meanwhile.
    for (;;) {
        WriterWait();
        for (;;) {
            const uint32_t status = GetStatus();
            if (status & (CLOCK_WRITER | CLOCK_READERS_MASK))
                break;
            // One exchange takes this writer out of the waiting count and makes it the holder:
            // 0x00200000 becomes 0x80100000, with one writer still waiting.
            if (AtomicCompareExchange(&m_status, status, (status - CLOCK_WRITER_WAITING) | CLOCK_WRITER))
                return;
        }
    }
}

void CLock::WriteUnlock() {
    for (;;) {
        const uint32_t status = GetStatus();
        if (!(status & CLOCK_WRITER)) {
            ASSERTMSG(false, "CLock: writer not owned");
            return;
        }
        if (status & CLOCK_WRITERS_WAITING_MASK) {
            // Another writer goes first; waiting readers keep waiting.
            if (!AtomicCompareExchange(&m_status, status, status & ~CLOCK_WRITER))
                continue;
            WriterSet();
            return;
        }
        if (status & CLOCK_READERS_WAITING_MASK) {
            // Every waiting reader becomes a holding reader at once.
            const uint32_t readers = (status & CLOCK_READERS_WAITING_MASK) / CLOCK_READER_WAITING;
            // The count can replace the whole status, since only the writer bit and waiting
            // readers are set here. Five waiting readers, 0x80001400, become 5, so they hold the
            // lock before any of them wakes.
            if (!AtomicCompareExchange(&m_status, status, readers))
                continue;
            ReaderRelease(readers);
            return;
        }
        if (AtomicCompareExchange(&m_status, status, status & ~CLOCK_WRITER))
            return;
    }
}
