/*
 * Runs real start-ups and shutdowns with a live timer thread and checks them through the public
 * accessors and the calls that fake components record. A fake component can refuse or block its
 * destroy queries, which holds a shutdown in a chosen step. The watchdog tests push a fake clock
 * forward and so need not wait two minutes. Because the application state is process-wide, the
 * fixture resets it before and after its tests. The deployment test depends on the program's own
 * path and therefore runs a copy of this binary as a child process.
 */
#include "Services/StsLib/StsApp.h"

#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Time.h"
#include "Services/StsLib/StsPort.h"
#include "Services/StsLib/StsTimer.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using TestSupport::WaitUntil;

using namespace std::chrono_literals;

// The components record on the timer thread while the test thread reads, hence the lock.
std::mutex s_eventsMutex;
std::vector<std::string> s_events;
void Record(const std::string& event) {
    std::lock_guard<std::mutex> lock(s_eventsMutex);
    s_events.push_back(event);
}
// Returns a copy made under the lock, so the caller can compare it while recording goes on.
std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(s_eventsMutex);
    return s_events;
}

// A component that logs its calls as "name.event". The two counts say how often the client and the
// server query refuse before they agree.
class CComponent : public IStsAppComponent {
public:
    CComponent(const char* name, int clientRefusals, int serverRefusals)
        : m_name(name), m_clientRefusals(clientRefusals), m_serverRefusals(serverRefusals) {}
    void Start() override { Record(m_name + ".start"); }
    void ClientStartCleanup() override { Record(m_name + ".clientCleanup"); }
    int ClientQueryDestroy() override {
        // Counted before the block is looked at, so a test can wait on this number to see that a
        // blocked component is still being polled. Blocked queries do not use up refusals.
        ++m_clientAsked;
        Record(m_name + ".clientQuery");
        if (m_blockClient.load())
            return 0;
        // With a count of 2 the answers are 0, 0 and then 1.
        return m_clientRefusals-- > 0 ? 0 : 1;
    }
    void ServerStartCleanup() override { Record(m_name + ".serverCleanup"); }
    int ServerQueryDestroy() override {
        Record(m_name + ".serverQuery");
        return m_serverRefusals-- > 0 ? 0 : 1;
    }

    std::string m_name;
    int m_clientRefusals;
    int m_serverRefusals;
    // Atomic, because the test thread reads or writes these while the timer thread is inside the
    // query.
    std::atomic<int> m_clientAsked{0};
    std::atomic<bool> m_blockClient{false};
};

class StsAppTest : public testing::Test {
protected:
    void SetUp() override {
        // Asserts that the timer service is stopped, so a test that calls StsAppStart must also
        // shut down before it ends.
        StsAppResetForTest();
        std::lock_guard<std::mutex> lock(s_eventsMutex);
        s_events.clear();
    }
    void TearDown() override {
        TimeSetTestClock(nullptr);
        // StsAppResetForTest leaves the handler in place, so it is removed here; otherwise the
        // next test would inherit it.
        StsAppSetWatchdogHandlerForTest(nullptr);
        StsAppResetForTest();
    }
};

TEST_F(StsAppTest, ConsoleAppWithoutComponentsStartsAndShutsDown) {
    StsAppInitConsole(u"PortalClient");
    EXPECT_EQ(APPMODE_CONSOLE_APPLICATION, StsAppGetMode());
    EXPECT_TRUE(StsTimerIsRunning());
    EXPECT_EQ(0u, StsAppWithConfigFiles());
    EXPECT_EQ(0u, StsAppWithListeners());
    EXPECT_EQ(0u, StsAppWithPorts());
    EXPECT_NE(0, StsAppGetProductName()[0]);
    EXPECT_EQ(static_cast<uint32_t>(getpid()), StsAppGetProcessId());
    EXPECT_EQ(1u, StsAppGetAppIndex());
    EXPECT_EQ(1u, StsAppGetStackIndex());
    // Zero passes the accessor's assertion here because the console mode has no ports.
    EXPECT_EQ(0u, StsAppGetPort());
    EXPECT_EQ(0u, StsAppGetDeployment());
    EXPECT_EQ(0u, StsAppGetProductType());
    // Seconds since 2001: any time after 2020 is well above this.
    EXPECT_GT(StsAppGetEpoch(), 600000000u);
    NetAddress local;
    StsAppGetLocalAddress(&local);
    // Holds on a host without a network too, since start-up then falls back to the loopback
    // address.
    EXPECT_FALSE(AddressIsEmpty(&local));
    // The client reads no configuration: every port has the defaults.
    StsPortSettings settings;
    StsPortGetSettings(6112, &settings);
    EXPECT_EQ(0xFFFFu, settings.connectSendBufferBytes);
    EXPECT_EQ(0xFFFFu, settings.connectRecvBufferBytes);
    EXPECT_EQ(0u, settings.connectNagle);

    StsAppShutdownConsole();
    EXPECT_FALSE(StsTimerIsRunning());
}

TEST_F(StsAppTest, ComponentsStartInOrderAndCleanUpLastFirst) {
    CComponent first("A", 0, 0);
    CComponent second("B", 2, 1);
    IStsAppComponent* components[] = {&first, &second};
    StsAppInit(1, u"Service", 7, APPMODE_CONSOLE_APPLICATION, components, 2);
    StsAppStart();
    // StsAppStart returns after the start-up step has ended, so the events are complete without
    // waiting.
    EXPECT_EQ((std::vector<std::string>{"A.start", "B.start"}), Events());
    EXPECT_EQ(7u, StsAppGetAppIndex());

    StsAppShutdownConsole();
    // B refuses twice, and A is not asked until B has agreed.
    const std::vector<std::string> expected = {
        "A.start",       "B.start",       "B.clientCleanup", "A.clientCleanup", "B.clientQuery",
        "B.clientQuery", "B.clientQuery", "A.clientQuery",   "B.serverCleanup", "A.serverCleanup",
        "B.serverQuery", "B.serverQuery", "A.serverQuery",
    };
    EXPECT_EQ(expected, Events());
}

std::atomic<uint32_t> s_offset;
std::chrono::steady_clock::time_point s_start;
// Real elapsed time plus an offset that a test can raise, so time keeps running and can also jump.
// With an offset of 125001 and 40 ms elapsed it returns 5125041. s_start must be set before this
// clock is installed.
uint32_t OffsetClock() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s_start);
    return 5000000u + s_offset.load() + static_cast<uint32_t>(elapsed.count());
}

std::mutex s_watchdogMutex;
std::string s_watchdogMessage;
std::atomic<int> s_watchdogCalls;
// Keeps the first message but counts the later ones too, as an overdue sequence reports again at
// each retry.
void CaptureWatchdog(const char* message) {
    std::lock_guard<std::mutex> lock(s_watchdogMutex);
    if (!s_watchdogCalls++)
        s_watchdogMessage = message;
}

TEST_F(StsAppTest, WatchdogNamesTheStepThatHangs) {
    s_start = std::chrono::steady_clock::now();
    s_offset = 0;
    s_watchdogCalls = 0;
    TimeSetTestClock(OffsetClock);
    StsAppSetWatchdogHandlerForTest(CaptureWatchdog);
    CComponent stuck("S", 0, 0);
    stuck.m_blockClient = true;
    IStsAppComponent* components[] = {&stuck};
    StsAppInit(1, u"Service", 1, APPMODE_CONSOLE_APPLICATION, components, 1);
    StsAppStart();

    // StsAppShutdownConsole blocks until the component gives in, so it needs a thread of its own
    // while this one moves the clock.
    std::thread shutdown([] { StsAppShutdownConsole(); });
    // Two queries show that the sequence has reached ClientQueryDestroy and is repeating it.
    ASSERT_TRUE(WaitUntil([&] { return stuck.m_clientAsked.load() >= 2; }));
    // Asked again every 10 ms; within the timeout plus slack nothing fires,
    // however often it is asked.
    s_offset = STS_APP_SHUTDOWN_TIMEOUT_MS;
    const int asked = stuck.m_clientAsked.load();
    ASSERT_TRUE(WaitUntil([&] { return stuck.m_clientAsked.load() >= asked + 3; }));
    EXPECT_EQ(0, s_watchdogCalls.load());
    // The comparison is strict: 125000 ms is still allowed, and 125001 is the first value that
    // reports.
    s_offset = STS_APP_SHUTDOWN_TIMEOUT_MS + STS_APP_WATCHDOG_SLACK_MS + 1;
    EXPECT_TRUE(WaitUntil([] { return s_watchdogCalls.load() > 0; }));
    // Without this the shutdown would not end and the join would hang.
    stuck.m_blockClient = false;
    shutdown.join();
    std::lock_guard<std::mutex> lock(s_watchdogMutex);
    // A result of 0 means that the message starts with this text. The milliseconds are left open
    // because real time is added to the offset.
    EXPECT_EQ(0u, s_watchdogMessage.find("Shutdown timeout (ClientQueryDestroy), after 125."))
        << s_watchdogMessage;
}

TEST_F(StsAppTest, ModesEnableTheirFeatures) {
    EXPECT_EQ(0u, StsAppWithConfigFiles() | StsAppWithListeners() | StsAppWithPorts());
    // The expected values are the feature bits themselves, so listeners read as 2 and ports as 4,
    // not 1.
    struct Case {
        uint32_t mode, configFiles, listeners, ports;
    } cases[] = {
        {APPMODE_RESERVED, 0, 0, 0},         {APPMODE_SERVER, 1, 2, 4},
        {APPMODE_SERVER_DEPLOYED, 1, 2, 4},  {APPMODE_SERVER_SERVICE, 1, 2, 4},
        {APPMODE_CONSOLE_APPLICATION, 0, 0, 0}, {APPMODE_SERVER_NO_PORTS, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // StsAppInit asserts an uninitialised mode, so it has to be cleared between cases.
        // StsAppStart is not called, so no timer service is running when the reset checks for it.
        StsAppResetForTest();
        StsAppInit(1, u"Service", 1, c.mode, nullptr, 0);
        EXPECT_EQ(c.configFiles, StsAppWithConfigFiles());
        EXPECT_EQ(c.listeners, StsAppWithListeners());
        EXPECT_EQ(c.ports, StsAppWithPorts());
    }
}

TEST_F(StsAppTest, ComponentsThatAgreedAreNotAskedAgain) {
    // A refuses once in both phases after B has agreed, so a second "B.clientQuery" or
    // "B.serverQuery" would show that the done flags were ignored.
    CComponent first("A", 1, 1);
    CComponent second("B", 0, 0);
    IStsAppComponent* components[] = {&first, &second};
    StsAppInit(1, u"Service", 1, APPMODE_CONSOLE_APPLICATION, components, 2);
    StsAppStart();
    StsAppShutdownConsole();
    const std::vector<std::string> expected = {
        "A.start",         "B.start",         "B.clientCleanup", "A.clientCleanup", "B.clientQuery", "A.clientQuery",
        "A.clientQuery",   "B.serverCleanup", "A.serverCleanup", "B.serverQuery",   "A.serverQuery", "A.serverQuery",
    };
    EXPECT_EQ(expected, Events());
}

// The fatal report may run into the watchdog again; that call stays quiet.
void ReenteringCapture(const char* message) {
    CaptureWatchdog(message);
    StsAppCheckWatchdog();
}

TEST_F(StsAppTest, CheckedWatchdogHasNoSlackAndEndsWithTheSequence) {
    s_start = std::chrono::steady_clock::now();
    s_offset = 0;
    s_watchdogCalls = 0;
    TimeSetTestClock(OffsetClock);
    StsAppSetWatchdogHandlerForTest(ReenteringCapture);
    CComponent stuck("S", 0, 0);
    stuck.m_blockClient = true;
    IStsAppComponent* components[] = {&stuck};
    StsAppInit(1, u"Service", 1, APPMODE_CONSOLE_APPLICATION, components, 1);
    StsAppStart();

    std::thread shutdown([] { StsAppShutdownConsole(); });
    ASSERT_TRUE(WaitUntil([&] { return stuck.m_clientAsked.load() >= 2; }));
    // Past the timeout but within the timer's slack: only the check fires.
    s_offset = STS_APP_SHUTDOWN_TIMEOUT_MS + 1000;
    // The check runs on the test thread, as it does for a manager waiting for its sockets. At
    // about 121000 ms it is past the bare timeout, while the timer's own limit is 125000.
    EXPECT_TRUE(WaitUntil([] {
        StsAppCheckWatchdog();
        return s_watchdogCalls.load() > 0;
    }));
    // The handler itself called the check again, so a count of 1 shows that the nested call
    // reported nothing.
    EXPECT_EQ(1, s_watchdogCalls.load());
    stuck.m_blockClient = false;
    shutdown.join();
    // No sequence runs any more: however late, nothing fires.
    s_offset = 10 * STS_APP_SHUTDOWN_TIMEOUT_MS;
    // The shutting-down flag is still set at this point; it is the cleared step that stops the
    // report.
    StsAppCheckWatchdog();
    EXPECT_EQ(1, s_watchdogCalls.load());
    std::lock_guard<std::mutex> lock(s_watchdogMutex);
    EXPECT_EQ(0u, s_watchdogMessage.find("Shutdown timeout (ClientQueryDestroy), after 12"))
        << s_watchdogMessage;
}

// Mode 3 takes its deployment from the name of the program's folder, so the
// test runs a copy of this program from a folder named "4711"; the copy
// starts in mode 3 with one port on the loopback and writes its deployment.
constexpr char DEPLOYED_CHILD_ENV[] = "STS_TEST_DEPLOYED_OUT";

class CRefusingListener final : public IListenerNotify {
public:
    ISocketNotify* OnAccept(ISocket*, const NetAddress*) override { return nullptr; }
    void OnListenerClosed() override {}
};

TEST(StsAppDeployedProcess, Child) {
    const char* out = getenv(DEPLOYED_CHILD_ENV);
    // An ordinary run of the whole suite does not set the variable and skips this case.
    if (!out)
        GTEST_SKIP() << "run by StsAppDeployed";
    CRefusingListener notify;
    NetAddress loopback;
    AddressSetIPv4(0x7F000001u, 0, &loopback);
    // Registered before StsAppStart, because mode 3 has the ports feature and start-up calls
    // StsPortsStart.
    StsPortRegister(0, &loopback, &notify);
    StsAppInit(1, u"Service", 1, APPMODE_SERVER_DEPLOYED, nullptr, 0);
    StsAppStart();
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file. That matters because _exit runs no destructors.
    std::ofstream(out) << StsAppGetDeployment();
    // The server modes have no shutdown of their own here.
    _exit(0);
}

TEST(StsAppDeployed, ModeThreeReadsTheProgramsFolderName) {
    TestSupport::CTempDir dir;
    // On Linux this link points to the running executable, whatever path it was started by.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path folder = std::filesystem::path(dir.Path()) / "4711";
    std::filesystem::create_directory(folder);
    const std::filesystem::path copy = folder / self.filename();
    // A real copy, as a symbolic link could be resolved back to the original folder and give the
    // wrong name.
    std::filesystem::copy_file(self, copy);
    const std::string result = dir.File("deployment");

    std::vector<std::string> env = {std::string(DEPLOYED_CHILD_ENV) + "=" + result,
                                    "GTEST_FILTER=StsAppDeployedProcess.Child"};
    for (char** e = environ; *e; ++e) {
        // Inherited GTEST_ settings are dropped, since another filter or a sharding setting could
        // keep the child case from running. An old value of the output variable is left out as
        // well.
        if (strncmp(*e, "GTEST_", 6) != 0 && strncmp(*e, DEPLOYED_CHILD_ENV, strlen(DEPLOYED_CHILD_ENV)) != 0)
            env.push_back(*e);
    }
    std::vector<char*> envp;
    // The pointers refer into the strings of env, so env must be complete before this loop and
    // stay unchanged until the spawn.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = copy.string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    // The child's folder is its working directory, so that its configuration
    // files (none) are looked for there.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Tells a normal exit from death by a signal, for which WEXITSTATUS has no meaning.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
    std::ifstream in(result);
    std::string deployment;
    in >> deployment;
    // The exit status alone is not enough: a child that skipped its case would also return 0, but
    // it would leave no result file and the string would stay empty.
    EXPECT_EQ("4711", deployment);
}

}  // namespace
