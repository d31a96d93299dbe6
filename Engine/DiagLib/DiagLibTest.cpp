/*
 * Checks the diagnostic from the inside out: report text, command runner, network steps, worker
 * thread and finally the whole dialog. Commands are small shell scripts written to a temporary
 * folder, and network peers listen on loopback, so no outside host is asked. The step fixture
 * creates the events the worker would normally hold, while the worker fixture saves and restores
 * the global settings and collects posts through RecordPost. The dialog fixture builds on the
 * worker's: it pushes SDL events at the window and replaces the launcher, so an opened report is
 * recorded instead of shown. Marker files tell the tests when a script is really running.
 */
#include "Core/Platform/Common/Lookup.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/DiagLib/DiagInternal.h"
#include "Engine/Input/Input.h"
#include "Kits/Window/ShellLaunch.h"
#include "Kits/Window/Window.h"
#include "Services/MessageBox/MessageBox.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/LoopbackListener.h"
#include "Tests/Support/RefusedPort.h"
#include "Tests/Support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Diag;
using namespace std::chrono_literals;

namespace {

// Runs during static initialization, before any test starts SDL. The final 0 keeps a driver that
// the caller has already chosen in the environment.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Shuts the platform down once, after the last test, instead of after each one.
class DiagEnvironment : public testing::Environment {
public:
    void TearDown() override { PlatformShutdown(); }
};
// The test framework takes ownership of the environment and deletes it, so nothing here may free
// it.
[[maybe_unused]] testing::Environment* const s_environment = testing::AddGlobalTestEnvironment(new DiagEnvironment);

// Count() of a report includes the terminating zero, which is left off here: a report holding
// "x\n" counts 3 and gives 2 characters. An array that was never filled gives an empty string.
std::string Text(const TStrArray8& report) {
    return report.Count() ? std::string(report.Ptr(), report.Count() - 1) : std::string();
}

// Turns each byte into one UTF-16 unit, which is right for ASCII paths only; a multi-byte UTF-8
// character would come out as several wrong units.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Counts without overlap, since the search goes on behind each match: "\n\n" is found once in
// "\n\n\n". The part must not be empty, or the search would never move on.
size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// An executable shell script in the test's folder.
std::string WriteScript(const TestSupport::CTempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.File(name);
    // The stream is a temporary, so the file is written and closed at the end of this statement. A
    // script still open for writing could not be executed.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    // The runner executes the file directly, which needs the execute permission.
    chmod(path.c_str(), 0755);
    return path;
}

// Record stores the window's id on the dialog's thread; a helper thread polls it here every 5 ms.
// False means the limit passed without a window.
bool WaitForWindow(const std::atomic<uint32_t>& window, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!window) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Waits for a marker file. The scripts touch theirs before they start to sleep, so its existence
// proves that the command is running and not merely started.
bool WaitFor(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

using CListener = TestSupport::CLoopbackListener;

// Answers one request with the reply, then closes unless told to hold the
// connection open.
class CWebPeer {
public:
    CWebPeer(std::string reply, bool keepOpen) : m_reply(std::move(reply)), m_keepOpen(keepOpen) {
        // Started in the body, when every member Serve uses has been initialized. The thread keeps
        // this pointer, which is why the class cannot be copied.
        m_thread = std::thread([this] { Serve(); });
    }
    ~CWebPeer() {
        // The flag ends the loop that holds a connection open, and the listener is closed because
        // Serve may still be waiting in accept when no client came. Both have to happen before the
        // join.
        m_stop = true;
        m_listener.Close();
        m_thread.join();
    }
    CWebPeer(const CWebPeer&) = delete;
    CWebPeer& operator=(const CWebPeer&) = delete;
    uint16_t Port() const { return m_listener.Port(); }
    // Empty until Serve has read a request. The lock is needed because the test asks while the
    // peer's thread may still be running.
    std::string Request() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_request;
    }

private:
    void Serve() {
        // Accepts a single connection, so a test needs a new peer for every request it makes.
        const int fd = accept(m_listener.Fd(), nullptr, nullptr);
        if (fd < 0)
            return;
        std::string request;
        char buffer[512];
        // A request may arrive in several pieces; they are gathered until the blank line that ends
        // the HTTP headers, or until the client closes or fails.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Stored before the reply goes out, so a client that has seen the reply or the close
            // can rely on Request() being filled.
            m_request = request;
        }
        // MSG_NOSIGNAL turns a client that has already gone into an error result; otherwise
        // SIGPIPE would end the whole test program. An empty reply sends nothing, and the client
        // just sees the connection close.
        send(fd, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        if (m_keepOpen) {
            // Until the client goes or the test ends.
            timeval tick{0, 50000};
            // Makes each recv give up after 50 ms, so that m_stop is looked at regularly.
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof(tick));
            // At most 200 waits of 50 ms, about 10 seconds, even if neither side ever ends the
            // connection.
            for (int i = 0; i < 200 && !m_stop; ++i) {
                // Zero means that the client closed. EAGAIN and EWOULDBLOCK are just the 50 ms
                // running out, and any other error ends the hold.
                const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    break;
            }
        }
        close(fd);
    }

    CListener m_listener;
    std::string m_reply;
    bool m_keepOpen;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    // Guarded by m_mutex.
    std::string m_request;
    std::thread m_thread;
};

// Settings that touch no outside host: every host empty, short waits.
DiagConfig QuietConfig() {
    DiagConfig config;
    DiagConfigGetDefault(&config);
    config.externalAddressHost[0] = 0;
    for (char* host : config.serverHosts)
        host[0] = 0;
    config.routeTestHost[0] = 0;
    // The command "true" succeeds and prints nothing, so a section's text comes from the
    // diagnostic itself unless a test sets another command.
    StrCopy(config.adapterCommand, "true", DIAG_COMMAND_CHARS);
    StrCopy(config.connectionsCommand, "true", DIAG_COMMAND_CHARS);
    StrCopy(config.routeCommand, "true", DIAG_COMMAND_CHARS);
    StrCopy(config.graphicsCommand, "true", DIAG_COMMAND_CHARS);
    // Long enough for loopback peers to answer, yet a step that hangs ends within seconds instead
    // of the default ten.
    config.stepWaitMs = 2000;
    config.cancelWaitMs = 100;
    return config;
}

// The events the steps wait on, as the running tests hold them.
class DiagStepTest : public testing::Test {
protected:
    void SetUp() override {
        // The cancel event is manual-reset, so once set it ends every later wait too. The test
        // event is auto-reset, so each set wakes one wait.
        ASSERT_TRUE(GetCancelEvent()->Create(true));
        ASSERT_TRUE(GetTestEvent()->Create(false));
        m_config = QuietConfig();
        // Starts far smaller than the texts the steps write, so the report also has to grow.
        ReportInit(&m_report, 16);
    }
    void TearDown() override {
        // These two events are shared by the whole program, so each test has to give them up
        // again.
        GetCancelEvent()->Destroy();
        GetTestEvent()->Destroy();
    }
    DiagConfig m_config{};
    TStrArray8 m_report;
};

//============================================================================
// Report text
//============================================================================

TEST(DiagReport, LogBytesUseCrLfAndDropZeroAndCr) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Carriage returns go first and each line feed then gets its own: "x\r\r\n\ry" shrinks to
    // "x\ny" and becomes "x\r\ny". Lengths are passed explicitly where the input holds zero bytes,
    // which would otherwise cut the text short.
    const Case cases[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb"},          // an existing pair is not doubled
        {"x\r\r\n\ry", "x\r\ny"},      // stray carriage returns go
        {std::string("p\0q\n\0", 5), "pq\r\n"},
        {"\n\n", "\r\n\r\n"},
    };
    // One output array for all: each conversion replaces what it held.
    TStrArray8 out;
    for (const Case& c : cases) {
        ReportToLogBytes(c.in.data(), static_cast<uint32_t>(c.in.size()), &out);
        // Count() is here the exact number of file bytes, without a terminator, unlike in a
        // report. The pointer can be null when nothing was converted.
        EXPECT_EQ(std::string(out.Ptr() ? out.Ptr() : "", out.Count()), c.out) << c.in;
    }
}

TEST(DiagReport, RawBytesKeepTheirZerosUntilWritten) {
    TestSupport::CTempDir dir;
    TStrArray8 report;
    ReportInit(&report, 4);
    StrPrintfAppend(&report, "one\n");
    // The length is given because the text holds a zero byte: t, zero, w, o and the line feed make
    // 5.
    ReportAppendBytes(&report, "t\0wo\n", 5);
    StrPrintfAppend(&report, "%s\n", "three");
    // Three appends of 4, 5 and 6 bytes and one terminator, 16 in all, in an array that began with
    // a capacity of 4.
    EXPECT_EQ(report.Count(), 4u + 5u + 6u + 1u);
    const std::string path = dir.File("out.log");
    ASSERT_TRUE(ReportWrite(Widen(path).c_str(), report));
    EXPECT_EQ(TestSupport::ReadFileText(path), "one\r\ntwo\r\nthree\r\n");
    // A later, shorter report replaces the file whole.
    TStrArray8 shorter;
    ReportInit(&shorter, 4);
    StrPrintfAppend(&shorter, "x\n");
    ASSERT_TRUE(ReportWrite(Widen(path).c_str(), shorter));
    EXPECT_EQ(TestSupport::ReadFileText(path), "x\r\n");
    // A folder that does not exist is not created; the write reports failure.
    EXPECT_FALSE(ReportWrite(Widen(dir.File("missing/out.log")).c_str(), report));
}

TEST(DiagReport, BodyOfTheExternalAddressReply) {
    struct Case {
        std::string reply;
        bool found;
        std::string body;
    };
    // The tags match in either case. The sample with a zero byte is 6 + 3 + 7 = 16 bytes long and
    // shows that the search goes by length and does not stop at the zero.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\n<html><body>198.51.100.4</body></html>", true, "198.51.100.4"},
        {"<BODY>Your address: 1.2.3.4</Body>", true, "Your address: 1.2.3.4"},
        {"<body></body>", true, ""},
        {"<body>no end", false, ""},
        {"</body><body>", false, ""},     // the end must follow the start
        {"HTTP/1.1 404 Not Found\r\n\r\n", false, ""},
        {std::string("<body>a\0b</body>", 16), true, std::string("a\0b", 3)},
        {"<bod", false, ""},
    };
    for (const Case& c : cases) {
        const char* body = nullptr;
        uint32_t bytes = 0;
        // Stops the test on a mismatch, because body is meaningful only when a pair was found.
        ASSERT_EQ(ReplyFindBody(c.reply.data(), static_cast<uint32_t>(c.reply.size()), &body, &bytes), c.found)
            << c.reply;
        if (c.found) {
            EXPECT_EQ(std::string(body, bytes), c.body);
        }
    }
}

//============================================================================
// The command runner
//============================================================================

TEST(DiagCommand, OutputErrorsAndExitCodeJoinTheReport) {
    TestSupport::CTempDir dir;
    // Writes to both streams and ends with a code other than zero, so one run covers output, error
    // output and the failure line.
    const std::string script = WriteScript(dir, "tool", "echo out one\necho err one >&2\necho out two\nexit 3\n");
    TStrArray8 report;
    ReportInit(&report, 16);
    CommandRun(script.c_str(), nullptr, &report, nullptr);
    const std::string text = Text(report);
    // rfind with position 0 can match at the start only, so this asks whether the text begins with
    // the header.
    EXPECT_EQ(text.rfind("*--> " + script + " <--*\n", 0), 0u) << text;
    // Standard output and standard error are read by two threads, so their
    // lines interleave as they come; each stream keeps its own order.
    const size_t outOne = text.find("out one\n");
    const size_t outTwo = text.find("out two\n");
    EXPECT_NE(outOne, std::string::npos) << text;
    EXPECT_NE(outTwo, std::string::npos) << text;
    EXPECT_LT(outOne, outTwo) << text;
    EXPECT_NE(text.find("err one\n"), std::string::npos) << text;
    // The exit code closes the output, without a line feed.
    const std::string tail = "'" + script + "' exit code 3";
    // Checked first because the subtraction below is unsigned and would wrap around if the text
    // were shorter than the tail.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // Success adds nothing after the output.
    TStrArray8 quiet;
    // The report was never given to ReportInit; the runner has to cope with an empty array as
    // well.
    CommandRun("true", nullptr, &quiet, nullptr);
    EXPECT_EQ(Text(quiet), "*--> true <--*\n");
}

TEST(DiagCommand, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    TestSupport::CTempDir dir;
    // Prints the number of arguments and then each one in brackets, so a wrong split or a lost
    // blank shows up.
    const std::string script = WriteScript(dir, "args", "echo \"count=$#\"\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
    const std::string marker = dir.File("injected");
    // Holds a semicolon, a command substitution, a pipe and backquotes. Were a shell to read it,
    // at least one of the touch commands would create the marker.
    const std::string hostile = "1.2.3.4;touch " + marker + " $(touch " + marker + ")|`touch " + marker + "`";
    TStrArray8 report;
    ReportInit(&report, 16);
    // Two blanks and a tab separate the arguments, yet the header shows single blanks. The extra
    // argument stays whole despite its own blanks, so the count is 4: -n, -q, 3 and the hostile
    // text.
    CommandRun((script + "  -n\t-q 3").c_str(), hostile.c_str(), &report, nullptr);
    EXPECT_EQ(Text(report), "*--> " + script + " -n -q 3 " + hostile + " <--*\ncount=4\n[-n]\n[-q]\n[3]\n[" +
                                hostile + "]\n");
    // The marker's absence shows that none of the embedded commands ran.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(DiagCommand, MissingProgramIsReportedAsNotFound) {
    TStrArray8 report;
    ReportInit(&report, 16);
    // The 2 in the expected text is ENOENT, for which the program's name is reported in place of
    // the system's text.
    CommandRun("vl-no-such-diagnostic-tool --all", nullptr, &report, nullptr);
    EXPECT_EQ(Text(report),
              "*--> vl-no-such-diagnostic-tool --all <--*\nExec() failed 2\n'vl-no-such-diagnostic-tool' not found\n");

    TStrArray8 empty;
    ReportInit(&empty, 16);
    // Splitting blanks yields no program. The header is still written with nothing between its two
    // blanks, and no failure follows.
    CommandRun("   ", nullptr, &empty, nullptr);
    EXPECT_EQ(Text(empty), "*-->  <--*\n");
}

// Each complete line joins the report as it arrives, before what the other
// stream sends later; a partial line waits for its end, and output that
// trickles in byte by byte is all read.
TEST(DiagCommand, LinesJoinAsTheyArriveAndPartialLinesWait) {
    TestSupport::CTempDir dir;
    const std::string script =
        WriteScript(dir, "paced",
                    "printf 'one\\ntw'\nsleep 0.3\necho E >&2\nsleep 0.3\nprintf 'o\\n'\n"
                    "printf t; sleep 0.1; printf h; sleep 0.1; printf 'ree\\n'\n");
    TStrArray8 report;
    ReportInit(&report, 16);
    CommandRun(script.c_str(), nullptr, &report, nullptr);
    // The piece "tw" is held back while E arrives on the other stream and joins the report as
    // "two" after its line feed. The last line is put together from three writes.
    EXPECT_EQ(Text(report), "*--> " + script + " <--*\none\nE\ntwo\nthree\n");
}

TEST(DiagCommand, LongLinesArriveInReadSizedPieces) {
    // 20,000 bytes without a line feed, then a line on the error stream: the
    // two full buffers come before it, the rest at the end of the output.
    TestSupport::CTempDir dir;
    // The first pause lets the runner read the whole block before E is written. The second keeps
    // standard output open until E has been taken, so the remainder really comes last.
    const std::string script = WriteScript(
        dir, "long", "head -c 20000 /dev/zero | tr '\\0' a\nsleep 0.5\necho E >&2\nsleep 0.2\n");
    TStrArray8 report;
    ReportInit(&report, 16);
    CommandRun(script.c_str(), nullptr, &report, nullptr);
    const std::string text = Text(report);
    const std::string header = "*--> " + script + " <--*\n";
    ASSERT_EQ(text.rfind(header, 0), 0u);
    // 20,000 bytes fill two buffers of 8192, which makes 16,384 before E, and leave 3616 to be
    // added when the output ends.
    EXPECT_EQ(text.substr(header.size()),
              std::string(2 * DIAG_READ_BYTES, 'a') + "E\n" + std::string(20000 - 2 * DIAG_READ_BYTES, 'a'));
}

TEST(DiagCommand, CancelEndsTheChildAtOnce) {
    TestSupport::CTempDir dir;
    const std::string marker = dir.File("started");
    // The grandchild would keep the pipes open if only the child were ended.
    const std::string script = WriteScript(dir, "slow", "touch " + marker + "\nsleep 30 &\nsleep 30\n");
    CEvent cancel;
    // Manual-reset, so the cancel holds no matter how many waits look at it.
    ASSERT_TRUE(cancel.Create(true));
    std::thread canceler([&] {
        // The result is not checked: if the marker never shows up, the cancel is still set after 5
        // seconds and the test cannot hang in CommandRun.
        WaitFor(marker, 5000ms);
        cancel.Set();
    });
    TStrArray8 report;
    ReportInit(&report, 16);
    const auto start = std::chrono::steady_clock::now();
    CommandRun(script.c_str(), nullptr, &report, &cancel);
    const auto took = std::chrono::steady_clock::now() - start;
    canceler.join();
    // The time includes starting the script and waiting for its marker, so the limit is generous.
    // It still lies well below the 30 seconds that the sleeps would take.
    EXPECT_LT(took, 10s);
    // Neither "failed to end" nor an exit code.
    EXPECT_EQ(Text(report), "*--> " + script + " <--*\n");
}

TEST(DiagCommand, EventsWaitTogether) {
    CEvent manual;
    CEvent automatic;
    ASSERT_TRUE(manual.Create(true));
    ASSERT_TRUE(automatic.Create(false));
    // Neither event is set yet, so the wait uses up its 20 ms and takes nothing.
    EXPECT_EQ(EventWaitEither(&automatic, &manual, 20), DIAG_WAIT_TIMEOUT);
    // Each set of an auto-reset event is taken once.
    automatic.Set();
    automatic.Set();
    EXPECT_EQ(EventWaitEither(&automatic, nullptr, 0), DIAG_WAIT_FIRST);
    EXPECT_EQ(EventWaitEither(&automatic, nullptr, 0), DIAG_WAIT_FIRST);
    EXPECT_EQ(EventWaitEither(&automatic, nullptr, 0), DIAG_WAIT_TIMEOUT);
    // A manual one stays set; the first event wins when both are set.
    manual.Set();
    // A time limit of zero only looks. The second wait gives the same answer because looking does
    // not clear a manual-reset event.
    EXPECT_EQ(EventWaitEither(&automatic, &manual, 0), DIAG_WAIT_SECOND);
    EXPECT_EQ(EventWaitEither(&automatic, &manual, 0), DIAG_WAIT_SECOND);
    // Both are set now, and the one passed first is reported although the other has been set for
    // longer.
    automatic.Set();
    EXPECT_EQ(EventWaitEither(&automatic, &manual, 0), DIAG_WAIT_FIRST);
    manual.Reset();
    EXPECT_FALSE(manual.IsSet());
}

//============================================================================
// Network steps, against loopback peers
//============================================================================

TEST_F(DiagStepTest, ConnectivityTriesEveryPortOfEveryAddress) {
    CListener first;
    CListener second;
    // A port on which connections are refused, so its line says failed without waiting for a time
    // limit.
    const uint16_t closed = TestSupport::RefusedPort();
    m_config.connectPorts[0] = first.Port();
    m_config.connectPorts[1] = closed;
    m_config.connectPorts[2] = second.Port();
    // The same host is run once for each server slot, so every count below is a multiple of 6.
    for (uint32_t i = 0; i < DIAG_SERVER_HOSTS; ++i)
        StepConnectivity(m_config, "127.0.0.1", &m_report);
    const std::string text = Text(m_report);
    auto line = [](uint16_t port, const char* outcome) {
        std::string address = "127.0.0.1:" + std::to_string(port);
        return std::string(20 - address.size(), ' ') + address + " - connect " + outcome + "\n";
    };
    // Matches the host's heading only, since the connect lines have a colon and a port after the
    // address.
    EXPECT_EQ(CountOf(text, "127.0.0.1\n"), 6u) << text;
    EXPECT_EQ(CountOf(text, line(first.Port(), "succeeded")), 6u) << text;
    EXPECT_EQ(CountOf(text, line(second.Port(), "succeeded")), 6u) << text;
    EXPECT_EQ(CountOf(text, line(closed, "failed")), 6u) << text;
    // 6 hosts with 3 ports each.
    EXPECT_EQ(CountOf(text, " - connect "), 18u);
    // Each host's block ends with a blank line.
    EXPECT_EQ(CountOf(text, "\n\n"), 6u);
}

TEST_F(DiagStepTest, UnresolvedHostGivesOneLineAndTheNextHostRuns) {
    CListener listener;
    m_config.connectPorts[0] = listener.Port();
    // A port of 0 stands for an unused slot: the expected text has a single connect line.
    m_config.connectPorts[1] = 0;
    m_config.connectPorts[2] = 0;
    // A port above 65535 fails the lookup without asking any resolver.
    StepConnectivity(m_config, "localhost:70000", &m_report);
    StepConnectivity(m_config, "127.0.0.1", &m_report);
    const std::string address = "127.0.0.1:" + std::to_string(listener.Port());
    // The failed host leaves just its one line, without the blank line that closes a resolved
    // host's block.
    EXPECT_EQ(Text(m_report), "localhost:70000 - address lookup failed\n127.0.0.1\n" +
                                  std::string(20 - address.size(), ' ') + address + " - connect succeeded\n\n");
}

TEST_F(DiagStepTest, LookupThatDoesNotAnswerIsCancelled) {
    m_config.stepWaitMs = 200;
    // The cancelled lookup reports at once: the step never waits a whole
    // cancel step more.
    m_config.cancelWaitMs = 4000;
    // Keeps the lookup from answering, although "localhost" would otherwise resolve at once. That
    // forces the step to run out of time.
    AddressLookupHoldForTest(1);
    const auto start = std::chrono::steady_clock::now();
    StepRouteTrace(m_config, "localhost", &m_report);
    const auto took = std::chrono::steady_clock::now() - start;
    // Released before the checks, so later tests can look up addresses again even if one of them
    // fails.
    AddressLookupHoldForTest(0);
    EXPECT_EQ(Text(m_report), "localhost - address lookup failed\n");
    // At least the full step wait has to pass before the cancel. The upper limit equals one cancel
    // step, which must not be used up.
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 4000ms);
}

TEST_F(DiagStepTest, ExternalAddressReplies) {
    struct Case {
        std::string reply;
        bool keepOpen;
        std::string report;
    };
    // A reply without a body pair and a connection closed without any reply lead to the same
    // message. An address found in the body is followed by a blank line.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n<html><BODY>203.0.113.7</body></html>", false,
         "203.0.113.7\n\n"},
        {"HTTP/1.1 200 OK\r\n\r\n<html>203.0.113.7</html>", false, "Invalid http response\n"},
        {"", false, "Invalid http response\n"},
        // A peer that keeps the connection is closed at the end of the wait.
        {"HTTP/1.1 200 OK\r\n\r\n<body>192.0.2.9</body>", true, "192.0.2.9\n\n"},
    };
    // The case that keeps the connection open lasts for the whole wait, so the wait is kept short.
    m_config.stepWaitMs = 500;
    for (const Case& c : cases) {
        // A new peer for each case, because one peer serves one connection. Its port differs each
        // time, so the host text is built anew.
        CWebPeer peer(c.reply, c.keepOpen);
        const std::string host = "127.0.0.1:" + std::to_string(peer.Port());
        // Starts each case from an empty report, since the comparison is with the whole text.
        ReportInit(&m_report, 16);
        StepExternalAddress(m_config, host.c_str(), &m_report);
        EXPECT_EQ(Text(m_report), c.report) << c.reply;
        // The Host line carries the port as configured, not just the address.
        EXPECT_EQ(peer.Request(), "GET /index.html HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    }

    ReportInit(&m_report, 16);
    const std::string closed = "127.0.0.1:" + std::to_string(TestSupport::RefusedPort());
    // Nothing listens on this port, so the step reports the failed connect and sends no request.
    StepExternalAddress(m_config, closed.c_str(), &m_report);
    EXPECT_EQ(Text(m_report), "Connect failed\n");
}

TEST_F(DiagStepTest, RouteTraceRunsTheToolPerAddress) {
    TestSupport::CTempDir dir;
    const std::string script = WriteScript(dir, "trace", "echo \"hop 1 $*\"\n");
    StrCopy(m_config.routeCommand, (script + " -n").c_str(), DIAG_COMMAND_CHARS);
    // The port in the host serves the lookup only. The tool gets the bare address as its last
    // argument, after the ones from the setting.
    StepRouteTrace(m_config, "127.0.0.1:9", &m_report);
    EXPECT_EQ(Text(m_report), "*--> " + script + " -n 127.0.0.1 <--*\nhop 1 -n 127.0.0.1\n");
}

// A thread that does not start leaves its address's failure in the report,
// in address order, and the other addresses still run.
TEST_F(DiagStepTest, RouteTraceReportsAThreadThatDoesNotStart) {
    TestSupport::CTempDir dir;
    const std::string script = WriteScript(dir, "trace", "echo \"hop 1 $*\"\n");
    StrCopy(m_config.routeCommand, script.c_str(), DIAG_COMMAND_CHARS);
    // Makes starts of threads named "Exec" fail with EAGAIN, which is how the step's per-address
    // thread is hit without disturbing others.
    ThreadFailStartsForTest(EAGAIN, u"Exec");
    StepRouteTrace(m_config, "127.0.0.1:9", &m_report);
    // Zero turns the failure off again; left on, it would spoil later tests that need such a
    // thread.
    ThreadFailStartsForTest(0);
    EXPECT_EQ(Text(m_report), "ThreadCreate() failed " + std::to_string(EAGAIN) + "\n" + strerror(EAGAIN) + "\n");
}

TEST_F(DiagStepTest, GraphicsSummaryComesThroughATemporaryFile) {
    TestSupport::CTempDir dir;
    TestSupport::CTempDir temp;
    const char* oldTemp = getenv("TMPDIR");
    // Copied right away, because the pointer from getenv may no longer hold once the variable is
    // changed.
    const std::string saved = oldTemp ? oldTemp : "";
    // Points temporary files at an empty folder of the test's own, so a leftover can be told from
    // other programs' files.
    setenv("TMPDIR", temp.Path().c_str(), 1);
    const std::string script = WriteScript(dir, "gl", "echo 'OpenGL renderer string: test'\necho warn >&2\n");
    StrCopy(m_config.graphicsCommand, script.c_str(), DIAG_COMMAND_CHARS);
    StepGraphics(m_config, &m_report);
    // A variable that was not set before is removed, which is not the same as setting it to an
    // empty text.
    if (oldTemp)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    // The warning comes first although it was printed last: error output goes straight into the
    // report, while standard output sits in the file and is added when the command is done.
    EXPECT_EQ(Text(m_report), "*--> " + script + " <--*\nwarn\nOpenGL renderer string: test\n");
    // The file is gone again.
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

//============================================================================
// The worker
//============================================================================

struct PostLog {
    std::mutex mutex;
    std::vector<std::string> posts;
    std::atomic<bool> done{false};
};

// Runs on the worker's thread and writes each post as "post:a:b", so row 3 finished reads "1:3:1".
void RecordPost(void* owner, uint32_t post, uint32_t a, uint32_t b) {
    PostLog* log = static_cast<PostLog*>(owner);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->posts.push_back(std::to_string(post) + ":" + std::to_string(a) + ":" + std::to_string(b));
    // A run ends with either the end post or the state post, so anything but a row means it is
    // over. The entry is added first, so whoever sees the flag also finds it in the list.
    if (post != DIAG_POST_ROW)
        log->done = true;
}

// Polls instead of blocking, so a worker that never finishes makes the test fail rather than hang.
bool WaitDone(PostLog& log, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!log.done) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class DiagWorkerTest : public testing::Test {
protected:
    // The settings belong to the whole program, so they are saved here and put back after the
    // test.
    void SetUp() override { DiagGetConfig(&m_saved); }
    void TearDown() override {
        // Before the settings are restored, for a test that left its run going. After a run that
        // was already stopped it does nothing.
        TestsStop();
        DiagSetConfig(m_saved);
    }
    // Runs the tests once from start to end with the settings in force and returns the log as it
    // is on disk, with its CR LF pairs.
    std::string RunAndRead(PostLog& log) {
        TestsStart(Widen(m_log).c_str(), RecordPost, &log);
        EXPECT_TRUE(WaitDone(log, 30000ms));
        // Waits for the worker to end, so nothing else can be writing the file when it is read.
        TestsStop();
        return TestSupport::ReadFileText(m_log);
    }
    TestSupport::CTempDir m_dir;
    // Declared after m_dir, whose path its initializer uses.
    std::string m_log = m_dir.File("NetworkDiag.log");
    DiagConfig m_saved{};
};

// Hosts are deployment settings: each test that has none says so in the
// report and once in the log, and the run goes on.
TEST_F(DiagWorkerTest, TestsWithoutAHostSayNoneIsConfigured) {
    DiagSetConfig(QuietConfig());
    TestSupport::CLogLines logLines;
    PostLog log;
    const std::string text = RunAndRead(log);
    const std::string separator(78, '=');
    // Counted from 0, these are the external address, the server connections and the route trace.
    // The other three run a local command and need no host.
    for (uint32_t test : {2u, 3u, 4u}) {
        EXPECT_NE(text.find(std::string("= ") + DIAG_TEST_LABELS[test] + "\r\n" + separator +
                            "\r\nNo host is configured for this test\r\nCompleted in "),
                  std::string::npos)
            << text;
        // Once even for the server test, which has six empty slots.
        EXPECT_EQ(logLines.Count(std::string("Diag: no host is configured for \"") + DIAG_TEST_LABELS[test]), 1u)
            << test;
    }
    EXPECT_EQ(CountOf(text, "No host is configured"), 3u);
    EXPECT_NE(text.find("Test complete\r\n<EOF>\r\n"), std::string::npos);
}

TEST_F(DiagWorkerTest, FullRunWritesSixSectionsAndTheResult) {
    CListener listener;
    CWebPeer web("HTTP/1.1 200 OK\r\n\r\n<body>203.0.113.50</body>", false);
    DiagConfig config = QuietConfig();
    StrCopy(config.adapterCommand, "echo adapter-lines", DIAG_COMMAND_CHARS);
    // One program that does not exist, to show that its failure is written into the report and the
    // remaining tests still run.
    StrCopy(config.connectionsCommand, "vl-no-such-diagnostic-tool", DIAG_COMMAND_CHARS);
    StrPrintf(config.externalAddressHost, DIAG_HOST_CHARS, "127.0.0.1:%u", web.Port());
    // Fills one of the six server slots; the others stay empty from QuietConfig and must leave no
    // trace in the report.
    StrCopy(config.serverHosts[0], "127.0.0.1", DIAG_HOST_CHARS);
    config.connectPorts[0] = listener.Port();
    config.connectPorts[1] = 0;
    config.connectPorts[2] = 0;
    StrCopy(config.routeTestHost, "127.0.0.1", DIAG_HOST_CHARS);
    StrCopy(config.routeCommand, "echo trace", DIAG_COMMAND_CHARS);
    StrCopy(config.graphicsCommand, "echo gl", DIAG_COMMAND_CHARS);
    DiagSetConfig(config);

    PostLog log;
    const std::string text = RunAndRead(log);
    EXPECT_EQ(text.rfind("Holbrake diagnostic utility [13373]\r\n\r\nWindows version: ", 0), 0u) << text;
    const std::string separator(78, '=');
    // Each search starts behind the heading found before it, so the loop proves the order of the
    // sections as well as their presence.
    size_t at = 0;
    for (const char* title : {DIAG_TEST_LABELS[0], DIAG_TEST_LABELS[1], DIAG_TEST_LABELS[2], DIAG_TEST_LABELS[3],
                              DIAG_TEST_LABELS[4], DIAG_TEST_LABELS[5], "Result"}) {
        const std::string heading = "\r\n" + separator + "\r\n= " + title + "\r\n" + separator + "\r\n";
        const size_t found = text.find(heading, at);
        ASSERT_NE(found, std::string::npos) << title << "\n" << text;
        at = found + heading.size();
    }
    // After the loop this is the position behind the Result heading, so the comparison also shows
    // that nothing follows the end mark.
    EXPECT_EQ(text.substr(at), "Test complete\r\n<EOF>\r\n");
    EXPECT_EQ(CountOf(text, "Completed in "), 6u);
    EXPECT_NE(text.find("*--> echo adapter-lines <--*\r\nadapter-lines\r\n"), std::string::npos);
    EXPECT_NE(text.find("Exec() failed 2\r\n'vl-no-such-diagnostic-tool' not found\r\n"), std::string::npos);
    // Each configured host once: the empty server slots are skipped, not
    // run with another host's name.
    EXPECT_EQ(CountOf(text, "203.0.113.50\r\n\r\n"), 1u) << text;
    EXPECT_EQ(CountOf(text, " - connect succeeded\r\n"), 1u) << text;
    EXPECT_EQ(CountOf(text, "*--> echo trace"), 1u) << text;
    // Every section's time in seconds with two decimals.
    for (size_t at = text.find("Completed in "); at != std::string::npos; at = text.find("Completed in ", at + 1)) {
        const std::string line = text.substr(at, text.find("\r\n", at) - at);
        const size_t dot = line.find('.');
        ASSERT_NE(dot, std::string::npos) << line;
        // Skips the point and two decimals: in "Completed in 0.02 seconds" the point is at 14, and
        // the rest from 17 on is " seconds".
        EXPECT_EQ(line.substr(dot + 3), " seconds") << line;
        EXPECT_TRUE(isdigit(static_cast<unsigned char>(line[dot - 1])) && isdigit(static_cast<unsigned char>(line[dot + 1])) &&
                    isdigit(static_cast<unsigned char>(line[dot + 2])))
            << line;
    }
    EXPECT_NE(text.find("*--> echo trace 127.0.0.1 <--*\r\ntrace 127.0.0.1\r\n"), std::string::npos);
    EXPECT_NE(text.find("*--> echo gl <--*\r\ngl\r\n"), std::string::npos);
    // Only pairs: no bare line feed, no carriage return alone, no zero byte.
    EXPECT_EQ(CountOf(text, "\n"), CountOf(text, "\r\n"));
    EXPECT_EQ(CountOf(text, "\r"), CountOf(text, "\r\n"));
    EXPECT_EQ(text.find('\0'), std::string::npos);

    std::vector<std::string> expected;
    for (uint32_t i = 0; i < DIAG_TESTS; ++i) {
        // Each row is posted twice, first as testing and then as complete. The results state
        // follows last, which makes 13 posts for six tests.
        expected.push_back("1:" + std::to_string(i) + ":0");
        expected.push_back("1:" + std::to_string(i) + ":1");
    }
    expected.push_back("2:2:0");
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.posts, expected);
}

TEST_F(DiagWorkerTest, CancelDuringACommandEndsTheReportAsCanceled) {
    const std::string marker = m_dir.File("running");
    // The exec replaces the shell with sleep, so the process the runner started is itself the one
    // that hangs.
    const std::string script = WriteScript(m_dir, "hang", "touch " + marker + "\nexec sleep 30\n");
    DiagConfig config = QuietConfig();
    StrCopy(config.adapterCommand, script.c_str(), DIAG_COMMAND_CHARS);
    DiagSetConfig(config);

    PostLog log;
    TestsStart(Widen(m_log).c_str(), RecordPost, &log);
    // Cancelling earlier could hit the run before its first command and leave a different report.
    ASSERT_TRUE(WaitFor(marker, 10000ms));
    const auto start = std::chrono::steady_clock::now();
    TestsCancel();
    ASSERT_TRUE(WaitDone(log, 10000ms));
    // Far below the script's 30 seconds, so the command was killed and not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    TestsStop();
    const std::string text = TestSupport::ReadFileText(m_log);
    const std::string tail = "= Result\r\n" + std::string(78, '=') + "\r\nTest canceled\r\n<EOF>\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // The first test finishes its section; no other test starts.
    EXPECT_EQ(CountOf(text, "Completed in "), 1u);
    EXPECT_EQ(text.find(DIAG_TEST_LABELS[1]), std::string::npos);
    std::lock_guard<std::mutex> lock(log.mutex);
    // The canceled test's row is still marked as done. The end post then takes the place of the
    // results state.
    EXPECT_EQ(log.posts, (std::vector<std::string>{"1:0:0", "1:0:1", "0:0:0"}));
}

TEST_F(DiagWorkerTest, UnwritableLogStillEndsTheRun) {
    DiagSetConfig(QuietConfig());
    // The folders do not exist, so the file cannot be opened. The path must be changed before
    // RunAndRead, which passes it on.
    m_log = m_dir.File("no/such/folder/NetworkDiag.log");
    TestSupport::CLogLines logLines;
    PostLog log;
    // With no file to read, the text comes back empty.
    EXPECT_EQ(RunAndRead(log), "");
    EXPECT_TRUE(logLines.Has("Diag: cannot write", LOG_ERROR));
    std::lock_guard<std::mutex> lock(log.mutex);
    ASSERT_FALSE(log.posts.empty());
    // A log that cannot be written does not count as a cancel: the run still closes with the
    // results state, so a dialog would not be left waiting.
    EXPECT_EQ(log.posts.back(), "2:2:0");
}

TEST(DiagConfigTest, DefaultsAndSettings) {
    DiagConfig config;
    DiagConfigGetDefault(&config);
    EXPECT_EQ(config.connectPorts[0], 6600);
    EXPECT_EQ(config.connectPorts[1], 6112);
    EXPECT_EQ(config.connectPorts[2], 80);
    EXPECT_EQ(config.stepWaitMs, 10000u);
    EXPECT_EQ(config.cancelWaitMs, 1000u);
    // No endpoint is built in.
    for (const char* host : config.serverHosts)
        EXPECT_EQ(host[0], 0);
    EXPECT_EQ(config.externalAddressHost[0], 0);
    EXPECT_EQ(std::u16string(DiagGetLogName()), u"NetworkDiag.log");

    // Texts are kept terminated whatever the caller filled in.
    DiagConfig saved;
    // This test has no fixture to do it, so it saves the program's settings itself and puts them
    // back in its last line.
    DiagGetConfig(&saved);
    // Fills all 128 bytes and leaves no terminator; the copy read back must be cut to 127
    // characters.
    memset(config.routeTestHost, 'x', sizeof(config.routeTestHost));
    DiagSetConfig(config);
    DiagConfig back;
    DiagGetConfig(&back);
    EXPECT_EQ(StrLen(back.routeTestHost), DIAG_HOST_CHARS - 1);
    DiagSetConfig(saved);
}

//============================================================================
// The dialog
//============================================================================

std::vector<std::string> s_opened;
// Stands in for starting the desktop's viewer: notes the first argument, which is the report's
// path, and starts nothing.
int RecordingLauncher(const char* const* argv) {
    s_opened.emplace_back(argv[1] ? argv[1] : "");
    return 1;
}

// What Record saw of the dialog. The window id is atomic because the cancelling threads poll it
// during the run; the lists are read after DiagRunDialog has returned.
struct DialogSeen {
    std::vector<uint32_t> states;
    std::vector<std::string> buttonTexts;
    std::vector<std::string> labels;
    std::atomic<uint32_t> window{0};
};
// The notification is a plain function pointer with no room for an owner, so Record finds the
// running test's data here.
DialogSeen* s_seen = nullptr;

// Queues the press and the release for one window. SDL copies the event into its queue and allows
// this from another thread, which the cancel test makes use of.
void PushKey(uint32_t window, SDL_Scancode code) {
    for (const bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = window;
        event.key.keysym.scancode = code;
        SDL_PushEvent(&event);
    }
}

class DiagDialogTest : public DiagWorkerTest {
protected:
    void SetUp() override {
        DiagWorkerTest::SetUp();
        // Skipping leaves the set-up here, before any hook is installed. TearDown still runs and
        // only resets what is already at its default.
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        // Drops events left by an earlier test, which could otherwise reach the new dialog.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        s_opened.clear();
        WindowSetShellLauncher(RecordingLauncher);
        InputInstallWindowHooks();
        s_seen = &m_seen;
        // Pretends that someone can see the dialog. Otherwise the offscreen driver would make it
        // end by itself before a key or click is handled.
        SetInteractiveForTest(1);
    }
    void TearDown() override {
        SetInteractiveForTest(-1);
        // The notification goes before s_seen is cleared, because Record uses that pointer without
        // a check.
        SetDialogNotify(nullptr);
        WindowSetShellLauncher(nullptr);
        s_seen = nullptr;
        DiagWorkerTest::TearDown();
    }
    // Runs on the dialog's thread, so it may read the controls directly. The button's text is
    // taken at the moment the state is reported, which pairs states and texts by index.
    static void Record(CWindow* dialog, uint32_t state) {
        auto* dlg = static_cast<MessageBox::CDlg*>(dialog);
        s_seen->window = dialog->GetWindow();
        s_seen->states.push_back(state);
        const char* text = dlg->GetControl(DIAG_CONTROL_BUTTON)->GetText();
        s_seen->buttonTexts.emplace_back(text ? text : "");
        // The labels do not depend on the state, so the first call's copy is enough; a test that
        // clears the list gets a fresh one.
        if (s_seen->labels.empty()) {
            for (uint32_t i = 0; i < DIAG_TESTS; ++i) {
                const char* label = dlg->GetControl(DIAG_CONTROL_LABEL + i)->GetText();
                s_seen->labels.emplace_back(label ? label : "");
            }
        }
    }
    DialogSeen m_seen;
};

// Positions are pixels in the window. The button covers 140 to 240 across and 160 to 184 down, so
// its middle is at 190, 172.
void PushClick(uint32_t window, int32_t x, int32_t y) {
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

// Queues the event SDL sends when the user closes a window from its frame.
void PushClose(uint32_t window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = window;
    SDL_PushEvent(&event);
}

// Once the results are ready, every way of using the button, and closing
// the window, opens the report.
TEST_F(DiagDialogTest, ViewResultsOpensTheReport) {
    using Action = void (*)(uint32_t window);
    const Action actions[] = {
        [](uint32_t window) { PushKey(window, SDL_SCANCODE_RETURN); },
        [](uint32_t window) { PushKey(window, SDL_SCANCODE_SPACE); },
        [](uint32_t window) { PushKey(window, SDL_SCANCODE_ESCAPE); },
        [](uint32_t window) { PushClick(window, 190, 172); },  // the button's middle
        PushClose,
    };
    DiagSetConfig(QuietConfig());
    // Static, so that the lambda below can use it without a capture; with one it would not convert
    // to the plain function pointer that SetDialogNotify takes.
    static Action s_action;
    for (size_t i = 0; i < arrsize(actions); ++i) {
        s_action = actions[i];
        m_seen.states.clear();
        m_seen.buttonTexts.clear();
        m_seen.labels.clear();
        s_opened.clear();
        SetDialogNotify([](CWindow* dialog, uint32_t state) {
            Record(dialog, state);
            // Acts from within the notification, when the button already reads "View results". The
            // events wait in SDL's queue until the loop pumps them.
            if (state == DIAG_STATE_RESULTS)
                s_action(dialog->GetWindow());
        });
        DiagRunDialog(Widen(m_log).c_str(), u"Velgrimmar 2 Demo");
        // Opening the report is no state of its own, so the run shows two states and never the
        // canceling one.
        EXPECT_EQ(m_seen.states, (std::vector<uint32_t>{DIAG_STATE_RUNNING, DIAG_STATE_RESULTS})) << i;
        EXPECT_EQ(m_seen.buttonTexts, (std::vector<std::string>{"Cancel", "View results"})) << i;
        EXPECT_EQ(m_seen.labels, std::vector<std::string>(DIAG_TEST_LABELS, DIAG_TEST_LABELS + DIAG_TESTS)) << i;
        // Exactly one entry: an action with a press and a release must not open the report twice.
        EXPECT_EQ(s_opened, std::vector<std::string>{m_log}) << i;
        EXPECT_NE(TestSupport::ReadFileText(m_log).find("Test complete\r\n<EOF>\r\n"), std::string::npos);
        EXPECT_EQ(WindowPumpMessages(0), 0) << i;  // the dialog's window is gone
    }
}

TEST_F(DiagDialogTest, WithoutADisplayTheDialogEndsWithTheTests) {
    DiagSetConfig(QuietConfig());
    // Undoes the set-up's override, so the environment decides again and the dialog has to end
    // without any input.
    SetInteractiveForTest(-1);  // the offscreen driver shows nobody the dialog
    SetDialogNotify(Record);
    DiagRunDialog(Widen(m_log).c_str(), nullptr);
    // The results state is reported although the dialog ends in the same pass of its loop.
    EXPECT_EQ(m_seen.states, (std::vector<uint32_t>{DIAG_STATE_RUNNING, DIAG_STATE_RESULTS}));
    // Finished tests alone do not open the report; that takes a user's action.
    EXPECT_TRUE(s_opened.empty());
    EXPECT_NE(TestSupport::ReadFileText(m_log).find("Test complete\r\n<EOF>\r\n"), std::string::npos);
}

TEST_F(DiagDialogTest, CancelDuringACommandOffersNoResults) {
    const std::string marker = m_dir.File("running");
    const std::string script = WriteScript(m_dir, "hang", "touch " + marker + "\nexec sleep 30\n");
    DiagConfig config = QuietConfig();
    // Hangs the second test instead of the first, so one section is complete when the cancel comes
    // and the third test must not start.
    StrCopy(config.connectionsCommand, script.c_str(), DIAG_COMMAND_CHARS);
    DiagSetConfig(config);
    SetDialogNotify(Record);
    // DiagRunDialog blocks this thread until the dialog ends, so the key has to come from another
    // one. It waits for the command and for the window's id, since both are needed for a cancel in
    // mid-command.
    std::thread canceler([&] {
        if (WaitFor(marker, 10000ms) && WaitForWindow(m_seen.window, 10000ms))
            PushKey(m_seen.window, SDL_SCANCODE_ESCAPE);
    });
    const auto start = std::chrono::steady_clock::now();
    DiagRunDialog(Widen(m_log).c_str(), nullptr);
    canceler.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // The canceling state is seen before the worker's end post closes the dialog, and the results
    // state never comes.
    EXPECT_EQ(m_seen.states, (std::vector<uint32_t>{DIAG_STATE_RUNNING, DIAG_STATE_CANCELING}));
    EXPECT_EQ(m_seen.buttonTexts, (std::vector<std::string>{"Cancel", "Canceling"}));
    EXPECT_TRUE(s_opened.empty());
    const std::string text = TestSupport::ReadFileText(m_log);
    EXPECT_NE(text.find("Test canceled\r\n<EOF>\r\n"), std::string::npos);
    // Looks for the third test's label, which would be in the log as a heading if that test had
    // started.
    EXPECT_EQ(text.find(DIAG_TEST_LABELS[2]), std::string::npos);
}

TEST_F(DiagDialogTest, ClosingTheWindowCancelsTheTests) {
    const std::string marker = m_dir.File("running");
    const std::string script = WriteScript(m_dir, "hang", "touch " + marker + "\nexec sleep 30\n");
    DiagConfig config = QuietConfig();
    StrCopy(config.adapterCommand, script.c_str(), DIAG_COMMAND_CHARS);
    DiagSetConfig(config);
    SetDialogNotify(Record);
    // As with the key, the close is sent from a second thread once the command is running and the
    // window is known.
    std::thread closer([&] {
        if (WaitFor(marker, 10000ms) && WaitForWindow(m_seen.window, 10000ms))
            PushClose(m_seen.window);
    });
    DiagRunDialog(Widen(m_log).c_str(), nullptr);
    closer.join();
    EXPECT_TRUE(s_opened.empty());
    // The log is complete as soon as DiagRunDialog returns, because it waits for the canceled
    // worker even when the window has already gone.
    EXPECT_NE(TestSupport::ReadFileText(m_log).find("Test canceled\r\n<EOF>\r\n"), std::string::npos);
}

}  // namespace
