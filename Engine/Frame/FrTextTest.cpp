/*
 * Checks line breaking, placement, decode requests, styles and text models through small fonts
 * with fixed measures, so that expected lines and boxes can be worked out by hand. The layout
 * tests call FrameTextLayout directly; the others install a font manager or a text source, create
 * frames and look at what was recorded. The font manager, style table and default style are global
 * and outlive a test. A test that installs a local manager must therefore put the standard one
 * back before it ends, and styles set by one test are still there for the next.
 */
#include "Engine/Frame/FrText.h"
#include "Engine/Frame/FrTextFont.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Every character 10 wide, lines 20 high.
class CFixedFont final : public Frame::ITextFont {
public:
    float Height() const override { return 20; }
    // Stops at the zero as well as at count, because Lines passes a length without a real limit. A
    // width of 80 takes 8 characters.
    uint32_t Fit(const wchar* text, uint32_t count, float width, float* used) const override {
        uint32_t fit = 0;
        while (fit < count && text[fit] && (fit + 1) * 10.0f <= width)
            ++fit;
        *used = fit * 10.0f;
        return fit;
    }
};

std::vector<std::u16string> Lines(const wchar* text, const RectF& rect, uint32_t flags = 0,
                                  FrameTextParams* params = nullptr) {
    TFArray<FrameTextLine> lines;
    // The largest length leaves the text's own zero as its end. The lines go to a local array,
    // apart from any params->lineData a test asks for.
    FrameTextLayout(CFixedFont(), text, 0xFFFFFFFFu, rect, flags, params, &lines);
    std::vector<std::u16string> out;
    for (const FrameTextLine& line : lines)
        out.emplace_back(line.text, line.visible);
    return out;
}

using Strings = std::vector<std::u16string>;

// A font without height: every character fits, 10 wide.
class CFlatFont : public Frame::ITextFont {
public:
    float Height() const override { return 0; }
    uint32_t Fit(const wchar*, uint32_t count, float, float* used) const override {
        *used = count * 10.0f;
        return count;
    }
};

// Rects here are mostly 80 wide, which is room for 8 characters, and 100 high, which is room for 5
// lines.
TEST(FrameTextLayoutTest, BreaksAtWordsAndCutsLongWords) {
    // "hello wo" fits; the search goes back to the blank at 5, draws 5 characters and consumes 6.
    EXPECT_EQ((Strings{u"hello", u"world"}), Lines(u"hello world", {0, 0, 80, 100}));
    // Without a break position the word is cut after the 8 characters that fit.
    EXPECT_EQ((Strings{u"abcdefgh", u"ij"}), Lines(u"abcdefghij", {0, 0, 80, 100}));
    // Blanks before the break are not drawn; other characters are.
    EXPECT_EQ((Strings{u"abcdef", u"ghijkl"}), Lines(u"abcdef  ghijkl", {0, 0, 80, 100}));
    // "!" may not begin a line but may end one, so the break at the blank after it holds.
    EXPECT_EQ((Strings{u"abcde!", u"ghijkl"}), Lines(u"abcde! ghijkl", {0, 0, 80, 100}));
    // The second line starts at a newline: it shows nothing and consumes that one character.
    EXPECT_EQ((Strings{u"one", u"", u"two"}), Lines(u"one\n\ntwo", {0, 0, 80, 100}));
    // "(" may not end a line, so the space after it is no break position.
    EXPECT_EQ((Strings{u"ab", u"( cd"}), Lines(u"ab ( cd", {0, 0, 50, 100}));
    // The newline is turned into a blank, so all 7 characters form one line.
    EXPECT_EQ((Strings{u"one two"}), Lines(u"one\ntwo", {0, 0, 200, 100}, FRAME_TEXT_SINGLE_LINE));
    // Each single line stands alone, whatever its length.
    for (uint32_t n = 2; n < 300; ++n) {
        // n is the whole length, so the copy made for the replaced newline is tried at 2 to 299
        // characters. The rect has room for 400, so the width never cuts the line.
        const std::u16string text = u"a\n" + std::u16string(n - 2, u'b');
        ASSERT_EQ((Strings{u"a " + std::u16string(n - 2, u'b')}), Lines(text.c_str(), {0, 0, 4000, 100}, FRAME_TEXT_SINGLE_LINE))
            << n;
    }
    // A single line ends where the text stops fitting, inside a word.
    EXPECT_EQ((Strings{u"hello wo"}), Lines(u"hello world", {0, 0, 80, 100}, FRAME_TEXT_SINGLE_LINE));
    // Nothing fits: one empty line, not a line per row of the rect.
    EXPECT_EQ((Strings{u""}), Lines(u"abc", {0, 0, 5, 1000}));
}

// Covers the case where the backward search arrives at the line's first character.
TEST(FrameTextLayoutTest, ALineMayBreakAtItsStartOnlyBeforeABlank) {
    struct Case {
        const wchar* text;
        Strings lines;
    };
    // The second line starts with what follows the first break.
    const Case cases[] = {
        {u"abcdefgh  ijklmnopqrs", {u"abcdefgh", u"", u"ijklmnop", u"qrs"}},
        {u"abcdefgh !jklmnopqrs", {u"abcdefgh", u"!jklmnop", u"qrs"}},
    };
    // The text lengths, 21 and 20, tell the two cases apart in a failure. In the first, the second
    // blank opens line two, and as "ijklmnopqrs" has no break, the line ends at that blank, empty.
    // In the second, "!" is no blank, so the word is cut after 8 characters instead.
    for (const Case& c : cases)
        EXPECT_EQ(c.lines, Lines(c.text, {0, 0, 80, 100})) << std::u16string(c.text).size();
}

// One character fits per line, so the number of lines depends on the rect's height alone.
TEST(FrameTextLayoutTest, LineLimitFromTheRectHeight) {
    const wchar* text = u"a b c d e f";
    EXPECT_EQ(3u, Lines(text, {0, 0, 10, 68}).size());   // 3.4 line heights
    EXPECT_EQ(1u, Lines(text, {0, 0, 10, 8}).size());    // 0.4
    uint32_t chars = 0;
    FrameTextParams params{FRAME_TEXT_OUT_CHARS, nullptr, &chars, nullptr, nullptr, 0, nullptr, 0};
    Lines(text, {0, 0, 10, 68}, 0, &params);
    // Three lines each consume a letter and the blank after it, although only the letter is drawn.
    EXPECT_EQ(6u, chars);
}

// Where no character fits, the layout stops at the first unindented line
// that took nothing, not at the rect's line limit: a narrow multi-line edit
// measured 100000 units tall keeps one line and one line's height.
TEST(FrameTextLayoutTest, ATextThatFitsNowhereEndsAtItsFirstEmptyLine) {
    EXPECT_EQ((Strings{u""}), Lines(u"abc", {0, 0, 5, 100}));
    float pen[2] = {3, 0};
    FrameTextParams params{FRAME_TEXT_OUT_PEN, nullptr, nullptr, nullptr, nullptr, 0, pen, 0};
    // With an indent of 3 the first line takes nothing and the text moves on; the second,
    // unindented one takes nothing either and ends the layout. That makes two empty lines.
    EXPECT_EQ((Strings{u"", u""}), Lines(u"abc", {0, 0, 5, 100}, 0, &params));
    // The rect has room for 5000 rows, so a height of 20 shows that the layout stopped after one.
    const Vec2 size = FrameTextMeasure(CFixedFont(), u"abc", 3, {0, 0, 5, 100000}, 0, nullptr);
    EXPECT_FLOAT_NEAR(0.0f, size.x);
    EXPECT_FLOAT_NEAR(20.0f, size.y);
}

TEST(FrameTextLayoutTest, IndentedFirstLineMovesALongWordWhole) {
    float pen[2] = {30, 0};
    FrameTextParams params{FRAME_TEXT_OUT_PEN, nullptr, nullptr, nullptr, nullptr, 0, pen, 0};
    // The indent leaves room for 5 of the 7 characters. There is no break among them, so the first
    // line stays empty and the word starts at the left edge of the second.
    EXPECT_EQ((Strings{u"", u"abcdefg"}), Lines(u"abcdefg", {0, 0, 80, 100}, 0, &params));
    // The pen lowers the rect's top: the first line starts below it.
    pen[0] = 30;
    // Both pen values are set again because each layout moves the pen; the one above left it at
    // {70, -20}.
    pen[1] = -20;
    TFArray<FrameTextLine> lineData;
    params.mask |= FRAME_TEXT_OUT_LINES;
    params.lineData = &lineData;
    Lines(u"ab", {0, 0, 80, 100}, 0, &params);
    ASSERT_EQ(1u, lineData.Count());
    EXPECT_FLOAT_NEAR((std::vector<float>{30, 60}), (std::vector<float>{lineData[0].box.x0, lineData[0].box.y0}));
    // Stops the next layout from filling lineData, which this test no longer reads.
    params.mask &= ~FRAME_TEXT_OUT_LINES;
    // However small the indent, a long word moves whole.
    pen[0] = 0.5f;
    pen[1] = 0;
    // 79.5 units hold only 7 characters, so the word moves down whole and is then cut at 8, since
    // the second line has no indent.
    EXPECT_EQ((Strings{u"", u"abcdefgh", u"ij"}), Lines(u"abcdefghij", {0, 0, 80, 100}, 0, &params));
}

TEST(FrameTextLayoutTest, JapaneseLineRules) {
    // Kana break anywhere, but not before U+3002 or U+30FC.
    const wchar text[] = {0x3042, 0x3044, 0x3046, 0x3002, 0x3048, 0x30FC, 0x304A, 0};
    // Three characters fit. Line one would push U+3002 to the start of the next, so it gives up
    // its third character; line two does the same because of U+30FC. The last three reach the end
    // of the text and stay together.
    const Strings lines = Lines(text, {0, 0, 30, 200});
    for (const std::u16string& line : lines) {
        ASSERT_FALSE(line.empty());
        EXPECT_NE(0x3002, line[0]);
        EXPECT_NE(0x30FC, line[0]);
    }
    // A break between kana swallows nothing, so the lines together contain every character.
    EXPECT_EQ((Strings{std::u16string(text, 2), std::u16string(text + 2, 2), std::u16string(text + 4, 3)}), lines);
}

TEST(FrameTextLayoutTest, AlignmentBoxesAndBounds) {
    FrameTextParams params{FRAME_TEXT_OUT_LINES, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0};
    TFArray<FrameTextLine> lineData;
    params.lineData = &lineData;
    // Each pair of letters fills the width of 20, so right alignment leaves x0 at 0. With the last
    // of three lines at the bottom, the first stands at 40.
    Lines(u"aa bb cc", {0, 0, 20, 100}, FRAME_TEXT_BOTTOM | FRAME_TEXT_RIGHT, &params);
    ASSERT_EQ(3u, lineData.Count());
    EXPECT_FLOAT_NEAR(0, lineData[2].box.y0);
    EXPECT_FLOAT_NEAR(40, lineData[0].box.y0);
    EXPECT_FLOAT_NEAR(0, lineData[0].box.x0);
    // The box runs from 35 to 65: the size is that of the text, not of the rect.
    const Vec2 size = FrameTextMeasure(CFixedFont(), u"aaa", 3, {0, 0, 100, 100}, FRAME_TEXT_CENTER, nullptr);
    EXPECT_FLOAT_NEAR(30, size.x);
    EXPECT_FLOAT_NEAR(20, size.y);
    // Empty text gives no line, so the bounds stay inverted and the size is zero.
    const Vec2 none = FrameTextMeasure(CFixedFont(), u"", 0, {0, 0, 100, 100}, 0, nullptr);
    EXPECT_FLOAT_NEAR(0, none.x);

    // A line cut back to a break is as wide as what it shows; an empty one
    // has no width.
    Lines(u"hello world", {0, 0, 80, 100}, FRAME_TEXT_RIGHT, &params);
    ASSERT_EQ(2u, lineData.Count());
    // 8 characters fitted at first, but only "hello" is drawn. Its 50 units end at the right edge,
    // 80, and so start at 30.
    EXPECT_FLOAT_NEAR((std::vector<float>{30, 80}), (std::vector<float>{lineData[0].box.x0, lineData[0].box.x1}));
    Lines(u"abcdefgh  ijklmnopqrs", {0, 0, 80, 100}, 0, &params);
    ASSERT_EQ(4u, lineData.Count());
    EXPECT_EQ(0u, lineData[1].visible);
    // Eight characters were measured for this line before it was cut to none; the box must not
    // keep their 80 units.
    EXPECT_FLOAT_NEAR(0, lineData[1].box.x1 - lineData[1].box.x0);
}

TEST(FrameTextLayoutTest, AFontWithoutHeightLaysOutNothing) {
    RectF bounds = {0, 0, 5, 5};
    uint32_t chars = 9;
    TFArray<FrameTextLine> lineData;
    // A leftover entry, so that the empty result below shows that the layout clears the array.
    lineData.Add({});
    FrameTextParams params{FRAME_TEXT_OUT_BOUNDS | FRAME_TEXT_OUT_CHARS | FRAME_TEXT_OUT_LINES, &bounds, &chars,
                           &lineData, nullptr, 0, nullptr, 0};
    // The caller asks for bounds too, so the measuring writes into its rect instead of an internal
    // one.
    const Vec2 size = FrameTextMeasure(CFlatFont(), u"abc", 3, {0, 0, 100, 100}, 0, &params);
    EXPECT_FLOAT_NEAR(0, size.x);
    EXPECT_FLOAT_NEAR(0, size.y);
    EXPECT_EQ(0u, chars);
    EXPECT_EQ(0u, lineData.Count());
    EXPECT_LT(bounds.x1, bounds.x0);  // inverted: no line
    TFArray<FrameTextLine> lines;
    lines.Add({});
    // The separate lines array is emptied as well, here without any params.
    FrameTextLayout(CFlatFont(), u"abc", 3, {0, 0, 100, 100}, 0, nullptr, &lines);
    EXPECT_EQ(0u, lines.Count());
}

TEST(FrameTextLayoutTest, TheLengthEndsTheText) {
    struct Case {
        uint32_t length;
        Strings lines;
    };
    // Length 7 ends inside "world", yet the line keeps its "w": the end of the length counts as
    // the end of the text, so no break is searched.
    const Case cases[] = {{0, {}}, {5, {u"hello"}}, {7, {u"hello w"}}};
    TFArray<FrameTextLine> lines;  // emptied by every layout
    for (const Case& c : cases) {
        FrameTextLayout(CFixedFont(), u"hello world", c.length, {0, 0, 80, 100}, 0, nullptr, &lines);
        Strings got;
        for (const FrameTextLine& line : lines)
            got.emplace_back(line.text, line.visible);
        EXPECT_EQ(c.lines, got) << c.length;
    }
}

// Looks up the first and last entries of the line-start table and the last of the line-end table,
// besides some from the middle. A search by halving could miss them if the order were broken.
TEST(FrameTextLayoutTest, TablesAreSortedForTheirSearch) {
    EXPECT_TRUE(FrameTextNoLineStart(0x3002));
    EXPECT_TRUE(FrameTextNoLineStart(0xFFE0));
    EXPECT_TRUE(FrameTextNoLineStart(0x0021));
    EXPECT_TRUE(FrameTextNoLineEnd(0x300C));
    EXPECT_TRUE(FrameTextNoLineEnd(0xFFE6));
    EXPECT_FALSE(FrameTextNoLineEnd(u'a'));
    EXPECT_TRUE(FrameTextIsIdeographic(0x4E00));
    EXPECT_FALSE(FrameTextIsIdeographic(u'A'));
}

}  // namespace

#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextTestSupport.h"
#include "Tests/Support/LogLines.h"

namespace {

// Requests are held back by a source file that is not ready, which makes the pending count visible
// before anything is delivered.
TEST(FrameDecodeTextTest, OneMessagePerFrameAndValueAndNoneAfterDestroy) {
    FrTest::CProcs procs;
    FrTest::CHarness ui;
    TextTest::CMemorySource source;
    source.files[u"s"].bytes = TextTest::StringFile({{u"Hello", 0, false}});
    source.files[u"s"].notReady = 100;
    TextCacheSetFileSource(&source);
    ASSERT_TRUE(TextCacheAddLanguage(0, 1, {u"s"}));
    std::vector<std::pair<uint32_t, std::u16string>> got;
    procs.On(0, FRAME_MSG_TEXT, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameTextMsgRec* rec = p1.As<FrameTextMsgRec>();
        got.emplace_back(rec->userValue, rec->text);
        // The value goes back to the sender as the message's result, since a hook runs instead of
        // FrameDefProc.
        return 1;
    });
    const FrameId frame = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
    FrameDecodeText(frame, TextEncodeId(0), 7);
    // Repeats frame and user value, so it cancels the first request; 8 is a different key and is
    // kept beside it.
    FrameDecodeText(frame, TextEncodeId(0), 7);
    FrameDecodeText(frame, TextEncodeId(0), 8);
    EXPECT_EQ(2u, FrameTextPendingCount());
    source.files[u"s"].notReady = 0;
    TextAdvance(40);
    using Got = std::vector<std::pair<uint32_t, std::u16string>>;
    // The cache answers an entry's waiters last to first.
    EXPECT_EQ((Got{{8, u"Hello"}, {7, u"Hello"}}), got);
    EXPECT_EQ(0u, FrameTextPendingCount());

    TextCacheReset();
    // Holds the file back once more, so that the frame is destroyed while its request for value 9
    // is still waiting.
    source.files[u"s"].notReady = 100;
    ASSERT_TRUE(TextCacheAddLanguage(0, 1, {u"s"}));
    FrameDecodeText(frame, TextEncodeId(0), 9);
    FrameDestroy(frame);
    // Destroying the frame has to cancel the request; otherwise it would stay listed for a frame
    // that no longer exists.
    EXPECT_EQ(0u, FrameTextPendingCount());
    source.files[u"s"].notReady = 0;
    TextAdvance(40);
    // Still the two texts from before: value 9 was not delivered even after the file became ready.
    EXPECT_EQ(2u, got.size());
    // source is a local variable, so the cache must let go of it before the test returns.
    TextCacheSetFileSource(nullptr);
    TextBuffersRecycle();
}

// An empty coded string is a frame's "no text": the empty text arrives
// without an error line; a string that does not parse still logs one.
TEST(FrameDecodeTextTest, AnEmptyCodedStringIsTheEmptyTextWithoutAnError) {
    FrTest::CProcs procs;
    FrTest::CHarness ui;
    std::vector<std::u16string> got;
    procs.On(0, FRAME_MSG_TEXT, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        got.emplace_back(p1.As<FrameTextMsgRec>()->text);
        return 1;
    });
    const FrameId frame = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
    TestSupport::CLogLines log;
    FrameDecodeText(frame, u"", 1);
    // Nothing was advanced in between: the message arrives before FrameDecodeText returns.
    EXPECT_EQ(std::vector<std::u16string>{u""}, got);
    EXPECT_EQ(0u, log.Count(u"not valid", LOG_ERROR));
    EXPECT_EQ(0u, FrameTextPendingCount());
    const wchar broken[] = {u'a', 0};
    FrameDecodeText(frame, broken, 2);
    // A string that does not parse is still answered with a message, also at once, so a frame is
    // not left waiting.
    EXPECT_EQ(2u, got.size());
    EXPECT_EQ(1u, log.Count(u"not valid", LOG_ERROR));
    EXPECT_EQ(0u, FrameTextPendingCount());
    FrameDestroy(frame);
    TextBuffersRecycle();
}

}  // namespace

namespace {

// Gives out one font for any nonzero key.font and none for zero. acquired is the balance of the
// two calls, so 0 at the end means every font was returned.
class CFixedFonts final : public Frame::ITextFontManager {
public:
    const Frame::ITextFont* Acquire(const FrameFontKey& key, uint32_t* fontFlags) override {
        *fontFlags = 0;
        if (!key.font)
            return nullptr;
        ++acquired;
        return &font;
    }
    void Release(const Frame::ITextFont*) override { --acquired; }
    CFixedFont font;
    int acquired = 0;
};

TEST(FrameTextStyleTest, StylesLookDownToASetEntryAndMeasureInTheirFont) {
    // Without a font table the font manager answers with the built-in font.
    EXPECT_FLOAT_NEAR(14, FrameTextStyleLineHeight(-1));
    CFixedFonts fonts;
    FrameTextSetFontManager(&fonts);
    FrameTextStyleSet(0, 0, 0, {1, 0}, 0xFFFFFFFF);
    // Grows the table to four entries. Entries 1 and 2 come from growing and have a zero font key,
    // which this manager answers with null.
    FrameTextStyleSet(3, 0, 0, {0, 0}, 0xFF00FF00);
    EXPECT_FLOAT_NEAR(20, FrameTextStyleLineHeight(0));
    EXPECT_FLOAT_NEAR(0, FrameTextStyleLineHeight(3));    // a style without a font
    EXPECT_FLOAT_NEAR(0, FrameTextStyleLineHeight(99));   // clamped to the last entry
    EXPECT_FLOAT_NEAR(0, FrameTextStyleLineHeight(2));    // entries made by growing have no font
    // Style -1 stands for the default, entry 0, whose font makes 3 characters 30 wide. The frame
    // id only has to be nonzero; no frame is created.
    const Vec2 size = FrameMeasureText(1, u"abc", 3, {0, 0, 100, 100}, 0, -1, 0, nullptr);
    EXPECT_FLOAT_NEAR(30, size.x);
    EXPECT_EQ(0, fonts.acquired);
    // fonts ends with this test while the installed manager is global, so the standard one is put
    // back.
    FrameTextSetFontManager(nullptr);
    // 0x08 comes before 0x40 and 0x10 in the order and removes both; 0x100 is outside the group
    // and passes through.
    EXPECT_EQ(0x08u | 0x100u, FrameTextCombineStyleFlags(0x08 | 0x10 | 0x40 | 0x100));
    EXPECT_EQ(0x01u, FrameTextCombineStyleFlags(0x01 | 0x08));
}

// The check runs before the table grows, so a refused style changes nothing.
TEST(FrameTextStyleDeathTest, TransparentStyleIsRefused) {
    EXPECT_DEATH(FrameTextStyleSet(1, 0, 0, {0, 0}, 0x00FFFFFF), "color.a != 0");
}

// The default style stands for style -1; a style past the table takes its
// last entry, also when that entry was the last one set; an alpha of 1 is a
// colour.
TEST(FrameTextStyleTest, DefaultStyleAndTheLastEntry) {
    CFixedFonts fonts;
    FrameTextSetFontManager(&fonts);
    FrameTextStyleSet(0, 0, 0, {1, 0}, 0xFFFFFFFF);
    // Set before style 7 on purpose: 8 is the last entry of the table but not the last one
    // written. Style 99 must find it and its font of height 20.
    FrameTextStyleSet(8, 0, 0, {1, 0}, 0xFFFFFFFF);
    FrameTextStyleSet(7, 0, 0, {0, 0}, 0x01FFFFFF);
    EXPECT_FLOAT_NEAR(20, FrameTextStyleLineHeight(99));
    EXPECT_FLOAT_NEAR(20, FrameTextStyleLineHeight(-1));
    // Style 7 has no font, so the height for -1 falls from 20 to 0, which shows that the new
    // default is used.
    FrameTextSetDefaultStyle(7);
    EXPECT_FLOAT_NEAR(0, FrameTextStyleLineHeight(-1));
    // The default is global as well and would otherwise reach later tests.
    FrameTextSetDefaultStyle(0);
    EXPECT_FLOAT_NEAR(20, FrameTextStyleLineHeight(-1));
    // A style without a font measures nothing.
    const Vec2 size = FrameMeasureText(1, u"abc", 3, {0, 0, 100, 100}, 0, 7, 0, nullptr);
    EXPECT_FLOAT_NEAR(0, size.x);
    EXPECT_FLOAT_NEAR(0, size.y);
    FrameTextSetFontManager(nullptr);
}

// Of the bits 0x01, 0x08, 0x40 and 0x10 only the first present in that
// order survives; every other bit stays.
TEST(FrameTextStyleTest, ExclusiveStyleBits) {
    const struct {
        uint32_t in, out;
    } cases[] = {
        {0, 0},
        {0x04, 0x04},
        {0x08 | 0x10, 0x08},
        {0x40 | 0x10 | 0x04, 0x40 | 0x04},
        {0x01 | 0x02 | 0x10 | 0x200, 0x01 | 0x02 | 0x200},
        {0x10 | 0x20, 0x10 | 0x20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, FrameTextCombineStyleFlags(c.in)) << std::hex << c.in;
}


}  // namespace

// Uses the graphics layer's own font manager instead of a test font, so it compares measurements
// with each other rather than with fixed widths.
TEST(FrameTextFontTest, TheFontManagersFontsMeasureWithTheGraphicsLayer) {
    FrameTextSetFontManager(nullptr);
    // Starts at 1 so that the 0 below shows that Acquire writes the flags.
    uint32_t flags = 1;
    const Frame::ITextFont* font = Frame::TextFontMgrFonts()->Acquire({7, 0}, &flags);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(flags, 0u);
    EXPECT_FLOAT_NEAR(font->Height(), 14.0f);
    const std::u16string text = u"fits here";
    float wide = 0, narrow = 0;
    EXPECT_EQ(font->Fit(reinterpret_cast<const wchar*>(text.c_str()), 9, 1e6f, &wide), 9u);
    // Half of the full width must take some of the 9 characters but not all, and the width
    // reported must stay within the limit.
    const uint32_t some = font->Fit(reinterpret_cast<const wchar*>(text.c_str()), 9, wide / 2, &narrow);
    EXPECT_GT(some, 0u);
    EXPECT_LT(some, 9u);
    EXPECT_LE(narrow, wide / 2);
    // Acquire created this object on the heap, and Release deletes it.
    Frame::TextFontMgrFonts()->Release(font);
}

namespace {

// A fixed-advance font (10 units a character, 20 high) that records the
// models it is asked for.
class CModelFont final : public Frame::ITextFont {
public:
    struct Call {
        std::u16string text;
        float height;
        Vec2 origin;
        uint32_t argb;
        uint32_t flags;
    };
    float Height() const override { return 20; }
    uint32_t Fit(const wchar*, uint32_t count, float width, float* used) const override {
        const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(width / 10));
        *used = 10.0f * n;
        return n;
    }
    CIGrModel* BuildModel(const wchar* text, uint32_t count, float height, Vec2 origin, const RectF&, uint32_t argb,
                          uint32_t flags, uint32_t, const void*) const override {
        // Copies the text, because the pointer is only borrowed for the call. The null result
        // means that no model is added to the frame; these tests read the recorded calls.
        calls.push_back({std::u16string(reinterpret_cast<const char16_t*>(text), count), height, origin, argb, flags});
        return nullptr;
    }
    mutable std::vector<Call> calls;
};

// Adds the font flag 0x10, so that style, font and extra flags each bring a different bit of the
// exclusive group.
class CModelFonts final : public Frame::ITextFontManager {
public:
    const Frame::ITextFont* Acquire(const FrameFontKey&, uint32_t* fontFlags) override {
        *fontFlags = 0x10;
        return &font;
    }
    void Release(const Frame::ITextFont*) override {}
    CModelFont font;
};

TEST(FrameAddTextTest, EachLineBecomesAModelInTheStylesColourAndCombinedFlags) {
    FrTest::CHarness ui;
    CModelFonts fonts;
    FrameTextSetFontManager(&fonts);
    FrameTextStyleSet(0, 0, 0x01, {1, 0}, 0xFF102030);
    const FrameId frame = FrameCreate(0, 0, 1, nullptr, 0);
    const std::u16string text = u"aaaa bbbb";
    // 59.7 units hold 5 characters, "aaaa" and the blank, so the text breaks there. The rect is
    // two rows high, which puts the lines at y 20 and 0. The colour 0 has no alpha and stands for
    // the style's.
    FrameAddText(frame, reinterpret_cast<const wchar*>(text.c_str()), 9, {0.3f, 0, 60, 40}, 0, 0, 0x40, 0, nullptr,
                 2);
    ASSERT_EQ(fonts.font.calls.size(), 2u);
    EXPECT_EQ(fonts.font.calls[0].text, u"aaaa");
    EXPECT_EQ(fonts.font.calls[1].text, u"bbbb");
    EXPECT_EQ(fonts.font.calls[0].argb, 0xFF102030u);
    // Style 0x01, font 0x10 and extra 0x40: only the first of the order survives.
    EXPECT_EQ(fonts.font.calls[0].flags, 0x01u);
    // The model is built at the font's own height.
    EXPECT_FLOAT_NEAR(fonts.font.calls[0].height, 20.0f);
    // The top line's box is snapped to the pixel grid.
    const float pixel = fonts.font.calls[0].origin.x;
    EXPECT_FLOAT_NEAR(fonts.font.calls[0].origin.y, 20.0f);
    EXPECT_FLOAT_NEAR(fonts.font.calls[1].origin.y, 0.0f);
    EXPECT_NEAR(pixel, std::round(pixel), 1e-4f) << "on a whole pixel";
    // A colour with any alpha is kept; one without alpha is the style's.
    const struct {
        uint32_t given, drawn;
    } colours[] = {{0x80FFFFFF, 0x80FFFFFF}, {0x01000000, 0x01000000}, {0x00FF0000, 0xFF102030}};
    for (const auto& c : colours) {
        // Emptied per case, so that one recorded call means one line; the length 4 leaves only
        // "aaaa".
        fonts.font.calls.clear();
        FrameAddText(frame, reinterpret_cast<const wchar*>(text.c_str()), 4, {0, 0, 60, 40}, 0, 0, 0, c.given,
                     nullptr, 2);
        ASSERT_EQ(fonts.font.calls.size(), 1u);
        EXPECT_EQ(fonts.font.calls[0].argb, c.drawn) << std::hex << c.given;
    }
    FrameDestroy(frame);
    FrameTextSetFontManager(nullptr);
}

// A font whose models are the recording device's, 10 wide a character and
// 20 high a line.
class CDeviceFont final : public Frame::ITextFont {
public:
    explicit CDeviceFont(FrTest::CFakeGrDevice& gr) : m_gr(gr) {}
    float Height() const override { return 20; }
    uint32_t Fit(const wchar*, uint32_t count, float width, float* used) const override {
        const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(width / 10));
        *used = 10.0f * n;
        return n;
    }
    CIGrModel* BuildModel(const wchar*, uint32_t, float, Vec2 origin, const RectF&, uint32_t, uint32_t,
                          uint32_t materialBytes, const void* material) const override {
        // Keeps the pointer as it was passed, so the test can tell the caller's own material data
        // from none.
        materials.push_back({materialBytes, material});
        origins.push_back(origin);
        const uint32_t format = GR_FVF_XYZ_TEX4;
        const uint16_t index = 0;
        CIGrGeoset* geoset = m_gr.GrGeosetCreateMulti(1, &format, 0, nullptr, 1, &index, 0);
        CIGrMaterial* mat = m_gr.NewMaterial();
        CIGrModel* model = m_gr.GrModelCreate(1, &geoset, &mat);
        // Gives back its own references to the geoset and the material; the one to the model goes
        // to the caller, as BuildModel promises.
        m_gr.HandleRelease(geoset);
        m_gr.HandleRelease(mat);
        // Recorded without taking a reference, so an entry can be read only while the frame still
        // holds the model.
        models.push_back(FrTest::CFakeGrDevice::Of(model));
        return model;
    }
    mutable std::vector<std::pair<uint32_t, const void*>> materials;
    mutable std::vector<FrTest::Object*> models;
    mutable std::vector<Vec2> origins;

private:
    FrTest::CFakeGrDevice& m_gr;
};
class CDeviceFonts final : public Frame::ITextFontManager {
public:
    explicit CDeviceFonts(FrTest::CFakeGrDevice& gr) : font(gr) {}
    const Frame::ITextFont* Acquire(const FrameFontKey&, uint32_t* fontFlags) override {
        *fontFlags = 0;
        // Also counts a call that finds no font, for which no Release follows. acquired and
        // released can be compared only while none is false.
        ++acquired;
        return none ? nullptr : &font;
    }
    void Release(const Frame::ITextFont*) override { ++released; }
    CDeviceFont font;
    int released = 0;
    int acquired = 0;
    bool none = false;
};

// Each text model goes to the frame, which owns it, with the material and
// stereo depth asked for.
TEST(FrameAddTextTest, ModelsCarryTheMaterialAndDepthAndBelongToTheFrame) {
    FrTest::CHarness ui;
    CDeviceFonts fonts(ui.gr);
    FrameTextSetFontManager(&fonts);
    const FrameId frame = FrameCreate(0, 0, 1, nullptr, 0);
    const uint32_t materialData[2] = {7, 8};
    const struct {
        uint32_t mask;
        bool material, depth;
    } cases[] = {{0, false, false},
                 {FRAME_TEXT_OUT_MATERIAL, true, false},
                 {FRAME_TEXT_OUT_STEREO, false, true},
                 {FRAME_TEXT_OUT_MATERIAL | FRAME_TEXT_OUT_STEREO, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        fonts.font.materials.clear();
        fonts.font.models.clear();
        FrameTextParams params = {};
        params.mask = c.mask;
        // Filled in for every case: material and depth must have an effect only where the mask
        // asks for them.
        params.materialData = materialData;
        params.materialByteCount = sizeof(materialData);
        params.stereoDepth = 0.25f;
        // Two lines and an empty one between them: no model for the empty one.
        FrameAddText(frame, u"aaaa\n\nbbbb", 10, {0, 0, 60, 60}, 0, 0, 0, 0, &params, 1);
        // The three rows of the rect take "aaaa", the empty line and "bbbb"; only the two with
        // visible characters reach BuildModel.
        ASSERT_EQ(2u, fonts.font.models.size());
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(c.material ? sizeof(materialData) : 0u, fonts.font.materials[i].first);
            EXPECT_EQ(c.material ? materialData : nullptr, fonts.font.materials[i].second);
            EXPECT_EQ(c.depth, fonts.font.models[i]->hasStereoDepth);
            if (c.depth) {
                EXPECT_FLOAT_NEAR(0.25f, fonts.font.models[i]->stereoDepth);
            }
        }
    }
    // The frame holds the only reference to each model.
    EXPECT_EQ(8u, ui.gr.Live(FrTest::Kind::Model));
    EXPECT_EQ(fonts.acquired, fonts.released);
    FrameDestroy(frame);
    EXPECT_EQ(0u, ui.gr.Live(FrTest::Kind::Model));
    // No font: nothing is added.
    fonts.none = true;
    const FrameId other = FrameCreate(0, 0, 1, nullptr, 0);
    FrameAddText(other, u"aaaa", 4, {0, 0, 60, 60}, 0, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(0u, ui.gr.Live(FrTest::Kind::Model));
    FrameDestroy(other);
    FrameTextSetFontManager(nullptr);
}

// Line origins snap to the pixel grid just below half a pixel (a pixel is
// 0.5 units at scale 2), and the models draw opaque.
TEST(FrameAddTextTest, OriginsSnapToPixelsAndModelsDrawOpaque) {
    FrTest::CHarness ui(1024, 768, 2.0f);
    CDeviceFonts fonts(ui.gr);
    FrameTextSetFontManager(&fonts);
    FrTest::CProcs procs;
    RectF textRect = {};
    // Text is added while the frame builds its content. The hook reads textRect by reference, so
    // each case only changes the rect and has the content built again.
    procs.On(0, FRAME_MSG_BUILD_CONTENT, [&](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameAddText(hdr.frameId, u"aa", 2, textRect, 0, 0, 0, 0, nullptr, 0);
        return 0;
    });
    const FrameId frame = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
    FrameSetRect(frame, {0, 0, 100, 100});
    const struct {
        float offset, snapped;
    } cases[] = {{0.15f, 0.0f}, {0.25f, 0.0f}, {0.35f, 0.5f}, {1.25f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        textRect = {c.offset, 0, 60, 20 + c.offset};
        fonts.font.models.clear();
        // Without this the next frame would have no reason to build the content again with the new
        // rect.
        FrameInvalidateContent(frame);
        ui.Frame();
        ASSERT_EQ(1u, fonts.font.models.size());
        EXPECT_FLOAT_NEAR(c.snapped, fonts.font.origins.back().x);
        EXPECT_FLOAT_NEAR(c.snapped, fonts.font.origins.back().y);
        std::vector<uint32_t> opacities;
        for (const FrTest::Batch& batch : ui.gr.m_batches)
            opacities.insert(opacities.end(), batch.opacities.begin(), batch.opacities.end());
        // Gathered over all batches: exactly one model was drawn, at the full 255.
        EXPECT_EQ(std::vector<uint32_t>{255}, opacities);
    }
    FrameDestroy(frame);
    FrameTextSetFontManager(nullptr);
}

// A font without height draws nothing, and says so in the log.
TEST(FrameAddTextTest, AFontWithoutHeightAddsNoText) {
    // Counts the requests for a model, of which there must be none: the height is checked before
    // the layout runs.
    class CCountingFlatFont final : public CFlatFont {
    public:
        CIGrModel* BuildModel(const wchar*, uint32_t, float, Vec2, const RectF&, uint32_t, uint32_t, uint32_t,
                              const void*) const override {
            ++built;
            return nullptr;
        }
        mutable int built = 0;
    };
    class CFlatFonts final : public Frame::ITextFontManager {
    public:
        const Frame::ITextFont* Acquire(const FrameFontKey&, uint32_t* fontFlags) override {
            *fontFlags = 0;
            ++acquired;
            return &font;
        }
        void Release(const Frame::ITextFont*) override { --acquired; }
        CCountingFlatFont font;
        int acquired = 0;
    };
    FrTest::CHarness ui;
    CFlatFonts fonts;
    FrameTextSetFontManager(&fonts);
    const FrameId frame = FrameCreate(0, 0, 1, nullptr, 0);
    TestSupport::CLogLines log;
    FrameAddText(frame, u"abc", 3, {0, 0, 60, 40}, 0, -1, 0, 0, nullptr, 2);
    EXPECT_EQ(0, fonts.font.built);
    // The early return for a font without height has to release the font as well.
    EXPECT_EQ(0, fonts.acquired);
    EXPECT_TRUE(log.Has("fontHeight", LOG_ERROR));
    FrameDestroy(frame);
    FrameTextSetFontManager(nullptr);
}

}  // namespace
