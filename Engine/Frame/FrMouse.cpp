// Mouse routing: the frame under the pointer (the mouse focus), button
// dispatch to the frames the buttons went down on, the wheel, the ephemeral
// frame that a click elsewhere closes, and drag and drop.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"

#include <cmath>

namespace Frame {

namespace {

// The event ids the handlers are registered under; BINDINGS pairs each with its handler.
constexpr uint32_t EVENT_MOUSE_RELATIVE = 23;
constexpr uint32_t EVENT_MOUSE_DOWN = 24;
constexpr uint32_t EVENT_MOUSE_LEAVE = 25;
constexpr uint32_t EVENT_MOUSE_MOVE = 26;
constexpr uint32_t EVENT_MOUSE_UP = 27;
constexpr uint32_t EVENT_MOUSE_WHEEL = 28;
constexpr uint32_t BUTTON_RIGHT = 2;
constexpr uint32_t BUTTON_EXTRA1 = 3;
constexpr uint32_t BUTTON_EXTRA2 = 4;
// Squared normalised distance a move must cover for FRAME_MSG_MOUSE_INPUT.
constexpr float BROADCAST_DISTANCE_SQ = 0.0009f;

// A button held down on a frame. OnDown adds the record and OnUp takes it out when it sends the
// release, so the release goes to the frame that took the press wherever the pointer is by then. A
// frame with two buttons held has two records.
struct Dispatch {
    uint32_t button;
    FrameId frame;
};

struct Drag {
    uint32_t button = 0;
    uint32_t flags = 0;
    uint32_t type = 0;
    void* data = nullptr;
    // Nonzero when data is our own allocation, which must be freed with MemFree. With 0, data is
    // the caller's pointer and is not freed here.
    uint32_t ownedBytes = 0;
    // The target's answer: 0 refuses, and any other value lets DragEnd send the drop when there is
    // a target.
    int32_t accept = 0;
};

FrameId s_focus;
FrameId s_ephemeral;
FrameId s_dragSource;
FrameId s_dragTarget;
Drag s_drag;
// An infinite position stands for no position, and HitTest finds nothing there. OnMove replaces
// the whole record, while OnDown and OnUp change just its button bits.
EventMouseData s_last = {EVENT_MOUSE_BUTTON_MOVE, 0, INFINITY, INFINITY, 0, 0};
Vec2 s_broadcastAt = {INFINITY, INFINITY};
TFArray<Dispatch> s_dispatch;
// Set when the frame under the pointer may have changed without a mouse event. FrMouseReplay then
// runs Reevaluate again with s_last.
bool s_dirty;

// Event positions are fractions of the root size: x = 0.5 on a root 1024 wide gives 512.
Vec2 UiPoint(const EventMouseData& e) {
    const Vec2 root = FrRootSize();
    return {e.x * root.x, e.y * root.y};
}

Vec2 Local(FrameId frameId, const EventMouseData& e) {
    return FrameScreenToClient(frameId, UiPoint(e));
}

// The held buttons are read from the frame at this moment, so frame->mouseButtons must be brought
// up to date before the message is built, as OnDown and OnUp do.
FrameMouseMsg MouseMsg(CFrame* frame, const EventMouseData& e, int32_t button, bool inside) {
    const Vec2 p = Local(frame->id, e);
    return {button, e.zero & 1, p.x, p.y, inside ? 1u : 0u, frame->mouseButtons, e.modifiers};
}

// A frame whose destroy has begun loses its mouse roles in silence: its
// children are already gone, so its handlers would reach frames that no
// longer exist.
CFrame* Receiver(FrameId frameId) {
    CFrame* frame = frameId ? FrFind(frameId) : nullptr;
    return frame && !(frame->state & FRAME_STATE_DESTROYING) ? frame : nullptr;
}

// Takes an id rather than a pointer, so a frame that an earlier handler destroyed is skipped.
void SendMouse(FrameId frameId, uint32_t msgId, const EventMouseData& e, int32_t button, bool inside) {
    if (CFrame* frame = Receiver(frameId)) {
        FrameMouseMsg msg = MouseMsg(frame, e, button, inside);
        FrSend(frame, msgId, &msg, 0);
    }
}

bool InTip(const CFrame* frame, const CFrame* tip) {
    for (const CFrame* f = frame; f; f = f->parent)
        if (f == tip)
            return true;
    return false;
}

// The frame under the pointer that accepts `wanted`, and its element code.
FrameId HitTest(const EventMouseData& e, uint32_t wanted, int32_t* element) {
    *element = 0;
    if (std::isinf(e.x) || std::isinf(e.y))
        return 0;
    const Vec2 point = UiPoint(e);
    uint32_t count = 0;
    // The list is walked from its end: with three entries, ids[0] is list[2]. Ids are copied out
    // first, and each is looked up again in the loop, so the walk does not hold pointers across
    // FrameHitTest.
    CFrame* const* list = FrCacheFrameList(&count);
    TFArray<FrameId> ids;
    ids.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        ids[i] = list[count - 1 - i]->id;
    for (const FrameId id : ids) {
        CFrame* frame = FrFind(id);
        if (!frame)
            continue;
        if (CFrame* tip = FrTipFrame(); tip && InTip(frame, tip))
            continue;
        const bool visible = FrIsVisible(frame);
        // For a press or a release, wanted is 1 << button, so the low bits of mouseEnable must
        // keep matching the button numbers.
        if ((frame->mouseEnable & wanted) && visible) {
            const int32_t code = FrameHitTest(id, point);
            if (code) {
                frame = FrFind(id);
                if (!frame)
                    return 0;
                // A disabled frame still takes hover, but for buttons, wheel and drops it ends the
                // search with no hit. The input does not fall through to the frame below it.
                if (wanted != FRAME_MOUSE_ENABLE_HOVER && !FrIsEffectivelyEnabled(frame))
                    return 0;
                *element = code;
                return id;
            }
        }
        // A visible modal frame ends the search even when it does not take the wanted input
        // itself, so nothing after it in the walk can be hit.
        if (visible && (frame->styles & FRAME_STYLE_MODAL))
            return 0;
    }
    return 0;
}

// Moves a state bit and its message from the slot's holder to frameId.
void MoveState(FrameId* slot, uint32_t bit, uint32_t msgId, FrameId frameId) {
    // The slot is emptied before any message goes out, so a handler of the loss sees no holder and
    // may fill the slot itself. The message carries 0 for the loss and 1 for the gain.
    const FrameId old = *slot;
    *slot = 0;
    if (CFrame* frame = old ? FrFind(old) : nullptr) {
        FrDialogResetFocus(frame);
        FrSetState(frame, 0, bit, 0);
        if ((frame = Receiver(old)))
            FrSend(frame, msgId, 0, 0);
    }
    // The loss handler may have destroyed the new frame or given the slot to another one. In both
    // cases this call stops and leaves the slot as the handler left it.
    if ((frameId && !FrFind(frameId)) || *slot)
        return;
    *slot = frameId;
    if (CFrame* frame = frameId ? FrFind(frameId) : nullptr) {
        FrDialogSetFocus(frame);
        FrSetState(frame, bit, 0, 0);
        // Looked up again because the frame may have gone during the two calls above.
        if ((frame = FrFind(frameId)))
            FrSend(frame, msgId, 1, 0);
    }
}

// Closes the open tip unless its parent is frameId. With 0 no parent matches, so the tip closes
// whatever it belongs to.
void CloseTipFor(FrameId frameId) {
    CFrame* tip = FrTipFrame();
    if (!tip || (frameId && tip->parent && tip->parent->id == frameId))
        return;
    // The id is kept because the tip may no longer exist once FrameClose returns.
    const FrameId tipId = tip->id;
    FrameClose(tipId);
    if (CFrame* still = FrFind(tipId))
        FrTipForget(still);
}

// Moves the focus first, then closes a tip that does not belong to the new frame, then broadcasts
// the change and picks the cursor. Handlers run in between, so s_focus can differ from frameId at
// the end, and the cursor follows s_focus.
void SetMouseFocus(FrameId frameId) {
    const FrameId old = s_focus;
    MoveState(&s_focus, FRAME_STATE_MOUSE_OVER, FRAME_MSG_MOUSE_OVER, frameId);
    CloseTipFor(frameId);
    // An id is passed on just when its frame still exists; otherwise the field is 0.
    FrameHoverMsg msg = {frameId && FrFind(frameId) ? frameId : 0, old && FrFind(old) ? old : 0};
    FrBroadcast(FRAME_MSG_HOVER_CHANGED, &msg, 0);
    FrCursorSelect(s_focus ? FrFind(s_focus) : nullptr);
}

// The distinct frames holding a dispatch record for a button of mask.
void HoldersOf(uint32_t mask, TFArray<FrameId>* frames) {
    for (const Dispatch& d : s_dispatch) {
        if (!(mask & (1u << d.button)))
            continue;
        bool seen = false;
        // A frame holding several of the buttons is listed once, so it gets one move message and
        // not one per button. Records for buttons 0 and 2 on the same frame with mask 5 give one
        // entry.
        for (const FrameId id : *frames)
            seen = seen || id == d.frame;
        if (!seen)
            frames->Add(d.frame);
    }
}

// A query passes acceptOut so that the target can write its answer there; messages that only
// inform pass null.
FrameDragMsg DragMsg(FrameId frameId, int32_t accept, int32_t* acceptOut) {
    const Vec2 p = Local(frameId, s_last);
    return {p.x, p.y, s_drag.type, s_drag.data, accept, acceptOut, s_last.modifiers, s_last.zero & 1};
}

// Ends the running drag with the answer in s_drag.accept, so a caller that wants a cancel sets it
// to 0 first. The source hears the end before the target gets the drop, and the state broadcast
// comes last.
void DragEnd() {
    // The source is cleared before any message, so handlers see no running drag and a nested
    // FrameDragCancel returns at once. The local copy takes over the data, and a drag started by a
    // handler cannot get it freed or overwritten.
    const FrameId source = s_dragSource;
    s_dragSource = 0;
    Drag drag = s_drag;
    s_drag.data = nullptr;
    s_drag.ownedBytes = 0;
    // Only a copy of our own outlives the drag: a caller's pointer is not
    // handed to the end messages.
    if (!drag.ownedBytes)
        drag.data = nullptr;
    FrameCloseDragFrame();
    // The target is remembered here because MoveState empties the slot, and the drop below still
    // needs the id.
    const FrameId target = s_dragTarget;
    if (target)
        MoveState(&s_dragTarget, FRAME_STATE_DRAG_OVER, FRAME_MSG_DRAG_OVER, 0);
    CloseTipFor(0);
    s_dirty = true;
    int32_t accept = drag.accept;
    if (CFrame* frame = Receiver(source)) {
        FrameDragMsg msg = DragMsg(source, accept, nullptr);
        msg.data = drag.data;
        FrSend(frame, FRAME_MSG_DRAG_END, &msg, 0);
    }
    if (accept && target) {
        if (CFrame* frame = Receiver(target)) {
            FrameDragMsg msg = DragMsg(target, accept, &accept);
            msg.data = drag.data;
            FrSend(frame, FRAME_MSG_DROP, &msg, 0);
        }
    }
    FrameDragStateMsg state = {0, drag.type, drag.data};
    FrBroadcast(FRAME_MSG_DRAG_STATE, &state, 0);
    // Freed last, since the end, the drop and the state broadcast all carry this pointer.
    if (drag.ownedBytes)
        MemFree(drag.data);
}

// Asks the target again on every call, even when it is unchanged, because its answer may depend on
// the position or the modifiers.
void DragUpdate(FrameId target) {
    if (target != s_dragTarget) {
        MoveState(&s_dragTarget, FRAME_STATE_DRAG_OVER, FRAME_MSG_DRAG_OVER, target);
        CloseTipFor(target);
    }
    // The answer starts at 0, so no target, or a target that writes nothing, means refusal. The
    // source is told just when the value differs from the saved one: -1, 0, 1, 1 gives it two
    // messages, 0 and 1.
    const int32_t saved = s_drag.accept;
    s_drag.accept = 0;
    if (CFrame* frame = s_dragTarget ? FrFind(s_dragTarget) : nullptr) {
        FrameDragMsg msg = DragMsg(s_dragTarget, 0, &s_drag.accept);
        FrSend(frame, FRAME_MSG_DRAG_QUERY, &msg, 0);
    }
    if (CFrame* dragFrame = FrCursorDragFrame()) {
        FrameDragFrameMsg msg = {s_drag.type, s_drag.data, s_drag.accept, s_last.modifiers, s_last.zero & 1};
        FrSend(dragFrame, FRAME_MSG_DRAG_FEEDBACK, &msg, 0);
    }
    if (CFrame* source = s_dragSource ? FrFind(s_dragSource) : nullptr) {
        if (s_drag.accept != saved) {
            FrameDragMsg msg = DragMsg(s_dragSource, s_drag.accept, nullptr);
            FrSend(source, FRAME_MSG_DRAG_ACCEPT_CHANGED, &msg, 0);
        }
    }
}

// A button event during a drag; true when it ended the drag.
bool DragButtonRule(const EventMouseData& e) {
    // The right button cancels a drag made with another button. For a drag made with the right
    // button itself, it follows the rule below.
    if (s_drag.button != BUTTON_RIGHT && (e.buttonState & (1u << BUTTON_RIGHT))) {
        s_drag.accept = 0;
        DragEnd();
        return true;
    }
    // A plain drag ends once its button is up, and a click-to-drop drag ends once its button is
    // down. For a left drag, buttonState 2 after the release means not held, so the plain drag
    // ends and the other kind goes on.
    const bool held = (e.buttonState >> s_drag.button) & 1;
    if (((s_drag.flags & FRAME_DRAG_CLICK_TO_DROP) != 0) != held)
        return false;
    // The target is asked once more, so the drop depends on its present answer and not on the one
    // from the last move.
    if (CFrame* frame = s_dragTarget ? FrFind(s_dragTarget) : nullptr) {
        s_drag.accept = 0;
        FrameDragMsg msg = DragMsg(s_dragTarget, 0, &s_drag.accept);
        FrSend(frame, FRAME_MSG_DRAG_QUERY, &msg, 0);
    }
    DragEnd();
    return true;
}

void Reevaluate(const EventMouseData& e) {
    // Cleared first, so a handler that changes frames during this pass can set it again for the
    // next replay.
    s_dirty = false;
    if (!FrameIsCursorShown() && !s_dispatch.Count())
        return;
    if (CFrame* tip = FrTipFrame(); tip && tip->parent)
        FrRectQueue(tip->parent, false);
    int32_t element = 0;
    // During a drag just the drop target is worked out. The return keeps the mouse focus where it
    // was, on the source.
    if (s_dragSource) {
        DragUpdate(HitTest(e, FRAME_MOUSE_ENABLE_DROP, &element));
        return;
    }
    const FrameId under = HitTest(e, FRAME_MOUSE_ENABLE_HOVER, &element);
    // While a button is held the focus stays put, and the frames holding the pressed buttons get
    // the moves, with inside telling whether the pointer is over them. With no button held the
    // focus follows the pointer.
    if (e.buttonState) {
        TFArray<FrameId> holders;
        HoldersOf(e.buttonState, &holders);
        for (const FrameId id : holders)
            SendMouse(id, FRAME_MSG_MOUSE_MOVE, e, EVENT_MOUSE_BUTTON_MOVE, id == under);
        CloseTipFor(under);
    } else {
        if (under != s_focus)
            SetMouseFocus(under);
        if (s_focus)
            SendMouse(s_focus, FRAME_MSG_MOUSE_MOVE, e, EVENT_MOUSE_BUTTON_MOVE, true);
    }
    // The handlers above may have moved or destroyed the focus frame, so it is checked again.
    // Element 0 tells the dialog code that the pointer is not on the focus frame.
    if (s_focus && FrFind(s_focus))
        FrDialogMove(e, under == s_focus ? element : 0);
}

void BroadcastInput() {
    FrBroadcast(FRAME_MSG_MOUSE_INPUT, 0, 0);
}

EventKeyData ButtonKey(const EventMouseData& e) {
    return {FRAME_KEY_MOUSE_FIRST + static_cast<uint32_t>(e.button), 0, 0, e.modifiers};
}

void OnMove(const EventInfo*, const void* data) {
    const EventMouseData e = *static_cast<const EventMouseData*>(data);
    const float dx = e.x - s_broadcastAt.x;
    const float dy = e.y - s_broadcastAt.y;
    // The distance is taken from the last broadcast, so small moves add up: 0.02 gives 0.0004 and
    // stays silent, 0.035 gives 0.001225 and broadcasts. The negated test also passes for the
    // infinite start value and for NaN, which infinity minus infinity gives.
    if (!(dx * dx + dy * dy < BROADCAST_DISTANCE_SQ)) {
        s_broadcastAt = {e.x, e.y};
        BroadcastInput();
    }
    FrCursorMouseMoved(e.x, e.y);
    Reevaluate(e);
    s_last = e;
}

void OnDown(const EventInfo* info, const void* data) {
    const EventMouseData e = *static_cast<const EventMouseData*>(data);
    BroadcastInput();
    // The extra buttons are handled as keys. They get no dispatch record, do not move the focus
    // and do not touch a drag.
    if (e.button == BUTTON_EXTRA1 || e.button == BUTTON_EXTRA2) {
        FrInputHandled(info, FrKeyDown(ButtonKey(e)) ? 1 : 0);
        return;
    }
    ASSERTMSG(e.button >= 0 && e.button < static_cast<int32_t>(BUTTON_EXTRA1), "(mouseButtonFlag & ~FRAME_MOUSE_ENABLE_BUTTONS) == 0");
    if (e.button < 0 || e.button >= static_cast<int32_t>(BUTTON_EXTRA1))
        return;
    const uint32_t flag = 1u << e.button;
    // Kept in step here because s_last is otherwise replaced only by a move, and a replay before
    // the next move must know which buttons are held.
    s_last.buttonState |= flag;
    // A press that ends the drag is used up. Any other press during a drag goes on as a normal
    // button event.
    if (s_dragSource && DragButtonRule(e)) {
        FrInputHandled(info, 1);
        return;
    }
    int32_t element = 0;
    const FrameId hit = HitTest(e, flag, &element);
    // A press on the ephemeral frame, inside it or on its parent keeps it. It is destroyed before
    // the focus moves and before the press is sent, so the pressed frame's handler already finds
    // it gone.
    if (s_ephemeral && hit != s_ephemeral && !(hit && FrameIsAncestor(s_ephemeral, hit))) {
        CFrame* ephemeral = FrFind(s_ephemeral);
        if (ephemeral && !(hit && ephemeral->parent && ephemeral->parent->id == hit))
            FrameDestroy(s_ephemeral);
    }
    // Just the first button down moves the focus. With the left button held, a right press has
    // buttonState 5 and flag 4, so it goes to the frame that has the focus.
    if (e.buttonState == flag && hit != s_focus)
        SetMouseFocus(hit && FrFind(hit) ? hit : 0);
    CFrame* focus = s_focus ? FrFind(s_focus) : nullptr;
    if (!focus)
        return;
    const FrameId focusId = s_focus;
    if (element)
        FrameActivatePopup(focusId);
    // Activating the popup may have destroyed the frame, so the pointer is fetched again.
    if (!(focus = FrFind(focusId)))
        return;
    // The record and the button bit are set before the message, so a handler that disables or
    // destroys its own frame leaves nothing held: FrMouseDisabled finds the record and removes it.
    s_dispatch.Add({static_cast<uint32_t>(e.button), focusId});
    focus->mouseButtons |= flag;
    FrameMouseMsg msg = MouseMsg(focus, e, e.button, true);
    FrInputHandled(info, FrSend(focus, FRAME_MSG_MOUSE_DOWN, &msg, 0) ? 1 : 0);
    if (s_focus == focusId && FrFind(focusId))
        FrDialogPress(e, element);
}

void OnUp(const EventInfo*, const void* data) {
    const EventMouseData e = *static_cast<const EventMouseData*>(data);
    BroadcastInput();
    if (e.button == BUTTON_EXTRA1 || e.button == BUTTON_EXTRA2) {
        FrKeyUp(ButtonKey(e));
        return;
    }
    if (e.button < 0 || e.button >= static_cast<int32_t>(BUTTON_EXTRA1))
        return;
    const uint32_t button = static_cast<uint32_t>(e.button);
    const uint32_t flag = 1u << button;
    s_last.buttonState &= ~flag;
    // The result is not used: even when this release ends the drag, the frame that took the press
    // must still get its button up below.
    if (s_dragSource)
        DragButtonRule(e);
    int32_t element = 0;
    const FrameId hit = HitTest(e, flag, &element);
    // The dialog hears the release while the focus is still on the frame that was pressed, before
    // the focus can move.
    if (s_focus && FrFind(s_focus))
        FrDialogRelease(e, hit == s_focus ? element : 0);
    // The focus is free to move once the last button is up and no drag runs. This happens before
    // the button-up messages, so the old frame loses the focus first and gets its release after
    // that.
    if (hit != s_focus && !e.buttonState && !s_dragSource)
        SetMouseFocus(hit && FrFind(hit) ? hit : 0);
    for (uint32_t i = 0; i < s_dispatch.Count();) {
        if (s_dispatch[i].button != button) {
            ++i;
            continue;
        }
        const FrameId id = s_dispatch[i].frame;
        // The record goes before the message, so a handler that destroys the frame does not cause
        // a second release. The handler may also change the array, which is why the scan starts
        // again at 0.
        s_dispatch.RemoveAt(i);
        if (CFrame* frame = FrFind(id)) {
            ASSERTMSG(frame->mouseButtons & flag, "m_buttonState & (1 << evt.button)");
            frame->mouseButtons &= ~flag;
            SendMouse(id, FRAME_MSG_MOUSE_UP, e, e.button, id == hit);
        }
        i = 0;
    }
    // With the cursor hidden, the focus is held only by the pressed buttons and is dropped with
    // the last record.
    if (!FrameIsCursorShown() && !s_dispatch.Count() && s_focus)
        SetMouseFocus(0);
}

void OnWheel(const EventInfo* info, const void* data) {
    const EventMouseData e = *static_cast<const EventMouseData*>(data);
    int32_t element = 0;
    // The wheel goes to the first frame in hit order that takes it, not to the mouse focus, and
    // the event's button value is passed on unchanged.
    const FrameId target = HitTest(e, FRAME_MOUSE_ENABLE_WHEEL, &element);
    if (CFrame* frame = target ? FrFind(target) : nullptr) {
        FrameMouseMsg msg = MouseMsg(frame, e, e.button, true);
        FrInputHandled(info, FrSend(frame, FRAME_MSG_MOUSE_WHEEL, &msg, 0) ? 1 : 0);
    }
}

void OnRelative(const EventInfo*, const void* data) {
    const EventMouseData e = *static_cast<const EventMouseData*>(data);
    BroadcastInput();
    ASSERTMSG(e.buttonState, "evt->buttonState");
    uint32_t width = 0;
    uint32_t height = 0;
    EventGetClientSize(&width, &height);
    TFArray<FrameId> holders;
    HoldersOf(e.buttonState, &holders);
    for (const FrameId id : holders) {
        if (CFrame* frame = FrFind(id)) {
            // A relative move has no pointer position, so no hit test is made and inside is 0. The
            // amounts are scaled by the client size, not the root size: 0.01 at a width of 800
            // gives 8.
            FrameMouseMsg msg = {EVENT_MOUSE_BUTTON_MOVE, 0,
                                 e.x * static_cast<float>(width), e.y * static_cast<float>(height),
                                 0, frame->mouseButtons, e.modifiers};
            FrSend(frame, FRAME_MSG_MOUSE_RELATIVE, &msg, 0);
        }
    }
}

void OnLeave(const EventInfo*, const void*) {
    // Dispatch records stay, so a button released after the pointer has left still reaches its
    // frame.
    if (s_focus)
        SetMouseFocus(0);
}

struct Binding {
    uint32_t id;
    EventHandler handler;
};
// One table serves FrMouseStart and FrMouseStop, so whatever is registered is also unregistered.
constexpr Binding BINDINGS[] = {
    {EVENT_MOUSE_RELATIVE, OnRelative}, {EVENT_MOUSE_DOWN, OnDown}, {EVENT_MOUSE_LEAVE, OnLeave},
    {EVENT_MOUSE_MOVE, OnMove},         {EVENT_MOUSE_UP, OnUp},     {EVENT_MOUSE_WHEEL, OnWheel},
};

}  // namespace

void FrMouseSetDirty() {
    s_dirty = true;
}

void FrMouseAttach(CFrame* frame) {
    s_dirty = true;
    if (!(frame->styles & FRAME_STYLE_EPHEMERAL))
        return;
    const FrameId id = frame->id;
    // A new ephemeral frame replaces the current one unless it lies inside it, so a nested one can
    // open without closing its ancestor.
    if (s_ephemeral && s_ephemeral != id && !FrameIsAncestor(s_ephemeral, id))
        FrameDestroy(s_ephemeral);
    // The destroy above can run handlers, so the new frame is recorded just if it still exists.
    if (FrFind(id))
        s_ephemeral = id;
}

// Takes the mouse roles away from a frame: a button up for each held button, sent as outside at
// the last position, then the drag as refused, the drop target role and the focus. Each step
// compares ids again because the handlers can change the state.
void FrMouseDisabled(CFrame* frame) {
    const FrameId id = frame->id;
    for (uint32_t i = 0; i < s_dispatch.Count() && FrFind(id);) {
        if (s_dispatch[i].frame != id) {
            ++i;
            continue;
        }
        const uint32_t button = s_dispatch[i].button;
        s_dispatch.RemoveAt(i);
        frame = FrFromId(id);
        frame->mouseButtons &= ~(1u << button);
        SendMouse(id, FRAME_MSG_MOUSE_UP, s_last, static_cast<int32_t>(button), false);
        i = 0;
    }
    if (s_dragSource == id) {
        s_drag.accept = 0;
        DragEnd();
    }
    if (s_dragTarget == id) {
        MoveState(&s_dragTarget, FRAME_STATE_DRAG_OVER, FRAME_MSG_DRAG_OVER, 0);
        CloseTipFor(0);
    }
    if (s_focus == id)
        SetMouseFocus(0);
}

void FrMouseDestroy(CFrame* frame) {
    const FrameId id = frame->id;
    if (s_ephemeral == id) {
        s_ephemeral = 0;
        // The nearest ephemeral ancestor takes over, so closing a nested frame leaves the outer
        // one to be closed by a later click or Escape.
        for (CFrame* f = frame->parent; f; f = f->parent) {
            if (f->styles & FRAME_STYLE_EPHEMERAL) {
                s_ephemeral = f->id;
                break;
            }
        }
    }
    FrMouseDisabled(frame);
    // Whatever a message above did, the frame holds no role any more.
    for (uint32_t i = s_dispatch.Count(); i-- > 0;)
        if (s_dispatch[i].frame == id)
            s_dispatch.RemoveAt(i);
    if (s_focus == id)
        s_focus = 0;
    if (s_dragTarget == id)
        s_dragTarget = 0;
    if (s_dragSource == id)
        s_dragSource = 0;
    frame->mouseButtons = 0;
    s_dirty = true;
}

// Handles one thing per call, a drag before the ephemeral frame. True means the key was used up
// here, false that it may go on.
bool FrMouseEscape() {
    if (s_dragSource) {
        FrameDragCancel();
        return true;
    }
    if (s_ephemeral) {
        FrameDestroy(s_ephemeral);
        return true;
    }
    return false;
}

// Hiding the cursor while a button is held keeps the focus; OnUp drops it after the last release.
void FrMouseCursorShown(bool shown) {
    if (shown)
        s_dirty = true;
    else if (!s_dispatch.Count() && s_focus)
        SetMouseFocus(0);
}

// The focus frame may change the value through the pointer it is sent. Without a focus frame the
// value comes back unchanged.
float FrMouseCursorDepth(float value) {
    if (CFrame* frame = s_focus ? FrFind(s_focus) : nullptr) {
        FrameMouseMsg msg = MouseMsg(frame, s_last, s_last.button, true);
        FrSend(frame, FRAME_MSG_CURSOR_DEPTH, &msg, &value);
    }
    return value;
}

bool FrMouseIsHeld() {
    return s_dispatch.Count() != 0;
}

void FrMouseReplay() {
    if (s_dirty)
        Reevaluate(s_last);
}

void FrMouseStart() {
    for (const Binding& binding : BINDINGS)
        EventRegister(binding.id, binding.handler, 0);
    s_dirty = true;
}

// Frees a copy still held by a drag and puts the state back to its starting values, without
// sending a message to frames.
void FrMouseStop() {
    for (const Binding& binding : BINDINGS)
        EventUnregister(binding.id, binding.handler);
    if (s_drag.ownedBytes)
        MemFree(s_drag.data);
    s_drag = Drag{};
    s_focus = s_ephemeral = s_dragSource = s_dragTarget = 0;
    s_last = {EVENT_MOUSE_BUTTON_MOVE, 0, INFINITY, INFINITY, 0, 0};
    s_broadcastAt = {INFINITY, INFINITY};
    s_dispatch.Free();
    s_dirty = false;
}

}  // namespace Frame

using namespace Frame;

const FrameMouseMsg* FrameMouseOverRecord(FrameParam p1) {
    // The parameter holds either the flag 0 or 1 or a pointer to a record, and a value above 1 is
    // taken as the pointer. For a flag, the record returned is one per thread and is overwritten
    // by the next such call.
    if (p1.Value() > 1)
        return p1.As<const FrameMouseMsg>();
    thread_local FrameMouseMsg s_over;
    s_over = {};
    s_over.inside = p1.U32();
    return &s_over;
}

void FrameMouseEnable(FrameId frameId, uint32_t bits) {
    if (CFrame* frame = FrInputValidate(frameId)) {
        // Keeps the low six bits and replaces the old set, so bits not passed are switched off.
        frame->mouseEnable = bits & 0x3F;
        s_dirty = true;
    }
}

uint32_t FrameMouseGetEnable(FrameId frameId) {
    CFrame* frame = FrInputValidate(frameId);
    return frame ? frame->mouseEnable : 0;
}

FrameId FrameGetMouseFocusFrame() {
    return s_focus;
}

Vec2 FrameGetMousePos() {
    return UiPoint(s_last);
}

void FrameDragStart(FrameId sourceFrameId, uint32_t button, uint32_t flags, uint32_t type, const void* data,
                    uint32_t byteCount) {
    ASSERTMSG(sourceFrameId, "sourceFrameId");
    if (!FrInputValidate(sourceFrameId))
        return;
    // A running drag ends first, as refused. Its handlers may destroy the new source, which is
    // checked again.
    if (s_dragSource) {
        s_drag.accept = 0;
        DragEnd();
        if (!FrFind(sourceFrameId))
            return;
    }
    s_drag = Drag{};
    s_drag.button = button;
    s_drag.flags = flags;
    s_drag.type = type;
    // -1 differs from the 0 that the first query starts from, so the source hears even a first
    // refusal as a change.
    s_drag.accept = -1;
    if (byteCount) {
        s_drag.data = MEM_ALLOC(MEM_ARENA_DEFAULT, byteCount, MEM_CATEGORY_UI);
        MemCopy(s_drag.data, data, byteCount);
        s_drag.ownedBytes = byteCount;
    } else {
        // Without a byte count the pointer is kept as it is, so what it points to must stay valid
        // while the drag runs.
        s_drag.data = const_cast<void*>(data);
    }
    s_dragSource = sourceFrameId;
    if (s_focus != sourceFrameId)
        SetMouseFocus(sourceFrameId);
    // Finds and asks the target at once, without waiting for a move. A handler may end the drag
    // here, so the broadcast below reads s_dragSource to tell whether it still runs.
    Reevaluate(s_last);
    CloseTipFor(0);
    FrameDragStateMsg state = {s_dragSource ? 1u : 0u, type, s_drag.data};
    FrBroadcast(FRAME_MSG_DRAG_STATE, &state, 0);
}

void FrameDragCancel() {
    if (!s_dragSource)
        return;
    // Answer 0 makes DragEnd send the end message but no drop.
    s_drag.accept = 0;
    DragEnd();
}

uint32_t FrameDragGetType() {
    return s_dragSource ? s_drag.type : 0;
}

int32_t FrameDragGetAccept() {
    return s_dragSource ? s_drag.accept : 0;
}

bool FrameIsDragSource(FrameId frameId) {
    return frameId && frameId == s_dragSource;
}
