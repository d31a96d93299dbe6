#pragma once
// What the crash report's files share; all of it is safe in a signal handler.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/ErrorReport.h"

namespace Error::Linux::Report {

// Copies at most size - 1 bytes and the terminator; returns the length.
uint32_t CopyText(char* dst, uint32_t size, const char* src);
const char* FileNamePart(const char* path);
// The program's path, read once from /proc/self/exe.
const char* ExePath();

uintptr_t ContextPc(const ErrorCpuContext* context);
uintptr_t ContextSp(const ErrorCpuContext* context);
uintptr_t ContextFp(const ErrorCpuContext* context);
void ContextSetPointers(ErrorCpuContext* context, uintptr_t pc, uintptr_t sp, uintptr_t fp);
// The Windows exception code that matches a signal, so that reports of both
// read alike.
uint32_t ExceptionCode(const ErrorExceptionPointers* pointers);
// Major, minor, build and revision of a library from the numbers after
// ".so." in its file name; zero where it has none.
void ReadUnwinderVersion(const char* path, uint32_t* version);

}  // namespace Error::Linux::Report
