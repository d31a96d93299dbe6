/*
 * Downloads whole files and delta patches within a budget of memory and of running downloads, and
 * stores the results in the archive. Requests come from AssetDownloadQueue or from batches, wait
 * in one queue, and become a CFileDownload or CPatchDownload once their reservation fits.
 * AssetDownloadAdvance moves each one on by polling state words that HTTP callbacks and work items
 * set; an ended download reports to its notify object, returns its reservation and deletes itself.
 * The shared Downloader has no lock, so the public functions belong to one client thread;
 * callbacks and work items write only to their own download.
 */
#include "Services/Asset/Http/AssetDownloader.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Asset/Archive/AssetArchive.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/Http/AssetHttp.h"
#include "Services/Asset/Http/AssetManifest.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Compress/CmpDecompress.h"
#include "Services/Crc/Crc.h"
#include "Services/FileDeps/FileDeps.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <list>
#include <vector>

namespace {

// Pairs with the AtomicExchange calls in the callbacks and work items: once a new state is seen
// here, the fields written before it can be read as well.
uint32_t Load32(const volatile uint32_t* word) {
    return __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

// Holds one reference on notify, taken in AssetDownloadQueue and given up when the node leaves the
// queue.
struct QueueNode {
    AssetDownloadRequest request;
    IAssetDownloadNotify* notify;
};

class CFileDownload;
class CPatchDownload;

// All shared state of the downloader. The metrics are more than statistics: TryReserve decides by
// the running, reserved, capacity and maximum entries.
struct Downloader {
    std::list<CFileDownload*> files;
    std::list<CPatchDownload*> patches;
    std::deque<QueueNode> queue;
    uint64_t metrics[ASSET_METRICS] = {};
    std::vector<IAssetDownloadBatch*> batches;
    uint32_t lastStart = 0;
    void (*observer)() = nullptr;

    Downloader() {
        metrics[ASSET_METRIC_MEMORY_CAPACITY] = ASSET_DOWNLOAD_CAPACITY;
        metrics[ASSET_METRIC_RUNNING_MAX] = ASSET_DOWNLOAD_MAX_RUNNING;
    }
    uint64_t& operator[](uint32_t index) { return metrics[index]; }
};

// Created on first use, so it does not depend on the order in which globals are constructed.
Downloader& D() {
    static Downloader s_downloader;
    return s_downloader;
}

// A request larger than the whole budget starts only when nothing runs,
// and then runs alone: its reservation keeps everything else waiting.
bool TryReserve(uint64_t bytes) {
    Downloader& d = D();
    if (d[ASSET_METRIC_RUNNING] >= d[ASSET_METRIC_RUNNING_MAX])
        return false;
    const bool alone = !d[ASSET_METRIC_RUNNING] && bytes > d[ASSET_METRIC_MEMORY_CAPACITY];
    // Filling the budget exactly is allowed: with a capacity of 100 and 60 reserved, 40 more fits
    // and 41 has to wait.
    if (!alone && d[ASSET_METRIC_MEMORY_RESERVED] + bytes > d[ASSET_METRIC_MEMORY_CAPACITY])
        return false;
    d[ASSET_METRIC_RUNNING] += 1;
    d[ASSET_METRIC_MEMORY_RESERVED] += bytes;
    d[ASSET_METRIC_MEMORY_PEAK] = std::max(d[ASSET_METRIC_MEMORY_PEAK], d[ASSET_METRIC_MEMORY_RESERVED]);
    d[ASSET_METRIC_RUNNING_PEAK] = std::max(d[ASSET_METRIC_RUNNING_PEAK], d[ASSET_METRIC_RUNNING]);
    return true;
}

// Takes the same amount that was given to TryReserve, once per download; any other value would
// shift the budget for all later downloads.
void ReleaseReservation(uint64_t bytes) {
    Downloader& d = D();
    ASSERTMSG(d[ASSET_METRIC_MEMORY_RESERVED] >= bytes, "Get(METRIC_MEMORY_RESERVED) >= size");
    ASSERT(d[ASSET_METRIC_RUNNING]);
    d[ASSET_METRIC_MEMORY_RESERVED] -= bytes;
    d[ASSET_METRIC_RUNNING] -= 1;
}

// A patch keeps its source, patch, result and compressed buffers until it is destroyed, so it
// reserves three times the target size: 600 bytes for a file of 200.
uint64_t PatchReservation(uint32_t size) {
    return static_cast<uint64_t>(std::llround(3.0 * static_cast<double>(size)));
}

// outcome is the end state counted from the DONE state of either download kind: 0 complete, 1
// failed, anything else cancelled.
void Report(IAssetDownloadNotify* notify, uint32_t outcome, uint32_t fileId, uint32_t size) {
    switch (outcome) {
        case 0:
            notify->OnDownloadComplete(fileId, size);
            break;
        case 1:
            notify->OnDownloadFailed(fileId, size);
            break;
        default:
            notify->OnDownloadCancelled(fileId, size);
            break;
    }
}

// Turns a running total into steps: with 40 reported and 42 received, 2 is added to the metrics
// and passed on. A total that has not grown reports nothing, so this can be called on every
// advance.
void AddProgress(IAssetDownloadNotify* notify, uint32_t fileId, uint64_t received, uint64_t* reported,
                 uint32_t kindMetric) {
    if (received <= *reported)
        return;
    const uint64_t delta = received - *reported;
    *reported = received;
    D()[ASSET_METRIC_RECEIVED] += delta;
    D()[kindMetric] += delta;
    notify->OnDownloadProgress(fileId, static_cast<uint32_t>(delta));
}

//============================================================================
// Whole files
//============================================================================

enum EFileState : uint32_t {
    FILE_DOWNLOADING = 0,
    FILE_COMMITTING = 1,
    // The three end states must stay consecutive and in this order, since Destroy subtracts
    // FILE_DONE to get the outcome for Report.
    FILE_DONE = 2,
    FILE_FAILED = 3,
    FILE_CANCELLED = 4,
};

// Result of the HTTP request alone. The callbacks write this word and leave m_state to the client
// thread and to Commit.
enum ETargetState : uint32_t {
    TARGET_PENDING = 0,
    TARGET_READY = 1,
    TARGET_FAILED = 2,
};

// One whole-file download: request the compressed form, then store it as disk work. A failed
// request is tried again while tries are left; a failed store ends the download.
class CFileDownload final : public IAssetHttpNotify {
public:
    CFileDownload(const AssetDownloadRequest& request, IAssetDownloadNotify* notify)
        : m_size(request.size), m_baseId(request.baseId), m_targetId(request.targetId), m_notify(notify) {
        // The download's own reference; it keeps a batch alive for the callbacks after the
        // downloader has dropped it from its list.
        m_notify->AddRef();
        m_commit.proc = Commit;
        m_commit.context = this;
    }

    // Begins one try, the first as well as each later one. m_data must be null, which holds after
    // a failure because the callbacks set it only on success.
    void Start() {
        ASSERTMSG(!m_data, "!m_target.data");
        ASSERTMSG(m_triesLeft, "m_triesLeft");
        --m_triesLeft;
        if (m_request) {
            m_request->Release();
            m_request = nullptr;
        }
        // The states are reset before the request is made, as its callback may come at any moment
        // afterwards and must not be overwritten.
        m_state = FILE_DOWNLOADING;
        m_targetState = TARGET_PENDING;
        m_reported = 0;
        AssetHttpRequestCompressed(m_targetId, 0, this, &m_request);
    }

    // True when the download has ended and is to be destroyed.
    bool Advance() {
        const uint32_t state = Load32(&m_state);
        if (state == FILE_DOWNLOADING) {
            const uint32_t target = Load32(&m_targetState);
            // Start spends one try on each call, so the download fails when a request fails with
            // m_triesLeft at 0.
            if (target == TARGET_FAILED) {
                if (m_triesLeft)
                    Start();
                else
                    m_state = FILE_FAILED;
            } else if (target == TARGET_READY) {
                ASSERTMSG(m_data, "m_target.data");
                // Set before the work is queued: Commit writes the final state, which a later
                // write here could overwrite.
                m_state = FILE_COMMITTING;
                Downloader& d = D();
                // Updated here and not in Commit, because the metrics have no lock and Commit runs
                // as a work item.
                d[ASSET_METRIC_STORED] += m_received;
                d[ASSET_METRIC_STORED_FILE] += m_received;
                d[ASSET_METRIC_COMMITTED] += m_size;
                d[ASSET_METRIC_COMMITTED_FILE] += m_size;
                d[ASSET_METRIC_FILES_COMMITTED] += 1;
                AssetWorkQueueDisk(&m_commit);
            }
            // Comes after the target state was read, so the last bytes of a finished request are
            // still counted in the call that moves on to the commit.
            if (m_request)
                AddProgress(m_notify, m_targetId, m_request->GetBytesReceived(), &m_reported,
                            ASSET_METRIC_RECEIVED_FILE);
        }
        const uint32_t now = Load32(&m_state);
        return now == FILE_DONE || now == FILE_FAILED || now == FILE_CANCELLED;
    }

    // Ends the download only if the request or the commit could be withdrawn. Otherwise it runs on
    // to its normal end, and Advance notices that later.
    void Cancel() {
        const uint32_t state = Load32(&m_state);
        if (state == FILE_DOWNLOADING && m_request && m_request->Cancel()) {
            // 3 lies outside ETargetState, so the word reads as neither ready nor failed.
            AtomicExchange(&m_targetState, 3u);
            m_state = FILE_CANCELLED;
        } else if (state == FILE_COMMITTING && AssetWorkCancel(&m_commit)) {
            m_state = FILE_CANCELLED;
        }
    }

    void Destroy() {
        const uint32_t state = Load32(&m_state);
        ASSERTMSG(state == FILE_DONE || state == FILE_FAILED || state == FILE_CANCELLED,
                  "No valid case for switch variable 'm_state'");
        // FILE_DONE is 2, so the states 2, 3 and 4 give the outcomes 0, 1 and 2.
        Report(m_notify, state - FILE_DONE, m_targetId, m_size);
        ReleaseReservation(m_size);
        delete this;
    }

    // Takes ownership of data: it is freed here when refused, otherwise kept until the destructor.
    void OnRequestComplete(void* data, uint32_t size) override {
        if (size > m_size) {
            // The archive's compressed form is never larger than the file.
            LogPrintf(LOG_ERROR, "Download of 0x%08x served %u bytes for a file of %u bytes", m_targetId, size,
                      m_size);
            MemFree(data);
            AtomicExchange(&m_targetState, static_cast<uint32_t>(TARGET_FAILED));
            return;
        }
        m_data = data;
        m_received = size;
        // Written last, so that Advance finds the pointer and the size in place once it sees
        // TARGET_READY.
        AtomicExchange(&m_targetState, static_cast<uint32_t>(TARGET_READY));
    }
    // Only marks the try as failed; whether there is another one is decided in Advance, on the
    // client thread.
    void OnRequestError(const NetErrInfo* error) override {
        LogPrintf(LOG_ERROR, "Download failed [0x%08x:0x%08x, size %u] error %u:%u:%u:%u", m_baseId, m_targetId,
                  m_request ? static_cast<uint32_t>(m_request->GetBytesReceived()) : 0u, error->code, error->server,
                  error->module, error->line);
        AtomicExchange(&m_targetState, static_cast<uint32_t>(TARGET_FAILED));
    }

private:
    ~CFileDownload() {
        MemFree(m_data);
        m_notify->Release();
        if (m_request)
            m_request->Release();
    }

    // Runs as disk work. The manifest is marked only after the archive has stored the file, so a
    // failed store leaves it listed as missing.
    static void Commit(void* context) {
        auto* self = static_cast<CFileDownload*>(context);
        const bool stored =
            AssetArchiveStoreCompressed(self->m_baseId, self->m_targetId, self->m_received, self->m_data, self->m_size);
        if (stored)
            AssetManifestMarkDownloaded(self->m_targetId);
        else
            LogPrintf(LOG_ERROR, "Download of 0x%08x could not be stored", self->m_targetId);
        // Written last: the client thread may destroy the download after it.
        AtomicExchange(&self->m_state, static_cast<uint32_t>(stored ? FILE_DONE : FILE_FAILED));
    }

    volatile uint32_t m_state = FILE_DOWNLOADING;
    uint64_t m_reported = 0;
    uint32_t m_triesLeft = ASSET_DOWNLOAD_FILE_TRIES;
    uint32_t m_size;
    uint32_t m_baseId;
    uint32_t m_targetId;
    void* m_data = nullptr;
    uint32_t m_received = 0;
    volatile uint32_t m_targetState = TARGET_PENDING;
    AssetWorkItem m_commit;
    IAssetHttpRequest* m_request = nullptr;
    IAssetDownloadNotify* m_notify;
};

//============================================================================
// Patches
//============================================================================

enum EPatchState : uint32_t {
    PATCH_SOURCE_SIZE = 0,
    PATCH_SOURCE_LOAD = 1,
    PATCH_DOWNLOAD = 2,
    PATCH_APPLY = 3,
    PATCH_VERIFY = 4,
    PATCH_COMPRESS = 5,
    PATCH_COMMIT = 6,
    // As with whole files, the three end states stay consecutive: Destroy subtracts PATCH_DONE.
    PATCH_DONE = 7,
    PATCH_FAILED = 8,
    PATCH_CANCELLED = 9,
};

// Work states: 0 running, 1 done, 2 failed.
enum EWorkState : uint32_t {
    WORK_RUNNING = 0,
    WORK_DONE = 1,
    WORK_FAILED = 2,
};

// One patch download: read the size and data of the held version, fetch the delta, apply it,
// verify the result, compress it and store it. Advance takes at most one step per call, and each
// piece of work has its own state word. A patch that fails without being cancelled is queued again
// as a whole file.
class CPatchDownload final : public IAssetHttpNotify {
public:
    CPatchDownload(const AssetDownloadRequest& request, IAssetDownloadNotify* notify, uint64_t reserved)
        : m_reserved(reserved),
          m_baseId(request.baseId),
          m_sourceId(request.sourceId),
          m_targetId(request.targetId),
          m_size(request.size),
          m_notify(notify) {
        m_notify->AddRef();
        Init(&m_srcWork, ReadSourceSize);
        Init(&m_applyWork, Apply);
        Init(&m_verifyWork, Verify);
        Init(&m_compressWork, Compress);
        Init(&m_commitWork, Commit);
        // Queued last, after all work items are set up, because the first one may run at once.
        AssetWorkQueueDisk(&m_srcWork);
    }

    // Each step follows one pattern: leave while the work is running, let StepStart end a
    // cancelled download, then handle failure, then start the next work. True means that the
    // download has ended and is to be destroyed.
    bool Advance() {
        switch (m_state) {
            case PATCH_SOURCE_SIZE: {
                const uint32_t work = Load32(&m_srcWorkState);
                if (work == WORK_RUNNING)
                    break;
                // Asked before the result is looked at, so a cancelled download ends as cancelled
                // even if its work failed, and no fallback is queued.
                if (!StepStart())
                    break;
                if (work == WORK_FAILED) {
                    Fail();
                    break;
                }
                ASSERTMSG(!m_srcRecord, "!m_srcRecord");
                m_state = PATCH_SOURCE_LOAD;
                // Sized by the result of ReadSourceSize, which is final once its state has left
                // WORK_RUNNING.
                m_src = MEM_ALLOC(MEM_ARENA_DEFAULT, m_srcSize ? m_srcSize : 1, MEM_CATEGORY_SERVICES);
                m_srcRecord = new Asset::CLoadRecord(m_srcSize, m_src, nullptr);
                // The destructor gives up one reference; this extra one is taken before the record
                // goes to the archive load.
                m_srcRecord->AddRef();
                AssetArchiveLoad(m_sourceId, 0, m_srcRecord);
                break;
            }
            case PATCH_SOURCE_LOAD:
                if (!m_srcRecord->IsReady())
                    break;
                if (!StepStart())
                    break;
                if (m_srcRecord->HasFailed()) {
                    Fail();
                    break;
                }
                D()[ASSET_METRIC_PATCH_SOURCE_READ] += m_srcSize;
                ASSERTMSG(!m_patch, "!m_patch.data");
                m_state = PATCH_DOWNLOAD;
                // m_src is complete at this point. It stays allocated, as Apply reads it together
                // with the patch.
                AssetHttpRequestDelta(m_sourceId, m_targetId, this, &m_request);
                break;
            case PATCH_DOWNLOAD: {
                if (m_request)
                    AddProgress(m_notify, m_targetId, m_request->GetBytesReceived(), &m_reported,
                                ASSET_METRIC_RECEIVED_PATCH);
                const uint32_t patch = Load32(&m_patchState);
                if (patch == WORK_RUNNING)
                    break;
                if (!StepStart())
                    break;
                if (patch == WORK_FAILED) {
                    Fail();
                    break;
                }
                // Apply needs all three buffers: it reads patch and source and writes the result.
                ASSERTMSG(m_patch && m_src && !m_dst, "m_patch.data && m_src.data && !m_dst.data");
                m_state = PATCH_APPLY;
                m_dst = MEM_ALLOC(MEM_ARENA_DEFAULT, m_size ? m_size : 1, MEM_CATEGORY_SERVICES);
                AssetWorkQueueCpu(&m_applyWork);
                break;
            }
            case PATCH_APPLY: {
                const uint32_t work = Load32(&m_applyState);
                if (work == WORK_RUNNING)
                    break;
                if (!StepStart())
                    break;
                if (work == WORK_FAILED) {
                    Fail();
                    break;
                }
                m_state = PATCH_VERIFY;
                ASSERTMSG(m_dst, "m_dst.data");
                // The checksums come with the HTTP response, so m_request has to live until here.
                // Without them compression is skipped too, and BeginCommit stores m_dst at its
                // full size.
                if (m_request->GetChecksums(&m_crcRaw, &m_crcExt))
                    AssetWorkQueueCpu(&m_verifyWork);
                else
                    BeginCommit();  // nothing to verify: the result is stored as it is
                break;
            }
            case PATCH_VERIFY: {
                const uint32_t work = Load32(&m_verifyState);
                if (work == WORK_RUNNING)
                    break;
                if (!StepStart())
                    break;
                if (work == WORK_FAILED) {
                    Fail();
                    break;
                }
                m_state = PATCH_COMPRESS;
                AssetWorkQueueCpu(&m_compressWork);
                break;
            }
            case PATCH_COMPRESS: {
                // Compress has no failed state: if it gains nothing, the plain result is stored
                // instead.
                if (Load32(&m_compressState) != WORK_DONE)
                    break;
                if (!StepStart())
                    break;
                BeginCommit();
                break;
            }
            // A running commit needs no step here, since Commit writes the end state itself and
            // the check below picks it up.
            default:
                break;
        }
        const uint32_t now = Load32(&m_state);
        return now == PATCH_DONE || now == PATCH_FAILED || now == PATCH_CANCELLED;
    }

    void Cancel() {
        // Set even if the current work cannot be withdrawn: the next StepStart then ends the
        // download. A commit already running has no such step and still ends as done or failed.
        m_cancel = true;
        bool withdrawn = false;
        switch (Load32(&m_state)) {
            case PATCH_SOURCE_SIZE:
                withdrawn = AssetWorkCancel(&m_srcWork);
                break;
            case PATCH_SOURCE_LOAD:
                withdrawn = m_srcRecord->Cancel();
                break;
            case PATCH_DOWNLOAD:
                withdrawn = m_request && m_request->Cancel();
                break;
            case PATCH_APPLY:
                withdrawn = AssetWorkCancel(&m_applyWork);
                break;
            case PATCH_VERIFY:
                withdrawn = AssetWorkCancel(&m_verifyWork);
                break;
            case PATCH_COMPRESS:
                withdrawn = AssetWorkCancel(&m_compressWork);
                break;
            case PATCH_COMMIT:
                withdrawn = AssetWorkCancel(&m_commitWork);
                break;
            default:
                break;
        }
        // Only withdrawn work ends the download at once; otherwise a work item may still be using
        // the buffers, which Destroy would free.
        if (withdrawn)
            m_state = PATCH_CANCELLED;
    }

    void Destroy() {
        const uint32_t state = Load32(&m_state);
        ASSERTMSG(state == PATCH_DONE || state == PATCH_FAILED || state == PATCH_CANCELLED,
                  "No valid case for switch variable 'm_state'");
        Downloader& d = D();
        // A cancelled patch gets no fallback and does not count as done or failed.
        if (!m_cancel) {
            if (state == PATCH_FAILED) {
                // Source 0 asks for the whole file: {20, 19, 21, 200} is queued again as {20, 0,
                // 21, 200}, at the front. The queue takes its own reference on m_notify before
                // this object releases its one.
                AssetDownloadQueue({m_baseId, 0, m_targetId, m_size}, m_notify, true);
                d[ASSET_METRIC_PATCHES_FAILED] += 1;
            } else {
                d[ASSET_METRIC_PATCHES_DONE] += 1;
            }
        }
        Report(m_notify, state - PATCH_DONE, m_targetId, m_size);
        // The amount reserved at the start, not m_size, which is only a third of it.
        ReleaseReservation(m_reserved);
        delete this;
    }

    // Owns data from here on. An empty patch is freed and treated as a failure, so Apply always
    // has input.
    void OnRequestComplete(void* data, uint32_t size) override {
        if (!size) {
            LogPrintf(LOG_ERROR, "Received zero-length patch for 0x%08x->0x%08x", m_sourceId, m_targetId);
            MemFree(data);
            AtomicExchange(&m_patchState, static_cast<uint32_t>(WORK_FAILED));
            return;
        }
        m_patch = data;
        m_patchSize = size;
        AtomicExchange(&m_patchState, static_cast<uint32_t>(WORK_DONE));
    }
    void OnRequestError(const NetErrInfo* error) override {
        LogPrintf(LOG_ERROR, "Delta-patch download failed with error %u:%u:%u:%u", error->code, error->server,
                  error->module, error->line);
        AtomicExchange(&m_patchState, static_cast<uint32_t>(WORK_FAILED));
    }

private:
    ~CPatchDownload() {
        MemFree(m_patch);
        MemFree(m_src);
        MemFree(m_dst);
        MemFree(m_compressed);
        if (m_srcRecord)
            m_srcRecord->Release();
        m_notify->Release();
        if (m_request)
            m_request->Release();
    }

    void Init(AssetWorkItem* item, void (*proc)(void*)) {
        item->proc = proc;
        item->context = this;
    }

    // False when the download was cancelled (it then ends as cancelled).
    bool StepStart() {
        // The only place that turns m_cancel into the end state, on the client thread and between
        // two pieces of work.
        if (!m_cancel)
            return true;
        m_state = PATCH_CANCELLED;
        return false;
    }

    // Stores the compressed output when there is one, else the result.
    void BeginCommit() {
        ASSERTMSG(m_dst, "m_dst.data");
        // Must come before the queueing below, because Commit writes the end state into the same
        // word.
        m_state = PATCH_COMMIT;
        const uint32_t stored = m_compressed ? m_compressedSize : m_size;
        Downloader& d = D();
        d[ASSET_METRIC_STORED] += stored;
        d[ASSET_METRIC_STORED_PATCH] += stored;
        d[ASSET_METRIC_COMMITTED] += m_size;
        d[ASSET_METRIC_COMMITTED_PATCH] += m_size;
        d[ASSET_METRIC_FILES_COMMITTED] += 1;
        AssetWorkQueueDisk(&m_commitWork);
    }

    void Fail() {
        // Logged before the state changes, so the message names the step that failed.
        LogPrintf(LOG_ERROR, "Patch failed for 0x%08x:0x%08x->0x%08x [size: %u; state: %u]", m_baseId, m_sourceId,
                  m_targetId, m_size, static_cast<uint32_t>(m_state));
        m_state = PATCH_FAILED;
    }

    // Disk work. The size is written before the state word, so Advance can allocate by it as soon
    // as it sees WORK_DONE.
    static void ReadSourceSize(void* context) {
        auto* self = static_cast<CPatchDownload*>(context);
        AssetInfo info{};
        bool ok = AssetArchiveGetInfo(self->m_sourceId, 0, &info);
        if (!ok)
            LogPrintf(LOG_ERROR, "Failed to retrieve size of file 0x%08x[%u]", self->m_sourceId, 0u);
        self->m_srcSize = static_cast<uint32_t>(info.bytes);
        AtomicExchange(&self->m_srcWorkState, static_cast<uint32_t>(ok ? WORK_DONE : WORK_FAILED));
    }
    // CPU work: unpacks the patch against the source into a result of m_size bytes.
    static void Apply(void* context) {
        auto* self = static_cast<CPatchDownload*>(context);
        const bool ok =
            CmpDecompress(self->m_dst, self->m_size, self->m_patch, self->m_patchSize, self->m_src, self->m_srcSize);
        AtomicExchange(&self->m_applyState, static_cast<uint32_t>(ok ? WORK_DONE : WORK_FAILED));
    }
    static void Verify(void* context) {
        auto* self = static_cast<CPatchDownload*>(context);
        const bool ok = AssetPatchVerify(self->m_dst, self->m_size, self->m_targetId, self->m_crcRaw, self->m_crcExt);
        if (!ok)
            LogPrintf(LOG_ERROR, "Patch result for 0x%08x fails its checksums", self->m_targetId);
        AtomicExchange(&self->m_verifyState, static_cast<uint32_t>(ok ? WORK_DONE : WORK_FAILED));
    }
    static void Compress(void* context) {
        auto* self = static_cast<CPatchDownload*>(context);
        void* output = MEM_ALLOC(MEM_ARENA_DEFAULT, self->m_size ? self->m_size : 1, MEM_CATEGORY_SERVICES);
        uint32_t outputBytes = self->m_size;
        if (self->m_size)
            CmpCompress(output, &outputBytes, self->m_dst, self->m_size, nullptr, 0, 0, nullptr);
        // The compressed form is kept only if it is smaller. For 100 bytes, an output of 100 is
        // dropped and one of 99 is kept; an empty file ends up here as well, since 0 >= 0.
        if (outputBytes >= self->m_size) {
            MemFree(output);
            output = nullptr;
            outputBytes = 0;
        }
        self->m_compressed = output;
        self->m_compressedSize = outputBytes;
        AtomicExchange(&self->m_compressState, static_cast<uint32_t>(WORK_DONE));
    }
    // Chooses between compressed and plain data by the same test as BeginCommit, so the size
    // counted there is the size stored here.
    static void Commit(void* context) {
        auto* self = static_cast<CPatchDownload*>(context);
        const void* stored = self->m_compressed ? self->m_compressed : self->m_dst;
        const uint32_t storedSize = self->m_compressed ? self->m_compressedSize : self->m_size;
        const bool ok = AssetArchiveStoreCompressed(self->m_baseId, self->m_targetId, storedSize, stored, self->m_size);
        if (ok)
            AssetManifestMarkDownloaded(self->m_targetId);
        else
            LogPrintf(LOG_ERROR, "Patch result for 0x%08x could not be stored", self->m_targetId);
        // Written last: once an end state is visible, the client thread may delete the object.
        AtomicExchange(&self->m_state, static_cast<uint32_t>(ok ? PATCH_DONE : PATCH_FAILED));
    }

    bool m_cancel = false;
    uint64_t m_reserved;
    uint64_t m_reported = 0;
    uint32_t m_baseId;
    uint32_t m_sourceId;
    uint32_t m_targetId;
    uint32_t m_size;
    void* m_patch = nullptr;
    uint32_t m_patchSize = 0;
    volatile uint32_t m_patchState = WORK_RUNNING;
    void* m_src = nullptr;
    uint32_t m_srcSize = 0;
    void* m_dst = nullptr;
    void* m_compressed = nullptr;
    uint32_t m_compressedSize = 0;
    int32_t m_crcRaw = 0;
    int32_t m_crcExt = 0;
    AssetWorkItem m_srcWork;
    volatile uint32_t m_srcWorkState = WORK_RUNNING;
    AssetWorkItem m_applyWork;
    volatile uint32_t m_applyState = WORK_RUNNING;
    AssetWorkItem m_verifyWork;
    volatile uint32_t m_verifyState = WORK_RUNNING;
    AssetWorkItem m_compressWork;
    volatile uint32_t m_compressState = WORK_RUNNING;
    AssetWorkItem m_commitWork;
    Asset::CLoadRecord* m_srcRecord = nullptr;
    volatile uint32_t m_state = PATCH_SOURCE_SIZE;
    IAssetHttpRequest* m_request = nullptr;
    IAssetDownloadNotify* m_notify;
};

void StartQueued() {
    Downloader& d = D();
    // Batches are asked only when the queue has run dry, and each gives one request per round, so
    // a long batch does not hold up the others.
    if (d.queue.empty()) {
        for (size_t i = 0; i < d.batches.size();) {
            IAssetDownloadBatch* batch = d.batches[i];
            AssetDownloadRequest request{};
            if (batch->GetNextRequest(&request)) {
                AssetDownloadQueue(request, batch, false);
                ++i;
            } else {
                // An exhausted batch leaves the list while its downloads may still run; they hold
                // references of their own. The index stays, as the next batch has moved into this
                // place.
                d.batches.erase(d.batches.begin() + static_cast<std::ptrdiff_t>(i));
                batch->Release();
            }
        }
    }
    bool started = false;
    while (!d.queue.empty()) {
        QueueNode& node = d.queue.front();
        // Source 0 stands for a whole file; any other value is the held version to patch from.
        if (node.request.sourceId == 0) {
            // The queue keeps its order: if the front request does not fit, smaller ones behind it
            // wait too, so a large one is not passed over again and again.
            if (!TryReserve(node.request.size))
                break;
            auto* download = new CFileDownload(node.request, node.notify);
            d.files.push_back(download);
            download->Start();
        } else {
            const uint64_t reserve = PatchReservation(node.request.size);
            if (!TryReserve(reserve))
                break;
            d.patches.push_back(new CPatchDownload(node.request, node.notify, reserve));
        }
        started = true;
        d.lastStart = TimeGetMs();
        d[ASSET_METRIC_QUEUED] -= 1;
        // Copied out first because node refers to the front element, which pop_front destroys. The
        // download has taken its own reference by then.
        IAssetDownloadNotify* notify = node.notify;
        d.queue.pop_front();
        notify->Release();
    }
    // Nothing is running, so no ending download can free budget for the request at the front; this
    // is logged on each such call.
    if (!started && !d.queue.empty() && !d[ASSET_METRIC_RUNNING])
        LogPrintf(LOG_ERROR, "Download metrics - reported: %u; pending: %u",
                  static_cast<uint32_t>(d[ASSET_METRIC_MEMORY_RESERVED]), static_cast<uint32_t>(d[ASSET_METRIC_QUEUED]));
}

template <typename T>
void AdvanceList(std::list<T*>& list) {
    for (auto it = list.begin(); it != list.end();) {
        T* download = *it;
        if (download->Advance()) {
            // Taken off the list before Destroy, which deletes the object and calls out to its
            // notify object.
            it = list.erase(it);
            download->Destroy();
        } else {
            ++it;
        }
    }
}

}  // namespace

// Checks the data first and then its tie to the file id, with one of two CRC functions. Both
// checksums must come from the same function.
bool AssetPatchVerify(const void* data, uint32_t size, uint32_t targetId, int32_t crcRaw, int32_t crcExt) {
    const uint32_t raw = static_cast<uint32_t>(crcRaw);
    // The id as four bytes, lowest first, whatever the byte order of the machine: 0x12345678 gives
    // 78 56 34 12.
    uint8_t id[4] = {static_cast<uint8_t>(targetId), static_cast<uint8_t>(targetId >> 8),
                     static_cast<uint8_t>(targetId >> 16), static_cast<uint8_t>(targetId >> 24)};
    uint32_t (*crc)(uint32_t, const void*, uint32_t) = Crc32cCompute;
    if (Crc32cCompute(0, data, size) != raw) {
        // CRC-32C did not match, so the other function is tried; if it does not match either, the
        // data is refused.
        crc = CrcCompute;
        if (CrcCompute(0, data, size) != raw)
            return false;
    }
    // Goes on from the first checksum over the id bytes, so intact data meant for another id does
    // not match.
    return crc(raw, id, sizeof(id)) == static_cast<uint32_t>(crcExt);
}

uint32_t AssetDownloadAdvance() {
    Downloader& d = D();
    if (d.observer)
        d.observer();
    // Ended downloads go first: the budget they return, and the fallback of a failed patch, can be
    // used by StartQueued in the same call.
    AdvanceList(d.files);
    AdvanceList(d.patches);
    StartQueued();
    // 1 also means that no batch is left, because StartQueued either took a request from each one
    // or removed it.
    return d.files.empty() && d.patches.empty() && d.queue.empty() ? 1 : 0;
}

// Takes a reference, held until the batch runs out of requests, is removed or everything is
// cancelled. A batch may be listed only once.
void AssetDownloadAddBatch(IAssetDownloadBatch* batch) {
    Downloader& d = D();
    ASSERTMSG(std::find(d.batches.begin(), d.batches.end(), batch) == d.batches.end(),
              "m_batches.IndexOf(batch) == MAX_UNSIGNED");
    batch->AddRef();
    d.batches.push_back(batch);
}

// Only stops further requests from being taken; those already queued or running go on and still
// report to the batch. An unlisted batch is ignored.
void AssetDownloadRemoveBatch(IAssetDownloadBatch* batch) {
    Downloader& d = D();
    auto it = std::find(d.batches.begin(), d.batches.end(), batch);
    if (it == d.batches.end())
        return;
    d.batches.erase(it);
    batch->Release();
}

// Only queues; the download starts in a later StartQueued, when the budget allows. notify is
// referenced for as long as the node exists.
void AssetDownloadQueue(const AssetDownloadRequest& request, IAssetDownloadNotify* notify, bool front) {
    Downloader& d = D();
    notify->AddRef();
    if (front)
        d.queue.push_front({request, notify});
    else
        d.queue.push_back({request, notify});
    d[ASSET_METRIC_QUEUED] += 1;
}

// Affects later starts only: running downloads go on even if there are more of them than the new
// maximum.
void AssetDownloadSetLimits(bool single) {
    Downloader& d = D();
    d[ASSET_METRIC_MEMORY_CAPACITY] = ASSET_DOWNLOAD_CAPACITY;
    d[ASSET_METRIC_RUNNING_MAX] = single ? 1 : ASSET_DOWNLOAD_MAX_RUNNING;
}

uint64_t AssetDownloadGetMetric(uint32_t index) {
    ASSERT(index < ASSET_METRICS);
    return D()[index];
}

void AssetDownloadResetClock() {
    Downloader& d = D();
    d[ASSET_METRIC_CLOCK_START] = TimeGetMs();
    d[ASSET_METRIC_DRAIN_START] = 0;
    d.lastStart = TimeGetMs();
}

// Deletes archive entries that nothing refers to any more. An invalid manifest stops it, as
// lookups in it could not tell which entries are still wanted.
void AssetDownloadPrune(uint32_t minimumId, IFcDeps* keepTable) {
    if (!AssetManifestIsValid()) {
        LogPrintf(LOG_ERROR, "Manifest is invalid (has %u files)", AssetManifestGetCount());
        LogPrintf(LOG_ERROR, "Manifest is invalid.");
        return;
    }
    TFArray<ArchiveFileListRecord> entries;
    AssetArchiveEnumerate(&entries);
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        const ArchiveFileListRecord& entry = entries[i];
        const uint32_t baseId = entry.lowFileId;
        const uint32_t fileId = entry.highFileId;
        // An entry stays if its base id is below minimumId or known to the manifest, or, by the
        // next check, if keepTable lists this very file for the base.
        if (baseId < minimumId || AssetManifestGetInfo(baseId, nullptr, nullptr))
            continue;
        if (keepTable && keepTable->GetFileId(baseId) == fileId)
            continue;
        AssetArchiveDeleteFile(fileId, entry.stream);
        // The base id has an entry of its own only if it differs from the file id; otherwise the
        // call above has already covered it.
        if (baseId != fileId)
            AssetArchiveDeleteFile(baseId, entry.stream);
    }
}

// Queued requests are dropped without a callback. Running ones are only asked to stop: they stay
// listed, and report and return their budget when a later advance destroys them.
void AssetDownloadCancelAll() {
    Downloader& d = D();
    while (!d.queue.empty()) {
        IAssetDownloadNotify* notify = d.queue.front().notify;
        d.queue.pop_front();
        notify->Release();
    }
    d[ASSET_METRIC_QUEUED] = 0;
    for (CFileDownload* download : d.files)
        download->Cancel();
    for (CPatchDownload* download : d.patches)
        download->Cancel();
    // Gives up the references taken in AssetDownloadAddBatch; running downloads keep their batch
    // alive through their own.
    for (IAssetDownloadBatch* batch : d.batches)
        batch->Release();
    d.batches.clear();
}

// Cancels everything and advances the lists until they are empty or waitMs has passed. StartQueued
// is not called, so nothing new starts. After a timeout the remaining downloads stay listed, and
// later advances can still end them.
void AssetDownloadDrain(uint32_t waitMs) {
    Downloader& d = D();
    AssetDownloadCancelAll();
    d[ASSET_METRIC_DRAIN_START] = TimeGetMs();
    const uint32_t start = TimeGetMs();
    for (;;) {
        AdvanceList(d.files);
        AdvanceList(d.patches);
        // A failed patch's fallback is queued again: drop it too.
        AssetDownloadCancelAll();
        if (d.files.empty() && d.patches.empty() && d.queue.empty())
            return;
        if (TimeGetMs() - start > waitMs) {
            LogPrintf(LOG_ERROR, "Asset downloads did not end within %u ms", waitMs);
            return;
        }
        ThreadSleep(10);
    }
}

// The observer is called at the start of each AssetDownloadAdvance, but not from
// AssetDownloadDrain; null turns it off.
void AssetDownloadSetAdvanceObserver(void (*observer)()) {
    D().observer = observer;
}
