/*
 * Keeps an array of process-wide counters that any thread can change through atomic operations,
 * and reads them back by index. Two indexes are not stored values: reading them measures the
 * address space of the process at that moment, in megabytes.
 */
#include "Core/Platform/Common/Perf.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The user half of the 47-bit address space of x86-64.
constexpr uint64_t PERF_USER_ADDRESS_SPACE = uint64_t(1) << 47;

volatile uint32_t s_perfs[PERF_COUNTER_COUNT];

uint64_t PerfVirtualTotalBytes() {
    rlimit limit;
    // A limit at or above the user address space says nothing useful, so the smaller of the two is
    // reported.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < PERF_USER_ADDRESS_SPACE)
        return limit.rlim_cur;
    return PERF_USER_ADDRESS_SPACE;
}

// VmSize of /proc/self/status; 0 when it cannot be read.
uint64_t PerfVirtualUsedBytes() {
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[4096];
    size_t length = 0;
    for (;;) {
        // One byte stays free for the terminator. The loop is needed because a read may return
        // less than was asked for.
        const ssize_t got = read(fd, text + length, sizeof(text) - 1 - length);
        if (got <= 0)
            break;
        length += static_cast<size_t>(got);
        if (length == sizeof(text) - 1)
            break;
    }
    close(fd);
    text[length] = 0;
    const char* line = std::strstr(text, "\nVmSize:");
    if (!line)
        return 0;
    // Skips the 8 characters of the line break and "VmSize:"; strtoull passes over the blanks and
    // stops at the unit. The value is in kB, so 2048 gives 2097152 bytes.
    return std::strtoull(line + 8, nullptr, 10) * 1024u;
}

}  // namespace

uint32_t PerfGet(uint32_t perf) {
    ASSERT(perf < arrsize(s_perfs));
    // The computed indexes are handled before the array, so a value set for one of them is not
    // what this returns.
    if (perf == PERF_VIRTUAL_TOTAL_MB)
        return PerfBytesToMb(PerfVirtualTotalBytes());
    if (perf == PERF_VIRTUAL_USED_MB)
        return PerfBytesToMb(PerfVirtualUsedBytes());
    return perf < arrsize(s_perfs) ? __atomic_load_n(&s_perfs[perf], __ATOMIC_SEQ_CST) : 0;
}

uint32_t PerfSet(uint32_t perf, uint32_t value) {
    ASSERT(perf < arrsize(s_perfs));
    // Returns the value that was replaced, whereas increment and decrement return the new one.
    return AtomicExchange(&s_perfs[perf], value);
}

uint32_t PerfIncrement(uint32_t perf) {
    ASSERT(perf < arrsize(s_perfs));
    return AtomicIncrement(&s_perfs[perf]);
}

uint32_t PerfDecrement(uint32_t perf) {
    ASSERT(perf < arrsize(s_perfs));
    return AtomicDecrement(&s_perfs[perf]);
}

void PerfAdd(uint32_t perf, uint32_t value) {
    ASSERT(perf < arrsize(s_perfs));
    AtomicAdd(&s_perfs[perf], value);
}

void PerfSubtract(uint32_t perf, uint32_t value) {
    ASSERT(perf < arrsize(s_perfs));
    // Adds the two's complement: subtracting 10 adds 0xFFFFFFF6, which wraps to the right result
    // in 32 bits.
    AtomicAdd(&s_perfs[perf], 0u - value);
}
