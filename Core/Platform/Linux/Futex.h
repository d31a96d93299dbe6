#pragma once
// Waiting on and waking a 32-bit word of this process (Linux futex).

#include "Core/Basics/Types.h"

#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

// Sleeps while the word holds expected. 0 when woken or when the word
// already differed (EAGAIN) or a signal interrupted the wait (EINTR);
// otherwise the error.
inline int FutexWait(volatile uint32_t* word, uint32_t expected) {
    if (syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0) == 0)
        return 0;
    const int error = errno;
    return error == EAGAIN || error == EINTR ? 0 : error;
}

// As FutexWait, for at most ms milliseconds; ETIMEDOUT when they passed.
inline int FutexWaitTimeout(volatile uint32_t* word, uint32_t expected, uint32_t ms) {
    const timespec limit{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    if (syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, expected, &limit, nullptr, 0) == 0)
        return 0;
    const int error = errno;
    return error == EAGAIN || error == EINTR ? 0 : error;
}

// Wakes up to count waiters; the number woken, or -1 on failure.
inline int FutexWake(volatile uint32_t* word, int32_t count) {
    return static_cast<int>(syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0));
}
