#pragma once
// Pop-up panels of the tool panels: borderless windows opened under a
// control, closed when they lose the activation.

#include "Services/Panel/PnWindow.h"

namespace NPanel {

class CPanelPopup : public CWindow {
public:
    // at: the top-left corner on the screen.
    CPanelPopup(Point at, Size size);
    int HasPublicHandle() override { return 1; }
    bool OnClose() override;

    // Heard when the pop-up is asked to close (it then closes).
    void SetCloseCallback(void (*callback)(void* user), void* user);

private:
    void (*m_onClose)(void* user) = nullptr;
    void* m_closeUser = nullptr;
};

// Opens a pop-up of size with its corner at a point of owner's root (moved
// to fit the work area), on the root's window.
CPanelPopup* PanelOpenPopup(CControl* owner, Point corner, Size size);

}  // namespace NPanel
