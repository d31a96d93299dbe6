/*
 * Keeps waits on a fixed grid of monotonic clock ticks, so work done between two waits does not
 * lengthen the period.
 */
#include "Kits/Gfx/Rd9Pacer.h"

#include <cerrno>
#include <ctime>

namespace rd9 {

uint64_t PacerNowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t CPacer::NextTick(uint64_t nowNs, uint32_t hz) {
    const uint64_t period = 1000000000ull / (hz ? hz : PACER_DEFAULT_HZ);
    if (!m_originNs || nowNs < m_originNs)
        m_originNs = nowNs;
    // Lands strictly after now: origin 1000, period 100 and now 1250 give 1000 + (2 + 1) * 100 =
    // 1300.
    return m_originNs + ((nowNs - m_originNs) / period + 1) * period;
}

void CPacer::WaitNext(uint32_t hz) {
    const uint64_t target = NextTick(PacerNowNs(), hz);
    timespec ts;
    ts.tv_sec = static_cast<time_t>(target / 1000000000ull);
    ts.tv_nsec = static_cast<long>(target % 1000000000ull);
    // The deadline is absolute, so a wait cut short by a signal resumes towards the same tick.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace rd9
