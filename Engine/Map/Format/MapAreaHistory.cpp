/*
 * Raises area flags to their version 4 form, in place in the new data.
 */
#include "Engine/Map/Format/MapAreaHistory.h"

#include "Engine/Map/Area/MapArea.h"

#include <cstring>

namespace NMap {

void MapUpgradeAreasV4(void*, const void*, void* newRoot, TempHeap*) {
    MapAreasData root;
    // Copying in and out avoids relying on the packed data's alignment.
    memcpy(&root, newRoot, sizeof(root));
    for (uint32_t i = 0; root.areas.data && i < root.areas.count; ++i) {
        MapAreaRecordData area;
        memcpy(&area, &root.areas.data[i], sizeof(area));
        area.flags |= 0x40;
        // Flags 0 become 0x70, while 0x2 becomes 0x42.
        if (!(area.flags & 0x2))
            area.flags |= 0x30;
        memcpy(&root.areas.data[i], &area, sizeof(area));
    }
}

}  // namespace NMap
