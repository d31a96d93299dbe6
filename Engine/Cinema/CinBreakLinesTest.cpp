#include "Engine/Cinema/CinBreakLines.h"

#include <gtest/gtest.h>

namespace {

using Cinema::CinBreakLines;
using Lines = std::vector<std::u16string>;

// Every character one unit wide.
class CFixedFit final : public Cinema::IFontFit {
public:
    uint32_t Fit(const wchar*, uint32_t length, float maxWidth, float) const override {
        const uint32_t fits = static_cast<uint32_t>(maxWidth);
        return fits < length ? fits : length;
    }
};

const CFixedFit s_fit;

TEST(CinBreakLinesTest, BreaksBetweenWordsAndSkipsTheSpace) {
    const struct {
        std::u16string text;
        float width;
        Lines lines;
    } cases[] = {
        {u"ab cd", 4, {u"ab", u"cd"}},
        {u"ab cd", 10, {u"ab cd"}},
        {u"abcdefgh", 3, {u"abc", u"def", u"gh"}},
        {u"ab\r\ncd", 10, {u"ab", u"cd"}},
        {u"ab\ncd\n", 10, {u"ab", u"cd", u""}},
        {u"\nab", 10, {u"", u"ab"}},
        {u"", 10, {u""}},
        // The width does not apply to the text before a line feed.
        {u"abcdef\ngh", 3, {u"abcdef", u"gh"}},
        // A word and an ideograph part where they meet, either way round.
        {u"a b\u4E00", 3, {u"a b", u"\u4E00"}},
        {u"x \u4E00b", 3, {u"x \u4E00", u"b"}},
        // A break before the line feed keeps the feed for the next line.
        {u"\u4E00\u4E01\u300C\n\u4E02", 10, {u"\u4E00\u4E01", u"\u300C", u"\u4E02"}},
        {u"\r\nab", 10, {u"", u"ab"}},
        // The first place can be the only break.
        {u"a bc", 3, {u"a", u"bc"}},
        // A word cut at the width keeps the punctuation that follows.
        {u"abc!d", 3, {u"abc", u"!d"}},
        // Spaces after the last break leave an empty last line.
        {u"ab   ", 2, {u"ab", u""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CinBreakLines(c.text, s_fit, c.width, 1), c.lines);
}

TEST(CinBreakLinesTest, WideTextBreaksAnywhereButAroundPunctuation) {
    // Four ideographs: any place is a break.
    EXPECT_EQ(CinBreakLines(u"\u4E00\u4E01\u4E02\u4E03", s_fit, 3, 1), (Lines{u"\u4E00\u4E01\u4E02", u"\u4E03"}));
    // Never before the full stop: the ideograph goes down with it.
    EXPECT_EQ(CinBreakLines(u"\u4E00\u4E01\u4E02\u3002", s_fit, 3, 1), (Lines{u"\u4E00\u4E01", u"\u4E02\u3002"}));
    // Never after the opening bracket.
    EXPECT_EQ(CinBreakLines(u"\u4E00\u4E01\u300C\u4E02", s_fit, 3, 1), (Lines{u"\u4E00\u4E01", u"\u300C\u4E02"}));
}

TEST(CinBreakLinesTest, NothingFittingStillMovesOn) {
    // A font too wide for one character must not stall the breaker.
    EXPECT_EQ(CinBreakLines(u"abc", s_fit, 0, 1), (Lines{u"a", u"b", u"c"}));
}

TEST(CinBreakLinesTest, ClassesHaveTheirSizes) {
    EXPECT_TRUE(Cinema::CinIsNotAtStart(u'!'));
    EXPECT_TRUE(Cinema::CinIsNotAtStart(0xFFE0));
    EXPECT_FALSE(Cinema::CinIsNotAtStart(u'a'));
    EXPECT_TRUE(Cinema::CinIsNotAtEnd(u'('));
    EXPECT_TRUE(Cinema::CinIsNotAtEnd(0xFFE6));
    // Each wide range with the code units on both sides of its ends.
    const struct {
        wchar c;
        bool wide;
    } edges[] = {
        {0x2FFF, false}, {0x3000, true}, {0x9FAF, true}, {0x9FB0, false}, {0xABFF, false}, {0xAC00, true},
        {0xD7A3, true},  {0xD7A4, false}, {0xF8FF, false}, {0xF900, true}, {0xFAFF, true}, {0xFB00, false},
        {0xFEFF, false}, {0xFF00, true}, {0xFFDC, true},  {0xFFDD, false},
    };
    for (const auto& e : edges)
        EXPECT_EQ(Cinema::CinIsWide(e.c), e.wide) << std::hex << uint32_t(e.c);
}

}  // namespace
