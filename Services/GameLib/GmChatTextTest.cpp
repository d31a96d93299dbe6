/*
 * Checks the CJK set table, the chat filter, the folding and the text-fixup rules, mostly with
 * tables of inputs and expected results. Loops over the whole ideograph range back up the
 * hand-picked cases. Several output buffers are filled with '~' and flags with 0xDEAD beforehand,
 * so that a result left unwritten or a write past the end is noticed.
 */
#include "Services/GameLib/GmChatText.h"
#include "Services/GameLib/GmTextFixup.h"
#include "Services/Unicode/UnicodeCharClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

//============================================================================
// CJK sets
//============================================================================

TEST(GmCjkSetsTest, FirstEntriesAndRange) {
    // 0x55 sets bits 0, 2, 4 and 6; 0x80 sets bit 7 alone.
    const uint8_t first[] = {0x55, 0x55, 0x80, 0x55, 0x80, 0x80, 0x80, 0x55};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(CjkGetSets(static_cast<wchar>(0x4E00 + i)), first[i]) << i;
    // One below and one above the table, then far outside on both sides: each must give 0 and not
    // index past the table.
    EXPECT_EQ(CjkGetSets(0x4DFF), 0);
    EXPECT_EQ(CjkGetSets(0x9FA6), 0);
    EXPECT_EQ(CjkGetSets(u'a'), 0);
    EXPECT_EQ(CjkGetSets(0xFFFF), 0);
}

TEST(GmCjkSetsTest, EveryEntryIsConsistentAndTheSetsHaveTheirSizes) {
    uint32_t members[8] = {};
    for (uint32_t ch = CJK_SET_FIRST; ch <= CJK_SET_LAST; ++ch) {
        const uint8_t sets = CjkGetSets(static_cast<wchar>(ch));
        // Assertions rather than expectations, so that a broken table stops at its first bad
        // character and does not print thousands of failures.
        ASSERT_NE(sets, 0) << std::hex << ch;
        // The two GB 2312 bits must be exact opposites: one of them is set, never both and never
        // neither.
        ASSERT_EQ((sets & CJK_SET_NOT_GB2312) != 0, (sets & CJK_SET_GB2312) == 0) << std::hex << ch;
        for (uint32_t bit = 0; bit < 8; ++bit)
            members[bit] += (sets >> bit) & 1;
    }
    // Bits 1 and 5 stay unused. Bits 6 and 7 split the whole range between them: 6763 + 14139 =
    // 20902, the count of characters from 0x4E00 to 0x9FA5.
    const uint32_t expected[8] = {4620, 0, 2966, 3390, 6035, 0, 6763, 14139};
    for (uint32_t bit = 0; bit < 8; ++bit)
        EXPECT_EQ(members[bit], expected[bit]) << "bit " << bit;
}

TEST(GmCjkSetsTest, KnownMembersOfEachSet) {
    struct Case {
        wchar ch;
        uint8_t sets;
    };
    // The expected bytes combine the set bits: 0x84 for 0x4E9C is 0x80, not in GB 2312, with 0x04,
    // JIS level 1.
    const Case cases[] = {
        {0x4F73, 0x55},  // KS X 1001 hanja, JIS level 1, Big5 level 1, GB 2312
        {0x4EDD, 0x55},  // the one JIS kanji of row 1
        {0x4E9C, 0x84},  // first JIS level-1 kanji, not in GB 2312
        {0x5F0C, 0x88},  // first JIS level-2 kanji
        {0x554A, 0x50},  // first hanzi of GB 2312
        {0x8BF4, 0x40},  // GB 2312 only
        {0x7881, 0x95},  // Big5 extension F9D6
        {0x5344, 0x91},  // Big5 A2CD
        {0x74E9, 0x98},  // Big5 A260
        {0x7CCE, 0x94},  // Big5 A261
        {0x4E07, 0x55},  // Big5 C945, the first level-2 part
        {0x5187, 0x90},  // Big5 C94E
        {0x56D7, 0x58},  // Big5 C949
        {0x9F7E, 0x80},  // Big5 F9D5, level 2 outside the set
        {0x9FA5, 0x80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CjkGetSets(c.ch), c.sets) << std::hex << static_cast<uint32_t>(c.ch);
}

//============================================================================
// Chat text filter
//============================================================================

TEST(GmChatTextTest, CheckCharByBlockAndCjkSet) {
    struct Case {
        wchar ch;
        uint32_t classes;
        uint32_t cjkSets;
        uint32_t result;
        uint32_t flags;
    };
    const uint32_t all = 0xFFFFFFFFu;
    // The three cases for 'a' tell the masks apart: taking out the ASCII bit refuses it, while the
    // ASCII bit alone admits it with no CJK set.
    const Case cases[] = {
        {u'a', all, all, 1, 0},
        {u'a', all & ~(1u << CHAR_BLOCK_ASCII), all, 0, CHAT_TEXT_FAIL_NOT_ALLOWED},
        {u'a', 1u << CHAR_BLOCK_ASCII, 0, 1, 0},
        {0x0007, all, all, 0, CHAT_TEXT_FAIL_NO_CLASS},
        {0x0000, all, all, 0, CHAT_TEXT_FAIL_NO_CLASS},
        {0x0080, all, all, 0, CHAT_TEXT_FAIL_NO_CLASS},
        {0xD800, all, all, 0, CHAT_TEXT_FAIL_NO_CLASS},
        {0xFFFF, all, all, 0, CHAT_TEXT_FAIL_NO_CLASS},
        {0x00E9, 1u << CHAR_BLOCK_LATIN, 0, 1, 0},
        {0xAC00, 1u << CHAR_BLOCK_LATIN, all, 0, CHAT_TEXT_FAIL_NOT_ALLOWED},
        // Ideographs go by their sets, not by the block mask.
        {0x4E00, 0, CJK_SET_JIS_LEVEL1, 1, 0},
        {0x4E02, all, all & ~CJK_SET_NOT_GB2312, 0, CHAT_TEXT_FAIL_NOT_ALLOWED},
        {0x8BF4, all, CJK_SET_BIG5, 0, CHAT_TEXT_FAIL_NOT_ALLOWED},
        {0x8BF4, all, CJK_SET_GB2312, 1, 0},
    };
    // Twice over, so that every case also runs right after itself.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            // The second call finds the character in the cache. Some neighbouring cases share a
            // character under different masks, so a cache that kept the verdict instead of the
            // block would fail here.
            for (int repeat = 0; repeat < 2; ++repeat) {
                uint32_t flags = 0xDEAD;
                EXPECT_EQ(ChatTextCheckChar(c.ch, &flags, c.classes, c.cjkSets), c.result)
                    << std::hex << static_cast<uint32_t>(c.ch);
                EXPECT_EQ(flags, c.flags) << std::hex << static_cast<uint32_t>(c.ch);
            }
        }
    }
}

TEST(GmChatTextTest, FilterCopiesMarksAndCuts) {
    struct Case {
        std::u16string source;
        uint32_t maxDstChars;
        std::u16string copy;
        uint32_t flags;
    };
    const Case cases[] = {
        {u"hello", 6, u"hello", 0},
        {u"hello", 5, u"hell", CHAT_TEXT_FAIL_TRUNCATED},
        {u"hello", 3, u"he", CHAT_TEXT_FAIL_TRUNCATED},
        {u"a", 1, u"", CHAT_TEXT_FAIL_TRUNCATED},
        {u"", 1, u"", 0},
        {u"hi\x01", 16, u"hi#", CHAT_TEXT_FAIL_NO_CLASS},
        {u"a\u0080b", 16, u"a#b", CHAT_TEXT_FAIL_NO_CLASS},
        {u"\xD800x\xDC00", 16, u"#x#", CHAT_TEXT_FAIL_NO_CLASS},
        {u"ab\x01", 3, u"ab", CHAT_TEXT_FAIL_TRUNCATED | CHAT_TEXT_FAIL_NO_CLASS},
        {u"\u00E9\u4E00\uAC00\u30AB\uFF76", 16, u"\u00E9\u4E00\uAC00\u30AB\uFF76", 0},
    };
    for (const Case& c : cases) {
        std::vector<wchar> dst(c.maxDstChars + 4, u'~');
        uint32_t flags = 0xDEAD;
        const uint32_t result = ChatTextFilter(dst.data(), c.source.c_str(), c.maxDstChars, &flags);
        EXPECT_EQ(std::u16string(dst.data()), c.copy);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(result, c.flags ? CHAT_TEXT_ERR_VALIDATION_FAILED : 0u);
        for (uint32_t i = c.maxDstChars; i < dst.size(); ++i)
            EXPECT_EQ(dst[i], u'~') << "wrote past maxDstChars";
    }
}

TEST(GmChatTextTest, EveryIdeographPasses) {
    std::u16string text;
    for (uint32_t ch = CJK_SET_FIRST; ch <= CJK_SET_LAST; ++ch)
        text.push_back(static_cast<wchar>(ch));
    // Exactly the text and its terminator; one unit less would cut the text and set the truncation
    // flag.
    std::vector<wchar> dst(text.size() + 1);
    uint32_t flags = 0xDEAD;
    EXPECT_EQ(ChatTextFilter(dst.data(), text.c_str(), static_cast<uint32_t>(dst.size()), &flags), 0u);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(std::u16string(dst.data()), text);
}

TEST(GmChatTextDeathTest, FilterRefusesMissingBuffers) {
    // Left uninitialized, since each call must stop at its assertion before it reads or writes.
    wchar dst[4];
    uint32_t flags;
    // EXPECT_DEATH matches the second argument against the dying process's error output, so each
    // call has to fail on the named parameter and not on another.
    EXPECT_DEATH(ChatTextFilter(nullptr, u"a", 4, &flags), "dst");
    EXPECT_DEATH(ChatTextFilter(dst, u"a", 0, &flags), "maxDstChars");
    EXPECT_DEATH(ChatTextFilter(dst, nullptr, 4, &flags), "src");
    EXPECT_DEATH(ChatTextFilter(dst, u"a", 4, nullptr), "failureFlags");
}

//============================================================================
// Folding
//============================================================================

std::u16string Fold(const std::u16string& source) {
    // Folding keeps the length, so length plus one is an exact fit and the terminator must replace
    // the last '~'.
    std::vector<wchar> dst(source.size() + 1, u'~');
    ChatFilterFoldText(dst.data(), source.c_str(), static_cast<uint32_t>(dst.size()));
    EXPECT_EQ(dst.back(), 0);
    return std::u16string(dst.data());
}

TEST(GmChatTextTest, FoldBringsVariantsToOneForm) {
    struct Case {
        std::u16string source;
        std::u16string folded;
    };
    // In "Hello, World!" the comma and the space after it each become a space, hence two in a row;
    // runs are not merged.
    const Case cases[] = {
        {u"", u""},
        {u"\uFF21\uFF22", u"ab"},
        {u"Hello, World!", u"hello  world "},
        {u"\uFF01\uFF3F\uFF10\uFF5E", u"  0 "},  // full-width punctuation, then a digit
        {u"09\u00C0\u00FF\u0001", u"09\u00C0\u00FF\u0001"},
        {u"\u00A0\u00BF", u"  "},
        {u"\u2010\u2670\u2671\u3000\u3001\u301F\u3020", u"  \u2671   \u3020"},
        {u"\u30AB\u30BF", u"\u304B\u305F"},
        {u"\u30A1\u30F6\u30F7\u30FC", u"\u3041\u3096\u30F7\u30FC"},
        {u"\uFF76\uFF9E", u"\u304B\u309B"},
        {u"\uFF82", u"\u3064"},
        {u"\u30C4", u"\u3064"},
        {u"\uFF70\uFF9F", u"\u309C\u309C"},
        {u"\uFF66\uFF9D", u"\u3092\u3093"},
        {u"\uFF61\uFF65\uFF5F\uFF60", u"  \uFF5F\uFF60"},
        {u"\u4E00\uAC00\xD800", u"\u4E00\uAC00\xD800"},
        // Each range's first and last unit beside the units just outside it.
        {u"\x1F\x20\x2F\x30\x39\x3A\x40\x41\x5A\x5B\x60\x61\x7A\x7B\xBF\xC0",
         u"\x1F  09  az  az  \xC0"},
        {u"\u200F\u2010\u2FFF\u3000\u301F\u3020", u"\u200F \u2FFF  \u3020"},
        {u"\u30A0\u30A1\u30F6\u30F7", u"\u30A0\u3041\u3096\u30F7"},
        {u"\uFF00\uFF01\uFF21\uFF3A\uFF41\uFF5E\uFF5F", u"\uFF00 aza \uFF5F"},
        {u"\uFF60\uFF61\uFF65\uFF66\uFF9D\uFF9E\uFF9F\uFFA0", u"\uFF60  \u3092\u3093\u309B\u309C\uFFA0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fold(c.source), c.folded);
}

TEST(GmChatTextTest, FoldKeepsToTheDestinationSize) {
    wchar dst[4] = {u'~', u'~', u'~', u'~'};
    // Size 3 leaves room for A and B plus the terminator in dst[2]; dst[3] must keep its '~'.
    ChatFilterFoldText(dst, u"ABCDEF", 3);
    EXPECT_EQ(std::u16string(dst), u"ab");
    EXPECT_EQ(dst[3], u'~');
    // Size 0 must write nothing, not even a terminator, so the 'a' of the call before remains.
    ChatFilterFoldText(dst, u"XYZ", 0);
    EXPECT_EQ(dst[0], u'a');
}

//============================================================================
// Text-fixup rules
//============================================================================

TEST(GmTextFixupTest, TableIsSortedByKey) {
    // Equal neighbours are allowed, because one key can own several rows, as rows 12 to 14 do for
    // 0x33A5EAC2 below.
    for (uint32_t i = 1; i < TEXT_FIXUP_RULE_COUNT; ++i)
        EXPECT_LE(TEXT_FIXUP_RULES[i - 1].key, TEXT_FIXUP_RULES[i].key) << i;
}

TEST(GmTextFixupTest, FindsTheFirstMatchingRow) {
    struct Case {
        uint32_t key;
        uint32_t language;
        uint32_t position;
        int32_t row;
    };
    // Row -1 stands for no match. Key 0, a key one above an existing one and 0xFFFFFFFF probe the
    // search below, between and past the rows.
    const Case cases[] = {
        {0x33A5EAC2, 2, 1, 14},  {0x33A5EAC2, 4, 1, -1},  {0x33A5EAC2, 3, 1, 13}, {0x33A5EAC2, 5, 1, 12},
        {0x33A5EAC2, 0, 0, -1},  {0x33A5EAC2, 0, 2, 12},  {0x9BB7CEB3, 3, 1, 33}, {0x9BB7CEB3, 3, 0, 32},
        {0x0477E01A, 0, 0, 0},   {0xF86832CC, 2, 1, 47},  {0x2F8DE7BE, 1, 0, 11}, {0x0EE05402, 4, 1, -1},
        {0x0EE05432, 3, 1, 4},   {0x0EE05432, 3, 0, -1},  {0, 5, 2, -1},          {0x33A5EAC3, 5, 2, -1},
        {0xFFFFFFFF, 5, 2, -1},  {0xE87B47E7, 0, 0, 44},
    };
    for (const Case& c : cases) {
        const TextFixupRule* rule = TextFixupFindRule(c.key, c.language, c.position);
        // Addresses are compared, so a different row with the same content would not pass.
        if (c.row < 0)
            EXPECT_EQ(rule, nullptr) << std::hex << c.key << " " << c.language << " " << c.position;
        else
            EXPECT_EQ(rule, &TEXT_FIXUP_RULES[c.row]) << std::hex << c.key << " " << c.language << " " << c.position;
    }
}

}  // namespace
