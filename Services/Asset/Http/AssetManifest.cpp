/*
 * Turns the server's flat table into a packfile and answers lookups from the one packfile that is
 * loaded. Data goes from AssetManifestCreate through AssetManifestWrite to AssetManifestLoad,
 * which keeps the chunk locked and reads the records in place instead of copying them. The loaded
 * state sits behind one lock, taken exclusively to load or reset and shared to look up, and also
 * shared to set a downloaded flag, since the flags are atomic. Before a load the manifest is empty
 * and ids count as unknown.
 */
#include "Services/Asset/Http/AssetManifest.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Packfile/PackTypes.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace {

struct __attribute__((packed)) PackAssetManifestV0 {
    uint32_t buildId;
    PackArray<AssetManifestRecord> records;
};

const PackTypeDef PACK_ASSET_MANIFEST_RECORD_V0[] = {
    {PACK_DEF_DWORD, "baseId", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "fileId", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "size", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackAssetManifestRecordV0", nullptr, 12, nullptr},
};
const PackTypeDef PACK_ASSET_MANIFEST_V0[] = {
    {PACK_DEF_DWORD, "buildId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "records", PACK_ASSET_MANIFEST_RECORD_V0, 0, nullptr},
    {PACK_DEF_END, "PackAssetManifestV0", nullptr, 12, nullptr},
};
const PackFilterVersion MANIFEST_VERSIONS[] = {{PACK_ASSET_MANIFEST_V0, nullptr, 0}};
const PackFilterRow MANIFEST_ROW = {ASSET_MANIFEST_CHUNK, 1, MANIFEST_VERSIONS};

// The record table and the id index are fixed between loads; the flags are
// whole words set to 1 from any thread.
struct Manifest {
    std::shared_mutex lock;
    NPackFile::CPackFile* packfile = nullptr;
    // Points into the packfile's locked chunk, so it is good only while the packfile stays held
    // and locked.
    const AssetManifestRecord* records = nullptr;
    uint32_t count = 0;
    std::unordered_map<uint32_t, uint32_t> index;  // id → record index
    std::unique_ptr<std::atomic<uint32_t>[]> downloaded;
};

Manifest& M() {
    static Manifest s_manifest;
    return s_manifest;
}

// The caller holds the lock exclusively. A non-null packfile means its chunk is locked, as
// AssetManifestLoad stores it after LockChunk has succeeded; the unlock comes before Release,
// which may free the packfile.
void ClearLocked(Manifest& m) {
    if (m.packfile) {
        m.packfile->UnlockChunk(ASSET_MANIFEST_CHUNK);
        m.packfile->Release();
    }
    m.packfile = nullptr;
    m.records = nullptr;
    m.count = 0;
    m.index.clear();
    m.downloaded.reset();
}

// The record index of an id, or -1.
int64_t FindLocked(const Manifest& m, uint32_t id) {
    const auto found = m.index.find(id);
    return found == m.index.end() ? int64_t(-1) : int64_t(found->second);
}

}  // namespace

NPackFile::CPackFile* AssetManifestCreate(const void* data, uint32_t bytes, uint32_t buildId) {
    if (!data || bytes < 4)
        return nullptr;
    uint32_t count;
    // Copied, as the bytes may not be aligned for a 32-bit read.
    memcpy(&count, data, sizeof(count));
    if (count <= ASSET_MANIFEST_MIN_RECORDS) {
        LogPrintf(LOG_ERROR, "Manifest is smaller than expected (%u files)", count);
        return nullptr;
    }
    // In 64 bits: a crafted count must not wrap past the check.
    if (4 + 12 * uint64_t(count) > bytes) {
        LogPrintf(LOG_ERROR, "Invalid manifest [bytes: %u; records: %u]", bytes, count);
        return nullptr;
    }
    std::vector<AssetManifestRecord> records(count);
    memcpy(records.data(), static_cast<const uint8_t*>(data) + 4, size_t(count) * sizeof(AssetManifestRecord));
    return AssetManifestWrite(records.data(), count, buildId);
}

NPackFile::CPackFile* AssetManifestWrite(const AssetManifestRecord* records, uint32_t count, uint32_t buildId) {
    PackAssetManifestV0 root;
    root.buildId = buildId;
    root.records = {count, const_cast<AssetManifestRecord*>(records)};
    NPackFile::CPackFile* packfile = PackFileCreate(ASSET_MANIFEST_TYPE);
    if (!packfile->WriteChunk(ASSET_MANIFEST_CHUNK, 0, PACK_ASSET_MANIFEST_V0, &root)) {
        LogPrintf(LOG_ERROR, "Manifest: the records could not be written (%u records)", count);
        packfile->Release();
        return nullptr;
    }
    return packfile;
}

bool AssetManifestLoad(NPackFile::CPackFile* packfile) {
    Manifest& m = M();
    std::unique_lock<std::shared_mutex> lock(m.lock);
    // The old manifest goes first, so a failed load leaves an empty one. When the same packfile is
    // loaded again, this drops the manifest's reference to it, so the caller must hold its own.
    ClearLocked(m);
    if (!packfile)
        return false;
    packfile->ApplyFilters(1, &MANIFEST_ROW, nullptr);
    const auto* root = static_cast<const PackAssetManifestV0*>(packfile->LockChunk(ASSET_MANIFEST_CHUNK, 0, nullptr));
    if (!root) {
        LogPrintf(LOG_ERROR, "Manifest: the packfile has no readable manifest chunk");
        return false;
    }
    packfile->AddRef();
    m.packfile = packfile;
    m.records = root->records.data;
    m.count = root->records.data ? root->records.count : 0;
    // At least one element, even with no records. The loop below gives the flags their first
    // value, which default-initialised atomics lack before C++20.
    m.downloaded.reset(new std::atomic<uint32_t>[m.count ? m.count : 1]);
    for (uint32_t i = 0; i < m.count; ++i)
        m.downloaded[i] = 0;
    m.index.reserve(size_t(m.count) * 2);
    for (uint32_t i = 0; i < m.count; ++i) {
        // By value: the records are unaligned in the chunk.
        const uint32_t baseId = m.records[i].baseId;
        const uint32_t fileId = m.records[i].fileId;
        // A later record takes over an id already present: with {7000, 7001, 1} and {7500, 7001,
        // 2}, id 7001 finds the second and 7000 still finds the first. A record whose two ids are
        // equal adds one entry.
        m.index[baseId] = i;
        m.index[fileId] = i;
    }
    return true;
}

void AssetManifestReset() {
    Manifest& m = M();
    std::unique_lock<std::shared_mutex> lock(m.lock);
    ClearLocked(m);
}

uint32_t AssetManifestGetBuildId(NPackFile::CPackFile* packfile) {
    if (!packfile)
        return 0;
    packfile->ApplyFilters(1, &MANIFEST_ROW, nullptr);
    const auto* root = static_cast<const PackAssetManifestV0*>(packfile->LockChunk(ASSET_MANIFEST_CHUNK, 0, nullptr));
    if (!root)
        return 0;
    // Read before the unlock, after which root may no longer be used.
    const uint32_t buildId = root->buildId;
    packfile->UnlockChunk(ASSET_MANIFEST_CHUNK);
    return buildId;
}

bool AssetManifestGetInfo(uint32_t id, AssetInfo* info, uint32_t* downloaded) {
    Manifest& m = M();
    std::shared_lock<std::shared_mutex> lock(m.lock);
    const int64_t index = FindLocked(m, id);
    if (info)
        info->bytes = index < 0 ? 0 : m.records[index].size;
    if (downloaded)
        *downloaded = index < 0 ? 0 : m.downloaded[index].load();
    return index >= 0;
}

bool AssetManifestResolve(uint32_t id, uint32_t* current) {
    Manifest& m = M();
    std::shared_lock<std::shared_mutex> lock(m.lock);
    const int64_t index = FindLocked(m, id);
    if (current)
        *current = index < 0 ? id : m.records[index].fileId;
    return index >= 0;
}

void AssetManifestMarkDownloaded(uint32_t id) {
    Manifest& m = M();
    std::shared_lock<std::shared_mutex> lock(m.lock);
    const int64_t index = FindLocked(m, id);
    // For {5000, 5007, 100}, id 5000 finds the record but is not its file id, so having the base
    // version does not count as having the current one. The shared lock is enough, since the flag
    // is atomic and the array is replaced only under the exclusive lock.
    if (index >= 0 && m.records[index].fileId == id) {
        ASSERT(uint64_t(index) < m.count);
        m.downloaded[index] = 1;
    }
}

uint32_t AssetManifestGetCount() {
    Manifest& m = M();
    std::shared_lock<std::shared_mutex> lock(m.lock);
    return m.count;
}

bool AssetManifestIsValid() {
    Manifest& m = M();
    std::shared_lock<std::shared_mutex> lock(m.lock);
    // Both are checked because records can share ids, so a high record count alone does not prove
    // that many files are known.
    return m.count > ASSET_MANIFEST_VALID_RECORDS && m.index.size() > ASSET_MANIFEST_VALID_RECORDS;
}

AssetManifestRecord AssetManifestGetRecord(uint32_t index) {
    Manifest& m = M();
    std::shared_lock<std::shared_mutex> lock(m.lock);
    ASSERT(index < m.count);
    // Returned as a copy: a reference could dangle once the lock is released and another load
    // clears the manifest.
    return m.records[index];
}
