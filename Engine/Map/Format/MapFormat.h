#pragma once
// The map packfile: its type code, the chunk filter tables of the three map
// types, and the layouts of the core chunks. Conversion on load brings every
// chunk a table names to its newest layout; a chunk the program cannot
// convert fails the load with an Error log line.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

namespace NPackFile {
class CPackFile;
}

namespace NMap {

// Chunk codes of three letters end in a zero byte.
constexpr uint32_t MapChunkId3(const char (&id)[4]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(id[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16);
}

constexpr uint32_t MAP_CHUNK_AREA = PackChunkId("area");
constexpr uint32_t MAP_CHUNK_AUDIO = PackChunkId("audi");
constexpr uint32_t MAP_CHUNK_BLOCK = PackChunkId("bloc");
constexpr uint32_t MAP_CHUNK_CUBE = PackChunkId("cube");
constexpr uint32_t MAP_CHUNK_COLLIDE = PackChunkId("havk");
constexpr uint32_t MAP_CHUNK_ENV = MapChunkId3("env");
constexpr uint32_t MAP_CHUNK_LIGHT = PackChunkId("lght");
constexpr uint32_t MAP_CHUNK_MISSION = MapChunkId3("msn");
constexpr uint32_t MAP_CHUNK_NAV_MESH = PackChunkId("nvms");
constexpr uint32_t MAP_CHUNK_NAV_MESH_EXT = PackChunkId("nmex");
constexpr uint32_t MAP_CHUNK_OBSTACLE = MapChunkId3("obs");
constexpr uint32_t MAP_CHUNK_OCCLUSION = MapChunkId3("occ");
constexpr uint32_t MAP_CHUNK_PARAMS = PackChunkId("parm");
constexpr uint32_t MAP_CHUNK_PHYSICS = PackChunkId("phys");
constexpr uint32_t MAP_CHUNK_PHYSICS_NAV_MESH = PackChunkId("pnvm");
constexpr uint32_t MAP_CHUNK_PROP = PackChunkId("prp2");
constexpr uint32_t MAP_CHUNK_RIVER = PackChunkId("rive");
constexpr uint32_t MAP_CHUNK_TOOL_FS = PackChunkId("tlfs");
constexpr uint32_t MAP_CHUNK_SHADOW = PackChunkId("shad");
constexpr uint32_t MAP_CHUNK_SHADOW_EXT = PackChunkId("shex");
constexpr uint32_t MAP_CHUNK_SHORE = PackChunkId("shor");
constexpr uint32_t MAP_CHUNK_SOUND = MapChunkId3("snd");
constexpr uint32_t MAP_CHUNK_SURFACE = PackChunkId("surf");
constexpr uint32_t MAP_CHUNK_ZONE = PackChunkId("zon2");
constexpr uint32_t MAP_CHUNK_TERRAIN = MapChunkId3("trn");
constexpr uint32_t MAP_CHUNK_TERRAIN_IMG = PackChunkId("trni");
constexpr uint32_t MAP_CHUNK_WATER = PackChunkId("watr");
constexpr uint32_t MAP_CHUNK_EDIT = PackChunkId("edit");
constexpr uint32_t MAP_CHUNK_DECAL = PackChunkId("dcal");

// The filter table of map type 0 holds every chunk type.
constexpr uint32_t MAP_CHUNK_TYPES = 29;

// The file mode from a packfile type code's low three bytes: "map" 0, "ngm"
// 1, anything else 2.
uint32_t MapFileModeFromFileType(uint32_t fileType);
// The map type from the code's high byte: 'r' 0, 'c' 1, 's' 2, else 3.
uint32_t MapTypeFromFileType(uint32_t fileType);
// The block files' counterpart: "blk" 0, "ngb" 1, anything else 2.
uint32_t BlockProjectFromFileType(uint32_t fileType);
// The type code of a map file or a block file of that map type (0 to 2) and
// file mode (0 or 1).
uint32_t MapPackfileTypeOf(uint32_t mapType, uint32_t fileMode);
uint32_t BlockPackfileTypeOf(uint32_t mapType, uint32_t fileMode);

// The filter table of a map type (any type above 2 gets that of type 1).
const PackFilterRow* MapFileGetChunkFilters(uint32_t mapType, uint32_t* rowCount);
// The row of a chunk in the table of a map type, or null.
const PackFilterRow* MapFileFindChunkFilter(uint32_t mapType, uint32_t chunkId);

// The newest layout of a chunk (map type 0's table), or null.
const PackTypeDef* MapFileGetLayout(uint32_t chunkId);

// What the upgrade functions of the map's tables are given as their context:
// the caller's user data and the packfile being converted, whose other
// chunks some upgrades read.
// The loader's record of the map being loaded, its user data.
struct MapFilterUserData {
    const wchar* mapName;
};

struct MapFilterContext {
    void* userData;
    NPackFile::CPackFile* packfile;
};

enum EMapFilterResult : uint32_t {
    MAP_FILTER_UNCHANGED = 0,  // nothing needed converting
    MAP_FILTER_CONVERTED = 1,  // at least one chunk was converted
    MAP_FILTER_FAILED = 2,     // a chunk cannot be converted (logged); the map must not load
};
// Converts the packfile's chunks by the table of mapType; userData goes to the
// upgrade functions. A chunk newer than the table, or one whose conversion
// meets a version without a layout, fails with an Error log line and nothing
// is converted.
EMapFilterResult MapFileApplyChunkFilters(NPackFile::CPackFile* packfile, uint32_t mapType, void* userData);

// A module's export: copies the chunk from one map file into another at its
// newest version, converting the source's chunk first. 1 when written or when
// the source has no such chunk; 0 when it cannot be converted or written.
uint32_t MapFileExportChunk(NPackFile::CPackFile* source, NPackFile::CPackFile* target, uint32_t chunkId);
// The export operation of a module whose own chunk is CHUNK.
template <uint32_t CHUNK>
uint32_t MapModuleExportChunk(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    return MapFileExportChunk(source, target, CHUNK);
}

}  // namespace NMap
