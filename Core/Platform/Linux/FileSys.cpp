#include "Core/Platform/Common/FileSys.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Path.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for a current directory and a name.
constexpr uint32_t FULL_PATH_WORK_CHARS = 4096;

}  // namespace

uint32_t PathGetFullPath(const wchar* name, uint32_t bufferChars, wchar* buffer) {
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
        ok = name[i] == 0;
    }

    // Rebuild from the components: "." dropped, ".." takes the last one away
    // (never above the root), empty ones ignored.
    wchar result[FULL_PATH_WORK_CHARS + 2];
    uint32_t out = 0;
    if (ok) {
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

uint32_t PathCreateDirectoryTree(const wchar* path, uint32_t failIfExists) {
    wchar full[PATH_MAX_CHARS];
    if (!PathGetFullPath(path, PATH_MAX_CHARS, full))
        return PATH_DIR_FAILED;
    char utf8[PATH_MAX_CHARS * 3 + 1];
    uint32_t length = StrUtf16ToUtf8(utf8, full, sizeof(utf8));
    while (length > 1 && utf8[length - 1] == '/')
        utf8[--length] = 0;
    if (length <= 1)
        return failIfExists ? PATH_DIR_ALREADY_EXISTS : PATH_DIR_CREATED;

    // Every parent below the root; their failures are ignored.
    for (uint32_t i = 1; i < length; ++i) {
        if (utf8[i] != '/')
            continue;
        utf8[i] = 0;
        mkdir(utf8, 0777);
        utf8[i] = '/';
    }
    if (mkdir(utf8, 0777) == 0)
        return PATH_DIR_CREATED;
    const int error = errno;
    if (error == EACCES || error == EPERM)
        return PATH_DIR_ACCESS_DENIED;
    if (error == EEXIST) {
        struct stat info;
        if (stat(utf8, &info) != 0)
            return PATH_DIR_FAILED;
        if (S_ISDIR(info.st_mode))
            return failIfExists ? PATH_DIR_ALREADY_EXISTS : PATH_DIR_CREATED;
        return PATH_DIR_FILE_EXISTS;
    }
    return PATH_DIR_FAILED;
}
