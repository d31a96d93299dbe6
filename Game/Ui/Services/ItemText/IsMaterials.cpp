/*
 * Builds two lookup tables from recipe and collection definitions when the game is entered and
 * answers item queries from them by content uid. In the material index an entry means that some
 * recipe lists the item, while a slot other than CRAFTING_MATERIAL_UNUSED means that a recipe of
 * that discipline uses it. Until EnterGame has run, the queries find nothing. The material index
 * is discarded on leaving and before each rebuild; the collection index is written over in place.
 */
#include "Game/Ui/Services/ItemText/IsMaterials.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

namespace Ui {

using namespace Content;

bool CCraftingMaterialManager::IsUsedByDiscipline(const CItemDef* material, uint32_t discipline) const {
    return GetMinRating(material, discipline) != CRAFTING_MATERIAL_UNUSED;
}

uint32_t CCraftingMaterialManager::GetMinRating(const CItemDef* material, uint32_t discipline) const {
    ASSERTMSG(material, "material");
    ASSERTMSG(discipline < CRAFTING_MATERIAL_DISCIPLINES, "discipline < CRAFTING_MATERIAL_DISCIPLINES");
    if (!material || discipline >= CRAFTING_MATERIAL_DISCIPLINES)
        return CRAFTING_MATERIAL_UNUSED;
    const Ratings* ratings = std::as_const(*m_index).Find(material->m_header.GetUid());
    // Zero is a real rating, from a recipe that requires none, so callers must compare with
    // CRAFTING_MATERIAL_UNUSED and not with zero.
    return ratings ? (*ratings)[discipline] : CRAFTING_MATERIAL_UNUSED;
}

// Can be true while all eight ratings are unused, when the item's recipes name no discipline.
bool CCraftingMaterialManager::IsCraftingMaterial(const CItemDef* material) const {
    ASSERTMSG(material, "material");
    return material && std::as_const(*m_index).Find(material->m_header.GetUid()) != nullptr;
}

void CCraftingMaterialManager::LeaveGame() {
    // A fresh dictionary: no slots, the smallest capacity.
    m_index.emplace();
}

void CCraftingMaterialManager::EnterGame() {
    // Ratings are only ever lowered below, so values left from an earlier entry would survive if
    // the index were not emptied first.
    LeaveGame();
    IContext* content = ContentContext();
    uint32_t iterator = 0;
    while (const IContentDef* def = content->Iterate(CCraftingRecipeDef::TYPE, &iterator)) {
        const auto* recipe = ContentDefCast<CCraftingRecipeDef>(def);
        if (!recipe)
            continue;
        for (uint32_t i = 0; i < recipe->GetIngredientCount(); ++i) {
            const CCraftingRecipeIngredient* ingredient = recipe->GetIngredient(i);
            const IContentDef* item = ingredient ? ingredient->GetItem() : nullptr;
            if (!item) {
                LogPrintf(LOG_ERROR, u"CraftingMaterials: recipe %u has an ingredient without an item.",
                          recipe->GetDataId());
                continue;
            }
            Ratings* ratings = m_index->Find(item->GetUid());
            if (!ratings) {
                Ratings unused;
                // The largest value is the seed of the minimum: the first smaller rating replaces
                // it.
                unused.fill(CRAFTING_MATERIAL_UNUSED);
                ratings = &m_index->Set(item->GetUid(), unused);
            }
            // A rating of -1 becomes 0xFFFFFFFF here, which is below nothing, so it leaves the
            // slot as it was.
            const uint32_t required = static_cast<uint32_t>(recipe->GetRatingRequired());
            // Bit d of the flags belongs to slot d. Flags of 2 with ratings 75 and then 0 take
            // slot 1 from unused to 75 to 0 and leave the other seven alone.
            for (uint32_t d = 0; d < CRAFTING_MATERIAL_DISCIPLINES; ++d)
                if ((recipe->GetFlags() & (1u << d)) && required < (*ratings)[d])
                    (*ratings)[d] = required;
        }
    }
}

const CCollectionDef* CClManager::GetCollection(const CItemDef* itemDef) const {
    if (!itemDef)
        return nullptr;
    const CCollectionDef* const* found = m_index.Find(itemDef->m_header.GetUid());
    return found ? *found : nullptr;
}

void CClManager::EnterGame() {
    IContext* content = ContentContext();
    uint32_t iterator = 0;
    while (const IContentDef* def = content->Iterate(CCollectionDef::TYPE, &iterator)) {
        const auto* collection = ContentDefCast<CCollectionDef>(def);
        if (!collection)
            continue;
        for (uint32_t i = 0; i < collection->GetCollectibleCount(); ++i) {
            const CCollectible* entry = collection->GetCollectible(i);
            const IContentDef* item = entry ? entry->GetItem() : nullptr;
            if (!item) {
                LogPrintf(LOG_ERROR, u"Collections: collection %u has an entry without an item.",
                          collection->GetDataId());
                continue;
            }
            // An item listed by several collections keeps the last one iterated. Only the pointer
            // is stored, so the definition has to outlive its use here.
            m_index.Set(item->GetUid(), collection);
        }
    }
}

}  // namespace Ui
