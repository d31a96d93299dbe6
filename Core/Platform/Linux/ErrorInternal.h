#pragma once
// Shared between the files of the error path.

#include "Core/Platform/Common/ErrorReport.h"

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
