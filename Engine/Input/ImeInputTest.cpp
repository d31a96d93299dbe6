/*
 * Checks the input-method layer against fixed expected values: candidate blocks, the open-state
 * word, language detection, the composition buffer and the commands passed to a backend. The
 * candidate tests build a list of borrowed string pointers, hand it with layout details to
 * ImeBuildCandidateBlock, read the head words by index and the strings through a shared helper,
 * then free the block. The composition test drives one buffer through a chain of edits, so its
 * steps depend on the state the earlier ones left. The last two tests work on process-wide state:
 * the registered backend and SDL's text input.
 */
#include "Engine/Input/ImeInput.h"
#include "Engine/Input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Copies the strings out of a candidate block. They lie back to back after the head, each ended by
// a zero unit, and block[6] says how many there are. The result owns its text, so it stays valid
// after the block is freed.
std::vector<std::u16string> Strings(const uint32_t* block) {
    std::vector<std::u16string> out;
    const char16_t* p = reinterpret_cast<const char16_t*>(block + INPUT_CANDIDATE_HEAD_WORDS);
    for (uint32_t i = 0; i < block[6]; ++i) {
        out.emplace_back(p);
        // Steps over the string and its zero: "cS" takes 2 units plus 1, so the next string starts
        // 3 units on.
        p += out.back().size() + 1;
    }
    return out;
}

// Owns candidate strings and the pointer array that a candidate list borrows. It must outlive the
// lists taken from it, and a copy would still point into the original's strings.
struct List {
    std::vector<std::u16string> text;
    std::vector<const wchar*> ptrs;
    explicit List(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            text.push_back(u"c" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
        // The pointers are taken only once text is complete: growing the vector moves the strings,
        // and short ones may keep their characters inside the string object, so earlier pointers
        // could dangle.
        for (const auto& s : text)
            ptrs.push_back(s.c_str());
    }
    ImeCandidateList Get(uint32_t selection, uint32_t pageStart, uint32_t pageSize) const {
        return {ptrs.data(), static_cast<uint32_t>(ptrs.size()), selection, pageStart, pageSize};
    }
};

}  // namespace

TEST(ImeCandidateTest, JapanesePageHoldsTheSelection) {
    const List list(40);
    // The page comes from the selection, not from the page start of 0: 20 / 9 = 2 full pages, so
    // it starts at 2 * 9 = 18 and holds entries 18 to 26. The selection word stays an index into
    // the whole list.
    uint32_t* block = ImeBuildCandidateBlock(list.Get(20, 0, 9), {IME_LANGUAGE_JAPANESE, 0, 0, false});
    EXPECT_EQ(1u, block[0]);    // vertical
    EXPECT_EQ(40u, block[1]);
    EXPECT_EQ(1u, block[2]);    // first label
    EXPECT_EQ(20u, block[3]);
    EXPECT_EQ(18u, block[4]);
    EXPECT_EQ(9u, block[5]);
    const std::vector<std::u16string> strings = Strings(block);
    ASSERT_EQ(9u, strings.size());
    EXPECT_EQ(list.text[18], strings.front());
    EXPECT_EQ(list.text[26], strings.back());
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
}

TEST(ImeCandidateTest, KoreanListIsHorizontalWithoutSelectionAndPagesAreCapped) {
    const List list(30);
    // The list names entry 3 as selected and asks for 16 a page; the block must carry all ones for
    // the selection and a page of 10 instead.
    uint32_t* block = ImeBuildCandidateBlock(list.Get(3, 0, 16), {IME_LANGUAGE_KOREAN, 0, 0, false});
    EXPECT_EQ(0u, block[0]);
    EXPECT_EQ(static_cast<uint32_t>(-1), block[3]);
    EXPECT_EQ(10u, block[5]);
    EXPECT_EQ(10u, block[6]);
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
    // A list without a page size, and a page start past the end, overrun nothing.
    block = ImeBuildCandidateBlock(list.Get(7, 0, 0), {IME_LANGUAGE_JAPANESE, 0, 0, false});
    // A page size of 0 becomes 10, and selection 7 falls into the first such page: 7 / 10 * 10 =
    // 0.
    EXPECT_EQ(10u, block[5]);
    EXPECT_EQ(0u, block[4]);
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
    // Start 50 lies past the 30 entries, so no string is stored and the data byte count is 0 too.
    block = ImeBuildCandidateBlock(list.Get(0, 50, 5), {IME_LANGUAGE_KOREAN, 0, 0, false});
    EXPECT_EQ(0u, block[6]);
    EXPECT_EQ(0u, block[7]);
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
}

TEST(ImeCandidateTest, StringsLoseSpacesAndStopAtTheDataLimit) {
    std::u16string spaced = u" a b\tc ";
    std::u16string huge(300, u'x');
    std::vector<std::u16string> text = {spaced};
    for (int i = 0; i < 9; ++i)
        text.push_back(huge);
    std::vector<const wchar*> ptrs;
    for (const auto& s : text)
        ptrs.push_back(s.c_str());
    const ImeCandidateList list = {ptrs.data(), 10, 0, 0, 10};
    uint32_t* block = ImeBuildCandidateBlock(list, {IME_LANGUAGE_TRADITIONAL_CHINESE, 6, 6, true});
    const std::vector<std::u16string> strings = Strings(block);
    EXPECT_EQ(0u, block[2]);  // Traditional Chinese with id 6 labels from 0
    EXPECT_LE(block[7], IME_CANDIDATE_BYTES_MAX);
    ASSERT_GE(strings.size(), 2u);
    EXPECT_EQ(u"abc", strings[0]);
    EXPECT_EQ(255u, strings[1].size());  // at most 255 examined
    // Counted in two-byte units: "abc" with its zero takes 4 and each long string 255 + 1 = 256,
    // so the total is one plus the whole 256-unit strings that the remaining room takes.
    EXPECT_EQ(1u + (IME_CANDIDATE_BYTES_MAX / 2 - 4) / 256, strings.size());
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
}

TEST(ImeCandidateTest, SupportedSimplifiedChinesePagesStayBelowTenCharacters) {
    std::vector<std::u16string> text = {u"aaaa", u"bbbb", u"cc", u"dddd", u"ee", u"f"};
    std::vector<const wchar*> ptrs;
    for (const auto& s : text)
        ptrs.push_back(s.c_str());
    // The requested page size of 9 gives way to the character rule. The first page closes at 4 + 4
    // = 8, the second holds 2 + 4 + 2 + 1 = 9, and selection 3 ("dddd") lies in the second.
    const ImeCandidateList list = {ptrs.data(), 6, 3, 0, 9};
    uint32_t* block = ImeBuildCandidateBlock(list, {IME_LANGUAGE_SIMPLIFIED_CHINESE, 3, 3, true});
    EXPECT_EQ(0u, block[0]);  // horizontal
    // Pages {aaaa, bbbb} (cc would make 10) and {cc, dddd, ee, f}.
    EXPECT_EQ(2u, block[4]);
    EXPECT_EQ(4u, block[5]);
    EXPECT_EQ((std::vector<std::u16string>{u"cc", u"dddd", u"ee", u"f"}), Strings(block));
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
}

// The low bit of the word is the open state and the upper 16 bits are the indicator, so indicator
// 8 gives (8 << 16) + 1 = 0x80001. The Japanese rows follow the open flag even against the mode;
// in the Korean and Chinese rows an open input method with mode 0 still gives 0.
TEST(ImeStateTest, OpenStateWordCarriesTheChineseIndicator) {
    struct Case {
        uint32_t language;
        bool open;
        uint32_t mode;
        uint32_t rawId;
        uint32_t id;
        uint32_t word;
    };
    // The Traditional Chinese rows take the indicator from rawId, the Simplified ones from id:
    // rawId 0 with id 5 gives none in the first and 5 in the second. An id without an indicator
    // leaves just the 1.
    const Case cases[] = {
        {IME_LANGUAGE_JAPANESE, true, 0, 0, 0, 1},
        {IME_LANGUAGE_JAPANESE, false, 1, 0, 0, 0},
        {IME_LANGUAGE_KOREAN, true, 0, 0, 0, 0},
        {IME_LANGUAGE_KOREAN, true, 1, 0, 0, 1},
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 7, 7, (7u << 16) + 1},
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 31, 31, (10u << 16) + 1},
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 40, 40, 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 9, 34, (8u << 16) + 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 9, 16, (4u << 16) + 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 0, 9, 16, 0},
        // Every indicator of the two tables, and the ids just past them.
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 1, 0, (1u << 16) + 1},
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 9, 0, (9u << 16) + 1},
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 0, 5, 1},
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 10, 0, 1},
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 32, 0, (11u << 16) + 1},
        {IME_LANGUAGE_TRADITIONAL_CHINESE, true, 1, 33, 0, 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 0, 1, (1u << 16) + 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 0, 5, (5u << 16) + 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 3, 0, 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 0, 6, 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 0, 14, (6u << 16) + 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 0, 15, 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 0, 33, (7u << 16) + 1},
        {IME_LANGUAGE_SIMPLIFIED_CHINESE, true, 1, 0, 32, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.word, ImeOpenStateWord(c.language, c.open, c.mode, c.rawId, c.id)) << c.language << " " << c.id;
    // A known file name replaces the id, whatever its case. The results 34 and 16 are ids that the
    // Simplified Chinese rows above pair with a rawId of 9.
    EXPECT_EQ(34u, ImeReplaceImeId(9, "UNISPIM5.IME"));
    EXPECT_EQ(16u, ImeReplaceImeId(9, "winabc.ime"));
    EXPECT_EQ(4u, ImeReplaceImeId(4, "winabc.ime"));
    EXPECT_EQ(9u, ImeReplaceImeId(9, "other.ime"));
    // Five characters decide; ids up to 5 stay.
    EXPECT_EQ(16u, ImeReplaceImeId(9, "WinAbZ.ime"));
    EXPECT_EQ(9u, ImeReplaceImeId(9, "winax.ime"));
    EXPECT_EQ(5u, ImeReplaceImeId(5, "winabc.ime"));
    EXPECT_EQ(16u, ImeReplaceImeId(6, "winabc.ime"));
    EXPECT_EQ(32u, ImeReplaceImeId(6, "chenhu4.ime"));
    EXPECT_EQ(33u, ImeReplaceImeId(6, "pyjj4.ime"));
    EXPECT_EQ(uint32_t{IME_LANGUAGE_JAPANESE}, ImeLanguageFromLayout(0xE0010411));
    EXPECT_EQ(uint32_t{IME_LANGUAGE_NONE}, ImeLanguageFromLayout(0x04090409));
    // F10 is swallowed with both flags set and passed with neither; F2 is swallowed alone and
    // passed once the first flag is set.
    EXPECT_TRUE(ImeSwallowKeystroke(true, true, 0x79));   // Ctrl+Shift+F10
    EXPECT_FALSE(ImeSwallowKeystroke(false, false, 0x79));
    EXPECT_TRUE(ImeSwallowKeystroke(false, false, 0x71));  // F2
    EXPECT_FALSE(ImeSwallowKeystroke(true, false, 0x71));
}

// A full page of the longest strings fits the block; a character above 32
// stays.
TEST(ImeCandidateTest, TenStringsOfTheLongestLengthFitAndOnlyBlanksAndControlsGo) {
    // Of the 300 characters 255 are kept, so each string takes 256 units with its zero, or 512
    // bytes, and ten take 5,120. All ten entries can share one source string because the block
    // stores the text once per entry.
    const std::u16string longest(300, u'z');
    const std::vector<const wchar*> ten(10, longest.c_str());
    uint32_t* block = ImeBuildCandidateBlock({ten.data(), 10, 0, 0, 10}, {IME_LANGUAGE_JAPANESE, 0, 0, false});
    EXPECT_EQ(10u, block[6]);
    EXPECT_EQ(5120u, block[7]);
    EXPECT_EQ(std::u16string(255, u'z'), Strings(block).back());
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
    // The literal is split after \x1f because a hex escape takes in every hex digit that follows,
    // and b is one. 0x1f is 31 and the space 32, so both go; ! is 33 and stays.
    const std::u16string mixed = u"a! \x1f" u"b";
    const wchar* one[] = {mixed.c_str()};
    block = ImeBuildCandidateBlock({one, 1, 0, 0, 10}, {IME_LANGUAGE_JAPANESE, 0, 0, false});
    EXPECT_EQ(u"a!b", Strings(block).front());
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
}

// Only a Traditional Chinese layout with the layout's own id 6 labels its
// first candidate 0.
TEST(ImeCandidateTest, TheFirstLabelIsZeroOnlyForTraditionalChineseId6) {
    const List list(3);
    // The rows tell the layout's two ids apart: 16 then 6 gives label 0, 6 then 5 gives 1, so the
    // second one decides. The Japanese row has 6 in both and still starts at 1.
    const struct {
        ImeLayoutInfo layout;
        uint32_t label;
    } cases[] = {
        {{IME_LANGUAGE_TRADITIONAL_CHINESE, 16, 6, true}, 0},
        {{IME_LANGUAGE_TRADITIONAL_CHINESE, 6, 5, true}, 1},
        {{IME_LANGUAGE_JAPANESE, 6, 6, true}, 1},
    };
    for (const auto& c : cases) {
        uint32_t* block = ImeBuildCandidateBlock(list.Get(0, 0, 10), c.layout);
        EXPECT_EQ(c.label, block[2]) << c.layout.language << " " << c.layout.rawImeId;
        InputBlockFree(reinterpret_cast<uintptr_t>(block));
    }
}

// Short pages: consecutive candidates while their kept characters stay
// below 10 (a first candidate always fits), at most 10 a page; the page
// holding the selection, or the last one.
TEST(ImeCandidateTest, ShortPagesHoldTheSelection) {
    struct Case {
        std::vector<uint32_t> lengths;
        uint32_t selection;
        uint32_t pageStart;
        uint32_t pageSize;
    };
    // With six 3s, 3 + 3 + 3 = 9 fits and a fourth would make 12, so entry 4 is on the page of
    // entries 3 to 5. Twelve empty candidates add no characters, so the cap splits them into 10
    // and 2. Selection 9 of four is past the end and gives the last page, entry 3 alone.
    const Case cases[] = {
        {{3, 3, 3, 3, 3, 3}, 4, 3, 3},
        {{4, 5, 1, 2}, 0, 0, 2},
        {{4, 5, 1, 2}, 2, 2, 2},
        {{12, 2, 2}, 0, 0, 1},
        {{12, 2, 2}, 1, 1, 2},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 11, 10, 2},
        {{3, 3, 3, 3}, 9, 3, 1},
    };
    // An unsupported Simplified Chinese input method pages so only with id 4.
    const std::u16string three = u"xxx";
    const std::vector<const wchar*> four(4, three.c_str());
    // The short-page rule splits these four into {0, 1, 2} and {3}, so start 3 with size 1 shows
    // it at work, while start 0 with size 10 shows plain paging by the requested size.
    const ImeCandidateList plain = {four.data(), 4, 3, 0, 10};
    for (const auto& [imeId, start, size] : {std::tuple{4u, 3u, 1u}, std::tuple{3u, 0u, 10u}}) {
        uint32_t* block = ImeBuildCandidateBlock(plain, {IME_LANGUAGE_SIMPLIFIED_CHINESE, imeId, imeId, false});
        EXPECT_EQ(start, block[4]) << imeId;
        EXPECT_EQ(size, block[5]) << imeId;
        InputBlockFree(reinterpret_cast<uintptr_t>(block));
    }
    for (const Case& c : cases) {
        std::vector<std::u16string> text;
        // The added blank is dropped when the block is built, so the table's lengths count kept
        // characters only, and a length of 0 leaves an empty string.
        for (uint32_t n : c.lengths)
            text.push_back(std::u16string(n, u'x') + u" ");
        std::vector<const wchar*> ptrs;
        for (const auto& t : text)
            ptrs.push_back(t.c_str());
        const ImeCandidateList list = {ptrs.data(), static_cast<uint32_t>(ptrs.size()), c.selection, 0, 10};
        uint32_t* block = ImeBuildCandidateBlock(list, {IME_LANGUAGE_SIMPLIFIED_CHINESE, 3, 3, true});
        EXPECT_EQ(c.pageStart, block[4]) << c.selection << " of " << c.lengths.size();
        EXPECT_EQ(c.pageSize, block[5]) << c.selection << " of " << c.lengths.size();
        InputBlockFree(reinterpret_cast<uintptr_t>(block));
    }
}

// The primary language (low ten bits) decides; for Chinese the sub-language
// too, and only Taiwan (1) and China (2) have an input-method language.
TEST(ImeLanguageTest, TheLayoutsLanguageIdGivesTheInputMethodLanguage) {
    // Only the low 16 bits count: 0x04110409 has a Japanese id in its upper half yet gives no
    // language. In 0xE0200804 the low half 0x0804 splits into primary language 4 and sub-language
    // 0x0804 >> 10 = 2.
    const struct {
        uint32_t layout;
        uint32_t language;
    } cases[] = {
        {0x04040404, IME_LANGUAGE_TRADITIONAL_CHINESE}, {0xE0200804, IME_LANGUAGE_SIMPLIFIED_CHINESE},
        {0x0C040C04, IME_LANGUAGE_NONE},               {0x10041004, IME_LANGUAGE_NONE},
        {0x14041404, IME_LANGUAGE_NONE},               {0x00000004, IME_LANGUAGE_NONE},
        {0xE0010411, IME_LANGUAGE_JAPANESE},           {0x00000811, IME_LANGUAGE_JAPANESE},
        {0xE0010412, IME_LANGUAGE_KOREAN},             {0x00000812, IME_LANGUAGE_KOREAN},
        {0x04090409, IME_LANGUAGE_NONE},               {0x04110409, IME_LANGUAGE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.language, ImeLanguageFromLayout(c.layout)) << std::hex << c.layout;
}

// Without a layout, the composed text's script names the language, else the
// locale does; Han alone and Latin tell nothing.
TEST(ImeLanguageTest, TheScriptOrTheLocaleGivesTheLanguage) {
    // The mixed strings show that the search goes on past characters that tell nothing, such as a
    // Han character before kana. The last row holds code points that border the blocks, such as
    // U+312F and U+3190 around U+3130 to U+318F, and must give no language.
    const struct {
        const char16_t* text;
        uint32_t language;
    } texts[] = {
        {u"\u1100", IME_LANGUAGE_KOREAN},   {u"a\u11FF", IME_LANGUAGE_KOREAN},  {u"\u3131", IME_LANGUAGE_KOREAN},
        {u"\u318F", IME_LANGUAGE_KOREAN},   {u"\uA960", IME_LANGUAGE_KOREAN},   {u"\uA97F", IME_LANGUAGE_KOREAN},
        {u"\uAC00", IME_LANGUAGE_KOREAN},   {u"\uD7A3", IME_LANGUAGE_KOREAN},   {u"\uD7FB", IME_LANGUAGE_KOREAN},
        {u"\u3041", IME_LANGUAGE_JAPANESE}, {u"\u30FF", IME_LANGUAGE_JAPANESE}, {u"\u31F0", IME_LANGUAGE_JAPANESE},
        {u"\u31FF", IME_LANGUAGE_JAPANESE}, {u"\uFF66", IME_LANGUAGE_JAPANESE}, {u"\uFF9F", IME_LANGUAGE_JAPANESE},
        {u"\u4E2D\u3042", IME_LANGUAGE_JAPANESE}, {u"\u4E2D\u6587", IME_LANGUAGE_NONE}, {u"nihao", IME_LANGUAGE_NONE},
        // The blocks' bounds; a surrogate pair is no Hangul.
        {u"\u3130", IME_LANGUAGE_KOREAN}, {u"\uD7FF", IME_LANGUAGE_KOREAN}, {u"\u3040", IME_LANGUAGE_JAPANESE},
        {u"\U00010000", IME_LANGUAGE_NONE},
        {u"\u10FF\u1200\u312F\u3190\uA95F\uA980\uABFF\u303F\u3100\u31EF\u3200\uFF65\uFFA0", IME_LANGUAGE_NONE},
    };
    for (const auto& t : texts) {
        const uint32_t units = static_cast<uint32_t>(std::char_traits<char16_t>::length(t.text));
        EXPECT_EQ(t.language, ImeLanguageFromText(t.text, units)) << std::hex << uint32_t{t.text[0]};
    }
    // Only the units given are looked at.
    EXPECT_EQ(uint32_t{IME_LANGUAGE_NONE}, ImeLanguageFromText(u"a\u3042", 1));
    EXPECT_EQ(uint32_t{IME_LANGUAGE_NONE}, ImeLanguageFromText(nullptr, 3));

    // Case does not matter, but the language code has to match as a whole, so "kor" and "j" give
    // nothing. The country matters for Chinese, and without one the result is Simplified.
    const struct {
        const char* language;
        const char* country;
        uint32_t expected;
    } locales[] = {
        {"ko", "KR", IME_LANGUAGE_KOREAN},  {"ja", nullptr, IME_LANGUAGE_JAPANESE},
        {"zh", "TW", IME_LANGUAGE_TRADITIONAL_CHINESE}, {"zh", "hk", IME_LANGUAGE_TRADITIONAL_CHINESE},
        {"ZH", "MO", IME_LANGUAGE_TRADITIONAL_CHINESE}, {"zh", "CN", IME_LANGUAGE_SIMPLIFIED_CHINESE},
        {"zh", "SG", IME_LANGUAGE_SIMPLIFIED_CHINESE},  {"zh", nullptr, IME_LANGUAGE_SIMPLIFIED_CHINESE},
        {"en", "TW", IME_LANGUAGE_NONE},    {"kor", nullptr, IME_LANGUAGE_NONE},
        {"j", nullptr, IME_LANGUAGE_NONE},  {nullptr, "KR", IME_LANGUAGE_NONE},
    };
    // Null codes are printed as "-" because streaming a null char pointer is undefined.
    for (const auto& l : locales)
        EXPECT_EQ(l.expected, ImeLanguageFromLocale(l.language, l.country))
            << (l.language ? l.language : "-") << "_" << (l.country ? l.country : "-");
}

TEST(ImeCompositionTest, CompositionReplacesTheSelectionAndKoreanHasNoClauses) {
    CImeComposition buffer;
    buffer.SetEditText(u"abXYcd", 6);
    buffer.SetEditSelection(4, 2, 4);
    const ImeClause clauses[] = {{0, 1, 1}, {1, 3, 2}};
    // The cursor and clauses passed in count from the composition's own start, while the block
    // counts from the start of the text: the cursor becomes 2 + 2 = 4 and clause {1, 3} becomes
    // {3, 5}.
    buffer.Composition(u"kan", 3, 2, false, clauses, 2);
    EXPECT_EQ(std::u16string(u"abkancd"), buffer.Text());
    uint32_t* block = buffer.BuildBlock();
    EXPECT_EQ(2u, block[INPUT_COMPOSITION_START]);
    EXPECT_EQ(5u, block[INPUT_COMPOSITION_END]);
    EXPECT_EQ(4u, block[INPUT_COMPOSITION_CURSOR]);
    EXPECT_EQ(1u, block[INPUT_COMPOSITION_COMPOSING]);
    EXPECT_EQ(2u, block[INPUT_COMPOSITION_CLAUSES]);
    // "abkancd" is 7 units plus the zero, 8 * 2 = 16 bytes; two clauses of 12 bytes make 24.
    EXPECT_EQ(16u, block[INPUT_COMPOSITION_TEXT_BYTES]);
    EXPECT_EQ(24u, block[INPUT_COMPOSITION_CLAUSE_BYTES]);
    // The clauses follow the text directly, so their offset past the head is the text byte count
    // checked above.
    const ImeClause* stored = reinterpret_cast<const ImeClause*>(
        reinterpret_cast<const uint8_t*>(block + INPUT_COMPOSITION_HEAD_WORDS) + 16);
    EXPECT_EQ(3u, stored[1].start);
    EXPECT_EQ(5u, stored[1].end);
    InputBlockFree(reinterpret_cast<uintptr_t>(block));

    // The result replaces the running composition "kan" and ends it. The start moves behind the
    // inserted K, from 2 to 3, which is where the next composition goes in.
    buffer.Result(u"K", 1);
    EXPECT_EQ(std::u16string(u"abKcd"), buffer.Text());
    EXPECT_EQ(3u, buffer.CompositionStart());
    EXPECT_FALSE(buffer.Composing());
    buffer.Composition(u"\uAC00", 1, 1, true, nullptr, 0);
    block = buffer.BuildBlock();
    EXPECT_EQ(1u, block[INPUT_COMPOSITION_KOREAN]);
    EXPECT_EQ(0u, block[INPUT_COMPOSITION_CLAUSES]);
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
    buffer.End();
    block = buffer.BuildBlock();
    EXPECT_EQ(0u, block[INPUT_COMPOSITION_COMPOSING]);
    EXPECT_EQ(block[INPUT_COMPOSITION_END], block[INPUT_COMPOSITION_START]);
    InputBlockFree(reinterpret_cast<uintptr_t>(block));
    // A selection past the text is held inside it.
    buffer.SetEditSelection(99, 50, 60);
    EXPECT_EQ(buffer.Length(), buffer.CompositionStart());
}

TEST(ImeCommandTest, CommandsReachTheBackend) {
    // Logs each call as a line of text, so one comparison checks which calls came, with what
    // values and in what order.
    struct CFake : IImeBackend {
        std::vector<std::string> log;
        void Enable(bool on) override { log.push_back(on ? "on" : "off"); }
        void CloseCandidates() override { log.push_back("close"); }
        void SelectCandidate(uint32_t i, bool page) override {
            log.push_back("select " + std::to_string(i) + (page ? " page" : ""));
        }
        void CancelComposition() override { log.push_back("cancel"); }
        void CompleteComposition() override { log.push_back("complete"); }
        void SetCandidateArea(int32_t l, int32_t t, int32_t r, int32_t b) override {
            log.push_back("area " + std::to_string(l + t + r + b));
        }
    } fake;
    // The backend is a local object registered by address, so it is taken out again before it goes
    // out of scope.
    ImeSetBackend(&fake);
    for (uint32_t command = 0; command <= 6; ++command)
        ImeCommand(command, 4, 0);
    ImeSetCandidateArea(1, 2, 3, 4);
    ImeSetBackend(nullptr);
    EXPECT_EQ((std::vector<std::string>{"off", "on", "close", "select 4", "select 4 page", "cancel", "complete",
                                        "area 10"}),
              fake.log);
}

// Leaving a field that uses the input method (the chat line) for one that
// does not (the login page's fields) keeps the typed characters coming.
TEST(ImeCommandTest, TurningTheInputMethodOffKeepsTyping) {
    // The final 0 keeps a video driver already set in the environment; otherwise the offscreen one
    // lets SDL start without a display.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    ImeCommand(IME_COMMAND_ENABLE, 0, 0);
    EXPECT_TRUE(SDL_IsTextInputActive());
    ImeCommand(IME_COMMAND_DISABLE, 0, 0);
    EXPECT_TRUE(SDL_IsTextInputActive()) << "characters typed after this are lost";
    // With text input stopped first, the disable command has to start it itself; the check before
    // this would also pass if the command merely left it running.
    SDL_StopTextInput();
    ImeCommand(IME_COMMAND_DISABLE, 0, 0);
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
