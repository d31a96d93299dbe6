/*
 * Waiters poll one atomic budget against the performance counters of file bytes, so a budget
 * raised or set to 0 also frees threads that already wait.
 */
#include "Services/File3/FileIoBudget.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/FileAsync.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"

namespace {

volatile uint32_t s_ioBudget = 0;

}  // namespace

void FileSetIoBudget(uint32_t bytes) {
    AtomicExchange(&s_ioBudget, bytes);
}

void FileWaitIoBudget() {
    uint32_t sleepMs = 0;
    for (;;) {
        const uint32_t budget = __atomic_load_n(&s_ioBudget, __ATOMIC_ACQUIRE);
        if (!budget)
            return;
        // The sum is taken in 64 bits so that it cannot wrap to a small number below the budget.
        const uint64_t inFlight =
            static_cast<uint64_t>(PerfGet(PERF_FILE_READ_BYTES)) + PerfGet(PERF_FILE_WRITE_BYTES);
        if (inFlight < budget)
            return;
        ThreadSleep(sleepMs);
        sleepMs = 1;
    }
}
