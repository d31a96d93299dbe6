/*
 * Shows a portal user's status as a coloured square or as text, and builds the tooltip that
 * describes a user in the social lists. CStatus has both looks, chosen by a style bit; in icon
 * mode a hover opens a dialog whose page is another CStatus in text mode, and SetStatus on the
 * icon is passed on to that page. CUserTooltip is built from one CStatus of each look plus text
 * rows, and refills them from its user whenever the portal reports a change to that user. Its
 * layout and its native size are computed separately, so a change to the rows has to be made in
 * both.
 */
#include "Game/Ui/Widgets/Social/UsrStatus.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Portal/PortalConst.h"
#include "Game/Portal/PortalUtil.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlSeparator.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Contacts/CntText.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"

#include <algorithm>

namespace Ui::User {

namespace {

constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr int32_t STATUS_TOOLTIP_CHILD = 1;
constexpr uint32_t STATUS_MOUSE_BITS = 16;
constexpr float ICON_SIZE = 16.0f;
constexpr float ICON_INSET = 4.0f;
constexpr uint32_t TEXT_OFFLINE_ALT = 181313;
constexpr uint32_t TEXT_NONE = 49789;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_LEVEL_PROFESSION = 47325;
constexpr int32_t NAME_TEXT_STYLE = 21;
constexpr int32_t ACCOUNT_TEXT_STYLE = 4;
constexpr int32_t ROW_TEXT_STYLE = 6;
constexpr float DETAIL_GAP = 10.0f;
// The highest profession the character rules name (9 has no name).
constexpr uint32_t CHAR_PROFESSION_LAST = 9;
// Contacts closer than this show no details.
constexpr uint32_t DETAIL_CONTACT_KIND_ABOVE = 5;

// Wraps a plain string as the parameter of an encoded text, because the text controls here are
// given encoded text. A null string becomes an empty one.
const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text ? text : u"")});
}

// The status page inside an open status tooltip.
CStatus* TooltipPage(FrameId dialog) {
    // The page sits two levels down: the dialog has a page frame, and the CStatus is child 0 of
    // that. A zero frame at either level ends the walk with null, so callers need just one check.
    const FrameId host = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    const FrameId page = host ? FrameGetChild(host, 0) : 0;
    return page ? CStatus::FromFrameId(page) : nullptr;
}

// A missing child measures 0 by 0 and so adds nothing to the sums and maxima of the callers.
Vec2 NativeOf(FrameId frame) {
    return frame ? FrameGetNativeSize(frame) : Vec2{0.0f, 0.0f};
}

}  // namespace

// A value outside the four cases gets opaque magenta. The bytes read alpha, red, green, blue:
// 0xFF2099F2 is opaque with red 0x20, green 0x99 and blue 0xF2.
uint32_t UserStatusColor(uint32_t status) {
    switch (status) {
        case PORTAL_STATUS_OFFLINE:
            return 0xFF808080u;
        case PORTAL_STATUS_AWAY:
            return 0xFFFFA500u;
        case PORTAL_STATUS_ONLINE:
            return 0xFF00FF00u;
        case PORTAL_STATUS_LOOKING_FOR_GROUP:
            return 0xFF2099F2u;
        default:
            return 0xFFFF00FFu;
    }
}

//============================================================================
// CStatus
//============================================================================

bool CStatus::IsTextMode() const {
    return FrameTestStyles(ThisFrame(), USER_STATUS_STYLE_TEXT) != 0;
}

void CStatus::Create(const FrameParam* createParam) {
    (void)createParam;
    m_status = USER_STATUS_NONE;
    if (IsTextMode()) {
        // The text frame is child 0, the code under which SetStatus looks it up. It has no text
        // until the first SetStatus call.
        const FrameId text = FrameCreate(ThisFrame(), CHILD_STYLES, 0, CtlTextProc, nullptr);
        FrameSetNotify(text, static_cast<ICtlTextNotify*>(this));
    } else {
        FrameMouseEnable(ThisFrame(), STATUS_MOUSE_BITS);
    }
}

// Stores the status and brings what is on screen into line with it. In text mode that is the text
// child; in icon mode it is the page of a tooltip that happens to be open. The call on the page
// does not recurse further, because the page is in text mode and takes the first branch.
void CStatus::SetStatus(uint32_t status) {
    m_status = status;
    if (IsTextMode()) {
        // The alternative offline text is tested first, since offline would otherwise take the
        // ordinary status name. The status is unsigned, so one upper bound is enough before the
        // name lookup; larger values get the text for no status.
        const wchar* text = nullptr;
        if (status == PORTAL_STATUS_OFFLINE && FrameTestStyles(ThisFrame(), USER_STATUS_STYLE_ALT_OFFLINE))
            text = TextEncodeId(TEXT_OFFLINE_ALT);
        else if (status <= PORTAL_STATUS_LOOKING_FOR_GROUP)
            text = PortalStatusText(status);
        else
            text = TextEncodeId(TEXT_NONE);
        CtlTextSetText(FrameGetChild(ThisFrame(), 0), text);
    } else if (const FrameId tooltip = FrameGetChild(ThisFrame(), STATUS_TOOLTIP_CHILD)) {
        // The tooltip copied the status when it was opened, so without this it would keep the old
        // name while the square changes colour.
        if (CStatus* page = TooltipPage(tooltip))
            page->SetStatus(status);
    }
    // The content holds the square's colour. The native size goes stale too, because in text mode
    // status names differ in width.
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CStatus::BuildContent(const FrameParam& p1) {
    const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
    if (!rec || IsTextMode())
        return;
    const RectF& c = rec->content;
    // The inset applies on all four sides, so a frame of the native 16 by 16 shows a square of 8
    // by 8.
    WidgetDrawSolid(ThisFrame(), UserStatusColor(m_status),
                    {c.x0 + ICON_INSET, c.y0 + ICON_INSET, c.x1 - ICON_INSET, c.y1 - ICON_INSET});
}

void CStatus::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            BuildContent(p1);
            break;
        case FRAME_MSG_MOUSE_OVER:
            // A non-zero parameter means that the mouse has come over the frame; zero opens
            // nothing. The mode test keeps a tooltip page from opening a tooltip of its own.
            if (p1.U32() && !IsTextMode()) {
                // FrameTestStyles returns the matching bits, so the OR hands the alternative
                // offline style on to the page when this frame has it. Icon and tooltip then agree
                // on the wording.
                const uint32_t pageStyles =
                    USER_STATUS_STYLE_TEXT | FrameTestStyles(ThisFrame(), USER_STATUS_STYLE_ALT_OFFLINE);
                const FrameId dialog =
                    CtlDialogCreateDefault(ThisFrame(), STATUS_TOOLTIP_CHILD, pageStyles, &CStatus::Proc, nullptr);
                // A fresh page starts with USER_STATUS_NONE and needs the icon's current status
                // before it has anything useful to show.
                if (CStatus* page = TooltipPage(dialog))
                    page->SetStatus(m_status);
            }
            break;
        default:
            break;
    }
}

// Text mode takes the size of its text child, icon mode the fixed 16 by 16. Without a query record
// or a place for the result nothing is written.
int32_t CStatus::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    if (IsTextMode())
        WidgetNativeSizeOfFirstChild(ThisFrame(), query);
    else
        *query->nativeSize = {ICON_SIZE, ICON_SIZE};
    return 0;
}

//============================================================================
// CUserTooltip
//============================================================================

CUserTooltip::~CUserTooltip() {
    // Registration is undone only if Create really made it; a tooltip created while there was no
    // portal context has nothing to remove. The notify entry is a pointer to this object and must
    // not outlive it.
    if (m_registered)
        if (PortalClient::IContext* portal = PortalModelContext())
            portal->RemoveNotify(this);
}

// Holds the user, registers for portal changes, creates the children and fills them once through
// Refresh. The children must exist before Refresh runs, since it finds them by child code.
void CUserTooltip::Create(const FrameParam* createParam) {
    PortalClient::IUser* user = createParam ? createParam->As<PortalClient::IUser>() : nullptr;
    ASSERTMSG(createParam, "msg.createParam");
    ASSERTMSG(user, "m_user");
    m_user.Set(user);
    if (PortalClient::IContext* portal = PortalModelContext()) {
        portal->AddNotify(this);
        m_registered = true;
    }
    const FrameId self = ThisFrame();
    FrameCreate(self, CHILD_STYLES, USER_TOOLTIP_CHILD_STATUS_ICON, &CStatus::Proc, nullptr);
    FrameCreate(self, CHILD_STYLES | USER_STATUS_STYLE_TEXT, USER_TOOLTIP_CHILD_STATUS_TEXT, &CStatus::Proc, nullptr);
    // Converted to the interface here, while the full type is known: with several base classes the
    // address of the ICtlTextNotify part can differ from this.
    ICtlTextNotify* textNotify = this;
    const struct {
        int32_t code;
        int32_t style;
    } texts[] = {{USER_TOOLTIP_CHILD_NAME, NAME_TEXT_STYLE},
                 {USER_TOOLTIP_CHILD_ACCOUNT, ACCOUNT_TEXT_STYLE},
                 {USER_TOOLTIP_CHILD_LEVEL, ROW_TEXT_STYLE},
                 {USER_TOOLTIP_CHILD_LOCATION, ROW_TEXT_STYLE}};
    for (const auto& t : texts) {
        const FrameId text = FrameCreate(self, CHILD_STYLES, t.code, CtlTextProc, nullptr);
        FrameSetNotify(text, textNotify);
        CtlTextSetStyle(text, t.style);
        // The points and the separator are created right after the name, so the children come into
        // being in the order of their codes, 0 to 7.
        if (t.code == USER_TOOLTIP_CHILD_NAME) {
            const FrameId points = FrameCreate(self, CHILD_STYLES, USER_TOOLTIP_CHILD_ACH_POINTS, AchPointsProc, nullptr);
            if (auto* frame = Achievements::CPointsFrame::FromFrameId(points))
                frame->SetSize(0);
            FrameCreate(self, 0x30, USER_TOOLTIP_CHILD_SEPARATOR, UiSeparatorLineProc, nullptr);
        }
    }
    Refresh();
}

// Details need a user with a non-empty account name who is also in the contact list with a kind
// above 5. Kind 5 shows no details, kind 6 does, and a user who is not a contact shows none.
bool CUserTooltip::HasDetailRows() const {
    const PortalClient::IUser* user = m_user.Get();
    const wchar* account = user ? user->GetName() : nullptr;
    if (!account || !account[0])
        return false;
    PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IContact* contact = portal ? portal->FindContact(user->GetUserId()) : nullptr;
    return contact && contact->GetKind() > DETAIL_CONTACT_KIND_ABOVE;
}

// The portal reports changes of any user to its listeners, so those of other users are dropped
// here. The kind of change is not looked at; one refresh covers them all.
void CUserTooltip::Changed(PortalClient::IUser* user) {
    if (user && user == m_user.Get())
        Refresh();
}

// Rewrites the children from the user's current data, then shows or hides the detail rows. Status
// and display name are set for every user; the detail texts are set only when they will be seen,
// so hidden rows may hold old text.
void CUserTooltip::Refresh() {
    const PortalClient::IUser* user = m_user.Get();
    if (!user)
        return;
    for (int32_t code : {USER_TOOLTIP_CHILD_STATUS_ICON, USER_TOOLTIP_CHILD_STATUS_TEXT})
        if (CStatus* status = CStatus::FromFrameId(Child(code)))
            status->SetStatus(user->GetStatus());
    CtlTextSetText(Child(USER_TOOLTIP_CHILD_NAME), Literal(user->GetDisplayName()));
    const bool details = HasDetailRows();
    if (details) {
        if (auto* points = Achievements::CPointsFrame::FromFrameId(Child(USER_TOOLTIP_CHILD_ACH_POINTS)))
            points->SetPoints(user->GetAchievementPoints());
        CtlTextSetText(Child(USER_TOOLTIP_CHILD_ACCOUNT), Literal(user->GetName()));
        // The profession comes from the server; one the rules do not know shows no name.
        const uint32_t professionId = user->GetProfession();
        const wchar* profession = professionId <= CHAR_PROFESSION_LAST ? ConstCharProfessionGetText(professionId) : nullptr;
        CtlTextSetText(Child(USER_TOOLTIP_CHILD_LEVEL),
                       TextEncodeIdArgs(TEXT_LEVEL_PROFESSION,
                                        {TextParamString(TEXT_PARAM_SEGMENT_FIRST, profession ? profession : u""),
                                         TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, user->GetLevel())}));
        CtlTextSetText(Child(USER_TOOLTIP_CHILD_LOCATION), ContactsGetLocationText(user));
    }
    // Relies on the codes from points to location being contiguous, 3 to 7, with the separator
    // among them. A new child placed in this range is shown and hidden with the details.
    for (int32_t code = USER_TOOLTIP_CHILD_ACH_POINTS; code <= USER_TOOLTIP_CHILD_LOCATION; ++code)
        FrameShow(Child(code), details);
    // New texts and a changed set of visible rows move the children and alter the size, so both
    // are marked stale.
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CUserTooltip::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    // Layout goes by the visibility that Refresh last set, with the points standing for the whole
    // detail group, which is shown and hidden together.
    const bool details = FrameIsShown(Child(USER_TOOLTIP_CHILD_ACH_POINTS));
    RectF m = rec->content;
    const float left = m.x0;
    constexpr uint32_t TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;
    // Icon and name each use up width, so the name starts where the icon ends and the points are
    // placed at the right of what remains.
    FramePlaceInMargins(Child(USER_TOOLTIP_CHILD_STATUS_ICON), TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m,
                        nullptr);
    FramePlaceInMargins(Child(USER_TOOLTIP_CHILD_NAME), TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m, nullptr);
    if (details)
        FramePlaceInMargins(Child(USER_TOOLTIP_CHILD_ACH_POINTS), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT,
                            &m, nullptr);
    // The first line consumed no height while it was being filled, so its height is taken off
    // here. With an icon 16 high and a name 20 high, the status text starts 20 below the top.
    const float lineHeight = std::max(NativeOf(Child(USER_TOOLTIP_CHILD_STATUS_ICON)).y,
                                      NativeOf(Child(USER_TOOLTIP_CHILD_NAME)).y);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, lineHeight);
    // The icon and the name moved the left edge; the rows below start at the original one again.
    m.x0 = left;
    FramePlaceInMargins(Child(USER_TOOLTIP_CHILD_STATUS_TEXT), TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m,
                        nullptr);
    if (!details)
        return;
    FramePlaceInMargins(Child(USER_TOOLTIP_CHILD_SEPARATOR),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m,
                        nullptr);
    for (int32_t code : {USER_TOOLTIP_CHILD_ACCOUNT, USER_TOOLTIP_CHILD_LEVEL, USER_TOOLTIP_CHILD_LOCATION})
        FramePlaceInMargins(Child(code), TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m, nullptr);
}

// Width is the larger of the first line and the widest row; height is the sum of the lines. Icon
// 16x16, name 80x14 and status text 50x12 give 96 by 28. Details with points 30 wide, a separator
// 4 high and three rows 12 high, none wider than 136, give 136 by 68.
int32_t CUserTooltip::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const bool details = HasDetailRows();
    const Vec2 square = NativeOf(Child(USER_TOOLTIP_CHILD_STATUS_ICON));
    const Vec2 name = NativeOf(Child(USER_TOOLTIP_CHILD_NAME));
    const Vec2 statusName = NativeOf(Child(USER_TOOLTIP_CHILD_STATUS_TEXT));
    float top = square.x + name.x;
    float widest = statusName.x;
    float height = std::max(square.y, name.y) + statusName.y;
    if (details) {
        // The gap is added to the width only, so that name and points do not touch at native size.
        // Layout needs no matching step, because it places the points against the right edge.
        top += NativeOf(Child(USER_TOOLTIP_CHILD_ACH_POINTS)).x + DETAIL_GAP;
        height += NativeOf(Child(USER_TOOLTIP_CHILD_SEPARATOR)).y;
        for (int32_t code : {USER_TOOLTIP_CHILD_ACCOUNT, USER_TOOLTIP_CHILD_LEVEL, USER_TOOLTIP_CHILD_LOCATION}) {
            const Vec2 row = NativeOf(Child(code));
            widest = std::max(widest, row.x);
            height += row.y;
        }
    }
    *query->nativeSize = {std::max(top, widest), height};
    return 0;
}

}  // namespace Ui::User

// Forwards to the class so that a frame can be created with this procedure by code that does not
// use the namespace.
int32_t UiUserStatusProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::User::CStatus::Proc(hdr, p1, p2);
}

int32_t UiUserTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::User::CUserTooltip::Proc(hdr, p1, p2);
}
