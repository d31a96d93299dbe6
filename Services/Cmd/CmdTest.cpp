/*
 * Exercises the command-line parser through its public interface, with a fixture that owns one
 * parser and records what its callbacks deliver. A test hands text to the fixture's Parse, which
 * empties the records and passes the fixture as the callback parameter; the test then compares the
 * return code, the recorded errors and tokens, and the values read back by id or name. Values stay
 * in the parser between parses, so a test that needs the defaults again calls Create to replace
 * it.
 */
#include "Services/Cmd/Cmd.h"

#include "Core/Basics/Str.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/MemoryScan.h"
#include "Tests/Support/OwnArguments.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The ids from ID_NOSOUND to ID_EXACT are consecutive, 1 to 8, while ID_FAR leaves a wide gap, so
// lookup by id is tried on both close and distant ids.
enum : uint32_t {
    ID_NOSOUND = 1,
    ID_NOMUSIC,
    ID_WINDOW,
    ID_FPS,
    ID_SCALE,
    ID_OFFSET,
    ID_NAME,
    ID_EXACT,
    ID_FAR = 1000,
};

// nosound and nomusic share the start "no", which is what -nosoundmusic relies on to set both.
// window starts at 1, so giving it plainly turns it to 0.
const CmdArgDef OPTIONS[] = {
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"nosound", ID_NOSOUND},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"nomusic", ID_NOMUSIC},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH | CMD_ARG_SWITCH_ON, u"window", ID_WINDOW},
    {CMD_ARG_NAMED | CMD_ARG_UNSIGNED, u"fps", ID_FPS},
    {CMD_ARG_NAMED | CMD_ARG_FLOAT, u"scale", ID_SCALE},
    {CMD_ARG_NAMED | CMD_ARG_INT, u"offset", ID_OFFSET},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"name", ID_NAME},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH | CMD_ARG_CASE_SENSITIVE, u"Exact", ID_EXACT},
    {CMD_ARG_NAMED | CMD_ARG_UNSIGNED, u"far", ID_FAR},
};

// Holds its own copies of the texts, because the message is freed once the callback returns. The
// defaulted comparison lets a test check a whole list of errors at once, contents and order
// together.
struct Error {
    uint32_t code;
    std::u16string message;
    std::u16string text1;
    std::u16string text2;
    bool operator==(const Error&) const = default;
};

// Null becomes a visible marker, so that a null text and an empty one compare as different.
std::u16string Text(const wchar* text) {
    return text ? std::u16string(text) : u"<null>";
}

// Each byte becomes one 16-bit unit without decoding, so the result is right for ASCII text only.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class CmdTest : public testing::Test {
protected:
    void SetUp() override {
        Create(OPTIONS, arrsize(OPTIONS));
    }
    void TearDown() override {
        m_parser->Release();
    }
    // Drops the held reference before making the next parser, so values and present flags start
    // from their defaults. m_parser is null on the first call, from SetUp. The count must be 1
    // because the fixture gives up one reference per parser; an extra one would keep the old
    // parser and its strings alive.
    void Create(const CmdArgDef* definitions, uint32_t count) {
        if (m_parser)
            m_parser->Release();
        CmdParserCreate(definitions, count, &m_parser);
        ASSERT_EQ(m_parser->GetRefCount(), 1u);
    }
    // Clears the records but not the parser: errors and tokens describe the latest parse, while
    // values may come from earlier ones. Without withExtra the callback is null and a token that
    // no positional takes fails the parse; with it, OnExtra accepts the token and parsing goes on.
    int Parse(const std::u16string& text, bool withExtra = false) {
        m_errors.clear();
        m_extra.clear();
        m_rest.clear();
        return m_parser->Parse(OnRest, withExtra ? OnExtra : nullptr, OnError, text.c_str(), this);
    }

    static void OnError(const wchar* message, uint32_t code, const wchar* text1, const wchar* text2, void* param) {
        static_cast<CmdTest*>(param)->m_errors.push_back({code, message, Text(text1), Text(text2)});
    }
    static int OnExtra(const wchar* token, void* param) {
        static_cast<CmdTest*>(param)->m_extra.push_back(token);
        return 1;
    }
    static void OnRest(const wchar* rest, void* param) {
        static_cast<CmdTest*>(param)->m_rest.push_back(rest);
    }

    ICmdParser* m_parser = nullptr;
    std::vector<Error> m_errors;
    std::vector<std::u16string> m_extra;
    std::vector<std::u16string> m_rest;
};

using Errors = std::vector<Error>;

TEST_F(CmdTest, Switches) {
    // A plain switch takes the opposite of its default, while + and - set 1 and 0 outright:
    // -window gives 0, /window+ gives 1. A sign belongs to the switch before it, so
    // -nosound-nomusic turns nosound off and then sets nomusic.
    struct Case {
        const char16_t* text;
        uint32_t nosound;
        uint32_t nomusic;
        uint32_t window;
    } cases[] = {
        {u"", 0, 0, 1},
        {u"-nosound", 1, 0, 1},
        {u"-nosound-", 0, 0, 1},
        {u"-nosound+", 1, 0, 1},
        {u"-nosound=+", 1, 0, 1},
        {u"-window", 0, 0, 0},
        {u"/window+", 0, 0, 1},
        {u"/NOSOUND", 1, 0, 1},
        {u"-nosoundmusic", 1, 1, 1},
        {u"-nosoundmusic-", 1, 0, 1},
        {u"-nosound-nomusic", 0, 1, 1},
        {u"-nosound -nomusic -window", 1, 1, 0},
        {u"-nosound+-window", 1, 0, 0},
    };
    // Each row needs a new parser, or a switch set by one row would carry into the next. The
    // streamed number is the row's index.
    for (const Case& c : cases) {
        Create(OPTIONS, arrsize(OPTIONS));
        EXPECT_EQ(Parse(c.text), 1) << static_cast<int>(&c - cases);
        EXPECT_TRUE(m_errors.empty());
        EXPECT_EQ(m_parser->GetSwitch(ID_NOSOUND), c.nosound) << static_cast<int>(&c - cases);
        EXPECT_EQ(m_parser->GetSwitch(ID_NOMUSIC), c.nomusic) << static_cast<int>(&c - cases);
        EXPECT_EQ(m_parser->GetSwitch(ID_WINDOW), c.window) << static_cast<int>(&c - cases);
    }
    // A switch refuses other text, stays as it was and still counts as given.
    Create(OPTIONS, arrsize(OPTIONS));
    EXPECT_EQ(Parse(u"-nosound:yes"), 1);
    // The bad value reaches the error callback although the parse returned 1, so the result alone
    // does not tell a caller that a value was refused.
    EXPECT_EQ(m_errors, (Errors{{2, u"Argument nosound invalid value: yes", u"nosound", u"yes"}}));
    EXPECT_EQ(m_parser->GetSwitch(u"nosound"), 0u);
    EXPECT_TRUE(m_parser->IsPresent(u"nosound"));
    EXPECT_FALSE(m_parser->IsPresent(ID_NOMUSIC));
}

TEST_F(CmdTest, ValueForms) {
    for (const char16_t* text : {u"-fps=60", u"-fps:60", u"-fps60", u"-fps 60", u"/FPS 0x3C", u"-fps \"60\""}) {
        Create(OPTIONS, arrsize(OPTIONS));
        EXPECT_EQ(Parse(text), 1);
        EXPECT_TRUE(m_errors.empty());
        // 0x3C is 3 * 16 + 12 = 60. The number shown on failure is the length of the text, not its
        // index.
        EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 60u) << Text(text).size();
        EXPECT_TRUE(m_parser->IsPresent(u"fps"));
    }
    Create(OPTIONS, arrsize(OPTIONS));
    EXPECT_EQ(Parse(u"-fps=6x"), 1);
    EXPECT_EQ(m_errors, (Errors{{2, u"Argument fps invalid value: 6x", u"fps", u"6x"}}));
    // The digits before the bad character are kept: 6x is reported and still stores 6.
    EXPECT_EQ(m_parser->GetUnsigned(u"fps"), 6u);

    EXPECT_EQ(Parse(u"-scale=1.5 -offset=-12 -name \"a b  c\""), 1);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_FLOAT_NEAR(m_parser->GetFloat(ID_SCALE), 1.5f);
    EXPECT_EQ(m_parser->GetInt(u"offset"), -12);
    EXPECT_EQ(Text(m_parser->GetString(ID_NAME)), u"a b  c");
    // Values accumulate over parses; a new string replaces the old copy.
    EXPECT_EQ(Parse(u"-name=other -scale:abc"), 1);
    EXPECT_EQ(Text(m_parser->GetString(u"name")), u"other");
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 6u);
    EXPECT_EQ(m_errors, (Errors{{2, u"Argument scale invalid value: abc", u"scale", u"abc"}}));

    // A typed option at the end stays pending: no value, not present.
    Create(OPTIONS, arrsize(OPTIONS));
    // A string option that has no value yet reads as empty, not null.
    EXPECT_EQ(Text(m_parser->GetString(ID_NAME)), u"");
    EXPECT_EQ(Parse(u"-nosound -fps"), 1);
    EXPECT_FALSE(m_parser->IsPresent(ID_FPS));
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 0u);
    // A pending option takes the next token whatever it is.
    EXPECT_EQ(Parse(u"-name -window"), 1);
    // The fps left pending by the previous parse is not carried over: -name is read as an option
    // here, not as the value of fps.
    EXPECT_EQ(Text(m_parser->GetString(ID_NAME)), u"-window");
    EXPECT_EQ(m_parser->GetSwitch(ID_WINDOW), 1u);
}

TEST_F(CmdTest, NamesCaseAndLookups) {
    EXPECT_EQ(Parse(u"/Exact -far=7"), 1);
    EXPECT_EQ(m_parser->GetSwitch(ID_EXACT), 1u);
    EXPECT_EQ(m_parser->GetUnsigned(ID_FAR), 7u);  // beyond the id table: found by search
    EXPECT_EQ(m_parser->GetUnsigned(u"FAR"), 7u);
    EXPECT_EQ(m_parser->GetUnsigned(u"farther"), 7u);  // the longest name matching the start
    EXPECT_EQ(m_parser->GetUnsigned(u"f"), 0u);
    EXPECT_EQ(m_parser->GetString(u"nothing"), nullptr);
    // Asking for a string from an option of another type gives null, just as an unknown name does.
    EXPECT_EQ(m_parser->GetString(ID_FPS), nullptr);
    EXPECT_EQ(m_parser->GetInt(77u), 0);
    EXPECT_FALSE(m_parser->IsPresent(999u));

    // With no positionals and no extra-argument callback, an unknown option
    // is reported twice and the parse fails.
    Create(OPTIONS, arrsize(OPTIONS));
    EXPECT_EQ(Parse(u"/exact"), 0);
    EXPECT_EQ(m_errors, (Errors{{0, u"Invalid argument: exact", u"exact", u"<null>"},
                                {4, u"Too many arguments: /exact", u"/exact", u"<null>"}}));
    EXPECT_EQ(Parse(u"-nosoundzz -fps=1", true), 1);
    // The nosound part is recognised, so the error names the leftover zz alone, while the callback
    // gets the whole token. Its acceptance lets the parse reach -fps=1.
    EXPECT_EQ(m_errors, (Errors{{0, u"Invalid argument: zz", u"zz", u"<null>"}}));
    EXPECT_EQ(m_extra, (std::vector<std::u16string>{u"-nosoundzz"}));
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 1u);
}

TEST_F(CmdTest, Positionals) {
    const CmdArgDef definitions[] = {
        {CMD_ARG_OPTIONAL | CMD_ARG_STRING, nullptr, 10},
        {CMD_ARG_REQUIRED | CMD_ARG_STRING, nullptr, 11},
        {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"v", 12},
        {CMD_ARG_REQUIRED | CMD_ARG_UNSIGNED, nullptr, 13},
    };
    Create(definitions, arrsize(definitions));
    // Required positionals fill first, in definition order, then optional ones.
    EXPECT_EQ(Parse(u"first -v 42 \"third one\""), 1);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(Text(m_parser->GetString(11u)), u"first");
    EXPECT_EQ(m_parser->GetUnsigned(13u), 42u);
    EXPECT_EQ(Text(m_parser->GetString(10u)), u"third one");
    EXPECT_EQ(m_parser->GetSwitch(u"v"), 1u);

    Create(definitions, arrsize(definitions));
    EXPECT_EQ(Parse(u"only"), 0);
    // "only" fills id 11 and leaves the required id 13 without a value.
    EXPECT_EQ(m_errors, (Errors{{3, u"Too few arguments", u"<null>", u"<null>"}}));

    Create(definitions, arrsize(definitions));
    EXPECT_EQ(Parse(u"a 1 b c"), 0);
    EXPECT_EQ(m_errors, (Errors{{4, u"Too many arguments: c", u"c", u"<null>"}}));
    // Filling starts over on each parse: a, 1 and b go to ids 11, 13 and 10 again, which leaves c
    // and d for the callback.
    EXPECT_EQ(Parse(u"a 1 b c d", true), 1);
    EXPECT_EQ(m_extra, (std::vector<std::u16string>{u"c", u"d"}));
    // An option name that matches nothing may still be a positional.
    Create(definitions, arrsize(definitions));
    EXPECT_EQ(Parse(u"-x 5"), 1);
    // The parse still returned 1, because -x found a place as id 11 and 5 as id 13.
    EXPECT_EQ(m_errors, (Errors{{0, u"Invalid argument: x", u"x", u"<null>"}}));
    EXPECT_EQ(Text(m_parser->GetString(11u)), u"-x");
}

TEST_F(CmdTest, RestAfterNumberSign) {
    EXPECT_EQ(Parse(u"-nosound #   -fps=1 \"rest\" text"), 1);
    // The rest starts at the first nonblank character after the '#' and keeps its quotes.
    EXPECT_EQ(m_rest, (std::vector<std::u16string>{u"-fps=1 \"rest\" text"}));
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 0u);
    EXPECT_EQ(m_parser->GetSwitch(ID_NOSOUND), 1u);
    // Without a rest callback the rest is simply dropped.
    EXPECT_EQ(m_parser->Parse(nullptr, nullptr, nullptr, u"# -fps=3", nullptr), 1);
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 0u);
}

TEST_F(CmdTest, ArgumentFiles) {
    TestSupport::CTempDir dir;
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a parse opens it. Binary mode keeps line ends and byte order marks as given.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.File(name), std::ios::binary) << bytes;
        return Widen(dir.File(name));
    };
    const std::u16string utf8 = write("utf8.txt", "-fps=30\r\n-name \"x y\" ");
    const std::u16string bom8 = write("bom8.txt", "\xEF\xBB\xBF-scale=2.5");
    // UTF-16 little-endian, an odd last byte left over.
    const std::u16string utf16 = write("utf16.txt", std::string("\xFF\xFE-\0o\0f\0f\0s\0e\0t\0=\0" "9\0!", 21));
    const std::u16string nested = write("nested.txt", "-nosound @" + dir.File("utf8.txt"));

    EXPECT_EQ(Parse(u"@" + nested + u" @" + bom8 + u" @" + utf16 + u" -window"), 1);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(m_parser->GetSwitch(ID_NOSOUND), 1u);
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 30u);
    EXPECT_EQ(Text(m_parser->GetString(ID_NAME)), u"x y");
    EXPECT_FLOAT_NEAR(m_parser->GetFloat(ID_SCALE), 2.5f);
    // This comes from the UTF-16 file: 2 mark bytes, 9 characters of 2 bytes and 1 leftover byte
    // make the 21 passed to the string. The length must be explicit because the text contains zero
    // bytes.
    EXPECT_EQ(m_parser->GetInt(ID_OFFSET), 9);
    EXPECT_EQ(m_parser->GetSwitch(ID_WINDOW), 0u);

    const std::u16string missing = Widen(dir.File("missing.txt"));
    EXPECT_EQ(Parse(u"@" + missing + u" -fps=1"), 0);
    EXPECT_EQ(m_errors, (Errors{{1, u"Invalid file: " + missing, missing, u"<null>"}}));
    // A refused file ends the parse, so the -fps=1 after it is not applied and the earlier 30
    // stays.
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 30u);

    // A file that names itself, directly or through another, is refused.
    const std::u16string self = write("self.txt", "-fps=5 @" + dir.File("self.txt"));
    EXPECT_EQ(Parse(u"@" + self), 0);
    EXPECT_EQ(m_errors, (Errors{{1, u"Invalid file: " + self, self, u"<null>"}}));
    // What a file set before the refusal is not undone.
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 5u);
    const std::u16string a = write("a.txt", "@" + dir.File("b.txt"));
    const std::u16string b = write("b.txt", "-offset=3 @" + dir.File("a.txt"));
    EXPECT_EQ(Parse(u"@" + a), 0);
    EXPECT_EQ(m_errors, (Errors{{1, u"Invalid file: " + a, a, u"<null>"}}));
    EXPECT_EQ(m_parser->GetInt(ID_OFFSET), 3);

    // An empty file and a file of blanks parse to nothing.
    EXPECT_EQ(Parse(u"@" + write("empty.txt", "") + u" @" + write("blank.txt", "\xFF\xFE")), 1);
    EXPECT_TRUE(m_errors.empty());
}

// Bytes written straight from the caller's buffer, so that no stream buffer
// keeps a copy.
std::u16string WriteFileBytes(const std::string& path, const char* bytes, size_t count, off_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(write(fd, bytes, count), static_cast<ssize_t>(count));
    // A size beyond count extends the file with bytes that read as zero; a size of 0 leaves just
    // the given bytes.
    if (size > static_cast<off_t>(count)) {
        EXPECT_EQ(ftruncate(fd, size), 0);
    }
    close(fd);
    return Widen(path);
}

TEST_F(CmdTest, ArgumentFileLargerThanTheLimitIsRefused) {
    TestSupport::CTempDir dir;
    TestSupport::CLogLines log;
    // The text, then zeros up to the size.
    const std::string text = "-fps=7 ";
    const std::u16string most = WriteFileBytes(dir.File("most.txt"), text.data(), text.size(), CMD_MAX_FILE_BYTES);
    // A file of exactly the limit, 1048576 bytes, is accepted, and its trailing zeros add no
    // argument.
    EXPECT_EQ(Parse(u"@" + most), 1);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 7u);

    const std::u16string over =
        WriteFileBytes(dir.File("over.txt"), "-fps=8 ", 7, off_t{CMD_MAX_FILE_BYTES} + 1);
    EXPECT_EQ(Parse(u"@" + over + u" -nosound"), 0);
    EXPECT_EQ(m_errors, (Errors{{CMD_ERROR_INVALID_FILE, u"Invalid file: " + over, over, u"<null>"}}));
    // Nothing of the refused file is applied: 7 is still the value from most.txt, not 8.
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 7u);
    EXPECT_EQ(m_parser->GetSwitch(ID_NOSOUND), 0u);
    EXPECT_TRUE(log.Has("is larger than 1048576 bytes", LOG_ERROR));

    // A folder is no argument file either.
    EXPECT_EQ(Parse(u"@" + Widen(dir.Path())), 0);
    EXPECT_EQ(m_errors.size(), 1u);
}

// Once the parser is gone, nothing of an argument file's text is left in
// memory, in its bytes or widened.
TEST_F(CmdTest, ArgumentFileTextIsWipedAfterParsing) {
    // Constant arrays like these normally sit in read-only memory, so a scan of writable memory
    // does not count them.
    static const char FILE_TEXT[] = "-name=Zq7-wiped-file-secret -fps=3";
    static const char SECRET8[] = "Zq7-wiped-file-secret";
    static const char16_t SECRET16[] = u"Zq7-wiped-file-secret";
    TestSupport::CTempDir dir;
    const std::u16string path = WriteFileBytes(dir.File("secret.txt"), FILE_TEXT, sizeof(FILE_TEXT) - 1, 0);
    EXPECT_EQ(Parse(u"@" + path), 1);
    // Compared in place, since Text would make a heap copy that the scans below could find, even
    // after it was freed.
    EXPECT_EQ(StrCmp(m_parser->GetString(ID_NAME), SECRET16), 0);
    EXPECT_EQ(m_parser->GetUnsigned(ID_FPS), 3u);
    // The length leaves out the terminator: 21 characters, 42 bytes. The single hit is the value
    // the parser keeps; a second would be file text left behind.
    EXPECT_EQ(TestSupport::CountInWritableMemory(SECRET16, sizeof(SECRET16) - sizeof(char16_t)), 1u);

    Create(OPTIONS, arrsize(OPTIONS));
    EXPECT_EQ(TestSupport::CountInWritableMemory(SECRET8, sizeof(SECRET8) - 1), 0u);
    EXPECT_EQ(TestSupport::CountInWritableMemory(SECRET16, sizeof(SECRET16) - sizeof(char16_t)), 0u);
}

TEST_F(CmdTest, OddTokens) {
    // -=5 gives two errors, as an unknown option does without an extra-argument callback. -fps= at
    // the end stays pending and reports nothing, like a bare -fps.
    struct Case {
        const char16_t* text;
        int result;
        uint32_t errors;
    } cases[] = {
        {u"-", 1, 0},     {u"/", 1, 0},     {u"--", 1, 0},          {u"-=", 1, 0},
        {u"-=5", 0, 2},   {u"-fps=", 1, 0}, {u"@", 0, 1},           {u"\"", 0, 1},
        {u"\"\"", 0, 1}, {u"#", 1, 0},
        // A quote ends the token before it and opens one of its own.
        {u"-\"nosound\"", 0, 1}, {u"-nosound\"", 0, 1}, {u"-nosound\"+", 0, 1},
    };
    for (const Case& c : cases) {
        Create(OPTIONS, arrsize(OPTIONS));
        EXPECT_EQ(Parse(c.text), c.result) << static_cast<int>(&c - cases);
        EXPECT_EQ(m_errors.size(), c.errors) << static_cast<int>(&c - cases);
    }
    const std::u16string huge = u"-name=" + std::u16string(200000, u'x');
    EXPECT_EQ(Parse(huge), 1);
    EXPECT_EQ(Text(m_parser->GetString(ID_NAME)).size(), 200000u);
}

TEST_F(CmdTest, ProcessCommandLine) {
    // The test program's own arguments are unknown options here, each handed
    // to the extra-argument callback as one token.
    const std::vector<std::string> args = TestSupport::OwnArguments();
    std::vector<std::u16string> expected;
    // Index 0 is the program, which the parser leaves out.
    for (size_t i = 1; i < args.size(); ++i)
        expected.push_back(Widen(args[i]));
    for (const std::u16string& arg : expected) {
        // A '#' or '@' could also start the rest text or an argument file.
        if (arg.find_first_of(u" \t\"#@") != std::u16string::npos)
            GTEST_SKIP() << "arguments the tokenizer would split";
    }
    // The null text selects the process command line. With no error callback the unknown options
    // go unreported, and acceptance by OnExtra makes the result 1.
    EXPECT_EQ(m_parser->Parse(nullptr, OnExtra, nullptr, nullptr, this), 1);
    EXPECT_EQ(m_extra, expected);
}

}  // namespace
