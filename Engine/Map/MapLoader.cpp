/*
 * Drives a map load as a state machine that the caller advances with Update. The constructor
 * checks the file and starts one asynchronous read; after that, each working state has one step
 * function, which sets the next state or failure. The file's bytes pass from a raw buffer to the
 * packfile, the modules are created from that packfile, and the map holding them belongs to the
 * loader until TakeMap hands it over. A failed loader stays failed and still has to be released.
 */
#include "Engine/Map/MapLoader.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapData.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackFile.h"

namespace NMap {

namespace {

// Map files are read whole into memory.
constexpr uint64_t MAP_FILE_MAX_BYTES = 0x7FFFFFFF;

class CMapLoader final : public IMapLoader {
public:
    CMapLoader(const wchar* fileName, uint32_t mapType, CIGrScene* scene, const RectF& rect,
               const CModuleRegistry* registry);
    ~CMapLoader() override;

    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            MemDelete(this);
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    uint32_t Update(uint32_t milliseconds) override;
    uint32_t GetState() override { return m_state; }
    float GetProgress() override;
    CMap* TakeMap() override;

private:
    void Fail(const char* why);
    void ReadStep();
    void MapStep();
    void ModuleStep();
    const TFArray<MapModuleInfo>& Modules() const { return m_registry->List(m_mapType); }

    RefCount m_refCount;
    wchar m_fileName[MAP_LOADER_NAME_CHARS];
    IAssetHandle* m_read = nullptr;
    uint8_t* m_buffer = nullptr;  // the file's bytes until the packfile owns them
    NPackFile::CPackFile* m_packfile = nullptr;
    CMap* m_map = nullptr;
    uint32_t m_mapType;
    uint32_t m_fileMode = MAP_FILE_MODE_UNKNOWN;
    CIGrScene* m_scene;
    uint32_t m_state = MAP_LOADER_CONSTRUCTED;
    RectF m_rect;
    // Moved on before the module's creation is tried, so it also counts entries passed over and
    // one that failed.
    uint32_t m_nextModule = 0;
    // Borrowed without a reference: the registry has to outlive the loader.
    const CModuleRegistry* m_registry;
};

// The loader comes out either reading or failed, so a caller learns of a bad name or type from
// GetState. The name is copied before the first check because Fail prints it.
CMapLoader::CMapLoader(const wchar* fileName, uint32_t mapType, CIGrScene* scene, const RectF& rect,
                       const CModuleRegistry* registry)
    : m_mapType(mapType), m_scene(scene), m_rect(rect), m_registry(registry ? registry : MapDataRegistry()) {
    m_refCount.count = 1;
    StrCopy(m_fileName, fileName ? fileName : u"", MAP_LOADER_NAME_CHARS);
    if (m_scene)
        m_scene->AddRef();
    if (m_mapType >= MAP_TYPES) {
        Fail("no such map type");
        return;
    }
    AssetInfo info{};
    if (!m_fileName[0] || !AssetGetInfo(m_fileName, &info) || !info.bytes) {
        Fail("the file does not exist");
        return;
    }
    // Checked on the 64-bit size, before the cast: 0x100000010 bytes would otherwise shrink to 16.
    if (info.bytes > MAP_FILE_MAX_BYTES) {
        Fail("the file is too large");
        return;
    }
    const uint32_t bytes = static_cast<uint32_t>(info.bytes);
    m_buffer = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MAP_MEM_CATEGORY));
    AssetLoad(m_fileName, bytes, m_buffer, nullptr, &m_read);
    m_state = MAP_LOADER_READING;
}

CMapLoader::~CMapLoader() {
    if (m_map)
        MemDelete(m_map);
    if (m_read) {
        // The read writes into the buffer until it has finished.
        while (!m_read->IsReady())
            ThreadSleep(1);
        m_read->Release();
    }
    if (m_packfile)
        m_packfile->Release();
    // Null once the packfile has taken the bytes over.
    MemFree(m_buffer);
    if (m_scene)
        m_scene->Release();
}

void CMapLoader::Fail(const char* why) {
    LogPrintf(LOG_ERROR, u"Map: %s cannot be loaded: %S", m_fileName, why);
    m_state = MAP_LOADER_FAILED;
}

// Runs steps until the state differs from the one at entry, the read is still pending or the time
// is up. The clock is looked at only between steps, so one long step can overrun the budget. The
// call that reaches the done or failed state still returns 0; a later one lands in the default
// case and returns 1.
uint32_t CMapLoader::Update(uint32_t milliseconds) {
    const uint64_t deadline = TimeGetPerfCounter() + TimeMsToPerfTicks(milliseconds);
    const uint32_t entry = m_state;
    while (m_state == entry) {
        if (TimeGetPerfCounter() > deadline)
            return 0;
        switch (m_state) {
        case MAP_LOADER_READING:
            if (!m_read->IsReady())
                return 0;
            ReadStep();
            break;
        case MAP_LOADER_PARSED:
            MapStep();
            break;
        case MAP_LOADER_CREATING:
            ModuleStep();
            break;
        default:
            return 1;
        }
    }
    return 0;
}

// Result and size are taken from the handle before its release, and m_read is cleared so that the
// destructor neither waits for it nor releases it again.
void CMapLoader::ReadStep() {
    const bool failed = m_read->HasFailed();
    const uint32_t bytes = m_read->GetSize();
    m_read->Release();
    m_read = nullptr;
    if (failed) {
        Fail("the file could not be read");
        return;
    }
    const uint32_t fileType = PackFileGetType(bytes, m_buffer);
    if (!fileType) {
        Fail("the file is no packfile");
        return;
    }
    m_fileMode = MapFileModeFromFileType(fileType);
    if (MapTypeFromFileType(fileType) != m_mapType) {
        Fail("the file holds another map type");
        return;
    }
    if (m_fileMode == MAP_FILE_MODE_UNKNOWN) {
        Fail("the file is no map file of either kind");
        return;
    }
    constexpr uint32_t flags = NPackFile::PACKFILE_CREATE_READ_ONLY | NPackFile::PACKFILE_CREATE_TRANSFER_OWNERSHIP;
    m_packfile = PackFileFromMemoryEx(flags, bytes, m_buffer, MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY);
    if (!m_packfile) {
        Fail("the packfile is damaged");
        return;
    }
    m_buffer = nullptr;
    m_state = MAP_LOADER_PARSED;
}

// Converts the chunks first, because the module creators are given the same packfile afterwards. A
// server map gets no scene even when the loader holds one.
void CMapLoader::MapStep() {
    MapFilterUserData record{m_fileName};
    if (MapFileApplyChunkFilters(m_packfile, m_mapType, &record) == MAP_FILTER_FAILED) {
        Fail("its chunks cannot be converted");
        return;
    }
    m_map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(m_fileName, m_mapType, m_fileMode, m_registry);
    m_map->SetModuleCount(m_registry->MaxModuleId());
    if (m_mapType != MAP_TYPE_SERVER && m_scene)
        m_map->SetScene(m_scene);
    m_state = MAP_LOADER_CREATING;
}

// Handles one list entry per call. Finding the end takes a call of its own: 21 modules need 22
// calls.
void CMapLoader::ModuleStep() {
    ASSERTMSG(m_mapType < MAP_TYPES, "mapType < MAP_TYPES");
    const TFArray<MapModuleInfo>& modules = Modules();
    if (m_nextModule >= modules.Count()) {
        m_state = MAP_LOADER_DONE;
        return;
    }
    const MapModuleInfo& info = modules[m_nextModule++];
    // A mask of 0 admits every map type; otherwise bit m_mapType must be set. With mask 0x2, type
    // 1 passes, while type 2 tests 0x4 and is passed over.
    if (!info.create || (info.mapTypeMask && !(info.mapTypeMask & (1u << m_mapType))))
        return;
    const MapCreateParams params{MAP_CREATE_DIMS, MAP_CREATE_DIMS, m_rect, 0};
    IMapModule* module = info.create(m_map, &params, m_packfile);
    if (module) {
        ASSERTMSG(info.id < m_registry->MaxModuleId(), "moduleInfo.id < s_maxModuleId");
        m_map->SetModule(info.id, module);
        return;
    }
    LogPrintf(LOG_ERROR, u"Map: %s cannot be loaded: module %s was not created", m_fileName, info.name);
    // The failed module never entered the map, so HasModule passes it over. Each entry is emptied
    // after its destroy, so that deleting the map finds no module to destroy a second time.
    for (uint32_t i = 0; i < modules.Count(); ++i) {
        const MapModuleInfo& made = modules[i];
        if (!m_map->HasModule(made.id))
            continue;
        if (made.destroy)
            made.destroy(m_map->GetModule(made.id));
        m_map->SetModule(made.id, nullptr);
    }
    MemDelete(m_map);
    m_map = nullptr;
    m_state = MAP_LOADER_FAILED;
}

// The range check comes first because Modules looks its list up by map type, and a loader that
// failed for a bad type can still be asked. An empty list gives 0 instead of a division by zero.
float CMapLoader::GetProgress() {
    const uint32_t count = m_mapType < MAP_TYPES ? Modules().Count() : 0;
    return count ? static_cast<float>(m_nextModule) / static_cast<float>(count) : 0.0f;
}

// Clearing m_map passes ownership to the caller, who has to delete the map. After a failure or an
// earlier take there is no map, and the assertion stops.
CMap* CMapLoader::TakeMap() {
    ASSERTMSG(m_map != nullptr, "m_map != NULL");
    CMap* map = m_map;
    m_map = nullptr;
    return map;
}

}  // namespace

}  // namespace NMap

NMap::IMapLoader* MapLoaderCreate(const wchar* fileName, uint32_t mapType, CIGrScene* scene, const RectF& rect,
                                  const NMap::CModuleRegistry* registry) {
    return MEM_NEW(MEM_ARENA_DEFAULT, NMap::MAP_MEM_CATEGORY, NMap::CMapLoader)(fileName, mapType, scene, rect,
                                                                                registry);
}
