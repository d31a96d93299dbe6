/*
 * Checks how addresses are built, encoded and opened. The language, scheme and hosts are global
 * settings, so the UrlTest fixture sets language 0 before each of its tests and puts the scheme
 * and hosts back afterwards. It also swaps the shell launcher for a recorder, which turns an
 * opened address into an entry of s_launches that the test can compare. Misuse is checked by death
 * tests that match the text of the failed assertion, so rewording an assertion's condition breaks
 * them.
 */
#include "Services/Url/Url.h"

#include "Kits/Window/ShellLaunch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One argument list for each launch, held as string copies so that nothing depends on the
// launcher's pointers after the call.
std::vector<std::vector<std::string>> s_launches;
int RecordingLauncher(const char* const* argv) {
    std::vector<std::string> args;
    // The list ends at a null pointer, and the program name is its first entry.
    for (; *argv; ++argv)
        args.emplace_back(*argv);
    s_launches.push_back(args);
    return 1;
}

class UrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_launches.clear();
        WindowSetShellLauncher(RecordingLauncher);
        // TearDown does not reset the language, so this line is what keeps a test from inheriting
        // German from the one before.
        UrlSetLanguage(0);
    }
    void TearDown() override {
        WindowSetShellLauncher(nullptr);
        // Null brings back the defaults; without these calls a changed host would leak into the
        // next test's expected addresses.
        UrlSetScheme(nullptr);
        UrlSetWebHost(nullptr);
        UrlSetWikiHost(nullptr);
        UrlSetPartnerHost(nullptr);
    }
    // chars must stay at or below 256, the size of the local buffer; smaller values serve to test
    // cutting.
    static std::string Build(uint32_t urlId, const char* pageName = "", uint32_t chars = 256) {
        char buffer[256];
        UrlBuild(urlId, pageName, chars, buffer);
        return buffer;
    }
};

TEST_F(UrlTest, AddressesFollowTheKindAndTheLanguage) {
    struct Case {
        int32_t language;
        uint32_t urlId;
        const char* pageName;
        const char* expect;
    };
    // Support pages get a language suffix except in language 0, news pages name the language even
    // when it is "en", and wiki pages ignore it. The id in a news query is not the urlId: 13 gives
    // id=2 and 14 gives id=1.
    const Case cases[] = {
        {0, 7, "", "https://www.velgrimmar2.com/support/hardware-failure.html"},
        {3, 7, "", "https://www.velgrimmar2.com/support/hardware-failure-de.html"},
        {1, 1, "", "https://www.velgrimmar2.com/support/3d-init-failure-kr.html"},
        {2, 11, "", "https://www.velgrimmar2.com/support/update-notes-fr.html"},
        {2, 13, "", "https://www.velgrimmar2.com/herald/default.php?id=2&lang=fr"},
        {0, 14, "", "https://www.velgrimmar2.com/herald/default.php?id=1&lang=en"},
        {1, 15, "", "https://www.velgrimmar2.com/herald/default.php?id=3&lang=kr"},
        {3, 12, "", "https://wiki.velgrimmar2.com/wiki/Main_Page"},
        {0, 12, "Some_Page", "https://wiki.velgrimmar2.com/wiki/Some_Page"},
        // Literal addresses do not follow the language.
        {3, 16, "", "https://www.velgrimmar2.com/support/account_create-chs.html"},
        {0, 26, "", "https://www.velgrimmar2.com/support/account_edit_password-cht.html"},
        {0, 27, "", "https://service.velgrimmar2-partner.com/serviceCenter/ebox.asp"},
    };
    for (const Case& c : cases) {
        UrlSetLanguage(c.language);
        EXPECT_EQ(Build(c.urlId, c.pageName), c.expect) << "id " << c.urlId << " language " << c.language;
    }
}

TEST_F(UrlTest, EveryIdBuildsAnHttpsAddress) {
    // Starts at 1 because URL_ID_NONE asserts. rfind with position 0 can match only at the start,
    // which makes it a prefix test.
    for (uint32_t id = 1; id < URL_IDS; ++id)
        EXPECT_EQ(Build(id).rfind("https://", 0), 0u) << "id " << id;
}

TEST_F(UrlTest, AnUnknownLanguageIsEnglish) {
    for (int32_t language : {4, -1, 1000}) {
        // German goes first, so a call that merely ignored the unknown value would leave 3 behind
        // and fail.
        UrlSetLanguage(3);
        UrlSetLanguage(language);
        EXPECT_EQ(UrlGetLanguage(), 0);
        EXPECT_EQ(Build(7), "https://www.velgrimmar2.com/support/hardware-failure.html");
    }
}

TEST_F(UrlTest, AddressesAreCutAtTheBufferEnd) {
    EXPECT_EQ(Build(7, "", 13), "https://www.");
    EXPECT_EQ(Build(7, "", 1), "");
}

TEST_F(UrlTest, SchemeAndHostsAreSettings) {
    EXPECT_EQ(UrlSetScheme("http://"), 1);
    EXPECT_EQ(UrlSetWebHost("www.example.org:8080"), 1);
    EXPECT_EQ(UrlSetWikiHost("wiki.example.org"), 1);
    EXPECT_EQ(UrlSetPartnerHost("partner.example.org"), 1);
    EXPECT_EQ(Build(7), "http://www.example.org:8080/support/hardware-failure.html");
    EXPECT_EQ(Build(12), "http://wiki.example.org/wiki/Main_Page");
    EXPECT_EQ(Build(27), "http://partner.example.org/serviceCenter/ebox.asp");

    // Nothing but a web scheme and a plain host name is taken.
    for (const char* scheme : {"ftp://", "file://", "javascript:", "", "HTTPS://x"})
        EXPECT_EQ(UrlSetScheme(scheme), 0) << scheme;
    // The faults in turn: no name, a path, a blank, a port without digits, a port without a name,
    // a letter in the port, a user part and a query.
    for (const char* host : {"", "evil.org/@x", "a b", "x.org:", ":80", "x.org:8o", "user@x.org", "x.org?q"})
        EXPECT_EQ(UrlSetWebHost(host), 0) << host;
    // One character over the limit of 127.
    EXPECT_EQ(UrlSetWebHost(std::string(128, 'a').c_str()), 0);
    // The host set at the top is still in force, so the refused calls changed nothing.
    EXPECT_EQ(Build(7), "http://www.example.org:8080/support/hardware-failure.html");

    // Null restores the defaults.
    UrlSetScheme(nullptr);
    UrlSetWebHost(nullptr);
    EXPECT_EQ(Build(7), std::string(URL_DEFAULT_SCHEME) + URL_DEFAULT_WEB_HOST + "/support/hardware-failure.html");
}

TEST_F(UrlTest, WikiSearchEncodesTheText) {
    char buffer[256];
    UrlBuildWikiSearch(u"a b&c", sizeof(buffer), buffer);
    EXPECT_STREQ(buffer, "https://wiki.velgrimmar2.com/wiki/?search=a+b%26c");
    // U+00E9 is the two bytes C3 A9 in UTF-8, hence two encodings for one character.
    UrlBuildWikiSearch(u"Caf\u00e9-1.0", sizeof(buffer), buffer);
    EXPECT_STREQ(buffer, "https://wiki.velgrimmar2.com/wiki/?search=Caf%C3%A9%2D1%2E0");
}

TEST(UrlEncodeTest, EncodingsAreWrittenWholeOrNotAtAll) {
    struct Case {
        const char* src;
        uint32_t chars;
        const char* expect;
    };
    // An encoding needs three characters plus room for the terminator: "a&" takes 1 + 3 + 1 = 5,
    // so 4 keeps only "a". "&&" would take 7, so 6 keeps one "%26".
    const Case cases[] = {
        {"a b&c", 64, "a+b%26c"},
        {"Az09_", 64, "Az09_"},
        // The ends of each kept range, and the bytes just outside them.
        {"AZaz09_@[`{/:", 64, "AZaz09_%40%5B%60%7B%2F%3A"},
        {"-.~/\x7f\x80\xff", 64, "%2D%2E%7E%2F%7F%80%FF"},
        {"abc", 4, "abc"},
        {"abc", 3, "ab"},
        {"a&", 4, "a"},  // "%26" does not fit before the terminator
        {"a&", 5, "a%26"},
        {"&&", 6, "%26"},
        {"abc", 1, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // Filled with a visible character so that a leftover zero cannot stand in for a missing
        // terminator.
        memset(buffer, 'x', sizeof(buffer));
        UrlEncode(buffer, c.src, c.chars);
        EXPECT_STREQ(buffer, c.expect) << c.src << " in " << c.chars;
    }
    EXPECT_EQ(UrlEncodedSize("abc"), 10u);
    EXPECT_EQ(UrlEncodedSize(""), 1u);
    // The worst case fits the size it asks for.
    char buffer[16];
    // Five characters ask for 3 x 5 + 1 = 16, exactly the size of the array.
    UrlEncode(buffer, "&&&&&", UrlEncodedSize("&&&&&"));
    EXPECT_STREQ(buffer, "%26%26%26%26%26");
}

TEST_F(UrlTest, OpenHandsTheAddressToTheOpenerAsOneArgument) {
    UrlSetLanguage(3);
    EXPECT_EQ(UrlOpen(7), 1);
    // The scheme is matched without regard to case, and the blank and semicolon arrive unchanged
    // inside one argument.
    EXPECT_EQ(UrlOpenText("HTTP://example.org/a b;c"), 1);
    EXPECT_EQ(UrlOpenWide(u"https://example.org/\u00fc"), 1);
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(s_launches.size(), 3u);
    EXPECT_EQ(s_launches[0],
              (std::vector<std::string>{"xdg-open", "https://www.velgrimmar2.com/support/hardware-failure-de.html"}));
    EXPECT_EQ(s_launches[1], (std::vector<std::string>{"xdg-open", "HTTP://example.org/a b;c"}));
    EXPECT_EQ(s_launches[2], (std::vector<std::string>{"xdg-open", "https://example.org/\xc3\xbc"}));
}

TEST_F(UrlTest, OnlyWebAddressesAreOpened) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-new-window", "/usr/bin/xterm",
                            "httpx://example.org", "http:/example.org", "mailto:a@b"})
        EXPECT_EQ(UrlOpenText(url), 0) << url;
    EXPECT_EQ(UrlOpenWide(u"file:///etc/passwd"), 0);
    // The refusal has to come before the launcher is called, not just show in the result.
    EXPECT_TRUE(s_launches.empty());
}

using UrlDeathTest = UrlTest;

// EXPECT_DEATH runs its statement in a child process and matches the error output as a regular
// expression, which is why the parentheses and brackets are escaped.
TEST_F(UrlDeathTest, MisuseIsAnAssertion) {
    char buffer[64];
    EXPECT_DEATH(UrlBuild(URL_ID_NONE, "", 64, buffer), "urlId != URL_ID_NONE");
    EXPECT_DEATH(UrlBuild(URL_IDS, "", 64, buffer), "urlId < arrsize\\(s_urls\\)");
    EXPECT_DEATH(UrlBuild(7, nullptr, 64, buffer), "pageName");
    EXPECT_DEATH(UrlBuild(7, "", 0, buffer), "chars > 0");
    EXPECT_DEATH(UrlBuild(7, "", 64, nullptr), "buffer");
    // With two faults at once the first check in order speaks: the id's
    // range, the page name, the size, the buffer.
    EXPECT_DEATH(UrlBuild(URL_IDS, nullptr, 64, buffer), "urlId < arrsize\\(s_urls\\)");
    EXPECT_DEATH(UrlBuild(7, nullptr, 0, buffer), "pageName");
    EXPECT_DEATH(UrlBuild(7, "", 0, nullptr), "chars > 0");
    // One id for each kind that takes no page name: support, news and literal address.
    for (uint32_t id : {7u, 13u, 16u})
        EXPECT_DEATH(UrlBuild(id, "page", 64, buffer), "!pageName\\[0\\]");
    EXPECT_DEATH(UrlBuildWikiSearch(u"", 64, buffer), "searchText\\[0\\]");
    EXPECT_DEATH(UrlEncode(buffer, "a", 0), "chars");
    EXPECT_DEATH(UrlOpenText(""), "url\\[0\\]");
    EXPECT_DEATH(UrlOpenWide(u""), "url\\[0\\]");
}

// Uses no fixture, since UrlTest's SetUp would set a language and the first two assertions would
// then not fire.
TEST(UrlLanguageDeathTest, LanguageDependentAddressesNeedTheLanguageSet) {
    // A fresh process has no language yet: news and support pages need
    // one, the wiki does not.
    auto build = [](uint32_t id) {
        char buffer[256];
        UrlBuildPlain(id, sizeof(buffer), buffer);
        // The wiki address builds without an assertion, so the process must print its result and
        // end itself to satisfy EXPECT_DEATH.
        if (id == 12) {
            fprintf(stderr, "built %s\n", buffer);
            abort();
        }
    };
    EXPECT_DEATH(build(13), "LANGUAGE_INVALID != language");
    EXPECT_DEATH(build(1), "LANGUAGE_INVALID != language");
    EXPECT_DEATH(build(12), "built https://wiki");
}

}  // namespace
