#pragma once
// The client item as the character inventory reaches it: the item's
// definition, id, location, stack and upgrade, and its observers.
// Least form: only the operations the inventory calls, in the order of the
// item interface; the item module's record replaces it in place.

#include "Core/Basics/Types.h"

namespace Content {
struct CItemDef;
}
namespace CharClient {
class IInventory;
}

namespace ConstItem {

// Where an item is.
constexpr uint32_t LOCATION_NONE = 0;
constexpr uint32_t LOCATION_AGENT = 1;
constexpr uint32_t LOCATION_EQUIPMENT = 2;
constexpr uint32_t LOCATION_INVENTORY = 3;
constexpr uint32_t LOCATION_INVENTORY_ACCOUNT = 4;
constexpr uint32_t LOCATION_INVENTORY_BAG_SLOT = 5;
constexpr uint32_t LOCATION_INVENTORY_OVERFLOW = 6;
constexpr uint32_t LOCATIONS = 7;
constexpr uint32_t MAX_LOCATION_CAPACITY = 8191;

}  // namespace ConstItem

namespace ItemClient {

class IItem;

// The holding inventory and the slot in it (an equipment slot for
// equipment).
struct CItemLocation {
    CharClient::IInventory* inventory;
    uint32_t slot;
};

// What SetLocation takes.
struct CItemLocationRecord {
    uint32_t locationType;
    CharClient::IInventory* inventory;
    uint32_t slot;
};

class IItemNotify {
public:
    virtual void OnItemChanged(IItem* item) { (void)item; }
    virtual void OnItemAnimationIndexChanged(IItem* item, uint32_t newIndex) { (void)item, (void)newIndex; }
    virtual void OnItemBagColorChanged(IItem* item) { (void)item; }
    virtual void OnItemRentalStateChanged(IItem* item, uint32_t oldState, uint32_t newState) {
        (void)item, (void)oldState, (void)newState;
    }
    virtual void OnItemColorsChanged(IItem* item) { (void)item; }
    virtual void OnItemMiniDeckChanged(IItem* item) { (void)item; }
    virtual void OnItemLocationChanged(IItem* item, CharClient::IInventory* oldInventory, uint32_t oldLocationType,
                                       uint32_t oldSlot) {
        (void)item, (void)oldInventory, (void)oldLocationType, (void)oldSlot;
    }
    virtual void OnItemQuantityChanged(IItem* item, uint32_t oldQuantity) { (void)item, (void)oldQuantity; }
    virtual void OnItemTransmuted(IItem* item) { (void)item; }
    virtual void OnItemDestroyed(IItem* item) { (void)item; }
    virtual void OnItemUpgradeChanged(IItem* item, const Content::CItemDef* newSuffixUpgradeDef,
                                      const Content::CItemDef* oldSuffixUpgradeDef) {
        (void)item, (void)newSuffixUpgradeDef, (void)oldSuffixUpgradeDef;
    }
    virtual void OnItemUsesChanged(IItem* item, uint32_t oldUses) { (void)item, (void)oldUses; }

protected:
    ~IItemNotify() = default;
};

class IItemStackable {
public:
    virtual uint32_t GetQuantity() const = 0;

protected:
    ~IItemStackable() = default;
};

class IItemUpgradeable {
public:
    // The default upgrade, and the upgrade component in the item (null:
    // none).
    virtual const Content::CItemDef* GetUpgrade() const = 0;
    virtual const Content::CItemDef* GetSuffixUpgrade() const = 0;

protected:
    ~IItemUpgradeable() = default;
};

class IItemUses {
public:
    virtual uint32_t GetUses() const = 0;

protected:
    ~IItemUses() = default;
};

class IItem {
public:
    virtual bool IsUsable() const = 0;
    virtual const Content::CItemDef* GetDef() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual uint32_t GetLocationType() const = 0;
    // The stack quantity of a stackable item, else 1.
    virtual uint32_t GetCount() const = 0;
    virtual bool RequiresSoulbindBeforeUse() const = 0;
    // For the location types 2 to 6.
    virtual CItemLocation GetLocationInventoryGeneric() const = 0;
    virtual void AddNotify(IItemNotify* notify) = 0;
    virtual void RemoveNotify(IItemNotify* notify) = 0;
    // The location type becomes 0; no notification.
    virtual void ClearLocation() = 0;
    // Hands the item back to the item module, which destroys it.
    virtual void Destroy() = 0;
    virtual void SetLocation(const CItemLocationRecord& location) = 0;
    virtual IItemStackable* GetItemStackable() = 0;
    virtual IItemUpgradeable* GetItemUpgradeable() = 0;
    // Null for an item without a use counter.
    virtual IItemUses* GetItemUses() = 0;

protected:
    ~IItem() = default;
};

}  // namespace ItemClient
