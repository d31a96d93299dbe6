/*
 * Runs the top frame of the interface: it swaps the full-screen scene that goes with the current
 * view, answers the global keys, and puts up the option, log-out, reconnect and error dialogs.
 * Broadcasts and key presses come in through ControlMessage and FrameMessage, which hand them to
 * the other methods. Scenes and dialogs sit under the root at fixed child codes, so code here
 * finds, replaces or destroys them by code and stores no frame ids. The performance graphs and the
 * saved mouse setting are file-level state, filled by Create and ToggleNetGraphs and undone by
 * Teardown.
 */
#include "Game/Ui/UiInt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentAbsorb.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Screenshot/Screenshot.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/Ui/Widgets/OptionDialog/OptionDialog.h"
#include "Game/Ui/Widgets/Reconnect/Reconnect.h"
#include "Game/Ui/Widgets/UiWidgets.h"
#include "Game/View/View.h"
#include "Services/Msg/MsgPerf.h"

#include <iterator>

namespace {

// Global keys: (key or command, registration flags), in registration order.
constexpr uint32_t ROOT_KEYS[][2] = {
    {149, 4}, {159, 4}, {168, 5}, {169, 5}, {167, 5}, {72, 0x29}, {41, 0x21}, {41, 0x29}, {182, 4},
};
// These must stay in step with ROOT_KEYS: Create registers the keys of that table, and OnKey
// chooses its case by these constants.
constexpr uint32_t KEY_NET_GRAPHS = 41;
constexpr uint32_t KEY_TOGGLE_UI = 72;
constexpr uint32_t KEY_LOG_OUT = 149;
constexpr uint32_t KEY_OPTIONS = 159;
constexpr uint32_t KEY_SCREENSHOT_HIGH_RES = 167;
constexpr uint32_t KEY_SCREENSHOT = 168;
constexpr uint32_t KEY_SCREENSHOT_STEREO = 169;
constexpr uint32_t KEY_LANGUAGE = 182;

// Create registers the root for these ids, and ControlMessage handles them. UI_ROOT_MSG_LEAVE_GAME
// is also handled there but does not come through this list.
constexpr uint32_t BROADCASTS[] = {
    VIEW_MSG_VIEW_CHANGED, 0x10000037,           VIEW_MSG_TRAVEL_REQUESTED, VIEW_MSG_JOIN_FAILED,
    VIEW_MSG_JOIN_DONE,    VIEW_MSG_LOGIN_READY, VIEW_MSG_DISCONNECT,       UI_MSG_OPTIONS_CLOSE,
    UI_MSG_OPTIONS_OPEN,   UI_MSG_OPTIONS_TOGGLE, 0x10000060,
};

// Texts of the root frame.
constexpr uint32_t TEXT_LOG_OUT = 48807;
constexpr uint32_t TEXT_LOG_OUT_DEMO = 49311;
constexpr uint32_t TEXT_LOG_OUT_YES = 47921;
constexpr uint32_t TEXT_LOG_OUT_NO = 49370;
constexpr uint32_t TEXT_RECONNECT = 48580;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t MESSAGE_BOX_STYLES = 0x5000;
constexpr uint32_t OPTIONS_STYLES = 0x904;
// Notify ids of the log-out box: the first confirms and leaves the game, the second only closes
// the box.
constexpr uint32_t NOTIFY_FIRST_BUTTON = 3;
constexpr uint32_t NOTIFY_SECOND_BUTTON = 5;
// An error with this code is dropped without a dialog, both for a failed join and for a
// disconnect.
constexpr uint32_t ERROR_CODE_QUIET = 1;
// Word index into the join-failure record; a nonzero word there asks for the reconnect dialog
// instead of an error.
constexpr uint32_t JOIN_RECORD_RECONNECT = 3;

// The index ties three things together: name i, colour i in MSG_COLORS and value i from
// MsgPerfTakeGroups. Reordering one without the others mislabels the graph.
constexpr const wchar* MSG_SERIES[MSG_PERF_GROUPS] = {
    u"Misc",         u"Account",     u"Agent",        u"Char",
    u"cinematic",    u"combat",      u"Comm",         u"conversation",
    u"DebugInfo",    u"Effect",      u"Enviornment",  u"Event",
    u"Gadget",       u"Guild",       u"Instances",    u"Item",
    u"Loot",         u"Map Overlay", u"Marker",       u"Missle",
    u"Misson",       u"Objective",   u"Party",        u"Point Of Interest",
    u"Scene",        u"Script",      u"Sector",       u"Time of Day",
    u"Trade",        u"Transaction Response", u"Vendor", u"Unknown",
};
// The last ("Unknown") has a grey of its own, apart from the others.
constexpr uint32_t MSG_COLORS[MSG_PERF_GROUPS] = {
    0xFFFFFFFF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF8080,
    0xFF8080FF, 0xFF80FF80, 0xFF808080, 0xFF008080, 0xFF800080, 0xFF808000, 0xFF000080, 0xFF008000,
    0xFF800000, 0xFF0080FF, 0xFF80FF00, 0xFFFF0080, 0xFF8000FF, 0xFF00FF80, 0xFFFF8000, 0xFF000000,
    0xFFC4C4C4, 0xFFC400C4, 0xFF00C4C4, 0xFFC4C400, 0xFF0000C4, 0xFF00C400, 0xFFC40000, 0xFF606060,
};
// Same order as the samples in UiRootGraphTimer: rate 0 is drawn as "Bytes in", rate 1 as "Bytes
// out".
constexpr const wchar* BYTES_SERIES[] = {u"Bytes in", u"Bytes out"};
constexpr uint32_t BYTES_COLORS[] = {0xFFCDCD00, 0xFF00CDCD};
// Same order as the four ping values in UiRootGraphTimer.
constexpr const wchar* PING_SERIES[] = {u"Current Ping", u"Average Ping", u"Client Absorb", u"Server Absorb"};
constexpr uint32_t PING_COLORS[] = {0xFF00CDCD, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FF00};
constexpr const wchar* CPU_SERIES[] = {u"Srv Context CPU"};
constexpr uint32_t CPU_COLORS[] = {0xFFCDCDFF};

// One set for the whole process. The pointers are null until the graphs are first shown, stay set
// while they are hidden, and go back to null in Teardown.
CIGrPerfGraph* s_netBytesGraph = nullptr;
CIGrPerfGraph* s_netMsgGraph = nullptr;
CIGrPerfGraph* s_netPingGraph = nullptr;
CIGrPerfGraph* s_serverCpuGraph = nullptr;
// Holds 0 or 1; the same value is passed to GrSetDebugMode.
uint32_t s_netGraphsShown = 0;
// The button setting found when the root was created, put back in Teardown and, in demo mode, on
// each change to the login view.
uint32_t s_mouseSwapped = 0;
View::IContext* s_viewForTest = nullptr;

FrameId Child(FrameId parent, int32_t code) {
    return FrameGetChild(parent, code);
}

// An absent child is not an error, so callers can clear a slot without checking it first.
void DestroyChild(FrameId parent, int32_t code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

// Takes the address of the pointer so that it can null it as well: a second release does nothing,
// and CreateGraphs can run again for a later root.
void ReleaseGraph(CIGrPerfGraph** graph) {
    if (*graph)
        GrPerfGraphRelease(*graph);
    *graph = nullptr;
}

// N is deduced from both arrays, so a name list and a colour list of different lengths do not
// compile. The value range runs from 0 to the given maximum.
template <size_t N>
CIGrPerfGraph* Graph(const wchar* title, const wchar* const (&names)[N], const uint32_t (&colors)[N], float maximum) {
    return GrPerfGraphCreate(title, N, names, colors, GrPerfGraphRange{0.0f, maximum}, 0, nullptr);
}

void CreateGraphs() {
    // The bytes graph is not asserted here because ToggleNetGraphs calls this only when that
    // pointer is null. The other three must be null too, or their old graphs would be leaked by
    // the assignments below.
    ASSERTMSG(!s_netMsgGraph, "!s_netMsgGraph");
    ASSERTMSG(!s_netPingGraph, "!s_netPingGraph");
    ASSERTMSG(!s_serverCpuGraph, "!s_serverCpuGraph");
    s_netBytesGraph = Graph(u"Network Traffic", BYTES_SERIES, BYTES_COLORS, 30000.0f);
    s_netMsgGraph = Graph(u"Messages Count", MSG_SERIES, MSG_COLORS, 50.0f);
    s_netPingGraph = Graph(u"Time (ms)", PING_SERIES, PING_COLORS, 1000.0f);
    s_serverCpuGraph = Graph(u"% of one core", CPU_SERIES, CPU_COLORS, 100.0f);
    // Zero delay for the first sample; after that UiRootGraphTimer re-arms itself with one second.
    EventTimerCreate(UiRootGraphTimer, 0, 0.0f);
}

// Shows a fixed English string as a system chat line by passing it as the argument of
// TEXT_LITERAL. With no chat context the notice is dropped, though the caller's setting has
// already changed.
void ScreenshotNotice(const wchar* notice) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(CHAT_CHANNEL_SYSTEM,
                             TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, notice)}));
}

}  // namespace

FrameProc UiSceneGetProc(uint32_t view) {
    // Indexed by view number, so the order is the mapping: view 15 gives UiSceneGameplayProc.
    // Several views share a scene, such as 12 and 14, which both use the game-load scene.
    static constexpr FrameProc SCENES[VIEWS] = {
        UiScenePasswordChangeProc,   // 0
        UiSceneCharCreateProc,       // 1
        UiSceneCinemaProc,           // 2
        UiSceneEmptyProc,            // 3
        UiSceneCharCreateCinemaProc, // 4
        UiSceneCharSelectProc,       // 5
        UiSceneCinemaProc,           // 6
        UiSceneEmptyProc,            // 7
        UiSceneEditorProc,           // 8
        UiSceneCinemaProc,           // 9
        UiSceneEmptyProc,            // 10
        UiSceneEmptyProc,            // 11
        UiSceneGameLoadProc,         // 12
        UiSceneTaskRegionProc,       // 13
        UiSceneGameLoadProc,         // 14
        UiSceneGameplayProc,         // 15
        UiSceneLoginProc,            // 16
    };
    // Keeps an unknown view from reading past the table. ChangeScene takes the null as "create
    // nothing", which leaves the root without a scene.
    if (view >= VIEWS) {
        LogPrintf(LOG_ERROR, "Ui: view %u has no scene", view);
        return nullptr;
    }
    return SCENES[view];
}

// The view set for a test wins over the real context. The result can be null, and callers here
// check for that.
View::IContext* UiRootView() {
    return s_viewForTest ? s_viewForTest : ViewGetContext();
}

// The pointer is only stored, not owned: pass null before the test view is destroyed, or
// UiRootView keeps returning it.
void UiRootSetViewForTest(View::IContext* view) {
    s_viewForTest = view;
}

// Tells whether the graphs are switched on. They can exist while this is false, because hiding
// does not release them.
bool UiRootNetGraphsShown() {
    return s_netGraphsShown != 0;
}

bool UiRootNetGraphsExist() {
    return s_netBytesGraph && s_netMsgGraph && s_netPingGraph && s_serverCpuGraph;
}

// Takes one sample for each of the four graphs and then re-arms itself. It does not look at
// s_netGraphsShown, so hidden graphs go on collecting and have a history when shown again.
void UiRootGraphTimer(const EventInfo* info, const void* data) {
    (void)info, (void)data;
    ASSERTMSG(s_netBytesGraph, "s_netBytesGraph");
    ASSERTMSG(s_netPingGraph, "s_netPingGraph");
    ASSERTMSG(s_serverCpuGraph, "s_serverCpuGraph");
    ASSERTMSG(s_netMsgGraph, "s_netMsgGraph");
    // Leaving here also skips the re-arming below, so sampling stops until CreateGraphs starts the
    // timer again.
    if (!UiRootNetGraphsExist())
        return;
    const float bytes[2] = {static_cast<float>(MsgPerfGetRate(0)), static_cast<float>(MsgPerfGetRate(1))};
    GrPerfGraphAddSample(s_netBytesGraph, bytes);
    // Needs room for MSG_PERF_GROUPS values, since MsgPerfTakeGroups is given no size and the
    // graph was created with that many series.
    float groups[MSG_PERF_GROUPS];
    MsgPerfTakeGroups(groups);
    GrPerfGraphAddSample(s_netMsgGraph, groups);
    uint32_t latest = 0;
    uint32_t average = 0;
    GcApiGetRoundTrip(&latest, &average);
    const float ping[4] = {static_cast<float>(latest), static_cast<float>(average), AgentGetClientAbsorb(0),
                           AgentGetServerAbsorb(0)};
    GrPerfGraphAddSample(s_netPingGraph, ping);
    const float cpu = static_cast<float>(GcApiGetGameValue());
    GrPerfGraphAddSample(s_serverCpuGraph, &cpu);
    // Each call sets up just the next one, which is why this has to stay on the path that took a
    // sample.
    EventTimerCreate(UiRootGraphTimer, 0, 1.0f);
}

namespace Ui {

void CRootFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId root = ThisFrame();
    for (const auto& key : ROOT_KEYS)
        FrameKeyRegister(root, key[0], key[1]);
    // This layer has its own child code, so ChangeScene, which destroys only UI_ROOT_CHILD_SCENE,
    // leaves it in place. The raised z-order sets it apart from the scenes, which are created
    // without one.
    const FrameId layer = FrameCreate(root, FRAME_STYLE_FILL_PARENT, UI_ROOT_CHILD_PERSISTENT, UiPersistentLayerProc,
                                      nullptr);
    FrameSetZOrder(layer, 1);
    // Read before any scene is created here, so that it holds the setting from before the game's
    // own changes.
    s_mouseSwapped = UiIsMouseSwapped();
    for (uint32_t msgId : BROADCASTS)
        FrameRegisterMsg(root, msgId);
    // Registers a raw pointer to this object; Teardown must remove it before the object goes.
    CommAddNotify(this);
}

void CRootFrame::Teardown() {
    ReleaseGraph(&s_netBytesGraph);
    ReleaseGraph(&s_netMsgGraph);
    ReleaseGraph(&s_netPingGraph);
    ReleaseGraph(&s_serverCpuGraph);
    // The timer may still be pending, since it re-arms on each sample. Without this it would fire
    // after the graphs have been released.
    EventTimerDestroy(UiRootGraphTimer, 0);
    s_netGraphsShown = 0;
    UiSwapMouseButton(s_mouseSwapped);
    CommRemoveNotify(this);
}

// Unpacks key presses and child notifications. A message whose payload is null is ignored.
void CRootFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_KEY_DOWN:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>())
                OnKey(key->key, key->modifiers);
            return;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* notice = p1.As<const FrameNotifyRec>())
                OnChildNotify(*notice);
            return;
        default:
            return;
    }
}

void CRootFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId root = ThisFrame();
    switch (hdr.msgId) {
        case UI_ROOT_MSG_LEAVE_GAME: {
            View::IContext* view = UiRootView();
            // Without a view context the value is VIEW_NONE. The range check that follows only
            // logs and does not end the case.
            const uint32_t current = view ? view->GetView() : VIEW_NONE;
            if (current >= VIEWS)
                LogPrintf(LOG_ERROR, "Ui: the view %u is past the views", current);
            // Leaving from any view but the load view removes the scene at once; the load view
            // keeps its scene until the next view change replaces it.
            if (current != VIEW_GAME_LOAD)
                DestroyChild(root, UI_ROOT_CHILD_SCENE);
            return;
        }
        // The payload is the new view number. In demo mode a return to login also restores the
        // mouse buttons, so that one player's choice does not carry over to the next session.
        case VIEW_MSG_VIEW_CHANGED:
            if (const uint32_t* view = p1.As<const uint32_t>()) {
                ChangeScene(*view);
                if (ParamGetFlag(PARAM_FLAG_DEMO) && *view == VIEW_LOGIN)
                    UiSwapMouseButton(s_mouseSwapped);
            }
            return;
        case VIEW_MSG_TRAVEL_REQUESTED:
            DestroyChild(root, UI_ROOT_CHILD_JOIN_FRAME);
            return;
        case VIEW_MSG_JOIN_FAILED:
            OnJoinFailed(p1.As<const uint32_t>());
            return;
        // If the chosen text language cannot be used, the default languages are selected. The
        // error value is only there because the call wants it.
        case VIEW_MSG_LOGIN_READY: {
            uint32_t error = 0;
            if (!LanguageIsAvailable(LanguageGet(LANGUAGE_USE_TEXT), LANGUAGE_USE_TEXT, &error))
                LanguageSelectDefaults();
            return;
        }
        case VIEW_MSG_DISCONNECT:
            OnDisconnected(p1.As<const void>());
            return;
        case UI_MSG_OPTIONS_OPEN:
            OpenOptions();
            return;
        case UI_MSG_OPTIONS_TOGGLE:
            ToggleOptions();
            return;
        case UI_MSG_OPTIONS_CLOSE:
            if (const FrameId options = Child(root, UI_ROOT_CHILD_OPTIONS))
                FrameClose(options);
            return;
        default:
            return;
    }
}

// The old scene goes first because the new one takes the same child code. A view without a scene
// procedure therefore ends with an empty slot, not with the old scene.
void CRootFrame::ChangeScene(uint32_t view) {
    DestroyChild(ThisFrame(), UI_ROOT_CHILD_SCENE);
    if (const FrameProc proc = UiSceneGetProc(view))
        FrameCreate(ThisFrame(), FRAME_STYLE_FILL_PARENT, UI_ROOT_CHILD_SCENE, proc, nullptr);
}

void CRootFrame::OnKey(uint32_t key, uint32_t modifiers) {
    const bool shift = modifiers & KEY_MODIFIER_SHIFT;
    switch (key) {
        case KEY_NET_GRAPHS:
            // Compared for equality, not as a mask: Ctrl+Shift with this key does nothing.
            if (modifiers == KEY_MODIFIER_SHIFT)
                ToggleNetGraphs();
            return;
        case KEY_TOGGLE_UI:
            // Needs exactly Ctrl+Shift. What it flips is the input switch of the frame system.
            if (modifiers == (KEY_MODIFIER_CTRL | KEY_MODIFIER_SHIFT))
                FrameEnableInput(!FrameIsInputEnabled());
            return;
        case KEY_LOG_OUT: {
            View::IContext* view = UiRootView();
            // The question is asked only where the view allows leaving; elsewhere the key is
            // silently ignored.
            if (!view || !view->CanLeave())
                return;
            const uint32_t question = ParamGetFlag(PARAM_FLAG_DEMO) ? TEXT_LOG_OUT_DEMO : TEXT_LOG_OUT;
            // Three texts are needed in one call. Two get buffers of their own and only the last
            // comes straight from TextEncodeId, so none relies on an earlier result still being
            // valid.
            TextBuffer message;
            TextBuffer yes;
            TextEncodeIdTo(&message, question);
            TextEncodeIdTo(&yes, TEXT_LOG_OUT_YES);
            CtlMessageBoxCreate3(ThisFrame(), MESSAGE_BOX_STYLES, UI_ROOT_CHILD_LOG_OUT, message.Ptr(), yes.Ptr(),
                                 TextEncodeId(TEXT_LOG_OUT_NO));
            return;
        }
        case KEY_OPTIONS: {
            // A demo allows the options only in the gameplay view; in other views, or without a
            // view, the key does nothing.
            if (ParamGetFlag(PARAM_FLAG_DEMO)) {
                View::IContext* view = UiRootView();
                if (!view || view->GetView() != VIEW_GAMEPLAY)
                    return;
            }
            ToggleOptions();
            return;
        }
        case KEY_SCREENSHOT:
            // Shift becomes bit 1 of the flags. The stereo key adds its own flag to that, while
            // the high-resolution key sets bit 1 whether or not Shift is held.
            ScreenshotTake(shift ? 1 : 0);
            return;
        case KEY_SCREENSHOT_STEREO:
            ScreenshotTake(SCREENSHOT_FLAG_STEREOSCOPIC | (shift ? 1 : 0));
            return;
        case KEY_SCREENSHOT_HIGH_RES:
            ScreenshotTake(SCREENSHOT_FLAG_HIGH_RES | 1);
            return;
        case KEY_LANGUAGE:
            // Blocked only in a plain demo. Demo off: toggles. Demo and press demo both on:
            // toggles. Demo on without press demo: nothing happens.
            if (!(ParamGetFlag(PARAM_FLAG_DEMO) && !ParamGetFlag(PARAM_FLAG_PRESSDEMO)))
                LanguageToggleAlternate();
            return;
        default:
            return;
    }
}

// Only the log-out box is answered here. Its first button closes the box and leaves the game, the
// second just closes it, and other notify ids leave it open.
void CRootFrame::OnChildNotify(const FrameNotifyRec& notice) {
    if (notice.childCode != UI_ROOT_CHILD_LOG_OUT)
        return;
    if (notice.notifyId == NOTIFY_FIRST_BUTTON) {
        // The box is closed before LeaveGame, so it is already gone whatever the view does in that
        // call, and also when there is no view.
        FrameDestroy(notice.childId);
        if (View::IContext* view = UiRootView())
            view->LeaveGame();
    } else if (notice.notifyId == NOTIFY_SECOND_BUTTON) {
        FrameDestroy(notice.childId);
    }
}

// Opens the dialog once; if it already exists the call does nothing, so a repeated open message
// cannot stack a second one.
void CRootFrame::OpenOptions() {
    const FrameId root = ThisFrame();
    if (Child(root, UI_ROOT_CHILD_OPTIONS))
        return;
    const FrameId dialog = CtlDialogCreate(root, OPTIONS_STYLES, UI_ROOT_CHILD_OPTIONS, 0, OptionDialogProc, nullptr);
    if (!dialog)
        return;
    // Centres the dialog at its native size. With a root of 1920 by 1080 and a dialog of 800 by
    // 600 the corner is at (560, 240).
    const Vec2 rootSize = FrameGetRootSize();
    const Vec2 size = FrameGetNativeSize(dialog);
    FrameSetPlacement(dialog, Vec2{(rootSize.x - size.x) * 0.5f, (rootSize.y - size.y) * 0.5f}, size);
}

// A first opening goes through OpenOptions because only that centres the dialog. An existing one
// is left to CtlDialogCreateOrToggle.
void CRootFrame::ToggleOptions() {
    const FrameId root = ThisFrame();
    if (Child(root, UI_ROOT_CHILD_OPTIONS))
        CtlDialogCreateOrToggle(root, OPTIONS_STYLES, UI_ROOT_CHILD_OPTIONS, 0, OptionDialogProc, nullptr);
    else
        OpenOptions();
}

void CRootFrame::OnJoinFailed(const uint32_t* record) {
    const FrameId root = ThisFrame();
    // The join has ended, so its frame goes even when no record came with the message.
    DestroyChild(root, UI_ROOT_CHILD_JOIN_FRAME);
    if (!record)
        return;
    // The view's record is nine words: the two error words, a further
    // result word and the reconnect flag, then words that carry no server
    // address or value yet.
    if (record[JOIN_RECORD_RECONNECT]) {
        DestroyChild(root, UI_ROOT_CHILD_RECONNECT);
        ReconnectDialogCreate(root, UI_ROOT_CHILD_RECONNECT, 1, TextEncodeId(TEXT_RECONNECT));
        return;
    }
    // Only the low 16 bits hold the code compared here: 0x00050001 is quiet as well, because its
    // low half is 1.
    if ((record[0] & 0xFFFF) == ERROR_CODE_QUIET)
        return;
    UiClientError error = {};
    error.error[0] = record[0];
    error.error[1] = record[1];
    ErrorShowRequestDialog(root, UI_ROOT_CHILD_JOIN_ERROR, ERROR_KIND_JOIN, error);
}

// Shows why the connection was lost, unless there is no record or the reason is the quiet code. An
// older disconnect dialog is replaced.
void CRootFrame::OnDisconnected(const void* record) {
    if (!record)
        return;
    ViewDisconnectRecord disconnect;
    // Works on a copy because the text has to be terminated below and the record passed in is
    // const.
    memcpy(&disconnect, record, sizeof(disconnect));
    // Ends the text even if the record filled it completely, so that it can be passed on as a
    // string.
    disconnect.text[127] = 0;
    if (disconnect.reason.error == ERROR_CODE_QUIET)
        return;
    const FrameId root = ThisFrame();
    DestroyChild(root, UI_ROOT_CHILD_DISCONNECT_ERROR);
    UiClientError error = {};
    static_assert(sizeof(error.error) == sizeof(disconnect.reason), "the error words are the error record");
    memcpy(error.error, &disconnect.reason, sizeof(error.error));
    ErrorShowDialog(root, UI_ROOT_CHILD_DISCONNECT_ERROR, error, disconnect.code, disconnect.text);
}

void CRootFrame::ToggleNetGraphs() {
    // The flag flips even without a graphics device; only the debug mode call is skipped then.
    s_netGraphsShown = s_netGraphsShown ? 0 : 1;
    if (GrGetActiveDevice())
        GrSetDebugMode(s_netGraphsShown);
    // The graphs are built on the first showing only. On, off, on again creates them once, and the
    // last step finds s_netBytesGraph set.
    if (s_netGraphsShown && !s_netBytesGraph)
        CreateGraphs();
}

// Rebuilds the scene from the view's present state instead of from a message payload.
void CRootFrame::OnSceneChanged() {
    if (View::IContext* view = UiRootView())
        ChangeScene(view->GetView());
}

void CRootFrame::ToggleScreenshotDetail() {
    // Mode 1 is the raw detail, mode 0 the standard high-detail rendering, so the notice must be
    // chosen by the new mode and not the old one.
    const uint32_t mode = ScreenshotGetDetailMode() ? 0 : 1;
    ScreenshotSetDetailMode(mode);
    ScreenshotNotice(mode ? u"Screen shots will now use raw detail settings. For example: Imposters will be "
                            u"present in each capture (instead of being replaced with the full model)."
                          : u"Screen shots will now use a standard high-detail rendering for each capture.");
}

void CRootFrame::ToggleScreenshotNaming() {
    // Here mode 1 is the standard naming and mode 0 uses the player's position, the other way
    // round from the detail switch, where 0 is the standard.
    const uint32_t mode = ScreenshotGetFilenameMode() ? 0 : 1;
    ScreenshotSetFilenameMode(mode);
    ScreenshotNotice(mode ? u"Screen shot names will now use the standard sequencing scheme."
                          : u"Screen shot names will now use the position of the player as the file name.");
}

}  // namespace Ui
