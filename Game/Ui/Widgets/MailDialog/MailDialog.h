/*
 * Declares the frames of the mail window and the narrow interfaces between them. Calls go down
 * from the dialog to a page through the page's interface and come back up through a notify
 * interface the dialog implements. Item slots for sending are driven by control messages instead.
 * Frames that listen to the mail context or the inventory hold it by raw pointer and override the
 * notice that announces its end.
 */
#pragma once
// The mail window: the inbox beside either the compose page or the read
// page of one parcel. Other windows hand items and recipients to the open
// window through Ui::IMailDialogFrame.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

struct FrameDragMsg;
struct FrameLayoutRec;
struct FrameNotifyRec;

namespace ItemClient {
class IItem;
}

namespace Ui {

// Implemented by CMailDialogFrame, where each call first brings the compose page to the front. The
// protected, non-virtual destructor keeps callers from deleting the window through this interface;
// the other interfaces below do the same.
class IMailDialogFrame {
public:
    virtual void AddItem(ItemClient::IItem* item) = 0;
    virtual void SetRecipient(const Guid& recipientId, const wchar* name) = 0;
    virtual void SetRecipientName(const wchar* name) = 0;

protected:
    ~IMailDialogFrame() = default;
};

namespace Mail {

// Child codes need to be unique only under one parent, so the groups below can all use the same
// small numbers.
enum : int32_t {
    MAIL_CHILD_COMPOSE_BUTTON = 0,
    MAIL_CHILD_COMPOSE = 1,
    MAIL_CHILD_INBOX = 2,
    MAIL_CHILD_READ = 3,
};

enum : int32_t {
    READ_CHILD_DELETE = 0,
    READ_CHILD_NEXT = 1,
    READ_CHILD_PAY = 2,
    READ_CHILD_PREVIOUS = 3,
    READ_CHILD_REPLY = 4,
    READ_CHILD_RETURN = 5,
    READ_CHILD_TAKE_ALL = 6,
    READ_CHILD_ERROR = 7,
    // A code ending in FIRST starts a run: 8 to 11 are free for this one, 12 to 16 for the next
    // and 17 to 22 for the slots. Adding a member means moving all that follows.
    READ_CHILD_DIVIDER_FIRST = 8,
    READ_CHILD_VDIVIDER_FIRST = 12,
    READ_CHILD_SLOT_FIRST = 17,
    READ_CHILD_COINS = 23,
    READ_CHILD_SECOND_AMOUNT = 24,
    READ_CHILD_BODY = 25,
    READ_CHILD_SENDER = 26,
    READ_CHILD_COUNTER = 27,
    READ_CHILD_NEXT_LABEL = 28,
    READ_CHILD_PREVIOUS_LABEL = 29,
    READ_CHILD_SUBJECT = 30,
    READ_CHILD_AGE = 32,
};

enum : int32_t {
    COMPOSE_CHILD_CLEAR = 0,
    COMPOSE_CHILD_COD_ON = 1,
    COMPOSE_CHILD_COD_OFF = 2,
    COMPOSE_CHILD_SEND = 3,
    // Not made in Create; MailResponse passes this code when it puts up the result of a send.
    COMPOSE_CHILD_ERROR = 4,
    // Three dividers use 5, 6 and 7. The body follows at 8, so a fourth would collide with it.
    COMPOSE_CHILD_DIVIDER_FIRST = 5,
    COMPOSE_CHILD_BODY = 8,
    COMPOSE_CHILD_COINS = 9,
    COMPOSE_CHILD_RECIPIENT = 10,
    COMPOSE_CHILD_SUBJECT = 11,
    // Six codes, 12 to 17, lie before the wallet at 18, and ChildNotify accepts exactly this
    // range. More slots would need new numbers and a wider test.
    COMPOSE_CHILD_SLOT_FIRST = 12,
    COMPOSE_CHILD_WALLET = 18,
    COMPOSE_CHILD_NOTE = 19,
};

enum : int32_t {
    INBOX_ROW_CHILD_ICON = 1,
    INBOX_ROW_CHILD_SENDER = 2,
    INBOX_ROW_CHILD_SUBJECT = 3,
    INBOX_ROW_CHILD_AGE = 4,
};

constexpr uint32_t MAIL_ITEM_SLOTS_SHOWN = 5;
constexpr uint32_t MAIL_SOUND_OPEN = 123;
constexpr uint32_t MAIL_SOUND_SENT = 125;
constexpr uint32_t MAIL_SOUND_FAILED = 153;
constexpr uint32_t MAIL_ICON_TEMPLATE = 37561;
constexpr uint32_t MAIL_ICON_TEMPLATE_FLAGGED = 356504;
constexpr uint32_t MAIL_ICON_READ = 111374;
constexpr uint32_t MAIL_ICON_UNREAD = 111369;
constexpr float MAIL_READ_OPACITY = 0.3f;
// Send slot control messages.
enum : uint32_t {
    // The answer is written through the second parameter, which must point at an item pointer; an
    // empty slot yields null.
    SEND_SLOT_MSG_GET_ITEM = 71,
    SEND_SLOT_MSG_CLEAR = 72,
    // The item travels in the first parameter. Null is ignored, so this message cannot empty a
    // slot.
    SEND_SLOT_MSG_SET_ITEM = 73,
};

// The text of a read-page result (0 for success, which shows nothing).
uint32_t ReadResultText(uint32_t result);
// The text of a send result.
uint32_t ComposeResultText(uint32_t result);
// The envelope of an inbox row.
uint32_t InboxEnvelopeIcon(const MailClient::IParcel* parcel);

// The way up from the inbox: the dialog answers by showing the read page with the given parcel.
class IInboxPageFrameNotify {
public:
    virtual void OpenParcel(MailClient::IParcel* parcel) = 0;

protected:
    ~IInboxPageFrameNotify() = default;
};

// The way up from the read page. Both calls end with the compose page in front, and Reply also
// clears it and fills in the sender's name.
class IReadPageFrameNotify {
public:
    virtual void ClosePage() = 0;
    virtual void Reply(MailClient::IParcel* parcel) = 0;

protected:
    ~IReadPageFrameNotify() = default;
};

class IInboxPageFrame {
protected:
    ~IInboxPageFrame() = default;
};

class IReadPageFrame {
public:
    virtual void SetParcel(MailClient::IParcel* parcel) = 0;

protected:
    ~IReadPageFrame() = default;
};

// The dialog obtains this through ShowCompose, so the page has already been shown when one of
// these calls arrives.
class IComposePageFrame {
public:
    virtual void AddItem(ItemClient::IItem* item) = 0;
    virtual void Reply(MailClient::IParcel* parcel) = 0;
    // Carries an id along with the name. The id lasts until the recipient text is next changed.
    virtual void SetRecipient(const Guid& recipientId, const wchar* name) = 0;
    virtual void SetRecipientName(const wchar* name) = 0;

protected:
    ~IComposePageFrame() = default;
};

class IReceiveItemSlotFrame {
public:
    virtual void SetPlain(bool plain) = 0;
    // Takes ids, not pointers, unlike the send slot, which keeps the item itself.
    virtual void SetItem(uint32_t parcelId, uint32_t itemId) = 0;

protected:
    ~IReceiveItemSlotFrame() = default;
};

class ISendItemSlotFrame {
protected:
    ~ISendItemSlotFrame() = default;
};

// Besides being a frame, this is the callback target of the inbox and the read page. It keeps no
// parcel or item of its own and passes each one on to a page.
class CMailDialogFrame final : public TFrame<CMailDialogFrame, IMailDialogFrame>,
                               public IInboxPageFrameNotify,
                               public IReadPageFrameNotify,
                               public CDialogBase {
public:
    CMailDialogFrame() : CDialogBase(DIALOG_MAIL) {}
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void AddItem(ItemClient::IItem* item) override;
    void SetRecipient(const Guid& recipientId, const wchar* name) override;
    void SetRecipientName(const wchar* name) override;
    void OpenParcel(MailClient::IParcel* parcel) override;
    void ClosePage() override;
    void Reply(MailClient::IParcel* parcel) override;

private:
    // Returns the compose page after showing it, or null if there is none.
    IComposePageFrame* ShowCompose();
    void Layout(const FrameLayoutRec& rec);
};

class CInboxPageFrame final : public TFrame<CInboxPageFrame, IInboxPageFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    // The frame list of the inbox's rows.
    FrameId GetList() const;
};

// Listens to the mail context by itself, so arriving parcels reach the list without passing
// through the dialog.
class CInboxList final : public TCtlInstance<CInboxList>, public MailClient::IContextNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    CInboxList();
    ~CInboxList();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    FrameId GetList() const;

    void Shutdown() override;
    void ParcelAdded(MailClient::IParcel* parcel) override;

private:
    void Rebuild();
    MailClient::IContext* m_mailContext = nullptr;
};

class CEntryFrame final : public TCtlInstance<CEntryFrame>, public MailClient::IContextNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    CEntryFrame();
    ~CEntryFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    MailClient::IParcel* GetParcel() const { return m_parcel; }
    // True while the entry still holds a mail context.
    bool IsAttached() const { return m_mailContext != nullptr; }

    void Shutdown() override;
    void ParcelRemoved(MailClient::IParcel* parcel, uint32_t index) override;
    void ParcelRead(MailClient::IParcel* parcel) override;

private:
    void RefreshIcon();
    void Detach();
    // A raw pointer that the entry does not own; ParcelRemoved is the notice that a parcel is
    // going.
    MailClient::IParcel* m_parcel = nullptr;
    MailClient::IContext* m_mailContext = nullptr;
    uint32_t m_mouseOver = 0;
};

class CReceiveItemSlotFrame final : public TFrame<CReceiveItemSlotFrame, IReceiveItemSlotFrame>,
                                    public MailClient::IContextNotify {
public:
    CReceiveItemSlotFrame();
    ~CReceiveItemSlotFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetPlain(bool plain) override;
    void SetItem(uint32_t parcelId, uint32_t itemId) override;
    uint32_t GetItemId() const { return m_itemId; }
    uint32_t GetParcelId() const { return m_parcelId; }
    const Content::CItemDef* GetItemDef() const { return m_itemDef; }
    // Plain is the bit of value 2 in m_flags: 2 and 3 count as plain, 1 does not.
    bool IsPlain() const { return (m_flags & 2u) != 0; }

    void Shutdown() override;
    void ParcelItemTaken(MailClient::IParcel* parcel, uint32_t itemId) override;
    void ParcelItemCountChanged(MailClient::IParcel* parcel, uint32_t itemId, uint32_t count) override;

private:
    void Update();
    uint32_t m_flags = 0;
    const Content::CItemDef* m_itemDef = nullptr;
    // All bits set is the starting value of both ids, so 0 must not be taken for unset.
    uint32_t m_itemId = 0xFFFFFFFFu;
    uint32_t m_parcelId = 0xFFFFFFFFu;
    MailClient::IContext* m_mailContext = nullptr;
};

class CReadPageFrame final : public TFrame<CReadPageFrame, IReadPageFrame>,
                             public MailClient::IContextNotify,
                             public CharClient::IInventoryNotify {
public:
    CReadPageFrame();
    ~CReadPageFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void SetParcel(MailClient::IParcel* parcel) override;
    MailClient::IParcel* GetParcel() const { return m_parcel; }
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
    // A list, because several requests can be open at once, whereas the compose page remembers
    // only its latest.
    const TFArray<uint32_t>& GetPendingRequests() const { return m_pendingRequests; }

    void Shutdown() override;
    void ParcelRemoved(MailClient::IParcel* parcel, uint32_t index) override;
    void ParcelAmountsChanged(MailClient::IParcel* parcel) override;
    void Reserved4() override {}
    void ParcelItemTaken(MailClient::IParcel* parcel, uint32_t itemId) override;
    void MailResponse(uint32_t requestId, uint32_t response, uint32_t value) override;

private:
    void Refresh();
    void Step(int32_t delta);
    void TakeAll();
    void Pend(uint32_t requestId);
    // This cast fits only if the creator passed a pointer of exactly this interface type, as
    // CMailDialogFrame::Create does.
    IReadPageFrameNotify* Owner() const { return static_cast<IReadPageFrameNotify*>(GetNotify()); }

    MailClient::IParcel* m_parcel = nullptr;
    MailClient::IContext* m_mailContext = nullptr;
    TFArray<uint32_t> m_pendingRequests;
    bool m_scenePlaying = false;
};

// Holds at most one item for the mail being written. Attaching does not move the item: it stays in
// the inventory, and the slot listens there to learn when it leaves.
class CSendItemSlotFrame final : public TFrame<CSendItemSlotFrame, ISendItemSlotFrame>,
                                 public CharClient::IInventoryNotify {
public:
    CSendItemSlotFrame();
    ~CSendItemSlotFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    ItemClient::IItem* GetItem() const { return m_item; }

    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    // The one place that changes m_item. Assigning the member directly would leave the picture and
    // the page behind.
    void SetItem(ItemClient::IItem* item);
    void UpdateOverlay();
    int32_t DragQuery(const FrameDragMsg& msg) const;

    // Not owned; null means the slot is empty.
    ItemClient::IItem* m_item = nullptr;
    CharClient::IInventory* m_inventory = nullptr;
    // True from a press until the button is released or a drag begins, so one press starts at most
    // one drag.
    bool m_pressed = false;
    bool m_dragOver = false;
    // Meaningful only while m_pressed is set.
    Vec2 m_pressPoint = {0.0f, 0.0f};
};

// Watches two sources: the mail context for answers to sent mail and the inventory for the coin
// balance. Either may be null, and the methods test before calling into it.
class CComposePageFrame final : public TFrame<CComposePageFrame, IComposePageFrame>,
                                public MailClient::IContextNotify,
                                public CharClient::IInventoryNotify {
public:
    CComposePageFrame();
    ~CComposePageFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void AddItem(ItemClient::IItem* item) override;
    void Reply(MailClient::IParcel* parcel) override;
    void SetRecipient(const Guid& recipientId, const wchar* name) override;
    void SetRecipientName(const wchar* name) override;
    const Guid& GetRecipientId() const { return m_recipientId; }
    uint32_t GetRequestId() const { return m_requestId; }
    void Send();
    void Clear();
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
    // The coin marker's quad in the page's content: 48 square, beside the
    // coin input's right edge, level with its top.
    RectF GetCoinMarkerRect() const;

    void Shutdown() override;
    void MailResponse(uint32_t requestId, uint32_t response, uint32_t value) override;
    void OnCoinsChanged(CharClient::ICharacter* character, uint32_t oldCoins) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    void DrawCoinMarker() const;
    void Focus(int32_t childCode) const;

    // Number of the latest request made by Send; answers with another number are ignored.
    uint32_t m_requestId = 0;
    MailClient::IContext* m_mailContext = nullptr;
    CharClient::IInventory* m_inventory = nullptr;
    // Selects how the coin marker is drawn: 1 gives the flipped version, other values the upright
    // one.
    uint32_t m_codToggle = 0;
    // Empty unless SetRecipient supplied an id and the recipient text has not been changed since.
    Guid m_recipientId = {};
};

}  // namespace Mail
}  // namespace Ui
