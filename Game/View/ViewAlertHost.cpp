/*
 * Passes events from six game modules on to an alert store through small follower objects, one per
 * module. Register attaches a follower to its module's current context; from then on the module's
 * callbacks become calls on the store held in the follower's alerts pointer. That pointer also
 * marks the follower as taken, until Unregister detaches it and resets it to empty. The vendor
 * follower has a second attachment, to the vendor instance that is open. PostChatLine runs the
 * other way, from the store to the chat module.
 */
#include "Game/View/ViewAlertHost.h"

#include "Game/Portal/PortalConst.h"
#include "Game/Portal/PortalModel.h"

namespace View {

namespace {

// Registers a module's observer for the store, once.
template <typename Follower, typename Context>
bool Follow(Follower* follower, Context* context, Alert::CContext* alerts) {
    // A follower serves one store at a time: a second Register gets false, whether from the same
    // store or another, until Leave has cleared alerts.
    if (follower->alerts || !context)
        return false;
    context->AddNotify(follower);
    follower->context = context;
    follower->alerts = alerts;
    return true;
}

// Ends the store's registration with a module; a context that left its
// slot went with its observers.
template <typename Follower, typename Context>
void Leave(Follower* follower, Context* current, Alert::CContext* alerts) {
    // A store can end only its own registration. With nothing registered and null passed, both
    // sides are null, and the rest just resets an empty follower.
    if (follower->alerts != alerts)
        return;
    // The stored pointer is compared before it is used, because the context it names may be gone;
    // only the module's current context is called.
    if (follower->context && follower->context == current)
        follower->context->RemoveNotify(follower);
    *follower = Follower{};
}

}  // namespace

// The modules hold pointers to the follower members, so these must be detached before the members
// are destroyed.
CAlertHost::~CAlertHost() {
    for (uint32_t registration : {Alert::ALERT_REG_PORTAL, Alert::ALERT_REG_CHAT, Alert::ALERT_REG_SECTOR,
                                  Alert::ALERT_REG_POINT_OF_INTEREST, Alert::ALERT_REG_VENDOR, Alert::ALERT_REG_PVP})
        Unregister(registration, nullptr);
}

// The module's context is looked up at the time of the call. False therefore also covers a module
// that has no context yet, and the call can be repeated later.
bool CAlertHost::Register(uint32_t registration, Alert::CContext* alerts) {
    switch (registration) {
        case Alert::ALERT_REG_PORTAL: return Follow(&m_portal, PortalModelContext(), alerts);
        case Alert::ALERT_REG_CHAT: return Follow(&m_chat, ChatClientContext(), alerts);
        case Alert::ALERT_REG_SECTOR: return Follow(&m_sector, SectorClientContext(), alerts);
        case Alert::ALERT_REG_POINT_OF_INTEREST: return Follow(&m_poi, PointOfInterestClientContext(), alerts);
        case Alert::ALERT_REG_VENDOR: return Follow(&m_vendor, VendorClientContext(), alerts);
        case Alert::ALERT_REG_PVP: return Follow(&m_pvp, PvpClientContext(), alerts);
        default: return false;
    }
}

// Null alerts: whatever store is registered (the host's destruction).
void CAlertHost::Unregister(uint32_t registration, Alert::CContext* alerts) {
    switch (registration) {
        case Alert::ALERT_REG_PORTAL: Leave(&m_portal, PortalModelContext(), alerts ? alerts : m_portal.alerts); break;
        case Alert::ALERT_REG_CHAT: Leave(&m_chat, ChatClientContext(), alerts ? alerts : m_chat.alerts); break;
        case Alert::ALERT_REG_SECTOR: Leave(&m_sector, SectorClientContext(), alerts ? alerts : m_sector.alerts); break;
        case Alert::ALERT_REG_POINT_OF_INTEREST:
            Leave(&m_poi, PointOfInterestClientContext(), alerts ? alerts : m_poi.alerts);
            break;
        case Alert::ALERT_REG_PVP: Leave(&m_pvp, PvpClientContext(), alerts ? alerts : m_pvp.alerts); break;
        case Alert::ALERT_REG_VENDOR:
            if (!alerts)
                alerts = m_vendor.alerts;
            // This must come before Leave, which resets the follower and with it the instance
            // pointer. The instance is touched only while the vendor context it was opened under
            // is still the current one.
            if (m_vendor.alerts == alerts && m_vendor.instance && VendorClientContext() == m_vendor.context)
                m_vendor.instance->RemoveNotify(&m_vendor);
            Leave(&m_vendor, VendorClientContext(), alerts);
            break;
        default: break;
    }
}

void CAlertHost::PostChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) {
    // Without a chat context the line is dropped.
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelLine(channel, kind, codedText, nullptr, Guid{});
}

void CAlertHost::CPortal::OnUserStatusChange(PortalClient::IUser* user) {
    // A null user gives a null contact, so the test below returns before it reads the user's
    // status. Users who are not contacts, and status values above the looking-for-group one, are
    // not reported.
    const PortalClient::IContact* contact = user ? context->FindContact(user->GetUserId()) : nullptr;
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

// Only the context is forgotten. Leave then skips RemoveNotify, while alerts stays set, so Follow
// keeps refusing until Unregister has run.
void CAlertHost::CSector::OnSectorContextDestroyed() {
    context = nullptr;
}

void CAlertHost::CPoi::OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) {
    alerts->OnPoiRevealed(def, flag);
}

void CAlertHost::CPvp::OnGameEvent(uint32_t key, uint32_t order, const wchar* text, uint32_t value) {
    alerts->OnBanner(key, order, text, value);
}

void CAlertHost::CVendor::VendorOpened(VendorClient::IVendorInstance* opened) {
    // One vendor is followed at a time: while an instance is held, another that opens is ignored,
    // and so is its closing.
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

// Built on the first call and destroyed at program exit, where the destructor ends whatever
// registrations are left.
View::CAlertHost* ViewAlertHost() {
    static View::CAlertHost s_host;
    return &s_host;
}
