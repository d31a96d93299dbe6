#pragma once
// Blocking file-system operations on 16-bit paths.

#include "Core/Basics/Types.h"

// Results of the directory create operations.
enum EPathDirResult : uint32_t {
    PATH_DIR_CREATED = 0,         // created, or present as a directory when that is accepted
    PATH_DIR_FAILED = 1,          // the path cannot be resolved, or another OS error
    PATH_DIR_ACCESS_DENIED = 2,
    PATH_DIR_FILE_EXISTS = 3,     // a file (not a directory) of that name exists
    PATH_DIR_ALREADY_EXISTS = 4,  // present as a directory, and the caller asked to be told
};

// The full path of name, against the current directory, with "." and ".."
// resolved. 1 when the result is nonempty and fits; otherwise an empty buffer
// and 0. The buffer may be the same memory as name.
uint32_t PathGetFullPath(const wchar* name, uint32_t bufferChars, wchar* buffer);

// Creates the directory and every missing parent; a directory result.
uint32_t PathCreateDirectoryTree(const wchar* path, uint32_t failIfExists);
