#pragma once
// The view context: the client's top-level game object on the client
// thread. It holds the view state, starts and stops the game modules,
// connects them to the game server, drives map loading and, once per
// frame, advances every module in one fixed order and then renders.

#include "Core/Basics/Types.h"
#include "Game/Main/MainLoginData.h"
#include "Game/Net/GcApi.h"

struct NetErrInfo;
namespace Content {
struct CPointOfInterestDef;
}

// Views.
constexpr uint32_t VIEW_FRONT_END = 0;
constexpr uint32_t VIEW_FRONT_END_READY = 1;
constexpr uint32_t VIEW_AFTER_FRONT_END_CINEMATIC = 2;
constexpr uint32_t VIEW_FRONT_END_CINEMATIC = 3;
constexpr uint32_t VIEW_LOADING = 4;
constexpr uint32_t VIEW_CHARACTER_SELECT = 5;
constexpr uint32_t VIEW_AFTER_CINEMATIC = 6;
constexpr uint32_t VIEW_CINEMATIC = 7;
constexpr uint32_t VIEW_AFTER_GAME_CINEMATIC = 9;
constexpr uint32_t VIEW_GAME_CINEMATIC = 10;
constexpr uint32_t VIEW_GAME_LOAD = 12;
constexpr uint32_t VIEW_POINT_OF_INTEREST = 13;
constexpr uint32_t VIEW_LOADING_VARIANT = 14;
constexpr uint32_t VIEW_GAMEPLAY = 15;
constexpr uint32_t VIEW_LOGIN = 16;
constexpr uint32_t VIEWS = 17;
constexpr uint32_t VIEW_NONE = VIEWS;

// Broadcast frame messages of the view.
constexpr uint32_t VIEW_MSG_VIEW_CHANGED = 0x10000030;
constexpr uint32_t VIEW_MSG_CHARACTER_DELETE = 0x10000031;
constexpr uint32_t VIEW_MSG_CHARACTER_DATA_CHANGED = 0x10000032;
constexpr uint32_t VIEW_MSG_CHARACTER_LIST_CHANGED = 0x10000033;
constexpr uint32_t VIEW_MSG_CHARACTER_SELECT = 0x10000034;
constexpr uint32_t VIEW_MSG_TRAVEL_FAILED = 0x10000035;
constexpr uint32_t VIEW_MSG_TRAVEL_DONE = 0x10000036;
constexpr uint32_t VIEW_MSG_MAP_ENTERED = 0x10000038;
constexpr uint32_t VIEW_MSG_TRAVEL_REQUESTED = 0x10000039;
constexpr uint32_t VIEW_MSG_JOIN_FAILED = 0x1000003A;
constexpr uint32_t VIEW_MSG_JOIN_DONE = 0x1000003B;
constexpr uint32_t VIEW_MSG_LOGIN_BUSY = 0x1000003C;
constexpr uint32_t VIEW_MSG_NAME_ERROR = 0x1000003D;
constexpr uint32_t VIEW_MSG_LOGIN_READY = 0x1000003E;
constexpr uint32_t VIEW_MSG_DISCONNECT = 0x1000003F;
// VIEW_MSG_DISCONNECT's record: why the game was left (the connection's
// error record), the server's code and its text.
struct ViewDisconnectRecord {
    ClientErrInfo reason;
    uint32_t code;
    wchar text[128];
};
constexpr uint32_t VIEW_MSG_CHANGE_PASSWORD = 0x10000040;
constexpr uint32_t VIEW_MSG_MESSAGE19_ERROR = 0x10000041;
constexpr uint32_t VIEW_MSG_MESSAGE19_OK = 0x10000042;

// EVENT_MESSAGE codes the view handles, as the game-client connection
// posts them: the account login's result (an error is broadcast), the
// password change, the logged-in state word (1 in, 0 out, 2 for the
// portal), the character select that leads to the map travel, and the
// portal login's result that the connection turns into the account login.
constexpr uint32_t VIEW_EVENT_ERROR_RECORD = GC_API_EVENT_ACCOUNT_LOGIN;
constexpr uint32_t VIEW_EVENT_MESSAGE19 = GC_API_EVENT_PASSWORD_CHANGED;
// The connection posts its character-delete result under this code too;
// only a record long enough for the EULA fields carries them.
constexpr uint32_t VIEW_EVENT_EULA = GC_API_EVENT_CHARACTER_DELETE;
constexpr uint32_t VIEW_EVENT_ACCOUNT_LOGIN = GC_API_EVENT_LOGGED_IN;
constexpr uint32_t VIEW_EVENT_TRAVEL = GC_API_EVENT_CHARACTER_SELECT;
constexpr uint32_t VIEW_EVENT_CREATION = GC_API_EVENT_PORTAL_LOGIN;
// Payload of code 33: the EULA version byte and the 32 EULA bytes.
constexpr uint32_t VIEW_EULA_VERSION_OFFSET = 272;
constexpr uint32_t VIEW_EULA_DATA_OFFSET = 284;
constexpr uint32_t VIEW_EULA_DATA_BYTES = 32;
constexpr uint32_t VIEW_EULA_PAYLOAD_MIN = VIEW_EULA_DATA_OFFSET + VIEW_EULA_DATA_BYTES;
// The agreement's current version: an account has accepted it when it holds
// this one, and accepting sends it.
constexpr uint8_t VIEW_EULA_VERSION_CURRENT = 1;

// The message the game server gets when the game connection comes up.
constexpr uint32_t VIEW_MSG_GAME_ACCOUNT = 117;
#pragma pack(push, 1)
struct ViewGameAccountMsg {
    uint32_t msgId;
    wchar accountName[MAIN_LOGIN_ACCOUNT_CHARS];
};
#pragma pack(pop)
static_assert(sizeof(ViewGameAccountMsg) == 132, "ViewGameAccountMsg");

// The idle period: 40 minutes.
constexpr uint32_t VIEW_IDLE_MS = 2400000;
// The frame rate of loading views.
constexpr uint32_t VIEW_LOADING_FPS = 25;

// Kinds of view context.
constexpr uint32_t VIEW_CONTEXT_DEFAULT = 0;
constexpr uint32_t VIEW_CONTEXT_HEADLESS = 1;

// Render callback (pass, index, count) and the flags of SetRenderCallback.
using ViewRenderCallback = void (*)(uint32_t pass, uint32_t index, uint32_t count);
constexpr uint32_t VIEW_RENDER_SWITCH = 0x1;
constexpr uint32_t VIEW_RENDER_STEREO = 0x2;
constexpr uint32_t VIEW_RENDER_TILED = 0x4;

// The completion of LoadMap: (failed).
using ViewMapLoadCallback = void (*)(bool failed);

// The movement input's agent command.
constexpr uint32_t VIEW_AGENT_COMMAND_TURN = 0x400000;
constexpr uint32_t VIEW_AGENT_COMMAND_CAMERA = 0x1;
struct ViewAgentCommand {
    uint32_t flags;
    uint32_t targetAgentId;
    float direction[3];
    float angle;
    float yaw;
    float pitch;
};

namespace View {

// Observers of the view.
class IViewContextNotify {
public:
    virtual void OnViewChanged(uint32_t oldView, uint32_t newView) = 0;
    virtual void OnMapTravelled() = 0;
    // A task region to present, right after view 13 was set: without a
    // point of interest poiDef and poiCodedText are null and poiVoiceFile 0.
    virtual void OnTaskRegion(uint32_t taskRegionId, const wchar* regionCodedText, uint32_t speakerAgentId,
                              uint32_t regionVoiceFile, const uint32_t* sectorIds, uint32_t sectorCount,
                              const Content::CPointOfInterestDef* poiDef, uint32_t poiVoiceFile,
                              const wchar* poiCodedText) = 0;

protected:
    ~IViewContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // The creation handler starts the renderer before Initialize stores
    // the login data, so it hands over their safe-mode word here; it adds
    // to the stored login data's.
    virtual int StartRenderer(uint32_t safeMode) = 0;
    virtual int Initialize(const MainLogRecord* log, const MainLoginData* login) = 0;
    virtual void Shutdown() = 0;
    virtual const NetErrInfo* RequestAccountCommand() = 0;
    virtual void ShowFrontEnd() = 0;
    virtual void ShowCharacterSelect() = 0;
    virtual void ChangePassword(const wchar* oldPassword, const wchar* newPassword) = 0;
    virtual void Login(const wchar* name, const wchar* password, uint32_t flags) = 0;
    virtual void PortalLogin(const wchar* name, const wchar* password, const wchar* extra, uint32_t value) = 0;
    virtual void CancelPortalTransactions() = 0;
    virtual void LoginDemo() = 0;
    // Unused12 and Unused39 have no work in this client (the first does
    // nothing, the second answers 0); they keep their places so that the
    // interface lists the view's operations in their full order.
    virtual void Unused12() = 0;
    virtual void SelectCreatedCharacter() = 0;
    virtual void RedirectGame() = 0;
    virtual void LeaveMission() = 0;
    virtual void DeleteCharacter(const wchar* name) = 0;
    virtual void SelectCharacter(const wchar* name) = 0;
    // Counted: the world is drawn while every disable has had its enable.
    virtual void DisableWorldRender() = 0;
    virtual void EnableWorldRender() = 0;
    virtual void AddNotify(IViewContextNotify* handler) = 0;
    virtual void RemoveNotify(IViewContextNotify* handler) = 0;
    virtual void SetRenderCallback(ViewRenderCallback onRendered, uint32_t flags) = 0;
    virtual void TravelToMap(uint32_t mapId) = 0;
    virtual void StartIdle() = 0;
    virtual void SetIdleTimeLeft(uint32_t ms) = 0;
    virtual void SetView(uint32_t view) = 0;
    virtual void LeaveGame() = 0;
    virtual void OnAgentCommand(const ViewAgentCommand* command) = 0;
    virtual void ReplayWorldStateCommand() = 0;
    virtual int CanLeave() = 0;
    virtual const MainLoginData* GetLoginData() = 0;
    virtual float GetStillSeconds() = 0;
    virtual uint32_t GetIdleTimeLeft() = 0;
    virtual const void* GetLoginSettings() = 0;
    virtual const MainLogRecord* GetLogRecord() = 0;
    virtual uint32_t GetFrameCount() = 0;
    virtual uint32_t GetView() = 0;
    virtual int IsEulaAccepted() = 0;
    virtual uint32_t Unused39() = 0;
    virtual uint32_t GetType() = 0;
    virtual void SetReadyFirstHalf() = 0;
    virtual void ShowLoading() = 0;
    virtual void SetReadySecondHalf() = 0;
    virtual void BeginCinematic() = 0;
    virtual void EndCinematic() = 0;
    virtual void AfterCinematic() = 0;
    virtual void EnterWorld() = 0;
    virtual void OnGameJoin(uint32_t result, const uint32_t* data) = 0;
    virtual void OnGameLeave(const ClientErrInfo& reason, uint32_t code, const wchar* text) = 0;
    virtual void EnterMap(uint32_t mapId) = 0;
    virtual void LoadMap(const wchar* fileName, uint32_t mapId, const float* position, float facing,
                         ViewMapLoadCallback callback) = 0;
    virtual void ArmConnectDeadline() = 0;
    virtual void EnterLoadingVariant(const float* position, float facing) = 0;
    virtual void ReturnToGameplay() = 0;
    virtual void SetTimeScale(float scale) = 0;
};

}  // namespace View

// kind VIEW_CONTEXT_DEFAULT or VIEW_CONTEXT_HEADLESS; main thread, once.
void ViewCreate(uint32_t kind);
void ViewDestroy();
View::IContext* ViewGetContext();
// Test seam: installs a context in place of the current one (not owned)
// and returns the one it replaced.
View::IContext* ViewSetContextForTest(View::IContext* context);
void ViewRegisterEvents();
void ViewUnregisterEvents();

// The handler of EVENT_ADVANCE: one frame of every module, then the render.
void ViewAdvanceFrame(uint32_t elapsedMs);

// The demo account's password, a setting of the client's configuration (12
// printable characters). Kept sealed in memory; never logged.
constexpr uint32_t VIEW_DEMO_PASSWORD_CHARS = 12;
// false (and nothing kept) when the text is not 12 printable characters.
bool ViewSetDemoPassword(const wchar* password);

// The stored login data keep their password sealed between uses: this
// unseals a copy into password (MAIN_LOGIN_PASSWORD_CHARS units). The
// caller wipes it after use.
void ViewGetLoginPassword(wchar* password);
// Wipes the stored login password: it reads back as zeros from then on.
void ViewWipeLoginPassword();

// The modal message of a failure (title, text and button of embedded texts,
// the support page's URL id), by default the message-box toolkit's error
// dialog. Test seam.
using ViewModalMessageProc = void (*)(const char* title, const char* text, const char* button, uint32_t urlId);
void ViewSetModalMessageProc(ViewModalMessageProc proc);
