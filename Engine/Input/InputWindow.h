#pragma once
// What the graphics device's window asks of the input layer: its messages,
// the per-frame work, the attachment of the window and the input-method
// operations. Keyboard, mouse and text input reach the client through the
// input layer's SDL translation, which the event layer pumps, so the window
// hands it no message; the input-method operations go to the input-method
// backend (ImeInput.h).

#include "Core/Basics/Types.h"

// The device context's own messages: the end of a frame in which a device
// reset was requested, and a successful reset.
constexpr uint32_t INPUT_MSG_DEVICE_RESET_REQUESTED = 0x8000;
constexpr uint32_t INPUT_MSG_DEVICE_RESET = 0x8001;

// Non-zero when the input layer took the message.
int InputHandleWindowMessage(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void InputWindowFrame(uint32_t window);
void InputPrepare();
void InputAttachWindow(uint32_t window);
void InputReleaseWindow();
// The attached window, 0 when none.
uint32_t InputGetAttachedWindow();

void* ImeInputCreate();
void ImeAttachWindow(uint32_t window);
void ImeDetachWindow(void* ime);
void ImeSetDeviceMode(uint32_t dialogBoxMode, uint32_t fullScreen);
void ImeDisable(uint32_t window);
void ImeEnable(uint32_t window);
void ImeCloseCandidateList(uint32_t window);
void ImeSelectCandidate(uint32_t window, uint32_t a, uint32_t b);
void ImeSelectCandidatePage(uint32_t window, uint32_t a, uint32_t b);
void ImeCancelComposition(uint32_t window);
void ImeCompleteComposition(uint32_t window);
