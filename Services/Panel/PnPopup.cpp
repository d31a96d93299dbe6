/*
 * Opens a pop-up for a control, settling the corner before the panel is created there, and turns a
 * pop-up handle back into its window.
 */
#include "Services/Panel/PnPopup.h"

#include "Kits/Window/Window.h"

namespace NPanel {

CRefObject* PanelOpenPopup(CControl* owner, Point corner, Size size, PanelCallback callback, void* user,
                           uint32_t panelFlags) {
    corner = owner->PlacePopup(corner, size);
    // A root that is not a window has no native handle to pass, so null goes instead.
    CControl* root = owner->GetRoot();
    ::CWindow* rootNative =
        root->GetType() == CONTROL_TYPE_WINDOW ? static_cast<CWindow*>(root)->GetNativeHandle() : nullptr;
    return PanelCreatePopup(corner, rootNative, static_cast<uint32_t>(size.cx), static_cast<uint32_t>(size.cy),
                            callback, user, panelFlags);
}

CWindow* PanelPopupRoot(CRefObject* popup) {
    return popup ? dynamic_cast<CWindow*>(popup) : nullptr;
}

}  // namespace NPanel
