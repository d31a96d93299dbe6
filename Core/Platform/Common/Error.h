#pragma once
// The assertion and fatal-error path: every failed invariant, fatal error and
// crash ends in one report handler. The record types are in ErrorReport.h.

#include "Core/Basics/Types.h"

enum EErrorType : uint32_t {
    ERROR_TYPE_ASSERTION = 0,
    ERROR_TYPE_DEADLOCK = 1,
    ERROR_TYPE_EXCEPTION = 2,
    ERROR_TYPE_FATAL = 3,
    ERROR_TYPE_MEM_LEAK = 4,
    ERROR_TYPE_OUT_OF_MEMORY = 5,
    ERROR_TYPE_LOGGING_THREADS = 6,
    ERROR_TYPE_HANDLE_LEAK = 7,
};

// Assert behaviours: 0 report and end the process; 1 report, then break;
// 2 hand the error to a debugger first, report when none takes it, then end.
constexpr uint32_t ERROR_ASSERT_BEHAVIORS = 3;
// Except behaviours: 0 end after the report unless the handler returned
// nonzero; 1 always pass the exception on after the report.
constexpr uint32_t ERROR_EXCEPT_BEHAVIORS = 2;

class IErrorReportInfo;
struct ErrorSite;
struct ErrorExceptionPointers;
struct ErrorHangThread;
class IErrorCustomReport;

// Nonzero asks to break or pass the error on, 0 to end the process.
using ErrorReportHandlerFn = uint32_t (*)(IErrorReportInfo* info);
using ErrorNotifyFn = void (*)(const char* text);

// Reports a failed check. Returns only when a debugger continues it.
void AssertFail(const char* expression, const char* file, unsigned line);

// Reports a fatal error of any type. Returns only when a debugger continues it.
void ErrorFatal(uint32_t type, const char* message, const char* file, unsigned line, const char* details);

// printf-style (8-bit, at most 256 characters), type ERROR_TYPE_FATAL.
void ErrorFatalf(const char* file, unsigned line, const char* format, ...) __attribute__((format(printf, 3, 4)));

const char* ErrorTypeName(uint32_t type);

// The core of the path: builds the record and hands it to the handler.
void ErrorDispatch(const char* file, const ErrorSite* site, uint32_t type, const char* message, unsigned line,
                   const char* details);

// Installs the report handler, the notify and both behaviours; once.
void ErrorSetReportHandler(ErrorReportHandlerFn handler, ErrorNotifyFn notify, uint32_t assertBehavior,
                           uint32_t exceptBehavior);
// The log passes every Error line here; it goes to the installed notify.
void ErrorNotify(const char* text);
// The handler in force until ErrorSetReportHandler: appends the report to
// "Holbrake.log" in the log folder and writes it to stderr; returns 0.
uint32_t PlatformDefaultErrorReportHandler(IErrorReportInfo* info);

// Crash signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP) go to
// ErrorExceptionFilter from here on; once per process. Also gives the calling
// thread an alternate signal stack.
void ErrorInstallExceptionFilter();
// Puts our crash-signal handlers back where other code replaced them.
void ErrorPatchExceptionFilter();
// Restores the handlers that were in place before ours.
void ErrorRestoreExceptionFilter();
// Returns 1 (handled: the process ends), 0 (pass on) or -1 (continue).
int32_t ErrorExceptionFilter(ErrorExceptionPointers* pointers);
// Reports one exception; 1 when the process should end, 0 to pass it on.
int32_t ErrorHandleException(ErrorExceptionPointers* pointers, void (*customReport)(IErrorCustomReport*));
// 0 when the exception was a plain breakpoint that has been stepped over.
int32_t ErrorFilterBreakpoint(ErrorExceptionPointers* pointers, void (*customReport)(IErrorCustomReport*));
int32_t ErrorHandleBreakpoint(ErrorExceptionPointers* pointers, void (*customReport)(IErrorCustomReport*));

// Reports the listed threads (never the caller) with their contexts; with a
// hung thread (its index, else -1) as a deadlock that ends the process.
void ThreadReportHang(const ErrorHangThread* threads, uint32_t count, int32_t hungIndex);

// Threads tell whether they have a stack of their own for crash reports.
void ErrorSetStackGuarantee(int flag);
// The abort signal, std::terminate and pure virtual calls end in the path.
void ErrorInstallRuntimeHandlers();

#define ASSERT(expr) ((expr) ? (void)0 : AssertFail(#expr, __FILE__, __LINE__))
#define ASSERTMSG(expr, msg) ((expr) ? (void)0 : AssertFail((msg), __FILE__, __LINE__))
#define FATAL(msg) AssertFail((msg), __FILE__, __LINE__)
// For the default branch of a switch over a value it must handle.
#define DEFAULT_FATAL(var) AssertFail("No valid case for switch variable '" #var "'", __FILE__, __LINE__)
