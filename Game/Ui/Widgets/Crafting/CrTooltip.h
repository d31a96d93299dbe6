#pragma once
// The tooltip of a recipe in the recipe list: the recipe's name and level
// and, for a known recipe, the output item's tooltip beside it, the recipe
// on the cursor's side.

#include "Engine/Frame/Frame.h"

namespace Content {
struct CCraftingRecipeDef;
}

// Creates the tooltip host as the parent's child of that code.
FrameId RecipeTooltipOpen(FrameId parent, int32_t childCode, const Content::CCraftingRecipeDef* recipe);
// Whether the tooltip shows the output item's tooltip (for tests).
bool RecipeTooltipShowsItem(FrameId tooltip);
