/*
 * Keeps one context slot for each UI service and gives access to it through a getter and a setter.
 * The slots are local to this code, so other code reaches a service only through these functions.
 */
#include "Game/Ui/Services/UiServiceLife.h"

#include "Core/Basics/Str.h"
#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/Frame.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/CombatTracker/DamageLog.h"
#include "Game/Ui/Services/ItemText/IsMaterials.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"

namespace {

TContextSlot<Ui::Portraits::CPortraitManager> s_portraits;
// Where a slot names two types, callers see only the interface named first.
TContextSlot<Ui::ICollectionManager, Ui::CClManager> s_collections;
TContextSlot<Ui::CCombatTracker> s_combat;
TContextSlot<Ui::ICraftingMaterialManager, Ui::CCraftingMaterialManager> s_crafting;
TContextSlot<Ui::CDamageLog> s_damageLog;

}  // namespace

Ui::Portraits::CPortraitManager* UiGetPortraitManager() {
    return s_portraits.Get();
}
Ui::ICollectionManager* UiGetCollectionManager() {
    return s_collections.Get();
}
Ui::CCombatTracker* UiGetCombatTracker() {
    return s_combat.Get();
}
Ui::ICraftingMaterialManager* UiGetCraftingMaterialManager() {
    return s_crafting.Get();
}
Ui::CDamageLog* UiGetDamageLog() {
    return s_damageLog.Get();
}

void UiSetPortraitManager(Ui::Portraits::CPortraitManager* service) {
    // A pointer taken from the getter earlier does not follow this change, so callers must ask
    // again to reach the new service.
    s_portraits.Set(service);
}
void UiSetCollectionManager(Ui::ICollectionManager* service) {
    s_collections.Set(service);
}
void UiSetCombatTracker(Ui::CCombatTracker* service) {
    s_combat.Set(service);
}
void UiSetCraftingMaterialManager(Ui::ICraftingMaterialManager* service) {
    s_crafting.Set(service);
}
void UiSetDamageLog(Ui::CDamageLog* service) {
    s_damageLog.Set(service);
}
