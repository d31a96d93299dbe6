#include "Core/Basics/Str.h"

#include "Core/Collections/Array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::u16string Widen(const char* text) {
    std::u16string wide;
    for (; *text; ++text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return wide;
}

std::u16string WidenFormat(const char* format) {
    return Widen(format);
}

// Formats with snprintf, our 8-bit formatter and our 16-bit formatter (the
// same format widened) and expects one text from all three.
template <typename... Args>
void ExpectLikeSnprintf(int line, const char* format, Args... args) {
    char expected[2048];
    const int expectedLength = snprintf(expected, sizeof(expected), format, args...);
    ASSERT_GE(expectedLength, 0);
    ASSERT_LT(expectedLength, static_cast<int>(sizeof(expected)));

    char ours[2048];
    EXPECT_EQ(StrPrintf(ours, sizeof(ours), format, args...), expectedLength) << "line " << line << ": " << format;
    EXPECT_STREQ(ours, expected) << "line " << line << ": " << format;

    const std::u16string wideFormat = WidenFormat(format);
    wchar wide[2048];
    EXPECT_EQ(StrPrintf(wide, 2048, wideFormat.c_str(), args...), expectedLength) << "line " << line << ": " << format;
    EXPECT_EQ(std::u16string(wide), Widen(expected)) << "line " << line << ": " << format;
}

int FormatV(char* dst, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = StrFormatV(dst, size, format, args);
    va_end(args);
    return result;
}

#define EXPECT_LIKE_SNPRINTF(...) ExpectLikeSnprintf(__LINE__, __VA_ARGS__)

TEST(StrFormat, IntegersMatchSnprintf) {
    EXPECT_LIKE_SNPRINTF("%d|%d|%d", 0, 42, -42);
    EXPECT_LIKE_SNPRINTF("%d %d", INT_MIN, INT_MAX);
    EXPECT_LIKE_SNPRINTF("%i", -7);
    EXPECT_LIKE_SNPRINTF("[%5d][%-5d][%05d]", -42, -42, -42);
    EXPECT_LIKE_SNPRINTF("[%+d][% d][%+d][% d]", 5, 5, -5, -5);
    EXPECT_LIKE_SNPRINTF("[%.3d][%.0d][%8.3d][%-+8.3d][%08.3d]", 7, 0, -7, 7, 7);
    EXPECT_LIKE_SNPRINTF("[%.0d][%5.0d][%+.0d]", 0, 0, 0);
    EXPECT_LIKE_SNPRINTF("%u %u", 0u, UINT_MAX);
    EXPECT_LIKE_SNPRINTF("%x %X %o", 0xdeadbeefu, 0xdeadbeefu, 0755u);
    EXPECT_LIKE_SNPRINTF("[%#x][%#x][%#X][%#08x][%#10x][%-#10x]", 0u, 255u, 255u, 255u, 255u, 255u);
    EXPECT_LIKE_SNPRINTF("[%#o][%#o][%.0o][%#.0o][%#.5o][%#5o]", 8u, 0u, 0u, 0u, 8u, 8u);
    EXPECT_LIKE_SNPRINTF("[%+u][% u]", 3u, 3u);
    EXPECT_LIKE_SNPRINTF("%hd %hu %hhd %hhu %hhx", 70000, 70000, 300, 300, 0x1ff);
    EXPECT_LIKE_SNPRINTF("%ld %lu %lx", LONG_MIN, ULONG_MAX, 0x123456789abcdefUL);
    EXPECT_LIKE_SNPRINTF("%lld %llu %llX", LLONG_MIN, ULLONG_MAX, 0xfedcba9876543210ULL);
    EXPECT_LIKE_SNPRINTF("%zu %zd %zx", static_cast<size_t>(SIZE_MAX), static_cast<ptrdiff_t>(-5), size_t{255});
    EXPECT_LIKE_SNPRINTF("%jd %ju %td", INTMAX_MIN, UINTMAX_MAX, static_cast<ptrdiff_t>(-9));
    EXPECT_LIKE_SNPRINTF("[%*d][%-*d][%*d]", 6, 42, 6, 42, -6, 42);
    EXPECT_LIKE_SNPRINTF("[%.*d][%.*d][%*.*d]", 4, 42, -1, 42, 8, 4, 42);
    EXPECT_LIKE_SNPRINTF("[%.30d]", 1);
}

TEST(StrFormat, CharsAndLiteralsMatchSnprintf) {
    EXPECT_LIKE_SNPRINTF("[%c][%5c][%-3c]", 'A', 'B', 'C');
    EXPECT_LIKE_SNPRINTF("100%% %d%%", 5);
    EXPECT_LIKE_SNPRINTF("plain text around%cone char", '_');
}

TEST(StrFormat, FloatsMatchSnprintf) {
    EXPECT_LIKE_SNPRINTF("%f %f %f", 3.14159, -0.0, 1e10);
    EXPECT_LIKE_SNPRINTF("[%.2f][%10.3f][%-10.1f][%+.0f][%010.2f]", 3.14159, 2.71828, 1.05, 2.5, -3.5);
    EXPECT_LIKE_SNPRINTF("%e %E %.3e %+.1e", 12345.678, 0.000123, 1.0, -9.99);
    EXPECT_LIKE_SNPRINTF("%g %G %g %#g %.3g", 0.0001, 1e20, 100000.0, 1.0, 3.14159);
    EXPECT_LIKE_SNPRINTF("%a %A %.3a", 1.0, -0.5, 3.14159);
    EXPECT_LIKE_SNPRINTF("%f %F %e", INFINITY, -INFINITY, NAN);
    EXPECT_LIKE_SNPRINTF("%Lf %Le", 1.5L, 2.25L);
    EXPECT_LIKE_SNPRINTF("[%*.*f]", 12, 3, 1.0 / 3.0);
    // Longer than the formatter's own buffer.
    EXPECT_LIKE_SNPRINTF("%.600f", 1.0 / 3.0);
    EXPECT_LIKE_SNPRINTF("%f", DBL_MAX);
}

// %f is formatted without the C library for doubles below 2^64 and up to 19
// decimals: rounding from the exact binary value, ties to even, carries into
// the integer part, flags and widths, and the edges of that range.
TEST(StrFormat, FixedPointMatchesSnprintf) {
    EXPECT_LIKE_SNPRINTF("%.0f %.0f %.0f %.0f %.0f %.0f", 0.5, 1.5, 2.5, -0.5, -1.5, 3.5);
    EXPECT_LIKE_SNPRINTF("%.2f %.2f %.2f %.1f %.1f", 0.125, 0.375, 1.005, 0.25, 0.35);
    EXPECT_LIKE_SNPRINTF("%.3f %.2f %.0f %.1f", 9.9995, 99.995, 999.5, -9.96);
    EXPECT_LIKE_SNPRINTF("%.3f %f %.0f %.1f", -0.0001, -0.0, 0.0, 5e-324);
    EXPECT_LIKE_SNPRINTF("%.19f %.19f %.20f %.18f", 0.1, 1.0 / 3.0, 0.1, 2.2250738585072014e-308);
    EXPECT_LIKE_SNPRINTF("%f %f %f %.3f", 18446744073709549568.0, 18446744073709551616.0, 9007199254740993.0,
                         4503599627370495.5);
    EXPECT_LIKE_SNPRINTF("[%#.0f][%+f][% f][%+ .1f][% 08.2f][%-+9.1f][%09.0f]", 3.0, 1.25, 1.25, 2.0, -1.5, 7.25,
                         -42.0);
    EXPECT_LIKE_SNPRINTF("[%-012.3f][%3.5F][%*f][%.*f]", 1.5, 2.0, -12, 0.5, 19, 0.7);

    // Values from every binade the fast path covers, at every precision it takes.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    char format[16];
    char expected[128];
    char ours[128];
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 10; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Mostly 2^-80 to 2^70, past both ends of the fast path; now and then any.
        const uint64_t exponent = i % 8 ? 943 + (state >> 40) % 150 : (state >> 40) % 2047;
        uint64_t bits = (exponent << 52) | ((state ^ (state >> 29)) & ((1ull << 52) - 1));
        if (i & 1)
            bits |= 1ull << 63;
        double value;
        memcpy(&value, &bits, sizeof(value));
        const int precision = static_cast<int>((state >> 20) % 21);
        snprintf(format, sizeof(format), "%%.%df", precision);
        snprintf(expected, sizeof(expected), format, value);
        StrPrintf(ours, sizeof(ours), format, value);
        if (strcmp(ours, expected)) {
            ADD_FAILURE() << format << " of " << std::hexfloat << value << ": " << ours << " != " << expected;
            ++failures;
        }
    }
    // Short values near the decimal ties, as programs print them.
    for (int v = 0; v < 200000 && failures < 10; v += 7) {
        const double value = v * 0.0005;
        snprintf(expected, sizeof(expected), "%.3f", value);
        StrPrintf(ours, sizeof(ours), "%.3f", value);
        if (strcmp(ours, expected)) {
            ADD_FAILURE() << value << ": " << ours << " != " << expected;
            ++failures;
        }
    }
}

// A 16-bit string argument is measured in whole aligned blocks: strings of
// every length at every place in a block, the last ones ending right before
// a page that may not be read.
TEST(StrFormat, WideStringsOfAnyLengthAndPlace) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    char* base = static_cast<char*>(map);
    ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);
    wchar out[64];
    for (size_t length = 0; length < 40; ++length) {
        std::u16string expected;
        for (size_t i = 0; i < length; ++i)
            expected += static_cast<char16_t>(i == 3 ? 0x2500 : 'a' + i % 26);  // one unit with a zero low byte
        for (size_t shift = 0; shift < 8; ++shift) {
            // Near the start of the page, and ending at or just before its end.
            wchar* atStart = reinterpret_cast<wchar*>(base) + shift;
            wchar* atEnd = reinterpret_cast<wchar*>(base + page) - (length + 1) - shift;
            for (wchar* text : {atStart, atEnd}) {
                memset(base, 0x41, page);
                std::copy(expected.begin(), expected.end(), text);
                text[length] = 0;
                if (reinterpret_cast<char*>(text) != base)
                    text[-1] = 0;  // a terminator before the string does not count
                ASSERT_EQ(StrPrintf(out, 64, u"<%s>", text), static_cast<int>(length + 2)) << length << " " << shift;
                EXPECT_EQ(std::u16string(out), u"<" + expected + u">");
            }
        }
    }
    munmap(map, 2 * page);
}

TEST(StrFormat, StringsMatchSnprintf) {
    char expected[128];
    char ours[128];
    struct Case {
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {"%s", "abc"}, {"[%10s]", "abc"}, {"[%-10s]", "abc"}, {"[%.2s]", "abc"}, {"[%10.2s]", "abc"},
        {"[%.0s]", "abc"}, {"[%2s]", "abcdef"}, {"[%.10s]", "abc"},
    };
    for (const Case& c : cases) {
        snprintf(expected, sizeof(expected), c.format, c.text);
        EXPECT_EQ(StrPrintf(ours, sizeof(ours), c.format, c.text), static_cast<int>(strlen(expected))) << c.format;
        EXPECT_STREQ(ours, expected) << c.format;

        // The 16-bit formatter with a 16-bit argument.
        const std::u16string format = WidenFormat(c.format);
        const std::u16string text = Widen(c.text);
        wchar wide[128];
        StrPrintf(wide, 128, format.c_str(), text.c_str());
        EXPECT_EQ(std::u16string(wide), Widen(expected)) << c.format;
    }
    snprintf(expected, sizeof(expected), "%s=%d (%5.1f%%) [%-6s]", "key", 12, 99.5, "v");
    StrPrintf(ours, sizeof(ours), "%s=%d (%5.1f%%) [%-6s]", "key", 12, 99.5, "v");
    EXPECT_STREQ(ours, expected);
}

TEST(StrFormat, WindowsLengthModifiers) {
    char ours[128];
    StrPrintf(ours, sizeof(ours), "%I64d|%I64u|%I64x|%I32d|%I32u|%Id|%Iu", INT64_MIN, UINT64_MAX, uint64_t{0xABC},
              -5, 4000000000u, static_cast<ptrdiff_t>(-6), size_t{7});
    EXPECT_STREQ(ours, "-9223372036854775808|18446744073709551615|abc|-5|4000000000|-6|7");
    wchar wide[128];
    StrPrintf(wide, 128, u"%I64u/%I32x", uint64_t{1} << 40, 0xffu);
    EXPECT_EQ(std::u16string(wide), u"1099511627776/ff");
}

TEST(StrFormat, PointersHaveFullWidth) {
    char ours[64];
    StrPrintf(ours, sizeof(ours), "%p|%p", reinterpret_cast<void*>(0x12abcd), nullptr);
    EXPECT_STREQ(ours, "000000000012ABCD|0000000000000000");
    StrPrintf(ours, sizeof(ours), "[%20p][%-20p]", reinterpret_cast<void*>(0x1), reinterpret_cast<void*>(0x2));
    EXPECT_STREQ(ours, "[    0000000000000001][0000000000000002    ]");
    wchar wide[64];
    StrPrintf(wide, 64, u"%p", reinterpret_cast<void*>(0xfedcba9876543210));
    EXPECT_EQ(std::u16string(wide), u"FEDCBA9876543210");
}

TEST(StrFormat, StringTypesFollowTheFormatWidth) {
    char narrow[64];
    // In 8-bit formats %s is 8-bit and %S 16-bit (written as UTF-8).
    StrPrintf(narrow, sizeof(narrow), "%s|%S|%hs|%ls|%c|%C", "ab", u"\u00E9\u20AC", "cd", u"ef", 'g', u'\u00E9');
    EXPECT_STREQ(narrow, "ab|\xC3\xA9\xE2\x82\xAC|cd|ef|g|\xC3\xA9");
    // Precision never splits a character; width counts output characters.
    StrPrintf(narrow, sizeof(narrow), "[%.4S][%6S]", u"\u00E9\u20AC", u"\u00E9");
    EXPECT_STREQ(narrow, "[\xC3\xA9][    \xC3\xA9]");

    // In 16-bit formats %s is 16-bit and %S 8-bit (read as UTF-8).
    wchar wide[64];
    StrPrintf(wide, 64, u"%s|%S|%hs|%ls|%c|%C|%hc", u"ab", "\xC3\xA9\xE2\x82\xAC", "cd", u"ef", u'\u4E2D', 'h', 'i');
    EXPECT_EQ(std::u16string(wide), u"ab|\u00E9\u20AC|cd|ef|\u4E2D|h|i");
    StrPrintf(wide, 64, u"[%-4S][%.1S]", "\xC3\xA9", "\xE2\x82\xAC" "x");
    EXPECT_EQ(std::u16string(wide), u"[\u00E9   ][\u20AC]");
    // Four-byte UTF-8 is dropped, like everywhere else.
    StrPrintf(wide, 64, u"%S", "a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(std::u16string(wide), u"ab");
}

TEST(StrFormat, NullStringsAndOddFormats) {
    char narrow[64];
    const char* nullNarrow = nullptr;
    const wchar* nullWide = nullptr;
    StrPrintf(narrow, sizeof(narrow), "%s|%S|%8s", nullNarrow, nullWide, nullNarrow);
    EXPECT_STREQ(narrow, "(null)|(null)|  (null)");
    wchar wide[64];
    StrPrintf(wide, 64, u"%s|%S", nullWide, nullNarrow);
    EXPECT_EQ(std::u16string(wide), u"(null)|(null)");

    // Unknown conversions and %n are written as they stand and take no
    // argument; a lone % at the end stays.
    EXPECT_EQ(StrPrintf(narrow, sizeof(narrow), "%y %n %d %", 5), 9);
    EXPECT_STREQ(narrow, "%y %n 5 %");
}

TEST(StrPrintf, TruncatesToTheBuffer) {
    char dst[4];
    EXPECT_EQ(StrPrintf(dst, 4, "%s", "0123456789"), 3);
    EXPECT_STREQ(dst, "012");
    EXPECT_EQ(StrPrintf(dst, 4, "%s", "abcd"), 3);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(StrPrintf(dst, 4, "%s", "abc"), 3);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(StrPrintf(dst, 1, "%d", 5), 0);
    EXPECT_EQ(dst[0], 0);
    dst[0] = 'x';
    EXPECT_EQ(StrPrintf(dst, 0, "%d", 5), 0);
    EXPECT_EQ(dst[0], 'x');

    // Nothing is written past the buffer, also by padding and floats.
    char guard[8];
    memset(guard, 'g', sizeof(guard));
    EXPECT_EQ(StrPrintf(guard, 4, "%20d%f", 1, 2.0), 3);
    EXPECT_EQ(std::string(guard, 8), std::string("   \0gggg", 8));

    wchar wide[4];
    EXPECT_EQ(StrPrintf(wide, 4, u"%s", u"wxyz"), 3);
    EXPECT_EQ(std::u16string(wide), u"wxy");

    // The bounded formatter itself reports the whole length.
    char small[4];
    EXPECT_EQ(FormatV(small, 4, "%s", "abcdef"), 6);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(FormatV(small, 0, "%s", "abcdef"), 6);
}

TEST(StrPrintfAppend, ContinuesTheText) {
    TFArray<char> array;
    StrPrintfAppend(&array, "%s", "ab");
    EXPECT_EQ(array.Count(), 3u);
    StrPrintfAppend(&array, "%d", 12);
    EXPECT_EQ(array.Count(), 5u);
    EXPECT_STREQ(array.Ptr(), "ab12");

    // Text longer than the first offer of 128 characters.
    std::string longText(300, 'q');
    StrPrintfAppend(&array, "<%s>", longText.c_str());
    EXPECT_EQ(array.Count(), 4u + 302u + 1u);
    EXPECT_EQ(std::string(array.Ptr()), "ab12<" + longText + ">");
    EXPECT_EQ(array.Top(), 0);

    // Exactly 128 characters leave no room for the terminator at first.
    TFArray<wchar> wide;
    std::u16string text128(128, u'w');
    StrPrintfAppend(&wide, u"%s", text128.c_str());
    EXPECT_EQ(wide.Count(), 129u);
    EXPECT_EQ(std::u16string(wide.Ptr()), text128);

    // An array without a terminator is continued behind its last character.
    TFArray<char> raw;
    raw.Add('x');
    StrPrintfAppend(&raw, "%c", 'y');
    EXPECT_EQ(raw.Count(), 3u);
    EXPECT_STREQ(raw.Ptr(), "xy");

    // Empty text still leaves a terminator.
    TFArray<char> empty;
    StrPrintfAppend(&empty, "%s", "");
    EXPECT_EQ(empty.Count(), 1u);
}

}  // namespace
