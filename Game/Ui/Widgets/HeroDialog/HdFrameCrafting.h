#pragma once
// The crafting page of the hero dialog: the player's recipe list on the left
// and, once a recipe is chosen, that recipe's page beside it.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Crafting/Crafting.h"

namespace Ui::CharacterCrafting {

constexpr int32_t CRAFTING_PAGE_CHILD_RECIPE = 0;
constexpr int32_t CRAFTING_PAGE_CHILD_RECIPES = 1;

class ICraftingPage {
protected:
    ~ICraftingPage() = default;
};

class CCraftingPage final : public TFrame<CCraftingPage, ICraftingPage>,
                            public Crafting::ICraftingRecipesNotify,
                            public Crafting::IRecipePageNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void RecipeChosen(Crafting::ICraftingRecipes* recipes, const Content::CCraftingRecipeDef* recipe) override;
    void RecipePageDismissed(Crafting::IRecipePage* page) override;

private:
    void ShowRecipe(const Content::CCraftingRecipeDef* recipe);
    void Layout(const FrameLayoutRec& rec);

    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
};

}  // namespace Ui::CharacterCrafting

// The frame procedure of the hero dialog's crafting page.
int32_t HdCraftingPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
