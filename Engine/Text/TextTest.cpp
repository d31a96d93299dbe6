#include "Engine/Text/Text.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Words = std::vector<wchar>;

Words WordsOf(const wchar* coded) {
    Words words;
    do
        words.push_back(*coded);
    while (*coded++);
    return words;
}

class TextEncodeTest : public ::testing::Test {
protected:
    void TearDown() override { TextBuffersRecycle(); }
};

TEST_F(TextEncodeTest, WordsOfIdsNumbersAndLiterals) {
    EXPECT_EQ((Words{0x0105, 0}), WordsOf(TextEncodeId(5)));
    EXPECT_EQ((Words{0x7FFF, 0}), WordsOf(TextEncodeId(32511)));
    EXPECT_EQ((Words{0x8101, 0x0100, 0}), WordsOf(TextEncodeId(32512)));
    EXPECT_EQ((Words{0x8101, 0x8100, 0x0100, 0}), WordsOf(TextEncodeId(32512u * 32512u)));  // a third digit
    EXPECT_EQ((Words{0x0107, 0x0101, 0x8125, 0x7C87, 0}),
              WordsOf(TextEncodeIdArgs(7, {TextParamNumber(1, 1234567)})));
    // The largest u32 takes three digits.
    EXPECT_EQ((Words{0x0101, 0x0102, 0x8104, 0x8908, 0x08FF, 0}),
              WordsOf(TextEncodeIdArgs(1, {TextParamNumber(2, 0xFFFFFFFFu)})));
    EXPECT_EQ((Words{0x0101, 0x0107, u'a', u'\\', u'[', u'b', u'\\', u']', u'\\', u'\\', u'c', 1, 0}),
              WordsOf(TextEncodeIdArgs(1, {TextParamString(7, u"a[b]\\c")})));
}

TEST_F(TextEncodeTest, SegmentsAppendsAndCopies) {
    const wchar* inner = TextEncodeIdArgs(9, {TextParamNumber(1, 3)});
    const wchar* outer = TextEncodeIdArgs(4, {TextParamString(13, inner), TextParamNumber(2, 1)});
    EXPECT_EQ((Words{0x0104, 0x010D, 0x0109, 0x0101, 0x0103, 1, 0x0102, 0x0101, 0}), WordsOf(outer));
    EXPECT_TRUE(TextValidateCoded(outer));

    EXPECT_EQ(WordsOf(TextEncodeIdArgs(4, {TextParamNumber(1, 2)})),
              WordsOf(TextAppendIdArgs(u"", 4, {TextParamNumber(1, 2)})));
    EXPECT_EQ((Words{0x0105, 2, 0x0106, 0}), WordsOf(TextAppendId(TextEncodeId(5), 6)));
    EXPECT_EQ((Words{0x0105, 2, 0x0104, 0x010D, 0x0109, 0x0101, 0x0103, 1, 0x0102, 0x0101, 0}),
              WordsOf(TextAppendLiteral(TextEncodeId(5), outer)));

    // A keyed id keeps its key and loses its parameters when copied.
    const wchar keyed[] = {0x0107, 0x8100, 0x0120, 0x0101, 0x0105, 0};
    ASSERT_TRUE(TextValidateCoded(keyed));
    EXPECT_EQ((Words{0x0107, 0x8100, 0x0120, 0x0102, 0x0109, 0}),
              WordsOf(TextEncodeCodedArgs(keyed, {TextParamNumber(2, 9)})));
    EXPECT_EQ((Words{0x0105, 2, 0x0107, 0x8100, 0x0120, 0}), WordsOf(TextAppendCodedArgs(TextEncodeId(5), keyed, {})));

    // The first item is copied whether or not a concatenation word leads it.
    const wchar led[] = {2, 0x0105, 0};
    EXPECT_EQ((Words{0x0105, 0x0101, 0x0101, 0}), WordsOf(TextEncodeCodedArgs(led, {TextParamNumber(1, 1)})));
    const wchar single[] = {0x0105, 0};
    EXPECT_EQ((Words{0x0105, 0}), WordsOf(TextEncodeCodedArgs(single, {})));
    // Segment parameters, the first and the last, carry a string with its
    // own concatenation word as it is.
    for (const uint32_t code : {13u, 18u})
        EXPECT_EQ((Words{0x0104, static_cast<wchar>(0x0100 + code), 0x0105, 2, 0x0106, 1, 0}),
                  WordsOf(TextEncodeIdArgs(4, {TextParamString(code, TextAppendId(TextEncodeId(5), 6))})));
    EXPECT_EQ((Words{0x0105, 2, 0x0105, 0}), WordsOf(TextAppendLiteral(TextEncodeId(5), single)));
    // A segment is not escaped again.
    const wchar* escaped = TextEncodeIdArgs(5, {TextParamString(7, u"[")});
    EXPECT_EQ((Words{0x0104, 0x010D, 0x0105, 0x0107, u'\\', u'[', 1, 1, 0}),
              WordsOf(TextEncodeIdArgs(4, {TextParamString(13, escaped)})));

    TextBuffer buffer;
    TextEncodeIdTo(&buffer, 3);
    TextEncodeIdArgsTo(&buffer, 4, {TextParamNumber(1, 0)});
    EXPECT_EQ((Words{0x0103, 2, 0x0104, 0x0101, 0x0100, 0}), WordsOf(buffer.Ptr()));
    TextSetIdArgs(&buffer, 8, {});
    EXPECT_EQ((Words{0x0108, 0}), WordsOf(buffer.Ptr()));
}

TEST(TextValidateTest, AcceptsTheGrammarAndRefusesWhatBreaksIt) {
    struct Case {
        Words words;
        bool valid;
    };
    const Case cases[] = {
        {{0x0105, 0}, true},
        {{0}, false},                                   // empty
        {{3, u'a', 1, 0}, false},                       // starts with a literal run
        {{0x0105, 3, u'a', 1, 0}, true},                // a literal run after an item
        {{0x0105, 3, u'a', 0}, false},                  // unended literal run
        {{0x0105, 0x0107, u'a', 5, 1, 0}, false},       // a marker inside a literal parameter
        {{0x8105, 0}, false},                           // a number that runs into the terminator
        {{0x0105, 0x0101, 0}, false},                   // a parameter without its value
        {{0x0105, 0x0113, 0x0100, 0}, false},           // not a parameter word
        {{0x0105, 0x010D, 0x0106, 0}, false},           // unclosed segment
        {{0x0105, 0x010D, 0x0106, 1, 0}, true},
        {{0x0105, 4, 0}, false},                        // 4-9 never valid
        {{0x0105, 1, 0}, false},                        // a nested end at the top
        {{0x0105, 2, 0}, false},                        // a concatenation with no item
        {{0x0105, 3, 10, 1, 0}, true},                  // a line feed is a character
        {{0x0105, 0x0107, 10, u'a', 1, 0}, true},
        {{0x0105, 0x0107, u'a', 5, 0}, false},          // a literal parameter ended by a marker
        {{0x0105, 3, u'a', 2, 0x0106, 0}, false},       // a literal run ended by a concatenation
        {{0x0105, 0x8105, 0}, false},                   // a key that runs into the terminator
        {{0x0105, 0x0100, u'a', 1, 0}, false},          // 0x100 is no parameter word
        {{0x0105, 4, u'a', 1, 0}, false},               // nor is a marker
        {{0x0100, 0}, true},                            // id 0
        {{0x0105, 3, 1, 0}, true},                      // an empty literal run
        {{0x0105, 0x010D, 0x0106, 3, u'a', 1, 1, 0}, true},  // a segment holds its own literal run
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, TextValidateCoded(c.words.data())) << ::testing::PrintToString(c.words);
}

TEST(TextValidateTest, NestedWalkEndsAfterItsClosingWord) {
    const wchar words[] = {0x0106, 1, 0x0105, 0};
    EXPECT_EQ(words + 2, Text::CParser::Validate(words, words + 4, false));
    // The terminator must be the range's last word.
    const wchar early[] = {0x0106, 0, 0x0105, 0};
    EXPECT_EQ(nullptr, Text::CParser::Validate(early, early + 4, false));
}

// Each range is its own heap block, so a walk that reads past its end is caught.
TEST(TextValidateTest, WalksNeverReadPastTheRange) {
    struct Case {
        Words words;
        int end;  // offset of the walk's end, -1 for none
    };
    const Case cases[] = {
        {{0x0105, 3, u'a'}, -1},           // a literal run cut by the range
        {{0x0105, 0x0107, u'a'}, -1},      // a literal parameter cut by the range
        {{0x0105}, -1},                    // nothing after the id
        {{0x0105, 0x8105}, -1},            // a number cut by the range
        {{0x0106, 1}, -1},                 // a nested end needs a word after it
        {{0x0106, 1, 0x0105}, 2},
        {{0x0106, 0x0101, 0x0102, 0}, 4},
    };
    for (const Case& c : cases) {
        std::unique_ptr<wchar[]> range(new wchar[c.words.size()]);
        std::copy(c.words.begin(), c.words.end(), range.get());
        const wchar* end = Text::CParser::Validate(range.get(), range.get() + c.words.size(), false);
        EXPECT_EQ(c.end, end ? static_cast<int>(end - range.get()) : -1) << ::testing::PrintToString(c.words);
    }
}

void PrintLogLine(int, const wchar* text) {
    char utf8[256];
    StrUtf16ToUtf8(utf8, text, sizeof(utf8));
    fprintf(stderr, "<%s>\n", utf8);
}

// A strict walk dumps the words eight to a line, then fails with the broken rule.
void StrictWalk(const Words& words) {
    LogAddCallback(PrintLogLine);
    std::unique_ptr<wchar[]> range(new wchar[words.size()]);
    std::copy(words.begin(), words.end(), range.get());
    Text::CParser::Validate(range.get(), range.get() + words.size(), true);
}

TEST(TextValidateDeathTest, StrictWalksDumpTheWordsAndNameTheBrokenRule) {
    EXPECT_DEATH(StrictWalk({0x0105, 0x0101, 0x0102, 0x0101, 0x0103, 0x0101, 0x0104, 0x0101, 0x8105}),
                 "<Text parser data string:>\n<0105 0101 0102 0101 0103 0101 0104 0101 >\n<8105 >\n.*data < term");
    EXPECT_DEATH(StrictWalk({0x0105, 0x8105, 0}), "<0105 8105 0000 >\n.*WORD_VALUE_BASE");
}

TEST(TextBuffersTest, RecycleKeepsSixteenFreeBuffersAndReusesThem) {
    TextBuffersRecycle();
    for (uint32_t i = 0; i < 20; ++i)
        TextEncodeId(i);
    EXPECT_EQ(20u, TextBuffersInUse());
    TextBuffersRecycle();
    EXPECT_EQ(0u, TextBuffersInUse());
    EXPECT_EQ(16u, TextBuffersFree());
    const wchar* reused = TextEncodeId(1);
    EXPECT_EQ(15u, TextBuffersFree());
    EXPECT_EQ((Words{0x0101, 0}), WordsOf(reused));
    TextBuffersRecycle();
}

TEST(TextValidateLiteralTest, MarkersBelowTenAreRejected) {
    EXPECT_EQ(1, TextValidateLiteral(u""));
    EXPECT_EQ(1, TextValidateLiteral(u"Plain text\nwith a line feed"));
    EXPECT_EQ(1, TextValidateLiteral(u"\x000A\x00FF\xFFFF"));
    EXPECT_EQ(0, TextValidateLiteral(u"ab\x0001"));
    EXPECT_EQ(0, TextValidateLiteral(u"\x0009"));
}

TEST(TextValidateDeathTest, NullAndBrokenAppendsAssert) {
    EXPECT_DEATH(TextValidateLiteral(nullptr), "literalString");
    EXPECT_DEATH(TextValidateCoded(nullptr), "codedString");
    const wchar broken[] = {0x0105, 0x0101, 0};
    EXPECT_DEATH(TextAppendId(broken, 3), "WORD_VALUE_BASE");
    EXPECT_DEATH(TextEncodeCodedArgs(u"", {}), "codedString\\[0\\]");
}

}  // namespace
