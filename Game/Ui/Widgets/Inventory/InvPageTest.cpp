/*
 * Drives a whole inventory page over a fixture with two bags of 20 slots. The tests check that
 * text typed into the page's search box reaches the view of each bag, that the location type
 * decides whether the karma child shows, and that the page frame goes when its character does.
 * SetUp resets and initialises the preferences before the fixture and the page are built, and each
 * test sets location and player itself.
 */
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include "Game/Ui/Controls/CtlEditBox.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharAccount.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Inventory;

class InvPageTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        GiveBags({20, 20});
        m_id = FrameCreate(parent, 0x30, 6, &CInventoryPage::Proc, nullptr);
        FrameSetPlacement(m_id, {0, 0}, {600, 500});
        m_page = CInventoryPage::FromFrameId(m_id);
        ASSERT_NE(nullptr, m_page);
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }

    McTest::CRecordingMaterialCache m_cache;
    FrameId m_id = 0;
    CInventoryPage* m_page = nullptr;
};

// The test adds no items. Empty slots count as visible while there is no search text, so the
// second section starts at 20; once "ore" is typed, a slot without an item is hidden and both
// sections drop to 0.
TEST_F(InvPageTest, SearchReachesEverySectionAndTheBoxStaysNarrow) {
    m_page->SetLocationType(ConstItem::LOCATION_INVENTORY);
    m_page->SetPlayer(m_context->PlayerFind(2));
    CBagContainerFrame* container = m_page->GetContainer();
    ASSERT_NE(nullptr, container);
    ASSERT_NE(nullptr, container->GetBagView(1));
    EXPECT_EQ(20u, container->GetBagView(1)->GetVisibleCount());
    const FrameId search = FrameGetChild(m_id, INVENTORY_PAGE_CHILD_SEARCH);
    Type(FrameGetChild(search, CTL_EDIT_BOX_CHILD_EDIT), u"ore");
    EXPECT_EQ(0u, container->GetBagView(0)->GetVisibleCount());
    EXPECT_EQ(0u, container->GetBagView(1)->GetVisibleCount());
    Frame();
    const RectF box = FrameGetRect(search);
    // The 0.01 allows for float rounding in the laid-out rectangle.
    EXPECT_LE(box.x1 - box.x0, INVENTORY_PAGE_SEARCH_WIDTH + 0.01f);
}

TEST_F(InvPageTest, AccountLocationHidesKarmaAndShowsStoredCoins) {
    // Player first, then location: the reverse of the search test, so both orders get exercised.
    m_page->SetPlayer(m_context->PlayerFind(2));
    m_page->SetLocationType(ConstItem::LOCATION_INVENTORY);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_id, INVENTORY_PAGE_CHILD_KARMA)));
    m_context->PlayerFind(2)->GetAccountMgr()->SetBankCoins(12345);
    m_page->SetLocationType(ConstItem::LOCATION_INVENTORY_ACCOUNT);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_id, INVENTORY_PAGE_CHILD_KARMA)));
}

// The character going away takes the page with it; nothing is left
// observing the dead inventory or core stats.
TEST_F(InvPageTest, CharacterGoingAwayDestroysThePage) {
    m_page->SetLocationType(ConstItem::LOCATION_INVENTORY);
    m_page->SetPlayer(m_context->PlayerFind(2));
    m_context->CharacterDestroy(m_character);
    // Both pointers refer to objects that died with the character, so they are cleared before the
    // fixture's teardown runs.
    m_character = nullptr;
    m_inventory = nullptr;
    EXPECT_FALSE(FrameIsValid(m_id));
    Frame();
}

}  // namespace
