/*
 * These tests build both weapon-set widgets on a fixture inventory and check slot choice, set B's
 * visibility, the swap button, teardown and layout. Make creates the frames and sends each the
 * setup message, so a test prepares whatever Setup reads, such as profession, level, active set or
 * map, before calling it, or sends setup again afterwards. Inventory changes made after Make reach
 * the swap button through notifications, without another setup. Layout tests place the frames and
 * run a UI frame before they read rectangles.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpWeaponSets.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The visibility test expects set B for the first profession at levels 1 and 20, and for the
// second at neither.
constexpr uint32_t PROFESSION_WITH_B = 1;
constexpr uint32_t PROFESSION_WITHOUT_B = 3;

class EqpWeaponSetsTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        // The default profession has set B, so the swap button is shown unless a test changes
        // this.
        m_character->GetCoreStats()->SetProfessionValue(PROFESSION_WITH_B);
    }
    void TearDown() override {
        for (FrameId frame : {m_land, m_aquatic})
            if (frame && FrameIsValid(frame))
                FrameDestroy(frame);
        CInventoryFixture::TearDown();
    }
    // Overwrites the stored ids, so a test that calls it repeatedly must destroy the earlier
    // frames first.
    void Make() {
        m_land = FrameCreate(parent, 0x30, 40, EqpWeaponSetsProc, nullptr);
        m_aquatic = FrameCreate(parent, 0x30, 41, EqpWeaponSetsAquaticProc, nullptr);
        FrameSendMsg(m_land, EQP_WEAPONS_MSG_SETUP, m_inventory, nullptr);
        FrameSendMsg(m_aquatic, EQP_WEAPONS_MSG_SETUP, m_inventory, nullptr);
    }
    // The result keeps the order of the codes, so expected lists can be written slot by slot.
    std::vector<uint32_t> Slots(FrameId widget, std::initializer_list<int32_t> codes) const {
        std::vector<uint32_t> out;
        for (int32_t code : codes)
            out.push_back(EqpSlotGetEquipSlot(FrameGetChild(widget, code)));
        return out;
    }
    // The item id is derived from the slot, 730 for slot 30, so weapons in different slots never
    // share an id.
    void Equip(uint32_t slot) { ASSERT_TRUE(m_inventory->EquipItem(NewItem(700 + slot, m_defs.Weapon(1)), slot)); }
    // The land code also finds the aquatic button, as both enums give the swap child the value 2.
    bool SwapEnabled(FrameId widget) const { return FrameIsEnabled(FrameGetChild(widget, EQP_WEAPONS_CHILD_SWAP)); }

    // As a member it installs its map before SetUp and puts the old one back after TearDown has
    // destroyed the frames.
    EqpTest::CMapScope m_map;
    McTest::CRecordingMaterialCache m_cache;
    FrameId m_land = 0;
    FrameId m_aquatic = 0;
};

TEST_F(EqpWeaponSetsTest, TheLandSetsFollowTheActiveSetAndTheAquaticSetsTheMap) {
    // Active set and map disagree on purpose: set 4 is not a PvP set but the map is. A widget that
    // read the wrong source would report the wrong slots. The second half reverses both.
    ASSERT_TRUE(m_inventory->SetActiveWeaponSet(4));
    m_map.SetPvp(true);
    Make();
    EXPECT_EQ((std::vector<uint32_t>{29, 30, 31, 32}), Slots(m_land, {0, 1, 3, 4}));
    EXPECT_EQ((std::vector<uint32_t>{48, 49}), Slots(m_aquatic, {0, 1}));

    ASSERT_TRUE(m_inventory->SetActiveWeaponSet(9));
    m_map.SetPvp(false);
    // Slots are assigned only during setup, so the new set and map show only after it is sent
    // again.
    FrameSendMsg(m_land, EQP_WEAPONS_MSG_SETUP, m_inventory, nullptr);
    FrameSendMsg(m_aquatic, EQP_WEAPONS_MSG_SETUP, m_inventory, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{50, 51, 52, 53}), Slots(m_land, {0, 1, 3, 4}));
    EXPECT_EQ((std::vector<uint32_t>{24, 25}), Slots(m_aquatic, {0, 1}));
}

TEST_F(EqpWeaponSetsTest, AProfessionWithoutSetBShowsNoSetBAndNoSwap) {
    struct Case {
        uint32_t profession, level;
        bool b;
    };
    // Below the land set's unlock level the PvP set still counts: the slots
    // show, locked.
    const Case cases[] = {{PROFESSION_WITH_B, 20, true},
                          {PROFESSION_WITH_B, 1, true},
                          {PROFESSION_WITHOUT_B, 20, false},
                          {PROFESSION_WITHOUT_B, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "profession " << c.profession << " level " << c.level);
        // Profession and level must be in place before Make, because set B's visibility is worked
        // out during setup.
        m_character->GetCoreStats()->SetProfessionValue(c.profession);
        ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(c.level));
        Make();
        const bool b = c.b;
        for (int32_t code : {EQP_WEAPONS_CHILD_B_MAIN, EQP_WEAPONS_CHILD_B_OFF, EQP_WEAPONS_CHILD_SWAP,
                             EQP_WEAPONS_CHILD_B_LABEL})
            EXPECT_EQ(b, FrameIsShown(FrameGetChild(m_land, code)));
        EXPECT_TRUE(FrameIsShown(FrameGetChild(m_land, EQP_WEAPONS_CHILD_A_LABEL)));
        for (int32_t code : {EQP_AQUATIC_CHILD_B, EQP_AQUATIC_CHILD_B_LABEL})
            EXPECT_EQ(b, FrameIsShown(FrameGetChild(m_aquatic, code)));
        // The aquatic widget narrows to slot A's 40 units when set B is hidden; otherwise it is 40
        // + 4 + 32 + 4 + 40 = 120.
        EXPECT_NEAR(b ? 120.0f : 40.0f, FrameMeasureNativeSize(m_aquatic, {500.0f, 500.0f}).x, 0.01f);
        // Destroyed here so that the next case can create its frames under the same child codes,
        // and zeroed so that TearDown skips them.
        FrameDestroy(m_land);
        FrameDestroy(m_aquatic);
        m_land = m_aquatic = 0;
    }
}

TEST_F(EqpWeaponSetsTest, TheSwapNeedsAWeaponInEachSet) {
    ASSERT_TRUE(m_inventory->SetActiveWeaponSet(4));
    Make();
    EXPECT_FALSE(SwapEnabled(m_land));
    // Slot 30 is set A's off hand, so set B is still empty. Slot 31, its main hand, completes the
    // pair.
    Equip(30);
    EXPECT_FALSE(SwapEnabled(m_land));
    Equip(31);
    EXPECT_TRUE(SwapEnabled(m_land));
    // Both buttons follow the same active set, so land weapons enable the aquatic widget's button
    // too.
    EXPECT_TRUE(SwapEnabled(m_aquatic));

    // Under water both aquatic slots must hold one.
    ASSERT_TRUE(m_inventory->SetActiveWeaponSet(0));
    // The land weapons are still equipped, but set 0 makes the button look at slots 24 and 25,
    // which are empty.
    EXPECT_FALSE(SwapEnabled(m_land));
    Equip(24);
    Equip(25);
    EXPECT_TRUE(SwapEnabled(m_land));
}

TEST_F(EqpWeaponSetsTest, ASwapClickOrdersTheSwapOutsideSetsTwoAndThree) {
    Make();
    for (uint32_t set : {2u, 4u}) {
        SCOPED_TRACE(set);
        ASSERT_TRUE(m_inventory->SetActiveWeaponSet(set));
        // Cleared after the set change, so that only signals from the click are counted.
        m_agent.signals.clear();
        // Notifies the parent directly as the button would. No weapons are equipped, so this
        // exercises the click handler on its own, whatever the button's enabled state.
        FrameNotifyParent(FrameGetChild(m_land, EQP_WEAPONS_CHILD_SWAP), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        if (set == 2) {
            EXPECT_TRUE(m_agent.signals.empty());
        } else {
            // Set 4 must produce exactly one signal; set 2 returns before reaching the order
            // manager.
            ASSERT_EQ(1u, m_agent.signals.size());
            EXPECT_EQ(3u, m_agent.signals[0].first);
            EXPECT_EQ(std::vector<uint8_t>{2}, m_agent.signals[0].second);
        }
    }
}

TEST_F(EqpWeaponSetsTest, TheWidgetsGoWithTheInventory) {
    Make();
    // The widgets hear of this through OnInventoryDestroyed and destroy their own frames.
    ASSERT_TRUE(m_character->DestroyInventory());
    m_inventory = nullptr;
    EXPECT_FALSE(FrameIsValid(m_land));
    EXPECT_FALSE(FrameIsValid(m_aquatic));
}

TEST_F(EqpWeaponSetsTest, LabelsStraddleTheMainHandSlotsAndSetBKeepsAnAnchor) {
    Make();
    // The sizes match what NativeSize reports for the land widget and for the aquatic one with set
    // B shown.
    FrameSetPlacement(m_land, {0.0f, 0.0f}, {50.0f, 424.0f});
    FrameSetPlacement(m_aquatic, {100.0f, 0.0f}, {120.0f, 40.0f});
    // The child rectangles are read only after this frame has run with the new placements.
    ui.Frame();
    const RectF mainA = FrameGetRect(FrameGetChild(m_land, EQP_WEAPONS_CHILD_A_MAIN));
    const RectF labelA = FrameGetRect(FrameGetChild(m_land, EQP_WEAPONS_CHILD_A_LABEL));
    EXPECT_FLOAT_NEAR(32.0f, labelA.x1 - labelA.x0);
    EXPECT_FLOAT_NEAR((mainA.x0 + mainA.x1) / 2.0f, (labelA.x0 + labelA.x1) / 2.0f);
    // The label's middle sits on the slot's lower edge.
    EXPECT_FLOAT_NEAR(mainA.y0, (labelA.y0 + labelA.y1) / 2.0f);
    const RectF slotA = FrameGetRect(FrameGetChild(m_aquatic, EQP_AQUATIC_CHILD_A));
    const RectF labelAquatic = FrameGetRect(FrameGetChild(m_aquatic, EQP_AQUATIC_CHILD_A_LABEL));
    EXPECT_FLOAT_NEAR((slotA.x0 + slotA.x1) / 2.0f, (labelAquatic.x0 + labelAquatic.x1) / 2.0f);
    // The aquatic label is centred on the widget's lower edge, not on its slot's rectangle.
    EXPECT_FLOAT_NEAR(FrameGetRect(m_aquatic).y0, (labelAquatic.y0 + labelAquatic.y1) / 2.0f);
    EXPECT_EQ(50u, EqpSlotGetAnchorPoint(FrameGetChild(m_land, EQP_WEAPONS_CHILD_B_MAIN)));
    EXPECT_EQ(EQP_SLOT_ANCHOR_NONE, EqpSlotGetAnchorPoint(FrameGetChild(m_land, EQP_WEAPONS_CHILD_A_MAIN)));
}

// The swap button is 32 x 32: the land column stacks 50, 4, 40, 4, the
// button, 4, 50, 4 and 40 from its top, and the aquatic row puts set B's
// slot 4 after the button.
TEST_F(EqpWeaponSetsTest, TheSwapButtonTakesItsThirtyTwoUnitsBetweenTheSlots) {
    Make();
    FrameSetPlacement(m_land, {0.0f, 0.0f}, {50.0f, 424.0f});
    FrameSetPlacement(m_aquatic, {100.0f, 0.0f}, {120.0f, 40.0f});
    ui.Frame();
    const RectF swap = FrameGetRect(FrameGetChild(m_land, EQP_WEAPONS_CHILD_SWAP));
    EXPECT_FLOAT_NEAR(32.0f, swap.x1 - swap.x0);
    EXPECT_FLOAT_NEAR(32.0f, swap.y1 - swap.y0);
    // The nine parts add up to 228, so set B's off hand ends 196 above the widget's lower edge.
    EXPECT_FLOAT_NEAR(424.0f - 228.0f, FrameGetRect(FrameGetChild(m_land, EQP_WEAPONS_CHILD_B_OFF)).y0);
    // Slot A, gap, button and gap make 40 + 4 + 32 + 4 = 80, counted from the widget's left edge
    // at 100.
    EXPECT_FLOAT_NEAR(100.0f + 80.0f, FrameGetRect(FrameGetChild(m_aquatic, EQP_AQUATIC_CHILD_B)).x0);
}

}  // namespace
