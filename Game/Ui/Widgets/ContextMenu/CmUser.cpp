// The user menu: the right-click menu on an account of the social service
// (chat names, contact rows, user grids). Its entries depend on the target's
// relation to the player and on the scene; a chosen entry sends its request
// to the portal client or the chat module and closes the menu.

#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/View/View.h"

#include <cstring>
#include <string>

namespace Ui::ContextMenu {

namespace {

// Set by the creator of the frame among its styles: 0x195 contains this bit, 0x95 does not.
constexpr uint32_t MENU_STYLE_CONTACTS = 0x100;

// The code has three uses that must agree: the bit in EntryMask, the child code of the entry's
// frame, and the case in EntryChosen. It has to stay below 32 to fit the mask.
struct UserEntry {
    int32_t code;
    uint32_t text;
};
// In creation order.
constexpr UserEntry USER_ENTRIES[] = {
    {1, 19096}, {5, 19097}, {0, 19098}, {4, 19107}, {3, 19110}, {2, 19105}, {6, 47850}, {7, 17983},
};

bool SameId(const Guid& a, const Guid& b) {
    return memcmp(&a, &b, sizeof(Guid)) == 0;
}

// Also false while there is no view context, which withholds the entries that need gameplay.
bool InGameplay() {
    View::IContext* view = ViewGetContext();
    return view && view->GetView() == VIEW_GAMEPLAY;
}

}  // namespace

// The menu is the notify object of its own entries: they call EntryChosen directly, with no
// message through the parent frame. Layout, background and size come from the functions shared
// with CContextMenu.
class CUserMenu final : public TFrame<CUserMenu, IUserMenu>, public IEntryNotify {
public:
    // Can destroy the menu's own frame, so a caller must check that the frame is still valid
    // before using it or this object again.
    void SetTarget(const Guid& userId, const wchar* name) override;
    void EntryHovered(int32_t, bool) override {}
    void EntryChosen(int32_t entryCode) override;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) { ContextMenuFrameMessage(ThisFrame(), msgId, p1); }
    int32_t NativeSize(FrameParam p1) { return ContextMenuNativeSize(ThisFrame(), p1); }

private:
    uint32_t EntryMask() const;
    std::u16string LookedUpName() const;

    // May be all zero for a target known by name only; the contact request then goes by m_name.
    Guid m_userId = {};
    std::u16string m_name;
};

// Returns one bit per offered entry code; 0 means that there is nothing to show. Example: an
// offline stranger opened with the contacts style outside gameplay gets codes 1, 4 and 6, so the
// mask is 0x02 + 0x10 + 0x40 = 0x52.
uint32_t CUserMenu::EntryMask() const {
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal || SameId(portal->GetClientUserId(), m_userId))
        return 0;
    const bool contacts = FrameTestStyles(ThisFrame(), MENU_STYLE_CONTACTS) != 0;
    const bool gameplay = InGameplay();
    const PortalClient::IContact* contact = portal->FindContact(m_userId);
    // A contact of kind 1 to 4 is neither friend nor blocked, so it is treated like a stranger
    // here.
    const bool isFriend = contact && contact->GetKind() >= 5;
    const bool blocked = contact && contact->GetKind() == 0;
    uint32_t status = 0;
    // The user record's status takes precedence; the contact's is read only if there is no user
    // record. With neither, the target counts as offline.
    if (const PortalClient::IUser* user = portal->FindUser(m_userId))
        status = user->GetStatus();
    else if (contact)
        status = contact->GetStatus();
    const bool online = status != 0;
    uint32_t mask = 0;
    auto offer = [&mask](int32_t code, bool on) {
        if (on)
            mask |= 1u << code;
    };
    // Codes 1 and 2 exclude each other, and so do 6 and 7. One of 6 and 7 is on in all cases, so
    // the mask is 0 only through the early return above.
    offer(1, contacts && !isFriend);
    offer(5, gameplay && online);
    offer(0, gameplay && online);
    offer(4, contacts);
    offer(3, gameplay);
    offer(2, contacts && isFriend);
    offer(6, !blocked);
    offer(7, blocked);
    return mask;
}

// Fallback for a menu opened without a name. The user record is asked first, then the contact's
// target name; an empty result means that no name is known, and the callers test for it.
std::u16string CUserMenu::LookedUpName() const {
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal)
        return {};
    if (const PortalClient::IUser* user = portal->FindUser(m_userId); user && user->GetName())
        return user->GetName();
    if (const PortalClient::IContact* contact = portal->FindContact(m_userId);
        contact && contact->GetTargetName() && *contact->GetTargetName())
        return contact->GetTargetName();
    return {};
}

// The id has to be stored before EntryMask runs, because the mask is worked out from m_userId.
void CUserMenu::SetTarget(const Guid& userId, const wchar* name) {
    m_userId = userId;
    // A string cannot be built from a null pointer, so null becomes empty, which later means that
    // the name must be looked up.
    m_name = name ? name : u"";
    const uint32_t mask = EntryMask();
    if (!mask) {
        FrameDestroy(ThisFrame());
        return;
    }
    for (const UserEntry& entry : USER_ENTRIES) {
        if (!(mask & (1u << entry.code)))
            continue;
        // The cast selects the IEntryNotify base, the type to which CEntry::FrameMessage casts its
        // notify pointer back.
        const FrameId frame =
            FrameCreate(ThisFrame(), 0xB0, entry.code, UiContextMenuEntryProc, static_cast<IEntryNotify*>(this));
        ASSERTMSG(frame, "frameId");
        if (IEntry* object = static_cast<IEntry*>(FrameGetObject(frame)))
            object->SetText(TextEncodeId(entry.text));
        // The entry stays visible but disabled. This comes after SetText, so the label already
        // exists when the entry recolours it for its disabled state.
        if (entry.code == 3)
            FrameEnable(frame, false);
    }
    FrameMouseEnable(ThisFrame(), 23);
}

// Cases leave by break, not return, so that the menu closes whatever was chosen, even when the
// portal is absent or no name is known.
void CUserMenu::EntryChosen(int32_t entryCode) {
    PortalClient::IContext* portal = PortalModelContext();
    const bool hasId = !SameId(m_userId, Guid{});
    switch (entryCode) {
        case 1:
            if (!portal)
                break;
            if (hasId)
                portal->AddFriendById(m_userId);
            else if (!m_name.empty())
                portal->AddFriendByName(m_name.c_str());
            break;
        case 5:
            if (ChatClient::IContext* chat = ChatClientContext()) {
                // A local copy keeps the characters alive for the whole call that receives the
                // pointer.
                const std::u16string name = m_name.empty() ? LookedUpName() : m_name;
                if (!name.empty())
                    chat->OpenWhisper(m_userId, name.c_str());
            }
            break;
        case 0:
            if (portal)
                portal->InviteToPartyById(m_userId);
            break;
        case 4:
            // The owner is the notify object given when the menu frame was created. A menu created
            // without one logs the error and still closes.
            if (IUserMenuNotify* owner = static_cast<IUserMenuNotify*>(GetNotify()))
                owner->UserMenuNotify0();
            else
                LogPrintf(LOG_ERROR, "FrameIsTFrame()");
            break;
        case 3: {
            const std::u16string name = m_name.empty() ? LookedUpName() : m_name;
            ContextMenuOpenMail(name.empty() ? nullptr : name.c_str());
            break;
        }
        // Ending a friendship and lifting a block are the same request, since both remove the
        // contact.
        case 2:
        case 7:
            if (portal)
                portal->RemoveContact(m_userId);
            break;
        case 6:
            if (portal)
                portal->BlockUser(m_userId);
            break;
        default:
            break;
    }
    // Must stay last: the cases above read m_userId and m_name, which belong to this frame's
    // object.
    FrameDestroy(ThisFrame());
}

}  // namespace Ui::ContextMenu

int32_t UiUserMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::ContextMenu::CUserMenu::Proc(hdr, p1, p2);
}
