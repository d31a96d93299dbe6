#pragma once
// The report record of the error path and the Linux forms of its exception
// data: a signal's siginfo_t with the interrupted ucontext_t in place of the
// exception record and processor context.

#include "Core/Platform/Common/Error.h"

#include <cstdarg>
#include <signal.h>
#include <ucontext.h>

class IErrorCustomReport;

// The processor context of a thread.
using ErrorCpuContext = ucontext_t;

// The exception "pointers": the signal's details and the interrupted context.
struct ErrorExceptionPointers {
    siginfo_t* info;
    ErrorCpuContext* context;
};

// The call site of an assertion or fatal error: the call instruction, the
// caller's stack pointer at the call (where the return address lies) and the
// caller's frame pointer.
struct ErrorSite {
    uintptr_t callAddress;
    uintptr_t stackPointer;
    uintptr_t framePointer;
};

// Adds a module's own text to a crash report.
using ErrorCustomReportFn = void (*)(IErrorCustomReport* report);

// The custom report of the calling thread's crashes and assertions while it
// is set (a loop sets its own around the work it guards); returns the one it
// replaces. nullptr clears it.
ErrorCustomReportFn ErrorSetThreadCustomReport(ErrorCustomReportFn customReport);

// One thread of a hang report: its OS thread id (gettid) and name.
struct ErrorHangThread {
    uint32_t id;
    const wchar* name;
};

// The hang report interrupts each listed thread with this signal to take
// its context.
int ErrorHangSignal();

class IErrorReportInfo {
public:
    virtual uint32_t GetType() = 0;
    virtual const char* GetErrorText() = 0;
    virtual const char* GetFile() = 0;
    virtual uint32_t GetLine() = 0;
    virtual const char* GetDetails() = 0;
    virtual ErrorExceptionPointers* GetExceptionPointers() = 0;
    virtual const ErrorSite* GetSite() = 0;
    virtual uint32_t GetThreadCount() = 0;
    virtual const wchar* GetThreadName(uint32_t index) = 0;
    virtual bool IsReportThread(uint32_t index) = 0;
    virtual uint32_t GetThreadId(uint32_t index) = 0;
    virtual ErrorCpuContext* GetThreadCpuContext(uint32_t index) = 0;
    virtual ErrorCustomReportFn GetCustomReport() = 0;

protected:
    ~IErrorReportInfo() = default;
};

namespace Platform {

class CErrorReportInfo final : public IErrorReportInfo {
public:
    uint32_t GetType() override { return m_type; }
    const char* GetErrorText() override { return m_text; }
    const char* GetFile() override { return m_file; }
    uint32_t GetLine() override { return m_line; }
    const char* GetDetails() override { return m_details; }
    ErrorExceptionPointers* GetExceptionPointers() override { return m_exceptionPointers; }
    const ErrorSite* GetSite() override { return m_site; }
    uint32_t GetThreadCount() override { return m_threadCount; }
    // Out of range: an empty name, id 0, no context.
    const wchar* GetThreadName(uint32_t index) override;
    bool IsReportThread(uint32_t index) override {
        return m_reportThreadIndex >= 0 && index == static_cast<uint32_t>(m_reportThreadIndex);
    }
    uint32_t GetThreadId(uint32_t index) override { return index < m_threadCount ? m_threadIds[index] : 0; }
    ErrorCpuContext* GetThreadCpuContext(uint32_t index) override {
        return index < m_threadCount && m_threadContexts ? &m_threadContexts[index] : nullptr;
    }
    ErrorCustomReportFn GetCustomReport() override { return m_customReport; }

    uint32_t m_type = 0;
    const char* m_text = nullptr;
    const char* m_file = nullptr;
    uint32_t m_line = 0;
    const char* m_details = nullptr;
    uint32_t m_threadCount = 0;
    const uint32_t* m_threadIds = nullptr;
    ErrorCpuContext* m_threadContexts = nullptr;
    const wchar* const* m_threadNames = nullptr;
    ErrorExceptionPointers* m_exceptionPointers = nullptr;
    const ErrorSite* m_site = nullptr;
    ErrorCustomReportFn m_customReport = nullptr;
    int32_t m_reportThreadIndex = -1;
};

}  // namespace Platform

// Copies a context, pointing the copy's floating-point state at its own
// storage.
void ErrorCopyContext(ErrorCpuContext* dst, const ErrorCpuContext* src);
// True for a SIGSEGV at the edge of the interrupted stack.
bool ErrorIsStackOverflow(const ErrorExceptionPointers* pointers);
// True when a debugger traces the process.
bool ErrorDebuggerPresent();

// Gives the calling thread an alternate signal stack of its own, so that a
// crash report can run after a stack overflow; 1 on success. Thread start
// passes the result to ErrorSetStackGuarantee. The stack goes with the thread.
int ErrorSetupThreadAltStack();

// The log folder for crash files (UTF-8, ending in '/'), safe in a signal
// handler: the one seen when the error path last ran outside one, or at
// ErrorInstallExceptionFilter, ErrorSetReportHandler, ErrorPatchExceptionFilter
// or ErrorRefreshReportFolder; the executable's folder before any of them.
uint32_t ErrorGetReportFolder(char* dst, uint32_t size);
// Takes the log folder again; call it after the log folder changed.
void ErrorRefreshReportFolder();

// Test seam: how long a second out-of-memory error on another thread waits
// for the first report before it ends the process (10,000 ms).
void ErrorSetOutOfMemoryWaitMs(uint32_t ms);

// The run-time hooks.
void ErrorInvalidParameterHandler(const wchar* expression, const wchar* function, const wchar* file, unsigned line,
                                  uintptr_t reserved);
void ErrorPureCallHandler();
void ErrorAbortHandler(int signal, siginfo_t* info, void* context);

// A small printf for the error path: no allocation, no lock, safe in a signal
// handler. Flags '-' and '0', width, precision (for %s too), 'l'/'ll'/'z'/'h',
// and %d %i %u %x %X %p %s %c %%. Returns the length written;
// the text is cut to fit and always terminated when size > 0.
int ErrorFormat(char* dst, uint32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int ErrorFormatV(char* dst, uint32_t size, const char* format, va_list args);
// 16-bit text to UTF-8, cut to fit; returns the length written.
uint32_t ErrorNarrow(char* dst, uint32_t size, const wchar* src);
