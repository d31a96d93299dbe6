#pragma once
// Vendors: the one merchant window that can be open at a time, the services
// and tabs its NPC offers, the goods of the tab shown and the one purchase
// or sale under way. The context lives in module slot 56; the vendor window
// drives and observes it. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"
#include "Engine/Agent/AgentTypes.h"

namespace Content {
struct CItemDef;
}
namespace ItemClient {
class IItem;
}

namespace VendorClient {

// Service types 0 to 5; 6 is none.
constexpr uint32_t VENDOR_SERVICE_TYPE_BUYBACK = 1;
constexpr uint32_t VENDOR_SERVICE_TYPES = 6;
// A tab whose currency is an item.
constexpr uint32_t VENDOR_CURRENCY_ITEM = 2;
constexpr uint32_t VENDOR_TAB_NAME_CHARS = 64;
constexpr uint32_t VENDOR_TAB_TEXT_CHARS = 512;

class IVendorInstance;

class IVendorTabInfo {
public:
    virtual uint32_t GetTabByte() const = 0;
    virtual uint32_t GetCurrencyType() const = 0;
    virtual const Content::CItemDef* GetCurrencyItem() const = 0;
    virtual const wchar* GetName() const = 0;
    virtual const wchar* GetTextLine() const = 0;

protected:
    ~IVendorTabInfo() = default;
};

class IVendorServiceInfo {
public:
    virtual uint32_t GetServiceType() const = 0;
    virtual uint32_t GetTabInfoCount() const = 0;
    virtual const IVendorTabInfo* GetTabInfo(uint32_t index) const = 0;
    virtual void AddItemCurrencyTab(const Content::CItemDef* currencyItemDef, uint32_t tabByte, const wchar* name,
                                    const wchar* textLine) = 0;
    virtual void AddTab(uint32_t currencyType, uint32_t tabByte, const wchar* name, const wchar* textLine) = 0;

protected:
    ~IVendorServiceInfo() = default;
};

class IVendorInventoryEntry {
public:
    virtual uint32_t GetCost() const = 0;
    virtual uint32_t GetCurrencyType() const = 0;
    // The item of a buy-back entry, else null.
    virtual ItemClient::IItem* GetItem() const = 0;
    virtual const Content::CItemDef* GetItemDef() const = 0;
    virtual uint32_t GetQuantity() const = 0;

protected:
    ~IVendorInventoryEntry() = default;
};

class IVendorInstanceNotify {
public:
    virtual void VendorInventoryChanged(IVendorInstance* instance) { (void)instance; }
    virtual void VendorReserved(IVendorInstance* instance) { (void)instance; }
    virtual void VendorTransactionFinished(IVendorInstance* instance, uint32_t result) {
        (void)instance, (void)result;
    }

protected:
    ~IVendorInstanceNotify() = default;
};

class IVendorInstance {
public:
    virtual uint32_t GetCurrentServiceType() const = 0;
    virtual uint32_t GetCurrentTabIndex() const = 0;
    virtual AgentId GetAgentId() const = 0;
    virtual uint32_t GetInventoryEntryCount() const = 0;
    virtual const IVendorInventoryEntry* GetInventoryEntry(uint32_t index) const = 0;
    virtual uint32_t GetItemFilterCount() const = 0;
    virtual uint32_t GetItemFilter(uint32_t index) const = 0;
    virtual const IVendorInventoryEntry* FindEntryByItem(const ItemClient::IItem* item) const = 0;
    virtual const IVendorInventoryEntry* FindEntry(const Content::CItemDef* itemDef, uint32_t quantity) const = 0;
    // Null for a service not described, or a type past the last.
    virtual IVendorServiceInfo* GetServiceInfo(uint32_t serviceType) = 0;
    virtual bool CanSellItem(const ItemClient::IItem* item) const = 0;
    virtual void Buy(const Content::CItemDef* itemDef, uint32_t cost, uint32_t quantity) = 0;
    virtual void BuyBack(ItemClient::IItem* item) = 0;
    // Asks the server for a tab; the current tab changes when it answers.
    virtual void SelectTab(uint32_t serviceType, uint32_t tabIndex) = 0;
    virtual void Sell(ItemClient::IItem* item) = 0;
    virtual bool IsTransactionPending() const = 0;
    virtual void AddNotify(IVendorInstanceNotify* listener) = 0;
    virtual void RemoveNotify(IVendorInstanceNotify* listener) = 0;
    virtual ~IVendorInstance() = default;
};

class IVendorContextNotify {
public:
    virtual void VendorOpened(IVendorInstance* instance) { (void)instance; }
    // Before the instance is destroyed.
    virtual void VendorClosed(IVendorInstance* instance) { (void)instance; }

protected:
    ~IVendorContextNotify() = default;
};

class IContext {
public:
    // Tells the observers and destroys the open vendor (which tells the
    // server).
    virtual void CloseVendor() = 0;
    // The game session ended: the server hears of the open vendor, then it
    // closes.
    virtual void GameLeft() = 0;
    virtual IVendorInstance* GetActiveVendor() = 0;
    virtual void AddNotify(IVendorContextNotify* listener) = 0;
    virtual void RemoveNotify(IVendorContextNotify* listener) = 0;
    virtual ~IContext() = default;
};

// Test seam of VendorClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace VendorClient

// The vendor context of the thread's module table (slot 56), or null.
inline VendorClient::IContext* VendorClientContext() {
    if (VendorClient::s_contextOverride)
        return VendorClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<VendorClient::IContext*>(prop->slot[PROP_SLOT_VENDOR_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void VendorClientContextSet(VendorClient::IContext* context) {
    VendorClient::s_contextOverride = context;
}

void* VendorClientContextCreate();
void VendorClientContextDestroy(void* context);
