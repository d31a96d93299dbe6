/*
 * Tests how a forge table indexes entries of four ingredients and finds the one that a set of
 * items fills. Each test makes items and entries in memory, calls Build, which reads the entries
 * through the current content context, and then queries the table. Some checks go past the table
 * and call the matching, counting and scoring functions or the ingredient key class directly.
 * Entries have to be made before Build, since the queries answer from what was indexed then.
 */
#include "Game/ArcaneForge/ArcaneForge.h"
#include "Game/ArcaneForge/ArcaneForgeTestSupport.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace ArcaneForge;
using Content::CArcaneForgeEntryDef;
using Content::CArcaneForgeIngredient;
using Content::CItemDef;

namespace {

constexpr uint32_t ITEM_ARMOR = 0;
constexpr uint32_t ITEM_TRINKET = 15;
constexpr uint32_t ITEM_WEAPON = 18;
constexpr uint32_t RARE = 4;
constexpr uint32_t EXOTIC = 5;
constexpr uint32_t SWORD = 9;
constexpr uint32_t AXE = 1;
constexpr uint32_t COAT = 2;
constexpr uint32_t LIGHT = 2;
constexpr uint32_t HEAVY = 1;

using ArcaneForgeTest::CForgeContent;

class ArcaneForgeTest : public ::testing::Test {
protected:
    // Build takes no content argument, so the context has to be set before a test body runs.
    // TearDown clears it before the content member is destroyed.
    void SetUp() override { ContentContextSet(&content); }
    void TearDown() override { ContentContextSet(nullptr); }

    // Declared before the table and so destroyed after it: the entry pointers that the table hands
    // out point into this object.
    CForgeContent content;
    CArcaneForgeTable table;
};

TEST_F(ArcaneForgeTest, FourItemsFindTheMostSpecificEntryTheyFill) {
    const CItemDef* sword = content.Weapon(SWORD, RARE);
    // Listed first, so that the attributes key finds it first: four rare
    // swords score 1 + 4 × 4 = 17, four times the sword itself 1 + 4 × 7 = 29.
    const CArcaneForgeEntryDef* anyRare = content.Entry({content.IsWeapon(SWORD, RARE), content.IsWeapon(SWORD, RARE),
                                                        content.IsWeapon(SWORD, RARE), content.IsWeapon(SWORD, RARE)});
    const CArcaneForgeEntryDef* exact =
        content.Entry({content.IsItem(sword), content.IsItem(sword), content.IsItem(sword), content.IsItem(sword)});
    // Same type and rarity as the first sword but another definition, so it fills the attributes
    // ingredients and none that name the first.
    const CItemDef* other = content.Weapon(SWORD, RARE);
    const CArcaneForgeEntryDef* threeAndOne =
        content.Entry({content.IsItem(sword), content.IsItem(sword), content.IsItem(sword), content.IsItem(other)});
    EXPECT_EQ(17u, GetEntrySpecificity(anyRare));
    EXPECT_EQ(29u, GetEntrySpecificity(exact));
    // Null scores 0, below the 1 that both sums above start from.
    EXPECT_EQ(0u, GetEntrySpecificity(nullptr));
    table.Build();

    const CItemDef* four[] = {sword, sword, sword, sword};
    EXPECT_EQ(exact, table.FindEntry(four, 4));
    EXPECT_FALSE(EntryMatches(threeAndOne, four, 4));
    // Three swords and the other fill both the attributes entry and the
    // one that names them; two of each only the attributes entry.
    const CItemDef* threeOther[] = {other, sword, sword, sword};
    // The odd sword comes first here and last in the entry: it passes over three ingredients that
    // name the other sword and fills the fourth.
    EXPECT_EQ(threeAndOne, table.FindEntry(threeOther, 4));
    const CItemDef* twoOthers[] = {other, sword, other, sword};
    // The second odd sword finds no place in the three-and-one entry, which names it once.
    EXPECT_EQ(anyRare, table.FindEntry(twoOthers, 4));
    const CItemDef* three[] = {sword, sword, sword};
    // Three swords leave one ingredient of the entry open, and a lookup needs all four filled.
    EXPECT_EQ(nullptr, table.FindEntry(three, 3));
    // An exotic sword fits nothing.
    const CItemDef* exotic = content.Weapon(SWORD, EXOTIC);
    const CItemDef* withExotic[] = {exotic, sword, sword, sword};
    EXPECT_EQ(nullptr, table.FindEntry(withExotic, 4));
    EXPECT_FALSE(table.IsIngredient(exotic));
}

TEST_F(ArcaneForgeTest, MatchingIsAGreedyFirstFitInTheOrderGiven) {
    // Both swords share type and rarity, but one ingredient names S, so the order in which they
    // are offered decides the count.
    const CItemDef* s = content.Weapon(SWORD, RARE);
    const CItemDef* t = content.Weapon(SWORD, RARE);
    const CItemDef* axe = content.Weapon(AXE, RARE);
    const CArcaneForgeEntryDef* entry = content.Entry(
        {content.IsWeapon(SWORD, RARE), content.IsItem(s), content.IsItem(axe), content.IsItem(axe)});
    const CItemDef* st[] = {s, t};
    const CItemDef* ts[] = {t, s};
    // S takes the attributes ingredient and T fits no item ingredient.
    EXPECT_EQ(1u, CountMatchingIngredients(entry, st, 2));
    // T takes the attributes ingredient, which leaves S the ingredient that names it: two of two.
    EXPECT_EQ(2u, CountMatchingIngredients(entry, ts, 2));
    EXPECT_EQ(0u, CountMatchingIngredients(entry, st, 0));
    EXPECT_EQ(0u, CountMatchingIngredients(nullptr, st, 2));

    table.Build();
    // A partial match needs a place for each item given. In this order one of two is placed,
    // although the reverse order places both.
    EXPECT_FALSE(table.IsPartialMatch(st, 2));
    EXPECT_TRUE(table.IsPartialMatch(ts, 2));
    const CItemDef* one[] = {axe};
    EXPECT_TRUE(table.IsPartialMatch(one, 1));
    // The items fall into place in turn: T by attributes, S by name, then the two axes.
    const CItemDef* full[] = {t, s, axe, axe};
    EXPECT_EQ(entry, table.FindEntry(full, 4));
}

TEST_F(ArcaneForgeTest, OnlyEntriesOfFourIngredientsAreIndexedOnce) {
    const CItemDef* sword = content.Weapon(SWORD, RARE);
    const CItemDef* axe = content.Weapon(AXE, RARE);
    // With three ingredients this entry stays out of the index, so the axe must not become a known
    // ingredient.
    content.Entry({content.IsItem(axe), content.IsItem(axe), content.IsItem(axe)});
    const CArcaneForgeEntryDef* swords =
        content.Entry({content.IsItem(sword), content.IsItem(sword), content.IsItem(sword), content.IsItem(sword)});
    table.Build();
    // A second build must not list the entry again, which the count of 1 below shows.
    table.Build();
    EXPECT_TRUE(table.IsBuilt());
    EXPECT_FALSE(table.IsIngredient(axe));
    EXPECT_TRUE(table.IsIngredient(sword));
    // The entry is listed once under a key its four ingredients share.
    const EntryList* list = table.EntriesOf(CArcaneForgeIngredientWrapper(sword, INGREDIENT_TYPE_ITEM));
    // Ends the test on null, since the next checks dereference the list.
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1u, list->Count());
    EXPECT_EQ(swords, (*list)[0]);
    table.Clear();
    EXPECT_FALSE(table.IsBuilt());
    EXPECT_FALSE(table.IsIngredient(sword));
}

TEST_F(ArcaneForgeTest, AnArmourKeyLeavesTheWeightClassOut) {
    const CItemDef* light = content.Armor(COAT, LIGHT, RARE);
    const CItemDef* heavy = content.Armor(COAT, HEAVY, RARE);
    const CArcaneForgeIngredientWrapper a(light, INGREDIENT_TYPE_ATTRIBUTES);
    const CArcaneForgeIngredientWrapper b(heavy, INGREDIENT_TYPE_ATTRIBUTES);
    // The wrapper still records the weight class, 2 against 1; hash and equality leave it aside.
    EXPECT_NE(a.GetWeightClass(), b.GetWeightClass());
    // Keys that compare equal must hash alike, or a hashed lookup could miss one of them.
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_TRUE(a.Equals(b));
    // Rarity, sub-type and item type all tell keys apart.
    EXPECT_FALSE(a.Equals(CArcaneForgeIngredientWrapper(content.Armor(COAT, LIGHT, EXOTIC), INGREDIENT_TYPE_ATTRIBUTES)));
    EXPECT_FALSE(a.Equals(CArcaneForgeIngredientWrapper(content.Armor(COAT + 1, LIGHT, RARE), INGREDIENT_TYPE_ATTRIBUTES)));
    EXPECT_FALSE(a.Equals(CArcaneForgeIngredientWrapper(content.Item(ITEM_TRINKET, RARE), INGREDIENT_TYPE_ATTRIBUTES)));
    // An item key never equals an attributes key, and names one definition.
    EXPECT_FALSE(a.Equals(CArcaneForgeIngredientWrapper(light, INGREDIENT_TYPE_ITEM)));
    // Checked from the other side too, since equality has to be symmetric.
    EXPECT_FALSE(CArcaneForgeIngredientWrapper(light, INGREDIENT_TYPE_ITEM).Equals(b));
    EXPECT_FALSE(CArcaneForgeIngredientWrapper(light, INGREDIENT_TYPE_ITEM)
                     .Equals(CArcaneForgeIngredientWrapper(heavy, INGREDIENT_TYPE_ITEM)));

    // The entry asks for heavy coats and light ones fill it, so the rule for keys carries through
    // to matching.
    const CArcaneForgeEntryDef* coats = content.Entry({content.IsArmor(COAT, HEAVY, RARE), content.IsArmor(COAT, HEAVY, RARE),
                                                       content.IsArmor(COAT, HEAVY, RARE), content.IsArmor(COAT, HEAVY, RARE)});
    table.Build();
    const CItemDef* lights[] = {light, light, light, light};
    EXPECT_EQ(coats, table.FindEntry(lights, 4));
}

TEST_F(ArcaneForgeTest, IngredientsTheContentLeftIncompleteAreLoggedAndMatchNothing) {
    // Created before Build so that it exists when the error is written.
    TestSupport::CLogLines log;
    const CItemDef* sword = content.Weapon(SWORD, RARE);
    // An armour ingredient without its armour part, and an armour item
    // without its own: neither can be keyed.
    const CArcaneForgeEntryDef* broken = content.Entry({content.Attributes(ITEM_ARMOR, RARE, nullptr),
                                                        content.IsItem(sword), content.IsItem(sword),
                                                        content.IsItem(sword)});
    table.Build();
    EXPECT_TRUE(log.Has("ArcaneForge:", LOG_ERROR));
    // No type part is passed, so this armour has no sub-type to compare.
    const CItemDef* bare = content.Item(ITEM_ARMOR, RARE);
    EXPECT_FALSE(table.IsIngredient(bare));
    const CItemDef* four[] = {bare, sword, sword, sword};
    // An incomplete ingredient must not act as a wildcard: the swords fill three places and the
    // bare armour none.
    EXPECT_EQ(nullptr, table.FindEntry(four, 4));
    EXPECT_FALSE(EntryMatches(broken, four, 4));
    // One incomplete ingredient does not keep the others of its entry out of the index.
    EXPECT_TRUE(table.IsIngredient(sword));
    EXPECT_FALSE(table.IsIngredient(nullptr));
}

}  // namespace
