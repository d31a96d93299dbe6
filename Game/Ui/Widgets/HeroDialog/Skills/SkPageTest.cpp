/*
 * Builds the skills view under the fixture's parent frame and checks it by walking its child
 * frames by code. A test first files palettes, groups and skills through the fixture's content,
 * then calls MakeView with a tab, and afterwards reads grids, entries and side bar buttons back.
 * Content has to be in place before MakeView, because the sub-page is built with the view. Later
 * steps go through the same paths as the game does: preference writes, level changes, mouse
 * messages and frame steps.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstTables.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrPage.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSideBar.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestSupport.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::Skills;

class SkPageTest : public SkTest::CFixture {
protected:
    // The preference is written before the view exists, so the first sub-page built is already the
    // one the test wants.
    void MakeView(uint32_t tab) {
        PrefSetValue(SkTest::PREF_SKILLS_TAB, tab);
        m_view = FrameCreate(parent, 0x10, 0, SkPageProc, nullptr);
    }
    // Looked up anew on each call, because a preference write replaces the sub-page and a stored
    // id would then name the old frame.
    FrameId Page() const { return SkPageGetSubPage(m_view); }
    CSkillGrid* Grid(int32_t code) const { return CSkillGrid::FromFrameId(FrameGetChild(Page(), code)); }
    FrameId SideBar() const { return FrameGetChild(m_view, SK_PAGE_CHILD_SIDE_BAR); }
    CSkillsSideBarButton* Button(int32_t code) const {
        return CSkillsSideBarButton::FromFrameId(FrameGetChild(SideBar(), code));
    }
    // Keeps the order of the display list, so a comparison with the result checks the sorting as
    // well as the contents.
    std::vector<const Content::CSkillDef*> Skills(const CSkillGrid* grid) const {
        std::vector<const Content::CSkillDef*> out;
        for (const SkillRecord& record : grid->GetDisplayList())
            out.push_back(record.skillDef);
        return out;
    }

    FrameId m_view = 0;
};

TEST_F(SkPageTest, ThePreferenceChoosesTheSubPageAndEveryWriteRebuildsIt) {
    MakeView(0);
    ASSERT_TRUE(Page());
    EXPECT_TRUE(FrameHasClass(Page(), SkSlotSkillsPageProc));
    PrefSetValue(SkTest::PREF_SKILLS_TAB, 1);
    EXPECT_TRUE(FrameHasClass(Page(), ChtrPageProc));
    // The id is kept to show that writing the same value again still rebuilds the page: the frame
    // found after the second write of 1 must be a different one.
    const FrameId traits = Page();
    PrefSetValue(SkTest::PREF_SKILLS_TAB, 1);
    EXPECT_NE(traits, Page());
    PrefSetValue(SkTest::PREF_SKILLS_TAB, 7);  // clamped to 2
    EXPECT_TRUE(FrameHasClass(Page(), SkWeaponSkillsPageProc));
    EXPECT_TRUE(Button(SIDE_BAR_CHILD_WEAPON_SKILLS)->GetFlags() & CSkillsSideBarButton::FLAG_SELECTED);
    EXPECT_FALSE(Button(SIDE_BAR_CHILD_SLOT_SKILLS)->GetFlags() & CSkillsSideBarButton::FLAG_SELECTED);
}

TEST_F(SkPageTest, TheSlotPageListsPaletteSkillsByRowAndHighlightsTheSlotted) {
    Content::CSkillPaletteDef* heal = content.Palette();
    Content::CSkillPaletteDef* utility = content.Palette();
    Content::CSkillPaletteDef* hidden = content.Palette(0, 23, 1);
    Content::CSkillPaletteDef* elite = content.Palette();
    Content::CSkillDef* healSkill = content.Skill(1);
    Content::CSkillDef* util1 = content.Skill(2);
    Content::CSkillDef* util2 = content.Skill(3);
    Content::CSkillDef* preview = content.Skill(4);
    Content::CSkillDef* raceUtil = content.Skill(5);
    Content::CSkillDef* eliteSkill = content.Skill(6);
    Content::CSkillDef* otherProfession = content.Skill(7);
    content.File(heal, content.Group(heal, PROFESSION, SKILL_SLOT_TYPE_HEAL), healSkill);
    Content::CSkillPaletteSkillGroup* group = content.Group(utility, PROFESSION, SKILL_SLOT_TYPE_STANDARD);
    content.File(utility, group, util1);
    content.File(utility, group, util2);
    content.File(utility, group, raceUtil);
    // This skill has the right profession and slot type but sits in the hidden palette, and none
    // of the three grids checked below may list it.
    content.File(hidden, content.Group(hidden, PROFESSION, SKILL_SLOT_TYPE_STANDARD), preview);
    content.File(elite, content.Group(elite, PROFESSION, SKILL_SLOT_TYPE_ELITE), eliteSkill);
    // Same palette as the standard skills but a group of another profession, so the filter has to
    // work on the group and not on the palette alone.
    content.File(utility, content.Group(utility, PROFESSION + 1, SKILL_SLOT_TYPE_STANDARD), otherProfession);
    for (Content::CSkillDef* s : {healSkill, util1, util2, preview, eliteSkill, otherProfession})
        content.Unlockable(s, 3);
    // The price of 4 differs from the 3 of the other skills, so the cost check at the end can tell
    // whose price the buy button took.
    content.Unlockable(raceUtil, 4, true);
    // Only the utility palette is slotted. Highlighting is expected to follow the palette, so all
    // three of its listed skills light up and the heal skill does not.
    ASSERT_TRUE(Mgr()->SetStandardSlotPalette(&utility->m_header, 2));

    MakeView(0);
    // Checks the last grid first, since the lines below use the grid pointers without testing
    // them.
    ASSERT_TRUE(Grid(SK_SLOT_PAGE_CHILD_GRID_FIRST + 2));
    EXPECT_EQ((std::vector<const Content::CSkillDef*>{healSkill}), Skills(Grid(SK_SLOT_PAGE_CHILD_GRID_FIRST)));
    // The standard row lists its skills in the order of filing, with the race skill last.
    EXPECT_EQ((std::vector<const Content::CSkillDef*>{util1, util2, raceUtil}),
              Skills(Grid(SK_SLOT_PAGE_CHILD_GRID_FIRST + 1)));
    EXPECT_EQ((std::vector<const Content::CSkillDef*>{eliteSkill}), Skills(Grid(SK_SLOT_PAGE_CHILD_GRID_FIRST + 2)));
    for (const Content::CSkillDef* s : {util1, util2, raceUtil}) {
        const auto* entry = CSkillFrame::FromFrameId(Grid(SK_SLOT_PAGE_CHILD_GRID_FIRST + 1)->GetEntry(s));
        EXPECT_TRUE(entry->GetFlags() & CSkillFrame::FLAG_HIGHLIGHTED);
    }
    const auto* healEntry = CSkillFrame::FromFrameId(Grid(SK_SLOT_PAGE_CHILD_GRID_FIRST)->GetEntry(healSkill));
    EXPECT_FALSE(healEntry->GetFlags() & CSkillFrame::FLAG_HIGHLIGHTED);
    // The race skill's price is its own.
    const FrameId raceEntry = Grid(SK_SLOT_PAGE_CHILD_GRID_FIRST + 1)->GetEntry(raceUtil);
    // The buy button lies two levels below the entry: first the locked overlay, then the button
    // inside it.
    const FrameId button = FrameGetChild(FrameGetChild(raceEntry, SKILL_FRAME_CHILD_LOCKED), SKILL_LOCKED_CHILD_BUY);
    EXPECT_EQ(4u, CSkillBuyButton::FromFrameId(button)->GetCost());
}

TEST_F(SkPageTest, EveryProfessionGetsOneGridPerWieldableWeaponWithAPalette) {
    // The profession is set in the character's stats and in the content definition, so that both
    // agree on each pass.
    for (uint32_t profession = 1; profession <= 8; ++profession) {
        SCOPED_TRACE(profession);
        Stats()->SetProfessionValue(profession);
        content.profession.m_Type = profession;
        MakeView(2);
        std::vector<std::u16string> titles, expected;
        // Grid codes run on without gaps, so the first code without a child ends the list.
        for (int32_t code = SK_WEAPON_PAGE_CHILD_GRID_FIRST; FrameGetChild(Page(), code); ++code) {
            const FrameId title = FrameGetChild(FrameGetChild(Page(), code), SKILL_GRID_CHILD_TITLE);
            titles.push_back(Coded(FrameGetChild(title, 0)));
        }
        // The expected titles follow the weapon type order from 0 to 22. A type that can be
        // wielded in either hand is added once, so it must give one grid and not two.
        for (uint32_t type = 0; type < 23; ++type)
            if (SkWeaponPaletteKey(type) &&
                (ConstProficiencyGet(profession, type, 0) || ConstProficiencyGet(profession, type, 1)))
                expected.push_back(Ui::IsTextEncodeWeaponTypeName(type));
        EXPECT_EQ(expected, titles);
        // Each pass creates its own view under the same parent and with the same code, so the old
        // one has to go first.
        FrameDestroy(m_view);
    }
    // Bundles, toys and the polearm have no palette key.
    for (uint32_t type : {9u, 17u, 18u, 22u})
        EXPECT_EQ(0u, SkWeaponPaletteKey(type));
    EXPECT_EQ(126u, SkWeaponPaletteKey(0));
    EXPECT_EQ(129u, SkWeaponPaletteKey(15));
}

TEST_F(SkPageTest, TheWeaponPageLeavesOutFollowUpsAndFilesOffHandSkillsUnderTheirType) {
    // 23 means that no weapon was found yet, as the types tried run from 0 to 22. The loop stops
    // at the first type that has a palette key and suits the main hand, while the same profession
    // can also hold type 14 in the off hand.
    uint32_t weapon = 23;
    for (uint32_t type = 0; type < 23 && weapon == 23; ++type)
        if (SkWeaponPaletteKey(type) && ConstProficiencyGet(PROFESSION, type, 0) &&
            ConstProficiencyGet(PROFESSION, 14, 1) && type != 14)
            weapon = type;
    ASSERT_NE(23u, weapon);
    Content::CSkillPaletteDef* palette = content.Palette(0, weapon);
    content.SetPalette(SkWeaponPaletteKey(weapon), palette);
    Content::CSkillPaletteSkillGroup* group = content.Group(palette, PROFESSION, SKILL_SLOT_TYPE_MAIN1);
    Content::CSkillDef* plain = content.Skill(1);
    Content::CSkillDef* chained = content.Skill(2);
    Content::CSkillDef* buff = content.Skill(3);
    Content::CSkillDef* torch = content.Skill(4);
    content.File(palette, group, plain);
    // Both the chained and the buff skill point back at the plain one through their palette
    // entries. That link marks them as follow-ups, which the page leaves out.
    content.File(palette, group, chained)->m_SkillChainSkill = {&plain->m_header, 0};
    content.File(palette, group, buff)->m_BuffSkill = {&plain->m_header, 0};
    // The skill is filed in the main weapon's palette, yet its record has to carry the off-hand
    // type 14.
    content.File(palette, group, torch)->m_WeaponOffhand = 14;
    MakeView(2);
    CSkillGrid* grid = nullptr;
    // The page has grids for other weapons too, so the one to check is found by having entries.
    for (int32_t code = SK_WEAPON_PAGE_CHILD_GRID_FIRST; FrameGetChild(Page(), code); ++code)
        if (Grid(code)->GetDisplayList().Count())
            grid = Grid(code);
    ASSERT_TRUE(grid);
    EXPECT_EQ((std::vector<const Content::CSkillDef*>{plain, torch}), Skills(grid));
    EXPECT_EQ(14u, grid->GetDisplayList()[1].weaponType);
    EXPECT_TRUE(CSkillFrame::FromFrameId(grid->GetEntry(torch))->IsThiefTray());
    // Weapon skills have no price and no overlay.
    EXPECT_FALSE(FrameGetChild(grid->GetEntry(plain), SKILL_FRAME_CHILD_LOCKED));
}

TEST_F(SkPageTest, SideBarButtonsWriteTheTabAndTheTraitsButtonWaitsForTheLevel) {
    // 11 is the level that the tooltip has to name, and the one at which the traits button becomes
    // enabled further down.
    content.SetInt(146, 11);
    ASSERT_TRUE(Stats()->SetLevel(5));
    MakeView(0);
    CSkillsSideBarButton* traits = Button(SIDE_BAR_CHILD_TRAITS);
    const FrameId traitsFrame = FrameGetChild(SideBar(), SIDE_BAR_CHILD_TRAITS);
    EXPECT_FALSE(FrameIsEnabled(traitsFrame));
    // A click on the disabled button must leave the preference at 0.
    Mouse(traitsFrame, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ(0u, PrefGetValue(SkTest::PREF_SKILLS_TAB));
    Mouse(traitsFrame, FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId tip = FrameGetChild(traitsFrame, SIDE_BAR_BUTTON_CHILD_TOOLTIP);
    ASSERT_TRUE(tip);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(48288, {TextParamNumber(1, 11)})),
              Coded(FrameGetChild(CtlDialogGetPageFrame(tip), 0)));
    // Moving the mouse out takes the tooltip down again before the level is raised.
    Mouse(traitsFrame, FRAME_MSG_MOUSE_OVER, 0, false);

    ASSERT_TRUE(Stats()->SetLevel(11));
    // The button looks at the level again when the effective level changes, so both values are
    // raised.
    ASSERT_TRUE(Stats()->SetEffectiveLevel(11));
    EXPECT_TRUE(FrameIsEnabled(traitsFrame));
    (void)traits;

    // Only the left button counts.
    const FrameId weapons = FrameGetChild(SideBar(), SIDE_BAR_CHILD_WEAPON_SKILLS);
    Mouse(weapons, FRAME_MSG_MOUSE_DOWN, 2, true, 4);
    EXPECT_EQ(0u, PrefGetValue(SkTest::PREF_SKILLS_TAB));
    Mouse(weapons, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ(2u, PrefGetValue(SkTest::PREF_SKILLS_TAB));
    EXPECT_TRUE(FrameHasClass(Page(), SkWeaponSkillsPageProc));
    Mouse(traitsFrame, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_TRUE(FrameHasClass(Page(), ChtrPageProc));
    EXPECT_TRUE(Button(SIDE_BAR_CHILD_TRAITS)->GetFlags() & CSkillsSideBarButton::FLAG_SELECTED);
}

// The side bar lights the points of the shown sub-tab and selects its button:
// slot skills (0) the skill points, traits (1) the trait points, weapon
// skills (2) neither.
TEST_F(SkPageTest, TheSideBarLightsThePointsAndTheButtonOfTheShownTab) {
    content.SetInt(146, 11);
    // Level 20 is above the 11 set for traits. With a disabled traits button the case for tab 1
    // would fail, because SetSelected ignores disabled buttons.
    ASSERT_TRUE(Stats()->SetLevel(20));
    MakeView(0);
    // A missing icon counts as unlit, so a case that expects light fails instead of crashing.
    const auto lit = [&](int32_t code) {
        const FrameId points = FrameGetChild(SideBar(), code);
        const auto* icon = Ui::CPointsIcon::FromFrameId(FrameGetChild(points, Ui::SKILL_POINTS_CHILD_ICON));
        return icon && (icon->GetFlags() & Ui::CPointsIcon::FLAG_HIGHLIGHTED) != 0;
    };
    const auto selected = [&](int32_t code) {
        return (Button(code)->GetFlags() & CSkillsSideBarButton::FLAG_SELECTED) != 0;
    };
    const struct {
        uint32_t tab;
        bool skillPoints, traitPoints;
        // The view starts on tab 0, so the cases run 1, 2, 0: each one is a real change, and the
        // last shows that the first state comes back.
        int32_t button;
    } cases[] = {{1, false, true, SIDE_BAR_CHILD_TRAITS},
                 {2, false, false, SIDE_BAR_CHILD_WEAPON_SKILLS},
                 {0, true, false, SIDE_BAR_CHILD_SLOT_SKILLS}};
    for (const auto& c : cases) {
        PrefSetValue(SkTest::PREF_SKILLS_TAB, c.tab);
        EXPECT_EQ(c.skillPoints, lit(SIDE_BAR_CHILD_SKILL_POINTS)) << c.tab;
        EXPECT_EQ(c.traitPoints, lit(SIDE_BAR_CHILD_TRAIT_POINTS)) << c.tab;
        // All three buttons are checked each time, so a selection left behind on the previous
        // button is noticed.
        for (const int32_t code : {SIDE_BAR_CHILD_WEAPON_SKILLS, SIDE_BAR_CHILD_SLOT_SKILLS, SIDE_BAR_CHILD_TRAITS})
            EXPECT_EQ(code == c.button, selected(code)) << c.tab << " " << code;
    }
}

TEST_F(SkPageTest, TheButtonHighlightFadesInAndOut) {
    MakeView(0);
    CSkillsSideBarButton* slot = Button(SIDE_BAR_CHILD_SLOT_SKILLS);
    // Tab 0 selects this button while the view is being built, so its highlight is already on
    // without any mouse message.
    EXPECT_TRUE(slot->GetFlags() & CSkillsSideBarButton::FLAG_HIGHLIGHTED);
    // The exact comparison with 1.0 can end the loop because Advance sets the value to its target
    // once it is close enough. The limit of 200 steps keeps a stuck spring from hanging the test.
    for (int i = 0; i < 200 && slot->GetHighlight().m_value != 1.0f; ++i)
        Frame();
    EXPECT_FLOAT_NEAR(1.0f, slot->GetHighlight().m_value);
    // Turning the highlight off takes effect within the call, so no frame step is needed before
    // the values are read.
    slot->SetSelected(false);
    EXPECT_FLOAT_NEAR(0.0f, slot->GetHighlight().m_value);
    EXPECT_FLOAT_NEAR(1.0f, slot->GetFade().m_value);
}

}  // namespace
