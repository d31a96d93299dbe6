#pragma once
// Typed amounts: one whole number up to a maximum with an icon beside it,
// and a coin amount typed as its three coin units, the tab key moving
// between them.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

// Control messages of both edit meters.
enum : uint32_t {
    EDIT_METER_MSG_FOCUS = 88,
    EDIT_METER_MSG_GET_VALUE = 89,
    EDIT_METER_MSG_SET_VALUE = 90,
    EDIT_METER_MSG_SET_TOOLTIP = 91,
};
// Notifications to the parent: value changed (data: the value), tab out
// (value non-zero: backwards).
enum : uint32_t {
    EDIT_METER_NOTIFY_CHANGED = 3,
    EDIT_METER_NOTIFY_TAB = 10,
};
// A field that hands the focus on once its text is full.
constexpr uint32_t EDIT_METER_STYLE_AUTO_ADVANCE = 0x200000;

enum : int32_t {
    ICON_EDIT_CHILD_EDIT = 0,
    ICON_EDIT_CHILD_ICON = 1,
    ICON_EDIT_CHILD_TOOLTIP = 2,
};
enum : int32_t {
    MONEY_EDIT_CHILD_HIGH = 0,
    MONEY_EDIT_CHILD_MIDDLE = 1,
    MONEY_EDIT_CHILD_LOW = 2,
    MONEY_EDIT_CHILD_TOOLTIP = 6,
};

namespace Ui {

struct IconEditMeterParam {
    const wchar* icon;
    uint32_t value;
    uint32_t maximum;
};

class IconEditMeter final : public TCtlInstance<IconEditMeter> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void SetValue(uint32_t value);
    void Edited();

    uint32_t m_value = 0;
    uint32_t m_maximum = 0;
    bool m_setting = false;
    TFArray<wchar> m_text;
    TFArray<wchar> m_tooltip;
};

class MoneyEditMeter final : public TCtlInstance<MoneyEditMeter> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void SetAmount(uint32_t amount);
    void ChildNotify(const FrameNotifyRec& rec);

    uint32_t m_value = 0;
    TFArray<wchar> m_tooltip;
};

}  // namespace Ui
