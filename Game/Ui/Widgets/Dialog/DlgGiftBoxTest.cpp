/*
 * Checks the gift box dialog from the inside out: first the wheel's arithmetic, the pointer's
 * geometry and the random draw on their own, then the selector as a bare frame, then the whole
 * dialog under simulated time. CTable builds reward definitions in memory, and the fixture links
 * them to a container so that Open can put a box in the inventory and hand its id to the dialog.
 * Tests move time with Run or ui.Frame, announce rewards through the inventory, and read results
 * from m_host.sent, the child frames and the selector's accessors. Changes to m_container have to
 * come before Open.
 */
#include "Game/Ui/Widgets/Dialog/DlgGiftBox.h"

#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"

#include "Core/Common/PropContext.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Game/View/ViewTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include "Engine/Frame/FrContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using CharTest::CFakeItem;
using Ui::DialogGiftBox::CWheel;

TEST(DlgGiftBoxWheel, TurnsAtMostAtFullSpeedAndWrapsItsTarget) {
    CWheel wheel;
    wheel.m_speed = 20.0f;
    wheel.m_position = 5.9f;
    // At the capped speed of 12 this step covers 1.2, so from 5.9 the wheel has to pass 6 and come
    // round to about 1.1.
    wheel.Advance(0.1f);
    EXPECT_FLOAT_NEAR(CWheel::MAX_SPEED, wheel.m_speed);
    EXPECT_GE(wheel.m_position, 0.0f);
    EXPECT_LT(wheel.m_position, CWheel::LENGTH);
    // With a target beyond a full turn the wheel stops on it after wrapping.
    wheel.m_position = 2.0f;
    wheel.m_speed = 4.0f;
    // The target lies 8 ahead of position 2, more than one turn of 6. It has to be brought down
    // together with the position when the wheel wraps, so both end at 10 - 6 = 4.
    wheel.m_target = 10.0f;
    // The selector keeps the final approach moving.
    for (int i = 0; i < 1000 && wheel.m_position != wheel.m_target; ++i) {
        // The speed is lifted to at least 1 before each step so that braking cannot leave the
        // wheel short of its target. At 1 a second 8 positions take about 480 steps, so the limit
        // of 1000 only ends a loop that never lands. The loop compares floats for equality, so
        // Advance must set the position exactly to the target on arrival.
        wheel.m_speed = std::max(wheel.m_speed, 1.0f);
        wheel.Advance(1.0f / 60.0f);
    }
    EXPECT_FLOAT_NEAR(4.0f, wheel.m_position);
    EXPECT_FLOAT_NEAR(4.0f, wheel.m_target);
    EXPECT_FLOAT_NEAR(0.0f, wheel.m_speed);
}

// A reward table of categories with the given item counts; its items are
// the definitions the test keeps.
class CTable {
public:
    // Lays the pointer structure of the content definitions over vectors that own the parts.
    // Categories, items and loot entries sit behind unique_ptr, so their addresses hold while the
    // vectors grow. Counts {2, 3} give five items numbered across the categories: Item(0) and
    // Item(1) belong to the first, Item(2) to Item(4) to the second.
    explicit CTable(std::vector<uint32_t> counts) {
        table.m_header.m_contentType = Content::CRewardTableDef::TYPE;
        for (uint32_t count : counts) {
            auto& category = m_categories.emplace_back(std::make_unique<Content::CRewardTableCategory>());
            // This reference is valid only until the next emplace_back on m_lootPtrs. When that
            // vector regrows, the inner vectors are moved but their buffers stay in place, so the
            // data pointers already stored in earlier categories still hold.
            auto& loots = m_lootPtrs.emplace_back();
            for (uint32_t i = 0; i < count; ++i) {
                auto& def = m_items.emplace_back(std::make_unique<Content::CItemDef>());
                def->m_header.m_contentType = Content::CItemDef::TYPE;
                auto& loot = m_loots.emplace_back(std::make_unique<Content::CRewardTableLoot>());
                loot->m_Name.ptr = &def->m_header;
                loots.push_back(loot.get());
            }
            // Taken only after the inner loop, since each push_back may move the buffer.
            category->m_Loot.data = loots.data();
            category->m_Loot.count = count;
            m_categoryPtrs.push_back(category.get());
        }
        // Taken once all categories are in. An empty list of counts leaves a table without
        // categories, which the draw test uses for its null case.
        table.m_ItemCategory.data = m_categoryPtrs.data();
        table.m_ItemCategory.count = static_cast<uint32_t>(m_categoryPtrs.size());
    }
    const Content::IContentDef* Item(size_t i) const { return &m_items[i]->m_header; }
    size_t Items() const { return m_items.size(); }
    Content::CRewardTableDef table = {};

private:
    std::vector<std::unique_ptr<Content::CRewardTableCategory>> m_categories;
    std::vector<const Content::CRewardTableCategory*> m_categoryPtrs;
    std::vector<std::unique_ptr<Content::CItemDef>> m_items;
    std::vector<std::unique_ptr<Content::CRewardTableLoot>> m_loots;
    std::vector<std::vector<const Content::CRewardTableLoot*>> m_lootPtrs;
};

TEST(DlgGiftBoxPointer, FourArrowsPointInwardFromTheMiddleOfEachEdge) {
    const RectF rect = {10.0f, 20.0f, 138.0f, 148.0f};
    TFArray<RectF> strips;
    Ui::DialogGiftBox::PointerArrowStrips(rect, &strips);
    ASSERT_EQ(16u, strips.Count());
    // Per arrow: the strip at the edge (8 wide) and the tip (2 wide, 8 in).
    struct Arrow {
        const char* edge;
        RectF base, tip;
    };
    // The rect is 128 on a side with its middle at (74, 84), so the 8 wide base on the top edge
    // runs from x 70 to 78. The tip is the fourth strip, 6 in from the edge: y 148 - 6 = 142 down
    // to 140, and 2 wide from x 73 to 75.
    const Arrow arrows[4] = {
        {"top", {70.0f, 146.0f, 78.0f, 148.0f}, {73.0f, 140.0f, 75.0f, 142.0f}},
        {"bottom", {70.0f, 20.0f, 78.0f, 22.0f}, {73.0f, 26.0f, 75.0f, 28.0f}},
        {"left", {10.0f, 80.0f, 12.0f, 88.0f}, {16.0f, 83.0f, 18.0f, 85.0f}},
        {"right", {136.0f, 80.0f, 138.0f, 88.0f}, {130.0f, 83.0f, 132.0f, 85.0f}},
    };
    auto near = [](const RectF& a, const RectF& b) {
        return std::fabs(a.x0 - b.x0) < 1e-4f && std::fabs(a.y0 - b.y0) < 1e-4f && std::fabs(a.x1 - b.x1) < 1e-4f &&
               std::fabs(a.y1 - b.y1) < 1e-4f;
    };
    for (uint32_t a = 0; a < 4; ++a) {
        EXPECT_TRUE(near(arrows[a].base, strips[a])) << arrows[a].edge;
        // The strips come layer by layer, not arrow by arrow: 0 to 3 are the four bases and 12 to
        // 15 the four tips. The two layers between them are checked only for lying inside rect.
        EXPECT_TRUE(near(arrows[a].tip, strips[12 + a])) << arrows[a].edge;
    }
    for (uint32_t i = 0; i < strips.Count(); ++i)
        EXPECT_TRUE(strips[i].x0 >= rect.x0 && strips[i].x1 <= rect.x1 && strips[i].y0 >= rect.y0 &&
                    strips[i].y1 <= rect.y1)
            << i;
}

TEST(DlgGiftBoxReward, EveryItemOfTheTableCanBeDrawnAndNothingElse) {
    PropContext* prop = PropContextCreate(0);
    PropContextSet(prop);
    CTable table({2, 3});
    std::set<const Content::IContentDef*> seen;
    // With five equally likely items the chance that 400 draws miss one of them is below 1 in
    // 10^38, so randomness does not upset the test. A set of exactly five that contains each item
    // leaves no room for a foreign or null result.
    for (int i = 0; i < 400; ++i)
        seen.insert(Ui::DialogGiftBox::PickRandomReward(&table.table));
    EXPECT_EQ(table.Items(), seen.size());
    for (size_t i = 0; i < table.Items(); ++i)
        EXPECT_TRUE(seen.count(table.Item(i))) << i;
    TestSupport::CLogLines log;
    CTable empty({});
    EXPECT_EQ(nullptr, Ui::DialogGiftBox::PickRandomReward(&empty.table));
    EXPECT_TRUE(log.Has("Unable to find random item", LOG_ERROR));
    // Cleared before it is destroyed, so that no dead context stays current.
    PropContextSet(nullptr);
    PropContextDestroy(prop);
}

class CItems final : public ViewTest::CFakeItem {
public:
    // Finds only what a test has put into known; other ids give null.
    ItemClient::IItem* GetItem(uint32_t id) override {
        for (ItemClient::IItem* item : known)
            if (item->GetId() == id)
                return item;
        return nullptr;
    }
    std::vector<ItemClient::IItem*> known;
};

class DlgGiftBoxTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        ItemClientContextSet(&m_items);
        // The links run from the container to the reward to the table: m_Reward is an array of one
        // pointer, m_rewardPtr, to m_reward, whose m_Name points at the header of m_table. All of
        // them are members, so the links hold for the whole test.
        m_reward.m_record = &REWARD_RECORD;
        m_reward.m_Name.ptr = &m_table.table.m_header;
        m_rewardPtr = &m_reward;
        m_container.m_record = &CONTAINER_RECORD;
        m_container.m_Type = ConstItem::CONTAINER_TYPE_GIFT_BOX;
        m_container.m_Reward.data = &m_rewardPtr;
        m_container.m_Reward.count = 1;
        m_table.table.m_header.m_name.full = u"Cashshop Gift Box Bonus";
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        // Cleared after the base teardown, so what that takes down still finds the item context.
        ItemClientContextSet(nullptr);
    }
    // Puts box 60 into the inventory and into m_items, creates the dialog and sends it the box's
    // id. The box must be in both before the id goes out. No time passes in here, so a test starts
    // at zero on the dialog's clock.
    CFakeItem* Open(uint32_t quantity = 1) {
        Content::CItemDef* def = m_defs.Item(ConstItem::ITEM_TYPE_CONTAINER, &m_container);
        def->m_TextName = 40001;
        CFakeItem* box = NewItem(60, def);
        box->stackable = quantity > 1;
        box->quantity = quantity;
        m_items.known.push_back(box);
        GiveBags({20});
        EXPECT_TRUE(m_inventory->AddInventoryItem(box, 3, 0));
        // Forgets what was sent during the preparation, so that tests count only messages from the
        // dialog.
        m_host.sent.clear();
        m_dialog = CtlDialogCreate(parent, 0x914, 11, 0, DlgGiftBoxProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        FrameSendMsg(m_dialog, FRAME_MSG_EX, box->GetId(), nullptr);
        return box;
    }
    // Cuts the time into frames of 0.05 seconds and a shorter last one: 0.12 gives 0.05, 0.05 and
    // 0.02. Repeated subtraction can leave a rounding remainder, which the 1e-6 limit keeps from
    // becoming an extra frame.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }
    FrameId Selector() const { return FrameGetChild(m_page, GIFT_BOX_CHILD_SELECTOR); }

    static constexpr Content::TypeRecord CONTAINER_RECORD = {0, u"ItemContainer", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord REWARD_RECORD = {0, u"ItemContainerReward", 0, 0, nullptr, 0, nullptr};
    CTable m_table{{2, 3}};
    Content::CItemContainerReward m_reward = {};
    const Content::CItemContainerReward* m_rewardPtr = nullptr;
    Content::CItemContainer m_container = {};
    // Hides the base fixture's m_items, the list that owns the items; code that needs that list
    // has to qualify the name.
    CItems m_items;
    DlgTest::CPrefScope m_prefs;
    McTest::CRecordingMaterialCache m_materials;
};

TEST_F(DlgGiftBoxTest, TheBoxIsUsedAfterASecondAndWithoutARewardTheDialogGoes) {
    CFakeItem* box = Open();
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(11));
    EXPECT_EQ(0u, DlgGiftBoxSelectorState(Selector()));
    EXPECT_NE(nullptr, DlgGiftBoxSelectorCell(Selector(), 0));
    // The one second delay is bracketed, not hit exactly: nothing is sent at 0.8 seconds, one
    // message by 1.2.
    Run(0.8f);
    EXPECT_TRUE(m_host.sent.empty());
    Run(0.4f);
    ASSERT_EQ(1u, m_host.sent.size());
    // The last four bytes are the box's id 60, low byte first.
    EXPECT_EQ((std::vector<uint8_t>{CharClient::CHAR_CMSG_USE_ITEM, 0, 60, 0, 0, 0}), m_host.sent[0]);
    EXPECT_TRUE(box->observers.size() <= 1);
    // The used box may go with the server's answer: the dialog holds it no more.
    ASSERT_TRUE(m_inventory->RemoveItem(box));
    // Frees the box while the dialog is still open, so a pointer to it kept by the dialog would
    // dangle from here on.
    for (auto& item : CInventoryFixture::m_items)
        if (item.get() == box)
            item.reset();
    // Brings the dialog's age to 6.7 seconds, when it must still be open; the next half second
    // takes it to 7.2, past its limit of 7.
    Run(5.5f);
    EXPECT_EQ(1u, m_host.sent.size());
    EXPECT_TRUE(FrameIsValid(m_dialog));
    Run(0.5f);
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(11));
}

// While the wheel spins, a picture is drawn anew only as it leaves the view:
// the cell two behind the one that came to the middle; before a result every
// cell, the result's own included, takes its turn (12 draws each from five).
TEST_F(DlgGiftBoxTest, OnlyTheCellThatLeftTheViewGetsANewPicture) {
    // A selector on its own, without the dialog round it, so no timeout or result cuts the
    // spinning short.
    const FrameId selector = FrameCreate(parent, 0x10, 9, DlgGiftBoxSelectorProc, nullptr);
    FrameSetPlacement(selector, {0, 0}, {350, 128});
    DlgGiftBoxSelectorInit(selector, &m_table.table);
    const CWheel* wheel = DlgGiftBoxSelectorWheel(selector);
    ASSERT_NE(nullptr, wheel);
    const auto cells = [selector] {
        std::vector<const Content::IContentDef*> out;
        for (uint32_t cell = 0; cell < 6; ++cell)
            out.push_back(DlgGiftBoxSelectorCell(selector, cell));
        return out;
    };
    uint32_t floor = static_cast<uint32_t>(wheel->m_position);
    std::vector<const Content::IContentDef*> before = cells();
    int changes[6] = {};
    // These frames make 6 seconds, at full speed 72 positions or 12 turns. One frame moves the
    // wheel by at most 12 / 60 = 0.2, so it cannot skip a picture between two looks at the cells.
    for (int i = 0; i < 360; ++i) {
        ui.Frame(1.0f / 60.0f);
        const uint32_t now = static_cast<uint32_t>(wheel->m_position);
        const std::vector<const Content::IContentDef*> after = cells();
        for (uint32_t cell = 0; cell < 6; ++cell) {
            // A draw may pick the picture the cell already shows, so an unchanged cell is no
            // failure; only changes are judged.
            if (after[cell] == before[cell])
                continue;
            ++changes[cell];
            ASSERT_NE(floor, now) << "frame " << i << ": cell " << cell << " changed with the wheel on one picture";
            // This is now - 2 counted round the six cells: with cell 5 in the middle cell 3
            // changes, with cell 1 it is 1 + 4 = 5.
            EXPECT_EQ(now < 2 ? now + 4 : now - 2, cell) << "frame " << i;
        }
        floor = now;
        before = after;
    }
    for (uint32_t cell = 0; cell < 6; ++cell)
        EXPECT_GT(changes[cell], 0) << cell;
    FrameDestroy(selector);
}

TEST_F(DlgGiftBoxTest, AResultStopsTheWheelOnCellFourAndIsNeverReplaced) {
    const FrameId selector = FrameCreate(parent, 0x10, 9, DlgGiftBoxSelectorProc, nullptr);
    FrameSetPlacement(selector, {0, 0}, {350, 128});
    DlgGiftBoxSelectorInit(selector, &m_table.table);
    Run(0.4f);
    const Content::IContentDef* result = m_table.Item(3);
    DlgGiftBoxSelectorSetResult(selector, result);
    EXPECT_EQ(1u, DlgGiftBoxSelectorState(selector));
    const CWheel* wheel = DlgGiftBoxSelectorWheel(selector);
    ASSERT_NE(nullptr, wheel);
    // Still fast: one step slows it at 6 a second squared, with no target yet.
    const float before = wheel->m_position;
    ui.Frame(1.0f / 60.0f);
    EXPECT_EQ(1u, DlgGiftBoxSelectorState(selector));
    EXPECT_EQ(CWheel::NO_TARGET, wheel->m_target);
    // Distance under constant braking: 12 / 60 less half of 6 times (1 / 60) squared, which is 3 /
    // 3600. The expected value is not wrapped, so it holds only while before is below about 5.8.
    EXPECT_NEAR(before + 12.0f / 60.0f - 3.0f / 3600.0f, wheel->m_position, 1e-3f);
    EXPECT_NEAR(12.0f - 6.0f / 60.0f, wheel->m_speed, 1e-3f);
    float travelled = 0.0f;
    float last = wheel->m_position;
    bool approached = false;
    // State 3 begins while the wheel still moves, so the loop also waits for speed 0. The limit of
    // 2000 frames is some 33 seconds.
    for (int i = 0; i < 2000 && !(DlgGiftBoxSelectorState(selector) == 3 && wheel->m_speed == 0.0f); ++i) {
        ui.Frame(1.0f / 60.0f);
        // Adding LENGTH before fmod keeps the step positive across the wrap: from 5.9 to 0.1 gives
        // -5.8 + 6 = 0.2.
        travelled += std::fmod(wheel->m_position - last + CWheel::LENGTH, CWheel::LENGTH);
        last = wheel->m_position;
        ASSERT_EQ(result, DlgGiftBoxSelectorCell(selector, GIFT_BOX_RESULT_CELL)) << i;
        // The last approach begins within a quarter of a picture.
        if (DlgGiftBoxSelectorState(selector) == 3 && !approached) {
            approached = true;
            EXPECT_LE(std::fabs(wheel->m_target - wheel->m_position), 0.25f) << i;
        }
    }
    EXPECT_EQ(3u, DlgGiftBoxSelectorState(selector));
    EXPECT_FLOAT_NEAR(4.0f, wheel->m_position);
    EXPECT_GT(travelled, CWheel::LENGTH);
    // Near the end every picture but the result's fades away.
    Run(1.6f);
    for (int32_t cell = 0; cell < 6; ++cell)
        EXPECT_NEAR(cell == GIFT_BOX_RESULT_CELL ? 1.0f : 0.0f, FrameGetOpacity(FrameGetChild(selector, cell)), 0.01f)
            << cell;
    FrameDestroy(selector);
}

TEST_F(DlgGiftBoxTest, TheBoxNamesTheDialogAndTheWheelHangsBelowItsFrameUnderTheText) {
    // The title names one box of the stack.
    CFakeItem* box = Open(3);
    TFArray<wchar> title;
    // If the title frame is not found the array stays empty, and the assertion ends the test
    // before Ptr is read as a string.
    if (auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(m_dialog, CTL_DIALOG_CHILD_TEXT_TITLE)))
        text->GetCodedText(&title);
    ASSERT_TRUE(title.Count());
    // The third argument asks for the name of a single item. Both checks can pass only if that
    // differs from the name of the stack, which is why the box has a quantity of 3.
    const std::u16string name = Ui::IsTextEncodeItemInstanceName(box, Ui::IS_TEXT_COLOR_FORM_NORMAL, true);
    EXPECT_NE(std::u16string::npos, std::u16string(title.Ptr()).find(name));
    EXPECT_EQ(std::u16string::npos,
              std::u16string(title.Ptr()).find(Ui::IsTextEncodeItemInstanceName(box, Ui::IS_TEXT_COLOR_FORM_NORMAL)));
    DlgTest::ExpectMargins(m_dialog, 0.0f, 10.0f, 0.0f, 0.0f);

    FrameSetPlacement(parent, {0.0f, 0.0f}, {1024.0f, 768.0f});
    FrameSetPlacement(m_dialog, {100.0f, 100.0f}, {400.0f, 500.0f});
    // A frame of zero seconds has the new placements laid out without moving the dialog's timers.
    ui.Frame(0.0f);
    const RectF page = FrameGetRect(m_page);
    auto rect = [&](int32_t code) { return FrameGetRect(FrameGetChild(m_page, code)); };
    const RectF text = rect(GIFT_BOX_CHILD_TEXT);
    const RectF upper = rect(GIFT_BOX_CHILD_UPPER_FRAME);
    const RectF wheel = rect(GIFT_BOX_CHILD_SELECTOR);
    const RectF lower = rect(GIFT_BOX_CHILD_LOWER_FRAME);
    // y grows upward: each child's top against the bottom of the one above.
    EXPECT_FLOAT_NEAR(page.y1 - 5.0f, text.y1);
    // The upper frame overlaps the text by 5, whereas the wheel keeps a gap of 5 below that frame
    // and the lower frame a gap of 8 below the wheel.
    EXPECT_FLOAT_NEAR(text.y0 + 5.0f, upper.y1);
    EXPECT_FLOAT_NEAR(upper.y0 - 5.0f, wheel.y1);
    EXPECT_FLOAT_NEAR(128.0f, wheel.y1 - wheel.y0);
    EXPECT_FLOAT_NEAR(wheel.y0 - 8.0f, lower.y1);
}

TEST_F(DlgGiftBoxTest, TheRewardStopsTheWheelOnItAndItsInformationFollowsThreeSecondsLater) {
    Open();
    Content::CItemDef* rewardDef = m_defs.Material();
    CFakeItem* reward = NewItem(80, rewardDef);
    // A reward before the box was used is not this box's.
    Run(0.5f);
    m_inventory->NotifyGiftItemReceived(reward);
    EXPECT_EQ(0u, DlgGiftBoxSelectorState(Selector()));
    Run(0.6f);
    // The dialog is 1.1 seconds old here and the box has been used, so the same reward that was
    // ignored at 0.5 now counts.
    ASSERT_EQ(1u, m_host.sent.size());
    m_inventory->NotifyGiftItemReceived(reward);
    EXPECT_EQ(1u, DlgGiftBoxSelectorState(Selector()));
    EXPECT_EQ(&rewardDef->m_header, DlgGiftBoxSelectorCell(Selector(), GIFT_BOX_RESULT_CELL));
    EXPECT_EQ(0, FrameGetChild(m_page, GIFT_BOX_CHILD_BONUS_ITEM));
    // The 3 seconds count from the reward's arrival, not from the moment the wheel stands still:
    // no information after 2.9, there after 3.1.
    Run(2.9f);
    EXPECT_EQ(0, FrameGetChild(m_page, GIFT_BOX_CHILD_ITEM_INFO));
    Run(0.2f);
    EXPECT_NE(0, FrameGetChild(m_page, GIFT_BOX_CHILD_ITEM_INFO));
    // With the reward in, the dialog stays past the 7 seconds.
    Run(4.0f);
    // The dialog's age is now 1.1 + 3.1 + 4.0 = 8.2 seconds.
    ASSERT_TRUE(FrameIsValid(m_dialog));

    // The information hangs 20 in from both sides over the wheel's lower frame.
    FrameSetPlacement(parent, {0.0f, 0.0f}, {1024.0f, 768.0f});
    FrameSetPlacement(m_dialog, {100.0f, 100.0f}, {400.0f, 600.0f});
    ui.Frame(0.0f);
    const RectF page = FrameGetRect(m_page);
    const RectF lower = FrameGetRect(FrameGetChild(m_page, GIFT_BOX_CHILD_LOWER_FRAME));
    const RectF info = FrameGetRect(FrameGetChild(m_page, GIFT_BOX_CHILD_ITEM_INFO));
    EXPECT_FLOAT_NEAR(lower.y0 + 5.0f, info.y1);
    // Inequalities, since the information may be narrower than the room between the insets; 1e-3
    // absorbs rounding.
    EXPECT_LE(page.x0 + 20.0f - 1e-3f, info.x0);
    EXPECT_GE(page.x1 - 20.0f + 1e-3f, info.x1);

    // A bonus box adds its picture, pointer, frame and text and leaves the wheel.
    Content::CItemDef* bonusDef = m_defs.Material();
    // Both rewards come from Material(), so the full name is what the test sets to make this one a
    // bonus box. It has to be in place before the item is announced.
    bonusDef->m_header.m_name.full = u"Bonus Random Gift Box";
    m_inventory->NotifyGiftItemReceived(NewItem(81, bonusDef));
    for (int32_t code : {GIFT_BOX_CHILD_BONUS_ITEM, GIFT_BOX_CHILD_BONUS_POINTER, GIFT_BOX_CHILD_BONUS_FRAME,
                         GIFT_BOX_CHILD_BONUS_TEXT})
        EXPECT_NE(0, FrameGetChild(m_page, code)) << code;
    EXPECT_EQ(&rewardDef->m_header, DlgGiftBoxSelectorCell(Selector(), GIFT_BOX_RESULT_CELL));
    ui.Frame(0.0f);
    // Read again after the layout, since the new children may have shifted the information.
    const RectF info2 = FrameGetRect(FrameGetChild(m_page, GIFT_BOX_CHILD_ITEM_INFO));
    const RectF bonusFrame = FrameGetRect(FrameGetChild(m_page, GIFT_BOX_CHILD_BONUS_FRAME));
    const RectF bonusText = FrameGetRect(FrameGetChild(m_page, GIFT_BOX_CHILD_BONUS_TEXT));
    const RectF wheel = FrameGetRect(Selector());
    const RectF bonusItem = FrameGetRect(FrameGetChild(m_page, GIFT_BOX_CHILD_BONUS_ITEM));
    EXPECT_FLOAT_NEAR(info2.y0 + 5.0f, bonusFrame.y1);
    EXPECT_FLOAT_NEAR(bonusFrame.y0 + 5.0f, bonusText.y1);
    EXPECT_FLOAT_NEAR(wheel.x0 + 190.0f, bonusItem.x0);
    EXPECT_FLOAT_NEAR(wheel.y0 - 10.0f, bonusItem.y0);
    EXPECT_FLOAT_NEAR(64.0f, bonusItem.x1 - bonusItem.x0);
}

TEST_F(DlgGiftBoxTest, ItemsPushedToTheOverflowCloseTheDialog) {
    Open();
    EXPECT_FALSE(Closing());
    // No time has run since Open, so this covers an overflow that comes before the box is even
    // used.
    ASSERT_TRUE(m_inventory->AddOverflowItem(NewItem(70, m_defs.Material()), 0, ConstItem::LOCATION_INVENTORY));
    EXPECT_TRUE(Closing());
}

TEST_F(DlgGiftBoxTest, AnItemThatIsNoGiftBoxLeavesTheWheelEmpty) {
    // Set before Open, because Open sends the box's id and the dialog judges the container's type
    // on receiving it.
    m_container.m_Type = 0;
    Open();
    EXPECT_TRUE(m_log.Has("is not a gift box", LOG_ERROR));
    EXPECT_EQ(nullptr, DlgGiftBoxSelectorCell(Selector(), 0));
}

}  // namespace
