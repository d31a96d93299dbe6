/*
 * Builds a real inventory dialog around InventoryDialogProc and drives it through frame messages,
 * button notifications and changes to the fixture's inventory. SetUp gives the character two bags,
 * creates the dialog, finds its content object through the page frame and hands it the player; the
 * tests start from that state. They then read the result back from the frame tree, from measured
 * sizes, from the log or from the messages the host recorded.
 */
#include "Game/Ui/Widgets/Inventory/InvDialog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"
#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::Inventory;

// Keeps the dialog's content object beside the frames of the base fixture, so that a test can
// reach the page and the bag views directly.
class InvDialogTest : public DlgTest::CInventoryFixture {
protected:
    // Order matters here: the preferences are set up before the base fixture, the bags are given
    // before the dialog exists, and the player is set last, once the content object has been
    // found.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        GiveBags({20, 20});
        m_dialog = CtlDialogCreate(parent, 0xD04, 26, 0, InventoryDialogProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_content = CInventoryDialog::FromFrameId(m_page);
        ASSERT_NE(nullptr, m_content);
        m_content->SetPlayer(m_context->PlayerFind(2));
        // Drops whatever was sent during setup, so that a test which checks for sent messages sees
        // its own alone.
        m_host.sent.clear();
    }
    // Undoes SetUp in reverse, so the preferences outlast the base fixture's teardown.
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    // Lists the sidebar codes from 0 to 7 that have a frame. Codes of 8 and above are not looked
    // at, so a test can't see more than eight bag slots.
    std::vector<int32_t> Entries() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 8; ++i)
            if (CtlDialogGetSidebarEntryFrame(m_dialog, i))
                out.push_back(i);
        return out;
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it is there
    // for the dialog's whole life.
    McTest::CRecordingMaterialCache m_cache;
    CInventoryDialog* m_content = nullptr;
};

TEST_F(InvDialogTest, OneBagSlotPerBagSlotAndAnUnlockedOneDrawsAttention) {
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}), Entries());
    // Entry 4 was there when the player was set, so it carries no attention child; entry 5,
    // unlocked later, must have one.
    const FrameId fourth = CtlDialogGetSidebarEntryFrame(m_dialog, 4);
    EXPECT_EQ(0u, FrameGetChild(fourth, BAG_SLOT_CHILD_ATTENTION));
    m_inventory->SetBagSlotCount(6);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5}), Entries());
    EXPECT_NE(0u, FrameGetChild(CtlDialogGetSidebarEntryFrame(m_dialog, 5), BAG_SLOT_CHILD_ATTENTION));
    // A jump of two is logged; both new slots get their entries.
    m_inventory->SetBagSlotCount(8);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}), Entries());
    EXPECT_TRUE(m_log.Has("newUnlockCount - oldUnlockCount == 1"));
}

TEST_F(InvDialogTest, PageIsMeasuredAtLeast250Wide) {
    const FrameId page = FrameGetChild(m_page, INVENTORY_DIALOG_CHILD_PAGE);
    const float narrow = FrameMeasureNativeSize(page, {250, 600}).x;
    // The message adjusts the array in place: 200 goes in, and the width measured for 250 must
    // come out.
    float size[2] = {200, 600};
    FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, size, nullptr);
    EXPECT_NEAR(narrow, size[0], 0.01f);
    float wide[2] = {400, 600};
    FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, wide, nullptr);
    // 400 is above the minimum, so the page is measured at the width it was offered.
    EXPECT_NEAR(FrameMeasureNativeSize(page, {400, wide[1]}).x, wide[0], 0.01f);
}

// A bag's section collapses to its header: on the way its view is measured
// with less room than its margins, down to none.
TEST_F(InvDialogTest, ABagCollapsesToItsHeader) {
    // Gives the dialog a size and runs a frame before the bag sections are looked up and clicked.
    FrameSetPlacement(m_dialog, {0.0f, 0.0f}, {500.0f, 600.0f});
    Frame();
    CInventoryPage* page = m_content->GetPage();
    ASSERT_NE(nullptr, page);
    ASSERT_NE(nullptr, page->GetContainer());
    const FrameId section = FrameGetChild(page->GetContainer()->ThisFrame(), 0);
    ASSERT_TRUE(CtlCollapsibleIsOpen(section));
    const FrameId header = FrameGetChild(section, CTL_COLLAPSIBLE_CHILD_HEADER);
    FrameMouseMsg click = {0, 0, 1, 1, 1, 0, 0};
    Send(header, FRAME_MSG_MOUSE_DOWN, &click);
    Send(header, FRAME_MSG_MOUSE_UP, &click);
    // The open state flips at once on the click, while the open fraction still has to run down
    // over the following frames.
    EXPECT_FALSE(CtlCollapsibleIsOpen(section));
    // Bounded: the spring settles well within simulated seconds.
    for (int i = 0; i < 600 && CtlCollapsibleGetOpenFraction(section) > 0.0f; ++i)
        Frame();
    EXPECT_NEAR(0.0f, CtlCollapsibleGetOpenFraction(section), 1e-4f);
    EXPECT_NEAR(FrameGetSize(header).y, FrameGetSize(section).y, 0.5f);
}

// The view's measure takes its margins off the room it is offered, never
// past none.
TEST_F(InvDialogTest, TheViewMeasuresTheGridInTheRoomLeftInsideItsMargins) {
    CViewFrame* view = m_content->GetPage()->GetContainer()->GetBagView(0);
    ASSERT_NE(nullptr, view);
    const struct {
        Vec2 available;
        // Worked through: 300 less 10 of margins leaves 290, just enough for five columns (270 +
        // 20). At 299 the fifth no longer fits, which gives 241. At 63 the room inside is 53, less
        // than one column, so the margins remain alone.
        float width;  // columns of 54 with gaps of 5, plus margins of 5
    } rows[] = {
        {{300.0f, 600.0f}, 5.0f + 5 * 54.0f + 4 * 5.0f + 5.0f},
        {{299.0f, 600.0f}, 5.0f + 4 * 54.0f + 3 * 5.0f + 5.0f},
        {{69.0f, 600.0f}, 5.0f + 54.0f + 5.0f},
        {{63.0f, 600.0f}, 10.0f},
        {{8.0f, 3.0f}, 10.0f},
        {{300.0f, 1.0f}, 300.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.available.x);
        EXPECT_NEAR(row.width, FrameMeasureNativeSize(view->ThisFrame(), row.available).x, 0.01f);
    }
}

TEST_F(InvDialogTest, SortButtonSortsTheInventory) {
    // Two half stacks of one kind: sorting merges them on the server.
    const Content::CItemDef* ore = m_defs.Material();
    for (uint32_t i = 0; i < 2; ++i) {
        CharTest::CFakeItem* stack = NewItem(10 + i, ore);
        stack->stackable = true;
        stack->quantity = 10;
        ASSERT_TRUE(m_inventory->AddInventoryItem(stack, i * 3, 0));
    }
    const FrameId bar = FrameGetChild(m_page, INVENTORY_DIALOG_CHILD_BUTTONS);
    // Sends the click notification straight to the bar, as the button's parent, without any mouse
    // input.
    FrameNotifyParent(FrameGetChild(bar, BUTTON_BAR_CHILD_SORT), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_FALSE(m_host.sent.empty());
}

// The character going away empties the window without touching the dead
// inventory afterwards.
TEST_F(InvDialogTest, CharacterGoingAwayEmptiesTheWindow) {
    // Destroying the character must take the page with it. The pointers are cleared because they
    // would dangle, and one more frame then runs without the page before the dialog itself goes.
    m_context->CharacterDestroy(m_character);
    m_character = nullptr;
    m_inventory = nullptr;
    EXPECT_FALSE(FrameIsValid(m_page));
    Frame();
    FrameDestroy(m_dialog);
    m_dialog = 0;
}

// The sort and hero buttons are 32 x 32 along the bar at the window's top,
// the bar as high as its tallest part.
TEST_F(InvDialogTest, TheButtonBarsButtonsAreThirtyTwoSquare) {
    const FrameId bar = FrameGetChild(m_page, INVENTORY_DIALOG_CHILD_BUTTONS);
    for (int32_t code : {BUTTON_BAR_CHILD_SORT, BUTTON_BAR_CHILD_HERO}) {
        SCOPED_TRACE(code);
        const Vec2 size = FrameMeasureNativeSize(FrameGetChild(bar, code), {300.0f, 300.0f});
        EXPECT_NEAR(32.0f, size.x, 0.01f);
        EXPECT_NEAR(32.0f, size.y, 0.01f);
    }
    // The bar is offered 300 of height but must report 32, the height of its buttons.
    EXPECT_NEAR(32.0f, FrameMeasureNativeSize(bar, {300.0f, 300.0f}).y, 0.01f);
}

}  // namespace
