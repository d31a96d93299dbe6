/*
 * Checks the configuration reader through its public functions alone: value syntax, lookup
 * ignoring case, numbers, logged errors and unusual texts. Load replaces the fixture's config,
 * Values reads a key's first occurrence, and m_log gathers the log lines so that a test can demand
 * exact messages or none. Tables of cases run in one loop and print the index of a case that
 * fails.
 */
#include "Services/Config/Config.h"

#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ConfigTest : public testing::Test {
protected:
    void TearDown() override {
        ConfigFileFree(m_config);
    }
    Config::CConfigFile* Load(const char16_t* text) {
        // Freed here so that a test may load several texts; pointers taken from the earlier config
        // end with it. The first call of a test frees null.
        ConfigFileFree(m_config);
        m_config = ConfigFileCreate(u"Test.ini", text);
        return m_config;
    }
    // Every value of the key's first occurrence.
    std::vector<std::u16string> Values(const wchar* section, const wchar* key) {
        std::vector<std::u16string> values;
        const Config::CConfigOccurrence* occurrence = ConfigFileFind(m_config, section, key, nullptr);
        // Without an occurrence the loop does not start and the result is empty, which differs
        // from a key that has one empty value.
        for (uint32_t i = 0; occurrence; ++i) {
            // The null default marks the end of the list, because stored values are not null, even
            // empty ones.
            const wchar* value = ConfigFileGetString(occurrence, i, nullptr);
            if (!value)
                break;
            values.push_back(value);
        }
        return values;
    }

    Config::CConfigFile* m_config = nullptr;
    TestSupport::CLogLines m_log;
};

using V = std::vector<std::u16string>;

// A line is cut at unquoted commas, then each piece is trimmed and unquoted. In k="a" tail the
// closing quote ends the value and the tail is lost; in k=x"y"z the quotes stay because the value
// does not begin with one.
TEST_F(ConfigTest, ValueSyntax) {
    struct Case {
        const char16_t* line;
        V values;
    } cases[] = {
        {u"k=a", {u"a"}},
        {u"k = a , b,c ", {u"a", u"b", u"c"}},
        {u"k=\ta\t", {u"a"}},
        {u"k=", {u""}},
        {u"k=a,", {u"a", u""}},
        {u"k=a;comment,b", {u"a"}},
        {u"k=\"a,b;c\"", {u"a,b;c"}},
        {u"k=\"say \"\"hi\"\"\"", {u"say \"hi\""}},
        {u"k=\"a\" tail", {u"a"}},
        {u"k=x\"y\"z", {u"x\"y\"z"}},
        {u"k=\"a\r\"b", {u"\"a"}},  // the carriage return cuts the value before its closing quote
        {u"  k  =v", {u"v"}},
        {u"k=a\r", {u"a"}},
        {u"k=\"\"", {u""}},
        {u"\n   \n; note\n\t\nk=a", {u"a"}},  // blank lines and comments are no errors
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that an error is charged to the case that caused it.
        m_log.Clear();
        // The joined string lives only to the end of this statement, which is enough because
        // ConfigFileCreate copies the text.
        Load((std::u16string(u"[S]\n") + c.line).c_str());
        EXPECT_EQ(Values(u"S", u"k"), c.values) << static_cast<int>(&c - cases);
        EXPECT_TRUE(m_log.Texts(LOG_ERROR).empty());
    }
}

TEST_F(ConfigTest, SectionsAndKeysIgnoreCaseAndKeepOccurrences) {
    Load(u"\xFEFF; comment\r\n"
         u"[Ports]\r\n"
         u"Port=1\r\n"
         u"[ports]\r\n"
         u"PORT=2,3\r\n"
         u"Other=x\r\n");
    EXPECT_TRUE(m_log.Texts(LOG_ERROR).empty());
    // A number that no line of this text has, so the 3 below must come from the lookup.
    uint32_t line = 99;
    const Config::CConfigOccurrence* first = ConfigFileFind(m_config, u"PORTS", u"port", &line);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(line, 3u);
    EXPECT_EQ(ConfigFileGetUInt(first, 0, 0), 1u);
    const Config::CConfigOccurrence* second = ConfigFileFindNext(first, &line);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(line, 5u);
    EXPECT_EQ(ConfigFileGetUInt(second, 1, 0), 3u);
    EXPECT_EQ(ConfigFileFindNext(second, &line), nullptr);
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(ConfigFileFind(m_config, u"Missing", u"Port", &line), nullptr);
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(ConfigFileFind(m_config, u"Ports", u"Missing", nullptr), nullptr);

    // Keys walk in order of first appearance, names as first written.
    wchar name[8];
    const Config::CConfigKey* key = ConfigFileGetFirstKey(m_config, u"ports", 8, name);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(std::u16string(name), u"Port");
    key = ConfigFileGetNextKey(key, 8, name);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(std::u16string(name), u"Other");
    EXPECT_EQ(ConfigFileGetNextKey(key, 8, name), nullptr);
    EXPECT_EQ(name[0], 0);
    // A small buffer gets the name cut and zero-padded.
    wchar small[3] = {1, 1, 1};
    ConfigFileGetFirstKey(m_config, u"Ports", 3, small);
    EXPECT_EQ(std::u16string(small), u"Po");
    EXPECT_EQ(ConfigFileGetFirstKey(m_config, u"Nope", 8, name), nullptr);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(std::u16string(ConfigFileGetName(m_config)), u"Test.ini");
    EXPECT_EQ(std::u16string(ConfigFileGetName(nullptr)), u"");
}

// The text holds no 7, so a result of 7 shows that the default was used. That is the case for an
// empty value, a missing index and a null config, while the word abc converts to 0.
TEST_F(ConfigTest, NumbersAndDefaults) {
    Load(u"[N]\nhex=0x10\noct=010\ndec=42\nempty=\nword=abc\n");
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"N", u"hex", 0, 7), 16u);
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"N", u"oct", 0, 7), 8u);
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"N", u"dec", 0, 7), 42u);
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"N", u"empty", 0, 7), 7u);
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"N", u"dec", 1, 7), 7u);
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"N", u"word", 0, 7), 0u);
    EXPECT_EQ(ConfigFileGetKeyUInt(nullptr, u"N", u"dec", 0, 7), 7u);
    EXPECT_EQ(std::u16string(ConfigFileGetKeyString(m_config, u"N", u"x", 0, u"def")), u"def");
    EXPECT_EQ(ConfigFileGetString(nullptr, 0, nullptr), nullptr);
}

// The expected line numbers check the counting as well. The unclosed [Open causes two messages,
// since k=1 then has no section to go to. In a="x"" the last two quotes are a pair inside the
// value, so three quotes leave it open.
TEST_F(ConfigTest, MalformedLinesAreLoggedWithTheirLine) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> messages;
    } cases[] = {
        {u"k=1\n", {u"Config: no section for key at Test.ini:1"}},
        {u"\n\n[Open\nk=1\n",
         {u"Config: bad section at Test.ini:3", u"Config: no section for key at Test.ini:4"}},
        {u"[S]\njunk\n", {u"Config: bad key at Test.ini:2"}},
        {u"[S]\nk=\"abc\nj=2\n", {u"Config: unterminated quote at Test.ini:2"}},
        {u"[S]\nk=\"abc", {u"Config: unterminated quote at Test.ini:2"}},
        {u"[S", {u"Config: bad section at Test.ini:1"}},
        {u"[S]\nkey", {u"Config: bad key at Test.ini:2"}},
        {u"[S]\r\na=\"x\"\"\r\n", {u"Config: unterminated quote at Test.ini:2"}},
    };
    for (const Case& c : cases) {
        m_log.Clear();
        Load(c.text);
        EXPECT_EQ(m_log.Texts(LOG_ERROR), c.messages) << static_cast<int>(&c - cases);
    }
    // The unterminated value is dropped; the next line still reads.
    Load(u"[S]\nk=a,\"abc\nj=2\n");
    // The comma closed the value a before the open quote was met, so only the later value is lost.
    EXPECT_EQ(Values(u"S", u"k"), V{u"a"});
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"S", u"j", 0, 0), 2u);
    // Keys before any section are ignored; later keys still read.
    Load(u"early=1\n[S]\nlate=2");
    EXPECT_EQ(ConfigFileFind(m_config, u"", u"early", nullptr), nullptr);
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"S", u"late", 0, 0), 2u);
}

TEST_F(ConfigTest, OddTexts) {
    // Empty, null, a lone mark and a long line of values load without trouble.
    Load(u"");
    // Null is read as an empty text.
    Load(nullptr);
    Load(u"\xFEFF");
    std::u16string big = u"[S]\nk=";
    for (int i = 0; i < 5000; ++i)
        big += u"v,";
    Load(big.c_str());
    // 5000 commas close 5000 values, and the end of the text adds an empty one.
    EXPECT_EQ(Values(u"S", u"k").size(), 5001u);
    EXPECT_TRUE(m_log.Texts(LOG_ERROR).empty());
    // The section name is taken exactly as written between the brackets.
    Load(u"[ A b ]\nk=1\n");
    // Letter case is still ignored, while the blanks inside the brackets must match.
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u" a B ", u"k", 0, 0), 1u);
    EXPECT_EQ(ConfigFileGetKeyUInt(m_config, u"A b", u"k", 0, 0), 0u);
}

}  // namespace
