/*
 * Turns the scene's mouse messages into selection, camera drags, interaction and item destruction.
 * A press is remembered as a possible click; movement may turn it into a camera drag, and the
 * release of the last button decides which it was. Item drags take a separate path: drag-over
 * writes a verdict, drop reads it and opens a confirmation box, and the box's notification sends
 * the discard request. Advance runs the double-click countdown and uses a chased agent once it
 * becomes the interaction selection. Init must come first, since the handlers rely on its frame,
 * timer and child codes.
 */
#include "Game/Ui/Scenes/Gameplay/GpMouse.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Hint/HintContext.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Services/Interaction/Interaction.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/WorldView/WvContext.h"

// The event layer's mouse capture.
void EventCaptureMouse(uint32_t button);

namespace Ui::Gameplay {

namespace {

// Distances are fractions of the root frame's width. At a width of 1024 a drag starts at 2 units,
// a press stops being a click at 10, and a left release clears the selection only within 2.
constexpr float DRAG_START = 1.0f / 512.0f;
constexpr float CLICK_TOLERANCE = 5.0f / 512.0f;
constexpr float CLICK_IN_PLACE = 1.0f / 512.0f;
constexpr float DOUBLE_CLICK_SECONDS = 0.5f;
constexpr float ACTION_CHASE_SECONDS = 0.2f;
constexpr uint32_t DRAG_CLICK_MS = 250;
constexpr uint32_t CAMERA_REQUEST_CHASE = 0;
constexpr uint32_t CAMERA_REQUEST_MOUSE_DRAG = 9;
constexpr uint32_t BIT_LEFT = 1;
constexpr uint32_t BIT_RIGHT = 4;
constexpr uint32_t PREF_FLAG_DOUBLE_CLICK_TO_INTERACT = 14;
constexpr uint32_t PREF_FLAG_GAMEPAD_UI_SHOWN = 19;
constexpr uint32_t CONFIRM_ACCEPTED = FRAME_NOTIFY_EX;
constexpr uint32_t LOCATION_EQUIPMENT = 2;
constexpr uint32_t LOCATION_INVENTORY = 3;
constexpr uint32_t LOCATION_ACCOUNT = 4;
constexpr uint32_t LOCATION_OVERFLOW = 6;
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;

AgentSelection::IAgentSelection* Selection() {
    return AgentSelectionContext();
}

CharClient::CCharacter* Controlled() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

// The world view while it has a camera: camera requests need one.
IWorldView* Camera() {
    IWorldView* view = WorldViewFind();
    return view && view->IsCameraAvailable() ? view : nullptr;
}

bool Destroyable(const ItemClient::IItem* item) {
    const uint32_t type = item->GetLocationType();
    return type == LOCATION_EQUIPMENT || type == LOCATION_INVENTORY || type == LOCATION_ACCOUNT ||
           type == LOCATION_OVERFLOW;
}

}  // namespace

// The selection context must already exist here, and must still exist in the destructor, which
// unregisters from it.
CMouse::CMouse() {
    Selection()->RegisterNotify(this);
}

CMouse::~CMouse() {
    Selection()->UnregisterNotify(this);
    // Switches off both camera modes this class turns on, so that a chase or drag in progress does
    // not outlast it.
    if (IWorldView* camera = Camera()) {
        camera->SetCameraMode(CAMERA_REQUEST_CHASE, 0);
        camera->SetCameraMode(CAMERA_REQUEST_MOUSE_DRAG, 0);
    }
    m_pressedAgent.Set(nullptr);
}

// Takes half-open code ranges, first included and term excluded, and may run only once. The order
// checks come before the size checks because an unsigned term - first would wrap to a huge count
// if the range were reversed.
void CMouse::Init(FrameId sceneFrameId, uint32_t timerFirst, uint32_t timerTerm, uint32_t childFirst,
                  uint32_t childTerm) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    ASSERTMSG(timerFirst < timerTerm, "allocatedTimerCodesFirst < allocatedTimerCodesTerm");
    ASSERTMSG(TIMERS <= timerTerm - timerFirst, "TIMERS <= (allocatedTimerCodesTerm - allocatedTimerCodesFirst)");
    ASSERTMSG(childFirst < childTerm, "allocatedChildCodesFirst < allocatedChildCodesTerm");
    ASSERTMSG(CHILDREN <= childTerm - childFirst, "CHILDREN <= (allocatedChildCodesTerm - allocatedChildCodesFirst)");
    m_sceneFrameId = sceneFrameId;
    m_timerCode = timerFirst;
    m_childCodeFirst = childFirst;
    m_childCodeTerm = childTerm;
    FrameMouseEnable(sceneFrameId, 63);
}

// Both axes are divided by the width, so a threshold means the same distance in either direction.
// Callers compare with squared constants and need no square root: 3 units at width 1024 give
// 9/1048576, above (1/512)^2 or 4/1048576, so that is a drag. Without a width the result is 0,
// which counts as no movement.
float CMouse::RootDistanceSquared(float x, float y, float px, float py) const {
    const float width = FrameGetRootSize().x;
    if (width <= 0.0f)
        return 0.0f;
    const float dx = x - px;
    const float dy = y - py;
    return (dx * dx + dy * dy) / (width * width);
}

void CMouse::SetMousePosition(float x, float y) {
    m_mouse[0] = x;
    m_mouse[1] = y;
    const Vec2 size = FrameGetSize(m_sceneFrameId);
    // Maps the frame to -1 to 1 on each axis: x = 600 in a frame 800 wide gives 0.5. An empty
    // frame gives 0, the centre, instead of dividing by zero.
    m_normalised[0] = size.x > 0.0f ? x / size.x * 2.0f - 1.0f : 0.0f;
    m_normalised[1] = size.y > 0.0f ? y / size.y * 2.0f - 1.0f : 0.0f;
    Selection()->SetCursorPosition(m_normalised[0], m_normalised[1]);
}

int32_t CMouse::OnButtonDown(const FrameMouseMsg& msg) {
    const uint32_t button = static_cast<uint32_t>(msg.button);
    // Shifting a 32-bit value by 32 or more is undefined, and a negative button becomes a huge
    // number in the cast. For buttons 0 and 2 the result matches BIT_LEFT and BIT_RIGHT.
    if (button < 32)
        m_heldMask |= 1u << button;
    SetMousePosition(msg.x, msg.y);
    IWorldView* view = WorldViewFind();
    if (view) {
        // The right button wins when both are held, so left-button look is on only while left is
        // held alone.
        if (msg.buttonState & BIT_RIGHT)
            view->SetLeftButtonLook(0);
        else if (msg.buttonState & BIT_LEFT)
            view->SetLeftButtonLook(1);
    }
    AgentSelection::IAgentSelection* selection = Selection();
    if (button == 0 && msg.buttonState == BIT_LEFT) {
        m_leftPress[0] = msg.x;
        m_leftPress[1] = msg.y;
        if (const FrameId focus = FrameGetFocusFrame())
            FrameKillFocus(focus);
        const bool doubleClick = m_doubleClickCountdown > 0.0f && m_doubleClickCountdown <= DOUBLE_CLICK_SECONDS;
        // A completed double click uses up the window, so a third quick click starts a new pair
        // instead of counting as another double click.
        m_doubleClickCountdown = doubleClick ? 0.0f : DOUBLE_CLICK_SECONDS;
        if (Agent::IAgent* hover = selection->GetHoverSelection()) {
            // Read before the new lock is set; afterwards the old selection could not be compared
            // with the agent under the mouse.
            Agent::IAgent* previous = selection->GetLockedSelection();
            selection->SetLockedSelection(hover);
            if (doubleClick && previous == hover) {
                if (PrefGetFlag(PREF_FLAG_DOUBLE_CLICK_TO_INTERACT))
                    Interact(hover);
            } else {
                // A quick click on a different agent opens a window of its own. Clicking A at 0 s,
                // then B at 0.3 s and 0.6 s, makes the last click a double click on B.
                m_doubleClickCountdown = DOUBLE_CLICK_SECONDS;
            }
            FrameTimerSet(m_sceneFrameId, m_timerCode, ACTION_CHASE_SECONDS);
            // The flag follows the timer: OnTimer asserts it, and a left release kills the timer
            // and clears the flag together.
            m_actionChaseTimerIsQueued = true;
        }
    }
    MovementContext()->MouseButtonDown(button, msg.buttonState);
    const bool leftLooks = button == 0 && view && view->IsLeftButtonLook();
    // A second button pressed during a drag is only captured as well. If a press is still pending,
    // its first position, time and agent are kept, so a second button does not restart the click
    // test.
    if ((leftLooks || button == 2) && m_cameraDrag) {
        EventCaptureMouse(button);
    } else if ((leftLooks || button == 2) && !m_pressPending) {
        m_pressedAgent.Set(selection->GetHoverSelection());
        m_press[0] = msg.x;
        m_press[1] = msg.y;
        m_pressTime = m_clock ? m_clock() : TimeGetMs();
        m_pressPending = true;
    }
    return 1;
}

int32_t CMouse::OnMove(const FrameMouseMsg& msg) {
    SetMousePosition(msg.x, msg.y);
    if (m_pressPending) {
        const float q = RootDistanceSquared(msg.x, msg.y, m_press[0], m_press[1]);
        // The drag test comes before the tolerance test because one large move can pass both
        // limits, and clearing the pending press first would lose the drag. Between the limits
        // both states hold, and the release decides by time.
        if (!m_cameraDrag && q >= DRAG_START * DRAG_START) {
            if (IWorldView* camera = Camera())
                camera->SetCameraMode(CAMERA_REQUEST_MOUSE_DRAG, 1);
            if (m_heldMask & BIT_LEFT)
                EventCaptureMouse(0);
            if (m_heldMask & BIT_RIGHT)
                EventCaptureMouse(2);
            m_cameraDrag = true;
        }
        // Passing the tolerance is final: moving back to where the press began does not make it a
        // click again.
        if (q >= CLICK_TOLERANCE * CLICK_TOLERANCE)
            m_pressPending = false;
    }
    return 1;
}

int32_t CMouse::OnButtonUp(const FrameMouseMsg& msg) {
    const uint32_t button = static_cast<uint32_t>(msg.button);
    if (button < 32)
        m_heldMask &= ~(1u << button);
    IWorldView* view = WorldViewFind();
    if (view)
        view->SetLeftButtonLook((msg.buttonState & BIT_LEFT) && !(msg.buttonState & BIT_RIGHT) ? 1 : 0);
    AgentSelection::IAgentSelection* selection = Selection();
    if (button == 0) {
        if (m_actionChaseTimerIsQueued) {
            FrameTimerKill(m_sceneFrameId, m_timerCode);
            m_actionChaseTimerIsQueued = false;
        }
        // A left click on empty ground clears the selections, but one that moved, as when turning
        // the camera, leaves them alone.
        if (!selection->GetHoverSelection() &&
            RootDistanceSquared(msg.x, msg.y, m_leftPress[0], m_leftPress[1]) <= CLICK_IN_PLACE * CLICK_IN_PLACE)
            selection->ClearSelections();
    }
    MovementContext()->MouseButtonUp(button, msg.buttonState);
    // Waits until both main buttons are up, so letting go of one while the other is held keeps the
    // drag and the pending press.
    if ((button == 0 || button == 2) && !(msg.buttonState & (BIT_LEFT | BIT_RIGHT))) {
        if (m_pressPending) {
            // A short, small drag still counts as a click: 5 units at width 1024 released after
            // 200 ms interacts, while after 300 ms it only ends the drag. Both times must come
            // from the same clock, hence the same m_clock choice as at the press.
            if (!m_cameraDrag || (m_clock ? m_clock() : TimeGetMs()) - m_pressTime <= DRAG_CLICK_MS) {
                // If nothing was under the mouse at the press, the agent under it at the release
                // is taken instead.
                if (!m_pressedAgent)
                    m_pressedAgent.Set(selection->GetHoverSelection());
                if (m_pressedAgent && button == 2)
                    Interact(m_pressedAgent.Get());
            }
            m_pressPending = false;
        }
        if (m_cameraDrag) {
            if (IWorldView* camera = Camera())
                camera->SetCameraMode(CAMERA_REQUEST_MOUSE_DRAG, 0);
            m_cameraDrag = false;
        }
    }
    return 1;
}

int32_t CMouse::OnWheel(const FrameMouseMsg& msg) {
    // For a wheel message the button field holds the wheel delta. The division is integral, so 240
    // gives 2 steps and anything smaller than 120 gives none.
    if (IWorldView* camera = Camera())
        camera->MouseWheel(msg.button / 120);
    return 1;
}

int32_t CMouse::OnLookDelta(const FrameMouseMsg& msg) {
    if (IWorldView* camera = Camera()) {
        // Here x and y are movement, not a position, so the stored mouse position is left as it
        // is.
        const float delta[2] = {msg.x, msg.y};
        camera->MouseMove(msg.buttonState, delta);
    }
    return 1;
}

int32_t CMouse::OnDragOver(const FrameDragMsg& msg) {
    if (msg.type != MOUSE_DRAG_KIND_FLAGS && msg.type != MOUSE_DRAG_KIND_ITEM)
        return 0;
    if (!msg.data || !msg.acceptOut) {
        LogPrintf(LOG_ERROR, "Ui: item drag over the world without data (msg.userData)");
        return 1;
    }
    // Both drag kinds are read through their first word, so MouseDragItem must keep its flags at
    // the start. Bit 0 means opposite things: it accepts a flags drag but refuses an item drag.
    const uint32_t flags = *static_cast<const uint32_t*>(msg.data);
    if (msg.type == MOUSE_DRAG_KIND_FLAGS) {
        *msg.acceptOut = (flags & 1) ? 1 : 0;
        return 1;
    }
    const ItemClient::IItem* item = static_cast<const MouseDragItem*>(msg.data)->item;
    if ((flags & 1) || (item && item->GetLocationType() == LOCATION_ACCOUNT && item->IsSoulboundWithoutBit0())) {
        *msg.acceptOut = MOUSE_DROP_REFUSED;
        return 1;
    }
    CharClient::CCharacter* character = Controlled();
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // If the item is not in the controlled character's inventory, the verdict keeps the value the
    // caller put there.
    if (item && inventory && inventory->ContainsItem(item))
        *msg.acceptOut = MOUSE_DROP_DESTROY;
    return 1;
}

int32_t CMouse::OnDrop(const FrameDragMsg& msg) {
    if (msg.type == MOUSE_DRAG_KIND_FLAGS)
        return 1;
    if (msg.type != MOUSE_DRAG_KIND_ITEM)
        return 0;
    if (!msg.data || !msg.acceptOut) {
        LogPrintf(LOG_ERROR, "Ui: item drop on the world without data (msg.userData)");
        return 1;
    }
    // The verdict left by the drag-over decides the drop; a value other than refuse or destroy is
    // logged and nothing happens.
    const int32_t result = *msg.acceptOut;
    if (result == MOUSE_DROP_REFUSED)
        return 1;
    if (result != MOUSE_DROP_DESTROY) {
        LogPrintf(LOG_ERROR, "Ui: item drop result %d (No valid case for switch variable)", result);
        return 1;
    }
    ItemClient::IItem* item = static_cast<const MouseDragItem*>(msg.data)->item;
    if (!item || !Destroyable(item))
        return 1;
    // Nothing is destroyed yet. The item is held until the box answers under child code first + 1,
    // which OnChildNotify matches.
    m_itemToDestroy = item;
    const wchar* name = IsTextEncodeItemName(item->GetDef(), item->GetArtDef(), 1);
    const wchar* question = TextEncodeIdArgs(47043, {TextParamString(13, name)});
    CtlMessageBoxCreate3(m_sceneFrameId, 0x8000, static_cast<int32_t>(m_childCodeFirst + 1), question,
                         TextEncodeId(48290), TextEncodeId(46945));
    return 1;
}

int32_t CMouse::OnChildNotify(const FrameNotifyRec& rec) {
    const uint32_t code = static_cast<uint32_t>(rec.childCode);
    if (code < m_childCodeFirst || code >= m_childCodeTerm)
        return 0;
    if (code == m_childCodeFirst + 1) {
        // The location is checked again because the item may have moved while the box was open.
        if (rec.notifyId == CONFIRM_ACCEPTED && m_itemToDestroy && Destroyable(m_itemToDestroy)) {
            const ItemClient::ItemLocationRecord location = m_itemToDestroy->GetLocationInventoryGeneric();
            if (!location.inventory) {
                LogPrintf(LOG_ERROR, "Ui: item to destroy has no inventory (inventory != NULL)");
            } else {
                // A stackable item is discarded as a whole stack, anything else with a count of 1.
                const ItemClient::IItemStackable* stack = m_itemToDestroy->GetItemStackable();
                location.inventory->RequestDiscardItem(m_itemToDestroy, stack ? stack->GetQuantity() : 1);
            }
        }
        // Cleared on whatever the box reports, so a refusal forgets the item and a repeated
        // notification cannot discard it twice.
        m_itemToDestroy = nullptr;
    }
    return 1;
}

int32_t CMouse::OnTimer(uint32_t timerId) {
    if (timerId != m_timerCode)
        return 0;
    ASSERTMSG(m_actionChaseTimerIsQueued, "m_actionChaseTimerIsQueued");
    m_actionChaseTimerIsQueued = false;
    return 1;
}

void CMouse::Advance(float seconds) {
    // Stops at exactly 0, which OnButtonDown reads as no open double-click window.
    m_doubleClickCountdown = m_doubleClickCountdown - seconds > 0.0f ? m_doubleClickCountdown - seconds : 0.0f;
    if (!m_actionChasePending)
        return;
    AgentSelection::IAgentSelection* selection = Selection();
    Agent::IAgent* chase = selection->GetActionChaseSelection();
    if (!chase) {
        m_actionChasePending = false;
        return;
    }
    // The chased agent is used only once it is also the interaction selection; until then the
    // chase stays pending and is checked again on the next call.
    if (chase == selection->GetInteractionSelection()) {
        InteractionUseAgent(chase);
        m_actionChasePending = false;
    }
}

void CMouse::OnGamepadUiHidden() {
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
}

void CMouse::OnActionChaseSelectionChanged(Agent::IAgent* previous) {
    (void)previous;
    Agent::IAgent* chase = Selection()->GetActionChaseSelection();
    // Only marks the chase as pending, even without a camera; Advance does the using. A null chase
    // cancels the wait and clears the camera's target.
    m_actionChasePending = chase != nullptr;
    if (IWorldView* camera = Camera()) {
        camera->SetCameraMode(CAMERA_REQUEST_CHASE, chase ? 1 : 0);
        camera->SetCameraTargetAgent(chase);
    }
}

void CMouse::Interact(Agent::IAgent* agent) {
    ASSERTMSG(agent, "targetAgent");
    // A successful use ends it here. Otherwise the agent is locked as the selection if it can be
    // one, and becomes a skill target only when the controlled character's attitude to it is
    // hostile or indifferent.
    if (!agent || InteractionUseAgent(agent))
        return;
    AgentSelection::IAgentSelection* selection = Selection();
    if (selection->AgentCanBeSelection(agent))
        selection->SetLockedSelection(agent);
    CharClient::CCharacter* character = Controlled();
    if (!character)
        return;
    const uint32_t attitude = character->GetAttitudeTowardAgent(agent);
    if (attitude == ATTITUDE_HOSTILE || attitude == ATTITUDE_INDIFFERENT) {
        if (CharClient::CSkillbar* skillbar = character->GetSkillbar())
            skillbar->RequestTargetAgent(agent);
        if (HintClient::IContext* hints = HintClientContext())
            hints->OnAgentTargeted();
    }
}

}  // namespace Ui::Gameplay
