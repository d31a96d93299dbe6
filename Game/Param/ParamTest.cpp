/*
 * Feeds command lines and program URLs to the parameter module through ParamResetForTest and
 * ParamInit, then checks the flags, numbers and texts read back and the bytes left in the masked
 * command line. The fixture owns the writable line and argv that the module masks in place, so
 * those buffers have to live from one reset to the next. Tests that need a real process argv come
 * in pairs: a parent test spawns this same binary filtered to one child test, which answers by
 * exit status or through a result file. The child tests skip themselves unless the environment
 * marks them as spawned.
 */
#include "Game/Param/Param.h"

#include "Core/Platform/Common/CmdLine.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Param/ParamInternal.h"
#include "Services/Cmd/Cmd.h"
#include "Services/Launch/Launch.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/MemoryScan.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. RunChild walks it to pass the parent's variables
// on.
extern char** environ;

namespace {

// The process's own argv, as the C library hands it to initialisers.
int s_realArgc;
// Points at the process's real argument memory, the bytes /proc/self/cmdline shows, so a mask
// written through it can be seen from outside.
char** s_realArgv;
void CaptureArgs(int argc, char** argv, char**) {
    s_realArgc = argc;
    s_realArgv = argv;
}
// glibc calls the functions listed in .init_array with argc, argv and envp before main runs. The
// used attribute keeps this pointer in the binary although no code refers to it.
__attribute__((section(".init_array"), used)) void (*s_captureArgs)(int, char**, char**) = CaptureArgs;

// Turns each byte into one UTF-16 unit, which is right for ASCII only. The non-ASCII password test
// writes its wide line by hand for that reason.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Each test calls Init as often as it likes; every call is a fresh parse over buffers the fixture
// keeps.
class ParamTest : public testing::Test {
protected:
    // The masked places lie in m_line and m_args, so the module has to forget them before the
    // fixture and its buffers are destroyed.
    void TearDown() override {
        ParamResetForTest(nullptr, 0, nullptr);
    }

    // Parses line as the process command line; argv holds the same words.
    void Init(const std::string& line, std::vector<std::string> args = {}) {
        m_line = Widen(line);
        m_args = std::move(args);
        // The old pointers led into strings that the assignment above has just replaced, so the
        // list is rebuilt from nothing.
        m_argv.clear();
        for (std::string& arg : m_args)
            m_argv.push_back(arg.data());
        // argv ends in a null pointer as in C, and the count passed below does not include it. A
        // test that gives no args has argc 0 and checks only the line.
        m_argv.push_back(nullptr);
        // ParamInit does nothing a second time, so without this reset every Init after the first
        // would keep the earlier result.
        ParamResetForTest(m_line.data(), static_cast<int>(m_args.size()), m_argv.data());
        ParamInit();
    }

    // Reads the buffer as the module left it after masking or restoring. The copy ends at the
    // first zero unit, so a terminator written too early shows as a shortened line.
    std::u16string Line() const {
        return m_line.c_str();
    }
    // Reads the slot itself. For a sealed slot that is the encrypted content, so tests read the
    // tokens through Secret instead.
    static std::u16string Text(uint32_t paramString) {
        return ParamGetString(paramString);
    }
    static std::u16string Secret(uint32_t paramString) {
        wchar text[PARAM_STRING_CHARS];
        // The returned count has to be the length without the terminator, which the check below
        // compares with the text.
        const uint32_t units = ParamCopySecret(paramString, text, PARAM_STRING_CHARS);
        EXPECT_EQ(units, StrLen(text));
        return text;
    }

    // Masking writes into this buffer and into m_args, so neither may be reallocated while a test
    // still expects the module to restore them.
    std::u16string m_line;
    std::vector<std::string> m_args;
    // Pointers into the strings of m_args; they are valid only until m_args changes.
    std::vector<char*> m_argv;
};

TEST(ParamTableTest, RowsCoverTheirIdsOnce) {
    uint32_t count = 0;
    const CmdArgDef* rows = ParamGetRows(&count);
    // The total is the sum of the three counts checked further down: 31 switches, 20 texts and 3
    // numbers. A new row changes the total and one of the three.
    ASSERT_EQ(count, 54u);
    uint32_t switches = 0, texts = 0, numbers = 0;
    std::set<uint32_t> ids;
    std::set<std::u16string> names;
    for (uint32_t i = 0; i < count; ++i) {
        const CmdArgDef& row = rows[i];
        // A row's flags may hold its type and nothing else.
        EXPECT_EQ(row.flags & ~CMD_ARG_TYPE_MASK, 0u) << i;
        // Ids share one number space cut into ranges, and the type of a row has to agree with the
        // range its id lies in, since the getters check their ids against those ranges.
        switch (row.flags & CMD_ARG_TYPE_MASK) {
            case CMD_ARG_SWITCH:
                ++switches;
                EXPECT_LT(row.id, uint32_t{PARAM_FLAG_TERM}) << i;
                break;
            case CMD_ARG_STRING:
                ++texts;
                EXPECT_GE(row.id, uint32_t{PARAM_STRING_FIRST}) << i;
                EXPECT_LT(row.id, uint32_t{PARAM_STRING_TERM}) << i;
                break;
            case CMD_ARG_UNSIGNED:
                ++numbers;
                EXPECT_GE(row.id, uint32_t{PARAM_VALUE_FIRST}) << i;
                EXPECT_LT(row.id, uint32_t{PARAM_VALUE_TERM}) << i;
                break;
            default:
                ADD_FAILURE() << "row " << i << " has type " << row.flags;
        }
        // insert reports false for a value already present, so two rows with one id or one name
        // fail here.
        EXPECT_TRUE(ids.insert(row.id).second) << "id " << row.id;
        EXPECT_TRUE(names.insert(row.name).second) << i;
    }
    EXPECT_EQ(switches, 31u);
    EXPECT_EQ(texts, 20u);
    EXPECT_EQ(numbers, 3u);
    // These ids have no row. PARAM_FLAG_OPTIONS_RESTRICTED is one of them because it is derived
    // from other switches, as the Derivations test shows. Every other id below PARAM_VALUE_TERM
    // needs a row, so an id added without one fails in the loop.
    const std::set<uint32_t> rowless = {0, PARAM_FLAG_OPTIONS_RESTRICTED, 10, 18, 26, 34, 40};
    for (uint32_t id = 0; id < PARAM_VALUE_TERM; ++id)
        EXPECT_EQ(ids.count(id), rowless.count(id) ? 0u : 1u) << "id " << id;
    // Spot checks against the table's order.
    EXPECT_EQ(std::u16string(rows[0].name), u"chatOnJoin");
    // The rows are ordered by name here, not by id, so inserting a row moves these indices.
    EXPECT_EQ(rows[39].id, uint32_t{PARAM_STRING_PASSWORD});
    EXPECT_EQ(std::u16string(rows[53].name), u"windowed");
}

// A program URL can come from a web page, so it may fill in login data and harmless switches but
// may not choose a server, a file or the password. The three groups below are refused texts,
// refused switches, and what stays allowed.
TEST(ParamTableTest, UrlParamsNameNoServerOrFile) {
    for (uint32_t id : {PARAM_STRING_AUTHSRV, PARAM_STRING_PORTAL, PARAM_STRING_ASSETSRV, PARAM_STRING_FILESRV,
                        PARAM_STRING_DAT, PARAM_STRING_COMBATLOG, PARAM_STRING_PASSWORD, PARAM_STRING_CHAT_ON_JOIN}) {
        EXPECT_FALSE(ParamIsUrlParam(id)) << id;
    }
    for (uint32_t id : {PARAM_FLAG_DIAG, PARAM_FLAG_ENABLEDEVICE, PARAM_FLAG_ENABLESCRIPTING, PARAM_FLAG_NOPATCH,
                        PARAM_FLAG_UNINSTALL, PARAM_FLAG_SHARE_ARCHIVE}) {
        EXPECT_FALSE(ParamIsUrlParam(id)) << id;
    }
    for (uint32_t id : {PARAM_STRING_EMAIL, PARAM_STRING_TOKEN, PARAM_STRING_TOKENPASSWORD, PARAM_STRING_USERID,
                        PARAM_STRING_PORTALALIAS}) {
        EXPECT_TRUE(ParamIsUrlParam(id)) << id;
    }
    for (uint32_t id : {PARAM_FLAG_WINDOWED, PARAM_FLAG_NOSOUND, PARAM_FLAG_NOMUSIC})
        EXPECT_TRUE(ParamIsUrlParam(id)) << id;
}

TEST_F(ParamTest, Switches) {
    struct Case {
        const char* line;
        std::vector<uint32_t> on;
    };
    // A switch starts with '-' or '/', in any case, and a second one may follow without a space.
    // The longest name wins: -nopatchui does not also set nopatch. A trailing '-' leaves the
    // switch off and '+' turns it on, and -nosoundmusic sets both nosound and nomusic.
    const Case cases[] = {
        {"vl -windowed -nosound", {PARAM_FLAG_WINDOWED, PARAM_FLAG_NOSOUND}},
        {"vl -WINDOWED", {PARAM_FLAG_WINDOWED}},
        {"vl /windowed", {PARAM_FLAG_WINDOWED}},
        {"vl -nosound/nomusic", {PARAM_FLAG_NOSOUND, PARAM_FLAG_NOMUSIC}},
        {"vl -nosoundmusic", {PARAM_FLAG_NOSOUND, PARAM_FLAG_NOMUSIC}},
        {"vl -nosound-", {}},
        {"vl -nosound+", {PARAM_FLAG_NOSOUND}},
        {"vl -nopatchui", {PARAM_FLAG_NOPATCHUI}},
        {"vl -nopatch", {PARAM_FLAG_NOPATCH}},
        {"vl -shareArchive -fastcancel", {PARAM_FLAG_SHARE_ARCHIVE, PARAM_FLAG_FAST_CANCEL}},
        {"\"/opt/my games/vl\" -perf", {PARAM_FLAG_PERF}},
        {"vl", {}},
    };
    for (const Case& c : cases) {
        Init(c.line);
        // Goes over the whole flag range rather than the expected ids, so a flag that comes on by
        // mistake fails as well.
        for (uint32_t id = PARAM_FLAG_FIRST; id < PARAM_FLAG_TERM; ++id) {
            const bool expected = std::find(c.on.begin(), c.on.end(), id) != c.on.end();
            EXPECT_EQ(ParamGetFlag(id) != 0, expected) << c.line << " flag " << id;
        }
    }
}

TEST_F(ParamTest, NumberForms) {
    // The value may follow '=', ':', a space or nothing at all. 0x3C is 3 * 16 + 12 = 60, 60abc
    // stops at the first character that is not a digit, and of two -fps the later one wins.
    for (const char* line : {"vl -fps=60", "vl -fps:60", "vl -fps60", "vl -fps 60", "vl -fps 0x3C", "vl -fps 60abc",
                             "vl -FPS 60", "vl -fps 7 -fps 60"}) {
        Init(line);
        EXPECT_EQ(ParamGetValue(PARAM_VALUE_FPS), 60u) << line;
    }
    // The last -fps has no value after it and leaves the number at 0; the two numbers before it
    // are kept.
    Init("vl -startmap 585 -pvpsrv=2 -fps");
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_STARTMAP), 585u);
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_PVPSRV), 2u);
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_FPS), 0u);
}

TEST_F(ParamTest, Texts) {
    // Quotes keep both spaces of the name. Only the first separator after the switch is taken
    // away, so the ':' before the port stays in the text.
    Init("vl -email a@b -defaultcharname \"Big  Name\" -authsrv=auth.example:6112 -dat:/data/vl.dat");
    EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"a@b");
    EXPECT_EQ(Text(PARAM_STRING_DEFAULTCHARNAME), u"Big  Name");
    EXPECT_EQ(Text(PARAM_STRING_AUTHSRV), u"auth.example:6112");
    EXPECT_EQ(Text(PARAM_STRING_DAT), u"/data/vl.dat");
    EXPECT_EQ(ParamIsStringEmpty(PARAM_STRING_EMAIL), 0);
    EXPECT_EQ(ParamIsStringEmpty(PARAM_STRING_TEAM), 1);
    // Id 40 has no row in the table, yet asking about it is allowed and finds it empty.
    EXPECT_EQ(ParamIsStringEmpty(40), 1);
    Init("vl -team x");
    EXPECT_EQ(ParamIsStringEmpty(PARAM_STRING_TEAM), 0);

    // A slot holds 255 units and its terminator. Longer text is cut without failing the parse: of
    // 300 characters the first 255 stay.
    Init("vl -team " + std::string(300, 'x'));
    EXPECT_EQ(Text(PARAM_STRING_TEAM), Widen(std::string(255, 'x')));

    // Setting a text from code is cut at the same length as parsing one.
    ParamSetString(PARAM_STRING_TEAM, Widen(std::string(400, 'y')).c_str());
    EXPECT_EQ(Text(PARAM_STRING_TEAM), Widen(std::string(255, 'y')));
}

TEST_F(ParamTest, ErrorEndsTheParse) {
    // Four ways to end a parse: an unknown switch, a word that belongs to no switch, a lone '#',
    // and an argument file that cannot be read. What stood before the fault keeps its effect and
    // what follows is not read.
    for (const char* line : {"vl -email a@b -bogus -windowed", "vl -email a@b word -windowed",
                             "vl -email a@b # -windowed", "vl -email a@b @/nonexistent/args -windowed"}) {
        Init(line);
        EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"a@b") << line;
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 0u) << line;
    }
}

TEST_F(ParamTest, Derivations) {
    struct Case {
        const char* line;
        uint32_t demo, restricted, pressdemo;
    };
    // Every demo switch turns on demo, but they differ in the rest: -demo and -pvpdemo also
    // restrict the options, while -demoboss counts as a press demo and does not. With -demo
    // -pressdemo the restriction stays, so pressdemo does not lift it.
    const Case cases[] = {
        {"vl -pressdemo", 1, 0, 1},
        {"vl -demo", 1, 1, 0},
        {"vl -demoboss", 1, 0, 1},
        {"vl -pvpdemo", 1, 1, 0},
        {"vl -demo -pressdemo", 1, 1, 1},
        {"vl", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Init(c.line);
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_DEMO), c.demo) << c.line;
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_OPTIONS_RESTRICTED), c.restricted) << c.line;
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_PRESSDEMO), c.pressdemo) << c.line;
    }

    // The asset server reads "default" only when neither -assetsrv nor -filesrv is given. A file
    // server alone leaves it empty.
    Init("vl");
    EXPECT_EQ(Text(PARAM_STRING_ASSETSRV), u"default");
    Init("vl -filesrv files.example");
    EXPECT_EQ(Text(PARAM_STRING_ASSETSRV), u"");
    Init("vl -assetsrv assets.example");
    EXPECT_EQ(Text(PARAM_STRING_ASSETSRV), u"assets.example");
}

TEST_F(ParamTest, SecondInitDoesNothing) {
    Init("vl -windowed");
    // The text changes but no reset follows, so the second ParamInit has to keep the first result
    // and ignore the new line.
    m_line = u"vl -nosound";
    ParamInit();
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 1u);
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_NOSOUND), 0u);
}

TEST_F(ParamTest, ProgramUrl) {
    // %40 is '@'. A switch in a URL is on once it is named, whatever its value: windowed=0 still
    // sets it.
    Init("vl vlmdemo://x?email=a%40b.c&windowed=0");
    EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"a@b.c");
    EXPECT_NE(ParamGetFlag(PARAM_FLAG_WINDOWED), 0u);
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_NOSOUND), 0u);
    EXPECT_EQ(Text(PARAM_STRING_ASSETSRV), u"default");

    // The scheme matches in any case, the part before '?' is ignored, and so is the empty pair in
    // "?&". A '+' stands for a space, hex 7E is '~', and a switch with an empty value still counts
    // as set.
    Init("vl VlmDemo://launch/?&token=t+1&tokenpassword=%7e%7E&userid=42&portalalias=Main&fps=0x3C&nomusic=");
    EXPECT_EQ(Secret(PARAM_STRING_TOKEN), u"t 1");
    EXPECT_EQ(Secret(PARAM_STRING_TOKENPASSWORD), u"~~");
    EXPECT_EQ(Text(PARAM_STRING_USERID), u"42");
    EXPECT_EQ(Text(PARAM_STRING_PORTALALIAS), u"Main");
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_FPS), 60u);
    EXPECT_NE(ParamGetFlag(PARAM_FLAG_NOMUSIC), 0u);

    // Escapes of every hex digit, in either case; a decoded value ends where
    // its decoding ends, not where its escapes did.
    Init("vl vlmdemo://x?email=a%2Fb%3f%c3%A9%EF%BC%81&fps=%36%30&nomusic=%F0");
    // Escapes give UTF-8 bytes, which are then decoded: C3 A9 becomes 0xC0 + 0x29 = 0xE9, and EF
    // BC 81 becomes 0xF000 + 0xF00 + 1 = 0xFF01.
    EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"a/b?\u00E9\uFF01");
    // %36%30 are the digits '6' and '0'. Six characters shrink to two, and nothing left behind
    // them may be read as part of the number.
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_FPS), 60u);
    // %F0 alone is an incomplete UTF-8 sequence, yet as the value of a switch it does not make the
    // URL fail.
    EXPECT_NE(ParamGetFlag(PARAM_FLAG_NOMUSIC), 0u);

    // Names are case-sensitive here; the switches after the URL are not read.
    Init("vl vlmdemo://x?Email=a&fps=010 -windowed");
    EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"");
    // A leading zero makes the number octal, so 010 is 8.
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_FPS), 8u);
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 0u);
}

TEST_F(ParamTest, ProgramUrlThatDoesNotParseFallsBack) {
    // A pair without '=' or a bad escape: the switch parser reads the line
    // and stops at the URL, a plain word.
    for (const char* line : {"vl -nosound vlmdemo://x?windowed&email=a -perf",
                             "vl -nosound vlmdemo://x?email=a%4 -perf", "vl -nosound vlmdemo://x?email=%zz -perf",
                             "vl -nosound vlmdemo://x?email=%G0 -perf", "vl -nosound vlmdemo://x?email=%0g -perf"}) {
        Init(line);
        // nosound before the URL is on and perf after it is off, which shows that the switch
        // parser read the line and stopped at the URL. The empty email shows that a URL with one
        // bad pair sets nothing at all.
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_NOSOUND), 1u) << line;
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_PERF), 0u) << line;
        EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"") << line;
    }
    // An escape cut short by the end of the line.
    for (const char* line : {"vl -nosound vlmdemo://x?email=a%4", "vl -nosound vlmdemo://x?email=a%"}) {
        Init(line);
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_NOSOUND), 1u) << line;
        EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"") << line;
    }
    // No query at all: an ordinary command line.
    Init("vl -windowed -email=vlmdemo://x");
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 1u);
    // Here the URL is the value of -email and has no '?', so it is kept as plain text.
    EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"vlmdemo://x");
}

TEST_F(ParamTest, ProgramUrlCannotRedirectOrNameFiles) {
    // The collector has to exist before Init, because the refusals are logged while the URL is
    // parsed.
    TestSupport::CLogLines log;
    Init("vl vlmdemo://x?authsrv=evil.example&portal=evil.example&assetsrv=evil.example&filesrv=evil.example"
         "&dat=/tmp/x.dat&combatlog=/home/u/.bashrc&password=pw&chatOnJoin=/w&diag=1&enabledevice=1&email=e");
    for (uint32_t id : {PARAM_STRING_AUTHSRV, PARAM_STRING_PORTAL, PARAM_STRING_FILESRV, PARAM_STRING_DAT,
                        PARAM_STRING_COMBATLOG, PARAM_STRING_PASSWORD, PARAM_STRING_CHAT_ON_JOIN}) {
        EXPECT_EQ(Text(id), u"") << id;
    }
    // The refused filesrv must not count as given either, or the default would have been dropped.
    EXPECT_EQ(Text(PARAM_STRING_ASSETSRV), u"default");
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_DIAG), 0u);
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_ENABLEDEVICE), 0u);
    EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"e");

    // Joined into one text so that each search below covers the whole log.
    std::string all;
    for (const std::string& line : log.Lines())
        all += line + "\n";
    for (const char* name : {"authsrv", "portal", "assetsrv", "filesrv", "dat", "combatlog", "password", "diag"})
        EXPECT_NE(all.find(std::string("'") + name + "' ignored"), std::string::npos) << name;
    EXPECT_EQ(all.find("'email'"), std::string::npos);
    // A refusal names the parameter but not its value, so neither the password nor the host may
    // appear in the log.
    EXPECT_EQ(all.find("pw"), std::string::npos);
    EXPECT_EQ(all.find("evil"), std::string::npos);

    // The ordinary command line still sets them.
    Init("vl -authsrv auth.example -dat /tmp/x.dat -combatlog /tmp/combat.txt");
    EXPECT_EQ(Text(PARAM_STRING_AUTHSRV), u"auth.example");
    EXPECT_EQ(Text(PARAM_STRING_DAT), u"/tmp/x.dat");
    EXPECT_EQ(Text(PARAM_STRING_COMBATLOG), u"/tmp/combat.txt");
}

// Compares bytes, so the text is found at odd offsets too, not only where a unit starts.
bool HoldsUtf16(const void* data, size_t bytes, const std::u16string& text) {
    const void* found = memmem(data, bytes, text.data(), text.size() * sizeof(char16_t));
    return found != nullptr;
}

TEST_F(ParamTest, PasswordIsMaskedAndEncrypted) {
    TestSupport::CLogLines log;
    const std::string line = "vl -email a@b -password hunter2 -windowed";
    // The words are given twice because the line and argv are separate memory and both have to be
    // masked.
    Init(line, {"vl", "-email", "a@b", "-password", "hunter2", "-windowed"});
    EXPECT_EQ(Text(PARAM_STRING_PASSWORD), u"hunter2");
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 1u);

    ParamProtectPassword();
    EXPECT_EQ(ParamIsPasswordProtected(), 1);
    // The mask has the length of the password, 7 asterisks for 7 units, so nothing after it moves.
    EXPECT_EQ(Line(), u"vl -email a@b -password ******* -windowed");
    EXPECT_STREQ(m_argv[4], "*******");
    EXPECT_STREQ(m_argv[2], "a@b");
    // The slot's address is kept and searched again after the second protection below.
    const wchar* slot = ParamGetString(PARAM_STRING_PASSWORD);
    EXPECT_FALSE(HoldsUtf16(slot, PARAM_STRING_CHARS * sizeof(wchar), u"hunter2"));
    // The last unit stays zero while the slot is encrypted, so code that reads it as a string
    // still stops inside the slot.
    EXPECT_EQ(slot[PARAM_STRING_CHARS - 1], 0);

    // A reader unprotects, reads and protects again; the line stays masked.
    ParamUnprotectPassword(0);
    // An argument of 0 decrypts the slot only; the line and argv get the password back with 1, as
    // further down.
    EXPECT_EQ(ParamIsPasswordProtected(), 0);
    EXPECT_EQ(Text(PARAM_STRING_PASSWORD), u"hunter2");
    EXPECT_EQ(Line(), u"vl -email a@b -password ******* -windowed");
    ParamProtectPassword();
    // Called twice on purpose: the second call must leave an encrypted slot alone, since a single
    // unprotect has to bring the text back.
    ParamProtectPassword();
    EXPECT_EQ(ParamIsPasswordProtected(), 1);
    EXPECT_FALSE(HoldsUtf16(slot, PARAM_STRING_CHARS * sizeof(wchar), u"hunter2"));

    ParamUnprotectPassword(1);
    EXPECT_EQ(Text(PARAM_STRING_PASSWORD), u"hunter2");
    EXPECT_EQ(Line(), Widen(line));
    EXPECT_STREQ(m_argv[4], "hunter2");
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());

    // A one-character password is a password too.
    Init("vl -password q -perf", {"vl", "-password", "q", "-perf"});
    ParamProtectPassword();
    EXPECT_EQ(ParamIsPasswordProtected(), 1);
    EXPECT_EQ(Line(), u"vl -password * -perf");
    ParamUnprotectPassword(1);
    EXPECT_EQ(Line(), u"vl -password q -perf");
    EXPECT_STREQ(m_argv[2], "q");
}

TEST_F(ParamTest, PasswordIsMaskedWhereverItStands) {
    const std::string line = "vl -email pw1@x -password=pw1";
    Init(line, {"vl", "-email", "pw1@x", "-password=pw1"});
    ParamProtectPassword();
    // Every occurrence of the password's text is masked, not just the value of the switch, so the
    // email that starts with the same three characters loses them too. Unprotecting has to restore
    // each of these places.
    EXPECT_EQ(Line(), u"vl -email ***@x -password=***");
    EXPECT_STREQ(m_argv[2], "***@x");
    EXPECT_STREQ(m_argv[3], "-password=***");
    ParamUnprotectPassword(1);
    EXPECT_EQ(Line(), Widen(line));
    EXPECT_STREQ(m_argv[2], "pw1@x");
    EXPECT_STREQ(m_argv[3], "-password=pw1");

    // Non-ASCII: one asterisk per unit in the text, per byte in argv.
    m_line = u"vl -password p\u00e9";
    // The last character is one unit in the line but two bytes in argv, so the same password gives
    // 2 asterisks there and 3 here.
    m_args = {"vl", "-password", "p\xc3\xa9"};
    // The pointers are taken after m_args has its new strings, as Init does.
    m_argv = {m_args[0].data(), m_args[1].data(), m_args[2].data(), nullptr};
    ParamResetForTest(m_line.data(), 3, m_argv.data());
    ParamInit();
    ParamProtectPassword();
    EXPECT_EQ(Line(), u"vl -password **");
    EXPECT_STREQ(m_argv[2], "***");
    ParamUnprotectPassword(1);
    EXPECT_EQ(Line(), u"vl -password p\u00e9");
    EXPECT_STREQ(m_argv[2], "p\xc3\xa9");
}

// The login token and its password are masked and sealed as soon as they
// are read; a copy is had without opening the slot.
TEST_F(ParamTest, TokensAreMaskedAndSealed) {
    Init("vl -email a@b -token tok-123 -tokenpassword=tp-4567 -windowed",
         {"vl", "-email", "a@b", "-token", "tok-123", "-tokenpassword=tp-4567", "-windowed"});
    // No ParamProtectPassword call is needed for the tokens: ParamInit alone has masked and sealed
    // them.
    EXPECT_EQ(Line(), u"vl -email a@b -token ******* -tokenpassword=******* -windowed");
    EXPECT_STREQ(m_argv[4], "*******");
    EXPECT_STREQ(m_argv[5], "-tokenpassword=*******");
    EXPECT_STREQ(m_argv[2], "a@b");
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 1u);
    for (uint32_t id : {PARAM_STRING_TOKEN, PARAM_STRING_TOKENPASSWORD}) {
        EXPECT_EQ(ParamIsSealed(id), 1) << id;
        // Emptiness can be asked of a sealed slot without opening it.
        EXPECT_EQ(ParamIsStringEmpty(id), 0) << id;
        EXPECT_EQ(ParamGetString(id)[PARAM_STRING_CHARS - 1], 0) << id;
    }
    const size_t slotBytes = PARAM_STRING_CHARS * sizeof(wchar);
    EXPECT_FALSE(HoldsUtf16(ParamGetString(PARAM_STRING_TOKEN), slotBytes, u"tok-123"));
    EXPECT_FALSE(HoldsUtf16(ParamGetString(PARAM_STRING_TOKENPASSWORD), slotBytes, u"tp-4567"));
    EXPECT_EQ(Secret(PARAM_STRING_TOKEN), u"tok-123");
    EXPECT_EQ(Secret(PARAM_STRING_TOKENPASSWORD), u"tp-4567");
    // Taking a copy must leave the slot sealed.
    EXPECT_EQ(ParamIsSealed(PARAM_STRING_TOKEN), 1);
    // A copy is cut to the caller's room.
    wchar shortCopy[4];
    // The room counts the terminator: 4 units hold "tok" and a zero, and the result is 3.
    EXPECT_EQ(ParamCopySecret(PARAM_STRING_TOKEN, shortCopy, 4), 3u);
    EXPECT_EQ(std::u16string(shortCopy), u"tok");

    // Set again, a sealed slot stays sealed; emptied, it reads empty.
    ParamSetString(PARAM_STRING_TOKEN, u"other-token");
    EXPECT_EQ(ParamIsSealed(PARAM_STRING_TOKEN), 1);
    EXPECT_FALSE(HoldsUtf16(ParamGetString(PARAM_STRING_TOKEN), slotBytes, u"other-token"));
    EXPECT_EQ(Secret(PARAM_STRING_TOKEN), u"other-token");
    ParamSetString(PARAM_STRING_TOKEN, u"");
    EXPECT_EQ(ParamIsStringEmpty(PARAM_STRING_TOKEN), 1);
    EXPECT_EQ(Secret(PARAM_STRING_TOKEN), u"");

    // The password waits for ParamProtectPassword; an unsealed secret is
    // copied as it stands.
    Init("vl -password pw -token tk9", {"vl", "-password", "pw", "-token", "tk9"});
    // ParamInit masks the token only; the password stays readable in the line until it is
    // protected.
    EXPECT_EQ(Line(), u"vl -password pw -token ***");
    EXPECT_EQ(ParamIsPasswordProtected(), 0);
    EXPECT_EQ(Secret(PARAM_STRING_PASSWORD), u"pw");
    ParamProtectPassword();
    EXPECT_EQ(Secret(PARAM_STRING_PASSWORD), u"pw");
    // Masking the password must not disturb the token's mask, which is already in place.
    EXPECT_EQ(Line(), u"vl -password ** -token ***");

    // No token: nothing is sealed.
    Init("vl -email a@b", {"vl", "-email", "a@b"});
    EXPECT_EQ(ParamIsSealed(PARAM_STRING_TOKEN), 0);
    EXPECT_EQ(ParamIsStringEmpty(PARAM_STRING_TOKEN), 1);
}

// A web page starts the program with a URL: the secrets' values are masked
// as the URL gives them, percent-encoded, the password it may not set too.
TEST_F(ParamTest, ProgramUrlSecretsAreMasked) {
    const std::string url = "vlmdemo://x?userid=42&token=t+1&tokenpassword=%7e%7E&password=pw9&email=e";
    Init("vl " + url, {"vl", url});
    // The mask covers the characters as they stand in the URL, not the decoded value: %7e%7E is
    // two '~' but six characters, so six asterisks. The password is refused as a parameter and
    // still masked, and the user id stays readable.
    const std::string masked = "vlmdemo://x?userid=42&token=***&tokenpassword=******&password=***&email=e";
    EXPECT_EQ(Line(), Widen("vl " + masked));
    EXPECT_EQ(std::string(m_argv[1]), masked);
    EXPECT_EQ(ParamIsSealed(PARAM_STRING_TOKEN), 1);
    EXPECT_EQ(Secret(PARAM_STRING_TOKEN), u"t 1");
    EXPECT_EQ(Secret(PARAM_STRING_TOKENPASSWORD), u"~~");
    EXPECT_EQ(Text(PARAM_STRING_PASSWORD), u"");
    EXPECT_EQ(Text(PARAM_STRING_USERID), u"42");
    EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"e");

    // A URL that does not parse is not read, but what stood before its
    // fault is masked all the same.
    Init("vl vlmdemo://x?token=abc123&bad", {"vl", "vlmdemo://x?token=abc123&bad"});
    EXPECT_EQ(Line(), u"vl vlmdemo://x?token=******&bad");
    EXPECT_STREQ(m_argv[1], "vlmdemo://x?token=******&bad");
    // The bad pair voids the whole URL, so the token it named is not set although it was masked.
    EXPECT_EQ(ParamIsStringEmpty(PARAM_STRING_TOKEN), 1);
}

TEST_F(ParamTest, PasswordNotInTheCommandLineIsNotWrittenBack) {
    Init("vl -email a@b", {"vl", "-email", "a@b"});
    // This password comes from code and has no place in the line, so protecting finds nothing to
    // mask and unprotecting has nothing to write back.
    ParamSetString(PARAM_STRING_PASSWORD, u"secret");
    ParamProtectPassword();
    EXPECT_EQ(ParamIsPasswordProtected(), 1);
    EXPECT_EQ(Line(), u"vl -email a@b");
    ParamUnprotectPassword(1);
    EXPECT_EQ(Text(PARAM_STRING_PASSWORD), u"secret");
    EXPECT_EQ(Line(), u"vl -email a@b");

    // An empty password is neither masked nor encrypted.
    Init("vl", {"vl"});
    ParamProtectPassword();
    // Protecting an empty password changes nothing, so callers may not assume the slot is
    // encrypted after the call.
    EXPECT_EQ(ParamIsPasswordProtected(), 0);
    EXPECT_EQ(Text(PARAM_STRING_PASSWORD), u"");
}

TEST_F(ParamTest, SettingAProtectedPasswordKeepsItProtected) {
    // 12 units long; the 5 units of the password set below cannot fill the place it leaves in the
    // line.
    Init("vl -password longpassword", {"vl", "-password", "longpassword"});
    ParamProtectPassword();
    ParamSetString(PARAM_STRING_PASSWORD, u"short");
    // The new text has to be encrypted as it is stored, because no second ParamProtectPassword
    // call follows.
    EXPECT_EQ(ParamIsPasswordProtected(), 1);
    EXPECT_FALSE(HoldsUtf16(ParamGetString(PARAM_STRING_PASSWORD), PARAM_STRING_CHARS * sizeof(wchar), u"short"));
    ParamUnprotectPassword(1);
    EXPECT_EQ(Text(PARAM_STRING_PASSWORD), u"short");
    // The masked places were made for another length and stay masked.
    EXPECT_EQ(Line(), u"vl -password ************");
    EXPECT_STREQ(m_argv[2], "************");
}

// The relaunch line keeps every argument but the secrets, in any of the
// forms the parser takes, and names the program given.
TEST_F(ParamTest, RelaunchLineLeavesTheSecretsOut) {
    const struct {
        const char* line;
        const char* relaunch;
    } cases[] = {
        {"vl -email a@b -password hunter2 -windowed", "/opt/vl/VlmDemo -email a@b -windowed"},
        {"vl -password=pw1 /TOKEN tk -tokenpassword:tp @args.txt", "/opt/vl/VlmDemo @args.txt"},
        {"vl -token tk -tokenpassword tp -nosound", "/opt/vl/VlmDemo -nosound"},
        {"vl -passwordhunter2 \"a b\" -email", "/opt/vl/VlmDemo \"a b\" -email"},
        {"vl -email a@b -password", "/opt/vl/VlmDemo -email a@b"},
    };
    for (const auto& test : cases) {
        Init(test.line);
        // The password is masked by now, so its argument has to be recognised by the switch and
        // not by the text of the secret.
        ParamProtectPassword();
        wchar line[LAUNCH_MAX_CHARS];
        ParamRelaunchLine(u"/opt/vl/VlmDemo", line, LAUNCH_MAX_CHARS);
        EXPECT_EQ(std::u16string(line), Widen(test.relaunch)) << test.line;
    }
}

// A refused argument file is named on the terminal and in the log, with
// why; the arguments after it are not read.
TEST_F(ParamTest, RefusedArgumentFileIsReported) {
    TestSupport::CTempDir dir;
    const std::string large = dir.File("large.txt");
    {
        // The braces around this close the file, so all of it is on disk before Init reads it.
        std::ofstream file(large, std::ios::binary);
        // Ten bytes followed by CMD_MAX_FILE_BYTES spaces put the file ten bytes over the limit.
        // The switch stands first so that reading even the start of a refused file would turn
        // windowed on, which is checked below.
        file << "-windowed ";
        file << std::string(CMD_MAX_FILE_BYTES, ' ');
    }
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {large, "(larger than 1 MiB)"},
        {dir.File("missing.txt"), "(it cannot be read, or it is nested in itself or too deep)"},
    };
    for (const auto& test : cases) {
        TestSupport::CLogLines log;
        // Capturing begins before Init, since the message is written during the parse.
        testing::internal::CaptureStderr();
        Init("vl -nosound @" + test.path + " -email a@b");
        const std::string terminal = testing::internal::GetCapturedStderr();
        const std::string said = "the argument file '" + test.path + "' is refused " + test.reason +
                                 "; it and the arguments after it are ignored";
        EXPECT_NE(terminal.find("VlmDemo: " + said + "\n"), std::string::npos) << terminal;
        const std::vector<std::u16string> errors = log.Texts(LOG_ERROR);
        // The log carries the same sentence as the terminal, with another prefix.
        EXPECT_NE(std::find(errors.begin(), errors.end(), Widen("Param: " + said)), errors.end()) << test.path;
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_NOSOUND), 1u);
        EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 0u);
        EXPECT_EQ(Text(PARAM_STRING_EMAIL), u"");
    }
}

TEST(ParamDeathTest, IdsOutOfRange) {
    // EXPECT_DEATH runs the call in a child process and matches its error output against a regular
    // expression, hence the escaped brackets. The ids tried lie just outside a range, one below
    // the first or at the end mark, which is not itself valid.
    EXPECT_DEATH(ParamGetFlag(PARAM_FLAG_TERM),
                 "MathInRangeFirstTerm\\(paramFlag, PARAM_FLAG_FIRST, PARAM_FLAG_TERM\\)");
    EXPECT_DEATH(ParamGetString(PARAM_STRING_FIRST - 1),
                 "MathInRangeFirstTerm\\(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM\\)");
    EXPECT_DEATH(ParamSetString(PARAM_STRING_TERM, u"x"),
                 "MathInRangeFirstTerm\\(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM\\)");
    EXPECT_DEATH(ParamGetValue(PARAM_VALUE_TERM),
                 "MathInRangeFirstTerm\\(paramValue, PARAM_VALUE_FIRST, PARAM_VALUE_TERM\\)");
    // A valid text id is still refused by the number getter: each getter accepts its own range
    // only.
    EXPECT_DEATH(ParamGetValue(PARAM_STRING_TEAM),
                 "MathInRangeFirstTerm\\(paramValue, PARAM_VALUE_FIRST, PARAM_VALUE_TERM\\)");
}

// Asks the kernel for the argument memory as it is now, so each call shows masks written since the
// last. The arguments are separated by zero bytes, which the returned string keeps.
std::string ReadProcCmdline() {
    std::string bytes;
    const int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    ssize_t got;
    // read may return less than the whole, so it is repeated until it gives 0 or an error. If the
    // file cannot be opened, the result is empty.
    while (fd >= 0 && (got = read(fd, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    if (fd >= 0)
        close(fd);
    return bytes;
}

// Google Test itself ends with 0 or 1, so a child that skipped, failed or found no test to run
// cannot be mistaken for one that reached its end.
constexpr int PARAM_CHILD_PASSED = 42;

// Starts this program with the arguments after the program and the child
// test of that name; its exit status, or -1.
int RunChild(const char* test, std::vector<std::string> args, std::vector<std::string> env = {}) {
    std::string self(4096, 0);
    // readlink does not add a terminator; the string is cut to the returned length below.
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        return -1;
    self.resize(static_cast<size_t>(length));
    args.insert(args.begin(), self);
    // Pointers are collected only once args is complete, because inserting the program's path
    // moves the strings.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The test is named in the environment: an unknown argument would end
    // the parameters' parse.
    env.push_back("VL_PARAM_CHILD=1");
    // The filter makes the child run this one test and nothing else.
    env.push_back(std::string("GTEST_FILTER=ParamProcessTest.") + test);
    for (char** e = environ; *e; ++e) {
        // strncmp gives non-zero for a difference, so a variable passes only if it has neither
        // prefix (6 and 15 characters). The parent's own test settings would otherwise compete
        // with the ones set above.
        if (strncmp(*e, "GTEST_", 6) && strncmp(*e, "VL_PARAM_CHILD=", 15))
            env.push_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns an error number rather than -1, so anything but 0 is a failure.
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    // A child that was killed by a signal has no exit status and counts as failed.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs in a child started by MasksWhatTheProcessListShows, on its real argv.
TEST(ParamProcessTest, ChildMasksItsOwnArgv) {
    // In an ordinary run of all the tests this one has no prepared argv, so it steps aside.
    if (!getenv("VL_PARAM_CHILD"))
        GTEST_SKIP() << "runs as a child of MasksWhatTheProcessListShows";
    // The null line makes the module take the process's own command line, matching the real argv.
    ParamResetForTest(nullptr, s_realArgc, s_realArgv);
    ParamInit();
    ASSERT_EQ(std::u16string(ParamGetString(PARAM_STRING_EMAIL)), u"a@b");
    ASSERT_EQ(std::u16string(ParamGetString(PARAM_STRING_PASSWORD)), u"hunter2");
    // The password has to be visible first, or finding it gone later would prove nothing.
    ASSERT_NE(ReadProcCmdline().find("hunter2"), std::string::npos);
    // The token is masked at once.
    ASSERT_EQ(ReadProcCmdline().find("tok-9f3"), std::string::npos);
    // The length is given because the literal holds a zero byte that would otherwise end the
    // string: 6 for -token, 1 for the zero and 7 asterisks make 14.
    ASSERT_NE(ReadProcCmdline().find(std::string("-token\0*******", 14)), std::string::npos);

    ParamProtectPassword();
    const std::string masked = ReadProcCmdline();
    ASSERT_EQ(masked.find("hunter2"), std::string::npos);
    ASSERT_NE(masked.find(std::string("-password\0*******", 17)), std::string::npos);
    // The platform layer's wide command line has to be masked as well as the argument memory.
    ASSERT_EQ(std::u16string(CmdLineGet()).find(u"hunter2"), std::u16string::npos);
    ASSERT_EQ(std::u16string(CmdLineGet()).find(u"tok-9f3"), std::u16string::npos);

    ParamUnprotectPassword(1);
    ASSERT_NE(ReadProcCmdline().find(std::string("-password\0hunter2", 17)), std::string::npos);
    ASSERT_NE(std::u16string(CmdLineGet()).find(u"-password hunter2"), std::u16string::npos);
    // _exit does not flush the C streams, so it is done here.
    fflush(nullptr);
    // Reached only if every ASSERT held, since a failed one returns from the test. Leaving at once
    // replaces the framework's status with the agreed one.
    _exit(PARAM_CHILD_PASSED);
}

TEST(ParamProcessTest, MasksWhatTheProcessListShows) {
    EXPECT_EQ(RunChild("ChildMasksItsOwnArgv", {"-email", "a@b", "-password", "hunter2", "-token", "tok-9f3"}),
              PARAM_CHILD_PASSED);
}

// The secrets, written over placeholders of the same lengths in the child's
// own argument memory: literals, so that the child holds them nowhere else
// (the test framework keeps copies of what the child was started with).
struct ChildSecret {
    const char* utf8;
    const char16_t* utf16;
    // The texts are ASCII, so this is both the number of bytes in UTF-8 and the number of UTF-16
    // units.
    size_t units;
    // The letter repeated units times forms the argument the child is started with. The letters
    // differ because two of the secrets are both 20 long and could not be told apart by length.
    char placeholder;
};
// The literals lie in read-only memory, which a scan of writable memory passes over. The order is
// password, token, token password, and the arrays of switch names and ids used beside this one
// follow it.
const ChildSecret CHILD_SECRETS[] = {
    {"Pw7-child-password", u"Pw7-child-password", 18, 'p'},
    {"Tk7-child-token-text", u"Tk7-child-token-text", 20, 't'},
    {"Tp7-child-token-pass", u"Tp7-child-token-pass", 20, 'q'},
};

// Runs in a child started by KeepsNoCopyOfTheSecrets: once the parameters
// are read and the password protected, no copy of a secret is left in the
// process's memory, freed blocks and dead stack frames included.
TEST(ParamProcessTest, ChildKeepsNoCopyOfItsSecrets) {
    if (!getenv("VL_PARAM_CHILD"))
        GTEST_SKIP() << "runs as a child of KeepsNoCopyOfTheSecrets";
    for (int i = 0; i < s_realArgc; ++i) {
        for (const ChildSecret& secret : CHILD_SECRETS) {
            // An argument of 18 'p' is the password's place, and so on. Exactly units bytes are
            // copied, so the terminator after the placeholder stays. This has to happen before
            // ParamInit reads the arguments.
            if (s_realArgv[i] && std::string(s_realArgv[i]) == std::string(secret.units, secret.placeholder))
                memcpy(s_realArgv[i], secret.utf8, secret.units);
        }
    }
    ParamResetForTest(nullptr, s_realArgc, s_realArgv);
    ParamInit();
    ParamProtectPassword();
    ASSERT_EQ(ParamIsSealed(PARAM_STRING_PASSWORD), 1);
    ASSERT_EQ(ParamIsSealed(PARAM_STRING_TOKEN), 1);
    ASSERT_EQ(ParamIsSealed(PARAM_STRING_TOKENPASSWORD), 1);
    for (const ChildSecret& secret : CHILD_SECRETS) {
        // Each secret is looked for in both encodings, as argv holds UTF-8 and the slots hold
        // UTF-16. The second search counts bytes: 18 units are 36.
        ASSERT_EQ(TestSupport::CountInWritableMemory(secret.utf8, secret.units), 0u) << secret.utf8;
        ASSERT_EQ(TestSupport::CountInWritableMemory(secret.utf16, secret.units * sizeof(char16_t)), 0u)
            << secret.utf8;
    }
    fflush(nullptr);
    _exit(PARAM_CHILD_PASSED);
}

TEST(ParamProcessTest, KeepsNoCopyOfTheSecrets) {
    std::vector<std::string> args = {"-email", "a@b"};
    const char* names[] = {"-password", "-token", "-tokenpassword"};
    for (size_t i = 0; i < arrsize(CHILD_SECRETS); ++i) {
        args.push_back(names[i]);
        // The child is started with the placeholder and not the secret, so no start-up copy of
        // argv can hold the secret.
        args.push_back(std::string(CHILD_SECRETS[i].units, CHILD_SECRETS[i].placeholder));
    }
    EXPECT_EQ(RunChild("ChildKeepsNoCopyOfItsSecrets", args), PARAM_CHILD_PASSED);
}

// Written to a side file and renamed, so that the reader never sees half.
void WriteResult(const std::string& path, const std::string& text) {
    const std::string temp = path + ".part";
    // If the file cannot be opened nothing is written, and the reader reports that no result came.
    if (FILE* file = fopen(temp.c_str(), "w")) {
        fputs(text.c_str(), file);
        fclose(file);
        // A rename within one directory is atomic, so the final name appears with the whole text
        // behind it.
        rename(temp.c_str(), path.c_str());
    }
}

// RunChild waits for the first child only; the copy that child relaunches is a process of its own,
// so the parent learns its outcome by polling for the file, for at most 30 seconds.
std::string WaitForResult(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return "no result";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TestSupport::ReadFileText(path);
}

// What the relaunched copy finds: none of the secrets on its command line,
// each of them in its slot, and the channel gone. The report names no
// secret.
std::string CheckRelaunchedCopy() {
    std::string report;
    const std::string cmdline = ReadProcCmdline();
    // Looks for the switch names, the starts of the three secrets and any asterisk: a mask passed
    // on would be wrong too, as the copy would take it for the value. This is read before
    // ParamInit, which could itself mask something.
    for (const char* word : {"-password", "-token", "Pw7-", "Tk7-", "Tp7-", "*"}) {
        if (cmdline.find(word) != std::string::npos)
            report += std::string("command line holds '") + word + "'; ";
    }
    ParamResetForTest(nullptr, s_realArgc, s_realArgv);
    ParamInit();
    if (std::u16string(ParamGetString(PARAM_STRING_EMAIL)) != u"a@b")
        report += "email lost; ";
    // In the order of CHILD_SECRETS, which is indexed alongside.
    const uint32_t ids[] = {PARAM_STRING_PASSWORD, PARAM_STRING_TOKEN, PARAM_STRING_TOKENPASSWORD};
    for (size_t i = 0; i < arrsize(ids); ++i) {
        wchar text[PARAM_STRING_CHARS];
        ParamCopySecret(ids[i], text, PARAM_STRING_CHARS);
        if (std::u16string(text) != CHILD_SECRETS[i].utf16)
            report += "secret " + std::to_string(i) + " not handed over; ";
    }
    // The handed login token and its password are sealed as the command
    // line's would be.
    for (uint32_t id : {PARAM_STRING_TOKEN, PARAM_STRING_TOKENPASSWORD}) {
        if (!ParamIsSealed(id))
            report += "secret " + std::to_string(id) + " handed over but not sealed; ";
    }
    // F_GETFD fails with -1 on a closed descriptor, so any other answer means the channel is still
    // open.
    if (fcntl(LAUNCH_SECRETS_FD, F_GETFD) != -1)
        report += "channel left open; ";
    // A variable left in place would be inherited by every program this one starts.
    if (getenv(LAUNCH_SECRETS_ENV))
        report += "channel still named; ";
    return report.empty() ? "ok" : report;
}

// Runs in a child started by RelaunchHandsTheSecretsOverPrivately, and then
// in the copy it relaunches at exit.
TEST(ParamProcessTest, ChildRelaunchesItself) {
    if (!getenv("VL_PARAM_CHILD"))
        GTEST_SKIP() << "runs as a child of RelaunchHandsTheSecretsOverPrivately";
    const char* result = getenv("VL_PARAM_RESULT");
    ASSERT_NE(result, nullptr);
    // One test plays two parts. The copy inherits the filter and the marker and so lands in the
    // same test, and only this variable tells it that it is the relaunched one.
    if (getenv(LAUNCH_SECRETS_ENV)) {
        WriteResult(result, CheckRelaunchedCopy());
        fflush(nullptr);
        // Leaves without returning to the test, so the copy does not go on to relaunch itself in
        // turn.
        _exit(0);
    }
    for (int i = 0; i < s_realArgc; ++i) {
        for (const ChildSecret& secret : CHILD_SECRETS) {
            if (s_realArgv[i] && std::string(s_realArgv[i]) == std::string(secret.units, secret.placeholder))
                memcpy(s_realArgv[i], secret.utf8, secret.units);
        }
    }
    ParamResetForTest(nullptr, s_realArgc, s_realArgv);
    ParamInit();
    ParamProtectPassword();
    // Called once the secrets are sealed; the checks that follow show that arranging the relaunch
    // neither opens the slots nor leaves a readable copy.
    ParamRelaunchAtExit();
    ASSERT_EQ(ParamIsSealed(PARAM_STRING_PASSWORD), 1);
    const std::string cmdline = ReadProcCmdline();
    for (const ChildSecret& secret : CHILD_SECRETS) {
        ASSERT_EQ(cmdline.find(secret.utf8), std::string::npos) << secret.utf8;
        ASSERT_EQ(std::u16string(CmdLineGet()).find(secret.utf16), std::u16string::npos) << secret.utf8;
        ASSERT_EQ(TestSupport::CountInWritableMemory(secret.utf8, secret.units), 0u) << secret.utf8;
        ASSERT_EQ(TestSupport::CountInWritableMemory(secret.utf16, secret.units * sizeof(char16_t)), 0u)
            << secret.utf8;
    }
    // The other children leave by _exit, but this one needs exit, because _exit would skip the
    // work registered for the end of the process.
    fflush(nullptr);
    // The relaunch happens as the process exits.
    exit(PARAM_CHILD_PASSED);
}

TEST(ParamProcessTest, RelaunchHandsTheSecretsOverPrivately) {
    TestSupport::CTempDir dir;
    const std::string result = dir.File("relaunched");
    std::vector<std::string> args = {"-email", "a@b"};
    const char* names[] = {"-password", "-token", "-tokenpassword"};
    for (size_t i = 0; i < arrsize(CHILD_SECRETS); ++i) {
        args.push_back(names[i]);
        args.push_back(std::string(CHILD_SECRETS[i].units, CHILD_SECRETS[i].placeholder));
    }
    // The result path travels in the environment, since an extra argument would end the parse, and
    // it reaches the copy the same way.
    EXPECT_EQ(RunChild("ChildRelaunchesItself", args, {"VL_PARAM_RESULT=" + result}), PARAM_CHILD_PASSED);
    // A status of 42 says only that the first child got to its end; whether the secrets arrived is
    // known from this text.
    EXPECT_EQ(WaitForResult(result), "ok");
}

}  // namespace
