#pragma once
// The row of the tool panels: children side by side, 4 pixels apart,
// squeezed by one ratio when they are wider than the width offered.

#include "Services/Panel/PnCtlColumnLayout.h"

namespace NPanel {
namespace NRowLayout {

class CRowLayout : public NColumnLayout::CColumnLayout {
public:
    Rect* CalcRect(Rect* out, Size parent) override;
    void ArrangeChildren() override;

    int32_t GetWidth() const { return m_width; }

private:
    int32_t m_width = 0;
};

}  // namespace NRowLayout
}  // namespace NPanel

NPanel::CControl* PanelRowCreate();
