#pragma once
// Input routed to frames: keyboard focus, key registrations and the modal
// stack; the mouse focus, button dispatch, ephemeral frames and drag and
// drop; gamepad registrations, bindings and sticks; frame timers; the dialog
// elements that move, resize and close a frame; cursors and the drag frame.
// Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

//============================================================================
// Keyboard
//============================================================================

// Modifier mask of key, character and mouse events.
constexpr uint32_t KEY_MODIFIER_ALT = 1;
constexpr uint32_t KEY_MODIFIER_CTRL = 2;
constexpr uint32_t KEY_MODIFIER_SHIFT = 4;

// Key registration flags.
constexpr uint32_t FRAME_KEY_PRIORITY = 0x01;          // beats what lacks it
constexpr uint32_t FRAME_KEY_ALT = 0x02;               // requires exactly Alt among the modifiers
constexpr uint32_t FRAME_KEY_IGNORE_MODIFIERS = 0x04;  // any modifiers; loses to what lacks it
constexpr uint32_t FRAME_KEY_CTRL = 0x08;
constexpr uint32_t FRAME_KEY_REPEAT = 0x10;            // repeats even without the focus
constexpr uint32_t FRAME_KEY_SHIFT = 0x20;
constexpr uint32_t FRAME_KEY_REGISTERED = 0x40;        // set on every stored registration

// Keys 110 and 111 are the extra mouse buttons.
constexpr uint32_t FRAME_KEY_MOUSE_FIRST = 107;

// p1 of FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP and FRAME_MSG_CHAR: the event
// layer's key event, its code being the one the frame was chosen under.
struct FrameKeyMsg {
    uint32_t key;        // key code, or the UTF-16 unit of a character
    uint32_t repeat;     // 0x4000 for an automatic repeat
    uint32_t osData;
    uint32_t modifiers;
};

// Key ids a frame registers for: the key codes below 117 and the bindable
// commands from 128 that the key map sends for them.
constexpr uint32_t FRAME_KEY_IDS = 256;

void FrameKeyRegister(FrameId frameId, uint32_t key, uint32_t flags);
// Removes the frame's registrations for key whose flags (without 0x40) equal flags.
void FrameKeyUnregister(FrameId frameId, uint32_t key, uint32_t flags);
void FrameKeyUnregisterAll(FrameId frameId);
// True when the frame holds a registration for key whose flags (without 0x40) equal flags.
bool FrameKeyIsRegistered(FrameId frameId, uint32_t key, uint32_t flags);
// Enumerates the key codes that the remap table maps onto keyId; *enumIndex
// starts at 0. False once every code has been examined.
bool FrameKeyGetOsKey(uint32_t keyId, uint32_t* enumIndex, uint32_t* osKey);
// The held state the event layer keeps.
bool FrameIsKeyDown(uint32_t key);
// True while any key code bound to the key id is held down.
bool FrameKeyIsHeld(uint32_t keyId);
// The input-method language of the last input-method state event.
uint32_t FrameKeyGetImeLanguage();

// Parameters of the input-method messages to the focus frame.
struct FrameImeCandidateMsg {  // messages 18 and 20
    uint32_t vertical;
    uint32_t total;
    uint32_t firstLabel;
    int32_t selected;   // absolute, -1 when none
    uint32_t pageStart;
    uint32_t pageSize;
    uint32_t stringCount;
    uint32_t stringBytes;
    const wchar* strings;  // stringCount zero-terminated strings
};
struct FrameImeStateMsg {  // message 21
    uint32_t openState;
    uint32_t language;
};
struct FrameImeReadingMsg {  // message 22
    uint32_t horizontal;
    uint32_t count;
    int32_t highlightStart;
    uint32_t bytes;
    const uint32_t* chars;  // one UTF-16 unit in the low half of each
};
struct FrameImeSelectionMsg {  // message 24
    uint32_t activeEnd;
    uint32_t start;
    uint32_t end;
};
struct FrameImeClause {
    uint32_t start;
    uint32_t end;
    uint32_t type;  // 0 input ... 6 other
};
struct FrameImeCompositionMsg {  // message 25
    uint32_t start;
    uint32_t end;
    uint32_t cursor;
    uint32_t composing;
    uint32_t korean;
    const wchar* text;
    uint32_t textUnits;  // with the terminator
    const FrameImeClause* clauses;  // null when there are none
    uint32_t clauseCount;
};
// p1 of the broadcast FRAME_MSG_IME_LANGUAGE.
struct FrameImeLanguageMsg {
    uint32_t oldLanguage;
    uint32_t newLanguage;
};

//============================================================================
// Mouse and drag and drop
//============================================================================

constexpr uint32_t FRAME_MOUSE_ENABLE_LEFT = 0x01;
constexpr uint32_t FRAME_MOUSE_ENABLE_MIDDLE = 0x02;
constexpr uint32_t FRAME_MOUSE_ENABLE_RIGHT = 0x04;
constexpr uint32_t FRAME_MOUSE_ENABLE_BUTTONS = 0x07;
constexpr uint32_t FRAME_MOUSE_ENABLE_DROP = 0x08;
constexpr uint32_t FRAME_MOUSE_ENABLE_HOVER = 0x10;
constexpr uint32_t FRAME_MOUSE_ENABLE_WHEEL = 0x20;

// p1 of messages 30, 40, 41, 42, 43 and 44.
struct FrameMouseMsg {
    int32_t button;        // the wheel delta in message 44
    uint32_t doubleClick;
    float x, y;            // frame coordinates; the pixel motion in message 42
    uint32_t inside;       // the frame is the one under the pointer
    uint32_t buttonState;  // the buttons pressed on this frame
    uint32_t modifiers;
};

// Message 31 (mouse over) carries 1 when the pointer entered the frame and
// 0 when it left. The pointer-over state as a mouse record (only `inside`
// set), for handlers that read message 31 like the other mouse messages; a
// record passed by a caller is handed back as it is. The record is the
// calling thread's and lasts until the next call.
const FrameMouseMsg* FrameMouseOverRecord(FrameParam p1);

// p1 of messages 34, 35, 36 and 38.
struct FrameDragMsg {
    float x, y;  // frame coordinates
    uint32_t type;
    void* data;
    int32_t accept;      // messages 34 and 35
    int32_t* acceptOut;  // messages 36 and 38: the target writes non-zero to accept
    uint32_t modifiers;
    uint32_t doubleClick;
};

// p1 of message 33 to the drag frame.
struct FrameDragFrameMsg {
    uint32_t type;
    void* data;
    int32_t accept;
    uint32_t modifiers;
    uint32_t doubleClick;
};

// p1 of the broadcast FRAME_MSG_DRAG_STATE.
struct FrameDragStateMsg {
    uint32_t running;
    uint32_t type;
    void* data;
};

// p1 of the broadcast FRAME_MSG_HOVER_CHANGED.
struct FrameHoverMsg {
    FrameId newFocus;
    FrameId oldFocus;
};

// Drag flags: bit 0 drops at the next press of the button instead of at its release.
constexpr uint32_t FRAME_DRAG_CLICK_TO_DROP = 0x1;

void FrameMouseEnable(FrameId frameId, uint32_t bits);
uint32_t FrameMouseGetEnable(FrameId frameId);
// The last pointer position in UI units.
Vec2 FrameGetMousePos();
// Buttons holds a copy of the data when byteCount > 0, else the pointer itself.
void FrameDragStart(FrameId sourceFrameId, uint32_t button, uint32_t flags, uint32_t type, const void* data,
                    uint32_t byteCount);
void FrameDragCancel();
uint32_t FrameDragGetType();
int32_t FrameDragGetAccept();
bool FrameIsDragSource(FrameId frameId);

//============================================================================
// Gamepad
//============================================================================

constexpr uint32_t FRAME_GAMEPAD_NONE = 127;

struct FrameGamepadBinding {
    uint32_t logical;
    uint32_t physical;
    uint32_t chord;  // FRAME_GAMEPAD_NONE: none
};

// p1 of messages 14 and 15.
struct FrameGamepadMsg {
    uint32_t button;
    uint32_t zero;
};

// p1 of the broadcast FRAME_MSG_GAMEPAD_STICK.
struct FrameGamepadStickMsg {
    uint32_t stick;
    float x;
    float y;
};

void FrameGamepadRegister(FrameId frameId, uint32_t button);
void FrameGamepadUnregister(FrameId frameId, uint32_t button);
void FrameGamepadUnregisterAll(FrameId frameId);
void FrameGamepadSetBindings(const FrameGamepadBinding* buttonArray, uint32_t buttonCount);
// The first binding of the physical button, or null; *index its position.
const FrameGamepadBinding* FrameGamepadFindBinding(uint32_t physical, uint32_t* index);
// Taken only when 0 <= value < 1.
void FrameGamepadSetDeadZone(float value);
Vec2 FrameGamepadGetStick(uint32_t stick);
// sign(v) (|v| - d) / (1 - d) outside the dead zone d, 0 inside; v clamped to [-1, 1].
float FrameGamepadFilter(float value, float deadZone);

//============================================================================
// Timers and dialogs
//============================================================================

// p1 of FRAME_MSG_TIMER.
struct FrameTimerMsg {
    uint32_t timerId;
    float elapsed;
};

// One-shot: FRAME_MSG_TIMER after seconds of frame-system advance.
void FrameTimerSet(FrameId frameId, uint32_t timerId, float seconds);
// Removes every pending timer of the frame with the id.
void FrameTimerKill(FrameId frameId, uint32_t timerId);
// The delay the newest pending timer of the frame with the id was set with;
// -1 when none is pending.
float FrameTimerGetPending(FrameId frameId, uint32_t timerId);

// Dialog elements, the answer of a frame to FRAME_MSG_HIT_TEST.
enum EFrameElement : int32_t {
    FRAME_ELEMENT_NONE = 0,
    FRAME_ELEMENT_CLIENT = 1,
    FRAME_ELEMENT_CLOSE = 2,
    FRAME_ELEMENT_SIZE_TOP_LEFT = 3,
    FRAME_ELEMENT_SIZE_TOP_RIGHT = 4,
    FRAME_ELEMENT_SIZE_BOTTOM_RIGHT = 5,
    FRAME_ELEMENT_SIZE_BOTTOM_LEFT = 6,
    FRAME_ELEMENT_SIZE_TOP = 7,
    FRAME_ELEMENT_SIZE_RIGHT = 8,
    FRAME_ELEMENT_SIZE_BOTTOM = 9,
    FRAME_ELEMENT_SIZE_LEFT = 10,
    FRAME_ELEMENT_MOVE = 11,
};

// p1 of FRAME_MSG_TRACK_ELEMENT.
struct FrameTrackElementMsg {
    int32_t oldElement;
    int32_t newElement;
};

// p1 of FRAME_MSG_SIZE_QUERY: the proposed size; the proc may write a replacement.
struct FrameSizeQueryMsg {
    float width;
    float height;
    float* replacement;  // two floats, both 0 on entry
};

// The click and track elements while the frame is the one under the mouse, else 0.
void FrameDialogGetElements(FrameId frameId, int32_t* clickElement, int32_t* trackElement);

//============================================================================
// Cursors and the drag frame
//============================================================================

constexpr uint32_t FRAME_CURSORS = 7;

void FrameSetSysCursorFile(uint32_t cursor, const wchar* fileName, int32_t hotspotX, int32_t hotspotY);
// The frame shows system cursor art `cursor` while the mouse is over it.
void FrameSetCursor(FrameId frameId, uint32_t cursor);
void FrameSetCursorFile(FrameId frameId, const wchar* fileName, int32_t hotspotX, int32_t hotspotY);
// Raises (true) or lowers (false) the display count; shown while it is >= 0.
void FrameShowCursor(bool show);
bool FrameIsCursorShown();
void FrameSelectSysCursor(uint32_t cursor);
uint32_t FrameGetSysCursor();
// The file name of the art in use (empty for the built-in image) and its hotspot.
const wchar* FrameGetActiveCursorFile(int32_t* hotspotX, int32_t* hotspotY);
// The drag frame, placed with its bottom-left corner at the pointer minus offset.
FrameId FrameDragFrameCreate(uint32_t styles, FrameProc proc, FrameParam createParam, Vec2 size, Vec2 offset);
FrameId FrameGetDragFrame();
void FrameCloseDragFrame();
// The eased stereo depth of the software cursor.
float FrameGetCursorDepth();
