#pragma once
// Test helpers for the inventory: items the test owns, with a location,
// an optional stack and upgrade and a record of their observers, and item
// definitions built by hand.

#include "Game/Char/CharInventory.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientItem.h"
#include "Game/Item/ItemConst.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace CharTest {

class CFakeItem final : public ItemClient::IItem,
                        public ItemClient::IItemStackable,
                        public ItemClient::IItemUpgradeable {
public:
    CFakeItem(uint32_t id, const Content::CItemDef* def) : m_id(id), m_def(def) {}

    bool IsUsable() const override { return usable; }
    const Content::CItemDef* GetDef() const override { return m_def; }
    uint32_t GetId() const override { return m_id; }
    uint32_t GetLocationType() const override { return m_locationType; }
    uint32_t GetCount() const override { return stackable ? quantity : 1; }
    bool RequiresSoulbindBeforeUse() const override { return false; }
    ItemClient::CItemLocation GetLocationInventoryGeneric() const override { return {m_inventory, m_slot}; }
    void AddNotify(ItemClient::IItemNotify* notify) override { observers.push_back(notify); }
    void RemoveNotify(ItemClient::IItemNotify* notify) override {
        observers.erase(std::remove(observers.begin(), observers.end(), notify), observers.end());
    }
    void ClearLocation() override { m_locationType = ConstItem::LOCATION_NONE; }
    void Destroy() override { ++destroyed; }
    void SetLocation(const ItemClient::CItemLocationRecord& location) override {
        m_locationType = location.locationType;
        m_inventory = location.inventory;
        m_slot = location.slot;
    }
    ItemClient::IItemStackable* GetItemStackable() override { return stackable ? this : nullptr; }
    ItemClient::IItemUpgradeable* GetItemUpgradeable() override { return suffix ? this : nullptr; }
    ItemClient::IItemUses* GetItemUses() override { return nullptr; }
    uint32_t GetQuantity() const override { return quantity; }
    const Content::CItemDef* GetUpgrade() const override { return nullptr; }
    const Content::CItemDef* GetSuffixUpgrade() const override { return suffix; }

    // Places the item in the world, as a bundle on the ground is.
    void LieInTheWorld() { m_locationType = ConstItem::LOCATION_AGENT; }
    uint32_t Slot() const { return m_slot; }
    CharClient::IInventory* Holder() const { return m_inventory; }

    bool usable = true;
    bool stackable = false;
    uint32_t quantity = 1;
    const Content::CItemDef* suffix = nullptr;
    uint32_t destroyed = 0;
    std::vector<ItemClient::IItemNotify*> observers;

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
        component->m_Crest.ptr = crest;
        return Item(ConstItem::ITEM_TYPE_UPGRADE_COMPONENT, component);
    }
    Content::CItemDef* Material() { return Item(ConstItem::ITEM_TYPE_CRAFTING_MATERIAL, nullptr); }
    Content::CItemDef* Item(uint32_t type, const void* part) {
        auto* item = Keep(std::make_unique<Content::CItemDef>());
        item->m_header.m_contentType = Content::CItemDef::TYPE;
        item->m_Type = type;
        item->m_TypePart = part;
        return item;
    }
    const Content::IContentDef* CrestOf(const Content::CItemDef* component) const {
        return component->GetItemUpgradeComponent()->GetCrest();
    }

private:
    template <typename T>
    T* Keep(std::unique_ptr<T> object) {
        T* raw = object.get();
        m_kept.push_back(std::shared_ptr<void>(std::move(object)));
        return raw;
    }
    static constexpr Content::TypeRecord BAG_RECORD = {0, u"Bag", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord WEAPON_RECORD = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord COMPONENT_RECORD = {0, u"UpgradeComponent", 0, 0, nullptr, 0, nullptr};
    std::vector<std::shared_ptr<void>> m_kept;
};

}  // namespace CharTest
