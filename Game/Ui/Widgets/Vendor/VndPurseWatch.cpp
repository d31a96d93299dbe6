/*
 * Turns the separate callbacks of the controlled character's inventory, core stats and player into
 * the single PurseChanged hook, tagged with the currency concerned. The constructor registers with
 * all three sources or with none. Each registration ends on its own through its destroyed
 * callback, or together with the others through Unwatch, which an owner has to call because the
 * destructor does not.
 */
#include "Game/Ui/Widgets/Vendor/VndPurseWatch.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Widgets/Vendor/VndInt.h"
#include "Game/Vendor/VendorClientContext.h"

namespace Ui::VendorDialog {

// The label pointer is kept as given and passed again on unregistering, so the string must outlive
// the registration.
CVndPurseWatch::CVndPurseWatch(const wchar* inventoryLabel) : m_label(inventoryLabel) {
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    if (!character)
        return;
    CharClient::IInventory* inventory = character->GetInventory();
    CharClient::ICoreStats* coreStats = character->GetCoreStats();
    CharClient::CPlayer* player = character->IsPlayer() ? character->GetPlayer() : nullptr;
    // All three are checked before the first registration, so a failure leaves every pointer null
    // and nothing to undo.
    if (!inventory || !coreStats || !player) {
        LogPrintf(LOG_ERROR, "Vendor: controlled character without inventory, core stats or player");
        return;
    }
    m_registeredInventory = inventory;
    m_registeredCoreStats = coreStats;
    m_registeredPlayer = player;
    inventory->RegisterNotify(this, m_label);
    coreStats->RegisterNotify(this);
    player->RegisterNotify(this);
}

void CVndPurseWatch::Unwatch() {
    // The handlers ignore their argument and test their own pointer, so null will do and a second
    // call does nothing.
    OnInventoryDestroyed(nullptr);
    OnCoreStatsDestroyed(nullptr);
    OnPlayerDestroyed(nullptr);
}

void CVndPurseWatch::OnItemAdded(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t, uint32_t) {
    PurseChanged(VendorClient::VENDOR_CURRENCY_ITEM);
}

void CVndPurseWatch::OnItemRemoved(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t) {
    PurseChanged(VendorClient::VENDOR_CURRENCY_ITEM);
}

void CVndPurseWatch::OnCoinsChanged(CharClient::ICharacter*, uint32_t) {
    PurseChanged(VENDOR_CURRENCY_COINS);
}

void CVndPurseWatch::OnKarmaChanged(CharClient::ICharacter*, uint32_t) {
    PurseChanged(VENDOR_CURRENCY_KARMA);
}

void CVndPurseWatch::OnAccountCountersChanged(CharClient::CPlayer*) {
    PurseChanged(VENDOR_CURRENCY_BALANCE);
}

void CVndPurseWatch::OnInventoryDestroyed(CharClient::ICharacter*) {
    if (m_registeredInventory)
        m_registeredInventory->UnregisterNotify(this, m_label);
    m_registeredInventory = nullptr;
}

void CVndPurseWatch::OnCoreStatsDestroyed(CharClient::ICharacter*) {
    if (m_registeredCoreStats)
        m_registeredCoreStats->UnregisterNotify(this);
    m_registeredCoreStats = nullptr;
}

void CVndPurseWatch::OnPlayerDestroyed(CharClient::CPlayer*) {
    if (m_registeredPlayer)
        m_registeredPlayer->UnregisterNotify(this);
    m_registeredPlayer = nullptr;
}

}  // namespace Ui::VendorDialog
