#include "Engine/Map/Format/MapEnvHistory.h"

#include <cstddef>
#include <cstring>

namespace NMap {

namespace {

// Where texFPS sits in a particle field in memory; the fields before it
// hold no pointer, so both versions agree on it.
constexpr size_t TEX_FPS_OFFSET = offsetof(MapEnvPFieldData, texFPS);
static_assert(TEX_FPS_OFFSET == 128);

// Copies texFPS of every field of one record from the old one. Records at
// odd addresses are read and written byte-wise.
void UpgradeFields(const MapEnvBaseData* from, MapEnvBaseData* to) {
    PackArray<MapEnvPFieldData*> oldFields, newFields;
    memcpy(&oldFields, &from->particleFields, sizeof(oldFields));
    memcpy(&newFields, &to->particleFields, sizeof(newFields));
    if (!oldFields.data || !newFields.data)
        return;
    const uint32_t count = oldFields.count < newFields.count ? oldFields.count : newFields.count;
    for (uint32_t i = 0; i < count; ++i) {
        MapEnvPFieldData *oldField, *newField;
        memcpy(&oldField, &oldFields.data[i], sizeof(oldField));
        memcpy(&newField, &newFields.data[i], sizeof(newField));
        if (!oldField || !newField)
            continue;
        uint16_t fps;
        memcpy(&fps, reinterpret_cast<const uint8_t*>(oldField) + TEX_FPS_OFFSET, sizeof(fps));
        const float value = fps;
        memcpy(reinterpret_cast<uint8_t*>(newField) + TEX_FPS_OFFSET, &value, sizeof(value));
    }
}

}  // namespace

void MapUpgradeEnvV70(void*, const void* oldRoot, void* newRoot, TempHeap*) {
    MapEnvChunkData from, to;
    memcpy(&from, oldRoot, sizeof(from));
    memcpy(&to, newRoot, sizeof(to));
    if (from.dataGlobal && to.dataGlobal)
        UpgradeFields(&from.dataGlobal->base, &to.dataGlobal->base);
    if (!from.dataLocalArray.data || !to.dataLocalArray.data)
        return;
    const uint32_t count =
        from.dataLocalArray.count < to.dataLocalArray.count ? from.dataLocalArray.count : to.dataLocalArray.count;
    for (uint32_t i = 0; i < count; ++i)
        UpgradeFields(&from.dataLocalArray.data[i].base, &to.dataLocalArray.data[i].base);
}

}  // namespace NMap
