/*
 * Declares the page as one frame that is also the listener for inventory, core stats and player
 * events. Other code can drive it through the small IInventoryPage interface, while the
 * notification overrides and frame handlers keep the display in step with the bound objects.
 */
#pragma once
// The inventory page: the body of an inventory window, with a name search
// box, the money and karma meters and the scrolled bag sections, for the
// character inventory (location 3) or the account storage (location 4).

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"

namespace Ui::Inventory {

class CBagContainerFrame;

// Serve as child codes at creation, in Child() lookups and when matching notifications, so each
// value must stay unique within the page.
enum : int32_t {
    INVENTORY_PAGE_CHILD_SEARCH = 0,
    INVENTORY_PAGE_CHILD_VIEW = 1,
    INVENTORY_PAGE_CHILD_MONEY = 2,
    INVENTORY_PAGE_CHILD_KARMA = 3,
};

// Upper limit, not a fixed size: content 180 wide gives a box of 180, content 400 wide gives 250.
constexpr float INVENTORY_PAGE_SEARCH_WIDTH = 250.0f;

class IInventoryPage {
public:
    virtual void ScrollToBag(uint32_t bagIndex) = 0;
    virtual void SetPlayer(CharClient::CPlayer* player) = 0;
    virtual void SetLocationType(uint32_t locationType) = 0;

protected:
    // Protected and non-virtual, so a page cannot be deleted through this interface.
    ~IInventoryPage() = default;
};

class CInventoryPage final : public TFrame<CInventoryPage, IInventoryPage>,
                             public CharClient::IInventoryNotify,
                             public CharClient::ICoreStatsNotify,
                             public CharClient::IPlayerNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void ScrollToBag(uint32_t bagIndex) override;
    void SetPlayer(CharClient::CPlayer* player) override;
    void SetLocationType(uint32_t locationType) override;

    CBagContainerFrame* GetContainer() const;

    void OnCoinsChanged(CharClient::ICharacter* character, uint32_t oldCoins) override;
    void OnItemDefNotice(CharClient::ICharacter* character, const Content::CItemDef* itemDef) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnKarmaChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    void OnBankCoinsChanged(CharClient::CPlayer* player) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;

private:
    // Looks the frame up on each call, so no child ids are stored.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Unregister();
    void RefreshMoney();
    void OnSearchChanged();

    // Not owned. Taken from m_player in SetPlayer, and both are cleared together in Unregister.
    CharClient::ICharacter* m_character = nullptr;
    CharClient::CPlayer* m_player = nullptr;
    // Starts at a value that is neither accepted location, so the first SetLocationType call is
    // never mistaken for a repeat and RefreshMoney does nothing before it.
    uint32_t m_locationType = 7;
};

}  // namespace Ui::Inventory
