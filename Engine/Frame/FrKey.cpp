// Keyboard routing: the focus frame, key registrations and their precedence,
// the remap table, the record of which frame got each held key, the modal
// stack, and the input-method events forwarded to the focus frame.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Gr/GrDevice.h"

#include <algorithm>

namespace Frame {

namespace {

// Ids of the input-method events bound in BINDINGS. The candidate events share one handler and the
// reading events share another; each of these handlers tells its events apart by info->id.
constexpr uint32_t EVENT_IME_CANDIDATES_CHANGED = 10;
constexpr uint32_t EVENT_IME_CANDIDATES_CLOSED = 11;
constexpr uint32_t EVENT_IME_CANDIDATES_OPENED = 12;
constexpr uint32_t EVENT_IME_CHAR = 13;
constexpr uint32_t EVENT_IME_STATE = 14;
constexpr uint32_t EVENT_IME_READING = 15;
constexpr uint32_t EVENT_IME_READING_CLOSED = 16;
constexpr uint32_t EVENT_IME_SELECTION = 17;
constexpr uint32_t EVENT_IME_COMPOSITION = 18;
constexpr uint32_t IME_LANGUAGE_SIMPLIFIED_CHINESE = 3;
// Display mode 0's metrics switched while the Simplified Chinese input
// method is active.
constexpr uint32_t GR_MODE_WINDOWED = 0;
constexpr uint32_t GR_MODE_METRIC_IME_ACTIVE = 3;
constexpr uint32_t GR_MODE_METRIC_IME_UI = 5;
// Matches compares for equality, so modifier bits outside this mask must be stripped first or they
// would make every exact match fail.
constexpr uint32_t MODIFIER_MASK = KEY_MODIFIER_ALT | KEY_MODIFIER_CTRL | KEY_MODIFIER_SHIFT;

// Frames are held by id, so an entry that outlives its frame fails the lookup instead of dangling.
// One frame may have several entries on a key when their flags differ.
struct Registration {
    FrameId frame;
    uint32_t flags;
};

// What a key-up needs: the frame that got the key-down and the code it was given, which may be the
// remapped one rather than the pressed key.
struct Delivery {
    FrameId frame;
    uint32_t code;
    uint32_t flags;
};

// A zero frame means nobody has been chosen yet.
struct Choice {
    FrameId frame = 0;
    uint32_t flags = 0;
    uint32_t code = 0;
};

// Per key id (the key codes, then the bindable commands from 128), in
// registration order.
TFArray<Registration> s_registrations[FRAME_KEY_IDS];
// Set by the first non-repeat key-down and cleared by the key-up, so further non-repeat downs in
// between are swallowed.
bool s_pressed[KEYS];
TFArray<Delivery> s_deliveries[KEYS];
// Open modal frames, oldest first, and the focus each one saved.
TFArray<FrameId> s_modalStack;
// Runs parallel to s_modalStack: index i of both belongs to the same modal frame, so they must
// grow and shrink together. 0 means there is no focus to restore.
TFArray<FrameId> s_savedFocus;
uint32_t s_imeLanguage;

// A frame may receive keys when it is live, effectively enabled, and not shut out by the newest
// modal frame. The focus frame passes the modal test wherever it sits in the tree.
bool Eligible(FrameId frameId) {
    CFrame* frame = FrFind(frameId);
    if (!frame || !FrIsEffectivelyEnabled(frame))
        return false;
    if (frameId == FrameGetFocusFrame() || !s_modalStack.Count())
        return true;
    return FrameIsAncestor(s_modalStack[s_modalStack.Count() - 1], frameId);
}

int32_t DrawOrder(FrameId frameId) {
    CFrame* frame = FrFind(frameId);
    return frame ? FrCacheDrawOrder(frame) : 0;
}

// True when the candidate n takes precedence over the current choice c for
// the pressed key k.
bool TakesPrecedence(const Choice& c, const Choice& n, uint32_t k) {
    // The tests run from strongest to weakest and the first that separates the two decides. An
    // ineligible candidate never wins, and an ineligible current choice loses to any eligible
    // candidate.
    if (!Eligible(n.frame))
        return false;
    if (!c.frame || !Eligible(c.frame))
        return true;
    // The exclusive-or is nonzero only when exactly one side has the flag. The focus frame starts
    // with flags 0, so for F1 to F12 an explicit registration beats it; for other keys it would
    // need FRAME_KEY_PRIORITY.
    if (k >= INPUT_KEY_F1 && k < INPUT_KEY_F1 + 12 && ((c.flags ^ n.flags) & FRAME_KEY_REGISTERED))
        return (n.flags & FRAME_KEY_REGISTERED) != 0;
    if ((c.flags ^ n.flags) & FRAME_KEY_PRIORITY)
        return (n.flags & FRAME_KEY_PRIORITY) != 0;
    const FrameId focus = FrameGetFocusFrame();
    if (c.frame == focus)
        return false;
    if (n.frame == focus)
        return true;
    // A registration for an exact modifier combination beats one that takes any combination.
    if ((c.flags ^ n.flags) & FRAME_KEY_IGNORE_MODIFIERS)
        return (n.flags & FRAME_KEY_IGNORE_MODIFIERS) == 0;
    // Strictly greater, so on equal draw order the earlier registration stays chosen.
    return DrawOrder(n.frame) > DrawOrder(c.frame);
}

bool Matches(uint32_t flags, uint32_t k, uint32_t modifiers) {
    if (flags & FRAME_KEY_IGNORE_MODIFIERS)
        return true;
    // The match is exact: a CTRL registration does not fire for Ctrl+Shift. A modifier key counts
    // as requiring itself, so a registration of the Alt key without flags matches an event whose
    // only modifier is Alt.
    const uint32_t required = (((flags & FRAME_KEY_ALT) || k == INPUT_KEY_ALT) ? KEY_MODIFIER_ALT : 0) |
                              (((flags & FRAME_KEY_CTRL) || k == INPUT_KEY_CTRL) ? KEY_MODIFIER_CTRL : 0) |
                              (((flags & FRAME_KEY_SHIFT) || k == INPUT_KEY_SHIFT) ? KEY_MODIFIER_SHIFT : 0);
    return required == (modifiers & MODIFIER_MASK);
}

// Folds the registrations of code into the choice.
void Best(uint32_t code, uint32_t modifiers, uint32_t k, Choice* choice) {
    // code selects the list and may be a remapped id, while k stays the pressed key, so the
    // modifier and function-key rules go by what was physically pressed.
    for (const Registration& reg : s_registrations[code]) {
        if (!Matches(reg.flags, k, modifiers))
            continue;
        const Choice candidate = {reg.frame, reg.flags, code};
        if (TakesPrecedence(*choice, candidate, k))
            *choice = candidate;
    }
}

void RemoveRegistration(uint32_t key, uint32_t index) {
    s_registrations[key].RemoveAt(index);
}

// The focus frame when it may take keyboard input.
CFrame* EligibleFocus() {
    // Null when there is no focus or the focus frame is disabled; the character and input-method
    // messages to the focus are then dropped.
    const FrameId focus = FrameGetFocusFrame();
    return focus && Eligible(focus) ? FrFind(focus) : nullptr;
}

void OnKeyDown(const EventInfo* info, const void* data) {
    FrInputHandled(info, FrKeyDown(*static_cast<const EventKeyData*>(data)) ? 1 : 0);
}

void OnKeyUp(const EventInfo*, const void* data) {
    FrKeyUp(*static_cast<const EventKeyData*>(data));
}

void OnChar(const EventInfo* info, const void* data) {
    CFrame* focus = EligibleFocus();
    if (!focus)
        return;
    FrameKeyMsg msg;
    MemCopy(&msg, data, sizeof(msg));
    FrInputHandled(info, FrSend(focus, FRAME_MSG_CHAR, &msg, 0));
}

// Sends the same message as OnChar but does not report the event as handled.
void OnImeChar(const EventInfo*, const void* data) {
    if (CFrame* focus = EligibleFocus()) {
        FrameKeyMsg msg;
        MemCopy(&msg, data, sizeof(msg));
        FrSend(focus, FRAME_MSG_CHAR, &msg, 0);
    }
}

void OnImeState(const EventInfo* info, const void* data) {
    if (info->bytes < 3 * sizeof(uint32_t))
        return;
    uint32_t words[3];
    MemCopy(words, data, sizeof(words));
    // The stored language changes before anything is sent, so a receiver that calls
    // FrameKeyGetImeLanguage already sees the new one.
    const uint32_t old = s_imeLanguage;
    s_imeLanguage = words[2];
    // The metric is tested first so that the pair is switched once and not on each further state
    // event.
    if (words[2] == IME_LANGUAGE_SIMPLIFIED_CHINESE && words[0] == 0 &&
        !GrGetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_IME_ACTIVE)) {
        FrGraphics()->GrSetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_IME_ACTIVE, 1);
        FrGraphics()->GrSetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_IME_UI, 0);
    }
    if (CFrame* focus = EligibleFocus()) {
        FrameImeStateMsg msg = {words[1], words[2]};
        FrSend(focus, FRAME_MSG_IME_STATE, &msg, 0);
    }
    // The broadcast depends only on a change of language; it goes out even when no focus frame can
    // take the state message.
    if (old != s_imeLanguage) {
        FrameImeLanguageMsg msg = {old, s_imeLanguage};
        FrBroadcast(FRAME_MSG_IME_LANGUAGE, &msg, 0);
    }
}

void OnImeCandidates(const EventInfo* info, const void* data) {
    CFrame* focus = EligibleFocus();
    if (!focus)
        return;
    // The closed event needs no data, so it is handled before the size check.
    if (info->id == EVENT_IME_CANDIDATES_CLOSED) {
        FrSend(focus, FRAME_MSG_IME_CANDIDATES_CLOSED, 0, 0);
        return;
    }
    constexpr uint32_t HEAD = 8 * sizeof(uint32_t);
    if (info->bytes < HEAD)
        return;
    FrameImeCandidateMsg msg;
    MemCopy(&msg, data, HEAD);
    // The claimed length is cut to what the event really carries: with 100 bytes in all and a
    // 32-byte head, a claim of 200 becomes 68. The strings are not copied; the message points into
    // the event's data.
    msg.stringBytes = std::min(msg.stringBytes, info->bytes - HEAD);
    msg.strings = reinterpret_cast<const wchar*>(static_cast<const uint8_t*>(data) + HEAD);
    FrSend(focus,
           info->id == EVENT_IME_CANDIDATES_OPENED ? FRAME_MSG_IME_CANDIDATES_OPENED
                                                   : FRAME_MSG_IME_CANDIDATES_CHANGED,
           &msg, 0);
}

void OnImeReading(const EventInfo* info, const void* data) {
    CFrame* focus = EligibleFocus();
    if (!focus)
        return;
    constexpr uint32_t HEAD = 4 * sizeof(uint32_t);
    // Zeroed so that a closed event or one shorter than the head leaves count at 0, which is
    // reported below as the end of the reading.
    FrameImeReadingMsg msg = {};
    if (info->id == EVENT_IME_READING && info->bytes >= HEAD)
        MemCopy(&msg, data, HEAD);
    // Only whole four-byte characters count: a 26-byte event has 10 bytes after the head, which
    // allows at most 2.
    msg.count = std::min(msg.count, (info->bytes >= HEAD ? info->bytes - HEAD : 0) / 4);
    if (!msg.count) {
        FrSend(focus, FRAME_MSG_IME_READING_END, 0, 0);
        return;
    }
    msg.chars = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data) + HEAD);
    FrSend(focus, FRAME_MSG_IME_READING, &msg, 0);
}

void OnImeSelection(const EventInfo* info, const void* data) {
    CFrame* focus = EligibleFocus();
    if (!focus || info->bytes < sizeof(FrameImeSelectionMsg))
        return;
    FrameImeSelectionMsg msg;
    MemCopy(&msg, data, sizeof(msg));
    FrSend(focus, FRAME_MSG_IME_SELECTION, &msg, 0);
}

// The event's data: the eight head words, one word with the byte count of
// text and clauses, then both.
void OnImeComposition(const EventInfo* info, const void* data) {
    CFrame* focus = EligibleFocus();
    constexpr uint32_t HEAD = 9 * sizeof(uint32_t);
    if (!focus || info->bytes < HEAD)
        return;
    uint32_t head[9];
    MemCopy(head, data, sizeof(head));
    const uint8_t* rest = static_cast<const uint8_t*>(data) + HEAD;
    const uint32_t available = info->bytes - HEAD;
    // Rounded down to whole two-byte characters. With 39 bytes available and 21 claimed, the text
    // takes 20 and the clauses must fit into the remaining 19.
    const uint32_t textBytes = std::min(head[INPUT_COMPOSITION_TEXT_BYTES], available) & ~1u;
    const uint32_t clauseCount =
        std::min(head[INPUT_COMPOSITION_CLAUSES], (available - textBytes) / uint32_t(sizeof(FrameImeClause)));
    // The clauses follow the text at any alignment.
    TFArray<FrameImeClause> clauses;
    // This array is local and the message only borrows it, so the clause pointer is valid only
    // while the send below runs.
    clauses.SetCount(clauseCount);
    if (clauseCount)
        MemCopy(clauses.Ptr(), rest + textBytes, clauseCount * uint32_t(sizeof(FrameImeClause)));
    FrameImeCompositionMsg msg = {head[INPUT_COMPOSITION_START],
                                  head[INPUT_COMPOSITION_END],
                                  head[INPUT_COMPOSITION_CURSOR],
                                  head[INPUT_COMPOSITION_COMPOSING],
                                  head[INPUT_COMPOSITION_KOREAN],
                                  reinterpret_cast<const wchar*>(rest),
                                  textBytes / 2,
                                  clauseCount ? clauses.Ptr() : nullptr,
                                  clauseCount};
    FrSend(focus, FRAME_MSG_IME_COMPOSITION, &msg, 0);
}

struct Binding {
    uint32_t id;
    EventHandler handler;
};
// FrKeyStart and FrKeyStop both walk this table, so a handler added here is registered and
// unregistered without further changes.
constexpr Binding BINDINGS[] = {
    {EVENT_CHAR, OnChar},
    {EVENT_IME_CANDIDATES_CHANGED, OnImeCandidates},
    {EVENT_IME_CANDIDATES_CLOSED, OnImeCandidates},
    {EVENT_IME_CANDIDATES_OPENED, OnImeCandidates},
    {EVENT_IME_CHAR, OnImeChar},
    {EVENT_IME_STATE, OnImeState},
    {EVENT_IME_READING, OnImeReading},
    {EVENT_IME_READING_CLOSED, OnImeReading},
    {EVENT_IME_SELECTION, OnImeSelection},
    {EVENT_IME_COMPOSITION, OnImeComposition},
    {EVENT_KEY_DOWN, OnKeyDown},
    {EVENT_KEY_UP, OnKeyUp},
};

}  // namespace

// Picks one frame from the focus and the registrations of the key and its remapped id, then sends
// it the key-down. True means the key was consumed, which includes cases where no message is sent.
bool FrKeyDown(const EventKeyData& evt) {
    const uint32_t key = evt.code;
    ASSERTMSG(key < KEYS, "evt->key < arrsize(s_remapTable)");
    if (key >= KEYS)
        return false;
    // When the mouse part takes Escape, the key is not marked pressed here, so its key-up finds
    // nothing to do.
    if (key == INPUT_KEY_ESCAPE && FrMouseEscape())
        return true;
    if (!evt.repeat) {
        if (s_pressed[key])
            return true;
        s_pressed[key] = true;
    }
    const FrameId focus = FrameGetFocusFrame();
    Choice choice;
    // The focus frame competes without any registration, under the unmapped code and with no
    // flags.
    if (focus)
        choice = {focus, 0, key};
    Best(key, evt.modifiers, key, &choice);
    // Both lists feed the same choice. If key 10 maps to 130, registrations on 10 and on 130
    // compete, and the winner is told the code it registered for.
    const uint32_t mapped = FrameKeyGetRemapTable()[key];
    if (mapped != key && mapped < FRAME_KEY_IDS)
        Best(mapped, evt.modifiers, key, &choice);
    // The focus frame was entered unchecked, so it can still be the choice here while disabled.
    if (!choice.frame || !Eligible(choice.frame))
        return false;
    // Repeats go to the focus frame or to a registration with FRAME_KEY_REPEAT; for others they
    // are consumed silently. The choice is made afresh for each repeat.
    if (evt.repeat && !(choice.flags & FRAME_KEY_REPEAT) && choice.frame != focus)
        return true;
    // Recorded before the send, because the receiver may be destroyed by its own handler and
    // FrKeyDestroy must find the entry to drop it.
    if (!evt.repeat)
        s_deliveries[key].Add({choice.frame, choice.code, choice.flags});
    FrameKeyMsg msg = {choice.code, evt.repeat, evt.keyData, evt.modifiers};
    return FrSend(FrFromId(choice.frame), FRAME_MSG_KEY_DOWN, &msg, 0) != 0;
}

void FrKeyUp(const EventKeyData& evt) {
    const uint32_t key = evt.code;
    ASSERTMSG(key < KEYS, "evt->key < arrsize(s_remapTable)");
    if (key >= KEYS || !s_pressed[key])
        return;
    // Each entry is copied and removed before its send, since a handler may destroy frames and so
    // change this list.
    while (s_deliveries[key].Count()) {
        const Delivery delivery = s_deliveries[key][0];
        s_deliveries[key].RemoveAt(0);
        CFrame* frame = FrFind(delivery.frame);
        // Only existence and enabling count here, not the modal stack: a frame that got the
        // key-down still gets its key-up when a modal frame has opened meanwhile.
        if (!frame || !FrIsEffectivelyEnabled(frame))
            continue;
        FrameKeyMsg msg = {delivery.code, evt.repeat, evt.keyData, evt.modifiers};
        FrSend(frame, FRAME_MSG_KEY_UP, &msg, 0);
    }
    s_pressed[key] = false;
}

void FrKeyAttach(CFrame* frame) {
    if (!(frame->styles & FRAME_STYLE_MODAL))
        return;
    const FrameId focus = FrameGetFocusFrame();
    // The modal frame is on the stack before the old focus is killed, so eligibility tests made
    // during that call already respect it. The focus is saved even when 0 to keep the two arrays
    // in step.
    s_modalStack.Add(frame->id);
    s_savedFocus.Add(focus);
    if (focus)
        FrameKillFocus(focus);
}

void FrKeyDestroy(CFrame* frame) {
    const FrameId id = frame->id;
    if (frame->styles & FRAME_STYLE_MODAL) {
        ASSERTMSG(s_modalStack.Count(), "s_modalStack.Count()");
        // Searches from the newest down, as modal frames may close in any order. Without a match
        // index wraps to the largest value and fails the range test below.
        uint32_t index = s_modalStack.Count();
        while (index-- > 0 && s_modalStack[index] != id) {
        }
        ASSERTMSG(index != static_cast<uint32_t>(-1), "index != (unsigned)-1");
        if (index < s_modalStack.Count()) {
            const FrameId saved = s_savedFocus[index];
            s_modalStack.RemoveAt(index);
            s_savedFocus.RemoveAt(index);
            // Runs after both removals, so the closing frame no longer limits who is eligible when
            // the focus returns.
            if (saved && FrFind(saved) && saved != id)
                FrameSetFocus(saved);
        }
    }
    // Other modal frames may have saved this frame as their focus. The entry is zeroed, not
    // removed, to keep the indices parallel.
    for (FrameId& saved : s_savedFocus)
        if (saved == id)
            saved = 0;
    if (FrameGetFocusFrame() == id && FrFind(id))
        FrameKillFocus(id);
    FrameKeyUnregisterAll(id);
    for (TFArray<Delivery>& list : s_deliveries) {
        for (uint32_t i = list.Count(); i-- > 0;)
            if (list[i].frame == id)
                list.RemoveAt(i);
    }
}

void FrKeyStart() {
    for (const Binding& binding : BINDINGS)
        EventRegister(binding.id, binding.handler, 0);
}

void FrKeyStop() {
    for (const Binding& binding : BINDINGS)
        EventUnregister(binding.id, binding.handler);
    for (TFArray<Registration>& list : s_registrations)
        list.Free();
    for (uint32_t key = 0; key < KEYS; ++key) {
        s_deliveries[key].Free();
        s_pressed[key] = false;
    }
    s_modalStack.Free();
    s_savedFocus.Free();
    s_imeLanguage = 0;
}

}  // namespace Frame

using namespace Frame;

void FrameKeyRegister(FrameId frameId, uint32_t key, uint32_t flags) {
    if (!FrInputValidate(frameId))
        return;
    ASSERTMSG(key < FRAME_KEY_IDS, "key < FRAME_KEY_IDS");
    if (key >= FRAME_KEY_IDS)
        return;
    // Marks an explicit registration, which sets it apart from the focus frame's implicit claim
    // with flags 0.
    flags |= FRAME_KEY_REGISTERED;
    TFArray<Registration>& list = s_registrations[key];
    for (uint32_t i = list.Count(); i-- > 0;) {
        if (list[i].frame != frameId)
            continue;
        // An entry that ignores modifiers already covers every combination, so it absorbs later
        // registrations of the same frame. Conversely, registering with that flag removes the
        // frame's narrower entries: CTRL and ALT entries collapse into one.
        if (list[i].flags == flags || (list[i].flags & FRAME_KEY_IGNORE_MODIFIERS))
            return;
        if (flags & FRAME_KEY_IGNORE_MODIFIERS)
            RemoveRegistration(key, i);
    }
    list.Add({frameId, flags});
}

void FrameKeyUnregister(FrameId frameId, uint32_t key, uint32_t flags) {
    if (!FrInputValidate(frameId) || key >= FRAME_KEY_IDS)
        return;
    TFArray<Registration>& list = s_registrations[key];
    // Flags must match exactly apart from FRAME_KEY_REGISTERED, so asking for CTRL does not remove
    // an entry that ignores modifiers. Walking backwards keeps the indices still to be visited
    // valid.
    for (uint32_t i = list.Count(); i-- > 0;)
        if (list[i].frame == frameId && (list[i].flags & ~FRAME_KEY_REGISTERED) == (flags & ~FRAME_KEY_REGISTERED))
            RemoveRegistration(key, i);
}

void FrameKeyUnregisterAll(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    for (uint32_t key = 0; key < FRAME_KEY_IDS; ++key) {
        TFArray<Registration>& list = s_registrations[key];
        for (uint32_t i = list.Count(); i-- > 0;)
            if (list[i].frame == frameId)
                RemoveRegistration(key, i);
    }
}

bool FrameKeyIsRegistered(FrameId frameId, uint32_t key, uint32_t flags) {
    if (!frameId || key >= FRAME_KEY_IDS)
        return false;
    // Tests for an identical registration, not for coverage: an entry that ignores modifiers is
    // not found when asked with CTRL.
    for (const Registration& reg : s_registrations[key])
        if (reg.frame == frameId && (reg.flags & ~FRAME_KEY_REGISTERED) == (flags & ~FRAME_KEY_REGISTERED))
            return true;
    return false;
}

// Enumerates the keys mapped to keyId. The caller starts enumIndex at 0 and passes it back
// unchanged: if entries 5 and 9 both hold keyId, successive calls yield 5, then 9, then false.
// After false, osKey is no match.
bool FrameKeyGetOsKey(uint32_t keyId, uint32_t* enumIndex, uint32_t* osKey) {
    ASSERTMSG(enumIndex, "enumIndex");
    ASSERTMSG(osKey, "osKey");
    if (!enumIndex || !osKey)
        return false;
    const uint32_t* table = FrameKeyGetRemapTable();
    while (*enumIndex < FRAME_KEY_BINDINGS) {
        const uint32_t index = (*enumIndex)++;
        *osKey = index;
        if (table[index] == keyId)
            return true;
    }
    return false;
}

// Asks the event layer rather than s_pressed, so the answer does not depend on how the key was
// routed here.
bool FrameIsKeyDown(uint32_t key) {
    return EventIsKeyDown(key) != 0;
}

// True as soon as one of the keys mapped to keyId is down; false when none is mapped.
bool FrameKeyIsHeld(uint32_t keyId) {
    uint32_t index = 0, key = 0;
    while (FrameKeyGetOsKey(keyId, &index, &key))
        if (FrameIsKeyDown(key))
            return true;
    return false;
}

uint32_t FrameKeyGetImeLanguage() {
    return s_imeLanguage;
}
