#pragma once
// The default text language and the code-page class; the key tables are
// in ConstKeys.h.

#include "Core/Basics/Types.h"

// Text languages.
constexpr uint32_t CONST_LANGUAGE_ENGLISH = 0;
constexpr uint32_t CONST_LANGUAGE_KOREAN = 1;
constexpr uint32_t CONST_LANGUAGE_FRENCH = 2;
constexpr uint32_t CONST_LANGUAGE_GERMAN = 3;

// The default text language from the user's locale (LC_ALL, else
// LC_MESSAGES, else LANG): German gives 3, French 2, anything else 0.
uint32_t ConstGetDefaultLanguage();

// The default text language of a locale name ("de_DE.UTF-8").
uint32_t ConstLanguageOfLocale(const char* locale);

// Code-page classes: 1 western (the UTF-8 locales and ISO-8859-1/15), 2
// Korean, 3 traditional Chinese, 4 simplified Chinese, 5 Japanese, 6
// central European, 7 Cyrillic, 0 any other.
constexpr uint32_t CONST_CODE_PAGE_OTHER = 0;
constexpr uint32_t CONST_CODE_PAGE_WESTERN = 1;
// The class of the user's locale (as ConstGetDefaultLanguage reads it).
uint32_t ConstGetCodePageClass();
// The class of a locale name by its codeset (after ".", before "@"); a name
// without a codeset is ISO-8859-1, "C" and "POSIX" are ASCII (class 0).
uint32_t ConstCodePageClassOfLocale(const char* locale);

#include "Game/Content/ConstKeys.h"
