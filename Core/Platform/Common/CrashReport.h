#pragma once
// The crash report: the report handler of the error path turns a report
// record into a plain-text report, appends it to "Holbrake.log" in the log
// folder, hands it to the crash dialog when one is installed and writes the
// dump file "Crash.dmp" beside the executable.
//
// Everything reached from ErrorReportHandler is safe in a signal handler: the
// report lives in memory taken from the OS, the facts that need the C
// library (addresses, time zone, command line, the unwinder) are gathered by
// ErrorReportStartup, and memory is read through the kernel so that a bad
// address is skipped instead of faulting.
//
// Crash.dmp, little-endian:
//   header: "VLCD", uint32 version (1), uint32 stream count, uint32 0;
//   each stream: uint32 type, uint32 0, uint64 bytes, then the bytes;
//   type 1 (exception): uint32 thread id, int32 signal, int32 signal code,
//     uint32 exception code (as in the report), uint64 fault address;
//   type 2 (registers): uint32 machine (ELF e_machine, 62 on x86-64),
//     uint32 count, then count uint64 registers in the order of the
//     kernel's mcontext (x86-64: r8 to r15, rdi, rsi, rbp, rbx, rdx, rax,
//     rcx, rsp, rip, eflags, cs/gs/fs, err, trapno, oldmask, cr2);
//   type 3 (stack): uint64 start address, then the bytes from the stack
//     pointer up (at most 64 KB, up to the first unreadable page);
//   type 4 (modules): the text of /proc/self/maps.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Error.h"

#include <cstdarg>

class IErrorReportInfo;

// What a module's custom-report callback writes into. Printf takes the
// error path's printf subset (ErrorFormat: no floating point).
class IErrorCustomReport {
public:
    // Appends "*--> name <--*\r\n".
    virtual void ErrorReportSection(const char* name) = 0;
    // Appends formatted text, cut at the capacity; a line feed that does not
    // follow a carriage return becomes a blank.
    __attribute__((format(printf, 2, 3))) virtual void ErrorReportPrintf(const char* format, ...) = 0;

protected:
    ~IErrorCustomReport() = default;
};

namespace Error::Linux {

constexpr uint32_t ERROR_REPORT_NAME_CHARS = 64;

// One report, in memory taken directly from the OS; the text follows the
// object.
class CErrorReport final : public IErrorCustomReport {
public:
    void ErrorReportSection(const char* name) override;
    __attribute__((format(printf, 2, 3))) void ErrorReportPrintf(const char* format, ...) override;
    void ErrorReportPrintfV(const char* format, va_list args);

    const char* GetText() const { return reinterpret_cast<const char*>(this + 1); }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetCapacity() const { return m_capacity; }
    // The executable's file name.
    const char* GetAppName() const { return m_appName; }
    uint32_t GetBuild() const { return m_build; }
    uint32_t GetProgramId() const { return m_programId; }
    const wchar* GetDumpFileName() const { return m_dumpFile; }

    uint32_t m_length = 0;
    wchar m_dumpFile[ERROR_REPORT_NAME_CHARS] = {};
    char m_appName[ERROR_REPORT_NAME_CHARS] = {};
    uint32_t m_build = 0;
    uint32_t m_programId = 0;
    uint32_t m_capacity = 0;
    // The size of the OS block that holds the object and its text.
    uint64_t m_blockBytes = 0;
};

}  // namespace Error::Linux

// Report flags (ErrorSetReportIds): 4 shows no dialog and sends no mail;
// 8 shows no dialog and sends the mail at once.
constexpr uint32_t ERROR_REPORT_FLAG_NO_DIALOG = 1u << 2;
constexpr uint32_t ERROR_REPORT_FLAG_MAIL_AT_ONCE = 1u << 3;

constexpr uint32_t ERROR_REPORT_RECENT_LOG_CHARS = 2048;
constexpr uint32_t ERROR_REPORT_REPLY_ADDRESS_CHARS = 128;
// A trace shows at most this many frames.
constexpr uint32_t ERROR_REPORT_TRACE_FRAMES = 100;

// The handler: report, log, dialog, dump; returns the dialog's result (0).
uint32_t ErrorReportHandler(IErrorReportInfo* info);
// The notify installed with it: keeps the newest 2,047 characters of Error
// lines, each cut to 1,020 characters and ended with "\r\n".
void ErrorReportRecentLog(const char* text);
// The recent log's text, and its length when length is not null.
const char* ErrorReportGetRecentLog(uint32_t* length);

// Gathers what the report needs and installs ErrorReportHandler and
// ErrorReportRecentLog with assert behaviour 2 and except behaviour 0.
// Once per process, like ErrorSetReportHandler.
void ErrorReportInstall();
// The facts a report cannot gather in a signal handler: the executable, the
// command line (with secret launch parameters redacted), the host's IPv4
// addresses, the processor count, the process's start time, the time zone,
// the unwinder. ErrorReportInstall calls it; call it again after a change.
void ErrorReportStartup();
// Records the local time's offset from UTC for the "When:" line.
void ErrorReportTimeZoneInit();
// Loads and warms the unwinder that takes the traces; once.
void DebugHelpStartup();

// Report settings.
void ErrorSetReportIds(uint32_t build, uint32_t programId, uint32_t flags);
uint32_t ErrorGetReportFlags();
// Stored as at most 127 ASCII characters; others become '?'.
void ErrorSetReportReplyAddress(const wchar* address);
const char* ErrorGetReportReplyAddress();
// Appends "*--> title <--*\r\ntext\r\n" to the notes every report ends with.
void ErrorAddReportNote(const wchar* title, const wchar* text);

// The crash dialog and the main window, installed by the layers that have
// windows. The dialog gets the window title (the executable's file name), the
// record and the report, and returns the handler's result; it reads the
// report flags and the reply address itself. Without one no dialog is shown
// and no mail is sent.
using ErrorCrashDialogFn = uint32_t (*)(const char* title, IErrorReportInfo* info,
                                        Error::Linux::CErrorReport* report);
void ErrorSetCrashDialog(ErrorCrashDialogFn dialog);
// Hides the game's window when it is full-screen, so that the dialog is seen.
using ErrorHideMainWindowFn = void (*)();
void ErrorSetHideMainWindow(ErrorHideMainWindowFn hide);
void ErrorHideMainWindow();

// The steps of the handler.
// Builds the report; null when no memory could be had.
Error::Linux::CErrorReport* ErrorReportCreate(IErrorReportInfo* info, const char* recentLog,
                                              const wchar* dumpName);
void ErrorReportFree(Error::Linux::CErrorReport* report);
// A name without a folder goes into the log folder; an unopenable file is
// skipped.
void ErrorReportAppendToLog(Error::Linux::CErrorReport* report, const char* fileName);
// Only for records with exception pointers and a thread. A name without a
// folder goes beside the executable; any failure is skipped.
void ErrorWriteCrashDump(IErrorReportInfo* info, const char* fileName);
// Test seam: the dump's name for the handler ("Crash.dmp"); null writes none.
void ErrorSetCrashDumpName(const char* name);

// The parts of the report.
void ErrorReportDumpBytes(Error::Linux::CErrorReport* report, uintptr_t address, uint32_t bytes);
void ErrorReportDumpDwords(Error::Linux::CErrorReport* report, uintptr_t address, uint32_t bytes);
void ErrorReportDumpAround(Error::Linux::CErrorReport* report, const char* name, uintptr_t value);
// The arguments after the program's own (NUL-separated, as /proc/self/cmdline
// gives them), joined by blanks, quoted where they hold blanks, with the
// values of the secret launch parameters (password, token, tokenpassword,
// userid, email) replaced by "*****". Returns the length written.
uint32_t ErrorReportFormatCmdline(char* dst, uint32_t size, const char* args, uint32_t bytes);
// Copies readable memory; false when any byte of the range cannot be read.
bool ErrorReportReadMemory(void* dst, uintptr_t address, uint32_t bytes);
