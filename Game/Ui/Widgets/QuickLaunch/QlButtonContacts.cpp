// The contacts button: its badge counts the friends who are online.

#include "Engine/Frame/FrRect.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Widgets/QuickLaunch/QlAlert.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"

namespace Ui::QuickLaunch {

namespace {

constexpr int32_t CHILD_ICON = 0;
// Passed to the tray code and to QuickLaunchAlertOf, so creation, layout and count updates must
// agree on it.
constexpr int32_t CHILD_ALERT = 1;
constexpr QuickLaunchIcons ICONS = {{111759, 111760, 111761, 111762}};
constexpr uint32_t TEXT_LABEL = 18135;
constexpr uint32_t KEY_CONTACTS = 155;

class IBtnContacts {
protected:
    ~IBtnContacts() = default;
};

// Keeps two things in step with the portal: whether the icon is enabled, which depends on the
// local user, and the badge number, which is recounted from the whole contact list on each
// relevant event. No running total is stored, so a repeated event can't make the number drift.
class CBtnContacts final : public TFrame<CBtnContacts, IBtnContacts>, public PortalClient::IContextNotify {
public:
    CBtnContacts() : m_portal(PortalModelContext()) {
        // The context may be null; the button then still works as a frame, but its icon is
        // disabled and its count is 0.
        if (m_portal)
            m_portal->AddNotify(this);
    }
    ~CBtnContacts() {
        // Unregisters only if the context seen at construction is still the current one. If it has
        // been replaced or cleared, the stored pointer may be stale and isn't dereferenced.
        if (m_portal && m_portal == PortalModelContext())
            m_portal->RemoveNotify(this);
    }
    CBtnContacts(const CBtnContacts&) = delete;
    CBtnContacts& operator=(const CBtnContacts&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        QuickLaunchCreateIcon(self, CHILD_ICON, 0, ICONS, TEXT_LABEL, KEY_CONTACTS);
        // Must follow the icon's creation, because UpdateEnabled looks the icon up and does
        // nothing when it is not there.
        UpdateEnabled();
        // The z order of 1 is for the badge, which overlaps the icon's corner.
        FrameSetZOrder(FrameCreate(self, 0x90, CHILD_ALERT, &CAlert::Proc, nullptr), 1);
        // Sets the first number straight away, since contacts already in the list may bring no
        // further event.
        UpdateCount(nullptr);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                FrameSetRect(FrameGetChild(self, CHILD_ICON), {0.0f, 0.0f, rec->width, rec->height});
                QuickLaunchPlaceAlert(self, CHILD_ALERT, rec->width, rec->height);
            }
        } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            if (QuickLaunchIsIconClick(p1, CHILD_ICON))
                UiGetDialogMgr()->ToggleContacts();
        }
    }
    int32_t NativeSize(FrameParam p1) { return QuickLaunchIconNativeSize(p1); }

    // The count follows the contacts and their users' presence.
    void OnChannelRemove(PortalClient::IChannel*) override { UpdateCount(nullptr); }
    // A reset can change both the local user and the contact list, so both results are worked out
    // again.
    void OnReset() override {
        UpdateEnabled();
        UpdateCount(nullptr);
    }
    // The portal may learn the local user after the button is made (the
    // character list comes up before the contact server's user list).
    void OnUserAdd(PortalClient::IUser*) override { UpdateEnabled(); }
    void OnContactAdd(PortalClient::IContact*) override { UpdateCount(nullptr); }
    // The contact leaves the list after this call.
    void OnContactRemove(PortalClient::IContact* contact) override { UpdateCount(contact); }
    // An update may alter the kind or status that the count tests, so it needs a full recount.
    void OnContactUpdate(PortalClient::IContact*) override { UpdateCount(nullptr); }
    void OnUserStatusChange(PortalClient::IUser*) override { UpdateCount(nullptr); }

private:
    // Enabled while the portal knows the local user.
    void UpdateEnabled() {
        // The lookup guards against events that arrive while the icon child doesn't exist.
        if (const FrameId icon = FrameGetChild(ThisFrame(), CHILD_ICON))
            FrameEnable(icon, m_portal && m_portal->GetClientUser() != nullptr);
    }
    // Pass the contact being removed, or null to count everyone in the list. With three online
    // friends and one of them leaving, the list still holds three, and skipping that one gives 2.
    void UpdateCount(const PortalClient::IContact* leaving) {
        if (IAlert* alert = QuickLaunchAlertOf(ThisFrame(), CHILD_ALERT))
            alert->SetCount(QuickLaunchOnlineFriendCount(m_portal, leaving));
    }

    // Fetched once in the constructor and not owned; the destructor compares it with the current
    // context before using it.
    PortalClient::IContext* m_portal;
};

}  // namespace

// Walks the portal's contacts and counts those that are online and whose kind is
// PORTAL_CONTACT_FOLLOWING or higher, which relies on the order of the kind values. A null portal
// gives 0.
uint32_t QuickLaunchOnlineFriendCount(const PortalClient::IContext* portal, const PortalClient::IContact* leaving) {
    uint32_t count = 0;
    // EnumContacts(nullptr) starts the walk and each contact is the cursor for the next. The step
    // may use portal unchecked because a null portal never yields a first contact.
    for (const PortalClient::IContact* contact = portal ? portal->EnumContacts(nullptr) : nullptr; contact;
         contact = portal->EnumContacts(contact))
        if (contact != leaving && contact->GetKind() >= PortalClient::PORTAL_CONTACT_FOLLOWING &&
            contact->GetStatus() == PORTAL_STATUS_ONLINE)
            ++count;
    return count;
}

int32_t QuickLaunchContactsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBtnContacts::Proc(hdr, p1, p2);
}

}  // namespace Ui::QuickLaunch
