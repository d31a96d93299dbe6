#include "Game/View/ViewAlertHost.h"

#include "Game/Chat/ChatClientContext.h"
#include "Game/Portal/PortalConst.h"
#include "Game/Portal/PortalModel.h"

namespace View {

CAlertHost::~CAlertHost() {
    if (m_portal.alerts)
        Unregister(Alert::ALERT_REG_PORTAL, m_portal.alerts);
}

bool CAlertHost::Register(uint32_t registration, Alert::CContext* alerts) {
    if (registration != Alert::ALERT_REG_PORTAL || m_portal.alerts)
        return false;
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal)
        return false;
    portal->AddNotify(&m_portal);
    m_portal.portal = portal;
    m_portal.alerts = alerts;
    return true;
}

void CAlertHost::Unregister(uint32_t registration, Alert::CContext* alerts) {
    if (registration != Alert::ALERT_REG_PORTAL || m_portal.alerts != alerts)
        return;
    // A portal context that left its slot went with its observers.
    if (PortalModelContext() == m_portal.portal)
        m_portal.portal->RemoveNotify(&m_portal);
    m_portal.portal = nullptr;
    m_portal.alerts = nullptr;
}

void CAlertHost::PostChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelLine(channel, kind, codedText, nullptr, Guid{});
}

void CAlertHost::CPortal::OnUserStatusChange(PortalClient::IUser* user) {
    const PortalClient::IContact* contact = user ? portal->FindContact(user->GetUserId()) : nullptr;
    if (!contact || user->GetStatus() > PORTAL_STATUS_LOOKING_FOR_GROUP)
        return;
    alerts->OnContactStatusChanged(contact->GetKind(), contact->GetDisplayName(), PortalStatusText(user->GetStatus()));
}

}  // namespace View

View::CAlertHost* ViewAlertHost() {
    static View::CAlertHost s_host;
    return &s_host;
}
