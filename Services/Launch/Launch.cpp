#include "Services/Launch/Launch.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/CmdLine.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

wchar s_atExitExecutable[LAUNCH_MAX_CHARS];
wchar s_atExitCommandLine[LAUNCH_MAX_CHARS];
std::once_flag s_atExitOnce;

// Collects the exit status of a started program, so that it leaves no
// zombie behind while this process runs on.
void* ReapChild(void* param) {
    const pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(param));
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

void StartReaper(pid_t pid) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr))
        return;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (!pthread_create(&thread, &attr, ReapChild, reinterpret_cast<void*>(static_cast<intptr_t>(pid))))
        pthread_setname_np(thread, "LaunchReap");
    pthread_attr_destroy(&attr);
}

int Launch(const wchar* executable, const wchar* commandLine, bool reap) {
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
    for (uint32_t i = 0, offset = 0; i < argc; ++i) {
        argv.Add(args.Ptr() + offset);
        offset += StrLen(args.Ptr() + offset) + 1;
    }
    if (!argc)
        argv.Add(path.Ptr());
    argv.Add(nullptr);

    // The new program gets the standard streams and no other descriptor.
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    pid_t pid = 0;
    if (!error) {
        error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (!error)
            error = posix_spawn(&pid, path.Ptr(), &actions, nullptr, argv.Ptr(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    if (error) {
        LogPrintf(LOG_ERROR, u"LaunchApplication failed for %s with error %u (%s)", executable,
                  static_cast<uint32_t>(error), line);
        return 0;
    }
    if (reap)
        StartReaper(pid);
    return 1;
}

// At exit the started program outlives this process, which has no time
// left to collect it.
void LaunchAtExit() {
    Launch(s_atExitExecutable, s_atExitCommandLine, false);
}

}  // namespace

int LaunchApplication(const wchar* executable, const wchar* commandLine) {
    return Launch(executable, commandLine, true);
}

int LaunchApplicationAtExit(const wchar* executable, const wchar* commandLine) {
    ASSERTMSG(executable, "executable");
    StrCopy(s_atExitExecutable, executable, LAUNCH_MAX_CHARS);
    StrCopy(s_atExitCommandLine, commandLine ? commandLine : u"", LAUNCH_MAX_CHARS);
    std::call_once(s_atExitOnce, [] { atexit(LaunchAtExit); });
    return 1;
}

void LaunchSelfAtExit() {
    wchar program[LAUNCH_MAX_CHARS];
    ExeGetModulePath(LAUNCH_MAX_CHARS, program);
    wchar current[LAUNCH_MAX_CHARS];
    StrCopy(current, CmdLineGet(), LAUNCH_MAX_CHARS);

    // The arguments start at the first blank after the program part.
    const wchar* rest = current;
    if (*rest == u'"') {
        const wchar* close = StrChr(rest + 1, u'"');
        rest = close ? close + 1 : u"";
    }
    const wchar* arguments = StrChr(rest, u' ');
    if (!arguments)
        arguments = u"";

    wchar line[LAUNCH_MAX_CHARS * 2];
    StrPrintf(line, LAUNCH_MAX_CHARS * 2, u"\"%s\"%s", program, arguments);
    LaunchApplicationAtExit(program, line);
}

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
