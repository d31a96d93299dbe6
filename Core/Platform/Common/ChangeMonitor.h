#pragma once
// Change monitors: interest in one file (or directory) together with the
// IChangeNotify that hears about its changes. Monitors are deleted in two
// phases through a delete list, so that none is destroyed while its notify
// may still be called. A watcher thread checks the monitored paths when the
// file system reports a change (inotify), when a monitor asks for a check,
// and once a second.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

// How often the watcher checks every monitored path without being asked.
constexpr uint32_t CHANGE_MONITOR_POLL_MS = 1000;

class IChangeNotify {
public:
    // The path changed; lastWrite is its new last-write FILETIME (0 when the
    // path no longer exists). Called on the watcher thread, without locks.
    virtual void OnChange(const wchar* path, uint32_t lastWriteLow, uint32_t lastWriteHigh) = 0;
    // The monitor is being deleted: the last call this notify gets.
    virtual void OnDelete() {}
    virtual ~IChangeNotify() = default;
};

class IChangeMonitor : public IRefCount {
public:
    // Asks the watcher to check this monitor's path now; with wait set,
    // returns after the check (at once when there is no watcher).
    virtual void Check(int wait) = 0;
    // Takes the monitor out of service: returns when the notify has had its
    // OnDelete and will not be called again. The caller still releases its
    // reference afterwards.
    virtual void Delete() = 0;
};

// Creates a monitor of path with a reference for the caller.
void ChangeMonitorCreate(const wchar* path, IChangeNotify* notify, IChangeMonitor** monitor);
// Stops the watcher and processes the delete list; every monitor must have
// been deleted or released before. Called by the platform's shutdown.
void ChangeMonitorShutdown();
