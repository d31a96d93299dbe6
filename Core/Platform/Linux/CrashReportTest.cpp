/*
 * Checks crash reports in two ways. Some tests build a report from a made-up record in the test
 * process and compare its text, while others let a child process fail and then read what it left
 * on disk. Parent and child share a folder whose path travels in an environment variable: the
 * child points the log and the dump there before it fails, and the parent parses both once the
 * child has ended. Report ids, flags and the reply address are process-wide, so tests that change
 * them here put them back. Logs are appended to, so the old files have to go before a new case.
 */
#include "Core/Platform/Common/CrashReport.h"

#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Linux/CrashReportInternal.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Core/Platform/Common/LogFlush.h"
#include "Tests/Support/Wait.h"

using Error::Linux::CErrorReport;

namespace {

using ::testing::ExitedWithCode;

// Copies by the stored length and not up to the terminator, so a stray zero byte inside the report
// would show up in the comparisons.
std::string ReportText(const CErrorReport* report) {
    return std::string(report->GetText(), report->GetLength());
}

// Every line feed of a report ends a "\r\n".
bool LineEndsAreCrLf(const std::string& text) {
    // A line feed at index 0 fails too, having nothing before it. A lone "\r" passes, since the
    // check looks at line feeds.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

// Patterns: DIGIT stands for a decimal digit, HEX for a lower-case hex digit.
constexpr char DIGIT = '\x01';
// Both markers are control characters, so a pattern can hold printable text literally next to
// them.
constexpr char HEX = '\x02';

std::string Rep(char c, size_t count) {
    return std::string(count, c);
}

// The first place where the pattern matches, or npos.
size_t FindPattern(const std::string& text, const std::string& pattern) {
    // The bound is a sum and not text.size() - pattern.size(), which would wrap around for a
    // pattern longer than the text. Such a pattern gets no round and ends in npos.
    for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
        size_t i = 0;
        for (; i < pattern.size(); ++i) {
            const char c = text[at + i];
            const char p = pattern[i];
            const bool ok = p == DIGIT ? (c >= '0' && c <= '9')
                            : p == HEX ? ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
                                       : c == p;
            if (!ok)
                break;
        }
        // The inner loop got to the end without a break, so the whole pattern matched here. An
        // empty pattern matches at 0.
        if (i == pattern.size())
            return at;
    }
    return std::string::npos;
}

// "dddd-dd-ddTdd:dd:dd"
std::string TimePattern() {
    // The result is 19 characters long. The test of the "When:" line counts on that for its fixed
    // offsets.
    return Rep(DIGIT, 4) + "-" + Rep(DIGIT, 2) + "-" + Rep(DIGIT, 2) + "T" + Rep(DIGIT, 2) + ":" + Rep(DIGIT, 2) +
           ":" + Rep(DIGIT, 2);
}

// Checks that never throw: a death-test child runs the checks of the
// statements before its own on whatever files it finds.
bool HasAt(const std::string& text, size_t at, const std::string& piece) {
    // The order matters: at <= text.size() comes first, so the subtraction can't wrap around and
    // compare() can't throw for a position past the end. An npos from a failed search simply gives
    // false.
    return at <= text.size() && text.size() - at >= piece.size() && !text.compare(at, piece.size(), piece);
}

// Sixteen hex digits fill 64 bits, so the value can't overflow, and strtoull stops earlier at the
// first character that is no hex digit. The test of the position keeps substr() from throwing.
uint64_t ParseHexAt(const std::string& text, size_t at) {
    return at < text.size() ? strtoull(text.substr(at, 16).c_str(), nullptr, 16) : 0;
}

// The first frame of the first trace.
uint64_t FirstTracePc(const std::string& report) {
    // Without a trace the result is 0, which then fails the callers' check that the address is not
    // below the function's start.
    const size_t trace = report.find("*--> Trace <--*\r\nPc:");
    if (trace == std::string::npos)
        return 0;
    return ParseHexAt(report, trace + strlen("*--> Trace <--*\r\nPc:"));
}

// Death-test children write into a folder the parent made; the child re-runs
// the test from its start and finds the folder in the environment.
class CrashReportDeathTest : public ::testing::Test {
protected:
    // The variable decides the role. Where it is set, this process is a child: it takes over the
    // folder and leaves m_owner false, so that it deletes nothing the parent still has to read.
    void SetUp() override {
        if (const char* dir = getenv("VL_CRASH_TEST_DIR")) {
            m_dir = dir;
            return;
        }
        std::string templ = std::filesystem::temp_directory_path().string() + "/vl-crash-test.XXXXXX";
        // mkdtemp replaces the X's in place, so the string has to be writable and holds the real
        // folder name afterwards.
        ASSERT_TRUE(mkdtemp(templ.data()));
        m_dir = templ;
        m_owner = true;
        // Has to be set before a child is started, as the child gets a copy of the environment at
        // that moment.
        setenv("VL_CRASH_TEST_DIR", templ.c_str(), 1);
    }
    void TearDown() override {
        if (!m_owner)
            return;
        // Left in place, the variable would make the next test's SetUp take itself for a child and
        // use a folder that is gone.
        unsetenv("VL_CRASH_TEST_DIR");
        std::error_code error;
        // The overload with an error code doesn't throw when the removal fails.
        std::filesystem::remove_all(m_dir, error);
    }

    // In the child: the crash files go into the test's folder.
    void PrepareChild(const char* tz) const {
        // Comes before the failure, so that the report's local time is worked out in the zone the
        // test asks for.
        setenv("TZ", tz, 1);
        // Each byte of the path becomes one UTF-16 unit, which needs a temporary folder with an
        // ASCII path.
        const std::u16string wide(m_dir.begin(), m_dir.end());
        ExeSetLogFolder(wide.c_str());
        // Static, so that the pointer passed on stays valid after this function returns; the crash
        // that needs the name comes later.
        static std::string s_dumpPath;
        s_dumpPath = m_dir + "/Crash.dmp";
        ErrorSetCrashDumpName(s_dumpPath.c_str());
    }
    // In the child: where a function lies, for the parent to compare.
    void WriteAddress(const void* address) const {
        // The child has to write its own address, since a program started anew may be loaded
        // elsewhere than the parent. Call it before the failure: closing the file puts the text on
        // disk, and nothing after the failing statement runs.
        FILE* file = fopen((m_dir + "/address.txt").c_str(), "w");
        fprintf(file, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
        fclose(file);
    }
    // The text is hex without a prefix, as WriteAddress prints it. Empty text gives 0.
    uint64_t ReadAddress() const {
        return strtoull(TestSupport::ReadFileText(m_dir + "/address.txt").c_str(), nullptr, 16);
    }
    std::string Log() const { return TestSupport::ReadFileText(m_dir + "/Holbrake.log"); }
    // In the parent only: a child re-runs the test up to its statement.
    void RemoveFiles() const {
        // For a child this does nothing; otherwise its second run through the test would delete
        // logs that belong to the case under check. In the parent it is what makes checks at
        // offset 0 valid, because a report is added to the end of an existing log.
        if (!m_owner)
            return;
        std::filesystem::remove(m_dir + "/Holbrake.log");
        std::filesystem::remove(m_dir + "/Crash.dmp");
    }

    // Without a trailing slash; the users add "/name" themselves.
    std::string m_dir;
    // True just in the process that created the folder, and the condition for deleting anything in
    // it.
    bool m_owner = false;
};

// Fails an assertion from a place the test can find.
__attribute__((noipa)) void FailHere() {
    // The empty asm after the call keeps the compiler from turning the call into a jump, which
    // would take this function off the stack. The test expects the first address of the trace
    // within 64 bytes of the function's start.
    AssertFail("x == 1", "Foo.cpp", 42);
    asm volatile("");
}

// noipa keeps the function a separate one with an address of its own, and no_sanitize lets the bad
// store reach the processor instead of a sanitizer's check. The fault then arrives as a real
// signal, raised inside this function.
__attribute__((noipa, no_sanitize("address", "undefined"))) void WriteTo(uintptr_t address) {
    *reinterpret_cast<volatile int*>(address) = 1;
    asm volatile("");
}

// The counterpart of WriteTo for loads, under the same attributes. The volatile read has to take
// place whether or not the caller uses the value.
__attribute__((noipa, no_sanitize("address", "undefined"))) int ReadFrom(uintptr_t address) {
    const int value = *reinterpret_cast<volatile int*>(address);
    asm volatile("");
    return value;
}

// Made to use up the stack. The addition after the inner call needs this frame's array, so the
// recursion can't become a loop, and each level costs at least 512 bytes.
__attribute__((noinline)) int Recurse(int depth) {
    volatile char frame[512];
    frame[depth % 512] = static_cast<char>(depth);
    // The bound keeps depth + 1 from overflowing, and gives the function a way to end that the
    // compiler can see. The stack runs out long before.
    if (depth < INT_MAX - 1)
        return Recurse(depth + 1) + frame[0];
    return 0;
}

// Takes the place of the dialog and reports its arguments on stderr, which is the stream
// EXPECT_EXIT matches against. The 17 is the length of the heading: 15 characters and "\r\n".
uint32_t DialogProbe(const char* title, IErrorReportInfo* info, CErrorReport* report) {
    fprintf(stderr, "dialog title=%s type=%u starts=%d\n", title, info->GetType(),
            !strncmp(report->GetText(), "*--> Crash <--*\r\n", 17));
    return 0;
}

// The dump: header and the four streams, in order.
struct DumpSummary {
    // Set last, after the streams have been walked. The other fields may already be filled when
    // the walk stops early, so check this one first.
    bool valid = false;
    uint32_t threadId = 0;
    int32_t signal = 0;
    uint64_t faultAddress = 0;
    uint32_t registers = 0;
    // Length of the third stream less the 8 bytes in front of the stack's contents.
    uint64_t stackBytes = 0;
    std::string modules;
};

// Walks the file front to back: a 16-byte header, then for each stream a 16-byte head and its
// body, with no padding between them. Fields are copied with memcpy, as the bytes in the string
// need not be aligned for wider types.
DumpSummary ReadDump(const std::string& path) {
    DumpSummary summary;
    const std::string data = TestSupport::ReadFileText(path);
    // The length is tested first, so the header copy below stays inside the data. compare() gives
    // nonzero for a different start, and an empty file ends here as well.
    if (data.size() < 16 || data.compare(0, 4, "VLCD"))
        return summary;
    uint32_t header[4];
    memcpy(header, data.data(), sizeof(header));
    // The third word has to equal the number of streams the loop below reads.
    if (header[1] != 1 || header[2] != 4)
        return summary;
    size_t at = 16;
    for (uint32_t type = 1; type <= 4; ++type) {
        uint32_t head[2];
        uint64_t bytes;
        // Makes sure the stream's head is there before it is read: the type in the first 4 bytes
        // and the body's length in the 8 bytes from offset 8.
        if (at + 16 > data.size())
            return summary;
        memcpy(head, data.data() + at, sizeof(head));
        memcpy(&bytes, data.data() + at + 8, sizeof(bytes));
        at += 16;
        // Streams have to come as types 1, 2, 3, 4 without a gap, and the body has to end within
        // the file. For example, a file cut inside the stack bytes stops here with valid still
        // false.
        if (head[0] != type || at + bytes > data.size())
            return summary;
        const char* body = data.data() + at;
        // In the 24-byte body the thread id is at 0, the signal at 4 and the faulting address at
        // 16. A body of another length doesn't make the dump invalid, but leaves these fields 0,
        // which the tests then notice.
        if (type == 1 && bytes == 24) {
            memcpy(&summary.threadId, body, 4);
            memcpy(&summary.signal, body + 4, 4);
            memcpy(&summary.faultAddress, body + 16, 8);
        } else if (type == 2 && bytes >= 8) {
            memcpy(&summary.registers, body + 4, 4);
        } else if (type == 3 && bytes >= 8) {
            summary.stackBytes = bytes - 8;
        } else if (type == 4) {
            summary.modules.assign(body, bytes);
        }
        at += bytes;
    }
    // The last stream has to end exactly at the end of the file, so extra bytes after it count as
    // an error.
    summary.valid = at == data.size();
    return summary;
}

// Reports made in the test process itself.

Platform::CErrorReportInfo MakeRecord(uint32_t type, const char* text) {
    // Sets just what the crash line needs. Details, threads and exception pointers keep the
    // record's defaults until a test fills them in; an assertion shows the place as "f.cpp(3)".
    Platform::CErrorReportInfo record;
    record.m_type = type;
    record.m_text = text;
    record.m_file = "f.cpp";
    record.m_line = 3;
    return record;
}

class CrashReportTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests below find the start-up work
    // done.
    static void SetUpTestSuite() { ErrorReportStartup(); }
};

TEST_F(CrashReportTest, ReportWithoutThreadsHasItsSectionsInOrder) {
    ErrorSetReportIds(13373, 104, 0);
    // The line feed inside the note is deliberate: the report has to show it as a space, as the
    // check of the report's end expects.
    ErrorAddReportNote(u"Note Title", u"note\ntext");
    Platform::CErrorReportInfo record = MakeRecord(ERROR_TYPE_FATAL, "boom");
    record.m_details = "the details";
    CErrorReport* report = ErrorReportCreate(&record, "recent one\r\n", nullptr);
    ASSERT_TRUE(report);
    const std::string text = ReportText(report);
    EXPECT_STREQ(report->GetAppName(), "Core_Tests");
    EXPECT_EQ(report->GetBuild(), 13373u);
    EXPECT_EQ(report->GetProgramId(), 104u);
    // The terminator sits at GetLength() and isn't counted in it.
    EXPECT_EQ(report->GetText()[report->GetLength()], 0);
    // The text was copied above, so the report can go before the checks, and a failing check can't
    // leak it.
    ErrorReportFree(report);
    // The ids live in the process and not in the report; later tests would otherwise print 104 and
    // 13373.
    ErrorSetReportIds(0, 0, 0);

    // Compared from offset 0 up to the command line, the first part that depends on how the test
    // was started.
    const std::string head = "*--> Crash <--*\r\nFatal Error: boom\r\nApp: Core_Tests \r\nPid: " +
                             std::to_string(getpid()) + "\r\nCmdline: ";
    EXPECT_TRUE(HasAt(text, 0, head)) << text;
    const char* inOrder[] = {
        "\r\nBaseAddr: ",
        "\r\nProgramId: 104\r\nBuild: 13373\r\nWhen: ",
        "\r\nUptime: ",
        " days ",
        "\r\nFlags: 0\r\n\r\n*--> System <--*\r\nName: ",
        "\r\nIpAddr: ",
        "\r\nProcessors: ",
        "\r\nOSVersion: Linux ",
        " (64 bit)\r\n\r\n*--> System Memory <--*\r\nPhysical: ",
        "\r\nPaged:    ",
        "\r\nVirtual:  ",
        "\r\nLoad: ",
        "\r\nCommitTotal:  ",
        "\r\nThreadCount:  ",
        "*--> Process Memory <--*\r\nPrivate:        ",
        "\r\nPageFaults:  ",
        "*--> Error Logs <--*\r\nrecent one\r\n\r\n*--> Description <--*\r\nthe details\r\n\r\n",
    };
    // The search goes on behind the previous match, so a piece that turns up too early counts as
    // missing. What lies between the pieces differs from machine to machine and isn't checked.
    size_t at = 0;
    for (const char* piece : inOrder) {
        const size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\n" << text;
        at = found + strlen(piece);
    }
    // The note is the last section, closed by one blank line.
    EXPECT_TRUE(text.ends_with("*--> Note Title <--*\r\nnote text\r\n\r\n")) << text;
    // No threads: no trace, no dumps.
    EXPECT_EQ(text.find("Trace"), std::string::npos);
    EXPECT_EQ(text.find("Thread registers"), std::string::npos);
    EXPECT_TRUE(LineEndsAreCrLf(text));
}

// Keeps just the permission bits. A file that can't be examined gives 0, which equals none of the
// modes expected below.
uint32_t FileMode(const std::string& path) {
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// The report holds raw stack bytes: the log it goes to is the user's alone,
// also when the file was there before.
TEST_F(CrashReportTest, LogTheReportGoesToIsTheUsersAlone) {
    TestSupport::CTempDir dir;
    // A fixed mask makes the result independent of the user's own: 0644 passes through 022
    // unchanged, and a log created with wider rights than 0600 isn't hidden by a stricter mask.
    const mode_t saved = umask(022);
    const std::string old = dir.File("old.log");
    const int fd = open(old.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "before\r\n", 8), 8);
    close(fd);
    ASSERT_EQ(FileMode(old), 0644u);

    Platform::CErrorReportInfo record = MakeRecord(ERROR_TYPE_FATAL, "t");
    CErrorReport* report = ErrorReportCreate(&record, nullptr, nullptr);
    ASSERT_TRUE(report);
    const std::string fresh = dir.File("fresh.log");
    ErrorReportAppendToLog(report, fresh.c_str());
    // The second file existed with mode 0644, so the append has to narrow the rights of an open
    // log, not just choose them at creation.
    ErrorReportAppendToLog(report, old.c_str());
    ErrorReportFree(report);
    umask(saved);
    EXPECT_EQ(FileMode(fresh), 0600u);
    EXPECT_EQ(FileMode(old), 0600u);
    // Tightening the rights must not cost the old contents: the report starts right behind them.
    EXPECT_TRUE(HasAt(TestSupport::ReadFileText(old), 0, "before\r\n*--> Crash <--*\r\n"));
}

// Just the assertion names its file. An exception without exception pointers shows code 00000000
// and an empty signal name, hence the space before the line end. 99 stands for a type the report
// doesn't know, which reads as a fatal error.
TEST_F(CrashReportTest, CrashLineByErrorType) {
    const struct {
        uint32_t type;
        const char* line;
    } cases[] = {
        {ERROR_TYPE_ASSERTION, "Assertion: t\r\nFile: f.cpp(3)\r\n"},
        {ERROR_TYPE_DEADLOCK, "t\r\n"},
        {ERROR_TYPE_EXCEPTION, "t: 00000000 \r\n"},
        {ERROR_TYPE_FATAL, "Fatal Error: t\r\n"},
        {ERROR_TYPE_MEM_LEAK, "Memory Leak: t\r\n"},
        {ERROR_TYPE_OUT_OF_MEMORY, "Out of Memory: t\r\n"},
        {ERROR_TYPE_LOGGING_THREADS, "Fatal Error: t\r\n"},
        {ERROR_TYPE_HANDLE_LEAK, "Handle Leak: t\r\n"},
        {99, "Fatal Error: t\r\n"},
    };
    for (const auto& c : cases) {
        Platform::CErrorReportInfo record = MakeRecord(c.type, "t");
        CErrorReport* report = ErrorReportCreate(&record, nullptr, nullptr);
        ASSERT_TRUE(report);
        // Ending the expected text with "App: " proves that no further line stands between the
        // crash line and the next field.
        const std::string expected = std::string("*--> Crash <--*\r\n") + c.line + "App: ";
        EXPECT_EQ(ReportText(report).compare(0, expected.size(), expected), 0) << c.type << "\n" << ReportText(report);
        ErrorReportFree(report);
    }
}

// Only an access violation the kernel raised has a faulting address; other
// exceptions end with their code and signal.
TEST_F(CrashReportTest, ExceptionLineByCodeAndOrigin) {
    // The second row differs from the first just in its origin: SI_USER marks a signal sent with
    // kill(), so the address 16 has to be ignored although it is filled in. The last two rows
    // carry an address as well, but their codes aren't access violations.
    const struct {
        int signal;
        int code;
        uintptr_t address;
        const char* lines;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 16,
         "Exception: c0000005 SIGSEGV\r\nMemory at address 0000000000000010 could not be read\r\n"},
        {SIGSEGV, SI_USER, 16, "Exception: c0000005 SIGSEGV\r\n"},
        {SIGFPE, FPE_INTDIV, 16, "Exception: c0000094 SIGFPE\r\n"},
        {SIGBUS, BUS_ADRALN, 16, "Exception: 80000002 SIGBUS\r\n"},
    };
    for (const auto& c : cases) {
        siginfo_t info;
        // siginfo_t holds a union, so clearing the whole of it gives the fields not set below a
        // known value.
        memset(&info, 0, sizeof(info));
        info.si_signo = c.signal;
        info.si_code = c.code;
        info.si_addr = reinterpret_cast<void*>(c.address);
        // There is no processor context here, so nothing tells a write from a read; the first row
        // shows that the text then says "read".
        ErrorExceptionPointers pointers{&info, nullptr};
        Platform::CErrorReportInfo record = MakeRecord(ERROR_TYPE_EXCEPTION, "Exception");
        record.m_exceptionPointers = &pointers;
        CErrorReport* report = ErrorReportCreate(&record, nullptr, nullptr);
        ASSERT_TRUE(report);
        const std::string expected = std::string("*--> Crash <--*\r\n") + c.lines + "App: ";
        EXPECT_EQ(ReportText(report).compare(0, expected.size(), expected), 0)
            << c.signal << " " << c.code << "\n" << ReportText(report).substr(0, 200);
        ErrorReportFree(report);
    }
}

TEST_F(CrashReportTest, PrintfKeepsCrLfLineEndsAndStopsAtTheCapacity) {
    Platform::CErrorReportInfo record = MakeRecord(ERROR_TYPE_FATAL, "t");
    CErrorReport* report = ErrorReportCreate(&record, nullptr, u"dump.dmp");
    ASSERT_TRUE(report);
    EXPECT_NE(ReportText(report).find("\r\nDumpFile: dump.dmp\r\n"), std::string::npos);
    // Marks where the new text starts, so the next check sees nothing of the report before it.
    const uint32_t before = report->GetLength();
    // Lone line feeds become spaces, whether they come from the format or from an argument, and
    // "\r\n" stays. The "\n" before %s and the one that starts the argument thus give the two
    // spaces in "c  d".
    report->ErrorReportPrintf("a\nb\r\nc\n%s", "\nd");
    EXPECT_EQ(ReportText(report).substr(before), "a b\r\nc  d");
    static_cast<IErrorCustomReport*>(report)->ErrorReportSection("Mine");
    EXPECT_TRUE(ReportText(report).ends_with("*--> Mine <--*\r\n"));

    const std::string block(1000, 'x');
    // Two blocks more than fit by division, so the text overruns whatever the capacity is: at
    // 5,500, seven blocks bring 7,000 characters.
    for (uint32_t i = 0; i < report->GetCapacity() / 1000 + 2; ++i)
        report->ErrorReportPrintf("%s", block.c_str());
    // Text beyond the end is cut, and the last byte is kept for the terminator.
    EXPECT_EQ(report->GetLength(), report->GetCapacity() - 1);
    EXPECT_EQ(report->GetText()[report->GetLength()], 0);
    // Printing into a full report changes nothing.
    report->ErrorReportPrintf("more");
    EXPECT_EQ(report->GetLength(), report->GetCapacity() - 1);
    ErrorReportFree(report);
}

// Shows that the callback ran exactly once. The test sets it to 0 first.
uint32_t s_customCalls = 0;
// Writes a single line end after its value; the blank line the test expects behind it comes from
// the report.
void CustomReport(IErrorCustomReport* report) {
    ++s_customCalls;
    report->ErrorReportSection("Custom");
    report->ErrorReportPrintf("value=%d\r\n", 5);
}

// Creates the report before returning because the record points at locals of this function: the
// id, the name and the signal information. noinline gives the captured address a frame of its own.
__attribute__((noinline)) CErrorReport* ReportOnThisThread(ErrorCpuContext* context, uintptr_t* pc) {
    uint32_t id = static_cast<uint32_t>(gettid());
    const wchar* name = u"Main";
    siginfo_t info;
    memset(&info, 0, sizeof(info));
    info.si_signo = SIGTRAP;
    ErrorExceptionPointers pointers{&info, context};
    // Has to come before the report is made, since both the thread's entry and the exception
    // pointers refer to this context. The instruction pointer it stores lies in this function, and
    // the trace is expected to start there.
    getcontext(context);
#if defined(__x86_64__)
    *pc = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#else
    *pc = 0;
#endif
    Platform::CErrorReportInfo record = MakeRecord(ERROR_TYPE_FATAL, "t");
    record.m_threadCount = 1;
    record.m_threadIds = &id;
    record.m_threadContexts = context;
    record.m_threadNames = &name;
    record.m_exceptionPointers = &pointers;
    record.m_customReport = CustomReport;
    return ErrorReportCreate(&record, nullptr, nullptr);
}

TEST_F(CrashReportTest, ThreadOfTheCallerHasTraceRegistersAndDumps) {
    ErrorCpuContext context;
    uintptr_t pc = 0;
    s_customCalls = 0;
    CErrorReport* report = ReportOnThisThread(&context, &pc);
    ASSERT_TRUE(report);
    const std::string text = ReportText(report);
    ErrorReportFree(report);
    EXPECT_EQ(s_customCalls, 1u);
    char threadHeader[64];
    // The heading carries the kernel's thread id in hex with "0x", the same id the record was
    // given.
    snprintf(threadHeader, sizeof(threadHeader), "*--> Main Thread %#x <--*\r\n\r\n*--> Trace <--*\r\nPc:",
             static_cast<unsigned>(gettid()));
    const char* inOrder[] = {
        "*--> Process Memory <--*", "*--> Custom <--*\r\nvalue=5\r\n\r\n", "[DbgHelp.dll is ", threadHeader,
        "*--> Thread registers <--*\r\nrax=",  "\r\nrip=",  "\r\n\r\n*--> Code <--*\r\n", "*--> Stack <--*\r\n",
    };
    size_t at = 0;
    for (const char* piece : inOrder) {
        const size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\n" << text;
        at = found + strlen(piece);
    }
#if defined(__x86_64__)
    // The trace starts at the captured context, in the caller.
    EXPECT_EQ(FirstTracePc(text), pc) << text;
    const std::string word = Rep(HEX, 16);
    // One line of a trace: three addresses and four argument words, 16 digits each, with a space
    // before the line end.
    const std::string frame = "Pc:" + word + " Fr:" + word + " Rt:" + word + " Arg:" + word + " " + word + " " +
                              word + " " + word + " \r\n";
    EXPECT_NE(FindPattern(text, frame), std::string::npos);
    // On x86-64 rdi carries getcontext's argument, the address of the context. That address is a
    // multiple of 4, so no rounding takes place and the lines around it start at exactly -32.
    EXPECT_NE(FindPattern(text, "\r\nrdi-32 " + word + "  " + Rep(HEX, 8) + " "), std::string::npos);
    // The stack dump runs the full 1,024 bytes: 64 lines.
    const size_t stack = text.find("*--> Stack <--*\r\n");
    const size_t end = text.find("\r\n\r\n", stack);
    size_t lines = 0;
    // Steps from line start to line start until the blank line. The section's heading is the first
    // line counted, so 64 lines of 16 bytes make 65.
    for (size_t i = stack; i < end; i = text.find("\r\n", i) + 2)
        ++lines;
    EXPECT_EQ(lines, 65u);
#endif
    EXPECT_TRUE(LineEndsAreCrLf(text));
}

// The unwinder's path and, on the next line, its version from the numbers
// of its file name, with what it can walk.
TEST_F(CrashReportTest, UnwinderLinesNameItsPathAndVersion) {
    ErrorCpuContext context;
    uintptr_t pc = 0;
    CErrorReport* report = ReportOnThisThread(&context, &pc);
    ASSERT_TRUE(report);
    const std::string text = ReportText(report);
    ErrorReportFree(report);
    const size_t is = text.find("[DbgHelp.dll is ");
    ASSERT_NE(is, std::string::npos) << text;
    const size_t pathEnd = text.find("]\r\n", is);
    ASSERT_NE(pathEnd, std::string::npos);
    // "[DbgHelp.dll is " has 16 characters; the path runs from there to the closing bracket.
    const std::string path = text.substr(is + 16, pathEnd - is - 16);
    const std::string rest = text.substr(pathEnd + 3);
    // Filled with 9 so that a number which wasn't read can't pass for a zero.
    unsigned v[4] = {9, 9, 9, 9};
    char kind[64] = {};
    // Five conversions: the four numbers and the text in parentheses, which %63[^)] limits to the
    // 64-byte buffer.
    ASSERT_EQ(sscanf(rest.c_str(), "[DbgHelp.dll version %u.%u.%u.%u (%63[^)])]", &v[0], &v[1], &v[2], &v[3], kind),
              5)
        << rest.substr(0, 80);
    // The version line and the blank line after it have to come before the next section's heading.
    EXPECT_TRUE(rest.starts_with("[DbgHelp.dll version ") && rest.find(")]\r\n\r\n") < rest.find("*--> "));
    EXPECT_STREQ(kind, "64/32-bit compatible");
    // The numbers after ".so." in the file's name, zero where it has none.
    const size_t so = path.rfind(".so.");
    unsigned expected[4] = {0, 0, 0, 0};
    // sscanf stops at the first number that is missing and leaves the rest at 0, so a name ending
    // in ".so.1" gives 1, 0, 0, 0.
    if (so != std::string::npos)
        sscanf(path.c_str() + so, ".so.%u.%u.%u.%u", &expected[0], &expected[1], &expected[2], &expected[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i], expected[i]) << i << " " << path;
}

TEST(CrashReportUnwinderTest, VersionIsTheNumbersAfterSoInTheFileName) {
    // The rows cover the rules one by one. Numbers in a folder's name don't count, a fifth number
    // is dropped, "4x.5" ends at the x and gives 4, 0, 0, 0, and an empty first number as in "..5"
    // gives zeros throughout.
    const struct {
        const char* path;
        uint32_t version[4];
    } cases[] = {
        {"/lib/x86_64-linux-gnu/libgcc_s.so.1", {1, 0, 0, 0}},
        {"libunwind.so.8.0.1", {8, 0, 1, 0}},
        {"/opt/libu.so.2.5.1.7.9", {2, 5, 1, 7}},
        {"/opt/lib.so.9/libu.so.3", {3, 0, 0, 0}},
        {"/opt/lib.so.9/libu.so", {0, 0, 0, 0}},
        {"libu.so.4x.5", {4, 0, 0, 0}},
        {"libu.so.9.19", {9, 19, 0, 0}},
        {"libu.so..5", {0, 0, 0, 0}},
        {"/usr/bin/program", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Starting from 7 shows that all four places are written, the zeros included.
        uint32_t version[4] = {7, 7, 7, 7};
        Error::Linux::Report::ReadUnwinderVersion(c.path, version);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(version[i], c.version[i]) << c.path << " " << i;
    }
}

// Two pages, the second unreadable; data ends at the edge.
class CEdgePages {
public:
    CEdgePages() {
        const size_t page = static_cast<size_t>(getpagesize());
        // One mapping for both pages guarantees that they are neighbours. The second then loses
        // its access rights, so the first byte behind the data faults.
        m_base = static_cast<uint8_t*>(
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_base + page, page, PROT_NONE);
        m_edge = reinterpret_cast<uintptr_t>(m_base + page);
        // Fills the last 64 bytes with 0 to 63, so the byte at edge - n holds 64 - n. For example,
        // edge - 32 holds 0x20, the space that starts the text column in the dumps.
        for (int i = 0; i < 64; ++i)
            m_base[page - 64 + i] = static_cast<uint8_t>(i);
    }
    ~CEdgePages() { munmap(m_base, 2 * static_cast<size_t>(getpagesize())); }
    uintptr_t Edge() const { return m_edge; }

private:
    // Start of the mapping, which this object owns and unmaps.
    uint8_t* m_base;
    // The first unreadable address.
    uintptr_t m_edge;
};

// Sixteen digits with leading zeros, the form in which the dumps print addresses.
std::string Hex(uintptr_t address) {
    char text[32];
    snprintf(text, sizeof(text), "%016lx", static_cast<unsigned long>(address));
    return text;
}

TEST_F(CrashReportTest, DumpsSkipOrStopAtUnreadableMemory) {
    CEdgePages pages;
    const uintptr_t edge = pages.Edge();
    Platform::CErrorReportInfo record = MakeRecord(ERROR_TYPE_FATAL, "t");
    CErrorReport* report = ErrorReportCreate(&record, nullptr, nullptr);
    ASSERT_TRUE(report);

    uint32_t start = report->GetLength();
    // Asks for 64 bytes with 32 readable: two lines come out, in byte order, and a blank line
    // closes the dump.
    ErrorReportDumpBytes(report, edge - 32, 64);
    EXPECT_EQ(ReportText(report).substr(start),
              Hex(edge - 32) + "  20212223 24252627 28292a2b 2c2d2e2f  !\"#$%&'()*+,-./\r\n" + Hex(edge - 16) +
                  "  30313233 34353637 38393a3b 3c3d3e3f 0123456789:;<=>?\r\n\r\n");
    // Byte dumps skip an unreadable line and go on.
    start = report->GetLength();
    ErrorReportDumpBytes(report, edge - 16, 32);
    // Nothing is readable from the edge on, so this dump leaves just its closing line end. That is
    // the extra "\r\n" in the expected text.
    ErrorReportDumpBytes(report, edge, 16);
    EXPECT_EQ(ReportText(report).substr(start), Hex(edge - 16) +
                                                    "  30313233 34353637 38393a3b 3c3d3e3f 0123456789:;<=>?\r\n\r\n"
                                                    "\r\n");

    // Word dumps stop at the first unreadable line.
    start = report->GetLength();
    // Words print as numbers on a little-endian machine: the bytes 10 11 12 13 show as 13121110,
    // while the text column keeps the order in memory. Values below 0x20 show as dots.
    ErrorReportDumpDwords(report, edge - 48, 64);
    EXPECT_EQ(ReportText(report).substr(start),
              Hex(edge - 48) + "  13121110 17161514 1b1a1918 1f1e1d1c ................\r\n" + Hex(edge - 32) +
                  "  23222120 27262524 2b2a2928 2f2e2d2c  !\"#$%&'()*+,-./\r\n" + Hex(edge - 16) +
                  "  33323130 37363534 3b3a3938 3f3e3d3c 0123456789:;<=>?\r\n\r\n");

    // Around a value: from 32 below (rounded to a word) to 64 above.
    start = report->GetLength();
    // 32 below the value is edge - 46, which rounds down to edge - 48, so the first label is -48 +
    // 14 = -34. The lines at -18 and -2 follow, and the next would start at the edge and can't be
    // read.
    ErrorReportDumpAround(report, "rax", edge - 14);
    EXPECT_EQ(ReportText(report).substr(start),
              "rax-34 " + Hex(edge - 48) + "  13121110 17161514 1b1a1918 1f1e1d1c \r\n" + "rax-18 " + Hex(edge - 32) +
                  "  23222120 27262524 2b2a2928 2f2e2d2c \r\n" + "rax -2 " + Hex(edge - 16) +
                  "  33323130 37363534 3b3a3938 3f3e3d3c \r\n");
    // In readable memory: lines from the word below 32 under the value while
    // they start below 64 over it.
    const struct {
        // edge - 1024 needs no rounding: -32, -16, 0, 16, 32 and 48 make 6 lines, as 64 is no
        // longer below the limit. For edge - 1023 the start rounds down to edge - 1056, which is
        // -33, and the steps of 16 reach 63, a seventh line.
        uintptr_t value;
        const char* first;
        const char* last;
        uint32_t lines;
    } around[] = {{edge - 1024, "rbx-32 ", "rbx+48 ", 6}, {edge - 1023, "rbx-33 ", "rbx+63 ", 7}};
    for (const auto& a : around) {
        start = report->GetLength();
        ErrorReportDumpAround(report, "rbx", a.value);
        const std::string text = ReportText(report).substr(start);
        uint32_t lines = 0;
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
            ++lines;
        EXPECT_EQ(lines, a.lines) << text;
        EXPECT_TRUE(text.starts_with(a.first)) << text;
        EXPECT_NE(text.rfind(std::string("\r\n") + a.last), std::string::npos) << text;
    }
    ErrorReportFree(report);

    uint8_t bytes[32];
    // A read succeeds as a whole or not at all: the next one has 16 readable bytes before the edge
    // and still fails. The last address is so high that adding 8 wraps around to a small number,
    // which must not pass as a valid range.
    EXPECT_TRUE(ErrorReportReadMemory(bytes, edge - 32, 32));
    EXPECT_EQ(bytes[31], '?');
    EXPECT_FALSE(ErrorReportReadMemory(bytes, edge - 16, 32));
    EXPECT_FALSE(ErrorReportReadMemory(bytes, edge, 1));
    EXPECT_FALSE(ErrorReportReadMemory(bytes, 0, 4));
    EXPECT_FALSE(ErrorReportReadMemory(bytes, UINTPTR_MAX - 3, 8));
}

// Takes the array's size from the literal, since the arguments contain zero bytes at which a plain
// const char* would end. N - 1 leaves out the terminator the compiler adds.
template <size_t N>
std::string Args(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// The input has the form of a process's argument block: arguments separated by zero bytes, the
// program's name first and left out of the line. A secret is hidden whether it follows as the next
// argument, after "=" or ":", or directly behind the name. In a link the whole key has to match,
// so "tokenx" stays readable.
TEST(CrashReportCmdlineTest, SecretLaunchParametersAreRedacted) {
    // "\0005" is a zero byte followed by the digit 5, and "\00060" a zero byte followed by "60":
    // an octal escape takes at most three digits.
    const struct {
        std::string args;
        const char* line;
    } cases[] = {
        {Args("prog\0-email\0a@b.c\0-password\0hunter2\0-map\0005"), "-email ***** -password ***** -map 5"},
        {Args("prog\0-password=hunter2\0-windowed"), "-password=***** -windowed"},
        {Args("prog\0-token:abc\0/userid:42"), "-token:***** /userid:*****"},
        {Args("prog\0-TokenPassword\0s3cret"), "-TokenPassword *****"},
        {Args("prog\0-passwordhunter2"), "-password*****"},
        {Args("prog\0-emailaddr\0foo"), "-email***** foo"},
        {Args("prog\0-nosound/password\0x"), "-nosound/password *****"},
        {Args("prog\0-password\0two words"), "-password *****"},
        {Args("prog\0-dat\0/my games/x.dat"), "-dat \"/my games/x.dat\""},
        {Args("prog\0vlm://play?map=3&password=x&Email=a%40b&tokenx=1"),
         "vlm://play?map=3&password=*****&Email=*****&tokenx=1"},
        {Args("prog\0-email"), "-email"},
        {Args("prog\0-fps\00060\0"), "-fps 60"},
        {Args("prog\0\0x"), "\"\" x"},
        {Args("prog"), ""},
    };
    for (const auto& c : cases) {
        char line[256];
        const uint32_t length = ErrorReportFormatCmdline(line, sizeof(line), c.args.data(),
                                                         static_cast<uint32_t>(c.args.size()));
        EXPECT_STREQ(line, c.line) << c.line;
        // The result is the line's length without its terminator.
        EXPECT_EQ(length, strlen(c.line));
    }
    char small[8];
    const std::string args = Args("prog\0-password\0secretvalue");
    // Eight bytes hold seven characters and the terminator, so the line is cut inside the
    // parameter's name.
    ErrorReportFormatCmdline(small, sizeof(small), args.data(), static_cast<uint32_t>(args.size()));
    EXPECT_STREQ(small, "-passwo");
}

TEST(CrashReportRecentLogTest, KeepsTheNewestCharacters) {
    // Mirrors what the log should have taken in, with the line end it adds to each entry. The 300
    // lines come to 2,890 characters, which has to stay above the size of the kept text for the
    // comparison below to work.
    std::string all;
    for (int i = 0; i < 300; ++i) {
        const std::string line = "line " + std::to_string(i);
        ErrorReportRecentLog(line.c_str());
        all += line + "\r\n";
    }
    uint32_t length = 0;
    const std::string kept = ErrorReportGetRecentLog(&length);
    EXPECT_EQ(length, ERROR_REPORT_RECENT_LOG_CHARS - 1);
    EXPECT_EQ(kept.size(), length);
    EXPECT_EQ(kept, all.substr(all.size() - length));

    // A long line is cut to 1,020 characters, never inside a character.
    std::string longLine(1019, 'y');
    longLine += "\xC3\xA9zzzz";
    ErrorReportRecentLog(longLine.c_str());
    const std::string after = ErrorReportGetRecentLog(&length);
    EXPECT_TRUE(after.ends_with(std::string(1019, 'y') + "\r\n")) << after.substr(after.size() - 8);
    EXPECT_EQ(after.size(), length);
    // No text adds nothing, not even a line end.
    ErrorReportRecentLog(nullptr);
    EXPECT_EQ(after, ErrorReportGetRecentLog(&length));
}

TEST(CrashReportSettingsTest, ReplyAddressIsAsciiAndCut) {
    // The character outside ASCII becomes a single question mark, and the rest stays.
    ErrorSetReportReplyAddress(u"pl\u00e4yer@example.com");
    EXPECT_STREQ(ErrorGetReportReplyAddress(), "pl?yer@example.com");
    const std::u16string longAddress(300, u'a');
    ErrorSetReportReplyAddress(longAddress.c_str());
    EXPECT_EQ(strlen(ErrorGetReportReplyAddress()), ERROR_REPORT_REPLY_ADDRESS_CHARS - 1);
    // Clears the address, and the ids below, for the tests that run after this one in the same
    // process.
    ErrorSetReportReplyAddress(u"");
    ErrorSetReportIds(1, 2, ERROR_REPORT_FLAG_NO_DIALOG);
    EXPECT_EQ(ErrorGetReportFlags(), ERROR_REPORT_FLAG_NO_DIALOG);
    ErrorSetReportIds(0, 0, 0);
}

// Reports made by the installed handler, in death-test children.

TEST_F(CrashReportDeathTest, FailedAssertionAppendsTheReportAndWritesTheDump) {
    RemoveFiles();
    // PrepareChild comes first, so that whatever the child writes lands in the test's folder. The
    // expected stderr line shows that the dialog function runs even with the no-dialog flag set.
    // Of the two log lines, the error alone may appear in the report.
    EXPECT_EXIT(
        {
            PrepareChild("UTC0");
            ErrorSetReportIds(13373, 104, ERROR_REPORT_FLAG_NO_DIALOG);
            ErrorReportInstall();
            ErrorSetCrashDialog(DialogProbe);
            WriteAddress(reinterpret_cast<const void*>(&FailHere));
            LogPrintf(LOG_ERROR, "first error %d", 1);
            LogPrintf(LOG_DEBUG, "not an error");
            FailHere();
        },
        ExitedWithCode(1), "dialog title=Core_Tests type=0 starts=1");
    const std::string log = Log();
    const std::string head = "*--> Crash <--*\r\nAssertion: x == 1\r\nFile: Foo.cpp(42)\r\nApp: Core_Tests \r\n";
    EXPECT_TRUE(HasAt(log, 0, head)) << log;
    EXPECT_NE(log.find("\r\nProgramId: 104\r\nBuild: 13373\r\n"), std::string::npos);
    // The flags are printed in hex with a prefix, while a zero shows as a plain "0" in the test
    // without threads.
    EXPECT_NE(log.find("\r\nFlags: 0x4\r\n"), std::string::npos);
    // Zero bias: only the UTC time.
    EXPECT_NE(FindPattern(log, "\r\nWhen: " + TimePattern() + "Z\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("*--> Error Logs <--*\r\nfirst error 1\r\n\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("not an error"), std::string::npos);
    EXPECT_NE(log.find("*--> Thread registers <--*"), std::string::npos);
    // The trace starts at the assertion's call, in its caller.
    const uint64_t pc = FirstTracePc(log);
    const uint64_t function = ReadAddress();
    EXPECT_GE(pc, function) << log;
    // FailHere is a few instructions long, so 64 bytes cover it. The comparison uses the address
    // the child wrote.
    EXPECT_LT(pc, function + 64) << log;
    EXPECT_TRUE(log.ends_with("\r\n\r\n"));
    EXPECT_TRUE(LineEndsAreCrLf(log));

    const DumpSummary dump = ReadDump(m_dir + "/Crash.dmp");
    EXPECT_TRUE(dump.valid);
    EXPECT_NE(dump.threadId, 0u);
    // An assertion raises no fault of its own; its dump carries SIGTRAP as the signal.
    EXPECT_EQ(dump.signal, SIGTRAP);
#if defined(__x86_64__)
    EXPECT_EQ(dump.registers, static_cast<uint32_t>(NGREG));
#endif
    EXPECT_GT(dump.stackBytes, 0u);
    EXPECT_NE(dump.modules.find("Core_Tests"), std::string::npos);

    // A second report is appended after the first.
    EXPECT_EXIT(
        {
            PrepareChild("UTC0");
            ErrorReportInstall();
            AssertFail("second", "Bar.cpp", 7);
        },
        ExitedWithCode(1), "");
    const std::string both = Log();
    // RemoveFiles isn't called between the two children, so the first report has to be there
    // unchanged, with the second starting at exactly its old length.
    EXPECT_TRUE(HasAt(both, 0, log));
    const std::string second = "*--> Crash <--*\r\nAssertion: second\r\nFile: Bar.cpp(7)\r\n";
    EXPECT_TRUE(HasAt(both, log.size(), second));
}

TEST_F(CrashReportDeathTest, AccessViolationsNameAddressAndAccess) {
    const struct {
        bool write;
        uintptr_t address;
        const char* line;
    } cases[] = {
        {true, 0, "Exception: c0000005 SIGSEGV\r\nMemory at address 0000000000000000 could not be written\r\n"},
        {false, 16, "Exception: c0000005 SIGSEGV\r\nMemory at address 0000000000000010 could not be read\r\n"},
    };
    for (const auto& c : cases) {
        RemoveFiles();
        // The address goes through a volatile variable, so the compiler can't see a null access
        // and treat it as undefined. These children also install the exception filter, which the
        // assertion tests do without.
        EXPECT_EXIT(
            {
                PrepareChild("UTC0");
                ErrorInstallExceptionFilter();
                ErrorReportInstall();
                volatile uintptr_t target = c.address;
                if (c.write) {
                    // Has to come before the access, as the child doesn't get past it.
                    WriteAddress(reinterpret_cast<const void*>(&WriteTo));
                    WriteTo(target);
                } else {
                    WriteAddress(reinterpret_cast<const void*>(&ReadFrom));
                    ReadFrom(target);
                }
            },
            ExitedWithCode(1), "");
        const std::string log = Log();
        EXPECT_TRUE(HasAt(log, 0, "*--> Crash <--*\r\n")) << log;
        // 17 is the length of the heading line checked just above.
        EXPECT_TRUE(HasAt(log, 17, c.line)) << log;
        EXPECT_NE(log.find("*--> Thread registers <--*"), std::string::npos);
        EXPECT_NE(log.find("*--> Code <--*\r\n"), std::string::npos);
        // The trace starts at the faulting instruction.
        const uint64_t pc = FirstTracePc(log);
        const uint64_t function = ReadAddress();
        EXPECT_GE(pc, function) << log;
        EXPECT_LT(pc, function + 64) << log;
        const DumpSummary dump = ReadDump(m_dir + "/Crash.dmp");
        EXPECT_TRUE(dump.valid);
        EXPECT_EQ(dump.signal, SIGSEGV);
        // The row with address 16 is the telling one, since 0 is also what the summary starts
        // with.
        EXPECT_EQ(dump.faultAddress, c.address);
    }
}

TEST_F(CrashReportDeathTest, StackOverflowHasNoRegistersOrDumps) {
    RemoveFiles();
    // With the stack used up, a handler can run only on a stack of its own, so a report at all
    // shows that one is in place. The code differs from a plain access violation's although the
    // signal is the same.
    EXPECT_EXIT(
        {
            PrepareChild("UTC0");
            ErrorInstallExceptionFilter();
            ErrorReportInstall();
            Recurse(0);
        },
        ExitedWithCode(1), "");
    const std::string log = Log();
    const std::string head = "*--> Crash <--*\r\nException: c00000fd SIGSEGV\r\n";
    EXPECT_TRUE(HasAt(log, 0, head)) << log.substr(0, 200);
    // The trace is still written; just the registers and the dumps are left out.
    EXPECT_NE(log.find("*--> Trace <--*\r\nPc:"), std::string::npos);
    EXPECT_EQ(log.find("Thread registers"), std::string::npos);
    EXPECT_EQ(log.find("*--> Code <--*"), std::string::npos);
    EXPECT_EQ(log.find("*--> Stack <--*"), std::string::npos);
}

// In a POSIX zone string the sign is that of the way to UTC, so "XYZ-2" lies two hours ahead and
// shows as +02:00. The rows under an hour check that the sign survives when the hour is 0.
TEST_F(CrashReportDeathTest, WhenLineShowsTheLocalTimeWithItsBias) {
    const struct {
        const char* tz;
        const char* suffix;
        int offsetMinutes;
    } cases[] = {{"XYZ-2", "+02:00", 120}, {"XYZ+5:30", "-05:30", -330}, {"XYZ+0:01", "-00:01", -1},
                 {"XYZ-0:59", "+00:59", 59}};
    for (const auto& c : cases) {
        RemoveFiles();
        EXPECT_EXIT(
            {
                PrepareChild(c.tz);
                ErrorReportInstall();
                AssertFail("t", "f.cpp", 1);
            },
            ExitedWithCode(1), "");
        const std::string log = Log();
        // "When: " UTC "Z " local sign hh:mm
        const size_t at = FindPattern(log, "\r\nWhen: " + TimePattern() + "Z " + TimePattern());
        // The fixed offsets below mean nothing without a match, so the case ends here and the next
        // one runs.
        if (at == std::string::npos) {
            ADD_FAILURE() << c.tz << "\n" << log.substr(0, 600);
            continue;
        }
        // Skips the 8 characters of "\r\nWhen: ". The UTC time with its Z and a space fills 0 to
        // 20, the local time 21 to 39, and the bias with its line end 40 to 47.
        const std::string when = log.substr(at + 8, 2 * 20 + 8);
        EXPECT_EQ(when.substr(40, 8), std::string(c.suffix) + "\r\n") << when;
        const int utc = std::stoi(when.substr(11, 2)) * 60 + std::stoi(when.substr(14, 2));
        const int local = std::stoi(when.substr(32, 2)) * 60 + std::stoi(when.substr(35, 2));
        // The two times may fall on different days. At 23:30 UTC and +02:00 the local time is
        // 01:30, so 90 - 1410 - 120 = -1440, which is 0 modulo a day. Adding 1440 keeps a negative
        // remainder out.
        EXPECT_EQ(((local - utc - c.offsetMinutes) % 1440 + 1440) % 1440, 0) << when;
    }
}

// Reports one spinning thread, as hung or as a thread log.
void ReportSpinner(int32_t hung) {
    std::atomic<bool> stop{false};
    // 0 means that the thread hasn't started yet, as no thread has that id; the loop below waits
    // for it to change.
    std::atomic<uint32_t> id{0};
    std::thread spinner([&] {
        id = static_cast<uint32_t>(gettid());
        // Spins without a system call, so the thread is running its own code when the report asks
        // for its state.
        while (!stop) {
        }
    });
    while (!id) {
    }
    ErrorHangThread list[1];
    list[0].id = id;
    list[0].name = u"Spinner";
    // hung is an index into the list, or negative for a log of the threads with none of them hung.
    // With 0 the process ends inside this call with code 1.
    ThreadReportHang(list, 1, hung);
    stop = true;
    spinner.join();
    // Reached just when the call above returns, so the code 3 tells the test that logging the
    // threads didn't end the process.
    _exit(3);
}

TEST_F(CrashReportDeathTest, HangReportsWriteEveryThread) {
    for (int32_t hung : {-1, 0}) {
        RemoveFiles();
        EXPECT_EXIT(
            {
                PrepareChild("UTC0");
                ErrorReportInstall();
                ReportSpinner(hung);
            },
            ExitedWithCode(hung < 0 ? 3 : 1), "");
        const std::string log = Log();
        const char* line = hung < 0 ? "*--> Crash <--*\r\nFatal Error: Logging threads\r\n"
                                    : "*--> Crash <--*\r\nDeadlock\r\n";
        EXPECT_TRUE(HasAt(log, 0, line)) << log.substr(0, 200);
        // The mark has to be there for the hung thread, and absent when the threads are just
        // logged.
        EXPECT_EQ(log.find("THIS ONE IS DEADLOCKED") != std::string::npos, hung == 0);
        const size_t thread = log.find("*--> Spinner Thread 0x");
        const size_t trace = log.find(" <--*\r\n\r\n*--> Trace <--*\r\nPc:", thread);
        // substr() below would throw for a position of npos, so a missing section is recorded and
        // the case left.
        if (thread == std::string::npos || trace == std::string::npos) {
            ADD_FAILURE() << log;
            continue;
        }
        // 22 is the length of "*--> Spinner Thread 0x". The pattern is as long as the text it is
        // tried on, so a match at 0 means that nothing but hex digits stands there.
        EXPECT_EQ(FindPattern(log.substr(thread + 22, trace - thread - 22), Rep(HEX, trace - thread - 22)), 0u);
        EXPECT_NE(log.find("*--> Thread registers <--*"), std::string::npos);
    }
}


// The failure's line reaches the log's files before the report is made.

std::string s_fileSinkPath;
// Globals, because the sink is a plain function and gets nothing but the severity and the text.
std::string s_fileSinkReport;

// A summed sink like the log file's: one "Severity: text" line, written at
// once, with whether the crash log existed when the line came.
void FileSink(int severity, const wchar* text) {
    char line[4096];
    // Smaller than the line buffer by enough for the severity and the suffix, so snprintf doesn't
    // cut the line and its result is the number of bytes to write.
    char narrow[3200];
    ErrorNarrow(narrow, sizeof(narrow), text);
    struct stat info;
    // Tells the order of events: the crash log doesn't exist until the report is written, so 0
    // means that this line came first.
    const bool report = stat(s_fileSinkReport.c_str(), &info) == 0;
    const int length = snprintf(line, sizeof(line), "%s: %s|report=%d\n", LogGetTypeName(severity), narrow, report);
    // Opened, written and closed for each line, so no text waits in a buffer when the process
    // dies.
    const int fd = open(s_fileSinkPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (write(fd, line, static_cast<size_t>(length)) != length)
        fprintf(stderr, "short write\n");
    close(fd);
}

TEST_F(CrashReportDeathTest, FailureLineReachesTheLogBeforeTheReport) {
    // The lambdas capture nothing, so they convert to plain function pointers. The fatal error's
    // message spans two lines and has to arrive as one, with a space for the line feed.
    const struct {
        const char* name;
        void (*fail)();
        const char* line;
    } cases[] = {
        {"assertion", [] { FailHere(); }, "Error: Crash: Assertion: x == 1, File: Foo.cpp(42)|report=0\n"},
        {"fatal error on two lines", [] { ErrorFatalf("Bar.cpp", 9, "lost\nlink %d", 3); },
         "Error: Crash: Fatal: lost link 3, File: Bar.cpp(9)|report=0\n"},
        {"access violation", [] { WriteTo(16); },
         "Error: Crash: Exception: signal 11 (SIGSEGV) at address 0x0000000000000010|report=0\n"},
    };
    for (const auto& c : cases) {
        RemoveFiles();
        // RemoveFiles doesn't cover this file, and the sink appends, so lines from the case before
        // would spoil the exact comparison.
        std::filesystem::remove(m_dir + "/Vl.log");
        EXPECT_EXIT(
            {
                PrepareChild("UTC0");
                s_fileSinkPath = m_dir + "/Vl.log";
                s_fileSinkReport = m_dir + "/Holbrake.log";
                ErrorSetReportIds(1, 2, ERROR_REPORT_FLAG_NO_DIALOG);
                ErrorInstallExceptionFilter();
                ErrorReportInstall();
                LogAddSummedCallback(FileSink);
                LogPrintf(LOG_ERROR, "before");
                c.fail();
            },
            ExitedWithCode(1), "")
            << c.name;
        const std::string log = TestSupport::ReadFileText(m_dir + "/Vl.log");
        // Compares the whole file: the failure gives exactly one line, and the crash log wasn't
        // there for either of the two.
        EXPECT_EQ("Error: before|report=0\n" + std::string(c.line), log) << c.name;
        // The report follows, and its recent errors are the program's own.
        const std::string report = Log();
        // The failure's own line goes to the sinks but must not show up among the recent errors.
        EXPECT_NE(report.find("*--> Error Logs <--*\r\nbefore\r\n\r\n"), std::string::npos) << c.name;
    }
}

// While the dialog is up, the exit signals end the process even though the
// program turns them into an exit request that its stopped loop never reads.

volatile sig_atomic_t s_exitRequests = 0;

// Does no more than count, which a handler may do with a sig_atomic_t. Were it still in charge
// while the dialog is up, the signals would be swallowed and the process would stay.
void RequestExit(int) {
    s_exitRequests = s_exitRequests + 1;
}

std::string s_dialogUpPath;

uint32_t DialogThatStays(const char*, IErrorReportInfo*, CErrorReport*) {
    // The empty file is the sign to the parent that the dialog is up.
    close(open(s_dialogUpPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    // A handled signal makes sleep() return early, so the loop goes on; this function ends only
    // with the process.
    for (;;)
        sleep(1);
}

// Runs this test alone in a new process that finds the folder and the
// child's part in its environment.
pid_t StartChild(const char* part) {
    // Built before the fork, so that the child has little left to do before it starts the program
    // anew.
    const std::string filter = std::string("--gtest_filter=") +
                               testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                               testing::UnitTest::GetInstance()->current_test_info()->name();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("VL_CRASH_TEST_PART", part, 1);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
        execv(self, argv);
        // Reached only if execv fails. _exit keeps the copy of the parent from running the
        // parent's exit handlers.
        _exit(127);
    }
    return pid;
}

// The child's status once it has ended, or -1 after the limit (it is then
// killed).
int WaitChild(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    // With WNOHANG waitpid gives 0 while the child runs and its pid once it has ended, which also
    // collects the status.
    if (TestSupport::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit))
        return status;
    kill(pid, SIGKILL);
    // Waits again after the kill, so that no ended child is left uncollected.
    waitpid(pid, &status, 0);
    return -1;
}

TEST_F(CrashReportDeathTest, ExitSignalsEndTheProcessWhileTheDialogIsUp) {
    // The child's half of the test; each way through it ends the process, so it never gets to the
    // parent's loop below. A different exit code marks each wrong turn, and any of them fails the
    // parent's check for a signal.
    if (const char* part = getenv("VL_CRASH_TEST_PART")) {
        if (strcmp(part, "dialog"))
            _exit(126);
        PrepareChild("UTC0");
        s_dialogUpPath = m_dir + "/dialog.up";
        struct sigaction action;
        memset(&action, 0, sizeof(action));
        action.sa_handler = RequestExit;
        sigemptyset(&action.sa_mask);
        // Installed before the report's own handlers and before the failure, so the crash code
        // finds the signals already taken.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaction(signal, &action, nullptr);
        ErrorReportInstall();
        ErrorSetCrashDialog(DialogThatStays);
        FailHere();
        _exit(125);
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        RemoveFiles();
        // A marker left by the signal before would make the wait below end at once, before the new
        // child shows its dialog.
        std::filesystem::remove(m_dir + "/dialog.up");
        const pid_t pid = StartChild("dialog");
        ASSERT_GT(pid, 0);
        const bool up = TestSupport::WaitUntil([&] { return std::filesystem::exists(m_dir + "/dialog.up"); },
                                               std::chrono::seconds(30));
        EXPECT_TRUE(up) << signal;
        // The crash log holds the report before the dialog shows; the dump
        // is written when the dialog ends, here by the signal.
        EXPECT_NE(Log().find("Assertion: x == 1\r\n"), std::string::npos) << signal;
        EXPECT_FALSE(std::filesystem::exists(m_dir + "/Crash.dmp")) << signal;
        kill(pid, signal);
        const int status = WaitChild(pid, std::chrono::seconds(10));
        ASSERT_NE(-1, status) << "signal " << signal << " did not end the process";
        // The process has to die from the signal itself; an exit with some code after catching it
        // doesn't count.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " status " << status;
        const DumpSummary dump = ReadDump(m_dir + "/Crash.dmp");
        EXPECT_TRUE(dump.valid) << signal;
        // The dump describes the assertion that led to the dialog, not the signal that ended it.
        EXPECT_EQ(dump.signal, SIGTRAP) << signal;
    }
}

}  // namespace
