/*
 * Builds and runs a small message box that sits as the page of a standard dialog. The create
 * function makes the dialog and sends its page one set message, which ControlMessage unpacks and
 * hands to Set, and Set creates the child frames. The class keeps no fields of its own: Set,
 * Layout and NativeSize find the children by their codes, so the child frames are the state.
 * Layout and NativeSize have to agree on the same arrangement, with the button below and the icon
 * beside the text. A click on the button comes back as a child notification and destroys the page.
 */
#include "Game/Ui/Widgets/Money/ErrorResponse.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr uint32_t DIALOG_STYLES = 6;
constexpr uint32_t TEXT_BUTTON = 48707;
constexpr uint32_t BUTTON_STYLES_FLAG = 0x230;
constexpr uint32_t BUTTON_STYLES = 0x130;
constexpr uint32_t CHILD_STYLES = 0x30;
constexpr uint32_t ICON_FLAG = 110207;
constexpr uint32_t ICON = 110202;
constexpr float ICON_SIZE = 32.0f;
constexpr float WIDTH = 250.0f;

}  // namespace

// The text child doubles as the mark that the box is built, which is why it is looked up first and
// created first.
void CErrorResponseFrame::Set(bool flag, const wchar* text) {
    const FrameId self = ThisFrame();
    if (FrameGetChild(self, ERROR_RESPONSE_CHILD_TEXT))
        return;
    // A null text becomes an empty one, so the text child is still created.
    FrameCreate(self, CHILD_STYLES, ERROR_RESPONSE_CHILD_TEXT, CtlTextProc, text ? text : u"");
    if (const FrameId icon =
            FrameCreate(self, CHILD_STYLES, ERROR_RESPONSE_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc, nullptr)) {
        wchar file[FILE_ID_PATH_CHARS] = {};
        auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon);
        // When no path can be made from the id, the icon child stays but gets no image.
        if (image && FileMakeIdPath(flag ? ICON_FLAG : ICON, file))
            image->SetImage(file, {ICON_SIZE, ICON_SIZE});
    }
    // The two style values share 0x30 and differ in one bit each: 0x200 with the flag, 0x100
    // without it.
    FrameCreate(self, flag ? BUTTON_STYLES_FLAG : BUTTON_STYLES, ERROR_RESPONSE_CHILD_BUTTON, CtlBtnStandardProc,
                TextEncodeId(TEXT_BUTTON));
}

// Each placement cuts its strip off m, so the order decides the arrangement: the button takes the
// bottom over the full width, the icon the left of what remains, and the text the rest. m is a
// copy, so the caller's record stays unchanged.
void CErrorResponseFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF m = rec.content;
    if (const FrameId button = FrameGetChild(self, ERROR_RESPONSE_CHILD_BUTTON))
        FramePlaceInMargins(button, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT |
                                        FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m, nullptr);
    if (const FrameId icon = FrameGetChild(self, ERROR_RESPONSE_CHILD_ICON))
        FramePlaceInMargins(icon, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER |
                                      FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m, nullptr);
    if (const FrameId text = FrameGetChild(self, ERROR_RESPONSE_CHILD_TEXT))
        FramePlaceInMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
}

void CErrorResponseFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (rec && rec->childCode == ERROR_RESPONSE_CHILD_BUTTON && rec->notifyId == CTL_BTN_NOTIFY_CLICKED)
            FrameDestroy(ThisFrame());
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

void CErrorResponseFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != ERROR_RESPONSE_MSG_SET)
        return;
    if (const ErrorResponseParam* param = p1.As<const ErrorResponseParam>())
        Set(param->flag, param->text);
}

int32_t CErrorResponseFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const FrameId button = FrameGetChild(self, ERROR_RESPONSE_CHILD_BUTTON);
    const FrameId icon = FrameGetChild(self, ERROR_RESPONSE_CHILD_ICON);
    const FrameId text = FrameGetChild(self, ERROR_RESPONSE_CHILD_TEXT);
    const float buttonHeight = button ? FrameGetNativeSize(button).y : 0.0f;
    const Vec2 iconSize = icon ? FrameGetNativeSize(icon) : Vec2{0.0f, 0.0f};
    // The text is measured in the width left beside the icon, 250 - 32 = 218, so a long text wraps
    // and grows in height. A text 60 high makes the box button + 60; one lower than the icon
    // leaves it at button + 32.
    const float textHeight = text ? FrameMeasureNativeSize(text, {WIDTH - iconSize.x, 0.0f}).y : 0.0f;
    *query->nativeSize = {WIDTH, buttonHeight + std::max(iconSize.y, textHeight)};
    return 0;
}

}  // namespace Ui

FrameId ErrorResponseFrameCreate(FrameId parent, int32_t childCode, bool flag, const wchar* text) {
    // The old child goes first, so that the code is free and later lookups by it find the new
    // dialog.
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    const FrameId dialog =
        CtlDialogCreate(parent, Ui::DIALOG_STYLES, childCode, 0, &Ui::CErrorResponseFrame::Proc, nullptr);
    const Ui::ErrorResponseParam param = {flag, text};
    // A dialog that could not be created skips the message and 0 is returned. Until the message
    // arrives the page has no children.
    if (const FrameId page = dialog ? CtlDialogGetPageFrame(dialog) : 0)
        FrameSendMsg(page, ERROR_RESPONSE_MSG_SET, &param, nullptr);
    return dialog;
}
