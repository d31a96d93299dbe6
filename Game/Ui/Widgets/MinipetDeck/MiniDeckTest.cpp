/*
 * Drives the mini deck's dialog, slot groups and slots with hand-made frame messages and checks
 * what they ask of a recording deck and what they send to the host. The fixture puts a fake deck
 * behind item 77, and a test fills that deck's arrays before the slot is asked about its content.
 * Queries and drops are sent separately, so a drop test chooses the effect itself instead of
 * taking it from a query. Results are read from the deck's log, the host's sent messages, the
 * error log and the child frames.
 */
#include "Game/Ui/Widgets/MinipetDeck/MiniDeck.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::MiniDeckDialog;
using namespace Ui::Inventory;
using Ui::MINI_SLOT_TYPE_ORDER;
using Ui::MINI_SLOT_TYPE_PET;

// The id leads the sent message as two bytes, low byte first, so 50 arrives as 50, 0.
constexpr uint16_t MSG_SUMMON = 50;

// A deck whose slots the test fills; it records what it is asked.
class CFakeDeck final : public ItemClient::IItemMiniDeck {
public:
    const Content::CMinipetDef* GetMinipet(uint32_t index) const override {
        // The limits here and in GetOrder match the array sizes below, so an index past the end
        // reads as an empty slot.
        return index < 15 ? minipets[index] : nullptr;
    }
    const Content::CMinipetBattleOrderDef* GetOrder(uint32_t index) const override {
        return index < 20 ? orders[index] : nullptr;
    }
    // Only logs and reports success: the arrays stay as they were, so a slot's content does not
    // change after a drop. Item 5 dropped on slot 2 gives "place 5 at 2".
    bool PlaceMiniItem(ItemClient::IItem* miniItem, uint32_t index) override {
        log.push_back("place " + std::to_string(miniItem->GetId()) + " at " + std::to_string(index));
        return true;
    }
    // The log line reads source deck id, source slot, target slot, kind: slot 7 of deck 8 moved to
    // pet slot 2 gives "move 8:7 to 2 kind 1".
    bool MoveFromDeck(ItemClient::IItem* sourceDeck, uint32_t sourceIndex, uint32_t index, uint32_t kind) override {
        log.push_back("move " + std::to_string(sourceDeck->GetId()) + ":" + std::to_string(sourceIndex) + " to " +
                      std::to_string(index) + " kind " + std::to_string(kind));
        return true;
    }
    // A null entry is an empty slot. The definitions are borrowed from the test and must outlive
    // their use by the slots.
    const Content::CMinipetDef* minipets[15] = {};
    const Content::CMinipetBattleOrderDef* orders[20] = {};
    std::vector<std::string> log;
};

class MiniDeckTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        // Preferences are reset and initialised before the base fixture starts, and reset again
        // after it has shut down, so no preference carries over to the next test.
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        m_deckItem = NewItem(77, m_defs.Item(ConstItem::ITEM_TYPE_MINI_DECK, nullptr));
        // Links the recording deck to the item; the slots are given only the item and reach the
        // deck through it.
        m_deckItem->miniDeck = &m_deck;
        m_petItemDef = m_defs.Item(ConstItem::ITEM_TYPE_MINIPET, nullptr);
        m_petItemDef->m_FileIcon = {u"pet-icon", 0};
        m_pet.m_header.m_contentType = Content::CMinipetDef::TYPE;
        // A pet definition has no icon of its own here: it points to the item definition, which
        // carries the icon file.
        m_pet.m_Item.ptr = &m_petItemDef->m_header;
        m_order.m_header.m_contentType = Content::CMinipetBattleOrderDef::TYPE;
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    // The create record is a local, so it is valid only while FrameCreate runs. Slots made here
    // share child code 3 under one parent, so tests keep the returned id instead of looking the
    // slot up by code.
    FrameId MakeSlot(uint32_t slotType, uint32_t index) {
        const Ui::MiniDeckSlotParams params = {m_deckItem, slotType, index};
        const FrameId id = FrameCreate(parent, 0x30, 3, &CMiniDeckSlotFrame::Proc, &params);
        FrameSetPlacement(id, {0, 0}, {54, 54});
        return id;
    }
    int32_t Query(FrameId slot, uint32_t type, void* data) {
        // Starts at a value that none of the cases expects, so a query that leaves the effect
        // unwritten fails instead of passing as a refusal.
        int32_t effect = 99;
        FrameDragMsg msg = {0, 0, type, data, 0, &effect, 0, 0};
        Send(slot, FRAME_MSG_DRAG_QUERY, &msg, 0);
        return effect;
    }
    // Here the effect pointer carries an input, the outcome already agreed for the drag, whereas
    // in Query it receives the answer.
    void Drop(FrameId slot, uint32_t type, void* data, int32_t effect) {
        FrameDragMsg msg = {0, 0, type, data, 0, &effect, 0, 0};
        Send(slot, FRAME_MSG_DROP, &msg, 0);
    }

    McTest::CRecordingMaterialCache m_cache;
    CFakeDeck m_deck;
    CharTest::CFakeItem* m_deckItem = nullptr;
    Content::CItemDef* m_petItemDef = nullptr;
    Content::CMinipetDef m_pet{};
    Content::CMinipetBattleOrderDef m_order{};
};

TEST_F(MiniDeckTest, DialogShowsThreeRowsOfFiveTopRowFirstAndEmptiesWhenTheDeckGoes) {
    m_dialog = CtlDialogCreate(parent, 0x914, 34, 0, &CMiniDeckDialogFrame::Proc,
                               static_cast<ItemClient::IItem*>(m_deckItem));
    const FrameId page = CtlDialogGetPageFrame(m_dialog);
    ASSERT_NE(nullptr, CMiniDeckDialogFrame::FromFrameId(page));
    std::vector<uint32_t> indices;
    for (int32_t row = 0; row < 3; ++row) {
        const FrameId group = FrameGetChild(page, MINI_DECK_CHILD_FIRST_ROW + row);
        ASSERT_NE(0u, group);
        // Looks one child past the expected five, so a row with a sixth slot would add an index
        // and fail the comparison below.
        for (int32_t i = 0; i < 6; ++i)
            if (const auto* slot = CMiniDeckSlotFrame::FromFrameId(FrameGetChild(group, i)))
                indices.push_back(slot->GetSlotIndex());
    }
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}), indices);
    EXPECT_EQ(0u, FrameGetChild(page, MINI_DECK_CHILD_FIRST_ROW + 3));
    // Five slots of 54 with gaps of 5, margins of 5: 300 wide; rows 59 high and 30 more.
    const Vec2 size = FrameMeasureNativeSize(page, {1000, 1000});
    // Width is 5 x 54 for the slots, 4 x 5 for the gaps and 2 x 5 for the margins, 300 in all; the
    // height comes to 177 + 30 = 207.
    EXPECT_FLOAT_NEAR(300.0f, size.x);
    EXPECT_FLOAT_NEAR(3 * 59.0f + 30.0f, size.y);
    // The rows get their rectangles from layout, so the page needs a size and a frame has to run
    // before their positions are compared.
    FrameSetPlacement(page, {0, 0}, size);
    Frame();
    const float top = FrameGetRect(FrameGetChild(page, MINI_DECK_CHILD_FIRST_ROW)).y0;
    const float bottom = FrameGetRect(FrameGetChild(page, MINI_DECK_CHILD_FIRST_ROW + 2)).y0;
    EXPECT_GT(top, bottom);  // frame space grows upwards

    // The deck item goes: every observer lets go and the slots are gone.
    EXPECT_EQ(1u + 3u + 15u, m_deckItem->observers.size());
    // Works on a copy, because observers leave the item's list during the calls. One observer's
    // reaction can also remove others, as when a parent destroys its slots, so each is looked up
    // in the live list before it is called.
    const std::vector<ItemClient::IItemNotify*> observers = m_deckItem->observers;
    for (ItemClient::IItemNotify* observer : observers)
        if (std::find(m_deckItem->observers.begin(), m_deckItem->observers.end(), observer) !=
            m_deckItem->observers.end())
            observer->OnItemDestroyed(m_deckItem);
    EXPECT_TRUE(m_deckItem->observers.empty());
    EXPECT_EQ(0u, FrameGetChild(page, MINI_DECK_CHILD_FIRST_ROW));
}

// The range is half open, so 4 to 4 holds no slot. The height is then the bare gap of 5, not the
// 59 of a filled row.
TEST_F(MiniDeckTest, AnEmptyGroupHasNoSlotsAndOnlyItsGap) {
    const Ui::MiniDeckSlotGroupParams params = {m_deckItem, MINI_SLOT_TYPE_PET, 4, 4};
    const FrameId group = FrameCreate(parent, 0x30, 2, &CMiniDeckSlotGroupFrame::Proc, &params);
    EXPECT_EQ(0u, FrameGetChild(group, 0));
    const Vec2 size = FrameMeasureNativeSize(group, {500, 500});
    EXPECT_FLOAT_NEAR(0.0f, size.x);
    EXPECT_FLOAT_NEAR(5.0f, size.y);
}

TEST_F(MiniDeckTest, DragQueryAcceptsOnlyWhatFitsTheSlot) {
    CharTest::CFakeItem* petItem = NewItem(5, m_petItemDef);
    CharTest::CFakeItem* orderItem = NewItem(6, m_defs.Item(ConstItem::ITEM_TYPE_MINI_ORDER, nullptr));
    m_deck.minipets[1] = &m_pet;
    const FrameId empty = MakeSlot(MINI_SLOT_TYPE_PET, 0);
    const FrameId filled = MakeSlot(MINI_SLOT_TYPE_PET, 1);
    const FrameId orderSlot = MakeSlot(MINI_SLOT_TYPE_ORDER, 0);
    MouseOpMoveItem movePet = {0, petItem, 0}, moveOrder = {0, orderItem, 0};
    // The pet record names slot 1 of this same deck as its source, which is also the filled slot,
    // so one case below offers a slot its own pet and still expects a swap.
    MouseOpMini miniPet = {&m_pet, m_deckItem, 1}, miniOrder = {&m_order, m_deckItem, 3};
    // Two things decide the effect: the dragged kind must match the slot's type, and a deck entry
    // gives a move on an empty slot but a swap on a filled one. Applying an item is refused even
    // though the pet would fit.
    const struct {
        FrameId slot;
        uint32_t type;
        void* data;
        int32_t effect;
    } cases[] = {
        {empty, MOUSE_OP_CODE_MOVE_ITEM, &movePet, MOUSE_OP_EFFECT_MOVE},
        {empty, MOUSE_OP_CODE_MOVE_ITEM, &moveOrder, MOUSE_OP_EFFECT_NONE},
        {orderSlot, MOUSE_OP_CODE_MOVE_ITEM, &moveOrder, MOUSE_OP_EFFECT_MOVE},
        {orderSlot, MOUSE_OP_CODE_MOVE_ITEM, &movePet, MOUSE_OP_EFFECT_NONE},
        {empty, MOUSE_OP_CODE_MINI, &miniPet, MOUSE_OP_EFFECT_MOVE},
        {filled, MOUSE_OP_CODE_MINI, &miniPet, MOUSE_OP_EFFECT_SWAP},
        {filled, MOUSE_OP_CODE_MINI, &miniOrder, MOUSE_OP_EFFECT_NONE},
        {orderSlot, MOUSE_OP_CODE_MINI, &miniOrder, MOUSE_OP_EFFECT_MOVE},
        {empty, MOUSE_OP_CODE_APPLY_ITEM, &movePet, MOUSE_OP_EFFECT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.effect, Query(c.slot, c.type, c.data)) << "type " << c.type << " slot " << c.slot;
}

TEST_F(MiniDeckTest, DropsAskTheDeckAndNothingElse) {
    CharTest::CFakeItem* petItem = NewItem(5, m_petItemDef);
    // The drop handler looks at where the item lies, so the item needs an inventory location
    // before it can be placed.
    petItem->SetLocation({ConstItem::LOCATION_INVENTORY, nullptr, 3});
    CharTest::CFakeItem* other = NewItem(8, m_defs.Item(ConstItem::ITEM_TYPE_MINI_DECK, nullptr));
    m_deck.minipets[2] = &m_pet;
    const FrameId slot = MakeSlot(MINI_SLOT_TYPE_PET, 2);
    MouseOpMoveItem move = {0, petItem, 0};
    MouseOpMini mini = {&m_pet, other, 7};
    Drop(slot, MOUSE_OP_CODE_MOVE_ITEM, &move, MOUSE_OP_EFFECT_MOVE);
    Drop(slot, MOUSE_OP_CODE_MINI, &mini, MOUSE_OP_EFFECT_SWAP);
    Drop(slot, MOUSE_OP_CODE_MINI, &mini, MOUSE_OP_EFFECT_NONE);  // refused by the query: nothing
    // An item from outside the inventory kinds is logged, not placed.
    petItem->SetLocation({ConstItem::LOCATION_EQUIPMENT, nullptr, 0});
    Drop(slot, MOUSE_OP_CODE_MOVE_ITEM, &move, MOUSE_OP_EFFECT_MOVE);
    // Just two entries: neither the drop with no effect nor the one from equipment reached the
    // deck. Kind 1 is the pet slot type.
    EXPECT_EQ((std::vector<std::string>{"place 5 at 2", "move 8:7 to 2 kind 1"}), m_deck.log);
    EXPECT_EQ(1u, m_log.Count("sourceLocationType", LOG_ERROR));
    // Drops go through the deck part alone; the slot itself sends no message to the host.
    EXPECT_TRUE(m_host.sent.empty());
}

TEST_F(MiniDeckTest, PressesDragsAndDoubleClicks) {
    m_deck.minipets[4] = &m_pet;
    const FrameId empty = MakeSlot(MINI_SLOT_TYPE_PET, 3);
    const FrameId filled = MakeSlot(MINI_SLOT_TYPE_PET, 4);
    auto* emptySlot = CMiniDeckSlotFrame::FromFrameId(empty);
    auto* filledSlot = CMiniDeckSlotFrame::FromFrameId(filled);
    Mouse(empty, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 10);
    EXPECT_FALSE(emptySlot->IsPressed());
    // A filled slot ignores this press; it differs from the accepted one further down in passing 1
    // and 2 where that passes 0 and 1.
    Mouse(filled, FRAME_MSG_MOUSE_DOWN, 1, true, 2, 10, 10);
    EXPECT_FALSE(filledSlot->IsPressed());

    // A double-click summons from the deck and does not press.
    FrameMouseMsg dbl = {0, 1, 10, 10, 1, 1, 0};
    Send(filled, FRAME_MSG_MOUSE_DOWN, &dbl, 0);
    EXPECT_FALSE(filledSlot->IsPressed());
    ASSERT_EQ(1u, m_host.sent.size());
    EXPECT_EQ(MSG_SUMMON, m_host.sent[0][0] | (m_host.sent[0][1] << 8));
    // Seven bytes: the message id in two, the deck item's id 77 in four with the low byte first,
    // and the slot index 4 in one.
    EXPECT_EQ((std::vector<uint8_t>{MSG_SUMMON, 0, 77, 0, 0, 0, 4}), m_host.sent[0]);

    // A move of squared distance exactly 10 does not drag; a longer one does.
    Mouse(filled, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 10);
    EXPECT_TRUE(filledSlot->IsPressed());
    // From the press at (10, 10) this is 1 and 3 away: 1 + 9 = 10, which is still within the
    // limit.
    Mouse(filled, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 11, 13);
    EXPECT_TRUE(filledSlot->IsPressed());
    EXPECT_FALSE(FrameIsDragSource(filled));
    // Measured from the press point, not from the last move: 4 and 4 away gives 16 + 16 = 32, so
    // the drag starts and the press ends.
    Mouse(filled, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 14, 14);
    EXPECT_FALSE(filledSlot->IsPressed());
    EXPECT_TRUE(FrameIsDragSource(filled));
    EXPECT_EQ(static_cast<uint32_t>(MOUSE_OP_CODE_MINI), FrameDragGetType());
    Send(filled, FRAME_MSG_DRAG_OVER, 1, 0);
    // Its own icon is hidden while it is dragged.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(filled, MINI_SLOT_CHILD_ICON)));
    // The drag state is not tied to one frame, so it is ended here before the fixture tears the
    // slots down.
    FrameDragCancel();
}

TEST_F(MiniDeckTest, PointingAtAFilledSlotShowsItsTooltipAndOverlay) {
    Content::CSkillDef skill{};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    // The order definition leads to a skill, as the pet definition leads to an item, so both slot
    // types have something to show in a tooltip.
    m_order.m_Skill.ptr = &skill.m_header;
    m_deck.minipets[0] = &m_pet;
    m_deck.orders[0] = &m_order;
    // Gives an empty string both when the overlay child is missing and when it has no file, so the
    // checks need not tell these apart.
    const auto overlay = [](FrameId slot) {
        const auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(slot, MINI_SLOT_CHILD_OVERLAY));
        return image && image->GetFileName() ? std::u16string(image->GetFileName()) : std::u16string();
    };
    for (uint32_t type : {MINI_SLOT_TYPE_PET, MINI_SLOT_TYPE_ORDER}) {
        const FrameId slot = MakeSlot(type, 0);
        EXPECT_EQ(u"", overlay(slot));
        Send(slot, FRAME_MSG_MOUSE_OVER, 1, 0);
        EXPECT_NE(0u, FrameGetChild(slot, MINI_SLOT_CHILD_TOOLTIP)) << type;
        EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(Ui::MINI_DECK_ART_HOVER_FILLED), overlay(slot));
        Send(slot, FRAME_MSG_MOUSE_OVER, 0, 0);
        EXPECT_EQ(0u, FrameGetChild(slot, MINI_SLOT_CHILD_TOOLTIP));
        // Removed before the next pass, which creates its slot under the same child code.
        FrameDestroy(slot);
    }
    // Slot 1 has no pet, so pointing at it changes the overlay but creates no tooltip.
    const FrameId empty = MakeSlot(MINI_SLOT_TYPE_PET, 1);
    Send(empty, FRAME_MSG_MOUSE_OVER, 1, 0);
    EXPECT_EQ(0u, FrameGetChild(empty, MINI_SLOT_CHILD_TOOLTIP));
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(Ui::MINI_DECK_ART_HOVER_EMPTY), overlay(empty));
}

// Items come from the account and overflow too; a move-item drop takes only
// the move effect; a deck order dropped on an order slot moves as an order.
TEST_F(MiniDeckTest, DropsFromEveryInventoryKindAndOrdersMoveAsOrders) {
    CharTest::CFakeItem* petItem = NewItem(5, m_petItemDef);
    const FrameId slot = MakeSlot(MINI_SLOT_TYPE_PET, 2);
    const FrameId orderSlot = MakeSlot(MINI_SLOT_TYPE_ORDER, 6);
    MouseOpMoveItem move = {0, petItem, 0};
    for (uint32_t location : {ConstItem::LOCATION_INVENTORY_ACCOUNT, ConstItem::LOCATION_INVENTORY_OVERFLOW}) {
        petItem->SetLocation({location, nullptr, 0});
        Drop(slot, MOUSE_OP_CODE_MOVE_ITEM, &move, MOUSE_OP_EFFECT_MOVE);
    }
    // A swap makes no sense for an item that is not in a deck, so this drop leaves no third
    // "place" entry in the log.
    Drop(slot, MOUSE_OP_CODE_MOVE_ITEM, &move, MOUSE_OP_EFFECT_SWAP);
    MouseOpMini order = {&m_order, m_deckItem, 4};
    Drop(orderSlot, MOUSE_OP_CODE_MINI, &order, MOUSE_OP_EFFECT_MOVE);
    // The last entry moves slot 4 of deck 77 to slot 6 of the same deck; kind 0 is the order slot
    // type, taken from the slot that received the drop.
    EXPECT_EQ((std::vector<std::string>{"place 5 at 2", "place 5 at 2", "move 77:4 to 6 kind 0"}), m_deck.log);
    EXPECT_EQ(0u, m_log.Count("sourceLocationType", LOG_ERROR));
}

}  // namespace

