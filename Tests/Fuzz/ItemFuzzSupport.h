#pragma once
// The item definitions the item targets share: one per item type, data ids
// 1 to 19, each of type id - 1, the kinds with parts built with them.

#include "Game/Item/ItemTestSupport.h"

inline void FuzzAddItemDefinitions(ItemTest::CScope& scope) {
    for (uint32_t type = 0; type < ConstItem::ITEM_TYPES; ++type) {
        if (type == ConstItem::ITEM_TYPE_WEAPON)
            scope.Register(scope.items.Weapon(0), type + 1);
        else if (type == ConstItem::ITEM_TYPE_ARMOR)
            scope.Register(scope.items.Armor(1, 2), type + 1);
        else if (type == ConstItem::ITEM_TYPE_TRINKET)
            scope.Register(scope.items.Trinket(0), type + 1);
        else if (type == ConstItem::ITEM_TYPE_UPGRADE_COMPONENT)
            scope.Register(scope.items.Component(1), type + 1);
        else
            scope.Def(type, type + 1);
    }
}
