/*
 * Shows an unsigned 64-bit value by turning it into decimal digits and handing them to the text
 * control as literal text. The frame procedure names CtlTextProc as its base and passes on the
 * messages it does not handle itself.
 */
#include "Game/Ui/Widgets/Pvp/CtlNumber.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"

void CtlNumberFormat(uint64_t value, wchar out[21]) {
    wchar reversed[20];
    uint32_t count = 0;
    // The loop body runs before the test, so 0 still gives one digit. Digits come out lowest
    // first, 407 as 7, 0, 4, and are turned round below. The largest value has 20 digits, which
    // with the terminator fills out exactly.
    do {
        reversed[count++] = static_cast<wchar>(u'0' + value % 10);
        value /= 10;
    } while (value);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = reversed[count - 1 - i];
    out[count] = 0;
}

namespace {

void Show(FrameId frame, uint64_t value) {
    wchar digits[21];
    CtlNumberFormat(value, digits);
    CtlTextSetText(frame, TextEncodeIdArgs(CTL_NUMBER_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, digits)}));
}

}  // namespace

int32_t CtlNumberProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlTextProc);
        case FRAME_MSG_CREATE: {
            const int32_t result = FrameDefProc(hdr, p1, p2);
            Show(hdr.frameId, 0);
            return result;
        }
        case CTL_NUMBER_MSG_SET_VALUE:
            Show(hdr.frameId, static_cast<uint64_t>(p1.Value()));
            return 0;
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}
