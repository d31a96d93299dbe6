/*
 * Builds an index from ingredient keys to forge entries and uses it to tell which entries a set of
 * items can make. Build walks the content's entry definitions and Add files each four-ingredient
 * entry under its ingredients' keys. A query wraps the first item as both kinds of key, attributes
 * and item, fetches the entry lists for them, and checks the whole item set against each listed
 * entry. FindEntry then ranks the full matches by specificity. Queries do not build the index, so
 * Build has to run first; until then they find nothing.
 */
#include "Game/ArcaneForge/ArcaneForge.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

using Content::CArcaneForgeEntryDef;
using Content::CArcaneForgeIngredient;
using Content::CItemDef;

namespace ArcaneForge {

namespace {

// These values select which part of an item or ingredient holds the sub-type; other item types
// have none.
constexpr uint32_t ITEM_TYPE_ARMOR = 0;
constexpr uint32_t ITEM_TYPE_TRINKET = 15;
constexpr uint32_t ITEM_TYPE_WEAPON = 18;
// An item ingredient outranks an attributes ingredient of rarity below 7 and ties with one of
// rarity 7.
constexpr uint32_t ITEM_INGREDIENT_SPECIFICITY = 7;
constexpr uint32_t ENTRY_LIST_GROWTH = 64;

const Content::CArcaneForgeIngredientAttributes* AttributesOf(const CArcaneForgeIngredient* ingredient) {
    return ingredient->GetArcaneForgeIngredientAttributes();
}

// An item definition's two keys, attributes first.
void KeysOf(const CItemDef* itemDef, CArcaneForgeIngredientWrapper keys[INGREDIENT_TYPES]) {
    keys[0] = CArcaneForgeIngredientWrapper(itemDef, INGREDIENT_TYPE_ATTRIBUTES);
    keys[1] = CArcaneForgeIngredientWrapper(itemDef, INGREDIENT_TYPE_ITEM);
}

}  // namespace

// A null ingredient gets the type INGREDIENT_TYPES, which is neither real type, so its hash is 0
// and it equals nothing. The wrapper keeps only the pointer.
CArcaneForgeIngredientWrapper::CArcaneForgeIngredientWrapper(const CArcaneForgeIngredient* ingredient)
    : m_ingredient(ingredient), m_type(ingredient ? ingredient->GetType() : INGREDIENT_TYPES) {}

// m_ingredient stays null here, and the other methods test it to decide which source to read.
CArcaneForgeIngredientWrapper::CArcaneForgeIngredientWrapper(const CItemDef* itemDef, uint32_t type)
    : m_itemDef(itemDef), m_type(type) {}

// Negative content counts become 0; a wrapped item definition counts as one. The count takes no
// part in hashing or matching.
uint32_t CArcaneForgeIngredientWrapper::Count() const {
    if (m_ingredient)
        return m_ingredient->GetCount() > 0 ? static_cast<uint32_t>(m_ingredient->GetCount()) : 0;
    return 1;
}

bool CArcaneForgeIngredientWrapper::GetAttributes(uint32_t* rarity, uint32_t* itemType) const {
    if (m_ingredient) {
        const Content::CArcaneForgeIngredientAttributes* attributes = AttributesOf(m_ingredient);
        if (!attributes)
            return false;
        *rarity = attributes->GetItemRarity();
        *itemType = attributes->GetItemType();
        return true;
    }
    if (!m_itemDef)
        return false;
    *rarity = m_itemDef->m_Rarity;
    *itemType = m_itemDef->GetType();
    return true;
}

bool CArcaneForgeIngredientWrapper::GetSubType(uint32_t* subType) const {
    uint32_t rarity = 0, itemType = 0;
    // Success here guarantees that the attributes, or the item definition, exist, so the code
    // below dereferences them unchecked. On failure the output is left unwritten.
    if (!GetAttributes(&rarity, &itemType))
        return false;
    *subType = 0;
    if (m_ingredient) {
        const Content::CArcaneForgeIngredientAttributes* attributes = AttributesOf(m_ingredient);
        switch (itemType) {
            case ITEM_TYPE_ARMOR: {
                const auto* armor = attributes->GetArcaneForgeIngredientAttributesArmor();
                // The comma expression stores the sub-type and yields true; with no armour part it
                // is skipped, leaving 0 in the output and returning false.
                return armor && (*subType = armor->GetType(), true);
            }
            case ITEM_TYPE_TRINKET: {
                const auto* trinket = attributes->GetArcaneForgeIngredientAttributesTrinket();
                return trinket && (*subType = trinket->GetType(), true);
            }
            case ITEM_TYPE_WEAPON: {
                const auto* weapon = attributes->GetArcaneForgeIngredientAttributesWeapon();
                return weapon && (*subType = weapon->GetType(), true);
            }
            default:
                return true;
        }
    }
    switch (itemType) {
        case ITEM_TYPE_ARMOR: {
            const Content::CItemArmor* armor = m_itemDef->GetItemArmor();
            return armor && (*subType = armor->GetType(), true);
        }
        case ITEM_TYPE_TRINKET: {
            const Content::CItemTrinket* trinket = m_itemDef->GetItemTrinket();
            return trinket && (*subType = trinket->GetType(), true);
        }
        case ITEM_TYPE_WEAPON: {
            const Content::CItemWeapon* weapon = m_itemDef->GetItemWeapon();
            return weapon && (*subType = weapon->GetType(), true);
        }
        default:
            return true;
    }
}

// Returns 0 both for a missing armour part and for a weight class of 0, so callers cannot tell the
// two apart.
uint32_t CArcaneForgeIngredientWrapper::GetWeightClass() const {
    if (m_ingredient) {
        const Content::CArcaneForgeIngredientAttributes* attributes = AttributesOf(m_ingredient);
        const auto* armor = attributes ? attributes->GetArcaneForgeIngredientAttributesArmor() : nullptr;
        return armor ? armor->GetWeightClass() : 0;
    }
    const Content::CItemArmor* armor = m_itemDef ? m_itemDef->GetItemArmor() : nullptr;
    return armor ? armor->GetWeightClass() : 0;
}

const CItemDef* CArcaneForgeIngredientWrapper::GetItem() const {
    // A wrapped definition is returned whatever the key's type, so Hash and Compare check the type
    // before they call this.
    if (!m_ingredient)
        return m_itemDef;
    const Content::CArcaneForgeIngredientItem* item = m_ingredient->GetArcaneForgeIngredientItem();
    return item ? Content::ContentDefCast<CItemDef>(item->GetItem()) : nullptr;
}

// Must stay in step with Compare: keys that compare equal have to hash equal, whether made from an
// ingredient or an item definition. Adding a field here that Compare ignores would make lookups
// miss.
uint32_t CArcaneForgeIngredientWrapper::Hash() const {
    if (m_type == INGREDIENT_TYPE_ITEM) {
        const CItemDef* item = GetItem();
        if (!item)
            return 0;
        // Items are identified by address, so the hash holds only while the definition stays in
        // place. The upper half is folded into the lower: 0x00007FF612345678 gives 0x1234298E
        // before hashing.
        const uint64_t identity = reinterpret_cast<uintptr_t>(item);
        return HashU32(static_cast<uint32_t>(identity ^ (identity >> 32)));
    }
    if (m_type != INGREDIENT_TYPE_ATTRIBUTES)
        return 0;
    uint32_t rarity = 0, itemType = 0, subType = 0;
    if (!GetAttributes(&rarity, &itemType) || !GetSubType(&subType))
        return 0;
    // The armour's weight class is not part of the key.
    return HashU32(itemType + 256 * rarity + 65536 * subType);
}

// Tests equality only: 1 means different, not greater, so the result cannot be used for sorting.
int32_t CArcaneForgeIngredientWrapper::Compare(const CArcaneForgeIngredientWrapper& lhs,
                                               const CArcaneForgeIngredientWrapper& rhs) {
    if (rhs.m_type == INGREDIENT_TYPE_ITEM) {
        if (lhs.m_type != INGREDIENT_TYPE_ITEM)
            return 1;
        const CItemDef* a = lhs.GetItem();
        const CItemDef* b = rhs.GetItem();
        // Two keys without an item are not equal, so a null item cannot fill an ingredient that
        // names none.
        return a && a == b ? 0 : 1;
    }
    if (rhs.m_type != INGREDIENT_TYPE_ATTRIBUTES || lhs.m_type != INGREDIENT_TYPE_ATTRIBUTES)
        return 1;
    uint32_t lhsRarity = 0, lhsType = 0, rhsRarity = 0, rhsType = 0;
    if (!lhs.GetAttributes(&lhsRarity, &lhsType) || !rhs.GetAttributes(&rhsRarity, &rhsType))
        return 1;
    if (lhsType != rhsType)
        return 1;
    uint32_t lhsSub = 0, rhsSub = 0;
    if (!lhs.GetSubType(&lhsSub) || !rhs.GetSubType(&rhsSub) || lhsSub != rhsSub)
        return 1;
    // Neither the weight class nor the count is compared.
    return lhsRarity == rhsRarity ? 0 : 1;
}

CArcaneForgeTable::CArcaneForgeTable() : m_entries(DICTIONARY_DEFAULT_CAPACITY, MEM_ARENA_DEFAULT) {}

CArcaneForgeTable::~CArcaneForgeTable() {
    Clear();
}

void CArcaneForgeTable::Add(const CArcaneForgeEntryDef* entry, const CArcaneForgeIngredient* ingredient) {
    const CArcaneForgeIngredientWrapper key(ingredient);
    // Hash 0 is reserved for unusable keys and EntriesOf refuses it too. The entry still stays
    // listed under its other ingredients.
    if (!ingredient || key.Hash() == 0) {
        LogPrintf(LOG_ERROR, "ArcaneForge: an ingredient of a forge entry is not an item or a complete set of attributes; "
                             "the entry is not found through it");
        return;
    }
    EntryList** slot = m_entries.Find(key);
    EntryList* list = slot ? *slot : nullptr;
    if (!list) {
        list = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, EntryList)();
        list->SetGrowStep(ENTRY_LIST_GROWTH);
        m_entries.Set(key, list);
    }
    // An entry may repeat an ingredient. Build adds all ingredients of one entry in a row, so a
    // repeat would be the last element, and checking that alone is enough.
    if (list->Count() == 0 || (*list)[list->Count() - 1] != entry)
        list->Add(entry);
}

void CArcaneForgeTable::Build() {
    // A second pass could list entries twice, since Add compares only with the last element. Clear
    // resets the flag to allow a rebuild.
    if (m_built)
        return;
    Content::IContext* content = ContentContext();
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = content ? content->Iterate(CArcaneForgeEntryDef::TYPE, &iterator) : nullptr) {
        const CArcaneForgeEntryDef* entry = Content::ContentDefCast<CArcaneForgeEntryDef>(def);
        if (!entry || entry->GetIngredientCount() != ENTRY_INGREDIENTS)
            continue;
        for (uint32_t i = 0; i < ENTRY_INGREDIENTS; ++i)
            Add(entry, entry->GetIngredient(i));
    }
    m_built = true;
}

void CArcaneForgeTable::Clear() {
    // The dictionary holds raw pointers to lists allocated in Add, so they are freed before the
    // pointers are dropped. The entry definitions are not owned and are left alone.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        MemDelete(it.Value());
    m_entries.Clear();
    m_built = false;
}

// The list belongs to the table, and the pointer is invalid after Clear.
const EntryList* CArcaneForgeTable::EntriesOf(const CArcaneForgeIngredientWrapper& key) const {
    if (key.Hash() == 0)
        return nullptr;
    EntryList* const* list = m_entries.Find(key);
    return list ? *list : nullptr;
}

bool CArcaneForgeTable::IsIngredient(const CItemDef* itemDef) const {
    if (!itemDef)
        return false;
    CArcaneForgeIngredientWrapper keys[INGREDIENT_TYPES];
    KeysOf(itemDef, keys);
    return EntriesOf(keys[0]) || EntriesOf(keys[1]);
}

bool CArcaneForgeTable::IsPartialMatch(const CItemDef* const* itemDefs, uint32_t count) const {
    if (!itemDefs || count == 0 || !itemDefs[0])
        return false;
    // Any entry that takes all the items must take the first one, so the lists under its two keys
    // hold every candidate.
    CArcaneForgeIngredientWrapper keys[INGREDIENT_TYPES];
    KeysOf(itemDefs[0], keys);
    for (const CArcaneForgeIngredientWrapper& key : keys) {
        // Each ingredient is used once, so more than four items cannot reach the count; a null
        // among the later items matches nothing and also fails the test.
        if (const EntryList* list = EntriesOf(key))
            for (const CArcaneForgeEntryDef* entry : *list)
                if (CountMatchingIngredients(entry, itemDefs, count) == count)
                    return true;
    }
    return false;
}

const CArcaneForgeEntryDef* CArcaneForgeTable::FindEntry(const CItemDef* const* itemDefs, uint32_t count) const {
    if (count != ENTRY_INGREDIENTS || !itemDefs || !itemDefs[0])
        return nullptr;
    CArcaneForgeIngredientWrapper keys[INGREDIENT_TYPES];
    KeysOf(itemDefs[0], keys);
    const CArcaneForgeEntryDef* best = nullptr;
    // A listed entry scores at least 1, so the first match always replaces this. Attributes keys
    // are searched first, so on a tie their entry wins over one found only by item. An entry in
    // both lists is scored twice without effect.
    uint32_t bestScore = 0;
    for (const CArcaneForgeIngredientWrapper& key : keys) {
        const EntryList* list = EntriesOf(key);
        if (!list)
            continue;
        for (const CArcaneForgeEntryDef* entry : *list) {
            if (!EntryMatches(entry, itemDefs, count))
                continue;
            // Ties keep the first found.
            const uint32_t score = GetEntrySpecificity(entry);
            if (score > bestScore) {
                best = entry;
                bestScore = score;
            }
        }
    }
    return best;
}

uint32_t CountMatchingIngredients(const CArcaneForgeEntryDef* entryDef, const CItemDef* const* itemDefs,
                                  uint32_t count) {
    if (!entryDef || count == 0 || !itemDefs)
        return 0;
    const uint32_t ingredients = entryDef->GetIngredientCount();
    uint32_t used = 0;  // a bit per ingredient taken
    uint32_t matched = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The mask has 32 bits, and shifting by 32 or more would be undefined.
        for (uint32_t j = 0; j < ingredients && j < 32; ++j) {
            if (used & (1u << j))
                continue;
            const CArcaneForgeIngredient* ingredient = entryDef->GetIngredient(j);
            if (!ingredient)
                continue;
            const CArcaneForgeIngredientWrapper want(ingredient);
            // The item is wrapped with the ingredient's own type, so one item can match by
            // identity in one slot and by attributes in another.
            if (!want.Equals(CArcaneForgeIngredientWrapper(itemDefs[i], ingredient->GetType())))
                continue;
            // For ingredients A, A, B, B and items B, A, B, A, the slots taken are 2, 0, 3, 1 and
            // the mask goes 4, 5, 13, 15, giving 4 matches.
            used |= 1u << j;
            ++matched;
            break;
        }
    }
    return matched;
}

// Since no ingredient is taken twice, four matches mean that each item has its own slot and none
// is left over.
bool EntryMatches(const CArcaneForgeEntryDef* entryDef, const CItemDef* const* itemDefs, uint32_t count) {
    return entryDef && count == ENTRY_INGREDIENTS && entryDef->GetIngredientCount() == ENTRY_INGREDIENTS &&
           CountMatchingIngredients(entryDef, itemDefs, count) == ENTRY_INGREDIENTS;
}

uint32_t GetEntrySpecificity(const CArcaneForgeEntryDef* entryDef) {
    if (!entryDef)
        return 0;
    // Starting at 1 keeps a real entry above the 0 of a null one. Two item ingredients and two
    // attributes ingredients of rarity 5 score 1 + 14 + 10 = 25; four item ingredients score 29.
    uint32_t score = 1;
    for (uint32_t i = 0; i < entryDef->GetIngredientCount(); ++i) {
        const CArcaneForgeIngredient* ingredient = entryDef->GetIngredient(i);
        if (!ingredient)
            continue;
        if (ingredient->GetType() == INGREDIENT_TYPE_ITEM) {
            score += ITEM_INGREDIENT_SPECIFICITY;
        } else if (const Content::CArcaneForgeIngredientAttributes* attributes = AttributesOf(ingredient)) {
            score += attributes->GetItemRarity();
        }
    }
    return score;
}

}  // namespace ArcaneForge
