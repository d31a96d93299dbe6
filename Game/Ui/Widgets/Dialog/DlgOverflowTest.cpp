/*
 * Tests the overflow dialog on a fake character inventory. Items are placed in the overflow, the
 * dialog is opened, and then a button is pressed or the inventory changed directly, as a server's
 * answer would do. The results are the slot frames that remain, the messages and chat lines the
 * fake host recorded, and the positions after a layout. Opening clears that record, so items and
 * bags are set up first and only later traffic is compared.
 */
#include "Game/Ui/Widgets/Dialog/DlgOverflow.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using CharTest::CFakeItem;

class DlgOverflowTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        // Bags of 3 and 20 slots. Each bag takes up 20 indexes, so the usable ones are 0 to 2 and
        // 20 to 39.
        GiveBags({3, 20});
    }
    CFakeItem* Overflow(uint32_t id, uint32_t index, uint32_t quantity = 1) {
        CFakeItem* item = NewItem(id, m_defs.Material());
        // A quantity of 1 makes an item that does not stack, which exercises the dialog's fallback
        // of 1; larger quantities take the stack path.
        item->stackable = quantity > 1;
        item->quantity = quantity;
        EXPECT_TRUE(m_inventory->AddOverflowItem(item, index, ConstItem::LOCATION_INVENTORY));
        return item;
    }
    // Every usable slot but one: the first bag holds 3, the second 20.
    void FillBags(uint32_t except) {
        for (uint32_t slot = 0; slot < 40; ++slot) {
            if (slot != except && (slot < 3 || slot >= 20)) {
                // Ids start at 600 to stay apart from the overflow items, which the tests number
                // from 10.
                EXPECT_TRUE(m_inventory->AddInventoryItem(NewItem(600 + slot, m_defs.Material()), slot, 0));
            }
        }
    }
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x814, 37, 0, DlgOverflowProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_host.sent.clear();
        m_host.chatLines.clear();
    }
    // Returns overflow indexes, not child codes, and looks only at the first ten, which is enough
    // for the fullest test with its eight items.
    std::vector<int32_t> Slots() const {
        std::vector<int32_t> out;
        for (int32_t code = OVERFLOW_CHILD_FIRST_SLOT; code < OVERFLOW_CHILD_FIRST_SLOT + 10; ++code)
            if (FrameGetChild(m_page, code))
                out.push_back(code - OVERFLOW_CHILD_FIRST_SLOT);
        return out;
    }
    void Press(int32_t code) const {
        FrameNotifyParent(FrameGetChild(m_page, code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    // The sent messages as (id, first word, second word, third word).
    std::vector<std::vector<uint32_t>> Sent() const {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& wire : m_host.sent) {
            // The id is two bytes, low byte first.
            std::vector<uint32_t> words = {static_cast<uint32_t>(wire[0] | (wire[1] << 8))};
            // Whole four-byte words only, low byte first; a shorter tail is dropped. That suits
            // the discard message, while the move message ends in single bytes and is compared
            // raw. The top byte is widened to unsigned before the shift so that it cannot run into
            // the sign bit of an int.
            for (size_t at = 2; at + 4 <= wire.size(); at += 4)
                words.push_back(wire[at] | (wire[at + 1] << 8) | (wire[at + 2] << 16) | (uint32_t{wire[at + 3]} << 24));
            out.push_back(words);
        }
        return out;
    }
};

TEST_F(DlgOverflowTest, TheDialogRefusesToCloseWhileItemsRemainAndGoesWhenTheOverflowEmpties) {
    CFakeItem* a = Overflow(10, 0);
    // Index 1 stays empty but still gets a slot frame, hence the three slots below.
    CFakeItem* b = Overflow(11, 2);
    Open();
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), Slots());
    // A result of 0 means the close was refused. Escape is tried next because it reaches the page
    // by way of the dialog around it.
    EXPECT_EQ(0, FrameClose(m_dialog));
    FrameKeyMsg escape = {};
    escape.key = 9;
    Send(m_dialog, FRAME_MSG_KEY_DOWN, &escape);
    EXPECT_FALSE(Closing());
    ASSERT_TRUE(m_inventory->RemoveItem(a));
    EXPECT_EQ((std::vector<int32_t>{1, 2}), Slots());
    ASSERT_TRUE(m_inventory->RemoveItem(b));  // the overflow is empty
    EXPECT_FALSE(FrameIsValid(m_dialog));
}

TEST_F(DlgOverflowTest, AnItemAddedToTheOverflowRebuildsTheSlots) {
    Overflow(10, 0);
    Open();
    // Added while the dialog is open: the jump from index 0 to 3 must also create the empty slots
    // 1 and 2.
    Overflow(11, 3);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), Slots());
}

TEST_F(DlgOverflowTest, DiscardSendsEveryItemWithItsWholeStack) {
    Overflow(10, 0, 7);
    Overflow(11, 2);
    Open();
    Press(OVERFLOW_CHILD_DISCARD);
    // The stack goes with its quantity of 7, the item that does not stack with 1.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{CharClient::CHAR_CMSG_DISCARD_ITEM, 10, 7},
                                                   {CharClient::CHAR_CMSG_DISCARD_ITEM, 11, 1}}),
              Sent());
    EXPECT_FALSE(Closing());  // still refused until the server empties the overflow
}

TEST_F(DlgOverflowTest, MoveFillsTheFreeSlotsInOrderAndSaysWhenThereIsNoRoom) {
    Overflow(10, 0, 4);
    Overflow(11, 1);
    Overflow(12, 2);
    FillBags(21);  // one free slot, the second of the second bag
    Open();
    Press(OVERFLOW_CHILD_MOVE);
    // Item id, then quantity, location and slot as bytes.
    ASSERT_EQ(1u, m_host.sent.size());
    EXPECT_EQ((std::vector<uint8_t>{CharClient::CHAR_CMSG_MOVE_ITEM, 0, 10, 0, 0, 0, 4, 3, 21}), m_host.sent[0]);
    ASSERT_EQ(1u, m_host.chatLines.size());
    EXPECT_EQ(4u, m_host.chatLines[0].channel);
    EXPECT_EQ(6u, m_host.chatLines[0].kind);
    EXPECT_EQ(std::u16string(TextEncodeId(49338)), m_host.chatLines[0].text);
}

TEST_F(DlgOverflowTest, TheSlotsStandInRowsThatFitThreeHundredUnits) {
    for (uint32_t i = 0; i < 8; ++i)
        Overflow(10 + i, i);
    Open();
    const Vec2 size = FrameGetNativeSize(m_page);
    // Lays the page out at exactly its native size, so the measured size and the layout are
    // checked against each other.
    const FrameLayoutRec layout = {size.x, size.y, {0.0f, 0.0f, size.x, size.y}};
    Send(m_page, FRAME_MSG_LAYOUT, &layout);
    // 54-unit slots: five to a row (5 x 59 <= 300), centred.
    const Vec2 first = FrameGetPosition(FrameGetChild(m_page, OVERFLOW_CHILD_FIRST_SLOT));
    const Vec2 fifth = FrameGetPosition(FrameGetChild(m_page, OVERFLOW_CHILD_FIRST_SLOT + 4));
    // The sixth slot opens the second row. That row is 3 x 54 + 2 x 5 = 172 wide, so it starts 86
    // left of the middle.
    const Vec2 sixth = FrameGetPosition(FrameGetChild(m_page, OVERFLOW_CHILD_FIRST_SLOT + 5));
    EXPECT_FLOAT_NEAR(first.y, fifth.y);
    EXPECT_FLOAT_NEAR(4.0f * 59.0f, fifth.x - first.x);
    // The y axis points up, so the next row lies one slot and one gap lower: 54 + 5 = 59.
    EXPECT_FLOAT_NEAR(first.y - 59.0f, sixth.y);
    // The last row of three is centred.
    EXPECT_FLOAT_NEAR(size.x / 2.0f - 86.0f, sixth.x);
}

}  // namespace
