// Change monitors over inotify.
//
// Every live monitor is in s_monitors. A monitor leaves service through the
// delete list: Delete, or the last Release, queues it there with a delete id;
// processing the list calls the notify's OnDelete and records the id as
// completed. The watcher thread processes the list at the start of each
// pass; with no watcher (not started, or stopped by the shutdown) the
// caller processes it at once.
//
// The watcher watches each monitored path's directory, and the path itself
// when it is a directory, and compares the last-write time (with the size
// and file number) of every monitored path on each pass: when inotify
// reports something, when a monitor asks for a check or is released or
// deleted, and every CHANGE_MONITOR_POLL_MS.

#include "Core/Platform/Common/ChangeMonitor.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t MEM_CATEGORY_FILE_SERVICE = 23;
constexpr uint32_t CHANGE_MONITOR_OS_PATH_BYTES = PATH_MAX_CHARS * 3 + 1;
// FILETIME of 1970-01-01 00:00 UTC.
constexpr uint64_t CHANGE_MONITOR_FILETIME_1970 = 116444736000000000ull;
constexpr uint32_t CHANGE_MONITOR_WATCH_MASK = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                               IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t CHANGE_MONITOR_EVENT_BYTES = 4096;

// What a pass compares: the last-write time, and the size and file number,
// which also tell changes made within the clock's granularity.
struct ChangeMonitorStat {
    uint64_t lastWrite;  // 0 when the path does not exist
    uint64_t size;
    uint64_t inode;
    bool isDirectory;

    bool operator==(const ChangeMonitorStat& other) const {
        return lastWrite == other.lastWrite && size == other.size && inode == other.inode;
    }
};

}  // namespace

namespace Platform {

class CChangeMonitor final : public IChangeMonitor {
public:
    CChangeMonitor(const wchar* path, IChangeNotify* notify);
    ~CChangeMonitor() override;
    CChangeMonitor(const CChangeMonitor&) = delete;
    CChangeMonitor& operator=(const CChangeMonitor&) = delete;

    void Release() override;
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }
    void Check(int wait) override;
    void Delete() override;

    // AddRef unless the count has come to 0 (the monitor is on its way out).
    bool TryAddRef();

    RefCount m_refCount;
    TLink<CChangeMonitor> m_monitorsLink;
    TLink<CChangeMonitor> m_deleteLink;
    IChangeNotify* m_notify;
    wchar m_path[PATH_MAX_CHARS];
    uint32_t m_deleteId = 0;

    // The watching pass, under the monitors lock.
    ChangeMonitorStat m_stat = {};
    int32_t m_dirWatch = -1;   // inotify watch of the directory holding the path
    int32_t m_selfWatch = -1;  // of the path itself, while it is a directory
    uint32_t m_nameOffset = 0;  // of the last component in m_osPath
    char m_osPath[CHANGE_MONITOR_OS_PATH_BYTES] = {};
    uint32_t m_checkRequested = 0;
};

}  // namespace Platform

using Platform::CChangeMonitor;

namespace {

// The monitors' root folder; it stays empty.
const wchar s_root[PATH_MAX_CHARS] = {};

// Guards both lists, the delete ids, the watcher's handles and the monitors'
// pass state.
CCritSect s_monitorsLock;
TList<CChangeMonitor> s_monitors(ListLinkOffset(&CChangeMonitor::m_monitorsLink));
TList<CChangeMonitor> s_deleteList(ListLinkOffset(&CChangeMonitor::m_deleteLink));
uint32_t s_lastDeleteId = 0;
volatile uint32_t s_completedDeleteId = 0;
// The thread processing the delete list, while one does.
bool s_processingDeletes = false;
pthread_t s_processingThread{};

// The watcher: its thread, its run flag, the pass-done signal (manual reset),
// the descriptor that wakes it (wake and delete requests) and the
// change-notification descriptor.
IThread* s_watcher = nullptr;
volatile int32_t s_run = 0;
bool s_watcherAlive = false;  // from its start until its procedure ends
Signal s_passDone;
uint32_t s_checkWaiters = 0;  // threads in Check waiting for the pass
int s_wakeFd = -1;
int s_notifyFd = -1;
thread_local bool t_onWatcher = false;

// Under the lock: a watcher runs that another thread can wait for.
bool ChangeMonitorHasWatcher() {
    return s_watcherAlive && !t_onWatcher;
}

// Under the lock.
void ChangeMonitorWakeWatcher() {
    if (s_wakeFd < 0)
        return;
    const uint64_t one = 1;
    ssize_t written;
    do {
        written = write(s_wakeFd, &one, sizeof(one));
    } while (written < 0 && errno == EINTR);
}

ChangeMonitorStat ChangeMonitorStatPath(const char* osPath) {
    struct stat info;
    if (!osPath[0] || stat(osPath, &info) != 0)
        return {0, 0, 0, false};
    return {CHANGE_MONITOR_FILETIME_1970 + static_cast<uint64_t>(info.st_mtim.tv_sec) * 10000000ull +
                static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100u,
            static_cast<uint64_t>(info.st_size), static_cast<uint64_t>(info.st_ino), S_ISDIR(info.st_mode)};
}

// Under the lock: watches what the monitor needs and does not have yet;
// true when it added a watch.
bool ChangeMonitorAddWatches(CChangeMonitor* monitor, bool isDirectory) {
    if (s_notifyFd < 0 || !monitor->m_osPath[0])
        return false;
    const bool hadDir = monitor->m_dirWatch >= 0;
    const bool hadSelf = monitor->m_selfWatch >= 0;
    if (monitor->m_dirWatch < 0) {
        char directory[CHANGE_MONITOR_OS_PATH_BYTES];
        const uint32_t length = monitor->m_nameOffset > 1 ? monitor->m_nameOffset - 1 : monitor->m_nameOffset;
        std::memcpy(directory, monitor->m_osPath, length);
        directory[length] = 0;
        if (!length)
            std::strcpy(directory, ".");
        monitor->m_dirWatch = inotify_add_watch(s_notifyFd, directory, CHANGE_MONITOR_WATCH_MASK);
        if (monitor->m_dirWatch < 0)
            monitor->m_dirWatch = -1;
    }
    if (monitor->m_selfWatch < 0 && isDirectory) {
        monitor->m_selfWatch = inotify_add_watch(s_notifyFd, monitor->m_osPath, CHANGE_MONITOR_WATCH_MASK);
        if (monitor->m_selfWatch < 0)
            monitor->m_selfWatch = -1;
    }
    return (!hadDir && monitor->m_dirWatch >= 0) || (!hadSelf && monitor->m_selfWatch >= 0);
}

bool ChangeMonitorWatchInUse(const TList<CChangeMonitor>& list, const CChangeMonitor* except, int32_t watch) {
    for (CChangeMonitor* other = list.Head(); other; other = list.Next(other)) {
        if (other != except && (other->m_dirWatch == watch || other->m_selfWatch == watch))
            return true;
    }
    return false;
}

// Under the lock: drops the monitor's watches that no other monitor shares.
void ChangeMonitorRemoveWatches(CChangeMonitor* monitor) {
    for (int32_t* watch : {&monitor->m_dirWatch, &monitor->m_selfWatch}) {
        if (*watch < 0)
            continue;
        if (s_notifyFd >= 0 && !ChangeMonitorWatchInUse(s_monitors, monitor, *watch) &&
            !ChangeMonitorWatchInUse(s_deleteList, monitor, *watch) &&
            !(watch == &monitor->m_dirWatch && monitor->m_selfWatch == *watch))
            inotify_rm_watch(s_notifyFd, *watch);
        *watch = -1;
    }
}

// Under the lock: takes the monitor out of s_monitors onto the delete list.
void ChangeMonitorQueueDelete(CChangeMonitor* monitor) {
    uint32_t id = ++s_lastDeleteId;
    if (!id)
        id = ++s_lastDeleteId;
    s_monitors.Unlink(monitor);
    s_deleteList.InsertTail(monitor);
    monitor->m_deleteId = id;
}

// Under the lock: hands every monitor of the delete list its OnDelete, one
// thread at a time, so that the completed id only moves forward. False when
// another thread is at it; that thread empties the list.
bool ChangeMonitorProcessDeletes() {
    if (s_processingDeletes)
        return false;
    s_processingDeletes = true;
    s_processingThread = pthread_self();
    while (CChangeMonitor* monitor = s_deleteList.Head()) {
        s_deleteList.Unlink(monitor);
        ASSERT(monitor->m_deleteId);
        monitor->AddRef();
        s_monitorsLock.Leave();
        monitor->m_notify->OnDelete();
        s_monitorsLock.Enter();
        s_completedDeleteId = monitor->m_deleteId;
        // The last reference of a released monitor: destroys it.
        monitor->Release();
    }
    s_processingDeletes = false;
    return true;
}

// Under the lock: true when the calling thread is the one processing the
// delete list (from an OnDelete), which must not wait for itself.
bool ChangeMonitorProcessingHere() {
    return s_processingDeletes && pthread_equal(s_processingThread, pthread_self());
}

// Drains what inotify has: every event only asks for a pass. Watches that
// went away (their directory was removed) are made again by a later pass.
void ChangeMonitorReadEvents() {
    alignas(inotify_event) char buffer[CHANGE_MONITOR_EVENT_BYTES];
    for (;;) {
        const ssize_t got = read(s_notifyFd, buffer, sizeof(buffer));
        if (got <= 0)
            return;
        CCritSectLock lock(s_monitorsLock);
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += sizeof(inotify_event) + event->len;
            if (!(event->mask & IN_IGNORED))
                continue;
            for (CChangeMonitor* monitor = s_monitors.Head(); monitor; monitor = s_monitors.Next(monitor)) {
                if (monitor->m_dirWatch == event->wd)
                    monitor->m_dirWatch = -1;
                if (monitor->m_selfWatch == event->wd)
                    monitor->m_selfWatch = -1;
            }
        }
    }
}

// One watching pass: the delete list, then every monitor's last-write time;
// the notifies of changed paths are called without the lock.
void ChangeMonitorPass() {
    TFArray<CChangeMonitor*> changed;
    TFArray<uint64_t> times;
    {
        CCritSectLock lock(s_monitorsLock);
        ChangeMonitorProcessDeletes();
        for (CChangeMonitor* monitor = s_monitors.Head(); monitor; monitor = s_monitors.Next(monitor)) {
            monitor->m_checkRequested = 0;
            ChangeMonitorStat now = ChangeMonitorStatPath(monitor->m_osPath);
            // Watch first, then look: a change after it shows as an event.
            if (ChangeMonitorAddWatches(monitor, now.isDirectory))
                now = ChangeMonitorStatPath(monitor->m_osPath);
            if (now == monitor->m_stat)
                continue;
            monitor->m_stat = now;
            if (!monitor->TryAddRef())
                continue;
            changed.Add(monitor);
            times.Add(now.lastWrite);
        }
    }
    for (uint32_t i = 0; i < changed.Count(); ++i) {
        CChangeMonitor* monitor = changed[i];
        bool deleting;
        {
            // A notify that an earlier call here deleted hears nothing more.
            CCritSectLock lock(s_monitorsLock);
            deleting = monitor->m_deleteId != 0;
        }
        if (!deleting)
            monitor->m_notify->OnChange(monitor->m_path, static_cast<uint32_t>(times[i]),
                                        static_cast<uint32_t>(times[i] >> 32));
        monitor->Release();
    }
    CCritSectLock lock(s_monitorsLock);
    // A check asked for after this pass looked at the monitors waits for the
    // next one.
    bool pending = false;
    for (CChangeMonitor* monitor = s_monitors.Head(); monitor && !pending; monitor = s_monitors.Next(monitor))
        pending = monitor->m_checkRequested != 0;
    if (!pending)
        SignalSet(&s_passDone);
}

uint32_t ChangeMonitorWatcherProc(IThreadContext* context, void*) {
    t_onWatcher = true;
    Platform::CThread* thread = Platform::CThread::FromContext(context);
    while (s_run && !thread->IsStopRequested()) {
        pollfd fds[2] = {{s_notifyFd, POLLIN, 0}, {s_wakeFd, POLLIN, 0}};
        thread->ClearRunning();
        const int ready = poll(fds, 2, static_cast<int>(CHANGE_MONITOR_POLL_MS));
        thread->StampRunning();
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            uint64_t count;
            while (read(s_wakeFd, &count, sizeof(count)) < 0 && errno == EINTR) {
            }
        }
        if (ready > 0 && (fds[0].revents & POLLIN))
            ChangeMonitorReadEvents();
        if (!s_run)
            break;
        ChangeMonitorPass();
    }
    CCritSectLock lock(s_monitorsLock);
    s_watcherAlive = false;
    t_onWatcher = false;
    return 0;
}

// Under the lock: starts the watcher when the platform runs. Without one,
// monitors still work, but nothing calls their notifies' OnChange.
void ChangeMonitorStartWatcher() {
    if (s_watcher)
        return;
    if (PlatformGetState() == PLATFORM_STATE_NOT_STARTED)
        PlatformInit();
    if (PlatformGetState() != PLATFORM_STATE_RUNNING)
        return;
    PlatformSetServiceShutdown(PLATFORM_SERVICE_CHANGE_MONITORS, ChangeMonitorShutdown);
    s_notifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    s_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s_notifyFd < 0 || s_wakeFd < 0) {
        LogPrintf(LOG_ERROR, "ChangeMonitor: no watcher (%d)", errno);
        if (s_notifyFd >= 0)
            close(s_notifyFd);
        if (s_wakeFd >= 0)
            close(s_wakeFd);
        s_notifyFd = s_wakeFd = -1;
        return;
    }
    SignalCreate(&s_passDone, 1, 0, nullptr);
    s_run = 1;
    s_watcherAlive = true;
    ThreadCreate(ChangeMonitorWatcherProc, nullptr, u"ChangeMonitor", &s_watcher);
}

}  // namespace

namespace Platform {

CChangeMonitor::CChangeMonitor(const wchar* path, IChangeNotify* notify) : m_notify(notify) {
    // An empty root leaves the path as it is (joining would make an
    // absolute path relative).
    if (s_root[0])
        PathAppend(m_path, s_root, path, PATH_MAX_CHARS);
    else
        StrCopy(m_path, path, PATH_MAX_CHARS);

    wchar full[PATH_MAX_CHARS];
    if (PathGetFullPath(m_path, PATH_MAX_CHARS, full)) {
        uint32_t length = StrUtf16ToUtf8(m_osPath, full, sizeof(m_osPath));
        while (length > 1 && m_osPath[length - 1] == '/')
            m_osPath[--length] = 0;
        const char* slash = std::strrchr(m_osPath, '/');
        m_nameOffset = slash ? static_cast<uint32_t>(slash - m_osPath) + 1 : 0;
    }
}

CChangeMonitor::~CChangeMonitor() {
    ChangeMonitorRemoveWatches(this);
    m_monitorsLink.Unlink();
    m_deleteLink.Unlink();
}

bool CChangeMonitor::TryAddRef() {
    uint32_t count = m_refCount.count;
    while (count) {
        if (__atomic_compare_exchange_n(&m_refCount.count, &count, count + 1, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            return true;
    }
    return false;
}

void CChangeMonitor::Release() {
    if (RefCountDecrement(&m_refCount))
        return;
    CCritSectLock lock(s_monitorsLock);
    if (m_deleteId) {
        MemDelete(this);
        return;
    }
    ChangeMonitorQueueDelete(this);
    if (ChangeMonitorHasWatcher())
        ChangeMonitorWakeWatcher();
    else
        ChangeMonitorProcessDeletes();
}

void CChangeMonitor::Check(int wait) {
    {
        CCritSectLock lock(s_monitorsLock);
        // A monitor out of service is checked no more.
        if (m_deleteId)
            return;
        s_monitors.InsertTail(this);
        if (!s_watcherAlive || !s_run)
            return;
        m_checkRequested = 1;
        SignalReset(&s_passDone);
        ChangeMonitorWakeWatcher();
        // The watcher itself (from an OnChange) cannot wait for its own pass.
        if (!wait || t_onWatcher)
            return;
        ++s_checkWaiters;
    }
    SignalWait(&s_passDone);
    CCritSectLock lock(s_monitorsLock);
    --s_checkWaiters;
}

void CChangeMonitor::Delete() {
    bool wait;
    {
        CCritSectLock lock(s_monitorsLock);
        ASSERT(!m_deleteId);
        ChangeMonitorQueueDelete(this);
        if (ChangeMonitorHasWatcher()) {
            ChangeMonitorWakeWatcher();
            wait = true;
        } else {
            // Nothing else would process the list: do it here, unless this
            // thread is already at it further up (from an OnDelete).
            wait = !ChangeMonitorProcessingHere() && !ChangeMonitorProcessDeletes();
        }
    }
    if (!wait)
        return;
    const uint32_t deleteId = m_deleteId;
    while (static_cast<int32_t>(s_completedDeleteId - deleteId) < 0)
        ThreadSleep(1);
}

}  // namespace Platform

void ChangeMonitorCreate(const wchar* path, IChangeNotify* notify, IChangeMonitor** monitor) {
    ASSERT(path);
    ASSERT(notify);
    ASSERT(monitor);
    CChangeMonitor* created =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_FILE_SERVICE, CChangeMonitor)(path, notify);
    created->AddRef();
    CCritSectLock lock(s_monitorsLock);
    ChangeMonitorStartWatcher();
    // Watch first, then look: a change after this shows as an event.
    ChangeMonitorAddWatches(created, ChangeMonitorStatPath(created->m_osPath).isDirectory);
    created->m_stat = ChangeMonitorStatPath(created->m_osPath);
    s_monitors.InsertTail(created);
    *monitor = created;
}

void ChangeMonitorShutdown() {
    IThread* watcher;
    {
        CCritSectLock lock(s_monitorsLock);
        s_run = 0;
        watcher = s_watcher;
        ChangeMonitorWakeWatcher();
        // Checks waiting for a pass go on.
        SignalSet(&s_passDone);
    }
    if (watcher) {
        watcher->Stop();
        watcher->Release();
    }
    CCritSectLock lock(s_monitorsLock);
    s_watcher = nullptr;
    while (s_checkWaiters) {
        s_monitorsLock.Leave();
        ThreadSleep(1);
        s_monitorsLock.Enter();
    }
    SignalDestroy(&s_passDone);
    for (CChangeMonitor* monitor = s_monitors.Head(); monitor; monitor = s_monitors.Next(monitor))
        monitor->m_dirWatch = monitor->m_selfWatch = -1;
    if (s_notifyFd >= 0)
        close(s_notifyFd);
    if (s_wakeFd >= 0)
        close(s_wakeFd);
    s_notifyFd = s_wakeFd = -1;
    ChangeMonitorProcessDeletes();
    ASSERTMSG(!s_monitors.Head(), "!s_monitors.Head()");
}
