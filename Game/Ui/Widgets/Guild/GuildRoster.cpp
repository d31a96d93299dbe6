/*
 * Builds the guild roster page from a header, with an edit box for searching and inviting, and a
 * grid of the guild's members. Typing notifies the page, which reads the text from the header and
 * has the grid hide the rows that do not match. The filter menu does not talk to the grid: it
 * writes a mask of visible columns to a preference, and the grid reacts to that preference's
 * change. The sort order is kept in a preference too. Group and guild notifications add and remove
 * rows while the page is open, and the header and the grid register for them in their constructors
 * and unregister in their destructors.
 */
#include "Game/Ui/Widgets/Guild/GuildRoster.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Game/Ui/Widgets/Guild/GuildJoin.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"
#include "Game/Ui/Widgets/Social/UsrGridCells.h"

#include <algorithm>

namespace Ui::GuildRoster {

using GuildDialog::GuildMeasure;
using GuildDialog::GuildObject;
using GuildDialog::GuildPlace;

namespace {

// Indexed by column id, so the order has to follow the ids that AddMember uses for its cells.
// Entries 7 and 8 repeat one text id because both are craft columns, one for each craft slot.
constexpr uint32_t s_columnNames[GUILD_ROSTER_COLUMNS] = {68547,  68554,  140017, 141288, 194257,
                                                          141291, 141290, 141289, 141289, 177201};
constexpr uint32_t TEXT_EDIT_HINT = 49528;
constexpr uint32_t TEXT_INVITE = 48234;
constexpr uint32_t TEXT_FILTER = 141292;
constexpr uint32_t EDIT_MAX_CHARS = 0x40;
constexpr int32_t EDIT_TEXT_STYLE = 3;
// NativeSize uses this as the least width of the edit box and Layout passes it as the box's width,
// so the space asked for and the space used stay in step.
constexpr float EDIT_WIDTH = 200.0f;
constexpr uint32_t ART_INVITE[4] = {110744, 110746, 110744, 110745};
constexpr uint32_t ART_FILTER[4] = {111756, 111757, 111758, 111756};
constexpr uint32_t ART_HEADER_CRAFT = 356287;
constexpr uint32_t ART_HEADER_POINTS = 356286;
constexpr float HEADER_ICON_SIZE = 28.0f;
constexpr uint32_t ROW_MOUSE_BITS = 4;
constexpr uint32_t ROW_MENU_STYLES = 0x85;
constexpr int32_t GUILD_ROSTER_ROW_CHILD_MENU = 0;

}  // namespace

// Fills the array with terminated names packed end to end: players Ann and Bob give eight
// characters, three letters and a terminator each. The array is emptied first, so without a
// character context the caller gets an empty list and no stale names.
void GuildRosterInviteCandidates(TFArray<wchar>* names) {
    names->SetCount(0);
    const CharClient::CContext* chars = CharClientContext();
    if (!chars)
        return;
    const CharClient::CPlayer* self = chars->GetControlledPlayer();
    uint32_t iterator = 0;
    for (const CharClient::CPlayer* player = chars->PlayerEnum(&iterator); player;
         player = chars->PlayerEnum(&iterator)) {
        const wchar* name = player->GetName();
        // The player's own character is no candidate for an invitation. An empty name would add a
        // lone terminator, which reads as an empty string in the packed list.
        if (player == self || !name || !name[0])
            continue;
        names->AddArray(name, static_cast<uint32_t>(StrLen(name) + 1));
    }
}

// A column past the table gives text id 0 instead of a read beyond the array.
uint32_t GuildRosterColumnName(uint32_t column) {
    return column < GUILD_ROSTER_COLUMNS ? s_columnNames[column] : 0;
}

// Brings a stored mask into the form the roster expects. The name bit is set whatever the
// preference held, so that column cannot be lost. The second craft bit is cleared and then copied
// from the first, so a mask of zero becomes the name bit alone, and a second craft bit without the
// first one disappears.
uint32_t GuildRosterFilterNormalize(uint32_t bits) {
    bits |= 1u << GUILD_ROSTER_COLUMN_NAME;
    bits &= ~(1u << GUILD_ROSTER_COLUMN_CRAFT_SECOND);
    if (bits & (1u << GUILD_ROSTER_COLUMN_CRAFT_FIRST))
        bits |= 1u << GUILD_ROSTER_COLUMN_CRAFT_SECOND;
    return bits;
}

// Returns the mask with one column switched on or off. The first craft column takes the second
// along, which keeps the pairing that GuildRosterFilterNormalize sets up. An unknown column leaves
// the mask as it was, and testing for it first keeps the shift count below the number of columns.
uint32_t GuildRosterFilterSet(uint32_t bits, uint32_t column, bool visible) {
    if (column >= GUILD_ROSTER_COLUMNS)
        return bits;
    uint32_t mask = 1u << column;
    if (column == GUILD_ROSTER_COLUMN_CRAFT_FIRST)
        mask |= 1u << GUILD_ROSTER_COLUMN_CRAFT_SECOND;
    return visible ? bits | mask : bits & ~mask;
}

// The preference holds the column id with the direction as an extra flag bit. The flag is removed
// before the range check, otherwise a valid descending sort would look like an unknown column. If
// the column is unknown, the direction is dropped with it and the roster sorts by name, ascending.
void GuildRosterSortFromPref(uint32_t value, uint32_t* column, bool* descending) {
    const uint32_t c = value & ~GUILD_ROSTER_SORT_DESCENDING;
    if (c < GUILD_ROSTER_COLUMNS) {
        *column = c;
        *descending = (value & GUILD_ROSTER_SORT_DESCENDING) != 0;
    } else {
        *column = GUILD_ROSTER_COLUMN_NAME;
        *descending = false;
    }
}

// The reverse of GuildRosterSortFromPref: column 3 descending is stored as 3 plus the flag and
// comes back as 3 and true. The column is not checked here; OnSortChanged does that before it
// calls.
uint32_t GuildRosterSortToPref(uint32_t column, bool descending) {
    return column | (descending ? GUILD_ROSTER_SORT_DESCENDING : 0);
}

// ----------------------------------------------------------------------------

class IFilterMenu {
protected:
    ~IFilterMenu() = default;
};

// A box's child code is its column id, so the box, its title and its bit in the mask are found by
// the same number. The preference is read once, in Create, and later changes are written straight
// back, so a menu opened afterwards starts from the current choice.
class CFilterMenu final : public TFrame<CFilterMenu, IFilterMenu> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        m_bits = GuildRosterFilterNormalize(PrefGetValue(PREF_VALUE_GUILD_ROSTER_FILTER));
        // The normalized mask is stored as well as kept in m_bits, because the grid works from the
        // preference and has to agree with the boxes about the name and craft columns.
        PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, m_bits);
        for (uint32_t column : GUILD_ROSTER_FILTERABLE) {
            const FrameId box = FrameCreate(ThisFrame(), 0x430, static_cast<int32_t>(column), CtlBtnStandardProc,
                                            TextEncodeId(GuildRosterColumnName(column)));
            FrameSendMsg(box, CTL_BTN_MSG_SET_CHECKED, (m_bits >> column) & 1, 0);
        }
        FrameMouseEnable(ThisFrame(), 1);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            // The child code becomes a shift count. A negative code is refused before the cast
            // could turn it into a huge unsigned number, and codes from the column count upward
            // are refused with it.
            if (!rec || rec->childCode < 0 || static_cast<uint32_t>(rec->childCode) >= GUILD_ROSTER_COLUMNS)
                return;
            if (rec->notifyId != CTL_BTN_NOTIFY_CHECKED && rec->notifyId != CTL_BTN_NOTIFY_UNCHECKED)
                return;
            m_bits = GuildRosterFilterSet(m_bits, static_cast<uint32_t>(rec->childCode),
                                          rec->notifyId == CTL_BTN_NOTIFY_CHECKED);
            // Writing the preference is what shows or hides the column: CGuildRosterMain is
            // registered for preference changes and applies the mask in PrefValueChanged.
            PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, m_bits);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                for (uint32_t column : GUILD_ROSTER_FILTERABLE)
                    GuildPlace(FrameGetChild(ThisFrame(), static_cast<int32_t>(column)), 0x130, &margins);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The boxes stand one below the other, so the widest sets the width and the heights add
        // up. Boxes of 80 by 20 and 110 by 20 give 110 by 40.
        Vec2 size = {0.0f, 0.0f};
        for (uint32_t column : GUILD_ROSTER_FILTERABLE) {
            const Vec2 box = GuildMeasure(FrameGetChild(ThisFrame(), static_cast<int32_t>(column)), 0, 0);
            size = {std::max(size.x, box.x), size.y + box.y};
        }
        *query->nativeSize = size;
        return 0;
    }

private:
    uint32_t m_bits = 0;
};

// ----------------------------------------------------------------------------

class IGuildRosterHeaderNotify {
public:
    virtual void OnSearchChanged(FrameId header) = 0;

protected:
    ~IGuildRosterHeaderNotify() = default;
};

class IGuildRosterHeader {
public:
    virtual void GetSearchText(TFArray<wchar>* text) const = 0;

protected:
    ~IGuildRosterHeader() = default;
};

// Allows one pending invitation at a time, described by m_inviteSent and m_inviteId together.
// Invite sets both and locks the edit box; the portal context answers through OnRequestResult,
// which unlocks it and clears the flag. The typed text serves two purposes, as the search for the
// roster and as the name to invite.
class CGuildRosterHeader final : public TFrame<CGuildRosterHeader, IGuildRosterHeader>,
                                 public PortalClient::IContextNotify {
public:
    CGuildRosterHeader() {
        if (PortalClient::IContext* portal = PortalModelContext())
            portal->AddNotify(this);
    }
    ~CGuildRosterHeader() {
        if (PortalClient::IContext* portal = PortalModelContext())
            portal->RemoveNotify(this);
    }
    // The portal context knows this object by its address. A copy would not be registered, yet its
    // destructor would still ask to be removed, so copying is ruled out.
    CGuildRosterHeader(const CGuildRosterHeader&) = delete;
    CGuildRosterHeader& operator=(const CGuildRosterHeader&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const FrameId edit = FrameCreate(self, 0x30, GUILD_ROSTER_HEADER_CHILD_EDIT, CtlEditBoxAutoCompleteProc, nullptr);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_TEXT_STYLE, EDIT_TEXT_STYLE, 0);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, TextEncodeId(TEXT_EDIT_HINT), 0);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, EDIT_MAX_CHARS, 0);
        // The candidates are gathered once, while the header is created. A player who comes into
        // view later is not among them until a new header is made.
        TFArray<wchar> names;
        GuildRosterInviteCandidates(&names);
        CtlEditAutoCompleteSetCandidates(edit, &names);
        const FrameId invite = GuildDialog::GuildCreateIconButton(self, GUILD_ROSTER_HEADER_CHILD_INVITE, ART_INVITE, 32.0f);
        FrameSendMsg(invite, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_INVITE), 0);
        // There is no name to invite yet. The edit box's change notification enables the button
        // once something has been typed.
        FrameEnable(invite, false);
        const FrameId filter = GuildDialog::GuildCreateIconButton(self, GUILD_ROSTER_HEADER_CHILD_FILTER, ART_FILTER, 32.0f);
        FrameSendMsg(filter, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_FILTER), 0);
    }

    void GetSearchText(TFArray<wchar>* text) const override {
        CtlEditGetTextToArray(Child(GUILD_ROSTER_HEADER_CHILD_EDIT), text);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 edit = GuildMeasure(Child(GUILD_ROSTER_HEADER_CHILD_EDIT), EDIT_WIDTH, 0);
        const Vec2 invite = GuildMeasure(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), 0, 0);
        const Vec2 filter = GuildMeasure(Child(GUILD_ROSTER_HEADER_CHILD_FILTER), 0, 0);
        *query->nativeSize = {std::max(edit.x, EDIT_WIDTH) + invite.x + filter.x,
                              std::max({edit.y, invite.y, filter.y}) + 10.0f};
        return 0;
    }

    // IContextNotify
    void OnRequestResult(uint32_t requestId, const ClientErrInfo& error) override {
        // Answers to other requests made through the same context arrive here too, so the id has
        // to match. The flag is needed besides the id because m_inviteId keeps its old value once
        // an invitation is settled.
        if (!m_inviteSent || requestId != m_inviteId)
            return;
        const FrameId edit = Child(GUILD_ROSTER_HEADER_CHILD_EDIT);
        FrameEnable(edit, true);
        if (error.error == 0) {
            CtlEditSetText(edit, u"");
            SearchChanged();
            FrameEnable(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), true);
        }
        m_inviteSent = false;
    }

    bool InviteSent() const { return m_inviteSent; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void SearchChanged() {
        // The notify pointer carries no type, so whoever creates the header must pass an
        // IGuildRosterHeaderNotify pointer, as CGuildRoster::Create does with its cast. A pointer
        // to another base of the same object would be misread here. Without a notify target the
        // change is simply not reported.
        if (auto* notify = static_cast<IGuildRosterHeaderNotify*>(GetNotify()))
            notify->OnSearchChanged(ThisFrame());
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode == GUILD_ROSTER_HEADER_CHILD_FILTER && rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
            OpenFilterMenu();
        } else if (rec.childCode == GUILD_ROSTER_HEADER_CHILD_INVITE && rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
            Invite();
        } else if (rec.childCode == GUILD_ROSTER_HEADER_CHILD_EDIT) {
            if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                TFArray<wchar> text;
                GetSearchText(&text);
                // The count includes the terminator, so an empty box gives 1 at most and a single
                // letter gives 2. While an invitation is pending the button stays disabled
                // whatever the text is.
                FrameEnable(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), !m_inviteSent && text.Count() > 1);
                SearchChanged();
            } else if (rec.notifyId == CTL_EDIT_NOTIFY_ENTER) {
                // Enter does what a click on the button would do. Asking the button's state keeps
                // the conditions in one place, so Enter has no effect on an empty box or during a
                // pending invitation.
                if (FrameIsEnabled(Child(GUILD_ROSTER_HEADER_CHILD_INVITE)))
                    Invite();
            }
        }
    }

    void Invite() {
        // One invitation at a time: the button stays disabled while one is pending.
        if (m_inviteSent)
            return;
        PortalClient::IContext* portal = PortalModelContext();
        TFArray<wchar> text;
        GetSearchText(&text);
        // Nothing has been locked up to here, so without a portal context or a name the header
        // simply stays usable.
        if (!portal || text.Count() < 2)
            return;
        // OnRequestResult compares both the id and the flag, so they are set together. The edit
        // box is locked until the answer arrives, which keeps the invited name on display.
        m_inviteId = portal->InviteToGuildByName(text.Ptr());
        m_inviteSent = true;
        FrameEnable(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), false);
        FrameEnable(Child(GUILD_ROSTER_HEADER_CHILD_EDIT), false);
    }

    void OpenFilterMenu() const {
        // Removing a menu that is still open frees its child code, and the new menu reads the
        // preference afresh in its Create.
        if (const FrameId old = Child(GUILD_ROSTER_HEADER_CHILD_MENU))
            FrameDestroy(old);
        const FrameId menu = FrameCreate(ThisFrame(), 0x85, GUILD_ROSTER_HEADER_CHILD_MENU, &CFilterMenu::Proc, nullptr);
        const RectF button = FrameGetRect(Child(GUILD_ROSTER_HEADER_CHILD_FILTER));
        if (menu)
            FrameSetPlacement(menu, {button.x0, button.y0}, FrameMeasureNativeSize(menu, {0.0f, 0.0f}));
    }

    void Layout(const RectF& rect) const {
        RectF margins = rect;
        // Takes off the same 10 units that NativeSize added to the height. The remaining margins
        // are then handed from the edit box to the invite button and on to the filter button, so
        // the order of the calls decides who gets space first.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 10.0f);
        FrameMarginsParams edit = {FrameMarginsParams::INPUT_WIDTH, EDIT_WIDTH, 0, 0, 0, 0, 0};
        if (const FrameId child = Child(GUILD_ROSTER_HEADER_CHILD_EDIT))
            FramePlaceInMargins(child, 0x86, &margins, &edit);
        GuildPlace(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), 0x86, &margins);
        GuildPlace(Child(GUILD_ROSTER_HEADER_CHILD_FILTER), 0x0A, &margins);
    }

    bool m_inviteSent = false;
    uint32_t m_inviteId = 0;
};

// ----------------------------------------------------------------------------

class IGuildRosterRow {
public:
    virtual PortalClient::IUser* GetUser() const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~IGuildRosterRow() = default;
};

// The background frame of a member's row. It remembers which user the row stands for, which
// FilterByName reads back through GetUser, and it opens the user menu at the point where the mouse
// was pressed. AddMember sets the user right after creating the frame; a press on a row without
// one trips the assertion and opens nothing.
class CGuildRosterRow final : public TFrame<CGuildRosterRow, IGuildRosterRow>, public IUserMenuNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameMouseEnable(ThisFrame(), ROW_MOUSE_BITS);
    }
    PortalClient::IUser* GetUser() const override { return m_user.Get(); }
    void SetUser(PortalClient::IUser* user) override { m_user.Set(user); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_MOUSE_DOWN)
            return;
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        PortalClient::IUser* user = m_user.Get();
        ASSERTMSG(user, "m_user");
        if (!mouse || !user)
            return;
        const FrameId self = ThisFrame();
        const FrameId menu = FrameCreate(self, ROW_MENU_STYLES, GUILD_ROSTER_ROW_CHILD_MENU, UiUserMenuProc, nullptr);
        if (!FrameIsValid(menu))
            return;
        // The menu needs the IUserMenuNotify part of this object. The class has more than one
        // base, so the cast selects the right address and must not be dropped.
        FrameSetNotify(menu, static_cast<IUserMenuNotify*>(this));
        if (auto* target = static_cast<IUserMenu*>(FrameGetObject(menu)))
            target->SetTarget(user->GetUserId(), user->GetName());
        // The handle is tested a second time because SetTarget has run the menu's own code since
        // the first test, and a menu that is gone must not be placed.
        if (FrameIsValid(menu))
            ContextMenuPlaceChildAt(self, GUILD_ROSTER_ROW_CHILD_MENU, {mouse->x, mouse->y});
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        // The background takes the width it is offered and asks for no height of its own, so it
        // does not make the row taller.
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, 0.0f};
        return 0;
    }

private:
    TRef<PortalClient::IUser> m_user;
};

// ----------------------------------------------------------------------------

class IGuildRosterMain {
public:
    virtual void FilterByName(const wchar* text) = 0;

protected:
    ~IGuildRosterMain() = default;
};

// Keeps one row per member under the key from KeyOf. Create builds the grid once, and from then on
// notifications change it row by row. Grid and Group look their objects up on every call and can
// return null, for example when no guild is represented, so their results are tested before use.
class CGuildRosterMain final : public TFrame<CGuildRosterMain, IGuildRosterMain>,
                               public GuildDialog::CGuildFollower,
                               public PortalClient::IGroupNotify,
                               public ICtlGridViewNotify,
                               public IPrefNotify {
public:
    CGuildRosterMain() {
        // Group notifications are requested only when there is a guild, and the destructor removes
        // them under the matching test of m_guild. The preference notification does not depend on
        // a guild and is paired without a condition.
        if (GuildClient::IGuild* guild = GuildDialog::GuildRepresented()) {
            Follow(guild);
            if (PortalClient::IContext* portal = PortalModelContext())
                portal->AddGroupNotify(this);
        }
        PrefRegisterNotify(this);
    }
    ~CGuildRosterMain() {
        if (m_guild)
            if (PortalClient::IContext* portal = PortalModelContext())
                portal->RemoveGroupNotify(this);
        PrefUnregisterNotify(this);
    }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        Build();
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize) {
            const Vec2 size = GuildMeasure(FrameGetChild(ThisFrame(), 0), query->availableWidth, query->availableHeight);
            *query->nativeSize = {std::max(size.x, 0.0f), size.y};
        }
        return 0;
    }

    // Matches the names the name cell shows (display and account name)
    // rather than its decoded text, so a search typed before the texts
    // resolve still finds its members.
    void FilterByName(const wchar* text) override {
        GridView::CCtlGridView* grid = Grid();
        if (!grid)
            return;
        // GetNextRow takes -1 to start and returns -1 at the end, so no row key may have that
        // value. The loop also depends on getting the rows that are hidden at the moment,
        // otherwise shortening the search text could not bring them back.
        for (int32_t id = grid->GetNextRow(-1); id != -1; id = grid->GetNextRow(id)) {
            const CGuildRosterRow* row = GuildObject<CGuildRosterRow>(grid->GetRowBackgroundFrame(id));
            const PortalClient::IUser* user = row ? row->GetUser() : nullptr;
            // An empty or null text shows every row, even one whose user is missing. With a text,
            // one of the two names has to contain it, and a row without a user is hidden.
            bool shown = !text || !text[0];
            if (!shown && user)
                for (const wchar* name : {user->GetDisplayName(), user->GetName()})
                    shown = shown || (name && name[0] && StrStrI(name, text));
            grid->ShowRow(id, shown);
        }
    }

    // IPrefNotify
    void PrefValueChanged(uint32_t pref, uint32_t value) override {
        if (pref != PREF_VALUE_GUILD_ROSTER_FILTER)
            return;
        // Bit n of the value belongs to column id n: a value of 5 shows columns 0 and 2 and hides
        // the others in the table. Build calls this directly as well, to apply the stored mask to
        // a new grid.
        if (GridView::CCtlGridView* grid = Grid())
            for (const User::UserGridColumn& column : User::USER_ROSTER_COLUMN_TABLE)
                grid->ShowColumn(static_cast<int32_t>(column.columnId), (value >> column.columnId) & 1);
    }
    // ICtlGridViewNotify
    void OnSortChanged(int32_t column, bool descending) override {
        // Ids outside the roster's columns are not saved. The negative case is tested first, as
        // the cast to unsigned would hide it.
        if (column >= 0 && static_cast<uint32_t>(column) < User::USER_ROSTER_COLUMNS)
            PrefSetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN,
                         GuildRosterSortToPref(static_cast<uint32_t>(column), descending));
    }
    // IGroupNotify
    void OnGroupMemberAdd(PortalClient::IGroup* group, PortalClient::IUser* user) override {
        ASSERTMSG(group, "group");
        ASSERTMSG(user, "user");
        if (!user || !IsOurGroup(group))
            return;
        // The row is removed here as well as in AddMember, because AddMember returns early for a
        // user whose role does not count as a member. Without this call such a user would keep an
        // old row.
        if (GridView::CCtlGridView* grid = Grid())
            grid->RemoveRow(KeyOf(user));
        AddMember(user);
    }
    void OnGroupMemberRemove(PortalClient::IGroup* group, PortalClient::IUser* user, const wchar* oldRole,
                             uint32_t oldChars) override {
        MemberLeft(group, user, oldRole, oldChars);
    }
    void OnGroupMemberDemote(PortalClient::IGroup* group, PortalClient::IUser* user, const wchar* oldRole,
                             uint32_t oldChars) override {
        MemberLeft(group, user, oldRole, oldChars);
    }
    // IGuildNotify
    void OnGuildDestroyed(GuildClient::IGuild* guild) override {
        if (!Ours(guild))
            return;
        if (GridView::CCtlGridView* grid = Grid())
            grid->ClearRows();
        // The destructor removes the group notification only while a guild is followed. The guild
        // is given up right after this, so the notification has to be taken back now.
        if (PortalClient::IContext* portal = PortalModelContext())
            portal->RemoveGroupNotify(this);
        Follow(nullptr);
    }

private:
    // A member's row id: its portal sequence number.
    static int32_t KeyOf(const PortalClient::IUser* user) { return static_cast<int32_t>(user->GetSequence()); }
    GridView::CCtlGridView* Grid() const {
        return GuildObject<GridView::CCtlGridView>(FrameGetChild(ThisFrame(), 0));
    }
    PortalClient::IGroup* Group() const { return m_guild ? m_guild->GetGroup() : nullptr; }
    bool IsOurGroup(const PortalClient::IGroup* group) const { return group && group == Group(); }

    void Build() {
        const FrameId self = ThisFrame();
        // Grid looks for the grid under child code 0, so earlier children go before the new one is
        // created with that code.
        FrameDestroyChildren(self);
        if (!m_guild)
            return;
        const FrameId gridFrame =
            FrameCreate(self, 0xB0, 0, &GridView::CCtlGridView::Proc, static_cast<ICtlGridViewNotify*>(this));
        GridView::CCtlGridView* grid = Grid();
        if (!gridFrame || !grid)
            return;
        // The grid's column numbers are the column ids.
        for (const User::UserGridColumn& column : User::USER_ROSTER_COLUMN_TABLE) {
            const int32_t col = static_cast<int32_t>(column.columnId);
            // A column gets a text header, an icon header or a plain one, with text winning if the
            // table asks for both. Title and image are set on child 0 of the header frame, and a
            // header that could not be created is left alone.
            if (column.textHeader) {
                const FrameId header = grid->AddColumn(col, column.compare, CtlTextProc, column.flags);
                if (const FrameId text = header ? FrameGetChild(header, 0) : 0)
                    CtlTextSetText(text, TextEncodeId(GuildRosterColumnName(column.columnId)));
            } else if (column.headerIcon) {
                const FrameId header =
                    grid->AddColumn(col, column.compare, &SimpleImage::CSimpleImageFrame::Proc, column.flags);
                if (const FrameId image = header ? FrameGetChild(header, 0) : 0)
                    GuildDialog::GuildSetImage(image, HeaderArt(column.columnId), HEADER_ICON_SIZE);
            } else {
                grid->AddColumnPlain(col, column.compare, column.flags);
            }
        }
        // The stored mask is applied by calling the handler directly, since a value that was
        // already set brings no change notification. The columns must have been added by now, as
        // there would be nothing to show or hide before.
        PrefValueChanged(PREF_VALUE_GUILD_ROSTER_FILTER, PrefGetValue(PREF_VALUE_GUILD_ROSTER_FILTER));
        uint32_t sortColumn = GUILD_ROSTER_COLUMN_NAME;
        bool descending = false;
        GuildRosterSortFromPref(PrefGetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN), &sortColumn, &descending);
        // The order is set before any row exists; AddMember then moves each new row to its place
        // with Resort.
        grid->SortByColumn(static_cast<int32_t>(sortColumn), descending);
        PortalClient::IGroup* group = Group();
        if (!group)
            return;
        bool shardsDiffer = false;
        const PortalClient::IUser* previous = nullptr;
        uint32_t cursor = 0;
        for (PortalClient::IUser* user = group->EnumMembers(&cursor); user; user = group->EnumMembers(&cursor)) {
            AddMember(user);
            // Comparing neighbours is enough: if the shards in the list are not all equal, at
            // least one adjacent pair differs. Shards 1, 1, 2 are noticed at the third user, and a
            // list of one user never differs.
            if (previous && previous->GetShard() != user->GetShard())
                shardsDiffer = true;
            previous = user;
        }
        // A column with the same shard in every row tells nothing, so it is hidden. This has to
        // follow the preference mask applied above, which sets the visibility of the table's
        // columns and would otherwise undo it.
        if (!shardsDiffer)
            grid->ShowColumn(GUILD_ROSTER_COLUMN_SHARD, false);
    }

    static uint32_t HeaderArt(uint32_t columnId) {
        // Any icon column other than the points column gets the craft image.
        return columnId == GUILD_ROSTER_COLUMN_POINTS ? ART_HEADER_POINTS : ART_HEADER_CRAFT;
    }

    // A cell of the member's row; its notify pointer is the grid's row, which
    // takes its place again when the cell's value changes.
    template <typename C>
    C* Cell(int32_t key, int32_t columnId) {
        GridView::CCtlGridView* grid = Grid();
        // SetCell creates the cell's frame from the class's Proc, and the typed object is then
        // taken from that frame. The result is null when the grid or the cell is missing, which is
        // why AddMember tests it before each setter. The row must already exist, because GetRow is
        // asked for it here.
        const FrameId cell = grid ? grid->SetCell(key, columnId, &C::Proc) : 0;
        if (cell)
            FrameSetNotify(cell, static_cast<ICtlGridCellNotify*>(grid->GetRow(key)));
        return GuildObject<C>(cell);
    }

    void AddMember(PortalClient::IUser* user) {
        ASSERTMSG(user, "user");
        PortalClient::IGroup* group = Group();
        GridView::CCtlGridView* grid = Grid();
        if (!user || !group || !grid)
            return;
        // Users whose role does not count as membership are in the group but get no row.
        if (!GuildJoin::GuildRoleIsMember(user->GetGroupRole(group, nullptr)))
            return;
        const int32_t key = KeyOf(user);
        // A row of the same key is replaced.
        grid->RemoveRow(key);
        // The background comes first: it makes the row that the cells attach to, and it holds the
        // user for the search and the menu. If it cannot be created, no cells are added.
        CGuildRosterRow* row = GuildObject<CGuildRosterRow>(grid->SetRowBackground(key, &CGuildRosterRow::Proc));
        if (!row)
            return;
        row->SetUser(user);
        // The numbers are column ids and have to match the column table and s_columnNames. Cells
        // are made for hidden columns too, so showing a column later needs no new data. Columns 7
        // and 8 use the same cell class with craft slots 0 and 1.
        if (auto* c = Cell<User::CNameGridCell>(key, 2))
            c->SetUser(user);
        if (auto* c = Cell<User::CRankGridCell>(key, 1))
            c->SetMember(user, group);
        if (auto* c = Cell<CRosterProfession>(key, 5))
            c->SetUser(user);
        if (auto* c = Cell<User::CLevelGridCell>(key, 6))
            c->SetUser(user);
        if (auto* c = Cell<User::CStatusGridCell>(key, 0))
            c->SetUser(user);
        if (auto* c = Cell<User::CCraftGridCell>(key, 7))
            c->SetUser(user, 0);
        if (auto* c = Cell<User::CCraftGridCell>(key, 8))
            c->SetUser(user, 1);
        if (auto* c = Cell<User::CLocationGridCell>(key, 3))
            c->SetUser(user);
        if (auto* c = Cell<User::CAchPointsGridCell>(key, 9))
            c->SetUser(user);
        if (auto* c = Cell<User::CShardGridCell>(key, 4))
            c->SetUser(user);
        // Comes last because the sort compares cell values, and those are set just above. Sorting
        // earlier would place the row by empty cells.
        if (GridView::IGridRow* gridRow = grid->GetRow(key))
            gridRow->Resort();
    }

    // Shared by removal and demotion. A user whose old role did not count as membership never had
    // a row, so only a former member's row is removed. The role has to be passed in, since the
    // user's current role no longer tells.
    void MemberLeft(PortalClient::IGroup* group, PortalClient::IUser* user, const wchar* oldRole, uint32_t oldChars) {
        (void)oldChars;
        ASSERTMSG(group, "group");
        ASSERTMSG(user, "user");
        if (!user || !IsOurGroup(group) || !GuildJoin::GuildRoleIsMember(oldRole))
            return;
        if (GridView::CCtlGridView* grid = Grid())
            grid->RemoveRow(KeyOf(user));
    }
};

// ----------------------------------------------------------------------------

class IGuildRoster {
protected:
    ~IGuildRoster() = default;
};

// Joins the two halves of the page, which do not know each other. The header reports through
// IGuildRosterHeaderNotify, and the page fetches the text and passes it on to the grid.
class CGuildRoster final : public TFrame<CGuildRoster, IGuildRoster>, public IGuildRosterHeaderNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The header exists before the grid does. A search notification sent in between finds no
        // grid and is dropped by the test in OnSearchChanged.
        FrameCreate(ThisFrame(), 0xB0, GUILD_ROSTER_CHILD_HEADER, &CGuildRosterHeader::Proc,
                    static_cast<IGuildRosterHeaderNotify*>(this));
        FrameCreate(ThisFrame(), 0xB0, GUILD_ROSTER_CHILD_GRID, &CGuildRosterMain::Proc, nullptr);
    }
    void OnSearchChanged(FrameId header) override {
        const IGuildRosterHeader* h = GuildObject<CGuildRosterHeader>(header);
        CGuildRosterMain* grid = GuildObject<CGuildRosterMain>(FrameGetChild(ThisFrame(), GUILD_ROSTER_CHILD_GRID));
        if (!h || !grid)
            return;
        TFArray<wchar> text;
        h->GetSearchText(&text);
        // An array without any characters has no usable pointer, so null is passed instead.
        // FilterByName treats null like an empty string and shows all rows.
        grid->FilterByName(text.Count() ? text.Ptr() : nullptr);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                // The header is placed first and the grid second in the same margins, so the grid
                // works with what the header has left.
                GuildPlace(FrameGetChild(ThisFrame(), GUILD_ROSTER_CHILD_HEADER), 0x130, &margins);
                GuildPlace(FrameGetChild(ThisFrame(), GUILD_ROSTER_CHILD_GRID), 0x60, &margins);
            }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = GuildMeasure(FrameGetChild(ThisFrame(), GUILD_ROSTER_CHILD_GRID),
                                              query->availableWidth, query->availableHeight);
        return 0;
    }
};

int32_t GuildRosterHeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildRosterHeader::Proc(hdr, p1, p2);
}
int32_t GuildRosterFilterMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CFilterMenu::Proc(hdr, p1, p2);
}
// Goes from the page through the grid's container to child 0, the code under which Build creates
// the grid view. The result is the frame and not the grid object.
FrameId GuildRosterGetGridView(FrameId page) {
    return FrameGetChild(FrameGetChild(page, GUILD_ROSTER_CHILD_GRID), 0);
}

}  // namespace Ui::GuildRoster

// Stands outside the namespace as the procedure the page is created with. It passes its messages
// on to CGuildRoster, whose Create then makes the header and the grid.
int32_t GuildRosterPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::GuildRoster::CGuildRoster::Proc(hdr, p1, p2);
}
