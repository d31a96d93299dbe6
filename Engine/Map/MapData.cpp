/*
 * Keeps one list of module records per map type and turns registration order into creation order.
 * MapDataInit gathers the built-in records, and the registry appends them and the caller's extra
 * ones, sorts the client list and seals itself. After that, further registrations are ignored,
 * while sorting and destroying still work on the lists. Destruction walks a list backwards, so it
 * relies on the list having been sorted.
 */
#include "Engine/Map/MapData.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Map/MapModuleInfos.h"

namespace NMap {

namespace {

constexpr uint32_t REGISTRY_GROW_STEP = 7;

}  // namespace

CModuleRegistry::CModuleRegistry() {
    for (TFArray<MapModuleInfo>& list : m_lists)
        list.SetGrowStep(REGISTRY_GROW_STEP);
}

CModuleRegistry::~CModuleRegistry() = default;

void CModuleRegistry::Init(uint32_t builtInCount, const MapModuleInfo* const* builtIns, uint32_t count,
                           const MapModuleInfo* infos) {
    CCritSectLock lock(m_lock);
    for (uint32_t i = 0; i < builtInCount; ++i)
        Register(*builtIns[i]);
    for (uint32_t i = 0; i < count; ++i)
        Register(infos[i]);
    Sort(MAP_TYPE_CLIENT);
    // Set last, since Register does nothing once the flag is up. A second Init therefore adds
    // nothing and only sorts an already ordered list again.
    m_sealed = true;
}

void CModuleRegistry::Register(const MapModuleInfo& info) {
    if (m_sealed)
        return;
    ASSERTMSG(info.id < MODULE_COUNT_MAX, "moduleInfo.id < MODULE_COUNT_MAX");
    // Bit t of the mask selects list t: a mask of 0x7 has the bits of types 0, 1 and 2.
    for (uint32_t type = 0; type < MAP_TYPES; ++type)
        if (info.mapTypeMask & (1u << type))
            m_lists[type].Add(info);
    if (info.id >= m_maxModuleId)
        m_maxModuleId = info.id;
}

// Works in passes: a record with unmet dependencies is swapped to the end and left for the next
// pass, the others are fixed in place. If A needs C, the list A, B, C becomes C, B, A: C and B are
// placed in the first pass, A in the second. Records that do not depend on each other may change
// their relative order.
void CModuleRegistry::Sort(uint32_t mapType) {
    ASSERTMSG(mapType < MAP_TYPES, "mapType < MAP_TYPES");
    TFArray<MapModuleInfo>& list = m_lists[mapType];
    const uint32_t n = list.Count();
    // Holds the bits of the records before index, whose positions are final.
    uint32_t placed = 0;
    uint32_t index = 0;
    while (index < n) {
        uint32_t last = n - 1;
        bool progress = false;
        while (index <= last) {
            if (list[index].dependMask[mapType] & ~placed) {
                const MapModuleInfo waiting = list[index];
                list[index] = list[last];
                list[last] = waiting;
                // last is unsigned: decrementing it at 0 would wrap round and let the loop run
                // past the list.
                if (!last)
                    break;
                --last;
            } else {
                placed |= MapModuleBit(list[index].id);
                ++index;
                progress = true;
            }
        }
        // A full pass that places nothing means a cycle or a dependency that is not in this list.
        if (!progress)
            FATAL("Dependency-sorting failed.");
    }
}

void CModuleRegistry::DestroyModules(uint32_t mapType, uint32_t moduleCount, IMapModule** modules) const {
    ASSERTMSG(mapType < MAP_TYPES, "mapType < MAP_TYPES");
    const TFArray<MapModuleInfo>& list = m_lists[mapType];
    for (uint32_t i = list.Count(); i-- > 0;) {
        const MapModuleInfo& info = list[i];
        ASSERTMSG(info.id < moduleCount, "ptr->id < moduleCount");
        // Entries may be null, for modules that were not created.
        if (info.destroy && modules[info.id])
            info.destroy(modules[info.id]);
        modules[info.id] = nullptr;
    }
}

const TFArray<MapModuleInfo>& CModuleRegistry::List(uint32_t mapType) const {
    ASSERTMSG(mapType < MAP_TYPES, "mapType < MAP_TYPES");
    return m_lists[mapType];
}

CModuleRegistry* MapDataRegistry() {
    static CModuleRegistry s_registry;
    return &s_registry;
}

void MapDataGetBuiltInModules(const MapModuleInfo* out[MAP_BUILT_IN_MODULES]) {
    // Needs exactly MAP_BUILT_IN_MODULES entries: fewer would leave null pointers, which Init
    // dereferences.
    const MapModuleInfo* const infos[MAP_BUILT_IN_MODULES] = {
        MissionModuleInfo(),  ParamsModuleInfo(),  BlockModuleInfo(),       TerrainModuleInfo(),
        SurfaceModuleInfo(),  AreaModuleInfo(),    AudioModuleInfo(),       CubeMapModuleInfo(),
        DecalModuleInfo(),    EnvironmentModuleInfo(), LightModuleInfo(),   MorphRegionModuleInfo(),
        ObstacleModuleInfo(), PropModuleInfo(),    RiverModuleInfo(),       ShadowModuleInfo(),
        ShoreModuleInfo(),    TerrainClientModuleInfo(), ToolFsModuleInfo(), ZoneModuleInfo(),
    };
    for (uint32_t i = 0; i < MAP_BUILT_IN_MODULES; ++i)
        out[i] = infos[i];
}

}  // namespace NMap

void MapDataInit(uint32_t count, const NMap::MapModuleInfo* infos) {
    // A local table is enough, because the registry stores copies of the records and not these
    // pointers.
    const NMap::MapModuleInfo* builtIns[NMap::MAP_BUILT_IN_MODULES];
    NMap::MapDataGetBuiltInModules(builtIns);
    NMap::MapDataRegistry()->Init(NMap::MAP_BUILT_IN_MODULES, builtIns, count, infos);
}

void MapDataRegisterModule(const NMap::MapModuleInfo& info) {
    NMap::MapDataRegistry()->Register(info);
}

void MapDataSortModules(uint32_t mapType) {
    NMap::MapDataRegistry()->Sort(mapType);
}

void MapDataDestroyModules(uint32_t mapType, uint32_t moduleCount, NMap::IMapModule** modules) {
    NMap::MapDataRegistry()->DestroyModules(mapType, moduleCount, modules);
}
