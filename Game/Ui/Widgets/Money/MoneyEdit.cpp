/*
 * Implements two typed-number controls, the second built from three of the first. An edit box
 * change reaches IconEditMeter, which parses and limits the number and notifies its parent;
 * MoneyEditMeter then reads all three fields again, joins them into one amount and passes the
 * notification on. Values set from outside travel down by message instead, and the fields answer
 * those without notifying. Both controls understand the same control messages, so an owner can
 * treat either one alike. The edit box must exist before a value is set, since the shown text and
 * the stored value are written together.
 */
#include "Game/Ui/Widgets/Money/MoneyEdit.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cstdio>

namespace Ui {
namespace {

constexpr uint32_t EDIT_STYLES = 0x40030;
constexpr uint32_t ICON_STYLES = 0x30;
// Contains EDIT_METER_STYLE_AUTO_ADVANCE (0x200000), so the coin fields hand the focus on when
// their text is full.
constexpr uint32_t FIELD_STYLES = 0x200030;
constexpr float ICON_SIZE = 16.0f;
constexpr float CHAR_WIDTH = 9.0f;

struct MoneyField {
    uint32_t icon;
    uint32_t maximum;
};
// Indexed by child code, so the order must stay high, middle, low. The largest amount is 100000 *
// 10000 + 99 * 100 + 99 = 1000009999, which fits in 32 bits.
constexpr MoneyField MONEY_FIELDS[3] = {{111571, 100000}, {111574, 99}, {111569, 99}};

// Counts by dividing by ten: 99 gives 2 and 100000 gives 6. Zero counts as one digit, so a field
// has room for at least one.
uint32_t Digits(uint32_t n) {
    uint32_t digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// Leading decimal digits; anything else reads as 0. Saturates.
uint32_t ParseDecimal(const wchar* text) {
    uint64_t n = 0;
    // The cap is applied after each digit, so n * 10 + 9 stays far below the 64-bit limit however
    // long the text is. "12x" reads as 12, and a null text as 0.
    for (; text && *text >= u'0' && *text <= u'9'; ++text)
        n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(*text - u'0'), UINT32_MAX);
    return static_cast<uint32_t>(n);
}

// A missing field counts as 0, as does one that does not answer, because value starts at 0.
uint32_t Get(FrameId field) {
    uint32_t value = 0;
    if (field)
        FrameSendMsg(field, EDIT_METER_MSG_GET_VALUE, nullptr, &value);
    return value;
}

// The amount the three fields show.
uint32_t Shown(FrameId money) {
    return UiCoinsJoin(Get(FrameGetChild(money, MONEY_EDIT_CHILD_LOW)), Get(FrameGetChild(money, MONEY_EDIT_CHILD_MIDDLE)),
                       Get(FrameGetChild(money, MONEY_EDIT_CHILD_HIGH)));
}

}  // namespace

// Without a parameter the meter stays empty: no children, a maximum of 0 and no text buffer.
void IconEditMeter::Create(const FrameParam* createParam) {
    const IconEditMeterParam* param = createParam ? createParam->As<const IconEditMeterParam>() : nullptr;
    if (!param) {
        LogPrintf(LOG_ERROR, "Ui: icon edit meter without a create parameter (msg.createParam)");
        return;
    }
    m_maximum = param->maximum;
    // The digits of the maximum plus the terminator: 7 for 100000, 3 for 99. This count also
    // limits the edit box, sets the width in NativeSize and tells Edited when the text is full.
    m_text.SetCount(Digits(m_maximum) + 1);
    const FrameId self = ThisFrame();
    if (const FrameId edit = FrameCreate(self, EDIT_STYLES, ICON_EDIT_CHILD_EDIT, CtlEditProc, nullptr))
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, m_text.Count(), nullptr);
    // A missing icon is logged but not fatal; the field still takes input.
    if (!param->icon)
        LogPrintf(LOG_ERROR, "Ui: icon edit meter without an icon (createParam.icon)");
    else if (const FrameId icon = FrameCreate(self, ICON_STYLES, ICON_EDIT_CHILD_ICON,
                                              &SimpleImage::CSimpleImageFrame::Proc, nullptr))
        if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon))
            image->SetImage(param->icon, {ICON_SIZE, ICON_SIZE});
    // Comes last because it writes into the edit box and limits by m_maximum.
    SetValue(param->value);
}

// Limits the value, writes it as text and stores it. The parent is not notified, so a caller that
// depends on the value has to read it back, as SetAmount does.
void IconEditMeter::SetValue(uint32_t value) {
    value = std::min(value, m_maximum);
    char digits[16];
    const int n = snprintf(digits, sizeof(digits), "%u", value);
    wchar text[16] = {};
    // A 32-bit number has at most ten digits, so it fits. The zeroed array supplies the
    // terminator.
    for (int i = 0; i < n && i < 15; ++i)
        text[i] = static_cast<wchar>(digits[i]);
    // While this is set, FrameMessage ignores change notifications of the edit box, so text
    // written here is not handled as typing and cannot lead back into Edited.
    m_setting = true;
    CtlEditSetText(FrameGetChild(ThisFrame(), ICON_EDIT_CHILD_EDIT), text);
    m_setting = false;
    m_value = value;
}

// Turns the typed text into the value. Typing 250000 into a field with maximum 100000 rewrites the
// box to 100000, advances because six digits were typed, and reports 100000. A text without
// leading digits gives 0 and is left as typed.
void IconEditMeter::Edited() {
    const FrameId self = ThisFrame();
    wchar* buffer = m_text.Ptr();
    const uint32_t chars = m_text.Count();
    // Clearing first and ending the buffer by hand afterwards guarantees a terminator for the
    // length loop. The index chars - 1 is valid because Create makes room for at least two
    // characters.
    std::fill(buffer, buffer + chars, u'\0');
    CtlEditGetText(FrameGetChild(self, ICON_EDIT_CHILD_EDIT), chars, buffer);
    buffer[chars - 1] = u'\0';
    uint32_t length = 0;
    while (buffer[length])
        ++length;
    const uint32_t number = ParseDecimal(buffer);
    if (number > m_maximum)
        SetValue(m_maximum);
    // Uses the length as typed, not as rewritten. With room for 3 characters "45" is full (2 + 1 =
    // 3) and "5" is not.
    if (length + 1 == chars && FrameTestStyles(self, EDIT_METER_STYLE_AUTO_ADVANCE))
        FrameNotifyParent(self, EDIT_METER_NOTIFY_TAB, 0, nullptr);
    // Stored before the changed notification, because the parent asks for the value while handling
    // it.
    m_value = std::min(number, m_maximum);
    FrameNotifyParent(self, EDIT_METER_NOTIFY_CHANGED, m_value, &m_value);
}

void IconEditMeter::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec || rec->childCode != ICON_EDIT_CHILD_EDIT)
            return;
        // Tab is passed on with its direction in the value; a change is handled here and reported
        // by Edited.
        if (rec->notifyId == CTL_EDIT_NOTIFY_CHANGED && !m_setting)
            Edited();
        else if (rec->notifyId == CTL_EDIT_NOTIFY_TAB)
            FrameNotifyParent(self, EDIT_METER_NOTIFY_TAB, rec->value, nullptr);
    } else if (msgId == FRAME_MSG_MOUSE_OVER && p1.Value()) {
        MeterOpenTooltip(self, ICON_EDIT_CHILD_TOOLTIP, m_tooltip);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF m = rec->content;
        // Fixes the icon at 16 x 16, whatever its own native size is. It is placed first, so the
        // edit box fills the width left of it.
        FrameMarginsParams icon = {FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT,
                                   ICON_SIZE, ICON_SIZE, 0.0f, 0.0f, 0.0f, 0.0f};
        if (const FrameId image = FrameGetChild(self, ICON_EDIT_CHILD_ICON))
            FramePlaceInMargins(image, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER |
                                           FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m, &icon);
        if (const FrameId edit = FrameGetChild(self, ICON_EDIT_CHILD_EDIT))
            FramePlaceInMargins(edit, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_FILL_WIDTH, &m, nullptr);
    }
}

void IconEditMeter::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case EDIT_METER_MSG_FOCUS:
            FrameSetFocus(FrameGetChild(ThisFrame(), ICON_EDIT_CHILD_EDIT));
            break;
        case EDIT_METER_MSG_GET_VALUE:
            // The answer goes through p2; a sender that passes no place for it gets none.
            if (uint32_t* out = p2.As<uint32_t>())
                *out = m_value;
            break;
        case EDIT_METER_MSG_SET_VALUE:
            SetValue(static_cast<uint32_t>(p1.Value()));
            break;
        case EDIT_METER_MSG_SET_TOOLTIP:
            MeterSetTooltip(ThisFrame(), &m_tooltip, p1.As<const wchar>());
            break;
        default:
            break;
    }
}

int32_t IconEditMeter::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId edit = FrameGetChild(ThisFrame(), ICON_EDIT_CHILD_EDIT);
    const float editHeight = edit ? FrameGetNativeSize(edit).y : 0.0f;
    *query->nativeSize = {CHAR_WIDTH * static_cast<float>(m_text.Count()) + ICON_SIZE,
                          std::max(editHeight, ICON_SIZE)};
    return 0;
}

void MoneyEditMeter::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    for (int32_t code = MONEY_EDIT_CHILD_HIGH; code <= MONEY_EDIT_CHILD_LOW; ++code) {
        wchar icon[FILE_ID_PATH_CHARS] = {};
        const MoneyField& field = MONEY_FIELDS[code];
        const bool named = FileMakeIdPath(field.icon, icon);
        // The fields start at 0, and SetAmount fills them once all three exist. If no path can be
        // made, the field gets a null icon, logs it and works without one.
        const IconEditMeterParam param = {named ? icon : nullptr, 0, field.maximum};
        FrameCreate(self, FIELD_STYLES, code, &IconEditMeter::Proc, &param);
    }
    if (const uint32_t* amount = createParam ? createParam->As<const uint32_t>() : nullptr)
        SetAmount(*amount);
}

void MoneyEditMeter::SetAmount(uint32_t amount) {
    uint32_t low = 0, middle = 0, high = 0;
    UiCoinsSplit(amount, &low, &middle, &high);
    const FrameId self = ThisFrame();
    // Ordered by child code, the reverse of the split's output order. 98765 gives 9, 87 and 65.
    const uint32_t parts[3] = {high, middle, low};
    for (int32_t code = MONEY_EDIT_CHILD_HIGH; code <= MONEY_EDIT_CHILD_LOW; ++code)
        if (const FrameId field = FrameGetChild(self, code))
            FrameSendMsg(field, EDIT_METER_MSG_SET_VALUE, parts[code], nullptr);
    // The fields limit their parts; keep the amount they show.
    m_value = Shown(self);
}

// The range check drops notifications from other children, such as the tooltip with code 6.
void MoneyEditMeter::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.childCode < MONEY_EDIT_CHILD_HIGH || rec.childCode > MONEY_EDIT_CHILD_LOW)
        return;
    const FrameId self = ThisFrame();
    if (rec.notifyId == EDIT_METER_NOTIFY_TAB) {
        // Non-zero means backwards. Forward from the low field gives 3 and backwards from the high
        // field gives -1; both lie outside the fields, so the tab goes to the parent with its
        // direction unchanged.
        const int32_t next = rec.childCode + (rec.value ? -1 : 1);
        if (next < MONEY_EDIT_CHILD_HIGH || next > MONEY_EDIT_CHILD_LOW)
            FrameNotifyParent(self, EDIT_METER_NOTIFY_TAB, rec.value, nullptr);
        else
            FrameSendMsg(FrameGetChild(self, next), EDIT_METER_MSG_FOCUS, nullptr, nullptr);
    } else if (rec.notifyId == EDIT_METER_NOTIFY_CHANGED) {
        // The amount is joined afresh from all three fields, so the one that changed need not be
        // known.
        m_value = Shown(self);
        FrameNotifyParent(self, EDIT_METER_NOTIFY_CHANGED, m_value, &m_value);
    }
}

void MoneyEditMeter::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_MOUSE_OVER && p1.Value()) {
        MeterOpenTooltip(ThisFrame(), MONEY_EDIT_CHILD_TOOLTIP, m_tooltip);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            // Each field takes its width off the left of m, so the loop order is the order on
            // screen.
            for (int32_t code = MONEY_EDIT_CHILD_HIGH; code <= MONEY_EDIT_CHILD_LOW; ++code)
                if (const FrameId field = FrameGetChild(ThisFrame(), code))
                    FramePlaceInMargins(field, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER |
                                                   FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m, nullptr);
        }
    }
}

void MoneyEditMeter::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case EDIT_METER_MSG_FOCUS:
            // Focus enters at the high field, from where tabs lead towards the low one.
            FrameSendMsg(FrameGetChild(ThisFrame(), MONEY_EDIT_CHILD_HIGH), EDIT_METER_MSG_FOCUS, nullptr, nullptr);
            break;
        case EDIT_METER_MSG_GET_VALUE:
            if (uint32_t* out = p2.As<uint32_t>())
                *out = m_value;
            break;
        case EDIT_METER_MSG_SET_VALUE:
            SetAmount(static_cast<uint32_t>(p1.Value()));
            break;
        case EDIT_METER_MSG_SET_TOOLTIP:
            MeterSetTooltip(ThisFrame(), &m_tooltip, p1.As<const wchar>());
            break;
        default:
            break;
    }
}

int32_t MoneyEditMeter::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 size = {0.0f, 0.0f};
    for (int32_t code = MONEY_EDIT_CHILD_HIGH; code <= MONEY_EDIT_CHILD_LOW; ++code) {
        if (const FrameId field = FrameGetChild(ThisFrame(), code)) {
            const Vec2 s = FrameGetNativeSize(field);
            // Widths add up and the tallest field sets the height: 79 + 43 + 43 = 165 wide for the
            // three coin fields.
            size.x += s.x;
            size.y = std::max(size.y, s.y);
        }
    }
    *query->nativeSize = size;
    return 0;
}

}  // namespace Ui
