#pragma once
// What the item module asks of the controlled character: its inventory's
// answers about items and the two mini-deck requests. Least form until the
// character inventory is built: every query answers no and no request is
// sent (each returns false).

#include "Core/Basics/Types.h"

namespace CharClient {
class IInventory;
}
namespace ItemClient {
class IItem;
}

// The controlled character's inventory, null outside play. Until the
// inventory is built nothing sets it but a test.
inline CharClient::IInventory* s_charItemInventory = nullptr;
inline CharClient::IInventory* CharItemControlledInventory() {
    return s_charItemInventory;
}
inline void CharItemSetControlledInventory(CharClient::IInventory* inventory) {
    s_charItemInventory = inventory;
}

// Whether the controlled character's inventory can add a bag slot, use the
// container, or take the weapon bundle lying in the world.
inline bool CharItemCanAddBagSlot() {
    return false;
}
inline bool CharItemCanUseContainer(const ItemClient::IItem* item) {
    (void)item;
    return false;
}
inline bool CharItemAcceptsBundle(const ItemClient::IItem* item) {
    (void)item;
    return false;
}
// Whether the controlled player can add a bank tab, does not know the
// recipe yet, has not unlocked the dye yet.
inline bool CharItemCanAddBankTab() {
    return false;
}
inline bool CharItemIsRecipeUnknown(const void* recipeDef) {
    (void)recipeDef;
    return false;
}
inline bool CharItemIsDyeLocked(const void* colorDef) {
    (void)colorDef;
    return false;
}
// Asks the controlled character to place a mini item in a deck slot, or to
// move one between decks (kind 1 minipet, 0 order); false when not asked.
inline bool CharItemRequestPlaceMiniItem(ItemClient::IItem* deck, ItemClient::IItem* miniItem, bool isMinipet,
                                         uint32_t slot) {
    (void)deck, (void)miniItem, (void)isMinipet, (void)slot;
    return false;
}
inline bool CharItemRequestMoveMiniItem(ItemClient::IItem* sourceDeck, uint32_t sourceSlot, ItemClient::IItem* deck,
                                        uint32_t slot, uint32_t kind) {
    (void)sourceDeck, (void)sourceSlot, (void)deck, (void)slot, (void)kind;
    return false;
}
