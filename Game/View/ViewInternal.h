#pragma once
// The default view context's record, its renderer and its frame-time
// smoother; shared by the view's source files and its tests.

#include "Core/Basics/Types.h"
#include "Game/Char/CharClient.h"
#include "Game/View/View.h"
#include "Services/TagList/TagList.h"

class CIGrDevice;

namespace Audio {
class IVolumeControl;
}

namespace View {

// Flags of CContext::m_flags.
constexpr uint32_t FLAG_CONNECTED = 0x01;
constexpr uint32_t FLAG_RENDERER_STARTED = 0x02;
constexpr uint32_t FLAG_INITIALIZED = 0x04;
constexpr uint32_t FLAG_READY_SECOND = 0x08;  // front end: second readiness half; loading: world entered
constexpr uint32_t FLAG_AGENTS_STARTED = 0x10;
constexpr uint32_t FLAG_READY_FIRST = 0x20;
constexpr uint32_t FLAG_MAP_ENTERED = 0x40;

// Flags of CRenderer::m_flags.
constexpr uint32_t RENDER_FLAG_DRAWABLE = 0x01;
constexpr uint32_t RENDER_FLAG_CLEAR = 0x02;
constexpr uint32_t RENDER_FLAG_SWITCH = 0x04;
constexpr uint32_t RENDER_FLAG_STEREO = 0x08;
constexpr uint32_t RENDER_FLAG_TILED = 0x10;

// The longest frame the renderer passes on.
constexpr float RENDER_FRAME_SECONDS_MAX = 60.0f;

// Evens out short frames; a long frame (0.25 s or more) is passed on whole,
// and no time is lost over a run of frames.
struct CSmoother {
    float carried = 0.0f;
    float fractional = 0.0f;
    float average = 0.0f;
    float seconds = 0.0f;
    uint32_t ms = 0;

    float Step(float x);
};

// One display-mode triple and the refresh rates the device offers for it.
struct DisplayModeKey {
    uint32_t width;
    uint32_t height;
    uint32_t bits;
};

class CDisplayModes;

struct CRenderer {
    CRenderer();
    ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    uint32_t m_flags = RENDER_FLAG_DRAWABLE | RENDER_FLAG_CLEAR;
    float m_frameSeconds = 0.0f;
    float m_hiddenSeconds = 0.0f;
    uint32_t m_savedFrameRate = 0;
    ViewRenderCallback m_onRendered = nullptr;
    CDisplayModes* m_modes;
    // The graphics device's reference from RenderStart until the shutdown.
    CIGrDevice* m_device = nullptr;
};

// Creates the graphics device (kept in m_device); 1 with the device, 0
// after the failure message and EVENT_QUIT.
int RenderStart(CRenderer* renderer, uint32_t safeMode);
// Drops the renderer's reference to the device.
void RenderReleaseDevice(CRenderer* renderer);
void RenderPrepare(CRenderer* renderer, float gameSeconds);
void RenderFrame(CRenderer* renderer);
void RenderSetDrawable(CRenderer* renderer, uint32_t width, uint32_t height);
void RenderOnViewChanged(CRenderer* renderer, uint32_t oldView, uint32_t newView);
// Whether the display-mode table holds the triple and, when refresh is
// nonzero, that refresh rate.
bool RenderHasMode(const CRenderer* renderer, const DisplayModeKey& key, uint32_t refresh);

// The view script: a reference-counted hook whose notifications are empty.
class IViewScript {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() = 0;
    virtual ~IViewScript() = default;
    virtual void OnConnect() = 0;
    virtual void OnDisconnect() = 0;
    virtual void Notify6() = 0;
    virtual void OnFrontEndReady() = 0;
    virtual void OnMapTravelled(const wchar* mapName) = 0;
    virtual void OnAdvance(uint32_t elapsedMs) = 0;
};
IViewScript* ViewScriptCreate();

// The headless context is refused in this configuration.
IContext* ViewHeadlessCreate();

struct MapLoadState {
    wchar fileName[260];
    ViewMapLoadCallback callback;
    void* loader;
    float position[3];
    float facing;
    uint32_t mapId;
};

// Stamps of the load-timing record.
enum ELoadStamp : uint32_t {
    LOAD_STAMP_START,
    LOAD_STAMP_PHASE1,
    LOAD_STAMP_PHASE2,
    LOAD_STAMP_PHASE3,
    LOAD_STAMP_ATTACH,
    LOAD_STAMP_MODEL_COUNT,
    LOAD_STAMP_AGENT_COUNT,
    LOAD_STAMP_ENTERED,
    LOAD_STAMP_END,
    LOAD_STAMPS,
};
struct LoadTiming {
    uint32_t stamp[LOAD_STAMPS];
    uint32_t modelLoads;
    uint32_t agentLoads;
    uint32_t setMask;
};

class CContext final : public IContext, public CharClient::IContextNotify {
public:
    CContext();
    ~CContext() override;

    int StartRenderer(uint32_t safeMode) override;
    int Initialize(const MainLogRecord* log, const MainLoginData* login) override;
    void Shutdown() override;
    const NetErrInfo* RequestAccountCommand() override;
    void ShowFrontEnd() override;
    void ShowCharacterSelect() override;
    void ChangePassword(const wchar* oldPassword, const wchar* newPassword) override;
    void Login(const wchar* name, const wchar* password, uint32_t flags) override;
    void PortalLogin(const wchar* name, const wchar* password, const wchar* extra, uint32_t value) override;
    void CancelPortalTransactions() override;
    void LoginDemo() override;
    void Unused12() override {}
    void SelectCreatedCharacter() override;
    void RedirectGame() override;
    void LeaveMission() override;
    void DeleteCharacter(const wchar* name) override;
    void SelectCharacter(const wchar* name) override;
    void DisableWorldRender() override;
    void EnableWorldRender() override;
    void AddNotify(IViewContextNotify* handler) override;
    void RemoveNotify(IViewContextNotify* handler) override;
    void SetRenderCallback(ViewRenderCallback onRendered, uint32_t flags) override;
    void TravelToMap(uint32_t mapId) override;
    void StartIdle() override;
    void SetIdleTimeLeft(uint32_t ms) override;
    void SetView(uint32_t view) override;
    void LeaveGame() override;
    void OnAgentCommand(const ViewAgentCommand* command) override;
    void ReplayWorldStateCommand() override;
    int CanLeave() override;
    const MainLoginData* GetLoginData() override { return &m_login; }
    float GetStillSeconds() override;
    uint32_t GetIdleTimeLeft() override;
    const void* GetLoginSettings() override { return &m_login.loginFlags; }
    const MainLogRecord* GetLogRecord() override { return &m_log; }
    uint32_t GetFrameCount() override { return m_frameCount; }
    uint32_t GetView() override { return m_view; }
    int IsEulaAccepted() override;
    uint32_t Unused39() override { return 0; }
    uint32_t GetType() override { return VIEW_CONTEXT_DEFAULT; }
    void SetReadyFirstHalf() override;
    void ShowLoading() override;
    void SetReadySecondHalf() override;
    void BeginCinematic() override;
    void EndCinematic() override;
    void AfterCinematic() override;
    void EnterWorld() override;
    void OnGameJoin(uint32_t result, const uint32_t* data) override;
    void OnGameLeave(const ClientErrInfo& reason, uint32_t code, const wchar* text) override;
    void EnterMap(uint32_t mapId) override;
    // Stops the agent world and destroys the current map.
    void DestroyMap();
    void LoadMap(const wchar* fileName, uint32_t mapId, const float* position, float facing,
                 ViewMapLoadCallback callback) override;
    void ArmConnectDeadline() override;
    void EnterLoadingVariant(const float* position, float facing) override;
    void ReturnToGameplay() override;
    void SetTimeScale(float scale) override { m_timeScale = scale; }

    // The character client's task-region notices: view 13, then the
    // region's data to every view observer.
    void OnServerNoticePoi(const CharClient::CharNotice& notice, uint32_t poiDataId, uint32_t poiVoiceFile,
                           const wchar* poiCodedText) override;
    void OnServerNotice(const CharClient::CharNotice& notice) override;

    // Per-frame work (ViewAdvance.cpp).
    void AdvanceFrame(uint32_t elapsedMs);
    void AdvanceLoad();
    void MapLoadPump();
    void StressStep();
    // Event handlers' work.
    void OnMessage(uint32_t code, const void* payload, uint32_t bytes);
    // Keeps the record's accepted EULA version and hands the content its key.
    void TakeEula(const uint8_t* record);
    void OnAccountLoggedIn();
    void OnAccountLoggedOut();
    void OnMapTravel(const void* payload, uint32_t bytes);
    void ChooseStartMap();
    void OnClientSize(uint32_t width, uint32_t height);
    void OnWindowMoved();

    void Connect();
    void Disconnect();
    void DisconnectWithError(const char* where, const ClientErrInfo& reason, uint32_t code, const wchar* text);
    void StoreDisplayPrefs();
    void RecordWorldState(uint32_t mask);
    void Stamp(ELoadStamp stamp);
    void QueueCharacterDelete(const wchar* name);

    CRenderer m_renderer;
    uint32_t m_renderFlags = 0;
    MainLoginData m_login = {};
    uint8_t m_eulaVersion = 0;
    uint32_t m_connectDeadline = 0;
    uint32_t m_loadWaitStart = 0;
    // Whether this load told the game server that the client is ready.
    bool m_clientReadySent = false;
    MainLogRecord m_log = {};
    uint32_t m_preCinematicView = VIEW_NONE;
    uint32_t m_view = VIEW_NONE;
    CSmoother m_smoother;
    float m_timeScale = 1.0f;
    TTagList<IViewContextNotify> m_notify;
    MapLoadState m_mapLoad = {};
    bool m_mapLoadPending = false;
    uint32_t m_stillMs = 0;
    LoadTiming m_loadTiming = {};
    uint32_t m_idleStart = 0;
    IViewScript* m_script = nullptr;
    uint32_t m_frameCount = 0;
    uint32_t m_flags = 0;
    bool m_stressFailed = false;
    bool m_worldStateCommand = false;
    ViewAgentCommand m_savedCommand = {};
};

// The default context, or null when none (or another kind) exists.
CContext* ViewGetDefaultContext();

// The login password's seal (ViewSeal.cpp).
bool SealLoginPassword(MainLoginData* login);
void UnsealLoginPassword(const MainLoginData* login, wchar* password);
void WipeLoginSeal();
// The demo password, unsealed into password (VIEW_DEMO_PASSWORD_CHARS + 1
// units); false when none is set.
bool GetDemoPassword(wchar* password);
void WipeDemoPassword();

// Posts EVENT_QUIT to this thread's event context; without one there is
// nothing to end, which is logged.
void PostQuit();

// The modal failure message from three embedded texts (title, message,
// button) with a link to the support page of urlId.
void ShowModalMessage(uint32_t titleText, uint32_t text, uint32_t buttonText, uint32_t urlId);

}  // namespace View
