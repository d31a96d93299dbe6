/*
 * Exercises the crafting dialog and its parts against a small in-memory set of recipes and a
 * character whose bags the tests fill. CRecipes registers itself as the content context, so the
 * crafting manager and the frames find the test's recipes through the ordinary content lookups.
 * CraftingDialogTest opens the whole dialog: items placed on the canvas slots drive the output
 * list, while events from the manager and the inventory refresh the grid, the recipe list and the
 * recipe page. The fixtures derived from it build one frame alone on the same character. Checks
 * read child frames by code, coded texts, layout rectangles and the messages the host recorded;
 * time moves only when a test advances it. Recipes, bag items and a station are usually set up
 * before the frame under test is created, because it reads them then.
 */
#include "Game/Ui/Widgets/Crafting/Crafting.h"
#include "Game/Ui/Widgets/Crafting/CrTooltip.h"

#include "Core/Basics/Str.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

using namespace Ui::Crafting;

// Used as a bit index as well as a number: recipes carry 1 << 2 in their flags, the manager is
// given the same mask of active disciplines, and the title bar of this discipline is the child at
// the first title bar code plus 2.
constexpr uint32_t DISCIPLINE = 2;

// Recipes the test makes, served by data id and by iteration.
class CRecipes final : public Content::IContext {
public:
    // Registers the object as the content context, so it has to be alive before anything looks up
    // a recipe or the experience table. As a fixture member it is constructed before SetUp runs
    // and destroyed after TearDown.
    CRecipes() {
        // Crafting experience: ten points a rating level.
        for (int32_t level = 0; level <= 400; ++level)
            m_xp.push_back(level * 10);
        m_table.m_header.m_contentType = Content::CTableIntDef::TYPE;
        // The table borrows the vector's storage rather than copying it, so m_xp must not grow
        // after this point. It holds 401 entries, levels 0 to 400, with 0 at the start and 4000 at
        // the end.
        m_table.m_Data.data = m_xp.data();
        m_table.m_Data.count = static_cast<uint32_t>(m_xp.size());
        ContentContextSet(this);
    }
    ~CRecipes() override { ContentContextSet(nullptr); }
    // Makes a recipe of the test's discipline with one of each listed ingredient. Naming a
    // definition twice gives two separate ingredients of count 1, not one ingredient of count 2.
    // The result stays changeable, so a test can alter flags or type after the call, and its
    // address holds for the life of this object.
    Content::CCraftingRecipeDef* Add(uint32_t id, std::vector<const Content::CItemDef*> ingredients,
                                     const Content::CItemDef* output, int32_t rating = 0) {
        auto& recipe = m_recipes.emplace_back();
        recipe.m_header.m_contentType = Content::CCraftingRecipeDef::TYPE;
        recipe.m_DataId = id;
        recipe.m_Flags = 1u << DISCIPLINE;
        recipe.m_RatingRequired = rating;
        recipe.m_TimeToCraftMs = 1000;
        recipe.m_OutputItemCount = 1;
        recipe.m_OutputItem.ptr = &output->m_header;
        // Parts and pointers get a container of their own for each recipe. Appending to a deque
        // leaves references to its elements valid, so recipes added later do not disturb the
        // addresses stored in earlier ones.
        auto& parts = m_parts.emplace_back();
        auto& pointers = m_pointers.emplace_back();
        for (const Content::CItemDef* def : ingredients) {
            auto& part = parts.emplace_back();
            part.m_Count = 1;
            part.m_Item.ptr = &def->m_header;
        }
        for (auto& part : parts)
            pointers.push_back(&part);
        // Taken only after the last push: a growing vector may move its storage, and the recipe
        // would then point at the old block.
        recipe.m_Ingredient.data = pointers.data();
        recipe.m_Ingredient.count = static_cast<uint32_t>(pointers.size());
        return &recipe;
    }
    // The caller's iterator is a plain index into m_recipes, moved on by one for each recipe
    // handed out. A walk that starts at 0 yields the recipes in the order they were added and ends
    // with null; other content types end at once.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != Content::CCraftingRecipeDef::TYPE || *iterator >= m_recipes.size())
            return nullptr;
        return &m_recipes[(*iterator)++].m_header;
    }
    // The name is ignored: whichever integer table is asked for, the answer is the experience
    // table. A second named table in these tests would need the key to be compared here.
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey&) override {
        return type == Content::CTableIntDef::TYPE ? &m_table.m_header : nullptr;
    }
    // A linear search in the order of adding, so if two recipes were given the same id the earlier
    // one would be found.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        for (auto& recipe : m_recipes)
            if (type == Content::CCraftingRecipeDef::TYPE && recipe.m_DataId == dataId)
                return &recipe.m_header;
        return nullptr;
    }

private:
    // Backs m_table, which holds a pointer into it.
    std::vector<int32_t> m_xp;
    Content::CTableIntDef m_table{};
    // A deque and not a vector, because tests and frames keep pointers to recipes while further
    // ones are added.
    std::deque<Content::CCraftingRecipeDef> m_recipes;
    std::deque<std::deque<Content::CCraftingRecipeIngredient>> m_parts;
    std::deque<std::vector<const Content::CCraftingRecipeIngredient*>> m_pointers;
};

// Covers matching items against a recipe and the lookup from an ingredient to its recipes. Each
// item uses up one ingredient of its definition, so the order of the items does not matter but
// their number per definition does.
TEST(RecipeChecksTest, ItemsTakeTheLowestUnusedIngredientOfTheirDefinition) {
    CharTest::CItemDefs defs;
    const Content::CItemDef* a = defs.Material();
    const Content::CItemDef* b = defs.Material();
    CRecipes content;
    const auto* twoParts = content.Add(1, {a, b}, defs.Material());
    const auto* twice = content.Add(2, {a, a}, defs.Material());
    CharTest::CFakeItem itemA1(1, a), itemA2(2, a), itemB(3, b);
    struct Case {
        const Content::CCraftingRecipeDef* recipe;
        std::vector<ItemClient::IItem*> items;
        bool matches, exact;
    };
    // The first recipe names A once and the second names it twice. Two A items therefore fail on
    // the first, where the second A finds no ingredient left, but fill the second exactly. A match
    // that leaves an ingredient unused is still a match, only not an exact one.
    const Case cases[] = {
        {twoParts, {&itemA1}, true, false},
        {twoParts, {&itemB, &itemA1}, true, true},
        {twoParts, {&itemA1, &itemA2}, false, false},
        {twoParts, {&itemA1, &itemB, &itemA2}, false, false},
        {twice, {&itemA1, &itemA2}, true, true},
        {twice, {&itemA1}, true, false},
    };
    for (const Case& c : cases) {
        TFArray<ItemClient::IItem*> items;
        for (ItemClient::IItem* item : c.items)
            items.Add(item);
        // Starts as the opposite of what is expected, so the check below passes only if the
        // function really writes the flag. Without a match the flag's value is left unchecked.
        bool exact = !c.exact;
        EXPECT_EQ(c.matches, RecipeMatchesItems(c.recipe, items, &exact)) << c.recipe->m_DataId << " " << items.Count();
        if (c.matches) {
            EXPECT_EQ(c.exact, exact);
        }
    }
    EXPECT_TRUE(RecipeHasIngredient(twoParts, &b->m_header));
    EXPECT_FALSE(RecipeHasIngredient(twice, &b->m_header));

    // Maps an ingredient definition to the recipes that use it. It is built after both recipes
    // exist, and the lists below come out in the order in which the recipes were added.
    CRecipeTable table;
    table.Build();
    const auto* usingA = table.Find(&a->m_header);
    ASSERT_NE(nullptr, usingA);
    ASSERT_EQ(2u, usingA->Count());  // the recipe listing it twice counts once
    EXPECT_EQ(twoParts, (*usingA)[0]);
    EXPECT_EQ(twice, (*usingA)[1]);
    // A definition no recipe uses gives null, not an empty list, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(nullptr, table.Find(&defs.Material()->m_header));
}

// Covers the free helper functions that need neither a frame nor a character.
TEST(RecipeChecksTest, QuantitiesReadInBaseTenAndRatingTexts) {
    // A leading zero does not switch to octal: "010" is 10 and not 8. "0x10" stops at the x and
    // leaves 0, empty text is 0, and 99999999999, too large for 32 bits, is held at the largest
    // value instead of wrapping round.
    const std::pair<const char16_t*, uint32_t> quantities[] = {
        {u"010", 10}, {u"0x10", 0}, {u"7", 7}, {u"", 0}, {u"99999999999", 0xFFFFFFFFu}};
    for (const auto& [text, value] : quantities)
        EXPECT_EQ(value, ReadQuantity(text));
    // The cap is the next multiple of 100 above the rating, so 150 gives 200. At 400 there is no
    // further step and the cap equals the rating.
    const std::pair<uint32_t, uint32_t> caps[] = {{0, 100}, {150, 200}, {399, 400}, {400, 400}};
    for (const auto& [rating, cap] : caps)
        EXPECT_EQ(cap, RatingCap(rating)) << rating;
    // Pairs of rating and text id. 399 and 400 differ, so the top rating has a title of its own
    // and does not share the one just below it.
    const std::pair<uint32_t, uint32_t> titles[] = {{0, 48291}, {150, 48410}, {250, 49067}, {399, 49157}, {400, 48790}};
    for (const auto& [rating, text] : titles)
        EXPECT_EQ(text, RatingTitleText(rating)) << rating;
    // Discipline 1 has its own background, 2, 5 and 6 share one, and the numbers listed in the
    // second row, 0 among them, get the common one.
    const std::pair<uint32_t, uint32_t> backgrounds[] = {{1, 193719}, {2, 193722}, {5, 193722}, {6, 193722},
                                                         {0, 193720}, {3, 193720}, {4, 193720}, {7, 193720}};
    for (const auto& [discipline, file] : backgrounds)
        EXPECT_EQ(file, StationBackground(discipline)) << discipline;
    // A number with no station sound, here 8, gives 0.
    EXPECT_EQ(30u, StationSound(1, true));
    EXPECT_EQ(41u, StationSound(5, false));
    EXPECT_EQ(0u, StationSound(8, true));
}

// The common ground for the dialog tests: a bag of 20 slots, discipline 2 active, and four
// ingredient definitions. Recipe 10 needs A and B at rating 0, recipe 11 needs D at rating 100,
// and C belongs to no recipe until a test adds one. The rating starts at 0, so recipe 11 is out of
// reach at first.
class CraftingDialogTest : public DlgTest::CInventoryFixture {
protected:
    // Preferences are reset and initialised first, so that a tab or discipline saved by one test
    // cannot decide what the next one opens with.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        GiveBags({20});
        // The station the host reports has to agree with the discipline that Open passes to the
        // window.
        m_host.station = DISCIPLINE;
        m_mgr = m_context->PlayerFind(2)->GetCraftingMgr();
        m_mgr->SetActiveDisciplines(1u << DISCIPLINE);
        m_a = m_defs.Material();
        m_b = m_defs.Material();
        m_c = m_defs.Material();
        m_d = m_defs.Material();
        m_out = m_defs.Material();
        m_recipe = m_content.Add(10, {m_a, m_b}, m_out);
        // The same output as recipe 10 but with a rating the character lacks; several tests use it
        // for the case where the ingredients suffice and the rating does not.
        m_rated = m_content.Add(11, {m_d}, m_out, 100);
    }
    // The dialog goes before the base fixture takes down the parent frame and the character it was
    // using. A test may already have destroyed it, which is why its id is checked first.
    void TearDown() override {
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        m_dialog = 0;
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    // Opens the dialog at the station's discovery page and fetches the parts the tests talk to. An
    // assertion that fails in here leaves only this function, not the test that called it.
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x904, 7, 0, &CCraftingDialogFrame::Proc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_window = CCraftingDialogFrame::FromFrameId(m_page);
        ASSERT_NE(nullptr, m_window);
        m_window->SetStationDiscipline(DISCIPLINE);
        // The canvas exists only while page 0 is chosen, so the page is selected before the canvas
        // is looked up. For the same reason m_canvas and m_output are not to be used once a test
        // has moved to page 1.
        m_window->SelectPage(0);
        m_canvas = CCraftingCanvas::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_CANVAS));
        ASSERT_NE(nullptr, m_canvas);
        m_output = COutputList::FromFrameId(FrameGetChild(FrameGetChild(m_page, DIALOG_CHILD_CANVAS), CANVAS_CHILD_OUTPUT));
        ASSERT_NE(nullptr, m_output);
    }
    // Puts a new item into the given bag slot and returns it so the test can place or change it.
    // The inventory announces the addition, so calling this after a frame is open also exercises
    // the frame's refresh.
    CharTest::CFakeItem* Held(uint32_t id, const Content::CItemDef* def, uint32_t slot) {
        CharTest::CFakeItem* item = NewItem(id, def);
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }
    // Walks from the page to the canvas, the output list and the button on every call, so it reads
    // the button as it is now and not one kept from before a rebuild.
    bool CraftEnabled() const {
        return FrameIsEnabled(FrameGetChild(FrameGetChild(FrameGetChild(m_page, DIALOG_CHILD_CANVAS), CANVAS_CHILD_OUTPUT),
                                            OUTPUT_CHILD_CRAFT));
    }

    // Records what the frames ask to have drawn; the background test reads the list of solid
    // colours from it.
    McTest::CRecordingMaterialCache m_cache;
    CRecipes m_content;
    CharClient::CCraftingMgr* m_mgr = nullptr;
    // Distinct definitions, so an item of one is never taken for an ingredient of another.
    const Content::CItemDef *m_a = nullptr, *m_b = nullptr, *m_c = nullptr, *m_d = nullptr, *m_out = nullptr;
    const Content::CCraftingRecipeDef* m_recipe = nullptr;
    const Content::CCraftingRecipeDef* m_rated = nullptr;
    CCraftingDialogFrame* m_window = nullptr;
    CCraftingCanvas* m_canvas = nullptr;
    COutputList* m_output = nullptr;
};

// Follows the output list through its four states as items are placed one after the other: none,
// candidates, exact match, no match, and back to none.
TEST_F(CraftingDialogTest, DiscoveryFindsTheExactRecipeCandidatesOrNothing) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    CharTest::CFakeItem* b = Held(2, m_b, 1);
    CharTest::CFakeItem* c = Held(3, m_c, 2);
    Open();
    EXPECT_EQ(OUTPUT_LIST_STATE_NONE, m_output->GetState());
    EXPECT_FALSE(CraftEnabled());

    // The return value is the number of items placed. A alone fills half of recipe 10, so the
    // recipe is a candidate and there is nothing to craft yet.
    EXPECT_EQ(1u, m_window->PlaceIngredient(a));
    EXPECT_EQ(OUTPUT_LIST_STATE_CANDIDATES, m_output->GetState());
    ASSERT_EQ(1u, m_output->GetCandidates().Count());
    EXPECT_EQ(m_recipe, m_output->GetCandidates()[0]);

    // A and B together use every ingredient of recipe 10 at a rating that suffices, which is what
    // turns a candidate into an exact match and enables the craft button.
    EXPECT_EQ(1u, m_window->PlaceIngredient(b));
    EXPECT_EQ(OUTPUT_LIST_STATE_EXACT_MATCH, m_output->GetState());
    EXPECT_EQ(m_recipe, m_output->GetMatchedRecipe());
    EXPECT_TRUE(CraftEnabled());
    // An exact match also ties the slots to the ingredients they satisfy. A went in first and
    // stands in slot 0, so it gets the first ingredient, and B gets the second.
    EXPECT_EQ(m_canvas->Slot(0)->GetRequiredIngredient(), m_recipe->GetIngredient(0));
    EXPECT_EQ(m_canvas->Slot(1)->GetRequiredIngredient(), m_recipe->GetIngredient(1));

    // Starts the craft through the manager and not through the button, so the button has to follow
    // the manager's events to be disabled now and enabled again after the stop.
    ASSERT_TRUE(m_mgr->Craft(m_recipe, 1));
    EXPECT_FALSE(CraftEnabled());
    m_mgr->StopCrafting();
    EXPECT_TRUE(CraftEnabled());

    // C fits no recipe, so the whole set matches nothing. The ties made by the exact match must go
    // as well, otherwise the slots would still name ingredients of a recipe that no longer
    // applies.
    EXPECT_EQ(1u, m_window->PlaceIngredient(c));
    EXPECT_EQ(OUTPUT_LIST_STATE_NO_MATCH, m_output->GetState());
    EXPECT_EQ(nullptr, m_output->GetMatchedRecipe());
    EXPECT_EQ(nullptr, m_canvas->Slot(0)->GetRequiredIngredient());

    m_canvas->ClearSlots();
    EXPECT_EQ(OUTPUT_LIST_STATE_NONE, m_output->GetState());
    const FrameId output = FrameGetChild(FrameGetChild(m_page, DIALOG_CHILD_CANVAS), CANVAS_CHILD_OUTPUT);
    // The children are gone, not merely blank: with no item placed the list has neither a picture
    // nor a state text.
    EXPECT_EQ(0u, FrameGetChild(output, OUTPUT_CHILD_PICTURE));
    EXPECT_EQ(0u, FrameGetChild(output, OUTPUT_CHILD_STATE));
}

// D alone fills recipe 11 completely, but the rating is 0 and the recipe asks for 100. Such a
// recipe is still offered as a hint while there is no matched recipe to craft.
TEST_F(CraftingDialogTest, ARecipeShortOnlyOfRatingIsACandidateNeverAnExactMatch) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    CharTest::CFakeItem* d = Held(2, m_d, 1);
    Open();
    m_window->PlaceIngredient(d);
    EXPECT_EQ(OUTPUT_LIST_STATE_CANDIDATES, m_output->GetState());
    EXPECT_EQ(nullptr, m_output->GetMatchedRecipe());
    ASSERT_EQ(1u, m_output->GetCandidates().Count());
    EXPECT_EQ(m_rated, m_output->GetCandidates()[0]);

    // Known recipes are never offered again.
    m_canvas->ClearSlots();
    // Recipe 10 is the only one that uses A or B here. Once it is known, the pair that would
    // otherwise match exactly leaves nothing to discover.
    m_mgr->LearnRecipe(10);
    CharTest::CFakeItem* b = Held(3, m_b, 2);
    m_window->PlaceIngredient(a);
    m_window->PlaceIngredient(b);
    EXPECT_EQ(OUTPUT_LIST_STATE_NO_MATCH, m_output->GetState());
}

// Learning reaches the dialog as an event from the manager. On the discovery page it empties the
// slots, since their recipe has been found, opens the recipe's page and sets two attention marks.
TEST_F(CraftingDialogTest, LearningARecipeEmptiesTheSlotsAndOpensTheRecipePage) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    CharTest::CFakeItem* b = Held(2, m_b, 1);
    Open();
    m_window->PlaceIngredient(a);
    m_window->PlaceIngredient(b);
    m_mgr->LearnRecipe(10);
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i)
        EXPECT_EQ(nullptr, m_canvas->Slot(i)->GetItem()) << i;
    const CRecipePage* page = CRecipePage::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_RECIPE_PAGE));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(m_recipe, page->GetRecipe());
    EXPECT_NE(0u, FrameGetChild(m_page, DIALOG_CHILD_ATTENTION));
    EXPECT_NE(0u, FrameGetChild(m_page, DIALOG_CHILD_TAB_ATTENTION));

    // Changing to the other tab takes down the recipe page, the tab's mark and the canvas, and
    // stores the chosen tab in preference 7.
    m_window->SelectPage(1);
    EXPECT_EQ(0u, FrameGetChild(m_page, DIALOG_CHILD_RECIPE_PAGE));
    EXPECT_EQ(0u, FrameGetChild(m_page, DIALOG_CHILD_TAB_ATTENTION));
    EXPECT_EQ(0u, FrameGetChild(m_page, DIALOG_CHILD_CANVAS));
    EXPECT_EQ(1u, PrefGetValue(7));
}

// The grid takes its items from the bags in slot order and leaves out those that no recipe can
// use. Placing an item does not remove it from the grid; it only changes how the cells look.
TEST_F(CraftingDialogTest, TheGridListsUsefulItemsAndDimsThoseThatFitNoRecipeWithThePlacedOnes) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    CharTest::CFakeItem* c = Held(2, m_c, 1);
    CharTest::CFakeItem* b = Held(3, m_b, 2);
    CharTest::CFakeItem* d = Held(4, m_d, 3);
    Open();
    auto* panel = CCraftingIngredients::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_INGREDIENTS));
    ASSERT_NE(nullptr, panel);
    CCraftingIngredientGrid* grid = panel->Grid();
    ASSERT_NE(nullptr, grid);
    // The grid's scrolling view keeps 2 free below it.
    const CtlDialogMargins margins = CtlDialogGetMargins(FrameGetChild(panel->ThisFrame(), 0));
    EXPECT_NEAR(2.0f, margins.bottom, 1e-3f);
    EXPECT_NEAR(0.0f, margins.top, 1e-3f);
    EXPECT_EQ(a, grid->Cell(0)->GetItem());
    EXPECT_EQ(b, grid->Cell(1)->GetItem());  // C takes part in no recipe
    EXPECT_EQ(d, grid->Cell(2)->GetItem());
    EXPECT_EQ(nullptr, grid->Cell(3)->GetItem());
    (void)c;
    // A cell's hover and drag overlay draws with the item slots' overlay shader.
    const auto* overlay = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(grid->Cell(0)->ThisFrame(), 0));
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(35u, overlay->GetShader());

    // With A placed, B still leads to recipe 10, while no recipe holds both A and D. The first
    // cell keeps showing A and is marked as placed.
    m_window->PlaceIngredient(a);
    EXPECT_TRUE(grid->Cell(0)->IsPlaced());
    EXPECT_FALSE(grid->Cell(1)->IsUnusable());
    EXPECT_TRUE(grid->Cell(2)->IsUnusable());

    // Moving an item to another cell empties its old cell.
    grid->Cell(5)->SetItem(b);
    EXPECT_EQ(nullptr, grid->Cell(1)->GetItem());
    EXPECT_EQ(b, grid->Cell(5)->GetItem());
    // A new useful item takes the first free cell.
    CharTest::CFakeItem* more = Held(5, m_b, 4);
    // Cell 1 became free when B was moved to cell 5, so the new B goes there and not behind the
    // last item.
    EXPECT_EQ(more, grid->Cell(1)->GetItem());
}

// The rating is 0 throughout. Recipe 12 is 5 away and recipe 13 is 6 away, both unknown but
// flagged 0x100 for early listing; recipe 14 is known but belongs to another discipline. Recipes
// 10 and 12 are listed, 13 and 14 are not.
TEST_F(CraftingDialogTest, TheRecipeListShowsKnownAndNearlyReachedRecipesAndOpensTheChosenOne) {
    auto* early = m_content.Add(12, {m_c}, m_out, 5);
    early->m_Flags |= 0x100;
    auto* later = m_content.Add(13, {m_c}, m_out, 6);
    later->m_Flags |= 0x100;
    later->m_Type = 3;
    auto* elsewhere = m_content.Add(14, {m_c}, m_out);
    // An assignment, not an added bit: it removes the test discipline, so the recipe belongs to
    // discipline 1 alone.
    elsewhere->m_Flags = 1u << 1;
    m_mgr->LearnRecipe(10);
    m_mgr->LearnRecipe(14);
    Open();
    m_window->SelectPage(1);
    auto* recipes = CCraftingRecipes::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_RECIPES));
    ASSERT_NE(nullptr, recipes);
    // The list's scrolling view: 2 free below it, 10 over its right edge.
    const CtlDialogMargins margins = CtlDialogGetMargins(FrameGetChild(recipes->ThisFrame(), 0));
    EXPECT_NEAR(2.0f, margins.bottom, 1e-3f);
    EXPECT_NEAR(0.0f, margins.top, 1e-3f);
    EXPECT_NEAR(-10.0f, margins.right, 1e-3f);
    // Groups are found by recipe type. Recipes made by the test have type 0 unless it sets
    // another, so 10 and 12 share this group.
    CCraftingRecipeGroup* group = recipes->Group(0);
    ASSERT_NE(nullptr, group);
    const FrameId entries = group->GetEntries();
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(entries, 10));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(entries, 12));  // within 5 of the rating
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(entries, 14));  // another discipline
    EXPECT_EQ(nullptr, recipes->Group(3));                    // 6 above the rating

    // Hovering shows the output's tooltip beside the recipe only for a known recipe.
    for (const auto& [code, known] : {std::pair{10, true}, std::pair{12, false}}) {
        // Entries are addressed by the recipe's id. Their child 2 is the tooltip, which exists
        // only while the pointer is over the entry.
        const FrameId entry = CtlFrameListGetItemFrameId(entries, code);
        Send(entry, FRAME_MSG_MOUSE_OVER, 1u);
        const FrameId tooltip = FrameGetChild(entry, 2);
        ASSERT_NE(0u, tooltip) << code;
        EXPECT_EQ(known, RecipeTooltipShowsItem(tooltip)) << code;
        Send(entry, FRAME_MSG_MOUSE_OVER, 0u);
        EXPECT_EQ(0u, FrameGetChild(entry, 2));
    }

    // A press on the entry selects the recipe and opens its page, although the recipe is not known
    // yet.
    Mouse(CtlFrameListGetItemFrameId(entries, 12), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(early, recipes->GetSelectedRecipe());
    const CRecipePage* page = CRecipePage::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_RECIPE_PAGE));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(early, page->GetRecipe());
    // Selecting from code has to move the mark just as a press does: the old entry lets go of it
    // and the new one takes it.
    recipes->SelectRecipe(m_recipe);
    EXPECT_FALSE(CCraftingRecipeEntry::FromFrameId(CtlFrameListGetItemFrameId(entries, 12))->IsSelected());
    EXPECT_TRUE(CCraftingRecipeEntry::FromFrameId(CtlFrameListGetItemFrameId(entries, 10))->IsSelected());

    // A learned recipe joins its group.
    m_mgr->LearnRecipe(11);
    // Recipe 11 asks for rating 100 and the rating is still 0; being known is enough to be listed.
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(entries, 11));
}

// Three cases: a known recipe, an unknown one with the 0x100 flag, and an unknown one without it.
// The first two show their name, and the last shows the text of its type in its place.
TEST_F(CraftingDialogTest, RecipeNamesShowInTheirColourAndUnknownOnesByTheirType) {
    auto* early = m_content.Add(12, {m_c}, m_out, 5);
    early->m_Flags |= 0x100;
    auto* hidden = m_content.Add(13, {m_c}, m_out, 5);
    hidden->m_Type = 3;
    m_mgr->LearnRecipe(10);
    // Searches for one text inside another and answers false when either pointer is null. Coded
    // texts embed the parts they are built from, so finding a name's code inside a longer text
    // shows that the name is part of it.
    const auto contains = [](const wchar* text, const wchar* part) {
        return text && part && std::u16string(text).find(std::u16string(part)) != std::u16string::npos;
    };
    // A braced list in a range loop needs one element type. The casts give the two changeable
    // recipes the const pointer type that m_recipe already has.
    for (const Content::CCraftingRecipeDef* recipe : {m_recipe, static_cast<const Content::CCraftingRecipeDef*>(early),
                                                      static_cast<const Content::CCraftingRecipeDef*>(hidden)}) {
        const std::u16string text(m_mgr->GetRecipeListText(recipe));
        uint8_t rgba[4];
        m_mgr->GetRecipeColor(recipe, rgba);
        wchar open[16];
        // The opening tag is built from the recipe's own colour in upper-case hexadecimal, without
        // the fourth byte. It takes 11 characters and the terminator, which fits the 16 available.
        StrPrintf(open, 16, u"<c=#%02X%02X%02X>", rgba[0], rgba[1], rgba[2]);
        EXPECT_TRUE(contains(text.c_str(), open)) << recipe->GetDataId();
        EXPECT_TRUE(contains(text.c_str(), u"</c>")) << recipe->GetDataId();
        EXPECT_LT(text.find(open), text.find(u"</c>"));
        const bool named = recipe != hidden;
        EXPECT_EQ(named, contains(text.c_str(), TextEncodeId(ConstCharRecipeGetName(recipe)))) << recipe->GetDataId();
    }
    EXPECT_TRUE(contains(m_mgr->GetRecipeListText(hidden), ConstCharRecipeTypeGetText(3)));
    // The recipe list's entry shows the coloured name.
    Open();
    m_window->SelectPage(1);
    auto* recipes = CCraftingRecipes::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_RECIPES));
    ASSERT_NE(nullptr, recipes);
    ASSERT_NE(nullptr, recipes->Group(0));
    // The whole path is checked here, from the manager's text to the text frame of the entry,
    // which is the entry's child 1.
    const FrameId entry = CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 10);
    TFArray<wchar> coded;
    FrameSendMsg(FrameGetChild(entry, 1), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    ASSERT_TRUE(coded.Count());
    EXPECT_TRUE(contains(coded.Ptr(), u"<c=#"));
}

// A press with button 2 opens a menu on the slot. Closing the menu must leave the item alone; only
// the notification from its entry empties the slot.
TEST_F(CraftingDialogTest, TheSlotMenuEmptiesTheSlotOnlyWhenItsEntryIsChosen) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    Open();
    m_window->PlaceIngredient(a);
    const FrameId slot = FrameGetChild(FrameGetChild(m_page, DIALOG_CHILD_CANVAS), 0);
    Mouse(slot, FRAME_MSG_MOUSE_DOWN, 2, true);
    FrameId menu = FrameGetChild(slot, SLOT_CHILD_MENU);
    ASSERT_NE(0u, menu);
    // Destroying the menu's child stands for dismissing it. The menu goes with it, and the item
    // must still be in the slot.
    FrameDestroy(FrameGetChild(menu, 0));  // closed without a choice
    EXPECT_FALSE(FrameIsValid(menu));
    EXPECT_EQ(a, m_canvas->Slot(0)->GetItem());

    Mouse(slot, FRAME_MSG_MOUSE_DOWN, 2, true);
    menu = FrameGetChild(slot, SLOT_CHILD_MENU);
    ASSERT_NE(0u, menu);
    // The same child now reports a choice to its parent, the way a real selection would.
    FrameNotifyParent(FrameGetChild(menu, 0), 3, 0, nullptr);
    EXPECT_EQ(nullptr, m_canvas->Slot(0)->GetItem());
}

// A slot holds a whole stack, so two stacks of one stackable definition do not take two slots. The
// second part fills the canvas and shows that a further item is refused.
TEST_F(CraftingDialogTest, OneSlotPerStackAndNoFifthItem) {
    CharTest::CFakeItem* first = Held(1, m_a, 0);
    CharTest::CFakeItem* second = Held(2, m_a, 1);
    first->stackable = second->stackable = true;
    Open();
    EXPECT_EQ(1u, m_window->PlaceIngredient(first));
    EXPECT_EQ(1u, m_window->PlaceIngredient(second));
    // Stackability is asked of the definition, while the flag above was set on the items. When the
    // definition is stackable, the earlier stack gives up slot 0 and the later one stands in slot
    // 1.
    if (ConstItem::ItemIsStackable(m_a)) {
        EXPECT_EQ(nullptr, m_canvas->Slot(0)->GetItem());
        EXPECT_EQ(second, m_canvas->Slot(1)->GetItem());
    }
    m_canvas->ClearSlots();
    for (uint32_t i = 0; i < CRAFTING_SLOTS; ++i)
        EXPECT_EQ(1u, m_window->PlaceIngredient(Held(10 + i, m_defs.Material(), 2 + i)));
    // Returns 0, nothing placed, because the loop has filled the last free slot. The items before
    // it were accepted although no recipe uses them.
    EXPECT_EQ(0u, m_window->PlaceIngredient(Held(20, m_defs.Material(), 8)));
}

// The title bar shows the rating against its cap and floats a text for each change of experience.
// The texts get successive child codes, and the test uses these to tell one text from the next.
TEST_F(CraftingDialogTest, TitleBarShowsRatingAgainstItsNextCap) {
    Open();
    const FrameId bar = FrameGetChild(m_page, DIALOG_CHILD_TITLEBAR_FIRST + DISCIPLINE);
    ASSERT_NE(0u, bar);
    // Looks up the text frame on each call, so it returns the text after the latest change. A
    // missing or empty text gives an empty string.
    auto rating = [&] {
        TFArray<wchar> coded;
        FrameSendMsg(FrameGetChild(bar, TITLEBAR_CHILD_RATING), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    };
    auto expected = [](uint32_t r, uint32_t cap) {
        return std::u16string(TextEncodeIdArgs(46678, {TextParamNumber(1, r), TextParamNumber(2, cap)}));
    };
    EXPECT_EQ(expected(0, 100), rating());
    // Ten points a level make this 1500 experience. A negative answer would mean there is no such
    // level, so it is ruled out before the cast to unsigned.
    const int32_t xp = ConstCharCraftingXpForLevel(150);
    ASSERT_GE(xp, 0);
    m_mgr->SetDisciplineRating(DISCIPLINE, static_cast<uint32_t>(xp), 0);
    EXPECT_EQ(150u, m_mgr->GetDisciplineLevel(DISCIPLINE));
    EXPECT_EQ(expected(150, 200), rating());
    // The experience gain floats a text.
    EXPECT_NE(0u, FrameGetChild(bar, TITLEBAR_CHILD_TEXT_FIRST));
    EXPECT_EQ(TITLEBAR_CHILD_TEXT_FIRST + 1, CCraftingTitlebar::FromFrameId(bar)->GetNextFloaterCode());
    // A gain of 120 of which 50 came as a bonus reads 70, the plus and 50.
    m_mgr->SetDisciplineRating(DISCIPLINE, static_cast<uint32_t>(xp) + 120, 50);
    const CExperienceText* gain = CExperienceText::FromFrameId(FrameGetChild(bar, TITLEBAR_CHILD_TEXT_FIRST + 1));
    ASSERT_NE(nullptr, gain);
    // The glyphs run from the end of the text backwards: the end mark 13, then 50 as 0 and 5, the
    // plus 11, then 70 as 0 and 7. The 70 is the gain of 120 less the bonus of 50.
    const std::vector<uint32_t> glyphs = {13, 0, 5, 11, 0, 7};
    const TFArray<uint32_t>& shown = gain->GetGlyphs();
    EXPECT_EQ(glyphs, std::vector<uint32_t>(shown.Ptr(), shown.Ptr() + shown.Count()));
    // Experience the server takes back floats no gain.
    m_mgr->SetDisciplineRating(DISCIPLINE, static_cast<uint32_t>(xp), 0);
    const CExperienceText* loss = CExperienceText::FromFrameId(FrameGetChild(bar, TITLEBAR_CHILD_TEXT_FIRST + 2));
    ASSERT_NE(nullptr, loss);
    // Going from 1620 back to 1500 still makes a text, but it holds only the end mark and the
    // digit 0. A negative difference must not be written as a huge unsigned gain.
    ASSERT_EQ(2u, loss->GetGlyphs().Count());
    EXPECT_EQ(0u, loss->GetGlyphs()[1]);
}

// Builds the experience bar alone under the fixture's parent, without opening the dialog.
class ExperienceBarTest : public CraftingDialogTest {
protected:
    void SetUp() override {
        CraftingDialogTest::SetUp();
        m_frame = FrameCreate(parent, 0xB0, 0, &CExperienceBar::Proc, nullptr);
        m_bar = CExperienceBar::FromFrameId(m_frame);
        ASSERT_NE(nullptr, m_bar);
    }
    // Sets the experience at the manager and then hands the discipline to the bar, so the bar
    // reads the new value in this call. No bonus is given, as only the total matters here.
    void Show(uint32_t experience) {
        m_mgr->SetDisciplineRating(DISCIPLINE, experience, 0);
        m_bar->SetDiscipline(m_mgr, DISCIPLINE);
    }
    // The progress bar proper is child 0; this is the ratio drawn now, which may trail behind the
    // value the bar reports.
    float Ratio() const { return CtlProgressGetRatio(FrameGetChild(m_frame, 0)); }
    // The frame system's advance, which reaches the bar only while it is
    // registered for it.
    void Advance(float dt) { ui.Advance(dt); }
    FrameId m_frame = 0;
    CExperienceBar* m_bar = nullptr;
};

// Covers the arithmetic behind the bar, apart from any animation, and the colours it gives the
// progress control.
TEST_F(ExperienceBarTest, TheBarShowsTheExperienceWithinItsRatingLevelAndAFullBarAtTheTop) {
    // Ten points a level: {experience, value, maximum}.
    const uint32_t cases[][3] = {{0, 0, 10}, {153, 3, 10}, {3999, 9, 10}, {4000, 4000, 4000}, {4100, 4000, 4000}};
    for (const auto& [xp, value, maximum] : cases) {
        uint32_t v = 0, m = 0;
        CExperienceBar::ProgressOf(xp, &v, &m);
        EXPECT_EQ(value, v) << xp;
        EXPECT_EQ(maximum, m) << xp;
    }
    const CtlProgressColors colors = CtlProgressGetColors(FrameGetChild(m_frame, 0));
    EXPECT_EQ(0xFF000000u, colors.background);
    EXPECT_EQ(0xFF0C99EAu, colors.bar);
    EXPECT_EQ(0xFF00FFFFu, colors.extra);
    EXPECT_EQ(0xFF0C99EAu, colors.text);
}

// The very first value is shown without movement. After that the reported numbers jump at once
// while the drawn ratio follows with time, starting from wherever it stands.
TEST_F(ExperienceBarTest, TheFirstValueShowsAtOnceAndLaterOnesSpringFromWhatIsShown) {
    Show(153);
    EXPECT_FLOAT_EQ(0.3f, Ratio());
    EXPECT_EQ(3u, m_bar->GetShownValue());
    EXPECT_EQ(10u, m_bar->GetShownMaximum());
    // A gain into the next level: the tooltip's numbers change at once, the
    // bar only as it advances.
    Show(167);
    EXPECT_EQ(7u, m_bar->GetShownValue());
    // A ten-thousandth of a second is enough for the bar to take part in an advance, yet too short
    // to move it by a measurable amount, so the ratio is still the old 0.3.
    Advance(1e-4f);
    EXPECT_FLOAT_EQ(0.3f, Ratio());
    Advance(0.05f);
    const float partway = Ratio();
    // The ratio must have left 0.3 and not yet be at 0.7. The absolute difference also admits a
    // value beyond the target, which a spring can reach on its way.
    EXPECT_GT(std::fabs(partway - 0.3f), 0.05f);
    EXPECT_GT(std::fabs(partway - 0.7f), 0.05f);
    // Another gain while moving starts from the value shown now.
    Show(169);
    Advance(1e-4f);
    // The new target is 0.9, but the movement goes on from the ratio drawn last. Starting again
    // from 0.3 or jumping to 0.7 would show as a jerk.
    EXPECT_FLOAT_EQ(partway, Ratio());
    // Twenty seconds bring it to rest at the target.
    for (int step = 0; step < 400; ++step)
        Advance(0.05f);
    EXPECT_FLOAT_EQ(0.9f, Ratio());
    EXPECT_EQ(9u, m_bar->GetShownValue());
}

// Covers the tooltip of a full bar and the limit on its width. The bar grows with its frame up to
// 250 and is centred in whatever is left over.
TEST_F(ExperienceBarTest, HoverShowsTheValueAgainstItsMaximumAndTheWidthStopsAt250) {
    Show(4000);
    Send(m_frame, FRAME_MSG_MOUSE_OVER, 1, 0);
    const FrameId tip = FrameGetChild(m_frame, 1);
    ASSERT_NE(0u, tip);
    TFArray<wchar> coded;
    // The tooltip's content is a text frame. At 4000 points it names 4000 of 4000, the full bar,
    // not 0 of the next level.
    FrameSendMsg(CtlTooltipGetContent(tip), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(48886, {TextParamNumber(1, 4000), TextParamNumber(2, 4000)})),
              CtlTest::Str(coded));
    FrameDestroy(tip);

    for (const float width : {400.0f, 180.0f}) {
        FrameSetPlacement(m_frame, {0.0f, 0.0f}, {width, 20.0f});
        Frame();
        const RectF self = FrameGetRect(m_frame), bar = FrameGetRect(FrameGetChild(m_frame, 0));
        // In a frame 400 wide the bar is 250 wide and starts 75 in; at 180 it takes the full width
        // and starts at the edge.
        const float shown = std::min(width, 250.0f);
        EXPECT_NEAR(shown, bar.x1 - bar.x0, 0.01f) << width;
        EXPECT_NEAR((width - shown) / 2.0f, bar.x0 - self.x0, 0.01f) << width;
    }
    // The progress bar's own width (its art's) is cut to 250.
    const Vec2 inner = FrameGetNativeSize(FrameGetChild(m_frame, 0));
    // The limit can only be seen if the art is wider than it, so that is made sure of first. The
    // height is passed on uncut.
    ASSERT_GT(inner.x, 250.0f);
    EXPECT_NEAR(250.0f, FrameGetNativeSize(m_frame).x, 0.01f);
    EXPECT_NEAR(inner.y, FrameGetNativeSize(m_frame).y, 0.01f);
}

// The title bar belongs to one discipline and ignores the gains of others, even active ones. Its
// floating texts use a fixed range of child codes that starts over after the last.
TEST_F(CraftingDialogTest, GainsOfAnotherDisciplineFloatNothingAndTheHundredAndFirstTextTakesTheFirstCode) {
    Open();
    const FrameId bar = FrameGetChild(m_page, DIALOG_CHILD_TITLEBAR_FIRST + DISCIPLINE);
    CCraftingTitlebar* titlebar = CCraftingTitlebar::FromFrameId(bar);
    ASSERT_NE(nullptr, titlebar);
    m_mgr->SetActiveDisciplines((1u << DISCIPLINE) | (1u << 5));
    m_mgr->SetDisciplineRating(5, 30, 0);
    for (int32_t code = TITLEBAR_CHILD_TEXT_FIRST; code <= TITLEBAR_CHILD_TEXT_LAST; ++code)
        EXPECT_EQ(0u, FrameGetChild(bar, code)) << code;
    EXPECT_EQ(TITLEBAR_CHILD_TEXT_FIRST, titlebar->GetNextFloaterCode());
    uint32_t xp = 0;
    // A hundred gains of one point use each code once, so the next code is the first one again. No
    // time passes in the loop, so none of the texts has expired and the last code is still in use.
    for (int32_t gain = 0; gain < 100; ++gain)
        m_mgr->SetDisciplineRating(DISCIPLINE, ++xp, 0);
    EXPECT_EQ(TITLEBAR_CHILD_TEXT_FIRST, titlebar->GetNextFloaterCode());
    const FrameId first = FrameGetChild(bar, TITLEBAR_CHILD_TEXT_FIRST);
    ASSERT_NE(0u, FrameGetChild(bar, TITLEBAR_CHILD_TEXT_LAST));
    // The text that still holds the first code is destroyed and a new one takes that code. Keeping
    // the old frame id is what lets the test tell the two apart.
    m_mgr->SetDisciplineRating(DISCIPLINE, xp + 5, 0);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_NE(0u, FrameGetChild(bar, TITLEBAR_CHILD_TEXT_FIRST));
    EXPECT_EQ(TITLEBAR_CHILD_TEXT_FIRST + 1, titlebar->GetNextFloaterCode());
}

// Builds the recipe page alone, with recipe 10, to test its details and its row of quantity and
// craft buttons.
class RecipePageTest : public CraftingDialogTest {
protected:
    // Returns the button group, or null if it is missing, and keeps its frame id in m_group.
    // Expectations are used because an assertion cannot stand in a function that returns a value;
    // callers that use the group assert on it themselves.
    CButtonGroup* ShowPage() {
        m_pageFrame = FrameCreate(parent, 0x10, 9, &CRecipePage::Proc, nullptr);
        CRecipePage* page = CRecipePage::FromFrameId(m_pageFrame);
        EXPECT_NE(nullptr, page);
        page->Show(m_mgr, m_recipe, 2);
        m_group = FrameGetChild(m_pageFrame, PAGE_CHILD_GROUP);
        return CButtonGroup::FromFrameId(m_group);
    }
    // Gives the bags one stack of A and one of B, each of the given count, so that many crafts of
    // recipe 10 are possible. The counts are set after the items were announced, so this has to be
    // called before ShowPage reads the bags.
    void Stock(uint32_t count) {
        for (auto [id, def] : {std::pair{1u, m_a}, std::pair{2u, m_b}}) {
            CharTest::CFakeItem* item = Held(id, def, id - 1);
            item->stackable = true;
            item->quantity = count;
        }
    }
    // Picks the craft requests out of everything the host sent and returns their quantities in
    // order. An empty result means no craft was asked for.
    std::vector<uint32_t> CraftQuantities() const {
        std::vector<uint32_t> out;
        // The craft request on the wire: id, recipe and quantity.
        for (const auto& wire : m_host.sent) {
            uint16_t id = 0;
            uint32_t quantity = 0;
            // A craft request is 10 bytes: a 2-byte id and two 4-byte numbers. Skipping other
            // lengths first means the reads below stay inside the message; a different message of
            // the same length is then sorted out by its id.
            if (wire.size() != sizeof(id) + 2 * sizeof(quantity))
                continue;
            std::memcpy(&id, wire.data(), sizeof(id));
            // The quantity follows the id and the recipe, at offset 6, which is not aligned for a
            // 4-byte read; copying the bytes avoids that.
            std::memcpy(&quantity, wire.data() + sizeof(id) + sizeof(quantity), sizeof(quantity));
            if (id == CharClient::CHAR_CMSG_CRAFT_START)
                out.push_back(quantity);
        }
        return out;
    }
    // Tests destroy this frame themselves, because the inherited TearDown looks after m_dialog
    // only.
    FrameId m_pageFrame = 0;
    FrameId m_group = 0;
};

// With 7 of each ingredient the button asks for 7 at once, whatever the quantity box says; the box
// starts at 1.
TEST_F(RecipePageTest, CraftAllCraftsEveryCraftableOne) {
    Stock(7);
    CButtonGroup* group = ShowPage();
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(1u, group->GetQuantity());
    // The notification a click would send to the group, raised here without moving the mouse.
    FrameNotifyParent(FrameGetChild(m_group, GROUP_CHILD_CRAFT_ALL), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{7}), CraftQuantities());
    EXPECT_TRUE(m_mgr->IsCurrentlyCrafting());
    // During a run a second one cannot be started, but the craft button stays enabled because it
    // now stops the run.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_group, GROUP_CHILD_CRAFT_ALL)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_group, GROUP_CHILD_CRAFT)));
    // The craft button stops the run while one is going.
    FrameNotifyParent(FrameGetChild(m_group, GROUP_CHILD_CRAFT), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    // Still the one request: the click did not start another craft.
    EXPECT_EQ((std::vector<uint32_t>{7}), CraftQuantities());
    FrameDestroy(m_pageFrame);
}

// A row is black when the bags hold enough and red when they do not, and a row without an
// ingredient counts as satisfied. The first byte of the colour is the opacity, FF for even rows
// and 80 for odd ones.
TEST_F(RecipePageTest, IngredientRowsTurnRedWhileShortAndEmptyRowsStayBlack) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    a->stackable = true;
    a->quantity = 1;
    ShowPage();
    auto* details = CRecipeDetailsFrame::FromFrameId(FrameGetChild(m_pageFrame, PAGE_CHILD_DETAILS));
    ASSERT_NE(nullptr, details);
    EXPECT_EQ(m_recipe->GetIngredient(0), details->Row(0)->GetIngredient());
    EXPECT_EQ(0xFF000000u, details->Row(0)->BackgroundColor());  // has 1 of 1
    EXPECT_EQ(0x80E61E1Eu, details->Row(1)->BackgroundColor());  // no B; odd rows are half strength
    EXPECT_EQ(nullptr, details->Row(2)->GetIngredient());
    EXPECT_EQ(0xFF000000u, details->Row(2)->BackgroundColor());
    EXPECT_EQ(0x80000000u, details->Row(3)->BackgroundColor());
    // The page is already open, so the row has to pick up the new B by itself and turn from red to
    // black.
    Held(2, m_b, 1);
    EXPECT_EQ(0x80000000u, details->Row(1)->BackgroundColor());
    // Recipe 11 has a single ingredient. Showing it must clear the second row, which would
    // otherwise keep B from the recipe before.
    details->SetRecipe(m_rated);
    EXPECT_EQ(nullptr, details->Row(1)->GetIngredient());
    FrameDestroy(m_pageFrame);
}

// The rows and the output use the same tooltip, filled from a definition and a count and not from
// an item in the bags, which are empty here.
TEST_F(RecipePageTest, HoveringAnIngredientOrTheOutputOpensTheItemsTooltip) {
    ShowPage();
    const FrameId detailsFrame = FrameGetChild(m_pageFrame, PAGE_CHILD_DETAILS);
    auto* details = CRecipeDetailsFrame::FromFrameId(detailsFrame);
    ASSERT_NE(nullptr, details);
    // Follows the owner's child 3 to the tooltip dialog, its page and the content in it. It gives
    // null when the tooltip or its content is absent, so it can also be used to show that nothing
    // opened.
    const auto shown = [](FrameId owner) -> const Ui::ToolTip::CItemToolTipFrame* {
        const FrameId dialog = FrameGetChild(owner, 3);
        const FrameId content = dialog ? FrameGetChild(CtlDialogGetPageFrame(dialog), 0) : 0;
        return content ? Ui::ToolTip::CItemToolTipFrame::FromFrameId(content) : nullptr;
    };
    const FrameId row = details->Row(1)->ThisFrame();
    Send(row, FRAME_MSG_MOUSE_OVER, 1u);
    const Ui::ToolTip::CItemToolTipFrame* tip = shown(row);
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(m_b, tip->GetItemDef());
    EXPECT_EQ(static_cast<uint32_t>(m_recipe->GetIngredient(1)->GetCount()), tip->GetCount());
    // Hovering again replaces the open tooltip; an empty row shows none.
    Send(row, FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_NE(nullptr, shown(row));
    Send(details->Row(2)->ThisFrame(), FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_EQ(nullptr, shown(details->Row(2)->ThisFrame()));

    // Child 2 of the details is the output's row.
    const FrameId output = FrameGetChild(detailsFrame, 2);
    Send(output, FRAME_MSG_MOUSE_OVER, 1u);
    tip = shown(output);
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(m_out, tip->GetItemDef());
    FrameDestroy(m_pageFrame);
}

// The quantity's arrows show their half of a 32-unit art, 16 wide and 32
// high; the group is as wide as its parts, the two wide buttons at 125 and
// the box at least 33, laid out from the right edge leftwards.
TEST_F(RecipePageTest, TheArrowsAreHalfTheirArtAndTheGroupAsWideAsItsParts) {
    ShowPage();
    const Vec2 decrease = FrameGetNativeSize(FrameGetChild(m_group, GROUP_CHILD_DECREASE));
    const Vec2 increase = FrameGetNativeSize(FrameGetChild(m_group, GROUP_CHILD_INCREASE));
    for (const Vec2 arrow : {decrease, increase}) {
        EXPECT_NEAR(16.0f, arrow.x, 0.01f);
        EXPECT_NEAR(32.0f, arrow.y, 0.01f);
    }
    const Vec2 dismiss = FrameGetNativeSize(FrameGetChild(m_group, GROUP_CHILD_DISMISS));
    // The box follows the size of its edit control but does not go below 33.
    const float box = std::max(33.0f, FrameGetNativeSize(FrameGetChild(m_group, GROUP_CHILD_QUANTITY)).x);
    // The sum runs over dismiss, the two wide buttons, one arrow, the box and the other arrow,
    // with no gaps between them.
    EXPECT_NEAR(dismiss.x + 125.0f + 125.0f + 16.0f + box + 16.0f, FrameGetNativeSize(m_group).x, 0.01f);

    // The group's own width is checked above on measured sizes; from here on the page has a real
    // placement, so the rectangles show where the parts end up.
    FrameSetPlacement(m_pageFrame, {0.0f, 0.0f}, {485.0f, 560.0f});
    Frame();
    const RectF group = FrameGetRect(m_group);
    const float ps = FrameGetPixelSize();
    const RectF left = FrameGetRect(FrameGetChild(m_group, GROUP_CHILD_DECREASE));
    const RectF right = FrameGetRect(FrameGetChild(m_group, GROUP_CHILD_DISMISS));
    // The row is anchored at the right: dismiss ends at the group's right edge, and the decrease
    // arrow ends where the quantity box begins.
    EXPECT_NEAR(group.x1, right.x1, 0.01f);
    EXPECT_NEAR(16.0f * ps, left.x1 - left.x0, 0.01f);
    EXPECT_NEAR(FrameGetRect(FrameGetChild(m_group, GROUP_CHILD_QUANTITY)).x0, left.x1, 0.01f);
    FrameDestroy(m_pageFrame);
}

// With empty bags the quantity is 0 and not the usual 1. The craft button stays enabled, so it is
// the click itself that must send nothing.
TEST_F(RecipePageTest, NothingCraftableShowsZeroAndSendsNothing) {
    CButtonGroup* group = ShowPage();
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(0u, group->GetQuantity());
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_group, GROUP_CHILD_CRAFT)));
    FrameNotifyParent(FrameGetChild(m_group, GROUP_CHILD_CRAFT), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_TRUE(CraftQuantities().empty());
    FrameDestroy(m_pageFrame);
}

// Seven crafts are possible. The press raises the quantity from 1 to 2 at once, nothing more
// happens during the first 0.4 seconds, and after half a second the steps repeat until 7.
TEST_F(RecipePageTest, HoldingIncreaseRepeatsAfterHalfASecondUpToTheCraftableCount) {
    Stock(7);
    CButtonGroup* group = ShowPage();
    ASSERT_NE(nullptr, group);
    const FrameId increase = FrameGetChild(m_group, GROUP_CHILD_INCREASE);
    // The press steps at once; holding repeats from half a second on.
    Mouse(increase, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    uint32_t pushed = 0;
    // Makes sure the press really left the button pushed; otherwise the waiting below would prove
    // nothing about holding it.
    FrameSendMsg(increase, CTL_BTN_MSG_GET_PUSHED, nullptr, &pushed);
    ASSERT_EQ(1u, pushed);
    EXPECT_EQ(2u, group->GetQuantity());
    ui.Advance(0.4f);
    EXPECT_EQ(2u, group->GetQuantity());
    for (int i = 0; i < 3; ++i)
        ui.Advance(0.1f);
    // 0.7 seconds after the press the repeat has begun but has not yet reached the limit. Two more
    // seconds are far more than it needs, so the 7 that follows shows the steps stop there.
    EXPECT_GT(group->GetQuantity(), 2u);
    EXPECT_LT(group->GetQuantity(), 7u);
    for (int i = 0; i < 20; ++i)
        ui.Advance(0.1f);
    EXPECT_EQ(7u, group->GetQuantity());

    // 99 is more than the bags allow. When the edit box reports that it lost the focus, the
    // quantity is brought down to 7.
    group->SetQuantity(99);
    FrameNotifyParent(FrameGetChild(m_group, GROUP_CHILD_QUANTITY), CTL_EDIT_NOTIFY_FOCUS_LOST, 0, nullptr);
    EXPECT_EQ(7u, group->GetQuantity());
    FrameDestroy(m_pageFrame);
}

// A crafting station the interaction selection holds.
class CStation final : public GadgetTest::CGadgetStub,
                       public GadgetTest::CContextStub,
                       public AgentSelection::IAgentSelection {
public:
    // Plays the gadget, the gadget context and the agent selection in one object and registers
    // itself for both lookups. It has to exist before Open, so that the dialog finds a selected
    // station. At x 10 with a radius of 20 it is within reach of a character at the origin.
    CStation() {
        agent.agentType = AGENT_TYPE_GADGET;
        agent.position = {10.0f, 0.0f, 0.0f, 0};
        Set(40, this);
        GadgetClientContextSet(this);
        AgentSelectionContextSet(this);
    }
    // Takes both registrations back, as the object lives only as long as the test that made it.
    ~CStation() override {
        GadgetClientContextSet(nullptr);
        AgentSelectionContextSet(nullptr);
    }
    uint32_t GetType() const override { return GadgetClient::GADGET_TYPE_CRAFTING_STATION; }
    // The interface hands out a changeable agent from a const method, hence the cast.
    Agent::IAgent* GetAgent() const override { return const_cast<CharTest::CFakeAgent*>(&agent); }
    const wchar* GetTextName() const override { return TextEncodeId(7777); }
    float GetInteractRadius() const override { return 20.0f; }
    // Room for a single observer: a later one replaces the earlier, and removing clears it without
    // looking at which one is passed.
    void AddNotify(GadgetClient::IGadgetNotify* notify) override { gadgetNotify = notify; }
    void RemoveNotify(GadgetClient::IGadgetNotify*) override { gadgetNotify = nullptr; }
    Agent::IAgent* GetInteractionSelection() override { return selected; }
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) override { selectionNotify = notify; }
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify*) override { selectionNotify = nullptr; }
    // The new selection is stored before the observer is told, because the observer is given
    // nothing useful in the call and has to ask for the selection itself.
    void Select(Agent::IAgent* agent) {
        selected = agent;
        if (selectionNotify)
            selectionNotify->OnInteractionSelectionChanged(nullptr);
    }

    CharTest::CFakeAgent agent{40, 0};
    // The station is selected from the start.
    Agent::IAgent* selected = &agent;
    GadgetClient::IGadgetNotify* gadgetNotify = nullptr;
    AgentSelection::IAgentSelectionNotify* selectionNotify = nullptr;
};

// While the station is the selected object the dialog needs no check. Once it is deselected, timer
// 0 checks every second whether the character is still in range.
TEST_F(CraftingDialogTest, TheStationIsFollowedWhileDeselectedAndLetGoWhenItGoesAway) {
    CStation station;
    Open();
    ASSERT_EQ(&station, m_window->GetStation());
    // A negative pending time means that the timer is not running.
    EXPECT_LT(FrameTimerGetPending(m_page, 0), 0.0f);
    station.Select(nullptr);
    EXPECT_GT(FrameTimerGetPending(m_page, 0), 0.0f);
    ui.Advance(1.1f);  // in range: checked again a second later
    EXPECT_GT(FrameTimerGetPending(m_page, 0), 0.0f);
    // Selecting the station again makes the check unnecessary, so the timer must be stopped and
    // not left to run out.
    station.Select(&station.agent);
    EXPECT_LT(FrameTimerGetPending(m_page, 0), 0.0f);
    station.Select(nullptr);
    // The character now stands 90 away from the station, well beyond its radius of 20, when the
    // next check comes.
    m_agent.position = {100.0f, 0.0f, 0.0f, 0};
    ui.Advance(1.1f);  // out of range: the dialog is closed, not checked again
    EXPECT_LT(FrameTimerGetPending(m_page, 0), 0.0f);

    ASSERT_NE(nullptr, station.gadgetNotify);
    // The window holds a pointer to the station, so it must drop it as soon as the station
    // announces its end.
    station.gadgetNotify->OnGadgetDestroyed(&station);
    EXPECT_EQ(nullptr, m_window->GetStation());
}

// Destroying the dialog during a craft must tell the server to stop, or the craft would run on
// without a window.
TEST_F(CraftingDialogTest, ClosingTheDialogWhileCraftingCancelsTheCraft) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    CharTest::CFakeItem* b = Held(2, m_b, 1);
    Open();
    m_window->PlaceIngredient(a);
    m_window->PlaceIngredient(b);
    ASSERT_TRUE(m_mgr->Craft(m_recipe, 1));
    // Forgets the start request, so that what remains in the list comes from closing the dialog.
    m_host.sent.clear();
    FrameDestroy(m_dialog);
    // Tells TearDown that there is nothing left to destroy.
    m_dialog = 0;
    ASSERT_EQ(1u, m_host.sent.size());
    ASSERT_EQ(2u, m_host.sent[0].size());
    // The stop message is only its 2-byte id, low byte first.
    EXPECT_EQ(CharClient::CHAR_CMSG_CRAFT_STOP, m_host.sent[0][0] | (m_host.sent[0][1] << 8));
}

// While crafting the other tab cannot be chosen; once crafting stops it
// can. A recipe learned on the recipe list's page opens nothing; on the
// discovery page it opens the recipe page once, and a second one learned
// while that page is open leaves it as it is.
TEST_F(CraftingDialogTest, CraftingLocksTheOtherTabAndALearnedRecipeOpensOnlyOnDiscovery) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    CharTest::CFakeItem* b = Held(2, m_b, 1);
    // Both extra recipes have rating 0. They serve as recipes learned at moments when the dialog
    // must not react by opening them.
    const auto* other = m_content.Add(12, {m_c}, m_out);
    const auto* third = m_content.Add(13, {m_b}, m_out);
    Open();
    const FrameId tabs = FrameGetChild(m_dialog, CTL_DIALOG_CHILD_TABS);
    ASSERT_NE(0u, tabs);
    // Presses the given tab like a user would and returns the tab selected afterwards, so a
    // refused press shows as the old number.
    const auto clickTab = [&](int32_t tab) {
        FrameMouseMsg click = {0, 0, 1.0f, 1.0f, 1, 1, 0};
        Send(FrameGetChild(tabs, tab), FRAME_MSG_MOUSE_DOWN, &click);
        return CtlDialogGetSelectedTab(m_dialog);
    };
    m_window->PlaceIngredient(a);
    m_window->PlaceIngredient(b);
    ASSERT_TRUE(m_mgr->Craft(m_recipe, 1));
    EXPECT_EQ(0, clickTab(1)) << "locked while crafting";
    m_mgr->StopCrafting();
    EXPECT_EQ(1, clickTab(1));
    EXPECT_NE(0u, FrameGetChild(m_page, DIALOG_CHILD_RECIPES));

    // The recipe list is showing, so learning here must leave neither a recipe page nor an
    // attention mark.
    m_mgr->LearnRecipe(other->GetDataId());
    EXPECT_EQ(0u, FrameGetChild(m_page, DIALOG_CHILD_RECIPE_PAGE));
    EXPECT_EQ(0u, FrameGetChild(m_page, DIALOG_CHILD_ATTENTION));
    EXPECT_EQ(0u, FrameGetChild(m_page, DIALOG_CHILD_TAB_ATTENTION));

    EXPECT_EQ(0, clickTab(0));
    m_mgr->LearnRecipe(m_recipe->GetDataId());
    const CRecipePage* page = CRecipePage::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_RECIPE_PAGE));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(m_recipe, page->GetRecipe());
    // The page already shows recipe 10, and a second discovery must not replace what the user is
    // reading.
    m_mgr->LearnRecipe(third->GetDataId());
    EXPECT_EQ(m_recipe, CRecipePage::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_RECIPE_PAGE))->GetRecipe());
}

// The tab chosen last opens again; the selection made at opening is not
// written back.
TEST_F(CraftingDialogTest, TheLastChosenTabOpensAgain) {
    // Written before the dialog exists, as it is read while opening. Open is not used here,
    // because it selects page 0 itself and would hide the saved choice.
    PrefSetValue(7, 1);
    m_dialog = CtlDialogCreate(parent, 0x904, 7, 0, &CCraftingDialogFrame::Proc, nullptr);
    EXPECT_EQ(1, CtlDialogGetSelectedTab(m_dialog));
    EXPECT_EQ(1u, PrefGetValue(7));
    // The first dialog is closed before another is created under the same parent and child code.
    FrameDestroy(m_dialog);
    PrefSetValue(7, 5);  // out of range: the dialog's own choice stands
    m_dialog = CtlDialogCreate(parent, 0x904, 7, 0, &CCraftingDialogFrame::Proc, nullptr);
    // The unusable value is left as it was; ignoring it does not overwrite it.
    EXPECT_EQ(5u, PrefGetValue(7));
}

// No CStation is made, so there is no selected gadget to follow. The discipline given in Open does
// not count as a station.
TEST_F(CraftingDialogTest, WithoutAStationNothingIsFollowed) {
    Open();
    EXPECT_EQ(nullptr, m_window->GetStation());
}

// The floating text needs neither a character nor recipes, so the plain control fixture is enough.
class ExperienceTextTest : public CtlTest::CFixture {};

// Checks size and drawing of the text for a gain of 150 with a bonus of 50, which is shown as 100
// plus 50.
TEST_F(ExperienceTextTest, TheGlyphsComeFromTheExperienceAtlasAtHalfSize) {
    McTest::CRecordingMaterialCache cache;
    const FrameId frame = FrameCreate(parent, 0x10, 3, &CExperienceText::Proc, nullptr);
    CExperienceText::FromFrameId(frame)->SetValue(150, 50);
    // The end mark whole, six trimmed cells.
    const Vec2 size = FrameMeasureNativeSize(frame, {500.0f, 500.0f});
    // The end mark is 64 wide and the six other glyphs, three digits, the plus and two digits, are
    // 36 each. That makes 280, halved to 140.
    EXPECT_NEAR((64.0f + 6.0f * 36.0f) / 2.0f, size.x, 1e-4f);
    EXPECT_NEAR(32.0f, size.y, 1e-4f);
    FrameSetPlacement(frame, {0.0f, 0.0f}, size);
    // Half a second in, the text is fully visible, so it will really be drawn.
    ui.Advance(0.5f);
    // Requests made so far are dropped and the content is marked stale, so the count below covers
    // exactly one redraw. The seven glyphs share a single request for the atlas.
    cache.requests.clear();
    FrameInvalidateContent(frame);
    Frame();
    EXPECT_EQ(1u, cache.Count(110354, UI_SHADER_TEXTURED));
}

TEST_F(ExperienceTextTest, GlyphsRunFromTheEndMarkAndTheTextLivesOneSecond) {
    const FrameId frame = FrameCreate(parent, 0x10, 3, &CExperienceText::Proc, nullptr);
    CExperienceText* text = CExperienceText::FromFrameId(frame);
    ASSERT_NE(nullptr, text);
    text->SetValue(150, 50);
    // From the end backwards: the mark, 50 as 0 and 5, the plus, and 100 as 0, 0 and 1.
    const std::vector<uint32_t> expected = {13, 0, 5, 11, 0, 0, 1};
    ASSERT_EQ(expected.size(), text->GetGlyphs().Count());
    for (uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], text->GetGlyphs()[i]) << i;

    const FrameId other = FrameCreate(parent, 0x10, 4, &CExperienceText::Proc, nullptr);
    // The whole gain is bonus, so the first part is 0. The glyphs are the mark, 0, 4, the plus and
    // a single 0.
    CExperienceText::FromFrameId(other)->SetValue(40, 40);
    const auto& zero = CExperienceText::FromFrameId(other)->GetGlyphs();
    ASSERT_EQ(5u, zero.Count());  // a zero base still shows its digit
    EXPECT_EQ(0u, zero[4]);
    FrameDestroy(other);

    // Visible at 0.5 seconds, still there at 0.9 and gone at 1.1, so the text destroys its own
    // frame at about one second.
    ui.Advance(0.5f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(frame), 1e-4f);
    ui.Advance(0.4f);
    EXPECT_TRUE(FrameIsValid(frame));
    ui.Advance(0.2f);
    EXPECT_FALSE(FrameIsValid(frame));
}

// The opacity rises over the first quarter of a second, stays at 1 and falls over the last
// quarter.
TEST_F(ExperienceTextTest, TheTextFadesInOverAQuarterSecondHoldsAndFadesOut) {
    const FrameId frame = FrameCreate(parent, 0x10, 3, &CExperienceText::Proc, nullptr);
    CExperienceText* text = CExperienceText::FromFrameId(frame);
    ASSERT_NE(nullptr, text);
    text->SetValue(120, 0);  // no bonus: the digits and the end mark only
    const std::vector<uint32_t> expected = {13, 0, 2, 1};
    ASSERT_EQ(expected.size(), text->GetGlyphs().Count());
    for (uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], text->GetGlyphs()[i]) << i;
    EXPECT_NEAR(0.0f, FrameGetOpacity(frame), 1e-4f);
    // Worked through: 0.1 / 0.25 is 0.4 and 0.2 / 0.25 is 0.8; at 0.5 it is 1; at 0.85 there are
    // 0.15 seconds left, which gives 0.6, and at 0.95 the 0.05 left give 0.2.
    const struct {
        float step, opacity;  // the opacity at the sum of the steps so far
    } steps[] = {{0.1f, 0.4f}, {0.1f, 0.8f}, {0.3f, 1.0f}, {0.35f, 0.6f}, {0.1f, 0.2f}};
    for (const auto& s : steps) {
        ui.Advance(s.step);
        ASSERT_TRUE(FrameIsValid(frame));
        EXPECT_NEAR(s.opacity, FrameGetOpacity(frame), 1e-3f) << s.opacity;
    }
    ui.Advance(0.1f);
    EXPECT_FALSE(FrameIsValid(frame));
    // At exactly one second the opacity reaches 0 and the text goes.
    const FrameId exact = FrameCreate(parent, 0x10, 4, &CExperienceText::Proc, nullptr);
    // Quarters and halves are exact in binary, so the steps add up to precisely 1 without
    // rounding, and the limit itself is tested.
    for (float step : {0.25f, 0.5f})
        ui.Advance(step);
    ASSERT_TRUE(FrameIsValid(exact));
    ui.Advance(0.25f);
    EXPECT_FALSE(FrameIsValid(exact));
}

// Pins down the canvas layout with fixed numbers in a frame of 800 by 600.
TEST_F(CraftingDialogTest, CanvasSlotsStandAtTheirMarginsAndOffsetsAndTheOutputListAtTheBottom) {
    Open();
    const FrameId canvas = m_canvas->ThisFrame();
    // A second canvas, outside the dialog, so its size can be chosen freely and is not set by the
    // dialog's own layout.
    const FrameId frame = FrameCreate(parent, 0x10, 9, &CCraftingCanvas::Proc, nullptr);
    FrameSetPlacement(frame, {0.0f, 0.0f}, {800.0f, 600.0f});
    Frame();
    const RectF self = FrameGetRect(frame);
    // The first number is the distance from the canvas's upper edge, the second the offset from
    // its middle. The vertical axis runs upwards, so slot 0 has its top at 600 - 160 = 440 and its
    // centre at 400 - 163 = 237.
    const struct {
        float top, centre;
    } places[] = {{160, -163}, {80, -77}, {185, 48}, {74, 163}};
    for (int32_t i = 0; i < 4; ++i) {
        const RectF r = FrameGetRect(FrameGetChild(frame, i));
        EXPECT_NEAR(600.0f - places[i].top, r.y1 - self.y0, 0.01f) << i;
        EXPECT_NEAR(400.0f + places[i].centre, (r.x0 + r.x1) / 2.0f - self.x0, 0.01f) << i;
        EXPECT_NEAR(64.0f, r.x1 - r.x0, 0.01f) << i;
    }
    const RectF output = FrameGetRect(FrameGetChild(frame, CANVAS_CHILD_OUTPUT));
    // The output list is 400 wide and 200 high, centred on the bottom edge.
    EXPECT_NEAR(200.0f, output.x0 - self.x0, 0.01f);
    EXPECT_NEAR(600.0f, output.x1 - self.x0, 0.01f);
    EXPECT_NEAR(0.0f, output.y0 - self.y0, 0.01f);
    EXPECT_NEAR(200.0f, output.y1 - self.y0, 0.01f);
    FrameDestroy(frame);
    (void)canvas;
}

// Checks what the output list says in each state and what its two buttons do. The level shown for
// several candidates is the lowest among them.
TEST_F(CraftingDialogTest, TheOutputListTellsTheStateTheCountAndTheLowestLevelAndItsButtonsCraftOrEmpty) {
    auto* pair = m_content.Add(12, {m_a, m_c}, m_out, 30);   // only the rating short: a candidate
    // Needs just one A at rating 0, so without the 0x200 flag placing A would be an exact match.
    // The candidates below show that the flag keeps it out.
    m_content.Add(13, {m_a}, m_out)->m_Flags |= 0x200;        // takes no part in discovery
    auto* lower = m_content.Add(14, {m_c, m_d}, m_out, 10);
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    CharTest::CFakeItem* b = Held(2, m_b, 1);
    CharTest::CFakeItem* c = Held(3, m_c, 2);
    CharTest::CFakeItem* d = Held(4, m_d, 3);
    Open();
    const FrameId output = m_output->ThisFrame();
    // Returns the text of the child with this code, or an empty string if there is no such child.
    const auto text = [&](int32_t code) {
        TFArray<wchar> coded;
        if (const FrameId child = FrameGetChild(output, code))
            FrameSendMsg(child, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return CtlTest::Str(coded);
    };
    const auto count = [](uint32_t n) {
        return std::u16string(TextEncodeIdArgs(48911, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)}));
    };
    const auto level = [&](const Content::CCraftingRecipeDef* recipe) {
        return std::u16string(m_mgr->GetRecipeRatingText(recipe));
    };
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(output, OUTPUT_CHILD_RESET)));

    m_window->PlaceIngredient(a);  // recipes 10 and 12; 13 never
    EXPECT_EQ(OUTPUT_LIST_STATE_CANDIDATES, m_output->GetState());
    EXPECT_EQ(count(2), text(OUTPUT_CHILD_STATE));
    EXPECT_EQ(std::u16string(TextEncodeId(46891)), text(OUTPUT_CHILD_EXPLANATION));
    EXPECT_EQ(level(m_recipe), text(OUTPUT_CHILD_LEVEL));  // the lower of levels 0 and 30
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(output, OUTPUT_CHILD_RESET)));
    EXPECT_FALSE(CraftEnabled());

    m_window->PlaceIngredient(c);  // 12 reached from both items, listed once
    EXPECT_EQ(OUTPUT_LIST_STATE_CANDIDATES, m_output->GetState());
    // A and C fill recipe 12 completely, but it needs rating 30 and the rating is 0, so it stays a
    // candidate. Both items lead to it, and it must be counted once.
    EXPECT_EQ(count(1), text(OUTPUT_CHILD_STATE));
    EXPECT_EQ(level(pair), text(OUTPUT_CHILD_LEVEL));

    m_window->PlaceIngredient(d);
    // No recipe takes A, C and D together. The count turns to 0, the explanation changes to
    // another text and the level disappears.
    EXPECT_EQ(OUTPUT_LIST_STATE_NO_MATCH, m_output->GetState());
    EXPECT_EQ(count(0), text(OUTPUT_CHILD_STATE));
    EXPECT_EQ(std::u16string(TextEncodeId(49209)), text(OUTPUT_CHILD_EXPLANATION));
    EXPECT_EQ(0u, FrameGetChild(output, OUTPUT_CHILD_LEVEL));

    // The reset button empties the slots.
    FrameNotifyParent(FrameGetChild(output, OUTPUT_CHILD_RESET), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(OUTPUT_LIST_STATE_NONE, m_output->GetState());
    EXPECT_EQ(nullptr, m_canvas->Slot(0)->GetItem());
    EXPECT_EQ(0u, FrameGetChild(output, OUTPUT_CHILD_EXPLANATION));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(output, OUTPUT_CHILD_RESET)));

    // The lowest level is found wherever it stands in the list.
    m_window->PlaceIngredient(c);  // 12 (level 30), then 14 (level 10)
    // Recipe 14 was added last and has the lower level, so taking the first candidate's level
    // would give the wrong text.
    EXPECT_EQ(count(2), text(OUTPUT_CHILD_STATE));
    EXPECT_EQ(level(lower), text(OUTPUT_CHILD_LEVEL));
    m_canvas->ClearSlots();

    m_window->PlaceIngredient(a);
    m_window->PlaceIngredient(b);
    EXPECT_EQ(OUTPUT_LIST_STATE_EXACT_MATCH, m_output->GetState());
    EXPECT_EQ(std::u16string(TextEncodeId(49239)), text(OUTPUT_CHILD_STATE));
    // An exact match needs no explanation, so that child is removed, while the level stays.
    EXPECT_EQ(0u, FrameGetChild(output, OUTPUT_CHILD_EXPLANATION));
    EXPECT_EQ(level(m_recipe), text(OUTPUT_CHILD_LEVEL));
    EXPECT_FALSE(m_mgr->IsCurrentlyCrafting());
    // A click on the craft button starts the matched recipe at the manager, without the recipe
    // page being involved.
    FrameNotifyParent(FrameGetChild(output, OUTPUT_CHILD_CRAFT), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_TRUE(m_mgr->IsCurrentlyCrafting());
    m_mgr->StopCrafting();
}

// The buttons are equally wide and leave a gap of 10 between them, 5 on either side of the middle.
// The progress bar is centred above, 5 over the taller of the two.
TEST_F(CraftingDialogTest, TheOutputListsButtonsStandFortyAboveTheBottomEitherSideOfTheMiddleUnderTheProgress) {
    Open();
    const FrameId frame = FrameCreate(parent, 0x10, 9, &CCraftingCanvas::Proc, nullptr);
    FrameSetPlacement(frame, {0.0f, 0.0f}, {800.0f, 600.0f});
    Frame();
    const FrameId output = FrameGetChild(frame, CANVAS_CHILD_OUTPUT);
    const RectF self = FrameGetRect(output);
    const RectF craft = FrameGetRect(FrameGetChild(output, OUTPUT_CHILD_CRAFT));
    const RectF reset = FrameGetRect(FrameGetChild(output, OUTPUT_CHILD_RESET));
    const RectF progress = FrameGetRect(FrameGetChild(output, OUTPUT_CHILD_PROGRESS));
    const float middle = (self.x0 + self.x1) / 2.0f;
    EXPECT_NEAR(middle - 5.0f, craft.x1, 0.01f);
    EXPECT_NEAR(middle + 5.0f, reset.x0, 0.01f);
    EXPECT_NEAR(craft.x1 - craft.x0, reset.x1 - reset.x0, 0.01f);
    EXPECT_GT(craft.x1 - craft.x0, 0.0f);
    EXPECT_NEAR(self.y0 + 40.0f, craft.y0, 0.01f);
    EXPECT_NEAR(self.y0 + 40.0f, reset.y0, 0.01f);
    EXPECT_NEAR(250.0f, progress.x1 - progress.x0, 0.01f);
    EXPECT_NEAR(middle, (progress.x0 + progress.x1) / 2.0f, 0.01f);
    EXPECT_NEAR(std::max(craft.y1, reset.y1) + 5.0f, progress.y0, 0.01f);
    FrameDestroy(frame);
}

// Each of two equal items must take its own ingredient: the first slot the first ingredient, the
// second slot the second, and not both the same one.
TEST_F(CraftingDialogTest, TwoItemsOfOneDefinitionAreTiedToTheTwoIngredientsThatNameIt) {
    const Content::CItemDef* blade = m_defs.Weapon(1);
    // The definition must not be stackable. Stacks of one definition share a slot, and the second
    // item would push the first one out.
    ASSERT_FALSE(ConstItem::ItemIsStackable(blade));
    const Content::CCraftingRecipeDef* pair = m_content.Add(20, {blade, blade}, m_out);
    CharTest::CFakeItem* first = Held(1, blade, 0);
    CharTest::CFakeItem* second = Held(2, blade, 1);
    Open();
    m_window->PlaceIngredient(first);
    m_window->PlaceIngredient(second);
    ASSERT_EQ(OUTPUT_LIST_STATE_EXACT_MATCH, m_output->GetState());
    EXPECT_EQ(pair->GetIngredient(0), m_canvas->Slot(0)->GetRequiredIngredient());
    EXPECT_EQ(pair->GetIngredient(1), m_canvas->Slot(1)->GetRequiredIngredient());
}

// An item takes a cell only if it lies in the bags and is used by a recipe that is unknown, open
// to discovery and of the station's discipline. The items here each fail one of these conditions,
// apart from A.
TEST_F(CraftingDialogTest, TheGridShowsBagItemsOfUndiscoveredRecipesOfTheStationAndItemsMovedIntoTheBags) {
    const Content::CItemDef* hidden = m_defs.Material();
    const Content::CItemDef* elsewhere = m_defs.Material();
    const Content::CItemDef* known = m_defs.Material();
    m_content.Add(12, {hidden}, m_out)->m_Flags |= 0x200;
    m_content.Add(13, {elsewhere}, m_out)->m_Flags = 1u << 5;
    m_content.Add(14, {known}, m_out);
    // Discipline 5 is active as well, so its recipe is left out because of the station and not
    // because the character lacks it.
    m_mgr->SetActiveDisciplines((1u << DISCIPLINE) | (1u << 5));
    m_mgr->LearnRecipe(14);
    Held(1, hidden, 0);
    Held(2, elsewhere, 1);
    Held(3, known, 2);
    CharTest::CFakeItem* a = Held(4, m_a, 3);
    CharTest::CFakeItem* b = NewItem(5, m_b);
    // Storage must have slots before an item can be put there.
    m_inventory->SetAccountSlotCount(4);
    ASSERT_TRUE(m_inventory->AddAccountItem(b, 0, 0));
    Open();
    CCraftingIngredientGrid* grid = CCraftingIngredients::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_INGREDIENTS))->Grid();
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(a, grid->Cell(0)->GetItem());
    // Items 1 to 3 lie in earlier bag slots than A yet take no cell, and B is left out while it
    // lies in storage.
    EXPECT_EQ(nullptr, grid->Cell(1)->GetItem());
    // From storage into the bags it is added; from one bag slot to another
    // it is not added twice.
    ASSERT_TRUE(m_inventory->MoveItem(b, ConstItem::LOCATION_INVENTORY, 10));
    // B has entered the bags and takes the next free cell.
    EXPECT_EQ(b, grid->Cell(1)->GetItem());
    ASSERT_TRUE(m_inventory->MoveItem(b, ConstItem::LOCATION_INVENTORY, 11));
    // After the move from slot 10 to slot 11 an extra cell with B would have appeared here.
    EXPECT_EQ(nullptr, grid->Cell(2)->GetItem());
    // A useful item put into storage takes no cell, nor does a new bag item
    // of no recipe still to find, nor an item put back that a cell shows.
    ASSERT_TRUE(m_inventory->AddAccountItem(NewItem(6, m_a), 1, 0));
    Held(7, hidden, 12);
    // A leaves the inventory and comes back while cell 0 goes on showing it, so it must not take a
    // second cell.
    ASSERT_TRUE(m_inventory->RemoveItem(a));
    ASSERT_TRUE(m_inventory->AddInventoryItem(a, 3, 0));
    EXPECT_EQ(nullptr, grid->Cell(2)->GetItem());
    // Dropping a cell's item onto a full cell swaps the two.
    grid->Cell(1)->SetItem(a);
    EXPECT_EQ(a, grid->Cell(1)->GetItem());
    EXPECT_EQ(b, grid->Cell(0)->GetItem());
}

// Tests the grid by itself. It has 160 cells, a margin of 4 around them and gaps of 6 between
// them.
TEST_F(CraftingDialogTest, TheGridFillsRowsFromTheTopAndMeasuresFourToAHundredAndSixtyColumns) {
    const FrameId frame = FrameCreate(parent, 0, 0, &CCraftingIngredientGrid::Proc, nullptr);
    const Vec2 cell = FrameGetNativeSize(FrameGetChild(frame, 0));
    ASSERT_GT(cell.x, 0.0f);
    ASSERT_GT(cell.y, 0.0f);
    // Room for four cells and a little over.
    const float width = 8.0f + 3.0f * 6.0f + 4.0f * cell.x + 3.0f, height = 1000.0f;
    FrameSetPlacement(frame, {0.0f, 0.0f}, {width, height});
    Frame();
    const RectF self = FrameGetRect(frame);
    auto at = [&](int32_t code) {
        const RectF r = FrameGetRect(FrameGetChild(frame, code));
        return RectF{r.x0 - self.x0, r.y0 - self.y0, r.x1 - self.x0, r.y1 - self.y0};
    };
    // With four columns, cell 9 stands in column 1 of row 2, and the last one, 159, in column 3 of
    // row 39. Rows are counted from the top.
    const struct {
        int32_t code;
        float column, row;
    } cells[] = {{0, 0, 0}, {3, 3, 0}, {4, 0, 1}, {9, 1, 2}, {159, 3, 39}};
    for (const auto& c : cells) {
        const RectF r = at(c.code);
        EXPECT_NEAR(4.0f + c.column * (cell.x + 6.0f), r.x0, 0.01f) << c.code;
        EXPECT_NEAR(height - 4.0f - c.row * (cell.y + 6.0f), r.y1, 0.01f) << c.code;
        EXPECT_NEAR(cell.x, r.x1 - r.x0, 0.01f) << c.code;
    }
    // Five columns need 5 cells and 32, so 5 cells and 31 still give four. 53 columns need four
    // rows, since three hold only 159 cells; 10 columns need 16 rows. The count never falls below
    // 4, even with a width of 1, nor rises above 160.
    const struct {
        float available;
        float columns, rows;
    } sizes[] = {{1.0f, 4, 40}, {width, 4, 40}, {5.0f * cell.x + 31.0f, 4, 40}, {8.0f + 52.0f * 6.0f + 53.0f * cell.x, 53, 4}, {8.0f + 9.0f * 6.0f + 10.0f * cell.x, 10, 16}, {1.0e9f, 160, 1}};
    for (const auto& s : sizes) {
        const Vec2 native = FrameMeasureNativeSize(frame, {s.available, 0.0f});
        EXPECT_NEAR(8.0f + 6.0f * (s.columns - 1.0f) + cell.x * s.columns, native.x, 0.01f) << s.available;
        EXPECT_NEAR(8.0f + 6.0f * (s.rows - 1.0f) + cell.y * s.rows, native.y, 0.01f) << s.available;
    }
    FrameDestroy(frame);
}

// Follows one item out of the bags into storage and back. The cell must let go of it and later be
// ready to take it again.
TEST_F(CraftingDialogTest, AnItemThatLeavesTheBagsAndComesBackTakesACellAgain) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    Open();
    CCraftingIngredientGrid* grid = CCraftingIngredients::FromFrameId(FrameGetChild(m_page, DIALOG_CHILD_INGREDIENTS))->Grid();
    ASSERT_NE(nullptr, grid);
    ASSERT_EQ(a, grid->Cell(0)->GetItem());
    m_inventory->SetAccountSlotCount(4);
    // The item module tells the item's observers of the new place.
    auto moved = [a] {
        for (ItemClient::IItemNotify* observer : std::vector<ItemClient::IItemNotify*>(a->observers))
            observer->OnItemLocationChanged(a, nullptr, ConstItem::LOCATION_INVENTORY, 0);
    };
    ASSERT_TRUE(m_inventory->MoveItem(a, ConstItem::LOCATION_INVENTORY_ACCOUNT, 0));
    moved();
    EXPECT_EQ(nullptr, grid->Cell(0)->GetItem());
    ASSERT_TRUE(m_inventory->MoveItem(a, ConstItem::LOCATION_INVENTORY, 5));
    moved();
    EXPECT_EQ(a, grid->Cell(0)->GetItem());
}

// Builds the recipe list alone, as it appears away from a station.
class RecipeListTest : public CraftingDialogTest {
protected:
    // No station discipline is set here, so the list chooses the discipline itself. Tests that
    // check its first contents learn their recipes before calling this.
    CCraftingRecipes* Create() {
        m_list = FrameCreate(parent, 0x30, 0, &CCraftingRecipes::Proc, nullptr);
        return CCraftingRecipes::FromFrameId(m_list);
    }
    // Reads the text frame, child 1, of the entry with this recipe id; the frame is looked up
    // anew, since an entry may have been rebuilt.
    static std::u16string EntryText(FrameId entries, int32_t code) {
        TFArray<wchar> coded;
        FrameSendMsg(FrameGetChild(CtlFrameListGetItemFrameId(entries, code), 1), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr,
                     &coded);
        return CtlTest::Str(coded);
    }
    FrameId m_list = 0;
};

// Recipes 15, 16 and 10 have levels 3, 1 and 0 and are listed in that order. An entry's text gains
// a count only if at least one craft is possible.
TEST_F(RecipeListTest, EntriesRunFromTheHighestLevelAndShowTheirCountOnlyWhileTheBagsAllowACraft) {
    m_content.Add(15, {m_c}, m_out, 3);
    m_content.Add(16, {m_c}, m_out, 1);
    for (uint32_t id : {10u, 15u, 16u})
        m_mgr->LearnRecipe(id);
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    Held(2, m_b, 1);
    CCraftingRecipes* recipes = Create();
    ASSERT_NE(nullptr, recipes);
    ASSERT_NE(nullptr, recipes->Group(0));
    const FrameId entries = recipes->Group(0)->GetEntries();
    // The sort handler answers "lower level": the list puts the second first,
    // so the highest level leads.
    EXPECT_EQ((std::vector<int32_t>{15, 16, 10}), CtlTest::FrameListCodes(entries));
    const std::u16string name(m_mgr->GetRecipeListText(m_recipe));
    // One A and one B allow a single craft, so the name is wrapped in the text that carries the
    // count 1.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(48811, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.c_str()),
                                                      TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 1)})),
              EntryText(entries, 10));
    ASSERT_TRUE(m_inventory->RemoveItem(a));
    // Without A nothing can be crafted and the entry goes back to the bare name; it does not read
    // as a count of 0.
    EXPECT_EQ(name, EntryText(entries, 10));
}

// The list must notice a rising rating and add recipes that come into reach, not only those it
// found when it was created.
TEST_F(RecipeListTest, AnUnknownEarlyRecipeJoinsWhenTheRatingComesWithinFive) {
    m_content.Add(15, {m_c}, m_out, 20)->m_Flags |= 0x100;
    m_content.Add(16, {m_c}, m_out, 20)->m_Type = 3;  // not listed early
    // A known recipe of type 0 makes sure that group 0 exists from the start.
    m_mgr->LearnRecipe(10);
    CCraftingRecipes* recipes = Create();
    ASSERT_NE(nullptr, recipes);
    const FrameId entries = recipes->Group(0)->GetEntries();
    m_mgr->SetDisciplineRating(DISCIPLINE, 140, 0);  // rating 14: 6 short
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(entries, 15));
    m_mgr->SetDisciplineRating(DISCIPLINE, 150, 0);  // 5 short
    // At 150 points the rating is 15 and the recipe's level 20, which is exactly 5 apart and
    // counts as near.
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(entries, 15));
    // Recipe 16 has the same level but lacks the 0x100 flag, so not even its group is created.
    EXPECT_EQ(nullptr, recipes->Group(3));
    // A gain in another discipline adds none of this one's recipes.
    m_content.Add(17, {m_c}, m_out, 20)->m_Flags = 0x100 | (1u << 5);
    m_mgr->SetActiveDisciplines((1u << DISCIPLINE) | (1u << 5));
    // 200 points bring discipline 5 to rating 20, enough for recipe 17, but the list is showing
    // discipline 2.
    m_mgr->SetDisciplineRating(5, 200, 0);
    ASSERT_NE(nullptr, recipes->Group(0));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 17));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 15));
}

// The open tooltip serves as a probe: a rebuild of the entry destroys it, so its presence after a
// move tells whether the entry was rebuilt.
TEST_F(RecipeListTest, MovesIntoOrOutOfTheBagsRebuildTheEntryAndMovesWithinThemDoNot) {
    m_mgr->LearnRecipe(10);
    Held(1, m_a, 0);
    CharTest::CFakeItem* b = NewItem(2, m_b);
    m_inventory->SetAccountSlotCount(4);
    ASSERT_TRUE(m_inventory->AddAccountItem(b, 0, 0));
    CCraftingRecipes* recipes = Create();
    ASSERT_NE(nullptr, recipes);
    const FrameId entries = recipes->Group(0)->GetEntries();
    const FrameId entry = CtlFrameListGetItemFrameId(entries, 10);
    const std::u16string name(m_mgr->GetRecipeListText(m_recipe));
    const std::u16string once(TextEncodeIdArgs(48811, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.c_str()),
                                                       TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 1)}));
    EXPECT_EQ(name, EntryText(entries, 10));
    // A rebuild drops every child, the open tooltip too.
    Send(entry, FRAME_MSG_MOUSE_OVER, 1u);
    ASSERT_NE(0u, FrameGetChild(entry, 2));
    ASSERT_TRUE(m_inventory->MoveItem(b, ConstItem::LOCATION_INVENTORY, 5));
    EXPECT_EQ(once, EntryText(entries, 10));
    // B came from storage, so the entry was rebuilt and now shows one craft.
    EXPECT_EQ(0u, FrameGetChild(entry, 2));
    // The pointer has to leave and enter again to open a new tooltip.
    Send(entry, FRAME_MSG_MOUSE_OVER, 0u);
    Send(entry, FRAME_MSG_MOUSE_OVER, 1u);
    ASSERT_NE(0u, FrameGetChild(entry, 2));
    ASSERT_TRUE(m_inventory->MoveItem(b, ConstItem::LOCATION_INVENTORY, 6));
    // Moving B from one bag slot to another cannot change how many crafts are possible, so the
    // entry is left alone.
    EXPECT_NE(0u, FrameGetChild(entry, 2));
    ASSERT_TRUE(m_inventory->MoveItem(b, ConstItem::LOCATION_INVENTORY_ACCOUNT, 1));
    EXPECT_EQ(name, EntryText(entries, 10));
}

// The groups here have types 0, 3 and 7, and the last one appears after the list is built. It
// takes its proper place only when a sort is asked for.
TEST_F(RecipeListTest, AGroupAddedLaterTakesItsPlaceWhenATitleAsksForASort) {
    m_content.Add(15, {m_c}, m_out)->m_Type = 3;
    m_content.Add(16, {m_c}, m_out)->m_Type = 7;
    for (uint32_t id : {10u, 15u})
        m_mgr->LearnRecipe(id);
    CCraftingRecipes* recipes = Create();
    ASSERT_NE(nullptr, recipes);
    const FrameId list = CtlViewGetPageFrameId(CtlDialogGetPageFrame(FrameGetChild(m_list, 0)));
    m_mgr->LearnRecipe(16);
    const std::vector<int32_t> added = CtlTest::FrameListCodes(list);
    // The group is placed before it has its title.
    FrameNotifyRec rec = {FrameGetChild(m_list, 0), 0, 0x48130002u, 0, nullptr};
    Send(m_list, FRAME_MSG_CHILD_NOTIFY, &rec);
    const std::vector<int32_t> sorted = CtlTest::FrameListCodes(list);
    // Setting the discipline fills the list anew. The order it gives must be the same as the one
    // the sort arrived at.
    recipes->SetStationDiscipline(DISCIPLINE);
    EXPECT_EQ(CtlTest::FrameListCodes(list), sorted);
    // Shows that the sort really moved something; if the late group already stood in its place,
    // the test would prove nothing.
    EXPECT_NE(added, sorted);
    EXPECT_EQ(3u, sorted.size());
}

// Selection and hover share one highlight, so the end of a hover must not switch off the light of
// a selected entry.
TEST_F(RecipeListTest, TheSelectedEntryIsLitAndHoverLeavesItLit) {
    auto* other = m_content.Add(15, {m_c}, m_out, 3);
    for (uint32_t id : {10u, 15u})
        m_mgr->LearnRecipe(id);
    CCraftingRecipes* recipes = Create();
    ASSERT_NE(nullptr, recipes);
    const FrameId entries = recipes->Group(0)->GetEntries();
    const FrameId first = CtlFrameListGetItemFrameId(entries, 10);
    const FrameId second = CtlFrameListGetItemFrameId(entries, 15);
    const auto lit = [](FrameId entry) { return UiEntryHighlightIsOn(FrameGetChild(entry, 0)); };
    recipes->SelectRecipe(m_recipe);
    EXPECT_TRUE(lit(first));
    Send(first, FRAME_MSG_MOUSE_OVER, 1u);
    Send(first, FRAME_MSG_MOUSE_OVER, 0u);
    EXPECT_TRUE(lit(first));
    recipes->SelectRecipe(other);
    EXPECT_FALSE(lit(first));
    EXPECT_TRUE(lit(second));
    // Going back to the first entry shows that it can be lit a second time and that the other one
    // is released.
    recipes->SelectRecipe(m_recipe);
    EXPECT_FALSE(lit(second));
    EXPECT_TRUE(lit(first));
}

// Knowing a recipe is not enough; its discipline must also be active for the character.
TEST_F(RecipeListTest, AStationOfADisciplineTheCharacterLacksListsNothing) {
    m_content.Add(15, {m_c}, m_out)->m_Flags = 1u << 5;
    m_mgr->LearnRecipe(10);
    m_mgr->LearnRecipe(15);
    CCraftingRecipes* recipes = Create();
    ASSERT_NE(nullptr, recipes);
    recipes->SetStationDiscipline(5);  // known recipe, unknown discipline
    EXPECT_EQ(nullptr, recipes->Group(0));
    m_mgr->SetActiveDisciplines((1u << DISCIPLINE) | (1u << 5));
    // The list is told the same discipline once more so that it reads the new set of active ones.
    recipes->SetStationDiscipline(5);
    ASSERT_NE(nullptr, recipes->Group(0));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 15));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 10));
}

// The tooltip stays open while the rating and the set of known recipes change, and its texts must
// follow both.
TEST_F(RecipeListTest, TheRecipeTooltipNamesTheRecipeAndItsLevelAndFollowsTheRatingAndLearning) {
    auto* plain = m_content.Add(15, {m_c}, m_out, 0);
    // Goes from the tooltip to its host, the recipe dialog and that dialog's page, and collects
    // the texts found there. Each is prefixed with its child code, so a text in the wrong child
    // also counts as a difference.
    const auto texts = [](FrameId tooltip) {
        const FrameId host = FrameGetChild(tooltip, 0);
        const FrameId recipe = CtlDialogGetPageFrame(FrameGetChild(host, 0));
        std::vector<std::u16string> out;
        for (int32_t code = 0; code < 4; ++code)
            if (const FrameId text = FrameGetChild(recipe, code)) {
                TFArray<wchar> coded;
                FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
                out.push_back(std::u16string(1, static_cast<char16_t>(u'0' + code)) + CtlTest::Str(coded));
            }
        return out;
    };
    // The name is expected in child 1 and the level in child 2. Both are taken from the manager at
    // the moment of the call, so calling it again after a change gives the new colours.
    const auto expected = [&](const Content::CCraftingRecipeDef* recipe, bool level) {
        std::vector<std::u16string> out = {
            u"1" + std::u16string(TextEncodeIdArgs(
                       48123, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, m_mgr->GetRecipeListText(recipe))}))};
        if (level)
            out.push_back(u"2" + std::u16string(m_mgr->GetRecipeRatingText(recipe)));
        return out;
    };
    // Level 0: the name alone.
    const FrameId flat = RecipeTooltipOpen(parent, 2, plain);
    EXPECT_EQ(expected(plain, false), texts(flat));
    FrameDestroy(flat);

    const FrameId tooltip = RecipeTooltipOpen(parent, 2, m_rated);
    const FrameId host = FrameGetChild(tooltip, 0);
    ASSERT_NE(0u, FrameGetChild(host, 0));
    EXPECT_EQ(0u, FrameGetChild(host, 1));  // not known: no output tooltip
    const std::vector<std::u16string> short_ = expected(m_rated, true);
    EXPECT_EQ(short_, texts(tooltip));
    // 1000 points are rating 100, exactly what recipe 11 needs.
    m_mgr->SetDisciplineRating(DISCIPLINE, 1000, 0);  // the rating now suffices: another colour
    // Checks that the expected texts themselves have changed; otherwise the comparison that
    // follows could pass with a tooltip that never refreshed.
    EXPECT_NE(short_, expected(m_rated, true));
    EXPECT_EQ(expected(m_rated, true), texts(tooltip));
    const std::vector<std::u16string> reached = texts(tooltip);
    m_mgr->LearnRecipe(11);
    EXPECT_NE(reached, expected(m_rated, true));
    EXPECT_EQ(expected(m_rated, true), texts(tooltip));
    FrameDestroy(tooltip);
}

// For a known recipe the host holds two dialogs, the recipe and its output item. The recipe stands
// on the side of the host where the pointer is.
TEST_F(RecipeListTest, AKnownRecipesTooltipStandsBesideItsOutputOnTheSideOfThePointer) {
    m_mgr->LearnRecipe(10);
    const FrameId tooltip = RecipeTooltipOpen(parent, 2, m_recipe);
    const FrameId host = FrameGetChild(tooltip, 0);
    const FrameId recipe = FrameGetChild(host, 0), item = FrameGetChild(host, 1);
    ASSERT_NE(0u, recipe);
    ASSERT_NE(0u, item);
    for (const FrameId dialog : {recipe, item}) {
        const CtlDialogMargins m = CtlDialogGetMargins(dialog);
        EXPECT_NEAR(5.0f, m.left, 1e-3f);
        EXPECT_NEAR(5.0f, m.top, 1e-3f);
        EXPECT_NEAR(5.0f, m.right, 1e-3f);
        EXPECT_NEAR(5.0f, m.bottom, 1e-3f);
    }
    const Vec2 native = FrameMeasureNativeSize(host, {2000.0f, 2000.0f});
    const Vec2 a = FrameMeasureNativeSize(recipe, {350.0f, 2000.0f});
    const Vec2 b = FrameMeasureNativeSize(item, {350.0f, 2000.0f});
    // Two dialogs with 5 to the left and right of each add 20 to their widths. The height is that
    // of the taller one.
    EXPECT_NEAR(a.x + b.x + 20.0f, native.x, 0.01f);
    EXPECT_NEAR(std::max(a.y, b.y), native.y, 0.01f);

    FrameSetPlacement(tooltip, {100.0f, 100.0f}, {800.0f, 300.0f});
    const Vec2 root = FrameGetRootSize();
    // Posts the pointer's position as a fraction of the root's size, then marks the layout stale
    // so that the sides are chosen again in the next frame.
    const auto pointAt = [&](float x) {
        ui.PostMouse(26, 5, x / root.x, 150.0f / root.y);
        FrameInvalidateLayout(host);
        ui.Frame(0.05f);
    };
    Frame();
    RectF self = FrameGetRect(host);
    const float width = self.x1 - self.x0;
    pointAt(self.x0 + 0.4f * width);  // left of the middle: the recipe on the left
    // Read again after each layout, because the host may have moved.
    self = FrameGetRect(host);
    EXPECT_NEAR(self.x0, FrameGetRect(recipe).x0, 0.01f);
    EXPECT_NEAR(self.x1, FrameGetRect(item).x1, 0.01f);
    EXPECT_NEAR(self.y0, FrameGetRect(recipe).y0, 0.01f);
    EXPECT_NEAR(self.y0, FrameGetRect(item).y0, 0.01f);
    // Right of the middle the two change places.
    pointAt(self.x0 + 0.6f * width);
    self = FrameGetRect(host);
    EXPECT_NEAR(self.x1, FrameGetRect(recipe).x1, 0.01f);
    EXPECT_NEAR(self.x0, FrameGetRect(item).x0, 0.01f);
    FrameDestroy(tooltip);
}

// Away from a station a drop list, child 1, chooses the discipline. It starts from the saved
// preference and writes back what the user picks.
TEST_F(RecipeListTest, WithoutAStationTheDropListPicksTheSavedDisciplineAndRemembersAChange) {
    m_content.Add(15, {m_c}, m_out)->m_Flags = 1u << 5;
    m_mgr->LearnRecipe(10);
    m_mgr->LearnRecipe(15);
    m_mgr->SetActiveDisciplines((1u << DISCIPLINE) | (1u << 5));
    PrefSetValue(PREF_VALUE_HERO_DIALOG_CRAFTING_TYPE, 5);
    CCraftingRecipes* recipes = Create();
    ASSERT_NE(nullptr, recipes);
    const FrameId drop = FrameGetChild(m_list, 1);
    ASSERT_NE(0u, drop);
    // Starts at -1, which is no discipline, so a selection that was not filled in would show.
    int32_t chosen = -1;
    ASSERT_TRUE(CtlDropListGetSelection(drop, &chosen));
    EXPECT_EQ(5, chosen);
    ASSERT_NE(nullptr, recipes->Group(0));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 10));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 15));

    // Choosing discipline 2 saves it and exchanges recipe 15 for recipe 10 in the list.
    FrameSendMsg(drop, CTL_DROP_LIST_MSG_SELECT, static_cast<int32_t>(DISCIPLINE), nullptr);
    EXPECT_EQ(DISCIPLINE, PrefGetValue(PREF_VALUE_HERO_DIALOG_CRAFTING_TYPE));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 10));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 15));

    // At a station there is no drop list and only the station's recipes.
    recipes->SetStationDiscipline(5);
    EXPECT_EQ(0u, FrameGetChild(m_list, 1));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(recipes->Group(0)->GetEntries(), 15));
    // Knowing no discipline: no drop list and an empty list.
    recipes->SetStationDiscipline(CharClient::CRAFTING_DISCIPLINE_NONE);
    m_mgr->SetActiveDisciplines(0);
    // Setting the active disciplines comes first and this call afterwards, so the list is filled
    // again from the empty set.
    recipes->SetStationDiscipline(CharClient::CRAFTING_DISCIPLINE_NONE);
    EXPECT_EQ(0u, FrameGetChild(m_list, 1));
    EXPECT_EQ(nullptr, recipes->Group(0));
}

// The row counts the bags alone and listens to the inventory only while it has an ingredient.
TEST_F(RecipePageTest, AnIngredientRowCountsBagItemsOfItsDefinitionAndLetsGoWhenEmptied) {
    ShowPage();
    auto* details = CRecipeDetailsFrame::FromFrameId(FrameGetChild(m_pageFrame, PAGE_CHILD_DETAILS));
    ASSERT_NE(nullptr, details);
    CRequiredIngredientFrame* row = details->Row(0);
    const FrameId name = FrameGetChild(row->ThisFrame(), 2);
    auto text = [&] {
        TFArray<wchar> coded;
        FrameSendMsg(name, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return CtlTest::Str(coded);
    };
    // Builds the part of the text that names the item and its count and looks for it inside the
    // row's text, which may hold more than that.
    auto has = [&](uint32_t count) {
        const std::u16string number(TextEncodeIdArgs(48013, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(m_a->m_TextName)),
                                                             TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count)}));
        return text().find(number) != std::u16string::npos;
    };
    EXPECT_TRUE(has(0));
    Held(1, m_a, 0);
    EXPECT_TRUE(has(1));
    // Storage is not the bags: the row is not refreshed for it.
    m_inventory->SetAccountSlotCount(4);
    ASSERT_TRUE(m_inventory->AddAccountItem(NewItem(2, m_a), 0, 0));
    EXPECT_TRUE(has(1));
    // An emptied row shows the empty text and no longer follows the bags.
    row->SetIngredient(nullptr);
    EXPECT_EQ(std::u16string(TextEncodeId(49787)), text());
    Held(3, m_a, 1);
    EXPECT_EQ(std::u16string(TextEncodeId(49787)), text());
    FrameDestroy(m_pageFrame);
}

// Separates the events that make a row read the bags again from those that do not. The number
// shown is always a count of the bags, even when the event came from storage.
TEST_F(RecipePageTest, AnIngredientRowRereadsOnAStackChangeAnywhereAndOnAMoveOfItsItem) {
    CharTest::CFakeItem* a = Held(1, m_a, 0);
    a->stackable = true;
    a->quantity = 1;
    CharTest::CFakeItem* stored = NewItem(2, m_a);
    stored->stackable = true;
    stored->quantity = 2;
    m_inventory->SetAccountSlotCount(4);
    ASSERT_TRUE(m_inventory->AddAccountItem(stored, 0, 0));
    CharTest::CFakeItem* other = Held(3, m_c, 1);
    ShowPage();
    auto* details = CRecipeDetailsFrame::FromFrameId(FrameGetChild(m_pageFrame, PAGE_CHILD_DETAILS));
    ASSERT_NE(nullptr, details);
    const FrameId name = FrameGetChild(details->Row(0)->ThisFrame(), 2);
    const auto has = [&](uint32_t count) {
        TFArray<wchar> coded;
        FrameSendMsg(name, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        const std::u16string number(TextEncodeIdArgs(
            48013, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(m_a->m_TextName)),
                    TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count)}));
        return CtlTest::Str(coded).find(number) != std::u16string::npos;
    };
    EXPECT_TRUE(has(1));
    // The bag stack's count is changed unannounced; each event then shows
    // whether the row read the bags again.
    a->quantity = 3;
    m_inventory->OnItemQuantityChanged(a, 1);
    EXPECT_TRUE(has(3));
    a->quantity = 4;
    stored->quantity = 5;
    m_inventory->OnItemQuantityChanged(stored, 2);  // a stack in storage
    // Storage now holds 5 more, yet the row shows 4 and not 9: the stored stack sets off a fresh
    // count but is not part of it.
    EXPECT_TRUE(has(4));
    a->quantity = 6;
    ASSERT_TRUE(m_inventory->MoveItem(other, ConstItem::LOCATION_INVENTORY, 9));  // not the ingredient
    // Moving an item of another definition causes no fresh count, so the quiet change to 6 is not
    // seen yet.
    EXPECT_TRUE(has(4));
    ASSERT_TRUE(m_inventory->MoveItem(a, ConstItem::LOCATION_INVENTORY, 5));  // from one bag slot to another
    EXPECT_TRUE(has(6));
    a->quantity = 9;
    ASSERT_TRUE(m_inventory->AddAccountItem(NewItem(5, m_a), 2, 0));  // new in storage: not read
    EXPECT_TRUE(has(6));
    // Out of the bags into storage: the bags hold none now.
    ASSERT_TRUE(m_inventory->MoveItem(a, ConstItem::LOCATION_INVENTORY_ACCOUNT, 1));
    EXPECT_TRUE(has(0));
    // The count has fallen to 0 of 1. Row 0 is an even row, so the red is at full strength.
    EXPECT_EQ(0xFFE61E1Eu, details->Row(0)->BackgroundColor());
    FrameDestroy(m_pageFrame);
}

// It is not enough that the row reports a new colour; it must also ask to be drawn again when the
// count crosses the need.
TEST_F(RecipePageTest, AnIngredientRowRedrawsItsBackgroundWhenTheCountCrossesTheNeed) {
    ShowPage();
    FrameSetPlacement(m_pageFrame, {0.0f, 0.0f}, {700.0f, 600.0f});
    Frame();
    auto* details = CRecipeDetailsFrame::FromFrameId(FrameGetChild(m_pageFrame, PAGE_CHILD_DETAILS));
    ASSERT_NE(nullptr, details);
    EXPECT_EQ(0x80E61E1Eu, details->Row(1)->BackgroundColor());
    // Drops the colours of the first drawing, in which the row was still red, so that the list
    // holds only what the next frame draws.
    m_cache.solids.clear();
    Held(2, m_b, 1);
    Frame();
    EXPECT_NE(m_cache.solids.end(), std::find(m_cache.solids.begin(), m_cache.solids.end(), 0x80000000u));
    EXPECT_EQ(m_cache.solids.end(), std::find(m_cache.solids.begin(), m_cache.solids.end(), 0x80E61E1Eu));
    FrameDestroy(m_pageFrame);
}

// Covers the order and spacing of the details when they are given exactly the height they ask for.
TEST_F(RecipePageTest, DetailsStackFromTheTopAndIngredientRowsAreThreeApartAndAtLeast74High) {
    ShowPage();
    const FrameId details = FrameGetChild(m_pageFrame, PAGE_CHILD_DETAILS);
    const FrameId frame = FrameCreate(parent, 0x10, 9, &CRecipeDetailsFrame::Proc, nullptr);
    CRecipeDetailsFrame::FromFrameId(frame)->SetRecipe(m_recipe);
    const float height = FrameMeasureNativeSize(frame, {400.0f, 2000.0f}).y;
    FrameSetPlacement(frame, {0.0f, 0.0f}, {400.0f, height});
    Frame();
    const RectF self = FrameGetRect(frame);
    float top = self.y1, sum = 0.0f;
    // The children from top to bottom, which is not the order of their codes. Each begins where
    // the one before ends and all start at the left edge.
    for (const int32_t code : {3, 2, 0, 4, 1}) {
        const RectF r = FrameGetRect(FrameGetChild(frame, code));
        EXPECT_NEAR(top, r.y1, 0.01f) << code;
        EXPECT_NEAR(self.x0, r.x0, 0.01f) << code;
        sum += r.y1 - r.y0;
        top = r.y0;
    }
    EXPECT_NEAR(height, sum, 0.01f);
    const FrameId rows = FrameGetChild(frame, 1);
    // Starts 3 above the list so that the first row, which has no gap over it, passes the same
    // check as the rest.
    float previous = FrameGetRect(rows).y1 + 3.0f;
    for (int32_t i = 0; i < 4; ++i) {
        const RectF r = FrameGetRect(CtlFrameListGetItemFrameId(rows, i));
        EXPECT_NEAR(previous - 3.0f, r.y1, 0.01f) << i;
        EXPECT_GE(r.y1 - r.y0, 74.0f - 0.01f) << i;
        previous = r.y0;
    }
    // The last row ends at the bottom edge of the list, with no gap after it.
    EXPECT_NEAR(FrameGetRect(rows).y0, previous, 0.01f);
    FrameDestroy(frame);
    (void)details;
}

// A slot can name the ingredient it needs before an item is placed in it. It then describes that
// ingredient from its definition, as there is no item to describe.
TEST_F(CraftingDialogTest, AnEmptySlotWithARequiredIngredientShowsThatItemsTooltipAndItsCount) {
    Open();
    CMaterialSlot* slot = m_canvas->Slot(0);
    slot->SetRequiredIngredient(m_recipe->GetIngredient(0));
    const FrameId frame = slot->ThisFrame();
    Send(frame, FRAME_MSG_MOUSE_OVER, 1u);
    const FrameId dialog = FrameGetChild(frame, SLOT_CHILD_TOOLTIP);
    ASSERT_NE(0u, dialog);
    const auto* tip = Ui::ToolTip::CItemToolTipFrame::FromFrameId(CtlTooltipGetContent(dialog));
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(m_a, tip->GetItemDef());
    EXPECT_EQ(1u, tip->GetCount());
    Send(frame, FRAME_MSG_MOUSE_OVER, 0u);
    // Without an item the count reads none of one, in red.
    TFArray<wchar> coded;
    FrameSendMsg(FrameGetChild(frame, SLOT_CHILD_COUNT), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    // The colour and the numbers are passed as literal text: red, and "0 / 1" for none of the one
    // that is needed.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(47773, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#ff0000"),
                                                      TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"0 / 1")})),
              CtlTest::Str(coded));
}

}  // namespace
