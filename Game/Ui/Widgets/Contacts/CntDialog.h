#pragma once
// The contacts window (dialog 6): the player's status selector and name
// over the search bar and the contacts list, with one tab per list filter.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

namespace Ui {
namespace Contacts {

enum : int32_t {
    CONTACTS_CHILD_STATUS = 0,
    CONTACTS_CHILD_NAME = 1,
    CONTACTS_CHILD_SEARCH = 2,
    CONTACTS_CHILD_LIST = 3,
};
enum : int32_t {
    OMNI_CHILD_EDIT = 0,
    OMNI_CHILD_ADD = 1,
};
constexpr uint32_t CONTACTS_DIALOG_ID = 6;
// The longest search and the longest account name added from it.
constexpr uint32_t OMNI_SEARCH_CHARS = 64;
constexpr uint32_t OMNI_READ_CHARS = 72;

class IOmniNotify {
public:
    virtual void FilterTextChanged(const wchar* text) = 0;

protected:
    ~IOmniNotify() = default;
};

class IOmni {
protected:
    ~IOmni() = default;
};

// The search bar: an edit box that filters the list, and a button that asks
// for the typed account as a contact.
class COmni final : public TFrame<COmni, IOmni> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void ReadText(wchar* text) const;
    void TextEdited();
    void AddPressed();
};

class IContacts {
protected:
    ~IContacts() = default;
};

class CContacts final : public TFrame<CContacts, IContacts>, public CTextNotifyNone, public IOmniNotify {
public:
    CContacts() : m_dialog(CONTACTS_DIALOG_ID) {}
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void FilterTextChanged(const wchar* text) override;

private:
    CDialogBase m_dialog;
};

}  // namespace Contacts
}  // namespace Ui
