#pragma once
// Log channels: one line of text with a severity, handed to up to five
// callbacks.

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
