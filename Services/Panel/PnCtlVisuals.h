#pragma once
// The horizontal divider of the tool panels.

#include "Services/Panel/PnControl.h"

namespace NPanel {
namespace NVisuals {

class CDivider : public CControl {
public:
    CDivider() : CControl(CONTROL_TYPE_GENERIC) {}
    void Paint(IPainter* painter) override;
};

}  // namespace NVisuals
}  // namespace NPanel

NPanel::CControl* PanelDividerCreate();
