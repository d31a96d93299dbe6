/*
 * Wraps the core's path and file-system calls and turns their outcomes into the values callers
 * test. Nothing is kept between calls: paths are worked on in the caller's buffer or in a stack
 * buffer of PATH_MAX_CHARS. A search goes through a notify object on the stack, which appends what
 * is reported to the caller's array.
 */
#include "Services/Directory/Directory.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"

namespace {

constexpr uint32_t PATH_FIND_GROW_STEP = 64;

}  // namespace

int CFileFindNotify::OnFileFound(uint32_t kind, uint64_t size, uint64_t lastWrite, const wchar* path) {
    const uint32_t index = m_array->Count();
    m_array->SetCount(index + 1);
    // Taken only after the count has grown, so the reference points into the array's current
    // storage.
    FileFindEntry& entry = (*m_array)[index];
    entry.kind = kind;
    entry.size = size;
    entry.lastWrite = lastWrite;
    StrCopyPad(entry.path, path, PATH_MAX_CHARS);
    return 1;
}

uint32_t PathCreateDirectory(const wchar* path, uint32_t flags) {
    const uint32_t failIfExists = (flags & PATH_CREATE_FAIL_IF_EXISTS) ? 1 : 0;
    const uint32_t result = (flags & PATH_CREATE_PARENTS) ? PathCreateDirectoryTree(path, failIfExists)
                                                          : PathCreateDirectorySingle(path, failIfExists);
    // Relies on PATH_DIR_ALREADY_EXISTS being the highest result callers may see; anything above
    // it becomes PATH_DIR_FAILED.
    return result <= PATH_DIR_ALREADY_EXISTS ? result : static_cast<uint32_t>(PATH_DIR_FAILED);
}

uint32_t PathMakeFullPath(wchar* dst, const wchar* src, uint32_t dstChars) {
    return PathGetFullPath(src, dstChars, dst);
}

wchar* PathGetExeFolder(wchar* dst, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    ExeGetModulePath(dstChars, dst);
    PathGetDirectory(dst, dst, dstChars);
    return dst;
}

uint32_t PathSetCurrentToExeFolder() {
    wchar folder[PATH_MAX_CHARS];
    PathGetExeFolder(folder, PATH_MAX_CHARS);
    // An empty folder gives 0 and leaves the current directory alone.
    return folder[0] && EnvSetCurrentDirectory(folder) ? 1 : 0;
}

uint32_t PathRemoveDirectoryEx(const wchar* path, uint32_t flags) {
    wchar buffer[PATH_MAX_CHARS];
    // A relative path is made full first, so that the walk below has parents to climb to.
    if (!PathGetFullPath(path, PATH_MAX_CHARS, buffer))
        return 0;
    // Without trailing separators, the first parent is the real parent.
    uint32_t length = StrLen(buffer);
    while (length > 1 && PathIsSeparator(buffer[length - 1]))
        buffer[--length] = 0;
    if (!PathRemoveDirectory(buffer))
        return 0;
    if (!(flags & PATH_REMOVE_EMPTY_PARENTS))
        return 1;
    // For "/a/b/c" the name starts at 5 and the separator moves the cut to 4, so "/a/b" is tried
    // next.
    for (;;) {
        // Cut at the file-name part and the separators before it, never at
        // the first character.
        uint32_t cut = static_cast<uint32_t>(PathFindFileName(buffer) - buffer);
        while (cut > 1 && PathIsSeparator(buffer[cut - 1]))
            --cut;
        if (cut < 1)
            cut = 1;
        // Nothing shorter is left; going on would try the same path again.
        if (cut >= length)
            return 1;
        buffer[cut] = 0;
        length = cut;
        // The requested directory is already gone here, so this 0 does not mean that nothing was
        // removed.
        if (!PathRemoveDirectory(buffer))
            return 0;
    }
}

void PathFindFiles(TFileFindArray& array, const wchar* pattern, uint32_t flags) {
    if (array.GrowStep() < PATH_FIND_GROW_STEP)
        array.SetGrowStep(PATH_FIND_GROW_STEP);
    CFileFindNotify notify(&array);
    FileFindFiles(pattern, flags, &notify);
}
