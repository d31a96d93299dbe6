#pragma once
// The download front end's road through start-up: the local archive (its
// path rules, the one-time copy from an installed location, the open with
// retries), the start-up self-patch and single-instance steps, and the
// interactive download in which the file client brings the program file
// and the archive up to date while a dialog shows progress.

#include "Core/Basics/Types.h"
#include "Engine/FileCli/FileCli.h"

class IArchive;

// Archive open flags.
constexpr uint32_t DOWNLOAD_ARCHIVE_OPEN = 0x1;
constexpr uint32_t DOWNLOAD_ARCHIVE_COPY = 0x4;
constexpr uint32_t DOWNLOAD_ARCHIVE_USER_DATA = 0x8;
constexpr uint32_t DOWNLOAD_ARCHIVE_SHARED_MODE = 0x40;
// Start-up flags (launch flags 19, 3, 17 and 30); with several copies
// allowed there is no single-instance check.
constexpr uint32_t DOWNLOAD_STARTUP_MULTI = 0x1;
constexpr uint32_t DOWNLOAD_STARTUP_COPY = 0x2;
constexpr uint32_t DOWNLOAD_STARTUP_USER_DATA = 0x4;
constexpr uint32_t DOWNLOAD_STARTUP_SHARED = 0x20;

constexpr uint32_t DOWNLOAD_OPEN_ATTEMPTS = 10;
constexpr uint32_t DOWNLOAD_OPEN_RETRY_MS = 500;
// The file id of this program build: the splash skips the program download.
constexpr uint32_t DOWNLOAD_THIS_BUILD_FILE_ID = 498808;

// The dialog of the interactive download (splash or install).
class IDownloadDialog {
public:
    virtual ~IDownloadDialog() = default;
    // 0 when the user closed or finished it.
    virtual uint32_t Update(EFileCliState state, const FcProgress& progress) = 0;
    // The download it shows is complete.
    virtual bool IsDone() = 0;
    // The failure view with an embedded text (8 cannot connect, 9 cannot
    // install).
    virtual void ShowFailure(uint32_t text) = 0;
    virtual void Redraw() {}
};
using DownloadDialogFactory = IDownloadDialog* (*)(uint32_t installMode);
// Null restores the default, which draws nothing and logs its failure view.
void DownloadSetDialogFactory(DownloadDialogFactory factory);
// The error dialog; the default logs the text as an Error line.
using DownloadErrorFn = void (*)(const char* text);
void DownloadSetErrorDialog(DownloadErrorFn show);
void DownloadShowError(const char* text);

// The progress dialogs of the archive copy, the archive repair and the
// install from disc; the default shows none.
enum EDownloadProgressKind : uint32_t {
    DOWNLOAD_PROGRESS_COPY = 0,
    DOWNLOAD_PROGRESS_REPAIR = 1,
    DOWNLOAD_PROGRESS_UPDATE = 2,
};
class IDownloadProgressDialog {
public:
    virtual ~IDownloadProgressDialog() = default;
    // Copy: bytes; repair: done of total; update: a percent of 100.
    virtual void SetProgress(uint64_t done, uint64_t total) = 0;
    // Asks for a disc: 1 to try again, 0 when the user gave up.
    virtual uint32_t WaitForDisc(uint32_t disc) {
        (void)disc;
        return 0;
    }
};
using DownloadProgressFactory = IDownloadProgressDialog* (*)(uint32_t kind, uint64_t total);
void DownloadSetProgressFactory(DownloadProgressFactory factory);
// The kind's dialog, or null without a factory.
IDownloadProgressDialog* DownloadCreateProgressDialog(uint32_t kind, uint64_t total);

// "<folder>/VlmDemoStream.dat" for the flags and an explicit path (may be
// null); false when it does not fit.
bool DownloadArchivePath(uint32_t flags, const wchar* explicitPath, wchar* out, uint32_t chars);
uint32_t DownloadArchiveOpen(const wchar* path, uint32_t flags);
void DownloadArchiveRelease();
void DownloadArchiveFlush(uint32_t wait);
IArchive* DownloadArchiveGet();
uint32_t DownloadArchiveRefCount();
// Copies the installed program's archive to archivePath once (a ".cop"
// marker beside it records the copy).
void DownloadArchiveCopyFromInstall(const wchar* archivePath);
// The archive layer's check-and-repair progress: the repair dialog while
// done differs from total.
void DownloadArchiveRepairProgress(uint32_t done, uint32_t total);
// Completion in 4096ths of a copy or repair: 0 before any count, the whole
// for an empty source.
uint32_t DownloadFraction(uint64_t done, uint64_t total);
// The percent of a copy for its texts: 100 for an empty source.
double DownloadCopyPercent(uint64_t copied, uint64_t total);

uint32_t DownloadStartup(uint32_t flags, const wchar* archivePath);
void DownloadShutdown();
uint32_t DownloadRunSplash(uint32_t installMode, uint32_t forceDisc, const wchar* serverArg);
uint32_t DownloadSplashLoop(uint32_t installMode, uint32_t forceDisc, const wchar* extra, uint32_t discard);
void DownloadCloseAll();
uint32_t DownloadInstallProgram(uint32_t fileId, const wchar* extra);
// The folder the interactive download installs the program into: the
// documents folder with the game's name in install mode, else the
// program's folder; the install dialog's folder choice changes it.
const wchar* DownloadGetInstallFolder();
void DownloadSetInstallFolder(const wchar* folder);

// The base id under which the file servers keep the program image's
// signature (a setting; 0: none).
void DownloadSetSignatureBaseId(uint32_t baseId);
uint32_t DownloadGetSignatureBaseId();
// Test seams: the installed program's path, the sleep between open
// attempts, the program's folder and the user-data folder.
void DownloadSetInstalledPathForTest(const wchar* path);
void DownloadSetRetryMsForTest(uint32_t ms);
void DownloadSetFoldersForTest(const wchar* programFolder, const wchar* userDataFolder);
