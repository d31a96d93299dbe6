#pragma once
// The UI context and the root frame inside the UI module.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/Frame.h"
#include "Game/Comm/CommCli.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/UiContext.h"

namespace View {
class IContext;
}

// Broadcasts of the UI (the options broadcasts are the dialog manager's).
constexpr uint32_t UI_MSG_DEBUG_EVENT = 0x1000005B;
// The root frame's message asking it to leave the game.
constexpr uint32_t UI_ROOT_MSG_LEAVE_GAME = FRAME_MSG_EX;

// Children of the root frame.
enum EUiRootChild : int32_t {
    UI_ROOT_CHILD_DISCONNECT_ERROR = 0,
    UI_ROOT_CHILD_JOIN_ERROR = 2,
    UI_ROOT_CHILD_LOG_OUT = 3,
    UI_ROOT_CHILD_OPTIONS = 4,
    UI_ROOT_CHILD_PERSISTENT = 5,
    UI_ROOT_CHILD_RECONNECT = 6,
    UI_ROOT_CHILD_JOIN_FRAME = 7,
    UI_ROOT_CHILD_SCENE = 8,
};

namespace Ui {

class CContext final : public IUiManager {
public:
    void Advance(float gameSeconds, float realSeconds) override;
    void PostDebugEvent(const wchar* text) override;
    void EnterGame() override;
    uint32_t ResetAnimations() override;
    void LeaveGame() override;
    void Init() override;
    void Shutdown() override;
    bool HasEnteredGame() const { return m_hasEnteredGame != 0; }

private:
    uint32_t m_hasEnteredGame = 0;
};

// The UI module's context.
CContext& UiContextInstance();
// The colour Init registers for a text style of the constant table (ARGB,
// alpha 255).
uint32_t UiTextStyleColour(uint32_t style);

class CRootFrame final : public ICommNotify, public TCtlInstance<CRootFrame> {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // ICommNotify
    void OnSceneChanged() override;
    void ToggleScreenshotDetail() override;
    void ToggleScreenshotNaming() override;

private:
    void ChangeScene(uint32_t view);
    void OnKey(uint32_t key, uint32_t modifiers);
    void OnChildNotify(const FrameNotifyRec& notice);
    void OpenOptions();
    void ToggleOptions();
    void OnJoinFailed(const uint32_t* record);
    void OnDisconnected(const void* record);
    void ToggleNetGraphs();
};

}  // namespace Ui


// The scene proc of a view id, or null (logged) past the views.
FrameProc UiSceneGetProc(uint32_t view);

// The view context the root frame asks; the view's own unless a test
// installs another (null: the view's again).
View::IContext* UiRootView();
void UiRootSetViewForTest(View::IContext* view);

// The debug network graphs (for tests): whether they are shown and whether
// all four exist.
bool UiRootNetGraphsShown();
bool UiRootNetGraphsExist();
// One run of the graph timer.
void UiRootGraphTimer(const struct EventInfo* info, const void* data);
