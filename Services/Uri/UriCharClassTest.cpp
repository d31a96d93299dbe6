#include "Services/Uri/UriCharClass.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The classes of RFC 3986, written out one character at a time.
uint8_t Expected(int ch) {
    const bool alnum = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (alnum || (ch && std::strchr("-._~", ch)))
        return 0x19;
    if (ch == '+')
        return 0x0C;
    if (ch && std::strchr("!$&'()*,;=", ch))
        return 0x1C;
    if (ch == ':' || ch == '@')
        return 0x1A;
    if (ch == '/' || ch == '?')
        return 0x12;
    if (ch == '#' || ch == '[' || ch == ']')
        return 0x02;
    return 0;
}

TEST(UriCharClassTest, EveryCharacterHasItsClasses) {
    for (int ch = 0; ch < 256; ++ch)
        EXPECT_EQ(URI_CHAR_CLASS[ch], Expected(ch)) << "character " << ch;
}

TEST(UriCharClassTest, PathAndQueryDiffer) {
    // A plus sign stands in a path but is always encoded in a query; a slash
    // the other way round.
    static_assert(UriCharClass('+') & URI_CHAR_PATH);
    static_assert(!(UriCharClass('+') & URI_CHAR_QUERY));
    static_assert(UriCharClass('/') & URI_CHAR_QUERY);
    static_assert(!(UriCharClass('/') & URI_CHAR_PATH));
    for (char ch : {' ', '%', '"', '\x80', '\xFF'})
        EXPECT_EQ(UriCharClass(ch), 0) << static_cast<int>(ch);
}

}  // namespace
