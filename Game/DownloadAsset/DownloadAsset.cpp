/*
 * Runs the start-up steps of asset streaming behind a splash dialog: the check for a running
 * instance, the program update, the manifest, the dependencies and the download batch. The steps
 * share one dialog pointer, which stays null without a display, and the helpers then do their work
 * unseen. Each wait loop polls its request, load or batch, pumps the dialog through DaSplashUpdate
 * and sleeps briefly; a zero from the pump means that the user wants out. Return values differ by
 * step: 1 from the program and manifest steps stops start-up, while 1 from the dependency and
 * batch steps means success.
 */
#include "Game/DownloadAsset/DownloadAsset.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Patch/Patch.h"
#include "Game/Content/Const.h"
#include "Game/Download/DownloadTrack.h"
#include "Game/DownloadDialog/DlgFrontEnd.h"
#include "Game/DownloadDialog/DlgPictures.h"
#include "Game/DownloadDialog/DlgTexts.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/Http/AssetDeps.h"
#include "Services/Asset/Http/AssetDownloader.h"
#include "Services/Asset/Http/AssetHttp.h"
#include "Services/Asset/Http/AssetManifest.h"
#include "Services/File3/FileArchive.h"
#include "Services/SingleInstance/SingleInstance.h"

#include <cstdio>

using namespace MessageBox;

namespace {

// Ids for ConstGetTextEmb. The texts for MB and KB are printf formats, so their conversions must
// match the arguments in DaSplashStatusText.
constexpr uint32_t TEXT_CANNOT_CONNECT = 8;
constexpr uint32_t TEXT_ALREADY_RUNNING = 11;
constexpr uint32_t TEXT_CONNECTING = 14;
constexpr uint32_t TEXT_DOWNLOADING = 16;
constexpr uint32_t TEXT_MB = 17;
constexpr uint32_t TEXT_KB = 18;
constexpr uint32_t TEXT_LOADING = 20;
constexpr uint32_t TEXT_FAILED = 21;
constexpr uint32_t ID_BAR = 2;
constexpr uint32_t ID_STATUS = 3;
constexpr uint32_t ID_FILES = 4;
constexpr uint32_t SLEEP_MS = 10;
// Comes on top of SLEEP_MS: a pass of the batch loop that finds the server unreachable sleeps 260
// ms in all.
constexpr uint32_t UNREACHABLE_PAUSE_MS = 250;
constexpr uint32_t PATH_CHARS = 260;

// Owned here: DaSplashOpen creates it and DaSplashClose deletes it. Null also stands for a run
// without a display, so users test it first.
CSplashDlg* s_dlg = nullptr;
// When set, stands in for PatchWriteAndLaunch, so that a test can run the update step without
// starting a program.
DaLaunchFn s_launch = nullptr;

uint32_t Launch(const void* data, uint32_t size, const wchar* path, const void* signature, uint32_t signatureBytes) {
    if (s_launch)
        return s_launch(data, size, path, signature, signatureBytes);
    return PatchWriteAndLaunch(data, size, path, 0, signature, signatureBytes);
}

// Downloading phase start of each step.
void StartDownloading() {
    if (s_dlg)
        s_dlg->StartDownloading();
}

void SetPhase(uint32_t text, CSplashDlg::EState state) {
    if (s_dlg)
        s_dlg->SetPhase(text, state);
}

// The signature of the new program, or empty (logged) when the server has
// none.
void FetchSignature(uint32_t exeFileId, std::vector<uint8_t>* out) {
    // Cleared first, so that each early return leaves an empty signature, which the caller passes
    // on as null.
    out->clear();
    if (!exeFileId)
        return;
    IAssetHttpRequest* request = nullptr;
    AssetHttpRequestSignature(exeFileId, nullptr, &request);
    if (!request)
        return;
    // The wait returns 0 for a failed request as well as for a complete one, hence the second test
    // before the data is taken.
    if (!DaSplashWaitRequest(request) && request->IsComplete()) {
        uint32_t size = 0;
        void* data = request->TakeData(&size);
        if (data && size)
            out->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        MemFree(data);
    }
    request->Release();
    if (out->empty())
        LogPrintf(LOG_ERROR, "Asset server: the new program 0x%08x came without its signature", exeFileId);
}

}  // namespace

//============================================================================
// The splash
//============================================================================

void DaSplashStatusText(uint64_t bytes, double rate, char* out, uint32_t chars) {
    // The MB form has one decimal, cut off and not rounded: the rest in KB times 5 / 512 is the
    // same as times 10 / 1024. For 1572864 bytes k is 1536, the rest 512, and 2560 / 512 = 5, so
    // the text gets 1 and 5. The largest rest, 1023, gives 9, so the digit never spills over. The
    // rate comes in as bytes per second and goes out in KB.
    const uint64_t k = bytes / 1024;
    const uint32_t r = static_cast<uint32_t>(rate / 1024);
    if (k < 1024)
        snprintf(out, chars, ConstGetTextEmb(TEXT_KB), static_cast<uint32_t>(k), r);
    else
        snprintf(out, chars, ConstGetTextEmb(TEXT_MB), static_cast<uint32_t>(bytes / 1048576),
                 static_cast<uint32_t>((k % 1024) * 5 % 8192 / 512), r);
}

CSplashDlg::CSplashDlg() : CDlg("Velgrimmar 2", IDownload::DLG_WIDTH, IDownload::DLG_HEIGHT) {
}

// Runs from the first Update and not from the constructor, so the control pointers have to be
// tested for null until then.
void CSplashDlg::BuildProgressView() {
    using IDownload::DlgBgra;
    m_bar = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlProgressPercent)(
        ID_BAR, Rect{28, 234, 484, 254}, DlgBgra(4, 17, 112, 255), DlgBgra(4, 141, 251, 255));
    m_status = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(
        ID_STATUS, Rect{28, 254, 484, 278}, DlgBgra(4, 17, 96, 255), TEXT_FLAG_BOLD, ConstGetTextEmb(TEXT_CONNECTING));
    // Shares its rectangle with the status text: that one is set from the left, this one from the
    // right, on the same line.
    m_files = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(
        ID_FILES, Rect{28, 254, 484, 278}, DlgBgra(4, 17, 96, 255), TEXT_FLAG_BOLD | TEXT_FLAG_RIGHT, "");
    // New controls go before the closing nullptr.
    CCtl* const controls[] = {MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlPattern)(
                                  0, Rect{0, 0, 512, 360}, IDownload::DLG_WHITE_PATTERN, 4),
                              IDownload::DlgBackground(), m_bar, m_status, m_files, nullptr};
    DlgAddControls(controls);
}

// One step of the dialog: acts on the state, then pumps messages. The byte and file counts matter
// while downloading and are ignored in the other states. Returns 0 once the dialog is closed, and
// from then on without pumping again.
uint32_t CSplashDlg::Update(uint64_t bytes, int32_t filesLeft) {
    switch (m_state) {
        case STATE_NEW:
            BuildProgressView();
            SetDirty();
            m_state = STATE_SHOWN;
            break;
        case STATE_DOWNLOADING: SetProgress(bytes, filesLeft); break;
        case STATE_CLOSED: return 0;
        default: break;
    }
    if (!IDownload::DlgPump(0)) {
        m_state = STATE_CLOSED;
        return 0;
    }
    return 1;
}

// The view must be built before the first call: leaving STATE_NEW by this way would skip
// BuildProgressView for good. DaSplashOpen sees to that by calling Update right after creating the
// dialog.
void CSplashDlg::SetPhase(uint32_t text, EState state) {
    if (m_status)
        m_status->CtlSetText(ConstGetTextEmb(text));
    if (m_files && state != STATE_DOWNLOADING)
        m_files->CtlSetText("");
    // Closed is final. A later step may still set its text, but it cannot bring the dialog back to
    // life, so the next Update again returns 0.
    if (m_state != STATE_CLOSED)
        m_state = state;
    SetDirty();
}

// Each step counts its own bytes and files from zero. Without the reset SetProgress would drop the
// new step's percentages for being below the last one's.
void CSplashDlg::StartDownloading() {
    SetPhase(TEXT_DOWNLOADING, STATE_DOWNLOADING);
    m_rate = 0;
    m_lastBytes = 0;
    m_lastMs = 0;
    m_largest = 0;
    m_percent = 0;
    if (m_bar)
        m_bar->SetValue(0);
}

// Works on changes in the byte count: a new file count with the same bytes changes nothing on
// screen, and after StartDownloading nothing moves until the first byte is in.
void CSplashDlg::SetProgress(uint64_t bytes, int32_t filesLeft) {
    if (bytes == m_lastBytes)
        return;
    // The total is not passed in, so the largest number of files left seen so far stands for it.
    // With 40 at the start and 30 left the bar shows 10 * 100 / 40 = 25.
    if (filesLeft > m_largest)
        m_largest = filesLeft;
    // Before any file count the bar stays where it is.
    if (m_largest > 0) {
        const int32_t left = filesLeft < 0 ? 0 : filesLeft;
        const uint32_t percent =
            static_cast<uint32_t>(static_cast<uint64_t>(m_largest - left) * 100 / static_cast<uint32_t>(m_largest));
        // The bar never runs backwards. If 40 files grow to 60 while it shows 25, the percentage
        // falls to 0 and the whole update is skipped, text and rate included, until 45 or fewer
        // are left. The time and byte marks stay put too, so the next rate sample spans the gap.
        if (percent < m_percent)
            return;
        m_percent = percent;
        if (m_bar)
            m_bar->SetValue(percent);
    }
    const uint32_t now = TimeGetMs();
    if (!m_lastMs) {
        // Zero means that no sample was taken yet, so a clock reading of 0 is stored as 1. The
        // first sample just sets the mark, as there is no time span to measure a rate over.
        m_lastMs = now ? now : 1;
        m_rate = 0;
    } else if (now != m_lastMs) {
        const double elapsed = static_cast<double>(now - m_lastMs);
        const double received = static_cast<double>(bytes - m_lastBytes);
        // A new sample weighs one hundredth, which keeps the figure steady but makes it climb
        // slowly. From 0, 102400 bytes in 100 ms are 1024000 per second and give 10240, shown as
        // 10. An elapsed time of 0 does not get here, where it would be a divisor.
        m_rate = 0.01 * (received * 1000.0 / elapsed) + 0.99 * m_rate;
        m_lastMs = now;
    }
    m_lastBytes = bytes;
    char text[256];
    DaSplashStatusText(bytes, m_rate, text, sizeof(text));
    if (m_status)
        m_status->CtlSetText(text);
    if (filesLeft > 0)
        DlgSplashFilesText(filesLeft, text, sizeof(text));
    else
        text[0] = 0;
    if (m_files)
        m_files->CtlSetText(text);
    SetDirty();
}

// Returns 0 when the guard call gives 0 and start-up may go on. Otherwise returns 1, with the
// message shown just when the call also set its flag.
uint32_t DaSplashCheckRunning() {
    int notFound = 0;
    if (!InstanceGuardAcquire("Velgrimmar 2", &notFound))
        return 0;
    if (notFound)
        DlgShowError(ConstGetTextEmb(TEXT_ALREADY_RUNNING));
    return 1;
}

// May be called again only after DaSplashClose. Without a display it leaves the pointer null and
// the steps run all the same.
void DaSplashOpen() {
    ASSERTMSG(!s_dlg, "!s_dlg");
    if (!DlgCanShow()) {
        LogPrintf(LOG_DEBUG, "Asset streaming: no display, the splash is not shown");
        return;
    }
    s_dlg = new CSplashDlg;
    // Builds the view and pumps once, so the splash is up before the first step begins. The -1
    // stands for no file count known.
    s_dlg->Update(0, -1);
}

void DaSplashClose() {
    delete s_dlg;
    s_dlg = nullptr;
}

CSplashDlg* DaSplashGet() {
    return s_dlg;
}

uint32_t DaSplashUpdate(uint64_t bytes, int32_t filesLeft) {
    // With no dialog to close, an exit request takes its place as the way to end the wait loops.
    if (!s_dlg)
        return EventIsExitRequested() ? 0 : 1;
    return s_dlg->Update(bytes, filesLeft);
}

void DaSplashSetProgress(uint64_t bytes, int32_t filesLeft) {
    if (s_dlg)
        s_dlg->SetProgress(bytes, filesLeft);
}

// Returns 1 when the user ended the wait and 0 when the request came to an end by itself, failed
// or not, so callers must test IsFailed before they take data. The request stays the caller's to
// release in both cases.
uint32_t DaSplashWaitRequest(IAssetHttpRequest* request) {
    bool ended = false;
    while (!request->IsComplete() && !request->IsFailed()) {
        if (!ended && !DaSplashUpdate(request->GetBytesReceived(), 1)) {
            // A non-zero Cancel allows leaving at once. Otherwise the loop goes on, without asking
            // the dialog again, until the request completes or fails, and still reports 1.
            if (request->Cancel())
                return 1;
            ended = true;
        }
        ThreadSleep(SLEEP_MS);
    }
    if (ended)
        return 1;
    if (request->IsFailed()) {
        NetErrInfo error{};
        request->GetError(&error);
        LogPrintf(LOG_ERROR, "Download failed: error %u:%u:%u:%u", error.code, error.server, error.module,
                  error.line);
    }
    return 0;
}

// The load counterpart of DaSplashWaitRequest, with the same meaning of 1 and the same handling of
// Cancel. It also pumps the asset notifications on each pass. After a 0 the caller must still ask
// HasFailed, since ready does not mean loaded.
uint32_t DaSplashWaitLoad(IAssetHandle* handle) {
    SetPhase(TEXT_LOADING, CSplashDlg::STATE_LOADING);
    bool ended = false;
    while (!handle->IsReady()) {
        AssetPumpNotifications();
        if (!ended && !DaSplashUpdate(0, 1)) {
            if (handle->Cancel())
                return 1;
            ended = true;
        }
        // The load may have become ready during the pump or the dialog update; the test saves a
        // needless sleep.
        if (handle->IsReady())
            break;
        ThreadSleep(SLEEP_MS);
    }
    AssetPumpNotifications();
    return ended ? 1 : 0;
}

namespace {

// Blocks until the user closes the dialog, so the text can be read before start-up ends. Without a
// splash it returns at once and a run without a display does not hang.
void ShowFailureText(uint32_t text) {
    if (!s_dlg)
        return;
    s_dlg->SetPhase(text, CSplashDlg::STATE_FAILED);
    while (s_dlg->GetState() != CSplashDlg::STATE_CLOSED && s_dlg->Update(0, -1))
        ThreadSleep(SLEEP_MS);
}

}  // namespace

void DaSplashShowFailure() {
    ShowFailureText(TEXT_FAILED);
}

void DaSplashShowNoConnect() {
    LogPrintf(LOG_ERROR, "Asset streaming: the asset server cannot be reached");
    ShowFailureText(TEXT_CANNOT_CONNECT);
}

//============================================================================
// The steps
//============================================================================

void DaSetLaunchForTest(DaLaunchFn launch) {
    s_launch = launch;
}

// Returns 0 when there is no newer program to fetch and start-up goes on. Everything else returns
// 1, a successful launch included, because the new program then takes over from this one.
uint32_t DaSplashUpdateProgram() {
    StartDownloading();
    for (uint32_t attempt = 1;; ++attempt) {
        if (AssetHttpIsUnreachable()) {
            DaSplashShowNoConnect();
            return 1;
        }
        IAssetHttpRequest* request = nullptr;
        if (!AssetHttpCheckLatestBuild(AssetHttpGetBuildId(), nullptr, &request))
            return 0;
        // The check itself can find the server unreachable and still hand out a request, which
        // then has to be released.
        if (AssetHttpIsUnreachable() || !request) {
            if (request)
                request->Release();
            DaSplashShowNoConnect();
            return 1;
        }
        if (DaSplashWaitRequest(request)) {
            request->Release();
            return 1;
        }
        if (request->IsFailed()) {
            request->Release();
            // Attempts count from 1, so a failing download is requested DA_ATTEMPTS times in all
            // before the failure view.
            if (attempt < DA_ATTEMPTS)
                continue;
            DaSplashShowFailure();
            return 1;
        }
        uint32_t size = 0;
        // The image is taken before the request is released and belongs to this function until it
        // is freed after the launch.
        void* image = request->TakeData(&size);
        request->Release();
        std::vector<uint8_t> signature;
        FetchSignature(AssetHttpGetLatestExeFileId(), &signature);
        SetPhase(TEXT_LOADING, CSplashDlg::STATE_LOADING);
        // Stays empty without a registry folder, and the launch then gets a null path.
        wchar installed[PATH_CHARS] = {};
        if (InstallGetRegistryFolder()[0])
            InstallGetPath(PATH_CHARS, installed);
        const uint32_t launched = Launch(image, size, installed[0] ? installed : nullptr,
                                         signature.empty() ? nullptr : signature.data(),
                                         static_cast<uint32_t>(signature.size()));
        MemFree(image);
        // A refused or failed start ends start-up on the failure view.
        if (!launched)
            DaSplashShowFailure();
        return 1;
    }
}

namespace {

// 1 when the user ended the read.
uint32_t ReadManifest(NPackFile::CPackFile** out) {
    *out = nullptr;
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(DA_MANIFEST_FILE_ID, path))
        return 0;
    AssetInfo info{};
    // Empty files are turned down, as are sizes beyond 32 bits, since the size is cut to uint32_t
    // below. Like the other returns of 0 with no packfile, this leads to a download of the
    // manifest.
    if (!AssetGetInfo(path, &info) || !info.bytes || info.bytes > UINT32_MAX)
        return 0;
    const uint32_t size = static_cast<uint32_t>(info.bytes);
    void* buffer = MEM_ALLOC(MEM_ARENA_DEFAULT, size, MEM_CATEGORY_SERVICES);
    IAssetHandle* handle = nullptr;
    AssetLoad(path, size, buffer, nullptr, &handle);
    if (!handle) {
        MemFree(buffer);
        return 0;
    }
    if (DaSplashWaitLoad(handle)) {
        // A cancelled load never touches the buffer again.
        handle->Release();
        MemFree(buffer);
        return 1;
    }
    // The result has to be read before the handle is released.
    const bool loaded = !handle->HasFailed();
    handle->Release();
    NPackFile::CPackFile* packfile = loaded ? PackFileFromMemory(0, size, buffer) : nullptr;
    MemFree(buffer);
    if (!packfile) {
        LogPrintf(LOG_ERROR, "Couldn't load manifest-data.");
        return 0;
    }
    // A stored manifest of another build is no error: it is dropped and the right one is
    // downloaded.
    if (AssetManifestGetBuildId(packfile) != AssetHttpGetBuildId()) {
        LogPrintf(LOG_DEBUG, "Asset manifest: the stored manifest is of build %u, not %u",
                  AssetManifestGetBuildId(packfile), AssetHttpGetBuildId());
        packfile->Release();
        return 0;
    }
    *out = packfile;
    return 0;
}

// Returns 1 when start-up must end, by the user or after a failure already shown. A 0 with a null
// packfile means that data arrived but made no manifest; that is not tried again, and the caller
// shows the failure.
uint32_t DownloadManifest(NPackFile::CPackFile** out) {
    *out = nullptr;
    StartDownloading();
    for (uint32_t attempt = 1; attempt <= DA_ATTEMPTS; ++attempt) {
        if (AssetHttpIsUnreachable()) {
            DaSplashShowNoConnect();
            return 1;
        }
        IAssetHttpRequest* request = nullptr;
        AssetHttpRequestManifest(nullptr, &request);
        // No request at all is not retried and goes straight to the failure below, where the loop
        // also ends up after its last failed attempt.
        if (!request)
            break;
        if (DaSplashWaitRequest(request)) {
            request->Release();
            return 1;
        }
        if (request->IsFailed()) {
            request->Release();
            continue;
        }
        uint32_t size = 0;
        void* body = request->TakeData(&size);
        request->Release();
        ASSERTMSG(body, "buffer");
        DaSplashUpdate(size, 0);
        *out = AssetManifestCreate(body, size, AssetHttpGetBuildId());
        if (!*out)
            LogPrintf(LOG_ERROR, "Received invalid manifest.");
        MemFree(body);
        return 0;
    }
    LogPrintf(LOG_ERROR, "Failed to download manifest.");
    DaSplashShowFailure();
    return 1;
}

// Failing to store is logged and no more: start-up goes on with the manifest in memory. The steps
// are chained, so the first one that fails skips the rest.
void StoreManifest(NPackFile::CPackFile* packfile) {
    TFArray<uint8_t> bytes;
    wchar path[FILE_ID_PATH_CHARS];
    if (!packfile->Write(&bytes) || !FileMakeIdPath(DA_MANIFEST_FILE_ID, path) ||
        !AssetWrite(path, bytes.Count(), bytes.Ptr()))
        LogPrintf(LOG_ERROR, "Asset manifest: the downloaded manifest could not be stored");
}

}  // namespace

// Tries the stored manifest first and downloads one when that gives none. Returns 0 when a
// manifest is loaded and 1 when start-up must end.
uint32_t DaSplashLoadManifest(uint32_t store) {
    NPackFile::CPackFile* manifest = nullptr;
    if (ReadManifest(&manifest))
        return 1;
    if (!manifest) {
        if (DownloadManifest(&manifest))
            return 1;
        // The server's data is outside data: a manifest that does not build
        // ends start-up on the failure view instead of the process.
        if (!manifest) {
            LogPrintf(LOG_ERROR, "Failed to load manifest.");
            DaSplashShowFailure();
            return 1;
        }
        if (store)
            StoreManifest(manifest);
    }
    const bool loaded = AssetManifestLoad(manifest);
    // Released whether or not the load worked, so the result is kept aside for the test that
    // follows.
    manifest->Release();
    if (!loaded) {
        LogPrintf(LOG_ERROR, "Failed to load manifest.");
        DaSplashShowFailure();
        return 1;
    }
    return 0;
}

// Returns 1 with a batch already added to the downloader, ready for DaSplashRunBatch. Returns 0
// with a null batch when no loader opens, the user ends the wait or no batch can be made; these
// cases look the same to the caller.
uint32_t DaSplashOpenDependencies(uint32_t fileId, IAssetDownloadBatch** outBatch) {
    *outBatch = nullptr;
    SetPhase(TEXT_LOADING, CSplashDlg::STATE_LOADING);
    IDependencyLoader* loader = nullptr;
    if (!AssetDepsOpen(fileId, &loader) || !loader)
        return 0;
    while (!loader->Process()) {
        AssetPumpNotifications();
        if (!DaSplashUpdate(0, -1)) {
            loader->Release();
            return 0;
        }
        ThreadSleep(SLEEP_MS);
    }
    // The batch is made from the loader, so it must come before the release.
    IAssetDownloadBatch* batch = loader->CreateBatch();
    loader->Release();
    if (!batch)
        return 0;
    AssetDownloadAddBatch(batch);
    *outBatch = batch;
    return 1;
}

// Returns 1 when the whole batch is done, and 0 when the user ended it or a download failed.
uint32_t DaSplashRunBatch(IAssetDownloadBatch* batch) {
    StartDownloading();
    AssetDownloadResetClock();
    // Limits are off for this run alone. Both ways out of the function, the user's and the one
    // past the loop, must switch them on again.
    AssetDownloadSetLimits(false);
    AssetDownloadPrune(DA_PRUNE_MINIMUM_ID, nullptr);
    // A failed download is never tried again, so its batch never becomes
    // done: the run ends with the first failure.
    while (!batch->IsDone() && !batch->HasFailed()) {
        uint64_t bytes = 0;
        uint32_t done = 0;
        uint32_t total = 0;
        batch->GetProgress(&bytes, &done, &total);
        if (!DaSplashUpdate(bytes, static_cast<int32_t>(total - done))) {
            AssetDownloadSetLimits(true);
            // Ended by the user: the batch leaves the downloader and no statistics are stored, so
            // those of an earlier run stay.
            AssetDownloadRemoveBatch(batch);
            return 0;
        }
        ThreadSleep(SLEEP_MS);
        AssetDownloadAdvance();
        AssetPumpNotifications();
        // Unlike in the program and manifest steps, an unreachable server does not end the run:
        // after a pause the mark is cleared and the loop goes on.
        if (AssetHttpIsUnreachable()) {
            ThreadSleep(UNREACHABLE_PAUSE_MS);
            AssetHttpClearUnreachable();
        }
    }
    // Stored before the failure test, so a failed run leaves its statistics as well.
    DownloadStats stats{};
    stats.source = 1;
    stats.noDeltas = AssetDepsPatchesDisabled() ? 1 : 0;
    stats.files = static_cast<uint32_t>(AssetDownloadGetMetric(ASSET_METRIC_FILES_COMMITTED));
    stats.bytes = AssetDownloadGetMetric(ASSET_METRIC_RECEIVED);
    // Unsigned subtraction stays right when the millisecond clock wraps: a start at 4294967000 and
    // an end at 704 give 1000.
    stats.elapsedMs = TimeGetMs() - static_cast<uint32_t>(AssetDownloadGetMetric(ASSET_METRIC_CLOCK_START));
    DownloadStatsSet(stats);
    AssetDownloadSetLimits(true);
    if (batch->HasFailed()) {
        LogPrintf(LOG_ERROR, "Asset streaming: the start-up download batch failed");
        DaSplashShowFailure();
        return 0;
    }
    return 1;
}
