/*
 * Drives the profile functions and the text decoder through their public calls and checks most
 * results as whole strings. The fixture gives each test a fresh profile and a log recorder; a test
 * parses or sets values, has the profile written back and compares the text, so one comparison
 * covers names, order and separators together. The disk tests save and load real files in a
 * temporary directory. Parsing adds to what a profile already holds, so Reset must come between
 * independent cases.
 */
#include "Services/Profile/Profile.h"

#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using LogLine = TestSupport::CLogLines::Line;

// Widens unit by unit without decoding, so it is right for ASCII alone; here it serves file paths.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps carriage returns and zero bytes as given. The stream is a temporary that
    // closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << bytes;
}

class ProfileTest : public testing::Test {
protected:
    void SetUp() override {
        m_profile = ProfileCreate();
    }
    void TearDown() override {
        if (m_profile)
            m_profile->Release();
    }
    // Swaps in an empty profile, so that no section, key or queued file of one case reaches the
    // next.
    void Reset() {
        m_profile->Release();
        m_profile = ProfileCreate();
    }
    // Writing counts as an access: files still queued are parsed first, which the disk tests rely
    // on.
    std::u16string Written() {
        TStrBuf<wchar> text;
        ProfileWrite(m_profile, &text);
        return text.Str();
    }

    // Records what is logged during a test, so a test can prove the absence of messages as well as
    // their text.
    TestSupport::CLogLines m_log;
    IProfile::Profile* m_profile = nullptr;
};

// Names match without regard to case and keep their first spelling: [s] K=1 followed by [S] k=2
// leaves [s] K=2. A repeated key overwrites by index and keeps the rest, so 1,2,3 followed by 9
// gives 9,2,3. Keys ahead of any section land in one with an empty name, written as [].
TEST_F(ProfileTest, ParseRulesThroughTheWrittenText) {
    // A semicolon opens a comment only at the start of a line or after white space: x;y stays
    // whole, while x ;y becomes x. Quotes protect commas, semicolons, padding and line breaks, and
    // are not written back. Blanks around a value are trimmed when a comma or line end follows,
    // but kept when the text simply ends.
    struct Case {
        const char16_t* text;  // after the mark
        const char16_t* written;  // after the mark
    } cases[] = {
        {u"a=1\r\n[S]\r\nk = x, y ,z\r\n", u"[]\r\na=1\r\n\r\n[S]\r\nk=x,y,z\r\n\r\n"},
        {u"[S]\r\nk=\"x, y\"\r\n", u"[S]\r\nk=x, y\r\n\r\n"},
        {u"[S]\r\nk=x;y\r\n", u"[S]\r\nk=x;y\r\n\r\n"},
        {u"[S]\r\nk=x ;y\r\n", u"[S]\r\nk=x\r\n\r\n"},
        {u"[s]\r\nK=1\r\n[S]\r\nk=2\r\n", u"[s]\r\nK=2\r\n\r\n"},
        {u"[S]\r\nk=1,,2\r\n", u"[S]\r\nk=1,,2\r\n\r\n"},
        {u"[S]\r\nk=1,2,3\r\nj=0\r\nk=9\r\n", u"[S]\r\nk=9,2,3\r\nj=0\r\n\r\n"},
        {u"; comment\r\n[S] ; c\r\nk=1 ; c\r\n;k=2\r\n", u"[S]\r\nk=1\r\n\r\n"},
        {u"[S]\r\nflag\r\nkey ;c\r\n", u"[S]\r\nflag=\r\nkey=\r\n\r\n"},
        {u"[S]\r\nk=\"a\r\nb;c,d\"\r\n", u"[S]\r\nk=a\nb;c,d\r\n\r\n"},
        {u"[S]\r\nk=\"  pad  \" \r\n", u"[S]\r\nk=  pad  \r\n\r\n"},
        {u"[S]\r\nk=,\r\n", u"[S]\r\nk=\r\n\r\n"},
        {u"[S]\r\nk=v  ", u"[S]\r\nk=v  \r\n\r\n"},
        {u"[S]\r\nkey  ", u"[S]\r\nkey  =\r\n\r\n"},
        // A key at the very end after a line with a value takes none of it.
        {u"[S]\r\nk=v\r\nkey", u"[S]\r\nk=v\r\nkey=\r\n\r\n"},
        {u"[ A b ]\r\nk=1\r\n", u"[ A b ]\r\nk=1\r\n\r\n"},
        {u"[Open\r\nk=1", u"[Open]\r\nk=1\r\n\r\n"},
        {u"[End", u"[End]\r\n\r\n"},
        {u"[A]\r\n[B]\r\nk=1\r\n", u"[A]\r\n\r\n[B]\r\nk=1\r\n\r\n"},
        {u"[S]\r\nkey\r\n[T", u"[S]\r\nkey=\r\n\r\n[T]\r\n\r\n"},
        {u"\t[S]\r\n\t k\t=\t1\t\r\n", u"[S]\r\nk=1\r\n\r\n"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        Reset();
        // The parser demands the mark, so it is put in front here and left out of the table.
        ProfileParse(m_profile, (u"\uFEFF" + std::u16string(c.text)).c_str());
        // The pointer difference prints the zero-based index of the failing case.
        EXPECT_EQ(Written(), u"\uFEFF" + std::u16string(c.written)) << static_cast<int>(&c - cases);
    }
    // Even the unclosed sections and bare keys above are accepted without a message.
    EXPECT_EQ(m_log.Size(), 0u);
}

// The refusal is total: one error is logged and the profile stays empty, so just the mark is
// written.
TEST_F(ProfileTest, TextWithoutTheMarkIsRefused) {
    ProfileParse(m_profile, u"[S]\r\nk=1\r\n");
    EXPECT_EQ(m_log.Entries(), (std::vector<LogLine>{{LOG_ERROR, u"Profile: Invalid unicode file"}}));
    EXPECT_EQ(Written(), u"\uFEFF");
}

TEST_F(ProfileTest, GettersAndSetters) {
    ProfileParse(m_profile, u"\uFEFF[S]\r\nhex=0x10\r\ntail=12abc\r\nword=abc\r\nlist=1,,2\r\nsp=7 \r\n");
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"s", u"HEX", 5, 0), 16u);
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"S", u"sp", 5, 0), 7u);
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"S", u"missing", 5, 0), 5u);
    // Index 1 of 1,,2 is empty and yields the default silently, like a missing key; a value
    // without digits is logged instead.
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"S", u"list", 5, 1), 5u);
    EXPECT_EQ(m_log.Size(), 0u);
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"S", u"tail", 5, 0), 12u);
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"S", u"word", 5, 0), 5u);
    // Trailing text costs only a LOG_PERF line and the number 12 is still used; the word without
    // digits is an error and gives the default 5.
    EXPECT_EQ(m_log.Entries(),
              (std::vector<LogLine>{
                  {LOG_PERF, u"The profile string [S]:tail:'12abc' contains trailing non-whitespace characters."},
                  {LOG_ERROR, u"The profile string [S]:word:'abc' is not a valid unsigned integer."}}));

    EXPECT_EQ(std::u16string(ProfileGetString(m_profile, u"S", u"list", u"def", 0)), u"1");
    EXPECT_EQ(std::u16string(ProfileGetString(m_profile, u"S", u"list", u"def", 1)), u"def");
    EXPECT_EQ(std::u16string(ProfileGetString(m_profile, u"S", u"list", u"def", 2)), u"2");
    EXPECT_EQ(std::u16string(ProfileGetString(m_profile, u"S", u"list", u"def", 3)), u"def");
    // The default comes back as the same pointer, so null is a usable way to ask whether a value
    // exists.
    EXPECT_EQ(ProfileGetString(m_profile, u"None", u"list", nullptr, 0), nullptr);

    // A value set past the end grows the list with null entries.
    Reset();
    // The number lies above 2147483647, so a signed conversion on the way in or out would show.
    ProfileSetUnsigned(m_profile, u"N", u"k", 4000000000u, 2);
    EXPECT_EQ(ProfileGetString(m_profile, u"N", u"k", nullptr, 0), nullptr);
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"N", u"k", 0, 2), 4000000000u);
    ProfileSet(u"N", m_profile, u"k", u"x", 0);
    // A null key creates the bare section M, and the null value in the next call creates j with no
    // values at all, written as "j=".
    ProfileSet(u"M", m_profile, nullptr, nullptr, 0);
    ProfileSet(u"N", m_profile, u"j", nullptr, 0);
    EXPECT_EQ(Written(), u"\uFEFF[N]\r\nk=x,,4000000000\r\nj=\r\n\r\n[M]\r\n\r\n");

    // A null key asks for the first key in insertion order: k was set before j.
    const IProfile::Key* first = ProfileFind(u"n", nullptr, m_profile);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first->GetString()), u"k");
    EXPECT_EQ(ProfileFind(u"N", u"J", m_profile)->m_values.Count(), 0u);
    EXPECT_EQ(ProfileFind(u"M", nullptr, m_profile), nullptr);
    EXPECT_EQ(ProfileFind(u"Q", u"k", m_profile), nullptr);
}

TEST_F(ProfileTest, SaveAndLoadRoundTrip) {
    TestSupport::CTempDir dir;
    const std::u16string path = Widen(dir.File("test.ini"));
    ProfileSet(u"Video", m_profile, u"Mode", u"1024 x 768", 0);
    ProfileSet(u"Video", m_profile, u"Mode", u"full", 1);
    ProfileSetUnsigned(m_profile, u"Video", u"Depth", 32, 0);
    ProfileSet(u"Caf\u00e9", m_profile, u"Name", u"\u4e2d\u6587", 0);
    // The semicolons have no blank before them, so they survive being read back as part of the
    // name and the value.
    ProfileSet(u"Caf\u00e9", m_profile, u"x;y", u"a;b", 0);
    const std::u16string written = Written();
    ASSERT_EQ(ProfileSave(m_profile, path.c_str()), 1);

    Reset();
    ASSERT_EQ(ProfileAddFile(m_profile, path.c_str()), 1);
    EXPECT_EQ(Written(), written);
    EXPECT_EQ(std::u16string(ProfileGetString(m_profile, u"video", u"mode", nullptr, 1)), u"full");

    // On disk: UTF-16 little-endian with the mark, no terminator.
    const std::string bytes = TestSupport::ReadFileText(dir.File("test.ini"));
    ASSERT_EQ(bytes.size(), written.size() * 2);
    // Each unit must lie low byte first: U+4E2D is stored as 2D and then 4E.
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(static_cast<uint8_t>(bytes[2 * i]), written[i] & 0xFF);
        EXPECT_EQ(static_cast<uint8_t>(bytes[2 * i + 1]), written[i] >> 8);
    }

    // A shorter profile saved over it leaves nothing of the old text.
    Reset();
    ProfileSetUnsigned(m_profile, u"S", u"k", 1, 0);
    ASSERT_EQ(ProfileSave(m_profile, path.c_str()), 1);
    Reset();
    ASSERT_EQ(ProfileAddFile(m_profile, path.c_str()), 1);
    EXPECT_EQ(Written(), u"\uFEFF[S]\r\nk=1\r\n\r\n");
}

TEST_F(ProfileTest, FilesAreParsedLazilyInOrder) {
    TestSupport::CTempDir dir;
    WriteBytes(dir.File("one.ini"), "[S]\r\nk=1,2\r\nonly=one\r\n");
    // UTF-8 with its mark.
    WriteBytes(dir.File("two.ini"), "\xEF\xBB\xBF[S]\r\nk=9\r\nname=caf\xC3\xA9\r\n");
    // UTF-16 big-endian with its mark.
    static const char bigEndian[] = "\xFE\xFF\0[\0T\0]\0\n\0v\0=\x4e\x2d";
    // The text holds zero bytes, so the length is passed explicitly; the one subtracted is the
    // literal's own terminator.
    WriteBytes(dir.File("three.ini"), std::string(bigEndian, sizeof(bigEndian) - 1));
    EXPECT_EQ(ProfileAddFile(m_profile, Widen(dir.File("one.ini")).c_str()), 1);
    EXPECT_EQ(ProfileAddFile(m_profile, Widen(dir.File("two.ini")).c_str()), 1);
    EXPECT_EQ(ProfileAddFile(m_profile, Widen(dir.File("three.ini")).c_str()), 1);
    EXPECT_EQ(ProfileAddFile(m_profile, Widen(dir.File("missing.ini")).c_str()), 0);
    // Nothing is read until the first access.
    std::remove(dir.File("one.ini").c_str());
    // The removed file still counts because ProfileAddFile had already opened it. Its k=1,2 is
    // parsed first, then the 9 of the second file replaces index 0 and leaves the 2 at index 1.
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"S", u"k", 0, 0), 9u);
    EXPECT_EQ(ProfileGetUnsigned(m_profile, u"S", u"k", 0, 1), 2u);
    EXPECT_EQ(std::u16string(ProfileGetString(m_profile, u"S", u"only", nullptr, 0)), u"one");
    EXPECT_EQ(std::u16string(ProfileGetString(m_profile, u"S", u"name", nullptr, 0)), u"caf\u00e9");
    EXPECT_EQ(std::u16string(ProfileGetString(m_profile, u"T", u"v", nullptr, 0)), u"\u4e2d");

    // A profile released with files still queued lets them go.
    Reset();
    EXPECT_EQ(ProfileAddFile(m_profile, Widen(dir.File("two.ini")).c_str()), 1);
}

TEST_F(ProfileTest, UnwritablePathFailsToSave) {
    // The parent directories do not exist, so the file cannot be created.
    TestSupport::CTempDir dir;
    EXPECT_EQ(ProfileSave(m_profile, Widen(dir.File("no/such/dir.ini")).c_str()), 0);
}

TEST(TextDecodeToWide, MarksAndPlainBytes) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {std::string("\xFF\xFE" "a\0b\0", 6), u"\uFEFFab"},
        {std::string("\xFF\xFE" "a\0b", 5), u"\uFEFFa"},  // odd byte count: the last byte is left out
        {std::string("\xFF\xFE", 2), u"\uFEFF"},
        {std::string("\xFE\xFF\0a\x4e\x2d", 6), u"\uFEFFa\u4e2d"},
        {std::string("\xFE\xFF\0", 3), u"\uFEFF"},
        {"\xEF\xBB\xBF" "a\xC3\xA9", u"\uFEFFa\u00e9"},
        {"\xEF\xBB\xBF" "a\xE2\x82", u"\uFEFFa"},  // a sequence cut at the end
        {"\xEF\xBB", u"\uFEFF"},                   // a cut mark: 8-bit text
        {"\xFF", u"\uFEFF"},
        {"\xFE", u"\uFEFF"},
        {"ab\xE9" "c\x7F", u"\uFEFFabc\x7F"},
        {"", u"\uFEFF"},
        {std::string("a\0b", 3), u"\uFEFFa"},
    };
    for (const Case& c : cases) {
        // Decoded from a copy of exactly the given bytes, so that reading
        // past them shows up under the address sanitizer.
        std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        TStrBuf<wchar> text;
        TextDecodeToWide(exact.data(), static_cast<uint32_t>(exact.size()), &text);
        // The comparison ends at the first zero unit, which is why the bytes a, 0, b are expected
        // as a alone.
        EXPECT_EQ(std::u16string(text.Str()), c.text) << static_cast<int>(&c - cases);
    }
    TStrBuf<wchar> text;
    TextDecodeToWide(nullptr, 0, &text);
    EXPECT_EQ(std::u16string(text.Str()), u"\uFEFF");
}

TEST_F(ProfileTest, GettersRefuseNullArguments) {
    // Each call dies in a child process, so the fixture's profile survives; the pattern is the
    // argument name expected in the failure output.
    EXPECT_DEATH(ProfileGetString(nullptr, u"S", u"k", nullptr, 0), "profile");
    EXPECT_DEATH(ProfileGetString(m_profile, nullptr, u"k", nullptr, 0), "sectionStr");
    EXPECT_DEATH(ProfileGetString(m_profile, u"S", nullptr, nullptr, 0), "keyStr");
}

}  // namespace
