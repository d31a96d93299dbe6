/*
 * Keeps the items of one character in five groups of slots (equipment, inventory, account,
 * overflow and bags) and applies the server's changes to them. A placed item is recorded twice, as
 * a pointer in a slot and as a location in the item itself, and both sides must agree before it
 * can be moved or removed. In general a change is checked first, then written to the slots, then
 * reported to the registered observers through Notify, while a refused change is logged and leaves
 * the slots alone. The inventory owns what it holds: it watches an item from the moment it is
 * placed and stops watching before it destroys it. Requests run the other way, as messages to the
 * server that do not touch the slots.
 */
#include "Game/Char/CharInventory.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"

#include <algorithm>

using namespace Content;
using ItemClient::IItem;

namespace CharClient {

namespace {

// The main- and off-hand slots of each weapon set, and of none.
constexpr uint32_t SET_MAIN_SLOT[CHAR_WEAPON_SETS + 1] = {24, 25, 26, 27, 29, 31, 33, 48, 49, 50, 52, 59};
// Both tables are read with the active set cut to CHAR_WEAPON_SETS, so the last entry answers for
// any value past the sets. Sets 2 and 6 have the same slot in both tables (26 and 33), which is
// the off == a case in GetActiveMainHandSlot. The two tables must list the sets in the same order.
constexpr uint32_t SET_OFF_SLOT[CHAR_WEAPON_SETS + 1] = {59, 59, 26, 28, 30, 32, 33, 59, 59, 51, 53, 59};
constexpr uint32_t CHAR_LOCALE_WATER = 1;
constexpr uint32_t ARMOR_KIND_HEAD = 4;
constexpr uint32_t ACQUISITION_TEXT = 47271;
constexpr uint32_t ACQUISITION_CHANNEL = 7;
constexpr uint32_t ACQUISITION_KIND = 17;
// Serves as the bound for gather types and also as the answer of ConstCharSlotGatheringType that
// makes SetActiveGatherSlot refuse a slot.
constexpr uint32_t GATHERING_TYPES = 3;

// The three locations RemoveItem accepts. Worn items leave through UnequipItem and bags in use
// through RemoveBag, because those need other bookkeeping.
bool IsStorage(uint32_t locationType) {
    return locationType == ConstItem::LOCATION_INVENTORY || locationType == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
           locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW;
}

// A value past the known locations counts as no location too, so MoveItem treats such an item as
// one that has yet to be placed.
bool HasNoLocation(uint32_t locationType) {
    return locationType == ConstItem::LOCATION_NONE || locationType >= ConstItem::LOCATIONS;
}

// A location with an inventory slot behind it.
bool IsInventoryLocation(uint32_t locationType) {
    // A range test, so it depends on the order of the location constants: the slot-backed ones
    // must stay together between these two ends.
    return locationType >= ConstItem::LOCATION_EQUIPMENT && locationType <= ConstItem::LOCATION_INVENTORY_OVERFLOW;
}

uint32_t ItemId(const IItem* item) {
    return item ? item->GetId() : 0;
}

// The crest of an upgrade component, or null.
const IContentDef* CrestOf(const CItemDef* suffixUpgrade) {
    // Null is accepted here, so callers can pass an item's upgrade straight on whether it has one
    // or not.
    const CItemUpgradeComponent* component = suffixUpgrade ? suffixUpgrade->GetItemUpgradeComponent() : nullptr;
    return component ? component->GetCrest() : nullptr;
}

// The item must not be null; callers test the slot or the argument first. An item that cannot be
// upgraded gives null, which CrestOf accepts.
const CItemDef* SuffixUpgradeOf(IItem* item) {
    const ItemClient::IItemUpgradeable* upgradeable = item->GetItemUpgradeable();
    return upgradeable ? upgradeable->GetSuffixUpgrade() : nullptr;
}

}  // namespace

CInventory::CInventory(CCharacter* owner) : m_ownerCharacter(owner) {
    m_crests.SetGrowStep(21);
}

CInventory::~CInventory() {
    // Observers hear of the end first, while every slot still holds its item and can be queried.
    // The items released below are not reported one by one.
    Notify(&IInventoryNotify::OnInventoryDestroyed);
    // The list holds only module names, stored in step with the observers, so that an observer
    // left behind can be traced to the module that registered it.
    for (TagListIterator it = m_moduleList.Head(); it.IsValid(); it = {it.m_ptr->next})
        LogPrintf(LOG_ERROR, u"Inventory Notification still registered for module '%s'",
                  static_cast<const wchar*>(it.m_ptr->data));
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    // The slot is emptied and the inventory stops watching the item before Destroy, so the
    // destruction does not come back into OnItemDestroyed and no slot is left pointing at a
    // destroyed item.
    auto release = [this](IItem*& item) {
        if (!item)
            return;
        IItem* held = item;
        item = nullptr;
        held->RemoveNotify(this);
        held->ClearLocation();
        held->Destroy();
    };
    for (IItem*& item : m_equipmentSlots)
        release(item);
    for (IItem*& item : m_inventorySlots)
        release(item);
    for (IItem*& item : m_overflowSlots)
        release(item);
    for (IItem*& item : m_accountSlots)
        release(item);
    // Bags past a lowered bag slot count are still held.
    for (IItem*& bag : m_bags)
        release(bag);
}

ICharacter* CInventory::GetOwnerCharacter() const {
    return m_ownerCharacter;
}

// Puts the owning character in front of the arguments of each observer call. The arguments are
// handed on as plain lvalues and not forwarded, because the same values serve every observer in
// the list and must not be moved from by the first.
template <typename F, typename... A>
void CInventory::Notify(F func, A&&... args) {
    ICharacter* owner = m_ownerCharacter;
    m_notifyList.ForEach(func, owner, args...);
}

//============================================================================
// Slots
//============================================================================

IItem** CInventory::SlotAt(uint32_t locationType, uint32_t slotIndex) {
    return const_cast<IItem**>(static_cast<const CInventory*>(this)->SlotAt(locationType, slotIndex));
}

// Returns the address of the slot rather than the item, so callers can tell a slot that does not
// exist (null) from one that is empty (a pointer to null). The address points into the arrays and
// goes stale once the array is resized, as TrimOverflow and AddOverflowItem do with the overflow.
IItem* const* CInventory::SlotAt(uint32_t locationType, uint32_t slotIndex) const {
    switch (locationType) {
        case ConstItem::LOCATION_EQUIPMENT:
            return slotIndex < CHAR_EQUIP_SLOTS ? &m_equipmentSlots[slotIndex] : nullptr;
        case ConstItem::LOCATION_INVENTORY:
            return slotIndex < m_inventorySlots.Count() ? &m_inventorySlots[slotIndex] : nullptr;
        case ConstItem::LOCATION_INVENTORY_ACCOUNT:
            return slotIndex < m_accountSlots.Count() ? &m_accountSlots[slotIndex] : nullptr;
        case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
            // Bounded by the fixed size of the array and not by m_bagSlotCount, so a bag left
            // behind by a lowered bag slot count can still be reached.
            return slotIndex < CHAR_INVENTORY_BAGS_MAX ? &m_bags[slotIndex] : nullptr;
        case ConstItem::LOCATION_INVENTORY_OVERFLOW:
            return slotIndex < m_overflowSlots.Count() ? &m_overflowSlots[slotIndex] : nullptr;
        default:
            return nullptr;
    }
}

// Writes only the item's side of the placement. The caller has to store the pointer in the
// matching slot as well, since RemoveItem, UnequipItem and MoveItem refuse an item whose two sides
// disagree.
void CInventory::Place(IItem* item, uint32_t locationType, uint32_t slot) {
    item->SetLocation({locationType, this, slot});
}

uint32_t CInventory::CountUsed(const TFArray<IItem*>& slots) const {
    return static_cast<uint32_t>(std::count_if(slots.begin(), slots.end(), [](const IItem* item) { return item; }));
}

uint32_t CInventory::CharLocale() const {
    return m_ownerCharacter ? m_ownerCharacter->GetAgentStateGroup() : 0;
}

bool CInventory::IsTwoHanded(const IItem* item) const {
    return item && ConstCharItemDefIsTwoHandedWeapon(item->GetDef());
}

//============================================================================
// Queries
//============================================================================

bool CInventory::CanUnlockBagSlot() const {
    return m_bagSlotCount < CHAR_INVENTORY_BAGS_MAX;
}

// Needs an empty overflow. Testing the length is enough, because TrimOverflow cuts the array to 0
// as soon as its last item has gone.
bool CInventory::CanOpenContainer(IItem* item) const {
    return item && item->GetDef() && item->GetDef()->GetType() == ConstItem::ITEM_TYPE_CONTAINER &&
           m_overflowSlots.Count() == 0;
}

// Counts what CountItemDef counts: stacks in the inventory and the overflow. Items that are worn
// or in account slots do not help to reach the quantity.
bool CInventory::CanRemoveItemQuantity(const CItemDef* itemDef, uint32_t quantityToRemove) const {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(quantityToRemove > 0u, "quantityToRemove > 0u");
    return CountItemDef(itemDef) >= quantityToRemove;
}

bool CInventory::CanSalvageItem(IItem* salvageTool, IItem* itemToSalvage) const {
    ASSERTMSG(salvageTool, "salvageTool");
    ASSERTMSG(itemToSalvage, "itemToSalvage");
    if (!salvageTool || !itemToSalvage)
        return false;
    // An item in an account or overflow slot cannot be salvaged; it has to be moved out first.
    const uint32_t location = itemToSalvage->GetLocationType();
    if (location == ConstItem::LOCATION_INVENTORY_ACCOUNT || location == ConstItem::LOCATION_INVENTORY_OVERFLOW)
        return false;
    const CItemDef* toolDef = salvageTool->GetDef();
    if (!toolDef || !ConstItem::ItemIsSalvageItem(toolDef))
        return false;
    // Only a tool that keeps a count of uses can fail here. One without IItemUses passes on to the
    // remaining tests.
    if (const ItemClient::IItemUses* uses = salvageTool->GetItemUses(); uses && uses->GetUses() == 0)
        return false;
    if (!salvageTool->IsUsable() || !itemToSalvage->GetDef() || !ConstItem::ItemIsSalvageable(itemToSalvage->GetDef()))
        return false;
    return m_overflowSlots.Count() == 0;
}

bool CInventory::HasItemCount(const CItemDef* itemDef, uint32_t count) const {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(count != 0u, "count != 0u");
    return CountItemDef(itemDef) >= count;
}

// Bag slots are not searched, so a bag in use gives false while the same bag lying in an inventory
// slot gives true.
bool CInventory::ContainsItem(const IItem* item) const {
    ASSERTMSG(item, "item");
    auto holds = [item](const auto& slots) { return std::find(std::begin(slots), std::end(slots), item) != std::end(slots); };
    return item && (holds(m_equipmentSlots) || holds(m_inventorySlots) || holds(m_accountSlots) || holds(m_overflowSlots));
}

IItem* CInventory::GetActiveGatherToolItem() const {
    return Equipped(m_activeGatherSlot);
}

// Starts from the main-hand slot of the active set and falls back to the matching slot of the
// other set only when its own is empty and the other is filled. In every other case its own slot
// is returned, even if empty, so a slot number does not prove that an item is there.
uint32_t CInventory::GetActiveMainHandSlot() const {
    const uint32_t a = SET_MAIN_SLOT[std::min(m_activeWeaponSet, CHAR_WEAPON_SETS)];
    if (a == CHAR_EQUIP_SLOT_NONE || Equipped(a))
        return a;
    const uint32_t b = OtherSetSlot(a);
    if (b == CHAR_EQUIP_SLOT_NONE || !Equipped(b))
        return a;
    const uint32_t off = SET_OFF_SLOT[std::min(m_activeWeaponSet, CHAR_WEAPON_SETS)];
    // A two-handed weapon is borrowed from the other set only if the active set has a separate
    // off-hand slot and that slot is empty. For set 3 the slots are 27 and 28: with 27 empty and
    // 28 filled, a two-handed weapon in the other set's slot is passed over and 27 is returned.
    if (IsTwoHanded(Equipped(b)) && (off == CHAR_EQUIP_SLOT_NONE || off == a || Equipped(off)))
        return a;
    return b;
}

// A two-handed weapon in the set's main slot fills both hands, so that main slot is returned as
// the off-hand slot as well. Otherwise the off-hand slot of the other set stands in when the set's
// own is empty and the other is filled.
uint32_t CInventory::GetActiveOffHandSlot() const {
    const uint32_t set = std::min(m_activeWeaponSet, CHAR_WEAPON_SETS);
    const uint32_t main = SET_MAIN_SLOT[set];
    if (IsTwoHanded(Equipped(main)))
        return main;
    const uint32_t b = SET_OFF_SLOT[set];
    if (b == CHAR_EQUIP_SLOT_NONE || Equipped(b))
        return b;
    const uint32_t other = OtherSetSlot(b);
    return other != CHAR_EQUIP_SLOT_NONE && Equipped(other) ? other : b;
}

IItem* CInventory::GetActiveMainHandItem() const {
    return Equipped(GetActiveMainHandSlot());
}

IItem* CInventory::GetActiveOffHandItem() const {
    return Equipped(GetActiveOffHandSlot());
}

// The slot depends on the active outfit, the kind of armor and the current locale of the owner, so
// the same kind can map to another slot when the locale changes.
uint32_t CInventory::GetOutfitEquipSlot(uint32_t armorKind) const {
    return ConstCharArmorPieceSlot(m_activeOutfit, armorKind, CharLocale());
}

IItem* CInventory::GetOutfitItem(uint32_t armorKind) const {
    return Equipped(GetOutfitEquipSlot(armorKind));
}

IItem* CInventory::GetBag(uint32_t bagIndex) const {
    ASSERTMSG(bagIndex < GetBagSlotCount(), "bagIndex < GetBagSlotCount()");
    return bagIndex < GetBagSlotCount() ? m_bags[bagIndex] : nullptr;
}

// Gives 0 for a bag slot that is locked or empty or that holds an item without bag data. Capacity
// and slot tests build on this, so such a bag simply adds no usable slots.
uint32_t CInventory::GetBagSize(uint32_t bagIndex) const {
    ASSERTMSG(bagIndex < CHAR_INVENTORY_BAGS_MAX, "bagIndex < CHAR_INVENTORY_BAGS_MAX");
    if (bagIndex >= m_bagSlotCount || !m_bags[bagIndex])
        return 0;
    const CItemDef* def = m_bags[bagIndex]->GetDef();
    const CItemBag* bag = def ? def->GetItemBag() : nullptr;
    if (!bag)
        return 0;
    // A bag's slots stay within its share of the inventory slots.
    return static_cast<uint32_t>(std::clamp<int32_t>(bag->GetSize(), 0, CHAR_INVENTORY_BAG_MAX_SIZE));
}

// Adds up stack sizes, not slots, and looks at the inventory only; consumables in the overflow or
// in account slots are left out.
uint32_t CInventory::CountConsumablesOfType(uint32_t consumableType) const {
    uint32_t count = 0;
    for (const IItem* item : m_inventorySlots) {
        const CItemDef* def = item ? item->GetDef() : nullptr;
        const CItemConsumable* consumable =
            def && def->GetType() == ConstItem::ITEM_TYPE_CONSUMABLE ? def->GetItemConsumable() : nullptr;
        if (consumable && consumable->GetType() == consumableType)
            count += item->GetCount();
    }
    return count;
}

// A binary search, which works only while m_crests stays sorted by sortKey; ChangeCrest inserts
// with the same comparison. lower_bound gives the first key that is not smaller, so the key still
// has to be compared before the entry counts as found.
const CInventory::Crest* CInventory::FindCrest(const IContentDef* crest) const {
    if (!crest)
        return nullptr;
    const uint32_t key = crest->GetUid();
    const Crest* found = std::lower_bound(m_crests.begin(), m_crests.end(), key,
                                          [](const Crest& c, uint32_t k) { return c.sortKey < k; });
    return found != m_crests.end() && found->sortKey == key ? found : nullptr;
}

uint32_t CInventory::GetEquippedCrestCount(const IContentDef* crest) const {
    const Crest* found = FindCrest(crest);
    return found ? found->count : 0;
}

// The comparison is strict: with 3 equipped, a count of 2 gives true and 3 gives false. A crest
// without an entry gives false even for a count of 0.
bool CInventory::HasEquippedCrestCountAbove(const IContentDef* crest, uint32_t count) const {
    const Crest* found = FindCrest(crest);
    return found && found->count > count;
}

IItem* CInventory::GetAccountSlotItem(uint32_t slotIndex) const {
    ASSERTMSG(slotIndex < m_accountSlots.Count(), "slotIndex < m_accountSlots.Count()");
    return slotIndex < m_accountSlots.Count() ? m_accountSlots[slotIndex] : nullptr;
}

IItem* CInventory::GetEquipmentSlotItem(uint32_t equipSlot) const {
    ASSERTMSG(equipSlot < CHAR_EQUIP_SLOTS, "equipSlot < arrsize(m_equipmentSlots)");
    return Equipped(equipSlot);
}

const CItemDef* CInventory::GetEquipmentSlotItemDef(uint32_t equipSlot) const {
    const IItem* item = GetEquipmentSlotItem(equipSlot);
    return item ? item->GetDef() : nullptr;
}

// Locations outside the slot-backed range are reported and give null. Within it null can mean an
// empty slot or an index out of range, and only the latter trips the assertion.
IItem* CInventory::GetItemAt(uint32_t locationType, uint32_t slotIndex) const {
    if (locationType < ConstItem::LOCATION_EQUIPMENT || locationType > ConstItem::LOCATION_INVENTORY_OVERFLOW) {
        AssertFail("No valid case for switch variable 'locationType'", __FILE__, __LINE__);
        return nullptr;
    }
    IItem* const* slot = SlotAt(locationType, slotIndex);
    ASSERTMSG(slot, "slotIndex < location slot count");
    return slot ? *slot : nullptr;
}

IItem* CInventory::GetInventorySlotItem(uint32_t inventorySlot) const {
    ASSERTMSG(inventorySlot < m_inventorySlots.Count(), "inventorySlot < m_inventorySlots.Count()");
    return inventorySlot < m_inventorySlots.Count() ? m_inventorySlots[inventorySlot] : nullptr;
}

namespace {

// A resumable walk over the filled slots; the caller starts enumIndex at 0 and passes it back
// unchanged. For slots {null, A, null, B} the first call returns A and leaves 2, the second
// returns B and leaves 4, and the third returns null with 4 unchanged.
IItem* EnumSlots(const TFArray<IItem*>& slots, uint32_t end, uint32_t* enumIndex) {
    ASSERTMSG(enumIndex, "enumIndex");
    if (!enumIndex)
        return nullptr;
    end = std::min(end, slots.Count());
    for (uint32_t i = *enumIndex; i < end; ++i) {
        if (slots[i]) {
            *enumIndex = i + 1;
            return slots[i];
        }
    }
    *enumIndex = std::max(*enumIndex, end);
    return nullptr;
}

}  // namespace

IItem* CInventory::EnumInventoryItems(uint32_t* enumIndex) const {
    // The walk ends with the unlocked bag slots. Items in slots beyond them are not listed here,
    // although CountItemDef and GetUsedInventorySlotCount still count them.
    return EnumSlots(m_inventorySlots, GetInventorySlotCount(), enumIndex);
}

IItem* CInventory::EnumAccountItems(uint32_t* enumIndex) const {
    return EnumSlots(m_accountSlots, m_accountSlots.Count(), enumIndex);
}

IItem* CInventory::EnumOverflowItems(uint32_t* enumIndex) const {
    return EnumSlots(m_overflowSlots, m_overflowSlots.Count(), enumIndex);
}

uint32_t CInventory::GetFreeAccountSlotCount() const {
    return m_accountSlots.Count() - GetUsedAccountSlotCount();
}

uint32_t CInventory::GetUsedAccountSlotCount() const {
    return CountUsed(m_accountSlots);
}

// The size of the slot numbering, not the room available: each bag slot takes up
// CHAR_INVENTORY_BAG_MAX_SIZE numbers whatever the size of its bag. GetInventoryCapacity gives the
// slots that can be used.
uint32_t CInventory::GetInventorySlotCount() const {
    return m_bagSlotCount * CHAR_INVENTORY_BAG_MAX_SIZE;
}

uint32_t CInventory::GetFreeInventorySlotCount() const {
    const uint32_t capacity = GetInventoryCapacity(), used = GetUsedInventorySlotCount();
    // Used slots are counted over the whole array and capacity only over the present bags, so used
    // can be the larger. With a capacity of 20 and 23 items the answer is 0, where the plain
    // unsigned subtraction would wrap to a huge number.
    return capacity > used ? capacity - used : 0;
}

uint32_t CInventory::GetUsedInventorySlotCount() const {
    return CountUsed(m_inventorySlots);
}

uint32_t CInventory::GetInventoryCapacity() const {
    uint32_t capacity = 0;
    for (uint32_t bag = 0; bag < m_bagSlotCount; ++bag)
        capacity += GetBagSize(bag);
    return capacity;
}

// Matches definitions by pointer and adds up stack sizes from the inventory and the overflow.
// HasItemCount and CanRemoveItemQuantity both rest on this choice of places.
uint32_t CInventory::CountItemDef(const CItemDef* itemDef) const {
    uint32_t count = 0;
    for (const TFArray<IItem*>* slots : {&m_inventorySlots, &m_overflowSlots})
        for (const IItem* item : *slots)
            if (item && item->GetDef() == itemDef)
                count += item->GetCount();
    return count;
}

// An index past the end is an ordinary question here, without an assertion, since the array has
// length 0 while nothing is in overflow.
IItem* CInventory::GetOverflowSlotItem(uint32_t slotIndex) const {
    return slotIndex < m_overflowSlots.Count() ? m_overflowSlots[slotIndex] : nullptr;
}

// Every locale other than water uses the terrestrial set.
uint32_t CInventory::GetSelectedWeaponSet(uint32_t charLocale) const {
    return charLocale == CHAR_LOCALE_WATER ? m_selectedAquaticWeaponSet : m_selectedTerrestrialWeaponSet;
}

uint32_t CInventory::GetSelectedMainHandSlot(uint32_t charLocale) const {
    const uint32_t set = GetSelectedWeaponSet(charLocale);
    // These three sets cannot be selected; SetSelectedWeaponSet refuses the same numbers, and the
    // tests in both places and in GetSelectedOffHandSlot have to change together.
    if (set == 2 || set == 3 || set == 6) {
        AssertFail("No valid case for switch variable 'GetSelectedWeaponSet(charLocale)'", __FILE__, __LINE__);
        return CHAR_EQUIP_SLOT_NONE;
    }
    return ConstCharWeaponSetMainSlot(set);
}

uint32_t CInventory::GetSelectedOffHandSlot(uint32_t charLocale) const {
    const uint32_t set = GetSelectedWeaponSet(charLocale);
    if (set == 2 || set == 3 || set == 6) {
        AssertFail("No valid case for switch variable 'GetSelectedWeaponSet(charLocale)'", __FILE__, __LINE__);
        return CHAR_EQUIP_SLOT_NONE;
    }
    return ConstCharWeaponSetOffSlot(set);
}

// Follows the fallback of GetActiveMainHandSlot, but for the selected set of a locale and
// returning the item itself, so null means that neither set has a main-hand weapon to use.
IItem* CInventory::GetSelectedMainHandItem(uint32_t charLocale) const {
    const uint32_t b = GetSelectedMainHandSlot(charLocale);
    if (b == CHAR_EQUIP_SLOT_NONE)
        return nullptr;
    if (IItem* item = Equipped(b))
        return item;
    const uint32_t c = OtherSetSlot(b);
    if (c == CHAR_EQUIP_SLOT_NONE)
        return nullptr;
    IItem* r = Equipped(c);
    const uint32_t off = GetSelectedOffHandSlot(charLocale);
    // A two-handed weapon from the other set is turned down when this set has no separate off-hand
    // slot or already has something in it, since it needs both hands.
    if (IsTwoHanded(r) && (off == CHAR_EQUIP_SLOT_NONE || off == b || Equipped(off)))
        return nullptr;
    return r;
}

// Asks for the main-hand item first: a two-handed one, even if borrowed from the other set, is
// also the off-hand item. Only then are this set's off-hand slot and that of the other set tried.
IItem* CInventory::GetSelectedOffHandItem(uint32_t charLocale) const {
    IItem* main = GetSelectedMainHandItem(charLocale);
    if (IsTwoHanded(main))
        return main;
    const uint32_t a = GetSelectedOffHandSlot(charLocale);
    if (a == CHAR_EQUIP_SLOT_NONE)
        return nullptr;
    if (IItem* item = Equipped(a))
        return item;
    return Equipped(OtherSetSlot(a));
}

bool CInventory::BagHasItems(uint32_t bagIndex) const {
    const uint32_t size = GetBagSize(bagIndex);
    for (uint32_t i = 0; i < size; ++i) {
        // Each bag begins at a fixed multiple of the largest bag size, so replacing a bag by one
        // of another size does not renumber the slots of the bags after it.
        const uint32_t slot = bagIndex * CHAR_INVENTORY_BAG_MAX_SIZE + i;
        // The slot array is sized by its own server message and may be shorter than the bags would
        // allow, hence the test against its length.
        if (slot < m_inventorySlots.Count() && m_inventorySlots[slot])
            return true;
    }
    return false;
}

bool CInventory::IsBagSlotUsable(uint32_t bagIndex, uint32_t bagSlotIndex) const {
    ASSERTMSG(bagIndex < CHAR_INVENTORY_BAGS_MAX, "bagIndex < CHAR_INVENTORY_BAGS_MAX");
    ASSERTMSG(bagSlotIndex < CHAR_INVENTORY_BAG_MAX_SIZE, "bagSlotIndex < CHAR_INVENTORY_BAG_MAX_SIZE");
    return bagIndex < m_bagSlotCount && bagSlotIndex < GetBagSize(bagIndex);
}

// One bit for each equipment slot, 32 to a word: slot 37 is bit 5 of word 1. Slots past the stored
// words count as shown, so an empty array hides nothing.
bool CInventory::IsEquipSlotHidden(uint32_t equipSlot) const {
    const uint32_t word = equipSlot / 32;
    return word < m_hiddenEquipment.Count() && ((m_hiddenEquipment[word] >> (equipSlot % 32)) & 1);
}

// Sorts the slots by literal number ranges, which must follow any renumbering of the equipment
// slots. A slot outside these ranges that belongs to no weapon set is always active.
bool CInventory::IsEquipSlotActive(uint32_t equipSlot) const {
    if (equipSlot >= 34 && equipSlot <= 39)
        return m_ownerCharacter && m_ownerCharacter->IsGathering() && equipSlot == m_activeGatherSlot;
    if (equipSlot <= 18 || (equipSlot >= 40 && equipSlot <= 47))
        return ConstCharSlotFitsArmorSet(equipSlot, m_activeOutfit, CharLocale());
    if (ConstCharSlotWeaponSet(equipSlot) == CHAR_WEAPON_SET_NONE)
        return true;
    // The hand slots are compared after the fallback to the other set, so a slot of the other set
    // is active while its weapon is being borrowed. The item tests are needed because the slot
    // getters also return empty slots.
    return (GetActiveMainHandItem() && equipSlot == GetActiveMainHandSlot()) ||
           (GetActiveOffHandItem() && equipSlot == GetActiveOffHandSlot());
}

bool CInventory::IsEquipSlotInSelectedWeaponSet(uint32_t equipSlot) const {
    const uint32_t set = ConstCharSlotWeaponSet(equipSlot);
    return set != CHAR_WEAPON_SET_NONE && (set == m_selectedAquaticWeaponSet || set == m_selectedTerrestrialWeaponSet);
}

bool CInventory::HasGatheringToolOfType(uint32_t gatherType) const {
    if (gatherType >= GATHERING_TYPES) {
        AssertFail("No valid case for switch variable 'gatheringType'", __FILE__, __LINE__);
        return false;
    }
    // The slot is worked out by adding the type to the foraging slot, so the gathering slots must
    // follow each other in the order of the gather types.
    const IItem* tool = Equipped(CHAR_EQUIP_SLOT_GATHER_FORAGING + gatherType);
    const CItemDef* def = tool ? tool->GetDef() : nullptr;
    const CItemGathering* gathering =
        def && def->GetType() == ConstItem::ITEM_TYPE_GATHERING ? def->GetItemGathering() : nullptr;
    // A tool in the slot is not enough; its own gathering type must match as well, or the answer
    // is false.
    return gathering && gathering->GetType() == gatherType;
}

bool CInventory::IsInventorySlotUsable(uint32_t slotIndex) const {
    ASSERTMSG(slotIndex < CHAR_INVENTORY_SLOTS_MAX, "slotIndex < CHAR_INVENTORY_SLOTS_MAX");
    // The quotient is the bag and the remainder the place within it. A bag of size n makes places
    // 0 to n - 1 usable, and the numbers from n up to the next bag remain unusable gaps.
    return IsBagSlotUsable(slotIndex / CHAR_INVENTORY_BAG_MAX_SIZE, slotIndex % CHAR_INVENTORY_BAG_MAX_SIZE);
}

bool CInventory::IsWeaponSetUnlocked(uint32_t weaponSet) const {
    ASSERTMSG(m_ownerCharacter != nullptr, "m_ownerCharacter != NULL");
    const CCoreStats* stats = m_ownerCharacter ? m_ownerCharacter->GetCoreStats() : nullptr;
    // A character whose profession the server has not told yet has no set.
    if (!stats || !ConstCharProfessionIsValid(stats->GetProfessionValue()))
        return false;
    return ConstCharWeaponSetUnlocked(stats->GetProfessionValue(), stats->GetLevel(), weaponSet);
}

// Finds the lowest empty slot that lies within an existing bag. The output is set to the invalid
// slot before the search, so it has a defined value when false is returned.
bool CInventory::FindFreeInventorySlot(uint32_t* slotIndex) const {
    ASSERTMSG(slotIndex, "slotIndex");
    if (!slotIndex)
        return false;
    *slotIndex = CHAR_INVENTORY_INVALID_SLOT;
    const uint32_t end = std::min(GetInventorySlotCount(), m_inventorySlots.Count());
    for (uint32_t i = 0; i < end; ++i) {
        // An empty array element alone is not a free slot, because the array also covers the gaps
        // above the size of each bag.
        if (!m_inventorySlots[i] && IsInventorySlotUsable(i)) {
            *slotIndex = i;
            return true;
        }
    }
    return false;
}

uint32_t CInventory::GetBagIndexOfSlot(uint32_t slotIndex) const {
    ASSERTMSG(slotIndex < CHAR_INVENTORY_SLOTS_MAX, "slotIndex < CHAR_INVENTORY_SLOTS_MAX");
    return slotIndex / CHAR_INVENTORY_BAG_MAX_SIZE;
}

//============================================================================
// Requests of the model itself
//============================================================================

void CInventory::RequestDyeArmor(const IContentDef* const colors[4], IItem* armorItem) {
    ASSERTMSG(armorItem, "armorItem");
    if (!armorItem)
        return;
    ASSERTMSG(armorItem->GetDef()->GetType() == ConstItem::ITEM_TYPE_ARMOR,
              "armorItem->GetDef()->GetItemType() == Content::ITEM_TYPE_ARMOR");
    uint32_t dyeIds[4] = {};
    for (uint32_t i = 0; i < 4; ++i) {
        const CColorDef* color = ContentDefCast<CColorDef>(colors ? colors[i] : nullptr);
        dyeIds[i] = color ? color->GetDataId() : 0;
    }
    CharSendDyeArmor(dyeIds, 4, armorItem->GetId());
}

void CInventory::RequestSetActiveOutfit(uint32_t outfit) {
    CharSendSetActiveOutfit(outfit);
}

bool CInventory::RequestSetEquipSlotHidden(uint32_t equipSlot, bool hidden) {
    // Only a slot for head armor leads to a message, and slot 0 is ruled out before its armor
    // piece is looked up.
    if (equipSlot != 0 && ConstCharSlotArmorPiece(equipSlot) == ARMOR_KIND_HEAD)
        CharSendSetEquipSlotHidden(equipSlot, hidden ? 1 : 0);
    return false;
}

void CInventory::RequestSoulbind(IItem* item) {
    ASSERTMSG(item, "item");
    if (!item)
        return;
    ASSERTMSG(item->RequiresSoulbindBeforeUse(), "item->RequiresSoulbindBeforeUse()");
    CharSendSoulbind(item->GetId());
}

// An observer is registered at most once; a second attempt trips the assertion and changes neither
// list. The two inserts are made at the same position, which keeps the lists in step for
// UnregisterNotify.
void CInventory::RegisterNotify(IInventoryNotify* notify, const wchar* module) {
    const bool registered = m_notifyList.Find(notify).IsValid();
    ASSERTMSG(!registered, "!iterator.IsValid()");
    if (registered)
        return;
    m_notifyList.InsertAfter(notify, nullptr);
    // A missing module name is stored as an empty string, which gives the destructor's log a
    // string to print.
    m_moduleList.InsertAfter(const_cast<wchar*>(module ? module : u""), nullptr);
}

void CInventory::UnregisterNotify(IInventoryNotify* notify, const wchar* module) {
    (void)module;
    // The module list runs beside the observer list: erase the same position.
    TagListIterator names = m_moduleList.Head();
    for (TagListIterator it = m_notifyList.Head(); it.IsValid(); it = {it.m_ptr->next}) {
        // An entry without an observer has no partner in the module list, so the name iterator
        // stays where it is. Moving it on here would pair every later observer with the wrong
        // name.
        if (!it.m_ptr->data)
            continue;
        if (it.m_ptr->data == notify) {
            m_notifyList.Erase(it);
            if (names.IsValid())
                m_moduleList.Erase(names);
            return;
        }
        // Moves on only after the comparison has failed, so that at a match names still stands on
        // the entry of the observer just erased.
        if (names.IsValid())
            names = {names.m_ptr->next};
    }
    AssertFail("iterator.IsValid()", __FILE__, __LINE__);
}

void CInventory::AcknowledgeServerNotice() {
    CharSendAcknowledgeServerNotice();
    Notify(&IInventoryNotify::OnServerNotice);
}

//============================================================================
// Server changes
//============================================================================

void CInventory::PostAcquisition(const CItemDef* itemDef, uint32_t quantity) {
    if (!m_ownerCharacter || !m_ownerCharacter->IsFinalized() || !itemDef)
        return;
    TextBuffer name;
    // The name is encoded first because its text becomes a parameter of the line; the buffer has
    // to live until the line has been built.
    TextEncodeIdTo(&name, itemDef->m_TextName);
    TextBuffer line;
    TextEncodeIdArgsTo(&line, ACQUISITION_TEXT,
                       {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.Ptr()),
                        TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, quantity)});
    CharHost()->AddChatLine(ACQUISITION_CHANNEL, ACQUISITION_KIND, line.Ptr());
}

// True means refused. An item that already lies in a slot of this or any other inventory must not
// be added again, or two slots would hold the same item and both would destroy it. A null item
// gives false and is left to the caller's own checks.
bool CInventory::RefusePlaced(const IItem* item, uint32_t locationType, uint32_t slotIndex) const {
    const uint32_t type = item ? item->GetLocationType() : ConstItem::LOCATION_NONE;
    if (!IsInventoryLocation(type))
        return false;
    LogPrintf(LOG_ERROR, u"Inventory: item %u refused at slot %u of location %u: it lies in slot %u of location %u.",
              item->GetId(), slotIndex, locationType, item->GetLocationInventoryGeneric().slot, type);
    return true;
}

// Shared by the three storage locations. On success the inventory owns the item and will destroy
// it when it is removed; on false nothing has changed and the item is still the caller's.
bool CInventory::AddToStorage(TFArray<IItem*>* slots, uint32_t locationType, IItem* item, uint32_t slotIndex,
                              uint32_t sourceLocationType) {
    if (RefusePlaced(item, locationType, slotIndex))
        return false;
    if (!item || slotIndex >= slots->Count() || (*slots)[slotIndex]) {
        LogPrintf(LOG_ERROR, u"Inventory: item %u refused at slot %u of location %u (occupied or out of range).",
                  ItemId(item), slotIndex, locationType);
        return false;
    }
    (*slots)[slotIndex] = item;
    Place(item, locationType, slotIndex);
    // Slot, location and registration are complete before observers are told, so an observer that
    // looks the item up during the call finds it in place.
    item->AddNotify(this);
    Notify(&IInventoryNotify::OnItemAdded, item, locationType, slotIndex, sourceLocationType);
    return true;
}

bool CInventory::AddInventoryItem(IItem* item, uint32_t slotIndex, uint32_t sourceLocationType) {
    if (slotIndex >= CHAR_INVENTORY_SLOTS_MAX ||
        !AddToStorage(&m_inventorySlots, ConstItem::LOCATION_INVENTORY, item, slotIndex, sourceLocationType)) {
        if (slotIndex >= CHAR_INVENTORY_SLOTS_MAX)
            LogPrintf(LOG_ERROR, u"Inventory: inventory slot %u is out of range.", slotIndex);
        return false;
    }
    // Stacks are announced by their own message.
    if (!item->GetItemStackable() && sourceLocationType == ConstItem::LOCATION_NONE)
        PostAcquisition(item->GetDef(), 1);
    return true;
}

bool CInventory::AddAccountItem(IItem* item, uint32_t slotIndex, uint32_t sourceLocationType) {
    return AddToStorage(&m_accountSlots, ConstItem::LOCATION_INVENTORY_ACCOUNT, item, slotIndex, sourceLocationType);
}

bool CInventory::AddOverflowItem(IItem* item, uint32_t slotIndex, uint32_t sourceLocationType) {
    // An item's location holds slots below MAX_LOCATION_CAPACITY; the array
    // never grows past that.
    if (RefusePlaced(item, ConstItem::LOCATION_INVENTORY_OVERFLOW, slotIndex))
        return false;
    // Tested before the array grows, although AddToStorage tests much the same again, so that a
    // refused item does not leave the overflow lengthened.
    if (!item || slotIndex >= ConstItem::MAX_LOCATION_CAPACITY ||
        (slotIndex < m_overflowSlots.Count() && m_overflowSlots[slotIndex])) {
        LogPrintf(LOG_ERROR, u"Inventory: overflow item %u refused at slot %u.", ItemId(item), slotIndex);
        return false;
    }
    const uint32_t before = m_overflowSlots.Count();
    if (before < slotIndex + 1) {
        m_overflowSlots.SetCount(slotIndex + 1);
        // The added elements are set to null because the tests for occupied slots read them. With
        // a length of 2 and slot 5, the array grows to 6 and slots 2 to 5 are cleared before slot
        // 5 is filled.
        std::fill(m_overflowSlots.begin() + before, m_overflowSlots.end(), nullptr);
    }
    if (!AddToStorage(&m_overflowSlots, ConstItem::LOCATION_INVENTORY_OVERFLOW, item, slotIndex, sourceLocationType)) {
        TrimOverflow();
        return false;
    }
    // Reported only when the overflow goes from empty to filled, after the item is in place.
    // TrimOverflow reports the opposite change.
    if (before == 0)
        Notify(&IInventoryNotify::OnOverflowStateChanged, true);
    if (sourceLocationType == ConstItem::LOCATION_NONE)
        PostAcquisition(item->GetDef(), item->GetCount());
    return true;
}

bool CInventory::RemoveItem(IItem* item) {
    const uint32_t type = item ? item->GetLocationType() : ConstItem::LOCATION_NONE;
    if (!item || !IsStorage(type)) {
        LogPrintf(LOG_ERROR, u"Inventory: item %u to remove is in no storage slot (location %u).", ItemId(item), type);
        return false;
    }
    // Copied before ClearLocation wipes it, since the observers and the overflow test below still
    // need the old place.
    const ItemClient::ItemLocationRecord location = item->GetLocationInventoryGeneric();
    IItem** slot = SlotAt(type, location.slot);
    // Both sides must agree: the item names this inventory and the slot holds this very item. An
    // item that lies in another inventory is refused here.
    if (location.inventory != this || !slot || *slot != item) {
        LogPrintf(LOG_ERROR, u"Inventory: item %u is not in slot %u of location %u.", item->GetId(), location.slot,
                  type);
        return false;
    }
    item->RemoveNotify(this);
    *slot = nullptr;
    item->ClearLocation();
    // Observers are told after the slot is empty but before Destroy, so the item pointer they get
    // is still valid during the call and must not be kept beyond it.
    Notify(&IInventoryNotify::OnItemRemoved, item, type, location.slot);
    item->Destroy();
    if (type == ConstItem::LOCATION_INVENTORY_OVERFLOW)
        TrimOverflow();
    return true;
}

// The array is dropped only when its last item has gone. Until then gaps stay, because closing
// them would change the slot numbers recorded in the remaining items. The early return also means
// the end of overflow is reported once and not for an array already empty.
void CInventory::TrimOverflow() {
    if (m_overflowSlots.Count() == 0 || CountUsed(m_overflowSlots) != 0)
        return;
    m_overflowSlots.SetCount(0);
    Notify(&IInventoryNotify::OnOverflowStateChanged, false);
}

bool CInventory::SetInventorySlotCount(uint32_t count) {
    const uint32_t old = m_inventorySlots.Count();
    if (count > CHAR_INVENTORY_SLOTS_MAX) {
        LogPrintf(LOG_ERROR, u"Inventory: %u inventory slots refused (at most %u).", count, CHAR_INVENTORY_SLOTS_MAX);
        return false;
    }
    if (count > old) {
        m_inventorySlots.SetCount(count);
        std::fill(m_inventorySlots.begin() + old, m_inventorySlots.end(), nullptr);
    } else if (count < old) {
        // Every slot to be cut off is checked before the array shrinks, since dropping a filled
        // one would lose an item the inventory owns. Going from 40 slots to 20 with an item in
        // slot 25 is refused and all 40 stay.
        for (uint32_t i = count; i < old; ++i) {
            if (m_inventorySlots[i]) {
                LogPrintf(LOG_ERROR, u"Inventory: %u inventory slots refused: slot %u holds item %u.", count, i,
                          m_inventorySlots[i]->GetId());
                return false;
            }
        }
        m_inventorySlots.SetCount(count);
    }
    Notify(&IInventoryNotify::OnInventorySlotCountChanged, old);
    return true;
}

void CInventory::SetAccountSlotCount(uint32_t count) {
    const uint32_t old = m_accountSlots.Count();
    if (count > ConstItem::MAX_LOCATION_CAPACITY) {
        LogPrintf(LOG_ERROR, u"Inventory: %u account slots cut to %u.", count, ConstItem::MAX_LOCATION_CAPACITY);
        count = ConstItem::MAX_LOCATION_CAPACITY;
    }
    // Account slots only ever grow; a smaller count is ignored, so no item can be cut off and no
    // check for filled slots is needed.
    if (count <= old)
        return;
    m_accountSlots.SetCount(count);
    std::fill(m_accountSlots.begin() + old, m_accountSlots.end(), nullptr);
}

void CInventory::UpdateAccountSlotCount(uint32_t storageUnits) {
    // The units are limited before the multiplication, because a very large value could wrap the
    // 32-bit product to a small count. SetAccountSlotCount then cuts the product to the capacity.
    SetAccountSlotCount(std::min(storageUnits, ConstItem::MAX_LOCATION_CAPACITY) * CHAR_ACCOUNT_SLOTS_PER_UNIT);
}

// Adjusts how many equipped items carry the crest of an upgrade. An upgrade that is null or has no
// crest changes nothing. An entry stays in the array when its count falls to 0, so a crest that
// was found need not be equipped.
void CInventory::ChangeCrest(const CItemDef* suffixUpgrade, int32_t delta) {
    const IContentDef* crest = CrestOf(suffixUpgrade);
    if (!crest)
        return;
    const uint32_t key = crest->GetUid();
    Crest* found = std::lower_bound(m_crests.begin(), m_crests.end(), key,
                                    [](const Crest& c, uint32_t k) { return c.sortKey < k; });
    if (found == m_crests.end() || found->sortKey != key) {
        if (delta < 0) {
            LogPrintf(LOG_ERROR, u"Inventory: crest %u was never counted (crestSortKey).", key);
            return;
        }
        // Inserting at the position lower_bound gave keeps the array sorted for FindCrest. The
        // pointer is taken anew from the result because an insertion may move the elements.
        found = &m_crests.InsertAt(Crest{crest, key, 0}, static_cast<uint32_t>(found - m_crests.begin()));
    }
    // Testing for 0 is enough because the only negative delta used is -1; a larger step down would
    // need a comparison with the count.
    if (delta < 0 && found->count == 0) {
        LogPrintf(LOG_ERROR, u"Inventory: crest %u is counted 0 already.", key);
        return;
    }
    // Unsigned addition wraps, so a delta of -1 subtracts: 3 + 0xFFFFFFFF gives 2.
    found->count += static_cast<uint32_t>(delta);
}

bool CInventory::EquipItem(IItem* item, uint32_t equipSlot) {
    if (RefusePlaced(item, ConstItem::LOCATION_EQUIPMENT, equipSlot))
        return false;
    if (!item || equipSlot >= CHAR_EQUIP_SLOTS || m_equipmentSlots[equipSlot]) {
        LogPrintf(LOG_ERROR, u"Inventory: item %u refused at equipment slot %u (occupied or out of range).",
                  ItemId(item), equipSlot);
        return false;
    }
    // The slot is filled before any notice, because an observer asking for the active hands gets
    // its answer from the equipment slots.
    m_equipmentSlots[equipSlot] = item;
    Place(item, ConstItem::LOCATION_EQUIPMENT, equipSlot);
    item->AddNotify(this);
    if (ConstCharSlotWeaponSet(equipSlot) != CHAR_WEAPON_SET_NONE) {
        // The hand queries borrow a weapon from the matching slot of the other weapon set, so
        // filling this slot can change how that one appears.
        const uint32_t other = OtherSetSlot(equipSlot);
        if (other != CHAR_EQUIP_SLOT_NONE)
            Notify(&IInventoryNotify::OnEquipSlotAppearanceChanged, other);
        const uint32_t partner = PartnerHandSlot(equipSlot);
        // The other hand of the same set is affected only when a two-handed weapon lies on either
        // side, as it takes up both hands.
        if (partner != CHAR_EQUIP_SLOT_NONE && (IsTwoHanded(item) || IsTwoHanded(Equipped(partner))))
            Notify(&IInventoryNotify::OnEquipSlotAppearanceChanged, partner);
    }
    // Counted before OnItemEquipped, so an observer of that event sees the new crest count.
    // UnequipItem takes the same upgrade off again, and OnItemUpgradeChanged keeps the count right
    // if it changes in between.
    ChangeCrest(SuffixUpgradeOf(item), 1);
    Notify(&IInventoryNotify::OnItemEquipped, equipSlot);
    return true;
}

bool CInventory::UnequipItem(IItem* item) {
    // The location record is read only for an item that is worn; any other item gets an empty
    // record, which fails the test on the inventory below.
    const ItemClient::ItemLocationRecord location =
        item && item->GetLocationType() == ConstItem::LOCATION_EQUIPMENT ? item->GetLocationInventoryGeneric()
                                                                         : ItemClient::ItemLocationRecord{nullptr, 0};
    if (!item || location.inventory != this || location.slot >= CHAR_EQUIP_SLOTS ||
        m_equipmentSlots[location.slot] != item) {
        LogPrintf(LOG_ERROR, u"Inventory: item %u to unequip is in no equipment slot (equipSlot != CHAR_EQUIP_SLOTS).",
                  ItemId(item));
        return false;
    }
    item->RemoveNotify(this);
    m_equipmentSlots[location.slot] = nullptr;
    item->ClearLocation();
    // The upgrade is read from the item here, so this has to come before Destroy.
    ChangeCrest(SuffixUpgradeOf(item), -1);
    Notify(&IInventoryNotify::OnItemUnequipped, item, location.slot);
    item->Destroy();
    return true;
}

// An item without a location is new and goes to the add method of its destination. An item already
// placed is moved within this inventory, and the two slots trade contents if the destination is
// filled.
bool CInventory::MoveItem(IItem* item, uint32_t destLocationType, uint32_t destSlot) {
    if (!item) {
        LogPrintf(LOG_ERROR, u"Inventory: move of no item refused.");
        return false;
    }
    const uint32_t sourceType = item->GetLocationType();
    if (HasNoLocation(sourceType)) {
        switch (destLocationType) {
            case ConstItem::LOCATION_EQUIPMENT: return EquipItem(item, destSlot);
            case ConstItem::LOCATION_INVENTORY: return AddInventoryItem(item, destSlot, sourceType);
            case ConstItem::LOCATION_INVENTORY_ACCOUNT: return AddAccountItem(item, destSlot, sourceType);
            case ConstItem::LOCATION_INVENTORY_BAG_SLOT: return SetBag(destSlot, item);
            case ConstItem::LOCATION_INVENTORY_OVERFLOW: return AddOverflowItem(item, destSlot, sourceType);
            default:
                LogPrintf(LOG_ERROR, u"Inventory: item %u moved to location %u (No valid case for switch variable "
                                     u"'destinationLocationType').",
                          item->GetId(), destLocationType);
                return false;
        }
    }
    if (!IsInventoryLocation(sourceType)) {
        LogPrintf(LOG_ERROR, u"Inventory: move of item %u from location %u refused (it lies in no inventory).",
                  item->GetId(), sourceType);
        return false;
    }
    const ItemClient::ItemLocationRecord source = item->GetLocationInventoryGeneric();
    IItem** sourceSlot = SlotAt(sourceType, source.slot);
    IItem** destSlotRef = SlotAt(destLocationType, destSlot);
    // A placed item cannot enter an equipment or bag slot this way, nor leave a bag slot; SetBag,
    // SwapBag and MoveBagToInventory handle bags. The destination must already exist, so the
    // overflow does not grow here.
    if (destLocationType == ConstItem::LOCATION_EQUIPMENT || destLocationType == ConstItem::LOCATION_INVENTORY_BAG_SLOT ||
        sourceType == ConstItem::LOCATION_INVENTORY_BAG_SLOT || source.inventory != this || !sourceSlot ||
        *sourceSlot != item || !destSlotRef ||
        (destLocationType == ConstItem::LOCATION_INVENTORY && destSlot >= CHAR_INVENTORY_SLOTS_MAX)) {
        LogPrintf(LOG_ERROR, u"Inventory: move of item %u from location %u slot %u to location %u slot %u refused.",
                  item->GetId(), sourceType, source.slot, destLocationType, destSlot);
        return false;
    }
    // One exchange covers both cases: other is null for an empty destination, which empties the
    // source slot. An item moved onto its own slot stays there and is reported as a swap. No
    // registration changes, as both items remain in this inventory.
    IItem* other = *destSlotRef;
    *destSlotRef = item;
    *sourceSlot = other;
    Place(item, destLocationType, destSlot);
    if (other) {
        Place(other, sourceType, source.slot);
        Notify(&IInventoryNotify::OnItemsSwapped, sourceType, source.slot, destLocationType, destSlot);
    } else {
        Notify(&IInventoryNotify::OnItemMoved, sourceType, source.slot, destLocationType, destSlot);
    }
    // Done after the notice, since trimming drops the array that the reported source slot belonged
    // to. A move within the overflow always leaves an item there and needs no trim.
    if (sourceType == ConstItem::LOCATION_INVENTORY_OVERFLOW && destLocationType != sourceType)
        TrimOverflow();
    return true;
}

bool CInventory::MoveItemToItemLocation(IItem* sourceItem, IItem* destItem) {
    // The destination item must lie in a slot-backed location, because its slot number is read
    // from there.
    if (!sourceItem || !destItem || !IsInventoryLocation(destItem->GetLocationType())) {
        LogPrintf(LOG_ERROR, u"Inventory: move of item %u onto item %u refused.", ItemId(sourceItem), ItemId(destItem));
        return false;
    }
    return MoveItem(sourceItem, destItem->GetLocationType(), destItem->GetLocationInventoryGeneric().slot);
}

//============================================================================
// Bags
//============================================================================

bool CInventory::SetBag(uint32_t bagSlot, IItem* bagItem) {
    if (bagSlot >= GetBagSlotCount()) {
        LogPrintf(LOG_ERROR, u"Inventory: bag %u refused at bag slot %u of %u.", ItemId(bagItem), bagSlot,
                  GetBagSlotCount());
        return false;
    }
    // Measured before the bag changes, because the last notice passes on the former capacity.
    const uint32_t capacity = GetInventoryCapacity();
    if (bagItem && bagItem->GetLocationType() != ConstItem::LOCATION_INVENTORY_BAG_SLOT) {
        const uint32_t type = bagItem->GetLocationType();
        const ItemClient::ItemLocationRecord location =
            HasNoLocation(type) || type == ConstItem::LOCATION_AGENT ? ItemClient::ItemLocationRecord{nullptr, 0}
                                                                      : bagItem->GetLocationInventoryGeneric();
        // A slot is looked up only for a bag of this inventory; the same slot number in another
        // one would point at an unrelated item.
        IItem** slot = location.inventory == this ? SlotAt(type, location.slot) : nullptr;
        if ((type == ConstItem::LOCATION_INVENTORY || type == ConstItem::LOCATION_INVENTORY_OVERFLOW) && slot &&
            *slot == bagItem) {
            *slot = nullptr;
            // A bag from the inventory or overflow leaves its old slot but stays watched, so it
            // takes no second AddNotify; only a new bag is registered below.
            Notify(&IInventoryNotify::OnItemRemoved, bagItem, type, location.slot);
            if (type == ConstItem::LOCATION_INVENTORY_OVERFLOW)
                TrimOverflow();
        } else if (RefusePlaced(bagItem, ConstItem::LOCATION_INVENTORY_BAG_SLOT, bagSlot)) {
            return false;
        } else {
            bagItem->AddNotify(this);
        }
    } else if (bagItem && (bagItem->GetLocationInventoryBagSlot().inventory != this || m_bags[bagSlot] != bagItem) &&
               RefusePlaced(bagItem, ConstItem::LOCATION_INVENTORY_BAG_SLOT, bagSlot)) {
        return false;
    }
    IItem* previous = m_bags[bagSlot];
    if (previous && previous != bagItem) {
        // The server's order normally takes the bag away first; a bag still
        // there is let go rather than leaked.
        LogPrintf(LOG_ERROR, u"Inventory: bag slot %u held bag %u when bag %u arrived; the old bag is released.",
                  bagSlot, previous->GetId(), ItemId(bagItem));
        // Emptied and unregistered before Destroy, so the old bag's destruction is not handled a
        // second time in OnItemDestroyed.
        m_bags[bagSlot] = nullptr;
        previous->RemoveNotify(this);
        previous->ClearLocation();
        previous->Destroy();
    }
    m_bags[bagSlot] = bagItem;
    if (bagItem)
        Place(bagItem, ConstItem::LOCATION_INVENTORY_BAG_SLOT, bagSlot);
    Notify(&IInventoryNotify::OnBagChanged, bagItem, bagSlot);
    Notify(&IInventoryNotify::OnInventorySlotCountChanged, capacity);
    return true;
}

// Exchanges a bag in use with one lying in the inventory or overflow. Both are already owned and
// watched, so only slots and locations change and nothing is registered or destroyed. The bag slot
// must be filled; SetBag serves an empty one.
bool CInventory::SwapBag(uint32_t bagSlot, IItem* bagItem) {
    const uint32_t type = bagItem ? bagItem->GetLocationType() : ConstItem::LOCATION_NONE;
    const bool stored = type == ConstItem::LOCATION_INVENTORY || type == ConstItem::LOCATION_INVENTORY_OVERFLOW;
    const ItemClient::ItemLocationRecord location =
        stored ? bagItem->GetLocationInventoryGeneric() : ItemClient::ItemLocationRecord{nullptr, 0};
    IItem** slot = stored && location.inventory == this ? SlotAt(type, location.slot) : nullptr;
    if (!bagItem || !bagItem->GetDef() || bagItem->GetDef()->GetType() != ConstItem::ITEM_TYPE_BAG ||
        bagSlot >= GetBagSlotCount() || !m_bags[bagSlot] || !slot || *slot != bagItem) {
        LogPrintf(LOG_ERROR, u"Inventory: swap of bag %u into bag slot %u refused.", ItemId(bagItem), bagSlot);
        return false;
    }
    // The old bag takes over exactly the slot the new one leaves, so the swap needs no free slot
    // and the overflow cannot become empty by it.
    IItem* old = m_bags[bagSlot];
    *slot = old;
    Place(old, type, location.slot);
    m_bags[bagSlot] = bagItem;
    Place(bagItem, ConstItem::LOCATION_INVENTORY_BAG_SLOT, bagSlot);
    Notify(&IInventoryNotify::OnBagChanged, bagItem, bagSlot);
    Notify(&IInventoryNotify::OnItemAdded, old, type, location.slot, ConstItem::LOCATION_INVENTORY_BAG_SLOT);
    return true;
}

bool CInventory::MoveBagToInventory(uint32_t sourceBagSlot, uint32_t destInventorySlot) {
    // The slot is tested against the actual length of the array as well as the fixed limit,
    // because the array may be shorter. The destination must be empty, as nothing is swapped here.
    if (sourceBagSlot >= GetBagSlotCount() || destInventorySlot >= CHAR_INVENTORY_SLOTS_MAX ||
        destInventorySlot >= m_inventorySlots.Count() || !m_bags[sourceBagSlot] ||
        m_inventorySlots[destInventorySlot]) {
        LogPrintf(LOG_ERROR, u"Inventory: move of bag slot %u to inventory slot %u refused.", sourceBagSlot,
                  destInventorySlot);
        return false;
    }
    const uint32_t capacity = GetInventoryCapacity();
    IItem* bag = m_bags[sourceBagSlot];
    m_inventorySlots[destInventorySlot] = bag;
    Place(bag, ConstItem::LOCATION_INVENTORY, destInventorySlot);
    m_bags[sourceBagSlot] = nullptr;
    // The cast gives the null its pointer type, since Notify deduces the argument types from what
    // it is given.
    Notify(&IInventoryNotify::OnBagChanged, static_cast<IItem*>(nullptr), sourceBagSlot);
    Notify(&IInventoryNotify::OnItemAdded, bag, ConstItem::LOCATION_INVENTORY, destInventorySlot,
           ConstItem::LOCATION_INVENTORY_BAG_SLOT);
    Notify(&IInventoryNotify::OnInventorySlotCountChanged, capacity);
    return true;
}

bool CInventory::RemoveBag(IItem* bagItem) {
    // A null bag must not reach the search: it would match the first empty bag slot and then be
    // dereferenced below. The whole array is searched, so a bag past a lowered bag slot count is
    // found too.
    IItem** found = bagItem ? std::find(std::begin(m_bags), std::end(m_bags), bagItem) : std::end(m_bags);
    if (found == std::end(m_bags)) {
        LogPrintf(LOG_ERROR, u"Inventory: bag %u is in no bag slot (bagIndex != CHAR_INVENTORY_INVALID_SLOT).",
                  ItemId(bagItem));
        return false;
    }
    *found = nullptr;
    bagItem->RemoveNotify(this);
    bagItem->ClearLocation();
    bagItem->Destroy();
    return true;
}

void CInventory::SetBagSlotCount(uint32_t count) {
    if (count > CHAR_INVENTORY_BAGS_MAX) {
        LogPrintf(LOG_ERROR, u"Inventory: %u bag slots cut to %u.", count, CHAR_INVENTORY_BAGS_MAX);
        count = CHAR_INVENTORY_BAGS_MAX;
    }
    const uint32_t old = m_bagSlotCount;
    // Lowering the count leaves the bags in their slots. GetBagSize gives 0 for them, so their
    // space stops counting until the count is raised again.
    m_bagSlotCount = count;
    Notify(&IInventoryNotify::OnBagSlotCountChanged, old, count);
}

//============================================================================
// Other server values
//============================================================================

void CInventory::SetCoins(uint32_t coins) {
    const uint32_t old = m_coins;
    // Stored before the notice: observers are passed the old amount and can read the new one from
    // the inventory.
    m_coins = coins;
    Notify(&IInventoryNotify::OnCoinsChanged, old);
}

bool CInventory::SetHiddenEquipment(const uint32_t* words, uint32_t wordCount) {
    // A null pointer is accepted together with a count of 0, which clears the bits and shows all
    // slots.
    if ((!words && wordCount) || wordCount > CHAR_HIDDEN_EQUIPMENT_WORDS_MAX) {
        LogPrintf(LOG_ERROR, u"Inventory: %u hidden-equipment words refused.", wordCount);
        return false;
    }
    TFArray<uint32_t> old;
    // A copy is kept so that only bits that really changed are reported. All words are replaced
    // before the first notice, so observers see the final state throughout.
    old.Assign(m_hiddenEquipment);
    m_hiddenEquipment.SetCount(0);
    m_hiddenEquipment.AddArray(words, wordCount);
    // Goes over the longer of the two lists, since missing words count as 0. If the old list is
    // {1} and the new one is empty, 32 bits are compared and slot 0 is reported as no longer
    // hidden.
    const uint32_t bits = std::max(old.Count(), wordCount) * 32;
    for (uint32_t bit = 0; bit < bits; ++bit) {
        const uint32_t word = bit / 32;
        const bool was = word < old.Count() && ((old[word] >> (bit % 32)) & 1);
        const bool now = IsEquipSlotHidden(bit);
        if (was != now)
            Notify(&IInventoryNotify::OnEquipmentHiddenChanged, bit, now);
    }
    return true;
}

bool CInventory::SetActiveOutfit(uint32_t outfit) {
    if (outfit >= CHAR_OUTFITS) {
        LogPrintf(LOG_ERROR, u"Inventory: outfit %u refused (outfit != CHAR_OUTFITS).", outfit);
        return false;
    }
    const uint32_t old = m_activeOutfit;
    m_activeOutfit = outfit;
    Notify(&IInventoryNotify::OnOutfitChanged, old);
    return true;
}

bool CInventory::SetActiveGatherSlot(uint32_t gatherSlot) {
    if (ConstCharSlotGatheringType(gatherSlot) == GATHERING_TYPES) {
        LogPrintf(LOG_ERROR, u"Inventory: gathering slot %u refused "
                             u"(ConstCharEquipSlotToGatherType(gatherSlot) != Content::GATHERING_TYPES).",
                  gatherSlot);
        return false;
    }
    // Setting the same slot again succeeds without a notice, unlike SetActiveOutfit and
    // SetActiveWeaponSet, which report every accepted value.
    if (gatherSlot == m_activeGatherSlot)
        return true;
    const uint32_t old = m_activeGatherSlot;
    m_activeGatherSlot = gatherSlot;
    Notify(&IInventoryNotify::OnActiveGatherSlotChanged, old);
    return true;
}

bool CInventory::SetActiveWeaponSet(uint32_t weaponSet) {
    if (weaponSet >= CHAR_WEAPON_SETS) {
        LogPrintf(LOG_ERROR, u"Inventory: active weapon set %u refused (weaponSet != CHAR_WEAPON_SETS).", weaponSet);
        return false;
    }
    // The old hands are worked out before the set changes, as the same queries give the new hands
    // afterwards. The item is tested because the slot getters return a slot number even for an
    // empty hand, which is to be reported as no slot.
    const uint32_t oldMain = GetActiveMainHandItem() ? GetActiveMainHandSlot() : CHAR_EQUIP_SLOT_NONE;
    const uint32_t oldOff = GetActiveOffHandItem() ? GetActiveOffHandSlot() : CHAR_EQUIP_SLOT_NONE;
    m_activeWeaponSet = weaponSet;
    Notify(&IInventoryNotify::OnActiveWeaponSetChanged, oldMain, oldOff);
    return true;
}

bool CInventory::SetSelectedWeaponSet(uint32_t charLocale, uint32_t weaponSet) {
    // Sets 2, 3 and 6 are reached only as the active set; the selected-hand
    // queries have no slots for them.
    if (weaponSet >= CHAR_WEAPON_SETS || weaponSet == 2 || weaponSet == 3 || weaponSet == 6) {
        LogPrintf(LOG_ERROR, u"Inventory: selected weapon set %u refused.", weaponSet);
        return false;
    }
    // Takes the slot from the item's own location and not from the weapon set, since the item may
    // be borrowed from the other set and the notice should name the slot it really lies in.
    auto slotOf = [](const IItem* item) {
        return item ? item->GetLocationInventoryGeneric().slot : CHAR_EQUIP_SLOT_NONE;
    };
    // Both hands are read before the assignment below; afterwards the same calls would describe
    // the new set.
    const uint32_t oldMain = slotOf(GetSelectedMainHandItem(charLocale));
    const uint32_t oldOff = slotOf(GetSelectedOffHandItem(charLocale));
    (charLocale == CHAR_LOCALE_WATER ? m_selectedAquaticWeaponSet : m_selectedTerrestrialWeaponSet) = weaponSet;
    Notify(&IInventoryNotify::OnSelectedWeaponSetChanged, oldMain, oldOff);
    return true;
}

void CInventory::SetTvtSupply(uint32_t supply) {
    m_tvtSupply = supply;
    Notify(&IInventoryNotify::OnTvtSupplyChanged, supply);
}

void CInventory::NotifyItemAcquired(IItem* item, uint32_t quantity) {
    // Without an item there is no chat line, but the observers are still told.
    if (item)
        PostAcquisition(item->GetDef(), quantity);
    Notify(&IInventoryNotify::OnItemAcquired, item, quantity);
}

void CInventory::NotifyGiftItemReceived(IItem* item) {
    Notify(&IInventoryNotify::OnGiftItemReceived, item);
}

void CInventory::NotifyItemDef(const CItemDef* itemDef) {
    Notify(&IInventoryNotify::OnItemDefNotice, itemDef);
}

//============================================================================
// IItemNotify
//============================================================================

void CInventory::OnItemChanged(IItem* item) {
    // Reaches the inventory because it registered with the item on placing; this and the next two
    // methods pass the event on to the inventory's own observers.
    Notify(&IInventoryNotify::OnItemFlagChanged, item);
}

void CInventory::OnItemRentalStateChanged(IItem* item, uint32_t oldState, uint32_t newState) {
    Notify(&IInventoryNotify::OnItemBrokenStateChanged, item, oldState, newState);
}

void CInventory::OnItemQuantityChanged(IItem* item, uint32_t oldQuantity) {
    Notify(&IInventoryNotify::OnItemQuantityChanged, item, oldQuantity);
}

void CInventory::OnItemDestroyed(IItem* item) {
    // Items normally leave through the inventory before the item module
    // destroys them; one the server destroys in place is let go. The item is
    // being torn down, so observers hear only of the slots, not of it.
    item->RemoveNotify(this);
    auto release = [&](IItem*& slot, uint32_t locationType, uint32_t index) {
        if (slot != item)
            return false;
        slot = nullptr;
        LogPrintf(LOG_ERROR, u"Inventory: item %u destroyed in slot %u of location %u; the slot lets it go.",
                  item->GetId(), index, locationType);
        return true;
    };
    // Worn items need two extra steps, a notice for each slot let go and a new crest count once
    // all slots have been searched.
    bool equipped = false;
    for (uint32_t i = 0; i < CHAR_EQUIP_SLOTS; ++i)
        if (release(m_equipmentSlots[i], ConstItem::LOCATION_EQUIPMENT, i)) {
            equipped = true;
            Notify(&IInventoryNotify::OnEquipSlotAppearanceChanged, i);
        }
    for (uint32_t i = 0; i < m_inventorySlots.Count(); ++i)
        release(m_inventorySlots[i], ConstItem::LOCATION_INVENTORY, i);
    for (uint32_t i = 0; i < m_accountSlots.Count(); ++i)
        release(m_accountSlots[i], ConstItem::LOCATION_INVENTORY_ACCOUNT, i);
    for (uint32_t i = 0; i < m_overflowSlots.Count(); ++i)
        release(m_overflowSlots[i], ConstItem::LOCATION_INVENTORY_OVERFLOW, i);
    // Taken before the bag slots are searched, so observers get the capacity that still includes
    // the destroyed bag.
    const uint32_t capacity = GetInventoryCapacity();
    for (uint32_t i = 0; i < CHAR_INVENTORY_BAGS_MAX; ++i)
        if (release(m_bags[i], ConstItem::LOCATION_INVENTORY_BAG_SLOT, i)) {
            Notify(&IInventoryNotify::OnBagChanged, static_cast<IItem*>(nullptr), i);
            Notify(&IInventoryNotify::OnInventorySlotCountChanged, capacity);
        }
    if (equipped)
        RecountCrests();
    TrimOverflow();
}

// Sets the counts to 0 but keeps the entries, so the array stays sorted and ChangeCrest finds them
// again while it counts each worn item once.
void CInventory::RecountCrests() {
    for (Crest& crest : m_crests)
        crest.count = 0;
    for (IItem* item : m_equipmentSlots)
        if (item)
            ChangeCrest(SuffixUpgradeOf(item), 1);
}

void CInventory::OnItemUpgradeChanged(IItem* item, const CItemDef* newSuffixUpgradeDef,
                                      const CItemDef* oldSuffixUpgradeDef) {
    // Only worn items are counted in the crests. An upgrade changed in a bag or account slot has
    // its effect later, when EquipItem reads the item's upgrade.
    if (!item || item->GetLocationType() != ConstItem::LOCATION_EQUIPMENT)
        return;
    ChangeCrest(oldSuffixUpgradeDef, -1);
    ChangeCrest(newSuffixUpgradeDef, 1);
}

}  // namespace CharClient
