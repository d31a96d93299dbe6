#pragma once
// Thread-local resources: modules that set up state once for the process
// and once on each Compute thread register a notify (at start-up); the
// client starts them all just before its main loop and stops them just
// after it. The map-collision module's physics initializer registers here.

#include "Core/Basics/Types.h"

constexpr uint32_t TLS_RESOURCE_MAX_NOTIFIES = 8;

class ITlsResourceNotify {
public:
    // Each gets the flags word of the start or stop call (the client
    // passes 1).
    virtual void ProcessStartup(uint32_t flags) = 0;
    virtual void ProcessShutdown(uint32_t flags) = 0;
    // Called on every Compute thread.
    virtual void ThreadStartup(uint32_t flags) = 0;
    virtual void ThreadShutdown(uint32_t flags) = 0;

protected:
    ~ITlsResourceNotify() = default;
};

// Stores the notify in the first free slot and returns its index; at most
// eight, never removed.
uint32_t TlsResourceRegister(ITlsResourceNotify* notify);

// Process start-up of every notify in registration order, then the thread
// start-up of every notify on every Compute thread; returns when every
// Compute thread has run it.
void TlsResourceStartup(uint32_t flags);
// The thread shutdown on every Compute thread (waited for), then the
// process shutdown of every notify in registration order.
void TlsResourceShutdown(uint32_t flags);

// Test seam: forgets every registration.
void TlsResourceResetForTest();
