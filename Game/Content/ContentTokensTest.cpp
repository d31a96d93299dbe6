#include "Game/Content/ContentTokens.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Game/Content/ContentTokenRows.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

std::u16string Key(const TokenTable* table, uint32_t value) {
    const wchar* key = nullptr;
    return TokenTableFindName(table, value, &key) ? std::u16string(key) : u"(none)";
}

uint32_t Value(const TokenTable* table, const wchar* keyword) {
    uint32_t value = 0;
    TokenTableFind(table, keyword, &value);
    return value;
}

// Table n of the build order, counted from 1 as the content schema lists them.
const TokenTable* Table(uint32_t n) {
    return ContentGetTokenTable(n - 1);
}

TEST(ContentTokens, TablesAndRowsPerHalf) {
    uint32_t firstHalf = 0;
    uint32_t secondHalf = 0;
    for (uint32_t i = 0; i < CONTENT_TOKEN_TABLES; ++i)
        (i < 130 ? firstHalf : secondHalf) += Content::TOKEN_TABLE_DEFS[i].count;
    EXPECT_EQ(1322u, firstHalf);
    EXPECT_EQ(812u, secondHalf);

    const struct {
        uint32_t table;
        uint32_t rows;
    } counts[] = {{1, 9}, {2, 142}, {36, 54}, {47, 240}, {112, 55}, {130, 1}, {131, 5}, {242, 65}, {258, 5}};
    for (const auto& c : counts)
        EXPECT_EQ(c.rows, Content::TOKEN_TABLE_DEFS[c.table - 1].count) << "table " << c.table;
}

// Every row of every table is found by its keyword (in any letter case) and
// by its value; where rows share a keyword or a value the first one wins.
TEST(ContentTokens, EveryRowLooksUpBothWaysFirstRowWinning) {
    for (uint32_t t = 0; t < CONTENT_TOKEN_TABLES; ++t) {
        const TokenTable* table = ContentGetTokenTable(t);
        ASSERT_TRUE(table->IsBuilt()) << t;
        const Content::TokenTableDef& def = Content::TOKEN_TABLE_DEFS[t];
        for (uint32_t i = 0; i < def.count; ++i) {
            const TokenPair& row = def.rows[i];
            uint32_t firstByKey = 0;
            while (StrCmpI(def.rows[firstByKey].string, row.string))
                ++firstByKey;
            uint32_t firstByValue = 0;
            while (def.rows[firstByValue].value != row.value)
                ++firstByValue;

            std::u16string upper(row.string);
            for (char16_t& c : upper)
                if (c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - u'a' + u'A');
            uint32_t value = 0;
            ASSERT_TRUE(TokenTableFind(table, upper.c_str(), &value)) << "table " << t + 1 << " row " << i;
            EXPECT_EQ(def.rows[firstByKey].value, value) << "table " << t + 1 << " row " << i;
            const wchar* key = nullptr;
            ASSERT_TRUE(TokenTableFindName(table, row.value, &key)) << "table " << t + 1 << " row " << i;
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
    EXPECT_EQ(u"(none)", Key(types, 140));
    EXPECT_FALSE(TokenTableFind(types, u"Achievements", nullptr));
}

TEST(ContentTokens, SharedValuesAndRepeatedKeywordsKeepEveryRow) {
    // Three item kinds share value 2; the first row names it.
    EXPECT_EQ(2u, Value(Table(52), u"PotionHealth"));
    EXPECT_EQ(u"Generic", Key(Table(52), 2));
    // Dialogue icons: four keywords stand for 13.
    EXPECT_EQ(13u, Value(Table(58), u"Yes"));
    EXPECT_EQ(12u, Value(Table(58), u"No"));
    EXPECT_EQ(u"Continue", Key(Table(58), 13));
    EXPECT_EQ(4u, Value(Table(143), u"None"));
    EXPECT_EQ(u"Other", Key(Table(143), 4));
    EXPECT_EQ(u"AllowInteract", Key(Table(247), 2));
    // A keyword in two rows: its first row's value; the second value still
    // names its own first row.
    EXPECT_EQ(130u, Value(Table(47), u"PlayerZedovedoSkillDeployTurret"));
    EXPECT_EQ(u"PlayerEventUnlockUtility", Key(Table(47), 67));
}

TEST(ContentTokens, FlagsKeepTheirBitsAndCombinationsHaveNoKeyword) {
    const TokenTable* creature = Table(228);
    EXPECT_EQ(67108864u, Value(creature, u"DederaPet"));
    EXPECT_EQ(134217728u, Value(creature, u"Resurrectable"));
    EXPECT_EQ(268435456u, Value(creature, u"Veteran"));
    EXPECT_EQ(u"(none)", Key(creature, 3));
    const TokenTable* skill = Table(212);
    EXPECT_EQ(1u, Value(skill, u"AimIkEnabled"));
    EXPECT_EQ(33554432u, Value(skill, u"UsableWaterSurface"));
    EXPECT_EQ(u"UseColorOverride", Key(Table(155), 134217728));
}

TEST(ContentTokens, KeywordsNeverCrossTables) {
    EXPECT_EQ(29u, Value(Table(4), u"None"));
    EXPECT_EQ(7u, Value(Table(8), u"None"));
    EXPECT_EQ(15u, Value(Table(37), u"None"));
    EXPECT_EQ(0u, Value(Table(39), u"None"));
    EXPECT_EQ(1u, Value(Table(40), u"None"));
    EXPECT_EQ(6u, Value(Table(39), u"Raravaderudu"));
    EXPECT_EQ(64u, Value(Table(40), u"Raravaderudu"));
    EXPECT_EQ(256u, Value(Table(44), u"Raravaderudu"));
    EXPECT_FALSE(TokenTableFind(Table(1), u"Raravaderudu", nullptr));
    EXPECT_EQ(u"Invalid", Key(Table(258), 0));
    EXPECT_EQ(u"Red", Key(Table(258), 1));
}

// The program's start-up builds every table before the client runs and its
// exit frees them before memory shuts down; run in a child, as both last for
// the process.
TEST(ContentTokensDeathTest, BuiltAtStartUpAndFreedAtExit) {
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
