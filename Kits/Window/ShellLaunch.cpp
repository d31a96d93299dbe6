/*
 * Hands a target to xdg-open and shows error boxes, on the terminal and, where there is a display,
 * in a window. WindowShellOpen checks the target, builds the argument vector and calls the
 * launcher in s_launcher, by default SpawnOpener. That one starts the process and leaves the wait
 * for its end to a detached thread, so the caller does not block.
 */
#include "Kits/Window/ShellLaunch.h"

#include "Core/Platform/Common/Log.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Collects the opener's exit status so that it leaves no zombie behind.
void* ReapOpener(void* param) {
    const pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(param));
    // A signal can interrupt the wait before the opener has ended; it is then taken up again.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

int SpawnOpener(const char* const* argv) {
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    pid_t pid = 0;
    if (!error) {
        // The opener gets the standard streams and no other descriptor.
        error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (!error)
            error = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    if (error) {
        LogPrintf(LOG_ERROR, "WindowShellOpen: %s failed to start, error %u", argv[0], static_cast<uint32_t>(error));
        return 0;
    }
    pthread_attr_t attr;
    if (!pthread_attr_init(&attr)) {
        // Nobody joins this thread, so it starts detached and its resources go when it ends.
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        if (!pthread_create(&thread, &attr, ReapOpener, reinterpret_cast<void*>(static_cast<intptr_t>(pid))))
            pthread_setname_np(thread, "ShellOpenReap");
        pthread_attr_destroy(&attr);
    }
    return 1;
}

// Read and replaced atomically, so a launch may run while another thread swaps the launcher. It is
// not null: the setter turns null into SpawnOpener.
WindowShellLauncher s_launcher = SpawnOpener;

}  // namespace

bool WindowHasDisplay() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    // The driver is checked first: "dummy" means no display even when DISPLAY is ":0".
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")))
        return false;
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    return (x11 && *x11) || (wayland && *wayland);
}

int WindowShellOpen(const char* target) {
    if (!target || !target[0] || target[0] == '-') {
        LogPrintf(LOG_ERROR, "WindowShellOpen: refused target \"%s\"", target ? target : "");
        return 0;
    }
    const char* argv[] = {"xdg-open", target, nullptr};
    return __atomic_load_n(&s_launcher, __ATOMIC_ACQUIRE)(argv);
}

WindowShellLauncher WindowSetShellLauncher(WindowShellLauncher launcher) {
    return __atomic_exchange_n(&s_launcher, launcher ? launcher : SpawnOpener, __ATOMIC_ACQ_REL);
}

void WindowShowSystemMessageBox(const char* caption, const char* text) {
    caption = caption ? caption : "";
    text = text ? text : "";
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
    if (WindowHasDisplay())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}
