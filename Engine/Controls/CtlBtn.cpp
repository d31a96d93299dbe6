/*
 * Turns mouse, key and text messages into a button's pushed and checked states and into notices to
 * its parent. CtlBtnProc keeps one BtnRecord in the frame's slot from create to destroy; keys and
 * mouse releases lead to Click, and messages from FRAME_MSG_EX up go to ControlMessage. State
 * changes are sent to the button's own frame as messages, so a derived look can act on them first.
 * Such a message may destroy the button and free its record, which is why Click and the mouse
 * cases test FrameIsValid before going on. A coded label gets its accelerator only when its
 * decoded text arrives.
 */
#include "Engine/Controls/CtlBtn.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Services/Unicode/UnicodeCharClass.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint32_t KEY_ESCAPE = 9;
constexpr uint32_t KEY_ENTER = 20;
constexpr uint32_t KEY_SPACE = 21;
// 105 is also the character 'i', but CtlBtnAcceleratorOf folds a to z to upper case, so no
// accelerator takes this code.
constexpr uint32_t KEY_NUMPAD_ENTER = 105;
constexpr uint32_t ACCEL_FLAGS = FRAME_KEY_PRIORITY | FRAME_KEY_ALT;

// Has to stay bit 0: CTL_BTN_MSG_GET_CHECKED hands out the masked bit as its 0 or 1 answer.
constexpr uint32_t STATE_CHECKED = 1;
constexpr uint32_t STATE_PUSHED = 2;

struct BtnRecord {
    uint32_t state = 0;
    Ctl::CTextStore label;
};

// The key is worked out from the label as it stands, both to register and to unregister.
// Unregister therefore has to run before the label changes: going from "_Save" to "_Quit", a late
// call would look for Q and leave S registered. Each key is held twice, plain and with
// ACCEL_FLAGS.
void RegisterAccelerator(FrameId id, const BtnRecord* rec, bool reg) {
    const uint32_t key = CtlBtnAcceleratorOf(rec->label.Shown());
    if (!key)
        return;
    if (reg) {
        FrameKeyRegister(id, key, 0);
        FrameKeyRegister(id, key, ACCEL_FLAGS);
    } else {
        FrameKeyUnregister(id, key, 0);
        FrameKeyUnregister(id, key, ACCEL_FLAGS);
    }
}

// Sends the message only on a real change, so the toggle below can't go the wrong way. The frame
// may be gone on return.
void SetPushed(FrameId id, BtnRecord* rec, bool pushed) {
    if (((rec->state & STATE_PUSHED) != 0) == pushed)
        return;
    rec->state ^= STATE_PUSHED;
    FrameSendMsg(id, CTL_BTN_MSG_PUSHED_CHANGED, 0, 0);
}

// Siblings of the button class can be push buttons or check boxes too; those keep their state. The
// parent gets no notice of the unchecking.
void UncheckRadio(FrameId sibling) {
    if (FrameTestStyles(sibling, CTL_BTN_STYLE_RADIO))
        FrameSendMsg(sibling, CTL_BTN_MSG_SET_CHECKED, 0, 0);
}

// The one place where a click takes effect, whether by mouse, key or message. The order is fixed:
// new state, CHECKED_CHANGED to the own frame, the checked notice to the parent, the siblings for
// a radio button, and CLICKED last.
void Click(FrameId id, uint32_t styles, BtnRecord* rec) {
    if (!FrameIsEnabled(id))
        return;
    if (styles & CTL_BTN_STYLE_CHECK_BOX) {
        rec->state ^= STATE_CHECKED;
        FrameSendMsg(id, CTL_BTN_MSG_CHECKED_CHANGED, 0, 0);
        // The message may have destroyed the button and freed rec, which the next statement reads.
        if (!FrameIsValid(id))
            return;
        FrameNotifyParent(id, (rec->state & STATE_CHECKED) ? CTL_BTN_NOTIFY_CHECKED : CTL_BTN_NOTIFY_UNCHECKED, 0,
                          nullptr);
    } else if (styles & CTL_BTN_STYLE_RADIO) {
        // A radio button that is already checked sends no CHECKED notice, but still clears its
        // group and reports the click.
        if (!(rec->state & STATE_CHECKED)) {
            rec->state |= STATE_CHECKED;
            FrameSendMsg(id, CTL_BTN_MSG_CHECKED_CHANGED, 0, 0);
            if (!FrameIsValid(id))
                return;
            FrameNotifyParent(id, CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
        }
        const FrameId parent = FrameGetParent(id);
        // Siblings are gathered before any of them gets a message, since a handler could destroy
        // or create frames in the middle of the walk. They are split by creation order around this
        // button.
        TFArray<FrameId> before, after;
        bool seen = false;
        for (FrameId s = FrameGetRelative(parent, FRAME_REL_FIRST_CREATED, 0); s;
             s = FrameGetRelative(parent, FRAME_REL_NEXT_CREATED, s)) {
            if (s == id) {
                seen = true;
                continue;
            }
            // Derived looks count as well, as FrameHasClass also matches a base class.
            if (FrameHasClass(s, CtlBtnProc))
                (seen ? after : before).Add(s);
        }
        // A button with the group style starts its group, so nothing before it belongs to it.
        // Otherwise the walk goes back from the nearest sibling up to and including the group's
        // start. With radios 1 (group), 2, 3 (group), 4 and a click on 4, button 3 is unchecked
        // and ends the walk; 1 and 2 stay.
        if (!(styles & CTL_BTN_STYLE_GROUP)) {
            for (uint32_t i = before.Count(); i-- > 0;) {
                UncheckRadio(before[i]);
                if (FrameTestStyles(before[i], CTL_BTN_STYLE_GROUP))
                    break;
            }
        }
        for (FrameId s : after) {
            // The next group start belongs to another group, so the walk stops before touching it.
            if (FrameTestStyles(s, CTL_BTN_STYLE_GROUP))
                break;
            UncheckRadio(s);
        }
        if (!FrameIsValid(id))
            return;
    }
    FrameNotifyParent(id, CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
}

void Decode(FrameId id, BtnRecord* rec, uint32_t userValue) {
    // A pending label has no accelerator registered yet, and a raw one keeps its own. For a
    // settled coded label the key goes now, while the decoded text can still name it;
    // FRAME_MSG_TEXT registers the new one.
    if (rec->label.IsCoded() && !rec->label.IsPending())
        RegisterAccelerator(id, rec, false);
    if (rec->label.CutToCoded())
        FrameDecodeText(id, rec->label.Coded(), userValue);
}

int32_t ControlMessage(const FrameMsgHdr& hdr, BtnRecord* rec, FrameParam p1, FrameParam p2) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case CTL_BTN_MSG_CLICK:
            // While the mouse holds the button down, a click by message is ignored; the press
            // brings its own.
            if (!(rec->state & STATE_PUSHED))
                Click(id, hdr.styles, rec);
            return 0;
        case CTL_BTN_MSG_SET_CHECKED:
            // Both sides are reduced to true or false, so a value of 5 on a checked button changes
            // nothing.
            if (((rec->state & STATE_CHECKED) != 0) != (p1.Value() != 0)) {
                rec->state ^= STATE_CHECKED;
                FrameSendMsg(id, CTL_BTN_MSG_CHECKED_CHANGED, 0, 0);
            }
            return 0;
        case CTL_BTN_MSG_GET_LABEL:
            ASSERTMSG(p2.As<void>(), "decodedText");
            if (TFArray<wchar>* out = p2.As<TFArray<wchar>>())
                rec->label.CopyShown(out);
            return 0;
        case CTL_BTN_MSG_GET_CHECKED:
            ASSERTMSG(p2.As<void>(), "checked");
            if (uint32_t* out = p2.As<uint32_t>())
                *out = rec->state & STATE_CHECKED;
            return 0;
        case CTL_BTN_MSG_GET_PUSHED:
            ASSERTMSG(p2.As<void>(), "pushed");
            if (uint32_t* out = p2.As<uint32_t>())
                *out = (rec->state & STATE_PUSHED) ? 1 : 0;
            return 0;
        case CTL_BTN_MSG_SET_LABEL: {
            const wchar* coded = p1.As<const wchar>();
            ASSERTMSG(coded, "codedText");
            if (!coded)
                return 0;
            // The old key must go while the old label is still there. The new one isn't registered
            // here but when the text arrives.
            RegisterAccelerator(id, rec, false);
            // The label has to be coded and pending by the time the text comes, or FRAME_MSG_TEXT
            // drops it.
            rec->label.SetCoded(coded);
            FrameDecodeText(id, coded, 0);
            return 0;
        }
        case CTL_BTN_MSG_SET_RAW_LABEL: {
            const wchar* raw = p1.As<const wchar>();
            ASSERTMSG(raw, "decodedText");
            if (!raw)
                return 0;
            RegisterAccelerator(id, rec, false);
            rec->label.SetRaw(raw);
            // Raw text needs no decoding, so the new accelerator works at once.
            RegisterAccelerator(id, rec, true);
            FrameSendMsg(id, CTL_BTN_MSG_LABEL_CHANGED, 0, 0);
            return 0;
        }
        case CTL_BTN_MSG_CHECKED_CHANGED:
        case CTL_BTN_MSG_PUSHED_CHANGED:
            FrameInvalidateContent(id);
            return 0;
        case CTL_BTN_MSG_LABEL_CHANGED:
            // A new text can change the button's size, so layout and native size are recomputed
            // too; a new state only needs a redraw.
            FrameInvalidateContent(id);
            FrameInvalidateLayout(id);
            FrameInvalidateNativeSize(id);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// Only the first '_' counts: "_-_b" gives 0 although a letter follows the second one.
uint32_t CtlBtnAcceleratorOf(const wchar* label) {
    if (!label)
        return 0;
    for (const wchar* p = label; *p; ++p) {
        if (*p != u'_')
            continue;
        // *p is not the terminator, so p[1] is still inside the string; for "End_" it is the
        // terminator and the result is 0.
        wchar c = p[1];
        // Folds a to z only. Other letters are returned as written.
        if (c >= u'a' && c <= u'z')
            c = static_cast<wchar>(c - u'a' + u'A');
        if ((c >= u'0' && c <= u'9') || (c && CharIsLetter(c)))
            return c;
        return 0;
    }
    return 0;
}

int32_t CtlBtnProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    BtnRecord* rec = hdr.param ? static_cast<BtnRecord*>(*hdr.param) : nullptr;
    const FrameId id = hdr.frameId;
    if (hdr.msgId == FRAME_MSG_CREATE) {
        rec = Ctl::NewSlotRecord<BtnRecord>(hdr);
        if (hdr.styles & CTL_BTN_STYLE_ENTER) {
            FrameKeyRegister(id, KEY_ENTER, 0);
            FrameKeyRegister(id, KEY_NUMPAD_ENTER, 0);
            FrameKeyRegister(id, KEY_SPACE, 0);
        }
        if (hdr.styles & CTL_BTN_STYLE_ESCAPE)
            FrameKeyRegister(id, KEY_ESCAPE, 0);
        FrameRegisterMsg(id, FRAME_MSG_TEXT_RELOAD);
        FrameMouseEnable(id, 0x11);
        // The create parameter points to a FrameParam holding the coded label; if either is null
        // the button starts without a label.
        if (const FrameParam* param = p1.As<const FrameParam>(); param && *param) {
            rec->label.SetCoded(param->As<const wchar>());
            FrameDecodeText(id, rec->label.Coded(), 0);
        }
        return 0;
    }
    // Without a record there is no state to work on, so the message is dropped.
    if (!rec)
        return 0;
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            Ctl::FreeSlotRecord(hdr, rec);
            return 0;
        case FRAME_MSG_ENABLED:
        case FRAME_MSG_MOUSE_OVER:
            FrameInvalidateContent(id);
            return 0;
        // The key itself isn't looked at: escape, enter, space and accelerator all click. The
        // answer is 1 even when the button is disabled and Click does nothing.
        case FRAME_MSG_KEY_DOWN:
            Click(id, hdr.styles, rec);
            return 1;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || mouse->button != 0)
                return 0;
            if (FrameIsEnabled(id) && !(rec->state & STATE_PUSHED)) {
                SetPushed(id, rec, true);
                // With this style the click comes on the press, and the same style test in the
                // release case keeps it from coming twice.
                if (FrameIsValid(id) && (hdr.styles & CTL_BTN_STYLE_CLICK_ON_DOWN))
                    Click(id, hdr.styles, rec);
            }
            return 0;
        }
        case FRAME_MSG_MOUSE_MOVE: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || !(mouse->buttonState & 1))
                return 0;
            // A disabled button can't be pushed by dragging back onto it, but dragging off still
            // releases it.
            if (mouse->inside && !FrameIsEnabled(id))
                return 0;
            SetPushed(id, rec, mouse->inside != 0);
            return 0;
        }
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            // If the pointer left the button during the press, the move has already cleared the
            // pushed bit and the release does nothing.
            if (!mouse || mouse->button != 0 || !(rec->state & STATE_PUSHED))
                return 0;
            SetPushed(id, rec, false);
            if (FrameIsValid(id) && mouse->inside && !(hdr.styles & CTL_BTN_STYLE_CLICK_ON_DOWN))
                Click(id, hdr.styles, rec);
            return 0;
        }
        case FRAME_MSG_TEXT: {
            const FrameTextMsgRec* msg = p1.As<const FrameTextMsgRec>();
            // Decoded text that nobody waits for is dropped, for instance when a raw label has
            // replaced the coded one meanwhile.
            if (!msg || !rec->label.IsCoded() || !rec->label.IsPending())
                return 0;
            rec->label.AppendDecoded(msg->text ? msg->text : u"");
            // Comes after the append, because the key is read from the decoded text.
            RegisterAccelerator(id, rec, true);
            FrameSendMsg(id, CTL_BTN_MSG_LABEL_CHANGED, 0, 0);
            return 0;
        }
        case FRAME_MSG_TEXT_RELOAD: {
            const uint32_t* words = p1.As<const uint32_t>();
            Decode(id, rec, words ? words[1] : 0);
            return 0;
        }
        default:
            if (hdr.msgId >= FRAME_MSG_EX)
                return ControlMessage(hdr, rec, p1, p2);
            return 0;
    }
}

//============================================================================
// Default look
//============================================================================

namespace {

// Opaque grey: Grey(220) is 0xFFDCDCDC. The level must be at most 255, or it spills into the next
// channel.
uint32_t Grey(uint32_t level) {
    return 0xFF000000u | (level << 16) | (level << 8) | level;
}

}  // namespace

int32_t CtlBtnDefaultLookProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlBtnProc);
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
            if (!content)
                return FrameDefProc(hdr, p1, p2);
            const float w = content->width, h = content->height;
            const uint32_t pushed = CtlGetMsg75(id);
            const bool over = FrameIsMouseOver(id);
            Ctl::AddColorQuad(id, {1, 1, w - 1, h - 1},
                              pushed ? CTL_BTN_COLOR_PUSHED : over ? CTL_BTN_COLOR_HOVER : CTL_BTN_COLOR_NORMAL, 0);
            if (hdr.styles & (CTL_BTN_STYLE_CHECK_BOX | CTL_BTN_STYLE_RADIO))
                Ctl::AddColorQuad(id, {3, 3, w - 3, h - 3},
                                  CtlGetMsg74(id) ? CTL_BTN_COLOR_CHECKED : CTL_BTN_COLOR_UNCHECKED, 1);
            TFArray<wchar> label;
            CtlBtnGetLabel(id, &label);
            // The count includes the terminator, so 1 is an empty label.
            if (label.Count() > 1) {
                const bool enabled = FrameIsEnabled(id);
                const uint32_t grey = !enabled ? Grey(128) : over ? Grey(255) : Grey(220);
                Ctl::AddText(id, label.Ptr(), -1, content->content, FRAME_TEXT_CENTER | FRAME_TEXT_VCENTER, -1, 2,
                             grey, 2, nullptr);
            }
            return FrameDefProc(hdr, p1, p2);
        }
        case FRAME_MSG_NATIVE_SIZE: {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            if (!query || !query->nativeSize)
                return FrameDefProc(hdr, p1, p2);
            TFArray<wchar> label;
            CtlBtnGetLabel(id, &label);
            Vec2 size;
            if (label.Count() <= 1) {
                const float h = FrameTextStyleLineHeight(-1);
                size = {h, h};
            } else {
                size = FrameMeasureText(id, label.Ptr(), label.Count() - 1,
                                        {0, 0, query->availableWidth, query->availableHeight},
                                        FRAME_TEXT_CENTER | FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE, -1, 0,
                                        nullptr);
            }
            size.x = std::max(size.x, 4.5f * size.y);
            *query->nativeSize = {size.x + 6.0f, size.y + 6.0f};
            return 0;
        }
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}

int32_t CtlBtnGetLabel(FrameId frameId, TFArray<wchar>* label) {
    ASSERTMSG(label, "decodedText");
    return label ? FrameSendMsg(frameId, CTL_BTN_MSG_GET_LABEL, 0, label) : 0;
}
