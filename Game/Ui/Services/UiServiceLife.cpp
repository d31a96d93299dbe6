#include "Game/Ui/Services/UiServiceLife.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/Frame.h"

namespace {

TContextSlot<Ui::Portraits::CPortraitManager> s_portraits;
TContextSlot<Ui::ICollectionManager> s_collections;
TContextSlot<Ui::CCombatTracker> s_combat;
TContextSlot<Ui::ICraftingMaterialManager> s_crafting;
TContextSlot<Ui::CDamageLog> s_damageLog;

uint32_t s_screenshotFlags = 0;
uint32_t s_detailMode = 0;
uint32_t s_filenameMode = 0;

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

//============================================================================
// Screenshots and the mouse buttons
//============================================================================

void ScreenshotTake(uint32_t flags) {
    if ((flags & SCREENSHOT_FLAG_STEREOSCOPIC) && (flags & SCREENSHOT_FLAG_HIGH_RES)) {
        LogPrintf(LOG_ERROR, "Ui: a screenshot cannot be both stereoscopic and high resolution (flags %u)", flags);
        return;
    }
    s_screenshotFlags = flags;
    LogPrintf(LOG_DEBUG, "Ui: screenshot requested (flags %u); captures are not taken yet", flags);
}

uint32_t ScreenshotGetLastFlags() {
    return s_screenshotFlags;
}
uint32_t ScreenshotGetDetailMode() {
    return s_detailMode;
}
void ScreenshotSetDetailMode(uint32_t mode) {
    s_detailMode = mode;
}
uint32_t ScreenshotGetFilenameMode() {
    return s_filenameMode;
}
void ScreenshotSetFilenameMode(uint32_t mode) {
    s_filenameMode = mode;
}

