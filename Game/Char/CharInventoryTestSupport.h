/*
 * Stands in for real items and item definitions, so that inventory code can run on state a test
 * sets by hand. A fake item answers the item interface from public fields, while its location
 * changes through the location calls made on it, so a test can read back where the inventory put
 * it. The definition builder makes a type part, hangs it on a new item definition and owns both
 * until the builder itself is destroyed. Fake items hold a raw pointer to their definition, so the
 * builder has to outlive them.
 */
#pragma once
// Test helpers for the inventory: items the test owns, with a location,
// an optional stack and upgrade and a record of their observers, and item
// definitions built by hand.

#include "Game/Char/CharInventory.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace CharTest {

// An item of the real item interface: the operations the inventory calls
// answer from the fields below; the rest answer nothing and change nothing.
class CFakeItem final : public ItemClient::IItem,
                        public ItemClient::IItemStackable,
                        public ItemClient::IItemUpgradeable {
public:
    // The definition is borrowed and never freed here. A new item starts with no location, no
    // inventory and slot 0.
    CFakeItem(uint32_t id, const Content::CItemDef* def) : m_id(id), m_def(def) {}

    bool IsUsable() override { return usable; }
    // The same pointer as GetDef(), so a test can't tell from the result which of the two a caller
    // asked for.
    const Content::CItemDef* GetArtDef() const override { return m_def; }
    uint32_t GetRentalState() const override { return rentalState; }
    const wchar* GetName() const override { return name; }
    const Content::CItemDef* GetDef() const override { return m_def; }
    uint32_t GetFlags() const override { return 0; }
    Content::NameKey GetIconFile() const override { return {}; }
    uint32_t GetId() const override { return m_id; }
    uint32_t GetLocationType() const override { return m_locationType; }
    Content::NameKey GetModelFile() const override { return {modelFile, 0}; }
    uint32_t GetTimeRemaining() const override { return timeRemaining; }
    // A quantity without stackable is ignored here: quantity 5 on an item that doesn't stack still
    // counts as 1, while GetQuantity() answers 5 either way.
    uint32_t GetCount() const override { return stackable ? quantity : 1; }
    bool RequiresSoulbindBeforeUse() const override { return soulbindBeforeUse; }
    bool IsNotExpired() const override { return notExpired; }
    bool IsItemTradable() const override { return true; }
    bool IsItemTransferable() const override { return true; }
    bool IsItemMailable() const override { return true; }
    bool IsRentable() const override { return false; }
    bool IsTimerRunning() const override { return false; }
    bool IsSoulbound() const override { return false; }
    bool GetFlagBit0() const override { return false; }
    bool IsSoulboundWithoutBit0() const override { return soulboundWithoutBit0; }
    // Answers the field whatever the location type is. No location call fills or clears it, so a
    // test that needs an agent sets locationAgent itself.
    ItemClient::CItemAgent* GetLocationAgent() const override { return locationAgent; }
    // The location getters from here to the overflow one give the same pair and don't look at the
    // location type. After ClearLocation() they still name the last inventory and slot, so
    // GetLocationType() tells whether the pair is current.
    ItemClient::ItemLocationRecord GetLocationEquipment() const override { return {m_inventory, m_slot}; }
    ItemClient::ItemLocationRecord GetLocationInventory() const override { return {m_inventory, m_slot}; }
    ItemClient::ItemLocationRecord GetLocationInventoryBagSlot() const override { return {m_inventory, m_slot}; }
    ItemClient::ItemLocationRecord GetLocationInventoryGeneric() const override { return {m_inventory, m_slot}; }
    ItemClient::ItemLocationRecord GetLocationInventoryOverflow() const override { return {m_inventory, m_slot}; }
    // Duplicates are kept, so an observer added twice shows up twice in the record and a double
    // registration can be seen.
    void AddNotify(ItemClient::IItemNotify* notify) override { observers.push_back(notify); }
    void RemoveNotify(ItemClient::IItemNotify* notify) override {
        // std::remove shifts the entries to keep to the front and erase cuts off the rest, so one
        // call drops every copy: [a, b, a] without a becomes [b]. An observer that isn't listed
        // changes nothing.
        observers.erase(std::remove(observers.begin(), observers.end(), notify), observers.end());
    }
    // Resets the type alone. Holder() and Slot() go on telling where the item was last.
    void ClearLocation() override { m_locationType = ConstItem::LOCATION_NONE; }
    // Counts the call and frees nothing: the test owns the item and can still read it afterwards,
    // for instance to check that it was destroyed exactly once.
    void Destroy() override { ++destroyed; }
    // Stores the three parts as given, without checking that they fit together and without telling
    // the observers.
    void SetLocation(const ItemClient::ItemLocation& location) override {
        m_locationType = location.type;
        m_inventory = location.inventory;
        m_slot = location.slot;
    }
    // The agent passed in is dropped, so even a null agent leaves the item with LOCATION_AGENT as
    // its type.
    void SetLocationAgent(ItemClient::CItemAgent*) override { m_locationType = ConstItem::LOCATION_AGENT; }
    ItemClient::IItemArmor* GetItemArmor() override { return nullptr; }
    ItemClient::IItemBag* GetItemBag() override { return nullptr; }
    ItemClient::IItemContainer* GetItemContainer() override { return nullptr; }
    const ItemClient::IItemContainer* GetItemContainer() const override { return nullptr; }
    ItemClient::IItemGathering* GetItemGathering() override { return nullptr; }
    const ItemClient::IItemGathering* GetItemGathering() const override { return nullptr; }
    ItemClient::IItemGizmo* GetItemGizmo() override { return nullptr; }
    const ItemClient::IItemGizmo* GetItemGizmo() const override { return nullptr; }
    ItemClient::IItemMiniDeck* GetItemMiniDeck() override { return miniDeck; }
    ItemClient::IItemWeapon* GetItemWeapon() override { return nullptr; }
    const ItemClient::IItemWeapon* GetItemWeapon() const override { return nullptr; }
    // The item is its own stackable part, so the pointer lives as long as the item. Null is the
    // answer for an item that doesn't stack.
    const ItemClient::IItemStackable* GetItemStackable() const override { return stackable ? this : nullptr; }
    const ItemClient::IItemUpgradeable* GetItemUpgradeable() const override {
        // The condition is (upgradeable || suffix). A suffix is enough by itself; upgradeable
        // alone gives a part whose upgrade and suffix are both null.
        return upgradeable || suffix ? this : nullptr;
    }
    const ItemClient::IItemUses* GetItemUses() const override { return nullptr; }
    // The message handlers from here to ReportUses() are empty, so a test changes the item through
    // its fields, not by sending it messages.
    void ReportAnimationIndex(const ItemClient::MsgItemAnimationIndex&) override {}
    void ReportBagColor(const ItemClient::MsgItemBagColor&) override {}
    void ReportColors(const ItemClient::MsgItemColors&) override {}
    void ReportQuantity(const ItemClient::MsgItemQuantity&) override {}
    void CreatePlain(const ItemClient::MsgItemCreatePlain&) override {}
    void CreateArmor(const ItemClient::MsgItemCreateArmor&) override {}
    void CreateBack(const ItemClient::MsgItemCreateBack&) override {}
    void CreateBag(const ItemClient::MsgItemCreateBag&) override {}
    void CreateGathering(const ItemClient::MsgItemCreateGathering&) override {}
    void CreateMiniDeck(const ItemClient::MsgItemCreatePlain&) override {}
    void ReportMinipetSlot(const ItemClient::MsgItemMiniSlot&) override {}
    void ReportOrderSlot(const ItemClient::MsgItemMiniSlot&) override {}
    void ReportMiniDeck(const ItemClient::MsgItemId&) override {}
    void CreateStackable(const ItemClient::MsgItemCreateStackable&) override {}
    void CreateTrinket(const ItemClient::MsgItemCreateTrinket&) override {}
    void CreateTool(const ItemClient::MsgItemCreateTool&) override {}
    void CreateWeapon(const ItemClient::MsgItemCreateWeapon&) override {}
    void ReportTeam(const ItemClient::MsgItemTeam&) override {}
    void ReportTransmute(const ItemClient::MsgItemDefId&) override {}
    void ReportUpgrade(const ItemClient::MsgItemDefId&) override {}
    void ReportUses(const ItemClient::MsgItemUses&) override {}
    uint32_t GetQuantity() const override { return quantity; }
    const Content::CItemUpgradeDef* GetUpgrade() const override { return nullptr; }
    const Content::CItemDef* GetSuffixUpgrade() const override { return suffix; }

    // Places the item in the world, as a bundle on the ground is.
    // The deck part a test gives the item (none by default).
    ItemClient::IItemMiniDeck* miniDeck = nullptr;
    // Changes the type alone: locationAgent stays null unless the test has set it, and the
    // inventory and slot keep their values.
    void LieInTheWorld() { m_locationType = ConstItem::LOCATION_AGENT; }
    uint32_t Slot() const { return m_slot; }
    CharClient::IInventory* Holder() const { return m_inventory; }

    // Handed out as set, not worked out from notExpired, soulbindBeforeUse or the other fields. A
    // test that needs them to agree sets each one.
    bool usable = true;
    // Active: not expired.
    bool notExpired = true;
    uint32_t rentalState = 0;
    const wchar* name = u"";
    bool stackable = false;
    uint32_t quantity = 1;
    const Content::CItemDef* suffix = nullptr;
    // Takes an upgrade without holding one.
    bool upgradeable = false;
    bool soulbindBeforeUse = false;
    // Milliseconds left on the item's timer.
    uint32_t timeRemaining = 0;
    uint32_t destroyed = 0;
    bool soulboundWithoutBit0 = false;
    // Raw pointers in the order they were added. The item never calls them, so a test that wants
    // an observer told must do so itself.
    std::vector<ItemClient::IItemNotify*> observers;
    // A world item's model file and item agent.
    const wchar* modelFile = nullptr;
    ItemClient::CItemAgent* locationAgent = nullptr;

private:
    uint32_t m_id;
    const Content::CItemDef* m_def;
    uint32_t m_locationType = ConstItem::LOCATION_NONE;
    CharClient::IInventory* m_inventory = nullptr;
    uint32_t m_slot = 0;
};

// Item definitions with their parts; the builder keeps them alive.
class CItemDefs {
public:
    // The size is stored unchecked, so a bag of zero or negative size can be built too.
    Content::CItemDef* Bag(int32_t size) {
        auto* bag = Keep(std::make_unique<Content::CItemBag>());
        bag->m_record = &BAG_RECORD;
        bag->m_Size = size;
        return Item(ConstItem::ITEM_TYPE_BAG, bag);
    }
    Content::CItemDef* Weapon(uint32_t type) {
        auto* weapon = Keep(std::make_unique<Content::CItemWeapon>());
        weapon->m_record = &WEAPON_RECORD;
        weapon->m_Type = type;
        return Item(ConstItem::ITEM_TYPE_WEAPON, weapon);
    }
    Content::CItemDef* Armor(uint32_t type, uint32_t weight) {
        auto* armor = Keep(std::make_unique<Content::CItemArmor>());
        armor->m_record = &ARMOR_RECORD;
        armor->m_Type = type;
        armor->m_WeightClass = weight;
        return Item(ConstItem::ITEM_TYPE_ARMOR, armor);
    }
    // An upgrade component carrying a crest (with its uid).
    Content::CItemDef* Component(uint32_t crestUid) {
        auto* crest = Keep(std::make_unique<Content::CItemCrestDef>());
        crest->m_header.m_contentType = Content::CItemCrestDef::TYPE;
        crest->m_header.m_uid = crestUid;
        auto* component = Keep(std::make_unique<Content::CItemUpgradeComponent>());
        component->m_record = &COMPONENT_RECORD;
        // The part refers to the crest by raw pointer, which holds because both are kept by the
        // builder.
        component->m_Crest.ptr = crest;
        return Item(ConstItem::ITEM_TYPE_UPGRADE_COMPONENT, component);
    }
    Content::CItemDef* Material() { return Item(ConstItem::ITEM_TYPE_CRAFTING_MATERIAL, nullptr); }
    // The last step of each builder method. The part is an untyped pointer that isn't checked
    // against the type, so the caller must pass one that fits. It isn't owned through this pointer
    // either: it has to come from Keep() or outlive the definition by other means.
    Content::CItemDef* Item(uint32_t type, const void* part) {
        auto* item = Keep(std::make_unique<Content::CItemDef>());
        item->m_header.m_contentType = Content::CItemDef::TYPE;
        item->m_Type = type;
        item->m_TypePart = part;
        return item;
    }
    // Reaches the crest through the definition's own accessors. The part is used without a null
    // check, so the definition must be one with an upgrade component part, as Component() makes.
    const Content::IContentDef* CrestOf(const Content::CItemDef* component) const {
        return component->GetItemUpgradeComponent()->GetCrest();
    }

private:
    template <typename T>
    T* Keep(std::unique_ptr<T> object) {
        // Read before the move, which leaves object null.
        T* raw = object.get();
        // A shared_ptr<void> made from a unique_ptr<T> takes over the deleter for T, so one vector
        // can hold unrelated types and still destroy each correctly.
        m_kept.push_back(std::shared_ptr<void>(std::move(object)));
        return raw;
    }
    static constexpr Content::TypeRecord BAG_RECORD = {0, u"Bag", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord WEAPON_RECORD = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord COMPONENT_RECORD = {0, u"UpgradeComponent", 0, 0, nullptr, 0, nullptr};
    // Grows until the builder goes. Growth moves the pointers and not the objects, so definitions
    // handed out earlier stay valid.
    std::vector<std::shared_ptr<void>> m_kept;
};

}  // namespace CharTest
