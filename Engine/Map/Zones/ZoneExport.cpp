/*
 * Moves the zone chunk from one pack file to another in the form the target's map type needs. The
 * source chunk is locked, written either directly or through a reduced copy, unlocked, and removed
 * only after the write has succeeded. The copy still points into the locked chunk, so it has to be
 * gone before the unlock.
 */
#include "Engine/Map/Zones/ZoneExport.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapTypes.h"
#include "Engine/Map/Zones/ZoneData.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t ZONE_VERSION = 20;

struct __attribute__((packed)) MapZonePageTableData {
    PackArray<MapZonePageDataRaw> pageArray;
    uint32_t flags;
};

// The client's copy of the chunk: records copied, tool-only fields cleared.
class CClientZones {
public:
    // Copies only the records that change. Layers, models and codes stay shared with source, so
    // this object must not outlive the lock on it.
    explicit CClientZones(const MapZoneChunkData& source) {
        const uint32_t defCount = source.zoneDefArray.count;
        m_defs.SetCount(defCount);
        // Sized once before the loop, because the definitions keep pointers to these slots and a
        // later growth could move them.
        m_tables.SetCount(defCount);
        for (uint32_t i = 0; i < defCount; ++i) {
            MapZoneDefData& def = m_defs[i];
            memcpy(&def, &source.zoneDefArray.data[i], sizeof(def));
            def.defFilename = nullptr;
            if (def.pageTable)
                def.pageTable = CopyPages(static_cast<const MapZonePageTableData*>(def.pageTable), &m_tables[i]);
        }
        m_zones.SetCount(source.zoneArray.count);
        for (uint32_t i = 0; i < source.zoneArray.count; ++i) {
            memcpy(&m_zones[i], &source.zoneArray.data[i], sizeof(MapZoneData));
            m_zones[i].vertices = {0, nullptr};
        }
        // The root is copied before its two arrays are redirected; the other way round the copy
        // would restore the source's pointers.
        m_root = source;
        m_root.zoneDefArray = {m_defs.Count(), m_defs.Ptr()};
        m_root.zoneArray = {m_zones.Count(), m_zones.Ptr()};
    }
    ~CClientZones() {
        for (TFArray<MapZonePageDataRaw>* pages : m_pages)
            MemDelete(pages);
    }
    // A copy would delete the page arrays twice.
    CClientZones(const CClientZones&) = delete;
    CClientZones& operator=(const CClientZones&) = delete;

    const MapZoneChunkData* Root() const { return &m_root; }

private:
    MapZonePageTableData* CopyPages(const MapZonePageTableData* source, MapZonePageTableData* table) {
        memcpy(table, source, sizeof(*table));
        auto* pages = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, TFArray<MapZonePageDataRaw>)();
        m_pages.Add(pages);
        pages->SetCount(table->pageArray.count);
        for (uint32_t k = 0; k < table->pageArray.count; ++k) {
            memcpy(&(*pages)[k], &table->pageArray.data[k], sizeof(MapZonePageDataRaw));
            (*pages)[k].paintFlags = {0, nullptr};
        }
        // Redirected last, because the loop above still reads the source pages through this field.
        table->pageArray = {pages->Count(), pages->Ptr()};
        return table;
    }

    MapZoneChunkData m_root;
    TFArray<MapZoneDefData> m_defs;
    TFArray<MapZonePageTableData> m_tables;  // one slot per definition
    TFArray<TFArray<MapZonePageDataRaw>*> m_pages;
    TFArray<MapZoneData> m_zones;
};

}  // namespace

uint32_t ZoneExport(uint32_t mapType, NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target)
        return 0;
    // A negative version means that there is no such chunk, which counts as success.
    if (source->GetChunkVersion(MAP_CHUNK_ZONE) < 0)
        return 1;
    // Comes before the version is checked, so a server map drops a chunk of any version.
    if (mapType == MAP_TYPE_SERVER) {
        source->RemoveChunk(MAP_CHUNK_ZONE);
        return 1;
    }
    uint32_t bytes = 0;
    const auto* data = static_cast<const MapZoneChunkData*>(source->LockChunk(MAP_CHUNK_ZONE, ZONE_VERSION, &bytes));
    // A chunk too short for the root record is refused as well. It is locked by then and needs the
    // unlock; a null result does not.
    if (!data || bytes < sizeof(MapZoneChunkData)) {
        LogPrintf(LOG_ERROR, "Map: zone export: the \"zon2\" chunk cannot be read at version %u", ZONE_VERSION);
        if (data)
            source->UnlockChunk(MAP_CHUNK_ZONE);
        return 0;
    }
    uint32_t written;
    if (mapType == MAP_TYPE_FULL) {
        written = target->WriteChunk(MAP_CHUNK_ZONE, ZONE_VERSION, Layout::PackMapZonesV21, data);
    } else {
        // The inner scope destroys the copy before the chunk is unlocked.
        CClientZones client(*data);
        written = target->WriteChunk(MAP_CHUNK_ZONE, ZONE_VERSION, Layout::PackMapZonesV21, client.Root());
    }
    source->UnlockChunk(MAP_CHUNK_ZONE);
    if (!written) {
        LogPrintf(LOG_ERROR, "Map: zone export: the \"zon2\" chunk could not be written");
        return 0;
    }
    source->RemoveChunk(MAP_CHUNK_ZONE);
    return 1;
}

// The target is tested here because its file type is read first; a null source is left to
// ZoneExport.
uint32_t ZoneModuleExport(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!target)
        return 0;
    return ZoneExport(MapTypeFromFileType(target->GetFileType()), source, target);
}

}  // namespace NMap
