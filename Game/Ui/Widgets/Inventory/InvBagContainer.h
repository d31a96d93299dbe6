#pragma once
// The bag container: the scrolled column of collapsible sections inside the
// inventory page, one per bag of the character inventory or one per 24-slot
// section of the account storage, each holding an inventory view over its
// slot range. The character's section states are kept in preference 5.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"

namespace Ui::Inventory {

class CViewFrame;

constexpr uint32_t BAG_CONTAINER_PREF_EXPANDED = 5;
constexpr uint32_t BAG_CONTAINER_STYLE_NO_PREF = 0x100;
constexpr uint32_t ACCOUNT_SECTION_SLOTS = 24;

class IBagContainerFrame {
public:
    virtual void GetBagRect(uint32_t bagIndex, RectF* rect) const = 0;
    virtual CViewFrame* GetBagView(uint32_t bagIndex) const = 0;
    virtual void ExpandBag(uint32_t bagIndex) = 0;
    virtual void SetPlayer(CharClient::CPlayer* player) = 0;
    virtual void SetLocationType(uint32_t locationType) = 0;

protected:
    ~IBagContainerFrame() = default;
};

class CBagContainerFrame final : public TFrame<CBagContainerFrame, IBagContainerFrame>,
                                 public CharClient::IInventoryNotify,
                                 public CharClient::IPlayerNotify {
public:
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void GetBagRect(uint32_t bagIndex, RectF* rect) const override;
    CViewFrame* GetBagView(uint32_t bagIndex) const override;
    void ExpandBag(uint32_t bagIndex) override;
    void SetPlayer(CharClient::CPlayer* player) override;
    void SetLocationType(uint32_t locationType) override;

    void OnBagChanged(CharClient::ICharacter* character, ItemClient::IItem* bagItem, uint32_t bagSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnBankTabCountChanged(CharClient::CPlayer* player) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;

private:
    uint32_t SectionCount() const;
    void AddSection(uint32_t index);
    void Rebuild();
    void Unregister();
    bool UsesPref() const;

    CharClient::IInventory* m_inventory = nullptr;
    uint32_t m_locationType = 7;
    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace Ui::Inventory
