/*
 * Tests the summary check at the edges of its ranges, names that fill their field without a
 * terminator, and the walk over live records. Tests that need the content or the character list
 * make a CAccount first; the name test needs none, because names are read from the record alone.
 */
#include "Game/Ui/Widgets/CharSelect/CsSummary.h"

#include "Game/Ui/Widgets/CharSelect/CsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace CsTest;

TEST(CharSelectSummaryTest, OnlyInRangeSummariesOfKnownMapsAreValid) {
    CAccount account;
    CharSummary level81 = Summary(81);
    CharSummary level80 = Summary(80);
    CharSummary profession0 = Summary(10, 0);
    CharSummary profession9 = Summary(10, 9);
    CharSummary race5 = Summary();
    race5.race = 5;
    CharSummary sex3 = Summary();
    sex3.sex = 3;
    CharSummary sex2 = Summary();
    sex2.sex = 2;
    CharSummary value16 = Summary();
    value16.value34 = 16;
    // Each invalid row breaks a single rule, so a failure names the check at fault; levels 80 and
    // 81 and sexes 2 and 3 sit on either side of their limits.
    const struct {
        const char* what;
        CharSummary summary;
        int valid;
    } CASES[] = {
        {"valid", Summary(), 1},        {"level 80", level80, 1},        {"level 81", level81, 0},
        {"profession 0", profession0, 0}, {"profession 9", profession9, 0}, {"race 5", race5, 0},
        {"sex 3", sex3, 0},             {"sex 2", sex2, 1},              {"value 16", value16, 0},
        {"unknown map", Summary(10, 2, 99), 0},
    };
    for (const auto& c : CASES) {
        const GcCharacterRecord record = Record(u"Ann", 0, c.summary);
        CharSummary out = {};
        EXPECT_EQ(c.valid, CharSelectGetSummary(&record, &out)) << c.what;
        // The copy is made whenever the length is right.
        EXPECT_EQ(c.summary.level, out.level) << c.what;
    }
}

TEST(CharSelectSummaryTest, AWrongLengthLeavesTheOutputUntouched) {
    CAccount account;
    // 151 and 153 are one byte to either side of the 152 required, so a longer record is refused
    // like a shorter one.
    for (const uint32_t bytes : {0u, 151u, 153u, 512u}) {
        const GcCharacterRecord record = Record(u"Ann", 0, Summary(), bytes);
        CharSummary out;
        // The fill makes level 165, above the limit of 80, so a copied valid level could not pass
        // for it.
        memset(&out, 0xA5, sizeof(out));
        EXPECT_EQ(0, CharSelectGetSummary(&record, &out)) << bytes;
        EXPECT_EQ(0xA5, out.level) << bytes;
    }
}

TEST(CharSelectSummaryTest, NamesOfTwentyCharactersHaveNoTerminatorAndStayBounded) {
    // A full-length name: the record's 20 units are all characters and the
    // bytes after them (the summary) are not zero.
    const std::u16string full = u"ABCDEFGHIJKLMNOPQRST";
    CharSummary summary = Summary();
    GcCharacterRecord record = Record(full, 0, summary);
    memset(record.data, 0x41, 4);
    wchar name[CHAR_SELECT_NAME_CHARS];
    CharSelectCopyName(record, name);
    EXPECT_EQ(full, std::u16string(name));
    EXPECT_TRUE(CharSelectNameEquals(record, full.c_str()));
    // All 20 characters match, but name[20] is an A and not the terminator.
    EXPECT_FALSE(CharSelectNameEquals(record, (full + u"A").c_str()));
    // Fails at index 19, where the record's T meets the terminator.
    EXPECT_FALSE(CharSelectNameEquals(record, u"ABCDEFGHIJKLMNOPQRS"));
    const GcCharacterRecord ann = Record(u"Ann");
    EXPECT_TRUE(CharSelectNameEquals(ann, u"Ann"));
    EXPECT_FALSE(CharSelectNameEquals(ann, u"ann"));
    EXPECT_FALSE(CharSelectNameEquals(ann, u"Anne"));
    EXPECT_FALSE(CharSelectNameEquals(ann, nullptr));
}

TEST(CharSelectSummaryTest, OnlyLiveRecordsCountAndAreWalked) {
    CAccount account;
    SetCharacters({Record(u"Ann"), Record(u"Bob", GC_CHARACTER_STATE_DELETED), Record(u"Cyd")});
    EXPECT_EQ(2u, CharSelectCountLive());
    GcCharacterRecord record;
    // Bob is deleted and not counted, so k = 1 is the third record; k = 2 is past the two live
    // ones.
    ASSERT_TRUE(CharSelectGetLive(1, &record));
    EXPECT_TRUE(CharSelectNameEquals(record, u"Cyd"));
    EXPECT_FALSE(CharSelectGetLive(2, &record));
}

}  // namespace
