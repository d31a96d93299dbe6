/*
 * Checks the skill grid and the points display through real frames: a test creates one from its
 * proc, drives it through its setters or the character's managers, then reads back child frames,
 * rectangles, coded texts and material requests. Rectangles are read after a frame has run, since
 * layout happens there. Y grows upwards in them, so y1 is a top edge and a lower row has the
 * smaller y. Most texts are compared in coded form and need no text table; the row test supplies
 * texts because it measures their width.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Ui::Skills;

class SkGridTest : public SkTest::CFixture {
protected:
    // The default size leaves ample room: seven icons of 60 with gaps of 10 need 480 of the 900.
    // The grid takes child code 7 of the shared parent, and m_grid follows the latest grid made.
    CSkillGrid* MakeGrid(Vec2 size = {900.0f, 600.0f}) {
        m_grid = FrameCreate(parent, 0x30, 7, SkGridProc, nullptr);
        FrameSetPlacement(m_grid, {0.0f, 0.0f}, size);
        return CSkillGrid::FromFrameId(m_grid);
    }
    // Useful once Frame() has laid the grid out. The code is the entry's number in the order of
    // adding, not its place on screen.
    RectF EntryRect(int32_t code) const { return FrameGetRect(FrameGetChild(m_grid, code)); }
    CSkillFrame* Entry(int32_t code) const { return CSkillFrame::FromFrameId(FrameGetChild(m_grid, code)); }

    FrameId m_grid = 0;
};

TEST_F(SkGridTest, AColumnGridWrapsAfterItsColumnsUnderTheFirstIcon) {
    CSkillGrid* grid = MakeGrid();
    grid->SetTitle(TextEncodeId(49615));
    grid->SetColumns(7);
    // Eight skills for seven columns, so exactly one wraps onto a second row. It gets code 257 + 7
    // = 264.
    for (uint32_t i = 0; i < 8; ++i)
        grid->AddSkill(SKILL_SLOT_TYPE_STANDARD, 23, 9, content.Skill(100 + i), 5);
    grid->Finish();
    Frame();

    EXPECT_TRUE(grid->GetFlags() & CSkillGrid::FLAG_COLUMN_LAYOUT);
    EXPECT_TRUE(FrameGetChild(m_grid, SKILL_GRID_CHILD_EQUIP_SLOTS));
    // Codes count from 257 in the order of adding.
    EXPECT_TRUE(FrameGetChild(m_grid, 264));
    const RectF first = EntryRect(257), second = EntryRect(258), eighth = EntryRect(264);
    // Neighbours in a row stand 10 apart, measured from the right edge of one to the left edge of
    // the next.
    EXPECT_FLOAT_NEAR(first.x1 + 10.0f, second.x0);
    EXPECT_FLOAT_NEAR(first.y1, second.y1);
    EXPECT_FLOAT_NEAR(first.x0, eighth.x0);
    // An icon of 60 plus the gap of 10 puts the second row's top 70 below the first's.
    EXPECT_FLOAT_NEAR(first.y1 - 70.0f, eighth.y1);
    EXPECT_FLOAT_NEAR(60.0f, first.y1 - first.y0);
}

TEST_F(SkGridTest, AGridWithoutSkillsShowsOnlyItsTitle) {
    CSkillGrid* grid = MakeGrid();
    // Even with a column count set, an empty grid must not open equip slots or hand labels.
    grid->SetColumns(7);
    grid->Finish();
    EXPECT_TRUE(FrameGetChild(m_grid, SKILL_GRID_CHILD_TITLE));
    for (int32_t code : {SKILL_GRID_CHILD_HAND_LABEL, SKILL_GRID_CHILD_OFFHAND_LABEL, SKILL_GRID_CHILD_EQUIP_SLOTS})
        EXPECT_FALSE(FrameGetChild(m_grid, code)) << code;
}

TEST_F(SkGridTest, TheSameSkillTwiceStops) {
    CSkillGrid* grid = MakeGrid();
    Content::CSkillDef* skill = content.Skill(5);
    grid->AddSkill(SKILL_SLOT_TYPE_HEAL, 23, 9, skill, 0);
    // The second add uses another slot type, which shows that the skill alone decides what counts
    // as a duplicate. The statement runs in a child process, so the stop does not end the test
    // run, and the pattern ties the death to the duplicate assertion.
    EXPECT_DEATH(grid->AddSkill(SKILL_SLOT_TYPE_STANDARD, 23, 9, skill, 0), "m_skills.Find");
}

TEST_F(SkGridTest, OffHandSkillsSortAfterTheGridsOwnWeaponAndBecomeTrayEntries) {
    CSkillGrid* grid = MakeGrid();
    Content::CSkillDef* offHand = content.Skill(1);
    Content::CSkillDef* main = content.Skill(2);
    Content::CSkillDef* second = content.Skill(3);
    Content::CSkillDef* off1 = content.Skill(4);
    // The sword grid's first skill decides the sorting weapon type.
    grid->AddSkill(SKILL_SLOT_TYPE_MAIN1, 0, 9, main, 0);
    grid->AddSkill(SKILL_SLOT_TYPE_MAIN1, 14, 9, offHand, 0);
    grid->AddSkill(SKILL_SLOT_TYPE_MAIN1, 0, 2, second, 0);
    grid->AddSkill(SKILL_SLOT_TYPE_OFFHAND1, 0, 9, off1, 0);
    grid->Finish();

    std::vector<const Content::CSkillDef*> order;
    for (const SkillRecord& record : grid->GetDisplayList())
        order.push_back(record.skillDef);
    // Traced through the sort: the off-hand slot type puts off1 last. Of the three main-hand
    // skills, second has profession state 2 and goes before the two with 9. Those two differ by
    // weapon type, and the grid's own type 0 comes before 14.
    EXPECT_EQ((std::vector<const Content::CSkillDef*>{second, main, offHand, off1}), order);
    ASSERT_TRUE(Entry(258));
    // Code 258 is the skill of weapon type 14 in a grid of type 0. That difference makes it a tray
    // entry, while 257 has the grid's own type and stays a plain icon.
    EXPECT_TRUE(Entry(258)->IsThiefTray());
    EXPECT_FALSE(Entry(257)->IsThiefTray());
    EXPECT_TRUE(FrameGetChild(FrameGetChild(m_grid, 258), SKILL_FRAME_CHILD_WEAPON_LABEL));
    const Vec2 tray = FrameMeasureNativeSize(FrameGetChild(m_grid, 258), {0.0f, 0.0f});
    // A tray entry is far wider than a plain icon of 60 because it also carries a weapon label.
    EXPECT_FLOAT_NEAR(280.0f, tray.x);
    EXPECT_FLOAT_NEAR(80.0f, tray.y);
    // Main and off hand: two labels, no equip slots.
    EXPECT_EQ(std::u16string(TextEncodeId(16871)), Coded(FrameGetChild(m_grid, SKILL_GRID_CHILD_HAND_LABEL)));
    EXPECT_EQ(std::u16string(TextEncodeId(16876)), Coded(FrameGetChild(m_grid, SKILL_GRID_CHILD_OFFHAND_LABEL)));
    EXPECT_FALSE(FrameGetChild(m_grid, SKILL_GRID_CHILD_EQUIP_SLOTS));
    // Laid out, the tray entry stands below the sword skills of its column.
    Frame();
    // The top edge of the tray entry must lie under the bottom edge of the icon, so the two cannot
    // overlap.
    EXPECT_LT(FrameGetRect(FrameGetChild(m_grid, 258)).y1, FrameGetRect(FrameGetChild(m_grid, 257)).y0);
}

TEST_F(SkGridTest, AWeaponGridStacksColumnsAndOpensTheOffHandColumnUnderItsLabel) {
    CSkillGrid* grid = MakeGrid();
    Content::CSkillDef* main = content.Skill(1);
    Content::CSkillDef* second = content.Skill(2);
    Content::CSkillDef* tray = content.Skill(3);
    Content::CSkillDef* off = content.Skill(4);
    Content::CSkillDef* offTray = content.Skill(5);
    grid->AddSkill(SKILL_SLOT_TYPE_MAIN1, 0, 1, main, 0);
    grid->AddSkill(SKILL_SLOT_TYPE_MAIN1, 0, 2, second, 0);
    grid->AddSkill(SKILL_SLOT_TYPE_MAIN1, 14, 2, tray, 0);
    // The off-hand tray entry is added before the plain off-hand skill, so its code is the lower
    // one, 260 against 261. The layout still has to put the plain icon first, which proves that
    // the sort and not the order of adding sets the places.
    grid->AddSkill(SKILL_SLOT_TYPE_OFFHAND1, 14, 9, offTray, 0);
    grid->AddSkill(SKILL_SLOT_TYPE_OFFHAND1, 0, 9, off, 0);
    grid->Finish();
    Frame();

    const RectF r1 = EntryRect(257), r2 = EntryRect(258), r3 = EntryRect(259);
    const RectF offTrayRect = EntryRect(260), offRect = EntryRect(261);
    const RectF hand = FrameGetRect(FrameGetChild(m_grid, SKILL_GRID_CHILD_HAND_LABEL));
    const RectF label = FrameGetRect(FrameGetChild(m_grid, SKILL_GRID_CHILD_OFFHAND_LABEL));
    // Taken from the layout and reused below for the column offset. The assertion guards against a
    // grid that was not laid out, where empty rectangles could make the other comparisons
    // meaningless.
    const float icon = r1.x1 - r1.x0;
    ASSERT_GT(icon, 0.0f);
    // The main-hand column: the hand label, 4, then icons 70 apart; a tray
    // entry 10 to the left of the column, its top where the next icon's would be.
    EXPECT_FLOAT_NEAR(hand.y0 - 4.0f, r1.y1);
    EXPECT_FLOAT_NEAR(r1.x0, hand.x0);
    EXPECT_FLOAT_NEAR(r1.x0, r2.x0);
    EXPECT_FLOAT_NEAR(r1.y1 - 70.0f, r2.y1);
    EXPECT_FLOAT_NEAR(r1.x0 - 10.0f, r3.x0);
    // Traced from the hand label's lower edge at H: the icons' tops are at H - 4 and H - 74, and
    // the tray entry's at H - 144. With its height of 80 it ends at H - 224.
    EXPECT_FLOAT_NEAR(r2.y1 - 70.0f, r3.y1);
    EXPECT_FLOAT_NEAR(80.0f, r3.y1 - r3.y0);
    // The off-hand column starts again at the top, 35 further right, under
    // its own label; its sword icon comes first, then the tray entry.
    EXPECT_FLOAT_NEAR(hand.y1, label.y1);
    // With an icon 60 wide, the off-hand column starts 60 + 10 + 35 = 105 to the right of the
    // main-hand column.
    EXPECT_FLOAT_NEAR(r1.x0 + icon + 10.0f + 35.0f, label.x0);
    EXPECT_FLOAT_NEAR(label.x0, offRect.x0);
    EXPECT_FLOAT_NEAR(label.y0 - 4.0f, offRect.y1);
    EXPECT_FLOAT_NEAR(offRect.x0 - 10.0f, offTrayRect.x0);
    EXPECT_FLOAT_NEAR(offRect.y1 - 70.0f, offTrayRect.y1);
}

TEST_F(SkGridTest, HandLabelsFollowTheWeaponsAdded) {
    // One grid to build and the labels it must show. An offHand of 0 means that the second label
    // must not exist.
    struct Case {
        uint32_t weaponType;
        std::vector<uint32_t> slotTypes;
        uint32_t hand;
        uint32_t offHand;
    };
    const Case cases[] = {
        {6, {SKILL_SLOT_TYPE_MAIN1, 4}, 16940, 0},        // two-handed
        {0, {SKILL_SLOT_TYPE_MAIN1}, 16871, 0},           // main hand only
        {14, {SKILL_SLOT_TYPE_OFFHAND1}, 16876, 0},       // off hand only
        {0, {SKILL_SLOT_TYPE_MAIN1, SKILL_SLOT_TYPE_OFFHAND1}, 16871, 16876},
    };
    // Runs on across the cases, so no grid is given the same skill twice, which would stop the
    // test.
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weaponType);
        CSkillGrid* grid = MakeGrid();
        for (uint32_t slotType : c.slotTypes)
            grid->AddSkill(slotType, c.weaponType, 9, content.Skill(id++), 0);
        grid->Finish();
        // A single label stands in the first label child even when it names the off hand, as in
        // the third case. The second child appears when skills for both hands were added.
        EXPECT_EQ(std::u16string(TextEncodeId(c.hand)), Coded(FrameGetChild(m_grid, SKILL_GRID_CHILD_HAND_LABEL)));
        const FrameId off = FrameGetChild(m_grid, SKILL_GRID_CHILD_OFFHAND_LABEL);
        EXPECT_EQ(c.offHand != 0, off != 0);
        if (off) {
            EXPECT_EQ(std::u16string(TextEncodeId(c.offHand)), Coded(off));
        }
        // The cases share one parent and child code 7, so the finished grid goes before the next
        // one is made.
        FrameDestroy(m_grid);
    }
}

TEST_F(SkGridTest, TheUtilityGridShowsThreeSkillbarSlots) {
    struct Case {
        uint32_t slotType;
        std::vector<uint32_t> slots;
    };
    // Between them the three cases cover skill bar slots 0 to 4 without overlap.
    for (const Case& c : {Case{SKILL_SLOT_TYPE_STANDARD, {1, 2, 3}}, Case{SKILL_SLOT_TYPE_HEAL, {0}},
                          Case{SKILL_SLOT_TYPE_ELITE, {4}}}) {
        SCOPED_TRACE(c.slotType);
        CSkillGrid* grid = MakeGrid();
        grid->AddSkill(c.slotType, 23, 9, content.Skill(50 + c.slotType), 0);
        grid->Finish();
        const FrameId slots = FrameGetChild(m_grid, SKILL_GRID_CHILD_EQUIP_SLOTS);
        std::vector<uint32_t> shown;
        // Looks at three codes whatever the case. For the heal and elite grids, codes 1 and 2 hold
        // no slot and add nothing to the list.
        for (int32_t code = 0; code < 3; ++code)
            if (auto* slot = Ui::Skillbar::CSkillbarSlotFrame::FromFrameId(FrameGetChild(slots, code))) {
                shown.push_back(slot->GetSkillbarSlot());
                EXPECT_EQ(m_character, slot->GetCharacter());
            }
        EXPECT_EQ(c.slots, shown);
        const Vec2 size = FrameMeasureNativeSize(slots, {0.0f, 0.0f});
        // One slot measures 114 high and each further one adds 85, so the three standard slots
        // give 114 + 170 = 284. No expected list is empty, so the unsigned size() - 1 cannot wrap.
        EXPECT_FLOAT_NEAR(114.0f + 85.0f * static_cast<float>(c.slots.size() - 1), size.y);
        FrameDestroy(m_grid);
    }
}

// The inherited constructors let a derived fixture hand its own text table to the base, as the row
// test does.
class SkPointsTest : public SkTest::CFixture {
protected:
    using CFixture::CFixture;
    Ui::CSkillPoints* Make() {
        m_points = FrameCreate(parent, 0x30, 9, SkPointsProc, nullptr);
        return Ui::CSkillPoints::FromFrameId(m_points);
    }
    std::u16string Number() const { return Coded(FrameGetChild(m_points, Ui::SKILL_POINTS_CHILD_NUMBER)); }
    // The coded text a display is expected to hold for n points, built the same way for skill and
    // trait points.
    static std::u16string Points(uint32_t n) {
        return TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)});
    }
    FrameId Tooltip() const { return FrameGetChild(m_points, Ui::SKILL_POINTS_CHILD_TOOLTIP); }

    FrameId m_points = 0;
};

TEST_F(SkPointsTest, TheNumberFollowsEitherManager) {
    // Set before the display exists, so the first check covers the value read on creation and the
    // next one the update by notification.
    Mgr()->SetSkillPoints(4);
    Make();
    EXPECT_EQ(Points(4), Number());
    Mgr()->SetSkillPoints(7);
    EXPECT_EQ(Points(7), Number());

    // Trait points come from the level (trait tier 1 opens at level 11).
    content.SetInt(146, 11);
    // With tier 1 open from level 11, level 14 has to yield 4 points, which fits one for each of
    // the levels 11 to 14.
    ASSERT_TRUE(Stats()->SetLevel(14));
    // The first display stays alive under the parent; m_points, and with it Number(), now refers
    // to the new one.
    Ui::CSkillPoints* traits = Make();
    traits->ShowTraitPoints();
    // The skill points stand at 7 here, so a 4 cannot have come from the wrong manager.
    EXPECT_EQ(Points(4), Number());
    EXPECT_EQ(std::u16string(TextEncodeId(49689)), Coded(FrameGetChild(m_points, Ui::SKILL_POINTS_CHILD_LABEL)));
    Mgr()->SetSkillPoints(9);  // still refreshed: the same number again
    EXPECT_EQ(Points(4), Number());
}

TEST_F(SkPointsTest, OnlyTheLargeFormHasATooltip) {
    Mgr()->SetSkillPoints(3);
    Ui::CSkillPoints* points = Make();
    Mouse(m_points, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_FALSE(Tooltip());
    points->SetLarge();
    // The large form gives up its label, and the tooltip takes over explaining the number.
    EXPECT_FALSE(FrameGetChild(m_points, Ui::SKILL_POINTS_CHILD_LABEL));
    Mouse(m_points, FRAME_MSG_MOUSE_OVER, 0, true);
    ASSERT_TRUE(Tooltip());
    // Kept to tell a rebuilt tooltip from one whose text was merely changed: after the refresh the
    // child must be another frame.
    const FrameId before = Tooltip();
    // Rebuilt on every refresh while the mouse stays.
    Mgr()->SetSkillPoints(8);
    ASSERT_TRUE(Tooltip());
    EXPECT_NE(before, Tooltip());
    // The tooltip is a dialog, so its text is child 0 of the dialog's page and not of the tooltip
    // frame.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49669, {TextParamNumber(1, 8)})),
              Coded(FrameGetChild(CtlDialogGetPageFrame(Tooltip()), 0)));
    Mouse(m_points, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_FALSE(Tooltip());
}

// Texts of the number and the label, so that they measure at their length.
std::vector<std::u16string> PointsTexts() {
    // Indexed by text id, so the size is the highest id used, 49780, plus one.
    std::vector<std::u16string> texts(49781);
    texts[49688] = u"Skill points";
    texts[49780] = u"%num1%";
    return texts;
}

class SkPointsRowTest : public SkPointsTest {
protected:
    SkPointsRowTest() : SkPointsTest(PointsTexts()) {}
    // Texts decode over several advances. Measuring sooner would see unfinished texts, so this
    // waits until none is pending, and it has to run again after a change of form.
    void Settle() {
        Decode();
        TestSupport::WaitUntil([&] {
            TextAdvance(0);
            ui.Advance();
            return FrameTextPendingCount() == 0;
        });
    }
};

TEST_F(SkPointsRowTest, TheRowReadsNumberIconLabelAndMeasuresAsTheirSum) {
    Mgr()->SetSkillPoints(12);
    Ui::CSkillPoints* points = Make();
    Settle();
    const auto child = [&](int32_t code) { return FrameGetChild(m_points, code); };
    const auto measured = [&](int32_t code) { return FrameMeasureNativeSize(child(code), {0.0f, 0.0f}); };
    for (const bool large : {false, true}) {
        if (large) {
            points->SetLarge();
            Settle();
        }
        const Vec2 number = measured(Ui::SKILL_POINTS_CHILD_NUMBER);
        const Vec2 icon = measured(Ui::SKILL_POINTS_CHILD_ICON);
        // The large form has no label frame to measure. A zero size keeps the sum and the maximum
        // below valid for both forms.
        const Vec2 label = large ? Vec2{0.0f, 0.0f} : measured(Ui::SKILL_POINTS_CHILD_LABEL);
        // Without this, undecoded texts of zero width could satisfy the sum and hide a failure.
        ASSERT_GT(number.x, 0.0f) << large;
        if (!large)
            ASSERT_GT(label.x, 0.0f);
        const Vec2 size = FrameMeasureNativeSize(m_points, {0.0f, 0.0f});
        EXPECT_NEAR(number.x + icon.x + label.x, size.x, 0.01f) << large;
        EXPECT_NEAR(std::max({number.y, icon.y, label.y}), size.y, 0.01f) << large;

        // Laid out wider and taller than it needs: a row from the left,
        // each part centred on the display's middle.
        FrameSetPlacement(m_points, {0.0f, 0.0f}, {size.x + 40.0f, size.y + 30.0f});
        ui.Advance();
        // Measured sizes and laid out rectangles use different units; multiplying by the pixel
        // size turns the first into the second.
        const float px = FrameGetPixelSize();
        const RectF self = FrameGetRect(m_points);
        const RectF n = FrameGetRect(child(Ui::SKILL_POINTS_CHILD_NUMBER));
        const RectF i = FrameGetRect(child(Ui::SKILL_POINTS_CHILD_ICON));
        EXPECT_NEAR(self.x0, n.x0, 0.01f) << large;
        EXPECT_NEAR(number.x * px, n.x1 - n.x0, 0.01f) << large;
        EXPECT_NEAR(n.x1, i.x0, 0.01f) << large;
        EXPECT_NEAR(icon.x * px, i.x1 - i.x0, 0.01f) << large;
        const float middle = (self.y0 + self.y1) / 2.0f;
        // The wider tolerance leaves room for half a unit of rounding when a part is centred in
        // the spare height.
        EXPECT_NEAR(middle, (n.y0 + n.y1) / 2.0f, 0.51f) << large;
        EXPECT_NEAR(middle, (i.y0 + i.y1) / 2.0f, 0.51f) << large;
        if (!large) {
            const RectF l = FrameGetRect(child(Ui::SKILL_POINTS_CHILD_LABEL));
            EXPECT_NEAR(i.x1, l.x0, 0.01f);
            EXPECT_NEAR(middle, (l.y0 + l.y1) / 2.0f, 0.51f);
        }
    }
}

TEST_F(SkPointsTest, TheHighlightLightsTheNumberAndTheIconAndTheLargeFormRestylesTheNumber) {
    Ui::CSkillPoints* points = Make();
    const FrameId number = FrameGetChild(m_points, Ui::SKILL_POINTS_CHILD_NUMBER);
    auto* text = CtlText::CCtlText::FromFrameId(number);
    auto* icon = Ui::CPointsIcon::FromFrameId(FrameGetChild(m_points, Ui::SKILL_POINTS_CHILD_ICON));
    ASSERT_TRUE(text && icon);
    FrameSetPlacement(m_points, {0.0f, 0.0f}, {200.0f, 60.0f});
    ui.Frame();
    // Off comes first because a new icon is already highlighted. Starting with on would change
    // nothing in the icon and could not show that it is drawn again.
    for (const auto& [on, color] : {std::pair{false, 0xFF7F7F7Fu}, std::pair{true, 0xFFFFFFFFu}}) {
        // Clearing right before the change means that the count below sees requests from this
        // redraw alone.
        materials.requests.clear();
        points->SetHighlighted(on);
        EXPECT_EQ(color, text->BaseState().textColor) << on;
        EXPECT_EQ(on, (icon->GetFlags() & Ui::CPointsIcon::FLAG_HIGHLIGHTED) != 0) << on;
        ui.Frame();
        EXPECT_GE(materials.Count(356997, 13), 1u) << on << ": the icon is drawn again";
    }
    // Not a style the checks expect, so a message that goes unanswered cannot pass for a result.
    int32_t style = -1;
    FrameSendMsg(number, CTL_TEXT_MSG_GET_TEXT_STYLE, nullptr, &style);
    EXPECT_EQ(11, style);
    materials.requests.clear();
    points->SetLarge();
    FrameSendMsg(number, CTL_TEXT_MSG_GET_TEXT_STYLE, nullptr, &style);
    EXPECT_EQ(7, style);
    EXPECT_EQ(0x40u, text->GetTextFormat());
    EXPECT_NE(0u, icon->GetFlags() & Ui::CPointsIcon::FLAG_LARGE);

    // The icon's picture: skill points, then trait points.
    ui.Frame();
    EXPECT_GE(materials.Count(356997, 13), 1u);
    EXPECT_EQ(0u, materials.Count(356998, 13));
    // Drops the skill picture's requests from the last frame; otherwise the zero count at the end
    // would fail even though the picture was swapped.
    materials.requests.clear();
    points->ShowTraitPoints();
    EXPECT_NE(0u, icon->GetFlags() & Ui::CPointsIcon::FLAG_TRAIT_POINTS);
    ui.Frame();
    EXPECT_GE(materials.Count(356998, 13), 1u);
    EXPECT_EQ(0u, materials.Count(356997, 13));
}

TEST_F(SkPointsTest, ANewIconIsHighlightedAndTheLargeOneMeasuresFifty) {
    // Made straight from its own proc, without a points display around it that could have set the
    // flags.
    const FrameId id = FrameCreate(parent, 0x30, 3, SkPointsIconProc, nullptr);
    Ui::CPointsIcon* icon = Ui::CPointsIcon::FromFrameId(id);
    EXPECT_EQ(Ui::CPointsIcon::FLAG_HIGHLIGHTED, icon->GetFlags());
    EXPECT_FLOAT_NEAR(40.0f, FrameMeasureNativeSize(id, {0.0f, 0.0f}).x);
    icon->SetLarge();
    EXPECT_FLOAT_NEAR(50.0f, FrameMeasureNativeSize(id, {0.0f, 0.0f}).y);
}

}  // namespace
