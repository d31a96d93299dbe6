/*
 * Keeps the display order in one static array that LangInit and LangInitWith rewrite in place and
 * LangGetOrderedLanguage reads. Validation and name lookup do not use the array, so they work
 * before it is built.
 */
#include "Game/Lang/LangTable.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Content/ConstLang.h"

namespace {

constexpr uint32_t s_langEnumLUT[LANGUAGES] = {0, 1, 2, 3};
constexpr uint32_t LANG_NAME_TEXT_IDS[LANGUAGES] = {48848, 46731, 46746, 47403};
constexpr uint32_t LANG_NAME_TEXT_ID_OTHER = 209114;

uint32_t s_langOrdered[LANGUAGES] = {0, 1, 2, 3};

StartupExitFn LangStartup() {
    LangInit();
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_ITEM, "Game.Lang", LangStartup);

}  // namespace

void LangInitWith(uint32_t defaultLanguage) {
    // Stays 0 when no entry matches, so a default of 9 gives 0, 1, 2, 3.
    uint32_t first = 0;
    for (uint32_t i = 0; i < LANGUAGES; ++i) {
        if (s_langEnumLUT[i] == defaultLanguage) {
            first = i;
            break;
        }
    }
    uint32_t count = 0;
    s_langOrdered[count++] = s_langEnumLUT[first];
    // For default 3 the list starts with 3 and this loop adds 0, 1, 2. Skipping the first entry
    // avoids a duplicate and keeps count within LANGUAGES.
    for (uint32_t i = 0; i < LANGUAGES; ++i) {
        if (i != first)
            s_langOrdered[count++] = s_langEnumLUT[i];
    }
}

void LangInit() {
    LangInitWith(ConstGetDefaultLanguage());
}

uint32_t LangGetOrderedLanguage(uint32_t index) {
    ASSERTMSG(index < arrsize(s_langEnumLUT), "index < arrsize(s_langEnumLUT)");
    return s_langOrdered[index];
}

uint32_t LangValidateLanguage(uint32_t language) {
    if (LangIsValidLanguage(language))
        return language;
    const uint32_t user = ConstGetDefaultLanguage();
    return LangIsValidLanguage(user) ? user : 0;
}

uint32_t LangGetNameTextId(uint32_t language) {
    return language < LANGUAGES ? LANG_NAME_TEXT_IDS[language] : LANG_NAME_TEXT_ID_OTHER;
}
