#include "Game/Ui/Widgets/Inventory/InvDialog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::Inventory;

class InvDialogTest : public DlgTest::CInventoryFixture {
protected:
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
        m_host.sent.clear();
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    std::vector<int32_t> Entries() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 8; ++i)
            if (CtlDialogGetSidebarEntryFrame(m_dialog, i))
                out.push_back(i);
        return out;
    }

    McTest::CRecordingMaterialCache m_cache;
    CInventoryDialog* m_content = nullptr;
};

TEST_F(InvDialogTest, OneBagSlotPerBagSlotAndAnUnlockedOneDrawsAttention) {
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}), Entries());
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
    float size[2] = {200, 600};
    FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, size, nullptr);
    EXPECT_NEAR(narrow, size[0], 0.01f);
    float wide[2] = {400, 600};
    FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, wide, nullptr);
    EXPECT_NEAR(FrameMeasureNativeSize(page, {400, wide[1]}).x, wide[0], 0.01f);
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
    FrameNotifyParent(FrameGetChild(bar, BUTTON_BAR_CHILD_SORT), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_FALSE(m_host.sent.empty());
}

// The character going away empties the window without touching the dead
// inventory afterwards.
TEST_F(InvDialogTest, CharacterGoingAwayEmptiesTheWindow) {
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
    EXPECT_NEAR(32.0f, FrameMeasureNativeSize(bar, {300.0f, 300.0f}).y, 0.01f);
}

}  // namespace
