/*
 * Turns input records into events on a context's queue and answers questions about keyboard, mouse
 * and window state. EventPumpOs drives the flow: it pumps messages, then drains the records
 * through EventTranslateInput, which brings s_state up to date before posting events that depend
 * on it. A second copy, s_mirror, is filled from event data by EventMirrorUpdate, so queries that
 * read it lag behind s_state until the matching event is passed there. Mouse capture links the two
 * directions: EventCaptureMouse sets a mask that translation reads, and a button release, a lost
 * capture or EventReleaseCapture clears it. A size record must come before mouse positions mean
 * anything, because they are divided by the client size.
 */
#include "Engine/Event/EventOs.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Event/Event.h"
#include "Engine/Input/InputApi.h"
#include "Engine/Input/InputJoy.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rounded up so that a key count that is not a multiple of 32 still gets a word for its last bits.
constexpr uint32_t KEY_WORDS = (KEYS + 31) / 32;
// Must stay above the highest virtual button number used below: hats take 44 to 59, stick axes 60
// to 71 and sliders 72 and 73.
constexpr uint32_t PAD_BUTTONS = 256;

// Input state as of the last translated record; it runs ahead of what the event handlers have
// seen.
struct Translation {
    uint32_t keys[KEY_WORDS];
    uint32_t buttonState;
    uint32_t width;
    uint32_t height;
    float x;
    float y;
    // One bit per button that holds the capture. Any bit set switches mouse moves from absolute
    // positions to relative deltas.
    uint32_t captureMask;
    // Indexed by the virtual button number, not by the gamepad id that the device's map turns it
    // into.
    uint32_t padButtons[PAD_BUTTONS / 32];
};

// Input state as of the last event given to EventMirrorUpdate. Positions are shares of the client
// size, and x and y can be infinite after a press made during capture.
struct Mirror {
    uint32_t keys[KEY_WORDS];
    float x;
    float y;
    uint32_t buttonState;
    uint32_t width;
    uint32_t height;
    // Words 1 and 2 of event 14, or whatever EventSetLayout stored last.
    uint32_t layout[2];
};

Translation s_state;
Mirror s_mirror;
// When set, takes the place of the calling thread's context queue for capture events; see
// ContextQueue.
Event::CIQueue* s_captureQueue;

// Game pads: the device description of the input layer gives the
// thresholds, the slider scale and the gamepad ids; stick values are signed
// 16-bit.
constexpr float PAD_AXIS_SCALE = 1.0f / 32768.0f;
// Turns a positive stick threshold into the one for the opposite direction, a hair nearer zero:
// 0.5 becomes about -0.499985.
constexpr float PAD_NEGATIVE = -0.9999695f;

// Bit i lives in word i / 32, so number 70 is bit 6 of word 2. There is no range check here or in
// BitSet; callers must check the number first.
bool BitGet(const uint32_t* bits, uint32_t i) {
    return (bits[i >> 5] >> (i & 31)) & 1;
}
void BitSet(uint32_t* bits, uint32_t i, bool on) {
    if (on)
        bits[i >> 5] |= 1u << (i & 31);
    else
        bits[i >> 5] &= ~(1u << (i & 31));
}

// Reads SDL's modifier state at the moment of posting, since the records passed in here are not
// consulted for it.
uint32_t Modifiers() {
    const SDL_Keymod mod = SDL_GetModState();
    return ((mod & KMOD_ALT) ? EVENT_MOD_ALT : 0) | ((mod & KMOD_CTRL) ? EVENT_MOD_CTRL : 0) |
           ((mod & KMOD_SHIFT) ? EVENT_MOD_SHIFT : 0);
}

// Maps client pixels to shares of the window with y growing upwards: in an 800 by 600 window,
// (200, 150) becomes (0.25, 0.75). A zero width or height gives 0 instead of a division by zero.
void AbsolutePos(int32_t px, int32_t py, float* x, float* y) {
    *x = s_state.width ? static_cast<float>(px) / static_cast<float>(s_state.width) : 0.0f;
    *y = s_state.height ? 1.0f - static_cast<float>(py) / static_cast<float>(s_state.height) : 0.0f;
}

// The event takes its button mask from s_state, so callers must set or clear the button's bit
// before calling this.
void PostMouse(Event::CIQueue* queue, uint32_t id, int32_t button, float x, float y, uint32_t flags = 0) {
    EventMouseData data = {button, flags, x, y, s_state.buttonState, Modifiers()};
    EventQueuePost(queue, id, sizeof(data), &data);
}

// Bit 30 of keyData is also passed on as flag 0x4000. The release sent on deactivation,
// 0xC0000001, has that bit set and so carries the flag.
void PostKey(Event::CIQueue* queue, uint32_t id, uint32_t code, uint32_t keyData) {
    EventKeyData data = {code, (keyData & (1u << 30)) ? 0x4000u : 0u, keyData, Modifiers()};
    EventQueuePost(queue, id, sizeof(data), &data);
}

// State 0 announces that a capture began, 1 that a button's capture or the whole capture ended.
// Without a queue nothing is posted.
void PostCapture(Event::CIQueue* queue, uint32_t state) {
    if (queue)
        EventQueuePost(queue, EVENT_CAPTURE, sizeof(state), &state);
}

// Capture calls come from code that has no queue at hand, so the queue is looked up through the
// calling thread's module-slot table. A thread without a table or an event context yields null,
// which PostCapture accepts.
Event::CIQueue* ContextQueue() {
    if (s_captureQueue)
        return s_captureQueue;
    PropContext* prop = PropContextGet();
    Event::CContext* context = prop ? static_cast<Event::CContext*>(prop->slot[PROP_SLOT_EVENT]) : nullptr;
    return context ? &context->m_queue : nullptr;
}

// Posts a release only for a key recorded as down, so a second release of the same key is dropped.
// The range check must come first because BitGet does none.
void KeyUp(Event::CIQueue* queue, uint32_t key, uint32_t keyData) {
    if (key >= KEYS)
        return;
    if (!BitGet(s_state.keys, key)) {
        // Shift is the exception: a release with no recorded press first gets a made-up press with
        // zero key data, so handlers still see a pair.
        if (key != INPUT_KEY_SHIFT)
            return;
        PostKey(queue, EVENT_KEY_DOWN, key, 0);
    }
    BitSet(s_state.keys, key, false);
    PostKey(queue, EVENT_KEY_UP, key, keyData);
}

// An input-method record's block becomes the event's data (its head, then
// what follows it); the block is freed.
void PostBlock(Event::CIQueue* queue, const InputRecord& record) {
    const uint32_t* head = reinterpret_cast<const uint32_t*>(record.c);
    if (!head)
        return;
    switch (record.type) {
        case INPUT_EVENT_CANDIDATE_OPEN:
        case INPUT_EVENT_CANDIDATE_CHANGE:
            // The last word of the head holds the byte count of what follows it, so the event size
            // is the head plus that count. The reading case below works the same way.
            EventQueuePost(queue, record.type == INPUT_EVENT_CANDIDATE_OPEN ? 10 : 12,
                           INPUT_CANDIDATE_HEAD_WORDS * 4 + head[INPUT_CANDIDATE_HEAD_WORDS - 1], head);
            break;
        case INPUT_EVENT_READING:
            EventQueuePost(queue, 15, INPUT_READING_HEAD_WORDS * 4 + head[INPUT_READING_HEAD_WORDS - 1], head);
            break;
        default: {
            // The head, one word with the byte count of text and clauses, then both.
            uint32_t first[INPUT_COMPOSITION_HEAD_WORDS + 1];
            // The fixed part grows by one word: 12 bytes of text and 8 of clauses put 20 there,
            // and those 20 bytes follow it in the event.
            memcpy(first, head, INPUT_COMPOSITION_HEAD_WORDS * 4);
            const uint32_t bytes = head[INPUT_COMPOSITION_TEXT_BYTES] + head[INPUT_COMPOSITION_CLAUSE_BYTES];
            first[INPUT_COMPOSITION_HEAD_WORDS] = bytes;
            EventQueuePost(queue, 18, sizeof(first), first, bytes, head + INPUT_COMPOSITION_HEAD_WORDS);
            break;
        }
    }
    // Every record type that reaches this point hands over its block, so record.c must not be used
    // after this call.
    InputBlockFree(record.c);
}

// The gamepad id that the device's map gives an axis or virtual button
// number.
uint32_t PadId(const InputJoyDeviceDesc& desc, uint32_t number) {
    // The count is capped at the map's real size; numbers beyond the map are passed through
    // unchanged.
    const uint32_t size = desc.idCount < INPUT_JOY_ID_MAP_SIZE ? desc.idCount : INPUT_JOY_ID_MAP_SIZE;
    return number < size ? desc.idMap[number] : number;
}

void PadPost(Event::CIQueue* queue, uint32_t id, uint32_t device, uint32_t padId, float value) {
    EventPadData data = {device, padId, value};
    EventQueuePost(queue, id, sizeof(data), &data);
}

// A virtual button of an axis or hat pressed (37) or released (38): kept by
// its number, posted with its gamepad id.
void PadVirtual(Event::CIQueue* queue, uint32_t id, uint32_t device, const InputJoyDeviceDesc& desc,
                uint32_t number, float value) {
    BitSet(s_state.padButtons, number, id == 37);
    PadPost(queue, id, device, PadId(desc, number), value);
}

// Axes 0 to 5 are sticks with two virtual buttons each, 6 and 7 are sliders with one. The record
// holds the new raw value in x and the previous one in y, and a button changes only when the value
// crosses a threshold between the two.
void PadAxis(Event::CIQueue* queue, const InputRecord& record) {
    const uint32_t device = record.a;
    const uint32_t axis = record.b;
    if (axis >= 8)
        return;
    const InputJoyDeviceDesc& desc = InputJoyGetDeviceDesc(device);
    const bool isSlider = axis >= 6;
    // Sliders are unsigned 16-bit and take the device's scale; the sticks
    // are signed 16-bit, scaled to the same share of their travel.
    const float scale = isSlider ? desc.scale : PAD_AXIS_SCALE;
    // The cast picks the signedness: raw 0xC000 is 49152 on a slider but -16384, thus -0.5 after
    // scaling, on a stick.
    const float rawNew = isSlider ? static_cast<float>(static_cast<uint16_t>(record.x))
                                  : static_cast<float>(static_cast<int16_t>(record.x));
    const float rawOld = isSlider ? static_cast<float>(static_cast<uint16_t>(record.y))
                                  : static_cast<float>(static_cast<int16_t>(record.y));
    const float value = rawNew * scale;
    const float previous = rawOld * scale;
    // The axis event goes out for every accepted record, ahead of any button event derived from
    // it.
    PadPost(queue, 39, device, PadId(desc, axis), value);
    const float press = desc.thresholds[isSlider ? 2 : 0];
    const float release = desc.thresholds[isSlider ? 3 : 1];
    // Axis 0 owns buttons 60 and 61, axis 5 owns 70 and 71, and the sliders own 72 and 73.
    const uint32_t first = isSlider ? 72 + (axis - 6) : 60 + axis * 2;
    bool changed = false;
    const bool firstDown = BitGet(s_state.padButtons, first);
    // Both the crossing and the stored bit must agree, so a value wavering around the press
    // threshold does not press twice without a release in between.
    if (previous < press && value >= press && !firstDown) {
        PadVirtual(queue, 37, device, desc, first, value);
        changed = true;
    } else if (previous > release && value <= release && firstDown) {
        PadVirtual(queue, 38, device, desc, first, value);
        changed = true;
    }
    if (!isSlider) {
        // The second button is the stick's negative direction, hence the reversed comparisons. It
        // is tested apart from the first, so one jump from end to end can release one button and
        // press the other.
        const uint32_t second = first + 1;
        const bool secondDown = BitGet(s_state.padButtons, second);
        const float nPress = press * PAD_NEGATIVE;
        const float nRelease = release * PAD_NEGATIVE;
        if (previous > nPress && value <= nPress && !secondDown)
            PadVirtual(queue, 37, device, desc, second, value);
        else if (previous < nRelease && value >= nRelease && secondDown)
            PadVirtual(queue, 38, device, desc, second, value);
    } else if (!changed) {
        // Nothing changed above, so this is a threshold crossed while the button was already in
        // that state. With press at 0.5 and release at 0.2, going 0.6, 0.4, 0.6 crosses press
        // while still held, and going 0.3, 0.1 crosses release without ever having pressed; both
        // give a click.
        const bool down = BitGet(s_state.padButtons, first);
        if ((previous < press && value >= press && down) || (previous > release && value <= release && !down)) {
            // A click of the id after the slider's own.
            const uint32_t click = PadId(desc, first) + 1;
            // Press and release are posted together and leave padButtons untouched, so the click
            // never counts as held.
            PadPost(queue, 37, device, click, value);
            PadPost(queue, 38, device, click, value);
        }
    }
}

// Hats are numbered 8 to 11 and take four buttons each: hat 8 has 44 to 47, hat 11 has 56 to 59.
// Comparing the old and new directions means that going from up to up-right presses only right.
void PadHat(Event::CIQueue* queue, const InputRecord& record) {
    if (record.b < 8 || record.b > 11)
        return;
    const InputJoyDeviceDesc& desc = InputJoyGetDeviceDesc(record.a);
    const uint32_t base = 44 + (record.b - 8) * 4;
    const uint32_t now = InputHatDirections(static_cast<uint32_t>(record.x));
    const uint32_t before = InputHatDirections(static_cast<uint32_t>(record.y));
    static const uint32_t bits[4] = {INPUT_HAT_UP, INPUT_HAT_DOWN, INPUT_HAT_RIGHT, INPUT_HAT_LEFT};
    // Releases are posted before presses, so a turn from up to left never shows both directions
    // held. The order of bits fixes which button number each direction gets.
    for (uint32_t i = 0; i < 4; ++i)
        if ((before & bits[i]) && !(now & bits[i]))
            PadVirtual(queue, 38, record.a, desc, base + i, 0.0f);
    // A hat has no travel of its own, so a press reports the value that a slider at its full raw
    // 65535 would give.
    for (uint32_t i = 0; i < 4; ++i)
        if ((now & bits[i]) && !(before & bits[i]))
            PadVirtual(queue, 37, record.a, desc, base + i, desc.scale * 65535.0f);
}

}  // namespace

uint32_t EventOsRecordsFromSdl(const SDL_Event& event, InputRecord* records, uint32_t max) {
    return InputRecordsFromSdl(event, records, max);
}

// Translates one record into zero or more events. Records that would repeat a known mouse state,
// or that carry a number out of range, are dropped, and unknown types are ignored.
void EventTranslateInput(const InputRecord& record, Event::CIQueue* queue) {
    switch (record.type) {
        // Control codes below 32 and code 127 give no character event; Enter (13), for one, is
        // seen only through its key events.
        case INPUT_EVENT_CHAR:
            if (record.a >= 32 && record.a != 127)
                PostKey(queue, EVENT_CHAR, record.a & 0xffff, record.b);
            break;
        case 2:
        case 3:
        case 6:
        case 10: {
            const uint32_t id = record.type == 2 ? 8 : record.type == 3 ? 9 : record.type == 6 ? 11 : 16;
            EventQueuePost(queue, id, 0, nullptr);
            break;
        }
        case INPUT_EVENT_CANDIDATE_OPEN:
        case INPUT_EVENT_CANDIDATE_CHANGE:
        case INPUT_EVENT_READING:
        case INPUT_EVENT_COMPOSITION:
            PostBlock(queue, record);
            break;
        case 7:
            if (record.a >= 32 && record.a != 127)
                PostKey(queue, 13, record.a & 0xffff, record.b);
            break;
        case 8:
        case 11: {
            // The order matters to EventMirrorUpdate, which reads words 1 and 2 of event 14 as the
            // layout pair.
            uint32_t words[3] = {static_cast<uint32_t>(record.x), record.a, record.b};
            EventQueuePost(queue, record.type == 8 ? 14 : 17, sizeof(words), words);
            break;
        }
        case INPUT_EVENT_KEY_DOWN:
            if (record.a < KEYS) {
                // The bit is not tested first, so each repeated key-down record posts another
                // event.
                BitSet(s_state.keys, record.a, true);
                PostKey(queue, EVENT_KEY_DOWN, record.a, record.b);
            }
            break;
        case INPUT_EVENT_KEY_UP:
            KeyUp(queue, record.a, record.b);
            break;
        case INPUT_EVENT_KILL_FOCUS:
            EventQueuePost(queue, 22, 0, nullptr);
            break;
        case INPUT_EVENT_MOUSE_DOWN: {
            const uint32_t b = record.a;
            // A press of a button already held is ignored, which keeps presses and releases
            // paired.
            if (b >= EVENT_MOUSE_BUTTONS || (s_state.buttonState & (1u << b)))
                break;
            // During capture there is no absolute position, so infinity marks it as unknown. It
            // also differs from any real position, so the first move after the capture is not
            // dropped as unchanged.
            if (s_state.captureMask)
                s_state.x = s_state.y = INFINITY;
            else
                AbsolutePos(record.x, record.y, &s_state.x, &s_state.y);
            s_state.buttonState |= 1u << b;
            PostMouse(queue, 24, static_cast<int32_t>(b), s_state.x, s_state.y, record.b & 1);
            break;
        }
        case INPUT_EVENT_MOUSE_LEAVE:
            EventQueuePost(queue, 25, 0, nullptr);
            break;
        case INPUT_EVENT_MOUSE_MOVE: {
            // During capture the record's a and b are signed pixel deltas and go out as event 23:
            // 8 pixels right in an 800 wide window is 0.01, and down is negative. The stored
            // position stays as it was.
            if (s_state.captureMask) {
                const float dx = s_state.width ? static_cast<float>(static_cast<int32_t>(record.a)) / s_state.width : 0;
                const float dy =
                    s_state.height ? -static_cast<float>(static_cast<int32_t>(record.b)) / s_state.height : 0;
                PostMouse(queue, 23, EVENT_MOUSE_BUTTON_MOVE, dx, dy);
                break;
            }
            float x, y;
            AbsolutePos(record.x, record.y, &x, &y);
            // A move that ends where the pointer already was posts nothing.
            if (x == s_state.x && y == s_state.y)
                break;
            s_state.x = x;
            s_state.y = y;
            PostMouse(queue, 26, EVENT_MOUSE_BUTTON_MOVE, x, y);
            break;
        }
        case INPUT_EVENT_MOUSE_UP: {
            const uint32_t b = record.a;
            if (b >= EVENT_MOUSE_BUTTONS || !(s_state.buttonState & (1u << b)))
                break;
            // Only a button that holds the capture gives it up here. The lock lasts until the last
            // such button is released, and the capture event precedes the button's own release
            // event.
            if (s_state.captureMask & (1u << b)) {
                s_state.captureMask &= ~(1u << b);
                if (!s_state.captureMask)
                    InputMouseLockEnd();
                PostCapture(queue, 1);
            }
            // Tested again after the mask may have been cleared, so the release that ends the
            // capture already carries a real position.
            if (!s_state.captureMask)
                AbsolutePos(record.x, record.y, &s_state.x, &s_state.y);
            s_state.buttonState &= ~(1u << b);
            PostMouse(queue, 27, static_cast<int32_t>(b), s_state.x, s_state.y);
            break;
        }
        case INPUT_EVENT_CAPTURE_LOST:
            if (s_state.captureMask) {
                s_state.captureMask = 0;
                InputMouseLockEnd();
                PostCapture(queue, 1);
            }
            // No release records can be counted on once the capture is gone, so each held button
            // is released here at the last known position. With buttons 0 and 2 held, the first
            // event reports mask 4 and the second 0. A late release record then finds its bit
            // clear and is dropped.
            for (uint32_t b = 0; b < EVENT_MOUSE_BUTTONS; ++b) {
                if (s_state.buttonState & (1u << b)) {
                    s_state.buttonState &= ~(1u << b);
                    PostMouse(queue, 27, static_cast<int32_t>(b), s_state.x, s_state.y);
                }
            }
            break;
        case INPUT_EVENT_MOUSE_WHEEL:
            if (s_state.captureMask)
                break;
            AbsolutePos(record.x, record.y, &s_state.x, &s_state.y);
            // The button field carries the record's wheel value as a signed number instead of a
            // button.
            PostMouse(queue, 28, static_cast<int32_t>(record.a), s_state.x, s_state.y);
            break;
        case INPUT_EVENT_MOVE: {
            int32_t pos[2] = {record.x, record.y};
            EventQueuePost(queue, EVENT_WINDOW_MOVED, sizeof(pos), pos);
            break;
        }
        case INPUT_EVENT_ACTIVATE_APP: {
            uint32_t active = record.a ? 1 : 0;
            EventQueuePost(queue, EVENT_ACTIVATE, sizeof(active), &active);
            break;
        }
        case INPUT_EVENT_ACTIVATE:
            // Losing activation releases every key still recorded as down; otherwise a key let go
            // while another window is active would stay down. Gaining activation changes no key.
            if (!record.a)
                for (uint32_t key = 0; key < KEYS; ++key)
                    if (BitGet(s_state.keys, key))
                        KeyUp(queue, key, 0xC0000001u);
            break;
        case INPUT_EVENT_SET_FOCUS:
            EventQueuePost(queue, 31, 0, nullptr);
            break;
        case INPUT_EVENT_SIZE: {
            // Negative sizes become 0, which AbsolutePos handles. The new size applies at once to
            // the mouse records that follow, while s_mirror gets it only with event 32.
            s_state.width = record.x > 0 ? static_cast<uint32_t>(record.x) : 0;
            s_state.height = record.y > 0 ? static_cast<uint32_t>(record.y) : 0;
            uint32_t size[2] = {s_state.width, s_state.height};
            EventQueuePost(queue, 32, sizeof(size), size);
            break;
        }
        case INPUT_EVENT_TABLET: {
            // Record word a packs two fields: 0x103 gives 3 from the low byte and 1 from bit 8.
            // Word b is sent both as a share of 65535 and raw.
            EventTabletData data = {static_cast<uint8_t>(record.a & 0xFF), static_cast<uint8_t>((record.a >> 8) & 1),
                                    {0, 0}, static_cast<float>(record.b) / 65535.0f, record.b};
            EventQueuePost(queue, 36, sizeof(data), &data);
            break;
        }
        case INPUT_EVENT_PAD_AXIS:
            PadAxis(queue, record);
            break;
        case INPUT_EVENT_PAD_HAT:
            PadHat(queue, record);
            break;
        case INPUT_EVENT_PAD_DOWN:
        case INPUT_EVENT_PAD_UP:
            // Real buttons already carry the id to post, so neither the device's map nor
            // padButtons is involved.
            PadPost(queue, record.type == INPUT_EVENT_PAD_DOWN ? 37 : 38, record.a, record.b,
                    static_cast<float>(record.x) / 65535.0f);
            break;
        default:
            break;
    }
}

// Does nothing until SDL's event subsystem is up. Pumping stops when no message is left or a quit
// is seen.
void EventPumpOs(Event::CIQueue* queue) {
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_PumpEvents();
    bool quit = false;
    while (!quit && InputPumpMessage(&quit)) {
    }
    InputRecord record;
    // The records are drained even after a quit, and EVENT_QUIT is posted last, so input gathered
    // before it is queued ahead of it.
    while (InputGetNextRecord(&record))
        EventTranslateInput(record, queue);
    if (quit)
        EventQueuePost(queue, EVENT_QUIT, 0, nullptr);
}

// Copies the parts of an event that the queries need. The data must have the layout that belongs
// to the id, as it is cast without a check. Event 23 is left out because its x and y are deltas,
// which would overwrite the position.
void EventMirrorUpdate(uint32_t id, const void* data) {
    switch (id) {
        case EVENT_KEY_DOWN:
        case EVENT_KEY_UP: {
            const EventKeyData* key = static_cast<const EventKeyData*>(data);
            if (key->code < KEYS)
                BitSet(s_mirror.keys, key->code, id == EVENT_KEY_DOWN);
            break;
        }
        case 24:
        case 26:
        case 27:
        case 28: {
            const EventMouseData* mouse = static_cast<const EventMouseData*>(data);
            s_mirror.x = mouse->x;
            s_mirror.y = mouse->y;
            s_mirror.buttonState = mouse->buttonState;
            break;
        }
        case 32: {
            const uint32_t* size = static_cast<const uint32_t*>(data);
            s_mirror.width = size[0];
            s_mirror.height = size[1];
            break;
        }
        case 14: {
            const uint32_t* words = static_cast<const uint32_t*>(data);
            s_mirror.layout[0] = words[1];
            s_mirror.layout[1] = words[2];
            break;
        }
        default:
            break;
    }
}

// Sleeps for up to ms, ending early when an event arrives. Without SDL's event subsystem there is
// nothing to wait on, so it sleeps the full time.
void EventWaitOrMessage(uint32_t ms) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ThreadSleep(ms);
        return;
    }
    SDL_Event event;
    // The wait takes the event off SDL's queue, so it is added back for EventPumpOs to find.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)))
        SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0);
}

// Only a button that is held can take the capture, because its release is what ends it. Several
// buttons may hold it together, one mask bit each.
void EventCaptureMouse(uint32_t button) {
    if (button >= EVENT_MOUSE_BUTTONS || !(s_state.buttonState & (1u << button)))
        return;
    InputMouseLockBegin();
    s_state.captureMask |= 1u << button;
    PostCapture(ContextQueue(), 0);
}

// Drops the capture for all buttons at once and posts the end event even if none held it. The
// buttons stay recorded as down, so their releases are still posted later.
void EventReleaseCapture() {
    InputMouseLockEnd();
    s_state.captureMask = 0;
    PostCapture(ContextQueue(), 1);
}

// Answers from the mirror. A press that is translated but not yet passed to EventMirrorUpdate
// reads 0 here and 1 in EventIsKeyDownNow.
int EventIsKeyDown(uint32_t key) {
    ASSERTMSG(key < KEYS, "key < KEYS");
    return key < KEYS && BitGet(s_mirror.keys, key) ? 1 : 0;
}

int EventIsKeyDownNow(uint32_t key) {
    ASSERTMSG(key < KEYS, "key < KEYS");
    return key < KEYS && BitGet(s_state.keys, key) ? 1 : 0;
}

// True only while D, L, Alt, Shift and Ctrl are all held. The letters are found by their distance
// from A, 3 and 11, so the key codes for letters must run in alphabetical order.
int EventThreadReportChordHeld() {
    static constexpr uint32_t CHORD[] = {INPUT_KEY_A + ('D' - 'A'), INPUT_KEY_A + ('L' - 'A'), INPUT_KEY_ALT,
                                         INPUT_KEY_SHIFT, INPUT_KEY_CTRL};
    for (uint32_t key : CHORD) {
        // The event thread writes the words; a stale bit only delays the report.
        const uint32_t word = __atomic_load_n(&s_state.keys[key >> 5], __ATOMIC_RELAXED);
        if (!((word >> (key & 31)) & 1))
            return 0;
    }
    return 1;
}

void EventGetLayout(uint32_t* first, uint32_t* second) {
    *first = s_mirror.layout[0];
    *second = s_mirror.layout[1];
}

// Changes the mirror directly and posts nothing; the next event 14 overwrites it.
void EventSetLayout(uint32_t first, uint32_t second) {
    s_mirror.layout[0] = first;
    s_mirror.layout[1] = second;
}

void EvtOsSetImeState(const EvtOsImeState& state) {
    EventSetLayout(state.open, state.mode);
}

void EventGetClientSize(uint32_t* width, uint32_t* height) {
    *width = s_mirror.width;
    *height = s_mirror.height;
}

void EventGetMousePos(float* x, float* y) {
    *x = s_mirror.x;
    *y = s_mirror.y;
}

uint32_t EventGetButtonState() {
    return s_mirror.buttonState;
}

// Clears both state copies and the input layer, but leaves the queue set by EventOsSetCaptureQueue
// in place.
void EventOsResetForTest() {
    s_state = {};
    s_mirror = {};
    InputResetForTest();
}

// Null brings back the lookup through the calling thread's context. The queue is only borrowed, so
// it must outlive its use here.
void EventOsSetCaptureQueue(Event::CIQueue* queue) {
    s_captureQueue = queue;
}
