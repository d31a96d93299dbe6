/*
 * Checks the exact text of formatted names, the cut in a short buffer and the assertion on a bad
 * base index.
 */
#include "Services/DnsName/DnsName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps the low byte of each character, enough for the ASCII names used here.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

TEST(DnsNameTest, Format) {
    // The bases are process-wide, so they are set before the table of cases uses them.
    DnsNameSetBase(DNS_NAME_BASE_GAME, "game.test");
    DnsNameSetBase(DNS_NAME_BASE_PORTAL, "portal.test");
    struct Case {
        uint32_t base;
        const char16_t* service;
        uint32_t number, region;
        const char* expected;
    };
    // Region 0 is printed like any other number; only region 1 is left out.
    const Case cases[] = {
        {0, u"auth", 3, 1, "auth3.game.test."},
        {0, u"auth", 3, 2, "auth3.2.game.test."},
        {0, u"assetcdn", 0, 104, "assetcdn.104.game.test."},
        {0, u"assetcdn", 0, 1, "assetcdn.game.test."},
        {1, u"cligate", 0, 104, "cligate.104.portal.test."},
        {0, u"File", 12, 0, "File12.0.game.test."},
        // The region part holds at most four digits.
        {0, u"auth", 1, 123456, "auth1.1234.game.test."},
    };
    for (const Case& c : cases) {
        wchar name[100];
        DnsNameFormat(c.base, c.service, c.number, c.region, 100, name);
        EXPECT_EQ(Narrow(name), c.expected);
    }
    // A short buffer is cut and still terminated.
    wchar shortName[8];
    // Eight characters hold seven of "auth3.2.game.test." and the terminator.
    DnsNameFormat(0, u"auth", 3, 2, 8, shortName);
    EXPECT_EQ(Narrow(shortName), "auth3.2");
}

TEST(DnsNameDeathTest, BaseIndexAboveOne) {
    wchar name[100];
    // 2 is the first index past the table; the assertion fires before any base is read, so none
    // has to be set.
    EXPECT_DEATH(DnsNameFormat(2, u"auth", 0, 1, 100, name),
                 "static_cast<unsigned>\\(dnsBase\\) < arrsize\\(s_dnsBaseNames\\)");
}

}  // namespace
