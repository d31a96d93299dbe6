/*
 * Keeps a time span on show in a child text control. The setters store a timer type with its start
 * and end on the millisecond clock; GetShownMs turns these into a span and Refresh formats it for
 * the child. A running timer registers for FRAME_MSG_ADVANCE, whose handler refreshes the text and
 * ends the registration once a countdown has run out or a fixed time has taken over.
 */
#include "Game/Ui/Widgets/Common/SimpleTime.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ConstTables.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace Ui {

namespace {

constexpr int32_t CHILD_TEXT = 0;
constexpr int32_t CHILD_TOOLTIP = 1;

}  // namespace

void CSimpleTime::Create(const FrameParam*) {
    const FrameId text = FrameCreate(ThisFrame(), 0x30, CHILD_TEXT, CtlTextProc, nullptr);
    CtlTextSetStyle(text, 3);
}

void CSimpleTime::Teardown() {
    Register(false);
}

// m_registered mirrors the registration, so a restart does not register twice and Teardown is
// harmless for a timer that never ran.
void CSimpleTime::Register(bool on) {
    if (on == m_registered)
        return;
    m_registered = on;
    if (on)
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    else
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

uint32_t CSimpleTime::GetShownMs() const {
    const uint32_t now = TimeGetMs();
    switch (m_timerType) {
        case SIMPLE_TIME_COUNTDOWN:
            // Elapsed time is compared with length, not one moment with another, because unsigned
            // differences stay right across the clock's wrap. A start of 0xFFFFF000 with 59999 ms
            // ends at 55903; 30000 ms later the clock reads 25904 and 29999 remain.
            return now - m_startTime > m_endTime - m_startTime ? 0 : m_endTime - now;
        case SIMPLE_TIME_COUNT_UP:
            return now - m_startTime;
        case SIMPLE_TIME_FIXED:
            return m_startTime;
        default:
            return 0;
    }
}

void CSimpleTime::Refresh() {
    // Until a time is set the child keeps its text as it is.
    if (m_timerType == SIMPLE_TIME_NONE)
        return;
    // Part seconds are dropped: 59999 ms shows as 59 seconds.
    const uint32_t seconds = GetShownMs() / 1000;
    const wchar* text = nullptr;
    switch (m_displayType) {
        case SIMPLE_TIME_DISPLAY_CLOCK:
            text = ConstTimeFormatClock(seconds);
            break;
        case SIMPLE_TIME_DISPLAY_LARGEST_UNIT:
            text = ConstTimeFormatDurationAlt(seconds);
            break;
        case SIMPLE_TIME_DISPLAY_DURATION:
            text = ConstTimeFormatDuration(seconds);
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'm_displayType'");
            return;
    }
    CtlTextSetText(FrameGetChild(ThisFrame(), CHILD_TEXT), text);
}

void CSimpleTime::SetFixed(uint32_t ms) {
    m_timerType = SIMPLE_TIME_FIXED;
    // For a fixed time this field holds the span itself, not a moment. The registration of a timer
    // that was running ends at the next broadcast.
    m_startTime = ms;
    Refresh();
}

void CSimpleTime::StartCountdown(uint32_t ms) {
    m_startTime = TimeGetMs();
    m_endTime = m_startTime + ms;
    m_timerType = SIMPLE_TIME_COUNTDOWN;
    Register(true);
    Refresh();
}

void CSimpleTime::StartCountUp(uint32_t elapsedMs) {
    // The start is moved back by the time already elapsed. It may wrap below 0, and now minus
    // start still gives the right span.
    m_startTime = TimeGetMs() - elapsedMs;
    m_timerType = SIMPLE_TIME_COUNT_UP;
    Register(true);
    Refresh();
}

void CSimpleTime::SetTextColor(uint32_t color) {
    FrameSendMsg(FrameGetChild(ThisFrame(), CHILD_TEXT), CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

void CSimpleTime::SetDisplayType(uint32_t type) {
    if (type == m_displayType)
        return;
    m_displayType = type;
    Refresh();
}

void CSimpleTime::SetTextStyle(int32_t style) {
    CtlTextSetStyle(FrameGetChild(ThisFrame(), CHILD_TEXT), style);
}

void CSimpleTime::SetTooltipText(const wchar* codedText) {
    // The count includes the terminator, so more than 1 means there is a text to show. Clearing
    // leaves the mouse bits set; the count test in FRAME_MSG_MOUSE_OVER then keeps the tooltip
    // from opening.
    m_tooltip.SetCount(0);
    if (codedText && codedText[0]) {
        m_tooltip.Copy(codedText, StrLen(codedText) + 1);
        FrameMouseEnable(ThisFrame(), 0x10);
    }
}

void CSimpleTime::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_MOUSE_OVER:
            if (p1.U32() && m_tooltip.Count() > 1)
                CtlDialogCreateDefault(ThisFrame(), CHILD_TOOLTIP, 0, CtlTextProc, m_tooltip.Ptr());
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                WidgetCenterFirstChild(ThisFrame(), rec);
            break;
        case FRAME_MSG_ADVANCE:
            switch (m_timerType) {
                case SIMPLE_TIME_COUNT_UP:
                    break;
                case SIMPLE_TIME_FIXED:
                    Register(false);
                    break;
                case SIMPLE_TIME_COUNTDOWN: {
                    const uint32_t now = TimeGetMs();
                    // The timer stops at the very millisecond it runs out, where GetShownMs gives
                    // 0 as well. The Refresh after the switch still runs in this last broadcast,
                    // so the text ends on zero.
                    if (now - m_startTime >= m_endTime - m_startTime)
                        Register(false);
                    break;
                }
                default:
                    LogPrintf(LOG_ERROR, "SimpleTime: No valid case for switch variable 'm_timerType'");
                    Register(false);
                    return;
            }
            Refresh();
            break;
        default:
            break;
    }
}

int32_t CSimpleTime::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        WidgetMeasureFirstChild(ThisFrame(), query);
    return 0;
}

}  // namespace Ui

uint32_t SimpleTimeElapsedMs(uint32_t stampSeconds, uint32_t nowSeconds) {
    if (nowSeconds <= stampSeconds)
        return 0;
    // The product needs 64 bits: 4294967 seconds still fit in 32 bits as milliseconds, one more
    // does not and is held at the maximum.
    const uint64_t ms = static_cast<uint64_t>(nowSeconds - stampSeconds) * 1000u;
    return ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}
