/*
 * Opens the hero dialog on a test character and checks it from outside, through the selected tab,
 * the child page and the stored preferences. The cases cover the choice of the first tab, clicks,
 * preference changes, level changes and the loss of the core stats, then the crafting page and the
 * layout. Most tests store a preference or set disciplines before Open, because the dialog reads
 * them while it is created.
 */
#include "Game/Ui/Widgets/HeroDialog/HdFrame.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/LayoutTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/HdFrameCrafting.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t PREF_LAST_SKILLS_TAB = 22;
// Must be the id the dialog itself reads and writes, or storing it would not move the dialog.
constexpr uint32_t PREF_LAST_TAB = 23;

class HdFrameTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        // Preferences outlive a single test, so they are reset before each one as well as after
        // it.
        PrefResetForTest();
        PrefInit();
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    // The dialog is made with the hero dialog's procedure for its page, so m_page is the frame
    // under test and Shown is its child 0, the page of the selected tab.
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x904, 25, 0, HeroDialogFrameProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    FrameId Shown() const { return FrameGetChild(m_page, 0); }
    int32_t Tab() const { return CtlDialogGetSelectedTab(m_dialog); }
    // One bit in the mask is one active discipline, which is enough to enable the crafting tab.
    void GiveCrafting() { m_context->PlayerFind(2)->GetCraftingMgr()->SetActiveDisciplines(1u << 4); }
};

TEST_F(HdFrameTest, TheInitialTabFollowsThePreferenceAndCraftingNeedsADiscipline) {
    struct Case {
        uint32_t stored;
        bool crafting;
        int32_t tab;
    };
    // A stored 3 gives tab 0 without a discipline and tab 3 with one; 7 and the largest value are
    // both clamped to 4.
    for (const Case& c : {Case{0, false, 0}, Case{2, false, 2}, Case{3, false, 0}, Case{3, true, 3},
                          Case{4, false, 4}, Case{7, false, 4}, Case{0xFFFFFFFFu, false, 4}}) {
        SCOPED_TRACE(c.stored);
        m_context->PlayerFind(2)->GetCraftingMgr()->SetActiveDisciplines(c.crafting ? 1u : 0u);
        PrefSetValue(PREF_LAST_TAB, c.stored);
        Open();
        EXPECT_EQ(c.tab, Tab());
        ASSERT_NE(0u, Shown());
        EXPECT_EQ(FrameGetRelative(m_page, FRAME_REL_FIRST_CREATED, 0), Shown());
        // No sibling follows the first child, so the page made while the tabs were added was
        // destroyed when the next one was selected.
        EXPECT_EQ(0u, FrameGetRelative(m_page, FRAME_REL_NEXT_CREATED, Shown()));
        // Selecting the tab already shown during the build writes nothing.
        const uint32_t expected = c.tab == 0 ? c.stored : static_cast<uint32_t>(c.tab);
        EXPECT_EQ(expected, PrefGetValue(PREF_LAST_TAB));
        FrameDestroy(m_dialog);
        m_dialog = 0;
    }
}

TEST_F(HdFrameTest, TheCraftingTabRefusesClicksWithoutADiscipline) {
    Open();
    const FrameId tabs = FrameGetChild(m_dialog, CTL_DIALOG_CHILD_TABS);
    ASSERT_NE(0u, FrameGetChild(tabs, 3));
    FrameMouseMsg click = {0, 0, 1.0f, 1.0f, 1, 1, 0};
    // The click on the disabled crafting tab changes nothing, while the same click on the story
    // tab selects it, which shows that the message does reach the tabs.
    Frame::FrSend(Frame::FrFind(FrameGetChild(tabs, 3)), FRAME_MSG_MOUSE_DOWN, &click, 0);
    EXPECT_EQ(0, Tab());
    Frame::FrSend(Frame::FrFind(FrameGetChild(tabs, 2)), FRAME_MSG_MOUSE_DOWN, &click, 0);
    EXPECT_EQ(2, Tab());
}

TEST_F(HdFrameTest, ThePreferenceSwitchesTheOpenDialogAndSelectionsAreStored) {
    Open();
    const FrameId first = Shown();
    // Storing the value of the tab already shown must not rebuild the page, so the frame id stays
    // the same.
    PrefSetValue(PREF_LAST_TAB, 0);
    EXPECT_EQ(first, Shown());
    PrefSetValue(PREF_LAST_TAB, 2);
    EXPECT_EQ(2, Tab());
    EXPECT_NE(first, Shown());
    EXPECT_FALSE(FrameIsValid(first));
    // No tab of that id: the dialog stays.
    const FrameId story = Shown();
    // The dialog has ids 0 to 4; 9 is logged and otherwise ignored.
    PrefSetValue(PREF_LAST_TAB, 9);
    EXPECT_EQ(2, Tab());
    EXPECT_EQ(story, Shown());
    CtlDialogSelectTab(m_dialog, 4);
    EXPECT_EQ(4u, PrefGetValue(PREF_LAST_TAB));
}

TEST_F(HdFrameTest, ALevelChangeRebuildsTheSkillsTabAndLeavesIt) {
    CharClient::CCoreStats* stats = m_character->GetCoreStats();
    PrefSetValue(PREF_LAST_TAB, 2);
    Open();
    const FrameId story = Shown();
    ASSERT_TRUE(stats->SetEffectiveLevel(5));
    EXPECT_EQ(2, Tab());
    EXPECT_EQ(story, Shown());
    // The skills tab was removed and added again, so it must be back under id 1.
    ASSERT_NE(0u, FrameGetChild(FrameGetChild(m_dialog, CTL_DIALOG_CHILD_TABS), 1));

    CtlDialogSelectTab(m_dialog, 1);
    // The skills tab is now the remembered one, so rebuilding it sends the dialog to the
    // equipment.
    ASSERT_TRUE(stats->SetEffectiveLevel(6));
    EXPECT_EQ(0, Tab());
}

TEST_F(HdFrameTest, TheDialogOutlivesTheCoreStats) {
    Open();
    CharClient::CCoreStats* stats = m_character->GetCoreStats();
    ASSERT_TRUE(stats);
    // The stats go first, so the dialog must drop its registration on their notice; destroying it
    // afterwards must not reach for them.
    ASSERT_TRUE(m_character->DestroyCoreStats());
    FrameDestroy(m_dialog);
    m_dialog = 0;
}

TEST_F(HdFrameTest, TheCraftingPageListsRecipesAndOpensTheRecipePageOnTheFirstChoice) {
    using namespace Ui::CharacterCrafting;
    GiveCrafting();
    PrefSetValue(PREF_LAST_TAB, 3);
    Open();
    ASSERT_EQ(3, Tab());
    const FrameId page = Shown();
    auto* recipes = Ui::Crafting::CCraftingRecipes::FromFrameId(FrameGetChild(page, CRAFTING_PAGE_CHILD_RECIPES));
    ASSERT_NE(nullptr, recipes);
    // Nothing is selected yet, so the recipe page does not exist.
    EXPECT_EQ(0u, FrameGetChild(page, CRAFTING_PAGE_CHILD_RECIPE));

    Content::CCraftingRecipeDef first{}, second{};
    for (Content::CCraftingRecipeDef* recipe : {&first, &second}) {
        recipe->m_header.m_contentType = Content::CCraftingRecipeDef::TYPE;
        recipe->m_OutputItemCount = 1;
        recipe->m_OutputItem.ptr = &m_defs.Material()->m_header;
    }
    recipes->SelectRecipe(&first);
    const FrameId recipePage = FrameGetChild(page, CRAFTING_PAGE_CHILD_RECIPE);
    auto* shown = Ui::Crafting::CRecipePage::FromFrameId(recipePage);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(&first, shown->GetRecipe());
    recipes->SelectRecipe(&second);
    // The second choice fills the same frame instead of creating another.
    EXPECT_EQ(recipePage, FrameGetChild(page, CRAFTING_PAGE_CHILD_RECIPE));
    EXPECT_EQ(&second, shown->GetRecipe());
    // Clearing the choice keeps the page.
    recipes->SelectRecipe(nullptr);
    EXPECT_EQ(&second, shown->GetRecipe());

    const FrameLayoutRec layout = {900.0f, 600.0f, {20.0f, 10.0f, 900.0f, 600.0f}};
    Send(page, FRAME_MSG_LAYOUT, &layout);
    const FrameId list = FrameGetChild(page, CRAFTING_PAGE_CHILD_RECIPES);
    EXPECT_FLOAT_NEAR(20.0f, FrameGetPosition(list).x);
    EXPECT_FLOAT_NEAR(250.0f, FrameGetSize(list).x);
    // The content runs from y 10 to 600, which leaves 590 for the list.
    EXPECT_FLOAT_NEAR(590.0f, FrameGetSize(list).y);
    // The recipe page is centred right of the fixed edge 265.
    EXPECT_GE(FrameGetPosition(recipePage).x, 265.0f);
    EXPECT_FLOAT_NEAR((265.0f + 900.0f) / 2.0f, FrameGetPosition(recipePage).x + FrameGetSize(recipePage).x / 2.0f);
    // Narrower than the fixed edge, the page keeps to the right edge.
    const FrameLayoutRec narrow = {200.0f, 600.0f, {0.0f, 0.0f, 200.0f, 600.0f}};
    // The content ends at 200, short of 265, so the recipe page is placed in a rectangle of no
    // width, which must still be valid.
    Send(page, FRAME_MSG_LAYOUT, &narrow);
    EXPECT_TRUE(MathRectIsValid(FrameGetRect(recipePage)));
    // The recipes are the test's: the dialog goes before them.
    FrameDestroy(m_dialog);
    m_dialog = 0;
}

// Every tab's page in a sheet made smaller than its parts need lays them out
// in what is left and stops nothing.
TEST_F(HdFrameTest, EveryPageInLessRoomThanItsPartsNeedLaysThemOutInValidRects) {
    GiveCrafting();
    for (const uint32_t tab : {0u, 1u, 2u, 3u, 4u}) {
        PrefSetValue(PREF_LAST_TAB, tab);
        Open();
        ASSERT_EQ(static_cast<int32_t>(tab), Tab());
        // The sizes take away both directions at once, then the width alone, then the height
        // alone.
        for (const Vec2 size : {Vec2{1.0f, 1.0f}, Vec2{30.0f, 30.0f}, Vec2{100.0f, 700.0f}, Vec2{940.0f, 40.0f}}) {
            FrameSetPlacement(m_dialog, {0.0f, 0.0f}, size);
            // Lets the new size reach the pages before their rectangles are examined.
            ui.Advance();
            EXPECT_TRUE(WidgetTest::InvalidRectsUnder(m_page).empty()) << tab << ": " << size.x << " x " << size.y;
        }
        FrameDestroy(m_dialog);
        m_dialog = 0;
    }
}

TEST_F(HdFrameTest, TheNativeSizeIsTheSheetLessTheMargins) {
    Open();
    // Set after Open, because selecting a tab overwrites the dialog's margins. 950 and 700 each
    // lose 5 on two sides, which gives 940 and 690.
    CtlDialogSetMargins(m_dialog, 5.0f, 5.0f, 5.0f, 5.0f);
    const Vec2 size = FrameMeasureNativeSize(m_page, {2000.0f, 2000.0f});
    EXPECT_NEAR(940.0f, size.x, 0.01f);
    EXPECT_NEAR(690.0f, size.y, 0.01f);
}

// Storing a preference arms its save timer: the fixture's event context
// holds it.
TEST_F(HdFrameTest, TheSkillsTabPreferenceIsAtMostTwo) {
    for (uint32_t stored : {0u, 1u, 2u, 3u, 0xFFFFFFFFu}) {
        PrefSetValue(PREF_LAST_SKILLS_TAB, stored);
        EXPECT_EQ(std::min(stored, 2u), HeroDialogPrefGetSkillsTab());
    }
}

}  // namespace
