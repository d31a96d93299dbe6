/*
 * Checks token tables from both sides: building one from rows of key and value, then looking up by
 * whole text, by prefix at a cursor, and by value back to the key. Most tests build a local table
 * and compare the result, the value written and the cursor or key left behind. The later tests
 * cover sets of tables, built by a start-up entry or by the first lookup, and the misuses that
 * stop the program. The set tables at file scope are shared state, so the start-up test runs the
 * exit function to leave them unbuilt again.
 */
#include "Services/TokenTable/TokenTable.h"

#include "Services/TokenTable/TokenTableSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "on" is a prefix of "one" and stands first, so a prefix match stops at 1 while a whole-text find
// has to pass it by to reach 2.
const TokenPair ON_ONE[] = {{u"on", 1}, {u"one", 2}};

// Built by a global's constructor, before main, as start-up tables are.
const TokenPairA STATE_ROWS[] = {{"none", 0}, {"requested", 1}, {"invited", 2}, {"member", 3}, {"admin", 4}};
TokenTableA s_states(STATE_ROWS);

// Constant-initialised: valid before any constructor runs.
constinit TokenTable s_unbuilt;

TEST(TokenTableTest, MatchTakesTheFirstListedPrefixAndFindTheWholeText) {
    TokenTable table;
    TokenTableInit(&table, ON_ONE);
    // The shortest key, "on", has two characters, so both rows hash on the same "on" and the hash
    // cannot tell them apart.
    EXPECT_EQ(table.HashLength(), 2u);
    EXPECT_EQ(table.SlotCount(), 4u);

    const wchar* text = u"one two";
    const wchar* cursor = text;
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableMatch(&table, &cursor, &value));
    EXPECT_EQ(value, 1u);
    // The cursor moves by the length of the key that matched, not of the word: after "on" it
    // stands at "e two".
    EXPECT_EQ(cursor, text + 2);

    struct Case {
        const char16_t* text;
        bool found;
        uint32_t value;
    };
    // Letter case is ignored, but the length must agree: "o" is shorter than the hashed prefix,
    // while "ones" and "one " go on past a key.
    const Case cases[] = {
        {u"ONE", true, 2}, {u"On", true, 1},  {u"o", false, TOKEN_TABLE_NOT_FOUND},
        {u"", false, TOKEN_TABLE_NOT_FOUND},  {u"ones", false, TOKEN_TABLE_NOT_FOUND},
        {u"one ", false, TOKEN_TABLE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        // Reset for each case, so that the value of the case before cannot pass for this one's.
        value = 0;
        EXPECT_EQ(TokenTableFind(&table, c.text, &value), c.found);
        EXPECT_EQ(value, c.value);
    }
    value = 0;
    // Null text is a plain miss, like empty text, and still overwrites value.
    EXPECT_FALSE(TokenTableFind(&table, static_cast<const wchar*>(nullptr), &value));
    EXPECT_EQ(value, TOKEN_TABLE_NOT_FOUND);
}

TEST(TokenTableTest, MatchMissLeavesTheCursor) {
    TokenTable table;
    TokenTableInit(&table, ON_ONE);
    // Two texts are shorter than the hashed prefix, "xon" holds a key but not at the cursor, and
    // "0n" begins with the digit zero.
    for (const wchar* text : {u"o", u"", u"xon", u"0n"}) {
        const wchar* cursor = text;
        uint32_t value = 0;
        EXPECT_FALSE(TokenTableMatch(&table, &cursor, &value));
        EXPECT_EQ(cursor, text);
        EXPECT_EQ(value, TOKEN_TABLE_NOT_FOUND);
    }
}

TEST(TokenTableTest, MatchPrefersTheEarlierRowOfSharedPrefixes) {
    // Markup tags: a keyword that is a prefix of another stands after it.
    const TokenPair tags[] = {{u"<brx", 1}, {u"<br", 0}, {u"<img", 2}, {u"<pg", 5}, {u"<p", 6}, {u"</a", 9}};
    TokenTable table;
    TokenTableInit(&table, tags);
    // "<p" sets the length, so "<brx" and "<br" both hash on "<b", and "<pg" and "<p" on "<p". Row
    // order decides within each pair: were "<br" listed first, "<brx>" would give 0 and advance 3
    // instead of 1 and 4.
    EXPECT_EQ(table.HashLength(), 2u);
    struct Case {
        const char16_t* text;
        uint32_t value;
        uint32_t advance;
    };
    // The third case ends exactly where its key does, so a match needs no character after the key.
    const Case cases[] = {{u"<brx>", 1, 4}, {u"<BR>", 0, 3}, {u"<br", 0, 3}, {u"<pg>x", 5, 3},
                          {u"<p>", 6, 2},   {u"</A>", 9, 3}, {u"<IMG src", 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()));
        const wchar* cursor = c.text;
        uint32_t value = 0;
        EXPECT_TRUE(TokenTableMatch(&table, &cursor, &value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(cursor, c.text + c.advance);
    }
}

TEST(TokenTableTest, SlotCountIsTwiceTheRowsRoundedUp) {
    const TokenPairA rows[] = {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4},
                               {"f", 5}, {"g", 6}, {"h", 7}, {"i", 8}};
    struct Case {
        uint32_t count;
        uint32_t slots;
    };
    // Double the count, then go up to a power of two: 3 rows give 6, so 8 slots; 9 give 18, so 32.
    // A double that is already a power stays, as 4 rows give 8.
    const Case cases[] = {{1, 2}, {2, 4}, {3, 8}, {4, 8}, {5, 16}, {8, 16}, {9, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        TokenTableA table;
        TokenTableInit(&table, c.count, rows);
        EXPECT_EQ(table.SlotCount(), c.slots);
    }
}

TEST(TokenTableTest, RowOrderDecidesDuplicateKeysAndValues) {
    // Program kinds: "ConfigSrv" stands twice; channel kinds: two rows share 2.
    const TokenPairA rows[] = {{"FileSrv", 1}, {"ConfigSrv", 21}, {"vlm:Party.Ui?", 2},
                               {"vlm:Pvp.Ui?", 2}, {"ConfigSrv", 36}, {"GameCli", 11}};
    TokenTableA table;
    TokenTableInit(&table, rows);

    uint32_t value = 0;
    // Both "ConfigSrv" rows fit; the first listed wins, so 21 and not 36.
    EXPECT_TRUE(TokenTableFind(&table, "configsrv", &value));
    EXPECT_EQ(value, 21u);
    EXPECT_TRUE(TokenTableFind(&table, "VLM:PVP.UI?", &value));
    EXPECT_EQ(value, 2u);

    const char* key = "x";
    // The second "ConfigSrv" row is out of reach by key, but its own value still leads to it.
    EXPECT_TRUE(TokenTableFindName(&table, 36, &key));
    EXPECT_STREQ(key, "ConfigSrv");
    EXPECT_TRUE(TokenTableFindName(&table, 2, &key));
    EXPECT_STREQ(key, "vlm:Party.Ui?");
    EXPECT_EQ(key, rows[2].string) << "keys are the caller's strings, not copies";
    // No row has the value 3. The miss sets key to null instead of leaving the name found before.
    EXPECT_FALSE(TokenTableFindName(&table, 3, &key));
    EXPECT_EQ(key, nullptr);
}

TEST(TokenTableTest, ShortestKeySetsTheHashedPrefix) {
    // Markup attributes: "=" makes every key hash on its first character.
    const TokenPair rows[] = {{u"halign=", 0}, {u"valign=", 1}, {u"artSize=", 2}, {u"color=", 3}, {u"size=", 4},
                              {u"hoverColor=", 5}, {u"viewPos=", 6}, {u"viewSize=", 7}, {u"=", 8}};
    TokenTable table;
    TokenTableInit(&table, rows);
    EXPECT_EQ(table.HashLength(), 1u);
    // Keys such as "valign=", "viewPos=" and "viewSize=" share their hashed character, so a lookup
    // must compare the whole key to tell them apart. The values are unique, so each also leads
    // back to its own row.
    for (const TokenPair& row : rows) {
        uint32_t value = 0;
        EXPECT_TRUE(TokenTableFind(&table, row.string, &value));
        EXPECT_EQ(value, row.value);
        const wchar* key = nullptr;
        EXPECT_TRUE(TokenTableFindName(&table, row.value, &key));
        EXPECT_EQ(key, row.string);
    }
    // "viewSize=" takes nine characters and leaves the "3" for the caller to parse.
    const wchar* cursor = u"viewSize=3";
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableMatch(&table, &cursor, &value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(std::u16string(cursor), u"3");
}

TEST(TokenTableTest, ManyRowsAllFoundBothWays) {
    std::vector<std::u16string> keys;
    for (uint32_t i = 0; i < 300; ++i) {
        std::u16string key = u"Key";
        // Spells i in base 26, lowest digit first: 0 gives "Keya", 26 gives "Keyab" and 27
        // "Keybb". No two numbers give the same key.
        for (uint32_t v = i;; v /= 26) {
            key += static_cast<char16_t>('a' + v % 26);
            if (v < 26)
                break;
        }
        keys.push_back(key);
    }
    // Filled only once keys is complete: a growing vector moves its strings, and a short string
    // may keep its characters inside itself, so pointers taken earlier could dangle.
    std::vector<TokenPair> rows;
    for (uint32_t i = 0; i < keys.size(); ++i)
        rows.push_back({keys[i].c_str(), i * 512});  // every value starts at entry 0 or 512
    TokenTable table;
    TokenTableInit(&table, static_cast<uint32_t>(rows.size()), rows.data());
    // 300 rows double to 600, and the next power of two is 1024.
    EXPECT_EQ(table.SlotCount(), 1024u);
    for (uint32_t i = 0; i < keys.size(); ++i) {
        std::u16string upper = keys[i];
        for (char16_t& ch : upper)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char16_t>(ch - 'a' + 'A');
        uint32_t value = 0;
        ASSERT_TRUE(TokenTableFind(&table, upper.c_str(), &value)) << i;
        EXPECT_EQ(value, i * 512);
        const wchar* key = nullptr;
        ASSERT_TRUE(TokenTableFindName(&table, i * 512, &key));
        EXPECT_EQ(key, keys[i].c_str());
    }
    uint32_t value = 0;
    // Numbers below 300 need at most two letters after "Key", so three letters cannot be a row.
    EXPECT_FALSE(TokenTableFind(&table, u"Keyzzz", &value));
}

TEST(TokenTableTest, StaticTablesAreReadyAndRebuildingReplacesTheTable) {
    // Asserted rather than expected, since a lookup in an unbuilt table ends the program.
    ASSERT_TRUE(s_states.IsBuilt());
    const char* key = nullptr;
    EXPECT_TRUE(TokenTableFindName(&s_states, 3, &key));
    EXPECT_STREQ(key, "member");
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(&s_states, "Invited", &value));
    EXPECT_EQ(value, 2u);

    EXPECT_FALSE(s_unbuilt.IsBuilt());
    EXPECT_EQ(s_unbuilt.SlotCount(), 0u);

    TokenTable table;
    TokenTableInit(&table, ON_ONE);
    const TokenPair other[] = {{u"north", 10}, {u"south", 11}, {u"east", 12}};
    // Built again without a Free between: the old keys must be gone and the new ones found.
    TokenTableInit(&table, other);
    EXPECT_FALSE(TokenTableFind(&table, u"on", &value));
    EXPECT_TRUE(TokenTableFind(&table, u"EAST", &value));
    EXPECT_EQ(value, 12u);
    table.Free();
    EXPECT_FALSE(table.IsBuilt());
}

// A set of one table of each width, registered as a module's start-up entry.
const TokenPairA SET_NARROW_ROWS[] = {{"alpha", 1}, {"beta", 2}};
const TokenPair SET_WIDE_ROWS[] = {{u"gamma", 3}};
TokenTableA s_setNarrow;
TokenTable s_setWide;
// Holds only the addresses of the tables and rows, so it can be constant-initialised while the
// tables themselves are built later.
constinit const CTokenTableEntry s_setRows[] = {{&s_setNarrow, SET_NARROW_ROWS}, {&s_setWide, SET_WIDE_ROWS}};
constinit CTokenTableSet s_set(s_setRows);
TOKEN_TABLE_SET_STARTUP(STARTUP_GROUP_LATE * STARTUP_GROUP_SIZE, "Services.TokenTable.TestSet", s_set);

TEST(TokenTableSetTest, TheStartupEntryBuildsEveryTableAndItsExitFreesThem) {
    const CStartupEntry* entry = StartupTable()->Find("Services.TokenTable.TestSet");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Order(), STARTUP_GROUP_LATE * STARTUP_GROUP_SIZE);
    EXPECT_FALSE(s_setNarrow.IsBuilt());
    EXPECT_FALSE(s_setWide.IsBuilt());

    // Init() yields the entry's start-up function; the second call runs it, and what that returns
    // is the function to run at exit.
    const StartupExitFn exit = entry->Init()();
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(&s_setNarrow, "BETA", &value));
    EXPECT_EQ(value, 2u);
    EXPECT_TRUE(TokenTableFind(&s_setWide, u"gamma", &value));
    EXPECT_EQ(value, 3u);
    // A lookup after the start-up entry finds the same tables.
    EXPECT_EQ(s_set.Built(&s_setWide), &s_setWide);

    ASSERT_NE(exit, nullptr);
    exit();
    EXPECT_FALSE(s_setNarrow.IsBuilt());
    EXPECT_FALSE(s_setWide.IsBuilt());
}

TEST(TokenTableSetTest, TheFirstLookupBuildsTheWholeSet) {
    TokenTableA narrow;
    TokenTable wide;
    // Asking for narrow must also build wide, a different entry. The narrow row passes its count
    // explicitly, the other form an entry can take.
    const CTokenTableEntry rows[] = {{&wide, SET_WIDE_ROWS}, {&narrow, 2, SET_NARROW_ROWS}};
    CTokenTableSet set(rows);
    EXPECT_EQ(set.Built(&narrow), &narrow);
    EXPECT_TRUE(wide.IsBuilt());
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(set.Built(&narrow), "alpha", &value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(TokenTableFind(set.Built(&wide), u"Gamma", &value));
    EXPECT_EQ(value, 3u);
    set.Free();
    EXPECT_FALSE(narrow.IsBuilt());
    EXPECT_FALSE(wide.IsBuilt());
}

TEST(TokenTableDeathTest, BadRowsAndUnbuiltTablesStop) {
    TokenTable table;
    // Each EXPECT_DEATH statement runs in a child process, so table stays as it was here; the
    // second argument must match what the child prints as it dies.
    EXPECT_DEATH(TokenTableInit(&table, 0, ON_ONE), "count");
    const TokenPair empty[] = {{u"on", 1}, {u"", 2}};
    // A single empty key is enough, even after a good one, since the shortest key sets the hashed
    // length.
    EXPECT_DEATH(TokenTableInit(&table, empty), "m_hashLength");
    const TokenPair null[] = {{nullptr, 1}};
    EXPECT_DEATH(TokenTableInit(&table, null), "m_hashLength");
    uint32_t value = 0;
    EXPECT_DEATH(TokenTableFind(&s_unbuilt, u"on", &value), "IsBuilt");
    const wchar* key = nullptr;
    EXPECT_DEATH(TokenTableFindName(&s_unbuilt, 1, &key), "IsBuilt");
}

}  // namespace
