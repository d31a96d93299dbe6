#pragma once
// A time span as one line of text kept current: a countdown to a moment
// ahead, a count-up from a moment past, or a fixed duration. Running timers
// refresh on the per-frame broadcast.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

namespace Ui {

enum : uint32_t {
    SIMPLE_TIME_DISPLAY_CLOCK = 0,
    SIMPLE_TIME_DISPLAY_LARGEST_UNIT = 1,
    SIMPLE_TIME_DISPLAY_DURATION = 2,
};
enum : uint32_t {
    SIMPLE_TIME_COUNTDOWN = 0,
    SIMPLE_TIME_COUNT_UP = 1,
    SIMPLE_TIME_FIXED = 2,
    SIMPLE_TIME_NONE = 3,
};

class ISimpleTime {
public:
    virtual void SetFixed(uint32_t ms) = 0;
    virtual void StartCountdown(uint32_t ms) = 0;
    virtual void StartCountUp(uint32_t elapsedMs) = 0;
    virtual void SetTextColor(uint32_t color) = 0;
    virtual void SetDisplayType(uint32_t type) = 0;
    virtual void SetTextStyle(int32_t style) = 0;
    virtual void SetTooltipText(const wchar* codedText) = 0;

protected:
    ~ISimpleTime() = default;
};

class CSimpleTime final : public TFrame<CSimpleTime, ISimpleTime> {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetFixed(uint32_t ms) override;
    void StartCountdown(uint32_t ms) override;
    void StartCountUp(uint32_t elapsedMs) override;
    void SetTextColor(uint32_t color) override;
    void SetDisplayType(uint32_t type) override;
    void SetTextStyle(int32_t style) override;
    void SetTooltipText(const wchar* codedText) override;

    uint32_t GetTimerType() const { return m_timerType; }
    // Registered for the per-frame broadcast.
    bool IsRefreshing() const { return m_registered; }
    // The milliseconds shown now.
    uint32_t GetShownMs() const;

private:
    void Refresh();
    void Register(bool on);

    uint32_t m_displayType = SIMPLE_TIME_DISPLAY_CLOCK;
    uint32_t m_endTime = 0;
    uint32_t m_startTime = 0;
    uint32_t m_timerType = SIMPLE_TIME_NONE;
    bool m_registered = false;
    TFArray<wchar> m_tooltip;
};

}  // namespace Ui

// Elapsed milliseconds from a time stamp in seconds (the parcels' time
// scale) to now: 0 for a stamp not in the past, at most 0xFFFFFFFF.
uint32_t SimpleTimeElapsedMs(uint32_t stampSeconds, uint32_t nowSeconds);
