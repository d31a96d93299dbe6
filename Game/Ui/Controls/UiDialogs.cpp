#include "Game/Ui/Controls/UiDialogs.h"

namespace {

constexpr int32_t PAGE_CHILD_CODE = 0;

int32_t Empty(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

FrameId CtlDialogCreate(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                        FrameProc pageProc, FrameParam pageParam) {
    const FrameId dialog = FrameCreate(parent, frameStyles, childCode, Empty, nullptr);
    if (dialog && pageProc)
        FrameCreate(dialog, pageStyles, PAGE_CHILD_CODE, pageProc, pageParam);
    return dialog;
}

FrameId CtlDialogCreateOrToggle(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                                FrameProc pageProc, FrameParam pageParam) {
    if (const FrameId dialog = FrameGetChild(parent, childCode)) {
        CtlDialogToggleWipe(dialog);
        return dialog;
    }
    return CtlDialogCreate(parent, frameStyles, childCode, pageStyles, pageProc, pageParam);
}

void CtlDialogToggleWipe(FrameId dialog) {
    FrameShow(dialog, !FrameIsShown(dialog));
}

FrameId CtlDialogGetPage(FrameId dialog) {
    return FrameGetChild(dialog, PAGE_CHILD_CODE);
}

FrameId CtlMessageBoxCreate3(FrameId parent, uint32_t styles, int32_t childCode, const wchar* message,
                             const wchar* firstButton, const wchar* secondButton) {
    (void)message, (void)firstButton, (void)secondButton;
    return FrameCreate(parent, styles & 0xFF, childCode, Empty, nullptr);
}
