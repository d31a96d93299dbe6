#pragma once
// Repeats and flushing of the log.
//
// Repeats are counted, not written. A line LogPrintfAt drops (the same
// place and text within LOG_REPEAT_WINDOW_MS) is counted for every callback.
// For the summed sinks, the ones a person reads (the log file), any line
// that came already within the window (same severity and text, whatever
// came between) is counted too; plain callbacks see every line. The first
// one goes out at once; the count follows as one line of the same severity,
// the text and " (repeated N times)", once the window has passed (with a
// later line) or on LogFlush (LogShutdown flushes too).

#include "Core/Platform/Common/Log.h"

// A sink that takes lines with back-to-back repeats counted.
void LogAddSummedCallback(LogCallback callback);
void LogRemoveSummedCallback(LogCallback callback);

// A sink's flush: writes out what it buffers. With crash set it is called
// from the error path, perhaps in a signal handler: then it does only what
// is safe there.
using LogFlushCallback = void (*)(int crash);
void LogAddFlushCallback(LogFlushCallback callback);
void LogRemoveFlushCallback(LogFlushCallback callback);
// Writes the open repeat counts and forgets the recent lines (the next one
// is written whatever it is), then has the sinks write out their lines.
void LogFlush();
// The error path's flush before a report: the sinks only, no counts.
void LogFlushForCrash();
// The error path's line about the failure it reports: to the summed sinks
// only (the files a person reads), past the repeat counts, the error notify
// and the plain callbacks, so that it neither allocates nor asserts. Safe
// where LogFlushForCrash is.
void LogWriteForCrash(int severity, const wchar* text);
