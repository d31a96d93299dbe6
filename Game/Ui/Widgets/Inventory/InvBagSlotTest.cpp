/*
 * Exercises the bag slot through the messages it would receive in the running interface. The
 * fixture equips two bags, creates a slot and binds it with the bind message. The tests then send
 * drag, drop and mouse messages and check the returned effects, the messages sent to the server,
 * the hover text and the notices that reach the parent.
 */
#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"

#include <gtest/gtest.h>

namespace {

using CharTest::CFakeItem;
using namespace Ui::Inventory;

class InvBagSlotTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        // Bag index 0 gets 15 slots and index 1 gets 20, so index 2 stays empty for the tests that
        // need an empty bag slot.
        GiveBags({15, 20});
        // Clears whatever the setup sent, so a test can count its own messages from zero.
        m_host.sent.clear();
    }
    FrameId NewSlot(uint32_t bagIndex, uint32_t attention = 0) {
        const FrameId id = FrameCreate(parent, 0x30, 20 + static_cast<int32_t>(bagIndex), &CBagSlotFrame::Proc, nullptr);
        const BagSlotBind bind = {m_character, bagIndex, attention};
        FrameSendMsg(id, BAG_SLOT_MSG_BIND, &bind, nullptr);
        return id;
    }
    // Puts the bag in an ordinary inventory slot rather than equipping it, so DragQuery treats it
    // as a replacement and not as a swap.
    CFakeItem* LooseBag(uint32_t id, int32_t size, uint32_t slot) {
        CFakeItem* bag = NewItem(id, m_defs.Bag(size));
        EXPECT_TRUE(m_inventory->AddInventoryItem(bag, slot, 0));
        return bag;
    }
    // Returns the effect the slot writes through acceptOut; the local variable keeps its initial 0
    // if the slot writes nothing.
    static int32_t Query(FrameId slot, ItemClient::IItem* dragged) {
        const MouseOpMoveItem op = {0, dragged, 0};
        int32_t effect = 0;
        FrameDragMsg msg = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, const_cast<MouseOpMoveItem*>(&op), 0, &effect, 0, 0};
        Send(slot, FRAME_MSG_DRAG_QUERY, &msg);
        return effect;
    }
    // An empty array gives an empty string, which avoids reading through its pointer.
    std::u16string Coded(FrameId text) const {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    McTest::CRecordingMaterialCache m_cache;
};

// A bag may be replaced by one of equal or more slots, never fewer.
TEST_F(InvBagSlotTest, BagDropsByTheirSize) {
    const FrameId slot = NewSlot(0);
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, Query(slot, LooseBag(30, 15, 1)));
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, Query(slot, LooseBag(31, 20, 2)));
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(slot, LooseBag(32, 10, 3)));
    // A bag from another bag slot swaps.
    EXPECT_EQ(MOUSE_OP_EFFECT_SWAP, Query(slot, m_inventory->GetBag(1)));

    CFakeItem* stack = NewItem(40, m_defs.Material());
    // Slot 24 lies in the second bag's block, 20 + 4, so the stack is dragged from another bag
    // into the first.
    ASSERT_TRUE(m_inventory->AddInventoryItem(stack, 24, 0));
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, Query(slot, stack));
    const MouseOpMoveItem op = {0, stack, 0};
    int32_t effect = MOUSE_OP_EFFECT_MOVE;
    FrameDragMsg drop = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, const_cast<MouseOpMoveItem*>(&op), effect, &effect, 0, 0};
    Send(slot, FRAME_MSG_DROP, &drop);
    // Exactly one message must go out, so a drop that sends its request twice fails here.
    ASSERT_EQ(1u, m_host.sent.size());
    EXPECT_EQ(CharClient::CHAR_CMSG_MOVE_ITEM, m_host.sent[0][0]);
}

TEST_F(InvBagSlotTest, EmptyBagSlotRefusesItemsAndSaysSoOnHover) {
    const FrameId slot = NewSlot(2);
    CFakeItem* stack = NewItem(40, m_defs.Material());
    ASSERT_TRUE(m_inventory->AddInventoryItem(stack, 0, 0));
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(slot, stack));
    Send(slot, FRAME_MSG_MOUSE_OVER, 1);
    const FrameId hover = FrameGetChild(slot, BAG_SLOT_CHILD_HOVER);
    ASSERT_NE(0u, hover);
    // The hover text sits inside a dialog, so it is reached through the dialog's page frame as
    // child 0.
    EXPECT_EQ(std::u16string(TextEncodeId(BAG_SLOT_TEXT_EMPTY)), Coded(FrameGetChild(CtlDialogGetPageFrame(hover), 0)));
}

TEST_F(InvBagSlotTest, ClickScrollsAndAMoveDragsTheBag) {
    const FrameId slot = NewSlot(1, 1);
    EXPECT_NE(0u, FrameGetChild(slot, BAG_SLOT_CHILD_ATTENTION));
    FrameMouseMsg press = {0, 0, 10, 10, 1, 1, 0};
    Send(slot, FRAME_MSG_MOUSE_DOWN, &press);
    // Press and release share the same point, which makes this a click and not a drag.
    Send(slot, FRAME_MSG_MOUSE_UP, &press);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(3u, notices.back().notifyId);
    EXPECT_EQ(1u, notices.back().value);

    Send(slot, FRAME_MSG_MOUSE_DOWN, &press);
    // Four units to the right give a squared distance of 16, enough to start the drag.
    FrameMouseMsg far = {0, 0, 14, 10, 1, 1, 0};
    Send(slot, FRAME_MSG_MOUSE_MOVE, &far);
    EXPECT_TRUE(FrameIsDragSource(slot));
    EXPECT_EQ(static_cast<uint32_t>(MOUSE_OP_CODE_MOVE_ITEM), FrameDragGetType());
    FrameDragCancel();
}

}  // namespace
