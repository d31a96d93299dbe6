// Gamepad routing: registrations per button, bindings of physical buttons
// to logical ones (optionally under a held chord button), the record of which
// frame got each held button, and the two sticks with their dead zone.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"

#include <algorithm>
#include <cmath>

namespace Frame {

namespace {

constexpr uint32_t STICKS = 2;
// If one of a stick's four buttons is registered, the stick is in button mode and its axes are
// ignored.
constexpr uint32_t STICK_BUTTONS[STICKS][4] = {{23, 24, 25, 26}, {30, 31, 32, 33}};
// Axis events carry these numbers in their button field, in the order the components of raw and
// filtered follow.
constexpr uint32_t STICK_AXES[STICKS][2] = {{21, 22}, {28, 29}};
constexpr uint32_t STICK_BUTTON_MODE = 1;

// raw is the value as it came, filtered the one after the dead zone. Both are kept so that a
// repeated value and a change without effect can each be dropped.
struct Stick {
    float raw[2];
    float filtered[2];
    uint32_t flags;
};

struct Registration {
    uint32_t button;
    FrameId frame;
};

// Fixes at the press who gets the release and under which logical button, so later changes to
// bindings or registrations don't split the pair.
struct Press {
    uint32_t physical;
    FrameId frame;  // 0: nothing got the press
    uint32_t delivered;
};

// A stamp of 0 means the button isn't held. Of two held ones the higher stamp was pressed later.
struct Chord {
    uint32_t button;
    uint32_t stamp;
};

Stick s_sticks[STICKS];
// Stays at 0 or above and below 1.
float s_deadZone = 0.3f;
// FirstBinding searches by halves and relies on this order.
TFArray<FrameGamepadBinding> s_bindings;  // sorted by physical button
TFArray<Chord> s_chords;
uint32_t s_stampCounter;
TFArray<Registration> s_registrations;  // registration order
// One entry per held physical button, including presses that reached no frame.
TFArray<Press> s_pressed;

Chord* FindChord(uint32_t button) {
    for (Chord& chord : s_chords)
        if (chord.button == button)
            return &chord;
    return nullptr;
}

bool Registered(uint32_t button) {
    for (const Registration& reg : s_registrations)
        if (reg.button == button)
            return true;
    return false;
}

// Has to run after registrations change. Entering button mode zeroes the filtered values, so
// FrameGamepadGetStick doesn't keep reporting an old deflection.
void RecomputeStickModes() {
    for (uint32_t s = 0; s < STICKS; ++s) {
        bool buttons = false;
        for (uint32_t b : STICK_BUTTONS[s])
            buttons = buttons || Registered(b);
        if (buttons) {
            s_sticks[s].flags |= STICK_BUTTON_MODE;
            s_sticks[s].filtered[0] = s_sticks[s].filtered[1] = 0.0f;
        } else {
            s_sticks[s].flags &= ~STICK_BUTTON_MODE;
        }
    }
}

// Also false for id 0 and for a frame that no longer exists, so callers may use FrFromId after it.
bool Enabled(FrameId frameId) {
    CFrame* frame = frameId ? FrFind(frameId) : nullptr;
    return frame && FrIsEffectivelyEnabled(frame);
}

// The enabled registrant of button drawn on top, or 0.
FrameId BestFor(uint32_t button) {
    FrameId best = 0;
    for (const Registration& reg : s_registrations) {
        if (reg.button != button || !Enabled(reg.frame))
            continue;
        // The comparison is strict, so at equal draw order the earlier registration wins.
        if (!best || FrCacheDrawOrder(FrFromId(reg.frame)) > FrCacheDrawOrder(FrFromId(best)))
            best = reg.frame;
    }
    return best;
}

// Returns where physical starts, or where it would be inserted if it has no binding. With physical
// buttons 2, 5, 5, 9, button 5 gives 1, 6 gives 3 and 10 gives 4. Callers must compare the entry
// found.
uint32_t FirstBinding(uint32_t physical) {
    const FrameGamepadBinding* begin = s_bindings.Ptr();
    const FrameGamepadBinding* end = begin + s_bindings.Count();
    return static_cast<uint32_t>(std::lower_bound(begin, end, physical,
                                                  [](const FrameGamepadBinding& b, uint32_t p) {
                                                      return b.physical < p;
                                                  }) -
                                 begin);
}

// One step of the enumeration of the logical buttons of physical: the
// binding chosen from *position on (a chord held longest ago loses to one
// pressed later; no chord counts only when nothing else is chosen), or
// physical itself once the bindings are exhausted.
uint32_t NextLogical(uint32_t physical, uint32_t* position) {
    const uint32_t start = *position;
    if (start >= s_bindings.Count() || s_bindings[start].physical != physical)
        return physical;
    *position = start + 1;
    // Say a button has binding A without a chord and then B with one. While B's chord is held, the
    // step from A chooses B, and so does the step from B. When it isn't, the first step chooses A
    // and the second chooses nothing, which returns physical and ends the enumeration.
    const FrameGamepadBinding* chosen = nullptr;
    uint32_t bestStamp = 0;
    for (uint32_t i = start; i < s_bindings.Count() && s_bindings[i].physical == physical; ++i) {
        const FrameGamepadBinding& b = s_bindings[i];
        if (b.chord == FRAME_GAMEPAD_NONE) {
            if (!chosen)
                chosen = &b;
            continue;
        }
        const Chord* chord = FindChord(b.chord);
        if (chord && chord->stamp && chord->stamp > bestStamp) {
            chosen = &b;
            bestStamp = chord->stamp;
        }
    }
    return chosen ? chosen->logical : physical;
}

struct PadEvent {
    uint32_t device;
    uint32_t button;
    float value;
};

PadEvent ReadEvent(const EventInfo* info, const void* data) {
    // Data shorter than the struct gives an event of zeros instead of a read past its end.
    PadEvent e = {};
    if (info->bytes >= sizeof(e))
        MemCopy(&e, data, sizeof(e));
    return e;
}

void OnDown(const EventInfo* info, const void* data) {
    const PadEvent e = ReadEvent(info, data);
    FrBroadcast(FRAME_MSG_GAMEPAD_ACTIVE, 0, 0);
    if (Chord* chord = FindChord(e.button)) {
        // The counter skips 0 when it wraps, because a stamp of 0 would read as not held.
        if (!++s_stampCounter)
            ++s_stampCounter;
        chord->stamp = s_stampCounter;
    }
    // A repeated down without an up between is not delivered again, though it has renewed the
    // chord stamp and the activity message above.
    for (const Press& press : s_pressed)
        if (press.physical == e.button)
            return;
    // Starts with the frame registered for the physical button itself. A logical button takes over
    // if its frame is drawn higher; at equal order the physical one stays.
    Press press = {e.button, BestFor(e.button), e.button};
    uint32_t position = FirstBinding(e.button);
    for (;;) {
        const uint32_t logical = NextLogical(e.button, &position);
        if (logical == e.button)
            break;
        const FrameId candidate = BestFor(logical);
        if (!candidate)
            continue;
        if (!press.frame || FrCacheDrawOrder(FrFromId(candidate)) > FrCacheDrawOrder(FrFromId(press.frame))) {
            press.frame = candidate;
            press.delivered = logical;
        }
    }
    // Recorded before the message, so that a handler destroying the frame lets FrGamepadDestroy
    // clear this entry. A press without a frame is recorded too, so a frame registered while the
    // button is held doesn't get its repeats.
    s_pressed.Add(press);
    if (CFrame* frame = press.frame ? FrFind(press.frame) : nullptr) {
        FrameGamepadMsg msg = {press.delivered, 0};
        FrSend(frame, FRAME_MSG_GAMEPAD_DOWN, &msg, 0);
    }
}

void OnUp(const EventInfo* info, const void* data) {
    const PadEvent e = ReadEvent(info, data);
    if (Chord* chord = FindChord(e.button))
        chord->stamp = 0;
    for (uint32_t i = 0; i < s_pressed.Count(); ++i) {
        if (s_pressed[i].physical != e.button)
            continue;
        // Copied and removed first, since the handler may change the list.
        const Press press = s_pressed[i];
        s_pressed.RemoveAt(i);
        // A frame disabled or destroyed since the press gets no release.
        if (press.frame && Enabled(press.frame)) {
            FrameGamepadMsg msg = {press.delivered, 0};
            FrSend(FrFromId(press.frame), FRAME_MSG_GAMEPAD_UP, &msg, 0);
        }
        return;
    }
}

void OnAxis(const EventInfo* info, const void* data) {
    const PadEvent e = ReadEvent(info, data);
    for (uint32_t s = 0; s < STICKS; ++s) {
        for (uint32_t c = 0; c < 2; ++c) {
            if (STICK_AXES[s][c] != e.button)
                continue;
            Stick& stick = s_sticks[s];
            if ((stick.flags & STICK_BUTTON_MODE) || stick.raw[c] == e.value)
                return;
            stick.raw[c] = e.value;
            const float filtered = FrameGamepadFilter(e.value, s_deadZone);
            // Movement inside the dead zone ends here: from 0.1 to 0.2 both filter to 0 with a
            // zone of 0.3.
            if (filtered == stick.filtered[c])
                return;
            stick.filtered[c] = filtered;
            // A stick coming back to the centre doesn't count as activity, but its new position is
            // still broadcast.
            if (stick.filtered[0] != 0.0f || stick.filtered[1] != 0.0f)
                FrBroadcast(FRAME_MSG_GAMEPAD_ACTIVE, 0, 0);
            FrameGamepadStickMsg msg = {s, stick.filtered[0], stick.filtered[1]};
            FrBroadcast(FRAME_MSG_GAMEPAD_STICK, &msg, 0);
            return;
        }
    }
}

}  // namespace

void FrGamepadDestroy(CFrame* frame) {
    const FrameId id = frame->id;
    bool removed = false;
    // Runs backwards because removing an entry shifts the later ones down.
    for (uint32_t i = s_registrations.Count(); i-- > 0;) {
        if (s_registrations[i].frame == id) {
            s_registrations.RemoveAt(i);
            removed = true;
        }
    }
    // The entry stays with frame 0, since the button is still held. Its release is then taken
    // without a message.
    for (Press& press : s_pressed)
        if (press.frame == id)
            press.frame = 0;
    if (removed)
        RecomputeStickModes();
}

void FrGamepadStart() {
    EventRegister(EVENT_PAD_DOWN, OnDown, 0);
    EventRegister(EVENT_PAD_UP, OnUp, 0);
    EventRegister(EVENT_PAD_AXIS, OnAxis, 0);
}

// Handlers are removed before the lists they read are freed. Dead zone and sticks return to their
// starting values for a later start.
void FrGamepadStop() {
    EventUnregister(EVENT_PAD_DOWN, OnDown);
    EventUnregister(EVENT_PAD_UP, OnUp);
    EventUnregister(EVENT_PAD_AXIS, OnAxis);
    s_registrations.Free();
    s_pressed.Free();
    s_bindings.Free();
    s_chords.Free();
    s_stampCounter = 0;
    s_deadZone = 0.3f;
    for (Stick& stick : s_sticks)
        stick = Stick{};
}

}  // namespace Frame

using namespace Frame;

// Rescales what lies beyond the dead zone to the full range, so the output starts from 0 without a
// jump. With a zone of 0.3, 0.3 gives 0, 0.65 gives 0.5, -0.65 gives -0.5 and 2 is clamped to give
// 1. A zone of 1 or more returns 0 before the division.
float FrameGamepadFilter(float value, float deadZone) {
    const float v = std::clamp(value, -1.0f, 1.0f);
    const float a = std::fabs(v);
    if (deadZone >= a)
        return 0.0f;
    return std::copysign((a - deadZone) / (1.0f - deadZone), v);
}

void FrameGamepadRegister(FrameId frameId, uint32_t button) {
    if (!FrInputValidate(frameId))
        return;
    // A second registration of the same pair is ignored, so one pair has at most one entry.
    for (const Registration& reg : s_registrations)
        if (reg.frame == frameId && reg.button == button)
            return;
    s_registrations.Add({button, frameId});
    RecomputeStickModes();
}

void FrameGamepadUnregister(FrameId frameId, uint32_t button) {
    if (!FrInputValidate(frameId))
        return;
    for (uint32_t i = s_registrations.Count(); i-- > 0;)
        if (s_registrations[i].frame == frameId && s_registrations[i].button == button)
            s_registrations.RemoveAt(i);
    RecomputeStickModes();
}

// Held presses aren't touched: a frame that got the down still gets the up after it has
// unregistered.
void FrameGamepadUnregisterAll(FrameId frameId) {
    if (!FrInputValidate(frameId))
        return;
    for (uint32_t i = s_registrations.Count(); i-- > 0;)
        if (s_registrations[i].frame == frameId)
            s_registrations.RemoveAt(i);
    RecomputeStickModes();
}

void FrameGamepadSetBindings(const FrameGamepadBinding* buttonArray, uint32_t buttonCount) {
    ASSERTMSG(buttonArray, "buttonArray");
    ASSERTMSG(buttonCount, "buttonCount");
    // Replaces the whole set. Chord stamps start over at 0, so a chord button already held counts
    // again once it is pressed anew.
    s_bindings.SetCount(0);
    s_chords.SetCount(0);
    s_stampCounter = 0;
    if (buttonArray) {
        for (uint32_t i = 0; i < buttonCount; ++i) {
            s_bindings.Add(buttonArray[i]);
            const uint32_t chord = buttonArray[i].chord;
            if (chord != FRAME_GAMEPAD_NONE && !FindChord(chord))
                s_chords.Add({chord, 0});
        }
    }
    // Stable, so bindings of one physical button keep the caller's order, which decides between
    // several without a chord.
    std::stable_sort(s_bindings.begin(), s_bindings.end(),
                     [](const FrameGamepadBinding& a, const FrameGamepadBinding& b) { return a.physical < b.physical; });
    RecomputeStickModes();
}

// The pointer leads into the table and holds until the bindings are next set or freed. index is
// filled even when nothing is found, with the insertion position.
const FrameGamepadBinding* FrameGamepadFindBinding(uint32_t physical, uint32_t* index) {
    const uint32_t at = FirstBinding(physical);
    if (index)
        *index = at;
    return at < s_bindings.Count() && s_bindings[at].physical == physical ? &s_bindings[at] : nullptr;
}

void FrameGamepadSetDeadZone(float value) {
    // A value out of range leaves the old zone in force. The sticks aren't filtered anew; the zone
    // applies from the next axis change.
    if (value >= 0.0f && value < 1.0f)
        s_deadZone = value;
}

Vec2 FrameGamepadGetStick(uint32_t stick) {
    ASSERTMSG(stick < STICKS, "stick < arrsize(s_stickData)");
    if (stick >= STICKS)
        return {0.0f, 0.0f};
    return {s_sticks[stick].filtered[0], s_sticks[stick].filtered[1]};
}
