// Crash signals in place of the unhandled-exception filter, the run-time
// hooks, per-thread alternate signal stacks and the hang report's thread
// suspension.

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Linux/ErrorInternal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr size_t ERROR_ALT_STACK_BYTES = 256 * 1024;
constexpr uint32_t ERROR_HANG_MAX_THREADS = 256;
// The signal carries one int that holds both the generation and the thread's index. Nine bits give
// 0 to 511, enough for the 256 slots, and the 22-bit generation above them uses 31 bits in total,
// so the int is never negative and shifts back unchanged.
constexpr uint32_t ERROR_HANG_INDEX_BITS = 9;
constexpr uint32_t ERROR_HANG_CAPTURE_WAIT_MS = 2000;

void ErrorSignalHandler(int signal, siginfo_t* info, void* context);

// One signal we take over, with what was installed before.
struct ErrorSignalSlot {
    int signal;
    void (*handler)(int, siginfo_t*, void*);
    bool crash;  // installed by the exception filter; else by the run-time hooks
    bool installed;
    struct sigaction previous;
};

// The exception filter installs the entries marked crash, and the run-time hooks install the
// SIGABRT one. Patching and restoring go over every installed slot, whichever of the two put it
// there.
ErrorSignalSlot s_slots[] = {
    {SIGSEGV, ErrorSignalHandler, true, false, {}}, {SIGBUS, ErrorSignalHandler, true, false, {}},
    {SIGILL, ErrorSignalHandler, true, false, {}},  {SIGFPE, ErrorSignalHandler, true, false, {}},
    {SIGTRAP, ErrorSignalHandler, true, false, {}}, {SIGABRT, ErrorAbortHandler, false, false, {}},
};

// One filter per process: set by the first ErrorInstallExceptionFilter.
volatile int32_t s_filterOwned = 0;
volatile int32_t s_pureCallHooked = 0;

// A null previous leaves the slot's saved action alone, which is what re-asserting needs.
// SA_ONSTACK lets the handler run when the thread's normal stack is used up.
void ErrorSetAction(const ErrorSignalSlot& slot, struct sigaction* previous) {
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = slot.handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(slot.signal, &action, previous);
}

void ErrorInstallSlot(ErrorSignalSlot& slot) {
    // A second install would read back our own handler as the previous one, and the action from
    // before ours would be lost.
    if (slot.installed)
        return;
    ErrorSetAction(slot, &slot.previous);
    slot.installed = true;
}

ErrorSignalSlot* ErrorFindSlot(int signal) {
    for (ErrorSignalSlot& slot : s_slots) {
        if (slot.signal == signal)
            return &slot;
    }
    return nullptr;
}

// The filter's -1 means the interrupted code may go on, so errno is put back: that code may have
// been about to read it. With any other result the signal takes its default action and this does
// not return.
void ErrorSignalHandler(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    ErrorExceptionPointers pointers{info, static_cast<ErrorCpuContext*>(context)};
    if (ErrorExceptionFilter(&pointers) == -1) {
        errno = savedErrno;
        return;
    }
    ErrorPassToSystem(signal);
}

[[noreturn]] void ErrorTerminateHandler() {
    // abort raises SIGABRT, which ErrorAbortHandler reports once the run-time hooks are installed,
    // so terminate and abort share one way to the report.
    abort();
}

// The thread's own alternate signal stack, released when the thread ends.
struct ErrorAltStack {
    char* base = nullptr;
    size_t bytes = 0;
    stack_t previous{};

    ~ErrorAltStack() {
        if (!base)
            return;
        stack_t current;
        // The stack lies one page above base, behind the guard page. The earlier stack is put back
        // only if ours is still the current one, and before the unmapping, or a later signal would
        // run on memory that is gone.
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == base + getpagesize())
            sigaltstack(&previous, nullptr);
        munmap(base, bytes);
    }
};

thread_local ErrorAltStack t_altStack;

// The hang report.

struct ErrorHangState {
    uint32_t ids[ERROR_HANG_MAX_THREADS];
    const wchar* names[ERROR_HANG_MAX_THREADS];
    ErrorCpuContext contexts[ERROR_HANG_MAX_THREADS];
    // Round number, raised by ThreadReportHang before it sends signals. A handler whose signal
    // carries another number takes no part, so a signal delivered late cannot write into a newer
    // round.
    volatile int32_t generation;
    volatile int32_t captured;
    // Holds the generation of the last round let go; a captured thread waits until this equals its
    // own.
    volatile int32_t resume;
};

ErrorHangState s_hang;
pthread_mutex_t s_hangLock = PTHREAD_MUTEX_INITIALIZER;
pthread_once_t s_hangOnce = PTHREAD_ONCE_INIT;

long ErrorFutex(volatile int32_t* word, int op, int32_t value, uint32_t timeoutMs) {
    // The wait time is relative and split for timespec: 2000 ms becomes 2 s and 0 ns, 100 ms
    // becomes 0 s and 100000000 ns. Only a wait uses it.
    timespec timeout{static_cast<time_t>(timeoutMs / 1000u), static_cast<long>(timeoutMs % 1000u) * 1000000L};
    return syscall(SYS_futex, word, op, value, op == FUTEX_WAIT_PRIVATE ? &timeout : nullptr, nullptr, 0);
}

uint32_t ErrorMonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Cut to 32 bits, so it wraps after about 49.7 days. Differences of two readings stay right
    // across the wrap because the subtraction is unsigned.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// Runs on each listed thread: leaves its context and waits to be resumed.
void ErrorHangSignalHandler(int, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const int value = info->si_value.sival_int;
    const uint32_t index = static_cast<uint32_t>(value) & ((1u << ERROR_HANG_INDEX_BITS) - 1);
    const int32_t generation = value >> ERROR_HANG_INDEX_BITS;
    // Only a signal queued by this process for the current round counts. The index is checked as
    // well, since its nine bits can name slots past the end of the arrays.
    if (info->si_code == SI_QUEUE && info->si_pid == getpid() && index < ERROR_HANG_MAX_THREADS &&
        generation == __atomic_load_n(&s_hang.generation, __ATOMIC_SEQ_CST)) {
        ErrorCopyContext(&s_hang.contexts[index], static_cast<ErrorCpuContext*>(context));
        // Counted after the context is copied, so a thread included in captured has its context in
        // place.
        AtomicIncrement(&s_hang.captured);
        ErrorFutex(&s_hang.captured, FUTEX_WAKE_PRIVATE, 1, 0);
        for (;;) {
            const int32_t resume = __atomic_load_n(&s_hang.resume, __ATOMIC_SEQ_CST);
            if (resume == generation || generation != __atomic_load_n(&s_hang.generation, __ATOMIC_SEQ_CST))
                break;
            // The kernel sleeps only if resume still holds the value just read, so a wake between
            // the load and this call is not missed. The 100 ms limit makes the loop look at both
            // numbers again in any case.
            ErrorFutex(&s_hang.resume, FUTEX_WAIT_PRIVATE, resume, 100);
        }
    }
    errno = savedErrno;
}

void ErrorInstallHangHandler() {
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = ErrorHangSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(ErrorHangSignal(), &action, nullptr);
}

}  // namespace

// Shared with the other files of the path.

bool ErrorCallPreviousHandler(int signal, ErrorExceptionPointers* pointers) {
    ErrorSignalSlot* slot = ErrorFindSlot(signal);
    if (!slot || !slot->installed)
        return false;
    const struct sigaction& previous = slot->previous;
    if (previous.sa_flags & SA_SIGINFO) {
        // Our own handler saved as the previous one would call itself without end, so it counts as
        // none.
        if (!previous.sa_sigaction || previous.sa_sigaction == slot->handler)
            return false;
        previous.sa_sigaction(signal, pointers->info, pointers->context);
        return true;
    }
    // SIG_DFL and SIG_IGN are markers and not functions; calling them would crash.
    if (previous.sa_handler == SIG_DFL || previous.sa_handler == SIG_IGN)
        return false;
    previous.sa_handler(signal);
    return true;
}

void ErrorPassToSystem(int signal) {
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // A signal is blocked while its handler runs, so without this the raise would only leave it
    // pending and the process would reach the _exit below.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Reached if the default action did not end the process.
    _exit(1);
}

// The exception filter.

void ErrorInstallExceptionFilter() {
    if (AtomicExchange(&s_filterOwned, 1))
        return;
    ErrorRefreshReportState();
    // The alternate stack comes before the handlers, so that a stack overflow on this thread finds
    // somewhere to run them. Other threads have to call ErrorSetupThreadAltStack for themselves.
    ErrorSetStackGuarantee(ErrorSetupThreadAltStack());
    for (ErrorSignalSlot& slot : s_slots) {
        if (slot.crash)
            ErrorInstallSlot(slot);
    }
    ErrorPatchExceptionFilter();
}

// Other code may have installed handlers of its own over ours since: ours
// go back, and the ones from before ours stay the ones passed on to.
void ErrorPatchExceptionFilter() {
    if (!s_filterOwned)
        return;
    ErrorRefreshReportFolder();
    for (ErrorSignalSlot& slot : s_slots) {
        if (!slot.installed)
            continue;
        struct sigaction current;
        if (sigaction(slot.signal, nullptr, &current) != 0)
            continue;
        // The null keeps slot.previous as it was. Saving here would make the other code's handler
        // the one passed on to, and it may itself call ours.
        if (!(current.sa_flags & SA_SIGINFO) || current.sa_sigaction != slot.handler)
            ErrorSetAction(slot, nullptr);
    }
}

// Also takes out the SIGABRT handler if it is installed. Clearing s_filterOwned at the end lets a
// later ErrorInstallExceptionFilter start afresh.
void ErrorRestoreExceptionFilter() {
    if (!s_filterOwned)
        return;
    for (ErrorSignalSlot& slot : s_slots) {
        if (!slot.installed)
            continue;
        sigaction(slot.signal, &slot.previous, nullptr);
        slot.installed = false;
    }
    s_filterOwned = 0;
}

int ErrorSetupThreadAltStack() {
    if (t_altStack.base)
        return 1;
    const size_t page = static_cast<size_t>(getpagesize());
    const size_t bytes = ERROR_ALT_STACK_BYTES + page;
    void* base =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (base == MAP_FAILED)
        return 0;
    // A guard page below, so that an overflow of this stack faults at once.
    mprotect(base, page, PROT_NONE);
    stack_t stack;
    stack.ss_sp = static_cast<char*>(base) + page;
    stack.ss_size = ERROR_ALT_STACK_BYTES;
    stack.ss_flags = 0;
    // On failure base stays null, so the destructor has nothing to release and a later call tries
    // again.
    if (sigaltstack(&stack, &t_altStack.previous) != 0) {
        munmap(base, bytes);
        return 0;
    }
    t_altStack.base = static_cast<char*>(base);
    t_altStack.bytes = bytes;
    ErrorPatchExceptionFilter();
    return 1;
}

// The run-time hooks.

void ErrorInstallRuntimeHandlers() {
    ErrorRefreshReportState();
    std::set_terminate(ErrorTerminateHandler);
    s_pureCallHooked = 1;
    ErrorInstallSlot(*ErrorFindSlot(SIGABRT));
}

void ErrorAbortHandler(int, siginfo_t* info, void* context) {
    ErrorExceptionPointers pointers{info, static_cast<ErrorCpuContext*>(context)};
    ErrorExceptionFilter(&pointers);
    // Reached only when the filter returns. Returning from here instead would let abort restore
    // the default action and raise SIGABRT a second time.
    _exit(3);
}

void ErrorPureCallHandler() {
    AssertFail("A pure virtual function is called.", __FILE__, __LINE__);
}

void ErrorInvalidParameterHandler(const wchar* expression, const wchar* function, const wchar* file, unsigned line,
                                  uintptr_t) {
    char narrowExpression[256];
    char narrowFunction[128];
    char narrowFile[256];
    ErrorNarrow(narrowExpression, sizeof(narrowExpression), expression);
    ErrorNarrow(narrowFunction, sizeof(narrowFunction), function);
    ErrorNarrow(narrowFile, sizeof(narrowFile), file);
    char text[512];
    // The three narrowed texts can hold 637 characters together, more than text has room for. The
    // expression stands last, so it is cut before the function and the file.
    ErrorFormat(text, sizeof(text), "Invalid parameter in function %s (File: %s, Line:%d) expr=%s", narrowFunction,
                narrowFile, static_cast<int>(line), narrowExpression);
    AssertFail(text, __FILE__, __LINE__);
}

// Takes the place of the C++ run-time's function of this name, which the compiler puts in the
// table entries of pure virtual functions. It must not return, hence the abort after both
// branches.
extern "C" void __cxa_pure_virtual() {
    if (s_pureCallHooked) {
        ErrorPureCallHandler();
    } else {
        static const char s_text[] = "pure virtual method called\n";
        ErrorWriteAll(2, s_text, sizeof(s_text) - 1);
        std::terminate();
    }
    abort();
}

// The hang report.

int ErrorHangSignal() {
    // SIGRTMIN is read at run time, so this cannot be a constant.
    return SIGRTMIN + 3;
}

// Stops the listed threads, collects their contexts, lets them go and then reports. With hungIndex
// inside the list it reports a deadlock and ends the process; with any other value, such as -1, it
// logs the threads and returns.
void ThreadReportHang(const ErrorHangThread* threads, uint32_t count, int32_t hungIndex) {
    pthread_once(&s_hangOnce, ErrorInstallHangHandler);
    ErrorRefreshReportState();
    pthread_mutex_lock(&s_hangLock);
    const uint32_t self = ErrorCurrentThreadId();
    const int32_t generation = (__atomic_load_n(&s_hang.generation, __ATOMIC_SEQ_CST) + 1) & 0x3FFFFF;
    __atomic_store_n(&s_hang.captured, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&s_hang.generation, generation, __ATOMIC_SEQ_CST);
    const uint32_t n = count < ERROR_HANG_MAX_THREADS ? count : ERROR_HANG_MAX_THREADS;

    // Interrupt every listed thread; each leaves its context and waits.
    int32_t sent = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // The calling thread would wait in the handler for a resume that only it can give.
        ASSERT(threads[i].id != self);
        s_hang.ids[i] = threads[i].id;
        s_hang.names[i] = threads[i].name ? threads[i].name : u"";
        memset(&s_hang.contexts[i], 0, sizeof(s_hang.contexts[i]));
        siginfo_t info;
        memset(&info, 0, sizeof(info));
        info.si_signo = ErrorHangSignal();
        info.si_code = SI_QUEUE;
        info.si_pid = getpid();
        info.si_uid = getuid();
        // Generation 3 and index 2 give 3 * 512 + 2 = 1538; the handler takes back 1538 & 511 = 2
        // and 1538 >> 9 = 3.
        info.si_value.sival_int = static_cast<int>((static_cast<uint32_t>(generation) << ERROR_HANG_INDEX_BITS) | i);
        // Fails for a thread that has ended. It is then not waited for, and its context stays
        // zero.
        if (syscall(SYS_rt_tgsigqueueinfo, getpid(), threads[i].id, info.si_signo, &info) == 0)
            ++sent;
    }
    const uint32_t start = ErrorMonotonicMs();
    for (;;) {
        const int32_t captured = __atomic_load_n(&s_hang.captured, __ATOMIC_SEQ_CST);
        const uint32_t waited = ErrorMonotonicMs() - start;
        if (captured >= sent || waited >= ERROR_HANG_CAPTURE_WAIT_MS)
            break;
        ErrorFutex(&s_hang.captured, FUTEX_WAIT_PRIVATE, captured, ERROR_HANG_CAPTURE_WAIT_MS - waited);
    }

    // The record of the event itself.
    siginfo_t event;
    memset(&event, 0, sizeof(event));
    event.si_signo = ErrorHangSignal();
    event.si_code = SI_QUEUE;
    event.si_pid = getpid();
    const bool hung = hungIndex >= 0 && static_cast<uint32_t>(hungIndex) < n;
    ErrorExceptionPointers pointers{&event, hung ? &s_hang.contexts[hungIndex] : n ? &s_hang.contexts[0] : nullptr};

    Platform::CErrorReportInfo record;
    record.m_type = hung ? ERROR_TYPE_DEADLOCK : ERROR_TYPE_LOGGING_THREADS;
    record.m_text = hung ? "Deadlock" : "Logging threads";
    record.m_file = __FILE__;
    record.m_line = __LINE__;
    record.m_details = nullptr;
    record.m_threadCount = n;
    record.m_threadIds = s_hang.ids;
    record.m_threadContexts = s_hang.contexts;
    record.m_threadNames = s_hang.names;
    record.m_exceptionPointers = &pointers;
    record.m_site = nullptr;
    record.m_customReport = nullptr;
    record.m_reportThreadIndex = hung ? hungIndex : -1;

    // Resume every thread before the report runs.
    __atomic_store_n(&s_hang.resume, generation, __ATOMIC_SEQ_CST);
    // A stopped thread may hold a lock, the allocator's for one, that the report handler needs;
    // held any longer, it would block the report.
    ErrorFutex(&s_hang.resume, FUTEX_WAKE_PRIVATE, INT32_MAX, 0);

    ErrorCallHandler(&record);
    // Held through the report, because the record points into s_hang and another round would
    // overwrite it.
    pthread_mutex_unlock(&s_hangLock);
    if (hung)
        _exit(1);
}
