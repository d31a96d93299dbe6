/*
 * Keeps the client's picture of what one character owns and tells observers when it changes. Code
 * that reads or asks goes through IInventory, whose Request operations lead to the server; the
 * resulting change comes back through the operations that only CInventory has. Those work on
 * shared slot arrays of item pointers, in which a place is named by a location type and an index,
 * and observers hear of changes through IInventoryNotify. CInventory is itself an observer of
 * items, so changes to an item's quantity, upgrade or lifetime reach it directly. An observer has
 * to register before it hears anything and must unregister at the latest in OnInventoryDestroyed.
 */
#pragma once
// A character's possessions: equipment slots, bags, the inventory slots the
// bags give, the account and overflow storage, weapon sets, outfits, the
// gathering tool, coins, the carried team supply, hidden equipment and the
// crests of equipped upgrades. The server drives every change through the
// handler operations of CInventory; the player's requests go to the server
// and change nothing here.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Char/CharConst.h"
#include "Game/Item/ItemClientContext.h"
#include "Services/TagList/TagList.h"

namespace Content {
// Forward declarations are enough because the header passes definitions only by pointer; code that
// looks inside one needs the full type.
class IContentDef;
struct CItemDef;
}  // namespace Content

namespace CharClient {

// The inventory stores a CCharacter pointer but hands out an ICharacter pointer. That conversion
// needs the complete class, which is why GetOwnerCharacter cannot be defined inline here.
class CCharacter;
class ICharacter;

// The next three limits belong together: 8 bags of 20 slots make the 160 slots of
// CHAR_INVENTORY_SLOTS_MAX. Changing the number of bags or their size means changing the product
// too. This one also sizes m_bags.
constexpr uint32_t CHAR_INVENTORY_BAGS_MAX = 8;
constexpr uint32_t CHAR_INVENTORY_BAG_MAX_SIZE = 20;
constexpr uint32_t CHAR_INVENTORY_SLOTS_MAX = 160;
// The largest 32-bit value can never be below a 32-bit count, so it fails every "slot < count"
// test. HasInventorySlot and Equipped therefore turn it away without a special case.
constexpr uint32_t CHAR_INVENTORY_INVALID_SLOT = 0xFFFFFFFFu;
// Sets are numbered 0 to 10. The count itself, 11, is the starting value of the active set and
// both selected sets, so code that indexes by a set must first check that it is below this.
constexpr uint32_t CHAR_WEAPON_SETS = 11;
constexpr uint32_t CHAR_OUTFITS = 4;
constexpr uint32_t CHAR_INVENTORY_STACK_MAX = 255;
// Five of the eight possible bag slots at the start; with bags of the full 20 slots that is 100
// inventory slots.
constexpr uint32_t CHAR_INVENTORY_INITIAL_BAG_SLOTS = 5;
// A multiplier, not a limit: 3 storage units give 72 account slots.
constexpr uint32_t CHAR_ACCOUNT_SLOTS_PER_UNIT = 24;
// An index into m_equipmentSlots that GetBundleItem uses with no range check, so it has to stay
// below CHAR_EQUIP_SLOTS.
constexpr uint32_t CHAR_EQUIP_SLOT_BUNDLE = 26;
// The gather slot is numbered as an equipment slot, not from zero among the tools.
// m_activeGatherSlot starts with this value.
constexpr uint32_t CHAR_EQUIP_SLOT_GATHER_FORAGING = 34;
// Hidden equipment travels as 32-bit words, so four of them hold 128 bits at most.
constexpr uint32_t CHAR_HIDDEN_EQUIPMENT_WORDS_MAX = 4;

// Every operation names the owning character first.
class IInventoryNotify {
public:
    // The callbacks have empty bodies rather than being pure, so an observer overrides only those
    // it cares about. The casts to void keep the compiler quiet about unused parameters.
    virtual void OnOverflowStateChanged(ICharacter* character, bool hasOverflowItems) {
        (void)character, (void)hasOverflowItems;
    }
    // Unlike OnItemUnequipped this passes no item; an observer that needs it has to look it up by
    // the slot.
    virtual void OnItemEquipped(ICharacter* character, uint32_t equipSlot) { (void)character, (void)equipSlot; }
    // The item is destroyed after the call.
    virtual void OnItemUnequipped(ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) {
        (void)character, (void)item, (void)equipSlot;
    }
    // sourceLocationType is 0 for a new item.
    virtual void OnItemAdded(ICharacter* character, ItemClient::IItem* item, uint32_t locationType, uint32_t slotIndex,
                             uint32_t sourceLocationType) {
        (void)character, (void)item, (void)locationType, (void)slotIndex, (void)sourceLocationType;
    }
    virtual void OnServerNotice(ICharacter* character) { (void)character; }
    virtual void OnGiftItemReceived(ICharacter* character, ItemClient::IItem* item) { (void)character, (void)item; }
    // A slot number means nothing without its location type: slot 3 of the account storage and
    // slot 3 of the inventory are different places. Compare both parts of a pair when matching a
    // move against a place.
    virtual void OnItemMoved(ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                             uint32_t destLocationType, uint32_t destSlot) {
        (void)character, (void)sourceLocationType, (void)sourceSlot, (void)destLocationType, (void)destSlot;
    }
    // The item is still valid.
    virtual void OnItemRemoved(ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                               uint32_t slotIndex) {
        (void)character, (void)item, (void)locationType, (void)slotIndex;
    }
    // Do not mix this up with IItemNotify's function of the same name. That one comes from the
    // item to CInventory and carries the old quantity; this one goes from the inventory to its
    // observers and adds the owner.
    virtual void OnItemQuantityChanged(ICharacter* character, ItemClient::IItem* item, uint32_t value) {
        (void)character, (void)item, (void)value;
    }
    // Tells of a gain and its quantity without naming a place, whereas OnItemAdded names the place
    // without a quantity. An observer that tracks slots needs the latter.
    virtual void OnItemAcquired(ICharacter* character, ItemClient::IItem* item, uint32_t quantity) {
        (void)character, (void)item, (void)quantity;
    }
    virtual void OnItemsSwapped(ICharacter* character, uint32_t locationTypeA, uint32_t slotA, uint32_t locationTypeB,
                                uint32_t slotB) {
        (void)character, (void)locationTypeA, (void)slotA, (void)locationTypeB, (void)slotB;
    }
    // bagSlot numbers the places for bags, of which there are at most 8, not the inventory slots
    // that a bag provides.
    virtual void OnBagChanged(ICharacter* character, ItemClient::IItem* bagItem, uint32_t bagSlot) {
        (void)character, (void)bagItem, (void)bagSlot;
    }
    virtual void OnBagSlotCountChanged(ICharacter* character, uint32_t oldCount, uint32_t newCount) {
        (void)character, (void)oldCount, (void)newCount;
    }
    // Only the former amount is passed; the present one comes from GetCoins. Both are unsigned, so
    // compare before subtracting: going from 150 to 120 and computing new minus old would wrap to
    // a huge number instead of -30.
    virtual void OnCoinsChanged(ICharacter* character, uint32_t oldCoins) { (void)character, (void)oldCoins; }
    virtual void OnEquipmentHiddenChanged(ICharacter* character, uint32_t equipSlot, bool hidden) {
        (void)character, (void)equipSlot, (void)hidden;
    }
    // The former set is described by its two equipment slots, not by its set number. No locale is
    // passed either, so an observer that keeps both selections has to ask for each again with
    // GetSelectedWeaponSet.
    virtual void OnSelectedWeaponSetChanged(ICharacter* character, uint32_t oldMainHandSlot,
                                            uint32_t oldOffHandSlot) {
        (void)character, (void)oldMainHandSlot, (void)oldOffHandSlot;
    }
    virtual void OnInventorySlotCountChanged(ICharacter* character, uint32_t oldCount) {
        (void)character, (void)oldCount;
    }
    // There is one active set, but a selected set for each of two locales, so this and
    // OnSelectedWeaponSetChanged are separate events and neither stands in for the other.
    virtual void OnActiveWeaponSetChanged(ICharacter* character, uint32_t oldMainHandSlot, uint32_t oldOffHandSlot) {
        (void)character, (void)oldMainHandSlot, (void)oldOffHandSlot;
    }
    // Observers unregister in the call.
    virtual void OnInventoryDestroyed(ICharacter* character) { (void)character; }
    virtual void OnEquipSlotAppearanceChanged(ICharacter* character, uint32_t equipSlot) {
        (void)character, (void)equipSlot;
    }
    virtual void OnItemFlagChanged(ICharacter* character, ItemClient::IItem* item) { (void)character, (void)item; }
    virtual void OnItemBrokenStateChanged(ICharacter* character, ItemClient::IItem* item, uint32_t oldState,
                                          uint32_t newState) {
        (void)character, (void)item, (void)oldState, (void)newState;
    }
    virtual void OnItemDefNotice(ICharacter* character, const Content::CItemDef* itemDef) {
        (void)character, (void)itemDef;
    }
    virtual void OnOutfitChanged(ICharacter* character, uint32_t oldOutfit) { (void)character, (void)oldOutfit; }
    virtual void OnActiveGatherSlotChanged(ICharacter* character, uint32_t oldGatherSlot) {
        (void)character, (void)oldGatherSlot;
    }
    // Passes the supply itself rather than the former value, unlike the callbacks for coins and
    // outfits.
    virtual void OnTvtSupplyChanged(ICharacter* character, uint32_t supply) { (void)character, (void)supply; }

protected:
    // Protected and not virtual: nobody can delete an observer through this interface. Whoever
    // created the observer owns it, and registering does not hand it over.
    ~IInventoryNotify() = default;
};

using ItemClient::IItem;

// The view for the rest of the client. It leaves out the Add, Set, Move and Remove operations of
// CInventory, so code holding only this pointer can ask for a change but cannot make one.
class IInventory {
public:
    virtual bool CanUnlockBagSlot() const = 0;
    // This check and the CanEquip family are not const, so they cannot be called through a pointer
    // to a const inventory, while CanOpenContainer and CanSalvageItem can.
    virtual bool CanPickUpBundle(IItem* item) = 0;
    // failedRuleFlags is an output that tells which rules failed. The overload without it serves
    // callers that need only the yes or no.
    virtual bool CanEquipItem(IItem* item, uint32_t equipSlot, uint32_t* failedRuleFlags) = 0;
    virtual bool CanEquipItem(IItem* item, uint32_t equipSlot) = 0;
    // Works from the definition alone, so it can answer for an item that does not exist yet.
    virtual bool CanEquipItemDef(const Content::CItemDef* itemDef, uint32_t equipSlot, uint32_t* failedRuleFlags) = 0;
    virtual bool CanEquipItemDef(const Content::CItemDef* itemDef, uint32_t equipSlot) = 0;
    virtual bool CanEquipItemDefAnywhere(const Content::CItemDef* itemDef, uint32_t* failedRuleFlags) = 0;
    virtual bool CanEquipItemDefAnywhere(const Content::CItemDef* itemDef) = 0;
    virtual bool CanOpenContainer(IItem* item) const = 0;
    virtual bool CanRemoveItemQuantity(const Content::CItemDef* itemDef, uint32_t quantityToRemove) const = 0;
    virtual bool CanSalvageItem(IItem* salvageTool, IItem* itemToSalvage) const = 0;
    virtual uint32_t FindEquipSlotFor(IItem* item) = 0;
    virtual bool HasItemCount(const Content::CItemDef* itemDef, uint32_t count) const = 0;
    virtual bool ContainsItem(const IItem* item) const = 0;
    virtual IItem* GetActiveGatherToolItem() const = 0;
    virtual uint32_t GetActiveGatherSlot() const = 0;
    virtual uint32_t GetActiveWeaponSet() const = 0;
    virtual IItem* GetActiveMainHandItem() const = 0;
    virtual uint32_t GetActiveMainHandSlot() const = 0;
    virtual IItem* GetActiveOffHandItem() const = 0;
    virtual uint32_t GetActiveOffHandSlot() const = 0;
    virtual uint32_t GetActiveOutfit() const = 0;
    virtual uint32_t GetOutfitEquipSlot(uint32_t armorKind) const = 0;
    virtual IItem* GetOutfitItem(uint32_t armorKind) const = 0;
    virtual IItem* GetBag(uint32_t bagIndex) const = 0;
    virtual uint32_t GetBagSize(uint32_t bagIndex) const = 0;
    virtual uint32_t GetBagSlotCount() const = 0;
    virtual uint32_t CountConsumablesOfType(uint32_t consumableType) const = 0;
    virtual uint32_t GetEquippedCrestCount(const Content::IContentDef* crest) const = 0;
    virtual IItem* GetBundleItem() const = 0;
    virtual IItem* GetAccountSlotItem(uint32_t slotIndex) const = 0;
    virtual IItem* GetEquipmentSlotItem(uint32_t equipSlot) const = 0;
    virtual const Content::CItemDef* GetEquipmentSlotItemDef(uint32_t equipSlot) const = 0;
    virtual IItem* GetItemAt(uint32_t locationType, uint32_t slotIndex) const = 0;
    virtual IItem* GetInventorySlotItem(uint32_t inventorySlot) const = 0;
    // The walk's position lives in the caller's variable, not in the inventory. The method can
    // therefore be const and several walks can run at once, as long as each keeps its own index
    // and passes the same one on every call.
    virtual IItem* EnumInventoryItems(uint32_t* enumIndex) const = 0;
    virtual uint32_t GetAccountSlotCount() const = 0;
    virtual uint32_t GetFreeAccountSlotCount() const = 0;
    virtual uint32_t GetUsedAccountSlotCount() const = 0;
    virtual IItem* EnumAccountItems(uint32_t* enumIndex) const = 0;
    virtual uint32_t GetInventorySlotCount() const = 0;
    virtual uint32_t GetFreeInventorySlotCount() const = 0;
    virtual uint32_t GetUsedInventorySlotCount() const = 0;
    virtual uint32_t GetInventoryCapacity() const = 0;
    virtual uint32_t GetCoins() const = 0;
    virtual uint32_t CountItemDef(const Content::CItemDef* itemDef) const = 0;
    virtual ICharacter* GetOwnerCharacter() const = 0;
    virtual IItem* GetOverflowSlotItem(uint32_t slotIndex) const = 0;
    virtual uint32_t GetOverflowSlotCount() const = 0;
    virtual IItem* EnumOverflowItems(uint32_t* enumIndex) const = 0;
    // charLocale picks between the two stored selections, aquatic and terrestrial. The active set
    // has no such argument because there is only one.
    virtual IItem* GetSelectedMainHandItem(uint32_t charLocale) const = 0;
    virtual IItem* GetSelectedOffHandItem(uint32_t charLocale) const = 0;
    virtual uint32_t GetSelectedWeaponSet(uint32_t charLocale) const = 0;
    virtual uint32_t GetSelectedMainHandSlot(uint32_t charLocale) const = 0;
    virtual uint32_t GetSelectedOffHandSlot(uint32_t charLocale) const = 0;
    virtual uint32_t GetTvtSupply() const = 0;
    virtual bool HasAccountStorage() const = 0;
    virtual bool BagHasItems(uint32_t bagIndex) const = 0;
    // Takes a bag and a position within that bag; IsInventorySlotUsable takes a single index over
    // the slots of all bags. Both are plain integers, so the compiler will not notice a mix-up.
    virtual bool IsBagSlotUsable(uint32_t bagIndex, uint32_t bagSlotIndex) const = 0;
    virtual bool HasEquippedCrestCountAbove(const Content::IContentDef* crest, uint32_t count) const = 0;
    virtual bool HasOverflowItems() const = 0;
    virtual bool IsEquipSlotHidden(uint32_t equipSlot) const = 0;
    virtual bool IsEquipSlotActive(uint32_t equipSlot) const = 0;
    virtual bool IsEquipSlotInSelectedWeaponSet(uint32_t equipSlot) const = 0;
    virtual bool HasGatheringToolOfType(uint32_t gatherType) const = 0;
    virtual bool IsInventorySlotUsable(uint32_t slotIndex) const = 0;
    virtual bool IsWeaponSetUnlocked(uint32_t weaponSet) const = 0;
    // The result says whether a slot was found and the index comes back through the pointer, so
    // check the result before using the index.
    virtual bool FindFreeInventorySlot(uint32_t* slotIndex) const = 0;
    virtual uint32_t GetBagIndexOfSlot(uint32_t slotIndex) const = 0;
    // An array parameter is really a pointer, so the 4 is a promise by the caller and not
    // something the compiler checks: pass at least four entries.
    virtual void RequestDyeArmor(const Content::IContentDef* const colors[4], IItem* armorItem) = 0;
    virtual void RequestSetActiveOutfit(uint32_t outfit) = 0;
    virtual void RequestDiscardItem(IItem* item, uint32_t quantity) = 0;
    virtual bool RequestSetEquipSlotHidden(uint32_t equipSlot, bool hidden) = 0;
    virtual void RequestMoveItem(IItem* sourceItem, uint32_t quantity, uint32_t destLocationType,
                                 uint32_t destSlot) = 0;
    virtual void RequestMoveItemToBag(IItem* sourceItem, uint32_t quantity, uint32_t bagIndex) = 0;
    virtual void RequestSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) = 0;
    virtual void RequestEquipBag(IItem* sourceItem, uint32_t destBagSlot) = 0;
    virtual void RequestSoulbind(IItem* item) = 0;
    virtual void RequestTransmute(IItem* transmuteItem, IItem* artItem, IItem* statItem, IItem* upgradeItem) = 0;
    // The two arguments count different things: the first is a place for a bag, the second a slot
    // for ordinary items.
    virtual void RequestUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot) = 0;
    virtual void RequestApplyUpgrade(IItem* targetItem, IItem* upgradeItem) = 0;
    // Message 0x27, the use request (a container opens, a consumable is
    // used); vendors sell through their own messages.
    virtual void RequestSellItem(IItem* item) = 0;
    // The salvaging item comes first and its target second, the same order as in CanSalvageItem.
    // Both are IItem pointers, so swapped arguments still compile.
    virtual void RequestSalvage(IItem* salvageItem, IItem* targetItem) = 0;
    // module: the registrant's source file name, named in the log when it
    // is left registered at destruction.
    virtual void RegisterNotify(IInventoryNotify* notify, const wchar* module) = 0;
    virtual void UnregisterNotify(IInventoryNotify* notify, const wchar* module) = 0;
    virtual void AcknowledgeServerNotice() = 0;
    virtual bool RequestEquipItem(IItem* item, uint32_t equipSlot) = 0;
    virtual void RequestUnequipToFreeSlot(IItem* sourceItem) = 0;
    virtual void RequestUnequipItem(IItem* sourceItem, uint32_t destInventorySlotIndex) = 0;
    virtual void SortInventory(uint32_t sortMethod) = 0;

protected:
    // Keeps holders of the interface from deleting the inventory; destroying it takes the concrete
    // CInventory type.
    ~IInventory() = default;
};

// Server changes that break the model's rules (an occupied target, a slot
// outside the arrays, an item that is not where it is said to be) are
// refused: logged as an Error line, with nothing changed, and the handler
// operation answers false.
class CInventory final : public IInventory, public ItemClient::IItemNotify {
public:
    // The owner has to be given here because m_ownerCharacter is the one plain field without an
    // initial value of its own.
    explicit CInventory(CCharacter* owner);
    ~CInventory();
    // A copy would hold the same raw item pointers, so two inventories would claim the same items
    // in the same slots.
    CInventory(const CInventory&) = delete;
    CInventory& operator=(const CInventory&) = delete;

    // IInventory
    bool CanUnlockBagSlot() const override;
    bool CanPickUpBundle(IItem* item) override;
    bool CanEquipItem(IItem* item, uint32_t equipSlot, uint32_t* failedRuleFlags) override;
    bool CanEquipItem(IItem* item, uint32_t equipSlot) override;
    bool CanEquipItemDef(const Content::CItemDef* itemDef, uint32_t equipSlot, uint32_t* failedRuleFlags) override;
    bool CanEquipItemDef(const Content::CItemDef* itemDef, uint32_t equipSlot) override;
    bool CanEquipItemDefAnywhere(const Content::CItemDef* itemDef, uint32_t* failedRuleFlags) override;
    bool CanEquipItemDefAnywhere(const Content::CItemDef* itemDef) override;
    bool CanOpenContainer(IItem* item) const override;
    bool CanRemoveItemQuantity(const Content::CItemDef* itemDef, uint32_t quantityToRemove) const override;
    bool CanSalvageItem(IItem* salvageTool, IItem* itemToSalvage) const override;
    uint32_t FindEquipSlotFor(IItem* item) override;
    bool HasItemCount(const Content::CItemDef* itemDef, uint32_t count) const override;
    bool ContainsItem(const IItem* item) const override;
    IItem* GetActiveGatherToolItem() const override;
    uint32_t GetActiveGatherSlot() const override { return m_activeGatherSlot; }
    uint32_t GetActiveWeaponSet() const override { return m_activeWeaponSet; }
    IItem* GetActiveMainHandItem() const override;
    uint32_t GetActiveMainHandSlot() const override;
    IItem* GetActiveOffHandItem() const override;
    uint32_t GetActiveOffHandSlot() const override;
    uint32_t GetActiveOutfit() const override { return m_activeOutfit; }
    uint32_t GetOutfitEquipSlot(uint32_t armorKind) const override;
    IItem* GetOutfitItem(uint32_t armorKind) const override;
    IItem* GetBag(uint32_t bagIndex) const override;
    uint32_t GetBagSize(uint32_t bagIndex) const override;
    uint32_t GetBagSlotCount() const override { return m_bagSlotCount; }
    uint32_t CountConsumablesOfType(uint32_t consumableType) const override;
    uint32_t GetEquippedCrestCount(const Content::IContentDef* crest) const override;
    IItem* GetBundleItem() const override { return m_equipmentSlots[CHAR_EQUIP_SLOT_BUNDLE]; }
    IItem* GetAccountSlotItem(uint32_t slotIndex) const override;
    IItem* GetEquipmentSlotItem(uint32_t equipSlot) const override;
    const Content::CItemDef* GetEquipmentSlotItemDef(uint32_t equipSlot) const override;
    IItem* GetItemAt(uint32_t locationType, uint32_t slotIndex) const override;
    IItem* GetInventorySlotItem(uint32_t inventorySlot) const override;
    IItem* EnumInventoryItems(uint32_t* enumIndex) const override;
    // The length of the array, with empty slots included; GetUsedAccountSlotCount is the one that
    // counts items.
    uint32_t GetAccountSlotCount() const override { return m_accountSlots.Count(); }
    uint32_t GetFreeAccountSlotCount() const override;
    uint32_t GetUsedAccountSlotCount() const override;
    IItem* EnumAccountItems(uint32_t* enumIndex) const override;
    uint32_t GetInventorySlotCount() const override;
    // Whether GetInventorySlotItem may be asked for the slot.
    bool HasInventorySlot(uint32_t slot) const { return slot < m_inventorySlots.Count(); }
    uint32_t GetFreeInventorySlotCount() const override;
    uint32_t GetUsedInventorySlotCount() const override;
    uint32_t GetInventoryCapacity() const override;
    uint32_t GetCoins() const override { return m_coins; }
    uint32_t CountItemDef(const Content::CItemDef* itemDef) const override;
    ICharacter* GetOwnerCharacter() const override;
    IItem* GetOverflowSlotItem(uint32_t slotIndex) const override;
    uint32_t GetOverflowSlotCount() const override { return m_overflowSlots.Count(); }
    IItem* EnumOverflowItems(uint32_t* enumIndex) const override;
    IItem* GetSelectedMainHandItem(uint32_t charLocale) const override;
    IItem* GetSelectedOffHandItem(uint32_t charLocale) const override;
    uint32_t GetSelectedWeaponSet(uint32_t charLocale) const override;
    uint32_t GetSelectedMainHandSlot(uint32_t charLocale) const override;
    uint32_t GetSelectedOffHandSlot(uint32_t charLocale) const override;
    uint32_t GetTvtSupply() const override { return m_tvtSupply; }
    // True even while m_accountSlots is still empty, so it does not promise a slot to put
    // something in. Ask GetAccountSlotCount for that.
    bool HasAccountStorage() const override { return true; }
    bool BagHasItems(uint32_t bagIndex) const override;
    bool IsBagSlotUsable(uint32_t bagIndex, uint32_t bagSlotIndex) const override;
    bool HasEquippedCrestCountAbove(const Content::IContentDef* crest, uint32_t count) const override;
    // Judges by the array's length and does not look into the slots, so it is right only while the
    // array is never left with empty slots alone. Three null slots would still answer true.
    bool HasOverflowItems() const override { return m_overflowSlots.Count() != 0; }
    bool IsEquipSlotHidden(uint32_t equipSlot) const override;
    bool IsEquipSlotActive(uint32_t equipSlot) const override;
    bool IsEquipSlotInSelectedWeaponSet(uint32_t equipSlot) const override;
    bool HasGatheringToolOfType(uint32_t gatherType) const override;
    bool IsInventorySlotUsable(uint32_t slotIndex) const override;
    bool IsWeaponSetUnlocked(uint32_t weaponSet) const override;
    bool FindFreeInventorySlot(uint32_t* slotIndex) const override;
    uint32_t GetBagIndexOfSlot(uint32_t slotIndex) const override;
    void RequestDyeArmor(const Content::IContentDef* const colors[4], IItem* armorItem) override;
    void RequestSetActiveOutfit(uint32_t outfit) override;
    void RequestDiscardItem(IItem* item, uint32_t quantity) override;
    bool RequestSetEquipSlotHidden(uint32_t equipSlot, bool hidden) override;
    void RequestMoveItem(IItem* sourceItem, uint32_t quantity, uint32_t destLocationType, uint32_t destSlot) override;
    void RequestMoveItemToBag(IItem* sourceItem, uint32_t quantity, uint32_t bagIndex) override;
    void RequestSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) override;
    void RequestEquipBag(IItem* sourceItem, uint32_t destBagSlot) override;
    void RequestSoulbind(IItem* item) override;
    void RequestTransmute(IItem* transmuteItem, IItem* artItem, IItem* statItem, IItem* upgradeItem) override;
    void RequestUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot) override;
    void RequestApplyUpgrade(IItem* targetItem, IItem* upgradeItem) override;
    void RequestSellItem(IItem* item) override;
    void RequestSalvage(IItem* salvageItem, IItem* targetItem) override;
    void RegisterNotify(IInventoryNotify* notify, const wchar* module) override;
    void UnregisterNotify(IInventoryNotify* notify, const wchar* module) override;
    void AcknowledgeServerNotice() override;
    bool RequestEquipItem(IItem* item, uint32_t equipSlot) override;
    void RequestUnequipToFreeSlot(IItem* sourceItem) override;
    void RequestUnequipItem(IItem* sourceItem, uint32_t destInventorySlotIndex) override;
    void SortInventory(uint32_t sortMethod) override;

    // The server's changes.
    bool AddInventoryItem(IItem* item, uint32_t slotIndex, uint32_t sourceLocationType);
    bool AddOverflowItem(IItem* item, uint32_t slotIndex, uint32_t sourceLocationType);
    bool AddAccountItem(IItem* item, uint32_t slotIndex, uint32_t sourceLocationType);
    // The caller gives no location, in contrast to the Add operations, which name the slot.
    bool RemoveItem(IItem* item);
    bool EquipItem(IItem* item, uint32_t equipSlot);
    bool UnequipItem(IItem* item);
    bool MoveItem(IItem* item, uint32_t destLocationType, uint32_t destSlot);
    // The destination is wherever destItem lies, so the caller needs neither a location type nor a
    // slot number.
    bool MoveItemToItemLocation(IItem* sourceItem, IItem* destItem);
    bool SetBag(uint32_t bagSlot, IItem* bagItem);
    bool SwapBag(uint32_t bagSlot, IItem* bagItem);
    bool MoveBagToInventory(uint32_t sourceBagSlot, uint32_t destInventorySlot);
    bool RemoveBag(IItem* bagItem);
    // Changes how many places for bags the character has, while m_bags keeps its fixed size. The
    // count must therefore stay within CHAR_INVENTORY_BAGS_MAX.
    void SetBagSlotCount(uint32_t count);
    // Answers whether the change was taken, unlike the setters for the bag and account slot
    // counts, so callers have a refusal to handle.
    bool SetInventorySlotCount(uint32_t count);
    void SetAccountSlotCount(uint32_t count);
    // 24 slots per storage unit of the owner's account.
    void UpdateAccountSlotCount(uint32_t storageUnits);
    void SetCoins(uint32_t coins);
    // The words are read through a bare pointer, so wordCount must match what the caller really
    // holds.
    bool SetHiddenEquipment(const uint32_t* words, uint32_t wordCount);
    bool SetActiveOutfit(uint32_t outfit);
    bool SetActiveGatherSlot(uint32_t gatherSlot);
    bool SetActiveWeaponSet(uint32_t weaponSet);
    // Changes the selection of one locale; the active set is changed separately, through
    // SetActiveWeaponSet.
    bool SetSelectedWeaponSet(uint32_t charLocale, uint32_t weaponSet);
    void SetTvtSupply(uint32_t supply);
    void NotifyItemAcquired(IItem* item, uint32_t quantity);
    void NotifyGiftItemReceived(IItem* item);
    void NotifyItemDef(const Content::CItemDef* itemDef);
    bool CanAddItemDef(const Content::CItemDef* itemDef, uint32_t quantity) const;
    bool CanReceiveItem(IItem* item);
    bool CanDepositIntoSlot(const Content::CItemDef* itemDef, uint32_t quantity, uint32_t locationType,
                            uint32_t slotIndex) const;

    // IItemNotify
    void OnItemChanged(IItem* item) override;
    void OnItemRentalStateChanged(IItem* item, uint32_t oldState, uint32_t newState) override;
    // Gets the former quantity, while the item carries the present one; a stack that went from 5
    // to 8 arrives here with 5.
    void OnItemQuantityChanged(IItem* item, uint32_t oldQuantity) override;
    // The slot arrays hold raw pointers, so a destroyed item must not stay in any of them: the
    // next lookup of that slot would return a dangling pointer.
    void OnItemDestroyed(IItem* item) override;
    // The new definition comes before the old one, the reverse of the old-then-new order of
    // OnItemRentalStateChanged. Both have the same type, so swapping them compiles and would turn
    // gains of crests into losses.
    void OnItemUpgradeChanged(IItem* item, const Content::CItemDef* newSuffixUpgradeDef,
                              const Content::CItemDef* oldSuffixUpgradeDef) override;

private:
    // One entry per distinct crest with its running total, so a query for a crest's count need not
    // walk the equipment again.
    struct Crest {
        const Content::IContentDef* def;
        uint32_t sortKey;
        uint32_t count;
    };
    // The same arguments go to each observer in turn, so they must not be moved into the first
    // call, or later observers would get emptied values.
    template <typename F, typename... A>
    void Notify(F func, A&&... args);
    // The slot a location type and index name; null outside the arrays or
    // for another location type.
    IItem** SlotAt(uint32_t locationType, uint32_t slotIndex);
    // Two kinds of null come out of SlotAt: a null result means there is no such slot, a result
    // pointing to null means the slot exists and is empty. Test the result before following it.
    // The pointer leads into the array itself, so fetch it again after a resize. This overload
    // does not let the caller replace the item.
    IItem* const* SlotAt(uint32_t locationType, uint32_t slotIndex) const;
    void Place(IItem* item, uint32_t locationType, uint32_t slot);
    // Takes what the three Add operations take, plus the array and its location type. Those two
    // must match, or an item would lie in one storage and be reported in another.
    bool AddToStorage(TFArray<IItem*>* slots, uint32_t locationType, IItem* item, uint32_t slotIndex,
                      uint32_t sourceLocationType);
    // Matters to HasOverflowItems and GetOverflowSlotCount, which go by length: empty slots left
    // behind by a removal would otherwise still count.
    void TrimOverflow();
    // True (logged) when the item already lies in an inventory's slot.
    bool RefusePlaced(const IItem* item, uint32_t locationType, uint32_t slotIndex) const;
    // Takes no arguments, so it works from the current state as a whole, where ChangeCrest adjusts
    // the totals for one upgrade.
    void RecountCrests();
    void PostAcquisition(const Content::CItemDef* itemDef, uint32_t quantity);
    // delta is signed while Crest::count is unsigned, so a decrease must not exceed the stored
    // count, or the total would wrap around.
    void ChangeCrest(const Content::CItemDef* suffixUpgrade, int32_t delta);
    // Use the returned entry at once; a change to m_crests may move or remove it.
    const Crest* FindCrest(const Content::IContentDef* crest) const;
    uint32_t CharLocale() const;
    // Takes the array as an argument, so one function serves every storage. Free slots follow from
    // it: 100 slots with 37 used leave 63.
    uint32_t CountUsed(const TFArray<IItem*>& slots) const;
    bool IsTwoHanded(const IItem* item) const;
    // Null means either an empty slot or a number outside the equipment, so this can be called
    // with an unchecked slot where direct indexing cannot.
    IItem* Equipped(uint32_t equipSlot) const {
        return equipSlot < CHAR_EQUIP_SLOTS ? m_equipmentSlots[equipSlot] : nullptr;
    }

    TTagList<IInventoryNotify> m_notifyList{MEM_ARENA_DEFAULT};
    // Kept apart from m_notifyList, so registering and unregistering have to update both, or the
    // log at destruction would name the wrong modules.
    TTagList<wchar> m_moduleList{MEM_ARENA_DEFAULT};
    CCharacter* m_ownerCharacter;
    TFArray<Crest> m_crests;
    uint32_t m_coins = 0;
    // In this and the next two arrays the index is the slot number and null marks an empty slot,
    // so taking an item out must not close the gap: the items behind it would change slots.
    TFArray<IItem*> m_accountSlots;
    TFArray<IItem*> m_inventorySlots;
    TFArray<IItem*> m_overflowSlots;
    // The empty braces set every pointer to null; without them the slots would start with
    // indeterminate values.
    IItem* m_equipmentSlots[CHAR_EQUIP_SLOTS] = {};
    IItem* m_bags[CHAR_INVENTORY_BAGS_MAX] = {};
    uint32_t m_bagSlotCount = CHAR_INVENTORY_INITIAL_BAG_SLOTS;
    // Its length can vary, so check that a slot's word exists before reading it.
    TFArray<uint32_t> m_hiddenEquipment;
    uint32_t m_activeGatherSlot = CHAR_EQUIP_SLOT_GATHER_FORAGING;
    // Starts at the count, which is no set's number, so no weapon set is active until the server
    // names one.
    uint32_t m_activeWeaponSet = CHAR_WEAPON_SETS;
    // This and the next field hold the selections that the charLocale argument chooses between;
    // each changes without the other.
    uint32_t m_selectedAquaticWeaponSet = CHAR_WEAPON_SETS;
    uint32_t m_selectedTerrestrialWeaponSet = CHAR_WEAPON_SETS;
    // Unlike the weapon sets this starts at a real number, the first of the four outfits, so it is
    // a usable index from the start.
    uint32_t m_activeOutfit = 0;
    uint32_t m_tvtSupply = 0;
};

}  // namespace CharClient
