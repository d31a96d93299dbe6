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
// Starts now the program registered to start at exit, if any, for a
// process about to leave without running its exit handlers (or after
// which they could no longer start it); it is started once, so the exit
// handler then starts nothing.
void LaunchAtExitNow();

// Secrets for the program launched at exit travel through an inherited
// descriptor, never its arguments (which any user's process list shows):
// the bytes are copied at once into an anonymous memory file, which the
// launched program gets as descriptor 3, named by LAUNCH_SECRETS_ENV in its
// environment. The caller wipes its own copy. A later call replaces them;
// no bytes clear them. 1 on success; 0 on failure, which is logged.
int LaunchSetAtExitSecrets(const void* bytes, uint32_t count);
// In a launched program: copies the secrets its launcher handed over into
// out and returns their count; 0 when there are none (or more than
// capacity, which is logged). The channel is wiped and closed and its name
// taken out of the environment, so they are read once.
uint32_t LaunchTakeSecrets(void* out, uint32_t capacity);
constexpr const char* LAUNCH_SECRETS_ENV = "VL_LAUNCH_SECRETS_FD";
constexpr int LAUNCH_SECRETS_FD = 3;

// The zero-terminated string at cursor, moving cursor just past its
// terminator; null (cursor unchanged) when no terminator lies before end.
const wchar* StrListNext(const wchar*& cursor, const wchar* end);
