/*
 * Keeps string values as text lines in one file per root and holds nothing in memory between
 * calls: each one builds its line key, finds the root's path and reads the file anew. Reading
 * stops at the first line with that key. Writing and deleting build the complete new contents in
 * memory and hand them to ReplaceFile, which renames them into place.
 */
#include "Kits/Registry/Registry.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t REGISTRY_PATH_BYTES = 4096;
// A settings file larger than this is not read.
constexpr uint32_t REGISTRY_MAX_FILE_BYTES = 1u << 20;

const char* const REGISTRY_FILE_NAMES[] = {"Registry-User.txt", "Registry-Machine.txt"};

// The root's file in the user's settings folder (and the folder itself,
// when asked for); false when the environment names no config folder.
bool GetFilePath(uint32_t root, char* dst, uint32_t dstBytes, wchar* folder = nullptr) {
    ASSERTMSG(root < arrsize(REGISTRY_FILE_NAMES), "root < arrsize(REGISTRY_FILE_NAMES)");
    wchar config[PATH_MAX_CHARS];
    if (root >= arrsize(REGISTRY_FILE_NAMES) || !ExeGetUserConfigFolder(config, PATH_MAX_CHARS))
        return false;
    wchar name[PATH_MAX_CHARS];
    StrUtf8ToUtf16(name, REGISTRY_FILE_NAMES[root], PATH_MAX_CHARS);
    wchar file[PATH_MAX_CHARS];
    PathAppend(file, config, name, PATH_MAX_CHARS);
    if (!file[0] || StrUtf8Bytes(file) > dstBytes)
        return false;
    StrUtf16ToUtf8(dst, file, dstBytes);
    if (folder)
        StrCopy(folder, config, PATH_MAX_CHARS);
    return true;
}

// The whole file; an empty array when it is missing or cannot be read.
void ReadFile(const char* path, TFArray<char>* contents) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    // Asked of the open descriptor, so the type and size belong to the very file that is read.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= REGISTRY_MAX_FILE_BYTES) {
        contents->SetCount(static_cast<uint32_t>(info.st_size));
        uint32_t done = 0;
        while (done < contents->Count()) {
            const ssize_t got = read(fd, contents->Ptr() + done, contents->Count() - done);
            if (got <= 0)
                break;
            done += static_cast<uint32_t>(got);
        }
        // The file may have shrunk since fstat; only the bytes that really arrived stay.
        contents->Truncate(done);
    } else {
        LogPrintf(LOG_ERROR, "Registry: '%s' is not a readable settings file", path);
    }
    close(fd);
}

// "<key path>\<value name>" as UTF-8; false for names that a line cannot hold.
bool MakeLineKey(const wchar* keyPath, const wchar* valueName, TFArray<char>* key) {
    if (!keyPath || !valueName || !valueName[0])
        return false;
    for (const wchar* text : {keyPath, valueName}) {
        for (const wchar* p = text; *p; ++p) {
            // With '=' in a name the split would be ambiguous: name 'a=b' with value 'v' gives
            // K\a=b=v, which also reads as name 'a' with value 'b=v'.
            if (*p == '=' || *p == '\n' || *p == '\r')
                return false;
        }
    }
    const uint32_t pathBytes = StrUtf8Bytes(keyPath) - 1;
    const uint32_t nameBytes = StrUtf8Bytes(valueName) - 1;
    // Room for both texts, the backslash and a final terminator: 'K' and 'Src' take 1 + 1 + 3 + 1
    // = 6 bytes. The first conversion's terminator lands where the backslash then goes, and the
    // last one is cut off, leaving the 5 bytes of K\Src.
    key->SetCount(pathBytes + 1 + nameBytes + 1);
    StrUtf16ToUtf8(key->Ptr(), keyPath, pathBytes + 1);
    (*key)[pathBytes] = '\\';
    StrUtf16ToUtf8(key->Ptr() + pathBytes + 1, valueName, nameBytes + 1);
    key->Truncate(pathBytes + 1 + nameBytes);
    return true;
}

// Where the line [start, end) holds the key: the start of its value, else null.
const char* MatchLine(const char* start, const char* end, const TFArray<char>& key) {
    const uint32_t keyBytes = key.Count();
    // The length test comes first so that start[keyBytes] lies inside the line. Requiring '='
    // right there rejects longer names: for K\Src the line K\SrcDir=x has 'D' at index 5.
    if (static_cast<uint32_t>(end - start) <= keyBytes || start[keyBytes] != '=')
        return nullptr;
    return StrCmpI(start, key.Ptr(), keyBytes) == 0 ? start + keyBytes + 1 : nullptr;
}

// write may take only part of the data, so this loops until all is out. Zero bytes succeed at
// once, which is how an emptied file gets written.
bool WriteAll(int fd, const char* data, uint32_t bytes) {
    while (bytes) {
        const ssize_t put = write(fd, data, bytes);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        bytes -= static_cast<uint32_t>(put);
    }
    return true;
}

// Writes the whole file through a temporary one, readable by the user only.
bool ReplaceFile(const char* path, const TFArray<char>& output) {
    char temp[REGISTRY_PATH_BYTES + 32];
    // Placed beside the target, since rename cannot cross file systems.
    snprintf(temp, sizeof(temp), "%s.%d.tmp", path, static_cast<int>(getpid()));
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LogPrintf(LOG_ERROR, "Registry: cannot write '%s' (%d)", temp, errno);
        return false;
    }
    // Flushed before the rename, so that after a power loss the name does not lead to contents
    // that never reached the disk. Until the rename succeeds the old file stays whole.
    const bool written = WriteAll(fd, output.Ptr(), output.Count()) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp, path) != 0) {
        LogPrintf(LOG_ERROR, "Registry: cannot write '%s' (%d)", path, errno);
        unlink(temp);
        return false;
    }
    return true;
}

}  // namespace

uint32_t RegistryReadString(uint32_t root, const wchar* keyPath, const wchar* valueName, uint32_t chars,
                            wchar* buffer) {
    ASSERTMSG(buffer, "buffer");
    ASSERTMSG(chars, "chars");
    buffer[0] = 0;
    TFArray<char> key;
    char path[REGISTRY_PATH_BYTES];
    if (!MakeLineKey(keyPath, valueName, &key) || !GetFilePath(root, path, sizeof(path)))
        return 0;
    TFArray<char> contents;
    ReadFile(path, &contents);
    const char* p = contents.Ptr();
    const char* const term = p + contents.Count();
    while (p < term) {
        const char* end = p;
        while (end < term && *end != '\n')
            ++end;
        // Accepts CRLF line ends too; the end > p test keeps end[-1] from reaching before an empty
        // line.
        const char* lineEnd = end > p && end[-1] == '\r' ? end - 1 : end;
        if (const char* value = MatchLine(p, lineEnd, key)) {
            const uint32_t units = StrUtf8ToUtf16(buffer, value, chars, static_cast<uint32_t>(lineEnd - value));
            // Terminates a cut value as well: 'abcdef' with chars 4 gets its zero at index 3 and
            // reads 'abc'.
            buffer[units < chars ? units : chars - 1] = 0;
            return 1;
        }
        p = end + 1;
    }
    return 0;
}

uint32_t RegistryWriteString(uint32_t root, const wchar* keyPath, const wchar* valueName, const wchar* value) {
    ASSERTMSG(value, "value");
    // '=' is allowed in a value, because MatchLine looks for it only right after the key.
    for (const wchar* p = value; *p; ++p) {
        if (*p == '\n' || *p == '\r')
            return 0;
    }
    TFArray<char> key;
    wchar folder[PATH_MAX_CHARS];
    char path[REGISTRY_PATH_BYTES];
    if (!MakeLineKey(keyPath, valueName, &key) || !GetFilePath(root, path, sizeof(path), folder))
        return 0;
    // Must come before ReplaceFile, whose temporary file is created in this folder.
    const uint32_t made = PathCreateDirectoryTree(folder, 0, PATH_DIR_MODE_PRIVATE);
    if (made != PATH_DIR_CREATED) {
        LogPrintf(LOG_ERROR, u"Registry: cannot create '%s' (%u)", folder, made);
        return 0;
    }

    // The new line first, then every other line as it was.
    TFArray<char> contents;
    ReadFile(path, &contents);
    TFArray<char> output;
    output.AddArray(key.Ptr(), key.Count());
    output.Add('=');
    const uint32_t valueBytes = StrUtf8Bytes(value);
    const uint32_t at = output.Count();
    output.SetCount(at + valueBytes);
    output.Truncate(at + StrUtf16ToUtf8(output.Ptr() + at, value, valueBytes));
    output.Add('\n');
    const char* p = contents.Ptr();
    const char* const term = p + contents.Count();
    while (p < term) {
        const char* end = p;
        while (end < term && *end != '\n')
            ++end;
        const char* lineEnd = end > p && end[-1] == '\r' ? end - 1 : end;
        // Drops every old line of this key, in any ASCII letter case, so that one remains; blank
        // lines go as well.
        if (lineEnd > p && !MatchLine(p, lineEnd, key)) {
            output.AddArray(p, static_cast<uint32_t>(lineEnd - p));
            output.Add('\n');
        }
        p = end + 1;
    }

    return ReplaceFile(path, output) ? 1 : 0;
}

uint32_t RegistryDeleteKey(uint32_t root, const wchar* keyPath) {
    TFArray<char> prefix;
    char path[REGISTRY_PATH_BYTES];
    // The name x only gets past the empty-name check; it is cut off again below, K\x to K\.
    if (!MakeLineKey(keyPath, u"x", &prefix) || !GetFilePath(root, path, sizeof(path)))
        return 0;
    // "<key path>\": the key's own values and those of every key below it.
    prefix.Truncate(prefix.Count() - 1);
    TFArray<char> contents;
    ReadFile(path, &contents);
    TFArray<char> output;
    bool removed = false;
    const char* p = contents.Ptr();
    const char* const term = p + contents.Count();
    while (p < term) {
        const char* end = p;
        while (end < term && *end != '\n')
            ++end;
        const char* lineEnd = end > p && end[-1] == '\r' ? end - 1 : end;
        // The closing backslash in the prefix spares siblings: deleting Software\A leaves
        // Software\AB\Path, where the byte at index 10 is 'B'. As the prefix holds no '=', it
        // cannot match into a value.
        const bool under = static_cast<uint32_t>(lineEnd - p) > prefix.Count() &&
                           StrCmpI(p, prefix.Ptr(), prefix.Count()) == 0;
        if (under) {
            removed = true;
        } else if (lineEnd > p) {
            output.AddArray(p, static_cast<uint32_t>(lineEnd - p));
            output.Add('\n');
        }
        p = end + 1;
    }
    // Nothing matched, so the file is not rewritten, nor created if it was missing.
    if (!removed)
        return 1;
    return ReplaceFile(path, output) ? 1 : 0;
}
