#pragma once
// The parameter module's table and the seams its tests use.

#include "Core/Basics/Types.h"

struct CmdArgDef;

// The rows of the parameter table, in table order.
const CmdArgDef* ParamGetRows(uint32_t* count);
// True for the parameters a program URL may set.
bool ParamIsUrlParam(uint32_t id);
// Non-zero while the password slot is encrypted.
int ParamIsPasswordProtected();
// Non-zero while the slot of that secret text is encrypted.
int ParamIsSealed(uint32_t paramString);

// The command line ParamRelaunchAtExit starts program with: the process
// command line's arguments without the secrets. Returns the arguments
// joined, the program included.
uint32_t ParamRelaunchLine(const wchar* program, wchar* line, uint32_t lineChars);

// Forgets every parameter and the password's masked places (the slots are
// wiped), and takes commandLine (writable; null: the process command line)
// and argv as the process command line for the next ParamInit.
void ParamResetForTest(wchar* commandLine, int argc, char** argv);
