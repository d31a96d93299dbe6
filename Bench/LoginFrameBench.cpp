// The login screen's frame on the offscreen GL device, asked for at
// 1280 x 800 (the size the device gave is printed with the idle check): the
// whole client in this process at its login page (the road's archive with
// the page's texts), the process's CPU time per frame with the UI shown
// (ours) beside the same frame with the UI's root frame hidden (yardstick),
// so that the ratio shows what the UI costs. Before the pair, the idle check:
// the share of a core the client takes at the login screen with nothing
// happening, over a few seconds.

#include "Bench/Support/BenchMain.h"
#include "Bench/Support/FrameBenchSupport.h"
#include "Core/Common/Startup.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrDevice.h"
#include "Game/View/View.h"
#include "Services/Stress/Stress.h"
#include "Tests/Road/RoadClient.h"
#include "Tests/Road/RoadData.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint32_t WIDTH = 1280;
constexpr uint32_t HEIGHT = 800;
constexpr int32_t LOGIN_SCENE_CHILD_LOGIN = 3;

Road::CClient* s_started;
std::string s_folder;

// At exit, once the benchmarks have run: the client ends in order and the
// process leaves as the program does, without the exit-time destructors
// that would walk the memory returned by then.
void StopClient() {
    if (s_started)
        s_started->Stop();
    FrameBench::LeaveProcess(s_folder);
}

// The client at its login page, started once for the process.
Road::CClient* Client() {
    static Road::CClient* s_client = [] {
        const std::string dir = FrameBench::MakeClientHome("/tmp/vl-bench-login-XXXXXX");
        if (dir.empty())
            return static_cast<Road::CClient*>(nullptr);
        s_folder = dir;
        StartupRun();
        if (!Road::WriteArchive(dir + "/VlmDemoStream.dat"))
            return static_cast<Road::CClient*>(nullptr);
        auto* client = new Road::CClient;
        s_started = client;
        const std::string line = "-windowed -nosound -dat=" + dir + "/VlmDemoStream.dat";
        if (!client->Start(std::u16string(line.begin(), line.end()), WIDTH, HEIGHT) ||
            !client->Until([] {
                const FrameId scene = Road::SceneFrame();
                return Road::CurrentView() == VIEW_LOGIN && scene && FrameGetChild(scene, LOGIN_SCENE_CHILD_LOGIN);
            })) {
            fprintf(stderr, "LoginFrameBench: the login page did not show\n");
            return static_cast<Road::CClient*>(nullptr);
        }
        // The idle check: nothing happens at the login page. The hardware
        // stress check's slices run in these frames too; their share is
        // told apart (the CPU time they took).
        const clockid_t clientClock = FrameBench::ClientThreadClock(*client);
        const double stress0 = FrameBench::StressCpuSeconds(*client);
        const double thread0 = FrameBench::ClockSeconds(clientClock);
        const double cpu0 = FrameBench::ProcessCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        const uint32_t frames0 = FrameBench::FrameCount(*client);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double cpu = FrameBench::ProcessCpuSeconds() - cpu0;
        const double thread = FrameBench::ClockSeconds(clientClock) - thread0;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const uint32_t frames = FrameBench::FrameCount(*client) - frames0;
        const double stress = FrameBench::StressCpuSeconds(*client) - stress0;
        uint32_t size[2] = {};
        client->OnClient([&size] { GrGetRenderSize(&size[0], &size[1]); });
        printf("LoginFrameBench: idle at the login page (%ux%u): %.3f of a core, %.1f frames/s; the stress check's "
               "slices %.3f of a core, the rest %.3f (of which the client thread %.3f)\n",
               size[0], size[1], cpu / wall, frames / wall, stress / wall, (cpu - stress) / wall,
               (thread - stress) / wall);
        return client;
    }();
    return s_client;
}

// CPU seconds of the process per frame, FRAMES_PER_ITERATION frames a time.
void Frames(benchmark::State& state, bool ui) {
    Road::CClient* client = Client();
    if (!client) {
        state.SkipWithError("the client did not reach its login page");
        return;
    }
    FrameBench::MeasureFrames(state, *client, ui);
    // Registered after every static the run has built, so that it runs
    // first at exit, while they still hold what the client has registered.
    atexit(StopClient);
}

void BM_LoginFrameOurs(benchmark::State& state) {
    Frames(state, true);
}

void BM_LoginFrameYard(benchmark::State& state) {
    Frames(state, false);
}

[[maybe_unused]] auto* const s_ours =
    VlBenchRegister("LoginFrame/ours", BM_LoginFrameOurs)->UseManualTime()->Iterations(10);
[[maybe_unused]] auto* const s_yard =
    VlBenchRegister("LoginFrame/yardstick", BM_LoginFrameYard)->UseManualTime()->Iterations(10);

}  // namespace
