#pragma once
// What the item module asks of the controlled character: its inventory and
// that inventory's answers about items, the player's account, crafting and
// dye answers, and the two mini-deck requests. The character module answers
// while it runs: it installs its answers when it starts and removes them
// when it stops. Without answers every question says no and no request is
// sent.

#include "Core/Basics/Types.h"

namespace CharClient {
class IInventory;
}
namespace Content {
class IContentDef;
}

namespace ItemClient {

class IItem;

class ICharRequests {
public:
    // The controlled character's inventory; null outside play.
    virtual CharClient::IInventory* GetControlledInventory() { return nullptr; }
    // Whether the controlled character's inventory can add a bag slot, use
    // the container, or take the weapon bundle lying in the world.
    virtual bool CanAddBagSlot() { return false; }
    virtual bool CanUseContainer(IItem* item) {
        (void)item;
        return false;
    }
    virtual bool AcceptsBundle(IItem* item) {
        (void)item;
        return false;
    }
    // Whether the controlled player can add a bank tab, does not know the
    // crafting recipe yet, has not unlocked the colour yet.
    virtual bool CanAddBankTab() { return false; }
    virtual bool IsRecipeUnknown(const Content::IContentDef* recipe) {
        (void)recipe;
        return false;
    }
    virtual bool IsDyeLocked(const Content::IContentDef* color) {
        (void)color;
        return false;
    }
    // Asks the controlled character to place a mini item in a deck slot, or
    // to move one between deck slots (kind 1 minipet, 0 order); false when
    // nothing was asked.
    virtual bool RequestPlaceMiniItem(IItem* deck, IItem* miniItem, bool isMinipet, uint32_t slot) {
        (void)deck, (void)miniItem, (void)isMinipet, (void)slot;
        return false;
    }
    virtual bool RequestMoveMiniItem(IItem* sourceDeck, uint32_t sourceSlot, IItem* deck, uint32_t slot,
                                     uint32_t kind) {
        (void)sourceDeck, (void)sourceSlot, (void)deck, (void)slot, (void)kind;
        return false;
    }
    // The team content uids of the character that holds the inventory and
    // of the controlled character (*hasControlled false without one); false
    // when the inventory has no owner character.
    virtual bool GetTeams(CharClient::IInventory* inventory, uint32_t* ownerTeam, bool* hasControlled,
                          uint32_t* controlledTeam) {
        (void)inventory, (void)ownerTeam, (void)hasControlled, (void)controlledTeam;
        return false;
    }

protected:
    ~ICharRequests() = default;
};

// Without installed answers, every question says no.
class CNoCharRequests final : public ICharRequests {};
inline CNoCharRequests s_noCharRequests;
inline ICharRequests* s_charRequests = nullptr;

// The installed answers, else the built-in ones that say no.
inline ICharRequests* ItemCharRequests() {
    return s_charRequests ? s_charRequests : &s_noCharRequests;
}
// Installs answers (null: the built-in ones again).
inline void ItemSetCharRequests(ICharRequests* requests) {
    s_charRequests = requests;
}

}  // namespace ItemClient

// The questions as the item module and mail ask them.
inline CharClient::IInventory* CharItemControlledInventory() {
    return ItemClient::ItemCharRequests()->GetControlledInventory();
}
inline bool CharItemCanAddBagSlot() {
    return ItemClient::ItemCharRequests()->CanAddBagSlot();
}
inline bool CharItemCanUseContainer(ItemClient::IItem* item) {
    return ItemClient::ItemCharRequests()->CanUseContainer(item);
}
inline bool CharItemAcceptsBundle(ItemClient::IItem* item) {
    return ItemClient::ItemCharRequests()->AcceptsBundle(item);
}
inline bool CharItemCanAddBankTab() {
    return ItemClient::ItemCharRequests()->CanAddBankTab();
}
inline bool CharItemIsRecipeUnknown(const Content::IContentDef* recipe) {
    return ItemClient::ItemCharRequests()->IsRecipeUnknown(recipe);
}
inline bool CharItemIsDyeLocked(const Content::IContentDef* color) {
    return ItemClient::ItemCharRequests()->IsDyeLocked(color);
}
inline bool CharItemRequestPlaceMiniItem(ItemClient::IItem* deck, ItemClient::IItem* miniItem, bool isMinipet,
                                         uint32_t slot) {
    return ItemClient::ItemCharRequests()->RequestPlaceMiniItem(deck, miniItem, isMinipet, slot);
}
inline bool CharItemTeams(CharClient::IInventory* inventory, uint32_t* ownerTeam, bool* hasControlled,
                          uint32_t* controlledTeam) {
    return ItemClient::ItemCharRequests()->GetTeams(inventory, ownerTeam, hasControlled, controlledTeam);
}
inline bool CharItemRequestMoveMiniItem(ItemClient::IItem* sourceDeck, uint32_t sourceSlot, ItemClient::IItem* deck,
                                        uint32_t slot, uint32_t kind) {
    return ItemClient::ItemCharRequests()->RequestMoveMiniItem(sourceDeck, sourceSlot, deck, slot, kind);
}
