// The crafting material and collection indexes over recipes and
// collections of a small test content.

#include "Game/Ui/Services/ItemText/IsMaterials.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace Content;
using Ui::CRAFTING_MATERIAL_UNUSED;

// Recipes and collections in the order they were added.
class CContent final : public IContext {
public:
    // Installs itself as the global content context, so it must exist before a manager's EnterGame
    // runs, and only one can be in effect at a time.
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }
    // Not copyable: destroying a copy would clear the global context while the first object was
    // still in use.
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    // The iterator is the index of the next definition. A list of two yields index 0, index 1 and
    // then null, and the reset to 0 lets the same variable start a new pass. A type never added
    // gets an empty list and yields null at once.
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        const auto& list = m_byType[type];
        if (*iterator >= list.size()) {
            *iterator = 0;
            return nullptr;
        }
        return list[(*iterator)++];
    }

    // Each item is allocated on its own, so the returned pointer stays valid as the vector grows.
    // The uid is the key of both indexes, so tests give different items different uids.
    const CItemDef* Item(uint32_t uid) {
        auto& item = m_items.emplace_back(std::make_unique<CItemDef>());
        item->m_header.m_contentType = CItemDef::TYPE;
        item->m_header.m_uid = uid;
        return item.get();
    }
    // A recipe of the disciplines (bit mask) and rating over the items
    // (null: an ingredient whose item the content lacks).
    void Recipe(uint32_t disciplines, int32_t rating, std::vector<const CItemDef*> items) {
        auto& recipe = m_recipes.emplace_back(std::make_unique<CCraftingRecipeDef>());
        recipe->m_header.m_contentType = CCraftingRecipeDef::TYPE;
        recipe->m_Flags = disciplines;
        // Signed, so a test can pass -1 for an unset rating.
        recipe->m_RatingRequired = rating;
        auto& list = m_ingredientLists.emplace_back();
        for (const CItemDef* item : items) {
            auto& ingredient = m_ingredients.emplace_back(std::make_unique<CCraftingRecipeIngredient>());
            ingredient->m_Item.ptr = item ? &item->m_header : nullptr;
            list.push_back(ingredient.get());
        }
        // Taken after the list is filled, because push_back may move its buffer. Later growth of
        // m_ingredientLists moves the inner vectors but not their buffers, so this pointer stays
        // good.
        recipe->m_Ingredient = {list.data(), static_cast<uint32_t>(list.size())};
        m_byType[CCraftingRecipeDef::TYPE].push_back(&recipe->m_header);
    }
    // Lists the items in one collection and returns it, so tests can compare by identity. An empty
    // list is allowed and a null item makes an entry without an item.
    const CCollectionDef* Collection(std::vector<const CItemDef*> items) {
        auto& collection = m_collections.emplace_back(std::make_unique<CCollectionDef>());
        collection->m_header.m_contentType = CCollectionDef::TYPE;
        auto& list = m_entryLists.emplace_back();
        for (const CItemDef* item : items) {
            auto& entry = m_entries.emplace_back(std::make_unique<CCollectible>());
            entry->m_Item.ptr = item ? &item->m_header : nullptr;
            list.push_back(entry.get());
        }
        collection->m_Collectible = {list.data(), static_cast<uint32_t>(list.size())};
        m_byType[CCollectionDef::TYPE].push_back(&collection->m_header);
        return collection.get();
    }

private:
    // Borrowed pointers to the headers of definitions owned by the vectors below, in the order
    // that Iterate hands them out.
    std::map<uint32_t, std::vector<const IContentDef*>> m_byType;
    std::vector<std::unique_ptr<CItemDef>> m_items;
    std::vector<std::unique_ptr<CCraftingRecipeDef>> m_recipes;
    std::vector<std::unique_ptr<CCraftingRecipeIngredient>> m_ingredients;
    std::vector<std::vector<const CCraftingRecipeIngredient*>> m_ingredientLists;
    std::vector<std::unique_ptr<CCollectionDef>> m_collections;
    std::vector<std::unique_ptr<CCollectible>> m_entries;
    std::vector<std::vector<const CCollectible*>> m_entryLists;
};

TEST(CraftingMaterials, LowestRatingPerDisciplineOverEveryRecipe) {
    CContent content;
    const CItemDef* ore = content.Item(10);
    const CItemDef* leather = content.Item(11);
    const CItemDef* plank = content.Item(12);
    const CItemDef* loot = content.Item(13);
    content.Recipe(1u << 3, 40, {leather});
    content.Recipe(1u << 1, 75, {ore, plank});
    content.Recipe(1u << 1, 0, {ore});
    // One recipe may set two disciplines: its 25 goes into slots 0 and 5 of both materials, and
    // slot 1 is left alone.
    content.Recipe((1u << 0) | (1u << 5), 25, {plank, ore});
    // No discipline set: the material is listed, with no rating.
    content.Recipe(0, 5, {plank});

    Ui::CCraftingMaterialManager manager;
    manager.EnterGame();
    struct Expect {
        const CItemDef* material;
        uint32_t ratings[8];
    };
    const uint32_t U = CRAFTING_MATERIAL_UNUSED;
    // Ore sees 75 and then 0 in slot 1 and ends at 0. Plank is only in the first of those recipes
    // and keeps 75.
    const Expect table[] = {
        {leather, {U, U, U, 40, U, U, U, U}},
        {ore, {25, 0, U, U, U, 25, U, U}},
        {plank, {25, 75, U, U, U, 25, U, U}},
    };
    for (const Expect& e : table) {
        EXPECT_TRUE(manager.IsCraftingMaterial(e.material));
        for (uint32_t d = 0; d < 8; ++d) {
            EXPECT_EQ(e.ratings[d], manager.GetMinRating(e.material, d)) << e.material->m_header.m_uid << "/" << d;
            // Ore in slot 1 is the telling case: its rating is 0, yet the discipline must count as
            // using it.
            EXPECT_EQ(e.ratings[d] != U, manager.IsUsedByDiscipline(e.material, d));
        }
    }
    EXPECT_FALSE(manager.IsCraftingMaterial(loot));
    EXPECT_EQ(U, manager.GetMinRating(loot, 0));
    // Leather, ore and plank; appearing in several recipes adds no further entries, and an item in
    // no recipe has none.
    EXPECT_EQ(3u, manager.IndexCount());
}

TEST(CraftingMaterials, UnsetRatingOfMinusOneNeverLowers) {
    CContent content;
    const CItemDef* dust = content.Item(20);
    // Cast to unsigned, -1 equals the unused value, so the slot looks untouched until the second
    // recipe lowers it to 150. A signed comparison would have kept -1 as the minimum.
    content.Recipe(1u << 2, -1, {dust});
    content.Recipe(1u << 2, 150, {dust});
    Ui::CCraftingMaterialManager manager;
    manager.EnterGame();
    EXPECT_EQ(150u, manager.GetMinRating(dust, 2));
}

TEST(CraftingMaterials, LeaveGameEmptiesUntilTheNextEnterGame) {
    CContent content;
    const CItemDef* ore = content.Item(10);
    // Twenty other materials plus ore make 21 entries, enough to push the index past its starting
    // capacity of 8, so that leaving has something to shrink.
    for (uint32_t i = 0; i < 20; ++i)
        content.Recipe(1u << 4, 10, {content.Item(100 + i)});
    content.Recipe(1u << 4, 10, {ore});

    Ui::CCraftingMaterialManager manager;
    // The constructor already creates an empty index, so a query before the first entry is
    // answered and not a use of an empty optional.
    EXPECT_FALSE(manager.IsCraftingMaterial(ore));
    manager.EnterGame();
    EXPECT_EQ(21u, manager.IndexCount());
    EXPECT_GT(manager.IndexCapacity(), 8u);
    EXPECT_TRUE(manager.IsUsedByDiscipline(ore, 4));

    manager.LeaveGame();
    EXPECT_EQ(0u, manager.IndexCount());
    // The starting capacity is back and no table is allocated, which tells a fresh dictionary from
    // one whose entries were merely removed.
    EXPECT_EQ(8u, manager.IndexCapacity());
    EXPECT_FALSE(manager.IndexAllocated());
    EXPECT_FALSE(manager.IsCraftingMaterial(ore));
    EXPECT_FALSE(manager.IsUsedByDiscipline(ore, 4));
    EXPECT_EQ(CRAFTING_MATERIAL_UNUSED, manager.GetMinRating(ore, 4));

    // A second entry rebuilds the same index, not a doubled one.
    manager.EnterGame();
    manager.EnterGame();
    EXPECT_EQ(21u, manager.IndexCount());
    EXPECT_EQ(10u, manager.GetMinRating(ore, 4));
}

TEST(CraftingMaterials, IngredientWithoutItemIsLoggedAndLeftOut) {
    // Set up before EnterGame runs, so that the error logged there is captured.
    TestSupport::CLogLines log;
    CContent content;
    const CItemDef* ore = content.Item(10);
    // The null comes first to show that only this ingredient is skipped and the loop still reaches
    // ore.
    content.Recipe(1u << 1, 30, {nullptr, ore});
    Ui::CCraftingMaterialManager manager;
    manager.EnterGame();
    EXPECT_EQ(1u, manager.IndexCount());
    EXPECT_EQ(30u, manager.GetMinRating(ore, 1));
    EXPECT_TRUE(log.Has("ingredient without an item", LOG_ERROR));
}

TEST(Collections, LaterCollectionInContentOrderWins) {
    CContent content;
    const CItemDef* sword = content.Item(1);
    const CItemDef* shield = content.Item(2);
    const CItemDef* stray = content.Item(3);
    const CCollectionDef* first = content.Collection({sword, shield});
    // A collection without entries adds nothing and does not disturb the items indexed before it.
    content.Collection({});
    // Sword moves from the first collection to this one, while shield, listed only in the first,
    // stays there. The null entry is logged and skipped.
    const CCollectionDef* second = content.Collection({sword, nullptr});

    Ui::CClManager manager;
    EXPECT_EQ(nullptr, manager.GetCollection(sword));
    manager.EnterGame();
    EXPECT_EQ(second, manager.GetCollection(sword));
    EXPECT_EQ(first, manager.GetCollection(shield));
    EXPECT_EQ(nullptr, manager.GetCollection(stray));

    // Leaving keeps the index; entering again overwrites the same entries.
    manager.LeaveGame();
    // CClManager does not override LeaveGame, so the call above leaves m_index alone.
    EXPECT_EQ(second, manager.GetCollection(sword));
    manager.EnterGame();
    // Sword and shield only: sword's second listing replaced its value, and the null entry made no
    // key.
    EXPECT_EQ(2u, manager.IndexCount());
    EXPECT_EQ(first, manager.GetCollection(shield));
}

TEST(Collections, AccessorsAnswerWithTheBuiltInIndexes) {
    CContent content;
    const CItemDef* ore = content.Item(10);
    content.Recipe(1u << 6, 12, {ore});
    const CCollectionDef* set = content.Collection({ore});
    // Both accessors return managers that this test did not create, so each has to enter the game
    // while the test content is installed before it can know these items.
    UiGetCraftingMaterialManager()->EnterGame();
    UiGetCollectionManager()->EnterGame();
    EXPECT_EQ(12u, UiGetCraftingMaterialManager()->GetMinRating(ore, 6));
    EXPECT_EQ(set, UiGetCollectionManager()->GetCollection(ore));
    UiGetCraftingMaterialManager()->LeaveGame();
    // The accessor has to give the same manager on each call, or the entry made above would not be
    // the one emptied here.
    EXPECT_FALSE(UiGetCraftingMaterialManager()->IsCraftingMaterial(ore));
}

}  // namespace
