#pragma once
// Pop-up panels of the tool panels: borderless panels opened under a
// control, closed when they lose the activation.

#include "Services/Panel/Panel.h"
#include "Services/Panel/PnWindow.h"

namespace NPanel {

// Opens a pop-up panel of size with its corner at a point of owner's root
// (moved to fit the work area); callback hears its events (close among
// them). The caller holds the handle's reference.
CRefObject* PanelOpenPopup(CControl* owner, Point corner, Size size, PanelCallback callback, void* user,
                           uint32_t panelFlags = 0);
// The pop-up's control tree; null for null.
CWindow* PanelPopupRoot(CRefObject* popup);

}  // namespace NPanel
