/*
 * Answers the vendor pages' questions about service types, currencies and what the player can pay.
 * Callers take a snapshot with VndReadPurse and hand it to the functions that compare an amount
 * with a price or split it into words; only the item currency goes back to the inventory, through
 * the pointer kept in the snapshot. Each of the currency switches has its own answer for a
 * currency it does not know, so a new currency has to be added to them one by one. VndNextSellSlot
 * stands apart and works on an abstract view of the slots.
 */
#include "Game/Ui/Widgets/Vendor/VndInt.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Vendor/VendorClientContext.h"

#include <algorithm>

namespace {
constexpr uint32_t TEXT_PRICE_SELL = 47769;
constexpr uint32_t TEXT_PRICE_BUY = 48055;
}  // namespace

uint32_t VndIsBuyService(uint32_t serviceType) {
    switch (serviceType) {
        case 0:
        case 1:
        case 3:
        case 4:
            return 1;
        case 2:
        case 5:
        case 6:
            return 0;
        default:
            LogPrintf(LOG_ERROR, "Vendor: no valid case for service type %u", serviceType);
            return 0;
    }
}

const wchar* VndGetPriceCaption(const VendorClient::IVendorInstance* vendorInstance) {
    const uint32_t serviceType =
        vendorInstance ? vendorInstance->GetCurrentServiceType() : VendorClient::VENDOR_SERVICE_TYPES;
    return TextEncodeId(VndIsBuyService(serviceType) ? TEXT_PRICE_BUY : TEXT_PRICE_SELL);
}

// The purse is zeroed before the first check, so after a false result it holds no money and a null
// inventory. The inventory pointer is borrowed from the character, which makes a fresh purse for
// each check the simple rule.
bool VndReadPurse(VndPurse* purse) {
    *purse = {};
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    if (!character || !character->IsPlayer())
        return false;
    const CharClient::CInventory* inventory = character->GetInventory();
    const CharClient::CCoreStats* coreStats = character->GetCoreStats();
    const CharClient::CPlayer* player = character->GetPlayer();
    if (!inventory || !coreStats || !player)
        return false;
    purse->coins = inventory->GetCoins();
    purse->balance = player->GetAccountMgr()->GetFirstAccountCounter();
    purse->karma = coreStats->GetKarma();
    purse->inventory = inventory;
    return true;
}

namespace {
// Saturates instead of truncating: a balance of 0x100000000 gives 0xFFFFFFFF, where a plain cast
// would give 0.
uint32_t BalanceAmount(uint64_t balance) {
    return (balance >> 32) ? 0xFFFFFFFFu : static_cast<uint32_t>(balance);
}
}  // namespace

bool VndPurseCovers(const VndPurse& purse, uint32_t currency, uint32_t price, const Content::CItemDef* currencyItem) {
    switch (currency) {
        case VENDOR_CURRENCY_COINS:
            return purse.coins >= price;
        case VENDOR_CURRENCY_BALANCE:
            // Prices have 32 bits, so a non-zero high word covers any of them. With a balance of
            // 0x100000005 and a price of 10 the low word alone, 5, would wrongly refuse.
            return (purse.balance >> 32) != 0 || static_cast<uint32_t>(purse.balance) >= price;
        case VendorClient::VENDOR_CURRENCY_ITEM:
            return purse.inventory && currencyItem && purse.inventory->HasItemCount(currencyItem, price);
        case VENDOR_CURRENCY_KARMA:
            return purse.karma >= price;
        default:
            return false;
    }
}

uint32_t VndPurchaseAmount(const VndPurse& purse, uint32_t currency) {
    switch (currency) {
        case VENDOR_CURRENCY_COINS:
            return purse.coins;
        case VENDOR_CURRENCY_BALANCE:
            return BalanceAmount(purse.balance);
        case VENDOR_CURRENCY_KARMA:
            return purse.karma;
        // The largest value passes a comparison with any 32-bit price, so a currency that is not
        // counted here does not block the purchase.
        default:
            return 0xFFFFFFFFu;
    }
}

int32_t VndNextSellSlot(const IVndSellSlots& slots, uint32_t bagMask, uint32_t selected) {
    const uint32_t count = slots.SlotCount();
    // The range check comes first because shifting a 32-bit value by 32 or more is undefined. A
    // mask of 5 shows bags 0 and 2.
    auto bagShown = [bagMask](uint32_t bag) { return bag < 32 && (bagMask >> bag) & 1u; };
    uint32_t slot = selected + 1;
    while (slot < count) {
        const uint32_t bag = slot / VENDOR_BAG_SLOTS;
        if (!bagShown(bag) || !slots.SlotUsable(slot)) {
            // Usable slots are taken to lie at the front of a bag, so the first unusable one ends
            // it: from slot 25 in bag 1 the search goes on at slot 40.
            slot = (bag + 1) * VENDOR_BAG_SLOTS;
            continue;
        }
        if (slots.SlotSellable(slot))
            return static_cast<int32_t>(slot);
        ++slot;
    }
    // The backward search runs only when the forward one has passed slot 160. With a SlotCount of
    // 40 the loop stops at 40 and the answer is -1. Slot 0 has nothing before it.
    if (slot < VENDOR_INVENTORY_SLOTS || selected == 0)
        return -1;
    auto lastSlotOf = [&slots](uint32_t bag) -> int64_t {
        // Signed 64-bit, so an empty bag 0 gives -1 and ends the loop below. A bag 2 of 15 slots
        // gives 54; an empty bag 2 gives 39, the end of bag 1's range.
        return static_cast<int64_t>(bag) * VENDOR_BAG_SLOTS + std::min(slots.BagSize(bag), VENDOR_BAG_SLOTS) - 1;
    };
    int64_t back = static_cast<int64_t>(selected) - 1;
    while (back >= 0 && back < count) {
        const uint32_t at = static_cast<uint32_t>(back);
        const uint32_t bag = at / VENDOR_BAG_SLOTS;
        const bool shown = bagShown(bag);
        const bool usable = shown && slots.SlotUsable(at);
        if (shown && usable) {
            if (slots.SlotSellable(at))
                return static_cast<int32_t>(at);
            --back;
            continue;
        }
        if (bag == 0)
            return -1;
        // A hidden bag is left for the end of the one before it; in a shown bag the search drops
        // to the last slot that its size allows.
        int64_t next = shown ? lastSlotOf(bag) : lastSlotOf(bag - 1);
        // Bag sizes that disagree with the usable slots must not stall the
        // search: it always moves below the slot it looked at.
        if (next >= back)
            next = back - 1;
        back = next;
    }
    return -1;
}

VendorClient::IVendorInstance* VndActiveVendor() {
    VendorClient::IContext* context = VendorClientContext();
    return context ? context->GetActiveVendor() : nullptr;
}

const VendorClient::IVendorTabInfo* VndCurrentTab(VendorClient::IVendorInstance* vendor) {
    const VendorClient::IVendorServiceInfo* info =
        vendor ? vendor->GetServiceInfo(vendor->GetCurrentServiceType()) : nullptr;
    return info ? info->GetTabInfo(vendor->GetCurrentTabIndex()) : nullptr;
}

FrameProc VndCurrencyMeterProc(uint32_t currency) {
    switch (currency) {
        case VENDOR_CURRENCY_COINS:
            return &Ui::MoneyMeter::Proc;
        case VENDOR_CURRENCY_BALANCE:
            return &Ui::AccountBalanceMeter::Proc;
        case VendorClient::VENDOR_CURRENCY_ITEM:
            return &Ui::ItemCountMeter::Proc;
        case VENDOR_CURRENCY_KARMA:
            return &Ui::KarmaMeter::Proc;
        // Only the meter knows this value; the purse functions treat it as an unknown currency.
        case VENDOR_CURRENCY_KARMA + 1:
            return &Ui::VendorIconMeter::Proc;
        default:
            return nullptr;
    }
}

bool VndPurseAmount(const VndPurse& purse, uint32_t currency, const Content::CItemDef* currencyItem, uint32_t* out) {
    // Both words are cleared first, so the caller's array needs room for two and holds zeros after
    // a false result.
    out[0] = out[1] = 0;
    switch (currency) {
        case VENDOR_CURRENCY_COINS:
            out[0] = purse.coins;
            return true;
        case VENDOR_CURRENCY_BALANCE:
            out[0] = static_cast<uint32_t>(purse.balance);
            out[1] = static_cast<uint32_t>(purse.balance >> 32);
            return true;
        case VendorClient::VENDOR_CURRENCY_ITEM:
            // A missing inventory or currency item counts as holding none, and the call still
            // succeeds.
            out[0] = purse.inventory && currencyItem ? purse.inventory->CountItemDef(currencyItem) : 0;
            return true;
        case VENDOR_CURRENCY_KARMA:
            out[0] = purse.karma;
            return true;
        default:
            return false;
    }
}

void VndSendIf(FrameId frameId, uint32_t msgId, FrameParam p1, FrameParam p2) {
    if (frameId)
        FrameSendMsg(frameId, msgId, p1, p2);
}
