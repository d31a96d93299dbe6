#pragma once
// The life cycle of the platform's threaded services (thread pools,
// asynchronous files, sockets and listeners, host-name lookup, change
// monitors): a lazy start on first use, one shutdown in a fixed order, the
// shutdown callbacks other modules add, and the exit event on which the
// application's main thread waits for the client to end.

#include "Core/Basics/Types.h"

enum EPlatformState : uint32_t {
    PLATFORM_STATE_NOT_STARTED = 0,
    PLATFORM_STATE_RUNNING = 1,
    PLATFORM_STATE_SHUTTING_DOWN = 2,
    PLATFORM_STATE_SHUT_DOWN = 3,
};

using PlatformShutdownCallback = void (*)();

// The services PlatformShutdown stops after the shutdown callbacks, in this
// order, before the thread pools. Each module hands in its stop routine with
// PlatformSetServiceShutdown when it starts; a service that never started
// has none and is skipped.
enum EPlatformService : uint32_t {
    PLATFORM_SERVICE_FILES = 0,
    PLATFORM_SERVICE_SOCKETS = 1,
    PLATFORM_SERVICE_ADDRESS_LOOKUP = 2,
    PLATFORM_SERVICE_CHANGE_MONITORS = 3,
};
constexpr uint32_t PLATFORM_SERVICES = 4;

// Prepares what must exist before any thread runs (the exit event).
// Idempotent; PlatformInit calls it when it has not run.
void PlatformEarlyInit();
// Starts the thread pools once; every threaded service calls it before its
// first use. After shutdown it logs and starts nothing.
void PlatformInit();
// Stops everything once, in order; a second caller waits for the first.
void PlatformShutdown();
// Registered by PlatformInit to run at process exit.
void PlatformExit();
EPlatformState PlatformGetState();

void PlatformSetServiceShutdown(uint32_t service, PlatformShutdownCallback stop);

void PlatformAddShutdownCallback(PlatformShutdownCallback callback);
// Runs the callbacks added so far, in order, once each, and empties the list.
void PlatformRunShutdownCallbacks();
// Drops the callbacks not run and frees the list; at exit.
void PlatformFreeShutdownCallbacks();

// Sets the exit event; it stays set.
void PlatformSignalExit();
// Waits without limit for the exit event.
void PlatformWaitProcessEvent();

// Test seam: after a shutdown (or before any start), puts the platform back
// to not started and forgets the requested pool counts, so that a test can
// start it again. The exit event is cleared.
void PlatformResetForTest();
