#include "Core/Platform/Common/CmdLine.h"

#include "Core/Collections/Array.h"
#include "Tests/Support/OwnArguments.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    std::vector<std::string> argv = {"/proc/self/exe", "--gtest_filter=CmdLine.DISABLED_ChildPrintsItsArguments",
                                     "--gtest_also_run_disabled_tests"};
    argv.insert(argv.end(), given.begin(), given.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ASSERT_EQ(spawned, 0);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;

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

}  // namespace
