#include "Engine/Input/InputWindow.h"

namespace {

uint32_t s_window;

}  // namespace

int InputHandleWindowMessage(uint32_t, uint32_t, uintptr_t, intptr_t) {
    return 0;
}

void InputWindowFrame(uint32_t) {}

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

void* ImeInputCreate() {
    return nullptr;
}

void ImeAttachWindow(uint32_t) {}
void ImeDetachWindow(void*) {}
void ImeSetDeviceMode(uint32_t, uint32_t) {}
void ImeDisable(uint32_t) {}
void ImeEnable(uint32_t) {}
void ImeCloseCandidateList(uint32_t) {}
void ImeSelectCandidate(uint32_t, uint32_t, uint32_t) {}
void ImeSelectCandidatePage(uint32_t, uint32_t, uint32_t) {}
void ImeCancelComposition(uint32_t) {}
void ImeCompleteComposition(uint32_t) {}
