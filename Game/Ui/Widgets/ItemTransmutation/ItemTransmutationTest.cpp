/*
 * Runs the dialog against a fake inventory and judges it by what shows outside: chosen parts,
 * enabled frames, drawn colours, coded text and the messages sent. The fixture puts a consumable
 * and two coats in a bag; a test then adjusts definitions or the suffix where it needs to, calls
 * Open and drops items on the targets. That order matters, because Open already builds the dialog
 * from the consumable. Clicks are given as direct calls or messages, while the hover test posts
 * real pointer moves.
 */
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutation.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"

#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using CharTest::CFakeItem;
using namespace Ui::ItemTransmutation;

constexpr Content::TypeRecord CONSUMABLE_RECORD = {0, u"Consumable", 0, 0, nullptr, 0, nullptr};
constexpr Content::TypeRecord TRANSMUTATION_RECORD = {0, u"ConsumableTransmutation", 0, 0, nullptr, 0, nullptr};

class ItemTransmutationTest : public DlgTest::CInventoryFixture {
protected:
    // Preferences are started before the base fixture and reset after it in TearDown, so they are
    // there for its whole life. The consumable, coat A and coat B lie in slots 0, 1 and 2 of one
    // bag of 20.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        GiveBags({20});
        m_transmutation.m_record = &TRANSMUTATION_RECORD;
        m_transmutation.m_MaxTransmuteLevel = 80;
        m_consumablePart.m_record = &CONSUMABLE_RECORD;
        m_consumablePart.m_Type = ConstItem::CONSUMABLE_TYPE_TRANSMUTATION;
        // Linked by address, so a test can still change m_transmutation after the consumable is
        // made and the item's definition sees it.
        m_consumablePart.m_TypePart = &m_transmutation;
        m_consumable = Put(10, m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, &m_consumablePart), 0);
        m_coat = m_defs.Armor(1, 2);
        m_a = Put(11, m_coat, 1);
        m_b = Put(12, m_defs.Armor(1, 2), 2);
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    CFakeItem* Put(uint32_t id, const Content::CItemDef* def, uint32_t slot) {
        CFakeItem* item = NewItem(id, def);
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x914, 48, 0, &CItemTrasmutationDialog::Proc,
                                   static_cast<ItemClient::IItem*>(m_consumable));
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_window = CItemTrasmutationDialog::FromFrameId(m_page);
        ASSERT_NE(nullptr, m_window);
        // Discards whatever was sent up to and during opening, so that a test counts only its own
        // messages.
        m_host.sent.clear();
    }
    // Hands the drop straight to the target, without a drag or a hover before it. op and effect
    // are locals passed by address, so the message has to be handled before Send returns.
    void Drop(int32_t target, ItemClient::IItem* item) {
        const Ui::Inventory::MouseOpMoveItem op = {0, item, 0};
        int32_t effect = Ui::Inventory::MOUSE_OP_EFFECT_MOVE;
        FrameDragMsg msg = {0, 0, Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM, const_cast<Ui::Inventory::MouseOpMoveItem*>(&op),
                            effect, &effect, 0, 0};
        Send(FrameGetChild(m_page, target), FRAME_MSG_DROP, &msg);
    }
    bool ButtonEnabled() const { return FrameIsEnabled(FrameGetChild(m_page, CHILD_TRANSMUTE)); }
    // The dialog opened with item A dropped: the coded text of A's upgrade
    // panel (empty without one).
    std::u16string UpgradeTextOfA() {
        // A dialog is opened here, so the suffix of m_a must be set before the call, and a caller
        // that wants a second text destroys m_dialog first.
        Open();
        Drop(CHILD_DRAG_TARGET_A, m_a);
        TFArray<wchar> coded;
        if (const FrameId text = FrameGetChild(FrameGetChild(m_page, CHILD_ITEM_A_UPGRADE), 0))
            FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    McTest::CRecordingMaterialCache m_cache;
    Content::CItemConsumableTransmutation m_transmutation = {};
    Content::CItemConsumable m_consumablePart = {};
    const Content::CItemDef* m_coat = nullptr;
    CFakeItem* m_consumable = nullptr;
    CFakeItem* m_a = nullptr;
    CFakeItem* m_b = nullptr;
    CItemTrasmutationDialog* m_window = nullptr;
};

// Neither coat has an upgrade, so art and statistics are the whole choice: the button stays off
// after the first and comes on with the second, with the upgrade selection left alone.
TEST_F(ItemTransmutationTest, ChoosingArtAndStatsEnablesTransmuteWhenTheRulesAgree) {
    Open();
    Drop(CHILD_DRAG_TARGET_A, m_a);
    // One item: its panels, no choice, the button off.
    EXPECT_NE(0u, FrameGetChild(m_page, CHILD_ITEM_A_ART));
    EXPECT_NE(0u, FrameGetChild(m_page, CHILD_ITEM_A_STATS));
    EXPECT_EQ(0u, FrameGetChild(m_page, CHILD_ITEM_A_UPGRADE));
    EXPECT_FALSE(ButtonEnabled());
    Drop(CHILD_DRAG_TARGET_B, m_b);
    ASSERT_EQ(m_b, m_window->GetItemB());

    m_window->PartClicked(CHILD_ITEM_A_ART);
    EXPECT_EQ(SELECTION_A, m_window->GetSelection(PART_ART));
    // Twenty steps of 0.05 make one second, enough for the spring to come within 0.05 of 1, its
    // value for side A.
    for (int i = 0; i < 20; ++i)
        ui.Advance(0.05f);
    EXPECT_NEAR(1.0f, m_window->GetSpring(PART_ART), 0.05f);
    EXPECT_FALSE(ButtonEnabled());

    m_window->PartClicked(CHILD_ITEM_B_STATS);
    // Two coats of one kind transmute: art A, statistics and upgrade B.
    ASSERT_EQ(ConstItem::TRANSMUTABILITY_GOOD,
              ConstItem::GetTransmutability(m_a->GetDef(), m_b->GetDef(), m_b->GetDef()));
    EXPECT_TRUE(ButtonEnabled());
    FrameNotifyParent(FrameGetChild(m_page, CHILD_TRANSMUTE), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    ASSERT_EQ(1u, m_host.sent.size());
    EXPECT_EQ(CharClient::CHAR_CMSG_TRANSMUTE, m_host.sent[0][0]);
    // The button is off again as soon as the request is out, so a second click cannot repeat it.
    EXPECT_FALSE(ButtonEnabled());
}

TEST_F(ItemTransmutationTest, ClickingAChosenPanelAgainClearsItAndMovingAnItemAcross) {
    Open();
    Drop(CHILD_DRAG_TARGET_A, m_a);
    Drop(CHILD_DRAG_TARGET_B, m_b);
    m_window->PartClicked(CHILD_ITEM_B_ART);
    EXPECT_EQ(SELECTION_B, m_window->GetSelection(PART_ART));
    m_window->PartClicked(CHILD_ITEM_B_ART);
    EXPECT_EQ(SELECTION_UNKNOWN, m_window->GetSelection(PART_ART));
    // B's item dropped on A moves across.
    Drop(CHILD_DRAG_TARGET_A, m_b);
    // An item can be on one side only: dropping B's coat on A replaces m_a there and leaves B
    // empty, its art panel gone too.
    EXPECT_EQ(m_b, m_window->GetItemA());
    EXPECT_EQ(nullptr, m_window->GetItemB());
    EXPECT_EQ(0u, FrameGetChild(m_page, CHILD_ITEM_B_ART));
}

TEST_F(ItemTransmutationTest, APanelIsChosenByAReleaseOverItOnly) {
    Open();
    Drop(CHILD_DRAG_TARGET_A, m_a);
    Drop(CHILD_DRAG_TARGET_B, m_b);
    const FrameId panel = FrameGetChild(m_page, CHILD_ITEM_B_ART);
    ASSERT_NE(0u, panel);
    // Both messages carry the same position, 1, 1; only the fifth value differs, 0 here and 1
    // below, so the panel must go by that value and not by the coordinates.
    FrameMouseMsg outside = {0, 0, 1.0f, 1.0f, 0, 0, 0};
    Send(panel, FRAME_MSG_MOUSE_UP, &outside);
    EXPECT_EQ(SELECTION_UNKNOWN, m_window->GetSelection(PART_ART)) << "released elsewhere";
    FrameMouseMsg inside = {0, 0, 1.0f, 1.0f, 1, 0, 0};
    Send(panel, FRAME_MSG_MOUSE_UP, &inside);
    EXPECT_EQ(SELECTION_B, m_window->GetSelection(PART_ART));
}

TEST_F(ItemTransmutationTest, PanelsAreGreyAndTheArtPanelStacksPictureOverName) {
    Open();
    Drop(CHILD_DRAG_TARGET_A, m_a);
    FrameSetPlacement(m_dialog, {0, 0}, {900, 700});
    ui.Frame(0.05f);
    const FrameId art = FrameGetChild(m_page, CHILD_ITEM_A_ART);
    ASSERT_NE(0u, art);
    // The list is emptied first so that it holds just the colours this one build asked for; the
    // count of art requests is not needed and is dropped.
    const auto solidsOnBuild = [&] {
        m_cache.solids.clear();
        DlgTest::ArtRequestsOnBuild(art, 110742);
        return m_cache.solids;
    };
    EXPECT_EQ(std::vector<uint32_t>{0xFF666666u}, solidsOnBuild());
    const RectF rect = FrameGetRect(art);

    // The picture 64 square at the top, centred; the name right below it.
    const float ps = FrameGetPixelSize();
    // y grows upward here: y1 is a frame's top edge, so the picture shares y1 with the panel and
    // the name's y1 meets the picture's y0.
    const RectF picture = FrameGetRect(FrameGetChild(art, 0)), name = FrameGetRect(FrameGetChild(art, 1));
    // Rectangles are in scaled units, the native sizes further down are not: at a pixel size of
    // 1.5 the picture would be 96 wide here and still count as 64 there.
    EXPECT_NEAR(64.0f * ps, picture.x1 - picture.x0, 0.01f);
    EXPECT_NEAR(64.0f * ps, picture.y1 - picture.y0, 0.01f);
    EXPECT_NEAR(rect.y1, picture.y1, 0.01f);
    EXPECT_NEAR((rect.x0 + rect.x1) / 2, (picture.x0 + picture.x1) / 2, 0.01f);
    EXPECT_NEAR(picture.y0, name.y1, 0.01f);
    // The statistics text at the panel's top left.
    const FrameId stats = FrameGetChild(m_page, CHILD_ITEM_A_STATS);
    const RectF panel = FrameGetRect(stats), text = FrameGetRect(FrameGetChild(stats, 0));
    EXPECT_NEAR(panel.x0, text.x0, 0.01f);
    EXPECT_NEAR(panel.y1, text.y1, 0.01f);
    EXPECT_LT(text.x1, panel.x1);

    // Native sizes: the art panel 64 taller than its name and at least 64
    // wide; the statistics panel its text's size, at least 32 high.
    const Vec2 nameSize = FrameMeasureNativeSize(FrameGetChild(art, 1), {400, 1000});
    const Vec2 artSize = FrameMeasureNativeSize(art, {400, 1000});
    // With a name of 40 by 20 the panel measures 64 by 84; with one of 100 by 20 it measures 100
    // by 84.
    EXPECT_NEAR(std::max(64.0f, nameSize.x), artSize.x, 0.01f);
    EXPECT_NEAR(nameSize.y + 64.0f, artSize.y, 0.01f);
    const Vec2 textSize = FrameMeasureNativeSize(FrameGetChild(stats, 0), {400, 1000});
    const Vec2 statsSize = FrameMeasureNativeSize(stats, {400, 1000});
    EXPECT_NEAR(textSize.x, statsSize.x, 0.01f);
    EXPECT_NEAR(std::max(32.0f, textSize.y), statsSize.y, 0.01f);
}

// Under the real mouse a panel redraws lit while the pointer is over it and
// grey once it has left.
TEST_F(ItemTransmutationTest, HoveringAPanelLightsItsBackground) {
    constexpr uint32_t EVENT_MOUSE_MOVE = 26;
    Open();
    Drop(CHILD_DRAG_TARGET_A, m_a);
    FrameSetPlacement(m_dialog, {0, 0}, {900, 700});
    // The window takes the pointer once its wipe is done.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        ui.Frame(0.05f);
        return CtlDialogGetWipeState(m_dialog) == WIPE_STATE_SHOWN;
    }));
    const FrameId art = FrameGetChild(m_page, CHILD_ITEM_A_ART);
    ASSERT_NE(0u, art);
    const Vec2 root = FrameGetRootSize();
    // Emptied before the move, the list holds what this one frame drew, and it is returned by
    // value, so the next move does not change an earlier result. The position is posted as a
    // fraction of the root size: x 250 in a root 1000 wide becomes 0.25.
    const auto moveTo = [&](Vec2 point) {
        m_cache.solids.clear();
        ui.PostMouse(EVENT_MOUSE_MOVE, 5, point.x / root.x, point.y / root.y);
        ui.Frame(0.05f);
        return m_cache.solids;
    };
    // Looks for one colour among several, because other panels may draw their own backgrounds in
    // the same frame.
    const auto has = [](const std::vector<uint32_t>& solids, uint32_t colour) {
        return std::find(solids.begin(), solids.end(), colour) != solids.end();
    };
    const RectF rect = FrameGetRect(art);
    const std::vector<uint32_t> over = moveTo({rect.x0 + 2.0f, rect.y0 + 2.0f});
    ASSERT_TRUE(FrameIsMouseOver(art));
    EXPECT_TRUE(has(over, 0xFF576657u));
    EXPECT_FALSE(has(over, 0xFF666666u) && !has(over, 0xFF576657u));
    const std::vector<uint32_t> away = moveTo({root.x - 1.0f, root.y - 1.0f});
    ASSERT_FALSE(FrameIsMouseOver(art));
    EXPECT_TRUE(has(away, 0xFF666666u));
    EXPECT_FALSE(has(away, 0xFF576657u));
}

TEST_F(ItemTransmutationTest, ConsumableWithItsOwnLookChoosesByItselfAfterHalfASecond) {
    // A skin on the consumable makes the consumable itself item A, which is why target A is
    // disabled; it gives a look only, so A has no statistics panel.
    m_transmutation.m_ItemSkin.ptr = &m_coat->m_header;
    Open();
    EXPECT_EQ(m_consumable, m_window->GetItemA());
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_page, CHILD_DRAG_TARGET_A)));
    EXPECT_EQ(0u, FrameGetChild(m_page, CHILD_ITEM_A_STATS));
    Drop(CHILD_DRAG_TARGET_B, m_b);
    EXPECT_EQ(SELECTION_UNKNOWN, m_window->GetSelection(PART_ART));
    // 0.3 seconds is short of TRANSMUTATION_AUTO_SELECT_SECONDS, 0.5, and the second step brings
    // the total to 0.6. Staying clear of 0.5 itself keeps rounding out of the result.
    ui.Advance(0.3f);
    EXPECT_EQ(SELECTION_UNKNOWN, m_window->GetSelection(PART_ART));
    ui.Advance(0.3f);
    EXPECT_EQ(SELECTION_A, m_window->GetSelection(PART_ART));
    EXPECT_EQ(SELECTION_B, m_window->GetSelection(PART_STATS));
}

TEST_F(ItemTransmutationTest, HeightNeverShrinks) {
    Open();
    const float empty = FrameMeasureNativeSize(m_page, {500, 1000}).y;
    EXPECT_GE(empty, TRANSMUTATION_MIN_HEIGHT);
    Drop(CHILD_DRAG_TARGET_A, m_a);
    const float one = FrameMeasureNativeSize(m_page, {500, 1000}).y;
    EXPECT_GE(one, empty);
    // Removing the panel frame directly leaves less to measure without any item change, which
    // singles out the height the dialog has kept from before.
    FrameDestroy(FrameGetChild(m_page, CHILD_ITEM_A_STATS));
    EXPECT_GE(FrameMeasureNativeSize(m_page, {500, 1000}).y, one);
}

// A rune with a set of two tiers: the upgrade panel shows the set's line
// and then each tier, each on its own line.
TEST_F(ItemTransmutationTest, UpgradePanelShowsTheSetAndItsTiers) {
    Content::CItemCrestTier tiers[2] = {};
    tiers[0].m_TextToolTip = 5001;
    tiers[1].m_TextToolTip = 5002;
    const Content::CItemCrestTier* tierList[2] = {&tiers[0], &tiers[1]};
    Content::CItemCrestDef crest = {};
    crest.m_header.m_contentType = Content::CItemCrestDef::TYPE;
    crest.m_Tier = {tierList, 2};
    Content::CItemDef* rune = m_defs.Component(0);
    const_cast<Content::CItemUpgradeComponent*>(rune->GetItemUpgradeComponent())->m_Crest.ptr = &crest.m_header;
    m_a->suffix = rune;
    const std::u16string coded = UpgradeTextOfA();
    // The whole text is 49789, the set's line, 49801, the first tier, 49801, the second tier,
    // 49801: the separator also follows the last tier.
    const wchar* expected = TextEncodeId(49789);
    expected = TextAppendLiteral(expected, Ui::ToolTip::ItemToolTipCrestRowText(rune, &crest));
    expected = TextAppendId(expected, 49801);
    for (uint32_t i = 0; i < 2; ++i) {
        expected = TextAppendLiteral(expected, Ui::ToolTip::ItemToolTipCrestTierText(&crest, i));
        expected = TextAppendId(expected, 49801);
    }
    EXPECT_EQ(std::u16string(expected), coded);
    // The expected text is itself built by the tier helper, and matching it would prove little if
    // that helper left the tier out, so the id 5002 is looked for directly.
    EXPECT_NE(std::u16string(expected).find(TextEncodeId(5002)), std::u16string::npos) << "the last tier is there";
}

// A rune's bonus comes first, in the enabled colour; a rune with only a
// bonus has no set lines.
TEST_F(ItemTransmutationTest, UpgradePanelShowsTheBonusBeforeAnySet) {
    Content::CItemCrestDef crest = {};
    crest.m_header.m_contentType = Content::CItemCrestDef::TYPE;
    Content::CItemDef bonus = {};
    Content::CItemDef* rune = m_defs.Component(0);
    auto* component = const_cast<Content::CItemUpgradeComponent*>(rune->GetItemUpgradeComponent());
    component->m_Upgrade.ptr = &bonus.m_header;
    m_a->suffix = rune;
    const wchar* bonusText = TextAppendIdArgs(
        TextEncodeId(49789), 47773,
        {TextParamString(TEXT_PARAM_LITERAL_FIRST, Ui::IsTextEncodeEnabledColor()),
         TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, Ui::IsTextEncodeItemName(rune, nullptr, 1))});
    const std::u16string onlyBonus(bonusText);
    const std::u16string withSet = std::u16string(
        TextAppendId(TextAppendLiteral(bonusText, Ui::ToolTip::ItemToolTipCrestRowText(rune, &crest)), 49801));
    const struct {
        bool set;
        std::u16string text;
    } cases[] = {{false, onlyBonus}, {true, withSet}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        component->m_Crest.ptr = c.set ? &crest.m_header : nullptr;
        EXPECT_EQ(c.text, UpgradeTextOfA());
        FrameDestroy(m_dialog);
    }
    // A suffix that is no upgrade component gives the empty text alone.
    m_a->suffix = m_defs.Material();
    // Even this suffix brings up the panel, whereas m_a without one has no upgrade panel at all,
    // as the first test checks.
    EXPECT_EQ(std::u16string(TextEncodeId(49789)), UpgradeTextOfA());
}

TEST_F(ItemTransmutationTest, TargetsShowTheirBorderOnlyWhileEmptyAndPanelsAlways) {
    Open();
    const FrameId target = FrameGetChild(m_page, CHILD_DRAG_TARGET_A);
    // Counts how often building the frame asks for art 110742, the border: once for an empty
    // target, not at all once it holds an item.
    EXPECT_EQ(1u, DlgTest::ArtRequestsOnBuild(target, 110742));
    Drop(CHILD_DRAG_TARGET_A, m_a);
    EXPECT_EQ(0u, DlgTest::ArtRequestsOnBuild(target, 110742));
    EXPECT_EQ(1u, DlgTest::ArtRequestsOnBuild(FrameGetChild(m_page, CHILD_ITEM_A_ART), 110742));
    EXPECT_EQ(1u, DlgTest::ArtRequestsOnBuild(FrameGetChild(m_page, CHILD_ITEM_A_STATS), 110742));
}

}  // namespace
