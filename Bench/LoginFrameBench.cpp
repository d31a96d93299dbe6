// The login screen's frame on the offscreen GL device, asked for at
// 1280 x 800 (the size the device gave is printed with the idle check): the
// whole client in this process at its login page with the demo's data (its
// art, texts and world; the run fails when the page's art does not show),
// the process's CPU time per frame with the UI shown (ours) beside the same
// frame with the UI's root frame hidden (yardstick), so that the ratio shows
// what the UI costs. Before the pair, the idle check: the CPU the client
// takes at the login screen with nothing happening, a few seconds at a time,
// counted apart by thread (FrameBench::CpuSplit), first without a frame-rate
// limit (the default) and then with the limit of "-fps=60".

#include "Bench/Support/BenchMain.h"
#include "Bench/Support/FrameBenchSupport.h"
#include "Core/Common/Startup.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Game/View/View.h"
#include "Tests/Road/RoadClient.h"
#include "Tests/Road/RoadData.h"
#include "Tests/Road/RoadWalk.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t WIDTH = 1280;
constexpr uint32_t HEIGHT = 800;
// The idle check's rounds and the frames of each (about 3 s each at the
// device's 60 frames a second).
constexpr uint32_t IDLE_ROUNDS = 3;
constexpr uint32_t IDLE_FRAMES = 180;
// The limit of the idle check's second half.
constexpr uint32_t IDLE_FPS_LIMIT = 60;
// The share of the picture the login page's art must colour.
constexpr double MIN_ART_SHARE = 0.005;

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
        // The page's dialog has wiped in: what the idle page draws from then on.
        if (!client->Start(std::u16string(line.begin(), line.end()), WIDTH, HEIGHT) ||
            !Road::LoginPageShown(*client)) {
            fprintf(stderr, "LoginFrameBench: the login page did not show\n");
            return static_cast<Road::CClient*>(nullptr);
        }
        // The art must show: the data did not load when the page is only
        // texts on black.
        const FrameBench::ArtCheck art = FrameBench::CheckArtDrawn(*client, MIN_ART_SHARE, "bench-login");
        printf("LoginFrameBench: the login page's UI changes %zu of %zu pixels, %zu of them in colour\n",
               art.differing, art.pixels, art.coloured);
        if (!art.ok) {
            fprintf(stderr, "LoginFrameBench: the login page's art was not drawn\n");
            return static_cast<Road::CClient*>(nullptr);
        }
        // The idle check: nothing happens at the login page, a few seconds
        // at a time, first as fast as the display takes frames (no limit is
        // set by default), then with the limit the command line offers
        // ("-fps=60"). The hardware stress check's slices run in these
        // frames too; their share is told apart (the CPU time they took), as
        // are the GL driver's threads (the rasteriser's and the dispatch's).
        uint32_t size[2] = {};
        FrameBench::RenderSize(*client, &size[0], &size[1]);
        for (const uint32_t fps : {0u, IDLE_FPS_LIMIT}) {
            client->OnClient([fps] { EventSetFrameRate(fps); });
            const std::string screen = fps ? "idle at the login page, -fps=" + std::to_string(fps)
                                           : std::string("idle at the login page");
            for (uint32_t round = 0; round < IDLE_ROUNDS; ++round) {
                const FrameBench::CpuSplit idle = FrameBench::MeasureSplit(*client, IDLE_FRAMES);
                FrameBench::PrintSplit("LoginFrameBench", screen.c_str(), size[0], size[1], idle);
                printf("LoginFrameBench: %s: the client's own threads besides the stress check and the GL "
                       "driver's threads (client thread and other threads) %.3f of a core\n",
                       screen.c_str(), idle.Cores(idle.clientThread + idle.otherThreads));
            }
        }
        client->OnClient([] { EventSetFrameRate(0); });
        return client;
    }();
    return s_client;
}

// CPU seconds of the process per frame, FRAMES_PER_ITERATION frames a time.
void Frames(benchmark::State& state, bool ui) {
    Road::CClient* client = Client();
    if (!client) {
        state.SkipWithError("the client did not reach its login page, or the page's art did not show");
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
