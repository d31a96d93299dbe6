// The player's side of the inventory: the equip and capacity checks widgets
// ask before they offer an action, the requests sent to the server, the bag
// preference bits and the sorting into move requests. Nothing here changes
// the slots.

#include "Game/Char/CharInventory.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharSkillbar.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"

#include <algorithm>
#include <vector>

using namespace Content;
using ItemClient::IItem;

namespace CharClient {

namespace {

// These three bits are this file's own additions to the failure flags that the ConstChar checks
// fill in. CanEquipItemDefAnywhere sets the first, CanEquipItem the other two, and
// RequestEquipItem reads the combat bit back to decide on a chat line, so they must not collide
// with bits those checks use.
constexpr uint32_t RULE_NO_SLOT_FITS = 0x4;
constexpr uint32_t RULE_IN_COMBAT = 0x4000;
constexpr uint32_t RULE_PVP_LOCKED = 0x8000;
constexpr uint32_t IN_COMBAT_TEXT = 169522;
constexpr uint32_t IN_COMBAT_CHANNEL = 4;
constexpr uint32_t IN_COMBAT_KIND = 6;
constexpr uint32_t CONSUMABLE_TYPE_ALWAYS_FITS = 3;
// Both preference values hold one bit for each bag slot, bit n for slot n. The bag requests below
// write the two together, so a change to one should be made to the other.
constexpr uint32_t PREF_VALUE_BAGS_A = 5;
constexpr uint32_t PREF_VALUE_BAGS_B = 40;
constexpr uint32_t ITEM_FLAG_PVP_MARK = 1u << 7;

// An item without a stack counts as 1. A stack that reports nothing gives 0, so callers cannot
// take the result as at least 1.
uint32_t StackQuantity(IItem* item) {
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    return stack ? stack->GetQuantity() : 1;
}

// The quantity rule of the requests: 1 without a stack, 1 up to the stack's
// quantity with one.
bool QuantityAllowed(IItem* item, uint32_t quantity) {
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    return stack ? quantity > 0 && quantity <= stack->GetQuantity() : quantity == 1;
}

// A move of quantity 0 takes the whole stack (1 without a stack).
uint32_t MoveQuantity(IItem* item, uint32_t quantity) {
    return quantity == 0 ? StackQuantity(item) : quantity;
}

// A quantity the item cannot give, as the server reported its stack (which
// may hold nothing, or less than when the player picked it up): logged,
// and the request is not sent.
bool QuantityRefused(IItem* item, uint32_t quantity, bool discard) {
    if (QuantityAllowed(item, quantity))
        return false;
    LogPrintf(LOG_ERROR,
              discard ? u"Inventory: discard of %u of item %u refused (its stack holds %u)."
                      : u"Inventory: move of %u of item %u refused (its stack holds %u).",
              quantity, item->GetId(), StackQuantity(item));
    return true;
}

// Equipment is left out on purpose: equipped items leave through RequestUnequipItem, and
// RequestMoveItem accepts only these three places as source and destination.
bool IsStorageLocation(uint32_t type) {
    return type == ConstItem::LOCATION_INVENTORY || type == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
           type == ConstItem::LOCATION_INVENTORY_OVERFLOW;
}

// Division rounded up: the number of empty slots a quantity takes once no partial stack is left to
// fill. If the stack limit were 10, 11 gives (11 + 9) / 10 = 2, 10 gives 1 and 0 gives 0. The zero
// case matters, because the capacity checks rely on it to succeed with no free slot.
uint32_t SlotsFor(uint32_t quantity) {
    return (quantity + CHAR_INVENTORY_STACK_MAX - 1) / CHAR_INVENTORY_STACK_MAX;
}

// The weapon record is read only after the definition's type has been checked, and a null record
// means no bundle. The definition itself must not be null.
bool IsBundle(const CItemDef* def) {
    const CItemWeapon* weapon = def->GetType() == CHAR_ITEM_TYPE_WEAPON ? def->GetItemWeapon() : nullptr;
    return weapon && (weapon->m_Type == ConstItem::WEAPON_TYPE_BUNDLE_SMALL ||
                      weapon->m_Type == ConstItem::WEAPON_TYPE_BUNDLE_LARGE);
}

}  // namespace

//============================================================================
// Equip checks
//============================================================================

bool CInventory::CanEquipItemDef(const CItemDef* itemDef, uint32_t equipSlot, uint32_t* failedRuleFlags) {
    // Tests a definition against one slot without looking at any actual item, its location or the
    // combat state; CanEquipItem adds those. A null definition or a slot out of range returns
    // false with the flags at 0, so false with empty flags means bad arguments here rather than a
    // broken rule.
    ASSERTMSG(itemDef != nullptr, "itemDef != NULL");
    ASSERTMSG(equipSlot < CHAR_EQUIP_SLOTS, "equipSlot < CHAR_EQUIP_SLOTS");
    if (failedRuleFlags)
        *failedRuleFlags = 0;
    if (!itemDef || equipSlot >= CHAR_EQUIP_SLOTS)
        return false;
    // The return values of the checks below are dropped and only these bits decide the result.
    // Each check is expected to add its bits to what is already there, so that one call reports
    // every reason at once.
    uint32_t bits = 0;
    ConstCharSlotAccepts(itemDef, equipSlot, &bits);
    if (m_ownerCharacter && m_ownerCharacter->IsPlayer()) {
        const CCoreStats* stats = m_ownerCharacter->GetCoreStats();
        // An owner without core stats is tested at level 0 and profession 0, with CHAR_RACES and
        // CHAR_SEXES standing in for race and sex, instead of skipping the wearer rules.
        const uint32_t level = stats ? stats->GetLevel() : 0;
        const uint32_t profession = stats ? stats->GetProfessionValue() : 0;
        ConstCharCanEquipWeapon(itemDef, equipSlot, level, profession, &bits);
        // The developer trait lifts the wearer rules of armour.
        const CPlayer* player = m_ownerCharacter->GetPlayer();
        // The trait applies to armour alone and lifts only ConstCharCanEquipItem. The slot and
        // weapon checks have already run, so armour still has to match its slot.
        const bool devArmor = itemDef->GetType() == ConstItem::ITEM_TYPE_ARMOR && player &&
                              player->GetTraitMgr()->IsDevAllGearEquipped();
        if (!devArmor)
            ConstCharCanEquipItem(itemDef, level, profession, stats ? stats->GetRace() : CHAR_RACES,
                                  stats ? stats->GetSex() : CHAR_SEXES, &bits);
    } else {
        // An owner that is not a player is held to the slot check alone; level, profession, race
        // and sex are not looked at.
        ASSERTMSG(m_ownerCharacter && m_ownerCharacter->IsMonster(), "m_ownerCharacter->IsMonster()");
    }
    if (failedRuleFlags)
        *failedRuleFlags = bits;
    return bits == 0;
}

bool CInventory::CanEquipItemDef(const CItemDef* itemDef, uint32_t equipSlot) {
    return CanEquipItemDef(itemDef, equipSlot, nullptr);
}

// Tries the slots in ascending order and stops at the first that accepts the definition. On
// failure the reasons from all slots are folded into one set of flags that a widget can explain. A
// null definition returns without writing the flags.
bool CInventory::CanEquipItemDefAnywhere(const CItemDef* itemDef, uint32_t* failedRuleFlags) {
    ASSERTMSG(itemDef, "sourceItemDef");
    if (!itemDef)
        return false;
    if (m_ownerCharacter && m_ownerCharacter->IsPlayer()) {
        // For a player the mark and the map must agree: a marked item is refused outside PvP maps
        // and an unmarked one inside them. This depends on no slot, so it is settled before the
        // loop.
        const bool marked = (itemDef->GetFlags() & ITEM_FLAG_PVP_MARK) != 0;
        if (marked != CharHost()->IsPvpMap()) {
            // This exit adds its bit to whatever the caller passed in, while the exits after the
            // loop overwrite the flags. Callers should therefore start from 0.
            if (failedRuleFlags)
                *failedRuleFlags |= CHAR_EQUIP_REASON_PLACEMENT;
            return false;
        }
    }
    // The union collects every reason seen and the intersection keeps those that all slots share.
    // The intersection starts with all bits set so that the first slot's bits pass through
    // unchanged.
    uint32_t unionBits = 0, intersection = ~0u;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        uint32_t bits = 0;
        if (CanEquipItemDef(itemDef, slot, &bits)) {
            if (failedRuleFlags)
                *failedRuleFlags = 0;
            return true;
        }
        unionBits |= bits;
        intersection &= bits;
    }
    // A slot mismatch says something only if every slot reports it. If slot 0 fails on the slot
    // rule and slot 1 on level, the intersection is empty and the result is level alone. If both
    // fail on the slot rule, RULE_NO_SLOT_FITS goes in. The per-slot bit is then removed in either
    // case.
    if (intersection & CHAR_EQUIP_REASON_SLOT)
        unionBits |= RULE_NO_SLOT_FITS;
    unionBits &= ~CHAR_EQUIP_REASON_SLOT;
    // The union cannot be empty here: a failed slot has at least one bit, and if the slot bit was
    // the only one everywhere, RULE_NO_SLOT_FITS has just replaced it.
    ASSERTMSG(unionBits, "failedRuleFlagsUnion");
    if (failedRuleFlags)
        *failedRuleFlags = unionBits;
    return false;
}

bool CInventory::CanEquipItemDefAnywhere(const CItemDef* itemDef) {
    return CanEquipItemDefAnywhere(itemDef, nullptr);
}

// Adds to the definition check what depends on the actual item: combat, the PvP lock, where it
// lies, and what happens to an item it displaces. Several refusals leave the flags at 0, so
// callers must go by the return value and treat the flags as an explanation that may be missing.
bool CInventory::CanEquipItem(IItem* item, uint32_t equipSlot, uint32_t* failedRuleFlags) {
    ASSERTMSG(item, "item");
    uint32_t ignored = 0;
    // Pointing at a local when the caller wants no flags lets the rest of the method write through
    // the pointer without testing it each time.
    uint32_t* bits = failedRuleFlags ? failedRuleFlags : &ignored;
    *bits = 0;
    if (!item)
        return false;
    if (m_ownerCharacter && m_ownerCharacter->IsFlag4()) {  // in combat
        *bits |= RULE_IN_COMBAT;
        return false;
    }
    // The combat and PvP lock tests each return at once with their single bit, so neither is ever
    // mixed with the item's own reasons.
    if (CharHost()->IsPvpMap() && CharHost()->IsPvpEquipmentLocked()) {
        *bits |= RULE_PVP_LOCKED;
        return false;
    }
    // CHAR_EQUIP_SLOTS stands in the list so that the first index past the end is turned away
    // before Equipped is asked about it. Refusals from this list carry no flag.
    static constexpr uint32_t NEVER_OFFERED[] = {8, 9, 10, 11, 12, 13, 27, 28, 37, 38, 39, CHAR_EQUIP_SLOTS};
    if (!ContainsItem(item) || std::find(std::begin(NEVER_OFFERED), std::end(NEVER_OFFERED), equipSlot) !=
                                   std::end(NEVER_OFFERED))
        return false;
    // An item bound to a character stays in the account storage.
    if (item->GetLocationType() == ConstItem::LOCATION_INVENTORY_ACCOUNT && item->IsSoulboundWithoutBit0())
        return false;
    // Moving an equipped item onto an occupied slot displaces the item there. Going from slot 2 to
    // slot 3, the occupant of 3 must fit slot 2, or failing that have room in the bags. Only if
    // both fail do its reasons stay in otherBits and block the move.
    uint32_t otherBits = 0;
    IItem* other = Equipped(equipSlot);
    if (item->GetLocationType() == ConstItem::LOCATION_EQUIPMENT && other && other != item) {
        const uint32_t from = item->GetLocationInventoryGeneric().slot;
        if (!CanEquipItemDef(other->GetDef(), from, &otherBits) && CanReceiveItem(other))
            otherBits = 0;
    }
    uint32_t itemBits = 0;
    const bool fits = CanEquipItemDef(item->GetDef(), equipSlot, &itemBits);
    // Both halves must pass. Otherwise the flags join the two items' reasons, so a reported bit
    // may belong to the displaced item and not to the one being equipped.
    if (fits && otherBits == 0)
        return true;
    *bits = otherBits | itemBits;
    return false;
}

bool CInventory::CanEquipItem(IItem* item, uint32_t equipSlot) {
    return CanEquipItem(item, equipSlot, nullptr);
}

// Makes two passes: first over empty slots, so that nothing is displaced if it can be avoided,
// then over all slots. The slot returned may therefore be occupied. CHAR_EQUIP_SLOT_NONE means
// that no slot would take the item, or that the item was null.
uint32_t CInventory::FindEquipSlotFor(IItem* item) {
    ASSERTMSG(item, "item");
    if (!item)
        return CHAR_EQUIP_SLOT_NONE;
    // The automatic choice is narrower than CanEquipItem. Slot 26 is skipped here although
    // CanEquipItem does not rule it out by number, so it can still be requested explicitly.
    auto offered = [&](uint32_t slot) {
        if (slot == 26 || slot == 27 || slot == 28)
            return false;
        const uint32_t set = ConstCharSlotWeaponSet(slot);
        // Weapon slots are offered only if they belong to one of the two selected weapon sets or
        // to set 6. Slots with no weapon set pass straight on to CanEquipItem.
        if (set != CHAR_WEAPON_SET_NONE && set != m_selectedAquaticWeaponSet && set != m_selectedTerrestrialWeaponSet &&
            set != 6)
            return false;
        return CanEquipItem(item, slot);
    };
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        if (m_equipmentSlots[slot])
            continue;
        const uint32_t partner = PartnerHandSlot(slot);
        // An empty hand is not really free if a two-handed weapon is involved: either the new item
        // would push out the partner, or the partner already uses both hands. The second pass
        // drops this test and accepts the displacement.
        if (partner != CHAR_EQUIP_SLOT_NONE && Equipped(partner) &&
            (IsTwoHanded(item) || IsTwoHanded(Equipped(partner))))
            continue;
        if (offered(slot))
            return slot;
    }
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        if (offered(slot))
            return slot;
    return CHAR_EQUIP_SLOT_NONE;
}

// The content's weapon records carry no map-permission or owner marks, so a
// bundle that grants an item needs room for it and any other one needs the
// owner's skill bar to take it in the current water state.
bool CInventory::CanPickUpBundle(IItem* item) {
    ASSERTMSG(item, "bundleItem");
    // Only a bundle lying at an agent location can be picked up, and its definition must be
    // accepted by the bundle slot for this owner.
    if (!item || item->GetLocationType() != ConstItem::LOCATION_AGENT ||
        !CanEquipItemDef(item->GetDef(), CHAR_EQUIP_SLOT_BUNDLE))
        return false;
    const CItemDef* def = item->GetDef();
    const Content::CItemWeapon* weapon = def->GetType() == ConstItem::ITEM_TYPE_WEAPON ? def->GetItemWeapon() : nullptr;
    // With a granted item the bundle itself never needs bag room, so the check is made on the
    // granted definition with the bundle's quantity. A weapon record without a pickup, or a
    // definition that is no weapon, falls through to the skill bar check.
    if (const CItemDef* granted = weapon ? ContentDefCast<CItemDef>(weapon->GetItemPickup()) : nullptr)
        return CanAddItemDef(granted, StackQuantity(item));
    const CSkillbar* skillbar = m_ownerCharacter ? m_ownerCharacter->GetSkillbar() : nullptr;
    return skillbar && CharCommon::WeaponFitsLocale(skillbar, def);
}

//============================================================================
// Capacity
//============================================================================

bool CInventory::CanAddItemDef(const CItemDef* itemDef, uint32_t quantity) const {
    // Answers whether a quantity of a definition would fit in the bags: partial stacks of the same
    // definition are filled first, then empty slots are counted. It only calculates and reserves
    // nothing, so two calls in a row may both count the same free slot.
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(quantity, "quantity");
    if (!itemDef)
        return false;
    if (itemDef->GetType() == ConstItem::ITEM_TYPE_CONSUMABLE && itemDef->GetItemConsumable() &&
        itemDef->GetItemConsumable()->GetType() == CONSUMABLE_TYPE_ALWAYS_FITS)
        return true;
    // Bundles are equipped and not stored, so they are refused even if slots are free.
    // CanReceiveItem applies the same rule at its end.
    if (IsBundle(itemDef))
        return false;
    if (!ConstItem::ItemIsStackable(itemDef))
        return GetFreeInventorySlotCount() >= 1;
    uint32_t remaining = quantity;
    uint32_t index = 0;
    // The enumeration advances index itself and ends with null. Full stacks are passed over before
    // the subtraction, which keeps room above 0.
    while (IItem* item = EnumInventoryItems(&index)) {
        if (item->GetDef() != itemDef)
            continue;
        const uint32_t held = item->GetCount();
        if (held >= CHAR_INVENTORY_STACK_MAX)
            continue;
        const uint32_t room = CHAR_INVENTORY_STACK_MAX - held;
        // An exact fit goes on instead of returning. If the limit were 10, a stack of 7 has room
        // 3; with 3 remaining the subtraction leaves 0, and SlotsFor(0) then asks for no free
        // slot. Because remaining is at least room at that point, the subtraction cannot wrap.
        if (remaining < room)
            return true;
        remaining -= room;
    }
    return GetFreeInventorySlotCount() >= SlotsFor(remaining);
}

// The counterpart of CanAddItemDef for an existing item, used for one that would be displaced from
// equipment. An item already in the bags is refused, since it has nothing to receive. Stacking is
// decided by the item's own stack and not by its definition, and the consumable exemption does not
// apply.
bool CInventory::CanReceiveItem(IItem* item) {
    ASSERTMSG(item, "item");
    if (!item || item->GetLocationType() == ConstItem::LOCATION_INVENTORY)
        return false;
    const CItemDef* def = item->GetDef();
    bool room;
    if (item->GetItemStackable()) {
        uint32_t remaining = StackQuantity(item);
        uint32_t index = 0;
        room = false;
        while (IItem* held = EnumInventoryItems(&index)) {
            if (held->GetDef() != def || held->GetCount() >= CHAR_INVENTORY_STACK_MAX)
                continue;
            const uint32_t space = CHAR_INVENTORY_STACK_MAX - held->GetCount();
            if (remaining < space) {
                room = true;
                break;
            }
            remaining -= space;
        }
        // This also covers the loop that broke off early: room is then already true and the free
        // slots are not counted.
        room = room || GetFreeInventorySlotCount() >= SlotsFor(remaining);
    } else {
        room = GetFreeInventorySlotCount() >= 1;
    }
    return room && !(def && IsBundle(def));
}

// Checks a deposit aimed at one slot of the bags or of the account storage. What the slot cannot
// hold may spill into other free slots of the same storage. Other locations, account storage the
// player lacks and indices past the end are all refused.
bool CInventory::CanDepositIntoSlot(const CItemDef* itemDef, uint32_t quantity, uint32_t locationType,
                                    uint32_t slotIndex) const {
    const TFArray<IItem*>* slots;
    uint32_t free;
    if (locationType == ConstItem::LOCATION_INVENTORY) {
        slots = &m_inventorySlots;
        free = GetFreeInventorySlotCount();
    } else if (locationType == ConstItem::LOCATION_INVENTORY_ACCOUNT && HasAccountStorage()) {
        slots = &m_accountSlots;
        free = GetFreeAccountSlotCount();
    } else {
        return false;
    }
    if (slotIndex >= slots->Count())
        return false;
    uint32_t remaining = quantity;
    // An occupied slot takes only more of the same stackable definition. If the limit were 10, a
    // stack of 8 offered 15 takes 2, and the 13 left need two free slots. For an empty slot the
    // full quantity is compared with the free count, which includes that slot.
    if (const IItem* held = (*slots)[slotIndex]) {
        if (held->GetDef() != itemDef || !ConstItem::ItemIsStackable(itemDef))
            return false;
        // Both minimums guard unsigned subtraction: a stack reported above the limit gives room 0
        // instead of a huge number, and remaining stops at 0.
        const uint32_t room = CHAR_INVENTORY_STACK_MAX - std::min(held->GetCount(), CHAR_INVENTORY_STACK_MAX);
        remaining -= std::min(remaining, room);
    }
    return free >= SlotsFor(remaining);
}

//============================================================================
// Requests
//============================================================================

void CInventory::RequestDiscardItem(IItem* item, uint32_t quantity) {
    ASSERTMSG(item, "item");
    if (!item)
        return;
    // Here 0 is refused and logged, unlike in the moves, where it means the whole stack. A discard
    // has to name its quantity.
    if (QuantityRefused(item, quantity, true))
        return;
    ASSERTMSG(ContainsItem(item), "ContainsItem(item)");
    CharSendDiscardItem(item->GetId(), quantity);
}

void CInventory::RequestMoveItem(IItem* sourceItem, uint32_t quantity, uint32_t destLocationType, uint32_t destSlot) {
    ASSERTMSG(sourceItem, "sourceItem");
    if (!sourceItem)
        return;
    ASSERTMSG(IsStorageLocation(destLocationType),
              "destLocationType == ConstItem::LOCATION_INVENTORY || destLocationType == "
              "ConstItem::LOCATION_INVENTORY_ACCOUNT || destLocationType == ConstItem::LOCATION_INVENTORY_OVERFLOW");
    // The 0 shorthand is resolved before the quantity check, which would refuse it. A stack that
    // holds nothing still resolves to 0 and is refused there.
    quantity = MoveQuantity(sourceItem, quantity);
    if (QuantityRefused(sourceItem, quantity, false))
        return;
    ASSERTMSG(ContainsItem(sourceItem), "ContainsItem(sourceItem)");
    ASSERTMSG(IsStorageLocation(sourceItem->GetLocationType()),
              "sourceItem->GetLocationType() == ConstItem::LOCATION_INVENTORY || sourceItem->GetLocationType() == "
              "ConstItem::LOCATION_INVENTORY_ACCOUNT || sourceItem->GetLocationType() == "
              "ConstItem::LOCATION_INVENTORY_OVERFLOW");
    // The overflow storage is expected as a destination only where an item already lies in the
    // slot, for example to merge or swap with it, not as free space.
    ASSERTMSG(destLocationType != ConstItem::LOCATION_INVENTORY_OVERFLOW ||
                  GetItemAt(ConstItem::LOCATION_INVENTORY_OVERFLOW, destSlot),
              "destLocationType != ConstItem::LOCATION_INVENTORY_OVERFLOW || destItem");
    CharSendMoveItem(sourceItem->GetId(), quantity, destLocationType, destSlot);
}

// Turns a drop on a bag into a request for the first empty slot in it. It does not look for a
// stack to merge with, and if the bag is full or the index is out of range it sends nothing.
void CInventory::RequestMoveItemToBag(IItem* sourceItem, uint32_t quantity, uint32_t bagIndex) {
    ASSERTMSG(sourceItem, "sourceItem");
    if (!sourceItem)
        return;
    quantity = MoveQuantity(sourceItem, quantity);
    if (QuantityRefused(sourceItem, quantity, false))
        return;
    ASSERTMSG(ContainsItem(sourceItem), "ContainsItem(sourceItem)");
    const uint32_t type = sourceItem->GetLocationType();
    // Each bag owns a fixed stride of CHAR_INVENTORY_BAG_MAX_SIZE slot numbers whatever its real
    // size, so dividing the slot gives the bag. An item already in that bag stays where it is.
    if (type == ConstItem::LOCATION_INVENTORY &&
        sourceItem->GetLocationInventoryGeneric().slot / CHAR_INVENTORY_BAG_MAX_SIZE == bagIndex)
        return;
    if (type != ConstItem::LOCATION_EQUIPMENT && !IsStorageLocation(type)) {
        AssertFail("No valid case for switch variable 'sourceLocationType'", __FILE__, __LINE__);
        return;
    }
    // Only the bag's real size is searched, not the full stride, because the numbers beyond it
    // have no usable slot. The index is checked first so that GetBagSize is not asked about a bag
    // out of range.
    const uint32_t size = bagIndex < CHAR_INVENTORY_BAGS_MAX ? GetBagSize(bagIndex) : 0;
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t slot = bagIndex * CHAR_INVENTORY_BAG_MAX_SIZE + i;
        if (slot >= m_inventorySlots.Count() || m_inventorySlots[slot])
            continue;
        // Equipped items need the unequip message, which carries no quantity; the other sources go
        // through the ordinary move and its checks.
        if (type == ConstItem::LOCATION_EQUIPMENT)
            RequestUnequipItem(sourceItem, slot);
        else
            RequestMoveItem(sourceItem, quantity, ConstItem::LOCATION_INVENTORY, slot);
        return;
    }
}

void CInventory::RequestEquipBag(IItem* sourceItem, uint32_t destBagSlot) {
    ASSERTMSG(sourceItem, "sourceItem");
    ASSERTMSG(destBagSlot < GetBagSlotCount(), "destBagSlot < GetBagSlotCount()");
    if (!sourceItem || destBagSlot >= GetBagSlotCount())
        return;
    ICharHost* host = CharHost();
    // The new bag's bit is set in both preference values when the request is made, without waiting
    // for the server's answer.
    for (uint32_t value : {PREF_VALUE_BAGS_A, PREF_VALUE_BAGS_B})
        host->SetPrefValue(value, host->GetPrefValue(value) | (1u << destBagSlot));
    CharSendEquipBag(sourceItem->GetId(), destBagSlot);
}

void CInventory::RequestSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) {
    // Swapping a slot with itself is dropped before the asserts, so it passes silently even with
    // an index out of range.
    if (sourceBagSlot == destBagSlot)
        return;
    ASSERTMSG(sourceBagSlot < GetBagSlotCount(), "sourceBagSlot < GetBagSlotCount()");
    ASSERTMSG(destBagSlot < GetBagSlotCount(), "destBagSlot < GetBagSlotCount()");
    if (sourceBagSlot >= GetBagSlotCount() || destBagSlot >= GetBagSlotCount())
        return;
    ASSERTMSG(m_bags[sourceBagSlot] != nullptr, "m_bags[sourceBagSlot] != NULL");
    ICharHost* host = CharHost();
    uint32_t bits = host->GetPrefValue(PREF_VALUE_BAGS_A);
    // The preference bits travel with the bags. With bits 0010, source 1 and destination 3, source
    // reads 1 and dest 0; clearing both leaves 0000, and setting them crosswise gives 1000. Both
    // bits are read before the clearing, which would otherwise lose them.
    const uint32_t source = (bits >> sourceBagSlot) & 1, dest = (bits >> destBagSlot) & 1;
    bits &= ~((1u << sourceBagSlot) | (1u << destBagSlot));
    bits |= (dest << sourceBagSlot) | (source << destBagSlot);
    host->SetPrefValue(PREF_VALUE_BAGS_A, bits);
    host->SetPrefValue(PREF_VALUE_BAGS_B, bits);
    CharSendSwapBags(sourceBagSlot, destBagSlot);
}

void CInventory::RequestUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot) {
    ASSERTMSG(sourceBagSlot < GetBagSlotCount(), "sourceBagSlot < GetBagSlotCount()");
    ASSERTMSG(destInventorySlot < CHAR_INVENTORY_SLOTS_MAX, "destInventorySlot < CHAR_INVENTORY_SLOTS_MAX");
    if (sourceBagSlot >= GetBagSlotCount())
        return;
    ICharHost* host = CharHost();
    // Only the emptied slot's bit is cleared; the bits of the other bag slots keep their state in
    // both values.
    for (uint32_t value : {PREF_VALUE_BAGS_A, PREF_VALUE_BAGS_B})
        host->SetPrefValue(value, host->GetPrefValue(value) & ~(1u << sourceBagSlot));
    CharSendUnequipBag(sourceBagSlot, destInventorySlot);
}

void CInventory::RequestTransmute(IItem* transmuteItem, IItem* artItem, IItem* statItem, IItem* upgradeItem) {
    ASSERTMSG(transmuteItem && artItem && statItem && upgradeItem, "transmuteItem && artItem && statItem && upgradeItem");
    if (!transmuteItem || !artItem || !statItem || !upgradeItem)
        return;
    // The three roles are meant to be filled by exactly two different items: this assert wants at
    // least one pair equal, and the next rules out all three being the same.
    ASSERTMSG(artItem == statItem || statItem == upgradeItem || upgradeItem == artItem,
              "artItem == statItem || statItem == upgradeItem || upgradeItem == artItem");
    ASSERTMSG(artItem != statItem || statItem != upgradeItem, "artItem != statItem || statItem != upgradeItem");
    ASSERTMSG(ContainsItem(transmuteItem) && ContainsItem(artItem) && ContainsItem(statItem) &&
                  ContainsItem(upgradeItem),
              "ContainsItem(...)");
    const CItemDef* transmuteDef = transmuteItem->GetDef();
    ASSERTMSG(transmuteDef->GetType() == ConstItem::ITEM_TYPE_CONSUMABLE,
              "transmuteDef->GetItemType() == Content::ITEM_TYPE_CONSUMABLE");
    ASSERTMSG(ConstItem::ItemIsConsumableType(transmuteDef, ConstItem::CONSUMABLE_TYPE_TRANSMUTATION),
              "transmuteDef->GetItemConsumable()->GetConsumableType() == Content::ITEM_CONSUMABLE_TYPE_TRANSMUTATION");
    // Sorts the three roles back into the two distinct items: other is the one named once and
    // first the one named twice. If stat and upgrade are the same item, other is the art item and
    // first the stat item. The compatibility check then compares just this pair.
    IItem* other = artItem == statItem ? upgradeItem : artItem == upgradeItem ? statItem : artItem;
    IItem* first = artItem == statItem || artItem == upgradeItem ? artItem : statItem;
    ASSERTMSG(ConstItem::GetTransmutability(first->GetDef(), other->GetDef()) == ConstItem::TRANSMUTABILITY_GOOD,
              "ConstItem::GetTransmutability(aItemDef, bItemDef) == ConstItem::TRANSMUTABILITY_GOOD");
    CharSendTransmute(transmuteItem->GetId(), artItem->GetId(), statItem->GetId(), upgradeItem->GetId());
}

void CInventory::RequestApplyUpgrade(IItem* targetItem, IItem* upgradeItem) {
    ASSERTMSG(targetItem, "targetItem");
    ASSERTMSG(upgradeItem, "upgradeItem");
    if (!targetItem || !upgradeItem)
        return;
    ASSERTMSG(targetItem != upgradeItem, "targetItem != upgradeItem");
    ASSERTMSG(ContainsItem(targetItem), "ContainsItem(targetItem)");
    ASSERTMSG(ContainsItem(upgradeItem), "ContainsItem(upgradeItem)");
    ASSERTMSG(upgradeItem->GetDef()->GetType() == ConstItem::ITEM_TYPE_UPGRADE_COMPONENT,
              "upgradeItemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT");
    // A target that cannot take the upgrade ends the request without a log line or an assert,
    // since a player can reach this by an ordinary choice of items.
    if (!ConstItem::ItemCanTakeUpgrade(targetItem->GetDef(), upgradeItem->GetDef()))
        return;
    CharSendApplyUpgrade(targetItem->GetId(), upgradeItem->GetId());
}

// The message sent at the end is the one for using an item. Unlike most requests here, this one
// tests the item's place with a logged return instead of an assert. An equipped item is turned
// away too, because equipment is not a storage location.
void CInventory::RequestSellItem(IItem* item) {
    ASSERTMSG(item, "item");
    if (!item)
        return;
    // The item's place is the server's: one that left the inventory or moved
    // out of storage since the caller looked is logged and not sent.
    if (!ContainsItem(item) || !IsStorageLocation(item->GetLocationType())) {
        LogPrintf(LOG_ERROR,
                  "Char: item %u is not in the inventory, account or overflow storage (ContainsItem(item), "
                  "item->GetLocationType() == ConstItem::LOCATION_INVENTORY || ...); not used",
                  item->GetId());
        return;
    }
    // An item without a definition is refused together with the tools and logged with the same
    // text.
    if (!item->GetDef() || item->GetDef()->GetType() == ConstItem::ITEM_TYPE_TOOL) {
        LogPrintf(LOG_ERROR, "Char: item %u is a tool (item->GetDef()->GetItemType() != Content::ITEM_TYPE_TOOL); not used",
                  item->GetId());
        return;
    }
    CharSendUseItem(item->GetId());
}

void CInventory::RequestSalvage(IItem* salvageItem, IItem* targetItem) {
    ASSERTMSG(salvageItem, "salvageItem");
    ASSERTMSG(targetItem, "targetItem");
    if (!salvageItem || !targetItem)
        return;
    ASSERTMSG(ContainsItem(salvageItem), "ContainsItem(salvageItem)");
    ASSERTMSG(ContainsItem(targetItem), "ContainsItem(targetItem)");
    const uint32_t salvageAt = salvageItem->GetLocationType(), targetAt = targetItem->GetLocationType();
    // The two items have different allowed places: the target may be equipped, the salvage item
    // may not, and the overflow storage is expected for neither.
    ASSERTMSG(salvageAt == ConstItem::LOCATION_INVENTORY || salvageAt == ConstItem::LOCATION_INVENTORY_ACCOUNT,
              "salvageItem in the inventory or account storage");
    ASSERTMSG(targetAt == ConstItem::LOCATION_INVENTORY || targetAt == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
                  targetAt == ConstItem::LOCATION_EQUIPMENT,
              "targetItem in the inventory, account storage or equipment");
    CharSendSalvage(salvageItem->GetId(), targetItem->GetId());
}

// Returns true when the request was sent, which does not mean that the server has equipped the
// item. A null item fails in CanEquipItem, so the id is read only from a real one.
bool CInventory::RequestEquipItem(IItem* item, uint32_t equipSlot) {
    uint32_t bits = 0;
    if (CanEquipItem(item, equipSlot, &bits)) {
        CharSendEquipItem(item->GetId(), equipSlot);
        return true;
    }
    // Combat is the only refusal explained to the player here. Other reasons show up just as a
    // false result, and a caller that wants them has to ask CanEquipItem itself.
    if (bits & RULE_IN_COMBAT)
        CharHost()->AddChatLine(IN_COMBAT_CHANNEL, IN_COMBAT_KIND, TextEncodeId(IN_COMBAT_TEXT));
    return false;
}

void CInventory::RequestUnequipItem(IItem* sourceItem, uint32_t destInventorySlotIndex) {
    ASSERTMSG(sourceItem, "sourceItem");
    if (!sourceItem)
        return;
    ASSERTMSG(destInventorySlotIndex < CHAR_INVENTORY_SLOTS_MAX,
              "destInventorySlotIndex < CHAR_INVENTORY_SLOTS_MAX");
    ASSERTMSG(ContainsItem(sourceItem), "ContainsItem(sourceItem)");
    ASSERTMSG(sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT,
              "sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT");
    const uint32_t slot = sourceItem->GetLocationInventoryGeneric().slot;
    // Equipment slots 37 to 39 are not meant to be emptied. They also appear in CanEquipItem's
    // list of slots never offered, so they are closed in both directions.
    ASSERTMSG(slot < 37 || slot > 39,
              "sourceItem->GetLocationEquipment().equipSlot != CHAR_EQUIP_SLOT_GATHER_FORAGING_DEFAULT");
    CharSendUnequipItem(sourceItem->GetId(), destInventorySlotIndex);
}

void CInventory::RequestUnequipToFreeSlot(IItem* sourceItem) {
    ASSERTMSG(sourceItem, "sourceItem");
    if (!sourceItem)
        return;
    ASSERTMSG(ContainsItem(sourceItem), "ContainsItem(sourceItem)");
    ASSERTMSG(sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT,
              "sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT");
    uint32_t slot = CHAR_INVENTORY_INVALID_SLOT;
    // With no free slot nothing is sent and the item stays equipped; the caller gets no sign of
    // it.
    if (FindFreeInventorySlot(&slot))
        RequestUnequipItem(sourceItem, slot);
}

//============================================================================
// Sorting
//============================================================================

void CInventory::SortInventory(uint32_t sortMethod) {
    // Method 0 orders items by value and rarity. Method 1 merges stacks and closes the gaps while
    // keeping the items in their present order. Both only send move requests and plan from the
    // slots as they stand at the call.
    if (sortMethod > 1) {
        AssertFail("No valid case for switch variable 'sortMethod'", __FILE__, __LINE__);
        return;
    }
    // The smaller of the two counts bounds every slot index below, so the slot array is not read
    // past its end.
    const uint32_t slots = std::min(GetInventorySlotCount(), m_inventorySlots.Count());
    // A slot takes part only if it is usable and its bag has a definition that does not exclude
    // sorting. Items in excluded bags are neither moved nor merged, and those slots are not used
    // as targets.
    auto sortable = [this](uint32_t slot) {
        if (!IsInventorySlotUsable(slot))
            return false;
        const IItem* bag = m_bags[slot / CHAR_INVENTORY_BAG_MAX_SIZE];
        const CItemBag* bagDef = bag && bag->GetDef() ? bag->GetDef()->GetItemBag() : nullptr;
        return bagDef && bagDef->GetIsNoSellOrSort() == 0;
    };
    // The requests leave m_inventorySlots unchanged, so a stack that has been merged away still
    // appears there. This list remembers such slots for the rest of the call.
    std::vector<bool> emptied(slots, false);
    if (sortMethod == 1) {
        // Merge stacks first: each stack takes from the later stacks of its
        // kind until it is full.
        for (uint32_t i = 0; i < slots; ++i) {
            IItem* item = m_inventorySlots[i];
            if (!item || emptied[i] || !sortable(i) || !item->GetItemStackable() || item->GetCount() >= CHAR_INVENTORY_STACK_MAX)
                continue;
            uint32_t room = CHAR_INVENTORY_STACK_MAX - item->GetCount();
            for (uint32_t j = i + 1; j < slots && room; ++j) {
                IItem* other = m_inventorySlots[j];
                if (!other || emptied[j] || !sortable(j) || other->GetDef() != item->GetDef())
                    continue;
                // If the limit were 10, a stack of 6 has room 4. A later stack of 3 goes over
                // whole, is marked emptied and leaves room 1; a later stack of 8 gives only 4 and
                // keeps its slot.
                const uint32_t amount = std::min(room, other->GetCount());
                RequestMoveItem(other, amount, ConstItem::LOCATION_INVENTORY, i);
                if (amount == other->GetCount())
                    emptied[j] = true;
                room -= amount;
            }
        }
    }
    // The order list has one entry for each slot. Slots that may not be sorted get this marker
    // instead of their index, so the sort can push them to the end with the empty ones.
    constexpr int32_t UNSORTABLE = -1;
    std::vector<int32_t> order(slots);
    for (uint32_t i = 0; i < slots; ++i)
        order[i] = sortable(i) ? static_cast<int32_t>(i) : UNSORTABLE;
    // The marker is tested first because, cast to unsigned, it would index far past the slot
    // array.
    auto holds = [&](int32_t entry) {
        return entry != UNSORTABLE && m_inventorySlots[static_cast<uint32_t>(entry)] && !emptied[static_cast<uint32_t>(entry)];
    };
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        if (holds(a) != holds(b))
            return holds(a);
        // At this point both entries hold an item or neither does. Two empty entries must compare
        // as equal and leave here, since the marker would otherwise be used as an index below.
        if (!holds(a))
            return false;
        if (sortMethod == 0) {
            const CItemDef* da = m_inventorySlots[static_cast<uint32_t>(a)]->GetDef();
            const CItemDef* db = m_inventorySlots[static_cast<uint32_t>(b)]->GetDef();
            const uint32_t va = da ? ConstItem::GetItemValue(da) : 0, vb = db ? ConstItem::GetItemValue(db) : 0;
            if (va != vb)
                return va > vb;
            const uint32_t ra = da ? da->GetRarity() : 0, rb = db ? db->GetRarity() : 0;
            if (ra != rb)
                return ra > rb;
        }
        // Equal items keep their slot order. For method 1 this is the only criterion, which turns
        // the sort into a plain closing of gaps.
        return a < b;
    });
    // Counts the unsortable slots passed so far, so that positions in the order list map onto
    // sortable slots. If slot 1 is excluded, position 0 goes to slot 0, position 1 to slot 2 and
    // position 2 to slot 3.
    uint32_t skipped = 0;
    for (uint32_t position = 0; position < slots; ++position) {
        uint32_t target = position + skipped;
        while (target < slots && !sortable(target)) {
            ++skipped;
            ++target;
        }
        if (target >= CHAR_INVENTORY_SLOTS_MAX || target >= slots)
            break;
        const int32_t entry = order[position];
        // Entries with an item were sorted to the front, so once this skips one, the positions
        // after it are skipped as well.
        if (!holds(entry))
            continue;
        IItem* item = m_inventorySlots[static_cast<uint32_t>(entry)];
        // The move names the item by its id and not by its old slot, so it still refers to the
        // intended item if an earlier request has shifted it.
        RequestMoveItem(item, StackQuantity(item), ConstItem::LOCATION_INVENTORY, target);
    }
}

}  // namespace CharClient
