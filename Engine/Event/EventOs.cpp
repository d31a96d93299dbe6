#include "Engine/Event/EventOs.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Event/Event.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t KEY_WORDS = (KEYS + 31) / 32;
constexpr uint32_t PAD_BUTTONS = 256;

struct Translation {
    uint32_t keys[KEY_WORDS];
    uint32_t buttonState;
    uint32_t width;
    uint32_t height;
    float x;
    float y;
    uint32_t captureMask;
    uint32_t padButtons[PAD_BUTTONS / 32];
};

struct Mirror {
    uint32_t keys[KEY_WORDS];
    float x;
    float y;
    uint32_t buttonState;
    uint32_t width;
    uint32_t height;
    uint32_t layout[2];
};

Translation s_state;
Mirror s_mirror;
Event::CIQueue* s_captureQueue;

// The default game-pad configuration: raw axes are signed 16-bit, sliders
// unsigned 16-bit; ids are the virtual button numbers themselves.
constexpr float PAD_AXIS_SCALE = 1.0f / 32768.0f;
constexpr float PAD_SLIDER_SCALE = 1.0f / 65535.0f;
constexpr float PAD_AXIS_PRESS = 0.5f;
constexpr float PAD_AXIS_RELEASE = 0.4f;
constexpr float PAD_SLIDER_PRESS = 0.5f;
constexpr float PAD_SLIDER_RELEASE = 0.4f;
constexpr float PAD_NEGATIVE = -0.9999695f;

bool BitGet(const uint32_t* bits, uint32_t i) {
    return (bits[i >> 5] >> (i & 31)) & 1;
}
void BitSet(uint32_t* bits, uint32_t i, bool on) {
    if (on)
        bits[i >> 5] |= 1u << (i & 31);
    else
        bits[i >> 5] &= ~(1u << (i & 31));
}

uint32_t Modifiers() {
    const SDL_Keymod mod = SDL_GetModState();
    return ((mod & KMOD_ALT) ? EVENT_MOD_ALT : 0) | ((mod & KMOD_CTRL) ? EVENT_MOD_CTRL : 0) |
           ((mod & KMOD_SHIFT) ? EVENT_MOD_SHIFT : 0);
}

void AbsolutePos(int32_t px, int32_t py, float* x, float* y) {
    *x = s_state.width ? static_cast<float>(px) / static_cast<float>(s_state.width) : 0.0f;
    *y = s_state.height ? 1.0f - static_cast<float>(py) / static_cast<float>(s_state.height) : 0.0f;
}

void PostMouse(Event::CIQueue* queue, uint32_t id, int32_t button, float x, float y) {
    EventMouseData data = {button, 0, x, y, s_state.buttonState, Modifiers()};
    EventQueuePost(queue, id, sizeof(data), &data);
}

void PostKey(Event::CIQueue* queue, uint32_t id, uint32_t code, uint32_t keyData) {
    EventKeyData data = {code, (keyData & (1u << 30)) ? 0x4000u : 0u, keyData, Modifiers()};
    EventQueuePost(queue, id, sizeof(data), &data);
}

void PostCapture(Event::CIQueue* queue, uint32_t state) {
    if (queue)
        EventQueuePost(queue, EVENT_CAPTURE, sizeof(state), &state);
}

Event::CIQueue* ContextQueue() {
    if (s_captureQueue)
        return s_captureQueue;
    PropContext* prop = PropContextGet();
    Event::CContext* context = prop ? static_cast<Event::CContext*>(prop->slot[PROP_SLOT_EVENT]) : nullptr;
    return context ? &context->m_queue : nullptr;
}

void KeyUp(Event::CIQueue* queue, uint32_t key, uint32_t keyData) {
    if (key >= KEYS)
        return;
    if (!BitGet(s_state.keys, key)) {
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
            EventQueuePost(queue, record.type == INPUT_EVENT_CANDIDATE_OPEN ? 10 : 12,
                           INPUT_CANDIDATE_HEAD_WORDS * 4 + head[INPUT_CANDIDATE_HEAD_WORDS - 1], head);
            break;
        case INPUT_EVENT_READING:
            EventQueuePost(queue, 15, INPUT_READING_HEAD_WORDS * 4 + head[INPUT_READING_HEAD_WORDS - 1], head);
            break;
        default: {
            // The head, one word with the byte count of text and clauses, then both.
            uint32_t first[INPUT_COMPOSITION_HEAD_WORDS + 1];
            memcpy(first, head, INPUT_COMPOSITION_HEAD_WORDS * 4);
            const uint32_t bytes = head[INPUT_COMPOSITION_TEXT_BYTES] + head[INPUT_COMPOSITION_CLAUSE_BYTES];
            first[INPUT_COMPOSITION_HEAD_WORDS] = bytes;
            EventQueuePost(queue, 18, sizeof(first), first, bytes, head + INPUT_COMPOSITION_HEAD_WORDS);
            break;
        }
    }
    InputBlockFree(record.c);
}

void PadPost(Event::CIQueue* queue, uint32_t id, uint32_t device, uint32_t button, float value) {
    if (id == 37 || id == 38) {
        if (button < PAD_BUTTONS)
            BitSet(s_state.padButtons, button, id == 37);
    }
    EventPadData data = {device, button, value};
    EventQueuePost(queue, id, sizeof(data), &data);
}

void PadAxis(Event::CIQueue* queue, const InputRecord& record) {
    const uint32_t device = record.a;
    const uint32_t axis = record.b;
    if (axis >= 8)
        return;
    const bool isSlider = axis >= 6;
    float scale = isSlider ? PAD_SLIDER_SCALE : PAD_AXIS_SCALE;
    const float rawNew = isSlider ? static_cast<float>(static_cast<uint16_t>(record.x))
                                  : static_cast<float>(static_cast<int16_t>(record.x));
    const float rawOld = isSlider ? static_cast<float>(static_cast<uint16_t>(record.y))
                                  : static_cast<float>(static_cast<int16_t>(record.y));
    const float value = rawNew * scale;
    const float previous = rawOld * scale;
    PadPost(queue, 39, device, axis, value);
    const float press = isSlider ? PAD_SLIDER_PRESS : PAD_AXIS_PRESS;
    const float release = isSlider ? PAD_SLIDER_RELEASE : PAD_AXIS_RELEASE;
    const uint32_t first = isSlider ? 72 + (axis - 6) : 60 + axis * 2;
    bool changed = false;
    const bool firstDown = BitGet(s_state.padButtons, first);
    if (previous < press && value >= press && !firstDown) {
        PadPost(queue, 37, device, first, value);
        changed = true;
    } else if (previous > release && value <= release && firstDown) {
        PadPost(queue, 38, device, first, value);
        changed = true;
    }
    if (!isSlider) {
        const uint32_t second = first + 1;
        const bool secondDown = BitGet(s_state.padButtons, second);
        const float nPress = press * PAD_NEGATIVE;
        const float nRelease = release * PAD_NEGATIVE;
        if (previous > nPress && value <= nPress && !secondDown)
            PadPost(queue, 37, device, second, value);
        else if (previous < nRelease && value >= nRelease && secondDown)
            PadPost(queue, 38, device, second, value);
    } else if (!changed) {
        const bool down = BitGet(s_state.padButtons, first);
        if ((previous < press && value >= press && down) || (previous > release && value <= release && !down)) {
            PadPost(queue, 37, device, first + 2, value);
            PadPost(queue, 38, device, first + 2, value);
        }
    }
}

void PadHat(Event::CIQueue* queue, const InputRecord& record) {
    if (record.b < 8 || record.b > 11)
        return;
    const uint32_t base = 44 + (record.b - 8) * 4;
    const uint32_t now = InputHatDirections(static_cast<uint32_t>(record.x));
    const uint32_t before = InputHatDirections(static_cast<uint32_t>(record.y));
    static const uint32_t bits[4] = {INPUT_HAT_UP, INPUT_HAT_DOWN, INPUT_HAT_RIGHT, INPUT_HAT_LEFT};
    for (uint32_t i = 0; i < 4; ++i)
        if ((before & bits[i]) && !(now & bits[i]))
            PadPost(queue, 38, record.a, base + i, 0.0f);
    for (uint32_t i = 0; i < 4; ++i)
        if ((now & bits[i]) && !(before & bits[i]))
            PadPost(queue, 37, record.a, base + i, PAD_SLIDER_SCALE * 65535.0f);
}

uint32_t KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return INPUT_KEY_A + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return INPUT_KEY_0 + 1 + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return INPUT_KEY_F1 + (code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return INPUT_KEY_PAD_0 + 1 + (code - SDL_SCANCODE_KP_1);
    switch (code) {
        case SDL_SCANCODE_0: return INPUT_KEY_0;
        case SDL_SCANCODE_KP_0: return INPUT_KEY_PAD_0;
        case SDL_SCANCODE_LALT: return INPUT_KEY_ALT;
        case SDL_SCANCODE_RALT: return INPUT_KEY_RIGHT_ALT;
        case SDL_SCANCODE_LCTRL: return INPUT_KEY_CTRL;
        case SDL_SCANCODE_RCTRL: return INPUT_KEY_RIGHT_CTRL;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return INPUT_KEY_SHIFT;
        case SDL_SCANCODE_APOSTROPHE: return INPUT_KEY_QUOTE;
        case SDL_SCANCODE_BACKSLASH: return INPUT_KEY_BACKSLASH;
        case SDL_SCANCODE_CAPSLOCK: return INPUT_KEY_CAPS_LOCK;
        case SDL_SCANCODE_COMMA: return INPUT_KEY_COMMA;
        case SDL_SCANCODE_MINUS: return INPUT_KEY_MINUS;
        case SDL_SCANCODE_EQUALS: return INPUT_KEY_EQUALS;
        case SDL_SCANCODE_ESCAPE: return INPUT_KEY_ESCAPE;
        case SDL_SCANCODE_LEFTBRACKET: return INPUT_KEY_LEFT_BRACKET;
        case SDL_SCANCODE_NUMLOCKCLEAR: return INPUT_KEY_NUM_LOCK;
        case SDL_SCANCODE_PERIOD: return INPUT_KEY_PERIOD;
        case SDL_SCANCODE_RIGHTBRACKET: return INPUT_KEY_RIGHT_BRACKET;
        case SDL_SCANCODE_SEMICOLON: return INPUT_KEY_SEMICOLON;
        case SDL_SCANCODE_SLASH: return INPUT_KEY_SLASH;
        case SDL_SCANCODE_PRINTSCREEN: return INPUT_KEY_PRINT_SCREEN;
        case SDL_SCANCODE_GRAVE: return INPUT_KEY_BACK_QUOTE;
        case SDL_SCANCODE_BACKSPACE: return INPUT_KEY_BACKSPACE;
        case SDL_SCANCODE_DELETE: return INPUT_KEY_DELETE;
        case SDL_SCANCODE_RETURN: return INPUT_KEY_ENTER;
        case SDL_SCANCODE_SPACE: return INPUT_KEY_SPACE;
        case SDL_SCANCODE_TAB: return INPUT_KEY_TAB;
        case SDL_SCANCODE_END: return INPUT_KEY_END;
        case SDL_SCANCODE_HOME: return INPUT_KEY_HOME;
        case SDL_SCANCODE_INSERT: return INPUT_KEY_INSERT;
        case SDL_SCANCODE_PAGEDOWN: return INPUT_KEY_PAGE_DOWN;
        case SDL_SCANCODE_PAGEUP: return INPUT_KEY_PAGE_UP;
        case SDL_SCANCODE_DOWN: return INPUT_KEY_DOWN;
        case SDL_SCANCODE_LEFT: return INPUT_KEY_LEFT;
        case SDL_SCANCODE_RIGHT: return INPUT_KEY_RIGHT;
        case SDL_SCANCODE_UP: return INPUT_KEY_UP;
        case SDL_SCANCODE_KP_PLUS: return INPUT_KEY_PAD_PLUS;
        case SDL_SCANCODE_KP_PERIOD: return INPUT_KEY_PAD_DECIMAL;
        case SDL_SCANCODE_KP_DIVIDE: return INPUT_KEY_PAD_SLASH;
        case SDL_SCANCODE_KP_MULTIPLY: return INPUT_KEY_PAD_STAR;
        case SDL_SCANCODE_KP_ENTER: return INPUT_KEY_PAD_ENTER;
        case SDL_SCANCODE_KP_MINUS: return INPUT_KEY_PAD_MINUS;
        default: return INPUT_KEY_OTHER;
    }
}

uint32_t ButtonFromSdl(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return INPUT_BUTTON_LEFT;
        case SDL_BUTTON_MIDDLE: return INPUT_BUTTON_MIDDLE;
        case SDL_BUTTON_RIGHT: return INPUT_BUTTON_RIGHT;
        case SDL_BUTTON_X1: return INPUT_BUTTON_EXTRA1;
        case SDL_BUTTON_X2: return INPUT_BUTTON_EXTRA2;
        default: return EVENT_MOUSE_BUTTONS;
    }
}

constexpr uint32_t PAD_DEVICES = 8;
constexpr uint32_t PAD_AXES = 8;
constexpr uint32_t PAD_HATS = 4;
constexpr int32_t HAT_CENTRED = 0xffff;
int32_t s_padAxis[PAD_DEVICES][PAD_AXES];
int32_t s_padHat[PAD_DEVICES][PAD_HATS] = {
    {HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED}, {HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED},
    {HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED}, {HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED},
    {HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED}, {HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED},
    {HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED}, {HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED},
};

// SDL hat bits to an angle in hundredths of degrees, clockwise from up.
int32_t HatAngle(uint8_t value) {
    switch (value) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return HAT_CENTRED;
    }
}

InputRecord Make(uint32_t type, int32_t x = 0, int32_t y = 0, uint32_t a = 0, uint32_t b = 0) {
    InputRecord record = {};
    record.type = type;
    record.x = x;
    record.y = y;
    record.a = a;
    record.b = b;
    return record;
}

}  // namespace

uint32_t EventOsRecordsFromSdl(const SDL_Event& event, InputRecord* records, uint32_t max) {
    uint32_t n = 0;
    auto add = [&](const InputRecord& record) {
        if (n < max)
            records[n++] = record;
    };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const uint32_t keyData = 1u | (event.key.repeat ? (1u << 30) : 0u) |
                                     (event.type == SDL_KEYUP ? (3u << 30) : 0u);
            add(Make(event.type == SDL_KEYDOWN ? INPUT_EVENT_KEY_DOWN : INPUT_EVENT_KEY_UP, 0, 0,
                     KeyFromScancode(event.key.keysym.scancode), keyData));
            break;
        }
        case SDL_TEXTINPUT: {
            // UTF-8 to UTF-16 code units.
            const unsigned char* p = reinterpret_cast<const unsigned char*>(event.text.text);
            while (*p) {
                uint32_t cp = *p++;
                uint32_t extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
                if (extra)
                    cp &= 0x3F >> extra;
                for (; extra && (*p & 0xC0) == 0x80; --extra)
                    cp = (cp << 6) | (*p++ & 0x3F);
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    add(Make(INPUT_EVENT_CHAR, 0, 0, 0xD800 + (cp >> 10), 1));
                    add(Make(INPUT_EVENT_CHAR, 0, 0, 0xDC00 + (cp & 0x3FF), 1));
                } else {
                    add(Make(INPUT_EVENT_CHAR, 0, 0, cp, 1));
                }
            }
            break;
        }
        case SDL_TEXTEDITING: {
            // The composition so far: one clause-less block, the cursor at
            // the edit's cursor; an empty text ends the composition.
            wchar text[SDL_TEXTEDITINGEVENT_TEXT_SIZE];
            const uint32_t units = StrUtf8ToUtf16(text, event.edit.text, SDL_TEXTEDITINGEVENT_TEXT_SIZE);
            const uint32_t textBytes = (units + 1) * sizeof(wchar);
            uint32_t* head = InputBlockAlloc(INPUT_COMPOSITION_HEAD_WORDS, textBytes);
            const uint32_t cursor = std::min<uint32_t>(static_cast<uint32_t>(std::max(event.edit.start, 0)), units);
            head[INPUT_COMPOSITION_START] = 0;
            head[INPUT_COMPOSITION_END] = units;
            head[INPUT_COMPOSITION_CURSOR] = cursor;
            head[INPUT_COMPOSITION_COMPOSING] = units ? 1 : 0;
            head[INPUT_COMPOSITION_TEXT_BYTES] = textBytes;
            memcpy(head + INPUT_COMPOSITION_HEAD_WORDS, text, units * sizeof(wchar));
            InputRecord record = Make(INPUT_EVENT_COMPOSITION);
            record.c = reinterpret_cast<uintptr_t>(head);
            if (n < max)
                records[n++] = record;
            else
                InputBlockFree(record.c);
            break;
        }
        case SDL_MOUSEMOTION:
            add(Make(INPUT_EVENT_MOUSE_MOVE, event.motion.x, event.motion.y, static_cast<uint32_t>(event.motion.xrel),
                     static_cast<uint32_t>(event.motion.yrel)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const uint32_t button = ButtonFromSdl(event.button.button);
            if (button < EVENT_MOUSE_BUTTONS)
                add(Make(event.type == SDL_MOUSEBUTTONDOWN ? INPUT_EVENT_MOUSE_DOWN : INPUT_EVENT_MOUSE_UP,
                         event.button.x, event.button.y, button, event.button.clicks == 2 ? 1u : 0u));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int32_t x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            add(Make(INPUT_EVENT_MOUSE_WHEEL, x, y, static_cast<uint32_t>(event.wheel.y * 120)));
            break;
        }
        case SDL_JOYDEVICEADDED:
            if (SDL_WasInit(SDL_INIT_JOYSTICK))
                SDL_JoystickOpen(event.jdevice.which);
            add(Make(33));
            break;
        case SDL_JOYDEVICEREMOVED:
            if (SDL_Joystick* stick = SDL_JoystickFromInstanceID(event.jdevice.which))
                SDL_JoystickClose(stick);
            add(Make(33));
            break;
        case SDL_JOYAXISMOTION: {
            const uint32_t device = static_cast<uint32_t>(event.jaxis.which);
            const uint32_t axis = event.jaxis.axis;
            if (device >= PAD_DEVICES || axis >= PAD_AXES)
                break;
            // Sliders report unsigned 16-bit values.
            const int32_t raw = axis >= 6 ? event.jaxis.value + 32768 : event.jaxis.value;
            add(Make(INPUT_EVENT_PAD_AXIS, raw, s_padAxis[device][axis], device, axis));
            s_padAxis[device][axis] = raw;
            break;
        }
        case SDL_JOYHATMOTION: {
            const uint32_t device = static_cast<uint32_t>(event.jhat.which);
            const uint32_t hat = event.jhat.hat;
            if (device >= PAD_DEVICES || hat >= PAD_HATS)
                break;
            const int32_t angle = HatAngle(event.jhat.value);
            add(Make(INPUT_EVENT_PAD_HAT, angle, s_padHat[device][hat], device, 8 + hat));
            s_padHat[device][hat] = angle;
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            add(Make(event.type == SDL_JOYBUTTONDOWN ? INPUT_EVENT_PAD_DOWN : INPUT_EVENT_PAD_UP,
                     event.type == SDL_JOYBUTTONDOWN ? 65535 : 0, 0, static_cast<uint32_t>(event.jbutton.which),
                     event.jbutton.button));
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MOVED: add(Make(INPUT_EVENT_MOVE, event.window.data1, event.window.data2)); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    add(Make(INPUT_EVENT_SIZE, event.window.data1, event.window.data2));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    add(Make(INPUT_EVENT_ACTIVATE_APP, 0, 0, 1));
                    add(Make(INPUT_EVENT_ACTIVATE, 0, 0, 1));
                    add(Make(INPUT_EVENT_SET_FOCUS));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    add(Make(INPUT_EVENT_KILL_FOCUS));
                    add(Make(INPUT_EVENT_ACTIVATE, 0, 0, 0));
                    add(Make(INPUT_EVENT_ACTIVATE_APP, 0, 0, 0));
                    break;
                case SDL_WINDOWEVENT_LEAVE: add(Make(INPUT_EVENT_MOUSE_LEAVE)); break;
                default: break;
            }
            break;
        default:
            break;
    }
    return n;
}

void EventTranslateInput(const InputRecord& record, Event::CIQueue* queue) {
    switch (record.type) {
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
            uint32_t words[3] = {static_cast<uint32_t>(record.x), record.a, record.b};
            EventQueuePost(queue, record.type == 8 ? 14 : 17, sizeof(words), words);
            break;
        }
        case INPUT_EVENT_KEY_DOWN:
            if (record.a < KEYS) {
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
            if (b >= EVENT_MOUSE_BUTTONS || (s_state.buttonState & (1u << b)))
                break;
            if (s_state.captureMask)
                s_state.x = s_state.y = INFINITY;
            else
                AbsolutePos(record.x, record.y, &s_state.x, &s_state.y);
            s_state.buttonState |= 1u << b;
            PostMouse(queue, 24, static_cast<int32_t>(b), s_state.x, s_state.y);
            break;
        }
        case INPUT_EVENT_MOUSE_LEAVE:
            EventQueuePost(queue, 25, 0, nullptr);
            break;
        case INPUT_EVENT_MOUSE_MOVE: {
            if (s_state.captureMask) {
                const float dx = s_state.width ? static_cast<float>(static_cast<int32_t>(record.a)) / s_state.width : 0;
                const float dy =
                    s_state.height ? -static_cast<float>(static_cast<int32_t>(record.b)) / s_state.height : 0;
                PostMouse(queue, 23, EVENT_MOUSE_BUTTON_MOVE, dx, dy);
                break;
            }
            float x, y;
            AbsolutePos(record.x, record.y, &x, &y);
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
            if (s_state.captureMask & (1u << b)) {
                s_state.captureMask &= ~(1u << b);
                if (!s_state.captureMask) {
                    SDL_SetRelativeMouseMode(SDL_FALSE);
                    PostCapture(queue, 1);
                } else {
                    PostCapture(queue, 1);
                }
            }
            if (!s_state.captureMask)
                AbsolutePos(record.x, record.y, &s_state.x, &s_state.y);
            s_state.buttonState &= ~(1u << b);
            PostMouse(queue, 27, static_cast<int32_t>(b), s_state.x, s_state.y);
            break;
        }
        case INPUT_EVENT_CAPTURE_LOST:
            if (s_state.captureMask) {
                s_state.captureMask = 0;
                SDL_SetRelativeMouseMode(SDL_FALSE);
                PostCapture(queue, 1);
            }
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
            if (!record.a)
                for (uint32_t key = 0; key < KEYS; ++key)
                    if (BitGet(s_state.keys, key))
                        KeyUp(queue, key, 0xC0000001u);
            break;
        case INPUT_EVENT_SET_FOCUS:
            EventQueuePost(queue, 31, 0, nullptr);
            break;
        case INPUT_EVENT_SIZE: {
            s_state.width = record.x > 0 ? static_cast<uint32_t>(record.x) : 0;
            s_state.height = record.y > 0 ? static_cast<uint32_t>(record.y) : 0;
            uint32_t size[2] = {s_state.width, s_state.height};
            EventQueuePost(queue, 32, sizeof(size), size);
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
            PadPost(queue, record.type == INPUT_EVENT_PAD_DOWN ? 37 : 38, record.a, record.b,
                    static_cast<float>(record.x) / 65535.0f);
            break;
        default:
            break;
    }
}

void EventPumpOs(Event::CIQueue* queue) {
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_PumpEvents();
    bool quit = false;
    SDL_Event event;
    while (!quit && SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quit = true;
            break;
        }
        InputRecord records[8];
        const uint32_t n = EventOsRecordsFromSdl(event, records, 8);
        for (uint32_t i = 0; i < n; ++i)
            EventTranslateInput(records[i], queue);
    }
    if (quit)
        EventQueuePost(queue, EVENT_QUIT, 0, nullptr);
}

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

void EventWaitOrMessage(uint32_t ms) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ThreadSleep(ms);
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)))
        SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0);
}

void EventCaptureMouse(uint32_t button) {
    if (button >= EVENT_MOUSE_BUTTONS || !(s_state.buttonState & (1u << button)))
        return;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(SDL_TRUE);
    s_state.captureMask |= 1u << button;
    PostCapture(ContextQueue(), 0);
}

void EventReleaseCapture() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(SDL_FALSE);
    s_state.captureMask = 0;
    PostCapture(ContextQueue(), 1);
}

int EventIsKeyDown(uint32_t key) {
    ASSERTMSG(key < KEYS, "key < KEYS");
    return key < KEYS && BitGet(s_mirror.keys, key) ? 1 : 0;
}

int EventIsKeyDownNow(uint32_t key) {
    ASSERTMSG(key < KEYS, "key < KEYS");
    return key < KEYS && BitGet(s_state.keys, key) ? 1 : 0;
}

void EventGetLayout(uint32_t* first, uint32_t* second) {
    *first = s_mirror.layout[0];
    *second = s_mirror.layout[1];
}

void EventSetLayout(uint32_t first, uint32_t second) {
    s_mirror.layout[0] = first;
    s_mirror.layout[1] = second;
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

void EventOsResetForTest() {
    s_state = {};
    s_mirror = {};
    for (auto& device : s_padAxis)
        for (int32_t& axis : device)
            axis = 0;
    for (auto& device : s_padHat)
        for (int32_t& hat : device)
            hat = HAT_CENTRED;
}

void EventOsSetCaptureQueue(Event::CIQueue* queue) {
    s_captureQueue = queue;
}
