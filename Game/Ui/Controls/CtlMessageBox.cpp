/*
 * Builds a message box by creating a dialog whose page runs CtlMessageBoxSkinProc. The three
 * public functions differ in the button bits and label slots they pass to one shared Create, which
 * checks the styles, makes the dialog and then sends it the texts. The page proc supplies the
 * game's own procs for the box's children and leaves the rest to the engine's message box.
 */
#include "Game/Ui/Controls/CtlMessageBox.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/CtlTooltip.h"

namespace {

constexpr uint32_t DIALOG_STYLES = 6;
// Keeps the bits from FRAME_STYLE_EX up to just below CTL_MESSAGE_BOX_STYLE_EX: 0x1FFFF - 0xFF =
// 0x1FF00.
constexpr uint32_t STYLE_MASK = (CTL_MESSAGE_BOX_STYLE_EX - 1) - (FRAME_STYLE_EX - 1);

FrameId Create(FrameId parent, uint32_t styles, int32_t childCode, uint32_t buttons, const wchar* message,
               const wchar* first, const wchar* second) {
    ASSERTMSG(styles == (styles & STYLE_MASK),
              "messageBoxStyles == (messageBoxStyles & ((CTL_MESSAGE_BOX_STYLE_EX - 1) - (FRAME_STYLE_EX - 1)))");
    ASSERTMSG(!(styles & CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS),
              "!(messageBoxStyles & CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS)");
    // Strips the bits the asserts object to, so that the buttons argument alone decides the
    // buttons even if execution goes on past an assert.
    styles &= STYLE_MASK & ~CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS;
    const FrameId dialog =
        CtlDialogCreate(parent, DIALOG_STYLES, childCode, styles | buttons, CtlMessageBoxSkinProc, nullptr);
    if (!dialog)
        return 0;
    FrameSendMsg(dialog, CTL_MESSAGE_BOX_MSG_SET_TEXT, message, nullptr);
    // A null label is not sent; the one-button functions pass null for the slot they do not use.
    if (first)
        FrameSendMsg(dialog, CTL_MESSAGE_BOX_MSG_SET_LABEL_1, first, nullptr);
    if (second)
        FrameSendMsg(dialog, CTL_MESSAGE_BOX_MSG_SET_LABEL_2, second, nullptr);
    // The messages above run handlers, so the dialog is checked again before its id is used and
    // returned.
    if (!FrameIsValid(dialog))
        return 0;
    CtlTooltipSetDialogLook(dialog);
    return dialog;
}

}  // namespace

int32_t CtlMessageBoxSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            // Names the engine's message box as the base class, which is where messages left to
            // FrameDefProc below get their handling.
            return Ctl::AnswerBase(p1, CtlMessageBoxProc);
        case CTL_MESSAGE_BOX_MSG_GET_CHILD_PROCS:
            if (CtlMessageBoxChildProcs* procs = p2.As<CtlMessageBoxChildProcs>())
                *procs = {CtlBtnStandardProc, CtlImgProc, CtlTextProc, CtlViewSkinProc};
            return 0;
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}

FrameId CtlMessageBoxCreate1(FrameId parent, uint32_t messageBoxStyles, int32_t childCode, const wchar* message,
                             const wchar* button) {
    return Create(parent, messageBoxStyles, childCode, CTL_MESSAGE_BOX_STYLE_BTN_1, message, button, nullptr);
}

FrameId CtlMessageBoxCreate2(FrameId parent, uint32_t messageBoxStyles, int32_t childCode, const wchar* message,
                             const wchar* button) {
    // The label goes into the second slot, matching CTL_MESSAGE_BOX_STYLE_BTN_2.
    return Create(parent, messageBoxStyles, childCode, CTL_MESSAGE_BOX_STYLE_BTN_2, message, nullptr, button);
}

FrameId CtlMessageBoxCreate3(FrameId parent, uint32_t messageBoxStyles, int32_t childCode, const wchar* message,
                             const wchar* firstButton, const wchar* secondButton) {
    return Create(parent, messageBoxStyles, childCode, CTL_MESSAGE_BOX_STYLE_BTN_1 | CTL_MESSAGE_BOX_STYLE_BTN_2,
                  message, firstButton, secondButton);
}
