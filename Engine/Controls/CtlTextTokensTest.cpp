/*
 * Checks the text control's keyword tables through their getters: the rows, lookups by word and by
 * value, and matches that move a cursor through markup. The expected numbers are written out
 * rather than read from the row arrays, so a renumbered row fails here.
 */
#include "Engine/Controls/CtlTextTokens.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlTextTokenRows.h"

#include "Tests/Support/TokenTableCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestSupport::ExpectRows;

// The literal counts have to change together with the row arrays.
TEST(CtlTextTokens, EveryTableHasItsRows) {
    ExpectRows(CtlTextGetAttrTable(), CTL_TEXT_ATTR_ROWS, 9);
    ExpectRows(CtlTextGetAlignTable(), CTL_TEXT_ALIGN_ROWS, 5);
    ExpectRows(CtlTextGetClassTable(), CTL_TEXT_CLASS_ROWS, 6);
    ExpectRows(CtlTextGetSymbolTable(), CTL_TEXT_SYMBOL_ROWS, 3);
    ExpectRows(CtlTextGetTagTable(), CTL_TEXT_TAG_ROWS, 13);
}

// "=" is one character long, so the attributes hash on the first character
// only; whole-word lookups and matches at a cursor still tell them apart.
TEST(CtlTextTokens, AttributesHashOnTheirFirstCharacter) {
    const TokenTable* attrs = CtlTextGetAttrTable();
    EXPECT_EQ(1u, attrs->HashLength());
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(attrs, u"=", &value));
    EXPECT_EQ(8u, value);
    // Stored as "viewSize=": a lookup ignores case.
    EXPECT_TRUE(TokenTableFind(attrs, u"VIEWSIZE=", &value));
    EXPECT_EQ(7u, value);
    // Shares its first character, and so its hash, with "viewPos=" and "viewSize=", yet is no
    // whole keyword.
    EXPECT_FALSE(TokenTableFind(attrs, u"view=", &value));

    const wchar* text = u"viewPos=1,2";
    const wchar* cursor = text;
    EXPECT_TRUE(TokenTableMatch(attrs, &cursor, &value));
    EXPECT_EQ(6u, value);
    // "viewPos=" has 8 characters, so the cursor stops at "1,2".
    EXPECT_EQ(text + 8, cursor);
}

// A tag that begins a longer one stands after it, so a match at the cursor
// takes the longer tag when the text has it.
TEST(CtlTextTokens, TagsMatchAtTheCursor) {
    // The length is that of the keyword alone: "<br>" moves the cursor by 3 and leaves ">", "<a
    // href>" moves it by 2 and leaves " href>".
    const struct {
        const wchar* text;
        uint32_t value;
        uint32_t length;
    } cases[] = {
        {u"<brx>", 1, 4},          {u"<br>", 0, 3},           {u"<BR>", 0, 3},
        {u"<pg>", 5, 3},           {u"<p>", 6, 2},            {u"<a href>", 0x40000009, 2},
        {u"</a>", 0xC0000009, 3},  {u"<c=red>", 0x4000000A, 2}, {u"</c>", 0xC000000A, 3},
        {u"</onoma>", 4, 7},       {u"<quote>", 8, 6},
    };
    for (const auto& c : cases) {
        const wchar* cursor = c.text;
        uint32_t value = 0;
        // A failure prints the index of the case.
        ASSERT_TRUE(TokenTableMatch(CtlTextGetTagTable(), &cursor, &value)) << (&c - cases);
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(c.text + c.length, cursor);
    }
    const wchar* cursor = u"<x>";
    EXPECT_FALSE(TokenTableMatch(CtlTextGetTagTable(), &cursor, nullptr));
}

TEST(CtlTextTokens, ClassColoursAndWords) {
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(CtlTextGetClassTable(), u"Warning", &value));
    EXPECT_EQ(0xFFED0002u, value);
    const wchar* key = nullptr;
    // The reverse lookup, from value to keyword.
    EXPECT_TRUE(TokenTableFindName(CtlTextGetClassTable(), 0xFF00FF00u, &key));
    EXPECT_EQ(std::u16string(u"Quest"), key);
    EXPECT_TRUE(TokenTableFind(CtlTextGetAlignTable(), u"top", &value));
    EXPECT_EQ(4u, value);
    EXPECT_TRUE(TokenTableFind(CtlTextGetSymbolTable(), u"emdash", &value));
    EXPECT_EQ(1u, value);
}

}  // namespace
