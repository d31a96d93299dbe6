/*
 * Turns SDL events into input records and keeps them in a queue for the event layer.
 * InputPumpMessage takes one SDL event, handles quit, raise requests and events claimed by other
 * windows itself, and passes the rest through InputRecordsFromSdl to s_queue. InputGetNextRecord
 * reads that queue first and the joystick layer second, while InputQueueEndFrame drops what stays
 * unread. The translation keeps state between events: held buttons, earlier pad values, the mouse
 * lock and the input method's language. Most of that state is plain statics; only the raise
 * request's window id and event type and the button swap are atomic.
 */
#include "Engine/Input/InputApi.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/ImeInput.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputJoy.h"
#include "Kits/Window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The client's window, for a raise asked from another thread, and the SDL
// event type that carries the request to the pump.
std::atomic<uint32_t> s_clientWindowId{0};
// Stays 0 until the first raise is asked for. It changes once, from 0 to the registered type, so a
// nonzero value read from it stays valid.
std::atomic<uint32_t> s_raiseEvent{0};
// When set, the pump calls this with the window id in place of restoring and raising the SDL
// window.
void (*s_raiseHook)(uint32_t windowId) = nullptr;

// Registers the raise event type on first use and gives the same type from then on; 0 means SDL
// had no type left. Two threads may both find 0 and both register, so the exchange lets just one
// value in: if another caller stored its type first, the failed exchange loads that type into the
// local variable, which is then returned.
uint32_t RaiseEventType() {
    uint32_t type = s_raiseEvent.load(std::memory_order_acquire);
    if (type)
        return type;
    const uint32_t got = SDL_RegisterEvents(1);
    if (got == static_cast<uint32_t>(-1))
        return 0;
    // A racing caller's type wins; the spare one is never seen.
    return s_raiseEvent.compare_exchange_strong(type, got, std::memory_order_acq_rel) ? got : type;
}

// One row ties an SDL position to an engine code. Several rows may share an engine code, and their
// order then matters to CReverse; a scan code should have a single row, since CForward keeps the
// last one written.
struct ScancodeKey {
    SDL_Scancode scancode;
    uint32_t key;
};

// Scan codes name key positions; each maps to the engine code of the key at
// that position on the US English layout.
constexpr ScancodeKey SCANCODE_TABLE[] = {
    {SDL_SCANCODE_A, 65}, {SDL_SCANCODE_B, 66}, {SDL_SCANCODE_C, 67}, {SDL_SCANCODE_D, 68},
    {SDL_SCANCODE_E, 69}, {SDL_SCANCODE_F, 70}, {SDL_SCANCODE_G, 71}, {SDL_SCANCODE_H, 72},
    {SDL_SCANCODE_I, 73}, {SDL_SCANCODE_J, 74}, {SDL_SCANCODE_K, 75}, {SDL_SCANCODE_L, 76},
    {SDL_SCANCODE_M, 77}, {SDL_SCANCODE_N, 78}, {SDL_SCANCODE_O, 79}, {SDL_SCANCODE_P, 80},
    {SDL_SCANCODE_Q, 81}, {SDL_SCANCODE_R, 82}, {SDL_SCANCODE_S, 83}, {SDL_SCANCODE_T, 84},
    {SDL_SCANCODE_U, 85}, {SDL_SCANCODE_V, 86}, {SDL_SCANCODE_W, 87}, {SDL_SCANCODE_X, 88},
    {SDL_SCANCODE_Y, 89}, {SDL_SCANCODE_Z, 90},
    {SDL_SCANCODE_1, 49}, {SDL_SCANCODE_2, 50}, {SDL_SCANCODE_3, 51}, {SDL_SCANCODE_4, 52},
    {SDL_SCANCODE_5, 53}, {SDL_SCANCODE_6, 54}, {SDL_SCANCODE_7, 55}, {SDL_SCANCODE_8, 56},
    {SDL_SCANCODE_9, 57}, {SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_RETURN, INPUT_KEY_ENTER}, {SDL_SCANCODE_ESCAPE, INPUT_KEY_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, INPUT_KEY_BACKSPACE}, {SDL_SCANCODE_TAB, INPUT_KEY_TAB},
    {SDL_SCANCODE_SPACE, INPUT_KEY_SPACE}, {SDL_SCANCODE_MINUS, INPUT_KEY_MINUS},
    {SDL_SCANCODE_EQUALS, INPUT_KEY_EQUALS}, {SDL_SCANCODE_LEFTBRACKET, INPUT_KEY_LEFT_BRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, INPUT_KEY_RIGHT_BRACKET}, {SDL_SCANCODE_BACKSLASH, INPUT_KEY_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, INPUT_KEY_BACKSLASH}, {SDL_SCANCODE_SEMICOLON, INPUT_KEY_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, INPUT_KEY_QUOTE}, {SDL_SCANCODE_GRAVE, INPUT_KEY_BACK_QUOTE},
    {SDL_SCANCODE_COMMA, INPUT_KEY_COMMA}, {SDL_SCANCODE_PERIOD, INPUT_KEY_PERIOD},
    {SDL_SCANCODE_SLASH, INPUT_KEY_SLASH}, {SDL_SCANCODE_CAPSLOCK, INPUT_KEY_CAPS_LOCK},
    {SDL_SCANCODE_F1, 32}, {SDL_SCANCODE_F2, 33}, {SDL_SCANCODE_F3, 34}, {SDL_SCANCODE_F4, 35},
    {SDL_SCANCODE_F5, 36}, {SDL_SCANCODE_F6, 37}, {SDL_SCANCODE_F7, 38}, {SDL_SCANCODE_F8, 39},
    {SDL_SCANCODE_F9, 40}, {SDL_SCANCODE_F10, 41}, {SDL_SCANCODE_F11, 42}, {SDL_SCANCODE_F12, 43},
    {SDL_SCANCODE_PRINTSCREEN, INPUT_KEY_PRINT_SCREEN}, {SDL_SCANCODE_INSERT, INPUT_KEY_INSERT},
    {SDL_SCANCODE_HOME, INPUT_KEY_HOME}, {SDL_SCANCODE_PAGEUP, INPUT_KEY_PAGE_UP},
    {SDL_SCANCODE_DELETE, INPUT_KEY_DELETE}, {SDL_SCANCODE_END, INPUT_KEY_END},
    {SDL_SCANCODE_PAGEDOWN, INPUT_KEY_PAGE_DOWN}, {SDL_SCANCODE_RIGHT, INPUT_KEY_RIGHT},
    {SDL_SCANCODE_LEFT, INPUT_KEY_LEFT}, {SDL_SCANCODE_DOWN, INPUT_KEY_DOWN},
    {SDL_SCANCODE_UP, INPUT_KEY_UP}, {SDL_SCANCODE_NUMLOCKCLEAR, INPUT_KEY_NUM_LOCK},
    {SDL_SCANCODE_KP_DIVIDE, INPUT_KEY_PAD_SLASH}, {SDL_SCANCODE_KP_MULTIPLY, INPUT_KEY_PAD_STAR},
    {SDL_SCANCODE_KP_MINUS, INPUT_KEY_PAD_MINUS}, {SDL_SCANCODE_KP_PLUS, INPUT_KEY_PAD_PLUS},
    {SDL_SCANCODE_KP_ENTER, INPUT_KEY_PAD_ENTER},
    {SDL_SCANCODE_KP_1, 96}, {SDL_SCANCODE_KP_2, 97}, {SDL_SCANCODE_KP_3, 98}, {SDL_SCANCODE_KP_4, 99},
    {SDL_SCANCODE_KP_5, 100}, {SDL_SCANCODE_KP_6, 101}, {SDL_SCANCODE_KP_7, 102}, {SDL_SCANCODE_KP_8, 103},
    {SDL_SCANCODE_KP_9, 104}, {SDL_SCANCODE_KP_0, 95},
    {SDL_SCANCODE_KP_PERIOD, INPUT_KEY_PAD_DECIMAL},
    {SDL_SCANCODE_INTERNATIONAL2, INPUT_KEY_KANA}, {SDL_SCANCODE_LANG1, INPUT_KEY_KANA},
    {SDL_SCANCODE_LANG3, INPUT_KEY_KANA}, {SDL_SCANCODE_LANG4, INPUT_KEY_KANA},
    {SDL_SCANCODE_LANG2, INPUT_KEY_KANJI}, {SDL_SCANCODE_LANG5, INPUT_KEY_KANJI},
    {SDL_SCANCODE_LCTRL, INPUT_KEY_CTRL}, {SDL_SCANCODE_LSHIFT, INPUT_KEY_SHIFT},
    {SDL_SCANCODE_LALT, INPUT_KEY_ALT}, {SDL_SCANCODE_RCTRL, INPUT_KEY_RIGHT_CTRL},
    {SDL_SCANCODE_RSHIFT, INPUT_KEY_SHIFT}, {SDL_SCANCODE_RALT, INPUT_KEY_RIGHT_ALT},
};
constexpr uint32_t SCANCODES = sizeof(SCANCODE_TABLE) / sizeof(SCANCODE_TABLE[0]);

// Engine code to scan code: the first row of each code.
struct CReverse {
    // 0 is SDL_SCANCODE_UNKNOWN, so an engine code without a row reads as having no key.
    SDL_Scancode scancode[INPUT_KEYS] = {};
    constexpr CReverse() {
        // Walking the rows from last to first lets the earliest row overwrite the later ones.
        // INPUT_KEY_SHIFT, for example, first gets the right Shift and ends with the left one,
        // whose row comes earlier.
        for (uint32_t i = SCANCODES; i-- > 0;)
            if (SCANCODE_TABLE[i].key != INPUT_KEY_OTHER)
                scancode[SCANCODE_TABLE[i].key] = SCANCODE_TABLE[i].scancode;
    }
};
// Built at compile time, so a row whose code is not below INPUT_KEYS fails to compile instead of
// writing past the array.
constexpr CReverse REVERSE;

struct CForward {
    // One byte per scan code, so engine codes in the table must stay below 256; a larger one would
    // be cut by the cast.
    uint8_t key[SDL_NUM_SCANCODES] = {};
    constexpr CForward() {
        // The whole array is filled first, because a zero left in a gap would read as engine code
        // 0 and not as an unknown key.
        for (uint32_t i = 0; i < SDL_NUM_SCANCODES; ++i)
            key[i] = INPUT_KEY_OTHER;
        for (uint32_t i = 0; i < SCANCODES; ++i)
            key[SCANCODE_TABLE[i].scancode] = static_cast<uint8_t>(SCANCODE_TABLE[i].key);
    }
};
constexpr CForward FORWARD;

// Relaxed order is enough for this flag, since no other data is published through it.
std::atomic<bool> s_mouseSwapped{false};

// Applies the client's swap while translating, so both the records and s_heldButtons use the
// swapped code. An unknown SDL button gives one more than INPUT_BUTTON_EXTRA2, and the caller
// recognises it by that; a new button code above EXTRA2 would need both places changed.
uint32_t ButtonFromSdl(uint8_t button) {
    const bool swapped = s_mouseSwapped.load(std::memory_order_relaxed);
    switch (button) {
        case SDL_BUTTON_LEFT: return swapped ? INPUT_BUTTON_RIGHT : INPUT_BUTTON_LEFT;
        case SDL_BUTTON_MIDDLE: return INPUT_BUTTON_MIDDLE;
        case SDL_BUTTON_RIGHT: return swapped ? INPUT_BUTTON_LEFT : INPUT_BUTTON_RIGHT;
        case SDL_BUTTON_X1: return INPUT_BUTTON_EXTRA1;
        case SDL_BUTTON_X2: return INPUT_BUTTON_EXTRA2;
        default: return INPUT_BUTTON_EXTRA2 + 1;
    }
}

constexpr uint32_t PAD_DEVICES = 8;
constexpr uint32_t PAD_AXES = 8;
constexpr uint32_t PAD_HATS = 4;
// Outside the range of real angles, which end at 31500, so a centred hat cannot be mistaken for a
// direction.
constexpr int32_t HAT_CENTRED = 0xffff;
// The last value reported for each axis and hat. A pad record carries the new value in x and this
// earlier one in y.
int32_t s_padAxis[PAD_DEVICES][PAD_AXES];
int32_t s_padHat[PAD_DEVICES][PAD_HATS];
bool s_padHatInit;
bool s_locked;
// The mouse buttons held, as the button records went.
uint32_t s_heldButtons;
// The cursor position when the lock began, put back by InputMouseLockEnd.
int32_t s_savedX;
int32_t s_savedY;

// Zero is the angle for up, so zeroed statics would claim that each hat had been held up. This
// must run before s_padHat is first read; later calls do nothing until the flag is cleared.
void PadHatInit() {
    if (s_padHatInit)
        return;
    for (auto& device : s_padHat)
        for (int32_t& hat : device)
            hat = HAT_CENTRED;
    s_padHatInit = true;
}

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

// Leaves the field c at zero, which FreeBlock takes as no block. A record that owns a block has c
// set after this call.
InputRecord Make(uint32_t type, int32_t x = 0, int32_t y = 0, uint32_t a = 0, uint32_t b = 0) {
    InputRecord record = {};
    record.type = type;
    record.x = x;
    record.y = y;
    record.a = a;
    record.b = b;
    return record;
}

// Queues a press and then a release, which come back through the pump like the user's own keys. No
// modifier is set in the event, so the Alt checks on key presses do not apply to it. SDL_PushEvent
// queues the event without touching SDL's keyboard state, so the direct key queries do not see the
// press.
int SendKey(SDL_Scancode scancode) {
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return 0;
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    if (SDL_PushEvent(&event) != 1)
        return 0;
    // SDL copied the event into its queue, so the same structure can be changed and pushed again.
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    return SDL_PushEvent(&event) == 1 ? 1 : 0;
}

// Calls f with each code point of the UTF-8 text (up to its terminator or
// bytes) until f returns false.
template <class F>
void ForEachCodePoint(const char* text, size_t bytes, F f) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + bytes;
    while (p < end && *p) {
        uint32_t cp = *p++;
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For E3 81 AB, extra is 2 and the mask 0x0F leaves 3; adding 0x01 gives 0xC1, and
        // adding 0x2B gives U+306B.
        uint32_t extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        if (extra)
            cp &= 0x3F >> extra;
        // Stops at the end of the buffer or at a byte that is no continuation byte, so a sequence
        // cut short passes on the bits gathered so far and the next character starts at its own
        // lead byte.
        for (; extra && p < end && (*p & 0xC0) == 0x80; --extra)
            cp = (cp << 6) | (*p++ & 0x3F);
        if (!f(cp))
            return;
    }
}

// The input method's language as SDL's text editing shows it; it changes
// only to a language the composed text or the locale names.
uint32_t s_imeLanguage;

// Tries the text itself, then the user's first preferred locale, then the language already in use.
// Kana or Hangul therefore decide at once, while Latin letters under a locale that names no input
// language leave the current one in place.
uint32_t EditingLanguage(const wchar* text, uint32_t units) {
    uint32_t language = ImeLanguageFromText(text, units);
    if (!language) {
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            language = ImeLanguageFromLocale(locales[0].language, locales[0].country);
            SDL_free(locales);
        }
    }
    return language ? language : s_imeLanguage;
}

// SDL's composition so far (start and length, in characters, are the part
// the input method has selected) replaces the buffer's composition (the
// edit's selection when it starts), so the record carries the whole edit
// text around it; an empty text ends a running composition and is nothing
// outside one. A state record goes first when the language changes.
uint32_t EditingRecords(const char* utf8, size_t bytes, int32_t start, int32_t length, InputRecord* records,
                        uint32_t max) {
    wchar text[IME_COMPOSITION_MAX];
    // SDL counts in characters but the composition buffer in UTF-16 units, so this converts
    // between them. The extra entry holds the end of the text, which makes offsets[chars] valid
    // when the selection reaches the last character.
    uint32_t offsets[IME_COMPOSITION_MAX + 1];  // each character's first unit
    uint32_t units = 0;
    uint32_t chars = 0;
    ForEachCodePoint(utf8, bytes, [&](uint32_t cp) {
        // Counts two units for a surrogate pair, so a pair is never split when one unit is left.
        // Returning false ends the walk: a shorter character further on must not slip in after one
        // that was left out.
        if (units + (cp >= 0x10000 ? 2 : 1) > IME_COMPOSITION_MAX)
            return false;
        offsets[chars++] = units;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            text[units++] = static_cast<wchar>(0xD800 + ((cp >> 10) & 0x3FF));
            text[units++] = static_cast<wchar>(0xDC00 + (cp & 0x3FF));
        } else {
            text[units++] = static_cast<wchar>(cp);
        }
        return true;
    });
    offsets[chars] = units;

    uint32_t n = 0;
    CImeComposition& buffer = ImeCompositionBuffer();
    if (units) {
        const uint32_t language = EditingLanguage(text, units);
        // The state record is made only on a change, and goes ahead of the composition so that the
        // reader knows the language before it sees the text.
        if (language != s_imeLanguage) {
            s_imeLanguage = language;
            if (n < max)
                records[n++] = Make(INPUT_EVENT_IME_STATE, 0, 0, ImeOpenStateWord(language, true, 1, 0, 0), language);
        }
        const bool korean = language == IME_LANGUAGE_KOREAN;
        // Both values come from the input method and are clamped before use as indexes. A negative
        // start becomes 0 and one past the end becomes chars; length is limited to what remains
        // after first. With "abcd", start 1 and length 99, first is 1 and last is 4.
        const uint32_t first = std::min(static_cast<uint32_t>(std::max(start, 0)), chars);
        const uint32_t last = first + std::min(static_cast<uint32_t>(std::max(length, 0)), chars - first);
        // The selected part is the clause being converted, the rest is input.
        ImeClause clauses[3];
        uint32_t clauseCount = 0;
        if (last > first && !korean) {
            // Splits the text into before, selected and after, and skips empty parts. U+20000
            // followed by "xy" has offsets 0, 2, 3, 4; start 1 and length 1 give bounds 0, 2, 3,
            // 4, hence clauses 0-2, 2-3 and 3-4, with the middle one of type 1.
            const uint32_t bounds[4] = {0, offsets[first], offsets[last], units};
            for (uint32_t i = 0; i < 3; ++i)
                if (bounds[i + 1] > bounds[i])
                    clauses[clauseCount++] = {bounds[i], bounds[i + 1], i == 1 ? 1u : 0u};
        }
        buffer.Composition(text, units, offsets[first], korean, clauses, clauseCount);
    } else if (buffer.Composing()) {
        // The composed text is removed before the composition ends. The block built below then
        // holds just the surrounding text: "abXYcd" whose "XY" had been replaced comes back as
        // "abcd".
        buffer.Composition(nullptr, 0, 0, false, nullptr, 0);
        buffer.End();
    } else {
        return 0;
    }
    InputRecord record = Make(INPUT_EVENT_COMPOSITION);
    record.c = reinterpret_cast<uintptr_t>(buffer.BuildBlock());
    // The record owns the block, so whoever receives the record must free it. Without room nobody
    // would receive it, and the block is freed here.
    if (n < max)
        records[n++] = record;
    else
        InputBlockFree(record.c);
    return n;
}

// The record queue: records from s_read on are unread; the marks are the
// queue's end at the last two frame ends, used alternately.
TFArray<InputRecord> s_queue;
uint32_t s_read;
uint32_t s_marks[2];
// Names the older of the two marks, the one InputQueueEndFrame uses and overwrites next.
uint32_t s_markIndex;

// Frees the block of a record that nobody will read. It must list each record type whose c is a
// block; a new one left out here would leak when dropped unread.
void FreeBlock(const InputRecord& record) {
    switch (record.type) {
        case INPUT_EVENT_CANDIDATE_OPEN:
        case INPUT_EVENT_CANDIDATE_CHANGE:
        case INPUT_EVENT_READING:
        case INPUT_EVENT_COMPOSITION:
            if (record.c)
                InputBlockFree(record.c);
            break;
        default:
            break;
    }
}

// Clears the marks together with the records, because a mark kept from the old contents would make
// later records look older than they are.
void QueueEmpty() {
    s_queue.SetCount(0);
    s_read = 0;
    s_marks[0] = s_marks[1] = 0;
}

}  // namespace

uint32_t InputKeyFromScancode(uint32_t scancode) {
    return scancode < SDL_NUM_SCANCODES ? FORWARD.key[scancode] : uint32_t{INPUT_KEY_OTHER};
}

uint32_t InputScancodeFromKey(uint32_t key) {
    return key < INPUT_KEYS ? static_cast<uint32_t>(REVERSE.scancode[key]) : 0;
}

// Besides writing records, this updates the held buttons, pad values, language and client window
// id, so each event should pass through it once and in order.
uint32_t InputRecordsFromSdl(const SDL_Event& event, InputRecord* records, uint32_t max) {
    uint32_t n = 0;
    // Records beyond max are discarded and not counted, so n never exceeds the array the caller
    // gave.
    auto add = [&](const InputRecord& record) {
        if (n < max)
            records[n++] = record;
    };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const uint32_t key = InputKeyFromScancode(event.key.keysym.scancode);
            // Alt+Enter (the device's full-screen switch) and Alt+F4 stay
            // with the system.
            if (event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_ALT) &&
                (key == INPUT_KEY_ENTER || key == INPUT_KEY_F1 + 3))
                break;
            // A first press gives 1, a repeated press 0x40000001 and a release 0xC0000001.
            const uint32_t keyData = 1u | (event.key.repeat ? (1u << 30) : 0u) |
                                     (event.type == SDL_KEYUP ? (3u << 30) : 0u);
            add(Make(event.type == SDL_KEYDOWN ? INPUT_EVENT_KEY_DOWN : INPUT_EVENT_KEY_UP, 0, 0, key, keyData));
            break;
        }
        case SDL_TEXTINPUT:
            // UTF-16 code units; control characters arrive as keys only.
            ForEachCodePoint(event.text.text, SDL_TEXTINPUTEVENT_TEXT_SIZE, [&](uint32_t cp) {
                if (cp < 32 || cp == 127)
                    return true;
                // Characters above U+FFFF become two records, high surrogate first. U+1F600 less
                // 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200
                // give 0xDE00.
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    add(Make(INPUT_EVENT_CHAR, 0, 0, 0xD800 + ((cp >> 10) & 0x3FF), 1));
                    add(Make(INPUT_EVENT_CHAR, 0, 0, 0xDC00 + (cp & 0x3FF), 1));
                } else {
                    add(Make(INPUT_EVENT_CHAR, 0, 0, cp, 1));
                }
                return true;
            });
            break;
        case SDL_TEXTEDITING:
            // The callee is given only the space left and returns how many records it wrote, so n
            // stays within max.
            n += EditingRecords(event.edit.text, SDL_TEXTEDITINGEVENT_TEXT_SIZE, event.edit.start, event.edit.length,
                                records + n, max - n);
            break;
        case SDL_TEXTEDITING_EXT:
            if (event.editExt.text)
                n += EditingRecords(event.editExt.text, std::strlen(event.editExt.text), event.editExt.start,
                                    event.editExt.length, records + n, max - n);
            break;
        case SDL_MOUSEMOTION:
            // While locked, x and y are the motion in pixels.
            if (s_locked)
                add(Make(INPUT_EVENT_MOUSE_MOVE, event.motion.xrel, event.motion.yrel,
                         static_cast<uint32_t>(event.motion.xrel), static_cast<uint32_t>(event.motion.yrel)));
            else
                add(Make(INPUT_EVENT_MOUSE_MOVE, event.motion.x, event.motion.y,
                         static_cast<uint32_t>(event.motion.xrel), static_cast<uint32_t>(event.motion.yrel)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const uint32_t button = ButtonFromSdl(event.button.button);
            if (button > INPUT_BUTTON_EXTRA2)
                break;
            // One bit per button, so letting one go leaves the others held. FOCUS_LOST reads this
            // to decide whether a capture-lost record is needed.
            if (event.type == SDL_MOUSEBUTTONDOWN)
                s_heldButtons |= 1u << button;
            else
                s_heldButtons &= ~(1u << button);
            // b marks a double click on presses only. Any count from 2 up sets it, so the third
            // click of a quick series is marked too.
            add(Make(event.type == SDL_MOUSEBUTTONDOWN ? INPUT_EVENT_MOUSE_DOWN : INPUT_EVENT_MOUSE_UP,
                         event.button.x, event.button.y, button,
                         event.type == SDL_MOUSEBUTTONDOWN && event.button.clicks >= 2 ? 1u : 0u));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int32_t x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // Each notch counts 120, and a negative turn is stored in two's complement: -2 notches
            // are -240 once the reader casts a back to a signed value.
            add(Make(INPUT_EVENT_MOUSE_WHEEL, x, y, static_cast<uint32_t>(event.wheel.y * 120)));
            break;
        }
        // The acquisition's enumerations open and close the pads.
        case SDL_JOYDEVICEADDED:
            InputDevicesChanged();
            add(Make(INPUT_EVENT_DEVICE_CHANGE, 0, 0, 1));
            break;
        case SDL_JOYDEVICEREMOVED:
            InputDevicesChanged();
            add(Make(INPUT_EVENT_DEVICE_CHANGE));
            break;
        // A pad's records name its slot, not SDL's id, which grows with
        // every pad plugged in.
        case SDL_JOYAXISMOTION: {
            // A pad without a slot gives a negative number, which the cast turns into a huge one,
            // so the single range check below rejects it as well.
            const uint32_t device = static_cast<uint32_t>(InputJoyPadSlot(event.jaxis.which));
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
            const uint32_t device = static_cast<uint32_t>(InputJoyPadSlot(event.jhat.which));
            const uint32_t hat = event.jhat.hat;
            if (device >= PAD_DEVICES || hat >= PAD_HATS)
                break;
            // Has to come before the record is made, since the record takes the hat's previous
            // angle from s_padHat.
            PadHatInit();
            const int32_t angle = HatAngle(event.jhat.value);
            // Hats are numbered after the eight axes, so hat 0 is reported as 8 and hat 3 as 11.
            add(Make(INPUT_EVENT_PAD_HAT, angle, s_padHat[device][hat], device, 8 + hat));
            s_padHat[device][hat] = angle;
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            const int32_t device = InputJoyPadSlot(event.jbutton.which);
            if (device < 0)
                break;
            add(Make(event.type == SDL_JOYBUTTONDOWN ? INPUT_EVENT_PAD_DOWN : INPUT_EVENT_PAD_UP,
                     event.type == SDL_JOYBUTTONDOWN ? 65535 : 0, 0, static_cast<uint32_t>(device),
                     event.jbutton.button));
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MOVED: add(Make(INPUT_EVENT_MOVE, event.window.data1, event.window.data2)); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    add(Make(INPUT_EVENT_SIZE, event.window.data1, event.window.data2));
                    break;
                case SDL_WINDOWEVENT_SHOWN: {
                    s_clientWindowId.store(event.window.windowID, std::memory_order_release);
                    // A window shown at the size it was made with reports no
                    // size change; the mouse positions are scaled by it.
                    int32_t width = 0, height = 0;
                    // The window may be gone by the time its event is handled. The size then stays
                    // 0 by 0 and no record is made.
                    if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID))
                        SDL_GetWindowSize(window, &width, &height);
                    if (width > 0 && height > 0)
                        add(Make(INPUT_EVENT_SIZE, width, height));
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    s_clientWindowId.store(event.window.windowID, std::memory_order_release);
                    add(Make(INPUT_EVENT_ACTIVATE_APP, 0, 0, 1));
                    add(Make(INPUT_EVENT_ACTIVATE, 0, 0, 1));
                    add(Make(INPUT_EVENT_SET_FOCUS));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The window loses the mouse with the focus: buttons
                    // still held are let go.
                    if (s_heldButtons) {
                        // Cleared so that a second loss of focus does not report the same buttons
                        // again.
                        s_heldButtons = 0;
                        add(Make(INPUT_EVENT_CAPTURE_LOST));
                    }
                    // The reverse of the order used when focus is gained: focus goes first, then
                    // the window, then the application.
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

// Handles at most one event per call, so the caller loops until it returns 0. A return of 1 means
// an event was taken, even if it made no record.
int InputPumpMessage(bool* quit) {
    ASSERTMSG(quit, "quit");
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return 0;
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return 0;
    // The tool panels' and dialogs' windows take their own events.
    if (WindowDispatchOwnEvent(event)) {
        if (event.type == SDL_TEXTEDITING_EXT)
            SDL_free(event.editExt.text);
        return 1;
    }
    if (event.type == SDL_QUIT) {
        if (quit)
            *quit = true;
        return 1;
    }
    // Acquire pairs with the exchange in RaiseEventType. While the type is still 0 no raise has
    // been asked for, and the comparison is skipped.
    if (const uint32_t raise = s_raiseEvent.load(std::memory_order_acquire); raise && event.type == raise) {
        if (s_raiseHook)
            s_raiseHook(event.user.windowID);
        else if (SDL_Window* window = SDL_GetWindowFromID(event.user.windowID)) {
            if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)
                SDL_RestoreWindow(window);
            SDL_RaiseWindow(window);
        }
        return 1;
    }
    InputRecord records[8];
    const uint32_t n = InputRecordsFromSdl(event, records, 8);
    for (uint32_t i = 0; i < n; ++i)
        InputQueueRecord(records[i]);
    // SDL hands the extended event's text to whoever takes the event. It is freed after the
    // records are built, because EditingRecords reads it, and also on the early return above.
    if (event.type == SDL_TEXTEDITING_EXT)
        SDL_free(event.editExt.text);
    return 1;
}

// May be called from any thread: it only queues an event with the window id, and the pump's thread
// does the window calls. A return of 1 means the request was queued, not that the window has been
// raised. It returns 0 before a client window has been shown or focused.
int InputRaiseClientWindow(const char* title) {
    (void)title;
    const uint32_t id = s_clientWindowId.load(std::memory_order_acquire);
    if (!id || !SDL_WasInit(SDL_INIT_EVENTS))
        return 0;
    SDL_Event event = {};
    event.type = RaiseEventType();
    event.user.windowID = id;
    return event.type && SDL_PushEvent(&event) == 1 ? 1 : 0;
}

void InputQueueRecord(const InputRecord& record) {
    s_queue.Add(record);
}

// The caller takes over any block in the record it gets, since the queue frees only the blocks of
// records it drops unread. The joystick layer is asked only once the queue has nothing left.
int InputGetNextRecord(InputRecord* record) {
    ASSERTMSG(record, "osMsg");
    if (!record)
        return 0;
    if (s_read < s_queue.Count()) {
        *record = s_queue[s_read++];
        // The record has already been copied out, so the array can be reset here; it then starts
        // again from index 0.
        if (s_read == s_queue.Count())
            QueueEmpty();
        return 1;
    }
    return InputJoyGetRecord(record);
}

// Drops records that were already queued two calls ago, and those already read. A key queued
// before call 1 sets the first mark to 1; call 2 uses the other mark, still 0; call 3 takes the 1
// as its cut and removes the key.
void InputQueueEndFrame(uint32_t) {
    const uint32_t old = s_marks[s_markIndex];
    s_marks[s_markIndex] = s_queue.Count();
    s_markIndex ^= 1;
    // Read records can always go, so the cut is never below s_read; nor can it pass the end of the
    // queue.
    const uint32_t cut = std::min(std::max(old, s_read), s_queue.Count());
    if (!cut)
        return;
    // Starts at s_read because blocks of records before it belong to their reader.
    for (uint32_t i = s_read; i < cut; ++i)
        FreeBlock(s_queue[i]);
    s_queue.Move(0, cut, s_queue.Count() - cut);
    s_queue.SetCount(s_queue.Count() - cut);
    s_read = s_read > cut ? s_read - cut : 0;
    // The marks are positions in the array, so they move down with the records; one that lay
    // inside the removed part becomes 0.
    for (uint32_t& mark : s_marks)
        mark = mark > cut ? mark - cut : 0;
}

uint32_t InputQueueCount() {
    return s_queue.Count() - s_read;
}

void InputQueueRelease() {
    for (uint32_t i = s_read; i < s_queue.Count(); ++i)
        FreeBlock(s_queue[i]);
    QueueEmpty();
    s_queue.Free();
}

// Goes from the engine code to the key's position, then asks SDL what the current layout puts
// there. Control codes, keys without a character and characters that need two units give 0. Only a
// to z are turned to upper case; other characters stay as the layout gives them.
wchar InputKeyGetChar(uint32_t key) {
    const uint32_t scancode = InputScancodeFromKey(key);
    if (!scancode)
        return 0;
    const SDL_Keycode sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    // Keys without a character have codes with the scan-code bit set.
    if (sym <= 0 || (sym & SDLK_SCANCODE_MASK) || sym >= 0x10000 || sym < 32 || sym == 127)
        return 0;
    if (sym >= 'a' && sym <= 'z')
        return static_cast<wchar>(sym - 'a' + 'A');
    return static_cast<wchar>(sym);
}

// Reads SDL's keyboard array directly, past the record queue. SDL updates that array as it gathers
// events, so the answer is only as recent as the last pumping. Alt, Ctrl and Shift cover both
// sides here, although the right Alt and Ctrl have engine codes of their own.
bool InputIsKeyDownAsync(uint32_t key) {
    int count = 0;
    const uint8_t* state = SDL_GetKeyboardState(&count);
    auto down = [&](SDL_Scancode code) { return state && code < count && state[code] != 0; };
    switch (key) {
        case INPUT_KEY_ALT: return down(SDL_SCANCODE_LALT) || down(SDL_SCANCODE_RALT);
        case INPUT_KEY_CTRL: return down(SDL_SCANCODE_LCTRL) || down(SDL_SCANCODE_RCTRL);
        case INPUT_KEY_SHIFT: return down(SDL_SCANCODE_LSHIFT) || down(SDL_SCANCODE_RSHIFT);
        case INPUT_KEY_SPACE: return down(SDL_SCANCODE_SPACE);
        case INPUT_KEY_RIGHT: return down(SDL_SCANCODE_RIGHT);
        default: DEFAULT_FATAL(key); return false;
    }
}

bool InputIsShiftDown(uint32_t key) {
    ASSERTMSG(key == INPUT_KEY_SHIFT, "key == KEY_SHIFT");
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

// Tells whether the lock is switched on, not whether the key is held.
bool InputIsCapsLockOn(uint32_t key) {
    ASSERTMSG(key == INPUT_KEY_CAPS_LOCK, "key == KEY_CAPS_LOCK");
    return (SDL_GetModState() & KMOD_CAPS) != 0;
}

int InputMouseLockBegin() {
    // A second begin succeeds without reading the position again, so the place saved by the first
    // one is kept.
    if (s_locked)
        return 1;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    SDL_Window* window = SDL_GetMouseFocus();
    if (!window)
        window = SDL_GetKeyboardFocus();
    if (!window)
        return 0;
    // Read while the cursor is still free, as relative mode holds it in place.
    SDL_GetMouseState(&s_savedX, &s_savedY);
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
        return 0;
    // Set only after SDL has accepted, because from here on move records carry motion instead of
    // positions.
    s_locked = true;
    return 1;
}

void InputMouseLockEnd() {
    if (!s_locked)
        return;
    // Cleared before the video check, so the lock ends even when SDL's video has already been shut
    // down.
    s_locked = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Relative mode goes off first so that the warp moves the real cursor. If no window has the
    // mouse, the cursor stays where it is.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (SDL_Window* window = SDL_GetMouseFocus())
        SDL_WarpMouseInWindow(window, s_savedX, s_savedY);
}

bool InputMouseIsLocked() {
    return s_locked;
}

int InputSendPageDown() {
    return SendKey(SDL_SCANCODE_PAGEDOWN);
}

int InputSendPageUp() {
    return SendKey(SDL_SCANCODE_PAGEUP);
}

void InputSetMouseSwapped(bool swapped) {
    s_mouseSwapped.store(swapped, std::memory_order_relaxed);
}

bool InputIsMouseSwapped() {
    return s_mouseSwapped.load(std::memory_order_relaxed);
}

void InputSetRaiseHookForTest(void (*hook)(uint32_t windowId)) {
    s_raiseHook = hook;
}

// The cleared flag is what makes PadHatInit refill the angles. The button swap, the raise hook,
// the registered event type and the record queue are left as they are, so a test that changes
// those must restore them itself.
void InputResetForTest() {
    for (auto& device : s_padAxis)
        for (int32_t& axis : device)
            axis = 0;
    s_padHatInit = false;
    PadHatInit();
    s_locked = false;
    s_heldButtons = 0;
    s_imeLanguage = 0;
    s_clientWindowId.store(0);
}

void InputMouseSetLockedForTest(bool locked) {
    s_locked = locked;
}
