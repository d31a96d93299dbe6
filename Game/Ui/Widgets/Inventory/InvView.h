/*
 * Declares the interface through which a view is configured and the frame class that implements it
 * while listening to an inventory, to its owner's core stats and to its own slot frames. The
 * setters may be called in any order, since filtering waits for both an inventory and a range. The
 * observed objects are held by raw pointer and not owned; their destroyed notifications make the
 * view let go of them.
 */
#pragma once
// The inventory view: a grid of item slots over a contiguous range of one
// inventory location. It hides slots that fail its filter flags or search
// text and takes items dropped on its background into its first empty slot.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"

namespace Ui::Inventory {

constexpr float INVENTORY_VIEW_GAP = 5.0f;
constexpr float INVENTORY_VIEW_MARGIN = 5.0f;
// The upper bound for the last argument of SetRange in the account location, so the highest slot
// index there is 239.
constexpr uint32_t CHAR_INVENTORY_ACCOUNT_SLOTS_MAX = 240;

class IViewFrame {
public:
    // Empty slots are included as long as they pass the filter and no search text is set.
    virtual uint32_t GetVisibleCount() const = 0;
    virtual void SetInventory(CharClient::IInventory* inventory) = 0;
    // Covers first up to but not including last; calling it with new values rebuilds the slot
    // frames.
    virtual void SetRange(uint32_t first, uint32_t last, uint32_t locationType) = 0;
    virtual void SetFilterFlags(uint32_t flags) = 0;
    // Null or an empty string ends the search.
    virtual void SetSearchText(const wchar* text) = 0;

protected:
    // Protected and not virtual: a view cannot be deleted through this interface.
    ~IViewFrame() = default;
};

class CViewFrame final : public TFrame<CViewFrame, IViewFrame>,
                         public CharClient::IInventoryNotify,
                         public CharClient::ICoreStatsNotify,
                         public IItemSlotFrameNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetVisibleCount() const override { return m_visibleCount; }
    void SetInventory(CharClient::IInventory* inventory) override;
    void SetRange(uint32_t first, uint32_t last, uint32_t locationType) override;
    void SetFilterFlags(uint32_t flags) override;
    void SetSearchText(const wchar* text) override;

    // Takes an absolute slot index and returns null outside the range.
    CItemSlotFrame* GetSlot(uint32_t slotIndex) const;

    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnItemsSwapped(CharClient::ICharacter* character, uint32_t locationTypeA, uint32_t slotA,
                        uint32_t locationTypeB, uint32_t slotB) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    void OnItemSlotNameDecoded(IItemSlotFrame* slot) override;

private:
    bool InRange(uint32_t locationType, uint32_t slotIndex) const;
    bool Passes(ItemClient::IItem* item) const;
    void Refilter();
    void Drop(ItemClient::IItem* item);
    void Unregister();

    // Null whenever the inventory has no owner character or the owner has no stats.
    CharClient::ICoreStats* m_coreStats = nullptr;
    CharClient::IInventory* m_inventory = nullptr;
    uint32_t m_itemFilters = 0;
    // Holds the terminator too, so an active search has a count of at least 2.
    TFArray<wchar> m_searchText;
    // 0xFFFFFFFF in m_first means that no range has been set; Refilter, layout and measuring test
    // for it.
    uint32_t m_first = 0xFFFFFFFFu;
    uint32_t m_last = 0xFFFFFFFFu;
    uint32_t m_visibleCount = 0;
    uint32_t m_locationType = ITEM_SLOT_UNBOUND;
    // True only while Refilter is running its loop.
    bool m_refiltering = false;
};

}  // namespace Ui::Inventory
