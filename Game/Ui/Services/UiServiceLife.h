#pragma once
// The UI services that the UI context starts, advances and stops and that
// are not built yet: the portrait manager, the collection, combat tracker,
// crafting material and damage log managers. Each is reached through its
// accessor; the built-in ones keep no state yet and do nothing, and tests
// install their own. (The dialog manager, the material cache, the anchor
// points, the animation controller and the dye manager have their own
// folders.)

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"

class CIGrTexture;
namespace Agent {
class IAgent;
}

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

// Observer of the combat tracker: it stops (listeners leave in the call);
// an agent's health state changed (1 normal).
class ICombatTrackerNotify {
public:
    virtual void OnTrackerShutdown() {}
    virtual void OnHealthStateChanged(Agent::IAgent* agent, uint32_t state) { (void)agent, (void)state; }

protected:
    ~ICombatTrackerNotify() = default;
};

// Least form of the combat tracker: the ratios are the agent's character's
// current ones, unsmoothed (0 for an agent that is no character), and no
// event is told.
class CCombatTracker : public CTimedService {
public:
    virtual float GetHealthRatio(Agent::IAgent* agent);
    virtual float GetEnduranceRatio(Agent::IAgent* agent);
    virtual void AddNotify(ICombatTrackerNotify* notify) { (void)notify; }
    virtual void RemoveNotify(ICombatTrackerNotify* notify) { (void)notify; }
};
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

//============================================================================
// Languages, screenshots, mouse buttons, error frames
//============================================================================

constexpr uint32_t LANGUAGE_USE_TEXT = 0;
constexpr uint32_t LANGUAGE_USE_VOICE = 1;
constexpr uint32_t LANGUAGE_USES = 2;
// The error LanguageSetForUse and LanguageIsValidForUse write.
constexpr uint32_t LANGUAGE_ERROR_INVALID = 2;

// The language chosen for a use.
uint32_t LanguageGet(uint32_t use);
// The language of the demo mode from the "demoLang" launch string: 3 for
// "german", 2 for "french", 1 for "korean" (in any case), else 0. Read once.
uint32_t UiGetDemoLanguage();
// The demo language of a "demoLang" word.
uint32_t UiDemoLanguageFromWord(const wchar* word);
// Applies the language when it is valid for the use and returns 1; else
// writes LANGUAGE_ERROR_INVALID to error (when given) and returns 0.
int LanguageSetForUse(uint32_t language, uint32_t use, uint32_t* error);
int LanguageIsValidForUse(uint32_t language, uint32_t use, uint32_t* error);
// Re-checks both languages and falls back to 0 where one is no longer valid.
void LanguageRevalidate();
// Hands the text language to the text layer and, once, the archive's text
// packs.
void LanguageInitText();
// The displayed text language becomes the default language when it is 0,
// and 0 otherwise.
void LanguageToggleAlternate();
// The languages valid for voice: bit n for language n. Every language is
// valid for text. By default voice takes the languages 0 to 3.
void LanguageSetVoiceMask(uint32_t mask);

constexpr uint32_t SCREENSHOT_FLAG_STEREOSCOPIC = 2;
constexpr uint32_t SCREENSHOT_FLAG_HIGH_RES = 4;
// Starts a capture unless one is waiting. The capture itself is not here
// yet: the request is logged and kept as the waiting one's flags.
void ScreenshotTake(uint32_t flags);
// The flags of the last request (for tests).
uint32_t ScreenshotGetLastFlags();
uint32_t ScreenshotGetDetailMode();
void ScreenshotSetDetailMode(uint32_t mode);
uint32_t ScreenshotGetFilenameMode();
void ScreenshotSetFilenameMode(uint32_t mode);

// The process's own mouse-button swap; the desktop's pointer map is never
// changed.
uint32_t UiIsMouseSwapped();
void UiSwapMouseButton(uint32_t state);

