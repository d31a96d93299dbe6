/*
 * Fills one grid with two kinds of rows, contacts and portal users, and shows or hides them by the
 * selected filter and the search text. CList listens to the portal, adds a row with its cells for
 * each subject and calls Evaluate whenever visibility may change. The contact cells listen to the
 * portal themselves, refresh their own display and tell their row when a sort value may have
 * changed. CRow handles the mouse: whisper, context menu and tooltip. A rename travels from the
 * row's menu through CList to the name cell, which opens an edit box.
 */
#include "Game/Ui/Widgets/Contacts/CntList.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Portal/PortalUtil.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Contacts/CntText.h"
#include "Game/Ui/Widgets/Social/UsrGridCells.h"
#include "Game/Ui/Widgets/Social/UsrStatus.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using PortalClient::IContact;
using PortalClient::IUser;

namespace Ui {
namespace Contacts {

namespace {

constexpr uint32_t GRID_STYLES = 0x88;
constexpr uint32_t NO_TEXT_HEADER = 0x10;
constexpr uint32_t ROW_MOUSE_BITS = 23;
constexpr int32_t ROW_MENU_CHILD = 0;
constexpr int32_t ROW_TOOLTIP_CHILD = 1;
constexpr uint32_t ROW_MENU_STYLES_CONTACT = 0x185;
constexpr uint32_t ROW_MENU_STYLES_USER = 0x85;
constexpr uint32_t TEXT_CHILD_STYLES = 0xB0;
constexpr int32_t CELL_TEXT_STYLE = 3;
constexpr uint32_t ICON_STYLES = 0xA8;
constexpr uint32_t ART_POINTS_HEADER = 356286;
constexpr float LFG_SIZE = 16.0f;
constexpr float POINTS_HEADER_SIZE = 28.0f;
constexpr float NAME_MIN_HEIGHT = 25.0f;
constexpr uint32_t TEXT_NAME_AND_SECOND = 90551;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t ALIAS_EDIT_STYLES = 0x31;
constexpr uint32_t ALIAS_EDIT_TEXT_STYLE = 6;
// The alias buffer holds 19 characters and the terminator.
constexpr uint32_t ALIAS_CHARS = 20;
constexpr uint32_t OFFLINE_GREY = 0xFF808080u;
constexpr const wchar* WORD_SEPARATORS = u" \"";

uint32_t StatusWeight(uint32_t status) {
    return User::UserStatusSortWeight(status);
}

// Null and empty texts contain no word, so callers may pass names that are missing.
bool ContainsI(const wchar* text, const wchar* word) {
    return text && text[0] && StrStrI(text, word) != nullptr;
}

// A text header of the grid view with the column's raw name.
void SetTextHeader(FrameId header, const wchar* name) {
    if (const FrameId text = header ? FrameGetChild(header, 0) : 0)
        CtlTextSetRawText(text, name);
}

}  // namespace

// Each word of the search must occur in at least one of the texts, though not all in the same one.
// With the texts "Bob", null and "Ann", the search "Bo An" matches, while "Bo Cy" fails at its
// second word. A null or empty search matches everything.
bool ContactsMatchWords(const wchar* search, const wchar* const* texts, uint32_t count) {
    if (!search || !search[0])
        return true;
    const wchar* cursor = search;
    for (;;) {
        TStrArray16 word;
        // The loop ends here once no word is left. It depends on the tokenizer moving cursor
        // forward, also for the empty words skipped below.
        if (!StrTokenizeToArray(&word, cursor, WORD_SEPARATORS))
            return true;
        // An empty word (a quoted "") matches nothing and is skipped.
        if (!word.Count() || !word[0])
            continue;
        bool found = false;
        for (uint32_t i = 0; i < count && !found; ++i)
            found = ContainsI(texts[i], word.Ptr());
        if (!found)
            return false;
    }
}

//============================================================================
// CList
//============================================================================

CList::CList() {
    // Notifications may start before Create has built the grid. AddRow and Evaluate then find no
    // grid and return, and Create enumerates the contacts and users known by then.
    if (PortalClient::IContext* portal = PortalModelContext())
        portal->AddNotify(this);
}

CList::~CList() {
    if (PortalClient::IContext* portal = PortalModelContext())
        portal->RemoveNotify(this);
}

// Contacts and users share the grid's single key space, so their sequence numbers must differ. A
// contact and a user with the same number would end up on one row.
int32_t CList::KeyOf(const IContact* contact) {
    return static_cast<int32_t>(contact->GetSequence());
}

int32_t CList::KeyOf(const IUser* user) {
    return static_cast<int32_t>(user->GetSequence());
}

// Looked up through the child frame on each call instead of being stored. The result is null as
// long as there is no grid, and callers have to test for that.
GridView::CCtlGridView* CList::Grid() const {
    return GridView::CCtlGridView::FromFrameId(FrameGetChild(ThisFrame(), 0));
}

void CList::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // Removes the grid of an earlier call, so that child 0 is free for the new one.
    if (const FrameId old = FrameGetChild(self, 0))
        FrameDestroy(old);
    // The list is passed as the creation parameter, cast to the interface the grid expects; a
    // plain this pointer could carry a different address.
    const FrameId gridFrame = FrameCreate(self, GRID_STYLES, 0, &GridView::CCtlGridView::Proc,
                                          static_cast<ICtlGridViewNotify*>(this));
    GridView::CCtlGridView* grid = Grid();
    if (!gridFrame || !grid)
        return;
    // Flag 0x10 marks a column without a text header; the others are the grid's.
    grid->AddColumnPlain(0, ContactsCompareStatus, 0x12 & ~NO_TEXT_HEADER);
    SetTextHeader(grid->AddColumn(1, ContactsCompareName, CtlTextProc, 0x09), u"Name");
    grid->AddColumnPlain(2, ContactsCompareLfg, 0x12 & ~NO_TEXT_HEADER);
    SetTextHeader(grid->AddColumn(3, ContactsCompareLocation, CtlTextProc, 0x01), u"Location");
    const FrameId header =
        grid->AddColumn(4, User::UserGridComparePoints, &SimpleImage::CSimpleImageFrame::Proc, 0x10 & ~NO_TEXT_HEADER);
    wchar path[FILE_ID_PATH_CHARS] = {};
    // The header keeps no image if the column has no header frame or the path cannot be made.
    if (auto* image = header ? SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(header, 0)) : nullptr;
        image && FileMakeIdPath(ART_POINTS_HEADER, path))
        image->SetImage(path, {POINTS_HEADER_SIZE, POINTS_HEADER_SIZE});
    // The sort column is set before the rows arrive, and each added row then sorts itself in
    // through Resort.
    grid->SortByColumn(0, false);
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal)
        return;
    for (IContact* c = portal->EnumContacts(nullptr); c; c = portal->EnumContacts(c))
        AddContactRow(c);
    for (IUser* u = portal->EnumUsers(nullptr); u; u = portal->EnumUsers(u))
        AddUserRow(u);
    EvaluateAll();
}

int32_t CList::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize =
            FrameMeasureNativeSize(FrameGetChild(ThisFrame(), 0), {query->availableWidth, query->availableHeight});
    return 0;
}

void CList::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

namespace {

// A cell of class C in the row's column, given its contact or user.
template <typename C, typename T>
void AddCell(GridView::CCtlGridView* grid, int32_t key, int32_t column, T* subject) {
    if (const FrameId old = grid->GetCellFrame(key, column))
        FrameDestroy(old);
    const FrameId cell = grid->SetCell(key, column, &C::Proc);
    ASSERTMSG(cell, "frameId");
    // Set before the subject is passed on, because SetContact can refresh the cell at once and
    // report to the row through this interface.
    if (cell)
        FrameSetNotify(cell, static_cast<ICtlGridCellNotify*>(grid->GetRow(key)));
    C* c = cell ? C::FromFrameId(cell) : nullptr;
    if (!c)
        return;
    // Decided at compile time, so a contact cell needs no SetUser and a user cell no SetContact.
    if constexpr (std::is_same_v<T, IContact>)
        c->SetContact(subject);
    else
        c->SetUser(subject);
}

}  // namespace

// Creates the row for a subject, or takes over the existing one with the same key, and binds the
// subject to it. Returns false without a grid, a subject or a row frame; the callers then add no
// cells.
template <typename T>
bool CList::AddRow(T* subject) {
    GridView::CCtlGridView* grid = Grid();
    if (!grid || !subject)
        return false;
    const int32_t key = KeyOf(subject);
    // A second add for a known key reuses the row's background frame, so a repeated notification
    // does not create a duplicate row.
    const FrameId row = grid->GetRow(key) ? grid->GetRowBackgroundFrame(key) : grid->SetRowBackground(key, &CRow::Proc);
    ASSERTMSG(row, "frameId");
    CRow* r = row ? CRow::FromFrameId(row) : nullptr;
    if (!r)
        return false;
    // Lets the row send RenameRequested back to this list.
    r->SetNotify(static_cast<IRow::NotifyInterface*>(this));
    if constexpr (std::is_same_v<T, IContact>)
        r->SetContact(subject);
    else
        r->SetUser(subject);
    return true;
}

// Row first, then cells, then sorting, then visibility: AddCell needs the row, Resort needs the
// cells' values, and Evaluate shows or hides the finished row.
void CList::AddContactRow(IContact* contact) {
    if (!AddRow(contact))
        return;
    GridView::CCtlGridView* grid = Grid();
    const int32_t key = KeyOf(contact);
    AddCell<CStatusGridCell>(grid, key, 0, contact);
    AddCell<CNameGridCell>(grid, key, 1, contact);
    AddCell<CLfgGridCell>(grid, key, 2, contact);
    AddCell<CLocationGridCell>(grid, key, 3, contact);
    grid->GetRow(key)->Resort();
    Evaluate(contact);
}

void CList::AddUserRow(IUser* user) {
    if (!AddRow(user))
        return;
    GridView::CCtlGridView* grid = Grid();
    const int32_t key = KeyOf(user);
    // The qualified names select the cell classes made for users; the classes of the same name
    // without User:: belong to contacts.
    AddCell<User::CStatusGridCell>(grid, key, 0, user);
    AddCell<User::CNameGridCell>(grid, key, 1, user);
    AddCell<User::CLfgGridCell>(grid, key, 2, user);
    AddCell<User::CLocationGridCell>(grid, key, 3, user);
    grid->GetRow(key)->Resort();
    Evaluate(user);
}

// Searches the alias, the character name and the account name together. A contact whose user is
// unknown can still be found by its alias, and an empty m_search turns into null, which matches
// everything.
bool CList::Matches(const IUser* user, const wchar* alias) const {
    const wchar* texts[] = {alias, user ? user->GetCharacterName() : nullptr, user ? user->GetName() : nullptr};
    return ContactsMatchWords(m_search.Count() ? m_search.Ptr() : nullptr, texts, 3);
}

// Shows or hides the contact's row without removing it. The kind of contact must fit the filter
// and the search must match.
void CList::Evaluate(IContact* contact) {
    GridView::CCtlGridView* grid = Grid();
    if (!grid || !contact)
        return;
    const uint32_t relation = contact->GetKind();
    bool admitted = false;
    switch (m_filter) {
        case FILTER_CONTACTS:
            // Relies on the order of the enumeration: kinds from PORTAL_CONTACT_FOLLOWING upwards
            // count as contacts.
            admitted = relation >= PortalClient::PORTAL_CONTACT_FOLLOWING;
            break;
        case FILTER_FOLLOWERS:
            admitted = relation == PortalClient::PORTAL_CONTACT_FOLLOWER;
            break;
        case FILTER_BLOCKED:
            admitted = relation == PortalClient::PORTAL_CONTACT_BLOCKED;
            break;
        // Under the looking-for-group filter no contact row is admitted; that view consists of
        // user rows.
        default:
            break;
    }
    PortalClient::IContext* portal = PortalModelContext();
    const IUser* user = portal ? portal->FindUser(contact->GetTargetUserId()) : nullptr;
    grid->ShowRow(KeyOf(contact), admitted && Matches(user, contact->GetAlias()));
}

void CList::Evaluate(IUser* user) {
    GridView::CCtlGridView* grid = Grid();
    if (!grid || !user)
        return;
    // The counterpart of the contact version: user rows appear under the looking-for-group filter
    // alone, and the client's own user is left out. Users have no alias, hence the null.
    const bool visible = !user->IsClient() && m_filter == FILTER_LOOKING_FOR_GROUP &&
                         user->GetStatus() == PORTAL_STATUS_LOOKING_FOR_GROUP && Matches(user, nullptr);
    grid->ShowRow(KeyOf(user), visible);
}

void CList::EvaluateAll() {
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal)
        return;
    for (IContact* c = portal->EnumContacts(nullptr); c; c = portal->EnumContacts(c))
        Evaluate(c);
    for (IUser* u = portal->EnumUsers(nullptr); u; u = portal->EnumUsers(u))
        Evaluate(u);
}

void CList::SetFilter(uint32_t filter) {
    // FILTERS is the count, so the highest valid filter is FILTERS - 1. A bad value is logged and
    // the current filter stays.
    if (filter >= FILTERS) {
        LogPrintf(LOG_ERROR, "Contacts: no filter %u (No valid case for switch variable 'IList::EFilter')", filter);
        return;
    }
    // Selecting the active tab again does not walk through the rows.
    if (filter == m_filter)
        return;
    m_filter = filter;
    EvaluateAll();
}

void CList::SetFilterText(const wchar* text) {
    // The old text goes first, so a null or empty argument leaves Count() at 0, which Matches
    // treats as no search.
    m_search.SetCount(0);
    if (text && text[0])
        m_search.Copy(text, StrLen(text) + 1);
    EvaluateAll();
}

// The contact must not be null, as its key is read. Column 1 holds the name cell; nothing happens
// if that cell does not exist.
void CList::RenameRequested(IContact* contact) {
    GridView::CCtlGridView* grid = Grid();
    if (CNameGridCell* cell = grid ? CNameGridCell::FromFrameId(grid->GetCellFrame(KeyOf(contact), 1)) : nullptr)
        cell->BeginEdit();
}

void CList::OnContactAdd(IContact* contact) {
    AddContactRow(contact);
}

void CList::OnContactRemove(IContact* contact) {
    if (GridView::CCtlGridView* grid = Grid())
        grid->RemoveRow(KeyOf(contact));
}

// Visibility is all that is updated here, since the name cell receives the same notification and
// refreshes its own text.
void CList::OnContactUpdate(IContact* contact) {
    Evaluate(contact);
}

void CList::OnUserAdd(IUser* user) {
    AddUserRow(user);
}

void CList::OnUserRemove(IUser* user) {
    if (GridView::CCtlGridView* grid = Grid())
        grid->RemoveRow(KeyOf(user));
}

// A status change can move a user into or out of the looking-for-group view. Contact cells react
// to user changes through their own Changed.
void CList::OnUserStatusChange(IUser* user) {
    Evaluate(user);
}

//============================================================================
// CRow
//============================================================================

void CRow::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), ROW_MOUSE_BITS);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_HOVER_CHANGED);
}

// Stores the user's id instead of a pointer, so later events look the contact up again and can
// find it gone.
void CRow::SetContact(IContact* contact) {
    if (!contact)
        return;
    m_userId = contact->GetTargetUserId();
    // Bit 0 marks a contact row; SetUser leaves it alone.
    m_flags |= 1;
}

void CRow::SetUser(IUser* user) {
    if (user)
        m_userId = user->GetUserId();
}

// Starts a rename from the row's menu. The search goes by user id, so without a matching contact
// nothing is sent, and RenameRequested receives a valid pointer.
void CRow::UserMenuNotify0() {
    PortalClient::IContext* portal = PortalModelContext();
    IContact* contact = portal ? portal->FindContact(m_userId) : nullptr;
    if (contact)
        if (auto* notify = static_cast<IRow::NotifyInterface*>(GetNotify()))
            notify->RenameRequested(contact);
}

void CRow::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    PortalClient::IContext* portal = PortalModelContext();
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
                mouse && mouse->button == 0 && (mouse->doubleClick & 1) && portal)
                if (IContact* contact = portal->FindContact(m_userId))
                    if (ChatClient::IContext* chat = ChatClientContext())
                        chat->OpenWhisper(contact->GetTargetUserId(), contact->GetDisplayName());
            break;
        case FRAME_MSG_MOUSE_UP:
            // The menu opens on release of button 2, and only if the pointer is still inside the
            // row. Pressing on the row and releasing elsewhere opens nothing.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 2 && mouse->inside) {
                const FrameId menu = FrameCreate(self, IsContactRow() ? ROW_MENU_STYLES_CONTACT : ROW_MENU_STYLES_USER,
                                                 ROW_MENU_CHILD, UiUserMenuProc, nullptr);
                if (!FrameIsValid(menu))
                    break;
                // Connects the menu to this row, so that its choices arrive in methods such as
                // UserMenuNotify0.
                FrameSetNotify(menu, static_cast<IUserMenuNotify*>(this));
                const IUser* user = portal ? portal->FindUser(m_userId) : nullptr;
                if (auto* target = static_cast<IUserMenu*>(FrameGetObject(menu)))
                    target->SetTarget(m_userId, user ? user->GetName() : nullptr);
                // Tested a second time because SetTarget ran in between and the menu may no longer
                // exist.
                if (FrameIsValid(menu))
                    ContextMenuPlaceChildAt(self, ROW_MENU_CHILD, {mouse->x, mouse->y});
            }
            break;
        case FRAME_MSG_HOVER_CHANGED:
            // Redraws on gaining and on losing the hover, whereas the tooltip below is created
            // just when this row gains it.
            FrameInvalidateContent(self);
            if (const FrameHoverMsg* hover = p1.As<const FrameHoverMsg>(); hover && hover->newFocus == self && portal)
                if (IUser* user = portal->FindUser(m_userId))
                    CtlDialogCreateDefault(self, ROW_TOOLTIP_CHILD, 0, UiUserTooltipProc, static_cast<IUser*>(user));
            break;
        default:
            break;
    }
}

//============================================================================
// Contact cells
//============================================================================

CContactCellBase::CContactCellBase() {
    // Each contact cell is a listener of its own, so the portal's notifications about other
    // contacts and users reach it too. The derived cells filter them by IsMine or by comparing the
    // contact.
    if (PortalClient::IContext* portal = PortalModelContext())
        portal->AddNotify(this);
}

CContactCellBase::~CContactCellBase() {
    if (PortalClient::IContext* portal = PortalModelContext())
        portal->RemoveNotify(this);
}

// Finds the user behind the contact at each call. The result is null if the contact is gone, the
// portal is absent or the user is unknown, and the cells treat that as offline or empty.
IUser* CContactCellBase::User() const {
    const IContact* contact = m_contact.Get();
    PortalClient::IContext* portal = PortalModelContext();
    return contact && portal ? portal->FindUser(contact->GetTargetUserId()) : nullptr;
}

// Compares the ids byte by byte, not the pointers, so it answers whether the notification concerns
// this cell's contact.
bool CContactCellBase::IsMine(const IUser* user) const {
    const IContact* contact = m_contact.Get();
    return user && contact && !std::memcmp(&user->GetUserId(), &contact->GetTargetUserId(), sizeof(Guid));
}

namespace {

FrameId MakeText(FrameId cell, uint32_t styles, ICtlTextNotify* notify) {
    const FrameId text = FrameCreate(cell, styles, 0, CtlTextProc, nullptr);
    FrameSetNotify(text, notify);
    CtlTextSetStyle(text, CELL_TEXT_STYLE);
    return text;
}

}  // namespace

void CStatusGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), ICON_STYLES, 0, UiUserStatusProc, nullptr);
}

int32_t CStatusGridCell::NativeSize(FrameParam p1) {
    WidgetNativeSizeOfFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

void CStatusGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

// An unknown user counts as offline. Refresh feeds the icon from this same value, so the picture
// and the sort order cannot disagree.
uint32_t CStatusGridCell::GetSortValue() const {
    const IUser* user = User();
    return user ? user->GetStatus() : PORTAL_STATUS_OFFLINE;
}

void CStatusGridCell::SetContact(IContact* contact) {
    m_contact.Set(contact);
    Refresh();
}

void CStatusGridCell::Changed(IUser* user) {
    if (IsMine(user))
        Refresh();
}

void CStatusGridCell::Refresh() {
    // The name before :: is looked up among namespaces and types, so the inherited method User()
    // does not hide the namespace here.
    if (User::CStatus* status = User::CStatus::FromFrameId(FrameGetChild(ThisFrame(), 0)))
        status->SetStatus(GetSortValue());
    User::UserCellTellRow(GetNotify());
}

void CNameGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    MakeText(ThisFrame(), TEXT_CHILD_STYLES, this);
}

int32_t CNameGridCell::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    const FrameId edit = FrameGetChild(ThisFrame(), 1);
    const Vec2 a = text ? FrameGetNativeSize(text) : Vec2{0, 0};
    const Vec2 b = edit ? FrameGetNativeSize(edit) : Vec2{0, 0};
    *query->nativeSize = {std::max(a.x, b.x), std::max({a.y, b.y, NAME_MIN_HEIGHT})};
    return 0;
}

// Sorts by the text the cell displays, which exists only after decoding; OnTextDecoded therefore
// informs the row.
void CNameGridCell::GetSortValue(TFArray<wchar>* text) const {
    User::UserCellText(ThisFrame(), text);
}

void CNameGridCell::SetContact(IContact* contact) {
    m_contact.Set(contact);
    Refresh();
}

// Builds the displayed name from the contact's display name and, if known, the user's character
// name. It does not inform the row itself: the row hears of the change in OnTextDecoded, when the
// new text can be read for sorting.
void CNameGridCell::Refresh() {
    const IContact* contact = m_contact.Get();
    if (!contact)
        return;
    const wchar* display = contact->GetDisplayName();
    if (!display || !display[0]) {
        // The name comes from the server; an empty one is shown, not fatal.
        LogPrintf(LOG_ERROR, "Contacts: a contact without a display name (staticName && *staticName)");
        display = u"<unknown>";
    }
    const IUser* user = User();
    const wchar* second = user ? user->GetCharacterName() : nullptr;
    // Both names are the players' own: shown as text.
    const std::u16string name = MarkupQuoted(display, MARKUP_QUOTE_ONE_LINE);
    const std::u16string character = MarkupQuoted(second, MARKUP_QUOTE_ONE_LINE);
    const wchar* text =
        second && second[0]
            ? TextEncodeIdArgs(TEXT_NAME_AND_SECOND, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name.c_str()),
                                                      TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, character.c_str())})
            : TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name.c_str())});
    const FrameId child = FrameGetChild(ThisFrame(), 0);
    CtlTextSetText(child, text);
    // A blocked contact is shown in grey whatever its status, and so is one whose user is unknown.
    const bool online = contact->GetKind() != PortalClient::PORTAL_CONTACT_BLOCKED && user &&
                        user->GetStatus() != PORTAL_STATUS_OFFLINE;
    // 0 leaves the text style's colour in force.
    const uint32_t colour = online ? 0u : OFFLINE_GREY;
    // The message takes the address of the colour, not its value.
    FrameSendMsg(child, CTL_TEXT_MSG_SET_TEXT_COLOR, &colour, nullptr);
}

void CNameGridCell::Changed(IUser* user) {
    if (IsMine(user))
        Refresh();
}

void CNameGridCell::OnContactUpdate(IContact* contact) {
    if (contact && contact == m_contact.Get())
        Refresh();
}

// Child 0 is the name text; notifications from other children or with a nonzero user value are
// ignored.
void CNameGridCell::OnTextDecoded(int32_t childCode, uint32_t userValue) {
    if (childCode == 0 && !userValue)
        User::UserCellTellRow(GetNotify());
}

// Opens the alias box as child 1 and hides the name beneath it. A second request while the box is
// open changes nothing, so text already typed is kept.
void CNameGridCell::BeginEdit() {
    const FrameId self = ThisFrame();
    if (FrameGetChild(self, 1))
        return;
    const FrameId edit = FrameCreate(self, ALIAS_EDIT_STYLES, 1, CtlEditBoxProc, nullptr);
    CtlEditSetTextStyle(edit, ALIAS_EDIT_TEXT_STYLE);
    FrameSetFocus(edit);
    FrameShow(FrameGetChild(self, 0), false);
}

void CNameGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec || rec->childCode != 1)
            return;
        if (rec->notifyId == CTL_EDIT_NOTIFY_ENTER) {
            wchar alias[ALIAS_CHARS] = {};
            // At most 19 characters plus the terminator are read. An empty box is passed on as an
            // empty alias.
            CtlEditGetText(rec->childId, ALIAS_CHARS, alias);
            if (IContact* contact = m_contact.Get())
                contact->SetAlias(alias);
            // Closes the box even if the contact has gone in the meantime.
            FrameDestroy(rec->childId);
        } else if (rec->notifyId == FRAME_NOTIFY_DESTROYED) {
            // The name returns when the box is destroyed, not on Enter, so it reappears however
            // the editing ends.
            FrameShow(FrameGetChild(self, 0), true);
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            FramePlaceInMargins(FrameGetChild(self, 0), FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT, &m,
                                nullptr);
            if (const FrameId edit = FrameGetChild(self, 1)) {
                // A fresh copy of the content area: the edit box lies over the name's place
                // instead of sharing the space with it.
                RectF e = rec->content;
                FramePlaceInMargins(edit, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CENTER, &e, nullptr);
            }
        }
    }
}

int32_t CLfgGridCell::NativeSize(FrameParam p1) {
    User::UserCellFixedSize(p1, {LFG_SIZE, LFG_SIZE});
    return 0;
}

void CLfgGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT && GetSortValue())
        User::UserCellDrawLfgMark(ThisFrame(), p1);
}

// True only for a known user who is looking for a group. The same value decides whether the mark
// is drawn and how the row sorts.
bool CLfgGridCell::GetSortValue() const {
    const IUser* user = User();
    return user && user->GetStatus() == PORTAL_STATUS_LOOKING_FOR_GROUP;
}

void CLfgGridCell::SetContact(IContact* contact) {
    m_contact.Set(contact);
    Refresh();
}

void CLfgGridCell::Changed(IUser* user) {
    if (IsMine(user))
        Refresh();
}

void CLfgGridCell::Refresh() {
    // Without a user the whole cell is hidden; with one, it stays visible and may still draw no
    // mark.
    FrameShow(ThisFrame(), User() != nullptr);
    FrameInvalidateContent(ThisFrame());
    User::UserCellTellRow(GetNotify());
}

void CLocationGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    ContactsCreateTextCell(ThisFrame(), static_cast<ICtlTextNotify*>(this));
}

int32_t CLocationGridCell::NativeSize(FrameParam p1) {
    User::UserCellMeasureText(ThisFrame(), p1);
    return 0;
}

void CLocationGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

void CLocationGridCell::GetSortValue(TFArray<wchar>* text) const {
    User::UserCellText(ThisFrame(), text);
}

void CLocationGridCell::SetContact(IContact* contact) {
    m_contact.Set(contact);
    Refresh();
}

void CLocationGridCell::Changed(IUser* user) {
    if (IsMine(user))
        Refresh();
}

// Sets the text alone. As in the name cell, the row is told once the text is decoded, because
// sorting reads the displayed text.
void CLocationGridCell::Refresh() {
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), ContactsGetLocationText(User()));
}

void CLocationGridCell::OnTextDecoded(int32_t childCode, uint32_t userValue) {
    if (childCode == 0 && !userValue)
        User::UserCellTellRow(GetNotify());
}

//============================================================================
// Comparisons
//============================================================================

int32_t ContactsCompareStatus(FrameId first, FrameId second) {
    // The predicate holds when a has the greater weight: 3 against 1 is true, 1 against 3 is
    // false. Equal weights are false both ways, which marks them as equivalent.
    return User::UserCellCompare<CStatusGridCell>(first, second, [](const CStatusGridCell& a, const CStatusGridCell& b) {
        return StatusWeight(b.GetSortValue()) < StatusWeight(a.GetSortValue());
    });
}

int32_t ContactsCompareName(FrameId first, FrameId second) {
    return User::UserCellCompareTexts(first, second, false);
}

int32_t ContactsCompareLfg(FrameId first, FrameId second) {
    // Holds when a is looking for a group and b is not. Two cells with the same value come out
    // false in both directions, so neither precedes the other.
    return User::UserCellCompare<CLfgGridCell>(first, second,
                                 [](const CLfgGridCell& a, const CLfgGridCell& b) { return a.GetSortValue() && !b.GetSortValue(); });
}

int32_t ContactsCompareLocation(FrameId first, FrameId second) {
    return User::UserCellCompareTexts(first, second, true);
}

}  // namespace Contacts
}  // namespace Ui
