#pragma once
// A player's crafting: the active disciplines, each discipline's rating and
// level, the known recipes and the run in progress (one recipe crafted a
// number of times, item after item, each on an agent timer). The server
// sets disciplines, ratings and recipes; the manager starts a run with a
// message and times its items itself. Observers hear of every change.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Agent/AgentTimer.h"
#include "Services/TagList/TagList.h"

namespace Content {
class IContentDef;
struct CCraftingRecipeDef;
}  // namespace Content

namespace CharClient {

class CCraftingMgr;

constexpr uint32_t CRAFTING_DISCIPLINES = 8;
constexpr uint32_t CRAFTING_DISCIPLINE_NONE = 8;
// The preference value that holds the discipline shown last.
constexpr uint32_t CRAFTING_PREF_LAST_DISCIPLINE = 21;

// Reasons of GetCraftability.
constexpr uint32_t CRAFT_REASON_NO_STATION = 1u << 0;
constexpr uint32_t CRAFT_REASON_NO_DISCIPLINE = 1u << 1;
constexpr uint32_t CRAFT_REASON_RATING = 1u << 2;

// The list text of a recipe not learned yet: its type as first text.
constexpr uint32_t CHAR_TEXT_UNKNOWN_RECIPE = 50109;

// Recipe ids travel as 16-bit words, so the known-recipe bits never need
// more words than this; one message replaces at most a run of them.
constexpr uint32_t CRAFTING_KNOWN_RECIPE_WORDS_MAX = 65536 / 32;
constexpr uint32_t CRAFTING_RECIPE_WORDS_PER_MSG = 64;


class ICraftingMgrNotify {
public:
    virtual void OnDisciplineRatingChanged(CCraftingMgr* mgr, uint32_t discipline, uint32_t oldRating,
                                           uint32_t reason) {
        (void)mgr, (void)discipline, (void)oldRating, (void)reason;
    }
    // One item is done; count is how many were still to craft, this one included.
    virtual void OnCraftProgress(CCraftingMgr* mgr, uint32_t count) { (void)mgr, (void)count; }
    virtual void OnDisciplineLevelChanged(CCraftingMgr* mgr, uint32_t discipline, uint32_t oldLevel) {
        (void)mgr, (void)discipline, (void)oldLevel;
    }
    // A run started or ended.
    virtual void OnCraftingStateChanged(CCraftingMgr* mgr) { (void)mgr; }
    virtual void OnActiveDisciplinesChanged(CCraftingMgr* mgr, uint32_t oldMask) { (void)mgr, (void)oldMask; }
    virtual void OnRecipeLearned(CCraftingMgr* mgr, const Content::CCraftingRecipeDef* recipe) {
        (void)mgr, (void)recipe;
    }
    virtual void OnCraftingMgrDestroyed(CCraftingMgr* mgr) { (void)mgr; }

protected:
    ~ICraftingMgrNotify() = default;
};

// What the manager asks of its player: its character's inventory, the
// station at hand and the player's notices.
class ICraftingOwner {
public:
    virtual bool HasCharacter() const = 0;
    // How many of the item the character holds.
    virtual uint32_t CountHeld(const Content::IContentDef* item) const = 0;
    // Whether the inventory has room for that many of the item.
    virtual bool CanHold(const Content::IContentDef* item, uint32_t count) const = 0;
    virtual bool IsControlledPlayer() const = 0;
    // The discipline of the selected crafting station; CRAFTING_DISCIPLINE_NONE
    // when the selected agent is none.
    virtual uint32_t SelectedStationDiscipline() const = 0;
    // The inventory-full notice (to chat channel 4) and the recipe-learned
    // notice of the controlled player (channel 7).
    virtual void PostInventoryFull() = 0;
    virtual void PostRecipeLearned(const Content::CCraftingRecipeDef* recipe) = 0;
    // The discipline the crafting screen showed last (preference value
    // CRAFTING_PREF_LAST_DISCIPLINE).
    virtual uint32_t ShownDiscipline() const = 0;
    virtual void SetShownDiscipline(uint32_t discipline) = 0;

protected:
    ~ICraftingOwner() = default;
};

class CCraftingMgr final : public Agent::CAgentTimer {
public:
    explicit CCraftingMgr(ICraftingOwner* owner) : m_owner(owner) {}
    ~CCraftingMgr() override;
    CCraftingMgr(const CCraftingMgr&) = delete;
    CCraftingMgr& operator=(const CCraftingMgr&) = delete;

    bool CanCraft(const Content::CCraftingRecipeDef* recipe, uint32_t quantity) const;
    // True when no reason applies; with null reasons it stops at the first.
    bool GetCraftability(const Content::CCraftingRecipeDef* recipe, uint32_t* reasons) const;
    uint32_t NextActiveDiscipline(uint32_t* index) const;
    // The next known recipe with a data id above *index (which it becomes);
    // ids the content lacks are skipped; null at the end.
    const Content::CCraftingRecipeDef* NextKnownRecipe(uint32_t* index) const;
    uint32_t GetActiveDisciplines() const { return m_activeDisciplines; }
    // 0..1 of the current item.
    float GetCraftProgress() const;
    uint32_t GetCraftRemaining() const { return m_remaining; }
    const Content::CCraftingRecipeDef* GetCurrentRecipe() const { return m_recipe; }
    uint32_t GetDisciplineRating(uint32_t discipline) const;
    uint32_t GetDisciplineLevel(uint32_t discipline) const;
    int32_t GetRecipeLevelMargin(const Content::CCraftingRecipeDef* recipe) const;
    // The coded text of the recipe's level (its minimum rating), in red
    // while no discipline of the recipe reaches it.
    const wchar* GetRecipeRatingText(const Content::CCraftingRecipeDef* recipe) const;
    // The recipe's coded list text in its colour: its name when known or
    // listed before it is learned, else its recipe type.
    const wchar* GetRecipeListText(const Content::CCraftingRecipeDef* recipe) const;
    // Red, green, blue and alpha: how much experience the recipe would give.
    void GetRecipeColor(const Content::CCraftingRecipeDef* recipe, uint8_t rgba[4]) const;
    bool IsCurrentlyCrafting() const { return m_recipe != nullptr; }
    bool IsDisciplineActive(uint32_t discipline) const;
    bool IsRecipeKnown(uint32_t dataId) const;
    bool HasActiveDiscipline(const Content::CCraftingRecipeDef* recipe) const;
    bool IsRatingReached(const Content::CCraftingRecipeDef* recipe) const;
    uint32_t GetMaxCraftCount(const Content::CCraftingRecipeDef* recipe) const;
    void AddNotify(ICraftingMgrNotify* notify);
    void RemoveNotify(ICraftingMgrNotify* notify);
    // Asks the server to end the run; the state changes with its answer.
    void CancelCrafting();
    // Starts a run; true when the request was sent.
    bool Craft(const Content::CCraftingRecipeDef* recipe, uint32_t quantity);

    // What the server's messages set.
    // Forgets every known recipe, keeping room for that many words.
    void ClearKnownRecipes(uint32_t reserveWords);
    void SetKnownRecipes(const uint32_t* words, uint32_t count);
    void AppendKnownRecipes(const uint32_t* words, uint32_t count);
    void LearnRecipe(uint32_t dataId);
    void SetActiveDisciplines(uint32_t mask);
    void SetDisciplineRating(uint32_t discipline, uint32_t rating, uint32_t reason);
    void StopCrafting();

    void OnTimer() override;

private:
    template <typename F>
    void Notify(F&& call);

    ICraftingOwner* m_owner;
    uint32_t m_activeDisciplines = 0;
    uint32_t m_total = 0;
    uint32_t m_remaining = 0;
    const Content::CCraftingRecipeDef* m_recipe = nullptr;
    uint32_t m_itemStartMs = 0;
    uint32_t m_rating[CRAFTING_DISCIPLINES] = {};
    uint32_t m_level[CRAFTING_DISCIPLINES] = {};
    TFArray<uint32_t> m_knownRecipes;
    TTagList<ICraftingMgrNotify> m_notify;
};

}  // namespace CharClient
