#pragma once
// The dye layout: during a dye preview, the dyes put on each colour channel
// of each equipped armour piece (the current table) beside the dyes the
// pieces have (the saved table). Each change is painted onto the preview
// model at once; Apply sends the changed pieces to the game and waits for
// each to answer.

#include "Core/Collections/Array.h"
#include "Game/Char/CharInventory.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Services/DyeManager/DyeManager.h"
#include "Services/TagList/TagList.h"

namespace Ui {

class IDyeManager;

class IDyeLayoutNotify {
public:
    virtual void OnLayoutReverted() {}
    virtual void OnLayoutApplied() {}
    virtual void OnLayoutChanged() {}
    virtual void OnLayoutShutdown() {}

protected:
    ~IDyeLayoutNotify() = default;
};

class IDyeLayout {
public:
    virtual bool IsSlotChanged(uint32_t equipSlot) const = 0;
    virtual bool IsChanged() const = 0;
    virtual Dye GetDye(uint32_t equipSlot, uint32_t colorSlot) const = 0;
    virtual void Apply() = 0;
    virtual void RevertAll() = 0;
    virtual void RevertSlot(uint32_t equipSlot) = 0;
    virtual void RevertDye(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void SetDye(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void AddNotify(IDyeLayoutNotify* notify) = 0;
    virtual void RemoveNotify(IDyeLayoutNotify* notify) = 0;

protected:
    ~IDyeLayout() = default;
};

class CLayout final : public IDyeLayout, public ItemClient::IItemNotify, public CharClient::IInventoryNotify {
public:
    explicit CLayout(IDyeManager* manager) : m_manager(manager) { m_itemWaitList.SetGrowStep(64); }
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    bool IsSlotChanged(uint32_t equipSlot) const override;
    bool IsChanged() const override;
    Dye GetDye(uint32_t equipSlot, uint32_t colorSlot) const override;
    void Apply() override;
    void RevertAll() override;
    void RevertSlot(uint32_t equipSlot) override;
    void RevertDye(uint32_t equipSlot, uint32_t colorSlot) override;
    void SetDye(uint32_t equipSlot, uint32_t colorSlot) override;
    void AddNotify(IDyeLayoutNotify* notify) override;
    void RemoveNotify(IDyeLayoutNotify* notify) override;

    // The manager's calls.
    void Init();
    void BeginPreview(CharClient::ICharacter* character);
    void EndPreview();
    void Shutdown();

    // Items whose dye request waits for the game's answer (for tests).
    uint32_t GetWaitingCount() const { return m_itemWaitList.Count(); }

    // IItemNotify
    void OnItemColorsChanged(ItemClient::IItem* item) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;
    // IInventoryNotify
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    using Row = Dye[DYE_SLOT_COUNT];

    void ReadItemDyes(CharClient::ICharacter* character, uint32_t dyeSlot, ItemClient::IItem* item);
    void ClearItemPreview(ItemClient::IItem* item);
    // Removes a waiting item and stops listening to it; false when it was not waiting.
    bool EndWait(ItemClient::IItem* item);
    bool RowDiffers(uint32_t dyeSlot) const;

    IDyeManager* m_manager;
    TTagList<IDyeLayoutNotify> m_notifyList;
    Row m_current[DYE_EQUIP_SLOTS] = {};
    Row m_saved[DYE_EQUIP_SLOTS] = {};
    TFArray<ItemClient::IItem*> m_itemWaitList;
    CharClient::ICharacter* m_inventoryOwner = nullptr;
    uint32_t m_flags = 0;
};

}  // namespace Ui
