/*
 * Carries out path, file, directory and enumeration requests with POSIX calls, for callers that
 * pass 16-bit text. Most entry points hand their argument to FileSysResolve, which uses
 * PathGetFullPath to build an absolute path and converts it to UTF-8; the system call then works
 * on that native text. Because ".." is folded as text, it is gone before the kernel follows a
 * symbolic link. A search opens its directory once, reports the matching entries, then rewinds and
 * calls itself for each subdirectory. Nothing is kept between calls, and failures come back as 0
 * or a directory result code.
 */
#include "Core/Platform/Common/FileSys.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for a current directory and a name.
constexpr uint32_t FULL_PATH_WORK_CHARS = 4096;
// A path of PATH_MAX_CHARS characters as UTF-8, terminator included.
constexpr uint32_t NATIVE_PATH_BYTES = PATH_MAX_CHARS * 3 + 1;
// Also the largest step between two progress calls, so a smaller value means more callbacks and
// quicker cancelling.
constexpr uint32_t COPY_CHUNK_BYTES = 64 * 1024;
constexpr mode_t DIRECTORY_MODE = PATH_DIR_MODE_DEFAULT;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t FILETIME_UNIX_EPOCH_SECONDS = 11644473600ll;
// One unit is 100 nanoseconds, hence the division of tv_nsec by 100 below.
constexpr int64_t FILETIME_PER_SECOND = 10000000ll;

// Unix second 0 becomes 11644473600 * 10000000 = 116444736000000000. The part below a second is
// cut to whole units, so 5000000 ns adds 50000.
uint64_t FileTimeFromTimespec(const timespec& time) {
    const int64_t seconds = static_cast<int64_t>(time.tv_sec) + FILETIME_UNIX_EPOCH_SECONDS;
    // Must come before the cast: a time before 1601 is negative here and would turn into a huge
    // unsigned number.
    if (seconds < 0)
        return 0;
    return static_cast<uint64_t>(seconds) * FILETIME_PER_SECOND + static_cast<uint64_t>(time.tv_nsec / 100);
}

// A 16-bit path as UTF-8; false when it does not fit.
bool FileSysNarrow(const wchar* path, char* native, uint32_t nativeBytes) {
    // Measured before converting, so a path that is too long is refused instead of being cut into
    // the name of something else.
    const uint32_t need = StrUtf8Bytes(path);
    if (need > nativeBytes)
        return false;
    StrUtf16ToUtf8(native, path, nativeBytes);
    return true;
}

// Drops trailing separators, keeping a lone root.
void FileSysTrimSeparators(char* native) {
    // "/a/b/" becomes "/a/b", while "/" stays. PathRemoveDirectory needs this because lstat on
    // "link/" would look at the target, and PathCopyFile needs it because its temporary suffix
    // must extend the last name.
    size_t length = strlen(native);
    while (length > 1 && native[length - 1] == '/')
        native[--length] = 0;
}

// The full path of path (PATH_MAX_CHARS at most) as UTF-8 without trailing
// separators; false when it cannot be resolved.
bool FileSysResolve(const wchar* path, char* native) {
    wchar full[PATH_MAX_CHARS];
    // Null is caught here and empty text in PathGetFullPath, so callers that treat both as failure
    // need no test of their own.
    if (!path || !PathGetFullPath(path, PATH_MAX_CHARS, full))
        return false;
    // The buffer is sized for the worst case: one 16-bit unit takes at most three UTF-8 bytes, and
    // a surrogate pair takes four for its two units.
    if (!FileSysNarrow(full, native, NATIVE_PATH_BYTES))
        return false;
    FileSysTrimSeparators(native);
    return true;
}

// The drive and directory of path into PATH_MAX_CHARS characters; false
// when they were cut (a part holds at most PATH_PART_CHARS - 1), since a cut
// directory names another one.
bool FileSysGetDirectory(wchar* directory, const wchar* path) {
    PathGetDirectory(directory, path, PATH_MAX_CHARS);
    // Ends up as the length of the text through the last separator. "/x/y/a.pak" gives 5, for
    // "/x/y/"; "a.pak" gives 0, so an empty directory passes.
    uint32_t expected = 0;
    for (uint32_t i = 0; path[i]; ++i) {
        if (PathIsSeparator(path[i]))
            expected = i + 1;
    }
    return StrLen(directory) >= expected;
}

// The directory result of a failed mkdir of native.
uint32_t FileSysDirResult(const char* native, int error, uint32_t failIfExists) {
    if (error == EACCES || error == EPERM)
        return PATH_DIR_ACCESS_DENIED;
    if (error != EEXIST)
        return PATH_DIR_FAILED;
    // EEXIST says only that the name is taken. stat follows links, so a link to a directory counts
    // as a directory, and a link to nothing ends as PATH_DIR_FAILED.
    struct stat info;
    if (stat(native, &info) != 0)
        return PATH_DIR_FAILED;
    if (S_ISDIR(info.st_mode))
        return failIfExists ? PATH_DIR_ALREADY_EXISTS : PATH_DIR_CREATED;
    return PATH_DIR_FILE_EXISTS;
}

// write may take fewer bytes than offered, so the loop moves on by what was taken: 4096 of 65536
// leaves 61440 for the next turn.
bool FileSysWriteAll(int fd, const uint8_t* data, size_t bytes) {
    while (bytes) {
        const ssize_t written = write(fd, data, bytes);
        if (written < 0) {
            // A signal arrived before anything was written; the same bytes are offered again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        bytes -= static_cast<size_t>(written);
    }
    return true;
}

// Copies the open source into the open destination, reporting progress;
// false on an error or a cancel.
bool FileSysCopyData(int source, int destination, PathCopyProgress progress) {
    // The callback is asked once with 0 bytes before any data moves, so even an empty file can be
    // cancelled. A return of 0 cancels. No chunk is allocated yet, so returning here leaks
    // nothing.
    if (progress && !progress(0))
        return false;
    uint8_t* chunk = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, COPY_CHUNK_BYTES, MEM_CATEGORY_IO));
    bool ok = true;
    for (;;) {
        const ssize_t got = read(source, chunk, COPY_CHUNK_BYTES);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A read of 0 is the end of the file and a success; a negative one is an error.
            ok = got == 0;
            break;
        }
        // Written first, reported second: the sum given to the callback never runs ahead of what
        // the destination holds.
        if (!FileSysWriteAll(destination, chunk, static_cast<size_t>(got)) ||
            (progress && !progress(static_cast<uint64_t>(got)))) {
            ok = false;
            break;
        }
    }
    MemFree(chunk);
    return ok;
}

//============================================================================
// Enumeration
//============================================================================

wchar FileFindFold(wchar ch) {
    // Folds ASCII letters only; accented and other letters must match exactly.
    return ch >= u'A' && ch <= u'Z' ? static_cast<wchar>(ch - u'A' + u'a') : ch;
}

// '*' runs of any length, '?' one character; letters without regard to case.
// A final ".*" also matches the end of a name, so "*.*" matches every name.
bool FileFindMatch(const wchar* pattern, const wchar* name) {
    // The pattern position after the last '*', and the place in the name where that '*' currently
    // stops. For "*.txt" and "a.b.txt", ".t" fails against ".b", so the '*' grows one character at
    // a time until ".txt" lines up with the end.
    const wchar* star = nullptr;
    const wchar* starName = nullptr;
    for (;;) {
        // A run of '*' matches like a single one; the recursive meaning of "**" is handled in
        // FileFindFiles.
        if (*pattern == u'*') {
            while (*pattern == u'*')
                ++pattern;
            star = pattern;
            starName = name;
            continue;
        }
        if (!*name) {
            if (pattern[0] == u'.') {
                // The name is used up. With "*.*" and "noext" the rest of the pattern is ".*",
                // which is accepted; a lone "." at the end is not, because at least one '*' must
                // follow it.
                const wchar* rest = pattern + 1;
                while (*rest == u'*')
                    ++rest;
                if (rest != pattern + 1 && !*rest)
                    return true;
            }
            if (!*pattern)
                return true;
        } else if (*pattern && (*pattern == u'?' || FileFindFold(*pattern) == FileFindFold(*name))) {
            ++pattern;
            ++name;
            continue;
        }
        // Mismatch: let the last '*' take one more character.
        if (!star || !*starName)
            return false;
        // Retrying the last '*' alone is enough, since an earlier one could gain nothing that this
        // one cannot absorb. starName moves forward on each retry, so the loop ends.
        pattern = star;
        name = ++starName;
    }
}

// Filled by FileFindNext and reused for entry after entry. Its contents count only after a true
// return, as a skipped entry may have overwritten some fields.
struct FileFindEntryInfo {
    wchar name[PATH_MAX_CHARS];
    uint32_t kind;        // FILE_FIND_KIND_FILE or FILE_FIND_KIND_DIRECTORY, plus hidden
    bool viaLink;         // reached through a symbolic link
    // 0 for a directory; for a link, the size of the target.
    uint64_t size;
    uint64_t lastWrite;
};

// The next usable entry of the directory: never "." or "..", never a name
// that does not map to 16-bit text and back, holds a '\', or names anything
// but a file or directory (or a link to one).
bool FileFindNext(DIR* dir, FileFindEntryInfo& info) {
    for (;;) {
        const dirent* entry = readdir(dir);
        if (!entry)
            return false;
        const char* name = entry->d_name;
        if (!strcmp(name, ".") || !strcmp(name, ".."))
            continue;
        const uint32_t units = StrUtf8ToUtf16(info.name, name, PATH_MAX_CHARS);
        char back[NATIVE_PATH_BYTES];
        // The name is converted back and compared byte by byte, because a path reported to the
        // caller must lead to this same entry when it is passed in again. A name that fills the
        // buffer may have been cut and is dropped too.
        if (units + 1 >= PATH_MAX_CHARS || !FileSysNarrow(info.name, back, sizeof(back)) || strcmp(back, name))
            continue;
        if (strchr(name, '\\'))
            continue;
        struct stat st;
        // Looked up relative to the open directory, first without following a link, so that
        // viaLink can be set. The second call replaces st with the target's data, and a dangling
        // or looping link fails there and is skipped.
        if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        info.viaLink = S_ISLNK(st.st_mode);
        if (info.viaLink && fstatat(dirfd(dir), name, &st, 0) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            info.kind = FILE_FIND_KIND_DIRECTORY;
        else if (S_ISREG(st.st_mode))
            info.kind = FILE_FIND_KIND_FILE;
        else
            continue;
        if (name[0] == '.')
            info.kind |= FILE_FIND_KIND_HIDDEN;
        info.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        info.lastWrite = FileTimeFromTimespec(st.st_mtim);
        return true;
    }
}

// Opens the directory of a search (the current one for an empty text, none
// for a null one: a directory too long to hold); logs failures other than a missing directory and leaves errno set.
DIR* FileFindOpen(const wchar* pattern, const wchar* directory) {
    char native[NATIVE_PATH_BYTES];
    int error = 0;
    DIR* dir = nullptr;
    if (!directory) {
        error = ENAMETOOLONG;
    } else if (!directory[0]) {
        // An empty directory text cannot go through FileSysResolve, which refuses it.
        strcpy(native, ".");
    } else if (!FileSysResolve(directory, native)) {
        error = ENAMETOOLONG;
    }
    if (!error) {
        // O_DIRECTORY makes a plain file fail with ENOTDIR, one of the two errors that are not
        // logged.
        const int fd = open(native, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            dir = fdopendir(fd);
            if (!dir) {
                // errno is saved before close can change it. fdopendir takes over the descriptor
                // only when it succeeds, so on failure it is closed here.
                error = errno;
                close(fd);
            }
        } else {
            error = errno;
        }
    }
    if (!dir) {
        if (error != ENOENT && error != ENOTDIR)
            LogPrintf(LOG_ERROR, u"FileFindFiles(%s) failed %#x", pattern, static_cast<unsigned>(error));
        // Set last, since logging may change errno.
        errno = error;
    }
    return dir;
}

// directory + name, or false when it does not fit PATH_MAX_CHARS.
bool FileFindJoin(wchar* dst, const wchar* directory, const wchar* name) {
    const uint32_t dirLength = StrLen(directory);
    // Counts a separator that has to be added and one that the name already brings: "/a" and
    // "b.txt" need 2 + 1 + 5 = 8. An empty directory adds none, which keeps relative results
    // relative.
    const uint32_t need = dirLength + (dirLength && !PathIsSeparator(directory[dirLength - 1]) ? 1 : 0) +
                          StrLen(name) - (PathIsSeparator(name[0]) ? 1 : 0);
    if (need >= PATH_MAX_CHARS)
        return false;
    PathAppend(dst, directory, name, PATH_MAX_CHARS);
    return true;
}

}  // namespace

//============================================================================
// Full paths
//============================================================================

uint32_t PathGetFullPath(const wchar* name, uint32_t bufferChars, wchar* buffer) {
    // The name is copied here and buffer is written only at the end, so both may be the same
    // memory.
    wchar work[FULL_PATH_WORK_CHARS];
    uint32_t length = 0;
    bool ok = name && name[0];
    if (ok && !PathIsSeparator(name[0])) {
        char cwd[FULL_PATH_WORK_CHARS];
        ok = getcwd(cwd, sizeof(cwd)) != nullptr;
        if (ok)
            length = StrUtf8ToUtf16(work, cwd, FULL_PATH_WORK_CHARS);
        if (ok && length < FULL_PATH_WORK_CHARS - 1)
            work[length++] = PATH_SEPARATOR;
    }
    if (ok) {
        uint32_t i = 0;
        for (; name[i] && length < FULL_PATH_WORK_CHARS - 1; ++i)
            work[length++] = name[i];
        // Characters left over mean that the work buffer ran out; going on would resolve a
        // shortened name.
        ok = name[i] == 0;
    }

    // Rebuild from the components: "." dropped, ".." takes the last one away
    // (never above the root), empty ones ignored.
    wchar result[FULL_PATH_WORK_CHARS + 2];
    uint32_t out = 0;
    if (ok) {
        // length is at least 1 here, because an empty name has already failed.
        const bool trailing = PathIsSeparator(work[length - 1]);
        uint32_t i = 0;
        while (i < length) {
            while (i < length && PathIsSeparator(work[i]))
                ++i;
            const uint32_t start = i;
            while (i < length && !PathIsSeparator(work[i]))
                ++i;
            const uint32_t count = i - start;
            if (!count || (count == 1 && work[start] == u'.'))
                continue;
            if (count == 2 && work[start] == u'.' && work[start + 1] == u'.') {
                // For "/a/b/../c" the result holds "/a/b"; the name and then its separator go,
                // leaving "/a", and "/c" follows. At the root out is 0 and nothing happens, so
                // "/../x" gives "/x".
                while (out && result[out - 1] != PATH_SEPARATOR)
                    --out;
                if (out)
                    --out;
                continue;
            }
            result[out++] = PATH_SEPARATOR;
            for (uint32_t j = 0; j < count; ++j)
                result[out++] = work[start + j];
        }
        if (!out || trailing)
            result[out++] = PATH_SEPARATOR;
    }
    // The terminator needs a place as well: "/abcd" fails with a buffer of 5, "/abc" fits.
    if (!ok || out >= bufferChars) {
        if (bufferChars)
            buffer[0] = 0;
        return 0;
    }
    for (uint32_t i = 0; i < out; ++i)
        buffer[i] = result[i];
    buffer[out] = 0;
    return 1;
}

// Resolves name as if it stood in filePath: "/x/y/a.pak" with "../b.dat" is joined to
// "/x/y/../b.dat" and becomes "/x/b.dat".
uint32_t PathGetFullPathFromFile(const wchar* filePath, const wchar* name, uint32_t bufferChars, wchar* buffer) {
    constexpr uint32_t COMBINED_CHARS = PATH_MAX_CHARS * 2;
    wchar combined[COMBINED_CHARS];
    bool ok = filePath && name;
    if (ok) {
        wchar directory[PATH_MAX_CHARS];
        ok = FileSysGetDirectory(directory, filePath);
        // Resolved as text against the file's directory: the process's
        // current directory belongs to every thread and is left alone.
        uint32_t length = 0;
        // When name is rooted or filePath has no directory, length stays 0 and name alone is
        // resolved.
        if (ok && directory[0] && !PathIsSeparator(name[0])) {
            char native[NATIVE_PATH_BYTES];
            struct stat info;
            ok = FileSysResolve(directory, native) && stat(native, &info) == 0 && S_ISDIR(info.st_mode);
            // The name is put directly behind this text, so it relies on the directory still
            // ending in its separator, which FileSysGetDirectory includes in its length test.
            length = StrCopyGetLength(combined, directory, COMBINED_CHARS);
        }
        ok = ok && length + StrLen(name) < COMBINED_CHARS;
        if (ok)
            StrCopy(combined + length, name, COMBINED_CHARS - length);
    }
    if (!ok) {
        if (bufferChars)
            buffer[0] = 0;
        return 0;
    }
    return PathGetFullPath(combined, bufferChars, buffer);
}

//============================================================================
// Queries
//============================================================================

uint32_t PathFileExists(const wchar* path) {
    char native[NATIVE_PATH_BYTES];
    struct stat info;
    // stat follows links, so a link to a file exists and a dangling one does not.
    return FileSysResolve(path, native) && stat(native, &info) == 0 && !S_ISDIR(info.st_mode) ? 1 : 0;
}

// 0 stands for failure; directories have a write time too.
uint64_t PathGetWriteTime(const wchar* path) {
    char native[NATIVE_PATH_BYTES];
    struct stat info;
    if (!FileSysResolve(path, native) || stat(native, &info) != 0)
        return 0;
    return FileTimeFromTimespec(info.st_mtim);
}

// 0 is returned for an empty file as well as for a failure or a directory.
uint64_t PathGetFileSize(const wchar* path) {
    char native[NATIVE_PATH_BYTES];
    struct stat info;
    if (!FileSysResolve(path, native) || stat(native, &info) != 0 || S_ISDIR(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

//============================================================================
// Files
//============================================================================

uint32_t PathDeleteFile(const wchar* path) {
    char native[NATIVE_PATH_BYTES];
    if (!FileSysResolve(path, native))
        return 0;
    return unlink(native) == 0 ? 1 : 0;
}

uint32_t PathCopyFile(const wchar* src, const wchar* dst, PathCopyProgress progress) {
    ASSERT(src);
    ASSERT(dst);
    char source[NATIVE_PATH_BYTES];
    char destination[NATIVE_PATH_BYTES + 8];
    if (!FileSysResolve(src, source) || !FileSysResolve(dst, destination))
        return 0;
    const int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return 0;
    struct stat info;
    // Asked of the open descriptor, so the type, mode and times belong to the very file being
    // read, and the access time is taken before reading can change it.
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(in);
        return 0;
    }
    // A new file beside the destination, renamed over it when complete.
    char temporary[NATIVE_PATH_BYTES + 8];
    // The suffix adds 7 bytes, covered by the 8 extra ones in the array. Staying in the
    // destination's directory keeps both names on one file system, which rename requires.
    strcpy(temporary, destination);
    strcat(temporary, ".XXXXXX");
    const int out = mkostemp(temporary, O_CLOEXEC);
    if (out < 0) {
        close(in);
        return 0;
    }
    bool ok = FileSysCopyData(in, out, progress);
    if (ok) {
        // Must follow the copying, since each write changes the modification time. The mode is set
        // because mkostemp creates the file as 0600.
        const timespec times[2] = {info.st_atim, info.st_mtim};
        ok = fchmod(out, info.st_mode & 0777) == 0 && futimens(out, times) == 0;
    }
    // close stands first so that it runs even after a failure; an error it reports also fails the
    // copy.
    ok = close(out) == 0 && ok;
    close(in);
    if (ok)
        ok = rename(temporary, destination) == 0;
    if (!ok) {
        // unlink may change errno, so the cause of the failure is put back afterwards.
        const int error = errno;
        unlink(temporary);
        errno = error;
    }
    return ok ? 1 : 0;
}

//============================================================================
// Directories
//============================================================================

uint32_t PathCreateDirectorySingle(const wchar* path, uint32_t failIfExists) {
    char native[NATIVE_PATH_BYTES];
    if (!FileSysResolve(path, native))
        return PATH_DIR_FAILED;
    // Makes the last level only; a missing parent ends as PATH_DIR_FAILED.
    if (mkdir(native, DIRECTORY_MODE) == 0)
        return PATH_DIR_CREATED;
    return FileSysDirResult(native, errno, failIfExists);
}

uint32_t PathCreateDirectoryTree(const wchar* path, uint32_t failIfExists, uint32_t mode) {
    char native[NATIVE_PATH_BYTES];
    if (!FileSysResolve(path, native))
        return PATH_DIR_FAILED;
    const size_t length = strlen(native);

    // Every parent below the root; their failures are ignored.
    for (size_t i = 1; i < length; ++i) {
        // The path is cut at each separator in turn: "/one/two/three" tries "/one" and "/one/two",
        // and the last level follows after the loop. Parents usually exist already, and a real
        // obstacle shows up again in the final mkdir.
        if (native[i] != '/')
            continue;
        native[i] = 0;
        mkdir(native, static_cast<mode_t>(mode));
        native[i] = '/';
    }
    if (mkdir(native, static_cast<mode_t>(mode)) == 0)
        return PATH_DIR_CREATED;
    return FileSysDirResult(native, errno, failIfExists);
}

uint32_t PathRemoveDirectory(const wchar* path) {
    char native[NATIVE_PATH_BYTES];
    struct stat info;
    // lstat sees a link as a link, so one that points to a directory is refused. rmdir in turn
    // refuses a directory that is not empty.
    if (!FileSysResolve(path, native) || lstat(native, &info) != 0 || !S_ISDIR(info.st_mode))
        return 0;
    return rmdir(native) == 0 ? 1 : 0;
}

//============================================================================
// Enumeration
//============================================================================

void FileFindFiles(const wchar* pattern, uint32_t flags, IFileFindNotify* notify) {
    ASSERTMSG(pattern, "fileSpec");
    ASSERT(notify);
    wchar directory[PATH_MAX_CHARS];
    const bool whole = FileSysGetDirectory(directory, pattern);
    const wchar* namePattern = PathFindFileName(pattern);

    // Null makes FileFindOpen fail with ENAMETOOLONG instead of searching the directory that the
    // cut text names.
    DIR* dir = FileFindOpen(pattern, whole ? directory : nullptr);
    if (!dir)
        return;
    FileFindEntryInfo info;
    wchar path[PATH_MAX_CHARS];
    while (FileFindNext(dir, info)) {
        if (!FileFindMatch(namePattern, info.name))
            continue;
        if ((info.kind & FILE_FIND_KIND_DIRECTORY) && !(flags & FILE_FIND_DIRECTORIES))
            continue;
        if ((info.kind & FILE_FIND_KIND_FILE) && !(flags & FILE_FIND_FILES))
            continue;
        if ((info.kind & FILE_FIND_KIND_HIDDEN) && !(flags & FILE_FIND_HIDDEN))
            continue;
        // Joined with the directory as the caller wrote it, not with the resolved one.
        if (!FileFindJoin(path, directory, info.name))
            continue;
        notify->OnFileFound(info.kind, info.size, info.lastWrite, path);
    }

    if (!(flags & FILE_FIND_RECURSE) && !StrStr(pattern, u"**")) {
        closedir(dir);
        return;
    }
    // Every subdirectory, except those reached through a link.
    rewinddir(dir);
    // A second pass, so that this directory's matches are all reported before those below it.
    // Subdirectories are not tested against the name pattern: "e*" still goes through "sub".
    wchar subPattern[PATH_MAX_CHARS];
    while (FileFindNext(dir, info)) {
        // Not entering links keeps a link to a parent from causing endless recursion.
        if (!(info.kind & FILE_FIND_KIND_DIRECTORY) || info.viaLink)
            continue;
        if ((info.kind & FILE_FIND_KIND_HIDDEN) && !(flags & FILE_FIND_HIDDEN))
            continue;
        if (!FileFindJoin(path, directory, info.name) || !FileFindJoin(subPattern, path, namePattern))
            continue;
        FileFindFiles(subPattern, flags, notify);
    }
    closedir(dir);
}
