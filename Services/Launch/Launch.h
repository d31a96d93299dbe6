#pragma once
// Starting another program, now or when this process exits, and a reader of
// zero-separated string lists.

#include "Core/Basics/Types.h"

// The size of the launcher's path and command line buffers, in characters.
constexpr uint32_t LAUNCH_MAX_CHARS = 260;

// Starts the executable with the arguments of commandLine (the program's
// own name first, split by the Windows command-line rules; never through a
// shell). The program runs on independently. 1 on success; 0 on failure,
// which is logged.
int LaunchApplication(const wchar* executable, const wchar* commandLine);
// Keeps copies of both texts (cut to 260 characters) and launches them when
// the process exits; a later call replaces the pair. Returns 1.
int LaunchApplicationAtExit(const wchar* executable, const wchar* commandLine);
// Restarts this program with its current arguments when the process exits.
void LaunchSelfAtExit();

// The zero-terminated string at cursor, moving cursor just past its
// terminator; null (cursor unchanged) when no terminator lies before end.
const wchar* StrListNext(const wchar*& cursor, const wchar* end);
