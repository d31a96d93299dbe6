// The gameplay scene: the HUD widgets as children with their order values,
// the scene dialog manager, and the screen layout with the chat docked at
// the left edge.

#include "Game/Ui/Scenes/UiScenes.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Scenes/Gameplay/GpAgentDebug.h"
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"
#include "Game/Ui/Scenes/Gameplay/GpCursor.h"
#include "Game/Ui/Scenes/Gameplay/GpDebug.h"
#include "Game/Ui/Scenes/Gameplay/GpCameraFlags.h"
#include "Game/Ui/Scenes/Gameplay/GpDownedManager.h"
#include "Game/Ui/Scenes/Gameplay/GpGroundTargeting.h"
#include "Game/Ui/Scenes/Gameplay/GpMouse.h"
#include "Game/Ui/Scenes/Gameplay/GpPvp.h"
#include "Game/Ui/Scenes/Gameplay/GpReward.h"
#include "Game/Ui/Scenes/Gameplay/GpSkillbar.h"
#include "Game/Ui/Scenes/Gameplay/GpToolTip.h"
#include "Game/Ui/Scenes/Gameplay/GpTvt.h"
#include "Game/Ui/Scenes/Gameplay/GpWorldTrimming.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Ui/Scenes/ScnDialogManager.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/PlayerPath/PlayerPath.h"
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"
#include "Game/Ui/Widgets/Alert/AlTray.h"
#include "Game/Ui/Widgets/MinipetDeck/MiniBattle.h"
#include "Game/Ui/Widgets/PerfStats/PerfStats.h"
#include "Game/Ui/Widgets/WindowButtons/WindowButtons.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsTarget.h"
#include "Game/Ui/Widgets/Chat/ChatWidgets.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"
#include "Game/Ui/Widgets/Hint/HintTray.h"
#include "Game/Ui/Widgets/Hud/Hud.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Game/Ui/Widgets/Hud/HudRemote.h"
#include "Game/Ui/Widgets/InteractButton/InteractButton.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"
#include "Game/Ui/Widgets/Party/Party.h"
#include "Game/Ui/Widgets/QuickLaunch/QlInventoryAnnouncement.h"
#include "Game/Ui/Widgets/SkillProgress/SkpFrames.h"
#include "Game/Ui/Widgets/Survey/SurveyTray.h"
#include "Game/Ui/Widgets/UiWidgets.h"
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/WorldView/WvContext.h"
#include "Services/WorldState/WorldState.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Codes under which Child finds the scene's widgets. Each must be unique within the scene,
// including the codes Create hands to the parts: 21, missing here, belongs to the reward window.
enum : int32_t {
    CHILD_ALERT_ACHIEVEMENT = Ui::Alert::ALERT_TRAY_ACHIEVEMENT,
    CHILD_ALERT_BANNER = Ui::Alert::ALERT_TRAY_BANNER,
    CHILD_ALERT_UPDATE = Ui::Alert::ALERT_TRAY_UPDATE,
    CHILD_ALERT_FEEDBACK = Ui::Alert::ALERT_TRAY_FEEDBACK,
    CHILD_ALERT_PROMPT = Ui::Alert::ALERT_TRAY_PROMPT,
    CHILD_QUICK_LAUNCH_ANNOUNCER = 5,
    CHILD_FULL_SCREEN = 6,
    CHILD_INTERACT = 7,
    CHILD_CHAT = 8,
    CHILD_BESIDE_REMOTE_HUD = 11,
    CHILD_PORTAL_ERROR = 12,
    CHILD_AGENT_STATUS = 13,
    CHILD_HINTS = 14,
    CHILD_HUD = 15,
    CHILD_HUD_REMOTE = 16,
    CHILD_MINI_BATTLE = 17,
    CHILD_OBJECTIVES = 18,
    CHILD_PARTY = 19,
    CHILD_PERF_STATS = 20,
    CHILD_SKILL_PROGRESS = 22,
    CHILD_SURVEY = 23,
    CHILD_TARGET = 24,
    CHILD_WINDOW_BUTTONS = 25,
    CHILD_WORLD_MAP = 26,
};
// Kept out of SCENE_CHILDREN because the statistics are made on demand by ShowPerfStats.
constexpr int32_t PERF_STATS_ORDER = 300014;
// The portal's channel error: the chat tells it in the channel.
constexpr uint16_t PORTAL_CHANNEL_ERROR = 3020;
// Passed both when registering with and when unregistering from an inventory, so the two calls
// name the same listener.
constexpr const wchar* INVENTORY_LISTENER = u"Gameplay";
// Kept out of the table as well: the buttons exist only while the game menu is open.
constexpr int32_t WINDOW_BUTTONS_ORDER = 500024;

// The children the scene makes: child code, frame styles, widget, order.
struct SceneChild {
    int32_t code;
    uint32_t styles;
    FrameProc proc;
    int32_t order;
};
// Create makes these frames from top to bottom, so a widget being created can find earlier entries
// but not later ones. A new entry also needs a place in CGameplaySceneFrame::Layout, which
// positions the children by code.
constexpr SceneChild SCENE_CHILDREN[] = {
    {CHILD_ALERT_ACHIEVEMENT, Ui::Alert::ALERT_TRAY_STYLE, &Ui::Alert::CTrayAchievementFrame::Proc,
     Ui::Alert::ALERT_TRAY_ORDER_FIRST + Ui::Alert::ALERT_TRAY_ACHIEVEMENT},
    {CHILD_ALERT_BANNER, Ui::Alert::ALERT_TRAY_STYLE, &Ui::Alert::CAlertTrayBannerFrame::Proc,
     Ui::Alert::ALERT_TRAY_ORDER_FIRST + Ui::Alert::ALERT_TRAY_BANNER},
    {CHILD_ALERT_UPDATE, Ui::Alert::ALERT_TRAY_STYLE, &Ui::Alert::CTrayUpdateFrame::Proc,
     Ui::Alert::ALERT_TRAY_ORDER_FIRST + Ui::Alert::ALERT_TRAY_UPDATE},
    {CHILD_ALERT_FEEDBACK, Ui::Alert::ALERT_TRAY_STYLE, &Ui::Alert::CTrayFeedbackFrame::Proc,
     Ui::Alert::ALERT_TRAY_ORDER_FIRST + Ui::Alert::ALERT_TRAY_FEEDBACK},
    {CHILD_ALERT_PROMPT, Ui::Alert::ALERT_TRAY_STYLE, &Ui::Alert::CTrayPromptFrame::Proc,
     Ui::Alert::ALERT_TRAY_ORDER_FIRST + Ui::Alert::ALERT_TRAY_PROMPT},
    {CHILD_QUICK_LAUNCH_ANNOUNCER, 0x10, UiQuickLaunchAnnouncerProc, 800031},
    {CHILD_INTERACT, 0x10, &Ui::InteractButton::CInteractButtonFrame::Proc, 500023}, {CHILD_CHAT, 0x30, UiChatContainerProc, 300009},
    {CHILD_AGENT_STATUS, 0, FloaterManagerProc, 100001},         {CHILD_HINTS, Ui::Hint::HINT_TRAY_STYLE, &Ui::Hint::CHintTrayFrame::Proc, Ui::Hint::HINT_TRAY_ORDER},
    {CHILD_HUD, 0x10, UiHudFrameProc, 300007},  {CHILD_HUD_REMOTE, 0x10, UiHudRemoteProc, 300010},
    {CHILD_MINI_BATTLE, 8, &Ui::MiniBattle::CBattleRootFrame::Proc, 300012},   {CHILD_OBJECTIVES, 0x10, Ui::ObjectiveList::OblCatalogProc, 300004},
    {CHILD_PARTY, 0x10, &Ui::Party::CPartyRoot::Proc, Ui::Party::PARTY_ROOT_ORDER},
    {CHILD_SKILL_PROGRESS, 0x10, &Ui::SkillProgress::CSkillProgressRootFrame::Proc, 300015},
    SceneChild{CHILD_SURVEY, 0x10, SurveyTrayProc, 500021}, {CHILD_TARGET, 0x10, TargetFrameProc, 300006},
};

// The KEY_ values are compared with FrameKeyMsg::key. RegisterKeys registers the first three with
// their own modifier flags and the others through SCENE_KEYS, so a new key needs an entry there as
// well as a case in OnSceneKey.
constexpr uint32_t KEY_ESCAPE = 9;
constexpr uint32_t KEY_WORLD_STATE_REPORT = 12;
constexpr uint32_t KEY_DEBUG_PROP_CHORD = 42;
constexpr uint32_t KEY_MANUAL_HEADING = 129;
constexpr uint32_t KEY_ZOOM_IN = 130;
constexpr uint32_t KEY_ZOOM_OUT = 131;
constexpr uint32_t KEY_INTERACT = 148;
constexpr uint32_t KEY_WORLD_MAP = 164;
constexpr uint32_t KEY_LOOK_BEHIND = 166;
constexpr uint32_t KEY_CALLED_TARGET = 179;
constexpr uint32_t MODIFIERS_CTRL_SHIFT = KEY_MODIFIER_CTRL | KEY_MODIFIER_SHIFT;
// The commands the scene takes with any modifiers, after Esc, Ctrl+. and the
// debug props' chord.
constexpr uint32_t SCENE_KEYS[] = {129, 130, 131, 166, 153, 180, 148, 151, 150,
                                   177, 175, 179, 164, 138, 137, 136, 139};
// Gamepad buttons after the world view's: the skill-page modifiers, the
// interact button, the world map and the ten skill slots.
constexpr uint32_t SCENE_BUTTONS[] = {131, 132, 134, 133, 135};
// Both ends are included: 139 to 148 gives ten buttons, which is why RegisterButtons loops with
// <=.
constexpr uint32_t BUTTON_FIRST_SKILL = 139;
constexpr uint32_t BUTTON_LAST_SKILL = 148;
// OnGamepad ignores every button below this value.
constexpr uint32_t BUTTON_FIRST_COMMAND = 127;
constexpr uint32_t BUTTON_INTERACT = 133;
constexpr uint32_t BUTTON_WORLD_MAP = 135;
// What Ctrl+. copies: the placement fields and the camera.
constexpr uint32_t WORLD_STATE_REPORT = 0xFFF00003u;
// The reason sent when Esc cancels an order.
constexpr uint8_t ESCAPE_CANCEL_REASON = 0;
constexpr int32_t FIRST_DIALOG_CHILD = 200029;
constexpr int32_t TERM_DIALOG_CHILD = 300029;
constexpr int32_t LEAVE_BUTTON_ORDER = 300008;
constexpr uint32_t PREF_WINDOW_CHAT = 0;
constexpr uint32_t ANCHOR_BOTTOM_LEFT = 20;
constexpr uint32_t ART_EDGE_BAND = 110742;
constexpr uint32_t SHADER_EDGE_BAND = 5;
constexpr uint32_t FRAME_STATE_DRAGGED = FRAME_STATE_MOVING;

Vec2 Native(FrameId frame) {
    return FrameGetNativeSize(frame);
}

// The point is the lower-left corner, because y grows upward in this layout; the frame keeps its
// native size.
void PlaceAt(FrameId frame, float x, float y) {
    FrameSetPlacement(frame, {x, y}, Native(frame));
}

void CentreOn(FrameId frame, float x, float y) {
    // A frame of 200 by 100 centred on (700, 300) gets its corner at (600, 250).
    const Vec2 size = Native(frame);
    FrameSetPlacement(frame, {x - size.x / 2.0f, y - size.y / 2.0f}, size);
}

void PlaceIn(FrameId frame, uint32_t flags, const RectF& area) {
    // FramePlaceInMargins takes the margins by pointer and may change them; the copy keeps the
    // caller's area whole for the next widget.
    RectF margins = area;
    FramePlaceInMargins(frame, flags, &margins, nullptr);
}

RectF DisplayArea(const RectF& frame) {
    const GrRect viewport = GrGetDisplayViewport();
    // An empty or inverted viewport, such as x0 equal to x1, falls through to the frame's own
    // rectangle.
    if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
        return {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    return frame;
}

// The world view while it has a camera; its camera operations need one.
IWorldView* CameraView() {
    IWorldView* view = WorldViewFind();
    return view && view->IsCameraAvailable() ? view : nullptr;
}

// Hands the binding table of the preferred gamepad configuration to the
// frame system's gamepad routing; a configuration without a table leaves
// the bindings as they are.
static_assert(CONST_GAMEPAD_NO_MODIFIER == FRAME_GAMEPAD_NONE);
void ApplyGamepadConfig() {
    const ConstGamepadBinding* table = nullptr;
    uint32_t count = 0;
    ConstGamepadGetDefaultBindings(PrefGetValue(PREF_VALUE_GAMEPAD_CONFIG), &table, &count);
    if (!table || !count)
        return;
    // The modifier is copied as it stands; the static_assert above makes the no-modifier value
    // mean the same on both sides.
    TFArray<FrameGamepadBinding> bindings;
    for (uint32_t i = 0; i < count; ++i)
        bindings.Add({table[i].actionId, table[i].button, table[i].modifier});
    FrameGamepadSetBindings(bindings.Ptr(), count);
}

CharClient::CCharacter* ControlledCharacter() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

}  // namespace

namespace Ui::Gameplay {

// Failed portal requests show one error frame over the scene (child 12).
class CPortalErrors final : public PortalClient::IContextNotify {
public:
    explicit CPortalErrors(FrameId scene) : m_scene(scene) {}
    void OnChannelTalkFailed(PortalClient::IChannel*, const ClientErrInfo& error) override {
        if (error.error != PORTAL_CHANNEL_ERROR)
            OnRequestResult(0, error);
    }
    void OnRequestResult(uint32_t, const ClientErrInfo& error) override {
        if (error.error == CLIENT_ERR_SUCCESS)
            return;
        // The dialog always uses the same child code, so the one still showing has to go before a
        // new one is made.
        if (const FrameId shown = FrameGetChild(m_scene, CHILD_PORTAL_ERROR))
            FrameDestroy(shown);
        // Each word packs two fields, the first in the low half: error 0x0BCC with product 2
        // becomes 0x00020BCC.
        UiClientError record = {};
        record.error[0] = uint32_t{error.error} | uint32_t{error.product} << 16;
        record.error[1] = uint32_t{error.module} | uint32_t{error.line} << 16;
        ErrorShowDialog(m_scene, CHILD_PORTAL_ERROR, record, 0, u"OnPortalResponse");
    }

private:
    FrameId m_scene;
};

// The scene's frame object, which owns the gameplay parts and shares out input, time and
// notifications among them. FrameMessage takes the frame system's messages and ControlMessage
// those from FRAME_MSG_EX upward. Where several parts could use the same input they are asked in a
// fixed order, and the first to answer true ends the search. Create makes the registrations and
// children; the destructor withdraws the registrations still held.
class CGameplaySceneFrame : public TCtlInstance<CGameplaySceneFrame>,
                            public CharClient::ISkillbarNotify,
                            public GuildClient::IContextNotify,
                            public Ui::IDialogMgrNotify,
                            public Ui::IAnimControllerNotify,
                            public CharClient::IContextNotify,
                            public CharClient::IInventoryNotify {
public:
    CGameplaySceneFrame() = default;
    ~CGameplaySceneFrame();
    // Contexts and managers keep this object's address as their listener, so it must not be
    // copied.
    CGameplaySceneFrame(const CGameplaySceneFrame&) = delete;
    CGameplaySceneFrame& operator=(const CGameplaySceneFrame&) = delete;

    void Create(const FrameParam* createParam);

    // CharClient::ISkillbarNotify: ground targeting follows the pending skill.
    void OnGroundTargetingBegin(CharClient::ICharacter* character, uint32_t slot,
                                const Content::CSkillDef* skill) override;
    void OnGroundTargetingConfirm(CharClient::ICharacter* character) override;
    void OnActivationInputCanceled(CharClient::ICharacter* character, uint32_t slot) override;
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;
    // GuildClient::IContextNotify: a finalised bank session opens its dialog.
    void OnBankSessionReady(GuildClient::IBankSession* session) override { m_dialogs.OpenGuildBank(session); }
    // Ui::IDialogMgrNotify: the game menu brings the window buttons; the
    // world map holds the chat back while it is open.
    void OnDialogOpened(uint32_t dialog) override;
    void OnDialogClosed(uint32_t dialog) override;
    // Ui::IAnimControllerNotify: the HUD and the objective tracker fade.
    void OnCharacterChanged() override { ApplyFades(); }
    void OnLifeTweensChanged(const float*, const float*, const float*) override { ApplyFades(); }
    void OnMinipetBattleTweenChanged(const float*) override { ApplyFades(); }
    // CharClient::IContextNotify: the skill bar and inventory listened to
    // are the controlled character's.
    void OnControlledCharacterChanged(CharClient::CCharacter*) override { ListenToControlled(); }
    // CharClient::IContextNotify: the server opens the windows of its
    // services (account storage, commerce, emblem editor, guild join,
    // forge, trading post); the manager refuses each while it is open.
    void OnServerOpenWindow1() override { UiGetDialogMgr()->OpenAccountStorage(); }
    void OnServerOpenWindow2() override { UiGetDialogMgr()->OpenCommerce(); }
    void OnServerOpenWindow3() override { UiGetDialogMgr()->OpenEmblemDialog(); }
    void OnServerOpenWindow4() override { UiGetDialogMgr()->OpenGuildJoin(); }
    void OnServerOpenWindow5() override { UiGetDialogMgr()->OpenArcaneForge(); }
    void OnServerOpenWindow6() override { UiGetDialogMgr()->OpenTradingPost(); }
    // CharClient::IInventoryNotify: items that found no room open the
    // overflow dialog.
    void OnOverflowStateChanged(CharClient::ICharacter*, bool hasOverflowItems) override {
        if (hasOverflowItems)
            UiGetDialogMgr()->OpenOverflow();
    }
    void OnInventoryDestroyed(CharClient::ICharacter*) override {
        // Clearing the pointer keeps ListenToControlled and the destructor from unregistering from
        // an inventory that no longer exists.
        if (m_inventoryListened)
            m_inventoryListened->UnregisterNotify(this, INVENTORY_LISTENER);
        m_inventoryListened = nullptr;
    }
    void ListenToControlled();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    void OnMouse(uint32_t msgId, const FrameMouseMsg& msg);
    void Advance(float gameSeconds, float realSeconds);
    void OnKeyDown(const FrameKeyMsg& key);
    void OnKeyUp(const FrameKeyMsg& key);
    void OnGamepad(bool down, uint32_t button);
    // The depth under the mouse: how far the camera ray through it runs
    // into the collision scene; depth is kept when the ray hits nothing.
    void CursorDepth(const FrameMouseMsg& mouse, float* depth) const;

private:
    // Gives 0 for a widget that was not created or is already gone, so callers test the result
    // before placing it or sending to it.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void RegisterButtons();
    void RegisterKeys();
    // The interact button's answer to a use (press) or release message.
    uint32_t AskInteractButton(uint32_t msgId) const;
    void OnSceneKey(const FrameKeyMsg& key);
    // Ctrl+T calls the selected target; T alone selects the called target.
    void OnCalledTargetKey(uint32_t modifiers);
    void OnEscape();
    void ToggleWorldMap();
    void Layout(const FrameLayoutRec& rec);
    void DockChat(const RectF& a);
    // The chat's upper and lower limits for a chat of width w.
    void ChatLimits(float w, float* upper, float* lower) const;
    void DrawDockGuides(const FrameBuildContentRec& rec);
    // Creates or removes the performance statistics (child 20).
    void ShowPerfStats(bool show);
    void ApplyFades();
    // The cursor hides while the gamepad's UI shows.
    void FollowGamepadUi();

    CAgentDebug m_agentDebug;
    CAnnouncement m_announcements;
    CCameraFlags m_cameraFlags;
    CConversation m_conversation;
    CCursor m_cursor;
    CDebugArrowTime m_debugArrowTime;
    CDebugOverlay m_debugOverlay;
    CDebugBugz m_debugBugz;
    CDebugProp m_debugProp;
    CGroundTargeting m_groundTargeting;
    // The skill bar this object is registered with, not owned. It is remembered because after a
    // change of character the context already answers with the new one, and the old bar could not
    // be found again.
    CharClient::CSkillbar* m_skillbarListened = nullptr;
    CharClient::IInventory* m_inventoryListened = nullptr;
    GuildClient::IContext* m_guildsListened = nullptr;
    PortalClient::IContext* m_portalListened = nullptr;
    // Filled only when there is a portal context, and before m_portalListened is given its
    // address. A non-null m_portalListened therefore means the optional holds a value.
    std::optional<CPortalErrors> m_portalErrors;
    WorldMapCanvas::CServerRelay m_relayedPings{UiGetWorldMapCanvas()};
    CDialogManager m_dialogs;
    CDownedManager m_downed;
    CMouse m_mouse;
    CPvp m_pvp;
    CRewardManager m_rewards;
    CSkillbar m_skillbar;
    CToolTip m_toolTips;
    CTournament m_tournament;
    CWorldTrimming m_worldTrimming;
    CTvt m_tvt;
    // Set once both the dialog manager and the animation controller know this object. Create can
    // return before that point, and the destructor must then not remove a listener that was never
    // added.
    bool m_listening = false;
    // The cursor state last set by this scene. It lets FollowGamepadUi skip calls that change
    // nothing and tells the destructor whether the cursor has to be shown again.
    bool m_cursorHidden = false;
    // The context registered with in Create; the destructor compares it with the current one
    // before using it.
    CharClient::CContext* m_charsListened = nullptr;
};

void CGameplaySceneFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // ControlMessage answers the two preference messages itself and offers what it does not know
    // to the announcements and the tool tips.
    for (uint32_t msg : {61u, 62u, 63u, 64u, 67u, 68u, PREF_MSG_FLAG_CHANGED, PREF_MSG_VALUE_CHANGED})
        FrameRegisterMsg(id, msg);
    // m_cursorHidden starts false, so this touches the cursor only when the gamepad's UI is
    // already showing as the scene starts.
    FollowGamepadUi();
    m_agentDebug.Init(id, 27, 100027, 100002, 200002);
    m_announcements.Init(id, 100028, 200028, 800037, 900037);
    m_conversation.Init(id, 9, 300011);
    m_cursor.Init(id);
    m_debugArrowTime.Init(id);
    m_debugOverlay.Init(id);
    m_debugBugz.Init(id);
    m_debugProp.Init(id);
    m_dialogs.Init(id, FIRST_DIALOG_CHILD, TERM_DIALOG_CHILD, LEAVE_BUTTON_ORDER);
    // What the game state asked for before this scene could show it.
    UiGetDialogMgr()->RestoreDialogs();
    m_downed.Init(id, 300030, 400030, 300018, 400018, 100001, 110001);
    m_cameraFlags.Init();
    m_mouse.Init(id, 0, 100000, 500032, 600032);
    m_pvp.Init(id, 600033, 700033, 500026, 600026);
    // This can open the reward window at once, when a reward or a complete quest is already
    // waiting.
    m_rewards.Init(id, 21, 600027);
    m_toolTips.Init({id, 700034, 800034, 400019, 500019});
    m_toolTips.SetDockOrder(3, 800030);
    m_tournament.Init(id, 800035, 900035, 600028, 700028);
    m_worldTrimming.Init(id, 900036, 1000036, 200003, 300003);
    m_tvt.Init(id, 1000037, 1100037, 700029, 800029);
    m_skillbar.Init(id);
    RegisterButtons();
    RegisterKeys();
    FrameRegisterMsg(id, UI_MSG_WORLD_MAP);
    FrameRegisterMsg(id, UI_MSG_TARGET_STATUS_SHOW);
    if ((m_guildsListened = GuildClientContext()))
        m_guildsListened->AddNotify(this);
    if ((m_portalListened = PortalModelContext())) {
        // The listener has to exist before its address is handed out in the next line. It lives
        // inside this object, so it needs no separate release.
        m_portalErrors.emplace(id);
        m_portalListened->AddNotify(&*m_portalErrors);
    }
    m_relayedPings.Listen(CharClientContext());
    // The change notification covers later changes only, so the character already under control is
    // picked up by hand.
    ListenToControlled();
    ApplyGamepadConfig();
    for (const SceneChild& child : SCENE_CHILDREN) {
        const FrameId frame = FrameCreate(id, child.styles, child.code, child.proc, nullptr);
        // Creating a child runs the widget's own code, which may bring the scene down. If its
        // frame is no longer valid this object may be gone too, so the function leaves without
        // touching a member.
        if (!FrameIsValid(id))
            return;
        // Only the hint tray may fail quietly; its order is set only when made.
        if (frame)
            FrameSetZOrder(frame, child.order);
    }
    if (ParamGetFlag(PARAM_FLAG_PERF))
        ShowPerfStats(true);
    UiGetDialogMgr()->AddNotify(this);
    UiGetAnimController()->AddNotify(this);
    m_listening = true;
    if ((m_charsListened = CharClientContext()))
        m_charsListened->AddNotify(this);
    // Tween notifications tell of changes only. The HUD and the objectives just created need the
    // current values once, for example when the scene starts during a minipet battle.
    ApplyFades();
    // The widget is told the current character after it has been made; null is sent when no
    // character is controlled.
    if (const FrameId progress = Child(CHILD_SKILL_PROGRESS)) {
        CharClient::CContext* chars = CharClientContext();
        CharClient::ICharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
        FrameSendMsg(progress, Ui::SkillProgress::SKILL_PROGRESS_MSG_SET_CHARACTER, controlled, nullptr);
    }
}

// Moves the skill bar and inventory listeners to the controlled character.
void CGameplaySceneFrame::ListenToControlled() {
    // The old registrations are dropped before the new character is looked up. With no controlled
    // character, or one without a skill bar or inventory, the matching pointer simply stays null.
    if (m_skillbarListened)
        m_skillbarListened->UnregisterNotify(this);
    m_skillbarListened = nullptr;
    if (m_inventoryListened)
        m_inventoryListened->UnregisterNotify(this, INVENTORY_LISTENER);
    m_inventoryListened = nullptr;
    CharClient::CCharacter* controlled = ControlledCharacter();
    if (CharClient::CSkillbar* skillbar = controlled ? controlled->GetSkillbar() : nullptr) {
        skillbar->RegisterNotify(this);
        m_skillbarListened = skillbar;
    }
    if (CharClient::IInventory* inventory = controlled ? controlled->GetInventory() : nullptr) {
        inventory->RegisterNotify(this, INVENTORY_LISTENER);
        m_inventoryListened = inventory;
    }
}

void CGameplaySceneFrame::RegisterButtons() {
    const FrameId id = ThisFrame();
    if (IWorldView* view = CameraView()) {
        uint32_t count = 0;
        const uint32_t* buttons = nullptr;
        // The view fills in both the count and the list; the loop also checks the list for null
        // and then registers nothing.
        view->GetDebugCameraButtons(&count, &buttons);
        for (uint32_t i = 0; buttons && i < count; ++i)
            FrameGamepadRegister(id, buttons[i]);
    }
    for (uint32_t button : SCENE_BUTTONS)
        FrameGamepadRegister(id, button);
    for (uint32_t button = BUTTON_FIRST_SKILL; button <= BUTTON_LAST_SKILL; ++button)
        FrameGamepadRegister(id, button);
}

void CGameplaySceneFrame::RegisterKeys() {
    const FrameId id = ThisFrame();
    uint32_t moveKeyCount = 0;
    const uint32_t* moveKeys = nullptr;
    MovementContext()->GetControls(&moveKeyCount, &moveKeys);
    // Modifiers are ignored so that a movement key still arrives while Ctrl or Shift is held.
    for (uint32_t i = 0; moveKeys && i < moveKeyCount; ++i)
        FrameKeyRegister(id, moveKeys[i], FRAME_KEY_IGNORE_MODIFIERS);
    m_debugArrowTime.RegisterKeys();
    m_debugOverlay.RegisterKeys();
    m_debugBugz.RegisterKeys();
    m_debugProp.RegisterKeys();
    m_dialogs.RegisterKeys();
    m_skillbar.RegisterKeys();
    m_pvp.RegisterKeys();
    m_tvt.RegisterKeys();
    TFArray<uint32_t> selectionKeys;
    // The selection context names its own keys, so a key added there is registered without a
    // change here.
    AgentSelectionContext()->GetInputActions(&selectionKeys);
    for (uint32_t key : selectionKeys)
        FrameKeyRegister(id, key, FRAME_KEY_IGNORE_MODIFIERS);
    FrameKeyRegister(id, KEY_ESCAPE, FRAME_KEY_IGNORE_MODIFIERS);
    // Registered with Ctrl, unlike the keys around it, and OnSceneKey tests the modifier again
    // before it copies anything.
    FrameKeyRegister(id, KEY_WORLD_STATE_REPORT, FRAME_KEY_CTRL);
    // Registered with priority and both modifiers. OnSceneKey turns the chord into DEBUG_KEY_PROP
    // for the debug props.
    FrameKeyRegister(id, KEY_DEBUG_PROP_CHORD, FRAME_KEY_PRIORITY | FRAME_KEY_CTRL | FRAME_KEY_SHIFT);
    for (uint32_t key : SCENE_KEYS)
        FrameKeyRegister(id, key, FRAME_KEY_IGNORE_MODIFIERS);
}

void CGameplaySceneFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    // The record for a message travels in p1. Each case checks it for null and drops the message
    // when it is missing.
    switch (msgId) {
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                m_debugOverlay.BuildContent({0.0f, 0.0f, rec->width, rec->height}, 0);
                DrawDockGuides(*rec);
            }
            break;
        case FRAME_MSG_KEY_DOWN:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>())
                OnKeyDown(*key);
            break;
        case FRAME_MSG_KEY_UP:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>())
                OnKeyUp(*key);
            break;
        case FRAME_MSG_GAMEPAD_DOWN:
        case FRAME_MSG_GAMEPAD_UP:
            if (const FrameGamepadMsg* pad = p1.As<const FrameGamepadMsg>())
                OnGamepad(msgId == FRAME_MSG_GAMEPAD_DOWN, pad->button);
            break;
        case FRAME_MSG_CURSOR_DEPTH:
            // p2 is where the depth is written, so both parameters must be present.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && p2.As<float>())
                CursorDepth(*mouse, p2.As<float>());
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>()) {
                // The announcements are asked first, then the mouse. A notification that either of
                // them takes is not looked at as a chat notification.
                if (m_announcements.OnChildNotify(*rec) || m_mouse.OnChildNotify(*rec))
                    break;
                // The new layout pass runs DockChat, which snaps the chat to its limits, and then
                // moves the party list, whose place depends on the chat's.
                if (rec->childCode == CHILD_CHAT && rec->notifyId == FRAME_NOTIFY_EX)
                    FrameInvalidateLayout(ThisFrame());
            }
            break;
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
        case FRAME_MSG_MOUSE_WHEEL:
        case FRAME_MSG_MOUSE_RELATIVE:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>())
                OnMouse(msgId, *mouse);
            break;
        case FRAME_MSG_MOUSE_OVER:
            m_groundTargeting.SetMouseOverWorld(p1.U32() != 0);
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* drag = p1.As<const FrameDragMsg>())
                m_mouse.OnDragOver(*drag);
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* drag = p1.As<const FrameDragMsg>())
                m_mouse.OnDrop(*drag);
            break;
        case FRAME_MSG_TIMER:
            // The second part is asked only when the first does not know the timer; the error is
            // logged when neither does.
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && !m_mouse.OnTimer(timer->timerId) &&
                !m_downed.OnTimer(timer->timerId))
                LogPrintf(LOG_ERROR, "Ui: gameplay scene timer %u not handled", timer->timerId);
            break;
        case FRAME_MSG_ADVANCE:
            // Two floats arrive behind the pointer: game seconds first, real seconds second.
            if (const float* times = p1.As<const float>())
                Advance(times[0], times[1]);
            break;
        case FRAME_MSG_MOUSE_INPUT:
            m_mouse.OnGamepadUiHidden();
            break;
        case FRAME_MSG_GAMEPAD_ACTIVE:
            // The cursor is not touched here. FollowGamepadUi does that when ControlMessage
            // receives the changed flag.
            PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 1);
            break;
        default:
            break;
    }
}

// Parts that can claim the mouse are asked before m_mouse, so a click used by ground targeting
// never reaches it. Wheel and relative movement have no other taker and go straight there.
void CGameplaySceneFrame::OnMouse(uint32_t msgId, const FrameMouseMsg& msg) {
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (!m_debugBugz.OnButtonDown(msg) && !m_groundTargeting.OnButtonDown(msg))
                m_mouse.OnButtonDown(msg);
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (!m_debugProp.OnMove(msg) && !m_groundTargeting.OnMove(msg))
                m_mouse.OnMove(msg);
            break;
        case FRAME_MSG_MOUSE_UP:
            if (!m_groundTargeting.OnButtonUp(msg))
                m_mouse.OnButtonUp(msg);
            break;
        case FRAME_MSG_MOUSE_WHEEL:
            m_mouse.OnWheel(msg);
            break;
        case FRAME_MSG_MOUSE_RELATIVE:
            m_mouse.OnLookDelta(msg);
            break;
        default:
            break;
    }
}

// Offers the key to one taker after another: camera, interact button, movement, target selection,
// the parts, and last the scene's own commands. The order is the priority, so moving a step
// changes who wins a key that two of them use.
void CGameplaySceneFrame::OnKeyDown(const FrameKeyMsg& key) {
    const uint32_t k = key.key;
    // A held movement key's repeats would read as double taps: they stop here.
    uint32_t moveKeyCount = 0;
    const uint32_t* moveKeys = nullptr;
    MovementContext()->GetControls(&moveKeyCount, &moveKeys);
    // Only repeats of movement keys are dropped; a repeated key of another kind goes on down the
    // chain.
    if (key.repeat && moveKeys && std::find(moveKeys, moveKeys + moveKeyCount, k) != moveKeys + moveKeyCount)
        return;
    if (IWorldView* view = CameraView()) {
        uint32_t handled = 0;
        view->KeyDown(k, &handled);
        if (handled)
            return;
    }
    // The key is used up only when the button answers with something other than 0; otherwise it
    // carries on like any other key.
    if (k == KEY_INTERACT && AskInteractButton(Ui::InteractButton::INTERACT_MSG_USE))
        return;
    bool moved = false;
    MovementContext()->ControlDown(k, &moved);
    if (moved) {
        // Moving by keyboard ends the gamepad's UI, and clearing the flag is what lets
        // FollowGamepadUi bring the cursor back.
        PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
        return;
    }
    if (AgentSelectionContext()->OnInputActionBegin(k, key.modifiers))
        return;
    // Evaluation stops at the first part that returns true, so the parts after it never see the
    // key.
    if (m_debugArrowTime.OnKeyDown(k) || m_debugOverlay.OnKeyDown(k) || m_debugBugz.OnKeyDown(k, key.modifiers) ||
        m_debugProp.OnKeyDown(k) || m_dialogs.HandleKey(k) || m_skillbar.OnKeyDown(k) || m_pvp.OnKeyDown(k) || m_tvt.OnKeyDown(k))
        return;
    OnSceneKey(key);
}

void CGameplaySceneFrame::OnSceneKey(const FrameKeyMsg& key) {
    // Null without a camera, so each camera command below checks it; the other commands work
    // without one.
    IWorldView* view = CameraView();
    switch (key.key) {
        case KEY_ESCAPE:
            OnEscape();
            break;
        case KEY_WORLD_STATE_REPORT:
            if (key.modifiers & KEY_MODIFIER_CTRL)
                WorldStateCopy(WORLD_STATE_REPORT);
            break;
        case KEY_DEBUG_PROP_CHORD:
            // Exactly Ctrl and Shift: a further modifier makes the comparison fail. The Ctrl test
            // in the case above accepts extra ones.
            if (key.modifiers == MODIFIERS_CTRL_SHIFT)
                m_debugProp.OnKeyDown(DEBUG_KEY_PROP);
            break;
        case KEY_MANUAL_HEADING:
            // Stays on until OnKeyUp turns it off, as does looking behind.
            if (view)
                view->SetCameraManualHeading(1);
            break;
        case KEY_ZOOM_IN:
        case KEY_ZOOM_OUT:
            // A key press counts as one wheel step, 1 for in and -1 for out, so keys and wheel
            // share the view's zoom handling.
            if (view)
                view->MouseWheel(key.key == KEY_ZOOM_IN ? 1 : -1);
            break;
        case KEY_LOOK_BEHIND:
            if (view)
                view->SetCameraLookBehind(1);
            break;
        case KEY_WORLD_MAP:
            ToggleWorldMap();
            break;
        case KEY_CALLED_TARGET:
            OnCalledTargetKey(key.modifiers);
            break;
        default:
            break;
    }
}

void CGameplaySceneFrame::OnCalledTargetKey(uint32_t modifiers) {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!player) {
        LogPrintf(LOG_ERROR, "Ui: called-target key without a controlled player (player)");
        return;
    }
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    // Both branches compare the whole modifier set, so Shift or Ctrl with Shift does nothing.
    if (modifiers == KEY_MODIFIER_CTRL) {
        Agent::IAgent* selected = selection->GetTargetSelection();
        // With nothing selected the id 0 is sent.
        player->CallTarget(selected ? selected->GetAgentId() : 0);
    } else if (modifiers == 0) {
        Agent::IAgent* called = player->GetCalledTarget();
        // The player's called target may be an agent that cannot be selected at the moment; the
        // selection then stays as it was.
        if (called && selection->AgentCanBeSelection(called))
            selection->SetLockedSelection(called);
    }
}

void CGameplaySceneFrame::OnKeyUp(const FrameKeyMsg& key) {
    const uint32_t k = key.key;
    // The button is asked only for its own key, since && stops before the call for any other.
    const bool interacted = k == KEY_INTERACT && AskInteractButton(Ui::InteractButton::INTERACT_MSG_RELEASE);
    // The release runs down its own chain, with m_pvp last. Being taken here ends only this chain;
    // the camera and movement steps below run regardless.
    if (!interacted && !AgentSelectionContext()->OnInputActionEnd(k, key.modifiers) && !m_debugArrowTime.OnKeyUp(k) &&
        !m_debugOverlay.OnKeyUp(k) && !m_debugProp.OnKeyUp(k) && !m_skillbar.OnKeyUp(k))
        m_pvp.OnKeyUp(k);
    // Releases always reach the camera and the movement, so nothing stays held.
    if (IWorldView* view = CameraView()) {
        if (k == KEY_MANUAL_HEADING)
            view->SetCameraManualHeading(0);
        else if (k == KEY_LOOK_BEHIND)
            view->SetCameraLookBehind(0);
        view->KeyUp(k);
    }
    MovementContext()->ControlUp(k);
}

void CGameplaySceneFrame::OnGamepad(bool down, uint32_t button) {
    if (button < BUTTON_FIRST_COMMAND)
        return;
    // As with the key, an unanswered press or release goes on as an ordinary button.
    if (button == BUTTON_INTERACT &&
        AskInteractButton(down ? Ui::InteractButton::INTERACT_MSG_USE : Ui::InteractButton::INTERACT_MSG_RELEASE))
        return;
    // A release goes to the skill bar and the movement only; the camera command and the world map
    // act on the press.
    if (!down) {
        m_skillbar.OnGamepadRelease(button);
        MovementContext()->ButtonUp(button);
        return;
    }
    // Unlike keys, a press is not used up by its first taker: skill bar, camera and movement all
    // receive it.
    m_skillbar.OnGamepadPress(button);
    if (IWorldView* view = CameraView())
        view->CameraCommand(button);
    MovementContext()->ButtonDown(button);
    if (button == BUTTON_WORLD_MAP)
        ToggleWorldMap();
}

uint32_t CGameplaySceneFrame::AskInteractButton(uint32_t msgId) const {
    // Stays 0, meaning not taken, when there is no interact button or when it leaves the answer
    // alone.
    uint32_t answer = 0;
    if (const FrameId interact = Child(CHILD_INTERACT))
        FrameSendMsg(interact, msgId, &answer, nullptr);
    return answer;
}

void CGameplaySceneFrame::CursorDepth(const FrameMouseMsg& mouse, float* depth) const {
    IWorldView* view = CameraView();
    ICollideScene* scene = MapCollideScene();
    const Vec2 size = FrameGetSize(ThisFrame());
    // Written as a negated comparison so that a size that is not a number fails too. It also
    // prevents a division by zero below; on this return depth keeps the caller's value.
    if (!view || !scene || !(size.x > 0.0f && size.y > 0.0f))
        return;
    // Turns the position in the frame into the range -1 to 1: in a frame of 1000 by 800, the point
    // (750, 200) becomes (0.5, -0.5).
    const float point[2] = {mouse.x / size.x * 2.0f - 1.0f, mouse.y / size.y * 2.0f - 1.0f};
    float zNear = 0.0f;
    float zFar = 0.0f;
    view->GetDepthRange(&zNear, &zFar);
    // The far distance limits how long the ray is.
    GpCameraRayDistance(view, scene, point, zFar, depth);
}

void CGameplaySceneFrame::ToggleWorldMap() {
    // Stays 0 when the map has no frame yet, so the request below then asks for it to open.
    uint32_t shown = 0;
    if (const FrameId map = Child(CHILD_WORLD_MAP))
        FrameSendMsg(map, Ui::WorldMap::WORLD_MAP_MSG_IS_OPEN, &shown, nullptr);
    Ui::WorldMap::WorldMapRequest(ThisFrame(), CHILD_WORLD_MAP, shown == 0);
}

// Esc cancels the first thing under way: ground targeting, the controlled
// character's cancelable order (the skill track first; walking is left
// alone), an auto-run. In combat it stops there; otherwise it opens or
// closes the game menu.
void CGameplaySceneFrame::OnEscape() {
    if (m_groundTargeting.Cancel())
        return;
    // Without a controlled character there is no order to cancel, and Esc goes on to the auto-run
    // test and the menu.
    CharClient::CCharacter* controlled = ControlledCharacter();
    if (CharClient::IOrderMgr* orders = controlled ? controlled->GetOrderMgr() : nullptr) {
        // Each successful cancel returns, so one press undoes one thing and a second press reaches
        // the next.
        if (orders->IsTrackCancelable(1)) {
            orders->RequestCancel(1, ESCAPE_CANCEL_REASON);
            return;
        }
        // A walking character also has a cancelable order on this track, so movement is ruled out
        // separately.
        if (orders->IsTrackCancelable(0) && !orders->IsMoving()) {
            orders->RequestCancel(0, ESCAPE_CANCEL_REASON);
            return;
        }
    }
    if (Movement::IContext* movement = MovementContext(); movement && movement->IsAutoRunning()) {
        movement->StopAutoRun();
        return;
    }
    if (controlled && controlled->IsFlag4())
        return;
    UiGetDialogMgr()->ToggleGameMenu();
}

void CGameplaySceneFrame::Advance(float gameSeconds, float realSeconds) {
    m_agentDebug.Advance();
    // Runs on real seconds, while the mouse and the world map canvas below get game seconds.
    m_debugArrowTime.Advance(realSeconds);
    m_debugOverlay.Advance();
    m_debugProp.Advance();
    m_mouse.Advance(gameSeconds);
    // Reads the targeting state as it stands before ground targeting advances in the next line.
    m_cursor.Update(m_groundTargeting.IsActive(), m_groundTargeting.IsActiveAndValid());
    m_groundTargeting.Advance();
    // The world map's strokes age and the player's path follows the
    // character whether the map shows or not.
    UiGetWorldMapCanvas()->Advance(gameSeconds);
    UiGetPlayerPath()->Advance();
    // Asks for fresh content on every advance, which keeps the debug overlay current and lets the
    // dock guides appear and vanish with a drag of the chat.
    FrameInvalidateContent(ThisFrame());
}

CGameplaySceneFrame::~CGameplaySceneFrame() {
    // Leaving the scene while the gamepad's UI shows would otherwise leave the cursor hidden.
    if (m_cursorHidden)
        FrameShowCursor(true);
    if (m_listening) {
        UiGetDialogMgr()->RemoveNotify(this);
        UiGetAnimController()->RemoveNotify(this);
    }
    // If another context has taken the place of the one registered with, the stored pointer may be
    // dead; it is compared but not used.
    if (m_charsListened && m_charsListened == CharClientContext())
        m_charsListened->RemoveNotify(this);
    if (m_skillbarListened)
        m_skillbarListened->UnregisterNotify(this);
    if (m_inventoryListened)
        m_inventoryListened->UnregisterNotify(this, INVENTORY_LISTENER);
    if (m_guildsListened)
        m_guildsListened->RemoveNotify(this);
    // Members are destroyed after this body, so the error listener still exists while it is being
    // removed.
    if (m_portalListened && m_portalListened == PortalModelContext())
        m_portalListened->RemoveNotify(&*m_portalErrors);
}

void CGameplaySceneFrame::OnGroundTargetingBegin(CharClient::ICharacter* character, uint32_t slot,
                                                 const Content::CSkillDef* skill) {
    (void)character;
    if (!skill) {
        LogPrintf(LOG_ERROR, "Ui: ground targeting without a skill (skillDef)");
        return;
    }
    // Targeting for a different skill is ended before the new one begins; for the same skill Begin
    // is called again without an End.
    if (m_groundTargeting.IsActive() && m_groundTargeting.GetSkill() != skill)
        m_groundTargeting.End();
    m_groundTargeting.Begin(slot, skill);
}

void CGameplaySceneFrame::OnGroundTargetingConfirm(CharClient::ICharacter* character) {
    (void)character;
    if (m_groundTargeting.IsActive())
        m_groundTargeting.End();
}

void CGameplaySceneFrame::OnActivationInputCanceled(CharClient::ICharacter* character, uint32_t slot) {
    (void)character;
    // The slot has to match: while slot 3 is being targeted, a cancelled input for slot 5 leaves
    // the targeting running.
    if (m_groundTargeting.IsActive() && m_groundTargeting.GetSlot() == slot)
        m_groundTargeting.End();
}

void CGameplaySceneFrame::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    (void)character;
    // Forgetting the skill bar here keeps the destructor and ListenToControlled from reaching a
    // dead one. Targeting ends as well, because the skill it was started for went with the bar.
    if (m_skillbarListened)
        m_skillbarListened->UnregisterNotify(this);
    m_skillbarListened = nullptr;
    if (m_groundTargeting.IsActive())
        m_groundTargeting.End();
}

void CGameplaySceneFrame::OnDialogOpened(uint32_t dialog) {
    // The check for an existing child keeps a second opened notification from making the buttons
    // twice.
    if (dialog == DIALOG_GAME_MENU && !Child(CHILD_WINDOW_BUTTONS)) {
        if (const FrameId buttons = FrameCreate(ThisFrame(), 0x10, CHILD_WINDOW_BUTTONS, WindowButtonsWidget, nullptr))
            FrameSetZOrder(buttons, WINDOW_BUTTONS_ORDER);
    } else if (dialog == DIALOG_WORLD_MAP) {
        FrameEnable(Child(CHILD_CHAT), false);
    }
}

void CGameplaySceneFrame::OnDialogClosed(uint32_t dialog) {
    if (dialog == DIALOG_GAME_MENU) {
        if (const FrameId buttons = Child(CHILD_WINDOW_BUTTONS))
            FrameDestroy(buttons);
    } else if (dialog == DIALOG_WORLD_MAP) {
        // The counterpart of the disabling in OnDialogOpened; the chat stays disabled until this
        // notification arrives.
        FrameEnable(Child(CHILD_CHAT), true);
    }
}

// The objective tracker fades as the HUD's right panel does, and with the
// HUD during a minipet battle.
static float ObjectivesOpacity(float minipetBattle, float notAlive, float dead) {
    // The stronger fade wins: with a right panel at 0.8 and a battle tween of 0.5, the tracker
    // gets min(0.8, 0.5) = 0.5.
    return std::min(Ui::Hud::HudRightFade(notAlive, dead), 1.0f - minipetBattle);
}

// Reads the tweens from the controller itself, so the notifications that call it can ignore their
// arguments and Create can call it without any.
void CGameplaySceneFrame::ApplyFades() {
    const Ui::CController* controller = UiGetAnimController();
    const float battle = controller->GetMinipetBattleTween();
    if (const FrameId objectives = Child(CHILD_OBJECTIVES))
        FrameSetOpacity(objectives,
                        ObjectivesOpacity(battle, controller->GetNotAliveTween(), controller->GetDeadTween()));
    if (const FrameId hud = Child(CHILD_HUD))
        FrameSetOpacity(hud, 1.0f - battle);
}

void CGameplaySceneFrame::FollowGamepadUi() {
    const bool hide = PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN) != 0;
    if (hide == m_cursorHidden)
        return;
    FrameShowCursor(!hide);
    m_cursorHidden = hide;
}

void CGameplaySceneFrame::ShowPerfStats(bool show) {
    const FrameId stats = Child(CHILD_PERF_STATS);
    // Hiding works whatever the start parameters are; the demo parameter blocks only the creation
    // below. Repeated calls with the same value change nothing.
    if (!show) {
        if (stats)
            FrameDestroy(stats);
        return;
    }
    if (stats || ParamGetFlag(PARAM_FLAG_DEMO))
        return;
    if (const FrameId made = FrameCreate(ThisFrame(), 0x10, CHILD_PERF_STATS, PerfStatsOverlayProc, nullptr)) {
        FrameSetZOrder(made, PERF_STATS_ORDER);
        // The new frame gets its place in Layout, so a pass has to be asked for.
        FrameInvalidateLayout(ThisFrame());
    }
}

void CGameplaySceneFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Lower numbers are the frame system's own messages and belong to FrameMessage.
    if (hdr.msgId < FRAME_MSG_EX)
        return;
    if (hdr.msgId == PREF_MSG_FLAG_CHANGED) {
        if (const PrefMsgValue* change = p1.As<const PrefMsgValue>()) {
            // The agent debug part hears of every changed flag, including the two the scene acts
            // on itself.
            m_agentDebug.OnPrefFlagChanged(change->pref);
            if (change->pref == PREF_FLAG_SHOW_FPS)
                ShowPerfStats(PrefGetFlag(PREF_FLAG_SHOW_FPS) != 0);
            else if (change->pref == PREF_FLAG_GAMEPAD_UI_SHOWN)
                FollowGamepadUi();
        }
        return;
    }
    if (hdr.msgId == PREF_MSG_VALUE_CHANGED) {
        if (const PrefMsgValue* change = p1.As<const PrefMsgValue>()) {
            if (change->pref == PREF_VALUE_GAMEPAD_CONFIG)
                ApplyGamepadConfig();
            else
                m_debugArrowTime.OnPrefValueChanged(change->pref);
        }
        return;
    }
    if (hdr.msgId == UI_MSG_TARGET_STATUS_SHOW) {
        if (const uint32_t* show = p1.As<const uint32_t>())
            FrameShow(Child(CHILD_TARGET), *show != 0);
        return;
    }
    if (hdr.msgId == UI_MSG_WORLD_MAP) {
        // The message carries the wanted state, so unlike ToggleWorldMap this does not ask whether
        // the map is open.
        if (const uint32_t* open = p1.As<const uint32_t>())
            Ui::WorldMap::WorldMapRequest(ThisFrame(), CHILD_WORLD_MAP, *open != 0);
        return;
    }
    // The tool tips are asked only when the announcements refuse, and the error is logged only
    // when both do.
    if (!m_announcements.OnMessage(hdr.msgId, p1, p2) && !m_toolTips.OnMessage(hdr.msgId, p1.As<void>()))
        LogPrintf(LOG_ERROR, "Ui: gameplay scene message 0x%x not handled (hdr.msgId)", hdr.msgId);
}

// The upper limit lies 20 below the remote HUD. The lower one depends on the chat's width, because
// a wide chat reaches over the bottom-left anchor and has to stay above it. DockChat and
// DrawDockGuides share this, so the guides match the docking.
void CGameplaySceneFrame::ChatLimits(float w, float* upper, float* lower) const {
    const FrameId remote = Child(CHILD_HUD_REMOTE);
    const FrameId hud = Child(CHILD_HUD);
    *upper = (remote ? FrameGetPosition(remote).y : 0.0f) - 20.0f;
    // With a width of 400, an anchor at (350, 90) lies under the chat and gives a lower limit of
    // 90. An anchor at x 450 is clear of it, and a HUD at y 10 gives 10 + 25 = 35.
    Vec2 corner = {0.0f, 0.0f};
    AnchorPointGet(&corner, ANCHOR_BOTTOM_LEFT);
    *lower = corner.x <= w ? corner.y : (hud ? FrameGetPosition(hud).y : 0.0f) + 25.0f;
}

void CGameplaySceneFrame::DockChat(const RectF& a) {
    const FrameId chat = Child(CHILD_CHAT);
    if (!chat)
        return;
    // The record holds the rectangle by its nearest screen edges.
    Vec2 storedPosition = {0.0f, 0.0f};
    Vec2 storedSize = {0.0f, 0.0f};
    UiWindowPlacementLoad(PREF_WINDOW_CHAT, &storedPosition, &storedSize);
    float x = storedPosition.x;
    float y = storedPosition.y;
    float w = storedSize.x;
    float h = storedSize.y;
    // A record that the preference file holds broken counts as none.
    if (!(std::fabs(x) <= SIZE_LIMIT && std::fabs(y) <= SIZE_LIMIT && w >= 0.0f && w <= SIZE_LIMIT && h >= 0.0f &&
          h <= SIZE_LIMIT)) {
        // The condition asks for good values and negates the result, so a coordinate that is not a
        // number ends up here too.
        x = y = w = h = 0.0f;
    }
    // No stored size, or a broken record cleared above, means the chat's native size.
    if (w == 0.0f || h == 0.0f) {
        const Vec2 native = Native(chat);
        w = native.x;
        h = native.y;
    }
    // The stored top edge, taken before the height is cut below; the choice of side uses it.
    const float top = y + h;
    float upper = 0.0f;
    float lower = 0.0f;
    ChatLimits(w, &upper, &lower);
    // The chat sits at the left edge whatever x was stored; only its height and side are open.
    x = a.x0;
    h = std::min(h, upper - lower);
    // Snaps to the nearer limit. With limits 50 and 650 and a height of 200, y 400 is 350 above
    // the lower limit and its top only 50 below the upper, so y becomes 450. At y 100 the
    // distances are 50 and 350, so y becomes 50. A tie goes to the lower limit.
    y = (y - lower) > (upper - top) ? upper - h : lower;
    PrefWindow placement = {};
    UiWindowPlacementFromRect(&placement, {x, y}, {w, h}, true);
    // Saved after docking, so the next pass loads the docked rectangle and finds the chat already
    // at its limit.
    PrefSetWindow(PREF_WINDOW_CHAT, placement);
    FrameSetPlacement(chat, {x, y}, {w, h});
}

// Places the children from the HUD outward. Here f is the whole frame and a the part inside the
// display viewport, and y grows upward, so y0 is the bottom edge. Each step may use edges measured
// by earlier ones (hudTop, remoteY, objectivesY, targetY), which start with a value that stands in
// for a missing widget. Moving a step above the one that measures its edge would lay it out from
// that starting value.
void CGameplaySceneFrame::Layout(const FrameLayoutRec& rec) {
    const RectF f = rec.content;
    const RectF a = DisplayArea(f);
    const float width = a.x1 - a.x0;
    const float height = a.y1 - a.y0;
    m_announcements.Layout(a);
    m_dialogs.Layout(a);
    m_downed.Layout(a);
    m_rewards.Layout(a);
    m_worldTrimming.Layout(f, nullptr);
    m_toolTips.Layout(a);

    float hudTop = a.y0;
    if (const FrameId hud = Child(CHILD_HUD)) {
        RectF margins = a;
        FrameMarginsParams placed = {};
        FramePlaceInMargins(hud, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_FILL_WIDTH, &margins, &placed);
        // The upper edge of the HUD, on which other widgets stand.
        hudTop = placed.placedY + placed.placedHeight;
    }
    float remoteRight = a.x0;
    float remoteY = a.y1;
    if (const FrameId remote = Child(CHILD_HUD_REMOTE)) {
        RectF margins = a;
        FrameMarginsParams placed = {};
        FramePlaceInMargins(remote, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &margins, &placed);
        remoteRight = placed.placedX + placed.placedWidth;
        // The lower edge of the remote HUD; the party list may hang below it.
        remoteY = placed.placedY;
    }
    if (const FrameId beside = Child(CHILD_BESIDE_REMOTE_HUD))
        PlaceAt(beside, remoteRight + 20.0f, a.y1 - Native(beside).y);
    if (const FrameId survey = Child(CHILD_SURVEY))
        PlaceIn(survey, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT, a);
    if (const FrameId progress = Child(CHILD_SKILL_PROGRESS))
        PlaceAt(progress, a.x0 + width / 2.0f - Native(progress).x / 2.0f, hudTop);
    // These three get only the frame's width and height, without its origin.
    m_conversation.Layout({f.x1 - f.x0, f.y1 - f.y0});
    m_pvp.Layout({f.x1 - f.x0, f.y1 - f.y0});
    m_tvt.Layout({f.x1 - f.x0, f.y1 - f.y0});
    // In a display area of 1000 by 800 starting at the origin, the centre is at (700, 240).
    if (const FrameId interact = Child(CHILD_INTERACT))
        CentreOn(interact, a.x0 + 0.7f * width, a.y0 + 0.3f * height);
    float objectivesY = a.y1;
    if (const FrameId objectives = Child(CHILD_OBJECTIVES)) {
        const Vec2 size = Native(objectives);
        objectivesY = a.y1 - size.y;
        PlaceAt(objectives, a.x1 - size.x, objectivesY);
    }
    // Has to follow the HUD and the remote HUD, because ChatLimits reads their positions, and come
    // before the party list, which reads the chat's.
    DockChat(a);

    float targetY = 0.0f;
    if (const FrameId target = Child(CHILD_TARGET)) {
        const Vec2 size = Native(target);
        targetY = a.y1 - size.y;
        PlaceAt(target, a.x0 + width / 2.0f - size.x / 2.0f, targetY);
    }
    if (const FrameId status = Child(CHILD_AGENT_STATUS)) {
        // The status area fills the space between the HUD and the target frame. Without a target,
        // targetY is 0, and the max below then gives an empty rectangle instead of an inverted
        // one.
        const float y0 = std::min(hudTop, a.y1);
        FrameSetRect(status, {a.x0, y0, a.x1, std::max(targetY, y0)});
    }
    if (const FrameId achievements = Child(CHILD_ALERT_ACHIEVEMENT))
        PlaceAt(achievements, a.x1 - Native(achievements).x, 300.0f);
    if (const FrameId announcer = Child(CHILD_QUICK_LAUNCH_ANNOUNCER)) {
        // The room between HUD and objectives with a gap of 50 at each end: objectives at 600 and
        // a HUD top of 100 leave 550 - 150 = 400. It is never below 1, even when the two meet.
        const float limit = std::max(1.0f, (objectivesY - 50.0f) - (hudTop + 50.0f));
        const Vec2 size = FrameMeasureNativeSize(announcer, {0.0f, limit});
        FrameSetPlacement(announcer, {a.x1 - size.x, hudTop + 50.0f}, size);
    }
    float updateY = 0.0f;
    float updateH = 0.0f;
    if (const FrameId update = Child(CHILD_ALERT_UPDATE)) {
        // The update tray is the middle of a stack. At a height of 800 its centre is 600; if it is
        // 100 high it covers 550 to 650, the banner starts at 650, and a feedback tray 40 high
        // starts at 510.
        CentreOn(update, a.x0 + width / 2.0f, a.y0 + 0.75f * height);
        updateH = Native(update).y;
        updateY = a.y0 + 0.75f * height - updateH / 2.0f;
    }
    if (const FrameId banner = Child(CHILD_ALERT_BANNER))
        PlaceAt(banner, a.x0 + width / 2.0f - Native(banner).x / 2.0f, updateY + updateH);
    if (const FrameId feedback = Child(CHILD_ALERT_FEEDBACK)) {
        const Vec2 size = Native(feedback);
        PlaceAt(feedback, a.x0 + width / 2.0f - size.x / 2.0f, updateY - size.y);
    }
    if (const FrameId prompt = Child(CHILD_ALERT_PROMPT))
        PlaceAt(prompt, 300.0f, 650.0f);
    if (const FrameId party = Child(CHILD_PARTY)) {
        const FrameId chat = Child(CHILD_CHAT);
        const float chatY = chat ? FrameGetPosition(chat).y : a.y0;
        // The party list avoids the chat. With a display height of 800 the boundary is 320: a chat
        // at y 60 is docked low, so the list hangs under the remote HUD, while one at y 450 leaves
        // room for it right above the HUD. A missing chat counts as docked low.
        const float y = chatY < a.y0 + 0.4f * height ? remoteY - Native(party).y : hudTop;
        PlaceAt(party, 0.0f, y);
    }
    if (const FrameId stats = Child(CHILD_PERF_STATS)) {
        const Vec2 size = Native(stats);
        // The statistics hang below the objectives, and their top stays at least 200 under the
        // display's upper edge. With a top of 800 and objectives at 700, the smaller value is 600,
        // so a frame 50 high is placed at 550.
        PlaceAt(stats, a.x1 - size.x, std::min(objectivesY, a.y1 - 200.0f) - size.y);
    }
    // Placed in the whole frame, not in the display area used for most widgets.
    if (const FrameId buttons = Child(CHILD_WINDOW_BUTTONS))
        PlaceIn(buttons, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT, f);
    if (const FrameId map = Child(CHILD_WORLD_MAP))
        PlaceIn(map, FRAME_MARGINS_PLACE_CENTER, a);
    // The anchors come last because two of them are measured from hudTop, which is only known once
    // the HUD has been placed.
    AnchorPointSetWithFlags(12, {a.x0 + 0.25f * width, a.y0 + 0.7f * height}, 1);
    AnchorPointSetWithFlags(14, {a.x0 + 0.25f * width, a.y0 + 0.7f * height}, 1);
    AnchorPointSetWithFlags(15, {a.x0 + width / 2.0f, hudTop + 100.0f}, 1);
    AnchorPointSetWithFlags(0, {a.x1 - 15.0f, hudTop + 30.0f}, 1);
    if (const FrameId full = Child(CHILD_FULL_SCREEN))
        PlaceIn(full,
                FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, f);
}

// Outlines both places where DockChat can put the chat, but only while the chat is being dragged.
// Advance invalidates the content each time, so the outlines follow the drag and disappear when it
// ends.
void CGameplaySceneFrame::DrawDockGuides(const FrameBuildContentRec& rec) {
    const FrameId chat = Child(CHILD_CHAT);
    if (!chat || !(FrameGetState(chat) & FRAME_STATE_DRAGGED))
        return;
    const RectF a = DisplayArea({0.0f, 0.0f, rec.width, rec.height});
    const Vec2 size = FrameGetSize(chat);
    float upper = 0.0f;
    float lower = 0.0f;
    // Uses the chat's present width, so resizing it across the bottom-left anchor moves the lower
    // outline as well.
    ChatLimits(size.x, &upper, &lower);
    CIGrMaterial* material = CtlDialogArtMaterial({ART_EDGE_BAND}, SHADER_EDGE_BAND);
    if (!material)
        return;
    // The upper outline has its top edge on the upper limit and the lower one its bottom edge on
    // the lower limit, both in the chat's present size.
    for (const RectF& guide : {RectF{a.x0, upper - size.y, a.x0 + size.x, upper},
                               RectF{a.x0, lower, a.x0 + size.x, lower + size.y}}) {
        FrameContentParams item;
        item.Init();
        item.SetLayer(0);
        item.SetMaterial(material, {512.0f, 16.0f});
        item.SetModelRect(guide);
        UiCommonDrawEdgeBands(ThisFrame(), item);
    }
    // One material serves both outlines and is released after the loop; the early returns above
    // leave before there is one to release.
    CtlDialogArtRelease(material);
}

}  // namespace Ui::Gameplay

// The frame procedure of the scene: TCtlInstance receives each message here and passes it to the
// scene object.
int32_t UiSceneGameplayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::Gameplay::CGameplaySceneFrame>::Proc(hdr, p1, p2);
}
