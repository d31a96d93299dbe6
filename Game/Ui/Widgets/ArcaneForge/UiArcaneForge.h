/*
 * Splits the window into a page frame, a panel of cells that follows the bags, and ingredient
 * slots, which reach each other through small interfaces. Bag changes arrive at the panel as
 * inventory notifications and add or remove cells. A cell starts a drag, the slot under it answers
 * the query and takes the drop, and the page is told the old and the new item. What the slots hold
 * decides which items can still join, and cells whose item cannot are dimmed. Slots and cells keep
 * plain item pointers, so both listen for the item's destruction.
 */
#pragma once
// The forge window: the character's forge-usable bag items on the left,
// four ingredient slots and the create button on the right. Four items that
// make a forge entry are sent to the server as one forge request.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Game/ArcaneForge/ArcaneForge.h"
#include "Game/Char/CharInventory.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"

namespace Ui {

class IArcaneForge {
public:
    // Whether the item may join the items in the slots.
    virtual bool CanAddIngredient(ItemClient::IItem* item) const = 0;
    virtual bool IsForgeIngredient(const Content::CItemDef* itemDef) const = 0;
    virtual bool HasIngredientItem(const ItemClient::IItem* item) const = 0;

protected:
    // Protected and not virtual, so a holder of this interface cannot delete the frame through it.
    // The other interfaces here follow the same rule.
    ~IArcaneForge() = default;
};

namespace ArcaneForge {

// Child codes under the page frame. The slots use a half-open range: slot index 3 has code 5, and
// 6 is already past the last one.
enum : int32_t {
    FORGE_CHILD_CREATE = 0,
    FORGE_CHILD_INVENTORY = 1,
    FORGE_CHILD_SLOT_FIRST = 2,
    FORGE_CHILD_SLOT_END = 6,
};
constexpr uint32_t FORGE_DIALOG_ID = 35;
constexpr float FORGE_NATIVE_WIDTH = 900.0f;
constexpr float FORGE_NATIVE_HEIGHT = 700.0f;
constexpr float FORGE_INVENTORY_WIDTH = 350.0f;
constexpr float FORGE_CELL_SIZE = 54.0f;
// Neighbouring slots start one cell plus one gap apart, 54 + 5 = 59 units.
constexpr float FORGE_CELL_GAP = 5.0f;
// Squared distance from the press at which a drag starts. A move of (2, 2) gives 8 and is still a
// click; (3, 0) gives 9 and drags.
constexpr float FORGE_DRAG_DISTANCE_SQ = 9.0f;
constexpr float FORGE_DIMMED_OPACITY = 0.5f;
// The colours of a slot's content (0xAARRGGBB): at rest, under an accepted
// and under a refused drag.
constexpr uint32_t FORGE_SLOT_COLOR_IDLE = 0xFFFFFFFF;
constexpr uint32_t FORGE_SLOT_COLOR_ACCEPT = 0xFF00FF00;
constexpr uint32_t FORGE_SLOT_COLOR_REFUSE = 0xFFFF0000;
// Set by a forge slot in the drag record: the source keeps its item.
constexpr uintptr_t FORGE_DRAG_FLAG_TO_SLOT = 2;

class IArcaneForgeIngredientSlotNotify {
public:
    // One call describes a replacement too, such as a second sword dropped on a filled slot.
    virtual void OnIngredientSlotItemChanged(FrameId slot, ItemClient::IItem* previous, ItemClient::IItem* item) = 0;

protected:
    ~IArcaneForgeIngredientSlotNotify() = default;
};

class IArcaneForgeIngredientSlot {
public:
    virtual ItemClient::IItem* GetItem() const = 0;

protected:
    ~IArcaneForgeIngredientSlot() = default;
};

class CArcaneForgeIngredientSlot final : public TFrame<CArcaneForgeIngredientSlot, IArcaneForgeIngredientSlot>,
                                         public ItemClient::IItemNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* GetItem() const override { return m_item; }
    void SetItem(ItemClient::IItem* item);
    void OnItemDestroyed(ItemClient::IItem* item) override;
    // The colour the slot draws now.
    uint32_t GetColor() const;

private:
    // Const because a query only answers what a drop would do; m_item changes later, at the drop.
    int32_t DragQuery(const FrameDragMsg& msg) const;

    // Not owned. It must be cleared when the item is destroyed, or the slot would keep a dangling
    // pointer.
    ItemClient::IItem* m_item = nullptr;
};

class IArcaneForgeInventoryItem {
public:
    virtual ItemClient::IItem* GetItem() const = 0;
    virtual void SetItem(ItemClient::IItem* item) = 0;
    virtual void Refresh() = 0;

protected:
    ~IArcaneForgeInventoryItem() = default;
};

class CArcaneForgeInventoryItem final : public TFrame<CArcaneForgeInventoryItem, IArcaneForgeInventoryItem>,
                                        public ItemClient::IItemNotify {
public:
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* GetItem() const override { return m_item; }
    void SetItem(ItemClient::IItem* item) override;
    void Refresh() override;
    bool IsInForge() const { return m_flags & FLAG_IN_FORGE; }
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    // Separate bits of m_flags, so a cell can be pressed and in the forge at once.
    static constexpr uint32_t FLAG_PRESSED = 1;
    static constexpr uint32_t FLAG_IN_FORGE = 2;
    void MouseMoved(const FrameMouseMsg& msg);
    // Runs on the source cell. A move empties it unless the drag record carries
    // FORGE_DRAG_FLAG_TO_SLOT, a swap gives it the target's item, and no effect leaves it as it
    // was.
    void DragEnded(const FrameDragMsg& msg);
    int32_t DragQuery(const FrameDragMsg& msg) const;

    // Where the button went down; the drag distance is measured from here, not from the previous
    // move.
    Vec2 m_press = {0.0f, 0.0f};
    uint32_t m_flags = 0;
    ItemClient::IItem* m_item = nullptr;
};

class IArcaneForgeInventory {
public:
    virtual IArcaneForge* GetForge() const = 0;
    virtual void RefreshItems() = 0;

protected:
    ~IArcaneForgeInventory() = default;
};

class CArcaneForgeInventory final : public TFrame<CArcaneForgeInventory, IArcaneForgeInventory>,
                                    public CharClient::IInventoryNotify,
                                    public Inventory::IItemSlotFrameNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    IArcaneForge* GetForge() const override;
    void RefreshItems() override;
    // The cell showing the item, or null.
    CArcaneForgeInventoryItem* FindCell(const ItemClient::IItem* item) const;

    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    // A move can cross the edge of the bags: moving out drops the cell, moving in makes one, and a
    // move within the bags keeps the existing cell.
    void OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnItemSlotNameDecoded(Inventory::IItemSlotFrame* slot) override { (void)slot; }

private:
    bool IsOurs(CharClient::ICharacter* character) const;
    void AddItem(ItemClient::IItem* item);
    void RemoveItem(const ItemClient::IItem* item);

    CharClient::IInventory* m_inventory = nullptr;
    // Grows as cells are made, so an item that comes back to the bags is placed behind the cells
    // already there.
    int32_t m_nextChildCode = 0;
};

class CArcaneForge final : public TFrame<CArcaneForge, IArcaneForge>,
                           public CDialogBase,
                           public IArcaneForgeIngredientSlotNotify {
public:
    CArcaneForge() : CDialogBase(FORGE_DIALOG_ID) {}
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    bool CanAddIngredient(ItemClient::IItem* item) const override;
    bool IsForgeIngredient(const Content::CItemDef* itemDef) const override;
    bool HasIngredientItem(const ItemClient::IItem* item) const override;
    void OnIngredientSlotItemChanged(FrameId slot, ItemClient::IItem* previous, ItemClient::IItem* item) override;

    // Takes a slot index from 0 to 3, not a child code.
    CArcaneForgeIngredientSlot* GetSlot(uint32_t index) const;
    CArcaneForgeInventory* GetInventory() const;

private:
    // Sends nothing while a slot is still empty. If several entries match the four items, the best
    // scoring one is requested.
    void CreatePressed();
    void Layout(const RectF& rect);

    ::ArcaneForge::CArcaneForgeTable m_table;
};

}  // namespace ArcaneForge
}  // namespace Ui
