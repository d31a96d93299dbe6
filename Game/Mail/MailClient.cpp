/*
 * Assembles parcels from server messages, keeps them with their items and the goods waiting at the
 * trading post, and sends the player's mail requests. Item, body and SKU messages collect in one
 * incoming parcel until a header or template message completes it and announces it to the
 * observers. Parcels and the trading post hold item ids only; the item data sits in one dictionary
 * they share. Requests leave parcel contents alone, which change when the server's messages
 * arrive. Handlers find the context through its module slot and ignore messages when there is
 * none.
 */
#include "Game/Mail/MailClientContext.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/ItemCharRequests.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/TagList/TagList.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace MailClient {

namespace {

// TEXT_LITERAL goes to MarkupQuoteCoded along with a sender's own text; the others are complete
// texts for TextEncodeId, with TEXT_NONE used where there is nothing to show.
constexpr uint32_t TEXT_LITERAL = 49804;
constexpr uint32_t TEXT_NONE = 49789;
constexpr uint32_t TEXT_NOTICE_SENDER = 46602;
constexpr uint32_t TEXT_NOTICE_SUBJECT = 47897;
constexpr uint32_t TEXT_NOTICE_BODY = 46670;
constexpr uint32_t TEXT_STORE_SENDER = 46260;
constexpr uint32_t TEXT_STORE_SUBJECT = 48530;
constexpr uint32_t TEXT_STORE_BODY = 46963;
// A template with this flag (a renown reward) offers no second amount.
constexpr uint32_t MAIL_DEF_FLAG_NO_SECOND_AMOUNT = 0x04;
// The parameter number under which GetBodyText hands the character's name to a template's message.
constexpr uint32_t TEXT_PARAM_PLAYER_NAME = 13;
constexpr uint32_t ITEMS_CAPACITY = 8;

// Indexed by the server's response byte, so the order is fixed: 2 is "InventoryFull". If
// MAIL_RESPONSES grows without a name here, the new entry is a null pointer.
const char* const RESPONSE_NAMES[MAIL_RESPONSES] = {
    "Success",    "ProcessingPreviousMail", "InventoryFull", "CodNotPaid", "BadRecipient", "BadCoins",
    "BadItem",    "Unavailable",            "TimedOut",      "TooLarge",   "IsBlocked",    "RecipientIsSelf",
};

#pragma pack(push, 1)
// The structs are packed because they are sent and read as raw memory and must match the field
// tables further down, field by field. This one takes 2 + 4 + 4 = 10 bytes; with normal alignment
// it would have a gap after msgId and take 12.
struct MsgParcelRequest {
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t requestId;
};
// Also decodes received messages that carry a single dword, such as the trading post's coins;
// parcelId then holds that other value.
struct MsgParcelOnly {
    uint16_t msgId;
    uint32_t parcelId;
};
struct MsgTakeItem {
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t itemId;
    uint32_t requestId;
};
struct MsgSell {
    uint16_t msgId;
    uint32_t requestId;
    uint32_t itemId;
    // Sixteen bits wide, which is why SellItem limits the count before it narrows it.
    uint16_t count;
    uint32_t unitPrice;
};
struct MsgAttach {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t one;
};
struct MsgBody {
    uint16_t msgId;
    // Strings stand in these structs as pointers; the character limit is in the matching
    // MAIL_STRING entry.
    const wchar* body;
};
struct MsgSend {
    uint16_t msgId;
    uint32_t requestId;
    uint8_t recipientId[16];
    const wchar* recipientName;
    const wchar* subject;
    uint32_t coins;
};
struct MsgPickup {
    uint16_t msgId;
    uint32_t value;
};
// Received.
struct MsgItem {
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t itemId;
    uint32_t itemDefId;
    uint32_t third;
    uint16_t count;
};
struct MsgText {
    uint16_t msgId;
    uint32_t parcelId;
    const wchar* text;
};
// Shared by two messages: value is the SKU id in 0x15b and the item id in 0x15f.
struct MsgValue {
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t value;
};
struct MsgHeader {
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t coins;
    uint32_t flags;
    uint32_t sendTime;
    const wchar* sender;
    const wchar* subject;
};
// Carries no strings, because a template parcel takes its sender, subject and message from the
// mail definition.
struct MsgTemplate {
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t templateId;
    uint32_t coins;
    uint32_t secondAmount;
    uint32_t flags;
    uint32_t sendTime;
};
struct MsgCount {
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t itemId;
    uint16_t count;
};
struct MsgResponse {
    uint16_t msgId;
    uint32_t requestId;
    uint8_t response;
    uint32_t value;
};
struct MsgPostItem {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t itemDefId;
    uint32_t third;
    uint16_t count;
};
struct MsgPostCount {
    uint16_t msgId;
    uint32_t itemId;
    uint16_t count;
};
#pragma pack(pop)

// M must be one of the packed structs with msgId filled in, since its bytes go out as they are.
// Without a connection the message is logged and lost, not queued, and the caller is not told.
template <typename M>
void Send(const M& msg) {
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, sizeof(msg), &msg);
    else
        LogPrintf(LOG_ERROR, "Mail: no game connection for message 0x%x", msg.msgId);
}

// A valid literal or "...".
const wchar* LiteralOrDots(const wchar* text) {
    // Null gives the dots too, so the setters can pass on a message's pointer without a check of
    // their own.
    return text && TextValidateLiteral(text) ? text : u"...";
}

// A sender's text (name, subject or body) as plain text; names and subjects
// keep to one line.
const wchar* LiteralText(const wchar* text, uint32_t flags = MARKUP_QUOTE_ONE_LINE) {
    // Null and empty text both become the TEXT_NONE text, so a missing name still shows something.
    return text && *text ? MarkupQuoteCoded(TEXT_LITERAL, text, flags) : TextEncodeId(TEXT_NONE);
}

}  // namespace

const char* GetResponseName(uint32_t response) {
    // The value comes straight from a message, so anything past the table gets a fixed name
    // instead of a read beyond the array.
    return response < MAIL_RESPONSES ? RESPONSE_NAMES[response] : "Unknown";
}

class CContext;

// The context creates, fills and deletes parcels, and listeners only borrow them. Request methods
// send a message and leave the contents alone; the setters and removal methods below apply what
// the server reports. The context must outlive its parcels, because item data, request ids and
// notifications go through it.
class CParcel final : public IParcel {
public:
    CParcel(CContext* context, uint32_t parcelId) : m_context(context), m_parcelId(parcelId) {
        m_itemIds.SetGrowStep(64);
    }

    // The amount and the cash on delivery mark share m_coins: a stored value of MAIL_COD_FLAG |
    // 100 reads as 100 coins here and as true in IsCod.
    uint32_t GetCoins() const override { return m_coins & ~MAIL_COD_FLAG; }
    uint32_t GetSecondAmount() const override {
        // The received amount stays in m_secondAmount; it is merely reported as 0 for such
        // templates.
        return m_mailDef && (m_mailDef->GetFlags() & MAIL_DEF_FLAG_NO_SECOND_AMOUNT) ? 0 : m_secondAmount;
    }
    const MailItem* GetItem(uint32_t index) const override;
    uint32_t GetItemId(uint32_t index) const override {
        // The index has to be valid here, while GetItem answers null for one out of range.
        ASSERTMSG(index < m_itemIds.Count(), "index < m_itemIds.Count()");
        return m_itemIds[index];
    }
    uint32_t GetItemCount() const override { return m_itemIds.Count(); }
    // Null tells that no body message came, which an empty buffer alone could not.
    const wchar* GetBodyRaw() const override { return m_hasBody ? m_body : nullptr; }
    const wchar* GetBodyText() const override;
    uint32_t GetParcelId() const override { return m_parcelId; }
    const Content::CMailDef* GetMailDef() const override { return m_mailDef; }
    const wchar* GetSenderRaw() const override { return m_sender; }
    // The order decides when several marks are set: a system notice wins over the store flags, and
    // both win over a template. The sender's own name is used only when none of them applies, and
    // GetSubjectText follows the same order.
    const wchar* GetSenderText() const override {
        if (m_flags & PARCEL_FLAG_SYSTEM_NOTICE)
            return TextEncodeId(TEXT_NOTICE_SENDER);
        if (m_flags & (PARCEL_FLAG_ACCOUNT_UPGRADE | PARCEL_FLAG_STORE_DELIVERY))
            return TextEncodeId(TEXT_STORE_SENDER);
        if (m_mailDef)
            return ContentTextToString(m_mailDef->m_TextSender);
        return LiteralText(m_sender);
    }
    const wchar* GetSubjectRaw() const override { return m_subject; }
    const wchar* GetSubjectText() const override {
        if (m_flags & PARCEL_FLAG_SYSTEM_NOTICE)
            return TextEncodeId(TEXT_NOTICE_SUBJECT);
        if (m_flags & (PARCEL_FLAG_ACCOUNT_UPGRADE | PARCEL_FLAG_STORE_DELIVERY))
            return TextEncodeId(TEXT_STORE_SUBJECT);
        if (m_mailDef)
            return ContentTextToString(m_mailDef->m_TextSubject);
        return LiteralText(*m_sender || *m_subject ? m_subject : nullptr);
    }
    bool IsCod() const override { return (m_coins & MAIL_COD_FLAG) != 0; }
    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetSendTime() const override { return m_sendTime; }
    uint32_t GetSkuId() const override { return m_skuId; }
    void MarkRead() override;
    // The parcel stays in the list after this call and goes when the server's removal message
    // reaches OnRemoved.
    uint32_t Delete() override { return Request(0x5c); }
    uint32_t SendRequest60() override { return Request(0x60); }
    // GetCoins keeps its value until the server confirms and OnAmountTaken clears it.
    uint32_t TakeCoins() override { return Request(0x61); }
    uint32_t TakeSecondAmount() override { return Request(0xb2); }
    uint32_t TakeItem(uint32_t index) override;
    uint32_t PayCod() override {
        ASSERTMSG(IsCod(), "IsCod()");
        return Request(0x5e);
    }
    uint32_t ReturnToSender() override {
        // The flag comes with the parcel or is set by TakeAmounts and RemoveItemId as the parcel
        // is emptied, so a parcel that could be returned at first may lose that later.
        ASSERTMSG(!(m_flags & PARCEL_FLAG_NO_RETURN), "!m_flags.TestBits(PARCEL_FLAG_NO_RETURN)");
        return Request(0x5f);
    }

    // Copies into the parcel's own buffer, so the message's text is not needed afterwards. A
    // second body for the same parcel replaces the first.
    void SetBody(const wchar* body) {
        StrCopy(m_body, LiteralOrDots(body), MAIL_BODY_CHARS);
        m_hasBody = true;
    }
    void SetHeader(const MsgHeader& msg) {
        StrCopy(m_sender, msg.sender ? msg.sender : u"", MAIL_SENDER_CHARS);
        StrCopy(m_subject, LiteralOrDots(msg.subject), MAIL_SUBJECT_CHARS);
        // Stored with the cash on delivery bit still in it; GetCoins and IsCod separate the two.
        m_coins = msg.coins;
        m_flags = msg.flags;
        m_sendTime = msg.sendTime;
    }
    // Leaves the sender and subject buffers empty. The definition must not be null, which
    // OnTemplate makes sure of, because the text getters recognise a template parcel by it.
    void SetTemplate(const MsgTemplate& msg, const Content::CMailDef* mailDef) {
        m_coins = msg.coins;
        m_secondAmount = msg.secondAmount;
        m_flags = msg.flags;
        m_mailDef = mailDef;
        m_sendTime = msg.sendTime;
    }
    // Emptied of coins, second amount or items.
    void TakeAmounts(bool second) {
        // Setting m_coins to 0 removes the cash on delivery bit along with the amount, so IsCod
        // turns false as well.
        if (second)
            m_secondAmount = 0;
        else
            m_coins = 0;
        if (!m_itemIds.Count())
            m_flags |= PARCEL_FLAG_NO_RETURN;
    }
    // Returns false when the parcel does not hold the item, which OnItemTaken reports. With items
    // 5 and 9 and no coins, removing 5 changes no flag, while removing 9 empties the list and
    // rules out a return; with 40 coins left the flag would stay as it was.
    bool RemoveItemId(uint32_t itemId) {
        for (uint32_t i = 0; i < m_itemIds.Count(); ++i) {
            if (m_itemIds[i] != itemId)
                continue;
            m_itemIds.RemoveAt(i);
            if (!m_itemIds.Count() && !GetCoins())
                m_flags |= PARCEL_FLAG_NO_RETURN;
            // Leaving right after the removal means that the loop never goes on with shifted
            // indices.
            return true;
        }
        return false;
    }

    // Ids only, in order of arrival; each is looked up in the context's m_items. Public because
    // the context fills it while the parcel is incoming.
    TFArray<uint32_t> m_itemIds;
    // 0 means that no SKU message came, and GetBodyText then matches no upgrade.
    uint32_t m_skuId = 0;

private:
    uint32_t Request(uint16_t msgId);

    // Not owned: the context deletes the parcel, never the other way round.
    CContext* m_context;
    uint32_t m_parcelId;
    wchar m_sender[MAIL_SENDER_CHARS] = {};
    wchar m_subject[MAIL_SUBJECT_CHARS] = {};
    wchar m_body[MAIL_BODY_CHARS] = {};
    bool m_hasBody = false;
    uint32_t m_coins = 0;
    uint32_t m_secondAmount = 0;
    uint32_t m_flags = 0;
    uint32_t m_sendTime = 0;
    const Content::CMailDef* m_mailDef = nullptr;
};

// Owns the finished parcels, the one being assembled and the item data. Lookups by id or index see
// finished parcels only, so listeners never meet a half-filled one.
class CContext final : public IContext {
public:
    CContext() : m_items(ITEMS_CAPACITY) {
        m_parcels.SetGrowStep(64);
        m_tradingPostItemIds.SetGrowStep(64);
    }
    // Frees the parcels without telling the listeners; Shutdown is the call that tells them.
    ~CContext() override { ResetMailbox(); }
    // A copy would hold the same parcel pointers and delete them a second time.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    IParcel* GetParcelByIndex(uint32_t index) override {
        ASSERTMSG(index < m_parcels.Count(), "index < m_parcels.Count()");
        return m_parcels[index];
    }
    IParcel* GetParcel(uint32_t parcelId) override { return FindParcel(parcelId); }
    uint32_t GetParcelCount() override { return m_parcels.Count(); }
    // Id 0 stops the loop before the first step, so it is never found even if a parcel carried it.
    int32_t FindParcelIndex(uint32_t parcelId) override {
        for (uint32_t i = 0; parcelId && i < m_parcels.Count(); ++i)
            if (m_parcels[i]->GetParcelId() == parcelId)
                return static_cast<int32_t>(i);
        return -1;
    }
    bool CanSellItem(const ItemClient::IItem* item) override {
        CharClient::IInventory* inventory = CharItemControlledInventory();
        if (!item || !inventory)
            return false;
        // The location type is checked before the inventory is read, so
        // GetLocationInventoryGeneric is asked only for types in the range. The comparison relies
        // on the order of the location constants and includes equipment.
        const uint32_t type = item->GetLocationType();
        if (type < ConstItem::LOCATION_EQUIPMENT || type > ConstItem::LOCATION_INVENTORY_OVERFLOW ||
            item->GetLocationInventoryGeneric().inventory != inventory)
            return false;
        return item->IsItemTradable();
    }
    const MailItem* GetTradingPostItem(uint32_t index) override {
        // Null for an index out of range, and also when the id has no data in m_items.
        return index < m_tradingPostItemIds.Count() ? FindItem(m_tradingPostItemIds[index]) : nullptr;
    }
    uint32_t GetTradingPostCoins() override { return m_tradingPostCoins; }
    uint32_t GetTradingPostItemCount() override { return m_tradingPostItemIds.Count(); }
    void RequestTradingPostPickup() override { Send(MsgPickup{0x7a, 0}); }
    void Shutdown() override {
        // Listeners hear of the shutdown while the parcels still exist. They are expected to
        // remove themselves in that call, since the list must be empty at the end.
        m_notify.ForEach(&IContextNotify::Shutdown);
        ResetMailbox();
        ASSERTMSG(m_notify.IsEmpty(), "m_notify.IsEmpty()");
    }
    uint32_t DeleteParcel(uint32_t parcelId) override {
        CParcel* parcel = FindParcel(parcelId);
        // An unknown parcel returns 0 where the assertion does not stop the program; DeleteParcel
        // itself sends nothing then.
        ASSERTMSG(parcel, "parcel");
        return parcel ? parcel->Delete() : 0;
    }
    uint32_t SendMail(const Mail& mail) override;
    bool SellItem(ItemClient::IItem* item, uint32_t count, uint32_t unitPrice, uint32_t* requestId) override;
    void AddNotify(IContextNotify* listener) override {
        // A listener that is already in the list is not added again, so it hears each event once
        // and one RemoveNotify is enough.
        if (!m_notify.Find(listener).IsValid())
            m_notify.InsertAfter(listener, nullptr);
    }
    void RemoveNotify(IContextNotify* listener) override { m_notify.Remove(listener); }

    // Counts up from 1, which leaves 0 free to mean that no request was made. Parcels, sent mail
    // and listings share the counter, so a response can be matched by number alone.
    uint32_t NextRequestId() { return m_nextRequestId++; }
    template <typename F, typename... A>
    void Notify(F func, A... args) {
        m_notify.ForEach(func, args...);
    }
    const MailItem* FindItem(uint32_t itemId) const { return m_items.Find(itemId); }
    // Does not see the incoming parcel, so a message that changes a parcel has no effect before
    // its header or template arrived.
    CParcel* FindParcel(uint32_t parcelId) const {
        for (uint32_t i = 0; parcelId && i < m_parcels.Count(); ++i)
            if (m_parcels[i]->GetParcelId() == parcelId)
                return m_parcels[i];
        return nullptr;
    }
    // The server's messages; each logs and drops what it cannot apply.
    void OnItem(const MsgItem& msg);
    void OnBody(const MsgText& msg);
    void OnSku(const MsgValue& msg);
    void OnHeader(const MsgHeader& msg);
    void OnTemplate(const MsgTemplate& msg);
    void OnRemoved(uint32_t parcelId);
    void OnAmountTaken(uint32_t parcelId, bool second);
    void OnItemTaken(const MsgValue& msg);
    void OnItemCount(const MsgCount& msg);
    void OnPostItem(const MsgPostItem& msg);
    void OnPostCoins(uint32_t coins) {
        // The message gives the new total, so it replaces the old amount and is not added to it.
        m_tradingPostCoins = coins;
        Notify(&IContextNotify::TradingPostChanged);
    }
    void OnPostItemGone(uint32_t itemId);
    void OnPostCount(const MsgPostCount& msg);

private:
    // The parcel being assembled for this id; null (logged) when another is.
    CParcel* Incoming(uint32_t parcelId);
    void Complete();
    void ResetMailbox();

    TFArray<CParcel*> m_parcels;
    // Shared by parcels and the trading post, so an item id may occur only once across both.
    // OnItem and OnPostItem refuse an id that is already here.
    TDictionary<uint32_t, MailItem> m_items;
    // There is one place for assembly: the messages of two parcels cannot be mixed. Owned here
    // until Complete moves it to m_parcels or deletes it.
    CParcel* m_incomingParcel = nullptr;
    TTagList<IContextNotify> m_notify{MEM_ARENA_DEFAULT};
    uint32_t m_tradingPostCoins = 0;
    uint32_t m_nextRequestId = 1;
    TFArray<uint32_t> m_tradingPostItemIds;
};

//============================================================================
// Parcels
//============================================================================

const MailItem* CParcel::GetItem(uint32_t index) const {
    return index < m_itemIds.Count() ? m_context->FindItem(m_itemIds[index]) : nullptr;
}

const wchar* CParcel::GetBodyText() const {
    // The order matters: a store delivery has one fixed text, while an account upgrade needs a
    // lookup by SKU, so a parcel with both flags gets the delivery text.
    if (m_flags & PARCEL_FLAG_SYSTEM_NOTICE)
        return TextEncodeId(TEXT_NOTICE_BODY);
    if (m_flags & PARCEL_FLAG_STORE_DELIVERY)
        return TextEncodeId(TEXT_STORE_BODY);
    if (m_flags & PARCEL_FLAG_ACCOUNT_UPGRADE) {
        uint32_t iterator = 0;
        // Iterate keeps its position in iterator, which must start at 0, and the loop runs until
        // it gives null.
        while (const Content::IContentDef* def = ContentContext()->Iterate(Content::CCashShopAccountUpgradeDef::TYPE,
                                                                           &iterator)) {
            const auto* upgrade = Content::ContentDefCast<Content::CCashShopAccountUpgradeDef>(def);
            // The test of m_skuId keeps a parcel without a SKU from matching a definition whose
            // own SKU id is 0.
            if (upgrade && m_skuId && upgrade->m_SkuId == m_skuId)
                return ContentTextToString(upgrade->m_TextMailMessage);
        }
        LogPrintf(LOG_ERROR, "Mail: Could not find cashshop account upgrade %u", m_skuId);
        return TextEncodeId(TEXT_NONE);
    }
    if (m_mailDef) {
        const wchar* message = ContentTextToString(m_mailDef->m_TextMessage);
        // Without a character context, a player or a name, the empty string passes through
        // LiteralText and the template receives the TEXT_NONE text as its parameter.
        CharClient::CPlayer* player = CharClientContext() ? CharClientContext()->GetControlledPlayer() : nullptr;
        // The name goes in as coded text: the template takes a coded parameter.
        const wchar* name = LiteralText(player && player->GetName() ? player->GetName() : u"");
        // This branch can return null, when the template has no message, so callers must be ready
        // for it.
        return message ? TextEncodeCodedArgs(message, {TextParamString(TEXT_PARAM_PLAYER_NAME, name)}) : nullptr;
    }
    // Flags of 0 leave out the one-line rule used for names and subjects, and a missing body gives
    // the TEXT_NONE text.
    return LiteralText(GetBodyRaw(), 0);
}

// Common path of the requests that name only a parcel. The id is returned even if Send found no
// connection, so a nonzero result means that the request was numbered, not that it was sent.
uint32_t CParcel::Request(uint16_t msgId) {
    const uint32_t requestId = m_context->NextRequestId();
    Send(MsgParcelRequest{msgId, m_parcelId, requestId});
    return requestId;
}

void CParcel::MarkRead() {
    // Sent on every call, while the local flag and the notification happen only the first time.
    Send(MsgParcelOnly{0x5d, m_parcelId});
    if (m_flags & PARCEL_FLAG_READ)
        return;
    m_flags |= PARCEL_FLAG_READ;
    m_context->Notify(&IContextNotify::ParcelRead, static_cast<IParcel*>(this));
}

uint32_t CParcel::TakeItem(uint32_t index) {
    ASSERTMSG(index < m_itemIds.Count(), "!(itemIndex >= m_itemIds.Count())");
    // Repeats the asserted condition so that a bad index sends nothing where assertions do not
    // stop the program; 0 is the answer then.
    if (index >= m_itemIds.Count())
        return 0;
    const uint32_t requestId = m_context->NextRequestId();
    Send(MsgTakeItem{0x62, m_parcelId, m_itemIds[index], requestId});
    return requestId;
}

//============================================================================
// Requests of the context
//============================================================================

uint32_t CContext::SendMail(const Mail& mail) {
    CharClient::IInventory* inventory = CharItemControlledInventory();
    if (!inventory) {
        LogPrintf(LOG_ERROR, "Mail: no character to send mail from");
        return 0;
    }
    // Every item is checked before the first message goes out, so a mail refused because of its
    // third item leaves no attachments behind at the server. Null entries are empty places and are
    // skipped.
    for (ItemClient::IItem* item : mail.items) {
        if (!item)
            continue;
        const uint32_t type = item->GetLocationType();
        // Mail accepts the three inventory locations only; equipment, which CanSellItem allows, is
        // refused here.
        const bool stored = type == ConstItem::LOCATION_INVENTORY || type == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
                            type == ConstItem::LOCATION_INVENTORY_OVERFLOW;
        if (!item->IsItemMailable() || !stored || item->GetLocationInventoryGeneric().inventory != inventory) {
            LogPrintf(LOG_ERROR, "Mail: item %u cannot be mailed from where it is", item->GetId());
            return 0;
        }
    }
    const uint32_t requestId = NextRequestId();
    // The parts go first and the send message last: a mail with two items goes out as 0x64, 0x64,
    // 0x65, 0x66. Only the last one carries the request id.
    for (ItemClient::IItem* item : mail.items)
        if (item)
            Send(MsgAttach{0x64, item->GetId(), 1});
    wchar body[MAIL_SEND_BODY_CHARS];
    wchar name[MAIL_SENDER_CHARS];
    wchar subject[MAIL_SEND_SUBJECT_CHARS];
    // The copies cut longer texts to the limits of the message fields and turn null into empty
    // text.
    StrCopy(body, mail.body ? mail.body : u"", MAIL_SEND_BODY_CHARS);
    StrCopy(name, mail.recipientName ? mail.recipientName : u"", MAIL_SENDER_CHARS);
    StrCopy(subject, mail.subject ? mail.subject : u"", MAIL_SEND_SUBJECT_CHARS);
    Send(MsgBody{0x65, body});
    // The bit is masked out of the caller's amount first, so cashOnDelivery alone decides it: 500
    // coins go out as 500, or as 500 | MAIL_COD_FLAG when it is set.
    MsgSend send = {0x66, requestId, {}, name, subject,
                    (mail.coins & ~MAIL_COD_FLAG) | (mail.cashOnDelivery ? MAIL_COD_FLAG : 0)};
    memcpy(send.recipientId, &mail.recipientId, sizeof(send.recipientId));
    Send(send);
    return requestId;
}

// requestId must not be null. It is set to 0 before the checks, so after a refusal it never holds
// an older number.
bool CContext::SellItem(ItemClient::IItem* item, uint32_t count, uint32_t unitPrice, uint32_t* requestId) {
    *requestId = 0;
    if (!CanSellItem(item))
        return false;
    // The upper limit protects the cast to uint16_t below, where a count of 70000 would turn into
    // 4464.
    if (!count || !unitPrice || count > MSG_MAX_WORD) {
        LogPrintf(LOG_ERROR, "Mail: a listing of %u at %u cannot be sent", count, unitPrice);
        return false;
    }
    *requestId = NextRequestId();
    Send(MsgSell{0x63, *requestId, item->GetId(), static_cast<uint16_t>(count), unitPrice});
    return true;
}

//============================================================================
// Server messages
//============================================================================

CParcel* CContext::Incoming(uint32_t parcelId) {
    // The first part to arrive creates the parcel, so items, body and SKU may come in any order
    // among themselves. A part for another id is refused until this parcel is complete, and the
    // caller then drops its message.
    if (!m_incomingParcel) {
        m_incomingParcel = MEM_NEW(MEM_ARENA_DEFAULT, 128, CParcel)(this, parcelId);
        return m_incomingParcel;
    }
    if (m_incomingParcel->GetParcelId() != parcelId) {
        LogPrintf(LOG_ERROR, "Mail: parcel %u arrives while parcel %u is incomplete", parcelId,
                  m_incomingParcel->GetParcelId());
        return nullptr;
    }
    return m_incomingParcel;
}

void CContext::Complete() {
    // Needs an incoming parcel, which its callers have just obtained. The member is cleared first,
    // so the place is free again on both ways out and while listeners run.
    CParcel* parcel = m_incomingParcel;
    m_incomingParcel = nullptr;
    if (FindParcel(parcel->GetParcelId())) {
        LogPrintf(LOG_ERROR, "Mail: parcel %u announced twice", parcel->GetParcelId());
        // OnItem stored these items for the duplicate alone. Left in the dictionary they would
        // belong to no parcel and block their ids for later messages.
        for (uint32_t i = 0; i < parcel->m_itemIds.Count(); ++i)
            m_items.Remove(parcel->m_itemIds[i]);
        MemDelete(parcel);
        return;
    }
    // Added before the notification, so a listener can already find the parcel by id and by index.
    m_parcels.Add(parcel);
    Notify(&IContextNotify::ParcelAdded, static_cast<IParcel*>(parcel));
}

void CContext::OnItem(const MsgItem& msg) {
    const uint32_t itemId = msg.itemId;
    // Checked before Incoming, so a repeated item neither starts a new parcel nor overwrites the
    // stored data.
    if (m_items.Contains(itemId)) {
        LogPrintf(LOG_ERROR, "Mail: item %u is attached twice", itemId);
        return;
    }
    CParcel* parcel = Incoming(msg.parcelId);
    if (!parcel)
        return;
    m_items.Set(itemId, MailItem{msg.itemDefId, msg.count, msg.third});
    parcel->m_itemIds.Add(itemId);
}

void CContext::OnBody(const MsgText& msg) {
    if (CParcel* parcel = Incoming(msg.parcelId))
        parcel->SetBody(msg.text);
}

void CContext::OnSku(const MsgValue& msg) {
    if (CParcel* parcel = Incoming(msg.parcelId))
        parcel->m_skuId = msg.value;
}

void CContext::OnHeader(const MsgHeader& msg) {
    // The header comes last: parts of the same parcel that arrive after it would start a new one.
    // A header with no parts before it makes a parcel without items or body.
    CParcel* parcel = Incoming(msg.parcelId);
    if (!parcel)
        return;
    parcel->SetHeader(msg);
    // The parcel must not be used after this call, because Complete deletes it when its id is
    // already in the list.
    Complete();
}

void CContext::OnTemplate(const MsgTemplate& msg) {
    // The definition is looked up before Incoming, so an unknown template starts no parcel.
    const auto* mailDef = Content::ContentDefCast<Content::CMailDef>(ContentContext()->GetMailDef(msg.templateId));
    if (!mailDef)
        return;
    CParcel* parcel = Incoming(msg.parcelId);
    if (!parcel)
        return;
    parcel->SetTemplate(msg, mailDef);
    Complete();
}

void CContext::OnRemoved(uint32_t parcelId) {
    const int32_t index = FindParcelIndex(parcelId);
    if (index < 0)
        return;
    CParcel* parcel = m_parcels[static_cast<uint32_t>(index)];
    // Taken out of the list before listeners hear of it, so they get the old index as an argument
    // and can drop the matching row. The pointer is valid only during the notification.
    m_parcels.RemoveAt(static_cast<uint32_t>(index));
    Notify(&IContextNotify::ParcelRemoved, static_cast<IParcel*>(parcel), static_cast<uint32_t>(index));
    MemDelete(parcel);
}

void CContext::OnAmountTaken(uint32_t parcelId, bool second) {
    CParcel* parcel = FindParcel(parcelId);
    if (!parcel) {
        LogPrintf(LOG_ERROR, "Mail: amounts taken from the unknown parcel %u", parcelId);
        return;
    }
    parcel->TakeAmounts(second);
    Notify(&IContextNotify::ParcelAmountsChanged, static_cast<IParcel*>(parcel));
}

void CContext::OnItemTaken(const MsgValue& msg) {
    CParcel* parcel = FindParcel(msg.parcelId);
    const uint32_t itemId = msg.value;
    // The condition also does the removal: past this point the id has already left the parcel, and
    // NO_RETURN may have been set.
    if (!parcel || !parcel->RemoveItemId(itemId)) {
        LogPrintf(LOG_ERROR, "Mail: item %u taken from parcel %u, which does not hold it", itemId, msg.parcelId);
        return;
    }
    // The data goes before the notification, so listeners get the id only and can no longer look
    // the item up.
    m_items.Remove(itemId);
    Notify(&IContextNotify::ParcelItemTaken, static_cast<IParcel*>(parcel), itemId);
}

void CContext::OnItemCount(const MsgCount& msg) {
    CParcel* parcel = FindParcel(msg.parcelId);
    const uint32_t itemId = msg.itemId;
    MailItem* item = m_items.Find(itemId);
    if (!parcel || !item) {
        LogPrintf(LOG_ERROR, "Mail: count of item %u of parcel %u, which are unknown", itemId, msg.parcelId);
        return;
    }
    // Find returns the stored entry itself, so this assignment changes what GetItem shows from now
    // on.
    item->count = msg.count;
    Notify(&IContextNotify::ParcelItemCountChanged, static_cast<IParcel*>(parcel), itemId,
           static_cast<uint32_t>(msg.count));
}

// A trading post item is complete in one message, so it skips the assembly and is announced at
// once.
void CContext::OnPostItem(const MsgPostItem& msg) {
    const uint32_t itemId = msg.itemId;
    if (m_items.Contains(itemId)) {
        LogPrintf(LOG_ERROR, "Mail: trading post item %u is known already", itemId);
        return;
    }
    m_items.Set(itemId, MailItem{msg.itemDefId, msg.count, msg.third});
    m_tradingPostItemIds.Add(itemId);
    Notify(&IContextNotify::TradingPostChanged);
}

void CContext::OnPostItemGone(uint32_t itemId) {
    for (uint32_t i = 0; i < m_tradingPostItemIds.Count(); ++i) {
        if (m_tradingPostItemIds[i] != itemId)
            continue;
        // This removal does not promise to keep the order, so an index used with
        // GetTradingPostItem is good only until the next TradingPostChanged.
        m_tradingPostItemIds.DeleteUnordered(i);
        m_items.Remove(itemId);
        Notify(&IContextNotify::TradingPostChanged);
        return;
    }
    LogPrintf(LOG_ERROR, "Mail: trading post item %u is not waiting", itemId);
}

void CContext::OnPostCount(const MsgPostCount& msg) {
    const uint32_t itemId = msg.itemId;
    MailItem* item = m_items.Find(itemId);
    if (!item) {
        LogPrintf(LOG_ERROR, "Mail: count of the unknown trading post item %u", itemId);
        return;
    }
    item->count = msg.count;
    Notify(&IContextNotify::TradingPostChanged);
}

// Frees the half-built parcel as well as the finished ones and calls no listener. The pointer is
// cleared after the delete, so a second reset, as after Shutdown and then the destructor, deletes
// nothing twice.
void CContext::ResetMailbox() {
    if (m_incomingParcel)
        MemDelete(m_incomingParcel);
    m_incomingParcel = nullptr;
    for (uint32_t i = 0; i < m_parcels.Count(); ++i)
        MemDelete(m_parcels[i]);
    m_parcels.SetCount(0);
    m_items.Clear();
    m_tradingPostItemIds.SetCount(0);
}

//============================================================================
// Registration
//============================================================================

namespace {

CContext* ContextFromSlot() {
    PropContext* prop = PropContextGet();
    // The slot holds a void pointer made from IContext*, so it is cast back to exactly that type
    // before the step down to CContext. Null when the thread has no module table or the slot is
    // empty.
    return prop ? static_cast<CContext*>(static_cast<IContext*>(prop->slot[PROP_SLOT_MAIL_CLIENT])) : nullptr;
}

// M must have the layout of the message's field table, since its size alone decides how much is
// copied. String members stay pointers, which is why the parcel copies the text.
template <typename M>
M Decode(const void* received) {
    M msg;
    memcpy(&msg, received, sizeof(msg));
    return msg;
}

// The third value depends on the kind of field: the character limit for a string, the message id
// for MP_MSGID, otherwise 0. The empty u"" joined to the name makes it a wide literal.
#define MAIL_FIELD(type, name) {type, u"" name, 0, nullptr, 0, 0}
#define MAIL_STRING(name, chars) {MP_STRING, u"" name, chars, nullptr, 0, 0}
#define MAIL_ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}
#define MAIL_END {MP_END, u"", 0, nullptr, 0, 0}
// Expands to a whole table that matches MsgParcelRequest, for the requests that differ only in
// their id.
#define MAIL_PARCEL_REQUEST(id) \
    {MAIL_ID(id), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_FIELD(MP_DWORD, "requestId"), MAIL_END}

MsgFieldDef SEND_DELETE[] = MAIL_PARCEL_REQUEST(0x5c);
MsgFieldDef SEND_READ[] = {MAIL_ID(0x5d), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_END};
MsgFieldDef SEND_PAY[] = MAIL_PARCEL_REQUEST(0x5e);
MsgFieldDef SEND_RETURN[] = MAIL_PARCEL_REQUEST(0x5f);
MsgFieldDef SEND_60[] = MAIL_PARCEL_REQUEST(0x60);
MsgFieldDef SEND_COINS[] = MAIL_PARCEL_REQUEST(0x61);
MsgFieldDef SEND_SECOND[] = MAIL_PARCEL_REQUEST(0xb2);
MsgFieldDef SEND_TAKE[] = {MAIL_ID(0x62), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_FIELD(MP_DWORD, "itemId"),
                           MAIL_FIELD(MP_DWORD, "requestId"), MAIL_END};
// Order and widths follow MsgSell: 2 + 4 + 4 + 2 + 4 = 16 bytes. Changing the table or the struct
// alone would shift every later field.
MsgFieldDef SEND_SELL[] = {MAIL_ID(0x63), MAIL_FIELD(MP_DWORD, "requestId"), MAIL_FIELD(MP_DWORD, "itemId"),
                           MAIL_FIELD(MP_WORD, "count"), MAIL_FIELD(MP_DWORD, "unitPrice"), MAIL_END};
MsgFieldDef SEND_ATTACH[] = {MAIL_ID(0x64), MAIL_FIELD(MP_DWORD, "itemId"), MAIL_FIELD(MP_BYTE, "one"), MAIL_END};
MsgFieldDef SEND_BODY[] = {MAIL_ID(0x65), MAIL_STRING("body", MAIL_SEND_BODY_CHARS), MAIL_END};
MsgFieldDef SEND_MAIL[] = {MAIL_ID(0x66),
                           MAIL_FIELD(MP_DWORD, "requestId"),
                           MAIL_FIELD(MP_BYTES16, "recipientId"),
                           MAIL_STRING("recipientName", MAIL_SENDER_CHARS),
                           MAIL_STRING("subject", MAIL_SEND_SUBJECT_CHARS),
                           MAIL_FIELD(MP_DWORD, "coins"),
                           MAIL_END};
MsgFieldDef SEND_PICKUP[] = {MAIL_ID(0x7a), MAIL_FIELD(MP_DWORD, "value"), MAIL_END};
// Registration takes this list and its size, so a new outgoing layout has to be entered here.
MsgFieldDef* const SEND[] = {SEND_DELETE, SEND_READ, SEND_PAY,    SEND_RETURN, SEND_60,   SEND_COINS, SEND_SECOND,
                             SEND_TAKE,   SEND_SELL, SEND_ATTACH, SEND_BODY,   SEND_MAIL, SEND_PICKUP};

MsgFieldDef RECV_ITEM[] = {MAIL_ID(0x159),
                           MAIL_FIELD(MP_DWORD, "parcelId"),
                           MAIL_FIELD(MP_DWORD, "itemId"),
                           MAIL_FIELD(MP_DWORD, "itemDefId"),
                           MAIL_FIELD(MP_DWORD, "third"),
                           MAIL_FIELD(MP_WORD, "count"),
                           MAIL_END};
MsgFieldDef RECV_BODY[] = {MAIL_ID(0x15a), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_STRING("body", MAIL_BODY_CHARS),
                           MAIL_END};
// Read through MsgValue, so skuId arrives in its value member.
MsgFieldDef RECV_SKU[] = {MAIL_ID(0x15b), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_FIELD(MP_DWORD, "skuId"), MAIL_END};
MsgFieldDef RECV_HEADER[] = {MAIL_ID(0x15c),
                             MAIL_FIELD(MP_DWORD, "parcelId"),
                             MAIL_FIELD(MP_DWORD, "coins"),
                             MAIL_FIELD(MP_DWORD, "flags"),
                             MAIL_FIELD(MP_DWORD, "sendTime"),
                             MAIL_STRING("sender", MAIL_SENDER_CHARS),
                             MAIL_STRING("subject", MAIL_SUBJECT_CHARS),
                             MAIL_END};
MsgFieldDef RECV_TEMPLATE[] = {MAIL_ID(0x267),
                               MAIL_FIELD(MP_DWORD, "parcelId"),
                               MAIL_FIELD(MP_DWORD, "templateId"),
                               MAIL_FIELD(MP_DWORD, "coins"),
                               MAIL_FIELD(MP_DWORD, "secondAmount"),
                               MAIL_FIELD(MP_DWORD, "flags"),
                               MAIL_FIELD(MP_DWORD, "sendTime"),
                               MAIL_END};
MsgFieldDef RECV_REMOVED[] = {MAIL_ID(0x15d), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_END};
MsgFieldDef RECV_COINS[] = {MAIL_ID(0x15e), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_END};
MsgFieldDef RECV_SECOND[] = {MAIL_ID(0x24e), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_END};
MsgFieldDef RECV_TAKEN[] = {MAIL_ID(0x15f), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_FIELD(MP_DWORD, "itemId"),
                            MAIL_END};
MsgFieldDef RECV_COUNT[] = {MAIL_ID(0x161), MAIL_FIELD(MP_DWORD, "parcelId"), MAIL_FIELD(MP_DWORD, "itemId"),
                            MAIL_FIELD(MP_WORD, "count"), MAIL_END};
MsgFieldDef RECV_RESPONSE[] = {MAIL_ID(0x160), MAIL_FIELD(MP_DWORD, "requestId"), MAIL_FIELD(MP_BYTE, "response"),
                               MAIL_FIELD(MP_DWORD, "value"), MAIL_END};
MsgFieldDef RECV_POST_ITEM[] = {MAIL_ID(0x269),
                                MAIL_FIELD(MP_DWORD, "itemId"),
                                MAIL_FIELD(MP_DWORD, "itemDefId"),
                                MAIL_FIELD(MP_DWORD, "third"),
                                MAIL_FIELD(MP_WORD, "count"),
                                MAIL_END};
// Read through MsgParcelOnly: the coins stand where that struct has parcelId.
MsgFieldDef RECV_POST_COINS[] = {MAIL_ID(0x26a), MAIL_FIELD(MP_DWORD, "coins"), MAIL_END};
MsgFieldDef RECV_POST_GONE[] = {MAIL_ID(0x26b), MAIL_FIELD(MP_DWORD, "itemId"), MAIL_END};
MsgFieldDef RECV_POST_COUNT[] = {MAIL_ID(0x16b), MAIL_FIELD(MP_DWORD, "itemId"), MAIL_FIELD(MP_WORD, "count"),
                                 MAIL_END};

// Makes one handler function for each pair of struct and context method, both fixed at compile
// time because the table below holds plain function pointers. It returns 1 even when there is no
// context and the message is ignored.
template <typename M, void (CContext::*Op)(const M&)>
int32_t Recv(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        (context->*Op)(Decode<M>(received));
    return 1;
}

int32_t RecvRemoved(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnRemoved(Decode<MsgParcelOnly>(received).parcelId);
    return 1;
}
int32_t RecvCoins(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnAmountTaken(Decode<MsgParcelOnly>(received).parcelId, false);
    return 1;
}
int32_t RecvSecond(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnAmountTaken(Decode<MsgParcelOnly>(received).parcelId, true);
    return 1;
}
// The context keeps no record of open requests; the response goes straight to the listeners, who
// compare requestId with the number they were given.
int32_t RecvResponse(uintptr_t, void* received) {
    const MsgResponse msg = Decode<MsgResponse>(received);
    if (CContext* context = ContextFromSlot())
        context->Notify(&IContextNotify::MailResponse, msg.requestId, static_cast<uint32_t>(msg.response),
                        msg.value);
    return 1;
}
int32_t RecvPostCoins(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnPostCoins(Decode<MsgParcelOnly>(received).parcelId);
    return 1;
}
int32_t RecvPostGone(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnPostItemGone(Decode<MsgParcelOnly>(received).parcelId);
    return 1;
}

// Each row joins a layout with the handler that decodes it. The compiler does not check that the
// struct fits the table, so the two must be changed together.
const MsgRecvDef RECV[] = {
    {RECV_ITEM, Recv<MsgItem, &CContext::OnItem>},
    {RECV_BODY, Recv<MsgText, &CContext::OnBody>},
    {RECV_SKU, Recv<MsgValue, &CContext::OnSku>},
    {RECV_HEADER, Recv<MsgHeader, &CContext::OnHeader>},
    {RECV_TEMPLATE, Recv<MsgTemplate, &CContext::OnTemplate>},
    {RECV_REMOVED, RecvRemoved},
    {RECV_COINS, RecvCoins},
    {RECV_SECOND, RecvSecond},
    {RECV_TAKEN, Recv<MsgValue, &CContext::OnItemTaken>},
    {RECV_COUNT, Recv<MsgCount, &CContext::OnItemCount>},
    {RECV_RESPONSE, RecvResponse},
    {RECV_POST_ITEM, Recv<MsgPostItem, &CContext::OnPostItem>},
    {RECV_POST_COINS, RecvPostCoins},
    {RECV_POST_GONE, RecvPostGone},
    {RECV_POST_COUNT, Recv<MsgPostCount, &CContext::OnPostCount>},
};

// Gives the module table the functions that create and destroy the context in its slot, then
// registers the messages. There is no work to do at exit, hence the null result.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_MAIL_CLIENT, MailClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_MAIL_CLIENT, MailClientContextDestroy);
    MailClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_MAIL, "Game.Mail.Context", Startup);

}  // namespace

}  // namespace MailClient

void* MailClientContextCreate() {
    // Converted to IContext* before it becomes a void pointer, because ContextFromSlot and
    // MailClientContextDestroy cast back through that same type.
    return static_cast<MailClient::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, MailClient::CContext)());
}

void MailClientContextDestroy(void* context) {
    MemDelete(static_cast<MailClient::CContext*>(static_cast<MailClient::IContext*>(context)));
}

void MailClientRegisterMsgs() {
    static std::once_flag s_registered;
    // Startup already registers, so a further call, from another thread too, must not register the
    // channel a second time.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(MailClient::SEND)),
                           MailClient::SEND, static_cast<uint32_t>(std::size(MailClient::RECV)), MailClient::RECV);
    });
}
