#pragma once
// What the frame benchmarks share: the process's CPU time per frame of the
// whole client in this process, with its UI's root frame shown or hidden.

#include "Core/Common/Startup.h"
#include "Engine/Frame/Frame.h"
#include "Game/View/View.h"
#include "Services/Stress/Stress.h"
#include "Tests/Road/RoadClient.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <pthread.h>
#include <unistd.h>

namespace FrameBench {

constexpr uint32_t FRAMES_PER_ITERATION = 30;

// A fresh folder (from the mkdtemp template) as the process's home, data and
// configuration folders, the offscreen video driver without a display (its
// screen is 1024 x 768: under Xvfb the window gets its size), and no crash
// report mail; empty when the folder cannot be made.
inline std::string MakeClientHome(std::string templ) {
    if (!mkdtemp(templ.data()))
        return {};
    setenv("HOME", templ.c_str(), 1);
    setenv("XDG_DATA_HOME", (templ + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (templ + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", templ.c_str(), 1);
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("VL_CRASH_REPORT_FLAGS", "4", 1);
    return templ;
}

// The process leaves as the program does, without the exit-time destructors
// that would walk the memory returned by then; the home folder goes.
[[noreturn]] inline void LeaveProcess(const std::string& home) {
    std::error_code ignored;
    if (!home.empty())
        std::filesystem::remove_all(home, ignored);
    StartupExit();
    fflush(nullptr);
    _exit(0);
}

inline double ProcessCpuSeconds() {
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The view's frames so far, on the client thread.
inline uint32_t ViewFrames() {
    View::IContext* view = ViewGetContext();
    return view ? view->GetFrameCount() : 0;
}

inline uint32_t FrameCount(Road::CClient& client) {
    uint32_t frames = 0;
    client.OnClient([&frames] { frames = ViewFrames(); });
    return frames;
}

inline void ShowUi(Road::CClient& client, bool shown) {
    client.OnClient([shown] {
        if (const FrameId root = Road::RootFrame())
            FrameShow(root, shown);
    });
}

// The CPU clock of the client's thread: the UI's and the game's own code
// and the graphics driver's calls, without the worker threads a software
// rasterizer draws on.
inline clockid_t ClientThreadClock(Road::CClient& client) {
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    client.OnClient([&clock] {
        if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
            clock = CLOCK_THREAD_CPUTIME_ID;
    });
    return clock;
}

// The CPU seconds the hardware stress check's slices have taken on the
// client thread (their clock milliseconds also count the time the thread
// waited for a core, which on a loaded machine is much of them).
inline double StressCpuSeconds(Road::CClient& client) {
    StressTestState stress = {};
    client.OnClient([&stress] { StressGetStateForTest(&stress); });
    return static_cast<double>(stress.cpuNs) * 1e-9;
}

inline double ClockSeconds(clockid_t clock) {
    timespec t = {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each iteration's time: the process's CPU seconds per frame over
// FRAMES_PER_ITERATION frames, with the UI shown or hidden; the UI is shown
// again afterwards. The counters, in milliseconds per frame: client_thread_ms
// is the client thread's share of it without the hardware stress check's
// slices, stress_ms the CPU time of those slices.
inline void MeasureFrames(benchmark::State& state, Road::CClient& client, bool ui) {
    ShowUi(client, ui);
    const clockid_t clientClock = ClientThreadClock(client);
    double clientSeconds = 0.0;
    uint32_t allFrames = 0;
    const double stress0 = StressCpuSeconds(client);
    for (auto _ : state) {
        const uint32_t first = FrameCount(client);
        const double cpu0 = ProcessCpuSeconds();
        const double thread0 = ClockSeconds(clientClock);
        uint32_t frames = 0;
        client.Until([&] {
            frames = ViewFrames() - first;
            return frames >= FRAMES_PER_ITERATION;
        });
        const double cpu = ProcessCpuSeconds() - cpu0;
        clientSeconds += ClockSeconds(clientClock) - thread0;
        allFrames += frames;
        state.SetIterationTime(frames ? cpu / frames : cpu);
    }
    const double stressMs = (StressCpuSeconds(client) - stress0) * 1000.0;
    state.counters["client_thread_ms"] = allFrames ? (clientSeconds * 1000.0 - stressMs) / allFrames : 0.0;
    state.counters["stress_ms"] = allFrames ? stressMs / allFrames : 0.0;
    ShowUi(client, true);
}

}  // namespace FrameBench
