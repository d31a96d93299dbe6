/*
 * Holds the open archive between DownloadStart and DownloadStop in file-level variables and passes
 * dialogs to installable functions. An opener has to be set before DownloadStart, or the start
 * fails. The update check, the local file check and the manifest load give fixed answers, and the
 * splash and file client calls do nothing. A dependency batch is a heap record that its pre-patch
 * step simply marks as done.
 */
#include "Services/Asset/AssetDownload.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Services/File3/Archive.h"

namespace {

DownloadArchiveOpenFn s_open;
IArchive* s_archive;
uint32_t s_started;
uint32_t s_share = 1;
DownloadErrorDialogFn s_errorDialog;
DownloadChoiceDialogFn s_choiceDialog;

}  // namespace

struct AssetDepBatch {
    uint32_t flags;
    uint32_t done;
};

void DownloadSetArchiveOpener(DownloadArchiveOpenFn open) {
    s_open = open;
}

uint32_t DownloadStart(uint32_t flags, const wchar* archivePath) {
    // A repeated start keeps the archive already held; a second open would overwrite s_archive and
    // leave the first reference without its Release.
    if (s_started)
        return 1;
    if (!s_open) {
        LogPrintf(LOG_ERROR, "Download: no archive opener");
        return 0;
    }
    IArchive* archive = s_open(flags, archivePath);
    if (!archive)
        return 0;
    s_archive = archive;
    s_started = 1;
    return 1;
}

void DownloadStop() {
    // The pointer is cleared before Release, so code reached from there finds no archive, and a
    // second stop releases nothing.
    if (IArchive* archive = s_archive) {
        s_archive = nullptr;
        archive->Release();
    }
    s_started = 0;
}

uint32_t DownloadIsStarted() {
    return s_started;
}

void DownloadSetArchiveSharing(uint32_t share) {
    // Folds any nonzero value to 1, so passing 0x20 reads back as 1.
    s_share = share ? 1 : 0;
}

uint32_t DownloadGetArchiveSharing() {
    return s_share;
}

uint32_t DownloadCopyArchive(const wchar* path) {
    if (!path || !path[0])
        return 0;
    if (PathFileExists(path))
        return 1;
    wchar folder[PATH_MAX_CHARS];
    ExeGetFolder(folder, arrsize(folder));
    wchar source[PATH_MAX_CHARS];
    // Only the file name of path counts here: for a/b/x.dat the source is x.dat in the program's
    // folder.
    PathAppend(source, folder, PathFindFileName(path), arrsize(source));
    if (!PathFileExists(source))
        return 0;
    if (!PathCopyFile(source, path, nullptr)) {
        LogPrintf(LOG_ERROR, u"Download: unable to copy %s to %s", source, path);
        return 0;
    }
    return 1;
}

void DownloadShowArchiveProgress(uint32_t numerator, uint32_t denominator) {
    LogPrintf(LOG_DEBUG, "Archive repair %u/%u", numerator, denominator);
}

uint32_t DownloadShowInstallChoice(const wchar* registeredPath, uint32_t uninstall) {
    if (s_choiceDialog)
        return s_choiceDialog(registeredPath, uninstall);
    // Without a kit an uninstall request is answered with cancel, never with
    // DOWNLOAD_CHOICE_UNINSTALL.
    return uninstall ? DOWNLOAD_CHOICE_CANCEL : DOWNLOAD_CHOICE_CONTINUE;
}

uint32_t DownloadCheckForUpdate(uint32_t, uint32_t, const wchar*) {
    return 1;
}

void DownloadShowError(const wchar* text) {
    if (s_errorDialog) {
        s_errorDialog(text);
        return;
    }
    // A null text is logged as an empty line; an installed dialog receives the null itself.
    LogPrintf(LOG_ERROR, u"%s", text ? text : u"");
}

void DownloadSetDialogKit(DownloadErrorDialogFn error, DownloadChoiceDialogFn choice) {
    s_errorDialog = error;
    s_choiceDialog = choice;
}

uint32_t LoadManifest(uint32_t) {
    LogPrintf(LOG_DEBUG, "Asset manifest: no manifest is fetched; files come from the local archive");
    return 0;
}

void FileClientStart() {
}

void AssetSplashShow() {
}

void AssetSplashClose() {
}

uint32_t AssetSplashCheckLocalFiles() {
    return 1;
}

AssetDepBatch* AssetDepBatchOpen(uint32_t flags) {
    AssetDepBatch* batch = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, AssetDepBatch)();
    batch->flags = flags;
    batch->done = 0;
    return batch;
}

uint32_t AssetDepBatchPrePatch(AssetDepBatch* batch) {
    if (!batch)
        return 0;
    batch->done = 1;
    return 1;
}

uint32_t AssetDepBatchDone(const AssetDepBatch* batch) {
    return batch && batch->done;
}

void AssetDepBatchRelease(AssetDepBatch* batch) {
    MemDelete(batch);
}

