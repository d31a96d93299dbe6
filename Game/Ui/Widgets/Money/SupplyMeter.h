#pragma once
// A number followed by the supply icon, with an optional tooltip.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

enum : int32_t {
    SUPPLY_METER_CHILD_TEXT = 0,
    SUPPLY_METER_CHILD_TOOLTIP = 1,
};

namespace Ui {

// Where the supply icon stands in a meter of the width: at the right edge and
// the bottom, 32 units square when large, else 16.
RectF SupplyMeterIconRect(float meterWidth, bool large);

class ISupplyMeter {
public:
    virtual void SetColor(uint32_t argb) = 0;
    virtual void SetTextStyle(uint32_t style) = 0;
    // Coded text; an empty one stops the pointer opening it.
    virtual void SetTooltip(const wchar* coded) = 0;
    virtual void SetValue(uint32_t value) = 0;
    virtual ~ISupplyMeter() = default;
};

class CSupplyMeter final : public TFrame<CSupplyMeter, ISupplyMeter> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetColor(uint32_t argb) override;
    void SetTextStyle(uint32_t style) override;
    void SetTooltip(const wchar* coded) override;
    void SetValue(uint32_t value) override;

private:
    Vec2 IconSize() const;

    TFArray<wchar> m_tooltip;
};

}  // namespace Ui
