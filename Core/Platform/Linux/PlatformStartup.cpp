// The core's start-up initialisers: the priority group that every other
// initialiser relies on, then the core's own globals.

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/WorkerProc.h"

#include <malloc.h>

namespace {

// The C heap (arena 0's blocks and the libraries' own, the graphics
// driver's first) keeps what is freed rather than handing its pages back
// to the system at once, so that a frame's short-lived buffers reuse pages
// instead of faulting fresh ones in every frame.
constexpr int HEAP_TRIM_THRESHOLD = 256 << 20;
constexpr int HEAP_MMAP_THRESHOLD = 32 << 20;

void KeepFreedHeapPages() {
    mallopt(M_TRIM_THRESHOLD, HEAP_TRIM_THRESHOLD);
    mallopt(M_MMAP_THRESHOLD, HEAP_MMAP_THRESHOLD);
}

// Crash and run-time error hooks, memory, then the executable and log
// folders. Nothing to undo: the final step after the last exit function
// restores the crash filter and shuts memory down.
StartupExitFn PlatformEarlyStart() {
    ErrorInstallExceptionFilter();
    ErrorInstallRuntimeHandlers();
    KeepFreedHeapPages();
    MemStartup();
    ExeFoldersInit();
    return nullptr;
}
STARTUP_INIT(STARTUP_PLATFORM_EARLY, "Core.PlatformEarly", PlatformEarlyStart);

// The shutdown-callback list and its lock are constant-initialised. At exit,
// after every other exit function, the platform shuts down (its callbacks,
// services and pools, if they ever started) and the list is freed, all while
// memory still works.
void PlatformShutdownListExit() {
    PlatformShutdown();
    PlatformFreeShutdownCallbacks();
    WorkerProcFreeAll();
}
StartupExitFn PlatformShutdownListStart() {
    return PlatformShutdownListExit;
}
STARTUP_INIT(STARTUP_PLATFORM_SHUTDOWN_LIST, "Core.ShutdownList", PlatformShutdownListStart);

PropModule* s_propModule;
RandomModule* s_randomModule;

void PropRandomExit() {
    RandomModuleDestroy(s_randomModule);
    s_randomModule = nullptr;
    PropModuleDestroy(s_propModule);
    s_propModule = nullptr;
}

StartupExitFn PropRandomStart() {
    s_propModule = PropModuleCreate();
    s_randomModule = RandomModuleCreate();
    return PropRandomExit;
}
STARTUP_INIT(STARTUP_CORE_PROP_RANDOM, "Core.PropRandom", PropRandomStart);

// The exit event, before any thread can wait on it.
StartupExitFn PlatformStart() {
    PlatformEarlyInit();
    return nullptr;
}
STARTUP_INIT(STARTUP_CORE_PLATFORM, "Core.Platform", PlatformStart);

// The crash report handler with the recent Error lines.
StartupExitFn ErrorReportStart() {
    ErrorReportInstall();
    return nullptr;
}
STARTUP_INIT(STARTUP_CORE_ERROR, "Core.ErrorReport", ErrorReportStart);

// The unwinder and the time zone of the crash report's time line.
StartupExitFn ErrorReportTimeStart() {
    DebugHelpStartup();
    ErrorReportTimeZoneInit();
    return nullptr;
}
STARTUP_INIT(STARTUP_CORE_CRASH_REPORT_TIME, "Core.CrashReportTime", ErrorReportTimeStart);

}  // namespace
