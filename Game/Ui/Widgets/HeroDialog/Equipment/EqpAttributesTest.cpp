/*
 * Checks the attribute rows, effect rows, whole list and personality icon against a real character
 * with core stats and an inventory. A test creates one widget, changes stats or equipment through
 * the setters, and then reads the children's coded texts, visibility or rectangles. The widgets
 * get no explicit refresh call, so a changed text also shows that the change reached them by
 * notification. Fixture state is shared through one widget handle and one stats pointer, so a test
 * destroys its widget before it creates the next. The layout tests reuse the same fixture with
 * fixed text metrics and run a frame before they measure.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributes.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharReward.h"
#include "Game/Char/CharSidekick.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPersonality.h"
#include "Game/Ui/Widgets/ToolTip/TtAttribute.h"
#include "Engine/Frame/FrInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class EqpAttributesTest : public DlgTest::CInventoryFixture {
protected:
    // The base fixture goes first because the character comes from it. Each attribute gets 100
    // base plus 20 earned, which equals its effective 120, and both levels are 80. A fresh row
    // therefore has nothing to show in green, and a test has to create the difference it wants to
    // see.
    void SetUp() override {
        CInventoryFixture::SetUp();
        m_stats = m_character->GetCoreStats();
        m_stats->SetProfessionValue(1);
        ASSERT_TRUE(m_stats->SetLevel(80));
        ASSERT_TRUE(m_stats->SetEffectiveLevel(80));
        for (uint32_t a = 1; a <= EQP_ATTRIBUTES_SHOWN; ++a) {
            ASSERT_TRUE(m_stats->SetAttribute(a, 100));
            ASSERT_TRUE(m_stats->SetEarnedAttribute(a, 20));
            ASSERT_TRUE(m_stats->SetEffectiveAttribute(a, 120));
        }
    }
    // The widget goes before the base fixture takes down the character and inventory it follows.
    // The validity check covers tests that destroyed their widget without resetting the handle.
    void TearDown() override {
        if (m_widget && FrameIsValid(m_widget))
            FrameDestroy(m_widget);
        CInventoryFixture::TearDown();
    }
    // The parameter block lives on this stack frame, so a proc can use it only while FrameCreate
    // runs and has to copy what it needs later. The call overwrites m_widget; a widget still alive
    // there would no longer be reached by TearDown.
    FrameId Make(FrameProc proc, uint32_t attribute) {
        EqpAttributeParam param = {attribute, m_stats};
        m_widget = FrameCreate(parent, 0x30, 40, proc, &param);
        return m_widget;
    }
    // A control without coded text gives an empty string, so a comparison fails normally instead
    // of reading a null pointer.
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // Builds the expected text in coded form, so a match needs both the same text id and the same
    // number.
    static std::u16string Number(uint32_t textId, uint32_t value) {
        return TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)});
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_widget, code); }

    // As a member it exists before SetUp and until after TearDown, which is longer than any widget
    // that may ask it for images.
    McTest::CRecordingMaterialCache m_cache;
    // Borrowed from the character and not freed here; it must not be used once a test has
    // destroyed the core stats.
    CharClient::CCoreStats* m_stats = nullptr;
    FrameId m_widget = 0;
};

TEST_F(EqpAttributesTest, ARowShowsBasePlusEarnedAndTheGreenValueOnlyWhenItDiffers) {
    Make(EqpAttributeRowProc, 3);
    EXPECT_EQ(Number(49780, 120), Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL)));
    EXPECT_FALSE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));

    // The total stays at 100 + 20 = 120, so an effective value of 90 is enough to bring up the
    // second number.
    ASSERT_TRUE(m_stats->SetEffectiveAttribute(3, 90));
    EXPECT_TRUE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));
    EXPECT_EQ(Number(49780, 90), Coded(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));

    // Equal values at a different effective level still show the green value.
    ASSERT_TRUE(m_stats->SetEffectiveAttribute(3, 120));
    EXPECT_FALSE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));
    ASSERT_TRUE(m_stats->SetEffectiveLevel(40));
    EXPECT_TRUE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));

    // Only the earned part changes, so the total becomes 100 + 5 = 105. This shows that the row
    // adds up both parts again and does not keep the first sum.
    ASSERT_TRUE(m_stats->SetEarnedAttribute(3, 5));
    EXPECT_EQ(Number(49780, 105), Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL)));
}

// This effect depends on value and level together: the total is worked out from 120 at level 80,
// the effective one from 60 at level 40. Its text id is 48610, while the other effects checked
// here use 49780.
TEST_F(EqpAttributesTest, TheSecondAttributesEffectUsesItsOwnTextAndTheLevelRule) {
    Make(EqpAttributeEffectProc, 2);
    EXPECT_EQ(Number(48610, ConstCharGetAttributeEffect(120, 80)), Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL)));
    EXPECT_FALSE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));
    // Level and value are set one after the other, and the row has to end up with both new inputs
    // whichever notification comes first.
    ASSERT_TRUE(m_stats->SetEffectiveLevel(40));
    ASSERT_TRUE(m_stats->SetEffectiveAttribute(2, 60));
    EXPECT_TRUE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));
    EXPECT_EQ(Number(48610, ConstCharGetAttributeEffect(60, 40)), Coded(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));
}

// Attack, armor and health have their values: attack and armor add what the
// equipment gives to the attribute, health is the profession's at the level.
TEST_F(EqpAttributesTest, EveryShownEffectHasItsValue) {
    uint32_t effect = 0;
    struct Case {
        uint32_t attribute;
        uint32_t expected;
    };
    // Nothing is equipped yet, so attack and armor add 0 and give back the 100 passed in, as 5 to
    // 7 do by definition. Health alone needs its own function. Attribute 2 is left out because the
    // test above covers it.
    const Case cases[] = {{1, 100}, {3, 100}, {4, ConstCharGetHealth(1, 80, 100)}, {5, 100}, {6, 100}, {7, 100}};
    for (const Case& c : cases) {
        ASSERT_TRUE(EqpAttributeEffect(c.attribute, 100, 80, 1, m_character, true, &effect)) << c.attribute;
        EXPECT_EQ(c.expected, effect) << c.attribute;
    }
    // These are the nearest values on either side of the valid range 1 to 7.
    for (uint32_t a : {0u, 8u})
        EXPECT_FALSE(EqpAttributeEffect(a, 100, 80, 1, m_character, true, &effect)) << a;
    // No health without a profession's table or at a level past the tables.
    EXPECT_FALSE(EqpAttributeEffect(4, 100, 80, CHAR_PROFESSIONS, m_character, true, &effect));
    // Level 0 lies below the first usable level and has to fail just like one far above the last.
    EXPECT_FALSE(EqpAttributeEffect(4, 100, 0, 1, m_character, true, &effect));
    EXPECT_FALSE(EqpAttributeEffect(4, 100, 5000, 1, m_character, true, &effect));
    // The rows show them: without equipment, attack is the attribute's total.
    for (uint32_t a : {1u, 3u, 4u}) {
        // Each pass destroys its row before the next Make replaces the handle.
        Make(EqpAttributeEffectProc, a);
        EXPECT_TRUE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_TOTAL))) << a;
        FrameDestroy(m_widget);
    }
    Make(EqpAttributeEffectProc, 1);
    EXPECT_EQ(std::u16string(TextEncodeId(49132)), Coded(Child(EQP_ATTRIBUTE_CHILD_NAME)));
    // 100 base + 20 earned + 0 from weapons = 120. The effective side also comes to 120 at the
    // same level, so it stays hidden.
    EXPECT_EQ(Number(49780, 120), Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL)));
    EXPECT_FALSE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));
    FrameDestroy(m_widget);

    // The active hands' weapons average their strength's upper end; armor
    // and weapons add their defense; a weapon of the other set adds
    // nothing. Type 4 is held in one hand.
    auto weapon = [this](int32_t low, int32_t high, int32_t defense) {
        // The power and defence are written into the definition, not the item. The sums below are
        // read after all three weapons are equipped, so they hold only if every call gets a
        // separate definition.
        Content::CItemDef* def = m_defs.Weapon(4);
        auto* part = const_cast<Content::CItemWeapon*>(def->GetItemWeapon());
        part->m_Power[0] = low;
        part->m_Power[1] = high;
        part->m_Defense = defense;
        return def;
    };
    Content::CItemDef* armor = m_defs.Armor(1, 0);
    const_cast<Content::CItemArmor*>(armor->GetItemArmor())->m_Defense = 100;
    // Land set A (main hand 29, off hand 30) is active; 31 is set B's main.
    ASSERT_TRUE(m_inventory->SetActiveWeaponSet(4));
    // The low ends 10 and 20 differ from the high ends 40 and 60, so using the wrong end would
    // change the attack sum.
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(700, weapon(10, 40, 5)), 29));
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(701, weapon(20, 60, 0)), 30));
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(702, armor), 1));
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(703, weapon(500, 900, 70)), 31));
    Make(EqpAttributeEffectProc, 1);
    // The active hands give (40 + 60) / 2 = 50, and 120 + 50 = 170. The 900 in slot 31 does not
    // count.
    EXPECT_EQ(Number(49780, 170), Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL)));
    FrameDestroy(m_widget);
    Make(EqpAttributeEffectProc, 3);
    // 120 from the attribute + 100 from the armor + 5 and 0 from the two active weapons = 225. The
    // 70 in slot 31 is left out.
    EXPECT_EQ(Number(49780, 225), Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL)));
}

// A sidekick's armor: the current value keeps the items' own defence, the
// value at the effective level takes their sidekick value.
TEST_F(EqpAttributesTest, TheEffectiveArmorOfASidekickIsScaled) {
    Content::CItemDef* chest = m_defs.Armor(0, 3);
    const_cast<Content::CItemArmor*>(chest->GetItemArmor())->m_DefenseScale = 1;
    chest->m_Level = 80;
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(700, chest), 2));
    // Only the effective level drops; the effective attribute stays at 120. Any difference between
    // the two numbers therefore comes from the chest piece alone.
    ASSERT_TRUE(m_stats->SetEffectiveLevel(40));
    // Item, level and sidekick state are all in place before the row is made, so its first
    // calculation already sees them.
    m_context->PlayerFind(2)->GetSidekickMgr()->SetSidekick(1, true);
    Make(EqpAttributeEffectProc, 3);
    const uint32_t own = static_cast<uint32_t>(ConstItem::GetItemDefense(chest, 80));
    const uint32_t scaled = SidekickItemDefense(80, 40, chest);
    // If both defences were equal, the green value could match without any scaling, and the checks
    // below would prove nothing.
    ASSERT_NE(own, scaled);
    EXPECT_EQ(Number(49780, 120 + own), Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL)));
    EXPECT_EQ(Number(49780, 120 + scaled), Coded(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));
}

TEST_F(EqpAttributesTest, TheListNamesTheLevelAndShowsADifferentEffectiveLevel) {
    // Opened before the list is created, so errors logged during creation are caught too.
    TestSupport::CLogLines log;
    m_widget = FrameCreate(parent, 0x30, 40, EqpAttributeListProc, nullptr);
    // The player's name as coded text.
    EXPECT_EQ(std::u16string(m_context->PlayerFind(2)->GetDisplayName()), Coded(Child(EQP_ATTRIBUTES_CHILD_NAME)));
    EXPECT_FALSE(log.Has("not valid", LOG_ERROR));
    // The level line takes two arguments: the profession's name as a string and the level as a
    // number.
    const std::u16string level = TextEncodeIdArgs(
        47325, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, ConstCharProfessionGetText(1)),
                TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 80)});
    EXPECT_EQ(level, Coded(Child(EQP_ATTRIBUTES_CHILD_LEVEL)));
    EXPECT_FALSE(FrameIsShown(Child(EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL)));
    const FrameId icon = Child(EQP_ATTRIBUTES_CHILD_PROFESSION_ICON);
    EXPECT_NE(0u, icon);

    // The existing list has to react; it is not created again. The level line was checked before,
    // and now the hidden line has to appear with 40.
    ASSERT_TRUE(m_stats->SetEffectiveLevel(40));
    EXPECT_TRUE(FrameIsShown(Child(EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL)));
    EXPECT_EQ(Number(46693, 40), Coded(Child(EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL)));
    // Child codes of the rows count from 0 to 3, while attributes count from 1 to 4.
    for (int32_t code = 0; code < static_cast<int32_t>(EQP_ATTRIBUTES_SHOWN); ++code)
        EXPECT_NE(0u, FrameGetChild(Child(EQP_ATTRIBUTES_CHILD_ROWS), code)) << code;

    // Far more room is offered than needed, so the width limit of 200 has to come from the list
    // itself.
    EXPECT_LE(FrameMeasureNativeSize(m_widget, {1000.0f, 1000.0f}).x, EQP_ATTRIBUTES_MAX_WIDTH);
    EXPECT_GE(FrameMeasureNativeSize(m_widget, {1000.0f, 1000.0f}).y, 64.0f);
}

TEST_F(EqpAttributesTest, WidgetsOutliveTheCoreStatsAndKeepTheirLastValues) {
    Make(EqpAttributeRowProc, 1);
    const std::u16string shown = Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL));
    // The row is still alive here, so it has to let go of the stats when they disappear and keep
    // its text instead of clearing it.
    m_character->DestroyCoreStats();
    EXPECT_EQ(shown, Coded(Child(EQP_ATTRIBUTE_CHILD_TOTAL)));
    FrameDestroy(m_widget);  // leaves no list behind
    m_widget = 0;
}

TEST(EqpPersonalityTable, TypesHaveTheirImagesAndValuesOutsideTheUnitAreTakenIn) {
    EXPECT_EQ(111696u, EqpPersonalityImage(0));
    // The last type is 9, and its image is 111696 + 9 = 111705.
    EXPECT_EQ(111705u, EqpPersonalityImage(9));
    TestSupport::CLogLines log;
    // Type 10 is the first one past the end: it gives 0 and a log line. The check after it also
    // feeds in NAN, for which every ordered comparison is false, so a clamp built only on less and
    // greater could let it through; it has to lead to the same type as 0.
    EXPECT_EQ(0u, EqpPersonalityImage(10));
    EXPECT_TRUE(log.Has("personality type 10"));
    // Server values beyond 0..1 are clamped, not fatal.
    EXPECT_EQ(EqpPersonalityType(1.0f, 0.0f, 0.0f), EqpPersonalityType(7.0f, -2.0f, NAN));
}

TEST_F(EqpAttributesTest, ThePersonalityIconFollowsTheValuesAndItsTooltipShowsThemAsBars) {
    m_stats->SetPersonality(0.9f, 0.1f, 0.1f);
    m_widget = FrameCreate(parent, 0x30, 40, EqpAttributeListProc, nullptr);
    const FrameId personality = Child(EQP_ATTRIBUTES_CHILD_PERSONALITY);
    ASSERT_NE(0u, personality);
    // Reads the image's file name afresh on each call, so the same lambda serves before and after
    // the change. A missing image gives an empty string.
    auto shown = [&] {
        const auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(
            FrameGetChild(personality, EQP_PERSONALITY_CHILD_IMAGE));
        return image && image->GetFileName() ? std::u16string(image->GetFileName()) : std::u16string();
    };
    const uint32_t before = EqpPersonalityType(0.9f, 0.1f, 0.1f);
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(EqpPersonalityImage(before)), shown());
    m_stats->SetPersonality(0.1f, 0.1f, 0.9f);
    const uint32_t after = EqpPersonalityType(0.1f, 0.1f, 0.9f);
    // The two sets of values must lead to different types, otherwise an icon that never changed
    // would pass.
    ASSERT_NE(before, after);
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(EqpPersonalityImage(after)), shown());

    // The first parameter 1 means that the mouse has come over the frame, 0 that it has left. The
    // message goes straight to the frame, so no real cursor position is involved.
    Frame::FrSend(Frame::FrFind(personality), FRAME_MSG_MOUSE_OVER, 1, 0);
    const FrameId tip = FrameGetChild(personality, EQP_PERSONALITY_CHILD_TOOLTIP);
    ASSERT_NE(0u, tip);
    // The dialog's host holds the page as its child 0.
    const FrameId page = FrameGetChild(CtlDialogGetPageFrame(tip), 0);
    EXPECT_EQ(std::u16string(ConstCharPersonalityGetText(after)),
              Coded(FrameGetChild(page, EQP_PERSONALITY_TIP_CHILD_TYPE)));
    // The bars follow the order of the values. After the second SetPersonality these are 0.1, 0.1
    // and 0.9, so bar 2 is at 0.9 and bar 0 at 0.1.
    EXPECT_FLOAT_NEAR(0.9f, CtlProgressGetRatio(FrameGetChild(page, EQP_PERSONALITY_TIP_CHILD_BAR + 2)));
    EXPECT_FLOAT_NEAR(0.1f, CtlProgressGetRatio(FrameGetChild(page, EQP_PERSONALITY_TIP_CHILD_BAR)));
    Frame::FrSend(Frame::FrFind(personality), FRAME_MSG_MOUSE_OVER, 0, 0);
    EXPECT_EQ(0u, FrameGetChild(personality, EQP_PERSONALITY_CHILD_TOOLTIP));
}

// Resting on a row opens its tooltip page for the row's attribute; leaving
// closes it.
TEST_F(EqpAttributesTest, RowsOpenTheirAttributeTooltipWhileTheMouseRestsOnThem) {
    struct Case {
        FrameProc row;
        int32_t tipCode;
        uint32_t attribute;
        std::u16string firstLine;
    };
    // The two kinds of row keep the tooltip under different codes: 3 is the icon in an attribute
    // row but the tooltip in an effect row, where no icon takes it. Looking up the wrong code
    // could find another child.
    const Case cases[] = {
        {EqpAttributeRowProc, EQP_ATTRIBUTE_CHILD_TOOLTIP, 3, ConstCharAttributeGetText(3)},
        {EqpAttributeEffectProc, EQP_ATTRIBUTE_EFFECT_CHILD_TOOLTIP, 2,
         TextEncodeId(Ui::ToolTip::TtAttributeEffectName(Ui::ToolTip::TtAttributeEffects(2)[0]))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const FrameId row = Make(c.row, c.attribute);
        // No tooltip may exist before the mouse arrives, otherwise the check after the message
        // would prove nothing.
        EXPECT_EQ(0u, FrameGetChild(row, c.tipCode));
        Frame::FrSend(Frame::FrFind(row), FRAME_MSG_MOUSE_OVER, 1, 0);
        const FrameId tip = FrameGetChild(row, c.tipCode);
        ASSERT_NE(0u, tip);
        const FrameId page = FrameGetChild(CtlDialogGetPageFrame(tip), 0);
        EXPECT_EQ(c.firstLine, Coded(FrameGetChild(page, 0)));
        // The row's own children are untouched.
        EXPECT_NE(0u, FrameGetChild(row, EQP_ATTRIBUTE_CHILD_TOTAL));
        Frame::FrSend(Frame::FrFind(row), FRAME_MSG_MOUSE_OVER, 0, 0);
        EXPECT_EQ(0u, FrameGetChild(row, c.tipCode));
        FrameDestroy(row);
        m_widget = 0;
    }
}

// An effect row listens to every equipped item while it is worn, refreshes
// on its changes and lets go of it when it comes off or the row goes.
TEST_F(EqpAttributesTest, AnEffectRowFollowsTheEquippedItems) {
    // The inventory itself listens to the items it holds.
    CharTest::CFakeItem* early = NewItem(700, m_defs.Weapon(1));
    // Equipped before the row exists, so the row has to find items already worn when it is created
    // and not only those that arrive later.
    ASSERT_TRUE(m_inventory->EquipItem(early, 29));
    // The count is taken after equipping and before the row is made, so the inventory's own
    // listeners are included and the row accounts for exactly one more.
    const size_t held = early->observers.size();
    const FrameId row = Make(EqpAttributeEffectProc, 2);
    ASSERT_EQ(held + 1, early->observers.size());
    // The newest entry is the row's listener. It serves as an identity for the searches below and
    // is only compared, so it can still be used after the row is gone.
    ItemClient::IItemNotify* listener = early->observers.back();
    auto listens = [&](const CharTest::CFakeItem* item) {
        return std::find(item->observers.begin(), item->observers.end(), listener) != item->observers.end();
    };
    CharTest::CFakeItem* later = NewItem(701, m_defs.Weapon(1));
    ASSERT_TRUE(m_inventory->EquipItem(later, 31));
    EXPECT_TRUE(listens(later));

    const FrameId value = FrameGetChild(row, EQP_ATTRIBUTE_CHILD_TOTAL);
    const std::u16string shown = Coded(value);
    // Puts an unrelated text in place. The value itself does not change, so without this a missing
    // refresh could not be told from a successful one.
    CtlTextSetText(value, TextEncodeId(1));
    // The loop walks the item's live list, so a listener must not add or remove itself while it
    // handles this notification.
    for (ItemClient::IItemNotify* observer : later->observers)
        observer->OnItemRentalStateChanged(later, 0, 1);
    EXPECT_EQ(shown, Coded(value));

    // Taking one item off ends only that item's registration; the later one stays registered until
    // the row is destroyed.
    ASSERT_TRUE(m_inventory->UnequipItem(early));
    EXPECT_FALSE(listens(early));
    FrameDestroy(row);
    m_widget = 0;
    EXPECT_FALSE(listens(later));
}

TEST_F(EqpAttributesTest, ThePersonalityTooltipNamesItsThreeValues) {
    // The personality widget takes the stats pointer itself, not an EqpAttributeParam. It is
    // converted to the interface type first, because an object and its interface part need not
    // share one address once the static type is lost.
    m_widget = FrameCreate(parent, 0x30, 40, EqpPersonalityProc, static_cast<CharClient::ICoreStats*>(m_stats));
    Frame::FrSend(Frame::FrFind(m_widget), FRAME_MSG_MOUSE_OVER, 1, 0);
    const FrameId tip = FrameGetChild(m_widget, EQP_PERSONALITY_CHILD_TOOLTIP);
    ASSERT_NE(0u, tip);
    const FrameId page = FrameGetChild(CtlDialogGetPageFrame(tip), 0);
    std::vector<std::u16string> names;
    for (int32_t r = 0; r < 3; ++r)
        names.push_back(Coded(FrameGetChild(page, EQP_PERSONALITY_TIP_CHILD_VALUE_NAME + r)));
    for (uint32_t r = 0; r < 3; ++r)
        EXPECT_EQ(std::u16string(ConstCharGetPersonalityValueName(r)), names[r]);
    // Comparing with the lookup alone would also pass if every name were empty or the same, so the
    // names have to differ and the first must hold text.
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_FALSE(names[0].empty());
}

}  // namespace

// Rects relative to the widget's bottom-left; y grows upward. Every text
// style draws with the fixed font (10 per character, 20 per line).
class EqpAttributesLayoutTest : public EqpAttributesTest {
protected:
    // Styles 5 and 6 get the same font so that widths can be worked out from character counts.
    void SetUp() override {
        EqpAttributesTest::SetUp();
        for (int32_t style : {5, 6})
            FrameTextStyleSet(style, 0, 0, {1, 0}, 0xFFFFFFFF);
    }
    // Placement alone is not enough: the rectangles are read only after a frame has run, so every
    // change of text or size needs another call.
    void LayOut(float w, float h) {
        FrameSetPlacement(m_widget, {0.0f, 0.0f}, {w, h});
        Frame();
    }
    // Subtracts the widget's lower left corner, so expected numbers do not depend on where the
    // parent puts it.
    RectF Local(FrameId frame) const {
        const RectF self = FrameGetRect(m_widget), r = FrameGetRect(frame);
        return {r.x0 - self.x0, r.y0 - self.y0, r.x1 - self.x0, r.y1 - self.y0};
    }
};

TEST_F(EqpAttributesLayoutTest, TheListStacksFromTheTopAndInsetsTheEffectRows) {
    // Makes the effective level line visible, so that it takes its place in the stack between the
    // level and the icons.
    ASSERT_TRUE(m_stats->SetEffectiveLevel(40));
    m_widget = FrameCreate(parent, 0x30, 40, EqpAttributeListProc, nullptr);
    LayOut(300.0f, 700.0f);
    const RectF name = Local(Child(EQP_ATTRIBUTES_CHILD_NAME));
    const RectF level = Local(Child(EQP_ATTRIBUTES_CHILD_LEVEL));
    const RectF effective = Local(Child(EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL));
    const RectF profession = Local(Child(EQP_ATTRIBUTES_CHILD_PROFESSION_ICON));
    const RectF personality = Local(Child(EQP_ATTRIBUTES_CHILD_PERSONALITY));
    const RectF header = Local(Child(EQP_ATTRIBUTES_CHILD_HEADER));
    const RectF rows = Local(Child(EQP_ATTRIBUTES_CHILD_ROWS));
    // The widget is 700 high and y grows upward, so the first child touches 700 and each following
    // part starts at the bottom edge of the one above.
    EXPECT_FLOAT_NEAR(700.0f, name.y1);
    EXPECT_FLOAT_NEAR(name.y0, level.y1);
    EXPECT_FLOAT_NEAR(level.y0, effective.y1);
    EXPECT_LT(effective.x1, 250.0f);
    // The two icons side by side under the levels.
    for (const RectF& icon : {profession, personality}) {
        EXPECT_FLOAT_NEAR(effective.y0, icon.y1);
        EXPECT_FLOAT_NEAR(64.0f, icon.y1 - icon.y0);
        EXPECT_FLOAT_NEAR(64.0f, icon.x1 - icon.x0);
    }
    EXPECT_FLOAT_NEAR(0.0f, profession.x0);
    // The second icon starts where the first ends: 0 to 64, then 64 to 128.
    EXPECT_FLOAT_NEAR(64.0f, personality.x0);
    EXPECT_FLOAT_NEAR(profession.y0, header.y1);
    EXPECT_FLOAT_NEAR(0.0f, header.x0);
    EXPECT_LT(header.x1, 300.0f);
    EXPECT_FLOAT_NEAR(header.y0, rows.y1);
    EXPECT_FLOAT_NEAR(0.0f, rows.x0);
    EXPECT_FLOAT_NEAR(300.0f, rows.x1);
    // A gap of 8 separates the attribute rows from the first effect row. In the loop top moves to
    // each row's bottom edge, so the effect rows follow one another without a gap.
    float top = rows.y0 - 8.0f;
    for (int32_t i = 0; i < static_cast<int32_t>(EQP_ATTRIBUTES_SHOWN); ++i) {
        const RectF effect = Local(Child(EQP_ATTRIBUTES_CHILD_EFFECT_FIRST + i));
        EXPECT_FLOAT_NEAR(top, effect.y1) << i;
        EXPECT_FLOAT_NEAR(8.0f, effect.x0) << i;
        // The same 8 is kept at both sides: 300 - 8 = 292.
        EXPECT_FLOAT_NEAR(292.0f, effect.x1) << i;
        top = effect.y0;
    }
    // The native height is what the stack takes.
    const float used = 700.0f - top;
    // Measuring and placing have to agree; if a gap were counted in only one of them, a parent
    // using the native height would cut off the last row or leave space.
    EXPECT_FLOAT_NEAR(used, FrameMeasureNativeSize(m_widget, {300.0f, 700.0f}).y);

    // A short name keeps its own width; the level lines keep 25 clear at
    // the right.
    CtlTextSetRawText(Child(EQP_ATTRIBUTES_CHILD_NAME), u"Ria Vell");
    CtlTextSetRawText(Child(EQP_ATTRIBUTES_CHILD_LEVEL), u"Level eighty of the Warrior a profession");
    LayOut(300.0f, 700.0f);
    const RectF shortName = Local(Child(EQP_ATTRIBUTES_CHILD_NAME));
    // Eight characters at 10 each make 80, although 300 is available.
    EXPECT_FLOAT_NEAR(80.0f, shortName.x1 - shortName.x0);
    const RectF wide = Local(Child(EQP_ATTRIBUTES_CHILD_LEVEL));
    // On one line the text would need 40 * 10 = 400, but only 300 - 25 = 275 is allowed. Its first
    // 27 characters end at a space and take 270, which lies between both bounds.
    EXPECT_GT(wide.x1, 250.0f);
    EXPECT_LE(wide.x1, 275.0f + 0.01f);
}

TEST_F(EqpAttributesLayoutTest, RowsPutTheirValuesAtTheRightAndTheNameInWhatIsLeft) {
    struct Case {
        FrameProc proc;
        float iconWidth, rightInset, nameGap;
        bool centred;
    };
    for (const Case& c : {Case{EqpAttributeRowProc, 32.0f, 8.0f, 0.0f, true},
                          Case{EqpAttributeEffectProc, 0.0f, 0.0f, 10.0f, false}}) {
        // 90 differs from the total of 120, so the effective value is shown and takes part in the
        // layout.
        ASSERT_TRUE(m_stats->SetEffectiveAttribute(4, 90));
        Make(c.proc, 4);
        // The texts are replaced after creation. A stats change from here to the measurements
        // could refresh the row and overwrite them.
        CtlTextSetRawText(Child(EQP_ATTRIBUTE_CHILD_TOTAL), u"1234");
        CtlTextSetRawText(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE), u"56");
        CtlTextSetRawText(Child(EQP_ATTRIBUTE_CHILD_NAME), u"A name far too long for the row");
        LayOut(240.0f, 40.0f);
        ASSERT_TRUE(FrameIsShown(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)));
        const RectF total = Local(Child(EQP_ATTRIBUTE_CHILD_TOTAL));
        const RectF effective = Local(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE));
        const RectF name = Local(Child(EQP_ATTRIBUTE_CHILD_NAME));
        EXPECT_FLOAT_NEAR(40.0f, total.x1 - total.x0);
        EXPECT_FLOAT_NEAR(20.0f, effective.x1 - effective.x0);
        // In the attribute row the total ends at 240 - 8 = 232 and starts at 192, so the effective
        // value spans 168 to 188. In the effect row the total spans 200 to 240 and the effective
        // value 176 to 196.
        EXPECT_FLOAT_NEAR(240.0f - c.rightInset, total.x1);
        EXPECT_FLOAT_NEAR(total.x0 - 4.0f, effective.x1);
        EXPECT_FLOAT_NEAR(c.iconWidth, name.x0);
        // The name takes no more than what the values leave.
        EXPECT_LE(name.x1, effective.x0 - c.nameGap + 0.01f);
        // The name may fall short of its limit by less than one character. In the attribute row
        // 168 - 32 = 136 is left, so 13 characters fit and end at 162, above the lower bound of
        // 158.
        EXPECT_GT(name.x1, effective.x0 - c.nameGap - 10.0f - 0.01f);
        if (c.centred) {
            const RectF icon = Local(Child(EQP_ATTRIBUTE_CHILD_ICON));
            EXPECT_FLOAT_NEAR(0.0f, icon.x0);
            // The 32 high icon is centred in the row of 40, which leaves 4 below and 4 above.
            EXPECT_FLOAT_NEAR(4.0f, icon.y0);
            EXPECT_FLOAT_NEAR(36.0f, icon.y1);
            EXPECT_FLOAT_NEAR(20.0f, (total.y0 + total.y1) / 2.0f);
            EXPECT_FLOAT_NEAR(20.0f, (effective.y0 + effective.y1) / 2.0f);
        } else {
            // Effect rows are not centred: all three texts touch the top edge at 40.
            EXPECT_FLOAT_NEAR(40.0f, total.y1);
            EXPECT_FLOAT_NEAR(40.0f, effective.y1);
            EXPECT_FLOAT_NEAR(40.0f, name.y1);
        }
        FrameDestroy(m_widget);
        m_widget = 0;
        // Restores the value from SetUp after the row is gone, so the next pass starts from equal
        // values again.
        ASSERT_TRUE(m_stats->SetEffectiveAttribute(4, 120));
    }
}
