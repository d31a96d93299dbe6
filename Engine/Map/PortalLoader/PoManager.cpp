/*
 * Loads the portals of the current map and steps them each frame. The first Update after opening
 * asks for the map's manifest file; once that is ready, a later step turns its entries into
 * portals, which share one pack file per file name. Unload takes everything down and arms the next
 * Update to start again. Portals draw on a common budget of model requests, which the manager
 * counts.
 */
#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/PortalLoader/PoPortal.h"
#include "Engine/Model/ModelFile.h"
#include "Services/Asset/Asset.h"

namespace PortalLoader {

namespace {

constexpr uint32_t PORTAL_DICTIONARY_CAPACITY = 8;
constexpr uint32_t PORTAL_ARRAY_GROW_STEP = 64;

// Member kinds of the manifest's declarations.
constexpr uint32_t PORTAL_DEF_U32 = 10;
constexpr uint32_t PORTAL_DEF_FLOAT = 12;
constexpr uint32_t PORTAL_DEF_FLOAT3 = 14;

// The end row carries the record size: 4 + 4 + 12 + 4 = 24 bytes. ReadManifest reads the chunk
// straight through the matching structs, so rows, sizes and structs have to change together.
constexpr PackTypeDef PORTAL_MANIFEST_ENTRY_V0[] = {
    {PORTAL_DEF_U32, "fileIndex", nullptr, 0, nullptr},
    {PORTAL_DEF_U32, "portalKey", nullptr, 0, nullptr},
    {PORTAL_DEF_FLOAT3, "centre", nullptr, 0, nullptr},
    {PORTAL_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_END, "PortalManifestEntryV0", nullptr, 24, nullptr},
};
constexpr PackTypeDef PORTAL_MANIFEST_GROUP_V0[] = {
    {PACK_DEF_ARRAY, "portals", PORTAL_MANIFEST_ENTRY_V0, 0, nullptr},
    {PACK_DEF_END, "PortalManifestGroupV0", nullptr, 8, nullptr},
};
constexpr PackTypeDef PORTAL_MANIFEST_V0[] = {
    {PACK_DEF_ARRAY, "groups", PORTAL_MANIFEST_GROUP_V0, 0, nullptr},
    {PACK_DEF_END, "PortalManifestV0", nullptr, 8, nullptr},
};
// The position in this list is the version number, and ReadManifest asks for the last one.
constexpr PackFilterVersion PORTAL_MANIFEST_VERSIONS[] = {
    {PORTAL_MANIFEST_V0, nullptr, 0},
};

// Loads are answered on the client thread through the asset pump.
void WaitUntilReady(NPackFile::CPackFile* packFile) {
    // There is no time limit. Without the pump inside the loop, the answer could not arrive on
    // this thread and the wait would never end.
    while (!packFile->IsReady())
        AssetPumpNotifications();
}

}  // namespace

const PackFilterRow PORTAL_MANIFEST_FILTER = {PORTAL_CHUNK_MANIFEST, arrsize(PORTAL_MANIFEST_VERSIONS),
                                              PORTAL_MANIFEST_VERSIONS};

// The query is kept but not deleted here, so it must outlive the manager.
CPortalManager::CPortalManager(IPortalQuery* query)
    : m_packFiles(PORTAL_DICTIONARY_CAPACITY, MEM_ARENA_DEFAULT), m_query(query) {
    ASSERT(query);
    m_portals.SetGrowStep(PORTAL_ARRAY_GROW_STEP);
    // The portals keep pooled model names for the manager's whole life.
    MapFileTableAcquire();
}

CPortalManager::~CPortalManager() {
    // Portals have to go while the file table is still held, since their model names live in it.
    Unload();
    m_portals.Free();
    MapFileTableRelease();
}

uint32_t CPortalManager::RequestModel(const wchar* fileName) {
    // Allows at most the limit less one: with a limit of 10, nine requests may be open and the
    // tenth gets 0. A refused request must not be released later.
    if (m_modelCache + 1 >= PORTAL_MODEL_CACHE_LIMIT)
        return 0;
    ModelFileRequest(fileName, PORTAL_MEM_CATEGORY_MODELS);
    ++m_modelCache;
    return 1;
}

void CPortalManager::ReleaseModel(const wchar* fileName) {
    ASSERTMSG(m_modelCache > 0, "m_modelCache > 0");
    ModelFileRelease(fileName);
    // Unload does not reset this count, so a grant that is never released shrinks the budget for
    // good.
    --m_modelCache;
}

// Needs a manifest that has finished loading, and always gives it up at the end, even when the
// chunk is absent.
void CPortalManager::ReadManifest() {
    m_manifest->ApplyFilters(1, &PORTAL_MANIFEST_FILTER, nullptr);
    const uint32_t version = PORTAL_MANIFEST_FILTER.versionCount - 1;
    uint32_t bytes = 0;
    const auto* root =
        static_cast<const PortalManifest*>(m_manifest->LockChunk(PORTAL_CHUNK_MANIFEST, version, &bytes));
    if (root) {
        const CChunkRange range(root, bytes);
        // The order matters: the groups field may be read only once the root record is known to
        // fit in the chunk.
        bool valid = range.Holds(root, sizeof(*root)) && range.HoldsArray(root->groups);
        const uint32_t groupCount = valid ? root->groups.count : 0;
        for (uint32_t i = 0; i < groupCount; ++i) {
            const PortalManifestGroup& group = root->groups.data[i];
            if (!range.HoldsArray(group.portals)) {
                // A bad group is skipped while the others still load; the flag leads to a single
                // log line at the end.
                valid = false;
                continue;
            }
            for (uint32_t j = 0; j < group.portals.count; ++j) {
                const PortalManifestEntry& entry = group.portals.data[j];
                const uint32_t fileIndex = entry.fileIndex;
                const wchar* fileName = m_query->GetPortalManifest(fileIndex);
                if (!fileName) {
                    LogPrintf(LOG_ERROR, "PortalLoader: no portal manifest for map %u", fileIndex);
                    continue;
                }
                const uint32_t hash = StrHashI(fileName);
                NPackFile::CPackFile* packFile = nullptr;
                // Entries for the same file share one load. A file that could not be opened is not
                // stored, so the next entry naming it tries again.
                if (NPackFile::CPackFile** found = m_packFiles.Find(hash)) {
                    packFile = *found;
                } else {
                    packFile = PackFileLoadAsync(fileName, 0, MEM_ARENA_DEFAULT, PORTAL_MEM_CATEGORY_MODELS, nullptr);
                    if (!packFile) {
                        LogPrintf(LOG_ERROR, u"PortalLoader: cannot open portal file '%s'", fileName);
                        continue;
                    }
                    m_packFiles.Set(hash, packFile);
                }
                const float centre[3] = {entry.centre[0], entry.centre[1], entry.centre[2]};
                // The pack file may still be loading when the portal receives it.
                CPortal* portal = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CPortal)(
                    this, centre, entry.radius, packFile, entry.portalKey, fileIndex);
                m_portals.Add(portal);
            }
        }
        if (!valid)
            LogPrintf(LOG_ERROR, "PortalLoader: malformed portal manifest");
        // Root, groups and entries point into the locked chunk, so this has to follow the last
        // read of them.
        m_manifest->UnlockChunk(PORTAL_CHUNK_MANIFEST);
    }
    m_manifest->Release();
    m_manifest = nullptr;
}

void CPortalManager::Update(const Vec3& position, float seconds) {
    // One try per opening: m_open is cleared even when there is no current map or no file name,
    // and only Unload sets it again.
    if (!m_manifest && m_open) {
        uint32_t mapId = 0;
        if (m_query->GetCurrentMapId(&mapId)) {
            if (const wchar* fileName = m_query->GetPortalManifest(mapId))
                m_manifest = PackFileLoadAsync(fileName, 0, MEM_ARENA_DEFAULT, PORTAL_MEM_CATEGORY_MODELS, nullptr);
        }
        m_open = 0;
    }
    if (m_manifest && m_manifest->IsReady())
        ReadManifest();
    // Portals created just above get their first step in this same call.
    for (CPortal* portal : m_portals)
        portal->Update(position, seconds);
}

void CPortalManager::Unload() {
    if (m_manifest) {
        // A load still under way is finished before its file is released.
        WaitUntilReady(m_manifest);
        m_manifest->Release();
        m_manifest = nullptr;
    }
    // Portals were given pack file pointers, so they are deleted before the files are released
    // below.
    for (CPortal* portal : m_portals)
        MemDelete(portal);
    m_portals.Truncate(0);
    for (auto& slot : m_packFiles) {
        WaitUntilReady(slot.value);
        slot.value->Release();
    }
    m_packFiles.Clear();
    m_open = 1;
}

}  // namespace PortalLoader

// Takes a non-null query. No pack file is requested until the first Update.
PortalLoader::IPortalLoader* PortalLoaderCreate(PortalLoader::IPortalQuery* query) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, PortalLoader::CPortalManager)(query);
}
