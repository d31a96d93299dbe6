#pragma once
// Indexes over item definitions built from the content when the player
// enters the game: which recipes use a material, with the lowest rating per
// crafting discipline, and which collection lists an item.

#include "Core/Collections/Dictionary.h"
#include "Game/Ui/Services/UiServiceLife.h"

#include <array>
#include <optional>
#include <utility>

namespace Ui {

constexpr uint32_t CRAFTING_MATERIAL_DISCIPLINES = 8;
// The rating of a discipline that no recipe of it uses the material for.
constexpr uint32_t CRAFTING_MATERIAL_UNUSED = 0xFFFFFFFFu;

class CCraftingMaterialManager : public ICraftingMaterialManager {
public:
    CCraftingMaterialManager() { m_index.emplace(); }

    bool IsUsedByDiscipline(const Content::CItemDef* material, uint32_t discipline) const override;
    uint32_t GetMinRating(const Content::CItemDef* material, uint32_t discipline) const override;
    bool IsCraftingMaterial(const Content::CItemDef* material) const override;
    void LeaveGame() override;
    void EnterGame() override;

    uint32_t IndexCount() const { return m_index->Count(); }
    uint32_t IndexCapacity() const { return m_index->Capacity(); }
    bool IndexAllocated() const { return m_index->Table() != nullptr; }

private:
    using Ratings = std::array<uint32_t, CRAFTING_MATERIAL_DISCIPLINES>;
    // By the material's content id.
    std::optional<TDictionary<uint32_t, Ratings>> m_index;
};

class CClManager : public ICollectionManager {
public:
    const Content::CCollectionDef* GetCollection(const Content::CItemDef* itemDef) const override;
    void EnterGame() override;

    uint32_t IndexCount() const { return m_index.Count(); }

private:
    // By the item's content id; the collections belong to the content.
    TDictionary<uint32_t, const Content::CCollectionDef*> m_index;
};

}  // namespace Ui
