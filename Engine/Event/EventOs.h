#pragma once
// Operating-system events: SDL input turned into input records, the records
// turned into events on the client's post queue, and the mirror of the input
// state that the rest of the client reads.

#include "Core/Basics/Types.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Input/Input.h"

union SDL_Event;

// Mouse move records: a and b carry the relative motion (signed).

constexpr uint32_t KEYS = INPUT_KEYS;
constexpr uint32_t EVENT_MOUSE_BUTTONS = 5;
constexpr uint32_t EVENT_MOUSE_BUTTON_MOVE = 5;

// Modifier word of keyboard and mouse events.
constexpr uint32_t EVENT_MOD_ALT = 1u << 0;
constexpr uint32_t EVENT_MOD_CTRL = 1u << 1;
constexpr uint32_t EVENT_MOD_SHIFT = 1u << 2;

// Data of the key and character events (3, 13, 20, 21).
struct EventKeyData {
    uint32_t code;
    uint32_t repeat;  // 0x4000 for an automatic repeat
    uint32_t keyData;
    uint32_t modifiers;
};

// Data of the mouse events (23, 24, 26, 27, 28).
struct EventMouseData {
    int32_t button;  // 0-4, 5 for a move, the signed delta for the wheel
    uint32_t zero;   // bit 0: a button-down is a double click
    float x;
    float y;
    uint32_t buttonState;
    uint32_t modifiers;
};

// Data of the game-pad button and axis events (37, 38, 39).
struct EventPadData {
    uint32_t device;
    uint32_t id;
    float value;
};

// Data of the tablet event (36).
struct EventTabletData {
    uint8_t cursor;
    uint8_t eraser;  // 1 for the pen's eraser end
    uint8_t unused[2];
    float pressure;  // 0 to 1
    uint32_t raw;    // 0 to 65,535
};
static_assert(sizeof(EventTabletData) == 12, "event 36 carries 12 bytes");

// Pumps the window's input into queue; posts EVENT_QUIT when the window asks to quit.
void EventPumpOs(Event::CIQueue* queue);
// Turns one SDL event into input records; returns how many were written (at most max).
uint32_t EventOsRecordsFromSdl(const SDL_Event& event, InputRecord* records, uint32_t max);
void EventTranslateInput(const InputRecord& record, Event::CIQueue* queue);
// Updates the input-state mirror for an event about to be dispatched.
void EventMirrorUpdate(uint32_t id, const void* data);
// Sleeps up to ms, returning early when window input arrives.
void EventWaitOrMessage(uint32_t ms);

// Mouse capture for a held button, and its release (post 5 with 0 and 1).
void EventCaptureMouse(uint32_t button);
void EventReleaseCapture();

// The mirror.
int EventIsKeyDown(uint32_t key);
int EventIsKeyDownNow(uint32_t key);
// Nonzero while D, L, Alt, Shift and Ctrl are all held: the thread monitor's
// chord for a report of every thread; read on the monitor's own thread.
int EventThreadReportChordHeld();
void EventGetLayout(uint32_t* first, uint32_t* second);
void EventSetLayout(uint32_t first, uint32_t second);
// The input-method state {open, mode} an edit control publishes: the pair
// EventGetLayout returns; nothing else.
struct EvtOsImeState {
    uint32_t open;
    uint32_t mode;
};
void EvtOsSetImeState(const EvtOsImeState& state);
void EventGetClientSize(uint32_t* width, uint32_t* height);
void EventGetMousePos(float* x, float* y);
uint32_t EventGetButtonState();

// Test seam: clears the translation state and the mirror; the queue that
// capture changes post to.
void EventOsResetForTest();
void EventOsSetCaptureQueue(Event::CIQueue* queue);
