/*
 * Shows a recipe list of fixed width beside the page of the chosen recipe. The page passes itself
 * to both children as their listener, so a choice in the list arrives in RecipeChosen and goes on
 * to ShowRecipe. The recipe page is created at the first choice and reused for later ones.
 */
#include "Game/Ui/Widgets/HeroDialog/HdFrameCrafting.h"

#include <cmath>

namespace Ui::CharacterCrafting {
namespace {

constexpr uint32_t CHILD_STYLES = 0x90;
constexpr float RECIPES_WIDTH = 250.0f;
// Measured from the frame's own left edge, not from the content rectangle's, unlike the list's
// width.
constexpr float RECIPE_LEFT = 265.0f;

}  // namespace

void CCraftingPage::Create(const FrameParam*) {
    // May be null; ShowRecipe then still creates the recipe page but puts nothing in it.
    m_craftingMgr = Crafting::ControlledCraftingMgr();
    const FrameId recipes =
        CreateChild<Crafting::CCraftingRecipes>(ThisFrame(), CHILD_STYLES, CRAFTING_PAGE_CHILD_RECIPES,
                                                static_cast<Crafting::ICraftingRecipesNotify*>(this),
                                                static_cast<Crafting::ICraftingRecipesNotify*>(this));
    // The list may already have a selection once it is created, and that recipe is shown at once.
    if (const Crafting::CCraftingRecipes* list = Crafting::CCraftingRecipes::FromFrameId(recipes))
        if (const Content::CCraftingRecipeDef* selected = list->GetSelectedRecipe())
            ShowRecipe(selected);
}

void CCraftingPage::RecipeChosen(Crafting::ICraftingRecipes*, const Content::CCraftingRecipeDef* recipe) {
    // A cleared choice leaves the last recipe on show.
    if (recipe)
        ShowRecipe(recipe);
}

void CCraftingPage::RecipePageDismissed(Crafting::IRecipePage*) {}

void CCraftingPage::ShowRecipe(const Content::CCraftingRecipeDef* recipe) {
    const FrameId self = ThisFrame();
    FrameId page = FrameGetChild(self, CRAFTING_PAGE_CHILD_RECIPE);
    if (!page)
        page = CreateChild<Crafting::CRecipePage>(self, CHILD_STYLES, CRAFTING_PAGE_CHILD_RECIPE,
                                                  static_cast<Crafting::IRecipePageNotify*>(this),
                                                  static_cast<Crafting::IRecipePageNotify*>(this));
    if (Crafting::CRecipePage* object = Crafting::CRecipePage::FromFrameId(page); object && m_craftingMgr)
        object->Show(m_craftingMgr, recipe, 0);
}

void CCraftingPage::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const RectF& r = rec.content;
    if (const FrameId recipes = FrameGetChild(self, CRAFTING_PAGE_CHILD_RECIPES)) {
        RectF left = {r.x0, r.y0, r.x0 + RECIPES_WIDTH, r.y1};
        FramePlaceInMargins(recipes, 0x60, &left, nullptr);
    }
    if (const FrameId page = FrameGetChild(self, CRAFTING_PAGE_CHILD_RECIPE)) {
        // The left edge stops at the right one, so the rectangle cannot turn inside out: content
        // ending at 200 gives a left of 200 and no width, not 265.
        RectF right = {std::fmin(RECIPE_LEFT, r.x1), r.y0, r.x1, r.y1};
        FramePlaceInMargins(page, FRAME_MARGINS_PLACE_CENTER, &right, nullptr);
    }
}

void CCraftingPage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CCraftingPage::NativeSize(FrameParam p1) {
    // Asks for all the room on offer, since the layout divides whatever it gets.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

}  // namespace Ui::CharacterCrafting

int32_t HdCraftingPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CharacterCrafting::CCraftingPage::Proc(hdr, p1, p2);
}
