/*
 * Checks the thread objects of the platform: waiting, waking and stopping, names, references,
 * stack sizes, refused starts and the detection of hung threads. Most tests start a small
 * procedure, follow it through a record with an atomic phase or flag, and then call Stop, which
 * returns only when the procedure has ended and so makes the record's plain fields readable.
 * References obtained from ThreadCreate are released after that. The hang tests replace the
 * millisecond clock with a variable, so hours pass without waiting. Tests that need a process of
 * their own, or end in a report, run in a child and send their results back through stderr.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <pthread.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using TestSupport::WaitUntil;

using Clock = std::chrono::steady_clock;

// Cuts to whole milliseconds: 29.9 ms counts as 29, so a lower bound checked with it is not met by
// a wait that ended early.
int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Characters outside ASCII become '?', so traces and reports stay plain text. A null pointer gives
// an empty string.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

//============================================================================
// Threads
//============================================================================

struct WaitRecord {
    // Each phase is stored after the result it announces, which lets the test act between the
    // waits. The 99 in the plain fields is none of the wait results, so a field that was never
    // written is noticed.
    std::atomic<int> phase{0};
    std::atomic<int> returned{0};
    uint32_t timedOut = 99;
    uint32_t woken = 99;
    uint32_t stopped = 99;
};

// Goes through the three ways a wait can end, in a fixed order: the time limit, then Wake, then
// Stop. The test moves it on one phase at a time.
uint32_t WaitProc(IThreadContext* context, void* param) {
    auto* record = static_cast<WaitRecord*>(param);
    record->timedOut = context->Wait(20);
    record->phase = 1;
    record->woken = context->Wait(0xFFFFFFFFu);
    record->phase = 2;
    record->stopped = context->Wait(0xFFFFFFFFu);
    // Delays the end after the stop was seen. If Stop returned without waiting for the procedure,
    // the test would still find returned at 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    record->returned = 1;
    return 7;
}

TEST(ThreadTest, WaitResultsAndStopWaitsForTheProcedure) {
    WaitRecord record;
    IThread* thread = nullptr;
    EXPECT_EQ(ThreadCreate(WaitProc, &record, u"WaitProc", &thread), 1u);
    ASSERT_TRUE(thread);
    // The list's reference, the thread's own and ours.
    EXPECT_EQ(thread->GetRefCount(), 3u);
    ASSERT_TRUE(WaitUntil([&] { return record.phase >= 1; }));
    // Sent only after phase 1; an earlier wake could end the 20 ms wait and spoil the time-out
    // result.
    EXPECT_EQ(thread->Wake(), 1);
    ASSERT_TRUE(WaitUntil([&] { return record.phase >= 2; }));
    // The procedure returns 7, but Stop gives 0: its result is not the procedure's return value.
    EXPECT_EQ(thread->Stop(), 0u);
    EXPECT_EQ(record.returned, 1);
    EXPECT_EQ(record.timedOut, static_cast<uint32_t>(THREAD_WAIT_TIMEOUT));
    EXPECT_EQ(record.woken, static_cast<uint32_t>(THREAD_WAIT_WAKE));
    EXPECT_EQ(record.stopped, static_cast<uint32_t>(THREAD_WAIT_STOP));
    // Pins the numeric values, so a reordering of the constants is noticed.
    EXPECT_EQ(THREAD_WAIT_STOP, 0u);
    EXPECT_EQ(THREAD_WAIT_TIMEOUT, 1u);
    EXPECT_EQ(THREAD_WAIT_WAKE, 2u);
    // Only ours is left; a second Stop of an ended thread returns at once.
    EXPECT_EQ(thread->GetRefCount(), 1u);
    EXPECT_EQ(thread->Stop(), 0u);
    thread->Release();
}

// Ends on Wake as well as on Stop, since it doesn't look at the result of the wait.
uint32_t WaitForWakeProc(IThreadContext* context, void* param) {
    *static_cast<std::atomic<bool>*>(param) = true;
    context->Wait(0xFFFFFFFFu);
    return 0;
}

// In a child process, where no other thread of the platform lives.
TEST(ThreadTest, WaitForNoneAliveEndsOnTimeOutOrWhenTheLastThreadEnds) {
    // The first call has to give up after 100 ms with the thread still alive; 95 is accepted for
    // timer tolerance. The second has a limit of 10 s but has to return soon after the wake at
    // about 30 ms. Its upper bound of 2000 ms shows that the thread's end was noticed and not the
    // limit.
    EXPECT_EXIT(
        {
            IThread* thread = nullptr;
            std::atomic<bool> running{false};
            ThreadCreate(WaitForWakeProc, &running, u"WaitForWake", &thread);
            while (!running)
                std::this_thread::yield();
            Clock::time_point start = Clock::now();
            const bool early = ThreadWaitForNoneAlive(100);
            const int64_t timedOutAfter = MsSince(start);
            std::thread wake([&] {
                // The delay lets the main thread enter its wait first. The clock there is read
                // after this thread was started, so the measured time can be a little under 30 ms,
                // hence the bound of 25.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                thread->Wake();
            });
            start = Clock::now();
            const bool ended = ThreadWaitForNoneAlive(10000);
            const int64_t endedAfter = MsSince(start);
            wake.join();
            thread->Stop();
            thread->Release();
            fprintf(stderr, "early=%d timedOut=%d ended=%d prompt=%d\n", early, timedOutAfter >= 95, ended,
                    endedAfter >= 25 && endedAfter < 2000);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "early=0 timedOut=1 ended=1 prompt=1");
}

// Holds the two names a thread can have: the one given to the operating system and the longer one
// kept by the platform.
struct NameRecord {
    std::atomic<int> ready{0};
    char osName[32] = {};
    std::u16string ownName;
};

uint32_t NameProc(IThreadContext* context, void* param) {
    auto* record = static_cast<NameRecord*>(param);
    // Linux keeps at most 15 bytes of a thread name plus the terminator, so the 32-byte buffer is
    // large enough.
    pthread_getname_np(pthread_self(), record->osName, sizeof(record->osName));
    record->ownName = ThreadGetName(static_cast<uint32_t>(gettid()));
    record->ready = 1;
    // Stays alive after reporting, so the test can look the thread up in the list while it is
    // running.
    context->Wait(0xFFFFFFFFu);
    return 0;
}

TEST(ThreadTest, NamesAreCutAndTheListFindsThem) {
    // Longer than both limits: 63 characters are kept in the list and 15 bytes by the system.
    // ThreadPoolCompute01 has 19 characters and is cut only in the system's copy.
    const std::u16string seventy(70, u'N');
    struct Case {
        std::u16string name;
        std::u16string stored;
        std::string osName;
    } cases[] = {
        {u"TimerThread", u"TimerThread", "TimerThread"},
        {u"ThreadPoolCompute01", u"ThreadPoolCompute01", "ThreadPoolCompu"},
        {seventy, seventy.substr(0, 63), std::string(15, 'N')},
        // The OS name is cut at a whole character: 6 + 4 * 2 bytes.
        {u"Thread\u00e9\u00e9\u00e9\u00e9\u00e9", u"Thread\u00e9\u00e9\u00e9\u00e9\u00e9",
         "Thread\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name.c_str()));
        // Counts are compared with a baseline because other threads of the platform may be alive
        // in this process.
        const uint32_t listed = ThreadListGetCount();
        const uint32_t alive = PerfGet(0);
        const uint32_t started = PerfGet(1);
        NameRecord record;
        IThread* thread = nullptr;
        ThreadCreate(NameProc, &record, c.name.c_str(), &thread);
        ASSERT_TRUE(WaitUntil([&] { return record.ready == 1; }));
        EXPECT_EQ(ThreadListGetCount(), listed + 1);
        EXPECT_EQ(PerfGet(0), alive + 1);
        EXPECT_EQ(PerfGet(1), started + 1);
        EXPECT_EQ(record.osName, c.osName);
        EXPECT_EQ(record.ownName, c.stored);
        EXPECT_EQ(std::u16string(ThreadGetName(thread->GetId())), c.stored);
        EXPECT_EQ(std::u16string(static_cast<Platform::CThread*>(thread)->GetName()), c.stored);
        // Kept for the lookup after the thread has ended.
        const uint32_t id = thread->GetId();
        thread->Stop();
        // By the time Stop returns, the thread has left the list and the count of living threads,
        // although our reference still holds the object.
        EXPECT_EQ(ThreadListGetCount(), listed);
        EXPECT_EQ(PerfGet(0), alive);
        // An id that is no longer listed gives an empty string and not null, so callers can read
        // the result without a check.
        const wchar* gone = ThreadGetName(id);
        ASSERT_NE(gone, nullptr);
        EXPECT_EQ(gone[0], 0);
        thread->Release();
    }
    // An id no thread has; a thread outside the list.
    EXPECT_EQ(ThreadGetName(0)[0], 0);
    EXPECT_EQ(ThreadGetName(static_cast<uint32_t>(gettid()))[0], 0);
}

uint32_t ReturnAtOnce(IThreadContext*, void* param) {
    static_cast<std::atomic<int>*>(param)->fetch_add(1);
    return 0;
}

TEST(ThreadTest, ThreadWithoutCallerReferenceFreesItself) {
    // Lives on this stack while eight threads write to it. The wait below ends only when all have
    // counted and left the list.
    std::atomic<int> ran{0};
    const uint32_t listed = ThreadListGetCount();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ThreadCreate(ReturnAtOnce, &ran, u"Detached"), 1u);
    ASSERT_TRUE(WaitUntil([&] { return ran == 8 && ThreadListGetCount() == listed; }));
}

// A refused start gives 0, no thread and the system's reason, and leaves
// the list as it was; the reason is the calling thread's own.
TEST(ThreadTest, RefusedStartKeepsItsErrorNumber) {
    std::atomic<int> ran{0};
    const uint32_t listed = ThreadListGetCount();
    // Makes starts under this one name fail with EAGAIN until the call with 0 below turns it off.
    ThreadFailStartsForTest(EAGAIN, u"Refused");
    // A value that is not null, so the later check proves that a refused start clears the caller's
    // pointer and doesn't just leave it alone.
    IThread* thread = reinterpret_cast<IThread*>(1);
    const uint32_t result = ThreadCreate(ReturnAtOnce, &ran, u"Refused", &thread);
    // Threads of other names still start.
    EXPECT_EQ(ThreadCreate(ReturnAtOnce, &ran, u"Other"), 1u);
    ThreadFailStartsForTest(0);
    ASSERT_TRUE(WaitUntil([&] { return ran == 1; }));
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(thread, nullptr);
    // The successful start of "Other" came in between, so a later success must not erase the
    // stored reason.
    EXPECT_EQ(ThreadGetCreateError(), static_cast<uint32_t>(EAGAIN));
    // Starts at 1, so reading 0 shows that the other thread really got an answer of its own.
    uint32_t otherThreadSees = 1;
    std::thread([&] { otherThreadSees = ThreadGetCreateError(); }).join();
    EXPECT_EQ(otherThreadSees, 0u);
    ASSERT_TRUE(WaitUntil([&] { return ThreadListGetCount() == listed; }));
    // With the forced failure switched off, starting works again in the same process.
    EXPECT_EQ(ThreadCreate(ReturnAtOnce, &ran, u"Started"), 1u);
    ASSERT_TRUE(WaitUntil([&] { return ran == 2; }));
}

struct StackRecord {
    std::atomic<int> ready{0};
    size_t stackBytes = 0;
};

// Asks the running thread for its real stack size. pthread_getattr_np fills an attribute object
// that has to be destroyed again; if it fails, stackBytes stays 0.
uint32_t StackProc(IThreadContext*, void* param) {
    auto* record = static_cast<StackRecord*>(param);
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &record->stackBytes);
        pthread_attr_destroy(&attr);
    }
    record->ready = 1;
    return 0;
}

// Starts one thread through either entry point and returns the stack it got. The record is local,
// which works because Stop returns only after StackProc has written it.
size_t StackOf(uint32_t requested, bool withStack) {
    StackRecord record;
    IThread* thread = nullptr;
    if (withStack)
        ThreadCreateWithStack(StackProc, &record, u"Stack", requested, &thread);
    else
        Platform::CThread::Create(StackProc, &record, u"Stack", requested, &thread);
    thread->Stop();
    thread->Release();
    return record.stackBytes;
}

TEST(ThreadTest, OnlyTheInternalFormHonoursAStackSize) {
    // One page less than 1 MiB: with 4096-byte pages that is 1044480. The result may be rounded
    // up, but has to stay below 1 MiB + 64 KiB.
    const uint32_t computeStack = (1u << 20) - static_cast<uint32_t>(getpagesize());
    const size_t compute = StackOf(computeStack, false);
    EXPECT_GE(compute, computeStack);
    EXPECT_LT(compute, static_cast<size_t>(1u << 20) + 65536);
    // ThreadCreateWithStack gets the process's default, as ThreadCreate does.
    EXPECT_EQ(StackOf(256 * 1024, true), StackOf(0, false));
    EXPECT_NE(StackOf(256 * 1024, true), static_cast<size_t>(256 * 1024));
}

TEST(ThreadTest, SleepsAndMessageWaits) {
    // A zero wait has to return at once; 200 ms is only slack for a loaded machine.
    Clock::time_point start = Clock::now();
    ThreadWaitForMessages(0);
    ThreadSleep(0);
    EXPECT_LT(MsSince(start), 200);
    start = Clock::now();
    ThreadWaitForMessages(50);
    EXPECT_GE(MsSince(start), 50);
    start = Clock::now();
    ThreadSleep(30);
    EXPECT_GE(MsSince(start), 30);
    // The mark that makes ThreadSleep assert is off by default, otherwise the sleeps above would
    // have ended in a report.
    EXPECT_EQ(ThreadGetFailWaitCall(), 0u);
}

//============================================================================
// Hang detection
//============================================================================

std::atomic<uint32_t> s_fakeNow{0};
// Atomic storage behind it, because the test changes the time while watched threads and the
// monitor may read it.
uint32_t FakeClock() {
    return s_fakeNow;
}

struct HangRecord {
    std::atomic<int> watching{0};
    std::atomic<int> quit{0};
};

// Works without waiting until told to quit.
uint32_t SpinProc(IThreadContext* context, void* param) {
    auto* record = static_cast<HangRecord*>(param);
    // The watch is switched on before the flag is raised, so the test can't move the clock ahead
    // of it.
    context->SetHangWatch();
    record->watching = 1;
    while (!record->quit)
        ThreadSleep(1);
    return 0;
}

// Waits without limit.
uint32_t IdleProc(IThreadContext* context, void* param) {
    auto* record = static_cast<HangRecord*>(param);
    context->SetHangWatch();
    record->watching = 1;
    // While it is inside this wait the thread counts as not running, so it is not reported however
    // old its stamp gets.
    context->Wait(0xFFFFFFFFu);
    return 0;
}

// Every thread ThreadFindHung gives now (each is stamped, so this ends).
std::multiset<Platform::CThread*> FindAllHung() {
    // A multiset, so a thread given twice in one sweep would show as a count of 2.
    std::multiset<Platform::CThread*> found;
    while (Platform::CThread* thread = ThreadFindHung())
        found.insert(thread);
    return found;
}

TEST(ThreadTest, HangCheckFindsOnlyRunningWatchedStaleThreads) {
    // Set before the threads start, so their watch times are taken from the fake clock and not
    // from the real one.
    s_fakeNow = 1000000;
    TimeSetTestClock(FakeClock);
    HangRecord spin;
    HangRecord idle;
    HangRecord unwatched;
    IThread* spinner = nullptr;
    IThread* idler = nullptr;
    IThread* plain = nullptr;
    ThreadCreate(SpinProc, &spin, u"Spinner", &spinner);
    ThreadCreate(IdleProc, &idle, u"Idler", &idler);
    ThreadCreate(
        [](IThreadContext*, void* param) -> uint32_t {
            auto* record = static_cast<HangRecord*>(param);
            record->watching = 1;
            while (!record->quit)
                ThreadSleep(1);
            return 0;
        },
        &unwatched, u"Unwatched", &plain);
    ASSERT_TRUE(WaitUntil([&] { return spin.watching && idle.watching && unwatched.watching; }));
    // The idler raises its flag before it enters Wait, so the flag alone doesn't prove that it is
    // already waiting.
    ASSERT_TRUE(WaitUntil([&] { return !static_cast<Platform::CThread*>(idler)->IsRunning(); }));
    auto* spinThread = static_cast<Platform::CThread*>(spinner);

    // Hours later an error report is made; nothing is reported for 60 s.
    s_fakeNow = 1000000 + 3600000;
    // A report starts the quiet time for all threads. The spinner is an hour stale here, yet
    // nothing is found up to 59999 ms later.
    const uint32_t reported = ThreadMonitorStampReport();
    EXPECT_EQ(reported, 1000000u + 3600000u);
    s_fakeNow = reported + THREAD_HANG_REPORT_QUIET_MS - 1;
    EXPECT_EQ(ThreadFindHung(), nullptr);

    // The quiet time ends at exactly 60000 ms. Only the spinner is found: the idler is waiting and
    // the third thread never asked to be watched.
    s_fakeNow = reported + THREAD_HANG_REPORT_QUIET_MS;
    std::multiset<Platform::CThread*> found = FindAllHung();
    EXPECT_EQ(found.count(spinThread), 1u);
    EXPECT_EQ(found.count(static_cast<Platform::CThread*>(idler)), 0u);
    EXPECT_EQ(found.count(static_cast<Platform::CThread*>(plain)), 0u);
    // Being found renews the stamp, which is also what ends the loop in FindAllHung.
    EXPECT_EQ(spinThread->GetWatchTime(), s_fakeNow.load());

    // Reported again only after another 120 s.
    const uint32_t stamped = s_fakeNow;
    // The age has to exceed the limit: 120000 ms is not yet stale, 120001 ms is.
    s_fakeNow = stamped + THREAD_HANG_STALE_MS;
    EXPECT_EQ(FindAllHung().count(spinThread), 0u);
    s_fakeNow = stamped + THREAD_HANG_STALE_MS + 1;
    EXPECT_EQ(FindAllHung().count(spinThread), 1u);

    // These two loops look only at quit, so it has to be set before Stop, which waits for them to
    // end.
    spin.quit = 1;
    unwatched.quit = 1;
    spinner->Stop();
    idler->Stop();
    plain->Stop();
    spinner->Release();
    idler->Release();
    plain->Release();
    // The clock is global to the process; the tests that follow need the real one.
    TimeSetTestClock(nullptr);
    EXPECT_EQ(THREAD_MONITOR_POLL_MS, 5000u);
    EXPECT_EQ(THREAD_HANG_REPORT_QUIET_MS, 60000u);
    EXPECT_EQ(THREAD_HANG_STALE_MS, 120000u);
}

//============================================================================
// Death tests: assertions and the monitor's reports
//============================================================================

std::atomic<int> s_reports{0};

// Prints a report as one line for the death tests to match: the type, the text, all thread names
// and the one marked as the cause. The count goes up after printing, so whoever sees it change
// knows that the line has been written.
uint32_t PrintReport(IErrorReportInfo* info) {
    std::string names;
    std::string hung;
    for (uint32_t i = 0; i < info->GetThreadCount(); ++i) {
        names += Narrow(info->GetThreadName(i)) + ",";
        if (info->IsReportThread(i))
            hung = Narrow(info->GetThreadName(i));
    }
    fprintf(stderr, "report type=%u text=%s names=%s hung=%s\n", info->GetType(), info->GetErrorText(),
            names.c_str(), hung.c_str());
    ++s_reports;
    return 0;
}

TEST(ThreadDeathTest, SleepAssertsOnAMarkedThread) {
    // The mark belongs to waits that must not happen on this thread. Even a 1 ms sleep then raises
    // the assertion, which the handler prints as type 0.
    EXPECT_DEATH(
        {
            ErrorSetReportHandler(PrintReport, nullptr, 0, 0);
            ThreadSetFailWaitCall(1);
            ThreadSleep(1);
        },
        "report type=0 text=AssertCanWait");
}

std::atomic<int> s_chordHeld{0};
// Takes the place of the keyboard query, so the test decides when the keys are down.
int ChordHeld() {
    return s_chordHeld;
}

TEST(ThreadDeathTest, MonitorReportsAllThreadsWhileTheKeysAreHeld) {
    // With the keys up, about ten polls in 100 ms must report nothing. Once they are held a report
    // of type 6 lists all threads and marks none as hung. It may be repeated before the keys are
    // let go, which the pattern allows. The monitor is stopped before the last line is printed.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintReport, nullptr, 0, 0);
            ThreadMonitorSetPollMs(10);
            HangRecord idle;
            IThread* thread = nullptr;
            ThreadCreate(IdleProc, &idle, u"MonitoredIdler", &thread);
            ThreadSetMonitorKeyChord(ChordHeld);
            ThreadSetMonitorFlags(THREAD_MONITOR_REPORT_KEYS);
            EXPECT_EQ(ThreadGetMonitorFlags(), THREAD_MONITOR_REPORT_KEYS);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            fprintf(stderr, "before=%d\n", s_reports.load());
            s_chordHeld = 1;
            const bool reported = WaitUntil([] { return s_reports > 0; });
            s_chordHeld = 0;
            ThreadMonitorStop();
            fprintf(stderr, "reported=%d stopped\n", reported ? 1 : 0);
            thread->Stop();
            thread->Release();
            fflush(stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0),
        "before=0\n(.*\n)?report type=6 text=Logging threads names=MonitoredIdler, hung=\n(.*\n)*reported=1 stopped");
}

TEST(ThreadDeathTest, MonitorReportsAHungThreadAndEnds) {
    // No report may come while the clock stands still. Moving it to 120001 ms past the start makes
    // the spinner stale. The child has to end with code 1 from within the report; if that doesn't
    // happen within 5 s, the _exit(0) at the end makes the test fail.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintReport, nullptr, 0, 0);
            ThreadMonitorSetPollMs(10);
            s_fakeNow = 1000000;
            TimeSetTestClock(FakeClock);
            HangRecord spin;
            HangRecord idle;
            ThreadCreate(IdleProc, &idle, u"Idler");
            ThreadCreate(SpinProc, &spin, u"HangSpinner");
            WaitUntil([&] { return spin.watching && idle.watching; });
            ThreadSetMonitorFlags(THREAD_MONITOR_REPORT_HUNG);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            fprintf(stderr, "before=%d\n", s_reports.load());
            s_fakeNow = 1000000 + THREAD_HANG_STALE_MS + 1;
            WaitUntil([] { return false; }, std::chrono::milliseconds(5000));
            _exit(0);
        },
        testing::ExitedWithCode(1), "before=0\n(.*\n)?report type=1 text=Deadlock names=.*HangSpinner.* hung=HangSpinner");
}

}  // namespace
