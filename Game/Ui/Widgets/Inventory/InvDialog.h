#pragma once
// The inventory window: the page content of the inventory dialog, holding
// the button bar (used slots, sort, hero window) over the inventory page;
// the dialog's sidebar holds one bag slot per bag slot of the character.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace Ui::Inventory {

class CInventoryPage;

enum : int32_t {
    INVENTORY_DIALOG_CHILD_BUTTONS = 0,
    INVENTORY_DIALOG_CHILD_PAGE = 1,
};
enum : int32_t {
    BUTTON_BAR_CHILD_TEXT = 0,
    BUTTON_BAR_CHILD_SORT = 1,
    BUTTON_BAR_CHILD_HERO = 2,
};

constexpr uint32_t INVENTORY_DIALOG_TEXT_TITLE = 49244;
constexpr uint32_t BUTTON_BAR_TEXT_SLOTS = 48378;
constexpr uint32_t BUTTON_BAR_MSG_SET_INVENTORY = 71;

class IInventoryDialog {
public:
    virtual void SetPlayer(CharClient::CPlayer* player) = 0;

protected:
    ~IInventoryDialog() = default;
};

class CInventoryDialog final : public TFrame<CInventoryDialog, IInventoryDialog>,
                               public CharClient::IInventoryNotify,
                               public CDialogBase {
public:
    CInventoryDialog() : CDialogBase(DIALOG_INVENTORY) {}
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetPlayer(CharClient::CPlayer* player) override;
    CInventoryPage* GetPage() const;

    void OnBagSlotCountChanged(CharClient::ICharacter* character, uint32_t oldCount, uint32_t newCount) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    FrameId Dialog() const { return FrameGetParent(ThisFrame()); }
    void AddBagSlot(uint32_t bagIndex, uint32_t attention);

    CharClient::ICharacter* m_character = nullptr;
};

// The inventory dialog's page procedure.
int32_t InventoryDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::Inventory
