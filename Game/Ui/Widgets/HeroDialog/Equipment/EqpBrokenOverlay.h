#pragma once
// The damaged-equipment warning of the HUD: shown while an armour piece of
// the controlled character is damaged or broken; its tooltip shows an armour
// figure tinted by each piece's state and two lines of text; a click opens
// the hero window.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"

namespace CharClient {
class CCharacter;
}

constexpr uint32_t EQP_ARMOR_PIECES = 7;
// Durability states of an equipped item; a slot without one counts as empty.
enum : uint32_t {
    EQP_DURABILITY_INTACT = 0,
    EQP_DURABILITY_DAMAGED = 1,
    EQP_DURABILITY_BROKEN = 2,
    EQP_DURABILITY_EMPTY = 3,
};
enum : int32_t {
    EQP_OVERLAY_CHILD_TOOLTIP = 0,
    EQP_OVERLAY_CHILD_ATTENTION = 1,
};
enum : int32_t {
    EQP_TOOLTIP_CHILD_FIGURE = 0,
    EQP_TOOLTIP_CHILD_TITLE = 1,
    EQP_TOOLTIP_CHILD_BODY = 2,
};

// The state of the armour piece (0 to 6) of the inventory.
uint32_t EqpArmorState(const CharClient::IInventory* inventory, uint32_t piece);
// Whether any armour piece is in that state.
bool EqpAnyArmorIn(const CharClient::IInventory* inventory, uint32_t state);
// The figure's tint (0xAARRGGBB) of a state.
uint32_t EqpArmorTint(uint32_t state);

namespace Ui::Equipment {

class IBrokenOverlay {
protected:
    ~IBrokenOverlay() = default;
};

class CBrokenOverlay final : public TFrame<CBrokenOverlay, IBrokenOverlay>,
                             public CharClient::IInventoryNotify,
                             public CharClient::ICharacterNotify {
public:
    ~CBrokenOverlay();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnItemBrokenStateChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t oldState,
                                  uint32_t newState) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    // Another outfit wears other armour.
    void OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) override;
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    CharClient::IInventory* Inventory() const;
    void Update();
    void Leave();

    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace Ui::Equipment

// The figure and the tooltip page (no create parameter).
int32_t EqpPaperDollProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t EqpBrokenTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
