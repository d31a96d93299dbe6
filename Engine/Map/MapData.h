#pragma once
// The module registry: one registration record per module, and per map type
// the list of its modules in creation order (every module after those it
// depends on). Filled and sealed once at start-up; afterwards only read.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Map/MapTypes.h"

namespace NMap {

class CModuleRegistry {
public:
    CModuleRegistry();
    ~CModuleRegistry();
    CModuleRegistry(const CModuleRegistry&) = delete;
    CModuleRegistry& operator=(const CModuleRegistry&) = delete;

    // Unless sealed, registers the built-in records and then the extra ones;
    // sorts the list of map type 1 and seals the registry.
    void Init(uint32_t builtInCount, const MapModuleInfo* const* builtIns, uint32_t count, const MapModuleInfo* infos);
    // Unless sealed, appends a copy of the record to the list of every map
    // type in its mask.
    void Register(const MapModuleInfo& info);
    // Sorts the list of a map type into creation order; dependencies that can
    // never be met are fatal.
    void Sort(uint32_t mapType);
    // Destroys the modules of a table in reverse creation order and clears
    // their entries.
    void DestroyModules(uint32_t mapType, uint32_t moduleCount, IMapModule** modules) const;

    const TFArray<MapModuleInfo>& List(uint32_t mapType) const;
    uint32_t MaxModuleId() const { return m_maxModuleId; }
    bool IsSealed() const { return m_sealed; }

private:
    TFArray<MapModuleInfo> m_lists[MAP_TYPES];
    bool m_sealed = false;
    uint32_t m_maxModuleId = MODULE_COUNT_MAX - 1;
    CCritSect m_lock;
};

// The process's registry.
CModuleRegistry* MapDataRegistry();

// The built-in modules' records, in registration order.
constexpr uint32_t MAP_BUILT_IN_MODULES = 20;
void MapDataGetBuiltInModules(const MapModuleInfo* out[MAP_BUILT_IN_MODULES]);

}  // namespace NMap

// The process registry's operations.
void MapDataInit(uint32_t count, const NMap::MapModuleInfo* infos);
void MapDataRegisterModule(const NMap::MapModuleInfo& info);
void MapDataSortModules(uint32_t mapType);
void MapDataDestroyModules(uint32_t mapType, uint32_t moduleCount, NMap::IMapModule** modules);
