/*
 * Tests the error path from the failing call or signal to the printed report and the way the
 * process ends. Most cases are death tests: the statement runs in a child process, so installed
 * handlers, changed globals and signal actions end with it, and the parent sees only the exit
 * status and what went to stderr. Report handlers therefore print their findings as text for the
 * expected pattern to match. The fixture gives parent and child one log folder, which lets the
 * parent read the log that its children wrote. The formatting and classifying functions are called
 * directly in the test process, on hand-made input.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/ExeFolders.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

extern "C" void __cxa_pure_virtual();

namespace {

using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

// Prints what it was given so that the death tests can match it.
uint32_t s_handlerResult = 0;
// The result decides what follows the report: under assert behaviour 0, a 0 ends the process and a
// 1 sends the break to the system. Tests set s_handlerResult inside the death test statement, so
// the parent's copy stays 0.
uint32_t PrintHandler(IErrorReportInfo* info) {
    fprintf(stderr, "handler type=%u text=%s line=%u threads=%u\n", info->GetType(), info->GetErrorText(),
            info->GetLine(), info->GetThreadCount());
    return s_handlerResult;
}

std::string s_notified;
void RecordNotify(const char* text) {
    // Appends, so that a text delivered twice or too late shows up in the comparison.
    s_notified += text;
}

// Death tests write their crash log into a folder of their own. The child
// re-runs the test from its start and inherits the parent's environment, so
// the parent makes the folder and the child finds it there.
class ErrorDeathTest : public ::testing::Test {
protected:
    // The environment variable tells the two processes apart: found, this is the child, which sets
    // its log folder and owns nothing; not found, this is the parent, which creates the folder and
    // sets the variable.
    void SetUp() override {
        if (const char* dir = getenv("VL_ERROR_TEST_DIR")) {
            m_dir = dir;
            // Each byte becomes one UTF-16 unit, which leaves an ASCII path as it is.
            const std::u16string wide(m_dir.begin(), m_dir.end());
            ExeSetLogFolder(wide.c_str());
            return;
        }
        std::string templ = std::filesystem::temp_directory_path().string() + "/vl-error-test.XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
        // buffer, and templ holds the real path afterwards.
        ASSERT_TRUE(mkdtemp(templ.data()));
        m_dir = templ;
        m_owner = true;
        setenv("VL_ERROR_TEST_DIR", templ.c_str(), 1);
    }
    void TearDown() override {
        if (!m_owner)
            return;
        // Left set, the variable would make the next test's SetUp in the parent take the child's
        // branch, with a folder that has been removed.
        unsetenv("VL_ERROR_TEST_DIR");
        std::error_code error;
        // With the error argument a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(m_dir, error);
    }

    std::string m_dir;
    bool m_owner = false;
};

TEST(ErrorTest, TypeNames) {
    // The position is the type number: "Deadlock" at 1 and "Logging Threads" at 6 are the types
    // that the hang tests see.
    const char* names[] = {"Assertion", "Deadlock",      "Exception",       "Fatal",
                           "Mem Leak",  "Out of Memory", "Logging Threads", "Handle Leak"};
    for (uint32_t type = 0; type < arrsize(names); ++type)
        EXPECT_STREQ(ErrorTypeName(type), names[type]);
}

TEST_F(ErrorDeathTest, DefaultHandlerAppendsToTheCrashLogAndEnds) {
    const char* expected =
        "App: Core_Tests\r\nFatal error \\(0\\): x\r\nWhen: [0-9]+/[0-9]+/[0-9]+ "
        "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\r\nFile: .*Error\\.cpp\\(7\\)\r\n\r\n";
    // The file is the user's alone: crash reports that hold raw stack bytes
    // go to it too.
    const mode_t saved = umask(022);
    EXPECT_EXIT(AssertFail("x", nullptr, 7), ExitedWithCode(1), expected);
    EXPECT_EXIT(AssertFail("y", "y.cpp", 8), ExitedWithCode(1), "Fatal error \\(0\\): y\r\n");
    umask(saved);
    struct stat info = {};
    // The parent checks the file after both children have ended. It never reports an error itself,
    // so the contents come from them alone.
    ASSERT_EQ(stat((m_dir + "/Holbrake.log").c_str(), &info), 0);
    // With umask 022 a file created as 0666 would come out as 0644. Reading 0600 shows that the
    // mode was asked for and is not a by-product of the umask.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Appended: both reports, in order.
    const std::string log = TestSupport::ReadFileText(m_dir + "/Holbrake.log");
    const size_t x = log.find("App: Core_Tests\r\nFatal error (0): x\r\nWhen: ");
    const size_t y = log.find("App: Core_Tests\r\nFatal error (0): y\r\nWhen: ");
    // The folder is new for this test, so the first report has to start at offset 0.
    EXPECT_EQ(x, 0u) << log;
    ASSERT_NE(y, std::string::npos) << log;
    EXPECT_GT(y, x);
    // The second report follows the first one's blank line directly, with nothing lost or added
    // between them.
    EXPECT_NE(log.find("Error.cpp(7)\r\n\r\nApp: "), std::string::npos);
    EXPECT_TRUE(log.ends_with("File: y.cpp(8)\r\n\r\n"));
}

TEST_F(ErrorDeathTest, FatalErrorsCarryTypeTextAndDetails) {
    EXPECT_EXIT(ErrorFatalf("Here.cpp", 12, "CreateEvent %#x", 0x57), ExitedWithCode(1),
                "Fatal error \\(3\\): CreateEvent 0x57\r\n.*\r\nFile: Here.cpp\\(12\\)\r\n\r\n");
    // The details come after the file line; the report above, made without any, ends in a blank
    // line there.
    EXPECT_EXIT(ErrorFatal(ERROR_TYPE_MEM_LEAK, "leak", "There.cpp", 3, "the details"), ExitedWithCode(1),
                "Fatal error \\(4\\): leak\r\n.*File: There.cpp\\(3\\)\r\nthe details\r\n");
    // The macro puts the name of its argument into the text.
    EXPECT_EXIT(DEFAULT_FATAL(linkType), ExitedWithCode(1), "No valid case for switch variable 'linkType'");
}

TEST_F(ErrorDeathTest, ReportHandlerIsInstalledOnce) {
    // The second call fails its assertion while the first call's handler is in place, so
    // PrintHandler is the one that reports it.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintHandler, nullptr, 0, 0);
            ErrorSetReportHandler(PrintHandler, nullptr, 0, 0);
        },
        ExitedWithCode(1), "handler type=0 text=s_errorHandler == PlatformDefaultErrorReportHandler");
    // 3 is the first assert behaviour out of range, as 2 is the first except behaviour out of
    // range below.
    EXPECT_EXIT(ErrorSetReportHandler(PrintHandler, nullptr, 3, 0), ExitedWithCode(1),
                "assertBehavior < ERROR_ASSERT_BEHAVIORS");
    EXPECT_EXIT(ErrorSetReportHandler(PrintHandler, nullptr, 0, 2), ExitedWithCode(1),
                "exceptBehavior < ERROR_EXCEPT_BEHAVIORS");
    // No handler has been taken at this point, so the default one writes the report.
    EXPECT_EXIT(ErrorSetReportHandler(nullptr, nullptr, 0, 0), ExitedWithCode(1), "Fatal error \\(0\\): handler\r");
}

// Until the handler is installed a notify goes nowhere (nor is it kept for
// later); afterwards it reaches the installed routine.
TEST_F(ErrorDeathTest, NotifyReachesTheInstalledRoutineOnceInstalled) {
    // Had "before" been kept, the text would be "beforeline one" and the exit code 5. Neither 4
    // nor 5 is the 1 that the error path ends with, so a failure on the way cannot pass for
    // success.
    EXPECT_EXIT(
        {
            ErrorNotify("before");
            ErrorSetReportHandler(PrintHandler, RecordNotify, 0, 0);
            ErrorNotify("line one");
            _exit(s_notified == "line one" ? 4 : 5);
        },
        ExitedWithCode(4), "");
}

// Behaviour and handler result decide between ending, breaking and passing on.
TEST_F(ErrorDeathTest, AssertBehaviours) {
    // 0: the process ends, or with a nonzero result the break goes to the system.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintHandler, nullptr, 0, 0);
            AssertFail("b0", "f.cpp", 1);
        },
        ExitedWithCode(1), "handler type=0 text=b0 line=1 threads=1");
    // The same behaviour as above with a nonzero result: the process now dies of SIGTRAP instead
    // of leaving with 1.
    EXPECT_EXIT(
        {
            s_handlerResult = 1;
            ErrorSetReportHandler(PrintHandler, nullptr, 0, 0);
            AssertFail("b0r", "f.cpp", 1);
        },
        KilledBySignal(SIGTRAP), "handler type=0 text=b0r");
    // 1: report, then break: without a debugger the system ends the process.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintHandler, nullptr, 1, 0);
            AssertFail("b1", "f.cpp", 2);
        },
        KilledBySignal(SIGTRAP), "handler type=0 text=b1 line=2");
    // 2: no debugger takes it, so the report is made and the process ends.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintHandler, nullptr, 2, 0);
            AssertFail("b2", "f.cpp", 3);
        },
        ExitedWithCode(1), "handler type=0 text=b2 line=3 threads=1");
    // 2 with a nonzero result: the report asked for the break, which goes on
    // to the system.
    EXPECT_EXIT(
        {
            s_handlerResult = 1;
            ErrorSetReportHandler(PrintHandler, nullptr, 2, 0);
            AssertFail("b2r", "f.cpp", 3);
        },
        KilledBySignal(SIGTRAP), "handler type=0 text=b2r");
    // Out of memory with 2 is reported at once and ends the process.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintHandler, nullptr, 2, 0);
            ErrorFatal(ERROR_TYPE_OUT_OF_MEMORY, "oom", "f.cpp", 4, nullptr);
        },
        ExitedWithCode(1), "handler type=5 text=oom line=4");
}

// The record names the current thread and the code that failed.
void* s_callerFrame = nullptr;
uint32_t SiteHandler(IErrorReportInfo* info) {
    const ErrorSite* site = info->GetSite();
    // On x86-64 a direct call takes 5 bytes and pushes the address after itself: a call at
    // 0x401000 pushes 0x401005. The word at stackPointer must be that return address, and
    // framePointer must be the frame of FailHere, the function that made the call.
    const bool siteOk = site && *reinterpret_cast<const uintptr_t*>(site->stackPointer) == site->callAddress + 5 &&
                        site->framePointer == reinterpret_cast<uintptr_t>(s_callerFrame);
    // Also tries indexes past the end: name 5 must be an empty string and not null, and context 1
    // must be null. No thread is marked as the report thread for a plain assertion.
    const bool threadOk = info->GetThreadCount() == 1 && info->GetThreadId(0) == static_cast<uint32_t>(gettid()) &&
                          !info->IsReportThread(0) && info->GetThreadName(0) && info->GetThreadName(5) &&
                          !info->GetThreadName(5)[0] && info->GetThreadCpuContext(0) && !info->GetThreadCpuContext(1);
    const bool recordOk = info->GetExceptionPointers() && info->GetExceptionPointers()->context &&
                          !info->GetCustomReport() && !info->GetDetails();
    fprintf(stderr, "site=%d thread=%d record=%d\n", siteOk, threadOk, recordOk);
    return 0;
}

// Kept out of line so that it has a frame of its own to compare with.
__attribute__((noinline)) void FailHere() {
    s_callerFrame = __builtin_frame_address(0);
    AssertFail("here", "f.cpp", 9);
    // Something has to follow the call. As the last action it could become a jump, and there would
    // be no return address into this function.
    asm volatile("");
}

TEST_F(ErrorDeathTest, RecordNamesTheThreadAndTheCallSite) {
    // Behaviours 0 and 2 both end with exit code 1 after the report, and both have to fill in the
    // same record.
    for (uint32_t behavior : {0u, 2u}) {
        EXPECT_EXIT(
            {
                ErrorSetReportHandler(SiteHandler, nullptr, behavior, 0);
                FailHere();
            },
            ExitedWithCode(1), "site=1 thread=1 record=1");
    }
}

TEST_F(ErrorDeathTest, OutOfMemoryOnTwoThreadsReportsOnce) {
    // Static, because the report handler is a plain function pointer and its lambda can capture
    // nothing.
    static std::atomic<int> reports{0};
    static std::atomic<bool> secondStarted{false};
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(
                [](IErrorReportInfo*) -> uint32_t {
                    ++reports;
                    // Keeps the first report open until the second thread is about to fail too;
                    // otherwise the process could end before the two overlap.
                    while (!secondStarted) {
                    }
                    usleep(200000);  // the second thread is in the guard by now
                    fprintf(stderr, "reports=%d\n", reports.load());
                    return 0;
                },
                nullptr, 2, 0);
            std::thread second([] {
                // Waits for the first report to begin, which settles which thread sets the guard.
                while (!reports) {
                }
                secondStarted = true;
                // Must not reach the handler: a second call would raise the count that the first
                // one prints after its sleep.
                ErrorFatal(ERROR_TYPE_OUT_OF_MEMORY, "second", "f.cpp", 2, nullptr);
            });
            ErrorFatal(ERROR_TYPE_OUT_OF_MEMORY, "first", "f.cpp", 1, nullptr);
            second.join();
        },
        ExitedWithCode(1), "reports=1");
    // The thread that set the guard ends at once when it fails again: it does
    // not wait for itself.
    EXPECT_EXIT(
        {
            ErrorSetOutOfMemoryWaitMs(0xFFFFFFFFu);
            ErrorSetReportHandler(
                [](IErrorReportInfo*) -> uint32_t {
                    // The pattern is anchored at both ends, so this one line has to be the whole
                    // output; a second report or "not reached" would break the match.
                    fprintf(stderr, "report\n");
                    // The wait was set to 0xFFFFFFFF ms, about 49.7 days, so a thread that waited
                    // for itself would show as a test that hangs.
                    ErrorFatal(ERROR_TYPE_OUT_OF_MEMORY, "again", "f.cpp", 2, nullptr);
                    fprintf(stderr, "not reached\n");
                    return 0;
                },
                nullptr, 0, 0);
            ErrorFatal(ERROR_TYPE_OUT_OF_MEMORY, "first", "f.cpp", 1, nullptr);
        },
        ExitedWithCode(1), "^report\n$");
    // A later one on another thread ends the process once the wait is over.
    EXPECT_EXIT(
        {
            ErrorSetOutOfMemoryWaitMs(100);
            ErrorSetReportHandler(
                [](IErrorReportInfo*) -> uint32_t {
                    ++reports;
                    // The first thread never leaves its report, so only the 100 ms limit can end
                    // the process.
                    pause();
                    return 0;
                },
                nullptr, 0, 0);
            std::thread first([] { ErrorFatal(ERROR_TYPE_OUT_OF_MEMORY, "first", "f.cpp", 1, nullptr); });
            first.detach();
            while (!reports) {
            }
            ErrorFatal(ERROR_TYPE_OUT_OF_MEMORY, "second", "f.cpp", 2, nullptr);
        },
        ExitedWithCode(1), "");
}

TEST_F(ErrorDeathTest, ErrorsInsideTheHandlerEndTheProcess) {
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(
                [](IErrorReportInfo* info) -> uint32_t {
                    fprintf(stderr, "report %s\n", info->GetErrorText());
                    // Must end the process without coming back. If it returned, the result 1 would
                    // send the break to the system, and the child would die of SIGTRAP instead of
                    // leaving with 1.
                    AssertFail("inner", "f.cpp", 2);
                    return 1;
                },
                nullptr, 0, 0);
            AssertFail("outer", "f.cpp", 1);
        },
        ExitedWithCode(1), "report outer\nFatal error while reporting an error");
}

// Crash signals.

// Not null, so that the sanitizer leaves the fault to the signal.
int* volatile s_badPointer = reinterpret_cast<int*>(16);

// The volatile frame and the addition after the inner call keep the compiler from turning the
// recursion into a loop, so every level uses more than 512 bytes. A stack of 8 MB is full before
// depth 16384, far below the limit that keeps depth + 1 from overflowing.
__attribute__((noinline)) int Recurse(int depth) {
    volatile char frame[512];
    frame[depth % 512] = static_cast<char>(depth);
    if (depth < INT_MAX - 1)
        return Recurse(depth + 1) + frame[0];
    return 0;
}

TEST_F(ErrorDeathTest, CrashesAreReportedAfterTheFilterIsInstalled) {
    EXPECT_EXIT(
        {
            ErrorInstallExceptionFilter();
            raise(SIGSEGV);
        },
        ExitedWithCode(1), "Fatal error \\(2\\): Exception\r\n");
    // A real fault, where the case above only sends the signal; both have to end in the same kind
    // of report.
    EXPECT_EXIT(
        {
            ErrorInstallExceptionFilter();
            *s_badPointer = 1;
        },
        ExitedWithCode(1), "Fatal error \\(2\\): Exception\r\n.*File: .*Error\\.cpp");
    EXPECT_EXIT(
        {
            ErrorInstallExceptionFilter();
            ErrorSetReportHandler(PrintHandler, nullptr, 2, 0);
            std::thread([] {
                // An alternate stack belongs to one thread, so the one set up by
                // ErrorInstallExceptionFilter on the main thread does not serve here.
                ErrorSetStackGuarantee(ErrorSetupThreadAltStack());
                raise(SIGFPE);
            }).join();
        },
        ExitedWithCode(1), "handler type=2 text=Exception");
}

TEST_F(ErrorDeathTest, StackOverflowIsReportedWithOrWithoutGuarantee) {
    // The guarantee must not decide whether an overflow is reported: the handler runs on the
    // alternate stack in both rounds.
    for (int guarantee : {0, 1}) {
        EXPECT_EXIT(
            {
                ErrorInstallExceptionFilter();
                ErrorSetStackGuarantee(guarantee);
                Recurse(0);
            },
            ExitedWithCode(1), "Fatal error \\(2\\): Exception\r\n");
    }
}

TEST_F(ErrorDeathTest, BreakpointInstructionIsSteppedOver) {
    // Both kinds of SIGTRAP have to return to the code: the int3 instruction, after which the
    // program counter already stands behind it, and a raised signal. Only then is the _exit(7)
    // reached.
    EXPECT_EXIT(
        {
            ErrorInstallExceptionFilter();
#if defined(__x86_64__)
            asm volatile("int3");
#else
            raise(SIGTRAP);
#endif
            raise(SIGTRAP);
            _exit(7);
        },
        ExitedWithCode(7), "");
}

// The previous handlers go in before the filter, since installing the filter is what saves them.
// They use the plain one-argument form, so ErrorCallPreviousHandler passes them the signal number
// alone.
TEST_F(ErrorDeathTest, ExceptBehaviourOnePassesToThePreviousHandler) {
    EXPECT_EXIT(
        {
            signal(SIGSEGV, [](int) {
                // The pattern wants this line after the handler's, so the report has to come
                // before the passing on.
                fprintf(stderr, "previous handler\n");
                _exit(5);
            });
            ErrorInstallExceptionFilter();
            ErrorSetReportHandler(PrintHandler, nullptr, 0, 1);
            raise(SIGSEGV);
        },
        ExitedWithCode(5), "handler type=2 text=Exception.*\nprevious handler");
    // Except behaviour 0 with a nonzero handler result passes on as well.
    EXPECT_EXIT(
        {
            signal(SIGBUS, [](int) { _exit(6); });
            s_handlerResult = 1;
            ErrorInstallExceptionFilter();
            ErrorSetReportHandler(PrintHandler, nullptr, 0, 0);
            raise(SIGBUS);
        },
        ExitedWithCode(6), "handler type=2");
    // A previous handler that returns has dealt with the signal: the program
    // goes on after it.
    EXPECT_EXIT(
        {
            signal(SIGBUS, [](int) { fprintf(stderr, "previous handler\n"); });
            ErrorInstallExceptionFilter();
            ErrorSetReportHandler(PrintHandler, nullptr, 0, 1);
            raise(SIGBUS);
            fprintf(stderr, "went on\n");
            _exit(7);
        },
        ExitedWithCode(7), "previous handler\nwent on");
}

// The exit code tells whose handler ran: 5 comes from the test's own, 1 from the report. The
// second case installs the filter twice, because a repeated install that saved our own handler as
// the previous one would leave nothing to go back to.
TEST_F(ErrorDeathTest, FilterIsReassertedAndRestored) {
    // Another library's handler over ours is put aside at the next checkpoint.
    EXPECT_EXIT(
        {
            ErrorInstallExceptionFilter();
            signal(SIGSEGV, [](int) { _exit(5); });
            ErrorPatchExceptionFilter();
            raise(SIGSEGV);
        },
        ExitedWithCode(1), "Fatal error \\(2\\): Exception");
    // Restoring puts back what was there before.
    EXPECT_EXIT(
        {
            signal(SIGSEGV, [](int) { _exit(5); });
            ErrorInstallExceptionFilter();
            ErrorInstallExceptionFilter();
            ErrorRestoreExceptionFilter();
            raise(SIGSEGV);
        },
        ExitedWithCode(5), "");
}

TEST_F(ErrorDeathTest, RuntimeHooksEndInTheReport) {
    // The report ends the process with 1; the 3 in ErrorAbortHandler would mean that the filter
    // had returned.
    EXPECT_EXIT(
        {
            ErrorInstallRuntimeHandlers();
            abort();
        },
        ExitedWithCode(1), "Fatal error \\(2\\): Exception\r\n");
    // Gives the same report as abort, since the installed terminate handler does nothing but call
    // it.
    EXPECT_EXIT(
        {
            ErrorInstallRuntimeHandlers();
            std::terminate();
        },
        ExitedWithCode(1), "Fatal error \\(2\\): Exception\r\n");
    // Called by hand in place of a real pure virtual call. It reports as an assertion, type 0, and
    // not as an exception, because the hook goes to AssertFail without a signal.
    EXPECT_EXIT(
        {
            ErrorInstallRuntimeHandlers();
            __cxa_pure_virtual();
        },
        ExitedWithCode(1), "Fatal error \\(0\\): A pure virtual function is called.\r\n");
    EXPECT_EXIT(ErrorInvalidParameterHandler(u"p != 0", u"Copy", u"copy.cpp", 42, 0), ExitedWithCode(1),
                "Fatal error \\(0\\): Invalid parameter in function Copy \\(File: copy.cpp, Line:42\\) expr=p != 0");
}

// The hang report.

struct CSpinners {
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    std::thread threads[2];
    ErrorHangThread list[2];
    // Each thread writes its id before it raises started, so the constructor reads finished values
    // once the count is 2.
    uint32_t ids[2] = {};

    CSpinners() {
        for (int i = 0; i < 2; ++i) {
            threads[i] = std::thread([this, i] {
                ids[i] = static_cast<uint32_t>(gettid());
                ++started;
                // Spins without a system call, so that the signal interrupts the thread while it
                // runs its own code.
                while (!stop) {
                }
            });
        }
        // The list needs real thread ids, and a signal can only be sent to a thread that already
        // runs.
        while (started < 2) {
        }
        list[0] = {ids[0], u"First"};
        list[1] = {ids[1], u"Second"};
    }
    ~CSpinners() {
        // Has to come before the joins, which would otherwise wait forever. A thread object
        // destroyed without its join would end the process through terminate.
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
    }
};

// The report handler takes no argument of the test's, so it finds the expected ids through this
// pointer.
CSpinners* s_spinners = nullptr;

uint32_t HangHandler(IErrorReportInfo* info) {
    bool ok = info->GetThreadCount() == 2;
    for (uint32_t i = 0; ok && i < 2; ++i) {
        ok = info->GetThreadId(i) == s_spinners->ids[i] && info->GetThreadCpuContext(i);
#if defined(__x86_64__)
        // ThreadReportHang zeroes each context before it sends the signal, so a nonzero program
        // counter shows that the thread stored its own.
        ok = ok && info->GetThreadCpuContext(i)->uc_mcontext.gregs[REG_RIP] != 0;
#endif
    }
    ok = ok && std::u16string(info->GetThreadName(1)) == u"Second";
    // Turns the mark into an index, or -1 when neither thread is marked, as in a plain thread log.
    const int reportThread = info->IsReportThread(0) ? 0 : info->IsReportThread(1) ? 1 : -1;
    fprintf(stderr, "hang type=%u text=%s ok=%d report=%d\n", info->GetType(), info->GetErrorText(), ok, reportThread);
    return 0;
}

// The second round works only if the first let both threads go and the new generation is accepted
// by them. The exit code 3 shows that ThreadReportHang came back.
TEST_F(ErrorDeathTest, ThreadReportHang) {
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(HangHandler, nullptr, 2, 0);
            CSpinners spinners;
            s_spinners = &spinners;
            ThreadReportHang(spinners.list, 2, -1);
            // A thread log returns, and the threads run on.
            ThreadReportHang(spinners.list, 2, -1);
            fprintf(stderr, "returned\n");
            _exit(3);
        },
        ExitedWithCode(3), "hang type=6 text=Logging threads ok=1 report=-1\n.*ok=1.*\nreturned");
    // Index 1 makes this a deadlock, so the call ends the process by itself and CSpinners is never
    // destroyed.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(HangHandler, nullptr, 2, 0);
            CSpinners spinners;
            s_spinners = &spinners;
            ThreadReportHang(spinners.list, 2, 1);
        },
        ExitedWithCode(1), "hang type=1 text=Deadlock ok=1 report=1");
}

// Pieces that run in the test process itself.

TEST(ErrorFormatTest, MatchesPrintfForItsSubset) {
    // Holds only formats for which the C library's own output is the reference; the cases after
    // the loop have their expected text written out.
    struct Case {
        const char* format;
        long long value;
    } cases[] = {
        {"%d", -42},    {"%5d|", 42},   {"%-5d|", 42}, {"%05d", -42}, {"%u", 4000000000ll},
        {"%x", 0xBEEF}, {"%X", 0xBEEF}, {"%#x", 0x57}, {"%#x", 0},    {"%08x", 0xAB},
        {"% 5d", 42},   {"%+d", 42},    {"%02d", 7},   {"%4d", 2001}, {"%%%d", 1},
    };
    for (const Case& c : cases) {
        char ours[64];
        char theirs[64];
        // Both functions get the same int. 4000000000 becomes -294967296 here, and %u reads those
        // bits as 4000000000 again.
        ErrorFormat(ours, sizeof(ours), c.format, static_cast<int>(c.value));
        snprintf(theirs, sizeof(theirs), c.format, static_cast<int>(c.value));
        EXPECT_STREQ(ours, theirs) << c.format;
    }
    char text[64];
    // The lowest 64-bit value has no positive counterpart in its type, so negating it as a signed
    // number would overflow.
    ErrorFormat(text, sizeof(text), "%lld %llu %zu", static_cast<long long>(INT64_MIN), ~0ull, size_t{9});
    EXPECT_STREQ(text, "-9223372036854775808 18446744073709551615 9");
    ErrorFormat(text, sizeof(text), "[%s|%.2s|%6s|%-3s|%c]", "abc", "abc", "abc", "a", 'z');
    EXPECT_STREQ(text, "[abc|ab|   abc|a  |z]");
    // Volatile, so that the compiler cannot see the null at the call.
    const char* volatile null = nullptr;
    ErrorFormat(text, sizeof(text), "%s", null);
    EXPECT_STREQ(text, "(null)");
    // Sixteen digits without a 0x in front, unlike the usual Linux printf, which is why this case
    // is not in the table above.
    ErrorFormat(text, sizeof(text), "%p", reinterpret_cast<void*>(0x401000));
    EXPECT_STREQ(text, "0000000000401000");
    // Size 4 leaves room for three characters and the terminator. The result is the number
    // written, 3, where snprintf would give 6.
    EXPECT_EQ(ErrorFormat(text, 4, "abcdef"), 3);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(ErrorFormat(text, 0, "abc"), 0);
    char narrow[8];
    // UTF-8 takes 1 + 2 + 3 = 6 bytes for the three characters, which fits into 8 with the
    // terminator.
    EXPECT_EQ(ErrorNarrow(narrow, sizeof(narrow), u"a\u00e9\u20ac"), 6u);
    EXPECT_STREQ(narrow, "a\xC3\xA9\xE2\x82\xAC");
    // After the a, two bytes are free beside the terminator. The next character needs three, so it
    // is left out whole and the length is 1.
    EXPECT_EQ(ErrorNarrow(narrow, 4, u"a\u20ac"), 1u);  // a character is never cut in half
}

TEST(ErrorTest, FilterBreakpointStepsOverPlainBreakpointsOnly) {
    siginfo_t info;
    memset(&info, 0, sizeof(info));
    ErrorCpuContext context;
    // Fills in real register values, since the functions below are given this context.
    getcontext(&context);
    ErrorExceptionPointers pointers{&info, &context};
    info.si_signo = SIGTRAP;
    info.si_code = SI_KERNEL;  // an int3 in the code
    EXPECT_EQ(ErrorFilterBreakpoint(&pointers, nullptr), 0);
    // -1 is the result on which ErrorSignalHandler returns to the interrupted code.
    EXPECT_EQ(ErrorHandleBreakpoint(&pointers, nullptr), -1);
    info.si_code = SI_QUEUE;  // someone else's queued SIGTRAP is no error-path breakpoint either
    info.si_pid = getpid();
    EXPECT_EQ(ErrorFilterBreakpoint(&pointers, nullptr), 0);
    // The other fields stay as they were, so the signal number alone changes the result from 0 to
    // 1.
    info.si_signo = SIGSEGV;
    EXPECT_EQ(ErrorFilterBreakpoint(&pointers, nullptr), 1);
}

TEST(ErrorTest, StackOverflowIsAFaultAtTheStackEdge) {
    ErrorCpuContext context;
    memset(&context, 0, sizeof(context));
    siginfo_t info;
    memset(&info, 0, sizeof(info));
    ErrorExceptionPointers pointers{&info, &context};
    const uintptr_t sp = 0x7ffd00000000ull;
#if defined(__x86_64__)
    context.uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(sp);
#endif
    info.si_signo = SIGSEGV;
    // Eight bytes below the stack pointer is where the next push would write: 0x7ffd00000000 - 8 =
    // 0x7ffcfffffff8.
    info.si_addr = reinterpret_cast<void*>(sp - 8);
    EXPECT_TRUE(ErrorIsStackOverflow(&pointers));
    // A null access with the same stack pointer is an ordinary bad pointer, as its address is
    // nowhere near the stack.
    info.si_addr = nullptr;
    EXPECT_FALSE(ErrorIsStackOverflow(&pointers));
    info.si_addr = reinterpret_cast<void*>(sp - 8);
    // The address is back at the stack's edge, so only the signal number can make this one false.
    info.si_signo = SIGBUS;
    EXPECT_FALSE(ErrorIsStackOverflow(&pointers));
    // Holds only when the tests run without a debugger attached.
    EXPECT_FALSE(ErrorDebuggerPresent());
}

}  // namespace
