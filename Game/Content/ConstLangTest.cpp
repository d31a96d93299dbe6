/*
 * Checks the mapping from locale names to text language and code-page class. The language cases go
 * through the environment, with a helper that sets the three variables, asks for the language and
 * puts the old values back. The code-page cases pass the locale name directly and need no
 * environment.
 */
#include "Game/Content/ConstLang.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Runs the lookup with the locale variables set as given (null unsets).
uint32_t LanguageFor(const char* all, const char* messages, const char* lang) {
    // The names, the values and the two saved arrays share one index, so their order must match.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* values[] = {all, messages, lang};
    // The old values are copied because a later setenv can invalidate what getenv returned. The
    // separate flags tell a variable that was unset from one that was empty, which a blank string
    // alone could not.
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* old = getenv(names[i]);
        had[i] = old != nullptr;
        if (old)
            saved[i] = old;
        if (values[i])
            setenv(names[i], values[i], 1);
        else
            unsetenv(names[i]);
    }
    // The result waits in a local until the environment is restored, so the caller's checks run
    // with the original variables.
    const uint32_t language = ConstGetDefaultLanguage();
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
    return language;
}

}  // namespace

TEST(ConstLangTest, DefaultLanguageFromLocale) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        uint32_t language;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", CONST_LANGUAGE_GERMAN},
        {nullptr, nullptr, "fr_CA", CONST_LANGUAGE_FRENCH},
        {nullptr, nullptr, "fr", CONST_LANGUAGE_FRENCH},
        {nullptr, nullptr, "en_US.UTF-8", CONST_LANGUAGE_ENGLISH},
        {nullptr, nullptr, "fry_NL", CONST_LANGUAGE_ENGLISH},  // Frisian, not French
        {nullptr, nullptr, nullptr, CONST_LANGUAGE_ENGLISH},
        {nullptr, "de_AT", "fr_FR", CONST_LANGUAGE_GERMAN},    // LC_MESSAGES before LANG
        {"fr_BE", "de_AT", "en_GB", CONST_LANGUAGE_FRENCH},    // LC_ALL before both
        {"", nullptr, "de_CH", CONST_LANGUAGE_GERMAN},         // empty values are skipped
        {nullptr, nullptr, "de.UTF-8", CONST_LANGUAGE_GERMAN},  // a codeset without a territory
        {nullptr, nullptr, "fr@euro", CONST_LANGUAGE_FRENCH},   // a modifier
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.language, LanguageFor(c.all, c.messages, c.lang)) << (c.lang ? c.lang : "(none)");
}

// "de_DE" has no codeset and falls to class 1, "@euro" is cut off before the comparison, and
// TIS-620 is a codeset outside the table, hence 0.
TEST(ConstLangTest, CodePageClassFromTheLocalesCodeset) {
    struct Case {
        const char* locale;
        uint32_t codePageClass;
    } cases[] = {
        {"de_DE.UTF-8", 1}, {"fr_FR.utf8", 1},  {"de_DE", 1},         {"de_DE.ISO-8859-15@euro", 1},
        {"ko_KR.EUC-KR", 2}, {"zh_TW.Big5", 3}, {"zh_CN.GB18030", 4}, {"ja_JP.eucJP", 5},
        {"pl_PL.ISO-8859-2", 6}, {"ru_RU.KOI8-R", 7}, {"C", 0},       {"POSIX", 0},
        {"", 0},            {"th_TH.TIS-620", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.codePageClass, ConstCodePageClassOfLocale(c.locale)) << c.locale;
    // Null is accepted by both lookups and gives their fallback values.
    EXPECT_EQ(CONST_LANGUAGE_ENGLISH, ConstLanguageOfLocale(nullptr));
    EXPECT_EQ(0u, ConstCodePageClassOfLocale(nullptr));
}

// Every codeset the lookup knows, under the Windows code page's name and
// its other names, and one longer than the codeset buffer.
TEST(ConstLangTest, EveryKnownCodesetHasItsCodePagesClass) {
    // "ISO_8859-15" and "SHIFT_JIS" show that underscores are dropped like hyphens. The long name
    // has 36 letters, of which the lookup keeps 31, and must still match nothing.
    const struct {
        uint32_t codePageClass;
        std::initializer_list<const char*> codesets;
    } classes[] = {
        {1, {"CP1252", "UTF-8", "ISO-8859-1", "ISO_8859-15"}},
        {2, {"CP949", "EUC-KR"}},
        {3, {"CP950", "BIG5", "BIG5-HKSCS"}},
        {4, {"CP936", "GB2312", "GBK", "GB18030"}},
        {5, {"CP932", "EUC-JP", "SJIS", "SHIFT_JIS"}},
        {6, {"CP1250", "ISO-8859-2"}},
        {7, {"CP1251", "ISO-8859-5", "KOI8-R", "KOI8-U"}},
        {0, {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", "CP1253"}},
    };
    for (const auto& c : classes) {
        for (const char* codeset : c.codesets) {
            // The language and territory are made up, so only the codeset can decide the class.
            const std::string locale = std::string("xx_YY.") + codeset;
            EXPECT_EQ(c.codePageClass, ConstCodePageClassOfLocale(locale.c_str())) << locale;
        }
    }
}
