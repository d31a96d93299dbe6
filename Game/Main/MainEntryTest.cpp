// The program's entry run in a child of this test program, as the client
// runs it: a restart ordered while the client runs starts the program
// again as the process leaves.

#include "Game/Main/MainEntry.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/Patch/Patch.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Tests/Support/OwnArguments.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Names the folder of a child's marks.
constexpr const char* ENTRY_CHILD_ENV = "VL_MAIN_ENTRY_CHILD";
constexpr int ENTRY_CLIENT_RESULT = 7;

bool s_quitSeen = false;

void OnQuit(const EventInfo*, const void*) {
    s_quitSeen = true;
}

void NoTimer(uint32_t, float) {
}
void NoTimerDestroy(uint32_t) {
}

// The folder of the patch lock in a child.
std::string s_lockFolder;

// True when some process holds the patch lock (a file of that name in the
// folder, locked).
bool PatchLockHeld() {
    DIR* dir = opendir(s_lockFolder.c_str());
    if (!dir)
        return false;
    bool held = false;
    while (const dirent* entry = readdir(dir)) {
        if (strncmp(entry->d_name, "HB-Mutex-OsPatch-", 17) != 0)
            continue;
        const int fd = open((s_lockFolder + "/" + entry->d_name).c_str(), O_RDWR | O_CLOEXEC);
        held = held || (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK);
        if (fd >= 0)
            close(fd);
    }
    closedir(dir);
    return held;
}

// The client as far as the restart goes: the launch parameters and the
// preferences, then the game server's relaunch order on the client
// thread's context. The order holds the patch lock (the restarted copy
// waits for it) and ends the client.
int RelaunchingClient() {
    PatchSetLockFolder(s_lockFolder.c_str());
    ParamInit();
    PrefContextSetTimerHooks(NoTimer, NoTimerDestroy);
    PrefInit();
    Event::CContext* context = EventContextCreate(nullptr, 0, nullptr);
    PropContext* previous = PropContextGet();
    PropContextSet(context->m_prop);
    EventRegister(EVENT_QUIT, OnQuit, 0);
    MissionClient::MissionHost()->Relaunch();
    const bool locked = PatchLockHeld();
    // Its context ends on the quit.
    bool ended = false;
    for (int pass = 0; pass < 10000 && !ended; ++pass)
        ended = !EventContextFrame(TimeGetMs(), context);
    if (!ended) {
        EventUnregister(EVENT_QUIT, OnQuit);
        PropContextDestroy(context->m_prop);
    }
    PropContextSet(previous);
    PrefContextDestroy();
    if (!locked)
        return 2;
    return s_quitSeen ? ENTRY_CLIENT_RESULT : 1;
}

void WriteMark(const std::string& path) {
    if (FILE* file = fopen(path.c_str(), "w"))
        fclose(file);
}

// Entries of a /proc/self folder (threads or open files).
uint32_t ProcEntries(const char* folder) {
    DIR* dir = opendir(folder);
    if (!dir)
        return 0;
    uint32_t count = 0;
    while (const dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

// The program's whole start-up, as main runs it: it starts no thread and
// leaves no file open.
TEST(MainEntry, StartUpStartsNoThreadAndKeepsNoFileOpen) {
    EXPECT_EXIT(
        {
            const uint32_t threads = ProcEntries("/proc/self/task");
            // The folder's own handle is open while it is read; it counts
            // the same both times.
            const uint32_t files = ProcEntries("/proc/self/fd");
            StartupRun();
            const bool ok = StartupTable()->HasRun() && ProcEntries("/proc/self/task") == threads &&
                            ProcEntries("/proc/self/fd") == files;
            if (!ok)
                fprintf(stderr, "threads %u -> %u, files %u -> %u\n", threads, ProcEntries("/proc/self/task"),
                        files, ProcEntries("/proc/self/fd"));
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

constexpr uint32_t FILLED_SLOTS[] = {0,  1,  3,  4,  5,  9,  10, 11, 13, 14, 15, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29,
                                     30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 43, 45, 46, 47, 52, 53, 56, 57};
constexpr uint32_t EMPTY_SLOTS[] = {2, 6, 7, 8, 12, 17, 26, 41, 44, 48, 49, 50, 51, 54, 55, 58};
// Slots 16 (combat) and 18 (content) are in neither list: those modules keep
// their state outside the slot table.

// After the program's start-up a new interactive context holds a module
// context in every slot whose module registers one, and nothing in the slots
// no module owns.
TEST(MainEntry, StartUpRegistersTheModuleSlots) {
    EXPECT_EXIT(
        {
            StartupRun();
            // The modules' contexts read the launch parameters and preferences.
            ParamInit();
            PrefContextSetTimerHooks(NoTimer, NoTimerDestroy);
            PrefInit();
            PropContext* context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
            bool ok = true;
            for (uint32_t slot : FILLED_SLOTS) {
                if (!context->slot[slot]) {
                    fprintf(stderr, "slot %u empty\n", slot);
                    ok = false;
                }
            }
            for (uint32_t slot : EMPTY_SLOTS) {
                if (context->slot[slot]) {
                    fprintf(stderr, "slot %u filled\n", slot);
                    ok = false;
                }
            }
            ok = ok && context->slot[PROP_SLOT_NON_INTERACTIVE] == nullptr;
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Runs in a child of ARelaunchOrderStartsTheProgramAgainAsItLeaves; the
// restarted copy (same arguments and environment) runs it again.
TEST(MainEntryProcess, Child) {
    const char* folder = getenv(ENTRY_CHILD_ENV);
    if (!folder)
        GTEST_SKIP() << "runs as a child of ARelaunchOrderStartsTheProgramAgainAsItLeaves";
    const std::string first = std::string(folder) + "/first";
    if (access(first.c_str(), F_OK) == 0) {
        WriteMark(std::string(folder) + "/restarted");
        _exit(0);
    }
    // Only the copy that makes the first mark goes on: a copy started after
    // the folder went (its parent gave up) restarts nothing.
    const int mark = open(first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mark < 0)
        _exit(3);
    close(mark);
    s_lockFolder = folder;
    std::vector<std::string> args = TestSupport::OwnArguments();
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // As main returns.
    exit(MainRunProgram(static_cast<int>(args.size()), argv.data(), RelaunchingClient));
}

TEST(MainEntry, ARelaunchOrderStartsTheProgramAgainAsItLeaves) {
    TestSupport::CTempDir dir;
    std::string self(4096, 0);
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(length, 0);
    self.resize(static_cast<size_t>(length));

    std::vector<std::string> env = {std::string(ENTRY_CHILD_ENV) + "=" + dir.Path(),
                                    "GTEST_FILTER=MainEntryProcess.Child", "HOME=" + dir.Path(),
                                    "XDG_DATA_HOME=" + dir.File("data"), "XDG_CONFIG_HOME=" + dir.File("config")};
    for (char** e = environ; *e; ++e) {
        static const char* const replaced[] = {"GTEST_", "HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", ENTRY_CHILD_ENV};
        bool skip = false;
        for (const char* prefix : replaced)
            skip = skip || strncmp(*e, prefix, strlen(prefix)) == 0;
        if (!skip)
            env.push_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {self.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), ENTRY_CLIENT_RESULT);

    // The restarted copy outlives its parent: wait for its mark.
    const std::string restarted = dir.File("restarted");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (access(restarted.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(access(restarted.c_str(), F_OK), 0) << "the program was not started again";
}

}  // namespace
