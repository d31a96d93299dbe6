/*
 * Turns a loaded dependency table into download requests, a slice of entries per call.
 * AssetDepsOpen starts a load into a buffer that the loader then owns; Process polls that load,
 * parses the table once and checks its entries; CreateBatch moves what was collected into a batch,
 * which hands requests out one by one and counts the callbacks. Reference counts and counters are
 * plain integers without a lock, so a loader or batch belongs to one thread at a time.
 */
#include "Services/Asset/Http/AssetDeps.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Asset/Archive/AssetArchive.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/Http/AssetManifest.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileDeps/FileDeps.h"

#include <vector>

namespace {

// One flag for the whole process; Process reads it anew on each call, so a change affects the
// entries a running loader has yet to examine.
bool s_patchesDisabled;

class CDependencyBatch final : public IAssetDownloadBatch {
public:
    CDependencyBatch(std::vector<AssetDownloadRequest> requests, bool failed)
        : m_requests(std::move(requests)), m_failed(failed) {}

    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (!--m_refCount)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // bytes is the amount since the previous report, so the reports are summed.
    void OnDownloadProgress(uint32_t, uint32_t bytes) override { m_bytes += bytes; }
    void OnDownloadComplete(uint32_t, uint32_t) override { ++m_completed; }
    // Failure is sticky: nothing resets m_failed, and m_completed is left alone.
    void OnDownloadFailed(uint32_t, uint32_t) override { m_failed = true; }
    void OnDownloadCancelled(uint32_t, uint32_t) override { m_failed = true; }

    // Only completions count here, so a caller has to ask HasFailed as well. A batch without
    // requests is done from the start, since 0 >= 0.
    bool IsDone() override { return m_completed >= m_requests.size(); }
    bool HasFailed() override { return m_failed; }
    void GetProgress(uint64_t* bytes, uint32_t* completed, uint32_t* total) override {
        if (bytes)
            *bytes = m_bytes;
        if (completed)
            *completed = m_completed;
        if (total)
            *total = static_cast<uint32_t>(m_requests.size());
    }
    // Each request is handed out once; past the end the output is zeroed and the cursor stays
    // where it is.
    bool GetNextRequest(AssetDownloadRequest* request) override {
        if (m_cursor >= m_requests.size()) {
            *request = {};
            return false;
        }
        *request = m_requests[m_cursor++];
        return true;
    }

private:
    ~CDependencyBatch() override = default;

    uint32_t m_refCount = 1;
    std::vector<AssetDownloadRequest> m_requests;
    size_t m_cursor = 0;
    uint64_t m_bytes = 0;
    uint32_t m_completed = 0;
    bool m_failed;
};

class CDependencyLoader final : public IDependencyLoader {
public:
    CDependencyLoader(IAssetHandle* handle, void* buffer) : m_handle(handle), m_buffer(buffer) {
        m_requests.reserve(1024);
    }

    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (!--m_refCount)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    uint32_t Process() override {
        if (m_done)
            return 1;
        if (!m_handle->IsReady())
            return 0;
        // The table is parsed on the first call after the load has ended; later calls go straight
        // on from m_next.
        if (!m_table) {
            if (m_handle->HasFailed())
                return Failed("Failed to load dependency-table.");
            IFcDeps* table = nullptr;
            const uint32_t error = FileDepsLoad(m_handle->GetSize(), m_buffer, &table);
            // Stored before the error is looked at, so the destructor deletes whatever the parser
            // handed back.
            m_table = table;
            if (error) {
                LogPrintf(LOG_ERROR, "Failed to parse dependency-table: error %u", error);
                return Failed("Failed to parse dependency-table");
            }
            TFArray<FileDepPair> pairs;
            m_table->GetAllFiles(&pairs);
            m_entries.assign(pairs.Ptr(), pairs.Ptr() + pairs.Count());
        }
        const bool patches = !s_patchesDisabled;
        // Skipped entries count towards the limit too: 2500 entries take calls of 1000, 1000 and
        // 500, and the last one returns 1.
        for (uint32_t n = 0; n < ASSET_DEPS_ENTRIES_PER_PROCESS && m_next < m_entries.size(); ++n, ++m_next) {
            const FileDepPair& entry = m_entries[m_next];
            AssetInfo info{};
            uint32_t downloaded = 0;
            if (!AssetManifestGetInfo(entry.fileId, &info, &downloaded)) {
                LogPrintf(LOG_ERROR, "Manifest is missing information for file 0x%08x:0x%08x", entry.baseId,
                          entry.fileId);
                return Failed("Manifest is missing information");
            }
            if (downloaded)
                continue;
            uint32_t held = 0;
            // With patches disabled the archive is not asked and held stays 0, so even a version
            // it already holds is requested whole unless the manifest marks it downloaded.
            if (patches && !AssetArchiveGetCurrentVersion(entry.baseId, &held))
                held = 0;
            // A patch only leads from an older version to a newer one. For file 201005, a held
            // 201009 becomes 0 (whole file), while a held 201003 stays as the patch source.
            if (held > entry.fileId)
                held = 0;
            if (held == entry.fileId)
                continue;
            m_requests.push_back({entry.baseId, held, entry.fileId, static_cast<uint32_t>(info.bytes)});
        }
        if (m_next >= m_entries.size())
            m_done = true;
        return m_done ? 1 : 0;
    }

    IAssetDownloadBatch* CreateBatch() override {
        // The swap empties the loader's list, so the next batch holds only what later Process
        // calls add.
        std::vector<AssetDownloadRequest> requests;
        requests.swap(m_requests);
        return new CDependencyBatch(std::move(requests), m_failed);
    }

    bool HasFailed() override { return m_failed; }

private:
    ~CDependencyLoader() override {
        // The load writes into the buffer until it has ended.
        while (!m_handle->IsReady() && !m_handle->Cancel())
            ThreadSleep(10);
        MemFree(m_buffer);
        m_handle->Release();
        delete m_table;
    }

    // Ends the loader for good: the collected requests are dropped, so a batch made afterwards is
    // empty and marked failed. Returns 1 for Process to pass on.
    uint32_t Failed(const char* text) {
        LogPrintf(LOG_ERROR, "%s", text);
        m_failed = true;
        m_done = true;
        m_requests.clear();
        return 1;
    }

    uint32_t m_refCount = 1;
    IAssetHandle* m_handle;
    void* m_buffer;
    IFcDeps* m_table = nullptr;
    std::vector<FileDepPair> m_entries;
    size_t m_next = 0;
    std::vector<AssetDownloadRequest> m_requests;
    bool m_failed = false;
    bool m_done = false;
};

}  // namespace

bool AssetDepsOpen(uint32_t fileId, IDependencyLoader** outLoader) {
    ASSERTMSG(outLoader, "outLoader");
    *outLoader = nullptr;
    wchar path[FILE_ID_PATH_CHARS] = {};
    AssetInfo info{};
    // The load and the parser take a 32-bit size, so a larger file is refused here.
    if (!FileMakeIdPath(fileId, path) || !AssetGetInfo(path, &info) || info.bytes > UINT32_MAX) {
        LogPrintf(LOG_ERROR, "Failed to open dependency-table.");
        return false;
    }
    const uint32_t size = static_cast<uint32_t>(info.bytes);
    // An empty file still asks for one byte, which avoids a zero-sized allocation.
    void* buffer = MEM_ALLOC(MEM_ARENA_DEFAULT, size ? size : 1, MEM_CATEGORY_SERVICES);
    IAssetHandle* handle = nullptr;
    // The load writes into buffer from here on; both handle and buffer pass to the loader, whose
    // destructor gives them up.
    AssetLoad(path, size, buffer, nullptr, &handle);
    ASSERT(handle);
    *outLoader = new CDependencyLoader(handle, buffer);
    return true;
}

IAssetDownloadBatch* AssetDepsCreateBatch(const AssetDownloadRequest* requests, uint32_t count) {
    return new CDependencyBatch(std::vector<AssetDownloadRequest>(requests, requests + count), false);
}

void AssetDepsDisablePatches() {
    s_patchesDisabled = true;
}

void AssetDepsEnablePatches() {
    s_patchesDisabled = false;
}

bool AssetDepsPatchesDisabled() {
    return s_patchesDisabled;
}
