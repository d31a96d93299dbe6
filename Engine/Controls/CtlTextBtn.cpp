/*
 * Runs a text button as a frame procedure whose state lives in one record per frame, made by the
 * create message and found again through the frame's slot. Mouse and key messages set and clear a
 * pressed bit, and a click goes to the parent on press or on release, as the frame's style says.
 * Coded text is sent off for decoding and its characters are taken in by the text message, which
 * then asks for a redraw and a new measurement; raw text is shown without that step. The functions
 * at the end wrap control messages, so they work only on a frame that has been created.
 */
#include "Engine/Controls/CtlTextBtn.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"

#include <new>

namespace {

constexpr uint32_t KEY_ENTER = 20;
constexpr uint32_t KEY_SPACE = 21;
constexpr uint32_t KEY_NUMPAD_ENTER = 105;

// The settings here are read when content is built or size is measured, so changing one has no
// visible effect until the matching invalidation is called.
struct BtnRecord {
    uint32_t state = 0;  // bit 0 pressed
    Ctl::CTextStore text;
    uint32_t color = 0xFF64BEEBu;
    uint32_t hoverColor = 0xFF78D2FFu;
    uint32_t format = 0x100;
    int32_t style = -1;
};

bool IsClickKey(uint32_t key) {
    return key == KEY_ENTER || key == KEY_SPACE || key == KEY_NUMPAD_ENTER;
}

void Clicked(FrameId frameId, uint32_t button) {
    FrameNotifyParent(frameId, CTL_TEXT_BTN_NOTIFY_CLICKED, button, nullptr);
}

// Starts decoding again from the coded source. When CutToCoded returns false nothing is requested,
// and the text stays as the store holds it.
void Decode(FrameId frameId, BtnRecord* rec, uint32_t userValue) {
    if (rec->text.CutToCoded())
        FrameDecodeText(frameId, rec->text.Coded(), userValue);
}

// Handles the button's own messages. The caller has already checked that rec is not null, and p1
// points at the value or structure that the message reads or fills.
int32_t ControlMessage(const FrameMsgHdr& hdr, BtnRecord* rec, FrameParam p1) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case CTL_TEXT_BTN_MSG_CLICK:
            // A click by message is dropped while a press is in progress, so it cannot add a
            // second click to the one that press reports.
            if (!(rec->state & 1))
                Clicked(id, CTL_TEXT_BTN_KEY_CLICK);
            return 0;
        case CTL_TEXT_BTN_MSG_GET_COLOR:
            *p1.As<uint32_t>() = rec->color;
            return 0;
        case CTL_TEXT_BTN_MSG_GET_HOVER_COLOR:
            *p1.As<uint32_t>() = rec->hoverColor;
            return 0;
        case CTL_TEXT_BTN_MSG_GET_TEXT: {
            const CtlTextBtnBuffer* out = p1.As<const CtlTextBtnBuffer>();
            ASSERTMSG(out && out->buffer, "text");
            // With a capacity of 0 the buffer is left untouched, without even a terminator. If no
            // text is shown yet, the caller gets an empty string.
            if (out && out->buffer && out->capacity) {
                const wchar* shown = rec->text.Shown();
                StrCopy(out->buffer, shown ? shown : u"", out->capacity);
            }
            return 0;
        }
        case CTL_TEXT_BTN_MSG_GET_TEXT_LENGTH:
            ASSERTMSG(p1.As<uint32_t>(), "textLen");
            if (uint32_t* length = p1.As<uint32_t>())
                *length = rec->text.ShownLength();
            return 0;
        case CTL_TEXT_BTN_MSG_SET_COLOR:
            rec->color = *p1.As<const uint32_t>();
            // Colour does not enter the measurement, so only the content is invalidated. Format
            // and style below do enter it and therefore invalidate the native size as well.
            FrameInvalidateContent(id);
            return 0;
        case CTL_TEXT_BTN_MSG_SET_FORMAT:
            rec->format = *p1.As<const uint32_t>();
            FrameInvalidateContent(id);
            FrameInvalidateNativeSize(id);
            return 0;
        case CTL_TEXT_BTN_MSG_SET_HOVER_COLOR:
            rec->hoverColor = *p1.As<const uint32_t>();
            FrameInvalidateContent(id);
            return 0;
        case CTL_TEXT_BTN_MSG_SET_STYLE:
            rec->style = *p1.As<const int32_t>();
            FrameInvalidateContent(id);
            FrameInvalidateNativeSize(id);
            return 0;
        case CTL_TEXT_BTN_MSG_SET_TEXT: {
            // The parameter is the address of the caller's pointer, not the text itself, hence the
            // extra dereference.
            const wchar* coded = *p1.As<const wchar* const>();
            ASSERTMSG(coded, "codedText");
            if (coded) {
                // No invalidation is needed here: the redraw and the new size are requested when
                // decoded characters arrive in FRAME_MSG_TEXT.
                rec->text.SetCoded(coded);
                FrameDecodeText(id, coded, 0);
            }
            return 0;
        }
        case CTL_TEXT_BTN_MSG_SET_RAW_TEXT: {
            const CtlTextBtnRawText* raw = p1.As<const CtlTextBtnRawText>();
            ASSERTMSG(raw && raw->text, "text");
            if (raw && raw->text) {
                rec->text.SetRaw(raw->text, raw->count);
                // Shown at once rather than at some later rebuild.
                FrameInvalidateContent(id);
                FrameInvalidateNativeSize(id);
            }
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

// Returns 1 only for a click key that was acted on, going down or up; the other paths return 0.
int32_t CtlTextBtnProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Before creation the slot holds no record, so this is null and the create branch replaces it.
    BtnRecord* rec = hdr.param ? static_cast<BtnRecord*>(*hdr.param) : nullptr;
    const FrameId id = hdr.frameId;
    const bool clickOnDown = (hdr.styles & CTL_TEXT_BTN_STYLE_CLICK_ON_DOWN) != 0;
    if (hdr.msgId == FRAME_MSG_CREATE) {
        rec = Ctl::NewSlotRecord<BtnRecord>(hdr);
        // The create parameter is itself a FrameParam holding the coded text. If either level is
        // null, the button starts without text and can be given some later by message.
        if (const FrameParam* param = p1.As<const FrameParam>(); param && *param) {
            rec->text.SetCoded(param->As<const wchar>());
            FrameDecodeText(id, rec->text.Coded(), 0);
        }
        FrameRegisterMsg(id, FRAME_MSG_TEXT_RELOAD);
        FrameMouseEnable(id, 0x17);
        FrameSetCursor(id, 1);
        return 0;
    }
    // From here on the cases may use rec freely; a message that finds no record is ignored.
    if (!rec)
        return 0;
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            Ctl::FreeSlotRecord(hdr, rec);
            return 0;
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
            // The colour is chosen once per build, from the pointer's position at that moment,
            // which is why a hover change has to invalidate the content.
            if (const wchar* shown = rec->text.Shown(); shown && content)
                Ctl::AddText(id, shown, -1, content->content, FRAME_TEXT_VCENTER, rec->style, rec->format,
                             FrameIsMouseOver(id) ? rec->hoverColor : rec->color, 6, nullptr);
            return 0;
        }
        case FRAME_MSG_NATIVE_SIZE: {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            if (!query || !query->nativeSize)
                return 0;
            // Measured with the same style and format that the content is built with, so the two
            // must change together. No shown text gives a size of zero.
            const wchar* shown = rec->text.Shown();
            *query->nativeSize = shown ? FrameMeasureText(id, shown, rec->text.ShownLength(),
                                                          {0, 0, query->availableWidth, query->availableHeight}, 0,
                                                          rec->style, rec->format, nullptr)
                                       : Vec2{0.0f, 0.0f};
            return 0;
        }
        case FRAME_MSG_TEXT: {
            const FrameTextMsgRec* msg = p1.As<const FrameTextMsgRec>();
            // Decoded characters are accepted only while coded text is still pending. Characters
            // that arrive after a switch to raw text are thus dropped instead of being appended to
            // it.
            if (!msg || !rec->text.IsCoded() || !rec->text.IsPending())
                return 0;
            rec->text.AppendDecoded(msg->text);
            FrameInvalidateContent(id);
            FrameInvalidateNativeSize(id);
            FrameNotifyParent(id, CTL_TEXT_BTN_NOTIFY_DECODED, msg->userValue, nullptr);
            return 0;
        }
        case FRAME_MSG_TEXT_RELOAD: {
            // The second word of the message is passed on as the user value of the new decode, or
            // 0 if the message carries no data.
            const uint32_t* words = p1.As<const uint32_t>();
            Decode(id, rec, words ? words[1] : 0);
            return 0;
        }
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            rec->state |= 1;
            if (clickOnDown && mouse)
                Clicked(id, static_cast<uint32_t>(mouse->button));
            return 0;
        }
        case FRAME_MSG_MOUSE_MOVE: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            // Moving matters only with a button held: dragging out of the button disarms it and
            // dragging back in arms it again. With click-on-down, coming back does not report
            // another click.
            if (mouse && mouse->buttonState) {
                if (mouse->inside)
                    rec->state |= 1;
                else
                    rec->state &= ~1u;
            }
            return 0;
        }
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            // The pressed bit is cleared before the parent is told, so a parent that sends the
            // click message from its handler is not refused. Releasing outside clears the bit
            // without a click.
            if (mouse && (rec->state & 1)) {
                rec->state &= ~1u;
                if (mouse->inside && !clickOnDown)
                    Clicked(id, static_cast<uint32_t>(mouse->button));
            }
            return 0;
        }
        case FRAME_MSG_KEY_DOWN: {
            const FrameKeyMsg* key = p1.As<const FrameKeyMsg>();
            // Focus is needed to begin a key press but is not checked on release, so a press still
            // ends properly if focus moves away in between.
            if (!key || !IsClickKey(key->key) || !FrameHasFocus(id))
                return 0;
            rec->state |= 1;
            if (clickOnDown)
                Clicked(id, CTL_TEXT_BTN_KEY_CLICK);
            return 1;
        }
        case FRAME_MSG_KEY_UP: {
            const FrameKeyMsg* key = p1.As<const FrameKeyMsg>();
            if (!key || !IsClickKey(key->key) || !(rec->state & 1))
                return 0;
            rec->state &= ~1u;
            if (!clickOnDown)
                Clicked(id, CTL_TEXT_BTN_KEY_CLICK);
            return 1;
        }
        case FRAME_MSG_FOCUS:
            FrameInvalidateContent(id);
            return 0;
        case FRAME_MSG_MOUSE_OVER: {
            FrameInvalidateContent(id);
            CtlTextBtnHover hover = {p1.U32(), 0};
            FrameNotifyParent(id, CTL_TEXT_BTN_NOTIFY_HOVER, 0, &hover);
            return 0;
        }
        default:
            // Values from FRAME_MSG_EX upward are control messages; other frame messages that have
            // no case above are ignored.
            if (hdr.msgId >= FRAME_MSG_EX)
                return ControlMessage(hdr, rec, p1);
            (void)p2;
            return 0;
    }
}

int32_t CtlTextBtnGetText(FrameId frameId, wchar* text, uint32_t capacity) {
    ASSERTMSG(text, "text");
    if (!text)
        return 0;
    // The structure lives on this stack frame, so the call relies on the message being handled
    // before FrameSendMsg returns. The other wrappers pass addresses of locals in the same way.
    CtlTextBtnBuffer buffer = {text, capacity};
    return FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_GET_TEXT, &buffer, 0);
}

int32_t CtlTextBtnSetFormat(FrameId frameId, uint32_t format) {
    return FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_SET_FORMAT, &format, 0);
}

int32_t CtlTextBtnSetStyle(FrameId frameId, int32_t style) {
    return FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_SET_STYLE, &style, 0);
}

int32_t CtlTextBtnSetText(FrameId frameId, const wchar* codedText) {
    ASSERTMSG(codedText, "codedText");
    if (!codedText)
        return 0;
    // Sends the address of the pointer, matching the double indirection in the handler.
    return FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_SET_TEXT, &codedText, 0);
}

int32_t CtlTextBtnSetRawText(FrameId frameId, const wchar* text, uint32_t count) {
    ASSERTMSG(text, "text");
    if (!text)
        return 0;
    CtlTextBtnRawText raw = {text, count};
    return FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_SET_RAW_TEXT, &raw, 0);
}
