/*
 * Checks server keys through their public functions: parsed text is turned back into text, and a
 * base entry is compared with variants of it. Two helpers build entries and narrow wide text, so
 * that results can be held against plain string literals.
 */
#include "Services/StsLib/StsServerEntry.h"

#include "Core/Basics/Str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Casts every character to one byte, which keeps ASCII text intact.
std::string Narrow(const wchar* text) {
    std::string out;
    for (const wchar* p = text; *p; ++p)
        out += static_cast<char>(*p);
    return out;
}

StsServerEntry Entry(const wchar* address, uint32_t productType = 0, uint32_t appIndex = 0, uint32_t deployment = 0,
                     uint32_t epoch = 0) {
    StsServerEntry entry{};
    // Not fatal, since a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(StsServerEntryParseAddress(&entry, address));
    entry.productType = productType;
    entry.appIndex = appIndex;
    entry.deployment = deployment;
    entry.epoch = epoch;
    return entry;
}

TEST(StsServerEntry, ParsesAddressesWithAndWithoutPorts) {
    struct Case {
        const wchar* text;
        int32_t length;
        int ok;
        const char* asText;
    };
    const Case cases[] = {
        {u"10.1.2.3", -1, 1, "10.1.2.3 0 0 0 0"},
        {u"10.1.2.3:6112", -1, 1, "10.1.2.3:6112 0 0 0 0"},
        // Port 9 is the parse's default and reads as no port.
        {u"10.1.2.3:9", -1, 1, "10.1.2.3 0 0 0 0"},
        {u"[::1]:443", -1, 1, "[::1]:443 0 0 0 0"},
        // The length cuts the text before the port.
        {u"10.1.2.3:6112", 8, 1, "10.1.2.3 0 0 0 0"},
        {u"portal.example", -1, 0, nullptr},
        {u"", -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        StsServerEntry entry{};
        // Fatal, because a wrong result leaves nothing meaningful to print. Refused texts skip the
        // comparison below, so their null asText is not read.
        ASSERT_EQ(c.ok, StsServerEntryParseAddress(&entry, c.text, c.length));
        if (!c.ok)
            continue;
        wchar text[128];
        StsServerEntryToText(text, 128, &entry);
        EXPECT_EQ(c.asText, Narrow(text));
    }
}

TEST(StsServerEntry, TextCarriesTheWordsAndExtra) {
    const StsServerEntry entry = Entry(u"192.168.0.7:6112", 400, 2, 17, 12345);
    wchar text[128];
    StsServerEntryToText(text, 128, &entry, 99);
    EXPECT_EQ("192.168.0.7:6112 400 2 17 12345 99", Narrow(text));
    StsServerEntryToText(text, 12, &entry);
    EXPECT_EQ("192.168.0.7", Narrow(text));
}

TEST(StsServerEntry, EqualityAndOrder) {
    const StsServerEntry base = Entry(u"10.0.0.5:6112", 1, 2, 3, 4);
    struct Case {
        const char* name;
        StsServerEntry other;
        int equal;
        int greater;  // other orders after base
    };
    // The address rows give the words values that point the other way, 0 for the higher address
    // and 9 for the lower, so they would fail if words were compared before addresses.
    const Case cases[] = {
        {"same", Entry(u"10.0.0.5:6112", 1, 2, 3, 4), 1, 0},
        {"higher address", Entry(u"10.0.0.6:6112", 0, 0, 0, 0), 0, 1},
        {"lower address", Entry(u"10.0.0.4:6112", 9, 9, 9, 9), 0, 0},
        {"other port", Entry(u"10.0.0.5:6113", 1, 2, 3, 4), 0, 1},
        {"product type", Entry(u"10.0.0.5:6112", 2, 2, 3, 4), 0, 1},
        {"app index", Entry(u"10.0.0.5:6112", 1, 1, 3, 4), 0, 0},
        {"deployment", Entry(u"10.0.0.5:6112", 1, 2, 4, 4), 0, 1},
        {"epoch", Entry(u"10.0.0.5:6112", 1, 2, 3, 5), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.equal, StsServerEntryEqual(&base, &c.other));
        EXPECT_EQ(c.greater, StsServerEntryGreater(&c.other, &base));
        // Unequal entries must order one way or the other, so swapping the arguments has to flip
        // the answer; equal ones must share a hash.
        if (c.equal)
            EXPECT_EQ(StsServerEntryHash(&base), StsServerEntryHash(&c.other));
        else
            EXPECT_EQ(!c.greater, StsServerEntryGreater(&base, &c.other));
    }
}

}  // namespace
