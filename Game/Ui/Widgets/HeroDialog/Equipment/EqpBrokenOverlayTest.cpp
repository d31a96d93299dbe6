#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBrokenOverlay.h"

#include "Engine/Controls/CtlText.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EqpBrokenOverlay, EachStateHasItsTint) {
    EXPECT_EQ(0xFFB20000u, EqpArmorTint(EQP_DURABILITY_BROKEN));
    EXPECT_EQ(0xFFFFAE00u, EqpArmorTint(EQP_DURABILITY_DAMAGED));
    EXPECT_EQ(0xCC41C448u, EqpArmorTint(EQP_DURABILITY_INTACT));
    EXPECT_EQ(0xCC808080u, EqpArmorTint(EQP_DURABILITY_EMPTY));
}

class EqpBrokenOverlayTest : public DlgTest::CInventoryFixture {
protected:
    McTest::CRecordingMaterialCache m_materials;
    DlgTest::CPrefScope m_prefs;
};

TEST_F(EqpBrokenOverlayTest, IntactArmourHidesTheWarningAndEmptySlotsCountAsEmpty) {
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(80, m_defs.Armor(1, 0)), 1));
    EXPECT_EQ(EQP_DURABILITY_INTACT, EqpArmorState(m_inventory, 1));
    EXPECT_EQ(EQP_DURABILITY_EMPTY, EqpArmorState(m_inventory, 2));
    EXPECT_FALSE(EqpAnyArmorIn(m_inventory, EQP_DURABILITY_DAMAGED));
    m_dialog = FrameCreate(parent, 0x10, 9, &Ui::Equipment::CBrokenOverlay::Proc, nullptr);
    EXPECT_FALSE(FrameIsShown(m_dialog));
    // The tooltip names the damaged state when nothing is broken.
    const FrameId tooltip = FrameCreate(parent, 0x10, 8, EqpBrokenTooltipProc, nullptr);
    TFArray<wchar> coded;
    if (auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(tooltip, EQP_TOOLTIP_CHILD_TITLE)))
        text->GetCodedText(&coded);
    ASSERT_NE(0u, coded.Count());
    EXPECT_EQ(std::u16string(TextEncodeId(45058)), std::u16string(coded.Ptr()));
    EXPECT_NE(0u, FrameGetChild(tooltip, EQP_TOOLTIP_CHILD_FIGURE));
    FrameDestroy(tooltip);
}

}  // namespace
