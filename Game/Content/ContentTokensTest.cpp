/*
 * Checks the keyword tables at two levels: the raw rows of TOKEN_TABLE_DEFS by counts and
 * checksums, then the built tables by lookups from keyword to value and back. Small helpers wrap
 * the two lookups so that an expectation fits on one line, and number the tables from 1 where the
 * code under test counts from 0. Only the last test calls StartupRun, in a child process; the
 * others reach the tables through lookups, which build them on first use.
 */
#include "Game/Content/ContentTokens.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Game/Content/ContentTokenRows.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// A value without a row comes back as "(none)", so a test can expect the absence of a keyword in
// the same way as its presence.
std::u16string Key(const TokenTable* table, uint32_t value) {
    const wchar* key = nullptr;
    return TokenTableFindName(table, value, &key) ? std::u16string(key) : u"(none)";
}

// The result of the find is dropped and value starts at 0, so an expected 0 says less than other
// numbers. EveryRowLooksUpBothWaysFirstRowWinning asserts the find itself for each row.
uint32_t Value(const TokenTable* table, const wchar* keyword) {
    uint32_t value = 0;
    TokenTableFind(table, keyword, &value);
    return value;
}

// Table n of the build order, counted from 1 as the content schema lists them.
const TokenTable* Table(uint32_t n) {
    // Table(1) is place 0 and Table(258) is place 257. Table(0) would wrap to the largest uint32_t
    // and stop at the assertion in ContentGetTokenTable.
    return ContentGetTokenTable(n - 1);
}

TEST(ContentTokens, TablesAndRowsPerHalf) {
    uint32_t firstHalf = 0;
    uint32_t secondHalf = 0;
    // Places 0 to 129, which are tables 1 to 130, add to the first sum and the other 128 tables to
    // the second. Together they hold 1322 + 812 = 2134 rows, so adding or removing a row means
    // changing one of the two expected sums.
    for (uint32_t i = 0; i < CONTENT_TOKEN_TABLES; ++i)
        (i < 130 ? firstHalf : secondHalf) += Content::TOKEN_TABLE_DEFS[i].count;
    EXPECT_EQ(1322u, firstHalf);
    EXPECT_EQ(812u, secondHalf);

    // Table numbers count from 1 here, so {47, 240} reads TOKEN_TABLE_DEFS[46]. Tables 130 and 131
    // sit on either side of the split above, and 1 and 258 are the two ends, so a list that has
    // slipped by one place is likely to show.
    const struct {
        uint32_t table;
        uint32_t rows;
    } counts[] = {{1, 9}, {2, 142}, {36, 54}, {47, 240}, {112, 55}, {130, 1}, {131, 5}, {242, 65}, {258, 5}};
    for (const auto& c : counts)
        EXPECT_EQ(c.rows, Content::TOKEN_TABLE_DEFS[c.table - 1].count) << "table " << c.table;
}

// FNV-1a over a table's rows in order: each keyword's UTF-16 units
// (little-endian) and its terminator, then the value's four bytes.
uint32_t RowsChecksum(const Content::TokenTableDef& def) {
    // The start value is also the result for a table with no rows, as nothing is mixed in.
    uint32_t hash = 0x811C9DC5u;
    auto mix = [&hash](uint32_t byte) {
        hash ^= byte;
        hash *= 0x01000193u;
    };
    for (uint32_t i = 0; i < def.count; ++i) {
        // The loop has no condition because the terminating zero must be mixed in before it ends.
        // That makes the end of a keyword part of the hash, so its last letters cannot pass for
        // the value bytes that follow.
        for (const wchar* c = def.rows[i].string;; ++c) {
            mix(*c & 0xFFu);
            mix(*c >> 8);
            if (!*c)
                break;
        }
        // Shifting takes the lowest byte first whatever the byte order of the machine: a value of
        // 258 mixes in 2, 1, 0, 0.
        for (uint32_t b = 0; b < 4; ++b)
            mix((def.rows[i].value >> (8 * b)) & 0xFFu);
    }
    return hash;
}

// Each table whole: every keyword, value and row position, as reviewed
// against the tables' own listing, so that two swapped values or a dropped
// row show.
TEST(ContentTokens, EveryTableHoldsItsReviewedRows) {
    // Entry t belongs to place t, which a failure reports as table t + 1. Any change to a
    // keyword's spelling or case, a value or the row order needs a new checksum here. Tables with
    // equal rows have equal checksums, so a repeat is no mistake in itself: 0xE5BB3A2B stands for
    // both table 53 and table 113.
    constexpr uint32_t REVIEWED[CONTENT_TOKEN_TABLES] = {
    0xE15C721Au, 0xCA2B37BCu, 0xF8F97B03u, 0xC0778AFFu, 0x2CA81DC0u, 0xF1E6B705u,
    0xFA9FB31Bu, 0x820E413Fu, 0x569421FEu, 0x117F10EAu, 0x8361D6A6u, 0x1B87CD74u,
    0x4CDBE38Eu, 0x3C683D61u, 0xAD83CD29u, 0x295FAE75u, 0x5D44646Du, 0x55810812u,
    0x842D4171u, 0x3CBB6EA8u, 0x14045B6Au, 0x58201428u, 0x63686261u, 0x8212EAFEu,
    0xB2CFE2F1u, 0xF45CAD0Bu, 0x11385E47u, 0xAF169A9Fu, 0x6504B3D2u, 0xDFC25F00u,
    0xC4C9DD93u, 0xA138D6E4u, 0x64B13505u, 0xD91134BEu, 0x38539C9Eu, 0xD3F7BD74u,
    0x47C1682Cu, 0x9AA6545Cu, 0x0F9B7FCEu, 0x3E8D0EE6u, 0x205A6E02u, 0x17929C75u,
    0x6157CDE7u, 0x2907C60Fu, 0xAD14A3CFu, 0x2C919474u, 0x978C7A76u, 0xBFD733EDu,
    0xE291FB60u, 0x3E149DB0u, 0x5676AC3Eu, 0xACB9EBD4u, 0xE5BB3A2Bu, 0x941FD61Eu,
    0x7CCA98F0u, 0xF1E1795Eu, 0x627BAEC3u, 0xF71D8552u, 0x24B2B0C6u, 0xB5779641u,
    0x9EF610DCu, 0x8F3700E3u, 0x2A2F6868u, 0xFDA1C8F4u, 0xF25809B6u, 0x5E034C4Du,
    0x71A04D15u, 0x71D79017u, 0x4107388Eu, 0xC089A6E0u, 0x85F75501u, 0xD0BAC5EEu,
    0x22A673A2u, 0x0927E0C3u, 0x539E9597u, 0x58DFE9F8u, 0xBB02CD00u, 0x9B46D949u,
    0xCCB21799u, 0xB8F8CACBu, 0xA1BA6002u, 0x36FFF737u, 0xF25015A8u, 0x119F4ADCu,
    0x7A5A3581u, 0x15FA56D8u, 0x1CD9D5A9u, 0x0FB1FA8Eu, 0x45E93A2Du, 0xD95773AFu,
    0x31601FEFu, 0xC9E290D9u, 0x2FFCC54Fu, 0x995B5206u, 0x494E0E96u, 0xE39EF862u,
    0xBBBC7AE4u, 0xFF683340u, 0x627CF18Fu, 0xE4E9B925u, 0x89176033u, 0xD11A6D52u,
    0xD0D66699u, 0x50ABC627u, 0x0908C8F1u, 0x47409C8Au, 0x2EDC759Eu, 0xA5DCF1B3u,
    0x375162D8u, 0xB37B8B50u, 0x015C69C4u, 0x52C8C599u, 0xE5BB3A2Bu, 0x7EF4463Eu,
    0x401A778Eu, 0x986C9000u, 0xAF5BB32Eu, 0xCEEEC686u, 0x6F471DA9u, 0x5F0819C3u,
    0x986C9000u, 0xB6218A4Eu, 0x19C467CAu, 0x2907C60Fu, 0x18AFCA82u, 0xDC31E4BBu,
    0x48DC57B3u, 0x1D92B0C6u, 0x9F81EBABu, 0x5B0DFEC8u, 0xC26C3CCFu, 0x8727783Bu,
    0x1A27C73Fu, 0xF6D299ABu, 0xF05A39D2u, 0x6CCA899Eu, 0x1C77AAA4u, 0x7486A8DAu,
    0x2DC2A9BCu, 0x20C27003u, 0xF3636F26u, 0xE1BC0FE8u, 0x5DE5494Bu, 0xFC909B69u,
    0xBB02CD00u, 0x998BA7ECu, 0xE7E64554u, 0xF0ACD7CEu, 0xAB526A69u, 0xC909522Bu,
    0x6702704Du, 0x752FCF7Cu, 0x25F1C571u, 0xCAF75F8Eu, 0xB1DA95C8u, 0xCAAC5B28u,
    0xA2961351u, 0x9909FE28u, 0x3D7F1705u, 0xA23F9B5Cu, 0xCCD172A6u, 0xB9675EA8u,
    0x0D411533u, 0x2BBABDF1u, 0x9CE46558u, 0x945935EFu, 0x580E12FCu, 0xFBF829A9u,
    0x380C4A32u, 0x2BBABDF1u, 0x9D86392Eu, 0x0D411533u, 0x6CA56B6Du, 0xDF10BD8Eu,
    0x84BE5E54u, 0x545430CDu, 0x84BE5E54u, 0x545430CDu, 0xD9B3975Fu, 0x4D589126u,
    0xB0A6B473u, 0x5B5407BDu, 0x11E630E9u, 0x37582977u, 0x346B99AEu, 0x7BCE9FA5u,
    0x9B14D185u, 0x55AA3FF5u, 0x627483F6u, 0x700867D5u, 0x60C61E2Cu, 0x9884D8F6u,
    0x2EA21F98u, 0xBEE181B0u, 0xB1711930u, 0x8F6ED35Au, 0xECC474BAu, 0x8446F3ECu,
    0x93AEF38Bu, 0x21E4B1F1u, 0xCCFEDB16u, 0x1E85AAD6u, 0x6CA050A2u, 0xBECDF000u,
    0xFFA98267u, 0x61FF89A0u, 0x5A1CFAC1u, 0xBE8DCE75u, 0x0E1D9FA0u, 0x298BF9B8u,
    0x1881C947u, 0x48E96B35u, 0xA6441BDBu, 0xDF97E437u, 0xC9FCBF35u, 0x040C27ECu,
    0x64441DAEu, 0x653AFA1Bu, 0xD2892BC9u, 0x10B75DF8u, 0xBCF719EEu, 0xBB135877u,
    0xB83A6053u, 0x385C5B84u, 0x98BB2E4Bu, 0x43949046u, 0x19029596u, 0x22BB24C2u,
    0xBFFA0E1Fu, 0xB9A74B33u, 0x4275493Cu, 0xE4E79124u, 0xC086B830u, 0xB50AF395u,
    0x81CF3C4Bu, 0x79EE580Au, 0x18EA2939u, 0x5D123368u, 0xA183B903u, 0x5456858Du,
    0x4778F6A7u, 0x7B726A2Cu, 0xA8CDF0D2u, 0x28237BFBu, 0xB37BC3F8u, 0x45E6995Au,
    0x10B0477Du, 0xCA604840u, 0x72FE30C8u, 0xEA97D440u, 0x3AEE70A6u, 0xB8CBE122u,
    0xB4F63403u, 0x13805F79u, 0xAC1D4A13u, 0x9112421Bu, 0x49E5FCCEu, 0xB31FFAD3u,
    };
    for (uint32_t t = 0; t < CONTENT_TOKEN_TABLES; ++t)
        EXPECT_EQ(REVIEWED[t], RowsChecksum(Content::TOKEN_TABLE_DEFS[t])) << "table " << t + 1;
}

// Every row of every table is found by its keyword (in any letter case) and
// by its value; where rows share a keyword or a value the first one wins.
TEST(ContentTokens, EveryRowLooksUpBothWaysFirstRowWinning) {
    for (uint32_t t = 0; t < CONTENT_TOKEN_TABLES; ++t) {
        const TokenTable* table = ContentGetTokenTable(t);
        // The lookup just above must have built the table by itself. The assertion ends the test
        // at once, since the searches below mean nothing on an unbuilt table.
        ASSERT_TRUE(table->IsBuilt()) << t;
        const Content::TokenTableDef& def = Content::TOKEN_TABLE_DEFS[t];
        for (uint32_t i = 0; i < def.count; ++i) {
            const TokenPair& row = def.rows[i];
            uint32_t firstByKey = 0;
            // This search and the next need no bound: row i matches itself, so they stop at i at
            // the latest. They stop earlier when a row before it has the same keyword, ignoring
            // case, or the same value.
            while (StrCmpI(def.rows[firstByKey].string, row.string))
                ++firstByKey;
            uint32_t firstByValue = 0;
            while (def.rows[firstByValue].value != row.value)
                ++firstByValue;

            // Only the letters a to z are raised; digits and other characters stay as they are.
            // The lookup then succeeds only if the table ignores case, except for keywords that
            // were in capitals already.
            std::u16string upper(row.string);
            for (char16_t& c : upper)
                if (c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - u'a' + u'A');
            uint32_t value = 0;
            ASSERT_TRUE(TokenTableFind(table, upper.c_str(), &value)) << "table " << t + 1 << " row " << i;
            // The expected value comes from the first row with this keyword and not from row i, as
            // the two differ where a keyword is repeated.
            EXPECT_EQ(def.rows[firstByKey].value, value) << "table " << t + 1 << " row " << i;
            const wchar* key = nullptr;
            ASSERT_TRUE(TokenTableFindName(table, row.value, &key)) << "table " << t + 1 << " row " << i;
            // This compares two pointers, not two texts. The table must hand back the string of
            // the first matching row itself, so a table that kept its own copies of the keywords
            // would fail here.
            EXPECT_EQ(def.rows[firstByValue].string, key) << "table " << t + 1 << " row " << i;
        }
    }
}

TEST(ContentTokens, ScopesAndTypeNames) {
    EXPECT_EQ(Table(1), ContentGetScopeTable());
    EXPECT_EQ(Table(2), ContentGetTypeNameTable());
    EXPECT_EQ(0u, Value(ContentGetScopeTable(), u"System"));
    EXPECT_EQ(8u, Value(ContentGetScopeTable(), u"section"));
    EXPECT_EQ(u"Common", Key(ContentGetScopeTable(), 2));

    // Mostly alphabetical by name, not by id.
    const TokenTable* types = ContentGetTypeNameTable();
    EXPECT_EQ(0u, Value(types, u"Achievement"));
    EXPECT_EQ(138u, Value(types, u"Character"));
    EXPECT_EQ(44u, Value(types, u"TvtSiegeNode"));
    EXPECT_EQ(u"MadLibAnswer", Key(types, 142));
    EXPECT_EQ(u"QuestStep", Key(types, 144));
    // TYPE_NAME_ROWS gives 140 to "Gadget", but this table has no keyword for it, so the two lists
    // of type names cannot stand in for each other.
    EXPECT_EQ(u"(none)", Key(types, 140));
    // A keyword must match as a whole: "Achievement" is present, yet one letter more finds
    // nothing. The null says that only presence matters, not the value.
    EXPECT_FALSE(TokenTableFind(types, u"Achievements", nullptr));
}

TEST(ContentTokens, SharedValuesAndRepeatedKeywordsKeepEveryRow) {
    // Three item kinds share value 2; the first row names it.
    EXPECT_EQ(2u, Value(Table(52), u"PotionHealth"));
    // Going from keyword to value and back can therefore change the keyword: "PotionHealth" gives
    // 2, and 2 gives "Generic".
    EXPECT_EQ(u"Generic", Key(Table(52), 2));
    // Dialogue icons: four keywords stand for 13.
    EXPECT_EQ(13u, Value(Table(58), u"Yes"));
    EXPECT_EQ(12u, Value(Table(58), u"No"));
    EXPECT_EQ(u"Continue", Key(Table(58), 13));
    EXPECT_EQ(4u, Value(Table(143), u"None"));
    // "None" and "Other" share the value 4, and the row of "Other" comes first.
    EXPECT_EQ(u"Other", Key(Table(143), 4));
    EXPECT_EQ(u"AllowInteract", Key(Table(247), 2));
    // A keyword in two rows: its first row's value; the second value still
    // names its own first row.
    EXPECT_EQ(130u, Value(Table(47), u"PlayerZedovedoSkillDeployTurret"));
    EXPECT_EQ(u"PlayerEventUnlockUtility", Key(Table(47), 67));
}

TEST(ContentTokens, FlagsKeepTheirBitsAndCombinationsHaveNoKeyword) {
    const TokenTable* creature = Table(228);
    // These three are neighbouring single bits: 1 << 26, 1 << 27 and 1 << 28.
    EXPECT_EQ(67108864u, Value(creature, u"DederaPet"));
    EXPECT_EQ(134217728u, Value(creature, u"Resurrectable"));
    EXPECT_EQ(268435456u, Value(creature, u"Veteran"));
    // 3 is bits 0 and 1 together. A lookup compares the whole value and does not take it apart, so
    // code that wants names for a combination has to ask for one bit at a time.
    EXPECT_EQ(u"(none)", Key(creature, 3));
    const TokenTable* skill = Table(212);
    EXPECT_EQ(1u, Value(skill, u"AimIkEnabled"));
    EXPECT_EQ(33554432u, Value(skill, u"UsableWaterSurface"));
    // The same bit, 1 << 27, is "Resurrectable" in table 228, so a flag value has a meaning only
    // together with its table.
    EXPECT_EQ(u"UseColorOverride", Key(Table(155), 134217728));
}

TEST(ContentTokens, KeywordsNeverCrossTables) {
    // One keyword has a different value in each of these five tables, so a lookup that strayed
    // into a neighbouring table would give a wrong number instead of failing.
    EXPECT_EQ(29u, Value(Table(4), u"None"));
    EXPECT_EQ(7u, Value(Table(8), u"None"));
    EXPECT_EQ(15u, Value(Table(37), u"None"));
    EXPECT_EQ(0u, Value(Table(39), u"None"));
    EXPECT_EQ(1u, Value(Table(40), u"None"));
    EXPECT_EQ(6u, Value(Table(39), u"Raravaderudu"));
    // Table 40 holds as a bit what table 39 holds as a plain number: "None" is 0 there and 1 << 0
    // here, "Raravaderudu" is 6 there and 1 << 6 = 64 here.
    EXPECT_EQ(64u, Value(Table(40), u"Raravaderudu"));
    EXPECT_EQ(256u, Value(Table(44), u"Raravaderudu"));
    EXPECT_FALSE(TokenTableFind(Table(1), u"Raravaderudu", nullptr));
    // Table 258 is the last one, at place 257, so this also covers the upper end of the index
    // range.
    EXPECT_EQ(u"Invalid", Key(Table(258), 0));
    EXPECT_EQ(u"Red", Key(Table(258), 1));
}

// The program's start-up builds every table before the client runs and its
// exit frees them before memory shuts down; run in a child, as both last for
// the process.
TEST(ContentTokensDeathTest, BuiltAtStartUpAndFreedAtExit) {
    // The child can report only through its exit code, so the checks gather in ok instead of using
    // expectations. After StartupExit a lookup must return the table unbuilt and must not build it
    // again. _exit ends the child without running exit handlers or static destructors, which could
    // otherwise do the clean-up a second time. The empty pattern accepts whatever the child
    // prints.
    EXPECT_EXIT(
        {
            StartupRun();
            bool ok = true;
            for (uint32_t i = 0; i < CONTENT_TOKEN_TABLES; ++i)
                ok = ok && ContentGetTokenTable(i)->IsBuilt();
            StartupExit();
            for (uint32_t i = 0; i < CONTENT_TOKEN_TABLES; ++i)
                ok = ok && !ContentGetTokenTable(i)->IsBuilt();
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
