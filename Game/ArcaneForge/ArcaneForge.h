#pragma once
// The forge's recipe index: every forge entry of the content under each of
// its four ingredients, and the matching of four items against an entry.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"

namespace Content {
struct CArcaneForgeEntryDef;
struct CArcaneForgeIngredient;
struct CItemDef;
}

namespace ArcaneForge {

constexpr uint32_t INGREDIENT_TYPE_ATTRIBUTES = 0;
constexpr uint32_t INGREDIENT_TYPE_ITEM = 1;
constexpr uint32_t INGREDIENT_TYPES = 2;
constexpr uint32_t ENTRY_INGREDIENTS = 4;

// One ingredient as a key of the table: a content ingredient, or an item
// definition seen as an ingredient of the given type.
class CArcaneForgeIngredientWrapper {
public:
    CArcaneForgeIngredientWrapper() = default;
    explicit CArcaneForgeIngredientWrapper(const Content::CArcaneForgeIngredient* ingredient);
    CArcaneForgeIngredientWrapper(const Content::CItemDef* itemDef, uint32_t type);

    uint32_t Count() const;
    uint32_t Type() const { return m_type; }
    // The attributes: the item's rarity and type, and the sub-type of armour
    // (its weight class apart), trinkets and weapons. False when the
    // ingredient has no attributes.
    bool GetAttributes(uint32_t* rarity, uint32_t* itemType) const;
    // The sub-type of an armour, trinket or weapon; 0 for other item types.
    // False when the part the item type needs is missing.
    bool GetSubType(uint32_t* subType) const;
    uint32_t GetWeightClass() const;
    // The item the ingredient names (type Item); null otherwise.
    const Content::CItemDef* GetItem() const;

    // 0 for a key that cannot be hashed (logged).
    uint32_t Hash() const;
    bool Equals(const CArcaneForgeIngredientWrapper& other) const { return Compare(*this, other) == 0; }
    // 0 when equal.
    static int32_t Compare(const CArcaneForgeIngredientWrapper& lhs, const CArcaneForgeIngredientWrapper& rhs);

private:
    const Content::CArcaneForgeIngredient* m_ingredient = nullptr;
    const Content::CItemDef* m_itemDef = nullptr;
    uint32_t m_type = INGREDIENT_TYPE_ATTRIBUTES;
};

struct WrapperKey {
    static uint32_t Hash(const CArcaneForgeIngredientWrapper& key) { return key.Hash(); }
    static bool Equal(const CArcaneForgeIngredientWrapper& a, const CArcaneForgeIngredientWrapper& b) {
        return a.Equals(b);
    }
};

using EntryList = TFArray<const Content::CArcaneForgeEntryDef*>;

class CArcaneForgeTable {
public:
    CArcaneForgeTable();
    ~CArcaneForgeTable();
    CArcaneForgeTable(const CArcaneForgeTable&) = delete;
    CArcaneForgeTable& operator=(const CArcaneForgeTable&) = delete;

    // Indexes the content's entries of four ingredients, once.
    void Build();
    bool IsBuilt() const { return m_built; }
    void Clear();

    bool IsIngredient(const Content::CItemDef* itemDef) const;
    // Whether the items can all be ingredients of one entry.
    bool IsPartialMatch(const Content::CItemDef* const* itemDefs, uint32_t count) const;
    // The most specific entry that exactly four items make; null otherwise.
    const Content::CArcaneForgeEntryDef* FindEntry(const Content::CItemDef* const* itemDefs, uint32_t count) const;
    // The entries listed under one key; null when none.
    const EntryList* EntriesOf(const CArcaneForgeIngredientWrapper& key) const;

private:
    void Add(const Content::CArcaneForgeEntryDef* entry, const Content::CArcaneForgeIngredient* ingredient);

    TDictionary<CArcaneForgeIngredientWrapper, EntryList*, WrapperKey> m_entries;
    bool m_built = false;
};

// The items matched, each in order taking the first unused ingredient of the
// entry that it fits.
uint32_t CountMatchingIngredients(const Content::CArcaneForgeEntryDef* entryDef,
                                  const Content::CItemDef* const* itemDefs, uint32_t count);
// True when four items fill the four ingredients of the entry.
bool EntryMatches(const Content::CArcaneForgeEntryDef* entryDef, const Content::CItemDef* const* itemDefs,
                  uint32_t count);
// The ranking score: 1, plus 7 per item ingredient and the rarity of each
// attributes ingredient; 0 for no entry.
uint32_t GetEntrySpecificity(const Content::CArcaneForgeEntryDef* entryDef);

}  // namespace ArcaneForge
