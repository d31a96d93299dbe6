#include "Services/Panel/PnPopup.h"

#include "Kits/Window/Window.h"

namespace NPanel {

CPanelPopup::CPanelPopup(Point at, Size size) {
    m_position = at;
    m_size = size;
}

bool CPanelPopup::OnClose() {
    if (m_onClose)
        m_onClose(m_closeUser);
    return true;
}

void CPanelPopup::SetCloseCallback(void (*callback)(void* user), void* user) {
    m_onClose = callback;
    m_closeUser = user;
}

CPanelPopup* PanelOpenPopup(CControl* owner, Point corner, Size size) {
    corner = owner->PlacePopup(corner, size);
    CControl* root = owner->GetRoot();
    ::CWindow* rootNative =
        root->GetType() == CONTROL_TYPE_WINDOW ? static_cast<CWindow*>(root)->GetNativeHandle() : nullptr;
    if (rootNative) {
        int32_t wx = 0;
        int32_t wy = 0;
        rootNative->GetPosition(&wx, &wy);
        corner.x += wx;
        corner.y += wy;
    }
    CPanelPopup* popup = new CPanelPopup(corner, size);
    popup->CreateNativeWindow(WINDOW_FLAG_POPUP, rootNative);
    return popup;
}

}  // namespace NPanel
