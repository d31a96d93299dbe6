#include "Core/Platform/Common/CmdLine.h"

#include "Core/Collections/Array.h"
#include "Tests/Support/MemoryScan.h"
#include "Tests/Support/OwnArguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> Split(const char16_t* line) {
    TStrArray8 buffer;
    const uint32_t count = CmdLineSplit(line, &buffer);
    std::vector<std::string> args;
    for (uint32_t i = 0, offset = 0; i < count; ++i) {
        args.emplace_back(buffer.Ptr() + offset);
        offset += static_cast<uint32_t>(args.back().size()) + 1;
    }
    EXPECT_EQ(args.size(), count);
    return args;
}

using A = std::vector<std::string>;

TEST(CmdLine, SplitFollowsTheWindowsRules) {
    struct Case {
        const char16_t* line;
        A args;
    } cases[] = {
        {u"", {}},
        {u"prog", {"prog"}},
        {u"prog a  b\tc", {"prog", "a", "b", "c"}},
        {u"\"C:\\Program Files\\x.exe\" arg", {"C:\\Program Files\\x.exe", "arg"}},
        {u"C:\\dir\\x.exe a\\b", {"C:\\dir\\x.exe", "a\\b"}},
        {u"p \"a b\" c", {"p", "a b", "c"}},
        {u"p \"\"", {"p", ""}},
        {u"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {u"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {u"p \\\"x\\\"", {"p", "\"x\""}},
        {u"p \"a\"\"b\"", {"p", "a\"b"}},
        {u"p \"unterminated arg", {"p", "unterminated arg"}},
        {u"p trailing\\", {"p", "trailing\\"}},
        {u"p caf\u00e9 \U0001F600", {"p", "caf\xc3\xa9", "\xf0\x9f\x98\x80"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.line), c.args) << static_cast<int>(&c - cases);
    TStrArray8 buffer;
    EXPECT_EQ(CmdLineSplit(nullptr, &buffer), 0u);
}

TEST(CmdLine, ProcessCommandLineSplitsBackIntoTheArguments) {
    const A expected = TestSupport::OwnArguments();
    const wchar* line = CmdLineGet();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line, CmdLineGet());
    EXPECT_EQ(Split(line), expected);
}

// Starts this program with the test of that name (disabled, so that only a
// child runs it) and the extra arguments; false when it did not end well.
// Its standard output goes to output.
bool RunChild(const char* test, const std::vector<std::string>& extra, std::string* output) {
    std::vector<std::string> argv = {"/proc/self/exe", std::string("--gtest_filter=CmdLine.") + test,
                                     "--gtest_also_run_disabled_tests"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof(buffer))) > 0;)
        output->append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Run in a child started with chosen argument bytes: prints the arguments
// the command line splits back into, one per line.
TEST(CmdLine, DISABLED_ChildPrintsItsArguments) {
    for (const std::string& arg : Split(CmdLineGet())) {
        printf("ARG ");
        for (const char ch : arg)
            printf("%02x", static_cast<unsigned char>(ch));
        printf("\n");
    }
}

// Malformed and overlong UTF-8 becomes U+FFFD and never a character the
// command line treats specially (an overlong zero used to end it).
TEST(CmdLine, MalformedBytesBecomeReplacementCharacters) {
    const std::vector<std::string> given = {
        "-email=a@b.c", "\xc0\x80",         "-password=secret", "\xe0\x80\x80", "\xf0\x80\x80\x80",
        "\xc1\xbf",     "\xe0\x9f\xbf",     "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xed\xa0\x80",
        "a\x80z",       "\xc3",              "caf\xc3\xa9",      "-exit",
    };
    const std::string bad = "\xef\xbf\xbd";
    const std::vector<std::string> expected = {
        "-email=a@b.c", bad, "-password=secret", bad,           bad,    bad, bad, bad, bad, bad,
        "a" + bad + "z", bad, "caf\xc3\xa9",      "-exit",
    };
    std::string text;
    ASSERT_TRUE(RunChild("DISABLED_ChildPrintsItsArguments", given, &text)) << text;

    // The child's own arguments come first; ours follow them.
    std::vector<std::string> printed;
    for (size_t start = 0; (start = text.find("\nARG ", start)) != std::string::npos;) {
        start += 5;
        std::string arg;
        for (; start + 1 < text.size() && text[start] != '\n'; start += 2)
            arg += static_cast<char>(std::stoi(text.substr(start, 2), nullptr, 16));
        printed.push_back(arg);
    }
    const size_t first = 3;
    ASSERT_EQ(printed.size(), first + expected.size()) << text;
    EXPECT_EQ(std::vector<std::string>(printed.begin() + first, printed.end()), expected);
}

TEST(CmdLine, JoinedArgumentsSplitBack) {
    const A args = {"/opt/my games/vl", "plain", "two words", "", "say \"hi\"", "trail\\", "a\\\\\"b", "caf\xc3\xa9",
                    "tab\there"};
    std::string raw;
    for (const std::string& arg : args)
        raw += arg + '\0';
    wchar line[256];
    EXPECT_EQ(CmdLineJoin(raw.data(), static_cast<uint32_t>(raw.size()), line, 256), args.size());
    EXPECT_EQ(Split(line), args);
    // A program of quotes alone is an empty one, kept in its place.
    EXPECT_EQ(CmdLineJoin("\"\"\0-exit", 8, line, 256), 2u);
    EXPECT_EQ(Split(line), (A{"", "-exit"}));
    EXPECT_EQ(CmdLineJoin("\"\0", 2, line, 256), 1u);
    EXPECT_EQ(Split(line), (A{""}));
    // The last argument may lack its NUL; nothing gives an empty line.
    EXPECT_EQ(CmdLineJoin("vl\0-exit", 8, line, 256), 2u);
    EXPECT_EQ(Split(line), (A{"vl", "-exit"}));
    EXPECT_EQ(CmdLineJoin(nullptr, 0, line, 256), 0u);
    EXPECT_EQ(line[0], 0);
    // What does not fit is left out whole.
    EXPECT_EQ(CmdLineJoin("vl\0-email=a@b.c\0-exit", 23, line, 15), 1u);
    EXPECT_EQ(Split(line), (A{"vl"}));
}

// Written into the child's own argument memory over a placeholder of the
// same length: a literal, so that the child holds it nowhere else.
const char ARGUMENT_SECRET[] = "Kx9-raw-argument-secret";
const char16_t ARGUMENT_SECRET16[] = u"Kx9-raw-argument-secret";

int s_ownArgc;
char** s_ownArgv;
void CaptureArgs(int argc, char** argv, char**) {
    s_ownArgc = argc;
    s_ownArgv = argv;
}
__attribute__((section(".init_array"), used)) void (*s_captureArgs)(int, char**, char**) = CaptureArgs;

// Run in a child whose last argument is the placeholder: prints how many
// copies of the argument its memory holds once the command line is built.
TEST(CmdLine, DISABLED_ChildCountsCopiesOfItsLastArgument) {
    // The test framework took its own arguments out of argv: the placeholder
    // is the last one left.
    char* last = nullptr;
    for (int i = 0; i < s_ownArgc && s_ownArgv[i]; ++i)
        last = s_ownArgv[i];
    ASSERT_TRUE(last);
    ASSERT_EQ(strlen(last), sizeof(ARGUMENT_SECRET) - 1);
    memcpy(last, ARGUMENT_SECRET, sizeof(ARGUMENT_SECRET) - 1);
    // Looked for in place: a copy of the line would be one more.
    ASSERT_TRUE(StrStr(CmdLineGet(), ARGUMENT_SECRET16));
    printf("COPIES %zu %zu\n", TestSupport::CountInWritableMemory(ARGUMENT_SECRET, sizeof(ARGUMENT_SECRET) - 1),
           TestSupport::CountInWritableMemory(ARGUMENT_SECRET16, sizeof(ARGUMENT_SECRET16) - sizeof(char16_t)));
}

// The bytes the command line is built from are wiped: the arguments stay
// only where the system keeps them, and in the one command line.
TEST(CmdLine, RawArgumentsAreNotKept) {
    std::string text;
    ASSERT_TRUE(RunChild("DISABLED_ChildCountsCopiesOfItsLastArgument",
                         {std::string(sizeof(ARGUMENT_SECRET) - 1, 'p')}, &text))
        << text;
    EXPECT_NE(text.find("COPIES 1 1\n"), std::string::npos) << text;
}

}  // namespace
