// The crash report. Everything reached from ErrorReportHandler may run in a
// signal handler: it takes no lock, allocates only from the OS (mmap), uses
// the error path's formatter and reads memory through the kernel. What needs
// the C library is gathered beforehand by ErrorReportStartup. The command
// line and the dump have files of their own (CrashCmdline, CrashDump).

#include "Core/Platform/Common/CrashReport.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/LogFlush.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Linux/CrashReportInternal.h"
#include "Core/Platform/Linux/ErrorInternal.h"
#include "Core/Basics/Str.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <link.h>
#include <net/if.h>
#include <netinet/in.h>
#include <new>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <unwind.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

using Error::Linux::CErrorReport;
using namespace Error::Linux::Report;

namespace {

// ErrorReportCreate asks for the larger size and halves it on failure, 512 KB, 256 KB and so on
// down to 4 KB, so that a process short of memory still gets a report. Half of what it obtains
// becomes the text capacity.
constexpr uint64_t ERROR_REPORT_TEXT_SPACE_MAX = 512 * 1024;
constexpr uint64_t ERROR_REPORT_TEXT_SPACE_MIN = 4 * 1024;
// The longest piece of one log message that is kept, without the line break added after it.
// ErrorReportRecentLog shortens longer text to this.
constexpr uint32_t ERROR_REPORT_RECENT_LINE_CHARS = 1020;
constexpr uint32_t ERROR_REPORT_CMDLINE_CHARS = 4096;
constexpr uint32_t ERROR_REPORT_IP_CHARS = 256;
constexpr uint64_t ERROR_REPORT_NOTES_BYTES = 1024 * 1024;
// Frames of the error path and the handler above the code that failed.
constexpr uint32_t ERROR_REPORT_UNWIND_FRAMES = ERROR_REPORT_TRACE_FRAMES + 64;
// FormatTime adds this to Unix seconds, because the time functions it calls count from 1601.
constexpr uint64_t ERROR_SECONDS_1601_TO_1970 = 11644473600ull;
constexpr uint32_t ERROR_CODE_ACCESS_VIOLATION = 0xC0000005u;

// Gathered at start-up, read by reports.
struct ErrorReportFacts {
    // An empty string means not read yet: EnsureExePath fills it on first use, so a report made
    // before start-up still finds its name and folder.
    char exePath[PATH_MAX];
    char exeName[Error::Linux::ERROR_REPORT_NAME_CHARS];
    uintptr_t baseAddress;
    char cmdline[ERROR_REPORT_CMDLINE_CHARS];
    char ipAddresses[ERROR_REPORT_IP_CHARS];
    uint32_t processors;
    // Holds a value when startKnown is set; otherwise the report shows an uptime of 0.
    uint64_t startBootSeconds;
    bool startKnown;
    char unwinderPath[PATH_MAX];
    // Major, minor, build, revision: the numbers after ".so." in its name.
    uint32_t unwinderVersion[4];
};

// Static storage starts as zeros, so a report made before ErrorReportStartup prints empty strings
// and zeros, not garbage.
ErrorReportFacts s_facts;
// Stored with release after the unwinder has run once; traces load it with acquire and use the
// frame-pointer chain while it is 0.
volatile int32_t s_unwinderReady = 0;
volatile int32_t s_timeZoneValid = 0;
// UTC minus local time, in minutes.
volatile int32_t s_timeZoneBias = 0;
// 0: process_vm_readv; 1: not permitted, read through a pipe.
volatile int32_t s_readMode = 0;
pthread_once_t s_debugHelpOnce = PTHREAD_ONCE_INIT;

volatile uint32_t s_build = 0;
volatile uint32_t s_programId = 0;
volatile uint32_t s_flags = 0;
char s_replyAddress[ERROR_REPORT_REPLY_ADDRESS_CHARS];

// The recent log: written under the lock, read by reports without it.
char s_recentLog[ERROR_REPORT_RECENT_LOG_CHARS];
// Stored after the text and its terminator are in place, so that a reader sees the length of text
// already written.
uint32_t s_recentLength = 0;
pthread_mutex_t s_recentLock = PTHREAD_MUTEX_INITIALIZER;

// The notes live in one reservation that never moves, so that a report can
// read them while a module appends.
char* s_notes = nullptr;
// Stored with release when a note is complete and loaded with acquire by reports. Bytes past it
// may belong to a note still being written.
uint32_t s_notesLength = 0;
pthread_mutex_t s_notesLock = PTHREAD_MUTEX_INITIALIZER;

ErrorCrashDialogFn volatile s_crashDialog = nullptr;
ErrorHideMainWindowFn volatile s_hideMainWindow = nullptr;
const char* volatile s_dumpName = "Crash.dmp";

// While a report is under way the exit signals end the process: the main
// loop, whose exit request they make otherwise, may be the thread that
// shows the dialog, or may end the program under a report still running.
constexpr int EXIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
// The dispositions found when a report took the signals, in the order of EXIT_SIGNALS, to be put
// back by ReportReleaseExitSignals.
struct sigaction s_exitPrevious[arrsize(EXIT_SIGNALS)];

// The way runs from IDLE to BUILDING, then to SHOWN once the log is written. From SHOWN the
// report's thread tries for FINISHING and an exit signal for ENDING, both by compare-exchange, so
// one of them wins and writes the dump. FINISHING goes back to IDLE; ENDING does not.
enum EReportState : int32_t {
    REPORT_IDLE = 0,
    REPORT_BUILDING = 1,   // not on disk yet
    REPORT_SHOWN = 2,      // in the crash log; the dialog or the mail runs
    REPORT_FINISHING = 3,  // the handler writes the dump
    REPORT_ENDING = 4,     // an exit signal writes the dump and ends
};
volatile int32_t s_reportState = REPORT_IDLE;
IErrorReportInfo* volatile s_reportRecord = nullptr;
// The first exit signal that came while the report could not be interrupted, 0 when none did.
volatile int32_t s_reportExitSignal = 0;

// Acts at once only in the SHOWN state. In the others it notes the signal and returns, so the
// interrupted thread goes on with the report, and ReportReleaseExitSignals deals with the signal
// later.
void ReportExitSignalHandler(int signal) {
    if (AtomicCompareExchange(&s_reportState, REPORT_SHOWN, REPORT_ENDING)) {
        // The report is on disk: what follows the dialog is written now.
        ErrorWriteCrashDump(s_reportRecord, s_dumpName);
        LogFlushForCrash();
        ErrorPassToSystem(signal);
    }
    // Building or finishing: the handler ends the process when it is done.
    AtomicCompareExchange(&s_reportExitSignal, 0, signal);
}

// True when this report owns the exit signals.
bool ReportTakeExitSignals(IErrorReportInfo* info) {
    // A second report that starts while one is under way fails here and runs without owning the
    // signals. If it went on, it would save this module's own handler as the previous disposition
    // and replace the record in use.
    if (!AtomicCompareExchange(&s_reportState, REPORT_IDLE, REPORT_BUILDING))
        return false;
    // The record and the cleared signal must be in place before the handlers below are installed,
    // since a signal may arrive right after.
    s_reportRecord = info;
    s_reportExitSignal = 0;
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = ReportExitSignalHandler;
    sigemptyset(&action.sa_mask);
    // Blocks the other exit signals in the thread that runs the handler, so that a SIGTERM does
    // not interrupt the dump a SIGINT began.
    for (const int signal : EXIT_SIGNALS)
        sigaddset(&action.sa_mask, signal);
    for (uint32_t i = 0; i < arrsize(EXIT_SIGNALS); ++i)
        sigaction(EXIT_SIGNALS[i], &action, &s_exitPrevious[i]);
    return true;
}

// After the dialog: false when an exit signal took over, which ends the
// process itself.
bool ReportFinishing(bool owner) {
    // A report without ownership goes straight on, as it never moved the state. An owner must win
    // the step out of SHOWN before it writes the dump; losing means the signal handler is using
    // the record.
    return !owner || AtomicCompareExchange(&s_reportState, REPORT_SHOWN, REPORT_FINISHING);
}

// Gives the exit signals back; one that came meanwhile ends the process.
void ReportReleaseExitSignals(bool owner) {
    if (!owner)
        return;
    // The dispositions go back before the state becomes IDLE. The other way round, a new report
    // could install its handlers in between and have them removed by this loop.
    for (uint32_t i = 0; i < arrsize(EXIT_SIGNALS); ++i)
        sigaction(EXIT_SIGNALS[i], &s_exitPrevious[i], nullptr);
    s_reportRecord = nullptr;
    __atomic_store_n(&s_reportState, REPORT_IDLE, __ATOMIC_SEQ_CST);
    // The exchange takes the signal and clears it in one step. By now the log and, on the normal
    // path, the dump are written, so the delayed signal can take effect.
    if (const int32_t signal = AtomicExchange(&s_reportExitSignal, 0))
        ErrorPassToSystem(signal);
}

}  // namespace

// Small helpers, all safe in a signal handler.

namespace Error::Linux::Report {

// Copies at most size - 1 characters, ends the copy with a zero and returns its length: "Crash"
// into 4 bytes gives "Cra" and 3. A null source gives an empty string; a size of 0 leaves dst
// untouched. The returned length lets callers append at dst + length.
uint32_t CopyText(char* dst, uint32_t size, const char* src) {
    if (!size)
        return 0;
    uint32_t length = 0;
    for (; src && src[length] && length + 1 < size; ++length)
        dst[length] = src[length];
    dst[length] = 0;
    return length;
}

// The result points into path and lives as long as it does: "/opt/app/run" gives "run", a path
// without a slash gives itself.
const char* FileNamePart(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void EnsureExePath() {
    if (s_facts.exePath[0])
        return;
    // readlink adds no terminator, so one byte is held back and the zero is written at the
    // returned length. A failure returns -1, which becomes length 0: the path stays empty and the
    // next call tries again.
    const ssize_t length = readlink("/proc/self/exe", s_facts.exePath, sizeof(s_facts.exePath) - 1);
    s_facts.exePath[length > 0 ? length : 0] = 0;
    CopyText(s_facts.exeName, sizeof(s_facts.exeName), FileNamePart(s_facts.exePath));
}

// The folder for the dump is cut from this path, so it goes through EnsureExePath and works before
// start-up too.
const char* ExePath() {
    EnsureExePath();
    return s_facts.exePath;
}

}  // namespace Error::Linux::Report

namespace {

// Reads a whole (small) file; returns its length, 0 when it cannot be read.
uint32_t ReadSmallFile(const char* path, char* dst, uint32_t size) {
    // Size must be at least 1, as the terminator is written in any case once the file is open.
    // When the file cannot be opened dst is left as it was, so callers must look at the returned 0
    // before they use the text.
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    uint32_t length = 0;
    while (length + 1 < size) {
        // Files in /proc may hand out less than was asked for, so reading goes on until the end or
        // a full buffer. What does not fit is cut off without a sign to the caller.
        const ssize_t got = read(fd, dst + length, size - 1 - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += static_cast<uint32_t>(got);
    }
    close(fd);
    dst[length] = 0;
    return length;
}

// Skips blanks, then takes digits up to the first other character, where end is left: " 345 6"
// gives 345 with end at the second blank. Without digits the result is 0, which callers cannot
// tell from a real zero.
uint64_t ParseUnsigned(const char* text, const char** end) {
    uint64_t value = 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    while (*text >= '0' && *text <= '9')
        value = value * 10 + static_cast<uint64_t>(*text++ - '0');
    if (end)
        *end = text;
    return value;
}

// Takes lower-case digits without a prefix, the form used in /proc/self/maps. "7f10-7f20" gives
// 0x7f10 with end at the dash.
uint64_t ParseHex(const char* text, const char** end) {
    uint64_t value = 0;
    for (;; ++text) {
        const char c = *text;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<uint64_t>(c - 'a' + 10);
        else
            break;
    }
    if (end)
        *end = text;
    return value;
}

// The number after "key" in a /proc text of "key value" lines; false when
// the key is missing.
bool ProcValue(const char* text, const char* key, uint64_t* value) {
    // The key must begin a line and carries its colon, so "Cached:" does not match the line
    // "SwapCached:". A missing key leaves *value alone, which is why callers set their defaults
    // first.
    const size_t keyLength = strlen(key);
    for (const char* line = text; line && *line;) {
        if (!strncmp(line, key, keyLength)) {
            *value = ParseUnsigned(line + keyLength, nullptr);
            return true;
        }
        line = strchr(line, '\n');
        if (line)
            ++line;
    }
    return false;
}

// Reads a file line by line through a fixed buffer; longer lines are cut.
class CLineReader {
public:
    // A failed open is kept as -1; Next then finds an empty buffer and returns null, so a loop
    // over the lines simply does not run.
    explicit CLineReader(const char* path) : m_fd(open(path, O_RDONLY | O_CLOEXEC)) {}
    ~CLineReader() {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor twice.
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    // The next line, zero-terminated, without its line feed.
    const char* Next() {
        // A line already in the buffer is served first. Otherwise the unread rest moves to the
        // front and more is read behind it. The result points into the buffer and is good until
        // the next call, which may move or overwrite it.
        for (;;) {
            char* newline = static_cast<char*>(memchr(m_buffer + m_start, '\n', m_end - m_start));
            if (newline) {
                *newline = 0;
                const char* line = m_buffer + m_start;
                m_start = static_cast<uint32_t>(newline - m_buffer) + 1;
                // This line feed ends the rest of a line whose start was already returned, so the
                // piece is dropped and the search goes on behind it.
                if (m_skipping) {
                    m_skipping = false;
                    continue;
                }
                return line;
            }
            // One byte is kept for the terminator, so a full buffer holds 4095 characters. Of a
            // line of 5000 the first 4095 are returned, and the other 905 are dropped by the next
            // call.
            if (m_start == 0 && m_end == sizeof(m_buffer) - 1) {
                // A line longer than the buffer: return its start, drop the rest.
                m_buffer[m_end] = 0;
                m_end = 0;
                if (m_skipping)
                    continue;
                m_skipping = true;
                return m_buffer;
            }
            // The two ranges may overlap, hence memmove. When everything was consumed this moves
            // nothing and empties the buffer.
            memmove(m_buffer, m_buffer + m_start, m_end - m_start);
            m_end -= m_start;
            m_start = 0;
            if (m_fd < 0)
                return nullptr;
            const ssize_t got = read(m_fd, m_buffer + m_end, sizeof(m_buffer) - 1 - m_end);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // A last line without a line feed is still returned, once: m_end becomes 0, so the
                // next call ends here. The rest of a cut line is not a line of its own and gives
                // null.
                if (m_end == 0 || m_skipping)
                    return nullptr;
                m_buffer[m_end] = 0;
                m_end = 0;
                return m_buffer;
            }
            m_end += static_cast<uint32_t>(got);
        }
    }

private:
    int m_fd;
    // The unread bytes are those from m_start up to, not including, m_end.
    uint32_t m_start = 0;
    uint32_t m_end = 0;
    // Set while the rest of an over-long line is still to be dropped.
    bool m_skipping = false;
    char m_buffer[4096];
};

// The path of the file mapped at address, from /proc/self/maps; false when
// the address lies in no file mapping.
bool FindMappedFile(uintptr_t address, char* path, uint32_t size) {
    CLineReader maps("/proc/self/maps");
    while (const char* line = maps.Next()) {
        const char* p;
        const uint64_t start = ParseHex(line, &p);
        if (*p != '-')
            continue;
        const uint64_t end = ParseHex(p + 1, &p);
        if (address < start || address >= end)
            continue;
        // Five fields, then the path.
        for (int field = 0; field < 5 && *p; ++field) {
            while (*p == ' ')
                ++p;
            while (*p && *p != ' ')
                ++p;
        }
        while (*p == ' ')
            ++p;
        if (*p != '/')
            return false;
        CopyText(path, size, p);
        return true;
    }
    return false;
}

}  // namespace

// Context registers.

namespace Error::Linux::Report {

// On processors other than the two handled here the result is 0. WriteTrace takes a 0 as no trace
// possible.
uintptr_t ContextPc(const ErrorCpuContext* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

uintptr_t ContextSp(const ErrorCpuContext* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.sp);
#else
    (void)context;
    return 0;
#endif
}

// The frame pointer is where TraceFramePointers starts: rbp on x86-64, x29 on ARM64.
uintptr_t ContextFp(const ErrorCpuContext* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.regs[29]);
#else
    (void)context;
    return 0;
#endif
}

// Changes the context in place. ErrorReportCreate uses it to show the failed code's registers
// while the text is made and calls it again with the saved values at the end.
void ContextSetPointers(ErrorCpuContext* context, uintptr_t pc, uintptr_t sp, uintptr_t fp) {
#if defined(__x86_64__)
    context->uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(pc);
    context->uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(sp);
    context->uc_mcontext.gregs[REG_RBP] = static_cast<greg_t>(fp);
#elif defined(__aarch64__)
    context->uc_mcontext.pc = pc;
    context->uc_mcontext.sp = sp;
    context->uc_mcontext.regs[29] = fp;
#else
    (void)context;
    (void)pc;
    (void)sp;
    (void)fp;
#endif
}

// The Windows exception code that matches a signal, so that reports of both
// read alike.
uint32_t ExceptionCode(const ErrorExceptionPointers* pointers) {
    // The signal information must be there: callers test pointers->info before they call. A signal
    // without a matching code returns its own number, unless it is the hang signal.
    const siginfo_t* info = pointers->info;
    switch (info->si_signo) {
        case SIGSEGV:
            // A stack overflow arrives as SIGSEGV as well, and its own code keeps it apart.
            // WriteCrashLine therefore prints no memory address line for it.
            return ErrorIsStackOverflow(pointers) ? 0xC00000FDu : ERROR_CODE_ACCESS_VIOLATION;
        case SIGBUS:
            return info->si_code == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
        case SIGILL:
            return info->si_code == ILL_PRVOPC ? 0xC0000096u : 0xC000001Du;
        case SIGFPE:
            switch (info->si_code) {
                case FPE_INTDIV:
                    return 0xC0000094u;
                case FPE_INTOVF:
                    return 0xC0000095u;
                case FPE_FLTDIV:
                    return 0xC000008Eu;
                case FPE_FLTOVF:
                    return 0xC0000091u;
                case FPE_FLTUND:
                    return 0xC0000093u;
                case FPE_FLTRES:
                    return 0xC000008Fu;
                // Any other floating-point cause, also one that came with a signal sent by a
                // program, counts as an invalid operation.
                default:
                    return 0xC0000090u;
            }
        case SIGTRAP:
            return 0x80000003u;
        case SIGABRT:
            return 0x40000015u;
        default:
            return info->si_signo == ErrorHangSignal() ? 0xC0000194u : static_cast<uint32_t>(info->si_signo);
    }
}

}  // namespace Error::Linux::Report

namespace {

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGTRAP:
            return "SIGTRAP";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "";
    }
}

bool FaultWasWrite(const ErrorExceptionPointers* pointers) {
#if defined(__x86_64__)
    // The page-fault error code: bit 1 is set for a write.
    return pointers->context && pointers->context->uc_mcontext.gregs[REG_TRAPNO] == 14 &&
           (pointers->context->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
    (void)pointers;
    return false;
#endif
}

// The unwinder: frames of the calling thread, from here outwards.

struct UnwindFrames {
    // The two arrays run side by side: ip[i] and cfa[i] belong to frame i, with the innermost
    // frame first.
    uintptr_t ip[ERROR_REPORT_UNWIND_FRAMES];
    uintptr_t cfa[ERROR_REPORT_UNWIND_FRAMES];
    uint32_t count;
};

_Unwind_Reason_Code UnwindStep(_Unwind_Context* context, void* arg) {
    auto* frames = static_cast<UnwindFrames*>(arg);
    // Any result other than _URC_NO_REASON stops the walk, so a very deep stack gives its
    // innermost frames and the arrays are not overrun.
    if (frames->count >= ERROR_REPORT_UNWIND_FRAMES)
        return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    // For a frame that made a call this is the return address, not the call itself. TraceUnwind
    // relies on that when it looks for a site.
    frames->ip[frames->count] = static_cast<uintptr_t>(_Unwind_GetIPInfo(context, &beforeInstruction));
    frames->cfa[frames->count] = static_cast<uintptr_t>(_Unwind_GetCFA(context));
    ++frames->count;
    return _URC_NO_REASON;
}

}  // namespace

namespace Error::Linux::Report {

void ReadUnwinderVersion(const char* path, uint32_t* version) {
    for (uint32_t i = 0; i < 4; ++i)
        version[i] = 0;
    // Searches the file name alone, so a folder with ".so." in its name does not count.
    // "libgcc_s.so.1" gives 1, 0, 0, 0; a name without numbers gives four zeros.
    const char* p = strstr(FileNamePart(path), ".so.");
    if (!p)
        return;
    // Moves to the dot before the first number. Each round then needs a dot and a digit, and
    // ParseUnsigned leaves p at the next dot, if there is one.
    p += 3;
    for (uint32_t i = 0; i < 4 && *p == '.' && p[1] >= '0' && p[1] <= '9'; ++i)
        version[i] = static_cast<uint32_t>(ParseUnsigned(p + 1, &p));
}

}  // namespace Error::Linux::Report

namespace {

// The unwinder walks the frames of any code of the process; without it
// only the frame-pointer chain is left.
const char* UnwinderKind() {
    return __atomic_load_n(&s_unwinderReady, __ATOMIC_ACQUIRE) ? "64/32-bit compatible" : "32-bit compatible";
}

void DebugHelpLoad() {
    // Both load what they need now, so that they are usable in a signal
    // handler later.
    void* addresses[4];
    backtrace(addresses, 4);
    UnwindFrames frames;
    // The array entries stay uninitialised; the count alone says which are filled, so it must be 0
    // before the walk.
    frames.count = 0;
    _Unwind_Backtrace(UnwindStep, &frames);
    Dl_info info;
    // Asks the loader which library holds the unwinder. Without an answer the path stays empty and
    // the version reads as zeros.
    if (dladdr(reinterpret_cast<void*>(&_Unwind_Backtrace), &info) && info.dli_fname)
        CopyText(s_facts.unwinderPath, sizeof(s_facts.unwinderPath), info.dli_fname);
    ReadUnwinderVersion(s_facts.unwinderPath, s_facts.unwinderVersion);
    // A walk that gives no frame shows that the unwinder cannot be used here. The ready flag stays
    // 0, and traces follow the frame pointers.
    if (!frames.count) {
        LogPrintf(LOG_ERROR, "Unable to load dbghelp.dll");
        return;
    }
    __atomic_store_n(&s_unwinderReady, 1, __ATOMIC_RELEASE);
    const uint32_t* v = s_facts.unwinderVersion;
    LogPrintf(LOG_PERF, "[DbgHelp.dll is %s]", s_facts.unwinderPath);
    LogPrintf(LOG_PERF, "[DbgHelp.dll version %d.%d.%d.%d (%s)]", static_cast<int>(v[0]), static_cast<int>(v[1]),
              static_cast<int>(v[2]), static_cast<int>(v[3]), UnwinderKind());
}

int FindMainProgram(dl_phdr_info* info, size_t, void* arg) {
    // The lowest loadable segment plus the load offset is where the image begins. A fixed program
    // has offset 0 and, say, a lowest address of 0x400000; a position-independent one has lowest
    // address 0, so the offset is the base.
    uintptr_t lowest = UINTPTR_MAX;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
            lowest = info->dlpi_phdr[i].p_vaddr;
    }
    *static_cast<uintptr_t*>(arg) = info->dlpi_addr + (lowest == UINTPTR_MAX ? 0 : lowest);
    return 1;  // the first object is the program
}

void GatherIpAddresses() {
    char* out = s_facts.ipAddresses;
    uint32_t length = 0;
    out[0] = 0;
    ifaddrs* list = nullptr;
    // getifaddrs allocates from the C heap, which is why the addresses are gathered at start-up
    // and not in the handler. On failure the list stays empty.
    if (getifaddrs(&list) != 0)
        return;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN];
        if (!inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof(text)))
            continue;
        // Counts the blank before the second and later addresses; the extra 1 in the test is the
        // terminator. An address that does not fit whole is left out together with those after it.
        const uint32_t need = static_cast<uint32_t>(strlen(text)) + (length ? 1 : 0);
        if (length + need + 1 > ERROR_REPORT_IP_CHARS)
            break;
        if (length)
            out[length++] = ' ';
        length += CopyText(out + length, ERROR_REPORT_IP_CHARS - length, text);
    }
    freeifaddrs(list);
}

uint64_t BootSeconds() {
    // This clock also runs while the machine sleeps and starts at boot, like the start time in
    // /proc/self/stat, so the two can be subtracted.
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint64_t>(now.tv_sec);
}

void GatherStartTime() {
    // Field 22 of /proc/self/stat: the start in clock ticks after boot.
    char stat[1024];
    // Cleared first, so that a failed second run does not leave an old start time marked as known.
    s_facts.startKnown = false;
    if (!ReadSmallFile("/proc/self/stat", stat, sizeof(stat)))
        return;
    // The second field is the program name in brackets and may hold blanks and brackets itself, so
    // counting starts behind the last closing bracket.
    const char* p = strrchr(stat, ')');
    if (!p)
        return;
    ++p;
    // What follows the bracket is field 3. Nineteen fields, 3 to 21, are skipped, which leaves p
    // before field 22. With 100 ticks a second, 250000 there means 2500 seconds after boot.
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p == ' ')
            ++p;
        while (*p && *p != ' ')
            ++p;
    }
    const uint64_t ticks = ParseUnsigned(p, nullptr);
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (perSecond <= 0)
        return;
    s_facts.startBootSeconds = ticks / static_cast<uint64_t>(perSecond);
    s_facts.startKnown = true;
}

void GatherCmdline() {
    constexpr uint32_t bytes = 32 * 1024;
    // The raw arguments go through a mapping of their own, as 32 KB would be much for a stack. It
    // is removed once the formatted line, with secret values replaced, is stored. If the mapping
    // fails the command line stays empty.
    char* args = static_cast<char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (args == MAP_FAILED)
        return;
    const uint32_t length = ReadSmallFile("/proc/self/cmdline", args, bytes);
    ErrorReportFormatCmdline(s_facts.cmdline, sizeof(s_facts.cmdline), args, length);
    munmap(args, bytes);
}

// Report text.

void AppendPrintable(char* line, const uint8_t* bytes, uint32_t count) {
    // The caller's buffer needs count + 1 bytes. Other bytes than printable ASCII become dots, so
    // raw memory can put no line breaks or control characters into the report.
    for (uint32_t i = 0; i < count; ++i)
        line[i] = bytes[i] >= 32 && bytes[i] <= 126 ? static_cast<char>(bytes[i]) : '.';
    line[count] = 0;
}

void WriteCrashLine(CErrorReport* report, IErrorReportInfo* info) {
    const char* text = info->GetErrorText();
    switch (info->GetType()) {
        case ERROR_TYPE_ASSERTION:
            report->ErrorReportPrintf("Assertion: %s\r\nFile: %s(%d)\r\n", text, info->GetFile(),
                                      static_cast<int>(info->GetLine()));
            break;
        case ERROR_TYPE_DEADLOCK:
            report->ErrorReportPrintf("%s\r\n", text);
            break;
        case ERROR_TYPE_EXCEPTION: {
            const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
            // An exception record may lack the signal information; the line then keeps its shape
            // with code 0 and no name.
            if (!pointers || !pointers->info) {
                report->ErrorReportPrintf("%s: %08x %s\r\n", text, 0u, "");
                break;
            }
            const uint32_t code = ExceptionCode(pointers);
            report->ErrorReportPrintf("%s: %08x %s\r\n", text, code, SignalName(pointers->info->si_signo));
            // Only a fault the kernel raised has an address.
            if (code == ERROR_CODE_ACCESS_VIOLATION && pointers->info->si_code > 0)
                report->ErrorReportPrintf("Memory at address %016lx could not be %s\r\n",
                                          reinterpret_cast<unsigned long>(pointers->info->si_addr),
                                          FaultWasWrite(pointers) ? "written" : "read");
            break;
        }
        case ERROR_TYPE_MEM_LEAK:
            report->ErrorReportPrintf("Memory Leak: %s\r\n", text);
            break;
        case ERROR_TYPE_OUT_OF_MEMORY:
            report->ErrorReportPrintf("Out of Memory: %s\r\n", text);
            break;
        case ERROR_TYPE_HANDLE_LEAK:
            report->ErrorReportPrintf("Handle Leak: %s\r\n", text);
            break;
        default:
            report->ErrorReportPrintf("Fatal Error: %s\r\n", text);
            break;
    }
}

void FormatTime(char* dst, uint32_t size, int64_t unixSeconds, const char* format) {
    TimeDesc desc;
    // The sum must be made in seconds before the scaling to file time units. The fields go to the
    // format in the order year to second, so the format must take six integers.
    TimeFileTimeToDesc(&desc, static_cast<uint64_t>(unixSeconds + static_cast<int64_t>(ERROR_SECONDS_1601_TO_1970)) *
                                  TIME_FILETIME_PER_SECOND);
    ErrorFormat(dst, size, format, desc.year, desc.month, desc.day, desc.hour, desc.minute, desc.second);
}

void WriteHeader(CErrorReport* report, IErrorReportInfo* info) {
    report->ErrorReportPrintf("App: %s %s\r\n", report->m_appName, "");
    report->ErrorReportPrintf("Pid: %d\r\n", static_cast<int>(getpid()));
    report->ErrorReportPrintf("Cmdline: %s\r\n", s_facts.cmdline);
    report->ErrorReportPrintf("BaseAddr: %p\r\n", reinterpret_cast<void*>(s_facts.baseAddress));
    // The ids are 0 until ErrorSetReportIds is called, and a 0 is left out of the report.
    if (report->m_programId)
        report->ErrorReportPrintf("ProgramId: %u\r\n", report->m_programId);
    if (report->m_build)
        report->ErrorReportPrintf("Build: %u\r\n", report->m_build);

    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    if (pointers && pointers->context) {
        char module[PATH_MAX];
        if (FindMappedFile(ContextPc(pointers->context), module, sizeof(module)) && strcmp(module, s_facts.exePath))
            report->ErrorReportPrintf("Module: %s\r\n", module);
    }

    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char when[64];
    FormatTime(when, sizeof(when), now.tv_sec, "%4d-%02d-%02dT%02d:%02d:%02dZ");
    report->ErrorReportPrintf("When: %s", when);
    // Local time is UTC minus the bias. Two hours east of UTC the bias is -120: 7200 seconds are
    // added, and the text ends in +02:00. A bias of 0 prints UTC alone, as both times would be the
    // same.
    const int32_t bias = s_timeZoneBias;
    if (s_timeZoneValid && bias) {
        const uint32_t magnitude = static_cast<uint32_t>(bias < 0 ? -bias : bias);
        FormatTime(when, sizeof(when), now.tv_sec - static_cast<int64_t>(bias) * 60,
                   " %4u-%02u-%02uT%02u:%02u:%02u");
        report->ErrorReportPrintf("%s%c%02u:%02u", when, bias < 1 ? '+' : '-', magnitude / 60, magnitude % 60);
    }
    report->ErrorReportPrintf("\r\n");

    // An unknown start, or one not before the present second, gives 0 and not a wrapped
    // difference.
    const uint64_t up = s_facts.startKnown && BootSeconds() > s_facts.startBootSeconds
                            ? BootSeconds() - s_facts.startBootSeconds
                            : 0;
    // An uptime of 93784 seconds reads as 1 day, 2:03:04.
    report->ErrorReportPrintf("Uptime: %3u days %2u:%02u:%02u\r\n", static_cast<uint32_t>(up / 86400),
                              static_cast<uint32_t>(up / 3600 % 24), static_cast<uint32_t>(up / 60 % 60),
                              static_cast<uint32_t>(up % 60));
    report->ErrorReportPrintf("Flags: %#x\r\n", s_flags);
    if (report->m_dumpFile[0]) {
        // One UTF-16 unit takes at most 3 bytes in UTF-8, so the longest name fits.
        char dump[3 * Error::Linux::ERROR_REPORT_NAME_CHARS];
        ErrorNarrow(dump, sizeof(dump), report->m_dumpFile);
        report->ErrorReportPrintf("DumpFile: %s\r\n", dump);
    }
    report->ErrorReportPrintf("\r\n");
}

uint32_t CountProcesses() {
    const int fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    uint32_t count = 0;
    alignas(8) char buffer[4096];
    for (;;) {
        // The raw system call fills a buffer on the stack, where opendir would allocate from the C
        // heap, which a signal handler must not touch.
        const long got = syscall(SYS_getdents64, fd, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        for (long offset = 0; offset < got;) {
            // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
            uint16_t recordLength;
            memcpy(&recordLength, buffer + offset + 16, sizeof(recordLength));
            const char* name = buffer + offset + 19;
            // A process folder has its number as name, which does not begin with 0; other entries
            // of /proc begin with letters or dots.
            if (*name >= '1' && *name <= '9')
                ++count;
            // A length of 0 would keep the offset where it is and loop forever.
            if (!recordLength)
                break;
            offset += recordLength;
        }
    }
    close(fd);
    return count;
}

uint32_t Percent(uint64_t part, uint64_t whole) {
    // Rounded down, and 0 when the whole is unknown: 3000 of 8000 gives 37.
    return whole ? static_cast<uint32_t>(part * 100 / whole) : 0;
}

uint32_t KbToMb(uint64_t kb) {
    return static_cast<uint32_t>(kb / 1024);
}

void WriteSystem(CErrorReport* report) {
    report->ErrorReportSection("System");
    utsname names;
    // uname may fail; its fields are then not read, and the lines below print placeholders.
    const bool haveNames = uname(&names) == 0;
    report->ErrorReportPrintf("Name: %s\r\n", haveNames && names.nodename[0] ? names.nodename : "*unknown*");
    report->ErrorReportPrintf("IpAddr: %s\r\n", s_facts.ipAddresses);

    char vendor[13] = {};
    int vendorLength = 0;
    int family = 0;
    int model = 0;
    int stepping = 0;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a;
    unsigned b;
    unsigned c;
    unsigned d;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        // The vendor text lies in EBX, EDX, ECX, in that order, so the copies do not follow the
        // register names. It fills 12 characters, and the length passed on is 0 when CPUID gave
        // nothing.
        memcpy(vendor, &b, 4);
        memcpy(vendor + 4, &d, 4);
        memcpy(vendor + 8, &c, 4);
        vendorLength = 12;
        if (__get_cpuid(1, &a, &b, &c, &d)) {
            family = static_cast<int>((a >> 8) & 15);
            model = static_cast<int>((a >> 4) & 15);
            stepping = static_cast<int>(a & 15);
        }
    }
#endif
    report->ErrorReportPrintf("Processors: %u [%.*s:%d:%d:%d]\r\n", s_facts.processors, vendorLength, vendor,
                              family, model, stepping);
    report->ErrorReportPrintf("OSVersion: %s %s (%s bit)\r\n", haveNames ? names.sysname : "",
                              haveNames ? names.release : "", sizeof(void*) == 8 ? "64" : "32");
    report->ErrorReportPrintf("\r\n");

    char status[4096];
    const bool haveStatus = ReadSmallFile("/proc/self/status", status, sizeof(status)) != 0;
    char meminfo[8192];
    // The two memory parts depend on separate files: if one cannot be read its part is missing and
    // the rest of the report goes on.
    if (ReadSmallFile("/proc/meminfo", meminfo, sizeof(meminfo))) {
        uint64_t total = 0;
        uint64_t available = 0;
        uint64_t commitLimit = 0;
        uint64_t committed = 0;
        uint64_t cached = 0;
        ProcValue(meminfo, "MemTotal:", &total);
        // Kernels that do not give MemAvailable fall back to MemFree, which leaves out the caches
        // that could be reclaimed and so reads lower.
        if (!ProcValue(meminfo, "MemAvailable:", &available))
            ProcValue(meminfo, "MemFree:", &available);
        ProcValue(meminfo, "CommitLimit:", &commitLimit);
        ProcValue(meminfo, "Committed_AS:", &committed);
        ProcValue(meminfo, "Cached:", &cached);
        // The system may have promised more than the limit when overcommit is on; the free amount
        // is then 0 and not a huge unsigned number.
        const uint64_t commitFree = commitLimit > committed ? commitLimit - committed : 0;
        // The address space: the limit when there is one, else the user half of
        // a 48-bit space.
        uint64_t virtualTotal = 128ull << 30;  // in kB
        rlimit limit;
        if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            virtualTotal = static_cast<uint64_t>(limit.rlim_cur) / 1024;
        uint64_t virtualUsed = 0;
        if (haveStatus)
            ProcValue(status, "VmSize:", &virtualUsed);
        const uint64_t virtualFree = virtualTotal > virtualUsed ? virtualTotal - virtualUsed : 0;

        report->ErrorReportSection("System Memory");
        report->ErrorReportPrintf(
            "Physical: %5uMB/%5uMB  %u%%\r\nPaged:    %5uMB/%5uMB  %u%%\r\nVirtual:  %5uMB/%5uMB  %u%%\r\nLoad: "
            "%u%%\r\n",
            KbToMb(available), KbToMb(total), Percent(available, total), KbToMb(commitFree), KbToMb(commitLimit),
            Percent(commitFree, commitLimit), KbToMb(virtualFree), KbToMb(virtualTotal),
            Percent(virtualFree, virtualTotal), total ? 100 - Percent(available, total) : 0);

        char small[256];
        const uint64_t handles = ReadSmallFile("/proc/sys/fs/file-nr", small, sizeof(small))
                                     ? ParseUnsigned(small, nullptr)
                                     : 0;
        uint64_t threads = 0;
        // The fourth field of loadavg is running/total, as in "0.10 0.20 0.15 2/345 6789"; the
        // number after the slash, 345, is the thread count.
        if (ReadSmallFile("/proc/loadavg", small, sizeof(small))) {
            if (const char* slash = strchr(small, '/'))
                threads = ParseUnsigned(slash + 1, nullptr);
        }
        report->ErrorReportPrintf(
            "CommitTotal:  %5uMB\r\nCommitLimit:  %5uMB\r\nSystemCache:  %5uMB\r\nHandleCount:  %5u\r\nProcessCount: "
            "%5u\r\nThreadCount:  %5u\r\n",
            KbToMb(committed), KbToMb(commitLimit), KbToMb(cached), static_cast<uint32_t>(handles),
            CountProcesses(), static_cast<uint32_t>(threads));
        report->ErrorReportPrintf("\r\n");
    }

    if (haveStatus) {
        uint64_t anonymous = 0;
        uint64_t swapped = 0;
        uint64_t resident = 0;
        uint64_t peak = 0;
        ProcValue(status, "RssAnon:", &anonymous);
        ProcValue(status, "VmSwap:", &swapped);
        ProcValue(status, "VmRSS:", &resident);
        ProcValue(status, "VmHWM:", &peak);
        rusage usage;
        uint64_t faults = 0;
        // Adds the faults served from memory and those that needed the disk.
        if (getrusage(RUSAGE_SELF, &usage) == 0)
            faults = static_cast<uint64_t>(usage.ru_minflt) + static_cast<uint64_t>(usage.ru_majflt);
        report->ErrorReportSection("Process Memory");
        report->ErrorReportPrintf(
            "Private:        % 5dMB\r\nWorkingSet:     % 5dMB\r\nPeakWorkingSet: % 5dMB\r\nPageFaults:  %8u\r\n\r\n",
            static_cast<int>(KbToMb(anonymous + swapped)), static_cast<int>(KbToMb(resident)),
            static_cast<int>(KbToMb(peak)), static_cast<uint32_t>(faults));
    }
}

void WriteFrame(CErrorReport* report, uintptr_t pc, uintptr_t frame, uintptr_t returnAddress) {
    // Four words are read at the frame address through ErrorReportReadMemory, so a damaged frame
    // pointer prints zeros and causes no second fault. They are raw stack words and need not be
    // the function's real arguments.
    uintptr_t args[4] = {};
    if (frame && !ErrorReportReadMemory(args, frame, sizeof(args)))
        memset(args, 0, sizeof(args));
    report->ErrorReportPrintf("Pc:%016lx Fr:%016lx Rt:%016lx Arg:%016lx %016lx %016lx %016lx \r\n",
                              static_cast<unsigned long>(pc), static_cast<unsigned long>(frame),
                              static_cast<unsigned long>(returnAddress), static_cast<unsigned long>(args[0]),
                              static_cast<unsigned long>(args[1]), static_cast<unsigned long>(args[2]),
                              static_cast<unsigned long>(args[3]));
}

// The calling thread's frames through the unwinder, from the frame of the
// context on (or from the caller of the error path when there is a site):
// the frame address is the canonical frame address, the arguments the words
// above it. Returns the frames written; 0 when the context's frame is not
// among them.
uint32_t TraceUnwind(CErrorReport* report, const ErrorCpuContext* context, const ErrorSite* site) {
    UnwindFrames frames;
    frames.count = 0;
    // Walks the stack of the thread that runs this code, so the context must belong to the same
    // thread. WriteTrace sees to that.
    _Unwind_Backtrace(UnwindStep, &frames);
    const uintptr_t pc = ContextPc(context);
    // A site's call returns 5 bytes after the call instruction.
    const uintptr_t match = site ? site->callAddress + 5 : pc;
    uint32_t first = 0;
    // The inner frames belong to the error path and the handler. Skipping to the matching address
    // makes the trace begin at the code that failed.
    while (first < frames.count && frames.ip[first] != match)
        ++first;
    // A return of 0 sends WriteTrace to the frame-pointer chain.
    if (first == frames.count)
        return 0;
    // The outermost frame has no code address.
    while (frames.count > first + 1 && !frames.ip[frames.count - 1])
        --frames.count;
    uint32_t written = 0;
    for (uint32_t i = first; i < frames.count && written < ERROR_REPORT_TRACE_FRAMES; ++i, ++written) {
        // A frame's return address is the code address of the next outer frame, so the last one
        // shows 0.
        const uintptr_t returnAddress = i + 1 < frames.count ? frames.ip[i + 1] : 0;
        // The first line shows the context's own address. With a site that is the call
        // instruction, while the unwinder reports the place 5 bytes behind it.
        WriteFrame(report, i == first ? pc : frames.ip[i], frames.cfa[i], returnAddress);
    }
    return written;
}

// Any thread's frames by the frame-pointer chain of its context.
uint32_t TraceFramePointers(CErrorReport* report, const ErrorCpuContext* context) {
    uintptr_t pc = ContextPc(context);
    uintptr_t fp = ContextFp(context);
    uint32_t written = 0;
    while (pc && written < ERROR_REPORT_TRACE_FRAMES) {
        // A frame that keeps a frame pointer has the caller's frame pointer at fp and the return
        // address in the next word.
        uintptr_t link[2] = {};
        const bool linked = fp && ErrorReportReadMemory(link, fp, sizeof(link));
        WriteFrame(report, pc, fp, linked ? link[1] : 0);
        ++written;
        // The stack grows down: a caller's frame lies above.
        if (!linked || !link[1] || link[0] <= fp)
            break;
        pc = link[1];
        fp = link[0];
    }
    return written;
}

void WriteTrace(CErrorReport* report, const ErrorCpuContext* context, bool currentThread, const ErrorSite* site) {
    report->ErrorReportSection("Trace");
    uint32_t written = 0;
    if (context && ContextPc(context)) {
        // The unwinder can walk the calling thread alone; other threads, and a walk that did not
        // find its frame, use the frame pointers.
        if (currentThread && __atomic_load_n(&s_unwinderReady, __ATOMIC_ACQUIRE))
            written = TraceUnwind(report, context, site);
        if (!written)
            written = TraceFramePointers(report, context);
    }
    if (!written)
        report->ErrorReportPrintf("[Call stack not available - DbgHelp.dll not found]\r\n");
    report->ErrorReportPrintf("\r\n");
}

void WriteRegisters(CErrorReport* report, const ErrorCpuContext* context) {
#if defined(__x86_64__)
    const greg_t* g = context->uc_mcontext.gregs;
    // The registers are signed in the context; the cast gives the hexadecimal formats the unsigned
    // type they expect.
    auto r = [g](int index) { return static_cast<unsigned long long>(g[index]); };
    report->ErrorReportPrintf(
        "*--> Thread registers <--*\r\n"
        "rax=%016llx rbx=%016llx rcx=%016llx rdx=%016llx\r\n"
        "rsi=%016llx rdi=%016llx rbp=%016llx rsp=%016llx\r\n"
        "r8=%016llx r9=%016llx r10=%016llx r11=%016llx\r\n"
        "r12=%016llx r13=%016llx r14=%016llx r15=%016llx\r\n"
        "rip=%016llx cs=%04llx gs=%04llx fs=%04llx efl=%08llx\r\n\r\n",
        r(REG_RAX), r(REG_RBX), r(REG_RCX), r(REG_RDX), r(REG_RSI), r(REG_RDI), r(REG_RBP), r(REG_RSP), r(REG_R8),
        r(REG_R9), r(REG_R10), r(REG_R11), r(REG_R12), r(REG_R13), r(REG_R14), r(REG_R15), r(REG_RIP),
        r(REG_CSGSFS) & 0xFFFF, (r(REG_CSGSFS) >> 16) & 0xFFFF, (r(REG_CSGSFS) >> 32) & 0xFFFF, r(REG_EFL));
    const struct {
        const char* name;
        int index;
    } around[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX},
                  {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}};
    // Registers often hold pointers, so the memory near their values is shown. A value that points
    // nowhere readable adds no lines.
    for (const auto& reg : around)
        ErrorReportDumpAround(report, reg.name, static_cast<uintptr_t>(g[reg.index]));
#elif defined(__aarch64__)
    report->ErrorReportPrintf("*--> Thread registers <--*\r\n");
    // x3, x7 and so on end a line; x30 is the last and does not, so the next format begins with a
    // line break.
    for (int i = 0; i < 31; ++i)
        report->ErrorReportPrintf("x%d=%016llx%s", i, static_cast<unsigned long long>(context->uc_mcontext.regs[i]),
                                  i % 4 == 3 ? "\r\n" : " ");
    report->ErrorReportPrintf("\r\nsp=%016llx pc=%016llx pstate=%08llx\r\n\r\n",
                              static_cast<unsigned long long>(context->uc_mcontext.sp),
                              static_cast<unsigned long long>(context->uc_mcontext.pc),
                              static_cast<unsigned long long>(context->uc_mcontext.pstate));
    for (int i = 0; i < 6; ++i) {
        char name[4] = {'x', static_cast<char>('0' + i), 0, 0};
        ErrorReportDumpAround(report, name, static_cast<uintptr_t>(context->uc_mcontext.regs[i]));
    }
#else
    (void)report;
    (void)context;
#endif
    report->ErrorReportPrintf("\r\n");
}

void WriteThread(CErrorReport* report, IErrorReportInfo* info, uint32_t index, bool stackOverflow) {
    const uint32_t id = info->GetThreadId(index);
    const ErrorCpuContext* context = info->GetThreadCpuContext(index);
    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    char name[3 * 64];
    ErrorNarrow(name, sizeof(name), info->GetThreadName(index));
    if (info->IsReportThread(index))
        report->ErrorReportSection("THIS ONE IS DEADLOCKED");
    report->ErrorReportPrintf("*--> %s Thread %#lx <--*\r\n\r\n", name, static_cast<unsigned long>(id));

    ErrorCpuContext copy;
    // The trace works on a copy of the context; the registers and memory below are read from the
    // record itself.
    if (context)
        ErrorCopyContext(&copy, context);
    // The site belongs to the context the error path captured.
    const ErrorSite* site = pointers && context == pointers->context ? info->GetSite() : nullptr;
    WriteTrace(report, context ? &copy : nullptr, id == ErrorCurrentThreadId(), site);
    // After a stack overflow the report stops at the trace for every thread; without a context
    // there is nothing more to show.
    if (stackOverflow || !context)
        return;
    WriteRegisters(report, context);
    report->ErrorReportSection("Code");
    // 32 bytes before the instruction and 64 from it on, six rows of 16. Rows that cannot be read
    // are left out.
    ErrorReportDumpBytes(report, ContextPc(context) - 32, 96);
    report->ErrorReportSection("Stack");
    // The stack grows down, so reading upwards from the stack pointer shows live data: 1024 bytes,
    // 64 rows.
    ErrorReportDumpDwords(report, ContextSp(context), 1024);
}

}  // namespace

// The report object.

void CErrorReport::ErrorReportSection(const char* name) {
    ErrorReportPrintf("*--> %s <--*\r\n", name);
}

void CErrorReport::ErrorReportPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ErrorReportPrintfV(format, args);
    va_end(args);
}

void CErrorReport::ErrorReportPrintfV(const char* format, va_list args) {
    // The text lies directly behind the object, in the block that ErrorReportCreate mapped. A
    // report made in any other way would have no room there.
    char* text = reinterpret_cast<char*>(this + 1);
    // A full report drops further text without an error, so the parts written first survive.
    if (m_length + 1 >= m_capacity)
        return;
    const uint32_t start = m_length;
    const uint32_t written = static_cast<uint32_t>(ErrorFormatV(text + start, m_capacity - start, format, args));
    // A lone line feed, as in a message from elsewhere, becomes a blank: "a\nb" turns into "a b",
    // while "\r\n" stays. Looking one character back also covers a pair split between two calls,
    // as the text before start is still there.
    for (uint32_t i = start; i < start + written; ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            text[i] = ' ';
    }
    m_length = start + written;
}

// Memory.

bool ErrorReportReadMemory(void* dst, uintptr_t address, uint32_t bytes) {
    if (!bytes)
        return true;
    // A range that wraps past the top of the address space is refused.
    if (address + bytes < address)
        return false;
    // Reading through the kernel turns a bad address into an error code instead of another fault
    // inside the handler. Nothing is read directly from the address here.
    if (!__atomic_load_n(&s_readMode, __ATOMIC_RELAXED)) {
        iovec local{dst, bytes};
        iovec remote{reinterpret_cast<void*>(address), bytes};
        const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (got == static_cast<ssize_t>(bytes))
            return true;
        // A short read or a bad address is a final no. A missing permission or system call says
        // nothing about the memory, so the mode changes for this and later calls and the pipe is
        // tried.
        if (got >= 0 || (errno != EPERM && errno != ENOSYS))
            return false;
        __atomic_store_n(&s_readMode, 1, __ATOMIC_RELAXED);
    }
    // The kernel refuses to write unreadable memory into a pipe.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    bool ok = true;
    for (uint32_t offset = 0; ok && offset < bytes;) {
        // Each piece is read back before the next is written, so the pipe does not fill up. Its
        // ends do not block, so a failure shows as an error and cannot hang the report.
        const uint32_t chunk = bytes - offset < 4096 ? bytes - offset : 4096;
        ok = write(fds[1], reinterpret_cast<const void*>(address + offset), chunk) == static_cast<ssize_t>(chunk) &&
             read(fds[0], static_cast<char*>(dst) + offset, chunk) == static_cast<ssize_t>(chunk);
        offset += chunk;
    }
    close(fds[0]);
    close(fds[1]);
    return ok;
}

void ErrorReportDumpBytes(CErrorReport* report, uintptr_t address, uint32_t bytes) {
    for (uint32_t offset = 0; offset + 16 <= bytes; offset += 16) {
        uint8_t b[16];
        // Goes on after an unreadable row, because the range starts before the instruction: the
        // first rows may lie in an unmapped page while the later ones are readable.
        if (!ErrorReportReadMemory(b, address + offset, sizeof(b)))
            continue;
        char printable[17];
        AppendPrintable(printable, b, sizeof(b));
        report->ErrorReportPrintf(
            "%p  %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x %s\r\n",
            reinterpret_cast<void*>(address + offset), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9],
            b[10], b[11], b[12], b[13], b[14], b[15], printable);
    }
    report->ErrorReportPrintf("\r\n");
}

void ErrorReportDumpDwords(CErrorReport* report, uintptr_t address, uint32_t bytes) {
    for (uint32_t offset = 0; offset + 16 <= bytes; offset += 16) {
        uint8_t b[16];
        // Stops at the first unreadable row: above the top of the stack nothing useful follows.
        if (!ErrorReportReadMemory(b, address + offset, sizeof(b)))
            break;
        uint32_t w[4];
        // The copy avoids reading the byte array through another type. The words appear in the
        // machine's own byte order, the characters in memory order.
        memcpy(w, b, sizeof(w));
        char printable[17];
        AppendPrintable(printable, b, sizeof(b));
        report->ErrorReportPrintf("%p  %08x %08x %08x %08x %s\r\n", reinterpret_cast<void*>(address + offset), w[0],
                                  w[1], w[2], w[3], printable);
    }
    report->ErrorReportPrintf("\r\n");
}

void ErrorReportDumpAround(CErrorReport* report, const char* name, uintptr_t value) {
    // Starts at the word boundary at or below the value, less 32. For 0x1000 the rows begin at
    // 0xFE0 and are marked -32 to +48.
    const uintptr_t start = (value & ~static_cast<uintptr_t>(3)) - 32;
    // Compares distances from the start, not addresses, so the loop also ends properly when a
    // small value makes the start wrap below 0.
    for (uintptr_t address = start; address - start < value + 64 - start; address += 16) {
        uint32_t w[4];
        if (!ErrorReportReadMemory(w, address, sizeof(w)))
            continue;
        report->ErrorReportPrintf("%s%+3d %p  %08x %08x %08x %08x \r\n", name,
                                  static_cast<int>(static_cast<intptr_t>(address - value)),
                                  reinterpret_cast<void*>(address), w[0], w[1], w[2], w[3]);
    }
}

// Building and writing reports.

CErrorReport* ErrorReportCreate(IErrorReportInfo* info, const char* recentLog, const wchar* dumpName) {
    uint64_t textSpace = ERROR_REPORT_TEXT_SPACE_MAX;
    void* block;
    for (;;) {
        // One mapping holds the object and its text. It comes straight from the kernel, as the C
        // heap may be damaged or locked by the thread that failed.
        block = mmap(nullptr, sizeof(CErrorReport) + textSpace, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
        if (block != MAP_FAILED)
            break;
        if (textSpace <= ERROR_REPORT_TEXT_SPACE_MIN)
            return nullptr;
        textSpace /= 2;
    }
    auto* report = ::new (block) CErrorReport;
    // Kept in the object because ErrorReportFree needs the size of a block that may have been
    // halved.
    report->m_blockBytes = sizeof(CErrorReport) + textSpace;
    report->m_capacity = static_cast<uint32_t>(textSpace / 2);
    reinterpret_cast<char*>(report + 1)[0] = 0;
    report->m_build = s_build;
    report->m_programId = s_programId;
    EnsureExePath();
    CopyText(report->m_appName, sizeof(report->m_appName), s_facts.exeName);
    for (uint32_t i = 0; dumpName && dumpName[i] && i + 1 < Error::Linux::ERROR_REPORT_NAME_CHARS; ++i)
        report->m_dumpFile[i] = dumpName[i];

    // Show the code that failed, not the error path.
    ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    const ErrorSite* site = info->GetSite();
    ErrorCpuContext* context = pointers ? pointers->context : nullptr;
    // With a site, the context's three pointers are changed in place, since the parts below read
    // them through the record. They are put back before the return, so that the dump holds the
    // registers as they were captured.
    const bool replaced = context && site;
    uintptr_t saved[3] = {};
    if (replaced) {
        saved[0] = ContextPc(context);
        saved[1] = ContextSp(context);
        saved[2] = ContextFp(context);
        ContextSetPointers(context, site->callAddress, site->stackPointer, site->framePointer);
    }

    report->ErrorReportSection("Crash");
    WriteCrashLine(report, info);
    WriteHeader(report, info);
    WriteSystem(report);

    const uint32_t threads = info->GetThreadCount();
    // The custom part runs in the failed thread alone; a report made for another thread leaves it
    // out.
    if (threads && info->GetThreadId(0) == ErrorCurrentThreadId()) {
        if (ErrorCustomReportFn custom = info->GetCustomReport())
            custom(report);
        report->ErrorReportPrintf("\r\n");
    }
    const uint32_t* version = s_facts.unwinderVersion;
    report->ErrorReportPrintf("[DbgHelp.dll is %s]\r\n", s_facts.unwinderPath);
    report->ErrorReportPrintf("[DbgHelp.dll version %d.%d.%d.%d (%s)]\r\n\r\n", static_cast<int>(version[0]),
                              static_cast<int>(version[1]), static_cast<int>(version[2]),
                              static_cast<int>(version[3]), UnwinderKind());

    const bool stackOverflow = info->GetType() == ERROR_TYPE_EXCEPTION && ErrorIsStackOverflow(pointers);
    for (uint32_t i = 0; i < threads; ++i)
        WriteThread(report, info, i, stackOverflow);

    if (recentLog && recentLog[0]) {
        report->ErrorReportSection("Error Logs");
        report->ErrorReportPrintf("%s\r\n", recentLog);
    }
    if (const char* details = info->GetDetails()) {
        report->ErrorReportSection("Description");
        report->ErrorReportPrintf("%s\r\n\r\n", details);
    }
    // The length is loaded once and limits the print, so a note being added at this moment is left
    // out and not half shown.
    const uint32_t notesLength = __atomic_load_n(&s_notesLength, __ATOMIC_ACQUIRE);
    if (notesLength)
        report->ErrorReportPrintf("%.*s\r\n", static_cast<int>(notesLength), s_notes);

    if (replaced)
        ContextSetPointers(context, saved[0], saved[1], saved[2]);
    return report;
}

void ErrorReportFree(CErrorReport* report) {
    // The object lies in the mapping it describes: its size is read first, and nothing may use the
    // report or its text afterwards.
    if (report)
        munmap(report, report->m_blockBytes);
}

void ErrorReportAppendToLog(CErrorReport* report, const char* fileName) {
    char path[PATH_MAX];
    if (strchr(fileName, '/')) {
        CopyText(path, sizeof(path), fileName);
    } else {
        // The folder is written into path and its length returned, so the name is appended right
        // behind it.
        const uint32_t folderLength = ErrorGetReportFolder(path, sizeof(path));
        CopyText(path + folderLength, sizeof(path) - folderLength, fileName);
    }
    // The report holds raw stack bytes: the file is the user's alone, also
    // when it was there before.
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    fchmod(fd, 0600);
    // Append mode puts a new report behind the earlier ones.
    ErrorWriteAll(fd, report->GetText(), report->GetLength());
    close(fd);
}

// Stores the pointer and not the text, so the string must live as long as a report may be made.
// Null means no dump, as ErrorWriteCrashDump returns on it.
void ErrorSetCrashDumpName(const char* name) {
    s_dumpName = name;
}

// The handler.

uint32_t ErrorReportHandler(IErrorReportInfo* info) {
    ThreadMonitorStampReport();
    const bool owner = ReportTakeExitSignals(info);
    uint32_t recentLength = 0;
    const char* recent = ErrorReportGetRecentLog(&recentLength);
    CErrorReport* report = ErrorReportCreate(info, recentLength ? recent : nullptr, nullptr);
    // Without memory for a report there is neither log nor dump, but the exit signals must still
    // be given back.
    if (!report) {
        ReportReleaseExitSignals(owner);
        return 0;
    }
    ErrorReportAppendToLog(report, "Holbrake.log");
    // From here an exit signal may end the process at once, because the log is written. A report
    // without ownership must not move the state, which belongs to another one.
    if (owner)
        __atomic_store_n(&s_reportState, REPORT_SHOWN, __ATOMIC_SEQ_CST);
    uint32_t result = 0;
    // An exit signal while the report was made: no dialog.
    if (!s_reportExitSignal) {
        ErrorHideMainWindow();
        if (ErrorCrashDialogFn dialog = s_crashDialog)
            result = dialog(report->GetAppName(), info, report);
    }
    // The thread must not return: the signal's handler still reads the record, which belongs to
    // the caller, and a return would let the caller go on with it.
    if (!ReportFinishing(owner)) {
        // The signal's handler writes the dump and ends the process.
        for (;;)
            pause();
    }
    // Written after the dialog, with info still valid. The signals are given back last, as that
    // step may end the process.
    ErrorWriteCrashDump(info, s_dumpName);
    ErrorReportFree(report);
    ReportReleaseExitSignals(owner);
    return result;
}

void ErrorReportRecentLog(const char* text) {
    if (!text)
        return;
    // Shortens the text without splitting a UTF-8 character, so fewer than the 1020 bytes may be
    // taken.
    const uint32_t count = StrUtf8FitBytes(text, ERROR_REPORT_RECENT_LINE_CHARS);
    constexpr uint32_t maxLength = ERROR_REPORT_RECENT_LOG_CHARS - 1;
    pthread_mutex_lock(&s_recentLock);
    uint32_t length = s_recentLength;
    const uint32_t need = count + 2;
    // Makes room by dropping the oldest bytes: when 30 are missing the first 30 go, which may
    // leave part of a line at the front. One byte of the buffer stays free for the terminator.
    if (length + need > maxLength) {
        const uint32_t drop = length + need - maxLength;
        memmove(s_recentLog, s_recentLog + drop, length - drop);
        length -= drop;
    }
    memcpy(s_recentLog + length, text, count);
    length += count;
    s_recentLog[length++] = '\r';
    s_recentLog[length++] = '\n';
    s_recentLog[length] = 0;
    __atomic_exchange_n(&s_recentLength, length, __ATOMIC_SEQ_CST);
    pthread_mutex_unlock(&s_recentLock);
}

const char* ErrorReportGetRecentLog(uint32_t* length) {
    // The pointer leads to the live buffer, without a copy or a lock, so later messages change
    // what the caller sees.
    if (length)
        *length = __atomic_load_n(&s_recentLength, __ATOMIC_SEQ_CST);
    return s_recentLog;
}

// Start-up.

void DebugHelpStartup() {
    // Both start-up functions come through here; the loading and its log lines happen once.
    pthread_once(&s_debugHelpOnce, DebugHelpLoad);
}

void ErrorReportTimeZoneInit() {
    DebugHelpStartup();
    tzset();
    const time_t now = time(nullptr);
    tm local;
    // The time zone functions may read files and take locks, so the bias is worked out now and a
    // report merely adds it. A change of summer time needs a new call.
    if (localtime_r(&now, &local)) {
        s_timeZoneBias = static_cast<int32_t>(-local.tm_gmtoff / 60);
        s_timeZoneValid = 1;
    } else {
        s_timeZoneBias = 0;
        s_timeZoneValid = 0;
    }
}

void ErrorReportStartup() {
    DebugHelpStartup();
    ErrorReportTimeZoneInit();
    // Forces the path to be read again in case an earlier report filled it.
    s_facts.exePath[0] = 0;
    EnsureExePath();
    uintptr_t base = 0;
    // FindMainProgram ends the walk at the first object, and base stays 0 if there was none.
    dl_iterate_phdr(FindMainProgram, &base);
    s_facts.baseAddress = base;
    GatherCmdline();
    GatherIpAddresses();
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    s_facts.processors = processors > 0 ? static_cast<uint32_t>(processors) : 0;
    GatherStartTime();
}

void ErrorReportInstall() {
    // The facts are gathered before the handler is registered, so a report that comes through it
    // finds them in place.
    ErrorReportStartup();
    ErrorSetReportHandler(ErrorReportHandler, ErrorReportRecentLog, 2, 0);
}

// Settings.

void ErrorSetReportIds(uint32_t build, uint32_t programId, uint32_t flags) {
    // Three separate stores without a lock: set them early, as a report made in between could show
    // a mix of old and new values.
    s_build = build;
    s_programId = programId;
    s_flags = flags;
}

uint32_t ErrorGetReportFlags() {
    return s_flags;
}

void ErrorSetReportReplyAddress(const wchar* address) {
    // Null clears the address.
    StrCopyToAscii(s_replyAddress, address ? address : u"", ERROR_REPORT_REPLY_ADDRESS_CHARS);
}

const char* ErrorGetReportReplyAddress() {
    return s_replyAddress;
}

void ErrorAddReportNote(const wchar* title, const wchar* text) {
    // Formatted with the error path's own tools, into the reservation.
    char narrowTitle[512];
    ErrorNarrow(narrowTitle, sizeof(narrowTitle), title ? title : u"");
    pthread_mutex_lock(&s_notesLock);
    if (!s_notes) {
        // The first note reserves the whole space, and pages are taken as they are written to. If
        // that fails this note is lost, and the next one tries again.
        void* block = mmap(nullptr, ERROR_REPORT_NOTES_BYTES, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        s_notes = block == MAP_FAILED ? nullptr : static_cast<char*>(block);
    }
    if (s_notes) {
        const uint32_t capacity = static_cast<uint32_t>(ERROR_REPORT_NOTES_BYTES);
        // The new length is built in a local variable and stored once the title, the text and the
        // line break are in place, so a report sees whole notes.
        uint32_t length = s_notesLength;
        length += static_cast<uint32_t>(ErrorFormat(s_notes + length, capacity - length, "*--> %s <--*\r\n", narrowTitle));
        length += ErrorNarrow(s_notes + length, capacity - length, text ? text : u"");
        length += static_cast<uint32_t>(ErrorFormat(s_notes + length, capacity - length, "\r\n"));
        __atomic_store_n(&s_notesLength, length, __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&s_notesLock);
}

void ErrorSetCrashDialog(ErrorCrashDialogFn dialog) {
    s_crashDialog = dialog;
}

void ErrorSetHideMainWindow(ErrorHideMainWindowFn hide) {
    s_hideMainWindow = hide;
}

void ErrorHideMainWindow() {
    // Loads the pointer once, so the function tested is the one called even if another thread
    // changes the setting. Without one nothing happens.
    if (ErrorHideMainWindowFn hide = s_hideMainWindow)
        hide();
}
