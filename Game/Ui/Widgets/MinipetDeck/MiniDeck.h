#pragma once
// The mini deck window: fifteen minipet slots of one mini deck item in
// three rows of five, filled, reordered and emptied by drag and drop and
// summoned by a double-click. The slots keep no copy of the deck: they ask
// its mini deck part whenever they draw and follow the deck item.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

struct FrameDragMsg;
struct FrameMouseMsg;

namespace Content {
struct CMinipetDef;
struct CMinipetBattleOrderDef;
}  // namespace Content

namespace Ui {

enum EMiniSlotType : uint32_t {
    MINI_SLOT_TYPE_ORDER = 0,
    MINI_SLOT_TYPE_PET = 1,
    MINI_SLOT_TYPES = 2,
};
constexpr uint32_t INVALID_MINI_SLOT = 0xFFFFFFFFu;
constexpr uint32_t MINI_DECK_SLOTS_PER_ROW = 5;

// The slot art (file ids).
enum : uint32_t {
    MINI_DECK_ART_SLOT = 157254,
    MINI_DECK_ART_DRAG_ACCEPTED = 157296,
    MINI_DECK_ART_DRAG_REFUSED = 157297,
    MINI_DECK_ART_HOVER_EMPTY = 157298,
    MINI_DECK_ART_HOVER_FILLED = 157299,
};

// The create record of a slot group: the slots from startSlotIndex up to,
// not including, endSlotIndex.
struct MiniDeckSlotGroupParams {
    ItemClient::IItem* deckItem;
    uintptr_t slotType;
    uintptr_t startSlotIndex;
    uintptr_t endSlotIndex;
};

// The create record of a slot.
struct MiniDeckSlotParams {
    ItemClient::IItem* deckItem;
    uintptr_t slotType;
    uintptr_t slotIndex;
};

class IMiniDeckDialogFrame {
protected:
    ~IMiniDeckDialogFrame() = default;
};
class IMiniDeckSlotGroupFrame {
protected:
    ~IMiniDeckSlotGroupFrame() = default;
};

class IMiniDeckSlotFrame {
public:
    virtual void CheckSlot() const = 0;
    virtual const Content::CMinipetBattleOrderDef* GetOrderDef() const = 0;
    virtual const Content::CMinipetDef* GetMinipetDef() const = 0;
    virtual uint32_t GetSlotType() const = 0;

protected:
    ~IMiniDeckSlotFrame() = default;
};

namespace MiniDeckDialog {

// Dialog children: the rows.
constexpr int32_t MINI_DECK_CHILD_FIRST_ROW = 2;

class CMiniDeckDialogFrame final : public TFrame<CMiniDeckDialogFrame, IMiniDeckDialogFrame>,
                                   public CDialogBase,
                                   public ItemClient::IItemNotify {
public:
    CMiniDeckDialogFrame() : CDialogBase(DIALOG_MINI_DECK) {}
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* GetDeck() const { return m_miniDeck; }

    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    ItemClient::IItem* m_miniDeck = nullptr;
};

class CMiniDeckSlotGroupFrame final : public TFrame<CMiniDeckSlotGroupFrame, IMiniDeckSlotGroupFrame>,
                                      public ItemClient::IItemNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* GetDeck() const { return m_deck; }

    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    ItemClient::IItem* m_deck = nullptr;
};

enum : int32_t {
    MINI_SLOT_CHILD_ICON = 0,
    MINI_SLOT_CHILD_OVERLAY = 1,
    MINI_SLOT_CHILD_TOOLTIP = 2,
};

class CMiniDeckSlotFrame final : public TFrame<CMiniDeckSlotFrame, IMiniDeckSlotFrame>, public ItemClient::IItemNotify {
public:
    void CheckSlot() const override;
    const Content::CMinipetBattleOrderDef* GetOrderDef() const override;
    const Content::CMinipetDef* GetMinipetDef() const override;
    uint32_t GetSlotType() const override { return m_slotType; }

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    ItemClient::IItem* GetDeck() const { return m_miniDeck; }
    uint32_t GetSlotIndex() const { return m_slotIndex; }
    bool IsPressed() const { return m_pressed; }

    void OnItemMiniDeckChanged(ItemClient::IItem* item) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    ItemClient::IItemMiniDeck* Deck() const { return m_miniDeck ? m_miniDeck->GetItemMiniDeck() : nullptr; }
    bool HasContent() const;
    // The slot's icon file; null without content or icon.
    const wchar* IconFile() const;
    void Refresh();
    void Tooltip();
    void MouseDown(const FrameMouseMsg& msg);
    void StartDrag();
    int32_t DragQuery(const FrameDragMsg& msg) const;
    void Drop(const FrameDragMsg& msg);

    ItemClient::IItem* m_miniDeck = nullptr;
    uint32_t m_slotType = MINI_SLOT_TYPES;
    uint32_t m_slotIndex = INVALID_MINI_SLOT;
    bool m_pressed = false;
    bool m_mouseOver = false;
    Vec2 m_pressPoint = {0.0f, 0.0f};
};

}  // namespace MiniDeckDialog
}  // namespace Ui
