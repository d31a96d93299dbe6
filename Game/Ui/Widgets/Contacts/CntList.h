/*
 * Declares the widgets of the contacts grid and the interfaces they talk through. Portal
 * notifications about contacts and users arrive at the list, which keeps the filter and search
 * words that decide what is shown and identifies a row by a portal sequence number. A row can
 * stand for a contact or for a plain user, and passes a rename request up to the list through a
 * small notify interface. The cells listen to the portal themselves, hold a reference to their
 * contact and offer a sort value next to their display. User callbacks of a cell converge on its
 * Changed method.
 */
#pragma once
// The contacts list: a grid view with a row per contact of the local user
// and per other known user, filtered by the window's tab and the search
// words, and the contact rows' own cells (status, name with its alias
// editor, looking-for-group mark, location).

#include "Core/Basics/Ref.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

namespace Ui {
namespace Contacts {

// The protected, non-virtual destructor means nobody can delete the list through this interface;
// the frame's owner ends its life. The other interfaces here follow the same rule.
class IList {
public:
    enum EFilter : uint32_t {
        FILTER_CONTACTS = 0,
        FILTER_LOOKING_FOR_GROUP = 1,
        FILTER_FOLLOWERS = 2,
        FILTER_BLOCKED = 3,
    };
    // Number of EFilter values, which run from 0 to 3 without gaps. A new filter has to raise it
    // too, as nothing derives it from the enum.
    static constexpr uint32_t FILTERS = 4;

    // Takes a plain integer rather than EFilter, so the compiler accepts values of FILTERS and
    // above; callers must stay in 0 to 3.
    virtual void SetFilter(uint32_t filter) = 0;
    virtual void SetFilterText(const wchar* text) = 0;

protected:
    ~IList() = default;
};

class IRow {
public:
    // Implemented by the list, so that a row can ask for a rename without knowing the concrete
    // list class.
    class NotifyInterface {
    public:
        virtual void RenameRequested(PortalClient::IContact* contact) = 0;

    protected:
        ~NotifyInterface() = default;
    };
    // A row gets its subject through one of these two setters; IsContactRow later tells which kind
    // it is.
    virtual void SetContact(PortalClient::IContact* contact) = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~IRow() = default;
};

// Whether every search word (split at spaces, quotes keep a phrase) occurs
// in one of the texts, without regard to case; an empty search matches
// everything and empty words are skipped.
bool ContactsMatchWords(const wchar* search, const wchar* const* texts, uint32_t count);

// Each base besides the frame is a callback interface: portal changes, grid events and rename
// requests from rows all land on this one object.
class CList final : public TFrame<CList, IList>,
                    public PortalClient::IContextNotify,
                    public ICtlGridViewNotify,
                    public IRow::NotifyInterface {
public:
    CList();
    ~CList();
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void SetFilter(uint32_t filter) override;
    void SetFilterText(const wchar* text) override;
    void RenameRequested(PortalClient::IContact* contact) override;

    // The raw stored value, FILTER_CONTACTS until a filter has been set.
    uint32_t GetFilter() const { return m_filter; }
    GridView::CCtlGridView* Grid() const;
    // The row ids of contacts and users: their portal sequence numbers.
    static int32_t KeyOf(const PortalClient::IContact* contact);
    // Both overloads give a bare int32_t, so a key alone does not say whether its row belongs to a
    // contact or to a user.
    static int32_t KeyOf(const PortalClient::IUser* user);

    // PortalClient::IContextNotify
    void OnContactAdd(PortalClient::IContact* contact) override;
    void OnContactRemove(PortalClient::IContact* contact) override;
    void OnContactUpdate(PortalClient::IContact* contact) override;
    void OnUserAdd(PortalClient::IUser* user) override;
    void OnUserRemove(PortalClient::IUser* user) override;
    void OnUserStatusChange(PortalClient::IUser* user) override;

private:
    // The row of a contact or user with its row widget; false without one.
    template <typename T>
    bool AddRow(T* subject);
    void AddContactRow(PortalClient::IContact* contact);
    void AddUserRow(PortalClient::IUser* user);
    // Overloaded like KeyOf, because the two kinds of row have different subjects: a contact or
    // just a user.
    void Evaluate(PortalClient::IContact* contact);
    void Evaluate(PortalClient::IUser* user);
    void EvaluateAll();
    // The alias is a separate argument beside the user. The method is const, so testing a row
    // cannot alter the filter or the search text.
    bool Matches(const PortalClient::IUser* user, const wchar* alias) const;

    uint32_t m_filter = FILTER_CONTACTS;
    // Holds the characters themselves instead of the pointer given to SetFilterText. It starts out
    // empty, and an empty search matches everything.
    TFArray<wchar> m_search;
};

class CRow final : public TFrame<CRow, IRow>, public IUserMenuNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void SetContact(PortalClient::IContact* contact) override;
    void SetUser(PortalClient::IUser* user) override;
    void UserMenuNotify0() override;

    // Bit 0 of m_flags marks a contact row: flags of 3 give true, flags of 2 give false. A fresh
    // row has flags 0 and so reads as a user row.
    bool IsContactRow() const { return m_flags & 1; }
    // Returns a reference into the row. Copy the Guid if it must outlast the row or a later change
    // of subject.
    const Guid& GetUserId() const { return m_userId; }

private:
    Guid m_userId{};
    uint32_t m_flags = 0;
};

// The contact cells: slot 0 the sort value, slot 1 SetContact.
class IContactCell {
public:
    virtual void SetContact(PortalClient::IContact* contact) = 0;

protected:
    ~IContactCell() = default;
};

// Shared base of the four cells. The text callback comes from CTextNotifyNone; the name and
// location cells override it, while the status and looking-for-group cells leave it alone.
class CContactCellBase : public PortalClient::IContextNotify, public CTextNotifyNone {
public:
    CContactCellBase();
    ~CContactCellBase();
    // Hands out a raw pointer without giving up the cell's own reference, so a caller that keeps
    // it longer needs a reference of its own.
    PortalClient::IContact* Contact() const { return m_contact.Get(); }
    PortalClient::IUser* User() const;

protected:
    bool IsMine(const PortalClient::IUser* user) const;

    TRef<PortalClient::IContact> m_contact;
};

// Follows the user being added, removed or changing status; all three take the same path through
// Changed.
class CStatusGridCell final : public TFrame<CStatusGridCell, IContactCell>, public CContactCellBase {
public:
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    uint32_t GetSortValue() const;
    void SetContact(PortalClient::IContact* contact) override;
    void OnUserAdd(PortalClient::IUser* user) override { Changed(user); }
    void OnUserRemove(PortalClient::IUser* user) override { Changed(user); }
    void OnUserStatusChange(PortalClient::IUser* user) override { Changed(user); }

private:
    void Changed(PortalClient::IUser* user);
    void Refresh();
};

// Not derived from IContactCell, although it also has SetContact: a name cell cannot be passed
// where an IContactCell is expected.
class INameGridCell {
public:
    virtual void SetContact(PortalClient::IContact* contact) = 0;
    virtual void BeginEdit() = 0;

protected:
    ~INameGridCell() = default;
};

// Besides the user callbacks, this cell overrides OnContactUpdate, since a contact's own data can
// change while its user stays the same.
class CNameGridCell final : public TFrame<CNameGridCell, INameGridCell>, public CContactCellBase {
public:
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    // Writes the sort text into the caller's array, unlike the status and looking-for-group cells,
    // which return a plain value.
    void GetSortValue(TFArray<wchar>* text) const;
    void SetContact(PortalClient::IContact* contact) override;
    void BeginEdit() override;
    void OnTextDecoded(int32_t childCode, uint32_t userValue) override;
    void OnContactUpdate(PortalClient::IContact* contact) override;
    void OnUserCharacterNameChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserAdd(PortalClient::IUser* user) override { Changed(user); }
    void OnUserRemove(PortalClient::IUser* user) override { Changed(user); }
    void OnUserStatusChange(PortalClient::IUser* user) override { Changed(user); }

private:
    void Changed(PortalClient::IUser* user);
    void Refresh();
};

// The sort value is a bool, so sorting by it yields just two groups, with many equal rows inside
// each.
class CLfgGridCell final : public TFrame<CLfgGridCell, IContactCell>, public CContactCellBase {
public:
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    bool GetSortValue() const;
    void SetContact(PortalClient::IContact* contact) override;
    void OnUserAdd(PortalClient::IUser* user) override { Changed(user); }
    void OnUserRemove(PortalClient::IUser* user) override { Changed(user); }
    void OnUserStatusChange(PortalClient::IUser* user) override { Changed(user); }

private:
    void Changed(PortalClient::IUser* user);
    void Refresh();
};

// Listens for location changes in place of status changes: a change of status alone does not reach
// Changed here.
class CLocationGridCell final : public TFrame<CLocationGridCell, IContactCell>, public CContactCellBase {
public:
    void Create(const FrameParam* createParam);
    int32_t NativeSize(FrameParam p1);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void GetSortValue(TFArray<wchar>* text) const;
    void SetContact(PortalClient::IContact* contact) override;
    void OnTextDecoded(int32_t childCode, uint32_t userValue) override;
    void OnUserAdd(PortalClient::IUser* user) override { Changed(user); }
    void OnUserRemove(PortalClient::IUser* user) override { Changed(user); }
    void OnUserLocationChange(PortalClient::IUser* user) override { Changed(user); }

private:
    void Changed(PortalClient::IUser* user);
    void Refresh();
};

// Sort comparisons of the contact columns.
int32_t ContactsCompareStatus(FrameId first, FrameId second);
// Receives frames, not contacts, as do the other comparisons, so the values to compare have to be
// reached from the two frame ids.
int32_t ContactsCompareName(FrameId first, FrameId second);
int32_t ContactsCompareLfg(FrameId first, FrameId second);
int32_t ContactsCompareLocation(FrameId first, FrameId second);

}  // namespace Contacts
}  // namespace Ui
