#pragma once
// Directory services over the core's file-system operations: creating a
// directory with a mapped result, full paths with the destination first, the
// executable's folder, removing a directory with the parents it leaves empty,
// and collecting the entries that match a pattern.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Path.h"

// Flags of PathCreateDirectory.
enum EPathCreateFlags : uint32_t {
    PATH_CREATE_PARENTS = 1,         // create every missing parent too
    PATH_CREATE_FAIL_IF_EXISTS = 2,  // an existing directory gives PATH_DIR_ALREADY_EXISTS
};

// Flags of PathRemoveDirectoryEx.
enum EPathRemoveFlags : uint32_t {
    PATH_REMOVE_EMPTY_PARENTS = 1,  // also each parent that the removal leaves empty
};

// One entry found by PathFindFiles.
struct FileFindEntry {
    uint32_t kind;       // EFileFindKind bits
    uint64_t size;       // bytes
    uint64_t lastWrite;  // FILETIME
    wchar path[PATH_MAX_CHARS];  // cut to PATH_MAX_CHARS - 1 characters
};

using TFileFindArray = TFArray<FileFindEntry>;

// The notify PathFindFiles hands to FileFindFiles: appends one entry per call.
class CFileFindNotify : public IFileFindNotify {
public:
    explicit CFileFindNotify(TFileFindArray* array) : m_array(array) {}
    int OnFileFound(uint32_t kind, uint64_t size, uint64_t lastWrite, const wchar* path) override;

private:
    TFileFindArray* m_array;
};

// Creates the directory (with PATH_CREATE_PARENTS its missing parents too);
// a directory result (EPathDirResult). Logs nothing.
uint32_t PathCreateDirectory(const wchar* path, uint32_t flags);
// PathGetFullPath with the destination first; dst may be src.
uint32_t PathMakeFullPath(wchar* dst, const wchar* src, uint32_t dstChars);
// The folder of the program's executable, ending in a separator; returns dst.
wchar* PathGetExeFolder(wchar* dst, uint32_t dstChars);
// Makes the executable's folder the process's current directory; 1 on success.
uint32_t PathSetCurrentToExeFolder();
// Removes an empty directory (never a link) and, with
// PATH_REMOVE_EMPTY_PARENTS, each parent it leaves empty, stopping at the
// first that cannot be removed. Nonzero on success: without the flag, when
// the directory went; with it, only when the walk reached the top.
uint32_t PathRemoveDirectoryEx(const wchar* path, uint32_t flags);
// Appends an entry for each one FileFindFiles reports, in its order, after
// those already in the array; raises the array's growth step to 64.
void PathFindFiles(TFileFindArray& array, const wchar* pattern, uint32_t flags);
