#pragma once
// The UI services that the UI context starts, advances and stops: the
// portrait manager (built in Portraits), the combat tracker and damage log
// (built in CombatTracker), and the interfaces of the collection and
// crafting material indexes (built in ItemText). Each is reached through
// its accessor, and tests install their own. (The dialog manager, the material
// cache, the anchor points, the animation controller and the dye manager
// have their own folders.)

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Game/Ui/Services/Language/Language.h"

namespace Content {
struct CCollectionDef;
struct CItemDef;
}  // namespace Content

namespace Ui {

// The life cycle of a UI service as the UI context drives it.
class IServiceLife {
public:
    virtual ~IServiceLife() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    virtual void EnterGame() {}
    virtual void LeaveGame() {}
};

// The services that advance with the game seconds.
class CTimedService : public IServiceLife {
public:
    virtual void Advance(float seconds) { (void)seconds; }
};

namespace Portraits {
class CPortraitManager;
}  // namespace Portraits

class CCombatTracker;
class CDamageLog;

// The collection that lists an item definition, or null.
class ICollectionManager : public IServiceLife {
public:
    virtual const Content::CCollectionDef* GetCollection(const Content::CItemDef* itemDef) const = 0;
};

// Which crafting disciplines use an item definition as an ingredient, and
// the lowest rating their recipes require (0xFFFFFFFF: none).
class ICraftingMaterialManager : public IServiceLife {
public:
    virtual bool IsUsedByDiscipline(const Content::CItemDef* material, uint32_t discipline) const = 0;
    virtual uint32_t GetMinRating(const Content::CItemDef* material, uint32_t discipline) const = 0;
    virtual bool IsCraftingMaterial(const Content::CItemDef* material) const = 0;
};

}  // namespace Ui

Ui::Portraits::CPortraitManager* UiGetPortraitManager();
Ui::ICollectionManager* UiGetCollectionManager();
Ui::CCombatTracker* UiGetCombatTracker();
Ui::ICraftingMaterialManager* UiGetCraftingMaterialManager();
Ui::CDamageLog* UiGetDamageLog();

// Test seams: each installs a service in place of the built-in one (null:
// the built-in one again).
void UiSetPortraitManager(Ui::Portraits::CPortraitManager* service);
void UiSetCollectionManager(Ui::ICollectionManager* service);
void UiSetCombatTracker(Ui::CCombatTracker* service);
void UiSetCraftingMaterialManager(Ui::ICraftingMaterialManager* service);
void UiSetDamageLog(Ui::CDamageLog* service);
