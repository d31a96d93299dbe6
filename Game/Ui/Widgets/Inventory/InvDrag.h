#pragma once
// Item drags: the operation codes, their data records and the drop effects
// that every item widget shares, and the item filter of inventory slots.
// Records that hold pointers have pointer-wide fields.

#include "Core/Basics/Types.h"

namespace CharClient {
class IInventory;
}
namespace Content {
struct CItemDef;
}
namespace ItemClient {
class IItem;
}

namespace Ui::Inventory {

enum EMouseOpCode : uint32_t {
    MOUSE_OP_CODE_APPLY_ITEM = 0,
    MOUSE_OP_CODE_COLLECTION_ITEM = 1,
    MOUSE_OP_CODE_GUILD_BANK_ITEM = 2,
    MOUSE_OP_CODE_DRAG_INGREDIENT = 4,
    MOUSE_OP_CODE_MOVE_ITEM = 5,
    MOUSE_OP_CODE_MINI = 6,
};

enum EMouseOpEffect : int32_t {
    MOUSE_OP_EFFECT_NONE = 0,
    MOUSE_OP_EFFECT_APPLY = 2,
    MOUSE_OP_EFFECT_MERGE = 3,
    MOUSE_OP_EFFECT_MOVE = 4,
    MOUSE_OP_EFFECT_SWAP = 5,
};

struct MouseOpApplyItem {
    ItemClient::IItem* item;
};

struct MouseOpMoveItem {
    uintptr_t flags;
    ItemClient::IItem* item;
    uintptr_t quantity;
};

// A collectible of the account collections: the collection, the
// collectible's id and the quantity.
struct MouseOpCollectionItem {
    const void* collectionDef;
    uintptr_t collectible;
    uintptr_t quantity;
};

// A guild vault item: its definition and its bag and item slot.
struct MouseOpGuildBankItem {
    const Content::CItemDef* itemDef;
    uint32_t bagSlotIndex;
    uint32_t itemSlotIndex;
};

// The drag record of an ingredient: bit 0 of flags from a crafting material
// slot, bit 1 set by a target that keeps a reference (a material or forge
// slot), so that the source keeps its item; swapItem the target's item.
struct MouseOpDragIngredient {
    uintptr_t flags;
    ItemClient::IItem* item;
    ItemClient::IItem* swapItem;
};

struct MouseOpMini {
    const void* miniContentDef;
    ItemClient::IItem* sourceMiniDeck;
    uintptr_t slot;
};

enum : uint32_t {
    ITEM_FILTER_EMPTY = 0x2,
    ITEM_FILTER_EQUIPMENT = 0x4,
    ITEM_FILTER_CRAFTING_MATERIAL = 0x8,
    ITEM_FILTER_TROPHY = 0x10,
};

// Drag start distance: a move of more than this squared distance from the
// press point starts a drag.
constexpr float ITEM_DRAG_START_DISTANCE_SQ = 10.0f;
constexpr float ITEM_DRAG_IMAGE_SIZE = 50.0f;
constexpr uint32_t ITEM_STACK_MAX = 255;

// The item at a place of the inventory; null past the location's slots.
ItemClient::IItem* InventoryItemAt(const CharClient::IInventory* inventory, uint32_t locationType, uint32_t slotIndex);

// Flags 0 pass everything; otherwise an empty slot passes with bit 0x2 and an
// item by its kind.
bool ItemPassesFilter(ItemClient::IItem* item, uint32_t flags, CharClient::IInventory* inventory);

}  // namespace Ui::Inventory
