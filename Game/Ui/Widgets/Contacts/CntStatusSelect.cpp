/*
 * Builds a drop list of portal statuses and keeps its selection in step with the local user when
 * the own style is set. Create fills the list, picks a starting status and then subscribes to the
 * portal. From there changes run both ways: a selection notification from the list sends the
 * chosen status to the portal, and a portal status change comes back through SetStatus. Without
 * the own style, the choice just stays in the list for GetStatus to read. Each entry shows its
 * status as an icon, text or both, and reports hovering and clicks to its parent. Teardown has to
 * run before the selector goes away, because the portal was handed its pointer.
 */
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Portal/PortalUtil.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Social/UsrStatus.h"
#include "Game/View/View.h"

#include <algorithm>

namespace Ui {
namespace Contacts {

namespace {

constexpr uint32_t LIST_STYLES_PLAIN = 0x30;
// The plain list styles plus bit 0x100: 0x30 | 0x100 = 0x130.
constexpr uint32_t LIST_STYLES = 0x130;
constexpr uint32_t ICON_STYLES = 0x2B0;
constexpr uint32_t TEXT_STYLES = 0x3B0;
constexpr uint32_t ENTRY_MOUSE_BITS = 17;
constexpr uint32_t NOTIFY_CHOSEN = 3;
constexpr uint32_t NOTIFY_HOVER = 4;
constexpr float ENTRY_GAP = 3.0f;
constexpr uint32_t HOVER_COLOUR = 0x40FFFFFFu;

// Child code 0 is what Create gives the drop list, and FrameMessage checks notifications against
// the same number; change them together.
FrameId List(FrameId select) {
    return FrameGetChild(select, 0);
}

}  // namespace

// Having no view context does not count as being at the login view, so a connected player without
// one still gets true. The selector asks once, in Create, and does not add or drop the entry
// later.
bool ContactsCanLookForGroup() {
    View::IContext* view = ViewGetContext();
    return MissionIsPlayerConnected() && !(view && view->GetView() == VIEW_LOGIN);
}

//============================================================================
// CStatusSelect
//============================================================================

void CStatusSelect::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const bool plain = FrameTestStyles(self, STATUS_SELECT_STYLE_PLAIN) != 0;
    const FrameId list = FrameCreate(self, plain ? LIST_STYLES_PLAIN : LIST_STYLES, 0, CtlDropListBasicProc, nullptr);
    const bool lfg = ContactsCanLookForGroup();
    // Looking for a group is the last value of the range, so the break leaves out that one entry.
    // A status placed after it would need another condition here.
    for (uint32_t status = PORTAL_STATUS_OFFLINE; status <= PORTAL_STATUS_LOOKING_FOR_GROUP; ++status) {
        if (status == PORTAL_STATUS_LOOKING_FOR_GROUP && !lfg)
            break;
        // The status doubles as the entry's code, which is why SetStatus and GetStatus can use
        // codes as statuses without a table. It is also the creation data that
        // CSelectEntry::Create reads.
        CtlDropListAddEntryEx(list, plain ? STATUS_SELECT_STYLE_PLAIN : 0, static_cast<int32_t>(status),
                              &CSelectEntry::Proc, &status, sizeof(status));
    }
    // Online stays the choice without the own style, without a local user, or when the user is
    // looking for a group but that entry was not added.
    uint32_t status = PORTAL_STATUS_ONLINE;
    if (FrameTestStyles(self, STATUS_SELECT_STYLE_OWN)) {
        PortalClient::IContext* portal = PortalModelContext();
        const PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
        if (!user)
            LogPrintf(LOG_ERROR, "Contacts: the status selector has no local user (clientUser)");
        else if (user->GetStatus() != PORTAL_STATUS_LOOKING_FOR_GROUP || lfg)
            status = user->GetStatus();
    }
    SetStatus(status);
    if (FrameTestStyles(self, STATUS_SELECT_STYLE_OWN))
        if (PortalClient::IContext* portal = PortalModelContext()) {
            portal->AddNotify(this);
            // Remembers that the subscription really took place, so Teardown does not remove one
            // that was never made.
            m_following = true;
        }
}

// Clearing the flag makes a second call do nothing. If the portal context is already gone, there
// is nothing to unsubscribe from and just the flag is reset.
void CStatusSelect::Teardown() {
    if (m_following)
        if (PortalClient::IContext* portal = PortalModelContext())
            portal->RemoveNotify(this);
    m_following = false;
}

void CStatusSelect::SetStatus(uint32_t status) {
    const FrameId list = List(ThisFrame());
    if (!list)
        return;
    // Looking for a group is offered only where it can be; there it reads as online.
    if (!CtlDropListHasEntry(list, static_cast<int32_t>(status)) && status == PORTAL_STATUS_LOOKING_FOR_GROUP)
        status = PORTAL_STATUS_ONLINE;
    // Tests again after the possible switch to online, so a missing online entry is caught as
    // well. An unknown status is logged and the current selection stays.
    if (!CtlDropListHasEntry(list, static_cast<int32_t>(status))) {
        LogPrintf(LOG_ERROR, "Contacts: no status %u to select", status);
        return;
    }
    FrameSendMsg(list, CTL_DROP_LIST_MSG_SELECT, static_cast<int32_t>(status), nullptr);
}

// The code starts at -1 and is cast only when it is not negative; otherwise the cast would turn -1
// into a huge status. With no selection the assertion reports it and the result is online.
uint32_t CStatusSelect::GetStatus() {
    int32_t code = -1;
    const uint32_t have = CtlDropListGetSelection(List(ThisFrame()), &code);
    ASSERTMSG(have, "selection.haveSelection");
    return have && code >= 0 ? static_cast<uint32_t>(code) : PORTAL_STATUS_ONLINE;
}

// Status changes of other users arrive here too and are dropped, as the selector mirrors the local
// user alone.
void CStatusSelect::OnUserStatusChange(PortalClient::IUser* user) {
    if (user && user->IsClient())
        SetStatus(user->GetStatus());
}

void CStatusSelect::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // Lets through a selection notification from the drop list that carries a value; a null
        // value is ignored.
        if (!rec || rec->childCode != 0 || rec->notifyId != CTL_DROP_LIST_NOTIFY_SELECTION || !rec->value)
            return;
        // The status is read back from the list, not from the record. Without the own style the
        // portal is left untouched.
        if (FrameTestStyles(ThisFrame(), STATUS_SELECT_STYLE_OWN))
            if (PortalClient::IContext* portal = PortalModelContext())
                portal->SetStatus(GetStatus());
    } else if (msgId == FRAME_MSG_LAYOUT) {
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
}

// The size travels back through the record in p1; the return value carries nothing.
int32_t CStatusSelect::NativeSize(FrameParam p1) {
    WidgetNativeSizeOfFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

//============================================================================
// CSelectEntry
//============================================================================

void CSelectEntry::Create(const FrameParam* createParam) {
    // The creation data is a pointer to the status. Without it the entry shows USER_STATUS_NONE.
    const uint32_t* value = createParam ? createParam->As<const uint32_t>() : nullptr;
    const uint32_t status = value ? *value : User::USER_STATUS_NONE;
    const FrameId self = ThisFrame();
    // With the own style an entry is a mere label: it does not turn on its mouse input, and shows
    // the icon alone unless the plain style is set too. Entries made by CStatusSelect never carry
    // the own style, so they get icon, text and mouse.
    const bool label = FrameTestStyles(self, STATUS_SELECT_STYLE_OWN) != 0;
    const FrameId icon = FrameCreate(self, ICON_STYLES, 0, UiUserStatusProc, nullptr);
    FrameMouseEnable(icon, 0);
    if (User::CStatus* s = User::CStatus::FromFrameId(icon))
        s->SetStatus(status);
    if (!label || FrameTestStyles(self, STATUS_SELECT_STYLE_PLAIN)) {
        const FrameId text = FrameCreate(self, TEXT_STYLES, 1, UiUserStatusProc, nullptr);
        if (User::CStatus* s = User::CStatus::FromFrameId(text))
            s->SetStatus(status);
    }
    if (!label)
        FrameMouseEnable(self, ENTRY_MOUSE_BITS);
}

void CSelectEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            // The highlight is drawn only while content is being built, so it depends on the
            // invalidation done on every mouse-over message.
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>(); rec && FrameIsMouseOver(self))
                WidgetDrawSolid(self, HOVER_COLOUR, rec->content);
            break;
        case FRAME_MSG_MOUSE_OVER:
            FrameNotifyParent(self, NOTIFY_HOVER, p1.U32(), nullptr);
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_MOUSE_UP:
            // A release outside the entry chooses nothing, so a press can be abandoned by dragging
            // away.
            if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1); mouse && mouse->inside)
                FrameNotifyParent(self, NOTIFY_CHOSEN, 0, nullptr);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                m.x1 += ENTRY_GAP;
                constexpr uint32_t FLAGS = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT |
                                           FRAME_MARGINS_PLACE_CONSUME_WIDTH;
                // Both children are placed with the same margins, which the first placement
                // narrows by the icon's width. Icon before text therefore matters: reversed, the
                // text would come first.
                for (int32_t code : {0, 1})
                    if (const FrameId child = FrameGetChild(self, code))
                        FramePlaceInMargins(child, FLAGS, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

// Sums the widths plus one gap, matching the left gap in the layout, and takes the larger height:
// an icon of 16 by 16 and text of 60 by 14 give 79 by 16. A missing child counts as zero, but the
// gap remains.
int32_t CSelectEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId icon = FrameGetChild(ThisFrame(), 0);
    const FrameId text = FrameGetChild(ThisFrame(), 1);
    const Vec2 a = icon ? FrameGetNativeSize(icon) : Vec2{0, 0};
    const Vec2 b = text ? FrameGetNativeSize(text) : Vec2{0, 0};
    *query->nativeSize = {a.x + b.x + ENTRY_GAP, std::max(a.y, b.y)};
    return 0;
}

}  // namespace Contacts
}  // namespace Ui
