/*
 * Builds item definitions and forge entries in memory and serves the entries through the content
 * interface. Calls go from the inside out: an item first, then the ingredients that accept it or
 * its attributes, then the entry that lists them. The helpers append to containers of the object
 * and link the records by raw pointer, so what they return lives as long as that object. A table
 * reads the entries back through Iterate.
 */
#pragma once
// Test support of the forge: content built in memory, with item definitions
// and forge entries that a forge table indexes.

#include "Game/ArcaneForge/ArcaneForge.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <deque>
#include <vector>

namespace ArcaneForgeTest {

using ArcaneForge::INGREDIENT_TYPE_ATTRIBUTES;
using ArcaneForge::INGREDIENT_TYPE_ITEM;
using Content::CArcaneForgeEntryDef;
using Content::CArcaneForgeIngredient;
using Content::CItemDef;

// Items and attributes ingredients take their type from the same two values, so a made weapon can
// fit a made weapon ingredient.
constexpr uint32_t FORGE_ITEM_ARMOR = 0;
constexpr uint32_t FORGE_ITEM_WEAPON = 18;

// The records made here differ in their name alone.
inline Content::TypeRecord Record(const wchar* name) {
    return {Content::CONTENT_TYPE_NONE, name, 0, 0, nullptr, 0, nullptr};
}
// An inline variable is one object across all source files that include this header, so a part's
// record pointer has the same value everywhere.
inline const Content::TypeRecord ATTRIBUTES = Record(u"ArcaneForgeIngredientAttributes");
inline const Content::TypeRecord ITEM = Record(u"ArcaneForgeIngredientItem");
inline const Content::TypeRecord ATTR_ARMOR = Record(u"ArcaneForgeIngredientAttributesArmor");
inline const Content::TypeRecord ATTR_WEAPON = Record(u"ArcaneForgeIngredientAttributesWeapon");
inline const Content::TypeRecord ATTR_TRINKET = Record(u"ArcaneForgeIngredientAttributesTrinket");
inline const Content::TypeRecord ITEM_ARMOR_PART = Record(u"Armor");
inline const Content::TypeRecord ITEM_WEAPON_PART = Record(u"Weapon");

// Content built in memory: item definitions and forge entries, iterated in
// the order they were made.
class CForgeContent : public Content::IContext {
public:
    // Each call makes a new definition: two calls with equal arguments give two items that share
    // their attributes but differ by address.
    const CItemDef* Weapon(uint32_t weaponType, uint32_t rarity) {
        Content::CItemWeapon& part = m_weapons.emplace_back();
        part.m_record = &ITEM_WEAPON_PART;
        part.m_Type = weaponType;
        return Item(FORGE_ITEM_WEAPON, rarity, &part);
    }
    const CItemDef* Armor(uint32_t armorType, uint32_t weight, uint32_t rarity) {
        Content::CItemArmor& part = m_armors.emplace_back();
        part.m_record = &ITEM_ARMOR_PART;
        part.m_Type = armorType;
        part.m_WeightClass = weight;
        return Item(FORGE_ITEM_ARMOR, rarity, &part);
    }
    // The part is untyped here, so it has to be the struct that belongs to the given type. Null
    // makes an item without a part.
    const CItemDef* Item(uint32_t type, uint32_t rarity, const void* part = nullptr) {
        CItemDef& def = m_items.emplace_back();
        def.m_header.m_contentType = CItemDef::TYPE;
        def.m_Type = type;
        def.m_Rarity = rarity;
        def.m_TypePart = part;
        return &def;
    }

    // The item must not be null: the ingredient stores the address of its header and so names that
    // one definition.
    const CArcaneForgeIngredient* IsItem(const CItemDef* item) {
        Content::CArcaneForgeIngredientItem& part = m_itemParts.emplace_back();
        part.m_record = &ITEM;
        part.m_Item.ptr = &item->m_header;
        return Ingredient(INGREDIENT_TYPE_ITEM, &part);
    }
    const CArcaneForgeIngredient* IsWeapon(uint32_t weaponType, uint32_t rarity) {
        Content::CArcaneForgeIngredientAttributesWeapon& sub = m_weaponParts.emplace_back();
        sub.m_record = &ATTR_WEAPON;
        sub.m_Type = weaponType;
        return Attributes(FORGE_ITEM_WEAPON, rarity, &sub);
    }
    const CArcaneForgeIngredient* IsArmor(uint32_t armorType, uint32_t weight, uint32_t rarity) {
        Content::CArcaneForgeIngredientAttributesArmor& sub = m_armorParts.emplace_back();
        sub.m_record = &ATTR_ARMOR;
        sub.m_Type = armorType;
        sub.m_WeightClass = weight;
        return Attributes(FORGE_ITEM_ARMOR, rarity, &sub);
    }
    // A null sub makes an attributes ingredient without its type part, which a test of incomplete
    // content needs.
    const CArcaneForgeIngredient* Attributes(uint32_t itemType, uint32_t rarity, const void* sub) {
        Content::CArcaneForgeIngredientAttributes& part = m_attributes.emplace_back();
        part.m_record = &ATTRIBUTES;
        part.m_ItemType = itemType;
        part.m_ItemRarity = rarity;
        part.m_ItemTypePart = sub;
        return Ingredient(INGREDIENT_TYPE_ATTRIBUTES, &part);
    }

    // The number of ingredients is not checked, so entries of three can be made too, and one
    // ingredient pointer may appear more than once.
    const CArcaneForgeEntryDef* Entry(std::vector<const CArcaneForgeIngredient*> ingredients, uint32_t uid = 0) {
        // The entry keeps a bare pointer and a count, so the vector moves into the object first
        // and its data is read from there.
        std::vector<const CArcaneForgeIngredient*>& stored = m_lists.emplace_back(std::move(ingredients));
        CArcaneForgeEntryDef& entry = m_entries.emplace_back();
        entry.m_header.m_contentType = CArcaneForgeEntryDef::TYPE;
        entry.m_header.m_uid = uid;
        entry.m_Ingredient.data = stored.data();
        entry.m_Ingredient.count = static_cast<uint32_t>(stored.size());
        return &entry;
    }

    // The iterator is the index of the next entry and starts at 0. With two entries the calls
    // return the first, the second, then null, and the iterator stays at 2. Any other type, items
    // included, gives null and leaves it as it was.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != CArcaneForgeEntryDef::TYPE || *iterator >= m_entries.size())
            return nullptr;
        return &m_entries[(*iterator)++].m_header;
    }

private:
    const CArcaneForgeIngredient* Ingredient(uint32_t type, const void* part) {
        CArcaneForgeIngredient& ingredient = m_ingredients.emplace_back();
        ingredient.m_Type = type;
        ingredient.m_TypePart = part;
        // Each ingredient asks for one item, so four equal swords take four ingredients.
        ingredient.m_Count = 1;
        return &ingredient;
    }

    // Deques keep what they hand out in place.
    std::deque<CItemDef> m_items;
    // The type parts of the definitions in m_items point into this container and the next.
    std::deque<Content::CItemWeapon> m_weapons;
    std::deque<Content::CItemArmor> m_armors;
    std::deque<CArcaneForgeIngredient> m_ingredients;
    std::deque<Content::CArcaneForgeIngredientItem> m_itemParts;
    std::deque<Content::CArcaneForgeIngredientAttributes> m_attributes;
    std::deque<Content::CArcaneForgeIngredientAttributesWeapon> m_weaponParts;
    std::deque<Content::CArcaneForgeIngredientAttributesArmor> m_armorParts;
    // Owns the pointer arrays that the entries refer to, so a stored list must not change size
    // afterwards.
    std::deque<std::vector<const CArcaneForgeIngredient*>> m_lists;
    std::deque<CArcaneForgeEntryDef> m_entries;
};

}  // namespace ArcaneForgeTest
