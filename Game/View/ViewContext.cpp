/*
 * Runs the client's view: it starts and stops the modules around it, moves between the login,
 * front-end, loading, gameplay and cinematic screens, and joins and leaves the game. Initialize
 * brings the modules up and Shutdown takes them down, while the destructor covers a context that
 * was not shut down. The other methods change screens through SetView, which settles what the old
 * view left behind and then tells the frames and the listeners. Bits in m_flags record what has
 * been started, so that connecting, disconnecting and loading do not repeat or skip their work.
 */
#include <sys/sysinfo.h>

#include <cmath>
#include <cstring>

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Common/PropContext.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Map/MapWorld.h"
#include "Engine/Model/ModelRuntime.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Game/AgentView/AgentSelection.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/AgentView/AvCharEquipmentEngine.h"
#include "Game/AgentView/AvShadowEngine.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Game/AgentView/AvGadgetEngine.h"
#include "Game/AgentView/AvItemEngine.h"
#include "Game/AgentView/AvMissileEngine.h"
#include "Game/AgentView/AvSync.h"
#include "Game/Account/AccountContext.h"
#include "Game/Char/AlertContext.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Char/CharModuleContext.h"
#include "Game/Char/CombatBuffContext.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Comm/CommCli.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/Const.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Conversation/ConversationClientContext.h"
#include "Game/DebugInfo/DebugInfoClientContext.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Effect/EffectClient.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Emote/EmoteContext.h"
#include "Game/ExtDevice/ExtDeviceContext.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/MapPortalLoader/MpLoader.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"
#include "Game/Missile/MslCliContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Net/GcClient.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/Param/Param.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Preload/PreloadContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Sequence/SequenceContext.h"
#include "Game/TimeOfDay/TodCliContext.h"
#include "Game/Tvt/TvtClientContext.h"
#include "Game/Ui/UiContext.h"
#include "Game/Vendor/VendorClientContext.h"
#include "Game/View/ViewInternal.h"
#include "Game/View/ViewAlertHost.h"
#include "Game/View/ViewAvHost.h"
#include "Game/View/ViewCharHost.h"
#include "Game/View/ViewCinematicHosts.h"
#include "Game/View/ViewEffectHost.h"
#include "Game/View/ViewMissionHost.h"
#include "Game/View/ViewMovementHost.h"
#include "Game/View/ViewTvtHost.h"
#include "Game/WorldMapModel/WmmCharWorld.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Game/WorldView/WorldViewContext.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/File3/FileArchive.h"
#include "Services/GameLib/GmName.h"
#include "Services/NetErr/NetErrInfo.h"
#include "Services/MessageBox/MessageBox.h"
#include "Services/PortalCli/PortalClient.h"
#include "Services/Stress/Stress.h"
#include "Services/WorldState/WorldState.h"

namespace View {
namespace {

// Set only for the default kind, where it equals s_context at creation. ViewDestroy uses it to
// choose how the context is freed. The pointer below is the one that ViewGetContext hands out, and
// tests may replace it.
CContext* s_default;
IContext* s_context;

// The PvP module's host: the game connection, and leaving the game when the
// server says so.
class CPvpHost final : public PvpClient::IPvpHost {
public:
    // Goes through s_context, so the request reaches whichever context is installed and is dropped
    // when there is none.
    void LeaveGame() override {
        if (s_context)
            s_context->LeaveGame();
    }
};
CPvpHost s_pvpHost;

// The font manager's font file.
constexpr const wchar* VIEW_FONT_FILE = u"Font.dat";
// Archive file 4 keeps the time of a failed stress check.
constexpr FileId VIEW_STRESS_FILE_ID = 4;
// Memory at or below which the texture level is capped.
constexpr uint64_t VIEW_LOW_MEMORY_MB = 2048;
// The view's metrics for the game server's debug information: the load's
// nine intervals, and the models and agents a map load waited for.
constexpr uint32_t VIEW_METRIC_LOAD_TIMINGS = 0x1d0a7e11;
constexpr uint32_t VIEW_METRIC_MAP_LOADS = 0x1d0a7e12;
// The map quality settings fed from the login data.
constexpr uint32_t MAP_SETTINGS_FROM_OPTIONS[MAIN_LOGIN_OPTIONS] = {1, 2, 4, 6};
// Kept apart from the table above because its value comes from m_login.values and not from
// m_login.options.
constexpr uint32_t MAP_SETTING_PROP_QUALITY = 7;

// SetView relies on this set twice: a map survives the change from gameplay to one of these views,
// and leaving one of them ends the load. A new loading view that is not listed here would lose its
// map and keep stale load state.
bool IsLoadScreen(uint32_t view) {
    return view == VIEW_FRONT_END_CINEMATIC || view == VIEW_LOADING || view == VIEW_GAME_CINEMATIC ||
           view == VIEW_GAME_LOAD || view == VIEW_LOADING_VARIANT;
}

// The views that wait for the agents' models (AdvanceLoad).
bool IsGameLoad(uint32_t view) {
    return view == VIEW_GAME_LOAD || view == VIEW_LOADING_VARIANT;
}

// A press demo has both flags set and does not count, so LoginDemo does nothing for it.
bool IsDemoOnly() {
    return ParamGetFlag(PARAM_FLAG_DEMO) && !ParamGetFlag(PARAM_FLAG_PRESSDEMO);
}

void Broadcast(uint32_t msgId, const void* param) {
    FrameBroadcastMsg(msgId, param, nullptr);
}

// Works on raw view numbers, so it has to be kept in step with the view constants. A view that is
// not listed gets the fixed camera.
uint32_t CameraModeOf(uint32_t view) {
    switch (view) {
        case 1:
        case 2:
        case 5:
        case 6:
        case 16:
            return 1;  // front-end camera
        case 8:
        case 9:
        case 10:
        case 13:
        case 15:
            return 2;  // game camera
        default:
            return 0;  // fixed
    }
}

// Returns 0 when the size cannot be read, which callers must treat as unknown and not as little
// memory. The cast comes before the multiplication so that the product is 64 bits wide: 524288
// units of 4096 bytes give 2048 MB.
uint64_t SystemMemoryMb() {
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return 0;
    return static_cast<uint64_t>(info.totalram) * info.mem_unit / (1024 * 1024);
}

// Null selects the message box of the platform service; see ShowModalMessage.
ViewModalMessageProc s_modalProc;

}  // namespace

// Null when the headless kind was created, even though ViewGetContext then returns a context.
CContext* ViewGetDefaultContext() {
    return s_default;
}

// The message is logged before it is shown, so the log has it even if the dialog never returns.
// The texts are given as ids and looked up here.
void ShowModalMessage(uint32_t titleText, uint32_t text, uint32_t buttonText, uint32_t urlId) {
    const char* title = ConstGetTextEmb(titleText);
    const char* message = ConstGetTextEmb(text);
    const char* button = ConstGetTextEmb(buttonText);
    LogPrintf(LOG_ERROR, "%s: %s", title, message);
    if (s_modalProc)
        s_modalProc(title, message, button, urlId);
    else
        MessageBoxShowError(title, message, button, urlId);
}

// An event can be posted only with a property context and an active event context. Without them
// the request is logged and nothing ends.
void PostQuit() {
    if (PropContextGet() && EventContextGetActive())
        EventPostQuit();
    else
        LogPrintf(LOG_ERROR, "View: no event context to end");
}

//============================================================================
// Construction
//============================================================================

CContext::CContext() : m_notify(MEM_ARENA_DEFAULT) {}

// Works for a context in any state. The loader, listeners and script are released in every case,
// the registrations only if Shutdown has not already cleared FLAG_INITIALIZED, and the login data
// is wiped at the end either way.
CContext::~CContext() {
    // A map load still under way holds a loader that belongs to this context, so it is given back
    // before anything else goes.
    if (m_mapLoad.loader)
        MapWorld()->LoadRelease(m_mapLoad.loader);
    m_mapLoad.loader = nullptr;
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
    m_notify.Destroy();
    // The script is reference counted. The pointer is cleared after the release, as in Shutdown,
    // so that the two cannot release it twice.
    if (m_script) {
        m_script->Release();
        m_script = nullptr;
    }
    if (m_flags & FLAG_INITIALIZED) {
        // Destroyed without a shutdown: leave nothing registered on us.
        Movement::MovementBuiltInContext()->SetHost(nullptr);
        WmmCharWorldDestroy();
        MapPortalLoaderDestroy();
        // The effects' targets hold graphics objects that must not outlive
        // the graphics layer.
        EffectClientModuleContext()->DestroyRenderTargets();
        // The character context holds this object as a listener and would call into freed memory
        // if it stayed registered.
        CharClientContext()->UnregisterNotify(this);
        CharClientContext()->PrefUnregister();
        CharClient::CharSetHost(nullptr);
        MissionClient::MissionSetHost(nullptr);
        TimeOfDayClient::TodCliSetHost(nullptr);
        AuContextSetHost(nullptr);
        CinematicClient::CinematicClientSetHost(nullptr);
        AgentView::AvSetHost(nullptr);
        AgentView::AvSetSelectionHost(nullptr);
        AgentView::AvCharRemoveEngineModels();
        AgentView::AvGadgetRemoveEngineHost();
        AgentView::AvEquipmentRemoveEngineHost();
        AgentView::AvItemRemoveEngineHost();
        AgentView::AvMissileRemoveEngineHost();
        AgentView::AvShadowRemoveEngineHost();
    AgentView::AvSyncRemoveEngineHost();
        AgentSelectionContext()->SetContextModeNull();
    }
    MemWipe(&m_login, sizeof(m_login));
    WipeLoginSeal();
}

//============================================================================
// Renderer and initialisation
//============================================================================

int CContext::StartRenderer(uint32_t safeMode) {
    // Returns 1 on success and 0 on failure. Safe mode applies if either the login data or the
    // argument asks for it, because the two are combined with OR.
    if (!RenderStart(&m_renderer, m_login.safeMode | safeMode))
        return 0;
    StoreDisplayPrefs();
    if (!FrameSystemStart(3)) {
        LogPrintf(LOG_ERROR, "View: the frame system could not start");
        return 0;
    }
    // Set only once both the device and the frame system run. Shutdown reads it to stop the pair
    // when Initialize was never reached.
    m_flags |= FLAG_RENDERER_STARTED;
    return 1;
}

void CContext::StoreDisplayPrefs() {
    PrefGraphicsSettings settings = {};
    const uint32_t mode = PrefGetValue(PREF_VALUE_QUALITY_MODE);
    // Modes 0 and 2 replace the stored graphics settings with recommended ones, and the mode picks
    // the variant: 2 asks with 1 and 0 asks with 0. In any other mode the stored settings stay as
    // they are.
    if (mode == 0 || mode == 2) {
        PrefRecommendGraphics(mode == 2 ? 1 : 0, &settings);
        PrefSetEnum(PREF_ENUM_REFLECTIONS, settings.reflections);
        PrefSetEnum(PREF_ENUM_SHADER_QUALITY, settings.shaderQuality);
        PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, settings.shadowQuality);
        PrefSetEnum(PREF_ENUM_TERRAIN_QUALITY, settings.terrainQuality);
        PrefSetFlag(PREF_FLAG_COMPOSITE_HIGH_RES, settings.compositeHighRes);
        PrefSetValue(PREF_VALUE_ANTI_ALIAS, settings.antiAlias);
        PrefSetValue(PREF_VALUE_TEXTURE_LOD, settings.textureLod);
        PrefSetValue(PREF_VALUE_DEPTH_EFFECT, settings.depthEffect);
    }
}

// Must run once per context, until Shutdown clears the flag again. The numbered steps depend on
// each other: hosts go in before the modules that call them start, and the first view comes last,
// when the modules it touches are up. A missing sound device does not stop it, and its single exit
// returns 1.
int CContext::Initialize(const MainLogRecord* log, const MainLoginData* login) {
    // 1. The log record and the login data.
    if (log)
        m_log = *log;
    // A null argument keeps what the context already holds instead of clearing it.
    if (login)
        m_login = *login;
    // Runs even when no login data was passed, on whatever m_login holds at that point.
    SealLoginPassword(&m_login);
    ASSERTMSG(!(m_flags & FLAG_INITIALIZED), "!m_flags.TestBits(FLAG_INITIALIZED)");
    m_flags |= FLAG_INITIALIZED;

    // 2. Preferences and the view's events.
    PrefContext()->Start();
    ViewRegisterEvents();

    // 3. Character and chat.
    CharClient::CharSetHost(ViewCharHost());
    // The agent view's hosts are set before the character module starts below, so that they are
    // there for the first characters.
    AgentView::AvSetHost(ViewAvHost());
    AgentView::AvSetSelectionHost(ViewAvSelectionHost());
    AgentView::AvCharInstallEngineModels();
    AgentView::AvGadgetInstallEngineHost();
    AgentView::AvEquipmentInstallEngineHost();
    AgentView::AvItemInstallEngineHost();
    AgentView::AvMissileInstallEngineHost();
    AgentView::AvShadowInstallEngineHost();
    AgentView::AvSyncInstallEngineHost();
    AgentSelectionContextSet(AgentSelectionInt::AgentSelectionGlobal());
    TvtClient::TvtSetHost(ViewTvtHost());
    PvpClient::PvpSetHost(&s_pvpHost);
    MissionClient::MissionSetHost(ViewMissionHost());
    TimeOfDayClient::TodCliSetHost(ViewTodHost());
    AuContextSetHost(ViewAuHost());
    AgentView::AvSetTestHost(ViewAvTestHost());
    CinematicClient::CinematicClientSetHost(ViewCinematicHost());
    Movement::MovementBuiltInContext()->SetHost(ViewMovementHost());
    CharModuleContext()->Start();
    CharClientContext()->PrefRegister();
    // Needs its counterpart UnregisterNotify before this object is destroyed. Shutdown makes that
    // call, and the destructor does if Shutdown was skipped.
    CharClientContext()->RegisterNotify(this);
    WmmCharWorldCreate();
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->Initialize();

    // 4. Settings from the login data.
    Map::IContext* map = MapWorld();
    // Entry i of the table names the map setting that option i feeds: option 0 goes to setting 1
    // and option 3 to setting 6. The table is sized by MAIN_LOGIN_OPTIONS, so the loop cannot run
    // past it.
    for (uint32_t i = 0; i < MAIN_LOGIN_OPTIONS; ++i)
        map->SetPref(MAP_SETTINGS_FROM_OPTIONS[i], m_login.options[i]);
    map->SetPref(MAP_SETTING_PROP_QUALITY, m_login.values[MAIN_LOGIN_VALUE_PREF28]);
    // The values set above are applied together here, so a further SetPref belongs before this
    // call.
    map->ApplyPrefs();
    uint32_t textureLevel = m_login.values[MAIN_LOGIN_VALUE_PREF39];
    const uint64_t memoryMb = SystemMemoryMb();
    // A lower level means finer textures, so the cap raises 0 to 1 and leaves higher levels alone.
    // With exactly 2048 MB the cap applies, and with an unknown size of 0 it does not.
    if (memoryMb && memoryMb <= VIEW_LOW_MEMORY_MB && textureLevel < 1) {
        textureLevel = 1;
        LogPrintf(LOG_PERF, "Texture Lod Capped at Medium due to Memory Constraints.");
    }
    // Both modes get the level, so a switch between window and full screen does not change the
    // texture detail.
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL, textureLevel);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_DETAIL, textureLevel);

    // 5. Collision, post-processing, UI and effects.
    AgentWorld()->CollideThreadStart();
    PostProcContext()->SetCompute(ParamGetFlag(PARAM_FLAG_CUDA) != 0);
    if (Ui::IUiManager* ui = UiGetContext())
        ui->Init();
    EffectClientModuleContext()->SetOutputs(ViewEffectHost());
    EffectClientModuleContext()->CreateRenderTargets();

    // 6. Stress check, wind, composites and the file client.
    StressSetAppName("Velgrimmar 2");
    // The presence of the file is enough; its content is not read here.
    if (FileGetDefaultArchive() && FileStreamExists(nullptr, VIEW_STRESS_FILE_ID, 0))
        m_stressFailed = true;
    ModelRuntime()->WindStart();
    CompositeContext()->Start();
    GcClient()->SetFileClientHandle(nullptr);

    // 7. Animation, agent view and emotes.
    if (Animation::IContext* animation = AnimationContext())
        animation->Load();
    AgentViewContext()->Initialize();
    EmoteContext()->Load();

    // 8. Audio.
    if (!ParamGetFlag(PARAM_FLAG_NOSOUND)) {
        // Without a path for the settings file the audio starts with null settings, and the buffer
        // is not used.
        wchar settings[FILE_ID_PATH_CHARS];
        const bool named = FileMakeIdPath(Au::AU_SETTINGS_FILE_ID, settings);
        AudioContext()->Initialize(ParamGetString(PARAM_STRING_AUDIO), named ? settings : nullptr, nullptr);
        if (!AudioContext()->IsInitialized())
            LogPrintf(LOG_DEBUG, "Sound: off, no audio device could be opened; the client plays silently");
    } else {
        LogPrintf(LOG_DEBUG, "Sound: off, as -nosound asks");
    }
    if (ParamGetFlag(PARAM_FLAG_NOMUSIC))
        AudioContext()->SetCategoryMute(1, Audio::IContext::MUSIC_CATEGORY);
    // Runs with or without a sound device, so the volume calls below have an initialised context
    // to work on.
    AuContext()->Init();
    // The demo keeps every volume group at its full level.
    if (!ParamGetFlag(PARAM_FLAG_DEMO)) {
        // Indexed by volume group and not by preference number, so the order matters: group 0
        // takes PREF44 and group 1 takes PREF41. The stored values are percentages, and 75 becomes
        // 0.75.
        static constexpr uint32_t CHANNEL_VALUES[6] = {
            MAIN_LOGIN_VALUE_PREF44, MAIN_LOGIN_VALUE_PREF41, MAIN_LOGIN_VALUE_PREF43,
            MAIN_LOGIN_VALUE_PREF42, MAIN_LOGIN_VALUE_PREF46, MAIN_LOGIN_VALUE_PREF45,
        };
        for (uint32_t channel = 0; channel < 6; ++channel)
            AuContext()->SetGroupVolume(channel, static_cast<float>(m_login.values[CHANNEL_VALUES[channel]]) / 100.0f);
        AudioContext()->SetVolumeScale(static_cast<float>(m_login.values[MAIN_LOGIN_VALUE_PREF37]) / 100.0f);
    }

    // 9. Fonts, world view, map portals, cinema, missiles and alerts.
    const wchar* fontPath = FileTableResolvePath(VIEW_FONT_FILE);
    // If the file table does not know the font, its plain name is used as the path.
    GrObjects()->FontMgrSetPath(fontPath ? fontPath : VIEW_FONT_FILE);
    WorldViewContext()->Start();
    MapPortalLoaderCreate();
    CinemaContext()->Init();
    Alert::AlertSetHost(ViewAlertHost());
    AlertContext()->Start();

    // 10. The first view.
    if (!ParamIsStringEmpty(PARAM_STRING_CINEMA)) {
        // With a cinema parameter the login is skipped and the given file is played. When it ends,
        // EndCinematic moves on to VIEW_AFTER_CINEMATIC, and AfterCinematic then requests the exit
        // of the client.
        SetView(VIEW_CINEMATIC);
        CinemaContext()->SetPreviewMode();
        if (CinematicClient::IContext* cinematic = CinematicClientContext())
            cinematic->PlayFile(ParamGetString(PARAM_STRING_CINEMA), 0, 0.0f, 0, false, false);
    } else {
        QualityAssuranceClientContext()->RestoreBrowsers();
        if (ParamGetFlag(PARAM_FLAG_ENABLEDEVICE))
            ExtDeviceContext()->Start();
        SetView(VIEW_LOGIN);
    }
    return 1;
}

// Undoes Initialize, though not in strict reverse order: users go before what they use, such as
// the screens before the characters and the frame system before the graphics device. A second call
// finds both flags cleared and returns.
void CContext::Shutdown() {
    if (!(m_flags & FLAG_INITIALIZED)) {
        // The renderer can be running without Initialize having been called, because StartRenderer
        // is a separate step. Only that pair is stopped then.
        if (m_flags & FLAG_RENDERER_STARTED) {
            FrameSystemStop();
            RenderReleaseDevice(&m_renderer);
            m_flags &= ~FLAG_RENDERER_STARTED;
        }
        return;
    }
    // A mission that still holds the player is left first, while the modules it may need are
    // running.
    if (MissionIsPlayerConnected())
        MissionCancelEnter();
    Movement::MovementBuiltInContext()->SetHost(nullptr);
    WmmCharWorldDestroy();
    CharClientContext()->UnregisterNotify(this);
    CharClientContext()->PrefUnregister();
    // The screens go before the characters and players they watch.
    if (Ui::IUiManager* ui = UiGetContext())
        ui->Shutdown();
    CharModuleContext()->Stop();
    QualityAssuranceClientContext()->CloseAllBrowsers();
    EffectClientContext()->DestroyAll();
    EffectClientModuleContext()->DestroyRenderTargets();
    EffectClientModuleContext()->SetOutputs(nullptr);
    // Does nothing if the game was not connected. The engine hosts below are removed only after
    // it, since the agent views it takes down may still use them.
    Disconnect();
    // The views are gone with the connection.
    AgentView::AvCharRemoveEngineModels();
    AgentView::AvGadgetRemoveEngineHost();
    AgentView::AvEquipmentRemoveEngineHost();
    AgentView::AvItemRemoveEngineHost();
    AgentView::AvMissileRemoveEngineHost();
    AgentView::AvShadowRemoveEngineHost();
    AgentView::AvSyncRemoveEngineHost();
    EmblemContext()->Shutdown();
    if (GuildClient::IContext* guilds = GuildClientContext())
        guilds->Shutdown();
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->Shutdown();
    // The frames draw with the device, so they stop before it is released.
    FrameSystemStop();
    RenderReleaseDevice(&m_renderer);
    m_flags &= ~FLAG_RENDERER_STARTED;
    CinemaContext()->Shutdown();
    WorldViewContext()->Stop();
    GrObjects()->FontMgrStop();
    if (ParamGetFlag(PARAM_FLAG_ENABLEDEVICE))
        ExtDeviceContext()->Stop();
    if (m_script) {
        m_script->Release();
        m_script = nullptr;
    }
    GcClient()->ReleaseResources();
    CompositeContext()->Stop();
    ModelRuntime()->Stop();
    PostProcContext()->Stop();
    AuContext()->Shutdown();
    AudioContext()->Shutdown();
    AlertContext()->Stop();
    Alert::AlertSetHost(nullptr);
    ViewUnregisterEvents();
    FileTableUnload();
    MapPortalLoaderDestroy();
    if (MapWorld()->IsMapCreated())
        DestroyMap();
    PrefContext()->Shutdown();
    CharClient::CharSetHost(nullptr);
    TvtClient::TvtSetHost(nullptr);
    PvpClient::PvpSetHost(nullptr);
    MissionClient::MissionSetHost(nullptr);
    TimeOfDayClient::TodCliSetHost(nullptr);
    AuContextSetHost(nullptr);
    CinematicClient::CinematicClientSetHost(nullptr);
    // Cleared near the end, which keeps the destructor from repeating the teardown.
    m_flags &= ~FLAG_INITIALIZED;
    MemWipe(&m_login, sizeof(m_login));
    WipeLoginSeal();
    WipeDemoPassword();
}

//============================================================================
// Account and connection operations
//============================================================================

const NetErrInfo* CContext::RequestAccountCommand() {
    // Sends the same version constant that IsEulaAccepted compares with, so both have to follow
    // when the agreement changes.
    return GcClient()->AccountCommand38(VIEW_EULA_VERSION_CURRENT);
}

void CContext::ShowFrontEnd() {
    SetView(VIEW_FRONT_END);
}

void CContext::ShowCharacterSelect() {
    SetView(VIEW_CHARACTER_SELECT);
}

void CContext::ChangePassword(const wchar* oldPassword, const wchar* newPassword) {
    Broadcast(VIEW_MSG_CHANGE_PASSWORD, nullptr);
    PortalClientContext()->ChangePassword(oldPassword, newPassword);
}

void CContext::Login(const wchar* name, const wchar* password, uint32_t flags) {
    const wchar* backslash = name;
    while (*backslash && *backslash != u'\\')
        ++backslash;
    if (!*backslash) {
        NameEmailResult result = {};
        wchar marked[MAIN_LOGIN_ACCOUNT_CHARS];
        NameValidateEmail(&result, marked, name, MAIN_LOGIN_ACCOUNT_CHARS, 0);
        if (result.code) {
            Broadcast(VIEW_MSG_NAME_ERROR, &result);
            return;
        }
    }
    Broadcast(VIEW_MSG_LOGIN_BUSY, nullptr);
    GcClient()->AccountLogin(name, password, flags);
}

void CContext::PortalLogin(const wchar* name, const wchar* password, const wchar* extra, uint32_t value) {
    Broadcast(VIEW_MSG_LOGIN_BUSY, nullptr);
    // Requests still under way are cancelled first, so that an answer to an older one does not mix
    // with this login.
    GcClient()->CancelTransactions(0);
    PortalClientContext()->Login(name, password, extra, value);
}

void CContext::CancelPortalTransactions() {
    GcClient()->CancelTransactions(GC_TRANS_KIND_PORTAL);
}

// Runs only for the plain demo with an e-mail parameter given. The parameter is just a condition
// here: the account name used is the one in m_login.
void CContext::LoginDemo() {
    if (!IsDemoOnly() || ParamIsStringEmpty(PARAM_STRING_EMAIL))
        return;
    wchar password[VIEW_DEMO_PASSWORD_CHARS + 1];
    if (!GetDemoPassword(password)) {
        LogPrintf(LOG_ERROR, "View: no demo password is configured");
        return;
    }
    Login(m_login.accountName, password, 0);
    // Also reached when Login refuses the name, so the readable password does not stay on the
    // stack in either case.
    MemWipe(password, sizeof(password));
}

// In these two views AfterCinematic selects the new character once the cinematic is over.
// Selecting it here as well would send the request twice.
void CContext::SelectCreatedCharacter() {
    if (m_view == VIEW_AFTER_FRONT_END_CINEMATIC || m_view == VIEW_FRONT_END_CINEMATIC)
        return;
    SelectCharacter(CharCreateContext()->GetCharacterName());
}

// Character creation is a game of its own: the mission module keeps the
// redirect under way and forgets the last map's request.
void CContext::RedirectGame() {
    GcClient()->CancelTransactionsByClass(GC_TRANS_CLASS_GAME);
    MissionRedirectToCharCreate();
}

void CContext::LeaveMission() {
    MissionCancelEnter();
}

// The broadcast comes before the request, so the screens can react before an answer arrives.
void CContext::DeleteCharacter(const wchar* name) {
    Broadcast(VIEW_MSG_CHARACTER_DELETE, name);
    QueueCharacterDelete(name);
}

void CContext::QueueCharacterDelete(const wchar* name) {
    wchar copy[GC_CHARACTER_NAME_CHARS];
    // The name is copied into a buffer of fixed size: a null name becomes an empty one, and a
    // longer name is cut to fit.
    StrCopy(copy, name ? name : u"", GC_CHARACTER_NAME_CHARS);
    GcClient()->CharacterDelete(copy);
}

void CContext::SelectCharacter(const wchar* name) {
    Broadcast(VIEW_MSG_CHARACTER_SELECT, name);
    wchar copy[GC_CHARACTER_NAME_CHARS];
    StrCopy(copy, name ? name : u"", GC_CHARACTER_NAME_CHARS);
    GcClient()->CharacterSelect(copy);
}

void CContext::DisableWorldRender() {
    WorldViewContext()->DisableWorldRender();
}

void CContext::EnableWorldRender() {
    WorldViewContext()->EnableWorldRender();
}

// The handler must not be null or already in the list, since it would otherwise be told twice. The
// list keeps the pointer, so RemoveNotify has to be called before the handler is destroyed.
void CContext::AddNotify(IViewContextNotify* handler) {
    ASSERTMSG(handler, "handler");
    ASSERTMSG(!m_notify.Find(handler).IsValid(), "!m_notify.Find(handler)");
    m_notify.InsertAfter(handler, nullptr);
}

// Removing a handler that was never added, or removing it twice, breaks the assertion.
void CContext::RemoveNotify(IViewContextNotify* handler) {
    ASSERTMSG(handler, "handler");
    const bool found = m_notify.Remove(handler);
    ASSERTMSG(found, "found");
}

void CContext::OnServerNoticePoi(const CharClient::CharNotice& notice, uint32_t poiDataId, uint32_t poiVoiceFile,
                                 const wchar* poiCodedText) {
    // The message reader hands an empty text for a missing one.
    if (poiCodedText && !*poiCodedText)
        poiCodedText = nullptr;
    // The id and the text must come together or not at all. Id 7 with an empty text fails, because
    // the text has just become null. Id 0 without a text passes and is a notice with no point of
    // interest, which is how OnServerNotice calls this.
    if ((poiDataId == 0) != (poiCodedText == nullptr)) {
        LogPrintf(LOG_ERROR, "View: task region %u dropped: (poiDataId == 0) == (poiCodedText == NULL) fails",
                  notice.first);
        return;
    }
    const Content::CPointOfInterestDef* poiDef = nullptr;
    if (poiDataId) {
        Content::IContext* content = ContentContext();
        poiDef = Content::ContentDefCast<Content::CPointOfInterestDef>(
            content ? content->GetPointOfInterestDef(poiDataId) : nullptr);
        // A point of interest that the content does not know drops the whole notice, and the view
        // stays as it was.
        if (!poiDef) {
            LogPrintf(LOG_ERROR, "View: task region %u dropped: point of interest %u has no definition",
                      notice.first, poiDataId);
            return;
        }
    }
    // The view changes before the listeners hear of the region, so its screen can be there to
    // receive it. Without a definition the voice file is passed as 0, whatever the caller gave.
    SetView(VIEW_POINT_OF_INTEREST);
    m_notify.ForEach(&IViewContextNotify::OnTaskRegion, notice.first, notice.text, notice.third, notice.second,
                     notice.words, notice.wordCount, poiDef, poiDef ? poiVoiceFile : 0u, poiCodedText);
}

void CContext::OnServerNotice(const CharClient::CharNotice& notice) {
    OnServerNoticePoi(notice, 0, 0, nullptr);
}

void CContext::SetRenderCallback(ViewRenderCallback onRendered, uint32_t flags) {
    m_renderer.m_onRendered = onRendered;
    // All three mode bits are cleared first, so a mode missing from flags is switched off. The
    // renderer's other flags are kept.
    m_renderer.m_flags &= ~(RENDER_FLAG_SWITCH | RENDER_FLAG_STEREO | RENDER_FLAG_TILED);
    if (flags & VIEW_RENDER_SWITCH)
        m_renderer.m_flags |= RENDER_FLAG_SWITCH;
    if (flags & VIEW_RENDER_STEREO)
        m_renderer.m_flags |= RENDER_FLAG_STEREO;
    if (flags & VIEW_RENDER_TILED)
        m_renderer.m_flags |= RENDER_FLAG_TILED;
}

void CContext::TravelToMap(uint32_t mapId) {
    // Maps of this content type are not travelled to by id: the id becomes 0, and both the
    // broadcast and the redirect get the changed value.
    if (mapId && ContentContext()->GetMapContentType(mapId) == 13)
        mapId = 0;
    Broadcast(VIEW_MSG_TRAVEL_REQUESTED, &mapId);
    MissionRedirectToMap(mapId, 0);
}

void CContext::StartIdle() {
    m_idleStart = TimeGetMs();
}

void CContext::SetIdleTimeLeft(uint32_t ms) {
    // Moves the start so that GetIdleTimeLeft gives back ms. For ms = 5000 the start lies
    // VIEW_IDLE_MS - 5000 in the past, which leaves 5000. Unsigned wraparound in the sum does no
    // harm, because only the difference is used later.
    m_idleStart = TimeGetMs() + ms - VIEW_IDLE_MS;
}

uint32_t CContext::GetIdleTimeLeft() {
    // The difference is read as signed, so a start in the future gives a negative age. An age of
    // -200 yields VIEW_IDLE_MS + 200, and an age at or past the full period yields 0.
    const int32_t since = static_cast<int32_t>(TimeGetMs() - m_idleStart);
    if (since >= static_cast<int32_t>(VIEW_IDLE_MS))
        return 0;
    // A deadline set beyond the full period starts in the future.
    return static_cast<uint32_t>(static_cast<int64_t>(VIEW_IDLE_MS) - since);
}

//============================================================================
// Views and transitions
//============================================================================

void CContext::SetView(uint32_t view) {
    // An invalid view changes nothing, and neither does the current one, so listeners hear only of
    // real changes. VIEW_GAME_LOAD is the exception: entering it again restarts the load when one
    // map follows another directly.
    ASSERTMSG(view < VIEWS, "view < VIEWS");
    if (view >= VIEWS)
        return;
    if (view == m_view && view != VIEW_GAME_LOAD)
        return;
    const uint32_t oldView = m_view;
    // Stored before the steps below, so code they call sees the new view and a nested SetView
    // starts from it. The old view is kept in a local for the comparisons.
    m_view = view;

    if (oldView == VIEW_GAMEPLAY || IsLoadScreen(view)) {
        // The map goes when gameplay is left for a view that does not need it. From gameplay to
        // VIEW_LOGIN it is destroyed, while a change to VIEW_GAME_CINEMATIC or
        // VIEW_POINT_OF_INTEREST keeps it.
        if (!IsLoadScreen(view) && view != 8 && view != VIEW_POINT_OF_INTEREST && MapWorld()->IsMapCreated()) {
            DestroyMap();
            CinemaContext()->SetWorldView(nullptr);
            // Leaving the game: its renderer goes with the map.
            WorldViewContext()->OnMapDestroyed();
        }
    }
    // Leaving a loading view, or entering VIEW_GAME_LOAD again, ends the
    // load: the next one starts from its first step.
    if (oldView < VIEWS && IsLoadScreen(oldView)) {
        // A load broken off by a disconnect sends no timings, because Disconnect clears
        // FLAG_CONNECTED before the view changes.
        if ((m_flags & FLAG_CONNECTED) && (m_flags & FLAG_MAP_ENTERED)) {
            Stamp(LOAD_STAMP_END);
            // True only when every stamp was set, so partial measurements are not sent. With nine
            // stamps the mask would have to be 511. The values sent are times since the start
            // stamp, whose own interval is 0.
            if (m_loadTiming.setMask == (1u << LOAD_STAMPS) - 1) {
                uint32_t intervals[LOAD_STAMPS];
                for (uint32_t i = 0; i < LOAD_STAMPS; ++i)
                    intervals[i] = m_loadTiming.stamp[i] - m_loadTiming.stamp[LOAD_STAMP_START];
                DebugInfoClientContext()->SendMetricValues(VIEW_METRIC_LOAD_TIMINGS, intervals, LOAD_STAMPS);
            }
        }
        // FLAG_READY_FIRST is not among the bits cleared here, so after a load only the second
        // half has to report again before VIEW_FRONT_END_READY is shown.
        m_connectDeadline = 0;
        m_loadWaitStart = 0;
        m_clientReadySent = false;
        m_flags &= ~(FLAG_READY_SECOND | FLAG_AGENTS_STARTED | FLAG_MAP_ENTERED);
    }
    // The agent views count the models they load while a game load lasts:
    // the views built after it ends count nothing.
    if (oldView < VIEWS && IsGameLoad(oldView))
        AgentViewContext()->EndLoadPhase();
    // When VIEW_GAME_LOAD is entered again, the phase has just been ended above and starts afresh
    // here with its progress reset.
    if (IsGameLoad(view)) {
        AgentViewContext()->BeginLoadPhase();
        AgentViewContext()->ResetLoadProgress();
    }
    // Gameplay needs a controlled character, so callers may enter it only after the character has
    // arrived.
    ASSERTMSG(!((m_view == VIEW_GAMEPLAY) && !CharModuleContext()->HasControlledCharacter()),
              "!((m_view == VIEW_GAMEPLAY) && !CharClientContext()->GetControlledCharacter())");

    RenderOnViewChanged(&m_renderer, oldView, view);
    // Movement is active only in gameplay, so each change into or out of that view switches it
    // once.
    if (view == VIEW_GAMEPLAY && oldView != VIEW_GAMEPLAY)
        MovementContext()->Activate();
    else if (oldView == VIEW_GAMEPLAY && view != VIEW_GAMEPLAY)
        MovementContext()->Deactivate();
    if (view == VIEW_GAMEPLAY)
        AgentSelectionContext()->SetContextModeGame();
    WorldViewContext()->SetCameraMode(CameraModeOf(view));
    DebugInfoClientContext()->OnViewChanged(oldView, view);

    // The frames are told first and the listeners after them, when the camera and movement already
    // match the new view.
    Broadcast(VIEW_MSG_VIEW_CHANGED, &view);
    m_notify.Notify2(&IViewContextNotify::OnViewChanged, oldView, view);
}

// Works on raw view numbers, like CameraModeOf. A new view that is not listed can be left.
int CContext::CanLeave() {
    switch (m_view) {
        case 4:
        case 7:
        case 10:
        case 11:
        case 12:
        case 14:
        case 16:
            return 0;
        default:
            return 1;
    }
}

void CContext::LeaveGame() {
    if (!CanLeave())
        return;
    // Leaving takes two steps. While a mission holds the player only that is cancelled, and the
    // log-in page is not shown; a call with no mission connected is the one that logs out.
    if (MissionIsPlayerConnected()) {
        MissionCancelEnter();
        return;
    }
    // Back to the log-in page is a logout: both sessions end.
    Disconnect();
    GcClient()->ReleaseSession();
    AlertContext()->OnLeaveGame();
    if (LootClient::IContext* loot = LootClientContext())
        loot->GameLeft();
    SetView(VIEW_LOGIN);
}

void CContext::OnAgentCommand(const ViewAgentCommand* command) {
    if (!command)
        return;
    // Input is refused only on behalf of a controlled character. Without one, commands go on to
    // the movement and the camera.
    if (CharModuleContext()->HasControlledCharacter() && CharModuleContext()->RefusesInput())
        return;
    // A turn towards a target takes the place of the movement, so the command ends here and its
    // camera part is not used.
    if ((command->flags & VIEW_AGENT_COMMAND_TURN) && command->targetAgentId != 0) {
        float dir[3] = {command->direction[0], command->direction[1], command->direction[2]};
        float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // Keeps the division below defined for a zero direction, which stays 0, 0, 0. A direction
        // of 3, 0, 4 has length 5 and becomes 0.6, 0, 0.8.
        if (length < 1e-6f)
            length = 1e-6f;
        for (float& d : dir)
            d /= length;
        CharModuleContext()->TurnControlled(dir, command->angle);
        return;
    }
    MovementContext()->TakeCommand(command);
    // Pitch is passed with its sign turned, yaw as it is.
    if (command->flags & VIEW_AGENT_COMMAND_CAMERA)
        WorldViewContext()->TurnCamera(command->yaw, -command->pitch);
}

// Called by the chat's return command. It does nothing unless a command has been saved, and the
// saved one passes the same checks as fresh input.
void CContext::ReplayWorldStateCommand() {
    if (m_worldStateCommand)
        OnAgentCommand(&m_savedCommand);
}

float CContext::GetStillSeconds() {
    return static_cast<float>(TimeGetMs() - m_stillMs) / 1000.0f;
}

int CContext::IsEulaAccepted() {
    return m_eulaVersion == VIEW_EULA_VERSION_CURRENT ? 1 : 0;
}

// The two halves may report in either order, and whichever comes second shows
// VIEW_FRONT_END_READY. The script is told before the view changes.
void CContext::SetReadyFirstHalf() {
    m_flags |= FLAG_READY_FIRST;
    if (m_script)
        m_script->OnFrontEndReady();
    if (m_flags & FLAG_READY_SECOND)
        SetView(VIEW_FRONT_END_READY);
}

void CContext::ShowLoading() {
    SetView(VIEW_LOADING);
}

void CContext::SetReadySecondHalf() {
    m_flags |= FLAG_READY_SECOND;
    if (m_flags & FLAG_READY_FIRST)
        SetView(VIEW_FRONT_END_READY);
}

void CContext::BeginCinematic() {
    // Remembered only on the way in from an ordinary view. A second call while a cinematic view is
    // showing would otherwise make AfterCinematic return to the cinematic itself.
    if (m_view != VIEW_FRONT_END_CINEMATIC && m_view != VIEW_CINEMATIC && m_view != VIEW_GAME_CINEMATIC)
        m_preCinematicView = m_view;
    // The order of the cases matters: the front end wins over an active cinema, and gameplay is
    // tried last. From any other view without an active cinema the view stays.
    if (m_view == VIEW_FRONT_END_READY) {
        SetView(VIEW_FRONT_END_CINEMATIC);
        GrClear(GR_MODE_WINDOWED, 0);
    } else if (CinemaContext()->IsActive()) {
        SetView(VIEW_CINEMATIC);
    } else if (m_view == VIEW_GAMEPLAY) {
        SetView(VIEW_GAME_CINEMATIC);
    }
}

void CContext::EndCinematic() {
    // A load ends by itself, so callers check for VIEW_GAME_LOAD first, as
    // CCinematicHost::LeaveCinematicView does.
    ASSERTMSG(m_view != VIEW_GAME_LOAD, "currentView != VIEW_GAME_LOAD");
    if (m_view == VIEW_FRONT_END_CINEMATIC)
        SetView(VIEW_AFTER_FRONT_END_CINEMATIC);
    else if (m_view == VIEW_CINEMATIC)
        SetView(VIEW_AFTER_CINEMATIC);
    else if (m_view == VIEW_GAME_CINEMATIC)
        SetView(VIEW_AFTER_GAME_CINEMATIC);
}

// Completes what EndCinematic began. From VIEW_GAMEPLAY the path is VIEW_GAME_CINEMATIC,
// VIEW_AFTER_GAME_CINEMATIC and, through the remembered view here, VIEW_GAMEPLAY again.
void CContext::AfterCinematic() {
    if (m_view == VIEW_AFTER_FRONT_END_CINEMATIC) {
        SelectCharacter(CharCreateContext()->GetCharacterName());
    } else if (m_view == VIEW_AFTER_CINEMATIC) {
        if (MapWorld()->IsMapCreated())
            DestroyMap();
        WorldViewContext()->OnMapDestroyed();
        EventRequestExit();
    } else if (m_preCinematicView < VIEWS) {
        SetView(m_preCinematicView);
    }
    // Forgotten after each use, so a later cinematic cannot return to a view from an earlier one.
    m_preCinematicView = VIEW_NONE;
}

// The last step of a map load. The in-game UI is entered before the view changes, and the other
// modules are told after it. Pending cinematics resume near the end, so that one which begins now
// starts from VIEW_GAMEPLAY and returns there.
void CContext::EnterWorld() {
    CommRunLaunchCommands();
    if (Ui::IUiManager* ui = UiGetContext())
        ui->EnterGame();
    SetView(VIEW_GAMEPLAY);
    if (TimeOfDayClient::IContext* timeOfDay = TimeOfDayClientContext())
        timeOfDay->ApplyDaylight();
    AgentViewContext()->OnEnterWorld();
    AuContext()->PlayCue(Au::AU_CUE_ENTER_WORLD);
    AlertContext()->OnEnterWorld();
    WorldMapModelContext()->OnEnterWorld();
    if (CinematicClient::IContext* cinematic = CinematicClientContext())
        cinematic->ResumePending();
    DebugInfoClientContext()->SendMetric(VIEW_METRIC_MAP_LOADS, m_loadTiming.modelLoads, m_loadTiming.agentLoads);
}

//============================================================================
// Connecting and disconnecting
//============================================================================

void CContext::OnGameJoin(uint32_t result, const uint32_t* data) {
    // The record goes whatever the result, so it serves for one attempt only.
    MissionDeleteReconnectRecord();
    if (result) {
        const uint32_t code = result & 0xFFFF;
        if (code == 5 || code == 187)
            (void)MissionReconnectMatches(MissionGetGameInfo());
        // The result and the first data word are the error record's two words.
        ClientErrInfo reason = {};
        // The low half is the error and the high half the product: 0x000300BB gives error 187 and
        // product 3. The first data word is split the same way into module and line.
        reason.error = static_cast<uint16_t>(result);
        reason.product = static_cast<uint16_t>(result >> 16);
        if (data) {
            reason.module = static_cast<uint16_t>(data[0]);
            reason.line = static_cast<uint16_t>(data[0] >> 16);
        }
        DisconnectWithError("OnGameJoin", reason, 0, nullptr);
        // Holds the result and then eight data words, so data must point to at least eight when it
        // is not null. Otherwise the remaining words are 0.
        uint32_t record[9] = {result};
        if (data)
            memcpy(record + 1, data, 8 * sizeof(uint32_t));
        // Sent after the disconnect, when VIEW_LOGIN has already been set.
        Broadcast(VIEW_MSG_JOIN_FAILED, record);
        return;
    }
    Connect();
    Broadcast(VIEW_MSG_JOIN_DONE, nullptr);
}

void CContext::Connect() {
    ASSERTMSG(!(m_flags & FLAG_CONNECTED), "!m_flags.TestBits(FLAG_CONNECTED)");
    // A second call without a Disconnect in between must not register the modules twice.
    if (m_flags & FLAG_CONNECTED)
        return;
    if (m_script)
        m_script->OnConnect();
    AccountContext()->OnConnect();
    DebugInfoClientContext()->OnConnected();
    PortalClientContext()->OnConnect();
    if (GuildClient::IContext* guilds = GuildClientContext()) {
        guilds->OnConnect();
        guilds->Init();
    }
    AgentViewContext()->Connect();
    AgentSelectionContext()->SetContextModeGame();
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->GameJoined();
    if (LootClient::IContext* loot = LootClientContext())
        loot->GameJoined();
    TvtClientContext()->OnConnect();
    if (MapLayoutClient::IContext* mapLayout = MapLayoutClientContext())
        mapLayout->Connect();
    if (MarkerClient::IContext* markers = MarkerClientContext())
        markers->RegisterPortalNotify();

    // Tells the game server the account name once the modules are connected. A failed send is only
    // logged, and the client still counts as connected.
    ViewGameAccountMsg msg = {};
    msg.msgId = VIEW_MSG_GAME_ACCOUNT;
    StrCopyPad(msg.accountName, MissionGetAccountName(), MAIN_LOGIN_ACCOUNT_CHARS);
    if (!GcClient()->SendGameBytes(&msg, sizeof(msg)))
        LogPrintf(LOG_ERROR, "View: no game connection for message %u", VIEW_MSG_GAME_ACCOUNT);
    // Set last; from here on Disconnect has something to undo.
    m_flags |= FLAG_CONNECTED;
}

// Resets whatever the game session filled in and may be called at any time, since it returns at
// once when not connected. It leaves the view alone, so callers that end up on another screen set
// it afterwards.
void CContext::Disconnect() {
    if (!(m_flags & FLAG_CONNECTED))
        return;
    m_timeScale = 1.0f;
    DebugInfoClientContext()->OnDisconnected();
    // Play ends: the in-game UI goes, and the UI's animations take their
    // state back for the screens that follow.
    if (Ui::IUiManager* ui = UiGetContext()) {
        ui->LeaveGame();
        ui->ResetAnimations();
    }
    AlertContext()->OnDisconnect();
    WorldMapModelContext()->OnDisconnect();
    AgentWorld()->ReleaseCommands();
    AgentSelectionContext()->SetContextModeNull();
    WorldViewContext()->OnDisconnect();
    AccountContext()->OnDisconnect();
    CharModuleContext()->OnDisconnect();
    if (GuildClient::IContext* guilds = GuildClientContext())
        guilds->Shutdown();
    PortalClientContext()->OnDisconnect();
    CombatBuffContext()->OnDisconnect();
    if (MissileClient::IContext* missile = MissileClientContext())
        missile->Reset();
    EmblemContext()->ReleaseAll();
    // Events leave their objectives before the objectives go.
    if (EventClient::IContext* events = EventClientContext())
        events->Reset();
    if (GadgetClient::IContext* gadgets = GadgetClientContext())
        gadgets->Reset();
    if (InstanceClient::IContext* instance = InstanceClientContext())
        instance->Reset();
    if (ItemClient::IContext* item = ItemClientContext())
        item->Reset();
    if (LootClient::IContext* loot = LootClientContext())
        loot->Reset();
    if (ObjectiveClient::IContext* objective = ObjectiveClientContext())
        objective->Reset();
    if (ConversationClient::IContext* conversation = ConversationClientContext())
        conversation->EndAll();
    if (HintClient::IContext* hints = HintClientContext())
        hints->ResetHints();
    if (VendorClient::IContext* vendor = VendorClientContext())
        vendor->GameLeft();
    if (TimeOfDayClient::IContext* timeOfDay = TimeOfDayClientContext())
        timeOfDay->ClearFlags();
    CharCreateContext()->OnDisconnect();
    AgentViewContext()->Disconnect();
    EffectClientContext()->DestroyAll();
    if (MarkerClient::IContext* markers = MarkerClientContext())
        markers->Reset();
    if (PointOfInterestClient::IContext* poi = PointOfInterestClientContext())
        poi->RemoveAll();
    if (SectorClient::IContext* sector = SectorClientContext())
        sector->Reset();
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->GameLeft();
    MovementContext()->OnDisconnect();
    PreloadContext()->PreloadClear();
    if (CinematicClient::IContext* cinematic = CinematicClientContext())
        cinematic->Clear();
    if (PvpClient::IContext* pvp = PvpClientContext())
        pvp->Reset();
    if (MailClient::IContext* mail = MailClientContext())
        mail->Shutdown();
    if (MapLayoutClient::IContext* mapLayout = MapLayoutClientContext())
        mapLayout->Disconnect();
    TvtClientContext()->OnDisconnect();
    if (MinipetBattleClient::IContext* battles = MinipetBattleClientContext())
        battles->ClearBattles();
    GrObjects()->FontListDestroy();
    if (m_script)
        m_script->OnDisconnect();
    // Cleared at the very end, so during the teardown the context still counts as connected.
    m_flags &= ~FLAG_CONNECTED;
}

void CContext::DisconnectWithError(const char* where, const ClientErrInfo& reason, uint32_t code,
                                   const wchar* text) {
    (void)where;
    // Ends both sessions like LeaveGame, but without asking CanLeave. The record is broadcast
    // after the change to VIEW_LOGIN, so the log-in screen can receive it.
    Disconnect();
    GcClient()->ReleaseSession();
    AlertContext()->OnLeaveGame();
    if (LootClient::IContext* loot = LootClientContext())
        loot->GameLeft();
    SetView(VIEW_LOGIN);
    ViewDisconnectRecord record = {reason, code, {}};
    // The text is cut to the record's 128 characters, and a null text becomes an empty one.
    StrCopy(record.text, text ? text : u"", 128);
    Broadcast(VIEW_MSG_DISCONNECT, &record);
}

// The session is torn down first in every case, and then the view decides: the ready front end
// goes back to character selection, a running load continues, and the rest ends at the log-in page
// with the error.
void CContext::OnGameLeave(const ClientErrInfo& reason, uint32_t code, const wchar* text) {
    Disconnect();
    if (m_view == VIEW_FRONT_END_READY && !IsDemoOnly()) {
        SetView(VIEW_CHARACTER_SELECT);
        return;
    }
    if (MissionIsLoadScreen()) {
        // During a change of maps the old game leaves while a load screen is showing. That is
        // expected, so the load goes on without an error.
        if (m_view < VIEWS && IsLoadScreen(m_view))
            return;
        // A peer's timing must not end the client: log it and fall back to
        // the log-in screen.
        LogPrintf(LOG_ERROR, "View: Got game leave from %u", m_view);
        DisconnectWithError("OnGameLeave", reason, code, text);
        return;
    }
    (void)MissionReconnectMatches(MissionGetGameInfo());
    // For a broken connection the world state is written to the log before the error is shown, as
    // a record of what was going on.
    if (reason.error == CLIENT_ERR_DISCONNECTED) {
        WorldStateCopy(0xFFFFFFFFu);
        TFArray<wchar> state;
        WorldStateWrite(0xFFFFFFFFu, &state);
        LogPrintf(LOG_ERROR, u"Disconnect - %s", state.Count() ? state.Ptr() : u"");
        LogPrintf(LOG_ERROR, u"Disconnect - bad message id = %u '%s'", code, text ? text : u"");
    }
    DisconnectWithError("OnGameLeave", reason, code, text);
}

//============================================================================
// Map loading
//============================================================================

void CContext::Stamp(ELoadStamp stamp) {
    // Each stamp has its own bit, so stamp 3 sets the value 8 in the mask. Setting a stamp again
    // replaces its time.
    m_loadTiming.stamp[stamp] = TimeGetMs();
    m_loadTiming.setMask |= 1u << stamp;
}

void CContext::EnterMap(uint32_t mapId) {
    // Both refusals in this method happen before the view changes, so a map that is unknown or
    // cannot be loaded leaves the player where they are.
    if (!ContentContext()->HasMapDef(mapId)) {
        LogPrintf(LOG_ERROR, "View: no map definition for map %u", mapId);
        return;
    }
    // A map change loads the map's own content, named by its namespace.
    if (!ContentContext()->IsMapContentLoaded(mapId)) {
        const auto* map = Content::ContentDefCast<Content::CMapDef>(ContentContext()->GetMapDef(mapId));
        const wchar* path = map ? map->GetNamespace().str : nullptr;
        if (path && *path)
            ContentContext()->LoadMapContent(path);
    }
    // Asked a second time because the load above may have failed or may not have been tried for
    // lack of a path.
    if (!ContentContext()->IsMapContentLoaded(mapId)) {
        LogPrintf(LOG_ERROR, "View: the content of map %u is not loaded", mapId);
        return;
    }
    // Cleared so that stamps from an earlier load cannot complete the mask of this one.
    m_loadTiming = {};
    Stamp(LOAD_STAMP_START);
    // Set after the view change, which ends a load still in progress.
    SetView(VIEW_GAME_LOAD);
    m_flags |= FLAG_MAP_ENTERED;
    Broadcast(VIEW_MSG_MAP_ENTERED, &mapId);
    // Events get the map id only when an event context is active, the same condition that PostQuit
    // uses.
    if (PropContextGet() && EventContextGetActive())
        EventSetMapId(mapId);
}

void CContext::DestroyMap() {
    // The agents and the cameras hold the map's collision scene.
    AgentWorld()->StopMap();
    WorldViewContext()->ReleaseMapCollision();
    MapWorld()->Destroy();
}

void CContext::LoadMap(const wchar* fileName, uint32_t mapId, const float* position, float facing,
                       ViewMapLoadCallback callback) {
    // Starts loading a map, or restarts the current one if the file is the same. The result is not
    // ready on return: the request is stored in m_mapLoad and marked pending.
    RecordWorldState(0x7F00000);
    Map::IContext* map = MapWorld();
    const wchar* current = map->GetMapFileName();
    // A load still running is dropped in favour of the new request, so there is at most one loader
    // at a time.
    if (m_mapLoad.loader) {
        map->LoadRelease(m_mapLoad.loader);
        m_mapLoad.loader = nullptr;
    }
    void* loader = nullptr;
    // A new load is needed when there is no map, when the map has no file name, or when the names
    // differ. Otherwise the map is restarted and the loader stays null, which does not mean
    // failure.
    if (!map->IsMapCreated() || !current || StrCmp(current, fileName ? fileName : u"") != 0) {
        if (map->IsMapCreated())
            DestroyMap();
        loader = map->LoadStart(fileName, 1, GrObjects()->SceneCreate());
    } else {
        map->Restart();
    }
    StrCopy(m_mapLoad.fileName, fileName ? fileName : u"", 260);
    m_mapLoad.callback = callback;
    m_mapLoad.loader = loader;
    // A null position places the player at 0, 0, 0.
    for (uint32_t i = 0; i < 3; ++i)
        m_mapLoad.position[i] = position ? position[i] : 0.0f;
    m_mapLoad.facing = facing;
    m_mapLoad.mapId = mapId;
    m_mapLoadPending = true;
}

void CContext::ArmConnectDeadline() {
    m_connectDeadline = TimeGetMs() + 1000;
    // 0 means that no deadline is set, as SetView leaves it. If the clock wraps so that the sum is
    // exactly 0, the deadline becomes 1 and is only a millisecond late.
    if (!m_connectDeadline)
        m_connectDeadline = 1;
}

// Shows a loading screen for the map that is already current, without going through EnterMap, so
// no load timing is started. The deadline is armed after SetView, because leaving a load screen
// there sets it back to 0.
void CContext::EnterLoadingVariant(const float* position, float facing) {
    FrameModelsReset();
    SetView(VIEW_LOADING_VARIANT);
    uint32_t mapId = MissionGetCurrentMap();
    Broadcast(VIEW_MSG_MAP_ENTERED, &mapId);
    ArmConnectDeadline();
    AgentViewContext()->OnEnterWorld();
    WorldViewContext()->PlaceCamera(position, facing);
}

// The short way back to gameplay: unlike EnterWorld it runs no launch commands, plays no cue and
// sends no metric.
void CContext::ReturnToGameplay() {
    SetView(VIEW_GAMEPLAY);
    AgentViewContext()->OnEnterWorld();
}

}  // namespace View

//============================================================================
// Module functions
//============================================================================

namespace {

// The ".return" chat command: the view's return operation.
void ReturnToWorldState() {
    if (View::IContext* view = ViewGetContext())
        view->ReplayWorldStateCommand();
}

}  // namespace

// Creates the one context and must be paired with ViewDestroy before it is called again.
// Initialize is a separate step and is not run here.
void ViewCreate(uint32_t kind) {
    using namespace View;
    ASSERTMSG(!s_context, "!s_context");
    switch (kind) {
        case VIEW_CONTEXT_DEFAULT:
            s_default = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CContext)();
            s_context = s_default;
            break;
        case VIEW_CONTEXT_HEADLESS:
            s_context = ViewHeadlessCreate();
            break;
        default:
            FATAL("No valid case for switch variable 'context'");
            break;
    }
    ASSERTMSG(s_context, "s_context");
    // The chat command looks the context up when it is used, so a context exchanged later is found
    // as well.
    CommSetReturnProc(ReturnToWorldState);
}

// Does nothing without a context. The return command is taken out first, so that it cannot reach a
// context that is being destroyed.
void ViewDestroy() {
    using namespace View;
    if (!s_context)
        return;
    CommSetReturnProc(nullptr);
    // The default context was allocated from a memory arena and has to be freed the same way,
    // while the other kind is freed with delete.
    if (s_default) {
        MemDelete(s_default);
        s_default = nullptr;
    } else {
        delete s_context;
    }
    // Cleared after the destructor has run, so code called from the destructor still finds the
    // context through ViewGetContext.
    s_context = nullptr;
}

View::IContext* ViewGetContext() {
    return View::s_context;
}

// Exchanges only the pointer and takes no ownership. The test puts the returned context back
// before its own leaves scope.
View::IContext* ViewSetContextForTest(View::IContext* context) {
    View::IContext* previous = View::s_context;
    View::s_context = context;
    return previous;
}

// Passing null brings the message box back.
void ViewSetModalMessageProc(ViewModalMessageProc proc) {
    View::s_modalProc = proc;
}
