/*
 * Runs the client's frame: an advance event reaches AdvanceFrame through a table of event
 * handlers, and AdvanceFrame steps the game modules in a fixed order, records world-state figures
 * on the way and then renders. While a map loads, the same call drives the load a slice at a time,
 * from the map pump through agent loading to entering the world. The connection's messages take a
 * second path: a message event goes to OnMessage, which checks its length and turns it into
 * broadcasts, login or logout work, or the choice of a start map. Both paths share the context's
 * current view and load state, so an early step can change what a later one does.
 */
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Install/InShell.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Map/MapWorld.h"
#include "Engine/Model/ModelRuntime.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Engine/Text/TextService.h"
#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Char/AlertContext.h"
#include "Game/Char/CharModuleContext.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/Const.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DebugInfo/DebugInfoClientContext.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/MapPortalLoader/MpLoader.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"
#include "Game/Missile/MslCliContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Net/GcClient.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Sequence/SequenceContext.h"
#include "Game/TimeOfDay/TodCliContext.h"
#include "Game/Tvt/TvtClientContext.h"
#include "Game/Ui/UiContext.h"
#include "Game/View/ViewInternal.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Game/WorldView/WorldViewContext.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/Http/AssetDownloader.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/PortalCli/PortalClient.h"
#include "Services/Stress/Stress.h"
#include "Services/Url/Url.h"
#include "Services/WorldState/WorldState.h"

namespace View {
namespace {

// A performance zone around one step.
class CZone {
public:
    // The zone lasts as long as the enclosing block, so the braces around each step in
    // AdvanceFrame decide what is measured. Zones nest: the one named ViewAdvance stays open
    // around the module steps.
    explicit CZone(const char* name) { GrPerfTaskBegin(name); }
    ~CZone() { GrPerfTaskEnd(); }
    // A copy would run the destructor a second time and end a task that was begun once.
    CZone(const CZone&) = delete;
    CZone& operator=(const CZone&) = delete;
};

// Milliseconds since the process started, to the kernel's clock tick (its
// start time is field 22 of /proc/self/stat); -1 when it cannot be read.
int64_t ProcessAgeMs() {
    // One byte of the buffer is held back from fread so that the terminator always fits. When the
    // file cannot be opened, bytes is 0 and the text is empty, which ends in the -1 return below.
    char stat[1024] = {};
    FILE* file = fopen("/proc/self/stat", "r");
    const size_t bytes = file ? fread(stat, 1, sizeof(stat) - 1, file) : 0;
    if (file)
        fclose(file);
    stat[bytes] = 0;
    // The second field is the process name in parentheses, and the name may itself hold spaces or
    // parentheses. Scanning from the last closing one keeps the field count right.
    const char* p = strrchr(stat, ')');
    unsigned long long ticks = 0;
    // After the name: fields 3 to 21, then the start.
    if (!p || sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                     &ticks) != 1)
        return -1;
    // The start time is counted in clock ticks since boot. With 100 ticks per second, a start of
    // 12345 ticks is 123450 ms after boot.
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now = {};
    if (perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    // CLOCK_BOOTTIME also counts time spent suspended, as the kernel's start time does, so the two
    // can be subtracted.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 -
           static_cast<int64_t>(ticks * 1000 / static_cast<unsigned long long>(perSecond));
}

// The budget of one map-loader pump.
constexpr uint32_t MAP_LOAD_PUMP_MS = 100;
// How long a loading view waits for texture loads after its agents are in.
constexpr uint32_t LOAD_WAIT_GAME_LOAD_MS = 30000;
constexpr uint32_t LOAD_WAIT_VARIANT_MS = 15000;
// One slice of the stress check, in milliseconds.
constexpr uint32_t STRESS_SLICE_MS = 5;
// The map that PvP servers start on, and the fallback start map.
constexpr uint32_t MAP_PVP_START = 585;
constexpr uint32_t MAP_DEFAULT_START = 15;
constexpr uint32_t CONTENT_TYPE_NOT_TRAVELABLE = 13;
// Archive file 4 keeps the time of a failed stress check.
constexpr FileId STRESS_FILE_ID = 4;

// Loading into the game (12) and gameplay (15) fall to the default, so the stress slice takes no
// frame time there. The loading variant (14) does run it.
bool StressRunsInView(uint32_t view) {
    switch (view) {
        case 0:
        case 5:
        case 7:
        case 10:
        case 11:
        case 14:
        case 16:
            return true;
        default:
            return false;
    }
}

void Broadcast(uint32_t msgId, const void* param) {
    FrameBroadcastMsg(msgId, param, nullptr);
}

void Normalise(float* v) {
    // The floor on the length keeps a zero vector at zero instead of dividing by zero. A vector
    // shorter than the floor comes out shorter than unit length.
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length < 1e-6f)
        length = 1e-6f;
    for (uint32_t i = 0; i < 3; ++i)
        v[i] /= length;
}

}  // namespace

//============================================================================
// Frame-time smoother
//============================================================================

float CSmoother::Step(float x) {
    // Short frames are smoothed: the result follows a running average, and the time not yet handed
    // out stays in carried, an eighth of which is added to each result. From a zero state, x =
    // 0.016 gives average 0.002, result 0.002 and carried 0.014; a second 0.016 gives average
    // 0.00375, result 0.0055 and carried 0.0245. Results plus carried always add up to the time
    // put in, apart from float rounding, so game time is delayed but not lost.
    if (x < 0.25f) {
        average += (x - average) * 0.125f;
        seconds = average + carried * 0.125f;
        carried += x - seconds;
    } else {
        // A frame of a quarter second or more is passed on whole together with what was carried,
        // so the backlog is settled at once. With 0.014 carried, x = 0.3 returns 0.314. The
        // average is left as it was, so one long hitch does not distort the frames after it.
        seconds = x + carried;
        carried = 0.0f;
    }
    // The whole milliseconds are rounded, and the rounding error goes into the next frame. Results
    // of 0.0166 s twice give 17 ms with -0.0004 s left over, then 16 ms with 0.0002 s left over,
    // so the integer clock does not drift from the float one.
    float total = (fractional + seconds) * 1000.0f;
    if (total < 0.0f)
        total = 0.0f;
    // A negative total was clamped to zero above, because ms is unsigned and a negative value
    // would not survive the conversion.
    ms = static_cast<uint32_t>(std::lround(total));
    fractional += seconds - static_cast<float>(ms) / 1000.0f;
    return seconds;
}

//============================================================================
// Per-frame advance
//============================================================================

void CContext::AdvanceFrame(uint32_t elapsedMs) {
    // Several clocks leave this block, and each module below is given a particular one. With 40 ms
    // elapsed and a time scale of 0.5, real is 0.04, scaled is 0.02 and scaledMs is 20. The
    // smoothed game time is made from scaled, so it follows the time scale too.
    const float real = static_cast<float>(elapsedMs) / 1000.0f;
    const float scaled = real * m_timeScale;
    const uint32_t scaledMs = static_cast<uint32_t>(std::lround(static_cast<float>(elapsedMs) * m_timeScale));

    // 1. Smoother and script.
    const float game = m_smoother.Step(scaled);
    // Smoothed time with the scale taken out again, for modules that must not slow down with the
    // game: a game step of 0.018 at scale 0.5 gives 0.036. At scale 0 there is nothing to divide
    // by, and the smoothed value itself is used.
    const float unscaled = m_timeScale != 0.0f ? game / m_timeScale : game;
    if (m_script)
        m_script->OnAdvance(elapsedMs);

    {
        // 2. The view's own advance.
        CZone advance("ViewAdvance");
        // Runs before the module steps because it can finish a load and enter the world, which
        // changes the view. StressStep, further down, already tests the new view in the same
        // frame.
        AdvanceLoad();

        // 3 and 4. Stress and text.
        {
            CZone zone("ViewAdvanceStress");
            StressStep();
        }
        {
            CZone zone("ViewAdvanceText");
            TextService()->Advance(elapsedMs);
        }
        // 5 to 7. Composite models, alerts, sequences.
        {
            CZone zone("ViewAdvanceComposite");
            CompositeContext()->Advance(real, real);
        }
        {
            CZone zone("ViewAdvanceAlert");
            AlertContext()->Advance(scaled, scaled);
        }
        {
            CZone zone("ViewAdvanceSequence");
            SequenceContext()->Update(elapsedMs);
        }
        // 8 to 10. Audio, map portals, cinema.
        {
            CZone zone("ViewAdvanceAudio");
            AudioContext()->Update();
            AuContext()->Update(real);
        }
        {
            CZone zone("ViewAdvanceMapPortalLoader");
            MapPortalLoaderGet()->Update(real);
        }
        {
            CZone zone("ViewAdvanceCinema");
            CinemaContext()->Update(game);
            // A context fetched inside an if may be absent, and its step is then skipped. Those
            // called without a test must exist whenever a frame runs, so a module may not be taken
            // down while frames still advance unless its call here is guarded.
            if (CinematicClient::IContext* cinematic = CinematicClientContext())
                cinematic->Update(game);
        }
        // 11. Models.
        {
            CZone zone("ViewAdvanceModel");
            // The second argument is the rate of game time against real time: a game step of 0.018
            // in a real frame of 0.04 gives 0.45. A frame of zero length passes 0 instead of
            // dividing by zero.
            ModelRuntime()->Advance(real, real != 0.0f ? game / real : 0.0f);
            GrObjects()->ModelCacheAdvance();
        }
        // 12. Emblems, debug, hints, PvP, quality assurance.
        {
            CZone zone("ViewAdvanceEmblem");
            EmblemContext()->Update(elapsedMs);
        }
        {
            CZone zone("ViewAdvanceDebug");
            DebugInfoClientContext()->Advance(elapsedMs);
        }
        {
            CZone zone("ViewAdvanceHints");
            if (HintClient::IContext* hints = HintClientContext())
                hints->Advance(scaled);
        }
        {
            CZone zone("ViewAdvancePvp");
            if (PvpClient::IContext* pvp = PvpClientContext())
                pvp->Advance(elapsedMs);
        }
        {
            CZone zone("ViewAdvanceQualityAssurance");
            QualityAssuranceClientContext()->Advance(elapsedMs);
        }
        // 13 and 14. Web browser and the large-scale PvP context.
        {
            CZone zone("ViewAdvanceWebBrowser");
            WebContextGet()->Update(real);
        }
        {
            CZone zone("ViewAdvanceTvt");
            TvtClientContext()->AdvanceMs(scaledMs);
        }

        // The test is on the smoothed time, not on the time scale. After the scale drops to 0 the
        // smoother can still hand out leftover time, so the world may run on for some frames
        // before it stops.
        if (game > 0.0f) {
            // 15. The world, only while game time moves.
            {
                CZone zone("ViewAdvanceMovement");
                MovementContext()->Advance(game, unscaled);
            }
            {
                CZone zone("ViewAdvanceMissile");
                if (MissileClient::IContext* missile = MissileClientContext())
                    missile->Update(game);
            }
            {
                CZone zone("ViewAdvanceCollide");
                // Collision needs a map, so it is skipped while none is created, although the
                // other world steps still run.
                if (MapWorld()->IsMapCreated())
                    AgentWorld()->CollideAdvance(game);
            }
            // Records the controlled agent after movement and collision have run, so the record
            // holds this frame's position, facing and velocity.
            RecordWorldState(0x38000000);
            {
                CZone zone("ViewAdvanceAgentSelect");
                AgentSelectionContext()->Advance(game);
            }
            {
                CZone zone("ViewAdvanceAgentView");
                AgentViewContext()->Advance(game);
            }
            PostProcContext()->CloudAdvance();
            {
                CZone zone("ViewAdvanceEffect");
                EffectClientContext()->Update(game);
            }
            {
                CZone zone("ViewAdvanceMarker");
                if (MarkerClient::IContext* markers = MarkerClientContext())
                    markers->Update(game);
            }
            {
                CZone zone("ViewAdvaneMapLayout");
                if (MapLayoutClient::IContext* mapLayout = MapLayoutClientContext())
                    mapLayout->Update();
            }
            {
                CZone zone("ViewAdvanceWorldMapModel");
                WorldMapModelContext()->Advance(game, unscaled);
            }
            {
                CZone zone("ViewAdvanceWorldView");
                WorldViewContext()->Advance(game, unscaled);
            }
            // Records the camera after the world view has advanced; any earlier and the record
            // would lag the picture by a frame.
            RecordWorldState(3);
            {
                CZone zone("ViewAdvanceInstance");
                if (InstanceClient::IContext* instance = InstanceClientContext())
                    instance->Advance(game);
            }
            {
                CZone zone("ViewAdvanceMinipetBattles");
                if (MinipetBattleClient::IContext* battles = MinipetBattleClientContext())
                    battles->AdvanceBattles(game);
            }
            // The model cache ends its frame exactly once per call: here, or in the else branch
            // when no game time has passed. A new path through this block must keep that.
            GrObjects()->ModelCacheEndFrame();
            if (MovementContext()->IsIdle())
                m_stillMs = TimeGetMs();
            {
                CZone zone("ViewAdvanceUi");
                if (Ui::IUiManager* ui = UiGetContext())
                    ui->Advance(game, unscaled);
                // The frame system gets all three float clocks and runs in this branch, so it too
                // stands still in a frame without game time.
                FrameAdvance(game, unscaled, real);
            }
        } else {
            // 16. Without game time only the model cache ends its frame.
            GrObjects()->ModelCacheEndFrame();
        }

        // 17. Assets.
        {
            CZone zone("AssetPumpNotifications");
            AssetPumpNotifications();
        }
        {
            CZone zone("AssetDownloadAdvance");
            AssetDownloadAdvance();
        }
        // 18. End of frame.
        TextService()->EndFrame();
        GcClient()->Advance();
    }
    // Read before this frame is rendered, so the counters still describe the frame drawn before
    // it.
    RecordWorldState(0xFFFFC);

    // 19. Render.
    RenderPrepare(&m_renderer, game);
    RenderFrame(&m_renderer);
    ++m_frameCount;
    // Static, so the line is logged once per process, not once per return to the login view. The
    // age reads -1 if it could not be determined.
    static bool s_loginFrameLogged = false;
    if (m_view == VIEW_LOGIN && !s_loginFrameLogged) {
        s_loginFrameLogged = true;
        LogPrintf(LOG_DEBUG, "Start: first login frame drawn (%lld ms after the process started)",
                  static_cast<long long>(ProcessAgeMs()));
    }
}

// Works as a small state machine over successive frames. First the map is pumped until it is done,
// then the agents are started, then their loads are waited for, and last the world is entered. The
// flags in m_flags remember how far it got, and each early return means that the same stage is
// looked at again next frame.
void CContext::AdvanceLoad() {
    if (m_view != VIEW_GAME_LOAD && m_view != VIEW_LOADING_VARIANT)
        return;
    const uint32_t now = TimeGetMs();
    if (!(m_flags & FLAG_AGENTS_STARTED)) {
        MapLoadPump();
        if (m_mapLoadPending)
            return;
        uint32_t requested = 0;
        uint32_t loaded = 0;
        ModelRuntime()->GetLoadCounters(&requested, &loaded);
        // Agents start once the requested model loads are finished and the armed deadline has
        // passed. A deadline of 0 means not armed, so nothing starts until one is set. The signed
        // difference keeps the comparison right when the millisecond clock wraps: a deadline of
        // 0xFFFFFFF0 and a now of 0x10 give +32, which counts as passed.
        if (requested == loaded && m_connectDeadline && static_cast<int32_t>(now - m_connectDeadline) >= 0) {
            AgentViewContext()->Start();
            m_flags |= FLAG_AGENTS_STARTED;
            m_connectDeadline = 0;
        }
        return;
    }
    // The world has been entered and there is nothing left to drive, even if the view is still a
    // loading one.
    if (m_flags & FLAG_READY_SECOND)
        return;
    const uint32_t a = AgentViewContext()->GetLoadRequestCount();
    const uint32_t b = AgentViewContext()->GetLoadCompleteCount();
    // The bit in setMask is tested so that the count is taken in the first frame after the agents
    // started, and later frames do not overwrite it.
    if (!(m_loadTiming.setMask & (1u << LOAD_STAMP_MODEL_COUNT))) {
        uint32_t requested = 0;
        uint32_t loaded = 0;
        ModelRuntime()->GetLoadCounters(&requested, &loaded);
        m_loadTiming.modelLoads = requested;
        Stamp(LOAD_STAMP_MODEL_COUNT);
    }
    if (!(m_loadTiming.setMask & (1u << LOAD_STAMP_AGENT_COUNT))) {
        m_loadTiming.agentLoads = a;
        Stamp(LOAD_STAMP_AGENT_COUNT);
    }
    // A view still loading when the counts were reset completes beyond the
    // requests: the load is then done.
    const float fraction = a && b < a ? static_cast<float>(b) / static_cast<float>(a) : 1.0f;
    // A game load waits for every agent view, while the loading variant goes on at a quarter: with
    // 12 requests, 3 completions are enough. The exact comparison with 1.0f works because the line
    // above assigns 1.0f itself when the load is done. No requests at all also counts as done.
    if (m_view == VIEW_GAME_LOAD ? fraction != 1.0f : fraction < 0.25f)
        return;
    // 0 stands for a wait that has not begun, so a clock that happens to read 0 is stored as 1.
    // Otherwise the wait would start over in the next frame.
    if (!m_loadWaitStart)
        m_loadWaitStart = now ? now : 1;
    // Outstanding loads hold the view back for a limited time, 30 seconds for a game load and 15
    // for the variant. After that the world is entered with loads still open. The unsigned
    // difference stays correct across a clock wrap.
    if (GrPerfCounterFrameDelta(GR_PERF_COUNTER_LOADING)) {
        const uint32_t wait = m_view == VIEW_GAME_LOAD ? LOAD_WAIT_GAME_LOAD_MS : LOAD_WAIT_VARIANT_MS;
        if (now - m_loadWaitStart < wait)
            return;
    }
    // The loading conditions are met: the game server hears it once, and
    // may wait for it before it gives the player its character.
    if (m_view == VIEW_GAME_LOAD && !m_clientReadySent) {
        m_clientReadySent = true;
        CharModuleContext()->SendClientReady();
    }
    // The flag is set first: entering the world leaves the load view, and
    // leaving it ends the load.
    Stamp(LOAD_STAMP_ENTERED);
    m_flags |= FLAG_READY_SECOND;
    if (m_view != VIEW_GAME_LOAD) {
        CharModuleContext()->OnEnterWorld();
    } else if (!MissionEnterWorld()) {
        // Not yet: the player is not connected or has no character to
        // control; asked again next frame.
        m_flags &= ~FLAG_READY_SECOND;
    }
}

// Finishes the load that m_mapLoad describes, in slices, and reports the outcome through its
// callback. Without a loader there is nothing to pump, and the map must already be created or the
// load counts as failed.
void CContext::MapLoadPump() {
    if (!m_mapLoadPending)
        return;
    Map::IContext* map = MapWorld();
    bool failed = false;
    if (m_mapLoad.loader) {
        const uint32_t state = map->LoadState(m_mapLoad.loader);
        if (state >= 1 && state <= 3) {
            // States 1 to 3 map onto consecutive stamps, so state 2 gives LOAD_STAMP_PHASE1 + 1.
            // The stamp values must stay in that order. Each phase is stamped when it is first
            // seen, not on every pump.
            const ELoadStamp phase = static_cast<ELoadStamp>(LOAD_STAMP_PHASE1 + state - 1);
            if (!(m_loadTiming.setMask & (1u << phase)))
                Stamp(phase);
            map->LoadPump(m_mapLoad.loader, MAP_LOAD_PUMP_MS);
            return;
        }
        failed = state != Map::IContext::LOAD_STATE_CREATED;
        // A state outside 1 to 3 that is neither created nor failed is still in progress. It is
        // pumped without a stamp, and the value just put in failed is not used.
        if (state != Map::IContext::LOAD_STATE_CREATED && state != Map::IContext::LOAD_STATE_FAILED) {
            map->LoadPump(m_mapLoad.loader, MAP_LOAD_PUMP_MS);
            return;
        }
    } else if (!map->IsMapCreated()) {
        failed = true;
    }
    if (!failed) {
        // The finished map is made current before other modules are given its scene, the camera is
        // placed and the modules that work by map id are told of it.
        map->MakeCurrent();
        AgentWorld()->CollideScene(map->GetScene());
        map->ApplyPrefs();
        CinemaContext()->SetWorldView(map->GetScene());
        WorldViewContext()->PlaceCamera(m_mapLoad.position, m_mapLoad.facing);
        Stamp(LOAD_STAMP_ATTACH);
        AgentWorld()->StartMap(m_mapLoad.mapId);
        if (TimeOfDayClient::IContext* timeOfDay = TimeOfDayClientContext())
            timeOfDay->OnMapLoaded(m_mapLoad.mapId);
        AuContext()->PlayCue(Au::AU_CUE_MAP_LOADED);
        MapPortalLoaderGet()->Refresh(m_mapLoad.mapId);
    } else {
        LogPrintf(LOG_ERROR, u"View: the map %s could not be loaded", m_mapLoad.fileName);
    }
    // The callback is copied out and the record cleared before it is called. A callback that
    // starts another load then finds no load pending, and its new request is not wiped on return.
    const ViewMapLoadCallback callback = m_mapLoad.callback;
    // The loader is released after success and failure alike; the record is the last place here
    // that holds it, so this must come before the record is cleared.
    if (m_mapLoad.loader)
        map->LoadRelease(m_mapLoad.loader);
    m_mapLoad = {};
    m_mapLoadPending = false;
    if (callback)
        callback(failed);
}

// Runs one slice of the check per frame until a slice fails. The failure is latched in
// m_stressFailed, so the file is written and StressFail is called once, and neither demo mode runs
// the check.
void CContext::StressStep() {
    if (ParamGetFlag(PARAM_FLAG_DEMO) || ParamGetFlag(PARAM_FLAG_PRESSDEMO) || m_stressFailed)
        return;
    if (!StressRunsInView(m_view))
        return;
    if (StressRun(STRESS_SLICE_MS))
        return;
    m_stressFailed = true;
    // Storing the time is best effort: without an archive, or when the stream does not open, the
    // failure is still reported below.
    if (FileGetDefaultArchive()) {
        const uint64_t fileTime = TimeGetSystemFileTime();
        uint32_t error = 0;
        if (File::CFileHandle* file = FileOpenStream(nullptr, STRESS_FILE_ID, 0, FILE_OPEN_WRITE, nullptr, nullptr,
                                                     nullptr, &error)) {
            FileWrite(file, &fileTime, sizeof(fileTime), 0);
            HandleRelease(file);
        }
    }
    GrSetMode(GR_MODE_WINDOWED);
    GrFlushState();
    StressFail();
}

// The mask selects groups of figures, and a group is recorded only if all of its bits are set; a
// mask of 1 records nothing. The groups share no bits: 3 is the camera, 0xFFFFC the graphics
// counters, 0x7F00000 the map and 0x38000000 the player. One call may therefore combine them.
void CContext::RecordWorldState(uint32_t mask) {
    if ((mask & 3) == 3) {
        float position[3];
        float direction[3];
        // If no camera can be read, the setters are not called and the earlier record stands. The
        // player group below does the same without a controlled agent.
        if (WorldViewContext()->GetCamera(position, direction)) {
            Normalise(direction);
            WorldStateSetCameraPos(position[0], position[1], position[2]);
            WorldStateSetCameraFwd(direction[0], direction[1], direction[2]);
        }
    }
    if ((mask & 0x38000000) == 0x38000000) {
        float position[3];
        float facing[3];
        float velocity[3];
        if (AgentWorld()->GetControlledAgent(position, facing, velocity)) {
            WorldStateSetPlayerPos(position[0], position[1], position[2]);
            WorldStateSetPlayerFacing(facing[0], facing[1], facing[2]);
            WorldStateSetPlayerVelocity(velocity[0], velocity[1], velocity[2]);
        }
    }
    if ((mask & 0x7F00000) == 0x7F00000) {
        // The current map's id and its definition's texts: its name, its
        // namespace, its type and the sector the player is in.
        WorldStateSetMapId(MissionGetCurrentMap());
        const Content::IContentDef* map = MissionGetMapDef();
        // Without a map definition the name, namespace and sector are set to null and the type to
        // an empty text, so the previous map's texts are not left behind.
        WorldStateSetMapName(map ? map->GetLocalName().str : nullptr);
        WorldStateSetMapNamespace(map ? map->GetNamespace().str : nullptr);
        const char* type = map ? MissionMapTypeName(MissionGetCurrentMapType()) : nullptr;
        wchar typeText[WORLDSTATE_TEXT_CHARS] = {};
        // Widens the type name one character at a time. The loop stops one short of the buffer,
        // whose last element stays zero and ends the text even when a long name is cut.
        for (uint32_t i = 0; type && type[i] && i + 1 < WORLDSTATE_TEXT_CHARS; ++i)
            typeText[i] = static_cast<wchar>(type[i]);
        WorldStateSetMapType(typeText);
        const SectorClient::IContext* sectors = SectorClientContext();
        const Content::CSectorDef* sector = map && sectors ? sectors->GetCurrentSector() : nullptr;
        WorldStateSetMapSector(sector ? sector->m_header.GetLocalName().str : nullptr);
    }
    if ((mask & 0xFFFFC) == 0xFFFFC) {
        // Each figure from the graphics counter that counts it, over the last
        // frame; the frame rate is the frames presented in the last second.
        // No counter counts effect lights, so the record leaves them out.
        struct Figure {
            void (*set)(uint32_t);
            uint32_t counter;
        };
        static constexpr Figure FIGURES[] = {
            {WorldStateSetBufferCapacity, 5},
            {WorldStateSetBufferUsed, 6},
            {WorldStateSetDrawCalls, 2},
            {WorldStateSetImageMemory, 9},
            {WorldStateSetLights, 10},
            {WorldStateSetMaterials, 11},
            {WorldStateSetOcclusionQueriesOccluded, 14},
            {WorldStateSetOcclusionQueriesStalled, 15},
            {WorldStateSetOcclusionQueriesUnoccluded, 16},
            {WorldStateSetParticles, 17},
            {WorldStateSetSubmodels, 18},
            {WorldStateSetTextureLoadsPending, 31},
            {WorldStateSetTextureMemory, 33},
            {WorldStateSetTriangles, 34},
            {WorldStateSetVerticesSoftwareTransformed, 51},
            {WorldStateSetVideoMemoryTotal, 53},
        };
        // Each row pairs a setter with the index of its counter, so a new figure needs one more
        // row and no code.
        for (const Figure& figure : FIGURES)
            figure.set(GrPerfCounterFrameDelta(figure.counter));
        WorldStateSetFps(GrPerfCounterWindow(GR_COUNTER_FRAMES));
    }
}

//============================================================================
// Messages
//============================================================================

void CContext::OnMessage(uint32_t code, const void* payload, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    uint16_t error = 0;
    // These five records begin with a 16-bit error, where 0 means success.
    // VIEW_EVENT_ACCOUNT_LOGIN is left out because its record begins with a 32-bit state word,
    // which would be misread as an error.
    if (code == VIEW_EVENT_ERROR_RECORD || code == VIEW_EVENT_MESSAGE19 || code == VIEW_EVENT_EULA ||
        code == VIEW_EVENT_TRAVEL || code == VIEW_EVENT_CREATION) {
        if (bytes < sizeof(error)) {
            LogPrintf(LOG_ERROR, "View: message %u is too short (%u bytes)", code, bytes);
            return;
        }
        memcpy(&error, p, sizeof(error));
    }
    switch (code) {
        case VIEW_EVENT_ERROR_RECORD:
            if (bytes < 8) {
                LogPrintf(LOG_ERROR, "View: message %u is too short (%u bytes)", code, bytes);
                return;
            }
            // The account login reports its success here too; its result
            // carries the accepted EULA version and the content key where
            // the EULA record has them.
            if (error)
                Broadcast(VIEW_MSG_NAME_ERROR, p);
            else if (bytes >= VIEW_EULA_PAYLOAD_MIN)
                TakeEula(p);
            break;
        case VIEW_EVENT_MESSAGE19:
            Broadcast(error ? VIEW_MSG_MESSAGE19_ERROR : VIEW_MSG_MESSAGE19_OK, p);
            break;
        case VIEW_EVENT_EULA:
            if (error) {
                Broadcast(VIEW_MSG_NAME_ERROR, p);
                break;
            }
            // A character deleted: the account has marked it, so the
            // character list shows it no more.
            if (bytes == sizeof(GcDeleteResult)) {
                Broadcast(VIEW_MSG_CHARACTER_LIST_CHANGED, p);
                break;
            }
            if (bytes < VIEW_EULA_PAYLOAD_MIN) {
                LogPrintf(LOG_ERROR, "View: EULA message of %u bytes ignored (at least %u needed)", bytes,
                          VIEW_EULA_PAYLOAD_MIN);
                return;
            }
            TakeEula(p);
            break;
        case VIEW_EVENT_ACCOUNT_LOGIN: {
            uint32_t state = 0;
            if (bytes < sizeof(state)) {
                LogPrintf(LOG_ERROR, "View: message %u is too short (%u bytes)", code, bytes);
                return;
            }
            memcpy(&state, p, sizeof(state));
            // Any other state word is dropped without a log line.
            if (state == 1)
                OnAccountLoggedIn();
            else if (state == 0)
                OnAccountLoggedOut();
            else if (state == 2)
                PortalClientContext()->OnLoginState(2);
            break;
        }
        case VIEW_EVENT_TRAVEL:
            if (error)
                Broadcast(VIEW_MSG_TRAVEL_FAILED, p);
            else
                OnMapTravel(p, bytes);
            break;
        case VIEW_EVENT_CREATION:
            if (error)
                Broadcast(VIEW_MSG_NAME_ERROR, p);
            else
                GcClient()->SetCreationRecord(p, bytes);
            break;
        default:
            break;
    }
}

// The record must hold at least VIEW_EULA_PAYLOAD_MIN bytes, as nothing is checked here; both
// callers test that first. It reads the byte at 272 and the bytes from 284 to 315.
void CContext::TakeEula(const uint8_t* record) {
    m_eulaVersion = record[VIEW_EULA_VERSION_OFFSET];
    ContentContext()->SetEulaData(record + VIEW_EULA_DATA_OFFSET);
}

// Sets up what belongs to an account, then tells the interface, then picks the next view. The
// broadcast comes after the preferences and the portal client, so a listener finds them already
// set up.
void CContext::OnAccountLoggedIn() {
    const wchar* account = GcClient()->GetAccountName();
    wchar name[MAIN_LOGIN_ACCOUNT_CHARS];
    // A missing account name becomes an empty one, so the calls below always get a valid text, cut
    // to the buffer if need be.
    StrCopy(name, account ? account : u"", MAIN_LOGIN_ACCOUNT_CHARS);
    MissionSetAccountName(name);
    ErrorSetReportReplyAddress(name);
    // The reset has to come before the load; the other way round it would clear what was just
    // loaded.
    PrefResetAccount();
    PrefContext()->LoadAccount();
    InstallSetTerritory(1);
    PrefSetValue(PREF_VALUE_TERRITORY, 1);
    if (GuildClient::IContext* guilds = GuildClientContext())
        guilds->Init();
    PortalClientContext()->Start();
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->LoginComplete();
    if (ParamGetFlag(PARAM_FLAG_ENABLESCRIPTING)) {
        ASSERTMSG(!m_script, "!m_script");
        if (!m_script)
            m_script = ViewScriptCreate();
    }
    Broadcast(VIEW_MSG_LOGIN_READY, nullptr);
    // Character select is the normal way on, also for the press demo. The plain demo alone goes
    // past it: it queues a delete for each character the account has and then calls RedirectGame.
    if (!(ParamGetFlag(PARAM_FLAG_DEMO) && !ParamGetFlag(PARAM_FLAG_PRESSDEMO))) {
        SetView(VIEW_CHARACTER_SELECT);
        return;
    }
    GcCharacterInfo info;
    // The list ends at the first index for which no character is returned. The walk counts on the
    // list staying in place while deletes are being queued.
    for (uint32_t index = 0; GcApiGetCharacterInfo(index, &info); ++index)
        QueueCharacterDelete(info.name);
    RedirectGame();
}

void CContext::OnAccountLoggedOut() {
    if (GuildClient::IContext* guilds = GuildClientContext())
        guilds->Shutdown();
    PortalClientContext()->Stop();
    // Back to the log-in screen: the chat keeps its registrations and drops
    // its lines and tabs until the next account's layout loads.
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->Reset();
    if (GuildClient::IContext* guilds = GuildClientContext())
        guilds->EndBankSession();
    // With the player connected, the mission module is asked to cancel, and this method neither
    // disconnects nor changes the view. Otherwise the connection and session are dropped here and
    // the login view is set directly.
    if (MissionIsPlayerConnected()) {
        MissionCancelEnter();
    } else {
        Disconnect();
        GcClient()->ReleaseSession();
        AlertContext()->OnLeaveGame();
        if (LootClient::IContext* loot = LootClientContext())
            loot->GameLeft();
        SetView(VIEW_LOGIN);
    }
    // Done on both paths above. The pointer must be cleared, since AdvanceFrame uses it whenever
    // it is set and the next login creates a script only if there is none.
    if (m_script) {
        m_script->Release();
        m_script = nullptr;
    }
}

void CContext::OnMapTravel(const void* payload, uint32_t bytes) {
    (void)bytes;
    Broadcast(VIEW_MSG_TRAVEL_DONE, payload);
    m_notify.ForEach(&IViewContextNotify::OnMapTravelled);
    if (m_script)
        m_script->OnMapTravelled(u"");
    // The mission module takes the record before ChooseStartMap asks it for the last map.
    MissionTakeTravel(payload, bytes);
    ChooseStartMap();
}

// Sources are tried in order: the PvP server parameter, the start-map parameter, the last map of
// the character, the default. The demo ignores the start-map parameter, and so does a map of type
// 13. For a character with no last map, mapId is 0 and the travel goes to map 15.
void CContext::ChooseStartMap() {
    if (ParamGetValue(PARAM_VALUE_PVPSRV)) {
        TravelToMap(MAP_PVP_START);
        return;
    }
    const uint32_t startMap = ParamGetValue(PARAM_VALUE_STARTMAP);
    if (!ParamGetFlag(PARAM_FLAG_DEMO) && startMap &&
        ContentContext()->GetMapContentType(startMap) != CONTENT_TYPE_NOT_TRAVELABLE) {
        TravelToMap(startMap);
        return;
    }
    uint32_t mapId = MissionGetLastMap();
    const uint32_t type = mapId ? ContentContext()->GetMapContentType(mapId) : 0;
    // Last maps of these two types are travelled to without asking AcceptsMapType, which decides
    // for the other types whether the default replaces them.
    if (mapId && (type == 5 || type == 7)) {
        TravelToMap(mapId);
        return;
    }
    if (!mapId || !ContentContext()->AcceptsMapType(type))
        mapId = MAP_DEFAULT_START;
    ASSERTMSG(mapId, "mapId");
    TravelToMap(mapId);
}

// Saves the size under the preference that fits the mode. Fullscreen updates the screen size and
// an ordinary window the window size. A borderless window updates neither, so the size of the
// ordinary window is kept for when the user returns to it.
void CContext::OnClientSize(uint32_t width, uint32_t height) {
    const uint32_t mode = GrGetMode();
    PrefSetFlag(PREF_FLAG_WINDOWED, mode == GR_MODE_WINDOWED);
    const uint32_t maximized = GrGetModeMetric(mode, GR_METRIC_BORDERLESS);
    PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, maximized);
    const uint32_t currentWidth = GrGetModeMetric(mode, GR_METRIC_WIDTH);
    const uint32_t currentHeight = GrGetModeMetric(mode, GR_METRIC_HEIGHT);
    if (mode != GR_MODE_WINDOWED) {
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, currentWidth);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, currentHeight);
    } else if (!maximized) {
        PrefSetValue(PREF_VALUE_WINDOW_SIZE_X, currentWidth);
        PrefSetValue(PREF_VALUE_WINDOW_SIZE_Y, currentHeight);
    }
    // The drawable takes the size that came with the event, not the metrics read above for the
    // preferences.
    RenderSetDrawable(&m_renderer, width, height);
}

void CContext::OnWindowMoved() {
    // A position is worth keeping for an ordinary window only; fullscreen and borderless placement
    // would overwrite the one the user chose.
    if (GrGetMode() != GR_MODE_WINDOWED || GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS))
        return;
    PrefSetValue(PREF_VALUE_WINDOW_POS_X, GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X));
    PrefSetValue(PREF_VALUE_WINDOW_POS_Y, GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y));
}

//============================================================================
// Event handlers
//============================================================================

namespace {

constexpr uint32_t EVENT_VIEW_EMPTY_22 = 22;
constexpr uint32_t EVENT_VIEW_EMPTY_31 = 31;
constexpr uint32_t EVENT_CLIENT_SIZE = 32;

void OnAdvance(const EventInfo* info, const void* data) {
    // The payload is one 32-bit count of milliseconds. An event without it is dropped, which skips
    // the frame.
    if (!data || info->bytes < sizeof(uint32_t))
        return;
    uint32_t elapsed;
    memcpy(&elapsed, data, sizeof(elapsed));
    ViewAdvanceFrame(elapsed);
}

void OnDriverError(const EventInfo*, const void*) {
    ShowModalMessage(52, 58, 55, URL_ID_GRAPHICS_DRIVER_FAILURE);
    LogPrintf(LOG_ERROR, "Driver internal error encountered.");
    PostQuit();
}

// Gives the two event ids in the table a registered handler that does nothing.
void OnEmpty(const EventInfo*, const void*) {}

void OnWindowMovedEvent(const EventInfo*, const void*) {
    if (CContext* context = ViewGetDefaultContext())
        context->OnWindowMoved();
}

void OnClientSizeEvent(const EventInfo* info, const void* data) {
    CContext* context = ViewGetDefaultContext();
    if (!context || !data || info->bytes < 2 * sizeof(uint32_t))
        return;
    uint32_t size[2];
    memcpy(size, data, sizeof(size));
    context->OnClientSize(size[0], size[1]);
}

void OnMessageEvent(const EventInfo* info, const void* data) {
    CContext* context = ViewGetDefaultContext();
    if (!context || !data || info->bytes < sizeof(EventMessageHead))
        return;
    EventMessageHead head;
    memcpy(&head, data, sizeof(head));
    // The test above guarantees that the head fits, so this cannot wrap below zero. The length in
    // the head is then limited to what the event really carries: a head that claims 20 bytes in an
    // event with 10 left passes on 10.
    const uint32_t available = info->bytes - static_cast<uint32_t>(sizeof(head));
    const uint32_t bytes = head.bytes < available ? head.bytes : available;
    context->OnMessage(head.code, static_cast<const uint8_t*>(data) + sizeof(head), bytes);
}

struct HandlerRow {
    uint32_t id;
    EventHandler handler;
};
// Registering and unregistering both walk this table, so a row added here is covered by both and
// the pairs of id and handler cannot differ.
constexpr HandlerRow HANDLERS[] = {
    {EVENT_ADVANCE, OnAdvance},
    {EVENT_DRIVER_ERROR, OnDriverError},
    {EVENT_VIEW_EMPTY_22, OnEmpty},
    {EVENT_VIEW_EMPTY_31, OnEmpty},
    {EVENT_WINDOW_MOVED, OnWindowMovedEvent},
    {EVENT_MESSAGE, OnMessageEvent},
    {EVENT_CLIENT_SIZE, OnClientSizeEvent},
};

}  // namespace

}  // namespace View

void ViewRegisterEvents() {
    for (const View::HandlerRow& row : View::HANDLERS)
        EventRegister(row.id, row.handler, 0);
}

void ViewUnregisterEvents() {
    for (const View::HandlerRow& row : View::HANDLERS)
        EventUnregister(row.id, row.handler);
}

void ViewAdvanceFrame(uint32_t elapsedMs) {
    // Without a default context the frame is skipped, so the advance event may arrive before the
    // context exists or after it is gone.
    if (View::CContext* context = View::ViewGetDefaultContext())
        context->AdvanceFrame(elapsedMs);
}
