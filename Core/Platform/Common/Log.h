#pragma once
// Log channels: one line of text with a severity, handed to up to five
// callbacks. Error lines also go to the error path's notify; Report lines to
// the report callback, by default the ring of the last ten.
//
// Every operation works from the first call on, also during static
// construction: the lock, the tables and the ring are constant-initialised
// and the repeat list is created on first use.

#include "Core/Basics/Types.h"

#include <cstdarg>

enum ELogType : int {
    LOG_DEBUG = 0,
    LOG_PERF = 1,
    LOG_ERROR = 2,
    LOG_FATAL = 3,
    LOG_REPORT = 4,
    LOG_NUM_LOGTYPES = 5,
};

using LogCallback = void (*)(int severity, const wchar* text);

// Lines are cut to this many characters, the terminator included.
constexpr uint32_t LOG_LINE_CHARS = 1024;
constexpr uint32_t LOG_MAX_CALLBACKS = 5;
constexpr uint32_t LOG_REPORT_RING_SIZE = 10;
// LogPrintfAt drops a line repeated from one place within this window.
constexpr uint32_t LOG_REPEAT_WINDOW_MS = 10000;

void LogPrintf(int severity, const char* format, ...);
void LogPrintf(int severity, const wchar* format, ...);
void LogVPrintf(int severity, const char* format, va_list args);
void LogVPrintf(int severity, const wchar* format, va_list args);
// Drops a line that the same place logged with the same text within 10 s.
void LogPrintfAt(int severity, const char* file, unsigned line, const char* format, ...);
void LogPrintfAt(int severity, const char* file, unsigned line, const wchar* format, ...);
void LogVPrintfAt(int severity, const char* file, unsigned line, const char* format, va_list args);
void LogVPrintfAt(int severity, const char* file, unsigned line, const wchar* format, va_list args);

const char* LogGetTypeName(int severity);
void LogAddCallback(LogCallback callback);
void LogRemoveCallback(LogCallback callback);
void LogSetReportCallback(LogCallback callback);
void LogResetReportCallback(LogCallback callback);
void LogDispatch(int severity, const wchar* text);

// The report ring: keeps the last ten Report lines.
void LogReportRingAdd(int severity, const wchar* text);
// At exit: logs the ring's lines again as Error lines, oldest first, asserts
// "Reporting Errors" when there was any, then frees the ring's buffers.
void LogReportRingFlush();
// At exit, after LogReportRingFlush: frees the repeat list.
void LogShutdown();
