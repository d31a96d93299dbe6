#include "Game/View/ViewAlertHost.h"

#include "Game/Portal/PortalConst.h"
#include "Game/Portal/PortalModel.h"

#include <iterator>

namespace View {

CAlertHost::~CAlertHost() {
    constexpr uint32_t REGISTRATIONS[] = {Alert::ALERT_REG_PORTAL, Alert::ALERT_REG_CHAT, Alert::ALERT_REG_SECTOR,
                                          Alert::ALERT_REG_POINT_OF_INTEREST, Alert::ALERT_REG_VENDOR};
    Alert::CContext* const stores[] = {m_portal.alerts, m_chat.alerts, m_sector.alerts, m_poi.alerts,
                                             m_vendor.alerts};
    for (uint32_t i = 0; i < std::size(REGISTRATIONS); ++i)
        if (stores[i])
            Unregister(REGISTRATIONS[i], stores[i]);
}

bool CAlertHost::Register(uint32_t registration, Alert::CContext* alerts) {
    switch (registration) {
        case Alert::ALERT_REG_CHAT: return RegisterChat(alerts);
        case Alert::ALERT_REG_SECTOR: return RegisterSectors(alerts);
        case Alert::ALERT_REG_POINT_OF_INTEREST: return RegisterPoints(alerts);
        case Alert::ALERT_REG_VENDOR: return RegisterVendors(alerts);
        case Alert::ALERT_REG_PORTAL: break;
        default: return false;
    }
    if (m_portal.alerts)
        return false;
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal)
        return false;
    portal->AddNotify(&m_portal);
    m_portal.portal = portal;
    m_portal.alerts = alerts;
    return true;
}

bool CAlertHost::RegisterChat(Alert::CContext* alerts) {
    ChatClient::IContext* chat = m_chat.alerts ? nullptr : ChatClientContext();
    if (!chat)
        return false;
    chat->AddNotify(&m_chat);
    m_chat.chat = chat;
    m_chat.alerts = alerts;
    return true;
}

bool CAlertHost::RegisterSectors(Alert::CContext* alerts) {
    SectorClient::IContext* sectors = m_sector.alerts ? nullptr : SectorClientContext();
    if (!sectors)
        return false;
    sectors->AddNotify(&m_sector);
    m_sector.sectors = sectors;
    m_sector.alerts = alerts;
    return true;
}

bool CAlertHost::RegisterPoints(Alert::CContext* alerts) {
    PointOfInterestClient::IContext* points = m_poi.alerts ? nullptr : PointOfInterestClientContext();
    if (!points)
        return false;
    points->AddNotify(&m_poi);
    m_poi.points = points;
    m_poi.alerts = alerts;
    return true;
}

bool CAlertHost::RegisterVendors(Alert::CContext* alerts) {
    VendorClient::IContext* vendors = m_vendor.alerts ? nullptr : VendorClientContext();
    if (!vendors)
        return false;
    vendors->AddNotify(&m_vendor);
    m_vendor.vendors = vendors;
    m_vendor.alerts = alerts;
    return true;
}

void CAlertHost::Unregister(uint32_t registration, Alert::CContext* alerts) {
    // A context that left its slot went with its observers.
    switch (registration) {
        case Alert::ALERT_REG_PORTAL:
            if (m_portal.alerts != alerts)
                return;
            if (PortalModelContext() == m_portal.portal)
                m_portal.portal->RemoveNotify(&m_portal);
            m_portal = CPortal{};
            break;
        case Alert::ALERT_REG_CHAT:
            if (m_chat.alerts != alerts)
                return;
            if (ChatClientContext() == m_chat.chat)
                m_chat.chat->RemoveNotify(&m_chat);
            m_chat = CChat{};
            break;
        case Alert::ALERT_REG_SECTOR:
            if (m_sector.alerts != alerts)
                return;
            if (m_sector.sectors && SectorClientContext() == m_sector.sectors)
                m_sector.sectors->RemoveNotify(&m_sector);
            m_sector = CSector{};
            break;
        case Alert::ALERT_REG_POINT_OF_INTEREST:
            if (m_poi.alerts != alerts)
                return;
            if (PointOfInterestClientContext() == m_poi.points)
                m_poi.points->RemoveNotify(&m_poi);
            m_poi = CPoi{};
            break;
        case Alert::ALERT_REG_VENDOR:
            if (m_vendor.alerts == alerts)
                UnregisterVendors();
            break;
        default: break;
    }
}

void CAlertHost::UnregisterVendors() {
    if (VendorClientContext() == m_vendor.vendors) {
        if (m_vendor.instance)
            m_vendor.instance->RemoveNotify(&m_vendor);
        m_vendor.vendors->RemoveNotify(&m_vendor);
    }
    m_vendor.vendors = nullptr;
    m_vendor.instance = nullptr;
    m_vendor.alerts = nullptr;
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

void CAlertHost::CChat::ChannelLineAdded(ChatClient::IChannel*, ChatClient::Line line) {
    alerts->OnChatMessage(line.type, line.text);
}

void CAlertHost::CSector::OnSectorRevealed(const Content::CSectorDef* sectorDef, uint8_t) {
    alerts->OnSectorDiscovered(sectorDef);
}

void CAlertHost::CSector::OnSectorContextDestroyed() {
    sectors = nullptr;
}

void CAlertHost::CPoi::OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) {
    alerts->OnPoiRevealed(def, flag);
}

void CAlertHost::CVendor::VendorOpened(VendorClient::IVendorInstance* opened) {
    if (instance || !opened)
        return;
    opened->AddNotify(this);
    instance = opened;
}

void CAlertHost::CVendor::VendorClosed(VendorClient::IVendorInstance* closed) {
    if (!closed || closed != instance)
        return;
    instance->RemoveNotify(this);
    instance = nullptr;
}

void CAlertHost::CVendor::VendorTransactionFinished(VendorClient::IVendorInstance* from, uint32_t result) {
    if (from == instance)
        alerts->OnVendorTransaction(result);
}

}  // namespace View

View::CAlertHost* ViewAlertHost() {
    static View::CAlertHost s_host;
    return &s_host;
}
