/*
 * Checks the exact text the JSON writer produces and the assertion that stops each kind of misuse.
 * The writing tests drive a whole document from Begin to the last End and compare the buffer,
 * while one test feeds JsonAppendString from a table. The death tests match part of the assertion
 * text, so they also pin down which check fires first.
 */
#include "Services/Json/JsonApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(const CJsonApi& json) {
    return std::u16string(json.Buffer().Str());
}

TEST(JsonApiTest, WritesCompactNestedContainers) {
    CJsonApi json;
    json.Begin();
    json.BeginList(u"a");
    json.BeginDict(CJsonApi::Name());
    json.WriteUInt(u"n", 5);
    // This End marks the list as having an entry, which is what puts the comma before the empty
    // dictionary that follows.
    json.End();
    json.BeginDict(CJsonApi::Name());
    json.End();
    json.End();
    json.End();
    EXPECT_EQ(Text(json), u"{\"a\":[{\"n\":5},{}]}");
    // The text has 18 characters, so the buffer counts 19.
    EXPECT_EQ(json.Buffer().Count(), Text(json).size() + 1) << "the count keeps the terminator";
}

TEST(JsonApiTest, WritesMembersListsAndEmptyContainers) {
    CJsonApi json;
    json.Begin();
    json.BeginList(u"inventoryItems");
    for (uint32_t i = 0; i < 2; ++i) {
        // An empty literal must act like a default Name: both mean an unnamed list entry.
        json.BeginDict(u"");
        json.WriteUInt(u"id", i + 1);
        json.WriteUInt(u"count", 0);
        json.End();
    }
    json.BeginList(CJsonApi::Name());
    json.End();
    json.End();
    json.BeginDict(u"empty");
    json.End();
    // The largest 32-bit value shows that the number is printed as unsigned; a signed format would
    // give -1.
    json.WriteUInt(u"max", 0xFFFFFFFFu);
    json.End();
    EXPECT_EQ(Text(json), u"{\"inventoryItems\":[{\"id\":1,\"count\":0},{\"id\":2,\"count\":0},[]],"
                          u"\"empty\":{},\"max\":4294967295}");
}

TEST(JsonApiTest, NamesAreBoundedByTheirView) {
    const wchar letters[] = {'a', 'b', 'c', 'd'};  // no terminator
    CJsonApi json;
    json.Begin();
    // Only two of the four letters belong to the view, so reading on would show up as a longer
    // name.
    json.WriteUInt(CJsonApi::Name(letters, 2), 1);
    // This view counts the terminator as its fourth character; the name must still end after
    // three, with no zero written into the text.
    json.WriteUInt(CJsonApi::Name(u"xyz", 4), 2);
    json.End();
    EXPECT_EQ(Text(json), u"{\"ab\":1,\"xyz\":2}");
}

// A quoted string stands as a JSON and a JavaScript string literal,
// whatever the text holds.
TEST(JsonApiTest, AppendedStringsAreQuotedAndEscaped) {
    // The cases sit on both sides of the escaping limit: 0x1f is escaped, while the space, 0x7f
    // and the accented letter pass through unchanged.
    const struct {
        const char16_t* text;
        const char16_t* quoted;
    } cases[] = {
        {nullptr, u"\"\""},
        {u"", u"\"\""},
        {u"plain \u00e9", u"\"plain \u00e9\""},
        {u"a\"b\\c", u"\"a\\\"b\\\\c\""},
        {u"tab\tline\n\x01", u"\"tab\\u0009line\\u000a\\u0001\""},
        {u"\x1f \x7f", u"\"\\u001f \x7f\""},
        {u"\u2028\u2029", u"\"\\u2028\\u2029\""},
    };
    for (const auto& c : cases) {
        TStrBuf<wchar> out;
        JsonAppendString(&out, c.text);
        // The index of the failing case is printed, as the texts alone may be hard to tell apart.
        EXPECT_EQ(std::u16string(out.Str()), c.quoted) << (&c - cases);
    }
}

TEST(JsonApiDeathTest, MisuseStops) {
    // Returns the writer so that the misplaced call can follow Begin in the same expression.
    const auto begun = [](CJsonApi& json) {
        json.Begin();
        return &json;
    };
    // Before Begin the stack is empty, and the check for the outer dictionary comes ahead of the
    // one that compares names with the container kind. That is why an unnamed list, a named list
    // and a number all stop with the same message.
    EXPECT_DEATH(CJsonApi().BeginList(CJsonApi::Name()), "state == STATE_DICT");
    EXPECT_DEATH(CJsonApi().BeginList(u"a"), "state == STATE_DICT");
    EXPECT_DEATH(CJsonApi().WriteUInt(u"n", 1), "state == STATE_DICT");
    EXPECT_DEATH(CJsonApi().BeginDict(u"top"), "name.IsNullOrEmpty");
    EXPECT_DEATH(CJsonApi().End(), "m_state.Count\\(\\) > 0");
    // WriteUInt checks the name itself before Validate runs, so its own message is the one
    // expected.
    EXPECT_DEATH(
        {
            CJsonApi json;
            begun(json)->WriteUInt(CJsonApi::Name(), 1);
        },
        "!name.IsNullOrEmpty\\(\\)");
    EXPECT_DEATH(
        {
            CJsonApi json;
            begun(json)->BeginList(u"l");
            json.WriteUInt(u"n", 1);
        },
        "TestBit\\(STATE_DICT\\)");
    EXPECT_DEATH(
        {
            CJsonApi json;
            begun(json)->BeginList(u"l");
            json.BeginList(u"inner");
        },
        "TestBit\\(STATE_DICT\\)");
    EXPECT_DEATH(
        {
            CJsonApi json;
            begun(json)->BeginDict(CJsonApi::Name());
        },
        "TestBit\\(STATE_LIST\\)");
    EXPECT_DEATH(
        {
            CJsonApi json;
            begun(json)->Begin();
        },
        "m_state.Count\\(\\) == 0");
    // After the last End the stack is empty again but the text remains, and that is how a second
    // document in the same writer is caught.
    EXPECT_DEATH(
        {
            CJsonApi json;
            begun(json)->End();
            json.BeginDict(CJsonApi::Name());
        },
        "m_buffer.Count\\(\\) == 0");
    EXPECT_DEATH(
        {
            CJsonApi json;
            begun(json)->WriteUInt(u"a\"b", 1);
        },
        "name has no");
    // The call is legal for its place, so it passes Validate and stops only when the name is
    // written.
    EXPECT_DEATH(
        {
            CJsonApi json;
            begun(json)->BeginList(u"a\\b");
        },
        "name has no");
}

}  // namespace
