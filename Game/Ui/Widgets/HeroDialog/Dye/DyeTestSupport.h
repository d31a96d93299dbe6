/*
 * Gives tests a fake game world for the dye code: constructing a CWorld installs it through
 * DyeWorldSet and destroying it sets that pointer back to null. One instance should therefore live
 * at a time, for as long as the tested code asks questions. The test writes item and channels
 * directly, and the equipment and dyeable channel answers follow from them, while the other
 * queries give fixed replies.
 */
#pragma once
// Test support of the dye widgets: the game side of one armour piece in one
// equipment slot, whose dyeable channels the test picks.

#include "Game/Ui/Services/DyeManager/DyeManager.h"

namespace DyeTest {

class CWorld final : public Ui::IDyeWorld {
public:
    explicit CWorld(uint32_t equipSlot) : m_equipSlot(equipSlot) { DyeWorldSet(this); }
    ~CWorld() override { DyeWorldSet(nullptr); }
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    Ui::Dye GetFirstUnlockedDye() override { return nullptr; }
    Ui::Dye GetNextUnlockedDye(Ui::Dye) override { return nullptr; }
    bool IsDyeUnlocked(CharClient::ICharacter*, Ui::Dye) override { return false; }
    bool HasInventory(CharClient::ICharacter*) override { return true; }
    void AddInventoryNotify(CharClient::ICharacter*, CharClient::IInventoryNotify*, const wchar*) override {}
    void RemoveInventoryNotify(CharClient::ICharacter*, CharClient::IInventoryNotify*, const wchar*) override {}
    ItemClient::IItem* GetEquippedItem(CharClient::ICharacter*, uint32_t slot) override {
        return slot == m_equipSlot ? item : nullptr;
    }
    void RequestDyeArmor(CharClient::ICharacter*, const Ui::Dye*, ItemClient::IItem*) override {}
    bool GetItemDyeIds(CharClient::ICharacter*, ItemClient::IItem*, uint32_t*) override { return false; }
    uint64_t GetModelKey() override { return 77; }
    uint32_t GetChannelMaterialClass(uint32_t, uint64_t, uint64_t) override { return 0; }
    // Bit n of channels answers for channel n: a mask of 5 makes channels 0 and 2 dyeable. The
    // channel must stay below 32.
    bool IsChannelDyeable(uint32_t channel, uint64_t, uint64_t) override { return (channels >> channel) & 1; }

    ItemClient::IItem* item = nullptr;
    uint32_t channels = 0;

private:
    uint32_t m_equipSlot;
};

}  // namespace DyeTest
