#pragma once
// The download and patch front end, the asset service's start and stop,
// and the asset splash, as start-up drives them (the self-patch step is
// Engine/Patch).
//
// The classic front end here checks nothing with a file server: it opens
// the local archive through the opener the shell gives it, answers the
// update check with "go on" and shows its dialogs as Error log lines (a
// dialog kit may replace them). The streaming start-up fetches no manifest
// and no dependency batch here.

#include "Core/Basics/Types.h"

class IArchive;

// Archive-open flags that start-up passes to the front end.
constexpr uint32_t DOWNLOAD_FLAG_MULTI = 0x01;
constexpr uint32_t DOWNLOAD_FLAG_COPYDAT = 0x02;
constexpr uint32_t DOWNLOAD_FLAG_LOCALDAT = 0x04;
constexpr uint32_t DOWNLOAD_FLAG_SHARE_ARCHIVE = 0x20;

// Answers of the install-choice dialog.
enum EDownloadInstallChoice : uint32_t {
    DOWNLOAD_CHOICE_RUN_INSTALLED = 0,
    DOWNLOAD_CHOICE_CONTINUE = 1,
    DOWNLOAD_CHOICE_UNINSTALL = 2,
    DOWNLOAD_CHOICE_CANCEL = 3,
};

// The shell's archive opener (flags, archive path or null): the opened
// archive with a reference for the caller, or null.
using DownloadArchiveOpenFn = IArchive* (*)(uint32_t flags, const wchar* archivePath);
void DownloadSetArchiveOpener(DownloadArchiveOpenFn open);

// Starts the classic front end: opens the archive through the opener; 0
// when there is no opener or the archive cannot be opened.
uint32_t DownloadStart(uint32_t flags, const wchar* archivePath);
// Releases what DownloadStart holds; safe when it never started.
void DownloadStop();
uint32_t DownloadIsStarted();

void DownloadSetArchiveSharing(uint32_t share);
uint32_t DownloadGetArchiveSharing();
// Copies an existing archive to path when one is found next to the program
// and path does not exist yet; 1 when path exists afterwards.
uint32_t DownloadCopyArchive(const wchar* path);
// The archive-open progress display.
void DownloadShowArchiveProgress(uint32_t numerator, uint32_t denominator);
// The install-choice dialog for the registered location; without a dialog
// kit the copy here goes on (DOWNLOAD_CHOICE_CONTINUE).
uint32_t DownloadShowInstallChoice(const wchar* registeredPath, uint32_t uninstall);
// The update check: nonzero to go on.
uint32_t DownloadCheckForUpdate(uint32_t notInstalled, uint32_t force, const wchar* fileServer);
// The error dialog, shown until closed.
void DownloadShowError(const wchar* text);

// Dialogs of the front end; a kit (window layer) installs its own.
using DownloadErrorDialogFn = void (*)(const wchar* text);
using DownloadChoiceDialogFn = uint32_t (*)(const wchar* registeredPath, uint32_t uninstall);
void DownloadSetDialogKit(DownloadErrorDialogFn error, DownloadChoiceDialogFn choice);

// Loads the asset manifest: 0 on success.
uint32_t LoadManifest(uint32_t shared);
// The file client, started after the service (classic start).
void FileClientStart();

// The asset splash.
void AssetSplashShow();
void AssetSplashClose();
// 1 when the local files are usable.
uint32_t AssetSplashCheckLocalFiles();

// The dependency batch that pre-patches files before the game starts.
struct AssetDepBatch;
AssetDepBatch* AssetDepBatchOpen(uint32_t flags);
// 1 on success.
uint32_t AssetDepBatchPrePatch(AssetDepBatch* batch);
uint32_t AssetDepBatchDone(const AssetDepBatch* batch);
void AssetDepBatchRelease(AssetDepBatch* batch);
