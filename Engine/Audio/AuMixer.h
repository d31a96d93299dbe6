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
// Null when the settings have no snapshot of the tracker's token.
const SnapshotData* MixerStartSnapshot(SnapshotTracker* tracker);
void MixerStopSnapshot(SnapshotTracker* tracker);
void MixerSetSnapshot(uint64_t token, uint64_t previous);
uint64_t MixerCurrentSnapshot();
float MixerBussVolume(uint64_t token);

const SnapshotData* FindSnapshot(const AudioSettingsData* settings, uint64_t token);
const BussDynamicData* FindBussEntry(const SnapshotData* snapshot, uint64_t token);
const CategoryDynamicData* FindCategoryEntry(const SnapshotData* snapshot, uint64_t token);

}  // namespace Audio
