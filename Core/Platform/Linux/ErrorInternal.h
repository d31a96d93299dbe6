#pragma once
// Shared between the files of the error path.

#include "Core/Platform/Common/ErrorReport.h"

#include <cstddef>
#include <cstring>

// Calls the installed handler; a failure inside the handler itself ends the
// process instead of reporting again.
uint32_t ErrorCallHandler(IErrorReportInfo* info);
// Runs the handler that was installed for the signal before ours; false when
// there was none.
bool ErrorCallPreviousHandler(int signal, ErrorExceptionPointers* pointers);
// The system's own handling of the signal: its default action.
[[noreturn]] void ErrorPassToSystem(int signal);
// Takes the local time's offset from UTC and the log folder for reports made
// in signal handlers.
void ErrorRefreshReportState();
uint32_t ErrorCurrentThreadId();
// Writes a whole text to a file descriptor.
void ErrorWriteAll(int fd, const char* text, uint32_t length);

// Text written into a fixed buffer: what does not fit beside the terminator
// is dropped. The caller writes the terminator at length.
struct ErrorTextOut {
    char* dst;
    uint32_t size;
    uint32_t length;

    void Put(char c) {
        if (length + 1 < size)
            dst[length++] = c;
    }
    void Put(const char* text, size_t count) {
        for (size_t i = 0; i < count; ++i)
            Put(text[i]);
    }
    void Put(const char* text) { Put(text, strlen(text)); }
    void Repeat(char c, int count) {
        for (int i = 0; i < count; ++i)
            Put(c);
    }
};
