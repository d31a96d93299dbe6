/*
 * Serves the graphics device's window: reset messages are queued as input records, a frame's end
 * goes to the queue, and the input-method operations turn into ImeCommand calls that leave out the
 * window. Attaching stores the window's number for InputGetAttachedWindow and releasing sets it to
 * 0.
 */
#include "Engine/Input/InputWindow.h"

#include "Engine/Input/ImeInput.h"
#include "Engine/Input/InputApi.h"

namespace {

uint32_t s_window;

}  // namespace

int InputHandleWindowMessage(uint32_t, uint32_t message, uintptr_t, intptr_t) {
    // The device's own messages become records 2 and 3; nothing is consumed.
    if (message == INPUT_MSG_DEVICE_RESET_REQUESTED || message == INPUT_MSG_DEVICE_RESET) {
        // Zeroed because only the type is set below, while the whole record is queued.
        InputRecord record = {};
        record.type = message == INPUT_MSG_DEVICE_RESET_REQUESTED ? INPUT_EVENT_REDRAW : INPUT_EVENT_PRIVATE_3;
        InputQueueRecord(record);
    }
    return 0;
}

void InputWindowFrame(uint32_t window) {
    InputQueueEndFrame(window);
}

void InputPrepare() {}

void InputAttachWindow(uint32_t window) {
    s_window = window;
}

void InputReleaseWindow() {
    s_window = 0;
}

uint32_t InputGetAttachedWindow() {
    return s_window;
}

// There is no object for the caller to own; ImeDetachWindow ignores its argument, so the null may
// be handed back to it.
void* ImeInputCreate() {
    return nullptr;
}

void ImeAttachWindow(uint32_t) {}
void ImeDetachWindow(void*) {}
void ImeSetDeviceMode(uint32_t, uint32_t) {}
void ImeDisable(uint32_t) {
    ImeCommand(IME_COMMAND_DISABLE, 0, 0);
}
void ImeEnable(uint32_t) {
    ImeCommand(IME_COMMAND_ENABLE, 0, 0);
}
void ImeCloseCandidateList(uint32_t) {
    ImeCommand(IME_COMMAND_CLOSE_CANDIDATES, 0, 0);
}
void ImeSelectCandidate(uint32_t, uint32_t a, uint32_t b) {
    ImeCommand(IME_COMMAND_SELECT_CANDIDATE, a, b);
}
void ImeSelectCandidatePage(uint32_t, uint32_t a, uint32_t b) {
    ImeCommand(IME_COMMAND_SELECT_CANDIDATE_PAGE, a, b);
}
void ImeCancelComposition(uint32_t) {
    ImeCommand(IME_COMMAND_CANCEL_COMPOSITION, 0, 0);
}
void ImeCompleteComposition(uint32_t) {
    ImeCommand(IME_COMMAND_COMPLETE_COMPOSITION, 0, 0);
}
