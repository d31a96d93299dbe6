#pragma once
// The assertion and fatal-error path: every failed invariant, fatal error and
// crash ends in one report handler.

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

// Reports a failed check. Returns only when a debugger continues it.
void AssertFail(const char* expression, const char* file, unsigned line);

// Reports a fatal error of any type. Returns only when a debugger continues it.
void ErrorFatal(uint32_t type, const char* message, const char* file, unsigned line, const char* details);

// printf-style (8-bit, at most 256 characters), type ERROR_TYPE_FATAL.
void ErrorFatalf(const char* file, unsigned line, const char* format, ...);

const char* ErrorTypeName(uint32_t type);

#define ASSERT(expr) ((expr) ? (void)0 : AssertFail(#expr, __FILE__, __LINE__))
#define ASSERTMSG(expr, msg) ((expr) ? (void)0 : AssertFail((msg), __FILE__, __LINE__))
#define FATAL(msg) AssertFail((msg), __FILE__, __LINE__)
// For the default branch of a switch over a value it must handle.
#define DEFAULT_FATAL(var) AssertFail("No valid case for switch variable '" #var "'", __FILE__, __LINE__)
