#pragma once
// Follows what the controlled player holds of each vendor currency: coins
// and items in the inventory, karma in the core stats, the account balance
// of the player.

#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"

namespace Ui::VendorDialog {

class CVndPurseWatch : public CharClient::IInventoryNotify,
                       public CharClient::ICoreStatsNotify,
                       public CharClient::IPlayerNotify {
public:
    void OnItemAdded(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t, uint32_t) override;
    void OnItemRemoved(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t) override;
    void OnCoinsChanged(CharClient::ICharacter*, uint32_t) override;
    void OnInventoryDestroyed(CharClient::ICharacter*) override;
    void OnKarmaChanged(CharClient::ICharacter*, uint32_t) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter*) override;
    void OnAccountCountersChanged(CharClient::CPlayer*) override;
    void OnPlayerDestroyed(CharClient::CPlayer*) override;

protected:
    // Watches the controlled character's player, if any; the label names
    // the watcher to the inventory.
    explicit CVndPurseWatch(const wchar* inventoryLabel);
    ~CVndPurseWatch() = default;
    void Unwatch();
    // What the player holds of the currency changed.
    virtual void PurseChanged(uint32_t currency) = 0;

    CharClient::IInventory* m_registeredInventory = nullptr;
    CharClient::ICoreStats* m_registeredCoreStats = nullptr;
    CharClient::CPlayer* m_registeredPlayer = nullptr;

private:
    const wchar* m_label;
};

}  // namespace Ui::VendorDialog
