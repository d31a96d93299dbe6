/*
 * Checks the string functions for 8-bit and 16-bit text against fixed expected results: copying,
 * comparing, searching, converting, number parsing and tokenizing. The tests share no state, so
 * they can run in any order. Many fill a buffer with a marker first and then look at both the
 * returned count and the units around the end, because truncation and termination are the main
 * rules here. Parsers and the tokenizer report how far they read through an end pointer or a
 * cursor passed by reference, and the checks compare that position as well as the value.
 */
#include "Core/Basics/Str.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Mem.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Turns the text into a string object so that EXPECT_EQ compares contents and not pointers. It
// reads up to the first zero, so the text must be terminated, and units behind the terminator need
// checks of their own.
std::u16string U16(const wchar* text) {
    return std::u16string(text);
}

//============================================================================
// Copy and length
//============================================================================

TEST(StrCopy, TruncatesAndTerminatesEveryDestinationSize) {
    // The sizes stop at 7 so that dst[size], the first byte behind the offered space, is still
    // inside the array.
    char dst[8];
    for (uint32_t size = 0; size <= 7; ++size) {
        // Refilled in each round; otherwise bytes from the round before could hide a missing or an
        // extra write.
        memset(dst, 'x', sizeof(dst));
        const uint32_t copied = StrCopyGetLength(dst, "hello", size);
        // One byte of the size goes to the terminator: size 3 copies 2 characters, size 7 copies
        // all 5 of "hello", and size 0 has no room even for the terminator.
        const uint32_t expected = size ? (size - 1 < 5 ? size - 1 : 5) : 0;
        EXPECT_EQ(copied, expected) << size;
        if (size) {
            EXPECT_EQ(std::string(dst), std::string("hello").substr(0, expected)) << size;
        } else {
            EXPECT_EQ(dst[0], 'x');
        }
        // Nothing is written past the destination.
        EXPECT_EQ(dst[size], 'x') << size;
    }

    wchar wide[4];
    wide[0] = u'x';
    // Size 0 must leave the buffer alone, while size 1 below writes just the terminator.
    StrCopy(wide, u"abc", 0);
    EXPECT_EQ(wide[0], u'x');
    StrCopy(wide, u"abc", 1);
    EXPECT_EQ(wide[0], 0);
    StrCopy(wide, u"abcdef", 4);
    EXPECT_EQ(U16(wide), u"abc");
}

TEST(StrCopy, PadAndLowerForms) {
    wchar pad[6];
    // The marker makes sure that the zeros found at 2 to 5 were written by the padding and were
    // not there by chance.
    for (wchar& ch : pad)
        ch = u'x';
    StrCopyPad(pad, u"ab", 6);
    EXPECT_EQ(U16(pad), u"ab");
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(pad[i], 0) << i;

    wchar lower[8];
    // '@' and '[' are the direct neighbours of 'A' and 'Z', so a range that is off by one at
    // either end shows up here.
    StrCopyLower(lower, u"AbZ\u00C9[@", 8);
    EXPECT_EQ(U16(lower), u"abz\u00C9[@");  // only A to Z fold
    StrCopyLower(lower, u"ABCDEFGHIJ", 4);
    EXPECT_EQ(U16(lower), u"abc");
}

TEST(StrCopy, AppendFindsTheEndWithinTheBuffer) {
    char dst[8] = "abc";
    // The size is that of the whole buffer, not of the room left: 3 characters present, 4 appended
    // and the terminator fill all 8, and the 'h' is dropped. The returned pointer is the new
    // terminator, which lets a caller continue from there.
    char* end = StrAppend(dst, "defgh", 8);
    EXPECT_STREQ(dst, "abcdefg");
    EXPECT_EQ(end, dst + 7);

    char full[4] = {'w', 'x', 'y', 'z'};  // no terminator within 3 characters
    // The search for the end gives up at index 3, the last slot. That slot takes the terminator,
    // so 'z' is lost and 'q' finds no room.
    end = StrAppend(full, "q", 4);
    EXPECT_EQ(end, full + 3);
    EXPECT_EQ(std::string(full, 4), std::string("wxy\0", 4));

    wchar wide[6] = u"ab";
    EXPECT_EQ(StrAppend(wide, u"c", 6), wide + 3);
    EXPECT_EQ(U16(wide), u"abc");
}

TEST(StrCopy, LengthsBytesAndDup) {
    EXPECT_EQ(StrLen(""), 0u);
    EXPECT_EQ(StrLen(u"abc"), 3u);
    // Unlike StrLen, StrBytes counts the terminator and measures bytes: three 16-bit units and the
    // terminator make 4 * 2 = 8.
    EXPECT_EQ(StrBytes("abc"), 4u);
    EXPECT_EQ(StrBytes(u"abc"), 8u);

    // The copy belongs to the caller and goes back through MemFree. An empty string gets a block
    // too, as the narrow case below shows.
    wchar* copy = StrDup(u"text");
    EXPECT_EQ(U16(copy), u"text");
    MemFree(copy);
    char* narrow = StrDup("");
    EXPECT_STREQ(narrow, "");
    MemFree(narrow);
}

//============================================================================
// Compare and search
//============================================================================

TEST(StrCmp, CountsSignsAndFolding) {
    // The result is compared with exactly -1, 0 or 1, so returning a plain difference of the
    // characters would fail. The optional third argument limits how many characters count; with 0
    // any two strings are equal.
    EXPECT_EQ(StrCmp("a", "b", 1), -1);
    EXPECT_EQ(StrCmp("a", "b", 0), 0);
    EXPECT_EQ(StrCmp("b", "a"), 1);
    EXPECT_EQ(StrCmp("abc", "abd", 2), 0);
    // The shorter string sorts first because its terminator is compared with the 'c'.
    EXPECT_EQ(StrCmp("ab", "abc"), -1);
    EXPECT_EQ(StrCmp("abc", "abc", 100), 0);
    EXPECT_EQ(StrCmpI("ABC", "abd"), -1);
    EXPECT_EQ(StrCmpI("HeLLo", "hello"), 0);
    // '[' (0x5B) lies between the cases: folding to lower puts it before 'a'.
    EXPECT_EQ(StrCmpI("[", "A"), -1);

    // 8-bit bytes are signed: 0x80 sorts before 0x41.
    EXPECT_EQ(StrCmp("\x80", "\x41"), -1);
    // The same pair behind an equal first character, so the signed comparison must hold in later
    // positions too.
    EXPECT_EQ(StrCmp("x\x80", "x\x41"), -1);
    // 16-bit units are unsigned.
    EXPECT_EQ(StrCmp(u"\u8000", u"A"), 1);
    // Read as a signed value, 0xFFFF would be -1 and sort before 'a'.
    EXPECT_EQ(StrCmpI(u"\uFFFF", u"a"), 1);
}

TEST(StrChr, SearchesWithinLimits) {
    const char* text = "abcabc";
    EXPECT_EQ(StrChr(text, 'c'), text + 2);
    // A limit of 2 covers indexes 0 and 1 only; the 'c' at index 2 needs a limit of 3.
    EXPECT_EQ(StrChr(text, 'c', 2), nullptr);
    EXPECT_EQ(StrChr(text, 'c', 3), text + 2);
    // The terminator counts as part of the searched text, so looking for zero yields the end of
    // the string and not null.
    EXPECT_EQ(StrChr(text, '\0'), text + 6);
    EXPECT_EQ(StrChr(text, 'z'), nullptr);
    EXPECT_EQ(StrChrR(text, 'a'), text + 3);
    EXPECT_EQ(StrChrR("", 'a'), nullptr);
    EXPECT_EQ(StrChrR(text, 'z'), nullptr);

    const wchar* wide = u"x/y/z";
    EXPECT_EQ(StrChrR(wide, u'/'), wide + 3);
    EXPECT_EQ(StrChr(wide, u'/'), wide + 1);
}

TEST(StrStr, FindsSubstrings) {
    const char* text = "Hello World";
    // An empty needle matches at the start of the text.
    EXPECT_EQ(StrStr(text, ""), text);
    EXPECT_EQ(StrStr(text, "World"), text + 6);
    EXPECT_EQ(StrStr(text, "world"), nullptr);
    EXPECT_EQ(StrStrI(text, "wORLD"), text + 6);
    EXPECT_EQ(StrStr(text, "Worlds"), nullptr);
    const char* overlap = "aaab";
    // The try at index 0 matches "aa" and then fails on the third 'a'. The search has to go on at
    // index 1; resuming behind the matched part would miss the hit.
    EXPECT_EQ(StrStr(overlap, "aab"), overlap + 1);
    const wchar* wide = u"one TWO";
    EXPECT_EQ(StrStrI(wide, u"two"), wide + 4);
    EXPECT_EQ(StrStr(wide, u""), wide);
}

TEST(StrMatchPattern, StopsAtTheLimit) {
    const char* data = "250 OK";
    // The last argument is the end of the readable data. Three characters are needed, so a limit
    // of data + 3 just suffices and data + 2 fails even though the characters themselves would
    // match.
    EXPECT_TRUE(StrMatchPattern("2??", data, 3, data + 3));
    EXPECT_FALSE(StrMatchPattern("2??", data, 3, data + 2));
    EXPECT_FALSE(StrMatchPattern("3??", data, 3, data + 6));
    // With a count of 0 there is nothing to compare, so it matches even when no data is left.
    EXPECT_TRUE(StrMatchPattern("xyz", data, 0, data));
    // '?' in the data is an ordinary character.
    EXPECT_FALSE(StrMatchPattern("abc", "a?c", 3, "a?c" + 3));
}

//============================================================================
// Conversions
//============================================================================

TEST(StrAscii, NarrowsAndWidens) {
    char narrow[8];
    // Narrowing replaces a unit outside ASCII with '?', which keeps the length. Widening, further
    // down, drops such a byte instead, so the same word comes back one unit shorter.
    EXPECT_EQ(StrCopyToAscii(narrow, u"caf\u00E9!", 8), 5u);
    EXPECT_STREQ(narrow, "caf?!");
    EXPECT_EQ(StrCopyToAscii(narrow, u"abcdef", 3), 2u);
    EXPECT_STREQ(narrow, "ab");

    wchar wide[8];
    EXPECT_EQ(StrCopyFromAscii(wide, "caf\xE9!", 8), 4u);
    EXPECT_EQ(U16(wide), u"caf!");
    // Dropped bytes take no room.
    EXPECT_EQ(StrCopyFromAscii(wide, "\xE9\xE9\xE9" "abc", 3), 2u);
    EXPECT_EQ(U16(wide), u"ab");
    wide[0] = u'x';
    EXPECT_EQ(StrCopyFromAscii(wide, "abc", 0), 0u);
    EXPECT_EQ(wide[0], u'x');
}

TEST(StrUtf8, EncodesUnitsWithinTheDestination) {
    char dst[16];
    memset(dst, 'x', sizeof(dst));
    // The euro sign takes 3 bytes and the terminator one more. With room for 3 nothing of the
    // character is written, only the terminator.
    EXPECT_EQ(StrUtf16ToUtf8(dst, u"\u20AC", 3), 0u);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(StrUtf16ToUtf8(dst, u"\u20AC", 4), 3u);
    // Four bytes are compared so that the terminator is checked too; the buffer was filled with
    // 'x' before.
    EXPECT_EQ(std::string(dst, 4), std::string("\xE2\x82\xAC\0", 4));

    EXPECT_EQ(StrUtf16ToUtf8(dst, u"a\u00E9\u20AC", 16), 6u);
    EXPECT_STREQ(dst, "a\xC3\xA9\xE2\x82\xAC");
    // A surrogate pair becomes two three-byte sequences.
    EXPECT_EQ(StrUtf16ToUtf8(dst, u"\U0001F600", 16), 6u);
    // Each half is encoded by itself: 0xD83D gives ED A0 BD and 0xDE00 gives ED B8 80. This is not
    // the four-byte form that standard UTF-8 uses for this character.
    EXPECT_STREQ(dst, "\xED\xA0\xBD\xED\xB8\x80");
    // The source limit.
    EXPECT_EQ(StrUtf16ToUtf8(dst, u"abcdef", 16, 2), 2u);
    EXPECT_STREQ(dst, "ab");
    // Size 0 writes nothing.
    dst[0] = 'x';
    EXPECT_EQ(StrUtf16ToUtf8(dst, u"a", 0), 0u);
    EXPECT_EQ(dst[0], 'x');

    // The count includes the terminator: 1 + 2 + 3 + 1 = 7. With a limit of two units it is 1 + 2
    // + 1 = 4.
    EXPECT_EQ(StrUtf8Bytes(u"a\u00E9\u20AC"), 7u);
    EXPECT_EQ(StrUtf8Bytes(u"a\u00E9\u20AC", 2), 4u);
    EXPECT_EQ(StrUtf8Bytes(u""), 1u);
}

TEST(StrUtf8, DecodesLeniently) {
    wchar dst[16];
    EXPECT_EQ(StrUtf8ToUtf16(dst, "a\xC3\xA9\xE2\x82\xAC", 16), 3u);
    EXPECT_EQ(U16(dst), u"a\u00E9\u20AC");
    // Four-byte sequences write nothing.
    EXPECT_EQ(StrUtf8ToUtf16(dst, "\xF0\x9F\x98\x80", 16), 0u);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(StrUtf8ToUtf16(dst, "x\xF0\x9F\x98\x80y", 16), 2u);
    EXPECT_EQ(U16(dst), u"xy");
    // A lone continuation byte is skipped; a broken follower adds nothing.
    EXPECT_EQ(StrUtf8ToUtf16(dst, "\x80" "b\xC3" "A", 16), 2u);
    EXPECT_EQ(dst[0], u'b');
    // The lead byte 0xC3 leaves its five payload bits, 0xC3 & 0x1F = 3, without a shift. The 'A'
    // is used up as its follower and does not appear as a unit.
    EXPECT_EQ(dst[1], 0x03);
    // The destination holds one unit plus the terminator.
    EXPECT_EQ(StrUtf8ToUtf16(dst, "abc", 2), 1u);
    EXPECT_EQ(U16(dst), u"a");
}

// A sequence cut short must not be read past the limit or the zero byte.
TEST(StrUtf8, CutSequencesStayInBounds) {
    wchar dst[8];
    // Only the first two bytes of a three-byte character are inside the limit;
    // the bytes behind it would complete it.
    const char source[] = "a\xE2\x82\xAC";
    EXPECT_EQ(StrUtf8ToUtf16(dst, source, 8, 3), 1u);
    EXPECT_EQ(U16(dst), u"a");

    // A zero byte inside a sequence ends the text; what follows it is never read.
    const char withZero[] = {'\xE2', '\x82', '\0', '\xAC', 'z', '\0'};
    // A sequence cut by the end of the text yields no unit at all, unlike one with a wrong
    // follower, which still leaves a unit behind.
    EXPECT_EQ(StrUtf8ToUtf16(dst, withZero, 8), 0u);
    EXPECT_EQ(dst[0], 0);

    // Exactly at the end of a heap block the sanitizer sees any overrun.
    char* block = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, 2, MEM_CATEGORY_STRING));
    // The block has no terminator, so the source limit of 2 is all that stops the reading.
    block[0] = 'q';
    block[1] = '\xE2';
    EXPECT_EQ(StrUtf8ToUtf16(dst, block, 8, 2), 1u);
    EXPECT_EQ(U16(dst), u"q");
    // The same with a lead byte that needs just one follower.
    block[1] = '\xC3';
    EXPECT_EQ(StrUtf8ToUtf16(dst, block, 8, 2), 1u);
    MemFree(block);
}

TEST(StrUtf8, CopiesWholeSequences) {
    char dst[8];
    StrCopyUtf8(dst, "a\xC3\xA9\xE2\x82\xAC", 8);
    EXPECT_STREQ(dst, "a\xC3\xA9\xE2\x82\xAC");
    // The euro sign needs 3 bytes plus the terminator.
    StrCopyUtf8(dst, "a\xC3\xA9\xE2\x82\xAC", 6);
    EXPECT_STREQ(dst, "a\xC3\xA9");
    // A sequence cut by the source limit, a broken one, a four-byte lead.
    StrCopyUtf8(dst, "a\xC3\xA9", 8, 2);
    EXPECT_STREQ(dst, "a");
    // Copying ends at the first broken sequence, so the 'b' behind it is lost as well.
    // StrUtf8ToUtf16 differs: it skips what it can't use and goes on.
    StrCopyUtf8(dst, "a\xC3" "b", 8);
    EXPECT_STREQ(dst, "a");
    StrCopyUtf8(dst, "a\xF0\x9F\x98\x80", 8);
    EXPECT_STREQ(dst, "a");
    StrCopyUtf8(dst, "\x80" "a", 8);
    EXPECT_STREQ(dst, "");
}

TEST(StrUtf8, CutsAtACharacter) {
    // The size counts the terminator, so a size of 1 leaves room for no text.
    struct Case {
        const char* text;
        uint32_t dstBytes;
        const char* expect;
    };
    // "a", e-acute (2 bytes), euro sign (3 bytes), four-byte emoji.
    const char* const text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    // The text can be cut after 1, 3, 6 or 10 bytes, and each cut needs one byte more for the
    // terminator: 2, 4, 7 and 11. Sizes in between fall back to the cut before, so 3 still gives
    // "a" and 10 still ends with the euro sign.
    const Case cases[] = {
        {text, 1, ""},
        {text, 2, "a"},
        {text, 3, "a"},
        {text, 4, "a\xC3\xA9"},
        {text, 6, "a\xC3\xA9"},
        {text, 7, "a\xC3\xA9\xE2\x82\xAC"},
        {text, 10, "a\xC3\xA9\xE2\x82\xAC"},
        {text, 11, text},
        {text, 64, text},
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        char dst[64];
        memset(dst, 'x', sizeof(dst));
        const uint32_t written = StrCopyUtf8Cut(dst, c.text, c.dstBytes);
        EXPECT_STREQ(dst, c.expect) << c.dstBytes;
        EXPECT_EQ(written, strlen(c.expect)) << c.dstBytes;
        // The fit counts text bytes only, hence one less than the buffer size. No case has a size
        // of 0, which would wrap around in the unsigned subtraction.
        EXPECT_EQ(StrUtf8FitBytes(c.text, c.dstBytes - 1), written) << c.dstBytes;
    }
    // Nothing is written to an empty buffer, and the fit reads no further
    // than one byte past its limit.
    char none = 'x';
    EXPECT_EQ(StrCopyUtf8Cut(&none, text, 0), 0u);
    EXPECT_EQ(none, 'x');
    const char unterminated[3] = {'a', 'b', 'c'};
    // The array has no terminator. One byte past the limit of 2 is the 'c', the last byte that may
    // be read.
    EXPECT_EQ(StrUtf8FitBytes(unterminated, 2), 2u);
}

//============================================================================
// Numbers
//============================================================================

TEST(StrToInt, FollowsTheRuntimeRules) {
    // The consumed count starts at the beginning of the text and includes blanks, sign and prefix.
    // It is 0 when no number was found, even if blanks or a sign came first, as in "  -".
    struct Case {
        const char* text;
        int base;
        long expected;
        int consumed;
    };
    // Base 0 takes the base from the prefix: "017" is octal, 8 + 7 = 15, and "08" stops after the
    // zero because 8 is no octal digit. A "0x" without a hex digit behind it is read as the number
    // 0, with one character consumed.
    const Case cases[] = {
        {"  42xyz", 10, 42, 4},      {"-17", 10, -17, 3},        {"+8", 0, 8, 2},
        {"0x1f", 0, 31, 4},          {"0X1F", 16, 31, 4},        {"017", 0, 15, 3},
        {"0x", 16, 0, 1},            {"0xg", 0, 0, 1},           {"abc", 10, 0, 0},
        {"  -", 10, 0, 0},           {"z", 36, 35, 1},           {"2147483647", 10, 2147483647, 10},
        {"-2147483648", 10, -2147483647L - 1, 11},               {"08", 0, 0, 1},
        {"\t\n 12", 10, 12, 5},      {"777", 8, 511, 3},
    };
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(StrToInt(c.text, &end, c.base), c.expected) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
        // The same rules for 16-bit text.
        std::u16string wide(c.text, c.text + strlen(c.text));
        const wchar* wend = nullptr;
        // The end pointer points into the buffer of the widened string, which must therefore live
        // until the check below.
        EXPECT_EQ(StrToInt(wide.c_str(), &wend, c.base), c.expected) << c.text;
        EXPECT_EQ(wend - wide.c_str(), c.consumed) << c.text;
    }
}

TEST(StrToInt, ClampsWithRangeError) {
    // Cleared before each overflow check; an ERANGE left from an earlier call would otherwise let
    // the check pass without the conversion having set it.
    errno = 0;
    EXPECT_EQ(StrToInt("2147483648", nullptr, 10), INT32_MAX);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(StrToInt(u"-99999999999999999999", nullptr, 10), INT32_MIN);
    EXPECT_EQ(errno, ERANGE);

    const char* end = nullptr;
    errno = 0;
    // The value is clamped, but all digits are still consumed, so the end pointer stands at "tail"
    // and not at the digit that overflowed.
    EXPECT_EQ(StrToUnsigned("4294967296tail", &end, 10), UINT32_MAX);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_STREQ(end, "tail");
    errno = 0;
    // The largest value fits exactly and must not raise the range error.
    EXPECT_EQ(StrToUnsigned("4294967295", nullptr, 0), UINT32_MAX);
    EXPECT_EQ(errno, 0);
    // A minus sign is accepted and the value is negated modulo 2^32, so -1 becomes the largest
    // value.
    EXPECT_EQ(StrToUnsigned(u"-1", nullptr, 10), UINT32_MAX);
    EXPECT_EQ(StrToUnsigned("0xFFFFFFFF", nullptr, 16), UINT32_MAX);

    EXPECT_EQ(StrToInt64("-9223372036854775808", nullptr, 10), INT64_MIN);
    errno = 0;
    EXPECT_EQ(StrToInt64("9223372036854775808", nullptr, 10), INT64_MAX);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(StrToUnsigned64("18446744073709551615", nullptr, 10), UINT64_MAX);
    errno = 0;
    EXPECT_EQ(StrToUnsigned64(u"18446744073709551616", nullptr, 10), UINT64_MAX);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(StrToUnsigned64(u"0x123456789abcdef0", nullptr, 0), 0x123456789abcdef0ull);

    // A base the runtime rejects parses nothing.
    EXPECT_EQ(StrToInt("12", &end, 1), 0);
    EXPECT_STREQ(end, "12");
}

TEST(StrParseHex, ReadsDigitPairs) {
    uint8_t bytes[4] = {};
    const char* text = "0x0aFF rest";
    const char* cursor = text;
    // The count is in bytes, two digits each. The "0x" is skipped, and the cursor moves 2 + 4 = 6
    // characters to stand behind the last digit used.
    EXPECT_TRUE(StrParseHex(cursor, 2, bytes, nullptr));
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(cursor, text + 6);

    cursor = text;
    // The third pair meets a blank. On failure the cursor stays where it was, so a caller can try
    // something else at the same place; running into the end of the text below behaves the same.
    EXPECT_FALSE(StrParseHex(cursor, 3, bytes, nullptr));
    EXPECT_EQ(cursor, text);
    const char* shortText = "0x0aFF";
    cursor = shortText;
    EXPECT_FALSE(StrParseHex(cursor, 3, bytes, nullptr));
    EXPECT_EQ(cursor, shortText);

    const wchar* wide = u"12-3:4";
    const wchar* wcursor = wide;
    // Separators may also stand inside a digit pair: "3:4" gives 0x34.
    EXPECT_TRUE(StrParseHex(wcursor, 2, bytes, u"-:"));
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(wcursor, wide + 6);
    // A unit whose low byte is a digit is not a digit.
    wcursor = u"\u0131";
    EXPECT_FALSE(StrParseHex(wcursor, 1, bytes, nullptr));
}

TEST(StrParseGuid, StoresTextOrderInTheGuidLayout) {
    Guid guid;
    ASSERT_TRUE(StrParseGuid("00000001-0002-0003-0405-060708090A0B", &guid));
    EXPECT_EQ(guid.data1, 1u);
    EXPECT_EQ(guid.data2, 2u);
    EXPECT_EQ(guid.data3, 3u);
    const uint8_t tail[8] = {4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(memcmp(guid.data4, tail, 8), 0);
    // The first field is stored as a number, so on a little-endian machine its low byte comes
    // first in memory, although the text writes it last. The eight tail bytes keep the order of
    // the text.
    const uint8_t head[4] = {1, 0, 0, 0};
    EXPECT_EQ(memcmp(&guid, head, 4), 0);

    Guid wide;
    ASSERT_TRUE(StrParseGuid(u"12345678-9abc-DEF0-1122-334455667788", &wide));
    EXPECT_EQ(wide.data1, 0x12345678u);
    EXPECT_EQ(wide.data2, 0x9ABCu);
    EXPECT_EQ(wide.data3, 0xDEF0u);
    EXPECT_EQ(wide.data4[0], 0x11);
    EXPECT_EQ(wide.data4[7], 0x88);
    EXPECT_TRUE(GuidNotEqual(guid, wide));
    EXPECT_FALSE(GuidNotEqual(wide, wide));

    const Guid zero = {};
    // Braces are not accepted. The target still holds the GUID parsed above, so finding it all
    // zero shows that a failed parse clears it; the text cut short below does the same.
    EXPECT_FALSE(StrParseGuid("{00000001-0002-0003-0405-060708090A0B}", &wide));
    EXPECT_TRUE(Bytes16Equal(&wide, &zero));
    guid.data1 = 7;
    EXPECT_FALSE(StrParseGuid(u"00000001-0002-0003-0405", &guid));
    EXPECT_TRUE(Bytes16Equal(&guid, &zero));
}

TEST(Bytes16Equal, ComparesEveryWord) {
    uint8_t a[16] = {};
    uint8_t b[16] = {};
    EXPECT_TRUE(Bytes16Equal(a, b));
    // Only one byte differs in each round and it is reset afterwards, so a comparison that skipped
    // any part of the 16 bytes would fail at that index.
    for (int i = 0; i < 16; ++i) {
        b[i] = 1;
        EXPECT_FALSE(Bytes16Equal(a, b)) << i;
        b[i] = 0;
    }
}

//============================================================================
// Decimal output and tokenizing
//============================================================================

TEST(StrFromUnsigned, CutsTrailingDigits) {
    char dst[16];
    EXPECT_EQ(StrFromUnsigned(dst, 16, 0), 1u);
    EXPECT_STREQ(dst, "0");
    // Room for two digits keeps the leading ones, so the text reads 12 and no longer stands for
    // the value. A caller needs 11 characters for the largest 32-bit value.
    EXPECT_EQ(StrFromUnsigned(dst, 3, 12345), 2u);
    EXPECT_STREQ(dst, "12");
    EXPECT_EQ(StrFromUnsigned(dst, 16, 4294967295u), 10u);
    EXPECT_STREQ(dst, "4294967295");
    dst[0] = 'x';
    EXPECT_EQ(StrFromUnsigned(dst, 0, 5), 0u);
    EXPECT_EQ(dst[0], 'x');
    wchar wide[4];
    EXPECT_EQ(StrFromUnsigned(wide, 1, 9), 0u);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(StrFromUnsigned(wide, 4, 907), 3u);
    EXPECT_EQ(U16(wide), u"907");
}

TEST(StrTokenize, QuotedAndPlainTokens) {
    const char* cursor = "  \"a b\" c";
    char token[16];
    // The cursor moves on with each call, so repeated calls walk through the text. A quote among
    // the separators turns on quoting, which keeps the blank inside "a b". At the end the call
    // returns false and empties the token.
    EXPECT_TRUE(StrTokenize(cursor, token, 16, " \""));
    EXPECT_STREQ(token, "a b");
    EXPECT_TRUE(StrTokenize(cursor, token, 16, " \""));
    EXPECT_STREQ(token, "c");
    EXPECT_FALSE(StrTokenize(cursor, token, 16, " \""));
    EXPECT_STREQ(token, "");

    // Two quotes in a row: a quoted empty token.
    cursor = "\"\" x";
    // The token is empty but the result is true, so a caller must go by the result and not by the
    // token to notice the end.
    EXPECT_TRUE(StrTokenize(cursor, token, 16, " \""));
    EXPECT_STREQ(token, "");
    EXPECT_TRUE(StrTokenize(cursor, token, 16, " \""));
    EXPECT_STREQ(token, "x");

    // An unclosed quote runs to the end.
    cursor = "\"open, text";
    // The comma is a separator here, yet inside the quotes it is plain text.
    EXPECT_TRUE(StrTokenize(cursor, token, 16, ",\""));
    EXPECT_STREQ(token, "open, text");
    EXPECT_EQ(*cursor, 0);

    // Without the quote among the separators, quotes are characters.
    cursor = "\"a b\"";
    EXPECT_TRUE(StrTokenize(cursor, token, 16, " "));
    EXPECT_STREQ(token, "\"a");

    // The separator that ends a token stays under the cursor.
    const char* text = "ab,cd";
    cursor = text;
    EXPECT_TRUE(StrTokenize(cursor, token, 16, ","));
    // The next call skips this separator before it reads its token.
    EXPECT_EQ(cursor, text + 2);

    // A long token is cut but consumed whole.
    cursor = "abcdefgh ij";
    // Three characters and the terminator fill the token, but the cursor passes all eight letters,
    // so the rest of "abcdefgh" does not turn up as a token of its own.
    EXPECT_TRUE(StrTokenize(cursor, token, 4, " "));
    EXPECT_STREQ(token, "abc");
    EXPECT_STREQ(cursor, " ij");

    const wchar* wide = u"one\ttwo";
    wchar wtoken[8];
    EXPECT_TRUE(StrTokenize(wide, wtoken, 8, u"\t "));
    EXPECT_EQ(U16(wtoken), u"one");
    EXPECT_TRUE(StrTokenize(wide, wtoken, 8, u"\t "));
    EXPECT_EQ(U16(wtoken), u"two");
}

TEST(StrTokenize, IntoArrays) {
    TFArray<char> array;
    const char* cursor = "   ";
    EXPECT_FALSE(StrTokenizeToArray(&array, cursor, " "));
    // Even without a token the array gets its terminator, so its contents can be used as an empty
    // string.
    EXPECT_EQ(array.Count(), 1u);
    EXPECT_EQ(array[0], 0);

    TFArray<wchar> wide;
    const wchar* wcursor = u" \"a long quoted token with spaces\" tail";
    EXPECT_TRUE(StrTokenizeToArray(&wide, wcursor, u" \""));
    EXPECT_EQ(U16(wide.Ptr()), u"a long quoted token with spaces");
    // 31 characters and the terminator; the quotes are not stored.
    EXPECT_EQ(wide.Count(), 32u);
    // After a quoted token the cursor stands behind the closing quote.
    EXPECT_EQ(U16(wcursor), u" tail");
}

}  // namespace

TEST(StrNumbers, HexDigitsAndFloats) {
    const std::u16string digits = u"0123456789ABCDEF";
    // Values above 15 check that only the low four bits count: 26 gives the same digit as 10, 'A'.
    for (uint32_t value = 0; value < 32; ++value)
        EXPECT_EQ(StrHexDigit(value), digits[value & 15]);
    EXPECT_EQ(StrHexDigit(0xFFFFFFFAu), u'A');
    for (uint32_t value = 0; value < 16; ++value) {
        EXPECT_EQ(StrHexDigitValue(digits[value]), value);
        if (value >= 10) {
            EXPECT_EQ(StrHexDigitValue(static_cast<wchar>(digits[value] - u'A' + u'a')), value);
        }
    }
    // Mostly the direct neighbours of the digit and letter ranges, and a digit from outside ASCII.
    // The result 0 is also that of '0', so a caller can't tell a wrong character from a zero
    // digit.
    for (wchar other : {u'g', u'G', u'/', u':', u'@', u'`', u' ', u'\u0660'})
        EXPECT_EQ(StrHexDigitValue(other), 0u);

    // The used count includes leading blanks, as in the 7 units of "  -0.25". An exponent letter
    // without digits is not part of the number, so "1e" uses one unit.
    struct Case {
        const wchar* text;
        float value;
        uint32_t used;
    } cases[] = {
        {u"1.5e3x", 1500.0f, 5},   {u"  -0.25", -0.25f, 7}, {u"abc", 0.0f, 0},  {u"3\u00e9", 3.0f, 1},
        {u"0x10", 16.0f, 4},       {u"", 0.0f, 0},          {u"7 8", 7.0f, 1},  {u"1e", 1.0f, 1},
    };
    for (const Case& c : cases) {
        const wchar* end = nullptr;
        // A 16-bit string has no stream output of its own, so PrintToString makes it readable in
        // the message.
        EXPECT_FLOAT_NEAR(StrToFloat(c.text, &end), c.value) << testing::PrintToString(U16(c.text));
        EXPECT_EQ(static_cast<uint32_t>(end - c.text), c.used) << testing::PrintToString(U16(c.text));
    }
    // Too large for a float, whose range ends near 3.4e38; the result is infinity and not the
    // largest float.
    EXPECT_TRUE(std::isinf(StrToFloat(u"1e99", nullptr)));
    // A number longer than any small buffer.
    std::u16string longNumber = u"0." + std::u16string(300, u'0') + u"1e301;";
    const wchar* end = nullptr;
    // The digit stands at the 301st decimal place, so the exponent 301 brings the value back to
    // exactly 1. If the text were cut on the way, the exponent would be lost and the result would
    // be 0.
    EXPECT_FLOAT_NEAR(StrToFloat(longNumber.c_str(), &end), 1.0f);
    EXPECT_EQ(*end, u';');
}
