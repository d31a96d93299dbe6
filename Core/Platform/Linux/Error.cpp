// The assertion and fatal-error path: dispatch, the breakpoint protocol, the
// exception handling and the default report handler. Everything reached from
// a crash signal uses async-signal-safe calls only.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/LogFlush.h"

#include "Core/Basics/Str.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Linux/ErrorInternal.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The thread list's names, when the thread module is linked in.
const wchar* ThreadGetName(uint32_t threadId) __attribute__((weak));

namespace {

// Turns failed assertions, fatal errors and crash signals into one report, then decides whether
// the process ends, breaks or goes on. AssertFail and ErrorFatal capture the call site and enter
// ErrorDispatch, while exceptions enter at ErrorExceptionFilter; both build a record on the stack
// and meet in ErrorCallHandler, which logs, flushes and runs the installed handler. A handler
// result of 0 normally ends the process, another value leads to a breakpoint or the system.
// Breakpoint parameters and the re-entry flag are per thread; handler, behaviors, log folder and
// time offset are process-wide, the last two cached beforehand by ErrorRefreshReportState.
constexpr uint32_t ERROR_FATALF_CHARS = 256;
constexpr uint32_t ERROR_DEFAULT_REPORT_CHARS = 1024;
constexpr uint32_t ERROR_OOM_WAIT_MS = 10000;
constexpr size_t ERROR_FRESH_STACK_BYTES = 1024 * 1024;
// Seconds between the FILETIME epoch and the Unix epoch: 134774 days * 86400.
constexpr uint64_t ERROR_SECONDS_1601_TO_1970 = 11644473600ull;

void ErrorNotifyNothing(const char*) {}

ErrorReportHandlerFn volatile s_errorHandler = PlatformDefaultErrorReportHandler;
ErrorNotifyFn volatile s_errorNotify = ErrorNotifyNothing;
// 0 ends the process after the report unless the handler returns nonzero; 1 breaks after the
// report in either case; 2 raises the breakpoint before the report, except for out of memory.
volatile uint32_t s_assertBehavior = 0;
// With 1, ErrorHandleException overrides the handler's result, so that an exception is passed on
// instead of ending the process there.
volatile uint32_t s_exceptBehavior = 0;

volatile int32_t s_oomGuard = 0;
volatile uint32_t s_oomThread = 0;
volatile uint32_t s_oomWaitMs = ERROR_OOM_WAIT_MS;

// Offset of local time from UTC, cached because localtime_r is not async-signal-safe and the
// default handler may run in a signal handler.
volatile long s_localOffsetSeconds = 0;

// Nonzero lets a stack overflow be reported on the faulting stack; with 0, ErrorHandleException
// moves the report to a fresh one.
thread_local int t_stackGuarantee = 0;
// Read in signal handlers: initial-exec TLS of the executable is safe there.
thread_local ErrorCustomReportFn t_customReport = nullptr;
// Set while this thread runs the report handler, so that ErrorCallHandler notices an error raised
// by the reporting itself.
thread_local int t_inHandler = 0;

// The parameters of the error path's breakpoints, as the exception record
// carried them.
struct ErrorBreakpoint {
    uint32_t count;
    uintptr_t params[2];
};
// Its address also serves as the signal value that marks a breakpoint as ours. Being thread-local,
// it matches only on the thread that raised it.
thread_local ErrorBreakpoint t_breakpoint;

// The report that runs on a fresh stack after a stack overflow.
thread_local IErrorReportInfo* t_freshStackInfo;
thread_local uint32_t t_freshStackResult;
thread_local ucontext_t t_freshStackReturn;

// Indexed by the ERROR_TYPE_ values, so the order here must follow theirs.
const char* const s_errorTypeNames[] = {
    "Assertion", "Deadlock", "Exception", "Fatal", "Mem Leak", "Out of Memory", "Logging Threads", "Handle Leak",
};

void ErrorSleepMs(uint32_t ms) {
    // 1500 ms becomes 1 s and 500000000 ns. nanosleep writes the unslept rest back into ts, so an
    // interrupted sleep resumes with what is left instead of starting over.
    timespec ts{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

bool ErrorIsOwnBreakpoint(const siginfo_t* info) {
    return info && info->si_signo == SIGTRAP && info->si_code == SI_QUEUE && info->si_pid == getpid() &&
           info->si_value.sival_ptr == &t_breakpoint;
}

// Raises a breakpoint of the error path. A debugger stops on it and the call
// returns when it continues; otherwise the breakpoint is unhandled and goes
// to the filter, as the system would hand it there.
void ErrorRaiseBreakpoint(uint32_t count, uintptr_t param0, uintptr_t param1) {
    t_breakpoint.count = count;
    t_breakpoint.params[0] = param0;
    t_breakpoint.params[1] = param1;
    if (ErrorDebuggerPresent()) {
        sigval value;
        value.sival_ptr = &t_breakpoint;
        // Queued to the calling thread itself, because the parameters are in its thread-local
        // storage and another thread would not recognize the address.
        pthread_sigqueue(pthread_self(), SIGTRAP, value);
        return;
    }
    // Without a debugger no signal is sent: the record is filled in as a queued SIGTRAP would
    // carry it, so ErrorIsOwnBreakpoint accepts it, and the filter is called directly.
    siginfo_t info;
    memset(&info, 0, sizeof(info));
    info.si_signo = SIGTRAP;
    info.si_code = SI_QUEUE;
    info.si_pid = getpid();
    info.si_value.sival_ptr = &t_breakpoint;
    ErrorCpuContext context;
    getcontext(&context);
    ErrorExceptionPointers pointers{&info, &context};
    // -1 means that execution goes on. A result of 1 never gets here, since the filter exits the
    // process itself, so what remains is 0, which hands the trap to the system.
    if (ErrorExceptionFilter(&pointers) != -1)
        ErrorPassToSystem(SIGTRAP);
}

const wchar* ErrorThreadName(uint32_t threadId) {
    // The weak symbol is null when nothing defines it, so it must be tested before the call.
    const wchar* name = ThreadGetName ? ThreadGetName(threadId) : nullptr;
    return name ? name : u"";
}

void ErrorFreshStackEntry() {
    t_freshStackResult = ErrorCallHandler(t_freshStackInfo);
}

// Runs the handler on a stack of its own: the faulting thread has none left.
uint32_t ErrorCallHandlerOnFreshStack(IErrorReportInfo* info) {
    void* stack = mmap(nullptr, ERROR_FRESH_STACK_BYTES, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    // Without memory for a new stack the report is still tried on the current one.
    if (stack == MAP_FAILED)
        return ErrorCallHandler(info);
    ucontext_t fresh;
    getcontext(&fresh);
    fresh.uc_stack.ss_sp = stack;
    fresh.uc_stack.ss_size = ERROR_FRESH_STACK_BYTES;
    // When ErrorFreshStackEntry returns, uc_link resumes the context that swapcontext saves below.
    // With a null link the thread would exit instead.
    fresh.uc_link = &t_freshStackReturn;
    makecontext(&fresh, ErrorFreshStackEntry, 0);
    // makecontext passes only int arguments portably, so the record and the result travel through
    // thread-locals. The thread stays the same across the switch, and so does its t_inHandler
    // guard.
    t_freshStackInfo = info;
    t_freshStackResult = 0;
    swapcontext(&t_freshStackReturn, &fresh);
    // Control is back on the original stack here, so nothing uses the mapping any more. The result
    // was stored outside it.
    munmap(stack, ERROR_FRESH_STACK_BYTES);
    return t_freshStackResult;
}

// The executable's path, narrow; empty on failure.
void ErrorExePath(char* path, uint32_t size) {
    // readlink does not terminate the path, hence the byte held back; size must be at least 1. A
    // failure returns -1 and yields an empty string.
    const ssize_t length = readlink("/proc/self/exe", path, size - 1);
    path[length > 0 ? length : 0] = 0;
}

// The log folder, narrow and ending in a separator, for reports made in
// signal handlers: two copies, one published at a time.
char s_reportFolders[2][PATH_MAX];
// Which copy readers may use; -1 until the first folder is published.
volatile int32_t s_reportFolderIndex = -1;
pthread_mutex_t s_reportFolderLock = PTHREAD_MUTEX_INITIALIZER;

// The log's Error line about what is reported, so that the log alone tells
// why the program ended: "Crash: Assertion: frameId, File: Foo.cpp(12)".
// Control characters become blanks, keeping it one line. A thread log
// (no hung thread) ends nothing and was logged by its caller.
void ErrorLogFailure(IErrorReportInfo* info) {
    const uint32_t type = info->GetType();
    if (type == ERROR_TYPE_LOGGING_THREADS)
        return;
    char text[LOG_LINE_CHARS];
    const char* message = info->GetErrorText();
    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    if (type == ERROR_TYPE_EXCEPTION && pointers && pointers->info) {
        // sigabbrev_np gives the name without its prefix, "SEGV" for 11, which prints as "signal
        // 11 (SIGSEGV)". It returns null for an unknown signal.
        const char* name = sigabbrev_np(pointers->info->si_signo);
        ErrorFormat(text, sizeof(text), "Crash: %s: signal %d (SIG%s) at address 0x%p", ErrorTypeName(type),
                    pointers->info->si_signo, name ? name : "?", pointers->info->si_addr);
    } else if (type == ERROR_TYPE_DEADLOCK) {
        ErrorFormat(text, sizeof(text), "Crash: %s", ErrorTypeName(type));
    } else {
        const char* file = info->GetFile();
        ErrorFormat(text, sizeof(text), "Crash: %s: %s, File: %s(%u)", ErrorTypeName(type), message ? message : "",
                    file ? file : "", info->GetLine());
    }
    for (char* c = text; *c; ++c) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // would be blanked as control characters.
        if (static_cast<unsigned char>(*c) < 32)
            *c = ' ';
    }
    wchar line[LOG_LINE_CHARS];
    // UTF-16 never needs more units than the UTF-8 text has bytes, so a line of the same length is
    // enough.
    StrUtf8ToUtf16(line, text, LOG_LINE_CHARS);
    LogWriteForCrash(LOG_ERROR, line);
}

}  // namespace

// Shared with the other files of the path.

void ErrorRefreshReportFolder() {
    wchar wide[PATH_MAX];
    wide[0] = 0;
    ExeGetLogFolder(wide, arrsize(wide));
    pthread_mutex_lock(&s_reportFolderLock);
    // Writes the copy that is not published: from -1 to 0, then 1, then 0 again. The lock only
    // keeps refreshes apart; readers take none, since a signal may have interrupted the holder.
    const int32_t index = s_reportFolderIndex == 0 ? 1 : 0;
    char* folder = s_reportFolders[index];
    uint32_t length = ErrorNarrow(folder, PATH_MAX, wide);
    if (length && folder[length - 1] != '/' && length + 1 < PATH_MAX) {
        folder[length++] = '/';
        folder[length] = 0;
    }
    // Release pairs with the acquire load in ErrorGetReportFolder, so a reader that sees the index
    // also sees the finished text. An empty folder publishes nothing and the previous one stays in
    // force.
    if (length)
        __atomic_store_n(&s_reportFolderIndex, index, __ATOMIC_RELEASE);
    pthread_mutex_unlock(&s_reportFolderLock);
}

// Returns the length without the terminator, cutting the folder to size - 1 characters. A size of
// 0 writes nothing.
uint32_t ErrorGetReportFolder(char* dst, uint32_t size) {
    if (!size)
        return 0;
    const int32_t index = __atomic_load_n(&s_reportFolderIndex, __ATOMIC_ACQUIRE);
    uint32_t length = 0;
    if (index >= 0) {
        const char* folder = s_reportFolders[index];
        for (; folder[length] && length + 1 < size; ++length)
            dst[length] = folder[length];
    } else {
        // Not known yet: the executable's folder.
        ErrorExePath(dst, size);
        const char* slash = strrchr(dst, '/');
        // Keeps the slash: "/opt/app/run" gives length 9, "/opt/app/". An unreadable path has no
        // slash and gives an empty folder, which makes the report's file name relative.
        length = slash ? static_cast<uint32_t>(slash - dst) + 1 : 0;
    }
    dst[length] = 0;
    return length;
}

uint32_t ErrorCallHandler(IErrorReportInfo* info) {
    // A second error on this thread would recurse through the same handler, so it prints a fixed
    // line and ends the process. Other threads have their own flag and are not stopped here.
    if (t_inHandler) {
        static const char s_text[] = "Fatal error while reporting an error\n";
        ErrorWriteAll(2, s_text, sizeof(s_text) - 1);
        _exit(1);
    }
    t_inHandler = 1;
    // The log says what happened, and what it holds reaches its files,
    // before the report.
    ErrorLogFailure(info);
    LogFlushForCrash();
    const uint32_t result = s_errorHandler(info);
    t_inHandler = 0;
    return result;
}

void ErrorRefreshReportState() {
    ErrorRefreshReportFolder();
    const time_t now = time(nullptr);
    tm local;
    if (localtime_r(&now, &local))
        s_localOffsetSeconds = local.tm_gmtoff;
}

uint32_t ErrorCurrentThreadId() {
    return static_cast<uint32_t>(gettid());
}

// Continues after partial writes and retries when a signal interrupts. Any other error, or a write
// of 0 bytes, drops the rest, so the loop cannot spin on a dead descriptor.
void ErrorWriteAll(int fd, const char* text, uint32_t length) {
    while (length) {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<uint32_t>(written);
    }
}

// The record.

const wchar* Platform::CErrorReportInfo::GetThreadName(uint32_t index) {
    if (index >= m_threadCount || !m_threadNames || !m_threadNames[index])
        return u"";
    return m_threadNames[index];
}

void ErrorCopyContext(ErrorCpuContext* dst, const ErrorCpuContext* src) {
    memcpy(dst, src, sizeof(*dst));
#if defined(__x86_64__)
    if (src->uc_mcontext.fpregs) {
        // On x86-64 the context refers to its floating-point state by pointer. After a plain
        // memcpy the copy would still point into the source's storage, so the state is copied too
        // and the pointer redirected. A null pointer stays null.
        memcpy(&dst->__fpregs_mem, src->uc_mcontext.fpregs, sizeof(dst->__fpregs_mem));
        dst->uc_mcontext.fpregs = &dst->__fpregs_mem;
    }
#endif
}

// Judged by distance: a SIGSEGV whose address lies within 64 KB of the stack pointer, on either
// side, counts as an overflow. With sp at 0x7f0000100000, a fault at 0x7f00000ffff8 matches, while
// a null dereference does not. Where sp is not read from the context it is 0, and the answer is
// false.
bool ErrorIsStackOverflow(const ErrorExceptionPointers* pointers) {
    if (!pointers || !pointers->info || !pointers->context || pointers->info->si_signo != SIGSEGV)
        return false;
#if defined(__x86_64__)
    const auto sp = static_cast<uintptr_t>(pointers->context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    const auto sp = static_cast<uintptr_t>(pointers->context->uc_mcontext.sp);
#else
    const uintptr_t sp = 0;
#endif
    // A push, a call or a probe of a new frame at the edge of the stack.
    const auto address = reinterpret_cast<uintptr_t>(pointers->info->si_addr);
    constexpr uintptr_t reach = 64 * 1024;
    return sp > reach && address + reach >= sp && address <= sp + reach;
}

bool ErrorDebuggerPresent() {
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[4096];
    ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (length <= 0)
        return false;
    text[length] = 0;
    const char* field = strstr(text, "TracerPid:");
    if (!field)
        return false;
    // Skips the 10 characters of "TracerPid:". The kernel prints 0 when nobody traces the process,
    // so a first digit from 1 to 9 means a tracer is attached.
    field += 10;
    while (*field == ' ' || *field == '\t')
        ++field;
    return *field >= '1' && *field <= '9';
}

// Entry points.

__attribute__((noinline)) void AssertFail(const char* expression, const char* file, unsigned line) {
    ErrorSite site;
    void* frame = __builtin_frame_address(0);
    site.callAddress = reinterpret_cast<uintptr_t>(__builtin_return_address(0)) - 5;
    site.stackPointer = reinterpret_cast<uintptr_t>(frame) + sizeof(void*);
    site.framePointer = *static_cast<uintptr_t*>(frame);
    ErrorDispatch(file ? file : __FILE__, &site, ERROR_TYPE_ASSERTION, expression, line, nullptr);
}

__attribute__((noinline)) void ErrorFatal(uint32_t type, const char* message, const char* file, unsigned line,
                                          const char* details) {
    if (type == ERROR_TYPE_OUT_OF_MEMORY) {
        const uint32_t self = ErrorCurrentThreadId();
        // The guard is never released here, so one out-of-memory report runs per process. A repeat
        // on the reporting thread exits at once, since waiting for itself would be pointless;
        // other threads sleep first, because their _exit would cut the report short.
        if (AtomicExchange(&s_oomGuard, 1)) {
            // The first report is under way: give it time, then end.
            if (s_oomThread != self)
                ErrorSleepMs(s_oomWaitMs);
            _exit(1);
        }
        s_oomThread = self;
    }
    ErrorSite site;
    void* frame = __builtin_frame_address(0);
    site.callAddress = reinterpret_cast<uintptr_t>(__builtin_return_address(0)) - 5;
    site.stackPointer = reinterpret_cast<uintptr_t>(frame) + sizeof(void*);
    site.framePointer = *static_cast<uintptr_t*>(frame);
    ErrorDispatch(file ? file : __FILE__, &site, type, message, line, details);
}

void ErrorFatalf(const char* file, unsigned line, const char* format, ...) {
    // Formatted on the stack without allocating; longer messages are cut to 255 characters.
    char text[ERROR_FATALF_CHARS];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ErrorFatal(ERROR_TYPE_FATAL, text, file, line, nullptr);
}

const char* ErrorTypeName(uint32_t type) {
    return type < arrsize(s_errorTypeNames) ? s_errorTypeNames[type] : "Unknown";
}

// Reports an error raised by code. The record only borrows pointers to locals of this function and
// to the caller's strings, so it is valid just until the call returns.
void ErrorDispatch(const char* file, const ErrorSite* site, uint32_t type, const char* message, unsigned line,
                   const char* details) {
    ErrorRefreshReportState();
    const uint32_t behavior = s_assertBehavior;
    uint32_t threadId = ErrorCurrentThreadId();
    const wchar* threadName = ErrorThreadName(threadId);
    ErrorCpuContext context;
    getcontext(&context);
    siginfo_t info;
    memset(&info, 0, sizeof(info));
    info.si_signo = SIGTRAP;
    info.si_code = SI_QUEUE;
    info.si_pid = getpid();
    ErrorExceptionPointers pointers{&info, &context};

    Platform::CErrorReportInfo record;
    record.m_type = type;
    record.m_text = message;
    record.m_file = file;
    record.m_line = line;
    record.m_details = details;
    record.m_threadCount = 1;
    record.m_threadIds = &threadId;
    record.m_threadContexts = &context;
    record.m_threadNames = &threadName;
    record.m_exceptionPointers = &pointers;
    record.m_site = site;
    record.m_customReport = t_customReport;
    record.m_reportThreadIndex = -1;

    if (behavior == 2 && type != ERROR_TYPE_OUT_OF_MEMORY) {
        // A debugger takes the error first; without one the filter reports it.
        ErrorRaiseBreakpoint(2, 2, reinterpret_cast<uintptr_t>(&record));
        return;
    }
    const uint32_t result = ErrorCallHandler(&record);
    MemSkipLeakCheck();
    // The first parameter tells the filter what follows: 1 passes the breakpoint on to the system,
    // 2 ends the process. Both come after the report, so neither reports again.
    if (result || behavior == 1) {
        ErrorRaiseBreakpoint(1, 1, 0);
        return;
    }
    if (behavior == 2) {
        ErrorRaiseBreakpoint(1, 2, 0);
        return;
    }
    _exit(1);
}

void ErrorSetReportHandler(ErrorReportHandlerFn handler, ErrorNotifyFn notify, uint32_t assertBehavior,
                           uint32_t exceptBehavior) {
    // A handler can be installed only while the default one is in place. These checks run before
    // anything is stored, so a failure is still reported by the previous handler.
    ASSERT(s_errorHandler == PlatformDefaultErrorReportHandler);
    ASSERT(assertBehavior < ERROR_ASSERT_BEHAVIORS);
    ASSERT(exceptBehavior < ERROR_EXCEPT_BEHAVIORS);
    ASSERT(handler);
    ErrorRefreshReportState();
    s_errorHandler = handler;
    // Never null, so ErrorNotify can call it without a test.
    s_errorNotify = notify ? notify : ErrorNotifyNothing;
    s_assertBehavior = assertBehavior;
    s_exceptBehavior = exceptBehavior;
    ErrorPatchExceptionFilter();
}

void ErrorNotify(const char* text) {
    s_errorNotify(text);
}

void ErrorSetStackGuarantee(int flag) {
    t_stackGuarantee = flag;
}

void ErrorSetOutOfMemoryWaitMs(uint32_t ms) {
    s_oomWaitMs = ms;
}

// The breakpoint protocol and exceptions.

int32_t ErrorHandleBreakpoint(ErrorExceptionPointers* pointers, ErrorCustomReportFn customReport) {
    siginfo_t* info = pointers ? pointers->info : nullptr;
    if (ErrorIsOwnBreakpoint(info)) {
        ErrorBreakpoint* breakpoint = &t_breakpoint;
        if (breakpoint->count == 1 && breakpoint->params[0] == 2)
            return 1;
        if (breakpoint->count == 1 && breakpoint->params[0] == 1)
            return 0;
        if (breakpoint->count == 2 && breakpoint->params[0] == 2) {
            auto* record = reinterpret_cast<Platform::CErrorReportInfo*>(breakpoint->params[1]);
            record->m_customReport = customReport;
            const uint32_t result = ErrorCallHandler(record);
            MemSkipLeakCheck();
            // The record is not used again.
            breakpoint->count = 1;
            return result == 0 ? 1 : 0;
        }
    }
    // A breakpoint instruction in the code: execution goes on after it.
#if defined(__aarch64__)
    if (info && info->si_code == TRAP_BRKPT && pointers->context)
        pointers->context->uc_mcontext.pc += 4;
#endif
    return -1;
}

// Returns 0 for a SIGTRAP that is not ours, once it has been stepped over, and 1 for everything
// else, which is left to the exception path.
int32_t ErrorFilterBreakpoint(ErrorExceptionPointers* pointers, ErrorCustomReportFn customReport) {
    (void)customReport;
    siginfo_t* info = pointers ? pointers->info : nullptr;
    if (!info || info->si_signo != SIGTRAP || ErrorIsOwnBreakpoint(info))
        return 1;
    return ErrorHandleBreakpoint(pointers, nullptr) == -1 ? 0 : 1;
}

int32_t ErrorHandleException(ErrorExceptionPointers* pointers, ErrorCustomReportFn customReport) {
    if (pointers && pointers->info && pointers->info->si_signo == SIGTRAP)
        return ErrorHandleBreakpoint(pointers, customReport);

    uint32_t threadId = ErrorCurrentThreadId();
    const wchar* threadName = u"";
    Platform::CErrorReportInfo record;
    record.m_type = ERROR_TYPE_EXCEPTION;
    record.m_text = "Exception";
    record.m_file = __FILE__;
    record.m_line = __LINE__;
    record.m_details = nullptr;
    record.m_threadCount = 1;
    record.m_threadIds = &threadId;
    record.m_threadContexts = pointers ? pointers->context : nullptr;
    record.m_threadNames = &threadName;
    record.m_exceptionPointers = pointers;
    record.m_site = nullptr;
    record.m_customReport = customReport;
    record.m_reportThreadIndex = -1;

    uint32_t result;
    // The check comes before ErrorCallHandler, whose logging alone puts large buffers on the stack
    // and would fault again at its edge.
    if (!t_stackGuarantee && ErrorIsStackOverflow(pointers))
        result = ErrorCallHandlerOnFreshStack(&record);
    else
        result = ErrorCallHandler(&record);
    if (s_exceptBehavior == 1)
        result = 1;
    MemSkipLeakCheck();
    return result == 0 ? 1 : 0;
}

ErrorCustomReportFn ErrorSetThreadCustomReport(ErrorCustomReportFn customReport) {
    const ErrorCustomReportFn previous = t_customReport;
    t_customReport = customReport;
    return previous;
}

// Ends the process on 1. Otherwise the caller gets -1 to resume or 0 to let the system act on the
// signal.
int32_t ErrorExceptionFilter(ErrorExceptionPointers* pointers) {
    int32_t result = ErrorHandleException(pointers, t_customReport);
    if (result == 1)
        _exit(1);
    // A handler that was there before ours and returned has dealt with it.
    if (result == 0 && pointers && pointers->info && ErrorCallPreviousHandler(pointers->info->si_signo, pointers))
        result = -1;
    // Signals carry no "not continuable" flag: the caller decides.
    return result;
}

// The default handler.

uint32_t PlatformDefaultErrorReportHandler(IErrorReportInfo* info) {
    char exePath[PATH_MAX];
    ErrorExePath(exePath, sizeof(exePath));
    const char* slash = strrchr(exePath, '/');
    const char* exeName = slash ? slash + 1 : exePath;

    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t localSeconds = static_cast<int64_t>(now.tv_sec) + s_localOffsetSeconds;
    TimeDesc when;
    // Unix seconds become 100 ns units since 1601: Unix time 0 with no offset gives
    // 116444736000000000.
    TimeFileTimeToDesc(&when, (static_cast<uint64_t>(localSeconds) + ERROR_SECONDS_1601_TO_1970) * 10000000ull);

    const char* details = info->GetDetails();
    char text[ERROR_DEFAULT_REPORT_CHARS];
    // ErrorFormat returns the characters it stored, not the length an uncut text would have had,
    // so the value can go straight to ErrorWriteAll.
    const int length =
        ErrorFormat(text, sizeof(text),
                    "App: %s\r\nFatal error (%u): %s\r\nWhen: %d/%d/%d %02d:%02d:%02d\r\nFile: "
                    "%s(%u)\r\n%s\r\n",
                    exeName, info->GetType(), info->GetErrorText(), when.month, when.day, when.year, when.hour,
                    when.minute, when.second, info->GetFile(), info->GetLine(), details ? details : "");

    char path[PATH_MAX + 16];
    const uint32_t folderLength = ErrorGetReportFolder(path, PATH_MAX);
    // The folder takes at most PATH_MAX - 1 characters; the name with its terminator takes 13
    // more, within the 16 extra bytes of path.
    memcpy(path + folderLength, "Holbrake.log", sizeof("Holbrake.log"));
    // The crash reports that go to the same file hold raw stack bytes.
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The mode given to open applies only when the file is created, so the permissions of an
        // existing file are narrowed here.
        fchmod(fd, 0600);
        ErrorWriteAll(fd, text, static_cast<uint32_t>(length));
        close(fd);
    }
    ErrorWriteAll(2, text, static_cast<uint32_t>(length));
    // 0 asks for no breakpoint, so after this handler the process ends unless a behavior setting
    // overrides it.
    return 0;
}
