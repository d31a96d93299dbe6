/*
 * Runs external commands for the diagnostics and gathers their output in a text report. CommandRun
 * starts the child with pipes, lets one reader thread per pipe append to the report under a shared
 * lock, and waits for the child or a cancel event. The events are eventfd descriptors, so a poll
 * can wait for them together with a process descriptor. A report is a character array kept
 * zero-terminated by the append functions, and ReportWrite turns it into log text with CR LF line
 * ends and saves it.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/DiagLib/DiagInternal.h"
#include "Services/File3/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp, so a command runs with this process's environment.
extern char** environ;

namespace Diag {

//============================================================================
// Events
//============================================================================

bool CEvent::Create(bool manualReset) {
    // Closes a descriptor from an earlier Create, which makes a second Create start from an unset
    // event.
    Destroy();
    // Auto-reset events count their sets, so that every set is taken once.
    m_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | (manualReset ? 0 : EFD_SEMAPHORE));
    m_manualReset = manualReset;
    return m_fd >= 0;
}

void CEvent::Destroy() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

void CEvent::Set() {
    if (m_fd < 0)
        return;
    // A manual-reset event is only set or unset, so a second set adds nothing. An auto-reset one
    // counts up: after three sets, three calls of TryTake succeed.
    if (m_manualReset && IsSet())
        return;
    const uint64_t one = 1;
    while (write(m_fd, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
}

void CEvent::Reset() {
    if (m_fd < 0)
        return;
    uint64_t value;
    // For a manual-reset event one read clears the whole counter. In semaphore mode each read
    // takes off just 1, so the loop goes on until the nonblocking read fails at 0.
    while (read(m_fd, &value, sizeof(value)) > 0 && !m_manualReset) {
    }
}

bool CEvent::IsSet() const {
    if (m_fd < 0)
        return false;
    pollfd fd{m_fd, POLLIN, 0};
    return poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
}

bool CEvent::TryTake() {
    if (m_fd < 0)
        return false;
    // A manual-reset event stays set for every waiter until Reset, so it is only looked at. The
    // read below takes one set from an auto-reset event and fails without blocking when another
    // thread was quicker.
    if (m_manualReset)
        return IsSet();
    uint64_t value;
    return read(m_fd, &value, sizeof(value)) == sizeof(value);
}

// Waits for one of two events and takes it; when both are set, the first wins. Either may be null,
// and a failed poll is reported like a timeout.
int EventWaitEither(CEvent* first, CEvent* second, uint32_t timeoutMs) {
    const uint32_t start = TimeGetMs();
    for (;;) {
        pollfd fds[2];
        nfds_t count = 0;
        // poll ignores a descriptor of -1, so a null first event still fills slot 0 and the second
        // event stays at index 1.
        fds[count++] = pollfd{first ? first->GetFd() : -1, POLLIN, 0};
        if (second)
            fds[count++] = pollfd{second->GetFd(), POLLIN, 0};
        // The wait is worked out anew on each turn, so interruptions and events lost to another
        // thread do not stretch the total: after 1200 of 5000 ms, 3800 remain. The unsigned
        // difference stays right when the clock wraps.
        const uint32_t elapsed = TimeGetMs() - start;
        int wait = -1;
        if (timeoutMs != SIGNAL_INFINITE)
            wait = elapsed >= timeoutMs ? 0 : static_cast<int>(timeoutMs - elapsed);
        const int ready = poll(fds, count, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return DIAG_WAIT_TIMEOUT;
        // poll only says that the event was set. If another thread takes it first, TryTake fails
        // and the loop waits for the rest of the time.
        if (first && (fds[0].revents & POLLIN) && first->TryTake())
            return DIAG_WAIT_FIRST;
        if (second && (fds[1].revents & POLLIN) && second->TryTake())
            return DIAG_WAIT_SECOND;
    }
}

//============================================================================
// The report
//============================================================================

void ReportInit(TStrArray8* report, uint32_t capacity) {
    report->SetCapacity(capacity > 0 ? capacity : 1, 1);
    (*report)[0] = 0;
}

void ReportAppendBytes(TStrArray8* report, const void* data, uint32_t bytes) {
    // Keeps a single zero at the end: the old one is removed, the bytes follow, and a new one is
    // added. \"ab\" with its zero and then \"cd\" gives \"abcd\" and one zero. The count is
    // checked first because an empty array has no top.
    if (report->Count() && !report->Top())
        report->Truncate(report->Count() - 1);
    report->AddArray(static_cast<const char*>(data), bytes);
    report->Add(0);
}

void ReportToLogBytes(const char* text, uint32_t bytes, TStrArray8* out) {
    out->SetCount(0);
    for (uint32_t i = 0; i < bytes; ++i) {
        const char ch = text[i];
        // Dropping every carriage return and adding one before each line feed gives the same
        // result for both kinds of input: \"a\\n\" and \"a\\r\\n\" both become \"a\\r\\n\". The
        // report's closing zero goes too.
        if (ch == 0 || ch == '\r')
            continue;
        if (ch == '\n')
            out->Add('\r');
        out->Add(ch);
    }
}

bool ReportWrite(const wchar* path, const TStrArray8& report) {
    uint32_t error = 0;
    File::CFileHandle* file = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    if (!file)
        return false;
    TStrArray8 bytes;
    // The added eighth makes room for the new carriage returns when lines average eight characters
    // or more: 800 characters reserve 916.
    bytes.SetCapacity(report.Count() + report.Count() / 8 + 16, 0);
    ReportToLogBytes(report.Ptr(), report.Count(), &bytes);
    FileWrite(file, bytes.Ptr(), bytes.Count(), 0);
    // The write runs in the background: waiting for the content makes sure
    // the report is on disk before the results are offered or the program
    // ends.
    uint32_t written = 0;
    FileReleaseData(file, FileReadAll(file, &written));
    HandleRelease(file);
    return true;
}

//============================================================================
// The command runner
//============================================================================

namespace {

// Owns nothing: both readers point to the same report and lock in the caller, and CommandRun
// closes the descriptors. The record has to outlive its thread.
struct CommandReader {
    int fd;
    TStrArray8* report;
    CCritSect* lock;
};

void ReaderAppend(CommandReader* reader, const char* data, uint32_t bytes) {
    // Both streams are read at the same time. Holding the lock for the whole append keeps a line
    // from standard output from being split by one from standard error.
    CCritSectLock lock(*reader->lock);
    ReportAppendBytes(reader->report, data, bytes);
}

// Passes on every complete line as it comes, a full buffer without a line
// feed whole, and what is left at the end.
uint32_t ReaderProc(IThreadContext*, void* param) {
    CommandReader* reader = static_cast<CommandReader*>(param);
    char* buffer = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, DIAG_READ_BYTES, MEM_CATEGORY_SERVICES));
    uint32_t used = 0;
    for (;;) {
        const ssize_t got = read(reader->fd, buffer + used, DIAG_READ_BYTES - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        used += static_cast<uint32_t>(got);
        // With \"ab\\ncd\" in the buffer, \"ab\\n\" is passed on and \"cd\" moves to the front to
        // wait for the rest of its line.
        const char* lastFeed = static_cast<const char*>(memrchr(buffer, '\n', used));
        if (lastFeed) {
            const uint32_t lineBytes = static_cast<uint32_t>(lastFeed - buffer) + 1;
            ReaderAppend(reader, buffer, lineBytes);
            memmove(buffer, buffer + lineBytes, used - lineBytes);
            used -= lineBytes;
        } else if (used == DIAG_READ_BYTES) {
            // Emptying a full buffer also keeps the next read from asking for 0 bytes, which would
            // return 0 and look like the end of the stream.
            ReaderAppend(reader, buffer, used);
            used = 0;
        }
    }
    if (used)
        ReaderAppend(reader, buffer, used);
    MemFree(buffer);
    return 0;
}

void ClosePipe(int* fds) {
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) {
            close(fds[i]);
            // The -1 marks the end as closed, so a second call, or one on a pipe that was not
            // made, does nothing.
            fds[i] = -1;
        }
    }
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    // The descriptor becomes readable when the process ends, which lets one poll wait for the
    // child and the cancel event together.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

// Waits for the child or the cancel event: 1 when the child ended (status
// filled), 0 for the cancel event, -1 when the wait failed.
int WaitChild(pid_t pid, CEvent* cancel, int* status) {
    const int pidFd = OpenPidFd(pid);
    for (;;) {
        // Asked before each poll, so a child that has already ended is reaped and reported as
        // ended even if the cancel event is set as well.
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid) {
            if (pidFd >= 0)
                close(pidFd);
            return 1;
        }
        if (done < 0 && errno != EINTR) {
            if (pidFd >= 0)
                close(pidFd);
            return -1;
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (cancel)
            fds[count++] = pollfd{cancel->GetFd(), POLLIN, 0};
        if (pidFd >= 0)
            fds[count++] = pollfd{pidFd, POLLIN, 0};
        // Without a process descriptor the child is looked at every 20 ms.
        const int ready = poll(fds, count, pidFd >= 0 ? -1 : 20);
        if (ready < 0 && errno != EINTR) {
            if (pidFd >= 0)
                close(pidFd);
            return -1;
        }
        // The cancel event is added first, so it is at index 0 whenever there is one. It is only
        // looked at, not taken, and stays set for the caller.
        if (cancel && ready > 0 && (fds[0].revents & POLLIN)) {
            if (pidFd >= 0)
                close(pidFd);
            return 0;
        }
    }
}

}  // namespace

// Runs one command to its end or until cancel is set, with its output and failures added to the
// report. With a stdoutFd of 0 or more, standard output goes there instead and only standard error
// is reported; that descriptor stays open for the caller.
void CommandRun(const char* command, const char* extraArgument, TStrArray8* report, CEvent* cancel, int stdoutFd) {
    // The argument vector: the command split at blanks, then the extra
    // argument as one word. No shell ever sees it.
    char words[DIAG_COMMAND_CHARS];
    StrCopy(words, command ? command : "", sizeof(words));
    // Room for DIAG_MAX_ARGS words, the extra argument and the closing null. With \"ls -l\" and
    // the extra argument \"a b\", the child gets three arguments, the last with its blank kept.
    char* argv[DIAG_MAX_ARGS + 2];
    uint32_t argc = 0;
    for (char* p = words; *p && argc < DIAG_MAX_ARGS;) {
        while (*p == ' ' || *p == '\t')
            *p++ = 0;
        if (!*p)
            break;
        argv[argc++] = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    if (extraArgument && extraArgument[0])
        argv[argc++] = const_cast<char*>(extraArgument);
    argv[argc] = nullptr;

    CCritSect lock;
    {
        TStrArray8 shown;
        for (uint32_t i = 0; i < argc; ++i)
            StrPrintfAppend(&shown, i ? " %s" : "%s", argv[i]);
        StrPrintfAppend(report, "*--> %s <--*\n", argc ? shown.Ptr() : "");
    }
    if (!argc)
        return;

    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (pipe2(inPipe, O_CLOEXEC) || (stdoutFd < 0 && pipe2(outPipe, O_CLOEXEC)) || pipe2(errPipe, O_CLOEXEC)) {
        // The failure is written before the pipes are closed, as errno is read for the call and
        // close could change it.
        AppendFailure(report, &lock, "CreatePipe", errno, nullptr);
        ClosePipe(inPipe);
        ClosePipe(outPipe);
        ClosePipe(errPipe);
        return;
    }

    // The child gets the three pipe ends as its standard streams and no
    // other descriptor, its own process group and default signals.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    int error = posix_spawn_file_actions_init(&actions);
    if (!error) {
        error = posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
        if (!error)
            error = posix_spawn_file_actions_adddup2(&actions, stdoutFd >= 0 ? stdoutFd : outPipe[1], 1);
        if (!error)
            error = posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        // Must be the last action: the actions run in order, and the pipe ends have to be
        // duplicated before everything from 3 up is closed.
        if (!error)
            error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (error)
            posix_spawn_file_actions_destroy(&actions);
    }
    if (error) {
        AppendFailure(report, &lock, "DupHandle", error, nullptr);
        ClosePipe(inPipe);
        ClosePipe(outPipe);
        ClosePipe(errPipe);
        return;
    }
    pid_t pid = 0;
    error = posix_spawnattr_init(&attr);
    if (!error) {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        // Group 0 makes the child the leader of a new group whose id is its own pid, which is what
        // the kill of -pid below relies on.
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
        // Looks argv[0] up in PATH and returns the error number itself, so errno is not used here.
        error = posix_spawnp(&pid, argv[0], &actions, &attr, argv, environ);
        posix_spawnattr_destroy(&attr);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends, and the input the child reads no more than an end.
    close(inPipe[0]);
    close(inPipe[1]);
    // A reader sees the end of its stream only when no write end is open any more. Keeping these
    // here would leave the readers waiting after the child has ended.
    if (outPipe[1] >= 0) {
        close(outPipe[1]);
        outPipe[1] = -1;
    }
    close(errPipe[1]);
    errPipe[1] = -1;
    if (error) {
        AppendFailure(report, &lock, "Exec", error, argv[0]);
        ClosePipe(outPipe);
        ClosePipe(errPipe);
        return;
    }

    CommandReader readers[2] = {{outPipe[0], report, &lock}, {errPipe[0], report, &lock}};
    IThread* threads[2] = {nullptr, nullptr};
    for (uint32_t i = 0; i < 2; ++i) {
        if (readers[i].fd >= 0)
            ThreadCreate(ReaderProc, &readers[i], u"Reader", &threads[i]);
    }

    int status = 0;
    const int waited = WaitChild(pid, cancel, &status);
    if (waited != 1) {
        if (waited < 0) {
            CCritSectLock hold(lock);
            StrPrintfAppend(report, "'%s' failed to end\n", argv[0]);
        }
        // The whole group, so that nothing the tool started keeps the pipes.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        // Reaps the killed child, which would otherwise stay behind as a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    for (IThread* thread : threads) {
        if (thread) {
            // The readers are stopped before their pipe ends are closed, since a freed descriptor
            // number could be given to another file while a reader still used it.
            thread->Stop();
            thread->Release();
        }
    }
    ClosePipe(outPipe);
    ClosePipe(errPipe);
    if (waited == 1) {
        // An ending by signal is shown the way shells do it: 128 plus the signal, so 9 gives 137.
        // A child killed above is left out, as its status would only tell of that kill.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (code)
            StrPrintfAppend(report, "'%s' exit code %d", argv[0], code);
    }
}

void AppendFailure(TStrArray8* report, CCritSect* lock, const char* function, int error, const char* program) {
    char message[128];
    // Only a failed start passes a program, so a missing one reads \"Exec() failed 2\" and then
    // its name with \"not found\"; other errors get the system's text. The lock may be null when
    // no other thread uses the report.
    if (error == ENOENT && program)
        StrPrintf(message, sizeof(message), "'%s' not found", program);
    else
        StrCopy(message, strerror(error), sizeof(message));
    if (lock)
        lock->Enter();
    StrPrintfAppend(report, "%s() failed %u\n%s\n", function, static_cast<uint32_t>(error), message);
    if (lock)
        lock->Leave();
}

}  // namespace Diag
