#include "Services/Panel/PnCtlVisuals.h"

#include "Services/Panel/PnPalette.h"

namespace NPanel {
namespace NVisuals {

// A sunken groove across the middle with a line of the highlight in it.
void CDivider::Paint(IPainter* painter) {
    uint32_t groove = 0;
    uint32_t highlight = 0;
    PanelGetColor(&groove, 6);
    PanelGetColor(&highlight, 4);
    PanelScaleColor(&highlight, 90, highlight, 100);
    const int32_t middle = static_cast<int32_t>(static_cast<uint32_t>(m_size.cy) / 2);
    const Rect bevel{5, middle - 2, m_size.cx - 5, middle + 2};
    painter->DrawBevel(&bevel, groove, false, true);
    const Point from{10, middle};
    const Point to{m_size.cx - 10, middle};
    painter->DrawLine(&from, &to, highlight);
}

}  // namespace NVisuals
}  // namespace NPanel

NPanel::CControl* PanelDividerCreate() {
    return new NPanel::NVisuals::CDivider();
}
