#pragma once
// Blocking file-system operations on 16-bit paths.
//
// Every operation resolves its path first (PathGetFullPath: against the
// current directory, '\' and '/' both separators, "." and ".." folded as
// text), within PATH_MAX_CHARS characters; a path that does not resolve
// fails. Paths reach the OS as UTF-8 with '/' separators, and paths written
// back use '/' (see Path.h).
//
// Symbolic links: deleting removes the link itself, never its target;
// directory removal refuses a link; enumeration reports a link as what it
// points to (a dangling one not at all) but never descends through one, so a
// walk stays inside the tree it was given. Only regular files and
// directories are reported.
//
// Times are FILETIME values (100-ns units since 1601-01-01 UTC).

#include "Core/Basics/Types.h"

// Results of the directory create operations.
enum EPathDirResult : uint32_t {
    PATH_DIR_CREATED = 0,         // created, or present as a directory when that is accepted
    PATH_DIR_FAILED = 1,          // the path cannot be resolved, or another OS error
    PATH_DIR_ACCESS_DENIED = 2,
    PATH_DIR_FILE_EXISTS = 3,     // a file (not a directory) of that name exists
    PATH_DIR_ALREADY_EXISTS = 4,  // present as a directory, and the caller asked to be told
};

// Flags of FileFindFiles.
enum EFileFindFlags : uint32_t {
    FILE_FIND_FILES = 1,        // report files
    FILE_FIND_DIRECTORIES = 2,  // report directories (never "." or "..")
    FILE_FIND_HIDDEN = 4,       // include hidden entries (names beginning with '.'), also when descending
    FILE_FIND_SYSTEM = 8,       // include system entries (there are none here)
    FILE_FIND_RECURSE = 16,     // descend into every subdirectory
};

// The kind reported for an entry: file or directory, plus the hidden and
// system bits.
enum EFileFindKind : uint32_t {
    FILE_FIND_KIND_FILE = 1,
    FILE_FIND_KIND_DIRECTORY = 2,
    FILE_FIND_KIND_HIDDEN = 4,
    FILE_FIND_KIND_SYSTEM = 8,
};

// Called for each entry FileFindFiles reports, on the enumerating thread.
class IFileFindNotify {
public:
    // The result is not used. size is 0 for a directory.
    virtual int OnFileFound(uint32_t kind, uint64_t size, uint64_t lastWrite, const wchar* path) = 0;
    virtual ~IFileFindNotify() = default;
};

// Receives the bytes copied since its previous call; nonzero goes on, 0
// cancels the copy.
using PathCopyProgress = int (*)(uint64_t bytes);

// The full path of name, against the current directory, with "." and ".."
// resolved. 1 when the result is nonempty and fits; otherwise an empty buffer
// and 0. The buffer may be the same memory as name.
uint32_t PathGetFullPath(const wchar* name, uint32_t bufferChars, wchar* buffer);
// The full path of name taken relative to the directory of filePath (the
// current directory when filePath has none). 0 and an empty buffer when that
// directory does not exist or the result does not fit. The process's current
// directory is neither used for a filePath with a directory nor changed.
uint32_t PathGetFullPathFromFile(const wchar* filePath, const wchar* name, uint32_t bufferChars, wchar* buffer);

// 1 when the path exists and is not a directory.
uint32_t PathFileExists(const wchar* path);
// The last-write time; 0 when it cannot be read.
uint64_t PathGetWriteTime(const wchar* path);
// The size in bytes (0 for a directory); 0 when it cannot be read.
uint64_t PathGetFileSize(const wchar* path);
// Deletes the file (a link itself, not its target); 1 on success.
uint32_t PathDeleteFile(const wchar* path);
// Copies src over dst (an existing dst is replaced; its time and permission
// bits are the source's); nonzero on success. progress may be null. The copy
// goes to a new file beside dst that replaces it only when complete, so a
// cancelled or failed copy leaves dst as it was.
uint32_t PathCopyFile(const wchar* src, const wchar* dst, PathCopyProgress progress);

// Creates that one directory; a directory result.
uint32_t PathCreateDirectorySingle(const wchar* path, uint32_t failIfExists);
// Folder modes: the usual one, and one for folders that hold a user's
// settings and keys.
constexpr uint32_t PATH_DIR_MODE_DEFAULT = 0755;
constexpr uint32_t PATH_DIR_MODE_PRIVATE = 0700;
// Creates the directory and every missing parent, with mode (less the
// process's umask); a directory result. Folders that exist keep their mode.
uint32_t PathCreateDirectoryTree(const wchar* path, uint32_t failIfExists, uint32_t mode = PATH_DIR_MODE_DEFAULT);
// Removes an existing empty directory that is not a link; 1 on success.
uint32_t PathRemoveDirectory(const wchar* path);

// Reports the entries matching the file-name part of pattern ('*' and '?',
// letters A to Z matched without regard to case, a final ".*" also matching
// a name without a '.') in the pattern's directory, then, with
// FILE_FIND_RECURSE or "**" in the pattern, those of every subdirectory.
// Each reported path is the pattern's directory and the entry's name.
// Failures other than a missing directory are logged; errno keeps the
// failure's code. Entries whose name has no 16-bit form that maps back to
// the same bytes, holds a '\', or whose path does not fit PATH_MAX_CHARS,
// are skipped, so every reported path names the entry that was found.
void FileFindFiles(const wchar* pattern, uint32_t flags, IFileFindNotify* notify);
