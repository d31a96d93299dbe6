#include "Kits/Web/WebSandbox.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wpe/webkit.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "Core/Platform/Common/Log.h"

namespace Web {

namespace {

// Where the engine runs its helpers; it looks for no other copy.
const char ENGINE_BWRAP[] = "/usr/bin/bwrap";
const char ENGINE_DBUS_PROXY[] = "/usr/bin/xdg-dbus-proxy";
const char WEB_PROCESS[] = "WPEWebProcess";
// A container's marker file, which makes the engine leave its sandbox off.
const char CONTAINER_MARKER[] = "/.dockerenv";
// Inside Flatpak the engine sandboxes through Flatpak's own launcher.
const char FLATPAK_MARKER[] = "/.flatpak-info";
constexpr uint32_t PROBE_WAIT_MS = 3000;

// The environment a web process keeps: by name, and by prefix.
const char* const KEPT_NAMES[] = {
    "PATH", "HOME", "LANG", "LANGUAGE", "TZ", "LD_LIBRARY_PATH",
    "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_RUNTIME_DIR",
    "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "PULSE_SERVER", "PULSE_CLIENTCONFIG",
    "GST_INSTALL_PLUGINS_HELPER",
};
const char* const KEPT_PREFIXES[] = {
    "LC_", "WEBKIT_", "GST_PLUGIN_", "MESA_", "LIBGL_", "GALLIUM_", "EGL_", "__EGL_", "__GLX_",
};

enum class EProbe { Unknown, Usable, Unusable };

EProbe s_probe = EProbe::Unknown;
const char* s_probeProgram = ENGINE_BWRAP;
uint32_t s_probeWaitMs = PROBE_WAIT_MS;
// Read by the engine's file test on any thread.
std::atomic<bool> s_hideContainer{false};

// Runs program as the engine runs bubblewrap, with the namespaces it asks
// for and a trivial command; empty when that works, else why not.
std::string ProbeBubblewrap(const char* program, uint32_t waitMs) {
    if (access(program, X_OK) != 0)
        return std::string(program) + " is not installed";
    if (access(ENGINE_DBUS_PROXY, X_OK) != 0)
        return std::string(ENGINE_DBUS_PROXY) + " is not installed";
    const char* const argv[] = {program,  "--die-with-parent", "--unshare-pid", "--unshare-uts", "--unshare-ipc",
                                "--unshare-net", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc",
                                "--", "true", nullptr};
    const char* const envp[] = {"PATH=/usr/bin:/bin", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program, &actions, &attributes, const_cast<char* const*>(argv),
                                  const_cast<char* const*>(envp));
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error)
        return std::string(program) + " could not be started (" + std::strerror(error) + ")";

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return std::string(program) + " did not finish within " + std::to_string(waitMs) + " ms";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (done < 0)
        return std::string(program) + " could not be waited for (" + std::strerror(errno) + ")";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // No user namespaces, or namespaces refused, end here.
        const std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                  : "signal " + std::to_string(WTERMSIG(status));
        return std::string(program) + " cannot make its namespaces here (" + how + ")";
    }
    return "";
}

bool SandboxUsable() {
    if (s_probe == EProbe::Unknown) {
        if (access(FLATPAK_MARKER, F_OK) == 0) {
            s_probe = EProbe::Usable;
        } else {
            const std::string why = ProbeBubblewrap(s_probeProgram, s_probeWaitMs);
            s_probe = why.empty() ? EProbe::Usable : EProbe::Unusable;
            s_hideContainer = why.empty();
            if (!why.empty()) {
                LogPrintf(LOG_ERROR, "Web engine: the web pages' sandbox cannot run on this machine: %s; pages run "
                                     "without it", why.c_str());
            }
        }
    }
    return s_probe == EProbe::Usable;
}

bool KeptForWebProcess(const char* entry) {
    const char* equals = std::strchr(entry, '=');
    if (!equals)
        return false;
    const std::string_view name(entry, (size_t)(equals - entry));
    for (const char* kept : KEPT_NAMES) {
        if (name == kept)
            return true;
    }
    for (const char* prefix : KEPT_PREFIXES) {
        if (name.starts_with(prefix))
            return true;
    }
    return false;
}

// A launch of the engine's web process, directly or through bubblewrap.
bool IsWebProcess(const gchar* const* argv) {
    const gchar* const* program = argv;
    if (program && *program && std::strcmp(*program, ENGINE_BWRAP) == 0) {
        while (*program && std::strcmp(*program, "--") != 0)
            ++program;
        if (*program)
            ++program;
    }
    if (!program || !*program)
        return false;
    const char* slash = std::strrchr(*program, '/');
    return std::strcmp(slash ? slash + 1 : *program, WEB_PROCESS) == 0;
}

// GLib's own definition of a call the client stands in for: the next one
// after the client's, else the library's, wherever the client's code lies.
template <typename Function>
Function Next(const char* name, const char* library, Function ours) {
    Function next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (!next || next == ours) {
        void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        next = handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
        if (next == ours)
            next = nullptr;
    }
    return next;
}

}  // namespace

bool WebSandboxApply(WebKitWebContext* context) {
    if (!SandboxUsable())
        return false;
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    return true;
}

void WebSandboxSetProbeForTest(const char* program, uint32_t waitMs) {
    s_probeProgram = program ? program : ENGINE_BWRAP;
    s_probeWaitMs = waitMs ? waitMs : PROBE_WAIT_MS;
    s_probe = EProbe::Unknown;
}

}  // namespace Web

// The engine starts its processes and tests its files through these GLib
// calls; the client's definitions stand in for GLib's and hand every call on
// to them unchanged but for what they say.

// The engine's processes are started here: a web process's launcher loses
// the client's variables that are not kept; what the engine set on it stays.
extern "C" __attribute__((visibility("default"))) GSubprocess* g_subprocess_launcher_spawnv(
    GSubprocessLauncher* launcher, const gchar* const* argv, GError** error) {
    using Spawn = GSubprocess* (*)(GSubprocessLauncher*, const gchar* const*, GError**);
    static const Spawn s_spawn = Web::Next<Spawn>("g_subprocess_launcher_spawnv", "libgio-2.0.so.0",
                                                  &g_subprocess_launcher_spawnv);
    if (!s_spawn) {
        g_set_error_literal(error, G_SPAWN_ERROR, G_SPAWN_ERROR_FAILED, "no process launcher");
        return nullptr;
    }
    if (G_IS_SUBPROCESS_LAUNCHER(launcher) && Web::IsWebProcess(argv)) {
        gchar** environment = g_get_environ();
        for (gchar** entry = environment; entry && *entry; ++entry) {
            if (Web::KeptForWebProcess(*entry))
                continue;
            if (gchar* equals = std::strchr(*entry, '=')) {
                *equals = 0;
                g_subprocess_launcher_unsetenv(launcher, *entry);
            }
        }
        g_strfreev(environment);
    }
    return s_spawn(launcher, argv, error);
}

// Where bubblewrap is shown to work, the container's marker is not there
// for the engine; every other test is GLib's.
extern "C" __attribute__((visibility("default"))) gboolean g_file_test(const gchar* name, GFileTest test) {
    using Test = gboolean (*)(const gchar*, GFileTest);
    static const Test s_test = Web::Next<Test>("g_file_test", "libglib-2.0.so.0", &g_file_test);
    if (name && Web::s_hideContainer && std::strcmp(name, Web::CONTAINER_MARKER) == 0)
        return FALSE;
    return s_test ? s_test(name, test) : FALSE;
}
