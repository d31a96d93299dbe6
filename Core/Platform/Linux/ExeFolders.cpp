/*
 * Keeps two folders for the whole process, the executable's own and the one for logs, filled once
 * on first use, with the log folder starting as a copy of the other. The getters and the setter
 * run that first fill themselves and copy under s_foldersMutex, so a reader cannot see a
 * half-written log path. The user's config folder is not kept: each call works it out from the
 * environment.
 */
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/ErrorReport.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Path.h"

#include "Core/Basics/Str.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

namespace {

wchar s_exeFolder[PATH_MAX_CHARS];
wchar s_logFolder[PATH_MAX_CHARS];
pthread_once_t s_foldersOnce = PTHREAD_ONCE_INIT;
pthread_mutex_t s_foldersMutex = PTHREAD_MUTEX_INITIALIZER;

// Copies at most dstChars - 1 characters and terminates the result: with room for 4, "/abc/"
// becomes "/ab". A size of 0 writes nothing.
void ExeCopy(wchar* dst, const wchar* src, uint32_t dstChars) {
    if (!dstChars)
        return;
    uint32_t i = 0;
    for (; i < dstChars - 1 && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
}

void ExeFoldersInitOnce() {
    wchar path[PATH_MAX_CHARS];
    ExeGetModulePath(PATH_MAX_CHARS, path);
    PathGetDirectory(s_exeFolder, path, PATH_MAX_CHARS);
    ExeCopy(s_logFolder, s_exeFolder, PATH_MAX_CHARS);
}

void ExeCopyFolder(wchar* dst, uint32_t dstChars, const wchar* folder) {
    ExeFoldersInit();
    pthread_mutex_lock(&s_foldersMutex);
    ExeCopy(dst, folder, dstChars);
    pthread_mutex_unlock(&s_foldersMutex);
}

}  // namespace

void ExeFoldersInit() {
    pthread_once(&s_foldersOnce, ExeFoldersInitOnce);
}

void ExeSetLogFolder(const wchar* folder) {
    ExeFoldersInit();
    wchar full[PATH_MAX_CHARS];
    if (!PathGetFullPath(folder, PATH_MAX_CHARS, full))
        return;
    if (PathCreateDirectoryTree(full, 0) != PATH_DIR_CREATED)
        return;
    // Only the copy is made under the lock; resolving and creating the folder come before it, so
    // getters do not wait for the disk.
    pthread_mutex_lock(&s_foldersMutex);
    ExeCopy(s_logFolder, full, PATH_MAX_CHARS);
    pthread_mutex_unlock(&s_foldersMutex);
    // Crash reports cannot take the lock from a signal handler; they keep a copy.
    ErrorRefreshReportFolder();
}

void ExeGetLogFolder(wchar* dst, uint32_t dstChars) {
    ExeCopyFolder(dst, dstChars, s_logFolder);
}

void ExeGetFolder(wchar* dst, uint32_t dstChars) {
    ExeCopyFolder(dst, dstChars, s_exeFolder);
}

bool ExeGetUserConfigFolder(wchar* dst, uint32_t dstChars) {
    if (!dstChars)
        return false;
    dst[0] = 0;
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    const char* base = nullptr;
    const char* below = "";
    // A relative value counts as unset.
    if (config && config[0] == '/') {
        base = config;
    } else if (home && home[0] == '/') {
        base = home;
        below = "/.config";
    } else {
        return false;
    }
    char utf8[PATH_MAX_CHARS * 3];
    const int length = snprintf(utf8, sizeof(utf8), "%s%s/", base, below);
    if (length <= 0 || static_cast<uint32_t>(length) >= sizeof(utf8))
        return false;
    wchar folder[PATH_MAX_CHARS];
    const uint32_t used = StrUtf8ToUtf16(folder, utf8, PATH_MAX_CHARS);
    if (used + 1 >= PATH_MAX_CHARS)
        return false;
    const uint32_t name = StrLen(EXE_CONFIG_FOLDER_NAME);
    // The 2 is for the closing slash and the terminator: "/cfg/" with a name of 7 characters needs
    // 5 + 7 + 2 = 14.
    if (used + name + 2 > dstChars || used + name + 2 > PATH_MAX_CHARS)
        return false;
    StrCopy(dst, folder, dstChars);
    StrCopy(dst + used, EXE_CONFIG_FOLDER_NAME, dstChars - used);
    dst[used + name] = u'/';
    dst[used + name + 1] = 0;
    return true;
}
