#pragma once
// What the frame benchmarks share: the process's CPU time per frame of the
// whole client in this process, with its UI's root frame shown or hidden.

#include "Core/Common/Startup.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Game/View/View.h"
#include "Services/Stress/Stress.h"
#include "Tests/Road/RoadClient.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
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


// The CPU seconds each thread of the process has taken so far, by thread
// id, with the thread's name; a thread that ended before the read is not
// there.
struct ThreadSample {
    std::string name;
    double seconds = 0.0;
};

inline std::map<pid_t, ThreadSample> ReadThreads() {
    std::map<pid_t, ThreadSample> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return threads;
    while (const dirent* entry = readdir(dir)) {
        const pid_t tid = static_cast<pid_t>(atoi(entry->d_name));
        if (tid <= 0)
            continue;
        // The kernel's CPU clock of one thread: its id inverted and shifted,
        // with the per-thread and the scheduler-time bits.
        const clockid_t clock = static_cast<clockid_t>((~static_cast<uint32_t>(tid) << 3) | 6u);
        timespec t = {};
        if (clock_gettime(clock, &t) != 0)
            continue;
        ThreadSample sample;
        sample.seconds = static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
        char path[64];
        snprintf(path, sizeof(path), "/proc/self/task/%d/comm", static_cast<int>(tid));
        if (FILE* file = fopen(path, "r")) {
            char name[32] = {};
            if (fgets(name, sizeof(name), file))
                sample.name.assign(name, strcspn(name, "\n"));
            fclose(file);
        }
        threads[tid] = sample;
    }
    closedir(dir);
    return threads;
}

// Mesa's software rasterizer draws on worker threads of its own, named
// "llvmpipe-<n>".
inline bool IsRasteriserThread(const std::string& name) {
    return name.rfind("llvmpipe", 0) == 0;
}

// Mesa's threaded GL dispatch runs the calls of a context on a thread of
// the driver's, named "<program>:gl<n>" (the program's name cut short).
inline bool IsGlDispatchThread(const std::string& name) {
    const size_t at = name.rfind(":gl");
    if (at == std::string::npos || at + 3 == name.size())
        return false;
    for (size_t i = at + 3; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

// The graphics objects of the client with the UI's two zones timed on the
// client thread's CPU clock: its advance ("ViewAdvanceUi": the UI manager's
// and the frame tree's) and its draw ("ViewUi": the frame tree's draw
// calls, as far as the driver takes them on this thread; the device may
// also run there what the world queued before and left unsent). Every call
// goes on to the objects it stands in front of. Made, read and ended on the
// client thread.
class CUiZoneClock final : public Gr::IObjects {
public:
    enum EZone : uint8_t { ZONE_NONE, ZONE_ADVANCE, ZONE_DRAW };

    explicit CUiZoneClock(Gr::IObjects* inner) : m_inner(inner) {}

    void PerfTaskBegin(const char* zone) override {
        const EZone ui = !zone                                 ? ZONE_NONE
                         : strcmp(zone, "ViewAdvanceUi") == 0 ? ZONE_ADVANCE
                         : strcmp(zone, "ViewUi") == 0        ? ZONE_DRAW
                                                              : ZONE_NONE;
        m_stack.push_back(ui);
        if (ui != ZONE_NONE && m_uiDepth++ == 0)
            m_start = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        m_inner->PerfTaskBegin(zone);
    }
    void PerfTaskEnd() override {
        m_inner->PerfTaskEnd();
        if (m_stack.empty())
            return;
        const EZone ui = m_stack.back();
        m_stack.pop_back();
        if (ui != ZONE_NONE && --m_uiDepth == 0)
            (ui == ZONE_ADVANCE ? m_advanceSeconds : m_drawSeconds) += ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - m_start;
    }
    uint32_t PerfCounterFrameDelta(uint32_t counter) override { return m_inner->PerfCounterFrameDelta(counter); }
    void ModelCacheAdvance() override { m_inner->ModelCacheAdvance(); }
    void ModelCacheEndFrame() override { m_inner->ModelCacheEndFrame(); }
    void FontListDestroy() override { m_inner->FontListDestroy(); }
    void* SceneCreate() override { return m_inner->SceneCreate(); }
    void SetSwitch(uint32_t value) override { m_inner->SetSwitch(value); }
    void FontMgrSetPath(const wchar* path) override { m_inner->FontMgrSetPath(path); }
    void FontMgrStop() override { m_inner->FontMgrStop(); }

    double AdvanceSeconds() const { return m_advanceSeconds; }
    double DrawSeconds() const { return m_drawSeconds; }

private:
    Gr::IObjects* m_inner;
    std::vector<EZone> m_stack;
    uint32_t m_uiDepth = 0;
    double m_start = 0.0;
    double m_advanceSeconds = 0.0;
    double m_drawSeconds = 0.0;
};

// The UI zones' clock, put in front of the client's graphics objects once
// for the process (it stays until the process leaves).
inline CUiZoneClock* UiZoneClock(Road::CClient& client) {
    static CUiZoneClock* s_clock = nullptr;
    if (!s_clock)
        client.OnClient([] {
            s_clock = new CUiZoneClock(GrObjects());
            GrObjectsSet(s_clock);
        });
    return s_clock;
}

// The client's own clocks, read together between two of its passes: the
// client thread's CPU clock, the stress check's slices, the UI's zones and
// the view's frames.
struct ClientClocks {
    double thread = 0.0;
    double stress = 0.0;
    double uiAdvance = 0.0;
    double uiDraw = 0.0;
    uint32_t frames = 0;
};

inline ClientClocks ReadClientClocks(Road::CClient& client) {
    CUiZoneClock* clock = UiZoneClock(client);
    ClientClocks clocks;
    client.OnClient([clock, &clocks] {
        clocks.thread = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        StressTestState stress = {};
        StressGetStateForTest(&stress);
        clocks.stress = static_cast<double>(stress.cpuNs) * 1e-9;
        if (clock) {
            clocks.uiAdvance = clock->AdvanceSeconds();
            clocks.uiDraw = clock->DrawSeconds();
        }
        clocks.frames = ViewFrames();
    });
    return clocks;
}

inline pid_t ClientThreadId(Road::CClient& client) {
    pid_t tid = 0;
    client.OnClient([&tid] { tid = static_cast<pid_t>(syscall(SYS_gettid)); });
    return tid;
}

// The CPU time of an interval of frames, counted apart, in seconds: the
// UI's zones on the client thread (a part of clientThread: ui is uiAdvance
// and uiDraw together); the client
// thread without the hardware stress check's slices; those slices; the
// software rasterizer's worker threads; the GL driver's dispatch thread
// (the driver's share of the GL calls the client thread queued); every
// other thread of the process (the program's pools and loaders, SDL's and
// the driver's other threads, the benchmark's own); and the whole process.
struct CpuSplit {
    double ui = 0.0;
    double uiAdvance = 0.0;
    double uiDraw = 0.0;
    double clientThread = 0.0;
    double stress = 0.0;
    double rasteriser = 0.0;
    double glDispatch = 0.0;
    double otherThreads = 0.0;
    double process = 0.0;
    double wall = 0.0;
    uint32_t frames = 0;

    void Add(const CpuSplit& other) {
        ui += other.ui;
        uiAdvance += other.uiAdvance;
        uiDraw += other.uiDraw;
        clientThread += other.clientThread;
        stress += other.stress;
        rasteriser += other.rasteriser;
        glDispatch += other.glDispatch;
        otherThreads += other.otherThreads;
        process += other.process;
        wall += other.wall;
        frames += other.frames;
    }
    double PerFrameMs(double seconds) const { return frames ? seconds * 1000.0 / frames : 0.0; }
    double Cores(double seconds) const { return wall > 0.0 ? seconds / wall : 0.0; }
};

// The CPU times of the next `frames` frames of the client as it stands.
// The client thread's figures come from its own clocks, read on it at the
// start and the end; the other threads' from the kernel's, read beside
// them. The waiting thread polls the client between frames, which adds a
// few short tasks to the client thread (counted in it) and sleeps in
// between.
inline CpuSplit MeasureSplit(Road::CClient& client, uint32_t frames) {
    const pid_t clientTid = ClientThreadId(client);
    const ClientClocks start = ReadClientClocks(client);
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const std::map<pid_t, ThreadSample> before = ReadThreads();
    client.Until([&] { return ViewFrames() - start.frames >= frames; }, std::chrono::seconds(120));
    const std::map<pid_t, ThreadSample> after = ReadThreads();
    CpuSplit split;
    split.process = ProcessCpuSeconds() - cpu0;
    split.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const ClientClocks end = ReadClientClocks(client);
    split.frames = end.frames - start.frames;
    split.stress = end.stress - start.stress;
    split.uiAdvance = end.uiAdvance - start.uiAdvance;
    split.uiDraw = end.uiDraw - start.uiDraw;
    split.ui = split.uiAdvance + split.uiDraw;
    split.clientThread = end.thread - start.thread - split.stress;
    for (const auto& [tid, sample] : after) {
        if (tid == clientTid)
            continue;
        const auto was = before.find(tid);
        const double seconds = sample.seconds - (was != before.end() ? was->second.seconds : 0.0);
        if (IsRasteriserThread(sample.name))
            split.rasteriser += seconds;
        else if (IsGlDispatchThread(sample.name))
            split.glDispatch += seconds;
        else
            split.otherThreads += seconds;
    }
    return split;
}

// One line of figures for a screen: per frame and as a share of a core.
inline void PrintSplit(const char* program, const char* screen, uint32_t width, uint32_t height,
                       const CpuSplit& s) {
    printf("%s: %s (%ux%u), %u frames, %.1f frames/s, CPU ms a frame [share of a core]: UI zones %.3f [%.3f] "
           "(advance %.3f, draw %.3f); client thread without the stress check %.3f [%.3f]; stress check slices "
           "%.3f [%.3f]; rasterizer threads %.3f [%.3f]; GL dispatch thread %.3f [%.3f]; other threads %.3f [%.3f]; "
           "whole process %.3f [%.3f]\n",
           program, screen, width, height, s.frames, s.wall > 0.0 ? s.frames / s.wall : 0.0, s.PerFrameMs(s.ui),
           s.Cores(s.ui), s.PerFrameMs(s.uiAdvance), s.PerFrameMs(s.uiDraw), s.PerFrameMs(s.clientThread), s.Cores(s.clientThread), s.PerFrameMs(s.stress),
           s.Cores(s.stress), s.PerFrameMs(s.rasteriser), s.Cores(s.rasteriser), s.PerFrameMs(s.glDispatch),
           s.Cores(s.glDispatch), s.PerFrameMs(s.otherThreads),
           s.Cores(s.otherThreads), s.PerFrameMs(s.process), s.Cores(s.process));
    fflush(stdout);
}

inline void RenderSize(Road::CClient& client, uint32_t* width, uint32_t* height) {
    client.OnClient([width, height] { GrGetRenderSize(width, height); });
}

// Whether the UI's art shows: at least minShare of the picture's pixels
// differ from the same frame with the UI's root frame hidden and are in
// colour, neither grey nor white (texts alone draw a few grey and white
// pixels; the art's panels, borders and icons cover wide areas in colour).
struct ArtCheck {
    size_t differing = 0;
    size_t coloured = 0;
    size_t pixels = 0;
    bool ok = false;
};

// With VL_SCREENSHOT_DIR set, both pictures are written there as
// <name>.png and <name>-no-ui.png.
inline ArtCheck CheckArtDrawn(Road::CClient& client, double minShare, const std::string& name) {
    ArtCheck check;
    Road::Picture shown, hidden;
    ShowUi(client, false);
    const bool gotHidden = client.Capture(&hidden);
    ShowUi(client, true);
    const bool gotShown = client.Capture(&shown);
    if (!gotHidden || !gotShown || shown.width != hidden.width || shown.height != hidden.height)
        return check;
    Road::SaveScreen(shown, name);
    Road::SaveScreen(hidden, name + "-no-ui");
    check.pixels = shown.pixels.size();
    for (size_t i = 0; i < shown.pixels.size(); ++i) {
        const uint32_t p = shown.pixels[i];
        if (p == hidden.pixels[i])
            continue;
        ++check.differing;
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (std::max({r, g, b}) - std::min({r, g, b}) > 12)
            ++check.coloured;
    }
    check.ok = check.pixels && static_cast<double>(check.coloured) >= minShare * static_cast<double>(check.pixels);
    return check;
}

// Each iteration's time: the process's CPU seconds per frame over
// FRAMES_PER_ITERATION frames, with the UI shown or hidden; the UI is shown
// again afterwards. The counters, in milliseconds of CPU per frame: ui_ms
// the UI's zones on the client thread (ui_advance_ms and ui_draw_ms
// together; see CUiZoneClock for what the draw holds), client_thread_ms
// the client thread without the hardware stress check's slices, stress_ms
// those slices, rasteriser_ms the software rasterizer's threads,
// gl_dispatch_ms the GL driver's dispatch thread, other_threads_ms the
// process's other threads; frames_per_s the frames a second of wall time.
inline void MeasureFrames(benchmark::State& state, Road::CClient& client, bool ui) {
    ShowUi(client, ui);
    CpuSplit all;
    for (auto _ : state) {
        const CpuSplit split = MeasureSplit(client, FRAMES_PER_ITERATION);
        all.Add(split);
        state.SetIterationTime(split.frames ? split.process / split.frames : split.process);
    }
    state.counters["ui_ms"] = all.PerFrameMs(all.ui);
    state.counters["ui_advance_ms"] = all.PerFrameMs(all.uiAdvance);
    state.counters["ui_draw_ms"] = all.PerFrameMs(all.uiDraw);
    state.counters["client_thread_ms"] = all.PerFrameMs(all.clientThread);
    state.counters["stress_ms"] = all.PerFrameMs(all.stress);
    state.counters["rasteriser_ms"] = all.PerFrameMs(all.rasteriser);
    state.counters["gl_dispatch_ms"] = all.PerFrameMs(all.glDispatch);
    state.counters["other_threads_ms"] = all.PerFrameMs(all.otherThreads);
    state.counters["frames_per_s"] = all.wall > 0.0 ? all.frames / all.wall : 0.0;
    ShowUi(client, true);
}

}  // namespace FrameBench
