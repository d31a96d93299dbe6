/*
 * Draws the guild ranks page: ranks grouped by position on the left, and on the right a header
 * that creates or edits one rank above a permission list. CGuildRanks connects the three: a press
 * on an entry goes up through CRankList to OnRankSelected, which hands the role to the permission
 * list and the header, and hovering passes a role to compare in the same way. Changes are
 * requested through guild records, while portal and guild notifications update the widgets. Roles
 * are held as raw pointers, so the removal notifications must clear them or destroy their rows.
 */
#include "Game/Ui/Widgets/Guild/GuildRanks.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <algorithm>
#include <cstring>

namespace Ui::GuildRanks {

using GuildDialog::GuildCreateText;
using GuildDialog::GuildMeasure;
using GuildDialog::GuildObject;
using GuildDialog::GuildPlace;

namespace {

// Indexed by the icon number stored with a rank. Readers clamp the number to the last entry. A new
// icon belongs at the end, because inserting one earlier would change the icon of ranks that use
// the later numbers.
constexpr uint32_t s_rankIcons[RANK_ICON_COUNT] = {143553, 143554, 143555, 143556, 143557, 465132,
                                                   465133, 465134, 465135, 465136, 465137, 465138};
// Entry 0 belongs to position 1 and entry 9 to position 10. Positions outside that range also get
// entry 0, so rank 11 has the same colour as rank 1.
constexpr uint32_t s_bandColors[10] = {0xFFFFFFFF, 0xFF5E274D, 0xFF1E6422, 0xFF16165E, 0xFF8C4C45,
                                       0xFF7F8263, 0xFF263F52, 0xFF9A60BC, 0xFF177866, 0xFF202020};
constexpr uint32_t TEXT_NEW_RANK = 171650;
constexpr uint32_t TEXT_RANKS = 171652;
constexpr uint32_t TEXT_ROLE_NAME = 49804;
constexpr uint32_t TEXT_DELETE = 82284;
constexpr uint32_t TEXT_CANCEL = 49022;
constexpr uint32_t TEXT_COMMIT = 46677;
constexpr uint32_t TEXT_EDIT = 171700;
constexpr uint32_t TEXT_NO_RANK = 49789;
constexpr uint32_t TEXT_ICONS = 171648;
constexpr uint32_t TEXT_RANK_TITLE = 171649;
constexpr uint32_t TEXT_MEMBERS = 43819;
constexpr uint32_t ART_DROP_EDGE = 464653;
constexpr uint32_t ART_STRIPE = 110883;
// Compared with the squared distance from the press point. A move of 3 by 1 gives 9 + 1 = 10 and
// starts nothing; 3 by 2 gives 13 and starts a drag.
constexpr float DRAG_THRESHOLD = 10.0f;
constexpr float LIST_WIDTH = 250.0f;
// The list ends at 250, so this leaves a gap of 15 before the right-hand column. Change the two
// constants together.
constexpr float RIGHT_LEFT = 265.0f;
constexpr uint32_t NAME_MODE_RANK = 1;

PortalClient::IContext* Portal() {
    return PortalModelContext();
}
// A rank has two objects: the portal role carries its name, rank and group, and the guild record
// carries its icon, permissions and the calls that change it. This goes from the first to the
// second through the represented guild's roster, and gives null if the guild, the roster or the
// role is missing.
GuildClient::IRole* RecordOf(const PortalClient::IRole* role) {
    GuildClient::IGuild* guild = GuildDialog::GuildRepresented();
    GuildClient::IRoster* roster = guild ? guild->GetRoster() : nullptr;
    return roster && role ? roster->FindRole(role) : nullptr;
}
PortalClient::IRole* OwnPortalRole() {
    GuildClient::IRole* own = GuildDialog::GuildOwnRole();
    return own ? own->GetPortalRole() : nullptr;
}
// False when either side is missing, so a client user without a guild role gets no menu and no
// drag.
bool OwnOutranks(const PortalClient::IRole* role) {
    const PortalClient::IRole* own = OwnPortalRole();
    return own && role && own->Outranks(role);
}
// Never returns null. Callers depend on that when they test the first character or pass the result
// on as a text parameter.
const wchar* RoleName(const PortalClient::IRole* role) {
    const wchar* name = role ? role->GetName(nullptr) : nullptr;
    return name ? name : u"";
}
// Wraps plain text in an encoded string, for controls whose label must be encoded.
const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(GuildDialog::GUILD_TEXT_LITERAL, {TextParamString(7, text)});
}
void DrawIcon(FrameId frame, uint32_t index, const RectF& rect) {
    WidgetDrawFileArt(frame, GuildRankIconArt(index), 32.0f, {0.0f, 0.0f, 32.0f, 32.0f}, rect, 0);
}

}  // namespace

// Any index is allowed: with a table of 12 icons, index 20 gives entry 11. std::min needs both
// arguments to have one type, so RANK_ICON_COUNT has to stay a uint32_t.
uint32_t GuildRankIconArt(uint32_t index) {
    return s_rankIcons[std::min(index, RANK_ICON_COUNT - 1)];
}

// Low y values count as below and high ones as above, in line with BuildContent, which draws the
// marker for RANK_DROP_BELOW at y0.
uint32_t GuildRankDropZone(float y, float h) {
    // This test comes first, so it wins where the two strips overlap. In a block 1.5 strips high,
    // a y of 0.75 strips exceeds 0.5 and gives RANK_DROP_ABOVE, although it also lies in the lower
    // strip.
    if (y > h - RANK_DROP_STRIP)
        return RANK_DROP_ABOVE;
    if (y < RANK_DROP_STRIP)
        return RANK_DROP_BELOW;
    return RANK_DROP_JOIN;
}

// Position 1 is the highest rank. The user may drop only at or under their own position, and on
// that position only below it. With own 2, position 1 is refused, position 2 accepts just
// RANK_DROP_BELOW, and position 3 accepts every zone.
bool GuildRankDropAccepted(uint32_t own, uint32_t position, uint32_t zone) {
    return (position != 1 || zone == RANK_DROP_BELOW) && (own != position || zone == RANK_DROP_BELOW) &&
           own <= position;
}

// ----------------------------------------------------------------------------

class IRankIcon {
public:
    virtual void SetRole(PortalClient::IRole* role) = 0;

protected:
    // Protected and not virtual, so nobody can delete the frame through this interface. The other
    // interfaces here follow the same pattern.
    ~IRankIcon() = default;
};

// Shows the icon of one role. It follows the guild that the role's group belongs to, which lets it
// serve outside this page through GuildRankIconProc.
class CRankIcon final : public TFrame<CRankIcon, IRankIcon>,
                        public GuildDialog::CGuildFollower,
                        public PortalClient::IGroupNotify {
public:
    CRankIcon() {
        // The portal keeps the address of this object, so the destructor must take it back or a
        // later notification would reach a destroyed icon.
        if (PortalClient::IContext* portal = Portal())
            portal->AddGroupNotify(this);
    }
    ~CRankIcon() {
        if (PortalClient::IContext* portal = Portal())
            portal->RemoveGroupNotify(this);
    }
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameMouseEnable(ThisFrame(), 16);
    }
    void SetRole(PortalClient::IRole* role) override {
        m_role = role;
        FrameInvalidateContent(ThisFrame());
        GuildClient::IContext* guilds = GuildClientContext();
        const PortalClient::IGroup* group = role ? role->GetGroup() : nullptr;
        // The guild is found through the role's group id. A null role, or a role without a group,
        // gives a null guild, and then Shown reports no icon.
        GuildClient::IGuild* guild = guilds && group ? guilds->FindGuild(group->GetGroupId()) : nullptr;
        if (guild != m_guild)
            Follow(guild);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
            const uint32_t icon = Shown();
            // Shown returns RANK_ICON_COUNT when there is nothing to draw, so the background stays
            // bare instead of showing a default icon.
            if (rec && icon < RANK_ICON_COUNT)
                DrawIcon(ThisFrame(), icon, rec->content);
        } else if (msgId == FRAME_MSG_MOUSE_OVER) {
            // A role with an empty name gets no tooltip. RoleName never returns null, so its first
            // character can be read directly.
            if (GuildDialog::GuildPointerInside(p1) && m_role && RoleName(m_role)[0])
                CtlTooltipCreateText(ThisFrame(), 0, nullptr,
                                     TextEncodeIdArgs(TEXT_ROLE_NAME, {TextParamString(7, RoleName(m_role))}), 0);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {32.0f, 32.0f};
        return 0;
    }
    // The drawn icon index, RANK_ICON_COUNT for none.
    uint32_t Shown() const {
        GuildClient::IRoster* roster = m_guild && m_role ? m_guild->GetRoster() : nullptr;
        const GuildClient::IRole* record = roster ? roster->FindRole(m_role) : nullptr;
        // A number past the table is clamped to the last icon, which keeps it apart from
        // RANK_ICON_COUNT, the value that means no record was found.
        return record ? std::min(record->GetIcon(), RANK_ICON_COUNT - 1) : RANK_ICON_COUNT;
    }

    void OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) override {
        (void)group;
        // Drops the pointer so that no later lookup, tooltip or comparison uses a role that has
        // left its group.
        if (role && role == m_role)
            m_role = nullptr;
    }
    void OnRoleIconChanged(GuildClient::IGuild* guild, GuildClient::IRole* record) override {
        // The record's portal role is compared, because the icon stores the portal role and not
        // the guild record.
        if (Ours(guild) && record && record->GetPortalRole() == m_role)
            FrameInvalidateContent(ThisFrame());
    }

private:
    PortalClient::IRole* m_role = nullptr;
};

// ----------------------------------------------------------------------------

class CRankListEntry;

// Sent by an entry to the rank list. OnEntryHovered carries null when the pointer leaves, which
// ends the comparison.
class IRankListEntryNotify {
public:
    virtual void OnEntryHovered(CRankListEntry* entry) = 0;
    virtual void OnEntryDestroyed(CRankListEntry* entry) = 0;
    virtual void OnEntrySelected(CRankListEntry* entry) = 0;

protected:
    ~IRankListEntryNotify() = default;
};

class IRankListEntry {
public:
    virtual PortalClient::IRole* GetRole() const = 0;
    virtual void SetRole(PortalClient::IRole* role) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~IRankListEntry() = default;
};

// One rank in a block. It keeps its own press and highlight state, but leaves it to its listener
// to decide which entry is selected. The same class also serves as the picture that moves with a
// drag.
class CRankListEntry final : public TFrame<CRankListEntry, IRankListEntry>, public GuildDialog::CGuildTextNotifyNone {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        FrameSetZOrder(FrameCreate(self, 0x88, GUILD_RANK_ENTRY_CHILD_HIGHLIGHT, UiEntryHighlightProc, nullptr), 0);
        FrameSetZOrder(GuildCreateText(self, 0xB0, GUILD_RANK_ENTRY_CHILD_NAME, nullptr, 3, this), 1);
        FrameSetZOrder(FrameCreate(self, 0xB0, GUILD_RANK_ENTRY_CHILD_ICON, &CRankIcon::Proc, nullptr), 1);
        const FrameId position = GuildCreateText(self, 0xB0, GUILD_RANK_ENTRY_CHILD_POSITION, nullptr, 14, this);
        FrameSetZOrder(position, 1);
        FrameShow(position, false);
        FrameMouseEnable(self, 23);
    }
    // Tells the list while this object still exists, so that the list can drop its pointer to the
    // selected entry.
    void Teardown() {
        if (IRankListEntryNotify* notify = Notify())
            notify->OnEntryDestroyed(this);
    }

    PortalClient::IRole* GetRole() const override { return m_role; }
    void SetRole(PortalClient::IRole* role) override {
        // Setting the same role again is a no-op, so texts are not rebuilt from it. To show a
        // changed name, the entry needs another route than this method.
        if (role == m_role)
            return;
        m_role = role;
        // A null role is stored without touching the child texts or the icon.
        if (role) {
            CtlTextSetText(Child(GUILD_RANK_ENTRY_CHILD_NAME),
                           TextEncodeIdArgs(TEXT_ROLE_NAME, {TextParamString(7, RoleName(role))}));
            if (CRankIcon* icon = GuildObject<CRankIcon>(Child(GUILD_RANK_ENTRY_CHILD_ICON)))
                icon->SetRole(role);
            CtlTextSetText(Child(GUILD_RANK_ENTRY_CHILD_POSITION),
                           TextEncodeIdArgs(GuildDialog::GUILD_TEXT_AMOUNT, {TextParamNumber(1, role->GetRank())}));
        }
        FrameInvalidateContent(ThisFrame());
    }
    void SetSelected(bool selected) override {
        m_selected = selected;
        // Under the pointer the highlight is already lit by hovering, so it is left alone. If the
        // entry loses its selection meanwhile, the mouse-over message that reports the pointer
        // leaving turns the light off.
        if (!FrameIsMouseOver(ThisFrame()))
            GuildDialog::GuildHighlight(Child(GUILD_RANK_ENTRY_CHILD_HIGHLIGHT), selected);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        switch (msgId) {
            case FRAME_MSG_MOUSE_OVER: {
                const bool inside = GuildDialog::GuildPointerInside(p1);
                // A selected entry stays lit whether or not the pointer is over it.
                if (!m_selected)
                    GuildDialog::GuildHighlight(Child(GUILD_RANK_ENTRY_CHILD_HIGHLIGHT), inside);
                if (IRankListEntryNotify* notify = Notify())
                    notify->OnEntryHovered(inside ? this : nullptr);
                break;
            }
            case FRAME_MSG_MOUSE_DOWN:
                if (!mouse)
                    break;
                // MaybeDrag measures from this point, so it has to be stored on each press.
                m_press = {mouse->x, mouse->y};
                m_pressed = true;
                // Button 0 selects the rank at once, on the press, so a drag also selects the rank
                // it starts from. Button 2 opens the menu without changing the selection.
                if (mouse->button == 0) {
                    if (IRankListEntryNotify* notify = Notify())
                        notify->OnEntrySelected(this);
                } else if (mouse->button == 2 && m_role) {
                    OpenMenu();
                }
                break;
            case FRAME_MSG_MOUSE_UP:
                // Without this, moving the pointer over the entry after a plain click could still
                // start a drag.
                m_pressed = false;
                break;
            case FRAME_MSG_MOUSE_MOVE:
                if (mouse)
                    MaybeDrag({mouse->x, mouse->y});
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                    ChildNotify(*rec);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    RectF margins = rec->content;
                    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 10.0f);
                    GuildPlace(Child(GUILD_RANK_ENTRY_CHILD_ICON), 0x86, &margins);
                    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
                    GuildPlace(Child(GUILD_RANK_ENTRY_CHILD_POSITION), 0x8A, &margins);
                    GuildPlace(Child(GUILD_RANK_ENTRY_CHILD_NAME), 0x86, &margins);
                }
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 icon = GuildMeasure(Child(GUILD_RANK_ENTRY_CHILD_ICON), query->availableWidth, 0);
        // The name is measured in what the icon and a gap of 5 leave over: with 250 available and
        // an icon 32 wide, that is 213.
        const Vec2 name = GuildMeasure(Child(GUILD_RANK_ENTRY_CHILD_NAME), query->availableWidth - icon.x - 5.0f, 0);
        *query->nativeSize = {icon.x + name.x, std::max(icon.y, 0.0f)};
        return 0;
    }

private:
    IRankListEntryNotify* Notify() const { return static_cast<IRankListEntryNotify*>(GetNotify()); }
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void OpenMenu() {
        // Ranks that the user's own rank does not outrank get no menu at all.
        if (!GuildDialog::GuildOwnRole() || !OwnOutranks(m_role))
            return;
        const FrameId menu = ContextMenuCreate(ThisFrame(), GUILD_RANK_ENTRY_CHILD_MENU);
        if (menu && !m_role->IsLeader())
            ContextMenuAddEntry(menu, 0, TextEncodeId(TEXT_DELETE), 0);
    }
    void ChildNotify(const FrameNotifyRec& rec) {
        // Choosing the entry with value 0 asks for the delete. Notifications from other children,
        // or other values, are ignored.
        if (rec.childCode != GUILD_RANK_ENTRY_CHILD_MENU || rec.notifyId != CONTEXT_MENU_NOTIFY_CHOSEN || rec.value != 0)
            return;
        // The record is looked up at the moment of the choice, not when the menu opens, because
        // the roster may have changed while the menu was up. The entry itself goes later, when the
        // block hears that the role was removed.
        if (GuildClient::IRole* record = RecordOf(m_role))
            record->Delete();
    }
    void MaybeDrag(Vec2 at) {
        // Only a pressed, real, non-leader rank below the user's own may be dragged. The target
        // block checks only the drop position, so the check on the dragged rank is made here.
        if (!m_pressed || !m_role || !GuildDialog::GuildOwnRole() || !m_role->IsRealNonLeader() || !OwnOutranks(m_role))
            return;
        const float dx = at.x - m_press.x, dy = at.y - m_press.y;
        // Exactly 10 still counts as a click.
        if (dx * dx + dy * dy <= DRAG_THRESHOLD)
            return;
        // Cleared before the drag starts, so further move messages of the same press do not start
        // a second one.
        m_pressed = false;
        // The moving picture is a new entry of the same size, created without a parent, and it
        // needs its own SetRole to show anything.
        const FrameId drag = FrameDragFrameCreate(0, &CRankListEntry::Proc, nullptr, FrameGetSize(ThisFrame()), at);
        if (CRankListEntry* copy = GuildObject<CRankListEntry>(drag))
            copy->SetRole(m_role);
        // The drag carries the role pointer itself.
        PortalClient::IRole* role = m_role;
        FrameDragStart(ThisFrame(), 0, 0, RANK_DRAG_TYPE, &role, sizeof(role));
    }

    PortalClient::IRole* m_role = nullptr;
    bool m_selected = false;
    bool m_pressed = false;
    Vec2 m_press = {0.0f, 0.0f};
};

// ----------------------------------------------------------------------------

class IRankListBlockNotify {
public:
    // Sent after the entry has its role, so the receiver may read GetRole at once.
    virtual void OnEntryCreated(FrameId entry) = 0;

protected:
    ~IRankListBlockNotify() = default;
};

class IRankListBlock {
public:
    virtual uint32_t GetPosition() const = 0;
    virtual void SetPosition(uint32_t position) = 0;

protected:
    ~IRankListBlock() = default;
};

// Holds the ranks that share one position. Each block listens to the portal by itself and adds or
// removes its own entries; CRankList only makes sure that a block exists for each position in use.
class CRankListBlock final : public TFrame<CRankListBlock, IRankListBlock>,
                             public PortalClient::IGroupNotify,
                             public PortalClient::IContextNotify {
public:
    CRankListBlock() {
        if (PortalClient::IContext* portal = Portal()) {
            portal->AddGroupNotify(this);
            portal->AddNotify(this);
        }
    }
    ~CRankListBlock() {
        if (PortalClient::IContext* portal = Portal()) {
            portal->RemoveGroupNotify(this);
            portal->RemoveNotify(this);
        }
    }
    // The portal holds the address of this object, and a copy would never be registered but would
    // still unregister itself.
    CRankListBlock(const CRankListBlock&) = delete;
    CRankListBlock& operator=(const CRankListBlock&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameCreate(ThisFrame(), 0x30, 0, CtlFrameListProc, nullptr);
        FrameMouseEnable(ThisFrame(), 24);
    }
    uint32_t GetPosition() const override { return m_position; }
    // Rebuilds the whole block. The listener must be set before this call, because each added
    // entry is reported through OnEntryCreated.
    void SetPosition(uint32_t position) override {
        m_position = position;
        const FrameId list = List();
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
        const PortalClient::IGroup* group = Group();
        // EnumRoles(nullptr) gives the first role and each role leads to the next. The loop body
        // runs only if there was a group, so the group needs no further check inside.
        for (PortalClient::IRole* role = group ? group->EnumRoles(nullptr) : nullptr; role; role = group->EnumRoles(role))
            if (!role->IsPending() && role->GetRank() == m_position)
                AddEntry(role);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    BuildContent(*rec);
                break;
            case FRAME_MSG_DRAG_QUERY:
                if (const FrameDragMsg* drag = p1.As<const FrameDragMsg>())
                    DragOver(*drag);
                break;
            case FRAME_MSG_DRAG_OVER:
                // Zero means the drag is no longer over the block, so its drop marker has to go.
                if (!p1.U32()) {
                    m_zone = RANK_DROP_NONE;
                    FrameInvalidateContent(ThisFrame());
                }
                break;
            case FRAME_MSG_DROP:
                if (const FrameDragMsg* drag = p1.As<const FrameDragMsg>())
                    Drop(*drag);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    RectF margins = rec->content;
                    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 4.0f);
                    GuildPlace(List(), 0x60, &margins);
                }
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }

    void OnGroupRoleAdd(PortalClient::IGroup* group, PortalClient::IRole* role) override {
        if (group == Group() && role && !role->IsPending() && role->GetRank() == m_position)
            AddEntry(role);
    }
    void OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) override {
        // The rank read from the role tells which block holds it, so the other blocks ignore the
        // message.
        if (group == Group() && role && role->GetRank() == m_position)
            RemoveEntry(role);
    }
    void OnRoleRankChange(PortalClient::IRole* role, uint32_t oldRank) override {
        if (!role || role->GetGroup() != Group())
            return;
        // Each block compares the message with its own position. For a move from 3 to 4, block 3
        // removes the entry and block 4 adds one. RemoveEntry can destroy this block, so nothing
        // here may touch a member after it.
        if (oldRank == m_position)
            RemoveEntry(role);
        else if (role->GetRank() == m_position && !role->IsPending())
            AddEntry(role);
    }

    FrameId List() const { return FrameGetChild(ThisFrame(), 0); }
    uint32_t Zone() const { return m_zone; }

private:
    // Asked for again on each call and not stored, so the block holds no group pointer that could
    // go stale.
    static PortalClient::IGroup* Group() {
        GuildClient::IGuild* guild = GuildDialog::GuildRepresented();
        return guild ? guild->GetGroup() : nullptr;
    }
    // Searches the entries one by one by role pointer, because their codes are running numbers and
    // say nothing about the role.
    FrameId EntryOf(const PortalClient::IRole* role) const {
        FrameId found = 0;
        GuildDialog::GuildForEachItem(List(), [&found, role](FrameId item, int32_t) {
            const CRankListEntry* entry = GuildObject<CRankListEntry>(item);
            if (entry && entry->GetRole() == role)
                found = item;
        });
        return found;
    }
    void AddEntry(PortalClient::IRole* role) {
        // A block made during a notification fills itself in SetPosition and could then be told of
        // the same role again. This check keeps each role to one entry.
        if (EntryOf(role))
            return;
        // The code only ever counts up, so a new entry never takes the code of one that was
        // removed earlier.
        const FrameId item = CtlFrameListAddItem(List(), 0x30, m_nextCode++, &CRankListEntry::Proc, nullptr);
        if (CRankListEntry* entry = GuildObject<CRankListEntry>(item))
            entry->SetRole(role);
        // Comes after SetRole because the list compares the entry's role with the selected one.
        // This call also gives the entry its listener; until then its presses reach nobody.
        if (auto* notify = static_cast<IRankListBlockNotify*>(GetNotify()))
            notify->OnEntryCreated(item);
    }
    // May destroy the block itself, so it has to be the last thing a caller does.
    void RemoveEntry(const PortalClient::IRole* role) {
        if (const FrameId entry = EntryOf(role))
            FrameDestroy(entry);
        // A block lives as long as its position has a rank.
        if (CtlFrameListIsEmpty(List()))
            FrameDestroy(ThisFrame());
    }

    // Takes the user's rank afresh from the group for each check, so a promotion or demotion
    // during a drag counts at once. Without a group, a user or a role the answer is no.
    bool Accepts(uint32_t zone) const {
        const PortalClient::IGroup* group = Group();
        PortalClient::IContext* portal = Portal();
        const PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
        const PortalClient::IRole* own = group && user ? group->GetMemberRole(user) : nullptr;
        return own && GuildRankDropAccepted(own->GetRank(), m_position, zone);
    }
    void DragOver(const FrameDragMsg& drag) {
        if (drag.type != RANK_DRAG_TYPE || !drag.data)
            return;
        const uint32_t zone = GuildRankDropZone(drag.y, FrameGetSize(ThisFrame()).y);
        if (!Accepts(zone))
            return;
        // Writing the effect marks the drop as possible. When the rule refuses the zone, the
        // method has already returned and the field is left untouched.
        if (drag.acceptOut)
            *drag.acceptOut = MOUSE_OP_EFFECT_MOVE;
        m_zone = zone;
        FrameInvalidateContent(ThisFrame());
    }
    void Drop(const FrameDragMsg& drag) {
        if (drag.type != RANK_DRAG_TYPE || !drag.data)
            return;
        const uint32_t zone = GuildRankDropZone(drag.y, FrameGetSize(ThisFrame()).y);
        // The marker is cleared before the rule is checked, so it disappears on a refused drop
        // too.
        m_zone = RANK_DROP_NONE;
        FrameInvalidateContent(ThisFrame());
        // The rule is checked again: the drop comes from a drag the block may not have seen.
        if (!Accepts(zone))
            return;
        PortalClient::IRole* role = nullptr;
        // The payload is the pointer itself, as written by MaybeDrag. Copying the bytes makes no
        // assumption about the alignment of the drag data, and both sides must keep to the same
        // type.
        memcpy(&role, drag.data, sizeof(role));
        GuildClient::IRole* record = RecordOf(role);
        // The roster lookup doubles as a check that the dragged role belongs to the represented
        // guild.
        if (!record)
            return;
        // On block 3, joining moves the rank to 3, above to 2 and below to 4; the flag is true for
        // the two edge zones. The rule refuses the upper zone on position 1, so a drop there
        // cannot ask for position 0. The entries move only when the portal reports the new rank.
        if (zone == RANK_DROP_JOIN)
            record->Move(m_position, false);
        else if (zone == RANK_DROP_ABOVE)
            record->Move(m_position - 1, true);
        else
            record->Move(m_position + 1, true);
    }
    void BuildContent(const FrameBuildContentRec& rec) const {
        // Position 3 takes entry 2 of the table. The range test also covers position 0, the value
        // before SetPosition, for which the subtraction would wrap around.
        const uint32_t band = m_position >= 1 && m_position <= 10 ? s_bandColors[m_position - 1] : s_bandColors[0];
        const RectF r = rec.content;
        WidgetDrawSolid(ThisFrame(), band, {r.x0 + 2.0f, r.y0, r.x0 + 4.0f, r.y1}, 0);
        if (!FrameIsDragOver(ThisFrame()) || m_zone == RANK_DROP_NONE)
            return;
        if (m_zone == RANK_DROP_JOIN) {
            WidgetDrawSolid(ThisFrame(), 0x64FFFFFF, r, 1);
            return;
        }
        const float h = r.y1 - r.y0;
        // The edge picture is 32 high and centred on the border where the rank would go, so half
        // of it lies outside the block's own rectangle.
        const float y = m_zone == RANK_DROP_BELOW ? r.y0 : r.y0 + h;
        WidgetDrawFilePicture(ThisFrame(), ART_DROP_EDGE, 1, {256.0f, 32.0f}, {r.x0 + 4.0f, y - 16.0f, r.x1, y + 16.0f}, 2);
    }

    // The zone last accepted by DragOver. It only steers the drawing; Drop works out its own zone.
    uint32_t m_zone = RANK_DROP_NONE;
    uint32_t m_position = 0;
    int32_t m_nextCode = 0;
};

// ----------------------------------------------------------------------------

class IRankListNotify {
public:
    virtual void OnAddRank() = 0;
    // A null role ends the comparison.
    virtual void OnCompareRank(PortalClient::IRole* role) = 0;
    virtual void OnRankSelected(PortalClient::IRole* role) = 0;

protected:
    ~IRankListNotify() = default;
};

class IRankList {
protected:
    ~IRankList() = default;
};

// Keeps one block per rank position, sorted, and owns the selection for the whole list. It listens
// both to its blocks and to the entries inside them, through two separate interfaces.
class CRankList final : public TFrame<CRankList, IRankList>,
                        public GuildDialog::CGuildFollower,
                        public PortalClient::IGroupNotify,
                        public PortalClient::IContextNotify,
                        public IRankListEntryNotify,
                        public IRankListBlockNotify {
public:
    CRankList() {
        if (PortalClient::IContext* portal = Portal()) {
            portal->AddNotify(this);
            portal->AddGroupNotify(this);
        }
        // Following the guild here sets it before Create runs, and both UpdateButton and Populate
        // need it there.
        Follow(GuildDialog::GuildRepresented());
    }
    ~CRankList() {
        if (PortalClient::IContext* portal = Portal()) {
            portal->RemoveNotify(this);
            portal->RemoveGroupNotify(this);
        }
    }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        FrameCreate(self, 0x10, GUILD_RANK_LIST_CHILD_NEW, CtlBtnStandardProc, TextEncodeId(TEXT_NEW_RANK));
        UpdateButton();
        const FrameId inset = FrameCreate(self, 0x90, GUILD_RANK_LIST_CHILD_VIEW, &CInsetView::Proc, nullptr);
        if (CInsetView* view = GuildObject<CInsetView>(inset)) {
            view->SetTitle(TextEncodeId(TEXT_RANKS));
            // Set before Populate, so the list sorts with it from the first block on.
            CtlFrameListSetSortHandler(view->SetPage(0x30, 0x1000, CtlFrameListProc, nullptr), ByPosition);
        }
        // Comes last, since the blocks go into the page of the view created just above.
        Populate();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (rec && rec->childCode == GUILD_RANK_LIST_CHILD_NEW && rec->notifyId == CTL_BTN_NOTIFY_CLICKED)
                if (IRankListNotify* notify = Notify())
                    notify->OnAddRank();
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                GuildPlace(FrameGetChild(ThisFrame(), GUILD_RANK_LIST_CHILD_NEW), 0x112, &margins);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
                GuildPlace(FrameGetChild(ThisFrame(), GUILD_RANK_LIST_CHILD_VIEW), 0x60, &margins);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

    // IRankListBlockNotify
    void OnEntryCreated(FrameId item) override {
        // The entry casts its listener back to IRankListEntryNotify. This class has several bases,
        // so the pointer has to be handed over as exactly that one.
        FrameSetNotify(item, static_cast<IRankListEntryNotify*>(this));
        CRankListEntry* entry = GuildObject<CRankListEntry>(item);
        // A rank that changes position gets a new entry in another block. If it was the selected
        // one, the selection moves to the new entry, and the header and permission list are told
        // again.
        if (entry && m_selectedRole && entry->GetRole() == m_selectedRole)
            OnEntrySelected(entry);
    }
    // IRankListEntryNotify
    void OnEntryHovered(CRankListEntry* entry) override {
        if (IRankListNotify* notify = Notify())
            notify->OnCompareRank(entry ? entry->GetRole() : nullptr);
    }
    void OnEntryDestroyed(CRankListEntry* entry) override {
        // Only the entry pointer is cleared. The selected role stays, so that OnEntryCreated can
        // find its new entry after a move. The comparison also protects a selection that has
        // already passed to the new entry.
        if (entry == m_selectedEntry)
            m_selectedEntry = nullptr;
    }
    void OnEntrySelected(CRankListEntry* entry) override {
        // The old entry loses its highlight before the new one gains it, so at most one is marked.
        // Selecting the same entry again skips this step but still notifies the page.
        if (m_selectedEntry && m_selectedEntry != entry)
            m_selectedEntry->SetSelected(false);
        m_selectedEntry = entry;
        entry->SetSelected(true);
        m_selectedRole = entry->GetRole();
        if (IRankListNotify* notify = Notify())
            notify->OnRankSelected(m_selectedRole);
    }

    // IGuildNotify
    void OnRoleChanged(GuildClient::IGuild* guild, GuildClient::IRole* record) override {
        (void)record;
        if (Ours(guild))
            UpdateButton();
    }
    // IGroupNotify
    void OnGroupRoleAdd(PortalClient::IGroup* group, PortalClient::IRole* role) override {
        // Pending roles have no place in the list yet and are skipped here, as they are in
        // Populate and in the blocks.
        if (!m_guild || group != m_guild->GetGroup() || !role || role->IsPending())
            return;
        UpdateButton();
        AddBlock(role);
    }
    void OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) override {
        (void)group;
        // Here the role is gone and not just moved, so both pointers are cleared and no later
        // entry can take over the selection.
        if (role && role == m_selectedRole) {
            m_selectedRole = nullptr;
            m_selectedEntry = nullptr;
        }
        UpdateButton();
    }
    void OnGroupMemberRoleChange(PortalClient::IGroup* group, PortalClient::IUser* user, const wchar* oldRole,
                                 uint32_t oldChars) override {
        (void)oldRole, (void)oldChars;
        PortalClient::IContext* portal = Portal();
        // Only the user's own change of role can alter what the user may create, so other members'
        // changes are ignored.
        if (m_guild && group == m_guild->GetGroup() && portal && user == portal->GetClientUser())
            UpdateButton();
    }
    // IContextNotify
    void OnRoleRankChange(PortalClient::IRole* role, uint32_t oldRank) override {
        (void)oldRank;
        // Creates a block if the new position had none. The entry is moved by the blocks, and a
        // block created here finds the role by itself because SetPosition reads the current ranks.
        if (role && m_guild && role->GetGroup() == m_guild->GetGroup() && !role->IsPending())
            AddBlock(role);
    }

    FrameId Blocks() const {
        const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), GUILD_RANK_LIST_CHILD_VIEW));
        return view ? view->GetPage() : 0;
    }

private:
    IRankListNotify* Notify() const { return static_cast<IRankListNotify*>(GetNotify()); }

    // Nonzero when a belongs after b: positions 3 and 2 give 1, while 2 and 3, or two equal ones,
    // give 0.
    static int32_t ByPosition(FrameId a, FrameId b) {
        const CRankListBlock* x = GuildObject<CRankListBlock>(a);
        const CRankListBlock* y = GuildObject<CRankListBlock>(b);
        return x && y && x->GetPosition() > y->GetPosition();
    }
    // The button is enabled only if the roster allows new roles; without a guild or roster it is
    // disabled.
    void UpdateButton() const {
        const GuildClient::IRoster* roster = m_guild ? m_guild->GetRoster() : nullptr;
        FrameEnable(FrameGetChild(ThisFrame(), GUILD_RANK_LIST_CHILD_NEW), roster && roster->CanCreateRoles());
    }
    void Populate() {
        const FrameId list = Blocks();
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
        const PortalClient::IGroup* group = m_guild ? m_guild->GetGroup() : nullptr;
        for (PortalClient::IRole* role = group ? group->EnumRoles(nullptr) : nullptr; role; role = group->EnumRoles(role))
            if (!role->IsPending())
                AddBlock(role);
    }
    // The rank position doubles as the item code, which makes the check for an existing block a
    // plain lookup and allows one block per position.
    void AddBlock(const PortalClient::IRole* role) {
        const FrameId list = Blocks();
        const int32_t position = static_cast<int32_t>(role->GetRank());
        if (!list || CtlFrameListGetItemFrameId(list, position))
            return;
        const FrameId item = CtlFrameListAddItem(list, 0x30, position, &CRankListBlock::Proc, nullptr);
        // Has to come before SetPosition, which reports every entry it creates. Without a listener
        // the entries would never be connected to the list.
        FrameSetNotify(item, static_cast<IRankListBlockNotify*>(this));
        if (CRankListBlock* block = GuildObject<CRankListBlock>(item))
            block->SetPosition(role->GetRank());
        // The block was inserted while its position was still 0, so it has to be sorted again now
        // that the real position is known.
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, position, 0);
    }

    CRankListEntry* m_selectedEntry = nullptr;
    // Outlives the entry on purpose, see OnEntryDestroyed; it is cleared when the role itself is
    // removed.
    PortalClient::IRole* m_selectedRole = nullptr;
};

// ----------------------------------------------------------------------------

class IIconEntry {
public:
    virtual void SetId(uint32_t index) = 0;

protected:
    ~IIconEntry() = default;
};

// One icon, used both as the picture on the selector and as a choice in its pop-up.
class CIconEntry final : public TFrame<CIconEntry, IIconEntry> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameMouseEnable(ThisFrame(), 1);
    }
    void SetId(uint32_t index) override {
        m_id = std::min(index, RANK_ICON_COUNT - 1);
        FrameInvalidateContent(ThisFrame());
    }
    // Reporting a press can destroy the pop-up that holds this entry, so nothing may follow that
    // call. The number is passed by value and stays valid.
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                DrawIcon(ThisFrame(), m_id, rec->content);
        } else if (msgId == FRAME_MSG_MOUSE_DOWN) {
            // An entry of the pop-up tells the selector, as the grid tells its listener.
            if (auto* notify = static_cast<IGridSelectNotify*>(GetNotify()))
                notify->OnGridItemSelected(FrameGetParent(ThisFrame()), m_id);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {32.0f, 32.0f};
        return 0;
    }
    uint32_t Id() const { return m_id; }

private:
    uint32_t m_id = 0;
};

class IIconSelect {
public:
    virtual uint32_t GetIcon() const = 0;
    virtual void SetIcon(uint32_t index) = 0;

protected:
    ~IIconSelect() = default;
};

// Shows the chosen icon and opens a grid of all icons when pressed. Child 0 is the shown icon and
// child 1 the pop-up, if it is open. Nothing is sent to the guild from here: the header reads
// GetIcon when the user commits.
class CIconSelect final : public TFrame<CIconSelect, IIconSelect>, public IGridSelectNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId entry = FrameCreate(ThisFrame(), 0xB0, 0, &CIconEntry::Proc, nullptr);
        FrameMouseEnable(entry, 0);
        FrameMouseEnable(ThisFrame(), 1);
    }
    uint32_t GetIcon() const override { return m_icon; }
    // The icon of a rank edited from the server may lie past the table: the last icon stands for it.
    void SetIcon(uint32_t index) override {
        m_icon = std::min(index, RANK_ICON_COUNT - 1);
        if (CIconEntry* entry = GuildObject<CIconEntry>(FrameGetChild(ThisFrame(), 0)))
            entry->SetId(m_icon);
    }
    void OnGridItemSelected(FrameId gridFrame, uint32_t entryCode) override {
        // The choice is taken over before the pop-up is destroyed.
        SetIcon(entryCode);
        if (gridFrame)
            FrameDestroy(gridFrame);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_MOUSE_DOWN) {
            OpenGrid();
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                GuildPlace(FrameGetChild(ThisFrame(), 0), 0x60, &margins);
                // Placing a child can use up the margins, so the pop-up starts again from the full
                // rectangle.
                margins = rec->content;
                GuildPlace(FrameGetChild(ThisFrame(), 1), 3, &margins);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }

private:
    void OpenGrid() {
        // The pop-up always uses child code 1, so an open one is removed before a new one is
        // created. A second press therefore rebuilds it with the current icon marked.
        if (const FrameId old = FrameGetChild(ThisFrame(), 1))
            FrameDestroy(old);
        // The grid calls back through IGridSelectNotify, so the pointer must be passed as that
        // base.
        const FrameId grid = FrameCreate(ThisFrame(), 0x95, 1, &GridSelect::CGridSelect::Proc,
                                         static_cast<IGridSelectNotify*>(this));
        GridSelect::CGridSelect* select = GuildObject<GridSelect::CGridSelect>(grid);
        if (!select)
            return;
        select->SetTitle(TextEncodeId(TEXT_ICONS));
        select->SetGridStyle(2);
        for (uint32_t i = 0; i < RANK_ICON_COUNT; ++i) {
            // The entry code equals the icon number, so a choice reported by the grid and one
            // reported by an entry lead to the same SetIcon call.
            const FrameId item = select->AddEntry(0x30, i, &CIconEntry::Proc, nullptr, i == m_icon);
            if (CIconEntry* entry = GuildObject<CIconEntry>(item)) {
                entry->SetId(i);
                FrameSetNotify(item, static_cast<IGridSelectNotify*>(this));
            }
        }
    }

    uint32_t m_icon = 0;
};

// ----------------------------------------------------------------------------

class IHeaderNotify {
public:
    // Sent whenever the header leaves the new-rank mode, be it by commit, by cancel, by selecting
    // another rank or because the guild is gone.
    virtual void OnNewRankEnded() = 0;

protected:
    ~IHeaderNotify() = default;
};

class IHeader {
public:
    virtual void StartNewRank() = 0;
    virtual void SetRole(PortalClient::IRole* role) = 0;

protected:
    ~IHeader() = default;
};

// Has three modes. Idle shows the icon and name of the selected rank; new and edit show the name
// editor, the icon selector and the commit and cancel buttons in their place. Refresh derives what
// is visible from the mode, the record and its CanEdit answer.
class CHeader final : public TFrame<CHeader, IHeader>,
                      public GuildDialog::CGuildFollower,
                      public PortalClient::IGroupNotify,
                      public GuildDialog::CGuildTextNotifyNone,
                      public INameEditNotify {
public:
    CHeader() {
        if (PortalClient::IContext* portal = Portal())
            portal->AddGroupNotify(this);
        // The guild must be known before SetRole, which takes the record from its roster.
        Follow(GuildDialog::GuildRepresented());
    }
    ~CHeader() {
        if (PortalClient::IContext* portal = Portal())
            portal->RemoveGroupNotify(this);
    }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        FrameCreate(self, 0x30, GUILD_RANK_HEADER_CHILD_CANCEL, CtlBtnStandardProc, TextEncodeId(TEXT_CANCEL));
        FrameCreate(self, 0x30, GUILD_RANK_HEADER_CHILD_COMMIT, CtlBtnStandardProc, TextEncodeId(TEXT_COMMIT));
        FrameCreate(self, 0x30, GUILD_RANK_HEADER_CHILD_EDIT, CtlBtnStandardProc, TextEncodeId(TEXT_EDIT));
        FrameCreate(self, 0xB0, GUILD_RANK_HEADER_CHILD_NAME_EDIT, &CNameEdit::Proc, static_cast<INameEditNotify*>(this));
        FrameCreate(self, 0xB0, GUILD_RANK_HEADER_CHILD_ICON, &CRankIcon::Proc, nullptr);
        FrameCreate(self, 0xB0, GUILD_RANK_HEADER_CHILD_ICON_SELECT, &CIconSelect::Proc, nullptr);
        GuildCreateText(self, 0xB0, GUILD_RANK_HEADER_CHILD_NAME, TextEncodeId(TEXT_NO_RANK), 7,
                        static_cast<ICtlTextNotify*>(this));
        Refresh();
    }

    void StartNewRank() override {
        if (m_mode == GUILD_RANK_HEADER_MODE_NEW)
            return;
        // Entering this mode sends nothing to the page, because the page is what started it. Only
        // leaving it is reported, by SetMode.
        m_mode = GUILD_RANK_HEADER_MODE_NEW;
        Refresh();
    }
    void SetRole(PortalClient::IRole* role) override {
        // Selecting the rank already shown changes nothing, so a rank being created or edited
        // stays open.
        if (role == m_role)
            return;
        m_role = role;
        GuildClient::IRoster* roster = m_guild ? m_guild->GetRoster() : nullptr;
        // Kept beside the role because the CanEdit check, the icon and the update call belong to
        // the record and not to the portal role.
        m_record = roster && role ? roster->FindRole(role) : nullptr;
        if (CRankIcon* icon = GuildObject<CRankIcon>(Child(GUILD_RANK_HEADER_CHILD_ICON)))
            icon->SetRole(role);
        // A rank name is plain text and goes in raw; the text for no rank is an encoded id and
        // needs the other setter.
        if (role)
            CtlTextSetRawText(Child(GUILD_RANK_HEADER_CHILD_NAME), RoleName(role));
        else
            CtlTextSetText(Child(GUILD_RANK_HEADER_CHILD_NAME), TextEncodeId(TEXT_NO_RANK));
        // Choosing another rank ends whatever was being created or edited, without saving it.
        SetMode(GUILD_RANK_HEADER_MODE_IDLE);
        Refresh();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            // Clicks on other children return before the Refresh below, which would rewrite the
            // contents of the name editor.
            if (!rec || rec->notifyId != CTL_BTN_NOTIFY_CLICKED)
                return;
            if (rec->childCode == GUILD_RANK_HEADER_CHILD_CANCEL)
                SetMode(GUILD_RANK_HEADER_MODE_IDLE);
            else if (rec->childCode == GUILD_RANK_HEADER_CHILD_EDIT)
                SetMode(GUILD_RANK_HEADER_MODE_EDIT);
            else if (rec->childCode == GUILD_RANK_HEADER_CHILD_COMMIT)
                Commit();
            else
                return;
            Refresh();
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float w = query->availableWidth;
        const Vec2 icon = GuildMeasure(Child(GUILD_RANK_HEADER_CHILD_ICON), w, 0);
        const Vec2 edit = GuildMeasure(Child(GUILD_RANK_HEADER_CHILD_EDIT), w, 0);
        const Vec2 commit = GuildMeasure(Child(GUILD_RANK_HEADER_CHILD_COMMIT), w, 0);
        const Vec2 cancel = GuildMeasure(Child(GUILD_RANK_HEADER_CHILD_CANCEL), w, 0);
        // Takes the wider of the edit button and the commit and cancel pair, so the header has
        // room for either state.
        const float buttons = std::max(edit.x, commit.x + cancel.x);
        // With 600 available, an icon of 32 and buttons of 140, the name gets 600 - 32 - 10 - 140
        // - 64 = 354. A name 200 wide then makes the header 32 + 10 + 140 + 64 + 200 = 446.
        const float left = w - icon.x - 10.0f - buttons - 64.0f;
        const Vec2 name = GuildMeasure(Child(GUILD_RANK_HEADER_CHILD_NAME), left, 0);
        const Vec2 nameEdit = GuildMeasure(Child(GUILD_RANK_HEADER_CHILD_NAME_EDIT), left, 0);
        *query->nativeSize = {icon.x + 10.0f + buttons + 64.0f + std::max(name.x, nameEdit.x),
                              std::max({icon.y, edit.y, commit.y, cancel.y, name.y, nameEdit.y})};
        return 0;
    }

    // INameEditNotify
    uint32_t GetCreatorType(int32_t, INameEdit*) override { return NAME_MODE_RANK; }
    void OnNameChanged(int32_t, INameEdit*) override {}
    void OnNameSubmitted(int32_t, INameEdit*) override {}
    void OnNameTab(int32_t, INameEdit*) override {}
    void OnNameModeChanged(int32_t, INameEdit*, uint32_t) override {}

    // IGuildNotify
    void OnRoleChanged(GuildClient::IGuild* guild, GuildClient::IRole* record) override {
        (void)record;
        // A changed record can change whether the rank may be edited, so the edit button has to be
        // worked out again.
        if (Ours(guild))
            Refresh();
    }
    void OnGuildDestroyed(GuildClient::IGuild* guild) override {
        CGuildFollower::OnGuildDestroyed(guild);
        // If a rank was being created, this also sends OnNewRankEnded, which takes the permission
        // list out of its editing state.
        SetMode(GUILD_RANK_HEADER_MODE_IDLE);
    }
    // IGroupNotify
    void OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) override {
        (void)group;
        // Clears the record together with the role and returns the header to idle, so no commit
        // can follow for a removed rank.
        if (role && role == m_role)
            SetRole(nullptr);
        Refresh();
    }
    void OnGroupMemberRoleChange(PortalClient::IGroup* group, PortalClient::IUser* user, const wchar* oldRole,
                                 uint32_t oldChars) override {
        (void)group, (void)oldRole, (void)oldChars;
        PortalClient::IContext* portal = Portal();
        // The user's own role decides what may be edited.
        if (portal && user == portal->GetClientUser())
            Refresh();
    }

    uint32_t Mode() const { return m_mode; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    INameEdit* NameEdit() const { return GuildObject<CNameEdit>(Child(GUILD_RANK_HEADER_CHILD_NAME_EDIT)); }
    CIconSelect* IconSelect() const { return GuildObject<CIconSelect>(Child(GUILD_RANK_HEADER_CHILD_ICON_SELECT)); }

    void SetMode(uint32_t mode) {
        // Without this early exit, cancelling twice or selecting ranks while idle would run the
        // steps below for nothing.
        if (mode == m_mode)
            return;
        // Tested against the old mode, so it has to run before the assignment. Entering edit mode
        // while a new rank is open counts as leaving too.
        if (m_mode == GUILD_RANK_HEADER_MODE_NEW)
            if (auto* notify = static_cast<IHeaderNotify*>(GetNotify()))
                notify->OnNewRankEnded();
        m_mode = mode;
        Refresh();
    }
    // Reloads the name editor and the icon selector every time, not just on a change of mode, so
    // typed text does not survive a call. Commit reads its values first for that reason.
    void Refresh() {
        const bool editable = m_record && m_record->CanEdit();
        const bool idle = m_mode == GUILD_RANK_HEADER_MODE_IDLE;
        for (int32_t code : {GUILD_RANK_HEADER_CHILD_CANCEL, GUILD_RANK_HEADER_CHILD_COMMIT,
                             GUILD_RANK_HEADER_CHILD_NAME_EDIT, GUILD_RANK_HEADER_CHILD_ICON_SELECT})
            FrameShow(Child(code), !idle);
        FrameShow(Child(GUILD_RANK_HEADER_CHILD_ICON), idle);
        FrameShow(Child(GUILD_RANK_HEADER_CHILD_NAME), idle);
        // No record, or one that may not be edited, leaves the header without an edit button.
        FrameShow(Child(GUILD_RANK_HEADER_CHILD_EDIT), idle && editable);
        INameEdit* edit = NameEdit();
        CIconSelect* select = IconSelect();
        // Outside edit mode the inputs are emptied, so a new rank starts with no name and icon 0
        // instead of the values of the last edit.
        if (m_mode != GUILD_RANK_HEADER_MODE_EDIT) {
            if (edit) {
                edit->SetText(u"");
                edit->SetFocus();
            }
            if (select)
                select->SetIcon(0);
        } else {
            if (edit)
                edit->SetText(RoleName(m_role));
            // SetIcon clamps the number, so a record with an icon past the table is accepted here.
            if (select && m_record)
                select->SetIcon(m_record->GetIcon());
        }
        FrameInvalidateLayout(ThisFrame());
    }
    void Commit() {
        GuildClient::IGuild* guild = GuildDialog::GuildRepresented();
        INameEdit* edit = NameEdit();
        CIconSelect* select = IconSelect();
        if (!guild || !edit || !select)
            return;
        // Zero-filled, so the name is an empty string if GetText writes nothing. The size passed
        // on is the full buffer size in characters.
        wchar name[GUILD_RANK_NAME_CHARS] = {};
        edit->GetText(GUILD_RANK_NAME_CHARS, name);
        const uint32_t icon = select->GetIcon();
        // The mode decides whether the same name and icon make a new role or change the current
        // one.
        if (m_mode == GUILD_RANK_HEADER_MODE_NEW) {
            if (GuildClient::IRoster* roster = guild->GetRoster())
                roster->CreateRole(name, icon);
        } else if (m_mode == GUILD_RANK_HEADER_MODE_EDIT && m_record) {
            m_record->Update(name, icon);
        }
        // Comes last because it empties the inputs through Refresh. The header goes idle at once
        // and does not wait for the guild to confirm the change.
        SetMode(GUILD_RANK_HEADER_MODE_IDLE);
    }
    void Layout(const RectF& rect) const {
        // The icon and its selector share one slot, as do the name and its
        // editor: each pair is placed whichever of the two is shown, so the
        // slot keeps its width.
        auto place = [](FrameId child, uint32_t flags, RectF* margins) {
            if (child)
                FramePlaceInMargins(child, flags, margins, nullptr);
        };
        RectF r = rect;
        place(Child(GUILD_RANK_HEADER_CHILD_ICON), 0x14, &r);
        place(Child(GUILD_RANK_HEADER_CHILD_ICON_SELECT), 0x94, &r);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &r, 10.0f);
        // The name and its editor are placed in a copy, of which only the new left edge is taken
        // over, so the buttons keep the full height and right edge of the original.
        RectF b = r;
        place(Child(GUILD_RANK_HEADER_CHILD_NAME_EDIT), 6, &b);
        place(Child(GUILD_RANK_HEADER_CHILD_NAME), 0x86, &b);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &b, 64.0f);
        r.x0 = b.x0;
        GuildPlace(Child(GUILD_RANK_HEADER_CHILD_EDIT), 0x18, &r);
        // Commit and cancel share a copy of the rectangle, so the second button is placed in what
        // the first one leaves.
        RectF buttons = r;
        GuildPlace(Child(GUILD_RANK_HEADER_CHILD_CANCEL), 0x98, &buttons);
        GuildPlace(Child(GUILD_RANK_HEADER_CHILD_COMMIT), 0x118, &buttons);
    }

    uint32_t m_mode = GUILD_RANK_HEADER_MODE_IDLE;
    PortalClient::IRole* m_role = nullptr;
    // Belongs to m_role and is set together with it in SetRole.
    GuildClient::IRole* m_record = nullptr;
};

// ----------------------------------------------------------------------------

class IPermissionListEntryNotify {
public:
    // Rows ask for these roles on each refresh and keep no copy, so the list has a single place to
    // change or clear them.
    virtual PortalClient::IRole* GetRole() const = 0;
    virtual PortalClient::IRole* GetCompareRole() const = 0;

protected:
    ~IPermissionListEntryNotify() = default;
};

class IPermissionListEntry {
public:
    virtual const Content::CGuildPermissionDef* GetDef() const = 0;
    virtual void Refresh() = 0;
    virtual void SetStripe(bool stripe) = 0;
    virtual void SetEditing(bool editing) = 0;
    virtual void SetDef(const Content::CGuildPermissionDef* def) = 0;

protected:
    ~IPermissionListEntry() = default;
};

// One permission as a check box, with the icon of the compared rank beside it when that rank has
// the permission too. Everything it shows is worked out in Refresh from the definition and the two
// roles of the list.
class CPermissionListEntry final : public TFrame<CPermissionListEntry, IPermissionListEntry>,
                                   public GuildDialog::CGuildFollower {
public:
    // Done here so that the guild is known by the time SetDef calls Refresh, which does nothing
    // without it.
    CPermissionListEntry() { Follow(GuildDialog::GuildRepresented()); }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameCreate(ThisFrame(), 0x4430, GUILD_PERMISSION_CHILD_CHECK, CtlBtnStandardProc, nullptr);
        FrameShow(FrameCreate(ThisFrame(), 0xB0, GUILD_PERMISSION_CHILD_COMPARE, &CRankIcon::Proc, nullptr), false);
        FrameMouseEnable(ThisFrame(), 16);
        // The check box takes the pointer, so its tooltip follows the hover focus.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_HOVER_CHANGED);
    }

    const Content::CGuildPermissionDef* GetDef() const override { return m_def; }
    void SetDef(const Content::CGuildPermissionDef* def) override {
        // A null definition is ignored, so a row that has its definition never loses it.
        if (!def)
            return;
        m_def = def;
        uint32_t name = 0;
        def->GetTextName(&name);
        // A definition without a name gets an empty encoded label, so the control still receives a
        // valid string.
        FrameSendMsg(Child(GUILD_PERMISSION_CHILD_CHECK), CTL_BTN_MSG_SET_LABEL,
                     name ? ContentTextToString(name) : Literal(u""), 0);
        Refresh();
    }
    void SetEditing(bool editing) override {
        m_editing = editing;
        Refresh();
    }
    void SetStripe(bool stripe) override {
        m_stripe = stripe;
        FrameInvalidateContent(ThisFrame());
    }
    void Refresh() override {
        auto* notify = static_cast<IPermissionListEntryNotify*>(GetNotify());
        // Until the row has a guild, a definition and a listener there is nothing to show. That is
        // why Populate sets the listener before the definition.
        if (!m_guild || !m_def || !notify)
            return;
        PortalClient::IRole* role = notify->GetRole();
        GuildClient::IRole* record = RecordOf(role);
        const uint32_t permission = m_def->GetPermission();
        // The leader's permissions cannot be changed, nor can any permission the record refuses.
        // While a new rank is being made there is no record to change yet, so the box is disabled.
        const bool enabled = !m_editing && role && record && role->IsReal() && role->IsRealNonLeader() &&
                             record->CanSetPermission(permission);
        const FrameId check = Child(GUILD_PERMISSION_CHILD_CHECK);
        FrameEnable(check, enabled);
        // Shows an empty box during the creation of a new rank, even if the rank selected before
        // has the permission.
        FrameSendMsg(check, CTL_BTN_MSG_SET_CHECKED, !m_editing && record && record->HasPermission(permission), 0);
        PortalClient::IRole* compare = notify->GetCompareRole();
        const GuildClient::IRole* compareRecord = RecordOf(compare);
        const FrameId icon = Child(GUILD_PERMISSION_CHILD_COMPARE);
        GuildRankIconSetRole(icon, compare);
        // The icon gets its role in either case but is visible only if the compared rank has this
        // permission. Hovering over a rank thus marks its permissions down the list.
        FrameShow(icon, compareRecord && compareRecord->HasPermission(permission));
        FrameInvalidateContent(ThisFrame());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->childCode == GUILD_PERMISSION_CHILD_CHECK)
                    CheckNotify(rec->notifyId);
                break;
            case FRAME_MSG_HOVER_CHANGED:
                if (const FrameHoverMsg* hover = p1.As<const FrameHoverMsg>())
                    HoverChanged(*hover);
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>(); rec && m_stripe)
                    WidgetDrawFilePicture(ThisFrame(), ART_STRIPE, 1, {rec->content.x1 - rec->content.x0,
                                                                      rec->content.y1 - rec->content.y0},
                                          rec->content, 0);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    RectF margins = rec->content;
                    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 8.0f);
                    GuildPlace(Child(GUILD_PERMISSION_CHILD_COMPARE), 0x8A, &margins);
                    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 8.0f);
                    GuildPlace(Child(GUILD_PERMISSION_CHILD_CHECK), 0x86, &margins);
                }
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float w = query->availableWidth;
        const Vec2 check = GuildMeasure(Child(GUILD_PERMISSION_CHILD_CHECK), w - 8.0f, 0);
        // With 400 available the check box is measured at 392. If it takes 200, the icon may have
        // 184, and an icon of 32 makes the row 200 + 16 + 32 = 248 wide. The height is at least
        // 32.
        const Vec2 icon = GuildMeasure(Child(GUILD_PERMISSION_CHILD_COMPARE), w - 16.0f - check.x, 0);
        *query->nativeSize = {check.x + 16.0f + icon.x, std::max({check.y, icon.y, 32.0f})};
        return 0;
    }

    void OnRoleChanged(GuildClient::IGuild* guild, GuildClient::IRole* record) override {
        (void)record;
        if (Ours(guild))
            Refresh();
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void HoverChanged(const FrameHoverMsg& hover) {
        const FrameId check = Child(GUILD_PERMISSION_CHILD_CHECK);
        if (!check)
            return;
        // Focus moving onto the check box opens the tooltip, and focus leaving it removes it. A
        // definition without a description opens none.
        if (hover.newFocus == check && m_def) {
            uint32_t description = 0;
            m_def->GetTextDescription(&description);
            if (description)
                CtlTooltipCreateText(ThisFrame(), GUILD_PERMISSION_CHILD_TOOLTIP, nullptr,
                                     ContentTextToString(description), 0x30);
        } else if (hover.oldFocus == check) {
            // Found by its fixed child code, so no pointer to the tooltip has to be kept.
            if (const FrameId tip = Child(GUILD_PERMISSION_CHILD_TOOLTIP))
                FrameDestroy(tip);
        }
    }
    void CheckNotify(uint32_t notifyId) {
        auto* notify = static_cast<IPermissionListEntryNotify*>(GetNotify());
        GuildClient::IRole* record = notify ? RecordOf(notify->GetRole()) : nullptr;
        if (notifyId == CTL_BTN_NOTIFY_CHECKED || notifyId == CTL_BTN_NOTIFY_UNCHECKED) {
            if (record && m_def)
                record->SetPermission(m_def->GetDataId(), notifyId == CTL_BTN_NOTIFY_CHECKED);
            // The box shows the rank's real state once the guild reports it.
            FrameSendMsg(Child(GUILD_PERMISSION_CHILD_CHECK), CTL_BTN_MSG_SET_CHECKED, 0, 0);
        }
    }

    const Content::CGuildPermissionDef* m_def = nullptr;
    // True while a new rank is being created. The header's edit mode does not set it, so
    // permissions stay usable while a name is being changed.
    bool m_editing = false;
    bool m_stripe = false;
};

class IPermissionList {
public:
    virtual void SetEditing(bool editing) = 0;
    virtual void SetCompareRole(PortalClient::IRole* role) = 0;
    virtual void SetRole(PortalClient::IRole* role) = 0;

protected:
    ~IPermissionList() = default;
};

// Lists all permissions in two columns for one role, with a second role for comparison. It holds
// both roles and has the rows pull them: a change of either role is followed by RefreshAll.
class CPermissionList final : public TFrame<CPermissionList, IPermissionList>,
                              public IPermissionListEntryNotify,
                              public PortalClient::IGroupNotify,
                              public GuildDialog::CGuildTextNotifyNone {
public:
    CPermissionList() {
        if (PortalClient::IContext* portal = Portal())
            portal->AddGroupNotify(this);
    }
    ~CPermissionList() {
        if (PortalClient::IContext* portal = Portal())
            portal->RemoveGroupNotify(this);
    }
    // The portal keeps the address of this object, so it must not be copied.
    CPermissionList(const CPermissionList&) = delete;
    CPermissionList& operator=(const CPermissionList&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId inset = FrameCreate(ThisFrame(), 0x90, 0, &CInsetView::Proc, nullptr);
        FrameSetZOrder(inset, 0);
        if (CInsetView* view = GuildObject<CInsetView>(inset)) {
            const FrameId list = view->SetPage(0x30, 0x1000, CtlFrameListProc, nullptr);
            // The first handler places the rows and the second measures them. Both split the rows
            // by the same sort key, and a change to one must be made in the other.
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER, reinterpret_cast<void*>(&TwoColumns), 0);
            CtlFrameListSetSizeHandler(list, &ColumnsSize);
        }
        Populate();
        FrameSetZOrder(GuildCreateText(ThisFrame(), 0x90, 1, nullptr, -1, static_cast<ICtlTextNotify*>(this)), 1);
        // Last, because it writes to the view title, the corner text and the rows, which must all
        // exist by then. It gives the page its text for no rank until one is selected.
        SetRole(nullptr);
    }

    void SetEditing(bool editing) override {
        m_editing = editing;
        RefreshAll();
        // The corner text belongs to the selected rank, so it is hidden while a new one is being
        // created.
        FrameShow(FrameGetChild(ThisFrame(), 1), !editing);
        if (CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), 0)))
            view->SetTitle(!editing && m_role ? TextEncodeIdArgs(TEXT_RANK_TITLE, {TextParamString(7, RoleName(m_role))})
                                              : TextEncodeId(TEXT_NO_RANK));
    }
    void SetCompareRole(PortalClient::IRole* role) override {
        // The compared role affects only the icons at the end of the rows; title and corner text
        // stay as they are.
        m_compare = role;
        RefreshAll();
    }
    void SetRole(PortalClient::IRole* role) override {
        // Stored first, since the rows read it back through GetRole during RefreshAll.
        m_role = role;
        if (CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), 0)))
            view->SetTitle(role ? TextEncodeIdArgs(TEXT_RANK_TITLE, {TextParamString(7, RoleName(role))})
                                : TextEncodeId(TEXT_NO_RANK));
        CtlTextSetText(FrameGetChild(ThisFrame(), 1),
                       role ? TextEncodeIdArgs(TEXT_MEMBERS, {TextParamNumber(1, MemberCount(role))})
                            : TextEncodeId(TEXT_NO_RANK));
        RefreshAll();
    }

    PortalClient::IRole* GetRole() const override { return m_role; }
    PortalClient::IRole* GetCompareRole() const override { return m_compare; }

    void OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) override {
        (void)group;
        // The compared and the selected role can be the same one, so both are checked separately.
        if (role && role == m_compare)
            SetCompareRole(nullptr);
        if (role && role == m_role)
            SetRole(nullptr);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // Works on its own copy, so the corner text lies over the list and takes no room
                // from it.
                RectF corner = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &corner, 6.0f);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &corner, 6.0f);
                GuildPlace(FrameGetChild(ThisFrame(), 1), 0x18, &corner);
                RectF all = rec->content;
                GuildPlace(FrameGetChild(ThisFrame(), 0), 0x60, &all);
            }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

    FrameId Items() const {
        const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(ThisFrame(), 0));
        return view ? view->GetPage() : 0;
    }

private:
    // A row without a definition counts as 0 and would sort to the front.
    static int32_t SortKey(FrameId item) {
        const CPermissionListEntry* entry = GuildObject<CPermissionListEntry>(item);
        return entry && entry->GetDef() ? entry->GetDef()->GetSortKey() : 0;
    }
    static int32_t BySortKey(FrameId a, FrameId b) { return SortKey(a) > SortKey(b); }

    // Keys up to 199 fill the left column, the others the right one; the
    // stripes alternate over the whole list.
    static void TwoColumns(const TFArray<FrameId>& items, const FrameLayoutRec* layout) {
        if (!layout)
            return;
        const RectF r = layout->content;
        const float half = (r.x1 - r.x0) / 2.0f;
        RectF column = {r.x0, r.y0, r.x0 + half, r.y1};
        bool right = false;
        for (uint32_t i = 0; i < items.Count(); ++i) {
            // Relies on sorted rows: after the first key above the limit, all later rows go right.
            // Keys 10, 150, 200 and 210 put two rows in each column, with the second and fourth
            // striped.
            if (!right && SortKey(items[i]) > GUILD_PERMISSION_LEFT_MAX_SORT_KEY) {
                right = true;
                // Starts again at full height, since the rows of the left column have used up the
                // old rectangle.
                column = {r.x0 + half, r.y0, r.x1, r.y1};
            }
            if (CPermissionListEntry* entry = GuildObject<CPermissionListEntry>(items[i]))
                entry->SetStripe(i % 2 == 1);
            GuildPlace(items[i], 0x130, &column);
        }
    }
    static void ColumnsSize(const TFArray<FrameId>& items, const FrameNativeSizeRec* query) {
        if (!query || !query->nativeSize)
            return;
        float left = 0.0f, right = 0.0f;
        for (FrameId item : items) {
            // Each row is measured at half the width, and the taller column sets the height: three
            // rows of 32 on the left and five on the right give 160.
            const float h = GuildMeasure(item, query->availableWidth / 2.0f, 0).y;
            (SortKey(item) > GUILD_PERMISSION_LEFT_MAX_SORT_KEY ? right : left) += h;
        }
        *query->nativeSize = {query->availableWidth, std::max(left, right)};
    }

    void Populate() {
        const FrameId list = Items();
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
        // Sorting is off while rows are added, because a row enters the list before SetDef has
        // given it a sort key.
        CtlFrameListSetSortHandler(list, nullptr);
        Content::IContext* content = ContentContext();
        uint32_t iterator = 0;
        while (const Content::IContentDef* header =
                   content ? content->Iterate(Content::CGuildPermissionDef::TYPE, &iterator) : nullptr) {
            // The cast below is valid only for this type, so definitions of any other type are
            // passed over.
            if (header->m_contentType != Content::CGuildPermissionDef::TYPE)
                continue;
            const auto* def = reinterpret_cast<const Content::CGuildPermissionDef*>(header);
            const int32_t code = static_cast<int32_t>(def->GetPermission());
            // The permission number is also the item code, so two definitions with the same number
            // produce one row, the first one found.
            if (def->GetPermission() == GUILD_PERMISSION_HIDDEN || CtlFrameListGetItemFrameId(list, code))
                continue;
            const FrameId item = CtlFrameListAddItem(list, 0, code, &CPermissionListEntry::Proc, nullptr);
            // SetDef runs Refresh, and that needs this listener.
            FrameSetNotify(item, static_cast<IPermissionListEntryNotify*>(this));
            if (CPermissionListEntry* entry = GuildObject<CPermissionListEntry>(item))
                entry->SetDef(def);
        }
        // Now every row has its definition and a real key, which TwoColumns depends on.
        CtlFrameListSetSortHandler(list, BySortKey);
    }
    // SetEditing on a row also refreshes it, so this one pass hands over the state and makes each
    // row read both roles again.
    void RefreshAll() const {
        const bool editing = m_editing;
        GuildDialog::GuildForEachItem(Items(), [editing](FrameId item, int32_t) {
            if (CPermissionListEntry* entry = GuildObject<CPermissionListEntry>(item))
                entry->SetEditing(editing);
        });
    }
    // Counts the members whose role is exactly this object. A null role has no group, so the loop
    // never starts and the result is 0.
    static uint32_t MemberCount(const PortalClient::IRole* role) {
        const PortalClient::IGroup* group = role ? role->GetGroup() : nullptr;
        uint32_t count = 0, cursor = 0;
        while (const PortalClient::IUser* user = group ? group->EnumMembers(&cursor) : nullptr)
            count += group->GetMemberRole(user) == role;
        return count;
    }

    PortalClient::IRole* m_role = nullptr;
    PortalClient::IRole* m_compare = nullptr;
    bool m_editing = false;
};

// ----------------------------------------------------------------------------

class IGuildRanks {
protected:
    ~IGuildRanks() = default;
};

// The page itself. It keeps no state and only passes calls between its three children, which do
// not know each other.
class CGuildRanks final : public TFrame<CGuildRanks, IGuildRanks>, public IRankListNotify, public IHeaderNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The rank list needs the guild; without one the page stays empty.
        if (!GuildDialog::GuildRepresented())
            return;
        const FrameId self = ThisFrame();
        FrameCreate(self, 0x90, GUILD_RANKS_CHILD_PERMISSIONS, &CPermissionList::Proc, nullptr);
        // The header and the list get the page as listener, each through its own interface, since
        // both cast the pointer back to that type.
        FrameCreate(self, 0x90, GUILD_RANKS_CHILD_HEADER, &CHeader::Proc, static_cast<IHeaderNotify*>(this));
        FrameCreate(self, 0x90, GUILD_RANKS_CHILD_LIST, &CRankList::Proc, static_cast<IRankListNotify*>(this));
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        const RectF r = rec->content;
        RectF list = {r.x0, r.y0, r.x0 + LIST_WIDTH, r.y1};
        GuildPlace(FrameGetChild(ThisFrame(), GUILD_RANKS_CHILD_LIST), 0x60, &list);
        RectF right = {r.x0 + RIGHT_LEFT, r.y0, r.x1, r.y1};
        // The header is placed first and takes its height from the shared rectangle; the
        // permission list then fills what is left.
        GuildPlace(FrameGetChild(ThisFrame(), GUILD_RANKS_CHILD_HEADER), 0x130, &right);
        GuildPlace(FrameGetChild(ThisFrame(), GUILD_RANKS_CHILD_PERMISSIONS), 0x60, &right);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

    void OnAddRank() override {
        // The header opens its inputs and the permission list empties and locks its boxes.
        // OnNewRankEnded undoes the second part, so the two calls belong together.
        if (CHeader* header = Header())
            header->StartNewRank();
        if (CPermissionList* list = Permissions())
            list->SetEditing(true);
    }
    void OnCompareRank(PortalClient::IRole* role) override {
        if (CPermissionList* list = Permissions())
            list->SetCompareRole(role);
    }
    void OnRankSelected(PortalClient::IRole* role) override {
        // The list gets the role before the header does. If a rank was being created, the header's
        // SetRole leads to OnNewRankEnded, and SetEditing then builds the title from the new role.
        if (CPermissionList* list = Permissions())
            list->SetRole(role);
        if (CHeader* header = Header())
            header->SetRole(role);
    }
    void OnNewRankEnded() override {
        if (CPermissionList* list = Permissions())
            list->SetEditing(false);
    }

private:
    // Looked up on each call and may be null, for instance on a page created without a guild, so
    // callers check the result.
    CHeader* Header() const { return GuildObject<CHeader>(FrameGetChild(ThisFrame(), GUILD_RANKS_CHILD_HEADER)); }
    CPermissionList* Permissions() const {
        return GuildObject<CPermissionList>(FrameGetChild(ThisFrame(), GUILD_RANKS_CHILD_PERMISSIONS));
    }
};

// ----------------------------------------------------------------------------

int32_t GuildRankIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CRankIcon::Proc(hdr, p1, p2);
}
// This and the functions below give other code read access to the widgets through frame ids alone.
// Each returns a neutral value when the frame has no matching object.
FrameId GuildRanksGetBlocks(FrameId page) {
    const CRankList* list = GuildObject<CRankList>(FrameGetChild(page, GUILD_RANKS_CHILD_LIST));
    return list ? list->Blocks() : 0;
}
// Returns 0 when there is no block, which is also the position of a block before SetPosition.
uint32_t GuildRankBlockGetPosition(FrameId block) {
    const CRankListBlock* b = GuildObject<CRankListBlock>(block);
    return b ? b->GetPosition() : 0;
}
FrameId GuildRankBlockGetEntries(FrameId block) {
    const CRankListBlock* b = GuildObject<CRankListBlock>(block);
    return b ? b->List() : 0;
}
const PortalClient::IRole* GuildRankEntryGetRole(FrameId entry) {
    const CRankListEntry* e = GuildObject<CRankListEntry>(entry);
    return e ? e->GetRole() : nullptr;
}
// A missing header reports idle, so the result cannot tell it apart from a header at rest.
uint32_t GuildRankHeaderGetMode(FrameId header) {
    const CHeader* h = GuildObject<CHeader>(header);
    return h ? h->Mode() : GUILD_RANK_HEADER_MODE_IDLE;
}
FrameId GuildRanksGetPermissions(FrameId page) {
    const CPermissionList* list = GuildObject<CPermissionList>(FrameGetChild(page, GUILD_RANKS_CHILD_PERMISSIONS));
    return list ? list->Items() : 0;
}
const Content::CGuildPermissionDef* GuildPermissionEntryGetDef(FrameId entry) {
    const CPermissionListEntry* e = GuildObject<CPermissionListEntry>(entry);
    return e ? e->GetDef() : nullptr;
}
void GuildRankIconSetRole(FrameId icon, PortalClient::IRole* role) {
    if (CRankIcon* i = GuildObject<CRankIcon>(icon))
        i->SetRole(role);
}
// RANK_ICON_COUNT stands both for a missing widget and for an icon that draws nothing.
uint32_t GuildRankIconShown(FrameId icon) {
    const CRankIcon* i = GuildObject<CRankIcon>(icon);
    return i ? i->Shown() : RANK_ICON_COUNT;
}

}  // namespace Ui::GuildRanks

// Defined outside the namespace, unlike the functions above, and forwards every message to the
// page class.
int32_t GuildRanksPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::GuildRanks::CGuildRanks::Proc(hdr, p1, p2);
}
