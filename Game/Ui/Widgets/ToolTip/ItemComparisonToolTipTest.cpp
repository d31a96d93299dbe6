#include "Game/Ui/Widgets/ToolTip/ItemComparisonToolTip.h"

#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

namespace {

using CharTest::CFakeItem;
using Ui::ToolTip::CItemComparisonToolTipFrame;

class ItemComparisonToolTipTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        GiveBags({20});
    }
    CItemComparisonToolTipFrame* Open(ItemClient::IItem* item) {
        ItemToolTipCreateParams params;
        params.item = item;
        const FrameId id = CtlDialogCreatePage(parent, 9, 0, &CItemComparisonToolTipFrame::Proc, &params);
        return CItemComparisonToolTipFrame::FromFrameId(FrameGetChild(id, 0));
    }

    McTest::CRecordingMaterialCache m_cache;
};

// A worn item is compared with itself: its own tooltip and the equipped one.
TEST_F(ItemComparisonToolTipTest, EquippedItemIsComparedWithItself) {
    CFakeItem* worn = NewItem(10, m_defs.Armor(1, 2));
    ASSERT_TRUE(m_inventory->EquipItem(worn, 3));
    CItemComparisonToolTipFrame* tip = Open(worn);
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(1u, tip->GetComparisonCount());
    EXPECT_NE(0u, FrameGetChild(tip->ThisFrame(), 0));
    EXPECT_NE(0u, FrameGetChild(tip->ThisFrame(), 1));
    Frame();
    EXPECT_LT(tip->GetLayout(), Ui::ToolTip::ITEM_COMPARISON_LAYOUTS);
}

TEST_F(ItemComparisonToolTipTest, ItemImageOpensTheComparisonOnRequest) {
    CFakeItem* loose = NewItem(11, m_defs.Material());
    ASSERT_TRUE(m_inventory->AddInventoryItem(loose, 0, 0));
    ASSERT_NE(nullptr, Open(loose));
    const FrameId image = FrameCreate(parent, 0x30, 7, &Ui::ItemImage::CItemImage::Proc, nullptr);
    auto* object = Ui::ItemImage::CItemImage::FromFrameId(image);
    object->SetItem(loose);
    const FrameId host = Ui::ItemImageShowTooltip(image, 4, object, true);
    ASSERT_NE(0u, host);
    ASSERT_TRUE(FrameIsValid(host));
    ASSERT_NE(0u, FrameGetChild(host, 0));
    EXPECT_NE(nullptr, CItemComparisonToolTipFrame::FromFrameId(FrameGetChild(host, 0)));
}

}  // namespace
