/*
 * Drives item slots with hand-built messages or posted pointer events and checks what they answer,
 * show and send. Items go straight into the fixture's inventory, slots bound to it pick them up,
 * and the resulting requests are read back as raw bytes from m_host.sent. Sending a request does
 * not carry it out, so later steps of a test still see the earlier contents. Small fakes stand in
 * for the vendor, the dialog creator and the collection manager. They are installed globally and
 * have to be taken out again before they go out of scope.
 */
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstTables.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/DialogManager/DialogMgrTestSupport.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Vendor/VendorClientContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using CharTest::CFakeItem;
using namespace Ui::Inventory;
using ConstItem::LOCATION_INVENTORY;

// Engine event ids of the mouse.
constexpr uint32_t EVENT_MOUSE_DOWN = 24;
constexpr uint32_t EVENT_MOUSE_MOVE = 26;
constexpr uint32_t EVENT_MOUSE_UP = 27;

// An open vendor that buys every item and records what it was sold.
class CBuyingVendor final : public VendorClient::IContext, public VendorClient::IVendorInstance {
public:
    // The object is both the context and the one vendor in it. Construction makes it the global
    // context and destruction clears that, so it must outlive the calls that look the vendor up.
    CBuyingVendor() { VendorClientContextSet(this); }
    ~CBuyingVendor() override { VendorClientContextSet(nullptr); }
    uint32_t GetCurrentServiceType() const override { return 0; }
    uint32_t GetCurrentTabIndex() const override { return 0; }
    AgentId GetAgentId() const override { return 0; }
    uint32_t GetInventoryEntryCount() const override { return 0; }
    const VendorClient::IVendorInventoryEntry* GetInventoryEntry(uint32_t) const override { return nullptr; }
    uint32_t GetItemFilterCount() const override { return 0; }
    uint32_t GetItemFilter(uint32_t) const override { return 0; }
    const VendorClient::IVendorInventoryEntry* FindEntryByItem(const ItemClient::IItem*) const override {
        return nullptr;
    }
    const VendorClient::IVendorInventoryEntry* FindEntry(const Content::CItemDef*, uint32_t) const override {
        return nullptr;
    }
    VendorClient::IVendorServiceInfo* GetServiceInfo(uint32_t) override { return nullptr; }
    // Follows the same flag as GetActiveVendor, so setting open to true makes a vendor appear that
    // accepts the item, with no need to rebuild the slot.
    bool CanSellItem(const ItemClient::IItem*) const override { return open; }
    void Buy(const Content::CItemDef*, uint32_t, uint32_t) override {}
    void BuyBack(ItemClient::IItem*) override {}
    void SelectTab(uint32_t, uint32_t) override {}
    void Sell(ItemClient::IItem* item) override { sold.push_back(item); }
    bool IsTransactionPending() const override { return false; }
    void AddNotify(VendorClient::IVendorInstanceNotify*) override {}
    void RemoveNotify(VendorClient::IVendorInstanceNotify*) override {}
    void CloseVendor() override {}
    void GameLeft() override {}
    // Null while closed, which is how a slot finds that there is nobody to sell to.
    VendorClient::IVendorInstance* GetActiveVendor() override { return open ? this : nullptr; }
    void AddNotify(VendorClient::IVendorContextNotify*) override {}
    void RemoveNotify(VendorClient::IVendorContextNotify*) override {}

    bool open = false;
    std::vector<ItemClient::IItem*> sold;
};

// Adds one set of bags, stacks and bound slots to the inventory fixture, plus helpers that build
// the drag messages by hand. Query and DropOn skip the pointer altogether, so a test can check an
// answer without laying out a drag.
class InvItemSlotTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        GiveBags({20});
        // Drops whatever the setup sent, so the message counts in the tests start from zero.
        m_host.sent.clear();
    }
    CFakeItem* Stack(uint32_t id, const Content::CItemDef* def, uint32_t slot, uint32_t quantity) {
        // The item is filled in before it is added, so a slot already bound to this position sees
        // the final quantity in its first notice.
        CFakeItem* item = NewItem(id, def);
        item->stackable = true;
        item->quantity = quantity;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }
    // A slot of the first bag, its lower left corner at (x, y).
    CItemSlotFrame* Slot(uint32_t index, float x, float y) {
        // The child code is 10 plus the slot index, so FrameGetChild(parent, 10) finds the frame
        // for slot 0. Two slots for the same index would clash under one parent.
        const FrameId id = FrameCreate(parent, 0x30, 10 + static_cast<int32_t>(index), &CItemSlotFrame::Proc, nullptr);
        FrameSetPlacement(id, {x, y}, {ITEM_SLOT_SIZE, ITEM_SLOT_SIZE});
        CItemSlotFrame* slot = CItemSlotFrame::FromFrameId(id);
        EXPECT_NE(nullptr, slot);
        if (slot)
            slot->SetLocation(m_inventory, index, LOCATION_INVENTORY);
        return slot;
    }
    // Sends the query and returns what the slot wrote through the effect pointer. The result
    // starts at NONE, so a slot that ignores the message reads as a refusal.
    static int32_t Query(CItemSlotFrame* target, ItemClient::IItem* dragged) {
        const MouseOpMoveItem op = {0, dragged, 0};
        int32_t effect = MOUSE_OP_EFFECT_NONE;
        // The message carries its data as a non-const pointer, hence the cast. The operation
        // itself is a const local, so the receiver may read it only during the call and must not
        // write to it.
        FrameDragMsg msg = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, const_cast<MouseOpMoveItem*>(&op), 0, &effect, 0, 0};
        Send(target->ThisFrame(), FRAME_MSG_DRAG_QUERY, &msg);
        return effect;
    }
    // The caller chooses the effect and no query is made first. Here the effect goes in by value
    // as well, in the field that Query leaves at 0.
    static void DropOn(CItemSlotFrame* target, ItemClient::IItem* dragged, int32_t effect) {
        const MouseOpMoveItem op = {0, dragged, 0};
        FrameDragMsg msg = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, const_cast<MouseOpMoveItem*>(&op), effect, &effect, 0, 0};
        Send(target->ThisFrame(), FRAME_MSG_DROP, &msg);
    }
    // The pointer at a point of the 1024 x 768 root, in UI units.
    void Pointer(uint32_t event, float x, float y, int32_t button = 0, uint32_t buttons = 0) {
        // PostMouse takes fractions of the root, so 128 across becomes 0.125. The points used near
        // the drag threshold, such as 129 / 768, are exact in binary, which keeps the distances
        // exact too.
        ui.PostMouse(event, button, x / 1024.0f, y / 768.0f, buttons);
    }
    // Builds the expected move request: two bytes of message id, four of item id with the low byte
    // first, then one byte each for quantity, location and slot. Move(10, 155, 1) ends in 10, 0,
    // 0, 0, 155, the location and 1. Ids and quantities above 255 would be cut off by the casts,
    // so tests must stay below that.
    std::vector<uint8_t> Move(uint32_t itemId, uint32_t quantity, uint32_t slot) const {
        return {CharClient::CHAR_CMSG_MOVE_ITEM, 0, static_cast<uint8_t>(itemId), 0, 0, 0,
                static_cast<uint8_t>(quantity), LOCATION_INVENTORY, static_cast<uint8_t>(slot)};
    }

    // A member rather than a local, so it exists before SetUp runs and lasts until after TearDown.
    McTest::CRecordingMaterialCache m_cache;
};

// Covers the five answers to a dragged stack of 200. A stack holds at most 255, so 100 of the same
// item leaves room, 255 leaves none, and a different item cannot merge however small its stack is.
TEST_F(InvItemSlotTest, MoveQueryMergesSwapsOrRefuses) {
    const Content::CItemDef* potion = m_defs.Material();
    CFakeItem* dragged = Stack(10, potion, 0, 200);
    CFakeItem* target = Stack(11, potion, 1, 100);
    CFakeItem* full = Stack(12, potion, 2, 255);
    CFakeItem* other = Stack(13, m_defs.Material(), 3, 5);
    CItemSlotFrame* self = Slot(0, 0, 0);
    CItemSlotFrame* onto = Slot(1, 60, 0);
    CItemSlotFrame* onFull = Slot(2, 120, 0);
    CItemSlotFrame* onOther = Slot(3, 180, 0);
    CItemSlotFrame* empty = Slot(4, 240, 0);
    (void)target, (void)full, (void)other;
    EXPECT_EQ(MOUSE_OP_EFFECT_MERGE, Query(onto, dragged));
    EXPECT_EQ(MOUSE_OP_EFFECT_SWAP, Query(onFull, dragged));
    EXPECT_EQ(MOUSE_OP_EFFECT_SWAP, Query(onOther, dragged));
    // Slot 0 holds the dragged stack itself, so there is nothing to do.
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(self, dragged));
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, Query(empty, dragged));

    // A merge moves only what the target stack has room for.
    DropOn(onto, dragged, MOUSE_OP_EFFECT_MERGE);
    DropOn(empty, dragged, MOUSE_OP_EFFECT_MOVE);
    ASSERT_EQ(2u, m_host.sent.size());
    // The target holds 100 of at most 255, so 155 of the 200 are asked for and 45 would stay
    // behind.
    EXPECT_EQ(Move(10, 155, 1), m_host.sent[0]);
    // Still the full 200: the merge above was only requested, and the local stack has not shrunk.
    EXPECT_EQ(Move(10, 200, 4), m_host.sent[1]);
}

// The filter judges the dragged item as well as deciding which items a slot shows, so a move that
// an unfiltered empty slot would take can be refused.
TEST_F(InvItemSlotTest, FilteredSlotRefusesWhatItDoesNotTake) {
    CFakeItem* dragged = Stack(10, m_defs.Material(), 0, 1);
    CItemSlotFrame* trophies = Slot(4, 0, 0);
    // The slot is empty and the empty flag is set, yet the material is refused: that flag lets
    // through a missing item, not an item dragged onto an empty slot.
    trophies->SetFilterFlags(ITEM_FILTER_TROPHY | ITEM_FILTER_EMPTY);
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(trophies, dragged));
    trophies->SetFilterFlags(ITEM_FILTER_CRAFTING_MATERIAL);
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, Query(trophies, dragged));
    // With no item, a filter that names only a kind fails, while no filter at all or one with the
    // empty flag passes.
    EXPECT_FALSE(ItemPassesFilter(nullptr, ITEM_FILTER_TROPHY, m_inventory));
    EXPECT_TRUE(ItemPassesFilter(nullptr, 0, m_inventory));
    EXPECT_TRUE(ItemPassesFilter(nullptr, ITEM_FILTER_EMPTY, m_inventory));
}

// The pointer must move more than the square root of ten units from the
// press point before a drag starts; the drop on another slot moves there.
TEST_F(InvItemSlotTest, DragStartsPastTheThresholdAndDropsOnTheTarget) {
    Stack(10, m_defs.Material(), 0, 3);
    // The slot is 54 units square, so this one covers 100 to 154 across and 99 to 153 up, and the
    // press at (128, 129) falls inside. The second covers 300 to 354, which takes in the drop
    // point at (320, 120).
    Slot(0, 100, 99);
    Slot(1, 300, 99);
    Frame();
    Pointer(EVENT_MOUSE_MOVE, 128, 129);
    Pointer(EVENT_MOUSE_DOWN, 128, 129, 0, 1);
    Pointer(EVENT_MOUSE_MOVE, 129, 132, 0, 1);  // squared distance 10
    // The sum is zero only if there is neither a drag type nor a drag frame. One unit across and
    // three up give 1 + 9 = 10, which is not over the limit.
    EXPECT_EQ(0u, FrameDragGetType() + (FrameGetDragFrame() ? 1u : 0u));
    EXPECT_FALSE(FrameIsDragSource(FrameGetChild(parent, 10)));
    // 3.17 squared is about 10.05, just past the limit. The distance is taken from the press
    // point, not from the previous move.
    Pointer(EVENT_MOUSE_MOVE, 128.0f + 3.17f, 129, 0, 1);
    EXPECT_TRUE(FrameIsDragSource(FrameGetChild(parent, 10)));
    EXPECT_EQ(static_cast<uint32_t>(MOUSE_OP_CODE_MOVE_ITEM), FrameDragGetType());
    Pointer(EVENT_MOUSE_MOVE, 320, 120, 0, 1);
    Frame();
    // The accepted effect is the answer of the slot now under the pointer, so this shows that the
    // query reached slot 1.
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, FrameDragGetAccept());
    Pointer(EVENT_MOUSE_UP, 320, 120, 0, 0);
    ASSERT_EQ(1u, m_host.sent.size());
    // The whole stack of three goes to slot 1 in one request.
    EXPECT_EQ(Move(10, 3, 1), m_host.sent[0]);
}

TEST_F(InvItemSlotTest, ModifiedClicksAndDoubleClickEquip) {
    CFakeItem* sword = NewItem(20, m_defs.Weapon(0));
    ASSERT_TRUE(m_inventory->AddInventoryItem(sword, 0, 0));
    CItemSlotFrame* slot = Slot(0, 0, 0);
    // Ctrl and Shift together only arm a drag.
    FrameMouseMsg press = {0, 0, 10, 10, 1, 1, 2 | 4};
    // Sent straight to the slot, so the last field alone says which modifier keys are held.
    Send(slot->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_TRUE(m_host.sent.empty());
    // Twenty units from the press, far past the threshold. No modifier is held any more, since the
    // press alone decides whether a drag is armed.
    FrameMouseMsg far = {0, 0, 30, 10, 1, 1, 0};
    Send(slot->ThisFrame(), FRAME_MSG_MOUSE_MOVE, &far);
    EXPECT_TRUE(FrameIsDragSource(slot->ThisFrame()));
    // Ends the drag, so that the double-click below starts from a slot that is not dragging.
    FrameDragCancel();

    // Whether the weapon fits depends on the fixture's character, so the test asks the inventory
    // and accepts either outcome: one equip request, or none if no slot takes it.
    const uint32_t equipSlot = m_inventory->FindEquipSlotFor(sword);
    // The second field marks the press as a double-click; the other tests build theirs in the same
    // way.
    FrameMouseMsg twice = {0, 1, 10, 10, 1, 1, 0};
    Send(slot->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &twice);
    if (equipSlot == CHAR_EQUIP_SLOT_NONE) {
        EXPECT_TRUE(m_host.sent.empty());
    } else {
        ASSERT_EQ(1u, m_host.sent.size());
        EXPECT_EQ(CharClient::CHAR_CMSG_EQUIP_ITEM, m_host.sent[0][0]);
    }
}

TEST_F(InvItemSlotTest, MenuEntriesAndOneDestroyBox) {
    CFakeItem* stack = Stack(10, m_defs.Material(), 0, 7);
    CItemSlotFrame* slot = Slot(0, 0, 0);
    std::vector<uint32_t> entries;
    for (const ItemSlotMenuEntry& e : slot->GetMenuEntries())
        entries.push_back(e.entry);
    // A material can be neither used nor equipped, and no vendor is open, so only these two
    // remain.
    EXPECT_EQ((std::vector<uint32_t>{ITEM_SLOT_ENTRY_DESTROY, ITEM_SLOT_ENTRY_MAIL}), entries);

    slot->ChooseEntry(ITEM_SLOT_ENTRY_DESTROY);
    const FrameId box = FrameGetChild(slot->ThisFrame(), ITEM_SLOT_CHILD_DESTROY_BOX);
    // Asking to destroy opens a box and sends nothing yet; the request has to wait for the box's
    // own notification.
    ASSERT_NE(0u, box);
    slot->ChooseEntry(ITEM_SLOT_ENTRY_DESTROY);
    // Choosing destroy again while the box is open keeps the same frame, so one item cannot
    // collect several questions.
    EXPECT_EQ(box, FrameGetChild(slot->ThisFrame(), ITEM_SLOT_CHILD_DESTROY_BOX));
    // Plays the box's confirmation by sending its notification to the slot, with no button
    // pressed.
    FrameNotifyParent(box, 3, 0, nullptr);
    ASSERT_EQ(1u, m_host.sent.size());
    // Two bytes of message id, item id 10 in four bytes, then the quantity 7, which is the whole
    // stack. Only these seven bytes are compared; what follows them is left open.
    EXPECT_EQ((std::vector<uint8_t>{CharClient::CHAR_CMSG_DISCARD_ITEM, 0, 10, 0, 0, 0, 7}),
              std::vector<uint8_t>(m_host.sent[0].begin(), m_host.sent[0].begin() + 7));
    (void)stack;
}

// A usable, mailable consumable with a vendor open: use, destroy, mail, sell.
TEST_F(InvItemSlotTest, OpenVendorAddsTheSellEntryAndSells) {
    CBuyingVendor vendor;
    CFakeItem* potion = NewItem(30, m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr));
    ASSERT_TRUE(m_inventory->AddInventoryItem(potion, 0, 0));
    CItemSlotFrame* slot = Slot(0, 0, 0);
    // Builds the list anew on each call, so it shows the vendor's state at that moment.
    auto entries = [&] {
        std::vector<uint32_t> out;
        for (const ItemSlotMenuEntry& e : slot->GetMenuEntries())
            out.push_back(e.entry);
        return out;
    };
    EXPECT_EQ((std::vector<uint32_t>{ITEM_SLOT_ENTRY_USE, ITEM_SLOT_ENTRY_DESTROY, ITEM_SLOT_ENTRY_MAIL}), entries());
    // Nothing tells the slot about the change; the next list finds the vendor by asking for it.
    vendor.open = true;
    EXPECT_EQ((std::vector<uint32_t>{ITEM_SLOT_ENTRY_USE, ITEM_SLOT_ENTRY_DESTROY, ITEM_SLOT_ENTRY_MAIL,
                                     ITEM_SLOT_ENTRY_SELL}),
              entries());
    // A right click opens the menu; its choice reaches the slot.
    FrameMouseMsg right = {2, 0, 10, 10, 1, 4, 0};
    Send(slot->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &right);
    const FrameId menu = FrameGetChild(slot->ThisFrame(), ITEM_SLOT_CHILD_MENU);
    ASSERT_NE(0u, menu);
    // Here the notification's value is the chosen entry code, which the slot passes on as if
    // ChooseEntry had been called.
    FrameNotifyParent(menu, 3, ITEM_SLOT_ENTRY_SELL, nullptr);
    // The vendor gets the very item shown in the slot, compared by pointer.
    EXPECT_EQ((std::vector<ItemClient::IItem*>{potion}), vendor.sold);
}

// The scene's dialog creator: records the gift boxes it is asked to open.
struct CGiftBoxRecorder final : DialogMgrTest::CNullCommand {
    void OpenGiftBox(uint32_t value) override { opened.push_back(value); }
    std::vector<uint32_t> opened;
};

// A gift box opens its dialog with the box's id; other containers are
// used through the use request.
TEST_F(InvItemSlotTest, GiftBoxOpensItsDialogAndOtherContainersAreUsed) {
    static constexpr Content::TypeRecord CONTAINER = {0, u"ItemContainer", 0, 0, nullptr, 0, nullptr};
    Content::CItemContainer gift = {}, plain = {};
    // Both containers share one type record and differ only in m_Type, so that field alone decides
    // between the dialog and the use request.
    gift.m_record = plain.m_record = &CONTAINER;
    gift.m_Type = 1;
    CFakeItem* box = NewItem(50, m_defs.Item(ConstItem::ITEM_TYPE_CONTAINER, &gift));
    CFakeItem* chest = NewItem(51, m_defs.Item(ConstItem::ITEM_TYPE_CONTAINER, &plain));
    ASSERT_TRUE(m_inventory->AddInventoryItem(box, 0, 0));
    ASSERT_TRUE(m_inventory->AddInventoryItem(chest, 1, 0));
    CGiftBoxRecorder scene;
    // The dialog manager now refers to a local object, so the command has to be reset before the
    // test returns.
    UiGetDialogMgr()->SetCommand(&scene);
    CItemSlotFrame* first = Slot(0, 0, 0);
    CItemSlotFrame* second = Slot(1, 60, 0);
    FrameMouseMsg twice = {0, 1, 10, 10, 1, 1, 0};
    Send(first->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &twice);
    // The value passed on is the item's id, 50, and no use request goes with it.
    EXPECT_EQ(std::vector<uint32_t>{50}, scene.opened);
    EXPECT_TRUE(m_host.sent.empty());
    Send(second->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &twice);
    // Still just the first box: the plain container must not open the gift dialog.
    EXPECT_EQ(std::vector<uint32_t>{50}, scene.opened);
    EXPECT_EQ((std::vector<uint16_t>{CharClient::CHAR_CMSG_USE_ITEM}), SentIds());
    UiGetDialogMgr()->SetCommand(nullptr);
    // The item definitions point at the local gift and plain records, so the slots are destroyed
    // while those still exist.
    FrameDestroy(first->ThisFrame());
    FrameDestroy(second->ThisFrame());
}

// Keeps one item definition in the collection of data id 7, entry 0.
class CKeepingCollections final : public Ui::ICollectionManager {
public:
    // Builds the smallest definition that can be looked up: one entry, a list holding a pointer to
    // it, and the collection pointing at the list. These pointers lead into the object itself, so
    // it must not be copied or moved.
    explicit CKeepingCollections(const Content::CItemDef* kept) {
        m_entry.m_Item.ptr = &kept->m_header;
        m_entry.m_SlotIndex = 0;
        m_def.m_header.m_contentType = Content::CCollectionDef::TYPE;
        m_def.m_DataId = 7;
        m_def.m_Collectible.data = &m_list;
        m_def.m_Collectible.count = 1;
        UiSetCollectionManager(this);
    }
    ~CKeepingCollections() override { UiSetCollectionManager(nullptr); }
    const Content::CCollectionDef* GetCollection(const Content::CItemDef* itemDef) const override {
        // Definitions are matched by the address of their header, so an equal but separate
        // definition is not found.
        return m_entry.m_Item.ptr == &itemDef->m_header ? &m_def : nullptr;
    }
    const Content::CCollectionDef* Def() const { return &m_def; }

private:
    Content::CCollectible m_entry = {};
    const Content::CCollectible* m_list = &m_entry;
    Content::CCollectionDef m_def = {};
};

// A plain consumable is used through the inventory's use request; one its
// collection keeps can be deposited from the menu, whole.
TEST_F(InvItemSlotTest, UseRequestAndCollectionDeposit) {
    const Content::CItemDef* def = m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr);
    CFakeItem* potion = Stack(30, def, 0, 12);
    CItemSlotFrame* slot = Slot(0, 0, 0);
    FrameMouseMsg twice = {0, 1, 10, 10, 1, 1, 0};
    Send(slot->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &twice);
    ASSERT_EQ(1u, m_host.sent.size());
    // Message id, then item id 30 in four bytes. No quantity is sent, although the stack holds 12.
    EXPECT_EQ((std::vector<uint8_t>{CharClient::CHAR_CMSG_USE_ITEM, 0, 30, 0, 0, 0}), m_host.sent[0]);
    m_host.sent.clear();

    auto entries = [&] {
        std::vector<uint32_t> out;
        for (const ItemSlotMenuEntry& e : slot->GetMenuEntries())
            out.push_back(e.entry);
        return out;
    };
    // Knowing which collection keeps the item is only half of the condition, as the check below
    // shows; the player must hold that collection as well.
    CKeepingCollections collections(def);
    // Not offered until the player's collections hold that collection.
    EXPECT_EQ((std::vector<uint32_t>{ITEM_SLOT_ENTRY_USE, ITEM_SLOT_ENTRY_DESTROY, ITEM_SLOT_ENTRY_MAIL}), entries());
    const uint32_t bits = 0;
    // An array cannot have zero elements in C++, so one unused byte is passed together with a
    // count of 0.
    const uint8_t none[1] = {0};
    ASSERT_TRUE(m_context->PlayerFind(2)->GetCollectionMgr()->AddCollection(collections.Def(), &bits, 1, none, 0));
    // The deposit entry sits between destroy and mail, and is offered although nothing is stored
    // in the collection yet.
    EXPECT_EQ((std::vector<uint32_t>{ITEM_SLOT_ENTRY_USE, ITEM_SLOT_ENTRY_DESTROY, ITEM_SLOT_ENTRY_COLLECTION,
                                     ITEM_SLOT_ENTRY_MAIL}),
              entries());
    slot->ChooseEntry(ITEM_SLOT_ENTRY_COLLECTION);
    EXPECT_EQ((std::vector<uint16_t>{CharClient::CHAR_CMSG_COLLECTION_DEPOSIT}), SentIds());
    // Destroyed by hand because collections is a local that goes away at the end of the test,
    // before the fixture takes down its frames.
    FrameDestroy(slot->ThisFrame());
    (void)potion;
}

// Collection entries and minis dragged onto bag slots.
TEST_F(InvItemSlotTest, CollectionEntriesAndMinisLandInEmptySlots) {
    const Content::CItemDef* def = m_defs.Material();
    CKeepingCollections collections(def);
    const uint32_t bits = 0x1;
    // Five pieces are stored for entry 0, which is the limit the two withdrawals below are
    // measured against.
    const uint8_t stored[1] = {5};
    ASSERT_TRUE(m_context->PlayerFind(2)->GetCollectionMgr()->AddCollection(collections.Def(), &bits, 1, stored, 1));
    Stack(40, m_defs.Item(ConstItem::ITEM_TYPE_MINIPET, nullptr), 1, 1);
    CItemSlotFrame* empty = Slot(0, 0, 0);
    CItemSlotFrame* filled = Slot(1, 60, 0);
    // Like Query, but takes the operation type and untyped data, so one helper serves collection
    // entries and minis.
    auto query = [](CItemSlotFrame* target, uint32_t type, const void* data) {
        int32_t effect = MOUSE_OP_EFFECT_NONE;
        FrameDragMsg msg = {0, 0, type, const_cast<void*>(data), 0, &effect, 0, 0};
        Send(target->ThisFrame(), FRAME_MSG_DRAG_QUERY, &msg);
        return effect;
    };
    auto drop = [](CItemSlotFrame* target, uint32_t type, const void* data, int32_t effect) {
        FrameDragMsg msg = {0, 0, type, const_cast<void*>(data), effect, &effect, 0, 0};
        Send(target->ThisFrame(), FRAME_MSG_DROP, &msg);
    };

    // The last field is the amount: three fits within the five stored, six does not.
    const MouseOpCollectionItem three = {collections.Def(), 0, 3}, six = {collections.Def(), 0, 6};
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, query(empty, MOUSE_OP_CODE_COLLECTION_ITEM, &three));
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, query(empty, MOUSE_OP_CODE_COLLECTION_ITEM, &six)) << "more than is stored";
    drop(empty, MOUSE_OP_CODE_COLLECTION_ITEM, &three, MOUSE_OP_EFFECT_MOVE);
    EXPECT_EQ((std::vector<uint16_t>{CharClient::CHAR_CMSG_COLLECTION_WITHDRAW}), SentIds());
    // Cleared so that the empty check after the first mini drop concerns minis only.
    m_host.sent.clear();

    Content::CMinipetDef pet = {};
    // The slot tells a minipet by this content type; the plain item definition further down is
    // refused because of it.
    pet.m_header.m_contentType = Content::CMinipetDef::TYPE;
    CFakeItem deck(77, m_defs.Item(ConstItem::ITEM_TYPE_MINI_DECK, nullptr));
    const MouseOpMini mini = {&pet, &deck, 2};
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, query(empty, MOUSE_OP_CODE_MINI, &mini));
    EXPECT_EQ(MOUSE_OP_EFFECT_SWAP, query(filled, MOUSE_OP_CODE_MINI, &mini));
    // Even with the swap effect that the query gave, the drop onto the filled slot sends nothing.
    drop(filled, MOUSE_OP_CODE_MINI, &mini, MOUSE_OP_EFFECT_SWAP);
    EXPECT_TRUE(m_host.sent.empty()) << "a filled slot takes no mini";
    drop(empty, MOUSE_OP_CODE_MINI, &mini, MOUSE_OP_EFFECT_MOVE);
    ASSERT_EQ(1u, m_host.sent.size());
    EXPECT_EQ(CharClient::CHAR_CMSG_MINI_DECK_UNEQUIP, m_host.sent[0][0]);
    // Starts two bytes in, past the message id. The first four bytes are deck id 77, low byte
    // first.
    EXPECT_EQ((std::vector<uint8_t>{77, 0, 0, 0, 1, 2, 0}),
              std::vector<uint8_t>(m_host.sent[0].begin() + 2, m_host.sent[0].end()))
        << "deck, minipet, from slot 2 into slot 0";
    Content::CItemDef notMini = {};
    notMini.m_header.m_contentType = Content::CItemDef::TYPE;
    const MouseOpMini other = {&notMini, &deck, 2};
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, query(empty, MOUSE_OP_CODE_MINI, &other));
    // Both slots go while the collections, the minipet and the deck, all locals, are still there.
    FrameDestroy(empty->ThisFrame());
    FrameDestroy(filled->ThisFrame());
}

// From a minute on the recharge text stays pale gold; below it blinks red
// on even seconds.
TEST_F(InvItemSlotTest, RechargeTextBlinksBelowAMinute) {
    CFakeItem* potion = NewItem(30, m_defs.Material());
    ASSERT_TRUE(m_inventory->AddInventoryItem(potion, 0, 0));
    CItemSlotFrame* slot = Slot(0, 0, 0);
    const FrameId text = FrameGetChild(slot->ThisFrame(), ITEM_SLOT_CHILD_RECHARGE);
    EXPECT_FALSE(FrameIsShown(text));
    // Whole seconds decide, cut off and not rounded: 59500 ms counts as 59, odd and so gold, while
    // 58200 ms counts as 58, even and so red. At 60 seconds or more, even numbers such as 60 and
    // 200 stay gold.
    const struct {
        uint32_t ms;
        uint32_t colour;
    } cases[] = {{61500, ITEM_SLOT_RECHARGE_COLOR},
                 {60000, ITEM_SLOT_RECHARGE_COLOR},
                 {59500, ITEM_SLOT_RECHARGE_COLOR},
                 {58200, ITEM_SLOT_RECHARGE_ALERT_COLOR},
                 {200000, ITEM_SLOT_RECHARGE_COLOR}};
    for (const auto& c : cases) {
        potion->timeRemaining = c.ms;
        // Changing the fake's time notifies nobody. A mouse-up with no data serves to make the
        // slot read it again.
        Send(slot->ThisFrame(), FRAME_MSG_MOUSE_UP, nullptr);
        EXPECT_TRUE(FrameIsShown(text)) << c.ms;
        EXPECT_EQ(c.colour, slot->GetRechargeColor()) << c.ms;
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        ASSERT_GT(coded.Count(), 0u) << c.ms;
        // Compares the coded text, before it is decoded for display, as strings, because the two
        // buffers have different addresses. The duration is built from the same whole seconds.
        EXPECT_EQ(std::u16string(ConstTimeFormatDuration(c.ms / 1000)), std::u16string(coded.Ptr())) << c.ms;
    }
    // Two minutes or less: each tick follows the time.
    potion->timeRemaining = 100000;
    // The last case left the slot at 200 seconds, so it has to read the 100 seconds once before
    // ticks follow the time.
    Send(slot->ThisFrame(), FRAME_MSG_MOUSE_UP, nullptr);
    // No message this time: the short advance below has to be enough for the slot to notice 58
    // seconds, an even number, and turn red.
    potion->timeRemaining = 58000;
    ui.Advance(0.01f);
    EXPECT_EQ(ITEM_SLOT_RECHARGE_ALERT_COLOR, slot->GetRechargeColor());
    // Once no time remains, the text is hidden rather than shown as zero.
    potion->timeRemaining = 0;
    ui.Advance(0.01f);
    EXPECT_FALSE(FrameIsShown(text));
}

// An unlock that can no longer apply says why instead of being used.
TEST_F(InvItemSlotTest, SpentUnlockSaysWhyOnDoubleClick) {
    static constexpr Content::TypeRecord CONSUMABLE = {0, u"Consumable", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord UNLOCK = {0, u"ConsumableUnlock", 0, 0, nullptr, 0, nullptr};
    Content::CItemConsumableUnlock unlock = {};
    unlock.m_record = &UNLOCK;
    unlock.m_Type = 1;
    Content::CItemConsumable part = {};
    part.m_record = &CONSUMABLE;
    part.m_Type = 6;
    // The unlock hangs below the consumable part, so the slot has to follow two records, each with
    // its own m_Type, to recognise this item.
    part.m_TypePart = &unlock;
    CFakeItem* scroll = NewItem(40, m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, &part));
    // This is what makes the unlock spent; the same double-click on a usable consumable sends a
    // use request.
    scroll->usable = false;
    ASSERT_TRUE(m_inventory->AddInventoryItem(scroll, 0, 0));
    CItemSlotFrame* slot = Slot(0, 0, 0);
    // Leaves only lines caused by the double-click to be counted.
    m_host.chatLines.clear();
    FrameMouseMsg twice = {0, 1, 10, 10, 1, 1, 0};
    Send(slot->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &twice);
    ASSERT_EQ(1u, m_host.chatLines.size());
    // The chat line carries the coded text id, so the check does not depend on the language.
    EXPECT_EQ(std::u16string(TextEncodeId(47724)), m_host.chatLines[0].text);
    EXPECT_TRUE(m_host.sent.empty());
    FrameDestroy(slot->ThisFrame());
}

// The slot is bound while its position is still empty and never bound again, so each change of
// GetItem below comes from an inventory notice. The checks follow at once, with no frame run in
// between.
TEST_F(InvItemSlotTest, SlotFollowsTheInventory) {
    CItemSlotFrame* slot = Slot(2, 0, 0);
    EXPECT_EQ(nullptr, slot->GetItem());
    CFakeItem* item = Stack(10, m_defs.Material(), 2, 1);
    EXPECT_EQ(item, slot->GetItem());
    // The slot stays with position 2 and does not go along with the item to 5.
    ASSERT_TRUE(m_inventory->MoveItem(item, LOCATION_INVENTORY, 5));
    EXPECT_EQ(nullptr, slot->GetItem());
    ASSERT_TRUE(m_inventory->MoveItem(item, LOCATION_INVENTORY, 2));
    EXPECT_EQ(item, slot->GetItem());
    ASSERT_TRUE(m_inventory->RemoveItem(item));
    EXPECT_EQ(nullptr, slot->GetItem());
}

}  // namespace
