#pragma once
// The languages of the client, one per use (text, audio), and the spread of
// a change to everything that depends on it; the temporary alternate text
// language; opening web links in the system's browser.

#include "Core/Basics/Types.h"

constexpr uint32_t LANGUAGE_USE_TEXT = 0;
constexpr uint32_t LANGUAGE_USE_VOICE = 1;
constexpr uint32_t LANGUAGE_USES = 2;
// No language chosen yet.
constexpr uint32_t LANGUAGE_NONE = 0xFFFFFFFFu;
// Text languages are below this; audio languages are the valid game
// languages (below 4).
constexpr uint32_t LANGUAGE_TEXT_LANGUAGES = 5;
// The error LanguageIsAvailable and LanguageTrySet write.
constexpr uint32_t LANGUAGE_ERROR_INVALID = 2;

// The language of a use, LANGUAGE_NONE before the first choice.
uint32_t LanguageGet(uint32_t use);
// 1 when the language is available for the use; else 0 and, when error is
// given, LANGUAGE_ERROR_INVALID there (0 on success).
int LanguageIsAvailable(uint32_t language, uint32_t use, uint32_t* error);
// LanguageSet when available, returning 1; else as LanguageIsAvailable.
int LanguageTrySet(uint32_t language, uint32_t use, uint32_t* error);
// Sets a use's language and tells the preferences, the text layer, the
// servers, the web links, the frame system (text) or the audio and
// cinematics (audio). Setting the current language again does nothing.
void LanguageSet(uint32_t language, uint32_t use);
// Shows the text in language 0 or the locale's language in turn, without
// touching the choice, the preferences, the servers or the audio.
void LanguageToggleAlternate();
// The locale's text language, and an audio language that follows it.
void LanguageSelectDefaults();
// Hands the text layer its data files.
void LanguageInit();

// The demo mode's language from the "demoLang" launch string: 3 for
// "german", 2 for "french", 1 for "korean" (in any case), else 0. Read once.
uint32_t UiGetDemoLanguage();
uint32_t UiDemoLanguageFromWord(const wchar* word);

// Test seams: the audio languages taken as available, bit n for language n
// (default 0xF: every valid one); forgetting both choices.
void LanguageSetVoiceMask(uint32_t mask);
void LanguageResetForTest();

// Web links: minimise the game window when a device exists, then open the
// numbered link of the web-link service, or an http or https address (no
// spaces or control characters; anything else is logged and refused).
// Nonzero when the browser was started.
int UiOpenWebLink(uint32_t linkId);
int UiOpenUrl(const char* address);
// Test seam: the opener of addresses (null restores the web-link service).
using UiOpenUrlFn = int (*)(const char* address);
void UiSetOpenUrlHandler(UiOpenUrlFn handler);
