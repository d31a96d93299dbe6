#pragma once
// The executable's folder and the log folder, in which logs, leak reports
// and crash files are written. Both start as the executable's folder.

#include "Core/Basics/Types.h"

// Takes the executable's folder as both folders. Runs once; the other calls
// run it themselves when it has not run yet.
void ExeFoldersInit();
// Makes the folder full and creates it with every missing parent; only when
// both succeed does it become the log folder.
void ExeSetLogFolder(const wchar* folder);
void ExeGetLogFolder(wchar* dst, uint32_t dstChars);
void ExeGetFolder(wchar* dst, uint32_t dstChars);
