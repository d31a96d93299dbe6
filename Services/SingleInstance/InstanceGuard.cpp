/*
 * Keeps one process per window title through an flock on a lock file in a private folder, and lets
 * later processes ask the holder over a Unix socket to raise its window. InstanceGuardAcquire
 * tries the lock, then alternates between AskToRaise and TakeLock until the window is raised, the
 * lock comes free or the wait runs out. The winner goes through BecomeFirst, whose ListenProc
 * thread hands connections to ServeRequest. s_guardLock covers claiming and dropping guard slots;
 * the handler and the wait time are atomic.
 */
#include "Services/SingleInstance/SingleInstance.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr uint32_t INSTANCE_NAME_CHARS = 256;
constexpr uint32_t INSTANCE_TITLE_CHARS = 256;
constexpr uint32_t INSTANCE_PATH_CHARS = 4096;
constexpr uint32_t INSTANCE_WAIT_MS = 60000;
constexpr uint32_t INSTANCE_STEP_MS = 250;
constexpr uint32_t INSTANCE_LOCK_POLL_MS = 25;
// How long either side waits for the other during one raise request.
constexpr int INSTANCE_TALK_MS = 2000;
constexpr uint32_t INSTANCE_MAX_GUARDS = 4;
constexpr uint32_t INSTANCE_FILE_TITLE_CHARS = 16;
constexpr char INSTANCE_REQUEST[] = "raise window\n";
// Leaves out the terminator: the title follows the 13 characters of the request directly, and one
// zero byte ends both.
constexpr uint32_t INSTANCE_REQUEST_CHARS = sizeof(INSTANCE_REQUEST) - 1;

// A guard this process holds.
struct Guard {
    bool used;
    char title[INSTANCE_TITLE_CHARS];
    char socketPath[sizeof(sockaddr_un::sun_path)];
    int lockFd;
    int listenFd;
    int stopFd;
    bool threadStarted;
    pthread_t thread;
};

constinit CriticalSection s_guardLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
Guard s_guards[INSTANCE_MAX_GUARDS];
InstanceGuardRaiseFn s_raiseHandler;
uint32_t s_waitMs = INSTANCE_WAIT_MS;
char s_fallbackBase[INSTANCE_PATH_CHARS] = "/tmp";

// 64-bit FNV-1a. Bytes are read as unsigned so that the result does not depend on the sign of
// char; processes must agree on it to find each other's files.
uint64_t HashName(const char* name) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        hash = (hash ^ *p) * 1099511628211ull;
    return hash;
}

// A directory (not a link) of this user that no one else may enter.
bool IsPrivateFolder(const char* path) {
    struct stat st;
    // lstat does not follow a link, so a link to a good folder fails the directory test. The mask
    // covers group and other bits: 0700 leaves 0 and passes, 0755 leaves 055 and is refused.
    return !lstat(path, &st) && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & 077);
}

}  // namespace

bool InstanceGetPrivateFolder(char* folder, uint32_t chars) {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        StrCopy(folder, runtime, chars);
        return true;
    }
    char base[INSTANCE_PATH_CHARS];
    {
        CCritSectLock lock(&s_guardLock);
        StrCopy(base, s_fallbackBase, INSTANCE_PATH_CHARS);
    }
    StrPrintf(folder, chars, "%s/VlmDemo-%u", base, static_cast<uint32_t>(geteuid()));
    // A folder that already exists is accepted here, but mkdir says nothing about its owner or
    // mode, so the check after it is what decides.
    if (mkdir(folder, 0700) && errno != EEXIST) {
        LogPrintf(LOG_ERROR, "InstanceGuard: cannot make the folder %s, error %u", folder, uint32_t(errno));
        return false;
    }
    if (!IsPrivateFolder(folder)) {
        LogPrintf(LOG_ERROR, "InstanceGuard: %s is not a private folder of this user", folder);
        return false;
    }
    return true;
}

namespace {

// The file name part for a mutex name: its safe characters, cut short, and
// a hash of the whole name.
void FileBaseName(const char* name, char* base, uint32_t chars) {
    constexpr uint32_t PREFIX_CHARS = sizeof("HB-Mutex-Window-") - 1;
    char safe[PREFIX_CHARS + INSTANCE_FILE_TITLE_CHARS + 1];
    uint32_t n = 0;
    for (const char* p = name; *p && n < sizeof(safe) - 1; ++p) {
        const char ch = *p;
        const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                          ch == '-' || ch == '_' || ch == '.';
        // A slash turns into '_', so the title "../../etc/passwd" gives ".._.._etc_passwd" and
        // cannot lead out of the folder. "a b" and "a_b" look alike here and differ only in the
        // hash.
        safe[n++] = keep ? ch : '_';
    }
    safe[n] = 0;
    StrPrintf(base, chars, "%s-%016llx", safe, static_cast<unsigned long long>(HashName(name)));
}

// Takes the lock within waitMs (0: one try). 1 taken, 0 held by another,
// -1 failed.
int TakeLock(int fd, uint32_t waitMs) {
    const uint32_t start = TimeGetMs();
    for (;;) {
        if (!flock(fd, LOCK_EX | LOCK_NB))
            return 1;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return -1;
        const uint32_t spent = TimeGetMs() - start;
        if (spent >= waitMs)
            return 0;
        const uint32_t left = waitMs - spent;
        // flock has no timeout, so the wait is made of short sleeps, the last one cut to the time
        // left: with 10 ms to go it sleeps 10, not 25.
        usleep((left < INSTANCE_LOCK_POLL_MS ? left : INSTANCE_LOCK_POLL_MS) * 1000);
    }
}

// Waits for the descriptor to become readable; false on timeout or error.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd pfd = {fd, POLLIN, 0};
    for (;;) {
        const int n = poll(&pfd, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

// Reads a zero-terminated request of at most chars bytes.
bool ReadRequest(int fd, char* buffer, uint32_t chars) {
    uint32_t have = 0;
    while (have < chars) {
        if (!WaitReadable(fd, INSTANCE_TALK_MS))
            return false;
        const ssize_t n = recv(fd, buffer + have, chars - have, 0);
        if (n <= 0)
            return false;
        for (ssize_t i = 0; i < n; ++i) {
            if (!buffer[have + i])
                return true;
        }
        have += static_cast<uint32_t>(n);
    }
    return false;
}

void ServeRequest(Guard* guard, int conn) {
    // Only this user's processes may ask; the folder already keeps others
    // out.
    ucred peer;
    socklen_t size = sizeof(peer);
    if (getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &peer, &size) || peer.uid != geteuid())
        return;
    // Fits the longest request exactly: 13 characters, 255 of title and the zero make 269 bytes.
    char request[INSTANCE_REQUEST_CHARS + INSTANCE_TITLE_CHARS];
    if (!ReadRequest(conn, request, sizeof(request)) || StrCmp(request, INSTANCE_REQUEST, INSTANCE_REQUEST_CHARS))
        return;
    const char* title = request + INSTANCE_REQUEST_CHARS;
    char found = '0';
    if (!StrCmp(title, guard->title, INSTANCE_TITLE_CHARS - 1)) {
        const InstanceGuardRaiseFn handler = __atomic_load_n(&s_raiseHandler, __ATOMIC_ACQUIRE);
        if (handler && handler(guard->title))
            found = '1';
    }
    // Without MSG_NOSIGNAL, an asker that had given up and closed would bring SIGPIPE on this
    // process.
    send(conn, &found, 1, MSG_NOSIGNAL);
}

// Serves one connection at a time until stopFd is readable. It reads the slot without s_guardLock:
// BecomeFirst fills in what it needs before starting the thread, and InstanceGuardResetForTest
// joins the thread before clearing the slot.
void* ListenProc(void* param) {
    Guard* guard = static_cast<Guard*>(param);
    pollfd fds[2] = {{guard->listenFd, POLLIN, 0}, {guard->stopFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        if (fds[0].revents & POLLIN) {
            const int conn = accept4(guard->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (conn >= 0) {
                ServeRequest(guard, conn);
                close(conn);
            }
        }
    }
    return nullptr;
}

bool FillAddress(sockaddr_un* address, const char* path) {
    *address = {};
    address->sun_family = AF_UNIX;
    if (StrLen(path) >= sizeof(address->sun_path))
        return false;
    StrCopy(address->sun_path, path, sizeof(address->sun_path));
    return true;
}

// This process holds the lock: keep it and listen for raise requests.
void BecomeFirst(const char* title, int lockFd, const char* socketPath) {
    CCritSectLock lock(&s_guardLock);
    Guard* guard = nullptr;
    for (Guard& slot : s_guards) {
        if (!slot.used) {
            guard = &slot;
            break;
        }
    }
    if (!guard) {
        // Held all the same, until the process ends.
        LogPrintf(LOG_ERROR, "InstanceGuard: too many guards; \"%s\" answers no requests", title);
        return;
    }
    *guard = {};
    guard->used = true;
    guard->lockFd = lockFd;
    // Zero is a valid descriptor, so unopened ones are marked -1 before any early return;
    // InstanceGuardResetForTest closes only those from 0 up.
    guard->listenFd = -1;
    guard->stopFd = -1;
    StrCopy(guard->title, title, INSTANCE_TITLE_CHARS);

    sockaddr_un address;
    // A failure from here on leaves the slot in use: the title stays locked, but nobody answers
    // requests for it.
    if (!FillAddress(&address, socketPath)) {
        LogPrintf(LOG_ERROR, "InstanceGuard: socket path too long: %s", socketPath);
        return;
    }
    StrCopy(guard->socketPath, socketPath, sizeof(guard->socketPath));
    // Whatever is left there belongs to an instance that has ended.
    unlink(socketPath);
    guard->listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    guard->stopFd = eventfd(0, EFD_CLOEXEC);
    // bind fails when the path exists, which is why the old socket was removed first. That is only
    // right because the lock is already held.
    if (guard->listenFd < 0 || guard->stopFd < 0 ||
        bind(guard->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) ||
        listen(guard->listenFd, 8)) {
        LogPrintf(LOG_ERROR, "InstanceGuard: cannot listen on %s, error %u", socketPath, uint32_t(errno));
        return;
    }
    if (!pthread_create(&guard->thread, nullptr, ListenProc, guard)) {
        guard->threadStarted = true;
        pthread_setname_np(guard->thread, "InstanceGuard");
    }
}

// Asks the holder to raise its window; true when it did.
bool AskToRaise(const char* socketPath, const char* title) {
    sockaddr_un address;
    if (!FillAddress(&address, socketPath))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool raised = false;
    if (!connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address))) {
        char request[INSTANCE_REQUEST_CHARS + INSTANCE_TITLE_CHARS];
        StrCopy(request, INSTANCE_REQUEST, sizeof(request));
        StrCopy(request + INSTANCE_REQUEST_CHARS, title, INSTANCE_TITLE_CHARS);
        // Counts the terminator, by which ReadRequest knows the end: "Velgrimmar 2 Demo" makes 13
        // + 17 + 1 = 31 bytes.
        const size_t bytes = StrLen(request) + 1;
        char reply = 0;
        raised = send(fd, request, bytes, MSG_NOSIGNAL) == static_cast<ssize_t>(bytes) &&
                 WaitReadable(fd, INSTANCE_TALK_MS) && recv(fd, &reply, 1, 0) == 1 && reply == '1';
    }
    close(fd);
    return raised;
}

}  // namespace

int InstanceGuardAcquire(const char* title, int* notFound) {
    ASSERTMSG(title, "title");
    ASSERTMSG(notFound, "notFound");
    char name[INSTANCE_NAME_CHARS];
    StrPrintf(name, INSTANCE_NAME_CHARS, "HB-Mutex-Window-%s", title);
    char shortTitle[INSTANCE_TITLE_CHARS];
    StrCopy(shortTitle, title, INSTANCE_TITLE_CHARS);

    char folder[INSTANCE_PATH_CHARS];
    if (!InstanceGetPrivateFolder(folder, INSTANCE_PATH_CHARS)) {
        *notFound = 1;
        return 1;
    }
    char base[INSTANCE_NAME_CHARS];
    FileBaseName(name, base, INSTANCE_NAME_CHARS);
    char lockPath[INSTANCE_PATH_CHARS];
    char socketPath[INSTANCE_PATH_CHARS];
    StrPrintf(lockPath, INSTANCE_PATH_CHARS, "%s/%s.lock", folder, base);
    StrPrintf(socketPath, INSTANCE_PATH_CHARS, "%s/%s.sock", folder, base);

    // O_CLOEXEC matters for the lock: flock belongs to the open file, so a started program that
    // inherited it would keep the title taken after this process ends. O_NOFOLLOW refuses a link
    // in place of the file.
    int fd = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LogPrintf(LOG_ERROR, "CreateMutexA() failed with GetLastError() %x", uint32_t(errno));
        fd = open(lockPath, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            LogPrintf(LOG_ERROR, "OpenMutexA() failed with GetLastError() %x", uint32_t(errno));
            *notFound = 1;
            return 1;
        }
    }

    // Each call opens the file anew, and flock treats separate opens as rivals, so a second call
    // for a held title fails even within one process.
    int taken = TakeLock(fd, 0);
    const uint32_t start = TimeGetMs();
    const uint32_t waitMs = __atomic_load_n(&s_waitMs, __ATOMIC_RELAXED);
    // Each round asks, checks the time and then tries the lock for 250 ms. With a wait of 700 ms
    // and quick refusals the checks fall near 0, 250, 500 and 750 ms, and the last one ends the
    // loop.
    while (!taken) {
        if (AskToRaise(socketPath, shortTitle)) {
            close(fd);
            *notFound = 0;
            return 1;
        }
        if (TimeGetMs() - start >= waitMs)
            break;
        // When the holder ends, in whatever way, the lock is free.
        taken = TakeLock(fd, INSTANCE_STEP_MS);
    }
    if (taken > 0) {
        // BecomeFirst keeps fd even when it cannot listen, so it is not closed here. notFound is
        // left as the caller set it.
        BecomeFirst(shortTitle, fd, socketPath);
        return 0;
    }
    if (taken < 0)
        LogPrintf(LOG_ERROR, "InstanceGuard: cannot lock %s, error %u", lockPath, uint32_t(errno));
    close(fd);
    *notFound = 1;
    return 1;
}

void InstanceGuardSetRaiseHandler(InstanceGuardRaiseFn handler) {
    // Pairs with the acquire load in ServeRequest, so the listener thread sees what the caller
    // wrote before this store.
    __atomic_store_n(&s_raiseHandler, handler, __ATOMIC_RELEASE);
}

InstanceGuardRaiseFn InstanceGuardGetRaiseHandler() {
    return __atomic_load_n(&s_raiseHandler, __ATOMIC_ACQUIRE);
}

void InstanceGuardSetWaitForTest(uint32_t ms) {
    __atomic_store_n(&s_waitMs, ms, __ATOMIC_RELAXED);
}

void InstanceGuardSetFallbackBaseForTest(const char* folder) {
    CCritSectLock lock(&s_guardLock);
    StrCopy(s_fallbackBase, folder ? folder : "/tmp", INSTANCE_PATH_CHARS);
}

void InstanceGuardResetForTest() {
    CCritSectLock lock(&s_guardLock);
    for (Guard& guard : s_guards) {
        if (!guard.used)
            continue;
        if (guard.threadStarted) {
            const uint64_t one = 1;
            (void)!write(guard.stopFd, &one, sizeof(one));
            // The thread still polls both descriptors, so they may be closed only after it has
            // ended.
            pthread_join(guard.thread, nullptr);
        }
        if (guard.listenFd >= 0) {
            close(guard.listenFd);
            unlink(guard.socketPath);
        }
        if (guard.stopFd >= 0)
            close(guard.stopFd);
        // Comes after the unlink: closing this frees the title, and a new holder could then bind
        // the same socket path and lose it to a late unlink. The lock file itself stays.
        close(guard.lockFd);
        guard = {};
    }
}
