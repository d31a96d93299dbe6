/*
 * Runs the text decode against string files held in memory and checks the text handed to the
 * callback, the log lines and the count of running requests. Fixture tests encode a text id with
 * parameters, start a decode with Collect as the callback and read what it stored in s_results,
 * calling TextAdvance when a file is not ready. The fixup tests skip the cache and give one
 * literal run straight to TextFixupApply. The key table tests send key messages by hand. Language,
 * gender, shown ids and keys are global state, so a test that changes one has to put it back.
 */
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextKeys.h"
#include "Engine/Text/TextTestSupport.h"

#include <cstring>

#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using TextTest::StringFile;

std::vector<std::u16string> s_results;
// Neither SetUp nor Decode empties this list, so a test that compares it clears it first.
std::vector<void*> s_users;

// Stores a copy of the text, because the pointer is good only while the callback runs.
void Collect(void* userData, const wchar* text) {
    s_results.push_back(text);
    s_users.push_back(userData);
}

// Text ids of the test pack, four per file.
enum : uint32_t {
    // The order is that of the strings in SetUp: id / 4 picks the file and id % 4 the string in
    // it. T_ARTICLE is 7, the fourth string of "b". A new id needs its string at the same place.
    T_PLAIN,
    T_COUNT,      // "%num1% item[s]"
    T_WRAP,       // "(%str1%)"
    T_PERCENT,    // "100%% sure %num2% left"
    T_UNCLOSED,   // "cut %num1"
    T_KEYED,      // enciphered with KEY
    T_CONTROL,    // holds a BEL
    T_ARTICLE,    // "[an] %str1%"
    T_NAMES,      // one unknown name beside each kind of known one
    T_SHORT,      // a name cut short by its closing '%'
    T_MARKER,     // holds a coded-string marker word
    T_LINES,      // carriage return and line feed
    T_LEAD,       // starts with a control character
    T_TRAIL,      // ends with a control character
    T_ACTOR,      // "actor[f:\"actress\"]"
};
constexpr uint64_t KEY = 0x1122334455667788ull;

class TextDecodeTest : public ::testing::Test {
protected:
    // Fills the four files and registers them for languages 0 and 3. The string of T_WRAP is
    // stored in capitals, so its cases also show that names match in any case.
    void SetUp() override {
        s_results.clear();
        TextCacheSetFileSource(&m_source);
        m_source.files[u"a"].bytes = StringFile({{u"Plain", 0, false},
                                                 {u"%num1% item[s]", 0, false},
                                                 {u"(%STR1%)", 0, false},
                                                 {u"100%% sure %num2%", 0, false}});
        m_source.files[u"b"].bytes = StringFile({{u"cut %num1", 0, false},
                                                 {u"Secret", KEY, true},
                                                 {u"bell \x0007", 0, false},
                                                 {u"[an] %str1%", 0, false}});
        m_source.files[u"c"].bytes = StringFile({{u"(%xum1%|%abcd%|%NUM1%|%str6%)", 0, false},
                                                 {u"x%ab%", 0, false},
                                                 {u"tail \x0001", 0, false},
                                                 {u"one\r\ntwo", 0, false}});
        m_source.files[u"d"].bytes = StringFile({{u"\x001F lead", 0, false},
                                                 {u"trail \x001B", 0, false},
                                                 {u"actor[f:\"actress\"]", 0, false},
                                                 {u"spare", 0, false}});
        ASSERT_TRUE(TextCacheAddLanguage(0, 4, {u"a", u"b", u"c", u"d"}));
        // Language 3 reads the same files, so a decode in it can differ only by number format and
        // grammar, not by its source text.
        ASSERT_TRUE(TextCacheAddLanguage(3, 4, {u"a", u"b", u"c", u"d"}));
        TextSetLanguage(0);
    }
    void TearDown() override {
        // The encoders return pointers into pool buffers, so recycling waits until the test has
        // used its last coded string.
        TextBuffersRecycle();
        TextSetLanguage(0);
        // m_source is a member of the fixture, so the cache is detached from it before the fixture
        // is destroyed.
        TextCacheSetFileSource(nullptr);
    }

    // Decodes one string and gives the last text received. The loop is skipped when the callback
    // already ran inside TextDecodeCoded. "(pending)" tells a decode that has not called back
    // after four advances from one that failed, which gives an empty text.
    std::u16string Decode(const wchar* coded) {
        s_results.clear();
        TextDecodeCoded(coded, Collect, this);
        for (int i = 0; i < 4 && s_results.empty(); ++i)
            TextAdvance(0);
        return s_results.empty() ? u"(pending)" : s_results.back();
    }

    TextTest::CMemorySource m_source;
};

TEST_F(TextDecodeTest, CachedTextsCallBackInsideTheDecode) {
    EXPECT_EQ(u"Plain", Decode(TextEncodeId(T_PLAIN)));
    s_results.clear();
    // Decode may advance the cache, so it can't prove that the callback runs inside the call. This
    // direct call is followed by no TextAdvance, and comparing the whole vector also shows that
    // the callback ran just once.
    TextDecodeCoded(TextEncodeId(T_PLAIN), Collect, this);
    EXPECT_EQ(std::vector<std::u16string>{u"Plain"}, s_results);
    EXPECT_EQ(0u, TextDecodeActiveCount());
}

TEST_F(TextDecodeTest, ParametersNumbersAndPlaceholders) {
    struct Case {
        const wchar* coded;
        std::u16string text;
    };
    // The whole table is encoded before the first decode, so these strings must stay valid side by
    // side, each in its own pool buffer. %str1% is filled by literal parameter 7 or by segment
    // parameter 13, which holds a coded string of its own. A name that is unknown, not closed or
    // without a parameter writes nothing, as in "()" for T_WRAP with no parameters.
    const Case cases[] = {
        {TextEncodeIdArgs(T_COUNT, {TextParamNumber(1, 1)}), u"1 item"},
        {TextEncodeIdArgs(T_COUNT, {TextParamNumber(1, 0)}), u"0 items"},
        {TextEncodeIdArgs(T_COUNT, {TextParamNumber(1, 1000)}), u"1,000 items"},
        {TextEncodeIdArgs(T_COUNT, {TextParamNumber(1, 0xFFFFFFFFu)}), u"4,294,967,295 items"},
        {TextEncodeIdArgs(T_WRAP, {TextParamString(7, u"lit")}), u"(lit)"},
        {TextEncodeIdArgs(T_WRAP, {TextParamString(13, TextEncodeId(T_PLAIN))}), u"(Plain)"},
        {TextEncodeIdArgs(T_WRAP, {}), u"()"},
        {TextEncodeIdArgs(T_PERCENT, {TextParamNumber(2, 5)}), u"100% sure 5"},
        {TextEncodeIdArgs(T_UNCLOSED, {TextParamNumber(1, 5)}), u"cut "},
        {TextAppendId(TextEncodeId(T_PLAIN), T_PLAIN), u"PlainPlain"},
        // A segment parameter of two texts gives both literal runs.
        {TextEncodeIdArgs(T_WRAP, {TextParamString(13, TextAppendId(TextEncodeId(T_PLAIN), T_PLAIN))}),
         u"(PlainPlain)"},
        // Names match whole and in any case; the last string name is parameter 12.
        {TextEncodeIdArgs(T_NAMES, {TextParamNumber(1, 7), TextParamString(12, u"six")}), u"(||7|six)"},
        {TextEncodeIdArgs(T_SHORT, {TextParamNumber(1, 7)}), u"x"},
        {TextEncodeId(T_LINES), u"one\ntwo"},
        // An item waiting for a later step keeps its parameters and its join.
        {TextAppendIdArgs(TextEncodeId(T_PLAIN), T_COUNT, {TextParamNumber(1, 1000000)}), u"Plain1,000,000 items"},
        {TextAppendIdArgs(TextEncodeId(T_PLAIN), T_WRAP, {TextParamString(7, u"x")}), u"Plain(x)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Decode(c.coded));
}

TEST_F(TextDecodeTest, NestedTextsResolveInnermostFirst) {
    // Built from the inside out: "2 items", then "(2 items)", then "((2 items))". Each level is
    // the segment parameter of the next one.
    const wchar* inner = TextEncodeIdArgs(T_COUNT, {TextParamNumber(1, 2)});
    const wchar* middle = TextEncodeIdArgs(T_WRAP, {TextParamString(13, inner)});
    EXPECT_EQ(u"((2 items))", Decode(TextEncodeIdArgs(T_WRAP, {TextParamString(13, middle)})));
    // The inner text from a file that is not ready yet: nothing until it is
    // read, even when the outer text is ready (T_ARTICLE's file).
    struct Case {
        uint32_t outer;
        std::u16string text;
    };
    // T_WRAP lies in "a" with the inner text, so both wait for the same file. T_ARTICLE lies in
    // "b", so its own string can be there while its parameter is still missing. Its article also
    // depends on that parameter: "a" comes from the P of "Plain".
    for (const Case& c : {Case{T_WRAP, u"(Plain)"}, Case{T_ARTICLE, u"a Plain"}}) {
        TextCacheReset();
        m_source.files[u"a"].notReady = 1;
        // Two files are enough here, since the ids used are all below 8.
        ASSERT_TRUE(TextCacheAddLanguage(0, 4, {u"a", u"b"}));
        s_results.clear();
        TextDecodeCoded(TextEncodeIdArgs(c.outer, {TextParamString(13, TextEncodeId(T_PLAIN))}), Collect, this);
        EXPECT_TRUE(s_results.empty());
        TextAdvance(40);
        EXPECT_EQ(std::vector<std::u16string>{c.text}, s_results);
    }
}

TEST_F(TextDecodeTest, KeysFromTheStringAndFromTheDictionary) {
    EXPECT_EQ(u"", Decode(TextEncodeId(T_KEYED)));
    // The id's words, then the key as a number with a leading zero digit.
    std::vector<wchar> keyed = {static_cast<wchar>(0x100 + T_KEYED)};
    // Digits in base 0x7F00, highest first, each raised by 0x100 to stay clear of the marker words
    // and the terminator. KEY is a little above 0x7F00^4, so it takes five digits and its first
    // word becomes 0x8101.
    std::vector<wchar> digits;
    for (uint64_t k = KEY; k; k /= 0x7F00)
        digits.insert(digits.begin(), static_cast<wchar>(k % 0x7F00 + 0x100));
    // Bit 0x8000 says that another digit follows, so the last digit goes without it.
    for (size_t i = 0; i + 1 < digits.size(); ++i)
        digits[i] |= 0x8000;
    keyed.insert(keyed.end(), digits.begin(), digits.end());
    keyed.push_back(0);
    ASSERT_TRUE(TextValidateCoded(keyed.data()));
    EXPECT_EQ(u"Secret", Decode(keyed.data()));
    TextKeySet(T_KEYED, KEY);
    EXPECT_EQ(u"Secret", Decode(TextEncodeId(T_KEYED)));
    // The key table outlives this test. With KEY left in it, the first check above would no longer
    // find an empty text if the test ran again.
    TextKeySet(T_KEYED, 0);
}

TEST_F(TextDecodeTest, IdsBeyondThirtyTwoBitsDecodeEmpty) {
    // 32512^3: an id no pack holds, followed by a text that decodes.
    const wchar coded[] = {0x8101, 0x8100, 0x8100, 0x0100, 2, 0x0100 + T_PLAIN, 0};
    ASSERT_TRUE(TextValidateCoded(coded));
    EXPECT_EQ(u"Plain", Decode(coded));
}

TEST_F(TextDecodeTest, LongNumbersAreReadWholeAsTheParserReadsThem) {
    // Id T_COUNT after nine leading zero digits, then numeric parameter 1 = 5.
    std::vector<wchar> coded(9, 0x8100);
    for (wchar w : {wchar(0x0100 + T_COUNT), wchar(0x0101), wchar(0x0105), wchar(0)})
        coded.push_back(w);
    ASSERT_TRUE(TextValidateCoded(coded.data()));
    EXPECT_EQ(u"5 items", Decode(coded.data()));
}

TEST_F(TextDecodeTest, InvalidCodedStringsFailTheirDecodeWithOneErrorLine) {
    const std::vector<std::vector<wchar>> cases = {
        {CONCAT_LITERAL, u'a', TERM_INTERMEDIATE, 0},  // starts with a literal run
        {0x0100 + T_PLAIN, 0x0200, 0},                  // a word that is no parameter
        {0x0100 + T_COUNT, 0x0101, 0x8105, 0},          // a number cut by the end
        {0},                                            // empty
    };
    TestSupport::CLogLines log;
    // The callback still runs once with an empty text for each bad string, so a caller is not left
    // waiting. The count of all lines shows that nothing else was logged beside the one error.
    for (const std::vector<wchar>& coded : cases) {
        log.Clear();
        s_results.clear();
        TextDecodeCoded(coded.data(), Collect, this);
        EXPECT_EQ(std::vector<std::u16string>{u""}, s_results);
        uint32_t errors = 0;
        for (const std::string& line : log.Lines())
            errors += line.find("Text: a coded string to decode is not valid") != std::string::npos;
        EXPECT_EQ(1u, errors);
        EXPECT_EQ(1u, log.Lines().size());
    }
    EXPECT_EQ(0u, TextDecodeActiveCount());
}

TEST_F(TextDecodeTest, ControlCharactersEmptyTheTextAndCancelStopsTheCall) {
    for (uint32_t id : {T_CONTROL, T_MARKER, T_LEAD, T_TRAIL}) {
        TestSupport::CLogLines log;
        EXPECT_EQ(u"", Decode(TextEncodeId(id)));
        const std::vector<std::u16string> errors = log.Texts(LOG_ERROR);
        // Stops here when nothing was logged, as errors[0] would then not exist.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(u"Invalid string:", errors[0]) << id;
    }
    // The dump holds the text's words, terminator included.
    TestSupport::CLogLines log;
    Decode(TextEncodeId(T_LEAD));
    // Each word is written as four hex digits and a space, so the expected line ends with a space
    // after the terminator's 0000.
    EXPECT_EQ((std::vector<std::u16string>{u"Invalid string:", u"001f 0020 006c 0065 0061 0064 0000 "}),
              log.Texts(LOG_ERROR));
    TextCacheReset();
    ASSERT_TRUE(TextCacheAddLanguage(0, 4, {u"a", u"b"}));
    // Holds the file back so that the request is still running when it is cancelled. With a ready
    // file the callback would have run inside TextDecodeCoded.
    m_source.files[u"a"].notReady = 1;
    s_results.clear();
    TextDecodeCoded(TextEncodeId(T_PLAIN), Collect, this);
    EXPECT_EQ(1u, TextDecodeActiveCount());
    TextDecodeCancel(Collect, this);
    TextAdvance(40);
    EXPECT_TRUE(s_results.empty());
    EXPECT_EQ(0u, TextDecodeActiveCount());
    // Only the pair cancelled stops.
    TextCacheReset();
    ASSERT_TRUE(TextCacheAddLanguage(0, 4, {u"a", u"b"}));
    m_source.files[u"a"].notReady = 10;
    // Only its address is used, as a second userData for the same callback.
    int other = 0;
    s_users.clear();
    TextDecodeCoded(TextEncodeId(T_PLAIN), Collect, this);
    TextDecodeCoded(TextEncodeId(T_PLAIN), Collect, &other);
    ASSERT_EQ(2u, TextDecodeActiveCount());
    TextDecodeCancel(Collect, this);
    // The limit of 20 rounds turns a request that never finishes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 20 && TextDecodeActiveCount(); ++i)
        TextAdvance(40);
    EXPECT_EQ(std::vector<std::u16string>{u"Plain"}, s_results);
    EXPECT_EQ(std::vector<void*>{&other}, s_users);
}

TEST_F(TextDecodeTest, GenderAndShownIdsApplyToDecodesStartedLater) {
    // Any value but 0 is stored as 1, so 5 reads back as 1.
    TextSetGender(5);
    EXPECT_EQ(1u, TextGetGender());
    EXPECT_EQ(u"actress", Decode(TextEncodeId(T_ACTOR)));
    // A running request keeps the gender it started with.
    TextCacheReset();
    m_source.files[u"d"].notReady = 1;
    ASSERT_TRUE(TextCacheAddLanguage(0, 4, {u"a", u"b", u"c", u"d"}));
    s_results.clear();
    TextDecodeCoded(TextEncodeId(T_ACTOR), Collect, this);
    ASSERT_EQ(1u, TextDecodeActiveCount());
    // Changed while the request waits for its file. The result below is still "actress", because
    // the request took the flag when it started, and only the next decode gives "actor".
    TextSetGender(0);
    TextAdvance(40);
    EXPECT_EQ(std::vector<std::u16string>{u"actress"}, s_results);
    EXPECT_EQ(u"actor", Decode(TextEncodeId(T_ACTOR)));
    TextSetShowIds(true);
    EXPECT_EQ(u"[14: actor]", Decode(TextEncodeId(T_ACTOR)));
    // Shown ids are a global switch that TearDown doesn't reset. Left on, it would put an id in
    // front of the texts of later tests.
    TextSetShowIds(false);
}

TEST_F(TextDecodeTest, GermanNumbersAndArticlesThroughTheDecode) {
    TextSetLanguage(3);
    EXPECT_EQ(u"1.000 items", Decode(TextEncodeIdArgs(T_COUNT, {TextParamNumber(1, 1000)})));
    TextSetLanguage(0);
    // The article is chosen after the parameter is in place, so it follows the a of "apple".
    EXPECT_EQ(u"an apple", Decode(TextEncodeIdArgs(T_ARTICLE, {TextParamString(7, u"apple")})));
    // Brackets in a literal parameter are escaped, so no fixup is read there.
    EXPECT_EQ(u"a [sword]", Decode(TextEncodeIdArgs(T_ARTICLE, {TextParamString(7, u"[sword]")})));
}

// Wraps text as the one literal run of a fully substituted coded string and applies the fixups to
// it. Nothing is escaped here, so a case writes its own backslashes. The result is copied out
// before the buffer goes.
std::u16string Fixup(const wchar* text, uint32_t language, uint32_t gender = 0) {
    std::vector<wchar> coded = {CONCAT_LITERAL};
    for (const wchar* c = text; *c; ++c)
        coded.push_back(*c);
    coded.push_back(TERM_INTERMEDIATE);
    coded.push_back(TERM_FINAL);
    TextBuffer out;
    TextFixupApply(&out, coded.data(), language, gender);
    return out.Ptr();
}

TEST(TextFixupTest, TokensByLanguage) {
    // The languages in use are 0 English, 1 Korean, 2 French and 3 German. Where the noun's gender
    // is not marked, German takes the neuter ("das Ding"), French "un" writes both forms ("un(e)
    // truc"), and English [an] with no word after it gives "a(n)".
    struct Case {
        const wchar* text;
        uint32_t language;
        std::u16string out;
    };
    // An article looks forward and a suffix looks back. In "[der] [n]Kind, [f]Frau" the first
    // marker wins and gives "das"; in "[der] [b]2[plur] Hunde" the scan ends at [b], so the plural
    // is not seen. In "2[plur] of 1[sing] sword[s]" the nearest number before the suffix is 1, so
    // no s is written. [nosep] holds for one number only: "1 or 2[sep]000" after it still gives
    // "2,000".
    const Case cases[] = {
        {u"[an] apple", 0, u"an apple"},
        {u"[an] sword", 0, u"a sword"},
        {u"[an] 8 bows", 0, u"an 8 bows"},
        {u"take [an]", 0, u"take a(n)"},
        {u"[the] [proper]Bob", 0, u"Bob"},
        {u"[An] Egg", 0, u"an Egg"},
        {u"1[sep]000[plur]", 0, u"1,000"},
        {u"1[sep]000[plur]", 3, u"1.000"},
        {u"[nosep]1[sep]000[plur]", 0, u"1000"},
        {u"[einen] [m]Hund", 3, u"einen Hund"},
        {u"[einen] [p]Hunde hier", 3, u"Hunde hier"},
        {u"[der] [f]Frau", 3, u"die Frau"},
        {u"[ein] [proper][n]Berlin", 3, u"das Berlin"},
        {u"[the] 2[plur] sword[s]", 0, u"the 2 swords"},
        {u"[the] 1[sing] sword[s]", 0, u"the 1 sword"},
        {u"[the] sword[s]", 0, u"the sword"},
        {u"3[plur] mouse[\"mice\"]", 0, u"3 mice"},
        {u"3[plur] mouse[pl:\"mice\"]", 0, u"3 mice"},
        {u"\\[the\\]", 0, u"[the]"},
        {u"[le] [m]arbre", 2, u"l'arbre"},
        {u"[un] [f]maison", 2, u"une maison"},
        {u"[le] 2[plur] cheval[al]", 2, u"les 2 chevaux"},
        {u"\uD55C\uAD6D[\uC774\uAC00]", 1, u"\uD55C\uAD6D\uC774"},
        {u"\uD55C\uAD6D\uC5B4\uC0AC[\uC774\uAC00]", 1, u"\uD55C\uAD6D\uC5B4\uC0AC\uAC00"},
        {u"Bob[\uC774\uAC00]", 1, u"Bob\uC774(\uAC00)"},
        {u"9[\uC73C\uB85C\uB85C]", 1, u"9\uB85C"},
        {u"x[lbracket]y[rbracket][null][b]", 0, u"x[y]"},
        {u"what[zork] now", 0, u"what now"},
        {u"<c=@Quest>[an] orb</c>", 0, u"<c=@Quest>an orb</c>"},
        // The noun scans: the first marker after the article, up to the next article or [b].
        {u"[le][f] maison", 2, u"la maison"},
        {u"[der] Ding", 3, u"das Ding"},
        {u"[un] truc", 2, u"un(e) truc"},
        {u"[der] [n]Kind, [f]Frau", 3, u"das Kind, Frau"},
        {u"[den] [pm]Hunde", 3, u"die Hunde"},
        {u"[dem] [pn]Kindern", 3, u"den Kindern"},
        {u"[des] [pf]Frauen", 3, u"der Frauen"},
        {u"[der] [m]Preis: 2[plur]", 3, u"der Preis: 2"},
        {u"[der] 0[plur] Hunde", 3, u"die 0 Hunde"},
        {u"[der] 9[plur] Hunde", 3, u"die 9 Hunde"},
        {u"[der] [b]2[plur] Hunde", 3, u"das 2 Hunde"},
        {u"[the][proper]Bob", 0, u"Bob"},
        {u"[an]apple", 0, u"anapple"},
        {u"[an] Apple", 0, u"an Apple"},
        // Suffixes look back to the nearest number or plural marker.
        {u"sword[s]", 0, u"sword"},
        {u"[p]sword[s]", 0, u"swords"},
        {u"2[plur] of 1[sing] sword[s]", 0, u"2 of 1 sword"},
        {u"[pm]Hund[e]", 3, u"Hunde"},
        {u"[pf]Frau[en]", 3, u"Frauen"},
        {u"[pn]Kind[er]", 3, u"Kinder"},
        {u"[p]Hase[n]", 3, u"Hasen"},
        {u"[le][p] chats", 2, u"les chats"},
        {u"[un] [p]chats", 2, u"des chats"},
        {u"[der] 1[sing] [m]Hund, [p]Katzen", 3, u"der 1 Hund, Katzen"},
        {u"[der] 10x[plur] Hunde", 3, u"die 10x Hunde"},
        {u"[der] \\x2[plur] Hunde", 3, u"die x2 Hunde"},
        {u"2[plur] chat[al]", 2, u"2 chat"},
        {u"2[plur] [lbracket]", 0, u"2 ["},
        {u"3[plur] actor[f:\"actress\"]", 0, u"3 actor"},
        {u"[nosep]1 or 2[sep]000", 0, u"1 or 2,000"},
        {u"[rbracket]", 0, u"]"},
        {u"a[null]b", 0, u"ab"},
        {u"[the] chat", 2, u"the chat"},
        {u"[le] [u]Paris", 2, u"Paris"},
        {u"[der] [u]Gold", 3, u"Gold"},
        {u"[ein] [proper][p]Alpen", 3, u"die Alpen"},
        // Markup tags and an unclosed '<' are text, never fixups or words.
        {u"[der] <c=x>2[plur]</c> Hunde", 3, u"die <c=x>2</c> Hunde"},
        {u"<c=[b]>x</c>", 0, u"<c=[b]>x</c>"},
        {u"x < [an] y", 0, u"x < [an] y"},
        {u"a[]b [the]", 0, u"ab the"},
        // A space after an article that writes nothing goes once.
        {u"[the] gold x [u]", 0, u"gold x "},
        // Korean particles by the last sound of the word before.
        {u"[\uC774\uAC00]", 1, u"\uC774(\uAC00)"},
        {u"\uAC00[\uC774\uAC00]", 1, u"\uAC00\uAC00"},
        {u"\uB098[\uC774\uAC00]", 1, u"\uB098\uAC00"},
        {u"\uD7A3[\uC774\uAC00]", 1, u"\uD7A3\uC774"},
        {u"\uABFF[\uC774\uAC00]", 1, u"\uABFF\uC774(\uAC00)"},
        {u"\uD7A4[\uC774\uAC00]", 1, u"\uD7A4\uC774(\uAC00)"},
        {u"0[\uC774\uAC00]", 1, u"0\uC774"},
        {u"1[\uC774\uAC00]", 1, u"1\uC774"},
        {u"3[\uC774\uAC00]", 1, u"3\uC774"},
        {u"2[\uC774\uAC00]", 1, u"2\uAC00"},
        {u"4[\uC774\uAC00]", 1, u"4\uAC00"},
        {u"5[\uC774\uAC00]", 1, u"5\uAC00"},
    };
    // In the Korean rows, (code - 0xAC00) % 28 tells whether a syllable ends in a consonant.
    // U+AD6D gives 365 % 28 = 1, so U+C774 is written; U+C0AC gives 5292 % 28 = 0, so U+AC00.
    // Characters just outside U+AC00 to U+D7A3 have no known sound and get both forms.
    for (const Case& c : cases)
        EXPECT_EQ(c.out, Fixup(c.text, c.language)) << ::testing::PrintToString(std::u16string(c.text));
}

TEST(TextFixupTest, UnknownTokensLogTwoLinesAndTheRestIsWritten) {
    TestSupport::CLogLines log;
    EXPECT_EQ(u"what now", Fixup(u"what[zork] now", 0));
    const std::vector<std::u16string> errors = log.Texts(LOG_ERROR);
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ(0u, errors[0].find(u"Invalid text fixup [zork] hash "));
    EXPECT_NE(std::u16string::npos, errors[0].find(u" language 0 position 1"));
    EXPECT_EQ(u"in text string \"what[zork] now\"", errors[1]);

    // The line names the token's first 15 characters.
    Fixup(u"[abcdefghijklmnopqrst]", 0);
    // The log still holds the two lines of the first call, so index 2 is the first line of this
    // one. The 15 characters are the bracket and the letters a to n, which is why no closing
    // bracket shows.
    EXPECT_EQ(0u, log.Texts(LOG_ERROR).at(2).find(u"Invalid text fixup [abcdefghijklmn hash "));
}

TEST(TextFixupTest, WordsThatAreNoCharacterAreDroppedAndToldOnce) {
    TestSupport::CLogLines log;
    // The literal is split because a hex escape takes in every hex digit after it: "\x05b" would
    // be the single character 0x5B.
    EXPECT_EQ(u"ab", Fixup(u"a\x05" u"b", 0));
    EXPECT_EQ(1u, log.Count("is no character", LOG_ERROR));
    // Two bad words in one text add a single line, so the total goes from 1 to 2.
    EXPECT_EQ(u"abc", Fixup(u"a\x05" u"b\x06" u"c", 0));
    EXPECT_EQ(2u, log.Count("is no character", LOG_ERROR));
}

TEST(TextFixupTest, GenderReplacementFollowsTheFlagOrItsMarker) {
    EXPECT_EQ(u"actor", Fixup(u"actor[f:\"actress\"]", 0, 0));
    EXPECT_EQ(u"actress", Fixup(u"actor[f:\"actress\"]", 0, 1));
    // A [g0] or [g1] marker in the text goes before the flag, so each of these two cases gets the
    // opposite of what its flag asks for.
    EXPECT_EQ(u"actor", Fixup(u"[g0]actor[f:\"actress\"]", 0, 1));
    EXPECT_EQ(u"actress", Fixup(u"[g1]actor[f:\"actress\"]", 0, 0));
    // Only the gender replacement looks at the flag.
    EXPECT_EQ(u"ab cd", Fixup(u"ab[null] cd", 0, 1));
}

}  // namespace

namespace {

// The key table's size as keys arrive one message at a time, each on a
// thread of its own (the table belongs to its thread).
TEST(TextKeysTest, TheTableDoublesWhenTwoThirdsFull) {
    // The counts sit on both sides of each limit. Two thirds of 8 is 5.3, so 5 keys fit and the
    // sixth doubles the table to 16; there 10 keys fit and the eleventh gives 32.
    const struct {
        uint32_t messages;
        uint32_t capacity;
    } cases[] = {{1, 8}, {5, 8}, {6, 16}, {10, 16}, {11, 32}, {22, 64}, {43, 128}};
    for (const auto& c : cases) {
        uint32_t capacity = 0;
        // A new thread starts with an empty table, so the cases don't add up. The join makes
        // capacity readable afterwards.
        std::thread([&] {
            for (uint32_t i = 0; i < c.messages; ++i) {
                uint8_t item[12];
                const uint32_t id = 500 + i;
                const uint64_t key = 7;
                memcpy(item, &id, 4);
                memcpy(item + 4, &key, 8);
                // Two bytes of message id, one byte with the number of items, then a pointer to
                // them. The message doesn't hold the items themselves, so item has to live until
                // TextKeysRecv returns.
                uint8_t msg[3 + sizeof(void*)] = {};
                msg[2] = 1;
                const uint8_t* pointer = item;
                memcpy(msg + 3, &pointer, sizeof(pointer));
                TextKeysRecv(0, msg);
                // A key stored again takes no room.
                TextKeysRecv(0, msg);
            }
            capacity = TextKeysCapacity();
        }).join();
        EXPECT_EQ(c.capacity, capacity) << c.messages;
    }
    // A key stored without the message starts the table at 8 slots.
    uint32_t capacity = 0;
    std::thread([&] {
        TextKeySet(1, 2);
        capacity = TextKeysCapacity();
    }).join();
    EXPECT_EQ(8u, capacity);
}

TEST(TextKeysTest, KeyMessageMakesRoomThenStoresAndReplaces) {
    // Packed, because plain alignment would pad the struct to 16 bytes, while the items in a
    // message lie 12 bytes apart.
    struct __attribute__((packed)) Item {
        uint32_t textId;
        uint64_t key;
    };
    static_assert(sizeof(Item) == 12);
    std::vector<Item> items(64);
    for (uint32_t i = 0; i < 64; ++i)
        items[i] = {1000 + i, 0xABC0ull + i};
    uint8_t msg[3 + sizeof(void*)] = {};
    msg[0] = static_cast<uint8_t>(TEXT_MSG_KEYS);
    msg[1] = static_cast<uint8_t>(TEXT_MSG_KEYS >> 8);
    msg[2] = 64;
    const Item* pointer = items.data();
    // The pointer starts at byte 3, which is not aligned for it, so it is copied as bytes.
    memcpy(msg + 3, &pointer, sizeof(pointer));
    EXPECT_EQ(1, TextKeysRecv(0, msg));
    // Keys stored by other tests may count too: a power of two not below 64.
    const uint32_t capacity = TextKeysCapacity();
    EXPECT_GE(capacity, 64u);
    EXPECT_EQ(0u, capacity & (capacity - 1));
    EXPECT_EQ(0xABC0ull + 63, TextKeyGet(1063));
    // The message still points into items, so changing the vector changes what is sent next.
    items[0].key = 0x5555;
    msg[2] = 1;
    EXPECT_EQ(1, TextKeysRecv(0, msg));
    // The table holds at least 64 keys, more than two thirds of 64 slots, so it must have 128
    // after this message, although the message only replaces a key.
    EXPECT_EQ(128u, TextKeysCapacity());
    EXPECT_EQ(0x5555u, TextKeyGet(1000));
    EXPECT_EQ(0xABC1u, TextKeyGet(1001));
}

}  // namespace
