#pragma once
// The item module: the registry of every item the player can see, by item
// id, with one record per item of the class its definition's type asks for,
// the items lying in the world as item agents, and the sorted dye table of
// armour. The context lives in module slot 30; the character inventory,
// loot, mail, vendors and the widgets reach items only through it. Client
// thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/Item/ItemConst.h"
#include "Game/Item/ItemMsgTypes.h"

namespace Agent {
class IAgent;
}
namespace CharClient {
class IInventory;
}
namespace Content {
struct CColorDef;
struct CItemDef;
struct CItemUpgradeDef;
struct CMinipetDef;
struct CMinipetBattleOrderDef;
struct NameKey;
}  // namespace Content

namespace ItemClient {

class IItem;
class CItemAgent;

// Where an item is put: {location type, holding inventory, slot}.
struct ItemLocation {
    uint32_t type;
    CharClient::IInventory* inventory;
    uint32_t slot;
};

// What the location getters answer: the holding inventory and the slot (an
// equipment slot for equipment).
struct ItemLocationRecord {
    CharClient::IInventory* inventory;
    uint32_t slot;
};

// The observer of one item; every operation defaults to nothing.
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
    virtual void OnItemUpgradeChanged(IItem* item, const Content::CItemDef* newSuffix,
                                      const Content::CItemDef* oldSuffix) {
        (void)item, (void)newSuffix, (void)oldSuffix;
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

class IItemUses {
public:
    // The definition's Charges (gathering tool or tool).
    virtual uint32_t GetMaxUses() const = 0;
    virtual uint32_t GetUses() const = 0;

protected:
    ~IItemUses() = default;
};

class IItemUpgradeable {
public:
    // The definition's own upgrade, and the applied upgrade component (null
    // for none).
    virtual const Content::CItemUpgradeDef* GetUpgrade() const = 0;
    virtual const Content::CItemDef* GetSuffixUpgrade() const = 0;

protected:
    ~IItemUpgradeable() = default;
};

class IItemArmor {
public:
    // Brightness, contrast, hue, saturation, lightness of a dye channel.
    virtual void GetColorMaterial(uint32_t race, uint32_t sex, uint32_t colorSlot,
                                  ConstItem::ColorMaterial* out) const = 0;
    // The colour data id of each of the COLOR_SLOTS channels.
    virtual void GetColorIds(uint32_t race, uint32_t sex, uint32_t* out, uint32_t destCount) const = 0;
    virtual uint64_t GetCompositeToken() const = 0;
    // The four dye indexes into the context's dye table.
    virtual const uint16_t* GetColors() const = 0;

protected:
    ~IItemArmor() = default;
};

class IItemBag {
public:
    virtual void GetColorMaterial(ConstItem::ColorMaterial* out) const = 0;
    virtual uint32_t GetColor() const = 0;

protected:
    ~IItemBag() = default;
};

class IItemContainer {
public:
    virtual uint32_t GetGuaranteedItemCount() const = 0;
    virtual bool IsStackable() const = 0;

protected:
    ~IItemContainer() = default;
};

class IItemGizmo {
public:
    virtual bool IsStackable() const = 0;

protected:
    ~IItemGizmo() = default;
};

class IItemGathering {
public:
    virtual uint32_t GetAnimationIndex() const = 0;
    virtual void SetAnimationIndex(uint32_t index) = 0;
    virtual bool HasUnlimitedUses() const = 0;

protected:
    ~IItemGathering() = default;
};

class IItemMiniDeck {
public:
    // Null for an empty slot or an index past the deck.
    virtual const Content::CMinipetDef* GetMinipet(uint32_t index) const = 0;
    virtual const Content::CMinipetBattleOrderDef* GetOrder(uint32_t index) const = 0;
    // Ask the controlled character to place or move a mini item; false when
    // the index does not fit or nothing was asked.
    virtual bool PlaceMiniItem(IItem* miniItem, uint32_t index) = 0;
    // kind 1 a minipet, 0 an order.
    virtual bool MoveFromDeck(IItem* sourceDeck, uint32_t sourceIndex, uint32_t index, uint32_t kind) = 0;

protected:
    ~IItemMiniDeck() = default;
};

class IItemWeapon {
public:
    virtual uint32_t GetAnimationIndex() const = 0;
    virtual void SetAnimationIndex(uint32_t index) = 0;
    virtual uint32_t GetTeam() const = 0;

protected:
    ~IItemWeapon() = default;
};

// One item. Report and creation operations take the decoded server message;
// one for another item, or one the item's kind does not take, is logged and
// changes nothing.
class IItem {
public:
    virtual bool IsUsable() = 0;
    virtual const Content::CItemDef* GetArtDef() const = 0;
    // 0 not rented, 1 rented, 2 rental expired.
    virtual uint32_t GetRentalState() const = 0;
    virtual const wchar* GetName() const = 0;
    virtual const Content::CItemDef* GetDef() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual Content::NameKey GetIconFile() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual uint32_t GetLocationType() const = 0;
    virtual Content::NameKey GetModelFile() const = 0;
    virtual uint32_t GetTimeRemaining() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual bool RequiresSoulbindBeforeUse() const = 0;
    virtual bool IsNotExpired() const = 0;
    virtual bool IsItemTradable() const = 0;
    virtual bool IsItemTransferable() const = 0;
    virtual bool IsItemMailable() const = 0;
    virtual bool IsRentable() const = 0;
    virtual bool IsTimerRunning() const = 0;
    virtual bool IsSoulbound() const = 0;
    virtual bool GetFlagBit0() const = 0;
    virtual bool IsSoulboundWithoutBit0() const = 0;
    virtual CItemAgent* GetLocationAgent() const = 0;
    virtual ItemLocationRecord GetLocationEquipment() const = 0;
    virtual ItemLocationRecord GetLocationInventory() const = 0;
    virtual ItemLocationRecord GetLocationInventoryBagSlot() const = 0;
    virtual ItemLocationRecord GetLocationInventoryGeneric() const = 0;
    virtual ItemLocationRecord GetLocationInventoryOverflow() const = 0;
    virtual void AddNotify(IItemNotify* listener) = 0;
    virtual void RemoveNotify(IItemNotify* listener) = 0;
    virtual void ClearLocation() = 0;
    virtual void Destroy() = 0;
    virtual void SetLocation(const ItemLocation& location) = 0;
    virtual void SetLocationAgent(CItemAgent* itemAgent) = 0;
    virtual IItemArmor* GetItemArmor() = 0;
    virtual IItemBag* GetItemBag() = 0;
    virtual IItemContainer* GetItemContainer() = 0;
    virtual const IItemContainer* GetItemContainer() const = 0;
    virtual IItemGathering* GetItemGathering() = 0;
    virtual const IItemGathering* GetItemGathering() const = 0;
    virtual IItemGizmo* GetItemGizmo() = 0;
    virtual const IItemGizmo* GetItemGizmo() const = 0;
    virtual IItemMiniDeck* GetItemMiniDeck() = 0;
    virtual IItemWeapon* GetItemWeapon() = 0;
    virtual const IItemWeapon* GetItemWeapon() const = 0;
    virtual const IItemStackable* GetItemStackable() const = 0;
    virtual const IItemUpgradeable* GetItemUpgradeable() const = 0;
    virtual const IItemUses* GetItemUses() const = 0;
    virtual void ReportAnimationIndex(const MsgItemAnimationIndex& msg) = 0;
    virtual void ReportBagColor(const MsgItemBagColor& msg) = 0;
    virtual void ReportColors(const MsgItemColors& msg) = 0;
    virtual void ReportQuantity(const MsgItemQuantity& msg) = 0;
    virtual void CreatePlain(const MsgItemCreatePlain& msg) = 0;
    virtual void CreateArmor(const MsgItemCreateArmor& msg) = 0;
    virtual void CreateBack(const MsgItemCreateBack& msg) = 0;
    virtual void CreateBag(const MsgItemCreateBag& msg) = 0;
    virtual void CreateGathering(const MsgItemCreateGathering& msg) = 0;
    virtual void CreateMiniDeck(const MsgItemCreatePlain& msg) = 0;
    virtual void ReportMinipetSlot(const MsgItemMiniSlot& msg) = 0;
    virtual void ReportOrderSlot(const MsgItemMiniSlot& msg) = 0;
    virtual void ReportMiniDeck(const MsgItemId& msg) = 0;
    virtual void CreateStackable(const MsgItemCreateStackable& msg) = 0;
    virtual void CreateTrinket(const MsgItemCreateTrinket& msg) = 0;
    virtual void CreateTool(const MsgItemCreateTool& msg) = 0;
    virtual void CreateWeapon(const MsgItemCreateWeapon& msg) = 0;
    virtual void ReportTeam(const MsgItemTeam& msg) = 0;
    virtual void ReportTransmute(const MsgItemDefId& msg) = 0;
    virtual void ReportUpgrade(const MsgItemDefId& msg) = 0;
    virtual void ReportUses(const MsgItemUses& msg) = 0;

protected:
    ~IItem() = default;
};

// The observers of the context.
class IContextNotify {
public:
    // The item became a world agent (its location is LOCATION_AGENT).
    virtual void OnItemEnteredWorld(IItem* item) { (void)item; }
    // The item is about to be destroyed and removed.
    virtual void OnItemRemoved(IItem* item) { (void)item; }

protected:
    ~IContextNotify() = default;
};

class IItemAgentNotify {
public:
    virtual void OnItemAgentRemoved() {}
    // 16 bytes of emblem data for the item's model.
    virtual void OnItemAgentData(const uint8_t* data) { (void)data; }

protected:
    ~IItemAgentNotify() = default;
};

class IItemAgent {
public:
    // The agent's creation value in seconds.
    virtual float GetTime() const = 0;
    virtual bool CanPickUp() const = 0;
    virtual Agent::IAgent* GetAgent() const = 0;
    virtual IItem* GetItem() const = 0;
    virtual void AddNotify(IItemAgentNotify* listener) = 0;
    virtual void RemoveNotify(IItemAgentNotify* listener) = 0;
    virtual ~IItemAgent() = default;
};

class IContext {
public:
    // The colour of a dye index; null past the table.
    virtual const Content::CColorDef* GetDyeColorDef(uint32_t index) = 0;
    // The index of the first dye not below colorId; 0 when every dye is below.
    virtual uint32_t GetDyeIndex(uint32_t colorId) = 0;
    virtual bool CanItemsStack(const IItem* sourceItem, const IItem* destItem) = 0;
    // The item agent of a world agent whose item lies in the world, or null.
    virtual CItemAgent* GetItemAgentByAgentId(AgentId agentId) = 0;
    // Null for an id the registry does not hold.
    virtual IItem* GetItem(uint32_t itemId) = 0;
    virtual void Reset() = 0;
    // Destroys every item without telling the context's listeners.
    virtual void DestroyAllItems() = 0;
    virtual void AddNotify(IContextNotify* listener) = 0;
    virtual void RemoveNotify(IContextNotify* listener) = 0;
    virtual ~IContext() = default;
};

// Test seam of ItemClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace ItemClient

// The item context of the thread's module table (slot 30), or null.
inline ItemClient::IContext* ItemClientContext() {
    if (ItemClient::s_contextOverride)
        return ItemClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<ItemClient::IContext*>(prop->slot[PROP_SLOT_ITEM_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void ItemClientContextSet(ItemClient::IContext* context) {
    ItemClient::s_contextOverride = context;
}
