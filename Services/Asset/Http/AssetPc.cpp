/*
 * Chooses between the local archive and the asset server for asset requests. AssetPcInitialize
 * registers PcGetInfo, PcLoad and PcWrite with the front end; PcLoad wraps a request in a
 * reference-counted record whose Start picks the source, and whose callbacks move a failed archive
 * read to the server or store fetched bytes. Start and PcGetInfo share IsStreamable, which reads
 * the boundary set by AssetPcSetArchive. AssetPcMarkArchived lists the archive's entries, so the
 * archive has to be handed over first.
 */
#include "Services/Asset/Http/AssetPc.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Platform.h"
#include "Services/Asset/Archive/AssetArchive.h"
#include "Services/Asset/Http/AssetHttp.h"
#include "Services/Asset/Http/AssetManifest.h"
#include "Services/Asset/Local/AssetLocal.h"
#include "Services/File3/FileArchive.h"
#include "Services/HttpRequest/HttpRequest.h"

namespace {

enum EPcSource : uint32_t {
    PC_SOURCE_ARCHIVE = 1,
    PC_SOURCE_HTTP = 2,
    PC_SOURCE_UNDECIDED = 3,
};

volatile uint32_t s_boundary;

// Streamed files come from the asset server; offline (no server) every
// file comes from the local archive.
bool IsStreamable(uint32_t fileId, uint32_t stream) {
    // The comparison is strict: with a boundary of 0xFFF, id 0xFFF stays with the archive and
    // 0x1000 is the first that may stream.
    return stream == 0 && fileId > s_boundary && AssetHttpIsConfigured();
}

void HttpShutdown() {
    HttpRequestFailAll();
}

}  // namespace

namespace Asset {

class CAssetPcHandle final : public CLoadRecord {
public:
    CAssetPcHandle(uint32_t size, void* buffer, IAssetLoadNotify* notify) : CLoadRecord(size, buffer, notify) {}

    void Start(const wchar* path) {
        uint32_t stream = 0;
        m_requestedId = FileConvertPathToId(path, &stream);
        if (!m_requestedId) {
            LogPrintf(LOG_ERROR, u"File-load issue failed: %s is no file-id path", path);
            Fail();
            return;
        }
        m_stream = static_cast<uint8_t>(stream);
        uint32_t downloaded = 0;
        AssetManifestGetInfo(m_requestedId, nullptr, &downloaded);
        AssetManifestResolve(m_requestedId, &m_currentId);
        // The requested id decides the source, but the current id is what gets loaded. m_source is
        // set before the load is issued because both callbacks branch on it.
        if (!downloaded && IsStreamable(m_requestedId, m_stream)) {
            m_source = PC_SOURCE_HTTP;
            AssetHttpLoadId(m_currentId, this);
        } else {
            m_source = PC_SOURCE_ARCHIVE;
            AssetArchiveLoad(m_currentId, m_stream, this);
        }
    }

    void OnLoadFailed(const wchar* path) override {
        // A file missing or damaged in the archive is fetched from the
        // server; the server has only the main streams.
        if (m_source == PC_SOURCE_ARCHIVE && m_stream == 0 && AssetHttpIsConfigured()) {
            // Changing the source first limits the fallback to one: if the server fails too, the
            // condition above is false and the load ends in Fail.
            m_source = PC_SOURCE_HTTP;
            AssetHttpLoadId(m_currentId, this);
            return;
        }
        if (m_currentId)
            LogPrintf(LOG_ERROR, "Failed to load file 0x%08x[%u]", m_currentId, m_stream);
        else
            LogPrintf(LOG_ERROR, u"Failed to load file %s", path ? path : u"");
        Fail();
    }

    void OnLoadSucceeded() override {
        if (m_source != PC_SOURCE_HTTP)
            return;
        // The file is marked only once it is stored, so after a failed store the next load does
        // not look for it in the archive. A failed store is logged and does not fail the load.
        if (AssetArchiveStoreFile(m_requestedId, m_currentId, GetSize(), GetData()))
            AssetManifestMarkDownloaded(m_currentId);
        else
            LogPrintf(LOG_ERROR, "Asset: 0x%08x could not be stored into the archive", m_currentId);
    }

private:
    ~CAssetPcHandle() override = default;

    uint32_t m_source = PC_SOURCE_UNDECIDED;
    uint32_t m_requestedId = 0;
    uint32_t m_currentId = 0;
    uint8_t m_stream = 0;
};

}  // namespace Asset

namespace {

bool PcGetInfo(const wchar* path, AssetInfo* info) {
    if (info)
        info->bytes = 0;
    uint32_t stream = 0;
    const FileId fileId = FileConvertPathToId(path, &stream);
    if (!fileId)
        return false;
    // The downloaded flag plays no part here: a streamable file takes its size from the manifest
    // even when its load will read the archive.
    if (IsStreamable(fileId, stream))
        return AssetManifestGetInfo(fileId, info, nullptr);
    return AssetArchiveGetInfo(fileId, stream, info);
}

void PcLoad(const wchar* path, uint32_t size, void* buffer, IAssetLoadNotify* notify, IAssetHandle** outHandle) {
    auto* handle = new Asset::CAssetPcHandle(size, buffer, notify);
    // This reference keeps the record alive until Start returns, even if the load ends inside it.
    // The caller's own reference is added and handed out before Start, and the caller has to
    // release it.
    handle->AddRef();
    if (outHandle) {
        handle->AddRef();
        *outHandle = handle;
    }
    handle->Start(path);
    handle->Release();
}

bool PcWrite(const wchar* path, uint32_t size, const void* data) {
    if (FileConvertPathToId(path, nullptr))
        return AssetArchiveWrite(path, size, data);
    return AssetLocalWrite(path, size, data);
}

}  // namespace

void AssetPcInitialize(const wchar* host, uint32_t buildId, uint32_t programId) {
    AssetInitialize();
    AssetSetBackend(PcGetInfo, PcLoad, PcWrite);
    if (host && host[0]) {
        // Keeps a repeated initialization from registering the shutdown callback twice.
        static bool s_shutdownAdded = false;
        if (AssetHttpInitialize(host, buildId, programId) && !s_shutdownAdded) {
            s_shutdownAdded = true;
            PlatformAddShutdownCallback(HttpShutdown);
        }
    } else {
        AssetHttpSetServer(u"", buildId, programId);
    }
}

void AssetPcSetArchive(IArchive* archive, uint32_t boundary) {
    AssetArchiveSetArchive(archive);
    s_boundary = boundary;
}

void AssetPcMarkArchived() {
    TFArray<ArchiveFileListRecord> entries;
    AssetArchiveEnumerate(&entries);
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        const ArchiveFileListRecord& entry = entries[i];
        if (entry.stream != 0)
            continue;
        AssetManifestMarkDownloaded(entry.lowFileId);
        if (entry.highFileId != entry.lowFileId)
            AssetManifestMarkDownloaded(entry.highFileId);
    }
}
