/*
 * Compares the marked copies, failed rule bits, free places and error codes of the name and e-mail
 * checks with hand-worked values. Many name tests feed rows to RunCases, which goes through Check,
 * and Check runs NameCheck on a buffer with guard characters behind it. Other tests call the
 * validators, the lookups and the e-mail check directly. Death tests cover broken preconditions,
 * and a seeded random run tests properties that must hold whatever the text is.
 */
#include "Services/GameLib/GmName.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct NameResult {
    std::u16string copy;
    uint32_t failed;
    uint32_t vacant;
};

// The checks add just '#' and 0 of their own and the names in the tables have no '~', so a changed
// guard means a write past the end.
constexpr wchar GUARD = u'~';

// Checks the name with room for cchMaxDst characters, and that nothing is
// written past them.
NameResult Check(uint32_t kind, uint32_t mode, const std::u16string& name, uint32_t cchMaxDst = 64) {
    std::vector<wchar> dst(cchMaxDst + 4, GUARD);
    NameResult result{};
    // Neither output can reach this value, so one left unwritten fails the comparison.
    result.failed = 0xDEAD;
    result.vacant = 0xDEAD;
    NameCheck(kind, dst.data(), name.c_str(), cchMaxDst, mode, &result.failed, &result.vacant);
    for (uint32_t i = cchMaxDst; i < dst.size(); ++i)
        EXPECT_EQ(dst[i], GUARD) << "wrote past cchMaxDst";
    // Reads up to the terminator and so relies on the check having put one inside dst.
    result.copy = dst.data();
    return result;
}

// Free places are not part of a row; tests that want them call Check themselves.
struct NameCase {
    uint32_t kind;
    uint32_t mode;
    std::u16string name;
    std::u16string copy;
    uint32_t failed;
};

void RunCases(const std::vector<NameCase>& cases) {
    for (const NameCase& c : cases) {
        const NameResult result = Check(c.kind, c.mode, c.name);
        // An expectation and not an assertion, so a failing row does not hide the rows after it.
        EXPECT_EQ(result.copy, c.copy) << "kind " << c.kind << " mode " << c.mode;
        EXPECT_EQ(result.failed, c.failed) << "kind " << c.kind << " mode " << c.mode;
    }
}

TEST(GmNameTest, EnglishWordsStartWithACapital) {
    const NameResult accepted = Check(1, NAME_MODE_ENGLISH, u"Abc Def");
    EXPECT_EQ(accepted.copy, u"Abc Def");
    EXPECT_EQ(accepted.failed, 0u);
    // The maximum of 19 less seven characters, the space included.
    EXPECT_EQ(accepted.vacant, 12u);

    RunCases({
        {1, NAME_MODE_ENGLISH, u"abc", u"#bc", 0x10},
        {1, NAME_MODE_ENGLISH, u"AbC", u"Ab#", 0x10},
        {1, NAME_MODE_ENGLISH, u"Abc ", u"Abc#", 0x10},
        {1, NAME_MODE_ENGLISH, u"Ab", u"Ab", 0x02},
        {1, NAME_MODE_ENGLISH, u"Ab1c", u"Ab#c", 0x20},
        {1, NAME_MODE_ENGLISH, u"Ab  Cd", u"Ab #Cd", 0x10},
        {1, NAME_MODE_ENGLISH, u"Ab   Cd", u"Ab ##Cd", 0x10},
        {1, NAME_MODE_ENGLISH, u" Abc", u"#Abc", 0x10},
        {1, NAME_MODE_ENGLISH, u"Ab\u00E9c", u"Ab#c", 0x10},
        {1, NAME_MODE_ENGLISH, u"Ab\xD800\x01", u"Ab##", 0x10},
        {1, NAME_MODE_ENGLISH, u"", u"", 0x02},
        {2, NAME_MODE_ENGLISH, u"McDonald", u"McDonald", 0},
        {2, NAME_MODE_ENGLISH, u"mcDonald", u"#cDonald", 0x10},
        {0, NAME_MODE_ENGLISH, u"A", u"A", 0},
        {0, NAME_MODE_ENGLISH, u"Ab Cd", u"Ab#Cd", 0x40},  // kind 0 forbids spaces
        {0, NAME_MODE_ENGLISH, u"Ab Cd1", u"Ab#Cd#", 0x60},
    });
}

TEST(GmNameTest, OverlongNamesAreCutAndMarked) {
    const NameResult english = Check(1, NAME_MODE_ENGLISH, u"Abcdefghijklmnopqrstuvwxy");
    // Twenty-five letters against 19: the first 19 stay and six are marked.
    EXPECT_EQ(english.copy, u"Abcdefghijklmnopqrs######");
    EXPECT_EQ(english.failed, 0x01u);
    EXPECT_EQ(english.vacant, 0u);

    // No terminator within the destination: the copy ends at its last place.
    const NameResult unterminated = Check(1, NAME_MODE_ENGLISH, u"Abcdefghij", 8);
    EXPECT_EQ(unterminated.copy, u"Abcdefg");
    EXPECT_EQ(unterminated.failed, 0x01u);
    // All eight characters that were read count, even the one the terminator replaced: 19 - 8.
    EXPECT_EQ(unterminated.vacant, 11u);

    // Seventy ideographs are 140 wide: the marks leave 60 of them (120).
    std::u16string ideographs(70, 0x4E00);
    // 128 places hold the 70 characters and a terminator, so the width alone fails the name.
    const NameResult chinese = Check(0, NAME_MODE_CHT, ideographs, 128);
    EXPECT_EQ(chinese.failed, 0x01u);
    EXPECT_EQ(chinese.copy, std::u16string(60, 0x4E00) + std::u16string(10, u'#'));
    EXPECT_EQ(chinese.vacant, 0u);

    // Kind 3 counts kana once: five are one too many.
    const NameResult kana = Check(3, NAME_MODE_JPN, u"\u30AB\u30AB\u30AB\u30AB\u30AB");
    EXPECT_EQ(kana.failed, 0x01u);
    EXPECT_EQ(kana.copy, u"\u30AB\u30AB\u30AB\u30AB#");
}

TEST(GmNameTest, EmptyNames) {
    // Each row is too short (0x02). Outside English 0x04 is added although the rules of these
    // kinds do not ask for native characters.
    RunCases({
        {1, NAME_MODE_ENGLISH, u"", u"", 0x02},
        {0, NAME_MODE_CHS, u"", u"", 0x06},
        {0, NAME_MODE_CHT, u"", u"", 0x06},
        {3, NAME_MODE_JPN, u"", u"", 0x06},
        {1, NAME_MODE_KOR, u"", u"", 0x06},
    });
}

TEST(GmNameTest, ChineseNamesUseTheModesSet) {
    const NameResult one = Check(0, NAME_MODE_CHT, u"\u4E00");
    EXPECT_EQ(one.failed, 0u);
    // One ideograph takes two of the 120 places.
    EXPECT_EQ(one.vacant, 118u);

    RunCases({
        {3, NAME_MODE_CHT, u"\u4E00\u4E01", u"\u4E00\u4E01", 0},
        {3, NAME_MODE_CHT, u"\u4E00\u8BF4", u"\u4E00#", 0x10},   // GB 2312 only
        {3, NAME_MODE_CHT, u"\u4E00 \u4E01", u"\u4E00#\u4E01", 0x40},
        {3, NAME_MODE_CHT, u"\u4E00\u4E011", u"\u4E00\u4E01#", 0x20},
        {0, NAME_MODE_CHT, u"Abc", u"Abc", 0},
        {0, NAME_MODE_CHS, u"\u8BF4\u4E00", u"\u8BF4\u4E00", 0},
        {0, NAME_MODE_CHS, u"\u4E9C", u"#", 0x10},               // JIS only
        {0, NAME_MODE_CHS, u"a\u4E00", u"#\u4E00", 0x10},
        {0, NAME_MODE_CHS, u"\u4E00a", u"\u4E00a", 0},
        {0, NAME_MODE_CHS, u"\u4E00A", u"\u4E00#", 0x10},
        {3, NAME_MODE_CHS, u"a\u4E00A", u"a\u4E00A", 0},  // mixed case
        // Kinds that clear the forced rules still run with them in Chinese.
        {1, NAME_MODE_CHS, u"\u8BF4\u8BF4", u"\u8BF4\u8BF4", 0},
        {1, NAME_MODE_CHS, u"\u8BF4", u"\u8BF4", 0x02},
    });
}

TEST(GmNameTest, JapaneseKanaAndMarks) {
    // A middle dot is marked at the end by the test on the last character, and at the start or
    // after the prolonged mark by its mask. The kana after a marked dot passes, as kana may follow
    // anything. The prolonged mark needs kana or an ideograph before it, so it is refused after
    // 'A'.
    RunCases({
        {0, NAME_MODE_JPN, u"\u4E9C\u30AB\u3042", u"\u4E9C\u30AB\u3042", 0},
        {0, NAME_MODE_JPN, u"\u30AB\u30FC", u"\u30AB\u30FC", 0},
        {0, NAME_MODE_JPN, u"\u30AB\u30FB\u30AB", u"\u30AB\u30FB\u30AB", 0},
        {0, NAME_MODE_JPN, u"\u4E9C\u30FB", u"\u4E9C#", 0x10},
        {0, NAME_MODE_JPN, u"\u30FB\u30AB", u"#\u30AB", 0x10},
        {0, NAME_MODE_JPN, u"\u30AB\u30FC\u30FB\u30AB", u"\u30AB\u30FC#\u30AB", 0x10},
        {0, NAME_MODE_JPN, u"A\u30FC", u"A#", 0x10},
        {0, NAME_MODE_JPN, u"\u30AB \u30AB", u"\u30AB#\u30AB", 0x40},
        {0, NAME_MODE_JPN, u"\u8BF4", u"#", 0x10},  // not JIS level 1
        {0, NAME_MODE_JPN, u"Abc", u"Abc", 0},
    });
}

TEST(GmNameTest, KoreanDigitsAndSpacesByRule) {
    // Kind 0 brings 0x73 and so bars digits and spaces; kind 1 is left with 0x03 and permits both
    // between syllables. A space at the end is refused even then, as misplaced (0x10).
    RunCases({
        {0, NAME_MODE_KOR, u"\uAC00\uB098", u"\uAC00\uB098", 0},
        {0, NAME_MODE_KOR, u"\uAC001", u"\uAC00#", 0x20},
        {0, NAME_MODE_KOR, u"\uAC00 \uB098", u"\uAC00#\uB098", 0x40},
        {0, NAME_MODE_KOR, u"Abc", u"Abc", 0},
        {0, NAME_MODE_KOR, u"\u4E00", u"#", 0x10},
        {1, NAME_MODE_KOR, u"\uAC001\uB098", u"\uAC001\uB098", 0},
        {1, NAME_MODE_KOR, u"\uAC00 \uB098", u"\uAC00 \uB098", 0},
        {1, NAME_MODE_KOR, u"\uAC00\uB098 ", u"\uAC00\uB098#", 0x10},
    });
}

// Each script's masks for letters: under mixed case (kind 3) a name may
// start with either case and an upper-case letter may follow a lower-case
// one; without it (kind 0) a lower-case letter may not begin a word, and
// the middle dot follows letters but never begins a name.
TEST(GmNameTest, LetterMasksByScript) {
    // In "Ab cd" the space breaks the space rule (0x40) and the 'c' begins a word in lower case
    // (0x10), which puts two marks side by side; the 'd' follows a lower-case letter and passes.
    RunCases({
        {3, NAME_MODE_ENGLISH, u"Ab", u"Ab", 0},
        {3, NAME_MODE_KOR, u"Ab", u"Ab", 0},
        {3, NAME_MODE_KOR, u"aB", u"aB", 0},
        {3, NAME_MODE_KOR, u"ab", u"ab", 0},
        {3, NAME_MODE_CHT, u"Ab", u"Ab", 0},
        {3, NAME_MODE_CHT, u"aB", u"aB", 0},
        {3, NAME_MODE_JPN, u"Ab", u"Ab", 0},
        {3, NAME_MODE_JPN, u"aB", u"aB", 0},
        {3, NAME_MODE_JPN, u"ab", u"ab", 0},
        {3, NAME_MODE_JPN, u"\u30FB\u30AB", u"#\u30AB", 0x10},
        {0, NAME_MODE_KOR, u"Ab cd", u"Ab##d", 0x50},
        {0, NAME_MODE_JPN, u"Ab\u30FB\u30AB", u"Ab\u30FB\u30AB", 0},
    });
}

TEST(GmNameTest, ValidatorsRequireNativeCharactersWhenAsked) {
    // The validators share one signature, so a single table can hold them as function pointers.
    struct Case {
        void (*validate)(wchar*, const wchar*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t*,
                         uint32_t*);
        std::u16string name;
        uint32_t failed;
    };
    // U+8BF4 is foreign in traditional Chinese, so it breaks the foreign rule (0x10) and does not
    // count as native (0x04), which gives 0x14.
    const Case cases[] = {
        {NameValidateKor, u"Abc", 0x04},     {NameValidateKor, u"A\uAC00", 0},
        {NameValidateChs, u"Abc", 0x04},     {NameValidateChs, u"A\u8BF4", 0},
        {NameValidateCht, u"A\u8BF4", 0x14}, {NameValidateJpn, u"Abc", 0x04},
        {NameValidateJpn, u"A\u3042", 0},
    };
    for (const Case& c : cases) {
        wchar dst[32];
        uint32_t failed = 0xDEAD;
        uint32_t vacant = 0xDEAD;
        // 0x77 is 0x73 plus the native rule 0x04, which NameCheck does not pass on, hence the
        // direct calls. Limits of 1 and 16 keep the length rules out of the result.
        c.validate(dst, c.name.c_str(), 32, 1, 16, 0x77, 0, &failed, &vacant);
        EXPECT_EQ(failed, c.failed);
    }
}

TEST(GmNameTest, LimitsAndModeLists) {
    struct Limits {
        uint32_t kind;
        uint32_t mode;
        uint32_t cchMin;
        uint32_t cchMax;
    };
    // The last two rows use a mode and a kind just past the end and expect 0 and 0.
    const Limits limits[] = {
        {0, NAME_MODE_KOR, 1, 120}, {1, NAME_MODE_ENGLISH, 3, 19}, {1, NAME_MODE_CHS, 4, 16},
        {2, NAME_MODE_KOR, 3, 31},  {3, NAME_MODE_JPN, 2, 4},      {4, NAME_MODE_CHT, 3, 16},
        {1, 5, 0, 0},               {5, NAME_MODE_ENGLISH, 0, 0},
    };
    for (const Limits& l : limits) {
        // No row expects 99, so an output left unwritten shows.
        uint32_t cchMin = 99;
        uint32_t cchMax = 99;
        NameGetLimits(l.kind, l.mode, &cchMin, &cchMax);
        EXPECT_EQ(cchMin, l.cchMin) << l.kind << " " << l.mode;
        EXPECT_EQ(cchMax, l.cchMax) << l.kind << " " << l.mode;
    }

    struct List {
        uint32_t list;
        uint32_t language;
        std::vector<uint32_t> modes;
    };
    // Languages 9 and 0xFFFFFFFF are out of range and read as 1, which is English.
    const List lists[] = {
        {0, 0, {NAME_MODE_ENGLISH}},
        {0, 2, {NAME_MODE_KOR}},
        {1, 2, {NAME_MODE_KOR, NAME_MODE_ENGLISH}},
        {1, 3, {NAME_MODE_ENGLISH}},
        {1, 4, {NAME_MODE_CHT, NAME_MODE_ENGLISH}},
        {2, 5, {NAME_MODE_JPN}},
        {1, 7, {NAME_MODE_CHS, NAME_MODE_ENGLISH}},
        {1, 9, {NAME_MODE_ENGLISH}},
        {2, 0xFFFFFFFF, {NAME_MODE_ENGLISH}},
    };
    for (const List& l : lists) {
        uint32_t count = 99;
        const uint32_t* modes = NameGetModeList(l.list, l.language, &count);
        // Takes count modes from the returned pointer, so a wrong count shows as a vector of
        // another length.
        EXPECT_EQ(std::vector<uint32_t>(modes, modes + count), l.modes) << l.list << " " << l.language;
    }
}

// The suite name ends in DeathTest because googletest runs such suites before the others.
TEST(GmNameDeathTest, MisuseStops) {
    wchar dst[8];
    uint32_t failed;
    uint32_t vacant;
    uint32_t value;
    EXPECT_DEATH(NameCheck(1, nullptr, u"A", 8, NAME_MODE_ENGLISH, &failed, &vacant), "dst");
    EXPECT_DEATH(NameCheck(1, dst, u"A", 0, NAME_MODE_ENGLISH, &failed, &vacant), "cchMaxDst");
    // The message is matched as a regular expression, so its parentheses are escaped.
    EXPECT_DEATH(NameCheck(1, dst, u"A", 8, NAME_MODES, &failed, &vacant), "\\(unsigned\\)nameMode < NAME_MODES");
    // A size of 1 passes NameCheck's own assertion and is stopped by the size check of the
    // validator.
    EXPECT_DEATH(NameCheck(1, dst, u"A", 1, NAME_MODE_ENGLISH, &failed, &vacant), "1 < maxDstChars");
    EXPECT_DEATH(NameValidateJpn(dst, u"A", 1, 1, 4, 0x73, 0, &failed, &vacant), "maxDstChars > 1");
    // 0x01 lacks the minimum bit of the forced 0x03.
    EXPECT_DEATH(NameValidateEnglish(dst, u"A", 8, 1, 4, 0x01, 0, &failed, &vacant),
                 "NAME_RULE_FLAGS_ENGLISH_FORCE");
    // 0x40 holds none of the three bits of which the Korean validator wants at least one.
    EXPECT_DEATH(NameValidateKor(dst, u"A", 8, 1, 4, 0x40, 0, &failed, &vacant), "NAME_RULE_FLAG_NO_FOREIGN_CHARS");
    EXPECT_DEATH(NameGetLimits(1, 1, nullptr, &value), "cchMin");
    EXPECT_DEATH(NameGetModeList(0, 0, nullptr), "nameModeCount");
}

//============================================================================
// E-mail addresses
//============================================================================

TEST(GmNameTest, EmailAddresses) {
    struct Case {
        std::u16string address;
        uint32_t flags;
        uint32_t cchMaxDst;
        std::u16string copy;
        uint16_t code;
        uint16_t line;
    };
    const Case cases[] = {
        {u"abc@def.gh", 0, 32, u"abc@def.gh", 0, 135},
        {u"ABC@DEF.GH", 0, 32, u"abc@def.gh", 0, 135},
        {u"a+b_c-d.e@f-g.h2", 0, 32, u"a+b_c-d.e@f-g.h2", 0, 135},
        {u"a@b.c", 0, 6, u"a@b.c", 0, 135},
        {u"@x.y", 0, 32, u"@x.y", NAME_ERR_TOO_SHORT, 157},
        {u"a@b", 0, 32, u"a@b", NAME_ERR_TOO_SHORT, 146},
        {u"a@b", NAME_EMAIL_FLAG_NO_DOT, 32, u"a@b", 0, 135},
        {u"ab", 0, 32, u"ab", NAME_ERR_TOO_SHORT, 146},
        {u"", 0, 32, u"", NAME_ERR_TOO_SHORT, 146},
        {u"@", 0, 32, u"#", NAME_ERR_TOO_SHORT, 146},
        {u"a@b..c", 0, 32, u"a@b.#c", NAME_ERR_BAD_CHARS, 167},
        {u"a@b.c.", 0, 32, u"a@b.c#", NAME_ERR_BAD_CHARS, 167},
        {u"a@b+c.d", 0, 32, u"a@b#c.d", NAME_ERR_BAD_CHARS, 167},
        {u"a@b@c.d", 0, 32, u"a@b#c.d", NAME_ERR_BAD_CHARS, 167},
        {u"a@.b", 0, 32, u"a@#b", NAME_ERR_BAD_CHARS, 167},
        {u"a b@c.d", 0, 32, u"a#b@c.d", NAME_ERR_BAD_CHARS, 167},
        {u"\u00E9@b.c", 0, 32, u"#@b.c", NAME_ERR_BAD_CHARS, 167},
        {u"a\xD800@b.c", 0, 32, u"a#@b.c", NAME_ERR_BAD_CHARS, 167},
        // A later problem replaces an earlier one.
        {u"@a#b.c", 0, 32, u"@a#b.c", NAME_ERR_BAD_CHARS, 167},
        {u"abcdefgh@x.y", 0, 6, u"abcde", NAME_ERR_TOO_LONG, 174},
        {u"a@b.c", 0, 5, u"a@b.", NAME_ERR_TOO_LONG, 174},
    };
    for (const Case& c : cases) {
        std::vector<wchar> dst(c.cchMaxDst + 4, GUARD);
        NameEmailResult result{0xDEAD, 0, 0, 0};
        NameValidateEmail(&result, dst.data(), c.address.c_str(), c.cchMaxDst, c.flags);
        // Narrows each character to char, which garbles non-ASCII text; the label serves the
        // failure message alone.
        const std::string label(c.address.begin(), c.address.end());
        EXPECT_EQ(std::u16string(dst.data()), c.copy) << label;
        EXPECT_EQ(result.code, c.code) << label;
        EXPECT_EQ(result.server, NAME_EMAIL_SERVER) << label;
        EXPECT_EQ(result.module, NAME_EMAIL_MODULE) << label;
        EXPECT_EQ(result.line, c.line) << label;
        for (uint32_t i = c.cchMaxDst; i < dst.size(); ++i)
            EXPECT_EQ(dst[i], GUARD) << label << ": wrote past cchMaxDst";
    }
}

TEST(GmNameTest, EmailCharacters) {
    // The counter is wider than 16 bits on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (uint32_t ch = 0; ch <= 0xFFFF; ++ch) {
        const bool valid = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' ||
                           ch == '.' || ch == '@' || ch == '_';
        // An assertion ends the test at the first mismatch instead of printing one failure per
        // character.
        ASSERT_EQ(ValidateEmailChar(static_cast<wchar>(ch)), valid ? 1u : 0u) << std::hex << ch;
    }
}

// Random text of the kinds players type, controls and lone surrogates
// included, through every check with exactly sized buffers.
TEST(GmNameTest, RandomTextNeverBreaksTheChecks) {
    const wchar pool[] = {u'A', u'z', u'0', u' ', u'@', u'.', u'+', u'#', 0x01, 0x7F, 0xC0, 0x3042, 0x30AB,
                          0x30FB, 0x30FC, 0x4E00, 0x8BF4, 0x9FA5, 0xAC00, 0xD800, 0xDFFF, 0xFF21, 0xFF76, 0xFFFF};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(777);
    for (int run = 0; run < 2000; ++run) {
        std::u16string text(random() % 48, u'a');
        // About two draws in three come from the pool. The others lie between 1 and 0xFFFF, so no
        // 0 can end the text early.
        for (wchar& ch : text)
            ch = random() % 3 ? pool[random() % arrsize(pool)] : static_cast<wchar>(1 + random() % 0xFFFF);
        // 2 to 41 places against texts of 0 to 47 characters, so complete and cut copies both
        // occur. 2 is the smallest size the validators take.
        const uint32_t size = 2 + random() % 40;
        for (uint32_t kind = 0; kind < NAME_KINDS; ++kind) {
            for (uint32_t mode = 0; mode < NAME_MODES; ++mode) {
                std::vector<wchar> dst(size);
                uint32_t failed;
                uint32_t vacant;
                NameCheck(kind, dst.data(), text.c_str(), size, mode, &failed, &vacant);
                uint32_t cchMin;
                uint32_t cchMax;
                NameGetLimits(kind, mode, &cchMin, &cchMax);
                // The count starts at the maximum and falls, so a larger value would mean that it
                // had wrapped below 0.
                ASSERT_LE(vacant, cchMax);
                // 0x77 is the union of the six rule bits.
                ASSERT_EQ(failed & ~0x77u, 0u);
                // Shows that a terminator lies within the size that was given.
                ASSERT_LT(std::u16string(dst.data()).size(), size);
                // An accepted name must come back unchanged, so there can be no mark without a
                // broken rule.
                if (!failed) {
                    ASSERT_EQ(std::u16string(dst.data()), text);
                }
            }
        }
        std::vector<wchar> dst(size);
        NameEmailResult result;
        // Flags from 0 to 3, so NAME_EMAIL_FLAG_NO_DOT (0x02) is set in about half of the runs.
        NameValidateEmail(&result, dst.data(), text.c_str(), size, random() % 4);
        ASSERT_LT(std::u16string(dst.data()).size(), size);
    }
}

// Bad text gets an error code, whereas a null pointer or a size of 0 is a caller's mistake and
// stops the program.
TEST(GmNameDeathTest, EmailMisuseStops) {
    wchar dst[8];
    NameEmailResult result;
    EXPECT_DEATH(NameValidateEmail(&result, nullptr, u"a", 8, 0), "dst");
    EXPECT_DEATH(NameValidateEmail(&result, dst, nullptr, 8, 0), "src");
    EXPECT_DEATH(NameValidateEmail(&result, dst, u"a", 0, 0), "cchMaxDst");
}

}  // namespace
