// The game's frame with the HUD on the offscreen GL device, asked for at
// 1280 x 800: the whole client in this process with the demo's data (its
// art, texts and world; the run fails when the UI's art does not show),
// walked by the road's steps from the login page into the world against the
// road's loopback peers, with 10, 100 and 500 monsters around the character.
// On the way, the character list's CPU figures are printed, counted apart by
// thread as the cases' counters are (FrameBench::CpuSplit). Each case is the process's
// CPU time per frame with the UI shown (ours) beside the same frame with the
// UI's root frame hidden (yardstick), so that the ratio shows what the UI
// costs; the frames' cost per monster tells how it grows. At the end the
// process's peak resident memory over the road is printed. A last pair
// measures the world at 10 monsters with the trading post's web page open
// (ours) beside the same world without it (yardstick): its client_thread_ms
// counters give what one page open costs the client thread, and their
// web_update_ms counters the page engine's own pass of each frame within it.
// The pair runs once: a page opened again after its window closed is not
// always drawn again within the wait.

#include "Bench/Support/BenchMain.h"
#include "Bench/Support/FrameBenchSupport.h"
#include "Core/Common/Startup.h"
#include "Engine/Frame/Frame.h"
#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/View/View.h"
#include "Tests/Road/RoadClient.h"
#include "Tests/Road/RoadData.h"
#include "Tests/Road/RoadPeers.h"
#include "Tests/Road/RoadWalk.h"

#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t WIDTH = 1280;
constexpr uint32_t HEIGHT = 800;
constexpr uint32_t WAIT_MS = 60000;
// The character list's rounds of frames, each about 2 s at 60 frames a
// second (the account's peers keep it open that long).
constexpr uint32_t LIST_ROUNDS = 3;
constexpr uint32_t LIST_FRAMES = 120;
// The share of the picture the screen's art must colour.
constexpr double MIN_ART_SHARE = 0.005;

Road::CClient* s_client;
Road::CPeers* s_peers;
std::string s_folder;

// At exit: the peak memory, then the client and the peers end in order and
// the process leaves as the program does.
void StopClient() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    printf("GameplayFrameBench: peak resident memory over the road: %.1f MiB\n",
           static_cast<double>(usage.ru_maxrss) / 1024.0);
    if (s_client)
        s_client->Stop();
    if (s_peers)
        s_peers->Stop();
    FrameBench::LeaveProcess(s_folder);
}

// Whether the screen's UI draws its art (the demo's data loaded), said on
// the output either way.
bool ArtShown(Road::CClient& client, const char* screen, const char* picture) {
    const FrameBench::ArtCheck art = FrameBench::CheckArtDrawn(client, MIN_ART_SHARE, picture);
    printf("GameplayFrameBench: %s: the UI changes %zu of %zu pixels, %zu of them in colour\n", screen,
           art.differing, art.pixels, art.coloured);
    if (!art.ok)
        fprintf(stderr, "GameplayFrameBench: %s: the UI's art was not drawn\n", screen);
    return art.ok;
}

// The client in the world, walked there once for the process; on the way,
// the figures of the character list.
Road::CClient* Client() {
    static Road::CClient* s_started = []() -> Road::CClient* {
        const std::string dir = FrameBench::MakeClientHome("/tmp/vl-bench-gameplay-XXXXXX");
        if (dir.empty())
            return nullptr;
        s_folder = dir;
        StartupRun();
        s_peers = new Road::CPeers;
        if (!s_peers->WriteData(dir))
            return nullptr;
        s_peers->AcceptAccountLogin(WAIT_MS, true);
        s_peers->AcceptGameJoin(WAIT_MS, Road::CPeers::EGame::ENTER);
        auto* client = new Road::CClient;
        s_client = client;
        const std::string line = s_peers->LaunchLine();
        if (!client->Start(std::u16string(line.begin(), line.end()), WIDTH, HEIGHT) || !Road::LoginPageShown(*client) ||
            !Road::LogIn(*client, Road::ROAD_EMAIL, Road::ROAD_PASSWORD) || !Road::CharacterListShown(*client) ||
            !Road::PlayEnabled(*client)) {
            fprintf(stderr, "GameplayFrameBench: the road did not reach the character list\n");
            return nullptr;
        }
        uint32_t size[2] = {};
        FrameBench::RenderSize(*client, &size[0], &size[1]);
        if (!ArtShown(*client, "the character list", "bench-character-list"))
            return nullptr;
        for (uint32_t round = 0; round < LIST_ROUNDS; ++round)
            FrameBench::PrintSplit("GameplayFrameBench", "the character list", size[0], size[1],
                                   FrameBench::MeasureSplit(*client, LIST_FRAMES));
        client->Press(SDLK_RETURN);
        if (!s_peers->WorldEntered(WAIT_MS) || !Road::WorldShown(*client)) {
            fprintf(stderr, "GameplayFrameBench: the road did not enter the world\n");
            return nullptr;
        }
        if (!ArtShown(*client, "the world's HUD", "bench-world"))
            return nullptr;
        return client;
    }();
    return s_started;
}

// The monsters the case wants, once the client knows each of them.
bool Monsters(Road::CClient& client, uint32_t count) {
    if (!s_peers->SetMonsters(count))
        return false;
    return client.Until([count] {
        CharClient::CContext* characters = CharClientContext();
        const bool last = !count || characters->CharacterFind(Road::ROAD_MONSTER_FIRST + count - 1);
        return last && !characters->CharacterFind(Road::ROAD_MONSTER_FIRST + count);
    });
}

// Whether the trading post's page (the demo's own, its header of this
// colour) fills part of the screen, waited for a bounded time.
constexpr uint32_t TRADING_POST_HEADER = 0xFF6B4A22u;
constexpr size_t PAGE_HEADER_PIXELS = 10000;

bool PageShown(Road::CClient& client) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        Road::Picture picture;
        if (!client.Capture(&picture))
            continue;
        if (picture.CountNear(TRADING_POST_HEADER, 6) > PAGE_HEADER_PIXELS)
            return true;
    }
    return false;
}

// CPU seconds of the process per frame, FRAMES_PER_ITERATION frames a time.
void Frames(benchmark::State& state, bool ui) {
    Road::CClient* client = Client();
    if (!client) {
        state.SkipWithError("the client did not reach the world, or a screen's art did not show");
        return;
    }
    const uint32_t monsters = static_cast<uint32_t>(state.range(0));
    if (!Monsters(*client, monsters)) {
        state.SkipWithError("the monsters did not come");
        return;
    }
    FrameBench::MeasureFrames(state, *client, ui);
    state.counters["monsters"] = monsters;
    // Registered after every static the run has built, so that it runs
    // first at exit, while they still hold what the client has registered.
    static const bool s_registered = atexit(StopClient) == 0;
    (void)s_registered;
}

// The web views' context with its per-frame pass (Update: the page engine's
// main-loop dispatches and the page frames it copies into the textures)
// timed on the client thread's CPU clock; every call goes on to the context
// it stands in front of. Made and read on the client thread.
class CWebUpdateClock final : public WebBrowserContext::IWebBrowserContext {
public:
    explicit CWebUpdateClock(WebBrowserContext::IWebBrowserContext* inner) : m_inner(inner) {}

    int32_t Initialise(const wchar* libraryFile, const wchar* processFile, const wchar* icuDataFile,
                       const wchar* wowFile, const wchar* folderName, int32_t value, int32_t enableFlags) override {
        return m_inner->Initialise(libraryFile, processFile, icuDataFile, wowFile, folderName, value, enableFlags);
    }
    int32_t InitialiseEngine() override { return m_inner->InitialiseEngine(); }
    void Update(float dt) override {
        const double start = FrameBench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        m_inner->Update(dt);
        m_seconds += FrameBench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    }
    void Shutdown() override { m_inner->Shutdown(); }
    WebBrowser::IWebBrowser* CreateBrowser(WebBrowser::IWebBrowserNotify* notify) override {
        return m_inner->CreateBrowser(notify);
    }
    void DestroyBrowser(WebBrowser::IWebBrowser* browser) override { m_inner->DestroyBrowser(browser); }
    WebBrowser::IWebBrowser* EnumerateBrowsers(uint32_t* index) override { return m_inner->EnumerateBrowsers(index); }

    double Seconds() const { return m_seconds; }

private:
    WebBrowserContext::IWebBrowserContext* m_inner;
    double m_seconds = 0.0;
};

// The web views' clock, put in front of the client's context once for the
// process (it stays until the process leaves), and its seconds with the
// view's frames so far.
struct WebClocks {
    double seconds = 0.0;
    uint32_t frames = 0;
};

WebClocks ReadWebClocks(Road::CClient& client) {
    static CWebUpdateClock* s_clock = nullptr;
    WebClocks clocks;
    client.OnClient([&clocks] {
        if (!s_clock) {
            s_clock = new CWebUpdateClock(WebContextGet());
            WebContextSet(s_clock);
        }
        clocks.seconds = s_clock->Seconds();
        clocks.frames = FrameBench::ViewFrames();
    });
    return clocks;
}

// The world's frame with the trading post's page open, or without it.
void PageFrames(benchmark::State& state, bool page) {
    Road::CClient* client = Client();
    if (!client || !Monsters(*client, static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("the client did not reach the world with its monsters");
        return;
    }
    if (page) {
        client->OnClient([] { UiGetDialogMgr()->OpenTradingPost(); });
        if (!PageShown(*client)) {
            client->OnClient([] { UiGetDialogMgr()->CloseDialog(DIALOG_TRADING_POST); });
            state.SkipWithError("the trading post's page was not drawn");
            return;
        }
    }
    const WebClocks web0 = ReadWebClocks(*client);
    FrameBench::MeasureFrames(state, *client, true);
    const WebClocks web1 = ReadWebClocks(*client);
    if (web1.frames != web0.frames)
        state.counters["web_update_ms"] = (web1.seconds - web0.seconds) * 1000.0 / (web1.frames - web0.frames);
    if (page)
        client->OnClient([] { UiGetDialogMgr()->CloseDialog(DIALOG_TRADING_POST); });
}

void BM_GameplayPageOurs(benchmark::State& state) {
    PageFrames(state, true);
}

void BM_GameplayPageYard(benchmark::State& state) {
    PageFrames(state, false);
}

void BM_GameplayFrameOurs(benchmark::State& state) {
    Frames(state, true);
}

void BM_GameplayFrameYard(benchmark::State& state) {
    Frames(state, false);
}

[[maybe_unused]] auto* const s_ours =
    VlBenchRegister("GameplayFrame/ours", BM_GameplayFrameOurs)->UseManualTime()->Iterations(10)->Arg(10)->Arg(100)->Arg(500);
[[maybe_unused]] auto* const s_yard =
    VlBenchRegister("GameplayFrame/yardstick", BM_GameplayFrameYard)->UseManualTime()->Iterations(10)->Arg(10)->Arg(100)->Arg(500);
[[maybe_unused]] auto* const s_pageOurs =
    VlBenchRegister("GameplayPage/ours", BM_GameplayPageOurs)->UseManualTime()->Iterations(10)->Repetitions(1)->Arg(10);
[[maybe_unused]] auto* const s_pageYard =
    VlBenchRegister("GameplayPage/yardstick", BM_GameplayPageYard)->UseManualTime()->Iterations(10)->Repetitions(1)->Arg(10);

}  // namespace
