#pragma once
// The process command line as one 16-bit text, and the splitting of such a
// text into arguments. Both follow the Windows conventions the program's
// command lines are written in: blanks separate arguments, double quotes
// group them, and backslashes escape a quote (2n backslashes and a quote give
// n backslashes and toggle quoting; 2n + 1 give n backslashes and a quote).

#include "Core/Basics/Str.h"
#include "Core/Basics/Types.h"

// The size of the command line buffer, terminator included.
constexpr uint32_t CMDLINE_MAX_CHARS = 32768;

// The arguments this process was started with (the program first), each
// quoted where it needs it, so that CmdLineSplit gives them back. Built once;
// arguments that no longer fit are left out.
const wchar* CmdLineGet();

// Joins arguments given as the system hands them over (UTF-8, each ended by
// a NUL; the last may lack it) into one command line in line (lineChars
// units, terminator included): the program first, each argument quoted where
// it needs it, so that CmdLineSplit gives them back. Malformed UTF-8 becomes
// U+FFFD. Arguments that no longer fit are left out; returns the count of
// arguments joined.
uint32_t CmdLineJoin(const char* args, uint32_t bytes, wchar* line, uint32_t lineChars);

// Splits a command line into arguments: the first (the program) ends at the
// first blank outside quotes and keeps its backslashes; the others follow the
// escape rules above. The arguments are appended to args as UTF-8, each
// zero-terminated, one after another; returns their count.
uint32_t CmdLineSplit(const wchar* commandLine, TStrArray8* args);
