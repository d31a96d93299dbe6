/*
 * Checks the bank through real frames: its column count, measured size and slot rectangles, its
 * end together with the inventory, and the slot lists the equipment page passes on. The fixture
 * supplies the character, the inventory and the parent frame, and MakeBank creates a bank and
 * sends its setup message in one step.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBank.h"

#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Static storage matters here, because a bank keeps the pointer to this list.
constexpr uint32_t SIX[] = {1, 19, 20, 23, 21, 22};

class EqpBankTest : public DlgTest::CInventoryFixture {
protected:
    FrameId MakeBank(uint32_t styles, const uint32_t* slots, uint32_t count) {
        m_bank = FrameCreate(parent, styles, 40, EqpBankProc, nullptr);
        const EqpBankSetup setup = {m_inventory, slots, count};
        FrameSendMsg(m_bank, EQP_BANK_MSG_SETUP, &setup, nullptr);
        return m_bank;
    }
    // The equipment page's dye favourites read preferences.
    void SetUp() override {
        CInventoryFixture::SetUp();
        PrefResetForTest();
        PrefInit();
    }
    void TearDown() override {
        // A test may have destroyed the bank already by destroying its inventory, so the handle is
        // checked first.
        if (m_bank && FrameIsValid(m_bank))
            FrameDestroy(m_bank);
        PrefResetForTest();
        CInventoryFixture::TearDown();
    }
    RectF SlotRect(int32_t i) const { return FrameGetRect(FrameGetChild(m_bank, i)); }
    FrameId m_bank = 0;
    McTest::CRecordingMaterialCache m_cache;
};

TEST_F(EqpBankTest, SixSmallSlotsInAHundredFiftyMakeThreeColumnsFromTheTop) {
    MakeBank(0x30 | EQP_BANK_STYLE_SMALL, SIX, 6);
    const Vec2 native = FrameMeasureNativeSize(m_bank, {150.0f, 500.0f});
    EXPECT_NEAR(142.0f, native.x, 0.01f);
    EXPECT_NEAR(93.0f, native.y, 0.01f);
    FrameSetPlacement(m_bank, {0.0f, 0.0f}, {150.0f, 200.0f});
    ui.Frame();
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SIX[i], EqpSlotGetEquipSlot(FrameGetChild(m_bank, i)));
        const RectF r = SlotRect(i);
        EXPECT_NEAR(44.0f, r.x1 - r.x0, 0.01f);
        // The row is 3 * 44 + 2 * 5 = 142 long, which leaves a margin of (150 - 142) / 2 = 4.
        // Neighbours are 44 + 5 = 49 apart, and the second row's top is 200 - 49 = 151.
        EXPECT_NEAR(4.0f + 49.0f * static_cast<float>(i % 3), r.x0 - FrameGetRect(m_bank).x0, 0.01f);
        EXPECT_NEAR(i < 3 ? 200.0f : 151.0f, r.y1 - FrameGetRect(m_bank).y0, 0.01f);
    }
}

TEST_F(EqpBankTest, ABankNarrowerThanOneSlotStillLaysOutOneColumn) {
    MakeBank(0x30, SIX, 3);
    // floor(15 / 59) is 0 and is raised to one column, while floor(1005 / 59) is 17 and is cut to
    // the three slots.
    EXPECT_EQ(1u, EqpBankColumns(3, 54.0f, 10.0f));
    EXPECT_EQ(3u, EqpBankColumns(3, 54.0f, 1000.0f));
    const Vec2 native = FrameMeasureNativeSize(m_bank, {10.0f, 500.0f});
    EXPECT_NEAR(54.0f, native.x, 0.01f);
    EXPECT_NEAR(3.0f * 54.0f + 10.0f, native.y, 0.01f);
    EXPECT_LE(1u, m_log.Count("not enough room for equip slots"));
}

TEST_F(EqpBankTest, ABankGoesWithItsInventory) {
    MakeBank(0x30, SIX, 2);
    ASSERT_TRUE(m_character->DestroyInventory());
    // The inventory no longer exists, so the fixture's pointer to it is dropped.
    m_inventory = nullptr;
    EXPECT_FALSE(FrameIsValid(m_bank));
}

TEST_F(EqpBankTest, TheEquipmentPageHandsEachBankItsSlots) {
    const FrameId page = FrameCreate(parent, 0x10, 0, EqpPageProc, nullptr);
    const FrameId bank = FrameGetChild(page, 13);
    ASSERT_NE(0u, bank);
    std::vector<uint32_t> slots;
    // Child codes run from 0 without gaps, so the first code with no child ends the list.
    for (int32_t i = 0; FrameGetChild(bank, i); ++i)
        slots.push_back(EqpSlotGetEquipSlot(FrameGetChild(bank, i)));
    EXPECT_EQ(std::vector<uint32_t>(std::begin(SIX), std::end(SIX)), slots);
    EXPECT_EQ(33u, EqpSlotGetEquipSlot(FrameGetChild(FrameGetChild(page, 22), 0)));
    // The page is not held in m_bank, so TearDown would not destroy it.
    FrameDestroy(page);
}

}  // namespace
