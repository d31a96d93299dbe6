/*
 * Pins the embedded start-up texts, the two configurable web addresses and the program's identity
 * to expected values. Passing the code page class and language to ConstGetTextEmbFor keeps those
 * results independent of the system the test runs on. The web address test changes settings shared
 * by the whole process and clears them before it ends.
 */
#include "Game/Content/Const.h"

#include "Core/Basics/Str.h"
#include "Game/Content/ConstLang.h"
#include "Game/Content/ConstProgram.h"
#include "Services/CrashDialog/CrashDialogTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the printf placeholders in order ("%u", "%S", ...).
std::string Placeholders(const char* text) {
    // Takes the character after each percent sign, so "Downloading %u.%uMB (%uKB/sec)" gives
    // "uuu".
    std::string found;
    for (const char* c = text; *c; ++c) {
        // The c[1] test keeps a lone percent sign at the end of the text from stepping past the
        // terminator.
        if (*c == '%' && c[1]) {
            found += c[1];
            ++c;
        }
    }
    return found;
}

}  // namespace

TEST(ConstTextEmbTest, CrashDialogAndErrorBoxTexts) {
    for (uint32_t i = 0; i < TEXTEMB_CRASH_DIALOG_COUNT; ++i)
        EXPECT_STREQ(ERROR_CRASH_DIALOG_DEFAULT_TEXTS[i],
                     ConstGetTextEmbFor(TEXTEMB_CRASH_DIALOG_FIRST + i, CONST_CODE_PAGE_WESTERN, CONST_LANGUAGE_ENGLISH))
            << i;
    EXPECT_STREQ("Velgrimmar", ConstGetTextEmbFor(TEXTEMB_ERROR_TITLE, 1, CONST_LANGUAGE_ENGLISH));
    // The last id must reach the last row; a row added or dropped without its id would shift this
    // text.
    EXPECT_NE(nullptr, StrStr(ConstGetTextEmbFor(TEXTEMBS - 1, 1, 0), "previous video settings"));
}

TEST(ConstTextEmbTest, EveryLanguageHasEveryTextWithTheSamePlaceholders) {
    for (uint32_t id = 0; id < TEXTEMBS; ++id) {
        const char* english = ConstGetTextEmbFor(id, CONST_CODE_PAGE_WESTERN, CONST_LANGUAGE_ENGLISH);
        ASSERT_NE(nullptr, english) << id;
        // Both addresses are settings and may be empty, so the length and placeholder checks do
        // not apply.
        if (id == TEXTEMB_WEB_SITE || id == TEXTEMB_SUPPORT_SITE)
            continue;
        EXPECT_NE(0u, StrLen(english)) << id;
        for (uint32_t language : {CONST_LANGUAGE_FRENCH, CONST_LANGUAGE_GERMAN}) {
            const char* text = ConstGetTextEmbFor(id, CONST_CODE_PAGE_WESTERN, language);
            ASSERT_NE(nullptr, text) << id;
            EXPECT_NE(0u, StrLen(text)) << id;
            // A dropped or swapped placeholder would make the formatting read its arguments
            // wrongly.
            EXPECT_EQ(Placeholders(english), Placeholders(text)) << id << " " << language;
        }
    }
}

TEST(ConstTextEmbTest, FrenchAndGermanOnlyUnderTheWesternClass) {
    struct Case {
        uint32_t codePageClass, language;
        const char* text17;
    };
    const Case cases[] = {
        {1, CONST_LANGUAGE_GERMAN, "Lade %u.%u MB herunter (%u KB/Sek.)"},
        {1, CONST_LANGUAGE_FRENCH, "Téléchargement de %u,%u Mo (%u Ko/sec)"},
        {1, CONST_LANGUAGE_ENGLISH, "Downloading %u.%uMB (%uKB/sec)"},
        {6, CONST_LANGUAGE_GERMAN, "Downloading %u.%uMB (%uKB/sec)"},  // central European: English
        {5, CONST_LANGUAGE_FRENCH, "Downloading %u.%uMB (%uKB/sec)"},
        {2, CONST_LANGUAGE_KOREAN, "Downloading %u.%uMB (%uKB/sec)"},  // a Korean system gets English
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text17, ConstGetTextEmbFor(17, c.codePageClass, c.language)) << c.codePageClass;
    for (uint32_t language : {CONST_LANGUAGE_ENGLISH, CONST_LANGUAGE_FRENCH, CONST_LANGUAGE_GERMAN}) {
        const char* ok = ConstGetTextEmbFor(13, 1, language);
        // EXPECT_EQ on char pointers compares addresses: the OK rows must share one string, not
        // just equal text.
        EXPECT_EQ(ok, ConstGetTextEmbFor(33, 1, language));
        EXPECT_EQ(ok, ConstGetTextEmbFor(TEXTEMB_OK, 1, language));
        EXPECT_STREQ(ok, "OK");
    }
    EXPECT_STREQ("VELGRIMMAR", ConstGetTextEmbFor(27, 1, CONST_LANGUAGE_GERMAN));
    EXPECT_STREQ("C:\\Programme", ConstGetTextEmbFor(35, 1, CONST_LANGUAGE_GERMAN));
    EXPECT_STREQ("Lade %u KB herunter (%u KB/Sek.)", ConstGetTextEmbFor(18, 1, CONST_LANGUAGE_GERMAN));
}

TEST(ConstTextEmbTest, WebAddressesAreSettings) {
    EXPECT_STREQ("", ConstGetTextEmb(TEXTEMB_WEB_SITE)) << "not configured";
    ConstSetWebAddresses("https://www.example.org/", "https://support.example.org/");
    EXPECT_STREQ("https://www.example.org/", ConstGetTextEmbFor(TEXTEMB_WEB_SITE, 1, CONST_LANGUAGE_GERMAN));
    EXPECT_STREQ("https://support.example.org/", ConstGetTextEmb(TEXTEMB_SUPPORT_SITE));
    // This many characters leave no room for the terminator, so the first address keeps its
    // earlier value, while the null second one is cleared.
    ConstSetWebAddresses(std::string(CONST_WEB_ADDRESS_BYTES, 'x').c_str(), nullptr);
    EXPECT_STREQ("https://www.example.org/", ConstGetTextEmb(TEXTEMB_WEB_SITE)) << "too long: refused";
    EXPECT_STREQ("", ConstGetTextEmb(TEXTEMB_SUPPORT_SITE));
    // The settings outlive this test, so both are cleared for the "not configured" check of a
    // repeated run.
    ConstSetWebAddresses(nullptr, nullptr);
}

TEST(ConstTextEmbDeathTest, IdPastTheTableAsserts) {
    EXPECT_DEATH(ConstGetTextEmb(TEXTEMBS), "textEmb < TEXTEMBS");
}

TEST(ConstProgramTest, Identity) {
    EXPECT_EQ(ConstGetProgramId(), 104u);
    EXPECT_EQ(std::u16string(ConstGetProgramName()), u"VlmDemo");
    EXPECT_EQ(std::u16string(ConstGetProgramTitle()), u"Velgrimmar 2 Demo");
    EXPECT_EQ(std::u16string(ConstGetProductCode()), u"Vlm");
}
