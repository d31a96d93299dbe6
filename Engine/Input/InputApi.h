#pragma once
// The input layer over SDL: SDL events become input records (the window
// layer's InputRecord.h); key codes come from scan codes, so they name key
// positions of the US English layout whatever layout the user has. Also the
// key states read directly, the characters of the user's layout, the mouse
// lock for relative motion and synthetic Page Up and Page Down presses.

#include "Core/Basics/Types.h"
#include "Kits/Window/InputRecord.h"

union SDL_Event;

// The engine key code of an SDL scan code; INPUT_KEY_OTHER for a key the
// table lacks.
uint32_t InputKeyFromScancode(uint32_t scancode);
// The scan code at the key's position, 0 (SDL_SCANCODE_UNKNOWN) for none.
uint32_t InputScancodeFromKey(uint32_t key);

// Turns one SDL event into input records; returns how many were written (at
// most max). Input-method records own their blocks.
uint32_t InputRecordsFromSdl(const SDL_Event& event, InputRecord* records, uint32_t max);

// The queue of records between the window's events and the event layer.
// Pumping takes one SDL event (quit set for SDL_QUIT) and queues its
// records; 1 when an event was taken.
int InputPumpMessage(bool* quit);
// Queues a finished record (the device's private messages).
void InputQueueRecord(const InputRecord& record);
// The next queued record, else the joystick layer's; 0 when there is none.
int InputGetNextRecord(InputRecord* record);
// Once per presented frame: a record left unread since two calls ago is
// dropped (its block freed).
void InputQueueEndFrame(uint32_t window);
uint32_t InputQueueCount();

// The character the user's current layout gives at the key's position (upper
// case for letters); 0 for a key without one.
wchar InputKeyGetChar(uint32_t key);

// The held state now of Alt, Ctrl, Shift, Space and Right; any other key is
// fatal.
bool InputIsKeyDownAsync(uint32_t key);
// Shift only.
bool InputIsShiftDown(uint32_t key);
// Caps Lock only.
bool InputIsCapsLockOn(uint32_t key);

// Relative mouse motion: while locked the cursor is hidden and held in the
// window, and move records carry the motion in pixels in x and y. Begin
// returns 0 when the mouse cannot be locked (no window has it).
int InputMouseLockBegin();
void InputMouseLockEnd();
bool InputMouseIsLocked();

// A synthetic press and release of Page Down or Page Up; 0 when the events
// cannot be queued.
int InputSendPageDown();
int InputSendPageUp();

// The client's own swap of the left and right mouse buttons (the desktop's
// pointer map is never changed): while set, each reads as the other.
void InputSetMouseSwapped(bool swapped);
bool InputIsMouseSwapped();

// Test seams: forget the previous game-pad values and the lock; set the lock
// flag without a window.
void InputResetForTest();
// Drops every queued record and frees the queue (program exit, tests).
void InputQueueRelease();
void InputMouseSetLockedForTest(bool locked);
