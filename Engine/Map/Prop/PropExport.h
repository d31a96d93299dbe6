#pragma once
// Writing the "prp2" chunk of one map file into another. Props that share a
// bucket id become one instanced group, props glued into tool objects are
// dropped, the tool-only arrays are left out and the broad phase is rebuilt
// to match. The guids that merging takes away go into an id remapper, so
// other exporters can rewrite references to props.

#include "Core/Basics/Types.h"

namespace NPackFile {
class CPackFile;
}

namespace NMap {

class IMapIdRemapper {
public:
    virtual ~IMapIdRemapper() = default;
    // out = the id mapped to in, or in itself when it has no mapping.
    virtual void Remap(uint64_t in, uint64_t* out) const = 0;
    // Inserts or overwrites old -> new.
    virtual void AddMapping(uint64_t oldId, uint64_t newId) = 0;
};
// An empty remapper (arena 2); freed with MemDelete.
IMapIdRemapper* MapIdRemapperCreate();

// Export options: bit 0 of flags merges props by bucket id.
constexpr uint32_t MAP_EXPORT_MERGE_BUCKETS = 1u << 0;
struct MapExportOptions {
    uint32_t mapType;  // MAP_TYPE_*: the map being written
    // Receives the new remapper (a remapper already there is freed first);
    // null: the remapper is dropped at the end.
    IMapIdRemapper** remapper;
    uint32_t flags;
};

// 0 for a server map (props are not written) or when the source chunk cannot
// be read or written (logged, the target is unchanged); otherwise 1, also
// when the source has no "prp2" chunk.
uint32_t PropExport(MapExportOptions* options, NPackFile::CPackFile* source, NPackFile::CPackFile* target);
// The module's export operation: the map type of the target's file type,
// buckets merged, the remapper dropped.
uint32_t PropModuleExport(NPackFile::CPackFile* source, NPackFile::CPackFile* target);

}  // namespace NMap
