#include "Game/Main/MainEntry.h"

#include "Core/Common/Startup.h"
#include "Engine/Event/Event.h"
#include "Game/Param/Param.h"
#include "Services/Launch/Launch.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {

int s_exitPipe[2] = {-1, -1};

void OnExitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(s_exitPipe[1], &byte, 1);
    errno = saved;
}

// Turns SIGINT, SIGTERM and SIGHUP into the client's exit request, as a
// closed console or session does for a desktop program. The handler only
// wakes this thread; the signal mask stays as it was, so that programs the
// client starts get the usual one. While a crash report runs, the report
// takes the three signals over and ends the process on them itself.
void* ExitSignalThread(void*) {
    char byte = 0;
    for (;;) {
        const ssize_t got = read(s_exitPipe[0], &byte, 1);
        if (got == 1)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        return nullptr;
    }
    EventRequestExit();
    return nullptr;
}

void StartExitSignalThread() {
    if (pipe2(s_exitPipe, O_CLOEXEC) != 0)
        return;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, ExitSignalThread, nullptr) != 0)
        return;
    pthread_detach(thread);
    struct sigaction action = {};
    action.sa_handler = OnExitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

}  // namespace

int MainRunProgram(int argc, char** argv, int (*clientMain)()) {
    StartupRun();
    ParamSetProcessArgs(argc, argv);
    StartExitSignalThread();
    const int result = clientMain();
    // The client has shut down: the program it asked for at exit (a
    // restart) starts now, while memory still serves the launch.
    LaunchAtExitNow();
    StartupExit();
#if !defined(VL_SYSTEM_MALLOC)
    // The program's memory is returned to the system by now, but libraries
    // the graphics driver loaded (its shader compiler among them) keep
    // objects in it that their exit-time destructors would walk: leave
    // without running them.
    fflush(nullptr);
    _exit(result);
#endif
    return result;
}
