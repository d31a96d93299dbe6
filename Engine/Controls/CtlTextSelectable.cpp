/*
 * Implements a text control that can be selected, with an optional number column at its left, and
 * a natural-order comparison for sorting such controls. The state lives in a SelRecord in the
 * frame's slot from creation to destruction. Raw text shows at once, while coded text is sent off
 * for decoding and arrives later as FRAME_MSG_TEXT. The control does not select itself: mouse
 * input only notifies the parent, and the selected flag changes when a select or deselect message
 * comes back. Drawing takes the same detour, as draw messages the control sends to its own frame.
 * Handlers run by these messages may destroy the frame and with it the record, hence the
 * FrameIsValid checks after them.
 */
#include "Engine/Controls/CtlTextSelectable.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Taken off each side in Content and added back twice per axis in NativeSize; the two must agree
// or text measured to fit would not fit when drawn.
constexpr float MARGIN = 1.0f;
constexpr uint32_t DISABLED_GREY = 0xFF808080u;

// A number of -1 means no number column. selected and selectable are independent: making a
// selected item unselectable leaves selected set until the parent deselects it.
struct SelRecord {
    FrameId frame = 0;
    uint32_t selected = 0;
    uint32_t selectable = 1;
    Ctl::CTextStore text;
    uint32_t layoutFlags = 0;
    int32_t number = -1;
    float columnWidth = 0.0f;
    int32_t style = -1;
};

bool IsDigit(wchar c) {
    return c >= u'0' && c <= u'9';
}

// Returns -1 for a character that is no hexadecimal digit, the terminator included, which is what
// ends the loop in ReadNumber.
int32_t HexValue(wchar c) {
    if (IsDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads the number at *p in automatic base and moves *p past it.
uint32_t ReadNumber(const wchar** p) {
    const wchar* s = *p;
    uint32_t base = 10;
    // The prefix counts only if a hexadecimal digit follows; otherwise 0x is read as the number 0
    // and reading stops at the x. The tests run left to right, so none looks past the terminator.
    if (s[0] == u'0' && (s[1] == u'x' || s[1] == u'X') && HexValue(s[2]) >= 0) {
        base = 16;
        s += 2;
    } else if (s[0] == u'0') {
        // The leading zero is not skipped but read as the first digit, so a lone 0 is still
        // consumed. As an example, 010 reads as 8.
        base = 8;
    }
    uint64_t value = 0;
    for (;; ++s) {
        const int32_t digit = HexValue(*s);
        if (digit < 0 || static_cast<uint32_t>(digit) >= base)
            break;
        // Stops at 0xFFFFFFFF instead of wrapping. The 64-bit product cannot overflow, as value is
        // at most 32 bits wide before each step. Larger numbers therefore compare as equal, and
        // the text after them decides.
        value = std::min<uint64_t>(value * base + static_cast<uint32_t>(digit), 0xFFFFFFFFull);
    }
    *p = s;
    return static_cast<uint32_t>(value);
}

// Requests a new decode of the stored coded text; the result comes back through FRAME_MSG_TEXT.
// Empty text needs none, which lets creation call this unconditionally.
void Redecode(SelRecord* rec, uint32_t userValue) {
    if (rec->text.IsEmpty())
        return;
    ASSERTMSG(rec->text.Offset() != 0, "m_textResolvedOffset");
    if (rec->text.CutToCoded())
        FrameDecodeText(rec->frame, rec->text.Coded(), userValue);
}

// For changes that can alter the measured size. Changes of selection or hover only need the
// content rebuilt and call FrameInvalidateContent alone.
void InvalidateText(FrameId id) {
    FrameInvalidateContent(id);
    FrameInvalidateNativeSize(id);
}

void DrawText(FrameId id, int32_t style, const FrameTextDrawRec* draw) {
    if (!draw || !draw->text)
        return;
    // 0 is passed for an enabled frame, so the grey applies only while the frame is disabled; the
    // enabled message rebuilds the content to bring this up to date.
    const uint32_t colour = FrameIsEnabled(id) ? 0 : DISABLED_GREY;
    Ctl::AddText(id, draw->text, draw->charCount, {draw->x0, draw->y0, draw->x1, draw->y1}, draw->layoutFlags,
                 style, draw->styleFlags, colour, 6, static_cast<const FrameTextParams*>(draw->textParams));
}

// The number comes first because its column narrows the rect left for the text. Both are sent as
// messages to the control's own frame and end up in DrawText unless a handler in between deals
// with them.
void Content(const FrameMsgHdr& hdr, SelRecord* rec, FrameParam p1) {
    const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
    if (!content)
        return;
    const FrameId id = hdr.frameId;
    RectF m = content->content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT |
                            FRAME_MARGINS_PLACE_TOP,
                        &m, MARGIN);
    if (rec->number != -1) {
        char digits[24];
        // A 32-bit number has at most 11 characters with its sign, so both buffers and the limit
        // of 20 are ample.
        snprintf(digits, sizeof(digits), "%i", rec->number);
        wchar number[21];
        uint32_t n = 0;
        for (; digits[n] && n < 20; ++n)
            number[n] = static_cast<wchar>(digits[n]);
        number[n] = 0;
        // The column ends at the content's right edge if it is wider than the content, so the text
        // rect gets no negative width.
        const float right = std::min(m.x1, m.x0 + rec->columnWidth);
        const float column[4] = {m.x0, m.y0, right, m.y1};
        FrameSendTextMsg(id, CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER, number, -1, column, 0, 0, 0, nullptr);
        // The record is freed with the frame, so rec must not be read after this if the frame is
        // gone.
        if (!FrameIsValid(id))
            return;
        m.x0 = right;
    }
    if (const wchar* shown = rec->text.Shown()) {
        const float rect[4] = {m.x0, m.y0, m.x1, m.y1};
        FrameSendTextMsg(id, CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT, shown, -1, rect, rec->layoutFlags, 0, 0, nullptr);
        if (!FrameIsValid(id))
            return;
    }
    // Receives the original build record, not the rect reduced by margins and column, so the
    // background fills the whole content.
    FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND, p1, 0);
}

// Adds the number column to the measured text, then the margins. Text of 100 by 20 with a column
// of 30 and a line height of 20 gives 132 by 22. Empty text has no height of its own, except in
// the single-line style, which keeps one line.
Vec2 NativeSize(const FrameMsgHdr& hdr, const SelRecord* rec, const FrameNativeSizeRec* query) {
    const float h = FrameTextStyleLineHeight(rec->style);
    Vec2 size = {0, 0};
    if (const wchar* shown = rec->text.Shown())
        size = FrameMeasureText(hdr.frameId, shown, rec->text.ShownLength(),
                                {0, 0, query->availableWidth, query->availableHeight}, rec->layoutFlags, rec->style,
                                0, nullptr);
    else if (hdr.styles & CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE)
        size = {0, h};
    if (rec->number != -1) {
        size.x += rec->columnWidth;
        // A number beside empty text still needs one line of height.
        size.y = std::max(size.y, h);
    }
    return {size.x + 2 * MARGIN, size.y + 2 * MARGIN};
}

// Null clears the text and does not notify the parent. Text equal to the stored one in the same
// form changes nothing, so repeated calls cost no decode or layout.
void SetText(FrameId id, SelRecord* rec, const wchar* text, bool raw) {
    if (!text) {
        if (rec->text.IsEmpty())
            return;
        rec->text.Clear();
        InvalidateText(id);
        return;
    }
    if (raw ? rec->text.EqualsRaw(text) : rec->text.EqualsCoded(text))
        return;
    if (raw) {
        rec->text.SetRaw(text);
        InvalidateText(id);
        FrameNotifyParent(id, CTL_TEXT_SELECTABLE_NOTIFY_TEXT, 0, nullptr);
    } else {
        // Stored before the decode is requested, because FRAME_MSG_TEXT accepts a result only
        // while the store is coded and pending. Redrawing and the parent's notification wait for
        // that result.
        rec->text.SetCoded(text);
        FrameDecodeText(id, text, 0);
    }
}

// Handles messages from FRAME_MSG_EX upwards. The cases break rather than return, so FrameDefProc
// sees each message too. Getters write their answer through p2, setters read p1.
int32_t ControlMessage(const FrameMsgHdr& hdr, SelRecord* rec, FrameParam p1, FrameParam p2) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case CTL_TEXT_SELECTABLE_MSG_DESELECT:
            ASSERTMSG(rec->selected, "m_selected");
            rec->selected = 0;
            FrameInvalidateContent(id);
            break;
        case CTL_TEXT_SELECTABLE_MSG_SELECT:
            ASSERTMSG(!rec->selected, "!m_selected");
            // The caller has to make sure of this beforehand, for example with
            // CtlTextSelectableIsSelectable; selecting twice is asserted against as well.
            ASSERTMSG(rec->selectable, "m_selectable");
            rec->selected = 1;
            FrameInvalidateContent(id);
            break;
        case CTL_TEXT_SELECTABLE_MSG_GET_NUMBER:
            ASSERTMSG(p2.As<void>(), "param");
            if (CtlTextSelectableNumber* out = p2.As<CtlTextSelectableNumber>())
                *out = {rec->number, rec->columnWidth};
            break;
        case CTL_TEXT_SELECTABLE_MSG_GET_SELECTABLE:
        case CTL_TEXT_SELECTABLE_MSG_GET_SELECTED:
            ASSERTMSG(p2.As<void>(), "param");
            if (uint32_t* out = p2.As<uint32_t>())
                *out = hdr.msgId == CTL_TEXT_SELECTABLE_MSG_GET_SELECTED ? rec->selected : rec->selectable;
            break;
        case CTL_TEXT_SELECTABLE_MSG_GET_TEXT:
            ASSERTMSG(p2.As<void>(), "param");
            if (TFArray<wchar>* out = p2.As<TFArray<wchar>>())
                rec->text.CopyShown(out);
            break;
        case CTL_TEXT_SELECTABLE_MSG_SET_NUMBER: {
            const CtlTextSelectableNumber* n = p1.As<const CtlTextSelectableNumber>();
            // Unchanged values are ignored, which spares a new layout when a list renumbers all
            // its items.
            if (n && (n->number != rec->number || n->columnWidth != rec->columnWidth)) {
                rec->number = n->number;
                rec->columnWidth = n->columnWidth;
                InvalidateText(id);
            }
            break;
        }
        case CTL_TEXT_SELECTABLE_MSG_SET_SELECTABLE: {
            // Reduced to 0 or 1 so that the comparison works: 5 counts as equal to a stored 1.
            const uint32_t selectable = p1.Value() != 0;
            if (selectable != rec->selectable) {
                rec->selectable = selectable;
                FrameInvalidateContent(id);
                // selected is not cleared here; the parent is asked to move the selection on and
                // sends the deselect itself.
                if (!selectable && rec->selected)
                    FrameNotifyParent(id, CTL_TEXT_SELECTABLE_NOTIFY_MOVE_ON, 0, nullptr);
            }
            break;
        }
        case CTL_TEXT_SELECTABLE_MSG_SET_STYLE:
            // The style sets the line height, so the size is invalidated along with the content.
            rec->style = p1.I32();
            InvalidateText(id);
            break;
        case CTL_TEXT_SELECTABLE_MSG_SET_TEXT:
            SetText(id, rec, p1.As<const wchar>(), false);
            break;
        case CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT:
            SetText(id, rec, p1.As<const wchar>(), true);
            break;
        case CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT:
        case CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER:
            DrawText(id, rec->style, p1.As<const FrameTextDrawRec>());
            break;
        case CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND: {
            const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
            if (!content || !rec->selectable)
                break;
            // A selected item gets grey 128, or 150 under the mouse; an unselected one gets 64
            // under the mouse and no quad otherwise. Repeated in all three channels, 64 gives
            // 0xFF404040.
            const bool over = FrameIsMouseOver(id);
            uint32_t grey = 0;
            if (rec->selected)
                grey = over ? 150 : 128;
            else if (over)
                grey = 64;
            if (grey)
                Ctl::AddColorQuad(id, content->content, 0xFF000000u | grey << 16 | grey << 8 | grey, 0);
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

// Set while CtlTextSelectableSortHandler uses its two static arrays, to catch a nested call that
// would overwrite them.
bool s_scratchInUse;

}  // namespace

int32_t CtlTextSelectableProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    SelRecord* rec = hdr.param ? static_cast<SelRecord*>(*hdr.param) : nullptr;
    const FrameId id = hdr.frameId;
    if (hdr.msgId == FRAME_MSG_CREATE) {
        rec = Ctl::NewSlotRecord<SelRecord>(hdr);
        rec->frame = id;
        rec->layoutFlags = (hdr.styles & CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE) ? FRAME_TEXT_SINGLE_LINE : 0;
        // The creation parameter points to another parameter, which holds the coded text; either
        // may be null, and the control then starts empty.
        if (const FrameParam* param = p1.As<const FrameParam>(); param && *param)
            rec->text.SetCoded(param->As<const wchar>());
        FrameRegisterMsg(id, FRAME_MSG_TEXT_RELOAD);
        FrameMouseEnable(id, 0x11);
        Redecode(rec, 0);
        return FrameDefProc(hdr, p1, p2);
    }
    // Without a record there is no state to work on, so such messages go straight to the default
    // handling.
    if (!rec)
        return FrameDefProc(hdr, p1, p2);
    const bool clickOnUp = (hdr.styles & CTL_TEXT_SELECTABLE_STYLE_CLICK_ON_UP) != 0;
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            // rec is dangling from here on; the FrameDefProc call that follows uses only the
            // header and the parameters.
            Ctl::FreeSlotRecord(hdr, rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            Content(hdr, rec, p1);
            if (!FrameIsValid(id))
                return 0;
            break;
        case FRAME_MSG_NATIVE_SIZE: {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            // Runs first so that the size written next replaces whatever the default handling
            // stored.
            FrameDefProc(hdr, p1, p2);
            if (query && query->nativeSize)
                *query->nativeSize = NativeSize(hdr, rec, query);
            return 0;
        }
        case FRAME_MSG_ENABLED:
            FrameInvalidateContent(id);
            // A disabled item should not keep the selection, so the parent is asked to move it on.
            if (!p1.Value() && rec->selected)
                FrameNotifyParent(id, CTL_TEXT_SELECTABLE_NOTIFY_MOVE_ON, 0, nullptr);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || mouse->button != 0 || !rec->selectable)
                break;
            // Asked before the click is reported, so the parent has dealt with the selection by
            // the time the click arrives. Both notifications can destroy the frame, so its
            // validity is tested after each.
            if (!rec->selected)
                FrameNotifyParent(id, CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME, 0, nullptr);
            if (!FrameIsValid(id))
                return 0;
            if (!clickOnUp)
                FrameNotifyParent(id, CTL_TEXT_SELECTABLE_NOTIFY_CLICKED, 0, p1.As<void>());
            if (!FrameIsValid(id))
                return 0;
            break;
        }
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            // With the click-on-up style a press only selects; the click follows on release, and
            // only if the mouse is still inside.
            if (mouse && mouse->button == 0 && mouse->inside && rec->selectable && clickOnUp) {
                FrameNotifyParent(id, CTL_TEXT_SELECTABLE_NOTIFY_CLICKED, 0, p1.As<void>());
                if (!FrameIsValid(id))
                    return 0;
            }
            break;
        }
        case FRAME_MSG_MOUSE_MOVE:
            // Testing selected keeps further moves over an already selected item from notifying
            // the parent again.
            if (rec->selectable && (hdr.styles & CTL_TEXT_SELECTABLE_STYLE_SELECT_ON_HOVER) && !rec->selected) {
                FrameNotifyParent(id, CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME, 0, nullptr);
                if (!FrameIsValid(id))
                    return 0;
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (rec->selectable)
                FrameInvalidateContent(id);
            break;
        case FRAME_MSG_TEXT: {
            const FrameTextMsgRec* msg = p1.As<const FrameTextMsgRec>();
            // A result that arrives after the text was replaced by raw text, or when none is
            // awaited, is dropped. A null result counts as empty text.
            if (msg && rec->text.IsCoded() && rec->text.IsPending()) {
                rec->text.AppendDecoded(msg->text ? msg->text : u"");
                InvalidateText(id);
                FrameNotifyParent(id, CTL_TEXT_SELECTABLE_NOTIFY_TEXT, msg->userValue, nullptr);
                if (!FrameIsValid(id))
                    return 0;
            }
            break;
        }
        case FRAME_MSG_TEXT_RELOAD: {
            const uint32_t* words = p1.As<const uint32_t>();
            // Raw text has nothing to decode again. The second word of the message, or 0 without
            // one, goes along as the user value.
            if (rec->text.IsCoded())
                Redecode(rec, words ? words[1] : 0);
            break;
        }
        default:
            if (hdr.msgId >= FRAME_MSG_EX)
                return ControlMessage(hdr, rec, p1, p2);
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

uint32_t CtlTextSelectableIsSelectable(FrameId frameId) {
    // Stays 0 if the frame does not answer, so such a frame counts as not selectable.
    uint32_t value = 0;
    FrameSendMsg(frameId, CTL_TEXT_SELECTABLE_MSG_GET_SELECTABLE, 0, &value);
    return value;
}

int32_t CtlTextSelectableSetNumber(FrameId frameId, int32_t number, float columnWidth) {
    // A number of -1 removes the column. The record can live on the stack because the handler
    // copies both fields during the send.
    CtlTextSelectableNumber rec = {number, columnWidth};
    return FrameSendMsg(frameId, CTL_TEXT_SELECTABLE_MSG_SET_NUMBER, &rec, 0);
}

int32_t CtlTextSelectableGetText(FrameId frameId, TFArray<wchar>* unencodedText) {
    ASSERTMSG(unencodedText, "unencodedText");
    if (!unencodedText)
        return 0;
    // Leaves a lone terminator, so the caller can read the array as a string even if the message
    // goes unanswered.
    unencodedText->SetCount(0);
    unencodedText->Add(0);
    return FrameSendMsg(frameId, CTL_TEXT_SELECTABLE_MSG_GET_TEXT, 0, unencodedText);
}

// Returns 1 if a belongs after b and 0 otherwise, equal texts included. The static arrays are
// shared by all calls, so the function must not be entered again while it runs.
int32_t CtlTextSelectableSortHandler(FrameId a, FrameId b) {
    static TFArray<wchar> s_a, s_b;
    ASSERTMSG(!s_scratchInUse, "!s_scratchInUse");
    s_scratchInUse = true;
    s_a.SetGrowStep(128);
    s_b.SetGrowStep(128);
    CtlTextSelectableGetText(a, &s_a);
    CtlTextSelectableGetText(b, &s_b);
    const int32_t result = CtlStrCmpNatural(s_a.Ptr(), s_b.Ptr()) > 0 ? 1 : 0;
    s_scratchInUse = false;
    return result;
}

// Compares code units, but where both texts have a digit it compares whole numbers, so item9 comes
// before item10. A null text sorts before any other, and two nulls are equal.
int32_t CtlStrCmpNatural(const wchar* str1, const wchar* str2) {
    ASSERTMSG(str1, "str1");
    ASSERTMSG(str2, "str2");
    if (!str1 || !str2)
        return str1 ? 1 : str2 ? -1 : 0;
    const wchar* s1 = str1;
    const wchar* s2 = str2;
    for (;;) {
        const wchar c1 = *s1, c2 = *s2;
        if (IsDigit(c1) && IsDigit(c2)) {
            // At a digit ReadNumber consumes at least one character, so the loop always gets on.
            const uint32_t n1 = ReadNumber(&s1);
            const uint32_t n2 = ReadNumber(&s2);
            if (n1 != n2)
                return n1 > n2 ? 1 : -1;
            // Equal numbers may differ in spelling: 0x10 and 16 both read as 16, and comparison
            // goes on behind each of them.
            continue;
        }
        if (c1 != c2)
            return c1 > c2 ? 1 : -1;
        // Both characters are equal here, so a zero means that both texts end together.
        if (!c1)
            return 0;
        ++s1;
        ++s2;
    }
}
