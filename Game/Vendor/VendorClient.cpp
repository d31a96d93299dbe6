/*
 * Keeps the client's picture of the one vendor that is open, built from server messages, and sends
 * the player's requests. VendorCliRecvMsg copies a message into a fixed structure, finds the
 * context in its property slot and, once a vendor exists, applies the message only if it carries
 * that vendor's agent id. Requests such as Buy and SelectTab leave the goods and the current tab
 * alone until the server replies. The context owns the instance, which owns its service infos,
 * tabs and entries, so pointers to them end with the vendor, and entry pointers already with a tab
 * change.
 */
#include "Game/Vendor/VendorClientContext.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Vendor/VendorCliMsgs.h"
#include "Services/Msg/MsgPack.h"
#include "Services/TagList/TagList.h"

#include <cstring>

namespace VendorClient {

namespace {

constexpr uint32_t MSG_BUY = 0x86;
constexpr uint32_t MSG_BUY_BACK = 0x87;
constexpr uint32_t MSG_SELL = 0x89;
constexpr uint32_t MSG_SELECT_TAB = 0x8a;
constexpr uint32_t MSG_CLOSE = 0x8b;

// N is deduced from the braced list, so the count given to MsgSend is the number of words the
// caller wrote, message id included. It must match the id's row in the send table: Buy passes six
// words and the 0x86 row has six. With no game connection the message is logged and dropped, not
// queued.
template <size_t N>
void Send(const uintptr_t (&words)[N]) {
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSend(conn, words, static_cast<uint32_t>(N));
    else
        LogPrintf(LOG_ERROR, "Vendor: no game connection for message 0x%x", static_cast<uint32_t>(words[0]));
}

// The ids come from the server, so both callers test the result for null before they use it.
const Content::CItemDef* FindItemDef(uint32_t dataId) {
    return Content::ContentDefCast<Content::CItemDef>(ContentContext()->GetItemDef(dataId));
}

// Items in account storage, equipped or elsewhere are not for sale.
uint32_t StackQuantity(const ItemClient::IItem* item) {
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    // An item without a stackable interface counts as one piece, so Sell asks its value exactly
    // once.
    return stack ? stack->GetQuantity() : 1;
}

}  // namespace

// A tab as the server described it. The texts are copied into the object because the message they
// come from lives only as long as the handler call.
class CVendorTabInfo final : public IVendorTabInfo {
public:
    CVendorTabInfo(uint32_t currencyType, const Content::CItemDef* currencyItem, uint32_t tabByte, const wchar* name,
                   const wchar* textLine)
        : m_currencyType(currencyType), m_currencyItem(currencyItem), m_tabByte(tabByte) {
        // A null text is replaced before the copy, and the capacity passed along is that of the
        // member array.
        StrCopy(m_name, name ? name : u"", VENDOR_TAB_NAME_CHARS);
        StrCopy(m_textLine, textLine ? textLine : u"", VENDOR_TAB_TEXT_CHARS);
    }
    uint32_t GetTabByte() const override { return m_tabByte; }
    uint32_t GetCurrencyType() const override { return m_currencyType; }
    const Content::CItemDef* GetCurrencyItem() const override { return m_currencyItem; }
    const wchar* GetName() const override { return m_name; }
    const wchar* GetTextLine() const override { return m_textLine; }

private:
    uint32_t m_currencyType;
    // Set only for tabs paid in VENDOR_CURRENCY_ITEM; AddTab passes null for the other currencies.
    const Content::CItemDef* m_currencyItem;
    uint32_t m_tabByte;
    wchar m_name[VENDOR_TAB_NAME_CHARS];
    wchar m_textLine[VENDOR_TAB_TEXT_CHARS];
};

// Owns the tabs of one service. A tab's index is its place in the order of the Add calls, and it
// is this index that SelectTab sends and SetCurrentTab receives.
class CVendorServiceInfo final : public IVendorServiceInfo {
public:
    explicit CVendorServiceInfo(uint32_t serviceType) : m_serviceType(serviceType) { m_tabs.SetGrowStep(64); }
    ~CVendorServiceInfo() {
        for (uint32_t i = 0; i < m_tabs.Count(); ++i)
            MemDelete(m_tabs[i]);
    }
    // Copying is ruled out because two copies would both delete the same tabs.
    CVendorServiceInfo(const CVendorServiceInfo&) = delete;
    CVendorServiceInfo& operator=(const CVendorServiceInfo&) = delete;

    uint32_t GetServiceType() const override { return m_serviceType; }
    uint32_t GetTabInfoCount() const override { return m_tabs.Count(); }
    const IVendorTabInfo* GetTabInfo(uint32_t index) const override {
        ASSERTMSG(index < m_tabs.Count(), "index < m_tabInfoArray.Count()");
        return m_tabs[index];
    }
    void AddItemCurrencyTab(const Content::CItemDef* currencyItemDef, uint32_t tabByte, const wchar* name,
                            const wchar* textLine) override {
        m_tabs.Add(MEM_NEW(MEM_ARENA_DEFAULT, 128, CVendorTabInfo)(VENDOR_CURRENCY_ITEM, currencyItemDef, tabByte,
                                                                   name, textLine));
    }
    void AddTab(uint32_t currencyType, uint32_t tabByte, const wchar* name, const wchar* textLine) override {
        m_tabs.Add(MEM_NEW(MEM_ARENA_DEFAULT, 128, CVendorTabInfo)(currencyType, nullptr, tabByte, name, textLine));
    }

private:
    uint32_t m_serviceType;
    TFArray<CVendorTabInfo*> m_tabs;
};

// One line of goods, in two kinds: ordinary stock has only a definition and a null item, while a
// buy-back entry points to a live item. The entry does not own that item, so it listens for the
// item's destruction.
class CVendorInventoryEntry final : public IVendorInventoryEntry, public ItemClient::IItemNotify {
public:
    CVendorInventoryEntry(uint32_t cost, uint32_t currencyType, ItemClient::IItem* item,
                          const Content::CItemDef* itemDef, uint32_t quantity)
        : m_cost(cost), m_currencyType(currencyType), m_item(item), m_itemDef(itemDef), m_quantity(quantity) {
        if (m_item)
            m_item->AddNotify(this);
    }
    // Unregistering here keeps a surviving item from calling a deleted entry after the inventory
    // is cleared.
    ~CVendorInventoryEntry() {
        if (m_item)
            m_item->RemoveNotify(this);
    }
    CVendorInventoryEntry(const CVendorInventoryEntry&) = delete;
    CVendorInventoryEntry& operator=(const CVendorInventoryEntry&) = delete;

    uint32_t GetCost() const override { return m_cost; }
    uint32_t GetCurrencyType() const override { return m_currencyType; }
    ItemClient::IItem* GetItem() const override { return m_item; }
    const Content::CItemDef* GetItemDef() const override { return m_itemDef; }
    uint32_t GetQuantity() const override { return m_quantity; }

    // Drops the pointer so that neither GetItem nor the destructor touches the dead item. The
    // entry itself stays in the list with its definition, cost and quantity.
    void OnItemDestroyed(ItemClient::IItem* item) override {
        if (item != m_item)
            return;
        m_item->RemoveNotify(this);
        m_item = nullptr;
    }

private:
    uint32_t m_cost;
    uint32_t m_currencyType;
    ItemClient::IItem* m_item;
    const Content::CItemDef* m_itemDef;
    uint32_t m_quantity;
};

// State of one open vendor. The server first describes services and tabs, then chooses a current
// tab, then lists that tab's goods; each step depends on the one before, since AddInventoryEntry
// looks up the tab and SetCurrentTab rejects a tab that was not described.
class CVendorInstance final : public IVendorInstance {
public:
    explicit CVendorInstance(AgentId agentId) : m_agentId(agentId) {
        m_inventory.SetGrowStep(64);
        m_itemFilter.SetGrowStep(64);
    }
    ~CVendorInstance() override {
        Send({MSG_CLOSE, m_agentId});
        // Services the server never described are still null here.
        for (CVendorServiceInfo* info : m_serviceInfos)
            if (info)
                MemDelete(info);
        ClearInventory();
    }
    CVendorInstance(const CVendorInstance&) = delete;
    CVendorInstance& operator=(const CVendorInstance&) = delete;

    uint32_t GetCurrentServiceType() const override { return m_serviceType; }
    uint32_t GetCurrentTabIndex() const override { return m_tabIndex; }
    AgentId GetAgentId() const override { return m_agentId; }
    uint32_t GetInventoryEntryCount() const override { return m_inventory.Count(); }
    const IVendorInventoryEntry* GetInventoryEntry(uint32_t index) const override {
        ASSERTMSG(index < m_inventory.Count(), "index < m_inventory.Count()");
        return m_inventory[index];
    }
    uint32_t GetItemFilterCount() const override { return m_itemFilter.Count(); }
    uint32_t GetItemFilter(uint32_t index) const override {
        ASSERTMSG(index < m_itemFilter.Count(), "index < m_itemFilter.Count()");
        return m_itemFilter[index];
    }
    const IVendorInventoryEntry* FindEntryByItem(const ItemClient::IItem* item) const override {
        // Ordinary goods hold a null item, so a search for null would match the first of them
        // instead of finding nothing.
        ASSERTMSG(item, "item != NULL");
        for (uint32_t i = 0; i < m_inventory.Count(); ++i)
            if (m_inventory[i]->GetItem() == item)
                return m_inventory[i];
        return nullptr;
    }
    // Both definition and quantity must match exactly, because the same item may be offered in
    // different amounts: a search for 5 pieces passes over an entry of 10. The first match wins.
    const IVendorInventoryEntry* FindEntry(const Content::CItemDef* itemDef, uint32_t quantity) const override {
        for (uint32_t i = 0; i < m_inventory.Count(); ++i)
            if (m_inventory[i]->GetItemDef() == itemDef && m_inventory[i]->GetQuantity() == quantity)
                return m_inventory[i];
        return nullptr;
    }
    // The range check also covers the starting value of m_serviceType, VENDOR_SERVICE_TYPES, for
    // which the result is null.
    IVendorServiceInfo* GetServiceInfo(uint32_t serviceType) override {
        return serviceType < VENDOR_SERVICE_TYPES ? m_serviceInfos[serviceType] : nullptr;
    }
    // Refuses items flagged as unsellable, items worth nothing and items outside the inventory,
    // before it looks at the vendor's own filter.
    bool CanSellItem(const ItemClient::IItem* item) const override {
        const Content::CItemDef* def = item->GetDef();
        if ((def->GetFlags() & ConstItem::ITEM_FLAG_NO_SELL) || !ConstItem::GetItemValue(def) ||
            item->GetLocationType() != ConstItem::LOCATION_INVENTORY)
            return false;
        // An empty filter means the vendor takes every type. With types 3 and 7 in the filter, an
        // item of type 5 is refused.
        if (!m_itemFilter.Count())
            return true;
        for (uint32_t i = 0; i < m_itemFilter.Count(); ++i)
            if (m_itemFilter[i] == def->GetType())
                return true;
        return false;
    }
    void Buy(const Content::CItemDef* itemDef, uint32_t cost, uint32_t quantity) override {
        ASSERTMSG(itemDef, "itemDef != NULL");
        // One transaction runs at a time: while an id is pending, Buy, BuyBack and Sell return
        // without sending. Callers can ask IsTransactionPending first, as nothing else reports the
        // skipped request.
        if (m_transactionId)
            return;
        // Incrementing before use makes the first id 1, which leaves 0 free to mean that nothing
        // is pending.
        m_transactionId = ++m_transactionCounter;
        Send({MSG_BUY, m_agentId, m_transactionId, itemDef->GetDataId(), quantity, cost});
    }
    void BuyBack(ItemClient::IItem* item) override {
        ASSERTMSG(item, "item != NULL");
        if (m_transactionId)
            return;
        m_transactionId = ++m_transactionCounter;
        Send({MSG_BUY_BACK, m_agentId, m_transactionId, item->GetId()});
    }
    // Only asks for the tab. The current service and tab change when the server's 0x1ef message
    // reaches SetCurrentTab, so a caller must not expect the new goods on return. Asking for the
    // tab already shown sends nothing.
    void SelectTab(uint32_t serviceType, uint32_t tabIndex) override {
        IVendorServiceInfo* info = GetServiceInfo(serviceType);
        ASSERTMSG(info, "serviceInfo != NULL");
        ASSERTMSG(tabIndex < info->GetTabInfoCount(), "tabIndex < serviceInfo->GetTabInfoCount()");
        if (serviceType == m_serviceType && tabIndex == m_tabIndex)
            return;
        Send({MSG_SELECT_TAB, m_agentId, serviceType, tabIndex});
    }
    // Sells the whole stack; there is no way to name a part of it. CanSellItem is not consulted
    // here, so callers check it first.
    void Sell(ItemClient::IItem* item) override {
        if (m_transactionId)
            return;
        m_transactionId = ++m_transactionCounter;
        const uint32_t quantity = StackQuantity(item);
        // The last word is the total price: a stack of 20 with an item value of 5 sends 20 and
        // then 100.
        Send({MSG_SELL, m_agentId, m_transactionId, item->GetId(), quantity,
              quantity * ConstItem::GetItemValue(item->GetDef())});
    }
    bool IsTransactionPending() const override { return m_transactionId != 0; }
    void AddNotify(IVendorInstanceNotify* listener) override {
        // Listeners must be registered once and removed once; a duplicate or an unknown one trips
        // the assertion.
        ASSERTMSG(!m_notifyList.Find(listener).IsValid(), "!iterator.IsValid()");
        m_notifyList.InsertAfter(listener, nullptr);
    }
    void RemoveNotify(IVendorInstanceNotify* listener) override {
        ASSERTMSG(m_notifyList.Find(listener).IsValid(), "iterator.IsValid()");
        m_notifyList.Remove(listener);
    }

    // What the server's messages do; each logs and drops what does not fit.
    void CreateServiceInfo(uint32_t serviceType) {
        // A second description is refused because replacing the pointer would lose the first
        // object along with its tabs.
        if (serviceType >= VENDOR_SERVICE_TYPES || m_serviceInfos[serviceType]) {
            LogPrintf(LOG_ERROR, "Vendor: service %u described again or past the last", serviceType);
            return;
        }
        m_serviceInfos[serviceType] = MEM_NEW(MEM_ARENA_DEFAULT, 128, CVendorServiceInfo)(serviceType);
    }
    void AddItemFilter(uint32_t itemType) { m_itemFilter.Add(itemType); }
    void AddInventoryEntry(const Content::CItemDef* itemDef, uint32_t cost, uint32_t quantity) {
        IVendorServiceInfo* info = GetServiceInfo(m_serviceType);
        // Before the first SetCurrentTab no service is current, so goods that arrive too early end
        // here.
        if (!info || m_tabIndex >= info->GetTabInfoCount()) {
            LogPrintf(LOG_ERROR, "Vendor: goods for service %u tab %u, which are not described", m_serviceType,
                      m_tabIndex);
            return;
        }
        // The message for ordinary goods carries no currency, so the entry takes it from the
        // current tab. Buy-back entries bring their own.
        const uint32_t currency = info->GetTabInfo(m_tabIndex)->GetCurrencyType();
        m_inventory.Add(MEM_NEW(MEM_ARENA_DEFAULT, 128, CVendorInventoryEntry)(cost, currency, nullptr, itemDef,
                                                                              quantity));
    }
    void AddBuybackEntry(ItemClient::IItem* item, uint32_t cost, uint32_t currencyType) {
        if (m_serviceType != VENDOR_SERVICE_TYPE_BUYBACK) {
            LogPrintf(LOG_ERROR, "Vendor: a buy-back entry outside the buy-back service");
            return;
        }
        m_inventory.Add(MEM_NEW(MEM_ARENA_DEFAULT, 128, CVendorInventoryEntry)(cost, currencyType, item,
                                                                              item->GetDef(), StackQuantity(item)));
    }
    // Deletes through the concrete type, so each entry's destructor unregisters from its item.
    // Entry pointers obtained earlier are invalid afterwards.
    void ClearInventory() {
        for (uint32_t i = 0; i < m_inventory.Count(); ++i)
            MemDelete(m_inventory[i]);
        m_inventory.SetCount(0);
    }
    void SetCurrentTab(uint32_t serviceType, uint32_t tabIndex) {
        IVendorServiceInfo* info = GetServiceInfo(serviceType);
        // A tab that was not described leaves the present goods and tab as they are.
        if (!info || tabIndex >= info->GetTabInfoCount())
            return;
        // The old goods go even when the same tab is named again, so a fresh list from the server
        // does not add to the previous one.
        ClearInventory();
        m_serviceType = serviceType;
        m_tabIndex = tabIndex;
    }
    // Entries arrive one message at a time, and listeners hear of them only here, once the list is
    // whole. An end marker for another tab is dropped, since its goods are not the ones held.
    void InventoryComplete(uint32_t serviceType, uint32_t tabIndex) {
        if (serviceType != m_serviceType || tabIndex != m_tabIndex) {
            LogPrintf(LOG_ERROR, "Vendor: goods of service %u tab %u end while %u tab %u is shown", serviceType,
                      tabIndex, m_serviceType, m_tabIndex);
            return;
        }
        m_notifyList.ForEach(&IVendorInstanceNotify::VendorInventoryChanged, static_cast<IVendorInstance*>(this));
    }
    void TransactionFinished(uint32_t transactionId, uint32_t result) {
        // The first test matters when nothing is pending: a message with id 0 would otherwise
        // equal the idle value and be reported as a result.
        if (!m_transactionId || transactionId != m_transactionId) {
            LogPrintf(LOG_ERROR, "Vendor: transaction %u finished while %u is pending", transactionId,
                      m_transactionId);
            return;
        }
        // Cleared before the listeners run, so that one of them can start the next purchase from
        // inside its callback.
        m_transactionId = 0;
        m_notifyList.ForEach(&IVendorInstanceNotify::VendorTransactionFinished, static_cast<IVendorInstance*>(this),
                             result);
    }

private:
    TTagList<IVendorInstanceNotify> m_notifyList{MEM_ARENA_DEFAULT};
    AgentId m_agentId;
    // Starts one past the last service, which makes every lookup fail until the server picks a
    // tab.
    uint32_t m_serviceType = VENDOR_SERVICE_TYPES;
    uint32_t m_tabIndex = 0;
    CVendorServiceInfo* m_serviceInfos[VENDOR_SERVICE_TYPES] = {};
    TFArray<CVendorInventoryEntry*> m_inventory;
    TFArray<uint32_t> m_itemFilter;
    uint32_t m_transactionId = 0;
    uint32_t m_transactionCounter = 0;
};

// Holds at most one open vendor and tells listeners when it opens and closes. The pointer is null
// between vendors, so users of GetActiveVendor must test it.
class CContext final : public IContext {
public:
    CContext() = default;
    // Frees the vendor directly; unlike CloseVendor, it calls no VendorClosed listener.
    ~CContext() override {
        if (m_active)
            MemDelete(m_active);
    }
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void CloseVendor() override {
        if (!m_active)
            return;
        // Listeners run first, while the instance is still intact and GetActiveVendor still
        // returns it.
        m_notifyList.ForEach(&IVendorContextNotify::VendorClosed, static_cast<IVendorInstance*>(m_active));
        CVendorInstance* instance = m_active;
        // Cleared before the delete, so nothing reached from the instance's destructor can find a
        // half-destroyed vendor through the context.
        m_active = nullptr;
        MemDelete(instance);
    }
    void GameLeft() override {
        if (!m_active)
            return;
        Send({MSG_CLOSE, m_active->GetAgentId()});
        CloseVendor();
    }
    IVendorInstance* GetActiveVendor() override { return m_active; }
    void AddNotify(IVendorContextNotify* listener) override {
        ASSERTMSG(!m_notifyList.Find(listener).IsValid(), "!iterator.IsValid()");
        m_notifyList.InsertAfter(listener, nullptr);
    }
    void RemoveNotify(IVendorContextNotify* listener) override {
        ASSERTMSG(m_notifyList.Find(listener).IsValid(), "iterator.IsValid()");
        m_notifyList.Remove(listener);
    }

    void CreateVendorInstance(AgentId agentId) {
        // A second vendor does not replace the first; its messages are then ignored too, because
        // VendorOf compares agent ids.
        if (m_active) {
            LogPrintf(LOG_ERROR, "Vendor: vendor %u opened while %u is open", agentId, m_active->GetAgentId());
            return;
        }
        m_active = MEM_NEW(MEM_ARENA_DEFAULT, 128, CVendorInstance)(agentId);
    }
    // Separate from creation so that listeners see the vendor after its description has come in:
    // 0x1ee creates it, 0x1eb announces it. The caller must have checked that a vendor is open.
    void NotifyVendorOpened() {
        m_notifyList.ForEach(&IVendorContextNotify::VendorOpened, static_cast<IVendorInstance*>(m_active));
    }
    // The open vendor when the message names it, else null.
    CVendorInstance* VendorOf(AgentId agentId) {
        return m_active && m_active->GetAgentId() == agentId ? m_active : nullptr;
    }

private:
    CVendorInstance* m_active = nullptr;
    TTagList<IVendorContextNotify> m_notifyList{MEM_ARENA_DEFAULT};
};

namespace {

// The slot holds the address of the IContext base, as VendorClientContextCreate returned it, so
// the cast goes back through IContext before it reaches CContext. The result is null when there is
// no property context.
CContext* ContextFromSlot() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<CContext*>(static_cast<IContext*>(prop->slot[PROP_SLOT_VENDOR_CLIENT])) : nullptr;
}

// The received forms: 32-bit slots, strings inline.
struct MsgWords {
    uint32_t msgId;
    uint32_t agentId;
    uint32_t w[4];
};
// Copied straight from the received bytes, so the order and size of the members must follow the
// 0x1E7 schema. The unused slot has to stay, or every later member would read its neighbour's
// value.
struct MsgTab {
    uint32_t msgId;
    uint32_t agentId;
    uint32_t serviceType;
    uint32_t unused;
    uint32_t currencyType;
    uint32_t currencyItemId;
    uint32_t tabByte;
    wchar name[VENDOR_TAB_NAME_CHARS];
    wchar textLine[VENDOR_TAB_TEXT_CHARS];
};

void OnTab(CVendorInstance* vendor, const MsgTab& msg) {
    IVendorServiceInfo* info = vendor->GetServiceInfo(msg.serviceType);
    if (!info)
        return;
    if (msg.currencyType != VENDOR_CURRENCY_ITEM) {
        info->AddTab(msg.currencyType, msg.tabByte, msg.name, msg.textLine);
    } else if (const Content::CItemDef* currency = FindItemDef(msg.currencyItemId)) {
        info->AddItemCurrencyTab(currency, msg.tabByte, msg.name, msg.textLine);
    }
}

}  // namespace

}  // namespace VendorClient

// Entry point for every received vendor message. It returns 1 on each path, including messages for
// another vendor and ids without a case.
int32_t VendorCliRecvMsg(const void* received, void*) {
    using namespace VendorClient;
    CContext* context = ContextFromSlot();
    if (!context)
        return 1;
    uint32_t msgId = 0;
    // The id is read alone first, because it decides how many bytes may be copied.
    memcpy(&msgId, received, sizeof(msgId));
    // Handled apart from the others because its inline strings do not fit MsgWords.
    if (msgId == 0x1e7) {
        MsgTab tab;
        memcpy(&tab, received, sizeof(tab));
        // Ends both texts inside their arrays whatever the message held, as the code that copies
        // them on expects terminated strings.
        tab.name[VENDOR_TAB_NAME_CHARS - 1] = 0;
        tab.textLine[VENDOR_TAB_TEXT_CHARS - 1] = 0;
        if (CVendorInstance* vendor = context->VendorOf(tab.agentId))
            OnTab(vendor, tab);
        return 1;
    }
    // Every other message is at most six words.
    MsgWords msg = {};
    memcpy(&msg, received, VendorCliRecvBytes(msgId));
    // Must come before the VendorOf check, since at this point there is no vendor for the message
    // to match.
    if (msgId == 0x1ee) {
        context->CreateVendorInstance(msg.agentId);
        return 1;
    }
    CVendorInstance* vendor = context->VendorOf(msg.agentId);
    if (!vendor)
        return 1;
    switch (msgId) {
        case 0x1e6: vendor->CreateServiceInfo(msg.w[0]); break;
        case 0x1ea: vendor->AddItemFilter(msg.w[0]); break;
        case 0x1eb: context->NotifyVendorOpened(); break;
        case 0x1ef: vendor->SetCurrentTab(msg.w[0], msg.w[1]); break;
        case 0x1e8:
            // The message gives quantity before cost, while the method takes cost first: w of 55,
            // 5, 100 means item 55, five pieces, cost 100.
            if (const Content::CItemDef* def = FindItemDef(msg.w[0]))
                vendor->AddInventoryEntry(def, msg.w[2], msg.w[1]);
            break;
        case 0x1e9: {
            ItemClient::IContext* items = ItemClientContext();
            // Item id 0, a missing item context or an unknown item all end in null, and no entry
            // is added.
            if (ItemClient::IItem* item = items && msg.w[0] ? items->GetItem(msg.w[0]) : nullptr)
                vendor->AddBuybackEntry(item, msg.w[1], msg.w[2]);
            break;
        }
        case 0x1ed: vendor->InventoryComplete(msg.w[0], msg.w[1]); break;
        // Only the low byte of the slot is the result: 0x1203 is passed on as 3.
        case 0x1f1: vendor->TransactionFinished(msg.w[0], msg.w[1] & 0xFF); break;
        // This deletes the instance, so vendor must not be used after the switch.
        case 0x1f0: context->CloseVendor(); break;
        default: break;
    }
    return 1;
}

// The conversion to IContext happens before the pointer becomes void, and the destroy function
// undoes the steps in reverse. Both must name the same type, as void keeps no record of it.
void* VendorClientContextCreate() {
    return static_cast<VendorClient::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, VendorClient::CContext)());
}

void VendorClientContextDestroy(void* context) {
    MemDelete(static_cast<VendorClient::CContext*>(static_cast<VendorClient::IContext*>(context)));
}

namespace {

// Only installs the two functions; the context itself is made when the property system calls the
// create function. Null is returned as there is nothing to undo at exit.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_VENDOR_CLIENT, VendorClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_VENDOR_CLIENT, VendorClientContextDestroy);
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_VENDOR, "Game.Vendor.Context", Startup);

}  // namespace
