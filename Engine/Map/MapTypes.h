#pragma once
// The map's module ids, the module base and registration record, and the
// parameters every module's create operation receives.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Mem.h"

namespace NPackFile {
class CPackFile;
}

namespace NMap {

class CMap;

// Map types: 0 the full map, 1 the client's map, 2 the server's map.
constexpr uint32_t MAP_TYPES = 3;
constexpr uint32_t MAP_TYPE_FULL = 0;
constexpr uint32_t MAP_TYPE_CLIENT = 1;
constexpr uint32_t MAP_TYPE_SERVER = 2;
constexpr uint32_t MAP_TYPE_UNKNOWN = 3;

// File modes (the project): 0 "map", 1 "ngm", 2 anything else.
constexpr uint32_t MAP_FILE_MODE_UNKNOWN = 2;

constexpr uint32_t MODULE_COUNT_MAX = 32;
// No dependency list: the module does not belong to maps of that type.
constexpr uint32_t MAP_MODULE_DEPS_NONE = 0xFFFFFFFFu;

// The memory category of map objects and map file buffers.
constexpr uint32_t MAP_MEM_CATEGORY = 55;

// The edge of a terrain chunk in world units.
constexpr float CHUNK_DIMS = 3072.0f;

enum EMapModuleId : uint32_t {
    MAP_MODULE_AUDIO = 0,
    MAP_MODULE_BLOCK = 1,
    MAP_MODULE_COLLIDE = 2,
    MAP_MODULE_CUBE_MAP = 4,
    MAP_MODULE_DECAL = 5,
    MAP_MODULE_ENVIRONMENT = 7,
    MAP_MODULE_EIGHT = 8,
    MAP_MODULE_LIGHT = 9,
    MAP_MODULE_MISSION = 10,
    MAP_MODULE_MORPH_REGION = 11,
    MAP_MODULE_OBSTACLE = 12,
    MAP_MODULE_PARAMS = 14,
    MAP_MODULE_PROP = 15,
    MAP_MODULE_RIVER = 16,
    MAP_MODULE_SHADOW = 17,
    MAP_MODULE_SHORE = 18,
    MAP_MODULE_SURFACE = 19,
    MAP_MODULE_TERRAIN = 20,
    MAP_MODULE_TERRAIN_CLIENT = 21,
    MAP_MODULE_TOOL_FS = 22,
    MAP_MODULE_WATER = 23,
    MAP_MODULE_ZONE = 24,
    MAP_MODULE_AREA = 25,
};

constexpr uint32_t MapModuleBit(uint32_t id) {
    return 1u << (id % 32);
}

// The base of every module: the map deletes modules through it.
class IMapModule {
public:
    virtual ~IMapModule() = default;
};

// What every create operation receives.
struct MapCreateParams {
    float width;   // 6144 from the loader
    float height;  // 6144 from the loader
    RectF rect;    // the loader's caller's rectangle
    uint32_t flags;
};
// Blocks read their chunk from the packfile.
constexpr uint32_t MAP_CREATE_BLOCKS_FROM_PACKFILE = 0x20;

using MapModuleCreateFn = IMapModule* (*)(CMap* map, const MapCreateParams* params, NPackFile::CPackFile* packfile);
using MapModuleDestroyFn = void (*)(IMapModule* module);
// Copies the module's chunk from one map file into another; nonzero on success.
using MapModuleExportFn = uint32_t (*)(NPackFile::CPackFile* source, NPackFile::CPackFile* target);

// The registration record of one module, copied by value into the registry.
struct MapModuleInfo {
    uint32_t id;
    const wchar* name;
    uint32_t mapTypeMask;            // bit t: the module belongs to maps of type t
    uint32_t dependMask[MAP_TYPES];  // per map type, bit n: module n comes first
    MapModuleCreateFn create;
    MapModuleDestroyFn destroy;
    MapModuleExportFn exportFn;
};

// The shared destroy operation: deletes the module (null allowed).
inline void MapModuleDestroyDefault(IMapModule* module) {
    MemDelete(module);
}
// The export of a module without a chunk of its own.
inline uint32_t MapModuleExportNone(NPackFile::CPackFile*, NPackFile::CPackFile*) {
    return 1;
}

}  // namespace NMap
