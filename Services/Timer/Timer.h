#pragma once
// The Timer service: calls an object back after a delay on the thread
// "TimerThread", and lets the callback choose its next delay. Deleting a
// timer is handed to that thread, so that no callback runs on a destroyed
// timer and the notify object learns exactly when it is let go.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

// The delay that leaves a timer unscheduled.
constexpr int32_t TIMER_DELAY_NONE = -1;
// Other negative delays are reported once per timer and replaced by this.
constexpr int32_t TIMER_NEGATIVE_SLEEP_MS = 120000;

// The object called back. Not owned by the service.
class ITimerNotify {
public:
    // On the timer thread, without the timer lock; returns the next delay in
    // ms (TIMER_DELAY_NONE: none).
    virtual int32_t OnTimer() = 0;
    // Once, when the timer is deleted: on the timer thread, or on the
    // deleting thread once the timer thread is gone.
    virtual void OnDelete() = 0;
    virtual ~ITimerNotify() = default;
};

class ITimer : public IRefCount {
public:
    // TIMER_DELAY_NONE unschedules the timer, or with onlyIfEarlier does
    // nothing. Otherwise the timer becomes due delayMs from now; with
    // onlyIfEarlier a scheduled timer keeps an earlier due time.
    virtual void Set(int32_t delayMs, bool onlyIfEarlier) = 0;
    // Cancels the timer and has OnDelete called; while the timer thread runs,
    // returns only after it has been. The caller still releases its reference.
    virtual void Close() = 0;
};

// Creates a timer due delayMs from now (TIMER_DELAY_NONE: unscheduled) and
// returns it with one reference held by the caller. The first call starts
// the timer thread and registers the service's platform shutdown routine.
void TimerCreate(ITimerNotify* notify, int32_t delayMs, ITimer** timer);
