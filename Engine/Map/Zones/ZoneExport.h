#pragma once
// Writing the "zon2" chunk of a full map into a map of some type: a server
// map gets none, a client map gets it without what only the tools use (zone
// vertices, definition file names, page paint flags), a full map gets it
// unchanged. The chunk leaves the source in every case.

#include "Core/Basics/Types.h"

namespace NPackFile {
class CPackFile;
}

namespace NMap {

// 1 when done (also without a "zon2" chunk); 0 when the chunk cannot be read
// or written (logged; the source keeps it and the target is unchanged).
uint32_t ZoneExport(uint32_t mapType, NPackFile::CPackFile* source, NPackFile::CPackFile* target);
// The module's export operation: the map type of the target's file type.
uint32_t ZoneModuleExport(NPackFile::CPackFile* source, NPackFile::CPackFile* target);

}  // namespace NMap
