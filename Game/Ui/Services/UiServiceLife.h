#pragma once
// The UI services that the UI context starts, advances and stops and that
// are not built yet: the portrait manager, the collection,
// crafting material and damage log managers. Each is reached through its
// accessor; the built-in ones keep no state yet and do nothing, and tests
// install their own. (The dialog manager, the material cache, the anchor
// points, the animation controller and the dye manager have their own
// folders.)

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Game/Ui/Services/Language/Language.h"

class CIGrTexture;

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
// Rendered head portraits of characters, named by handles (0: none).
// Least form until the portrait manager is built: it makes no portraits.
class CPortraitManager : public CTimedService {
public:
    virtual uint32_t CreatePortrait(const void* character, uint32_t width, uint32_t height, uint32_t a, uint32_t b) {
        (void)character, (void)width, (void)height, (void)a, (void)b;
        return 0;
    }
    // The portrait's texture (not referenced for the caller), or null.
    virtual CIGrTexture* GetTexture(uint32_t handle) {
        (void)handle;
        return nullptr;
    }
    virtual void ReleasePortrait(uint32_t handle) { (void)handle; }
};
}  // namespace Portraits

class CCombatTracker;
class CDamageLog : public CTimedService {};

class ICollectionManager : public IServiceLife {};
class ICraftingMaterialManager : public IServiceLife {};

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
