#pragma once
// Service-type helpers shared by the vendor window's pages.

#include "Core/Basics/Types.h"

#include "Engine/Frame/Frame.h"

namespace VendorClient {
class IVendorInstance;
class IVendorTabInfo;
}

// 1 for the buy-side services (0, 1, 3, 4), 0 for the sell side and none
// (2, 5, 6). A type past 6 comes from the server: logged, taken as none.
uint32_t VndIsBuyService(uint32_t serviceType);
// The coded caption above a price for the instance's current service.
const wchar* VndGetPriceCaption(const VendorClient::IVendorInstance* vendorInstance);

namespace Content {
struct CItemDef;
}
namespace CharClient {
class IInventory;
}

constexpr uint32_t VENDOR_CURRENCY_COINS = 0;
constexpr uint32_t VENDOR_CURRENCY_BALANCE = 1;
constexpr uint32_t VENDOR_CURRENCY_KARMA = 3;
constexpr uint32_t VENDOR_INVENTORY_SLOTS = 160;
constexpr uint32_t VENDOR_BAG_SLOTS = 20;
// UI sounds of the vendor pages.
constexpr uint32_t VENDOR_SOUND_DONE = 72;
constexpr uint32_t VENDOR_SOUND_REFUSED = 153;
constexpr uint32_t VENDOR_SOUND_SOLD = 76;

// What the controlled player holds of each currency.
struct VndPurse {
    uint32_t coins = 0;
    uint64_t balance = 0;
    uint32_t karma = 0;
    const CharClient::IInventory* inventory = nullptr;
};

// The controlled player's purse; false without a controlled player
// character with inventory and core stats.
bool VndReadPurse(VndPurse* purse);
// Whether the purse pays the price in the currency; the item currency asks
// the inventory for the currency item, an unknown currency never pays.
bool VndPurseCovers(const VndPurse& purse, uint32_t currency, uint32_t price, const Content::CItemDef* currencyItem);
// The amount a purchase is checked against: the item currency and the
// unknown ones are left to the server.
uint32_t VndPurchaseAmount(const VndPurse& purse, uint32_t currency);

// The inventory as the sell page's next-selection search sees it.
class IVndSellSlots {
public:
    virtual uint32_t SlotCount() const = 0;
    virtual bool SlotUsable(uint32_t slot) const = 0;
    // Holds an item with a value above 0.
    virtual bool SlotSellable(uint32_t slot) const = 0;
    virtual uint32_t BagSize(uint32_t bag) const = 0;

protected:
    ~IVndSellSlots() = default;
};

// The slot to select after selling the one at `selected`: the next
// sellable slot of a shown bag (one bit of bagMask per bag position), or,
// for a full inventory with none after it, the previous one; -1 for none.
int32_t VndNextSellSlot(const IVndSellSlots& slots, uint32_t bagMask, uint32_t selected);

// The open vendor, or null.
VendorClient::IVendorInstance* VndActiveVendor();
// The tab info of the vendor's current service tab, or null.
const VendorClient::IVendorTabInfo* VndCurrentTab(VendorClient::IVendorInstance* vendor);
// The meter that shows an amount of the currency; null for an unknown one.
FrameProc VndCurrencyMeterProc(uint32_t currency);
// What the purse holds of the currency as {low, high}; false for a
// currency it does not count.
bool VndPurseAmount(const VndPurse& purse, uint32_t currency, const Content::CItemDef* currencyItem, uint32_t* out);
// Sends the message when the frame exists (parts built from server data
// may be missing).
void VndSendIf(FrameId frameId, uint32_t msgId, FrameParam p1, FrameParam p2);
