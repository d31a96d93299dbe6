/*
 * Drives the forge window through frame messages, the way the engine would, and checks the slots,
 * the cells and the bytes sent to the host. The fixture fills the bags with four swords, an axe
 * and an item that fits no entry, and registers entries that overlap on purpose. A test calls Open
 * first, since that sets the page and cell panel pointers the other helpers use. Drops are
 * simulated as a query followed by a drop that share one drag record, so flags written by the
 * target can be read back afterwards.
 */
#include "Game/Ui/Widgets/ArcaneForge/UiArcaneForge.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrContent.h"
#include "Game/ArcaneForge/ArcaneForgeTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

using namespace Ui::ArcaneForge;
using Ui::Inventory::MOUSE_OP_CODE_DRAG_INGREDIENT;
using Ui::Inventory::MOUSE_OP_EFFECT_MOVE;
using Ui::Inventory::MOUSE_OP_EFFECT_NONE;
using Ui::Inventory::MOUSE_OP_EFFECT_SWAP;
using Ui::Inventory::MouseOpDragIngredient;

constexpr uint32_t SWORD = 9;
constexpr uint32_t AXE = 1;
constexpr uint32_t RARE = 4;

// The game's host answers the forge rules with the forge module.
class CForgeHost final : public CharTest::CHost {
public:
    bool ForgeAccepts(const Content::IContentDef* entry, const Content::IContentDef* const* items) override {
        // The array carries no count, so the caller must pass four items; the loop reads items[0]
        // to items[3].
        const Content::CItemDef* defs[4];
        for (int i = 0; i < 4; ++i)
            defs[i] = Content::ContentDefCast<Content::CItemDef>(items[i]);
        return ArcaneForge::EntryMatches(Content::ContentDefCast<Content::CArcaneForgeEntryDef>(entry), defs, 4);
    }
};

// Holds the content, the bag items and the opened window that the tests share. Sword ids 10 to 13
// lie in bag slots 0 to 3, the axe (20) in slot 4 and the junk item (21) in slot 5, so tests that
// add items use higher slots.
class ForgeTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        // Set before Open, because the window decides from the content's entries which items get a
        // cell.
        ContentContextSet(&m_content);
        GiveBags({20});
        m_sword = m_content.Weapon(SWORD, RARE);
        m_axe = m_content.Weapon(AXE, RARE);
        // The attributes entry comes first; the exact one scores higher.
        m_content.Entry({m_content.IsWeapon(SWORD, RARE), m_content.IsWeapon(SWORD, RARE),
                         m_content.IsWeapon(SWORD, RARE), m_content.IsWeapon(SWORD, RARE)},
                        0x111);
        // Four copies of the sword match both this entry and the one above, so a lookup that
        // stopped at the first match would yield 0x111 instead of 0x222.
        m_content.Entry({m_content.IsItem(m_sword), m_content.IsItem(m_sword), m_content.IsItem(m_sword),
                         m_content.IsItem(m_sword)},
                        0x222);
        // No entry mixes swords and axes, so one sword in a slot is enough to rule the axe out.
        m_content.Entry({m_content.IsItem(m_axe), m_content.IsItem(m_axe), m_content.IsItem(m_axe),
                         m_content.IsItem(m_axe)},
                        0x333);
        for (uint32_t i = 0; i < 4; ++i)
            m_swords.push_back(Bag(10 + i, m_sword, i));
        m_axeItem = Bag(20, m_axe, 4);
        // No entry names this item, which makes it the case for an item without a cell.
        m_junk = Bag(21, m_content.Item(3, RARE), 5);
    }
    void TearDown() override {
        // The fixture goes down while the content is still set; only then is the context cleared,
        // as m_content dies with the test and the global must not point to it.
        CInventoryFixture::TearDown();
        ContentContextSet(nullptr);
        PrefResetForTest();
    }
    CharTest::CFakeItem* Bag(uint32_t id, const Content::CItemDef* def, uint32_t slot) {
        CharTest::CFakeItem* item = NewItem(id, def);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x904, 35, 0, &CArcaneForge::Proc, nullptr);
        // The dialog wraps the forge, so the forge is its page frame and not the frame that
        // CtlDialogCreate returns.
        m_forge = CArcaneForge::FromFrameId(CtlDialogGetPageFrame(m_dialog));
        ASSERT_NE(nullptr, m_forge);
        m_cells = m_forge->GetInventory();
        ASSERT_NE(nullptr, m_cells);
    }
    // Asks the slot what it would do with the item, then drops it there.
    int32_t DropOnSlot(uint32_t slot, ItemClient::IItem* item, uintptr_t* flags = nullptr) {
        MouseOpDragIngredient op = {0, item, nullptr};
        int32_t effect = 0;
        // The slot writes its answer through the pointer to effect, which starts at 0.
        FrameDragMsg query = {0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, 0, &effect, 0, 0};
        const FrameId frame = m_forge->GetSlot(slot)->ThisFrame();
        Send(frame, FRAME_MSG_DRAG_QUERY, &query);
        FrameDragMsg drop = {0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, effect, &effect, 0, 0};
        // Sent even when the query refused. The slot therefore has to leave its item alone on a
        // drop without an effect, and the refusal test relies on this.
        Send(frame, FRAME_MSG_DROP, &drop);
        if (flags)
            *flags = op.flags;
        return effect;
    }
    void PressCreate() {
        // Raises the button's click notification directly, so no mouse position or layout is
        // needed.
        FrameNotifyParent(FrameGetChild(m_forge->ThisFrame(), FORGE_CHILD_CREATE), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    float Opacity(const ItemClient::IItem* item) const {
        // A missing cell gives -1, which lies outside the opacity range, so a comparison with 1 or
        // with the dimmed value fails instead of passing by chance.
        CArcaneForgeInventoryItem* cell = m_cells->FindCell(item);
        return cell ? FrameGetOpacity(cell->ThisFrame()) : -1.0f;
    }

    ArcaneForgeTest::CForgeContent m_content;
    McTest::CRecordingMaterialCache m_cache;
    const Content::CItemDef* m_sword = nullptr;
    const Content::CItemDef* m_axe = nullptr;
    std::vector<CharTest::CFakeItem*> m_swords;
    CharTest::CFakeItem* m_axeItem = nullptr;
    CharTest::CFakeItem* m_junk = nullptr;
    CArcaneForge* m_forge = nullptr;
    CArcaneForgeInventory* m_cells = nullptr;
};

// Three swords must send nothing and the fourth must complete the request. The request names the
// higher scoring entry, followed by the item ids in slot order.
TEST_F(ForgeTest, FourSwordsRequestTheExactEntryWithTheirIds) {
    CForgeHost host;
    Open();
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, DropOnSlot(i, m_swords[i]));
    PressCreate();
    EXPECT_TRUE(host.sent.empty());
    DropOnSlot(3, m_swords[3]);
    PressCreate();
    ASSERT_EQ(1u, host.sent.size());
    const std::vector<uint8_t>& wire = host.sent[0];
    // Two leading bytes and five words of four bytes: 2 + 5 * 4 = 22.
    ASSERT_EQ(22u, wire.size());
    uint32_t words[5];
    // Copied because the words start at offset 2, where a direct uint32_t read would be
    // misaligned.
    std::memcpy(words, wire.data() + 2, sizeof(words));
    EXPECT_EQ(121, wire[0] | wire[1] << 8);
    EXPECT_EQ((std::vector<uint32_t>{0x222, 10, 11, 12, 13}), std::vector<uint32_t>(words, words + 5));
}

TEST_F(ForgeTest, CellsOfItemsThatCannotJoinAreDimmed) {
    Open();
    // The item no entry takes has no cell.
    EXPECT_EQ(nullptr, m_cells->FindCell(m_junk));
    // With empty slots the axe can still begin an entry of its own, so it is not dimmed yet.
    EXPECT_NEAR(1.0f, Opacity(m_axeItem), 0.001f);
    DropOnSlot(0, m_swords[0]);
    // The sword in the slot can't be added again, yet its cell stays at full opacity; dimming
    // marks items that don't fit, not those already used.
    EXPECT_NEAR(1.0f, Opacity(m_swords[0]), 0.001f);
    EXPECT_NEAR(1.0f, Opacity(m_swords[1]), 0.001f);
    EXPECT_NEAR(FORGE_DIMMED_OPACITY, Opacity(m_axeItem), 0.001f);
}

TEST_F(ForgeTest, SlotRefusesTheItemItOrAnotherSlotHolds) {
    Open();
    uintptr_t flags = 0;
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, DropOnSlot(0, m_swords[0], &flags));
    // A forge slot tells the source to keep its item.
    EXPECT_EQ(FORGE_DRAG_FLAG_TO_SLOT, flags & FORGE_DRAG_FLAG_TO_SLOT);
    EXPECT_NE(nullptr, m_cells->FindCell(m_swords[0]));
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, DropOnSlot(0, m_swords[0]));
    // An item may sit in one slot only; otherwise a single sword could fill several places of one
    // request.
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, DropOnSlot(1, m_swords[0]));
    EXPECT_EQ(nullptr, m_forge->GetSlot(1)->GetItem());
    // A filled slot takes another item in place of its own.
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, DropOnSlot(0, m_swords[1]));
    EXPECT_EQ(m_swords[1], m_forge->GetSlot(0)->GetItem());
}

// Slots and cells must let go of an item that is destroyed, without touching the slot that holds
// another item.
TEST_F(ForgeTest, DestroyedItemLeavesItsSlotAndItsCell) {
    Open();
    DropOnSlot(0, m_swords[0]);
    DropOnSlot(1, m_swords[1]);
    // The item leaves the bags, then goes away.
    ASSERT_TRUE(m_inventory->RemoveItem(m_swords[0]));
    // Observers that go with an earlier one are not called.
    std::vector<ItemClient::IItemNotify*>& observers = m_swords[0]->observers;
    // Walks a copy, because observers take themselves off the live list during the call. Looking
    // each one up in the live list skips those that have gone in the meantime.
    for (ItemClient::IItemNotify* observer : std::vector<ItemClient::IItemNotify*>(observers))
        if (std::find(observers.begin(), observers.end(), observer) != observers.end())
            observer->OnItemDestroyed(m_swords[0]);
    EXPECT_EQ(nullptr, m_forge->GetSlot(0)->GetItem());
    EXPECT_EQ(m_swords[1], m_forge->GetSlot(1)->GetItem());
    EXPECT_EQ(nullptr, m_cells->FindCell(m_swords[0]));
    // An observer left here would mean that a slot or cell still listens to an item that no longer
    // exists.
    EXPECT_TRUE(m_swords[0]->observers.empty());
}

TEST_F(ForgeTest, CellsFollowItemsInAndOutOfTheBags) {
    Open();
    CharTest::CFakeItem* late = NewItem(30, m_sword);
    // The window is already open, so the cell can only come from the inventory notification, not
    // from the first fill.
    ASSERT_TRUE(m_inventory->AddInventoryItem(late, 7, 0));
    EXPECT_NE(nullptr, m_cells->FindCell(late));
    m_inventory->RemoveItem(late);
    EXPECT_EQ(nullptr, m_cells->FindCell(late));
}

// Dragging one cell onto another swaps their items; the source takes the
// target's item when the drag ends.
TEST_F(ForgeTest, CellOntoCellSwapsItems) {
    Open();
    CArcaneForgeInventoryItem* source = m_cells->FindCell(m_swords[0]);
    CArcaneForgeInventoryItem* target = m_cells->FindCell(m_axeItem);
    // The same record goes through query, drop and end, so what the target writes into it reaches
    // the source.
    MouseOpDragIngredient op = {0, m_swords[0], nullptr};
    int32_t effect = 0;
    FrameDragMsg query = {0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, 0, &effect, 0, 0};
    Send(target->ThisFrame(), FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(MOUSE_OP_EFFECT_SWAP, effect);
    FrameDragMsg done = {0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, effect, &effect, 0, 0};
    // The drop comes before the drag end: the target has to take the sword and hand over its axe
    // before the source can pick the axe up.
    Send(target->ThisFrame(), FRAME_MSG_DROP, &done);
    Send(source->ThisFrame(), FRAME_MSG_DRAG_END, &done);
    EXPECT_EQ(m_swords[0], target->GetItem());
    EXPECT_EQ(m_axeItem, source->GetItem());
}

TEST_F(ForgeTest, TheInventoryFillsTheLeftColumnAndSlotsAndButtonStandRightOfIt) {
    Open();
    const FrameId forge = m_forge->ThisFrame();
    EXPECT_NEAR(900.0f, FrameGetNativeSize(forge).x, 0.01f);
    EXPECT_NEAR(700.0f, FrameGetNativeSize(forge).y, 0.01f);
    // A second forge without a dialog around it, so its rectangle is exactly the native size and
    // the expected numbers can be read off directly.
    const FrameId frame = FrameCreate(parent, 0x10, 9, &CArcaneForge::Proc, nullptr);
    FrameSetPlacement(frame, {0.0f, 0.0f}, {900.0f, 700.0f});
    // Runs a frame between placing the window and reading the rectangles of its children.
    Frame();
    const RectF self = FrameGetRect(frame);
    auto at = [&](int32_t code) {
        const RectF r = FrameGetRect(FrameGetChild(frame, code));
        // Makes the rectangle relative to the forge's own corner, so the parent's position does
        // not matter.
        return RectF{r.x0 - self.x0, r.y0 - self.y0, r.x1 - self.x0, r.y1 - self.y0};
    };
    const RectF inventory = at(FORGE_CHILD_INVENTORY);
    EXPECT_NEAR(0.0f, inventory.x0, 0.01f);
    EXPECT_NEAR(350.0f, inventory.x1, 0.01f);
    EXPECT_NEAR(0.0f, inventory.y0, 0.01f);
    EXPECT_NEAR(700.0f, inventory.y1, 0.01f);
    // Slots from 140 right of the column and 200 below the top, 5 apart.
    for (int32_t i = 0; i < 4; ++i) {
        const RectF slot = at(FORGE_CHILD_SLOT_FIRST + i);
        // 350 + 140 = 490 for the first slot, then steps of 59: 549, 608 and 667.
        EXPECT_NEAR(490.0f + i * (FORGE_CELL_SIZE + 5.0f), slot.x0, 0.01f) << i;
        // Y grows upwards, so y1 is the top edge: 700 - 200 = 500.
        EXPECT_NEAR(500.0f, slot.y1, 0.01f) << i;
        EXPECT_NEAR(FORGE_CELL_SIZE, slot.x1 - slot.x0, 0.01f) << i;
    }
    const RectF button = at(FORGE_CHILD_CREATE);
    EXPECT_NEAR(490.0f, button.x0, 0.01f);
    // The button's top edge is 300 below the top of the window, 700 - 300 = 400, and 100 below
    // that of the slots.
    EXPECT_NEAR(400.0f, button.y1, 0.01f);
    FrameDestroy(frame);
}

TEST_F(ForgeTest, ACellDragStartsPastThreeUnitsAndAMoveOntoAnEmptyCellEmptiesTheSource) {
    Open();
    CArcaneForgeInventoryItem* source = m_cells->FindCell(m_swords[0]);
    ASSERT_NE(nullptr, source);
    const FrameId cell = source->ThisFrame();
    Mouse(cell, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10.0f, 10.0f);
    Mouse(cell, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 12.0f, 12.0f);  // 8 squared
    EXPECT_EQ(0u, FrameDragGetType());
    Mouse(cell, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 13.0f, 10.0f);  // 9 squared
    EXPECT_EQ(MOUSE_OP_CODE_DRAG_INGREDIENT, FrameDragGetType());
    // Ends the running drag, so that the next check for type 0 speaks about the new press alone.
    FrameDragCancel();
    // A release forgets the press.
    Mouse(cell, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10.0f, 10.0f);
    Mouse(cell, FRAME_MSG_MOUSE_UP, 0, true, 0, 10.0f, 10.0f);
    // 20 units each way is 800 squared, far past the limit of 9, so only the forgotten press can
    // keep the drag from starting.
    Mouse(cell, FRAME_MSG_MOUSE_MOVE, 0, true, 0, 30.0f, 30.0f);
    EXPECT_EQ(0u, FrameDragGetType());

    // Onto a forge slot the source keeps its item; onto an empty cell it
    // gives it up; onto its own cell nothing happens unless bit 0 is set.
    for (const auto& [flags, effect, kept] : {std::tuple{FORGE_DRAG_FLAG_TO_SLOT, MOUSE_OP_EFFECT_MOVE, true},
                                              std::tuple{uintptr_t{0}, MOUSE_OP_EFFECT_MOVE, false},
                                              std::tuple{uintptr_t{0}, MOUSE_OP_EFFECT_NONE, true}}) {
        // Put back for each case, since the move onto an empty cell takes the item away.
        source->SetItem(m_swords[0]);
        MouseOpDragIngredient op = {flags, m_swords[0], nullptr};
        int32_t accept = effect;
        FrameDragMsg done = {0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, effect, &accept, 0, 0};
        Send(cell, FRAME_MSG_DRAG_END, &done);
        EXPECT_EQ(kept ? m_swords[0] : nullptr, source->GetItem()) << flags << " " << effect;
    }
    source->SetItem(m_swords[0]);
    for (const auto& [flags, effect] : {std::pair{uintptr_t{0}, MOUSE_OP_EFFECT_NONE}, std::pair{uintptr_t{1}, MOUSE_OP_EFFECT_MOVE}}) {
        MouseOpDragIngredient op = {flags, m_swords[0], nullptr};
        int32_t accept = 0;
        FrameDragMsg query = {0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, 0, &accept, 0, 0};
        // The cell is asked about the item it already holds. Without bit 0 it refuses; with the
        // bit it answers with a move.
        Send(cell, FRAME_MSG_DRAG_QUERY, &query);
        EXPECT_EQ(effect, accept) << flags;
    }
}

TEST_F(ForgeTest, AnItemLeavingTheBagsLosesItsCellAndComingBackGetsANewOneAtTheEnd) {
    Open();
    // Kept as a number, because the cell itself is gone once the item leaves the bags.
    const int32_t before = FrameGetChildCode(m_cells->FindCell(m_swords[0])->ThisFrame());
    // Gives the account storage slots, so that the move below has a place to go.
    m_inventory->SetAccountSlotCount(4);
    // The item still belongs to the character's inventory, but this location isn't one of the
    // bags, so the move counts as leaving.
    ASSERT_TRUE(m_inventory->MoveItem(m_swords[0], ConstItem::LOCATION_INVENTORY_ACCOUNT, 0));
    EXPECT_EQ(nullptr, m_cells->FindCell(m_swords[0]));
    ASSERT_TRUE(m_inventory->MoveItem(m_swords[0], ConstItem::LOCATION_INVENTORY, 9));
    const CArcaneForgeInventoryItem* back = m_cells->FindCell(m_swords[0]);
    ASSERT_NE(nullptr, back);
    // A higher child code means the new cell stands behind the old ones instead of returning to
    // its former place.
    EXPECT_GT(FrameGetChildCode(back->ThisFrame()), before);
    // Within the bags the cell stays as it is, and no second one is made.
    ASSERT_TRUE(m_inventory->MoveItem(m_swords[0], ConstItem::LOCATION_INVENTORY, 10));
    EXPECT_EQ(back, m_cells->FindCell(m_swords[0]));
    int cells = 0;
    // FindCell yields a single cell and could hide a duplicate, so the children are counted by
    // code. The few cells made here stay well below 64.
    for (int32_t code = 0; code < 64; ++code)
        if (const auto* cell = CArcaneForgeInventoryItem::FromFrameId(FrameGetChild(m_cells->ThisFrame(), code)))
            cells += cell->GetItem() == m_swords[0];
    EXPECT_EQ(1, cells);
}

}  // namespace
