/*
 * Stands in for the vendor module with plain data: a test fills public vectors and fields, and the
 * overrides read them back or append each request to a record. Requests change no vendor state, so
 * a purchase or a tab choice takes effect only when the test edits the data and calls Loaded or
 * Finished, which tell the registered listeners. All pointers are held raw and nothing here
 * deletes them, so tabs, entries, services and the instance must outlive their use through the
 * context.
 */
#pragma once
// A vendor context and instance for the vendor window's tests: services,
// tabs and entries the test sets, and the requests the window makes.

#include "Engine/Text/Text.h"
#include "Game/Vendor/VendorClientContext.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace VndTest {

using namespace VendorClient;

// The text id is encoded once, at construction. The pointer from GetName refers to this object's
// own string, so a later SetServerName can invalidate it.
class CTabInfo final : public IVendorTabInfo {
public:
    explicit CTabInfo(uint32_t textId, uint32_t currencyType = 0, const Content::CItemDef* currencyItem = nullptr)
        : currency(currencyType), item(currencyItem), m_name(TextEncodeId(textId)) {}
    uint32_t GetTabByte() const override { return 0; }
    uint32_t GetCurrencyType() const override { return currency; }
    const Content::CItemDef* GetCurrencyItem() const override { return item; }
    const wchar* GetName() const override { return m_name.c_str(); }
    const wchar* GetTextLine() const override { return u""; }
    // A name as the server sent it, coded text or not.
    void SetServerName(const wchar* name) { m_name = name; }

    uint32_t currency;
    const Content::CItemDef* item;

private:
    std::u16string m_name;
};

class CEntry final : public IVendorInventoryEntry {
public:
    CEntry(const Content::CItemDef* def, uint32_t cost, uint32_t currency, uint32_t quantity = 1,
           ItemClient::IItem* item = nullptr)
        : m_def(def), m_cost(cost), m_currency(currency), m_quantity(quantity), m_item(item) {}
    uint32_t GetCost() const override { return m_cost; }
    uint32_t GetCurrencyType() const override { return m_currency; }
    ItemClient::IItem* GetItem() const override { return m_item; }
    const Content::CItemDef* GetItemDef() const override { return m_def; }
    uint32_t GetQuantity() const override { return m_quantity; }

private:
    const Content::CItemDef* m_def;
    uint32_t m_cost, m_currency, m_quantity;
    ItemClient::IItem* m_item;
};

class CService final : public IVendorServiceInfo {
public:
    uint32_t GetServiceType() const override { return type; }
    uint32_t GetTabInfoCount() const override { return static_cast<uint32_t>(tabs.size()); }
    // An index past the end gives null: with two tabs, index 2 fails the test and no element is
    // read.
    const IVendorTabInfo* GetTabInfo(uint32_t index) const override {
        return index < tabs.size() ? tabs[index] : nullptr;
    }
    // Both add calls do nothing; tabs appear only when the test pushes them into the vector.
    void AddItemCurrencyTab(const Content::CItemDef*, uint32_t, const wchar*, const wchar*) override {}
    void AddTab(uint32_t, uint32_t, const wchar*, const wchar*) override {}
    uint32_t type = 0;
    std::vector<const IVendorTabInfo*> tabs;
};

class CInstance final : public IVendorInstance {
public:
    uint32_t GetCurrentServiceType() const override { return serviceType; }
    uint32_t GetCurrentTabIndex() const override { return tabIndex; }
    AgentId GetAgentId() const override { return AgentId{}; }
    uint32_t GetInventoryEntryCount() const override { return static_cast<uint32_t>(entries.size()); }
    const IVendorInventoryEntry* GetInventoryEntry(uint32_t i) const override {
        return i < entries.size() ? entries[i] : nullptr;
    }
    uint32_t GetItemFilterCount() const override { return 0; }
    uint32_t GetItemFilter(uint32_t) const override { return 0; }
    // Both lookups give null even for an item that is listed in entries.
    const IVendorInventoryEntry* FindEntryByItem(const ItemClient::IItem*) const override { return nullptr; }
    const IVendorInventoryEntry* FindEntry(const Content::CItemDef*, uint32_t) const override { return nullptr; }
    // The first service with the type wins, so a second one of the same type is never returned.
    IVendorServiceInfo* GetServiceInfo(uint32_t type) override {
        for (CService* s : services)
            if (s->type == type)
                return s;
        return nullptr;
    }
    bool CanSellItem(const ItemClient::IItem* item) const override {
        return std::find(sellable.begin(), sellable.end(), item) != sellable.end();
    }
    // Purchases are kept in call order and duplicates stay separate. No listener is told until the
    // test calls Finished.
    void Buy(const Content::CItemDef* def, uint32_t cost, uint32_t quantity) override {
        bought.push_back({def, cost, quantity});
    }
    void BuyBack(ItemClient::IItem* item) override { boughtBack.push_back(item); }
    // Records the pair only; serviceType and tabIndex keep their values until Loaded sets them.
    void SelectTab(uint32_t type, uint32_t tab) override { selected.emplace_back(type, tab); }
    void Sell(ItemClient::IItem* item) override { sold.push_back(item); }
    // False even between a Buy and its Finished.
    bool IsTransactionPending() const override { return false; }
    void AddNotify(IVendorInstanceNotify* l) override { listeners.push_back(l); }
    void RemoveNotify(IVendorInstanceNotify* l) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }
    // The fields are set before the listeners are told, so one that queries the instance from its
    // callback reads the new tab. Entries must be filled before this call for the callback to see
    // them.
    void Loaded(uint32_t type, uint32_t tab) {
        serviceType = type;
        tabIndex = tab;
        Tell([this](IVendorInstanceNotify* l) { l->VendorInventoryChanged(this); });
    }
    void Finished(uint32_t result) {
        Tell([this, result](IVendorInstanceNotify* l) { l->VendorTransactionFinished(this, result); });
    }
    // As the module's notify list: a listener that leaves during the walk
    // is passed over, one that joins is reached.
    template <class F>
    void Tell(F call) {
        std::vector<IVendorInstanceNotify*> told;
        // The search restarts from the front after each call and keeps no iterator across it,
        // because the callback may change the vector. With listeners A, B, C, if A removes B, told
        // holds A and the next match is C. A listener registered twice is called once.
        for (;;) {
            auto next = std::find_if(listeners.begin(), listeners.end(), [&told](IVendorInstanceNotify* l) {
                return std::find(told.begin(), told.end(), l) == told.end();
            });
            if (next == listeners.end())
                return;
            told.push_back(*next);
            call(*next);
        }
    }
    struct Purchase {
        const Content::CItemDef* def;
        uint32_t cost, quantity;
    };
    uint32_t serviceType = VENDOR_SERVICE_TYPES;
    std::vector<const IVendorInventoryEntry*> entries;
    std::vector<const ItemClient::IItem*> sellable;
    std::vector<Purchase> bought;
    std::vector<ItemClient::IItem*> boughtBack, sold;
    uint32_t tabIndex = 0;
    std::vector<CService*> services;
    std::vector<std::pair<uint32_t, uint32_t>> selected;
    std::vector<IVendorInstanceNotify*> listeners;
};

class CContext final : public IContext {
public:
    void CloseVendor() override {
        ++closes;
        // Walks a copy, so callbacks may add or remove listeners without upsetting the loop; one
        // added meanwhile is not told of this close.
        for (IVendorContextNotify* l : std::vector<IVendorContextNotify*>(listeners))
            l->VendorClosed(active);
        // Cleared last, so GetActiveVendor still returns the closing instance during the
        // callbacks.
        active = nullptr;
    }
    void GameLeft() override {}
    IVendorInstance* GetActiveVendor() override { return active; }
    void AddNotify(IVendorContextNotify* l) override { listeners.push_back(l); }
    void RemoveNotify(IVendorContextNotify* l) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }
    IVendorInstance* active = nullptr;
    int closes = 0;
    std::vector<IVendorContextNotify*> listeners;
};

}  // namespace VndTest
