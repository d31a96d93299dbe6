/*
 * Runs tables of texts through token packing, unpacking, joining and the short-token conversions,
 * and compares the results. Small helpers turn the buffer-writing functions into ones that return
 * strings. Many expected tokens are themselves packed from a simpler text, with the number put in
 * by NUMBER, so those rows rest on the few that are given as plain values. Separate tests cover
 * cut buffers, the shared static buffer and the assertions.
 */
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The size may be lowered to test cuts but must not exceed the 64 places of the buffer.
std::string ToText(uint64_t token, uint32_t size = 64) {
    char buffer[64];
    TokenToString(token, buffer, size);
    return buffer;
}

// The return builds a std::u16string straight from the buffer, which requires wchar to be
// char16_t.
std::u16string ToTextW(uint64_t token) {
    wchar buffer[64];
    TokenToStringW(token, buffer, 64);
    return buffer;
}

// Seven letters and the terminator need 8 places, so the default size never cuts.
std::string ShortToText(uint32_t token, uint32_t size = 16) {
    char buffer[16];
    ShortTokenToString(token, buffer, size);
    return buffer;
}

// Widens character by character without decoding, which is right for ASCII, and the case texts
// passed here are ASCII.
std::u16string Widen(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

// Places n in the number bits, 60 to 63; n must be at most 15, as higher bits would be shifted
// out.
constexpr uint64_t NUMBER(uint64_t n) {
    return n << TOKEN_NUMBER_SHIFT;
}

// Packed at compile time, as start-up constants are.
static_assert(TokenFromStringA("abc") == 0xC41);
static_assert(TokenFromString(u"run99") == (TokenFromStringA("run") | NUMBER(3)));

TEST(TokenTest, PacksLettersAndNumber) {
    struct Case {
        const char* text;
        uint64_t token;
    };
    // "abc" packs as 1 + 2 * 32 + 3 * 1024 = 3137, which is 0xC41.
    const Case cases[] = {
        {"abc", 0xC41},
        {"Abc", 0xC41},
        {"abc1", 0xC41},  // one digit is not a number and packs as code 0
        {"abc01", 0xC41 | NUMBER(1)},
        {"run99", TokenFromStringA("run") | NUMBER(3)},  // only the low 4 bits of 99
        {"z", 26},
        {"_a", uint64_t{1} << 5},
        {"12", NUMBER(12)},
        {"7", 0},
        {"", 0},
        {"abcdefghijklmnop", TokenFromStringA("abcdefghijkl")},
        {"abcdefghijklmn05", TokenFromStringA("abcdefghijkl") | NUMBER(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TokenFromStringA(c.text), c.token);
        EXPECT_EQ(TokenFromString(Widen(c.text).c_str()), c.token);
    }
    EXPECT_EQ(TokenFromStringA(nullptr), 0u);
    EXPECT_EQ(TokenFromString(nullptr), 0u);
    // 16-bit characters beyond ASCII are not letters.
    EXPECT_EQ(TokenFromString(u"a\u00e9b"), TokenFromStringA("a_b"));
}

TEST(TokenTest, TextComesBackLowerCaseWithBlanksAndTwoDigits) {
    struct Case {
        const char* text;
        const char* back;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"WalkFast", "walkfast"},
        {"walk_fast", "walk fast"},
        {"run99", "run03"},
        {"idle15", "idle15"},
        {"abcdefghijklmnop", "abcdefghijkl"},
        {"abcdefghijkl12", "abcdefghijkl12"},
        {"a_", "a"},  // trailing empty positions are not written
        {"07", "07"},
        {"walk09", "walk09"},  // the digits either side of ten
        {"walk10", "walk10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const uint64_t token = TokenFromStringA(c.text);
        EXPECT_EQ(ToText(token), c.back);
        EXPECT_EQ(ToTextW(token), Widen(c.back));
    }
}

TEST(TokenTest, ToStringCutsToTheBuffer) {
    const uint64_t token = TokenFromStringA("abcdef12");
    struct Case {
        uint32_t size;
        const char* text;
    };
    // The full text has eight characters and needs nine places. Size 8 therefore loses the ones
    // digit, and size 1 holds just the terminator.
    const Case cases[] = {{1, ""}, {4, "abc"}, {7, "abcdef"}, {8, "abcdef1"}, {9, "abcdef12"}, {20, "abcdef12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[24];
        // The fill makes a stray write visible: from the given size on, each place must still hold
        // 'X'.
        std::memset(buffer, 'X', sizeof(buffer));
        TokenToString(token, buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
        for (uint32_t i = c.size; i < sizeof(buffer); ++i)
            EXPECT_EQ(buffer[i], 'X') << "wrote past the size at " << i;
    }
}

TEST(TokenTest, ToStringStaticReusesOneBuffer) {
    const wchar* first = TokenToStringStatic(TokenFromStringA("one"));
    // Compared before the second call, which overwrites the text that first points to.
    EXPECT_EQ(std::u16string(first), u"one");
    const wchar* second = TokenToStringStatic(TokenFromStringA("two02"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::u16string(second), u"two02");
}

TEST(TokenTest, LetterCountIsThePositionOfTheLastLetter) {
    struct Case {
        const char* text;
        uint32_t count;
    };
    // An empty position counts only when a letter follows it: "_a" gives 2 but "a_" gives 1. In
    // the last row the single letter sits in position 12, the highest there is.
    const Case cases[] = {{"", 0},          {"15", 0},        {"a", 1},
                          {"a_", 1},        {"_a", 2},        {"walk_fast", 9},
                          {"abcdefghijkl", 12}, {"___________z", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TokenLetterCount(TokenFromStringA(c.text)), c.count);
    }
}

TEST(TokenTest, AppendJoinsLettersAndKeepsTheFirstNumber) {
    struct Case {
        const char* first;
        const char* second;
        const char* joined;
    };
    // In the "klmnop07" row the first token has ten letters, so the second is shifted by 50 bits:
    // k and l fill the last two positions and the rest is masked off. In the last row the gap
    // inside "a_b" counts as a position, so c lands after b.
    const Case cases[] = {
        {"walk", "fast02", "walkfast"},
        {"ab05", "cd", "abcd05"},
        {"", "xy03", "xy"},
        {"abc", "", "abc"},
        {"abcdefghij", "klmnop07", "abcdefghijkl"},
        {"abcdefghijkl", "mn", "abcdefghijkl"},
        {"a_b", "c", "a bc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "+" + c.second);
        EXPECT_EQ(ToText(TokenAppend(TokenFromStringA(c.first), TokenFromStringA(c.second))), c.joined);
    }
}

TEST(TokenTest, ShortTokensUseTheFoldedAlphabet) {
    struct Case {
        const char16_t* text;
        const char* back;
    };
    // "jazz" becomes the digits 9, 0, 21, 21, which read back as k, a, x, x.
    const Case cases[] = {
        {u"", ""},
        {u"a", ""},  // trailing digit 0 does not come back
        {u"ba", "b"},
        {u"Ab", "b"},  // upper case is skipped
        {u"jazz", "kaxx"},
        {u"qv", "vv"},
        {u"abcdefg", "abcdefg"},
        {u"hiklmnopq", "hiklmno"},
        {u"A_bcdefgh", "bcdef"},  // skipped characters still use up the seven
        {u"rstuwxy", "rstuwxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back);
        EXPECT_EQ(ShortToText(ShortTokenFromString(c.text)), c.back);
    }
    EXPECT_EQ(ShortTokenFromString(u""), SHORT_TOKEN_BASE);
    EXPECT_EQ(ShortTokenFromString(u"b"), SHORT_TOKEN_BASE + 1);
    EXPECT_EQ(ShortTokenFromString(u"ab"), SHORT_TOKEN_BASE + 23);
    EXPECT_EQ(ShortTokenFromString(nullptr), SHORT_TOKEN_BASE);

    // The largest value fits in 32 bits.
    const uint64_t pow7 = 23ull * 23 * 23 * 23 * 23 * 23 * 23;
    // Seven digits of 22 make 23^7 - 1 = 3404825446; with the base added that is 4210131814, still
    // below 2^32.
    EXPECT_EQ(ShortTokenFromString(u"yyyyyyy"), SHORT_TOKEN_BASE + pow7 - 1);
    EXPECT_EQ(ShortToText(ShortTokenFromString(u"yyyyyyy")), "yyyyyyy");
}

TEST(TokenTest, ShortTokenToStringCutsToTheBuffer) {
    const uint32_t token = ShortTokenFromString(u"rstuwxy");
    EXPECT_EQ(ShortToText(token, 4), "rst");
    EXPECT_EQ(ShortToText(token, 1), "");
    // With size 0 not even the terminator may be written.
    char untouched = 'X';
    ShortTokenToString(token, &untouched, 0);
    EXPECT_EQ(untouched, 'X');
}

// Token 0 lies below SHORT_TOKEN_BASE and is refused; a size of 0 leaves TokenToString no place
// for the terminator. The patterns match the assertion texts.
TEST(TokenDeathTest, MisuseStops) {
    char buffer[4];
    EXPECT_DEATH(ShortTokenToString(0, buffer, 4), "token");
    EXPECT_DEATH(TokenToString(TokenFromStringA("abc"), buffer, 0), "i < destChars");
}

}  // namespace
