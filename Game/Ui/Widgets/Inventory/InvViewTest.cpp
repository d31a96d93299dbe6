/*
 * Tests a single inventory view by sending it the frame messages that the text service and the
 * mouse would cause. The fixture gives the character bags of 20 and 10 slots, so indices 0 to 29
 * are usable and 30 upwards are not. Put fills slots, Named delivers a decoded name, and Query and
 * Drop play the two halves of a drag. Results are read from the visibility of the child frames and
 * from the messages recorded in m_host.sent.
 */
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CharTest::CFakeItem;
using namespace Ui::Inventory;
using ConstItem::LOCATION_INVENTORY;

class InvViewTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        GiveBags({20, 10});
        m_id = FrameCreate(parent, 0x30, 4, &CViewFrame::Proc, nullptr);
        m_view = CViewFrame::FromFrameId(m_id);
        ASSERT_NE(nullptr, m_view);
        m_view->SetInventory(m_inventory);
        // Whatever was sent during setup is dropped, so the tests can count from zero.
        m_host.sent.clear();
    }
    CFakeItem* Put(uint32_t id, uint32_t slot) {
        CFakeItem* item = NewItem(id, m_defs.Material());
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }
    // The slot's decoded name, as the text service would give it.
    void Named(uint32_t slotIndex, const wchar* name) {
        CItemSlotFrame* slot = m_view->GetSlot(slotIndex);
        ASSERT_NE(nullptr, slot);
        const FrameTextMsgRec rec = {0, name};
        Send(slot->ThisFrame(), FRAME_MSG_TEXT, &rec);
    }
    // Returns child codes, which equal slot indices only when the range starts at 0. The loop ends
    // at the first missing child, which works because the codes have no gaps.
    std::vector<uint32_t> Shown() const {
        std::vector<uint32_t> out;
        for (int32_t code = 0; FrameGetChild(m_id, code); ++code)
            if (FrameIsShown(FrameGetChild(m_id, code)))
                out.push_back(static_cast<uint32_t>(code));
        return out;
    }
    int32_t Query(ItemClient::IItem* item) {
        const MouseOpMoveItem op = {0, item, 0};
        // The view writes its answer here through acceptOut. Both op and effect are locals, so the
        // message is good only for the duration of Send.
        int32_t effect = 0;
        FrameDragMsg msg = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, const_cast<MouseOpMoveItem*>(&op), 0, &effect, 0, 0};
        Send(m_id, FRAME_MSG_DRAG_QUERY, &msg);
        return effect;
    }
    void Drop(ItemClient::IItem* item) {
        const MouseOpMoveItem op = {0, item, 0};
        int32_t effect = MOUSE_OP_EFFECT_MOVE;
        // The effect is given both as the value and through acceptOut, since the view asserts that
        // the one it picks is a move.
        FrameDragMsg msg = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, const_cast<MouseOpMoveItem*>(&op), effect, &effect, 0, 0};
        Send(m_id, FRAME_MSG_DROP, &msg);
    }

    McTest::CRecordingMaterialCache m_cache;
    FrameId m_id = 0;
    CViewFrame* m_view = nullptr;
};

TEST_F(InvViewTest, RangeMakesOneSlotPerIndexWithinTheLimits) {
    m_view->SetRange(230, 240, ConstItem::LOCATION_INVENTORY_ACCOUNT);
    // 240 - 230 gives ten slots, so code 9 is the last one.
    EXPECT_NE(0u, FrameGetChild(m_id, 9));
    EXPECT_EQ(0u, FrameGetChild(m_id, 10));
    m_view->SetRange(0, 160, LOCATION_INVENTORY);
    EXPECT_NE(0u, FrameGetChild(m_id, 159));
    // The character limit is 160: as an exclusive end it is accepted, and 161 trips the assert.
    EXPECT_DEATH(m_view->SetRange(0, 161, LOCATION_INVENTORY), "last <= CHAR_INVENTORY_SLOTS_MAX");
}

TEST_F(InvViewTest, SearchHidesEmptySlotsAndNamesWithoutTheText) {
    Put(10, 0);
    Put(11, 1);
    Put(12, 2);
    m_view->SetRange(0, 5, LOCATION_INVENTORY);
    // Three items and two empty slots, all shown without a search.
    EXPECT_EQ(5u, m_view->GetVisibleCount());
    Named(0, u"Iron Ore");
    Named(1, u"Copper ore");
    // The capitals check that case is ignored: both names match, while the empty slots 3 and 4
    // drop out.
    m_view->SetSearchText(u"ORE");
    // Slot 2 still decodes its name: hidden until the name arrives.
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), Shown());
    Named(2, u"Pine Log");
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), Shown());
    // The same slot gets a second name that contains the text, and the view takes it in without
    // SetSearchText being called again.
    Named(2, u"Bog ore");
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), Shown());
    m_view->SetSearchText(u"");
    EXPECT_EQ(5u, m_view->GetVisibleCount());
}

TEST_F(InvViewTest, BackgroundDropMovesIntoTheFirstEmptyUsableSlot) {
    CFakeItem* own = Put(10, 3);
    CFakeItem* other = Put(11, 25);
    Put(12, 20);
    m_view->SetRange(20, 40, LOCATION_INVENTORY);
    // Its own range refuses; from another range it moves.
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, Query(own));
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(other));
    // Slot 20 is taken, so the first empty one is 21, the last byte of the expected message.
    Drop(own);
    // The whole stack (0) goes out as the inventory's quantity, 1.
    ASSERT_EQ(1u, m_host.sent.size());
    EXPECT_EQ((std::vector<uint8_t>{CharClient::CHAR_CMSG_MOVE_ITEM, 0, 10, 0, 0, 0, 1, LOCATION_INVENTORY, 21}),
              m_host.sent[0]);

    // Slots 30..39 lie beyond the second bag's ten: a full bag takes nothing.
    for (uint32_t slot = 21; slot < 30; ++slot)
        if (slot != 25)
            Put(100 + slot, slot);
    // Cleared so that the check below sees only what the second drop sends.
    m_host.sent.clear();
    Drop(own);
    EXPECT_TRUE(m_host.sent.empty());
}

}  // namespace
