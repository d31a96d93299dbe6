#pragma once
// Item definitions built by hand for the item module's tests: each part
// points to a record of its name; the builder keeps everything alive.

#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"

#include <memory>
#include <utility>
#include <vector>

namespace ItemTest {

using namespace Content;
using namespace ConstItem;

constexpr TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord WEAPON_RECORD = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord TRINKET_RECORD = {0, u"Trinket", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord COMPONENT_RECORD = {0, u"UpgradeComponent", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord DEFAULT_ARMOR_RECORD = {0, u"ItemDefaultArmor", 0, 0, nullptr, 0, nullptr};

class CItems {
public:
    CItemDef* Armor(uint32_t type, uint32_t weight) {
        auto* armor = Keep(std::make_unique<CItemArmor>());
        armor->m_record = &ARMOR_RECORD;
        armor->m_Type = type;
        armor->m_WeightClass = weight;
        return Item(ITEM_TYPE_ARMOR, armor);
    }
    CItemDef* Weapon(uint32_t type) {
        auto* weapon = Keep(std::make_unique<CItemWeapon>());
        weapon->m_record = &WEAPON_RECORD;
        weapon->m_Type = type;
        return Item(ITEM_TYPE_WEAPON, weapon);
    }
    CItemDef* Trinket(uint32_t type) {
        auto* trinket = Keep(std::make_unique<CItemTrinket>());
        trinket->m_record = &TRINKET_RECORD;
        trinket->m_Type = type;
        return Item(ITEM_TYPE_TRINKET, trinket);
    }
    CItemDef* Component(uint32_t flags) {
        auto* component = Keep(std::make_unique<CItemUpgradeComponent>());
        component->m_record = &COMPONENT_RECORD;
        component->m_Flags = flags;
        return Item(ITEM_TYPE_UPGRADE_COMPONENT, component);
    }
    CItemDef* Item(uint32_t type, const void* part) {
        m_items.push_back(std::make_unique<CItemDef>());
        CItemDef* item = m_items.back().get();
        item->m_header.m_contentType = CItemDef::TYPE;
        item->m_Type = type;
        item->m_TypePart = part;
        return item;
    }
    // An upgrade definition with (attribute, multiplier) entries.
    const IContentDef* Upgrade(std::vector<std::pair<uint32_t, float>> entries) {
        auto& pointers = m_attributePointers.emplace_back();
        for (const auto& [attribute, multiplier] : entries) {
            auto* entry = Keep(std::make_unique<CItemUpgradeAttribute>());
            entry->m_Attribute = attribute;
            entry->m_Multiplier = multiplier;
            pointers.push_back(entry);
        }
        auto* upgrade = Keep(std::make_unique<CItemUpgradeDef>());
        upgrade->m_header.m_contentType = CItemUpgradeDef::TYPE;
        upgrade->m_AttributeUpgrade = {pointers.data(), static_cast<uint32_t>(pointers.size())};
        return &upgrade->m_header;
    }
    // A salvage list of {min, max, table} entries.
    TContentArray<const CItemSalvage*> Salvage(std::vector<std::pair<std::pair<int32_t, int32_t>, const IContentDef*>> list) {
        auto& pointers = m_salvagePointers.emplace_back();
        for (const auto& [range, table] : list) {
            auto* salvage = Keep(std::make_unique<CItemSalvage>());
            salvage->m_LevelMin = range.first;
            salvage->m_LevelMax = range.second;
            salvage->m_Name.ptr = table;
            pointers.push_back(salvage);
        }
        return {pointers.data(), static_cast<uint32_t>(pointers.size())};
    }
    template <typename T>
    T* Keep(std::unique_ptr<T> owned) {
        T* raw = owned.get();
        m_kept.push_back(std::shared_ptr<void>(std::move(owned)));
        return raw;
    }

private:
    std::vector<std::unique_ptr<CItemDef>> m_items;
    std::vector<std::shared_ptr<void>> m_kept;
    std::vector<std::vector<const CItemSalvage*>> m_salvagePointers;
    std::vector<std::vector<const CItemUpgradeAttribute*>> m_attributePointers;
};

}  // namespace ItemTest
