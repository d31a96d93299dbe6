/*
 * Drives the language table through the locale variables of the process. CLocale sets them for one
 * scope, LangInit rebuilds the order from them, and the checks read the result. The order is
 * global and stays after a test, so each test that reads it builds it first.
 */
#include "Game/Lang/LangTable.h"

#include "Core/Common/Startup.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets the locale variables for one test and puts them back after it.
class CLocale {
public:
    explicit CLocale(const char* lang) {
        // All three are cleared because LC_ALL and LC_MESSAGES take precedence over LANG and would
        // hide the value set below.
        for (const char* name : NAMES) {
            const char* value = getenv(name);
            // The "\x01" entry marks a variable that was not set, which must be told apart from
            // one set to an empty string when it is put back.
            m_saved.push_back(value ? std::string(value) : std::string("\x01"));
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    ~CLocale() {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i] == "\x01")
                unsetenv(NAMES[i]);
            else
                setenv(NAMES[i], m_saved[i].c_str(), 1);
        }
    }

private:
    static constexpr const char* NAMES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> m_saved;
};

TEST(LangTable, UserLanguageComesFirstThenTheOthersInTableOrder) {
    struct Case {
        const char* locale;
        uint32_t ordered[LANGUAGES];
    };
    const Case cases[] = {
        {"de_DE.UTF-8", {3, 0, 1, 2}},
        {"fr_CA", {2, 0, 1, 3}},
        // Neither German nor French: the first entry.
        {"en_GB.UTF-8", {0, 1, 2, 3}},
        {"es_ES", {0, 1, 2, 3}},
        {"C", {0, 1, 2, 3}},
        {"", {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the old values are back before the next case.
        CLocale locale(c.locale);
        LangInit();
        for (uint32_t i = 0; i < LANGUAGES; ++i)
            EXPECT_EQ(c.ordered[i], LangGetOrderedLanguage(i)) << c.locale << " entry " << i;
    }
    // A value outside the table counts as the first entry.
    LangInitWith(9);
    EXPECT_EQ(0u, LangGetOrderedLanguage(0));
    EXPECT_EQ(3u, LangGetOrderedLanguage(3));
}

TEST(LangTable, ValidationFallsBackToTheUserLanguage) {
    CLocale locale("fr_FR");
    EXPECT_EQ(1u, LangValidateLanguage(1));
    // 4 is the first value past the table, and the French locale makes the fallback 2.
    EXPECT_EQ(2u, LangValidateLanguage(4));
    EXPECT_EQ(2u, LangValidateLanguage(0xFFFFFFFFu));
    // Languages 4 and 5 both lie past the table and share the last text id.
    const uint32_t names[] = {48848, 46731, 46746, 47403, 209114, 209114};
    for (uint32_t language = 0; language < 6; ++language)
        EXPECT_EQ(names[language], LangGetNameTextId(language)) << language;
}

// The program's start-up orders the languages for the user's locale.
TEST(LangTableStartupDeathTest, IsBuiltAtStartUp) {
    CLocale locale("de_DE.UTF-8");
    // The first condition matches the array's static order, the second the German order of 3, then
    // 0.
    TestSupport::ExpectStartUpBuilds([] { return LangGetOrderedLanguage(0) == 0; },
                                     [] { return LangGetOrderedLanguage(0) == 3 && LangGetOrderedLanguage(1) == 0; });
}

TEST(LangTableDeathTest, IndexPastTheTableAsserts) {
    EXPECT_DEATH(LangGetOrderedLanguage(LANGUAGES), "index < arrsize\\(s_langEnumLUT\\)");
}

}  // namespace
