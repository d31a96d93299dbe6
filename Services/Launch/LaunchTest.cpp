#include "Services/Launch/Launch.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/OwnArguments.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// The test program doubles as the launched program. Started with one of
// these first arguments it does its part before the tests' main and exits:
//   --launch-helper OUT ARGS...  writes the descriptors it inherited above
//                                stderr ("fds=N") and ARGS to OUT
//   --launch-at-exit OUT         launches itself as the helper at exit
//   --launch-now OUT             the same, started before it leaves
//                                through _exit
//   --launch-self OUT ARGS...    restarts itself at exit; the restarted
//                                copy writes ARGS to OUT
constexpr const char* LAUNCH_SELF_ENV = "VL_LAUNCH_SELF_RESTARTED";

using TestSupport::OwnArguments;

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

int CountInheritedDescriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    const int own = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        const int fd = atoi(entry->d_name);
        count += entry->d_name[0] != '.' && fd > 2 && fd != own;
    }
    closedir(dir);
    return count;
}

// Written to a side file and renamed, so that the reader never sees half.
void WriteResult(const std::string& out, const std::vector<std::string>& args, size_t first) {
    const std::string temp = out + ".part";
    const int inherited = CountInheritedDescriptors();
    {
        std::ofstream file(temp, std::ios::binary);
        file << "fds=" << inherited << '\0';
        for (size_t i = first; i < args.size(); ++i)
            file << args[i] << '\0';
    }
    rename(temp.c_str(), out.c_str());
}

struct CHelperMode {
    CHelperMode() {
        const std::vector<std::string> args = OwnArguments();
        if (args.size() < 3)
            return;
        const std::string& mode = args[1];
        const std::string& out = args[2];
        if (mode == "--launch-helper") {
            WriteResult(out, args, 3);
            _exit(0);
        }
        if (mode == "--launch-at-exit") {
            wchar program[LAUNCH_MAX_CHARS];
            ExeGetModulePath(LAUNCH_MAX_CHARS, program);
            const std::u16string line = u"helper --launch-helper " + Widen(out) + u" \"at exit\" two";
            LaunchApplicationAtExit(program, line.c_str());
            exit(0);
        }
        if (mode == "--launch-now") {
            wchar program[LAUNCH_MAX_CHARS];
            ExeGetModulePath(LAUNCH_MAX_CHARS, program);
            const std::u16string line = u"helper --launch-helper " + Widen(out) + u" now";
            LaunchApplicationAtExit(program, line.c_str());
            LaunchAtExitNow();
            // Leaves without the exit handlers.
            _exit(0);
        }
        if (mode == "--launch-self") {
            if (getenv(LAUNCH_SELF_ENV)) {
                WriteResult(out, args, 3);
                _exit(0);
            }
            setenv(LAUNCH_SELF_ENV, "1", 1);
            LaunchSelfAtExit();
            exit(0);
        }
    }
} s_helperMode;

std::u16string Program() {
    wchar program[LAUNCH_MAX_CHARS];
    ExeGetModulePath(LAUNCH_MAX_CHARS, program);
    return program;
}

// The fields of a result file once it appears; empty after the time-out.
std::vector<std::string> WaitForResult(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TestSupport::SplitAtNul(TestSupport::ReadFileText(path));
}

using F = std::vector<std::string>;

TEST(Launch, ArgumentsArriveAsWritten) {
    TestSupport::CTempDir dir;
    const std::string out = dir.File("args");
    // A descriptor open without close-on-exec is not passed on.
    const int leaked = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(leaked, 0);
    const std::u16string line = u"helper --launch-helper " + Widen(out) +
                                u" \"a b\" \"say \\\"hi\\\"\" back\\slash \"\" semi;colon $HOME `x` *";
    EXPECT_EQ(LaunchApplication(Program().c_str(), line.c_str()), 1);
    EXPECT_EQ(WaitForResult(out), (F{"fds=0", "a b", "say \"hi\"", "back\\slash", "", "semi;colon", "$HOME", "`x`",
                                     "*"}));
    close(leaked);
}

TEST(Launch, FailureIsLoggedAndReported) {
    TestSupport::CLogLines log;
    EXPECT_EQ(LaunchApplication(u"/nonexistent/program", u"program a"), 0);
    EXPECT_EQ(log.Texts(LOG_ERROR),
              std::vector<std::u16string>{u"LaunchApplication failed for /nonexistent/program with error 2 (program a)"});
}

// From the exit handler, or started at once by a process that then leaves
// without its exit handlers.
TEST(Launch, AtExitLaunchRunsWhenTheProcessEnds) {
    const struct {
        const char* mode;
        F expected;
    } cases[] = {
        {"--launch-at-exit", {"fds=0", "at exit", "two"}},
        {"--launch-now", {"fds=0", "now"}},
    };
    for (const auto& c : cases) {
        TestSupport::CTempDir dir;
        const std::string out = dir.File("args");
        const std::u16string line = u"x " + Widen(c.mode) + u" " + Widen(out);
        ASSERT_EQ(LaunchApplication(Program().c_str(), line.c_str()), 1);
        EXPECT_EQ(WaitForResult(out), c.expected) << c.mode;
    }
}

TEST(Launch, SelfRestartKeepsTheArguments) {
    TestSupport::CTempDir dir;
    const std::string out = dir.File("args");
    const std::u16string line = u"x --launch-self " + Widen(out) + u" \"x y\" \"q\\\"uote\" plain";
    ASSERT_EQ(LaunchApplication(Program().c_str(), line.c_str()), 1);
    EXPECT_EQ(WaitForResult(out), (F{"fds=0", "x y", "q\"uote", "plain"}));
}

// The secrets channel is taken only from a launcher's memory file: another
// descriptor of that number stays open and untouched, and the channel is
// named once.
TEST(Launch, SecretsAreTakenOnlyFromALaunchersChannel) {
    TestSupport::CTempDir dir;
    const std::string path = dir.File("plain");
    { std::ofstream(path) << "not secrets"; }
    const int plain = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(plain, 0);
    const int moved = dup2(plain, 5);
    ASSERT_EQ(moved, 5);
    setenv(LAUNCH_SECRETS_ENV, "5", 1);
    TestSupport::CLogLines log;
    char out[64];
    EXPECT_EQ(LaunchTakeSecrets(out, sizeof(out)), 0u);
    EXPECT_EQ(getenv(LAUNCH_SECRETS_ENV), nullptr);
    EXPECT_NE(fcntl(5, F_GETFD), -1);
    EXPECT_EQ(log.Texts(LOG_ERROR).size(), 1u);
    EXPECT_EQ(LaunchTakeSecrets(out, sizeof(out)), 0u);
    EXPECT_EQ(log.Texts(LOG_ERROR).size(), 1u);
    close(5);
    close(plain);
}

TEST(StrListNext, WalksZeroSeparatedStrings) {
    static const wchar list[] = u"first\0second\0tail";
    const wchar* end = list + 17;  // "tail" has no terminator before end
    const wchar* cursor = list;
    EXPECT_EQ(std::u16string(StrListNext(cursor, end)), u"first");
    EXPECT_EQ(std::u16string(StrListNext(cursor, end)), u"second");
    const wchar* before = cursor;
    EXPECT_EQ(StrListNext(cursor, end), nullptr);
    EXPECT_EQ(cursor, before);
    EXPECT_EQ(StrListNext(cursor, cursor), nullptr);
}

}  // namespace
