#pragma once
// The log-file sink: every log line goes to each open log file as the
// severity's name, a colon, a blank and the text. The sink takes the core
// log's lines only while a file is open.

#include "Core/Basics/Types.h"

// Opens the file for writing, truncating it and making it private to the
// user (mode 0600; the path is taken as UTF-8). Returns its 1-based index,
// or 0 when it cannot be opened.
uint32_t LogFileOpen(const wchar* path);
// Closes the file at that index; the last file takes over the index. No
// effect for 0 or an index above the count. The log's open repeat counts
// are written first (LogFlush).
void LogFileClose(uint32_t index);
// The sink's log callback: "%s: %s\n" with the severity's name and the text
// in UTF-8, to every open file. Lines are buffered: an Error, Fatal or
// Report line writes them out at once, any other once a second has passed
// since the last write; so do LogFlush, the error path before a report, and
// the process's exit.
void LogFileWrite(int severity, const wchar* text);
