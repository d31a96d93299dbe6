#pragma once
// The socket layer's timers: plain callback functions run on the thread
// "IoTimer", each choosing its next delay. A timer is retired through a
// delete list that the thread works off, so that a record is never freed
// while its callback may still run.

#include "Core/Basics/Types.h"

// The timer record; callers hold it by pointer.
struct IoTimer;

// Returns the next delay in ms: IO_TIMER_DELAY_NONE leaves the timer
// unscheduled; other negative values are reported once per timer and
// replaced by IO_TIMER_NEGATIVE_SLEEP_MS.
using IoTimerCallback = int32_t (*)(void* userObject);
// Called with the user object just before the record is freed.
using IoTimerDeleteCallback = void (*)(void* userObject);

constexpr int32_t IO_TIMER_DELAY_NONE = -1;
constexpr int32_t IO_TIMER_NEGATIVE_SLEEP_MS = 120000;
// IoTimerSet: only bring the due time forward.
constexpr uint32_t IO_TIMER_SET_ONLY_EARLIER = 1u << 0;
// IoTimerDeleteWait: wait while the timer's callback function runs.
constexpr uint32_t IO_TIMER_DELETE_WAIT_CALLBACK = 1u << 0;

// Creates a timer due delayMs from now (IO_TIMER_DELAY_NONE: unscheduled).
// The name is kept by pointer and used in reports. The first call starts
// the thread and registers IoTimerShutdown with the platform.
void IoTimerAdd(IoTimer** timer, IoTimerCallback callback, int32_t delayMs, const char* name, void* userObject);
// IO_TIMER_DELAY_NONE stops the timer; any other delay re-arms it at now +
// delay. With IO_TIMER_SET_ONLY_EARLIER a stop does nothing and a later time
// leaves the due time unchanged.
void IoTimerSet(IoTimer* timer, int32_t delayMs, uint32_t flags);
// Retires a timer: the record is freed by the thread's next pass, after the
// delete callback (if any) has been called; with a callback the thread is
// woken at once. After shutdown the deletion runs on the caller.
void IoTimerDelete(IoTimer* timer, IoTimerDeleteCallback deleteCallback);
// IoTimerDelete without a callback; with IO_TIMER_DELETE_WAIT_CALLBACK,
// returns only once the timer's callback function is not running.
void IoTimerDeleteWait(IoTimer* timer, uint32_t flags);

// One pass of the thread: the pending deletions, then the due callbacks.
// Returns the ms to wait for the next due timer, IO_TIMER_DELAY_NONE for none.
int32_t IoTimerRunDue();
// Platform shutdown: stops the thread and runs the pending deletions; a timer
// still scheduled then is a failed assertion.
void IoTimerShutdown();
