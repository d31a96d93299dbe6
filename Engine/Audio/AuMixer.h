#pragma once
// The mixer: one device channel group per buss of the settings, in a tree
// under the master buss, and mixing snapshots blended in when the wanted
// snapshot changes. Update thread only.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuSettingsData.h"

namespace Audio {

// A started snapshot, owned by whoever started it.
struct SnapshotTracker {
    uint64_t token = 0;
    const SnapshotData* snapshot = nullptr;
    SnapshotTracker* prev = nullptr;
    SnapshotTracker* next = nullptr;
    bool linked = false;
};

void MixerInit(const AudioSettingsData* settings);
void MixerUpdate();
void MixerDestroyBusses();
HChannelGroup MixerBussGroup(uint64_t token);
// True while a master buss exists.
bool MixerHasMasterBuss();
// The master buss's group, or null.
HChannelGroup MixerMasterGroup();
// Null when the settings have no snapshot of the tracker's token.
const SnapshotData* MixerStartSnapshot(SnapshotTracker* tracker);
void MixerStopSnapshot(SnapshotTracker* tracker);
void MixerSetSnapshot(uint64_t token, uint64_t previous);
uint64_t MixerCurrentSnapshot();
float MixerBussVolume(uint64_t token);

// Binary search of a settings array sorted by its 64-bit name (high 32 bits,
// then low 32 bits, which is the order of the 64-bit value).
template <typename T>
const T* AudioFindByName(const T* items, uint32_t count, uint64_t token) {
    if (!items)
        return nullptr;
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (items[mid].name < token)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && items[lo].name == token ? &items[lo] : nullptr;
}

const SnapshotData* FindSnapshot(const AudioSettingsData* settings, uint64_t token);
const BussDynamicData* FindBussEntry(const SnapshotData* snapshot, uint64_t token);
const CategoryDynamicData* FindCategoryEntry(const SnapshotData* snapshot, uint64_t token);

}  // namespace Audio
