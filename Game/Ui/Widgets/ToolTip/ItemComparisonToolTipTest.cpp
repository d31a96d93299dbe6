/*
 * Checks which equipped items are chosen for a hovered one, which tooltip carries the comparison,
 * and where the tooltips land for each pointer quarter. The fixture equips a test character, then
 * either asks ItemComparableItems directly through Compared or opens the host in a dialog page and
 * reads the frames it built. Arm supplies the weapons that the two weapon tests start from and has
 * to run before they compare anything.
 */
#include "Game/Ui/Widgets/ToolTip/ItemComparisonToolTip.h"

#include "Engine/Frame/FrRect.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CharTest::CFakeItem;
using Ui::ToolTip::CItemComparisonToolTipFrame;
using Ui::ToolTip::CItemToolTipFrame;
using Defs = std::vector<const Content::CItemDef*>;

constexpr uint32_t SWORD = 0, AXE = 4, GREATSWORD = 6, SHIELD = 16, HARPOON = 19;
// AMULET has the value of TRINKET_AMULET in the comparison code, the trinket type that is kept out
// of the paired-slot rule.
constexpr uint32_t ACCESSORY = 0, AMULET = 1;

class ItemComparisonToolTipTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        GiveBags({20});
    }
    // The page call returns the outer frame, so the host is fetched as its child 0.
    CItemComparisonToolTipFrame* Open(ItemClient::IItem* item) {
        ItemToolTipCreateParams params;
        params.item = item;
        const FrameId id = CtlDialogCreatePage(parent, 9, 0, &CItemComparisonToolTipFrame::Proc, &params);
        return CItemComparisonToolTipFrame::FromFrameId(FrameGetChild(id, 0));
    }

    // The comparison of an armour piece worn in slot 3.
    CItemComparisonToolTipFrame* OpenWorn(uint32_t id) {
        CFakeItem* worn = NewItem(id, m_defs.Armor(1, 2));
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(m_inventory->EquipItem(worn, 3));
        return Open(worn);
    }

    // With no live item, Build goes by the definition and skips the search for a worn item.
    CItemComparisonToolTipFrame* OpenDef(const Content::CItemDef* def) {
        ItemToolTipCreateParams params;
        params.itemDef = def;
        const FrameId id = CtlDialogCreatePage(parent, 9, 0, &CItemComparisonToolTipFrame::Proc, &params);
        return CItemComparisonToolTipFrame::FromFrameId(FrameGetChild(id, 0));
    }
    // The definitions of the equipped items the rules pick for a hovered one.
    static Defs Compared(const Content::CItemDef* def) {
        TFArray<ItemClient::IItem*> items;
        Ui::ToolTip::ItemComparableItems(def, &items);
        Defs defs;
        for (ItemClient::IItem* item : items)
            defs.push_back(item->GetDef());
        return defs;
    }
    // What the item tooltip in dialog `code` compares itself with.
    static Defs ComparedIn(const CItemComparisonToolTipFrame* host, int32_t code) {
        // Two steps down: the dialog is the host's child, and the item tooltip is that dialog's
        // page.
        const CItemToolTipFrame* tip =
            CItemToolTipFrame::FromFrameId(CtlDialogGetPageFrame(FrameGetChild(host->ThisFrame(), code)));
        // A list holding one null differs from an empty one, so a missing tooltip cannot pass
        // where no comparison is expected.
        if (!tip)
            return {nullptr};
        const TFArray<const Content::CItemDef*>& list = tip->GetComparisonDefs();
        return Defs(list.Ptr(), list.Ptr() + list.Count());
    }
    // A fighter of level 10 with a sword and an axe in the first land set and
    // a harpoon in the first water set.
    void Arm() {
        m_character->GetCoreStats()->SetProfessionValue(2);
        // The level matters to the case of a weapon that needs level 80.
        ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(10));
        ASSERT_TRUE(m_inventory->SetSelectedWeaponSet(0, 4));
        ASSERT_TRUE(m_inventory->SetSelectedWeaponSet(1, 0));
        // 29, 30 and 24 are the slots the comparison asks about outside PvP maps. A failed
        // ASSERT_TRUE leaves Arm but not the test that called it.
        ASSERT_TRUE(m_inventory->EquipItem(NewItem(700, m_main), 29));
        ASSERT_TRUE(m_inventory->EquipItem(NewItem(701, m_off), 30));
        ASSERT_TRUE(m_inventory->EquipItem(NewItem(702, m_water), 24));
    }

    McTest::CRecordingMaterialCache m_cache;
    // Declared before the definitions below, whose initialisers use it: members are initialised in
    // declaration order.
    ItemTest::CItems m_kinds;
    const Content::CItemDef* m_main = m_kinds.Weapon(SWORD);
    const Content::CItemDef* m_off = m_kinds.Weapon(AXE);
    const Content::CItemDef* m_water = m_kinds.Weapon(HARPOON);
};

// A worn item is compared with itself: its own tooltip and the equipped one.
TEST_F(ItemComparisonToolTipTest, EquippedItemIsComparedWithItself) {
    CItemComparisonToolTipFrame* tip = OpenWorn(10);
    ASSERT_NE(nullptr, tip);
    // The search ends at the slot holding the item, so there is one equipped dialog, under code 1.
    EXPECT_EQ(1u, tip->GetComparisonCount());
    EXPECT_NE(0u, FrameGetChild(tip->ThisFrame(), 0));
    EXPECT_NE(0u, FrameGetChild(tip->ThisFrame(), 1));
    // The layout value starts at ITEM_COMPARISON_LAYOUTS and becomes a real quarter once the host
    // has been laid out.
    Frame();
    EXPECT_LT(tip->GetLayout(), Ui::ToolTip::ITEM_COMPARISON_LAYOUTS);
}

// Wherever the pointer is, the hovered and the equipped tooltips lie inside
// the host, whose size and place the tooltip layer fits to the screen.
TEST_F(ItemComparisonToolTipTest, EveryLayoutKeepsTheTooltipsInsideTheHost) {
    CItemComparisonToolTipFrame* tip = OpenWorn(12);
    ASSERT_NE(nullptr, tip);
    ASSERT_EQ(1u, tip->GetComparisonCount());
    const FrameId page = FrameGetParent(tip->ThisFrame());
    // The page gets the host's own measured size, so a tooltip sticking out means that NativeSize
    // and Layout disagree.
    const Vec2 size = FrameMeasureNativeSize(tip->ThisFrame(), {2000.0f, 2000.0f});
    ASSERT_GT(size.y, 0.0f);
    FrameSetPlacement(page, {300.0f, 200.0f}, size);
    Frame();
    const RectF placed = FrameGetRect(tip->ThisFrame());
    const Vec2 root = FrameGetRootSize();
    struct Case {
        const char* where;
        Vec2 pointer;
        uint32_t layout;
    };
    // Pointers 10 units outside the host still fall in a quarter, since Layout compares them with
    // half its size. y0 is the lower edge, so y0 - 10 lies below the host.
    const Case cases[] = {
        {"below left", {placed.x0 + 5.0f, placed.y0 - 10.0f}, 0},
        {"below right", {placed.x1 - 5.0f, placed.y0 - 10.0f}, 1},
        {"above left", {placed.x0 + 5.0f, placed.y1 + 10.0f}, 2},
        {"above right", {placed.x1 - 5.0f, placed.y1 + 10.0f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The pointer is posted as a fraction of the root size.
        ui.PostMouse(26, 5, c.pointer.x / root.x, c.pointer.y / root.y);
        // The host's FrameMessage asks for a new layout on a changed rectangle, not on a pointer
        // move, so the test asks for it.
        FrameInvalidateLayout(tip->ThisFrame());
        Frame();
        ASSERT_EQ(c.layout, tip->GetLayout());
        const RectF host = FrameGetRect(tip->ThisFrame());
        for (int32_t code = 0; code <= 1; ++code) {
            SCOPED_TRACE(code);
            const RectF r = FrameGetRect(FrameGetChild(tip->ThisFrame(), code));
            EXPECT_GT(r.y1, r.y0);
            EXPECT_GE(r.x0, host.x0 - 0.5f);
            EXPECT_LE(r.x1, host.x1 + 0.5f);
            EXPECT_GE(r.y0, host.y0 - 0.5f);
            EXPECT_LE(r.y1, host.y1 + 0.5f);
        }
    }
}

TEST_F(ItemComparisonToolTipTest, ItemImageOpensTheComparisonOnRequest) {
    CFakeItem* loose = NewItem(11, m_defs.Material());
    // The item lies in a bag, so the rule for worn items does not apply to it.
    ASSERT_TRUE(m_inventory->AddInventoryItem(loose, 0, 0));
    ASSERT_NE(nullptr, Open(loose));
    const FrameId image = FrameCreate(parent, 0x30, 7, &Ui::ItemImage::CItemImage::Proc, nullptr);
    auto* object = Ui::ItemImage::CItemImage::FromFrameId(image);
    object->SetItem(loose);
    const FrameId host = Ui::ItemImageShowTooltip(image, 4, object, true);
    ASSERT_NE(0u, host);
    ASSERT_TRUE(FrameIsValid(host));
    ASSERT_NE(0u, FrameGetChild(host, 0));
    // The frame inside must be the comparison host, not a plain item tooltip.
    EXPECT_NE(nullptr, CItemComparisonToolTipFrame::FromFrameId(FrameGetChild(host, 0)));
}

TEST_F(ItemComparisonToolTipTest, AWeaponIsComparedWithWhatHoldsTheHandsItWouldTake) {
    Arm();
    Content::CItemDef* late = m_kinds.Weapon(SWORD);
    // On a level 10 character this fails on level alone, which Accepts lets through.
    late->m_Level = 80;
    struct Case {
        const char* what;
        const Content::CItemDef* hovered;
        Defs compared;
    };
    // The greatsword lists both hands through the main hand branch. The shield is refused by the
    // main hand and so reaches the off hand, and the harpoon matches the third slot alone.
    const Case cases[] = {
        {"two-handed: both hands", m_kinds.Weapon(GREATSWORD), {m_main, m_off}},
        {"either hand", m_kinds.Weapon(SWORD), {m_main, m_off}},
        {"off hand only", m_kinds.Weapon(SHIELD), {m_off}},
        {"under water", m_kinds.Weapon(HARPOON), {m_water}},
        {"wanting only the level", late, {m_main, m_off}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.compared, Compared(c.hovered));
    }
    // With the main hand empty an either-hand weapon would go there: the off
    // hand's weapon is not what it replaces.
    ASSERT_TRUE(m_inventory->UnequipItem(m_inventory->GetEquipmentSlotItem(29)));
    EXPECT_EQ(Defs{}, Compared(m_kinds.Weapon(SWORD)));
    // The shield still finds it: the main hand refuses a shield, so its being empty does not
    // matter.
    EXPECT_EQ(Defs{m_off}, Compared(m_kinds.Weapon(SHIELD)));
}

// A weapon for either hand, or a trinket of a pair of slots, is set against
// each equipped item in their own tooltips; otherwise the hovered tooltip
// weighs itself against all of them.
TEST_F(ItemComparisonToolTipTest, EachEquippedTooltipComparesWithTheHoveredItemOnlyWhereEitherSlotFits) {
    Arm();
    const Content::CItemDef* sword = m_kinds.Weapon(SWORD);
    CItemComparisonToolTipFrame* tip = OpenDef(sword);
    ASSERT_NE(nullptr, tip);
    ASSERT_EQ(2u, tip->GetComparisonCount());
    // Empty because the two equipped tooltips carry the comparison.
    EXPECT_EQ(Defs{}, ComparedIn(tip, 0));
    EXPECT_EQ(Defs{sword}, ComparedIn(tip, 1));
    EXPECT_EQ(Defs{sword}, ComparedIn(tip, 2));

    // The off hand does not accept a two-handed weapon, so the hovered tooltip takes both
    // definitions.
    tip = OpenDef(m_kinds.Weapon(GREATSWORD));
    ASSERT_EQ(2u, tip->GetComparisonCount());
    EXPECT_EQ((Defs{m_main, m_off}), ComparedIn(tip, 0));
    EXPECT_EQ(Defs{}, ComparedIn(tip, 1));

    const Content::CItemDef* left = m_kinds.Trinket(ACCESSORY);
    const Content::CItemDef* right = m_kinds.Trinket(ACCESSORY);
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(703, left), 19));
    const Content::CItemDef* accessory = m_kinds.Trinket(ACCESSORY);
    // One equipped accessory is weighed in the hovered tooltip.
    tip = OpenDef(accessory);
    ASSERT_EQ(1u, tip->GetComparisonCount());
    EXPECT_EQ(Defs{left}, ComparedIn(tip, 0));
    EXPECT_EQ(Defs{}, ComparedIn(tip, 1));
    // A second accessory brings the count above 1, which moves the comparison to the equipped
    // tooltips.
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(704, right), 20));
    tip = OpenDef(accessory);
    ASSERT_EQ(2u, tip->GetComparisonCount());
    EXPECT_EQ(Defs{}, ComparedIn(tip, 0));
    EXPECT_EQ(Defs{accessory}, ComparedIn(tip, 2));

    const Content::CItemDef* worn = m_kinds.Trinket(AMULET);
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(705, worn), 23));
    // One equipped amulet gives a count of 1, so the hovered tooltip does the comparing.
    tip = OpenDef(m_kinds.Trinket(AMULET));
    ASSERT_EQ(1u, tip->GetComparisonCount());
    EXPECT_EQ(Defs{worn}, ComparedIn(tip, 0));
    EXPECT_EQ(Defs{}, ComparedIn(tip, 1));
}

}  // namespace
