#pragma once
// The input parts of the frame system (keys, mouse, gamepad, timers, dialog,
// cursors) as the frame records' life and the system cycle call them.

#include "Core/Basics/Types.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Frame/Frame.h"

struct EventInfo;

class CIGrTexture;

namespace Frame {

struct CFrame;

// Handlers registered with the event layer, and their removal.
void FrInputStart();
void FrInputStop();
// The frame's procs are attached (modal and ephemeral roles).
void FrInputAttach(CFrame* frame);
// The frame is about to lose its procs: roles, registrations, deliveries and
// timers go; may send messages to it.
void FrInputDestroy(CFrame* frame);
void FrInputStateChanged(CFrame* frame, uint32_t oldState, uint32_t newState);
// The live record of an id given to a public function ("frameId" for 0,
// "Validate(id)" for a stale one), or null.
CFrame* FrInputValidate(FrameId frameId);
// Ends the event's dispatch when the result says it was handled.
void FrInputHandled(const EventInfo* info, int32_t result);
// The draw list was dropped: the mouse focus is worked out again.
void FrMouseSetDirty();

// Keyboard.
void FrKeyAttach(CFrame* frame);
void FrKeyDestroy(CFrame* frame);
void FrKeyStart();
void FrKeyStop();
// Routes a key-down event; true when handled.
bool FrKeyDown(const EventKeyData& evt);
void FrKeyUp(const EventKeyData& evt);

// Mouse.
void FrMouseAttach(CFrame* frame);
void FrMouseDestroy(CFrame* frame);
void FrMouseDisabled(CFrame* frame);
void FrMouseStart();
void FrMouseStop();
void FrMouseReplay();
// Escape before any key routing: cancels a drag or destroys the ephemeral
// frame; true when it did.
bool FrMouseEscape();
// The cursor layer's calls: visibility changed; the depth under the cursor.
void FrMouseCursorShown(bool shown);
float FrMouseCursorDepth(float value);
bool FrMouseIsHeld();

// Gamepad.
void FrGamepadDestroy(CFrame* frame);
void FrGamepadStart();
void FrGamepadStop();

// Timers.
void FrTimerDestroy(CFrame* frame);
void FrTimerAdvance(float step);
void FrTimerStop();

// Dialog (the frame under the mouse and its element).
void FrDialogSetFocus(CFrame* frame);
void FrDialogResetFocus(CFrame* frame);
void FrDialogPress(const EventMouseData& evt, int32_t element);
void FrDialogMove(const EventMouseData& evt, int32_t element);
void FrDialogRelease(const EventMouseData& evt, int32_t element);
void FrDialogStop();

// Cursors.
void FrCursorDestroy(CFrame* frame);
void FrCursorAdvance(float step);
void FrCursorPrepare(float cursorDepth);
// Draws the software cursor over the UI while it is shown and has an image.
void FrCursorDraw(CIGrTexture* target);
void FrCursorSelect(CFrame* frame);
void FrCursorMouseMoved(float x, float y);
CFrame* FrCursorDragFrame();
void FrCursorStop();

}  // namespace Frame
