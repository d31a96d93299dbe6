#pragma once
// One-shot timers of the Sts library. All timers share one due-time queue,
// the "StsTimer" thread that sleeps until the earliest due time, and the
// Compute pool, on which due callbacks run one at a time per pass. A timer
// belongs to an object that derives from IStsTimerNotify; its callback
// returns the next sleep, so a periodic timer keeps returning its period.

#include "Core/Basics/Types.h"

namespace Sts {
class CStsTimer;
}

// Sleep value that leaves a timer disarmed.
constexpr int32_t STS_TIMER_DISARM = -1;
// A negative sleep other than -1 is replaced by this.
constexpr int32_t STS_TIMER_NEGATIVE_SLEEP_MS = 120000;

// Record flags.
constexpr uint32_t STS_TIMER_FLAG_DELETED = 0x1;  // freed by the timer machinery, never by the owner
constexpr uint32_t STS_TIMER_FLAG_WARNED = 0x2;   // the negative-sleep warning was logged
constexpr uint32_t STS_TIMER_FLAG_WAITING = 0x4;  // a deleting thread waits for the running callback
constexpr uint32_t STS_TIMER_FLAG_RUNNING = 0x8;  // the callback runs now

// The owner's interface, embedded as a base; the owner's timer record
// follows it. Owners call StsTimerDelete(this) in their destructor, before
// anything OnTimer uses is torn down, and must not hold a lock there that
// their OnTimer takes.
class IStsTimerNotify {
public:
    // Runs on a Compute thread without the timer lock; returns the next
    // sleep in ms, or STS_TIMER_DISARM.
    virtual int32_t OnTimer() = 0;
    // Asserts that the owner released its timer.
    virtual ~IStsTimerNotify();

    // The owner's record: null until first armed and after StsTimerDelete.
    // Used only by the timer functions, under the timer lock.
    Sts::CStsTimer* m_stsTimer = nullptr;
};

// Arms, re-arms or cancels the owner's timer. sleepMs -1 disarms it unless
// onlyIfEarlier is set (then nothing changes); with onlyIfEarlier an armed
// timer only ever moves to an earlier due time.
void StsTimerSet(IStsTimerNotify* notify, int32_t sleepMs, int onlyIfEarlier = 0);
// Releases the owner's timer (nothing when it has none). On return OnTimer
// is not running and will never run again, except that a callback deleting
// its own timer returns at once.
void StsTimerDelete(IStsTimerNotify* notify);

// The service: started and stopped by the application context. Timers armed
// before the start fire once the thread runs.
void StsTimerStart();
void StsTimerStop();
// Nonzero between StsTimerStart and StsTimerStop.
int StsTimerIsRunning();
// Test seam: the run passes begun so far.
uint32_t StsTimerGetPassCountForTest();
