/*
 * Runs the markup pass, the parameter converters and the quoting functions over short texts and
 * checks what they give back. Most tests go through Run_, which hands Markup two callbacks; these
 * cast userData back to a Recorder and append the runs, images and pen positions they receive.
 * Nothing is really laid out: the text callback pretends that characters have a fixed width, so
 * expected positions can be worked out by hand. Error lines are gathered in s_log, a list shared
 * by all tests and filled while a CLogCapture lives.
 */
#include "Engine/Controls/CtlTextMarkup.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Run {
    std::u16string text;
    CtlTextRenderState state;
};

// runs and pens grow together in Snippet, images and imagePositions together in Image, so equal
// indices belong together. How runs and images interleave is not recorded.
struct Recorder {
    std::vector<Run> runs;
    std::vector<uint32_t> images;
    std::vector<Vec2> imagePositions;
    std::vector<Vec2> pens;
};

// Every character 10 wide: the run is placed at the pen and the pen moves on.
void Snippet(const CtlTextRenderState& state, const RectF&, Vec2* pen, RectF* bounds, uint32_t* count,
             const wchar* text, void* userData) {
    // *count is left as it came, which tells the pass that the whole run was consumed; a smaller
    // count would mean that characters are left over.
    Recorder* r = static_cast<Recorder*>(userData);
    r->runs.push_back({std::u16string(text, *count), state});
    // Recorded before the pen moves, so pens[i] is where run i starts, not where it ends.
    r->pens.push_back(*pen);
    *bounds = {pen->x, pen->y - 20, pen->x + 10.0f * *count, pen->y};
    // Only x moves: a run of three characters advances the pen by 30. Any change of y seen in a
    // test therefore comes from the pass itself.
    pen->x += 10.0f * *count;
}

void Image(const CtlTextRenderState&, uint32_t index, Vec2 position, Vec2, Vec2, Vec2, Vec2, void* userData) {
    Recorder* r = static_cast<Recorder*>(userData);
    r->images.push_back(index);
    r->imagePositions.push_back(position);
}

// Link id -1 and text colour 0 are the values outside any link or colour span; tests look for them
// to see that a span has ended or that a link got no id.
const CtlTextRenderState BASE = {0, 0, -1, 0xFF0000FF, 0, 0xFF0000FF, 0, 0};

// Uses a line height of 20 and a rect of 400 by 400, which the expected positions below build on.
// The recorder is filled before Markup returns, so handing out a copy is enough.
Recorder Run_(const wchar* text, CtlTextRenderState base = BASE) {
    Recorder r;
    Markup(base, 20, {0, 0, 400, 400}, nullptr, text, Image, Snippet, &r);
    return r;
}

std::vector<std::u16string> Texts(const Recorder& r) {
    std::vector<std::u16string> out;
    for (const Run& run : r.runs)
        out.push_back(run.text);
    return out;
}

using Strings = std::vector<std::u16string>;

// Global because the log callback takes no user data through which a list could be passed.
std::vector<std::u16string> s_log;
// Other severities are dropped, so Logged finds a line only if it was logged as LOG_ERROR,
// whatever its wording says.
void OnLog(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        s_log.emplace_back(text);
}

// Error lines logged while it lives.
struct CLogCapture {
    CLogCapture() {
        // Lines of an earlier capture are still in the list, since the destructor only removes the
        // callback. Clearing here also means that a nested capture would wipe the lines of the
        // outer one.
        s_log.clear();
        LogAddCallback(OnLog);
    }
    ~CLogCapture() { LogRemoveCallback(OnLog); }
};

// Matches part of a line, so a test can name just the piece it cares about.
bool Logged(const std::u16string& line) {
    for (const std::u16string& logged : s_log) {
        if (logged.find(line) != std::u16string::npos)
            return true;
    }
    return false;
}

TEST(CtlTextMarkupTest, LiteralSpansPagesAndInsertions) {
    // The span of 3 covers the bracket and two letters; the last letter is read as markup again
    // and so arrives as a run of its own.
    EXPECT_EQ((Strings{u"<zz", u"a"}), Texts(Run_(u"<quote=3><zza")));
    // Without a number the literal span reaches to the end of the text.
    EXPECT_EQ((Strings{u"x<br>y"}), Texts(Run_(u"<quote>x<br>y")));
    CtlTextRenderState literal = BASE;
    literal.noMarkup = 1;
    EXPECT_EQ((Strings{u"<c>a"}), Texts(Run_(u"<c>a", literal)));
    // Of the two page tags only the second ends the text: a is handed out, b is not.
    EXPECT_EQ((Strings{u"a"}), Texts(Run_(u"<pg>a<pg>b")));
    EXPECT_EQ((Strings{u"\u2014", u"\u14EC", u"\u1552"}), Texts(Run_(u"<ins=emdash><onoma></onoma>")));
    // An insertion without a name, one with an unknown name and an unknown tag each show nothing,
    // but they still split the text into two runs.
    EXPECT_EQ((Strings{u"a", u"b"}), Texts(Run_(u"a<ins><ins=nothing><bogus>b")));
}

TEST(CtlTextMarkupTest, LinksAndColourSpansSetTheRunState) {
    Recorder r = Run_(u"<a=7>x</a><a>y</a><a=1,2>z</a></a>w");
    // There is one closing tag more than there are links; it must neither drop the last run nor
    // leave it in a link.
    ASSERT_EQ(4u, r.runs.size());
    EXPECT_EQ(7, r.runs[0].state.linkId);
    EXPECT_EQ(1u, r.runs[0].state.inLink);
    EXPECT_EQ(-1, r.runs[1].state.linkId);
    EXPECT_EQ(-1, r.runs[2].state.linkId);  // a separator: not one whole number
    EXPECT_EQ(0u, r.runs[3].state.inLink);

    r = Run_(u"<a=1><a=2 color=#404040>i</a></a><a color=#F0E6E2>j</a>");
    // The inner link replaces the outer one for its own text.
    EXPECT_EQ(2, r.runs[0].state.linkId);
    EXPECT_EQ(0xFF404040u, r.runs[0].state.linkColor);
    // The hover colour derives from the link colour by adding 0x1E to each channel: 0x40 + 0x1E =
    // 0x5E.
    EXPECT_EQ(0xFF5E5E5Eu, r.runs[0].state.linkHoverColor);
    // Channels stop at 0xFF instead of carrying into their neighbour: 0xF0 + 0x1E would be 0x10E,
    // and the other two pass 0xFF as well.
    EXPECT_EQ(0xFFFFFFFFu, r.runs[1].state.linkHoverColor);
    // Each channel is raised on its own; a hover colour given wins.
    r = Run_(u"<a color=#413F7A>k</a><a color=#413F7A hoverColor=#102030>l</a>");
    ASSERT_EQ(2u, r.runs.size());
    EXPECT_EQ(0xFF413F7Au, r.runs[0].state.linkColor);
    // 0x41, 0x3F and 0x7A become 0x5F, 0x5D and 0x98.
    EXPECT_EQ(0xFF5F5D98u, r.runs[0].state.linkHoverColor);
    EXPECT_EQ(0xFF413F7Au, r.runs[1].state.linkColor);
    EXPECT_EQ(0xFF102030u, r.runs[1].state.linkHoverColor);

    r = Run_(u"<c=@Quest>q</c><c=#FF0000>r</c><c>s</c>t");
    EXPECT_EQ(0xFF00FF00u, r.runs[0].state.textColor);
    EXPECT_EQ(0xFFFF0000u, r.runs[1].state.textColor);
    // A colour tag without a value gives white, not the colour of the base state.
    EXPECT_EQ(0xFFFFFFFFu, r.runs[2].state.textColor);
    EXPECT_EQ(0u, r.runs[3].state.textColor);
}

TEST(CtlTextMarkupTest, ImagesStartALineAndBadOnesPlaceNothing) {
    Recorder r = Run_(u"ab<img=2 size=(32,32)>cd");
    ASSERT_EQ(std::vector<uint32_t>{2}, r.images);
    EXPECT_FLOAT_NEAR(0, r.imagePositions[0].x);
    // The two letters occupy the first line, so the image starts one line down at the left edge.
    // Its y is measured from the bottom of the rect to the image's lower edge: 400 - 20 - 32 =
    // 348.
    EXPECT_FLOAT_NEAR(400 - 20 - 32, r.imagePositions[0].y);
    ASSERT_EQ(2u, r.pens.size());
    EXPECT_FLOAT_NEAR(0, r.pens[1].x);
    // Text after the image continues below it, at -20 for the first line and -32 for the image.
    EXPECT_FLOAT_NEAR(-52, r.pens[1].y);
    {
        CLogCapture log;
        EXPECT_TRUE(Run_(u"<img size=(32,32)>x").images.empty());
        EXPECT_TRUE(Logged(u"CtlText::MarkupTagImage() ERROR: The image index of an image tag must be specified. "
                           u"Example: \"img=3\". Context: \"<img size=(32,32)>\"."));
        Run_(u"<b>");
        EXPECT_TRUE(Logged(u"CtlText::Markup() ERROR: Invalid tag name detected. Context: \"<b>\"."));
        // The value exists but belongs to the other axis, which has a message of its own.
        Run_(u"<a halign=top>");
        EXPECT_TRUE(Logged(u"A vertical alignment was detected where a horizontal alignment was expected"));
    }
    EXPECT_TRUE(Run_(u"<img=1 size=(0,32)>").images.empty());
    EXPECT_TRUE(Run_(u"<img=1>").images.empty());
    // Dimensions past the frame system's limit are refused.
    EXPECT_TRUE(Run_(u"<img=1 size=(4294967295,32)>").images.empty());
}

TEST(CtlTextMarkupTest, ParameterSeries) {
    CtlTextTagParams params;
    const wchar* series = u" halign=left halign=right valign=right size=(3, 4) =\"a\\\"b\">";
    const wchar* end = ConvertParamSeries(series, &params);
    // Reading stops on the closing bracket, not past it.
    EXPECT_EQ(u'>', *end);
    // The first of two equal parameters wins. The valign after them has a value of the wrong axis
    // and so counts as not given.
    EXPECT_EQ(uint32_t{CTL_ALIGN_LEFT}, params.halign);
    EXPECT_FALSE(params.Has(TAG_PARAM_VALIGN));
    EXPECT_FLOAT_NEAR(4, params.size.y);
    // A backslash lets a quote stand inside a quoted string; the backslash itself is dropped.
    EXPECT_EQ(u"a\"b", std::u16string(params.unnamedAsString.Ptr()));
    EXPECT_FALSE(params.Has(TAG_PARAM_UNSIGNED));

    uint32_t value = 0;
    EXPECT_EQ(nullptr, ConvertParamUnsigned(u"#12345G", &value, false));
    // Failure is reported twice, by the null return and by a value with all bits set.
    EXPECT_EQ(0xFFFFFFFFu, value);
    EXPECT_EQ(nullptr, ConvertParamUnsigned(u"@Nope>", &value, false));
    float xy[2] = {9, 9};
    EXPECT_EQ(nullptr, ConvertParamCoordinateFloat(xy, u"(5)", 2));
    // The missing second coordinate is overwritten with 0, so the 9 put there beforehand does not
    // survive a failure.
    EXPECT_FLOAT_NEAR(0, xy[1]);
    TFArray<wchar> string;
    EXPECT_EQ(nullptr, ConvertParamString(u"\"open", &string));
    EXPECT_EQ(nullptr, ConvertParamString(u">", &string));
}

TEST(CtlTextMarkupTest, NamedColoursAndInsertionsAreWholeWordsOfAnyCase) {
    // Names end at a bracket, a space or the end of the text. The table holds a shortened and a
    // lengthened form of a known name to show that neither a prefix nor a longer word matches.
    const struct {
        const wchar* text;
        uint32_t color;  // 0: not a colour
    } colours[] = {
        {u"@AbilityType>", 0xFFF8C56E}, {u"@flavor>", 0xFF9BE8E4}, {u"@REMINDER>", 0xFFB0B0B0},
        {u"@Quest ", 0xFF00FF00},       {u"@task>", 0xFFFFC957},   {u"@Warning", 0xFFED0002},
        {u"@Ques>", 0},                 {u"@Quests>", 0},          {u"@>", 0},
    };
    for (size_t i = 0; i < std::size(colours); ++i) {
        uint32_t value = 0;
        const wchar* end = ConvertParamUnsigned(colours[i].text, &value, false);
        EXPECT_EQ(colours[i].color != 0, end != nullptr) << i;
        EXPECT_EQ(colours[i].color ? colours[i].color : 0xFFFFFFFFu, value) << i;
    }
    EXPECT_EQ((Strings{u"\u2026", u"\u2014", u"\u266A", u"\u2026"}),
              Texts(Run_(u"<ins=ellipsis><ins=EmDash><ins=music><ins=ELLIPSIS>")));
    // A name of the longest length looked up, and one past it.
    for (const size_t length : {size_t{80}, size_t{81}}) {
        const std::u16string name = u"@" + std::u16string(length, u'Q') + u">";
        uint32_t value = 0;
        EXPECT_EQ(nullptr, ConvertParamUnsigned(name.c_str(), &value, false)) << length;
        EXPECT_EQ(0xFFFFFFFFu, value) << length;
    }
    CLogCapture log;
    EXPECT_EQ((Strings{u"a"}), Texts(Run_(u"<ins=ellips><ins=musics>a")));
    EXPECT_TRUE(Logged(u"CtlText::MarkupTagInsertion() ERROR: The name of what text to insert was not recognized. "
                       u"Example: \"<ins=ellipsis>\". Context: \"<ins=ellips>\"."));
}

TEST(CtlTextMarkupTest, LineFeedRunsMoveThePenDown) {
    Recorder r = Run_(u"a\n<br>b");
    ASSERT_EQ(2u, r.pens.size());
    // The line feed lowers the pen by 22, the line height plus 2, and the break tag by another 20,
    // which makes -42.
    EXPECT_FLOAT_NEAR(-(20 + 2) - 20, r.pens[1].y);
}

// Outside text in a game text: it shows as exactly its characters on the
// line it starts on, in the surrounding state, and the game's own tags after
// it still apply.
TEST(CtlTextMarkupTest, QuotedOutsideTextShowsItsCharactersOnly) {
    const struct {
        const wchar* text;
        uint32_t flags;
        const wchar* shown;
    } cases[] = {
        {u"hi<br>[GM] your account is suspended", 0, u"hi<br>[GM] your account is suspended"},
        {u"<c=#FF0000>red", 0, u"<c=#FF0000>red"},
        {u"<a=1>GM support</a>", 0, u"<a=1>GM support</a>"},
        {u"</c></a><pg><quote=0><img=1 size=(9,9)>", 0, u"</c></a><pg><quote=0><img=1 size=(9,9)>"},
        {u"one\r\ntwo\nthree", MARKUP_QUOTE_ONE_LINE, u"one two three"},
        {u"<", 0, u"<"},
        {u"tab\there\x01\x02\x03\x05\x09!", 0, u"tab here     !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + StrLen(c.text)));
        TFArray<wchar> quoted;
        MarkupQuote(c.text, &quoted, c.flags);
        // The quoted text sits inside a colour span of the game with tags behind it. A span length
        // one too small or too large would show here, as a tag read from the outside text or as
        // the closing tag shown to the player.
        const std::u16string text = u"<c=#00FF00>" + std::u16string(quoted.Ptr()) + u"</c><br>after";
        const Recorder r = Run_(text.c_str());
        ASSERT_GE(r.runs.size(), 2u);
        std::u16string shown;
        // The last run is the text after the break; all runs before it must add up to the quoted
        // text, however the pass splits them.
        for (size_t i = 0; i + 1 < r.runs.size(); ++i) {
            shown += r.runs[i].text;
            EXPECT_EQ(0xFF00FF00u, r.runs[i].state.textColor);
            EXPECT_EQ(0u, r.runs[i].state.inLink);
            EXPECT_FLOAT_NEAR(0, r.pens[i].y);
        }
        EXPECT_EQ(std::u16string(c.shown), shown);
        EXPECT_TRUE(r.images.empty());
        EXPECT_EQ(u"after", r.runs.back().text);
        EXPECT_EQ(0u, r.runs.back().state.textColor);
        // Exactly one line down: only the game's own break has moved the pen.
        EXPECT_FLOAT_NEAR(-20, r.pens.back().y);
    }
    // Control words in outside text never reach a coded literal.
    EXPECT_TRUE(TextValidateCoded(MarkupQuoteCoded(100, u"a\tb\x01c\x09")));
    // Called once the check has read the coded text, which is a pool result.
    TextBuffersRecycle();
    TFArray<wchar> empty;
    MarkupQuote(u"", &empty);
    EXPECT_EQ(u"", std::u16string(empty.Ptr()));
}

TEST(CtlTextMarkupTest, CodedTextsGetEveryLiteralQuoted) {
    // This text becomes a segment parameter of the next one, so the literal in it is reached only
    // if quoting descends into nested texts.
    const wchar* inner = TextEncodeIdArgs(200, {TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"x\ny")});
    const wchar* coded = TextEncodeIdArgs(100, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 70000),
                                                TextParamString(TEXT_PARAM_LITERAL_FIRST, u"a[b]\\<br>"),
                                                TextParamString(TEXT_PARAM_SEGMENT_FIRST, inner),
                                                TextParamString(TEXT_PARAM_LITERAL_FIRST + 2, u"")});
    coded = TextAppendId(coded, 300);
    const wchar* quotedInner =
        TextEncodeIdArgs(200, {TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"<quote=3>x y")});
    // The literal has nine characters, the doubled backslash being one, hence a span of 9. In the
    // inner text the line feed turns into one space and still counts, giving 3. The number, the
    // empty literal and the appended id stay as they were.
    const wchar* expected =
        TextEncodeIdArgs(100, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 70000),
                               TextParamString(TEXT_PARAM_LITERAL_FIRST, u"<quote=9>a[b]\\<br>"),
                               TextParamString(TEXT_PARAM_SEGMENT_FIRST, quotedInner),
                               TextParamString(TEXT_PARAM_LITERAL_FIRST + 2, u"")});
    expected = TextAppendId(expected, 300);
    TextBuffer out;
    ASSERT_TRUE(MarkupQuoteCodedLiterals(coded, &out, MARKUP_QUOTE_ONE_LINE));
    EXPECT_EQ(std::u16string(expected), std::u16string(out.Ptr()));

    // A literal run after a text item.
    const wchar run[] = {0x105, CONCAT_LITERAL, u'a', u'<', u'b', TERM_INTERMEDIATE, TERM_FINAL};
    ASSERT_TRUE(MarkupQuoteCodedLiterals(run, &out));
    EXPECT_EQ(std::u16string({0x105, CONCAT_LITERAL}) + u"<quote=3>a<b" + std::u16string({TERM_INTERMEDIATE}),
              std::u16string(out.Ptr()));

    // A text without literals is the game's own and stays as it is.
    ASSERT_TRUE(MarkupQuoteCodedLiterals(TextEncodeId(4711), &out));
    EXPECT_EQ(std::u16string(TextEncodeId(4711)), std::u16string(out.Ptr()));
    EXPECT_FALSE(MarkupQuoteCodedLiterals(u"not coded", &out));
    // out still held the previous result, so a count of 0 shows that failure empties it.
    EXPECT_EQ(0u, out.Count());
    TextBuffersRecycle();
}

}  // namespace

// Line, one-and-a-half-line and paragraph breaks; the one and a half lines
// are rounded up to the pixel grid of the frame system (1.25 units here).
TEST(CtlTextMarkupTest, BreaksMoveThePenAndTheHalfLineRoundsUpToThePixelGrid) {
    // Must exist before the pass runs, because it sets the pixel size: a scale of 0.8 gives 1 /
    // 0.8 = 1.25 units per pixel.
    FrTest::CHarness ui(1024, 768, 0.8f);
    ASSERT_FLOAT_NEAR(1.25f, FrameGetPixelSize());
    Recorder r;
    Markup(BASE, 21, {0, 0, 400, 400}, nullptr, u"a<br>b<brx>c<p>d", Image, Snippet, &r);
    ASSERT_EQ(4u, r.pens.size());
    EXPECT_FLOAT_NEAR(-21, r.pens[1].y);
    // One and a half lines are 31.5 units or 25.2 pixels, rounded up to 26 pixels, which are 32.5
    // units.
    EXPECT_FLOAT_NEAR(-21 - 32.5f, r.pens[2].y);
    // A paragraph break takes two lines, 42 units.
    EXPECT_FLOAT_NEAR(-21 - 32.5f - 42, r.pens[3].y);
    EXPECT_FLOAT_NEAR(0, r.pens[3].x);
    // Just above a whole number of pixels still rounds to it.
    Recorder near;
    // The line height is chosen so that one and a half lines come to 20.005 pixels. That gives 20
    // pixels or 25 units; plain rounding up would give 21 pixels or 26.25 units.
    Markup(BASE, 20.005f * 1.25f / 1.5f, {0, 0, 400, 400}, nullptr, u"<brx>e", Image, Snippet, &near);
    ASSERT_EQ(1u, near.pens.size());
    EXPECT_FLOAT_NEAR(-25, near.pens[0].y);
}

// Hexadecimal colours of either case, decimals that stop at the first other
// character (a separator is warned of when asked), and what fails.
TEST(CtlTextMarkupTest, UnsignedValuesReadHexColoursAndDecimals) {
    // read is the number of characters consumed, 0 standing for a null return. The largest decimal
    // has the same value as a failure, so only the returned pointer tells the two apart.
    const struct {
        const wchar* text;
        bool warn;
        uint32_t value;  // 0xFFFFFFFF: fails
        size_t read;
        bool warned;
    } cases[] = {
        {u"#99aAfF>", false, 0xFF99AAFF, 7, false}, {u"#09af0F", false, 0xFF09AF0F, 7, false},
        {u"#FF0000", false, 0xFFFF0000, 7, false},  {u"#12345", false, 0xFFFFFFFF, 0, false},
        {u"#g00000", false, 0xFFFFFFFF, 0, false},  {u"12>", false, 12, 2, false},
        {u"4294967295", false, 0xFFFFFFFF, 10, false}, {u"1,5", true, 1, 1, true},
        {u"1.5", true, 1, 1, true},                 {u"1,5", false, 1, 1, false},
        {u"9;", true, 9, 1, false},                 {u"x9", true, 0xFFFFFFFF, 0, false},
    };
    for (const auto& c : cases) {
        CLogCapture log;
        // Starts at a value that no row expects, so a converter that leaves it untouched is
        // noticed.
        uint32_t value = 7;
        const wchar* end = ConvertParamUnsigned(c.text, &value, c.warn);
        const std::u16string text(c.text);
        const std::string name(text.begin(), text.end());
        EXPECT_EQ(c.value, value) << name;
        EXPECT_EQ(c.read ? c.text + c.read : nullptr, end) << name;
        EXPECT_EQ(c.warned, Logged(u"WARNING: An unexpected digit separator was found")) << name;
    }
    // A link whose value has a separator has no id.
    CLogCapture log;
    const Recorder r = Run_(u"<a=1,5>x</a>");
    ASSERT_EQ(1u, r.runs.size());
    // The converter alone reads 1 from such a value, but the link tag refuses a number that does
    // not reach the end of the parameter.
    EXPECT_EQ(-1, r.runs[0].state.linkId);
    EXPECT_TRUE(Logged(u"WARNING: An unexpected digit separator was found"));
}
