#pragma once
// The inventory bag slot: one sidebar entry of the inventory window showing
// the bag of one bag slot. A click scrolls the page to the bag's section;
// items dropped on it go into that bag, bags dropped on it are equipped or
// exchanged, and its bag can be dragged out.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"

namespace Ui::Inventory {

// Control message 71's record.
struct BagSlotBind {
    CharClient::ICharacter* character;
    uint32_t bagIndex;
    uint32_t attention;
};

enum : int32_t {
    BAG_SLOT_CHILD_IMAGE = 0,
    BAG_SLOT_CHILD_OVERLAY = 1,
    BAG_SLOT_CHILD_HOVER = 2,
    BAG_SLOT_CHILD_ATTENTION = 3,
};

constexpr uint32_t BAG_SLOT_ART_BACKGROUND = 143379;
constexpr float BAG_SLOT_SIZE = 44.0f;
constexpr uint32_t BAG_SLOT_MSG_BIND = 71;
constexpr uint32_t BAG_SLOT_TEXT_BAG = 47384;
constexpr uint32_t BAG_SLOT_TEXT_EMPTY = 48202;

class CBagSlotFrame final : public TCtlInstance<CBagSlotFrame>, public CharClient::IInventoryNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CBagSlotFrame>::Proc(hdr, p1, p2);
    }
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    uint32_t GetBagIndex() const { return m_bagIndex; }
    uint32_t GetOverlayArt() const { return m_overlayArt; }

    void OnBagChanged(CharClient::ICharacter* character, ItemClient::IItem* bagItem, uint32_t bagSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    void Bind(const BagSlotBind& bind);
    void Unregister();
    ItemClient::IItem* Bag() const;
    void RefreshImage();
    void RefreshOverlay();
    void ShowHoverText();
    int32_t DragQuery(ItemClient::IItem* dragged) const;
    void Drop(ItemClient::IItem* dragged, int32_t effect);

    uint32_t m_bagIndex = 0xFFFFFFFFu;
    bool m_pressed = false;
    Vec2 m_pressPoint = {0.0f, 0.0f};
    CharClient::IInventory* m_registeredInventory = nullptr;
    uint32_t m_overlayArt = 0;
    bool m_dragOver = false;
};

}  // namespace Ui::Inventory
