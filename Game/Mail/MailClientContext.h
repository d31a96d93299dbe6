#pragma once
// Mail: the parcels of the player's mailbox (letters with attached items,
// coins, a second amount and cash on delivery) as the server announces them,
// the trading post's pick-up box, and the player's send, take, pay, return,
// delete and sell requests. The context lives in module slot 32; the mail
// window, the trading post and the web-browser bridge use it. Client thread
// only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"

namespace Content {
struct CMailDef;
}
namespace ItemClient {
class IItem;
}

namespace MailClient {

constexpr uint32_t PARCEL_FLAG_SYSTEM_NOTICE = 0x02;
constexpr uint32_t PARCEL_FLAG_ACCOUNT_UPGRADE = 0x04;
constexpr uint32_t PARCEL_FLAG_STORE_DELIVERY = 0x08;
constexpr uint32_t PARCEL_FLAG_READ = 0x10;
constexpr uint32_t PARCEL_FLAG_NO_REPLY = 0x20;
constexpr uint32_t PARCEL_FLAG_NO_RETURN = 0x40;
constexpr uint32_t PARCEL_FLAG_CINEMATIC = 0x80;

constexpr uint32_t MAIL_COD_FLAG = 0x80000000u;
constexpr uint32_t MAIL_ITEM_SLOTS = 5;
constexpr uint32_t MAIL_SENDER_CHARS = 20;
constexpr uint32_t MAIL_SUBJECT_CHARS = 64;
constexpr uint32_t MAIL_SEND_SUBJECT_CHARS = 32;
constexpr uint32_t MAIL_BODY_CHARS = 576;
constexpr uint32_t MAIL_SEND_BODY_CHARS = 512;

// Server responses 0 to 11.
constexpr uint32_t MAIL_RESPONSE_SUCCESS = 0;
constexpr uint32_t MAIL_RESPONSES = 12;
// The response's name; "Unknown" for a code past the table.
const char* GetResponseName(uint32_t response);

// An attached or waiting item: its definition id, stack count and a value
// the client only keeps.
struct MailItem {
    uint32_t itemDefId;
    uint32_t count;
    uint32_t third;
};

// A letter to send.
struct Mail {
    Guid recipientId;
    const wchar* recipientName;
    const wchar* subject;
    const wchar* body;
    uint32_t coins;
    bool cashOnDelivery;
    ItemClient::IItem* items[MAIL_ITEM_SLOTS];
};

class IParcel {
public:
    // The coins without the cash-on-delivery bit.
    virtual uint32_t GetCoins() const = 0;
    virtual uint32_t GetSecondAmount() const = 0;
    // Null past the items or for an id without its record.
    virtual const MailItem* GetItem(uint32_t index) const = 0;
    virtual uint32_t GetItemId(uint32_t index) const = 0;
    virtual uint32_t GetItemCount() const = 0;
    virtual const wchar* GetBodyRaw() const = 0;
    virtual const wchar* GetBodyText() const = 0;
    virtual uint32_t GetParcelId() const = 0;
    virtual const Content::CMailDef* GetMailDef() const = 0;
    virtual const wchar* GetSenderRaw() const = 0;
    virtual const wchar* GetSenderText() const = 0;
    virtual const wchar* GetSubjectRaw() const = 0;
    virtual const wchar* GetSubjectText() const = 0;
    virtual bool IsCod() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual uint32_t GetSendTime() const = 0;
    virtual uint32_t GetSkuId() const = 0;
    // The requests return their request id (0: not sent).
    virtual void MarkRead() = 0;
    virtual uint32_t Delete() = 0;
    virtual uint32_t SendRequest60() = 0;
    virtual uint32_t TakeCoins() = 0;
    virtual uint32_t TakeSecondAmount() = 0;
    virtual uint32_t TakeItem(uint32_t index) = 0;
    virtual uint32_t PayCod() = 0;
    virtual uint32_t ReturnToSender() = 0;

protected:
    ~IParcel() = default;
};

// The observers of the context; every operation defaults to nothing.
class IContextNotify {
public:
    // Every observer removes itself here.
    virtual void Shutdown() {}
    virtual void ParcelAdded(IParcel* parcel) { (void)parcel; }
    virtual void ParcelRemoved(IParcel* parcel, uint32_t index) { (void)parcel, (void)index; }
    virtual void ParcelAmountsChanged(IParcel* parcel) { (void)parcel; }
    virtual void Reserved4() {}
    virtual void ParcelItemTaken(IParcel* parcel, uint32_t itemId) { (void)parcel, (void)itemId; }
    virtual void ParcelItemCountChanged(IParcel* parcel, uint32_t itemId, uint32_t count) {
        (void)parcel, (void)itemId, (void)count;
    }
    virtual void ParcelRead(IParcel* parcel) { (void)parcel; }
    virtual void MailResponse(uint32_t requestId, uint32_t response, uint32_t value) {
        (void)requestId, (void)response, (void)value;
    }
    virtual void TradingPostChanged() {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual IParcel* GetParcelByIndex(uint32_t index) = 0;
    virtual IParcel* GetParcel(uint32_t parcelId) = 0;
    virtual uint32_t GetParcelCount() = 0;
    virtual int32_t FindParcelIndex(uint32_t parcelId) = 0;
    virtual bool CanSellItem(const ItemClient::IItem* item) = 0;
    virtual const MailItem* GetTradingPostItem(uint32_t index) = 0;
    virtual uint32_t GetTradingPostCoins() = 0;
    virtual uint32_t GetTradingPostItemCount() = 0;
    virtual void RequestTradingPostPickup() = 0;
    // Tells the observers (each removes itself), then empties the mailbox.
    virtual void Shutdown() = 0;
    virtual uint32_t DeleteParcel(uint32_t parcelId) = 0;
    // The request id; 0 when nothing was sent.
    virtual uint32_t SendMail(const Mail& mail) = 0;
    virtual bool SellItem(ItemClient::IItem* item, uint32_t count, uint32_t unitPrice, uint32_t* requestId) = 0;
    virtual void AddNotify(IContextNotify* listener) = 0;
    virtual void RemoveNotify(IContextNotify* listener) = 0;
    virtual ~IContext() = default;
};

// Test seam of MailClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace MailClient

// The mail context of the thread's module table (slot 32), or null.
inline MailClient::IContext* MailClientContext() {
    if (MailClient::s_contextOverride)
        return MailClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<MailClient::IContext*>(prop->slot[PROP_SLOT_MAIL_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void MailClientContextSet(MailClient::IContext* context) {
    MailClient::s_contextOverride = context;
}

void* MailClientContextCreate();
void MailClientContextDestroy(void* context);
// Registers the mail messages with the message layer; later calls do nothing.
void MailClientRegisterMsgs();
