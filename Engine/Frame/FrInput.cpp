// The input parts of the frame system as the frame records' life and the
// system cycle call them.

#include "Engine/Frame/FrInputPart.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Frame/FrInternal.h"

namespace Frame {

CFrame* FrInputValidate(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    CFrame* frame = frameId ? FrFind(frameId) : nullptr;
    ASSERTMSG(frame, "Validate(id)");
    return frame;
}

void FrInputHandled(const EventInfo* info, int32_t result) {
    // The flag is only raised here; a zero result leaves what an earlier handler wrote.
    if (result && info && info->stop)
        *info->stop = 1;
}

void FrInputStart() {
    FrKeyStart();
    FrMouseStart();
    FrGamepadStart();
}

void FrInputStop() {
    FrKeyStop();
    FrMouseStop();
    FrGamepadStop();
    FrTimerStop();
    FrDialogStop();
    FrCursorStop();
}

void FrInputAttach(CFrame* frame) {
    const FrameId id = frame->id;
    FrKeyAttach(frame);
    // The frame can be gone after FrKeyAttach, so the saved id is looked up again and the old
    // pointer is not used.
    if (CFrame* still = FrFind(id))
        FrMouseAttach(still);
}

void FrInputDestroy(CFrame* frame) {
    const FrameId id = frame->id;
    FrMouseDestroy(frame);
    // The frame can be gone after the mouse step or the key step; the remaining clean-up is then
    // skipped.
    if (!FrFind(id))
        return;
    FrKeyDestroy(frame);
    if (!FrFind(id))
        return;
    FrDialogResetFocus(frame);
    FrGamepadDestroy(frame);
    FrTimerDestroy(frame);
    FrCursorDestroy(frame);
}

void FrInputStateChanged(CFrame* frame, uint32_t oldState, uint32_t newState) {
    // Compared as hidden or not, so swapping one hide bit for another changes nothing.
    if (((oldState & FRAME_STATE_HIDE_MASK) != 0) != ((newState & FRAME_STATE_HIDE_MASK) != 0))
        FrMouseSetDirty();
    // True only when the disabled bit turns on, not while it stays set.
    if ((newState & ~oldState) & FRAME_STATE_DISABLED)
        FrMouseDisabled(frame);
}

}  // namespace Frame
