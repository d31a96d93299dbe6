/*
 * Keeps a player's crafting state and runs a craft item after item. Craft checks the recipe, sends
 * the request and schedules the agent timer; OnTimer counts the run down and either schedules the
 * next item or ends the run through StopCrafting, which a server message can also reach. The
 * setters take what the server says, and levels are derived from ratings there and nowhere else.
 * Known recipes are a bit set in which id n is bit n % 32 of word n / 32. The state an event
 * reports is changed before observers are told, so a callback may query it.
 */
#include "Game/Char/CharCrafting.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace CharClient {

namespace {

constexpr uint32_t KNOWN_RECIPES_GROWTH = 64;
constexpr uint32_t TEXT_LITERAL = 49787;
// A recipe with this flag is listed before it is learned.
constexpr uint32_t RECIPE_FLAG_LISTED_EARLY = 0x100;

const Content::CCraftingRecipeDef* RecipeOf(uint32_t dataId) {
    return Content::ContentDefCast<Content::CCraftingRecipeDef>(ContentContext()->GetCraftingRecipeDef(dataId));
}

struct RampPoint {
    float f;
    uint8_t r, g, b;
};
// Here f is the share of a level's experience that one craft gives. GetRecipeColor searches
// upwards, so f must rise from stop to stop. The last stop has the colour of ORANGE, so passing
// the end of the ramp makes no visible jump.
constexpr RampPoint COLOR_RAMP[] = {
    {0.02f, 255, 255, 255}, {0.04f, 79, 157, 254}, {0.06f, 45, 197, 14}, {0.08f, 255, 229, 31}, {0.1f, 253, 165, 0},
};
constexpr uint8_t GREY[3] = {169, 169, 169};
constexpr uint8_t RED[3] = {255, 0, 0};
constexpr uint8_t ORANGE[3] = {253, 165, 0};

void SetColor(uint8_t rgba[4], const uint8_t rgb[3]) {
    rgba[0] = rgb[0], rgba[1] = rgb[1], rgba[2] = rgb[2], rgba[3] = 255;
}

uint8_t Lerp(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

}  // namespace

CCraftingMgr::~CCraftingMgr() {
    Notify([&](ICraftingMgrNotify* n) { n->OnCraftingMgrDestroyed(this); });
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
    // The list is empty by now, so a run cut off here drops its timer without an
    // OnCraftingStateChanged.
    Cancel();
}

template <typename F>
void CCraftingMgr::Notify(F&& call) {
    m_notify.Walk([&](void* notify) { call(static_cast<ICraftingMgrNotify*>(notify)); });
}

void CCraftingMgr::AddNotify(ICraftingMgrNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CCraftingMgr::RemoveNotify(ICraftingMgrNotify* notify) {
    m_notify.Remove(notify);
}

bool CCraftingMgr::GetCraftability(const Content::CCraftingRecipeDef* recipe, uint32_t* reasons) const {
    ASSERTMSG(recipe, "recipeDef");
    uint32_t found = 0;
    auto fail = [&](uint32_t reason) {
        found |= reason;
        return reasons != nullptr;  // collecting: go on
    };
    if (!HasActiveDiscipline(recipe) && !fail(CRAFT_REASON_NO_DISCIPLINE))
        return false;
    if (!IsRatingReached(recipe) && !fail(CRAFT_REASON_RATING))
        return false;
    const uint32_t station = m_owner->SelectedStationDiscipline();
    if (!ConstCharRecipeHasDiscipline(recipe, station) && !fail(CRAFT_REASON_NO_STATION))
        return false;
    // Written on success too, as 0. An inactive discipline at the wrong station gives 2 | 1 = 3.
    if (reasons)
        *reasons = found;
    return found == 0;
}

bool CCraftingMgr::CanCraft(const Content::CCraftingRecipeDef* recipe, uint32_t quantity) const {
    if (!GetCraftability(recipe, nullptr) || GetMaxCraftCount(recipe) < quantity)
        return false;
    // A negative output count becomes 0 before the cast to unsigned, where -1 would turn into
    // 4294967295.
    const int32_t perRun = std::max(recipe->GetOutputItemCount(), 0);
    return m_owner->CanHold(recipe->GetOutputItem(), quantity * static_cast<uint32_t>(perRun));
}

uint32_t CCraftingMgr::NextActiveDiscipline(uint32_t* index) const {
    // *index is the next discipline to look at, so a walk starts at 0. With mask 0x44 the calls
    // return 2, 6 and then CRAFTING_DISCIPLINE_NONE, leaving *index at 3, 7 and 8.
    for (uint32_t d = *index; d < CRAFTING_DISCIPLINES; ++d) {
        if (m_activeDisciplines & (1u << d)) {
            *index = d + 1;
            return d;
        }
    }
    *index = CRAFTING_DISCIPLINES;
    return CRAFTING_DISCIPLINE_NONE;
}

const Content::CCraftingRecipeDef* CCraftingMgr::NextKnownRecipe(uint32_t* index) const {
    // 64-bit arithmetic keeps *index + 1 from wrapping to 0 at the top of the range. Starting from
    // 0, the first id looked at is 1, so id 0 is never returned.
    const uint64_t bits = static_cast<uint64_t>(m_knownRecipes.Count()) * 32;
    for (uint64_t id = static_cast<uint64_t>(*index) + 1; id < bits; ++id) {
        if (!(m_knownRecipes[static_cast<uint32_t>(id / 32)] & (1u << (id % 32))))
            continue;
        if (const Content::CCraftingRecipeDef* recipe = RecipeOf(static_cast<uint32_t>(id))) {
            *index = static_cast<uint32_t>(id);
            return recipe;
        }
    }
    return nullptr;
}

float CCraftingMgr::GetCraftProgress() const {
    if (!m_recipe)
        return 0.0f;
    // m_total - m_remaining is the number of items done, which is also the zero-based position of
    // the current one; the time depends on it.
    const uint32_t time = ConstCharCraftTime(m_recipe, m_total - m_remaining);
    if (time == 0)
        return 0.0f;
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms. The cap below covers a timer that fires late.
    const uint32_t elapsed = TimeGetMs() - m_itemStartMs;
    return std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(time));
}

uint32_t CCraftingMgr::GetDisciplineRating(uint32_t discipline) const {
    ASSERTMSG(discipline < CRAFTING_DISCIPLINES, "discipline < Content::CRAFTING_DISCIPLINES");
    return discipline < CRAFTING_DISCIPLINES ? m_rating[discipline] : 0;
}

uint32_t CCraftingMgr::GetDisciplineLevel(uint32_t discipline) const {
    ASSERTMSG(discipline < CRAFTING_DISCIPLINES, "discipline < Content::CRAFTING_DISCIPLINES");
    return discipline < CRAFTING_DISCIPLINES ? m_level[discipline] : 0;
}

int32_t CCraftingMgr::GetRecipeLevelMargin(const Content::CCraftingRecipeDef* recipe) const {
    // INT32_MIN is the answer when no active discipline fits the recipe. Otherwise the best level
    // counts: level 10 against a minimum of 15 gives -5.
    int32_t margin = INT32_MIN;
    const int32_t minimum = ConstCharRecipeMinRating(recipe);
    for (uint32_t d = 0; d < CRAFTING_DISCIPLINES; ++d)
        if (IsDisciplineActive(d) && ConstCharRecipeHasDiscipline(recipe, d))
            margin = std::max(margin, static_cast<int32_t>(m_level[d]) - minimum);
    return margin;
}

const wchar* CCraftingMgr::GetRecipeRatingText(const Content::CCraftingRecipeDef* recipe) const {
    constexpr uint32_t TEXT_NUMBER = 49780;
    const int32_t level = recipe ? std::max(ConstCharRecipeMinRating(recipe), 0) : 0;
    const TextParam number = TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, static_cast<uint32_t>(level));
    if (!recipe || IsRatingReached(recipe))
        return TextEncodeIdArgs(TEXT_NUMBER, {number});
    // A rating the player has not reached shows in red.
    const wchar* red = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"<c=#ff0000>")});
    red = TextAppendIdArgs(red, TEXT_NUMBER, {number});
    return TextAppendIdArgs(red, TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"</c>")});
}

const wchar* CCraftingMgr::GetRecipeListText(const Content::CCraftingRecipeDef* recipe) const {
    if (!recipe)
        return nullptr;
    uint8_t rgba[4];
    GetRecipeColor(recipe, rgba);
    wchar open[16];
    // The tag takes 11 characters and a terminator, which fits the buffer; ORANGE comes out as
    // FDA500. Alpha is not part of it.
    StrPrintf(open, 16, u"<c=#%02X%02X%02X>", rgba[0], rgba[1], rgba[2]);
    const wchar* text = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, open)});
    if (IsRecipeKnown(recipe->GetDataId()) || (recipe->GetFlags() & RECIPE_FLAG_LISTED_EARLY)) {
        text = TextAppendId(text, ConstCharRecipeGetName(recipe));
    } else if (const wchar* type = ConstCharRecipeTypeGetText(recipe->GetType())) {
        text = TextAppendIdArgs(text, CHAR_TEXT_UNKNOWN_RECIPE, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, type)});
    }
    return TextAppendIdArgs(text, TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"</c>")});
}

void CCraftingMgr::GetRecipeColor(const Content::CCraftingRecipeDef* recipe, uint8_t rgba[4]) const {
    if (!IsRecipeKnown(recipe->GetDataId())) {
        SetColor(rgba, IsRatingReached(recipe) ? ORANGE : RED);
        return;
    }
    uint32_t level = 0;
    bool found = false;
    for (uint32_t d = 0; d < CRAFTING_DISCIPLINES; ++d) {
        if (IsDisciplineActive(d) && ConstCharRecipeHasDiscipline(recipe, d) && (!found || m_level[d] > level)) {
            level = m_level[d];
            found = true;
        }
    }
    // At the top level there is no next level to measure against, so this must come before the
    // lookup of level + 1.
    if (level >= CHAR_CRAFTING_LEVEL_MAX) {
        SetColor(rgba, GREY);
        return;
    }
    const float xp = static_cast<float>(ConstCharCraftXp(recipe, level));
    const float span =
        static_cast<float>(ConstCharCraftingXpForLevel(level + 1) - ConstCharCraftingXpForLevel(level));
    // One craft worth 50 on a level 1000 wide gives 0.05. An empty span gives 0, hence grey,
    // instead of a division by zero.
    const float f = span != 0.0f ? xp / span : 0.0f;
    if (f <= 0.0f) {
        SetColor(rgba, GREY);
        return;
    }
    // This check and the one for the first stop leave f strictly inside the ramp, which is what
    // stops the search below before the end of the array.
    if (f >= COLOR_RAMP[std::size(COLOR_RAMP) - 1].f) {
        SetColor(rgba, ORANGE);
        return;
    }
    if (f <= COLOR_RAMP[0].f) {
        const uint8_t white[3] = {255, 255, 255};
        SetColor(rgba, white);
        return;
    }
    // For f = 0.05 the search ends at the 0.06 stop; tween is 0.5 and the colour is (62, 177,
    // 134), halfway between the stops at 0.04 and 0.06.
    uint32_t upper = 1;
    while (COLOR_RAMP[upper].f <= f)
        ++upper;
    const RampPoint& a = COLOR_RAMP[upper - 1];
    const RampPoint& b = COLOR_RAMP[upper];
    const float tween = (f - a.f) / (b.f - a.f);
    ASSERTMSG(0.0f <= tween, "0.0f <= tween");
    ASSERTMSG(tween <= 1.0f, "tween <= 1.0f");
    const uint8_t rgb[3] = {Lerp(a.r, b.r, tween), Lerp(a.g, b.g, tween), Lerp(a.b, b.b, tween)};
    SetColor(rgba, rgb);
}

bool CCraftingMgr::IsDisciplineActive(uint32_t discipline) const {
    return discipline < CRAFTING_DISCIPLINES && (m_activeDisciplines & (1u << discipline));
}

bool CCraftingMgr::IsRecipeKnown(uint32_t dataId) const {
    // Id 70 is bit 6 of word 2. The array is only as long as it had to grow, so an id past its end
    // is simply not known.
    const uint32_t word = dataId / 32;
    return word < m_knownRecipes.Count() && (m_knownRecipes[word] & (1u << (dataId % 32)));
}

bool CCraftingMgr::HasActiveDiscipline(const Content::CCraftingRecipeDef* recipe) const {
    for (uint32_t d = 0; d < CRAFTING_DISCIPLINES; ++d)
        if (IsDisciplineActive(d) && ConstCharRecipeHasDiscipline(recipe, d))
            return true;
    return false;
}

bool CCraftingMgr::IsRatingReached(const Content::CCraftingRecipeDef* recipe) const {
    const int32_t minimum = ConstCharRecipeMinRating(recipe);
    // Inactive disciplines count here too, unlike in HasActiveDiscipline, and the comparison uses
    // levels, not raw ratings.
    for (uint32_t d = 0; d < CRAFTING_DISCIPLINES; ++d)
        if (ConstCharRecipeHasDiscipline(recipe, d) && static_cast<int32_t>(m_level[d]) >= minimum)
            return true;
    return false;
}

uint32_t CCraftingMgr::GetMaxCraftCount(const Content::CCraftingRecipeDef* recipe) const {
    if (!m_owner->HasCharacter())
        return 0;
    // Stays at UINT32_MAX when no ingredient sets a limit. Needing 2 and 3 with 7 of each held
    // gives min(3, 2) = 2.
    uint32_t count = UINT32_MAX;
    for (uint32_t i = 0; i < recipe->GetIngredientCount(); ++i) {
        const Content::CCraftingRecipeIngredient* ingredient = recipe->GetIngredient(i);
        const int32_t needed = ingredient ? ingredient->GetCount() : 0;
        if (needed <= 0)
            continue;
        const uint32_t held = m_owner->CountHeld(ingredient->GetItem());
        count = std::min(count, held / static_cast<uint32_t>(needed));
        if (count == 0)
            break;
    }
    return count;
}

void CCraftingMgr::CancelCrafting() {
    if (!IsCurrentlyCrafting())
        return;
    // The timer is left running, so items can still finish until StopCrafting is called.
    CharSendCraftStop();
}

bool CCraftingMgr::Craft(const Content::CCraftingRecipeDef* recipe, uint32_t quantity) {
    ASSERTMSG(recipe, "recipeDef");
    ASSERTMSG(quantity, "quantity");
    if (!recipe || !quantity || !CanCraft(recipe, 1) || IsCurrentlyCrafting())
        return false;
    const int32_t perRun = std::max(recipe->GetOutputItemCount(), 0);
    if (!m_owner->CanHold(recipe->GetOutputItem(), static_cast<uint32_t>(perRun))) {
        m_owner->PostInventoryFull();
        return false;
    }
    CharSendCraftStart(recipe->GetDataId(), quantity);
    Schedule(ConstCharCraftTime(recipe, 0));
    m_remaining = m_total = quantity;
    m_recipe = recipe;
    m_itemStartMs = TimeGetMs();
    Notify([&](ICraftingMgrNotify* n) { n->OnCraftingStateChanged(this); });
    return true;
}

void CCraftingMgr::OnTimer() {
    ASSERTMSG(IsCurrentlyCrafting(), "IsCurrentlyCrafting()");
    if (!IsCurrentlyCrafting())
        return;
    const uint32_t count = m_remaining;
    m_remaining = count - 1;
    if (count == 1) {
        // StopCrafting also sets m_remaining to 0, so the call below reports 1 for the last item,
        // after observers have heard that the run ended.
        StopCrafting();
    } else {
        m_itemStartMs = TimeGetMs();
        Schedule(ConstCharCraftTime(m_recipe, m_total - m_remaining));
    }
    Notify([&](ICraftingMgrNotify* n) { n->OnCraftProgress(this, m_remaining + 1); });
}

void CCraftingMgr::StopCrafting() {
    // Both the timer and the server can end a run; whichever comes second finds none and tells
    // nobody.
    if (!IsCurrentlyCrafting())
        return;
    // A timer left pending would reach OnTimer with no run and trip its assertion.
    Cancel();
    m_remaining = m_total = 0;
    m_recipe = nullptr;
    m_itemStartMs = 0;
    Notify([&](ICraftingMgrNotify* n) { n->OnCraftingStateChanged(this); });
}

void CCraftingMgr::ClearKnownRecipes(uint32_t reserveWords) {
    m_knownRecipes.SetGrowStep(KNOWN_RECIPES_GROWTH);
    m_knownRecipes.SetCapacity(std::min(reserveWords, CRAFTING_KNOWN_RECIPE_WORDS_MAX), 0);
}

void CCraftingMgr::SetKnownRecipes(const uint32_t* words, uint32_t count) {
    m_knownRecipes.SetCount(0);
    AppendKnownRecipes(words, count);
}

// Continues where the array ends: with 64 words held, the first new word covers ids 2048 to 2079.
// The held count is clamped before the subtraction, so room bottoms out at 0 instead of wrapping.
// With 2040 words held, 64 more find room for 8 and 56 are dropped. Observers are not told of such
// bulk changes.
void CCraftingMgr::AppendKnownRecipes(const uint32_t* words, uint32_t count) {
    m_knownRecipes.SetGrowStep(KNOWN_RECIPES_GROWTH);
    // Words past any recipe id the wire can carry name nothing.
    const uint32_t room = CRAFTING_KNOWN_RECIPE_WORDS_MAX - std::min(m_knownRecipes.Count(), CRAFTING_KNOWN_RECIPE_WORDS_MAX);
    if (count > room) {
        LogPrintf(LOG_ERROR, u"Crafting: %u known-recipe words are past the last recipe id; dropped.", count - room);
        count = room;
    }
    if (count && words)
        m_knownRecipes.AddArray(words, count);
}

void CCraftingMgr::LearnRecipe(uint32_t dataId) {
    // The id comes from the server: only a recipe the content has may grow
    // the array, so its size stays bounded by the content.
    const Content::CCraftingRecipeDef* recipe = RecipeOf(dataId);
    if (!recipe) {
        LogPrintf(LOG_ERROR, u"Crafting: the server taught recipe %u, which the content does not have.", dataId);
        return;
    }
    const uint32_t word = dataId / 32;
    m_knownRecipes.SetGrowStep(KNOWN_RECIPES_GROWTH);
    // Gaps are filled with zero words: for id 70 an empty array grows to three words before bit 6
    // of the last is set.
    while (m_knownRecipes.Count() <= word)
        m_knownRecipes.Add(0u);
    m_knownRecipes[word] |= 1u << (dataId % 32);
    Notify([&](ICraftingMgrNotify* n) { n->OnRecipeLearned(this, recipe); });
    if (m_owner->IsControlledPlayer())
        m_owner->PostRecipeLearned(recipe);
}

void CCraftingMgr::SetActiveDisciplines(uint32_t mask) {
    if (mask == m_activeDisciplines)
        return;
    const uint32_t oldMask = m_activeDisciplines;
    m_activeDisciplines = mask;
    const uint32_t shown = m_owner->ShownDiscipline();
    // The mask is already replaced here, so a shown discipline that is still active is kept and
    // any other moves to the lowest active one, or to CRAFTING_DISCIPLINE_NONE for an empty mask.
    if (shown >= CRAFTING_DISCIPLINES || !IsDisciplineActive(shown)) {
        uint32_t index = 0;
        m_owner->SetShownDiscipline(NextActiveDiscipline(&index));
    }
    Notify([&](ICraftingMgrNotify* n) { n->OnActiveDisciplinesChanged(this, oldMask); });
}

void CCraftingMgr::SetDisciplineRating(uint32_t discipline, uint32_t rating, uint32_t reason) {
    // The discipline comes from the server's message.
    if (discipline >= CRAFTING_DISCIPLINES) {
        LogPrintf(LOG_ERROR, u"Crafting: the server rated discipline %u, above the last one.", discipline);
        return;
    }
    if (rating != m_rating[discipline]) {
        const uint32_t oldRating = m_rating[discipline];
        m_rating[discipline] = rating;
        Notify([&](ICraftingMgrNotify* n) { n->OnDisciplineRatingChanged(this, discipline, oldRating, reason); });
    }
    // Worked out even when the rating did not change, and announced after it; a rating callback
    // therefore still sees the old level.
    const uint32_t level = ConstCharCraftingLevelFromXp(rating);
    if (level != m_level[discipline]) {
        const uint32_t oldLevel = m_level[discipline];
        m_level[discipline] = level;
        Notify([&](ICraftingMgrNotify* n) { n->OnDisciplineLevelChanged(this, discipline, oldLevel); });
    }
}

}  // namespace CharClient
