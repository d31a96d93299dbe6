/*
 * Keeps a grid cell in step with one inventory position and turns mouse input on it into requests.
 * SetLocation ties the slot to an inventory, a slot index and a location type; from then on the
 * inventory and item callbacks tell it when its item arrives, leaves or changes. Input comes in
 * through FrameMessage, where a press can use, equip, open the menu or arm a drag. A drag over the
 * slot is first answered with an effect, and the later drop carries an effect back in. Moves, uses
 * and discards go out as messages, so the contents follow the inventory's reports rather than the
 * request.
 */
#pragma once
// The inventory item slot: one cell of an inventory grid, bound to one slot
// of a character's inventory, account storage or overflow. It shows the item
// there, starts and receives item drags, uses or equips on double-click,
// links on Ctrl or Shift click, and asks before destroying or salvaging.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/CharInventory.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"

struct FrameDragMsg;
struct FrameMouseMsg;

namespace CharClient {
class CCollectionMgr;
}
namespace Content {
struct CCollectionDef;
}

namespace Ui::Inventory {

class IItemSlotFrame;

class IItemSlotFrameNotify {
public:
    // The slot finished decoding its item's name.
    virtual void OnItemSlotNameDecoded(IItemSlotFrame* slot) = 0;

protected:
    // Protected and not virtual, so nobody can delete a listener through this interface; its
    // lifetime stays with the class that implements it.
    ~IItemSlotFrameNotify() = default;
};

class IItemSlotFrame {
public:
    virtual uint32_t GetSlotIndex() const = 0;
    virtual const wchar* GetItemNameText() const = 0;
    virtual void SetLocation(CharClient::IInventory* inventory, uint32_t slotIndex, uint32_t locationType) = 0;
    virtual void SetFilterFlags(uint32_t flags) = 0;

protected:
    ~IItemSlotFrame() = default;
};

// Child codes are how the parts are found again: Child() and the tests pass them to FrameGetChild,
// and child notifications name their sender by code. Two children of one slot must not share a
// code.
enum : int32_t {
    ITEM_SLOT_CHILD_IMAGE = 0,
    ITEM_SLOT_CHILD_RECHARGE = 1,
    ITEM_SLOT_CHILD_OVERLAY = 2,
    ITEM_SLOT_CHILD_MENU = 3,
    ITEM_SLOT_CHILD_TOOLTIP = 4,
    ITEM_SLOT_CHILD_DESTROY_BOX = 5,
    ITEM_SLOT_CHILD_SALVAGE_BOX = 6,
};

// Context-menu entry codes.
enum : uint32_t {
    // The codes identify entries and do not give their order. GetMenuEntries sets the order: a
    // depositable consumable with no vendor open lists use (7), destroy (2), collection (1), mail
    // (5).
    ITEM_SLOT_ENTRY_COLLECTION = 1,
    ITEM_SLOT_ENTRY_DESTROY = 2,
    ITEM_SLOT_ENTRY_EQUIP = 3,
    ITEM_SLOT_ENTRY_EQUIP_OFF_HAND = 4,
    ITEM_SLOT_ENTRY_MAIL = 5,
    ITEM_SLOT_ENTRY_SELL = 6,
    ITEM_SLOT_ENTRY_USE = 7,
};

constexpr uint32_t ITEM_SLOT_ART_BACKGROUND = 157254;
constexpr uint32_t ITEM_SLOT_ART_DROP_ACCEPTED = 157296;
constexpr uint32_t ITEM_SLOT_ART_DROP_REFUSED = 157297;
constexpr uint32_t ITEM_SLOT_ART_HOVER_EMPTY = 157298;
constexpr uint32_t ITEM_SLOT_OVERLAY_SHADER = 35;  // the overlays of item and bag slots and ingredient cells
constexpr uint32_t ITEM_SLOT_ART_HOVER_FILLED = 157299;
constexpr uint32_t ITEM_SLOT_CURSOR_SALVAGE = 110976;
constexpr uint32_t ITEM_SLOT_CURSOR_SALVAGE_REFUSED = 110977;
constexpr float ITEM_SLOT_SIZE = 54.0f;
// The location type a slot has until SetLocation is called, paired with slot index 0xFFFFFFFF.
constexpr uint32_t ITEM_SLOT_UNBOUND = 7;
// Colours are packed as alpha, red, green, blue from the top byte down, so 0xFFFF0000 below is
// opaque red.
constexpr uint32_t ITEM_SLOT_RECHARGE_COLOR = 0xFFFAEBA5;
constexpr uint32_t ITEM_SLOT_RECHARGE_ALERT_COLOR = 0xFFFF0000;

// The context-menu entry with its text.
struct ItemSlotMenuEntry {
    uint32_t entry;
    uint32_t textId;
};

// One object is the frame and also the listener for its inventory, its item and its text controls.
// The TFrame base supplies Proc, which is passed to FrameCreate, and FromFrameId, which turns a
// frame id back into the slot.
class CItemSlotFrame final : public TFrame<CItemSlotFrame, IItemSlotFrame>,
                             public CharClient::IInventoryNotify,
                             public ItemClient::IItemNotify,
                             public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetSlotIndex() const override { return m_slotIndex; }
    // Gives an empty string, never null, while no name is decoded. The pointer otherwise leads
    // into m_itemName, so it must not be kept past the next change of that array.
    const wchar* GetItemNameText() const override { return m_itemName.Count() ? m_itemName.Ptr() : u""; }
    void SetLocation(CharClient::IInventory* inventory, uint32_t slotIndex, uint32_t locationType) override;
    // Only stores the flags; nothing is redrawn or checked here. A drag query made afterwards on
    // the same slot already goes by the new value.
    void SetFilterFlags(uint32_t flags) override { m_filterFlags = flags; }

    // Null while the bound position is empty.
    ItemClient::IItem* GetItem() const { return m_item; }
    // The entries the context menu offers for the shown item, in order.
    TFArray<ItemSlotMenuEntry> GetMenuEntries();
    // Carries out a context-menu entry.
    void ChooseEntry(uint32_t entry);
    // The overlay art now shown (0: none).
    uint32_t GetOverlayArt() const { return m_overlayArt; }
    // The colour of the recharge text now shown.
    uint32_t GetRechargeColor() const { return m_rechargeColor; }

    // IInventoryNotify
    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    // Both ends of the move matter: a slot bound to the source has to empty, and one bound to the
    // destination has to take the item.
    void OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    // Either of the two positions may be this slot, so both pairs have to be compared with the
    // binding.
    void OnItemsSwapped(CharClient::ICharacter* character, uint32_t locationTypeA, uint32_t slotA,
                        uint32_t locationTypeB, uint32_t slotB) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    // IItemNotify
    void OnItemChanged(ItemClient::IItem* item) override;
    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) override;
    void OnItemUsesChanged(ItemClient::IItem* item, uint32_t oldUses) override;
    // m_item and m_pendingSalvageTool are bare pointers, so neither may still be used for this
    // item once the notice has been handled.
    void OnItemDestroyed(ItemClient::IItem* item) override;
    // ICtlTextNotify
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    // The text callbacks have empty bodies because the interface needs them before the class can
    // be instantiated; the slot takes no action on them.
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    bool IsHere(uint32_t locationType, uint32_t slotIndex) const;
    void Reread();
    void SetItem(ItemClient::IItem* item);
    void Refresh();
    void UpdateOverlay();
    void UpdateRecharge();
    void OnMouseDown(const FrameMouseMsg& msg);
    void OnChildNotify(int32_t childCode, uint32_t notifyId, uint32_t value);
    void OpenMenu(Vec2 point);
    void Use();
    void EquipOffHand();
    void ConfirmDestroy();
    void EquipBagInFirstFreeSlot();
    bool CanEquipSomewhere(uint32_t* failFlags);
    bool IsEitherHandWeapon();
    bool IsUsableKind() const;
    bool IsAppliedToItems() const;
    // The collection and entry the item can go into, or null.
    const Content::CCollectionDef* DepositCollection(uint32_t* collectibleId) const;
    CharClient::CCollectionMgr* OwnerCollections() const;
    bool CanTakeFromCollection(const MouseOpCollectionItem& op) const;
    void SendByMail();
    // Drag and drop.
    void StartMoveDrag();
    void StartApplyDrag();
    void DragFeedback(const FrameDragMsg& msg);
    // Returns the effect a drop would have and changes nothing. For a stack that means merge if
    // the same item has room here, swap if the slot holds something else or a full stack, move if
    // it is empty, and none for the item's own slot or a failed filter.
    int32_t DragQuery(const FrameDragMsg& msg);
    int32_t QueryMove(ItemClient::IItem* dragged);
    void Drop(const FrameDragMsg& msg);
    void DropMove(ItemClient::IItem* dragged, int32_t effect);
    void Salvage(ItemClient::IItem* tool);
    void SalvageNow(ItemClient::IItem* tool);

    IItemSlotFrameNotify* Notify() const { return static_cast<IItemSlotFrameNotify*>(GetNotify()); }
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // Where the button went down. A drag starts once the squared distance from here is over 10, so
    // the point has to be kept until the pointer moves.
    Vec2 m_pressPoint = {0.0f, 0.0f};
    uint32_t m_state = 0;
    // The inventory and the item belong to others; the slot only points at them and relies on the
    // callbacks to learn when they go.
    CharClient::IInventory* m_inventory = nullptr;
    ItemClient::IItem* m_item = nullptr;
    uint32_t m_slotIndex = 0xFFFFFFFFu;
    uint32_t m_locationType = ITEM_SLOT_UNBOUND;
    uint32_t m_filterFlags = 0;
    TFArray<wchar> m_itemName;
    ItemClient::IItem* m_pendingSalvageTool = nullptr;
    uint32_t m_overlayArt = 0;
    bool m_dragOver = false;
    // Kept beside the text control so that the colour last chosen can be read back through
    // GetRechargeColor.
    uint32_t m_rechargeColor = 0;
};

}  // namespace Ui::Inventory
