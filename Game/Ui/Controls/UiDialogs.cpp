/*
 * Builds dialogs as plain frames that hold their page as a child, and answers for the button and
 * edit box by naming an engine control as their base. Nothing is stored here: dialogs and pages
 * are found again through the parent and their child codes.
 */
#include "Game/Ui/Controls/UiDialogs.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlShared.h"

namespace {

// Creation and CtlDialogGetPage must agree on this code, as it is the only link from a dialog to
// its page.
constexpr int32_t PAGE_CHILD_CODE = 0;

int32_t Empty(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

// A null pageProc gives a dialog without a page. The dialog's id is returned whether or not the
// page could be made.
FrameId CtlDialogCreate(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                        FrameProc pageProc, FrameParam pageParam) {
    const FrameId dialog = FrameCreate(parent, frameStyles, childCode, Empty, nullptr);
    if (dialog && pageProc)
        FrameCreate(dialog, pageStyles, PAGE_CHILD_CODE, pageProc, pageParam);
    return dialog;
}

FrameId CtlDialogCreateOrToggle(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                                FrameProc pageProc, FrameParam pageParam) {
    // An existing child is toggled as it stands: the styles, page proc and page parameter of this
    // call are ignored.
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
    // Only the low byte of the styles reaches the frame, so 0x1240 would be passed on as 0x40.
    return FrameCreate(parent, styles & 0xFF, childCode, Empty, nullptr);
}

void CtlDialogSetBackgroundBase(FrameId dialog, uint32_t type) {
    (void)dialog, (void)type;
}

void CtlDialogSetBackgroundMask(FrameId dialog, uint32_t type) {
    (void)dialog, (void)type;
}

void CtlDialogSetBackgroundMask2(FrameId dialog, uint32_t type) {
    (void)dialog, (void)type;
}

void CtlDialogSetBackgroundWipe(FrameId dialog, uint32_t type) {
    (void)dialog, (void)type;
}

void CtlDialogSetBorder(FrameId dialog, uint32_t type) {
    (void)dialog, (void)type;
}

// The class query names the engine's default-look button as base; other messages go to
// FrameDefProc, which is how the base's behaviour is reached without code here.
int32_t CtlBtnStandardProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlBtnDefaultLookProc);
    return FrameDefProc(hdr, p1, p2);
}

int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlEditProc);
    return FrameDefProc(hdr, p1, p2);
}

FrameId CtlDialogCreateDefault(FrameId parent, int32_t childCode, uint32_t pageStyles, FrameProc pageProc,
                               FrameParam pageParam) {
    return CtlDialogCreate(parent, FRAME_STYLE_TIP, childCode, pageStyles, pageProc, pageParam);
}

FrameId CtlTooltipCreateText(FrameId parent, int32_t childCode, const wchar* title, const wchar* body,
                             uint32_t pageStyles) {
    (void)title, (void)body, (void)pageStyles;
    // A second call with the same child code returns the open frame, so callers may repeat it
    // without making duplicates.
    if (const FrameId open = FrameGetChild(parent, childCode))
        return open;
    return FrameCreate(parent, 0, childCode, Empty, nullptr);
}
