#pragma once
// Asynchronous procedure calls: a per-thread queue of callbacks that run on
// that thread during its alertable waits (SignalWait, SignalWaitTimeout,
// CEvent::Wait with alertable set) or when it calls PlatformRunApcs.
// Threads are named by their OS thread id (gettid).

#include "Core/Basics/Types.h"

using PlatformApcProc = void (*)(uintptr_t data);

// Gives the calling thread a queue; idempotent. The queue goes away when the
// thread ends, with any calls still in it.
void PlatformApcRegisterThread();
// Queues proc(data) to the thread; 1 when queued, 0 when the thread has no
// queue.
int PlatformQueueApc(uint32_t threadId, PlatformApcProc proc, uintptr_t data);
// Runs the calling thread's queued calls in order; returns how many ran.
uint32_t PlatformRunApcs();

namespace Platform {
class CEvent;
// Used by CEvent: marks the calling thread as waiting alertably on event (or
// on none) so that a queued call wakes it.
void ApcSetWaitingEvent(CEvent* event);
// Nonzero when calls are queued to the calling thread.
bool ApcPending();
}  // namespace Platform
