/*
 * Opens the local archive under a reference count, runs the start-up checks, and drives the
 * interactive download of the program file and the archive. DownloadStartup chooses the archive
 * flags and takes a reference through DownloadArchiveOpen. DownloadRunSplash needs that archive
 * open: it starts the file client on it and enters DownloadSplashLoop, a polled phase machine that
 * feeds one dialog. The loop leaves the install mode and folder in file-level state for
 * DownloadInstallProgram to read. DownloadShutdown takes down the dialog and the client before it
 * drops the archive reference.
 */
#include "Game/Download/Download.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/FileCli/FcArchive.h"
#include "Engine/Event/Event.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InProgram.h"
#include "Engine/Install/InShell.h"
#include "Engine/Install/InStr.h"
#include "Engine/Patch/Patch.h"
#include "Game/Download/DownloadDisc.h"
#include "Game/Download/DownloadRequest.h"
#include "Game/Download/DownloadTrack.h"
#include "Game/Content/Const.h"
#include "Services/File3/FileArchive.h"
#include "Services/SingleInstance/SingleInstance.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t PATH_CHARS = 260;
constexpr uint32_t PROGRAM_ID = 104;
const char16_t* const PROGRAM_NAME = u"VlmDemo";
constexpr uint32_t TEXT_CANNOT_CONNECT = 8;
constexpr uint32_t TEXT_CANNOT_INSTALL = 9;
constexpr uint32_t TEXT_ARCHIVE_OPEN_FAILED = 10;
constexpr uint32_t TEXT_ALREADY_RUNNING = 11;

IArchive* s_archive = nullptr;
uint32_t s_archiveRefCount = 0;
IDownloadDialog* s_dlg = nullptr;
bool s_installMode = false;
std::u16string s_installFolder;
std::u16string s_installedPathForTest;
bool s_installedPathSet = false;
std::u16string s_programFolder;
std::u16string s_userDataFolder;
uint32_t s_retryMs = DOWNLOAD_OPEN_RETRY_MS;
uint32_t s_signatureBaseId = 0;
DownloadDialogFactory s_factory = nullptr;
DownloadErrorFn s_showError = nullptr;
uint32_t s_repairShown = 0;
DownloadProgressFactory s_progressFactory = nullptr;
IDownloadProgressDialog* s_repairDlg = nullptr;

std::string Narrow(const std::u16string& text) {
    return PatchPathToUtf8(text.c_str());
}

std::u16string Widen(const char* text) {
    return PatchPathFromUtf8(text);
}

bool Exists(const std::u16string& path) {
    return access(Narrow(path).c_str(), F_OK) == 0;
}

std::u16string Folder(const std::u16string& path) {
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string::npos ? u"." : path.substr(0, slash);
}

std::u16string ProgramFolder() {
    if (!s_programFolder.empty())
        return s_programFolder;
    char path[4096];
    // readlink adds no terminator, so one byte is held back here and the zero is written at the
    // returned length below.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return u".";
    path[length] = 0;
    return Folder(Widen(path));
}

std::u16string UserDataFolder() {
    if (!s_userDataFolder.empty())
        return s_userDataFolder;
    wchar folder[PATH_CHARS];
    return InstallGetUserDataPath(folder, PATH_CHARS) ? std::u16string(folder) : std::u16string(u".");
}

std::u16string ArchiveName() {
    return std::u16string(PROGRAM_NAME) + u"Stream.dat";
}

// Creates each prefix of the path in turn, parents before children: "/a/b" is cut at 2 for "/a"
// and at its end, 4, for "/a/b". The scan starts at 1 so that a leading slash does not yield an
// empty name. A folder that is already there counts as made.
bool MakeFolders(const std::u16string& folder) {
    std::string path = Narrow(folder);
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool FolderWritable(const std::u16string& folder) {
    return access(Narrow(folder).c_str(), W_OK) == 0;
}

}  // namespace

// Passed to FileArchiveOpen as its progress callback. The dialog is made at the first report where
// done differs from total and removed when the two meet, so an archive without such a report shows
// nothing.
void DownloadArchiveRepairProgress(uint32_t done, uint32_t total) {
    const uint32_t fraction = DownloadFraction(done, total);
    if (done != total) {
        if (!s_repairDlg)
            s_repairDlg = DownloadCreateProgressDialog(DOWNLOAD_PROGRESS_REPAIR, total);
        // Without a dialog the progress goes to the log in steps of 410: 300 of 1000 is fraction
        // 1228, step 2, and the next line comes when the fraction reaches 1230, step 3.
        if (s_repairDlg)
            s_repairDlg->SetProgress(done, total);
        else if (fraction / 410 != s_repairShown) {
            s_repairShown = fraction / 410;
            LogPrintf(LOG_DEBUG, "Download: repairing the archive, %u/4096", fraction);
        }
    } else if (s_repairDlg) {
        s_repairDlg->SetProgress(done, total);
        delete s_repairDlg;
        s_repairDlg = nullptr;
    }
}

namespace {

// The default dialog: no window; done once every file is in.
class CHeadlessDialog final : public IDownloadDialog {
public:
    // A failure ends the dialog one pass later: this call still returns 1 after ShowFailure, and
    // the next one returns 0, which stops the splash loop.
    uint32_t Update(EFileCliState state, const FcProgress& progress) override {
        if (m_failed)
            return 0;
        TrackDisplay display{};
        TrackGetProgress(state, progress, &display);
        // A ready state alone is not enough: nothing may be waiting, and both the download and the
        // bloat index must have reached the total. The splash loop asks IsDone after Update, so it
        // sees the value of the same pass.
        m_done = state == FILECLI_STATE_READY && !progress.waiting && progress.downloadIndex == progress.indexTotal &&
                 progress.bloatIndex == progress.indexTotal;
        if (state == FILECLI_STATE_CONNECT_FAILURE)
            ShowFailure(TEXT_CANNOT_CONNECT);
        return 1;
    }
    bool IsDone() override { return m_done; }
    void ShowFailure(uint32_t text) override {
        if (!m_failed)
            LogPrintf(LOG_ERROR, "Download: %s", text == TEXT_CANNOT_CONNECT ? "unable to connect to the file server"
                                                                               : "unable to install the program");
        m_failed = true;
    }

private:
    bool m_done = false;
    bool m_failed = false;
};

IDownloadDialog* MakeDialog(uint32_t installMode) {
    // A factory that cannot show a window leaves the headless dialog.
    if (s_factory)
        if (IDownloadDialog* dlg = s_factory(installMode))
            return dlg;
    return new CHeadlessDialog;
}

void CloseDialog() {
    if (s_dlg) {
        TrackEnd();
        delete s_dlg;
        s_dlg = nullptr;
    }
}

// Lets the client process its work before the state is read, so the splash loop drives the client
// simply by polling this and ReadTaskState.
EFileCliState ReadState(uint32_t* programFileId) {
    FileCli::FcArchiveProcessClient();
    return FcGetState(programFileId);
}

EFileCliState ReadTaskState(uint32_t sequence) {
    FileCli::FcArchiveProcessClient();
    return FcGetTaskState(sequence);
}

// The worse of two task states: ready only when both are.
EFileCliState Worse(EFileCliState a, EFileCliState b) {
    // The connect failure is matched by name, so its place in the numeric order does not matter.
    // Other pairs take the lower value: one task ready and one still below ready gives the one
    // below.
    if (a == FILECLI_STATE_CONNECT_FAILURE || b == FILECLI_STATE_CONNECT_FAILURE)
        return FILECLI_STATE_CONNECT_FAILURE;
    return a < b ? a : b;
}

IArchive* Archive() {
    return s_archive ? s_archive : FileGetDefaultArchive();
}

bool ReadArchiveFile(uint32_t fileId, std::vector<uint8_t>* out) {
    return Archive() && FileCli::FcArchiveReadStream(Archive(), fileId, 0, out);
}

bool ReadSignature(std::vector<uint8_t>* out) {
    out->clear();
    if (!s_signatureBaseId || !Archive())
        return false;
    FileId low = 0, high = 0;
    if (!Archive()->GetIdRange(s_signatureBaseId, &low, &high))
        return false;
    // The end of the range that is not the base id is read, high first: with base 500, a range of
    // 500 to 812 reads 812, and a range of 37 to 500 reads 37.
    const uint32_t fileId = high != s_signatureBaseId ? high : low;
    return ReadArchiveFile(fileId, out);
}

}  // namespace

void DownloadSetDialogFactory(DownloadDialogFactory factory) {
    s_factory = factory;
}

void DownloadSetProgressFactory(DownloadProgressFactory factory) {
    s_progressFactory = factory;
}

IDownloadProgressDialog* DownloadCreateProgressDialog(uint32_t kind, uint64_t total) {
    return s_progressFactory ? s_progressFactory(kind, total) : nullptr;
}

void DownloadSetErrorDialog(DownloadErrorFn show) {
    s_showError = show;
}

void DownloadShowError(const char* text) {
    if (s_showError)
        s_showError(text);
    else
        LogPrintf(LOG_ERROR, "Download: %s", text);
}

void DownloadSetSignatureBaseId(uint32_t baseId) {
    s_signatureBaseId = baseId;
}

uint32_t DownloadGetSignatureBaseId() {
    return s_signatureBaseId;
}

void DownloadSetInstalledPathForTest(const wchar* path) {
    s_installedPathSet = path != nullptr;
    s_installedPathForTest = path ? path : u"";
}

void DownloadSetRetryMsForTest(uint32_t ms) {
    s_retryMs = ms;
}

void DownloadSetFoldersForTest(const wchar* programFolder, const wchar* userDataFolder) {
    s_programFolder = programFolder ? programFolder : u"";
    s_userDataFolder = userDataFolder ? userDataFolder : u"";
}

double DownloadCopyPercent(uint64_t copied, uint64_t total) {
    if (!total)
        return 100.0;
    return copied >= total ? 100.0 : static_cast<double>(copied) * 100.0 / static_cast<double>(total);
}

uint32_t DownloadFraction(uint64_t done, uint64_t total) {
    if (!total)
        return done ? 0 : TRACK_COMPLETE;
    if (done >= total)
        return TRACK_COMPLETE;
    // The product is taken in 64 bits, so counts beyond 4 GB keep their value. The result is
    // rounded down: 1 of 3 gives 1365 of 4096.
    return static_cast<uint32_t>(done * TRACK_COMPLETE / total);
}

bool DownloadArchivePath(uint32_t flags, const wchar* explicitPath, wchar* out, uint32_t chars) {
    std::u16string path;
    if (flags & DOWNLOAD_ARCHIVE_USER_DATA) {
        path = UserDataFolder() + u"/" + ArchiveName();
    } else if (explicitPath && explicitPath[0]) {
        path = explicitPath;
    } else {
        // A program installed in a folder this user cannot write keeps its
        // archive with the user's data.
        const std::u16string folder = ProgramFolder();
        path = (FolderWritable(folder) ? folder : UserDataFolder()) + u"/" + ArchiveName();
    }
    // The terminator needs a place too, so a buffer of 260 takes paths of up to 259 characters. On
    // failure out becomes empty text, unless it has no room at all.
    if (path.size() + 1 > chars) {
        if (chars)
            out[0] = 0;
        return false;
    }
    StrCopy(out, path.c_str(), chars);
    return true;
}

void DownloadArchiveCopyFromInstall(const wchar* archivePath) {
    std::u16string marker = archivePath;
    // Only a dot in the file name starts an extension: "/a/b.dat" becomes "/a/b.cop", while
    // "/a.d/b" keeps its folder and becomes "/a.d/b.cop".
    const size_t dot = marker.rfind(u'.');
    if (dot != std::u16string::npos && marker.find(u'/', dot) == std::u16string::npos)
        marker.resize(dot);
    marker += u".cop";
    if (Exists(marker))
        return;
    std::u16string installed = s_installedPathForTest;
    if (!s_installedPathSet && InstallGetRegistryFolder()[0]) {
        wchar buffer[PATH_CHARS] = {};
        if (InstallGetPath(PATH_CHARS, buffer))
            installed = buffer;
    }
    if (installed.empty())
        return;
    const std::u16string source = Folder(installed) + u"/" + ArchiveName();
    // Source and target must differ, because opening the target for writing would empty the source
    // before it was read.
    if (!Exists(source) || StrCmpI(source.c_str(), archivePath) == 0)
        return;
    const std::string from = Narrow(source);
    const std::string to = Narrow(archivePath);
    FILE* in = fopen(from.c_str(), "rb");
    FILE* out = in ? fopen(to.c_str(), "wb") : nullptr;
    bool ok = in && out;
    if (ok) {
        fseek(in, 0, SEEK_END);
        const uint64_t total = static_cast<uint64_t>(ftell(in));
        fseek(in, 0, SEEK_SET);
        IDownloadProgressDialog* dlg = DownloadCreateProgressDialog(DOWNLOAD_PROGRESS_COPY, total);
        uint64_t copied = 0;
        std::vector<char> block(1 << 20);
        size_t n = 0;
        while ((n = fread(block.data(), 1, block.size(), in)) > 0) {
            if (fwrite(block.data(), 1, n, out) != n) {
                ok = false;
                break;
            }
            copied += n;
            if (dlg)
                dlg->SetProgress(copied, total);
            else
                LogPrintf(LOG_DEBUG, "Copying DAT file - %.2f%%", DownloadCopyPercent(copied, total));
        }
        delete dlg;
    }
    if (in)
        fclose(in);
    // Buffered bytes may be written out only at fclose, so a failure here counts as a failed copy.
    if (out && fclose(out) != 0)
        ok = false;
    if (!ok) {
        LogPrintf(LOG_ERROR, "Download: the archive could not be copied from %s", from.c_str());
        return;
    }
    // The empty marker is made last, so a copy that failed is tried again the next time.
    if (FILE* made = fopen(Narrow(marker).c_str(), "wb"))
        fclose(made);
}

// Takes a reference even when it returns 0 or opens nothing, so each call needs its own
// DownloadArchiveRelease. While an archive is open, further calls share it and ignore their path
// and flags.
uint32_t DownloadArchiveOpen(const wchar* path, uint32_t flags) {
    ++s_archiveRefCount;
    if (s_archive || !(flags & DOWNLOAD_ARCHIVE_OPEN))
        return 1;
    wchar full[PATH_CHARS];
    if (!DownloadArchivePath(flags, path, full, PATH_CHARS)) {
        DownloadShowError("The archive path is too long.");
        return 0;
    }
    if (!(flags & DOWNLOAD_ARCHIVE_USER_DATA) && path && path[0]) {
        if (!MakeFolders(Folder(full)))
            LogPrintf(LOG_FATAL, u"Unable to create directory %s (%u)", Folder(full).c_str(),
                      static_cast<uint32_t>(errno));
    } else {
        MakeFolders(Folder(full));
    }
    if (flags & DOWNLOAD_ARCHIVE_COPY)
        DownloadArchiveCopyFromInstall(full);
    const uint32_t mode = (flags & DOWNLOAD_ARCHIVE_SHARED_MODE) ? (FILE_OPEN_READ | FILE_OPEN_SHARE_READ)
                                                                   : (FILE_OPEN_READ | FILE_OPEN_WRITE);
    // Up to ten tries with a sleep after each failure, five seconds in all at the default 500 ms,
    // which rides out a file that is only briefly unavailable.
    for (uint32_t attempt = 0; attempt < DOWNLOAD_OPEN_ATTEMPTS; ++attempt) {
        uint32_t error = 0;
        s_repairShown = 0;
        s_archive = FileArchiveOpen(full, PROGRAM_ID, mode, &error, DownloadArchiveRepairProgress, nullptr, 1);
        if (s_archive)
            break;
        ThreadSleep(s_retryMs);
    }
    if (!s_archive) {
        LogPrintf(LOG_ERROR, u"Unable to open archive %s", full);
        char text[520];
        StrPrintf(text, sizeof(text), ConstGetTextEmb(TEXT_ARCHIVE_OPEN_FAILED), full);
        DownloadShowError(text);
        return 0;
    }
    PatchSetOpenDacl(full);
    FileSetDefaultArchive(s_archive);
    return 1;
}

// Only the last reference closes the archive. The flush must come first, as it works on s_archive
// and waits for the archive to become idle.
void DownloadArchiveRelease() {
    ASSERTMSG(s_archiveRefCount, "s_archiveRefCount");
    if (--s_archiveRefCount)
        return;
    if (s_archive) {
        DownloadArchiveFlush(1);
        s_archive->Release();
        s_archive = nullptr;
    }
}

void DownloadArchiveFlush(uint32_t wait) {
    if (!s_archive)
        return;
    s_archive->SetAutoCommit(1);
    s_archive->SetAutoCommit(0);
    // A nonzero wait polls until the archive is idle, at most 1000 times 5 ms or about five
    // seconds, and then returns whether or not it is. With 0 there is no wait.
    for (uint32_t i = 0; wait && i < 1000 && !s_archive->IsIdle(); ++i)
        ThreadSleep(5);
}

IArchive* DownloadArchiveGet() {
    ASSERTMSG(s_archive && s_archiveRefCount, "s_archive");
    return s_archive;
}

uint32_t DownloadArchiveRefCount() {
    return s_archiveRefCount;
}

// The early exits return 0 and call DownloadArchiveOpen without DOWNLOAD_ARCHIVE_OPEN, which takes
// a reference for DownloadShutdown to release but opens no file. Only the last line asks for a
// real open.
uint32_t DownloadStartup(uint32_t flags, const wchar* archivePath) {
    uint32_t archiveFlags = 0;
    if (flags & DOWNLOAD_STARTUP_COPY)
        archiveFlags |= DOWNLOAD_ARCHIVE_COPY;
    if (flags & DOWNLOAD_STARTUP_USER_DATA)
        archiveFlags |= DOWNLOAD_ARCHIVE_USER_DATA;
    if (flags & DOWNLOAD_STARTUP_SHARED)
        archiveFlags |= DOWNLOAD_ARCHIVE_SHARED_MODE;
    TrackSetFlush(DownloadArchiveFlush);
    if (!PatchStartup()) {
        DownloadArchiveOpen(archivePath, archiveFlags);
        return 0;
    }
    int notFound = 0;
    // The multi flag is tested first, so with several copies allowed the guard is never called. A
    // nonzero result ends start-up, and the error is shown only if notFound was set as well.
    if (!(flags & DOWNLOAD_STARTUP_MULTI) && InstanceGuardAcquire("Velgrimmar 2", &notFound)) {
        if (notFound)
            DownloadShowError(ConstGetTextEmb(TEXT_ALREADY_RUNNING));
        DownloadArchiveOpen(archivePath, archiveFlags);
        return 0;
    }
    return DownloadArchiveOpen(archivePath, archiveFlags | DOWNLOAD_ARCHIVE_OPEN);
}

// The client was started on the archive, so it is shut down before the reference goes. One
// reference is released here; others still held keep the archive open.
void DownloadShutdown() {
    CloseDialog();
    FcShutdown();
    if (s_archiveRefCount)
        DownloadArchiveRelease();
    DownloadEmptyRequestLists();
}

uint32_t DownloadRunSplash(uint32_t installMode, uint32_t forceDisc, const wchar* serverArg) {
    // Without downloads, an archive that holds its whole master table needs
    // no file server.
    if (!DownloadIsEnabled() && FcCheckMasterTable(DownloadArchiveGet()) == 0)
        return 1;
    FcInitialize(DownloadArchiveGet(), serverArg);
    DownloadFlushPending();
    DownloadSetBatching(0);
    FcSetMode(1);
    return DownloadSplashLoop(installMode, forceDisc, nullptr, 0) ? 1 : 0;
}

// One pass runs about every 10 ms: do the phase's work, update the dialog, test for an end. Phase
// 0 waits for the client, 1 fetches the program file, 2 waits to install it, 3 merges discs, 4
// makes the archive request, 5 is success, and 6 keeps a failure on show until the dialog closes.
// The result is 1 only from phase 5; closing the dialog or installing a program gives 0.
uint32_t DownloadSplashLoop(uint32_t installMode, uint32_t forceDisc, const wchar* extra, uint32_t discard) {
    s_installMode = installMode != 0;
    if (discard)
        FcDiscardReceived();
    if (installMode) {
        wchar documents[PATH_CHARS];
        InstallGetDocumentsPath(documents, PATH_CHARS);
        s_installFolder = documents;
    } else {
        s_installFolder = ProgramFolder();
    }
    int32_t state = -1;
    uint32_t phase = 0;
    uint32_t programFileId = 0;
    uint32_t task = 0;
    uint32_t signatureTask = 0;
    bool asked = false;
    uint32_t result = 0;
    for (;;) {
        switch (phase) {
            case 0:
                state = ReadState(&programFileId);
                // States above ready lead to the failure phase. On ready, this build's own file id
                // goes straight to phase 3, except in install mode, where the program is still
                // fetched so that it can be written to the install folder.
                if (state > FILECLI_STATE_READY)
                    phase = 6;
                else if (state == FILECLI_STATE_READY)
                    phase = (!installMode && programFileId == DOWNLOAD_THIS_BUILD_FILE_ID) ? 3 : 1;
                break;
            case 1:
                if (!asked) {
                    asked = true;
                    task = FcRequestProgramFile();
                    if (s_signatureBaseId)
                        signatureTask = FcRequest(&s_signatureBaseId, 1, 2);
                }
                state = ReadTaskState(task);
                // Phase 2 leads to reading both files from the archive, so the program and its
                // signature count as ready only together.
                if (signatureTask)
                    state = Worse(static_cast<EFileCliState>(state), ReadTaskState(signatureTask));
                if (state > FILECLI_STATE_READY)
                    phase = 6;
                else if (state == FILECLI_STATE_READY)
                    phase = 2;
                break;
            case 2:
            case 6:
                state = ReadState(nullptr);
                break;
            case 3:
                // A result of 0 means the disc install did not finish, which ends the splash. The
                // dialog is closed here because this return skips the call after the loop.
                if ((forceDisc || installMode) && !DownloadArchiveInstallFromDisc()) {
                    CloseDialog();
                    return 0;
                }
                phase = 4;
                asked = false;
                break;
            case 4:
                if (!asked) {
                    asked = true;
                    task = FcRequest(nullptr, 0, 0x42);
                }
                state = ReadTaskState(task);
                if (state > FILECLI_STATE_READY) {
                    phase = 6;
                } else if (state == FILECLI_STATE_READY) {
                    DownloadArchiveFlush(1);
                    phase = 5;
                }
                break;
            default:
                break;
        }
        if (!s_dlg) {
            s_dlg = MakeDialog(installMode);
            TrackBegin(0, 0);
        }
        ASSERTMSG(s_dlg, "s_dlg");
        ASSERTMSG(state != -1, "state != (EFileCliState)-1");
        FcProgress progress{};
        const EFileCliState progressState = FcGetProgress(&progress);
        // The client may become ready between the two reads. Reading the state again keeps the
        // dialog from getting finished progress with an older state; the phase itself moves on in
        // the next pass.
        if (progressState >= FILECLI_STATE_READY && state < FILECLI_STATE_READY && phase == 0)
            state = ReadState(&programFileId);
        // A process asked to end leaves the dialog as if it was closed.
        if (EventIsExitRequested() || !s_dlg->Update(static_cast<EFileCliState>(state), progress)) {
            result = 0;
            break;
        }
        // Outside install mode the loop ends whether or not the program could be written. In
        // install mode a failure stays on show through phase 6.
        if (phase == 2 && s_dlg->IsDone()) {
            if (DownloadInstallProgram(programFileId, extra) || !installMode) {
                result = 0;
                break;
            }
            s_dlg->ShowFailure(TEXT_CANNOT_INSTALL);
            phase = 6;
        }
        if (phase == 5) {
            s_dlg->Redraw();
            result = 1;
            break;
        }
        ThreadSleep(10);
    }
    CloseDialog();
    return result;
}

const wchar* DownloadGetInstallFolder() {
    return s_installFolder.c_str();
}

void DownloadSetInstallFolder(const wchar* folder) {
    s_installFolder = folder ? folder : u"";
}

void DownloadCloseAll() {
    CloseDialog();
    FcShutdown();
}

// Expects DownloadSplashLoop to have set the install mode, and the folder unless
// DownloadSetInstallFolder changed it since. An empty image counts as unreadable.
uint32_t DownloadInstallProgram(uint32_t fileId, const wchar* extra) {
    std::vector<uint8_t> image;
    if (!ReadArchiveFile(fileId, &image) || image.empty()) {
        LogPrintf(LOG_ERROR, "Download: the program file 0x%x cannot be read from the archive", fileId);
        return 0;
    }
    std::vector<uint8_t> signature;
    if (!ReadSignature(&signature))
        LogPrintf(LOG_ERROR, "Download: the program file 0x%x came without its signature", fileId);
    const std::u16string target = s_installFolder + u"/" + PROGRAM_NAME;
    if (s_installMode)
        return InstallProgram(image.data(), static_cast<uint32_t>(image.size()), target.c_str(),
                              extra && extra[0] ? 1 : 0, signature.data(), static_cast<uint32_t>(signature.size()));
    return PatchWriteAndLaunch(image.data(), static_cast<uint32_t>(image.size()), target.c_str(),
                               extra && extra[0] ? 1 : 0, signature.data(), static_cast<uint32_t>(signature.size()));
}
