/*
 * Starts other programs with posix_spawn, at once or when this process exits, and can hand the one
 * started at exit a block of secret bytes. Registering a launch fills the static texts and sets
 * s_atExitPending; LaunchAtExit, run by the exit handler or by LaunchAtExitNow, takes the flag and
 * starts the program. The secrets wait in a memory file, which Launch duplicates to a fixed
 * descriptor named in the child's environment. The started program reads them back with
 * LaunchTakeSecrets. Secrets must be set before the launch happens, as it closes the file
 * afterwards.
 */
#include "Services/Launch/Launch.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/CmdLine.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

wchar s_atExitExecutable[LAUNCH_MAX_CHARS];
wchar s_atExitCommandLine[LAUNCH_MAX_CHARS];
std::once_flag s_atExitOnce;
// Set while a launch at exit waits to be started.
std::atomic<bool> s_atExitPending = false;
// The memory file holding the secrets for the program launched at exit.
int s_atExitSecrets = -1;
// Above the descriptors a launch hands over, so that moving it into place
// never lands on itself.
constexpr int LAUNCH_SECRETS_FD_FLOOR = 10;
// The most a launched program takes over.
constexpr uint32_t LAUNCH_SECRETS_MAX_BYTES = 64 * 1024;

// Collects the exit status of a started program, so that it leaves no
// zombie behind while this process runs on.
void* ReapChild(void* param) {
    const pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(param));
    // A signal can interrupt the wait before the program has ended, so only that error repeats it.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

void StartReaper(pid_t pid) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr))
        return;
    // Nobody joins this thread, so it is detached and frees its own resources when the program
    // ends.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (!pthread_create(&thread, &attr, ReapChild, reinterpret_cast<void*>(static_cast<intptr_t>(pid))))
        pthread_setname_np(thread, "LaunchReap");
    pthread_attr_destroy(&attr);
}

// The environment of a launch: this process's, with the secrets channel
// named only when one is handed over.
void BuildEnvironment(bool secrets, TFArray<char*>* env, char* entry, uint32_t entryBytes) {
    const size_t nameBytes = strlen(LAUNCH_SECRETS_ENV);
    for (char** e = environ; e && *e; ++e) {
        // The '=' test keeps variables that merely start with the same name. An inherited entry is
        // dropped even without secrets, so the child is not pointed at a channel it was never
        // given.
        if (strncmp(*e, LAUNCH_SECRETS_ENV, nameBytes) || (*e)[nameBytes] != '=')
            env->Add(*e);
    }
    if (secrets) {
        StrPrintf(entry, entryBytes, "%s=%d", LAUNCH_SECRETS_ENV, LAUNCH_SECRETS_FD);
        // The table stores only the pointer, so the caller's entry buffer must live until the
        // program has been spawned.
        env->Add(entry);
    }
    env->Add(nullptr);
}

// A negative secrets value means no channel. The descriptor stays the caller's to close, whether
// or not the launch works.
int Launch(const wchar* executable, const wchar* commandLine, bool reap, int secrets) {
    ASSERTMSG(executable, "executable");
    wchar line[LAUNCH_MAX_CHARS];
    StrCopy(line, commandLine ? commandLine : u"", LAUNCH_MAX_CHARS);

    TStrArray8 path;
    path.SetCount(StrUtf8Bytes(executable));
    StrUtf16ToUtf8(path.Ptr(), executable, path.Count());

    // The arguments, one after another, then a table pointing at each.
    TStrArray8 args;
    const uint32_t argc = CmdLineSplit(line, &args);
    TFArray<char*> argv;
    // For the arguments "a" and "bc" the offsets are 0 and 2: each step skips one string and its
    // terminator. The pointers lead into args, which must not change until the spawn is done.
    for (uint32_t i = 0, offset = 0; i < argc; ++i) {
        argv.Add(args.Ptr() + offset);
        offset += StrLen(args.Ptr() + offset) + 1;
    }
    // Programs expect their own name as the first argument, so an empty command line gets the
    // path.
    if (!argc)
        argv.Add(path.Ptr());
    argv.Add(nullptr);

    char secretsEntry[64];
    TFArray<char*> env;
    BuildEnvironment(secrets >= 0, &env, secretsEntry, sizeof(secretsEntry));

    // The new program gets the standard streams, the secrets channel when
    // there is one, and no other descriptor.
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    pid_t pid = 0;
    if (!error) {
        // The actions run in the child in this order. The duplicate must come before the closing,
        // which would otherwise take away its source; dup2 also leaves the copy without
        // close-on-exec, so it survives into the new program.
        if (secrets >= 0)
            error = posix_spawn_file_actions_adddup2(&actions, secrets, LAUNCH_SECRETS_FD);
        // Closing starts at 4 when descriptor 3 carries the secrets, and at 3 otherwise.
        if (!error)
            error = posix_spawn_file_actions_addclosefrom_np(&actions, secrets >= 0 ? LAUNCH_SECRETS_FD + 1 : 3);
        if (!error)
            error = posix_spawn(&pid, path.Ptr(), &actions, nullptr, argv.Ptr(), env.Ptr());
        posix_spawn_file_actions_destroy(&actions);
    }
    // The spawn functions return their error number instead of setting errno.
    if (error)
        LogPrintf(LOG_ERROR, u"LaunchApplication failed for %s with error %u (%s)", executable,
                  static_cast<uint32_t>(error), line);
    // The split arguments repeat the text of line, so both copies are wiped on success and failure
    // alike.
    MemWipe(line, sizeof(line));
    if (args.Count())
        MemWipe(args.Ptr(), args.Count());
    if (error)
        return 0;
    if (reap)
        StartReaper(pid);
    return 1;
}

// At exit the started program outlives this process, which has no time
// left to collect it.
void LaunchAtExit() {
    // The exchange lets one caller through for each registration, whether LaunchAtExitNow or the
    // exit handler comes first.
    if (!s_atExitPending.exchange(false))
        return;
    Launch(s_atExitExecutable, s_atExitCommandLine, false, s_atExitSecrets);
    MemWipe(s_atExitCommandLine, sizeof(s_atExitCommandLine));
    // The started program has its own descriptor for the same memory file, so closing this one
    // does not take the bytes from it.
    if (s_atExitSecrets >= 0)
        close(s_atExitSecrets);
    s_atExitSecrets = -1;
}

// Overwrites a memory file's bytes before letting them go.
void WipeMemoryFile(int fd) {
    struct stat info = {};
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        static const uint8_t s_zeros[4096] = {};
        // A file of 10000 bytes takes writes of 4096, 4096 and 1808. A failed write ends the loop,
        // but the file is still cut to nothing below. The descriptor stays open for the caller to
        // close.
        for (off_t at = 0; at < info.st_size; at += static_cast<off_t>(sizeof(s_zeros))) {
            const off_t left = info.st_size - at;
            if (pwrite(fd, s_zeros, left < static_cast<off_t>(sizeof(s_zeros)) ? static_cast<size_t>(left)
                                                                                  : sizeof(s_zeros),
                       at) < 0)
                break;
        }
    }
    if (ftruncate(fd, 0) != 0)
        LogPrintf(LOG_ERROR, "Launch: the secrets channel could not be emptied (error %u)",
                  static_cast<uint32_t>(errno));
}

}  // namespace

int LaunchApplication(const wchar* executable, const wchar* commandLine) {
    // Secrets waiting for the launch at exit are not passed on here: without a channel, Launch
    // closes everything from descriptor 3 up in the child.
    return Launch(executable, commandLine, true, -1);
}

int LaunchApplicationAtExit(const wchar* executable, const wchar* commandLine) {
    ASSERTMSG(executable, "executable");
    StrCopy(s_atExitExecutable, executable, LAUNCH_MAX_CHARS);
    StrCopy(s_atExitCommandLine, commandLine ? commandLine : u"", LAUNCH_MAX_CHARS);
    // Set only after both texts are stored, so that a launch which sees the flag finds the new
    // pair.
    s_atExitPending = true;
    // The handler is registered once however many calls come, and it reads the texts only when it
    // runs. It also serves a registration made after LaunchAtExitNow.
    std::call_once(s_atExitOnce, [] { atexit(LaunchAtExit); });
    return 1;
}

void LaunchAtExitNow() {
    LaunchAtExit();
}

void LaunchSelfAtExit() {
    wchar program[LAUNCH_MAX_CHARS];
    ExeGetModulePath(LAUNCH_MAX_CHARS, program);
    wchar current[LAUNCH_MAX_CHARS];
    StrCopy(current, CmdLineGet(), LAUNCH_MAX_CHARS);

    // The arguments start at the first blank after the program part.
    const wchar* rest = current;
    // A quoted program part may contain blanks, so the search starts behind its closing quote.
    // From "/opt/my app/run" -v the rest is the blank and -v; an unclosed quote leaves no
    // arguments.
    if (*rest == u'"') {
        const wchar* close = StrChr(rest + 1, u'"');
        rest = close ? close + 1 : u"";
    }
    // The pointer stays on the blank itself, which then separates the quoted program from its
    // arguments in the new line.
    const wchar* arguments = StrChr(rest, u' ');
    if (!arguments)
        arguments = u"";

    wchar line[LAUNCH_MAX_CHARS * 2];
    StrPrintf(line, LAUNCH_MAX_CHARS * 2, u"\"%s\"%s", program, arguments);
    LaunchApplicationAtExit(program, line);
    // Only the working copies go here; the registered one is wiped after the launch.
    MemWipe(current, sizeof(current));
    MemWipe(line, sizeof(line));
}

int LaunchSetAtExitSecrets(const void* bytes, uint32_t count) {
    ASSERTMSG(bytes || !count, "bytes || !count");
    // The old secrets go first, so a failure further down leaves none at all, not the earlier
    // ones.
    if (s_atExitSecrets >= 0) {
        WipeMemoryFile(s_atExitSecrets);
        close(s_atExitSecrets);
        s_atExitSecrets = -1;
    }
    if (!count)
        return 1;
    // Close-on-exec keeps this descriptor out of started programs; the duplicate made during the
    // launch is the one that is inherited.
    int fd = memfd_create("launch-secrets", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd >= 0 && fd < LAUNCH_SECRETS_FD_FLOOR) {
        // If the file came as descriptor 3, this gives the lowest free number from 10 up, and
        // closing 3 then loses nothing, as both refer to the same file. A failed move yields -1
        // and is handled as a failed creation.
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, LAUNCH_SECRETS_FD_FLOOR);
        close(fd);
        fd = moved;
    }
    bool ok = fd >= 0;
    // A write may take only part of the bytes, so done moves on by what was written. An
    // interrupted write is repeated; any other error, or a write of nothing, ends the loop as a
    // failure.
    for (uint32_t done = 0; ok && done < count;) {
        const ssize_t wrote = pwrite(fd, static_cast<const uint8_t*>(bytes) + done, count - done, done);
        if (wrote < 0 && errno == EINTR)
            continue;
        ok = wrote > 0;
        done += ok ? static_cast<uint32_t>(wrote) : 0;
    }
    if (!ok) {
        LogPrintf(LOG_ERROR, "Launch: the secrets channel could not be made (error %u)", static_cast<uint32_t>(errno));
        if (fd >= 0) {
            WipeMemoryFile(fd);
            close(fd);
        }
        return 0;
    }
    // Stored only once all the bytes are in, so a launch does not hand over a partial file.
    s_atExitSecrets = fd;
    return 1;
}

uint32_t LaunchTakeSecrets(void* out, uint32_t capacity) {
    const char* named = getenv(LAUNCH_SECRETS_ENV);
    if (!named)
        return 0;
    char* end = nullptr;
    const long number = strtol(named, &end, 10);
    // Removed even if the value turns out to be unusable, so a second call returns 0 and programs
    // started later do not inherit the name.
    unsetenv(LAUNCH_SECRETS_ENV);
    // Only a memory file made by a launcher (it allows seals) is taken:
    // any other descriptor of that number is left alone.
    const int fd = end && !*end && number > 2 && number < LAUNCH_SECRETS_FD_FLOOR ? static_cast<int>(number) : -1;
    struct stat info = {};
    // Asking for seals fails on pipes, sockets and ordinary disk files, which sorts out a
    // descriptor that merely has the right number.
    if (fd < 0 || fcntl(fd, F_GET_SEALS) < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        LogPrintf(LOG_ERROR, "Launch: the secrets channel named in %s is not one", LAUNCH_SECRETS_ENV);
        return 0;
    }
    uint32_t done = 0;
    // Too large a file is not copied even in part: done stays 0, and the channel is still wiped
    // and closed below.
    if (info.st_size > static_cast<off_t>(capacity) || info.st_size > static_cast<off_t>(LAUNCH_SECRETS_MAX_BYTES)) {
        LogPrintf(LOG_ERROR, "Launch: the secrets channel holds %u bytes, more than %u", static_cast<uint32_t>(info.st_size),
                  capacity);
    } else {
        const auto size = static_cast<uint32_t>(info.st_size);
        while (done < size) {
            // The explicit offset makes the read independent of the file position, which
            // duplicated descriptors share.
            const ssize_t got = pread(fd, static_cast<uint8_t*>(out) + done, size - done, done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<uint32_t>(got);
        }
        // The caller gets everything or nothing: after a read error or an early end, the part
        // already copied is wiped and 0 returned.
        if (done < size) {
            MemWipe(out, done);
            done = 0;
        }
    }
    // The launcher's descriptor refers to the same memory file, so the bytes are gone for both
    // sides.
    WipeMemoryFile(fd);
    close(fd);
    return done;
}

// With "ab", "c" and their terminators, five characters in all, the calls return "ab" with the
// cursor at 3, "c" with it at 5, then null. Two terminators in a row give an empty string, not the
// end of the list.
const wchar* StrListNext(const wchar*& cursor, const wchar* end) {
    for (const wchar* p = cursor; p < end; ++p) {
        if (!*p) {
            const wchar* string = cursor;
            cursor = p + 1;
            return string;
        }
    }
    return nullptr;
}
