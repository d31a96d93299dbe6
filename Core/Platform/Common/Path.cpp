#include "Core/Platform/Common/Path.h"

#include "Core/Platform/Common/Error.h"

namespace {

// Copies at most room characters of src, separators written as PATH_SEPARATOR;
// returns the characters written.
uint32_t PathCopyPart(wchar* dst, const wchar* src, uint32_t srcChars, uint32_t room) {
    uint32_t i = 0;
    for (; i < srcChars && i < room && src[i]; ++i)
        dst[i] = PathIsSeparator(src[i]) ? PATH_SEPARATOR : src[i];
    return i;
}

uint32_t PathLength(const wchar* path) {
    uint32_t length = 0;
    while (path[length])
        ++length;
    return length;
}

}  // namespace

void PathGetDirectory(wchar* dst, const wchar* src, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    uint32_t end = 0;
    for (uint32_t i = 0; src[i]; ++i) {
        if (PathIsSeparator(src[i]))
            end = i + 1;
    }
    // The drive of a path such as C:name, which has no directory.
    if (!end && src[0] && src[1] == u':')
        end = 2;
    if (dst == src) {
        for (uint32_t i = 0; i < end && i < dstChars - 1; ++i)
            dst[i] = PathIsSeparator(dst[i]) ? PATH_SEPARATOR : dst[i];
        dst[end < dstChars - 1 ? end : dstChars - 1] = 0;
        return;
    }
    dst[PathCopyPart(dst, src, end, dstChars - 1)] = 0;
}

void PathAppend(wchar* dst, const wchar* directory, const wchar* name, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    wchar dirCopy[PATH_MAX_CHARS];
    wchar nameCopy[PATH_MAX_CHARS];
    if (directory == dst) {
        dirCopy[PathCopyPart(dirCopy, directory, PathLength(directory), PATH_MAX_CHARS - 1)] = 0;
        directory = dirCopy;
    }
    if (name == dst) {
        nameCopy[PathCopyPart(nameCopy, name, PathLength(name), PATH_MAX_CHARS - 1)] = 0;
        name = nameCopy;
    }
    const uint32_t room = dstChars - 1;
    uint32_t length = directory ? PathCopyPart(dst, directory, PathLength(directory), room) : 0;
    if (length && dst[length - 1] != PATH_SEPARATOR && length < room)
        dst[length++] = PATH_SEPARATOR;
    if (name) {
        if (PathIsSeparator(name[0]))
            ++name;
        length += PathCopyPart(dst + length, name, PathLength(name), room - length);
    }
    dst[length] = 0;
}
