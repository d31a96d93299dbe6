#include "Game/Ui/Services/UiServiceLife.h"

#include "Core/Basics/Str.h"
#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Input/InputApi.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextPacks.h"
#include "Services/File3/FileArchive.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ConstLang.h"
#include "Game/Lang/LangCurrent.h"
#include "Game/Param/Param.h"

#include <algorithm>

namespace {

TContextSlot<Ui::Portraits::CPortraitManager> s_portraits;
TContextSlot<Ui::ICollectionManager> s_collections;
TContextSlot<Ui::CCombatTracker> s_combat;
TContextSlot<Ui::ICraftingMaterialManager> s_crafting;
TContextSlot<Ui::CDamageLog> s_damageLog;

// The languages of the text layer: all five serve text.
constexpr uint32_t UI_LANGUAGES = 5;
// The text packs of the local archive: manifest, voices and variants. The
// game's own file ids are not known; these are the ids this client's data
// keeps them under.
constexpr FileId LANGUAGE_TEXT_PACK_FILES[3] = {16, 17, 18};
// Every text language is available.
constexpr uint32_t LANGUAGE_TEXT_MASK = 0x1F;

uint32_t s_voiceLanguage = 0;
uint32_t s_voiceMask = 0xF;

uint32_t s_screenshotFlags = 0;
uint32_t s_detailMode = 0;
uint32_t s_filenameMode = 0;

}  // namespace

namespace {

CharClient::CCharacter* CharacterOf(Agent::IAgent* agent) {
    CharClient::CContext* context = CharClientContext();
    return context && agent ? context->CharacterFindByAgent(agent) : nullptr;
}

}  // namespace

float Ui::CCombatTracker::GetHealthRatio(Agent::IAgent* agent) {
    const CharClient::CCharacter* character = CharacterOf(agent);
    const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
    const float maximum = health ? health->GetMaxValue() : 0.0f;
    return maximum > 0.0f ? std::clamp(health->GetCurrentValue() / maximum, 0.0f, 1.0f) : 0.0f;
}

float Ui::CCombatTracker::GetEnduranceRatio(Agent::IAgent* agent) {
    const CharClient::CCharacter* character = CharacterOf(agent);
    const CharClient::CEndurance* endurance = character ? character->GetEndurance() : nullptr;
    return endurance ? std::clamp(endurance->GetFractionOfEffective(), 0.0f, 1.0f) : 0.0f;
}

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
// Languages
//============================================================================

uint32_t UiDemoLanguageFromWord(const wchar* word) {
    if (!word || !*word)
        return 0;
    if (!StrCmpI(word, u"german"))
        return 3;
    if (!StrCmpI(word, u"french"))
        return 2;
    if (!StrCmpI(word, u"korean"))
        return 1;
    return 0;
}

uint32_t UiGetDemoLanguage() {
    static const uint32_t s_language = UiDemoLanguageFromWord(ParamGetString(PARAM_STRING_DEMO_LANG));
    return s_language;
}

uint32_t LanguageGet(uint32_t use) {
    if (use >= LANGUAGE_USES) {
        LogPrintf(LOG_ERROR, "(unsigned)use < LANGUAGE_USES");
        return 0;
    }
    return use == LANGUAGE_USE_TEXT ? LanguageGet() : s_voiceLanguage;
}

int LanguageIsValidForUse(uint32_t language, uint32_t use, uint32_t* error) {
    bool valid = language < UI_LANGUAGES && use < LANGUAGE_USES;
    if (valid && use == LANGUAGE_USE_VOICE)
        valid = (s_voiceMask >> language) & 1;
    if (!valid && error)
        *error = LANGUAGE_ERROR_INVALID;
    return valid ? 1 : 0;
}

int LanguageSetForUse(uint32_t language, uint32_t use, uint32_t* error) {
    if (!LanguageIsValidForUse(language, use, error))
        return 0;
    if (use == LANGUAGE_USE_TEXT)
        LanguageSet(language);
    else
        s_voiceLanguage = language;
    return 1;
}

void LanguageRevalidate() {
    for (uint32_t use = 0; use < LANGUAGE_USES; ++use) {
        if (!LanguageIsValidForUse(LanguageGet(use), use, nullptr))
            LanguageSetForUse(0, use, nullptr);
    }
}

void LanguageInitText() {
    TextSetLanguage(LanguageGet());
    // The packs are files of the local archive; without one, texts stay empty.
    static bool s_packsLoaded;
    if (s_packsLoaded || !FileGetDefaultArchive())
        return;
    wchar paths[3][FILE_ID_PATH_CHARS];
    for (uint32_t i = 0; i < 3; ++i) {
        if (!FileMakeIdPath(LANGUAGE_TEXT_PACK_FILES[i], paths[i]))
            return;
    }
    // A missing or damaged pack is logged by the text layer: texts stay empty.
    s_packsLoaded = TextLoadPacks(paths[0], paths[1], paths[2], LANGUAGE_TEXT_MASK);
}

void LanguageToggleAlternate() {
    const uint32_t language = LanguageGet() == 0 ? ConstGetDefaultLanguage() : 0;
    LanguageSetForUse(language, LANGUAGE_USE_TEXT, nullptr);
    TextSetLanguage(LanguageGet());
}

void LanguageSetVoiceMask(uint32_t mask) {
    s_voiceMask = mask;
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

uint32_t UiIsMouseSwapped() {
    return InputIsMouseSwapped() ? 1 : 0;
}

void UiSwapMouseButton(uint32_t state) {
    InputSetMouseSwapped(state != 0);
}

