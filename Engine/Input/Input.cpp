/*
 * Turns window messages into input records and remembers which keys are held. A hook hands each
 * dialog message to the translator, and a record that results goes to the window's owner; key
 * messages are first mapped through a sorted copy of the key table and then noted in the held-key
 * array, which a second hook lets the window layer read. Start-up entries sort the copy and
 * install both hooks. Hat angles and the zeroed memory blocks of input-method records are handled
 * here too, independent of that path.
 */
#include "Engine/Input/Input.h"

#include "Engine/Input/InputApi.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"

#include <algorithm>

namespace {

constexpr uint32_t EXT = INPUT_VK_EXTENDED;
// On Windows this virtual key marks a key press that the input method has already taken.
constexpr uintptr_t VK_PROCESSKEY = 229;
constexpr uint32_t MSG_MOUSELEAVE = 0x02A3;
constexpr uint32_t MSG_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t MSG_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t MSG_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t MSG_XBUTTONDBLCLK = 0x020D;

InputKeyPair s_byOsKey[INPUT_KEY_TABLE_SIZE];
bool s_sorted = false;
// Indexed by engine key code, not virtual key. The translation of key messages sets and clears
// entries, and losing the application's activation clears them all.
uint8_t s_keyDown[INPUT_KEYS];

// Fills the lookup copy once; later calls return at once. Lookups call it as well as start-up, so
// a key message translated before the start-up entry has run still finds a sorted table.
void SortTable() {
    if (s_sorted)
        return;
    std::copy(InputKeyTable, InputKeyTable + INPUT_KEY_TABLE_SIZE, s_byOsKey);
    // The order is by unsigned value, so extended keys, with bit 31 set, come after all plain
    // ones. The binary search in InputKeyFromMessage relies on this same order.
    std::sort(s_byOsKey, s_byOsKey + INPUT_KEY_TABLE_SIZE,
              [](const InputKeyPair& a, const InputKeyPair& b) { return a.osKey < b.osKey; });
    s_sorted = true;
}

uint32_t MouseButton(uint32_t message, uintptr_t wParam) {
    switch (message) {
        case WINDOW_MSG_LBUTTONDOWN:
        case WINDOW_MSG_LBUTTONUP:
        case MSG_LBUTTONDBLCLK: return INPUT_BUTTON_LEFT;
        case WINDOW_MSG_MBUTTONDOWN:
        case WINDOW_MSG_MBUTTONUP:
        case MSG_MBUTTONDBLCLK: return INPUT_BUTTON_MIDDLE;
        case WINDOW_MSG_RBUTTONDOWN:
        case WINDOW_MSG_RBUTTONUP:
        case MSG_RBUTTONDBLCLK: return INPUT_BUTTON_RIGHT;
        // Reached for the extra buttons, which share one message: the high word of wParam tells
        // them apart, 1 for the first and any other value for the second.
        default: return ((wParam >> 16) & 0xFFFF) == 1 ? INPUT_BUTTON_EXTRA1 : INPUT_BUTTON_EXTRA2;
    }
}

// Every dialog window's messages reach its owner as input records.
void InputDeliver(CWindow* owner, const WindowMsg& msg) {
    // A message that yields no record is dropped here and the owner hears nothing of it.
    InputRecord record;
    if (InputTranslateMsg(msg, &record))
        owner->OnInput(record);
}

}  // namespace

// The same virtual key can stand for two keys: 0x2E with the extended bit is Delete, without it
// the keypad's decimal key. Several virtual keys may share an engine code, as 0x60 and 0x2D both
// give 95, but an osKey must stay unique for the search to be definite. The size constant has to
// match the rows, since a larger one would add zeroed pairs.
const InputKeyPair InputKeyTable[INPUT_KEY_TABLE_SIZE] = {
    {0x12, INPUT_KEY_ALT},           {0x11, INPUT_KEY_CTRL},         {0x10, INPUT_KEY_SHIFT},
    {0xDE, INPUT_KEY_QUOTE},         {0xDC, INPUT_KEY_BACKSLASH},    {0x14, INPUT_KEY_CAPS_LOCK},
    {0xBC, INPUT_KEY_COMMA},         {0xBD, INPUT_KEY_MINUS},        {0xBB, INPUT_KEY_EQUALS},
    {0x1B, INPUT_KEY_ESCAPE},        {0xDB, INPUT_KEY_LEFT_BRACKET}, {EXT | 0x90, INPUT_KEY_NUM_LOCK},
    {0xBE, INPUT_KEY_PERIOD},        {0xDD, INPUT_KEY_RIGHT_BRACKET}, {0xBA, INPUT_KEY_SEMICOLON},
    {0xBF, INPUT_KEY_SLASH},         {0xC0, INPUT_KEY_BACK_QUOTE},   {0x08, INPUT_KEY_BACKSPACE},
    {EXT | 0x2E, INPUT_KEY_DELETE},  {0x0D, INPUT_KEY_ENTER},        {0x20, INPUT_KEY_SPACE},
    {0x09, INPUT_KEY_TAB},           {EXT | 0x23, INPUT_KEY_END},    {EXT | 0x24, INPUT_KEY_HOME},
    {EXT | 0x2D, INPUT_KEY_INSERT},  {EXT | 0x22, INPUT_KEY_PAGE_DOWN}, {EXT | 0x21, INPUT_KEY_PAGE_UP},
    {EXT | 0x28, INPUT_KEY_DOWN},    {EXT | 0x25, INPUT_KEY_LEFT},   {EXT | 0x27, INPUT_KEY_RIGHT},
    {EXT | 0x26, INPUT_KEY_UP},
    // F1-F12
    {0x70, 32}, {0x71, 33}, {0x72, 34}, {0x73, 35}, {0x74, 36}, {0x75, 37},
    {0x76, 38}, {0x77, 39}, {0x78, 40}, {0x79, 41}, {0x7A, 42}, {0x7B, 43},
    // digits
    {0x30, 48}, {0x31, 49}, {0x32, 50}, {0x33, 51}, {0x34, 52},
    {0x35, 53}, {0x36, 54}, {0x37, 55}, {0x38, 56}, {0x39, 57},
    // letters
    {0x41, 65}, {0x42, 66}, {0x43, 67}, {0x44, 68}, {0x45, 69}, {0x46, 70}, {0x47, 71},
    {0x48, 72}, {0x49, 73}, {0x4A, 74}, {0x4B, 75}, {0x4C, 76}, {0x4D, 77}, {0x4E, 78},
    {0x4F, 79}, {0x50, 80}, {0x51, 81}, {0x52, 82}, {0x53, 83}, {0x54, 84}, {0x55, 85},
    {0x56, 86}, {0x57, 87}, {0x58, 88}, {0x59, 89}, {0x5A, 90},
    // keypad
    {0x6B, INPUT_KEY_PAD_PLUS},      {0x6E, INPUT_KEY_PAD_DECIMAL},  {0x2E, INPUT_KEY_PAD_DECIMAL},
    {0x6F, INPUT_KEY_PAD_SLASH},     {0x6A, INPUT_KEY_PAD_STAR},
    {0x60, 95}, {0x61, 96}, {0x62, 97}, {0x63, 98}, {0x64, 99},
    {0x65, 100}, {0x66, 101}, {0x67, 102}, {0x68, 103}, {0x69, 104},
    {0x2D, 95}, {0x23, 96}, {0x28, 97}, {0x22, 98}, {0x25, 99},
    {0x0C, 100}, {0x27, 101}, {0x24, 102}, {0x26, 103}, {0x21, 104},
    {EXT | 0x0D, INPUT_KEY_PAD_ENTER}, {0x6D, INPUT_KEY_PAD_MINUS},
    // others
    {0x15, INPUT_KEY_KANA},          {0x19, INPUT_KEY_KANJI},        {EXT | 0x12, INPUT_KEY_RIGHT_ALT},
    {EXT | 0x11, INPUT_KEY_RIGHT_CTRL},
};

uint32_t InputKeyFromMessage(uintptr_t wParam, intptr_t lParam) {
    if (wParam == WINDOW_VK_SNAPSHOT)
        return INPUT_KEY_PRINT_SCREEN;
    SortTable();
    uint32_t osKey = static_cast<uint32_t>(wParam & 0xFF);
    // Moves the extended flag from lParam to bit 31, the form the table uses: Enter is 0x0D, the
    // keypad's Enter 0x8000000D.
    if (lParam & WINDOW_KEY_EXTENDED)
        osKey |= EXT;
    InputKeyPair* end = s_byOsKey + INPUT_KEY_TABLE_SIZE;
    InputKeyPair* found = std::lower_bound(
        s_byOsKey, end, osKey, [](const InputKeyPair& pair, uint32_t key) { return pair.osKey < key; });
    // lower_bound gives the first entry not below osKey, which may be a different key or the end,
    // so both are ruled out before the entry is used.
    return found != end && found->osKey == osKey ? found->key : INPUT_KEY_OTHER;
}

// The record is cleared first, so fields that a message kind does not set read as zero, and a
// return of 0 leaves an empty record.
int InputTranslateMsg(const WindowMsg& msg, InputRecord* record) {
    ASSERT(record);
    *record = InputRecord{};
    switch (msg.message) {
        case WINDOW_MSG_CHAR: {
            const uint32_t unit = static_cast<uint32_t>(msg.wParam & 0xFFFF);
            // Control characters and DEL make no character record; keys such as Backspace and
            // Enter are reported through their key messages instead.
            if (unit < 32 || unit == 127)
                return 0;
            record->type = INPUT_EVENT_CHAR;
            record->a = unit;
            record->b = static_cast<uint32_t>(msg.lParam);
            return 1;
        }
        case WINDOW_MSG_KEYDOWN:
        case WINDOW_MSG_SYSKEYDOWN:
        case WINDOW_MSG_KEYUP:
        case WINDOW_MSG_SYSKEYUP: {
            // Returns before the held-key state is touched, so a key used by the input method
            // never counts as held.
            if (msg.wParam == VK_PROCESSKEY)
                return 0;
            const bool down = msg.message == WINDOW_MSG_KEYDOWN || msg.message == WINDOW_MSG_SYSKEYDOWN;
            const uint32_t key = InputKeyFromMessage(msg.wParam, msg.lParam);
            // Alt+Enter and Alt+F4 stay with the system.
            if (msg.message == WINDOW_MSG_SYSKEYDOWN && (key == INPUT_KEY_ENTER || key == INPUT_KEY_F1 + 3))
                return 0;
            // The code is used as an index without a check, so every code in the table, and
            // INPUT_KEY_OTHER, must stay below INPUT_KEYS. Keys missing from the table share the
            // one entry of INPUT_KEY_OTHER.
            s_keyDown[key] = down ? 1 : 0;
            record->type = down ? INPUT_EVENT_KEY_DOWN : INPUT_EVENT_KEY_UP;
            record->a = key;
            record->b = static_cast<uint32_t>(msg.lParam);
            return 1;
        }
        case WINDOW_MSG_KILLFOCUS:
            record->type = INPUT_EVENT_KILL_FOCUS;
            return 1;
        case WINDOW_MSG_SETFOCUS:
            record->type = INPUT_EVENT_SET_FOCUS;
            return 1;
        case WINDOW_MSG_LBUTTONDOWN:
        case WINDOW_MSG_RBUTTONDOWN:
        case WINDOW_MSG_MBUTTONDOWN:
        case WINDOW_MSG_XBUTTONDOWN:
        case MSG_LBUTTONDBLCLK:
        case MSG_RBUTTONDBLCLK:
        case MSG_MBUTTONDBLCLK:
        case MSG_XBUTTONDBLCLK:
            record->type = INPUT_EVENT_MOUSE_DOWN;
            record->x = WindowPointParamX(msg.lParam);
            record->y = WindowPointParamY(msg.lParam);
            record->a = MouseButton(msg.message, msg.wParam);
            // A double click is reported as an ordinary press with b set to 1, so an owner that
            // ignores b still sees every press.
            record->b = (msg.message == MSG_LBUTTONDBLCLK || msg.message == MSG_RBUTTONDBLCLK ||
                         msg.message == MSG_MBUTTONDBLCLK || msg.message == MSG_XBUTTONDBLCLK)
                            ? 1
                            : 0;
            return 1;
        case WINDOW_MSG_LBUTTONUP:
        case WINDOW_MSG_RBUTTONUP:
        case WINDOW_MSG_MBUTTONUP:
        case WINDOW_MSG_XBUTTONUP:
            record->type = INPUT_EVENT_MOUSE_UP;
            record->x = WindowPointParamX(msg.lParam);
            record->y = WindowPointParamY(msg.lParam);
            record->a = MouseButton(msg.message, msg.wParam);
            return 1;
        case WINDOW_MSG_MOUSEMOVE:
            record->type = INPUT_EVENT_MOUSE_MOVE;
            record->x = WindowPointParamX(msg.lParam);
            record->y = WindowPointParamY(msg.lParam);
            return 1;
        case MSG_MOUSELEAVE:
            record->type = INPUT_EVENT_MOUSE_LEAVE;
            return 1;
        case WINDOW_MSG_MOUSEWHEEL:
            record->type = INPUT_EVENT_MOUSE_WHEEL;
            record->x = WindowPointParamX(msg.lParam);
            record->y = WindowPointParamY(msg.lParam);
            // The wheel step is the signed high word of wParam, widened with its sign: 0xFF88 is
            // -120 and is stored as 0xFFFFFF88. A reader has to cast a back to int32_t.
            record->a = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>((msg.wParam >> 16) & 0xFFFF)));
            return 1;
        case WINDOW_MSG_ACTIVATEAPP:
            // No key stays held once the input has gone elsewhere.
            if (!msg.wParam)
                std::fill(s_keyDown, s_keyDown + INPUT_KEYS, uint8_t(0));
            record->type = INPUT_EVENT_ACTIVATE_APP;
            record->a = msg.wParam ? 1 : 0;
            return 1;
        case WINDOW_MSG_TIMER:
            record->type = INPUT_EVENT_TIMER;
            return 1;
        default:
            return 0;
    }
}

int InputKeyIsDown(uint32_t key) {
    // A code outside the array counts as not held.
    return key < INPUT_KEYS ? s_keyDown[key] : 0;
}

void InputInstallWindowHooks() {
    WindowSetInputHook(InputDeliver);
    WindowSetKeyStateHook(InputKeyIsDown);
}

uint32_t InputHatDirections(uint32_t angle) {
    static const uint32_t s_directions[9] = {
        INPUT_HAT_UP,
        INPUT_HAT_UP | INPUT_HAT_RIGHT,
        INPUT_HAT_RIGHT,
        INPUT_HAT_RIGHT | INPUT_HAT_DOWN,
        INPUT_HAT_DOWN,
        INPUT_HAT_DOWN | INPUT_HAT_LEFT,
        INPUT_HAT_LEFT,
        INPUT_HAT_LEFT | INPUT_HAT_UP,
        INPUT_HAT_UP,
    };
    // Adding half a sector centres each 45-degree sector on its direction: 9000 gives 11250 / 4500
    // = 2, right. 35000 gives 8, which is why up stands in the table twice, and 65535 gives 15,
    // past the table, so 0.
    const uint32_t index = (angle + 2250) / 4500;
    return index < 9 ? s_directions[index] : 0;
}

// The head is counted in 4-byte words and the data in bytes. The caller owns the block and gives
// it back through InputBlockFree.
uint32_t* InputBlockAlloc(uint32_t headWords, uint32_t dataBytes) {
    return static_cast<uint32_t*>(
        MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, headWords * 4 + dataBytes, MEM_CATEGORY_STRING));
}

// Takes the block as an integer, so callers holding a pointer cast it first.
void InputBlockFree(uintptr_t block) {
    MemFree(reinterpret_cast<void*>(block));
}

namespace {

// The lookup copy of the key table is sorted before the client starts; the
// record queue goes at exit.
StartupExitFn InputKeysStartup() {
    // The returned function is the one to run at exit; the hooks entry below returns null because
    // it has nothing to undo.
    SortTable();
    return InputQueueRelease;
}
STARTUP_INIT(STARTUP_ENGINE_INPUT, "Engine.InputKeys", InputKeysStartup);

// The crash dialog, shown from the first entries on, needs them too.
StartupExitFn InputHooksStartup() {
    InputInstallWindowHooks();
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_INPUT_HOOKS, "Engine.InputHooks", InputHooksStartup);

}  // namespace
