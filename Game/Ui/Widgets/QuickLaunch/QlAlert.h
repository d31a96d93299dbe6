#pragma once
// The quick-launch alert badge: a count or a "!" on a button's corner.

#include "Engine/Controls/CtlInstance.h"

namespace Ui::QuickLaunch {

constexpr float QL_ALERT_SIZE = 24.0f;
constexpr float QL_ALERT_OVERHANG = 5.0f;

class IAlert {
public:
    enum ESymbol : uint32_t { SYMBOL_ATTENTION = 0 };
    virtual void SetCount(uint32_t count) = 0;
    virtual void SetSymbol(uint32_t symbol) = 0;

protected:
    ~IAlert() = default;
};

class CAlert final : public TFrame<CAlert, IAlert> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetCount(uint32_t count) override;
    void SetSymbol(uint32_t symbol) override;
    bool IsShown() const { return m_shown; }

private:
    bool m_shown = false;
};

// Places a button's alert (child alertCode) on the button's bottom-right
// corner, overhanging it by 5 to the right and downward.
void QuickLaunchPlaceAlert(FrameId button, int32_t alertCode, float width, float height);
// The alert of a button, or null.
IAlert* QuickLaunchAlertOf(FrameId button, int32_t alertCode);

}  // namespace Ui::QuickLaunch
