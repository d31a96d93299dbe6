/*
 * Pairs each kind of list cell with a narrow interface, so that a row can hand over a user and a
 * sort can read a value without knowing the frame class behind it. Data enters through SetUser, or
 * SetMember for the rank cell; after that, notification overrides keep the cell current. The
 * column comparisons receive two frame ids, and UserCellCompare turns such ids back into typed
 * cells before comparing them. Cells that hold the user in a TRef keep it referenced, while those
 * with a plain IUser pointer also override OnUserRemove, because nothing else would tell them the
 * pointer is about to go stale.
 */
#pragma once
// The cells of the social lists: each shows one property of a portal user
// in one column of a contacts or guild roster row, follows the portal's
// events for it, tells its owner (the grid row, Ui::ICtlGridCellNotify) when
// the value changed and offers a sort value. The roster's column table
// binds each column to its sort comparison.

#include "Core/Basics/Ref.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

namespace Ui::User {

// The sort value is a plain number here; the text cells below fill an array instead, and the rank
// cell returns a role pointer.
class IStatusGridCell {
public:
    virtual uint32_t GetSortValue() const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    // Protected and non-virtual, so code holding just the interface cannot delete the cell through
    // it. The same pattern is used by the other cell interfaces.
    ~IStatusGridCell() = default;
};

// TFrame takes the class itself and its interface as arguments, which makes the frame the
// interface's implementation. The portal listener is a second, separate base, so a pointer to the
// cell and a pointer to its IContextNotify part need not be the same address.
class CStatusGridCell final : public TFrame<CStatusGridCell, IStatusGridCell>, public PortalClient::IContextNotify {
public:
    CStatusGridCell();
    // The cell object is itself the listener, so a registration of it with the portal must end
    // before the object does. This holds for the other notify cells too.
    ~CStatusGridCell();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    // Returns the cached number, so sorting many rows does not query the portal for each
    // comparison. The cache must therefore be updated before the row is told of a change, or a
    // sort started by that notice would use the old status.
    uint32_t GetSortValue() const override { return m_status; }
    void SetUser(PortalClient::IUser* user) override;
    void OnUserStatusChange(PortalClient::IUser* user) override;

private:
    TRef<PortalClient::IUser> m_user;
    // Starts at 4, which is none of the values 0 to 3 that UserStatusSortWeight ranks, so a cell
    // without a status yet falls into the last group.
    uint32_t m_status = 4;
};

class INameGridCell {
public:
    // Fills the caller's array rather than returning a pointer, so the caller owns the characters
    // and they stay valid after the cell's text changes.
    virtual void GetSortValue(TFArray<wchar>* text) const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~INameGridCell() = default;
};

// Unlike the other user cells, this one does not listen to the portal context. Changes reach it
// through SetUser and through OnTextDecoded, the callback of its text child.
class CNameGridCell final : public TFrame<CNameGridCell, INameGridCell>, public CTextNotifyNone {
public:
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void GetSortValue(TFArray<wchar>* text) const override;
    void SetUser(PortalClient::IUser* user) override;
    // The displayed text, and with it the sort value, can settle separately from SetUser, so a
    // sort made in between may see a different text.
    void OnTextDecoded(int32_t childCode, uint32_t userValue) override;

private:
    TRef<PortalClient::IUser> m_user;
};

class ILfgGridCell {
public:
    virtual uint32_t GetSortValue() const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~ILfgGridCell() = default;
};

class CLfgGridCell final : public TFrame<CLfgGridCell, ILfgGridCell>,
                           public PortalClient::IContextNotify,
                           public CTextNotifyNone {
public:
    CLfgGridCell();
    ~CLfgGridCell();
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    // Not an inline getter of a cached number as in the status cell: the class stores nothing but
    // the user, so the answer has to be worked out on request.
    uint32_t GetSortValue() const override;
    void SetUser(PortalClient::IUser* user) override;
    // Status, character name and add events share one path, Changed, so the three cannot drift
    // apart in how they update the cell.
    void OnUserStatusChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserCharacterNameChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserAdd(PortalClient::IUser* user) override { Changed(user); }

private:
    void Changed(PortalClient::IUser* user);
    void Show();

    TRef<PortalClient::IUser> m_user;
};

// The location and shard cells: one text in child 0.
class ILocationGridCell {
public:
    virtual void GetSortValue(TFArray<wchar>* text) const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~ILocationGridCell() = default;
};

class CLocationGridCell final : public TFrame<CLocationGridCell, ILocationGridCell>,
                                public PortalClient::IContextNotify,
                                public CTextNotifyNone {
public:
    CLocationGridCell();
    ~CLocationGridCell();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void GetSortValue(TFArray<wchar>* text) const override;
    void SetUser(PortalClient::IUser* user) override;
    void OnUserLocationChange(PortalClient::IUser* user) override;
    // Portal events and text decoding are two separate triggers: the first says the location
    // differs, the second that the child's text is ready.
    void OnTextDecoded(int32_t childCode, uint32_t userValue) override;

private:
    TRef<PortalClient::IUser> m_user;
};

class IShardGridCell {
public:
    virtual void GetSortValue(TFArray<wchar>* text) const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~IShardGridCell() = default;
};

class CShardGridCell final : public TFrame<CShardGridCell, IShardGridCell>,
                             public PortalClient::IContextNotify,
                             public CTextNotifyNone {
public:
    CShardGridCell();
    ~CShardGridCell();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void GetSortValue(TFArray<wchar>* text) const override;
    void SetUser(PortalClient::IUser* user) override;
    void OnUserShardChange(PortalClient::IUser* user) override;
    void OnTextDecoded(int32_t childCode, uint32_t userValue) override;

private:
    TRef<PortalClient::IUser> m_user;
};

class IAchPointsGridCell {
public:
    virtual uint32_t GetSortValue() const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~IAchPointsGridCell() = default;
};

class CAchPointsGridCell final : public TFrame<CAchPointsGridCell, IAchPointsGridCell>,
                                 public PortalClient::IContextNotify,
                                 public CTextNotifyNone {
public:
    CAchPointsGridCell();
    ~CAchPointsGridCell();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetSortValue() const override { return m_points; }
    void SetUser(PortalClient::IUser* user) override;
    void OnUserAchievementChange(PortalClient::IUser* user) override;
    // Needed because m_user is not a counted reference; keeping it past this event would leave a
    // dangling pointer.
    void OnUserRemove(PortalClient::IUser* user) override;

private:
    void Refresh();

    // A cell without a user reports 0, the same number as a user with zero points, so the sort
    // value alone cannot tell the two apart.
    uint32_t m_points = 0;
    PortalClient::IUser* m_user = nullptr;
};

class ICraftGridCell {
public:
    // Two sort keys instead of one, so that rows can be grouped by discipline and ordered by
    // rating within it.
    virtual uint32_t GetSortDiscipline() const = 0;
    virtual uint32_t GetSortRating() const = 0;
    // The index picks which of the user's disciplines the cell shows, so one class can serve
    // several craft columns, each passing its own index.
    virtual void SetUser(PortalClient::IUser* user, uint32_t disciplineIndex) = 0;

protected:
    ~ICraftGridCell() = default;
};

class CCraftGridCell final : public TFrame<CCraftGridCell, ICraftGridCell>,
                             public PortalClient::IContextNotify,
                             public CTextNotifyNone {
public:
    CCraftGridCell();
    ~CCraftGridCell();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    uint32_t GetSortDiscipline() const override { return m_discipline; }
    uint32_t GetSortRating() const override { return m_rating; }
    void SetUser(PortalClient::IUser* user, uint32_t disciplineIndex) override;
    void OnUserCraftingChange(PortalClient::IUser* user) override;
    void OnUserRemove(PortalClient::IUser* user) override;

private:
    void Refresh();

    uint32_t m_discipline = PortalClient::PORTAL_CRAFTING_NONE;
    // Kept beside the user because OnUserCraftingChange carries no index; Refresh has to know
    // which discipline to read again.
    uint32_t m_disciplineIndex = 0;
    uint32_t m_rating = 0;
    PortalClient::IUser* m_user = nullptr;
};

class ILevelGridCell {
public:
    virtual uint32_t GetSortValue() const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~ILevelGridCell() = default;
};

class CLevelGridCell final : public TFrame<CLevelGridCell, ILevelGridCell>,
                             public PortalClient::IContextNotify,
                             public CTextNotifyNone {
public:
    CLevelGridCell();
    ~CLevelGridCell();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetSortValue() const override { return m_level; }
    void SetUser(PortalClient::IUser* user) override;
    void OnUserLevelChange(PortalClient::IUser* user) override;
    void OnUserRemove(PortalClient::IUser* user) override;

private:
    void Refresh();

    uint32_t m_level = 0;
    PortalClient::IUser* m_user = nullptr;
};

class IRankGridCell {
public:
    // May be null, as m_role starts that way, so a comparison must check it before reading the
    // role.
    virtual const PortalClient::IRole* GetSortValue() const = 0;
    virtual void SetMember(PortalClient::IUser* member, PortalClient::IGroup* group) = 0;

protected:
    ~IRankGridCell() = default;
};

// Listens to the group rather than to the portal context, since a role belongs to a member within
// one group. It also holds the state of a role menu: candidates, opening, closing and choosing.
class CRankGridCell final : public TFrame<CRankGridCell, IRankGridCell>, public PortalClient::IGroupNotify {
public:
    CRankGridCell();
    ~CRankGridCell();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    const PortalClient::IRole* GetSortValue() const override { return m_role; }
    void SetMember(PortalClient::IUser* member, PortalClient::IGroup* group) override;
    uint32_t GetCandidateCount() const { return m_candidates.Count(); }

    // PortalClient::IGroupNotify
    void OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    // The previous role arrives as characters with a count, not as an IRole, so it cannot be
    // matched against m_role by pointer.
    void OnGroupMemberRoleChange(PortalClient::IGroup* group, PortalClient::IUser* user, const wchar* oldRole,
                                 uint32_t oldChars) override;
    void OnGroupMemberAdd(PortalClient::IGroup* group, PortalClient::IUser* user) override;
    void OnGroupRemove(PortalClient::IGroup* group) override;

private:
    void ShowRole();
    void OpenMenu(float x, float y);
    void CloseMenu();
    void Choose(uint32_t index);

    // A plain pointer to a role that the group can remove while the cell lives; OnGroupRoleRemove
    // is the event that announces it.
    const PortalClient::IRole* m_role = nullptr;
    TRef<PortalClient::IUser> m_member;
    PortalClient::IGroup* m_group = nullptr;
    // Positions in this list are meaningful only while it stays unchanged. Its entries are
    // uncounted pointers as well, so a removed role must not be used through it.
    TFArray<const PortalClient::IRole*> m_candidates;
};

}  // namespace Ui::User

namespace Ui::GuildRoster {

class IRosterProfession {
public:
    virtual uint32_t GetSortValue() const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~IRosterProfession() = default;
};

// Lives in another namespace than the other cells, so the comparisons in Ui::User have to name it
// with its qualifier.
class CRosterProfession final : public TFrame<CRosterProfession, IRosterProfession>,
                                public PortalClient::IContextNotify {
public:
    CRosterProfession();
    ~CRosterProfession();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    uint32_t GetSortValue() const override { return m_profession; }
    void SetUser(PortalClient::IUser* user) override;
    void OnUserProfessionChange(PortalClient::IUser* user) override;
    void OnUserRemove(PortalClient::IUser* user) override;

private:
    uint32_t m_profession = 0;
    PortalClient::IUser* m_user = nullptr;
};

}  // namespace Ui::GuildRoster

namespace Ui::User {

// Sort comparisons of the user cells (see CtlGridSortHandler).
int32_t UserGridCompareStatus(FrameId first, FrameId second);
int32_t UserGridCompareRank(FrameId first, FrameId second);
int32_t UserGridCompareName(FrameId first, FrameId second);
int32_t UserGridCompareText(FrameId first, FrameId second);
int32_t UserGridCompareLevel(FrameId first, FrameId second);
int32_t UserGridCompareProfession(FrameId first, FrameId second);
int32_t UserGridCompareCraft(FrameId first, FrameId second);
int32_t UserGridComparePoints(FrameId first, FrameId second);

// The sort weight of a status: 2 and 3 first, then 0, then 1, others last.
uint32_t UserStatusSortWeight(uint32_t status);

// Shared by the cells of the social lists (these and the contacts list's).
// Tells the cell's row (its notify pointer) that its value changed.
void UserCellTellRow(void* notify);
// Answers a native size query with the size.
void UserCellFixedSize(FrameParam p1, Vec2 size);
// The looking-for-group mark over the content rect.
void UserCellDrawLfgMark(FrameId cell, FrameParam p1);
// Child 0 measured within the text cells' width and the query's height.
void UserCellMeasureText(FrameId cell, FrameParam p1);
// The decoded text of child 0.
void UserCellText(FrameId cell, TFArray<wchar>* text);
// The natural order of the child 0 texts; with emptyLast an empty text
// sorts after a non-empty one.
bool UserCellCompareTexts(FrameId first, FrameId second, bool emptyLast);
// Two cells of class C by the comparison; a row without its cell (or with
// a cell of another class) sorts after a row with one.
template <typename C, typename F>
bool UserCellCompare(FrameId first, FrameId second, F present) {
    // The class check comes before FromFrameId because a column's frame id may be 0 or belong to a
    // different class, and treating such a frame as C would read the wrong object.
    const C* a = first && FrameHasClass(first, &C::Proc) ? C::FromFrameId(first) : nullptr;
    const C* b = second && FrameHasClass(second, &C::Proc) ? C::FromFrameId(second) : nullptr;
    // True means the first row belongs after the second. With first missing and second present it
    // gives true, the swapped pair gives false, and two missing cells give false both ways, so
    // they count as equal.
    if (!a || !b)
        return !a && b;
    // The result is converted to bool, so the comparison passed in must answer "first goes after
    // second". A three-way result would not work, since -1 also converts to true.
    return present(*a, *b);
}

// Column flags the grid view reads.
constexpr uint32_t USER_COLUMN_FLAG_SHARE_WIDTH = 1;
// The flags are separate bits and can be combined: 1 | 4 = 5 sets the shared width and right flags
// together.
constexpr uint32_t USER_COLUMN_FLAG_CENTER = 2;
constexpr uint32_t USER_COLUMN_FLAG_RIGHT = 4;

// A column of the guild roster, in the order the roster walks them.
struct UserGridColumn {
    // Identifies the column independently of its place in the table; the place only sets the
    // walking order.
    uint32_t columnId;
    CtlGridSortHandler compare;
    bool textHeader;
    uint32_t flags;
    bool headerIcon;
};
// Fixes the array's size for the declaration and definition alike. A definition with fewer entries
// still compiles and leaves the rest zeroed, with no comparison set, so change this count together
// with the table.
constexpr uint32_t USER_ROSTER_COLUMNS = 10;
extern const UserGridColumn USER_ROSTER_COLUMN_TABLE[USER_ROSTER_COLUMNS];

}  // namespace Ui::User
