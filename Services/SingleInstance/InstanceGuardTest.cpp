/*
 * Tests the guard with real lock files and sockets in temporary folders, and the ShellOpen calls
 * with a recording launcher. A rival instance is either a second InstanceGuardAcquire in the same
 * process or this program started again by StartHolder, which CHolderMode turns into a holder
 * before main runs. SetUp points the guard at the test's folders and a short wait; TearDown stops
 * the holder, drops the guards and puts the settings back.
 */
#include "Services/SingleInstance/SingleInstance.h"

#include "Core/Platform/Common/Log.h"
#include "Kits/Window/ShellLaunch.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/OwnArguments.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using TestSupport::ListFolder;
using TestSupport::OwnArguments;

int AlwaysFound(const char*) {
    return 1;
}
int NeverFound(const char*) {
    return 0;
}

// The test program doubles as another instance. Started as
//   --instance-holder TITLE MARKER found|hidden
// it takes the guard for TITLE, answers raise requests for it as found or
// not, writes its result to MARKER and waits to be killed.
struct CHolderMode {
    // Runs during static initialization at every start of the program. Without the five expected
    // arguments it returns and the tests run as usual; with them it never returns, so no test runs
    // in the holder.
    CHolderMode() {
        const std::vector<std::string> args = OwnArguments();
        if (args.size() != 5 || args[1] != "--instance-holder")
            return;
        InstanceGuardSetRaiseHandler(args[4] == "found" ? AlwaysFound : NeverFound);
        int notFound = -1;
        const int result = InstanceGuardAcquire(args[2].c_str(), &notFound);
        {
            std::ofstream out(args[3] + ".part");
            out << result << ' ' << notFound;
        }
        // The rename makes the result appear whole, so StartHolder cannot read a half-written
        // marker.
        rename((args[3] + ".part").c_str(), args[3].c_str());
        for (;;)
            pause();
    }
} s_holderMode;

std::mutex s_raisedMutex;
std::vector<std::string> s_raised;
// Runs on the guard's listener thread, hence the mutex.
int FoundWhenAsked(const char* title) {
    std::lock_guard<std::mutex> lock(s_raisedMutex);
    s_raised.emplace_back(title);
    return 1;
}

class InstanceGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        // Keeps unset apart from empty, since TearDown must then remove the variable and not set
        // it to "".
        m_hadRuntime = runtime != nullptr;
        m_savedRuntime = runtime ? runtime : "";
        // IsPrivateFolder turns down any group or other access, so the mode is set here and not
        // left to CTempDir.
        chmod(m_runtime.Path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
        InstanceGuardSetFallbackBaseForTest(m_fallback.Path().c_str());
        InstanceGuardSetWaitForTest(2000);
        InstanceGuardSetRaiseHandler(nullptr);
        s_raised.clear();
        m_log.Clear();
    }
    void TearDown() override {
        StopHolder();
        // Ends the listener thread before its handler is taken away, and removes the socket while
        // the test's folders still exist.
        InstanceGuardResetForTest();
        InstanceGuardSetRaiseHandler(nullptr);
        InstanceGuardSetWaitForTest(60000);
        InstanceGuardSetFallbackBaseForTest(nullptr);
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_savedRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    // Another instance holding the title; returns once it holds it.
    void StartHolder(const std::string& title, bool found) {
        const std::string marker = m_runtime.File("holder-result");
        // A marker from an earlier holder in the same test would be read at once as this one's
        // result.
        unlink(marker.c_str());
        char self[] = "/proc/self/exe";
        std::string arg1 = "--instance-holder", arg2 = title, arg3 = marker, arg4 = found ? "found" : "hidden";
        char* argv[] = {self, arg1.data(), arg2.data(), arg3.data(), arg4.data(), nullptr};
        ASSERT_EQ(posix_spawn(&m_holder, self, nullptr, nullptr, argv, environ), 0);
        std::string result;
        for (int i = 0; i < 1000 && (result = TestSupport::ReadFileText(marker)).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The holder got 0 and its notFound was left at -1. An ASSERT leaves only this function,
        // so the calling test goes on after a failure.
        ASSERT_EQ(result, "0 -1");
    }
    void StopHolder() {
        if (m_holder > 0) {
            // SIGKILL also ends a holder stopped with SIGSTOP, and gives it no chance to clean up,
            // so its socket file stays behind.
            kill(m_holder, SIGKILL);
            waitpid(m_holder, nullptr, 0);
            // Makes a second call, such as the one from TearDown, do nothing.
            m_holder = 0;
        }
    }
    bool Logged(const std::string& text) const { return m_log.Has(text, LOG_ERROR); }

    TestSupport::CLogLines m_log;
    TestSupport::CTempDir m_runtime;
    TestSupport::CTempDir m_fallback;
    pid_t m_holder = 0;
    bool m_hadRuntime = false;
    std::string m_savedRuntime;
};

uint32_t MsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

TEST_F(InstanceGuardTest, TheSecondInstanceRaisesTheFirstOnesWindow) {
    InstanceGuardSetRaiseHandler(FoundWhenAsked);
    int notFound = -1;
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 0);
    EXPECT_EQ(notFound, -1);
    // Another title is another guard.
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo Setup", &notFound), 0);

    // The same process, yet a new open of the lock file, which flock treats as another holder. The
    // request goes through the socket to this process's own listener thread.
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 1);
    EXPECT_EQ(notFound, 0);
    EXPECT_EQ(s_raised, std::vector<std::string>{"Velgrimmar 2 Demo"});

    // The lock and the socket live in the private folder.
    int locks = 0, sockets = 0;
    for (const std::string& name : ListFolder(m_runtime.Path())) {
        // Both titles share their first 16 characters, and spaces become '_', so only the hash
        // tells their files apart.
        EXPECT_EQ(name.rfind("HB-Mutex-Window-Velgrimmar_2_Dem", 0), 0u) << name;
        locks += name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0;
        sockets += name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0;
    }
    EXPECT_EQ(locks, 2);
    EXPECT_EQ(sockets, 2);
}

TEST_F(InstanceGuardTest, AnotherProcessHoldingTheTitleIsFoundAndRaised) {
    StartHolder("Velgrimmar 2 Demo", true);
    int notFound = -1;
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 1);
    EXPECT_EQ(notFound, 0);
}

TEST_F(InstanceGuardTest, WithoutAWindowTheSecondGivesUpAfterTheWait) {
    InstanceGuardSetRaiseHandler(NeverFound);
    int notFound = -1;
    ASSERT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 0);
    InstanceGuardSetWaitForTest(700);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 1);
    EXPECT_EQ(notFound, 1);
    // Ten milliseconds below the wait, as slack for rounding in the time readings.
    EXPECT_GE(MsSince(start), 690u);
}

TEST_F(InstanceGuardTest, WhenTheHolderEndsAbnormallyTheWaiterTakesOver) {
    struct Case {
        bool stopped;  // the holder hangs and answers nothing
        uint32_t killMs;
    };
    for (const Case c : {Case{false, 400}, Case{true, 500}}) {
        StartHolder("Velgrimmar 2 Demo Setup", false);
        // A stopped holder keeps the lock, and its socket still takes connections into the
        // backlog, so the asker connects and gets no reply.
        if (c.stopped)
            kill(m_holder, SIGSTOP);
        InstanceGuardSetWaitForTest(20000);
        std::thread killer([this, c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.killMs));
            StopHolder();
        });
        int notFound = -1;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo Setup", &notFound), 0);
        const uint32_t spent = MsSince(start);
        EXPECT_GE(spent, c.killMs - 10);
        // Well under the 20 second wait, which shows that the freed lock ended the call and not
        // the timeout.
        EXPECT_LT(spent, 10000u);
        // The killer thread changes m_holder, so it must be done before the next StartHolder or
        // TearDown uses it.
        killer.join();

        // This process holds it now and answers.
        InstanceGuardSetRaiseHandler(FoundWhenAsked);
        EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo Setup", &notFound), 1);
        EXPECT_EQ(notFound, 0);
        InstanceGuardSetRaiseHandler(nullptr);
        // Frees the title; otherwise the holder of the next case could not take it and StartHolder
        // would fail.
        InstanceGuardResetForTest();
    }
}

TEST_F(InstanceGuardTest, OnlyAPrivateFolderOfThisUserIsUsed) {
    // A runtime folder others may enter is passed over for the fallback.
    chmod(m_runtime.Path().c_str(), 0755);
    int notFound = -1;
    ASSERT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 0);
    const std::string fallback = m_fallback.File("VlmDemo-" + std::to_string(geteuid()));
    struct stat st;
    ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ListFolder(fallback).size(), 2u);
    EXPECT_TRUE(ListFolder(m_runtime.Path()).empty());
    InstanceGuardResetForTest();

    // A fallback folder open to others, or a link, is refused.
    unsetenv("XDG_RUNTIME_DIR");
    chmod(fallback.c_str(), 0777);
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 1);
    EXPECT_EQ(notFound, 1);
    EXPECT_TRUE(Logged("is not a private folder of this user"));

    TestSupport::CTempDir elsewhere;
    // The link's target would pass the check by itself, so only the link can be the reason for the
    // refusal.
    chmod(elsewhere.Path().c_str(), 0700);
    std::filesystem::remove_all(fallback);
    ASSERT_EQ(symlink(elsewhere.Path().c_str(), fallback.c_str()), 0);
    notFound = -1;
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 1);
    EXPECT_EQ(notFound, 1);
    EXPECT_TRUE(ListFolder(elsewhere.Path()).empty());
}

TEST_F(InstanceGuardTest, AFolderOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder of another user";
    unsetenv("XDG_RUNTIME_DIR");
    const std::string fallback = m_fallback.File("VlmDemo-" + std::to_string(geteuid()));
    ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0);
    // The mode stays 0700, so the owner is the only thing that can fail: 4242 is not the effective
    // user 0.
    ASSERT_EQ(chown(fallback.c_str(), 4242, 4242), 0);
    int notFound = -1;
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 1);
    EXPECT_EQ(notFound, 1);
    EXPECT_TRUE(ListFolder(fallback).empty());
}

TEST_F(InstanceGuardTest, ALockFileThatCannotBeOpenedLeavesTheTitleUntaken) {
    int notFound = -1;
    ASSERT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 0);
    // Removes the socket but leaves the lock file, whose name the test then looks up instead of
    // working out the hash.
    InstanceGuardResetForTest();
    std::string lockName;
    for (const std::string& name : ListFolder(m_runtime.Path())) {
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0)
            lockName = name;
    }
    ASSERT_FALSE(lockName.empty());
    const std::string lockPath = m_runtime.File(lockName);
    ASSERT_EQ(unlink(lockPath.c_str()), 0);
    // A directory cannot be opened for writing, even by root, so both opens in
    // InstanceGuardAcquire fail and each logs its own error.
    ASSERT_EQ(mkdir(lockPath.c_str(), 0700), 0);

    notFound = -1;
    EXPECT_EQ(InstanceGuardAcquire("Velgrimmar 2 Demo", &notFound), 1);
    EXPECT_EQ(notFound, 1);
    EXPECT_TRUE(Logged("CreateMutexA() failed with GetLastError()"));
    EXPECT_TRUE(Logged("OpenMutexA() failed with GetLastError()"));
}

TEST_F(InstanceGuardTest, TitlesOfAnyTextAndLengthWork) {
    InstanceGuardSetRaiseHandler(FoundWhenAsked);
    const std::string longTitle(300, 'x');
    // Three guards are held at once, within the four slots; a fifth title would get no listener.
    for (const std::string& title : {std::string("../../etc/passwd"), std::string("a b/c\\d*?"), longTitle}) {
        int notFound = -1;
        EXPECT_EQ(InstanceGuardAcquire(title.c_str(), &notFound), 0) << title;
        EXPECT_EQ(InstanceGuardAcquire(title.c_str(), &notFound), 1) << title;
        EXPECT_EQ(notFound, 0) << title;
    }
    // Titles are compared on their first 255 characters.
    ASSERT_EQ(s_raised.size(), 3u);
    EXPECT_EQ(s_raised[2], std::string(255, 'x'));
    for (const std::string& name : ListFolder(m_runtime.Path()))
        EXPECT_EQ(name.find('/'), std::string::npos);
}

std::vector<std::string> s_launches;
// Starts nothing: it notes the target, which is argv[1], and reports success.
int RecordingLauncher(const char* const* argv) {
    s_launches.emplace_back(argv[1]);
    return 1;
}

TEST(ShellOpenTest, TargetsGoToTheOpener) {
    s_launches.clear();
    WindowSetShellLauncher(RecordingLauncher);
    EXPECT_EQ(ShellOpen("/home/user/Vl.log"), 1);
    EXPECT_EQ(ShellOpen(u"https://example.org/\u00e9"), 1);
    // Refused without reaching the launcher, so the list checked below has just two entries.
    EXPECT_EQ(ShellOpen(u"-x"), 0);
    WindowSetShellLauncher(nullptr);
    // U+00E9 becomes the two UTF-8 bytes C3 A9.
    EXPECT_EQ(s_launches, (std::vector<std::string>{"/home/user/Vl.log", "https://example.org/\xc3\xa9"}));
    EXPECT_EQ(StsBuildId(), 13373u);
    EXPECT_EQ(StsProgramId(), 104u);
}

}  // namespace
