/*
 * Derives the default text language and the code-page class from a locale name. The two getters
 * read the name from the environment on every call and pass it to the OfLocale functions, which
 * work on their argument alone. The language depends on the first two letters, the class on the
 * codeset after the dot.
 */
#include "Game/Content/ConstLang.h"

#include "Core/Basics/Str.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// An empty variable counts as unset, and the result is never null. The pointer refers to the
// environment, so use it before any variable changes.
const char* LocaleName() {
    static const char* const s_names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : s_names) {
        const char* value = getenv(name);
        if (value && value[0])
            return value;
    }
    return "";
}

}  // namespace

uint32_t ConstGetDefaultLanguage() {
    return ConstLanguageOfLocale(LocaleName());
}

uint32_t ConstLanguageOfLocale(const char* locale) {
    if (!locale)
        return CONST_LANGUAGE_ENGLISH;
    // The primary language is the part before '_', '.' or '@'.
    auto is = [locale](const char* code) {
        // The tests run left to right and stop at the terminator, so a one-letter name is not read
        // past its end.
        return locale[0] == code[0] && locale[1] == code[1] &&
               (locale[2] == 0 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
    };
    if (is("de"))
        return CONST_LANGUAGE_GERMAN;
    if (is("fr"))
        return CONST_LANGUAGE_FRENCH;
    return CONST_LANGUAGE_ENGLISH;
}

uint32_t ConstGetCodePageClass() {
    return ConstCodePageClassOfLocale(LocaleName());
}

uint32_t ConstCodePageClassOfLocale(const char* locale) {
    // An empty name must leave here, or the missing dot below would make it western.
    if (!locale || !locale[0] || !strcmp(locale, "C") || !strcmp(locale, "POSIX"))
        return CONST_CODE_PAGE_OTHER;
    const char* dot = strchr(locale, '.');
    if (!dot)
        return CONST_CODE_PAGE_WESTERN;  // the default codeset, ISO-8859-1
    // The codeset, upper case, without '-' and '_'.
    char codeset[32];
    uint32_t n = 0;
    // Keeps at most 31 characters plus the terminator; "de_DE.ISO-8859-15@euro" becomes
    // "ISO885915".
    for (const char* c = dot + 1; *c && *c != '@' && n + 1 < sizeof(codeset); ++c) {
        if (*c != '-' && *c != '_')
            codeset[n++] = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    }
    codeset[n] = 0;
    static const struct {
        const char* codeset;
        uint32_t codePageClass;
    } s_classes[] = {
        {"UTF8", 1},      {"ISO88591", 1}, {"ISO885915", 1}, {"CP1252", 1}, {"EUCKR", 2},  {"CP949", 2},
        {"BIG5", 3},      {"BIG5HKSCS", 3}, {"CP950", 3},    {"GB2312", 4}, {"GBK", 4},    {"GB18030", 4},
        {"CP936", 4},     {"EUCJP", 5},    {"SJIS", 5},      {"SHIFTJIS", 5}, {"CP932", 5}, {"ISO88592", 6},
        {"CP1250", 6},    {"ISO88595", 7}, {"KOI8R", 7},     {"KOI8U", 7},  {"CP1251", 7},
    };
    for (const auto& entry : s_classes) {
        // Compares whole strings, so table entries must be spelled in the folded form.
        if (!strcmp(codeset, entry.codeset))
            return entry.codePageClass;
    }
    return CONST_CODE_PAGE_OTHER;
}
