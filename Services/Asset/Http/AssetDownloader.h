#pragma once
// The asset downloader: fetches files in the background and stores them
// into the local archive, whole (in the archive's compressed form) or as a
// delta patch applied to the version the archive holds, verified against
// the response's checksums and compressed again. The client thread drives
// it once per frame with AssetDownloadAdvance; transfers run on the HTTP
// service's threads, apply, verify and compress on the CPU workers, reads
// and commits on the disk worker. A budget (128 MiB, 32 downloads) bounds
// what runs at once; a request larger than the whole budget runs alone.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

class IFcDeps;

// sourceId 0: a whole file; otherwise the version the archive holds.
struct AssetDownloadRequest {
    uint32_t baseId;
    uint32_t sourceId;
    uint32_t targetId;
    uint32_t size;
};
static_assert(sizeof(AssetDownloadRequest) == 16);

// fileId is the target file id, size the target size.
class IAssetDownloadNotify : public IRefCount {
public:
    virtual void OnDownloadProgress(uint32_t fileId, uint32_t bytes) = 0;
    virtual void OnDownloadComplete(uint32_t fileId, uint32_t size) = 0;
    virtual void OnDownloadFailed(uint32_t fileId, uint32_t size) = 0;
    virtual void OnDownloadCancelled(uint32_t fileId, uint32_t size) = 0;
};

class IAssetDownloadBatch : public IAssetDownloadNotify {
public:
    virtual bool IsDone() = 0;
    virtual bool HasFailed() = 0;
    // Each out pointer may be null.
    virtual void GetProgress(uint64_t* bytes, uint32_t* completed, uint32_t* total) = 0;
    // False, with a zeroed request, when none is left.
    virtual bool GetNextRequest(AssetDownloadRequest* request) = 0;
};

enum EAssetDownloadMetric : uint32_t {
    ASSET_METRIC_MEMORY_RESERVED = 0,
    ASSET_METRIC_MEMORY_CAPACITY = 1,
    ASSET_METRIC_MEMORY_PEAK = 2,
    ASSET_METRIC_CLOCK_START = 3,
    ASSET_METRIC_DRAIN_START = 4,
    ASSET_METRIC_RECEIVED = 5,
    ASSET_METRIC_RECEIVED_FILE = 6,
    ASSET_METRIC_RECEIVED_PATCH = 7,
    ASSET_METRIC_PATCH_SOURCE_READ = 8,
    ASSET_METRIC_STORED = 9,
    ASSET_METRIC_STORED_FILE = 10,
    ASSET_METRIC_STORED_PATCH = 11,
    ASSET_METRIC_COMMITTED = 12,
    ASSET_METRIC_COMMITTED_FILE = 13,
    ASSET_METRIC_COMMITTED_PATCH = 14,
    ASSET_METRIC_UNUSED = 15,
    ASSET_METRIC_QUEUED = 16,
    ASSET_METRIC_RUNNING = 17,
    ASSET_METRIC_RUNNING_MAX = 18,
    ASSET_METRIC_RUNNING_PEAK = 19,
    ASSET_METRIC_FILES_COMMITTED = 20,
    ASSET_METRIC_PATCHES_DONE = 21,
    ASSET_METRIC_PATCHES_FAILED = 22,
    ASSET_METRICS = 23,
};

constexpr uint64_t ASSET_DOWNLOAD_CAPACITY = 134217728;
constexpr uint32_t ASSET_DOWNLOAD_MAX_RUNNING = 32;
constexpr uint32_t ASSET_DOWNLOAD_FILE_TRIES = 5;

// 1 when no download runs and none waits.
uint32_t AssetDownloadAdvance();
void AssetDownloadAddBatch(IAssetDownloadBatch* batch);
void AssetDownloadRemoveBatch(IAssetDownloadBatch* batch);
// Queues a request at the tail (or the head) with a reference to notify.
void AssetDownloadQueue(const AssetDownloadRequest& request, IAssetDownloadNotify* notify, bool front);
// The budget: 128 MiB and 32 downloads, or one download when single.
void AssetDownloadSetLimits(bool single);
uint64_t AssetDownloadGetMetric(uint32_t index);
void AssetDownloadResetClock();
// Deletes archive files at or above minimumId whose base id the manifest
// does not know, except those keepTable (may be null) names.
void AssetDownloadPrune(uint32_t minimumId, IFcDeps* keepTable);
// Withdraws everything; each cancelled download reports once.
void AssetDownloadCancelAll();
// Cancels everything and advances until nothing is left (at most waitMs).
void AssetDownloadDrain(uint32_t waitMs = 30000);
// A test's observer of AssetDownloadAdvance (null: none).
void AssetDownloadSetAdvanceObserver(void (*observer)());

// The check of a patch result: CRC-32C of the data equal to crcRaw selects
// Castagnoli, else CRC-32 (IEEE) must equal it; crcExt must be that CRC
// continued from crcRaw over the target id's four little-endian bytes.
bool AssetPatchVerify(const void* data, uint32_t size, uint32_t targetId, int32_t crcRaw, int32_t crcExt);
